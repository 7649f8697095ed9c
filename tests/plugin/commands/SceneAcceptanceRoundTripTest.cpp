// A host scene with every kind of node that is not geometry (a transform
// hierarchy with pivots and limits, cameras, lights, a joint chain with an
// IK handle, user attributes, constraints), animation curves of every
// tangent type and infinity, and a textured mesh with a material per face
// range: written to a binary file, read back with the library's reader,
// and imported into an empty host scene.
#include "../PluginTestHost.h"
#include "IkLegScene.h"

#include "api/HAnimControl.h"
#include "api/HDagPath.h"
#include "api/HMatrix.h"
#include "core/QmtHoxaSdkManager.h"
#include "host/HostNodeType.h"
#include "host/HostScene.h"
#include "object/properties/VQmtProperty.h"
#include "scene/attributes/VQmtCamera.h"
#include "scene/attributes/VQmtLight.h"
#include "scene/graph/VQmtNode.h"
#include "scene/graph/VQmtScene.h"
#include "testapi/SceneComparison.h"
#include "vqmtio/VQmtImporter.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <map>
#include <set>
#include <string>
#include <unistd.h>

namespace {

using hoxa::HoxaTestHost;
using hoxa::SceneComparison;
using plugintest::PluginTest;

// Degrees in one radian. Angles given to setValue are in radians while the file's cone angle is in
// degrees, so the 0.5 set on the spot light is expected back as 0.5 * 57.2958, about 28.648.
constexpr double kDegrees = 57.29577951308232;

using commandtest::PathTo;

// Two weighted targets of a constraint: each element follows its target's
// transform channels and parent matrix.
void Targets(const std::string& constraint, const std::vector<std::string>& channels, double first, double second)
{
    // Sources and weights run in parallel: element 0 follows goalA with the first weight, element
    // 1 follows goalB with the second. Both goals must exist before this is called.
    const std::string sources[] = {"goalA", "goalB"};
    const double weights[] = {first, second};
    for (int i = 0; i < 2; ++i) {
        const std::string element = constraint + ".target[" + std::to_string(i) + "]";
        for (const std::string& channel : channels) {
            // The element's attribute is "target" plus the channel with its first letter raised:
            // "translate" becomes "targetTranslate" and "rotateOrder" becomes "targetRotateOrder".
            // "rotatePivotTranslate" breaks the pattern, as its attribute is
            // "targetRotateTranslate", so it is spelled out. A channel name must not be empty,
            // because its first character is read.
            const std::string target =
                channel == "rotatePivotTranslate"
                    ? "RotateTranslate"
                    : std::string(1, static_cast<char>(std::toupper(channel[0]))) + channel.substr(1);
            HoxaTestHost::connect(sources[i] + "." + channel, element + ".target" + target);
        }
        HoxaTestHost::connect(sources[i] + ".parentMatrix[0]", element + ".targetParentMatrix");
        // A plain starting value. For follow.target[1] the script later keys this same plug, so
        // from then on its weight runs from 0.2 at frame 1 to 0.8 at frame 48 and the 0.5 set here
        // no longer shows.
        HoxaTestHost::setValue(element + ".targetWeight", weights[i]);
    }
}

// Runs after BuildScene, since it keys and edits nodes made there. The infinity settings address
// curves by node and attribute name, such as "base_translateX", so they have to follow the first
// key on that plug. The film time unit matches the HTime::kFilm used when values are sampled. The
// plane has 1 x 4 faces, so f[0:1] and f[2:3] together give each face a material.
const char* const kScript = R"hxl(
currentUnit -time film;
playbackOptions -min 1 -max 48 -ast 1 -aet 48;
currentTime 1;

// Keys of every tangent type; the curves reach past their keys.
setKeyframe -t 1 -v 0 -itt linear -ott linear "base.translateX";
setKeyframe -t 10 -v 2 -itt spline -ott spline "base.translateX";
setKeyframe -t 20 -v -1 -itt clamped -ott clamped "base.translateX";
setKeyframe -t 30 -v 3 -itt plateau -ott plateau "base.translateX";
setKeyframe -t 1 -v 0 -itt flat -ott flat "base.translateY";
setKeyframe -t 12 -v 1 -itt step -ott step "base.translateY";
setKeyframe -t 24 -v 2 -itt stepnext -ott stepnext "base.translateY";
setKeyframe -t 36 -v 0 -itt linear -ott linear "base.translateY";
setKeyframe -t 1 -v 0 -itt slow -ott slow "hand.translateY";
setKeyframe -t 12 -v 1 -itt fast -ott fast "hand.translateY";
setKeyframe -t 30 -v -1 -itt slow -ott fast "hand.translateY";
setKeyframe -t 1 -v 0 -itt fixed -ott fixed "arm.translateZ";
setKeyframe -t 24 -v 5 -itt linear -ott linear "arm.translateZ";
setKeyframe -t 1 -v 10 -itt linear -ott linear "base.rotateZ";
setKeyframe -t 24 -v 40 -itt spline -ott spline "base.rotateZ";
setAttr "base_translateX.preInfinity" 1;
setAttr "base_translateX.postInfinity" 3;
setAttr "base_translateY.preInfinity" 3;
setAttr "base_translateY.postInfinity" 5;
setAttr "arm_translateZ.postInfinity" 1;

// Animated camera and lights.
setKeyframe -t 1 -v 35 -itt linear -ott linear "shotShape.focalLength";
setKeyframe -t 48 -v 85 -itt spline -ott spline "shotShape.focalLength";
setKeyframe -t 1 -v 1 -itt linear -ott linear "bulbShape.intensity";
setKeyframe -t 24 -v 2.5 -itt linear -ott linear "bulbShape.intensity";
setKeyframe -t 1 -v 1 -itt linear -ott linear "bulbShape.colorR";
setKeyframe -t 24 -v 0.5 -itt linear -ott linear "bulbShape.colorR";
setKeyframe -t 1 -v 0.25 -itt linear -ott linear "spotShape.colorG";
setKeyframe -t 48 -v 0.75 -itt linear -ott linear "spotShape.colorG";
setKeyframe -t 1 -v 0.5 -itt spline -ott spline "sunShape.intensity";
setKeyframe -t 48 -v 1.5 -itt spline -ott spline "sunShape.intensity";

// A keyed constraint weight.
setKeyframe -t 1 -v 0.2 -itt linear -ott linear "follow.target[1].targetWeight";
setKeyframe -t 48 -v 0.8 -itt linear -ott linear "follow.target[1].targetWeight";

// Shading: a textured Phong on the first faces, a Lambert on the others.
polyPlane -w 2 -h 4 -sx 1 -sy 4 -n "panel";
shadingNode -asShader phong -n "panelMat";
setAttr "panelMat.cosinePower" 12;
shadingNode -asTexture file -n "panelTex";
setAttr -type "string" "panelTex.fileTextureName" "textures/checker.bmp";
connectAttr "panelTex.outColor" "panelMat.color";
sets -renderable true -noSurfaceShader true -empty -name "panelSG";
connectAttr "panelMat.outColor" "panelSG.surfaceShader";
shadingNode -asShader lambert -n "trimMat";
setAttr "trimMat.color" 0.2 0.4 0.6;
sets -renderable true -noSurfaceShader true -empty -name "trimSG";
connectAttr "trimMat.outColor" "trimSG.surfaceShader";
sets -e -forceElement "panelSG" "panel.f[0:1]";
sets -e -forceElement "trimSG" "panel.f[2:3]";
select -cl;
)hxl";

