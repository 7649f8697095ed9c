// A BVH motion through our Collada document and back with qmtconvert keeps
// its frames and its rate: the document holds every frame's key at its
// time, and the read gives the scene the rate those times are spaced at.

#include "../interop/PeerPrograms.h"
#include "RoadPrograms.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

namespace colladarateroads {

class ColladaRateRoads : public PeerFolderTest
{
protected:
    ColladaRateRoads() : PeerFolderTest("/tmp/daeratesXXXXXX") {}

    // qmtconvert's output (stdout and stderr); a failure fails the test.
    std::string Convert(const std::string& input, const std::string& output)
    {
        int status = 0;
        const std::string log =
            RunCommand(std::string("'") + roadprograms::kConvert + "' '" + input + "' '" + output + "' 2>&1", status);
        EXPECT_EQ(status, 0) << log;
        return log;
    }
};

// A root that moves by one in X a frame.
std::string Motion(int frames, double frameTime)
{
    std::ostringstream text;
    text << "HIERARCHY\nROOT hip\n{\n  OFFSET 0 0 0\n  CHANNELS 6 Xposition Yposition Zposition Zrotation Xrotation "
            "Yrotation\n  End Site\n  {\n    OFFSET 0 1 0\n  }\n}\nMOTION\nFrames: "
         << frames << "\nFrame Time: ";
    char time[32];
    std::snprintf(time, sizeof(time), "%.7f", frameTime);
    text << time << "\n";
    for (int i = 0; i < frames; ++i)
        text << i << " 0 0 0 0 0\n";
    return text.str();
}

// The frame count, the frame time and the X of each frame of a BVH file.
void ReadMotion(const std::string& text, int& frames, double& frameTime, std::vector<double>& xs)
{
    frames = -1;
    frameTime = 0.0;
    xs.clear();
    const size_t at = text.find("Frames:");
    ASSERT_NE(at, std::string::npos) << text;
    std::istringstream in(text.substr(at + 7));
    std::string word;
    in >> frames >> word >> word >> frameTime;
    std::string line;
    std::getline(in, line);
    while (std::getline(in, line)) {
        std::istringstream row(line);
        double x = 0.0;
        if (row >> x)
            xs.push_back(x);
    }
}

TEST_F(ColladaRateRoads, ABvhMotionKeepsItsFramesAndRateThroughOurCollada)
{
    ASSERT_TRUE(roadprograms::kBuilt) << roadprograms::kNotBuilt;
    for (double rate : {24.0, 25.0, 30.0, 60.0, 120.0}) {
        SCOPED_TRACE(std::to_string(rate) + " fps");
        const int frames = 4;
        const std::string bvh = folder + "/in.bvh";
        {
            std::FILE* file = std::fopen(bvh.c_str(), "w");
            ASSERT_NE(file, nullptr);
            std::fputs(Motion(frames, 1.0 / rate).c_str(), file);
            std::fclose(file);
        }
        Convert(bvh, folder + "/motion.dae");
        const std::string log = Convert(folder + "/motion.dae", folder + "/back.bvh");
        char said[96];
        std::snprintf(said, sizeof(said), "evenly spaced at %g frames a second", rate);
        EXPECT_NE(log.find(said), std::string::npos) << log;
        int count = 0;
        double frameTime = 0.0;
        std::vector<double> xs;
        ReadMotion(roadprograms::ReadWhole(folder + "/back.bvh"), count, frameTime, xs);
        EXPECT_EQ(count, frames);
        EXPECT_NEAR(frameTime, 1.0 / rate, 1e-6);
        ASSERT_EQ(xs.size(), static_cast<size_t>(frames));
        for (int i = 0; i < frames; ++i)
            EXPECT_NEAR(xs[static_cast<size_t>(i)], i, 1e-4) << "frame " << i;
    }
}

} // namespace colladarateroads
