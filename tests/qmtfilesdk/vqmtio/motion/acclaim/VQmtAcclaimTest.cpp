// Acclaim ASF skeletons and AMC motion: the rotation conventions of the
// skeleton model, hand-written files read into skeletons whose joint world
// positions are computed by hand, the grammar's errors, and round trips
// through the writers.

#include "../common/MotionFixture.h"

#include "../../../../common/BvhMotionValues.h"
#include "../../../../common/SceneComparison.h"
#include "animation/fcurve/VFCurve.h"
#include "base/files/VFileReplacement.h"
#include "object/VQmtSdkManager.h"
#include "scene/attributes/VQmtNodeLimits.h"
#include "scene/graph/VQmtNode.h"
#include "scene/graph/VQmtScene.h"
#include "vqmtio/VQmtStreamOptionsMotionReader.h"
#include "vqmtio/VQmtStreamOptionsMotionWriter.h"
#include "vqmtio/motion/common/VMotionOptions.h"
#include "vqmtio/motion/acclaim/VQmtAsfNode.h"
#include "vqmtio/motion/acclaim/VQmtAsfScene.h"
#include "vqmtio/motion/acclaim/VQmtFileAcclaimAmc.h"
#include "vqmtio/motion/acclaim/VQmtFileAcclaimAsf.h"
#include "vqmtio/motion/acclaim/VQmtReaderAcclaimAmc.h"
#include "vqmtio/motion/acclaim/VQmtReaderAcclaimAsf.h"
#include "vqmtio/motion/bvh/VQmtReaderBiovision.h"
#include "vqmtio/motion/acclaim/VQmtWriterAcclaimAmc.h"
#include "vqmtio/motion/acclaim/VQmtWriterAcclaimAsf.h"
#include "vqmtio/motion/bvh/VQmtWriterBiovision.h"

#include <cerrno>
#include <cmath>
#include <cstring>
#include <memory>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace {

// A root, a hip pointing up 10 inches and a knee pointing along X 5 inches
// below it; length unit 1 (inches), angles in degrees.
const char kSkeleton[] = ":version 1.10\n"
                         ":name mocap\n"
                         ":units\n"
                         "  mass 1.0\n"
                         "  length 1.0\n"
                         "  angle deg\n"
                         ":documentation\n"
                         "  written by hand\n"
                         ":root\n"
                         "  order TX TY TZ RX RY RZ\n"
                         "  axis XYZ\n"
                         "  position 0 0 0\n"
                         "  orientation 0 0 0\n"
                         ":bonedata\n"
                         "  begin\n"
                         "    id 1\n"
                         "    name hip\n"
                         "    direction 0 1 0\n"
                         "    length 10\n"
                         "    axis 0 0 0 XYZ\n"
                         "    dof rx ry rz\n"
                         "    limits (-160.0 20.0)\n"
                         "           (-inf inf)\n"
                         "           (-inf inf)\n"
                         "  end\n"
                         "  begin\n"
                         "    id 2\n"
                         "    name knee\n"
                         "    direction 1 0 0\n"
                         "    length 5\n"
                         "    axis 0 0 0 XYZ\n"
                         "    dof rz\n"
                         "  end\n"
                         ":hierarchy\n"
                         "  begin\n"
                         "    root hip\n"
                         "    hip knee\n"
                         "  end\n";

const char kMotion[] = "# two frames\n"
                       ":FULLY-SPECIFIED\n"
                       ":DEGREES\n"
                       "1\n"
                       "root 1 2 3 0 0 0\n"
                       "hip 0 0 90\n"
                       "knee 90\n"
                       "2\n"
                       "root 0 0 0 0 0 0\n"
                       "hip 0 0 0\n"
                       "knee 0\n";

// The largest angle between two rotations, in degrees, from their matrices.
double AngleBetween(const VQmtXMatrix& a, const VQmtXMatrix& b)
{
    double trace = 0.0;
    for (int i = 0; i < 3; ++i) {
        for (int k = 0; k < 3; ++k)
            trace += a.Get(i, k) * b.Get(i, k);
    }
    double norms[2] = {0.0, 0.0};
    for (int i = 0; i < 3; ++i) {
        for (int k = 0; k < 3; ++k) {
            norms[0] += a.Get(i, k) * a.Get(i, k);
            norms[1] += b.Get(i, k) * b.Get(i, k);
        }
    }
    // Both rotation parts are orthonormal up to their scaling.
    const double cosine = std::max(-1.0, std::min(1.0, (trace * 3.0 / std::sqrt(norms[0] * norms[1]) - 1.0) / 2.0));
    return std::acos(cosine) * 57.29577951308232;
}

class Acclaim : public MotionScratch
{
protected:
    void SetUp() override
    {
        MotionScratch::SetUp();
        manager = VQmtSdkManager::Create();
        scene = VQmtScene::Create(manager, "scene");
    }
    void TearDown() override
    {
        if (options != nullptr)
            options->Destroy();
        scene->Destroy();
        manager->Destroy();
        MotionScratch::TearDown();
    }

    // A new scene holding the walk read onto its skeleton, the skeleton's
    // root selected for a write.
    bool ReadWalkIntoANewScene()
    {
        scene->Destroy();
        scene = VQmtScene::Create(manager, "scene");
        if (!ReadAsf(Put("mocap.asf", kSkeleton)) || !ReadAmc(Put("walk.amc", kMotion)))
            return false;
        Find("root")->SetSelected(true);
        return true;
    }

    // Reads an ASF file; its options (holding the skeleton) stay for ReadAmc.
    bool ReadAsf(const std::string& path, std::string* error = nullptr, bool baseTInOffset = true)
    {
        VQmtReaderAcclaimAsf reader(*manager);
        if (!reader.FileOpen(path.c_str()))
            return false;
        if (options != nullptr)
            options->Destroy();
        options = static_cast<VQmtStreamOptionsMotionReader*>(reader.GetReadOptions(false));
        if (options != nullptr)
            VMotionOptions::SetBool(*options, "BASE T IN OFFSET", baseTInOffset);
        const bool read = options != nullptr && reader.Read(scene, options);
        if (!read && error != nullptr)
            *error = reader.GetLastErrorString();
        reader.FileClose();
        return read;
    }

    // Reads an AMC file with the ASF read's options, the AMC prescan's
    // values put in them first (count, when not negative, instead of the
    // prescan's frame count).
    bool ReadAmc(const std::string& path, std::string* error = nullptr, int count = -1)
    {
        VQmtReaderAcclaimAmc reader(*manager);
        if (!reader.FileOpen(path.c_str()))
            return false;
        VQmtStreamOptions* prescan = reader.GetReadOptions(false);
        bool read = false;
        if (prescan != nullptr && options != nullptr) {
            VMotionOptions::SetTime(*options, "START", VMotionOptions::GetTime(*prescan, "START"));
            VMotionOptions::SetInt(*options, "FRAME COUNT",
                                   count >= 0 ? count : VMotionOptions::GetInt(*prescan, "FRAME COUNT"));
            const double frameRate = VMotionOptions::GetDouble(*prescan, "FRAME RATE");
            options->SetTimeMode(VTime::eModeDefault, frameRate);
            read = reader.Read(scene, options);
        } else if (options != nullptr) {
            read = reader.Read(scene, options);
        }
        if (prescan != nullptr)
            prescan->Destroy();
        if (!read && error != nullptr)
            *error = reader.GetLastErrorString();
        reader.FileClose();
        return read;
    }

    // Writes the scene's selected skeleton as ASF and AMC.
    // Whether the writes below ask for translations of every bone.
    bool writeTranslation = false;
    bool WriteAsfAmc(const std::string& asf, const std::string& amc, int frames, double frameRate,
                     std::string* error = nullptr)
    {
        VQmtWriterAcclaimAsf asfWriter(*manager);
        VQmtWriterAcclaimAmc amcWriter(*manager);
        VQmtStreamOptions* writeOptions = asfWriter.GetWriteOptions();
        VMotionOptions::SetInt(*writeOptions, "FRAME COUNT", frames);
        if (writeTranslation)
            VMotionOptions::SetBool(*writeOptions, "TRANSLATION", true);
        static_cast<VQmtStreamOptionsMotionWriter*>(writeOptions)->SetTimeMode(VTime::eModeDefault, frameRate);
        bool written = asfWriter.FileCreate(asf.c_str()) && asfWriter.Write(scene, writeOptions);
        if (!written && error != nullptr)
            *error = asfWriter.GetLastErrorString();
        if (written) {
            written = amcWriter.FileCreate(amc.c_str()) && amcWriter.Write(scene, writeOptions);
            if (!written && error != nullptr)
                *error = amcWriter.GetLastErrorString();
        }
        writeOptions->Destroy();
        return written;
    }

    // Writes the scene's selected skeleton as AMC without an ASF write
    // before it (the skeleton goes beside it), frames at 30 a second; the
    // reason when it fails, and the writer's warnings when asked.
    bool WriteAmcAlone(const std::string& amc, int frames, std::string& error,
                       std::vector<std::string>* warnings = nullptr)
    {
        VQmtWriterAcclaimAmc writer(*manager);
        VQmtStreamOptions* writeOptions = writer.GetWriteOptions();
        VMotionOptions::SetInt(*writeOptions, "FRAME COUNT", frames);
        static_cast<VQmtStreamOptionsMotionWriter*>(writeOptions)->SetTimeMode(VTime::eModeDefault, 30.0);
        const bool written = writer.FileCreate(amc.c_str()) && writer.Write(scene, writeOptions);
        if (!written)
            error = writer.GetLastErrorString();
        if (warnings != nullptr)
            *warnings = writer.GetWarnings();
        writer.FileClose();
        writeOptions->Destroy();
        return written;
    }

    // Reads an ASF and AMC pair into a new scene; none when either fails.
    // The fixture's scene stays the current one.
    VQmtScene* ReadAsfAmcAsScene(const std::string& asf, const std::string& amc)
    {
        VQmtScene* kept = scene;
        scene = VQmtScene::Create(manager, "acclaim");
        VQmtScene* read = scene;
        if (!ReadAsf(asf) || !ReadAmc(amc)) {
            read->Destroy();
            read = nullptr;
        }
        scene = kept;
        return read;
    }

