/*
 * Builds a host scene of transforms, cameras, lights, joints and an IK handle, exports it to a
 * binary file and compares the result with the host. The first test checks both the exporter's own
 * scene and the one read back, using the same helpers, so a failure shows whether the value was
 * lost in building the scene or in the file. Nodes are matched by name throughout, which needs the
 * names in the scene to be unique. Names and matrices of the exported scene are copied out before
 * the exporter is destroyed, because the later comparisons still need them.
 */
#include "ExportTestHost.h"

#include "base/math/VQmtXMatrix.h"
#include "object/properties/VQmtProperty.h"
#include "scene/attributes/VQmtCamera.h"
#include "scene/attributes/VQmtLight.h"
#include "scene/attributes/VQmtSkeleton.h"

#include <map>
#include <set>

namespace {

using exporttest::ExportTest;
using hoxa::HoxaTestHost;

// Degrees in one radian. The host values here are in radians and the exported angles in degrees,
// so a cone of 0.5 is expected as about 28.648.
constexpr double kDegrees = 57.29577951308232;

// A scene with every kind of node this export handles but geometry.
void BuildScene()
{
    HoxaTestHost::createNode("transform", "top");
    HoxaTestHost::setValue("top.translateX", 1.0);
    HoxaTestHost::setValue("top.translateY", 2.0);
    HoxaTestHost::setValue("top.translateZ", 3.0);
    HoxaTestHost::setValue("top.rotateX", 0.1);
    HoxaTestHost::setValue("top.rotateY", 0.2);
    HoxaTestHost::setValue("top.rotateZ", 0.3);
    HoxaTestHost::setValue("top.rotateOrder", 2.0);
    // The pivot and axis terms are given nonzero values of their own, so the world matrix depends
    // on more than plain translation and rotation.
    HoxaTestHost::setValue("top.rotatePivotX", 0.5);
    HoxaTestHost::setValue("top.rotatePivotTranslateY", 0.25);
    HoxaTestHost::setValue("top.scalePivotY", 1.0);
    HoxaTestHost::setValue("top.scalePivotTranslateX", 0.1);
    HoxaTestHost::setValue("top.rotateAxisX", 0.2);
    // The limits run from -0.5 to half pi, and rotateX is 0.1, so the pose lies inside them.
    HoxaTestHost::setValue("top.minRotXLimitEnable", 1.0);
    HoxaTestHost::setValue("top.minRotLimitX", -0.5);
    HoxaTestHost::setValue("top.maxRotXLimitEnable", 1.0);
    HoxaTestHost::setValue("top.maxRotLimitX", 1.5707963267948966);
    // Each entry gives a long and a short name; CheckUserProperties looks the properties up by the
    // short one. Of the two ranges on weight, -100:100 and 0:10, the second is the one expected as
    // the property's limits.
    HoxaTestHost::addAttributes("top", "flag/flg:bool=1;small/sml:byte=3;count/cnt:int=7;"
                                       "weight/wgt:float=0.25@-100:100:0:10;amount/amt:double=2.5;"
                                       "tint/tnt:float3!c;offsetVec/ofv:double3;mode/mde:enum{Off,On}=1;"
                                       "label/lbl:string=\"hello\"");
    // One component is set per vector, at index 0 for tint and index 1 for offsetVec, and the
    // checks read those same indices.
    HoxaTestHost::setValue("top.tintR", 0.5);
    HoxaTestHost::setValue("top.offsetVecY", 4.0);
    // Lies under top, so its world matrix is right only if the parent's pivots, axis and rotation
    // order came across too.
    HoxaTestHost::createNode("transform", "child", "top");
    HoxaTestHost::setValue("child.translateY", 1.0);
    HoxaTestHost::setValue("child.scaleX", 2.0);

    HoxaTestHost::createNode("transform", "shot");
    HoxaTestHost::createNode("camera", "shotShape", "shot");
    HoxaTestHost::setValue("shot.translateZ", 10.0);
    HoxaTestHost::setValue("shotShape.focalLength", 50.0);
    HoxaTestHost::setValue("shotShape.nearClipPlane", 0.5);
    // The fraction matters: CheckAttributes expects 1000.0 for this far plane, while the near
    // plane keeps its 0.5.
    HoxaTestHost::setValue("shotShape.farClipPlane", 1000.75);
    HoxaTestHost::createNode("transform", "plan");
    HoxaTestHost::createNode("camera", "planShape", "plan");
    HoxaTestHost::setValue("planShape.orthographic", 1.0);

    HoxaTestHost::createNode("transform", "bulb");
    HoxaTestHost::createNode("pointLight", "bulbShape", "bulb");
    HoxaTestHost::createNode("transform", "spot");
    HoxaTestHost::createNode("spotLight", "spotShape", "spot");
    HoxaTestHost::setValue("spotShape.intensity", 1.5);
    HoxaTestHost::setValue("spotShape.coneAngle", 0.5);
    HoxaTestHost::setValue("spot.rotateY", 0.7);
    HoxaTestHost::createNode("transform", "sun");
    HoxaTestHost::createNode("directionalLight", "sunShape", "sun");

    HoxaTestHost::createNode("joint", "hip");
    HoxaTestHost::createNode("joint", "knee", "hip");
    HoxaTestHost::setValue("knee.translateX", 1.0);
    HoxaTestHost::setValue("knee.jointOrientZ", 0.3);
    HoxaTestHost::createNode("joint", "ankle", "knee");
    HoxaTestHost::setValue("ankle.translateX", 1.0);
    HoxaTestHost::setValue("ankle.radius", 0.5);
    // The effector serves the handle's connections below and is not among the node names expected
    // after export.
    HoxaTestHost::createNode("ikEffector", "effector1", "knee");
    HoxaTestHost::createNode("ikHandle", "legHandle");
    HoxaTestHost::connect("hip.message", "legHandle.startJoint");
    HoxaTestHost::connect("effector1.message", "legHandle.endEffector");
}

// Walks the tree depth first and adds the names below the given node, leaving out the node itself.
// The set merges equal names, so a node that appears twice counts once.
void CollectNames(VQmtNode* node, std::set<std::string>& names)
{
    for (int i = 0; i < node->GetChildCount(); ++i) {
        names.insert(node->GetChild(i)->GetName());
        CollectNames(node->GetChild(i), names);
    }
}

// The world matrices of every node below the root, by name.
std::map<std::string, VQmtXMatrix> WorldMatrices(VQmtScene* scene)
{
    std::map<std::string, VQmtXMatrix> matrices;
    std::set<std::string> names;
    CollectNames(scene->GetRootNode(), names);
    for (const std::string& name : names) {
        // The name was collected from this same tree, so the recursive search finds a node and the
        // result is used without a null check.
        VQmtNode* node = scene->GetRootNode()->FindChild(name.c_str(), true);
        matrices[name] = node->GetGlobalFromDefaultTake();
    }
    return matrices;
}

void ExpectNear(const VQmtXMatrix& actual, const double expected[4][4], double tolerance, const std::string& what)
{
    // Compares twelve entries, rows 0 to 3 of columns 0 to 2; the last column is not looked at.
    // Expectations that don't stop let one run report every entry that differs.
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 3; ++j)
            EXPECT_NEAR(actual.Get(i, j), expected[i][j], tolerance) << what << " (" << i << "," << j << ")";
}