// Builds what the script and the constraints refer to by name, with parents before children and
// targets before the constraints that connect to them. Angles are in radians here. Node names have
// to stay unique, because the matrix maps and the searches in the file go by name alone.
void BuildScene()
{
    // A transform hierarchy with pivots, rotate axis, rotation order and
    // limits.
    HoxaTestHost::createNode("transform", "base");
    // Each limit needs its own enable flag beside it. X rotation is limited at both ends and Y
    // translation only from below. The rotateX of 0.1 lies between -0.5 and 1.5, so the limits are
    // there to be carried and do not bend the pose.
    const std::pair<const char*, double> baseValues[] = {
        {"rotateX", 0.1},
        {"rotateY", 0.2},
        {"rotateOrder", 2.0},
        {"scaleX", 1.5},
        {"rotatePivotX", 0.5},
        {"rotatePivotTranslateY", 0.25},
        {"scalePivotY", 1.0},
        {"scalePivotTranslateX", 0.1},
        {"rotateAxisX", 0.2},
        {"rotateAxisZ", -0.1},
        {"minRotXLimitEnable", 1.0},
        {"minRotLimitX", -0.5},
        {"maxRotXLimitEnable", 1.0},
        {"maxRotLimitX", 1.5},
        {"minTransYLimitEnable", 1.0},
        {"minTransLimitY", -2.0},
    };
    for (const auto& v : baseValues)
        HoxaTestHost::setValue(std::string("base.") + v.first, v.second);
    // The third argument is the parent. This gives the chain base, arm, hand, which the import
    // test relies on when it looks for the path "|base|arm|hand".
    HoxaTestHost::createNode("transform", "arm", "base");
    HoxaTestHost::setValue("arm.translateY", 1.0);
    HoxaTestHost::setValue("arm.rotateOrder", 5.0);
    HoxaTestHost::setValue("arm.rotateZ", 0.3);
    HoxaTestHost::setValue("arm.rotatePivotZ", -0.75);
    HoxaTestHost::createNode("transform", "hand", "arm");
    HoxaTestHost::setValue("hand.translateX", 2.0);
    HoxaTestHost::setValue("hand.scaleZ", 0.5);

    // User attributes of every kind.
    HoxaTestHost::addAttributes("base", "flag/flag:bool=1;small/small:byte=3;few/few:short=-4;count/count:int=7;"
                                        "weight/weight:float=0.25@-100:100:0:10;amount/amount:double=2.5;"
                                        "tint/tint:float3!c;offsetVec/offsetVec:double3;"
                                        "mode/mode:enum{Off,On,Auto}=2;label/label:string=\"hello there\"");
    // The green part is left unset, and only red and blue are checked later. 0.5 and 0.125 are
    // exact in single precision, so a float attribute can be compared with plain equality after
    // the round trip.
    HoxaTestHost::setValue("base.tintR", 0.5);
    HoxaTestHost::setValue("base.tintB", 0.125);
    HoxaTestHost::setValue("base.offsetVecY", 4.0);

    // A perspective and an orthographic camera.
    HoxaTestHost::createNode("transform", "shot");
    HoxaTestHost::createNode("camera", "shotShape", "shot");
    HoxaTestHost::setValue("shot.translateZ", 10.0);
    HoxaTestHost::setValue("shot.rotateY", 0.4);
    // Both clip planes are read back from the file unscaled. The focal length is not set here
    // because the script keys it, with 35 at frame 1.
    HoxaTestHost::setValue("shotShape.nearClipPlane", 0.5);
    HoxaTestHost::setValue("shotShape.farClipPlane", 500.0);
    HoxaTestHost::createNode("transform", "plan");
    HoxaTestHost::createNode("camera", "planShape", "plan");
    HoxaTestHost::setValue("plan.translateY", 50.0);
    // Minus a quarter turn, in radians.
    HoxaTestHost::setValue("plan.rotateX", -1.5707963267948966);
    HoxaTestHost::setValue("planShape.orthographic", 1.0);

    // A point, a spot and a directional light.
    HoxaTestHost::createNode("transform", "bulb");
    HoxaTestHost::createNode("pointLight", "bulbShape", "bulb");
    HoxaTestHost::setValue("bulb.translateX", 3.0);
    HoxaTestHost::createNode("transform", "spot");
    HoxaTestHost::createNode("spotLight", "spotShape", "spot");
    HoxaTestHost::setValue("spot.rotateY", 0.7);
    // The file holds intensity as a percentage of this value, so 1.5 is expected back as 150.
    HoxaTestHost::setValue("spotShape.intensity", 1.5);
    HoxaTestHost::setValue("spotShape.coneAngle", 0.5);
    HoxaTestHost::createNode("transform", "sun");
    HoxaTestHost::createNode("directionalLight", "sunShape", "sun");
    HoxaTestHost::setValue("sun.rotateX", -0.8);
    HoxaTestHost::setValue("sunShape.colorB", 0.6);

    // A joint chain with an IK handle from its first to its last joint.
    commandtest::BuildIkLeg(0.2, 0.3);

    // Constraints of each kind, each with two weighted targets; the aim
    // has an up object.
    HoxaTestHost::createNode("transform", "goalA");
    // The two goals differ in position, rotation and scale, so that the point, orient, scale and
    // parent constraints each have two distinct inputs to blend. With equal goals a lost or
    // swapped weight would leave the result unchanged.
    HoxaTestHost::setValue("goalA.translateX", 4.0);
    HoxaTestHost::createNode("transform", "goalB");
    HoxaTestHost::setValue("goalB.translateZ", -3.0);
    HoxaTestHost::setValue("goalB.rotateY", 0.6);
    HoxaTestHost::setValue("goalB.scaleY", 2.0);
    // The up object of the aim constraint. It is only created here; BuildAndExport ties it to
    // "look" with the aimConstraint command once the script has run.
    HoxaTestHost::createNode("transform", "upper");
    HoxaTestHost::setValue("upper.translateY", 10.0);
    struct Constraint
    {
        const char* type;
        const char* name;
        const char* constrained;
        // Attributes read from each target, in the target's own spelling; Targets turns them into
        // the element's names.
        std::vector<std::string> channels;
        // Capitalised because each is appended to "constraint" to name the output. The driven
        // attribute is the same word with a small first letter: "Rotate" connects
        // turn.constraintRotate to turner.rotate.
        std::vector<std::string> outputs;
        double first;
        double second;
    };
    // Inputs and outputs need not match: the aim constraint reads only positions and pivots but
    // drives a rotation, and the parent constraint drives both translation and rotation.
    const Constraint constraints[] = {
        {"pointConstraint",
         "follow",
         "mover",
         {"translate", "rotatePivot", "rotatePivotTranslate"},
         {"Translate"},
         1.0,
         0.5},
        {"orientConstraint", "turn", "turner", {"rotate", "rotateOrder"}, {"Rotate"}, 0.25, 0.75},
        {"scaleConstraint", "grow", "grower", {"scale"}, {"Scale"}, 0.6, 0.4},
        {"parentConstraint",
         "grip",
         "holder",
         {"translate", "rotate", "rotatePivot", "rotatePivotTranslate"},
         {"Translate", "Rotate"},
         0.3,
         0.7},
        {"aimConstraint", "look", "looker", {"translate", "rotatePivot", "rotatePivotTranslate"}, {"Rotate"}, 0.8, 0.2},
    };
    for (const Constraint& c : constraints) {
        HoxaTestHost::createNode("transform", c.constrained);
        // The constraint is created as a child of the node it drives, so that node has to exist
        // first.
        HoxaTestHost::createNode(c.type, c.name, c.constrained);
        Targets(c.name, c.channels, c.first, c.second);
        for (const std::string& output : c.outputs) {
            std::string lower = output;
            lower[0] = static_cast<char>(std::tolower(lower[0]));
            HoxaTestHost::connect(std::string(c.name) + ".constraint" + output,
                                  std::string(c.constrained) + "." + lower);
        }
        // Gives the constraint the inverse of the driven node's parent matrix, which it needs to
        // turn a result found from the targets' world positions into the driven node's local
        // channels.
        HoxaTestHost::connect(std::string(c.constrained) + ".parentInverseMatrix[0]",
                              std::string(c.name) + ".constraintParentInverseMatrix");
    }
    // Only possible after the loop, which creates "look".
    HoxaTestHost::setValue("look.worldUpType", 1.0);
    HoxaTestHost::setValue("look.upVectorY", 1.0);
}

