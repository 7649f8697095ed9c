// A node's pivots, pre- and post-rotations, offsets and limits go through a
// version-7 file and come back: the joints stand where they stood at every
// time compared, and the write leaves the scene as it was. A scene of its
// root node alone defines no object kind.

#include "Qmt7Fixture.h"

#include "animation/fcurve/VFCurve.h"
#include "animation/fcurve/VFCurveKey.h"
#include "scene/attributes/VQmtNodeLimits.h"
#include "scene/attributes/VQmtSkeleton.h"
#include "scene/graph/VQmtGlobalSettings.h"

namespace {

// Adds keyed rotations to the fixture, which supplies the scene, the paths and the read and write
// helpers used below.
class Qmt7PivotsTest : public Qmt7Fixture
{
protected:
    // Keys X, Y and Z from 0 at time zero to an end value at one second, a different one for each
    // axis. A failed assertion in here returns from this helper alone, and the calling test runs
    // on.
    static void KeyRotation(VQmtNode& node, char* take, float last)
    {
        // Passing true asks for the curve node to be created, so the lookup of the channel curves
        // below has something to find.
        ASSERT_NE(node.LclRotation.GetVFCurveNode(true, take), nullptr);
        for (const char* channel : {"X", "Y", "Z"}) {
            VFCurve* curve = node.LclRotation.GetVFCurve(channel, take);
            ASSERT_NE(curve, nullptr);
            for (int k = 0; k < 2; ++k) {
                const int index = curve->KeyInsert(VTime(k * VTime::kTicksPerSecond));
                // The end value grows with the channel's distance from 'W': 1 for X, 2 for Y, 3
                // for Z. With last = 10 the axes end at 10, 20 and 30, so swapped channels show in
                // the poses.
                curve->KeySetValue(index, k == 0 ? 0.0f : last * float(channel[0] - 'W'));
                curve->KeySetInterpolation(index, kVFCURVE_INTERPOLATION_LINEAR);
            }
        }
    }
};

TEST_F(Qmt7PivotsTest, PivotsRotationsOffsetsAndLimitsComeBackAndTheJointsStandWhereTheyStood)
{
    // A writable array, since KeyRotation takes the take name as a plain char pointer.
    char take[] = "Take 001";
    scene->CreateTake(take);
    scene->SetCurrentTake(take);
    VQmtNode* hip = AddNode("hip");
    VQmtNode* knee = AddNode("knee", hip);
    VQmtNode* ankle = AddNode("ankle", knee);
    for (VQmtNode* joint : {hip, knee, ankle})
        joint->SetNodeAttribute(VQmtSkeleton::Create(scene, ""));
    const VQmtNode::EPivotSet set = VQmtNode::eSourcePivotSet;
    // The three joints form a chain, so an error in the knee's transform also moves the ankle.
    knee->SetDefaultT(VQmtVector4(0.0, -4.0, 0.5, 1.0));
    ankle->SetDefaultT(VQmtVector4(0.0, -4.0, 0.0, 1.0));
    knee->SetRotationActive(true);
    knee->SetPivotState(set, VQmtNode::ePivotStateInUse);
    knee->SetPreRotation(set, VQmtVector4(10.0, -20.0, 30.0, 1.0));
    knee->SetPostRotation(set, VQmtVector4(0.0, 15.0, 0.0, 1.0));
    knee->SetRotationOffset(set, VQmtVector4(0.25, 0.0, -0.5, 1.0));
    knee->SetRotationPivot(set, VQmtVector4(0.0, 1.0, 0.0, 1.0));
    knee->SetScalingPivot(set, VQmtVector4(0.5, 0.0, 0.0, 1.0));
    knee->SetRotationOrder(set, eEULER_ZXY);
    // A limit that clamps the keyed rotation in its second half.
    VQmtLimits& limits = knee->GetLimits()->mRotationLimits;
    limits.SetActive(true);
    // Just the X maximum is switched on; the zeros given for Y and Z in the limit below are not in
    // force.
    limits.SetLimitMaxActive(true, false, false);
    limits.SetLimitMax(VQmtVector4(25.0, 0.0, 0.0, 1.0));
    KeyRotation(*hip, take, 10.0f);
    KeyRotation(*knee, take, 15.0f);
    KeyRotation(*ankle, take, -5.0f);

    // Described before the write and again after it, so a change the writer makes to its source
    // scene shows as a difference.
    const std::vector<std::string> before = qmttest::DescribeScene(*scene);
    const std::string path = Path("pivots.qmt");
    ASSERT_TRUE(WriteFile(scene, path, VQmtWriterQmt7::eBINARY));
    EXPECT_EQ(qmttest::CompareDescriptions(before, qmttest::DescribeScene(*scene)), "");

    VQmtScene* read = NewScene("read");
    ASSERT_TRUE(ReadFile(path, read));
    VQmtNode* kneeRead = read->GetRootNode()->FindChild("knee", true);
    ASSERT_NE(kneeRead, nullptr);
    // Compares x, y and z; the fourth component is left out.
    for (int i = 0; i < 3; ++i) {
        EXPECT_NEAR(kneeRead->GetPreRotation(set)[i], knee->GetPreRotation(set)[i], 1e-12) << i;
        EXPECT_NEAR(kneeRead->GetRotationOffset(set)[i], knee->GetRotationOffset(set)[i], 1e-12) << i;
    }
    // Starts at an order other than the expected one, so a getter that leaves it untouched fails
    // the check.
    ERotationOrder order = eEULER_XYZ;
    kneeRead->GetRotationOrder(set, order);
    EXPECT_EQ(order, eEULER_ZXY);
    const VQmtLimits& limitsRead = kneeRead->GetLimits()->mRotationLimits;
    EXPECT_TRUE(limitsRead.GetActive());
    EXPECT_NEAR(limitsRead.GetLimitMax()[0], 25.0, 1e-12);

    qmttest::PoseComparison how;
    // Six times, at frames 0, 6, 12, 18, 24 and 30 of 30 per second, which span both keys and the
    // stretch between them.
    for (int f = 0; f <= 30; f += 6)
        how.mTimes.push_back(VTime(VTime::kTicksPerSecond / 30 * f));
    how.mTolerance = 1e-9;
    EXPECT_EQ(qmttest::ComparePoses(*scene, *read, how), "");
}

// The definitions of a scene of its root node alone: no object counted and
// no kind; the scene's axes and unit come back all the same.
TEST_F(Qmt7PivotsTest, ASceneOfItsRootAloneDefinesNoKindAndKeepsItsSettings)
{
    const VQmtAxisSystem axes = VQmtAxisSystem::HoxaZUp;
    scene->GetGlobalSettings()->SetAxisSystem(axes);
    scene->GetGlobalSettings()->SetSystemUnit(VQmtSystemUnit::m);
    // The same path is used for writing, for looking at the raw fields and for the full read, once
    // in binary and once in ASCII.
    for (VQmtWriterQmt7::EExportMode mode : {VQmtWriterQmt7::eBINARY, VQmtWriterQmt7::eASCII}) {
        const std::string path = Path(mode == VQmtWriterQmt7::eBINARY ? "root.qmt" : "root-ascii.qmt");
        ASSERT_TRUE(WriteFile(scene, path, mode));
        VQmt file;
        file.Qmt7Support(true);
        ASSERT_TRUE(file.ProjectOpen(path.c_str(), false, true));
        ASSERT_TRUE(file.FieldReadBegin("Definitions"));
        ASSERT_TRUE(file.FieldReadBlockBegin());
        // The fallback of -1 tells a missing Count field from a stored count of 0.
        EXPECT_EQ(file.FieldReadI("Count", -1), 0);
        EXPECT_EQ(file.FieldGetInstanceCount("ObjectType"), 0);
        // The block and then the field are left in the reverse order of entering them, before the
        // project is closed and the same file is read as a scene.
        file.FieldReadBlockEnd();
        file.FieldReadEnd();
        file.ProjectClose();

        VQmtScene* read = NewScene("read");
        ASSERT_TRUE(ReadFile(path, read));
        EXPECT_TRUE(read->GetGlobalSettings()->GetAxisSystem() == axes);
        EXPECT_TRUE(read->GetGlobalSettings()->GetSystemUnit() == VQmtSystemUnit::m);
    }
}

} // namespace
