// The BVH reader's pose against an independent program, the assimp
// command-line tool: a skeleton whose joints get rotation limits, pre- and
// post-rotations and a spherical rotation order on import, moved far past
// those limits (rotations up to 179 degrees, translated joints, every
// channel order), is dumped by "assimp dump"; every joint's world position
// that assimp's keys give equals the library's at every frame.

#include "AssimpDump.h"
#include "PeerPrograms.h"
#include "base/math/VQmtXMatrix.h"
#include "object/VQmtSdkManager.h"
#include "scene/attributes/VQmtNodeLimits.h"
#include "scene/graph/VQmtNode.h"
#include "scene/graph/VQmtScene.h"
#include "vqmtio/VQmtStreamOptions.h"
#include "vqmtio/motion/bvh/VQmtReaderBiovision.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

using namespace assimpdump;

struct Joint
{
    const char* name;
    int parent;
    double offset[3];
    const char* channels;
};

VQmtNode* FindNode(VQmtNode* node, const std::string& name)
{
    if (node == nullptr)
        return nullptr;
    if (name == node->GetName())
        return node;
    for (int i = 0; i < node->GetChildCount(); ++i) {
        if (VQmtNode* found = FindNode(node->GetChild(i), name))
            return found;
    }
    return nullptr;
}

