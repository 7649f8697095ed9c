#include "vqmtio/qmt6/Qmt6RecordValues.h"

#include "vqmtio/fieldstream/VQmt.h"

#include <limits>

namespace {
int ClampToInt(double value)
{
    if (!(value == value))
        return 0;
    if (value <= static_cast<double>(std::numeric_limits<int>::min()))
        return std::numeric_limits<int>::min();
    if (value >= static_cast<double>(std::numeric_limits<int>::max()))
        return std::numeric_limits<int>::max();
    return static_cast<int>(value);
}

// Reads the next value of the record into values by the value's type; an
// array adds every item. Convert turns a double into the list's item.
// Room for count more items; the count comes from an array the stream holds
// already.
template <class T>
void ReserveMore(std::vector<T>& values, int count)
{
    if (count > 0)
        values.reserve(values.size() + static_cast<size_t>(count));
}

template <class T, class Convert>
void ReadNextValue(VQmt* stream, std::vector<T>& values, Convert convert)
{
    int count = 0;
    switch (stream->FieldReadGetType()) {
    case 'i':
    {
        const int* items = stream->FieldReadArrayI(count);
        ReserveMore(values, count);
        for (int i = 0; i < count; ++i)
            values.push_back(static_cast<T>(items[i]));
        return;
    }
    case 'l':
    {
        const long long* items = stream->FieldReadArrayLL(count);
        ReserveMore(values, count);
        for (int i = 0; i < count; ++i)
            values.push_back(convert(static_cast<double>(items[i])));
        return;
    }
    case 'b':
    {
        const bool* items = stream->FieldReadArrayB(count);
        ReserveMore(values, count);
        for (int i = 0; i < count; ++i)
            values.push_back(static_cast<T>(items[i] ? 1 : 0));
        return;
    }
    case 'f':
    {
        const float* items = stream->FieldReadArrayF(count);
        ReserveMore(values, count);
        for (int i = 0; i < count; ++i)
            values.push_back(convert(static_cast<double>(items[i])));
        return;
    }
    case 'd':
    case 'a':
    {
        const double* items = stream->FieldReadArrayD(count);
        ReserveMore(values, count);
        for (int i = 0; i < count; ++i)
            values.push_back(convert(items[i]));
        return;
    }
    case 'I':
        values.push_back(convert(static_cast<double>(stream->FieldReadI())));
        return;
    case 'L':
        values.push_back(convert(static_cast<double>(stream->FieldReadLL())));
        return;
    default:
        values.push_back(convert(stream->FieldReadD()));
        return;
    }
}
// A value that no reader above took (an array of another kind) is passed
// over, so that every turn of a reading loop moves on.
void SkipIfStuck(VQmt* stream, int remainBefore)
{
    if (stream->FieldReadGetRemain() == remainBefore)
        stream->FieldReadD();
}
} // namespace

namespace {
// Reads every value from the read position on: runs of single numbers a
// piece at a time, arrays and anything else through ReadNextValue.
template <class T, class Convert>
void ReadRecord(VQmt* stream, std::vector<T>& values, Convert convert)
{
    values.clear();
    const int remain = stream->FieldReadGetRemain();
    values.reserve(static_cast<size_t>(remain > 0 ? remain : 0));
    const int kPiece = 512;
    double piece[kPiece];
    for (int left = stream->FieldReadGetRemain(); left > 0; left = stream->FieldReadGetRemain()) {
        const int read = stream->FieldReadNumbers(piece, left < kPiece ? left : kPiece);
        for (int i = 0; i < read; ++i)
            values.push_back(convert(piece[i]));
        if (read > 0)
            continue;
        ReadNextValue(stream, values, convert);
        SkipIfStuck(stream, left);
    }
}
} // namespace

namespace qmt6 {
void ReadRecordDoubles(VQmt* stream, std::vector<double>& values)
{
    ReadRecord(stream, values, [](double value) { return value; });
}

void ReadRecordInts(VQmt* stream, std::vector<int>& values)
{
    ReadRecord(stream, values, ClampToInt);
}

namespace {
template <class T>
bool ReadNamed(VQmt* stream, const char* name, std::vector<T>& values, void (*read)(VQmt*, std::vector<T>&))
{
    values.clear();
    if (!stream->FieldReadBegin(name))
        return false;
    read(stream, values);
    stream->FieldReadEnd();
    return true;
}
} // namespace

bool ReadNamedDoubles(VQmt* stream, const char* name, std::vector<double>& values)
{
    return ReadNamed(stream, name, values, ReadRecordDoubles);
}

bool ReadNamedInts(VQmt* stream, const char* name, std::vector<int>& values)
{
    return ReadNamed(stream, name, values, ReadRecordInts);
}
} // namespace qmt6
