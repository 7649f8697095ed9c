/*
 * Checks the starting values of a take description and that copies and assignments give it layers
 * of its own. One helper compares two layer lists entry by entry and demands equal content at
 * different addresses, so a copy that took over the pointers would fail. The copy test also
 * destroys the source before it reads the copy, and the assignment test goes from two layers to
 * none, to two others, and then onto itself.
 */
#include "object/VQmtTakeInfo.h"

#include <gtest/gtest.h>

#include <memory>

namespace {
// The static gives the same non-null address on each call, so a later call can be compared with
// the pointer stored earlier.
VQmtThumbnail* FakeThumbnail()
{
    // Never dereferenced: the description only keeps the address.
    static int storage;
    return reinterpret_cast<VQmtThumbnail*>(&storage);
}

void ExpectSameLayers(const VQmtTakeInfo& a, const VQmtTakeInfo& b)
{
    // An ASSERT, because with unequal counts the loop could ask the shorter list for entries it
    // does not have. It leaves only this helper, not the test that called it.
    ASSERT_EQ(a.GetLayerCount(), b.GetLayerCount());
    for (int i = 0; i < a.GetLayerCount(); ++i) {
        EXPECT_NE(a.GetLayer(i), b.GetLayer(i)) << "entries must not be shared";
        EXPECT_STREQ(a.GetLayer(i)->mName, b.GetLayer(i)->mName);
        EXPECT_EQ(a.GetLayer(i)->mId, b.GetLayer(i)->mId);
    }
    EXPECT_EQ(a.mCurrentLayer, b.mCurrentLayer);
}
} // namespace

TEST(VQmtTakeInfo, Defaults)
{
    VQmtTakeInfo info;
    EXPECT_TRUE(info.mName.IsEmpty());
    EXPECT_TRUE(info.mImportName.IsEmpty());
    EXPECT_TRUE(info.mDescription.IsEmpty());
    EXPECT_TRUE(info.mSelect);
    EXPECT_EQ(info.mImportOffsetType, 1);
    EXPECT_EQ(info.mCurrentLayer, -1);
    EXPECT_EQ(info.GetTakeThumbnail(), nullptr);
    EXPECT_EQ(info.GetLayerCount(), 0);
    EXPECT_EQ(info.mLocalTimeSpan, VTimeSpan(VTime(0), VTime(0)));
    EXPECT_EQ(info.mImportOffset, VTime(0));
}

TEST(VQmtTakeInfo, CopyOwnsItsLayers)
{
    auto source = std::make_unique<VQmtTakeInfo>();
    source->mName = "Take 001";
    source->mImportName = "Imported";
    source->mDescription = "walk";
    source->mSelect = false;
    source->mLocalTimeSpan = VTimeSpan(VTime(1), VTime(2));
    source->mReferenceTimeSpan = VTimeSpan(VTime(3), VTime(4));
    source->mImportOffset = VTime(99);
    source->mImportOffsetType = 0;
    source->AddLayer("Base", 0);
    source->AddLayer("Arms", 3);
    source->AddLayer("Legs", 7);
    // This is the id of "Arms"; as an index, 3 would lie past the three layers, which are 0 to 2.
    source->mCurrentLayer = 3;
    source->SetTakeThumbnail(FakeThumbnail());

    VQmtTakeInfo copy(*source);
    ExpectSameLayers(copy, *source);
    source.reset();

    ASSERT_EQ(copy.GetLayerCount(), 3);
    EXPECT_STREQ(copy.GetLayer(2)->mName, "Legs");
    // Ids are independent of positions: the third layer is at index 2 and has the id 7.
    EXPECT_EQ(copy.GetLayer(2)->mId, 7);
    EXPECT_STREQ(copy.mName, "Take 001");
    EXPECT_STREQ(copy.mImportName, "Imported");
    EXPECT_STREQ(copy.mDescription, "walk");
    EXPECT_FALSE(copy.mSelect);
    EXPECT_EQ(copy.mLocalTimeSpan, VTimeSpan(VTime(1), VTime(2)));
    EXPECT_EQ(copy.mReferenceTimeSpan, VTimeSpan(VTime(3), VTime(4)));
    EXPECT_EQ(copy.mImportOffset, VTime(99));
    EXPECT_EQ(copy.mImportOffsetType, 0);
    EXPECT_EQ(copy.GetTakeThumbnail(), FakeThumbnail());
}

TEST(VQmtTakeInfo, AssignmentReplacesLayers)
{
    VQmtTakeInfo target;
    target.AddLayer("A", 1);
    target.AddLayer("B", 2);
    target.mCurrentLayer = 2;

    VQmtTakeInfo empty;
    // No layer has this id, as there are none. The field is copied as it stands, without a check
    // against the list.
    empty.mCurrentLayer = 5;
    // The two old layers must go, not stay in front of the new ones.
    target = empty;
    EXPECT_EQ(target.GetLayerCount(), 0);
    EXPECT_EQ(target.mCurrentLayer, 5);

    VQmtTakeInfo two;
    two.AddLayer("X", 10);
    two.AddLayer("Y", 11);
    two.mCurrentLayer = 11;
    target = two;
    ExpectSameLayers(target, two);

    VQmtTakeInfo& self = target;
    // Releasing the old layers before copying would destroy the very entries to be copied. The
    // separate object still holds both layers for the comparison.
    target = self;
    ExpectSameLayers(target, two);
    // The same case without the assignment operator in front, so CopyLayers has to cope with its
    // own object itself.
    target.CopyLayers(self);
    ExpectSameLayers(target, two);
}
