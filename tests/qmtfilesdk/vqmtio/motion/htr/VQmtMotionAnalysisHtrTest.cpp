// HTR files: hand-written files read into skeletons whose world positions
// are computed by hand, the header's options, broken and hostile files,
// and round trips through the writer.

#include "../common/MotionFixture.h"
#include "BvhMotionValues.h"
#include "SceneComparison.h"

#include "animation/fcurve/VFCurve.h"
#include "base/core/VLibEnvironment.h"
#include "object/VQmtSdkManager.h"
#include "scene/attributes/VQmtSkeleton.h"
#include "scene/graph/VQmtNode.h"
#include "scene/graph/VQmtPose.h"
#include "scene/graph/VQmtScene.h"
#include "vqmtio/VQmtStreamOptionsMotionReader.h"
#include "vqmtio/VQmtStreamOptionsMotionWriter.h"
#include "vqmtio/motion/common/VMotionOptions.h"
#include "vqmtio/motion/htr/VQmtFileMotionAnalysisHtr.h"
#include "vqmtio/motion/bvh/VQmtReaderBiovision.h"
#include "vqmtio/motion/bvh/VQmtWriterBiovision.h"
#include "vqmtio/motion/htr/VQmtReaderMotionAnalysisHtr.h"
#include "vqmtio/motion/htr/VQmtWriterMotionAnalysisHtr.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <vector>
#include <unistd.h>

namespace {

// The fuzz target's seeds serve as fixtures.
std::string Seed(const char* name)
{
    std::FILE* file = std::fopen((std::string(QMT_TEST_DATA_DIR) + "/../seeds/htr/" + name).c_str(), "rb");
    std::string text;
    if (file == nullptr)
        return text;
    char buffer[4096];
    size_t read = 0;
    while ((read = std::fread(buffer, 1, sizeof(buffer), file)) > 0)
        text.append(buffer, read);
    std::fclose(file);
    return text;
}

class Htr : public MotionScratch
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

