#include "object/properties/VQmtPropertyHandle.h"

#include "base/core/VString.h"

#include "PropertyTestTypes.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

class VQmtPropertyHandleTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Root 0; A (1), B (2), then A1 under A (3).
        mRoot = VQmtPropertyHandle::Create("Root", eQmtUndefined);
        mA = mRoot.Add("A", mTypes.mDouble);
        mB = mRoot.Add("B", mTypes.mEnum);
        mA1 = mA.Add("A1", mTypes.mInt);
    }
    void TearDown() override { mRoot.Destroy(); }

    std::vector<int> Descendants(const VQmtPropertyHandle& of)
    {
        std::vector<int> ids;
        for (VQmtPropertyHandle h = of.GetFirstDescendent(); h.GetId() != -1; h = of.GetNextDescendent(h))
            ids.push_back(h.GetId());
        return ids;
    }

    PropertyTestTypes mTypes;
    VQmtPropertyHandle mRoot, mA, mB, mA1;
};

TEST_F(VQmtPropertyHandleTest, IdentityAndEmptyPages)
{
    VQmtPropertyHandle none;
    EXPECT_FALSE(none.Valid());
    EXPECT_EQ(-1, none.GetId());
    EXPECT_TRUE(mA == VQmtPropertyHandle(mRoot.GetPage(), 1));
    EXPECT_TRUE(mA != mB);
    EXPECT_FALSE(mA.SetParent(mB));

    VQmtPropertyHandle empty = VQmtPropertyHandle::Create();
    EXPECT_EQ(0, empty.GetId());
    EXPECT_STREQ("", empty.GetName());
    EXPECT_EQ(eQmtUndefined, empty.GetType());
    EXPECT_EQ(-1, empty.GetChild().GetId());
    EXPECT_EQ(empty.GetPage(), empty.GetChild().GetPage());
    double value = 0;
    EXPECT_FALSE(empty.Set(&value, eQmtDouble)); // no buffer for type 0

    // Destroy on a child removes it and leaves the page; on the root it
    // destroys the page and clears only that handle.
    VQmtPropertyHandle child = empty.Add("c", mTypes.mDouble);
    EXPECT_TRUE(child.Destroy());
    EXPECT_NE(nullptr, child.GetPage());
    EXPECT_FALSE(empty.Find("c").Valid());
    EXPECT_FALSE(child.Destroy()); // gone already
    EXPECT_FALSE(empty.Destroy());
    EXPECT_EQ(nullptr, empty.GetPage());

    // Handles without a page answer empty results.
    EXPECT_STREQ("", none.GetName());
    EXPECT_FALSE(none.GetChild().Valid());
    EXPECT_EQ(nullptr, none.GetChild().GetPage());
    EXPECT_EQ(0, none.GetEnumCount());
    EXPECT_STREQ("", none.GetEnumValue(0));
    EXPECT_FALSE(none.Find("A").Valid());
}

TEST_F(VQmtPropertyHandleTest, WalkingChildrenSiblingsAndDescendants)
{
    EXPECT_EQ(mA, mRoot.GetChild());
    EXPECT_EQ(mB, mA.GetSibling());
    EXPECT_EQ(-1, mB.GetSibling().GetId());
    EXPECT_EQ(mA1, mA.GetChild());
    EXPECT_EQ(mA, mA1.GetParent());
    EXPECT_EQ(-1, mRoot.GetParent().GetId());
    EXPECT_EQ((std::vector<int>{1, 2, 3}), Descendants(mRoot)); // creation order
    EXPECT_EQ((std::vector<int>{3}), Descendants(mA));
    EXPECT_TRUE(Descendants(mB).empty());

    EXPECT_TRUE(mA1.IsChildOf(mA));
    EXPECT_FALSE(mA1.IsChildOf(mRoot));
    EXPECT_TRUE(mA1.IsDescendentOf(mA));
    EXPECT_TRUE(mA1.IsDescendentOf(mRoot));
    EXPECT_TRUE(mRoot.IsDescendentOf(mRoot));
    EXPECT_FALSE(mB.IsDescendentOf(mA));
    VQmtPropertyHandle other = VQmtPropertyHandle::Create("Other", eQmtUndefined);
    EXPECT_FALSE(mA.IsDescendentOf(other));
    other.Destroy();
}

