// The main command's roads, run as scripts/run.sh runs them but on the test
// build: the host builds the example scene, the plug-in exports it through
// each of its export roads, qmtconvert writes the plug-in's binary file with
// the library's writers through the format registry, and the plug-in imports
// every file into an empty scene. Each road must succeed and read back what
// its format carries, so that a broken road turns the test command red.

#include "../interop/PeerPrograms.h"
#include "RoadPrograms.h"
#include "object/VQmtSdkManager.h"
#include "vqmtio/VQmtExporter.h"
#include "vqmtio/VQmtIOPluginRegistry.h"
#include "vqmtio/VQmtWriter.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <map>
#include <poll.h>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using namespace roadprograms;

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

    // Runs qmtconvert with its stdout and stderr apart; its exit code, or
    // -1 when it did not exit.
    int ConvertApart(const std::string& arguments, std::string& out, std::string& err)
    {
        const std::string errors = folder + "/stderr.txt";
        int status = 0;
        out = RunCommand(std::string("'") + kConvert + "' " + arguments + " 2>'" + errors + "'", status);
        std::ifstream file(errors, std::ios::binary);
        err.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    // A small OBJ file: one triangle.
    std::string Triangle()
    {
        const std::string file = folder + "/triangle.obj";
        std::ofstream(file) << "v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 3\n";
        return file;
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
    // its material; BVH the joints under joint1 and their keys, the leaf
    // joint a joint of its own with its end site.
    const Road roads[] = {
        {"QMT 7.0 binary (*.qmt)", "", "s7.qmt",
         {{"nodes", 7}, {"meshes", 1}, {"materials", 1}, {"cameras", 1}, {"lights", 1}, {"skins", 1}}},
        {"Orvel OBJ (*.obj)", "", "s.obj", {{"nodes", 2}, {"meshes", 1}, {"materials", 1}}},
        {"Meshwright 3DS (*.3ds)", "", "s.3ds", {{"meshes", 1}, {"materials", 1}}},
        {"Biovision BVH (*.bvh)", "--skeleton joint1 ", "s.bvh", {{"nodes", 5}, {"meshes", 0}, {"keys", 52}}},
        // Without --skeleton the skeleton writers find the scene's skeleton;
        // the AMC writer writes its motion without an ASF write before it,
        // and its skeleton beside it as the ASF file of the same name. The
        // skeleton found stays below its keyed group: its root is written
        // from its global place, as the host's export writes it, and moves
        // with the group in all six of its channels.
        {"Biovision BVH (*.bvh)", "", "found.bvh", {{"nodes", 5}, {"meshes", 0}, {"keys", 195}}},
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

// An AMC file written without an ASF write before it gets its skeleton
// beside it, as the ASF writer writes it, under the name an AMC read looks
// for first: it reads back with the same skeleton and keys (its BVH is the
// same as that of the file it came from). A skeleton that cannot be put
// there fails the write, and no motion is left without it.
TEST_F(SceneConvert, AnAmcFileIsWrittenWithItsSkeletonBesideIt)
{
    ASSERT_TRUE(kBuilt) << kNotBuilt;
    const std::string walk = std::string(kExamples) + "/motion/walk.amc";
    int status = 0;
    std::string log = Convert("'" + walk + "' '" + folder + "/w.amc'", status);
    ASSERT_EQ(status, 0) << log;
    EXPECT_EQ(log.find("warning"), std::string::npos) << log;
    log = Convert("'" + walk + "' '" + folder + "/asf.asf'", status);
    ASSERT_EQ(status, 0) << log;
    EXPECT_EQ(ReadWhole(folder + "/w.asf"), ReadWhole(folder + "/asf.asf"));
    const std::pair<std::string, std::string> motions[] = {{walk, folder + "/walk.bvh"},
                                                           {folder + "/w.amc", folder + "/w.bvh"}};
    for (const auto& motion : motions) {
        log = Convert("'" + motion.first + "' '" + motion.second + "'", status);
        ASSERT_EQ(status, 0) << log;
    }
    const std::string bvh = ReadWhole(folder + "/w.bvh");
    EXPECT_NE(bvh.find("MOTION"), std::string::npos) << bvh;
    EXPECT_EQ(bvh, ReadWhole(folder + "/walk.bvh"));

    // A folder where the skeleton would go: nothing is written.
    ASSERT_EQ(mkdir((folder + "/d.asf").c_str(), 0755), 0);
    log = Convert("'" + walk + "' '" + folder + "/d.amc'", status);
    EXPECT_NE(status, 0) << log;
    EXPECT_NE(log.find("the skeleton file \"" + folder + "/d.asf\" that goes beside the motion cannot be written"),
              std::string::npos)
        << log;
    struct stat info;
    EXPECT_NE(stat((folder + "/d.amc").c_str(), &info), 0);
}

// The example C3D file has no value for RFHD at frame 2. Every marker
// format that has gaps keeps it (read back and written as TRC, the frame's
// RFHD fields are empty; BRD has no record of it); VPM and MOV, which have
// none, write a position and say so once.
TEST_F(SceneConvert, MarkerGapsAreKeptOrSaidOnce)
{
    ASSERT_TRUE(kBuilt) << kNotBuilt;
    const std::string markers = "'" + std::string(kExamples) + "/motion/markers.c3d' ";
    int status = 0;
    // The warnings of these formats: they hold no start time
    // (MotionFileRoads.RatesAndStartTimesOfTheMotionFormats), AOA and MCD
    // no names either.
    const std::string startWarning = " files hold no start time: the motion, which starts at 62.1083 s, is written "
                                     "from 0 s.\n";
    const std::string namesWarning = " files hold no names, and a read names the markers Marker1, Marker2, ...: "
                                     "\"Actor:LFHD\" reads back as \"Marker1\".\n";
    std::string log = Convert(markers + "'" + folder + "/m.brd'", status);
    ASSERT_EQ(status, 0) << log;
    EXPECT_EQ(log, "qmtconvert: warning: BRD" + startWarning) << log;
    // Records are frame (from 0), marker (from 0), position, rotation, time.
    const std::string brd = "\n" + ReadWhole(folder + "/m.brd");
    EXPECT_NE(brd.find("\n1\t0\t"), std::string::npos) << brd;
    EXPECT_EQ(brd.find("\n1\t1\t"), std::string::npos) << brd;
    for (const char* format : {"aoa", "mcd", "trc"}) {
        SCOPED_TRACE(format);
        const std::string file = folder + "/m." + format;
        const std::string upper = format == std::string("aoa") ? "AOA" : "MCD";
        log = Convert(markers + "'" + file + "'", status);
        ASSERT_EQ(status, 0) << log;
        if (std::string(format) == "trc")
            EXPECT_EQ(log.find("warning"), std::string::npos) << log;
        else
            EXPECT_EQ(log, "qmtconvert: warning: 2 marker names are not kept: " + upper + namesWarning +
                               "qmtconvert: warning: " + upper + startWarning)
                << log;
        log = Convert("'" + file + "' '" + folder + "/back.trc'", status);
        ASSERT_EQ(status, 0) << log;
        const std::string trc = ReadWhole(folder + "/back.trc");
        const size_t frame2 = trc.find("\n2\t");
        ASSERT_NE(frame2, std::string::npos) << trc;
        const std::string line = trc.substr(frame2 + 1, trc.find('\n', frame2 + 1) - frame2 - 1);
        // Frame number, time, the first marker's three values, then three
        // empty fields.
        EXPECT_NE(line.find("\t\t\t"), std::string::npos) << line;
    }
    for (const char* format : {"vpm", "mov"}) {
        SCOPED_TRACE(format);
        log = Convert(markers + "'" + folder + "/m." + format + "'", status);
        ASSERT_EQ(status, 0) << log;
        EXPECT_NE(log.find("qmtconvert: warning: 1 marker gap cannot be kept: a "), std::string::npos) << log;
        EXPECT_NE(log.find("so it is written as a position (\"RFHD\" at frame 2)."), std::string::npos) << log;
    }
}

// A polyface face whose corners lie on one line is left out and counted
// with the other faces left out, on the conversion's road too.
TEST_F(SceneConvert, APolyfaceFaceOfNoAreaIsLeftOutAndSaid)
{
    ASSERT_TRUE(kBuilt) << kNotBuilt;
    std::string dxf = "0\nSECTION\n2\nENTITIES\n0\nPOLYLINE\n8\nP\n66\n1\n70\n64\n";
    for (const char* point : {"0", "1", "2"})
        dxf += std::string("0\nVERTEX\n8\nP\n10\n") + point + "\n20\n0\n30\n0\n70\n192\n";
    dxf += "0\nVERTEX\n8\nP\n10\n0\n20\n1\n30\n0\n70\n192\n";
    dxf += "0\nVERTEX\n8\nP\n70\n128\n71\n1\n72\n2\n73\n3\n";
    dxf += "0\nVERTEX\n8\nP\n70\n128\n71\n1\n72\n2\n73\n4\n";
    dxf += "0\nSEQEND\n0\nENDSEC\n0\nEOF\n";
    std::ofstream(folder + "/line.dxf") << dxf;
    int status = 0;
    const std::string log = Convert("'" + folder + "/line.dxf' '" + folder + "/line.obj'", status);
    ASSERT_EQ(status, 0) << log;
    EXPECT_NE(log.find("qmtconvert: warning: 1 face of a polyface POLYLINE names fewer than three distinct points, "
                       "points of no area or a point the polyface does not have"),
              std::string::npos)
        << log;
    const std::string obj = ReadWhole(folder + "/line.obj");
    EXPECT_EQ(obj.find("\nf "), obj.rfind("\nf ")) << "one face\n" << obj;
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
        std::string mMessage;
    };
    const Case cases[] = {
        {"'" + folder + "/none.qmt' '" + folder + "/x.obj'", 1, "\"" + folder + "/none.qmt\" not found"},
        {"'" + folder + "' '" + folder + "/x.obj'", 1, "\"" + folder + "\" is a folder"},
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
        {"'' '" + folder + "/x.obj'", 1, "no input file named"},
        {"'" + source + "' ''", 1, "no output file named"},
        {"'" + source + "'", 2, "Usage: qmtconvert"},
    };
    std::ofstream(folder + "/scene.unknown") << "text";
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

// Standard output is written with the reason of any failure: closed, or a
// device that takes nothing. A closed one creates no file where its name
// led (/dev/stdout.qmt), and the host's export, which writes files only,
// refuses "-" instead of leaving a stray "-.qmt".
TEST_F(SceneConvert, StandardOutputThatCannotBeWrittenFailsWithTheReason)
{
    ASSERT_TRUE(kBuilt) << kNotBuilt;
    const std::string input = Triangle();
    struct stat info;
    const bool strayBefore = stat("/dev/stdout.qmt", &info) == 0;
    struct Case
    {
        const char* mOutput;
        const char* mRedirection;
        const char* mMessage;
    };
    const Case cases[] = {
        {"-", ">&-", "qmtconvert: cannot write standard output (\"-\"): standard output is closed"},
        {"/dev/stdout", ">&-", "/dev/stdout: standard output is closed"},
        {"-", ">/dev/full", "No space left on device"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.mOutput) + " " + c.mRedirection);
        int status = 0;
        const std::string log = RunCommand("'" + std::string(kConvert) + "' '" + input + "' " + c.mOutput +
                                               " 'QMT binary (*.qmt)' 2>&1 " + c.mRedirection,
                                           status);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << log;
        EXPECT_NE(log.find(c.mMessage), std::string::npos) << log;
    }
    if (!strayBefore) {
        EXPECT_NE(stat("/dev/stdout.qmt", &info), 0) << "a file was made where a closed standard output led";
    }
    int status = 0;
    const std::string piped = RunCommand(
        "'" + std::string(kConvert) + "' '" + input + "' - 'QMT binary (*.qmt)' 2>/dev/null | wc -c", status);
    EXPECT_GT(std::atol(piped.c_str()), 1000) << piped;

    // Without a translator named, none claims "-"; the plug-in's roads say
    // what "-" is.
    struct Road
    {
        const char* mArguments;
        const char* mMessage;
    };
    const Road roads[] = {{"--export -", "No translator claims -"},
                          {"-t Qmt --export -", "\"-\" names standard output"},
                          {"-c 'QMTExport -f \"-\"'", "\"-\" names standard output"}};
    for (const Road& road : roads) {
        SCOPED_TRACE(road.mArguments);
        const std::string exported = RunCommand(
            EmptySceneHost(folder, "-c 'createNode transform -n box' " + std::string(road.mArguments)), status);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << exported;
        EXPECT_NE(exported.find(road.mMessage), std::string::npos) << exported;
        for (const char* stray : {"-", "-.qmt"})
            EXPECT_NE(stat((folder + "/" + stray).c_str(), &info), 0) << stray << " was written";
    }
}

// A program started with standard output closed writes the same files as
// with it open, on every road: what it prints goes nowhere, never into a
// file it opened in the closed stream's place.
TEST_F(SceneConvert, AClosedStandardOutputTakesNothingFromTheFilesOfAnyRoad)
{
    ASSERT_TRUE(kBuilt) << kNotBuilt;
    const std::string input = Triangle();
    int status = 0;
    const std::string base = folder + "/base.txt";
    ASSERT_EQ(
        RunCommand(EmptySceneHost(folder, "-q -c 'QMTImport -f \"" + input + "\"' --save-dump '" + base + "'"), status),
        "");
    struct Road
    {
        std::string mName;
        std::string mCommand; // @ stands for the file written
    };
    const Road roads[] = {
        {"qmtconvert", "'" + std::string(kConvert) + "' '" + input + "' '@' 2>&1"},
        {"import", EmptySceneHost(folder, "-c 'QMTImport -f \"" + input + "\"' --save-dump '@'")},
        {"merge import",
         EmptySceneHost(folder, "--load-dump '" + base + "' -c 'QMTImportMode -v merge' -c 'QMTImport -f \"" + input +
                                    "\"' --save-dump '@'")},
        {"export", EmptySceneHost(folder, "-c 'QMTImport -f \"" + input +
                                              "\"' -c 'QMTExport -f \"@\" -exportFormat "
                                              "\"Draftel DXF (*.dxf)\"'")},
    };
    for (const Road& road : roads) {
        SCOPED_TRACE(road.mName);
        std::string files[2];
        for (int closed = 0; closed < 2; ++closed) {
            const std::string file = folder + "/out" + std::to_string(closed) + ".dxf";
            std::string command = road.mCommand;
            command.replace(command.find('@'), 1, file);
            const std::string log = RunCommand(command + (closed ? " >&-" : " >/dev/null"), status);
            EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << log;
            files[closed] = ReadWhole(file);
        }
        EXPECT_FALSE(files[0].empty());
        EXPECT_EQ(files[1], files[0]) << "the file written with standard output closed differs";
    }
}

TEST_F(SceneConvert, HelpListsTheOptionsAndEveryReaderAndWriterOnStdout)
{
    ASSERT_TRUE(kBuilt) << kNotBuilt;
    std::string out, err;
    ASSERT_EQ(ConvertApart("--help", out, err), 0) << err;
    EXPECT_EQ(err, "");
    EXPECT_EQ(out.rfind("Usage: qmtconvert", 0), 0u) << out;
    for (const char* option : {"--skeleton NODE", "--asf SKELETON.asf", "--writers", "--help"})
        EXPECT_NE(out.find(option), std::string::npos) << option << " missing from\n" << out;
    // The bounds of DXF inserts, as the reader holds them.
    EXPECT_NE(out.find("Bounds: a DXF file whose blocks nest more than 64 levels deep, or whose INSERTs would make\n"
                       "nodes, meshes and points taking more than 256 MB (reckoned at 5 KB a node, 3 KB a mesh,\n"
                       "64 bytes a point), is refused"),
              std::string::npos)
        << out;
    VQmtIOPluginRegistry* registry = manager->GetIOPluginRegistry();
    ASSERT_NE(registry, nullptr);
    // Readers come before writers; each is listed on a line of its own.
    const size_t writers = out.find("\nWriters");
    ASSERT_NE(writers, std::string::npos) << out;
    ASSERT_GT(registry->GetReaderFormatCount(), 10);
    for (int id = 0; id < registry->GetReaderFormatCount(); ++id) {
        const std::string line = std::string("\n  ") + registry->GetReaderFormatDescription(id) + "\n";
        EXPECT_LT(out.find(line), writers) << line;
    }
    for (int id = 0; id < registry->GetWriterFormatCount(); ++id) {
        const std::string line = std::string("\n  ") + registry->GetWriterFormatDescription(id) + "\n";
        EXPECT_NE(out.find(line, writers), std::string::npos) << line;
    }
}

TEST_F(SceneConvert, AWrongCommandLineExitsTwoWithTheReasonOnStderr)
{
    ASSERT_TRUE(kBuilt) << kNotBuilt;
    const std::string input = Triangle();
    struct Case
    {
        std::string mArguments;
        std::string mMessage;
    };
    const Case cases[] = {
        {"-x '" + input + "' '" + folder + "/o.qmt'", "unknown option \"-x\" (a file name that starts with '-' is given as ./-x, or after --)"},
        {"'" + input + "' '" + folder + "/o.qmt' --verbose", "unknown option \"--verbose\""},
        {"'" + input + "' '" + folder + "/o.qmt' --skeleton", "--skeleton needs a value"},
        {"", "Usage: qmtconvert"},
        {"'" + input + "' a b c", "Usage: qmtconvert"},
        {"--writers '" + input + "'", "Usage: qmtconvert"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mArguments);
        std::string out, err;
        EXPECT_EQ(ConvertApart(c.mArguments, out, err), 2);
        EXPECT_EQ(out, "");
        EXPECT_NE(err.find(c.mMessage), std::string::npos) << err;
    }
    struct stat info;
    EXPECT_NE(stat((folder + "/o.qmt").c_str(), &info), 0) << "a refused command line wrote its output";

    // A file whose name starts with '-' is converted by its ./ name.
    ASSERT_EQ(std::rename(input.c_str(), (folder + "/-t.obj").c_str()), 0);
    int status = 0;
    EXPECT_EQ(RunCommand("cd '" + folder + "' && '" + kConvert + "' ./-t.obj ./-t.qmt 2>&1", status), "");
    EXPECT_EQ(status, 0);
    EXPECT_EQ(stat((folder + "/-t.qmt").c_str(), &info), 0);
}

// Runs the command with its stderr on a new terminal and its stdout in
// out; what the terminal showed, and the exit status in status.
std::string RunOnTerminal(const std::string& command, std::string& out, int& status)
{
    status = -1;
    const int master = posix_openpt(O_RDWR | O_NOCTTY);
    if (master < 0 || grantpt(master) != 0 || unlockpt(master) != 0)
        return "no terminal";
    const std::string terminal = ptsname(master);
    char outName[] = "/tmp/convertoutXXXXXX";
    const int outFile = mkstemp(outName);
    const pid_t child = fork();
    if (child == 0) {
        setsid();
        const int slave = open(terminal.c_str(), O_RDWR);
        if (slave < 0 || dup2(slave, 2) < 0 || dup2(outFile, 1) < 0)
            _exit(127);
        close(master);
        execl("/bin/sh", "sh", "-c", command.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    std::string shown;
    // The terminal reads end (EIO) when the program has closed it.
    pollfd wait = {master, POLLIN, 0};
    char block[4096];
    while (poll(&wait, 1, 120000) > 0) {
        const ssize_t got = read(master, block, sizeof(block));
        if (got <= 0)
            break;
        shown.append(block, static_cast<size_t>(got));
    }
    if (child > 0)
        waitpid(child, &status, 0);
    close(master);
    std::ifstream file(outName, std::ios::binary);
    out.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    close(outFile);
    unlink(outName);
    return shown;
}

TEST_F(SceneConvert, ProgressIsShownByStepOnATerminalAndNowhereElse)
{
    ASSERT_TRUE(kBuilt) << kNotBuilt;
    const std::string input = Triangle();
    const std::string output = folder + "/t.qmt";
    const std::string arguments = "'" + input + "' '" + output + "'";

    std::string out;
    int status = 0;
    const std::string shown = RunOnTerminal(std::string("'") + kConvert + "' " + arguments, out, status);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << shown;
    EXPECT_EQ(out, "");
    // The reader's and the writer's steps, each ending at 100 %.
    for (const std::string& step : {"qmtconvert: Import " + input + " 100%", "qmtconvert: Export " + output + " 100%"})
        EXPECT_NE(shown.find(step), std::string::npos) << step << " not in\n" << shown;
    EXPECT_NE(shown.find(" 10%"), std::string::npos) << shown;

    // Not on a terminal: nothing but the conversion's own messages.
    std::string err;
    ASSERT_EQ(ConvertApart(arguments, out, err), 0) << err;
    EXPECT_EQ(out, "");
    EXPECT_EQ(err, "");

    // A long write moves its line while it runs: a grid of 22,500 quads
    // written as DXF shows five and more values between the start and the
    // end of the writer's part (10 and 90 %).
    const std::string grid = folder + "/grid.obj";
    WriteQuadGridObj(grid, 150);
    const std::string dxf = folder + "/grid.dxf";
    const std::string longShown =
        RunOnTerminal(std::string("'") + kConvert + "' '" + grid + "' '" + dxf + "'", out, status);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << longShown;
    const std::set<int> values = PercentsAfter(longShown, "qmtconvert: Export " + dxf + " ", 10, 90);
    EXPECT_GE(values.size(), 5u) << longShown;

    // So does a long motion written in each skeleton and channel format: it
    // tells the frames it has written.
    std::string bvh = "HIERARCHY\nROOT Hips\n{\n  OFFSET 0 0 0\n"
                      "  CHANNELS 6 Xposition Yposition Zposition Zrotation Xrotation Yrotation\n"
                      "  JOINT Knee\n  {\n    OFFSET 0 -10 0\n    CHANNELS 3 Zrotation Xrotation Yrotation\n"
                      "    End Site\n    {\n      OFFSET 0 -2 0\n    }\n  }\n}\nMOTION\nFrames: 20000\n"
                      "Frame Time: 0.0333333\n";
    for (int f = 0; f < 20000; ++f)
        bvh += std::to_string(f % 7) + " 90 0 " + std::to_string(f % 90) + " 0 0 " + std::to_string(f % 45) + " 1 0\n";
    const std::string walk = folder + "/walk.bvh";
    std::ofstream(walk) << bvh;
    // A marker file of as many frames, for the marker and channel formats.
    std::string trc = "PathFileType\t4\t(X/Y/Z)\tm.trc\nDataRate\tCameraRate\tNumFrames\tNumMarkers\tUnits\t"
                      "OrigDataRate\tOrigDataStartFrame\tOrigNumFrames\n120\t120\t20000\t2\tmm\t120\t1\t20000\n"
                      "Frame#\tTime\tA\t\t\tB\t\t\t\n\t\tX1\tY1\tZ1\tX2\tY2\tZ2\n\n";
    for (int f = 0; f < 20000; ++f)
        trc += std::to_string(f + 1) + "\t" + std::to_string(f / 120.0) + "\t" + std::to_string(f % 50) +
               "\t1\t2\t3\t" + std::to_string(f % 30) + "\t4\n";
    const std::string markers = folder + "/markers.trc";
    std::ofstream(markers) << trc;
    for (const char* extension : {"bvh", "amc", "htr", "trc", "c3d", "aoa", "brd", "vpm", "mov"}) {
        SCOPED_TRACE(extension);
        const bool skeleton = std::string("bvh amc htr").find(extension) != std::string::npos;
        const std::string motion = folder + "/back." + extension;
        const std::string shown = RunOnTerminal(
            std::string("'") + kConvert + "' '" + (skeleton ? walk : markers) + "' '" + motion + "'", out, status);
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << shown;
        EXPECT_GE(PercentsAfter(shown, "qmtconvert: Export " + motion + " ", 10, 90).size(), 5u) << shown;
    }
    // And a long motion read tells the bytes it reads: the text marker file
    // and the binary C3D file written of it.
    for (const std::string& input : {markers, folder + "/back.c3d"}) {
        SCOPED_TRACE(input);
        const std::string shown =
            RunOnTerminal(std::string("'") + kConvert + "' '" + input + "' '" + folder + "/again.trc'", out, status);
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << shown;
        EXPECT_GE(PercentsAfter(shown, "qmtconvert: Import " + input + " ", 10, 90).size(), 5u) << shown;
    }
}

TEST_F(SceneConvert, SkeletonWritersWarnOfTheMeshesTheyLeaveOut)
{
    ASSERT_TRUE(kBuilt) << kNotBuilt;
    // A skeleton whose root joint and leaf joint carry meshes: the joints
    // are written, and the meshes left out are named.
    const std::string source =
        std::string(QMT_TEST_DATA_DIR) + "/../qmtfilesdk/vqmtio/collada/fixtures/foreign/joint_with_skin.dae";
    for (const char* extension : {"bvh", "htr", "asf"}) {
        SCOPED_TRACE(extension);
        std::string out, err;
        EXPECT_EQ(ConvertApart("'" + source + "' '" + folder + "/skeleton." + extension + "'", out, err), 0) << err;
        EXPECT_NE(err.find("qmtconvert: warning: 2 nodes below the joints are not joints and are left out of the "
                           "skeleton, the first \"hip_skin\" (a mesh)"),
                  std::string::npos)
            << err;
    }
}

// The main command's table (scripts/part_changes.awk) counts what changed
// in a scene read back in nodes, meshes, materials, curves and keys, from
// the host's comparison of the two scenes.
TEST(PartChanges, WhatChangedIsCountedInTheThingsOfTheScene)
{
    ASSERT_TRUE(kBuilt) << kNotBuilt;
    char pattern[] = "/tmp/partchangesXXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    const std::string folder = pattern;
    const std::string log = folder + "/compare.log";
    std::ofstream(log) <<
        // Parts: kept, changed, absent from the original, and one that the
        // format does not hold.
        "  hierarchy: 6 differences\n"
        "  transforms: kept\n"
        "  meshes: 1 differences\n"
        "  nurbs: not in the scene\n"
        "  materials: 3 differences\n"
        "  animation: 7 differences\n"
        "  cameras: 1 differences\n"
        // |a|gone is missing, |new added, |a|b moved to |b; the children
        // of |a changed; a shape is not counted as a node.
        "    hierarchy: only in first: |a children b gone\n"
        "    hierarchy: only in first: |a|b joint\n"
        "    hierarchy: only in first: |a|gone transform\n"
        "    hierarchy: only in first: |a|b|<mesh> mesh\n"
        "    hierarchy: only in second: |b joint\n"
        "    hierarchy: only in second: |new transform\n"
        // A mesh that lost its UVs is still there: changed, not missing.
        "    meshes: only in first: |a|c|<mesh> uv \"map1\" face 0 (0 0) (1 0) (1 1)\n"
        // A texture now drives m, whose type is the same: m changed; n
        // is missing.
        "    materials: only in second: tex.outColor drives m.color\n"
        "    materials: only in first: n lambert\n"
        "    materials: only in first: n color 1 0 0\n"
        // One curve with a changed key, a missing key and an added one;
        // another curve added.
        "    animation: only in first: |a.translate.translateX key 1 5\n"
        "    animation: only in first: |a.translate.translateX key 2 7\n"
        "    animation: only in second: |a.translate.translateX key 1 6\n"
        "    animation: only in second: |a.translate.translateX key 3 7\n"
        "    animation: only in second: |a.rotate.rotateX keys 1\n"
        "    animation: only in second: |a.rotate.rotateX key 1 0\n"
        "    cameras: only in first: |cam|<camera> focalLength 50\n";
    int status = 0;
    const std::string out = RunCommand("awk -v unheld='cameras nurbs' -f '" + std::string(kExamples) +
                                           "/../scripts/part_changes.awk' '" + log + "'",
                                       status);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(out, "kept\ttransforms\n"
                   "unheld\tcameras\n"
                   "changed\thierarchy (1 node added, 1 node missing, 1 node moved, children changed under 1 node), "
                   "meshes (1 mesh changed), materials (1 material missing, 1 material changed), "
                   "animation (1 curve added, 1 curve changed; 2 keys added, 1 key missing, 1 key changed)\n");
    std::system(("rm -rf '" + folder + "'").c_str());
}

// A thing that a format renamed (a 3DS name cut to its limit or given its
// dummy prefix, an OBJ texture named after its material) is counted as
// renamed, not as one added and one missing; a part that the format has
// no place for but that reads back all the same (a DXF layer's colour made
// a material) is compared, so that the row agrees with what it read back.
TEST(PartChanges, ARenamedThingIsOneThingAndWhatReadsBackIsCompared)
{
    ASSERT_TRUE(kBuilt) << kNotBuilt;
    char pattern[] = "/tmp/partchangesXXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    const std::string folder = pattern;
    const std::string log = folder + "/compare.log";
    std::ofstream(log) <<
        "  hierarchy: 10 differences\n"
        "  meshes: 2 differences\n"
        "  materials: 4 differences\n"
        "  textures: 2 differences\n"
        "  lights: 2 differences\n"
        // tentacle cut to tentacl, joint1 given a prefix; gone is missing
        // and new added: their names have nothing in common.
        "    hierarchy: only in first: |g|tentacle transform\n"
        "    hierarchy: only in first: |g|joint1 joint\n"
        "    hierarchy: only in first: |g|gone transform\n"
        "    hierarchy: only in second: |g|tentacl transform\n"
        "    hierarchy: only in second: |g|___DUMMY_joint1 transform\n"
        "    hierarchy: only in second: |g|new transform\n"
        // The shapes, which the hierarchy names but does not count.
        "    hierarchy: only in first: |g|tentacle|<mesh> mesh\n"
        "    hierarchy: only in first: |g|keyLight|<pointLight> pointLight\n"
        "    hierarchy: only in second: |g|tentacl|<mesh> mesh\n"
        "    hierarchy: only in second: |g|keyLigh|<pointLight> pointLight\n"
        "    meshes: only in first: |g|tentacle|<mesh> points 4\n"
        "    meshes: only in second: |g|tentacl|<mesh> points 4\n"
        // A phong named anew as a lambert, its texture named after it.
        "    materials: only in first: paint phong\n"
        "    materials: only in first: paint assigned |g|tentacle|<mesh>\n"
        "    materials: only in second: Material0 lambert\n"
        "    materials: only in second: Material0 assigned |g|tentacl|<mesh>\n"
        "    textures: only in first: checker file \"/a/checker.bmp\"\n"
        "    textures: only in second: paint1 file \"/b/checker.bmp\"\n"
        // A light whose name was cut.
        "    lights: only in first: |g|keyLight|<pointLight> intensity 1.5\n"
        "    lights: only in second: |g|keyLigh|<pointLight> intensity 1.5\n";
    struct Case
    {
        const char* mUnheld;
        const char* mPresent;
        const char* mOut;
    };
    const Case cases[] = {
        {"", "", "kept\t\nunheld\t\n"
                 "changed\thierarchy (1 node added, 1 node missing, 2 nodes renamed), meshes (1 mesh renamed), "
                 "materials (1 material renamed), textures (1 texture renamed), lights (1 light renamed)\n"},
        // Not held by the format, and nothing of them read back.
        {"materials textures lights", "meshes",
         "kept\t\nunheld\tmaterials textures lights\n"
         "changed\thierarchy (1 node added, 1 node missing, 2 nodes renamed), meshes (1 mesh renamed)\n"},
        // Not held by the format, yet the scene read back holds a material.
        {"materials textures lights", "meshes materials",
         "kept\t\nunheld\ttextures lights\n"
         "changed\thierarchy (1 node added, 1 node missing, 2 nodes renamed), meshes (1 mesh renamed), "
         "materials (1 material renamed)\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.mUnheld) + " / " + c.mPresent);
        int status = 0;
        const std::string out = RunCommand("awk -v unheld='" + std::string(c.mUnheld) + "' -v present='" + c.mPresent +
                                               "' -f '" + std::string(kExamples) + "/../scripts/part_changes.awk' '" +
                                               log + "'",
                                           status);
        EXPECT_EQ(status, 0);
        EXPECT_EQ(out, c.mOut);
    }
    std::system(("rm -rf '" + folder + "'").c_str());
}

} // namespace
