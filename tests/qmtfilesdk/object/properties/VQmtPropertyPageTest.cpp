#include "object/properties/VQmtPropertyPage.h"

#include "object/properties/VQmtPropertyConnect.h"
#include "object/properties/VQmtPropertyHandle.h"
#include "object/properties/VQmtPropertyInfo.h"
#include "object/properties/VQmtPropertySummary.h"
#include "object/properties/VQmtPropertyValue.h"
#include "PropertyTestTypes.h"

#include <gtest/gtest.h>

#include <strings.h>
#include <cstring>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace {

const VQmtPropertyInfo* const kInfo = nullptr;
const VQmtPropertyValue* const kValue = nullptr;
const VQmtPropertyFlags* const kFlags = nullptr;

class VQmtPropertyPageTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        mSource = VQmtPropertyHandle::Create("Source", eQmtUndefined);
        mA = mSource.Add("A", mTypes.mDouble);
        mB = mSource.Add("B", mTypes.mEnum);
        SetDouble(mA, 1.0);
        mInstance = VQmtPropertyHandle::Create(mSource);
    }
    void TearDown() override
    {
        mInstance.Destroy();
        mSource.Destroy();
    }
    VQmtPropertyPage* Source() { return mSource.GetPage(); }
    VQmtPropertyPage* Instance() { return mInstance.GetPage(); }

    PropertyTestTypes mTypes;
    VQmtPropertyHandle mSource, mA, mB, mInstance;
};

TEST_F(VQmtPropertyPageTest, InstanceInheritsEveryItemAndSharesTheIdCounter)
{
    EXPECT_FALSE(Instance()->Holds(0));
    EXPECT_FALSE(Instance()->Holds(1));
    VQmtPropertyPage* holder = nullptr;
    EXPECT_NE(nullptr, Instance()->GetPropertyItem(kInfo, 1, &holder));
    EXPECT_EQ(Source(), holder);
    EXPECT_EQ(Source()->GetPropertyEntryCount(), Instance()->GetPropertyEntryCount());
    EXPECT_EQ(3, Instance()->GetPropertyEntryCount());

    // Two instances draw ids from one counter.
    VQmtPropertyHandle second = VQmtPropertyHandle::Create(mSource);
    VQmtPropertyHandle c1 = VQmtPropertyHandle(Instance(), 0).Add("C", mTypes.mDouble);
    VQmtPropertyHandle c2 = VQmtPropertyHandle(second.GetPage(), 0).Add("C", mTypes.mDouble);
    EXPECT_EQ(3, c1.GetId());
    EXPECT_EQ(4, c2.GetId());
    EXPECT_EQ(4, Instance()->GetPropertyEntryCount()); // id 4 lives in the other instance
    EXPECT_STREQ("", VQmtPropertyHandle(Source(), 3).GetName());
    second.Destroy();
}

TEST_F(VQmtPropertyPageTest, ItemsAreHeldOrInheritedSeparately)
{
    VQmtPropertyValue* own = Instance()->ChangePropertyItemState(kValue, 1, eQmtOverride);
    ASSERT_NE(nullptr, own);
    VQmtPropertyPage* holder = nullptr;
    EXPECT_EQ(own, Instance()->GetPropertyItem(kValue, 1, &holder));
    EXPECT_EQ(Instance(), holder);
    EXPECT_EQ(1.0, GetDouble(VQmtPropertyHandle(Instance(), 1))); // copied from the source
    Instance()->GetPropertyItem(kInfo, 1, &holder);
    EXPECT_EQ(Source(), holder);
    EXPECT_EQ(Source(), Instance()->GetFirstPropertyItem(1, kValue));

    // Inheriting again drops the value and, with nothing left, the entry.
    EXPECT_EQ(nullptr, Instance()->ChangePropertyItemState(kValue, 1, eQmtInherit));
    EXPECT_FALSE(Instance()->Holds(1));
}

TEST_F(VQmtPropertyPageTest, OwnInformationCopyKeepsOnlyNameAndType)
{
    VQmtPropertyHandle(Source(), 2).SetLabel("Label");
    VQmtPropertyHandle(Source(), 2).AddEnumValue("one");
    const double low = 0.0;
    VQmtPropertyHandle(Source(), 1).SetMin(&low, eQmtDouble);
    VQmtPropertyInfo* info = Instance()->ChangePropertyItemState(kInfo, 2, eQmtOverride);
    ASSERT_NE(nullptr, info);
    EXPECT_STREQ("B", info->GetName());
    EXPECT_EQ(eQmtEnum, info->GetType());
    EXPECT_STREQ("", info->GetLabel());
    EXPECT_EQ(nullptr, info->GetEnumList());
    VQmtPropertyInfo* infoA = Instance()->ChangePropertyItemState(kInfo, 1, eQmtOverride);
    EXPECT_EQ(nullptr, infoA->GetLimit(VQmtPropertyInfo::eMin));
}

