// What the exporter says of the file it wrote, or would not write, with the
// library's own writers: a mesh writer given a scene without a mesh refuses
// it and leaves no file, the ".qmt" a QMT writer adds is named, a name whose
// extension is another format's is warned about, and a failure keeps the
// system's reason (a name too long, a full disk).

#include "fieldstream/QmtTestFiles.h"

#include "object/VQmtSdkManager.h"
#include "scene/attributes/VQmtCamera.h"
#include "scene/attributes/VQmtMarker.h"
#include "scene/geometry/VQmtMesh.h"
#include "scene/graph/VQmtNode.h"
#include "scene/graph/VQmtScene.h"
#include "vqmtio/VQmtExporter.h"
#include "vqmtio/VQmtIOPluginRegistry.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <set>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

using qmttest::RunInChild;
using qmttest::TempDir;

namespace {

const char kObj[] = "Orvel OBJ (*.obj)";
const char kDxf[] = "Draftel DXF (*.dxf)";
const char k3ds[] = "Meshwright 3DS (*.3ds)";
const char kNoMesh[] = "File not created: the scene holds no mesh: ";

std::set<std::string> NamesIn(const std::string& folder)
{
    std::set<std::string> names;
    if (DIR* dir = opendir(folder.c_str())) {
        while (const dirent* entry = readdir(dir))
            if (std::string(entry->d_name) != "." && std::string(entry->d_name) != "..")
                names.insert(entry->d_name);
        closedir(dir);
    }
    return names;
}

// What a scene holds besides its root: its kinds of nodes.
enum Holds
{
    eNothing = 0,
    eMarkers = 1,
    eCamera = 2,
    eMesh = 4
};

class WrittenFileReports : public ::testing::Test
{
protected:
    void SetUp() override { manager = VQmtSdkManager::Create(); }
    void TearDown() override { manager->Destroy(); }

    VQmtScene* MakeScene(int holds)
    {
        VQmtScene* scene = VQmtScene::Create(manager, "Scene");
        auto add = [&](const char* name, VQmtNodeAttribute* attribute) {
            VQmtNode* node = VQmtNode::Create(scene, name);
            node->SetNodeAttribute(attribute);
            scene->GetRootNode()->AddChild(node);
        };
        if (holds & eMarkers) {
            add("marker1", VQmtMarker::Create(scene, ""));
            add("marker2", VQmtMarker::Create(scene, ""));
        }
        if (holds & eCamera)
            add("eye", VQmtCamera::Create(scene, ""));
        if (holds & eMesh) {
            VQmtMesh* mesh = VQmtMesh::Create(scene, "");
            mesh->InitControlPoints(3);
            for (int i = 0; i < 3; ++i)
                mesh->GetControlPoints()[i] = VQmtVector4(i == 1, i == 2, 0.0, 1.0);
            mesh->BeginPolygon(-1);
            for (int corner = 0; corner < 3; ++corner)
                mesh->AddPolygon(corner);
            mesh->EndPolygon();
            add("triangle", mesh);
        }
        return scene;
    }

    // Exports the scene with the writer of the description; false with the
    // reason in error when the export failed; the warnings in warnings.
    bool Export(VQmtScene* scene, const char* description, const std::string& path, std::string& error,
                std::vector<std::string>* warnings = nullptr)
    {
        VQmtExporter* exporter = VQmtExporter::Create(manager, "");
        exporter->Initialize(path.c_str());
        exporter->SetFileFormat(manager->GetIOPluginRegistry()->FindWriterIDByDescription(description));
        const bool written = exporter->Export(scene, nullptr);
        error = written ? "" : exporter->GetLastErrorString();
        if (warnings != nullptr)
            *warnings = exporter->GetWarnings();
        exporter->Destroy();
        return written;
    }

