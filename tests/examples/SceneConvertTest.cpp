// The main command's roads, run as scripts/run.sh runs them but on the test
// build: the host builds the example scene, the plug-in exports it through
// each of its export roads, qmtconvert writes the plug-in's binary file with
// the library's writers through the format registry, and the plug-in imports
// every file into an empty scene. Each road must succeed and read back what
// its format carries, so that a broken road turns the test command red.

#include "../interop/PeerPrograms.h"
#include "object/VQmtSdkManager.h"
#include "vqmtio/VQmtExporter.h"
#include "vqmtio/VQmtIOPluginRegistry.h"
#include "vqmtio/VQmtWriter.h"

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <sys/stat.h>

namespace {

#if defined(QMT_HOXA_PROGRAM) && defined(QMT_PLUGIN_FILE) && defined(QMT_EXAMPLES_DIR) && defined(QMT_CONVERT_PROGRAM)
const bool kBuilt = true;
const char kHoxa[] = QMT_HOXA_PROGRAM;
const char kPlugin[] = QMT_PLUGIN_FILE;
const char kExamples[] = QMT_EXAMPLES_DIR;
const char kConvert[] = QMT_CONVERT_PROGRAM;
#else
const bool kBuilt = false;
const char kHoxa[] = "";
const char kPlugin[] = "";
const char kExamples[] = "";
const char kConvert[] = "";
#endif
const char kNotBuilt[] = "the host program, the plug-in or qmtconvert is not part of this build: build the targets "
                         "hoxa, qmtplugin and qmtconvert";

// "cameras 1 curves 5 keys 13 ..." of the host's --counts, by name.
typedef std::map<std::string, int> Counts;

Counts ParseCounts(const std::string& log)
{
    Counts counts;
    const size_t at = log.rfind("cameras ");
    if (at == std::string::npos)
        return counts;
    std::istringstream line(log.substr(at, log.find('\n', at) - at));
    std::string name;
    int value = 0;
    while (line >> name >> value)
        counts[name] = value;
    return counts;
}

std::string Describe(const Counts& counts)
{
    std::string text;
    for (const auto& [name, value] : counts)
        text += name + " " + std::to_string(value) + " ";
    return text;
}

class SceneConvert : public PeerFolderTest
{
protected:
    SceneConvert() : PeerFolderTest("/tmp/sceneroadsXXXXXX") {}

    // Runs the host with the plug-in on an empty scene, in the examples
    // folder (the scene's texture path is relative to it).
    std::string Host(const std::string& arguments, int& status)
    {
        return RunCommand(std::string("cd '") + kExamples + "' && '" + kHoxa + "' -q --empty-scene -p '" + kPlugin +
                              "' " + arguments + " 2>&1",
                          status);
    }

    // Exports the example scene with the given commands ("@" stands for
    // the file) and expects the file written.
    bool Export(const std::string& commands, const std::string& file)
    {
        std::string hxl = commands;
        for (size_t at; (at = hxl.find('@')) != std::string::npos;)
            hxl.replace(at, 1, file);
        int status = 0;
        const std::string log = Host("-f scene.hxl -c '" + hxl + "'", status);
        struct stat info;
        EXPECT_EQ(status, 0) << log;
        EXPECT_TRUE(stat(file.c_str(), &info) == 0 && info.st_size > 0) << file << " was not written\n" << log;
        return status == 0;
    }

    // Imports the file into an empty scene through the plug-in.
    Counts Import(const std::string& file)
    {
        int status = 0;
        const std::string log = Host("-c 'QMTImport -f \"" + file + "\"' --counts", status);
        EXPECT_EQ(status, 0) << log;
        return ParseCounts(log);
    }

    std::string Convert(const std::string& arguments, int& status)
    {
        return RunCommand(std::string("'") + kConvert + "' " + arguments + " 2>&1", status);
    }

