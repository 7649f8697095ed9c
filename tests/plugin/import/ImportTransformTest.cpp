#include "ImportTestScene.h"

#include "api/HAnimControl.h"
#include "api/HFnDagNode.h"
#include "api/HFnDependencyNode.h"
#include "api/HPlug.h"
#include "base/math/VPLRotationOrder.h"
#include "base/math/VQmtXMatrix.h"
#include "convert/QmtHoxaUtility.h"
#include "scene/attributes/VQmtLimits.h"
#include "scene/attributes/VQmtMarker.h"
#include "scene/attributes/VQmtNodeLimits.h"
#include "scene/attributes/VQmtNull.h"
#include "scene/attributes/VQmtSkeleton.h"
#include "vqmtio/VQmtIOPluginRegistry.h"

#include <cmath>
#include <fstream>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace {

using hoxa::HoxaTestHost;
using importtest::ImportTest;

void SetTRS(VQmtNode* node, qmtVectorTemplate3<double> t, qmtVectorTemplate3<double> r,
            qmtVectorTemplate3<double> s = qmtVectorTemplate3<double>(1.0, 1.0, 1.0))
{
    node->LclTranslation.Set(t);
    node->LclRotation.Set(r);
    node->LclScaling.Set(s);
}

VQmtSkeleton* MakeSkeleton(VQmtScene* scene, VQmtNode* node, VQmtSkeleton::ESkeletonType type, double size = 100.0)
{
    VQmtSkeleton* skeleton = VQmtSkeleton::Create(scene, "");
    skeleton->SetSkeletonType(type);
    skeleton->SetLimbNodeSize(size);
    node->SetNodeAttribute(skeleton);
    return skeleton;
}

void ExpectSameWorld(const char* name, const VQmtXMatrix& expected)
{
    SCOPED_TRACE(name);
    const HMatrix actual = ImportTest::WorldOf(name);
    for (unsigned int r = 0; r < 4; ++r)
        for (unsigned int c = 0; c < 3; ++c)
            EXPECT_NEAR(actual(r, c), expected.Get(static_cast<int>(r), static_cast<int>(c)), 1e-9)
                << "row " << r << " column " << c;
}

TEST_F(ImportTest, RebuiltTransformsHaveTheFileWorldMatrices)
{
    // Plain transforms with every rotation order, scales (non-uniform and
    // negative on a leaf, as the host scales children alike on every axis),
    // rotation pivots and offsets, and a joint chain with joint orients.
    VQmtNode* hip = AddNode("hip");
    SetTRS(hip, {1.0, 2.0, 3.0}, {10.0, 20.0, 30.0}, {1.5, 1.5, 1.5});
    VQmtNode* spine = AddNode("spine", hip);
    SetTRS(spine, {0.0, 4.0, -1.0}, {-35.0, 5.0, 80.0});
    spine->SetRotationOrder(VQmtNode::eSourcePivotSet, eEULER_ZYX);
    spine->SetRotationActive(true);
    VQmtNode* pivoted = AddNode("pivoted", spine);
    SetTRS(pivoted, {2.0, 0.0, 0.0}, {0.0, 45.0, 15.0}, {-1.0, 1.0, 1.0});
    pivoted->SetRotationPivot(VQmtNode::eSourcePivotSet, VQmtVector4(0.5, 1.0, -2.0));
    pivoted->SetRotationOffset(VQmtNode::eSourcePivotSet, VQmtVector4(0.25, 0.0, 1.0));
    pivoted->SetScalingPivot(VQmtNode::eSourcePivotSet, VQmtVector4(1.0, -1.0, 0.0));
    for (int order : {eEULER_XZY, eEULER_YZX, eEULER_YXZ, eEULER_ZXY}) {
        const std::string name = "order" + std::to_string(order);
        VQmtNode* node = AddNode(name.c_str(), hip);
        SetTRS(node, {1.0, 1.0, 1.0}, {20.0, -70.0, 110.0});
        node->SetRotationOrder(VQmtNode::eSourcePivotSet, static_cast<ERotationOrder>(order));
        node->SetRotationActive(true);
    }
    VQmtNode* root = AddNode("root");
    MakeSkeleton(mScene, root, VQmtSkeleton::eRoot);
    SetTRS(root, {0.0, 10.0, 0.0}, {0.0, 0.0, 90.0});
    VQmtNode* thigh = AddNode("thigh", root);
    MakeSkeleton(mScene, thigh, VQmtSkeleton::eLimbNode);
    SetTRS(thigh, {3.0, 0.0, 0.0}, {0.0, 30.0, 0.0});
    thigh->SetPreRotation(VQmtNode::eSourcePivotSet, VQmtVector4(0.0, 0.0, -90.0));
    thigh->SetRotationActive(true);
    VQmtNode* shin = AddNode("shin", thigh);
    MakeSkeleton(mScene, shin, VQmtSkeleton::eLimbNode);
    SetTRS(shin, {4.0, 0.0, 0.0}, {0.0, 0.0, -45.0});
    shin->SetPreRotation(VQmtNode::eSourcePivotSet, VQmtVector4(15.0, 0.0, 0.0));
    shin->SetRotationActive(true);

    std::map<std::string, VQmtXMatrix> expected;
    for (const char* name :
         {"hip", "spine", "pivoted", "order1", "order2", "order3", "order4", "root", "thigh", "shin"})
        expected[name] = mScene->GetRootNode()->FindChild(name)->GetGlobalFromDefaultTake();
    ASSERT_TRUE(ImportInMemory());
    for (const auto& [name, matrix] : expected)
        ExpectSameWorld(name.c_str(), matrix);
}

