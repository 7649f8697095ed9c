/*
 * Tests how a property's value, flags and connections behave when its page was created over
 * another page. Most tests share a chain of two levels, a class default and an object over it, and
 * change one end while reading the other. Values and flags come from above until the object
 * overrides them, and setting them back to what is above can remove the override; connections stay
 * with the property they were made on. The last test leaves the chain and connects properties of
 * two separate pages.
 */
#include "object/properties/VQmtPropertyHandle.h"

#include "base/core/VString.h"

#include "object/connections/VQmtConnectionPointFilter.h"
#include "PropertyTestTypes.h"

#include <gtest/gtest.h>

namespace {

using QmtPropertyFlags::eAnimatable;
using QmtPropertyFlags::eUser;

// A class default holding "Visibility" (1.0) and "Count", built the way the
// first object of a class builds it, and a second object over it.
class ClassDefaultTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        mClassDefault = VQmtPropertyHandle::Create("MyClass", eQmtUndefined);
        // The properties are added to an instance, not to the class default itself, and reach the
        // class default through the push below. The flag is set before the push so that it moves
        // up too, and mObject, created afterwards, starts with nothing of its own.
        VQmtPropertyHandle first = VQmtPropertyHandle::Create(mClassDefault);
        VQmtPropertyHandle visibility = first.Add("Visibility", mTypes.mDouble);
        SetDouble(visibility, 1.0);
        first.Add("Count", mTypes.mInt);
        ASSERT_TRUE(visibility.ModifyFlags(eAnimatable, true));
        ASSERT_TRUE(first.PushPropertiesToParentInstance());
        mFirst = first;
        mObject = VQmtPropertyHandle::Create(mClassDefault);
        mVisibility = mObject.Find("Visibility");
        ASSERT_TRUE(mVisibility.Valid());
    }
    void TearDown() override
    {
        // The two instances go before the page they were created over.
        mObject.Destroy();
        mFirst.Destroy();
        mClassDefault.Destroy();
    }

    PropertyTestTypes mTypes;
    VQmtPropertyHandle mClassDefault, mFirst, mObject, mVisibility;
};

TEST_F(ClassDefaultTest, PushMovesEverythingIntoTheClassDefault)
{
    // Starts at 1 because id 0 is the root. Holds tells whether the page has an entry of its own,
    // so false means that the values read below come from the class default.
    for (int id = 1; id < mFirst.GetPage()->GetPropertyEntryCount(); ++id)
        EXPECT_FALSE(mFirst.GetPage()->Holds(id)) << id;
    EXPECT_EQ(1.0, GetDouble(mFirst.Find("Visibility")));
    EXPECT_EQ(1.0, GetDouble(mClassDefault.Find("Visibility")));
    EXPECT_STREQ("MyClass", mFirst.GetName()); // the class default keeps its root
    // The push works from the root; asked of a property below it, it is refused.
    EXPECT_FALSE(mVisibility.PushPropertiesToParentInstance());
    EXPECT_TRUE(mClassDefault.PushPropertiesToParentInstance()); // nothing above it
}

TEST_F(ClassDefaultTest, SettingWithTheEqualityTest)
{
    // 1.0 is what the object inherits, so Set reports no change and stores nothing.
    EXPECT_FALSE(SetDouble(mVisibility, 1.0, true));
    EXPECT_EQ(eQmtInherit, mVisibility.GetValueInheritType(false));
    EXPECT_TRUE(SetDouble(mVisibility, 0.5, true));
    EXPECT_EQ(eQmtOverride, mVisibility.GetValueInheritType(false));
    EXPECT_EQ(0.5, GetDouble(mVisibility));
    // The current value is 0.5, so this is a change and Set returns true. Because 1.0 is also the
    // inherited value, the override is dropped rather than rewritten.
    EXPECT_TRUE(SetDouble(mVisibility, 1.0, true));
    EXPECT_EQ(eQmtInherit, mVisibility.GetValueInheritType(false));
    EXPECT_EQ(1.0, GetDouble(mVisibility));

    // Without the test an equal value is stored all the same.
    EXPECT_TRUE(SetDouble(mVisibility, 1.0, false));
    EXPECT_EQ(eQmtOverride, mVisibility.GetValueInheritType(false));
}

