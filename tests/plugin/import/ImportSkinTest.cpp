/*
 * Checks how the skins of a file are rebuilt in the host, from small helpers up to whole bindings.
 * The helpers turn marked vertices into selection ranges and sort indices together with their
 * weights. The binding tests build joints, a six-point strip and clusters, run
 * BuildClusterInformation and then ask the host for the weights. Depending on link mode, hint and
 * link, a cluster ends up as a smooth skin influence, a cluster deformer or a rigid joint cluster.
 * The last test adds a bind pose and checks that nodes are moved for the binding and put back
 * afterwards.
 */
#include "GeometryImportTestSupport.h"
#include "../../qmtfilesdk/vqmtio/fieldstream/FailingAllocations.h"

#include "api/HDoubleArray.h"
#include "api/HFnDagNode.h"
#include "api/HFnDependencyNode.h"
#include "api/HFnSingleIndexedComponent.h"
#include "api/HFnSkinCluster.h"
#include "api/HItDependencyGraph.h"
#include "scene/attributes/VQmtSkeleton.h"
#include "scene/geometry/VQmtCluster.h"
#include "scene/geometry/VQmtMesh.h"
#include "scene/geometry/VQmtNurbsSurface.h"
#include "scene/geometry/VQmtSkin.h"
#include "base/math/VQmtMatrix.h"
#include "base/containers/VOwnedPointers.h"
#include "base/math/VQmtXMatrix.h"
#include "scene/graph/VQmtPose.h"
#include "scene/graph/VQmtScene.h"

#include <algorithm>
#include <new>
#include <string>
#include <vector>

