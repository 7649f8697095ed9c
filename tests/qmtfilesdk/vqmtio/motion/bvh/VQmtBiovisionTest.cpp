// BVH files: hand-written files in the layouts other programs write read
// into skeletons whose joint world positions are computed by hand, the
// grammar's errors, and round trips through the writer.

#include "../common/MotionFixture.h"

#include "BvhMotionValues.h"
#include "SceneComparison.h"

#include "animation/fcurve/VFCurve.h"
#include "object/VQmtSdkManager.h"
#include "scene/attributes/VQmtNodeLimits.h"
#include "scene/graph/VQmtNode.h"
#include "scene/graph/VQmtScene.h"
#include "vqmtio/VQmtStreamOptionsMotionReader.h"
#include "vqmtio/VQmtStreamOptionsMotionWriter.h"
#include "vqmtio/motion/common/VMotionOptions.h"
#include "vqmtio/motion/bvh/VQmtFileBiovision.h"
#include "vqmtio/motion/bvh/VBVHJoint.h"
#include "vqmtio/motion/bvh/VQmtReaderBiovision.h"
#include "vqmtio/motion/bvh/VQmtWriterBiovision.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

// Z-first channels, an end site, 120 frames a second.
const char kZFirst[] = "HIERARCHY\n"
                       "ROOT Hips\n"
                       "{\n"
                       "  OFFSET 0 0 0\n"
                       "  CHANNELS 6 Xposition Yposition Zposition Zrotation Xrotation Yrotation\n"
                       "  JOINT Spine\n"
                       "  {\n"
                       "    OFFSET 0 10 0\n"
                       "    CHANNELS 3 Zrotation Xrotation Yrotation\n"
                       "    End Site\n"
                       "    {\n"
                       "      OFFSET 0 5 0\n"
                       "    }\n"
                       "  }\n"
                       "}\n"
                       "MOTION\n"
                       "Frames: 3\n"
                       "Frame Time: 0.0083333\n"
                       "1 2 3 0 0 0 0 0 0\n"
                       "0 0 0 90 0 0 0 90 0\n"
                       "0 0 0 179 0 0 0 0 0\n";

// X-first channels, lower-case keywords, a root offset and no translation
// channels below the root.
const char kXFirst[] = "hierarchy\n"
                       "root Body\n"
                       "{\n"
                       "\toffset 0 0 0\n"
                       "\tchannels 6 Xposition Yposition Zposition xrotation yrotation zrotation\n"
                       "\tjoint Arm\n"
                       "\t{\n"
                       "\t\toffset 10 0 0\n"
                       "\t\tchannels 3 Xrotation Yrotation Zrotation\n"
                       "\t\tEnd Site\n"
                       "\t\t{\n"
                       "\t\t\toffset 5 0 0\n"
                       "\t\t}\n"
                       "\t}\n"
                       "}\n"
                       "MOTION\n"
                       "Frames: 2\n"
                       "Frame Time: 0.0333333\n"
                       "0 0 0 0 0 0 0 0 0\n"
                       "0 0 0 90 90 0 0 0 0\n";

class Biovision : public MotionScratch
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
        scene->Destroy();
        manager->Destroy();
        MotionScratch::TearDown();
    }

    // Reads a file into the scene; the error text when the read fails.
    bool Read(const std::string& path, std::string* error = nullptr, bool reference = true)
    {
        VQmtReaderBiovision reader(*manager);
        if (!reader.FileOpen(path.c_str()))
            return false;
        VQmtStreamOptions* options = reader.GetReadOptions(false);
        bool read = false;
        if (options != nullptr) {
            VMotionOptions::SetBool(*options, "CREATE REFERENCE NODE", reference);
            rate = options->GetOption("FRAME RATE").IsValid() ? VMotionOptions::GetDouble(*options, "FRAME RATE") : 0.0;
            read = reader.Read(scene, options);
            options->Destroy();
        }
        if (!read && error != nullptr)
            *error = reader.GetLastErrorString();
        reader.FileClose();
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

    // The time of a frame as readers and writers step at the rate.
    VTime Frame(int index, double frameRate)
    {
        VQmtStreamOptionsMotionReader* options = VQmtStreamOptionsMotionReader::Create(manager, "");
        options->SetTimeMode(VTime::eModeDefault, frameRate);
        const VTime time = options->GetFramePeriod() * index;
        options->Destroy();
        return time;
    }

    void ExpectWorld(const char* name, int frame, double rate, double x, double y, double z)
    {
        VQmtNode* node = Find(name);
        ASSERT_NE(node, nullptr) << name;
        const VQmtVector4 t = node->GetGlobalFromCurrentTake(Frame(frame, rate)).GetT();
        EXPECT_NEAR(t[0], x, 1e-3) << name << " frame " << frame;
        EXPECT_NEAR(t[1], y, 1e-3) << name << " frame " << frame;
        EXPECT_NEAR(t[2], z, 1e-3) << name << " frame " << frame;
    }

    VQmtSdkManager* manager = nullptr;
    VQmtScene* scene = nullptr;
    double rate = 0.0;
};