TEST_F(VQmtPropertyPageTest, InheritStateNeedsSomethingToInheritUnlessDeleted)
{
    // The root page has no chain: state 1 keeps its item, state 2 drops it.
    EXPECT_EQ(nullptr, Source()->ChangePropertyItemState(kValue, 1, eQmtInherit));
    EXPECT_NE(nullptr, Source()->GetPropertyItem(kValue, 1));
    EXPECT_EQ(nullptr, Source()->ChangePropertyItemState(kValue, 1, eQmtDeleted));
    EXPECT_EQ(nullptr, Source()->GetPropertyItem(kValue, 1));
    EXPECT_TRUE(Source()->Holds(1)); // its flags word still decides every flag
}

TEST_F(VQmtPropertyPageTest, EffectiveFlags)
{
    Source()->GetOwnEntry(1)->mFlags.mFlags = 0x1fff0001; // flag 1 set, all decided
    struct Case
    {
        unsigned int word;
        unsigned int expected;
    };
    const Case cases[] = {{0x0, 1}, {0x10000, 0}, {0x10001, 1}, {0x1, 1}, {0x20002, 3}};
    for (const Case& c : cases) {
        VQmtPropertyFlags* word = Instance()->ChangePropertyItemState(kFlags, 1, eQmtOverride);
        ASSERT_NE(nullptr, word);
        word->mFlags = c.word;
        EXPECT_EQ(c.expected, Instance()->GetFlags(1)) << std::hex << c.word;
    }
    EXPECT_EQ(0u, Instance()->GetFlags(40));
}

// Over two instance levels each flag comes from the words up to the
// nearest one deciding it; a value bit shows even where nothing decides it.
TEST_F(VQmtPropertyPageTest, EffectiveFlagsOverTwoLevels)
{
    VQmtPropertyHandle clone = VQmtPropertyHandle::Create(mInstance);
    VQmtPropertyPage* const clonePage = clone.GetPage();
    Source()->GetOwnEntry(1)->mFlags.mFlags = 0x1fff0003;
    struct Case
    {
        unsigned int instanceWord;
        unsigned int cloneWord;
        unsigned int instanceFlags;
        unsigned int cloneFlags;
    };
    const Case cases[] = {
        {0x0, 0x0, 0x3, 0x3},     {0x20004, 0x10000, 0x5, 0x4}, {0x20004, 0x8, 0x5, 0xd},
        {0x30000, 0x0, 0x0, 0x0}, {0x30000, 0x10001, 0x0, 0x1}, {0x4, 0x30000, 0x7, 0x4},
    };
    for (const Case& c : cases) {
        Instance()->ChangePropertyItemState(kFlags, 1, eQmtOverride)->mFlags = c.instanceWord;
        clonePage->ChangePropertyItemState(kFlags, 1, eQmtOverride)->mFlags = c.cloneWord;
        EXPECT_EQ(c.instanceFlags, Instance()->GetFlags(1)) << std::hex << c.instanceWord << " " << c.cloneWord;
        EXPECT_EQ(c.cloneFlags, clonePage->GetFlags(1)) << std::hex << c.instanceWord << " " << c.cloneWord;
    }
    clone.Destroy();
}

// One walk of the chain finds what the separate lookups find, whichever
// page holds each item, for the page and for its handles' summaries.
TEST_F(VQmtPropertyPageTest, ResolvingOnceAnswersAsTheSeparateLookups)
{
    VQmtPropertyHandle nested = mA.Add("Nested", mTypes.mInt);
    VQmtPropertyHandle clone = VQmtPropertyHandle::Create(mInstance);
    VQmtPropertyPage* const clonePage = clone.GetPage();
    ASSERT_TRUE(SetDouble(VQmtPropertyHandle(Instance(), mA.GetId()), 2.0));
    ASSERT_NE(nullptr, clonePage->ChangePropertyItemState(kInfo, mB.GetId(), eQmtOverride));
    ASSERT_TRUE(VQmtPropertyHandle(Instance(), mB.GetId()).ModifyFlags(QmtPropertyFlags::eUser, true));
    ASSERT_TRUE(VQmtPropertyHandle(clonePage, mA.GetId()).ModifyFlags(QmtPropertyFlags::eAnimatable, true));
    VQmtPropertyHandle own = VQmtPropertyHandle(clonePage, 0).Add("Own", mTypes.mString);

    for (VQmtPropertyPage* page : {Source(), Instance(), clonePage}) {
        for (const int id : {0, mA.GetId(), mB.GetId(), nested.GetId(), own.GetId(), own.GetId() + 1, -1}) {
            SCOPED_TRACE(testing::Message() << "page " << page << " id " << id);
            VQmtPropertyPage::VResolvedEntry resolved;
            EXPECT_EQ(page->GetPropertyEntry(id) != nullptr, page->Resolve(id, resolved));
            EXPECT_EQ(page->GetParentId(id), resolved.mParentId);
            EXPECT_EQ(page->GetPropertyItem(kInfo, id), resolved.mInfo);
            EXPECT_EQ(page->GetPropertyItem(kValue, id), resolved.mValue);
            VQmtPropertyPage* valueHolder = nullptr;
            page->GetPropertyItem(kValue, id, &valueHolder);
            EXPECT_EQ(valueHolder, resolved.mValueHolder);
            EXPECT_EQ(page->GetFlags(id), resolved.mFlags);

            const VQmtPropertyHandle handle(page, id);
            const VQmtPropertySummary summary = handle.GetSummary();
            EXPECT_STREQ(handle.GetName(), summary.mName);
            EXPECT_EQ(handle.GetTypeInfo(), summary.mTypeInfo);
            EXPECT_EQ(handle.GetParent(), summary.mParent);
            EXPECT_EQ(handle.GetFlags(), summary.mFlags);
            for (const double value : {1.0, 2.0}) {
                unsigned int flags = ~0u;
                EXPECT_EQ(handle.InheritsEqual(&value, eQmtDouble), handle.InheritsEqual(&value, eQmtDouble, flags))
                    << value;
                EXPECT_EQ(handle.GetFlags(), flags);
            }
        }
    }
    const VQmtPropertySummary none = VQmtPropertyHandle().GetSummary();
    EXPECT_STREQ("", none.mName);
    EXPECT_EQ(VQmtPropertyHandle().GetTypeInfo(), none.mTypeInfo);
    EXPECT_EQ(VQmtPropertyHandle().GetParent(), none.mParent);
    EXPECT_EQ(0u, none.mFlags);
    clone.Destroy();
}

