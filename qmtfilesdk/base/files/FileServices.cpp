/*
 * Offers Mac-style string, URL and file reference calls on top of POSIX functions. Bytes are
 * decoded to 32-bit characters, a path in POSIX, Windows or HFS style is parsed into a list of
 * names with an absolute flag, and the same list can be formatted in any of the three styles. File
 * references are plain path strings that are checked with stat. Strings and URLs returned by the
 * Create and Copy methods belong to the caller and are given back through Release.
 */
#include "base/files/FileServices.h"

#include <cerrno>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

namespace {
// Unicode values of the bytes 0x80 to 0xFF of the Mac OS Roman encoding.
const char32_t kMacRomanHigh[128] = {
    0x00C4, 0x00C5, 0x00C7, 0x00C9, 0x00D1, 0x00D6, 0x00DC, 0x00E1, 0x00E0, 0x00E2, 0x00E4, 0x00E3, 0x00E5,
    0x00E7, 0x00E9, 0x00E8, 0x00EA, 0x00EB, 0x00ED, 0x00EC, 0x00EE, 0x00EF, 0x00F1, 0x00F3, 0x00F2, 0x00F4,
    0x00F6, 0x00F5, 0x00FA, 0x00F9, 0x00FB, 0x00FC, 0x2020, 0x00B0, 0x00A2, 0x00A3, 0x00A7, 0x2022, 0x00B6,
    0x00DF, 0x00AE, 0x00A9, 0x2122, 0x00B4, 0x00A8, 0x2260, 0x00C6, 0x00D8, 0x221E, 0x00B1, 0x2264, 0x2265,
    0x00A5, 0x00B5, 0x2202, 0x2211, 0x220F, 0x03C0, 0x222B, 0x00AA, 0x00BA, 0x03A9, 0x00E6, 0x00F8, 0x00BF,
    0x00A1, 0x00AC, 0x221A, 0x0192, 0x2248, 0x2206, 0x00AB, 0x00BB, 0x2026, 0x00A0, 0x00C0, 0x00C3, 0x00D5,
    0x0152, 0x0153, 0x2013, 0x2014, 0x201C, 0x201D, 0x2018, 0x2019, 0x00F7, 0x25CA, 0x00FF, 0x0178, 0x2044,
    0x20AC, 0x2039, 0x203A, 0xFB01, 0xFB02, 0x2021, 0x00B7, 0x201A, 0x201E, 0x2030, 0x00C2, 0x00CA, 0x00C1,
    0x00CB, 0x00C8, 0x00CD, 0x00CE, 0x00CF, 0x00CC, 0x00D3, 0x00D4, 0xF8FF, 0x00D2, 0x00DA, 0x00DB, 0x00D9,
    0x0131, 0x02C6, 0x02DC, 0x00AF, 0x02D8, 0x02D9, 0x02DA, 0x00B8, 0x02DD, 0x02DB, 0x02C7,
};

// Unicode values of the bytes 0x80 to 0x9F of Windows Latin 1; 0 where the
// encoding defines no character. The bytes 0xA0 to 0xFF are Latin 1.
const char32_t kWindowsLatin1High[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178,
};

// Strict decoder that appends to text and stops at the terminating zero. The bytes E2 82 AC show
// the steps: the lead gives 2 with two bytes to follow, then 0x82, then 0x20AC. After a failure,
// text holds the characters decoded so far.
bool DecodeUTF8(const unsigned char* bytes, std::u32string& text)
{
    while (*bytes != 0) {
        unsigned char lead = *bytes++;
        if (lead < 0x80) {
            text += lead;
            continue;
        }
        int extra;
        char32_t value;
        if ((lead & 0xE0) == 0xC0) {
            extra = 1;
            value = lead & 0x1F;
        } else if ((lead & 0xF0) == 0xE0) {
            extra = 2;
            value = lead & 0x0F;
        } else if ((lead & 0xF8) == 0xF0) {
            extra = 3;
            value = lead & 0x07;
        } else {
            return false;
        }
        for (int i = 0; i < extra; ++i) {
            // The terminating zero is not a continuation byte, so a sequence cut short fails here
            // and the read does not pass the end of the string.
            if ((*bytes & 0xC0) != 0x80)
                return false;
            value = (value << 6) | (*bytes++ & 0x3F);
        }
        static const char32_t kMinimum[4] = {0, 0x80, 0x800, 0x10000};
        // Refuses values written with more bytes than they need, such as C0 80 for 0, as well as
        // surrogates and values above the Unicode range.
        if (value < kMinimum[extra] || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF))
            return false;
        text += value;
    }
    return true;
}