TEST_F(Biovision, ZFirstFileGivesWorldPositionsComputedByHand)
{
    ASSERT_TRUE(Read(Put("walk.bvh", kZFirst)));
    EXPECT_DOUBLE_EQ(rate, 120.0);
    ASSERT_NE(Find("BVH:reference"), nullptr);
    EXPECT_STREQ(scene->GetCurrentTakeName(), "walk");
    ExpectWorld("Spine_End", 0, 120.0, 1.0, 17.0, 3.0);
    // Root turned 90 about Z, spine 90 about X: the tip goes first up the
    // spine's Z, then the spine swings onto -X.
    ExpectWorld("Spine", 1, 120.0, -10.0, 0.0, 0.0);
    ExpectWorld("Spine_End", 1, 120.0, -10.0, 0.0, 5.0);
    // 90 to 179 stays 179 (no jump through the equivalent triple).
    VQmtNode* hips = Find("Hips");
    EXPECT_NEAR(hips->LclRotation.GetVFCurve("Z")->Evaluate(Frame(2, 120.0)), 179.0, 1e-3);
}

TEST_F(Biovision, XFirstFileComposesRotationsInChannelOrder)
{
    ASSERT_TRUE(Read(Put("reach.bvh", kXFirst), nullptr, false));
    EXPECT_EQ(Find("BVH:reference"), nullptr);
    EXPECT_EQ(Find("Body")->GetParent(), scene->GetRootNode());
    ExpectWorld("Arm_End", 0, 30.0, 15.0, 0.0, 0.0);
    // Rx(90) · Ry(90) turns the arm's X offset onto +Y.
    ExpectWorld("Arm", 1, 30.0, 0.0, 10.0, 0.0);
    ExpectWorld("Arm_End", 1, 30.0, 0.0, 15.0, 0.0);
}

TEST_F(Biovision, HeldValuesKeepTheirPoseUntilAnyChannelChanges)
{
    // The hips hold still, then move only a position channel, then only a
    // rotation channel, then come back to the first frame's values.
    const char text[] = "HIERARCHY\nROOT Hips\n{\nOFFSET 0 0 0\n"
                        "CHANNELS 6 Xposition Yposition Zposition Zrotation Yrotation Xrotation\n"
                        "End Site\n{\nOFFSET 0 1 0\n}\n}\n"
                        "MOTION\nFrames: 5\nFrame Time: 0.1\n"
                        "1 2 3 0 0 30\n1 2 3 0 0 30\n4 2 3 0 0 30\n4 2 3 0 45 30\n1 2 3 0 0 30\n";
    ASSERT_TRUE(Read(Put("hold.bvh", text)));
    // Rx(30) turns the tip's (0, 1, 0) to (0, cos 30, sin 30); Ry(45) then
    // turns that about Y.
    const double c = std::cos(30.0 * M_PI / 180.0);
    const double s = std::sin(30.0 * M_PI / 180.0);
    const double h = s * std::sqrt(0.5);
    struct Pose
    {
        double hips[3];
        double tip[3];
    };
    const Pose poses[] = {{{1, 2, 3}, {1, 2 + c, 3 + s}},
                          {{1, 2, 3}, {1, 2 + c, 3 + s}},
                          {{4, 2, 3}, {4, 2 + c, 3 + s}},
                          {{4, 2, 3}, {4 + h, 2 + c, 3 + h}},
                          {{1, 2, 3}, {1, 2 + c, 3 + s}}};
    for (int frame = 0; frame < 5; ++frame) {
        const Pose& pose = poses[frame];
        ExpectWorld("Hips", frame, 10.0, pose.hips[0], pose.hips[1], pose.hips[2]);
        ExpectWorld("Hips_End", frame, 10.0, pose.tip[0], pose.tip[1], pose.tip[2]);
    }
}

