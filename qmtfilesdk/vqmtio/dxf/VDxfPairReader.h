#pragma once

#include <cstddef>
#include <cstdio>
#include <string>
#include <vector>

// Reads the group pairs of a DXF text file: a line holding a group code (a
// decimal integer, blanks around it allowed) and the line of its value.
// Lines end at LF, CR or CR LF. Values are kept without the blanks at their
// ends; names keep their inner blanks.
//
// Every malformed pair is an error that names its line: a group code that
// is not an integer or lies outside -32768 .. 32767, a group code line
// without its value line at the end of the file, a line longer than
// kMaxLine. The file is read in blocks, one pass, never held whole.
class VDxfPairReader
{
public:
    static const size_t kMaxLine = size_t(1) << 16;

    struct Pair
    {
        int mCode = 0;
        std::string mValue;
        // The line of the group code, from 1.
        long mLine = 0;
    };

    // Reads from file (the caller's, left open) from its position on.
    explicit VDxfPairReader(FILE* file);

    VDxfPairReader(const VDxfPairReader&) = delete;
    VDxfPairReader& operator=(const VDxfPairReader&) = delete;

    // The next pair (the one put back, when there is one). False at the end
    // of the file or on an error (Failed tells them apart).
    bool Next(Pair& pair);
    // Hands the pair back: the next Next gives it again.
    void PutBack(const Pair& pair);

    bool Failed() const { return !mError.empty(); }
    const std::string& GetError() const { return mError; }
    // The number of the last line read.
    long GetLineNumber() const { return mLineNumber; }

    // Parses a value as a number (int for groups 60 to 99, double for the
    // coordinates); false with the error set, naming the pair, when it is
    // not one or not finite.
    bool ToInt(const Pair& pair, int& value);
    bool ToDouble(const Pair& pair, double& value);

private:
    // One line without its end, in place in the block (valid up to the next
    // call); false at the end of the file or on a failure.
    bool NextLine(const char*& text, size_t& size);
    bool Fill();
    bool Fail(long line, const std::string& what);

    FILE* mFile;
    std::vector<char> mBlock;
    size_t mStart = 0;
    size_t mEnd = 0;
    bool mEof = false;
    bool mAfterCR = false;
    long mLineNumber = 0;
    bool mHasPutBack = false;
    Pair mPutBack;
    std::string mError;
};
