#pragma once

// The toolkit's file name: a wide name kept in canonical form (runs of
// separators collapsed, trailing separators removed, "dir/../" resolved),
// with its parts (dirname, basename, trunk and suffix) computed on first
// use. Canonical forms never change whether a name is absolute: "/../x" is
// "/x", and a relative name never gains a leading separator.

#include "otIString.h"
#include "otVector.h"

#include <cstddef>

namespace otOS {
class FilenameImpl;

class Filename
{
public:
    Filename();
    Filename(const otString::IString& name);
    Filename(const otString::IString& name, wchar_t separator);
    Filename(const otString::CString& name, char separator);
    Filename(const char* name, char separator);
    Filename(const otString::IString& folder, const otString::IString& name);
    Filename(const Filename& folder, const Filename& name);
    Filename(const Filename& other);
    Filename& operator=(const Filename& other);
    Filename& operator=(const otString::IString& name);
    virtual ~Filename();

    void assign(const otString::IString& name);
    void assign(const otString::IString& folder, const otString::IString& name);

    const otString::IString& name() const { return fName; }
    const otString::IString& prefix() const;
    const otString::IString& dirname() const;
    const otString::IString& basename() const;
    const otString::IString& baseTrunk() const;
    const otString::IString& baseSuffix() const;
    ot::vector<otString::IString> components() const;
    bool isAbsolute() const;
    void split() const;
    void deleteImpl() const;

    bool setCwd() const;
    bool makeDir() const;
    static Filename getCwd();

    static wchar_t separator() { return L'/'; }
    static unsigned int maxLength() { return 1024; }

    static otString::IString canonicalize(const otString::IString& name, wchar_t separator);
    static otString::IString removeTrailingSeparators(const otString::IString& name, wchar_t separator);
    static otString::IString removeDuplicateSeparators(const otString::IString& name, wchar_t separator);
    static otString::IString removeSlashDotDotSlash(const otString::IString& name, wchar_t separator);
    static otString::IString join(const otString::IString& a, const otString::IString& b);
    static otString::IString join(const otString::IString& a, const otString::IString& b, const otString::IString& c);
    static otString::IString join(const otString::IString& a, const otString::IString& b, const otString::IString& c,
                                  const otString::IString& d);

private:
    wchar_t fSeparator = L'/';
    otString::IString fName;
    mutable FilenameImpl* fImpl = nullptr;
};
} // namespace otOS

// Byte-string entry points in the multibyte encoding. The outputs are
// written only when the result and its terminator fit in outputSize bytes;
// they return false (output emptied when it has room) otherwise.
bool otOS_FilenameJoin(const char* a, const char* b, char* output, size_t outputSize);
bool otOS_FilenameMakeDir(const char* name);
bool otOS_FilenamePrefix(const char* name, char* output, size_t outputSize);
bool otOS_FilenameDirname(const char* name, char* output, size_t outputSize);
bool otOS_FilenameBasename(const char* name, char* output, size_t outputSize);
bool otOS_FilenameBaseTrunk(const char* name, char* output, size_t outputSize);
bool otOS_FilenameBaseSuffix(const char* name, char* output, size_t outputSize);
