/*
 * Checks how an object keeps its animation takes and ties their curves to its properties. A small
 * test class supplies properties with different channel layouts and an error object of its own, so
 * the tests can read the message a failed call leaves behind. The takes start with one named
 * "Default", which serves as the template for new takes and whose curves are linked to the
 * properties in both directions. The tests follow that from creating, selecting and removing takes
 * to the cleanup of links, and end with the mapping of property names to channel names.
 */
#include "scene/graph/VQmtTakeNodeContainer.h"

#include "animation/curvenode/VFCurveNode.h"
#include "animation/fcurve/VFCurve.h"
#include "animation/take/VQmtTakeNode.h"
#include "object/VQmtSdkManager.h"
#include "object/properties/VQmtTypedProperty.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

// An animatable object that reports into its own error object, with one
// property of each channel layout.
class ErrorTakeThing : public VQmtTakeNodeContainer
{
    QMT_OBJECT_DECLARE(ErrorTakeThing, VQmtTakeNodeContainer)

public:
    // The base class sets up its own properties first. Translation starts at 1, 2, 3 so that each
    // channel has a value of its own to check. Plain is the only property without the animatable
    // flag, for the test that expects no channel.
    bool ConstructProperties(bool forceSet) override
    {
        VQmtTakeNodeContainer::ConstructProperties(forceSet);
        Translation.StaticInit(this, "Lcl Translation", DTLocalTranslation, qmtVectorTemplate3<double>(1, 2, 3),
                               forceSet, QmtPropertyFlags::eAnimatable);
        Weight.StaticInit(this, "Weight", DTDouble, 0.5, forceSet, QmtPropertyFlags::eAnimatable);
        Flag.StaticInit(this, "Flag", DTBool, false, forceSet, QmtPropertyFlags::eAnimatable);
        Count.StaticInit(this, "Count", DTInteger, 0, forceSet, QmtPropertyFlags::eAnimatable);
        Matrix.StaticInit(this, "Matrix", DTDouble44, qmtMatrix4x4Storage(), forceSet, QmtPropertyFlags::eAnimatable);
        Plain.StaticInit(this, "Plain", DTDouble, 0.0, forceSet);
        return true;
    }

    // Public, so the tests can read the last message and also clear it between two checks.
    VError mError;
    VQmtTypedProperty<qmtVectorTemplate3<double>> Translation;
    VQmtTypedProperty<double> Weight;
    VQmtTypedProperty<bool> Flag;
    VQmtTypedProperty<int> Count;
    VQmtTypedProperty<qmtMatrix4x4Storage> Matrix;
    VQmtTypedProperty<double> Plain;

protected:
    // Bases are constructed before members, so while the base constructor runs mError does not
    // exist yet. The pointer may be stored there but not used.
    ErrorTakeThing(VQmtSdkManager& manager, const char* name) : VQmtTakeNodeContainer(manager, name, &mError) {}
};
QMT_OBJECT_IMPLEMENT(ErrorTakeThing)

namespace {

struct ManagerDeleter
{
    // The manager is ended through its own Destroy and not with delete, which is why the
    // unique_ptr needs this deleter.
    void operator()(VQmtSdkManager* manager) const { manager->Destroy(); }
};

class TakeNodeContainerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        mManager.reset(VQmtSdkManager::Create());
        // The class has to be registered before Create can make one. Every test has a new manager,
        // so the registration is repeated and the static class id is set again.
        ErrorTakeThing::ClassId = mManager->Internal_RegisterQmtClass(
            "ErrorTakeThing", VQmtTakeNodeContainer::ClassId, ErrorTakeThing::SdkManagerCreate, nullptr, nullptr);
        mThing = ErrorTakeThing::Create(mManager.get(), "thing");
        ASSERT_NE(nullptr, mThing);
    }

    std::string LastError() const { return mThing->mError.GetLastErrorString(); }

    // The path is looked up below the default take's root curve node. The result is null when
    // there is no such channel, yet most callers use it directly, so they have to create the
    // channel first.
    VFCurve* DefaultCurve(const char* path) const
    {
        VFCurveNode* node = mThing->GetDefaultTakeNode()->GetVFCurveNode()->FindRecursive(path);
        return node != nullptr ? node->FCurveGet() : nullptr;
    }

    std::unique_ptr<VQmtSdkManager, ManagerDeleter> mManager;
    // Not released by the fixture itself; the pointer must not be used once the manager is gone.
    ErrorTakeThing* mThing = nullptr;
};

