/*
 * Binds a box-like body to two joints and checks the resulting skin cluster from two sides: the
 * script commands newSkinCluster, skinCluster and skinPercent, and the HFnSkinCluster function
 * set. Weights written through one side are read back through the other, so both must work on the
 * same stored data. The tests cover weight layout and normalising, the matrices and bind pose made
 * by binding, the removal of influences, and the calls that must be refused. The scene and the
 * helpers for running commands come from DeformerTest.
 */
#include "DeformerTestScene.h"

#include "api/HDagPathArray.h"
#include "api/HDoubleArray.h"
#include "api/HFnSkinCluster.h"
#include "api/HPlug.h"
#include "api/HPlugArray.h"
#include "api/HSelectionList.h"

using hoxa::HoxaTestHost;

namespace {

class SkinClusterTest : public DeformerTest
{
protected:
    // Selects both joints and the body, since the command works on the selection, then attaches a
    // function set to the new node. It expects the name skinCluster1, so it suits only a scene
    // that has no skin cluster yet.
    HFnSkinCluster bind(const std::string& options = "-toSelectedBones -mi 5 -dr 4")
    {
        run("select -r hip knee body");
        auto names = strings("newSkinCluster \"" + options + "\"");
        EXPECT_EQ(names, std::vector<std::string>{"skinCluster1"});
        HStatus s;
        HFnSkinCluster skin(HoxaTestHost::node("skinCluster1"), &s);
        EXPECT_TRUE(s);
        return skin;
    }
    // Returns one weight per listed vertex for a single influence, in the order of the points. At
    // least one point is needed, because the copy starts from the address of the first element.
    static std::vector<double> weights(const HFnSkinCluster& skin, const std::vector<int>& points, unsigned influence)
    {
        HDoubleArray out;
        EXPECT_TRUE(skin.getWeights(pathTo("bodyShape"), vertices(points), influence, out));
        return std::vector<double>(&out[0], &out[0] + out.length());
    }
};

} // namespace

TEST_F(SkinClusterTest, SkinPercentWeightsReadBackThroughTheFunctionSet)
{
    HFnSkinCluster skin = bind();
    HDagPathArray influences;
    ASSERT_EQ(2u, skin.influenceObjects(influences));
    EXPECT_EQ("hip", influences[0].partialPathName().str());
    EXPECT_EQ("knee", influences[1].partialPathName().str());
    EXPECT_EQ(1u, skin.indexForInfluenceObject(influences[1]));

    // Bound by nearness: the x = -1 corners to the hip, the x = 5 ones to the knee.
    EXPECT_EQ(weights(skin, {0, 1, 2, 3}, 0), (std::vector<double>{1, 0, 1, 0}));

    // Only the hip is given, and the knee takes up the rest: 1 - 0.25 = 0.75, as the read of
    // influence 1 shows.
    run("skinPercent -tv hip 0.25 skinCluster1 body.vtx[0]");
    run("skinPercent -tv hip 0.6 -tv knee 0.4 skinCluster1 body.vtx[1:2]");
    EXPECT_EQ(weights(skin, {0, 1, 2}, 0), (std::vector<double>{0.25, 0.6, 0.6}));
    EXPECT_EQ(weights(skin, {0, 1, 2}, 1), (std::vector<double>{0.75, 0.4, 0.4}));

    HDoubleArray all;
    unsigned count = 0;
    // The null component stands for every vertex, and the path may name the transform above the
    // shape. Values are grouped by vertex: 8 vertices times 2 influences make 16, and vertex 1
    // with influence 1 sits at 1 * 2 + 1 = 3.
    ASSERT_TRUE(skin.getWeights(pathTo("body"), HObject::kNullObj, all, count));
    EXPECT_EQ(2u, count);
    ASSERT_EQ(16u, all.length());
    EXPECT_DOUBLE_EQ(0.25, all[0]);
    EXPECT_DOUBLE_EQ(0.75, all[1]);
    EXPECT_DOUBLE_EQ(0.4, all[3]);

    // A complete component names every vertex.
    auto complete = std::make_shared<hoxa::HostComponent>(HFn::kMeshVertComponent);
    complete->complete = true;
    HDoubleArray knee;
    ASSERT_TRUE(skin.getWeights(pathTo("bodyShape"), HObject(complete), 1, knee));
    ASSERT_EQ(8u, knee.length());
    EXPECT_DOUBLE_EQ(0.75, knee[0]);
    EXPECT_DOUBLE_EQ(1.0, knee[7]);

    EXPECT_DOUBLE_EQ(0.6, run("skinPercent -q -t hip skinCluster1 body.vtx[1]").asFloat());
    // An unknown influence and a weight above 1 are both errors.
    EXPECT_TRUE(fails("skinPercent -tv nobody 0.5 skinCluster1 body.vtx[0]"));
    EXPECT_TRUE(fails("skinPercent -tv hip 1.5 skinCluster1 body.vtx[0]"));
}

