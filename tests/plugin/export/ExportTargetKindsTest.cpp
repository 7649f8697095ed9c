// The plug-in's export to a target that is no regular file, with every writer
// of the registry that takes a whole scene: a character device and a FIFO
// are written into and keep their kind, with nothing written beside them
// (no material library, no cache folder); a folder is refused with its
// reason and keeps what it holds.

#include "GeometryTestHost.h"

#include "../../common/TargetKinds.h"

#include "vqmtio/VQmtExporter.h"
#include "vqmtio/VQmtIOPluginRegistry.h"
#include "vqmtio/VQmtStreamOptionsMotionWriter.h"

#include <fstream>
#include <set>
#include <string>
#include <sys/stat.h>

namespace exporttest {
namespace {

class ExportTargetKindsTest : public GeometryExportTest
{
protected:
    // Whether the writer takes the motion of one skeleton rather than a
    // whole scene.
    bool IsMotionWriter(int id)
    {
        VQmtExporter* exporter = VQmtExporter::Create(mManager, "");
        exporter->SetFileFormat(id);
        VQmtStreamOptions* options = exporter->GetExportOptions();
        const bool motion = dynamic_cast<VQmtStreamOptionsMotionWriter*>(options) != nullptr;
        exporter->ReleaseExportOptions(options);
        exporter->Destroy();
        return motion;
    }

    // Exports the host scene; the failure reason, empty on success.
    std::string Export(const std::string& path, int id)
    {
        QmtHoxaExport exporter(mManager);
        if (exporter.Export(path.c_str(), id))
            return "";
        const std::string reason = exporter.GetFailureReason().Buffer();
        return reason.empty() ? "failed without a reason" : reason;
    }
};

TEST_F(ExportTargetKindsTest, DevicesAndFifosAreWrittenIntoAndFoldersRefused)
{
    // A shaded mesh (the OBJ writer's material library) in a set whose
    // points the options cache (the cache folder beside a QMT file).
    MakeTwoQuads("quad");
    MakeShader("phong", "red");
    ASSERT_TRUE(Run("sets -forceElement redSG quad.f[0]"));
    ASSERT_TRUE(Run("sets -name cacheSet quad"));
    CachePointsOfSet("cacheSet");

    const bool administrator = geteuid() == 0;
    if (!administrator)
        std::printf("[  SKIPPED ] the character devices: only the administrator may make one\n");
    VQmtIOPluginRegistry* registry = mManager->GetIOPluginRegistry();
    int tried = 0;
    for (int id = 0; id < registry->GetWriterFormatCount(); ++id) {
        if (IsMotionWriter(id))
            continue;
        ++tried;
        const std::string description = registry->GetWriterFormatDescription(id);
        SCOPED_TRACE(description);
        const std::string folder = Path(("w" + std::to_string(id)).c_str());
        ASSERT_EQ(mkdir(folder.c_str(), 0700), 0);

        // Names without an extension: the QMT writers add none to them.
        const std::string device = folder + "/device";
        if (administrator) {
            ASSERT_TRUE(targetkinds::MakeNullDevice(device));
            EXPECT_EQ(Export(device, id), "");
            EXPECT_EQ(targetkinds::KindOf(device), "character device");
        }

        const std::string fifo = folder + "/fifo";
        ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
        {
            targetkinds::FifoReader reader(fifo);
            ASSERT_TRUE(reader.IsOpen());
            EXPECT_EQ(Export(fifo, id), "");
            EXPECT_FALSE(reader.Finish().empty()) << "nothing came through the FIFO";
        }
        EXPECT_EQ(targetkinds::KindOf(fifo), "FIFO");

        const std::string inner = folder + "/folder";
        ASSERT_EQ(mkdir(inner.c_str(), 0700), 0);
        std::ofstream(inner + "/inside") << "kept";
        const std::string reason = Export(inner, id);
        EXPECT_NE(reason.find("it is a folder"), std::string::npos) << reason;
        EXPECT_EQ(targetkinds::KindOf(inner), "folder");
        EXPECT_EQ(targetkinds::NamesIn(inner), std::set<std::string>{"inside"});

        std::set<std::string> made = {"fifo", "folder"};
        if (administrator)
            made.insert("device");
        EXPECT_EQ(targetkinds::NamesIn(folder), made) << "something was written beside the targets";
    }
    EXPECT_GT(tried, 0);
}

} // namespace
} // namespace exporttest
