#include "vqmtio/obj/VObjLineReader.h"
#include "base/core/VWorkProgress.h"

#include <cstring>

#include "vqmtio/obj/VObjTokens.h"

namespace {
// A file is read in blocks of 1 MiB; the first block is smaller and grows
// while the file goes on, so that a small file (a material library, most
// OBJ files) costs no large allocation.
const size_t kObjFirstBlockSize = size_t(64) << 10;
const size_t kObjBlockSize = size_t(1) << 20;

// The line without blanks at its right end.
std::string_view TrimRight(std::string_view line)
{
    while (!line.empty() && VObjTokens::IsBlank(line.back()))
        line.remove_suffix(1);
    return line;
}

bool IsComment(std::string_view line)
{
    for (char c : line) {
        if (!VObjTokens::IsBlank(c))
            return c == '#';
    }
    return false;
}
} // namespace

VObjLineReader::VObjLineReader(FILE* file, size_t maxLine) : mFile(file), mMaxLine(maxLine)
{
    Grow(kObjFirstBlockSize);
}

void VObjLineReader::Grow(size_t size)
{
    // Not value-initialised: only the bytes read from the file are used.
    std::unique_ptr<char[]> block(new char[size]);
    if (mEnd > 0)
        std::memcpy(block.get(), mBlock.get(), mEnd);
    mBlock = std::move(block);
    mBlockSize = size;
}

bool VObjLineReader::Fill()
{
    if (mEof || mFile == nullptr)
        return false;
    if (mStart > 0) {
        // Keep the unfinished line at the front.
        std::memmove(mBlock.get(), mBlock.get() + mStart, mEnd - mStart);
        mEnd -= mStart;
        mStart = 0;
    }
    if (mEnd == mBlockSize) {
        if (mBlockSize > mMaxLine)
            return false;
        Grow(mBlockSize * 2);
    } else if (mFilled && mBlockSize < kObjBlockSize) {
        Grow(mBlockSize * 2);
    }
    mFilled = true;
    const size_t got = std::fread(mBlock.get() + mEnd, 1, mBlockSize - mEnd, mFile);
    if (got == 0) {
        mEof = true;
        if (std::ferror(mFile))
            mError = "the file could not be read";
        return false;
    }
    mEnd += got;
    VWorkProgress::Read(got);
    return true;
}

void VObjLineReader::SkipRestOfLine()
{
    for (;;) {
        const char* begin = mBlock.get() + mStart;
        const size_t size = mEnd - mStart;
        const void* lf = std::memchr(begin, '\n', size);
        const void* cr = std::memchr(begin, '\r', size);
        const void* stop = lf == nullptr ? cr : (cr == nullptr || lf < cr ? lf : cr);
        if (stop != nullptr) {
            mStart = static_cast<size_t>(static_cast<const char*>(stop) - mBlock.get()) + 1;
            mAfterCR = *static_cast<const char*>(stop) == '\r';
            return;
        }
        mStart = mEnd = 0;
        if (!Fill())
            return;
    }
}

bool VObjLineReader::CheckLength(std::string_view& line)
{
    if (line.size() <= mMaxLine)
        return true;
    if (IsComment(line)) {
        line = std::string_view("#", 1);
        return true;
    }
    mError = "line " + std::to_string(mPhysicalLine) + " is longer than " + std::to_string(mMaxLine) + " bytes";
    return false;
}

bool VObjLineReader::NextPhysical(std::string_view& line)
{
    for (;;) {
        if (mAfterCR && mStart < mEnd) {
            if (mBlock[mStart] == '\n')
                ++mStart;
            mAfterCR = false;
        }
        const char* begin = mBlock.get() + mStart;
        const size_t size = mEnd - mStart;
        const char* lf = static_cast<const char*>(std::memchr(begin, '\n', size));
        const size_t scan = lf != nullptr ? static_cast<size_t>(lf - begin) : size;
        const char* cr = static_cast<const char*>(std::memchr(begin, '\r', scan));
        if (cr != nullptr || lf != nullptr) {
            const char* stop = cr != nullptr ? cr : lf;
            line = std::string_view(begin, static_cast<size_t>(stop - begin));
            mStart += line.size() + 1;
            mAfterCR = cr != nullptr;
            ++mPhysicalLine;
            return CheckLength(line);
        }
        if (mAfterCR && mStart == mEnd) {
            // The LF of a CR LF may start the next block.
            if (!Fill()) {
                mAfterCR = false;
                return false;
            }
            continue;
        }
        if (size > mMaxLine) {
            ++mPhysicalLine;
            if (IsComment(std::string_view(begin, size))) {
                mStart = mEnd;
                SkipRestOfLine();
                line = std::string_view("#", 1);
                return true;
            }
            mError = "line " + std::to_string(mPhysicalLine) + " is longer than " + std::to_string(mMaxLine) +
                     " bytes";
            return false;
        }
        if (!Fill()) {
            // Fill may have moved the unfinished line to the block's front.
            const size_t rest = mEnd - mStart;
            if (Failed() || rest == 0)
                return false;
            // The last line has no line end.
            line = std::string_view(mBlock.get() + mStart, rest);
            mStart = mEnd;
            ++mPhysicalLine;
            return CheckLength(line);
        }
    }
}

bool VObjLineReader::Next(std::string_view& line)
{
    std::string_view physical;
    if (!NextPhysical(physical))
        return false;
    mLineNumber = mPhysicalLine;
    std::string_view trimmed = TrimRight(physical);
    if (trimmed.empty() || trimmed.back() != '\\') {
        line = physical;
        return true;
    }
    // Continued lines are joined in a buffer of their own, since reading the
    // next physical line may move the block.
    mJoined.assign(trimmed.data(), trimmed.size() - 1);
    mJoined.push_back(' ');
    for (;;) {
        if (!NextPhysical(physical))
            break;
        trimmed = TrimRight(physical);
        const bool more = !trimmed.empty() && trimmed.back() == '\\';
        if (more)
            trimmed.remove_suffix(1);
        if (mJoined.size() + trimmed.size() > mMaxLine) {
            mError = "line " + std::to_string(mLineNumber) + " is longer than " + std::to_string(mMaxLine) + " bytes";
            return false;
        }
        mJoined.append(trimmed.data(), trimmed.size());
        if (!more)
            break;
        mJoined.push_back(' ');
    }
    if (Failed())
        return false;
    line = mJoined;
    return true;
}
