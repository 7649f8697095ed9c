/*
 * Builds small graphs of plugs and checks both ends of each link through the source and
 * destination lists. Connecting first asks the two ends for permission, then adds the entries and
 * sends begin and done notices, which RecordingPlug logs in mSeen. Further tests follow what hangs
 * on the same lists: one-way links, reordering, replacement, filtered sub-plugs, external
 * listeners and owned plugs. Logs are cleared between steps because they keep growing, and the
 * order of entries and notices is part of what is checked.
 */
#include "legacy/VPlug.h"

#include "LegacyTestSupport.h"

using ::testing::ElementsAre;

TEST_F(LegacyTest, ConnectingTwiceMakesTwoEntriesAndDisconnectRemovesTheLater)
{
    VPlug lSrc, lDst, lOther;
    EXPECT_TRUE(lDst.ConnectSrc(&lSrc, 1));
    EXPECT_TRUE(lDst.ConnectSrc(&lOther, 0));
    EXPECT_TRUE(lDst.ConnectSrc(&lSrc, 5));
    // Entries are not merged: the second link from lSrc gets its own place and its own type, and
    // lSrc lists lDst twice to match.
    EXPECT_THAT(Sources(lDst), ElementsAre(&lSrc, &lOther, &lSrc));
    EXPECT_THAT(Destinations(lSrc), ElementsAre(&lDst, &lDst));
    EXPECT_TRUE(VPlug::DisconnectPlug(&lSrc, &lDst));
    EXPECT_THAT(Sources(lDst), ElementsAre(&lSrc, &lOther));
    // The two lSrc entries had types 1 at index 0 and 5 at index 2. Type 1 remaining at index 0
    // shows that the later entry was the one removed.
    EXPECT_EQ(1, lDst.GetSrcType(0));

    // Refusals: null ends, a plug to itself, a missing flag, a refusing
    // filter, and disconnecting what is not connected.
    EXPECT_FALSE(VPlug::ConnectPlug(nullptr, &lDst));
    EXPECT_FALSE(VPlug::ConnectPlug(&lDst, &lDst));
    EXPECT_FALSE(VPlug::DisconnectPlug(&lOther, &lSrc));
    VPlug lClosed;
    // The flags are replaced as a whole, so a plug given this one flag no longer accepts sources.
    lClosed.SetPlugFlags(VPlug::kAcceptDestinations);
    EXPECT_FALSE(lClosed.ConnectSrc(&lSrc));
    VPlug lPicky;
    // The filter lets through plugs of the VPlugList class, so the plain lSrc is turned down below
    // while lList is accepted.
    lPicky.SetFilter(VPlug_GetFilter(VPlugList::ClassId), 0);
    EXPECT_FALSE(lPicky.ConnectSrc(&lSrc));
    VPlugList lList;
    EXPECT_TRUE(lPicky.ConnectSrc(&lList));
}

TEST_F(LegacyTest, NotificationsOfAConnectionAndADisconnection)
{
    RecordingPlug lSrc, lDst;
    ASSERT_TRUE(lDst.ConnectSrc(&lSrc, 5));
    EXPECT_THAT(lDst.Actions(), ElementsAre(kPlugRequestSrc, kPlugSrcConnectBegin, kPlugSrcConnected));
    EXPECT_THAT(lSrc.Actions(), ElementsAre(kPlugRequestDst, kPlugDstConnectBegin, kPlugDstConnected));
    // The third notice is the completed connection. It carries the index of the new entry, 0, and
    // the type passed to ConnectSrc, 5.
    EXPECT_EQ(0, lDst.mSeen[2].mIndex);
    EXPECT_EQ(5, lDst.mSeen[2].mType);
    lSrc.mSeen.clear();
    lDst.mSeen.clear();
    ASSERT_TRUE(lDst.DisconnectSrc(&lSrc));
    EXPECT_THAT(lDst.Actions(), ElementsAre(kPlugSrcDisconnectBegin, kPlugSrcDisconnected));
    EXPECT_THAT(lSrc.Actions(), ElementsAre(kPlugDstDisconnectBegin, kPlugDstDisconnected));

    // A request answered false refuses the connection on either side.
    lDst.mRefuseAction = kPlugRequestSrc;
    EXPECT_FALSE(lDst.ConnectSrc(&lSrc));
    // With -1 the destination refuses nothing, so the next attempt is stopped by the source's
    // answer alone.
    lDst.mRefuseAction = -1;
    lSrc.mRefuseAction = kPlugRequestDst;
    EXPECT_FALSE(lDst.ConnectSrc(&lSrc));
    // Neither refused attempt may leave a half-made entry in the destination.
    EXPECT_EQ(0, lDst.GetSrcCount());
}

