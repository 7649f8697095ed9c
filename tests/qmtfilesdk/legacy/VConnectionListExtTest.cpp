/*
 * Checks that the connections of an object can be recorded and later restored after parts of the
 * graph have gone. A backup stores descriptions beside the links, so a restore can find a living
 * partner, remake a lost property or skip what cannot be brought back. The record is kept by the
 * object itself or in a list supplied by the caller.
 */
#include "legacy/VConnectionListExt.h"

#include "LegacyTestSupport.h"
#include "legacy/VProperty.h"

TEST_F(LegacyTest, BackupRestoresWhatStillExists)
{
    VObject lObject;
    VObject lFarObject;
    VProperty* lOwn = lObject.CreatePropertyFromType("Own", eVPropDouble, nullptr, false, false, nullptr, false);
    VProperty* lFar = lFarObject.CreatePropertyFromType("Far", eVPropDouble, nullptr, false, false, nullptr, false);
    // An unusual range, so that a property remade from its description can be told from a newly
    // made one.
    lFar->SetPropertyMinMax(-5, 5);
    ASSERT_TRUE(lOwn->ConnectSrc(lFar));
    VObject* lDoomedChild = new VObject();
    VObject lLivingChild;
    lObject.ConnectSrc(lDoomedChild);
    lObject.ConnectSrc(&lLivingChild);

    lObject.BackupConnections();
    ASSERT_NE(nullptr, lObject.GetBackupConnections());
    // Three records: the property's link to "Far" and the object's links to its two children.
    EXPECT_EQ(3, lObject.GetBackupConnections()->GetSrcCount());

    // The far property and one child die; the far property is made again
    // from its description on restore.
    lFarObject.PropertyDestroy(lFar);
    delete lDoomedChild;
    // The living child is merely disconnected. Restore must bring it back but skip the deleted
    // one, which leaves one source.
    lObject.DisconnectSrc(&lLivingChild);
    EXPECT_EQ(0, lOwn->GetSrcCount());
    lObject.RestoreConnections();
    ASSERT_EQ(1, lOwn->GetSrcCount());
    VProperty* lRemade = lFarObject.FindPropertyByName("Far");
    ASSERT_NE(nullptr, lRemade);
    EXPECT_EQ(lRemade, lOwn->GetSrc(0));
    EXPECT_EQ(-5.0, lRemade->GetPropertyMin());
    ASSERT_EQ(1, lObject.GetSrcCount());
    EXPECT_EQ(&lLivingChild, lObject.GetSrc(0));

    // Restoring again connects a second time.
    lObject.RestoreConnections();
    EXPECT_EQ(2, lObject.GetSrcCount());
}

TEST_F(LegacyTest, BackupAppendsOrReplacesAndSkipsReferences)
{
    VObject lA, lB, lC;
    VConnectionListExt lList;
    lA.ConnectSrc(&lB);
    // The qualified call reaches the version that writes into a caller's list. True empties the
    // list first; false appends, so the list then holds one source and one destination, until the
    // last call with true drops the destination.
    lA.VPlug::BackupConnections(&lList, true);
    EXPECT_EQ(1, lList.GetSrcCount());
    lC.ConnectDst(&lB);
    lC.VPlug::BackupConnections(&lList, false);
    EXPECT_EQ(1, lList.GetSrcCount());
    EXPECT_EQ(1, lList.GetDstCount());
    lA.VPlug::BackupConnections(&lList, true);
    EXPECT_EQ(0, lList.GetDstCount());

    // A connection to a reference property is recorded but not restored.
    VObject lOwner, lTargetOwner;
    VProperty* lTarget = lTargetOwner.CreatePropertyFromType("T", eVPropInt, nullptr, false, false, nullptr, false);
    VProperty* lReference = lOwner.AddUserReferenceProperty(lTarget, "Ref");
    ASSERT_NE(nullptr, lReference);
    VConnectionListExt lReferences;
    lTarget->BackupConnections(&lReferences, true);
    ASSERT_EQ(1, lReferences.GetDstCount());
    EXPECT_EQ(eVPropReference, lReferences.GetDst(0).mPropertyInfo->mType);
    // Taken just before the restore: the count must stay the same, where an ordinary link would
    // have been connected a second time.
    const int lBefore = lTarget->GetDstCount();
    lTarget->RestoreConnections(&lReferences);
    EXPECT_EQ(lBefore, lTarget->GetDstCount());
}

TEST_F(LegacyTest, BackupRecordsOfADeadOwnerAreSkipped)
{
    VObject lObject;
    VProperty* lOwn = lObject.CreatePropertyFromType("Own", eVPropDouble, nullptr, false, false, nullptr, false);
    VObject* lFarObject = new VObject();
    VProperty* lFar = lFarObject->CreatePropertyFromType("Far", eVPropDouble, nullptr, false, false, nullptr, false);
    lOwn->ConnectSrc(lFar);
    lObject.BackupConnections();
    // Here the owner dies along with its property, so there is no object left on which "Far" could
    // be made again.
    delete lFarObject;
    lObject.RestoreConnections();
    EXPECT_EQ(0, lOwn->GetSrcCount());
}