    VQmtSdkManager* manager = nullptr;
};

// OBJ and DXF files hold meshes only, 3DS files meshes, cameras and lights:
// a scene without any of what the writer writes is refused with the reason
// and leaves no file; a scene with some of it is written.
TEST_F(WrittenFileReports, AMeshWriterRefusesASceneWithNothingItWrites)
{
    struct Case
    {
        const char* mWriter;
        const char* mName;
        int mHolds;
        bool mWritten;
    };
    const Case cases[] = {
        {kObj, "empty.obj", eNothing, false},       {kObj, "markers.obj", eMarkers, false},
        {kObj, "camera.obj", eCamera, false},       {kObj, "mixed.obj", eMesh | eMarkers | eCamera, true},
        {kDxf, "empty.dxf", eNothing, false},       {kDxf, "markers.dxf", eMarkers, false},
        {kDxf, "camera.dxf", eCamera, false},       {kDxf, "mixed.dxf", eMesh | eMarkers | eCamera, true},
        {k3ds, "empty.3ds", eNothing, false},       {k3ds, "markers.3ds", eMarkers, false},
        {k3ds, "camera.3ds", eCamera, true},        {k3ds, "mixed.3ds", eMesh | eMarkers, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.mWriter) + ", " + c.mName);
        TempDir dir;
        VQmtScene* scene = MakeScene(c.mHolds);
        std::string error;
        const bool written = Export(scene, c.mWriter, dir.File(c.mName), error);
        scene->Destroy();
        EXPECT_EQ(written, c.mWritten) << error;
        if (c.mWritten) {
            EXPECT_EQ(NamesIn(dir.Path()).count(c.mName), 1u);
        } else {
            EXPECT_NE(error.find(kNoMesh), std::string::npos) << error;
            EXPECT_TRUE(NamesIn(dir.Path()).empty()) << "a file was left";
        }
    }
}

// A QMT writer adds ".qmt" to a name without it: the file written is named
// in a warning. Another writer given a name whose extension is not its own
// is warned about, naming the file and the format written. A name that
// fits the writer gets neither.
TEST_F(WrittenFileReports, TheFileWrittenAndItsFormatAreSaidWhereTheNameDoesNotTellThem)
{
    struct Case
    {
        const char* mWriter;
        const char* mName;
        const char* mWritten;
        const char* mWords; // empty: no such warning
    };
    const Case cases[] = {
        {"QMT binary (*.qmt)", "plain", "plain.qmt", "The file written is \"@/plain.qmt\""},
        {"QMT 7.0 binary (*.qmt)", "xo.obj", "xo.obj.qmt", "The file written is \"@/xo.obj.qmt\""},
        {"QMT 5.0 ascii (*.qmt)", "o.xyz", "o.xyz.qmt", "The file written is \"@/o.xyz.qmt\""},
        {kObj, "scene.qmt", "scene.qmt", "\"@/scene.qmt\" was written as Orvel OBJ (*.obj)"},
        {kDxf, "drawing", "drawing", "\"@/drawing\" was written as Draftel DXF (*.dxf)"},
        {"QMT binary (*.qmt)", "upper.QMT", "upper.QMT", ""},
        {"QMT ascii (*.qmt)", "swap.tmp", "swap.tmp", ""},
        {kObj, "upper.OBJ", "upper.OBJ", ""},
        {k3ds, "model.3ds", "model.3ds", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.mWriter) + ", " + c.mName);
        TempDir dir;
        VQmtScene* scene = MakeScene(eMesh);
        std::string error;
        std::vector<std::string> warnings;
        ASSERT_TRUE(Export(scene, c.mWriter, dir.File(c.mName), error, &warnings)) << error;
        scene->Destroy();
        EXPECT_EQ(NamesIn(dir.Path()).count(c.mWritten), 1u);
        std::string words = c.mWords;
        if (words.find('@') != std::string::npos)
            words.replace(words.find('@'), 1, dir.Path());
        int said = 0;
        for (const std::string& warning : warnings) {
            const bool aboutTheFile = warning.find("The file written is") != std::string::npos ||
                                      warning.find(" was written as ") != std::string::npos;
            said += aboutTheFile ? 1 : 0;
            if (aboutTheFile) {
                EXPECT_NE(warning.find(words.empty() ? "\x01" : words), std::string::npos) << warning;
            }
        }
        EXPECT_EQ(said, words.empty() ? 0 : 1);
    }
}

// A name that is not UTF-8 (bytes beyond ASCII that are no character) is
// written as it is by the formats of byte strings, and changed by those of
// UTF-8 or ASCII text, which say so, naming the name as it was.
TEST_F(WrittenFileReports, ANameThatIsNotUtf8IsWrittenAsItIsOrTheChangeIsSaid)
{
    const std::string name = "\xff\xfe\xc3(box";
    struct Case
    {
        const char* mWriter;
        const char* mName;
        bool mKept;
    };
    const Case cases[] = {
        {kObj, "s.obj", false},
        {"Collada DAE (*.dae)", "s.dae", false},
        {kDxf, "s.dxf", false},
        {k3ds, "s.3ds", true},
        {"QMT binary (*.qmt)", "s.qmt", true},
        {"QMT ascii (*.qmt)", "s.qmt", true},
        {"QMT 5.0 ascii (*.qmt)", "s.qmt", true},
        {"QMT 7.0 ascii (*.qmt)", "s.qmt", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mWriter);
        TempDir dir;
        VQmtScene* scene = MakeScene(eMesh);
        scene->GetRootNode()->GetChild(0)->SetName(name.c_str());
        std::string error;
        std::vector<std::string> warnings;
        ASSERT_TRUE(Export(scene, c.mWriter, dir.File(c.mName), error, &warnings)) << error;
        scene->Destroy();
        std::string said;
        for (const std::string& warning : warnings)
            said += warning.find("cannot be written as") != std::string::npos ? warning : "";
        const bool written = qmttest::ReadAll(dir.File(c.mName)).find(name) != std::string::npos;
        EXPECT_EQ(written, c.mKept);
        if (c.mKept) {
            EXPECT_EQ(said, "");
        } else {
            EXPECT_NE(said.find("\"" + name + "\" is written \""), std::string::npos) << said;
        }
    }
}

