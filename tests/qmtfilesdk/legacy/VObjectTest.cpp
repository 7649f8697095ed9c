#include "legacy/VObject.h"

#include "LegacyTestSupport.h"
#include "legacy/VObjectList.h"
#include "legacy/VObjectNames.h"

using ::testing::ElementsAre;

namespace {
// An object that records its plug state notifications.
class StateObject : public VObject
{
public:
    bool PlugStateNotify(VPlugCallstack* pCallstack, int pAction, VPlug* pPlug, void* pData1, void* pData2,
                         int pValue) override
    {
        mActions.push_back(pAction);
        if (pAction == kPlugNameChangeBegin || pAction == kPlugNameChanged) {
            mTexts.push_back(pData1 != nullptr ? static_cast<const char*>(pData1) : "(null)");
            mTexts.push_back(pData2 != nullptr ? static_cast<const char*>(pData2) : "(null)");
        }
        return VObject::PlugStateNotify(pCallstack, pAction, pPlug, pData1, pData2, pValue);
    }

    std::vector<int> mActions;
    std::vector<std::string> mTexts;
};
} // namespace

TEST_F(LegacyTest, ObjectNames)
{
    StateObject lObject;
    EXPECT_STREQ("", lObject.GetObjectName());
    lObject.SetObjectName("   ");
    EXPECT_STREQ("1", lObject.GetObjectName());
    lObject.SetObjectName("  Arm");
    EXPECT_STREQ("  Arm", lObject.GetObjectName());
    EXPECT_STREQ("  Arm", lObject.GetObjectOriginalName());

    lObject.mActions.clear();
    lObject.mTexts.clear();
    lObject.SetObjectName("Leg");
    lObject.SetObjectName("Leg");
    EXPECT_THAT(lObject.mActions, ElementsAre(kPlugNameChangeBegin, kPlugNameChanged));
    EXPECT_THAT(lObject.mTexts, ElementsAre("Leg", "  Arm", "Leg", "  Arm"));

    // A unique name leaves the original name and reports no old name after.
    lObject.mTexts.clear();
    lObject.SetObjectUniqueName("Leg 1");
    EXPECT_STREQ("Leg 1", lObject.GetObjectName());
    EXPECT_STREQ("Leg", lObject.GetObjectOriginalName());
    EXPECT_THAT(lObject.mTexts, ElementsAre("Leg 1", "Leg", "Leg 1", "(null)"));
}

TEST_F(LegacyTest, FullNames)
{
    struct Case
    {
        const char* mFull;
        const char* mPrefix;
        const char* mName;
        const char* mRebuilt;
    };
    const Case lCases[] = {
        {"grp::pre:fix:nm", "pre:fix", "nm", "pre:fix:nm"},
        {"a:::b::c:d", "c", "d", "c:d"},
        {"plain", "", "plain", "plain"},
        {"p:n", "p", "n", "p:n"},
    };
    for (const Case& lCase : lCases) {
        VObject lObject;
        lObject.SetObjectFullName(lCase.mFull);
        EXPECT_STREQ(lCase.mPrefix, lObject.GetObjectPrefixName()) << lCase.mFull;
        EXPECT_STREQ(lCase.mName, lObject.GetObjectName()) << lCase.mFull;
        EXPECT_STREQ(lCase.mRebuilt, lObject.GetObjectFullName()) << lCase.mFull;
        EXPECT_FALSE(lObject.IsNameDirty());
    }
    VString lFirst, lGroup, lPrefix, lName;
    ExtractNameParts("a:::b::c:d", lFirst, lGroup, lPrefix, lName);
    EXPECT_STREQ("a", lFirst);
    EXPECT_STREQ("b", lGroup);
    EXPECT_STREQ("g::p:n", MakeFullName("ignored", "g", "p", "n"));
    EXPECT_STREQ("n", MakeFullName(nullptr, nullptr, "", "n"));
}

TEST(VObjectNames, ConcatPrefixes)
{
    const char* lCases[][3] = {
        {"a", "b", "a:b"}, {"a", ":b", "a:b"}, {"a", "x:a:b", "x:a:b"}, {"", ":b", "b"}, {"a:", "", "a"}, {"", "", ""},
    };
    for (auto& lCase : lCases) {
        VString lOut;
        ConcatPrefixes(lOut, lCase[0], lCase[1]);
        EXPECT_STREQ(lCase[2], lOut) << lCase[0] << " + " << lCase[1];
    }
}