    // Reads a file into the scene; the error text when the read fails. The
    // hook may change the options and the file object's switches.
    bool Read(const std::string& path, std::string* error = nullptr,
              const std::function<void(VQmtStreamOptions&, VQmtFileMotionAnalysisHtr&)>& hook = nullptr)
    {
        VQmtReaderMotionAnalysisHtr reader(*manager);
        if (!reader.FileOpen(path.c_str()))
            return false;
        VQmtStreamOptions* options = reader.GetReadOptions(false);
        bool read = false;
        if (options != nullptr) {
            if (hook)
                hook(*options, *reader.GetFile());
            rate = VMotionOptions::GetDouble(*options, "FRAME RATE");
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

    VTime Frame(int index, double frameRate)
    {
        VQmtStreamOptionsMotionReader* options = VQmtStreamOptionsMotionReader::Create(manager, "");
        options->SetTimeMode(VTime::eModeDefault, frameRate);
        const VTime time = options->GetFramePeriod() * index;
        options->Destroy();
        return time;
    }

    void ExpectWorld(const char* name, int frame, double x, double y, double z)
    {
        VQmtNode* node = Find(name);
        ASSERT_NE(node, nullptr) << name;
        const VQmtVector4 t = node->GetGlobalFromCurrentTake(Frame(frame, rate)).GetT();
        EXPECT_NEAR(t[0], x, 1e-3) << name << " frame " << frame;
        EXPECT_NEAR(t[1], y, 1e-3) << name << " frame " << frame;
        EXPECT_NEAR(t[2], z, 1e-3) << name << " frame " << frame;
    }

    // Every node below `a` and its namesake in `other` have the same world
    // transform at every frame, within `tolerance` (lengths scaled by 100).
    void ExpectSameWorld(VQmtNode* a, VQmtScene& other, int frames, double tolerance)
    {
        VQmtNode* b = FindIn(other.GetRootNode(), a->GetName());
        ASSERT_NE(b, nullptr) << a->GetName();
        for (int f = 0; f < frames; ++f) {
            const VTime time = Frame(f, rate);
            const VQmtXMatrix ga = a->GetGlobalFromCurrentTake(time);
            const VQmtXMatrix gb = b->GetGlobalFromCurrentTake(time);
            double worst = 0.0;
            for (int i = 0; i < 4; ++i)
                for (int j = 0; j < 4; ++j)
                    worst = std::max(worst, std::fabs(ga.Get(i, j) - gb.Get(i, j)) / (i == 3 ? 100.0 : 1.0));
            ASSERT_LE(worst, tolerance) << a->GetName() << " frame " << f;
        }
        for (int i = 0; i < a->GetChildCount(); ++i)
            ExpectSameWorld(a->GetChild(i), other, frames, tolerance);
    }

    // Writes the scene below its first selected single-branch node.
    bool Write(const std::string& path, int frames, double frameRate, std::string* error = nullptr, bool global = false)
    {
        VQmtWriterMotionAnalysisHtr writer(*manager);
        bool written = writer.FileCreate(path.c_str());
        VQmtStreamOptions* options = writer.GetWriteOptions();
        if (written) {
            VMotionOptions::SetInt(*options, "FRAME COUNT", frames);
            VMotionOptions::SetBool(*options, "FROM GLOBAL POSITION", global);
            static_cast<VQmtStreamOptionsMotionWriter*>(options)->SetTimeMode(VTime::eModeDefault, frameRate);
            written = writer.Write(scene, options);
        }
        options->Destroy();
        if (!written && error != nullptr)
            *error = writer.GetLastErrorString();
        if (writer.IsFileOpen())
            writer.FileClose();
        return written;
    }

    VQmtSdkManager* manager = nullptr;
    VQmtScene* scene = nullptr;
    double rate = 0.0;
};

TEST_F(Htr, SmallFileGivesWorldPositionsComputedByHand)
{
    ASSERT_TRUE(Read(Put("walk.htr", Seed("small.htr"))));
    EXPECT_DOUBLE_EQ(rate, 30.0);
    EXPECT_STREQ(scene->GetCurrentTakeName(), "walk");
    VQmtNode* reference = Find("HTR:reference");
    ASSERT_NE(reference, nullptr);
    ASSERT_EQ(reference->GetChildCount(), 1);
    EXPECT_STREQ(reference->GetChild(0)->GetName(), "Hips");
    ExpectWorld("Hips", 0, 1.0, 2.0, 3.0);
    ExpectWorld("Spine", 0, 1.0, 12.0, 3.0);
    // The end site lies at the bone's length (200 mm) along Y, turned by the
    // spine's base rotation of 90 degrees about Z.
    ExpectWorld("Spine_End", 0, -19.0, 12.0, 3.0);
    ExpectWorld("Spine", 1, -10.0, 0.0, 0.0);
    ExpectWorld("Spine_End", 1, -10.0, -20.0, 0.0);
    // The frame's 90 about X first, then the base's 90 about Z.
    ExpectWorld("Spine_End", 2, 0.0, 10.0, 20.0);
    EXPECT_EQ(Find("Hips")->LclScaling.GetVFCurve("X")->KeyGetCount(), 3);
    EXPECT_FLOAT_EQ(Find("Hips")->LclScaling.GetVFCurve("X")->KeyGetValue(1), 1.0f);

    // The rest pose is named after the node that holds the skeleton and
    // holds each segment's base position.
    VQmtPose* pose = VQmtFileMotionAnalysisHtr::RetrieveRestPose(*scene, "HTR:reference");
    ASSERT_NE(pose, nullptr);
    EXPECT_EQ(VQmtFileMotionAnalysisHtr::RetrieveRestPose(*scene, "htr:reference"), nullptr);
    ASSERT_EQ(pose->GetEntryCount(), 2);
    const int spine = pose->Find(Find("Spine"));
    ASSERT_GE(spine, 0);
    EXPECT_TRUE(pose->IsLocalMatrix(spine));
    VQmtXMatrix base;
    for (int i = 0; i < 16; ++i)
        base.Raw()[i] = pose->GetMatrix(spine).Raw()[i];
    EXPECT_NEAR(base.GetT()[1], 10.0, 1e-9);
    EXPECT_NEAR(base.GetR()[2], 90.0, 1e-9);
}

TEST_F(Htr, HeaderValuesUnitsAndOrders)
{
    // Lower-case keywords, two on a line, inches over a scale factor of 2,
    // radians, the order "XYZ", BoneLengthAxis X, a fractional rate, a
    // parent listed after its child and frame sections out of order.
    ASSERT_TRUE(Read(Put("orders.htr", Seed("orders.htr")), nullptr,
                     [](VQmtStreamOptions& options, VQmtFileMotionAnalysisHtr&) {
                         EXPECT_EQ(VMotionOptions::GetInt(options, "FRAME COUNT"), 2);
                     }));
    EXPECT_DOUBLE_EQ(rate, 29.97);
    // Lengths: inches × 2.54 / 2.
    ExpectWorld("Body", 0, 0.0, 1.27, 0.0);
    ExpectWorld("Arm", 0, 1.27, 1.27, 0.0);
    // Arm's base: 0.5 rad about Z (first value, order XYZ); Hand 2.54 along
    // its X turned by it.
    const double a = 0.5;
    ExpectWorld("Hand", 0, 1.27 + 2.54 * std::cos(a), 1.27 + 2.54 * std::sin(a), 0.0);
    // End node of Hand: one bone length (1 in / 2) along X, turned by the
    // arm's and the hand's base rotations (0.25 rad about Y, second value).
    VQmtNode* end = Find("Hand_End");
    ASSERT_NE(end, nullptr);
    VQmtVector4 offset;
    end->GetDefaultT(offset);
    EXPECT_NEAR(offset[0], 1.27, 1e-9);
    EXPECT_NEAR(offset[1], 0.0, 1e-12);
    // Frame 1: the arm turns a further 90 degrees about Y (second value).
    VQmtNode* arm = Find("Arm");
    const VQmtXMatrix global = arm->GetGlobalFromCurrentTake(Frame(1, rate));
    // Arm's X axis: base Rz(0.5) after frame Ry(90): X goes to -Z first.
    EXPECT_NEAR(global.Get(0, 2), -1.0, 1e-6);
}

TEST_F(Htr, BaseOptionsPutTheBaseInOffsetOrInKeysWithTheSameWorld)
{
    const std::string path = Put("base.htr", Seed("small.htr"));
    ASSERT_TRUE(Read(path));
    VQmtScene* first = scene;
    scene = VQmtScene::Create(manager, "keys");
    ASSERT_TRUE(Read(path, nullptr, [](VQmtStreamOptions& options, VQmtFileMotionAnalysisHtr&) {
        VMotionOptions::SetBool(options, "BASE T IN OFFSET", false);
        VMotionOptions::SetBool(options, "BASE R IN PREROTATION", false);
        VMotionOptions::SetBool(options, "CREATE REFERENCE NODE", false);
    }));
    EXPECT_EQ(Find("HTR:reference"), nullptr);
    EXPECT_EQ(Find("Hips")->GetParent(), scene->GetRootNode());
    // The keys hold base plus frame.
    VQmtNode* spine = Find("Spine");
    EXPECT_NEAR(spine->LclTranslation.GetVFCurve("Y")->Evaluate(Frame(0, rate)), 10.0, 1e-5);
    EXPECT_NEAR(spine->LclRotation.GetVFCurve("Z")->Evaluate(Frame(0, rate)), 90.0, 1e-4);
    EXPECT_NE(VQmtFileMotionAnalysisHtr::RetrieveRestPose(*scene, scene->GetRootNode()->GetName()), nullptr);
    ExpectSameWorld(FindIn(first->GetRootNode(), "Hips"), *scene, 3, 1e-5);
    first->Destroy();
}

TEST_F(Htr, FrameCountOptionReadsOnlyThatManyFrames)
{
    for (int asked : {2, 0, 200}) {
        SCOPED_TRACE(asked);
        scene->Destroy();
        scene = VQmtScene::Create(manager, "scene");
        int lowered = -1;
        VQmtReaderMotionAnalysisHtr reader(*manager);
        ASSERT_TRUE(reader.FileOpen(Put("count.htr", Seed("small.htr")).c_str()));
        VQmtStreamOptions* options = reader.GetReadOptions(false);
        ASSERT_NE(options, nullptr);
        VMotionOptions::SetInt(*options, "FRAME COUNT", asked);
        ASSERT_TRUE(reader.Read(scene, options));
        lowered = VMotionOptions::GetInt(*options, "FRAME COUNT");
        options->Destroy();
        EXPECT_EQ(lowered, asked > 3 ? 3 : asked);
        // Scaling curves are never reduced: they hold a key per frame read.
        EXPECT_EQ(Find("Spine")->LclScaling.GetVFCurve("X")->KeyGetCount(), lowered);
    }
}

// A segment named like the end node that another segment gets.
const char kEndNameTaken[] = "[Header]\nNumSegments 3\nNumFrames 1\n[SegmentNames&Hierarchy]\n"
                             "Hips GLOBAL\nSpine Hips\nSpine_End Hips\n"
                             "[BasePosition]\nHips 0 0 0 0 0 0 1\nSpine 0 1 0 0 0 0 1\nSpine_End 0 1 0 0 0 0 1\n"
                             "[Hips]\n1 0 0 0 0 0 0 1\n[Spine]\n1 0 0 0 0 0 0 1\n[Spine_End]\n1 0 0 0 0 0 0 1\n";

TEST_F(Htr, BrokenAndHostileFilesFailWithTheirReasonAndMakeNoNode)
{
    const std::string s = Seed("small.htr");
    auto replaced = [&s](const char* what, const char* with) {
        std::string text = s;
        const size_t at = text.find(what);
        EXPECT_NE(at, std::string::npos) << what;
        return at == std::string::npos ? text : text.replace(at, std::strlen(what), with);
    };
    auto everywhere = [&s](const std::string& what, const std::string& with) {
        std::string text = s;
        for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + with.size()))
            text.replace(at, what.size(), with);
        return text;
    };
    struct Case
    {
        const char* name;
        std::string text;
        const char* reason;
    } cases[] = {
        {"noHeader", replaced("[Header]\n", ""), "not an HTR file: the first line is not [Header]"},
        {"fewerSegments", replaced("Spine\tHips\n", ""), "Bad segment count"},
        {"badRotationUnits", replaced("RotationUnits Degrees", "RotationUnits Grads"), "Unknown rotation units"},
        {"badOrder", replaced("EulerRotationOrder ZYX", "EulerRotationOrder QQQ"), "Unknown euler rotation order"},
        {"badFileType", replaced("FileType htr", "FileType bvh"), "Unknown file type"},
        {"negativeFrames", replaced("NumFrames 3", "NumFrames -3"), "Can't read frame count"},
        {"hugeSegments", replaced("NumSegments 2", "NumSegments 2000000000"),
         "NumSegments 2000000000 is more segments than the 10000 a file may hold here (line 6)"},
        {"segmentsPastBound", replaced("NumSegments 2", "NumSegments 20000"),
         "NumSegments 20000 is more segments than the 10000 a file may hold here (line 6)"},
        {"negativeSegments", replaced("NumSegments 2", "NumSegments -2"), "Can't read segment count (line 6)"},
        {"zeroRate", replaced("DataFrameRate 30", "DataFrameRate 0"), "Can't read data frame rate"},
        {"zeroScale", replaced("ScaleFactor 1.0", "ScaleFactor 0"), "Can't read scale factor"},
        {"baseOutOfOrder",
         replaced("Hips\t0\t0\t0\t0\t0\t0\t100\nSpine\t0\t100\t0\t0\t0\t90\t200\n",
                  "Spine\t0\t100\t0\t0\t0\t90\t200\nHips\t0\t0\t0\t0\t0\t0\t100\n"),
         "hierarchy order"},
        {"shortBase", replaced("Spine\t0\t100\t0\t0\t0\t90\t200", "Spine\t0\t100"), "Can't read segment base rotation"},
        {"nanBase", replaced("Spine\t0\t100\t0\t0\t0\t90\t200", "Spine\tnan\t100\t0\t0\t0\t90\t200"), "out of range"},
        {"twoRoots", replaced("Spine\tHips", "Spine\tGLOBAL"), "More than one root segment"},
        {"ring", replaced("Hips\tGLOBAL\nSpine\tHips", "Hips\tSpine\nSpine\tHips"), "No root segment"},
        {"selfParent", replaced("Spine\tHips", "Spine\tSpine"), "parents in a ring"},
        // Sections are matched by name: a second segment of a name has none.
        {"duplicateNames", everywhere("Spine", "Hips"), "Frame section given twice"},
        {"endNameTaken", kEndNameTaken, "Duplicate names found in endNameTaken.htr:\n    Spine_End"},
        {"unknownSection", replaced("[Spine]", "[Neck]"), "Frame section of no segment"},
        {"sectionTwice", replaced("[Spine]", "[Hips]"), "Frame section given twice"},
        {"truncatedFrames", s.substr(0, s.find("3\t0\t0\t0\t90")), "Unexpected end of file"},
        {"shortFrame", replaced("3\t0\t0\t0\t90\t0\t0\t1.0", "3\t0\t0"), "Can't read frame rotation"},
        {"infFrame", replaced("3\t0\t0\t0\t90\t0\t0\t1.0", "3\t0\t0\t0\tinf\t0\t0\t1.0"), "\"inf\" is not a finite number"},
        {"hugeFrames", replaced("NumFrames 3", "NumFrames 2000000000"), "More frames than the file can hold"},
        {"longName", replaced("Spine\tHips\n", (std::string(300, 'S') + "\tHips\n").c_str()), "longer than 255"},
        {"noFrames", s.substr(0, s.find("[Hips]")), "Can't read frame name"},
        {"endOfFileFirst", replaced("[Hips]", "[EndOfFile]"), "Animation data not found"},
        {"empty", "", "empty"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string error;
        EXPECT_FALSE(Read(Put(std::string(c.name) + ".htr", c.text), &error));
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
        EXPECT_EQ(scene->GetRootNode()->GetChildCount(), 0);
        EXPECT_EQ(scene->GetPoseCount(), 0);
    }
}

TEST_F(Htr, RotationOffsetPassKeepsTheWorld)
{
    const std::string path = Put("pass.htr", Seed("orders.htr"));
    ASSERT_TRUE(Read(path));
    VQmtScene* off = scene;
    scene = VQmtScene::Create(manager, "on");
    ASSERT_TRUE(Read(path, nullptr, [](VQmtStreamOptions&, VQmtFileMotionAnalysisHtr& file) {
        file.SetMinimizeRotationOffset(true);
    }));
    ExpectSameWorld(FindIn(off->GetRootNode(), "HTR:reference"), *scene, 2, 1e-5);
    off->Destroy();
}

TEST_F(Htr, ApplicationFileSwitchesTheRotationOffsetPass)
{
    char host[256] = {0};
    ASSERT_EQ(gethostname(host, sizeof(host) - 1), 0);
    const std::string previous = VLib_GetConfigDirectory() != nullptr ? VLib_GetConfigDirectory() : "";
    VLib_SetConfigDirectory(folder.c_str());
    const std::string file = std::string(host) + ".Application.txt";
    struct Case
    {
        const char* text;
        bool on;
    } cases[] = {
        {"[MotionImportHTR]\nMinimizeRotationOffset = yES\n", true},
        {"[MotionImportHTR]\nMinimizeRotationOffset = No\n", false},
        {"[MotionImportHTR]\nMinimizeRotationOffset = Yes please\n", false},
        {"[Other]\nMinimizeRotationOffset = Yes\n", false},
        {nullptr, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text != nullptr ? c.text : "no file");
        if (c.text != nullptr)
            Put(file, c.text);
        else
            std::remove(Path(file).c_str());
        VQmtFileMotionAnalysisHtr htr(false);
        EXPECT_EQ(htr.GetMinimizeRotationOffset(), c.on);
    }
    // Reading never writes the application file.
    EXPECT_FALSE(Exists(Path(file)));
    VLib_SetConfigDirectory(previous.c_str());
}

// ---- Writer ------------------------------------------------------------------------------------

// A skeleton of `segments` segments (a spine with arms off it) over
// `frames` frames with rotations everywhere, as an HTR file.
std::string Skeleton(int segments, int frames)
{
    std::string text = "[Header]\nFileType htr\nDataType HTRS\nNumSegments " + std::to_string(segments) +
                       "\nNumFrames " + std::to_string(frames) +
                       "\nDataFrameRate 60\nEulerRotationOrder ZYX\nCalibrationUnits mm\nRotationUnits Degrees\n"
                       "BoneLengthAxis Y\nScaleFactor 1.0\n[SegmentNames&Hierarchy]\n";
    char line[256];
    for (int i = 0; i < segments; ++i) {
        // Every third segment hangs off the one two places up: branches.
        const int parent = i == 0 ? -1 : (i % 3 == 0 ? i - 2 : i - 1);
        std::snprintf(line, sizeof(line), "Seg%d\t%s\n", i,
                      parent < 0 ? "GLOBAL" : ("Seg" + std::to_string(parent)).c_str());
        text += line;
    }
    text += "[BasePosition]\n";
    for (int i = 0; i < segments; ++i) {
        std::snprintf(line, sizeof(line), "Seg%d\t%g\t%g\t%g\t%g\t%g\t%g\t%g\n", i, 3.0 * i, 100.0 + i, -2.0 * i,
                      7.0 * i, -5.0 * i, 11.0 * i, 50.0 + i);
        text += line;
    }
    for (int i = 0; i < segments; ++i) {
        text += "[Seg" + std::to_string(i) + "]\n";
        for (int f = 0; f < frames; ++f) {
            const double p = 0.02 * f + i;
            std::snprintf(line, sizeof(line), "%d\t%.6f\t%.6f\t%.6f\t%.6f\t%.6f\t%.6f\t1.0\n", f + 1,
                          i == 0 ? 100.0 * std::sin(p) : 0.0, i == 0 ? 20.0 * std::cos(p) : 0.0, 0.5 * f,
                          80.0 * std::sin(p), 85.0 * std::cos(1.3 * p), 170.0 * std::sin(0.7 * p));
            text += line;
        }
    }
    return text + "[EndOfFile]\n";
}

TEST_F(Htr, SkeletonRoundTripsAtEveryFrameWithItsRestPose)
{
    ASSERT_TRUE(Read(Put("skeleton.htr", Skeleton(20, 300))));
    VQmtNode* root = Find("Seg0");
    root->SetSelected(true);
    const std::vector<std::string> before = qmttest::DescribeScene(*scene);
    const std::string out = Path("skeleton_out.htr");
    ASSERT_TRUE(Write(out, 300, 60.0));
    // Writing leaves the scene as it was.
    EXPECT_EQ(qmttest::CompareDescriptions(before, qmttest::DescribeScene(*scene)), "");
    const std::string written = Load(out);
    EXPECT_NE(written.find("NumSegments 20\nNumFrames 300\nDataFrameRate 60\n"), std::string::npos);
    // The bone runs to the first child: Seg1 at (3, 101, -2) mm.
    EXPECT_NE(written.find("\nSeg0\t0\t100\t0\t0\t0\t0\t" +
                           std::to_string(std::sqrt(9.0 + 101.0 * 101.0 + 4.0)).substr(0, 8)),
              std::string::npos)
        << written.substr(0, 1200);

    VQmtScene* first = scene;
    scene = VQmtScene::Create(manager, "again");
    ASSERT_TRUE(Read(out));
    ExpectSameWorld(FindIn(first->GetRootNode(), "Seg0"), *scene, 300, 2e-5);

    // The rest pose the first read stored was the base the writer used:
    // the base positions read back equal the first ones.
    VQmtPose* a = VQmtFileMotionAnalysisHtr::RetrieveRestPose(*first, "HTR:reference");
    VQmtPose* b = VQmtFileMotionAnalysisHtr::RetrieveRestPose(*scene, "HTR:reference");
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    ASSERT_EQ(a->GetEntryCount(), b->GetEntryCount());
    for (int i = 0; i < a->GetEntryCount(); ++i) {
        for (int j = 0; j < 16; ++j)
            EXPECT_NEAR(a->GetMatrix(i).Raw()[j], b->GetMatrix(i).Raw()[j], 1e-6) << i;
    }
    first->Destroy();
}

TEST_F(Htr, WrittenWithThePassOnOrOffGivesTheSameWorld)
{
    ASSERT_TRUE(Read(Put("skeleton.htr", Skeleton(20, 30))));
    Find("Seg0")->SetSelected(true);
    const std::string out = Path("pass_out.htr");
    ASSERT_TRUE(Write(out, 30, 60.0));
    VQmtScene* first = scene;
    scene = VQmtScene::Create(manager, "off");
    ASSERT_TRUE(Read(out));
    VQmtScene* off = scene;
    scene = VQmtScene::Create(manager, "on");
    ASSERT_TRUE(Read(out, nullptr, [](VQmtStreamOptions&, VQmtFileMotionAnalysisHtr& file) {
        file.SetMinimizeRotationOffset(true);
    }));
    ExpectSameWorld(FindIn(off->GetRootNode(), "HTR:reference"), *scene, 30, 2e-5);
    ExpectSameWorld(FindIn(first->GetRootNode(), "Seg0"), *scene, 30, 2e-5);
    off->Destroy();
    first->Destroy();
}

TEST_F(Htr, SceneWithPivotsWritesItsWorldWithoutChangingIt)
{
    // A hand-built chain with post-rotations, pivots and no rest pose.
    VQmtNode* hips = VQmtNode::Create(scene, "Hips");
    VQmtNode* leg = VQmtNode::Create(scene, "Leg");
    VQmtNode* foot = VQmtNode::Create(scene, "Leg_End");
    scene->GetRootNode()->AddChild(hips);
    hips->AddChild(leg);
    leg->AddChild(foot);
    hips->SetSelected(true);
    hips->SetRotationActive(true);
    hips->SetRotationOffset(VQmtNode::eSourcePivotSet, VQmtVector4(1.0, 2.0, 3.0, 1.0));
    hips->SetPreRotation(VQmtNode::eSourcePivotSet, VQmtVector4(10.0, 0.0, 30.0, 0.0));
    leg->SetRotationActive(true);
    leg->SetPostRotation(VQmtNode::eSourcePivotSet, VQmtVector4(0.0, 45.0, 0.0, 0.0));
    leg->SetRotationPivot(VQmtNode::eSourcePivotSet, VQmtVector4(0.0, 5.0, 0.0, 1.0));
    leg->LclTranslation.Set(qmtVectorTemplate3<double>(0.0, -40.0, 2.0));
    foot->LclTranslation.Set(qmtVectorTemplate3<double>(0.0, -30.0, 0.0));
    rate = 30.0;
    VQmtProperty* rotation = &leg->LclRotation;
    ASSERT_NE(rotation->GetVFCurveNode(true, "Take 1"), nullptr);
    VFCurve* curve = rotation->GetVFCurve("X", "Take 1");
    ASSERT_NE(curve, nullptr);
    for (int f = 0; f < 4; ++f)
        curve->KeySet(f, Frame(f, rate), 20.0f * static_cast<float>(f));
    scene->SetCurrentTake(const_cast<char*>("Take 1"));

    const std::vector<std::string> before = qmttest::DescribeScene(*scene);
    const std::string out = Path("pivots.htr");
    ASSERT_TRUE(Write(out, 4, rate));
    EXPECT_EQ(qmttest::CompareDescriptions(before, qmttest::DescribeScene(*scene)), "");
    const std::string written = Load(out);
    // The end site is no segment; the base translation is the rotation
    // offset in millimetres.
    EXPECT_NE(written.find("NumSegments 2\n"), std::string::npos);
    EXPECT_NE(written.find(
                  "[SegmentNames&Hierarchy]\nHips\tGLOBAL\nLeg\tHips\n[BasePosition]\nHips\t10\t20\t30\t10\t0\t30\t"),
              std::string::npos)
        << written;
    EXPECT_EQ(written.find("Leg_End"), std::string::npos);

    VQmtScene* first = scene;
    scene = VQmtScene::Create(manager, "again");
    ASSERT_TRUE(Read(out));
    for (const char* name : {"Hips", "Leg"}) {
        VQmtNode* a = FindIn(first->GetRootNode(), name);
        VQmtNode* b = Find(name);
        ASSERT_NE(b, nullptr);
        for (int f = 0; f < 4; ++f) {
            const VQmtXMatrix ga = a->GetGlobalFromCurrentTake(Frame(f, rate));
            const VQmtXMatrix gb = b->GetGlobalFromCurrentTake(Frame(f, rate));
            for (int i = 0; i < 4; ++i)
                for (int j = 0; j < 4; ++j)
                    EXPECT_NEAR(ga.Get(i, j), gb.Get(i, j), i == 3 ? 1e-4 : 1e-6) << name << " frame " << f;
        }
    }
    // The leg's bone runs to its end site: 30 cm.
    EXPECT_NE(written.find("\t300\n"), std::string::npos) << written;
    first->Destroy();
}

// A BVH joint holds its offset as a translation that never moves: written
// as HTR it is the segment's base position, the frames keep only what
// moves, and the HTR read back stands where the BVH skeleton stood.
TEST_F(Htr, SkeletonReadFromBvhWritesItsOffsetsAsBasePositions)
{
    const std::string bvh = Put("arm.bvh", "HIERARCHY\nROOT Hips\n{\n  OFFSET 0 0 0\n"
                                           "  CHANNELS 6 Xposition Yposition Zposition Zrotation Xrotation Yrotation\n"
                                           "  JOINT Arm\n  {\n    OFFSET 1 2 3\n"
                                           "    CHANNELS 3 Zrotation Xrotation Yrotation\n"
                                           "    JOINT Hand\n    {\n      OFFSET 0 4 0\n"
                                           "      CHANNELS 3 Zrotation Xrotation Yrotation\n"
                                           "      End Site\n      {\n        OFFSET 0 1 0\n      }\n    }\n  }\n}\n"
                                           "MOTION\nFrames: 2\nFrame Time: 0.0333333\n"
                                           "5 6 7 0 0 0 0 0 0 0 0 0\n5 6 8 30 10 0 45 0 20 0 0 15\n");
    {
        VQmtReaderBiovision reader(*manager);
        ASSERT_TRUE(reader.FileOpen(bvh.c_str()));
        VQmtStreamOptions* options = reader.GetReadOptions(false);
        ASSERT_NE(options, nullptr);
        VMotionOptions::SetBool(*options, "CREATE REFERENCE NODE", false);
        rate = VMotionOptions::GetDouble(*options, "FRAME RATE");
        ASSERT_TRUE(reader.Read(scene, options)) << reader.GetLastErrorString();
        options->Destroy();
        reader.FileClose();
    }
    Find("Hips")->SetSelected(true);
    const std::string out = Path("arm.htr");
    ASSERT_TRUE(Write(out, 2, 30.0));
    const std::string written = Load(out);
    // Offsets in millimetres; the root's translation moves, so its base is 0.
    EXPECT_NE(written.find("\nHips\t0\t0\t0\t"), std::string::npos) << written;
    EXPECT_NE(written.find("\nArm\t10\t20\t30\t"), std::string::npos) << written;
    EXPECT_NE(written.find("\nHand\t0\t40\t0\t"), std::string::npos) << written;
    EXPECT_NE(written.find("[Arm]\n1\t0\t0\t0\t"), std::string::npos) << written;

    VQmtScene* first = scene;
    scene = VQmtScene::Create(manager, "again");
    ASSERT_TRUE(Read(out));
    ExpectSameWorld(FindIn(first->GetRootNode(), "Hips"), *scene, 2, 2e-5);
    first->Destroy();
}

// Written from the node the reader made to hold the skeleton, the file holds
// the skeleton's own segments: read and written again and again, they keep
// their names, count and depth, and stand where they stood.
TEST_F(Htr, SkeletonWrittenFromTheReferenceNodeReadsBack)
{
    ASSERT_TRUE(Read(Put("walk.htr", Seed("small.htr"))));
    const std::vector<std::string> segments = SkeletonOutline(Find("HTR:reference"));
    ASSERT_GE(segments.size(), 2u);
    VQmtScene* first = scene;
    for (int trip = 0; trip < 2; ++trip) {
        VQmtNode* reference = Find("HTR:reference");
        ASSERT_NE(reference, nullptr) << "trip " << trip;
        reference->SetSelected(true);
        const std::string out = Path("trip" + std::to_string(trip) + ".htr");
        ASSERT_TRUE(Write(out, 2, 30.0));
        EXPECT_NE(Load(out).find("\nHips\tGLOBAL\n"), std::string::npos) << Load(out);
        EXPECT_EQ(Load(out).find("HTR:reference"), std::string::npos) << Load(out);
        VQmtScene* previous = scene;
        scene = VQmtScene::Create(manager, "again");
        std::string error;
        ASSERT_TRUE(Read(out, &error)) << error;
        EXPECT_EQ(SkeletonOutline(Find("HTR:reference")), segments) << "trip " << trip;
        ExpectSameWorld(FindIn(first->GetRootNode(), "Hips"), *scene, 2, 2e-5);
        if (previous != first)
            previous->Destroy();
    }
    first->Destroy();
}

TEST_F(Htr, WriterRateRootAndGlobalPosition)
{
    ASSERT_TRUE(Read(Put("walk.htr", Seed("small.htr"))));
    Find("Hips")->SetSelected(true);
    const std::string out = Path("rate.htr");
    ASSERT_TRUE(Write(out, 0, 29.97));
    std::string written = Load(out);
    EXPECT_NE(written.find("NumFrames 0\nDataFrameRate 29.97\n"), std::string::npos) << written;
    EXPECT_NE(written.find("[Hips]\n[Spine]\n[EndOfFile]\n"), std::string::npos) << written;

    // From its global position the root's frames hold its world place.
    Find("HTR:reference")->LclTranslation.Set(qmtVectorTemplate3<double>(100.0, 0.0, 0.0));
    ASSERT_TRUE(Write(out, 1, 30.0, nullptr, true));
    written = Load(out);
    EXPECT_NE(written.find("[Hips]\n1\t1010\t20\t30\t0\t0\t0\t1.0\n"), std::string::npos) << written;
    ASSERT_TRUE(Write(out, 1, 30.0, nullptr, false));
    EXPECT_NE(Load(out).find("[Hips]\n1\t10\t20\t30\t0\t0\t0\t1.0\n"), std::string::npos) << Load(out);
}

TEST_F(Htr, WriterFailuresSayWhyAndKeepTheTarget)
{
    ASSERT_TRUE(Read(Put("full.htr", Seed("small.htr"))));
    Find("Hips")->SetSelected(true);
    std::string error;
    const std::string out = Put("full_out.htr", "before");
    {
        FileSizeLimit limit(64);
        EXPECT_FALSE(Write(out, 3, 30.0, &error));
    }
    EXPECT_NE(error.find("File not created: "), std::string::npos) << error;
    EXPECT_EQ(Load(out), "before");

    Find("Spine")->SetName("Upper Spine");
    const std::string blank = Path("blank_out.htr");
    EXPECT_FALSE(Write(blank, 1, 30.0, &error));
    EXPECT_NE(error.find("Spaces are not allowed in HTR node names:\n    Upper Spine"), std::string::npos) << error;
    EXPECT_FALSE(Exists(blank));

    // Without the skeleton's joints (the reference node left alone) there
    // is nothing to write, and the option that names one is said.
    Find("Hips")->SetSelected(false);
    VQmtNode* hips = Find("Hips");
    hips->GetParent()->RemoveChild(hips);
    EXPECT_FALSE(Write(blank, 1, 30.0, &error));
    EXPECT_NE(error.find("the scene holds no skeleton"), std::string::npos) << error;
    EXPECT_NE(error.find("option SKELETON"), std::string::npos) << error;
    EXPECT_FALSE(Exists(blank));
    hips->Destroy();
}

TEST_F(Htr, ReaderChecksItsArguments)
{
    VQmtReaderMotionAnalysisHtr reader(*manager);
    VQmtStreamOptionsMotionReader* options = VQmtStreamOptionsMotionReader::Create(manager, "");
    EXPECT_FALSE(reader.Read(scene, options));
    EXPECT_EQ(reader.GetLastErrorID(), VQmtReader::eFileNotOpened);
    EXPECT_FALSE(reader.FileOpen(Path("missing.htr").c_str()));
    EXPECT_FALSE(reader.IsFileOpen());
    ASSERT_TRUE(reader.FileOpen(Put("args.htr", Seed("small.htr")).c_str()));
    EXPECT_FALSE(reader.Read(scene, nullptr));
    EXPECT_EQ(reader.GetLastErrorID(), VQmtReader::eStreamOptionsNotSet);
    EXPECT_FALSE(reader.Read(nullptr, options));
    EXPECT_EQ(reader.GetLastErrorID(), VQmtReader::eInvalidDocumentHandle);
    EXPECT_TRUE(reader.FileClose());
    EXPECT_FALSE(reader.FileClose());
    EXPECT_EQ(reader.GetLastErrorID(), VQmtReader::eFileNotOpened);
    options->Destroy();
}

} // namespace


