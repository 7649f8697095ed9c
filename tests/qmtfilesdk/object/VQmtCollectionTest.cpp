/*
 * Checks which objects a VQmtCollection counts as members, how selection reaches them, and what a
 * clone keeps.
 */
#include "object/VQmtCollection.h"

#include "object/VQmtSdkManager.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

struct ManagerDeleter
{
    void operator()(VQmtSdkManager* manager) const { manager->Destroy(); }
};

TEST(VQmtCollectionTest, MembersSelectionAndClones)
{
    std::unique_ptr<VQmtSdkManager, ManagerDeleter> manager(VQmtSdkManager::Create());
    VQmtCollection* collection = VQmtCollection::Create(manager.get(), "set");
    ASSERT_NE(nullptr, collection);
    EXPECT_EQ(0, collection->GetMemberCount());
    // Selecting everything in an empty collection has to be harmless.
    collection->SetSelectedAll(true);

    // The parent passed to Create decides membership: inner is created in the collection, outside
    // directly in the manager.
    VQmtCollection* inner = VQmtCollection::Create(collection, "inner");
    VQmtCollection* outside = VQmtCollection::Create(manager.get(), "outside");
    ASSERT_NE(nullptr, inner);
    EXPECT_TRUE(collection->IsMember(inner));
    EXPECT_FALSE(collection->IsMember(outside));
    EXPECT_FALSE(collection->IsMember(nullptr));

    collection->SetSelectedAll(true);
    EXPECT_TRUE(collection->GetSelected(inner));
    EXPECT_FALSE(collection->GetSelected(outside));
    collection->SetSelectedAll(false);
    EXPECT_FALSE(collection->GetSelected(inner));
    EXPECT_FALSE(collection->GetSelected(nullptr));
    // Null is accepted and ignored, just as the queries above answer false for it.
    collection->SetSelected(nullptr, true);

    // The clone takes over the name but not the members, so it starts empty although the source
    // holds inner. A clone type of 0 yields null.
    VQmtCollection* clone = collection->TypedClone(nullptr, VQmtObject::eFullClone);
    ASSERT_NE(nullptr, clone);
    EXPECT_STREQ("set", clone->GetName());
    EXPECT_EQ(0, clone->GetMemberCount());
    EXPECT_EQ(nullptr, collection->Clone(nullptr, static_cast<VQmtObject::ECloneType>(0)));
}

} // namespace
