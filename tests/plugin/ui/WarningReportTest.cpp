/*
 * Drives the warning report from end to end: problems are added by numeric id and detail text,
 * OutputFormatted turns them into a log file and a window, and the tests read both back. The
 * fixture gives a test its own temporary master directory, so the log has a known path, and it
 * releases the window and the notification afterwards. Window contents are read from the script
 * engine's control model, and a driver plays the user's selections and clicks. One test reaches
 * the same report through a real export, and the last uses the dialog class alone.
 */
#include "../PluginTestHost.h"

#include "base/core/VLibEnvironment.h"
#include "core/QmtHoxaSdkManager.h"
#include "dialog/HWindow.h"
#include "ui/QmtHoxaWarningDialog.h"
#include "ui/UiDriver.h"
#include "ui/UiModel.h"
#include "ui/VQmtHoxaWarning.h"
#include "vqmtio/VQmtIOSettings.h"

#include <cstdlib>
#include <fstream>
#include <sstream>

namespace {

class WarningReportTest : public plugintest::PluginTest
{
protected:
    // mkdtemp writes the final name over the X characters, so the pattern has to be a writable
    // array and is read only after the call. The trailing slash lets a file name be appended to
    // mFolder directly.
    void SetUp() override
    {
        PluginTest::SetUp();
        char pattern[] = "/tmp/qmtplugin-log-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        mFolder = std::string(pattern) + "/";
        VLib_SetMasterDirectory(mFolder.c_str());
    }
    // The window and the notification are released while the log folder still exists, and the base
    // fixture goes last, the reverse of SetUp.
    void TearDown() override
    {
        HWindow::Free();
        VQmtHoxaWarning::Destroy(QmtHoxaSdkManager::HoxaSdkManagerPtr());
        std::system(("rm -rf '" + mFolder + "'").c_str());
        PluginTest::TearDown();
    }
    // The cast is needed because the tests use members of the concrete class. The object belongs
    // to the manager's registration: TearDown ends it through Destroy with the same manager, not
    // with delete.
    VQmtHoxaWarning& Notification()
    {
        return *static_cast<VQmtHoxaWarning*>(VQmtHoxaWarning::Create(
            QmtHoxaSdkManager::HoxaSdkManagerPtr(), VString("qmthoxalog.txt"), VString("Export: scene.qmt")));
    }
    // Reads the file anew on each call. If the log does not exist the result is an empty string,
    // so a later find reports npos instead of the helper failing.
    std::string Log()
    {
        std::ifstream in(mFolder + "qmthoxalog.txt");
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
    static hoxa::UiModel& Ui() { return hoxa::HxlScriptEngine::current()->ui(); }

    std::string mFolder;
};

TEST_F(WarningReportTest, ThreeCategoriesReachTheLogAndTheWindow)
{
    VQmtHoxaWarning& warnings = Notification();
    // Reported out of display order; 38 was once written but never shown.
    ASSERT_GE(warnings.AddDetail(40, VString("pCube1")), 0);
    ASSERT_GE(warnings.AddDetail(9, VString("joint\"2")), 0);
    ASSERT_GE(warnings.AddDetail(38, VString("pSphere1")), 0);
    // The repeated detail still gets a non-negative result, but its category must go on showing a
    // count of 1.
    ASSERT_GE(warnings.AddDetail(38, VString("pSphere1")), 0); // kept once
    warnings.OutputFormatted();

    hoxa::UiControl* list = Ui().find("WarList");
    ASSERT_NE(list, nullptr);
    // The number in brackets counts the distinct details of a category. Id 9 was added second yet
    // its entry comes first, so the list does not follow the order of the calls.
    EXPECT_EQ(list->items, (std::vector<std::string>{"Warning: Unsupported Rotation Limit (1)",
                                                     "Error: Unsupported Operation on Mesh Vertices (1)",
                                                     "Warning: Malformed Mesh (1)"}));
    hoxa::UiDriver& driver = hoxa::HxlScriptEngine::current()->driver();
    // Lines are counted from 1, so this picks the rotation limit entry, items[0].
    ASSERT_TRUE(driver.selectLine("WarList", 1)) << driver.error();
    hoxa::UiControl* description = Ui().find("WarDescription");
    ASSERT_NE(description, nullptr);
    // A detail stands on its own line after a tab, and the quote in the name has to arrive without
    // an added backslash.
    EXPECT_NE(description->text.find("\tjoint\"2\n"), std::string::npos) << description->text;
    EXPECT_EQ(Ui().find("QmtWarningWindow", "window")->title, "Warning: Unsupported Rotation Limit (1)");
    ASSERT_TRUE(driver.selectLine("WarList", 2)) << driver.error();
    // rfind with position 0 can match only at the start, which makes this a "begins with" check.
    // The control pointer from before the second selection is used again, so the text must change
    // in place.
    EXPECT_EQ(description->text.rfind("The plug-in has detected mesh nodes with unsupported operators", 0), 0u);
    EXPECT_NE(Ui().find("QmtWarningWindow", "window"), nullptr);

    // TearDown calls Destroy again for the same manager, so a second call must be harmless. The
    // reference in warnings is not used past this point.
    VQmtHoxaWarning::Destroy(QmtHoxaSdkManager::HoxaSdkManagerPtr());
    const std::string log = Log();
    const size_t rotation = log.find("Unsupported Rotation Limit");
    const size_t vertices = log.find("affect the vertex count");
    const size_t overlapping = log.find("overlapping vertices");
    EXPECT_NE(log.find("pSphere1"), std::string::npos) << log;
    ASSERT_NE(overlapping, std::string::npos) << log;
    // The log may leave out the rotation heading; if it is there, it has to come before the mesh
    // text.
    EXPECT_TRUE(rotation == std::string::npos || rotation < overlapping);
    EXPECT_NE(vertices, std::string::npos) << log;
}

TEST_F(WarningReportTest, HiddenWindowLogsOnlyAndPoppingTwiceKeepsOneWindow)
{
    VQmtHoxaWarning& warnings = Notification();
    warnings.AddDetail(61, VString("ambientLight1"));
    // The flag takes effect at OutputFormatted, so one notification can be reported hidden first
    // and shown later.
    warnings.mHideWindow = true;
    warnings.OutputFormatted();
    EXPECT_EQ(Ui().find("QmtWarningWindow", "window"), nullptr);

    warnings.mHideWindow = false;
    warnings.OutputFormatted();
    warnings.OutputFormatted();
    int windows = 0;
    // Counts by name, because find would return a window even if the second report had opened
    // another beside the first.
    for (hoxa::UiControl* window : Ui().windows())
        windows += window->name == "QmtWarningWindow";
    EXPECT_EQ(windows, 1);
}

// Pasted unescaped into a script string, these details would close it and run createNode. A lookup
// of a node that does not exist throws, so the two throws show that neither command ran.
TEST_F(WarningReportTest, HostileDetailsStayText)
{
    hoxa::HoxaTestHost::clearExecutedScripts();
    VQmtHoxaWarning& warnings = Notification();
    warnings.AddDetail(35, VString("\"; createNode transform -n evil; \""));
    warnings.AddDetail(35, VString("back\\slash` `createNode transform -n evil2`"));
    warnings.OutputFormatted();
    EXPECT_THROW(hoxa::HoxaTestHost::node("evil"), std::runtime_error);
    EXPECT_THROW(hoxa::HoxaTestHost::node("evil2"), std::runtime_error);
    ASSERT_TRUE(hoxa::HxlScriptEngine::current()->driver().selectLine("WarList", 1));
    EXPECT_NE(Ui().find("WarDescription")->text.find("\"; createNode transform -n evil; \""), std::string::npos);
}

// An export from the options window of a scene that the exporter reports
// three kinds of problems about: two top nodes in one namespace, and
// constraints of a kind the file holds and of a kind it cannot hold, both
// left out.
TEST_F(WarningReportTest, ExportProblemsOfThreeKindsReachTheLogAndTheWindow)
{
    ASSERT_TRUE(Run("namespace -add \"alpha\""));
    hoxa::HoxaTestHost::createNode("transform", "alpha:one");
    hoxa::HoxaTestHost::createNode("transform", "alpha:two");
    hoxa::HoxaTestHost::createNode("transform", "goal");
    hoxa::HoxaTestHost::createNode("transform", "follower");
    hoxa::HoxaTestHost::createNode("pointConstraint", "pin", "follower");
    hoxa::HoxaTestHost::connect("goal.translate", "pin.target[0].targetTranslate");
    hoxa::HoxaTestHost::createNode("transform", "knee");
    hoxa::HoxaTestHost::createNode("poleVectorConstraint", "kneePole", "knee");

    VQmtIOSettings& settings = *VQmtIOSettings::IOSettingsRef();
    // With constraint export off, the supported constraint is left out too, which brings up the
    // message that asks the user to activate it.
    settings.SetBoolProp("Export|IncludeGrp|Animation|Constraint", false);
    settings.SetBoolProp("Export|AdvOptGrp|UI|ShowUIMode", true);
    settings.SetBoolProp("Export|AdvOptGrp|UI|ShowWarningsManager", true);
    const std::string file = mFolder + "scene.qmt";
    HWindow::Allocate(nullptr, HString(file.c_str()), "QMT binary (*.qmt)", "Export options", "QMTEXPORTWINDOW", 200,
                      200, 550, 700, false);
    ASSERT_TRUE(HWindow::IsAllocated());
    // This driver works on the same control model as the engine's own. The click runs the export
    // and also closes the options window, as the IsAllocated check after it requires.
    hoxa::UiDriver driver(Ui());
    ASSERT_TRUE(driver.click("Export")) << driver.error();
    EXPECT_FALSE(HWindow::IsAllocated());

    hoxa::UiControl* list = Ui().find("WarList");
    ASSERT_NE(list, nullptr);
    const std::string log = Log();
    // Only the namespace entry carries a count; the two constraint entries are plain titles
    // without one.
    EXPECT_EQ(list->items, (std::vector<std::string>{"Warning: Multiple Hierarchy in Namespaces (1)",
                                                     "Warning: Constraints export failed",
                                                     "Warning: Unsupported constraints export failed"}));
    for (const char* text :
         {"namespace is used by more than one node hierarchy", ":  alpha", "The scene contains constraints. Activate",
          "constraints that are not supported by the QMT file format"})
        EXPECT_NE(log.find(text), std::string::npos) << text << " in " << log;
}

// There is no fixture here, so the host is reset by hand; otherwise script text from an earlier
// test could still be in the record that has to be empty.
TEST(WarningDialogTest, EmptyListRunsNothing)
{
    hoxa::HoxaTestHost::reset();
    QmtHoxaWarningDialog dialog;
    EXPECT_EQ(dialog.Pop(), 0);
    EXPECT_TRUE(hoxa::HoxaTestHost::executedTexts().empty());
}

} // namespace
