/*
 * Checks the walk that turns the host's DAG into exported nodes: which host nodes get one, of what
 * kind, with what inherit type, and what the report says about the rest. Tests build the host
 * scene, open a report if they read its details, run BuildGeometry through Walk and look nodes up
 * by name. Two of them go further and run the transform pass or the global transforms on the tree
 * the walk left behind. Loops that repeat a scene reset the host first.
 */
#include "ExportTestHost.h"

#include "api/HItDag.h"
#include "base/math/VPLTransform.h"
#include "scene/attributes/VQmtLight.h"
#include "scene/attributes/VQmtMarker.h"
#include "scene/attributes/VQmtNull.h"
#include "scene/attributes/VQmtSkeleton.h"

namespace {

using exporttest::ExportTest;
using hoxa::HoxaTestHost;

// Runs the walk of the host scene into the exporter's scene.
void Walk(QmtHoxaExport& exporter)
{
    EXPECT_TRUE(exporter.BuildGeometry(HItDag::kDepthFirst, HFn::kInvalid));
}

// Starts from a type that no test here expects, so a getter that wrote nothing could not pass for
// a right answer.
ETransformInheritType InheritType(const VQmtNode* node)
{
    ETransformInheritType type = eINHERIT_RrSs;
    node->GetTransformationInheritType(type);
    return type;
}

// One scene holds a case for each kind of node, so nodes that are left out or converted are
// checked alongside ordinary ones.
TEST_F(ExportTest, WalkMakesOneNodeOfTheRightKindPerExportedHostNode)
{
    HoxaTestHost::createNode("transform", "group");
    HoxaTestHost::createNode("transform", "marker", "group");
    HoxaTestHost::createNode("locator", "markerShape", "marker");
    HoxaTestHost::createNode("transform", "lamp");
    HoxaTestHost::createNode("pointLight", "lampShape", "lamp");
    HoxaTestHost::createNode("transform", "panel");
    // There is no area light on the exported side here: the panel must come out as a point light
    // that is hidden, with a line in the report.
    HoxaTestHost::createNode("areaLight", "panelShape", "panel");
    HoxaTestHost::createNode("transform", "groundPlane_transform");
    HoxaTestHost::createNode("transform", "rootMarked");
    // The value 2 in this attribute turns a plain transform into the root of a skeleton, though it
    // is not a joint.
    HoxaTestHost::addAttributes("rootMarked", "tavimorTypeID/tti:int=2");
    HoxaTestHost::createNode("transform", "doubleShape");
    // Two shapes below one transform are reported under category 54, but the transform must still
    // be exported.
    HoxaTestHost::createNode("locator", "firstShape", "doubleShape");
    HoxaTestHost::createNode("locator", "secondShape", "doubleShape");
    // The report has to be open before the walk, because Details returns an empty list when there
    // is none.
    OpenReport();

    QmtHoxaExport exporter(mManager);
    Walk(exporter);
    VQmtScene* scene = exporter.mScene;

    QmtHoxaNode* group = Exported(scene, "group");
    ASSERT_NE(group, nullptr);
    ASSERT_NE(group->GetNull(), nullptr);
    // A transform without a shape becomes a null that draws nothing, while one with a locator
    // becomes a cross.
    EXPECT_EQ(group->GetNull()->Look.Get(), VQmtNull::eNone);
    QmtHoxaNode* marker = Exported(scene, "marker");
    ASSERT_NE(marker, nullptr);
    EXPECT_EQ(marker->GetParent(), group);
    ASSERT_NE(marker->GetNull(), nullptr);
    EXPECT_EQ(marker->GetNull()->Look.Get(), VQmtNull::eCross);
    EXPECT_DOUBLE_EQ(marker->GetNull()->Size.Get(), 100.0);

    QmtHoxaNode* lamp = Exported(scene, "lamp");
    ASSERT_NE(lamp, nullptr);
    ASSERT_NE(lamp->GetLight(), nullptr);
    EXPECT_EQ(lamp->GetLight()->GetLightType(), VQmtLight::ePoint);
    EXPECT_TRUE(lamp->GetVisibility());
    QmtHoxaNode* panel = Exported(scene, "panel");
    ASSERT_NE(panel, nullptr);
    ASSERT_NE(panel->GetLight(), nullptr);
    EXPECT_EQ(panel->GetLight()->GetLightType(), VQmtLight::ePoint);
    EXPECT_FALSE(panel->GetVisibility());
    EXPECT_EQ(Details(61), std::vector<std::string>{"Area light(|panel)  will be exported has a point light"});

    EXPECT_EQ(Exported(scene, "groundPlane_transform"), nullptr);
    // The host's default cameras stay out.
    EXPECT_EQ(Exported(scene, "persp"), nullptr);
    QmtHoxaNode* root = Exported(scene, "rootMarked");
    ASSERT_NE(root, nullptr);
    ASSERT_NE(root->GetSkeleton(), nullptr);
    EXPECT_EQ(root->GetSkeleton()->GetSkeletonType(), VQmtSkeleton::eRoot);

    EXPECT_NE(Exported(scene, "doubleShape"), nullptr);
    EXPECT_EQ(Details(54), std::vector<std::string>{"|doubleShape"});
    EXPECT_EQ(InheritType(group), eINHERIT_RSrs);
}

TEST_F(ExportTest, CameraOptionOffLeavesCamerasOut)
{
    for (const bool cameras : {true, false}) {
        SCOPED_TRACE(cameras);
        // The same names are created again in the second round, so the scene of the first has to
        // go.
        HoxaTestHost::reset();
        HoxaTestHost::createNode("transform", "shot");
        HoxaTestHost::createNode("camera", "shotShape", "shot");
        mSettings->SetBoolProp("Export|IncludeGrp|Camera", cameras);
        QmtHoxaExport exporter(mManager);
        Walk(exporter);
        QmtHoxaNode* shot = Exported(exporter.mScene, "shot");
        // With the option off the camera's transform goes as well; no empty node is left in its
        // place.
        EXPECT_EQ(shot != nullptr, cameras);
        if (shot != nullptr) {
            EXPECT_NE(shot->GetCamera(), nullptr);
        }
    }
}

TEST_F(ExportTest, JointsBecomeSkeletonsOrFkEffectorsWithTheirInheritType)
{
    struct Case
    {
        bool bypass;
        ETransformInheritType kneeType;
    };
    // The same rig is exported twice, and only the knee's inherit type may change: Rrs normally,
    // RSrs when the bypass option is on.
    for (const Case& c : {Case{false, eINHERIT_Rrs}, Case{true, eINHERIT_RSrs}}) {
        SCOPED_TRACE(c.bypass);
        HoxaTestHost::reset();
        HoxaTestHost::createNode("joint", "hip");
        HoxaTestHost::createNode("joint", "knee", "hip");
        // The parent's scale on inverseScale makes the knee compensate for it, which is what Rrs
        // expresses.
        HoxaTestHost::connect("hip.scale", "knee.inverseScale");
        HoxaTestHost::setValue("knee.radius", 0.5);
        HoxaTestHost::createNode("joint", "driven");
        HoxaTestHost::createNode("transform", "rig");
        HoxaTestHost::addAttributes("rig", "fkjoints/fkj:message[]");
        // Being connected to the fkjoints attribute of another node is what makes this joint an FK
        // effector instead of a skeleton node.
        HoxaTestHost::connect("driven.message", "rig.fkjoints[0]");
        // Here driven is the source and has no inverseScale input of its own, so its type must be
        // RSrs in both rounds.
        HoxaTestHost::connect("driven.scale", "hip.inverseScale");
        mSettings->SetBoolProp("Export|IncludeGrp|BypassRrsInheritance", c.bypass);

        QmtHoxaExport exporter(mManager);
        Walk(exporter);
        QmtHoxaNode* knee = Exported(exporter.mScene, "knee");
        ASSERT_NE(knee, nullptr);
        ASSERT_NE(knee->GetSkeleton(), nullptr);
        EXPECT_DOUBLE_EQ(knee->GetSkeleton()->Size.Get(), 50.0);
        EXPECT_EQ(InheritType(knee), c.kneeType);
        QmtHoxaNode* driven = Exported(exporter.mScene, "driven");
        ASSERT_NE(driven, nullptr);
        ASSERT_NE(driven->GetMarker(), nullptr);
        EXPECT_EQ(driven->GetMarker()->GetType(), VQmtMarker::eFK_Effector);
        // An FK effector outside any character: 0.75 over the x scale.
        EXPECT_DOUBLE_EQ(driven->GetMarker()->Size.Get(), 0.75);
        EXPECT_EQ(InheritType(driven), eINHERIT_RSrs);
    }
}

TEST_F(ExportTest, SolverEffectorsBecomeIkMarkers)
{
    HoxaTestHost::createNode("smkEffector", "hips");
    HoxaTestHost::setValue("hips.effectorID", 0.0);
    // The x scale must not affect the marker: the size stays at 100 from the default radius of 1,
    // as the wrist's radius of 0.3 gives 30.
    HoxaTestHost::setValue("hips.scaleX", 2.0);
    HoxaTestHost::setValue("hips.reachTranslation", 0.5);
    HoxaTestHost::setValue("hips.pivotOffsetY", 3.0);
    HoxaTestHost::createNode("smkEffector", "wrist");
    HoxaTestHost::setValue("wrist.effectorID", 3.0);
    HoxaTestHost::setValue("wrist.radius", 0.3);

    QmtHoxaExport exporter(mManager);
    Walk(exporter);
    // The markers are read after the transform pass, which needs the nodes the walk has just made.
    ASSERT_TRUE(exporter.ExportTransform(*exporter.mRootNode));
    QmtHoxaNode* hips = Exported(exporter.mScene, "hips");
    ASSERT_NE(hips, nullptr);
    VQmtMarker* hipsMarker = hips->GetMarker();
    ASSERT_NE(hipsMarker, nullptr);
    EXPECT_EQ(hipsMarker->GetType(), VQmtMarker::eIK_Effector);
    // The host's effectors carry a radius (default 1), which gives the size.
    EXPECT_DOUBLE_EQ(hipsMarker->Size.Get(), 100.0);
    EXPECT_EQ(hipsMarker->Color.Get()[2], 1.0);
    EXPECT_EQ(hipsMarker->Color.Get()[0], 0.25);
    EXPECT_DOUBLE_EQ(hipsMarker->IKPivot.Get()[1], 3.0);
    double reach = 0.0;
    hipsMarker->FindProperty("IK Reach Translation").Get(&reach, eQmtDouble);
    // Reach is a fraction in the host and a percentage in the marker, so 0.5 becomes 50.
    EXPECT_DOUBLE_EQ(reach, 50.0);
    VQmtMarker* wristMarker = Exported(exporter.mScene, "wrist")->GetMarker();
    ASSERT_NE(wristMarker, nullptr);
    EXPECT_DOUBLE_EQ(wristMarker->Size.Get(), 30.0);
}

TEST_F(ExportTest, ExportabilityRules)
{
    HoxaTestHost::createNode("transform", "target");
    HoxaTestHost::createNode("ikHandle", "freeHandle");
    HoxaTestHost::createNode("ikHandle", "drivenHandle");
    // The connection on its translate is the only thing that sets this handle apart from
    // freeHandle, and it alone keeps the handle out of the export.
    HoxaTestHost::connect("target.translate", "drivenHandle.translate");
    HoxaTestHost::createNode("transform", "smooth");
    HoxaTestHost::createNode("subdiv", "smoothShape", "smooth");
    // A constraint sits in the DAG below target like any child, but must not get a node of its
    // own.
    HoxaTestHost::createNode("pointConstraint", "pinned", "target");
    OpenReport();

    QmtHoxaExport exporter(mManager);
    Walk(exporter);
    EXPECT_NE(Exported(exporter.mScene, "freeHandle"), nullptr);
    EXPECT_EQ(Exported(exporter.mScene, "drivenHandle"), nullptr);
    EXPECT_EQ(Exported(exporter.mScene, "smooth"), nullptr);
    // Named on each visit: the transform answers for its shape.
    EXPECT_EQ(Details(50), (std::vector<std::string>{"|smooth", "|smooth|smoothShape"}));
    EXPECT_EQ(Exported(exporter.mScene, "pinned"), nullptr);
}

TEST_F(ExportTest, InstancesFollowTheInstanceOption)
{
    struct Case
    {
        bool instances;
        size_t exportedPaths;
        size_t skipped;
    };
    // With instances on, shared is exported under both a and b and nothing is reported. With the
    // option off, one path is exported and the other is listed under category 51.
    for (const Case& c : {Case{true, 2, 0}, Case{false, 1, 1}}) {
        SCOPED_TRACE(c.instances);
        HoxaTestHost::reset();
        HoxaTestHost::createNode("transform", "a");
        HoxaTestHost::createNode("transform", "b");
        HoxaTestHost::createNode("transform", "shared", "a");
        HoxaTestHost::addInstance("shared", "b");
        mSettings->SetBoolProp("Export|IncludeGrp|Instances", c.instances);
        OpenReport();
        QmtHoxaExport exporter(mManager);
        Walk(exporter);
        size_t count = 0;
        for (int i = 0; i < exporter.mNodeByPath.GetCount(); ++i) {
            const char* key = nullptr;
            exporter.mNodeByPath.GetFromIndex(i, &key);
            // The keys are matched by text, so the paths of a and b themselves are not counted;
            // only those through shared are.
            if (std::string(key).find("shared") != std::string::npos)
                ++count;
        }
        EXPECT_EQ(count, c.exportedPaths);
        EXPECT_EQ(Details(51).size(), c.skipped);
        // Ends this round's report, so that the skipped paths of one round are not counted in the
        // next.
        VQmtHoxaWarning::Destroy(mManager);
    }
}

TEST_F(ExportTest, GlobalTransformsTurnLightsAndCamerasAndKeepMirroring)
{
    HoxaTestHost::createNode("transform", "spot");
    HoxaTestHost::createNode("spotLight", "spotShape", "spot");
    HoxaTestHost::createNode("transform", "shot");
    HoxaTestHost::createNode("camera", "shotShape", "shot");
    HoxaTestHost::createNode("transform", "mirror");
    HoxaTestHost::setValue("mirror.scaleX", -2.0);
    HoxaTestHost::createNode("transform", "inside", "mirror");
    HoxaTestHost::setValue("inside.translateX", 1.0);

    QmtHoxaExport exporter(mManager);
    Walk(exporter);
    // Works on the tree straight after the walk; the local transform pass has not run.
    exporter.ExtractGlobalTransforms(exporter.mRootNode);
    const VgeRVector spot = Exported(exporter.mScene, "spot")->GetGlobalRotation();
    // The global rotation carries the turn onto the light's axis, 90 degrees about X, although the
    // host's spot is not rotated. The camera turns about Y in the same way.
    EXPECT_NEAR(spot[0], 90.0, 1e-9);
    EXPECT_NEAR(spot[1], 0.0, 1e-9);
    EXPECT_NEAR(spot[2], 0.0, 1e-9);
    const VgeRVector shot = Exported(exporter.mScene, "shot")->GetGlobalRotation();
    EXPECT_NEAR(shot[0], 0.0, 1e-9);
    EXPECT_NEAR(shot[1], 90.0, 1e-9);
    EXPECT_NEAR(shot[2], 0.0, 1e-9);
    const VgeSVector mirror = Exported(exporter.mScene, "mirror")->GetGlobalScaling();
    // The host scale is (-2, 1, 1), but (-2, -1, -1) is expected. Both mirror, and they differ by
    // a half turn about X, so the mirroring is kept with all three signs negative.
    EXPECT_NEAR(mirror[0], -2.0, 1e-9);
    EXPECT_NEAR(mirror[1], -1.0, 1e-9);
    EXPECT_NEAR(mirror[2], -1.0, 1e-9);
    // The child composes with its parent's stored global transform.
    const VgeTVector inside = Exported(exporter.mScene, "inside")->GetGlobalTranslation();
    // The child's offset of 1 goes through the parent's scale of -2 and ends up at -2.
    EXPECT_NEAR(inside[0], -2.0, 1e-9);
    EXPECT_NEAR(inside[1], 0.0, 1e-9);
}

TEST_F(ExportTest, BlendShapeEnvelopeIsRestoredAfterTheMeshIsRead)
{
    HoxaTestHost::createNode("transform", "face");
    HoxaTestHost::createNode("mesh", "faceShape", "face");
    HoxaTestHost::createNode("blendShape", "smile");
    HoxaTestHost::setValue("smile.envelope", 0.75);
    HoxaTestHost::connect("smile.outputGeometry[0]", "faceShape.inMesh");
    // The whole host scene is compared as text before and after, so anything the walk changed and
    // did not put back would show, not just the envelope.
    const std::string before = HoxaTestHost::dump();
    OpenReport();
    QmtHoxaExport exporter(mManager);
    Walk(exporter);
    EXPECT_DOUBLE_EQ(HoxaTestHost::getNumber("smile.envelope"), 0.75);
    EXPECT_EQ(HoxaTestHost::dump(), before);
}

TEST_F(ExportTest, LookupsOverTheExportedTree)
{
    HoxaTestHost::createNode("transform", "body");
    HoxaTestHost::createNode("locator", "bodyShape", "body");
    HoxaTestHost::createNode("transform", "arm", "body");
    // The name twin is used under arm and again under side, so it is unique below body but not
    // below the root.
    HoxaTestHost::createNode("transform", "twin", "arm");
    HoxaTestHost::createNode("transform", "side");
    HoxaTestHost::createNode("transform", "twin", "side");
    OpenReport();
    QmtHoxaExport exporter(mManager);
    Walk(exporter);
    QmtHoxaNode* body = Exported(exporter.mScene, "body");
    HDagPath shape;
    HDagPath::getAPathTo(HoxaTestHost::node("bodyShape"), shape);
    // The node whose host object has the shape as a child.
    EXPECT_EQ(exporter.GetNodeWithThisChildren(exporter.mRootNode, &shape), body);
    // Looking for arm gives its parent, yet looking for body gives body itself and not the root
    // above it.
    EXPECT_EQ(exporter.GetNodeWithThisChildren(exporter.mRootNode, "arm"), body);
    EXPECT_EQ(exporter.GetNodeWithThisChildren(exporter.mRootNode, "body"), body);
    EXPECT_EQ(exporter.GetNodeWithThisChildren(exporter.mRootNode, "nowhere"), nullptr);

    // True means that no name occurs twice below the given node; body has just one twin under it,
    // so nothing is reported.
    EXPECT_TRUE(exporter.CheckDuplicateName(body));
    EXPECT_TRUE(Details(35).empty());
    EXPECT_FALSE(exporter.CheckDuplicateName(exporter.mRootNode));
    ASSERT_EQ(Details(35).size(), 1u);
    // Searching backwards from position 0 checks that the text begins with this line. The line
    // breaks are written as a backslash and an n, two characters each, not as real breaks.
    EXPECT_EQ(Details(35)[0].rfind("The following objects have the same name : \\n\\n    ", 0), 0u) << Details(35)[0];
    EXPECT_NE(Details(35)[0].find("twin"), std::string::npos);
}

TEST_F(ExportTest, NodeWithAHiddenParentStartsHidden)
{
    HoxaTestHost::createNode("transform", "hidden");
    HoxaTestHost::setValue("hidden.visibility", 0.0);
    HoxaTestHost::createNode("locator", "hiddenShape", "hidden");
    HoxaTestHost::createNode("transform", "shown");
    HoxaTestHost::createNode("locator", "shownShape", "shown");
    HoxaTestHost::setValue("shownShape.visibility", 0.0);
    QmtHoxaExport exporter(mManager);
    // The first shape is hidden only through its parent, the second only through its own flag, and
    // either is enough to make it hidden. No walk is needed, since the call takes a host node.
    for (const char* name : {"hiddenShape", "shownShape"}) {
        HFnDagNode shape(HoxaTestHost::node(name));
        EXPECT_FALSE(exporter.GetNodeVisibility(shape)) << name;
    }
    HFnDagNode shown(HoxaTestHost::node("shown"));
    // Hiding works downwards only: the hidden shape below it does not hide this transform.
    EXPECT_TRUE(exporter.GetNodeVisibility(shown));
}

} // namespace