TEST_F(LegacyTest, OneWayConnectionsAreListedOnlyByTheDestination)
{
    RecordingPlug lSrc, lDst;
    // Bit 2 of the connection type makes the link one-way: the source gets no list entry and is
    // sent no notice, not even the request.
    ASSERT_TRUE(lDst.ConnectSrc(&lSrc, 2));
    EXPECT_THAT(Sources(lDst), ElementsAre(&lSrc));
    EXPECT_EQ(0, lSrc.GetDstCount());
    EXPECT_TRUE(lSrc.mSeen.empty());

    RecordingPlug lOneWay;
    // The flag is added to the existing ones so that sources stay accepted. It turns a link
    // requested with type 0 into a one-way link, which shows as bit 2 in the stored type.
    lOneWay.SetPlugFlags(lOneWay.GetPlugFlags() | VPlug::kOneWaySources);
    RecordingPlug lOther;
    ASSERT_TRUE(lOneWay.ConnectSrc(&lOther, 0));
    EXPECT_EQ(2, lOneWay.GetSrcType(0) & 2);
    EXPECT_EQ(0, lOther.GetDstCount());

    lDst.mSeen.clear();
    // The source has no entry for this link, so the disconnection has to be found through the
    // destination's list, and only the destination is notified.
    EXPECT_TRUE(VPlug::DisconnectPlug(&lSrc, &lDst));
    EXPECT_THAT(lDst.Actions(), ElementsAre(kPlugSrcDisconnectBegin, kPlugSrcDisconnected));
    EXPECT_TRUE(lSrc.mSeen.empty());
}

TEST_F(LegacyTest, InsertionAnchors)
{
    VPlug lDst, lA, lB, lC;
    lDst.ConnectSrc(&lA);
    lDst.ConnectSrc(&lB);
    // Index 0 puts the new source ahead of the current first one, turning lA, lB into lC, lA, lB.
    EXPECT_TRUE(lDst.ConnectSrcAt(0, &lC));
    EXPECT_THAT(Sources(lDst), ElementsAre(&lC, &lA, &lB));
    VPlug lD;
    // An index past the end is not an error. With three sources, 42 simply appends.
    EXPECT_TRUE(lDst.ConnectSrcAt(42, &lD));
    EXPECT_THAT(Sources(lDst), ElementsAre(&lC, &lA, &lB, &lD));
    VPlug lSrc, lX, lY;
    lSrc.ConnectDst(&lX);
    EXPECT_TRUE(lSrc.ConnectDstAt(0, &lY));
    EXPECT_THAT(Destinations(lSrc), ElementsAre(&lY, &lX));
}