TEST_F(ImportTest, SkeletonsBecomeJointsWithTypeIdsAndRadii)
{
    // A chain root, limb node, limb node and an attribute-less end; a root
    // without skeleton children; markers and nulls of each kind.
    VQmtNode* root = AddNode("chainRoot");
    MakeSkeleton(mScene, root, VQmtSkeleton::eRoot);
    VQmtNode* upper = AddNode("upper", root);
    MakeSkeleton(mScene, upper, VQmtSkeleton::eLimbNode, 50.0);
    VQmtNode* lower = AddNode("lower", upper);
    MakeSkeleton(mScene, lower, VQmtSkeleton::eLimbNode);
    AddNode("end", lower);
    VQmtNode* lonely = AddNode("lonelyRoot");
    MakeSkeleton(mScene, lonely, VQmtSkeleton::eRoot);
    VQmtNode* cross = AddNode("cross");
    VQmtNull* look = VQmtNull::Create(mScene, "");
    look->Look.Set(static_cast<int>(VQmtNull::eCross));
    cross->SetNodeAttribute(look);
    VQmtNode* plain = AddNode("plainNull");
    VQmtNull* none = VQmtNull::Create(mScene, "");
    none->Look.Set(static_cast<int>(VQmtNull::eNone));
    plain->SetNodeAttribute(none);
    VQmtNode* fk = AddNode("fkEffector");
    VQmtMarker* fkMarker = VQmtMarker::Create(mScene, "");
    fkMarker->SetType(VQmtMarker::eFK_Effector);
    fk->SetNodeAttribute(fkMarker);
    VQmtNode* ik = AddNode("ikEffector");
    VQmtMarker* ikMarker = VQmtMarker::Create(mScene, "");
    ikMarker->SetType(VQmtMarker::eIK_Effector);
    ikMarker->SetSize(200.0);
    ikMarker->SetDefaultIKReachTranslation(50.0);
    ik->SetNodeAttribute(ikMarker);

    ASSERT_TRUE(ImportInMemory());

    struct Case
    {
        const char* name;
        const char* type;
        int typeId;
    };
    const Case cases[] = {
        {"chainRoot", "joint", 2},     {"upper", "joint", 5},          {"lower", "joint", 5},
        {"end", "joint", 3},           {"lonelyRoot", "transform", 2}, {"cross", "transform", 0},
        {"plainNull", "transform", 0}, {"fkEffector", "joint", 0},     {"ikEffector", "smkEffector", 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const HObject node = HoxaTestHost::node(c.name);
        ASSERT_FALSE(node.isNull());
        EXPECT_EQ(std::string(HFnDependencyNode(node).typeName().asChar()), c.type);
        EXPECT_EQ(TMGetTavimorID(node), c.typeId);
    }
    EXPECT_DOUBLE_EQ(HoxaTestHost::getNumber("upper.radius"), 0.5);
    EXPECT_DOUBLE_EQ(HoxaTestHost::getNumber("lower.radius"), 1.0);
    EXPECT_DOUBLE_EQ(HoxaTestHost::getNumber("ikEffector.radius"), 2.0);
    // The reach is a percentage in the file and a fraction in the host.
    EXPECT_DOUBLE_EQ(HoxaTestHost::getNumber("ikEffector.reachTranslation"), 0.5);
    // Only the null that is drawn gets a locator shape.
    HFnDagNode crossHost(HoxaTestHost::node("cross"));
    ASSERT_EQ(crossHost.childCount(), 1u);
    EXPECT_EQ(std::string(HFnDagNode(crossHost.child(0)).typeName().asChar()), "locator");
    EXPECT_EQ(HFnDagNode(HoxaTestHost::node("plainNull")).childCount(), 0u);
}

} // namespace

