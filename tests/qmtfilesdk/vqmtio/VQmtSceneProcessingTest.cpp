/*
 * Exercises code that walks over scene objects: processors run on collections, import
 * preprocessing that drops needless conversion roots, and the removal of bad polygons from meshes.
 * Each test builds a small collection, node tree or mesh, runs one operation and compares what
 * remains or was counted. CountingProcessor stands in as a processor whose hooks leave counts
 * behind, and it has to be registered with the fixture's manager before it can be created.
 */
#include "FakeFormats.h"

#include "base/math/VQmtXMatrix.h"
#include "base/math/VQmtVector4.h"
#include "object/VQmtCollection.h"
#include "object/VQmtSdkManager.h"
#include "scene/geometry/VQmtMesh.h"
#include "scene/graph/VQmtNode.h"
#include "scene/graph/VQmtScene.h"
#include "vqmtio/VQmtBadPolygonCleanup.h"
#include "vqmtio/VQmtPluginImportBase.h"
#include "scene/processing/VQmtProcessor.h"

#include <gtest/gtest.h>

#include <vector>

// A processor that counts its hooks and may refuse collections.
class CountingProcessor : public VQmtProcessor
{
    QMT_OBJECT_DECLARE(CountingProcessor, VQmtProcessor)

public:
    bool refuse = false;
    int begins = 0;
    int ends = 0;
    int objects = 0;

protected:
    CountingProcessor(VQmtSdkManager& manager, const char* name) : VQmtProcessor(manager, name) {}
    bool internal_ProcessCollectionBegin(VQmtCollection*) override
    {
        ++begins;
        // Returning false here makes ProcessCollection fail before it reaches the members or the
        // end hook.
        return !refuse;
    }
    bool internal_ProcessCollectionEnd(VQmtCollection*) override
    {
        ++ends;
        return true;
    }
    bool internal_ProcessObject(VQmtObject*) override
    {
        ++objects;
        return true;
    }
};
QMT_OBJECT_IMPLEMENT(CountingProcessor)

namespace {

class SceneProcessingTest : public SceneFixture
{
protected:
    void SetUp() override
    {
        // The base SetUp must run first, because registration goes through its manager. The class
        // id is static and is assigned anew for each test's manager; the type check on the clone
        // relies on it.
        SceneFixture::SetUp();
        CountingProcessor::ClassId = manager->Internal_RegisterQmtClass(
            "CountingProcessor", VQmtProcessor::ClassId, CountingProcessor::SdkManagerCreate, nullptr, nullptr);
    }
};

} // namespace

TEST_F(SceneProcessingTest, ProcessorVisitsEveryMemberBetweenItsHooks)
{
    VQmtCollection* collection = VQmtCollection::Create(manager, "Members");
    // Members of a collection are the source objects connected to its root property.
    for (const char* name : {"one", "two", "three"})
        collection->GetRootProperty().ConnectSrcObject(VQmtCollection::Create(manager, name));

    VQmtProcessor* base = VQmtProcessor::Create(manager, "Base");
    EXPECT_TRUE(base->ProcessCollection(collection));
    // The plain processor succeeds on a collection but reports false for a single object, so the
    // two results must not be taken as equivalent.
    EXPECT_FALSE(base->ProcessObject(collection));

    CountingProcessor* counting = CountingProcessor::Create(manager, "Counting");
    EXPECT_TRUE(counting->ProcessCollection(collection));
    EXPECT_EQ(counting->begins, 1);
    EXPECT_EQ(counting->objects, 3);
    EXPECT_EQ(counting->ends, 1);

    counting->refuse = true;
    EXPECT_FALSE(counting->ProcessCollection(collection));
    // The counts are still those of the first run: the refused run visited no member and did not
    // call the end hook.
    EXPECT_EQ(counting->objects, 3);
    EXPECT_EQ(counting->ends, 1);

    VQmtObject* clone = counting->Clone(nullptr, VQmtObject::eFullClone);
    ASSERT_NE(clone, nullptr);
    EXPECT_TRUE(clone->Is(CountingProcessor::ClassId));
    EXPECT_STREQ(clone->GetName(), "Counting");
    // A clone type of 3 is turned down with a null result instead of being treated as one of the
    // supported kinds.
    EXPECT_EQ(counting->Clone(nullptr, static_cast<VQmtObject::ECloneType>(3)), nullptr);
    clone->Destroy();
    counting->Destroy();
    base->Destroy();
    collection->Destroy();
}