TEST(BiovisionAssimpInterop, JointWorldPositionsEqualAssimpsAtEveryFrame)
{
    ASSERT_TRUE(HaveProgram("assimp"))
        << "the program \"assimp\" is missing: install the package assimp-utils (scripts/deps.sh installs it)";
    char pattern[] = "/tmp/bvhposeXXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    const std::string folder = pattern;

    // Chest has two children (no rotation limit); Arm's bone runs along -X
    // (a half turn); Hand and Neck carry position channels of their own.
    const Joint joints[] = {
        {"Hips", -1, {1, 90, -2}, "6 Xposition Yposition Zposition Zrotation Xrotation Yrotation"},
        {"Spine", 0, {0, 10, 1}, "3 Xrotation Yrotation Zrotation"},
        {"Chest", 1, {0, 12, 0}, "3 Yrotation Zrotation Xrotation"},
        {"Arm", 2, {8, 2, 0}, "3 Zrotation Yrotation Xrotation"},
        {"Hand", 3, {-20, 0, 0}, "6 Xposition Yposition Zposition Xrotation Zrotation Yrotation"},
        {"Neck", 2, {0, 6, -1}, "6 Zposition Xposition Yposition Yrotation Xrotation Zrotation"},
    };
    const int jointCount = static_cast<int>(sizeof(joints) / sizeof(joints[0]));
    const double endSites[][3] = {{-6, 0, 0}, {0, 5, 2}};
    std::ostringstream text;
    text << "HIERARCHY\n";
    // Depth-first: Hips { Spine { Chest { Arm { Hand { End } } Neck { End } } } }.
    const char* layout[] = {"ROOT Hips",   "{",      "OFFSET",   "CHANNELS", "JOINT Spine", "{", "OFFSET", "CHANNELS",
                            "JOINT Chest", "{",      "OFFSET",   "CHANNELS", "JOINT Arm",   "{", "OFFSET", "CHANNELS",
                            "JOINT Hand",  "{",      "OFFSET",   "CHANNELS", "END0",        "}", "}",      "JOINT Neck",
                            "{",           "OFFSET", "CHANNELS", "END1",     "}",           "}", "}",      "}"};
    int current = -1;
    for (const char* line : layout) {
        const std::string l = line;
        if (l.rfind("ROOT ", 0) == 0 || l.rfind("JOINT ", 0) == 0) {
            ++current;
            text << l << "\n";
        } else if (l == "OFFSET") {
            text << "OFFSET " << joints[current].offset[0] << " " << joints[current].offset[1] << " "
                 << joints[current].offset[2] << "\n";
        } else if (l == "CHANNELS") {
            text << "CHANNELS " << joints[current].channels << "\n";
        } else if (l == "END0" || l == "END1") {
            const double* e = endSites[l == "END0" ? 0 : 1];
            text << "End Site\n{\nOFFSET " << e[0] << " " << e[1] << " " << e[2] << "\n}\n";
        } else {
            text << l << "\n";
        }
    }
    const int frames = 24;
    text << "MOTION\nFrames: " << frames << "\nFrame Time: 0.0416667\n";
    int channelTotal = 0;
    for (const Joint& joint : joints)
        channelTotal += std::atoi(joint.channels);
    for (int f = 0; f < frames; ++f) {
        for (int c = 0; c < channelTotal; ++c) {
            // Angles sweep -179..179 at different speeds per channel, far
            // past the +-150 degree limits; positions move a few units.
            const double phase = 0.37 * f * (1 + c % 5) + c;
            text << (179.0 * std::sin(phase)) * (c % 3 == 0 ? 0.05 : 1.0) << " ";
        }
        text << "\n";
    }
    const std::string in = folder + "/pose.bvh";
    std::ofstream(in) << text.str();

    VQmtSdkManager* manager = VQmtSdkManager::Create();
    VQmtScene* scene = VQmtScene::Create(manager, "scene");
    VQmtReaderBiovision reader(*manager);
    ASSERT_TRUE(reader.FileOpen(in.c_str()));
    VQmtStreamOptions* options = reader.GetReadOptions(false);
    ASSERT_NE(options, nullptr) << reader.GetLastErrorString();
    ASSERT_TRUE(reader.Read(scene, options)) << reader.GetLastErrorString();
    options->Destroy();
    reader.FileClose();

    // The settings the import gives: Spine's bone gets its rotation space
    // and limits, Chest (two children) none.
    VQmtNode* spine = FindNode(scene->GetRootNode(), "Spine");
    ASSERT_NE(spine, nullptr);
    EXPECT_TRUE(spine->GetLimits()->GetRotationLimitActive());
    EXPECT_NE(VQmtVector4(spine->GetPreRotation(VQmtNode::eSourcePivotSet)), VQmtVector4(0.0, 0.0, 0.0, 0.0));
    VQmtNode* chest = FindNode(scene->GetRootNode(), "Chest");
    ASSERT_NE(chest, nullptr);
    EXPECT_FALSE(chest->GetLimits()->GetRotationLimitActive());

    const std::string dump = folder + "/pose.xml";
    int status = 0;
    const std::string log = RunCommand("assimp dump '" + in + "' '" + dump + "' 2>&1", status);
    ASSERT_EQ(status, 0) << log;
    std::ifstream dumped(dump);
    const std::string xml((std::istreambuf_iterator<char>(dumped)), std::istreambuf_iterator<char>());
    const std::map<std::string, Keys> keys = ReadDump(xml);
    ASSERT_EQ(static_cast<size_t>(jointCount), keys.size()) << xml.substr(0, 400);

    // 1e-4 of the skeleton's size (about 50 units), with the dump's six
    // decimals on quaternions.
    const double tolerance = 5e-3;
    for (int f = 0; f < frames; ++f) {
        std::vector<Matrix> global(static_cast<size_t>(jointCount));
        for (int j = 0; j < jointCount; ++j) {
            const Keys& k = keys.at(joints[j].name);
            const std::vector<double>& p = k.positions[k.positions.size() > 1 ? static_cast<size_t>(f) : 0];
            const std::vector<double>& q = k.rotations[k.rotations.size() > 1 ? static_cast<size_t>(f) : 0];
            ASSERT_EQ(3u, p.size());
            ASSERT_EQ(4u, q.size());
            const Matrix local = FromKey(p.data(), q.data());
            global[static_cast<size_t>(j)] =
                joints[j].parent < 0 ? local : Multiply(global[static_cast<size_t>(joints[j].parent)], local);
            VQmtNode* node = FindNode(scene->GetRootNode(), joints[j].name);
            ASSERT_NE(node, nullptr) << joints[j].name;
            VTime time;
            time.SetSecondDouble(f / 24.0);
            const VQmtXMatrix ours = node->GetGlobalFromCurrentTake(time);
            for (int a = 0; a < 3; ++a)
                EXPECT_NEAR(global[static_cast<size_t>(j)].m[a][3], ours.GetT()[a], tolerance)
                    << joints[j].name << " frame " << f << " axis " << a;
        }
        // The end sites show the last joints' rotations.
        const int endParents[2] = {4, 5};
        for (int e = 0; e < 2; ++e) {
            const double none[4] = {0.0, 0.0, 0.0, 1.0};
            const Matrix site = Multiply(global[static_cast<size_t>(endParents[e])], FromKey(endSites[e], none));
            const std::string name = std::string(joints[endParents[e]].name) + "_End";
            VQmtNode* node = FindNode(scene->GetRootNode(), name);
            ASSERT_NE(node, nullptr) << name;
            VTime time;
            time.SetSecondDouble(f / 24.0);
            const VQmtXMatrix ours = node->GetGlobalFromCurrentTake(time);
            for (int a = 0; a < 3; ++a)
                EXPECT_NEAR(site.m[a][3], ours.GetT()[a], tolerance) << name << " frame " << f << " axis " << a;
        }
    }
    scene->Destroy();
    manager->Destroy();
    if (std::getenv("QMT_KEEP_INTEROP_FILES") == nullptr)
        std::system(("rm -rf '" + folder + "'").c_str());
}

} // namespace
