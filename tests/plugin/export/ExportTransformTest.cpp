#include "ExportTestHost.h"

#include "animation/curvenode/VFCurveNode.h"
#include "animation/fcurve/VFCurve.h"
#include "api/HArgList.h"
#include "api/HFnAnimCurve.h"
#include "api/HItDag.h"
#include "api/HTime.h"
#include "scene/attributes/VQmtCamera.h"
#include "scene/attributes/VQmtLight.h"
#include "scene/attributes/VQmtLimits.h"
#include "scene/attributes/VQmtNodeLimits.h"
#include "scene/graph/VQmtAxisSystem.h"
#include "scene/graph/VQmtGlobalCameraSettings.h"
#include "scene/graph/VQmtGlobalSettings.h"
#include "scene/graph/VQmtGlobalTimeSettings.h"

#include <cmath>

namespace {

using exporttest::ExportTest;
using hoxa::HoxaTestHost;

// Host angles are given in radians, so kPi / 2 on a host plug is expected as 90 or -90 on the
// exported node.
constexpr double kPi = 3.14159265358979323846;

// The walk and the transform pass, as the driver runs them.
void WalkAndTransform(QmtHoxaExport& exporter)
{
    // The order matters: the walk creates the nodes below mRootNode that the next two calls work
    // through. ASSERT_TRUE returns from this helper alone, so the calling test carries on with its
    // own checks.
    ASSERT_TRUE(exporter.BuildGeometry(HItDag::kDepthFirst, HFn::kInvalid));
    exporter.AddUserProperties(exporter.mRootNode);
    ASSERT_TRUE(exporter.ExportTransform(*exporter.mRootNode));
}

// Compares the first three components and ignores the fourth. EXPECT_NEAR lets all three be
// reported for one bad vector, and the text in what tells which of a test's vectors it was.
void ExpectVector(const VQmtVector4& actual, double x, double y, double z, const char* what)
{
    EXPECT_NEAR(actual[0], x, 1e-9) << what;
    EXPECT_NEAR(actual[1], y, 1e-9) << what;
    EXPECT_NEAR(actual[2], z, 1e-9) << what;
}

// One scene covers a node with defaults, a node with pivots and a rotate axis, a joint and a
// camera. The plain node guards against offsets that would be written to everything.
TEST_F(ExportTest, PivotsPrePostRotationsAndRotationOrder)
{
    HoxaTestHost::createNode("transform", "plain");
    HoxaTestHost::createNode("transform", "turned");
    // The rotate axis comes out as a post-rotation with its sign turned: a quarter turn of +kPi /
    // 2 here is expected as -90 degrees below.
    HoxaTestHost::setValue("turned.rotateAxisY", kPi / 2);
    HoxaTestHost::setValue("turned.rotatePivotX", 1.5);
    HoxaTestHost::setValue("turned.scalePivotTranslateZ", -2.0);
    // Host order 1 is the one expected as eEULER_YZX. Being different from the default XYZ, it
    // shows that the value was really carried over.
    HoxaTestHost::setValue("turned.rotateOrder", 1.0);
    HoxaTestHost::createNode("joint", "oriented");
    // The joint orient becomes the pre-rotation and keeps its sign, unlike the rotate axis: kPi /
    // 4 gives +45 degrees.
    HoxaTestHost::setValue("oriented.jointOrientZ", kPi / 4);
    HoxaTestHost::createNode("transform", "shot");
    HoxaTestHost::createNode("camera", "shotShape", "shot");

    QmtHoxaExport exporter(mManager);
    WalkAndTransform(exporter);
    // Pivots, pre- and post-rotations and the rotation order are all read from the source pivot
    // set, so values written to another set would not satisfy these checks.
    const auto source = VQmtNode::eSourcePivotSet;
    QmtHoxaNode* plain = Exported(exporter.mScene, "plain");
    ExpectVector(plain->GetPreRotation(source), 0, 0, 0, "plain pre");
    ExpectVector(plain->GetPostRotation(source), 0, 0, 0, "plain post");
    QmtHoxaNode* turned = Exported(exporter.mScene, "turned");
    ExpectVector(turned->GetPostRotation(source), 0, -90, 0, "turned post");
    ExpectVector(turned->GetRotationPivot(source), 1.5, 0, 0, "turned pivot");
    ExpectVector(turned->GetScalingOffset(source), 0, 0, -2.0, "turned scaling offset");
    // Starts at XYZ so that a call that left the argument alone would fail the comparison with
    // YZX.
    ERotationOrder order = eEULER_XYZ;
    turned->GetRotationOrder(source, order);
    EXPECT_EQ(order, eEULER_YZX);
    QmtHoxaNode* oriented = Exported(exporter.mScene, "oriented");
    ExpectVector(oriented->GetPreRotation(source), 0, 0, 45, "joint orient");
    // A camera looks down the format's axis.
    ExpectVector(Exported(exporter.mScene, "shot")->GetPostRotation(source), 0, -90, 0, "camera post");
}

// Limits are switched on per axis and per end, so the checks look at the flags of single axes as
// well as at the values and at the flag for the whole transform.
TEST_F(ExportTest, LimitsFromTheHostAndLockedJointAxes)
{
    HoxaTestHost::createNode("transform", "free");
    HoxaTestHost::createNode("transform", "bounded");
    // Only the upper end of X is enabled. Y and Z must stay inactive, which shows that one enabled
    // axis does not switch on its neighbours.
    HoxaTestHost::setValue("bounded.maxRotXLimitEnable", 1.0);
    HoxaTestHost::setValue("bounded.maxRotLimitX", kPi / 2);
    HoxaTestHost::setValue("bounded.minTransYLimitEnable", 1.0);
    HoxaTestHost::setValue("bounded.minTransLimitY", -3.0);
    HoxaTestHost::createNode("joint", "hinge");
    // A joint type of 0 locks the Y axis. No limit is set on the hinge, so the limits expected on
    // Y below can come only from this lock and the current rotation.
    HoxaTestHost::setValue("hinge.jointTypeY", 0.0);
    HoxaTestHost::setValue("hinge.rotateY", 0.5);

    QmtHoxaExport exporter(mManager);
    WalkAndTransform(exporter);
    // The flags start as true so that the first EXPECT_FALSE can pass only if the getter has
    // written all three.
    bool x = true, y = true, z = true;

    VQmtNodeLimits* free = Exported(exporter.mScene, "free")->GetLimits();
    free->mRotationLimits.GetLimitMaxActive(x, y, z);
    EXPECT_FALSE(x || y || z);
    free->mTranslationLimits.GetLimitMinActive(x, y, z);
    EXPECT_FALSE(x || y || z);
    ExpectVector(free->mRotationLimits.GetLimitMax(), 0, 0, 0, "free max");
    // The rotation limits count as active as a whole even on a node without an enabled axis, while
    // the translation limits do not. The single axis flags decide what is really bounded.
    EXPECT_TRUE(free->GetRotationLimitActive());
    EXPECT_FALSE(free->GetTranslationLimitActive());

    VQmtNodeLimits* bounded = Exported(exporter.mScene, "bounded")->GetLimits();
    bounded->mRotationLimits.GetLimitMaxActive(x, y, z);
    EXPECT_TRUE(x);
    EXPECT_FALSE(y || z);
    // Rotation limits are converted to degrees, kPi / 2 to 90, whereas the translation limit of -3
    // below passes through unchanged.
    EXPECT_NEAR(bounded->mRotationLimits.GetLimitMax()[0], 90.0, 1e-9);
    bounded->mTranslationLimits.GetLimitMinActive(x, y, z);
    EXPECT_TRUE(y);
    EXPECT_NEAR(bounded->mTranslationLimits.GetLimitMin()[1], -3.0, 1e-9);
    EXPECT_TRUE(bounded->GetTranslationLimitActive());

    VQmtNodeLimits* hinge = Exported(exporter.mScene, "hinge")->GetLimits();
    // The locked axis is held where it stands: 0.5 radians is about 28.65 degrees, and both the
    // lower and the upper limit must equal it.
    const double degrees = 0.5 * 180.0 / kPi;
    hinge->mRotationLimits.GetLimitMinActive(x, y, z);
    EXPECT_TRUE(y);
    EXPECT_FALSE(x || z);
    hinge->mRotationLimits.GetLimitMaxActive(x, y, z);
    EXPECT_TRUE(y);
    EXPECT_NEAR(hinge->mRotationLimits.GetLimitMin()[1], degrees, 1e-9);
    EXPECT_NEAR(hinge->mRotationLimits.GetLimitMax()[1], degrees, 1e-9);
}

TEST_F(ExportTest, IKSettingsOfJointsAndOfTransformsThatHaveThem)
{
    // A joint has every setting; a plain transform none, unless it was
    // given one of their names as its own attribute.
    HoxaTestHost::createNode("joint", "elbow");
    HoxaTestHost::setValue("elbow.stiffnessY", 0.25);
    HoxaTestHost::setValue("elbow.preferredAngleZ", kPi / 2);
    HoxaTestHost::createNode("transform", "plain");
    HoxaTestHost::createNode("transform", "stiff");
    // The attribute is declared as long name, short name and type. Having a stiffnessX of its own
    // is what makes this transform export a value where the plain one stays at zero.
    HoxaTestHost::addAttributes("stiff", "stiffnessX/stx:double");
    HoxaTestHost::setValue("stiff.stiffnessX", 0.75);

    QmtHoxaExport exporter(mManager);
    WalkAndTransform(exporter);
    struct Expected
    {
        const char* node;
        const char* property;
        double value;
    };
    // Stiffness passes through as it is, while the preferred angle goes from radians to degrees,
    // kPi / 2 to 90. The rows expecting 0.0 cover settings that were never given a value; the
    // property itself must still exist on those nodes.
    for (const Expected& e : {Expected{"elbow", "RotationStiffnessY", 0.25}, Expected{"elbow", "PreferedAngleZ", 90.0},
                              Expected{"elbow", "RotationStiffnessZ", 0.0}, Expected{"plain", "RotationStiffnessX", 0.0},
                              Expected{"stiff", "RotationStiffnessX", 0.75}, Expected{"stiff", "PreferedAngleZ", 0.0}}) {
        QmtHoxaNode* node = Exported(exporter.mScene, e.node);
        ASSERT_NE(node, nullptr) << e.node;
        VQmtProperty property = node->FindProperty(e.property);
        ASSERT_TRUE(property.IsValid()) << e.node << "." << e.property;
        // No row expects -1, so a Get that wrote nothing would show up even in the rows that
        // expect 0.0.
        double value = -1.0;
        property.Get(&value, eQmtDouble);
        EXPECT_NEAR(value, e.value, 1e-9) << e.node << "." << e.property;
    }
}

TEST_F(ExportTest, CameraValuesFromTheHostCamera)
{
    struct Case
    {
        const char* name;
        double nearPlane;
        double farPlane;
        bool ortho;
        double exportedNear;
        double exportedFar;
        int projection;
    };
    // The planes are brought into range on the way out. A near plane of -1 is raised to 0.01, a
    // far plane of 1000.75 loses its fraction instead of rounding up to 1001, and 1e12 is cut to
    // 600000. The near plane of 1 is already in range and stays.
    const Case cases[] = {
        {"negativeNear", -1.0, 1000.75, false, 0.01, 1000.0, VQmtCamera::ePerspective},
        {"farBeyond", 1.0, 1e12, true, 1.0, 600000.0, VQmtCamera::eOrthogonal},
    };
    // Both cameras go into one host scene and one export, so the second loop also shows that
    // values of one camera do not reach the other.
    for (const Case& c : cases) {
        const std::string shape = std::string(c.name) + "Shape";
        HoxaTestHost::createNode("transform", c.name);
        HoxaTestHost::createNode("camera", shape, c.name);
        HoxaTestHost::setValue(shape + ".nearClipPlane", c.nearPlane);
        HoxaTestHost::setValue(shape + ".farClipPlane", c.farPlane);
        HoxaTestHost::setValue(shape + ".orthographic", c.ortho ? 1.0 : 0.0);
    }
    QmtHoxaExport exporter(mManager);
    WalkAndTransform(exporter);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QmtHoxaNode* node = Exported(exporter.mScene, c.name);
        ASSERT_NE(node, nullptr);
        VQmtCamera* camera = node->GetCamera();
        ASSERT_NE(camera, nullptr);
        EXPECT_DOUBLE_EQ(camera->GetNearPlane(), c.exportedNear);
        EXPECT_DOUBLE_EQ(camera->GetFarPlane(), c.exportedFar);
        EXPECT_EQ(camera->ProjectionType.Get(), c.projection);
        // Without an aim rig there is no target.
        EXPECT_EQ(node->GetTarget(), nullptr);
    }
}