// In the single-byte encodings, bytes below 0x80 mean the same everywhere and only higher ones
// depend on the encoding. An unknown encoding therefore fails only when a high byte turns up.
bool Decode(const char* bytes, unsigned long encoding, std::u32string& text)
{
    const unsigned char* p = reinterpret_cast<const unsigned char*>(bytes);
    if (encoding == kTextEncodingUTF8)
        return DecodeUTF8(p, text);
    for (; *p != 0; ++p) {
        unsigned char c = *p;
        if (c < 0x80) {
            text += c;
            continue;
        }
        switch (encoding) {
        case kTextEncodingMacRoman:
            text += kMacRomanHigh[c - 0x80];
            break;
        case kTextEncodingWindowsLatin1:
            if (c < 0xA0) {
                if (kWindowsLatin1High[c - 0x80] == 0)
                    return false;
                text += kWindowsLatin1High[c - 0x80];
            } else {
                // From 0xA0 upwards the byte is itself the Unicode value.
                text += c;
            }
            break;
        case kTextEncodingISOLatin1:
            text += c;
            break;
        default:
            return false;
        }
    }
    return true;
}

// Appends one character, or returns false without adding anything if the encoding cannot express
// it.
bool EncodeCharacter(char32_t value, unsigned long encoding, std::string& bytes)
{
    // Strings here end at a zero byte, so a zero character cannot be written. Refusing it also
    // keeps it from matching the zeros that mark gaps in the Windows table.
    if (value == 0)
        return false;
    if (value < 0x80) {
        bytes += static_cast<char>(value);
        return true;
    }
    switch (encoding) {
    case kTextEncodingUTF8:
        if (value < 0x800) {
            bytes += static_cast<char>(0xC0 | (value >> 6));
        } else if (value < 0x10000) {
            bytes += static_cast<char>(0xE0 | (value >> 12));
            bytes += static_cast<char>(0x80 | ((value >> 6) & 0x3F));
        } else {
            bytes += static_cast<char>(0xF0 | (value >> 18));
            bytes += static_cast<char>(0x80 | ((value >> 12) & 0x3F));
            bytes += static_cast<char>(0x80 | ((value >> 6) & 0x3F));
        }
        // The last byte has the same form for all lengths. For 0x20AC the branches above give E2
        // and 82, and this line adds AC.
        bytes += static_cast<char>(0x80 | (value & 0x3F));
        return true;
    case kTextEncodingMacRoman:
        for (int i = 0; i < 128; ++i) {
            // The table is searched backwards from value to position; a match in slot 0 gives the
            // byte 0x80.
            if (kMacRomanHigh[i] == value) {
                bytes += static_cast<char>(0x80 + i);
                return true;
            }
        }
        return false;
    case kTextEncodingWindowsLatin1:
        if (value >= 0xA0 && value <= 0xFF) {
            bytes += static_cast<char>(value);
            return true;
        }
        // Values from 0x80 to 0x9F do not stand for themselves in this encoding; only characters
        // listed in the table get those bytes.
        for (int i = 0; i < 32; ++i) {
            if (kWindowsLatin1High[i] == value) {
                bytes += static_cast<char>(0x80 + i);
                return true;
            }
        }
        return false;
    case kTextEncodingISOLatin1:
        if (value <= 0xFF) {
            bytes += static_cast<char>(value);
            return true;
        }
        return false;
    default:
        return false;
    }
}