TEST_F(Biovision, JointsGetLimitsAndABoneRotationSpaceThatKeepThePose)
{
    // Up has one child along +Y, Back one along -X, Fork two children (an
    // end site and Tip).
    const char text[] = "HIERARCHY\nROOT Root\n{\nOFFSET 0 0 0\n"
                        "CHANNELS 6 Xposition Yposition Zposition Zrotation Xrotation Yrotation\n"
                        "JOINT Up\n{\nOFFSET 1 2 3\nCHANNELS 3 Zrotation Xrotation Yrotation\n"
                        "JOINT Back\n{\nOFFSET 0 4 0\nCHANNELS 3 Zrotation Xrotation Yrotation\n"
                        "JOINT Fork\n{\nOFFSET -3 0 0\nCHANNELS 3 Zrotation Xrotation Yrotation\n"
                        "End Site\n{\nOFFSET 1 0 0\n}\n"
                        "JOINT Tip\n{\nOFFSET 0 1 0\nCHANNELS 0\nEnd Site\n{\nOFFSET 0 1 0\n}\n}\n}\n}\n}\n}\n"
                        "MOTION\nFrames: 1\nFrame Time: 0.04\n"
                        "0 0 0 0 0 0 0 170 0 -175 -160 170 0 0 0\n";
    ASSERT_TRUE(Read(Put("limits.bvh", text)));
    struct Case
    {
        const char* name;
        bool rotationLimit;
        VQmtVector4 pre;
    } cases[] = {
        {"Up", true, VQmtVector4(0.0, 0.0, 90.0, 0.0)},
        {"Back", true, VQmtVector4(0.0, 0.0, 180.0, 0.0)},
        {"Fork", false, VQmtVector4(0.0, 0.0, 0.0, 0.0)},
        {"Fork_End", true, VQmtVector4(0.0, 0.0, 0.0, 0.0)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        VQmtNode* node = Find(c.name);
        ASSERT_NE(node, nullptr);
        VQmtNodeLimits* limits = node->GetLimits();
        // Every joint below the root: translation limit at its offset.
        EXPECT_TRUE(limits->GetTranslationLimitActive());
        EXPECT_EQ(VQmtVector4(node->LclTranslation.Get()), limits->mTranslationLimits.GetLimitMin());
        EXPECT_EQ(c.rotationLimit, limits->GetRotationLimitActive());
        const VQmtVector4 pre = node->GetPreRotation(VQmtNode::eSourcePivotSet);
        const VQmtVector4 post = node->GetPostRotation(VQmtNode::eSourcePivotSet);
        for (int k = 0; k < 3; ++k) {
            EXPECT_NEAR(c.pre[k], pre[k], 1e-9);
            EXPECT_NEAR(c.pre[k], post[k], 1e-9);
        }
        ERotationOrder order = eEULER_XYZ;
        node->GetRotationOrder(VQmtNode::eSourcePivotSet, order);
        if (c.rotationLimit && c.pre != VQmtVector4(0.0, 0.0, 0.0, 0.0)) {
            EXPECT_EQ(eSPHERIC_XYZ, order);
            EXPECT_EQ(VQmtVector4(-180.0, -150.0, -150.0, 0.0), limits->mRotationLimits.GetLimitMin());
            EXPECT_EQ(VQmtVector4(180.0, 150.0, 150.0, 0.0), limits->mRotationLimits.GetLimitMax());
        } else {
            EXPECT_EQ(eEULER_XYZ, order);
        }
        EXPECT_TRUE(node->GetUseRotationSpaceForLimitOnly(VQmtNode::eSourcePivotSet) || !c.rotationLimit);
    }
    // The pose stays the file's: Up turned 170 degrees about X (past the
    // +-150 limit) carries Back to (1, 2, 3) + Rx(170) (0, 4, 0).
    const double a = 170.0 * 3.14159265358979323846 / 180.0;
    ExpectWorld("Back", 0, 25.0, 1.0, 2.0 + 4.0 * std::cos(a), 3.0 + 4.0 * std::sin(a));
    // Back's rotation (Z -175, X -160, Y 170) past every limit turns Fork's
    // offset (-3, 0, 0) as the file composes it.
    const double z = -175.0 * 3.14159265358979323846 / 180.0;
    const double x = -160.0 * 3.14159265358979323846 / 180.0;
    const double y = 170.0 * 3.14159265358979323846 / 180.0;
    // Rz Rx Ry applied to (-3, 0, 0): Ry first.
    double v[3] = {-3.0 * std::cos(y), 0.0, 3.0 * std::sin(y)};
    double w[3] = {v[0], v[1] * std::cos(x) - v[2] * std::sin(x), v[1] * std::sin(x) + v[2] * std::cos(x)};
    double u[3] = {w[0] * std::cos(z) - w[1] * std::sin(z), w[0] * std::sin(z) + w[1] * std::cos(z), w[2]};
    // Then Up's Rx(170) and the offsets above.
    const double back[3] = {u[0], 4.0 + u[1], u[2]};
    ExpectWorld("Fork", 0, 25.0, 1.0 + back[0], 2.0 + back[1] * std::cos(a) - back[2] * std::sin(a),
                3.0 + back[1] * std::sin(a) + back[2] * std::cos(a));
}

TEST_F(Biovision, TranslationKeysForEveryJointWithPositionChannels)
{
    std::string text = kXFirst;
    text.replace(text.find("channels 3 Xrotation Yrotation Zrotation"), 40, "channels 3 Xposition Yposition Zposition");
    text.replace(text.find("0 0 0 90 90 0 0 0 0"), 19, "0 0 0 0 0 0 11 1 2");
    ASSERT_TRUE(Read(Put("slide.bvh", text)));
    ExpectWorld("Arm", 1, 30.0, 11.0, 1.0, 2.0);
}

TEST_F(Biovision, RootOffsetIsKept)
{
    std::string text = kZFirst;
    text.replace(text.find("OFFSET 0 0 0"), 12, "OFFSET 4 5 6");
    text.replace(text.find("CHANNELS 6 Xposition Yposition Zposition Zrotation"), 50, "CHANNELS 3 Zrotation");
    text.replace(text.find("1 2 3 0 0 0 0 0 0"), 17, "0 0 0 0 0 0");
    text.replace(text.find("0 0 0 90 0 0 0 90 0"), 19, "0 0 0 0 0 0");
    text.replace(text.find("0 0 0 179 0 0 0 0 0"), 20, "0 0 0 0 0 0");
    ASSERT_TRUE(Read(Put("rest.bvh", text)));
    ExpectWorld("Hips", 0, 120.0, 4.0, 5.0, 6.0);
}

// A skeleton without a channel has frames that hold no value: they are
// read as such, without comparing values that are not there.
TEST_F(Biovision, FramesOfASkeletonWithoutChannelsHoldNothingToCompare)
{
    const std::string text = "HIERARCHY\nROOT Body\n{\nOFFSET 0 0 0\nCHANNELS 0\n}\nMOTION\nFrames: 2\n"
                             "Frame Time: 0.033333\n0\n0\n";
    std::string error;
    EXPECT_TRUE(Read(Put("still.bvh", text), &error)) << error;
    EXPECT_NE(Find("Body"), nullptr);
}

TEST_F(Biovision, BrokenFilesFailWithTheirReasonAndLeaveTheSceneAlone)
{
    const std::string z = kZFirst;
    // MOTION stands on line 16 of the file.
    ASSERT_EQ(15, std::count(z.begin(), z.begin() + static_cast<long>(z.find("MOTION")), '\n'));
    const char* const kFramesLine = "File is corrupted: \"Frames:\" and a number expected (line 17)";
    const char* const kFrameTimeLine = "File is corrupted: \"Frame Time:\" and a number expected (line 18)";
    struct Case
    {
        const char* name;
        std::string text;
        const char* reason;
    } cases[] = {
        {"channels7", std::string(z).replace(z.find("CHANNELS 3"), 10, "CHANNELS 7"), "between 0 and 6 (line 9)"},
        {"channelsNegative", std::string(z).replace(z.find("CHANNELS 3"), 10, "CHANNELS -1"), "(line 9)"},
        {"unknownChannel", std::string(z).replace(z.find("Zrotation Xrotation Yrotation"), 9, "Wrotation"),
         "unknown channel"},
        {"truncatedFrames", z.substr(0, z.rfind("0 0 0 179")), "a frame line is missing"},
        {"shortFrame", z.substr(0, z.rfind(" 0 0 0 0 0\n")) + "\n", "too few numbers"},
        {"noHierarchy", "ROOT Hips\nMOTION\nFrames: 1\nFrame Time: 0.1\n0\n", "not a BVH file: the first line is neither HIERARCHY nor MOTION"},
        {"secondRootWithoutHierarchy",
         std::string(z).replace(z.find("MOTION"), 0, "ROOT Again\n{\nOFFSET 0 0 0\nCHANNELS 0\n}\n"),
         "HIERARCHY or MOTION expected"},
        {"duplicateNames", std::string(z).replace(z.find("JOINT Spine"), 11, "JOINT Hips"),
         "Duplicate names found in duplicateNames.bvh:\n    Hips"},
        // What a file that ends in its motion header lacks, on the line
        // where it is missing.
        {"endsAtMotion", z.substr(0, z.find("Frames:")), kFramesLine},
        {"endsAfterFrames", z.substr(0, z.find("Frame Time:")), kFrameTimeLine},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string error;
        EXPECT_FALSE(Read(Put(std::string(c.name) + ".bvh", c.text), &error));
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
        EXPECT_EQ(scene->GetRootNode()->GetChildCount(), 0);
    }
}

// The frames are spaced by the frame time alone: one that gives no rate a
// take runs at is refused with the value and the bound.
TEST_F(Biovision, AFrameTimeThatGivesNoRateIsRefused)
{
    const std::string z = kZFirst;
    for (const char* time : {"0", "-0.1", "nan", "inf", "1e-9"}) {
        SCOPED_TRACE(time);
        std::string text = z;
        text.replace(text.find("0.0083333"), 9, time);
        std::string error;
        EXPECT_FALSE(Read(Put("time.bvh", text), &error));
        char expected[200];
        std::snprintf(expected, sizeof(expected),
                      "File is corrupted: \"Frame Time:\" %g gives no frame rate: a time of at least 1e-06 seconds (at "
                      "most 1000000 frames a second) is expected (line 18)",
                      std::strtod(time, nullptr));
        EXPECT_EQ(expected, error);
        EXPECT_EQ(scene->GetRootNode()->GetChildCount(), 0);
    }
}

TEST_F(Biovision, MotionHeaderGivesRateAndFrames)
{
    struct Case
    {
        const char* header;
        double rate;
        int frames;
    } cases[] = {
        {"Frames: 3\nFrame Time: 0.0333333\n", 30.0, 3},
        {"Frames: 3\nFrame Time: 0.011\n", 1.0 / 0.011, 3},
        {"Frames: -5\nFrame Time: 0.04\n", 25.0, 0},
    };
    const std::string z = kZFirst;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.header);
        std::string text = z;
        text.replace(text.find("Frames: 3"), 31, c.header);
        VQmtReaderBiovision reader(*manager);
        ASSERT_TRUE(reader.FileOpen(Put("header.bvh", text).c_str()));
        VQmtStreamOptions* options = reader.GetReadOptions(false);
        ASSERT_NE(options, nullptr);
        EXPECT_NEAR(VMotionOptions::GetDouble(*options, "FRAME RATE"), c.rate, 1e-9);
        EXPECT_EQ(VMotionOptions::GetInt(*options, "FRAME COUNT"), c.frames);
        EXPECT_TRUE(VMotionOptions::GetBool(*options, "CREATE REFERENCE NODE"));
        options->Destroy();
        reader.FileClose();
    }
}