// Checks the order left by moves and swaps, with the sources a, b and c spelled out as a string.
// Each case builds a new set of plugs, so no case depends on the order left by the one before.
TEST_F(LegacyTest, MovingAndSwappingSources)
{
    struct Case
    {
        const char* mName;
        int mA;
        int mB;
        bool mSwap;
        const char* mExpected;
    };
    // A move takes the plug out and closes the gap: moving 0 to 2 takes a from abc, leaves bc, and
    // puts a at index 2, giving bca. A swap leaves the middle plug alone and gives cba whichever
    // index comes first.
    const Case lCases[] = {
        {"move 0 to 2", 0, 2, false, "bca"},
        {"move 2 to 0", 2, 0, false, "cab"},
        {"swap 0 and 2", 0, 2, true, "cba"},
        {"swap 2 and 0", 2, 0, true, "cba"},
    };
    for (const Case& lCase : lCases) {
        VPlug lDst, lA, lB, lC;
        lDst.ConnectSrc(&lA);
        lDst.ConnectSrc(&lB);
        lDst.ConnectSrc(&lC);
        if (lCase.mSwap) {
            EXPECT_TRUE(lDst.SwapSrc(lCase.mA, lCase.mB)) << lCase.mName;
        } else {
            EXPECT_TRUE(lDst.MoveSrcAt(lCase.mA, lCase.mB)) << lCase.mName;
        }
        std::string lOrder;
        for (VPlug* lPlug : Sources(lDst)) {
            lOrder += lPlug == &lA ? 'a' : lPlug == &lB ? 'b' : 'c';
        }
        EXPECT_EQ(lCase.mExpected, lOrder) << lCase.mName;
    }
    VPlug lDst, lA, lB, lC;
    lDst.ConnectSrc(&lA);
    lDst.ConnectSrc(&lB);
    lDst.ConnectSrc(&lC);
    // Source 1 already stands right before source 2, so there is nothing to move and the answer is
    // false.
    EXPECT_FALSE(lDst.InternalMoveSrcBefore(1, 2));
    EXPECT_FALSE(lDst.MoveSrcAt(1, 1));
    // Moves are strict where insertion is lenient: with three sources the last valid index is 2,
    // so 3 is refused instead of meaning the end.
    EXPECT_FALSE(lDst.MoveSrcAt(0, 3));
    EXPECT_FALSE(lDst.MoveSrcAt(-1, 0));
    EXPECT_THAT(Sources(lDst), ElementsAre(&lA, &lB, &lC));
}

TEST_F(LegacyTest, ReplacingASourceKeepsItsPlaceAndNotifiesBothEnds)
{
    RecordingPlug lDst, lA, lB, lC, lD;
    lDst.ConnectSrc(&lA);
    lDst.ConnectSrc(&lB, 4);
    lDst.ConnectSrc(&lC);
    lDst.mSeen.clear();
    lB.mSeen.clear();
    // The old link had type 4. Passing -1 does not carry that over: the new entry at index 1 ends
    // up with type 0.
    ASSERT_TRUE(lDst.ReplaceInSrc(&lB, &lD, -1));
    EXPECT_THAT(Sources(lDst), ElementsAre(&lA, &lD, &lC));
    EXPECT_EQ(0, lDst.GetSrcType(1));
    // The replace notices bracket everything else the plug is sent, so only the first and last
    // records are compared. lDst also learns the new plug through mExtra.
    EXPECT_EQ(kPlugDstReplaceBegin, lDst.mSeen.front().mAction);
    EXPECT_EQ(&lD, lDst.mSeen.front().mExtra);
    EXPECT_EQ(kPlugDstReplaceEnd, lDst.mSeen.back().mAction);
    // The names are seen from the other end: the plug being replaced gets the source pair of
    // notices, while lDst gets the destination pair.
    EXPECT_EQ(kPlugSrcReplaceBegin, lB.mSeen.front().mAction);
    EXPECT_EQ(kPlugSrcReplaceEnd, lB.mSeen.back().mAction);
    EXPECT_EQ(0, lB.GetDstCount());

    // Replacing a plug that is not connected sends nothing.
    lDst.mSeen.clear();
    EXPECT_FALSE(lDst.ReplaceInSrc(&lB, &lD, -1));
    EXPECT_TRUE(lDst.mSeen.empty());
    // ReplaceSrcAt beyond the count connects at the end.
    EXPECT_TRUE(lDst.ReplaceSrcAt(7, &lB));
    EXPECT_THAT(Sources(lDst), ElementsAre(&lA, &lD, &lC, &lB));
}

