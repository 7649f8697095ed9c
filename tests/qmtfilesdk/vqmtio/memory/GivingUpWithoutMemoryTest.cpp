// What runs while a failure unwinds: a property page that goes while
// another page inherits from it, an object whose class defaults were begun
// short of memory, a file being written that is given up, and a mesh a
// writer made beside the scene going. None of them may throw, and giving a
// file up or a mesh allocates nothing (and writes nothing).

#include "../fieldstream/FailingAllocations.h"
#include "../fieldstream/QmtTestFiles.h"
#include "../../../common/OomSweep.h"

#include "object/VQmtSdkManager.h"
#include "object/properties/VQmtPropertyHandle.h"
#include "scene/geometry/VQmtLayer.h"
#include "scene/geometry/VQmtLayerElementUV.h"
#include "scene/geometry/VQmtMesh.h"
#include "scene/graph/VQmtNode.h"
#include "scene/graph/VQmtPose.h"
#include "scene/graph/VQmtScene.h"
#include "scene/shading/VQmtSurfacePhong.h"
#include "scene/shading/VQmtTexture.h"
#include "vqmtio/fieldstream/VQmt.h"

#include <gtest/gtest.h>

#include <new>
#include <string>
#include <vector>

using qmttest::FailingAllocations;
using qmttest::FolderEntries;
using qmttest::ReadAll;
using qmttest::TempDir;