TEST_F(ClassDefaultTest, InheritsEqualOnlyForAnInheritedEqualValue)
{
    const double one = 1.0;
    const double half = 0.5;
    const int oneAsInteger = 1;
    EXPECT_TRUE(mVisibility.InheritsEqual(&one, eQmtDouble));
    EXPECT_TRUE(mVisibility.InheritsEqual(&oneAsInteger, eQmtInteger)); // compared in the type given
    EXPECT_FALSE(mVisibility.InheritsEqual(&half, eQmtDouble));
    EXPECT_FALSE(VQmtPropertyHandle().InheritsEqual(&one, eQmtDouble));

    // An own value, even one equal to the inherited value, is not inherited.
    EXPECT_TRUE(SetDouble(mVisibility, 1.0, false));
    EXPECT_FALSE(mVisibility.InheritsEqual(&one, eQmtDouble));
    // The class default holds its own value: nothing to inherit from.
    EXPECT_FALSE(mClassDefault.Find("Visibility").InheritsEqual(&one, eQmtDouble));
}

TEST_F(ClassDefaultTest, ConversionsAndDefaults)
{
    const int two = 2;
    EXPECT_TRUE(mVisibility.Set(&two, eQmtInteger));
    EXPECT_EQ(2.0, GetDouble(mVisibility));
    int asInt = 0;
    EXPECT_TRUE(mVisibility.Get(&asInt, eQmtInteger));
    EXPECT_EQ(2, asInt);
    float asFloat = 0;
    const VString text("abc");
    EXPECT_FALSE(mVisibility.Set(&text, eQmtDateTime));

    // With an own 0.5 over the class default's 1.0, Get answers 0.5 while GetDefaultValue still
    // answers 1.0. A float holds 0.5 exactly, so the comparison below needs no tolerance.
    SetDouble(mVisibility, 0.5);
    double byDefault = 0;
    EXPECT_TRUE(mVisibility.GetDefaultValue(&byDefault, eQmtDouble));
    EXPECT_EQ(1.0, byDefault);
    EXPECT_TRUE(mVisibility.Get(&asFloat, eQmtFloat));
    EXPECT_EQ(0.5f, asFloat);
}

TEST_F(ClassDefaultTest, ValueInheritStates)
{
    // Deleted is not a state a caller may set; the refusal leaves the state as it was.
    EXPECT_FALSE(mVisibility.SetValueInheritType(eQmtDeleted));
    EXPECT_EQ(eQmtInherit, mVisibility.GetValueInheritType(false));
    EXPECT_TRUE(mVisibility.SetValueInheritType(eQmtOverride));
    EXPECT_EQ(eQmtOverride, mVisibility.GetValueInheritType(false));
    EXPECT_TRUE(mVisibility.SetValueInheritType(eQmtInherit));
    EXPECT_EQ(eQmtInherit, mVisibility.GetValueInheritType(false));
    // A handle without a page answers override for its value, but inherit for its flags (see
    // FlagInheritStates).
    EXPECT_EQ(eQmtOverride, VQmtPropertyHandle().GetValueInheritType(true));

    // A clone of an object that overrides the class default: overridden
    // when asked through references.
    SetDouble(mVisibility, 0.25);
    // The chain now has three levels: clone, mObject, class default. The 0.25 sits in the middle
    // one, so the clone itself inherits (false), yet counts as overridden once the object it was
    // cloned from is looked at too (true). An instance made straight from the class default has no
    // such middle level and answers inherit either way.
    VQmtPropertyHandle clone = VQmtPropertyHandle::Create(mObject);
    VQmtPropertyHandle cloneVisibility(clone.GetPage(), mVisibility.GetId());
    EXPECT_EQ(0.25, GetDouble(cloneVisibility));
    EXPECT_EQ(eQmtInherit, cloneVisibility.GetValueInheritType(false));
    EXPECT_EQ(eQmtOverride, cloneVisibility.GetValueInheritType(true));
    VQmtPropertyHandle plain = VQmtPropertyHandle::Create(mClassDefault);
    EXPECT_EQ(eQmtInherit, plain.Find("Visibility").GetValueInheritType(true));
    plain.Destroy();
    clone.Destroy();
}

TEST_F(ClassDefaultTest, FlagsFollowTheClassDefaultUntilChanged)
{
    // Bit 1u is the one eAnimatable switches, and 2u, used further down, the one eUser switches.
    EXPECT_EQ(1u, mVisibility.GetFlags() & 1u);
    EXPECT_EQ(eQmtInherit, mVisibility.GetFlagsInheritType(eAnimatable, false));

    // Setting what is inherited changes nothing.
    EXPECT_TRUE(mVisibility.ModifyFlags(eAnimatable, true));
    // The call succeeds, but no entry is made on the object's page for a flag that already has the
    // wanted value.
    EXPECT_FALSE(mObject.GetPage()->Holds(mVisibility.GetId()));

    EXPECT_TRUE(mVisibility.ModifyFlags(eAnimatable, false));
    EXPECT_EQ(0u, mVisibility.GetFlags() & 1u);
    EXPECT_EQ(1u, mClassDefault.Find("Visibility").GetFlags() & 1u);
    EXPECT_EQ(eQmtOverride, mVisibility.GetFlagsInheritType(eAnimatable, false));
    EXPECT_EQ(eQmtInherit, mVisibility.GetFlagsInheritType(eUser, false));

    // Back to the class default's value: the override goes, and the entry.
    EXPECT_TRUE(mVisibility.ModifyFlags(eAnimatable, true));
    EXPECT_EQ(1u, mVisibility.GetFlags() & 1u);
    EXPECT_FALSE(mObject.GetPage()->Holds(mVisibility.GetId()));
    EXPECT_EQ(eQmtInherit, mVisibility.GetFlagsInheritType(eAnimatable, false));
}

