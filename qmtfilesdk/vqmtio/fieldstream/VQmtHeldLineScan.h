#pragma once

#include <cstddef>

// ASCII: the walk of the lines a file holds in memory, sixty-four bytes at a
// time. For each sixty-four bytes it notes at once which are no blank and
// which stop the walk (a zero byte, line feed, carriage return or brace); a
// line's first byte that is no blank and its end follow from those notes
// with a few bit operations.
//
// It answers only for lines that hold no brace or zero byte before their
// line feed or carriage return and whose walk lies in whole sixty-four bytes
// held from the line's start: at any other line it stops, and the caller
// walks that line itself. It never reads past the bytes held.
class VQmtHeldLineScan
{
public:
    // A line walked, by offsets from its start: its first byte that is no
    // blank (a space, tab, vertical tab or form feed; a line feed or
    // carriage return is none), its first line feed or carriage return,
    // and its length as VChainedFile::HeldLineLength gives it for lines of
    // at most `size` - 1 bytes.
    struct Line
    {
        int mSkip;
        int mEnd;
        int mLength;
    };

    // Walks the lines from `bytes` on, followed by `held` bytes held
    // (`bytes` included), one after another into `lines` (at most `most`),
    // stopping at the first line it does not answer for or at the end of
    // what is held; answers how many it walked.
    static int WalkLines(const char* bytes, size_t held, int size, Line* lines, int most);

    // The same walk done sixteen bytes at a time, as every x86-64 processor
    // can (WalkLines takes thirty-two where the processor can). Both answer
    // the same.
    static int WalkLinesNarrow(const char* bytes, size_t held, int size, Line* lines, int most);
};
