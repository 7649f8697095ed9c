#include "vqmtio/fieldstream/VQmtPreparedBlocks.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstring>
#include <new>

void VQmtPreparedBlocks::OpenBlock::Begin(long start)
{
    mStart = start;
    mLength = 0;
    mPieces.clear();
    mUsable = true;
}

void VQmtPreparedBlocks::OpenBlock::Add(const char* text, int length, long position, const char* marker,
                                        int markerLength)
{
    if (!mUsable)
        return;
    const size_t added = 1 + static_cast<size_t>(length) + (marker ? static_cast<size_t>(markerLength) : 0);
    try {
        if (mLength + added > mCapacity) {
            // Grows by doubling, so that each byte is moved a bounded number
            // of times; the room is kept for the next block.
            const size_t capacity = std::max(mLength + added, std::max<size_t>(256, mCapacity * 2));
            std::unique_ptr<char[]> grown(new char[capacity]);
            if (mLength > 0)
                std::memcpy(grown.get(), mText.get(), mLength);
            mText = std::move(grown);
            mCapacity = capacity;
        }
        mPieces.emplace_back(static_cast<int>(mLength + 1), position);
        char* out = mText.get() + mLength;
        *out++ = ' ';
        std::memcpy(out, text, static_cast<size_t>(length));
        if (marker)
            std::memcpy(out + length, marker, static_cast<size_t>(markerLength));
        mLength += added;
        // A block whose own level is a small share of the lines it spans (a
        // level of many nested blocks) stays prepared past the size of one
        // block: reading its lines again would read all those blocks too.
        const long spanned = position + length - mStart;
        if (mLength < kPreparedBlockBytes ||
            (spanned > 0 && mLength <= static_cast<size_t>(spanned) / kPreparedSpanShare))
            return;
    } catch (const std::bad_alloc&) {
    }
    // Without room, or for a large block, the nested list reads the
    // block's lines itself.
    mUsable = false;
    mText.reset();
    mLength = 0;
    mCapacity = 0;
    std::vector<std::pair<int, long>>().swap(mPieces);
}

void VQmtPreparedBlocks::Open(long start)
{
    FreeLeft();
    if (mFirst < mBlocks.size() && mBlocks.back().mStart >= start)
        return;
    // No block is held: the chunks are written again from the first, over
    // the texts written before; those freed are dropped from the list.
    if (mBlocks.empty()) {
        mChunk = 0;
        mChunkUsed = 0;
        for (Written& written : mWritten)
            written = Written();
        mChunks.erase(std::remove_if(mChunks.begin(), mChunks.end(), [](const Chunk& chunk) { return !chunk.mBytes; }),
                      mChunks.end());
    }
    // The list grows by doubling, counted at its new size before it grows.
    if (mBlocks.size() == mBlocks.capacity()) {
        const size_t grown = std::max<size_t>(64, mBlocks.capacity() * 2);
        if (mChunkBytes > mLimit || grown > (mLimit - mChunkBytes) / sizeof(PreparedBlock))
            return;
        try {
            mBlocks.reserve(grown);
        } catch (const std::bad_alloc&) {
            return;
        }
    }
    mBlocks.emplace_back();
    mBlocks.back().mStart = start;
}

long VQmtPreparedBlocks::Find(long start) const
{
    if (mNext >= mFirst && mNext < mBlocks.size() && mBlocks[mNext].mStart == start)
        return static_cast<long>(mNext);
    const auto begin = mBlocks.begin() + static_cast<long>(mFirst);
    const auto found = std::lower_bound(begin, mBlocks.end(), start,
                                        [](const PreparedBlock& block, long value) { return block.mStart < value; });
    if (found == mBlocks.end() || found->mStart != start)
        return -1;
    return static_cast<long>(found - mBlocks.begin());
}

