// The hoxa program with the plug-in: a run fails when a command of it
// failed, also one that the plug-in's command ran, and when it ends with an
// import or export waiting in a window that nobody can press.

#include "../PluginTestHost.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>
#include <sys/wait.h>

namespace {

// Without ".." parts: the cache that a seed names is found beside it.
std::string SeedFile(const char* name)
{
    return std::filesystem::canonical(std::string(QMT_TEST_DATA_DIR) + "/../../qmtfilesdk/vqmtio/qmt6/seeds/" + name)
        .string();
}

class HoxaProgramTest : public ::testing::Test
{
protected:
    // Runs the program with the plug-in and the arguments; its exit status
    // and what it printed.
    // With a folder, the program runs in that folder.
    std::pair<int, std::string> RunProgram(const std::string& arguments, const std::string& folder = "") const
    {
        const std::string out = mHome.path() + "/out.txt";
        const std::string command = (folder.empty() ? std::string() : "cd '" + folder + "' && ") + "HOME='" +
                                    mHome.path() + "' HOXA_PLUG_IN_PATH= '" + HOXA_PROGRAM + "' --empty-scene -p '" +
                                    plugintest::PluginPath() + "' " + arguments + " > '" + out + "' 2>&1";
        const int status = std::system(command.c_str());
        std::ifstream in(out);
        const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, text};
    }

    plugintest::TempFolder mHome{"qmthoxaprogram"};
};

TEST_F(HoxaProgramTest, ARunFailsWhenACommandOfItFailed)
{
    ASSERT_FALSE(mHome.path().empty());
    const auto plain = RunProgram("-c 'QMTImport -f \"" + SeedFile("hierarchy_binary.qmt") + "\"' --counts");
    EXPECT_EQ(plain.first, 0) << plain.second;

    const auto missing = RunProgram("-c 'QMTImport -f \"" + mHome.path() + "/x.obj\"' --counts");
    EXPECT_EQ(missing.first, 1) << missing.second;
}

// A scene whose mesh plays the point cache "cache/points.xml" beside it: a
// missing cache leaves the deformer unconnected with one warning naming
// the file looked for (beside the scene, not below the scene file's name),
// and the import succeeds, so the run goes on; a cache that is there is
// connected, whether the scene is named from its folder or from elsewhere.
TEST_F(HoxaProgramTest, APointCacheIsLookedForBesideTheSceneAndOneThatIsMissingStopsNoRun)
{
    ASSERT_FALSE(mHome.path().empty());
    const std::string folder = mHome.path() + "/scenes";
    ASSERT_TRUE(std::filesystem::create_directories(folder + "/cache"));
    const std::string scene = folder + "/scene.qmt";
    std::filesystem::copy_file(SeedFile("scene_binary.qmt"), scene);
    const std::string after = " -c 'createNode transform -n after' --counts";
    const std::string warning = "Cache file not found (the deformer is left unconnected): ";
    struct Road
    {
        const char* mName;
        std::string mFile;
        std::string mFolder;
        std::string mLookedFor;
    };
    const Road roads[] = {
        {"named from its folder", "scene.qmt", folder, "./cache/points.xml"},
        {"named from elsewhere", scene, "", folder + "/cache/points.xml"},
    };
    for (const Road& road : roads) {
        SCOPED_TRACE(road.mName);
        const auto run = RunProgram("-c 'QMTImport -f \"" + road.mFile + "\"'" + after, road.mFolder);
        EXPECT_EQ(run.first, 0) << run.second;
        EXPECT_NE(run.second.find(warning + road.mLookedFor), std::string::npos) << run.second;
        EXPECT_EQ(run.second.find(warning), run.second.rfind(warning)) << "one warning\n" << run.second;
        EXPECT_EQ(run.second.find("doImportCacheFile"), std::string::npos) << run.second;
        EXPECT_NE(run.second.find("nodes 14 "), std::string::npos) << "the scene and the node made after\n"
                                                                   << run.second;
    }

    // The host writes a cache of the mesh's points into the folder; named
    // as the scene names it, it is connected on import.
    const auto made = RunProgram("-c 'QMTImport -f \"" + scene + "\"' -c 'cacheFile -dir \"" + folder +
                                 "/cache\" -f points -points mesh1 -st 1 -et 2'");
    ASSERT_EQ(made.first, 0) << made.second;
    std::filesystem::rename(folder + "/cache/mesh1.xml", folder + "/cache/points.xml");
    std::filesystem::rename(folder + "/cache/mesh1.hc", folder + "/cache/points.hc");
    for (const Road& road : roads) {
        SCOPED_TRACE(road.mName);
        const auto run =
            RunProgram("-c 'QMTImport -f \"" + road.mFile + "\"' -c 'ls -type cacheFile'" + after, road.mFolder);
        EXPECT_EQ(run.first, 0) << run.second;
        EXPECT_EQ(run.second.find(warning), std::string::npos) << run.second;
        EXPECT_NE(run.second.find("// Result: cacheFile1\n"), std::string::npos) << run.second;
    }
}

