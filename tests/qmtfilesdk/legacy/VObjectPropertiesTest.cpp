#include "legacy/VObject.h"

#include "LegacyTestSupport.h"
#include "legacy/VEvaluateInfo.h"
#include "legacy/VPropertyTemplate.h"

TEST_F(LegacyTest, CreatingPropertiesByType)
{
    VObject lObject;
    VProperty* lFirst = lObject.CreatePropertyFromType("Size", eVPropInt, nullptr, false, false, nullptr, false);
    VProperty* lSecond = lObject.CreatePropertyFromType("Size", eVPropInt, nullptr, false, false, nullptr, false);
    VProperty* lThird = lObject.CreatePropertyFromType("Size", eVPropInt, nullptr, false, false, nullptr, false);
    EXPECT_STREQ("Size", lFirst->GetPropertyName());
    EXPECT_STREQ("Size 0", lSecond->GetPropertyName());
    EXPECT_STREQ("Size 1", lThird->GetPropertyName());
    EXPECT_EQ(lFirst, lObject.CreatePropertyFromType("Size", eVPropInt, nullptr, false, false, nullptr, true));
    EXPECT_EQ(3, lObject.GetPropertyCount());
    EXPECT_EQ(3, lObject.GetOwnedPlugCount());

    VProperty* lEnum = lObject.CreatePropertyFromType("Mode", eVPropEnum, nullptr, true, false, nullptr, false);
    EXPECT_EQ(eVPropEnum, lEnum->GetPropertyType());
    EXPECT_EQ(0.0, lEnum->GetPropertyMin());
    EXPECT_EQ(100.0, lEnum->GetPropertyMax());
    EXPECT_TRUE(lEnum->IsAnimatable());
    EXPECT_TRUE(lEnum->IsDynamic());
    VProperty* lVector4 = lObject.CreatePropertyFromType("V4", eVPropVector4D, nullptr, false, false, nullptr, false);
    EXPECT_EQ(eVPropVector3D, lVector4->GetPropertyType());
    for (int lType : {0, 3, 5, 10, 11, 19, -1}) {
        EXPECT_EQ(nullptr, lObject.CreatePropertyFromType("x", lType, nullptr, false, false, nullptr, false)) << lType;
    }
    // Objects with flag 0x20 take no user property.
    lObject.EnableObjectFlags(VObject::kObjectNoUserProperties);
    EXPECT_EQ(nullptr, lObject.CreatePropertyFromType("u", eVPropInt, nullptr, false, true, nullptr, false));
}

TEST_F(LegacyTest, DynamicPropertiesReuseTemporariesAndRenameUserProperties)
{
    VObject lObject;
    VProperty* lUser = lObject.CreatePropertyFromType("Speed", eVPropDouble, nullptr, false, true, nullptr, false);
    bool lCreated = false;
    VProperty* lDynamic = lObject.CreateDynamicProperty("Speed", eVPropDouble, nullptr, false, &lCreated);
    EXPECT_TRUE(lCreated);
    EXPECT_STREQ("Speed 1", lUser->GetPropertyName());
    EXPECT_STREQ("Speed", lDynamic->GetPropertyName());

    lDynamic->GetPropertyInfo().ModifyFlag(VPropertyInfo::eTemporary, true);
    EXPECT_EQ(lDynamic, lObject.CreateDynamicProperty("Speed", eVPropDouble, nullptr, false, &lCreated));
    EXPECT_FALSE(lCreated);
    EXPECT_FALSE(lDynamic->IsTemporary());
    VProperty* lOther = lObject.CreateDynamicProperty("Speed", eVPropDouble, nullptr, false, nullptr);
    EXPECT_STREQ("Speed 0", lOther->GetPropertyName());

    EXPECT_EQ(1, lObject.GetUserPropertyCount());
    EXPECT_EQ(lUser, lObject.GetUserProperty(0));
    EXPECT_EQ(nullptr, lObject.GetUserProperty(1));
    EXPECT_TRUE(lObject.RemoveUserProperty(0));
    EXPECT_EQ(0, lObject.GetUserPropertyCount());
    EXPECT_FALSE(lObject.RemoveUserProperty(lOther));
}