    // Both nodes stand at the same world place, turned alike, at every frame.
    void ExpectSameMotion(VQmtNode* expected, VQmtNode* actual, const char* label, int frames, double frameRate,
                          double positionTolerance)
    {
        ASSERT_NE(expected, nullptr) << label;
        ASSERT_NE(actual, nullptr) << label;
        for (int f = 0; f < frames; ++f) {
            const VTime time = Frame(f, frameRate);
            const VQmtXMatrix ga = expected->GetGlobalFromCurrentTake(time);
            const VQmtXMatrix gc = actual->GetGlobalFromCurrentTake(time);
            EXPECT_LT(AngleBetween(ga, gc), 1e-4) << label << " frame " << f;
            for (int k = 0; k < 3; ++k)
                EXPECT_NEAR(ga.GetT()[k], gc.GetT()[k], positionTolerance) << label << " frame " << f << " axis " << k;
        }
    }

    // Reads a BVH text into the scene, without a reference node.
    bool ReadBvh(const char* bvh)
    {
        VQmtReaderBiovision bvhReader(*manager);
        if (!bvhReader.FileOpen(Put("in.bvh", bvh).c_str()))
            return false;
        VQmtStreamOptions* bvhOptions = bvhReader.GetReadOptions(false);
        if (bvhOptions == nullptr)
            return false;
        VMotionOptions::SetBool(*bvhOptions, "CREATE REFERENCE NODE", false);
        const bool read = bvhReader.Read(scene, bvhOptions);
        bvhOptions->Destroy();
        bvhReader.FileClose();
        return read;
    }

    static VQmtNode* FindIn(VQmtNode* node, const char* name)
    {
        if (std::string(node->GetName()) == name)
            return node;
        for (int i = 0; i < node->GetChildCount(); ++i) {
            if (VQmtNode* found = FindIn(node->GetChild(i), name))
                return found;
        }
        return nullptr;
    }
    VQmtNode* Find(const char* name) { return FindIn(scene->GetRootNode(), name); }

    VTime Frame(int index, double frameRate)
    {
        VQmtStreamOptionsMotionReader* periodOptions = VQmtStreamOptionsMotionReader::Create(manager, "");
        periodOptions->SetTimeMode(VTime::eModeDefault, frameRate);
        const VTime time = periodOptions->GetFramePeriod() * index;
        periodOptions->Destroy();
        return time;
    }

    void ExpectWorld(const char* name, int frame, double frameRate, double x, double y, double z)
    {
        VQmtNode* node = Find(name);
        ASSERT_NE(node, nullptr) << name;
        const VQmtVector4 t = node->GetGlobalFromCurrentTake(Frame(frame, frameRate)).GetT();
        EXPECT_NEAR(t[0], x, 1e-3) << name << " frame " << frame;
        EXPECT_NEAR(t[1], y, 1e-3) << name << " frame " << frame;
        EXPECT_NEAR(t[2], z, 1e-3) << name << " frame " << frame;
    }

    int CountNodes(VQmtNode* node) const
    {
        int count = 1;
        for (int i = 0; i < node->GetChildCount(); ++i)
            count += CountNodes(node->GetChild(i));
        return count;
    }

    VQmtSdkManager* manager = nullptr;
    VQmtScene* scene = nullptr;
    VQmtStreamOptionsMotionReader* options = nullptr;
};

} // namespace

TEST(AcclaimModel, OrderCodesFollowTheLastTwoRotationDofs)
{
    struct Case
    {
        std::vector<int> dofs;
        int code;
    } cases[] = {
        {{VQmtAsfNode::eRX, VQmtAsfNode::eRY, VQmtAsfNode::eRZ}, 0},
        {{VQmtAsfNode::eRZ, VQmtAsfNode::eRY, VQmtAsfNode::eRX}, 10},
        {{VQmtAsfNode::eRY, VQmtAsfNode::eRZ, VQmtAsfNode::eRX}, 4},
        {{VQmtAsfNode::eRX, VQmtAsfNode::eRZ, VQmtAsfNode::eRY}, 2},
        {{VQmtAsfNode::eRY, VQmtAsfNode::eRX, VQmtAsfNode::eRZ}, 6},
        {{VQmtAsfNode::eRZ, VQmtAsfNode::eRX, VQmtAsfNode::eRY}, 8},
        {{VQmtAsfNode::eTX, VQmtAsfNode::eTY, VQmtAsfNode::eTZ}, 0},
        {{VQmtAsfNode::eRX}, 10},
    };
    for (const Case& c : cases) {
        VQmtAsfNode bone;
        for (int kind : c.dofs)
            bone.AddDof(kind);
        EXPECT_EQ(bone.GetOrderCode(), c.code);
    }
}

TEST(AcclaimModel, EulerConversionsTurnAsTheirOrderSays)
{
    VgeRMatrix m;
    double v[3] = {0.0, 0.0, 90.0};
    V2RM(m, v, 0);
    // The row vector (1, 0, 0) becomes (0, 1, 0).
    EXPECT_NEAR(m[0][0], 0.0, 1e-12);
    EXPECT_NEAR(m[0][1], 1.0, 1e-12);
    double back[3];
    RM2V(back, m, 0);
    EXPECT_NEAR(back[2], 90.0, 1e-9);

    // Every order: the angles come back, and the matrix is the product of
    // the single-axis turns in the order's sequence.
    const int sequence[6][3] = {{0, 1, 2}, {0, 2, 1}, {1, 2, 0}, {1, 0, 2}, {2, 0, 1}, {2, 1, 0}};
    for (int code = 0; code < 12; code += 2) {
        const double angles[3] = {12.5, -33.25, 71.0};
        double copy[3] = {angles[0], angles[1], angles[2]};
        VgeRMatrix turned;
        V2RM(turned, copy, code);
        VgeRMatrix expected;
        for (int axis : sequence[code / 2]) {
            double single[3] = {0.0, 0.0, 0.0};
            single[axis] = angles[axis];
            VgeRMatrix one;
            V2RM(one, single, 0);
            expected = RMProduct(expected, one);
        }
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j)
                EXPECT_NEAR(turned[i][j], expected[i][j], 1e-12) << "code " << code;
        double read[3];
        RM2V(read, turned, code);
        for (int k = 0; k < 3; ++k)
            EXPECT_NEAR(read[k], angles[k], 1e-9) << "code " << code;
    }
}

TEST(AcclaimModel, RemoveDummyHandsChildrenToTheGrandparent)
{
    VQmtAsfScene skeleton;
    skeleton.mRoot = new VQmtAsfNode();
    skeleton.mRoot->SetName("root");
    VQmtAsfNode* sibling = new VQmtAsfNode();
    sibling->SetName("sibling");
    sibling->AddDof(VQmtAsfNode::eRX);
    VQmtAsfNode* dummy = new VQmtAsfNode();
    dummy->SetName("dummy");
    dummy->mOffset = VQmtVector4(1.0, 2.0, 3.0, 1.0);
    VQmtAsfNode* g1 = new VQmtAsfNode();
    g1->SetName("g1");
    g1->AddDof(VQmtAsfNode::eRX);
    g1->mOffset = VQmtVector4(10.0, 0.0, 0.0, 1.0);
    VQmtAsfNode* g2 = new VQmtAsfNode();
    g2->SetName("g2");
    g2->AddDof(VQmtAsfNode::eRY);
    skeleton.mRoot->AddChild(sibling);
    skeleton.mRoot->AddChild(dummy);
    dummy->AddChild(g1);
    dummy->AddChild(g2);
    skeleton.mRoot->RemoveDummy(true, true);
    ASSERT_EQ(skeleton.mRoot->GetChildCount(), 3);
    EXPECT_STREQ(skeleton.mRoot->GetChild(0)->mName, "sibling");
    EXPECT_STREQ(skeleton.mRoot->GetChild(1)->mName, "g2");
    EXPECT_STREQ(skeleton.mRoot->GetChild(2)->mName, "g1");
    EXPECT_DOUBLE_EQ(g1->mOffset[0], 11.0);
    EXPECT_DOUBLE_EQ(g1->mOffset[2], 3.0);
    EXPECT_EQ(skeleton.mRoot->Find("dummy"), nullptr);
    EXPECT_EQ(skeleton.mRoot->Find("G1"), nullptr);
}

TEST_F(Acclaim, HandWrittenFilesGiveWorldPositionsComputedByHand)
{
    ASSERT_TRUE(ReadAsf(Put("mocap.asf", kSkeleton)));
    VQmtNode* reference = Find("mocap:reference");
    ASSERT_NE(reference, nullptr);
    EXPECT_EQ(reference->GetParent(), scene->GetRootNode());
    ASSERT_NE(Find("knee_End"), nullptr);
    ASSERT_TRUE(ReadAmc(Put("walk.amc", kMotion)));
    EXPECT_STREQ(scene->GetCurrentTakeName(), "walk");

    // Frame 1: the root moved by (1, 2, 3) inches, the hip turned 90 degrees
    // about Z, the knee another 90 about Z.
    const double rate = 30.0;
    ExpectWorld("root", 0, rate, 2.54, 5.08, 7.62);
    ExpectWorld("hip", 0, rate, 2.54, 5.08, 7.62);
    ExpectWorld("knee", 0, rate, 2.54 - 25.4, 5.08, 7.62);
    ExpectWorld("knee_End", 0, rate, 2.54 - 25.4 - 12.7, 5.08, 7.62);
    // Frame 2: the rest pose.
    ExpectWorld("knee", 1, rate, 0.0, 25.4, 0.0);
    ExpectWorld("knee_End", 1, rate, 12.7, 25.4, 0.0);

    // The knee's single rz gives the order XYZ.
    ERotationOrder order = eEULER_ZYX;
    Find("knee")->GetRotationOrder(VQmtNode::eSourcePivotSet, order);
    EXPECT_EQ(order, eEULER_XYZ);
}

