#include "legacy/VObject.h"

#include "LegacyTestSupport.h"
#include "legacy/IApplyManager.h"
#include "legacy/VEntity.h"
#include "legacy/VMergeInfo.h"
#include "legacy/VProperty.h"

namespace {
class ApplyRecorder : public IApplyManager
{
public:
    bool Apply(VObjectList& pObjects, int pFirst, int pSecond) override
    {
        mCount += pObjects.GetCount();
        mArguments = pFirst + pSecond;
        return true;
    }
    int mCount = 0;
    int mArguments = -1;
};

HdlVObject H(VObject* pObject)
{
    return HdlVObject(static_cast<VPlug*>(pObject));
}
} // namespace

TEST_F(LegacyTest, MergeMovesRelationsToTheOtherObject)
{
    VEntity* lEntity = new VEntity();
    VObject lOld("old", lEntity), lNew;
    VObject lParent, lChild, lListedChild;
    lListedChild.SetObjectName("listed");
    lParent.ConnectSrc(&lOld);
    lOld.ConnectSrc(&lChild);
    lOld.ConnectSrc(&lListedChild);
    VMergeInfo lInfo;
    lInfo.mOldObjects.Add(H(&lListedChild));
    ApplyRecorder lManager;

    // Parents only: the result is false although the parents moved; the
    // entity stays where it is.
    EXPECT_FALSE(lOld.MergeOver(lNew, VObject::kMergeParents, lManager, lInfo));
    EXPECT_EQ(&lNew, lParent.GetSrc(0));
    ASSERT_EQ(1, lOld.GetDstCount());
    EXPECT_EQ(lEntity, lOld.GetDst(0));

    EXPECT_FALSE(lOld.MergeOver(lNew, VObject::kMergeChildren, lManager, lInfo));
    EXPECT_EQ(0, lOld.GetSrcCount());
    ASSERT_EQ(1, lNew.GetSrcCount());
    EXPECT_EQ(&lChild, lNew.GetSrc(0));
    EXPECT_FALSE(lNew.IsConnectedSrc(&lListedChild));
    EXPECT_FALSE(lOld.IsConnectedSrc(&lListedChild));

    // Taking over the name hands the other object to the manager.
    lNew.SetObjectFullName("p:taken");
    EXPECT_TRUE(lOld.MergeOver(lNew, VObject::kMergeName, lManager, lInfo));
    EXPECT_STREQ("taken", lOld.GetObjectName());
    EXPECT_STREQ("p", lOld.GetObjectPrefixName());
    EXPECT_TRUE(lNew.HasObjectFlags(VObject::kObjectMergedName));
    EXPECT_EQ(1, lManager.mCount);
    EXPECT_EQ(0, lManager.mArguments);
    lEntity->Destroy(0);
}

TEST_F(LegacyTest, SubstitutionMovesPropertyConnectionsButNotSubPlugs)
{
    VObject lOld, lNew, lFar;
    VProperty* lOldValue = lOld.CreatePropertyFromType("Value", eVPropDouble, nullptr, false, false, nullptr, false);
    VProperty* lNewValue = lNew.CreatePropertyFromType("Value", eVPropDouble, nullptr, false, false, nullptr, false);
    VProperty* lFarValue = lFar.CreatePropertyFromType("Far", eVPropDouble, nullptr, false, false, nullptr, false);
    lOldValue->ConnectSrc(lFarValue);
    VMergeInfo lInfo;
    lOld.SubstituteRelation(VObject::kRelationChildren, lOld, lNew, lInfo);
    EXPECT_EQ(0, lOldValue->GetSrcCount());
    ASSERT_EQ(1, lNewValue->GetSrcCount());
    EXPECT_EQ(lFarValue, lNewValue->GetSrc(0));
    EXPECT_TRUE(lOld.SubstituteRelation(7, lOld, lNew, lInfo));
}

TEST_F(LegacyTest, MergeHooksAndTheOldToNewMap)
{
    VObject lA, lB, lC;
    EXPECT_TRUE(lA.AcceptMergeDst(nullptr));
    EXPECT_TRUE(lA.AcceptMergeDst(&lB));
    VEntity* lEntity = new VEntity();
    EXPECT_FALSE(lA.AcceptMergeDst(lEntity));
    lEntity->Destroy(0);
    EXPECT_TRUE(lA.IsMergeable());

    VMergeInfo lInfo;
    lInfo.mNewObjects.Add(H(&lB));
    lInfo.mOldObjects.Add(H(&lC));
    lA.FillOldToNewSet(lInfo);
    lA.FillOldToNewSet(lInfo);
    ASSERT_EQ(1, lInfo.mOldToNew.GetCount());
    EXPECT_EQ(reinterpret_cast<uintptr_t>(&lB), lInfo.mOldToNew.Get(reinterpret_cast<uintptr_t>(&lC)));
}
