#pragma once

#include <cstdio>

#include "base/core/VString.h"

// Open modes of a file; each gives a stdio mode text ("r", "w", "w+", "a"),
// followed by "t" for text files and "b" for binary ones.
enum kFileMode : int
{
    kFileModeRead = 0,
    kFileModeWrite = 1,
    kFileModeReadWrite = 2,
    kFileModeAppend = 3
};

// Origins of a seek.
enum kSeekPos : int
{
    kSeekBegin = 0,
    kSeekCurrent = 1,
    kSeekEnd = 2
};

// Reads one line like fgets, but treats a carriage return, alone or followed
// by a line feed, as a line end too. Line terminators stay in the line.
char* VFgets(char* buffer, int size, FILE* stream);

// The library's file object: a thin layer over one stdio stream.
class VFile
{
public:
    VFile();
    virtual ~VFile();

    virtual bool Open(const char* name, kFileMode mode, bool text);
    virtual bool Open(const char* name, const char* modeText);
    // Takes over an open descriptor (closed with the file); `name` is only
    // recorded. The descriptor is closed on failure too.
    bool OpenDescriptor(int descriptor, const char* modeText, const char* name);
    // Flushes the stream and asks the system to put the file's data on disk;
    // false when either failed. True for a file that is not open.
    virtual bool Sync();
    // Every `bytes` written (0, the default: never), the data written so far
    // starts going to the disk while writing goes on, so that a later Sync
    // has little left to wait for. What the file holds does not change.
    void SetWriteBehind(unsigned long bytes);
    virtual void Close();
    virtual unsigned long Read(void* buffer, unsigned long count);
    virtual char* ReadString(char* buffer, int size);
    virtual int ReadInt32(int* value, bool swap);
    virtual unsigned int ReadUInt32(unsigned int* value, bool swap);
    virtual short ReadInt16(short* value, bool swap);
    virtual unsigned short ReadUInt16(unsigned short* value, bool swap);
    virtual char ReadChar(char* value);
    virtual unsigned char ReadUChar(unsigned char* value);
    virtual unsigned long Write(const void* data, unsigned long count);
    virtual void Seek(kSeekPos origin, long offset);
    virtual long GetPosition();
    virtual void SetPosition(long position);
    virtual bool IsOpened();
    virtual VString& GetFullFileName();
    virtual kFileMode GetFileMode() const;
    virtual int GetError();
    virtual void ClearError();
    virtual bool EndOfFile();
    virtual void Format(const char* format, ...) __attribute__((format(printf, 2, 3)));
    virtual int Truncate(unsigned long length);
    virtual void* GetMemoryFileInfo(unsigned long& size);

    // Convenience for callers that hold the origin as a plain number.
    void Seek(int origin, long offset) { Seek(static_cast<kSeekPos>(origin), offset); }

    static int Remove(VString name);
    static int Rename(VString from, VString to);

    VFile(const VFile&) = delete;
    VFile& operator=(const VFile&) = delete;

protected:
    // Size of the text buffer of Format.
    static const int kFormatBufferSize = 16384;

private:
    struct Stream;
    Stream* mStream;
    kFileMode mMode;
    VString mFullFileName;
};