TEST_F(Acclaim, AxisOrdersAndRootPositionAreReadAsTheirNamesSay)
{
    // A bone turned 90 degrees about X, then 90 about Z ("xzy" axes are X,
    // then Z, then Y): its local Y axis ends on world Z.
    std::string text = kSkeleton;
    text.replace(text.find("axis 0 0 0 XYZ\n    dof rz"), 14, "axis 90 0 90 xzy");
    // The root position is a length in the file's unit (2 inches here).
    text.replace(text.find("length 1.0"), 10, "length 0.5");
    text.replace(text.find("position 0 0 0"), 14, "position 1 0 0");
    ASSERT_TRUE(ReadAsf(Put("axes.asf", text), nullptr, false));
    VQmtAsfScene* skeleton = options->GetASFScene();
    ASSERT_NE(skeleton, nullptr);
    VQmtAsfNode* knee = skeleton->mRoot->Find("knee");
    ASSERT_NE(knee, nullptr);
    EXPECT_EQ(knee->mAxisOrder, 2);
    // The row of the local Y axis.
    EXPECT_NEAR(knee->mAxisMatrix[1][0], 0.0, 1e-12);
    EXPECT_NEAR(knee->mAxisMatrix[1][1], 0.0, 1e-12);
    EXPECT_NEAR(std::fabs(knee->mAxisMatrix[1][2]), 1.0, 1e-12);
    // Bone lengths and the root position in centimetres: 10 × 2.54 / 0.5.
    EXPECT_NEAR(skeleton->mRoot->Find("hip")->mLength, 50.8, 1e-9);
    // With base translations kept as translations, the root node stands at
    // the root position.
    VQmtVector4 root;
    Find("root")->GetDefaultT(root);
    EXPECT_NEAR(root[0], 5.08, 1e-9);
}

TEST_F(Acclaim, BrokenSkeletonsFailWithTheirReasonAndAddNoNode)
{
    const std::string s = kSkeleton;
    struct Case
    {
        const char* name;
        std::string text;
        const char* reason;
    } cases[] = {
        {"loop", std::string(s).replace(s.find("    hip knee\n"), 0, "    knee hip\n"), "Bone hierarchy loops"},
        {"selfParent", std::string(s).replace(s.find("    hip knee\n"), 12, "    hip hip"), "Bone hierarchy loops"},
        {"unknownOrder", std::string(s).replace(s.find("axis 0 0 0 XYZ"), 14, "axis 0 0 0 XYQ"),
         "Unknown rotation order"},
        {"rootBone", std::string(s).replace(s.find("name knee"), 9, "name root"), "Forbidden bone name"},
        {"noRoot", s.substr(s.find(":bonedata")), "Bone data before the root section"},
        {"noLength", std::string(s).replace(s.find("    length 5\n"), 13, ""), "Bone has no length"},
        {"unknownParent", std::string(s).replace(s.find("hip knee"), 8, "hop knee"), "Unknown parent bone name (hop)"},
        {"endsInBoneData", s.substr(0, s.find(":hierarchy")), "Unexpected end of file"},
        {"sevenDofs", std::string(s).replace(s.find("dof rz"), 6, "dof rx ry rz rx ry rz rx"),
         "More than six degrees of freedom"},
        {"duplicateNames",
         std::string(s).replace(s.find("    hip knee\n"), 13, "").replace(s.find("name knee"), 9, "name hip"),
         "Duplicate names found in duplicateNames.asf:"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string error;
        EXPECT_FALSE(ReadAsf(Put(std::string(c.name) + ".asf", c.text), &error));
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
        EXPECT_EQ(scene->GetRootNode()->GetChildCount(), 0);
        EXPECT_EQ(options->GetASFScene(), nullptr);
    }
}

TEST_F(Acclaim, AnyVersionNumberReadsAsVersionOneTen)
{
    // Versions far outside an int's hundredths (found by the fuzz target),
    // not numbers at all, or another version: the skeleton reads as 1.10.
    const std::string s = kSkeleton;
    for (const char* version : {"5905511811", "-1e300", "1e308", "nan", "1.20", "x"}) {
        SCOPED_TRACE(version);
        std::string text = s;
        text.replace(s.find("1.10"), 4, version);
        std::string error;
        EXPECT_TRUE(ReadAsf(Put("version.asf", text), &error)) << error;
        scene->Clear();
    }
}

TEST_F(Acclaim, DeepChainsAreRefusedWithoutExhaustingTheStack)
{
    std::string text = ":root\n  order tx ty tz rx ry rz\n  axis xyz\n:bonedata\n";
    const int bones = VQmtAsfScene::kMaxDepth + 5;
    for (int i = 0; i < bones; ++i)
        text += "begin\nname b" + std::to_string(i) + "\ndirection 0 1 0\nlength 1\ndof rx\nend\n";
    text += ":hierarchy\nbegin\n";
    for (int i = bones - 1; i > 0; --i)
        text += "b" + std::to_string(i - 1) + " b" + std::to_string(i) + "\n";
    text += "end\n";
    std::string error;
    EXPECT_FALSE(ReadAsf(Put("deep.asf", text), &error));
    EXPECT_NE(error.find("deeper than"), std::string::npos) << error;
}

TEST_F(Acclaim, BrokenMotionFailsWithItsReasonAndAddsNothing)
{
    const std::string m = kMotion;
    struct Case
    {
        const char* name;
        std::string text;
        const char* reason;
    } cases[] = {
        {"cutInALine", m.substr(0, m.rfind(" 0\n")), "cut short"},
        {"cutAtALine", m.substr(0, m.rfind("knee 0\n")), "A frame lacks bone knee"},
        {"frameTwice", std::string(m).replace(m.find("\n2\n"), 3, "\n1\n"), "Frame 1 is given twice"},
        {"unknownBone", std::string(m).replace(m.find("knee 90"), 4, "kneo"), "Unknown bone name (kneo)"},
        {"rootTwice", std::string(m).replace(m.find("hip 0 0 90"), 10, "root 0 0 0 0 0 0"),
         "Unknown bone name (root)"},
        {"valueBeyondReason", std::string(m).replace(m.find("knee 90"), 7, "knee 1e300"), "Value out of range"},
        {"notANumber", std::string(m).replace(m.find("knee 90"), 7, "knee nan"), "\"nan\" is not a finite number"},
    };
    ASSERT_TRUE(ReadAsf(Put("mocap.asf", kSkeleton)));
    const int nodes = CountNodes(scene->GetRootNode());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string error;
        EXPECT_FALSE(ReadAmc(Put(std::string(c.name) + ".amc", c.text), &error));
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
        EXPECT_EQ(CountNodes(scene->GetRootNode()), nodes);
        EXPECT_EQ(Find("hip")->LclRotation.GetVFCurve("Z", c.name), nullptr);
    }

    // The prescan refuses what the read refuses.
    VQmtReaderAcclaimAmc reader(*manager);
    ASSERT_TRUE(reader.FileOpen(Put("indexed.amc", ":FORMAT FIRSTFRAME-INDEXED\n" + m).c_str()));
    EXPECT_EQ(reader.GetReadOptions(false), nullptr);
    EXPECT_NE(std::string(reader.GetLastErrorString()).find("Unsupported DOF line format"), std::string::npos);
    reader.FileClose();

    // Without an ASF read first, in a scene without a skeleton and with no
    // ASF file beside it, the read says it has no skeleton.
    options->Destroy();
    options = VQmtStreamOptionsMotionReader::Create(manager, "");
    VQmtScene* kept = scene;
    scene = VQmtScene::Create(manager, "fresh");
    std::string error;
    EXPECT_FALSE(ReadAmc(Put("walk.amc", m), &error));
    EXPECT_NE(error.find("no skeleton for the motion of walk.amc: an AMC file needs its ASF skeleton"),
              std::string::npos)
        << error;
    EXPECT_EQ(0, scene->GetRootNode()->GetChildCount());
    scene->Destroy();
    scene = kept;
}