TEST_F(VQmtPropertyHandleTest, InstancePagesWalkTheSameTree)
{
    VQmtPropertyHandle instance = VQmtPropertyHandle::Create(mRoot);
    EXPECT_EQ(1, instance.GetChild().GetId());
    EXPECT_STREQ("A", instance.GetChild().GetName());
    EXPECT_EQ((std::vector<int>{1, 2, 3}), Descendants(instance));
    VQmtPropertyHandle own = instance.Add("Own", mTypes.mDouble);
    EXPECT_EQ(4, own.GetId());
    EXPECT_EQ((std::vector<int>{1, 2, 3, 4}), Descendants(instance));
    EXPECT_EQ((std::vector<int>{1, 2, 3}), Descendants(mRoot));
    EXPECT_EQ(own, instance.Find("Own"));
    EXPECT_FALSE(mRoot.Find("Own").Valid());
    instance.Destroy();
}

TEST_F(VQmtPropertyHandleTest, RemovingAPropertyTakesItsDescendantsAtAnyDepth)
{
    VQmtPropertyHandle a2 = mA1.Add("A2", mTypes.mDouble);
    ASSERT_EQ(4, a2.GetId());
    VQmtPropertyHandle later = mRoot.Add("Later", mTypes.mDouble);

    EXPECT_TRUE(mA1.Destroy()); // a property two levels down, with a child
    EXPECT_EQ((std::vector<int>{1, 2, 5}), Descendants(mRoot));
    EXPECT_FALSE(mA.Find("A1").Valid());
    EXPECT_FALSE(mA.GetChild().Valid());
    EXPECT_EQ(later, mRoot.Find("Later"));
    // A new property of the same name is a new id.
    VQmtPropertyHandle again = mA.Add("A1", mTypes.mInt);
    EXPECT_EQ(6, again.GetId());
    EXPECT_EQ(again, mRoot.Find("A|A1", "|"));

    EXPECT_TRUE(mA.Destroy());
    EXPECT_EQ((std::vector<int>{2, 5}), Descendants(mRoot));
    EXPECT_FALSE(mRoot.Find("A").Valid());
}

TEST_F(VQmtPropertyHandleTest, RemovingDuringABatchKeepsTheNameIndexTrue)
{
    VQmtPropertyHandle twin = mRoot.Add("A", mTypes.mInt); // a second A, found after the first
    mRoot.BeginCreateOrFindProperty();
    EXPECT_EQ(mA, mRoot.Find("A"));
    EXPECT_TRUE(mA.Destroy());
    EXPECT_EQ(twin, mRoot.Find("A"));
    EXPECT_TRUE(twin.Destroy());
    EXPECT_FALSE(mRoot.Find("A").Valid());
    EXPECT_EQ(mB, mRoot.Find("B"));
    mRoot.EndCreateOrFindProperty();
    EXPECT_FALSE(mRoot.Find("A").Valid());
}

TEST_F(VQmtPropertyHandleTest, InstancesKeepWhatTheirSourceRemovesAndCannotRemoveWhatTheyInherit)
{
    const double value = 2.5;
    ASSERT_TRUE(mA.Set(&value, eQmtDouble));
    VQmtPropertyHandle instance = VQmtPropertyHandle::Create(mRoot);
    VQmtPropertyHandle inherited(instance.GetPage(), mA.GetId());
    VQmtPropertyHandle own = VQmtPropertyHandle(instance.GetPage(), mA1.GetId()).Add("Own", mTypes.mDouble);

    // The instance takes A from its source: it cannot remove it.
    EXPECT_FALSE(inherited.Destroy());
    EXPECT_EQ(inherited, instance.Find("A"));

    // The source removes A: the instance keeps A, A1 and its own child.
    EXPECT_TRUE(mA.Destroy());
    EXPECT_FALSE(mRoot.Find("A").Valid());
    EXPECT_EQ(inherited, instance.Find("A"));
    EXPECT_EQ(own, instance.Find("A|A1|Own", "|"));
    double read = 0;
    EXPECT_TRUE(inherited.Get(&read, eQmtDouble));
    EXPECT_EQ(value, read);
    EXPECT_STREQ("A1", inherited.GetChild().GetName());

    // Now the instance holds A itself and can remove it.
    EXPECT_TRUE(inherited.Destroy());
    EXPECT_FALSE(instance.Find("A").Valid());
    EXPECT_EQ(mB.GetId(), instance.Find("B").GetId());
    instance.Destroy();
}

