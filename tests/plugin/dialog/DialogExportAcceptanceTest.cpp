/*
 * Drives the export window as a user would and then reads the written file back with the library's
 * importer. Option paths lead through the settings tree to the widget and its host control, so the
 * test can compare what the window shows with what the tree holds. The one test saves its edits as
 * a preset, closes the window, upsets the tree, and expects a new window to restore the edits and
 * the exported file to carry them. The window and the settings tree are shared static state, so
 * each window must be closed before another is opened.
 */
#include "../PluginTestHost.h"

#include "core/QmtHoxaSdkManager.h"
#include "dialog/HWidget.h"
#include "dialog/HWindow.h"
#include "scene/graph/VQmtAxisSystem.h"
#include "scene/graph/VQmtGlobalSettings.h"
#include "scene/graph/VQmtScene.h"
#include "ui/UiDriver.h"
#include "ui/UiModel.h"
#include "vqmtio/VQmtIOSettings.h"
#include "vqmtio/VQmtImporter.h"

#include <unistd.h>

#include <fstream>
#include <string>
#include <vector>

namespace {

using plugintest::PluginFolderTest;

const char kUpAxis[] = "Export|AdvOptGrp|AxisConvGrp|UpAxis";
const char kUnits[] = "Export|AdvOptGrp|UnitsGrp|UnitsSelector";
const char kFileType[] = "Export|AdvOptGrp|Qmt|AsciiQmt";
const char kPresets[] = "Export|PresetsGrp|Presets";

hoxa::UiModel& Ui()
{
    return hoxa::HxlScriptEngine::current()->ui();
}

// What an exported file says of itself.
struct WrittenFile
{
    bool read = false;
    bool ascii = false;
    // Holds the axis code from GetUpVector, to be compared with the VQmtAxisSystem constants and
    // not with the option's menu index.
    int upAxis = 0;
    // Centimetres in one file unit: a file in metres gives 100.0.
    double unitScale = 0.0;
};

class DialogExportAcceptanceTest : public PluginFolderTest
{
protected:
    void SetUp() override
    {
        // The base runs first because mFolder and the script call below depend on it.
        PluginFolderTest::SetUp();
        mFile = mFolder + "/exported.qmt";
        ASSERT_TRUE(Run("createNode transform -n box; setAttr box.translateY 5"));
    }
    void TearDown() override
    {
        // A failed assertion can leave the window open, so it is freed here, ahead of the base's
        // own teardown.
        HWindow::Free();
        PluginFolderTest::TearDown();
    }