// World matrices of every transform of the host scene, by node name.
std::map<std::string, HMatrix> HostWorldMatrices()
{
    std::map<std::string, HMatrix> out;
    for (const auto& node : hoxa::HostSession::instance().scene().nodes()) {
        // Constraints sit in the hierarchy under the nodes they drive, so they are filtered out by
        // type name. Shapes drop out because they are not transforms. The IK effector does stay in
        // the map, which is why the file test makes an exception for "effector1".
        if (!node->alive || !node->isDag() || !node->type->isA("transform") || node->underworld ||
            node->type->name().find("Constraint") != std::string::npos)
            continue;
        // Keyed by the short name, so two transforms of the same name would leave only the later
        // one in the map.
        out[node->name] = PathTo(node->name).inclusiveMatrix();
    }
    return out;
}

// The world matrices at frames before, inside and after the keys; the
// current time is set back to the first frame.
const double kFrames[] = {-5.0, 1.0, 17.0, 48.0, 60.0};

// Entry f belongs to kFrames[f]; the import test pairs the two by index to choose its tolerance.
// The frames -5 and 60 lie outside the keyed range of 1 to 48 and so depend on the curves'
// infinity settings.
std::vector<std::map<std::string, HMatrix>> WorldMatricesAtFrames()
{
    std::vector<std::map<std::string, HMatrix>> out;
    for (double frame : kFrames) {
        HAnimControl::setCurrentTime(HTime(frame, HTime::kFilm));
        out.push_back(HostWorldMatrices());
    }
    // Later dumps and matrices are taken at the current time, so it has to return to the frame the
    // script left it at.
    HAnimControl::setCurrentTime(HTime(1.0, HTime::kFilm));
    return out;
}

