// The writer that writes a file as it is: each QMT writer's file is of
// that writer alone (its version and encoding), and the other formats'
// files are of the writer of their extension.

#include "TexturedQuad.h"
#include "fieldstream/QmtTestFiles.h"

#include "object/VQmtSdkManager.h"
#include "scene/graph/VQmtScene.h"
#include "vqmtio/VQmtExporter.h"
#include "vqmtio/VQmtIOPluginRegistry.h"
#include "vqmtio/VQmtImporter.h"
#include "vqmtio/VQmtOutputTarget.h"

#include <gtest/gtest.h>

#include <string>
#include <sys/stat.h>

namespace {

TEST(VQmtOutputTarget, TheFileOfEachWriterIsOfThatWriterAlone)
{
    VQmtSdkManager* manager = VQmtSdkManager::Create();
    VQmtIOPluginRegistry* registry = manager->GetIOPluginRegistry();
    // Without the registry no writer or reader can be looked up, so the test ends here.
    ASSERT_NE(registry, nullptr);
    qmttest::TempDir folder;
    VQmtTexture* texture = nullptr;
    VQmtScene* scene = qmttest::TexturedQuad(manager, folder.File("none.png"), texture);
    for (const char* description :
         {"QMT binary (*.qmt)", "QMT ascii (*.qmt)", "QMT encrypted (*.qmt)", "QMT 5.0 binary (*.qmt)",
          "QMT 5.0 ascii (*.qmt)", "QMT 7.0 binary (*.qmt)", "QMT 7.0 ascii (*.qmt)", "QMT 7.0 encrypted (*.qmt)",
          "Collada DAE (*.dae)", "Orvel OBJ (*.obj)", "Draftel DXF (*.dxf)", "Meshwright 3DS (*.3ds)"}) {
        SCOPED_TRACE(description);
        const int writer = registry->FindWriterIDByDescription(description);
        ASSERT_GE(writer, 0);
        // Several writers share the extension qmt, so the writer's id goes into the name: writer 3
        // writes out3.qmt and cannot write over the file of another.
        const std::string file = folder.File(std::string("out") + std::to_string(writer) + "." +
                                             registry->GetWriterFormatExtension(writer));
        VQmtExporter* exporter = VQmtExporter::Create(manager, "");
        exporter->SetFileFormat(writer);
        ASSERT_TRUE(exporter->Initialize(file.c_str()) && exporter->Export(scene, nullptr))
            << exporter->GetLastErrorString();
        exporter->Destroy();
        const std::string written = qmttest::ReadAll(file);
        ASSERT_FALSE(written.empty());
        // The state is taken before the file is detected, opened and matched, so the comparison at
        // the end of the loop covers all three steps.
        struct stat before;
        ASSERT_EQ(stat(file.c_str(), &before), 0);

        int reader = -1;
        ASSERT_TRUE(registry->DetectFileFormat(file.c_str(), reader));
        VQmtImporter* importer = VQmtImporter::Create(manager, "");
        importer->SetFileFormat(reader);
        ASSERT_TRUE(importer->Initialize(file.c_str()));
        ASSERT_TRUE(importer->FileOpen(nullptr)) << importer->GetLastErrorString();
        int major = 0;
        int minor = 0;
        int revision = 0;
        importer->GetFileVersion(major, minor, revision);
        importer->Destroy();
        // The reader's id and the major version found in the file are what the lookup gets besides
        // the path. The answer has to be the id of the very writer used above, not of another one
        // with the same extension.
        EXPECT_EQ(VQmtOutputTarget::SameFormatWriter(registry, reader, file.c_str(), major), writer)
            << "version " << major;
        // Looking at the file leaves it as it was: the same bytes, the same
        // file (not one written in its place), untouched.
        EXPECT_EQ(qmttest::ReadAll(file), written);
        struct stat after;
        ASSERT_EQ(stat(file.c_str(), &after), 0);
        // An equal inode shows that no new file was moved into this place.
        EXPECT_EQ(after.st_ino, before.st_ino);
        EXPECT_EQ(after.st_mtim.tv_sec, before.st_mtim.tv_sec);
        // Comparing down to nanoseconds also catches a rewrite with the same bytes within the same
        // second.
        EXPECT_EQ(after.st_mtim.tv_nsec, before.st_mtim.tv_nsec);
    }
    // A file that does not exist gives -1, even though a reader and a version are passed in.
    EXPECT_EQ(VQmtOutputTarget::SameFormatWriter(registry, 0, folder.File("nothere.qmt").c_str(), 6), -1);
    scene->Destroy();
    manager->Destroy();
}

} // namespace