TEST_F(SkinClusterTest, WeightsWrittenUnnormalizedThenNormalized)
{
    // The order an importer writes weights in: zero everything without
    // normalising, set each influence, then normalise once.
    HFnSkinCluster skin = bind();
    // Normalising has to be off first, so that weights may add up to something other than 1, here
    // 0. With the whole shape selected, skinPercent needs no component argument.
    run("setAttr skinCluster1.normalizeWeights 0; select -r bodyShape; skinPercent -tv hip 0 -tv knee 0 skinCluster1");
    EXPECT_EQ(weights(skin, {0, 1}, 0), (std::vector<double>{0, 0}));
    EXPECT_EQ(weights(skin, {0, 1}, 1), (std::vector<double>{0, 0}));

    // Lists of influence indices, each with one entry: the length comes first, then the value. The
    // hip is influence 0 and the knee influence 1.
    HIntArray hip(1, 0);
    HIntArray knee(1, 1);
    const double hipWeights[2] = {0.125, 0.25};
    const double kneeWeights[2] = {0.375, 0.25};
    ASSERT_TRUE(skin.setWeights(pathTo("bodyShape"), vertices({0, 1}), hip, HDoubleArray(hipWeights, 2), false));
    ASSERT_TRUE(skin.setWeights(pathTo("bodyShape"), vertices({0, 1}), knee, HDoubleArray(kneeWeights, 2), false));
    EXPECT_EQ(weights(skin, {0, 1}, 1), (std::vector<double>{0.375, 0.25}));
    // One value for every point.
    ASSERT_TRUE(skin.setWeights(pathTo("bodyShape"), vertices({2, 3}), hip, HDoubleArray(1, 0.5), false));
    EXPECT_EQ(weights(skin, {2, 3}, 0), (std::vector<double>{0.5, 0.5}));

    // Normalising divides by the sum at each vertex. Vertex 0 has 0.125 + 0.375 = 0.5, giving 0.25
    // and 0.75; vertex 1 has 0.25 + 0.25 = 0.5, giving 0.5 and 0.5.
    run("setAttr skinCluster1.normalizeWeights 1; select -r body.vtx[0:1]; skinPercent -normalize true skinCluster1");
    EXPECT_EQ(weights(skin, {0, 1}, 0), (std::vector<double>{0.25, 0.5}));
    EXPECT_EQ(weights(skin, {0, 1}, 1), (std::vector<double>{0.75, 0.5}));

    // Influence out of range, values not matching the points.
    HDoubleArray out;
    EXPECT_FALSE(skin.getWeights(pathTo("bodyShape"), vertices({0}), 2, out));
    // With one influence and two points, 1 value or 2 values are accepted; 3 match neither. The
    // next call fails because the hip is not geometry that this cluster deforms.
    EXPECT_FALSE(skin.setWeights(pathTo("bodyShape"), vertices({0, 1}), hip, HDoubleArray(3, 0.1), false));
    EXPECT_FALSE(skin.getWeights(pathTo("hip"), vertices({0}), 0, out));
}