TEST_F(VQmtPropertyPageTest, MinimumPropertyId)
{
    VQmtPropertyHandle lone = VQmtPropertyHandle::Create("Lone", eQmtUndefined);
    EXPECT_EQ(-1, lone.GetPage()->GetMinimumPropertyId(-1, false));
    EXPECT_EQ(1, lone.GetPage()->GetMinimumPropertyId(-1, true));
    lone.Add("x", mTypes.mDouble);
    lone.Add("y", mTypes.mDouble);
    lone.Add("z", mTypes.mDouble);
    lone.GetPage()->ChangePropertyEntryState(1, eQmtDeleted);
    lone.GetPage()->ChangePropertyEntryState(2, eQmtDeleted);
    EXPECT_EQ(3, lone.GetPage()->GetMinimumPropertyId(-1, false));
    EXPECT_EQ(3, lone.GetPage()->GetMinimumPropertyId(0, false));
    lone.Destroy();
}

TEST_F(VQmtPropertyPageTest, FindingChildrenByName)
{
    VQmtPropertyHandle color = mSource.Add("Color", mTypes.mDouble);
    VQmtPropertyHandle inner = color.Add("Inner", mTypes.mInt);

    EXPECT_EQ(-1, Source()->FastFind(0, "color", nullptr, true));
    EXPECT_EQ(color.GetId(), Source()->FastFind(0, "color", nullptr, false));
    EXPECT_EQ(-1, Source()->FastFind(0, "Color", mTypes.mInt.GetPage(), true));
    EXPECT_EQ(color.GetId(), Source()->FastFind(0, "Color", mTypes.mDouble.GetPage(), true));
    EXPECT_EQ(-1, Source()->FastFind(-1, "Source", nullptr, true));
    EXPECT_EQ(inner.GetId(), Source()->Find(0, "Color|Inner", nullptr, true, "|"));
    EXPECT_EQ(-1, Source()->Find(0, "Missing|Inner", nullptr, true, "|"));
    EXPECT_EQ(-1, Source()->Find(0, "Color|Inner", nullptr, true, nullptr));

    // With the name index, the index alone answers.
    mSource.BeginCreateOrFindProperty();
    EXPECT_EQ(color.GetId(), Source()->FastFind(0, "Color", mTypes.mInt.GetPage(), true));
    EXPECT_EQ(-1, Source()->FastFind(0, "color", nullptr, false));
    mSource.EndCreateOrFindProperty();
    EXPECT_EQ(color.GetId(), Source()->FastFind(0, "color", nullptr, false));
}

