/*
 * Follows objects as they join, leave and move between entities, and checks what the entity does
 * for them: unique names, events, selection, cleanup and nesting. Changes made on the object or on
 * the entity must reach both sides, and listeners registered on the entity record the events that
 * come out. Most members and listeners live on the stack, so the tests destroy the entities before
 * these go out of scope. The user entity is global state and is reset by the test that sets it.
 */
#include "legacy/VEntity.h"

#include "LegacyTestSupport.h"
#include "legacy/VEntityEventRecords.h"
#include "legacy/VEntityList.h"
#include "legacy/VUniqueNameObjectList.h"

using ::testing::ElementsAre;

namespace {
// Records the entity events (and the plug notices) an entity reports.
class EntityListener : public ICallback
{
public:
    IVObject* IQuery(unsigned long, int) override { return this; }
    void Destroy(int) override {}
    void OnEntity(IRegister*, VEventBase* pEvent)
    {
        ASSERT_EQ(VEntityEventRecord::kType, pEvent->mType);
        // The type was checked above, which is what makes this cast valid. An ASSERT that fails
        // returns before it.
        const VEntityEventRecord* lRecord = static_cast<VEntityEventRecord*>(pEvent);
        mEvents.push_back(lRecord->mEvent);
        mSenders.push_back(lRecord->mSender.Get());
        // Several listeners can share one log, which shows the order between them; their own event
        // lists cannot.
        if (mLog != nullptr) {
            mLog->push_back(mTag);
        }
    }
    void OnPlug(IRegister*, VEventBase* pEvent)
    {
        mPlugActions.push_back(static_cast<VEntityPlugNotifyRecord*>(pEvent)->mAction);
    }

    std::vector<int> mEvents;
    std::vector<VObject*> mSenders;
    std::vector<int> mPlugActions;
    std::vector<char>* mLog = nullptr;
    char mTag = '?';
};

const VCallbackMethod kOnEntity = static_cast<VCallbackMethod>(&EntityListener::OnEntity);
const VCallbackMethod kOnPlug = static_cast<VCallbackMethod>(&EntityListener::OnPlug);

// Gives out the bare pointer from the handle. The tests end such an entity with Destroy(0).
VEntity* MakeEntity(const char* pName)
{
    return VEntityCreate(pName).Get();
}
} // namespace

TEST_F(LegacyTest, MembershipMovesBetweenEntities)
{
    VEntity* lFirst = MakeEntity("first");
    VEntity* lSecond = MakeEntity("second");
    ASSERT_NE(nullptr, lFirst);
    EXPECT_STREQ("first", lFirst->GetObjectName());
    EntityListener lFirstEvents, lSecondEvents;
    lFirst->EntityRegister(&lFirstEvents, kOnEntity);
    lSecond->EntityRegister(&lSecondEvents, kOnEntity);

    VObject lObject;
    lObject.SetObjectName("Thing");
    EXPECT_TRUE(lFirst->ConnectSrc(&lObject));
    EXPECT_EQ(lFirst, lObject.GetEntity());
    EXPECT_FALSE(lFirst->ConnectSrc(&lObject)); // already a member
    EXPECT_EQ(1, lFirst->GetSrcCount());

    // An object has one entity at a time, so joining the second must also take it out of the first
    // and be reported by both.
    EXPECT_TRUE(lSecond->ConnectSrc(&lObject));
    EXPECT_EQ(lSecond, lObject.GetEntity());
    EXPECT_EQ(0, lFirst->GetSrcCount());
    // Searched for and not compared as a whole list, since a move may report other events too.
    EXPECT_NE(std::find(lFirstEvents.mEvents.begin(), lFirstEvents.mEvents.end(), kEntityMemberRemoved),
              lFirstEvents.mEvents.end());
    EXPECT_NE(std::find(lSecondEvents.mEvents.begin(), lSecondEvents.mEvents.end(), kEntityMemberAdded),
              lSecondEvents.mEvents.end());

    // An entity refuses to lose an object that is not its member.
    VObject lStranger;
    lStranger.ConnectDst(lFirst); // joins the first entity
    // Clears the object's side alone. The entity still counts it as a source but, as the object
    // does not name it as its entity, refuses the disconnect.
    lStranger.EntitySet(nullptr);
    EXPECT_FALSE(lFirst->DisconnectSrc(&lStranger));
    EXPECT_EQ(1, lFirst->GetSrcCount());
    // Both sides agree again, so that destroying the entity can release this object as a normal
    // member.
    lStranger.EntitySet(lFirst);

    lFirst->Destroy(0);
    lSecond->Destroy(0);
    EXPECT_EQ(nullptr, lObject.GetEntity());
    EXPECT_EQ(0, lStranger.GetDstCount());
}