// A sub-plug is a filtered view of its owner: it lists those of the owner's sources that pass its
// filter, in the owner's order. The view follows later changes, and a link made through it becomes
// a link of the owner.
TEST_F(LegacyTest, SubPlugsMirrorTheConnectionsOfTheirClass)
{
    VPlug lOwner, lPlain1, lPlain2;
    VPlugList lList1, lList2;
    lOwner.ConnectSrc(&lPlain1);
    lOwner.ConnectSrc(&lList1);
    VPlug* lSub = lOwner.SubPlugGetOrCreate(VPlug_GetFilter(VPlugList::ClassId));
    ASSERT_NE(nullptr, lSub);
    EXPECT_NE(&lOwner, lSub);
    // Asking again with the same filter finds the existing sub-plug instead of making a second
    // one.
    EXPECT_EQ(lSub, lOwner.SubPlugGetOrCreate(VPlug_GetFilter(VPlugList::ClassId)));
    EXPECT_THAT(Sources(*lSub), ElementsAre(&lList1));

    // New connections reach the sub-plug in the owner's order.
    lOwner.ConnectSrcAt(0, &lList2);
    // lPlain2 fails the class filter, so it shows up in the owner but not in the sub-plug.
    lOwner.ConnectSrc(&lPlain2);
    EXPECT_THAT(Sources(*lSub), ElementsAre(&lList2, &lList1));
    // Connecting through the sub-plug connects its owner.
    VPlugList lList3;
    EXPECT_TRUE(lSub->ConnectSrc(&lList3));
    // The new source sees the owner as its destination, not the sub-plug it was connected through.
    EXPECT_EQ(&lOwner, lList3.GetDst(0));
    EXPECT_THAT(Sources(*lSub), ElementsAre(&lList2, &lList1, &lList3));
    lOwner.DisconnectSrc(&lList1);
    EXPECT_THAT(Sources(*lSub), ElementsAre(&lList2, &lList3));

    // The accept-all filters answer the plug itself.
    EXPECT_EQ(&lOwner, lOwner.SubPlugGetOrCreate(ClassDefinitionNone.GetFilter()));
    EXPECT_EQ(&lOwner, lOwner.SubPlugGetOrCreate(VPlug::ClassDefinition.GetFilter()));
    // The two requests above returned the owner itself, so the count still covers just the
    // VPlugList sub-plug.
    EXPECT_EQ(1, lOwner.GetSubPlugCount());

    // Class-filtered disconnection.
    lOwner.DisconnectAllSrc(VPlugList::ClassId);
    EXPECT_THAT(Sources(lOwner), ElementsAre(&lPlain1, &lPlain2));
    EXPECT_EQ(0, lSub->GetSrcCount());
}

TEST_F(LegacyTest, SubPlugTableIsBounded)
{
    VPlug lOwner;
    std::vector<VPlug*> lExtra;
    for (int i = 0; i < VPlug::kMaxSubPlugs; ++i) {
        VPlug* lSub = new VPlug();
        // Marking the plug as created on demand leaves its deletion to lOwner. It is set before
        // the plug is handed over, and the loop itself never deletes it.
        lSub->SetPlugFlags(lSub->GetPlugFlags() | VPlug::kCreatedOnDemand);
        lSub->SetFilter(VPlug::ClassDefinition.GetFilter(), VPlug::kType);
        ASSERT_TRUE(lOwner.ConnectOwnedPlug(lSub));
    }
    EXPECT_EQ(VPlug::kMaxSubPlugs, lOwner.GetSubPlugCount());
    VPlug lOneTooMany;
    lOneTooMany.SetFilter(VPlug::ClassDefinition.GetFilter(), VPlug::kType);
    EXPECT_FALSE(lOwner.SubPlugAdd(&lOneTooMany));
    // A new filter would need another slot, so with a full table the answer is null. Callers have
    // to check for that.
    EXPECT_EQ(nullptr, lOwner.SubPlugGetOrCreate(VPlug_GetFilter(VPlugList::ClassId)));
    VPlug lSrc;
    // A full sub-plug table does not stop ordinary connections.
    EXPECT_TRUE(lOwner.ConnectSrc(&lSrc));
    EXPECT_EQ(VPlug::kMaxSubPlugs, lOwner.GetSubPlugCount());
    // The owner destroys the sub-plugs created on demand.
}

namespace {
// Records the notices it receives from a plug it is registered with. On the first one it can also
// remove another listener from that plug, which changes the handler list while the plug is still
// walking it.
class Listener : public VPlug
{
public:
    bool OnNotify(VPlugCallstack*, int pAction, VPlug*, int, VPlug*, kConnectionType, VPlug*)
    {
        mActions.push_back(pAction);
        if (mTarget != nullptr && mUnregisterOnFirst) {
            mTarget->UnregisterExternalPlugNotify(mUnregisterWho);
            // Cleared after the first removal, so later notices are just recorded.
            mUnregisterOnFirst = false;
        }
        return true;
    }
    bool OnState(VPlugCallstack*, int pAction, VPlug*, void*, void*, int)
    {
        mStates.push_back(pAction);
        return true;
    }

