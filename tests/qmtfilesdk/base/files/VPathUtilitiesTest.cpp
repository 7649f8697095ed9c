/*
 * Checks conversions between three path styles: POSIX, Windows and HFS, the colon-separated form.
 * They work on texts, on references to files (FSRef and FSSpec) and on URL objects. Each returns a
 * bool, and the failing text conversions tested here leave the result as it was. POSIX and Windows
 * texts are taken as Windows Latin 1 and HFS texts as Mac OS Roman, unless the caller names other
 * encodings. Converting a text does not need the file to exist, but making a reference does.
 */
#include "base/files/VPathUtilities.h"

#include <gtest/gtest.h>
#include <string>
#include <unistd.h>

#include "ScratchDir.h"
#include "base/core/QmtSdkMemory.h"
#include "base/files/PathFunctions.h"

namespace {
// Gives the static conversions one signature, so that a table row can hold the function itself.
typedef bool (*Conversion)(const char*, VString&);

struct Case
{
    Conversion convert;
    const char* path;
    const char* expected; // nullptr: the conversion fails
};

TEST(VPathUtilities, ConvertsBetweenStyles)
{
    // In HFS a full path starts with the volume: Startup stands for the root, and another volume
    // sits under /Volumes. A relative path starts with a colon, and an empty part after that means
    // the parent, so :a::b becomes a/../b. Since the colon separates names there, a colon inside a
    // POSIX name turns into a slash, as b:c into b/c. A Windows drive becomes the first folder of
    // a POSIX path, as C: in /C:/dir.
    const Case cases[] = {
        {VPathUtilities::ConvertFromPOSIXToWindows, "/tmp/a.txt", "\\tmp\\a.txt"},
        {VPathUtilities::ConvertFromPOSIXToWindows, "dir/a.txt", "dir\\a.txt"},
        {VPathUtilities::ConvertFromPOSIXToWindows, "/C:/dir/a.txt", "C:\\dir\\a.txt"},
        {VPathUtilities::ConvertFromPOSIXToHFS, "/tmp/a.txt", "Startup:tmp:a.txt"},
        {VPathUtilities::ConvertFromPOSIXToHFS, "/Volumes/Data/x/y", "Data:x:y"},
        {VPathUtilities::ConvertFromPOSIXToHFS, "/a/b:c", "Startup:a:b/c"},
        {VPathUtilities::ConvertFromPOSIXToHFS, "rel/x", ":rel:x"},
        {VPathUtilities::ConvertFromHFSToPOSIX, "Startup:tmp:a.txt", "/tmp/a.txt"},
        {VPathUtilities::ConvertFromHFSToPOSIX, "Data:x:y", "/Volumes/Data/x/y"},
        {VPathUtilities::ConvertFromHFSToPOSIX, "Startup:a:b/c", "/a/b:c"},
        {VPathUtilities::ConvertFromHFSToPOSIX, ":rel:x", "rel/x"},
        {VPathUtilities::ConvertFromHFSToPOSIX, ":a::b", "a/../b"},
        {VPathUtilities::ConvertFromHFSToWindows, "Startup:tmp:a.txt", "\\tmp\\a.txt"},
        {VPathUtilities::ConvertFromWindowsToPOSIX, "C:\\dir\\file.qmt", "/C:/dir/file.qmt"},
        {VPathUtilities::ConvertFromWindowsToPOSIX, "\\dir\\file.qmt", "/dir/file.qmt"},
        {VPathUtilities::ConvertFromWindowsToPOSIX, "dir\\file.qmt", "dir/file.qmt"},
        {VPathUtilities::ConvertFromWindowsToHFS, "\\tmp\\a.txt", "Startup:tmp:a.txt"},
        {VPathUtilities::ConvertFromWindowsToPOSIX, "", nullptr},
        {VPathUtilities::ConvertFromPOSIXToHFS, nullptr, nullptr},
    };
    for (const Case& c : cases) {
        // Preset so that a failing call that touched the result would show.
        VString result("unchanged");
        bool converted = c.convert(c.path, result);
        if (c.expected == nullptr) {
            EXPECT_FALSE(converted) << (c.path != nullptr ? c.path : "(null)");
            EXPECT_STREQ("unchanged", result);
        } else {
            EXPECT_TRUE(converted) << c.path;
            EXPECT_STREQ(c.expected, result) << c.path;
        }
    }
}

TEST(VPathUtilities, RoundTripsThroughHFS)
{
    // The last path needs the swap both ways: /a/b:c/d becomes Startup:a:b/c:d and then itself
    // again.
    const char* paths[] = {"/tmp/a.txt", "/Users/x/My Scene.qmt", "/Volumes/Disk/a", "/a/b:c/d"};
    for (const char* path : paths) {
        VString hfs;
        VString back;
        ASSERT_TRUE(VPathUtilities::ConvertFromPOSIXToHFS(path, hfs)) << path;
        ASSERT_TRUE(VPathUtilities::ConvertFromHFSToPOSIX(hfs, back)) << path;
        EXPECT_STREQ(path, back);
    }
}

TEST(VPathUtilities, RecodesBetweenMacRomanAndWindowsLatin1)
{
    // e acute: 0xE9 in Windows Latin 1, 0x8E in Mac OS Roman
    VString hfs;
    ASSERT_TRUE(VPathUtilities::ConvertFromPOSIXToHFS("/caf\xE9", hfs));
    EXPECT_STREQ("Startup:caf\x8E", hfs);
    VString posix;
    ASSERT_TRUE(VPathUtilities::ConvertFromHFSToPOSIX("Startup:caf\x8E", posix));
    EXPECT_STREQ("/caf\xE9", posix);

    // the euro sign: 0x80 in Windows Latin 1, 0xDB in Mac OS Roman
    ASSERT_TRUE(VPathUtilities::ConvertFromWindowsToHFS("\\p\x80", hfs));
    EXPECT_STREQ("Startup:p\xDB", hfs);

    // 0x81 is not a character of Windows Latin 1; the ligature 0xDE of
    // Mac OS Roman has no Windows Latin 1 form
    VString result("unchanged");
    EXPECT_FALSE(VPathUtilities::ConvertFromPOSIXToWindows("/a\x81", result));
    EXPECT_FALSE(VPathUtilities::ConvertFromHFSToPOSIX("Startup:\xDE", result));
    EXPECT_STREQ("unchanged", result);

    // caller-chosen encodings
    VString plain;
    VString chosen;
    // The defaults for both sides are Windows Latin 1, so naming them gives the same text.
    ASSERT_TRUE(VPathUtilities::ConvertFromWindowsToPOSIX("C:\\d\\\xE9.txt", plain));
    ASSERT_TRUE(VPathUtilities::ConvertFromWindowsToPOSIXUsingEncoding(
        "C:\\d\\\xE9.txt", chosen, kTextEncodingWindowsLatin1, kTextEncodingWindowsLatin1));
    EXPECT_STREQ(plain, chosen);
    ASSERT_TRUE(VPathUtilities::ConvertFromPOSIXToHFSUsingEncoding("/caf\xE9", chosen, kTextEncodingWindowsLatin1,
                                                                   kTextEncodingUTF8));
    // The second encoding is that of the result: e acute takes two bytes in UTF-8, C3 A9.
    EXPECT_STREQ("Startup:caf\xC3\xA9", chosen);
    ASSERT_TRUE(VPathUtilities::ConvertFromHFSToWindowsUsingEncoding("Startup:caf\xC3\xA9", chosen, kTextEncodingUTF8,
                                                                     kTextEncodingMacRoman));
    EXPECT_STREQ("\\caf\x8E", chosen);
    // C3 opens a two-byte UTF-8 character and nothing follows it, so the text cannot be read.
    EXPECT_FALSE(
        VPathUtilities::ConvertFromPOSIXToWindowsUsingEncoding("/\xC3", chosen, kTextEncodingUTF8, kTextEncodingUTF8));
}

TEST(VPathUtilities, BareHFSNamesAreInTheCurrentDirectory)
{
    ScratchDir dir;
    char saved[4096];
    // The working directory belongs to the whole process; it is saved here and restored at the
    // end, before the ScratchDir is destroyed.
    ASSERT_NE(nullptr, getcwd(saved, sizeof(saved)));
    ASSERT_EQ(0, chdir(dir.Path().c_str()));
    char here[4096];
    // Asked again instead of using dir.Path(), because getcwd returns a path with symbolic links
    // resolved.
    ASSERT_NE(nullptr, getcwd(here, sizeof(here)));

    VString posix;
    EXPECT_TRUE(VPathUtilities::ConvertFromHFSToPOSIX("a.txt", posix));
    EXPECT_STREQ(MakeFullPath(here, "a.txt"), posix);
    EXPECT_EQ(1u, strspn(posix, "/")) << posix.Buffer(); // one leading slash

    VString windows;
    EXPECT_TRUE(VPathUtilities::ConvertFromHFSToWindows("a.txt", windows));
    std::string expected = std::string(here) + "/a.txt";
    for (char& c : expected)
        c = c == '/' ? '\\' : c;
    EXPECT_STREQ(expected.c_str(), windows);
    EXPECT_EQ(0, chdir(saved));
}

TEST(VPathUtilities, ReferencesExistOnlyForExistingFiles)
{
    ScratchDir dir;
    const std::string file = dir / "f.qmt";
    FSRef ref;
    EXPECT_FALSE(VPathUtilities::ConvertFromPOSIX(file.c_str(), ref));
    ScratchDir::WriteFile(file, "x");
    ASSERT_TRUE(VPathUtilities::ConvertFromPOSIX(file.c_str(), ref));

    VString back;
    ASSERT_TRUE(VPathUtilities::ConvertToPOSIX(ref, back));
    EXPECT_STREQ(file.c_str(), back);
    VString hfs;
    ASSERT_TRUE(VPathUtilities::ConvertToHFS(ref, hfs));
    // The path's own leading slash becomes the colon after Startup: /d/f.qmt gives
    // Startup:d:f.qmt.
    std::string expected = "Startup" + file;
    for (char& c : expected)
        c = c == '/' ? ':' : c;
    EXPECT_STREQ(expected.c_str(), hfs);

    FSRef fromHFS;
    EXPECT_TRUE(VPathUtilities::ConvertFromHFS(hfs, fromHFS));
    FSSpec spec;
    ASSERT_TRUE(VPathUtilities::ConvertFromHFS(hfs, spec));
    VString windows;
    ASSERT_TRUE(VPathUtilities::ConvertToWindows(spec, windows));
    EXPECT_EQ('\\', windows[0]);

    unlink(file.c_str());
    EXPECT_FALSE(VPathUtilities::ConvertToPOSIX(spec, back)); // the file is gone
    EXPECT_FALSE(VPathUtilities::ConvertFromWindows("\\no\\such\\file", spec));
}

TEST(VPathUtilities, URLsBelongToTheCaller)
{
    const __CFURL* url = nullptr;
    // No such file is needed, unlike for a reference: the URL only holds a path.
    ASSERT_TRUE(VPathUtilities::ConvertFromWindows("C:\\a\\b.txt", &url));
    ASSERT_NE(nullptr, url);
    VString posix;
    VString hfs;
    VString windows;
    EXPECT_TRUE(VPathUtilities::ConvertToPOSIX(url, posix));
    EXPECT_TRUE(VPathUtilities::ConvertToHFS(url, hfs));
    EXPECT_TRUE(VPathUtilities::ConvertToWindows(url, windows));
    EXPECT_STREQ("/C:/a/b.txt", posix);
    // The folder is named C: in the POSIX path, and its colon becomes a slash in HFS.
    EXPECT_STREQ("Startup:C/:a:b.txt", hfs);
    EXPECT_STREQ("C:\\a\\b.txt", windows);
    // A conversion that gives a URL hands it to the caller, who must release it.
    FileServices::Release(url);

    // an empty path is refused by the URL services but was read
    url = reinterpret_cast<const __CFURL*>(&posix);
    EXPECT_TRUE(VPathUtilities::ConvertFromPOSIX("", &url));
    // The variable held a non-null address before the call, so null shows that the call wrote to
    // it. True alone does not promise a URL, and a caller must test the pointer as well.
    EXPECT_EQ(nullptr, url);
    // text that is not Windows Latin 1 is not read at all
    EXPECT_FALSE(VPathUtilities::ConvertFromPOSIX("/\x8D", &url));
    EXPECT_FALSE(VPathUtilities::ConvertFromHFS("a:b", static_cast<const __CFURL**>(nullptr)));
}

TEST(VPathUtilities, LongTextsConvertThroughGrowingBuffers)
{
    std::string path;
    for (int i = 0; i < 300; ++i)
        path += "/folder";
    // Plain ASCII is the same in both encodings, so the 300 * 7 = 2100 bytes must come back
    // unchanged.
    const __CFString* text = FileServices::CreateString(path.c_str(), kTextEncodingMacRoman);
    ASSERT_NE(nullptr, text);
    VString result;
    EXPECT_TRUE(VPathUtilities::ConvertFromCFStringToVString(text, kTextEncodingWindowsLatin1, result));
    EXPECT_STREQ(path.c_str(), result);
    FileServices::Release(text);

    // a text that has no form in the encoding fails without growing forever
    text = FileServices::CreateString("\xF0", kTextEncodingMacRoman);
    ASSERT_NE(nullptr, text);
    result = "kept";
    EXPECT_FALSE(VPathUtilities::ConvertFromCFStringToVString(text, kTextEncodingWindowsLatin1, result));
    EXPECT_STREQ("kept", result);
    FileServices::Release(text);
}
} // namespace
