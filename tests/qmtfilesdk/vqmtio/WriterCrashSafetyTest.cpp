// Every writer of the format registry, through the exporter as a program
// uses it, against what can go wrong while a file is replaced: the process
// killed at any moment, the disk full (the file size limit) at many points,
// the target reached through a symbolic or a hard link, and a folder that may
// not be written. The folder always holds the old files or the complete new
// ones, nothing beside them, and a failed export says why. Whatever the
// writer, the caller's scene is the same after the export as before.

#include "fieldstream/QmtTestFiles.h"
#include "SceneComparison.h"
#include "TargetKinds.h"
#include "TinyBitmap.h"

#include "object/VQmtSdkManager.h"
#include "scene/geometry/VQmtLayer.h"
#include "scene/geometry/VQmtLayerElementArrayTemplate.h"
#include "scene/geometry/VQmtLayerElementUV.h"
#include "scene/geometry/VQmtMesh.h"
#include "scene/graph/VQmtNode.h"
#include "scene/graph/VQmtScene.h"
#include "scene/shading/VQmtSurfacePhong.h"
#include "scene/shading/VQmtTexture.h"
#include "vqmtio/VQmtExporter.h"
#include "vqmtio/VQmtIOPluginRegistry.h"
#include "vqmtio/VQmtImporter.h"
#include "vqmtio/VQmtIOSettings.h"
#include "vqmtio/VQmtStreamOptionsMotionWriter.h"
#include "vqmtio/motion/VMotionOptions.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <grp.h>
#include <linux/capability.h>
#include <map>
#include <random>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/syscall.h>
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
using qmttest::TinyBitmap;
using qmttest::WriteAll;

