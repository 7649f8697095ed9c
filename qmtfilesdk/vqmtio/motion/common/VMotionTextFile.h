#pragma once

#include "vqmtio/motion/common/IQmtFileMotionBase.h"
#include "vqmtio/motion/common/VTextFile.h"

// A marker file that is a text file (TRC, AOA, MCD): the text file behind
// the marker-file interface, with the interface's object operations.
class VMotionTextFile : public VTextFile, public IQmtFileMotionBase
{
public:
    IVObject* IQuery(unsigned long id, int flags) override;
    void Destroy(int flags) override;
    bool Open(const char* name, const char* mode) override { return VTextFile::Open(name, mode); }
    bool Close() override { return VTextFile::Close(); }
    const char* GetWriteError() const override { return VTextFile::GetWriteError(); }
    const char* GetReadError() const override { return VTextFile::GetReadError().Buffer(); }

protected:
    VMotionTextFile(const char* type, const char* delimiters, const char* comments)
        : VTextFile(type, delimiters, comments, true, false)
    {
    }
    ~VMotionTextFile() override = default;

    // Reads the next string and compares it with text ignoring case.
    bool Expect(const char* text);
    // Whether the last print failed: Print's results, gathered.
    bool Printed(int result)
    {
        if (result < 0)
            mPrintFailed = true;
        return !mPrintFailed;
    }
    bool mPrintFailed = false;
};
