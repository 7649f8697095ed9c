// Our Collada of documents that leave the unit to the default, link their
// effect and their geometry (by the document's own file name) and name
// nodes beyond ASCII, read by the peers: the file is valid by the schema,
// and pycollada (package python3-collada) and assimp (package assimp-utils)
// place every node where the document places it, in metres (pycollada's
// numbers times the file's unit; assimp's world with its top node, on
// which it applies the unit). A missing program fails the test with the
// package to install.

#include "AssimpDump.h"
#include "ColladaSchemaCheck.h"
#include "PeerPrograms.h"
#include "object/VQmtSdkManager.h"
#include "scene/graph/VQmtScene.h"
#include "vqmtio/VQmtStreamOptions.h"
#include "vqmtio/collada/VQmtReaderCollada.h"
#include "vqmtio/collada/VQmtWriterCollada.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Leaves the COLLADA root element open, so a document built on it has to end with the closing tag
// itself.
const char kDocumentHead[] = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
                             "<COLLADA xmlns=\"http://www.collada.org/2005/11/COLLADASchema\" version=\"1.4.1\">\n";

// Builds one geometry with a single triangle at (0,0,0), (1,0,0) and (0,1,0): nine floats read
// with stride 3 make three vertices. The inner ids are derived from the argument, so "tri" gives
// "tri-p", "tri-pa" and "tri-v"; two geometries in one document therefore need different ids. The
// id goes into the XML unescaped.
std::string TriangleGeometry(const std::string& id)
{
    // The material symbol "m" has to match the symbol of the instance_material that binds this
    // geometry.
    return "<geometry id=\"" + id + "\"><mesh><source id=\"" + id + "-p\"><float_array id=\"" + id +
           "-pa\" count=\"9\">0 0 0 1 0 0 0 1 0</float_array><technique_common><accessor source=\"#" + id +
           "-pa\" count=\"3\" stride=\"3\"><param name=\"X\" type=\"float\"/><param name=\"Y\" type=\"float\"/>"
           "<param name=\"Z\" type=\"float\"/></accessor></technique_common></source><vertices id=\"" + id +
           "-v\"><input semantic=\"POSITION\" source=\"#" + id + "-p\"/></vertices><triangles count=\"1\" "
           "material=\"m\"><input semantic=\"VERTEX\" source=\"#" + id + "-v\" offset=\"0\"/><p>0 1 2</p></triangles>"
           "</mesh></geometry>";
}

// Supplies the steps of a round trip in one temporary folder: put source documents there, convert
// one with our reader and writer, then ask both peers for node positions.
class ColladaDocumentRulesInterop : public PeerFolderTest
{
protected:
    ColladaDocumentRulesInterop() : PeerFolderTest("/tmp/daerulesinteropXXXXXX") {}

    std::string Put(const std::string& name, const std::string& bytes)
    {
        const std::string path = folder + "/" + name;
        // The temporary stream is destroyed at the end of this statement, which flushes and closes
        // the file before its path is returned. Binary mode keeps the bytes as given, UTF-8 names
        // included.
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    }

    // Reads the document with our reader and writes our Collada of it.
    void ReadAndWrite(const std::string& document, const std::string& ours)
    {
        VQmtScene* scene = VQmtScene::Create(manager, "Read");
        VQmtReaderCollada reader(*manager);
        ASSERT_TRUE(reader.FileOpen(document.c_str()));
        VQmtStreamOptions* options = reader.GetReadOptions(false);
        const bool read = reader.Read(scene, options);
        // The result is held in a variable so that the options are destroyed, the message fetched
        // and the file closed before the assertion below, which leaves the method when it fails.
        options->Destroy();
        VString message;
        reader.GetMessage(message);
        reader.FileClose();
        ASSERT_TRUE(read) << document << ": " << reader.GetLastErrorString() << "\n"
                          << static_cast<const char*>(message);
        VQmtWriterCollada writer(*manager);
        ASSERT_TRUE(writer.FileCreate(ours.c_str())) << writer.GetLastErrorString();
        VQmtStreamOptions* writeOptions = writer.GetWriteOptions();
        // A non-fatal check: after a failed write the options, the writer's file and the scene are
        // still released below.
        EXPECT_TRUE(writer.Write(scene, writeOptions)) << writer.GetLastErrorString();
        writeOptions->Destroy();
        writer.FileClose();
        scene->Destroy();
    }

