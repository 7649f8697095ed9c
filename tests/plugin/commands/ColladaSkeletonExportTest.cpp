// A Collada skeleton whose root joint carries the skinned mesh, imported by
// the plug-in and written as BVH: the export takes the scene's first
// skeleton, which holds every joint of the file.

#include "../PluginTestHost.h"

#include <fstream>
#include <iterator>
#include <string>

namespace {

using plugintest::PluginFolderTest;

class ColladaSkeletonExport : public PluginFolderTest
{
};

} // namespace

TEST_F(ColladaSkeletonExport, ABvhExportOfAJointThatCarriesTheSkinHasEveryJoint)
{
    const std::string dae =
        std::string(QMT_TEST_DATA_DIR) + "/../../qmtfilesdk/vqmtio/collada/fixtures/foreign/joint_with_skin.dae";
    std::string result;
    ASSERT_TRUE(Run("QMTImport -f \"" + dae + "\"", &result)) << result;
    const std::string bvh = mFolder + "/skeleton.bvh";
    ASSERT_TRUE(Run("QMTExport -f \"" + bvh + "\" -exportFormat \"Biovision BVH (*.bvh)\"", &result)) << result;
    std::ifstream in(bvh);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(text.rfind("HIERARCHY\nROOT hip\n", 0), 0u) << text;
    for (const char* joint : {"JOINT spine\n", "JOINT head\n"})
        EXPECT_NE(text.find(joint), std::string::npos) << joint << "\n" << text;
}