// Read and written back, an HTR file keeps every value of its frames within
// the reducer's tolerance, in its own channels and units, whether the base
// position is the nodes' pivot values or part of their curves; the reducer
// still drops keys where it may.
TEST_F(Htr, WrittenBackEveryValueStaysWithinTheReducersTolerance)
{
    const int frames = 120;
    const std::string text = bvhvalues::KneeHtr(frames);
    const std::vector<double> original = bvhvalues::HtrFrameValues(text);
    ASSERT_EQ(original.size(), static_cast<size_t>(frames) * 2 * 8);
    for (bool baseInPivots : {true, false}) {
        SCOPED_TRACE(baseInPivots ? "base in the pivots" : "base in the curves");
        scene->Destroy();
        scene = VQmtScene::Create(manager, "scene");
        ASSERT_TRUE(Read(Put("knee.htr", text), nullptr, [baseInPivots](VQmtStreamOptions& options, VQmtFileMotionAnalysisHtr&) {
            VMotionOptions::SetBool(options, "BASE T IN OFFSET", baseInPivots);
            VMotionOptions::SetBool(options, "BASE R IN PREROTATION", baseInPivots);
        }));
        Find("Hips")->SetSelected(true);
        const std::string out = Path("back.htr");
        ASSERT_TRUE(Write(out, frames, 120.0));
        bvhvalues::ExpectSameValues(original, bvhvalues::HtrFrameValues(Load(out)), 8, 0.009);
        VFCurve* x = Find("Hips")->LclTranslation.GetVFCurve("X");
        ASSERT_NE(x, nullptr);
        EXPECT_LT(x->KeyGetCount(), frames);
    }
}