TEST_F(Acclaim, AmcFindsItsSkeletonInTheOptionsBesideItOrInTheScene)
{
    const std::string asf = Put("mocap.asf", kSkeleton);
    const VString elsewhere = Put("body.asf", kSkeleton).c_str();
    struct Case
    {
        const char* name;
        bool nameFile;
        bool importFirst;
        std::string amc;
    } cases[] = {
        // The option names the skeleton's file.
        {"option", true, false, "named.amc"},
        // The ASF file of the same name beside the AMC file.
        {"beside", false, false, "mocap.amc"},
        // A skeleton an ASF import put in the scene before.
        {"scene", false, true, "walk.amc"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        VQmtScene* kept = scene;
        scene = VQmtScene::Create(manager, "fresh");
        if (c.importFirst) {
            ASSERT_TRUE(ReadAsf(asf));
        }
        const std::string path = Put(c.amc, kMotion);
        VQmtReaderAcclaimAmc reader(*manager);
        ASSERT_TRUE(reader.FileOpen(path.c_str()));
        VQmtStreamOptions* amcOptions = reader.GetReadOptions(false);
        ASSERT_NE(amcOptions, nullptr) << reader.GetLastErrorString();
        if (c.nameFile)
            amcOptions->GetOption("ASF FILE").Set(&elsewhere, eQmtString);
        EXPECT_TRUE(reader.Read(scene, amcOptions)) << reader.GetLastErrorString();
        amcOptions->Destroy();
        reader.FileClose();
        const std::string take = c.amc.substr(0, c.amc.find('.'));
        VQmtNode* hip = Find("hip");
        ASSERT_NE(hip, nullptr);
        EXPECT_NE(hip->LclRotation.GetVFCurve("Z", take.c_str()), nullptr);
        // One skeleton: the motion went onto the nodes already there.
        EXPECT_EQ(1, scene->GetRootNode()->GetChildCount());
        scene->Destroy();
        scene = kept;
    }
}

TEST_F(Acclaim, FramesOutOfOrderAreKeyedInTimeOrder)
{
    ASSERT_TRUE(ReadAsf(Put("mocap.asf", kSkeleton)));
    const std::string m = kMotion;
    const size_t second = m.find("2\n");
    const std::string swapped = m.substr(0, m.find("1\n")) + m.substr(second) + m.substr(m.find("1\n"), second - m.find("1\n"));
    ASSERT_TRUE(ReadAmc(Put("swapped.amc", swapped)));
    VFCurve* curve = Find("hip")->LclRotation.GetVFCurve("Z", "swapped");
    ASSERT_NE(curve, nullptr);
    ASSERT_EQ(curve->KeyGetCount(), 2);
    EXPECT_LT(curve->KeyGetTime(0), curve->KeyGetTime(1));
    EXPECT_NEAR(curve->KeyGetValue(0), 90.0, 1e-6);
    EXPECT_NEAR(curve->KeyGetValue(1), 0.0, 1e-6);
    ExpectWorld("knee", 0, 30.0, 2.54 - 25.4, 5.08, 7.62);
}

// A motion of `frames` frames on kSkeleton: the hip turns about Z by a
// value of its frame, the knee by another; a first frame written long
// (values with many digits) or without the knee, as asked.
std::string LongMotion(int frames, bool longFirstFrame, bool kneeFromSecondFrame)
{
    std::string text = ":FULLY-SPECIFIED\n:DEGREES\n";
    for (int f = 0; f < frames; ++f) {
        text += std::to_string(f + 1) + "\nroot 0 0 0 0 0 0\n";
        if (f == 0 && longFirstFrame)
            text += "hip 0.000000000000000000000000000000000000000000000000 "
                    "0.000000000000000000000000000000000000000000000000 0\n";
        else
            text += "hip 0 0 " + std::to_string(f * 37 % 91) + "\n";
        if (f > 0 || !kneeFromSecondFrame)
            text += "knee " + std::to_string(f * 53 % 89) + "\n";
    }
    return text;
}

// A motion longer than any first guess at its length is keyed whole:
// whether the count is the file's, missing (0 reads every frame) or more
// than the file holds, whether the first frame is longer than the others,
// and for a bone the first frame lacks.
TEST_F(Acclaim, LongMotionIsKeyedWholeWhateverItsCountAndFirstFrameSay)
{
    const int frames = 300;
    struct Case
    {
        const char* name;
        int count;
        bool longFirstFrame;
        bool kneeFromSecondFrame;
    } cases[] = {
        {"counted", -1, false, false},
        {"uncounted", 0, false, false},
        {"overcounted", VQmtFileAcclaimAmc::kMaxFrameIndex, false, false},
        {"longFirst", 0, true, false},
        {"longFirstCounted", -1, true, false},
        {"kneeLate", -1, false, true},
        {"kneeLateUncounted", 0, true, true},
    };
    ASSERT_TRUE(ReadAsf(Put("mocap.asf", kSkeleton)));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string error;
        ASSERT_TRUE(ReadAmc(Put(std::string(c.name) + ".amc", LongMotion(frames, c.longFirstFrame,
                                                                         c.kneeFromSecondFrame)),
                            &error, c.count))
            << error;
        VFCurve* hip = Find("hip")->LclRotation.GetVFCurve("Z", c.name);
        VFCurve* knee = Find("knee")->LclRotation.GetVFCurve("Z", c.name);
        ASSERT_NE(hip, nullptr);
        ASSERT_NE(knee, nullptr);
        ASSERT_EQ(hip->KeyGetCount(), frames);
        const int first = c.kneeFromSecondFrame ? 1 : 0;
        ASSERT_EQ(knee->KeyGetCount(), frames - first);
        for (int f = 1; f < frames; ++f) {
            EXPECT_NEAR(hip->KeyGetValue(f), f * 37 % 91, 1e-4) << "frame " << f;
            EXPECT_NEAR(knee->KeyGetValue(f - first), f * 53 % 89, 1e-4) << "frame " << f;
            EXPECT_EQ(hip->KeyGetTime(f).Get(), knee->KeyGetTime(f - first).Get()) << "frame " << f;
            EXPECT_LT(hip->KeyGetTime(f - 1), hip->KeyGetTime(f)) << "frame " << f;
        }
    }
}

// The room a read reserves for its samples follows the file, not a count
// the options give: a count no file of that size can hold reserves about
// what the file holds.
TEST_F(Acclaim, SampleRoomFollowsTheFileNotTheCount)
{
    const int frames = 300;
    const std::string motion = LongMotion(frames, false, false);
    VQmtAsfScene skeleton;
    VQmtFileAcclaimAsf asf(false);
    ASSERT_TRUE(asf.Open(Put("mocap.asf", kSkeleton).c_str(), "r"));
    ASSERT_TRUE(asf.Read(&skeleton, true, true, true));
    VQmtFileAcclaimAmc amc(false);
    ASSERT_TRUE(amc.Open(Put("walk.amc", motion).c_str(), "r"));
    VQmtStreamOptionsMotionReader* amcOptions = VQmtStreamOptionsMotionReader::Create(manager, "");
    ASSERT_TRUE(amc.ReadOptions(amcOptions));
    VMotionOptions::SetInt(*amcOptions, "FRAME COUNT", VQmtFileAcclaimAmc::kMaxFrameIndex);
    EXPECT_TRUE(amc.Read(&skeleton, amcOptions, true, true)) << amc.GetReadError().Buffer();
    amcOptions->Destroy();
    // Root, hip and knee: times and six, three and three values a frame.
    const size_t slots = frames * (7 + 4 + 4);
    EXPECT_EQ(skeleton.mRoot->Find("hip")->GetSampleCount(), size_t(frames));
    EXPECT_EQ(skeleton.mRoot->Find("knee")->GetSampleCount(), size_t(frames));
    EXPECT_GE(skeleton.mSamples.capacity(), slots);
    EXPECT_LE(skeleton.mSamples.capacity(), 4 * slots);
    skeleton.ReleaseSamples();
    EXPECT_EQ(skeleton.mSamples.capacity(), 0u);
    EXPECT_FALSE(skeleton.mRoot->Find("hip")->HasSamples());
}

TEST_F(Acclaim, PrescanGivesRateStartAndCount)
{
    struct Case
    {
        const char* header;
        int frames;
        double rate;
        int count;
        int startFrames;
    } cases[] = {
        {":SAMPLES-PER-SECOND 120\n", 2, 120.0, 2, 0},
        {":FRAME-RANGE 1-1\n", 2, 30.0, 1, 1},
        {":FRAME-RANGE 10-5\n", 2, 30.0, 2, 10},
        {":format anything\n:unknown keyword\n", 2, 30.0, 2, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.header);
        VQmtReaderAcclaimAmc reader(*manager);
        ASSERT_TRUE(reader.FileOpen(Put("prescan.amc", std::string(c.header) + kMotion).c_str()));
        VQmtStreamOptionsMotionReader* prescan = static_cast<VQmtStreamOptionsMotionReader*>(reader.GetReadOptions(false));
        ASSERT_NE(prescan, nullptr);
        EXPECT_DOUBLE_EQ(VMotionOptions::GetDouble(*prescan, "FRAME RATE"), c.rate);
        EXPECT_EQ(VMotionOptions::GetInt(*prescan, "FRAME COUNT"), c.count);
        EXPECT_EQ(VMotionOptions::GetTime(*prescan, "START").Get(), (prescan->GetFramePeriod() * c.startFrames).Get());
        prescan->Destroy();
        reader.FileClose();
    }
}

TEST_F(Acclaim, TakeNamesAvoidTheScenesTakes)
{
    ASSERT_TRUE(ReadAsf(Put("mocap.asf", kSkeleton)));
    const std::string amc = Put("walk.amc", kMotion);
    ASSERT_TRUE(ReadAmc(amc));
    ASSERT_TRUE(ReadAmc(amc));
    EXPECT_STREQ(scene->GetCurrentTakeName(), "walk 1");
    ASSERT_TRUE(ReadAmc(amc));
    EXPECT_STREQ(scene->GetCurrentTakeName(), "walk 2");
    // The merge found the skeleton's nodes: no second skeleton.
    int roots = 0;
    for (int i = 0; i < scene->GetRootNode()->GetChildCount(); ++i)
        roots += std::string(scene->GetRootNode()->GetChild(i)->GetName()) == "mocap:reference" ? 1 : 0;
    EXPECT_EQ(roots, 1);
}

TEST_F(Acclaim, WrittenSkeletonHasTheFormatsLayout)
{
    ASSERT_TRUE(ReadAsf(Put("mocap.asf", kSkeleton)));
    ASSERT_TRUE(ReadAmc(Put("walk.amc", kMotion)));
    Find("root")->SetSelected(true);
    const std::string asf = Path("out.asf");
    const std::string amc = Path("out.amc");
    ASSERT_TRUE(WriteAsfAmc(asf, amc, 2, 30.0));
    const std::string written = Load(asf);
    EXPECT_EQ(written.find(":version 1.10\n:name ASF\n:units\n  mass 1\n  length 1\n  angle deg\n"), 0u) << written;
    EXPECT_NE(written.find("  order  tx ty tz rx ry rz\n  position 0 0 0\n  orientation 0 0 0\n"), std::string::npos)
        << written;
    // Directions and lengths come from the bones: the hip 10 inches up.
    EXPECT_NE(written.find("    name hip\n    direction 0 1 0\n    length 10\n"), std::string::npos) << written;
    EXPECT_NE(written.find("    name knee\n    direction 1 0 0\n    length 5\n"), std::string::npos) << written;
    EXPECT_NE(written.find(":hierarchy\n  begin\n    root hip\n    hip knee\n  end\n"), std::string::npos) << written;
    const std::string motion = Load(amc);
    EXPECT_EQ(motion.find(":SAMPLES-PER-SECOND 30\n:FULLY-SPECIFIED\n:DEGREES\n1\nroot  0.99999"), 0u) << motion;
    // The knee keeps the one DOF it was read with.
    EXPECT_NE(motion.find("\nhip  0 0 90\nknee  90\n2\n"), std::string::npos) << motion;
    // The same scene writes the same bytes.
    ASSERT_TRUE(WriteAsfAmc(Path("again.asf"), Path("again.amc"), 2, 30.0));
    EXPECT_EQ(Load(Path("again.asf")), written);
    EXPECT_EQ(Load(Path("again.amc")), motion);
}

