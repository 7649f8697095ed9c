// What a file holds reaches the host through QMTImport, or the import says
// why not: nodes without a name the host can take are imported under names
// of the host's kind, an import that brings nothing in fails with its
// reason, a file name that no reader takes is refused as such, in a batch
// run the warnings of the report reach the terminal, also when the run is
// quiet, and a marker export of markers the host imported as locators is
// refused with that reason.

#include "../interop/PeerPrograms.h"
#include "RoadPrograms.h"
#include "object/VQmtSdkManager.h"
#include "scene/attributes/VQmtCamera.h"
#include "scene/geometry/VQmtMesh.h"
#include "scene/graph/VQmtNode.h"
#include "scene/graph/VQmtScene.h"
#include "vqmtio/VQmtExporter.h"
#include "vqmtio/VQmtIOPluginRegistry.h"
#include "vqmtio/VQmtImporter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

namespace hostroadmessages {

using namespace roadprograms;

// A count of the host's "--counts" line ("cameras 0 ... meshes 1 nodes 2
// ..."); -1 without one.
long HostCount(const std::string& output, const std::string& label)
{
    const size_t line = output.rfind("cameras ");
    const size_t at = line == std::string::npos ? line : output.find(" " + label + " ", line);
    return at == std::string::npos ? -1 : std::strtol(output.c_str() + at + label.size() + 2, nullptr, 10);
}

// What the library reads from a file: its nodes and its meshes.
struct LibraryCounts
{
    long nodes = -1;
    long meshes = -1;
};

class HostRoadMessages : public PeerFolderTest
{
protected:
    HostRoadMessages() : PeerFolderTest("/tmp/hostroadmessagesXXXXXX") {}

    // The host with the plug-in on an empty scene, in the scratch folder
    // (also its home, where the plug-in's logs go); output and errors
    // together.
    std::string Host(const std::string& arguments, int& status)
    {
        return RunCommand(EmptySceneHost(folder, arguments), status);
    }

    LibraryCounts ReadWithLibrary(const std::string& file)
    {
        LibraryCounts counts;
        int id = -1;
        if (!manager->GetIOPluginRegistry()->DetectFileFormat(file.c_str(), id))
            return counts;
        VQmtImporter* importer = VQmtImporter::Create(manager, "");
        importer->SetFileFormat(id);
        VQmtScene* scene = VQmtScene::Create(manager, "");
        if (importer->Initialize(file.c_str()) && importer->Import(scene, nullptr)) {
            counts.nodes = 0;
            counts.meshes = 0;
            std::vector<VQmtNode*> pending{scene->GetRootNode()};
            while (!pending.empty()) {
                VQmtNode* node = pending.back();
                pending.pop_back();
                for (int i = 0; i < node->GetChildCount(); ++i) {
                    VQmtNode* child = node->GetChild(i);
                    ++counts.nodes;
                    counts.meshes += child->GetMesh() != nullptr ? 1 : 0;
                    pending.push_back(child);
                }
            }
        }
        scene->Destroy();
        importer->Destroy();
        return counts;
    }