TEST_F(Biovision, FrameCountBeyondTheFileFailsWithoutHugeAllocation)
{
    std::string text = kZFirst;
    text.replace(text.find("Frames: 3"), 9, "Frames: 2000000000");
    std::string error;
    EXPECT_FALSE(Read(Put("huge.bvh", text), &error));
    EXPECT_NE(error.find("can hold"), std::string::npos) << error;
}

TEST_F(Biovision, FrameCountOptionReadsOnlyThatManyFrames)
{
    VQmtReaderBiovision reader(*manager);
    ASSERT_TRUE(reader.FileOpen(Put("two.bvh", kZFirst).c_str()));
    VQmtStreamOptions* options = reader.GetReadOptions(false);
    ASSERT_NE(options, nullptr);
    VMotionOptions::SetInt(*options, "FRAME COUNT", 2);
    ASSERT_TRUE(reader.Read(scene, options));
    options->Destroy();
    reader.FileClose();
    EXPECT_EQ(Find("Hips")->LclRotation.GetVFCurve("Z")->KeyGetCount(), 2);
    EXPECT_EQ(Find("Spine_End")->LclRotation.GetVFCurve("Z"), nullptr);
}

TEST_F(Biovision, RowsBeyondTheFrameCountAreSaid)
{
    struct Case
    {
        std::string rows; // after the file's two rows
        int asked;        // "FRAME COUNT" (0: the file's)
        const char* message;
    } cases[] = {
        {"", 0, ""},
        {"0 0 0 45 0 0 0 0 0\n", 0,
         "1 line follows the 2 frames that \"Frames:\" announces (from line 21): it was left out.\n"},
        {"0 0 0 45 0 0 0 0 0\n\n0 0 0 45 0 0 0 0 0\n", 0,
         "2 lines follow the 2 frames that \"Frames:\" announces (from line 21): they were left out.\n"},
        // Fewer frames asked for: the rest is left out as asked.
        {"", 1, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rows);
        VQmtReaderBiovision reader(*manager);
        ASSERT_TRUE(reader.FileOpen(Put("rows.bvh", kXFirst + c.rows).c_str()));
        VQmtStreamOptions* options = reader.GetReadOptions(false);
        ASSERT_NE(options, nullptr);
        if (c.asked > 0)
            VMotionOptions::SetInt(*options, "FRAME COUNT", c.asked);
        EXPECT_TRUE(reader.Read(scene, options)) << reader.GetLastErrorString();
        options->Destroy();
        VString message;
        reader.GetMessage(message);
        EXPECT_EQ(c.message, std::string(message.Buffer()));
        reader.FileClose();
        scene->Destroy();
        scene = VQmtScene::Create(manager, "scene");
    }
}

