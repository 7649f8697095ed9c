#include "legacy/VObject.h"

#include "LegacyTestSupport.h"
#include "legacy/VEntity.h"
#include "legacy/VObjectList.h"

namespace {
HdlVObject HandleOf(VObject* pObject)
{
    return HdlVObject(static_cast<VPlug*>(pObject));
}

class TreeReceiver : public ICallback
{
public:
    IVObject* IQuery(unsigned long, int) override { return this; }
    void Destroy(int) override {}
    void OnTree(IRegister*, VEventBase* pEvent)
    {
        ASSERT_EQ(VObjectTreeEvent::kType, pEvent->mType);
        mEvents.push_back(static_cast<VObjectTreeEvent*>(pEvent)->mEvent);
    }
    std::vector<int> mEvents;
};

class RefusingParent : public VObject
{
public:
    bool ChildrenListNotify(int pEvent, VObject* pChild, int pIndex) override
    {
        VObject::ChildrenListNotify(pEvent, pChild, pIndex);
        return pEvent != kListAddBegin;
    }
};
} // namespace

TEST_F(LegacyTest, TreeEventsReachRegisteredCallbacks)
{
    VObject lParent, lChild;
    TreeReceiver lReceiver;
    const VCallbackMethod lMethod = static_cast<VCallbackMethod>(&TreeReceiver::OnTree);
    EXPECT_TRUE(lParent.Register(&lReceiver, lMethod));
    lParent.ConnectSrc(&lChild);
    lParent.DisconnectSrc(&lChild);
    EXPECT_EQ((std::vector<int>{kListAddBegin, kListAdded, kListRemoveBegin, kListRemoved}), lReceiver.mEvents);
    EXPECT_TRUE(lParent.Unregister(&lReceiver, lMethod));
    EXPECT_EQ(nullptr, lParent.GetCallbacks());
}

namespace {
class PlugCounter : public ICallback
{
public:
    IVObject* IQuery(unsigned long, int) override { return this; }
    void Destroy(int) override {}
    void OnPlug(IRegister*, VEventBase*) { ++mCount; }
    int mCount = 0;
};
} // namespace

TEST_F(LegacyTest, ARefusingChildrenHookAnswersBeforeTheEntityIsAsked)
{
    VEntity* lEntity = new VEntity();
    RefusingParent lParent;
    lEntity->ConnectSrc(&lParent);
    PlugCounter lCounter;
    lEntity->EntityPlugNotifyRegister(&lCounter, static_cast<VCallbackMethod>(&PlugCounter::OnPlug));
    VObject lChild;
    EXPECT_FALSE(lParent.PlugNotify(nullptr, kPlugSrcConnectBegin, &lParent, -1, &lChild, 0, nullptr));
    EXPECT_EQ(0, lCounter.mCount);
    // The child-added notice is passed on (the entity also takes the child
    // of its member as a member, which it hears about too).
    EXPECT_TRUE(lParent.PlugNotify(nullptr, kPlugSrcConnected, &lParent, 0, &lChild, 0, nullptr));
    EXPECT_GE(lCounter.mCount, 1);
    EXPECT_EQ(lEntity, lChild.GetEntity());
    lEntity->Destroy(0);
}

TEST_F(LegacyTest, OrphansAndFreeObjects)
{
    VEntity* lEntity = new VEntity();
    VObject lObject("thing", lEntity);
    EXPECT_EQ(lEntity, lObject.GetEntity());
    EXPECT_TRUE(lObject.IsOrphan());
    EXPECT_TRUE(lObject.IsInState(0));
    EXPECT_FALSE(lObject.IsInState(1));
    EXPECT_TRUE(lObject.IsPartOfEntity(lEntity));
    EXPECT_TRUE(lObject.IsPartOfEntity(nullptr));
    VObject lParent;
    lParent.ConnectSrc(&lObject);
    EXPECT_FALSE(lObject.IsOrphan());
    EXPECT_FALSE(lObject.IsInState(0));

    // DisconnectAll keeps the entity.
    VObject lChild;
    lObject.ConnectSrc(&lChild);
    lObject.DisconnectAll();
    EXPECT_EQ(0, lObject.GetSrcCount());
    ASSERT_EQ(1, lObject.GetDstCount());
    EXPECT_EQ(lEntity, lObject.GetDst(0));
    EXPECT_TRUE(lObject.HasConnection(2));
    EXPECT_FALSE(lObject.HasConnection(1));
    lEntity->Destroy(0);
    EXPECT_EQ(nullptr, lObject.GetEntity());
    EXPECT_EQ(0, lObject.GetDstCount());
}