TEST_F(TakeNodeContainerTest, NewObjectHasTheDefaultTakeCurrent)
{
    EXPECT_EQ(1, mThing->GetTakeNodeCount());
    EXPECT_STREQ("Default", mThing->GetTakeNodeName(0));
    EXPECT_EQ(0, mThing->GetCurrentTakeNodeIndex());
    EXPECT_EQ(mThing->GetDefaultTakeNode(), mThing->GetCurrentTakeNode());
}

TEST_F(TakeNodeContainerTest, TakesAreCopiesOfTheDefaultTakeWithUniqueNames)
{
    // Done before the take is created, so the copy has a channel that can be looked for.
    mThing->CreateVFCurveNodeProperty(&mThing->Weight, mThing->GetDefaultTakeNode());
    VQmtTakeNode* take = mThing->CreateTakeNode(const_cast<char*>("Take 001"));
    ASSERT_NE(nullptr, take);
    EXPECT_STREQ("Take 001", take->GetName());
    EXPECT_NE(nullptr, take->GetVFCurveNode()->FindRecursive("Weight"));
    // Creating a take does not select it: index 0, the default take, is still current.
    EXPECT_EQ(0, mThing->GetCurrentTakeNodeIndex());

    // A name already in use yields null and an error, and the count stays at two.
    EXPECT_EQ(nullptr, mThing->CreateTakeNode(const_cast<char*>("Take 001")));
    EXPECT_EQ("Take node already exists", LastError());
    EXPECT_EQ(2, mThing->GetTakeNodeCount());
}

// Asking a property for its curve node in a take the object lacks makes the
// take once, a copy of the default take under the whole name asked for,
// short or past any fixed buffer, and answers the same node again later.
TEST_F(TakeNodeContainerTest, AskingForACurveNodeInANewTakeMakesTheTakeOnceUnderItsWholeName)
{
    mThing->CreateVFCurveNodeProperty(&mThing->Weight, mThing->GetDefaultTakeNode());
    // The lengths are 8, 63, 64 and 301, so names just below, at and far beyond 64 characters are
    // covered. A shortened name would fail the comparison with the take's name.
    const std::string names[] = {"Take 001", std::string(63, 'a'), std::string(64, 'b'), std::string(300, 'c') + "!"};
    // Starts at one for the default take. The newest take then always has index takes - 1.
    int takes = 1;
    for (const std::string& name : names) {
        VFCurveNode* node = mThing->Translation.GetVFCurveNode(true, name.c_str());
        ASSERT_NE(nullptr, node) << name.size();
        ++takes;
        ASSERT_EQ(takes, mThing->GetTakeNodeCount());
        VQmtTakeNode* take = mThing->GetTakeNode(takes - 1);
        EXPECT_EQ(name, take->GetName());
        // The channel for "Lcl Translation" is stored under the short name "T" and has three
        // children, one for each component.
        EXPECT_STREQ("T", node->GetName());
        EXPECT_EQ(3, node->GetCount());
        EXPECT_EQ(node, take->GetVFCurveNode()->FindRecursive("T"));
        EXPECT_NE(nullptr, take->GetVFCurveNode()->FindRecursive("Weight")) << "copied from the default take";

        // Both ways of asking find the existing node, so neither the take nor the channel is made
        // a second time.
        EXPECT_EQ(node, mThing->Translation.GetVFCurveNode(true, name.c_str()));
        EXPECT_EQ(node, mThing->Translation.CreateVFCurveNode(name.c_str()));
        EXPECT_EQ(takes, mThing->GetTakeNodeCount());
    }
    EXPECT_EQ(0, mThing->GetCurrentTakeNodeIndex());
}