TEST(VObjectNames, ExtractUniqueChildPrefix)
{
    const char* lCases[][3] = {
        {"x:a:b", "b:c", "c"},
        {"x:a:b", "a:b", ""},
        {"x:a:b", "q", "q"},
        {"x", "", ""},
    };
    for (auto& lCase : lCases) {
        VString lOut;
        VObject::ExtractUniqueChildPrefix(VString(lCase[0]), VString(lCase[1]), lOut);
        EXPECT_STREQ(lCase[2], lOut) << lCase[0] << " / " << lCase[1];
    }
}

TEST_F(LegacyTest, Selection)
{
    StateObject lObject;
    EXPECT_TRUE(lObject.SetSelectFlag(1));
    const int lOrder = lObject.GetSelectOrder();
    EXPECT_EQ(lOrder, GlobalSelectOrderId);
    EXPECT_THAT(lObject.mActions, ElementsAre(kPlugSelected));

    // The same flags again: false, events 27/26, same order.
    lObject.mActions.clear();
    EXPECT_FALSE(lObject.SetSelectFlag(1));
    EXPECT_THAT(lObject.mActions, ElementsAre(kPlugReselected));
    EXPECT_EQ(lOrder, lObject.GetSelectOrder());

    // Bit 1 added while selected: reselected, a new order.
    lObject.mActions.clear();
    EXPECT_TRUE(lObject.SetSelectFlag(3));
    EXPECT_THAT(lObject.mActions, ElementsAre(kPlugReselected));
    EXPECT_GT(lObject.GetSelectOrder(), lOrder);

    lObject.mActions.clear();
    EXPECT_TRUE(lObject.SetSelectFlag(0));
    EXPECT_THAT(lObject.mActions, ElementsAre(kPlugUnselected));
    lObject.SetSelectFlag(1);
    lObject.ResetToDefault();
    EXPECT_EQ(0, lObject.GetSelectFlags());
}

TEST_F(LegacyTest, FlagsIdentityAndDestroy)
{
    VObject* lObject = new VObject();
    EXPECT_EQ(0x2b3df, lObject->GetObjectFlags());
    EXPECT_EQ(0x2b3df | 0x40000, lObject->EnableObjectFlags(0x40000));
    EXPECT_TRUE(lObject->HasObjectFlags(0x40000 | 0x20));
    EXPECT_FALSE(lObject->HasAllObjectFlags(0x40000 | 0x20 | 0x400));
    EXPECT_EQ(0x2b3df, lObject->DisableObjectFlags(0x40000));
    EXPECT_TRUE(lObject->Is(VObject::ClassId));
    EXPECT_TRUE(lObject->Is(VPlug::ClassId));
    EXPECT_FALSE(lObject->Is(VObjectList::ClassId));
    EXPECT_STREQ("VObject", lObject->GetClassIdName());
    EXPECT_EQ(lObject, lObject->IQuery(VObject::kObjectInterfaceId, 0));
    EXPECT_EQ(nullptr, lObject->ObjectClone("x", false, false));
    // The object deletes itself without the deletable flag...
    lObject->SetPlugFlags(lObject->GetPlugFlags() & ~VPlug::kDeletable);
    lObject->Destroy(0);
    // ... a list does not.
    VObjectList lList;
    lList.SetPlugFlags(lList.GetPlugFlags() & ~VPlug::kDeletable);
    lList.Destroy(0);
    EXPECT_EQ(0, lList.GetCount());

    Object_SetProjectModified(true);
    EXPECT_FALSE(Object_GetProjectEmpty());
    Object_SetProjectModified(false);
    Object_SetProjectEmpty(true);
}

TEST_F(LegacyTest, DestroyingAnObjectDisconnectsItsChildrenAndParents)
{
    VObject* lParent = new VObject();
    VObject lChild, lGrandParent;
    lParent->ConnectSrc(&lChild);
    lGrandParent.ConnectSrc(lParent);
    delete lParent;
    EXPECT_EQ(0, lChild.GetDstCount());
    EXPECT_EQ(0, lGrandParent.GetSrcCount());
}
