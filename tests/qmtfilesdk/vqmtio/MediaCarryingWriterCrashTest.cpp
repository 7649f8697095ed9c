// The writers that carry a scene's media with it, a QMT file with its
// textures embedded and a 3DS file with its textures copied beside it,
// killed at any moment and on a full disk (the file size limit): the folder
// holds the old files or the complete new ones and nothing beside them, and
// a failed export says why. Large textures make the carrying most of the
// work, so kills and full disks fall within it.

#include "MediaBytes.h"
#include "TexturedQuad.h"
#include "fieldstream/QmtTestFiles.h"

#include "object/datatypes/QmtTypes.h"
#include "vqmtio/VQmtExporter.h"
#include "vqmtio/VQmtIOPluginRegistry.h"
#include "vqmtio/VQmtIOSettings.h"
#include "vqmtio/VQmtStreamOptions.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <map>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

using qmttest::FolderEntries;
using qmttest::FolderState;
using qmttest::NamesOf;
using qmttest::StateOf;
using qmttest::ReadAll;
using qmttest::RunInChild;
using qmttest::TempDir;
using qmttest::WriteAll;

namespace {

struct Carrier
{
    const char* description;
    const char* extension;
};

const Carrier kCarriers[] = {
    {"QMT binary (*.qmt)", "qmt"},
    {"QMT 7.0 binary (*.qmt)", "qmt"},
    {"QMT 5.0 binary (*.qmt)", "qmt"},
    {"Meshwright 3DS (*.3ds)", "3ds"},
};


// Empties the folder and puts the state's files back.
void Restore(const std::string& folder, const FolderState& state)
{
    for (const std::string& name : FolderEntries(folder))
        unlink((folder + "/" + name).c_str());
    for (const auto& file : state)
        WriteAll(folder + "/" + file.first, file.second);
}

class MediaCarryingWriterCrash : public ::testing::TestWithParam<Carrier>
{
protected:
    void SetUp() override
    {
        setenv("SOURCE_DATE_EPOCH", "1700000000", 1);
        manager = VQmtSdkManager::Create();
        registry = manager->GetIOPluginRegistry();
        ASSERT_NE(registry, nullptr);
        writerId = registry->FindWriterIDByDescription(GetParam().description);
        ASSERT_GE(writerId, 0) << GetParam().description;
        // Each generation has its own texture of a megabyte, under its
        // own name (a copy never replaces another file of its name).
        for (int generation : {1, 2}) {
            std::string pixels(size_t(1) << 20, '\0');
            for (size_t i = 0; i < pixels.size(); ++i)
                pixels[i] = static_cast<char>((i * (29 + generation)) % 251);
            const std::string texture = source.File("tex" + std::to_string(generation) + ".png");
            WriteAll(texture, qmttest::PngBytes(pixels));
            VQmtTexture* unused = nullptr;
            scenes[generation] = qmttest::TexturedQuad(manager, texture, unused);
        }
        // The old state: generation 1 exported; the new: generation 2
        // exported over it. Twice, to see that the bytes are the same. The
        // files name their own folder: the tests use this one.
        for (int round = 0; round < 2; ++round) {
            Restore(dir.Path(), FolderState());
            std::string error;
            ASSERT_TRUE(Export(1, dir.File(TargetName()), error)) << error;
            const FolderState old = StateOf(dir.Path(), false);
            ASSERT_TRUE(Export(2, dir.File(TargetName()), error)) << error;
            const FolderState fresh = StateOf(dir.Path(), false);
            if (round == 0) {
                oldState = old;
                newState = fresh;
            } else {
                ASSERT_TRUE(old == oldState && fresh == newState) << "two exports of a scene differ";
            }
        }
        ASSERT_NE(oldState, newState);
        // The export carries the texture: the new files hold its bytes.
        const std::string texture = ReadAll(source.File("tex2.png"));
        bool carried = false;
        for (const auto& file : newState)
            carried = carried || file.second.find(texture.substr(texture.size() - 4096)) != std::string::npos;
        ASSERT_TRUE(carried) << "the texture is not in the new files: " << NamesOf(newState, true);
    }
    void TearDown() override
    {
        for (auto& scene : scenes)
            scene.second->Destroy();
        VQmtIOSettings::FreeIOSettings();
        manager->Destroy();
    }

    std::string TargetName() const { return std::string("scene.") + GetParam().extension; }

    bool Export(int generation, const std::string& path, std::string& error)
    {
        VQmtExporter* exporter = VQmtExporter::Create(manager, "");
        bool written = exporter->Initialize(path.c_str());
        if (written) {
            exporter->SetFileFormat(writerId);
            VQmtStreamOptions* options = exporter->GetExportOptions();
            const bool embed = true;
            if (options != nullptr && options->GetOption("EMBEDDED").IsValid())
                options->GetOption("EMBEDDED").Set(&embed, eQmtBool);
            written = exporter->Export(scenes[generation], options);
            if (options != nullptr)
                exporter->ReleaseExportOptions(options);
        }
        const char* reason = exporter->GetLastErrorString();
        error = written || reason == nullptr ? "" : reason;
        exporter->Destroy();
        return written;
    }