TEST_F(LegacyTest, SearchesAndWalks)
{
    VObject lRoot, lA, lB, lC;
    lA.SetObjectFullName("pre:a");
    lB.SetObjectName("b");
    lRoot.ConnectSrc(&lA);
    lRoot.ConnectSrc(&lB);
    lA.ConnectSrc(&lC);
    EXPECT_EQ(&lA, lRoot.FindByName("a", VObject::kFindName, -1));
    EXPECT_EQ(nullptr, lRoot.FindByName("a", VObject::kFindFullName, -1));
    EXPECT_EQ(&lA, lRoot.FindByName("pre:a", VObject::kFindFullName, -1));
    EXPECT_EQ(nullptr, lRoot.FindByName("a", 2, -1));
    EXPECT_EQ(1, lRoot.ObjectFindIndex(&lB));
    EXPECT_EQ(-1, lRoot.ObjectFindIndex(&lC));

    EXPECT_TRUE(lRoot.IsParentOf(&lA, VObject::kParentDirect, -1, nullptr));
    EXPECT_FALSE(lRoot.IsParentOf(&lC, VObject::kParentDirect, -1, nullptr));
    EXPECT_TRUE(lRoot.IsParentOf(&lC, VObject::kParentDirect | VObject::kParentIndirect, -1, nullptr));

    // A cycle of parents ends the walk.
    lC.ConnectSrc(&lRoot);
    VObject lStranger;
    EXPECT_FALSE(lStranger.IsParentOf(&lA, 3, -1, nullptr));
    VObjectList lAll;
    VObject::ObjectListGet(&lRoot, lAll, VObject::ClassId);
    EXPECT_EQ(4, lAll.GetCount());
    EXPECT_EQ(&lRoot, lAll[0].Get());
    EXPECT_EQ(&lA, lAll[1].Get());
    EXPECT_EQ(&lC, lAll[2].Get());
    lC.DisconnectSrc(&lRoot);

    lRoot.SetSelectFlag(1);
    VObjectList lSelected;
    VObject::SelectedObjectListGet(&lRoot, lSelected, VObject::ClassId);
    ASSERT_EQ(1, lSelected.GetCount());
    EXPECT_EQ(&lRoot, lSelected[0].Get());

    lRoot.ObjectDetachChildren();
    EXPECT_EQ(0, lRoot.GetSrcCount());
    lA.ObjectDetachParents();
    VObject* lDoomed = new VObject();
    const HdlVObject lHandle = HandleOf(lDoomed);
    lRoot.ConnectSrc(lDoomed);
    lRoot.ObjectDestroyChildren();
    EXPECT_FALSE(lHandle.IsAlive());
}

TEST_F(LegacyTest, ReplaceRecordsPairUp)
{
    VObject lObject;
    VPlug lOther, lNew;
    lObject.PlugNotify(nullptr, kPlugDstReplaceBegin, &lObject, -1, &lOther, 0, &lNew);
    EXPECT_TRUE(lObject.IsInReplace(&lObject, &lOther));
    EXPECT_TRUE(lObject.IsInReplace(&lOther, &lObject));
    // The end of the other direction does not remove it.
    lObject.PlugNotify(nullptr, kPlugSrcReplaceEnd, &lObject, -1, &lOther, 0, &lNew);
    EXPECT_EQ(1, lObject.GetReplaceRecordCount());
    lObject.PlugNotify(nullptr, kPlugDstReplaceEnd, &lObject, -1, &lOther, 0, &lNew);
    EXPECT_EQ(0, lObject.GetReplaceRecordCount());
    EXPECT_FALSE(lObject.IsInReplace(&lObject, &lOther));
}