namespace {

using geometryimporttest::GeometryImportTest;

// Goes from marks, one per vertex, to runs and on to the command text. The runs are allocated by
// GroupElementsByRange and belong to the caller, so they are deleted here once the text is built.
std::string RangeText(std::vector<int> marks)
{
    VArrayTemplate<int> array;
    for (int m : marks)
        array.Add(m);
    VArrayTemplate<ElementRange*> runs;
    GroupElementsByRange(array, runs);
    VString text;
    VString prefix("|body.vtx");
    BuildSelectCommandArgFromElementRange(text, runs, prefix);
    for (int i = 0; i < runs.GetCount(); ++i)
        delete runs[i];
    return text.Buffer();
}

TEST(ComponentTexts, RunsOfMarkedVerticesBecomeQuotedRanges)
{
    struct Case
    {
        std::vector<int> marks;
        std::string text;
    };
    // Ranges include both ends, and a run of one is written without a colon. The first case has
    // marks at 1 to 3 and at 6, giving [1:3] and [6]; its last run is closed by the end of the
    // array and not by a zero. No marks at all give an empty text.
    const Case cases[] = {
        {{0, 1, 1, 1, 0, 0, 1}, " \"|body.vtx[1:3]\" \"|body.vtx[6]\""},
        {{0, 0, 1, 1}, " \"|body.vtx[2:3]\""},
        {{0, 0, 0}, ""},
        {{1, 1, 1, 1, 1}, " \"|body.vtx[0:4]\""},
        {{}, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(RangeText(c.marks), c.text);
}

// The runs of a selection when the library's allocation hooks answer null
// at each allocation in turn: every run is there, or the failure is raised
// and no run is left unowned (a run dropped would select too few vertices,
// and the leak checker sees a run lost).
TEST(ComponentTexts, RunsAreAllThereOrTheFailureIsRaised)
{
    VArrayTemplate<int> marks;
    for (int m : {1, 0, 1, 1, 0, 0, 1, 0, 1, 1, 1, 0, 1})
        marks.Add(m);
    // The 13 marks form five runs, two of them longer than one element; the first starts at index
    // 0 and the last ends at index 12.
    const int expected[][2] = {{0, 0}, {2, 3}, {6, 6}, {8, 10}, {12, 12}};
    int failed = 0;
    // Each pass makes a later allocation fail. Once the chosen number exceeds the allocations the
    // call made, nothing failed in that pass and the loop ends.
    for (unsigned long at = 1;; ++at) {
        VArrayTemplate<ElementRange*> runs;
        // Frees the runs at the end of each pass, also after a throw. It is declared after the
        // array and so destroyed before it, while the pointers are still there.
        const VOwnedPointers<ElementRange> owned(runs);
        qmttest::FailingAllocations::Arm(at, qmttest::FailingAllocations::eHooks, true);
        bool thrown = false;
        try {
            GroupElementsByRange(marks, runs);
        } catch (const std::bad_alloc&) {
            thrown = true;
        }
        // Disarmed before any check runs, so the test's own work cannot meet the failing
        // allocation.
        const unsigned long count = qmttest::FailingAllocations::Disarm();
        if (thrown) {
            ++failed;
            continue;
        }
        // Without an exception the result has to be complete, even if an allocation failed on the
        // way and was coped with.
        ASSERT_EQ(runs.GetCount(), 5) << "allocation " << at;
        for (int i = 0; i < 5; ++i) {
            EXPECT_EQ(runs[i]->mFirst, expected[i][0]);
            EXPECT_EQ(runs[i]->mLast, expected[i][1]);
        }
        if (at > count)
            break;
    }
    // Guards against an empty test: at least one pass must have hit a failure that was raised.
    EXPECT_GT(failed, 0);
}

TEST(ComponentTexts, QuicksortMovesWeightsWithTheirIndices)
{
    // A long reversed run sorts (a plain quicksort would recurse as deep).
    std::vector<int> many(200000);
    std::vector<double> weights(many.size());
    for (size_t i = 0; i < many.size(); ++i) {
        many[i] = static_cast<int>(many.size() - i);
        weights[i] = many[i] * 0.5;
    }
    // Both bounds are inclusive, hence the size minus 1.
    DoubleQuickSort(many.data(), weights.data(), 0, static_cast<int>(many.size()) - 1);
    EXPECT_TRUE(std::is_sorted(many.begin(), many.end()));
    // The sorted values are 1 to 200000, so index 10 holds 11 and its weight has to be 5.5.
    EXPECT_EQ(weights[10], many[10] * 0.5);

    int keys[] = {5, 2, 9, 2, 7, 1};
    // Each weight is its key divided by ten, except 0.21 for the second 2. The tolerance of 0.011
    // accepts that one in either place, while a weight taken from another key would be off by
    // about 0.1.
    double values[] = {0.5, 0.2, 0.9, 0.21, 0.7, 0.1};
    DoubleQuickSort(keys, values, 0, 5);
    const int sortedKeys[] = {1, 2, 2, 5, 7, 9};
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(keys[i], sortedKeys[i]);
        // Every weight stays with its index (the two 2s in either order).
        EXPECT_NEAR(values[i], keys[i] / 10.0, 0.011) << i;
    }
}

// The helpers depend on each other's order: Strip creates mSkin, and Cluster adds to it, so a
// strip or another skinned shape has to exist before the first cluster. Joints are made
// separately, since a cluster needs its link.
class SkinImportTest : public GeometryImportTest
{
protected:
    // A host joint bound to a new format node with a skeleton attribute.
    QmtHoxaNode* Joint(const char* name, bool onHost = true)
    {
        // The skeleton attribute is what sets this node apart from the plain ones made with
        // MakeNode alone. With onHost false the node gets no host path, which makes it a link the
        // host lacks.
        VQmtSkeleton* skeleton = VQmtSkeleton::Create(mManager, "");
        QmtHoxaNode* node = MakeNode(name, skeleton);
        if (onHost) {
            hoxa::HoxaTestHost::createNode("joint", name);
            HDagPath path;
            HDagPath::getAPathTo(hoxa::HoxaTestHost::node(name), path);
            node->SetDagPath(&path);
        }
        return node;
    }

    // A strip of 6 points in two rows, two quads.
    QmtHoxaNode* Strip()
    {
        // Point i lies at (i % 3, i / 3), so point 5 is at (2, 1). The quads share the edge from 1
        // to 4. Host geometry is created first and the skin attached afterwards, still without
        // clusters.
        VQmtMesh* mesh = VQmtMesh::Create(mManager, "strip");
        mesh->InitControlPoints(6);
        for (int i = 0; i < 6; ++i) {
            VQmtVector4 point(i % 3, i / 3, 0.0, 1.0);
            mesh->SetControlPointAt(point, i);
        }
        for (const auto& quad : {std::vector<int>{0, 1, 4, 3}, std::vector<int>{1, 2, 5, 4}}) {
            mesh->BeginPolygon(-1, -1, -1, true);
            for (int corner : quad)
                mesh->AddPolygon(corner, -1);
            mesh->EndPolygon();
        }
        QmtHoxaNode* node = MakeNode("strip", mesh);
        mImporter->CreateMeshGeometry(node);
        mSkin = VQmtSkin::Create(mManager, "");
        mesh->AddDeformer(mSkin);
        return node;
    }

    // Adds one cluster to the current skin. The pairs are stored in the order given, without
    // sorting or range checks, so tests can pass unsorted indices and ones past the last point.
    // The hint is optional user data that changes how the cluster is treated.
    VQmtCluster* Cluster(QmtHoxaNode* link, std::vector<std::pair<int, double>> weights,
                         VQmtCluster::ELinkMode mode = VQmtCluster::eNORMALIZE, const char* hint = nullptr)
    {
        VQmtCluster* cluster = VQmtCluster::Create(mManager, "");
        cluster->SetLink(link);
        cluster->SetLinkMode(mode);
        for (const auto& w : weights)
            cluster->AddControlPointIndex(w.first, w.second);
        if (hint)
            cluster->SetUserData("Hoxa_ClusterHint", hint);
        mSkin->AddCluster(cluster);
        return cluster;
    }

    // The host weight of an influence on a vertex of the strip.
    static double Weight(const char* influence, int vertex)
    {
        // The name skinCluster1 assumes that the test's skin is the first one in the host. An
        // empty answer becomes -1, which no expected weight equals.
        std::string text;
        Run(std::string("skinPercent -q -t ") + influence + " -v skinCluster1 \"strip.vtx[" + std::to_string(vertex) +
                "]\"",
            &text);
        return std::stod(text.empty() ? "-1" : text);
    }

    VQmtSkin* mSkin = nullptr;
};

TEST_F(SkinImportTest, SmoothBindingWritesTheFileWeightsAndSkipsLinksTheHostLacks)
{
    QmtHoxaNode* hip = Joint("hip");
    QmtHoxaNode* knee = Joint("knee");
    QmtHoxaNode* ghost = Joint("ghost", false);
    QmtHoxaNode* strip = Strip();
    // Unsorted indices, and an index past the points.
    VQmtCluster* first = Cluster(hip, {{3, 1.0}, {0, 1.0}, {1, 0.25}, {4, 0.5}, {99, 1.0}});
    // The knee uses another link mode than the hip, yet both end up in the same smooth skin.
    Cluster(knee, {{1, 0.75}, {2, 1.0}, {4, 0.5}, {5, 1.0}}, VQmtCluster::eTOTAL1);
    // Vertex 2 is also fully held by the knee. As ghost has no host node, its share is dropped and
    // the knee keeps 1.
    Cluster(ghost, {{2, 1.0}});

    mImporter->BuildClusterInformation(strip, true);

    const double expected[6][2] = {{1, 0}, {0.25, 0.75}, {0, 1}, {1, 0}, {0.5, 0.5}, {0, 1}};
    for (int v = 0; v < 6; ++v) {
        EXPECT_NEAR(Weight("hip", v), expected[v][0], 1e-6) << "vertex " << v;
        EXPECT_NEAR(Weight("knee", v), expected[v][1], 1e-6) << "vertex " << v;
    }
    // The read scene's cluster is sorted.
    const int* indices = first->GetControlPointIndices();
    for (int i = 0; i + 1 < first->GetControlPointIndicesCount(); ++i)
        EXPECT_LT(indices[i], indices[i + 1]);
    // The missing link is reported once, with the names of the mesh and of the link.
    EXPECT_EQ(Details(20), std::vector<std::string>{"strip: no host node for the link ghost"});
    std::string selection;
    Run("ls -sl", &selection);
    // Binding works through selections, and nothing may stay selected afterwards.
    EXPECT_EQ(selection, "");
}

TEST_F(SkinImportTest, InfluencesTheHostAddsAreRemovedAndTheWeightsFindTheirLinks)
{
    // A link without a skeleton binds the whole skeleton: the host adds the
    // knee, which no cluster names.
    QmtHoxaNode* hip = Joint("hip");
    // This joint exists in the host only. As a child of hip it is part of the skeleton, although
    // the file has no node for it.
    hoxa::HoxaTestHost::createNode("joint", "knee");
    hoxa::HoxaTestHost::parent("knee", "hip");
    QmtHoxaNode* grip = MakeNode("grip");
    hoxa::HoxaTestHost::createNode("transform", "grip");
    HDagPath gripPath;
    HDagPath::getAPathTo(hoxa::HoxaTestHost::node("grip"), gripPath);
    grip->SetDagPath(&gripPath);
    QmtHoxaNode* strip = Strip();
    // The weights of grip and hip add up to 1 on every vertex, for example 0.25 + 0.75 on vertex
    // 2, so the hip can be checked as the remainder.
    Cluster(grip, {{0, 1.0}, {1, 0.5}, {2, 0.25}});
    Cluster(hip, {{1, 0.5}, {2, 0.75}, {3, 1.0}, {4, 1.0}, {5, 1.0}});
    SetOption("Import|IncludeGrp|Animation|DeformNullsAsJoints", false);

    mImporter->BuildClusterInformation(strip, false);

    std::string influences;
    ASSERT_TRUE(Run("skinCluster -q -inf skinCluster1", &influences));
    EXPECT_EQ(influences.find("knee"), std::string::npos) << influences;
    const double gripWeights[6] = {1.0, 0.5, 0.25, 0.0, 0.0, 0.0};
    for (int v = 0; v < 6; ++v) {
        // Both links are checked on all six vertices, because weights written by position would go
        // to the wrong influence once the knee has been added and removed.
        EXPECT_NEAR(Weight("grip", v), gripWeights[v], 1e-6) << "vertex " << v;
        EXPECT_NEAR(Weight("hip", v), 1.0 - gripWeights[v], 1e-6) << "vertex " << v;
    }
    EXPECT_EQ(Details(19), std::vector<std::string>{}) << "a null link with no geometry is not reported";
}

TEST_F(SkinImportTest, NullLinksAreReportedWhenNullsDeformAsJoints)
{
    QmtHoxaNode* hip = Joint("hip");
    // A node without a skeleton and without a host counterpart. With the option below turned on it
    // is reported by name.
    QmtHoxaNode* grip = MakeNode("grip");
    QmtHoxaNode* strip = Strip();
    Cluster(grip, {{0, 1.0}});
    Cluster(hip, {{1, 1.0}, {2, 1.0}});
    SetOption("Import|IncludeGrp|Animation|DeformNullsAsJoints", true);

    mImporter->BuildClusterInformation(strip, false);

    // The missing link does not stop the binding: the hip still gets its vertices.
    EXPECT_NEAR(Weight("hip", 1), 1.0, 1e-6);
    EXPECT_EQ(Details(21), std::vector<std::string>{"\\n        grip\\n        \\n\\nThe resulting skin operation may "
                                                    "produce errors.\\n"});
}

TEST_F(SkinImportTest, ForcedNormalisationBringsEachPointsWeightsToOne)
{
    QmtHoxaNode* hip = Joint("hip");
    QmtHoxaNode* knee = Joint("knee");
    QmtHoxaNode* strip = Strip();
    // Point 0 alone at 0.4, point 1 alone at 0, point 2 alone at 1.5,
    // point 3 shared 0.2 / 0.6, point 4 shared 0 / 0.
    VQmtCluster* first = Cluster(hip, {{0, 0.4}, {1, 0.0}, {2, 1.5}, {3, 0.2}, {4, 0.0}});
    // Only points 3 and 4 are shared, so in this cluster they sit at positions 0 and 1, while the
    // first cluster has them at positions 3 and 4.
    VQmtCluster* second = Cluster(knee, {{3, 0.6}, {4, 0.0}});
    SetOption("Import|IncludeGrp|Animation|Deformation|ForceWeightNormalize", true);

    mImporter->BuildClusterInformation(strip, false);

    // Normalisation changes the file's clusters in place, so the result is read from them and not
    // from the host.
    const double* a = first->GetControlPointWeights();
    const double* b = second->GetControlPointWeights();
    // A point held by one cluster is raised from 0.4 to 1, whereas 0 and 1.5 stay as they are.
    EXPECT_DOUBLE_EQ(a[0], 1.0);
    EXPECT_DOUBLE_EQ(a[1], 0.0);
    EXPECT_DOUBLE_EQ(a[2], 1.5);
    // Point 3 sums to 0.2 + 0.6 = 0.8, so its weights become 0.2 / 0.8 = 0.25 and 0.6 / 0.8 =
    // 0.75.
    EXPECT_DOUBLE_EQ(a[3], 0.25);
    EXPECT_DOUBLE_EQ(b[0], 0.75);
    EXPECT_DOUBLE_EQ(a[4], 0.0) << "a zero sum is left alone";
    EXPECT_DOUBLE_EQ(b[1], 0.0);
}

TEST_F(SkinImportTest, MergedNodesGetNoSkinAndWeightedClustersAreNotCounted)
{
    QmtHoxaNode* hip = Joint("hip");
    QmtHoxaNode* strip = Strip();
    // Three clusters that differ in their hint: none, WeightedCluster and RigidBind. Only the
    // middle one is left out of the count, which gives 2. Counting starts at the root and reaches
    // the strip as its child.
    Cluster(hip, {{0, 1.0}});
    Cluster(hip, {{1, 1.0}}, VQmtCluster::eADDITIVE, "WeightedCluster");
    Cluster(hip, {{2, 1.0}}, VQmtCluster::eADDITIVE, "RigidBind");
    QmtHoxaNode* root = MakeNode("root");
    root->AddChild(strip);
    int count = 0;
    CountQmtClusterWithBindPose(root, count);
    EXPECT_EQ(count, 2);

    strip->mIsMerged = true;
    hoxa::HoxaTestHost::clearExecutedScripts();
    mImporter->BuildClusterInformation(root, true);
    // The search is case-sensitive and looks for the capital S, as in newSkinCluster.
    for (const std::string& text : hoxa::HoxaTestHost::executedTexts())
        EXPECT_EQ(text.find("SkinCluster"), std::string::npos) << text;
}

// A weighted cluster on a NURBS surface: its points are the surface's CVs,
// point u + v * uCount being "sheet.cv[u][v]", and get the file's weights.
TEST_F(SkinImportTest, WeightedClustersOnSurfacesWeightTheirControlVertices)
{
    QmtHoxaNode* handle = MakeNode("grip");
    hoxa::HoxaTestHost::createNode("transform", "grip");
    HDagPath gripPath;
    HDagPath::getAPathTo(hoxa::HoxaTestHost::node("grip"), gripPath);
    handle->SetDagPath(&gripPath);

    VQmtNurbsSurface* surface = VQmtNurbsSurface::Create(mManager, "sheet");
    surface->SetOrder(2, 2);
    // Three control points along U and two along V, six in all, so index 99 in the cluster below
    // lies past the end.
    surface->InitControlPoints(3, VQmtNurbsSurface::eOPEN, 2, VQmtNurbsSurface::eOPEN);
    for (int v = 0; v < 2; ++v)
        for (int u = 0; u < 3; ++u) {
            VQmtVector4 point(u, v, 0.0, 1.0);
            surface->SetControlPointAt(point, v * 3 + u);
        }
    // The knots simply count up from 0, which keeps them in rising order for either direction.
    for (int i = 0; i < surface->GetUKnotCount(); ++i)
        surface->GetUKnotVector()[i] = i;
    for (int i = 0; i < surface->GetVKnotCount(); ++i)
        surface->GetVKnotVector()[i] = i;
    QmtHoxaNode* sheet = MakeNode("sheet", surface);
    mImporter->CreateNurbsSurfaceGeometry(sheet);
    mSkin = VQmtSkin::Create(mManager, "");
    surface->AddDeformer(mSkin);
    Cluster(handle, {{1, 0.5}, {5, 0.25}, {99, 1.0}}, VQmtCluster::eADDITIVE, "WeightedCluster");
    // Errors are counted before the import, so only those it adds matter; the index past the last
    // control point must not cause one.
    const size_t errorsBefore = hoxa::HoxaTestHost::messages(hoxa::HostSession::MessageKind::Error).size();

    mImporter->BuildClusterInformation(sheet, false);

    const std::vector<std::string> errors = hoxa::HoxaTestHost::messages(hoxa::HostSession::MessageKind::Error);
    EXPECT_EQ(errors.size(), errorsBefore) << ::testing::PrintToString(errors);
    struct Case
    {
        const char* cv;
        double weight;
    };
    // Index 1 is u = 1, v = 0. Index 5 is u = 5 % 3 = 2, v = 5 / 3 = 1. The first control vertex
    // is in no cluster entry and has to answer 0.
    for (const Case& c : {Case{"sheet.cv[1][0]", 0.5}, Case{"sheet.cv[2][1]", 0.25}, Case{"sheet.cv[0][0]", 0.0}}) {
        std::string text;
        ASSERT_TRUE(Run(std::string("percent -q -v grip1 \"") + c.cv + "\"", &text)) << c.cv;
        EXPECT_NEAR(std::stod(text.empty() ? "-1" : text), c.weight, 1e-6) << c.cv;
    }
}

TEST_F(SkinImportTest, WeightedClustersBecomeClusterDeformersAndAdditiveJointsBindRigidly)
{
    QmtHoxaNode* handle = MakeNode("grip");
    hoxa::HoxaTestHost::createNode("transform", "grip");
    HDagPath gripPath;
    HDagPath::getAPathTo(hoxa::HoxaTestHost::node("grip"), gripPath);
    handle->SetDagPath(&gripPath);
    QmtHoxaNode* hip = Joint("hip");
    QmtHoxaNode* strip = Strip();
    // The hint turns this additive cluster into a deformer, while the one below, without a hint
    // and linked to a joint, is bound rigidly. Index 42 lies past the six points and must be
    // ignored.
    Cluster(handle, {{1, 0.5}, {2, 0.5}, {3, 0.5}, {5, 0.25}, {42, 1.0}}, VQmtCluster::eADDITIVE, "WeightedCluster");
    Cluster(hip, {{0, 1.0}}, VQmtCluster::eADDITIVE);

    mImporter->BuildClusterInformation(strip, false);

    // The weighted cluster becomes a cluster deformer named after the link
    // (the host renames it, as the link's own node holds the name), its
    // points weighted as the file has them.
    const double expected[6] = {0.0, 0.5, 0.5, 0.5, 0.0, 0.25};
    // Vertex 0 belongs to the joint and vertex 4 to no cluster, so neither is asked for here.
    for (int v = 1; v < 6; ++v) {
        if (v == 4)
            continue;
        std::string text;
        ASSERT_TRUE(Run("percent -q -v grip1 \"strip.vtx[" + std::to_string(v) + "]\"", &text)) << v;
        EXPECT_NEAR(std::stod(text), expected[v], 1e-6) << "vertex " << v;
    }
    // The node has to remember the name the host really gave, since later commands would otherwise
    // address the transform grip.
    EXPECT_EQ(std::string(handle->mHoxaName.asChar()), "grip1");
    std::string gripDrivers;
    ASSERT_TRUE(Run("listConnections grip1.matrix", &gripDrivers));
    // The deformer follows the existing grip node and not a newly made handle.
    EXPECT_EQ(gripDrivers, "grip");

    // The additive joint binds its point rigidly: a joint cluster driven by
    // a handle under the joint holds the point with its whole weight.
    std::string jointClusters;
    ASSERT_TRUE(Run("ls -type jointCluster", &jointClusters));
    ASSERT_EQ(jointClusters, "jointCluster1");
    std::string jointDrivers;
    ASSERT_TRUE(Run("listConnections jointCluster1.matrix", &jointDrivers));
    EXPECT_EQ(jointDrivers, "hipClusterHandle");
    const HObject jointHandle = hoxa::HoxaTestHost::node("hipClusterHandle");
    ASSERT_FALSE(jointHandle.isNull());
    // The handle's parent is the joint, so moving the joint carries the handle and its point
    // along.
    EXPECT_STREQ(HFnDependencyNode(HFnDagNode(jointHandle).parent(0)).name().asChar(), "hip");
    std::string weight;
    ASSERT_TRUE(Run("percent -q -v jointCluster1 \"strip.vtx[0]\"", &weight));
    EXPECT_NEAR(std::stod(weight.empty() ? "-1" : weight), 1.0, 1e-6);
}

TEST_F(SkinImportTest, SkinsAreBoundInTheBindPoseAndTheNodesGoBack)
{
    VQmtScene* scene = VQmtScene::Create(mManager, "scene");
    QmtHoxaNode* root = static_cast<QmtHoxaNode*>(scene->GetRootNode());
    QmtHoxaNode* hip = Joint("hip");
    QmtHoxaNode* strip = Strip();
    root->AddChild(hip);
    root->AddChild(strip);
    // The bind pose places the joint at x = 5 while its host node stands at 0, so the two
    // positions cannot be confused.
    const VQmtVector4 atFive(5.0, 0.0, 0.0, 1.0);
    const VQmtVector4 zero(0.0, 0.0, 0.0, 1.0);
    const VQmtVector4 one(1.0, 1.0, 1.0, 1.0);
    VQmtCluster* cluster = Cluster(hip, {{0, 1.0}, {1, 1.0}, {2, 1.0}, {3, 1.0}, {4, 1.0}, {5, 1.0}});
    VQmtXMatrix linkAtFive(atFive, zero, one);
    // The cluster's link matrix agrees with the pose, so both sources describe the same bind
    // position.
    cluster->SetTransformLinkMatrix(linkAtFive);
    // A bind pose of the joint at x = 5, the mesh at the origin, and a node
    // named RootNode that is dropped before the pose is applied.
    VQmtPose* pose = VQmtPose::Create(mManager, "pose");
    pose->SetIsBindPose(true);
    pose->Add(hip, VQmtMatrix(atFive, zero, one));
    pose->Add(strip, VQmtMatrix(zero, zero, one));
    QmtHoxaNode* rootNode = MakeNode("RootNode");
    root->AddChild(rootNode);
    pose->Add(rootNode, VQmtMatrix(zero, zero, one));
    scene->AddPose(pose);
    // The importer's scene and root are set by hand, because no file is opened in this test.
    mImporter->mScene = scene;
    mImporter->mRootNode = root;

    mImporter->ImportBindPosesAndSkins();

    // The host skin recorded the joint where the pose put it.
    std::string world;
    ASSERT_TRUE(Run("getAttr bindPose1.worldMatrix[0]", &world));
    // The spaces on both sides make sure that 5 is an entry of its own and not part of another
    // number such as 15 or 0.5.
    EXPECT_NE(world.find(" 5 "), std::string::npos) << world;
    // And the joint is back where it stood.
    EXPECT_EQ(hoxa::HoxaTestHost::getNumber("hip.translateX"), 0.0);
    // Find answers -1 for a node the pose no longer contains.
    EXPECT_EQ(pose->Find(rootNode), -1);
    // Putting the nodes back must not cost the skin its weights.
    EXPECT_NEAR(Weight("hip", 4), 1.0, 1e-6);
    EXPECT_TRUE(Details(56).empty()) << "the file had its bind pose";
}

} // namespace
