#include "legacy/VObjectList.h"

#include "LegacyTestSupport.h"
#include "legacy/VObjectSet.h"

namespace {
// A list whose target refuses additions of one object.
class RefusingList : public VObjectList
{
public:
    bool ListNotify(VObject*, int pEvent, VObject* pItem, int pIndex) override
    {
        mEvents.push_back(pEvent * 100 + pIndex);
        return !(pEvent == kListAddBegin && pItem == mRefused) && !(pEvent == kListClearBegin && mRefuseClear);
    }
    VObject* mRefused = nullptr;
    bool mRefuseClear = false;
    std::vector<int> mEvents;
};

HdlVObject H(VObject* pObject)
{
    return HdlVObject(static_cast<VPlug*>(pObject));
}
} // namespace

TEST_F(LegacyTest, ObjectListHoldsWeakHandles)
{
    VObjectList lList;
    VObject lA, lB;
    VObject* lDoomed = new VObject();
    lA.SetObjectName("a");
    EXPECT_EQ(0, lList.Add(H(&lA)));
    EXPECT_EQ(1, lList.Add(H(lDoomed)));
    EXPECT_EQ(2, lList.InsertAt(9, H(&lB)));
    EXPECT_EQ(0, lList.InsertAt(0, H(&lB)));
    EXPECT_EQ(4, lList.GetCount());
    EXPECT_EQ(&lB, lList[0].Get());

    const HdlVObject lDoomedHandle = H(lDoomed);
    delete lDoomed;
    EXPECT_EQ(&HdlNull, lList.Find(lDoomedHandle));
    EXPECT_EQ(-1, lList.FindIndex(lDoomedHandle));
    EXPECT_EQ(4, lList.GetCount());
    EXPECT_TRUE(lList.Cleanup());
    EXPECT_FALSE(lList.Cleanup());
    EXPECT_EQ(3, lList.GetCount());

    EXPECT_EQ(1, lList.FindIndex("a"));
    EXPECT_EQ(-1, lList.FindIndex("b"));
    // Remove(handle) removes the last of two equal entries.
    EXPECT_TRUE(lList.Remove(H(&lB)));
    EXPECT_EQ(2, lList.GetCount());
    EXPECT_EQ(&lB, lList[0].Get());
    EXPECT_FALSE(lList.Remove(H(lDoomed == nullptr ? nullptr : &lList)));
    EXPECT_EQ(1, lList.SetAt(1, H(&lB)));
    EXPECT_EQ(&lB, lList[1].Get());

    VObjectList lOther;
    EXPECT_EQ(2, lOther.AddList(lList));
    EXPECT_TRUE(lList.Clear(false));
    EXPECT_EQ(0, lList.GetCount());
}

TEST_F(LegacyTest, ObjectListTargetMayRefuse)
{
    RefusingList lList;
    // The target of this test is the list itself through its own override.
    VObject lA, lB;
    lList.mRefused = &lB;
    EXPECT_EQ(0, lList.Add(H(&lA)));
    EXPECT_EQ(-1, lList.Add(H(&lB)));
    EXPECT_EQ(-1, lList.InsertAt(0, H(&lB)));
    EXPECT_EQ(1, lList.GetCount());
    lList.mRefuseClear = true;
    EXPECT_FALSE(lList.Clear(false));
    EXPECT_EQ(1, lList.GetCount());
    lList.mRefuseClear = false;
    lList.mEvents.clear();
    EXPECT_TRUE(lList.Remove(0));
    EXPECT_EQ((std::vector<int>{200, 500}), lList.mEvents);
}

TEST_F(LegacyTest, ClearWithDestroyHonoursTheDeletableFlag)
{
    VObjectList lList;
    VObject* lPlain = new VObject();
    VObjectSet* lKept = new VObjectSet();
    lKept->SetPlugFlags(lKept->GetPlugFlags() & ~VPlug::kDeletable);
    const HdlVObject lPlainHandle = H(lPlain);
    const HdlVObject lKeptHandle = H(lKept);
    lList.Add(lPlainHandle);
    lList.Add(lKeptHandle);
    EXPECT_TRUE(lList.Clear(true));
    EXPECT_FALSE(lPlainHandle.IsAlive());
    EXPECT_TRUE(lKeptHandle.IsAlive());
    lKept->SetPlugFlags(lKept->GetPlugFlags() | VPlug::kDeletable);
    lKept->Destroy(0);
}

TEST_F(LegacyTest, ObjectSetMembersByClass)
{
    VObjectSet lSet;
    VObject lPlain;
    VObjectSet lNested;
    VPlug lNotAnObject;
    VObjectList lIn;
    lIn.Add(H(&lPlain));
    lIn.Add(H(&lNested));
    lSet.AddObjectList(lIn);
    lSet.ConnectSrc(&lNotAnObject);
    EXPECT_EQ(3, lSet.GetSrcCount());

    VObjectList lAll, lSets, lExact, lExactObject;
    lSet.ListObjects(lAll, -1);
    EXPECT_EQ(3, lAll.GetCount());
    EXPECT_EQ(nullptr, lAll[2].Get()); // the plug that is not an object
    lSet.ListObjects(lSets, VObjectSet::ClassId);
    EXPECT_EQ(1, lSets.GetCount());
    lSet.ListObjectsOfExactClassId(lExact, VObjectSet::ClassId);
    EXPECT_EQ(1, lExact.GetCount());
    lSet.ListObjectsOfExactClassId(lExactObject, VObject::ClassId);
    ASSERT_EQ(1, lExactObject.GetCount());
    EXPECT_EQ(&lPlain, lExactObject[0].Get());

    lSet.RemoveExactClassId(-1);
    EXPECT_EQ(3, lSet.GetSrcCount());
    lSet.RemoveExactClassId(VObject::ClassId);
    EXPECT_EQ(2, lSet.GetSrcCount());
    lSet.Remove(VObjectSet::ClassId);
    EXPECT_EQ(1, lSet.GetSrcCount());
    lSet.Clear();
    EXPECT_EQ(0, lSet.GetSrcCount());

    // The holder face.
    EXPECT_NE(nullptr, lSet.IQuery(ITBObjectHolder::kInterfaceId, 0));
    EXPECT_EQ(nullptr, lSet.GetTBHolder()->GetTBObject());
}
