#pragma once

#include "vqmtio/fieldstream/VChainedFile.h"

#include <vector>

// A layer that keeps the most recent bytes written in memory, so that going
// back a short way to complete a record header already written (and then on
// to the end again) costs no call to the layer below. The bytes reach the
// layer below in order, in large pieces: when the memory grows past its
// limit, before any other operation, on Flush and on Close. Large writes go
// straight through.
//
// A failure of the layer below shows in GetError from the flush that met it
// on; it is the caller's to check before it counts the file as written.
class VBufferedWriteFile : public VChainedFile
{
public:
    // The bytes kept once the memory is past its limit, and the limit.
    static constexpr unsigned long kKeptBytes = 64 * 1024;
    static constexpr unsigned long kLimitBytes = 1024 * 1024;
    // Writes at least this long go straight to the layer below.
    static constexpr unsigned long kDirectBytes = 64 * 1024;

    VBufferedWriteFile(VChainedFile* next, bool ownsNext);
    ~VBufferedWriteFile() override;

    bool Open(const char* path, int openMode, bool text) override;
    bool Open(const char* path, const char* fopenMode) override;
    bool Open(VFile* file) override;
    bool Open(void* buffer, unsigned long size, bool growable) override;
    void Close() override;
    unsigned long Read(void* buffer, unsigned long count) override;
    char* ReadString(char* buffer, int size) override;
    unsigned long Write(const void* data, unsigned long count) override;
    void Seek(int from, long offset) override;
    long GetPosition() override;
    int SetPosition(long position) override;
    bool IsOpened() override;
    int GetError() override;
    void ClearError() override;
    bool EndOfFile() override;
    int Truncate(unsigned long length) override;
    bool Flush() override;
    bool Sync() override;

private:
    // Writes `count` kept bytes from the first on to the layer below.
    bool WriteOut(unsigned long count);
    // Everything kept goes below, which is then left at the write position.
    bool FlushAll();
    long Cursor();
    // Called before anything goes to the layers below: their answers are
    // asked afresh afterwards.
    void TouchBelow();

    // The kept bytes are the first mUsed of mKept.
    std::vector<char> mKept;
    size_t mUsed;
    // The file position of the first kept byte and the write position;
    // mCursor < 0 until known.
    long mStart;
    long mCursor;
    bool mFailed;
    // Set when the layers below answered no error and have not been called
    // since: a write that only fills the memory asks them nothing.
    bool mBelowClean;
    // Set when the layers below answered that they are open and have not
    // been called since.
    bool mBelowOpen;
};