// The DOF line and the limits of the knee in the skeleton written after
// the scene read from kSkeleton was changed as each case says: the DOFs and
// limits read stay where the scene agrees with them.
TEST_F(Acclaim, WrittenSkeletonKeepsTheDofsAndLimitsReadWhereTheSceneAgrees)
{
    struct Case
    {
        const char* what;
        void (*change)(VQmtNode* knee);
        const char* knee;
    };
    const Case cases[] = {
        {"as read", [](VQmtNode*) {}, "    dof rz\n    limits( -inf , inf )\n\n"},
        {"turned about an axis the DOFs leave out",
         [](VQmtNode* knee) { knee->SetDefaultR(VQmtVector4(0.0, 30.0, 0.0, 0.0)); },
         "    dof rx ry rz\n    limits( -inf , inf )\n( -inf , inf )\n( -inf , inf )\n\n"},
        // A lone "rz" turns in the order XYZ.
        {"of another rotation order",
         [](VQmtNode* knee) { knee->SetRotationOrder(VQmtNode::eSourcePivotSet, eEULER_ZYX); }, "    dof rz ry rx\n"},
        {"limited in the scene",
         [](VQmtNode* knee) {
             VQmtNodeLimits* limits = knee->GetLimits();
             limits->SetRotationLimitActive(true);
             limits->mRotationLimits.SetLimitMinActive(false, false, true);
             limits->mRotationLimits.SetLimitMin(VQmtVector4(0.0, 0.0, -10.0, 0.0));
         },
         "    dof rz\n    limits( -10.000000 , inf )\n\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(ReadWalkIntoANewScene());
        c.change(Find("knee"));
        ASSERT_TRUE(WriteAsfAmc(Path("out.asf"), Path("out.amc"), 2, 30.0));
        const std::string written = Load(Path("out.asf"));
        // The hip's three DOFs and limit stay in every case.
        EXPECT_NE(written.find("    dof rx ry rz\n    limits( -160.000000 , 20.000000 )\n( -inf , inf )\n"
                               "( -inf , inf )\n\n  end\n  begin\n    id 2\n    name knee\n"),
                  std::string::npos)
            << written;
        const size_t knee = written.find("    name knee\n");
        ASSERT_NE(knee, std::string::npos) << written;
        EXPECT_NE(written.find(c.knee, knee), std::string::npos) << written;
    }
}

// Translations asked of every bone leave the DOFs read to a bone that
// stays at its offset, and give their own to one that moves.
TEST_F(Acclaim, WrittenSkeletonAskedForTranslationsKeepsTheDofsReadOfBonesThatStay)
{
    struct Case
    {
        const char* what;
        bool moves;
        const char* knee;
    };
    const Case cases[] = {
        {"staying at its offset", false, "    dof rz\n"},
        {"moving along X", true, "    dof tx ty tz "},
    };
    writeTranslation = true;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(ReadWalkIntoANewScene());
        VQmtNode* knee = Find("knee");
        const char* take = scene->GetCurrentTakeName();
        ASSERT_NE(knee->LclTranslation.GetVFCurveNode(true, take), nullptr);
        VFCurve* curve = knee->LclTranslation.GetVFCurve("X", take);
        ASSERT_NE(curve, nullptr);
        VQmtVector4 rest;
        knee->GetDefaultT(rest);
        for (int f = 0; f < 2; ++f) {
            VTime time;
            time.SetSecondDouble(f / 30.0);
            curve->KeySet(f, time, static_cast<float>(rest[0] + (c.moves ? 2.0 * f : 0.0)));
        }
        ASSERT_TRUE(WriteAsfAmc(Path("out.asf"), Path("out.amc"), 2, 30.0));
        const std::string written = Load(Path("out.asf"));
        const size_t at = written.find("    name knee\n");
        ASSERT_NE(at, std::string::npos) << written;
        EXPECT_NE(written.find(c.knee, at), std::string::npos) << written;
    }
}

// Which skeleton files read as kSkeleton does: the layout, the name and the
// mass unit may differ; bones, DOFs, their order, limits and units may not.
TEST_F(Acclaim, SameSkeletonTellsFilesThatReadMotionAlike)
{
    // kSkeleton with every `from` replaced; empty when there is none.
    auto changed = [](const std::string& from, const std::string& to) {
        std::string text = kSkeleton;
        if (text.find(from) == std::string::npos)
            return std::string();
        for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
            text.replace(at, from.size(), to);
        return text;
    };
    struct Case
    {
        const char* what;
        std::string text;
        bool same;
    };
    const Case cases[] = {
        {"the same file", kSkeleton, true},
        {"another name and mass unit", changed(":name mocap\n:units\n  mass 1.0", ":name other\n:units\n  mass 2.5"),
         true},
        {"the limits on one line",
         changed("(-160.0 20.0)\n           (-inf inf)\n           (-inf inf)", "(-160.0 20.0) (-inf inf) (-inf inf)"),
         true},
        {"another limit", changed("(-160.0 20.0)", "(-150.0 20.0)"), false},
        {"an open limit", changed("(-160.0 20.0)", "(-inf 20.0)"), false},
        {"the DOFs in another order", changed("dof rx ry rz", "dof rz ry rx"), false},
        {"a DOF fewer", changed("dof rx ry rz", "dof rx ry"), false},
        {"a longer bone", changed("length 10", "length 10.5"), false},
        {"another axis",
         changed("direction 1 0 0\n    length 5\n    axis 0 0 0", "direction 1 0 0\n    length 5\n    axis 0 0 30"),
         false},
        {"angles in radians", changed("angle deg", "angle rad"), false},
        {"another length unit", changed("length 1.0", "length 2.0"), false},
        {"the root elsewhere", changed("position 0 0 0", "position 0 0 5"), false},
        {"a bone renamed", changed("knee", "shin"), false},
    };
    const std::unique_ptr<VQmtAsfScene> reference(VQmtFileAcclaimAsf::ReadSkeleton(Put("a.asf", kSkeleton).c_str()));
    ASSERT_NE(reference, nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_FALSE(c.text.empty());
        const std::unique_ptr<VQmtAsfScene> other(VQmtFileAcclaimAsf::ReadSkeleton(Put("b.asf", c.text).c_str()));
        ASSERT_NE(other, nullptr);
        EXPECT_EQ(reference->SameSkeleton(*other), c.same);
        EXPECT_EQ(other->SameSkeleton(*reference), c.same);
    }
    // What no skeleton is read from.
    ASSERT_EQ(mkfifo(Path("fifo.asf").c_str(), 0644), 0);
    for (const char* name : {"fifo.asf", "missing.asf", "."})
        EXPECT_EQ(VQmtFileAcclaimAsf::ReadSkeleton(Path(name).c_str()), nullptr) << name;
    EXPECT_EQ(VQmtFileAcclaimAsf::ReadSkeleton(Put("broken.asf", ":root\n  axis QQQ\n").c_str()), nullptr);
}

TEST_F(Acclaim, FailedWritesSayWhyAndKeepTheTarget)
{
    ASSERT_TRUE(ReadAsf(Put("mocap.asf", kSkeleton)));
    ASSERT_TRUE(ReadAmc(Put("walk.amc", kMotion)));
    Find("root")->SetSelected(true);
    const std::string asf = Put("keep.asf", "old");
    const std::string amc = Put("keep.amc", "old");
    std::string error;
    {
        FileSizeLimit limit(64);
        EXPECT_FALSE(WriteAsfAmc(asf, amc, 2, 30.0, &error));
    }
    EXPECT_NE(error.find("File not created"), std::string::npos) << error;
    EXPECT_EQ(Load(asf), "old");
    EXPECT_EQ(Load(amc), "old");

    // A node named "root" below the exported top.
    VQmtNode* knee = Find("knee");
    knee->SetName("root");
    EXPECT_FALSE(WriteAsfAmc(Path("named.asf"), Path("named.amc"), 2, 30.0, &error));
    EXPECT_EQ(error, "Model name \"root\" is only allowed for the ASF root node.");
    // An AMC write without an ASF write first writes the motion of the
    // skeleton found, as one after an ASF write does (its checks included).
    VQmtWriterAcclaimAmc writer(*manager);
    VQmtStreamOptions* writeOptions = writer.GetWriteOptions();
    VMotionOptions::SetInt(*writeOptions, "FRAME COUNT", 2);
    static_cast<VQmtStreamOptionsMotionWriter*>(writeOptions)->SetTimeMode(VTime::eModeDefault, 30.0);
    ASSERT_TRUE(writer.FileCreate(Path("alone.amc").c_str()));
    EXPECT_FALSE(writer.Write(scene, writeOptions));
    EXPECT_EQ(std::string(writer.GetLastErrorString()), "Model name \"root\" is only allowed for the ASF root node.");
    writer.FileClose();
    EXPECT_FALSE(Exists(Path("alone.amc")));
    EXPECT_FALSE(Exists(Path("alone.asf")));
    knee->SetName("knee");
    ASSERT_TRUE(WriteAsfAmc(Path("pair.asf"), Path("pair.amc"), 2, 30.0, &error)) << error;
    ASSERT_TRUE(writer.FileCreate(Path("alone.amc").c_str()));
    EXPECT_TRUE(writer.Write(scene, writeOptions)) << writer.GetLastErrorString();
    EXPECT_EQ(Load(Path("alone.amc")), Load(Path("pair.amc")));
    // Its skeleton goes beside it, as the ASF write writes it.
    EXPECT_EQ(Load(Path("alone.asf")), Load(Path("pair.asf")));
    writeOptions->Destroy();
}

// An AMC write without an ASF write before it puts its skeleton beside the
// motion as the ASF file an AMC read looks for first, so the motion reads
// back alone onto the same skeleton with the same keys. A skeleton that
// cannot go there (a folder or a FIFO stands there) fails the whole write:
// no motion is left without its skeleton, and the FIFO is not opened.
TEST_F(Acclaim, AnAmcWrittenAloneReadsBackThroughTheSkeletonBesideIt)
{
    ASSERT_TRUE(ReadAsf(Put("mocap.asf", kSkeleton)));
    ASSERT_TRUE(ReadAmc(Put("walk.amc", kMotion)));
    Find("root")->SetSelected(true);
    auto writeAlone = [&](const std::string& amc, std::string& error) { return WriteAmcAlone(amc, 2, error); };
    std::string error;
    ASSERT_TRUE(writeAlone(Path("w.amc"), error)) << error;
    ASSERT_TRUE(Exists(Path("w.asf")));

    VQmtScene* back = VQmtScene::Create(manager, "back");
    VQmtReaderAcclaimAmc reader(*manager);
    ASSERT_TRUE(reader.FileOpen(Path("w.amc").c_str()));
    VQmtStreamOptions* readOptions = reader.GetReadOptions(false);
    ASSERT_NE(readOptions, nullptr) << reader.GetLastErrorString();
    EXPECT_TRUE(reader.Read(back, readOptions)) << reader.GetLastErrorString();
    readOptions->Destroy();
    reader.FileClose();
    for (const char* name : {"root", "hip", "knee"})
        ExpectSameMotion(Find(name), FindIn(back->GetRootNode(), name), name, 2, 30.0, 1e-4);
    back->Destroy();

    ASSERT_EQ(mkdir(Path("folder.asf").c_str(), 0755), 0);
    ASSERT_EQ(mkfifo(Path("fifo.asf").c_str(), 0644), 0);
    for (const char* name : {"folder", "fifo"}) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(writeAlone(Path(std::string(name) + ".amc"), error));
        EXPECT_NE(error.find("the skeleton file \"" + Path(std::string(name) + ".asf") +
                             "\" that goes beside the motion cannot be written"),
                  std::string::npos)
            << error;
        EXPECT_FALSE(Exists(Path(std::string(name) + ".amc")));
    }
}