    // A QMT file of one node with the given name and attribute ("mesh": a
    // triangle, "camera").
    std::string WriteQmt(const std::string& fileName, const char* nodeName, const std::string& kind)
    {
        const std::string path = folder + "/" + fileName;
        VQmtScene* scene = VQmtScene::Create(manager, "");
        VQmtNode* node = VQmtNode::Create(scene, nodeName);
        scene->GetRootNode()->AddChild(node);
        if (kind == "mesh") {
            VQmtMesh* mesh = VQmtMesh::Create(scene, "");
            node->SetNodeAttribute(mesh);
            mesh->InitControlPoints(3);
            for (int i = 0; i < 3; ++i)
                mesh->GetControlPoints()[i] = VQmtVector4(i == 1 ? 1.0 : 0.0, i == 2 ? 1.0 : 0.0, 0.0, 1.0);
            mesh->BeginPolygon();
            for (int i = 0; i < 3; ++i)
                mesh->AddPolygon(i);
            mesh->EndPolygon();
        } else {
            node->SetNodeAttribute(VQmtCamera::Create(scene, ""));
        }
        VQmtExporter* exporter = VQmtExporter::Create(manager, "");
        exporter->Initialize(path.c_str());
        exporter->SetFileFormat(manager->GetIOPluginRegistry()->GetNativeWriterFormat());
        EXPECT_TRUE(exporter->Export(scene, nullptr)) << exporter->GetLastErrorString();
        exporter->Destroy();
        scene->Destroy();
        return path;
    }
};

// A node without a name, as Collada and as QMT: the host's counts after
// QMTImport are what the library reads, and one warning, on the terminal
// of a quiet batch run, says how the nodes were named.
TEST_F(HostRoadMessages, NodesWithoutANameAreImportedUnderTheHostsNames)
{
    ASSERT_TRUE(kBuilt) << "build the targets hoxa, qmtplugin and qmtconvert";
    const std::string dae = std::string(QMT_TEST_DATA_DIR) + "/unnamed_nodes.dae";
    int status = 0;
    const std::string converted = folder + "/converted.qmt";
    RunCommand("'" + std::string(kConvert) + "' '" + dae + "' '" + converted + "' 2>&1", status);
    ASSERT_EQ(status, 0);

    // One quiet run imports each file into a new scene and counts it. A
    // name of signs only is made one the host takes before the import
    // names nodes; an empty one gets the host's kind and number.
    const struct
    {
        std::string file;
        bool named;
    } cases[] = {{dae, true},
                 {converted, true},
                 {WriteQmt("empty_name.qmt", "", "mesh"), true},
                 {WriteQmt("signs_name.qmt", "+-+", "mesh"), false}};
    std::string arguments = "-q";
    for (const auto& c : cases)
        arguments += " -c 'file -new -f' -c 'QMTImport -f \"" + c.file + "\"' --counts";
    const std::string out = Host(arguments, status);
    EXPECT_EQ(status, 0) << out;
    size_t from = 0;
    for (const auto& c : cases) {
        const size_t counts = out.find("cameras ", from);
        ASSERT_NE(counts, std::string::npos) << c.file << "\n" << out;
        const size_t end = std::min(out.find('\n', counts), out.size());
        const std::string run = out.substr(from, end - from);
        from = end;
        const LibraryCounts read = ReadWithLibrary(c.file);
        ASSERT_GT(read.nodes, 0) << c.file;
        EXPECT_EQ(HostCount(run, "meshes"), read.meshes) << c.file << "\n" << run;
        EXPECT_EQ(HostCount(run, "nodes"), read.nodes) << c.file << "\n" << run;
        // One warning for all of them, naming the first by its new name.
        const std::string warning = "// Warning: Nodes without a usable name: ";
        const size_t at = run.find(warning);
        EXPECT_EQ(at != std::string::npos, c.named) << c.file << "\n" << run;
        EXPECT_EQ(run.find(warning, at == std::string::npos ? 0 : at + 1), std::string::npos) << c.file << "\n" << run;
        if (c.named) {
            EXPECT_NE(run.find("named by kind and number; the first is now \""), std::string::npos) << run;
        }
    }

    // Imported twice, the second node gets the next free number.
    const std::string twice =
        Host("-c 'QMTImport -f \"" + cases[2].file + "\"; QMTImport -f \"" + cases[2].file + "\"'", status);
    EXPECT_EQ(status, 0) << twice;
    EXPECT_NE(twice.find("the first is now \"mesh1\""), std::string::npos) << twice;
    EXPECT_NE(twice.find("the first is now \"mesh2\""), std::string::npos) << twice;
}

// An import that neither creates nor updates any of the file's nodes
// fails with its reason, and the nodes it left out are named in the report.
TEST_F(HostRoadMessages, AnImportThatBringsNothingInFailsWithItsReason)
{
    ASSERT_TRUE(kBuilt) << "build the targets hoxa, qmtplugin and qmtconvert";
    const std::string camera = WriteQmt("eye.qmt", "eye", "camera");
    const std::string mesh = WriteQmt("tri.qmt", "tri", "mesh");
    struct Case
    {
        const char* name;
        std::string script;
        int status;
        std::vector<std::string> words;
    } cases[] = {
        {"cameras left out",
         "QMTImportCameras -v false; QMTImport -f \"" + camera + "\"",
         1,
         {"Nothing was imported from", "none was created or updated in the scene", "Nodes not imported: eye (camera)"}},
        {"exclusive merge into a scene without the node",
         "QMTImportMode -v exmerge; QMTImport -f \"" + mesh + "\"",
         1,
         {"none matched a node of the scene to update"}},
        {"exclusive merge onto the imported node",
         "QMTImport -f \"" + mesh + "\"; QMTImportMode -v exmerge; QMTImport -f \"" + mesh + "\"",
         0,
         {}},
        {"cameras imported", "QMTImport -f \"" + camera + "\"", 0, {}},
    };
    for (const Case& c : cases) {
        int status = 0;
        const std::string out = Host("-q -c '" + c.script + "'", status);
        EXPECT_EQ(status != 0 ? 1 : 0, c.status) << c.name << "\n" << out;
        for (const std::string& words : c.words)
            EXPECT_NE(out.find(words), std::string::npos) << c.name << ": " << words << "\n" << out;
        if (c.status == 0) {
            EXPECT_EQ(out.find("Nothing was imported"), std::string::npos) << c.name << "\n" << out;
        }
    }
}

// A file name that no reader takes is refused for that, as qmtconvert
// refuses it, not for a file of another name that nobody gave.
TEST_F(HostRoadMessages, AFileNameThatNoReaderTakesIsRefusedAsSuch)
{
    ASSERT_TRUE(kBuilt) << "build the targets hoxa, qmtplugin and qmtconvert";
    std::ofstream(folder + "/x.foo") << "some text\n";
    int status = 0;
    const std::string out = Host("-c 'QMTImport -f \"x.foo\"'", status);
    EXPECT_NE(status, 0) << out;
    EXPECT_NE(out.find("Cannot read \"x.foo\": no reader takes its file name."), std::string::npos) << out;
    EXPECT_EQ(out.find("x.foo.qmt"), std::string::npos) << out;

    const std::string convert =
        RunCommand("cd '" + folder + "' && '" + std::string(kConvert) + "' x.foo y.qmt 2>&1", status);
    EXPECT_NE(convert.find("no reader for the file name"), std::string::npos) << convert;
}

// A batch run has no report window: the warnings of the import and export
// reports reach the terminal as the host's warnings, also in a quiet run.
TEST_F(HostRoadMessages, BatchRunsPrintTheWarningsOfTheReports)
{
    ASSERT_TRUE(kBuilt) << "build the targets hoxa, qmtplugin and qmtconvert";
    const std::string data = QMT_TEST_DATA_DIR;
    int status = 0;
    const std::string out =
        Host("-q -c 'QMTImport -f \"" + data + "/unnamed_nodes.dae\"' -c 'file -new -f' -c 'QMTImport -f \"" + data +
                 "/textured_triangle.obj\"' -c 'QMTExport -f \"" + folder + "/out.qmt\"'",
             status);
    EXPECT_EQ(status, 0) << out;
    const char* const warnings[] = {
        // The reader's warning, from the import report.
        "// Warning: Reading or writing file.: Warning: the document has no <asset>",
        // The writer's, from the export report.
        "// Warning: Not kept by the file format: the file \"" QMT_TEST_DATA_DIR
        "/no_such_texture.png\" that a texture "
        "names is not found",
    };
    for (const char* warning : warnings)
        EXPECT_NE(out.find(warning), std::string::npos) << warning << "\n" << out;
}

// Markers imported from a TRC or C3D file are locators in the host: every
// marker writer refuses the scene, saying why, and writes nothing.
TEST_F(HostRoadMessages, MarkersImportedAsLocatorsAreRefusedByTheMarkerWritersWithTheReason)
{
    ASSERT_TRUE(kBuilt) << kNotBuilt;
    std::ofstream(folder + "/a.trc")
        << "PathFileType\t4\t(X/Y/Z)\ta.trc\nDataRate\tCameraRate\tNumFrames\tNumMarkers\t"
           "Units\tOrigDataRate\tOrigDataStartFrame\tOrigNumFrames\n30\t30\t2\t1\tmm\t30\t1"
           "\t2\nFrame#\tTime\tA\t\t\n\t\tX1\tY1\tZ1\n\n1\t0\t1\t2\t3\n2\t0.0333\t2\t2\t3\n";
    const std::string c3d = std::string(kExamples) + "/motion/markers.c3d";
    for (const std::string& input : {std::string("a.trc"), c3d}) {
        for (const char* writer : {"Motion Analysis TRC (*.trc)", "Vicon C3D (*.c3d)", "Adaptive Optics AOA (*.aoa)",
                                   "Superfluo MCD (*.mcd)"}) {
            SCOPED_TRACE(input + " as " + writer);
            const std::string name = std::string("out.") + (std::strstr(writer, "(*.") + 3);
            const std::string file = name.substr(0, name.size() - 1);
            int status = 0;
            const std::string out = Host("-q -c 'QMTImport -f \"" + input + "\"' -c 'QMTExport -f \"" + file +
                                             "\" -exportFormat \"" + writer + "\"'",
                                         status);
            EXPECT_NE(status, 0) << out;
            EXPECT_EQ(CountOf(out, "Cannot write \"" + file +
                                       "\": File not created: the scene holds no markers: markers imported into the "
                                       "host are locators; the host does not write them as markers"),
                      1u)
                << out;
            EXPECT_FALSE(std::ifstream(folder + "/" + file).good()) << out;
        }
    }
}

} // namespace hostroadmessages
