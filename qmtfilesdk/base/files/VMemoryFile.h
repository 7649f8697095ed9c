#pragma once

#include "base/files/VFile.h"

// A file over a memory buffer that the caller supplies and keeps owning.
// A growable buffer must come from the library's allocation hooks, since
// writes past its capacity reallocate it with QmtSdkRealloc; the caller takes
// it back, possibly moved, through GetMemoryFileInfo before closing.
class VMemoryFile : public VFile
{
public:
    VMemoryFile();
    ~VMemoryFile() override;

    using VFile::Open;
    using VFile::Read;
    using VFile::Seek;

    void Close() override;
    unsigned long Read(void* buffer, unsigned long count) override;
    char* ReadString(char* buffer, int size) override;
    int ReadInt32(int* value, bool swap) override;
    unsigned int ReadUInt32(unsigned int* value, bool swap) override;
    short ReadInt16(short* value, bool swap) override;
    unsigned short ReadUInt16(unsigned short* value, bool swap) override;
    char ReadChar(char* value) override;
    unsigned char ReadUChar(unsigned char* value) override;
    unsigned long Write(const void* data, unsigned long count) override;
    void Seek(kSeekPos origin, long offset) override;
    long GetPosition() override;
    void SetPosition(long position) override;
    bool IsOpened() override;
    int GetError() override;
    void ClearError() override;
    bool EndOfFile() override;
    void Format(const char* format, ...) override __attribute__((format(printf, 2, 3)));
    void* GetMemoryFileInfo(unsigned long& size) override;

    virtual bool Open(void* buffer, unsigned long size, bool growable);
    virtual bool Open(VString name, kFileMode mode, bool text);
    virtual bool Open(VString name, VString modeText);

    // With allOrNothing set, reads nothing unless count bytes remain.
    unsigned long Read(void* buffer, unsigned long count, bool allOrNothing);

private:
    template <typename T>
    bool ReadValue(T* value);
    void Forget();

    unsigned char* mBuffer;
    unsigned long mCapacity;
    unsigned long mSize;
    unsigned long mPosition;
    bool mGrowable;
};
