#include "vqmtio/VQmtImageConverter.h"

#include <dirent.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "object/VQmtSdkManager.h"

namespace {

struct ManagerDeleter
{
    void operator()(VQmtSdkManager* manager) const { manager->Destroy(); }
};

VString gLastFile;
int gLastDirection = -1;

// Writes the file it is given ("ours"), as a host's converter does.
int Succeeds(int direction, VString& file, ImageConverterBuffer&)
{
    gLastDirection = direction;
    gLastFile = file;
    if (direction == VQmtImageConverter::eWrite) {
        FILE* out = std::fopen(file, "w");
        if (out == nullptr)
            return 1;
        std::fputs("ours", out);
        std::fclose(out);
    }
    return 0;
}

// The folder the next write is meant for.
std::string gRacedFolder;

// While it writes, another program makes the file that the write was going
// to be named after.
int RacedBySomeoneElse(int direction, VString& file, ImageConverterBuffer& buffer)
{
    FILE* theirs = std::fopen((gRacedFolder + "/image.tif").c_str(), "wx");
    if (theirs == nullptr)
        return 1;
    std::fputs("theirs", theirs);
    std::fclose(theirs);
    return Succeeds(direction, file, buffer);
}

std::string Content(const std::string& path)
{
    std::string text;
    if (FILE* file = std::fopen(path.c_str(), "r")) {
        for (int c; (c = std::fgetc(file)) != EOF;)
            text += static_cast<char>(c);
        std::fclose(file);
    }
    return text;
}

// The names in a folder, hidden ones included.
std::vector<std::string> Entries(const std::string& folder)
{
    std::vector<std::string> names;
    if (DIR* listing = opendir(folder.c_str())) {
        while (const dirent* entry = readdir(listing))
            if (std::string(entry->d_name) != "." && std::string(entry->d_name) != "..")
                names.push_back(entry->d_name);
        closedir(listing);
    }
    std::sort(names.begin(), names.end());
    return names;
}

int Fails(int, VString&, ImageConverterBuffer&)
{
    return 3;
}

class VQmtImageConverterTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        mManager.reset(VQmtSdkManager::Create());
        mConverter = VQmtImageConverter::Create(mManager.get(), "converter");
        ASSERT_NE(nullptr, mConverter);
        char folder[] = "/tmp/qmtconvertXXXXXX";
        ASSERT_NE(nullptr, mkdtemp(folder));
        mFolder = folder;
    }

    void TearDown() override
    {
        for (const char* name : {"image.tif", "image_1.tif", "image_2.tif"})
            std::remove((mFolder + "/" + name).c_str());
        rmdir(mFolder.c_str());
    }

    std::unique_ptr<VQmtSdkManager, ManagerDeleter> mManager;
    VQmtImageConverter* mConverter = nullptr;
    std::string mFolder;
};

TEST_F(VQmtImageConverterTest, FunctionsAreFoundByExtensionIgnoringCase)
{
    ImageConverterBuffer buffer;
    mConverter->RegisterConverterFunction("tif", Succeeds);
    mConverter->RegisterConverterFunction("TIF", Fails); // the first one stays
    mConverter->RegisterConverterFunction("png", nullptr);
    mConverter->RegisterConverterFunction("bmp", Fails);

    VString file = "IMAGE.TIF";
    EXPECT_TRUE(mConverter->Convert(VQmtImageConverter::eRead, file, buffer));
    EXPECT_EQ(0, gLastDirection);
    EXPECT_STREQ("IMAGE.TIF", gLastFile);
    VString png = "a.png";
    EXPECT_FALSE(mConverter->Convert(VQmtImageConverter::eRead, png, buffer));
    VString bmp = "a.bmp";
    EXPECT_FALSE(mConverter->Convert(VQmtImageConverter::eRead, bmp, buffer));

    mConverter->UnregisterConverterFunction(Succeeds);
    EXPECT_FALSE(mConverter->Convert(VQmtImageConverter::eRead, file, buffer));
}

TEST_F(VQmtImageConverterTest, ClonesCarryTheTable)
{
    ImageConverterBuffer buffer;
    mConverter->RegisterConverterFunction("tif", Succeeds);
    VQmtImageConverter* container = VQmtImageConverter::Create(mManager.get(), "container");
    for (VQmtObject::ECloneType type : {VQmtObject::eReferenceClone, VQmtObject::eFullClone}) {
        VQmtImageConverter* copy = mConverter->TypedClone(container, type);
        ASSERT_NE(nullptr, copy);
        VString file = "x.tif";
        EXPECT_TRUE(copy->Convert(VQmtImageConverter::eRead, file, buffer));
        EXPECT_TRUE(container->GetRootProperty().IsConnectedSrcObject(copy));
    }
    EXPECT_EQ(nullptr, mConverter->Clone(nullptr, static_cast<VQmtObject::ECloneType>(0)));
}

TEST_F(VQmtImageConverterTest, WritesGoToANewName)
{
    ImageConverterBuffer buffer;
    mConverter->RegisterConverterFunction("tif", Succeeds);
    const std::string original = mFolder + "/image.tif";
    FILE* file = std::fopen(original.c_str(), "w");
    std::fclose(file);

    VString target = original.c_str();
    EXPECT_TRUE(mConverter->Convert(VQmtImageConverter::eWrite, target, buffer));
    EXPECT_EQ(mFolder + "/image_1.tif", std::string(static_cast<const char*>(target)));
    EXPECT_EQ("ours", Content(mFolder + "/image_1.tif"));
    EXPECT_EQ("", Content(original));

    VString elsewhere = "/somewhere/else/image.tif";
    EXPECT_TRUE(mConverter->Convert(VQmtImageConverter::eWrite, elsewhere, buffer, mFolder.c_str()));
    EXPECT_EQ(mFolder + "/image_2.tif", std::string(static_cast<const char*>(elsewhere)));
    EXPECT_STREQ("/somewhere/else/image.tif", VQmtImageConverter::NewFileName("/somewhere/else/image.tif", nullptr));
}

// A file made under the chosen name while the converter writes is never
// written over: the finished file takes the next free name, and nothing of
// the write stays behind, also when it fails.
TEST_F(VQmtImageConverterTest, AFileMadeMeanwhileIsNeverWrittenOver)
{
    ImageConverterBuffer buffer;
    gRacedFolder = mFolder;
    mConverter->RegisterConverterFunction("tif", RacedBySomeoneElse);
    VString target = (mFolder + "/image.tif").c_str();
    EXPECT_TRUE(mConverter->Convert(VQmtImageConverter::eWrite, target, buffer));
    EXPECT_EQ(mFolder + "/image_1.tif", std::string(static_cast<const char*>(target)));
    EXPECT_EQ("theirs", Content(mFolder + "/image.tif"));
    EXPECT_EQ("ours", Content(mFolder + "/image_1.tif"));
    EXPECT_EQ((std::vector<std::string>{"image.tif", "image_1.tif"}), Entries(mFolder));

    mConverter->UnregisterConverterFunction(RacedBySomeoneElse);
    mConverter->RegisterConverterFunction("png", Fails);
    VString failed = (mFolder + "/picture.png").c_str();
    EXPECT_FALSE(mConverter->Convert(VQmtImageConverter::eWrite, failed, buffer));
    EXPECT_EQ((std::vector<std::string>{"image.tif", "image_1.tif"}), Entries(mFolder));
}

} // namespace
