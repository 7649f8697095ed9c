// The host's OBJ export puts the OBJ file and its material library in place
// as the library's writer does: a process killed at each moment of the
// pair's commit (both files on disk, the former OBJ file kept, between the
// two renames, both renamed) leaves what the pair's rule promises, and the
// next export of the same target leaves the new pair alone. Each export
// runs in a child process of its own, which the commit's hook kills.

#include "../PluginTestHost.h"
#include "../../qmtfilesdk/vqmtio/obj/ObjPairCommitCases.h"

#include "vqmtio/obj/VObjOutputFile.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <dirent.h>
#include <fstream>
#include <iterator>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

VObjOutputFile::CommitPoint gKillAt = VObjOutputFile::eCommitPointCount;

void KillAtChosenPoint(VObjOutputFile::CommitPoint point)
{
    if (point == gKillAt)
        std::raise(SIGKILL);
}

std::string ReadWhole(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

std::vector<std::string> Entries(const std::string& folder)
{
    std::vector<std::string> names;
    if (DIR* dir = opendir(folder.c_str())) {
        while (dirent* entry = readdir(dir)) {
            const std::string name = entry->d_name;
            if (name != "." && name != "..")
                names.push_back(name);
        }
        closedir(dir);
    }
    std::sort(names.begin(), names.end());
    return names;
}

// The generation a file holds: the number after the material name "gen"
// ("usemtl gen2" in the OBJ file, "newmtl gen2" in the library); 0 when
// none is there.
int Generation(const std::string& path, const std::string& word)
{
    const std::string text = ReadWhole(path);
    const size_t at = text.find(word + " gen");
    return at == std::string::npos ? 0 : std::atoi(text.c_str() + at + word.size() + 4);
}

class ObjPairKillTest : public PluginFolderTest
{
protected:
    std::string Out() const { return mFolder + "/out"; }

    // Exports a plane whose material is named for the generation into
    // out/scene.obj and out/scene.mtl.
    bool ExportGeneration(int generation)
    {
        hoxa::HoxaTestHost::reset();
        const std::string material = "gen" + std::to_string(generation);
        return Run("polyPlane -n plane; shadingNode -asShader lambert -n " + material +
                   "; sets -renderable true -noSurfaceShader true -empty -name " + material + "SG; connectAttr " +
                   material + ".outColor " + material + "SG.surfaceShader; sets -e -forceElement " + material +
                   "SG plane") &&
               Run("QMTExport -f \"" + Out() + "/scene.obj\" -exportFormat \"Orvel OBJ (*.obj)\"");
    }
};

TEST_F(ObjPairKillTest, AKillAtEachPointOfTheHostsExportLeavesWhatThePairsRuleSays)
{
    ASSERT_EQ(mkdir(Out().c_str(), 0700), 0);
    ASSERT_TRUE(ExportGeneration(1));
    ASSERT_EQ(Generation(Out() + "/scene.obj", "usemtl"), 1);
    ASSERT_EQ(Generation(Out() + "/scene.mtl", "newmtl"), 1);
    for (const ObjPairCommitCase& c : ObjPairCommitCases()) {
        SCOPED_TRACE(c.point);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            alarm(60);
            gKillAt = c.point;
            VObjOutputFile::SetCommitHook(KillAtChosenPoint);
            ExportGeneration(2);
            _exit(0);
        }
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "the export did not reach the point";
        EXPECT_EQ(Generation(Out() + "/scene.obj", "usemtl"), c.obj);
        EXPECT_EQ(Generation(Out() + "/scene.mtl", "newmtl"), c.mtl);
        bool hiddenLibrary = false;
        for (const std::string& entry : Entries(Out())) {
            if (entry == "scene.obj" || entry == "scene.mtl")
                continue;
            // Hidden files of the killed export alone, each whole.
            ASSERT_EQ(entry.rfind(".scene.", 0), 0u) << entry;
            if (entry.rfind(".scene.mtl.", 0) == 0) {
                EXPECT_EQ(Generation(Out() + "/" + entry, "newmtl"), 2) << entry;
                hiddenLibrary = true;
            } else {
                const int generation = Generation(Out() + "/" + entry, "usemtl");
                EXPECT_TRUE(generation == 1 || generation == 2) << entry;
            }
        }
        EXPECT_EQ(hiddenLibrary, c.hiddenLibrary);
        // The next export puts its pair in place and leaves nothing of the
        // killed one.
        ASSERT_TRUE(ExportGeneration(1));
        EXPECT_EQ(Generation(Out() + "/scene.obj", "usemtl"), 1);
        EXPECT_EQ(Generation(Out() + "/scene.mtl", "newmtl"), 1);
        EXPECT_EQ(Entries(Out()), (std::vector<std::string>{"scene.mtl", "scene.obj"}));
    }
}

} // namespace
