/*
 * Gathers small writes in memory and passes them to the layer below in larger runs. The kept bytes
 * are one contiguous stretch of the file starting at mStart, and mCursor is the position the
 * caller sees, which may differ from that of the layer below. Operations that need the real file,
 * such as reading or truncating, first write the kept bytes out. A failed write is remembered in
 * mFailed and blocks later ones until ClearError or an Open resets it.
 */
#include "vqmtio/fieldstream/VBufferedWriteFile.h"

#include <algorithm>
#include <cstring>

VBufferedWriteFile::VBufferedWriteFile(VChainedFile* next, bool ownsNext)
    : VChainedFile(next ? next->GetBaseOffset() : 0, next, next ? next->GetMode() : eClosed, ownsNext), mUsed(0),
      mStart(0), mCursor(-1), mFailed(false), mBelowClean(false), mBelowOpen(false)
{
}

// What is kept and was never flushed is dropped: only Flush and Close write
// it and report how that went, and a layer deleted without them belongs to a
// file being given up.
VBufferedWriteFile::~VBufferedWriteFile() = default;

long VBufferedWriteFile::Cursor()
{
    // A negative cursor means the layer below holds the true position, so it is asked once and
    // then tracked here.
    if (mCursor < 0) {
        TouchBelow();
        mCursor = VChainedFile::GetPosition();
    }
    return mCursor;
}

bool VBufferedWriteFile::WriteOut(unsigned long count)
{
    if (count == 0)
        return true;
    TouchBelow();
    // After one failure nothing more is written, as later bytes would land behind a hole.
    bool ok = !mFailed && VChainedFile::SetPosition(mStart) == 0 && VChainedFile::Write(mKept.data(), count) == count;
    if (!ok)
        mFailed = true;
    // The bytes leave memory even when the write failed; mFailed is what tells of the loss.
    std::memmove(mKept.data(), mKept.data() + count, mUsed - count);
    mUsed -= count;
    mStart += static_cast<long>(count);
    return ok;
}

bool VBufferedWriteFile::FlushAll()
{
    if (mUsed == 0)
        return !mFailed;
    const long cursor = mCursor;
    const bool atEnd = cursor == mStart + static_cast<long>(mUsed);
    bool ok = WriteOut(mUsed);
    TouchBelow();
    // A write that ended at the cursor has already left the layer below there, so only a cursor
    // elsewhere needs the move.
    if (ok && !atEnd)
        ok = VChainedFile::SetPosition(cursor) == 0;
    mStart = cursor;
    return ok;
}

unsigned long VBufferedWriteFile::Write(const void* data, unsigned long count)
{
    if (!data || count == 0)
        return 0;
    const long cursor = Cursor();
    const long end = mStart + static_cast<long>(mUsed);
    // Kept bytes must stay without gaps. With mStart 100 and mUsed 50, a write at 120 overwrites
    // in place and one at 150 appends, but one at 151 or at 99 flushes first.
    if (count >= kDirectBytes || (mUsed != 0 && (cursor < mStart || cursor > end))) {
        FlushAll();
        if (count >= kDirectBytes) {
            TouchBelow();
            if (mFailed || VChainedFile::SetPosition(cursor) != 0)
                return 0;
            const unsigned long written = VChainedFile::Write(data, count);
            mCursor = cursor + static_cast<long>(written);
            mStart = mCursor;
            return written;
        }
    }
    if (mUsed == 0)
        mStart = cursor;
    const size_t offset = static_cast<size_t>(cursor - mStart);
    if (offset + count > mUsed) {
        // The storage grows in large steps; mUsed says how much of it holds
        // bytes of the file.
        if (offset + count > mKept.size())
            mKept.resize(std::max(offset + count, 2 * mKept.size()));
        mUsed = offset + count;
    }
    std::memcpy(mKept.data() + offset, data, count);
    mCursor = cursor + static_cast<long>(count);
    // Only a write ending at the end of the kept bytes triggers this. The last kKeptBytes stay in
    // memory, so a short step back to patch them needs no flush.
    if (mUsed >= kLimitBytes && mCursor == mStart + static_cast<long>(mUsed))
        WriteOut(mUsed - kKeptBytes);
    return count;
}