// A BVH skeleton's end sites come back from HTR where the BVH file has them:
// the writer names the bone-length axis along which every leaf's end lies
// (an end at the joint has length 0, and a leaf joint without end site ends
// where it stands); where the ends lie along no one axis, the warning names
// the farthest one moved. Every node's world transform is compared at each
// frame.
TEST_F(Htr, EndSitesComeBackWhereTheBvhFileHasThem)
{
    struct Case
    {
        const char* label;
        const char* legEnd;
        const char* armEnd;
        const char* axis;
        const char* warning;
    };
    const Case cases[] = {
        {"along X", "10 0 0", "0 0 0", "BoneLengthAxis X", ""},
        {"along Y", "0 4 0", "0 0 0", "BoneLengthAxis Y", ""},
        {"along Z", "0 0 2.5", "0 0 7", "BoneLengthAxis Z", ""},
        {"along two axes", "10 0 0", "0 3 0", "BoneLengthAxis Y",
         "HTR holds a segment's end only at its bone length along one axis: 1 end not along the Y axis is "
         "written along it, the farthest the end of \"Leg\", moved by 14.1421 cm."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        scene->Destroy();
        scene = VQmtScene::Create(manager, "scene");
        const std::string bvh =
            Put("ends.bvh", std::string("HIERARCHY\nROOT Hips\n{\n  OFFSET 0 0 0\n"
                                        "  CHANNELS 6 Xposition Yposition Zposition Zrotation Xrotation Yrotation\n"
                                        "  JOINT Leg\n  {\n    OFFSET 0 -10 0\n    CHANNELS 3 Zrotation Xrotation Yrotation\n"
                                        "    End Site\n    {\n      OFFSET ") +
                                c.legEnd +
                                "\n    }\n  }\n"
                                "  JOINT Toes_L\n  {\n    OFFSET 5 0 0\n    CHANNELS 3 Zrotation Xrotation Yrotation\n  }\n"
                                "  JOINT Arm\n  {\n    OFFSET 0 10 0\n    CHANNELS 3 Zrotation Xrotation Yrotation\n"
                                "    End Site\n    {\n      OFFSET " +
                                c.armEnd +
                                "\n    }\n  }\n}\n"
                                "MOTION\nFrames: 2\nFrame Time: 0.0333333\n"
                                "1 2 3 10 20 30 5 6 7 -16.58 0 0 1 2 3\n1 2 4 10 20 31 5 6 8 -16.58 0 0 1 2 4\n");
        {
            VQmtReaderBiovision reader(*manager);
            ASSERT_TRUE(reader.FileOpen(bvh.c_str()));
            VQmtStreamOptions* options = reader.GetReadOptions(false);
            ASSERT_NE(options, nullptr);
            VMotionOptions::SetBool(*options, "CREATE REFERENCE NODE", false);
            rate = VMotionOptions::GetDouble(*options, "FRAME RATE");
            ASSERT_TRUE(reader.Read(scene, options)) << reader.GetLastErrorString();
            options->Destroy();
            reader.FileClose();
        }
        Find("Hips")->SetSelected(true);
        const std::string out = Path("ends.htr");
        VQmtWriterMotionAnalysisHtr writer(*manager);
        ASSERT_TRUE(writer.FileCreate(out.c_str()));
        VQmtStreamOptions* options = writer.GetWriteOptions();
        VMotionOptions::SetInt(*options, "FRAME COUNT", 2);
        static_cast<VQmtStreamOptionsMotionWriter*>(options)->SetTimeMode(VTime::eModeDefault, 30.0);
        ASSERT_TRUE(writer.Write(scene, options)) << writer.GetLastErrorString();
        options->Destroy();
        writer.FileClose();
        const std::vector<std::string> warnings = writer.GetWarnings();
        EXPECT_EQ(warnings.empty() ? std::string() : warnings.front(), c.warning);
        EXPECT_NE(Load(out).find(c.axis), std::string::npos) << Load(out);

        VQmtScene* first = scene;
        scene = VQmtScene::Create(manager, "again");
        ASSERT_TRUE(Read(out));
        // The leaf joint stays a segment, its end node made where it stands.
        ASSERT_NE(Find("Toes_L_End"), nullptr);
        if (c.warning[0] == '\0') {
            ExpectSameWorld(FindIn(first->GetRootNode(), "Hips"), *scene, 2, 2e-5);
        } else {
            ExpectSameWorld(FindIn(first->GetRootNode(), "Arm"), *scene, 2, 2e-5);
            // The end off the axis is at its length along it.
            const VQmtXMatrix leg = Find("Leg")->GetGlobalFromCurrentTake(VTime());
            const VQmtVector4 end = (leg.Inverse() * Find("Leg_End")->GetGlobalFromCurrentTake(VTime())).GetT();
            EXPECT_NEAR(end[0], 0.0, 1e-4);
            EXPECT_NEAR(end[1], 10.0, 1e-4);
            EXPECT_NEAR(end[2], 0.0, 1e-4);
        }
        first->Destroy();
    }
}


// A chain of 16,000 joints is written as HTR and as BVH on a 256 KB stack:
// neither writer walks it a level a call, and each file holds the deepest
// joint.
TEST_F(Htr, ChainsOfSixteenThousandJointsAreWrittenOnASmallStack)
{
    const int depth = 16000;
    JointChain(*scene, depth);
    bool htr = false;
    bool bvh = false;
    OnSmallStack(256 * 1024, [&] {
        htr = Write(Path("deep.htr"), 2, 30.0);
        VQmtWriterBiovision writer(*manager);
        VQmtStreamOptions* options = writer.GetWriteOptions();
        VMotionOptions::SetInt(*options, "FRAME COUNT", 2);
        static_cast<VQmtStreamOptionsMotionWriter*>(options)->SetTimeMode(VTime::eModeDefault, 30.0);
        bvh = writer.FileCreate(Path("deep.bvh").c_str()) && writer.Write(scene, options);
        writer.FileClose();
        options->Destroy();
    });
    ASSERT_TRUE(htr);
    ASSERT_TRUE(bvh);
    const std::string deepest = "j" + std::to_string(depth - 1);
    EXPECT_NE(Load(Path("deep.htr")).find("[" + deepest + "]\n"), std::string::npos);
    const std::string written = Load(Path("deep.bvh"));
    EXPECT_NE(written.find("JOINT " + deepest + "\n"), std::string::npos);
    // The indent is bounded: the hierarchy grows with the joints alone.
    EXPECT_LT(written.size(), size_t(depth) * 1000);
}

// A chain as deep as the file may hold reads back on a small stack, with the
// rotation offset pass too, which places each segment under its parent.
TEST_F(Htr, AChainAsDeepAsTheFileHoldsIsReadOnASmallStackWithTheOffsetPass)
{
    const int depth = 9000;
    JointChain(*scene, depth);
    ASSERT_TRUE(Write(Path("deep.htr"), 2, 30.0));
    const std::string deepest = "j" + std::to_string(depth - 1);
    for (bool pass : {false, true}) {
        SCOPED_TRACE(pass ? "with the pass" : "without the pass");
        scene->Destroy();
        scene = VQmtScene::Create(manager, "back");
        bool read = false;
        std::string error;
        OnSmallStack(256 * 1024, [&] {
            read = Read(Path("deep.htr"), &error, [pass](VQmtStreamOptions&, VQmtFileMotionAnalysisHtr& file) {
                file.SetMinimizeRotationOffset(pass);
            });
        });
        ASSERT_TRUE(read) << error;
        EXPECT_NE(scene->GetRootNode()->FindChild(deepest.c_str(), true), nullptr);
    }
}
