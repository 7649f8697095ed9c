// File names: canonical forms, joins and parts.

#include "components/Base/OS/otFilename.h"

#include <gtest/gtest.h>

using otOS::Filename;
using otString::IString;

TEST(otFilename, CanonicalForms)
{
    const struct
    {
        const wchar_t* name;
        const wchar_t* canonical;
    } cases[] = {
        {L"a//b///", L"a/b"},
        {L"///", L"/"},
        {L"a/b/../c", L"a/c"},
        {L"./../x", L"../x"},
        {L"../../x", L"../../x"},
        {L"/../x", L"/x"},
        {L"/a/../../x", L"/x"},
        {L"a/../c", L"c"},
        {L"a/b/../../c", L"c"},
        {L"a/..", L"a/.."},
        {L"", L""},
        {L"/", L"/"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "name '" << IString(c.name).asUTF8() << "'");
        const Filename name{IString(c.name)};
        EXPECT_EQ(std::wstring(c.canonical), name.name().text());
        EXPECT_EQ(c.name[0] == L'/', name.isAbsolute());
    }
    // The helper alone keeps a relative name relative.
    EXPECT_EQ(L"c", Filename::removeSlashDotDotSlash(IString(L"a/..//c"), L'/').text());
}

TEST(otFilename, JoinsAndParts)
{
    EXPECT_EQ(L"a/b", Filename::join(IString(L"a"), IString(L"/b")).text());
    EXPECT_TRUE(Filename::join(IString(), IString()).isEmpty());
    EXPECT_EQ(L"a", Filename::join(IString(L"a/"), IString()).text());
    EXPECT_EQ(L"a/b/c/d", Filename::join(IString(L"a"), IString(L"b"), IString(L"c"), IString(L"d")).text());

    const struct
    {
        const wchar_t* name;
        const wchar_t* dirname;
        const wchar_t* basename;
        const wchar_t* trunk;
        const wchar_t* suffix;
    } cases[] = {
        {L"/x", L"/", L"x", L"x", L""},
        {L"/", L"/", L"", L"", L""},
        {L"d/archive.tar.gz", L"d", L"archive.tar.gz", L"archive.tar", L"gz"},
        {L".profile", L"", L".profile", L"", L"profile"},
        {L"name.", L"", L"name.", L"name", L""},
        {L"..", L"", L"..", L".", L""},
    };
    for (const auto& c : cases) {
        const Filename name{IString(c.name)};
        SCOPED_TRACE(name.name().asUTF8());
        EXPECT_EQ(std::wstring(c.dirname), name.dirname().text());
        EXPECT_EQ(std::wstring(c.basename), name.basename().text());
        EXPECT_EQ(std::wstring(c.trunk), name.baseTrunk().text());
        EXPECT_EQ(std::wstring(c.suffix), name.baseSuffix().text());
        EXPECT_EQ(5, name.components().size());
    }
    Filename changing{IString(L"a/b.c")};
    EXPECT_EQ(L"b", changing.baseTrunk().text());
    changing.assign(IString(L"x/y.z"));
    EXPECT_EQ(L"y", changing.baseTrunk().text());
    EXPECT_FALSE(Filename().isAbsolute());
}

TEST(otFilename, SeparatorOfCopiesAndAssignments)
{
    const Filename backslash(IString(L"a\\\\b"), L'\\');
    EXPECT_EQ(L"a\\b", backslash.name().text());
    Filename copy(backslash);
    copy.assign(IString(L"c\\\\d"));
    EXPECT_EQ(L"c\\\\d", copy.name().text()); // a copy uses '/'
    Filename assigned;
    assigned = backslash;
    assigned.assign(IString(L"c\\\\d"));
    EXPECT_EQ(L"c\\d", assigned.name().text());
}

TEST(otFilename, ByteEntryPointsStayInsideTheirBuffers)
{
    char small[4] = "xyz";
    EXPECT_FALSE(otOS_FilenameJoin("abc", "def", small, sizeof small));
    EXPECT_STREQ("", small);
    char output[16];
    EXPECT_TRUE(otOS_FilenameJoin("abc", "def", output, sizeof output));
    EXPECT_STREQ("abc/def", output);
    EXPECT_TRUE(otOS_FilenameBaseTrunk("/a/b.txt", output, sizeof output));
    EXPECT_STREQ("b", output);
    EXPECT_FALSE(otOS_FilenameDirname("/a/b.txt", output, 0));
}