// The value of a plug at every frame from -10 to 70.
std::vector<double> ValuesAtEveryFrame(const std::string& plug)
{
    std::vector<double> out;
    // Gives 81 values, with index f standing for frame f - 10. The keys of hand.translateY run
    // from 1 to 30, so the range also covers the stretches before and after them.
    for (int frame = -10; frame <= 70; ++frame) {
        HAnimControl::setCurrentTime(HTime(frame, HTime::kFilm));
        out.push_back(HoxaTestHost::getNumber(plug));
    }
    HAnimControl::setCurrentTime(HTime(1.0, HTime::kFilm));
    return out;
}

// Gives each test its own scene file, named after the process so that test processes running side
// by side do not share one. A test calls BuildAndExport first and then reads mFile in its own way.
class SceneAcceptanceRoundTripTest : public PluginTest
{
protected:
    void SetUp() override
    {
        PluginTest::SetUp();
        mFile = ::testing::TempDir() + "/scene_acceptance_" + std::to_string(::getpid()) + ".qmt";
    }
    void TearDown() override
    {
        // Runs after a failed test as well. The result is ignored, so a file that was never
        // written does no harm.
        std::remove(mFile.c_str());
        PluginTest::TearDown();
    }

    // Builds the scene and writes it; the host scene's dump before.
    std::string BuildAndExport()
    {
        // The checks in this method are EXPECT and not ASSERT because it returns a value, and
        // ASSERT works only in functions returning void. A failed step is therefore recorded and
        // the following steps still run.
        BuildScene();
        std::string result;
        EXPECT_TRUE(Run(kScript, &result)) << result;
        EXPECT_TRUE(Run("aimConstraint -e -worldUpObject upper look"));
        // Constraints and IK handles are written and read when asked for.
        EXPECT_TRUE(Run("QMTExportConstraints -v true; QMTImportConstraints -v true"));
        // Taken after the last edit of the scene and just before the export. An earlier dump would
        // show the edits as differences and blame them on the export.
        const std::string before = HoxaTestHost::dump();
        EXPECT_TRUE(Run("QMTExport -f \"" + mFile + "\" -exportFormat \"QMT binary (*.qmt)\"", &result));
        EXPECT_EQ(result, "Success");
        return before;
    }

