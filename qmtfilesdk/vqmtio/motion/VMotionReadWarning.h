#pragma once

class VQmtSdkManager;

// A warning of a motion-file read, given to the user through the
// manager's user notification (nothing happens without one): an entry
// with a name and a description, and the detail of this occurrence.
class VMotionReadWarning
{
public:
    static const int kEntry = 6501;

    static void Report(VQmtSdkManager& manager, const char* name, const char* description, const char* detail);
};
