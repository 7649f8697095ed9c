#include "object/VQmtMadeObject.h"

#include "ObjectFixture.h"

#include <new>
#include <stdexcept>
#include <string>

namespace {

// The joins the holders announce, while a test watches them.
int gJoinDepth = 0;
int gJoins = 0;

void WatchJoins(bool begins, const void*)
{
    gJoinDepth += begins ? 1 : -1;
    gJoins += begins ? 1 : 0;
}

class VQmtMadeObjectTest : public ObjectTest
{
protected:
    VQmtMadeObjectTest()
    {
        gJoinDepth = 0;
        gJoins = 0;
        QmtSdkSetJoinWatcher(&WatchJoins);
    }
    ~VQmtMadeObjectTest() override { QmtSdkSetJoinWatcher(nullptr); }

    bool IsObjectOfManager(const VQmtObject* object) const
    {
        for (int i = 0; i < mManager->GetObjectCount(); ++i) {
            if (mManager->GetObject(i) == object)
                return true;
        }
        return false;
    }
};

// What a holder does with its object after the join: only an allocation
// that failed in the join itself, when the join did not take, makes it
// give the object back and stop the caller; a failure before the join,
// met and got over elsewhere, does not make a refusal for another reason
// look like want of memory.
TEST_F(VQmtMadeObjectTest, OnlyAFailureInTheJoinItselfMakesARefusalWantOfMemory)
{
    struct Case
    {
        const char* name;
        bool borrowed;
        bool failsBefore; // an allocation fails between making and joining
        bool failsInJoin;
        bool takes;
        bool throws;
    };
    const Case cases[] = {
        {"taken", false, false, false, true, false},
        {"taken after a failure in the join", false, false, true, true, false},
        {"refused", false, false, false, false, false},
        {"refused after a failure got over before the join", false, true, false, false, false},
        {"refused for want of memory in the join", false, false, true, false, true},
        {"refused for want of memory in the join, after another", false, true, true, false, true},
        {"borrowed, refused for want of memory in the join", true, false, true, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestThing* thing = MakeThing("thing");
        bool threw = false;
        TestThing* handed = nullptr;
        try {
            VQmtMadeObject<TestThing> held =
                c.borrowed ? VQmtMadeObject<TestThing>::Borrowed(thing) : VQmtMadeObject<TestThing>(thing);
            if (c.failsBefore)
                QmtSdkNoteAllocationFailure();
            handed = held.HandOn([&]() {
                EXPECT_EQ(gJoinDepth, 1) << "the join is not announced";
                if (c.failsInJoin)
                    QmtSdkNoteAllocationFailure();
                return c.takes;
            });
            EXPECT_FALSE(held) << "the holder kept what it handed on";
        } catch (const std::bad_alloc&) {
            threw = true;
        }
        EXPECT_EQ(threw, c.throws);
        EXPECT_EQ(handed, c.throws ? nullptr : thing);
        const bool kept = IsObjectOfManager(thing);
        EXPECT_EQ(kept, !c.throws) << "the object given back, or kept";
        EXPECT_EQ(gJoinDepth, 0);
        // What happened decides, not what was expected: a wrong answer is a
        // failure of this case, never a second destruction or a leak.
        if (kept)
            thing->Destroy();
    }
    EXPECT_EQ(gJoins, static_cast<int>(sizeof cases / sizeof cases[0]));
}

// A join that throws leaves through the holder, which gives its object
// back; the join is announced as ended all the same. A holder of nothing
// hands on nothing, whatever the join answers.
TEST_F(VQmtMadeObjectTest, AJoinThatThrowsGivesTheObjectBack)
{
    TestThing* thing = MakeThing("thing");
    EXPECT_THROW(
        {
            VQmtMadeObject<TestThing> held(thing);
            held.HandOn([]() -> bool { throw std::runtime_error("the join gave up"); });
        },
        std::runtime_error);
    EXPECT_FALSE(IsObjectOfManager(thing));
    EXPECT_EQ(gJoinDepth, 0);

    VQmtMadeObject<TestThing> none;
    EXPECT_EQ(none.HandOn([]() {
        QmtSdkNoteAllocationFailure();
        return false;
    }),
              nullptr);
}

// An object connected as a source of its parent is held when the parent
// lists it and it is in the parent's document; the connection runs as the
// join.
TEST_F(VQmtMadeObjectTest, AnObjectConnectedToItsParentIsHandedOnWhenTheParentListsIt)
{
    TestThing* parent = MakeThing("parent");
    TestThing* child = MakeThing("child");
    VQmtMadeObject<TestThing> held(child);
    int connects = 0;
    EXPECT_EQ(held.HandOnTo(*parent, [&]() {
        ++connects;
        EXPECT_EQ(gJoinDepth, 1);
        parent->GetRootProperty().ConnectSrcObject(child);
    }),
              child);
    EXPECT_EQ(connects, 1);
    EXPECT_TRUE(parent->GetRootProperty().IsConnectedSrcObject(child));
    child->Destroy();
    parent->Destroy();
}

} // namespace