TEST_F(Biovision, EndSiteWithoutBodyHasZeroOffsetAndSkipsTheNextLine)
{
    std::string text = kZFirst;
    text.replace(text.find("    {\n      OFFSET 0 5 0\n    }\n"), 32, "    the line after\n");
    ASSERT_TRUE(Read(Put("bare.bvh", text)));
    ExpectWorld("Spine_End", 0, 120.0, 1.0, 12.0, 3.0);
}

class BiovisionWriter : public Biovision
{
protected:
    // Writes the scene; the error text when the write fails.
    bool Write(const std::string& path, int frames, double frameRate, bool translation, std::string* error = nullptr)
    {
        // The writer starts at the first selected node down the single branch.
        if (VQmtNode* hips = Find("Hips"))
            hips->SetSelected(true);
        VQmtWriterBiovision writer(*manager);
        bool written = writer.FileCreate(path.c_str());
        VQmtStreamOptions* options = writer.GetWriteOptions();
        if (written) {
            VMotionOptions::SetInt(*options, "FRAME COUNT", frames);
            VMotionOptions::SetBool(*options, "TRANSLATION", translation);
            static_cast<VQmtStreamOptionsMotionWriter*>(options)->SetTimeMode(VTime::eModeDefault, frameRate);
            written = writer.Write(scene, options);
        }
        options->Destroy();
        if (!written && error != nullptr)
            *error = writer.GetLastErrorString();
        writer.FileClose();
        return written;
    }
};

TEST_F(BiovisionWriter, RoundTripKeepsRotationsAtEveryFrame)
{
    // Angles near the gimbal, past 180 and with many digits.
    std::string text = kZFirst;
    text.replace(text.find("0 0 0 179 0 0 0 0 0"), 20, "3.25 -7.125 9 123.456789 -88.7654321 17.0001 -45.5 30.25 170.123");
    ASSERT_TRUE(Read(Put("in.bvh", text)));
    const std::string out = Path("out.bvh");
    ASSERT_TRUE(Write(out, 3, 120.0, true));
    const std::string written = Load(out);
    EXPECT_NE(written.find("Frames:\t3\n"), std::string::npos);
    EXPECT_NE(written.find("End Site"), std::string::npos);

    VQmtScene* first = scene;
    scene = VQmtScene::Create(manager, "again");
    ASSERT_TRUE(Read(out));
    for (const char* name : {"Hips", "Spine"}) {
        VQmtNode* a = FindIn(first->GetRootNode(), name);
        VQmtNode* b = Find(name);
        ASSERT_NE(a, nullptr);
        ASSERT_NE(b, nullptr);
        for (int f = 0; f < 3; ++f) {
            const VTime time = Frame(f, 120.0);
            const VQmtXMatrix ga = a->GetGlobalFromCurrentTake(time);
            const VQmtXMatrix gb = b->GetGlobalFromCurrentTake(time);
            for (int i = 0; i < 4; ++i)
                for (int j = 0; j < 4; ++j)
                    EXPECT_NEAR(ga.Get(i, j), gb.Get(i, j), 2e-6 * (i == 3 ? 100.0 : 1.0)) << name << " frame " << f;
        }
    }
    first->Destroy();
}

