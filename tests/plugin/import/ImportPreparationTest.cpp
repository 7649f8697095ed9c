/*
 * Builds small scenes by hand, calls single steps of QmtHoxaImport or its free helper functions on
 * them without running a whole import, and checks what those steps did to the read nodes. The
 * PreparationTest cases also read back the details that a step reported, filed under numeric
 * categories in the notification object the fixture creates on the shared manager. That object has
 * to exist before a step runs, since the report is read from it afterwards. The last test inspects
 * the importer's node list and name map instead, so it uses the plain ImportTest fixture.
 */
#include "ImportTestScene.h"

#include "animation/fcurve/VFCurve.h"
#include "animation/fcurve/VFCurveKey.h"
#include "base/diagnostics/AccumulatorEntry.h"
#include "base/diagnostics/VQmtUserNotification.h"
#include "scene/attributes/VQmtCamera.h"
#include "scene/attributes/VQmtLight.h"
#include "scene/attributes/VQmtLimits.h"
#include "scene/attributes/VQmtNodeLimits.h"
#include "scene/attributes/VQmtSkeleton.h"
#include "ui/VQmtHoxaWarning.h"

#include <string>
#include <vector>

namespace {

using importtest::ImportTest;

// Tests of the steps that adapt a read scene before anything is made in the
// host. Each keeps an accumulator of its own to read the report from.
class PreparationTest : public ImportTest
{
protected:
    void SetUp() override
    {
        ImportTest::SetUp();
        mNotification = VQmtHoxaWarning::Create(mManager, "qmthoxalog.txt", "Import: ");
        // A fatal failure here makes the test framework skip the test body but still run TearDown,
        // so no test goes on with a null mNotification.
        ASSERT_NE(mNotification, nullptr);
    }
    void TearDown() override
    {
        // Teardown runs in the reverse order of SetUp: the notification was created on mManager,
        // so it goes before the base fixture tears down.
        VQmtHoxaWarning::Destroy(mManager);
        ImportTest::TearDown();
    }

    // Returns the detail texts of one category in the order they were stored, so comparing the
    // whole vector also catches a repeated or extra report. A category without an entry gives an
    // empty vector, just like an entry without details.
    std::vector<std::string> Details(int category) const
    {
        std::vector<std::string> texts;
        const AccumulatorEntry* entry = mNotification->GetEntry(category);
        for (int i = 0; entry && i < entry->GetDetailsCount(); ++i)
            texts.push_back(entry->GetDetail(i)->Buffer());
        return texts;
    }