    std::string mFile;
};

// Walks depth first and leaves out the name of the node it starts from. As a set holds a name
// once, a count of 1 proves that a node is present, not that it is the only one of that name.
void CollectNames(VQmtNode* node, std::set<std::string>& names)
{
    for (int i = 0; i < node->GetChildCount(); ++i) {
        names.insert(node->GetChild(i)->GetName());
        CollectNames(node->GetChild(i), names);
    }
}

// Asks for a double whatever the property's own type, so one helper serves the bool, byte, short,
// int, float, double and enum attributes. An enum comes back as its index.
double PropertyNumber(VQmtNode& node, const char* name)
{
    const VQmtProperty property = node.FindProperty(name);
    EXPECT_TRUE(property.IsValid()) << name;
    double number = 0.0;
    property.Get(&number, eQmtDouble);
    return number;
}

// Reads the file with the library's importer and not with the plugin's import command, so an error
// made alike by the plugin's export and import cannot cancel itself out here.
TEST_F(SceneAcceptanceRoundTripTest, ExportedSceneReadsBackWithItsNodesMatricesCamerasLightsAndProperties)
{
    const std::string before = BuildAndExport();
    // The export leaves the host scene as it was.
    EXPECT_EQ(HoxaTestHost::dump(), before);
    // Sampled at frame 1, the current time set by the script. The file's default values are
    // compared against this pose.
    const std::map<std::string, HMatrix> hostWorld = HostWorldMatrices();

    VQmtImporter* importer = VQmtImporter::Create(QmtHoxaSdkManager::HoxaSdkManagerRef(), "");
    VQmtScene* scene = VQmtScene::Create(QmtHoxaSdkManager::HoxaSdkManagerRef(), "ReadBack");
    // Import runs only if Initialize succeeds, and the ASSERT ends the test there, as everything
    // below reads from the scene.
    ASSERT_TRUE(importer->Initialize(mFile.c_str()) && importer->Import(scene, nullptr))
        << importer->GetLastErrorString();
    int major = 0, minor = 0, revision = 0;
    importer->GetFileVersion(major, minor, revision);
    EXPECT_EQ(major, 6);
    // The version has to be read before this. The scene is a separate object and stays usable
    // until its own Destroy.
    importer->Destroy();

    std::set<std::string> names;
    CollectNames(scene->GetRootNode(), names);
    // The IK effector is the host's helper: the file's IK handle stands
    // for it.
    for (const auto& entry : hostWorld)
        EXPECT_EQ(names.count(entry.first), entry.first == "effector1" ? 0u : 1u) << entry.first;

    // Transforms and joints keep the host's world matrices; cameras and
    // lights carry the format's own axes, so only their positions agree.
    const std::set<std::string> viewers = {"shot", "plan", "bulb", "spot", "sun"};
    for (const auto& entry : hostWorld) {
        VQmtNode* node = scene->GetRootNode()->FindChild(entry.first.c_str(), true);
        // The effector is absent on purpose, and any other missing node has already been reported
        // by the name check above.
        if (node == nullptr)
            continue;
        // In both matrices row 3 holds the translation. For the cameras and lights only that row
        // is compared, for the other nodes all 16 elements.
        const VQmtXMatrix world = node->GetGlobalFromDefaultTake();
        for (int i = 0; i < 4; ++i)
            for (int j = 0; j < 4; ++j)
                if (!viewers.count(entry.first) || i == 3) {
                    EXPECT_NEAR(world.Get(i, j), entry.second.matrix[i][j], 1e-9)
                        << entry.first << " (" << i << "," << j << ")";
                }
    }

    // Cameras and lights are reached through their transform's name, "shot" and not "shotShape",
    // as the node in the file carries them as its attribute.
    VQmtCamera* shot = scene->GetRootNode()->FindChild("shot", true)->GetCamera();
    VQmtCamera* plan = scene->GetRootNode()->FindChild("plan", true)->GetCamera();
    ASSERT_TRUE(shot != nullptr && plan != nullptr);
    EXPECT_EQ(shot->ProjectionType.Get(), VQmtCamera::ePerspective);
    // The value of the key at frame 1, where the scene stood during the export. The curve is
    // checked separately below, since a constant 35 would pass this line too.
    EXPECT_NEAR(shot->FocalLength.Get(), 35.0, 1e-9);
    EXPECT_NEAR(shot->GetNearPlane(), 0.5, 1e-9);
    EXPECT_NEAR(shot->GetFarPlane(), 500.0, 1e-9);
    EXPECT_NE(shot->FocalLength.GetVFCurve(), nullptr) << "the focal length is animated";
    EXPECT_EQ(plan->ProjectionType.Get(), VQmtCamera::eOrthogonal);

    VQmtLight* bulb = scene->GetRootNode()->FindChild("bulb", true)->GetLight();
    VQmtLight* spot = scene->GetRootNode()->FindChild("spot", true)->GetLight();
    VQmtLight* sun = scene->GetRootNode()->FindChild("sun", true)->GetLight();
    ASSERT_TRUE(bulb != nullptr && spot != nullptr && sun != nullptr);
    EXPECT_EQ(bulb->GetLightType(), VQmtLight::ePoint);
    EXPECT_EQ(spot->GetLightType(), VQmtLight::eSpot);
    EXPECT_EQ(sun->GetLightType(), VQmtLight::eInfinite);
    EXPECT_NEAR(spot->Intensity.Get(), 150.0, 1e-9);
    EXPECT_NEAR(spot->ConeAngle.Get(), 0.5 * kDegrees, 1e-6);
    EXPECT_NEAR(sun->Color.Get()[2], 0.6, 1e-7) << "a colour is single precision";
    EXPECT_NE(bulb->Intensity.GetVFCurve(), nullptr) << "the intensity is animated";
    // "X" is the first colour component, red, the only one the script keys on this light.
    EXPECT_NE(bulb->Color.GetVFCurve("X"), nullptr) << "the colour is animated";

    VQmtNode& base = *scene->GetRootNode()->FindChild("base", true);
    // These numbers are all exact in binary, even in single precision, so they can be compared
    // without a tolerance.
    const std::pair<const char*, double> numbers[] = {{"flag", 1.0},    {"small", 3.0},  {"few", -4.0}, {"count", 7.0},
                                                      {"weight", 0.25}, {"amount", 2.5}, {"mode", 2.0}};
    for (const auto& n : numbers)
        EXPECT_EQ(PropertyNumber(base, n.first), n.second) << n.first;
    qmtVectorTemplate3<double> tint;
    base.FindProperty("tint").Get(&tint, eQmtDouble3);
    EXPECT_EQ(tint[0], 0.5);
    EXPECT_EQ(tint[2], 0.125);
    qmtVectorTemplate3<double> offset;
    base.FindProperty("offsetVec").Get(&offset, eQmtDouble3);
    EXPECT_EQ(offset[1], 4.0);
    VQmtProperty mode = base.FindProperty("mode");
    ASSERT_EQ(mode.GetEnumCount(), 3);
    // Enum entries count from zero: in Off, On, Auto the value 2 is "Auto".
    EXPECT_STREQ(mode.GetEnumValue(2), "Auto");
    VQmtProperty label = base.FindProperty("label");
    ASSERT_TRUE(label.IsValid());
    EXPECT_STREQ(label.GetEnumValue(0), "hello there");
    // Comes last because the nodes, cameras and lights used above belong to the scene.
    scene->Destroy();
}

