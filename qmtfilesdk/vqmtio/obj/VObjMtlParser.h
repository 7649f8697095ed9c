#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "vqmtio/obj/VObjMtlEntry.h"

// Reads a material library (.mtl): every "newmtl" entry with the values of
// the lines up to the next "newmtl". Keywords are compared exactly; lines
// of other keywords and malformed values are left out.
class VObjMtlParser
{
public:
    // Appends the file's entries to entries, from the file's position on;
    // false with the reason in error when the file could not be read.
    static bool Parse(FILE* file, std::vector<VObjMtlEntry>& entries, std::string& error);
};
