#pragma once

#include <cstddef>
#include <cstring>
#include <memory>
#include <utility>
#include <vector>

// ASCII: the texts of nested blocks as the lists made for them collect
// them, prepared by the list that read the blocks' lines for its own level,
// so that a nested list reads no line again. The list made for a block
// copies its text out when it takes it. A block entered again, or not
// prepared, is read from the file.
//
// The prepared blocks of one file are shared by its lists, in order of
// their start. A reader enters blocks in that order as a rule, so the block
// after the one taken last is tried first; any other is found by halving.
// Blocks taken or given up at the front are dropped as the read moves on.
// Everything held (the list's room, texts, pieces) counts against the limit
// the store is made with; past it, blocks are not prepared.
class VQmtPreparedBlocks
{
public:
    // A block noted, and once ready its text and the file position of each
    // piece of it as (offset in the text, file position + mPieceShift), in
    // order. Both lie in the store's chunks: a block taken keeps them until
    // the next block is noted, complete or taken. A block of the same text
    // and the same lines (each piece as far from the first) as one made
    // ready shortly before shares that block's text and pieces: the nested
    // blocks of many objects of one class are alike.
    struct PreparedBlock
    {
        enum class EState : unsigned char
        {
            eOpen,
            eReady,
            eGone
        };
        long mStart = 0;
        // Terminated.
        const char* mText = nullptr;
        int mLength = 0;
        // The chunk the text lies in, while ready.
        unsigned mChunk = 0;
        const std::pair<int, long>* mPieces = nullptr;
        size_t mPieceCount = 0;
        long mPieceShift = 0;
        EState mState = EState::eOpen;
    };
    // A nested block being prepared while its lines are read.
    struct OpenBlock
    {
        // Starts collecting the block that starts at the file position,
        // keeping the memory of the block collected before.
        void Begin(long start);
        // Appends " ", then the text (noting its file position) and a
        // marker; a block too long, or without memory, becomes unusable.
        void Add(const char* text, int length, long position, const char* marker, int markerLength);
        // Add without a marker; inline where the room is there.
        void AddLine(const char* text, int length, long position);
        long mStart = 0;
        // The text collected, mLength bytes (not terminated) of mCapacity.
        std::unique_ptr<char[]> mText;
        size_t mLength = 0;
        size_t mCapacity = 0;
        std::vector<std::pair<int, long>> mPieces;
        bool mUsable = true;
    };

    // The text of one nested block prepared at most. A larger block (a long
    // array) is read by its own list: copying its text once more, and
    // holding it while the level is read, costs more than its lines' second
    // read.
    static constexpr size_t kPreparedBlockBytes = 64u * 1024;
    // A block larger than that stays prepared while its text is at most
    // this share (1 in kPreparedSpanShare) of the file bytes its lines span.
    static constexpr size_t kPreparedSpanShare = 16;

    // Holds at most `limit` bytes (see Held).
    explicit VQmtPreparedBlocks(size_t limit) : mLimit(limit) {}
    // Notes a block starting at the file position, before it is
    // collected. Only a block after every block noted is kept: one
    // noted before (a block read again by its own list) stays as it is.
    void Open(long start);
    // The block noted at start is complete: its text and pieces are kept
    // when usable and within the limit, else it is given up.
    void Close(const OpenBlock& block, bool usable);
    // Gives up the prepared block starting at the file position, shown in
    // `taken` (see PreparedBlock for how long); false when there is none.
    bool Take(long start, PreparedBlock& taken);
    // The prepared block starting at the file position that Take would
    // move, or null.
    const PreparedBlock* Ready(long start) const;

private:
    // The texts and pieces are written one after another in chunks of this
    // size (a larger block's in a chunk of its own), so that a block costs
    // no allocation of its own; the chunks are written again from the first
    // once no block is held. A chunk whose blocks were all taken is freed
    // before the store empties: a level is prepared whole before its first
    // block is taken, and what the reader makes of the blocks taken first
    // takes the memory the read no longer needs. The size lets that memory
    // come back to the process's own heap, not to the system.
    static constexpr size_t kChunkBytes = 64u * 1024;
    struct Chunk
    {
        std::unique_ptr<char[]> mBytes;
        size_t mSize = 0;
        // The ready blocks whose text lies in the chunk.
        size_t mHolders = 0;
    };

    // The index of the block noted at start, or -1.
    long Find(long start) const;
    // Where a block was written: the last kWrittenKept written are looked
    // at for a block whose text is the one collected and whose pieces lie
    // at the same offsets, each as far (shift) from the open block's own;
    // null when none is.
    struct Written
    {
        const char* mText = nullptr;
        size_t mLength = 0;
        const std::pair<int, long>* mPieces = nullptr;
        size_t mPieceCount = 0;
        unsigned mChunk = 0;
    };
    const Written* WrittenAlike(const OpenBlock& open, long& shift) const;
    static constexpr size_t kWrittenKept = 4;
    Written mWritten[kWrittenKept];
    size_t mWrittenNext = 0;
    // Asks for the text of the block at the index to be fetched into the
    // caches (its first kFetchedAheadBytes), ahead of its taking: blocks are
    // taken in order as a rule.
    void FetchAhead(size_t index) const;
    static constexpr size_t kFetchedAheadBytes = 16u * 1024;
    void DropGoneFront();
    // Room for `bytes`, aligned for the pieces, in the chunks (the chunk in
    // mChunk); null when the limit or the memory does not allow another
    // chunk.
    char* Allocate(size_t bytes);
    // A block taken leaves the chunk its text lies in. A chunk no ready
    // block holds is freed at the next call that notes, completes or takes
    // a block (FreeLeft), unless it is the one being written then: the text
    // taken is the caller's till then.
    void Leave(unsigned chunk);
    void FreeLeft();
    void Free(size_t chunk);
    // The chunk left by the block taken last, to be freed; -1 when none.
    long mLeft = -1;
    std::vector<PreparedBlock> mBlocks;
    // The blocks before mFirst are gone; mNext is the block after the
    // one taken last.
    size_t mFirst = 0;
    size_t mNext = 0;
    std::vector<Chunk> mChunks;
    // The chunk being written and how much of it is used.
    size_t mChunk = 0;
    size_t mChunkUsed = 0;
    size_t mChunkBytes = 0;
    // What is held: the list's room and the chunks.
    size_t Held() const { return mBlocks.capacity() * sizeof(PreparedBlock) + mChunkBytes; }
    size_t Room() const { return Held() < mLimit ? mLimit - Held() : 0; }
    size_t mLimit;
};

inline void VQmtPreparedBlocks::OpenBlock::AddLine(const char* text, int length, long position)
{
    const size_t grown = mLength + 1 + static_cast<size_t>(length);
    if (mUsable && grown <= mCapacity && grown < kPreparedBlockBytes && mPieces.size() < mPieces.capacity()) {
        mPieces.emplace_back(static_cast<int>(mLength + 1), position);
        char* out = mText.get() + mLength;
        *out = ' ';
        std::memcpy(out + 1, text, static_cast<size_t>(length));
        mLength = grown;
        return;
    }
    Add(text, length, position, nullptr, 0);
}