namespace {

// Every writer the registry holds, by description, and the extension of the
// file it is given.
struct WriterCase
{
    const char* description;
    const char* extension;
};

const WriterCase kWriters[] = {
    {"QMT binary (*.qmt)", "qmt"},
    {"QMT ascii (*.qmt)", "qmt"},
    {"QMT encrypted (*.qmt)", "qmt"},
    {"QMT 5.0 binary (*.qmt)", "qmt"},
    {"QMT 5.0 ascii (*.qmt)", "qmt"},
    {"QMT 7.0 binary (*.qmt)", "qmt"},
    {"QMT 7.0 ascii (*.qmt)", "qmt"},
    {"QMT 7.0 encrypted (*.qmt)", "qmt"},
    {"Collada DAE (*.dae)", "dae"},
    {"Orvel OBJ (*.obj)", "obj"},
    {"Draftel DXF (*.dxf)", "dxf"},
    {"Meshwright 3DS (*.3ds)", "3ds"},
    {"Biovision BVH (*.bvh)", "bvh"},
    {"Motion Analysis HTR (*.htr)", "htr"},
    {"Acclaim ASF (*.asf)", "asf"},
    {"Acclaim AMC (*.amc)", "amc"},
    {"Vicon C3D (*.c3d)", "c3d"},
    {"Motion Analysis TRC (*.trc)", "trc"},
    {"Adaptive Optics AOA (*.aoa)", "aoa"},
    {"Superfluo MCD (*.mcd)", "mcd"},
    {"Ascension BRD (*.brd)", "brd"},
    {"Puppeteer VPM (*.vpm)", "vpm"},
    {"Tidevane MOV (*.mov)", "mov"},
};

const int kFrames = 30;
const double kRate = 30.0;

// A keyed chain of three joints; each generation turns it another way, so
// that the files of two generations differ in every format that holds
// animation.
std::string RigText(int generation)
{
    std::string text = "HIERARCHY\n"
                       "ROOT Hips\n"
                       "{\n"
                       "  OFFSET 0 0 0\n"
                       "  CHANNELS 6 Xposition Yposition Zposition Zrotation Xrotation Yrotation\n"
                       "  JOINT Spine\n"
                       "  {\n"
                       "    OFFSET 0 " +
                       std::to_string(10 + generation) +
                       " 0\n"
                       "    CHANNELS 3 Zrotation Xrotation Yrotation\n"
                       "    JOINT Head\n"
                       "    {\n"
                       "      OFFSET 0 8 0\n"
                       "      CHANNELS 3 Zrotation Xrotation Yrotation\n"
                       "      End Site\n"
                       "      {\n"
                       "        OFFSET 0 4 0\n"
                       "      }\n"
                       "    }\n"
                       "  }\n"
                       "}\n"
                       "MOTION\n"
                       "Frames: " +
                       std::to_string(kFrames) + "\nFrame Time: 0.0333333\n";
    for (int f = 0; f < kFrames; ++f) {
        const double a = generation * 7.0 + f;
        text += std::to_string(f * 0.5) + " " + std::to_string(generation) + " 0 " + std::to_string(a) + " " +
                std::to_string(a / 2) + " 0 " + std::to_string(-a) + " 0 " + std::to_string(a / 3) + " " +
                std::to_string(a) + " 0 0\n";
    }
    return text;
}

// Adds a textured grid of quads beside the rig, its points moved by the
// generation (the formats without animation differ there).
void AddTexturedGrid(VQmtScene& scene, int generation, const std::string& texturePath)
{
    const int side = 24;
    VQmtNode* node = VQmtNode::Create(&scene, "grid");
    scene.GetRootNode()->AddChild(node);
    VQmtMesh* mesh = VQmtMesh::Create(&scene, "");
    node->SetNodeAttribute(mesh);
    mesh->InitControlPoints((side + 1) * (side + 1));
    for (int y = 0; y <= side; ++y)
        for (int x = 0; x <= side; ++x)
            mesh->GetControlPoints()[y * (side + 1) + x] =
                VQmtVector4(x, y, 0.25 * generation * ((x + y) % 3), 1.0);
    if (mesh->GetLayer(0) == nullptr)
        mesh->CreateLayer();
    VQmtLayerElementUV* uvs = VQmtLayerElementUV::Create(mesh, "");
    uvs->SetMappingMode(VQmtLayerElement::eByVertice);
    uvs->SetReferenceMode(VQmtLayerElement::eDirect);
    for (int y = 0; y <= side; ++y)
        for (int x = 0; x <= side; ++x)
            uvs->GetDirectArray().Add(VQmtVector2(static_cast<double>(x) / side, static_cast<double>(y) / side));
    mesh->GetLayer(0)->SetUVs(uvs);
    mesh->InitMaterialIndices(VQmtLayerElement::eAllSame);
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x) {
            mesh->BeginPolygon(0);
            const int a = y * (side + 1) + x;
            for (int corner : {a, a + 1, a + side + 2, a + side + 1})
                mesh->AddPolygon(corner);
            mesh->EndPolygon();
        }
    VQmtSurfacePhong* material = VQmtSurfacePhong::Create(&scene, "paint");
    material->DiffuseColor.Set(qmtVectorTemplate3<double>(0.5, 0.25, 0.125 * generation));
    mesh->AM(material, 0, node);
    VQmtTexture* texture = VQmtTexture::Create(&scene, "checker");
    texture->SetFileName(texturePath.c_str());
    mesh->InitTextureIndices(VQmtLayerElement::eAllSame, VQmtLayerElement::eDiffuseTextures);
    if (mesh->AT(texture, 0, VQmtLayerElement::eDiffuseTextures) >= 0)
        mesh->GetLayer(0)->GetTextures(VQmtLayerElement::eDiffuseTextures)->GetIndexArray().Add(0);
}