TEST_F(LegacyTest, PropertyListNotifications)
{
    class Watching : public VObject
    {
    public:
        bool PropertyNotify(int pEvent, VProperty*, bool, const char*) override
        {
            mEvents.push_back(pEvent);
            return true;
        }
        std::vector<int> mEvents;
    };
    Watching lObject;
    VProperty* lProperty = lObject.CreatePropertyFromType("P", eVPropBool, nullptr, false, false, nullptr, false);
    EXPECT_TRUE(lObject.PropertyDestroy(lProperty));
    EXPECT_EQ((std::vector<int>{8, 11, 9, 12}), lObject.mEvents);
    EXPECT_FALSE(lObject.PropertyIndexDestroy(-1));
    EXPECT_FALSE(lObject.PropertyIndexRemoveFromList(-1));

    // A static property stays alive and only loses its connections.
    VPropertyTemplate<int> lStatic;
    lStatic.SetPropertyInfo("static", &lObject, nullptr, nullptr);
    lObject.PropertyAddToList(&lStatic);
    VPlug lSrc;
    lStatic.ConnectSrc(&lSrc);
    EXPECT_TRUE(lObject.PropertyDestroy(&lStatic));
    EXPECT_EQ(0, lStatic.GetSrcCount());
    lObject.DisconnectOwnedPlug(&lStatic);
}

TEST_F(LegacyTest, CloningAndTransferringUserProperties)
{
    VObject lSource, lTarget;
    lSource.CreatePropertyFromType("Speed", eVPropDouble, nullptr, false, true, nullptr, false)
        ->SetPropertyMinMax(2, 3);
    lSource.CreatePropertyFromType("Static", eVPropInt, nullptr, false, false, nullptr, false);
    lTarget.TransferPropertiesFrom(lSource, VObject::kTransferCloneUser | VObject::kTransferStatic);
    ASSERT_EQ(1, lTarget.GetPropertyCount());
    EXPECT_STREQ("Speed", lTarget.GetProperty(0)->GetPropertyName());
    EXPECT_EQ(3.0, lTarget.GetProperty(0)->GetPropertyMax());
    EXPECT_EQ(nullptr, lTarget.CloneUserProperty(nullptr));
}

TEST_F(LegacyTest, EvaluationStates)
{
    VObject lObject;
    VStateMember lOne, lEight, lTwo;
    int lUsed = 0;
    EXPECT_EQ(0, lObject.StateMemberAdd(&lOne, 1, lUsed));
    EXPECT_EQ(16, lObject.GetStateSize());
    EXPECT_EQ(4, lUsed);
    VEvaluationState* lBlock = lObject.GetEvaluationState(0);
    ASSERT_NE(nullptr, lBlock);
    static_cast<char*>(lBlock->mData)[0] = 42;
    EXPECT_EQ(16, lObject.StateMemberAdd(&lEight, 8, lUsed));
    EXPECT_EQ(36, lObject.GetStateSize());
    EXPECT_EQ(24, lUsed);
    EXPECT_EQ(36, lObject.StateMemberAdd(&lTwo, 2, lUsed));
    EXPECT_EQ(52, lObject.GetStateSize());
    EXPECT_EQ(40, lUsed);
    EXPECT_EQ(36, lTwo.mOffset);
    // Existing blocks were re-created with their data.
    EXPECT_EQ(42, static_cast<char*>(lObject.GetEvaluationState(0)->mData)[0]);

    // A per-evaluation member takes the block of the context, prepared once.
    lTwo.mPerEvaluation = true;
    VEvaluateInfo lInfo;
    lInfo.mEvaluationId = 9;
    lInfo.mStateIndex = 2;
    lInfo.mSourceStateIndex = 1;
    VEvaluationState* lState = lObject.GetEvaluationState(&lInfo, &lTwo);
    ASSERT_NE(nullptr, lState);
    EXPECT_EQ(9, lState->mEvaluationId);
    EXPECT_EQ(3, lObject.GetEvaluationStateCount());
    EXPECT_EQ(lState, lObject.GetEvaluationState(&lInfo, &lTwo));
    EXPECT_EQ(lObject.GetEvaluationState(0), lObject.GetEvaluationState(&lInfo, &lOne));
    EXPECT_NE(nullptr, lObject.GetEvaluationState(nullptr, &lTwo));
    lObject.ClearStates();
    EXPECT_EQ(0, lObject.GetEvaluationStateCount());
}