void VQmtPreparedBlocks::Close(const OpenBlock& open, bool usable)
{
    FreeLeft();
    // The block was noted near the end: after it come only the blocks
    // nested in it, a few as a rule.
    long index = -1;
    for (size_t i = mBlocks.size(), steps = 0; i > mFirst && steps < 64; --i, ++steps) {
        if (mBlocks[i - 1].mStart == open.mStart) {
            index = static_cast<long>(i - 1);
            break;
        }
        if (mBlocks[i - 1].mStart < open.mStart)
            return;
    }
    if (index < 0)
        index = Find(open.mStart);
    if (index < 0)
        return;
    PreparedBlock& block = mBlocks[static_cast<size_t>(index)];
    if (block.mState != PreparedBlock::EState::eOpen)
        return;
    block.mState = PreparedBlock::EState::eGone;
    const size_t length = open.mLength;
    const char* collected = open.mText.get();
    // An empty block costs its list nothing to read: it is not kept, and
    // when it was noted last its entry goes too (a level of many empty
    // blocks holds none).
    if (length == 0 ||
        std::find_if(collected, collected + length, [](char c) { return c != ' '; }) == collected + length) {
        if (static_cast<size_t>(index) + 1 == mBlocks.size() && static_cast<size_t>(index) >= mFirst) {
            mBlocks.pop_back();
            if (mNext > mBlocks.size())
                mNext = mBlocks.size();
            DropGoneFront();
        }
        return;
    }
    if (!usable || length > INT_MAX - 1)
        return;
    long shift = 0;
    if (const Written* alike = WrittenAlike(open, shift)) {
        block.mPieces = alike->mPieces;
        block.mPieceCount = alike->mPieceCount;
        block.mPieceShift = shift;
        block.mText = alike->mText;
        block.mLength = static_cast<int>(alike->mLength);
        block.mChunk = alike->mChunk;
        block.mState = PreparedBlock::EState::eReady;
        ++mChunks[alike->mChunk].mHolders;
        return;
    }
    // The pieces first: the chunks' room is aligned for them.
    const size_t pieceBytes = open.mPieces.size() * sizeof(open.mPieces[0]);
    char* room = Allocate(pieceBytes + length + 1);
    if (!room)
        return;
    if (pieceBytes > 0)
        std::memcpy(room, open.mPieces.data(), pieceBytes);
    char* text = room + pieceBytes;
    std::memcpy(text, collected, length);
    text[length] = 0;
    block.mPieces = reinterpret_cast<const std::pair<int, long>*>(room);
    block.mPieceCount = open.mPieces.size();
    block.mPieceShift = 0;
    block.mText = text;
    block.mLength = static_cast<int>(length);
    block.mChunk = static_cast<unsigned>(mChunk);
    block.mState = PreparedBlock::EState::eReady;
    ++mChunks[mChunk].mHolders;
    Written& written = mWritten[mWrittenNext];
    mWrittenNext = (mWrittenNext + 1) % kWrittenKept;
    written.mText = text;
    written.mLength = length;
    written.mPieces = block.mPieces;
    written.mPieceCount = block.mPieceCount;
    written.mChunk = block.mChunk;
}

const VQmtPreparedBlocks::Written* VQmtPreparedBlocks::WrittenAlike(const OpenBlock& open, long& shift) const
{
    const size_t count = open.mPieces.size();
    if (count == 0)
        return nullptr;
    for (const Written& written : mWritten) {
        if (written.mText == nullptr || written.mLength != open.mLength || written.mPieceCount != count ||
            std::memcmp(written.mText, open.mText.get(), open.mLength) != 0)
            continue;
        const long by = open.mPieces[0].second - written.mPieces[0].second;
        size_t i = 0;
        while (i < count && open.mPieces[i].first == written.mPieces[i].first &&
               open.mPieces[i].second - written.mPieces[i].second == by)
            ++i;
        if (i == count) {
            shift = by;
            return &written;
        }
    }
    return nullptr;
}