namespace {

using hoxa::HoxaTestHost;
using importtest::ImportTest;

// The Euler XYZ rotation matrix of angles in degrees (row vectors).
VQmtXMatrix EulerXyz(double x, double y, double z)
{
    VQmtXMatrix matrix;
    VQmtXMatrix::V2M(matrix, VQmtVector4(x, y, z), eEULER_XYZ);
    return matrix;
}

TEST_F(ImportTest, PivotsOfNewAndOldFilesReachTheHostTransform)
{
    QmtHoxaImport importer(mManager);
    for (bool oldFile : {false, true}) {
        SCOPED_TRACE(oldFile);
        const std::string name = oldFile ? "oldStyle" : "newStyle";
        HoxaTestHost::createNode("joint", name);
        HDagPath path;
        HDagPath::getAPathTo(HoxaTestHost::node(name), path);
        QmtHoxaNode* node = static_cast<QmtHoxaNode*>(AddNode(name.c_str()));
        node->SetDagPath(&path);
        // The file's rotations and pivots (the source set) ...
        node->SetPreRotation(VQmtNode::eSourcePivotSet, VQmtVector4(0.0, 0.0, 30.0));
        node->SetPostRotation(VQmtNode::eSourcePivotSet, VQmtVector4(10.0, 20.0, 30.0));
        node->SetRotationPivot(VQmtNode::eSourcePivotSet, VQmtVector4(7.0, 8.0, 9.0));
        node->SetScalingOffset(VQmtNode::eSourcePivotSet, VQmtVector4(-4.0, -5.0, -6.0));
        // ... and the pivots the transform's values were converted for (the
        // destination set), each unlike the other, so that the host's
        // values tell which set the import read: the rotations of the file,
        // the pivots of the conversion.
        node->SetPreRotation(VQmtNode::eDestinationPivotSet, VQmtVector4(0.0, 0.0, -45.0));
        node->SetPostRotation(VQmtNode::eDestinationPivotSet, VQmtVector4(-5.0, 0.0, 0.0));
        node->SetRotationPivot(VQmtNode::eDestinationPivotSet, VQmtVector4(1.0, 2.0, 3.0));
        node->SetScalingOffset(VQmtNode::eDestinationPivotSet, VQmtVector4(-1.0, 0.5, 0.0));
        // As the pivot preparation leaves the pivots of a file that is not old.
        node->SetPivotState(VQmtNode::eSourcePivotSet,
                            oldFile ? VQmtNode::ePivotStateNotInUse : VQmtNode::ePivotStateInUse);
        importer.mIsOldFile = oldFile;
        importer.ImportTransformAnimation(*node);

        HFnTransform transform(path);
        HPoint orient;
        QmtHoxaUtility::GetJointOrient(transform, orient);
        EXPECT_NEAR(orient.z, 30.0, 1e-9);
        HPoint axis;
        QmtHoxaUtility::GetRotateAxis(transform, axis);
        // New files undo the post-rotation with the rotate axis; old files
        // keep it as the rotate axis itself.
        const VQmtXMatrix product = EulerXyz(axis.x, axis.y, axis.z) * EulerXyz(10.0, 20.0, 30.0);
        if (!oldFile)
            for (int r = 0; r < 3; ++r)
                for (int c = 0; c < 3; ++c)
                    EXPECT_NEAR(product.Get(r, c), r == c ? 1.0 : 0.0, 1e-9) << r << " " << c;
        else {
            EXPECT_NEAR(axis.x, 10.0, 1e-9);
            EXPECT_NEAR(axis.z, 30.0, 1e-9);
        }
        const HPoint pivot = transform.rotatePivot(HSpace::kTransform);
        EXPECT_NEAR(pivot.y, oldFile ? 0.0 : 2.0, 1e-12);
        const HVector offset = transform.scalePivotTranslation(HSpace::kTransform);
        EXPECT_NEAR(offset.x, oldFile ? 0.0 : -1.0, 1e-12);
    }
}

// A node without a post-rotation gets a zero rotate axis, not a negative
// zero: the host would keep -0 as a value of its own on every node.
TEST_F(ImportTest, ZeroPostRotationGivesAPositiveZeroRotateAxis)
{
    QmtHoxaImport importer(mManager);
    HoxaTestHost::createNode("transform", "plain");
    HDagPath path;
    HDagPath::getAPathTo(HoxaTestHost::node("plain"), path);
    QmtHoxaNode* node = static_cast<QmtHoxaNode*>(AddNode("plain"));
    node->SetDagPath(&path);
    node->SetPivotState(VQmtNode::eSourcePivotSet, VQmtNode::ePivotStateInUse);
    importer.mIsOldFile = false;
    importer.ImportTransformAnimation(*node);

    for (const char* axis : {"X", "Y", "Z"}) {
        const double value = HoxaTestHost::getNumber(std::string("plain.rotateAxis") + axis);
        EXPECT_EQ(value, 0.0) << axis;
        EXPECT_FALSE(std::signbit(value)) << axis;
    }
}

} // namespace

