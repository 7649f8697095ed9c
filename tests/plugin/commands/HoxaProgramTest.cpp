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
    std::pair<int, std::string> RunProgram(const std::string& arguments) const
    {
        const std::string out = mHome.path() + "/out.txt";
        const std::string command = "HOME='" + mHome.path() + "' HOXA_PLUG_IN_PATH= '" + HOXA_PROGRAM +
                                    "' --empty-scene -p '" + plugintest::PluginPath() + "' " + arguments + " > '" +
                                    out + "' 2>&1";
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

    // The file names a cache that is not there: the plug-in's cache import
    // command fails, though the import goes on.
    const auto cache = RunProgram("-c 'QMTImport -f \"" + SeedFile("scene_binary.qmt") + "\"' --counts");
    EXPECT_EQ(cache.first, 1) << cache.second;
    EXPECT_NE(cache.second.find("doImportCacheFile"), std::string::npos) << cache.second;

    const auto missing = RunProgram("-c 'QMTImport -f \"" + mHome.path() + "/x.obj\"' --counts");
    EXPECT_EQ(missing.first, 1) << missing.second;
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