    // Each node's world position in metres, by each peer.
    std::map<std::string, std::map<std::string, std::vector<double>>> PeerWorlds(const std::string& path)
    {
        // Keyed first by peer, then by node; the value is x, y, z.
        std::map<std::string, std::map<std::string, std::vector<double>>> worlds;
        const std::string script = folder + "/worlds.py";
        // The script multiplies matrices from the root down and prints the last column of each
        // world matrix, its translation, times the unit. Children that are not nodes, such as
        // geometry instances, end the walk at once. A unit that reads as None counts as 1.0.
        std::ofstream(script) << "import collada, sys, numpy\n"
                                 "d = collada.Collada(sys.argv[1], ignore=[collada.DaeUnsupportedError])\n"
                                 "unit = d.assetInfo.unitmeter or 1.0\n"
                                 "def walk(node, parent):\n"
                                 "    if not isinstance(node, collada.scene.Node): return\n"
                                 "    world = parent.dot(node.matrix)\n"
                                 "    print(node.id, ' '.join('%.9f' % (v * unit) for v in world[0:3, 3]))\n"
                                 "    for c in node.children: walk(c, world)\n"
                                 "for n in d.scene.nodes: walk(n, numpy.identity(4))\n";
        int status = 0;
        // Standard error joins the output so that a Python traceback shows up in the failure
        // message.
        const std::string log = RunCommand("/usr/bin/python3 '" + script + "' '" + path + "' 2>&1", status);
        EXPECT_EQ(status, 0) << log;
        std::istringstream lines(log);
        // A line is an id and three numbers split at white space, so node ids in the documents
        // must hold no spaces.
        for (std::string line; std::getline(lines, line);) {
            std::istringstream words(line);
            std::string id;
            std::vector<double> at(3, 0.0);
            words >> id >> at[0] >> at[1] >> at[2];
            worlds["pycollada"][id] = at;
        }
        const std::string dump = path + ".xml";
        const std::string dumpLog = RunCommand("assimp dump '" + path + "' '" + dump + "' 2>&1", status);
        EXPECT_EQ(status, 0) << dumpLog;
        std::ifstream dumped(dump);
        const std::string xml((std::istreambuf_iterator<char>(dumped)), std::istreambuf_iterator<char>());
        const assimpdump::DumpNodes nodes = assimpdump::ReadDumpNodes(xml);
        for (const auto& entry : nodes.matrices) {
            // Down from the top node, which carries the file's unit.
            assimpdump::Matrix world = assimpdump::Identity();
            // Climbs from the node to the top, multiplying each ancestor on the left; a child of
            // "n" ends as top * n * child. The climb stops at a parent name that has no matrix.
            // Each node with a matrix needs an entry in parents, because at() throws without one.
            for (std::string at = entry.first; nodes.matrices.count(at) != 0; at = nodes.parents.at(at))
                world = assimpdump::Multiply(nodes.matrices.at(at), world);
            // The translation stands in column 3, as the matrices act on column vectors.
            worlds["assimp"][entry.first] = {world.m[0][3], world.m[1][3], world.m[2][3]};
        }
        return worlds;
    }
};

} // namespace