// Written from the node the reader made to hold the skeleton, the file holds
// the skeleton's own joints: read and written again and again, the joints
// keep their names, count and depth, and stand where they stood, with or
// without a reference node of their own.
TEST_F(BiovisionWriter, SkeletonWrittenFromTheReferenceNodeReadsBack)
{
    ASSERT_TRUE(Read(Put("in.bvh", kZFirst)));
    const std::vector<std::string> joints = SkeletonOutline(Find("BVH:reference"));
    ASSERT_EQ(joints.size(), 3u);
    VQmtScene* first = scene;
    std::string out;
    for (int trip = 0; trip < 2; ++trip) {
        VQmtNode* reference = Find("BVH:reference");
        ASSERT_NE(reference, nullptr) << "trip " << trip;
        reference->SetSelected(true);
        out = Path("trip" + std::to_string(trip) + ".bvh");
        ASSERT_TRUE(Write(out, 3, 120.0, true));
        EXPECT_EQ(Load(out).rfind("HIERARCHY\nROOT Hips\n", 0), 0u) << Load(out);
        VQmtScene* previous = scene;
        scene = VQmtScene::Create(manager, "again");
        std::string error;
        ASSERT_TRUE(Read(out, &error)) << error;
        EXPECT_EQ(SkeletonOutline(Find("BVH:reference")), joints) << "trip " << trip;
        if (previous != first)
            previous->Destroy();
    }
    scene->Destroy();

    for (bool kept : {true, false}) {
        scene = VQmtScene::Create(manager, "again");
        std::string error;
        ASSERT_TRUE(Read(out, &error, kept)) << error;
        VQmtNode* b = Find("Spine");
        ASSERT_NE(b, nullptr);
        for (int f = 0; f < 3; ++f) {
            const VTime time = Frame(f, 120.0);
            const VQmtVector4 ta = FindIn(first->GetRootNode(), "Spine")->GetGlobalFromCurrentTake(time).GetT();
            const VQmtVector4 tb = b->GetGlobalFromCurrentTake(time).GetT();
            for (int i = 0; i < 3; ++i)
                EXPECT_NEAR(ta[i], tb[i], 1e-4) << "kept " << kept << " frame " << f;
        }
        scene->Destroy();
    }
    scene = first;
}

TEST_F(BiovisionWriter, ChannelOrderAndTranslationOption)
{
    std::string text = kZFirst;
    text.replace(text.find("1 2 3 0 0 0 0 0 0"), 17, "1 2 3 90 0 0 0 0 0");
    ASSERT_TRUE(Read(Put("turn.bvh", text)));
    const std::string out = Path("turn_out.bvh");
    ASSERT_TRUE(Write(out, 1, 30.0, false));
    const std::string written = Load(out);
    EXPECT_NE(written.find("  JOINT Spine\n  {\n    OFFSET 0 10 0\n    CHANNELS 3 Zrotation Xrotation Yrotation\n"),
              std::string::npos)
        << written;
    EXPECT_NE(written.find("Frame Time:\t0.0333333\n1 2 3 90 0 0 0 0 0 \n"), std::string::npos) << written;
    ASSERT_TRUE(Write(out, 0, 30.0, true));
    EXPECT_NE(Load(out).find("CHANNELS 6 Xposition Yposition Zposition Zrotation Xrotation Yrotation\n    End Site"),
              std::string::npos);
}

TEST_F(BiovisionWriter, FailedWriteSaysWhyAndKeepsTheTarget)
{
    ASSERT_TRUE(Read(Put("full.bvh", kZFirst)));
    const std::string out = Put("full_out.bvh", "before");
    std::string error;
    {
        FileSizeLimit limit(64);
        EXPECT_FALSE(Write(out, 3, 30.0, true, &error));
    }
    EXPECT_NE(error.find("File not created: "), std::string::npos) << error;
    EXPECT_EQ(Load(out), "before");
}

TEST_F(BiovisionWriter, NameWithBlankFailsWithTheNames)
{
    ASSERT_TRUE(Read(Put("blank.bvh", kZFirst)));
    Find("Spine")->SetName("Upper Spine");
    const std::string out = Path("blank_out.bvh");
    std::string error;
    EXPECT_FALSE(Write(out, 1, 30.0, true, &error));
    EXPECT_NE(error.find("Spaces are not allowed in BVH node names:\n    Upper Spine"), std::string::npos) << error;
    EXPECT_FALSE(Exists(out));
}

} // namespace