TEST_F(SceneAcceptanceRoundTripTest, ImportedIntoAnEmptySceneItComesBackWhole)
{
    const std::string original = BuildAndExport();
    // The matrices and the sampled curve have to be read while the original scene is still open;
    // "file -new" below discards it.
    const std::vector<std::map<std::string, HMatrix>> world = WorldMatricesAtFrames();
    // Slow and fast tangents have no like in a file: their curve is
    // written sampled at every frame.
    const std::string sampled = "|base|arm|hand.translate.translateY";
    const std::vector<double> sampledValues = ValuesAtEveryFrame("hand.translateY");
    ASSERT_TRUE(Run("file -new"));
    std::string result;
    ASSERT_TRUE(Run("QMTImport -f \"" + mFile + "\"", &result));
    EXPECT_EQ(result, "Success");

    for (const SceneComparison::Difference& d : SceneComparison::compare(original, HoxaTestHost::dump())) {
        // The space after the path makes the whole attribute name match, so a longer name that
        // starts the same way is still reported. Only differences in the animation part are let
        // through.
        const bool resampled = d.part == "animation" && d.text.find(sampled + " ") != std::string::npos;
        const bool held = d.part == "animation" && commandtest::IsIkHandleHeldInKeys(d.text);
        if (!resampled && !held)
            ADD_FAILURE() << d.part << ": " << d.text;
    }
    // The resampled curve was excused above because its keys differ, so its values are compared
    // here frame by frame instead.
    const std::vector<double> importedValues = ValuesAtEveryFrame("hand.translateY");
    // Guards the loop below, which indexes both lists with one counter.
    ASSERT_EQ(importedValues.size(), sampledValues.size());
    for (size_t f = 0; f < sampledValues.size(); ++f)
        EXPECT_NEAR(importedValues[f], sampledValues[f], 1e-6) << "frame " << static_cast<int>(f) - 10;

    // At the first frame every key holds a value that the file keeps
    // exactly; elsewhere keys and tangents pass through a file's single
    // precision.
    const std::vector<std::map<std::string, HMatrix>> imported = WorldMatricesAtFrames();
    for (size_t f = 0; f < world.size(); ++f) {
        // An exact comparison works because kFrames holds the literal 1.0. Only the second entry
        // gets the tight tolerance of 1e-9.
        const double tolerance = kFrames[f] == 1.0 ? 1e-9 : 1e-6;
        for (const auto& entry : world[f]) {
            auto found = imported[f].find(entry.first);
            // A missing node is reported and skipped so that the others are still checked. The
            // loop runs over the original's nodes, so an extra node in the imported scene does not
            // show here.
            if (found == imported[f].end()) {
                ADD_FAILURE() << "no node " << entry.first;
                continue;
            }
            for (int i = 0; i < 4; ++i)
                for (int j = 0; j < 4; ++j)
                    EXPECT_NEAR(found->second.matrix[i][j], entry.second.matrix[i][j], tolerance)
                        << entry.first << " at frame " << kFrames[f] << " (" << i << "," << j << ")";
        }
    }
}

} // namespace
