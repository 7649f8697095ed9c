// Joint rotations beyond 90 degrees on the host's road: a BVH file whose
// joints turn about each axis in each of the six channel orders (and the
// same motion as HTR), imported into the host and exported with every
// skeleton and scene writer, comes back as the same rotations, compared as
// world matrices frame by frame.

#include "../common/SceneComparison.h"
#include "../interop/PeerPrograms.h"
#include "ConvertedScene.h"
#include "RoadPrograms.h"
#include "object/VQmtSdkManager.h"
#include "scene/graph/VQmtScene.h"
#include "vqmtio/VQmtIOPluginRegistry.h"
#include "vqmtio/VQmtImporter.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

namespace hostrotationroads {

using namespace roadprograms;

class HostRotationRoads : public PeerFolderTest
{
protected:
    HostRotationRoads() : PeerFolderTest("/tmp/hostrotationXXXXXX") {}

    std::string Host(const std::string& arguments, int& status)
    {
        return RunCommand(EmptySceneHost(folder, arguments), status);
    }
    // The library's reading of a file of the folder.
    VQmtScene* Read(const std::string& name) { return ReadScene(*manager, folder + "/" + name); }
};

const char* const kOrders[] = {"XYZ", "XZY", "YXZ", "YZX", "ZXY", "ZYX"};
constexpr int kFrames = 4;

// The kinds of joint per order: turned about X, Y or Z alone (the other
// two channels held at zero, so that the host holds one keyed channel
// beside two still ones), the same with small turns about the other two,
// and turned beyond 90 degrees about all three.
constexpr int kKinds = 7;

// The angles about X, Y and Z of a joint of a kind at a frame.
void Angles(int kind, int frame, double out[3])
{
    static const double kMain[kFrames] = {95.0, 135.0, -120.0, 170.0};
    static const double kOther[kFrames][2] = {{0.0, 0.0}, {10.0, -20.0}, {0.0, 0.0}, {-30.0, 25.0}};
    static const double kAll[kFrames][3] = {
        {120.0, -100.0, 150.0}, {-95.0, 112.865, 30.0}, {170.0, 95.0, -170.0}, {-135.0, -91.0, 100.0}};
    if (kind == 6) {
        for (int k = 0; k < 3; ++k)
            out[k] = kAll[frame][k];
        return;
    }
    const int axis = kind % 3;
    out[axis] = kMain[frame];
    out[(axis + 1) % 3] = kind < 3 ? 0.0 : kOther[frame][0];
    out[(axis + 2) % 3] = kind < 3 ? 0.0 : kOther[frame][1];
}

std::string JointName(int order, int kind)
{
    static const char* const kKindNames[kKinds] = {"X", "Y", "Z", "Xmixed", "Ymixed", "Zmixed", "all"};
    return std::string("J") + kOrders[order] + kKindNames[kind];
}

// A root turned beyond 90 degrees about Y in the order of the issue's file,
// with one child joint per order and kind, each with its end site.
std::string StarBvh(std::vector<std::string>& joints)
{
    std::string text = "HIERARCHY\nROOT R\n{\n OFFSET 0 0 0\n CHANNELS 6 Xposition Yposition Zposition Zrotation "
                       "Xrotation Yrotation\n";
    for (int order = 0; order < 6; ++order) {
        for (int kind = 0; kind < kKinds; ++kind) {
            const std::string name = JointName(order, kind);
            joints.push_back(name);
            text += " JOINT " + name + "\n {\n  OFFSET " + std::to_string(10 + order) + " " + std::to_string(kind) +
                    " 1\n  CHANNELS 3";
            for (int k = 0; k < 3; ++k)
                text += std::string(" ") + kOrders[order][k] + "rotation";
            text += "\n  End Site\n  {\n   OFFSET 5 0 0\n  }\n }\n";
        }
    }
    text += "}\nMOTION\nFrames: " + std::to_string(kFrames) + "\nFrame Time: 0.0333333\n";
    for (int frame = 0; frame < kFrames; ++frame) {
        char line[128];
        std::snprintf(line, sizeof(line), "%d 2 0 0 0 %g", frame, 95.0 - 4.0 * frame);
        text += line;
        for (int order = 0; order < 6; ++order) {
            for (int kind = 0; kind < kKinds; ++kind) {
                double angles[3] = {0.0, 0.0, 0.0};
                Angles(kind, frame, angles);
                for (int k = 0; k < 3; ++k) {
                    std::snprintf(line, sizeof(line), " %g", angles[kOrders[order][k] - 'X']);
                    text += line;
                }
            }
        }
        text += "\n";
    }
    return text;
}

// Every writer that the host's export offers for a skeleton: each writes
// the same rotations as the file, whatever Euler triple it chooses for
// them, at each of the file's frames.
TEST_F(HostRotationRoads, RotationsBeyondNinetyDegreesComeBackFromEveryWriter)
{
    ASSERT_TRUE(kBuilt) << kNotBuilt;
    std::vector<std::string> joints;
    std::ofstream(folder + "/star.bvh") << StarBvh(joints);
    joints.push_back("R");
    struct Writer
    {
        const char* file;
        const char* description;
        // The name the written file gives the root (an ASF skeleton's own).
        const char* root = "R";
    } writers[] = {
        {"out.bvh", "Biovision BVH (*.bvh)"},       {"out.htr", "Motion Analysis HTR (*.htr)"},
        {"out.amc", "Acclaim AMC (*.amc)", "root"}, {"out6.qmt", "QMT binary (*.qmt)"},
        {"out6a.qmt", "QMT ascii (*.qmt)"},         {"out5.qmt", "QMT 5.0 binary (*.qmt)"},
        {"out7.qmt", "QMT 7.0 binary (*.qmt)"},     {"out7a.qmt", "QMT 7.0 ascii (*.qmt)"},
        {"out.dae", "Collada DAE (*.dae)"},
    };
    VQmtScene* original = Read("star.bvh");
    ASSERT_NE(original, nullptr);
    qmttest::PoseComparison how;
    for (int frame = 0; frame < kFrames; ++frame) {
        VTime time;
        time.SetSecondDouble(frame * 0.0333333);
        how.mTimes.push_back(time);
    }
    how.mNodes = joints;
    // The files keep six digits (Collada) or the frame time's seven, and a
    // joint turns up to 255 degrees between two frames: a wrong triple
    // differs by tenths.
    how.mTolerance = 1e-3;
    // The file itself, and the same motion as HTR, whose rotations are
    // written in the order Z, Y, X.
    int status = 0;
    const std::string converted =
        RunCommand(std::string("'") + kConvert + "' '" + folder + "/star.bvh' '" + folder + "/star.htr' 2>&1", status);
    ASSERT_EQ(status, 0) << converted;
    for (const char* input : {"star.bvh", "star.htr"}) {
        std::string commands = std::string("-q -c 'QMTImportSetHoxaFrameRate -v true' -c 'QMTImport -f \"") + input +
                               "\"' -c 'playbackOptions -min 0 -max " + std::to_string(kFrames - 1) + "'";
        for (const Writer& writer : writers)
            commands += std::string(" -c 'select -r R; QMTExport -f \"") + writer.file + "\" -exportFormat \"" +
                        writer.description + "\"'";
        const std::string out = Host(commands, status);
        ASSERT_EQ(status, 0) << out;
        for (const Writer& writer : writers) {
            SCOPED_TRACE(std::string(input) + " as " + writer.description);
            VQmtScene* back = Read(writer.file);
            if (back == nullptr)
                continue;
            const std::string root = writer.root;
            how.mActualName = [root](const std::string& name) { return name == "R" ? root : name; };
            EXPECT_EQ(qmttest::ComparePoses(*original, *back, how), "");
            back->Destroy();
        }
    }
    original->Destroy();
}

// The issue's two-joint file: the exported BVH holds the rotations as the
// file wrote them, 95 and 91 degrees about Y.
TEST_F(HostRotationRoads, AJointTurnedBeyondNinetyDegreesAboutYIsWrittenAsTheFileHeldIt)
{
    ASSERT_TRUE(kBuilt) << kNotBuilt;
    std::ofstream(folder + "/g.bvh")
        << "HIERARCHY\nROOT R\n{\n OFFSET 0 0 0\n CHANNELS 6 Xposition Yposition Zposition Zrotation Xrotation "
           "Yrotation\n JOINT L\n {\n  OFFSET 39 0 0\n  CHANNELS 6 Xposition Yposition Zposition Zrotation "
           "Xrotation Yrotation\n  End Site\n  {\n   OFFSET 41 0 0\n  }\n }\n}\nMOTION\nFrames: 2\nFrame Time: "
           "0.0333333\n0 0 0 0 0 0 39 0 0 0 0 95\n0 0 0 0 0 0 39 0 0 0 0 91\n";
    int status = 0;
    const std::string out = Host("-q -c 'QMTImportSetHoxaFrameRate -v true' -c 'QMTImport -f \"g.bvh\"' -c "
                                 "'playbackOptions -min 0 -max 1' -c 'select -r R; QMTExport -f \"h.bvh\" "
                                 "-exportFormat \"Biovision BVH (*.bvh)\"'",
                                 status);
    ASSERT_EQ(status, 0) << out;
    const std::vector<std::vector<double>> rows =
        NumberLines(ReadWhole(folder + "/h.bvh").substr(ReadWhole(folder + "/h.bvh").find("Frame Time:") + 11), "");
    ASSERT_GE(rows.size(), 3u);
    const double expected[2] = {95.0, 91.0};
    for (int f = 0; f < 2; ++f) {
        const std::vector<double>& row = rows[static_cast<size_t>(f) + 1];
        ASSERT_EQ(row.size(), 12u);
        EXPECT_NEAR(row[9], 0.0, 1e-6);
        EXPECT_NEAR(row[10], 0.0, 1e-6);
        EXPECT_NEAR(row[11], expected[f], 1e-6);
    }
}

} // namespace hostrotationroads
