// The connections a QMT write makes for its time only, made and undone with
// each allocation failing in turn, as the library's hooks giving null and as
// operator new throwing: the videos made for the textures go and the scene
// is as it was, with nothing leaked nor read after it was freed.

#include "../TexturedQuad.h"
#include "../fieldstream/FailingAllocations.h"
#include "SceneComparison.h"

#include "object/VQmtSdkManager.h"
#include "scene/assets/VQmtVideo.h"
#include "scene/graph/VQmtScene.h"
#include "scene/shading/VQmtTexture.h"
#include "vqmtio/qmt6/VQmtTemporaryConnections.h"

#include <gtest/gtest.h>

#include <new>
#include <string>
#include <vector>

using qmttest::FailingAllocations;

namespace {

TEST(TemporaryConnectionsWithoutMemory, TheVideosGoAndTheSceneIsAsItWasWhicheverAllocationFails)
{
    VQmtSdkManager* manager = VQmtSdkManager::Create();
    VQmtTexture* texture = nullptr;
    VQmtScene* scene = qmttest::TexturedQuad(manager, "/tmp/picture.bmp", texture);
    const std::vector<std::string> before = qmttest::DescribeScene(*scene);
    FailingAllocations::Arm(0, 0, true);
    {
        VQmtTemporaryConnections connections(*scene);
    }
    const unsigned long count = FailingAllocations::Disarm();
    ASSERT_GT(count, 0u);
    for (unsigned long at = 1; at <= count; ++at) {
        for (int kind : {FailingAllocations::eHooks, FailingAllocations::eNew}) {
            SCOPED_TRACE("allocation " + std::to_string(at) + " of " + std::to_string(count) +
                         (kind == FailingAllocations::eHooks ? " (hook)" : " (new)"));
            FailingAllocations::Arm(at, kind, true);
            try {
                VQmtTemporaryConnections connections(*scene);
            } catch (const std::bad_alloc&) {
            }
            FailingAllocations::Disarm();
            EXPECT_EQ(scene->GetRootProperty().GetSrcObjectCount(VQmtVideo::ClassId), 0);
            EXPECT_EQ(qmttest::CompareDescriptions(before, qmttest::DescribeScene(*scene)), "");
        }
    }
    scene->Destroy();
    manager->Destroy();
}

} // namespace