// A motion that fails once its skeleton beside it was written (the disk
// full after the skeleton) takes that new skeleton away with it: a failed
// write leaves nothing new. A skeleton that stood there before stays.
TEST_F(Acclaim, AFailedMotionTakesTheSkeletonWrittenBesideItAway)
{
    ASSERT_TRUE(ReadAsf(Put("mocap.asf", kSkeleton)));
    ASSERT_TRUE(ReadAmc(Put("walk.amc", kMotion)));
    Find("root")->SetSelected(true);
    std::string error;
    ASSERT_TRUE(WriteAmcAlone(Path("whole.amc"), 200, error)) << error;
    struct stat skeleton;
    struct stat motion;
    ASSERT_EQ(stat(Path("whole.asf").c_str(), &skeleton), 0);
    ASSERT_EQ(stat(Path("whole.amc").c_str(), &motion), 0);
    // Room for the skeleton, not for the motion.
    ASSERT_LT(skeleton.st_size + 64, motion.st_size);
    {
        FileSizeLimit limit(static_cast<rlim_t>(skeleton.st_size + 64));
        EXPECT_FALSE(WriteAmcAlone(Path("cut.amc"), 200, error));
    }
    EXPECT_NE(error.find("File not created"), std::string::npos) << error;
    EXPECT_NE(error.find(std::strerror(EFBIG)), std::string::npos) << error;
    EXPECT_FALSE(Exists(Path("cut.amc")));
    EXPECT_FALSE(Exists(Path("cut.asf")));

    // Beside a skeleton of its own name, the free name taken goes again.
    const std::string kept = Put("mine.asf", "a skeleton of the user's");
    {
        FileSizeLimit limit(static_cast<rlim_t>(skeleton.st_size + 64));
        EXPECT_FALSE(WriteAmcAlone(Path("mine.amc"), 200, error));
    }
    EXPECT_EQ(Load(kept), "a skeleton of the user's");
    EXPECT_FALSE(Exists(Path("mine_1.asf")));
    EXPECT_FALSE(Exists(Path("mine.amc")));
}

// The skeleton an AMC write puts beside the motion never replaces another
// one: where the file of the motion's name is one the scene was read from,
// or holds what the user has (not this skeleton), it goes under the first
// free name NAME_N.asf, said with both names; where that file reads as the
// same skeleton, it serves and nothing is added.
TEST_F(Acclaim, TheSkeletonBesideAnAmcFileNeverReplacesAnother)
{
    ASSERT_TRUE(ReadAsf(Put("mocap.asf", kSkeleton)));
    ASSERT_TRUE(ReadAmc(Put("walk.amc", kMotion)));
    Find("root")->SetSelected(true);
    const std::string other = "a skeleton the user keeps\n";
    // A file the scene counts as read from (as a conversion counts its input
    // and the files the read opened), and files the user has.
    Put("kept.asf", other);
    Put("x.asf", other);
    Put("y.asf", other);
    Put("y_1.asf", other);
    std::string error;
    ASSERT_TRUE(WriteAmcAlone(Path("same.amc"), 2, error)) << error;
    const std::string same = Load(Path("same.asf"));
    struct Case
    {
        const char* motion;
        const char* usual;
        const char* written; // null: the usual one serves
        const char* why;
    };
    const Case cases[] = {
        {"kept.amc", "kept.asf", "kept_1.asf", "is a file the scene was read from"},
        {"x.amc", "x.asf", "x_1.asf", "holds a skeleton already"},
        {"y.amc", "y.asf", "y_2.asf", "holds a skeleton already"},
        {"same.amc", "same.asf", nullptr, nullptr},
    };
    const VFileReplacement::Inputs inputs({Path("kept.asf")});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.motion);
        std::vector<std::string> warnings;
        ASSERT_TRUE(WriteAmcAlone(Path(c.motion), 2, error, &warnings)) << error;
        if (c.written == nullptr) {
            EXPECT_EQ(warnings, std::vector<std::string>());
            EXPECT_EQ(Load(Path(c.usual)), same);
            EXPECT_FALSE(Exists(Path("same_1.asf")));
            continue;
        }
        ASSERT_EQ(warnings.size(), 1u);
        EXPECT_EQ(warnings[0].rfind("The skeleton is written to \"" + Path(c.written) + "\": \"" + Path(c.usual) +
                                        "\" beside the motion " + c.why + ", and is not written over.",
                                    0),
                  0u)
            << warnings[0];
        EXPECT_EQ(Load(Path(c.written)), same);
    }
    for (const char* name : {"kept.asf", "x.asf"})
        EXPECT_EQ(Load(Path(name)), other) << name;
    for (const char* name : {"y.asf", "y_1.asf"})
        EXPECT_EQ(Load(Path(name)), other) << name;
}

// An AMC read counts the skeleton file it opened among the files the scene
// was read from, by its full path, whether the file beside the motion or
// the one the option names; a read that found none opened nothing.
TEST_F(Acclaim, AnAmcReadNamesTheSkeletonFileItOpened)
{
    Put("walk.asf", kSkeleton);
    Put("named.asf", kSkeleton);
    Put("walk.amc", kMotion);
    Put("alone.amc", kMotion);
    struct Case
    {
        const char* motion;
        const char* option; // the "ASF FILE" option, or null
        const char* opened; // null: none
    };
    const Case cases[] = {
        {"walk.amc", nullptr, "walk.asf"},
        {"walk.amc", "named.asf", "named.asf"},
        {"alone.amc", nullptr, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.motion) + (c.option != nullptr ? std::string(" with ") + c.option : ""));
        VQmtScene* read = VQmtScene::Create(manager, "read");
        VQmtReaderAcclaimAmc reader(*manager);
        ASSERT_TRUE(reader.FileOpen(Path(c.motion).c_str()));
        VQmtStreamOptions* readOptions = reader.GetReadOptions(false);
        ASSERT_NE(readOptions, nullptr) << reader.GetLastErrorString();
        if (c.option != nullptr) {
            const VString name(Path(c.option).c_str());
            readOptions->GetOption("ASF FILE").Set(&name, eQmtString);
        }
        EXPECT_EQ(reader.Read(read, readOptions), c.opened != nullptr) << reader.GetLastErrorString();
        EXPECT_EQ(reader.GetOpenedFiles(),
                  c.opened != nullptr ? std::vector<std::string>{Path(c.opened)} : std::vector<std::string>());
        readOptions->Destroy();
        reader.FileClose();
        read->Destroy();
    }
}

TEST_F(Acclaim, BiovisionAndAcclaimRoundTripsKeepRotationsAtEveryFrame)
{
    // A BVH skeleton with Z-first channels, pre-rotation free, animated in
    // every joint; written as BVH and as ASF with AMC, both read again.
    const char bvh[] = "HIERARCHY\n"
                       "ROOT Hips\n{\n  OFFSET 0 0 0\n"
                       "  CHANNELS 6 Xposition Yposition Zposition Zrotation Xrotation Yrotation\n"
                       "  JOINT Spine\n  {\n    OFFSET 0 10 0\n    CHANNELS 3 Zrotation Xrotation Yrotation\n"
                       "    JOINT Head\n    {\n      OFFSET 0 8 2\n      CHANNELS 3 Zrotation Xrotation Yrotation\n"
                       "      End Site\n      {\n        OFFSET 0 4 0\n      }\n    }\n  }\n"
                       "  JOINT Leg\n  {\n    OFFSET 5 -2 0\n    CHANNELS 3 Zrotation Xrotation Yrotation\n"
                       "    End Site\n    {\n      OFFSET 0 -20 0\n    }\n  }\n}\n"
                       "MOTION\nFrames: 4\nFrame Time: 0.0333333333\n"
                       "0 0 0 0 0 0 0 0 0 0 0 0 0 0 0\n"
                       "1.5 2.25 -3 10 20 30 -45.5 30.25 170.123 5 -89.5 12 33.3 -12.7 88.8\n"
                       "3 4.5 -6 123.456789 -88.7654321 17.0001 10 10 10 -170 45 90 0.001 179.9 -0.5\n"
                       "0 0 0 -30 60 -90 0 0 0 90 0 0 1 2 3\n";
    ASSERT_TRUE(ReadBvh(bvh));
    Find("Hips")->SetSelected(true);

    const int frames = 4;
    const double frameRate = 30.0;
    ASSERT_TRUE(WriteAsfAmc(Path("out.asf"), Path("out.amc"), frames, frameRate));
    {
        VQmtWriterBiovision bvhWriter(*manager);
        ASSERT_TRUE(bvhWriter.FileCreate(Path("out.bvh").c_str()));
        VQmtStreamOptions* writeOptions = bvhWriter.GetWriteOptions();
        VMotionOptions::SetInt(*writeOptions, "FRAME COUNT", frames);
        static_cast<VQmtStreamOptionsMotionWriter*>(writeOptions)->SetTimeMode(VTime::eModeDefault, frameRate);
        ASSERT_TRUE(bvhWriter.Write(scene, writeOptions));
        writeOptions->Destroy();
        bvhWriter.FileClose();
    }

    VQmtScene* original = scene;
    VQmtScene* fromBvh = VQmtScene::Create(manager, "bvh");
    scene = fromBvh;
    {
        VQmtReaderBiovision again(*manager);
        ASSERT_TRUE(again.FileOpen(Path("out.bvh").c_str()));
        VQmtStreamOptions* againOptions = again.GetReadOptions(false);
        ASSERT_TRUE(again.Read(scene, againOptions));
        againOptions->Destroy();
        again.FileClose();
    }
    scene = original;
    VQmtScene* fromAcclaim = ReadAsfAmcAsScene(Path("out.asf"), Path("out.amc"));
    ASSERT_NE(fromAcclaim, nullptr);

    struct Pair
    {
        const char* name;
        const char* acclaimName;
    } pairs[] = {{"Hips", "root"}, {"Spine", "Spine"}, {"Head", "Head"}, {"Leg", "Leg"}};
    for (const Pair& p : pairs) {
        VQmtNode* a = FindIn(original->GetRootNode(), p.name);
        VQmtNode* b = FindIn(fromBvh->GetRootNode(), p.name);
        VQmtNode* c = FindIn(fromAcclaim->GetRootNode(), p.acclaimName);
        ASSERT_NE(a, nullptr);
        ASSERT_NE(b, nullptr);
        ASSERT_NE(c, nullptr) << p.acclaimName;
        for (int f = 0; f < frames; ++f) {
            const VTime time = Frame(f, frameRate);
            const VQmtXMatrix ga = a->GetGlobalFromCurrentTake(time);
            const VQmtXMatrix gb = b->GetGlobalFromCurrentTake(time);
            EXPECT_LT(AngleBetween(ga, gb), 1e-4) << p.name << " BVH frame " << f;
        }
        ExpectSameMotion(a, c, (std::string(p.name) + " ASF+AMC").c_str(), frames, frameRate, 1e-3);
    }
    fromBvh->Destroy();
    fromAcclaim->Destroy();
}