char* VQmtPreparedBlocks::Allocate(size_t bytes)
{
    constexpr size_t kAlign = alignof(std::pair<int, long>);
    if (bytes > SIZE_MAX - kAlign)
        return nullptr;
    bytes = (bytes + kAlign - 1) / kAlign * kAlign;
    for (; mChunk < mChunks.size(); ++mChunk, mChunkUsed = 0) {
        Chunk& chunk = mChunks[mChunk];
        if (chunk.mSize - mChunkUsed >= bytes) {
            char* at = chunk.mBytes.get() + mChunkUsed;
            mChunkUsed += bytes;
            return at;
        }
        // Written into and left by every block it held: it is not written
        // again before the store empties.
        if (mChunkUsed > 0 && chunk.mHolders == 0)
            Free(mChunk);
    }
    // A new chunk, within the limit.
    const size_t size = std::max(kChunkBytes, bytes);
    if (size > Room() || mChunks.size() >= UINT_MAX)
        return nullptr;
    try {
        Chunk chunk;
        chunk.mBytes.reset(new char[size]);
        chunk.mSize = size;
        mChunks.push_back(std::move(chunk));
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
    mChunkBytes += size;
    mChunk = mChunks.size() - 1;
    mChunkUsed = bytes;
    return mChunks.back().mBytes.get();
}

bool VQmtPreparedBlocks::Take(long start, PreparedBlock& taken)
{
    FreeLeft();
    const long index = Find(start);
    if (index < 0)
        return false;
    PreparedBlock& block = mBlocks[static_cast<size_t>(index)];
    if (block.mState != PreparedBlock::EState::eReady)
        return false;
    taken = block;
    block.mText = nullptr;
    block.mPieces = nullptr;
    block.mPieceCount = 0;
    block.mState = PreparedBlock::EState::eGone;
    Leave(taken.mChunk);
    mNext = static_cast<size_t>(index) + 1;
    // The block after the next one: the records read until it is taken
    // (those of the next block too) leave its text the time to arrive.
    FetchAhead(mNext + 1);
    DropGoneFront();
    return true;
}

void VQmtPreparedBlocks::FetchAhead(size_t index) const
{
    if (index >= mBlocks.size())
        return;
    const PreparedBlock& next = mBlocks[index];
    if (next.mState != PreparedBlock::EState::eReady || next.mText == nullptr)
        return;
    // The text was written long before (the whole level is prepared before
    // its records are read) and has left the caches.
    const size_t bytes = std::min(static_cast<size_t>(next.mLength) + 1, kFetchedAheadBytes);
    for (size_t at = 0; at < bytes; at += 64)
        __builtin_prefetch(next.mText + at);
    if (next.mPieces != nullptr)
        __builtin_prefetch(next.mPieces);
}

const VQmtPreparedBlocks::PreparedBlock* VQmtPreparedBlocks::Ready(long start) const
{
    const long index = Find(start);
    if (index < 0 || mBlocks[static_cast<size_t>(index)].mState != PreparedBlock::EState::eReady)
        return nullptr;
    return &mBlocks[static_cast<size_t>(index)];
}

void VQmtPreparedBlocks::DropGoneFront()
{
    while (mFirst < mBlocks.size() && mBlocks[mFirst].mState == PreparedBlock::EState::eGone)
        ++mFirst;
    if (mFirst == mBlocks.size()) {
        mBlocks.clear();
        mFirst = 0;
        mNext = 0;
    } else if (mFirst >= 4096 && mFirst * 2 >= mBlocks.size()) {
        // The entries given up are dropped once they are half of the list,
        // so each is moved a bounded number of times. The list keeps its
        // room, which stays counted.
        mBlocks.erase(mBlocks.begin(), mBlocks.begin() + static_cast<long>(mFirst));
        mNext = mNext > mFirst ? mNext - mFirst : 0;
        mFirst = 0;
    }
}

void VQmtPreparedBlocks::Leave(unsigned chunk)
{
    Chunk& left = mChunks[chunk];
    if (left.mHolders > 0)
        --left.mHolders;
    if (left.mHolders == 0)
        mLeft = static_cast<long>(chunk);
}

void VQmtPreparedBlocks::FreeLeft()
{
    if (mLeft < 0)
        return;
    const size_t chunk = static_cast<size_t>(mLeft);
    mLeft = -1;
    // The chunk being written, or one held again by a block alike, stays.
    if (chunk != mChunk && mChunks[chunk].mHolders == 0)
        Free(chunk);
}

void VQmtPreparedBlocks::Free(size_t chunk)
{
    Chunk& freed = mChunks[chunk];
    if (!freed.mBytes)
        return;
    freed.mBytes.reset();
    mChunkBytes -= freed.mSize;
    freed.mSize = 0;
    for (Written& written : mWritten) {
        if (written.mText != nullptr && written.mChunk == chunk)
            written = Written();
    }
}
