// The frames of a motion on the host's road: a Collada file of the host is
// keyed at the scene's frames, one key a frame.

#include "../interop/PeerPrograms.h"
#include "RoadPrograms.h"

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
};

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

} // namespace hosttimelineroads
