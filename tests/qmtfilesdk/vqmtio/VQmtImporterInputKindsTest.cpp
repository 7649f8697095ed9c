// Every reader reads a named input as a regular file. A FIFO, with or
// without a writer, a folder and a device are refused at once with what
// they are: no reader waits for a writer, takes part of what went through
// a pipe, or calls such an input empty or unreadable.

#include "fieldstream/QmtTestFiles.h"

#include "object/VQmtSdkManager.h"
#include "scene/graph/VQmtScene.h"
#include "vqmtio/VQmtIOPluginRegistry.h"
#include "vqmtio/VQmtImporter.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <string>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using qmttest::TempDir;

namespace {

// Reads the input with the reader of the format: its error, or "read".
std::string ImportError(VQmtSdkManager* manager, int format, const std::string& path)
{
    VQmtImporter* importer = VQmtImporter::Create(manager, "");
    importer->SetFileFormat(format);
    VQmtScene* scene = VQmtScene::Create(manager, "Scene");
    // A read that waits ends the test program instead of hanging it.
    alarm(60);
    const bool read = importer->Initialize(path.c_str()) && importer->Import(scene, nullptr);
    alarm(0);
    const std::string error = read ? std::string("read")
                              : importer->GetLastErrorString() != nullptr ? importer->GetLastErrorString()
                                                                          : std::string();
    scene->Destroy();
    importer->Destroy();
    return error;
}

} // namespace

TEST(VQmtImporterInputKinds, InputsThatAreNotRegularFilesAreRefusedAtOnceWithWhatTheyAre)
{
    VQmtSdkManager* manager = VQmtSdkManager::Create();
    VQmtIOPluginRegistry* registry = manager->GetIOPluginRegistry();
    ASSERT_NE(nullptr, registry);
    ASSERT_GT(registry->GetReaderFormatCount(), 5);
    TempDir dir;
    for (int id = 0; id < registry->GetReaderFormatCount(); ++id) {
        const std::string extension = registry->GetReaderFormatExtension(id);
        SCOPED_TRACE(registry->GetReaderFormatDescription(id));
        const std::string kind = registry->ReaderIsQMT(id) ? "a QMT file" : "a scene file";
        const std::string refused = "File not opened: " + kind + " is read from a regular file, and \"";

        const std::string pipe = dir.File("pipe" + std::to_string(id) + "." + extension);
        ASSERT_EQ(0, mkfifo(pipe.c_str(), 0600));
        const std::string fifo = refused + pipe + "\" is a FIFO (a named pipe): save its content to a file first";
        EXPECT_EQ(fifo, ImportError(manager, id, pipe)) << "without a writer";

        // A writer that wrote its whole content and holds the pipe open:
        // the content stays in the pipe, untaken.
        const int writer = open(pipe.c_str(), O_RDWR | O_NONBLOCK);
        ASSERT_GE(writer, 0);
        const std::string content = "content of a scene\n";
        ASSERT_EQ(static_cast<ssize_t>(content.size()), write(writer, content.data(), content.size()));
        EXPECT_EQ(fifo, ImportError(manager, id, pipe)) << "with a writer";
        char back[64] = {};
        EXPECT_EQ(static_cast<ssize_t>(content.size()), read(writer, back, sizeof(back)));
        close(writer);

        const std::string folder = dir.File("folder" + std::to_string(id) + "." + extension);
        ASSERT_EQ(0, mkdir(folder.c_str(), 0700));
        EXPECT_EQ(refused + folder + "\" is a folder", ImportError(manager, id, folder));

        const std::string device = dir.File("device" + std::to_string(id) + "." + extension);
        ASSERT_EQ(0, symlink("/dev/zero", device.c_str()));
        EXPECT_EQ(refused + device + "\" is a device or other special file: save its content to a file first",
                  ImportError(manager, id, device));
    }
    manager->Destroy();
}