// The reader's key reducer leaves curves that give every value of the file
// within its tolerance in the file's own channels: a knee turned in Z, X, Y
// order near half turns in Z and Y with X near 84 degrees, where Z and Y
// move by 0.06 together while the joint itself barely turns (so the scene's
// own angles stay within the tolerance), and a hip whose Y channel holds
// between 176.60 and 176.61; written back in the same channels.
TEST_F(BiovisionWriter, WrittenBackEveryValueStaysWithinTheReducersTolerance)
{
    std::string text = "HIERARCHY\nROOT Hips\n{\n  OFFSET 0 0 0\n"
                       "  CHANNELS 6 Xposition Yposition Zposition Zrotation Xrotation Yrotation\n"
                       "  JOINT Knee\n  {\n    OFFSET 0 -40 0\n    CHANNELS 3 Zrotation Xrotation Yrotation\n"
                       "    End Site\n    {\n      OFFSET 0 -40 0\n    }\n  }\n}\nMOTION\n";
    const int frames = 120;
    text += "Frames: " + std::to_string(frames) + "\nFrame Time: 0.0083333\n";
    char line[200];
    for (int f = 0; f < frames; ++f) {
        const double wobble = std::sin(f * 0.21);
        const double z = -178.78 + 0.03 * wobble;
        const double x = 84.0 + 0.002 * std::cos(f * 0.17);
        const double y = -175.2 + 0.03 * wobble;
        const double still = 176.605 + 0.005 * std::sin(f * 0.37);
        std::snprintf(line, sizeof(line), "0 90 0 0 0 %.4f %.4f %.4f %.4f\n", still, z, x, y);
        text += line;
    }
    const std::vector<double> original = bvhvalues::MotionValues(text);
    ASSERT_EQ(original.size(), static_cast<size_t>(frames) * 9);
    ASSERT_TRUE(Read(Put("knee.bvh", text)));
    const std::string out = Path("back.bvh");
    ASSERT_TRUE(Write(out, frames, 120.0, false));
    const std::vector<double> back = bvhvalues::MotionValues(Load(out));
    ASSERT_EQ(back.size(), original.size());
    bvhvalues::ExpectSameValues(original, back, 9, 0.009);
    // The reducer still drops keys where it may: the near-still first half.
    VFCurve* x = Find("Knee")->LclRotation.GetVFCurve("X");
    ASSERT_NE(x, nullptr);
    EXPECT_LT(x->KeyGetCount(), frames);
}

// A joint's rotation, composed from its channels in any of the six orders
// (two or three of them), matches those channels again, whichever of the
// two angle sets of the rotation the file uses; a change past the tolerance
// in any one channel does not match.
TEST(BiovisionJoint, FrameMatchesItsOwnChannelsInEveryOrder)
{
    using J = VBVHJoint;
    const int orders[][3] = {
        {J::eXrotation, J::eYrotation, J::eZrotation}, {J::eXrotation, J::eZrotation, J::eYrotation},
        {J::eYrotation, J::eXrotation, J::eZrotation}, {J::eYrotation, J::eZrotation, J::eXrotation},
        {J::eZrotation, J::eXrotation, J::eYrotation}, {J::eZrotation, J::eYrotation, J::eXrotation}};
    const double angleSets[][3] = {{-178.78, 84.0, 176.605}, {12.5, -30.25, 170.0}, {179.99, -175.0, -0.5}};
    for (const auto& order : orders) {
        for (const auto& angles : angleSets) {
            for (int channels : {2, 3}) {
                VBVHJoint joint;
                joint.mChannelCount = channels + 1;
                joint.mChannelCodes[0] = J::eYposition;
                double values[4] = {7.25, angles[0], angles[1], angles[2]};
                for (int c = 0; c < channels; ++c)
                    joint.mChannelCodes[c + 1] = order[c];
                SCOPED_TRACE(std::to_string(order[0]) + std::to_string(order[1]) + std::to_string(order[2]) + " " +
                             std::to_string(angles[0]) + " with " + std::to_string(channels) + " channels");
                joint.SetFrame(values);
                const double translation[3] = {joint.mTranslation[0], joint.mTranslation[1], joint.mTranslation[2]};
                EXPECT_TRUE(joint.MatchesFrame(values, translation, joint.mRotation, 1e-6));
                for (int c = 0; c <= channels; ++c) {
                    double moved[4] = {values[0], values[1], values[2], values[3]};
                    moved[c] += 0.01;
                    EXPECT_FALSE(joint.MatchesFrame(moved, translation, joint.mRotation, 0.009)) << "channel " << c;
                    moved[c] = values[c] + 0.008;
                    EXPECT_TRUE(joint.MatchesFrame(moved, translation, joint.mRotation, 0.009)) << "channel " << c;
                }
            }
        }
    }
}

// A BVH file holds no start time: a motion that starts later is written
// from 0 with one warning that names its start; from 0, without one.
TEST_F(BiovisionWriter, AStartTheFileCannotHoldIsSaid)
{
    ASSERT_TRUE(Read(Put("in.bvh", kZFirst)));
    Find("Hips")->SetSelected(true);
    for (double seconds : {0.0, 1.5}) {
        VQmtWriterBiovision writer(*manager);
        ASSERT_TRUE(writer.FileCreate(Path("start.bvh").c_str()));
        VQmtStreamOptions* options = writer.GetWriteOptions();
        VMotionOptions::SetInt(*options, "FRAME COUNT", 2);
        VTime start;
        start.SetSecondDouble(seconds);
        VMotionOptions::SetTime(*options, "START", start);
        EXPECT_TRUE(writer.Write(scene, options)) << writer.GetLastErrorString();
        options->Destroy();
        writer.FileClose();
        const std::vector<std::string> expected =
            seconds == 0.0 ? std::vector<std::string>()
                           : std::vector<std::string>{"BVH files hold no start time: the motion, which starts at 1.5 "
                                                      "s, is written from 0 s."};
        EXPECT_EQ(writer.GetWarnings(), expected);
    }
}

namespace {
size_t CountOf(const std::string& text, const std::string& part)
{
    size_t count = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size()))
        ++count;
    return count;
}
} // namespace

