/*
 * Builds a small problem scene in the host, exports it by clicking "Export" in the options window,
 * then checks the report window's list and the log file against the same three problems. The
 * fixture points the log at a new folder before the window opens, so the text read back belongs to
 * this export alone. The window is driven through the UI model of the script engine, which the
 * base fixture installs, so the base set-up has to run first.
 */
#include "PluginTestHost.h"

#include "base/core/VLibEnvironment.h"
#include "dialog/HWindow.h"
#include "ui/UiDriver.h"
#include "ui/UiModel.h"
#include "vqmtio/VQmtIOSettings.h"

#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace
{

using hoxa::HoxaTestHost;

// An export from the options window of a scene that the exporter reports
// three kinds of problems about: two top nodes in one namespace, and
// constraints of a kind the file holds and of a kind it cannot hold, both
// left out.
class TransferWarningsTest : public plugintest::PluginTest
{
protected:
    void SetUp() override
    {
        PluginTest::SetUp();
        // mkdtemp writes the folder's final name over the six X characters, so this has to be a
        // writable array.
        char pattern[] = "/tmp/qmtplugin-transfer-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        // The trailing slash belongs to mFolder, so file names are appended to it directly.
        mFolder = std::string(pattern) + "/";
        VLib_SetMasterDirectory(mFolder.c_str());
    }
    void TearDown() override
    {
        // The window is freed while the plug-in is still loaded, since the base tear-down unloads
        // it and resets the host.
        HWindow::Free();
        std::system(("rm -rf '" + mFolder + "'").c_str());
        PluginTest::TearDown();
    }
    std::string Log() const
    {
        // A log that was not written reads as empty text, so the searches in it fail instead of
        // this method.
        std::ifstream in(mFolder + "qmthoxalog.txt");
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
    static hoxa::UiModel& Ui() { return hoxa::HxlScriptEngine::current()->ui(); }

    std::string mFolder;
};

TEST_F(TransferWarningsTest, ThreeKindsOfProblemsReachTheLogAndTheReportWindow)
{
    ASSERT_TRUE(Run("namespace -add \"alpha\""));
    HoxaTestHost::createNode("transform", "alpha:one");
    // Both nodes have no parent and share alpha, which makes a single entry: the expected title
    // ends in (1), for one namespace and not for two nodes.
    HoxaTestHost::createNode("transform", "alpha:two");
    HoxaTestHost::createNode("transform", "goal");
    HoxaTestHost::createNode("transform", "follower");
    HoxaTestHost::createNode("pointConstraint", "pin", "follower");
    HoxaTestHost::connect("goal.translate", "pin.target[0].targetTranslate");
    HoxaTestHost::createNode("transform", "knee");
    HoxaTestHost::createNode("poleVectorConstraint", "kneePole", "knee");

    VQmtIOSettings& settings = *VQmtIOSettings::IOSettingsRef();
    settings.SetBoolProp("Export|IncludeGrp|Animation|Constraint", false);
    settings.SetBoolProp("Export|AdvOptGrp|UI|ShowUIMode", true);
    settings.SetBoolProp("Export|AdvOptGrp|UI|ShowWarningsManager", true);
    const std::string file = mFolder + "scene.qmt";
    HWindow::Allocate(nullptr, HString(file.c_str()), "QMT binary (*.qmt)", "Export options", "QMTEXPORTWINDOW", 200,
                      200, 550, 700, false);
    ASSERT_TRUE(HWindow::IsAllocated());
    hoxa::UiDriver driver(Ui());
    ASSERT_TRUE(driver.click("Export")) << driver.error();

    // The list exists only once the report window is up, so it is looked up after the click.
    hoxa::UiControl* list = Ui().find("WarList");
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->items.size(), 3u);
    const std::string log = Log();
    EXPECT_EQ(list->items, (std::vector<std::string>{"Warning: Multiple Hierarchy in Namespaces (1)",
                                                     "Warning: Constraints export failed",
                                                     "Warning: Unsupported constraints export failed"}));
    // The log is searched for fragments, so neither their order nor the text around them matters.
    for (const char* text :
         {"namespace is used by more than one node hierarchy", ":  alpha", "The scene contains constraints. Activate",
          "constraints that are not supported by the QMT file format"})
        EXPECT_NE(log.find(text), std::string::npos) << text << " in " << log;
}

}  // namespace