TEST_F(VQmtPropertyHandleTest, FindForms)
{
    EXPECT_EQ(mA1, mRoot.Find("A|A1", "|"));
    // The type filter applies at each level: A is a double, A1 an integer.
    EXPECT_FALSE(mRoot.Find("A|A1", "|", mTypes.mInt).Valid());
    EXPECT_FALSE(mRoot.Find("A|A1", "|", mTypes.mDouble).Valid());
    EXPECT_EQ(mA1, mA.Find("A1", "|", mTypes.mInt));
    EXPECT_EQ(mB, mRoot.Find("b", false));
    EXPECT_FALSE(mRoot.Find("b", true).Valid());
    EXPECT_EQ(mA, mRoot.Find("A", mTypes.mDouble));
    EXPECT_EQ(mRoot.GetPage(), mRoot.Find("zzz").GetPage());
}

TEST_F(VQmtPropertyHandleTest, BatchesIndexNamesUntilTheFirstEnd)
{
    mRoot.BeginCreateOrFindProperty();
    VQmtPropertyHandle second = mRoot.Add("A", mTypes.mDouble); // a second A
    EXPECT_NE(mA, second);
    EXPECT_EQ(mA, mRoot.Find("A")); // the index keeps the first
    VQmtPropertyHandle added = mRoot.Add("New", mTypes.mDouble);
    EXPECT_EQ(added, mRoot.Find("New"));
    mRoot.BeginCreateOrFindProperty(); // does not count
    mRoot.EndCreateOrFindProperty();
    EXPECT_EQ(0, mRoot.GetPage()->GetNameIndex().GetSize());
    EXPECT_EQ(0, mRoot.GetPage()->GetBatchCount());
    mRoot.EndCreateOrFindProperty();
    EXPECT_EQ(mA, mRoot.Find("A"));
}

// Objects of one class find names through the name cache their class's
// page shares with them while they only override values; a batch on one of
// them builds nothing of its own, and what one adds (dynamic properties, a
// second property of a name, removals) is seen by it alone.
TEST_F(VQmtPropertyHandleTest, BatchesOnInstancesFindWhatEachInstanceHolds)
{
    VQmtPropertyHandle first = VQmtPropertyHandle::Create(mRoot);
    VQmtPropertyHandle second = VQmtPropertyHandle::Create(mRoot);
    first.BeginCreateOrFindProperty();
    second.BeginCreateOrFindProperty();
    EXPECT_EQ(0, first.GetPage()->GetNameIndex().GetSize());
    EXPECT_EQ(mA.GetId(), first.Find("A").GetId());
    EXPECT_EQ(mA1.GetId(), first.Find("A|A1", "|").GetId());
    EXPECT_EQ(mB.GetId(), first.Find("b", false).GetId());
    EXPECT_FALSE(first.Find("b", true).Valid());

    // A value overridden changes no name.
    const double value = 4.5;
    VQmtPropertyHandle a(first.GetPage(), mA.GetId());
    ASSERT_TRUE(a.Set(&value, eQmtDouble));
    EXPECT_EQ(mA.GetId(), first.Find("A").GetId());

    // Dynamic properties: found on their object only, the class's names too.
    VQmtPropertyHandle own = first.Add("Own", mTypes.mDouble);
    VQmtPropertyHandle nested = a.Add("Nested", mTypes.mInt);
    EXPECT_EQ(own, first.Find("Own"));
    EXPECT_EQ(nested, first.Find("A|Nested", "|"));
    EXPECT_EQ(own, first.Find("own", false));
    EXPECT_EQ(mB.GetId(), first.Find("B").GetId());
    EXPECT_FALSE(second.Find("Own").Valid());
    EXPECT_FALSE(mRoot.Find("Own").Valid());
    EXPECT_EQ(mA.GetId(), second.Find("A").GetId());

    // A second A on the object: the first one is still the one found.
    VQmtPropertyHandle twin = first.Add("A", mTypes.mInt);
    EXPECT_EQ(mA.GetId(), first.Find("A").GetId());
    EXPECT_TRUE(own.Destroy());
    EXPECT_FALSE(first.Find("Own").Valid());
    EXPECT_EQ(twin, first.Find("A", mTypes.mInt));

    // A property the class adds meanwhile reaches both objects.
    VQmtPropertyHandle later = mRoot.Add("Later", mTypes.mDouble);
    EXPECT_EQ(later.GetId(), first.Find("Later").GetId());
    EXPECT_EQ(later.GetId(), second.Find("Later").GetId());
    second.EndCreateOrFindProperty();
    first.EndCreateOrFindProperty();
    EXPECT_EQ(0, first.GetPage()->GetBatchCount());
    EXPECT_EQ(nested, first.Find("A|Nested", "|"));
    EXPECT_FALSE(second.Find("A|Nested", "|").Valid());
    second.Destroy();
    first.Destroy();
}

