// Collada files that our reader mends, written again by our writer and read
// by independent programs: pycollada (package python3-collada, run by the
// system's /usr/bin/python3) places every point of the rig, the lookat whose
// up lies along its view and the invalid skew where our reading does, and
// finds each repeated morph target once with the sum of its weights; the
// assimp command-line tool (package assimp-utils) places them likewise and
// keys the rig thirty times at the file's times.
//
// assimp reads no morph of these forms (it drops the mesh of a node that
// instances a morph controller), so the blend weights are checked by
// pycollada alone.

#include "AssimpDump.h"
#include "OurColladaFile.h"
#include "PeerPrograms.h"

#include "../qmtfilesdk/vqmtio/collada/ColladaStackCases.h"
#include "object/VQmtSdkManager.h"
#include "scene/graph/VQmtScene.h"
#include "vqmtio/VQmtStreamOptions.h"
#include "vqmtio/collada/VQmtReaderCollada.h"
#include "vqmtio/collada/VQmtWriterCollada.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace sc = stackcases;

const std::string kFixtures = std::string(QMT_TEST_DATA_DIR) + "/../qmtfilesdk/vqmtio/collada/fixtures/";

// Prints, for each geometry that the scene shows, its node's id and its
// points where the scene's transforms put them; then, for each morph, its
// targets' ids and weights.
const char* const kPycolladaScript = R"(import sys, collada
document = collada.Collada(sys.argv[1])
for shown in document.scene.objects('geometry'):
    points = [p for primitive in shown.primitives() for p in primitive.vertex[:5]]
    print('points', shown.original.id, ' '.join('%.9f %.9f %.9f' % tuple(p) for p in points[:5]))
for controller in document.controllers:
    if isinstance(controller, collada.controller.Morph):
        print('morph', ' '.join('%s %.9f' % (target.id, weight) for target, weight in controller.target_list))
)";

// The world matrices that our reading gives the nodes of the fixtures (at
// rest, the first key for the rig).
std::map<std::string, sc::Mat4> Expected()
{
    return {{"joint", sc::Scale(2, 2, 2)},
            {"viewer", sc::Rows({1, 0, 0, 0, 0, 0, -1, 0, 0, 1, 0, 0, 0, 0, 0, 1})},
            {"skewed", sc::Translate(0, 1, 0)}};
}

void ExpectPoints(const std::vector<double>& actual, const sc::Mat4& world, const std::string& what)
{
    ASSERT_EQ(actual.size(), 3 * sc::Points().size()) << what;
    for (size_t i = 0; i < sc::Points().size(); ++i) {
        double expected[3];
        sc::Apply(world, sc::Points()[i].data(), expected);
        for (int k = 0; k < 3; ++k)
            EXPECT_NEAR(actual[3 * i + static_cast<size_t>(k)], expected[k], 1e-6) << what << ", point " << i;
    }
}

class ColladaMendedInterop : public PeerFolderTest
{
protected:
    ColladaMendedInterop() : PeerFolderTest("/tmp/daemendedinteropXXXXXX") {}

    // Reads the fixture with our reader and writes it with our writer;
    // gives the path of our file.
    std::string Ours(const std::string& fixture)
    {
        const std::string path = folder + "/" + fixture;
        qmttest::WriteOurCollada(*manager, kFixtures + fixture, path, folder);
        return path;
    }

    // pycollada's lines for our file.
    std::vector<std::string> Pycollada(const std::string& path)
    {
        const std::string script = folder + "/peer.py";
        std::ofstream(script) << kPycolladaScript;
        int status = 0;
        const std::string log = RunCommand("/usr/bin/python3 '" + script + "' '" + path + "' 2>&1", status);
        EXPECT_EQ(status, 0) << log;
        std::vector<std::string> lines;
        std::istringstream in(log);
        for (std::string line; std::getline(in, line);)
            lines.push_back(line);
        return lines;
    }

    // assimp's dump (its XML form) of our file.
    std::string AssimpDump(const std::string& path) { return qmttest::AssimpDumpOf(path); }
};

bool HavePycollada()
{
    return std::system("/usr/bin/python3 -c 'import collada' > /dev/null 2>&1") == 0;
}

} // namespace