// The camera, light and joint values of the scene exported or read back.
void CheckAttributes(VQmtScene& scene)
{
    VQmtCamera* shot = scene.GetRootNode()->FindChild("shot", true)->GetCamera();
    // A failed ASSERT returns from this helper and not from the test that called it, so the
    // caller's later checks still run.
    ASSERT_NE(shot, nullptr);
    EXPECT_DOUBLE_EQ(shot->FocalLength.Get(), 50.0);
    EXPECT_EQ(shot->ProjectionType.Get(), VQmtCamera::ePerspective);
    EXPECT_DOUBLE_EQ(shot->GetNearPlane(), 0.5);
    EXPECT_DOUBLE_EQ(shot->GetFarPlane(), 1000.0);
    VQmtCamera* plan = scene.GetRootNode()->FindChild("plan", true)->GetCamera();
    ASSERT_NE(plan, nullptr);
    EXPECT_EQ(plan->ProjectionType.Get(), VQmtCamera::eOrthogonal);

    VQmtLight* bulb = scene.GetRootNode()->FindChild("bulb", true)->GetLight();
    VQmtLight* spot = scene.GetRootNode()->FindChild("spot", true)->GetLight();
    VQmtLight* sun = scene.GetRootNode()->FindChild("sun", true)->GetLight();
    ASSERT_NE(bulb, nullptr);
    ASSERT_NE(spot, nullptr);
    ASSERT_NE(sun, nullptr);
    EXPECT_EQ(bulb->GetLightType(), VQmtLight::ePoint);
    EXPECT_EQ(spot->GetLightType(), VQmtLight::eSpot);
    EXPECT_EQ(sun->GetLightType(), VQmtLight::eInfinite);
    // Intensity is exported in percent: 1.5 in the host becomes 150.
    EXPECT_DOUBLE_EQ(spot->Intensity.Get(), 150.0);
    EXPECT_NEAR(spot->ConeAngle.Get(), 0.5 * kDegrees, 1e-5);

    VQmtSkeleton* ankle = scene.GetRootNode()->FindChild("ankle", true)->GetSkeleton();
    ASSERT_NE(ankle, nullptr);
    // The joint radius is scaled by 100 as well: 0.5 in the host becomes 50.
    EXPECT_DOUBLE_EQ(ankle->Size.Get(), 50.0);
}

