#include "../PluginTestHost.h"

#include "core/QmtHoxaSdkManager.h"
#include "host/HostNodeType.h"
#include "host/HostScene.h"
#include "object/datatypes/QmtTypes.h"
#include "scene/graph/VQmtScene.h"
#include "testapi/SceneComparison.h"
#include "vqmtio/VQmtIOSettings.h"
#include "vqmtio/VQmtStreamOptions.h"
#include "vqmtio/qmt6/VQmtReaderQmt6.h"
#include "vqmtio/qmt7/VQmtWriterQmt7.h"

#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>

namespace {

using hoxa::HoxaTestHost;
using hoxa::SceneComparison;
using plugintest::PluginTest;

std::string QuotedName(const std::string& path)
{
    return "\"" + path + "\"";
}

std::string ExampleScript()
{
    std::ifstream in(std::string(QMT_TEST_DATA_DIR) + "/../../../examples/scene.hxl");
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

class Version7RewriteAcceptanceTest : public PluginTest
{
protected:
    void SetUp() override
    {
        PluginTest::SetUp();
        const std::string stem = ::testing::TempDir() + "/rewrite_" + std::to_string(::getpid());
        mVersion6 = stem + "_v6.qmt";
        mVersion7 = stem + "_v7.qmt";
    }
    void TearDown() override
    {
        std::remove(mVersion6.c_str());
        std::remove(mVersion7.c_str());
        PluginTest::TearDown();
    }

    // Reads the version-6 file with the library and writes what it read
    // with the version-7 writer; false with the reason when a step failed.
    ::testing::AssertionResult Rewrite()
    {
        VQmtSdkManager* manager = QmtHoxaSdkManager::HoxaSdkManagerPtr();
        if (manager == nullptr)
            return ::testing::AssertionFailure() << "no manager";
        VQmtScene* scene = VQmtScene::Create(manager, "Scene");
        ::testing::AssertionResult outcome = ::testing::AssertionSuccess();
        {
            VQmtReaderQmt6 reader(*manager, nullptr);
            VQmtStreamOptions* options = reader.FileOpen(mVersion6.c_str()) ? reader.GetReadOptions(true) : nullptr;
            if (options == nullptr || !reader.Read(scene, options))
                outcome = ::testing::AssertionFailure() << "reading: " << reader.GetLastErrorString();
            if (options != nullptr)
                options->Destroy();
            reader.FileClose();
        }
        if (outcome) {
            VQmtWriterQmt7 writer(*manager, nullptr, VQmtWriterQmt7::eBINARY);
            VQmtStreamOptions* options = writer.FileCreate(mVersion7.c_str()) ? writer.GetWriteOptions() : nullptr;
            // The texture's file is named relative to the example's folder,
            // which the test does not run in: it is named, not embedded.
            const bool embed = false;
            if (options != nullptr)
                options->GetOption("EMBEDDED").Set(&embed, eQmtBool);
            const bool written = options != nullptr && writer.Write(scene, options) && writer.GetLastErrorID() == -1;
            const bool closed = writer.FileClose();
            if (!written || !closed)
                outcome = ::testing::AssertionFailure() << "writing: " << writer.GetLastErrorString();
            if (options != nullptr)
                options->Destroy();
        }
        scene->Destroy();
        return outcome;
    }

    // The host scene after importing the file into an empty scene.
    static std::string ImportedDump(const std::string& file)
    {
        std::string result;
        EXPECT_TRUE(Run("file -new"));
        EXPECT_TRUE(Run("QMTImport -f " + QuotedName(file), &result));
        EXPECT_EQ(result, "Success") << file;
        return HoxaTestHost::dump();
    }

    static int AnimationCurveCount()
    {
        int curves = 0;
        for (const auto& node : hoxa::HostSession::instance().scene().nodes())
            curves += node->alive && node->type->isA("animCurve") ? 1 : 0;
        return curves;
    }

    std::string mVersion6;
    std::string mVersion7;
};

TEST_F(Version7RewriteAcceptanceTest, ExampleSceneRewrittenInVersionSevenImportsAsTheVersionSixFile)
{
    ASSERT_TRUE(Run(ExampleScript()));
    // Constraints on top: the camera aims at the last joint, the light
    // follows the rig group at a weight and an offset.
    const auto target = plugintest::ConnectConstraintTarget;
    HoxaTestHost::createNode("aimConstraint", "camAim", "shotCam");
    target("camAim", 0, "joint3", 1.0);
    HoxaTestHost::connect("camAim.constraintRotateX", "shotCam.rotateX");
    HoxaTestHost::connect("camAim.constraintRotateY", "shotCam.rotateY");
    HoxaTestHost::createNode("parentConstraint", "lightGrip", "keyLight");
    target("lightGrip", 0, "rig_grp", 0.5);
    HoxaTestHost::setValue("lightGrip.target[0].targetOffsetTranslate.targetOffsetTranslateY", 3.0);
    HoxaTestHost::connect("lightGrip.constraintTranslate", "keyLight.translate");
    VQmtIOSettings::IOSettingsRef()->SetBoolProp("Export|IncludeGrp|Animation|Constraint", true);
    std::string result;
    ASSERT_TRUE(Run("QMTExport -f " + QuotedName(mVersion6), &result));
    ASSERT_EQ(result, "Success");
    ASSERT_TRUE(Rewrite());

    ASSERT_TRUE(Run("QMTImportConstraints -v true"));
    const std::string fromVersion6 = ImportedDump(mVersion6);
    const int version6Curves = AnimationCurveCount();
    const std::string fromVersion7 = ImportedDump(mVersion7);
    ASSERT_GT(version6Curves, 0) << "the example scene is animated";
    // The constraints travelled through both files (the import names them
    // after the constrained node).
    EXPECT_NE(fromVersion7.find(" aimConstraint "), std::string::npos);
    EXPECT_NE(fromVersion7.find(" parentConstraint "), std::string::npos);
    // While version-7 files of this build carry no animation, the animated
    // channels are the one difference allowed: every other part of the
    // scene (hierarchy, meshes, skins and clusters, bind poses, materials,
    // textures, cameras, lights) must come back the same.
    const bool withoutAnimation = AnimationCurveCount() == 0;
    for (const SceneComparison::Difference& d : SceneComparison::compare(fromVersion6, fromVersion7)) {
        const bool animated = d.part == "animation" || (d.part == "transforms" && (d.text.find("animated") !=
                                                                                    std::string::npos ||
                                                                                d.text.find("only in second") !=
                                                                                    std::string::npos));
        if (!(withoutAnimation && animated))
            ADD_FAILURE() << d.part << ": " << d.text;
    }
}

} // namespace
