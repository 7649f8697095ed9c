#include "vqmtio/motion/VQmtFileTidevaneMov.h"

VQmtFileTidevaneMov::VQmtFileTidevaneMov() : VTextFile("MOV", " \t\r\n", "", true, false) {}

bool VQmtFileTidevaneMov::GetColumnCount(int& columns)
{
    ClearReadError();
    if (!FirstLine())
        return FailRead("not a MOV file: the file is empty");
    if (!IsText())
        return FailRead("not a MOV file: the file holds bytes that are no text");
    columns = 0;
    double value = 0.0;
    while (columns < 0x7fffffff && GetDouble(value))
        ++columns;
    char c = '\0';
    if (PeakChar(c))
        return FailRead("not a MOV file: the first line holds something other than numbers");
    // A time and at least one value of a channel.
    if (columns < 2)
        return FailRead("not a MOV file: the first line holds no time followed by channel values");
    return true;
}

bool VQmtFileTidevaneMov::ReadRow(double* row, int count, bool first)
{
    if (!(first ? FirstLine() : NextLine()))
        return false;
    int i = 0;
    for (; i < count; ++i) {
        if (!GetDouble(row[i]))
            break;
    }
    // A word where a number belongs is no value (the read's error says so).
    if (i < count && !AtLineEnd() && GetReadError().GetLen() == 0)
        FailNotANumber();
    for (; i < count; ++i)
        row[i] = 0.0;
    return true;
}