// Every kind of user attribute of "top" as a property.
void CheckUserProperties(VQmtNode& top)
{
    // Reads bool, byte, int, float, double and enum properties alike as a double. The number
    // starts at 0.0 and none of the expected values is zero, so a read that fills in nothing fails
    // the comparison. ASSERT can't be used here because the lambda returns a value.
    auto value = [&top](const char* name) {
        const VQmtProperty property = top.FindProperty(name);
        EXPECT_TRUE(property.IsValid()) << name;
        double number = 0.0;
        property.Get(&number, eQmtDouble);
        return number;
    };
    EXPECT_EQ(value("flg"), 1.0);
    EXPECT_EQ(value("sml"), 3.0);
    EXPECT_EQ(value("cnt"), 7.0);
    EXPECT_EQ(value("wgt"), 0.25);
    EXPECT_EQ(value("amt"), 2.5);
    EXPECT_EQ(value("mde"), 1.0);
    VQmtProperty weight = top.FindProperty("wgt");
    EXPECT_EQ(weight.GetMinLimit(), 0.0);
    EXPECT_EQ(weight.GetMaxLimit(), 10.0);
    VQmtProperty mode = top.FindProperty("mde");
    // Stops here on a wrong count, so the two entries below are read only when they exist.
    ASSERT_EQ(mode.GetEnumCount(), 2);
    EXPECT_STREQ(mode.GetEnumValue(0), "Off");
    EXPECT_STREQ(mode.GetEnumValue(1), "On");
    VQmtProperty tint = top.FindProperty("tnt");
    ASSERT_TRUE(tint.IsValid());
    qmtVectorTemplate3<double> color;
    tint.Get(&color, eQmtDouble3);
    EXPECT_EQ(color[0], 0.5);
    VQmtProperty offset = top.FindProperty("ofv");
    ASSERT_TRUE(offset.IsValid());
    qmtVectorTemplate3<double> vector;
    offset.Get(&vector, eQmtDouble3);
    EXPECT_EQ(vector[1], 4.0);
    VQmtProperty label = top.FindProperty("lbl");
    ASSERT_TRUE(label.IsValid());
    // The string attribute is read as entry 0 of the property's enum values.
    EXPECT_STREQ(label.GetEnumValue(0), "hello");
}