TEST_F(TakeNodeContainerTest, DefaultTakeCannotBeRemoved)
{
    EXPECT_FALSE(mThing->RemoveTakeNode(0));
    EXPECT_EQ("Cannot remove default take node", LastError());
    // The next call is expected to leave the very same message. Without clearing it the check
    // would pass even if that call reported nothing.
    mThing->mError.SetLastError(0, "");
    EXPECT_FALSE(mThing->RemoveTakeNode(const_cast<char*>("Default")));
    EXPECT_EQ("Cannot remove default take node", LastError());
    EXPECT_FALSE(mThing->RemoveTakeNode(5));
    EXPECT_EQ("Index out of range", LastError());
    EXPECT_FALSE(mThing->RemoveTakeNode(const_cast<char*>("Missing")));
    EXPECT_EQ("Unknown take node name", LastError());
    EXPECT_EQ(1, mThing->GetTakeNodeCount());
}

TEST_F(TakeNodeContainerTest, RemovingATakeKeepsTheCurrentTake)
{
    // Takes: 0 "Default", 1 "A", 2 "B", 3 "C".
    struct Case
    {
        int current;
        int removed;
        bool byName;
        const char* expectedCurrent;
    };
    // In the fourth and fifth rows "C" has index 3 and moves to 2 when "A" is removed, so the
    // stored index has to drop by one to keep naming the same take. In the first and third rows
    // "C" itself goes and "B" at index 2 takes over.
    const Case cases[] = {
        {3, 3, false, "B"}, // the current take goes: the one before it
        {1, 2, false, "A"}, // a later take goes
        {3, 3, true, "B"},  // by name, the same as by index
        {3, 1, false, "C"}, // an earlier take goes: still the same take
        {3, 1, true, "C"},
    };
    // Turns an index from the table into the name for removal by name, so the order must match the
    // order in which the takes are created below.
    const char* names[] = {"Default", "A", "B", "C"};
    for (const Case& c : cases) {
        // Back to the default take alone, so that the three new takes get the indices 1, 2 and 3
        // in every round.
        mThing->Reset();
        mThing->CreateTakeNode(const_cast<char*>("A"));
        mThing->CreateTakeNode(const_cast<char*>("B"));
        mThing->CreateTakeNode(const_cast<char*>("C"));
        ASSERT_TRUE(mThing->SetCurrentTakeNode(c.current));
        const bool done =
            c.byName ? mThing->RemoveTakeNode(const_cast<char*>(names[c.removed])) : mThing->RemoveTakeNode(c.removed);
        ASSERT_TRUE(done);
        ASSERT_NE(nullptr, mThing->GetCurrentTakeNode()) << c.current << " " << c.removed;
        EXPECT_STREQ(c.expectedCurrent, mThing->GetCurrentTakeNodeName()) << c.current << " " << c.removed;
    }
}

TEST_F(TakeNodeContainerTest, FailedSelectionFallsBackToTheDefaultTake)
{
    mThing->CreateTakeNode(const_cast<char*>("A"));
    ASSERT_TRUE(mThing->SetCurrentTakeNode(const_cast<char*>("A")));
    // A failed selection does more than return false: it drops the current take "A" and goes back
    // to index 0. Callers who want to keep the old selection have to restore it.
    EXPECT_FALSE(mThing->SetCurrentTakeNode(7));
    EXPECT_EQ("Index out of range", LastError());
    EXPECT_EQ(0, mThing->GetCurrentTakeNodeIndex());

    // Select "A" again first, since the current index is already 0 and a second fallback would not
    // show.
    ASSERT_TRUE(mThing->SetCurrentTakeNode(1));
    // Take names are case-sensitive, so "a" does not find "A".
    EXPECT_FALSE(mThing->SetCurrentTakeNode(const_cast<char*>("a")));
    EXPECT_EQ("Unknown take node name", LastError());
    EXPECT_EQ(0, mThing->GetCurrentTakeNodeIndex());

    EXPECT_EQ(nullptr, mThing->GetTakeNode(9));
    EXPECT_EQ("Take node does not exist", LastError());
}