    VQmtUserNotification* mNotification = nullptr;
};

// Sets linear keys one second apart, starting at zero: {0, 10, 20} gives 0 at 0 s, 10 at 1 s and
// 20 at 2 s. The assertion inside leaves just this helper, not the calling test, and needs the
// void return type.
void AddKeys(VQmtProperty& property, const char* channel, const std::vector<float>& values)
{
    // Passing true makes the curve node when the property has none; the channel's curve is looked
    // up after that.
    property.GetVFCurveNode(true);
    VFCurve* curve = property.GetVFCurve(channel);
    ASSERT_NE(curve, nullptr);
    curve->KeyModifyBegin();
    for (size_t i = 0; i < values.size(); ++i) {
        VTime time;
        time.SetSecondDouble(static_cast<double>(i));
        // KeyAdd gives the index of the key at that time, and KeySet then fills that key in.
        curve->KeySet(curve->KeyAdd(time), time, values[i], kVFCURVE_INTERPOLATION_LINEAR);
    }
    curve->KeyModifyEnd();
}

// Compares the first three components within 1e-9; the fourth is not looked at.
void ExpectVector(const VQmtVector4& actual, double x, double y, double z)
{
    EXPECT_NEAR(actual[0], x, 1e-9);
    EXPECT_NEAR(actual[1], y, 1e-9);
    EXPECT_NEAR(actual[2], z, 1e-9);
}

// The rotation keys on leg__Pre_1 change value and are reported, while the three equal keys on
// arm__Pre_1 are not. For arm__Post_1 a single scaling key is enough. The node whose name holds
// both markers and the one with neither are keyed too, yet must appear in neither list.
TEST_F(PreparationTest, AnimatedExtraPivotNodesAreReportedOncePerText)
{
    VQmtNode* flat = AddNode("arm__Pre_1");
    AddKeys(flat->LclRotation, "X", {5.0f, 5.0f, 5.0f});
    VQmtNode* turning = AddNode("leg__Pre_1");
    AddKeys(turning->LclRotation, "Y", {0.0f, 10.0f, 20.0f});
    VQmtNode* post = AddNode("arm__Post_1", turning);
    AddKeys(post->LclScaling, "Z", {2.0f});
    VQmtNode* both = AddNode("x__Pre__Post_");
    AddKeys(both->LclTranslation, "X", {0.0f, 3.0f});
    VQmtNode* plain = AddNode("animated");
    AddKeys(plain->LclRotation, "X", {0.0f, 90.0f});

    QmtHoxaImport importer(mManager);
    importer.ValidatePreAndPostJoints(mScene->GetRootNode());

    // The expected text holds a backslash followed by the letter n, not a line break.
    EXPECT_EQ(Details(22),
              (std::vector<std::string>{"KeyFrames found in the rotation channel for node: leg__Pre_1 , \\n Keyframing "
                                        "rotation in a PreRotation node can lead to undefined behavior."}));
    EXPECT_EQ(Details(23), (std::vector<std::string>{
                               "KeyFrames found in an animation channel for node: arm__Post_1 , \\n Keyframing "
                               "animation in a PostRotation node can lead to undefined behavior."}));
    // The node's own curves are left as they were.
    EXPECT_EQ(flat->LclRotation.GetVFCurve("X")->KeyGetCount(), 3);
}

TEST_F(PreparationTest, PivotSetsKeepWhatTheHostCanShow)
{
    const VQmtNode::EPivotSet source = VQmtNode::eSourcePivotSet;
    const VQmtNode::EPivotSet destination = VQmtNode::eDestinationPivotSet;

    VQmtNode* camera = AddNode("camera");
    camera->SetNodeAttribute(VQmtCamera::Create(mScene, ""));
    VQmtNode* light = AddNode("light");
    light->SetNodeAttribute(VQmtLight::Create(mScene, ""));
    VQmtNode* aimed = AddNode("aimed");
    aimed->SetNodeAttribute(VQmtCamera::Create(mScene, ""));
    // Gives the camera a post-rotation that must be gone afterwards: with a target set, the result
    // is expected to be zero, neither these angles nor the 90 degrees about Y that the untargeted
    // camera gets.
    aimed->SetPostRotation(source, VQmtVector4(10.0, 20.0, 30.0));
    aimed->SetTarget(AddNode("target"));

    VQmtNode* limitedJoint = AddNode("limitedJoint");
    VQmtSkeleton* skeleton = VQmtSkeleton::Create(mScene, "");
    limitedJoint->SetNodeAttribute(skeleton);
    limitedJoint->SetPreRotation(source, VQmtVector4(10.0, 0.0, 0.0));
    limitedJoint->GetLimits()->SetRotationLimitActive(true);
    VQmtNode* freeJoint = AddNode("freeJoint");
    freeJoint->SetNodeAttribute(VQmtSkeleton::Create(mScene, ""));
    freeJoint->SetPreRotation(source, VQmtVector4(10.0, 0.0, 0.0));

    VQmtNode* spheric = AddNode("spheric");
    spheric->SetRotationOrder(source, eSPHERIC_XYZ);
    spheric->GetLimits()->SetRotationLimitActive(true);
    spheric->GetLimits()->mRotationLimits.SetLimitMinActive(true, false, false);
    // Has the same kind of pre-rotation and active limit as limitedJoint but no skeleton
    // attribute, and so is expected to lose its limit and be reported under category 24.
    VQmtNode* tilted = AddNode("tilted");
    tilted->SetPreRotation(source, VQmtVector4(0.0, 0.0, 30.0));
    tilted->GetLimits()->SetRotationLimitActive(true);
    tilted->GetLimits()->mRotationLimits.SetLimitMaxActive(false, true, false);

    QmtHoxaImport importer(mManager);
    // One call on the root handles all the nodes above, so every expectation below reads the
    // result of the same pass.
    importer.SetHoxaPivotsRecursive(mScene->GetRootNode());

    // Cameras look down their X axis, lights down their Y axis.
    ExpectVector(camera->GetPostRotation(source), 0.0, 90.0, 0.0);
    ExpectVector(light->GetPostRotation(source), 90.0, 0.0, 0.0);
    ExpectVector(aimed->GetPostRotation(source), 0.0, 0.0, 0.0);
    // Joints keep a pre-rotation only where their rotation is limited.
    ExpectVector(limitedJoint->GetPreRotation(destination), 10.0, 0.0, 0.0);
    ExpectVector(freeJoint->GetPreRotation(source), 0.0, 0.0, 0.0);
    ExpectVector(freeJoint->GetPreRotation(destination), 0.0, 0.0, 0.0);
    // Orders and limits the host cannot honour are dropped and reported.
    ERotationOrder order = eSPHERIC_XYZ;
    // The variable starts as the spheric order, so a call that left it untouched would fail the
    // next check.
    spheric->GetRotationOrder(destination, order);
    EXPECT_EQ(order, eEULER_XYZ);
    EXPECT_FALSE(spheric->GetLimits()->GetRotationLimitActive());
    EXPECT_EQ(Details(25), std::vector<std::string>{"spheric"});
    EXPECT_FALSE(tilted->GetLimits()->GetRotationLimitActive());
    EXPECT_EQ(Details(24), std::vector<std::string>{"tilted"});
    EXPECT_TRUE(Details(9).empty());
}

TEST_F(PreparationTest, ReferenceRootsOfMotionFilesBecomeConversionRoots)
{
    QmtHoxaImport importer(mManager);
    struct Case
    {
        const char* name;
        const char* renamed;
        bool marked;
    };
    // The text "BVH:reference" or "HTR:reference" is replaced by "Qmt_Root", and what stands
    // before or after it is kept: "walk:" stays in front and "_2" behind. With an underscore in
    // place of the colon the name does not match and stays as it is.
    const Case cases[] = {{"walk:BVH:reference", "walk:Qmt_Root", true},
                          {"HTR:reference_2", "Qmt_Root_2", true},
                          {"BVH_reference", "BVH_reference", false}};
    for (const Case& c : cases) {
        VQmtNode* node = AddNode(c.name);
        EXPECT_EQ(importer.IsAlternativeQmtRootNode(node), c.marked) << c.name;
        // The check in the line above also renames the node, so the name is compared after that
        // call.
        EXPECT_STREQ(node->GetName(), c.renamed);
    }
    EXPECT_FALSE(importer.IsAlternativeQmtRootNode(nullptr));
}

TEST_F(PreparationTest, NodeListsSortByNameAndKeepEachNameOnce)
{
    std::vector<VQmtNode*> made;
    for (const char* name : {"b:box", "box", "a:box", "box", "arm"})
        made.push_back(AddNode(name));
    VArrayTemplate<VQmtNode*> nodes;
    for (VQmtNode* node : made)
        nodes.Add(node);
    SortNodeArray(nodes);
    std::vector<std::string> names;
    for (int i = 0; i < nodes.GetCount(); ++i)
        names.push_back(nodes[i]->GetName());
    // Names compare with their prefix included, and a colon sorts before letters: "a:box" comes
    // before "arm", and "b:box" before "box". Five nodes go in and four come out, as the second
    // "box" is dropped from the array.
    EXPECT_EQ(names, (std::vector<std::string>{"a:box", "arm", "b:box", "box"}));

    // Only descendants count for old pivots.
    VQmtNode* leaf = made[4];
    // made[4] is "arm", which has no children, so its own pivot state does not make it count as
    // old; asked from the root, it is a descendant.
    leaf->SetPivotState(VQmtNode::eSourcePivotSet, VQmtNode::ePivotStateNotInUse);
    EXPECT_FALSE(IsOldVersion(leaf));
    EXPECT_TRUE(IsOldVersion(mScene->GetRootNode()));
}

} // namespace

