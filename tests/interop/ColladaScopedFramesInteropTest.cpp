// Our Collada of documents whose elements are written in units and up axes
// of their own, and of a document in centimetres that links documents in
// metres and written Z up, read by the peers: the file is valid by the
// schema, and pycollada (package python3-collada) and assimp (package
// assimp-utils) find every mesh with its count of points, each point where
// the test composes it in the opened document's unit and axes (pycollada's
// bound points as they stand; assimp's mesh points through the node
// matrices below its top node, which carries the file's unit and axis).

#include "../qmtfilesdk/vqmtio/collada/ColladaFrameCases.h"
#include "AssimpDump.h"
#include "OurColladaFile.h"
#include "PeerPrograms.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fc = framecases;
namespace sc = stackcases;

const std::string kFrameFixtures = std::string(QMT_TEST_DATA_DIR) + "/../qmtfilesdk/vqmtio/collada/fixtures/";

// Each shown geometry: its node's id (our writer names a node's geometry
// after the node) and its points where the scene's transforms put them.
const char* const kPycolladaPoints = R"(import sys, collada
document = collada.Collada(sys.argv[1])
for shown in document.scene.objects('geometry'):
    for primitive in shown.primitives():
        points = primitive.vertex
        print(shown.original.id[:shown.original.id.rfind('-lib')], len(points), ' '.join('%.9f %.9f %.9f' % tuple(p) for p in points))
        break
)";

using Points = std::map<std::string, std::vector<std::vector<double>>>;

void ExpectShown(const Points& found, const std::vector<fc::Shown>& cases, const std::string& peer)
{
    for (const fc::Shown& shown : cases) {
        SCOPED_TRACE(peer + ": " + shown.mNode);
        const auto points = found.find(shown.mNode);
        ASSERT_NE(points, found.end());
        ASSERT_EQ(points->second.size(), shown.mPoints.size());
        for (size_t i = 0; i < shown.mPoints.size(); ++i) {
            double expected[3];
            sc::Apply(shown.mWorld, shown.mPoints[i].data(), expected);
            for (int k = 0; k < 3; ++k)
                EXPECT_NEAR(points->second[i][static_cast<size_t>(k)], expected[k], 1e-4 * (1.0 + std::fabs(expected[k])))
                    << "point " << i << ", axis " << k;
        }
    }
}

class ColladaScopedFramesInterop : public PeerFolderTest
{
protected:
    ColladaScopedFramesInterop() : PeerFolderTest("/tmp/daeframesinteropXXXXXX") {}

    // Our Collada of the fixture (read where it stands, so that its links
    // are followed), valid by the schema.
    std::string Ours(const std::string& fixture)
    {
        const std::string path = folder + "/" + fixture.substr(fixture.rfind('/') + 1);
        qmttest::WriteOurCollada(*manager, kFrameFixtures + fixture, path, folder);
        return path;
    }

    Points Pycollada(const std::string& path)
    {
        const std::string script = folder + "/points.py";
        std::ofstream(script) << kPycolladaPoints;
        int status = 0;
        const std::string log = RunCommand("/usr/bin/python3 '" + script + "' '" + path + "' 2>&1", status);
        EXPECT_EQ(status, 0) << log;
        Points points;
        std::istringstream lines(log);
        for (std::string line; std::getline(lines, line);) {
            std::istringstream words(line);
            std::string node;
            size_t count = 0;
            words >> node >> count;
            std::vector<std::vector<double>>& list = points[node];
            for (size_t i = 0; i < count; ++i) {
                std::vector<double> p(3);
                words >> p[0] >> p[1] >> p[2];
                list.push_back(p);
            }
        }
        return points;
    }

    Points Assimp(const std::string& path)
    {
        const std::string xml = qmttest::AssimpDumpOf(path);
        const assimpdump::DumpNodes nodes = assimpdump::ReadDumpNodes(xml);
        // The points of each mesh, in the dump's order of meshes.
        std::vector<std::vector<std::vector<double>>> meshes;
        for (size_t at = xml.find("<Mesh "); at != std::string::npos; at = xml.find("<Mesh ", at + 1)) {
            const size_t open = xml.find("<Positions num=\"", at);
            const size_t body = xml.find('>', open) + 1;
            std::istringstream values(xml.substr(body, xml.find("</Positions>", body) - body));
            meshes.emplace_back();
            for (std::vector<double> p(3); values >> p[0] >> p[1] >> p[2];)
                meshes.back().push_back(p);
        }
        // Each node's first mesh, through its matrix in the document.
        Points points;
        for (const auto& node : nodes.matrices) {
            const std::string tag = "<Node name=\"" + node.first + "\">";
            const size_t at = xml.find(tag);
            const size_t refs = xml.find("<MeshRefs", at);
            if (at == std::string::npos || refs == std::string::npos || refs > xml.find("<Node ", at + tag.size()))
                continue;
            const size_t index = std::stoul(xml.substr(xml.find('>', refs) + 1));
            if (index >= meshes.size())
                continue;
            const assimpdump::Matrix world = nodes.InDocument(node.first);
            for (const std::vector<double>& p : meshes[index]) {
                std::vector<double> placed(3);
                for (int r = 0; r < 3; ++r)
                    placed[static_cast<size_t>(r)] =
                        world.m[r][0] * p[0] + world.m[r][1] * p[1] + world.m[r][2] * p[2] + world.m[r][3];
                points[node.first].push_back(placed);
            }
        }
        return points;
    }
};

} // namespace

TEST_F(ColladaScopedFramesInterop, PeersFindEveryPointOfOurFileWhereTheDocumentPutsIt)
{
    ASSERT_TRUE(HaveProgram("assimp")) << "the program \"assimp\" is missing: install the package assimp-utils";
    ASSERT_EQ(std::system("/usr/bin/python3 -c 'import collada' > /dev/null 2>&1"), 0)
        << "the Python module \"collada\" is missing: install the package python3-collada";
    ASSERT_TRUE(HaveProgram("xmllint")) << "the program \"xmllint\" is missing: install the package libxml2-utils";
    for (const fc::Document& document : fc::Documents()) {
        SCOPED_TRACE(document.mFixture);
        const std::string ours = Ours(document.mFixture);
        ExpectShown(Pycollada(ours), document.mCases, "pycollada");
        ExpectShown(Assimp(ours), document.mCases, "assimp");
    }
}
