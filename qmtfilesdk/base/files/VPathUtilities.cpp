/*
 * Converts path texts between the POSIX, HFS and Windows styles by reading a text into a URL and
 * writing that URL out in the wanted style. The functions named after a style only fix the style
 * and encoding, then hand over to ConvertFrom and ConvertTo, whose overloads go between text, URL,
 * FSRef and FSSpec one step at a time. Text-to-text conversions meet in ConvertStyle, but those
 * that start from HFS pass through ConvertFromHFSTo first, which treats a name without a colon
 * differently. Strings and URLs made on the way are released by the function that made them,
 * except the URL that ConvertFrom hands to its caller.
 */
#include "base/files/VPathUtilities.h"

#include <cstring>

#include "base/core/QmtSdkMemory.h"
#include "base/files/FileSystem.h"
#include "base/files/PathFunctions.h"

namespace {
// The encoding matters only outside ASCII: é is byte 0x8E in Mac OS Roman but 0xE9 in Windows
// Latin 1, so a text read with the wrong constant yields another name.
const unsigned long kHFSEncoding = kTextEncodingMacRoman;
const unsigned long kOtherEncoding = kTextEncodingWindowsLatin1;

// The largest buffer a text conversion asks for.
const size_t kMaxTextBuffer = 1u << 24;
} // namespace

// Asks for a direct pointer first, then copies into a heap buffer that doubles from 1024 bytes
// until the text fits. A text of length 300 has enough = 1201: if 1024 bytes fail, 2048 are tried,
// and a failure there ends the search. The result is assigned only on the two success paths.
bool VPathUtilities::ConvertFromCFStringToVString(const __CFString* text, unsigned long encoding, VString& result)
{
    if (text == nullptr)
        return false;
    if (const char* direct = FileServices::GetCStringPtr(text, encoding)) {
        result = direct;
        return true;
    }
    // No character takes more than four bytes in any encoding, so a buffer
    // of that size that still fails means the text cannot be represented.
    const size_t enough = FileServices::GetLength(text) * 4 + 1;
    size_t size = 1024;
    char* buffer = static_cast<char*>(QmtSdkMalloc(size));
    while (buffer != nullptr) {
        if (FileServices::GetCString(text, buffer, size, encoding)) {
            result = buffer;
            QmtSdkFree(buffer);
            return true;
        }
        // Fourteen doublings of 1024 land exactly on the 2^24 limit, so a buffer of that size is
        // still tried once before giving up.
        if (size >= enough || size >= kMaxTextBuffer)
            break;
        // Kept in a second pointer so that a failed reallocation leaves buffer available for the
        // free after the loop.
        char* larger = static_cast<char*>(QmtSdkRealloc(buffer, size * 2));
        if (larger == nullptr)
            break;
        buffer = larger;
        size *= 2;
    }
    QmtSdkFree(buffer);
    return false;
}

// True means that the text was read, not that a URL came out, so callers in this class test the
// URL for null as well. When the text cannot be read, *url is not touched, which is why those
// callers start it at null.
bool VPathUtilities::ConvertFrom(const char* path, unsigned long encoding, CFURLPathStyle style, const __CFURL** url)
{
    if (url == nullptr)
        return false;
    const __CFString* text = FileServices::CreateString(path, encoding);
    if (text == nullptr)
        return false;
    *url = FileServices::CreateURL(text, style);
    // Only the string is given up here; the URL now belongs to the caller.
    FileServices::Release(text);
    return true;
}

bool VPathUtilities::ConvertFrom(const char* path, unsigned long encoding, CFURLPathStyle style, FSRef& ref)
{
    const __CFURL* url = nullptr;
    // Without the null test, a refused path would go on to GetRef with no URL, since ConvertFrom
    // still answers true for it.
    if (!ConvertFrom(path, encoding, style, &url) || url == nullptr)
        return false;
    bool made = FileServices::GetRef(url, ref);
    FileServices::Release(url);
    return made;
}

// The && matters: GetSpec must not run on a reference that was never filled in.
bool VPathUtilities::ConvertFrom(const char* path, unsigned long encoding, CFURLPathStyle style, FSSpec& spec)
{
    FSRef ref;
    return ConvertFrom(path, encoding, style, ref) && FileServices::GetSpec(ref, spec);
}

// The encoding counts only in the last step, when the styled path becomes bytes. A path with
// characters that the encoding lacks therefore fails there and leaves the output as it was.
bool VPathUtilities::ConvertTo(const __CFURL* url, unsigned long encoding, CFURLPathStyle style, VString& path)
{
    const __CFString* text = FileServices::CopyFileSystemPath(url, style);
    if (text == nullptr)
        return false;
    bool converted = ConvertFromCFStringToVString(text, encoding, path);
    FileServices::Release(text);
    return converted;
}