TEST_F(SceneProcessingTest, ConversionRootsWithinToleranceAreDropped)
{
    struct Case
    {
        double z;
        bool identity;
    };
    // The two offsets lie on either side of the tolerance: a translation of 0.00005 still counts
    // as identity, 0.0002 does not. The exact limit between them is not pinned down.
    const Case cases[] = {{0.00005, true}, {0.0002, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.z);
        VQmtScene* local = VQmtScene::Create(manager, "Local");
        VQmtNode* conversion = VQmtNode::Create(manager, "Qmt_Root_Units");
        local->GetRootNode()->AddChild(conversion);
        conversion->SetDefaultT(VQmtVector4(0.0, 0.0, c.z));
        VQmtNode* first = VQmtNode::Create(manager, "First");
        VQmtNode* second = VQmtNode::Create(manager, "Second");
        conversion->AddChild(first);
        conversion->AddChild(second);

        VQmtPluginImportBase plugin;
        EXPECT_TRUE(plugin.NeedQmtRoot(conversion));
        EXPECT_EQ(plugin.NeedPreProcess(local->GetRootNode()), c.identity);
        plugin.Preprocess(local->GetRootNode());
        if (c.identity) {
            // An identity conversion root is excluded and its children take its place among the
            // kept nodes, in their order under it.
            ASSERT_EQ(plugin.GetKeptNodes().GetCount(), 2);
            EXPECT_EQ(plugin.GetKeptNodes().GetAt(0), first);
            EXPECT_EQ(plugin.GetKeptNodes().GetAt(1), second);
            EXPECT_TRUE(plugin.IsExcludedQmtRoot(conversion));
            EXPECT_FALSE(plugin.NeedQmtRoot(first));
            // Before Preprocess the same question was answered with true. Afterwards it is false
            // for a node that was excluded and also for one that is kept itself, as with first
            // here.
            EXPECT_FALSE(plugin.NeedQmtRoot(conversion));
        } else {
            // A conversion root with a real offset has to stay, as its children depend on that
            // offset. It is the one kept node, and first, which lies below it and is not kept,
            // still gets true.
            ASSERT_EQ(plugin.GetKeptNodes().GetCount(), 1);
            EXPECT_EQ(plugin.GetKeptNodes().GetAt(0), conversion);
            EXPECT_FALSE(plugin.IsExcludedQmtRoot(conversion));
            EXPECT_FALSE(plugin.NeedQmtRoot(conversion));
            EXPECT_TRUE(plugin.NeedQmtRoot(first));
        }
        local->Destroy();
    }
}

TEST_F(SceneProcessingTest, PreprocessingNeedsConversionRootsOnly)
{
    VQmtPluginImportBase plugin;
    VQmtNode* lone = VQmtNode::Create(manager, "Lone");
    // A node without children passes, since nothing below it speaks against preprocessing; a
    // single ordinary child is enough to turn the answer to false.
    EXPECT_TRUE(plugin.NeedPreProcess(lone));
    EXPECT_FALSE(plugin.NeedPreProcess(nullptr));
    Add("Ordinary", lone);
    EXPECT_FALSE(plugin.NeedPreProcess(lone));
    // Null must simply be tolerated; there is no result to check.
    plugin.MarkAlternativeQmtRoots(nullptr);
    lone->Destroy();
}

