/*
 * Checks how cameras and lights of a format scene arrive in the host. Most tests build a small
 * scene with AddNode, AddCamera and AddLight, import it in memory and then look the results up by
 * node name, so names must stay distinct within a test; one reads a 3DS file instead. The camera
 * tests look mainly at the lookAt group that an aimed camera gets: what feeds it, what it holds
 * and where it stands. The light tests compare converted values, animation keys and the curve that
 * can replace decay.
 */
#include "ImportReportTest.h"
#include "ImportTestCurves.h"

#include "animation/fcurve/VFCurve.h"
#include "animation/fcurve/VFCurveKey.h"
#include "api/HFnAnimCurve.h"
#include "api/HFnCamera.h"
#include "api/HFnDagNode.h"
#include "api/HFnNonAmbientLight.h"
#include "api/HPlugArray.h"
#include "scene/attributes/VQmtCamera.h"
#include "scene/attributes/VQmtLight.h"
#include "vqmtio/VQmtIOSettings.h"

#include <cmath>
#include <string>
#include <vector>

namespace {

using hoxa::HoxaTestHost;
using importtest::ImportReportTest;
using importtest::CurveOf;
using importtest::HostKeys;
using importtest::SetKeys;

// The camera shape below a transform; the host names camera shapes itself.
std::string ShapePlug(const std::string& transform, const std::string& attribute)
{
    // Only the first child is taken, so the transform must have its shape there. The full path
    // keeps the plug unambiguous when several cameras have shapes of the same name.
    HFnDagNode dag(HoxaTestHost::node(transform));
    return std::string(HFnDagNode(dag.child(0)).fullPathName().asChar()) + "." + attribute;
}

// The tests below read an empty result as world level.
std::string ParentName(const std::string& name)
{
    HFnDagNode dag(HoxaTestHost::node(name));
    if (dag.parentCount() == 0)
        return "";
    return HFnDagNode(dag.parent(0)).name().asChar();
}

class CameraLightTest : public ImportReportTest
{
protected:
    VQmtCamera* AddCamera(VQmtNode* node)
    {
        VQmtCamera* camera = VQmtCamera::Create(mScene, "");
        node->SetNodeAttribute(camera);
        return camera;
    }
    VQmtLight* AddLight(VQmtNode* node, VQmtLight::ELightType type)
    {
        VQmtLight* light = VQmtLight::Create(mScene, "");
        light->LightType.Set(type);
        node->SetNodeAttribute(light);
        return light;
    }
};

TEST_F(CameraLightTest, FreeCameraTakesItsNameLensAndProjection)
{
    VQmtCamera* camera = AddCamera(AddNode("front2"));
    // The aperture mode picks the value that defines the lens: here the focal length, in the
    // eHorizontal cases further down the field of view.
    camera->SetApertureMode(VQmtCamera::eFocalLength);
    camera->FocalLength.Set(50.0);
    camera->ProjectionType.Set(1);
    camera->SetNearPlane(2.0);
    camera->SetFarPlane(500.0);

    ASSERT_TRUE(ImportInMemory());

    HStatus status;
    HDagPath path;
    HDagPath::getAPathTo(HoxaTestHost::node("front2"), path);
    path.extendToShape();
    HFnCamera host(path, &status);
    // The status tells whether the function set accepted the shape, so a missing or wrong shape
    // stops the test before its values are read.
    ASSERT_TRUE(status);
    EXPECT_DOUBLE_EQ(host.focalLength(), 50.0);
    EXPECT_TRUE(host.isOrtho());
    EXPECT_DOUBLE_EQ(host.nearClippingPlane(), 2.0);
    EXPECT_DOUBLE_EQ(host.farClippingPlane(), 500.0);
    // No rig group: the camera stays at world level.
    EXPECT_EQ(ParentName("front2"), "");
    // One matching command among all the executed ones is enough; their order and number do not
    // matter.
    bool freeRig = false;
    for (const std::string& text : HoxaTestHost::executedTexts())
        freeRig = freeRig || text.find("cameraMakeNode 1 \"\"") != std::string::npos;
    EXPECT_TRUE(freeRig);
}

TEST_F(CameraLightTest, AimedCameraDrivesItsRigFromTheFormatTarget)
{
    VQmtNode* shot = AddNode("shot");
    AddCamera(shot);
    VQmtNode* holder = AddNode("holder");
    VQmtNode* interest = AddNode("interest", holder);
    interest->LclTranslation.Set(qmtVectorTemplate3<double>(1.0, 2.0, 3.0));
    shot->SetTarget(interest);

    ASSERT_TRUE(ImportInMemory());

    // The target is the host node of the format node, back under its own
    // parent, and it feeds the rig's aim.
    EXPECT_EQ(ParentName("interest"), "holder");
    const HObject group = HFnDagNode(HoxaTestHost::node("shot")).parent(0);
    ASSERT_FALSE(group.isNull());
    HPlugArray sources;
    // The path goes to the first target element, then to the first child of its first child, a
    // single component. The flags true and false ask for incoming connections only, so the result
    // holds the plug that drives the aim and not those it drives.
    HFnDependencyNode(group).findPlug("target").elementByLogicalIndex(0).child(0u).child(0u).connectedTo(sources, true,
                                                                                                         false);
    // This has to be fatal, because the next line indexes the first source.
    ASSERT_EQ(sources.length(), 1u);
    EXPECT_EQ(std::string(HFnDependencyNode(sources[0].node()).name().asChar()), "interest");
    // The rig's own aim locator is gone: the group drives the camera and
    // holds nothing else.
    EXPECT_EQ(HFnDagNode(group).childCount(), 1u);
}

TEST_F(CameraLightTest, UpNodeDrivesTheRigsWorldUp)
{
    VQmtNode* shot = AddNode("tracked");
    AddCamera(shot);
    shot->SetTarget(AddNode("aimAt"));
    VQmtNode* up = AddNode("upAt");
    shot->SetTargetUp(up);

    ASSERT_TRUE(ImportInMemory());

    const HObject group = HFnDagNode(HoxaTestHost::node("tracked")).parent(0);
    ASSERT_FALSE(group.isNull());
    HPlugArray sources;
    // The up node feeds a whole matrix plug, so there is no element or component to walk down to
    // as there is for the target.
    HFnDependencyNode(group).findPlug("worldUpMatrix").connectedTo(sources, true, false);
    ASSERT_EQ(sources.length(), 1u);
    EXPECT_EQ(std::string(HFnDependencyNode(sources[0].node()).name().asChar()), "upAt");
    // Both nodes are back at world level, the camera alone under the group.
    EXPECT_EQ(ParentName("upAt"), "");
    EXPECT_EQ(ParentName("aimAt"), "");
    EXPECT_EQ(HFnDagNode(group).childCount(), 1u);
    // An unanimated roll keeps the up type the rig set.
    EXPECT_DOUBLE_EQ(HoxaTestHost::getNumber(std::string(HFnDependencyNode(group).name().asChar()) + ".worldUpType"),
                     1.0);
}

TEST_F(CameraLightTest, CameraGroupNamesTheRigGroup)
{
    // The camera already has a parent that holds nothing else. That group's name has to end up on
    // the rig: the chain stays lens, crane, outer, with no extra level between them, while the
    // target, which began at world level, stays there.
    VQmtNode* outer = AddNode("outer");
    VQmtNode* group = AddNode("crane", outer);
    VQmtNode* camera = AddNode("lens", group);
    AddCamera(camera);
    VQmtNode* interest = AddNode("spot");
    camera->SetTarget(interest);

    ASSERT_TRUE(ImportInMemory());

    EXPECT_EQ(ParentName("lens"), "crane");
    EXPECT_EQ(ParentName("crane"), "outer");
    EXPECT_EQ(ParentName("spot"), "");
}

TEST_F(CameraLightTest, FocalLengthFromTheFieldOfViewIsClampedAndAnimated)
{
    // A field of view near 180 degrees gives a focal length below the
    // host's least.
    VQmtCamera* wide = AddCamera(AddNode("wide"));
    // Focal length is half the aperture divided by the tangent of half the angle. At 178 degrees
    // that tangent is about 57.3, so an aperture 25 mm wide would give roughly 0.22, far below the
    // 2.5 expected after the import.
    wide->SetApertureMode(VQmtCamera::eHorizontal);
    wide->FieldOfView.Set(178.0);
    VQmtCamera* keyed = AddCamera(AddNode("keyed"));
    keyed->SetApertureMode(VQmtCamera::eFocalLength);
    keyed->FocalLength.Set(35.0);
    // The keys differ from the static 35, so finding 20 and 85 in the host shows that the curve
    // was carried over and not the plain value.
    SetKeys(*CurveOf(keyed->FocalLength), {20.0f, 85.0f});
    VQmtCamera* fov = AddCamera(AddNode("fov"));
    fov->SetApertureMode(VQmtCamera::eHorizontal);
    fov->FieldOfView.Set(40.0);
    SetKeys(*CurveOf(fov->FieldOfView), {40.0f, 40.0f, 20.0f});
    // The expected lenses come from the format camera itself, which ties the check to its aperture
    // instead of to fixed numbers. Halving the angle from 40 to 20 degrees makes the lens about
    // 2.06 times as long, tan 20 over tan 10.
    const double lens40 = fov->ComputeFocalLength(40.0);
    const double lens20 = fov->ComputeFocalLength(20.0);

    ASSERT_TRUE(ImportInMemory());

    EXPECT_DOUBLE_EQ(HoxaTestHost::getNumber(ShapePlug("wide", "focalLength")), 2.5);
    EXPECT_EQ(LogCount("focal length is not within"), 1);
    // The message has to name the shape at fault, and only once; the other two cameras stay within
    // the limits and add nothing to the count above.
    EXPECT_EQ(LogCount("|wide|cameraShape1"), 1);
    EXPECT_EQ(HostKeys(ShapePlug("keyed", "focalLength")), (std::vector<double>{20.0, 85.0}));
    // The field-of-view keys became focal lengths: a narrower view, a
    // longer lens.
    const std::vector<double> lens = HostKeys(ShapePlug("fov", "focalLength"));
    // The first two keys have the same value, so the test does not insist on three keys and
    // compares just the two ends.
    ASSERT_GE(lens.size(), 2u);
    EXPECT_NEAR(lens.front(), lens40, 1e-3);
    EXPECT_NEAR(lens.back(), lens20, 1e-3);
}

TEST_F(CameraLightTest, RollOfAnAimedCameraIsTheNegatedTwistInRadians)
{
    VQmtNode* shot = AddNode("rolled");
    VQmtCamera* camera = AddCamera(shot);
    camera->Roll.Set(30.0);
    shot->SetTarget(AddNode("look"));

    ASSERT_TRUE(ImportInMemory());

    const HObject group = HFnDagNode(HoxaTestHost::node("rolled")).parent(0);
    HStatus status;
    double twist = 0.0;
    // The status reports whether the plug was found. A read that left the variable alone would
    // fail as well, since it starts at 0 and the expected value is 30 degrees as radians, pi / 6
    // or about 0.5236, with the sign turned.
    HFnDependencyNode(group).findPlug("twist", &status).getValue(twist);
    ASSERT_TRUE(status);
    EXPECT_NEAR(twist, -0.5235987755982988, 1e-12);
}

TEST_F(CameraLightTest, LightValuesAndTheirAnimation)
{
    VQmtLight* spot = AddLight(AddNode("ns:Key"), VQmtLight::eSpot);
    spot->ConeAngle.Set(60.0);
    spot->Intensity.Set(150.0);
    spot->Color.Set(qmtVectorTemplate3<double>(1.0, 0.5, 0.25));
    // The second colour component is the green channel, so these keys must show up on colorG,
    // unscaled, while blue keeps its static 0.25.
    SetKeys(*CurveOf(spot->Color, "Y"), {0.0f, 1.0f});
    VQmtLight* fill = AddLight(AddNode("fill"), VQmtLight::ePoint);
    SetKeys(*CurveOf(fill->Intensity), {0.0f, 100.0f, 50.0f});
    VQmtNode* aimedPoint = AddNode("bulb");
    AddLight(aimedPoint, VQmtLight::ePoint);
    // A point light has no direction to aim, so its target can only lead to a warning, which must
    // name the light.
    aimedPoint->SetTarget(AddNode("floor"));

    ASSERT_TRUE(ImportInMemory());

    // The transform has the name, the shape the name and "Shape", both in
    // the node's namespace.
    EXPECT_EQ(ParentName("ns:KeyShape"), "ns:Key");
    // The cone angle goes from degrees to radians, 60 becoming pi / 3. Intensity goes from percent
    // to a factor, 150 becoming 1.5, and the keys of the fill light are scaled the same way: 100
    // to 1.0 and 50 to 0.5.
    EXPECT_NEAR(HoxaTestHost::getNumber("ns:KeyShape.coneAngle"), 1.0471975511965976, 1e-6);
    EXPECT_NEAR(HoxaTestHost::getNumber("ns:KeyShape.intensity"), 1.5, 1e-6);
    EXPECT_NEAR(HoxaTestHost::getNumber("ns:KeyShape.colorB"), 0.25, 1e-6);
    EXPECT_EQ(HostKeys("ns:KeyShape.colorG"), (std::vector<double>{0.0, 1.0}));
    const std::vector<double> intensity = HostKeys("fillShape.intensity");
    ASSERT_EQ(intensity.size(), 3u);
    EXPECT_NEAR(intensity[1], 1.0, 1e-6);
    EXPECT_NEAR(intensity[2], 0.5, 1e-6);
    EXPECT_EQ(LogCount("linked to a target object"), 1);
    EXPECT_EQ(LogCount("bulb"), 1);
}

TEST_F(CameraLightTest, AttenuationBecomesAnIntensityCurveOfTheSampleDistance)
{
    VQmtIOSettings* settings = VQmtIOSettings::IOSettingsRef();
    settings->SetBoolProp("Import|IncludeGrp|Animation|AttenuationAsIntensityCurve", true);
    VQmtLight* light = AddLight(AddNode("lamp"), VQmtLight::ePoint);
    light->Intensity.Set(50.0);
    light->DecayType.Set(VQmtLight::eQuadratic);
    light->DecayStart.Set(10.0);

    // The result is kept and asserted only after the option is switched off again. A fatal
    // assertion returns at once, so asserting here would leave the option on for later tests when
    // the import fails.
    const HStatus imported = ImportInMemory();

    settings->SetBoolProp("Import|IncludeGrp|Animation|AttenuationAsIntensityCurve", false);
    ASSERT_TRUE(imported);

    HPlugArray drivers;
    HoxaTestHost::plug("lampShape.intensity").connectedTo(drivers, true, false);
    ASSERT_EQ(drivers.length(), 1u);
    HFnDependencyNode curve(drivers[0].node());
    HPlugArray inputs;
    curve.findPlug("input").connectedTo(inputs, true, false);
    ASSERT_EQ(inputs.length(), 1u);
    // The last flag asks for the long attribute name; a short one would not match the text.
    EXPECT_EQ(std::string(inputs[0].partialName(false, false, false, false, false, true).asChar()), "sampleDistance");
    // The curve already contains the falloff. A decay rate other than 0 on the shape would weaken
    // the light a second time.
    EXPECT_EQ(HFnNonAmbientLight(HoxaTestHost::node("lampShape")).decayRate(), 0);

    // The curve's values: the light's intensity (50, the host's 0.5) up to
    // the decay start at distance 10, then falling off with the square of
    // the distance, 0.5 * (10 / d)^2, key by key.
    HFnAnimCurve attenuation(drivers[0].node());
    ASSERT_GE(attenuation.numKeys(), 3u);
    // The curve is driven by a distance and not by time, hence the unitless input.
    EXPECT_DOUBLE_EQ(attenuation.unitlessInput(0), 10.0);
    EXPECT_NEAR(attenuation.value(0), 0.5, 1e-6);
    for (unsigned int i = 1; i < attenuation.numKeys(); ++i) {
        const double distance = attenuation.unitlessInput(i);
        // Distances must rise strictly, otherwise the comparison of neighbouring values below
        // would say nothing. As an example, a key at distance 20 must hold 0.5 * (10 / 20)^2 =
        // 0.125.
        ASSERT_GT(distance, attenuation.unitlessInput(i - 1)) << "key " << i;
        EXPECT_NEAR(attenuation.value(i), 0.5 * (10.0 / distance) * (10.0 / distance), 1e-6)
            << "key " << i << " at " << distance;
        EXPECT_LT(attenuation.value(i), attenuation.value(i - 1)) << "key " << i;
    }
    // Between the keys the curve stays between its neighbours' values.
    double between = 0.0;
    // The sample lies midway between the first two keys. Tangents that overshoot would push the
    // value outside the two key values even though every key is right.
    ASSERT_TRUE(attenuation.evaluate(0.5 * (attenuation.unitlessInput(0) + attenuation.unitlessInput(1)), between));
    EXPECT_LT(between, attenuation.value(0));
    EXPECT_GT(between, attenuation.value(1));
}

} // namespace
namespace {

// The names of the look-at nodes above a host node, nearest first.
std::vector<std::string> LookAtsAbove(const std::string& name)
{
    std::vector<std::string> found;
    // The walk follows the first parent at each step and ends at a node without parents. The node
    // itself is not tested, so asking for a lookAt node reports only those above it.
    for (HFnDagNode dag(HoxaTestHost::node(name)); dag.parentCount() > 0;) {
        const HObject parent = dag.parent(0);
        if (std::string(HFnDependencyNode(parent).typeName().asChar()) == "lookAt")
            found.push_back(HFnDagNode(parent).name().asChar());
        dag.setObject(parent);
    }
    return found;
}

// A 3DS file read with its reference node: the node "Qmt_Root" holds the
// whole scene and one aimed camera among it, yet only the camera gets a rig.
TEST_F(CameraLightTest, OnlyTheCameraOfA3dsFileStandsInARig)
{
    ASSERT_TRUE(ImportFile(std::string(QMT_TEST_DATA_DIR) + "/../commands/camera_rig.3ds"));
    ASSERT_FALSE(HoxaTestHost::node("Qmt_Root").isNull());
    EXPECT_EQ(std::string(HFnDependencyNode(HoxaTestHost::node("Qmt_Root")).typeName().asChar()), "transform");
    // The camera's own target is in this list too: it feeds the rig but must not stand inside it.
    for (const char* name : {"Qmt_Root", "tentacl", "keyLigh", "shotCam_Target"})
        EXPECT_TRUE(LookAtsAbove(name).empty()) << name;
    const std::vector<std::string> rig = LookAtsAbove("shotCam");
    ASSERT_EQ(rig.size(), 1u);
    EXPECT_EQ(HFnDagNode(HoxaTestHost::node(rig[0])).childCount(), 1u);
    // The rig goes in between the camera and its former parent, so the file's hierarchy is
    // otherwise kept.
    EXPECT_EQ(ParentName(rig[0]), "Qmt_Root");
}

// A group is a camera's rig only when it holds nothing but the camera and
// the camera's own aim and up nodes.
TEST_F(CameraLightTest, AGroupHoldingMoreThanTheCameraIsNoRig)
{
    VQmtNode* set = AddNode("set");
    VQmtNode* camera = AddNode("dolly", set);
    AddCamera(camera);
    camera->SetTarget(AddNode("focus", set));
    // This extra node is what rules the group out. With just the camera and its target, the group
    // could become the rig, as crane does above.
    AddNode("prop", set);

    ASSERT_TRUE(ImportInMemory());

    EXPECT_EQ(std::string(HFnDependencyNode(HoxaTestHost::node("set")).typeName().asChar()), "transform");
    EXPECT_TRUE(LookAtsAbove("prop").empty());
    EXPECT_TRUE(LookAtsAbove("focus").empty());
    ASSERT_EQ(LookAtsAbove("dolly").size(), 1u);
    // The rig's name is not known here, so the test climbs two levels from the camera: first to
    // the new rig, then to the group, which stays a plain transform.
    EXPECT_EQ(ParentName(ParentName("dolly")), "set");
}

} // namespace