TEST(AcclaimWriter, FirstFrameRoundsHalfUp)
{
    struct Case
    {
        double start;
        int first;
    } cases[] = {{1.5, 45}, {0.0166, 0}, {0.0167, 1}, {0.0, 0}, {-1.0, -30}};
    for (const Case& c : cases)
        EXPECT_EQ(VQmtWriterAcclaimAmc::FirstFrame(c.start, 30.0), c.first) << c.start;
}

TEST_F(Acclaim, FrameRangeAndCountFollowTheExportOptions)
{
    ASSERT_TRUE(ReadAsf(Put("mocap.asf", kSkeleton)));
    ASSERT_TRUE(ReadAmc(Put("walk.amc", kMotion)));
    Find("root")->SetSelected(true);
    VQmtWriterAcclaimAsf asfWriter(*manager);
    VQmtWriterAcclaimAmc amcWriter(*manager);
    VQmtStreamOptions* writeOptions = asfWriter.GetWriteOptions();
    VTime start;
    start.SetSecondDouble(1.5);
    VMotionOptions::SetTime(*writeOptions, "START", start);
    VMotionOptions::SetInt(*writeOptions, "FRAME COUNT", 10);
    VMotionOptions::SetBool(*writeOptions, "FRAME RANGE", true);
    static_cast<VQmtStreamOptionsMotionWriter*>(writeOptions)->SetTimeMode(VTime::eModeDefault, 30.0);
    ASSERT_TRUE(asfWriter.FileCreate(Path("range.asf").c_str()) && asfWriter.Write(scene, writeOptions));
    ASSERT_TRUE(amcWriter.FileCreate(Path("range.amc").c_str()) && amcWriter.Write(scene, writeOptions));
    writeOptions->Destroy();
    const std::string motion = Load(Path("range.amc"));
    EXPECT_EQ(motion.find(":SAMPLES-PER-SECOND 30\n:FRAME-RANGE 45-54\n"), 0u) << motion;
    // The frames are numbered from 1 whatever the range.
    EXPECT_NE(motion.find("\n10\nroot"), std::string::npos);
    EXPECT_EQ(motion.find("\n11\nroot"), std::string::npos);
}

TEST_F(Acclaim, EveryPrefixAndDamagedByteReadsOrFailsCleanly)
{
    // Every prefix of the pair, and copies with one byte changed: each
    // reads or fails with a reason, never beyond its buffers.
    const std::string asf = kSkeleton;
    const std::string amc = kMotion;
    std::vector<std::pair<std::string, std::string>> inputs;
    for (size_t n = 0; n <= asf.size(); n += 7)
        inputs.emplace_back(asf.substr(0, n), amc);
    for (size_t n = 0; n <= amc.size(); ++n)
        inputs.emplace_back(asf, amc.substr(0, n));
    unsigned seed = 12345;
    const char replacements[] = {'\0', '\n', ':', '-', '9', 'x', ' ', '('};
    for (int i = 0; i < 200; ++i) {
        seed = seed * 1103515245u + 12345u;
        std::string damaged = (i % 2 == 0) ? asf : amc;
        damaged[(seed >> 8) % damaged.size()] = replacements[(seed >> 4) % sizeof(replacements)];
        if (i % 2 == 0)
            inputs.emplace_back(damaged, amc);
        else
            inputs.emplace_back(asf, damaged);
    }
    for (const auto& input : inputs) {
        scene->Destroy();
        scene = VQmtScene::Create(manager, "scene");
        std::string error;
        if (!ReadAsf(Put("fuzz.asf", input.first), &error)) {
            EXPECT_FALSE(error.empty());
            EXPECT_EQ(scene->GetRootNode()->GetChildCount(), 0);
            continue;
        }
        const int nodes = CountNodes(scene->GetRootNode());
        if (!ReadAmc(Put("fuzz.amc", input.second), &error)) {
            EXPECT_FALSE(error.empty());
            EXPECT_EQ(CountNodes(scene->GetRootNode()), nodes);
        }
    }
}

TEST_F(Acclaim, PivotsAndOffsetsReachTheMotionAndTheSceneStaysAsItWas)
{
    // An animated chain whose joints turn about rotation pivots and carry
    // rotation and scaling offsets, pre- and post-rotations (the root too)
    // and a scaling with its own pivot; written as ASF with AMC and read
    // again, every joint stands where the source has it, turned as it is,
    // at every frame, and the source scene is left as it was.
    const char bvh[] = "HIERARCHY\n"
                       "ROOT Hips\n{\n  OFFSET 0 0 0\n"
                       "  CHANNELS 6 Xposition Yposition Zposition Zrotation Xrotation Yrotation\n"
                       "  JOINT Spine\n  {\n    OFFSET 0 10 0\n    CHANNELS 3 Zrotation Xrotation Yrotation\n"
                       "    JOINT Head\n    {\n      OFFSET 0 8 2\n      CHANNELS 3 Zrotation Xrotation Yrotation\n"
                       "      End Site\n      {\n        OFFSET 0 4 0\n      }\n    }\n  }\n"
                       "  JOINT Leg\n  {\n    OFFSET 5 -2 0\n    CHANNELS 3 Zrotation Xrotation Yrotation\n"
                       "    JOINT Foot\n    {\n      OFFSET 0 -20 0\n      CHANNELS 3 Zrotation Xrotation Yrotation\n"
                       "      End Site\n      {\n        OFFSET 0 -3 4\n      }\n    }\n  }\n}\n"
                       "MOTION\nFrames: 4\nFrame Time: 0.0333333333\n"
                       "0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0\n"
                       "1.5 2.25 -3 10 20 30 -45.5 30.25 170.123 5 -89.5 12 33.3 -12.7 88.8 20 -30 40\n"
                       "3 4.5 -6 123.45 -88.76 17 10 10 10 -170 45 90 0.001 179.9 -0.5 -60 15 5\n"
                       "0 0 0 -30 60 -90 0 0 0 90 0 0 1 2 3 0 0 0\n";
    ASSERT_TRUE(ReadBvh(bvh));

    struct Pivots
    {
        const char* name;
        VQmtVector4 rotationPivot;
        VQmtVector4 scalingOffset;
        VQmtVector4 preRotation;
        VQmtVector4 postRotation;
        VQmtVector4 scalingPivot;
        double scaling;
    } pivots[] = {
        {"Hips", VQmtVector4(1, -2, 0.5, 0), VQmtVector4(0, 0, 0, 0), VQmtVector4(10, 25, -40, 0),
         VQmtVector4(0, 0, 0, 0), VQmtVector4(0, 0, 0, 0), 1.0},
        {"Spine", VQmtVector4(0.5, 1.5, -1, 0), VQmtVector4(0.25, -0.75, 1, 0), VQmtVector4(0, 0, 0, 0),
         VQmtVector4(0, 0, 0, 0), VQmtVector4(0, 0, 0, 0), 1.0},
        {"Head", VQmtVector4(0, 2, 1, 0), VQmtVector4(-1, 0.5, 0, 0), VQmtVector4(20, -35, 50, 0),
         VQmtVector4(0, 0, 0, 0), VQmtVector4(0, 0, 0, 0), 1.0},
        {"Leg", VQmtVector4(-0.5, 0, 2, 0), VQmtVector4(0, 1, 0, 0), VQmtVector4(-15, 10, 5, 0),
         VQmtVector4(30, 0, -20, 0), VQmtVector4(1, 2, 3, 0), 1.5},
        {"Foot", VQmtVector4(0, -1, 0.5, 0), VQmtVector4(0.5, 0, -0.5, 0), VQmtVector4(0, 0, 0, 0),
         VQmtVector4(0, 0, 0, 0), VQmtVector4(0, 0, 0, 0), 1.0},
    };
    for (const Pivots& p : pivots) {
        VQmtNode* node = Find(p.name);
        ASSERT_NE(node, nullptr) << p.name;
        node->SetRotationActive(true);
        node->SetRotationPivot(VQmtNode::eSourcePivotSet, p.rotationPivot);
        node->SetScalingOffset(VQmtNode::eSourcePivotSet, p.scalingOffset);
        node->SetScalingPivot(VQmtNode::eSourcePivotSet, p.scalingPivot);
        node->SetPreRotation(VQmtNode::eSourcePivotSet, p.preRotation);
        node->SetPostRotation(VQmtNode::eSourcePivotSet, p.postRotation);
        node->LclScaling.Set(qmtVectorTemplate3<double>(p.scaling, p.scaling, p.scaling));
    }
    // Rotation offsets on the root and below it.
    Find("Hips")->SetRotationOffset(VQmtNode::eSourcePivotSet, VQmtVector4(2, 0, -1, 0));
    Find("Head")->SetRotationOffset(VQmtNode::eSourcePivotSet, VQmtVector4(0.5, -0.5, 1.5, 0));
    Find("Hips")->SetSelected(true);
    const std::vector<std::string> before = qmttest::DescribeScene(*scene);

    const int frames = 4;
    const double frameRate = 30.0;
    ASSERT_TRUE(WriteAsfAmc(Path("out.asf"), Path("out.amc"), frames, frameRate));
    EXPECT_EQ(qmttest::CompareDescriptions(before, qmttest::DescribeScene(*scene)), "");

    VQmtScene* fromAcclaim = ReadAsfAmcAsScene(Path("out.asf"), Path("out.amc"));
    ASSERT_NE(fromAcclaim, nullptr);
    const char* names[][2] = {{"Hips", "root"}, {"Spine", "Spine"}, {"Head", "Head"}, {"Leg", "Leg"}, {"Foot", "Foot"}};
    for (const auto& name : names)
        ExpectSameMotion(Find(name[0]), FindIn(fromAcclaim->GetRootNode(), name[1]), name[0], frames, frameRate, 1e-4);
    fromAcclaim->Destroy();
}

