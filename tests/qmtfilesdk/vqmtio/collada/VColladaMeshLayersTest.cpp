// A mesh's layer asked for while memory runs out: no layer, at once.

#include "base/core/QmtSdkMemory.h"
#include "object/VQmtSdkManager.h"
#include "scene/geometry/VQmtMesh.h"
#include "vqmtio/collada/VColladaMeshLayers.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace colladameshlayers {

// The library's allocations refused while `refuse` is set.
struct Refusal
{
    static bool refuse;
    static void* Malloc(size_t size) { return refuse ? nullptr : malloc(size); }
    static void* Realloc(void* memory, size_t size) { return refuse ? nullptr : realloc(memory, size); }
};
bool Refusal::refuse = false;

// The layers below the one asked for could not all be made: the answer is
// none (the read then fails with its reason) instead of asking for a layer
// again and again, and the layers made stay.
TEST(VColladaMeshLayers, ALayerThatCannotBeMadeGivesNone)
{
    VQmtSdkManager* manager = VQmtSdkManager::Create();
    VQmtMesh* mesh = VQmtMesh::Create(manager, "mesh");
    ASSERT_NE(mesh, nullptr);
    ASSERT_NE(VColladaMeshLayers::Layer(*mesh, 0), nullptr);
    const QmtSdkMallocHandler oldMalloc = malloc_handler;
    const QmtSdkReallocHandler oldRealloc = realloc_handler;
    SetMallocHandler(&Refusal::Malloc);
    SetReallocHandler(&Refusal::Realloc);
    Refusal::refuse = true;
    // Far enough for the list of layers to need more room than it has.
    VQmtLayer* far = VColladaMeshLayers::Layer(*mesh, 1000);
    Refusal::refuse = false;
    SetMallocHandler(oldMalloc);
    SetReallocHandler(oldRealloc);
    EXPECT_EQ(far, nullptr);
    EXPECT_GE(mesh->GetLayerCount(), 1);
    EXPECT_LE(mesh->GetLayerCount(), 1000);
    EXPECT_NE(VColladaMeshLayers::Layer(*mesh, 2), nullptr) << "with memory again, the layer is made";
    mesh->Destroy();
    manager->Destroy();
}

} // namespace colladameshlayers