    std::vector<int> mActions;
    std::vector<int> mStates;
    VPlug* mTarget = nullptr;
    VPlug* mUnregisterWho = nullptr;
    bool mUnregisterOnFirst = false;
};
} // namespace

TEST_F(LegacyTest, ExternalHandlersUnregisteredDuringAWalk)
{
    VPlug lPlug, lSrc;
    Listener lFirst, lSecond;
    // The casts turn pointers to Listener members into pointers to VPlug members. That is valid as
    // long as the handlers are called on a Listener object, as they are here.
    lPlug.RegisterExternalPlugNotify(&lFirst, nullptr, static_cast<VPlug::StateNotifyHandler>(&Listener::OnState),
                                     static_cast<VPlug::NotifyHandler>(&Listener::OnNotify));
    lPlug.RegisterExternalPlugNotify(&lSecond, nullptr, nullptr,
                                     static_cast<VPlug::NotifyHandler>(&Listener::OnNotify));
    lFirst.mTarget = &lPlug;
    lFirst.mUnregisterWho = &lSecond;
    lFirst.mUnregisterOnFirst = true;

    // One notice starts the walk. lFirst is called first and removes lSecond, which must then be
    // skipped although it was registered when the walk began.
    lPlug.BeginChange();
    EXPECT_THAT(lFirst.mActions, ElementsAre(kPlugChangeBegin));
    EXPECT_TRUE(lSecond.mActions.empty());
    EXPECT_EQ(1, lPlug.GetExternalNotifyCount());

    lPlug.ConnectSrc(&lSrc);
    EXPECT_THAT(lFirst.mActions,
                ElementsAre(kPlugChangeBegin, kPlugRequestSrc, kPlugSrcConnectBegin, kPlugSrcConnected));
    EXPECT_TRUE(lSecond.mActions.empty());
    lPlug.UnregisterExternalPlugNotify(&lFirst);
    EXPECT_EQ(0, lPlug.GetExternalNotifyCount());
}

TEST_F(LegacyTest, OwnedPlugsPassNotificationsToTheirOwner)
{
    RecordingPlug lOwner;
    VPlug* lOwned = new VPlug();
    EXPECT_TRUE(lOwner.ConnectOwnedPlug(lOwned));
    // A plug that already belongs to this owner is refused a second time.
    EXPECT_FALSE(lOwner.ConnectOwnedPlug(lOwned));
    VPlug lSrc;
    lOwned->ConnectSrc(&lSrc);
    ASSERT_FALSE(lOwner.mSeen.empty());
    // The owner is sent the notice although it is no end of the link. The plug argument still
    // names the owned plug, so the owner can tell where it came from.
    EXPECT_EQ(lOwned, lOwner.mSeen.back().mPlug);
    EXPECT_EQ(kPlugSrcConnected, lOwner.mSeen.back().mAction);
    EXPECT_TRUE(lOwner.DisconnectOwnedPlug(lOwned));
    EXPECT_EQ(nullptr, lOwned->GetOwnerPlug());
    // After DisconnectOwnedPlug the test owns the plug again and has to delete it. The deletion
    // also drops the entry that lSrc held for it.
    delete lOwned;
    EXPECT_EQ(0, lSrc.GetDstCount());
}

// A one-way source does not list its destinations, yet its deletion must still clear the holder's
// entry, or the holder would keep a dangling pointer.
TEST_F(LegacyTest, ADyingOneWaySourceLeavesNoEntryBehind)
{
    RecordingPlug lHolder;
    VPlug* lSource = new VPlug();
    ASSERT_TRUE(lHolder.ConnectSrc(lSource, 2));
    VPlug* lSub = lHolder.SubPlugGetOrCreate(VPlug::ClassDefinition.GetFilter());
    // The base class filter answers the holder itself, so no separate sub-plug takes part in the
    // deletion below.
    EXPECT_EQ(&lHolder, lSub);
    lHolder.mSeen.clear();
    delete lSource;
    EXPECT_EQ(0, lHolder.GetSrcCount());
    EXPECT_THAT(lHolder.Actions(), ElementsAre(kPlugSrcDisconnectBegin, kPlugSrcDisconnected));
}
