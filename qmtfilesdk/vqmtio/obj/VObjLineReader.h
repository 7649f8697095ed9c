#pragma once

#include <cstddef>
#include <cstdio>
#include <memory>
#include <string>
#include <string_view>

// Streams the logical lines of a text file (OBJ or MTL) in one pass, in
// blocks, never holding more of the file than the line being read.
//
// A line ends at LF, CR or CR LF. A line whose last non-blank character is
// a backslash continues on the next one: the backslash becomes a blank. A
// logical line longer than the limit is an error (Failed), except a comment
// ('#' first), which is skipped however long it is.
class VObjLineReader
{
public:
    // The longest logical line read whole.
    static const size_t kDefaultMaxLine = size_t(32) << 20;

    // Reads from file (the caller's, left open) from its position on.
    explicit VObjLineReader(FILE* file, size_t maxLine = kDefaultMaxLine);

    VObjLineReader(const VObjLineReader&) = delete;
    VObjLineReader& operator=(const VObjLineReader&) = delete;

    // The next logical line, without its line end; valid until the next
    // call. False at the end of the file or on a failure.
    bool Next(std::string_view& line);
    // The number (from 1) of the first physical line of the last line read.
    long GetLineNumber() const { return mLineNumber; }
    bool Failed() const { return !mError.empty(); }
    const std::string& GetError() const { return mError; }

private:
    // One physical line without its end; false at the end of the file.
    bool NextPhysical(std::string_view& line);
    // A larger block holding what the block holds.
    void Grow(size_t size);
    // Reads more of the file into the block; false when nothing more came.
    bool Fill();
    // True for a line within the limit; a comment past it becomes "#", any
    // other line past it fails the reader.
    bool CheckLength(std::string_view& line);
    // Skips up to and including the next line end; for a comment too long to hold.
    void SkipRestOfLine();

    FILE* mFile;
    size_t mMaxLine;
    // The block of the file read so far, mBlockSize bytes.
    std::unique_ptr<char[]> mBlock;
    size_t mBlockSize = 0;
    size_t mStart = 0;
    size_t mEnd = 0;
    bool mEof = false;
    // A block was read: the next ones may be larger.
    bool mFilled = false;
    // A CR ended the last physical line: an LF right after it belongs to it.
    bool mAfterCR = false;
    long mPhysicalLine = 0;
    long mLineNumber = 0;
    std::string mJoined;
    std::string mError;
};
