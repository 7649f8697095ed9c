#pragma once

#include "vqmtio/qmt7/VQmtBinaryTarget.h"

#include <string>

// The bytes of a block into a new temporary file of a folder: made fresh
// (never an existing file) when the target is initialised, so that the
// caller moves it to its place only once every byte arrived. Destroying the
// target closes the file and removes the temporary name.
class VQmtBinaryFileTarget : public VQmtBinaryTarget
{
public:
    explicit VQmtBinaryFileTarget(const std::string& folder);
    ~VQmtBinaryFileTarget() override;
    VQmtBinaryFileTarget(const VQmtBinaryFileTarget&) = delete;
    VQmtBinaryFileTarget& operator=(const VQmtBinaryFileTarget&) = delete;

    // False for a negative count, or when no file can be made.
    bool Initialize(int count) override;
    // True when every byte was written.
    bool AppendData(const char* data, int length) override;
    // Closes the file; false when it was not open or the close failed.
    bool Close();
    // The temporary file's path; empty before Initialize.
    const std::string& GetPath() const { return mPath; }

private:
    void Remove();

    std::string mFolder;
    std::string mPath;
    int mDescriptor;
};
