#include "vqmtio/VQmtImageConverter.h"

#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>

#include "object/VQmtSdkManager.h"

namespace {

struct ManagerDeleter
{
    void operator()(VQmtSdkManager* manager) const { manager->Destroy(); }
};

VString gLastFile;
int gLastDirection = -1;

int Succeeds(int direction, VString& file, ImageConverterBuffer&)
{
    gLastDirection = direction;
    gLastFile = file;
    return 0;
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
        for (const char* name : {"image.tif", "image_1.tif"})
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
    EXPECT_EQ(target, gLastFile);

    VString elsewhere = "/somewhere/else/image.tif";
    EXPECT_TRUE(mConverter->Convert(VQmtImageConverter::eWrite, elsewhere, buffer, mFolder.c_str()));
    EXPECT_EQ(mFolder + "/image_1.tif", std::string(static_cast<const char*>(elsewhere)));
    EXPECT_STREQ("/somewhere/else/image.tif", VQmtImageConverter::NewFileName("/somewhere/else/image.tif", nullptr));
}

} // namespace