namespace {

// A source page with a labelled, limited number and an integer under its root,
// and an instance page that overrides nothing.
struct SourceAndInstance
{
    SourceAndInstance()
        : number(VQmtPropertyHandle::Create("Number", eQmtDouble)),
          integer(VQmtPropertyHandle::Create("Integer", eQmtInteger))
    {
        source = VQmtPropertyHandle::Create("Class", eQmtUndefined);
        VQmtPropertyHandle size = source.Add("Size", number);
        const double value = 2.5;
        const double top = 10.0;
        size.Set(&value, eQmtDouble);
        size.SetLabel("Size of it");
        size.SetMax(&top, eQmtDouble);
        VQmtPropertyHandle count = source.Add("Count", integer);
        const int seven = 7;
        count.Set(&seven, eQmtInteger);
        instance = VQmtPropertyHandle::Create(source);
    }
    ~SourceAndInstance()
    {
        instance.Destroy();
        if (source.Valid())
            source.Destroy();
        integer.Destroy();
        number.Destroy();
    }
    VQmtPropertyHandle number;
    VQmtPropertyHandle integer;
    VQmtPropertyHandle source;
    VQmtPropertyHandle instance;
};

// Each allocation of the page's going fails in turn, of either kind: the
// going never throws, and the instance still sees every value, label and
// limit it saw before, whether it now holds them or keeps inheriting them
// from the page it came from (then freed with the instance: the leak check
// sees it).
TEST(GivingUpWithoutMemory, APageGoingWhileItsInstanceInheritsNeitherThrowsNorLosesAValue)
{
    unsigned long count = 0;
    {
        SourceAndInstance pages;
        FailingAllocations::Arm(0, 0, true);
        pages.source.Destroy();
        count = FailingAllocations::Disarm();
    }
    ASSERT_GT(count, 0u) << "making the instance self-contained copies what it inherits";
    for (unsigned long at = 1; at <= count; ++at) {
        for (int kind : {FailingAllocations::eHooks, FailingAllocations::eNew}) {
            SCOPED_TRACE("allocation " + std::to_string(at) + " of " + std::to_string(count));
            SourceAndInstance pages;
            const VQmtPropertyHandle size = pages.instance.Find("Size");
            const VQmtPropertyHandle number = pages.instance.Find("Count");
            ASSERT_TRUE(size.Valid() && number.Valid());
            FailingAllocations::Arm(at, kind, true);
            try {
                pages.source.Destroy();
            } catch (const std::bad_alloc&) {
                ADD_FAILURE() << "std::bad_alloc left the page's going";
            }
            FailingAllocations::Disarm();
            pages.source = VQmtPropertyHandle();
            double value = 0.0;
            double top = 0.0;
            int seven = 0;
            EXPECT_TRUE(size.Get(&value, eQmtDouble));
            EXPECT_EQ(value, 2.5);
            EXPECT_STREQ(size.GetLabel(), "Size of it");
            EXPECT_TRUE(size.GetMax(&top, eQmtDouble));
            EXPECT_EQ(top, 10.0);
            EXPECT_TRUE(number.Get(&seven, eQmtInteger));
            EXPECT_EQ(seven, 7);
            EXPECT_EQ(pages.instance.Find("Size"), size);
        }
    }
}

// The first object of a class builds the class's defaults; short of memory
// at any allocation of that, the object is either made or its making
// throws std::bad_alloc (what was begun goes with it), and the next object
// of the class has the class's defaults whole.
TEST(GivingUpWithoutMemory, AnObjectWhoseClassDefaultsCouldNotBeBuiltLeavesTheNextOneWhole)
{
    VQmtSdkManager* manager = VQmtSdkManager::Create();
    VQmtScene* scene = VQmtScene::Create(manager, "");
    const qmtVectorTemplate3<double> expected = [&]() {
        VQmtSurfacePhong* reference = VQmtSurfacePhong::Create(scene, "reference");
        const qmtVectorTemplate3<double> diffuse = reference->DiffuseColor.Get();
        reference->Destroy();
        return diffuse;
    }();
    FailingAllocations::Arm(0, 0, true);
    VQmtSurfacePhong::Create(scene, "counted")->Destroy();
    const unsigned long count = FailingAllocations::Disarm();
    int thrown = 0;
    for (unsigned long at : qmttest::OomPoints(count, count)) {
        for (int kind : {FailingAllocations::eHooks, FailingAllocations::eNew}) {
            SCOPED_TRACE("allocation " + std::to_string(at) + " of " + std::to_string(count));
            FailingAllocations::Arm(at, kind, true);
            VQmtSurfacePhong* made = nullptr;
            try {
                made = VQmtSurfacePhong::Create(scene, "short");
            } catch (const std::bad_alloc&) {
                ++thrown;
            }
            FailingAllocations::Disarm();
            if (made != nullptr)
                made->Destroy();
            VQmtSurfacePhong* next = VQmtSurfacePhong::Create(scene, "next");
            ASSERT_NE(next, nullptr);
            const qmtVectorTemplate3<double> diffuse = next->DiffuseColor.Get();
            for (int i = 0; i < 3; ++i)
                EXPECT_EQ(diffuse[i], expected[i]);
            next->Destroy();
        }
    }
    EXPECT_GT(thrown, 0);
    scene->Destroy();
    manager->Destroy();
}

// A binary or encrypted file being written is given up (as a writer does
// on its failure road and from its destructor) with bytes still staged and
// kept in its write buffer: that allocates nothing, the target keeps its
// old bytes and nothing else is left beside it.
TEST(GivingUpWithoutMemory, AFileGivenUpAllocatesNothingAndKeepsTheOldFile)
{
    for (bool encrypted : {false, true}) {
        SCOPED_TRACE(encrypted ? "encrypted" : "binary");
        TempDir dir;
        const std::string path = dir.File("scene.qmt");
        {
            VQmt old;
            ASSERT_TRUE(old.ProjectCreate(path.c_str(), true, encrypted, nullptr));
            old.FieldWriteI("Generation", 1);
            ASSERT_TRUE(old.ProjectClose());
        }
        const std::string before = ReadAll(path);
        VQmt file;
        ASSERT_TRUE(file.ProjectCreate(path.c_str(), true, encrypted, nullptr));
        // More than the staging holds, so that the write buffer keeps some.
        const std::vector<double> values(40000, 0.5);
        for (int i = 0; i < 4; ++i) {
            file.FieldWriteBegin("Values");
            file.FieldWriteArrayD(static_cast<int>(values.size()), values.data(), 1);
            file.FieldWriteEnd();
            file.FieldWriteC("Name", "some text of a record");
        }
        FailingAllocations::Arm(0, 0, true);
        file.ProjectClear();
        EXPECT_EQ(FailingAllocations::Disarm(), 0u) << "giving the file up allocated";
        EXPECT_EQ(ReadAll(path), before);
        EXPECT_EQ(FolderEntries(dir.Path()), std::vector<std::string>{"scene.qmt"});
    }
}

// A copy of a node's textured, painted mesh, made beside the scene as the
// writers make their triangle meshes (its material and texture elements
// still belong to it, no node shows it), goes without allocating: a writer
// gives it back while a failure unwinds, where an allocation failing would
// stop the mesh's going half-way and lose it.
TEST(GivingUpWithoutMemory, AMeshNoNodeShowsGoesWithoutAllocating)
{
    VQmtSdkManager* manager = VQmtSdkManager::Create();
    VQmtScene* scene = VQmtScene::Create(manager, "");
    VQmtNode* node = VQmtNode::Create(scene, "shown");
    scene->GetRootNode()->AddChild(node);
    VQmtMesh* mesh = VQmtMesh::Create(scene, "");
    node->SetNodeAttribute(mesh);
    mesh->InitControlPoints(4);
    mesh->BeginPolygon(0);
    for (int corner : {0, 1, 2, 3})
        mesh->AddPolygon(corner);
    mesh->EndPolygon();
    mesh->CreateLayer();
    VQmtLayerElementUV* uvs = VQmtLayerElementUV::Create(mesh, "");
    uvs->SetMappingMode(VQmtLayerElement::eByVertice);
    uvs->SetReferenceMode(VQmtLayerElement::eDirect);
    for (int i = 0; i < 4; ++i)
        uvs->GetDirectArray().Add(VQmtVector2(i & 1, i >> 1));
    mesh->GetLayer(0)->SetUVs(uvs);
    mesh->InitMaterialIndices(VQmtLayerElement::eAllSame);
    ASSERT_GE(mesh->AM(VQmtSurfacePhong::Create(scene, "paint"), 0, node), 0);
    mesh->InitTextureIndices(VQmtLayerElement::eAllSame, VQmtLayerElement::eDiffuseTextures);
    ASSERT_GE(mesh->AT(VQmtTexture::Create(scene, "checker"), 0, VQmtLayerElement::eDiffuseTextures), 0);

    VQmtMesh* copy = VQmtMesh::Create(manager, "");
    *copy = *mesh;
    ASSERT_NE(copy->GetLayer(0), nullptr);
    const int objects = manager->GetObjectCount();
    FailingAllocations::Arm(0, 0, true);
    copy->Destroy();
    EXPECT_EQ(FailingAllocations::Disarm(), 0u) << "the mesh's going allocated";
    EXPECT_LT(manager->GetObjectCount(), objects);
    scene->Destroy();
    manager->Destroy();
}

// A node of a pose destroyed while memory runs out, at each allocation of its
// going in turn (the hooks giving null, operator new throwing): the pose
// never keeps an entry naming it, which would be read once it is freed, and
// the going throws nothing, as on the road that unwinds a failed read.
TEST(GivingUpWithoutMemory, ANodeLeavesItsPosesWhateverAllocationFails)
{
    // A scene of three joints in a bind pose; the last joint.
    auto build = [](VQmtSdkManager*& manager, VQmtPose*& pose, VQmtNode*& node) {
        manager = VQmtSdkManager::Create();
        VQmtScene* scene = VQmtScene::Create(manager, "");
        pose = VQmtPose::Create(scene, "bind");
        if (scene->GetPoseCount() != 1 && !scene->AddPose(pose))
            return false;
        for (const char* name : {"hip", "knee", "ankle"}) {
            node = VQmtNode::Create(scene, name);
            scene->GetRootNode()->AddChild(node);
            if (pose->Add(node, VQmtMatrix()) < 0)
                return false;
        }
        return true;
    };
    VQmtSdkManager* manager = nullptr;
    VQmtPose* pose = nullptr;
    VQmtNode* node = nullptr;
    ASSERT_TRUE(build(manager, pose, node));
    FailingAllocations::Arm(0, 0, true);
    node->Destroy();
    const unsigned long count = FailingAllocations::Disarm();
    EXPECT_EQ(pose->GetEntryCount(), 2);
    manager->Destroy();
    for (unsigned long at : qmttest::OomPoints(count, count)) {
        for (int kind : {FailingAllocations::eHooks, FailingAllocations::eNew}) {
            SCOPED_TRACE("allocation " + std::to_string(at) + " of " + std::to_string(count) +
                         (kind == FailingAllocations::eHooks ? " (hook)" : " (new)"));
            ASSERT_TRUE(build(manager, pose, node));
            FailingAllocations::Arm(at, kind, true);
            EXPECT_NO_THROW(node->Destroy());
            FailingAllocations::Disarm();
            EXPECT_EQ(pose->GetEntryCount(), 2);
            EXPECT_LT(pose->Find(node), 0);
            manager->Destroy();
        }
    }
}

} // namespace