TEST_F(TakeNodeContainerTest, VectorPropertyGetsLinkedChannelsInTheDefaultTake)
{
    mThing->CreateVFCurveNodeProperty(&mThing->Translation, mThing->GetDefaultTakeNode());
    EXPECT_TRUE(mThing->Translation.GetFlag(QmtPropertyFlags::eAnimated));
    // The channel is nested: "Transform" holds "T", which holds the components X, Y and Z.
    VFCurveNode* transform = mThing->GetDefaultTakeNode()->GetVFCurveNode()->FindRecursive("Transform");
    ASSERT_NE(nullptr, transform);
    VFCurveNode* t = transform->FindRecursive("T");
    ASSERT_NE(nullptr, t);
    ASSERT_EQ(3, t->GetCount());
    const char* names[] = {"X", "Y", "Z"};
    for (int i = 0; i < 3; ++i) {
        EXPECT_STREQ(names[i], t->Get(i)->GetName());
        ASSERT_NE(nullptr, t->Get(i)->FCurveGet());
        // New curves take over the property's present value, here 1, 2 and 3, which is i + 1.
        EXPECT_FLOAT_EQ(static_cast<float>(i + 1), t->Get(i)->FCurveGet()->GetValue());
    }
    // One link is registered per component curve, not one per property.
    EXPECT_EQ(3, mThing->GetDefaultTakeCallbackCount());

    // Again: nothing new is made.
    mThing->CreateVFCurveNodeProperty(&mThing->Translation, mThing->GetDefaultTakeNode());
    EXPECT_EQ(3, t->GetCount());
    EXPECT_EQ(1, transform->GetCount());

    // Curve to property, and property to curve.
    t->Get(1)->FCurveGet()->SetValue(7.0f);
    // The Y curve was changed on its own. The link has written 7 into component 1 of the property
    // without any call on the property.
    EXPECT_DOUBLE_EQ(7.0, mThing->Translation.Get()[1]);
    mThing->Translation.Set(qmtVectorTemplate3<double>(4, 5, 6));
    EXPECT_FLOAT_EQ(6.0f, t->Get(2)->FCurveGet()->GetValue());
}

TEST_F(TakeNodeContainerTest, DefaultValuesFollowThePropertyTypes)
{
    VQmtTakeNode* take = mThing->GetDefaultTakeNode();
    mThing->CreateVFCurveNodeProperty(&mThing->Flag, take);
    mThing->CreateVFCurveNodeProperty(&mThing->Count, take);
    mThing->CreateVFCurveNodeProperty(&mThing->Weight, take);

    // A bool travels through the float curve as 1 or 0, and is read back as true or false.
    mThing->Flag.Set(true);
    EXPECT_FLOAT_EQ(1.0f, DefaultCurve("Flag")->GetValue());
    DefaultCurve("Flag")->SetValue(0.0f);
    EXPECT_FALSE(mThing->Flag.Get());
    DefaultCurve("Flag")->SetValue(1.0f);
    EXPECT_TRUE(mThing->Flag.Get());

    // Conversion to int cuts towards zero, so -2.7 gives -2 and not -3. A value too large for int
    // stops at the largest one, 2147483647, since a plain cast of 1e20 would be undefined in C++.
    DefaultCurve("Count")->SetValue(-2.7f);
    EXPECT_EQ(-2, mThing->Count.Get());
    DefaultCurve("Count")->SetValue(1e20f);
    EXPECT_EQ(2147483647, mThing->Count.Get());

    // A property set rewrites the curve without calling back.
    mThing->Weight.Set(0.25);
    EXPECT_FLOAT_EQ(0.25f, DefaultCurve("Weight")->GetValue());
}