TEST_F(SkinClusterTest, BindingMakesMatricesPoseAndDeformerSet)
{
    HFnSkinCluster skin = bind();
    HObjectArray shapes;
    ASSERT_TRUE(skin.getOutputGeometry(shapes));
    ASSERT_EQ(1u, shapes.length());
    EXPECT_EQ("bodyShape", HFnDependencyNode(shapes[0]).name().str());
    EXPECT_EQ(0u, skin.indexForOutputShape(shapes[0]));
    EXPECT_TRUE(skin.deformerSet().hasFn(HFn::kSet));

    // The bind pre-matrix of the knee undoes its world position.
    auto values = run("getAttr skinCluster1.bindPreMatrix[1]").asFloatArray();
    ASSERT_EQ(16u, values.size());
    // Element 12 is the x translation, the first number of the fourth row. The knee stands at x =
    // 4, so its inverse holds -4.
    EXPECT_DOUBLE_EQ(-4.0, values[12]);
    auto knee = run("getAttr knee.bindPose").asFloatArray();
    ASSERT_EQ(16u, knee.size());
    EXPECT_DOUBLE_EQ(4.0, knee[12]);

    // The skin's bind pose lists both joints with their world matrices.
    EXPECT_EQ(strings("listConnections skinCluster1.bindPose"), std::vector<std::string>{"bindPose1"});
    EXPECT_EQ(1, run("getAttr bindPose1.bindPose").asInt());
    EXPECT_EQ(strings("listConnections bindPose1.members"), (std::vector<std::string>{"hip", "knee"}));
    EXPECT_DOUBLE_EQ(4.0, run("getAttr bindPose1.worldMatrix[1]").asFloatArray().at(12));
}

TEST_F(SkinClusterTest, InfluenceQueriesAndRemoval)
{
    run("createNode joint -n ankle -p knee; setAttr ankle.translateX 8");
    // Only the knee is selected, yet its parent and its child join as well, listed from the root
    // down.
    run("select -r knee body");
    EXPECT_EQ(strings("newSkinCluster \"-toSkeletonAndTransforms -mi 5 -dr 4\""),
              std::vector<std::string>{"skinCluster1"});
    // The whole skeleton of the selected joint takes part.
    EXPECT_EQ(strings("skinCluster -q -inf |body"), (std::vector<std::string>{"hip", "knee", "ankle"}));
    run("skinCluster -e -ri ankle -ri hip |body");
    EXPECT_EQ(strings("skinCluster -q -inf body"), std::vector<std::string>{"knee"});
    // Logical indices stay as made: the knee keeps element 1.
    HFnSkinCluster skin(HoxaTestHost::node("skinCluster1"));
    EXPECT_EQ(1u, skin.indexForInfluenceObject(pathTo("knee")));
    // One element is left although its logical index is 1, so the size must not be taken for the
    // highest index plus one.
    EXPECT_EQ(1, run("getAttr -s skinCluster1.bindPreMatrix").asInt());
    // An edit without flags is accepted. The two calls after it fail, as the hip is no longer an
    // influence and carries no skin cluster of its own.
    run("skinCluster -e skinCluster1");
    EXPECT_TRUE(fails("skinCluster -e -ri hip body"));
    EXPECT_TRUE(fails("skinCluster -q -inf hip"));
}

TEST_F(SkinClusterTest, BindingRefusals)
{
    // Binding needs both joints and geometry: the body alone is refused, and so are joints alone.
    run("select -r body");
    EXPECT_TRUE(fails("newSkinCluster \"-toSelectedBones\""));
    run("select -r hip knee");
    EXPECT_TRUE(fails("newSkinCluster \"-toSelectedBones\""));
    run("select -r hip body");
    EXPECT_TRUE(fails("newSkinCluster \"-toSelectedBones -mi 0\""));
    EXPECT_TRUE(fails("newSkinCluster \"-sideways\""));
    // Since bind() expects skinCluster1, it would also notice a node of that name left over from
    // one of the refused calls.
    bind();
    // One skin cluster per geometry.
    run("select -r hip body");
    EXPECT_TRUE(fails("newSkinCluster \"-toSelectedBones\""));
}
