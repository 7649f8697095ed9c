// An import that fails part-way, the host running out of memory at some
// point of it, leaves the host scene exactly as it was before, and says so
// in its reason; an import that goes on past such a point names what it
// left out.

#include "../PluginTestHost.h"

#include "host/HostSession.h"
#include "testapi/HoxaTestHost.h"

#include <gtest/gtest.h>

#include <string>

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
        ASSERT_TRUE(hoxa::HoxaTestHost::load(before));
        hoxa::HostSession::instance().clearMessages();
        hoxa::HostSession::instance().failAllocationAt(at);
        const bool succeeded = Run(command);
        hoxa::HostSession::instance().failAllocationAt(0);
        const std::string after = hoxa::HoxaTestHost::dump();
        std::string errors;
        for (const std::string& error : Errors())
            errors += error + "\n";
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

} // namespace