TEST_F(LegacyTest, MembersGetUniqueRegisteredNames)
{
    VEntity* lEntity = MakeEntity("names");
    VObject lA, lB, lC;
    lA.SetObjectName("Cube");
    lB.SetObjectName("Cube");
    lC.SetObjectFullName("pre:Ball");
    lEntity->ConnectSrc(&lA);
    lEntity->ConnectSrc(&lB);
    lEntity->ConnectSrc(&lC);
    EXPECT_STREQ("Cube", lA.GetObjectName());
    // The second "Cube" gets a number when it joins, and its original name is kept separately.
    // Lookups ignore case and take a prefix as part of the name.
    EXPECT_STREQ("Cube 1", lB.GetObjectName());
    EXPECT_STREQ("Cube", lB.GetObjectOriginalName());
    EXPECT_EQ(&lA, lEntity->FindObjectByName("CUBE"));
    EXPECT_EQ(&lB, lEntity->FindObjectByName("cube 1"));
    EXPECT_EQ(&lC, lEntity->FindObjectByName("PRE:ball"));

    // A rename re-registers the member.
    lA.SetObjectName("Box");
    EXPECT_EQ(&lA, lEntity->FindObjectByName("box"));
    // The number stays: after the rename nobody answers to "Cube", although that is still the
    // original name of lB.
    EXPECT_EQ(nullptr, lEntity->FindObjectByName("Cube"));
    lEntity->DisconnectSrc(&lB);
    EXPECT_EQ(nullptr, lEntity->FindObjectByName("Cube 1"));
    lEntity->Destroy(0);
}

TEST_F(LegacyTest, EntityEventsAndUpdateCounter)
{
    VEntity* lEntity = MakeEntity("events");
    EntityListener lListener;
    lEntity->EntityRegister(&lListener, kOnEntity);
    lEntity->NotifyLoadBegin();
    // The start of a load leaves the counter at 0; a full load and a full clear together bring it
    // to 2.
    EXPECT_EQ(0, lEntity->GetUpdateCounter());
    lEntity->NotifyLoadEnd();
    lEntity->NotifyClearBegin();
    lEntity->NotifyClearEnd();
    EXPECT_EQ(2, lEntity->GetUpdateCounter());
    EXPECT_THAT(lListener.mEvents, ElementsAre(21, 22, 23, 24));

    // Events 0 and 27 reach nobody; 16 and up only for a member sender.
    lListener.mEvents.clear();
    VObject lMember, lOutsider;
    lEntity->ConnectSrc(&lMember);
    // Joining has itself been reported, so the list is cleared again before the silent cases.
    lListener.mEvents.clear();
    lEntity->EntityNotify(&lMember, 0, nullptr, nullptr, -1);
    lEntity->EntityNotify(&lMember, kEntityReselected, nullptr, nullptr, -1);
    // Two senders that fail the member test: none at all, and an object outside the entity. Event
    // 40 is then sent once more by a member and does arrive, so the sender is what made the
    // difference.
    lEntity->EntityNotify(nullptr, kEntitySecondSelectSet, nullptr, nullptr, -1);
    lEntity->EntityNotify(&lOutsider, 40, nullptr, nullptr, -1);
    EXPECT_TRUE(lListener.mEvents.empty());
    lEntity->EntityNotify(&lMember, 40, nullptr, nullptr, -1);
    EXPECT_THAT(lListener.mEvents, ElementsAre(40));

    // The end of a member removes it without calling the listeners.
    lListener.mEvents.clear();
    // Sent by hand while the object is still alive. The entity must drop it all the same.
    lMember.EntityNotify(kEntityObjectEnd, nullptr, nullptr, -1);
    EXPECT_EQ(0, lEntity->GetSrcCount());
    EXPECT_EQ(std::find(lListener.mEvents.begin(), lListener.mEvents.end(), kEntityObjectEnd), lListener.mEvents.end());

    // Plug listeners hear no source-side notice.
    lEntity->EntityPlugNotifyRegister(&lListener, kOnPlug);
    for (int lAction : {1, 3, 5, 7, 9}) {
        // The odd actions stay silent here, while the one sent after the loop is heard, which
        // shows that the listener was registered properly.
        lEntity->EntityPlugNotify(nullptr, lAction, lEntity, -1, nullptr, 0, nullptr);
    }
    EXPECT_TRUE(lListener.mPlugActions.empty());
    lEntity->EntityPlugNotify(nullptr, kPlugSrcConnected, lEntity, 0, nullptr, 0, nullptr);
    EXPECT_THAT(lListener.mPlugActions, ElementsAre(kPlugSrcConnected));
    lEntity->Destroy(0);
}