TEST_F(VQmtPropertyPageTest, DestroyingTheSourceMakesInstancesSelfContained)
{
    VQmtPropertyHandle(Source(), 2).SetLabel("Kept");
    VQmtPropertyHandle(Source(), 2).AddEnumValue("first");
    Source()->GetOwnEntry(1)->mFlags.mFlags = 0x1fff0005;
    // The instance decides flag 4 itself (clear) before the source goes.
    VQmtPropertyFlags* word = Instance()->ChangePropertyItemState(kFlags, 1, eQmtOverride);
    word->mFlags = 0x40000;
    ASSERT_TRUE(VQmtPropertyHandle(Instance(), 0).ConnectSrc(VQmtPropertyHandle(Source(), 2), 6));

    mSource.Destroy();
    EXPECT_EQ(nullptr, Instance()->GetInstanceOf());
    for (int id = 0; id < 3; ++id)
        EXPECT_TRUE(Instance()->Holds(id)) << id;
    EXPECT_EQ(1.0, GetDouble(VQmtPropertyHandle(Instance(), 1)));
    EXPECT_STREQ("A", VQmtPropertyHandle(Instance(), 1).GetName());
    EXPECT_STREQ("Kept", VQmtPropertyHandle(Instance(), 2).GetLabel());
    EXPECT_STREQ("first", VQmtPropertyHandle(Instance(), 2).GetEnumValue(0));
    EXPECT_EQ(1u, Instance()->GetFlags(1));
    EXPECT_EQ(0x1fffu, Instance()->GetOwnEntry(1)->mFlags.GetOverrides());
    EXPECT_EQ(0, VQmtPropertyHandle(Instance(), 0).GetSrcCount(nullptr));
}

TEST_F(VQmtPropertyPageTest, AddingInstantiatesTheChildrenOfTheDataType)
{
    VQmtPropertyHandle compound = VQmtPropertyHandle::Create("Pair", eQmtUndefined);
    VQmtPropertyHandle first = compound.Add("First", mTypes.mDouble);
    SetDouble(first, 2.5);
    VQmtPropertyHandle second = compound.Add("Second", mTypes.mString);
    ASSERT_TRUE(second.ConnectSrc(first, 6));
    VQmtPropertyHandle grandChild = first.Add("Deep", mTypes.mInt);

    VQmtPropertyHandle property = mSource.Add("P", compound);
    VQmtPropertyHandle copyFirst = property.Find("First");
    VQmtPropertyHandle copySecond = property.Find("Second");
    ASSERT_TRUE(copyFirst.Valid());
    ASSERT_TRUE(copySecond.Valid());
    EXPECT_EQ(2.5, GetDouble(copyFirst));
    EXPECT_EQ(mTypes.mDouble.GetPage(), copyFirst.GetTypeInfo().GetPage());
    // Only the type's direct children are copied.
    EXPECT_FALSE(copyFirst.Find("Deep").Valid());
    // A child with a connection item gets its own, empty one.
    ASSERT_NE(nullptr, copySecond.GetConnectionPoint());
    ASSERT_NE(nullptr, copyFirst.GetConnectionPoint());
    EXPECT_EQ(0, copySecond.GetSrcCount(nullptr));
    EXPECT_EQ(0, copyFirst.GetDstCount(nullptr));
    EXPECT_NE(&copySecond.GetConnectionPoint()->GetConnectionList(), &second.GetConnectionPoint()->GetConnectionList());
    (void)grandChild;
    compound.Destroy();
}

TEST_F(VQmtPropertyPageTest, InfoTypeFollowsDataTypePages)
{
    VQmtPropertyHandle derived = VQmtPropertyHandle::Create("Derived", mTypes.mDouble);
    VQmtPropertyHandle property = mSource.Add("D", derived);
    EXPECT_EQ(eQmtDouble, property.GetType());

    // A type page without a root item: the type is undefined.
    VQmtPropertyHandle empty = VQmtPropertyHandle::Create("Empty", eQmtInteger);
    VQmtPropertyHandle onEmpty = mSource.Add("E", empty);
    empty.GetPage()->ChangePropertyEntryState(0, eQmtDeleted);
    EXPECT_EQ(eQmtUndefined, onEmpty.GetType());
    empty.Destroy();
    derived.Destroy();
}

// The answer of a name lookup worked out the long way: every id in order,
// the first child of the parent with that name.
int FindByScan(const VQmtPropertyPage* page, int parentId, const char* name, bool caseSensitive)
{
    const int bound = page->GetPropertyEntryCount();
    for (int id = (parentId < 0 ? 0 : parentId) + 1; id < bound; ++id) {
        const VQmtPropertyEntry* entry = page->GetPropertyEntry(id);
        const VQmtPropertyInfo* info = page->GetPropertyItem(kInfo, id);
        if (!entry || !info || entry->mParentId != parentId)
            continue;
        if (caseSensitive ? std::strcmp(info->GetName(), name) == 0 : strcasecmp(info->GetName(), name) == 0)
            return id;
    }
    return -1;
}

// Looks every name up under each parent, both ways, and compares with the
// scan; the lookups before a change fill the name cache, so that a change
// it misses shows as a stale answer afterwards.
void ExpectLookupsMatchScan(const VQmtPropertyPage* page, const char* when)
{
    static const char* const kNames[] = {"A", "a", "B", "Color", "COLOR", "color", "Inner", "Later", "Missing", ""};
    for (int parentId = 0; parentId < page->GetPropertyEntryCount(); ++parentId) {
        for (const char* name : kNames) {
            for (const bool caseSensitive : {true, false}) {
                EXPECT_EQ(FindByScan(page, parentId, name, caseSensitive),
                          page->FastFind(parentId, name, nullptr, caseSensitive))
                    << when << ": parent " << parentId << " name \"" << name << "\" case "
                    << (caseSensitive ? "sensitive" : "blind");
            }
        }
    }
}