// Builds the aim rig by hand from a look-at node, a camera, a target and an up object, then
// exports it with the camera option on and off. The host scene stays the same for both exports;
// only the option changes.
TEST_F(ExportTest, AimedCameraTakesItsTargetUpNodeAndRoll)
{
    HoxaTestHost::createNode("lookAt", "shotAim");
    HoxaTestHost::setValue("shotAim.twist", 0.1);
    HoxaTestHost::createNode("transform", "shot");
    HoxaTestHost::createNode("camera", "shotShape", "shot");
    HoxaTestHost::createNode("transform", "goal");
    HoxaTestHost::createNode("transform", "sky");
    // These four connections make up the rig: the look-at node turns the camera, takes the
    // camera's parent space, aims at goal and takes its up direction from sky. The export has to
    // find goal and sky by way of them.
    HoxaTestHost::connect("shotAim.constraintRotate", "shot.rotate");
    HoxaTestHost::connect("shot.parentInverseMatrix[0]", "shotAim.constraintParentInverseMatrix");
    HoxaTestHost::connect("goal.parentMatrix[0]", "shotAim.target[0].targetParentMatrix");
    HoxaTestHost::connect("sky.worldMatrix[0]", "shotAim.worldUpMatrix");
    // Only the camera is hidden. Nothing hides goal and sky themselves, so their false visibility
    // below has to come from the camera.
    HoxaTestHost::setValue("shot.visibility", 0.0);

    {
        // The inner scope ends the first exporter before the second one is created for the same
        // manager.
        QmtHoxaExport exporter(mManager);
        WalkAndTransform(exporter);
        EXPECT_NE(Exported(exporter.mScene, "shotAim"), nullptr);
        QmtHoxaNode* shot = Exported(exporter.mScene, "shot");
        QmtHoxaNode* goal = Exported(exporter.mScene, "goal");
        QmtHoxaNode* sky = Exported(exporter.mScene, "sky");
        ASSERT_NE(shot, nullptr);
        ASSERT_NE(shot->GetCamera(), nullptr);
        // Target and up node must be the very nodes the walk made for goal and sky, not extra
        // nodes made for the camera.
        EXPECT_EQ(shot->GetTarget(), goal);
        EXPECT_EQ(shot->GetTargetUp(), sky);
        // The aimed nodes take the camera's visibility.
        EXPECT_FALSE(goal->GetVisibility());
        EXPECT_FALSE(sky->GetVisibility());
        // The twist becomes the roll with its sign turned and in degrees: 0.1 radians gives about
        // -5.73.
        EXPECT_NEAR(shot->GetCamera()->Roll.Get(), -0.1 * 57.29577951308232, 1e-5);
        // An aimed camera keeps the post-rotation of its rotate axis.
        ExpectVector(shot->GetPostRotation(VQmtNode::eSourcePivotSet), 0, 0, 0, "aimed camera post");
    }
    // Without the camera option the look-at node is a plain aim constraint.
    mSettings->SetBoolProp("Export|IncludeGrp|Camera", false);
    QmtHoxaExport without(mManager);
    WalkAndTransform(without);
    EXPECT_EQ(Exported(without.mScene, "shotAim"), nullptr);
}