long VBufferedWriteFile::GetPosition()
{
    return Cursor();
}

int VBufferedWriteFile::SetPosition(long position)
{
    if (mUsed != 0) {
        // Moves within or past the kept bytes wait for the next write.
        mCursor = position;
        return 0;
    }
    mCursor = -1;
    TouchBelow();
    return VChainedFile::SetPosition(position);
}

// Everything else sees the file as written so far.

bool VBufferedWriteFile::Open(const char* path, int openMode, bool text)
{
    FlushAll();
    mUsed = 0;
    mCursor = -1;
    mFailed = false;
    TouchBelow();
    return VChainedFile::Open(path, openMode, text);
}

bool VBufferedWriteFile::Open(const char* path, const char* fopenMode)
{
    FlushAll();
    mUsed = 0;
    mCursor = -1;
    mFailed = false;
    TouchBelow();
    return VChainedFile::Open(path, fopenMode);
}

bool VBufferedWriteFile::Open(VFile* file)
{
    FlushAll();
    mUsed = 0;
    mCursor = -1;
    mFailed = false;
    TouchBelow();
    return VChainedFile::Open(file);
}

bool VBufferedWriteFile::Open(void* buffer, unsigned long size, bool growable)
{
    FlushAll();
    mUsed = 0;
    mCursor = -1;
    mFailed = false;
    TouchBelow();
    return VChainedFile::Open(buffer, size, growable);
}

void VBufferedWriteFile::Close()
{
    // mFailed is left set, so GetError still reports a failed flush after the close.
    FlushAll();
    mCursor = -1;
    TouchBelow();
    VChainedFile::Close();
}

unsigned long VBufferedWriteFile::Read(void* buffer, unsigned long count)
{
    FlushAll();
    // The read moves the layer below, so the tracked cursor would be stale; Cursor asks again when
    // next needed.
    mCursor = -1;
    TouchBelow();
    return VChainedFile::Read(buffer, count);
}

char* VBufferedWriteFile::ReadString(char* buffer, int size)
{
    FlushAll();
    mCursor = -1;
    TouchBelow();
    return VChainedFile::ReadString(buffer, size);
}

void VBufferedWriteFile::Seek(int from, long offset)
{
    FlushAll();
    mCursor = -1;
    TouchBelow();
    VChainedFile::Seek(from, offset);
}

void VBufferedWriteFile::TouchBelow()
{
    // Both flags cache answers of the layer below and hold only until it is next used, so each
    // call that may change its state comes through here first.
    mBelowClean = false;
    mBelowOpen = false;
}

bool VBufferedWriteFile::IsOpened()
{
    if (!mBelowOpen)
        mBelowOpen = VChainedFile::IsOpened();
    return mBelowOpen;
}

int VBufferedWriteFile::GetError()
{
    // Only a zero result is cached; an error below is asked for afresh each time and comes before
    // mFailed.
    if (!mBelowClean) {
        const int error = VChainedFile::GetError();
        if (error != 0)
            return error;
        mBelowClean = true;
    }
    return mFailed ? 1 : 0;
}

void VBufferedWriteFile::ClearError()
{
    mFailed = false;
    TouchBelow();
    VChainedFile::ClearError();
}

bool VBufferedWriteFile::EndOfFile()
{
    FlushAll();
    TouchBelow();
    return VChainedFile::EndOfFile();
}

int VBufferedWriteFile::Truncate(unsigned long length)
{
    FlushAll();
    mCursor = -1;
    TouchBelow();
    return VChainedFile::Truncate(length);
}

bool VBufferedWriteFile::Flush()
{
    const bool ok = FlushAll();
    TouchBelow();
    // The layer below is flushed even when writing the kept bytes failed, hence its call stands
    // before ok.
    return VChainedFile::Flush() && ok;
}

bool VBufferedWriteFile::Sync()
{
    const bool ok = FlushAll();
    TouchBelow();
    return VChainedFile::Sync() && ok;
}
