#include "../../object/UserNotificationFixture.h"

#include "scene/graph/VQmtNode.h"

TEST_F(UserNotificationTest, DetailsAreUniquePerEntryAndSequenced)
{
    EXPECT_EQ(mNotification->AddDetail(2, VString("hips")), 0);
    EXPECT_EQ(mNotification->AddDetail(2, VString("hips")), 1);
    EXPECT_EQ(mNotification->AddDetail(3), 2);
    EXPECT_EQ(mNotification->AddDetail(42, VString("x")), -1);
    EXPECT_EQ(mNotification->AddDetail(-1, VString("x")), -1);
    VQmtNode* node = VQmtNode::Create(mManager.get(), "spine");
    EXPECT_EQ(mNotification->AddDetail(2, node), 3);
    node->Destroy();

    AccumulatorEntry* entry = mNotification->GetEntry(2);
    EXPECT_FALSE(entry->IsMuted());
    EXPECT_EQ(entry->GetDetailsCount(), 2);
    EXPECT_STREQ(*entry->GetDetail(1), "spine");
    EXPECT_EQ(entry->GetDetail(2), nullptr);
    EXPECT_FALSE(mNotification->GetEntry(3)->IsMuted());
    EXPECT_EQ(mNotification->GetEntry(3)->GetDetailsCount(), 0);

    const AccumulatorEntry* recorded = nullptr;
    EXPECT_EQ(mNotification->GetNbDetails(), 4);
    EXPECT_EQ(mNotification->GetDetail(0, recorded), 0);
    EXPECT_EQ(recorded, entry);
    EXPECT_EQ(mNotification->GetDetail(1, recorded), -1);
    EXPECT_EQ(mNotification->GetDetail(3, recorded), 1);
    EXPECT_EQ(mNotification->GetDetail(4, recorded), -2);
    EXPECT_EQ(recorded, nullptr);
}
