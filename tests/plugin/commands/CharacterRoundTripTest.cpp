// A host character goes out with the export and comes back with the import
// when the character options are on.
#include "../PluginTestHost.h"

#include "core/QmtHoxaSdkManager.h"
#include "scene/characters/VQmtCharacter.h"
#include "scene/graph/VQmtScene.h"
#include "vqmtio/VQmtImporter.h"

#include <cstdio>
#include <string>
#include <unistd.h>

namespace {

using hoxa::HoxaTestHost;
using plugintest::PluginTest;

class CharacterRoundTripTest : public PluginTest
{
protected:
    // The base fixture goes first because the test's own setup builds on it. The process id in the
    // name keeps test processes that run side by side from writing the same file.
    void SetUp() override
    {
        PluginTest::SetUp();
        mFile = ::testing::TempDir() + "/character_" + std::to_string(::getpid()) + ".qmt";
    }
    void TearDown() override
    {
        std::remove(mFile.c_str());
        PluginTest::TearDown();
    }
    std::string mFile;
};

TEST_F(CharacterRoundTripTest, ACharacterIsWrittenAndRebuiltWhenAskedFor)
{
    HoxaTestHost::createNode("joint", "hips");
    // Characterizing the single joint as the Hips bone gives the scene exactly one character to
    // export.
    ASSERT_TRUE(Run("characterize -sk \"hips Hips\""));
    struct Case
    {
        const char* option;
        int characters;
    };
    // The order matters: the "true" pass runs last, so mFile holds the character for the import
    // after the loop.
    for (const Case c : {Case{"false", 0}, Case{"true", 1}}) {
        SCOPED_TRACE(c.option);
        std::string result;
        ASSERT_TRUE(Run(std::string("QMTExportCharacter -v ") + c.option + "; QMTImportCharacter -v " + c.option));
        // Taken after the option commands, so any difference found later comes from the export
        // alone.
        const std::string before = HoxaTestHost::dump();
        ASSERT_TRUE(Run("QMTExport -f \"" + mFile + "\" -exportFormat \"QMT binary (*.qmt)\"", &result));
        EXPECT_EQ(result, "Success");
        EXPECT_EQ(HoxaTestHost::dump(), before) << "the export changed the host scene";

        // Reading through the library instead of the plug-in shows what the export wrote, 0
        // characters and then 1, whatever the plug-in's import would make of it.
        VQmtImporter* importer = VQmtImporter::Create(QmtHoxaSdkManager::HoxaSdkManagerRef(), "");
        VQmtScene* scene = VQmtScene::Create(QmtHoxaSdkManager::HoxaSdkManagerRef(), "ReadBack");
        ASSERT_TRUE(importer->Initialize(mFile.c_str()) && importer->Import(scene, nullptr))
            << importer->GetLastErrorString();
        importer->Destroy();
        EXPECT_EQ(scene->GetCharacterCount(), c.characters);
        scene->Destroy();
    }

    // The file with the character, imported into an empty scene.
    ASSERT_TRUE(Run("file -new"));
    std::string result;
    ASSERT_TRUE(Run("QMTImport -f \"" + mFile + "\"", &result));
    EXPECT_EQ(result, "Success");
    std::string handles;
    // The handle count comes back as text, hence the comparison with a string.
    ASSERT_TRUE(Run("size(`ls -type smkHandle`)", &handles));
    EXPECT_EQ(handles, "1");
}

} // namespace
