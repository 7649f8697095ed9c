#pragma once

#include "vqmtio/fieldstream/VChainedFile.h"

#include <vector>

// A layer that reads the layer below in large pieces and serves reads and
// moves within the last piece from memory, so that walking a file's records
// (a header here, a jump to the next record there) costs no call to the layer
// below per record; lines are read from the piece too, cut as VFgets cuts
// them. Reads at least as long as a piece go straight into the
// caller's memory. Anything else (writing, cutting, seeking from the end)
// drops the piece and goes to the layer below.
class VBufferedReadFile : public VChainedFile
{
public:
    static constexpr unsigned long kPieceBytes = 64 * 1024;
    // The bytes of a piece kept when the next one is read on from its end.
    static constexpr unsigned long kKeptBytes = 16 * 1024;

    VBufferedReadFile(VChainedFile* next, bool ownsNext);
    ~VBufferedReadFile() override;

    using VChainedFile::Open;
    bool Open(const char* path, int openMode, bool text) override;
    bool Open(const char* path, const char* fopenMode) override;
    void Close() override;
    unsigned long Read(void* buffer, unsigned long count) override;
    // Bytes of the piece; loads the piece that starts at the position when
    // they lie outside it. Null for more than a piece or past the end.
    const char* Peek(unsigned long count) override;
    const char* PeekHeld(unsigned long& count) override;
    char* ReadString(char* buffer, int size) override;
    unsigned long Write(const void* data, unsigned long count) override;
    void Seek(int from, long offset) override;
    long GetPosition() override;
    int SetPosition(long position) override;
    bool EndOfFile() override;
    int Truncate(unsigned long length) override;

private:
    // Drops the piece and leaves the layer below at the read position.
    void Drop();
    long Position();
    // Reads the piece that starts at the position from the layer below (which
    // must be there already); false at the end of its data.
    bool LoadPiece(long position);
    // Reads a piece that holds the position, moving the layer below; false
    // at the end of its data.
    bool LoadAt(long position);

    std::vector<char> mPiece;
    long mPieceStart;
    unsigned long mPieceLength;
    // The read position; < 0 until known.
    long mPosition;
    bool mEnd;
};