// Drops the rights that let the administrator write where the folder's
// permissions forbid it, for the rest of the calling (child) process.
bool DropFileRights()
{
    __user_cap_header_struct header = {_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct data[2] = {};
    if (syscall(SYS_capget, &header, data) != 0)
        return false;
    for (int bit : {CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH, CAP_FOWNER}) {
        data[bit / 32].effective &= ~(1u << (bit % 32));
        data[bit / 32].permitted &= ~(1u << (bit % 32));
    }
    return syscall(SYS_capset, &header, data) == 0;
}

// The user and group "nobody".
const uid_t kNobody = 65534;

// Runs body in a child process as an ordinary user (the administrator
// becomes "nobody" there) and returns its exit code; -1 when it did not exit
// normally, 10 when it could not become that user.
template <class Body>
int RunAsOrdinaryUser(Body body)
{
    return RunInChild([&]() {
        if (geteuid() == 0 && (setgroups(0, nullptr) != 0 || setgid(kNobody) != 0 || setuid(kNobody) != 0))
            return 10;
        return body();
    });
}

class WriterCrashSafety : public ::testing::TestWithParam<WriterCase>
{
protected:
    void SetUp() override
    {
        // Dates that some formats carry follow this, so two writes of one
        // scene are the same bytes.
        setenv("SOURCE_DATE_EPOCH", "1700000000", 1);
        manager = VQmtSdkManager::Create();
        registry = manager->GetIOPluginRegistry();
        ASSERT_NE(registry, nullptr);
        writerId = registry->FindWriterIDByDescription(GetParam().description);
        ASSERT_GE(writerId, 0) << GetParam().description;
        texture = source.File("checker.bmp");
        WriteAll(texture, TinyBitmap());
        for (int generation : {1, 2}) {
            const std::string rig = source.File("rig" + std::to_string(generation) + ".bvh");
            WriteAll(rig, RigText(generation));
            scenes[generation] = Build(generation, rig);
            ASSERT_NE(scenes[generation], nullptr);
            described[generation] = qmttest::DescribeScene(*scenes[generation]);
        }
        // Each generation written whole once, alone in a folder: what a
        // folder may hold after an export of it.
        for (int generation : {1, 2}) {
            TempDir alone;
            std::string error;
            ASSERT_TRUE(Export(generation, alone.File(TargetName()), error)) << error;
            expected[generation] = StateOf(alone.Path());
        }
        ASSERT_NE(expected[1], expected[2]) << "the two generations wrote the same files";
        // A writer whose output changes from one write to the next (a new
        // key per file) is judged by reading its file back instead.
        TempDir again;
        std::string error;
        ASSERT_TRUE(Export(2, again.File(TargetName()), error)) << error;
        deterministic = StateOf(again.Path()) == expected[2];
        if (!deterministic) {
            ASSERT_EQ(NamesOf(StateOf(again.Path())), NamesOf(expected[2]));
        }
    }
    void TearDown() override
    {
        for (auto& scene : scenes)
            scene.second->Destroy();
        VQmtIOSettings::FreeIOSettings();
        manager->Destroy();
    }

    std::string TargetName() const { return std::string("out.") + GetParam().extension; }

    bool IsMotionWriter()
    {
        VQmtExporter* exporter = VQmtExporter::Create(manager, "");
        exporter->SetFileFormat(writerId);
        VQmtStreamOptions* options = exporter->GetExportOptions();
        const bool motion = dynamic_cast<VQmtStreamOptionsMotionWriter*>(options) != nullptr;
        exporter->ReleaseExportOptions(options);
        exporter->Destroy();
        return motion;
    }

    // The rig read from its BVH file, with a textured grid beside it for
    // the writers of whole scenes (the motion writers take the one branch
    // under the scene's root).
    VQmtScene* Build(int generation, const std::string& rig)
    {
        VQmtScene* scene = VQmtScene::Create(manager, "Scene");
        int readerId = -1;
        VQmtImporter* importer = VQmtImporter::Create(manager, "");
        const bool read = registry->DetectFileFormat(rig.c_str(), readerId) && (importer->SetFileFormat(readerId), true) &&
                          importer->Initialize(rig.c_str()) && importer->Import(scene, nullptr);
        importer->Destroy();
        if (!read) {
            ADD_FAILURE() << "the rig could not be read";
            scene->Destroy();
            return nullptr;
        }
        if (VQmtNode* hips = scene->FindNodeByName(VString("Hips")))
            hips->SetSelected(true);
        if (!IsMotionWriter())
            AddTexturedGrid(*scene, generation, texture);
        return scene;
    }

    // Exports a generation's scene to path; false with the reason. AMC
    // motion is written against its skeleton: the ASF file is written first,
    // elsewhere, and its options carry the skeleton to the AMC writer.
    bool Export(int generation, const std::string& path, std::string& error)
    {
        VQmtExporter* skeletonExporter = nullptr;
        VQmtStreamOptions* skeletonOptions = nullptr;
        if (std::string(GetParam().extension) == "amc") {
            skeletonExporter = VQmtExporter::Create(manager, "");
            skeletonExporter->SetFileFormat(registry->FindWriterIDByExtension("asf"));
            skeletonOptions = skeletonExporter->GetExportOptions();
            const std::string skeletonPath = source.File("skeleton" + std::to_string(generation) + ".asf");
            if (!skeletonExporter->Initialize(skeletonPath.c_str()) ||
                !skeletonExporter->Export(scenes[generation], skeletonOptions)) {
                error = "the skeleton could not be written";
                skeletonExporter->ReleaseExportOptions(skeletonOptions);
                skeletonExporter->Destroy();
                return false;
            }
        }
        VQmtExporter* exporter = VQmtExporter::Create(manager, "");
        bool written = exporter->Initialize(path.c_str());
        VQmtStreamOptions* options = nullptr;
        if (written) {
            exporter->SetFileFormat(writerId);
            options = skeletonOptions != nullptr ? skeletonOptions : exporter->GetExportOptions();
            if (VQmtStreamOptionsMotionWriter* motion = dynamic_cast<VQmtStreamOptionsMotionWriter*>(options)) {
                motion->SetTimeMode(VTime::eModeDefault, kRate);
                VMotionOptions::SetInt(*motion, "FRAME COUNT", kFrames);
            } else {
                exporter->ReleaseExportOptions(options);
                options = nullptr;
            }
            written = exporter->Export(scenes[generation], options);
        }
        const char* reason = exporter->GetLastErrorString();
        error = written ? "" : (reason != nullptr ? reason : "");
        if (skeletonExporter != nullptr) {
            skeletonExporter->ReleaseExportOptions(skeletonOptions);
            skeletonExporter->Destroy();
        } else if (options != nullptr) {
            exporter->ReleaseExportOptions(options);
        }
        exporter->Destroy();
        return written;
    }

    // The generation (1 or 2) whose files the folder holds, else 0. Files
    // of a writer that gives new bytes each time are compared by name and
    // by reading the target back.
    int GenerationIn(const std::string& folder)
    {
        const FolderState state = StateOf(folder);
        for (int generation : {1, 2}) {
            if (deterministic ? state == expected[generation] : NamesOf(state) == NamesOf(expected[generation])) {
                if (deterministic || ReadsBack(folder + "/" + TargetName(), generation))
                    return generation;
            }
        }
        return 0;
    }

    // Whether the file reads into a scene whose grid has the generation's
    // points.
    bool ReadsBack(const std::string& path, int generation)
    {
        VQmtScene* scene = VQmtScene::Create(manager, "Back");
        int readerId = -1;
        VQmtImporter* importer = VQmtImporter::Create(manager, "");
        bool read = registry->DetectFileFormat(path.c_str(), readerId) && (importer->SetFileFormat(readerId), true) &&
                    importer->Initialize(path.c_str()) && importer->Import(scene, nullptr);
        importer->Destroy();
        if (read) {
            VQmtNode* grid = scene->FindNodeByName(VString("grid"));
            VQmtMesh* mesh = grid != nullptr ? grid->GetMesh() : nullptr;
            // Point 1 of the grid sits at height 0.25 x generation (within
            // what the formats of single precision keep).
            read = mesh != nullptr && mesh->GetControlPointsCount() > 1 &&
                   std::abs(mesh->GetControlPoints()[1][2] - 0.25 * generation) < 1e-5;
        }
        scene->Destroy();
        return read;
    }

    VQmtSdkManager* manager = nullptr;
    VQmtIOPluginRegistry* registry = nullptr;
    int writerId = -1;
    TempDir source;
    std::string texture;
    std::map<int, VQmtScene*> scenes;
    std::map<int, FolderState> expected;
    // The scenes as they were built, before any export.
    std::map<int, std::vector<std::string>> described;
    bool deterministic = true;
};

std::string CaseName(const ::testing::TestParamInfo<WriterCase>& info)
{
    return qmttest::WriterCaseName(info.param.description);
}

} // namespace