    // A copy of a new texture put in place just before a kill stopped the
    // export from putting its file in place: whole, beside the old files.
    bool OldWithWholeNewCopies(const FolderState& state) const
    {
        for (const auto& file : state) {
            const auto old = oldState.find(file.first);
            const auto fresh = newState.find(file.first);
            if (old != oldState.end() ? old->second != file.second
                                      : fresh == newState.end() || fresh->second != file.second ||
                                            file.first == TargetName())
                return false;
        }
        for (const auto& file : oldState)
            if (state.count(file.first) == 0)
                return false;
        return true;
    }

    VQmtSdkManager* manager = nullptr;
    VQmtIOPluginRegistry* registry = nullptr;
    int writerId = -1;
    TempDir source;
    TempDir dir;
    std::map<int, VQmtScene*> scenes;
    FolderState oldState;
    FolderState newState;
};

std::string CaseName(const ::testing::TestParamInfo<Carrier>& info)
{
    return qmttest::WriterCaseName(info.param.description);
}

} // namespace

// Killed at random moments, the export leaves the old files or the new ones.
// Two instants may leave a whole new file beside the old ones: a kill just
// before a hidden complete file is renamed (the next export of the target
// removes it), and, for the 3DS writer, a kill between putting a texture
// copy in place and putting the 3DS file in place.
TEST_P(MediaCarryingWriterCrash, AKilledExportLeavesTheOldFilesOrTheNewOnes)
{
    const std::string target = dir.File(TargetName());
    Restore(dir.Path(), oldState);
    const auto start = std::chrono::steady_clock::now();
    ASSERT_EQ(RunInChild([&]() {
                  std::string error;
                  return Export(2, target, error) ? 0 : 1;
              }),
              0);
    const long duration =
        std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - start).count();

    qmttest::KillSchedule schedule(duration, 2718, 20000000L);
    int wholeCopies = 0;
    for (int trial = 0; schedule.Continue(trial, 12, 150); ++trial) {
        Restore(dir.Path(), oldState);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            std::string error;
            _exit(Export(2, target, error) ? 0 : 1);
        }
        usleep(schedule.Delay(trial));
        kill(child, SIGKILL);
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);

        qmttest::RemoveWholeHiddenFiles(dir.Path(), child, newState, "trial " + std::to_string(trial));
        const FolderState state = StateOf(dir.Path(), false);
        if (state == oldState || state == newState) {
            schedule.Saw(state == newState);
        } else {
            ASSERT_TRUE(OldWithWholeNewCopies(state))
                << "trial " << trial << ": neither the old files nor the new ones, but " << NamesOf(state, true);
            ++wholeCopies;
            schedule.Saw(false);
        }
    }
    EXPECT_GT(schedule.OldSeen(), 0);
    EXPECT_GT(schedule.NewSeen(), 0);
    if (std::string(GetParam().extension) != "3ds") {
        EXPECT_EQ(wholeCopies, 0);
    }
}

// With the disk full at many points of the export (before, in and after
// the texture), the export fails, says why, and the folder holds the old
// files only.
TEST_P(MediaCarryingWriterCrash, AFullDiskFailsTheExportAndKeepsTheOldFiles)
{
    const std::string target = dir.File(TargetName());
    size_t largest = 0;
    for (const auto& file : newState)
        largest = std::max(largest, file.second.size());
    std::vector<rlim_t> limits = {0, 1, 64, 4096};
    for (int part = 1; part < 8; ++part)
        limits.push_back(static_cast<rlim_t>(largest * part / 8));
    limits.push_back(static_cast<rlim_t>(largest - 1));
    for (rlim_t limit : limits) {
        SCOPED_TRACE("file size limit " + std::to_string(limit) + " of " + std::to_string(largest));
        Restore(dir.Path(), oldState);
        const int code = RunInChild([&]() {
            signal(SIGXFSZ, SIG_IGN);
            const rlimit fsize = {limit, limit};
            if (setrlimit(RLIMIT_FSIZE, &fsize) != 0)
                return 10;
            std::string error;
            if (Export(2, target, error))
                return 1;
            return error.empty() ? 2 : 0;
        });
        EXPECT_EQ(code, 0) << (code == 1 ? "the export said it succeeded" : "the export gave no reason");
        const FolderState state = StateOf(dir.Path(), false);
        EXPECT_TRUE(state == oldState) << NamesOf(state, true);
    }
}

INSTANTIATE_TEST_SUITE_P(MediaCarriers, MediaCarryingWriterCrash, ::testing::ValuesIn(kCarriers), CaseName);
