// Meshes that move through point caches, exported with their caches and
// imported into an empty host: each mesh plays the same points at each
// frame.

#include "../export/CacheRoundTripScene.h"

#include "import/QmtHoxaImport.h"
#include "vqmtio/VQmtStreamOptions.h"

namespace {

using exporttest::CacheRoundTripTest;
using hoxa::HoxaTestHost;

TEST_F(CacheRoundTripTest, ImportedMeshesPlayTheExportedPointsAtEachFrame)
{
    BuildAndExport();
    // Loading a scene text with nothing after its header line empties the host, so the meshes
    // found later can only come from the import.
    ASSERT_TRUE(HoxaTestHost::load("hoxa-scene 1\n"));
    {
        // The importer lives in a block of its own and is gone before the host points are read.
        QmtHoxaImport importer(mManager);
        ASSERT_TRUE(importer.OpenProject(HString(Path("walk.qmt").c_str())));
        importer.SetTakeName("Default");
        VQmtStreamOptions* options = importer.GetImporter()->GetImportOptions(VQmtImporter::eParseFile);
        ASSERT_TRUE(importer.Import(options));
        if (options)
            importer.GetImporter()->ReleaseImportOptions(options);
    }
    std::string caches;
    ASSERT_TRUE(Run("ls -type cacheFile", &caches));
    // Cache nodes must exist after the import, so matching points alone are not enough to pass.
    EXPECT_FALSE(caches.empty());
    for (const char* name : {"wave", "flag", "still"}) {
        SCOPED_TRACE(name);
        HDagPath path;
        ASSERT_TRUE(HDagPath::getAPathTo(HoxaTestHost::node(name), path));
        ASSERT_TRUE(path.extendToShape());
        // The imported shape is reached through its transform, so its own name need not match the
        // key used for the recorded points.
        const std::string shape = path.fullPathName().asChar();
        for (size_t f = 0; f < 3; ++f)
            ExpectNear(mHostPoints[std::string(name) + "Shape"][f], HostPointsAt(shape, kFrames[f]),
                       "frame " + std::to_string(kFrames[f]));
    }
}

} // namespace