bool VPathUtilities::ConvertTo(const FSRef& ref, unsigned long encoding, CFURLPathStyle style, VString& path)
{
    const __CFURL* url = FileServices::CreateURLFromRef(ref);
    if (url == nullptr)
        return false;
    bool converted = ConvertTo(url, encoding, style, path);
    FileServices::Release(url);
    return converted;
}

// Chains spec to reference to URL to text; a failure at any link gives false with the path
// unwritten.
bool VPathUtilities::ConvertTo(const FSSpec& spec, unsigned long encoding, CFURLPathStyle style, VString& path)
{
    FSRef ref;
    return FileServices::MakeRef(spec, ref) && ConvertTo(ref, encoding, style, path);
}

bool VPathUtilities::ConvertFromHFS(const char* path, const __CFURL** url)
{
    return ConvertFrom(path, kHFSEncoding, kPathStyleHFS, url);
}

bool VPathUtilities::ConvertFromPOSIX(const char* path, const __CFURL** url)
{
    return ConvertFrom(path, kOtherEncoding, kPathStylePOSIX, url);
}

bool VPathUtilities::ConvertFromWindows(const char* path, const __CFURL** url)
{
    return ConvertFrom(path, kOtherEncoding, kPathStyleWindows, url);
}

// Unlike the URL forms above, true here means that a reference was really obtained, because the
// FSRef overload of ConvertFrom also rejects a null URL.
bool VPathUtilities::ConvertFromHFS(const char* path, FSRef& ref)
{
    return ConvertFrom(path, kHFSEncoding, kPathStyleHFS, ref);
}

bool VPathUtilities::ConvertFromPOSIX(const char* path, FSRef& ref)
{
    return ConvertFrom(path, kOtherEncoding, kPathStylePOSIX, ref);
}

bool VPathUtilities::ConvertFromWindows(const char* path, FSRef& ref)
{
    return ConvertFrom(path, kOtherEncoding, kPathStyleWindows, ref);
}

bool VPathUtilities::ConvertFromHFS(const char* path, FSSpec& spec)
{
    return ConvertFrom(path, kHFSEncoding, kPathStyleHFS, spec);
}

bool VPathUtilities::ConvertFromPOSIX(const char* path, FSSpec& spec)
{
    return ConvertFrom(path, kOtherEncoding, kPathStylePOSIX, spec);
}

bool VPathUtilities::ConvertFromWindows(const char* path, FSSpec& spec)
{
    return ConvertFrom(path, kOtherEncoding, kPathStyleWindows, spec);
}

// The URL stays the caller's: ConvertTo releases nothing but the string it makes from it.
bool VPathUtilities::ConvertToPOSIX(const __CFURL* url, VString& path)
{
    return ConvertTo(url, kOtherEncoding, kPathStylePOSIX, path);
}

bool VPathUtilities::ConvertToWindows(const __CFURL* url, VString& path)
{
    return ConvertTo(url, kOtherEncoding, kPathStyleWindows, path);
}

bool VPathUtilities::ConvertToHFS(const __CFURL* url, VString& path)
{
    return ConvertTo(url, kHFSEncoding, kPathStyleHFS, path);
}

bool VPathUtilities::ConvertToPOSIX(const FSRef& ref, VString& path)
{
    return ConvertTo(ref, kOtherEncoding, kPathStylePOSIX, path);
}

bool VPathUtilities::ConvertToWindows(const FSRef& ref, VString& path)
{
    return ConvertTo(ref, kOtherEncoding, kPathStyleWindows, path);
}

bool VPathUtilities::ConvertToHFS(const FSRef& ref, VString& path)
{
    return ConvertTo(ref, kHFSEncoding, kPathStyleHFS, path);
}

bool VPathUtilities::ConvertToPOSIX(const FSSpec& spec, VString& path)
{
    return ConvertTo(spec, kOtherEncoding, kPathStylePOSIX, path);
}

bool VPathUtilities::ConvertToWindows(const FSSpec& spec, VString& path)
{
    return ConvertTo(spec, kOtherEncoding, kPathStyleWindows, path);
}

bool VPathUtilities::ConvertToHFS(const FSSpec& spec, VString& path)
{
    return ConvertTo(spec, kHFSEncoding, kPathStyleHFS, path);
}

// The URL is the common form between the styles, so any pair of styles needs just one read and one
// write, each with its own encoding. The temporary URL is released whether or not the write
// succeeds.
bool VPathUtilities::ConvertStyle(const char* path, unsigned long inEncoding, CFURLPathStyle inStyle,
                                  unsigned long outEncoding, CFURLPathStyle outStyle, VString& result)
{
    const __CFURL* url = nullptr;
    if (!ConvertFrom(path, inEncoding, inStyle, &url) || url == nullptr)
        return false;
    bool converted = ConvertTo(url, outEncoding, outStyle, result);
    FileServices::Release(url);
    return converted;
}