// The answers of the lookups of ExpectLookupsMatchScan, in order, under the
// first parents.
std::vector<int> LookupAnswers(const VQmtPropertyPage* page)
{
    static const char* const kNames[] = {"A", "a", "B", "Color", "COLOR", "color", "Inner", "Later", "Missing", ""};
    std::vector<int> answers;
    for (int parentId = 0; parentId < 8; ++parentId) {
        for (const char* name : kNames) {
            for (const bool caseSensitive : {true, false})
                answers.push_back(page->FastFind(parentId, name, nullptr, caseSensitive));
        }
    }
    return answers;
}

TEST_F(VQmtPropertyPageTest, NameLookupsFollowEveryChangeOfThePageAndItsChain)
{
    VQmtPropertyHandle color = mSource.Add("Color", mTypes.mDouble);
    const VQmtPropertyHandle inner = color.Add("Inner", mTypes.mInt);
    VQmtPropertyHandle instanceRoot(Instance(), 0);
    VQmtPropertyHandle second = VQmtPropertyHandle::Create(mSource);

    struct Step
    {
        const char* mWhen;
        std::function<void()> mChange;
    };
    const Step steps[] = {
        {"before any change", [] {}},
        {"a child added to the source", [&] { mSource.Add("Later", mTypes.mDouble); }},
        {"a name differing by case only", [&] { instanceRoot.Add("COLOR", mTypes.mInt); }},
        {"a child added under a child", [&] { color.Add("color", mTypes.mInt); }},
        {"an instance's own value", [&] { Instance()->ChangePropertyItemState(kValue, mA.GetId(), eQmtOverride); }},
        {"an instance's own value dropped",
         [&] { Instance()->ChangePropertyItemState(kValue, mA.GetId(), eQmtInherit); }},
        {"an instance's entry under another parent", [&] { Instance()->InsertEntry(inner.GetId(), 0); }},
        {"that entry dropped", [&] { Instance()->ChangePropertyEntryState(inner.GetId(), eQmtInherit); }},
        {"an instance's own description",
         [&] { Instance()->ChangePropertyItemState(kInfo, color.GetId(), eQmtOverride); }},
        {"an instance's own entry dropped", [&] { Instance()->ChangePropertyEntryState(color.GetId(), eQmtInherit); }},
        {"a source entry dropped", [&] { Source()->ChangePropertyEntryState(mB.GetId(), eQmtDeleted); }},
        {"an instance's children pushed into the source", [&] { instanceRoot.PushPropertiesToParentInstance(); }},
        {"a child of another instance", [&] { VQmtPropertyHandle(second.GetPage(), 0).Add("a", mTypes.mInt); }},
        {"the source destroyed", [&] { mSource.Destroy(); }},
        {"a child added after the source went", [&] { instanceRoot.Add("Missing", mTypes.mDouble); }},
    };
    // Two instances that see only the source's names share its view.
    const VQmtPropertyPage* const instances[] = {Instance(), second.GetPage()};
    ASSERT_FALSE(Instance()->GetNameView().IsEmpty());
    EXPECT_TRUE(Instance()->GetNameView() == second.GetPage()->GetNameView());
    EXPECT_TRUE(Source()->GetNameView().IsEmpty());
    VQmtPropertyPage::NameView viewsBefore[2];
    std::vector<int> answersBefore[2];
    for (int i = 0; i < 2; ++i) {
        viewsBefore[i] = instances[i]->GetNameView();
        answersBefore[i] = LookupAnswers(instances[i]);
    }
    for (const Step& step : steps) {
        step.mChange();
        ExpectLookupsMatchScan(Instance(), step.mWhen);
        ExpectLookupsMatchScan(second.GetPage(), step.mWhen);
        if (mSource.GetPage())
            ExpectLookupsMatchScan(Source(), step.mWhen);
        // A view that stayed the same answers as before; equal views answer
        // alike.
        VQmtPropertyPage::NameView views[2];
        std::vector<int> answers[2];
        for (int i = 0; i < 2; ++i) {
            views[i] = instances[i]->GetNameView();
            answers[i] = LookupAnswers(instances[i]);
            if (views[i] == viewsBefore[i]) {
                EXPECT_EQ(answersBefore[i], answers[i]) << step.mWhen << ": instance " << i;
            }
            viewsBefore[i] = views[i];
            answersBefore[i] = answers[i];
        }
        if (views[0] == views[1]) {
            EXPECT_EQ(answers[0], answers[1]) << step.mWhen;
        }
    }
    second.Destroy();
}