// Covers the change of units between host and exported light, and a directional light as the kind
// without a cone.
TEST_F(ExportTest, LightValuesFromTheHostLight)
{
    HoxaTestHost::createNode("transform", "spot");
    HoxaTestHost::createNode("spotLight", "spotShape", "spot");
    HoxaTestHost::setValue("spotShape.intensity", 1.5);
    HoxaTestHost::setValue("spotShape.coneAngle", 0.5);
    HoxaTestHost::setValue("spotShape.colorG", 0.25);
    HoxaTestHost::createNode("transform", "sun");
    HoxaTestHost::createNode("directionalLight", "sunShape", "sun");
    QmtHoxaExport exporter(mManager);
    WalkAndTransform(exporter);
    VQmtLight* spot = Exported(exporter.mScene, "spot")->GetLight();
    ASSERT_NE(spot, nullptr);
    // Intensity is scaled by 100, so 1.5 in the host becomes 150. The cone angle below goes from
    // 0.5 radians to about 28.65 degrees.
    EXPECT_DOUBLE_EQ(spot->Intensity.Get(), 150.0);
    EXPECT_NEAR(spot->ConeAngle.Get(), 28.64788975654116, 1e-5);
    EXPECT_DOUBLE_EQ(spot->Color.Get()[1], 0.25);
    // The file name of the light is that of the transform, spot, and not that of the shape,
    // spotShape.
    EXPECT_STREQ(spot->GetFileName(), "spot");
    VQmtLight* sun = Exported(exporter.mScene, "sun")->GetLight();
    ASSERT_NE(sun, nullptr);
    EXPECT_EQ(sun->GetLightType(), VQmtLight::eInfinite);
    // A cone angle means nothing for a directional light, so the property must be left without a
    // curve node.
    EXPECT_EQ(sun->ConeAngle.GetVFCurveNode(false), nullptr);
}