// Decides by the colon how to read the text: one colon anywhere makes it an HFS path, none makes
// it a name to be joined to the current directory. The null test must come first because strchr
// cannot take a null pointer.
bool VPathUtilities::ConvertFromHFSTo(const char* path, unsigned long inEncoding, unsigned long outEncoding,
                                      CFURLPathStyle outStyle, VString& result)
{
    if (path == nullptr)
        return false;
    if (strchr(path, ':') != nullptr)
        return ConvertStyle(path, inEncoding, kPathStyleHFS, outEncoding, outStyle, result);
    // A bare name is relative to the current directory.
    VString full = MakeFullPath(VGetCurrentDirectory(), path);
    // The joined path is already in POSIX style, so it is returned without passing through a URL,
    // and neither encoding plays a part.
    if (outStyle == kPathStylePOSIX) {
        result = full;
        return true;
    }
    return ConvertStyle(full, inEncoding, kPathStylePOSIX, outEncoding, outStyle, result);
}

bool VPathUtilities::ConvertFromWindowsToPOSIX(const char* path, VString& result)
{
    return ConvertStyle(path, kOtherEncoding, kPathStyleWindows, kOtherEncoding, kPathStylePOSIX, result);
}

bool VPathUtilities::ConvertFromWindowsToHFS(const char* path, VString& result)
{
    return ConvertStyle(path, kOtherEncoding, kPathStyleWindows, kHFSEncoding, kPathStyleHFS, result);
}

bool VPathUtilities::ConvertFromPOSIXToWindows(const char* path, VString& result)
{
    return ConvertStyle(path, kOtherEncoding, kPathStylePOSIX, kOtherEncoding, kPathStyleWindows, result);
}

bool VPathUtilities::ConvertFromPOSIXToHFS(const char* path, VString& result)
{
    return ConvertStyle(path, kOtherEncoding, kPathStylePOSIX, kHFSEncoding, kPathStyleHFS, result);
}

// Goes through ConvertFromHFSTo rather than ConvertStyle so that a name without a colon is
// accepted too.
bool VPathUtilities::ConvertFromHFSToPOSIX(const char* path, VString& result)
{
    return ConvertFromHFSTo(path, kHFSEncoding, kOtherEncoding, kPathStylePOSIX, result);
}

bool VPathUtilities::ConvertFromHFSToWindows(const char* path, VString& result)
{
    return ConvertFromHFSTo(path, kHFSEncoding, kOtherEncoding, kPathStyleWindows, result);
}

// In the UsingEncoding functions the result stands before the encodings, and the input encoding
// before the output one. Both are plain unsigned long, so swapped arguments still compile.
bool VPathUtilities::ConvertFromWindowsToPOSIXUsingEncoding(const char* path, VString& result, unsigned long inEncoding,
                                                            unsigned long outEncoding)
{
    return ConvertStyle(path, inEncoding, kPathStyleWindows, outEncoding, kPathStylePOSIX, result);
}

bool VPathUtilities::ConvertFromWindowsToHFSUsingEncoding(const char* path, VString& result, unsigned long inEncoding,
                                                          unsigned long outEncoding)
{
    return ConvertStyle(path, inEncoding, kPathStyleWindows, outEncoding, kPathStyleHFS, result);
}

bool VPathUtilities::ConvertFromPOSIXToWindowsUsingEncoding(const char* path, VString& result, unsigned long inEncoding,
                                                            unsigned long outEncoding)
{
    return ConvertStyle(path, inEncoding, kPathStylePOSIX, outEncoding, kPathStyleWindows, result);
}

bool VPathUtilities::ConvertFromPOSIXToHFSUsingEncoding(const char* path, VString& result, unsigned long inEncoding,
                                                        unsigned long outEncoding)
{
    return ConvertStyle(path, inEncoding, kPathStylePOSIX, outEncoding, kPathStyleHFS, result);
}

bool VPathUtilities::ConvertFromHFSToPOSIXUsingEncoding(const char* path, VString& result, unsigned long inEncoding,
                                                        unsigned long outEncoding)
{
    return ConvertFromHFSTo(path, inEncoding, outEncoding, kPathStylePOSIX, result);
}

// With a Windows target even a bare name goes through ConvertStyle, so both encodings apply to it.
bool VPathUtilities::ConvertFromHFSToWindowsUsingEncoding(const char* path, VString& result, unsigned long inEncoding,
                                                          unsigned long outEncoding)
{
    return ConvertFromHFSTo(path, inEncoding, outEncoding, kPathStyleWindows, result);
}
