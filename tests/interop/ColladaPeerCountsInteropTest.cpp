// Collada documents whose stated counts are not their content, read by our
// reader and written again by our writer, then read by independent
// programs: pycollada (package python3-collada, run by the system's
// /usr/bin/python3) and the assimp command-line tool (package assimp-utils)
// find the faces and materials our reading found, with their points where
// our reading puts them. The documents: arrays longer than their counts, an
// effect whose shininess is a colour of one number, and primitives whose
// counts say more or fewer faces than their indices hold.

#include "AssimpDump.h"
#include "OurColladaFile.h"
#include "PeerPrograms.h"

#include "scene/graph/VQmtScene.h"
#include "vqmtio/VQmtStreamOptions.h"
#include "vqmtio/collada/VQmtReaderCollada.h"
#include "vqmtio/collada/VQmtWriterCollada.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace peercounts {

const std::string kFixtures = std::string(QMT_TEST_DATA_DIR) + "/../qmtfilesdk/vqmtio/collada/fixtures/counts/";

using Point = std::array<double, 3>;

// Per geometry shown: its faces and the points they use, where the scene's
// transforms put them; then the document's materials.
const char* const kPycolladaScript = R"(import sys, collada
document = collada.Collada(sys.argv[1])
print('materials', len(document.materials))
for shown in document.scene.objects('geometry'):
    faces = sum(len(primitive) for primitive in shown.primitives())
    used = set()
    for primitive in shown.primitives():
        for index in primitive.vertex_index.flatten():
            used.add(tuple(round(float(c), 6) for c in primitive.vertex[index]))
    print('geometry', shown.original.id, faces, ' '.join('%.6f %.6f %.6f' % p for p in sorted(used)))
)";

// What our reading of a fixture holds per node: its faces (as polygons and
// as triangles) and the world points they use.
struct Shown
{
    int mPolygons;
    int mTriangles;
    std::set<Point> mPoints;
};

struct Fixture
{
    const char* mFile;
    int mMaterials; // materials of the document, none when 0
    std::map<std::string, Shown> mNodes;
};

std::vector<Fixture> Fixtures()
{
    return {
        {"long_arrays.dae", 0, {{"quad", {2, 2, {{1, 0, 0}, {3, 0, 0}, {3, 3, 0}, {1, 3, 0}}}}}},
        {"effect_counts.dae", 1, {{"tri", {1, 1, {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}}}}},
        {"primitive_counts.dae",
         0,
         {{"few", {1, 1, {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}}},
          {"many", {2, 2, {{0, 0, 1}, {1, 0, 1}, {1, 1, 1}, {0, 1, 1}}}},
          {"listed", {2, 3, {{0, 0, 2}, {1, 0, 2}, {1, 1, 2}, {0, 1, 2}, {2, 0, 2}}}},
          {"cut", {1, 1, {{0, 0, 3}, {1, 0, 3}, {1, 1, 3}}}}}},
    };
}

// The points of a text of "x y z" triples.
std::set<Point> Points(std::istream& in)
{
    std::set<Point> points;
    for (Point p; in >> p[0] >> p[1] >> p[2];) {
        for (double& c : p)
            c = std::round(c * 1e5) / 1e5 + 0.0;
        points.insert(p);
    }
    return points;
}

class ColladaPeerCountsInterop : public PeerFolderTest
{
protected:
    ColladaPeerCountsInterop() : PeerFolderTest("/tmp/daepeercountsXXXXXX") {}

    // Reads the fixture with our reader and writes it with our writer; the
    // path of our file.
    std::string Ours(const std::string& fixture)
    {
        const std::string path = folder + "/" + fixture;
        qmttest::WriteOurCollada(*manager, kFixtures + fixture, path, folder);
        return path;
    }

    std::string Run(const std::string& command)
    {
        int status = 0;
        const std::string out = RunCommand(command, status);
        EXPECT_EQ(status, 0) << command << "\n" << out;
        return out;
    }
};

// Our writer names a node's geometry after the node.
std::string NodeOf(const std::string& geometry)
{
    return geometry.substr(0, geometry.rfind("-lib"));
}

} // namespace peercounts

using peercounts::ColladaPeerCountsInterop;