namespace {

using importtest::ImportTest;

// A leg of two bones below a root that moves along Z at a height it holds
// still (a channel the motion reader keeps without keys), its bones' offsets
// along their own axes: imported into the host, every joint stands where the
// library's reading of the file has it, at every frame, each offset counted
// once.
TEST_F(ImportTest, AnAcclaimSkeletonsJointsStandWhereTheFileHasThemAtEveryFrame)
{
    const char skeleton[] = ":version 1.10\n:name leg\n:units\n  mass 1.0\n  length 1.0\n  angle deg\n"
                            ":root\n  order TX TY TZ RX RY RZ\n  axis XYZ\n  position 0 0 0\n  orientation 0 0 0\n"
                            ":bonedata\n  begin\n    id 1\n    name hip\n    direction 0 -1 0\n    length 4\n"
                            "    axis 0 0 30 XYZ\n    dof rz rx\n  end\n  begin\n    id 2\n    name knee\n"
                            "    direction 0.6 -0.8 0\n    length 5\n    axis 0 0 0 XYZ\n    dof rx\n  end\n"
                            ":hierarchy\n  begin\n    root hip\n    hip knee\n  end\n";
    const char motion[] = ":FULLY-SPECIFIED\n:DEGREES\n1\nroot 0 10 0 0 0 0\nhip 0 0\nknee 10\n"
                          "2\nroot 0 10 1.5 0 5 0\nhip 12.5 -30\nknee 45\n"
                          "3\nroot 0 10 3 0 10 0\nhip -20 -60.25\nknee 120\n";
    for (const auto& file : {std::make_pair("leg.asf", skeleton), std::make_pair("leg.amc", motion)}) {
        mFiles.push_back(mFolder + "/" + file.first);
        std::ofstream(mFiles.back(), std::ios::binary) << file.second;
    }
    const std::string amc = mFolder + "/leg.amc";

    // Where the library puts each joint at each frame.
    VQmtImporter* reader = VQmtImporter::Create(mManager, "");
    reader->SetFileFormat(mManager->GetIOPluginRegistry()->FindReaderIDByExtension("amc"));
    VQmtScene* read = VQmtScene::Create(mManager, "read");
    ASSERT_TRUE(reader->Initialize(amc.c_str()) && reader->Import(read, nullptr)) << reader->GetLastErrorString();
    reader->Destroy();
    const char* joints[] = {"root", "hip", "knee"};
    const double rate = 120.0;
    std::map<std::string, std::vector<VQmtVector4>> expected;
    for (const char* joint : joints) {
        VQmtNode* node = read->FindNodeByName(joint);
        ASSERT_NE(node, nullptr) << joint;
        for (int frame = 0; frame < 3; ++frame)
            expected[joint].push_back(node->GetGlobalFromCurrentTake(importtest::Seconds(frame / rate)).GetT());
    }
    read->Destroy();
    // The knee moves: the frames tell the host's times apart.
    EXPECT_GT(std::fabs(expected["knee"][2][2] - expected["knee"][0][2]), 1.0);

    ASSERT_TRUE(ImportFile(amc, true));
    for (int frame = 0; frame < 3; ++frame) {
        HAnimControl::setCurrentTime(HTime(frame / rate, HTime::kSeconds));
        for (const char* joint : joints) {
            SCOPED_TRACE(std::string(joint) + " at frame " + std::to_string(frame));
            const HMatrix world = WorldOf(joint);
            for (unsigned int k = 0; k < 3; ++k)
                EXPECT_NEAR(world(3, k), expected[joint][static_cast<size_t>(frame)][static_cast<int>(k)], 1e-4)
                    << "axis " << k;
        }
    }
}

} // namespace
