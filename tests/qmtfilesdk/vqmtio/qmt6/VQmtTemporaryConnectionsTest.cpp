// The connections a QMT write makes for its time only: the caller's scene
// comes back as it was, also when allocations fail while they are made and
// undone.

#include "../TexturedQuad.h"
#include "../fieldstream/FailingAllocations.h"
#include "SceneComparison.h"

#include "object/VQmtSdkManager.h"
#include "scene/assets/VQmtVideo.h"
#include "scene/geometry/VQmtLayer.h"
#include "scene/geometry/VQmtMesh.h"
#include "scene/graph/VQmtNode.h"
#include "scene/graph/VQmtScene.h"
#include "scene/shading/VQmtSurfacePhong.h"
#include "scene/shading/VQmtTexture.h"
#include "vqmtio/qmt6/VQmtTemporaryConnections.h"

#include <gtest/gtest.h>

#include <new>
#include <string>

using qmttest::FailingAllocations;

namespace {

class TemporaryConnections : public ::testing::Test
{
protected:
    void SetUp() override
    {
        manager = VQmtSdkManager::Create();
        VQmtTexture* texture = nullptr;
        scene = qmttest::TexturedQuad(manager, "/tmp/picture.bmp", texture);
        // A geometry that no node shows, with a material element of its
        // own: the connecting passes would destroy it.
        VQmtMesh* hidden = VQmtMesh::Create(scene, "hidden");
        hidden->InitControlPoints(3);
        if (hidden->GetLayer(0) == nullptr)
            hidden->CreateLayer();
        hidden->InitMaterialIndices(VQmtLayerElement::eAllSame);
    }
    void TearDown() override
    {
        FailingAllocations::Disarm();
        scene->Destroy();
        manager->Destroy();
    }

    // Sources of the quad's node that are materials, textures or videos.
    int ShadingSourcesOfQuad() const
    {
        VQmtNode* quad = scene->GetRootNode()->GetChild(0);
        const VQmtProperty& root = quad->GetRootProperty();
        return root.GetSrcObjectCount(VQmtSurfaceMaterial::ClassId) + root.GetSrcObjectCount(VQmtTexture::ClassId);
    }

    VQmtSdkManager* manager = nullptr;
    VQmtScene* scene = nullptr;
};

// While they exist, the materials and textures are connected to the node
// that shows them and the texture has a video; afterwards the scene is as
// it was, the geometry that no node shows with its elements.
TEST_F(TemporaryConnections, MadeForTheWriteAndUndoneAfter)
{
    const std::vector<std::string> before = qmttest::DescribeScene(*scene);
    const int sourcesBefore = ShadingSourcesOfQuad();
    {
        VQmtTemporaryConnections connections(*scene);
        EXPECT_GT(ShadingSourcesOfQuad(), sourcesBefore);
        EXPECT_GT(scene->GetRootProperty().GetSrcObjectCount(VQmtVideo::ClassId), 0);
    }
    EXPECT_EQ(ShadingSourcesOfQuad(), sourcesBefore);
    EXPECT_EQ(scene->GetRootProperty().GetSrcObjectCount(VQmtVideo::ClassId), 0);
    EXPECT_EQ(qmttest::CompareDescriptions(before, qmttest::DescribeScene(*scene)), "");
}

// An allocation of the library that fails anywhere while the connections
// are made or undone leaves the scene as it was once they are gone. (Names
// that could not be kept whole stop the making with std::bad_alloc, which
// fails the write, before anything changed.)
TEST_F(TemporaryConnections, UndoneWhateverAllocationFails)
{
    const std::vector<std::string> before = qmttest::DescribeScene(*scene);
    FailingAllocations::Arm(0, FailingAllocations::eHooks);
    { VQmtTemporaryConnections connections(*scene); }
    const unsigned long count = FailingAllocations::Disarm();
    ASSERT_GT(count, 0u);
    for (unsigned long at = 1; at <= count; ++at) {
        SCOPED_TRACE("allocation " + std::to_string(at) + " of " + std::to_string(count));
        FailingAllocations::Arm(at, FailingAllocations::eHooks);
        try {
            VQmtTemporaryConnections connections(*scene);
        } catch (const std::bad_alloc&) {
        }
        FailingAllocations::Disarm();
        ASSERT_EQ(qmttest::CompareDescriptions(before, qmttest::DescribeScene(*scene)), "");
        ASSERT_EQ(scene->GetRootProperty().GetSrcObjectCount(VQmtVideo::ClassId), 0);
    }
}

} // namespace