TEST_F(ExportTest, EveryLightKindTurnsOntoTheLightAxis)
{
    // The import turns every light back from this axis, so a point light
    // that kept its own axis would come back rotated.
    for (const char* kind : {"pointLight", "spotLight", "directionalLight"}) {
        const std::string name = std::string(kind) + "Node";
        HoxaTestHost::createNode("transform", name);
        HoxaTestHost::createNode(kind, name + "Shape", name);
    }
    QmtHoxaExport exporter(mManager);
    WalkAndTransform(exporter);
    for (const char* kind : {"pointLight", "spotLight", "directionalLight"}) {
        QmtHoxaNode* light = Exported(exporter.mScene, (std::string(kind) + "Node").c_str());
        ASSERT_NE(light, nullptr) << kind;
        ExpectVector(light->GetPostRotation(VQmtNode::eSourcePivotSet), -90, 0, 0, kind);
    }
}

TEST_F(ExportTest, LightsShareTheTextureOfTheirShadowsAndKeepTheirDecay)
{
    // One file node feeds the shadow colour of two lights. The export must make one texture for it
    // and hand the same pointer to both, which the count of mTextures below confirms.
    HoxaTestHost::createNode("file", "shadowMap");
    for (const char* name : {"first", "second"}) {
        const std::string shape = std::string(name) + "Shape";
        HoxaTestHost::createNode("transform", name);
        HoxaTestHost::createNode("pointLight", shape, name);
        HoxaTestHost::addAttributes(shape, "shadowColor/shc:float3!c;useRayTraceShadows/urs:bool");
        HoxaTestHost::connect("shadowMap.outColor", shape + ".shadowColor");
    }
    HoxaTestHost::setValue("firstShape.decayRate", 2.0);
    // Only the first light gets ray traced shadows; the second keeps the attribute at its default
    // and must not cast any.
    HoxaTestHost::setValue("firstShape.useRayTraceShadows", 1.0);
    HoxaTestHost::createNode("transform", "plain");
    HoxaTestHost::createNode("pointLight", "plainShape", "plain");
    // This light has a shadow colour but nothing connected to it, so the plain colour is exported
    // and no texture is made.
    HoxaTestHost::addAttributes("plainShape", "shadowColor/shc:float3!c");
    HoxaTestHost::setValue("plainShape.shadowColorG", 0.5);

    QmtHoxaExport exporter(mManager);
    WalkAndTransform(exporter);
    VQmtLight* first = Exported(exporter.mScene, "first")->GetLight();
    VQmtLight* second = Exported(exporter.mScene, "second")->GetLight();
    VQmtLight* plain = Exported(exporter.mScene, "plain")->GetLight();
    ASSERT_NE(first->GetShadowTexture(), nullptr);
    EXPECT_EQ(first->GetShadowTexture(), second->GetShadowTexture());
    EXPECT_EQ(exporter.mTextures.GetCount(), 1);
    EXPECT_EQ(first->GetDecayType(), VQmtLight::eQuadratic);
    EXPECT_TRUE(first->GetCastShadows());
    EXPECT_FALSE(second->GetCastShadows());
    EXPECT_EQ(plain->GetShadowTexture(), nullptr);
    EXPECT_DOUBLE_EQ(plain->GetShadowColor().mGreen, 0.5);
}

