// A Collada skeleton whose root joint carries the skinned mesh, imported by
// the plug-in and written as BVH: the export takes the scene's first
// skeleton, which holds every joint of the file, and the joints alone: the
// mesh nodes riding on hip and head are left out of every skeleton format,
// with a warning in the report that names the first.

#include "../PluginTestHost.h"

#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

namespace {

using plugintest::PluginFolderTest;

class ColladaSkeletonExport : public PluginFolderTest
{
protected:
    static std::string ReadAll(const std::string& path)
    {
        std::ifstream in(path);
        return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    }
    static std::string Fixture()
    {
        return std::string(QMT_TEST_DATA_DIR) + "/../../qmtfilesdk/vqmtio/collada/fixtures/foreign/joint_with_skin.dae";
    }
};

} // namespace

TEST_F(ColladaSkeletonExport, ABvhExportOfAJointThatCarriesTheSkinHasEveryJoint)
{
    const std::string dae = Fixture();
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

TEST_F(ColladaSkeletonExport, SkeletonExportsWriteTheJointsAloneAndWarnOfTheSkin)
{
    std::string result;
    ASSERT_TRUE(Run("QMTImport -f \"" + Fixture() + "\"", &result)) << result;
    // The mesh nodes the import hangs below the joints.
    ASSERT_TRUE(Run("ls -type transform", &result));
    ASSERT_NE(result.find("hip_skin"), std::string::npos) << result;

    struct Case
    {
        const char* file;
        const char* format;
    };
    for (const Case& c : {Case{"skeleton.bvh", "Biovision BVH (*.bvh)"}, Case{"skeleton.htr", "Motion Analysis HTR (*.htr)"},
                          Case{"skeleton.asf", "Acclaim ASF (*.asf)"}}) {
        SCOPED_TRACE(c.format);
        const std::string path = mFolder + "/" + c.file;
        ASSERT_TRUE(Run("QMTExport -f \"" + path + "\" -exportFormat \"" + c.format + "\"", &result)) << result;
        const std::string text = ReadAll(path);
        EXPECT_EQ(text.find("_skin"), std::string::npos) << text;
        // ASF names the root joint "root" and leaves out a still leaf
        // joint, which has no bone to write.
        EXPECT_NE(text.find("spine"), std::string::npos) << text;
        const std::string log = ReadAll(mFolder + "/qmthoxalog.txt");
        EXPECT_NE(log.find("left out of the skeleton, the first \"hip_skin\" (a mesh)"), std::string::npos) << log;
        if (std::string(c.file) != "skeleton.bvh")
            continue;
        // The hierarchy is the three joints, head ending in a site made up
        // from its limits.
        std::istringstream lines(text);
        std::vector<std::string> joints;
        int sites = 0;
        for (std::string line; std::getline(lines, line);) {
            std::istringstream words(line);
            std::string word, name;
            words >> word >> name;
            if (word == "ROOT" || word == "JOINT")
                joints.push_back(name);
            sites += word == "End";
        }
        EXPECT_EQ(joints, (std::vector<std::string>{"hip", "spine", "head"})) << text;
        EXPECT_EQ(sites, 1) << text;
    }
}