// A class making its objects' properties asks for the same names in the same
// order for each object; what it remembers of an earlier object holds only
// for the same text (the names here are asked from one buffer, so each step
// asks from the same address) and while the class's names are unchanged.
TEST_F(VQmtPropertyHandleTest, ObjectsMadeInTheSameOrderFindTheNamesTheClassHasNow)
{
    char name[8];
    std::vector<VQmtPropertyHandle> objects;
    const auto make = [&](const std::vector<const char*>& asked) {
        objects.push_back(VQmtPropertyHandle::Create(mRoot));
        VQmtPropertyHandle& object = objects.back();
        object.BeginCreateOrFindProperty(true);
        std::vector<int> ids;
        for (const char* text : asked) {
            std::strcpy(name, text);
            ids.push_back(object.Find(name).GetId());
        }
        object.EndCreateOrFindProperty();
        return ids;
    };
    const int a = mA.GetId();
    const int b = mB.GetId();
    EXPECT_EQ((std::vector<int>{a, b}), make({"A", "B"}));
    EXPECT_EQ((std::vector<int>{a, b}), make({"A", "B"}));
    EXPECT_EQ((std::vector<int>{b, a, -1}), make({"B", "A", "C"}));
    EXPECT_EQ((std::vector<int>{a, b, -1}), make({"A", "B", "C"}));

    // A value set on one object stays with it.
    double before = -1.0;
    ASSERT_TRUE(mA.Get(&before, eQmtDouble));
    const double value = before + 2.5;
    ASSERT_TRUE(VQmtPropertyHandle(objects[0].GetPage(), a).Set(&value, eQmtDouble));
    double read = 0.0;
    ASSERT_TRUE(VQmtPropertyHandle(objects[1].GetPage(), a).Get(&read, eQmtDouble));
    EXPECT_EQ(before, read);
    ASSERT_TRUE(mA.Get(&read, eQmtDouble));
    EXPECT_EQ(before, read);

    // The class loses A, then has an A again under a new id.
    EXPECT_TRUE(mA.Destroy());
    EXPECT_EQ((std::vector<int>{-1, b}), make({"A", "B"}));
    const int again = mRoot.Add("A", mTypes.mInt).GetId();
    EXPECT_EQ((std::vector<int>{again, b}), make({"A", "B"}));
    for (VQmtPropertyHandle& object : objects)
        object.Destroy();
}

TEST_F(VQmtPropertyHandleTest, LabelsUserDataAndLimits)
{
    EXPECT_STREQ("A", mA.GetLabel());
    EXPECT_TRUE(mA.SetLabel("Alpha"));
    EXPECT_STREQ("Alpha", mA.GetLabel());
    EXPECT_STREQ("A", mA.GetName());
    EXPECT_TRUE(mA.SetUserTag(7));
    EXPECT_EQ(7, mA.GetUserTag());
    int marker;
    EXPECT_TRUE(mA.SetUserData(&marker));
    EXPECT_EQ(&marker, mA.GetUserData());
    EXPECT_EQ(mTypes.mDouble.GetPage(), mA.GetTypeInfo().GetPage());
    EXPECT_EQ(0, mA.GetTypeInfo().GetId());

    const double min = 2.75;
    EXPECT_TRUE(mA.SetMin(&min, eQmtDouble));
    int asInt = 0;
    EXPECT_TRUE(mA.GetMin(&asInt, eQmtInteger));
    EXPECT_EQ(2, asInt);
    EXPECT_TRUE(mA.HasMin());
    EXPECT_FALSE(mA.HasSoftMax());
    EXPECT_FALSE(mA.GetSoftMax(&asInt, eQmtInteger));

    // String limits hold real strings.
    VQmtPropertyHandle text = mRoot.Add("Text", mTypes.mString);
    const VString maxText("zzz");
    EXPECT_TRUE(text.SetMax(&maxText, eQmtString));
    VString read;
    EXPECT_TRUE(text.GetMax(&read, eQmtString));
    EXPECT_STREQ("zzz", read);

    // A property of type 0 has no limits.
    VQmtPropertyHandle compound = mRoot.Add("C", mTypes.mCompound);
    EXPECT_FALSE(compound.SetMin(&min, eQmtDouble));
}