TEST_F(ExportTest, UserAttributesThatStayOut)
{
    HoxaTestHost::createNode("transform", "holder");
    // Properties are looked up by the attributes' short names. The miRender attribute is dropped,
    // but mi and mixer stay, so a name that merely begins with mi is not enough to keep an
    // attribute out.
    HoxaTestHost::addAttributes("holder", "miRender/mir:double;mi/mi:double;mixer/mxr:double");
    QmtHoxaExport exporter(mManager);
    WalkAndTransform(exporter);
    QmtHoxaNode* holder = Exported(exporter.mScene, "holder");
    EXPECT_FALSE(holder->FindProperty("mir").IsValid());
    EXPECT_TRUE(holder->FindProperty("mi").IsValid());
    EXPECT_TRUE(holder->FindProperty("mxr").IsValid());
}

// Keys of user attributes reach their properties whatever other user
// attributes the node holds, the parts of a colour too; a node whose user
// attributes cannot be keyed gets no curve on them.
TEST_F(ExportTest, KeyedUserAttributesGiveTheirPropertiesCurves)
{
    HoxaTestHost::createNode("transform", "keyed");
    HoxaTestHost::addAttributes("keyed", "label/lbl:string=\"x\";amount/amt:double;tint/tnt:float3!c");
    HoxaTestHost::createNode("transform", "coloured");
    HoxaTestHost::addAttributes("coloured", "tint/tnt:float3!c");
    HoxaTestHost::createNode("transform", "worded");
    HoxaTestHost::addAttributes("worded", "label/lbl:string=\"x\"");
    // The keyed plugs are chosen so that keys sit behind a string attribute, on one part of a
    // colour, and on a colour that is the node's only user attribute. The worded node gets no
    // curve at all.
    for (const char* plug : {"keyed.amount", "keyed.tintG", "coloured.tintB"}) {
        HFnAnimCurve curve;
        HStatus status;
        curve.create(HoxaTestHost::plug(plug), nullptr, &status);
        ASSERT_TRUE(status) << plug;
        // Two keys go on every curve, so the check below can count keys: 2 where a channel was
        // keyed, 0 elsewhere.
        curve.addKey(HTime(0.0, HTime::kSeconds), 0.25);
        curve.addKey(HTime(1.0, HTime::kSeconds), 0.75);
    }
    QmtHoxaExport exporter(mManager);
    WalkAndTransform(exporter);

    struct Expected
    {
        const char* node;
        const char* property;
        int channel; // -1: the property's own curve
        bool keyed;
    };
    // The channel picks a part of the colour, so tintG is channel 1 and tintB channel 2. Channel 0
    // of the keyed node's tint must stay without keys although its neighbour has some.
    for (const Expected& e : {Expected{"keyed", "amt", -1, true}, Expected{"keyed", "tnt", 1, true},
                              Expected{"keyed", "tnt", 0, false}, Expected{"coloured", "tnt", 2, true},
                              Expected{"worded", "lbl", -1, false}}) {
        QmtHoxaNode* node = Exported(exporter.mScene, e.node);
        ASSERT_NE(node, nullptr) << e.node;
        VQmtProperty property = node->FindProperty(e.property);
        ASSERT_TRUE(property.IsValid()) << e.node << "." << e.property;
        VFCurveNode* curves = property.GetVFCurveNode();
        // A missing curve node is left null here and counts as zero keys below, so a property
        // without a curve node and one with an empty curve both satisfy an unkeyed row.
        if (curves != nullptr && e.channel >= 0)
            curves = curves->Get(e.channel);
        VFCurve* curve = curves != nullptr ? curves->FCurveGet() : nullptr;
        const int keys = curve != nullptr ? curve->KeyGetCount() : 0;
        EXPECT_EQ(keys, e.keyed ? 2 : 0) << e.node << "." << e.property << " " << e.channel;
    }
}