TEST_F(ExportTest, SceneReadsBackWithItsNodesWorldMatricesAndUserProperties)
{
    BuildScene();
    // Taken after the scene is built and before the export, as the state the host must still be in
    // afterwards.
    const std::string before = HoxaTestHost::dump();
    const std::string path = Path("acceptance.qmt");
    std::set<std::string> exportedNames;
    std::map<std::string, VQmtXMatrix> exportedWorld;
    {
        // The block ends the exporter's life before the host is compared and the file is read.
        // Whatever is needed from its scene has to be copied or checked inside.
        QmtHoxaExport exporter(mManager);
        ASSERT_TRUE(exporter.Export(path.c_str(), WriterId("QMT binary (*.qmt)")));
        CollectNames(exporter.mRootNode, exportedNames);
        exportedWorld = WorldMatrices(exporter.mScene);
        CheckAttributes(*exporter.mScene);
        CheckUserProperties(*exporter.mScene->GetRootNode()->FindChild("top", true));
    }
    // Compared after the exporter is gone, so changes made during the export or by its destruction
    // would both show.
    EXPECT_EQ(HoxaTestHost::dump(), before);
    for (const char* name : {"top", "child", "hip", "knee", "ankle", "legHandle"}) {
        ASSERT_EQ(exportedWorld.count(name), 1u) << name;
        ExpectNear(exportedWorld.at(name), HostWorld(name).matrix, 1e-9, std::string("exported ") + name);
    }
    // Eleven names: the transforms, the joints and the handle. Camera and light shapes are absent
    // because they become attributes of their transform's node.
    const std::set<std::string> expectedNames = {"top", "child", "shot", "plan",  "bulb",     "spot",
                                                 "sun", "hip",   "knee", "ankle", "legHandle"};
    EXPECT_EQ(exportedNames, expectedNames);

    VQmtScene* read = ReadBack(path);
    std::set<std::string> readNames;
    CollectNames(read->GetRootNode(), readNames);
    EXPECT_EQ(readNames, expectedNames);
    const std::map<std::string, VQmtXMatrix> readWorld = WorldMatrices(read);

    // Transforms and joints keep the host's world matrix.
    for (const char* name : {"top", "child", "hip", "knee", "ankle", "legHandle"}) {
        // Without the entry, at() below would throw instead of giving a readable failure.
        ASSERT_EQ(readWorld.count(name), 1u) << name;
        ExpectNear(readWorld.at(name), HostWorld(name).matrix, 1e-9, name);
    }
    // Cameras and lights keep the world matrix that was exported.
    for (const char* name : {"shot", "plan", "bulb", "spot", "sun"}) {
        ASSERT_EQ(readWorld.count(name), 1u) << name;
        double expected[4][4];
        // ExpectNear takes a plain array, so the exported matrix is copied into one.
        for (int i = 0; i < 4; ++i)
            for (int j = 0; j < 4; ++j)
                expected[i][j] = exportedWorld.at(name).Get(i, j);
        ExpectNear(readWorld.at(name), expected, 1e-9, name);
    }

    CheckUserProperties(*read->GetRootNode()->FindChild("top", true));
    read->Destroy();
}

// Runs CheckAttributes on the file alone, under its own file name, so a failure here doesn't
// depend on the matrix and property checks of the first test.
TEST_F(ExportTest, CamerasLightsAndJointsReadBack)
{
    BuildScene();
    const std::string path = Path("attributes.qmt");
    {
        QmtHoxaExport exporter(mManager);
        ASSERT_TRUE(exporter.Export(path.c_str(), WriterId("QMT binary (*.qmt)")));
    }
    VQmtScene* read = ReadBack(path);
    CheckAttributes(*read);
    read->Destroy();
}

} // namespace