TEST_F(LegacyTest, NestedEntitiesTellTheOuterOneFirst)
{
    VEntity* lOuter = MakeEntity("outer");
    VEntity* lInner = MakeEntity("inner");
    // An entity is an object too and can be a member of another one.
    lOuter->ConnectSrc(lInner);
    EXPECT_EQ(lOuter, lInner->GetEntity());
    std::vector<char> lLog;
    EntityListener lOuterListener, lInnerListener;
    lOuterListener.mLog = &lLog;
    lOuterListener.mTag = 'o';
    lInnerListener.mLog = &lLog;
    lInnerListener.mTag = 'i';
    lOuter->EntityRegister(&lOuterListener, kOnEntity);
    lInner->EntityRegister(&lInnerListener, kOnEntity);
    lInner->NotifyLoadBegin();
    // An event of the inner entity goes up first, so the outer listeners hear it before the inner
    // ones.
    EXPECT_THAT(lLog, ElementsAre('o', 'i'));

    // A member of the inner entity is not the outer entity's member.
    VObject lMember;
    lInner->ConnectSrc(&lMember);
    lOuterListener.mEvents.clear();
    lMember.SetSelectFlag(2);
    // The sender belongs to the inner entity, so its selection event stops there. IsPartOfEntity,
    // on the other hand, follows the chain of entities outwards.
    EXPECT_TRUE(lOuterListener.mEvents.empty());
    EXPECT_TRUE(lMember.IsPartOfEntity(lOuter));
    lOuter->Destroy(0);
    lInner->Destroy(0);
}