TEST_F(TakeNodeContainerTest, MatrixPropertyHasSixteenChannels)
{
    qmtMatrix4x4Storage m;
    // Row 1, column 2 has the flat index 1 * 4 + 2 = 6. Channels are named by that index as one
    // hexadecimal digit, so 6 is "6" and 15 is "F".
    m[1][2] = 9.0;
    mThing->Matrix.Set(m);
    mThing->CreateVFCurveNodeProperty(&mThing->Matrix, mThing->GetDefaultTakeNode());
    VFCurveNode* node = mThing->GetDefaultTakeNode()->GetVFCurveNode()->FindRecursive("Matrix");
    ASSERT_NE(nullptr, node);
    ASSERT_EQ(16, node->GetCount());
    EXPECT_STREQ("6", node->Get(6)->GetName());
    EXPECT_STREQ("F", node->Get(15)->GetName());
    EXPECT_FLOAT_EQ(9.0f, node->Get(6)->FCurveGet()->GetValue());
    node->Get(6)->FCurveGet()->SetValue(3.0f);
    EXPECT_DOUBLE_EQ(3.0, mThing->Matrix.Get()[1][2]);
}

TEST_F(TakeNodeContainerTest, NonAnimatablePropertyGetsNoChannel)
{
    // The call returns without creating anything, and no link is registered either.
    mThing->CreateVFCurveNodeProperty(&mThing->Plain, mThing->GetDefaultTakeNode());
    EXPECT_EQ(nullptr, mThing->GetDefaultTakeNode()->GetVFCurveNode()->FindRecursive("Plain"));
    EXPECT_EQ(0, mThing->GetDefaultTakeCallbackCount());
}

TEST_F(TakeNodeContainerTest, DestroyedCurvesTakeTheirLinksAlong)
{
    VQmtTakeNode* take = mThing->GetDefaultTakeNode();
    // Linked twice: both links go with the curve.
    mThing->CreateVFCurveNodeProperty(&mThing->Weight, take);
    mThing->CreateVFCurveNodeProperty(&mThing->Weight, take);
    mThing->CreateVFCurveNodeProperty(&mThing->Flag, take);
    // Two links for Weight and one for Flag: repeating the call makes no new curve but does add
    // another link.
    EXPECT_EQ(3, mThing->GetDefaultTakeCallbackCount());
    VFCurveNode* weight = take->GetVFCurveNode()->FindRecursive("Weight");
    // Replacing the curve with true as second argument destroys the old one. Its two links go with
    // it, 3 - 2 = 1, and the one for Flag remains. A link left behind would point to a deleted
    // curve.
    weight->FCurveSet(VFCurveCreate(), true);
    EXPECT_EQ(1, mThing->GetDefaultTakeCallbackCount());

    // Resetting deletes the takes and with them the remaining links.
    mThing->Reset();
    EXPECT_EQ(0, mThing->GetDefaultTakeCallbackCount());
    // Reset does not leave the object without takes; one is there again afterwards.
    EXPECT_EQ(1, mThing->GetTakeNodeCount());
}