// The list above is the registry's: a writer added later is tested too.
TEST(WriterCrashSafetyList, CoversEveryWriterOfTheRegistry)
{
    VQmtSdkManager* manager = VQmtSdkManager::Create();
    VQmtIOPluginRegistry* registry = manager->GetIOPluginRegistry();
    ASSERT_NE(registry, nullptr);
    std::vector<std::string> listed;
    for (const WriterCase& c : kWriters)
        listed.push_back(c.description);
    for (int id = 0; id < registry->GetWriterFormatCount(); ++id) {
        const char* description = registry->GetWriterFormatDescription(id);
        ASSERT_NE(description, nullptr);
        EXPECT_NE(std::find(listed.begin(), listed.end(), description), listed.end()) << description;
    }
    EXPECT_EQ(static_cast<size_t>(registry->GetWriterFormatCount()), listed.size());
    manager->Destroy();
}

// Killed at random moments, an export leaves the old files or the new ones.
// A kill between a new file getting its hidden name and its rename may leave
// that (whole) hidden file, for each file the export writes (the OBJ writer's
// material library is named while its OBJ file is still being synced); the
// next export of the target removes it. A writer that keeps the old target
// under a hidden name while it puts files that go together in place (the OBJ
// writer) may leave that whole old file instead.
TEST_P(WriterCrashSafety, AKilledExportLeavesTheOldFilesOrTheNewOnes)
{
    TempDir dir;
    const std::string target = dir.File(TargetName());
    std::string error;
    ASSERT_TRUE(Export(1, target, error)) << error;
    ASSERT_EQ(GenerationIn(dir.Path()), 1);

    const auto start = std::chrono::steady_clock::now();
    const int code = RunInChild([&]() {
        std::string childError;
        return Export(2, target, childError) ? 0 : 1;
    });
    ASSERT_EQ(code, 0);
    const long duration =
        std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - start).count();
    ASSERT_TRUE(Export(1, target, error)) << error;

    qmttest::KillSchedule schedule(duration, 4321, 20000000L);
    for (int trial = 0; schedule.Continue(trial, 12, 150); ++trial) {
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            std::string childError;
            _exit(Export(2, target, childError) ? 0 : 1);
        }
        usleep(schedule.Delay(trial));
        kill(child, SIGKILL);
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);

        // The hidden whole files of a kill just before their renames, and
        // the old target a writer kept while it renamed. A target whose
        // bytes vary from run to run (time stamps) is whole when it reads
        // back as either scene.
        const bool leftWhole = qmttest::RemoveWholeHiddenFiles(
            dir.Path(), child, expected[2], "trial " + std::to_string(trial),
            [&](const std::string& name, const std::string& path) {
                const std::string bytes = ReadAll(path);
                if (name != TargetName())
                    return bytes == expected[2][name];
                if (deterministic)
                    return bytes == expected[2][name] || bytes == expected[1][name];
                TempDir check;
                WriteAll(check.File(TargetName()), bytes);
                return ReadsBack(check.File(TargetName()), 2) || ReadsBack(check.File(TargetName()), 1);
            });
        const int generation = GenerationIn(dir.Path());
        ASSERT_NE(generation, 0) << "trial " << trial << ": neither the old files nor the new ones, but "
                                 << NamesOf(StateOf(dir.Path()));
        schedule.Saw(generation == 2);
        if (generation == 2 || leftWhole) {
            ASSERT_TRUE(Export(1, target, error)) << error;
        }
    }
    EXPECT_GT(schedule.OldSeen(), 0);
    EXPECT_GT(schedule.NewSeen(), 0);
}