TEST_F(VQmtPropertyHandleTest, EnumerationValues)
{
    EXPECT_EQ(0, mB.AddEnumValue("zero"));
    EXPECT_EQ(1, mB.AddEnumValue("one"));
    EXPECT_EQ(-1, mB.AddEnumValue("one"));
    mB.InsertEnumValue(0, "first");
    mB.SetEnumValue(2, "uno");
    mB.SetEnumValue(9, "ignored");
    EXPECT_EQ(3, mB.GetEnumCount());
    EXPECT_STREQ("first", mB.GetEnumValue(0));
    EXPECT_STREQ("uno", mB.GetEnumValue(2));
    EXPECT_EQ(nullptr, mB.GetEnumValue(3));
    mB.RemoveEnumValue(0);
    mB.RemoveEnumValue(7);
    EXPECT_STREQ("zero", mB.GetEnumValue(0));
    EXPECT_EQ(2, mB.GetEnumCount());

    // Not an enumeration: nothing is made.
    EXPECT_EQ(-1, mA.AddEnumValue("x"));
    EXPECT_EQ(0, mA.GetEnumCount());
    EXPECT_EQ(nullptr, mA.GetEnumValue(0));
}

// Adding a class's values at once leaves every list as adding them one by
// one does, whatever the list held before: nothing, the values, a part of
// them, them in another order, or them followed by more.
TEST_F(VQmtPropertyHandleTest, EnumerationValuesAddedAtOnceAsOneByOne)
{
    const char* const kValues[] = {"XYZ", "XZY", "YZX"};
    const std::vector<std::vector<const char*>> before = {
        {}, {"XYZ", "XZY", "YZX"}, {"XYZ"}, {"XZY"}, {"YZX", "XZY", "XYZ"}, {"XYZ", "XZY", "YZX", "Other"},
        {"XYZ", "XZY", "Other"}};
    const auto listOf = [](const VQmtPropertyHandle& property) {
        std::vector<std::string> list;
        for (int i = 0; i < property.GetEnumCount(); ++i)
            list.push_back(property.GetEnumValue(i));
        return list;
    };
    for (size_t c = 0; c < before.size(); ++c) {
        VQmtPropertyHandle atOnce = mRoot.Add("AtOnce", mTypes.mEnum);
        VQmtPropertyHandle oneByOne = mRoot.Add("OneByOne", mTypes.mEnum);
        for (const char* value : before[c]) {
            atOnce.AddEnumValue(value);
            oneByOne.AddEnumValue(value);
        }
        atOnce.AddEnumValues(kValues, 3);
        for (const char* value : kValues)
            oneByOne.AddEnumValue(value);
        EXPECT_EQ(listOf(oneByOne), listOf(atOnce)) << "case " << c;
        atOnce.Destroy();
        oneByOne.Destroy();
    }
    // Not an enumeration: nothing is made.
    mA.AddEnumValues(kValues, 3);
    EXPECT_EQ(0, mA.GetEnumCount());
}

TEST_F(VQmtPropertyHandleTest, ReferencesThroughPageData)
{
    int sourceObject, cloneObject;
    mRoot.SetPageDataPtr(&sourceObject);
    VQmtPropertyHandle classDefault = VQmtPropertyHandle::Create("Class", eQmtUndefined);
    VQmtPropertyHandle ordinary = VQmtPropertyHandle::Create(classDefault);
    VQmtPropertyHandle clone = VQmtPropertyHandle::Create(mRoot);
    clone.SetPageDataPtr(&cloneObject);

    EXPECT_FALSE(ordinary.IsAReferenceTo());
    EXPECT_TRUE(clone.IsAReferenceTo());
    EXPECT_EQ(&sourceObject, clone.GetReferenceTo());
    EXPECT_TRUE(mRoot.IsReferencedBy());
    EXPECT_EQ(1, mRoot.GetReferencedByCount());
    EXPECT_EQ(&cloneObject, mRoot.GetReferencedBy(0));
    EXPECT_EQ(nullptr, mRoot.GetReferencedBy(1));

    clone.Destroy();
    EXPECT_EQ(0, mRoot.GetReferencedByCount());
    ordinary.Destroy();
    classDefault.Destroy();
}

} // namespace