// Stops at the first character that cannot be expressed, with the bytes before it already
// appended, so callers have to check the result before using them.
bool Encode(const std::u32string& text, unsigned long encoding, std::string& bytes)
{
    for (char32_t value : text) {
        if (!EncodeCharacter(value, encoding, bytes))
            return false;
    }
    return true;
}

// Keeps empty pieces: "a//b" split at a slash gives "a", "" and "b". Even an empty text gives one
// piece, so the parsers can read pieces[0] without a test.
std::vector<std::u32string> Split(const std::u32string& text, char32_t separator)
{
    std::vector<std::u32string> pieces;
    size_t start = 0;
    for (;;) {
        size_t end = text.find(separator, start);
        pieces.push_back(text.substr(start, end == std::u32string::npos ? std::u32string::npos : end - start));
        if (end == std::u32string::npos)
            return pieces;
        start = end + 1;
    }
}

// Exchanges both characters in a single pass, so applying it twice gives the original name. HFS
// names may contain a slash but no colon, and POSIX names the reverse, so the exchange carries a
// name from one style to the other.
std::u32string Swapped(std::u32string name, char32_t from, char32_t to)
{
    for (char32_t& c : name) {
        if (c == from)
            c = to;
        else if (c == to)
            c = from;
    }
    return name;
}

// Joins from position first on; a start at or past the end gives an empty text.
std::u32string Join(const std::vector<std::u32string>& names, size_t first, char32_t separator)
{
    std::u32string text;
    for (size_t i = first; i < names.size(); ++i) {
        if (i > first)
            text += separator;
        text += names[i];
    }
    return text;
}

std::u32string Widen(const char* ascii)
{
    std::u32string text;
    // The cast keeps a byte of 0x80 or more from being widened as a negative number.
    for (; *ascii != 0; ++ascii)
        text += static_cast<unsigned char>(*ascii);
    return text;
}

// Accepts exactly one ASCII letter and a colon, so "C:" is a drive and "CD:" or "C:x" is not.
bool IsDrive(const std::u32string& name)
{
    return name.size() == 2 && name[1] == U':' &&
           ((name[0] >= U'A' && name[0] <= U'Z') || (name[0] >= U'a' && name[0] <= U'z'));
}

// The path must not be empty, which CreateURL makes sure of for all three parsers. Repeated
// slashes and "." names vanish, while ".." is kept as a name and not resolved.
void ParsePOSIX(const std::u32string& path, __CFURL& url)
{
    url.mAbsolute = path[0] == U'/';
    for (const std::u32string& name : Split(path, U'/')) {
        if (!name.empty() && name != U".")
            url.mNames.push_back(name);
    }
}

void ParseWindows(const std::u32string& path, __CFURL& url)
{
    std::vector<std::u32string> pieces = Split(path, U'\\');
    // The drive stays in the list as its first name, where FormatWindows looks for it: "C:\a"
    // becomes "C:" and "a".
    url.mAbsolute = path[0] == U'\\' || IsDrive(pieces[0]);
    for (const std::u32string& name : pieces) {
        if (!name.empty() && name != U".")
            url.mNames.push_back(name);
    }
}

// For example, "Disk:a::b" becomes Volumes, Disk, a, .., b, while "Startup:a" becomes just a,
// because the startup volume is the root itself.
void ParseHFS(const std::u32string& path, __CFURL& url)
{
    std::vector<std::u32string> pieces = Split(path, U':');
    // "Volume:dir:name" is absolute, ":dir:name" and "name" are relative;
    // an empty name after the first one climbs one folder.
    url.mAbsolute = path[0] != U':' && pieces.size() > 1;
    size_t first = 0;
    if (url.mAbsolute) {
        std::u32string volume = Swapped(pieces[0], U'/', U':');
        if (volume != Widen(FileServices::StartupVolumeName())) {
            url.mNames.push_back(U"Volumes");
            url.mNames.push_back(volume);
        }
        first = 1;
    } else if (path[0] == U':') {
        // The leading colon produces an empty first piece; without skipping it, ":a" would be read
        // as climbing one folder.
        first = 1;
    }
    for (size_t i = first; i < pieces.size(); ++i) {
        if (pieces[i].empty()) {
            // A trailing ':' only marks a folder.
            if (i + 1 < pieces.size())
                url.mNames.push_back(U"..");
            continue;
        }
        url.mNames.push_back(Swapped(pieces[i], U'/', U':'));
    }
}

