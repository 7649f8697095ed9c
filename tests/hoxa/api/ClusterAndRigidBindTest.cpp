#include "DeformerTestScene.h"

#include "api/HFnGeometryFilter.h"
#include "api/HFnSet.h"
#include "api/HSelectionList.h"

using hoxa::HoxaTestHost;

namespace {

using ClusterTest = DeformerTest;

} // namespace

TEST_F(ClusterTest, ClusterOnANamedHandleThenPercentWeights)
{
    // The importer's form: an empty cluster whose handle is an existing
    // node, then members added to its set and weights by runs.
    run("createNode transform -n grip; select -cl");
    EXPECT_EQ(strings("cluster -n grip -rel -bf -bs 1.0  -wn grip  grip"), (std::vector<std::string>{"grip1", "grip"}));
    EXPECT_EQ(1, run("getAttr grip1.relative").asInt());
    EXPECT_EQ(strings("listConnections grip1.weightedNode"), std::vector<std::string>{"grip"});

    HFnGeometryFilter filter(HoxaTestHost::node("grip1"));
    HStatus s;
    HObject setObject = filter.deformerSet(&s);
    ASSERT_TRUE(s);
    HSelectionList members;
    members.add(HString("body.vtx[4:6]"));
    ASSERT_TRUE(HFnSet(setObject).addMembers(members));

    run("percent -v 0.500000 grip1  body.vtx[4:6]");
    run("percent -v 0.250000 grip1  body.vtx[7]");
    EXPECT_EQ(clusterWeights("grip1", "body.vtx[4:7]"), (std::vector<double>{0.5, 0.5, 0.5, 0.25}));

    // The cluster now feeds the shape, marked by a group id.
    HObjectArray shapes;
    ASSERT_TRUE(filter.getOutputGeometry(shapes));
    ASSERT_EQ(1u, shapes.length());
    EXPECT_EQ("bodyShape", HFnDependencyNode(shapes[0]).name().str());
    EXPECT_TRUE(filter.groupIdAtIndex(0).hasFn(HFn::kGroupId));

    EXPECT_TRUE(fails("percent -v 0.5 nothing body.vtx[0]"));
    EXPECT_TRUE(fails("percent -v 0.5 grip1 body.vtx[0:2000000000]"));
    EXPECT_TRUE(fails("cluster -wn nothing nothing"));
}

TEST_F(ClusterTest, ClusterOverSelectedPointsMakesItsHandle)
{
    run("select -r body.vtx[0:1]");
    auto names = strings("cluster");
    ASSERT_EQ(2u, names.size());
    EXPECT_EQ("cluster1", names[0]);
    EXPECT_EQ("cluster1Handle", names[1]);
    EXPECT_EQ(clusterWeights("cluster1", "body.vtx[0:1]"), (std::vector<double>{1.0, 1.0}));
    EXPECT_EQ(0, run("getAttr cluster1.relative").asInt());
    EXPECT_TRUE(fails("percent -q -v cluster1 hip"));
}

TEST_F(ClusterTest, RigidBindGivesEachPointToItsNearestJoint)
{
    run("select -cl; select -tgl |hip |hip|knee ; select -tgl |body");
    auto names = strings("newBindSkin \"-byClosestPoint -toSelectedBones\"");
    ASSERT_EQ(names, (std::vector<std::string>{"jointCluster1", "jointCluster2"}));
    // Even vertices lie at x = -1 (near the hip), odd ones at x = 5.
    EXPECT_EQ(clusterWeights("jointCluster1", "body.vtx[0]"), std::vector<double>{1.0});
    EXPECT_EQ(clusterWeights("jointCluster2", "body.vtx[1]"), std::vector<double>{1.0});

    // Each joint cluster hangs off a handle shape under its joint, whose
    // world matrix drives the cluster, and its set holds its points.
    EXPECT_EQ(strings("listConnections jointCluster2.matrix"), std::vector<std::string>{"kneeClusterHandle"});
    HFnGeometryFilter filter(HoxaTestHost::node("jointCluster1"));
    HSelectionList members;
    ASSERT_TRUE(HFnSet(filter.deformerSet()).getMembers(members, true));
    EXPECT_EQ(1u, members.length());
    EXPECT_DOUBLE_EQ(4.0, run("getAttr knee.bindPose").asFloatArray().at(12));
    EXPECT_EQ(1, run("getAttr bindPose1.bindPose").asInt());
}
