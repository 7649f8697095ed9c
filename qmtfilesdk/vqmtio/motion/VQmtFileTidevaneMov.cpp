#include "vqmtio/motion/VQmtFileTidevaneMov.h"

VQmtFileTidevaneMov::VQmtFileTidevaneMov() : VTextFile("MOV", " \t\r\n", "", true, false) {}

bool VQmtFileTidevaneMov::GetColumnCount(int& columns)
{
    if (!FirstLine())
        return false;
    columns = 0;
    double value = 0.0;
    while (columns < 0x7fffffff && GetDouble(value))
        ++columns;
    char c = '\0';
    return !PeakChar(c);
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
    for (; i < count; ++i)
        row[i] = 0.0;
    return true;
}