// With the disk full (writes past the file size limit fail as on a full
// disk) at many points of the export, the export fails, says why, and the
// folder holds the old files only.
TEST_P(WriterCrashSafety, AFullDiskFailsTheExportAndKeepsTheOldFiles)
{
    TempDir dir;
    const std::string target = dir.File(TargetName());
    std::string error;
    ASSERT_TRUE(Export(1, target, error)) << error;
    size_t largest = 0;
    for (const auto& file : expected[2])
        largest = std::max(largest, file.second.size());
    std::vector<rlim_t> limits = {0, 1, 64};
    for (int part = 1; part < 8; ++part)
        limits.push_back(static_cast<rlim_t>(largest * part / 8));
    limits.push_back(static_cast<rlim_t>(largest - 1));
    for (rlim_t limit : limits) {
        SCOPED_TRACE("file size limit " + std::to_string(limit) + " of " + std::to_string(largest));
        const int code = RunInChild([&]() {
            signal(SIGXFSZ, SIG_IGN);
            std::string childError;
            const rlimit fsize = {limit, limit};
            if (setrlimit(RLIMIT_FSIZE, &fsize) != 0)
                return 10;
            if (Export(2, target, childError))
                return 1;
            return childError.empty() ? 2 : 0;
        });
        EXPECT_EQ(code, 0) << (code == 1 ? "the export said it succeeded" : "the export gave no reason");
        EXPECT_EQ(GenerationIn(dir.Path()), 1) << NamesOf(StateOf(dir.Path()));
    }
}

