#pragma once

#include <cstdio>

#include "base/core/VString.h"
#include "object/VQmtStream.h"

// A stream over one temporary file of its own, created with a unique name
// starting with "tolp" in the folder for temporary files.
class VQmtTempFileStream : public VQmtStream
{
public:
    enum EState
    {
        eClosed = 0,
        eOpen = 1,
        eEmptied = 2,
    };

    VQmtTempFileStream();
    // Closes and removes the file.
    ~VQmtTempFileStream() override;

    VQmtTempFileStream(const VQmtTempFileStream&) = delete;
    VQmtTempFileStream& operator=(const VQmtTempFileStream&) = delete;

    int State() override;
    // Creates a new temporary file unless one is open.
    bool Open() override;
    bool Close() override;
    // Pushes buffered data to the file; the file stays open.
    bool Flush() override;
    int Write(const void* data, int size) override;
    int Read(void* buffer, int size) const override;

    // Closes the file, removes it and forgets its name.
    void Discard();

    bool IsOpen() const { return mOpen; }
    const VString& GetPath() const { return mPath; }
    // Position handling for the peripheral; false when not open.
    bool Seek(long offset, int whence);
    long Tell() const;

private:
    FILE* mFile;
    bool mOpen;
    bool mEmptied;
    VString mPath;
};
