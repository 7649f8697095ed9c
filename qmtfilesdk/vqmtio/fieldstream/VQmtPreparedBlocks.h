#pragma once

#include <cstddef>
#include <memory>
#include <utility>
#include <vector>

// ASCII: the texts of nested blocks as the lists made for them collect
// them, prepared by the list that read the blocks' lines for its own level,
// so that a nested list reads no line again. The list made for a block
// takes its text: its buffer is handed over, not copied. A block entered
// again, or not prepared, is read from the file.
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
    struct PreparedBlock
    {
        enum class EState : unsigned char
        {
            eOpen,
            eReady,
            eGone
        };
        struct FreeText
        {
            void operator()(char* text) const;
        };
        long mStart = 0;
        // Terminated; allocated as the list's own buffer is, so that the
        // list can keep it.
        std::unique_ptr<char, FreeText> mText;
        int mLength = 0;
        std::vector<std::pair<int, long>> mPieces;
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
    // Moves the prepared block starting at the file position into
    // `taken`; false when there is none.
    bool Take(long start, PreparedBlock& taken);
    // The prepared block starting at the file position that Take would
    // move, or null.
    const PreparedBlock* Ready(long start) const;

private:
    // The index of the block noted at start, or -1.
    long Find(long start) const;
    void DropGoneFront();
    std::vector<PreparedBlock> mBlocks;
    // The blocks before mFirst are gone; mNext is the block after the
    // one taken last.
    size_t mFirst = 0;
    size_t mNext = 0;
    // What is held: the list's room and the texts and pieces kept.
    size_t Held() const { return mBlocks.capacity() * sizeof(PreparedBlock) + mTextBytes; }
    size_t mTextBytes = 0;
    size_t mLimit;
};