TEST_F(VQmtPropertyPageTest, NameLookupsOfAPageMadeAnInstanceLater)
{
    // A page that answered lookups alone, then made an instance: it sees the
    // source's children from then on.
    VQmtPropertyPage* page = new VQmtPropertyPage(Source());
    VQmtPropertyHandle(page, 0).Add("Own", mTypes.mDouble);
    EXPECT_EQ(-1, page->FastFind(0, "A", nullptr, true));
    page->SetInstanceOf(Source());
    EXPECT_EQ(mA.GetId(), page->FastFind(0, "A", nullptr, true));
    EXPECT_EQ(mA.GetId(), page->FastFind(0, "a", nullptr, false));
    delete page;
}

TEST_F(VQmtPropertyPageTest, ManyChildrenAddedBetweenLookups)
{
    // Lookups between adds answer from the cache kept up to date, in id
    // order even when names repeat.
    std::vector<int> ids;
    for (int i = 0; i < 300; ++i) {
        const std::string name = "P" + std::to_string(i % 100);
        ids.push_back(mSource.Add(name.c_str(), mTypes.mDouble).GetId());
        EXPECT_EQ(ids[static_cast<size_t>(i % 100)], Source()->FastFind(0, name.c_str(), nullptr, true)) << i;
        EXPECT_EQ(ids[static_cast<size_t>(i % 100)],
                  Instance()->FastFind(0, ("p" + name.substr(1)).c_str(), nullptr, false))
            << i;
    }
}

// Instances drawing ids from one counter leave a page holding ids far
// apart; each is found, counted and dropped whatever its distance from the
// others.
TEST_F(VQmtPropertyPageTest, OwnEntriesAreFoundWhateverTheirIds)
{
    std::vector<VQmtPropertyHandle> others;
    for (int i = 0; i < 600; ++i) {
        others.push_back(VQmtPropertyHandle::Create(mSource));
        VQmtPropertyHandle(others.back().GetPage(), 0).Add("X", mTypes.mDouble);
    }
    VQmtPropertyHandle root(Instance(), 0);
    const int far = root.Add("Far", mTypes.mDouble).GetId();
    ASSERT_GT(far, 600);
    ASSERT_NE(nullptr, Instance()->ChangePropertyItemState(kValue, mA.GetId(), eQmtOverride));
    EXPECT_TRUE(Instance()->Holds(far));
    EXPECT_TRUE(Instance()->Holds(mA.GetId()));
    EXPECT_FALSE(Instance()->Holds(far - 1));
    EXPECT_FALSE(Instance()->Holds(-1));
    EXPECT_EQ(far + 1, Instance()->GetPropertyEntryCount());
    EXPECT_EQ(far, Instance()->FastFind(0, "Far", nullptr, true));

    // Enough entries after it that one table covers them all.
    std::vector<int> later;
    for (int i = 0; i < 150; ++i)
        later.push_back(root.Add(("L" + std::to_string(i)).c_str(), mTypes.mInt).GetId());
    for (const int id : later)
        EXPECT_TRUE(Instance()->Holds(id)) << id;
    EXPECT_TRUE(Instance()->Holds(far));
    EXPECT_EQ(later.back() + 1, Instance()->GetPropertyEntryCount());
    EXPECT_EQ(later[75], Instance()->FastFind(0, "L75", nullptr, true));

    // Dropping the largest id lowers the count to the next one held.
    Instance()->ChangePropertyEntryState(later.back(), eQmtInherit);
    EXPECT_FALSE(Instance()->Holds(later.back()));
    EXPECT_EQ(later[148] + 1, Instance()->GetPropertyEntryCount());
    Instance()->ChangePropertyEntryState(far, eQmtInherit);
    EXPECT_FALSE(Instance()->Holds(far));
    EXPECT_EQ(-1, Instance()->FastFind(0, "Far", nullptr, true));
    for (VQmtPropertyHandle& other : others)
        other.Destroy();
}

} // namespace