// Time mode, default camera and joint size are checked after a full Export. Three rounds change
// the host's time unit, and each gets a new exporter.
TEST_F(ExportTest, DriverSettingsFromTheHost)
{
    HoxaTestHost::createNode("transform", "persp");
    HoxaTestHost::createNode("camera", "perspShape", "persp");
    HDagPath active;
    HDagPath::getAPathTo(HoxaTestHost::node("perspShape"), active);
    hoxa::HostSession::instance().activeCamera = active.nodes();
    HTime::setUIUnit(HTime::kFilm);
    // A scale this small must not give joints of practically no size: 1e-9 is raised to 1e-5.
    ASSERT_TRUE(Run("jointDisplayScale 1e-9"));
    {
        QmtHoxaExport exporter(mManager);
        exporter.Export(Path("settings.qmt").c_str(), WriterId("QMT binary (*.qmt)"));
        EXPECT_EQ(exporter.mScene->GetGlobalTimeSettings()->GetTimeMode(), VTime::eMode24);
        EXPECT_STREQ(exporter.mScene->GetGlobalCameraSettings()->GetDefaultCamera(), "Producer Perspective");
        EXPECT_DOUBLE_EQ(exporter.mDefaultJointSize, 1e-5);
    }
    // A unit of frames that no fixed mode has runs the scene at its rate.
    HTime::setUIUnit(HTime::kGames);
    // With the query failing, the joint size must fall back to 100 and the export must not reuse
    // the tiny scale set earlier.
    HoxaTestHost::failCall("jointDisplayScale");
    {
        QmtHoxaExport exporter(mManager);
        exporter.Export(Path("settings.qmt").c_str(), WriterId("QMT binary (*.qmt)"));
        EXPECT_EQ(exporter.mScene->GetGlobalTimeSettings()->GetTimeMode(), VTime::eModeCustom);
        EXPECT_DOUBLE_EQ(exporter.mScene->GetGlobalTimeSettings()->GetFrameRate(), 15.0);
        EXPECT_DOUBLE_EQ(exporter.mDefaultJointSize, 100.0);
    }
    // A unit without frames of its own leaves the default mode, which
    // answers with the process-wide mode.
    HTime::setUIUnit(HTime::kMinutes);
    {
        QmtHoxaExport exporter(mManager);
        exporter.Export(Path("settings.qmt").c_str(), WriterId("QMT binary (*.qmt)"));
        // The expected mode is asked from a fresh scene set to the default mode, because the
        // getter answers with whatever mode the process uses and a fixed value here could differ
        // from it.
        VQmtGlobalTimeSettings* fresh = VQmtScene::Create(mManager, "fresh")->GetGlobalTimeSettings();
        fresh->SetTimeMode(VTime::eModeDefault);
        EXPECT_EQ(exporter.mScene->GetGlobalTimeSettings()->GetTimeMode(), fresh->GetTimeMode());
    }
    // The time unit is set through a static call and is not tied to an exporter, so it is put back
    // to film here, and the forced failure is cleared too.
    HTime::setUIUnit(HTime::kFilm);
    HoxaTestHost::clearFailures();
}

