#pragma once

#include <string>

class VQmtSdkManager;
class VString;
class VTextFile;

// A warning of a motion-file read, given to the user through the
// manager's user notification (nothing happens without one): an entry
// with a name and a description, and the detail of this occurrence.
class VMotionReadWarning
{
public:
    static const int kEntry = 6501;

    static void Report(VQmtSdkManager& manager, const char* name, const char* description, const char* detail);
    // Report, with the detail also added as a line to the reader's
    // warnings and to its message (which the converter prints).
    static void Note(VQmtSdkManager& manager, const char* name, const char* description, const char* detail,
                     VString& warnings, VString& message);
    // The infinities and NaNs that a read of the file kept as written, once
    // for the file, when it held any (VTextFile::GetNonFiniteNote): as an
    // entry named after the file's name without its folder, and as a line
    // of the reader's message.
    // The detail of a file whose last row, at line, ends without a line
    // end: what a writer stopped inside the row's last field leaves.
    static std::string UnendedLastRow(int line);
    static void ReportNonFinite(VQmtSdkManager& manager, const char* path, const VTextFile& file, VString& message);
};
