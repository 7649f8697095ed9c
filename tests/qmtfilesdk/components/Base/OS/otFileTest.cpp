// Files, the file factory and the local transport.

#include "components/Base/OS/otFile.h"

#include "../../../base/files/ScratchDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

using otOS::File;
using otString::IString;

namespace {
IString Wide(const std::string& utf8)
{
    return IString(utf8.c_str(), otString::kUTF8);
}

std::unique_ptr<File> Open(const std::string& path)
{
    return std::unique_ptr<File>(otOS::FileFactory::getFileFactory()->getFile(path.c_str()));
}

bool Contains(const ot::vector<IString>& names, const wchar_t* name)
{
    return std::any_of(names.begin(), names.end(), [&](const IString& n) { return n.text() == name; });
}
} // namespace

TEST(otFile, OpenReadAndStateChecks)
{
    ScratchDir dir;
    ScratchDir::WriteFile(dir / "ten.bin", "0123456789");
    auto file = Open(dir / "ten.bin");
    ASSERT_TRUE(file && file->isValid());
    EXPECT_EQ(File::kFileNotOpen, file->close().fCode);
    ASSERT_EQ(0, file->open(otOS::kOpenRead).fCode);
    EXPECT_EQ(File::kFileOpen, file->open(otOS::kOpenRead).fCode);
    EXPECT_TRUE(file->isOpen());
    char buffer[4096];
    unsigned long done = 0;
    const otUtil::Error read = file->read(buffer, sizeof buffer, &done);
    EXPECT_EQ(File::kEndOfFile, read.fCode);
    EXPECT_STREQ("End Of File", read.message().asChar());
    EXPECT_EQ(10u, done);
    EXPECT_EQ(File::kFileOpen, file->deleteSelf(0).fCode);
    EXPECT_EQ(0, file->close().fCode);

    ot::vector<IString> names;
    names.push_back(IString(L"kept"));
    EXPECT_EQ(File::kNotADirectory, file->readDir(names, false).fCode);
    EXPECT_EQ(1, names.size());

    auto missing = Open(dir / "missing");
    EXPECT_EQ(File::kDoesNotExist, missing->open(otOS::kOpenRead).fCode);
    EXPECT_EQ(File::kDoesNotExist, missing->moveTo(*file).fCode);
}

TEST(otFile, TransportNamesAndFactorySchemes)
{
    otOS::LocalFileTransportFactory factory;
    for (const wchar_t* name : {L"file:///tmp/x", L"file://tmp/x", L"file:tmp/x", L"/tmp/x"}) {
        std::unique_ptr<otOS::FileTransport> transport(factory.create(IString(name)));
        EXPECT_EQ(L"/tmp/x", transport->getFullName().text());
    }
    std::unique_ptr<otOS::FileTransport> other(factory.create(IString(L"data:/x")));
    EXPECT_EQ(L"data:/x", other->getFullName().text());
    std::unique_ptr<otOS::FileTransport> named(factory.create(IString(L"/a/b.txt")));
    EXPECT_EQ(L"b.txt", named->getNameBase().text());
    EXPECT_EQ(L"/a/", named->getNameTitle().text());
    std::unique_ptr<otOS::FileTransport> bare(factory.create(IString(L"b.txt")));
    EXPECT_TRUE(bare->getNameBase().isEmpty());
    EXPECT_TRUE(bare->getNameTitle().isEmpty());
    EXPECT_EQ(L"LocalFileTransport", bare->transportId().text());
}

TEST(otFile, FoldersAreMadeListedCopiedAndDeleted)
{
    ScratchDir dir;
    auto deep = Open(dir / "a/b/c");
    ASSERT_EQ(0, deep->makeDirectoryAll().fCode);
    EXPECT_TRUE(otOS_DoesDirectoryExist((dir / "a/b/c").c_str()));
    EXPECT_EQ(0, deep->makeDirectoryAll().fCode);
    EXPECT_EQ(File::kFileExists, Open(dir / "a")->makeDirectory().fCode);
    ScratchDir::WriteFile(dir / "a/b/one.txt", "one");
    ScratchDir::WriteFile(dir / "a/b/c/two.txt", "two");

    ot::vector<IString> names;
    ASSERT_EQ(0, Open(dir / "a/b")->readDir(names, false).fCode);
    EXPECT_TRUE(Contains(names, L".") && Contains(names, L"..") && Contains(names, L"one.txt"));
    ASSERT_EQ(0, Open(dir / "missing")->getTransport()->readDir(names, true).fCode);
    EXPECT_EQ(0, names.size());

    auto source = Open(dir / "a");
    auto target = Open(dir / "copy");
    ASSERT_EQ(0, source->copyTo(*target).fCode);
    EXPECT_EQ("two", ScratchDir::ReadFile(dir / "copy/b/c/two.txt"));
    EXPECT_EQ(File::kNoOverwritePermission, source->copyTo(*Open(dir / "a")).fCode);

    EXPECT_EQ(File::kDirectoryNotEmpty, Open(dir / "copy")->deleteSelf(otOS::kDeleteEntryOnly).fCode);
    EXPECT_EQ(0, Open(dir / "copy")->deleteSelf(0).fCode);
    EXPECT_FALSE(ScratchDir::Exists(dir / "copy"));
}

TEST(otFile, CFunctions)
{
    ScratchDir dir;
    const std::string plain = dir / "five.bin";
    ScratchDir::WriteFile(plain, "12345");
    EXPECT_TRUE(otOS_DoesFileExist(plain.c_str()));
    EXPECT_TRUE(otOS_IsFileWriteable(plain.c_str()));
    EXPECT_FALSE(otOS_DoesDirectoryExist(plain.c_str()));
    EXPECT_FALSE(otOS_DoesDirectoryExist((dir / "none").c_str()));
    EXPECT_TRUE(otOS_DoesDirectoryExist((dir.Path() + "//").c_str()));

    char header[8] = {};
    EXPECT_EQ(0, otOS_ReadHeaderFromFile("/nonexistent/never", header, 0));
    EXPECT_EQ(-1, otOS_ReadHeaderFromFile(plain.c_str(), header, 8));
    EXPECT_EQ(4, otOS_ReadHeaderFromFile(plain.c_str(), header, 4));
    EXPECT_EQ("1234", std::string(header, 4));

    EXPECT_EQ(1, otOS_CopyFileTo(plain.c_str(), (dir / "copy.bin").c_str()));
    EXPECT_EQ("12345", ScratchDir::ReadFile(dir / "copy.bin"));
    EXPECT_EQ(0, otOS_CopyFileTo(plain.c_str(), plain.c_str()));
    EXPECT_EQ("12345", ScratchDir::ReadFile(plain));
    EXPECT_EQ(0, otOS_CopyFileTo((dir / "none").c_str(), (dir / "copy2.bin").c_str()));

    otOS::FileStatus status;
    ASSERT_EQ(0, File::query(otOS::Filename(Wide(plain)), status).fCode);
    EXPECT_TRUE(status.exists && status.isFile && !status.isDirectory);
    EXPECT_EQ(5u, status.size);
}

TEST(otFile, NarrowNamesOfFactoryAndFileUseTheirEncodings)
{
    ScratchDir dir;
    const std::string utf8Name = dir / "caf\xC3\xA9";
    ScratchDir::WriteFile(utf8Name, "x");
    auto byFactory = Open(utf8Name);
    EXPECT_EQ(Wide(utf8Name).text(), byFactory->getFullName().text());
    File byLocale(utf8Name.c_str()); // multibyte in the "C" locale: not UTF-8
    EXPECT_NE(Wide(utf8Name).text(), byLocale.getFullName().text());
}
