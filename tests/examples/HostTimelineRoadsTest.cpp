// The frames of a motion on the host's road: a Collada file of the host is
// keyed at the scene's frames, one key a frame; a motion file imported into
// a new host scene and exported again with the stored options keeps its
// frames, rate, start and every channel, and an export that samples other
// frames than the motion's says so once.

#include "../common/SceneComparison.h"
#include "../interop/PeerPrograms.h"
#include "ConvertedScene.h"
#include "RoadPrograms.h"
#include "object/VQmtSdkManager.h"
#include "object/VQmtTakeInfo.h"
#include "scene/graph/VQmtGlobalTimeSettings.h"
#include "scene/graph/VQmtScene.h"
#include "vqmtio/VQmtIOPluginRegistry.h"
#include "vqmtio/VQmtImporter.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>

namespace hosttimelineroads {

using namespace roadprograms;

class HostTimelineRoads : public PeerFolderTest
{
protected:
    HostTimelineRoads() : PeerFolderTest("/tmp/hosttimelineXXXXXX") {}

    std::string Host(const std::string& arguments, int& status)
    {
        return RunCommand(EmptySceneHost(folder, "-q " + arguments), status);
    }
    // The host as the README's conversion road starts it: its default
    // scene with its cameras, the plug-in loaded.
    std::string DefaultSceneHost(const std::string& arguments, int& status)
    {
        return RunCommand("cd '" + folder + "' && HOME='" + folder + "' HOXA_PLUG_IN_PATH= '" + kHoxa + "' -q -p '" +
                              kPlugin + "' " + arguments + " 2>&1",
                          status);
    }
    std::string Convert(const std::string& arguments, int& status)
    {
        return RunCommand(std::string("'") + kConvert + "' " + arguments + " 2>&1", status);
    }
    // The library's reading of a file of the folder.
    VQmtScene* Read(const std::string& name) { return ReadScene(*manager, folder + "/" + name); }
};

// The span of a scene's current take.
VTimeSpan TakeSpan(VQmtScene& scene)
{
    const char* take = scene.GetCurrentTakeName();
    const VQmtTakeInfo* info = take != nullptr ? scene.GetTakeInfo(VString(take)) : nullptr;
    return info != nullptr ? info->mLocalTimeSpan : VTimeSpan();
}

// A root that moves and turns at each of its frames, at 30 frames a second.
std::string MovingRoot(int frames)
{
    std::string text = "HIERARCHY\nROOT R\n{\n OFFSET 0 0 0\n CHANNELS 6 Xposition Yposition Zposition Zrotation "
                       "Xrotation Yrotation\n End Site\n {\n  OFFSET 41 0 0\n }\n}\nMOTION\nFrames: " +
                       std::to_string(frames) + "\nFrame Time: 0.0333333\n";
    for (int f = 0; f < frames; ++f)
        text += std::to_string(f) + " 0 0 0 0 " + std::to_string(10 * (f + 1)) + "\n";
    return text;
}

// The times of the root's Collada keys, as written.
std::string KeyTimes(const std::string& dae)
{
    const std::string start = "<float_array id=\"R-Matrix-animation-input-array\"";
    size_t at = dae.find(start);
    if (at == std::string::npos)
        return "";
    at = dae.find('>', at);
    const size_t end = dae.find("</float_array>", at);
    std::string times = dae.substr(at + 1, end - at - 1);
    while (!times.empty() && (times[0] == '\n' || times[0] == ' '))
        times.erase(0, 1);
    return times;
}

// With the file's rate taken, each frame of the playback range is one key
// at its frame's time; a Collada rate the user sets stays.
TEST_F(HostTimelineRoads, ColladaKeysStandAtTheScenesFrames)
{
    ASSERT_TRUE(kBuilt) << kNotBuilt;
    struct Case
    {
        int frames;
        const char* options;
        const char* times;
    } cases[] = {
        {5, "", "0.000000 0.033333 0.066667 0.100000 0.133333"},
        {3, "", "0.000000 0.033333 0.066667"},
        {5, "-c 'QMTExportColladaFrameRate 15' ", "0.000000 0.066667 0.133333"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.frames) + " frames " + c.options);
        std::ofstream(folder + "/in.bvh") << MovingRoot(c.frames);
        int status = 0;
        const std::string out = Host("-c 'QMTImportSetHoxaFrameRate -v true' -c 'QMTImport -f \"in.bvh\"' -c "
                                     "'playbackOptions -min 0 -max " +
                                         std::to_string(c.frames - 1) + "' " + c.options +
                                         "-c 'QMTExport -f \"out.dae\" -exportFormat \"Collada DAE (*.dae)\"'",
                                     status);
        ASSERT_EQ(status, 0) << out;
        EXPECT_EQ(KeyTimes(ReadWhole(folder + "/out.dae")), c.times);
    }
}