// An export never writes another format over the file the scene was
// imported from, by whatever name leads there: it fails saying so, and the
// file stays as it was. The same format written again updates the file; a
// file of another name is written.
TEST_F(HoxaProgramTest, AnExportDoesNotWriteAnotherFormatOverTheFileTheSceneWasImportedFrom)
{
    ASSERT_FALSE(mHome.path().empty());
    const std::string folder = mHome.path();
    const std::string file = folder + "/hy.qmt";
    std::filesystem::copy_file(SeedFile("hierarchy_binary.qmt"), file);
    std::filesystem::create_hard_link(file, folder + "/hard.qmt");
    std::filesystem::create_symlink("hy.qmt", folder + "/link.qmt");
    auto content = [&] {
        std::ifstream in(file, std::ios::binary);
        return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    };
    const std::string before = content();
    const std::string import = "-c 'QMTImport -f \"hy.qmt\"' ";
    for (const char* target : {"hy.qmt", "hard.qmt", "link.qmt", "./hy.qmt", "/proc/self/cwd/hy.qmt"}) {
        SCOPED_TRACE(target);
        const auto run = RunProgram(
            import + "-c 'QMTExport -f \"" + std::string(target) + "\" -exportFormat \"Orvel OBJ (*.obj)\"'", folder);
        EXPECT_EQ(run.first, 1) << run.second;
        EXPECT_NE(run.second.find("QMTExport error: the output \"" + std::string(target) + "\" is the input file \"" +
                                  file + "\": it is not written over"),
                  std::string::npos)
            << run.second;
        EXPECT_EQ(content(), before);
        EXPECT_TRUE(std::filesystem::is_symlink(folder + "/link.qmt"));
    }
    const auto other = RunProgram(import + "-c 'QMTExport -f \"other.qmt\"'", folder);
    EXPECT_EQ(other.first, 0) << other.second;
    EXPECT_TRUE(std::filesystem::exists(folder + "/other.qmt")) << other.second;
    const auto same = RunProgram(import + "-c 'QMTExport -f \"hy.qmt\"'", folder);
    EXPECT_EQ(same.first, 0) << same.second;
    EXPECT_EQ(same.second.find("it is not written over"), std::string::npos) << same.second;
}

// An AMC export writes the skeleton beside the motion as the ASF file of
// its name, so the motion imports again on its own in a later run.
TEST_F(HoxaProgramTest, AnAmcExportWritesItsSkeletonBesideIt)
{
    ASSERT_FALSE(mHome.path().empty());
    const std::string folder = mHome.path();
    const std::string examples = std::string(QMT_TEST_DATA_DIR) + "/../../../examples/motion/";
    for (const char* name : {"walk.amc", "walk.asf"})
        std::filesystem::copy_file(examples + name, folder + "/" + name);
    const auto exported = RunProgram(
        "-c 'QMTImport -f \"walk.amc\"' -c 'QMTExport -f \"w.amc\" -exportFormat \"Acclaim AMC (*.amc)\"' --counts",
        folder);
    ASSERT_EQ(exported.first, 0) << exported.second;
    EXPECT_TRUE(std::filesystem::is_regular_file(folder + "/w.asf")) << exported.second;
    const auto imported = RunProgram("-c 'QMTImport -f \"w.amc\"' --counts", folder);
    EXPECT_EQ(imported.first, 0) << imported.second;
    EXPECT_NE(imported.second.find("nodes 6 "), std::string::npos) << imported.second;
}

// The program runs without a user interface, as a host's batch run: the
// QMT translator imports and exports at once with the stored options
// instead of leaving its options window open for nobody to press.
TEST_F(HoxaProgramTest, TheQmtTranslatorTransfersAtOnceWithoutAUserInterface)
{
    ASSERT_FALSE(mHome.path().empty());
    const std::string file = SeedFile("hierarchy_binary.qmt");
    const auto import = RunProgram("-t Qmt --import '" + file + "' --counts");
    EXPECT_EQ(import.first, 0) << import.second;
    EXPECT_EQ(import.second.find("was not done"), std::string::npos) << import.second;
    EXPECT_EQ(import.second.find("nodes 0 "), std::string::npos) << import.second;

    const std::string target = mHome.path() + "/out.qmt";
    const auto exported = RunProgram("-c 'createNode transform -n kept' -t Qmt --export '" + target +
                                     "' -c 'file -new -f' -c 'QMTImport -f \"" + target + "\"' --counts");
    EXPECT_EQ(exported.first, 0) << exported.second;
    EXPECT_TRUE(std::filesystem::exists(target)) << exported.second;
    EXPECT_NE(exported.second.find("nodes 1 "), std::string::npos) << exported.second;
}

// The Collada translator asks for no dialog: its export and import run at
// once, and the table of counts shows what came back of the example scene.
TEST_F(HoxaProgramTest, TheColladaTranslatorTransfersAtOnceAndTheCountsShowWhatItKept)
{
    ASSERT_FALSE(mHome.path().empty());
    const std::string script =
        std::filesystem::canonical(std::string(QMT_TEST_DATA_DIR) + "/../../../examples/scene.hxl").string();
    const std::string target = mHome.path() + "/scene.dae";
    const auto run = RunProgram("-f '" + script + "' --counts -t DAE_QMT --export '" + target +
                                "' -c 'file -new -f' -t DAE_QMT --import '" + target + "' --counts");
    EXPECT_EQ(run.first, 0) << run.second;
    std::vector<std::string> tables;
    std::istringstream lines(run.second);
    for (std::string line; std::getline(lines, line);)
        if (line.compare(0, 8, "cameras ") == 0)
            tables.push_back(line);
    ASSERT_EQ(tables.size(), 2u) << run.second;
    // Nodes, meshes, materials, textures, cameras, lights and the skin come back.
    for (const char* kept :
         {"cameras 1 ", "lights 1 ", "materials 1 ", "meshes 1 ", "nodes 7 ", "skins 1 ", "textures 1"}) {
        EXPECT_NE(tables[0].find(kept), std::string::npos) << kept << "\n" << tables[0];
        EXPECT_NE(tables[1].find(kept), std::string::npos) << kept << "\n" << tables[1];
    }
}

} // namespace
