#pragma once

#include <vector>

class VQmt;

namespace qmt6 {
// The numbers of the open record from its read position on, in order. A
// value that is an array gives all its items; a text value counts as 0.
// The values are already in memory, so the list is bounded by the record.
void ReadRecordDoubles(VQmt* stream, std::vector<double>& values);
// As ReadRecordDoubles, each number as an integer (out-of-range numbers
// are clamped to the integer range).
void ReadRecordInts(VQmt* stream, std::vector<int>& values);
// The numbers of the named record of the current block; false (and an
// empty list) without the record.
bool ReadNamedDoubles(VQmt* stream, const char* name, std::vector<double>& values);
bool ReadNamedInts(VQmt* stream, const char* name, std::vector<int>& values);
} // namespace qmt6
