/*
 * Runs the same checks over position, rotation and scale constraints through their common channel
 * base class, using a table of creation functions. One test covers defaults, offset and the
 * constrained object, another covers the list of sources and their weights. A last test, for
 * position constraints alone, shows that removing a source and forgetting its weight are two
 * different things.
 */
#include "scene/constraints/VQmtConstraintChannel.h"

#include "ConstraintFixture.h"
#include "scene/constraints/VQmtConstraintPosition.h"
#include "scene/constraints/VQmtConstraintRotation.h"
#include "scene/constraints/VQmtConstraintScale.h"

#include <functional>

namespace {

class ChannelConstraintTest : public ConstraintFixture
{
protected:
    struct Case
    {
        // Each lambda returns a pointer to a different derived class; std::function converts them
        // to the base pointer, so that one table can hold all three.
        std::function<VQmtConstraintChannel*(VQmtSdkManager*)> create;
        // Serves both as the name of the kind's offset property and as the label that SCOPED_TRACE
        // adds to failures.
        const char* offsetName;
    };

    static const Case* Cases()
    {
        // Static, so the pointer handed out stays valid after the return. The array's length is
        // lost on the way: the loops in the tests count to 3 themselves and must change together
        // with this table.
        static const Case cases[] = {
            {[](VQmtSdkManager* m) { return VQmtConstraintPosition::Create(m, "c"); }, "Translation"},
            {[](VQmtSdkManager* m) { return VQmtConstraintRotation::Create(m, "c"); }, "Rotation"},
            {[](VQmtSdkManager* m) { return VQmtConstraintScale::Create(m, "c"); }, "Scaling"},
        };
        return cases;
    }
};

TEST_F(ChannelConstraintTest, DefaultsOffsetAndConstrainedObject)
{
    for (int i = 0; i < 3; ++i) {
        const Case& c = Cases()[i];
        SCOPED_TRACE(c.offsetName);
        // The second object of a class inherits the defaults the first built.
        for (int round = 0; round < 2; ++round) {
            VQmtConstraintChannel* constraint = c.create(mManager);
            EXPECT_TRUE(constraint->GetActive());
            EXPECT_FALSE(constraint->GetLock());
            EXPECT_TRUE(constraint->GetAffectX());
            EXPECT_TRUE(constraint->GetAffectY());
            EXPECT_TRUE(constraint->GetAffectZ());
            EXPECT_VECTOR4(0, 0, 0, 0, constraint->GetOffset());
            EXPECT_EQ(nullptr, constraint->GetConstrainedObject());
            EXPECT_EQ(0, constraint->GetConstraintSourceCount());
            const VQmtProperty weight = constraint->FindProperty("Weight", true);
            double value = 0;
            weight.Get(&value, eQmtDouble);
            EXPECT_DOUBLE_EQ(100, value);
            EXPECT_TRUE(HasAnimatedFlags(weight));
            EXPECT_TRUE(HasAnimatedFlags(constraint->FindProperty(c.offsetName, true)));
        }

        VQmtConstraintChannel* constraint = c.create(mManager);
        constraint->SetOffset(VQmtVector4(1, 2, 3, 4));
        // As with the aim constraint, an offset's fourth component is forced to 0, so the 4 is
        // dropped.
        EXPECT_VECTOR4(1, 2, 3, 0, constraint->GetOffset());
        constraint->SetAffectY(false);
        constraint->SetActive(false);
        EXPECT_FALSE(constraint->GetAffectY());
        EXPECT_FALSE(constraint->GetActive());

        VQmtNode* a = Node("A");
        VQmtNode* b = Node("B");
        constraint->SetConstrainedObject(a);
        constraint->SetConstrainedObject(b);
        // After A, then B, then null, B is still linked and the count is 1: a new node replaces
        // the old one, and null leaves the link alone.
        constraint->SetConstrainedObject(nullptr);
        EXPECT_EQ(b, constraint->GetConstrainedObject());
        EXPECT_EQ(1, constraint->ConstrainedObject.GetDstObjectCount());
    }
}

TEST_F(ChannelConstraintTest, SourcesAndTheirWeights)
{
    for (int i = 0; i < 3; ++i) {
        const Case& c = Cases()[i];
        SCOPED_TRACE(c.offsetName);
        VQmtConstraintChannel* constraint = c.create(mManager);
        // Nodes of the same names are made for each kind in the same manager. The weight
        // properties do not clash, because each constraint holds its own.
        VQmtNode* a = Node("A");
        VQmtNode* b = Node("B");
        constraint->AddConstraintSource(a, 50);
        // Null adds no entry and takes up no index, so b lands at index 1 rather than 2.
        constraint->AddConstraintSource(nullptr, 20);
        constraint->AddConstraintSource(b, 25);
        ASSERT_EQ(2, constraint->GetConstraintSourceCount());
        EXPECT_EQ(a, constraint->GetConstraintSource(0));
        EXPECT_EQ(b, constraint->GetConstraintSource(1));
        // An index equal to the count is out of range and yields null.
        EXPECT_EQ(nullptr, constraint->GetConstraintSource(2));
        EXPECT_DOUBLE_EQ(50, constraint->GetSourceWeight(a));
        EXPECT_DOUBLE_EQ(25, constraint->GetSourceWeight(b));
        EXPECT_TRUE(HasAnimatedFlags(constraint->FindProperty("A.Weight", true)));

        // A destroyed source leaves the list; its weight property stays.
        b->Destroy();
        EXPECT_EQ(1, constraint->GetConstraintSourceCount());
        EXPECT_TRUE(constraint->FindProperty("B.Weight", true).IsValid());
    }
}

TEST_F(ChannelConstraintTest, RemovingAPositionSourceKeepsItsWeight)
{
    VQmtConstraintPosition* constraint = VQmtConstraintPosition::Create(mManager, "c");
    VQmtNode* a = Node("A");
    constraint->AddConstraintSource(a, 50);
    // Removal only takes the node off the list. Its weight property remains, so asking for the
    // weight still gives 50 and not the default of 100.
    EXPECT_TRUE(constraint->RemoveConstraintSource(a));
    EXPECT_EQ(0, constraint->GetConstraintSourceCount());
    EXPECT_TRUE(constraint->FindProperty("A.Weight", true).IsValid());
    EXPECT_DOUBLE_EQ(50, constraint->GetSourceWeight(a));
    // A node that is no longer in the list still gives true; only null is answered with false
    // here.
    EXPECT_TRUE(constraint->RemoveConstraintSource(a));
    EXPECT_FALSE(constraint->RemoveConstraintSource(nullptr));
}

} // namespace
