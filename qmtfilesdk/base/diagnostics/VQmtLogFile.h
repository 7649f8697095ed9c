#pragma once

#include "base/core/VString.h"
#include "base/diagnostics/VQmtLogBase.h"

#include <cstdio>

// Log sink that appends one line per log message to a file and flushes it.
class VQmtLogFile : public VQmtLogBase
{
public:
    explicit VQmtLogFile(const char* name);
    ~VQmtLogFile() override;

    VQmtLogFile(const VQmtLogFile&) = delete;
    VQmtLogFile& operator=(const VQmtLogFile&) = delete;

    void ReceiveLogMessage(VQmtMessage* message) override;

    // Closes the open file, remembers the path and opens it, emptied when
    // truncate is true and for appending otherwise. The file is opened without
    // following a symbolic link in its last component, and only when it is a
    // regular file owned by the current user (a new file gets mode 0600); on
    // failure the sink stays closed and writes nothing.
    void SetFile(const char* path, bool truncate);
    void CloseFile();

    bool IsOpen() const { return mFile != nullptr; }
    const VString& GetPath() const { return mPath; }

private:
    VString mPath;
    FILE* mFile = nullptr;
};
