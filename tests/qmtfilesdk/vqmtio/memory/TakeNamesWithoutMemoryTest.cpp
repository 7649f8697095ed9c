// A scene's take names gathered short of memory, each allocation failing in
// turn as the library's hooks giving null and as operator new throwing: the
// names come whole or the gathering throws std::bad_alloc, never a list that
// silently lacks the takes of some nodes (a writer or an export would then
// describe fewer takes than the scene holds).

#include "../fieldstream/FailingAllocations.h"

#include "base/core/VOwnedStrings.h"
#include "object/VQmtSdkManager.h"
#include "scene/graph/VQmtNode.h"
#include "scene/graph/VQmtScene.h"

#include <gtest/gtest.h>

#include <new>
#include <set>
#include <string>

using qmttest::FailingAllocations;

namespace {

// The take names of the scene, or none with thrown set when gathering them
// ran out of memory.
std::set<std::string> Gather(VQmtScene& scene, bool& thrown)
{
    std::set<std::string> names;
    thrown = false;
    try {
        VOwnedStrings takes;
        scene.FillTakeNameArray(takes.Strings());
        for (int i = 0; i < takes.GetCount(); ++i)
            names.insert(takes[i].Buffer());
    } catch (const std::bad_alloc&) {
        thrown = true;
        names.clear();
    }
    return names;
}

TEST(TakeNamesWithoutMemory, TheNamesComeWholeOrTheFailureIsThrown)
{
    VQmtSdkManager* manager = VQmtSdkManager::Create();
    VQmtScene* scene = VQmtScene::Create(manager, "scene");
    // Each node holds a take of its own, so that a node left out of the walk
    // shows as a missing name.
    for (int i = 0; i < 24; ++i) {
        VQmtNode* node = VQmtNode::Create(scene, ("node" + std::to_string(i)).c_str());
        scene->GetRootNode()->AddChild(node);
        std::string take = "take" + std::to_string(i);
        ASSERT_NE(node->CreateTakeNode(&take[0]), nullptr);
    }
    bool thrown = false;
    FailingAllocations::Arm(0, 0);
    const std::set<std::string> whole = Gather(*scene, thrown);
    const unsigned long count = FailingAllocations::Disarm();
    ASSERT_FALSE(thrown);
    ASSERT_GE(whole.size(), 24u);
    ASSERT_GT(count, 0u);

    int refused = 0;
    for (unsigned long at = 1; at <= count; ++at) {
        for (int kind : {FailingAllocations::eHooks, FailingAllocations::eNew}) {
            SCOPED_TRACE("allocation " + std::to_string(at) + " of " + std::to_string(count) +
                         (kind == FailingAllocations::eHooks ? " (hook)" : " (new)"));
            FailingAllocations::Arm(at, kind);
            const std::set<std::string> names = Gather(*scene, thrown);
            FailingAllocations::Disarm();
            if (thrown) {
                ++refused;
                continue;
            }
            EXPECT_EQ(names, whole);
        }
    }
    // Some allocation of the gathering can fail; each such failure was
    // reported.
    EXPECT_GT(refused, 0);
    scene->Destroy();
    manager->Destroy();
}

} // namespace
