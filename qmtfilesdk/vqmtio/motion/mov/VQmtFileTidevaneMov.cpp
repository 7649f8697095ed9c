/*
 * Turns the table's lines into doubles: GetColumnCount counts the numbers of the first significant
 * line, and ReadRow, which can start again at that line, holds each row to the count it is given.
 */
#include "vqmtio/motion/mov/VQmtFileTidevaneMov.h"

#include <cstdio>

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
    // The loop stops at the line's end and at a field that is no number alike; a character still
    // left means the latter, so "0 1.5 x" is refused, not taken as two columns.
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
    // No reason is set here, so callers tell the end of the rows from a bad row by GetReadError.
    if (!(first ? FirstLine() : NextLine()))
        return false;
    int read = 0;
    while (read < count && GetDouble(row[read]))
        ++read;
    // A number that no double holds stopped the row: its own reason stands.
    if (GetReadError().GetLen() > 0)
        return false;
    char c = '\0';
    if (read == count && !PeakChar(c))
        return true;
    char text[160];
    double extra = 0.0;
    // With count 4, a fifth number lands here, while a line ending after three is reported as cut
    // short.
    if (read == count && GetDouble(extra))
        std::snprintf(text, sizeof(text), "a row holds more numbers than the %d of the first row", count);
    else if (GetReadError().GetLen() > 0)
        return false;
    else if (AtLineEnd())
        std::snprintf(text, sizeof(text), "a row holds %d numbers where the first row holds %d: the row is cut short",
                      read, count);
    else
        return FailNotANumber();
    return FailRead(text);
}
