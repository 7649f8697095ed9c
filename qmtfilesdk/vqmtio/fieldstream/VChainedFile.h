#pragma once

#include "base/core/VString.h"

class VFile;

// A file object in a chain of layers. The innermost layer holds the storage
// (a disk file, a memory buffer or a file the caller opened); outer layers
// transform the byte stream and pass everything they do not change on to the
// next layer. File positions are the storage's byte positions throughout.
class VChainedFile
{
public:
    enum EMode
    {
        eClosed = 0,
        eRead = 1,
        eWrite = 2
    };

    VChainedFile(int baseOffset = 0, VChainedFile* next = nullptr, EMode mode = eClosed, bool ownsNext = false);
    virtual ~VChainedFile();

    VChainedFile(const VChainedFile&) = delete;
    VChainedFile& operator=(const VChainedFile&) = delete;

    // The next layer becomes this layer's, deleted with it. A layer put
    // over another is made without owning it and takes it only once made
    // whole: a layer whose making ran out of memory leaves the one below
    // alive to whoever still holds it.
    void OwnNext() { mOwnsNext = true; }

    virtual bool Open(const char* path, int openMode, bool text);
    virtual bool Open(const char* path, const char* fopenMode);
    virtual bool Open(VFile* file);
    virtual bool Open(void* buffer, unsigned long size, bool growable);
    virtual void Close();
    virtual unsigned long Read(void* buffer, unsigned long count);
    // The next `count` bytes at the read position, when this layer holds
    // them in memory (the position does not move; the bytes stay valid until
    // the next call on the layer); null otherwise, and then Read gives them.
    virtual const char* Peek(unsigned long count);
    // All the bytes this layer holds in memory from the read position on,
    // without reading (null, `count` 0, when it holds none). They stay
    // valid until the next call on the layer other than GetPosition and
    // SetPosition; where the position is moved, they are not moved with it.
    virtual const char* PeekHeld(unsigned long& count);
    virtual char* ReadString(char* buffer, int size);
    // The length of the line ReadString(buffer, size) reads from `data`, of
    // which `held` bytes are there (as PeekHeld gave them): `end` is the
    // offset of their first line feed or carriage return, or (none among
    // them) the least of `held` and size - 1. Zero bytes in the line count.
    // -1 when the bytes there do not tell (ReadString reads the line then).
    // A layer that holds bytes ends its lines so, which lets a reader walk
    // the held lines and move past them at once (SetPosition).
    static long HeldLineLength(const char* data, unsigned long held, int size, unsigned long end);
    virtual unsigned long Write(const void* data, unsigned long count);
    virtual void Seek(int from, long offset);
    virtual long GetPosition();
    // Returns 0, or the storage's error indicator after the move.
    virtual int SetPosition(long position);
    virtual bool IsOpened();
    virtual VString GetFullFileName();
    virtual int GetError();
    virtual void ClearError();
    virtual bool EndOfFile();
    // Formats into a 16384-byte buffer (longer output is cut) and writes the
    // text without its terminator; returns the bytes written.
    virtual unsigned long Format(const char* format, ...) __attribute__((format(printf, 2, 3)));
    virtual int Truncate(unsigned long length);
    // Writes what the layers of this chain hold in memory to the storage
    // (not the storage's own buffer); false when that failed.
    virtual bool Flush();
    // Writes what this chain holds back to the storage and asks the system to
    // put it on disk; false when that failed.
    virtual bool Sync();
    // The storage layer takes `file` as its owned storage, in `mode`; the
    // previous storage is closed (and deleted when owned).
    void AdoptStorage(VFile* file, EMode mode);
    // The memory buffer of this layer's own storage (never the next layer's).
    virtual void* GetMemoryFileInfo(unsigned long& size);

    EMode GetMode() const { return mMode; }
    int GetBaseOffset() const { return mBaseOffset; }
    VChainedFile* GetNextLayer() const { return mNext; }

    static constexpr int kFormatBufferSize = 16384;

protected:
    void SetMode(EMode mode) { mMode = mode; }
    // Replaces this layer's storage, deleting storage it owned.
    void SetStorage(VFile* storage, bool owned);
    VFile* GetStorage() const { return mStorage; }

private:
    int mBaseOffset;
    VChainedFile* mNext;
    EMode mMode;
    bool mOwnsNext;
    VFile* mStorage;
    bool mOwnsStorage;
};

inline long VChainedFile::HeldLineLength(const char* data, unsigned long held, int size, unsigned long end)
{
    if (size <= 1 || data == nullptr)
        return -1;
    // Up to size - 1 bytes, ending after a line feed, a carriage return, or
    // a carriage return and line feed (the line feed only while there is
    // room for it).
    const unsigned long limit = static_cast<unsigned long>(size - 1);
    unsigned long count = limit;
    if (end < held && end < limit) {
        count = end + 1;
        // Whether a line feed follows may lie past the bytes there.
        if (data[end] == '\r' && count < limit) {
            if (count == held)
                return -1;
            if (data[count] == '\n')
                ++count;
        }
    } else if (held < limit) {
        // The line goes on past the bytes there, or the file ends in them.
        return -1;
    }
    return static_cast<long>(count);
}