TEST_F(ColladaPeerCountsInterop, PycolladaFindsTheFacesAndPointsOfOurReading)
{
    ASSERT_EQ(std::system("/usr/bin/python3 -c 'import collada' > /dev/null 2>&1"), 0)
        << "the Python module \"collada\" is missing: install the package python3-collada";
    const std::string script = folder + "/peer.py";
    std::ofstream(script) << peercounts::kPycolladaScript;
    for (const peercounts::Fixture& fixture : peercounts::Fixtures()) {
        SCOPED_TRACE(fixture.mFile);
        const std::string out = Run("/usr/bin/python3 '" + script + "' '" + Ours(fixture.mFile) + "' 2>&1");
        std::istringstream lines(out);
        std::set<std::string> seen;
        for (std::string line; std::getline(lines, line);) {
            std::istringstream words(line);
            std::string kind;
            words >> kind;
            if (kind == "materials") {
                int materials = -1;
                words >> materials;
                EXPECT_EQ(materials, fixture.mMaterials) << line;
                continue;
            }
            std::string geometry;
            int faces = -1;
            words >> geometry >> faces;
            const std::string node = peercounts::NodeOf(geometry);
            const auto expected = fixture.mNodes.find(node);
            ASSERT_NE(expected, fixture.mNodes.end()) << line;
            EXPECT_EQ(faces, expected->second.mPolygons) << line;
            EXPECT_EQ(peercounts::Points(words), expected->second.mPoints) << line;
            seen.insert(node);
        }
        EXPECT_EQ(seen.size(), fixture.mNodes.size()) << out;
    }
}

TEST_F(ColladaPeerCountsInterop, AssimpFindsTheFacesAndPointsOfOurReading)
{
    ASSERT_TRUE(HaveProgram("assimp")) << "the program \"assimp\" is missing: install the package assimp-utils";
    for (const peercounts::Fixture& fixture : peercounts::Fixtures()) {
        SCOPED_TRACE(fixture.mFile);
        const std::string path = Ours(fixture.mFile);
        const std::string info = Run("assimp info '" + path + "' 2>/dev/null");
        EXPECT_EQ(Field(info, "Meshes:"), static_cast<long>(fixture.mNodes.size())) << info;
        if (fixture.mMaterials != 0) {
            EXPECT_EQ(Field(info, "Materials:"), fixture.mMaterials) << info;
        }
        Run("assimp dump '" + path + "' '" + path + ".xml' 2>&1");
        std::ifstream in(path + ".xml");
        std::stringstream text;
        text << in.rdbuf();
        const std::string dump = text.str();
        const assimpdump::DumpNodes nodes = assimpdump::ReadDumpNodes(dump);
        // The meshes in the order of the info's list, each named after its
        // geometry, with its triangles and its points.
        std::istringstream lines(info.substr(info.find("Meshes:  (name)")));
        size_t position = dump.find("<MeshList");
        size_t meshes = 0;
        for (std::string line; std::getline(lines, line) && !line.empty();) {
            const size_t open = line.find('(');
            const size_t slash = line.find(" / ");
            if (open == std::string::npos || slash == std::string::npos || line.find("): [") == std::string::npos)
                continue;
            const std::string node = peercounts::NodeOf(line.substr(open + 1, line.find(')') - open - 1));
            const auto expected = fixture.mNodes.find(node);
            ASSERT_NE(expected, fixture.mNodes.end()) << line;
            const size_t faces = line.find(" / ", slash + 3);
            EXPECT_EQ(std::atoi(line.c_str() + faces + 3), expected->second.mTriangles) << line;
            position = dump.find("<Positions", position);
            ASSERT_NE(position, std::string::npos) << dump;
            const size_t start = dump.find('>', position) + 1;
            std::istringstream local(dump.substr(start, dump.find("</Positions>", start) - start));
            const assimpdump::Matrix world = nodes.InDocument(node);
            std::set<peercounts::Point> points;
            for (const peercounts::Point& p : peercounts::Points(local)) {
                std::stringstream placed;
                for (int r = 0; r < 3; ++r)
                    placed << world.m[r][0] * p[0] + world.m[r][1] * p[1] + world.m[r][2] * p[2] + world.m[r][3] << ' ';
                const std::set<peercounts::Point> one = peercounts::Points(placed);
                points.insert(one.begin(), one.end());
            }
            EXPECT_EQ(points, expected->second.mPoints) << line;
            ++position;
            ++meshes;
        }
        EXPECT_EQ(meshes, fixture.mNodes.size()) << info;
    }
}