TEST_F(ColladaDocumentRulesInterop, PeersPlaceOurFileOfTheseDocumentsAsTheDocumentsDo)
{
    ASSERT_TRUE(HaveProgram("assimp")) << "the program \"assimp\" is missing: install the package assimp-utils";
    // Asks the same interpreter that PeerWorlds runs, since another Python on the path may have
    // other modules.
    ASSERT_EQ(std::system("/usr/bin/python3 -c 'import collada' > /dev/null 2>&1"), 0)
        << "the Python module \"collada\" is missing: install the package python3-collada";
    ASSERT_TRUE(HaveProgram("xmllint")) << "the program \"xmllint\" is missing: install the package libxml2-utils";
    // Must lie in the same folder as the main document, whose effect link names this file by a
    // relative URL.
    Put("library_effects.dae", std::string(kDocumentHead) +
                                   "<asset/><library_effects><effect id=\"lambert1-fx\"><profile_COMMON><technique "
                                   "sid=\"t\"><lambert><diffuse><color>0.25 0.5 0.75 1</color></diffuse></lambert>"
                                   "</technique></profile_COMMON></effect></library_effects></COLLADA>\n");
    const std::string bind = "<bind_material><technique_common><instance_material symbol=\"m\" target=\"#lambert1\"/>"
                             "</technique_common></bind_material>";
    // The file name must stay equal to the one inside the first geometry link,
    // "main_self.dae#tri"; the second instance reaches the same geometry by "#tri" alone. The
    // asset has no unit element, so Collada's default of one metre applies. In the node name the
    // escape \xBC ends only because "r" is no hex digit; a letter from a to f there would need a
    // split literal.
    const std::string document = Put(
        "main_self.dae",
        std::string(kDocumentHead) +
            "<asset><up_axis>Y_UP</up_axis></asset>\n<library_materials><material id=\"lambert1\"><instance_effect "
            "url=\"library_effects.dae#lambert1-fx\"/></material></library_materials><library_geometries>" +
            TriangleGeometry("tri") +
            "</library_geometries><library_visual_scenes><visual_scene id=\"vs\"><node id=\"n\" name=\"n\">"
            "<translate>1 2 3</translate><instance_geometry url=\"main_self.dae#tri\">" +
            bind +
            "</instance_geometry><node id=\"W\xC3\xBCrfel\" name=\"W\xC3\xBCrfel\"><translate>0.5 0.25 0</translate>"
            "<instance_geometry url=\"#tri\">" +
            bind + "</instance_geometry></node></node></visual_scene></library_visual_scenes>\n<scene>"
                   "<instance_visual_scene url=\"#vs\"/></scene>\n</COLLADA>\n");
    const std::string ours = folder + "/ours.dae";
    ReadAndWrite(document, ours);
    std::string messages;
    EXPECT_TRUE(qmttest::ColladaSchemaValid(ours, folder, messages)) << messages;
    // The inner node adds its offset to its parent's: 1 + 0.5, 2 + 0.25, 3 + 0. One key serves
    // both peers because the document gives each node the same id and name.
    const std::map<std::string, std::vector<double>> expected = {{"n", {1.0, 2.0, 3.0}},
                                                                 {"W\xC3\xBCrfel", {1.5, 2.25, 3.0}}};
    for (const auto& peer : PeerWorlds(ours)) {
        for (const auto& node : expected) {
            const auto found = peer.second.find(node.first);
            ASSERT_NE(found, peer.second.end()) << peer.first << " has no node " << node.first;
            for (int k = 0; k < 3; ++k)
                EXPECT_NEAR(found->second[static_cast<size_t>(k)], node.second[static_cast<size_t>(k)], 1e-6)
                    << peer.first << ", " << node.first << ", axis " << k;
        }
    }
    // Our file holds the linked effect's colour and the node's own name.
    std::ifstream in(ours, std::ios::binary);
    const std::string written((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The colour stands only in library_effects.dae, so finding it here shows that the link was
    // followed. The search relies on the writer's six decimals and leaves out alpha.
    EXPECT_NE(written.find("0.250000 0.500000 0.750000"), std::string::npos);
    EXPECT_NE(written.find("name=\"W\xC3\xBCrfel\""), std::string::npos);
}