// A JOINT with channels and no children (a toe held at one angle) is
// written back as a JOINT of its name with an end site where it stands,
// animated or not, and the file's ends stay where the file has them: every
// joint stands and turns as it did at every frame.
TEST_F(BiovisionWriter, LeafJointsStayJointsAndEndSitesStayPut)
{
    const std::string text = "HIERARCHY\nROOT Hips\n{\n  OFFSET 0 0 0\n"
                             "  CHANNELS 6 Xposition Yposition Zposition Zrotation Xrotation Yrotation\n"
                             "  JOINT Leg\n  {\n    OFFSET 0 -10 0\n    CHANNELS 3 Zrotation Xrotation Yrotation\n"
                             "    End Site\n    {\n      OFFSET 10 0 0\n    }\n  }\n"
                             "  JOINT Toes_L\n  {\n    OFFSET 5 0 0\n    CHANNELS 3 Zrotation Xrotation Yrotation\n  }\n"
                             "  JOINT Arm\n  {\n    OFFSET 0 10 0\n    CHANNELS 3 Zrotation Xrotation Yrotation\n"
                             "    End Site\n    {\n      OFFSET 0 0 0\n    }\n  }\n}\n"
                             "MOTION\nFrames: 2\nFrame Time: 0.0333333\n"
                             "1 2 3 10 20 30 5 6 7 -16.58 0 0 1 2 3\n1 2 4 10 20 31 5 6 8 -16.58 0 0 1 2 4\n";
    ASSERT_TRUE(Read(Put("in.bvh", text), nullptr, false));
    const std::string out = Path("out.bvh");
    ASSERT_TRUE(Write(out, 2, 30.0, false));
    const std::string written = Load(out);
    EXPECT_NE(written.find("JOINT Toes_L\n"), std::string::npos) << written;
    EXPECT_EQ(CountOf(written, "End Site"), 3u) << written;
    EXPECT_EQ(written.find("OFFSET 1 0 0"), std::string::npos) << written;

    VQmtScene* first = scene;
    scene = VQmtScene::Create(manager, "again");
    ASSERT_TRUE(Read(out, nullptr, false));
    qmttest::PoseComparison how;
    how.mTimes = {Frame(0, 30.0), Frame(1, 30.0)};
    how.mNodes = {"Hips", "Leg", "Leg_End", "Toes_L", "Arm", "Arm_End"};
    how.mTolerance = 1e-5;
    EXPECT_EQ(qmttest::ComparePoses(*first, *scene, how), "");
    first->Destroy();
}

// A chain deeper than the reader nests is refused with the bound it passed.
TEST_F(Biovision, AChainDeeperThanTheReaderNestsIsRefusedNamingTheBound)
{
    const int depth = 1002;
    std::string text = "HIERARCHY\nROOT Hips\n{\n  OFFSET 0 0 0\n"
                       "  CHANNELS 6 Xposition Yposition Zposition Zrotation Xrotation Yrotation\n";
    for (int i = 1; i < depth; ++i)
        text += "JOINT j" + std::to_string(i) + "\n{\nOFFSET 0 1 0\nCHANNELS 3 Zrotation Xrotation Yrotation\n";
    text += "End Site\n{\nOFFSET 0 1 0\n}\n";
    for (int i = 0; i < depth; ++i)
        text += "}\n";
    text += "MOTION\nFrames: 1\nFrame Time: 0.0333333\n";
    for (int i = 0; i < 6 + 3 * (depth - 1); ++i)
        text += "0 ";
    text += "\n";
    std::string error;
    EXPECT_FALSE(Read(Put("deeper.bvh", text), &error));
    EXPECT_NE(error.find("joints nested more than 1000 levels deep, more than this reader nests"), std::string::npos)
        << error;
}

// A chain deeper than the indent bound is written with its indent held at
// the bound: the file stays valid and its size grows with the joints alone.
TEST_F(BiovisionWriter, DeepChainsAreIndentedNoFurtherThanTheBound)
{
    const int depth = VQmtFileBiovision::kMaxIndent * 4;
    std::string text = "HIERARCHY\nROOT Hips\n{\n  OFFSET 0 0 0\n"
                       "  CHANNELS 6 Xposition Yposition Zposition Zrotation Xrotation Yrotation\n";
    for (int i = 1; i < depth; ++i)
        text += "JOINT j" + std::to_string(i) + "\n{\nOFFSET 0 1 0\nCHANNELS 3 Zrotation Xrotation Yrotation\n";
    text += "End Site\n{\nOFFSET 0 1 0\n}\n";
    for (int i = 0; i < depth; ++i)
        text += "}\n";
    text += "MOTION\nFrames: 1\nFrame Time: 0.0333333\n";
    for (int i = 0; i < 6 + 3 * (depth - 1); ++i)
        text += "0 ";
    text += "\n";
    ASSERT_TRUE(Read(Put("deep.bvh", text), nullptr, false));
    const std::string out = Path("deep-out.bvh");
    ASSERT_TRUE(Write(out, 1, 30.0, false));
    const std::string written = Load(out);
    const std::string deepest(2 * VQmtFileBiovision::kMaxIndent, ' ');
    EXPECT_NE(written.find("\n" + deepest + "JOINT j" + std::to_string(depth - 1) + "\n"), std::string::npos);
    EXPECT_EQ(written.find("\n" + deepest + "  JOINT"), std::string::npos);
    EXPECT_EQ(CountOf(written, "{"), CountOf(written, "}"));
    scene->Destroy();
    scene = VQmtScene::Create(manager, "again");
    ASSERT_TRUE(Read(out, nullptr, false));
    EXPECT_NE(Find(("j" + std::to_string(depth - 1) + "_End").c_str()), nullptr);
}