// The README's road, QMTImport then QMTExport with the stored options, on
// the host's default scene: each motion file comes back with the frames,
// the rate and the start it had, and every channel at every frame; nothing
// is said about frames.
TEST_F(HostTimelineRoads, ThePlainConversionRoadKeepsTheFilesFramesAndRate)
{
    ASSERT_TRUE(kBuilt) << kNotBuilt;
    std::ofstream(folder + "/walk.bvh") << MovingRoot(5);
    struct Road
    {
        const char* in;
        const char* description;
    } roads[] = {
        {"walk.bvh", "Biovision BVH (*.bvh)"}, {"walk.htr", "Motion Analysis HTR (*.htr)"},
        {"walk.amc", "Acclaim AMC (*.amc)"},   {"walk5.qmt", "QMT 5.0 binary (*.qmt)"},
        {"walk6.qmt", "QMT binary (*.qmt)"},   {"walk7.qmt", "QMT 7.0 binary (*.qmt)"},
        {"walk.dae", "Collada DAE (*.dae)"},
    };
    for (const Road& road : roads) {
        SCOPED_TRACE(road.in);
        int status = 0;
        std::string log;
        if (std::string(road.in) != "walk.bvh") {
            log = Convert("'" + folder + "/walk.bvh' '" + folder + "/" + road.in + "' '" + road.description + "'",
                          status);
            ASSERT_EQ(status, 0) << log;
        }
        const std::string in = road.in;
        const std::string out = "back" + in.substr(in.find('.'));
        log = DefaultSceneHost("-c 'QMTImport -f \"" + in + "\"' -c 'QMTExport -f \"" + out + "\" -exportFormat \"" +
                                   road.description + "\"'",
                               status);
        ASSERT_EQ(status, 0) << log;
        EXPECT_EQ(log.find("Frames not kept"), std::string::npos) << log;
        VQmtScene* original = Read(in);
        VQmtScene* back = Read(out);
        if (original == nullptr || back == nullptr)
            continue;
        const double rate = original->GetGlobalTimeSettings()->GetFrameRate();
        EXPECT_NEAR(back->GetGlobalTimeSettings()->GetFrameRate(), rate, 1e-9);
        const VTimeSpan span = TakeSpan(*original);
        EXPECT_EQ(TakeSpan(*back).GetStart().GetSecondDouble(), span.GetStart().GetSecondDouble());
        EXPECT_NEAR(TakeSpan(*back).GetStop().GetSecondDouble(), span.GetStop().GetSecondDouble(), 1e-6);
        qmttest::PoseComparison how;
        for (int f = 0; f < 5; ++f) {
            VTime time;
            time.SetSecondDouble(span.GetStart().GetSecondDouble() + f / rate);
            how.mTimes.push_back(time);
        }
        how.mNodes = {in == "walk.amc" ? "root" : "R"};
        how.mTolerance = 1e-4;
        EXPECT_EQ(qmttest::ComparePoses(*original, *back, how), "");
        original->Destroy();
        back->Destroy();
    }
}

// A user who sets the host's rate after the import exports other frames
// than the motion's: the export says once which it wrote and which the
// motion had; a range cut short says so too.
TEST_F(HostTimelineRoads, AnExportOfOtherFramesThanTheMotionsSaysWhichOnce)
{
    ASSERT_TRUE(kBuilt) << kNotBuilt;
    std::ofstream(folder + "/walk.bvh") << MovingRoot(5);
    struct Case
    {
        const char* commands;
        const char* says;
    } cases[] = {
        {"-c 'currentUnit -t film'",
         "\"out.bvh\" holds 4 frames from 0 s to 0.125 s at 24 frames a second; the motion in the scene runs from 0 "
         "s to 0.133333 s, keyed at 30 frames a second"},
        {"-c 'playbackOptions -min 1 -max 2'",
         "\"out.bvh\" holds 2 frames from 0.0333333 s to 0.0666667 s at 30 frames a second; the motion in the scene "
         "runs from 0 s to 0.133333 s, keyed at 30 frames a second"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.commands);
        int status = 0;
        const std::string out = DefaultSceneHost("-c 'QMTImport -f \"walk.bvh\"' " + std::string(c.commands) +
                                                     " -c 'QMTExport -f \"out.bvh\" -exportFormat \"Biovision BVH "
                                                     "(*.bvh)\"'",
                                                 status);
        ASSERT_EQ(status, 0) << out;
        EXPECT_EQ(CountOf(out, c.says), 1u) << out;
        EXPECT_EQ(CountOf(out, "Frames not kept"), 1u) << out;
    }
}

} // namespace hosttimelineroads
