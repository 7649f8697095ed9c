#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// A small layer of file services under the path-style conversion and the
// file-information queries: Unicode texts made from 8-bit texts in a given
// encoding, file URLs that know the POSIX, HFS and Windows forms of a path,
// and opaque references to existing files with their catalog information.
// Everything is pure string work except the references, which look at the
// file system.

// Path styles of a file URL.
enum CFURLPathStyle : int
{
    kPathStylePOSIX = 0,
    kPathStyleHFS = 1,
    kPathStyleWindows = 2
};

// Text encodings.
const unsigned long kTextEncodingMacRoman = 0;
const unsigned long kTextEncodingWindowsLatin1 = 0x0500;
const unsigned long kTextEncodingISOLatin1 = 0x0201;
const unsigned long kTextEncodingASCII = 0x0600;
const unsigned long kTextEncodingUTF8 = 0x08000100;

// A Unicode text.
struct __CFString
{
    std::u32string mText;
};

// A file URL: an absolute or relative list of names. Names are kept in
// their POSIX spelling (a ':' inside a name is shown as '/' in HFS style).
struct __CFURL
{
    std::vector<std::u32string> mNames;
    bool mAbsolute = false;
};

// An opaque reference to an existing file or directory.
struct FSRef
{
    std::string mPath;
};

// The older form of a file reference; it names an existing file as well.
struct FSSpec
{
    std::string mPath;
};

// What the catalog knows of a file.
struct FileCatalogInfo
{
    uint64_t mDataForkSize = 0;
    uint64_t mResourceForkSize = 0;
    long mContentModificationDate = 0; // seconds since 1970
    unsigned short mFileFlags = 0;
};

// The file flag of invisible files.
const unsigned short kFileFlagInvisible = 0x4000;

class FileServices
{
public:
    // The name of the volume that holds the POSIX root in HFS paths; other
    // volumes appear below /Volumes.
    static const char* StartupVolumeName();

    // Texts. Creation fails (null) when the bytes are not valid in the
    // encoding; GetCString fails when the buffer is too small or a character
    // has no representation in the encoding. GetCStringPtr never has a
    // direct pointer to give and returns null.
    static const __CFString* CreateString(const char* bytes, unsigned long encoding);
    static const char* GetCStringPtr(const __CFString* text, unsigned long encoding);
    static bool GetCString(const __CFString* text, char* buffer, size_t size, unsigned long encoding);
    static size_t GetLength(const __CFString* text);
    static void Release(const __CFString* text);

    // URLs. Creation fails (null) for an empty path.
    static const __CFURL* CreateURL(const __CFString* path, CFURLPathStyle style);
    static const __CFString* CopyFileSystemPath(const __CFURL* url, CFURLPathStyle style);
    static const __CFURL* CreateURLFromRef(const FSRef& ref);
    static void Release(const __CFURL* url);

    // References. A reference is made only for a file that exists; a
    // relative URL is taken from the current directory.
    static bool GetRef(const __CFURL* url, FSRef& ref);
    static bool MakeRef(const char* posixPath, FSRef& ref);
    static bool MakeRef(const FSSpec& spec, FSRef& ref);
    static bool GetSpec(const FSRef& ref, FSSpec& spec);
    static bool GetCatalogInfo(const FSRef& ref, FileCatalogInfo& info);
};