TEST_F(LegacyTest, SelectionListAndSelectAll)
{
    VEntity* lEntity = MakeEntity("selection");
    VObject lA, lB, lC;
    lEntity->ConnectSrc(&lA);
    lEntity->ConnectSrc(&lB);
    lEntity->ConnectSrc(&lC);
    lC.SetSelectFlag(1);
    lA.SetSelectFlag(1);
    EXPECT_EQ(2, lEntity->ObjectGetSelectedCount(-1));
    // While the list is kept up to date it holds the order of selecting: lC came first, though lA
    // joined the entity earlier.
    EXPECT_EQ(&lC, lEntity->ObjectGetSelected(0, -1));
    // An unselection drops the list; the rebuild takes the member order.
    lB.SetSelectFlag(1);
    // This drops the list, and the next count builds it anew by walking the members. That is why
    // index 0 is now lA.
    lB.SetSelectFlag(0);
    EXPECT_EQ(nullptr, lEntity->GetSelectionList());
    EXPECT_EQ(2, lEntity->ObjectGetSelectedCount(VObject::ClassId));
    EXPECT_EQ(&lA, lEntity->ObjectGetSelected(0, -1));
    EXPECT_EQ(0, lA.GetDstCount() - 1); // the list is not among the parents

    EntityListener lListener;
    lEntity->EntityRegister(&lListener, kOnEntity);
    lB.EnableObjectFlags(0x80000000);
    // lC is the exception and keeps its flag, while lA loses its own. The single changes are
    // enclosed in one transaction, so its begin and end are the first and last events.
    EXPECT_TRUE(lEntity->ObjectSelectAll(false, &lC, 0x80000000));
    EXPECT_EQ(0, lA.GetSelectFlags());
    EXPECT_EQ(1, lC.GetSelectFlags());
    EXPECT_EQ(kEntityTransactionBegin, lListener.mEvents.front());
    EXPECT_EQ(kEntityTransactionEnd, lListener.mEvents.back());
    lEntity->SelectAll(true, nullptr, 0);
    // With no flag to exclude by, lB is selected too, although it still carries 0x80000000.
    EXPECT_EQ(3, lEntity->ObjectGetSelectedCount(-1));

    // Focus.
    lB.Focus();
    EXPECT_TRUE(lB.IsFocused());
    EXPECT_FALSE(lA.IsFocused());
    lEntity->Destroy(0);
}

TEST_F(LegacyTest, CleanupByStateVisitsEveryMember)
{
    VEntity* lEntity = MakeEntity("cleanup");
    // These two are destroyed by the cleanup and so must be on the heap. lBusy is on the stack and
    // must survive, which its second parent ensures.
    VObject* lFree1 = new VObject("free1", lEntity);
    VObject* lFree2 = new VObject("free2", lEntity);
    VObject lBusy("busy", lEntity);
    VObject lParent;
    lParent.ConnectSrc(&lBusy);
    // Handles, because the bare pointers tell nothing once the objects are gone.
    const HdlVObject lHandle1(static_cast<VPlug*>(lFree1));
    const HdlVObject lHandle2(static_cast<VPlug*>(lFree2));
    EXPECT_TRUE(lEntity->CleanupIfInState(0, VObject::ClassId));
    EXPECT_FALSE(lHandle1.IsAlive());
    // Destroying the first object shortens the member list during the walk; the second must still
    // get its turn.
    EXPECT_FALSE(lHandle2.IsAlive());
    // The busy object got its parent's child as a member: both remain.
    EXPECT_EQ(lEntity, lBusy.GetEntity());
    EXPECT_FALSE(lEntity->CleanupIfInState(0, &lBusy));
    lEntity->Destroy(0);
}

TEST_F(LegacyTest, UserEntityAndEntityList)
{
    EXPECT_EQ(nullptr, VEntity_GetUser());
    HdlVEntity lHandle = VEntityCreate("user");
    VEntity_SetUser(lHandle);
    EXPECT_EQ(lHandle.Get(), VEntity_GetUser());
    lHandle->Destroy(0);
    // The global handle does not keep the entity alive, and after its end answers null, not an old
    // pointer.
    EXPECT_EQ(nullptr, VEntity_GetUser());
    // An empty handle clears the global for the tests that follow.
    VEntity_SetUser(HdlVEntity());
    EXPECT_TRUE(VEntity_Init());
    EXPECT_TRUE(VEntity_Release());

    VEntityList lList;
    HdlVEntity lOther = VEntityCreate("listed");
    // Add returns the position of the new element, which starts at 0.
    EXPECT_EQ(0, lList.Add(lOther));
    EXPECT_EQ(lOther.Get(), lList[0].Get());
    // The list answers to the class it derives from, not to the class of its elements.
    EXPECT_TRUE(lList.Is(VGenericObjectList::ClassId));
    EXPECT_FALSE(lList.Is(VEntity::ClassId));
    lOther->Destroy(0);
}