std::u32string FormatPOSIX(const __CFURL& url)
{
    std::u32string text = Join(url.mNames, 0, U'/');
    return url.mAbsolute ? U"/" + text : text;
}

std::u32string FormatWindows(const __CFURL& url)
{
    std::u32string text = Join(url.mNames, 0, U'\\');
    if (!url.mAbsolute)
        return text;
    // A drive alone gets a trailing backslash, since "C:" without it means the current folder of
    // that drive and not its root.
    if (!url.mNames.empty() && IsDrive(url.mNames[0]))
        return url.mNames.size() == 1 ? text + U"\\" : text;
    return U"\\" + text;
}

// Reverses ParseHFS: a ".." turns into an empty name, so the relative names .. and a give "::a".
std::u32string FormatHFS(const __CFURL& url)
{
    std::vector<std::u32string> names;
    for (const std::u32string& name : url.mNames)
        names.push_back(name == U".." ? std::u32string() : Swapped(name, U':', U'/'));
    if (!url.mAbsolute)
        return U":" + Join(names, 0, U':');
    std::u32string volume = Widen(FileServices::StartupVolumeName());
    size_t first = 0;
    // The names Volumes, Disk and a give "Disk:a". Volumes on its own is an ordinary folder and
    // gives "Startup:Volumes".
    if (names.size() >= 2 && url.mNames[0] == U"Volumes") {
        volume = names[1];
        first = 2;
    }
    return volume + U":" + Join(names, first, U':');
}

std::string PosixPathOf(const __CFURL& url)
{
    std::string bytes;
    Encode(FormatPOSIX(url), kTextEncodingUTF8, bytes);
    return bytes;
}
} // namespace

// ParseHFS and FormatHFS both use this name for the root, so they have to see the same value for
// paths to survive a round trip.
const char* FileServices::StartupVolumeName()
{
    return "Startup";
}

// Returns null for null bytes, for bytes that are invalid in the encoding, and for high bytes in
// an unknown encoding.
const __CFString* FileServices::CreateString(const char* bytes, unsigned long encoding)
{
    if (bytes == nullptr)
        return nullptr;
    __CFString* text = new __CFString;
    if (!Decode(bytes, encoding, text->mText)) {
        delete text;
        return nullptr;
    }
    return text;
}

// Always null, so callers have to copy the text out with GetCString.
const char* FileServices::GetCStringPtr(const __CFString*, unsigned long)
{
    return nullptr;
}

bool FileServices::GetCString(const __CFString* text, char* buffer, size_t size, unsigned long encoding)
{
    if (text == nullptr || buffer == nullptr || size == 0)
        return false;
    std::string bytes;
    // The terminating zero needs room as well: four bytes of text need a buffer of five. Text that
    // does not fit is refused rather than cut, and the buffer is left untouched.
    if (!Encode(text->mText, encoding, bytes) || bytes.size() >= size)
        return false;
    memcpy(buffer, bytes.c_str(), bytes.size() + 1);
    return true;
}

// Counts characters, not bytes. It is no buffer size for UTF-8, where one character can take four
// bytes.
size_t FileServices::GetLength(const __CFString* text)
{
    return text != nullptr ? text->mText.size() : 0;
}

void FileServices::Release(const __CFString* text)
{
    delete text;
}

// An empty path gives null here because the parsers read its first character without a check.
const __CFURL* FileServices::CreateURL(const __CFString* path, CFURLPathStyle style)
{
    if (path == nullptr || path->mText.empty())
        return nullptr;
    __CFURL* url = new __CFURL;
    switch (style) {
    case kPathStyleHFS:
        ParseHFS(path->mText, *url);
        break;
    case kPathStyleWindows:
        ParseWindows(path->mText, *url);
        break;
    case kPathStylePOSIX:
        ParsePOSIX(path->mText, *url);
        break;
    default:
        delete url;
        return nullptr;
    }
    return url;
}