// A name longer than the system takes fails with the system's reason, not a
// missing folder: a folder path past the limit, and a file name that takes
// a path of existing folders past it.
TEST_F(WrittenFileReports, ANameTooLongSaysSo)
{
    TempDir dir;
    const std::string step(250, 'd');
    int folder = open(dir.Path().c_str(), O_RDONLY | O_DIRECTORY);
    ASSERT_GE(folder, 0);
    std::string path = dir.Path();
    std::string underLimit;
    while (path.size() < 4200) {
        ASSERT_EQ(mkdirat(folder, step.c_str(), 0700), 0);
        const int inner = openat(folder, step.c_str(), O_RDONLY | O_DIRECTORY);
        close(folder);
        ASSERT_GE(inner, 0);
        folder = inner;
        path += "/" + step;
        // The deepest folder whose own path the system still takes.
        if (path.size() < 4090)
            underLimit = path;
    }
    close(folder);
    const std::string names[] = {path + "/deep", underLimit + "/" + std::string(200, 'f')};
    ASSERT_GT(names[1].size(), 4096u);
    const char* const writers[] = {kObj, kDxf, k3ds, "QMT binary (*.qmt)", "QMT 7.0 ascii (*.qmt)",
                                   "Collada DAE (*.dae)"};
    for (const std::string& name : names) {
        for (const char* writer : writers) {
            SCOPED_TRACE(std::string(writer) + ", a name of " + std::to_string(name.size()) + " bytes");
            VQmtScene* scene = MakeScene(eMesh);
            std::string error;
            EXPECT_FALSE(Export(scene, writer, name, error));
            scene->Destroy();
            EXPECT_NE(error.find(std::strerror(ENAMETOOLONG)), std::string::npos) << error.substr(0, 300);
            EXPECT_EQ(error.find("Folder not found"), std::string::npos) << error.substr(0, 300);
        }
    }
}

// A 3DS file that meets a full disk (writes past the file size limit fail
// as on a full disk) fails with the system's reason and the file's name,
// as the other writers do, and the old file stays.
TEST_F(WrittenFileReports, A3dsWriteOntoAFullDiskKeepsTheSystemsReason)
{
    TempDir dir;
    const std::string target = dir.File("model.3ds");
    VQmtScene* scene = MakeScene(eMesh | eCamera);
    std::string error;
    ASSERT_TRUE(Export(scene, k3ds, target, error)) << error;
    struct stat old;
    ASSERT_EQ(stat(target.c_str(), &old), 0);
    for (const rlim_t limit : {rlim_t(0), rlim_t(64), rlim_t(old.st_size / 2), rlim_t(old.st_size - 1)}) {
        SCOPED_TRACE("file size limit " + std::to_string(limit) + " of " + std::to_string(old.st_size));
        const int code = RunInChild([&]() {
            signal(SIGXFSZ, SIG_IGN);
            const rlimit size = {limit, limit};
            if (setrlimit(RLIMIT_FSIZE, &size) != 0)
                return 10;
            std::string childError;
            if (Export(scene, k3ds, target, childError))
                return 1;
            const bool named = childError.find("\"" + target + "\"") != std::string::npos;
            const bool reason = childError.find(std::strerror(EFBIG)) != std::string::npos;
            if (!named || !reason)
                std::fprintf(stderr, "the reason given: %s\n", childError.c_str());
            return named && reason ? 0 : 2;
        });
        EXPECT_EQ(code, 0) << (code == 1 ? "the export said it succeeded" : "the reason lacks the file or the system's words");
        struct stat now;
        ASSERT_EQ(stat(target.c_str(), &now), 0);
        EXPECT_EQ(now.st_size, old.st_size);
        EXPECT_EQ(NamesIn(dir.Path()), std::set<std::string>{"model.3ds"});
    }
    scene->Destroy();
}

} // namespace