// Read with its skeleton and written back, an AMC file keeps every value of
// its bone lines within the reducer's tolerance, in its own channels and
// units; the reducer still drops keys where it may. In millimetres the
// root's sway along X, four times the tolerance in the file, is within it
// in the scene's centimetres: only a check in the file's unit keeps its
// keys.
TEST_F(Acclaim, WrittenBackEveryValueStaysWithinTheReducersTolerance)
{
    struct Case
    {
        const char* length;
        double sway;
    };
    const Case cases[] = {{"1.0", 0.004}, {"25.4", 0.04}};
    const int frames = 120;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("length ") + c.length);
        scene->Destroy();
        scene = VQmtScene::Create(manager, "scene");
        const std::string motion = bvhvalues::KneeAmc(frames, c.sway);
        const std::vector<double> original = bvhvalues::AmcBoneValues(motion);
        ASSERT_EQ(original.size(), static_cast<size_t>(frames) * 9);
        ASSERT_TRUE(ReadAsf(Put("knee.asf", bvhvalues::KneeAsf(c.length))));
        ASSERT_TRUE(ReadAmc(Put("knee.amc", motion)));
        Find("root")->SetSelected(true);
        std::string error;
        ASSERT_TRUE(WriteAsfAmc(Path("back.asf"), Path("back.amc"), frames, 120.0, &error)) << error;
        // The skeleton written may give another length unit: the root's
        // translations written back are compared in the file's.
        const std::string written = Load(Path("back.asf"));
        const size_t unit = written.find("\n  length ");
        ASSERT_NE(unit, std::string::npos) << written;
        const double scale = std::stod(c.length) / std::stod(written.substr(unit + 10));
        std::vector<double> back = bvhvalues::AmcBoneValues(Load(Path("back.amc")));
        for (size_t i = 0; i < back.size(); ++i) {
            if (i % 9 < 3)
                back[i] *= scale;
        }
        // A frame's nine values: the root's six, the knee's three.
        bvhvalues::ExpectSameValues(original, back, 9, 0.009);
        VFCurve* x = Find("root")->LclTranslation.GetVFCurve("X");
        ASSERT_NE(x, nullptr);
        EXPECT_LT(x->KeyGetCount(), frames);
    }
}

namespace {
// A skeleton whose one bone turns about X and Z only.
const char kTwoAxisSkeleton[] =
    ":version 1.10\n:name t\n:units\n  mass 1.0\n  length 1.0\n  angle deg\n:root\n  order TX TY TZ RX RY RZ\n"
    "  axis XYZ\n  position 0 0 0\n  orientation 0 0 0\n:bonedata\n  begin\n    id 1\n    name b\n"
    "    direction 1 0 0\n    length 10\n    axis 0 0 0 XYZ\n    dof rx rz\n  end\n:hierarchy\n  begin\n"
    "    root b\n  end\n";

// The bone lines ("b ...") of a written AMC file, in order.
std::vector<std::string> BoneLines(const std::string& amc)
{
    std::vector<std::string> lines;
    std::istringstream in(amc);
    for (std::string line; std::getline(in, line);) {
        if (line.rfind("b ", 0) == 0)
            lines.push_back(line);
    }
    return lines;
}
} // namespace

// A two-axis bone keeps its angles through a write, past 90 degrees too (the
// other Euler triple would need a Y turn the bone lacks), and a pose file
// (one frame) keeps its frame and its values, through AMC and BVH alike.
TEST_F(Acclaim, BonesKeepTheirOwnAxesAndAPoseKeepsItsOneFrame)
{
    struct Case
    {
        const char* label;
        const char* motion;
        int frames;
        std::vector<std::string> written;
    };
    const Case cases[] = {
        {"past 90 degrees", ":FULLY-SPECIFIED\n:DEGREES\n1\nroot 0 0 0 0 0 0\nb 100 10\n2\nroot 0 0 0 0 0 0\nb 101 11\n",
         2, {"b  100 10", "b  101 11"}},
        {"near -180 degrees", ":FULLY-SPECIFIED\n:DEGREES\n1\nroot 0 0 0 0 0 0\nb -170 -30\n", 1, {"b  -170 -30"}},
        {"a pose", ":FULLY-SPECIFIED\n:DEGREES\n1\nroot 0 0 0 0 0 0\nb 30 10\n", 1, {"b  30 10"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        scene->Destroy();
        scene = VQmtScene::Create(manager, "scene");
        ASSERT_TRUE(ReadAsf(Put("u.asf", kTwoAxisSkeleton)));
        ASSERT_TRUE(ReadAmc(Put("u.amc", c.motion)));
        EXPECT_EQ(VMotionOptions::GetInt(*options, "FRAME COUNT"), c.frames);
        Find("root")->SetSelected(true);
        std::string error;
        std::vector<std::string> warnings;
        ASSERT_TRUE(WriteAmcAlone(Path("w.amc"), c.frames, error, &warnings)) << error;
        EXPECT_EQ(BoneLines(Load(Path("w.amc"))), c.written);
        EXPECT_TRUE(warnings.empty()) << warnings.front();

        // Read back, the bone turns as it did at every frame.
        VQmtScene* back = ReadAsfAmcAsScene(Path("w.asf"), Path("w.amc"));
        ASSERT_NE(back, nullptr);
        ExpectSameMotion(Find("b"), FindIn(back->GetRootNode(), "b"), "b", c.frames, 30.0, 1e-4);
        back->Destroy();
    }

    // The pose through BVH: one frame with its values (Z, X, Y order).
    VQmtWriterBiovision bvh(*manager);
    VQmtStreamOptions* writeOptions = bvh.GetWriteOptions();
    VMotionOptions::SetInt(*writeOptions, "FRAME COUNT", 1);
    static_cast<VQmtStreamOptionsMotionWriter*>(writeOptions)->SetTimeMode(VTime::eModeDefault, 30.0);
    ASSERT_TRUE(bvh.FileCreate(Path("pose.bvh").c_str()));
    ASSERT_TRUE(bvh.Write(scene, writeOptions)) << bvh.GetLastErrorString();
    bvh.FileClose();
    writeOptions->Destroy();
    const std::string written = Load(Path("pose.bvh"));
    EXPECT_NE(written.find("Frames:\t1\n"), std::string::npos) << written;
    EXPECT_NE(written.find("\n0 0 0 0 0 0 10 30 0 \n"), std::string::npos) << written;
}

// A rotation that the bone's DOFs cannot hold (a turn about Y of a bone
// that turns about X and Z) is written as near as they allow, and the
// warning names the bone and how far it is off.
TEST_F(Acclaim, ARotationTheDofsCannotHoldIsWrittenWithAWarning)
{
    ASSERT_TRUE(ReadAsf(Put("u.asf", kTwoAxisSkeleton)));
    ASSERT_TRUE(ReadAmc(Put("u.amc", ":FULLY-SPECIFIED\n:DEGREES\n1\nroot 0 0 0 0 0 0\nb 0 0\n2\nroot 0 0 0 0 0 0\nb 0 0\n")));
    VFCurve* y = Find("b")->LclRotation.GetVFCurve("Y");
    ASSERT_NE(y, nullptr);
    y->KeySetValue(y->KeyAdd(VTime(0)), 25.0f);
    Find("root")->SetSelected(true);
    // Written on the skeleton read, as a motion for that skeleton file.
    VQmtWriterAcclaimAmc writer(*manager);
    VQmtStreamOptions* writeOptions = writer.GetWriteOptions();
    VMotionOptions::SetInt(*writeOptions, "FRAME COUNT", 2);
    auto* motion = static_cast<VQmtStreamOptionsMotionWriter*>(writeOptions);
    motion->SetTimeMode(VTime::eModeDefault, 30.0);
    motion->SetASFScene(options->GetASFScene(), false);
    ASSERT_TRUE(writer.FileCreate(Path("w.amc").c_str()));
    ASSERT_TRUE(writer.Write(scene, writeOptions)) << writer.GetLastErrorString();
    const std::vector<std::string> warnings = writer.GetWarnings();
    writer.FileClose();
    motion->SetASFScene(nullptr, false);
    writeOptions->Destroy();
    EXPECT_EQ(BoneLines(Load(Path("w.amc"))), (std::vector<std::string>{"b  0 0", "b  0 0"}));
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_EQ(warnings[0], "AMC file written with rotations that the rotation DOFs cannot hold: the bone of \"b\" "
                           "is written up to 25 degrees from its rotation in the scene.");
}

// The ASF and AMC writers walk a skeleton without a call a level: a chain
// as deep as the format holds is written on a 256 KB stack, and a deeper
// one (16,000 joints) is refused with its reason.
TEST_F(Acclaim, DeepChainsAreWrittenOnASmallStackOrRefusedWithTheirReason)
{
    struct Case
    {
        int depth;
        const char* error;
    };
    const Case cases[] = {{VQmtAsfScene::kMaxDepth - 1, ""}, {16000, "The skeleton is deeper than an ASF file can hold."}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.depth);
        scene->Destroy();
        scene = VQmtScene::Create(manager, "scene");
        JointChain(*scene, c.depth);
        std::string error = "not run";
        OnSmallStack(256 * 1024, [&] {
            error.clear();
            if (!WriteAsfAmc(Path("deep.asf"), Path("deep.amc"), 2, 30.0, &error) && error.empty())
                error = "failed without a reason";
        });
        EXPECT_EQ(error, c.error);
        if (c.error[0] != '\0')
            continue;
        const std::string deepest = "j" + std::to_string(c.depth - 1);
        EXPECT_NE(Load(Path("deep.asf")).find("name " + deepest + "\n"), std::string::npos);
        EXPECT_NE(Load(Path("deep.amc")).find("\n" + deepest + " "), std::string::npos);
    }
}