// Through a symbolic link the file the link leads to is replaced and the
// link kept; through a hard link the target gets the new file and the other
// name keeps the old one.
TEST_P(WriterCrashSafety, LinksAreKeptOrLeftAsTheyWere)
{
    TempDir dir;
    ASSERT_EQ(mkdir(dir.File("real").c_str(), 0700), 0);
    const std::string real = dir.File("real/" + TargetName());
    std::string error;
    ASSERT_TRUE(Export(1, real, error)) << error;
    const std::string link = dir.File(TargetName());
    ASSERT_EQ(symlink(("real/" + TargetName()).c_str(), link.c_str()), 0);
    ASSERT_TRUE(Export(2, link, error)) << error;
    struct stat info;
    ASSERT_EQ(lstat(link.c_str(), &info), 0);
    EXPECT_TRUE(S_ISLNK(info.st_mode)) << "the link became a file";
    if (deterministic)
        EXPECT_TRUE(ReadAll(real) == expected[2][TargetName()]);
    else
        EXPECT_TRUE(ReadsBack(real, 2));

    TempDir hard;
    const std::string target = hard.File(TargetName());
    ASSERT_TRUE(Export(1, target, error)) << error;
    const std::string other = hard.File("other.keep");
    ASSERT_EQ(::link(target.c_str(), other.c_str()), 0);
    const std::string old = ReadAll(target);
    ASSERT_TRUE(Export(2, target, error)) << error;
    EXPECT_TRUE(ReadAll(other) == old) << "the other name of the file changed";
    unlink(other.c_str());
    EXPECT_EQ(GenerationIn(hard.Path()), 2) << NamesOf(StateOf(hard.Path()));
}

// A folder that may not be written: the export fails with its reason, which
// names the folder and says that the file is replaced through a new file
// beside it, and the old files stay, also for the administrator (who drops
// the rights that would let it write there).
TEST_P(WriterCrashSafety, AReadOnlyFolderFailsTheExportWithItsReason)
{
    TempDir dir;
    const std::string target = dir.File(TargetName());
    std::string error;
    ASSERT_TRUE(Export(1, target, error)) << error;
    ASSERT_EQ(chmod(dir.Path().c_str(), 0555), 0);
    const int code = RunInChild([&]() {
        if (geteuid() == 0 && !DropFileRights())
            return 10;
        std::string childError;
        if (Export(2, target, childError))
            return 1;
        return childError.find("\"" + dir.Path() + "\"") != std::string::npos &&
                       childError.find("beside") != std::string::npos
                   ? 0
                   : 2;
    });
    chmod(dir.Path().c_str(), 0700);
    EXPECT_EQ(code, 0) << (code == 1 ? "the export said it succeeded" : "the export gave another reason");
    EXPECT_EQ(GenerationIn(dir.Path()), 1) << NamesOf(StateOf(dir.Path()));
}