TEST_F(ClassDefaultTest, DroppingAnOverrideNeverFlipsAFlag)
{
    // Over a clone that overrides flag 1 off, the object asks for off: the
    // flag must stay off whatever the words above hold.
    VQmtPropertyHandle cloneSource = mObject;
    // A copied handle names the same property, so this switches the flag off on mObject itself.
    // The levels then read: class default on, mObject off, clone following mObject.
    VQmtPropertyHandle visibilityOfSource = mVisibility;
    ASSERT_TRUE(visibilityOfSource.ModifyFlags(eAnimatable, false));
    VQmtPropertyHandle clone = VQmtPropertyHandle::Create(cloneSource);
    VQmtPropertyHandle cloneVisibility(clone.GetPage(), mVisibility.GetId());
    EXPECT_EQ(0u, cloneVisibility.GetFlags() & 1u);
    // The clone goes on and then off again. The second step returns to mObject's value, not to the
    // class default's, so dropping the override must give 0 and not the 1 two levels up.
    ASSERT_TRUE(cloneVisibility.ModifyFlags(eAnimatable, true));
    EXPECT_EQ(1u, cloneVisibility.GetFlags() & 1u);
    ASSERT_TRUE(cloneVisibility.ModifyFlags(eAnimatable, false));
    EXPECT_EQ(0u, cloneVisibility.GetFlags() & 1u);
    // Asked through references, mObject's own override counts, whether or not the clone still has
    // one.
    EXPECT_EQ(eQmtOverride, cloneVisibility.GetFlagsInheritType(eAnimatable, true));
    clone.Destroy();
}

TEST_F(ClassDefaultTest, AFlagThatFollowsTheChainAgainFollowsLaterChanges)
{
    // The own eUser flag keeps the object's entry alive, so dropping the eAnimatable override has
    // to release that single flag and cannot rely on the entry going away.
    ASSERT_TRUE(mVisibility.ModifyFlags(eUser, true)); // keeps an own word
    ASSERT_TRUE(mVisibility.ModifyFlags(eAnimatable, false));
    ASSERT_TRUE(mVisibility.ModifyFlags(eAnimatable, true)); // equal to the chain again
    EXPECT_EQ(eQmtInherit, mVisibility.GetFlagsInheritType(eAnimatable, false));
    // Shows that the flag really follows again: had the object kept a copy of the equal value, it
    // would still read 1 after this change. The own eUser flag must survive it.
    ASSERT_TRUE(mClassDefault.Find("Visibility").ModifyFlags(eAnimatable, false));
    EXPECT_EQ(0u, mVisibility.GetFlags() & 1u);
    EXPECT_EQ(2u, mVisibility.GetFlags() & 2u);
}

TEST_F(ClassDefaultTest, FlagInheritStates)
{
    EXPECT_FALSE(mVisibility.SetFlagsInheritType(eAnimatable, eQmtDeleted));
    EXPECT_TRUE(mVisibility.SetFlagsInheritType(eAnimatable, eQmtInherit)); // already inherited
    // Overriding without giving a value freezes the one in force, here on.
    EXPECT_TRUE(mVisibility.SetFlagsInheritType(eAnimatable, eQmtOverride));
    EXPECT_EQ(eQmtOverride, mVisibility.GetFlagsInheritType(eAnimatable, false));
    EXPECT_EQ(1u, mVisibility.GetFlags() & 1u); // took the chain's value

    // The override of one flag does not change the other flags.
    ASSERT_TRUE(mVisibility.ModifyFlags(eUser, true));
    // Giving up the eUser override brings back the inherited off, while eAnimatable stays
    // overridden. The entry goes when that last override is given up as well.
    EXPECT_TRUE(mVisibility.SetFlagsInheritType(eUser, eQmtInherit));
    EXPECT_EQ(0u, mVisibility.GetFlags() & 2u);
    EXPECT_EQ(1u, mVisibility.GetFlags() & 1u);
    EXPECT_TRUE(mVisibility.SetFlagsInheritType(eAnimatable, eQmtInherit));
    EXPECT_FALSE(mObject.GetPage()->Holds(mVisibility.GetId()));

    EXPECT_FALSE(VQmtPropertyHandle().ModifyFlags(eUser, true));
    EXPECT_EQ(eQmtInherit, VQmtPropertyHandle().GetFlagsInheritType(eUser, true));
}

