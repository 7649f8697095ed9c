#include "object/VQmtClassCatalogue.h"
#include "object/VQmtObjectClasses.h"
#include "object/VQmtSdkManager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// What the layers of these tests did, in order: "+name" for a registration
// (with the number of classes registered when it ran), "-name" for a release.
// The layers register no class, so they stay harmless in the chain for the
// tests after theirs.
struct Step
{
    std::string mWhat;
    int mClassesBefore;

    bool operator==(const Step& other) const { return mWhat == other.mWhat && mClassesBefore == other.mClassesBefore; }
};

std::vector<Step>& Steps()
{
    static std::vector<Step> steps;
    return steps;
}

// The steps of one layer.
std::vector<Step> StepsOf(char name)
{
    std::vector<Step> steps;
    for (const Step& step : Steps()) {
        if (step.mWhat[1] == name) {
            steps.push_back(step);
        }
    }
    return steps;
}

template <char Name>
bool RegisterProbe(VQmtSdkManager& manager)
{
    Steps().push_back({std::string("+") + Name, manager.GetQmtClassCount()});
    return true;
}

template <char Name>
void ReleaseProbe()
{
    Steps().push_back({std::string("-") + Name, -1});
}

template <char Name>
bool AddProbe(int rank)
{
    return VQmtClassCatalogue_AddLayer(rank, &RegisterProbe<Name>, &ReleaseProbe<Name>);
}

void PrintTo(const Step& step, std::ostream* out)
{
    *out << step.mWhat << "@" << step.mClassesBefore;
}

} // namespace

// Layers run by rank whatever the order they come in (equal ranks in the
// order added), each once however often it is added, and release backwards.
TEST(ClassCatalogueChain, LayersRunByRankAndReleaseBackwards)
{
    ASSERT_TRUE(VQmtObjectClasses_Install());
    ASSERT_TRUE(AddProbe<'T'>(1000));
    ASSERT_TRUE(AddProbe<'B'>(0));
    ASSERT_TRUE(AddProbe<'x'>(500));
    ASSERT_TRUE(AddProbe<'y'>(500));
    ASSERT_TRUE(AddProbe<'T'>(1000));
    ASSERT_TRUE(VQmtObjectClasses_Install());
    Steps().clear();

    VQmtSdkManager* manager = VQmtSdkManager::Create();
    const int classes = manager->GetQmtClassCount();
    // The bottom layer runs before the object model, the top one after every
    // layer of the library.
    EXPECT_GT(classes, 0);
    const std::vector<Step> registered = {{"+B", 0}, {"+x", classes}, {"+y", classes}, {"+T", classes}};
    EXPECT_EQ(Steps(), registered);

    Steps().clear();
    manager->Destroy();
    const std::vector<Step> released = {{"-T", -1}, {"-y", -1}, {"-x", -1}, {"-B", -1}};
    EXPECT_EQ(Steps(), released);
}

// A layer added while the classes are registered waits for the next
// start-up, and is not released before it has run.
TEST(ClassCatalogueChain, LayerAddedWhileRegisteredRunsFromTheNextStartUp)
{
    ASSERT_TRUE(VQmtObjectClasses_Install());
    VQmtSdkManager* manager = VQmtSdkManager::Create();
    Steps().clear();
    ASSERT_TRUE(AddProbe<'L'>(2000));
    EXPECT_TRUE(Steps().empty());
    manager->Destroy();
    EXPECT_TRUE(StepsOf('L').empty());

    Steps().clear();
    manager = VQmtSdkManager::Create();
    const std::vector<Step> registered = {{"+L", manager->GetQmtClassCount()}};
    EXPECT_EQ(StepsOf('L'), registered);
    Steps().clear();
    manager->Destroy();
    const std::vector<Step> released = {{"-L", -1}};
    EXPECT_EQ(StepsOf('L'), released);
}

// The chain refuses a layer without a register function and, once full, any
// new layer; a layer already there is still accepted. The probes of this test
// fill the chain: it comes last.
TEST(ClassCatalogueChain, FullChainRefusesNewLayers)
{
    EXPECT_FALSE(VQmtClassCatalogue_AddLayer(0, nullptr, &ReleaseProbe<'z'>));
    ASSERT_TRUE(VQmtObjectClasses_Install());
    const bool added[] = {
        AddProbe<'a'>(3000), AddProbe<'b'>(3000), AddProbe<'c'>(3000), AddProbe<'d'>(3000), AddProbe<'e'>(3000),
        AddProbe<'f'>(3000), AddProbe<'g'>(3000), AddProbe<'h'>(3000), AddProbe<'i'>(3000), AddProbe<'j'>(3000),
        AddProbe<'k'>(3000), AddProbe<'l'>(3000), AddProbe<'m'>(3000), AddProbe<'n'>(3000), AddProbe<'o'>(3000),
        AddProbe<'p'>(3000), AddProbe<'q'>(3000),
    };
    // Seventeen new layers cannot all fit; once one is refused, every later
    // one is refused too.
    int first = -1;
    for (int i = 0; i < static_cast<int>(sizeof(added) / sizeof(added[0])); ++i) {
        if (!added[i] && first < 0) {
            first = i;
        }
        if (first >= 0) {
            EXPECT_FALSE(added[i]) << i;
        }
    }
    ASSERT_GT(first, 0);
    EXPECT_FALSE(AddProbe<'s'>(0));
    EXPECT_TRUE(VQmtObjectClasses_Install());

    // The full chain still runs whole and in order.
    Steps().clear();
    VQmtSdkManager* manager = VQmtSdkManager::Create();
    EXPECT_GT(manager->GetQmtClassCount(), 0);
    ASSERT_FALSE(Steps().empty());
    EXPECT_EQ(Steps().back().mWhat, std::string("+") + static_cast<char>('a' + first - 1));
    manager->Destroy();
}
