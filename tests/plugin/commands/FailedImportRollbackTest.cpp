// An import that fails part-way, the host running out of memory at some
// point of it or a call of the host failing, leaves the host scene exactly
// as it was before, and says so in its reason; an import that goes on past
// such a point names what it left out. A merge into a scene of the user's
// gives back what it changed on the nodes that were there: their values,
// connections and set members, the selection and the time.

#include "../PluginTestHost.h"

#include "app/HoxaApplication.h"
#include "host/HostPluginLoader.h"
#include "host/HostSession.h"
#include "testapi/HoxaTestHost.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using plugintest::PluginFolderTest;

class FailedImportRollback : public PluginFolderTest
{
protected:
    void TearDown() override
    {
        hoxa::HostSession::instance().failAllocationAt(0);
        PluginFolderTest::TearDown();
    }

    // Runs the command on the scene of the text, the host's allocation of
    // that number failing; whether it succeeded, and its errors.
    static bool RunFailingAt(unsigned long at, const std::string& scene, const std::string& command,
                             std::string& errors)
    {
        EXPECT_TRUE(hoxa::HoxaTestHost::load(scene));
        hoxa::HostSession::instance().clearMessages();
        hoxa::HostSession::instance().failAllocationAt(at);
        const bool succeeded = Run(command);
        hoxa::HostSession::instance().failAllocationAt(0);
        errors.clear();
        for (const std::string& error : Errors())
            errors += error + "\n";
        return succeeded;
    }

    // The scene of a user who imported the file, then worked on it: a node of
    // their own driving an imported one, values changed, a selection, a time
    // and playback range of their own; the next imports merge into it.
    static std::string UserScene(const std::string& command)
    {
        EXPECT_TRUE(Run(command));
        EXPECT_TRUE(Run("createNode transform -n mine; setAttr tentacl.sx 3; "
                        "connectAttr mine.tx keyLighShape.intensity; select -r tentacl mine; "
                        "currentTime 12; playbackOptions -min 3 -max 70; QMTImportMode -v merge"));
        return hoxa::HoxaTestHost::dump();
    }
};

TEST_F(FailedImportRollback, TheHostRunningShortOfMemoryLeavesTheSceneAsItWas)
{
    const std::string file = std::string(QMT_TEST_DATA_DIR) + "/camera_rig.3ds";
    const std::string command = "QMTImport -f \"" + file + "\"";
    // Something of the user's own is in the scene already.
    hoxa::HoxaTestHost::createNode("transform", "mine");
    Run("playbackOptions -min 3 -max 7");

    // How many of the host's allocations a whole import makes.
    const std::string before = hoxa::HoxaTestHost::dump();
    ASSERT_TRUE(Run(command)) << hoxa::HoxaTestHost::dump();
    const std::string imported = hoxa::HoxaTestHost::dump();
    ASSERT_NE(imported, before);

    int failures = 0;
    int restored = 0;
    for (unsigned long at : {1ul, 2ul, 3ul, 5ul, 8ul, 13ul, 21ul, 34ul, 55ul, 89ul, 144ul, 233ul, 377ul, 610ul}) {
        SCOPED_TRACE("allocation " + std::to_string(at));
        std::string errors;
        const bool succeeded = RunFailingAt(at, before, command, errors);
        const std::string after = hoxa::HoxaTestHost::dump();
        if (!succeeded) {
            ++failures;
            // Exactly the scene of before, the user's node and time range
            // included.
            EXPECT_EQ(after, before) << errors;
            EXPECT_NE(errors.find("QMTImport error: "), std::string::npos) << errors;
            EXPECT_NE(errors.find("out of memory"), std::string::npos) << errors;
            if (errors.find("The scene is as it was before the import") != std::string::npos)
                ++restored;
        } else if (after != imported) {
            // Gone on past the failure: what was left out is named.
            bool named = false;
            for (const std::string& warning :
                 hoxa::HoxaTestHost::messages(hoxa::HostSession::MessageKind::Warning))
                named = named || warning.find("not imported") != std::string::npos;
            EXPECT_TRUE(named) << errors;
        }
    }
    EXPECT_GT(failures, 0);
    EXPECT_GT(restored, 0);
}

TEST_F(FailedImportRollback, AFailedMergeGivesBackWhatItChangedOnTheNodesThatWereThere)
{
    const std::string command = "QMTImport -f \"" + std::string(QMT_TEST_DATA_DIR) + "/camera_rig.3ds\"";
    const std::string before = UserScene(command);
    ASSERT_TRUE(Run(command)) << hoxa::HoxaTestHost::dump();
    // The whole merge changes the user's nodes: a failed one has something
    // to give back.
    ASSERT_NE(hoxa::HoxaTestHost::dump(), before);

    int restored = 0;
    for (unsigned long at : {1ul, 2ul, 4ul, 8ul, 16ul, 32ul, 64ul, 128ul, 256ul, 512ul, 1024ul, 2048ul}) {
        SCOPED_TRACE("allocation " + std::to_string(at));
        std::string errors;
        if (RunFailingAt(at, before, command, errors))
            continue;
        EXPECT_EQ(hoxa::HoxaTestHost::dump(), before) << errors;
        EXPECT_NE(errors.find("out of memory"), std::string::npos) << errors;
        if (errors.find("out of memory. The scene is as it was before the import") != std::string::npos)
            ++restored;
    }
    // Most failures came after the import had changed the scene.
    EXPECT_GT(restored, 3);
}

// The same through the program's run, which loads the plug-in and stops at
// the failed command: each run that fails leaves the user's scene exactly as
// it was, and the program fails with it.
TEST_F(FailedImportRollback, AFailedMergeInAHoxaRunLeavesTheSceneAsItWas)
{
    const std::string command = "QMTImport -f \"" + std::string(QMT_TEST_DATA_DIR) + "/camera_rig.3ds\"";
    const std::string before = UserScene(command);
    // The run loads the plug-in itself, and lets it go at its end.
    ASSERT_TRUE(hoxa::HostPluginLoader::instance().unload(mPluginName));
    int failed = 0;
    for (unsigned long at : {0ul, 3ul, 30ul, 300ul, 900ul}) {
        SCOPED_TRACE("allocation " + std::to_string(at));
        ASSERT_TRUE(hoxa::HoxaTestHost::load(before));
        hoxa::HostSession::instance().failAllocationAt(at);
        const int code = hoxa::HoxaApplication::run(
            {"-q", "--empty-scene", "-p", plugintest::PluginPath(), "-c", "QMTImportMode -v merge; " + command});
        hoxa::HostSession::instance().failAllocationAt(0);
        if (at == 0) {
            // Nothing fails: the merge changes the user's nodes.
            EXPECT_EQ(code, 0);
            EXPECT_NE(hoxa::HoxaTestHost::dump(), before);
            continue;
        }
        if (code == 0)
            continue;
        ++failed;
        EXPECT_EQ(hoxa::HoxaTestHost::dump(), before);
    }
    EXPECT_GT(failed, 2);
    std::string name;
    ASSERT_TRUE(hoxa::HostPluginLoader::instance().load(plugintest::PluginPath(), &name));
    mPluginName = name;
}

} // namespace