// Whatever stands at the target keeps its kind, and its content unless the
// write is meant to go into it, and nothing is left beside it: a character
// device and a FIFO are written into (no material library, texture copy or
// ".qmt" name beside them), a folder and a file the user may not write are
// refused with their reason, and a name as long as the file system takes is
// written with all its files. (The input named as the output is refused by
// qmtconvert, which knows its input.)
TEST_P(WriterCrashSafety, EveryKindOfTargetKeepsItsKindAndNothingIsLeftBesideIt)
{
    enum Kind { eDevice, eFifo, eFolder, eReadOnly, eLongName };
    const std::string extension = GetParam().extension;
    const std::string longStem(255 - 1 - extension.size(), 'n');
    struct Row
    {
        Kind mKind;
        std::string mName;
    };
    // The device and the folder have names without an extension: the QMT
    // writers add none to them.
    const Row rows[] = {{eDevice, "device"},
                        {eFifo, TargetName()},
                        {eFolder, "folder"},
                        {eReadOnly, TargetName()},
                        {eLongName, longStem + "." + extension}};
    const bool grid = !IsMotionWriter();
    for (const Row& row : rows) {
        SCOPED_TRACE("target " + row.mName.substr(0, 40) + " of kind " + std::to_string(row.mKind));
        TempDir dir;
        const std::string target = dir.File(row.mName);
        std::string error;
        switch (row.mKind) {
        case eDevice:
        {
            if (!targetkinds::MakeNullDevice(target)) {
                std::printf("[  SKIPPED ] a character device: only the administrator may make one\n");
                continue;
            }
            EXPECT_TRUE(Export(1, target, error)) << error;
            EXPECT_EQ(targetkinds::KindOf(target), "character device");
            break;
        }
        case eFifo:
        {
            ASSERT_EQ(mkfifo(target.c_str(), 0600), 0);
            targetkinds::FifoReader reader(target);
            ASSERT_TRUE(reader.IsOpen());
            EXPECT_TRUE(Export(1, target, error)) << error;
            const std::string bytes = reader.Finish();
            EXPECT_EQ(targetkinds::KindOf(target), "FIFO");
            // The file the writer writes, without the files it would
            // write beside it (the OBJ writer's library line).
            bool whole = bytes == expected[1][TargetName()];
            if (!whole && grid) {
                TempDir check;
                WriteAll(check.File(TargetName()), bytes);
                whole = ReadsBack(check.File(TargetName()), 1);
            }
            EXPECT_TRUE(whole) << bytes.size() << " bytes came through the FIFO";
            break;
        }
        case eFolder:
        {
            ASSERT_EQ(mkdir(target.c_str(), 0700), 0);
            WriteAll(target + "/inside", "kept");
            EXPECT_FALSE(Export(1, target, error));
            EXPECT_NE(error.find("folder"), std::string::npos) << error;
            EXPECT_EQ(targetkinds::KindOf(target), "folder");
            EXPECT_EQ(NamesOf(StateOf(target)), "inside");
            EXPECT_EQ(ReadAll(target + "/inside"), "kept");
            break;
        }
        case eReadOnly:
        {
            // The user's own files, the target read-only; the
            // administrator tries it as the user "nobody", who also owns
            // the scene's source files (an AMC export writes its skeleton
            // there).
            ASSERT_TRUE(Export(1, target, error)) << error;
            const FolderState before = StateOf(dir.Path());
            if (geteuid() == 0) {
                for (const std::string& folder : {dir.Path(), source.Path()}) {
                    ASSERT_EQ(chown(folder.c_str(), kNobody, kNobody), 0);
                    for (const std::string& name : qmttest::FolderEntries(folder))
                        ASSERT_EQ(chown((folder + "/" + name).c_str(), kNobody, kNobody), 0);
                }
            }
            ASSERT_EQ(chmod(target.c_str(), 0444), 0);
            const int code = RunAsOrdinaryUser([&]() {
                std::string childError;
                if (Export(2, target, childError))
                    return 1;
                return childError.find("the file is read-only") != std::string::npos ? 0 : 2;
            });
            EXPECT_EQ(code, 0) << (code == 1 ? "the export said it succeeded" : "the export gave another reason");
            EXPECT_TRUE(StateOf(dir.Path()) == before) << NamesOf(StateOf(dir.Path()));
            struct stat info;
            EXPECT_TRUE(stat(target.c_str(), &info) == 0 && (info.st_mode & 0777) == 0444);
            continue;
        }
        case eLongName:
        {
            ASSERT_TRUE(Export(1, target, error)) << error;
            EXPECT_EQ(targetkinds::KindOf(target), "file");
            // The files an export writes, the target's name in place of
            // "out".
            FolderState renamed;
            for (const auto& file : expected[1])
                renamed[file.first.rfind("out.", 0) == 0 ? longStem + file.first.substr(3) : file.first] = "";
            EXPECT_EQ(NamesOf(StateOf(dir.Path())), NamesOf(renamed));
            if (grid) {
                EXPECT_TRUE(ReadsBack(target, 1));
            }
            continue;
        }
        }
        EXPECT_EQ(NamesOf(StateOf(dir.Path())), row.mName) << "something was left beside the target";
    }
}

// An export writes the scene as it is and leaves it so: a dump of the
// caller's scene before and after every writer is the same.
TEST_P(WriterCrashSafety, TheCallersSceneIsLeftAsItWas)
{
    TempDir dir;
    for (int generation : {1, 2}) {
        std::string error;
        ASSERT_TRUE(Export(generation, dir.File(TargetName()), error)) << error;
        EXPECT_EQ(qmttest::CompareDescriptions(described[generation], qmttest::DescribeScene(*scenes[generation])),
                  "")
            << "generation " << generation;
    }
}

INSTANTIATE_TEST_SUITE_P(EveryWriter, WriterCrashSafety, ::testing::ValuesIn(kWriters), CaseName);