TEST_F(SceneProcessingTest, CleanMeshesLoseNothing)
{
    // The mesh hangs below a node that has none, so the walk has to go on through nodes without a
    // mesh.
    VQmtNode* holder = Add("NoMesh");
    VQmtNode* meshNode = Add("Triangle", holder);
    VQmtMesh* mesh = VQmtMesh::Create(manager, "");
    mesh->InitControlPoints(3);
    mesh->BeginPolygon();
    // Corners 0, 1 and 2 are distinct and within the three control points, so the polygon is
    // valid.
    for (int corner = 0; corner < 3; ++corner)
        mesh->AddPolygon(corner);
    mesh->EndPolygon();
    meshNode->SetNodeAttribute(mesh);

    const VArrayTemplate<VQmtNode*> touched = RemoveBadPolygonsFromMeshes(scene);
    EXPECT_EQ(touched.GetCount(), 0);
    EXPECT_EQ(mesh->GetPolygonCount(), 1);
    EXPECT_EQ(RemoveBadPolygonsFromMeshes(nullptr).GetCount(), 0);
}

TEST_F(SceneProcessingTest, PolygonsNamingMissingOrRepeatedPointsLeaveTheMeshes)
{
    // Each mesh has four points; a polygon named by a corner of 4 or more, or
    // by one point twice, is bad.
    auto attachMesh = [this](VQmtNode* node, std::initializer_list<std::vector<int>> polygons) {
        VQmtMesh* mesh = VQmtMesh::Create(manager, "");
        mesh->InitControlPoints(4);
        for (const std::vector<int>& polygon : polygons) {
            mesh->BeginPolygon();
            for (int point : polygon)
                mesh->AddPolygon(point);
            mesh->EndPolygon();
        }
        node->SetNodeAttribute(mesh);
        return mesh;
    };
    VQmtNode* holder = Add("NoMesh");
    VQmtNode* pastEnd = Add("PastEnd", holder);
    // The second and fourth polygons are bad: 4 is the first index past the four points, and 1000
    // is far past them. Removing one from the middle and one from the end leaves {0, 1, 2} and {0,
    // 2, 3} in their old order.
    VQmtMesh* pastEndMesh = attachMesh(pastEnd, {{0, 1, 2}, {1, 2, 4}, {0, 2, 3}, {3, 2, 1, 1000}});
    VQmtNode* clean = Add("Clean");
    VQmtMesh* cleanMesh = attachMesh(clean, {{0, 1, 2, 3}});
    VQmtNode* repeated = Add("Repeated", clean);
    // Here the bad polygon comes first, so the good one has to move down to index 0.
    VQmtMesh* repeatedMesh = attachMesh(repeated, {{1, 3, 3}, {0, 1, 3}});

    const VArrayTemplate<VQmtNode*> touched = RemoveBadPolygonsFromMeshes(scene);
    ASSERT_EQ(touched.GetCount(), 2);
    // Only nodes whose mesh lost a polygon are returned, in tree order; Clean is passed over
    // although its child is listed.
    EXPECT_EQ(touched.GetAt(0), pastEnd);
    EXPECT_EQ(touched.GetAt(1), repeated);

    struct Expected
    {
        VQmtMesh* mesh;
        std::vector<std::vector<int>> polygons;
    };
    const Expected expected[] = {
        {pastEndMesh, {{0, 1, 2}, {0, 2, 3}}},
        {cleanMesh, {{0, 1, 2, 3}}},
        {repeatedMesh, {{0, 1, 3}}},
    };
    for (const Expected& e : expected) {
        std::vector<std::vector<int>> polygons;
        int corners = 0;
        for (int p = 0; p < e.mesh->GetPolygonCount(); ++p) {
            polygons.emplace_back();
            for (int c = 0; c < e.mesh->GetPolygonSize(p); ++c) {
                const int point = e.mesh->GetPolygonVertex(p, c);
                EXPECT_GE(point, 0);
                EXPECT_LT(point, e.mesh->GetControlPointsCount());
                polygons.back().push_back(point);
                ++corners;
            }
        }
        EXPECT_EQ(polygons, e.polygons);
        // The mesh's own corner total must shrink along with its polygons. PastEnd starts with 3 +
        // 3 + 3 + 4 = 13 corners and must end with 6; corners left over from removed polygons
        // would make the total too high.
        EXPECT_EQ(e.mesh->GetPolygonVertexCount(), corners);
    }
    // A second pass finds nothing left to remove.
    EXPECT_EQ(RemoveBadPolygonsFromMeshes(scene).GetCount(), 0);
}