TEST_F(ClassDefaultTest, ConnectionsAreNeverInherited)
{
    VQmtPropertyHandle count = mClassDefault.Find("Count");
    VQmtPropertyHandle classVisibility = mClassDefault.Find("Visibility");
    // Made after mObject exists, and on the very property it inherits its value from; even so the
    // object's own Visibility shows no source.
    ASSERT_TRUE(classVisibility.ConnectSrc(count, 6));
    EXPECT_EQ(1, classVisibility.GetSrcCount(nullptr));
    EXPECT_EQ(0, mVisibility.GetSrcCount(nullptr));
    EXPECT_FALSE(mVisibility.IsConnectedSrc(mObject.Find("Count")));
}

// Lets a single property through, so that a test can compare a filtered list with the plain one.
class Accept : public VQmtConnectionPointFilter
{
public:
    explicit Accept(VQmtPropertyHandle only) : mOnly(only) {}
    bool IsValid(VQmtConnectionPoint* point) const override
    {
        return VQmtPropertyHandle::FromConnectionPoint(point) == mOnly;
    }
    // Filters are equal by address: two Accept objects for the same property count as different.
    bool IsEqual(const VQmtConnectionPointFilter* other) const override { return other == this; }
    VQmtPropertyHandle mOnly;
};

TEST(VQmtPropertyHandleConnections, BetweenTwoObjects)
{
    PropertyTestTypes types;
    VQmtPropertyHandle one = VQmtPropertyHandle::Create("One", eQmtUndefined);
    VQmtPropertyHandle two = VQmtPropertyHandle::Create("Two", eQmtUndefined);
    VQmtPropertyHandle source = one.Add("Out", types.mDouble);
    VQmtPropertyHandle other = one.Add("Other", types.mDouble);
    VQmtPropertyHandle destination = two.Add("In", types.mDouble);
    {
        // The filter lives in this inner block, and the filtered views are cleared before the
        // block ends, so none is left when the filter goes out of scope.
        Accept filter(other);
        ASSERT_TRUE(destination.ConnectSrc(source, 6));
        // Connecting from the source's side adds to the same list as connecting from the
        // destination's. The destination now has source at 0 and other at 1, and index 2 is past
        // the end.
        ASSERT_TRUE(other.ConnectDst(destination, 6));
        EXPECT_EQ(2, destination.GetSrcCount(nullptr));
        EXPECT_EQ(source, destination.GetSrc(nullptr, 0));
        EXPECT_EQ(destination, source.GetDst(nullptr, 0));
        EXPECT_FALSE(destination.GetSrc(nullptr, 2).Valid());
        EXPECT_TRUE(destination.IsConnectedSrc(source));
        EXPECT_TRUE(source.IsConnectedDst(destination));
        // Indexes count within the filtered list: other is at 1 in the plain list but at 0 here.
        EXPECT_EQ(1, destination.GetSrcCount(&filter));
        EXPECT_EQ(other, destination.GetSrc(&filter, 0));

        // The connection was made from the destination and is undone from the source. Both the
        // plain and the filtered count must be right afterwards, and undoing it again from the
        // other end finds nothing.
        EXPECT_TRUE(source.DisconnectDst(destination));
        EXPECT_EQ(1, destination.GetSrcCount(nullptr));
        EXPECT_EQ(1, destination.GetSrcCount(&filter));
        EXPECT_FALSE(destination.DisconnectSrc(source));
        destination.ClearConnectCache();
        EXPECT_EQ(0, destination.GetConnectionPoint()->GetSubConnectCount());
    }
    // A page with an id it does not have is refused just like a handle with no page.
    EXPECT_FALSE(destination.ConnectSrc(VQmtPropertyHandle(one.GetPage(), 99), 6));
    EXPECT_FALSE(destination.ConnectSrc(VQmtPropertyHandle(), 6));
    // Destroying a page disconnects its properties.
    two.Destroy();
    // The link from other to destination was never undone by hand, so 0 here comes from destroying
    // the page at its other end.
    EXPECT_EQ(0, other.GetDstCount(nullptr));
    one.Destroy();
}

} // namespace