TEST_F(ColladaMendedInterop, PycolladaPlacesEveryPointWhereOurReadingDoes)
{
    ASSERT_TRUE(HavePycollada()) << "the Python module \"collada\" is missing: install the package python3-collada";
    const std::map<std::string, sc::Mat4> expected = Expected();
    std::map<std::string, bool> seen;
    for (const char* fixture : {"rounded_rig.dae", "degenerate_view.dae"}) {
        for (const std::string& line : Pycollada(Ours(fixture))) {
            std::istringstream words(line);
            std::string kind, id;
            words >> kind >> id;
            if (kind != "points")
                continue;
            // Our writer names a node's geometry after the node.
            const std::string node = id.substr(0, id.rfind("-lib"));
            const auto found = expected.find(node);
            ASSERT_NE(found, expected.end()) << line;
            std::vector<double> points;
            for (double v = 0.0; words >> v;)
                points.push_back(v);
            ExpectPoints(points, found->second, std::string(fixture) + ": " + node);
            seen[node] = true;
        }
    }
    EXPECT_EQ(seen.size(), expected.size());
}

TEST_F(ColladaMendedInterop, PycolladaFindsEachRepeatedTargetOnceWithItsSummedWeight)
{
    ASSERT_TRUE(HavePycollada()) << "the Python module \"collada\" is missing: install the package python3-collada";
    std::map<std::string, double> weights;
    for (const std::string& line : Pycollada(Ours("repeated_morph.dae"))) {
        std::istringstream words(line);
        std::string kind, target;
        words >> kind;
        if (kind != "morph")
            continue;
        double weight = 0.0;
        while (words >> target >> weight) {
            EXPECT_EQ(weights.count(target), 0u) << target << " listed twice: " << line;
            weights[target] = weight;
        }
    }
    const std::map<std::string, double> sums = {{"cube1", 0.30}, {"cube2", 0.25}, {"cube3", 0.40}};
    ASSERT_EQ(weights.size(), sums.size());
    for (const auto& sum : sums) {
        // Our writer names a shape's geometry after the shape.
        double found = -1.0;
        for (const auto& weight : weights)
            if (weight.first.compare(0, sum.first.size(), sum.first) == 0)
                found = weight.second;
        EXPECT_NEAR(found, sum.second, 1e-6) << sum.first;
    }
}

TEST_F(ColladaMendedInterop, AssimpPlacesTheNodesAndKeysTheRigAtTheFileTimes)
{
    ASSERT_TRUE(HaveProgram("assimp")) << "the program \"assimp\" is missing: install the package assimp-utils";
    const std::map<std::string, sc::Mat4> expected = Expected();
    const std::string rig = AssimpDump(Ours("rounded_rig.dae"));
    const std::string view = AssimpDump(Ours("degenerate_view.dae"));
    for (const auto& node : expected) {
        const assimpdump::DumpNodes nodes = assimpdump::ReadDumpNodes(node.first == "joint" ? rig : view);
        ASSERT_NE(nodes.matrices.count(node.first), 0u) << node.first;
        const assimpdump::Matrix world = nodes.InDocument(node.first);
        std::vector<double> points;
        for (const std::vector<double>& p : sc::Points())
            for (int r = 0; r < 3; ++r)
                points.push_back(world.m[r][0] * p[0] + world.m[r][1] * p[1] + world.m[r][2] * p[2] + world.m[r][3]);
        ExpectPoints(points, node.second, "assimp: " + node.first);
    }
    // Thirty keys at the file's times (written to seven decimals).
    const double ticks = assimpdump::TicksPerSecond(rig);
    ASSERT_GT(ticks, 0.0) << rig;
    std::vector<double> times;
    const std::string block = rig.substr(rig.find("<NodeAnim node=\"joint\""));
    assimpdump::KeyList(block.substr(0, block.find("</NodeAnim>")), "RotationKey", &times);
    ASSERT_EQ(times.size(), 30u);
    for (size_t i = 0; i < times.size(); ++i)
        EXPECT_NEAR(times[i] / ticks, std::round(static_cast<double>(i) / 30.0 * 1e7) / 1e7, 1e-6) << "key " << i;
}
