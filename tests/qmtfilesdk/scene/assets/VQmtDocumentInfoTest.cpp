/*
 * Checks the document information object: which properties it has and which are left out of
 * saving, what Clear resets, and what assignment and cloning carry over. The thumbnail is a
 * separate object that the information only refers to, so the tests compare its pointer and not
 * its content.
 */
#include "object/VQmtDocumentInfo.h"

#include "object/VQmtSdkManager.h"
#include "object/datatypes/QmtDataTypes.h"
#include "scene/assets/VQmtThumbnail.h"
#include "scene/graph/VQmtNode.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// Lets unique_ptr end the manager through Destroy() instead of delete. unique_ptr skips the call
// when it holds null.
struct ManagerDeleter
{
    void operator()(VQmtSdkManager* manager) const { manager->Destroy(); }
};

class VQmtDocumentInfoTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The information under test is the second one in its manager, so the tests also show that
        // an earlier one does not get in its way.
        ASSERT_NE(nullptr, VQmtDocumentInfo::Create(mManager.get(), "first"));
        mInfo = VQmtDocumentInfo::Create(mManager.get(), "info");
        ASSERT_NE(nullptr, mInfo);
    }

    std::unique_ptr<VQmtSdkManager, ManagerDeleter> mManager{VQmtSdkManager::Create()};
    VQmtDocumentInfo* mInfo = nullptr;
};

TEST_F(VQmtDocumentInfoTest, PropertiesAndTheirFlags)
{
    // Each row gives a path with "|" between parent and child, the expected type, and whether the
    // property is excluded from saving. Of these rows only DocumentEmbeddedUrl is.
    const struct
    {
        const char* mPath;
        const VQmtDataType* mType;
        bool mNotSaved;
    } rows[] = {
        {"DocumentUrl", &DTUrl, false},
        {"SrcDocumentUrl", &DTUrl, false},
        {"Original", &DTCompound, false},
        {"Original|ApplicationVendor", &DTString, false},
        {"Original|ApplicationName", &DTString, false},
        {"Original|ApplicationVersion", &DTString, false},
        {"Original|DateTime_GMT", &DTDateTime, false},
        {"Original|FileName", &DTString, false},
        {"LastSaved", &DTCompound, false},
        {"LastSaved|ApplicationVendor", &DTString, false},
        {"LastSaved|ApplicationName", &DTString, false},
        {"LastSaved|ApplicationVersion", &DTString, false},
        {"LastSaved|DateTime_GMT", &DTDateTime, false},
        {"DocumentEmbeddedUrl", &DTUrl, true},
    };
    for (const auto& row : rows) {
        const VQmtProperty property(mInfo->GetRootProperty().GetPropertyHandle().Find(row.mPath, "|"));
        // Fatal, because the type and flag checks below need a property that was found.
        ASSERT_TRUE(property.IsValid()) << row.mPath;
        EXPECT_STREQ(row.mType->GetName(), property.GetPropertyDataType().GetName()) << row.mPath;
        EXPECT_EQ(row.mNotSaved, property.GetFlag(QmtPropertyFlags::eNotSavable)) << row.mPath;
    }
    // The two compounds are not symmetrical: Original has a FileName child and LastSaved has none.
    EXPECT_FALSE(mInfo->GetRootProperty().GetPropertyHandle().Find("LastSaved|FileName", "|").Valid());
    EXPECT_TRUE(mInfo->Original_DateTime_GMT.Get() == qmtDateTime());
    EXPECT_STREQ("", mInfo->mTitle.Buffer());
    EXPECT_EQ(nullptr, mInfo->GetSceneThumbnail());
}

TEST_F(VQmtDocumentInfoTest, ClearKeepsTheUrlsAndTheThumbnail)
{
    VQmtThumbnail* thumbnail = VQmtThumbnail::Create(mManager.get(), "thumb");
    mInfo->SetSceneThumbnail(thumbnail);
    mInfo->mTitle = "Title";
    mInfo->mComment = "Comment";
    mInfo->DocumentUrl.Set(VString("/scenes/a.qmt"));
    mInfo->Original_ApplicationName.Set(VString("Writer"));
    mInfo->LastSaved_DateTime_GMT.Set(qmtDateTime(1, 2, 2003, 4, 5, 6, 7));
    mInfo->DocumentEmbeddedUrl.Set(VString("/embedded"));

    // Clear unlinks the thumbnail without destroying it, which is why its name can still be read
    // through the local pointer. DocumentUrl survives, while DocumentEmbeddedUrl, the texts, the
    // application name and the saved time return to their defaults.
    mInfo->Clear();
    EXPECT_EQ(nullptr, mInfo->GetSceneThumbnail());
    EXPECT_STREQ("thumb", thumbnail->GetName());
    EXPECT_STREQ("", mInfo->mTitle.Buffer());
    EXPECT_STREQ("", mInfo->mComment.Buffer());
    EXPECT_STREQ("/scenes/a.qmt", mInfo->DocumentUrl.Get().Buffer());
    EXPECT_STREQ("", mInfo->Original_ApplicationName.Get().Buffer());
    EXPECT_TRUE(mInfo->LastSaved_DateTime_GMT.Get() == qmtDateTime());
    EXPECT_STREQ("", mInfo->DocumentEmbeddedUrl.Get().Buffer());
}

TEST_F(VQmtDocumentInfoTest, CopiesAndClonesShareTheThumbnail)
{
    VQmtThumbnail* thumbnail = VQmtThumbnail::Create(mManager.get(), "thumb");
    mInfo->SetSceneThumbnail(thumbnail);
    mInfo->mAuthor = "Author";
    mInfo->mKeywords = "a b";
    mInfo->LastSaved_ApplicationVersion.Set(VString("7.1"));

    // Assignment runs on an object with its own name and no thumbnail, so whatever matches
    // afterwards came from mInfo.
    VQmtDocumentInfo* other = VQmtDocumentInfo::Create(mManager.get(), "other");
    *other = *mInfo;
    EXPECT_EQ(thumbnail, other->GetSceneThumbnail());
    EXPECT_STREQ("Author", other->mAuthor.Buffer());
    EXPECT_STREQ("7.1", other->LastSaved_ApplicationVersion.Get().Buffer());

    VQmtNode* container = VQmtNode::Create(mManager.get(), "container");
    // Both clone types have to give the same visible result: same name, same thumbnail pointer,
    // same texts and version. The container must also end up with the clone connected to it as a
    // source object.
    for (VQmtObject::ECloneType type : {VQmtObject::eReferenceClone, VQmtObject::eFullClone}) {
        VQmtDocumentInfo* clone = mInfo->TypedClone(container, type);
        ASSERT_NE(nullptr, clone);
        EXPECT_STREQ("info", clone->GetName());
        EXPECT_EQ(thumbnail, clone->GetSceneThumbnail());
        EXPECT_STREQ("a b", clone->mKeywords.Buffer());
        EXPECT_STREQ("7.1", clone->LastSaved_ApplicationVersion.Get().Buffer());
        EXPECT_TRUE(container->GetRootProperty().IsConnectedSrcObject(clone));
    }
    // 0 is neither of the two clone types, and Clone answers it with null instead of picking one.
    EXPECT_EQ(nullptr, mInfo->Clone(container, static_cast<VQmtObject::ECloneType>(0)));
}

} // namespace