TEST_F(ExportTest, AxisConversionFollowsTheMethodAndUpAxis)
{
    struct Case
    {
        double method;
        int upAxis;
        bool zUp;
        double translateY;
    };
    // Method 1 labels the scene and converts nothing; method 2 converts the
    // nodes to the chosen up axis.
    const Case cases[] = {{1.0, 1, false, 2.0}, {2.0, 0, false, 2.0}, {2.0, 1, true, 0.0}};
    HoxaTestHost::createNode("transform", "raised");
    HoxaTestHost::setValue("raised.translateY", 2.0);
    for (const Case& c : cases) {
        // Names the round by a number made of method and axis: 11, 20 and 21 for the three cases.
        SCOPED_TRACE(c.method * 10 + c.upAxis);
        mSettings->SetDoubleProp("Export|AdvOptGrp|AxisConvGrp|AxisConversionMethod", c.method);
        mSettings->SetEnumProp("Export|AdvOptGrp|AxisConvGrp|UpAxis", c.upAxis);
        QmtHoxaExport exporter(mManager);
        ASSERT_TRUE(exporter.Export(Path("axes.qmt").c_str(), WriterId("QMT binary (*.qmt)")));
        const VQmtAxisSystem axes = exporter.mScene->GetGlobalSettings()->GetAxisSystem();
        EXPECT_EQ(axes == VQmtAxisSystem::HoxaZUp, c.zUp);
        VQmtNode* raised = exporter.mScene->GetRootNode()->FindChild("raised", true);
        ASSERT_NE(raised, nullptr);
        // Row 3 of the matrix holds the translation and column 1 is Y. The raised node keeps its
        // height of 2 in a Y-up scene; converted to Z up, the height leaves Y, which then reads 0.
        EXPECT_NEAR(raised->GetGlobalFromDefaultTake().Get(3, 1), c.translateY, 1e-9);
    }
}

TEST_F(ExportTest, ParseArgsCopiesTheFileNameWithinTheBuffer)
{
    HArgList args;
    // An unrelated flag comes first, so the file name must be found by looking for -f and not by
    // position.
    args.addArg(HString("-v"));
    args.addArg(HString("-f"));
    args.addArg(HString("/some/long/file.qmt"));
    QmtHoxaExport exporter(mManager);
    char small[8];
    // Eight bytes hold seven characters and the terminator, so the path is cut to /some/l. Cutting
    // the name still counts as success.
    EXPECT_TRUE(exporter.parseArgs(args, small, sizeof(small)));
    EXPECT_STREQ(small, "/some/l");
    HArgList missing;
    missing.addArg(HString("-f"));
    // A flag without a value must return false and leave the caller's buffer as it was, which the
    // preset text makes visible.
    char buffer[16] = "untouched";
    EXPECT_FALSE(exporter.parseArgs(missing, buffer, sizeof(buffer)));
    EXPECT_STREQ(buffer, "untouched");
}

} // namespace