// The style need not be the one the URL was made from, so parsing in one style and formatting in
// another converts a path.
const __CFString* FileServices::CopyFileSystemPath(const __CFURL* url, CFURLPathStyle style)
{
    if (url == nullptr)
        return nullptr;
    __CFString* text = new __CFString;
    switch (style) {
    case kPathStyleHFS:
        text->mText = FormatHFS(*url);
        break;
    case kPathStyleWindows:
        text->mText = FormatWindows(*url);
        break;
    case kPathStylePOSIX:
        text->mText = FormatPOSIX(*url);
        break;
    default:
        delete text;
        return nullptr;
    }
    return text;
}

const __CFURL* FileServices::CreateURLFromRef(const FSRef& ref)
{
    if (ref.mPath.empty())
        return nullptr;
    const __CFString* path = CreateString(ref.mPath.c_str(), kTextEncodingUTF8);
    // A POSIX path may hold bytes that are not UTF-8. ISO Latin 1 gives every byte a character, so
    // this second attempt does not fail on them.
    if (path == nullptr)
        path = CreateString(ref.mPath.c_str(), kTextEncodingISOLatin1);
    const __CFURL* url = CreateURL(path, kPathStylePOSIX);
    Release(path);
    return url;
}

void FileServices::Release(const __CFURL* url)
{
    delete url;
}

// Succeeds only if the file exists, since MakeRef checks the path with stat.
bool FileServices::GetRef(const __CFURL* url, FSRef& ref)
{
    if (url == nullptr)
        return false;
    std::string path = PosixPathOf(*url);
    // A relative URL is resolved against the working directory at the time of this call, so the
    // reference keeps its meaning if that directory changes later.
    if (!url->mAbsolute) {
        std::vector<char> directory(4096);
        if (getcwd(directory.data(), directory.size()) == nullptr)
            return false;
        path = std::string(directory.data()) + "/" + path;
    }
    return MakeRef(path.c_str(), ref);
}

bool FileServices::MakeRef(const char* posixPath, FSRef& ref)
{
    if (posixPath == nullptr || *posixPath == 0)
        return false;
    struct stat info;
    // stat follows symbolic links, so a link whose target is missing counts as not existing. The
    // reference is written only after this test.
    if (stat(posixPath, &info) != 0)
        return false;
    ref.mPath = posixPath;
    return true;
}

bool FileServices::MakeRef(const FSSpec& spec, FSRef& ref)
{
    return MakeRef(spec.mPath.c_str(), ref);
}

// Checks again that the file exists, as it may have been removed since the reference was made.
bool FileServices::GetSpec(const FSRef& ref, FSSpec& spec)
{
    struct stat info;
    if (ref.mPath.empty() || stat(ref.mPath.c_str(), &info) != 0)
        return false;
    spec.mPath = ref.mPath;
    return true;
}

bool FileServices::GetCatalogInfo(const FSRef& ref, FileCatalogInfo& info)
{
    struct stat status;
    if (ref.mPath.empty() || stat(ref.mPath.c_str(), &status) != 0)
        return false;
    // Reset only after stat has succeeded, so a failed call leaves the caller's values alone.
    info = FileCatalogInfo();
    // Folders and other non-regular files report 0 instead of the size that stat gives for them.
    info.mDataForkSize = S_ISREG(status.st_mode) ? static_cast<uint64_t>(status.st_size) : 0;
    info.mResourceForkSize = 0;
    info.mContentModificationDate = static_cast<long>(status.st_mtime);
    // Hidden files are the dot-files.
    size_t slash = ref.mPath.find_last_of('/');
    const char* name = ref.mPath.c_str() + (slash == std::string::npos ? 0 : slash + 1);
    // The names "." and ".." start with a dot but stand for folders, so they are not marked as
    // hidden: "/a/.b" is invisible and "/a/.." is not.
    if (name[0] == '.' && strcmp(name, ".") != 0 && strcmp(name, "..") != 0)
        info.mFileFlags |= kFileFlagInvisible;
    return true;
}