    // The counts a road must read back: those named here; the others are
    // not checked.
    static void ExpectCounts(const Counts& read, const Counts& expected)
    {
        for (const auto& [name, value] : expected) {
            const auto found = read.find(name);
            EXPECT_TRUE(found != read.end() && found->second == value)
                << name << " " << value << " expected; read back: " << Describe(read);
        }
    }
};

// The example scene holds 7 nodes, a mesh, a material with a texture, a
// camera, a light, a skin and 13 keys.
const Counts kWhole = {{"nodes", 7}, {"meshes", 1}, {"materials", 1}, {"cameras", 1},
                       {"lights", 1}, {"skins", 1},  {"keys", 13}};

TEST_F(SceneConvert, EveryExportRoadOfThePlugInImportsBack)
{
    ASSERT_TRUE(kBuilt) << kNotBuilt;
    struct Road
    {
        const char* mName;
        const char* mCommands;
        const char* mFile;
        Counts mCounts;
    };
    const Road roads[] = {
        {"binary", "QMTExportInAscii -v false; QMTExport -f \"@\" -exportFormat \"QMT binary (*.qmt)\"", "b.qmt",
         kWhole},
        {"ascii", "QMTExportInAscii -v true; QMTExport -f \"@\" -exportFormat \"QMT ascii (*.qmt)\"", "a.qmt", kWhole},
        {"encrypted", "QMTExport -f \"@\" -exportFormat \"QMT encrypted (*.qmt)\"", "e.qmt", kWhole},
        {"binary QMT53_PL55",
         "QMTExportFileVersion QMT53_PL55; QMTExportInAscii -v false; QMTExport -f \"@\" -exportFormat \"QMT binary "
         "(*.qmt)\"",
         "b5.qmt", kWhole},
        {"ascii QMT53_PL55",
         "QMTExportFileVersion QMT53_PL55; QMTExportInAscii -v true; QMTExport -f \"@\" -exportFormat \"QMT ascii "
         "(*.qmt)\"",
         "a5.qmt", kWhole},
        // Collada keeps the hierarchy, the mesh, the material, the camera
        // and the light; DXF the mesh and its material.
        {"collada", "QMTExport -f \"@\" -exportFormat \"Collada DAE (*.dae)\"", "s.dae",
         {{"nodes", 7}, {"meshes", 1}, {"materials", 1}, {"cameras", 1}, {"lights", 1}}},
        {"dxf", "QMTExport -f \"@\" -exportFormat \"Draftel DXF (*.dxf)\"", "s.dxf",
         {{"nodes", 2}, {"meshes", 1}, {"materials", 1}}},
    };
    for (const Road& road : roads) {
        SCOPED_TRACE(road.mName);
        const std::string file = folder + "/" + road.mFile;
        if (!Export(road.mCommands, file))
            continue;
        ExpectCounts(Import(file), road.mCounts);
    }
}

TEST_F(SceneConvert, TheLibrarysWritersThroughTheRegistryImportBackThroughThePlugIn)
{
    ASSERT_TRUE(kBuilt) << kNotBuilt;
    const std::string source = folder + "/scene.qmt";
    ASSERT_TRUE(Export("QMTExport -f \"@\" -exportFormat \"QMT binary (*.qmt)\"", source));

    struct Road
    {
        const char* mDescription;
        const char* mOptions;
        const char* mFile;
        Counts mCounts;
    };
    // Version 7 keeps the scene but not its animation; OBJ the mesh and
    // its material; BVH the joints under joint1 and their keys.
    const Road roads[] = {
        {"QMT 7.0 binary (*.qmt)", "", "s7.qmt",
         {{"nodes", 7}, {"meshes", 1}, {"materials", 1}, {"cameras", 1}, {"lights", 1}, {"skins", 1}}},
        {"Orvel OBJ (*.obj)", "", "s.obj", {{"nodes", 2}, {"meshes", 1}, {"materials", 1}}},
        {"Meshwright 3DS (*.3ds)", "", "s.3ds", {{"meshes", 1}, {"materials", 1}}},
        {"Biovision BVH (*.bvh)", "--skeleton joint1 ", "s.bvh", {{"nodes", 4}, {"meshes", 0}, {"keys", 52}}},
        // Without --skeleton the skeleton writers find the scene's skeleton;
        // the AMC writer writes its motion without an ASF write before it
        // (the ASF file of the same name is read with it).
        {"Biovision BVH (*.bvh)", "", "found.bvh", {{"nodes", 4}, {"meshes", 0}, {"keys", 52}}},
        {"Acclaim ASF (*.asf)", "", "walk.asf", {{"nodes", 5}, {"meshes", 0}}},
        {"Acclaim AMC (*.amc)", "--skeleton joint1 ", "walk.amc", {{"nodes", 5}, {"meshes", 0}, {"keys", 52}}},
    };
    VQmtIOPluginRegistry* registry = manager->GetIOPluginRegistry();
    ASSERT_NE(registry, nullptr);
    for (const Road& road : roads) {
        SCOPED_TRACE(road.mDescription);
        // A writer that the library does not hold yet must say so.
        VQmtExporter* probe = VQmtExporter::Create(manager, "");
        VQmtWriter* writer = registry->CreateWriter(*manager, *probe, registry->FindWriterIDByDescription(road.mDescription));
        const bool available = writer != nullptr;
        delete writer;
        probe->Destroy();

        const std::string file = folder + "/" + road.mFile;
        int status = 0;
        const std::string log =
            Convert(std::string(road.mOptions) + "'" + source + "' '" + file + "' '" + road.mDescription + "'", status);
        if (!available) {
            EXPECT_NE(status, 0);
            EXPECT_NE(log.find("format not available"), std::string::npos) << log;
            continue;
        }
        ASSERT_EQ(status, 0) << log;
        ExpectCounts(Import(file), road.mCounts);
    }
}

TEST_F(SceneConvert, ConversionsThatCannotBeDoneSayWhatFailedAndWhy)
{
    ASSERT_TRUE(kBuilt) << kNotBuilt;
    const std::string source = folder + "/scene.qmt";
    ASSERT_TRUE(Export("QMTExport -f \"@\" -exportFormat \"QMT binary (*.qmt)\"", source));
    // A mesh alone: no joint, no marker.
    const std::string plain = folder + "/plain.obj";
    std::ofstream(plain) << "v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 3\n";
    struct Case
    {
        std::string mArguments;
        int mStatus;
        const char* mMessage;
    };
    const Case cases[] = {
        {"'" + folder + "/none.qmt' '" + folder + "/x.obj'", 1, "cannot read"},
        {"'" + folder + "/scene.unknown' '" + folder + "/x.obj'", 1, "no reader for the file name"},
        {"'" + source + "' '" + folder + "/x.unknown'", 1, "no writer for the file name"},
        {"'" + source + "' '" + folder + "/x.qmt' 'No such writer'", 1, "no writer \"No such writer\""},
        // A skeleton or marker writer refuses a scene without its kind,
        // saying how to pick one.
        {"'" + plain + "' '" + folder + "/x.bvh'", 1, "holds no skeleton"},
        {"'" + plain + "' '" + folder + "/x.amc'", 1, "--skeleton NODE"},
        {"'" + plain + "' '" + folder + "/x.vpm'", 1, "the scene holds no markers"},
        {"'" + source + "' '" + folder + "/x.brd'", 1, "the scene holds no markers"},
        {"--skeleton nobody '" + source + "' '" + folder + "/x.bvh'", 1, "the scene has no node \"nobody\""},
        {"'" + source + "' '" + folder + "/no/such/folder/x.obj'", 1, "cannot write"},
        {"'" + source + "'", 2, "Use: qmtconvert"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mArguments);
        int status = 0;
        const std::string log = Convert(c.mArguments, status);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == c.mStatus) << log;
        EXPECT_NE(log.find(c.mMessage), std::string::npos) << log;
    }
    // A refused write leaves no file.
    for (const char* name : {"x.bvh", "x.amc", "x.vpm", "x.brd"}) {
        struct stat info;
        EXPECT_NE(stat((folder + "/" + name).c_str(), &info), 0) << name;
    }
}

} // namespace