TEST_F(TakeNodeContainerTest, AnimationQueriesLookAtKeyedTakes)
{
    mThing->CreateVFCurveNodeProperty(&mThing->Weight, mThing->GetDefaultTakeNode());
    DefaultCurve("Weight")->KeyInsert(VTime(0));
    // The default take is current here, and its single key at time 0 does not make the channel
    // count as animated.
    EXPECT_FALSE(mThing->IsChannelAnimated(nullptr, nullptr, const_cast<char*>("Weight")));

    VQmtTakeNode* take = mThing->CreateTakeNode(const_cast<char*>("A"));
    ASSERT_TRUE(mThing->SetCurrentTakeNode(1));
    VFCurve* curve = take->GetVFCurveNode()->FindRecursive("Weight")->FCurveGet();
    // The division comes out even at 1539538600, so multiples of a frame are exact and the stop
    // time can be compared for equality.
    const VTime frame = VTime(46186158000LL / 30);
    curve->KeyInsert(VTime(10 * frame.Get()));
    curve->KeyInsert(VTime(20 * frame.Get()));
    // The same question is now answered with true, because the current take "A" has keys on its
    // copy of the channel.
    EXPECT_TRUE(mThing->IsChannelAnimated(nullptr, nullptr, const_cast<char*>("Weight")));

    VTime start(0);
    VTime stop(0);
    EXPECT_TRUE(mThing->GetAnimationInterval(start, stop));
    // The interval starts at 0 and not at the first key inserted here, at frame 10. It ends at the
    // last key, at frame 20.
    EXPECT_EQ(0, start.Get());
    EXPECT_EQ(20 * frame.Get(), stop.Get());
}

TEST_F(TakeNodeContainerTest, RemovedPropertyLeavesNoChannel)
{
    mThing->CreateVFCurveNodeProperty(&mThing->Weight, mThing->GetDefaultTakeNode());
    mThing->CreateTakeNode(const_cast<char*>("A"));
    // The second take was made after the channel, so it has a copy. Destroying the property has to
    // remove the channel from both takes, and the link from the default take.
    mThing->Weight.Destroy();
    for (int i = 0; i < mThing->GetTakeNodeCount(); ++i) {
        EXPECT_EQ(nullptr, mThing->GetTakeNode(i)->GetVFCurveNode()->FindRecursive("Weight"));
    }
    EXPECT_EQ(0, mThing->GetDefaultTakeCallbackCount());
}

TEST_F(TakeNodeContainerTest, AssignmentCopiesTakesAndCurrentIndex)
{
    mThing->CreateVFCurveNodeProperty(&mThing->Weight, mThing->GetDefaultTakeNode());
    mThing->CreateTakeNode(const_cast<char*>("A"));
    mThing->SetCurrentTakeNode(1);
    // The cast on the next line picks the container's own assignment, so the test class's error
    // object and typed properties take no part in it.
    ErrorTakeThing* other = ErrorTakeThing::Create(mManager.get(), "other");
    *static_cast<VQmtTakeNodeContainer*>(other) = *mThing;
    EXPECT_EQ(2, other->GetTakeNodeCount());
    EXPECT_EQ(1, other->GetCurrentTakeNodeIndex());
    // The takes are copied, not shared, so changing a take in one object leaves the other alone.
    EXPECT_NE(mThing->GetTakeNode(1), other->GetTakeNode(1));
    EXPECT_NE(nullptr, other->GetTakeNode(1)->GetVFCurveNode()->FindRecursive("Weight"));
}

} // namespace

// The local transform properties answer by their one-letter channel names in
// any case; every other name (and null, as "") answers as itself, the text
// version agreeing with the string one.
TEST(EffectivePropertyName, TransformPropertiesAnswerByChannelLetter)
{
    struct Case
    {
        const char* name;
        const char* effective;
    };
    // The whole name has to match, apart from case: "Lcl Translations" with its extra letter comes
    // back unchanged, while "LCL SCALING" becomes "S".
    const Case cases[] = {{"Lcl Translation", "T"}, {"lcl rotation", "R"}, {"LCL SCALING", "S"},
                          {"Lcl Translations", "Lcl Translations"}, {"Visibility", "Visibility"}, {"", ""},
                          {nullptr, ""}};
    for (const Case& c : cases) {
        EXPECT_STREQ(EffectivePropertyName(c.name), c.effective);
        EXPECT_STREQ(GetEffectivePropertyName(VString(c.name)).Buffer(), c.effective);
    }
    const char* other = "Intensity";
    // This compares addresses, not text. An unmatched name is returned as the pointer passed in,
    // so the result is valid only as long as the caller's string.
    EXPECT_EQ(EffectivePropertyName(other), other);
}