    void OpenExport()
    {
        // An export has no importer, hence the null pointer. The last argument is false for
        // export; the import window passes true.
        HWindow::Allocate(nullptr, HString(mFile.c_str()), "QMT binary (*.qmt)", "Export options", "QMTEXPORTWINDOW",
                          200, 200, 550, 700, false);
        ASSERT_TRUE(HWindow::IsAllocated());
    }
    static VQmtIOSettings& Settings() { return *VQmtIOSettings::IOSettingsRef(); }
    // Follows the option's PropInfo to the widget that shows it and returns that widget's host
    // control name, or an empty string if the option has no info or no widget. The name belongs to
    // the current window, so it is looked up anew on each use.
    static std::string Control(const char* path)
    {
        VQmtProperty property = Settings().GetProperty(path);
        PropInfo* info = Settings().GetPropInfo(property);
        HWidget* widget = info != nullptr ? static_cast<HWidget*>(info->mUIElement) : nullptr;
        return widget != nullptr ? widget->GetControlName().asChar() : "";
    }
    static std::string Shown(const char* path)
    {
        // Asks the host's control and not the option tree, so it catches a window that does not
        // show the tree's value.
        std::string value;
        Run("optionMenuGrp -q -value " + Control(path), &value);
        return value;
    }
    // Picks the item of the option menu that shows the option.
    static void Pick(const char* path, const char* label)
    {
        hoxa::UiControl* group = Ui().find(Control(path));
        ASSERT_NE(group, nullptr) << path;
        // Walks the group's children depth first, since the item may sit some levels down. The
        // type is tested as well as the label, so another control with the same text is not taken.
        std::vector<hoxa::UiControl*> pending{group};
        hoxa::UiControl* item = nullptr;
        while (!pending.empty() && item == nullptr) {
            hoxa::UiControl* control = pending.back();
            pending.pop_back();
            if (control->type == "menuItem" && control->label == label)
                item = control;
            pending.insert(pending.end(), control->children.begin(), control->children.end());
        }
        ASSERT_NE(item, nullptr) << label;
        // The driver picks the item as a user would, so the window's own callback has to carry the
        // choice into the tree.
        hoxa::UiDriver driver(Ui());
        ASSERT_TRUE(driver.pickMenuItem(item->path())) << driver.error();
    }
    WrittenFile ReadBack() const
    {
        WrittenFile file;
        std::ifstream in(mFile, std::ios::binary);
        std::string first;
        std::getline(in, first);
        // Searching backwards from position 0 can only match at the very start, so this is a test
        // for a prefix.
        file.ascii = first.rfind("; QMT ", 0) == 0;
        QmtHoxaSdkManager* manager = QmtHoxaSdkManager::HoxaSdkManagerPtr();
        VQmtImporter* importer = VQmtImporter::Create(manager, "");
        VQmtScene* scene = VQmtScene::Create(manager, "Scene");
        // If the file does not open, Import is not tried and read stays false; the axis and unit
        // then say nothing about the file, so callers must check read first.
        file.read = importer->Initialize(mFile.c_str()) && importer->Import(scene, nullptr);
        int sign = 1;
        file.upAxis = scene->GetGlobalSettings()->GetAxisSystem().GetUpVector(sign);
        file.unitScale = scene->GetGlobalSettings()->GetSystemUnit().GetScaleFactor();
        importer->Destroy();
        scene->Destroy();
        return file;
    }

    std::string mFile;
};

TEST_F(DialogExportAcceptanceTest, EditsSavedAsPresetShowAgainAndReachTheFile)
{
    // Fixed starting values, so that the later picks of Z and ASCII are real changes whatever the
    // tree held before.
    Settings().SetEnumProp(kUpAxis, 0);
    Settings().SetEnumProp(kFileType, 0);
    OpenExport();
    ASSERT_EQ(Shown(kUnits), "Centimeters");
    Pick(kUpAxis, "Z");
    Pick(kUnits, "Meters");
    Pick(kFileType, "ASCII");
    // The scale is the scene's unit over the chosen one: 1 cm over 100 cm gives 0.01.
    EXPECT_EQ(Settings().GetStringProp("Export|AdvOptGrp|UnitsGrp|TotalUnitsScale", VString("")), "Scale Factor: 0.01");
    // The answer has to be queued before the click, because the name is asked for while the click
    // is being handled.
    Ui().queueAnswer("OK", "mine");
    hoxa::UiDriver driver(Ui());
    ASSERT_TRUE(driver.click("Save preset")) << driver.error();
    ASSERT_TRUE(driver.click("Close")) << driver.error();
    ASSERT_FALSE(HWindow::IsAllocated());

    // Another window and other values in the tree: the preset in use
    // brings the edits back.
    Settings().SetEnumProp(kUpAxis, 0);
    Settings().SetEnumProp(kFileType, 0);
    OpenExport();
    EXPECT_EQ(Shown(kUpAxis), "Z");
    EXPECT_EQ(Shown(kFileType), "ASCII");
    EXPECT_EQ(Shown(kPresets), "mine");
    // The unit is the scene's at every new window; it is picked again.
    EXPECT_EQ(Shown(kUnits), "Centimeters");
    Pick(kUnits, "Meters");
    ASSERT_TRUE(driver.click("Export")) << driver.error();
    EXPECT_FALSE(HWindow::IsAllocated());

    const WrittenFile file = ReadBack();
    ASSERT_TRUE(file.read) << mFile;
    EXPECT_TRUE(file.ascii);
    EXPECT_EQ(file.upAxis, VQmtAxisSystem::ZAxis);
    // Metres were picked again before the export, and one metre is 100 centimetres.
    EXPECT_DOUBLE_EQ(file.unitScale, 100.0);
}

} // namespace