// A page with instances remembers its answers by the address of the name
// asked for; the same address holding another text, or the page changing
// in between, must give the answer a full lookup gives.
TEST_F(VQmtPropertyPageTest, RememberedAnswersFollowTheTextAtTheNameAddressAndThePageChanges)
{
    ASSERT_EQ(1, Source()->GetInstanceCount());
    char name[16];
    const auto find = [&](const char* text, bool caseSensitive = true, VQmtPropertyPage* type = nullptr) {
        std::strcpy(name, text);
        const int found = Source()->FastFind(0, name, type, caseSensitive);
        // The same question asked again answers the same.
        EXPECT_EQ(found, Source()->FastFind(0, name, type, caseSensitive)) << text;
        return found;
    };
    EXPECT_EQ(mA.GetId(), find("A"));
    EXPECT_EQ(mB.GetId(), find("B"));
    EXPECT_EQ(-1, find("b"));
    EXPECT_EQ(mB.GetId(), find("b", false));
    EXPECT_EQ(mA.GetId(), find("A", true, mTypes.mDouble.GetPage()));
    EXPECT_EQ(-1, find("A", true, mTypes.mEnum.GetPage()));
    EXPECT_EQ(-1, find("Zed"));
    // A second "A" comes after the first; once the first goes, it answers.
    const int second = mSource.Add("A", mTypes.mInt).GetId();
    EXPECT_EQ(mA.GetId(), find("A"));
    ASSERT_TRUE(Source()->RemoveProperty(mA.GetId()));
    EXPECT_EQ(second, find("A"));
    EXPECT_EQ(second, find("a", false));
    // The instance kept the removed property as its own and finds it first.
    std::strcpy(name, "A");
    EXPECT_EQ(mA.GetId(), Instance()->FastFind(0, name, nullptr, true));
    // A new instance, holding nothing of its own, sees what the source sees.
    VQmtPropertyHandle fresh = VQmtPropertyHandle::Create(mSource);
    EXPECT_EQ(second, fresh.GetPage()->FastFind(0, name, nullptr, true));
    std::strcpy(name, "b");
    EXPECT_EQ(mB.GetId(), fresh.GetPage()->FastFind(0, name, nullptr, false));
    fresh.Destroy();
}

// A class asked for more names than its table of remembered answers holds
// makes the table larger once; every answer, remembered or looked up again,
// stays the one a full lookup gives, before and after.
TEST_F(VQmtPropertyPageTest, RememberedAnswersStayRightWhenTheirTableGrows)
{
    ASSERT_EQ(1, Source()->GetInstanceCount());
    std::vector<std::string> names;
    std::vector<int> ids;
    for (int i = 0; i < 1500; ++i) {
        names.push_back("P" + std::to_string(i));
        ids.push_back(mSource.Add(names.back().c_str(), mTypes.mDouble).GetId());
    }
    for (int pass = 0; pass < 3; ++pass) {
        for (size_t i = 0; i < names.size(); ++i)
            ASSERT_EQ(ids[i], Source()->FastFind(0, names[i].c_str(), nullptr, true)) << pass << " " << names[i];
    }
    EXPECT_EQ(mA.GetId(), Source()->FastFind(0, "A", nullptr, true));
    EXPECT_EQ(-1, Source()->FastFind(0, "P1500", nullptr, true));
}

// A page keeps no instance list, name index or name cache of its own until it
// needs one (an object's page shares its class's cache). Each one made late,
// after the page answered lookups through its source, works as on a page
// that had it from the start, and the page goes cleanly with or without it.
TEST_F(VQmtPropertyPageTest, InstancesNameIndexAndNameCacheMadeLateOnAPage)
{
    // The instance answers through the source's cache and has no instances.
    EXPECT_EQ(mA.GetId(), Instance()->FastFind(0, "A", nullptr, true));
    EXPECT_EQ(0, Instance()->GetInstanceCount());

    // It becomes the source of another page, then gets a child of its own.
    VQmtPropertyHandle grand = VQmtPropertyHandle::Create(mInstance);
    ASSERT_EQ(1, Instance()->GetInstanceCount());
    EXPECT_EQ(grand.GetPage(), Instance()->GetInstance(0));
    const VQmtPropertyHandle own = mInstance.Add("Own", mTypes.mDouble);
    ExpectLookupsMatchScan(Instance(), "a child of the instance");
    ExpectLookupsMatchScan(grand.GetPage(), "a child of the instance");
    EXPECT_EQ(own.GetId(), grand.GetPage()->FastFind(0, "own", nullptr, false));

    // A page of its own answers lookups alone, then through a batch's name
    // index, then takes an instance.
    VQmtPropertyHandle alone = VQmtPropertyHandle::Create("Alone", eQmtUndefined);
    const VQmtPropertyHandle color = alone.Add("Color", mTypes.mDouble);
    EXPECT_EQ(color.GetId(), alone.GetPage()->FastFind(0, "color", nullptr, false));
    alone.BeginCreateOrFindProperty();
    EXPECT_EQ(color.GetId(), alone.GetPage()->FastFind(0, "Color", nullptr, true));
    const VQmtPropertyHandle later = alone.Add("Later", mTypes.mInt);
    EXPECT_EQ(later.GetId(), alone.GetPage()->FastFind(0, "Later", nullptr, true));
    alone.EndCreateOrFindProperty();
    EXPECT_EQ(later.GetId(), alone.GetPage()->FastFind(0, "later", nullptr, false));
    VQmtPropertyHandle aloneInstance = VQmtPropertyHandle::Create(alone);
    EXPECT_EQ(1, alone.GetPage()->GetInstanceCount());
    ExpectLookupsMatchScan(aloneInstance.GetPage(), "an instance of a page made alone");
    alone.Destroy();
    EXPECT_EQ(nullptr, aloneInstance.GetPage()->GetInstanceOf());
    EXPECT_EQ(color.GetId(), aloneInstance.GetPage()->FastFind(0, "Color", nullptr, true));
    aloneInstance.Destroy();

    // The middle page goes: the last one holds what it inherited from both.
    mInstance.Destroy();
    EXPECT_EQ(0, Source()->GetInstanceCount());
    VQmtPropertyPage* last = grand.GetPage();
    EXPECT_EQ(nullptr, last->GetInstanceOf());
    EXPECT_EQ(own.GetId(), last->FastFind(0, "Own", nullptr, true));
    EXPECT_EQ(mA.GetId(), last->FastFind(0, "A", nullptr, true));
    EXPECT_EQ(1.0, GetDouble(VQmtPropertyHandle(last, mA.GetId())));
    ExpectLookupsMatchScan(last, "the middle page destroyed");
    grand.Destroy();
}

