// The BVH writer against an independent program, the assimp command-line
// tool (package assimp-utils, installed by scripts/deps.sh): a 20-joint
// chain over 300 frames, read and written back by our reader and writer,
// is read by "assimp info" with all 20 joints animated and the chain's
// nodes, and "assimp dump" gives its animation our frame count and rate. A missing assimp fails the test with a message that names what to
// install.

#include "PeerPrograms.h"
#include "object/VQmtSdkManager.h"
#include "scene/graph/VQmtNode.h"
#include "scene/graph/VQmtScene.h"
#include "vqmtio/VQmtStreamOptionsMotionWriter.h"
#include "vqmtio/motion/common/VMotionOptions.h"
#include "vqmtio/motion/bvh/VQmtReaderBiovision.h"
#include "vqmtio/motion/bvh/VQmtWriterBiovision.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

namespace {

TEST(BiovisionAssimpInterop, AssimpReadsOurChainWithEveryJoint)
{
    ASSERT_TRUE(HaveProgram("assimp"))
        << "the program \"assimp\" is missing: install the package assimp-utils (scripts/deps.sh installs it)";
    char pattern[] = "/tmp/bvhinteropXXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    const std::string folder = pattern;
    std::ostringstream text;
    text << "HIERARCHY\n";
    for (int j = 0; j < 20; ++j) {
        text << (j == 0 ? "ROOT" : "JOINT") << " J" << j << "\n{\nOFFSET 0 " << (j == 0 ? 0 : 3) << " 0\n"
             << (j == 0 ? "CHANNELS 6 Xposition Yposition Zposition Zrotation Xrotation Yrotation\n"
                        : "CHANNELS 3 Zrotation Xrotation Yrotation\n");
    }
    text << "End Site\n{\nOFFSET 0 2 0\n}\n";
    for (int j = 0; j < 20; ++j)
        text << "}\n";
    text << "MOTION\nFrames: 300\nFrame Time: 0.0333333\n";
    for (int f = 0; f < 300; ++f) {
        text << f * 0.1 << " 0 0 ";
        for (int j = 0; j < 20; ++j)
            text << (f % 90) << " " << (j * 2) << " " << -(f % 45) << " ";
        text << "\n";
    }
    const std::string in = folder + "/chain.bvh";
    std::ofstream(in) << text.str();

    VQmtSdkManager* manager = VQmtSdkManager::Create();
    VQmtScene* scene = VQmtScene::Create(manager, "scene");
    VQmtReaderBiovision reader(*manager);
    ASSERT_TRUE(reader.FileOpen(in.c_str()));
    VQmtStreamOptions* readOptions = reader.GetReadOptions(false);
    ASSERT_NE(readOptions, nullptr);
    ASSERT_TRUE(reader.Read(scene, readOptions)) << reader.GetLastErrorString();
    readOptions->Destroy();
    reader.FileClose();
    scene->GetRootNode()->GetChild(0)->GetChild(0)->SetSelected(true);

    const std::string out = folder + "/ours.bvh";
    VQmtWriterBiovision writer(*manager);
    ASSERT_TRUE(writer.FileCreate(out.c_str()));
    VQmtStreamOptions* options = writer.GetWriteOptions();
    VMotionOptions::SetInt(*options, "FRAME COUNT", 300);
    static_cast<VQmtStreamOptionsMotionWriter*>(options)->SetTimeMode(VTime::eModeDefault, 30.0);
    ASSERT_TRUE(writer.Write(scene, options)) << writer.GetLastErrorString();
    options->Destroy();
    writer.FileClose();
    scene->Destroy();
    manager->Destroy();

    int status = 0;
    const std::string info = RunCommand("assimp info '" + out + "' 2>&1", status);
    EXPECT_EQ(status, 0) << info;
    EXPECT_NE(info.find("Animations:         1"), std::string::npos) << info;
    EXPECT_NE(info.find("Animation Channels: 20"), std::string::npos) << info;
    EXPECT_NE(info.find("Nodes:              21"), std::string::npos) << info;
    EXPECT_NE(info.find("EndSite_J19"), std::string::npos) << info;
    // Its animation runs 299 frame periods at 30 ticks a second.
    const std::string dump = folder + "/ours.xml";
    const std::string dumpLog = RunCommand("assimp dump '" + out + "' '" + dump + "' 2>&1", status);
    EXPECT_EQ(status, 0) << dumpLog;
    std::ifstream dumped(dump);
    const std::string xml((std::istreambuf_iterator<char>(dumped)), std::istreambuf_iterator<char>());
    // The frame time is written with six digits (0.0333333), which assimp
    // reads as 30.00003 ticks a second.
    EXPECT_NE(xml.find("duration=\"2.990000e+02\" tick_cnt=\"3.000003e+01\""), std::string::npos)
        << xml.substr(0, 400);
    std::ifstream written(out);
    const std::string body((std::istreambuf_iterator<char>(written)), std::istreambuf_iterator<char>());
    EXPECT_NE(body.find("Frames:\t300\nFrame Time:\t0.0333333\n"), std::string::npos);
    if (std::getenv("QMT_KEEP_INTEROP_FILES") == nullptr)
        std::system(("rm -rf '" + folder + "'").c_str());
}

} // namespace