namespace {

using importtest::ImportTest;

TEST_F(ImportTest, NodeListLeavesOutHostCamerasAndCameraTargets)
{
    VQmtNode* persp = AddNode("persp");
    persp->SetNodeAttribute(VQmtCamera::Create(mScene, ""));
    VQmtNode* shot = AddNode("shot");
    shot->SetNodeAttribute(VQmtCamera::Create(mScene, ""));
    VQmtNode* target = AddNode("shotTarget");
    shot->SetTarget(target);
    AddNode("prop");

    QmtHoxaImport importer(mManager);
    // FillTaviMorNodeArray is called on its own here, so the test sets the scene and root that it
    // works with.
    importer.mScene = mScene;
    importer.mRootNode = mScene->GetRootNode();
    importer.FillTaviMorNodeArray(mScene->GetRootNode());

    std::vector<std::string> listed;
    for (int i = 0; i < importer.mNodeArray.GetCount(); ++i)
        listed.push_back(importer.mNodeArray[i]->GetName());
    // The list follows the order in which the nodes were added, and the root that was passed in is
    // not part of it.
    EXPECT_EQ(listed, (std::vector<std::string>{"shot", "prop"}));
    // Zero is what the map gives for a name it does not hold; the count of two below shows that it
    // has no entries beyond the listed nodes.
    EXPECT_EQ(importer.mNodesByName.Get("persp"), 0u);
    EXPECT_EQ(importer.mNodesByName.Get("shotTarget"), 0u);
    EXPECT_EQ(importer.mNodesByName.GetCount(), 2);
    // The host's own camera is gone from the scene as well.
    EXPECT_EQ(mScene->GetRootNode()->FindChild("persp"), nullptr);
    // The scene stays with the fixture in this test, so the importer lets go of its pointers
    // before it is destroyed at the end of the scope.
    importer.mScene = nullptr;
    importer.mRootNode = nullptr;
}

} // namespace