// Objects of a class find its children step by step, in the same order for
// each object; here the class's page is itself an instance of another. After
// each change of the names seen from the class (on its page, on the page
// above it, or a description set straight into an entry), the first object
// made finds what a scan finds, and so does the next, which follows the
// steps the first one left.
TEST_F(VQmtPropertyPageTest, ConstructStepsFollowChangesOfTheClassAndThePagesAboveIt)
{
    VQmtPropertyHandle classRoot(Instance(), 0);
    classRoot.Add("Own", mTypes.mDouble);
    const auto makeObjectsAndCompare = [&](const char* when) {
        static const char* const kAsked[] = {"A", "B", "Own", "a", "Later", "Renamed"};
        for (int object = 0; object < 2; ++object) {
            VQmtPropertyHandle made = VQmtPropertyHandle::Create(mInstance);
            made.GetPage()->BeginConstructSteps();
            for (const char* name : kAsked) {
                for (const bool caseSensitive : {true, false}) {
                    EXPECT_EQ(FindByScan(Instance(), 0, name, caseSensitive),
                              made.GetPage()->FastFind(0, name, nullptr, caseSensitive))
                        << when << ": object " << object << " name \"" << name << "\" case "
                        << (caseSensitive ? "sensitive" : "blind");
                }
            }
            made.GetPage()->EndConstructSteps();
            made.Destroy();
        }
    };
    const auto renameOnSource = [&](int id, const char* name) {
        VQmtPropertyEntry* entry = Source()->GetOwnEntry(id);
        ASSERT_NE(nullptr, entry);
        VQmtPropertyInfo* renamed = VQmtPropertyInfo::Create(name, eQmtUndefined, mTypes.mDouble.GetPage());
        renamed->Ref();
        entry->mInfo->Unref();
        entry->mInfo = renamed;
        Source()->NoteNamesChanged();
    };
    struct Change
    {
        const char* mWhen;
        std::function<void()> mChange;
    };
    const Change changes[] = {
        {"before any change", [] {}},
        {"a child added to the class", [&] { classRoot.Add("Later", mTypes.mDouble); }},
        {"a description set into an entry above the class", [&] { renameOnSource(mA.GetId(), "Renamed"); }},
        {"an entry above the class dropped", [&] { Source()->ChangePropertyEntryState(mB.GetId(), eQmtDeleted); }},
        {"a description of the class's own over an inherited one",
         [&] { Instance()->ChangePropertyItemState(kInfo, mA.GetId(), eQmtOverride); }},
        {"a child added above the class", [&] { mSource.Add("a", mTypes.mInt); }},
    };
    for (const Change& change : changes) {
        change.mChange();
        makeObjectsAndCompare(change.mWhen);
    }
}

// Objects of one class making their properties on several threads at once
// share the class's remembered steps and name cache; each finds what a
// single thread finds.
TEST_F(VQmtPropertyPageTest, ConstructStepsOnSeveralThreadsAtOnce)
{
    const char* const kAsked[] = {"A", "B", "b", "Missing"};
    std::vector<int> expected;
    for (const char* name : kAsked)
        expected.push_back(FindByScan(Source(), 0, name, std::strcmp(name, "b") != 0));
    const int kThreads = 4;
    const int kObjectsPerThread = 50;
    std::vector<VQmtPropertyHandle> objects;
    for (int i = 0; i < kThreads * kObjectsPerThread; ++i)
        objects.push_back(VQmtPropertyHandle::Create(mSource));
    std::vector<int> wrong(kThreads, 0);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            for (int i = t * kObjectsPerThread; i < (t + 1) * kObjectsPerThread; ++i) {
                VQmtPropertyPage* page = objects[static_cast<size_t>(i)].GetPage();
                page->BeginConstructSteps();
                for (size_t n = 0; n < expected.size(); ++n) {
                    if (page->FastFind(0, kAsked[n], nullptr, std::strcmp(kAsked[n], "b") != 0) != expected[n])
                        ++wrong[static_cast<size_t>(t)];
                }
                page->EndConstructSteps();
            }
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(std::vector<int>(kThreads, 0), wrong);
    for (VQmtPropertyHandle& object : objects)
        object.Destroy();
}
