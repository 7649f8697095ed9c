/*
 * Tests the import window on real files: the statistics text, the take list, the unit scale, and
 * what the window does to the importer behind it. Most tests open a file with an importer they own
 * and then hand its raw pointer to the window, which fills its options from it on opening. Changes
 * to the file's header or takes must therefore come between Open and OpenWindow. The translator
 * test starts from the import command instead, so there the plug-in holds the file.
 */
#include "../PluginTestHost.h"

#include "object/VQmtTakeInfo.h"
#include "core/QmtHoxaSdkManager.h"
#include "dialog/HWindow.h"
#include "import/QmtHoxaImport.h"
#include "testapi/HoxaTestHost.h"
#include "ui/UiDriver.h"
#include "ui/UiModel.h"
#include "vqmtio/VQmtIOSettings.h"
#include "vqmtio/VQmtImporter.h"
#include "vqmtio/fieldstream/VQmtFileHeaderInfo.h"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace {

using plugintest::PluginFolderTest;

const char kTake[] = "Import|IncludeGrp|Animation|Take";
const char kStatistics[] = "Import|StatisticsGrp|Statistics";
const char kTotalScale[] = "Import|AdvOptGrp|UnitsGrp|TotalUnitsScale";

std::string SeedFolder()
{
    return std::string(QMT_TEST_DATA_DIR) + "/../../qmtfilesdk/vqmtio/qmt6/seeds";
}

// An import window on a file opened by an importer that the test owns, as
// the import command holds its importer while its window is open. An
// import's log goes to the test's own folder.
class DialogImportWindowTest : public PluginFolderTest
{
protected:
    void TearDown() override
    {
        // The window works with a raw pointer to the importer, so it has to go before the importer
        // does.
        HWindow::Free();
        mImporter.reset();
        PluginFolderTest::TearDown();
    }

    // Replaces the importer of an earlier call, which destroys it. A window still using that one
    // must be freed first, as the loops below do at the end of each pass. The reference returned
    // is valid only until the next call.
    QmtHoxaImport& Open(const std::string& file)
    {
        mImporter = std::make_unique<QmtHoxaImport>(QmtHoxaSdkManager::HoxaSdkManagerPtr());
        EXPECT_TRUE(mImporter->OpenProject(HString(file.c_str())));
        return *mImporter;
    }
    void OpenWindow(const std::string& file)
    {
        HWindow::Allocate(mImporter.get(), HString(file.c_str()), HString(), "Import options", "QMTIMPORTWINDOWUI", 200,
                          200, 550, 700, true);
        ASSERT_TRUE(HWindow::IsAllocated());
    }
    static VQmtIOSettings& Settings() { return *VQmtIOSettings::IOSettingsRef(); }
    static std::vector<std::string> EnumValues(const char* path)
    {
        std::vector<std::string> values;
        VQmtProperty option = Settings().GetProperty(path);
        for (int i = 0; i < option.GetEnumCount(); ++i)
            values.emplace_back(option.GetEnumValue(i));
        return values;
    }
    // The "?" fallback tells an option without a string apart from one whose string is empty.
    static std::string Text(const char* path) { return Settings().GetStringProp(path, VString("?")).Buffer(); }

    std::unique_ptr<QmtHoxaImport> mImporter;
};

TEST_F(DialogImportWindowTest, StatisticsNameTheFileAndTheHost)
{
    const std::string file = SeedFolder() + "/takes_binary.qmt";
    struct Case
    {
        bool keepHeader;
        bool withCreator;
    };
    for (const Case c : {Case{true, true}, Case{false, false}}) {
        SCOPED_TRACE(c.keepHeader);
        QmtHoxaImport& importer = Open(file);
        if (!c.keepHeader) {
            // No creator text and a time stamp of year 0: neither line.
            VQmtFileHeaderInfo* header = importer.GetImporter()->GetFileHeaderInfo();
            // Both fields are cleared before the window opens, as the statistics text is put
            // together then.
            header->mCreator = "";
            header->mCreationTimeStamp.mYear = 0;
        }
        OpenWindow(file);
        // A backslash followed by the letter n, not a line break: the option holds the text in its
        // escaped form.
        const std::string sep = "\\n";
        const std::string expectedStart =
            "File Name: takes_binary.qmt" + sep + "File Directory: " + SeedFolder() + sep + "File Version: 6.1.0" + sep;
        const std::string expectedEnd = "File Axis Direction: Y-up" + sep + "File Units: Centimeters" + sep + "----" +
                                        sep + "System Axis Direction: Y-up" + sep + "System Units: Centimeters" + sep +
                                        sep + "----" + sep + "File content:" + sep + "Elements: 3" + sep;
        const std::string text = Text(kStatistics);
        // Only the start and the end are fixed. The creator and time lines stand between them and
        // depend on the case.
        EXPECT_EQ(text.rfind(expectedStart, 0), 0u) << text;
        // Keeps the subtraction below from wrapping round when the text is shorter than the
        // expected end.
        ASSERT_GE(text.size(), expectedEnd.size());
        EXPECT_EQ(text.substr(text.size() - expectedEnd.size()), expectedEnd) << text;
        EXPECT_EQ(text.find("File Creator: QMT SDK") != std::string::npos, c.withCreator) << text;
        EXPECT_EQ(text.find("File Creation Time: 2") != std::string::npos, c.withCreator) << text;
        HWindow::Free();
    }
}

TEST_F(DialogImportWindowTest, OverallScaleIsTheFileUnitOverTheChosenUnit)
{
    const std::string file = SeedFolder() + "/takes_binary.qmt";
    struct Case
    {
        const char* hostUnit;
        const char* shown;
    };
    // The file is in centimetres; the selector starts on the host's unit.
    for (const Case c :
         {Case{"cm", "Scale Factor: 1.0"}, Case{"m", "Scale Factor: 0.01"}, Case{"mm", "Scale Factor: 10.0"}}) {
        SCOPED_TRACE(c.hostUnit);
        // One centimetre over one metre is 0.01, and over one millimetre is 10.0. The unit must be
        // set before the window opens, because the selector reads it then.
        ASSERT_TRUE(Run(std::string("currentUnit -linear ") + c.hostUnit));
        Open(file);
        OpenWindow(file);
        EXPECT_EQ(Text(kTotalScale), c.shown);
        HWindow::Free();
    }
    // Without an open file there is no number.
    ASSERT_TRUE(Run("currentUnit -linear cm"));
    // With no importer there is no file unit to divide, so the label stands alone and the
    // statistics name no file.
    HWindow::Allocate(nullptr, HString(file.c_str()), HString(), "Import options", "QMTIMPORTWINDOWUI", 200, 200, 550,
                      700, true);
    EXPECT_EQ(Text(kTotalScale), "Scale Factor: ");
    EXPECT_EQ(Text(kStatistics).find("File Name: "), std::string::npos);
}

TEST_F(DialogImportWindowTest, TakeListSkipsUnnamedTakesAndImportsByFileIndex)
{
    const std::string file = SeedFolder() + "/takes_binary.qmt";
    struct Case
    {
        std::vector<int> unnamed; // file takes whose names are cleared
        std::vector<std::string> listed;
        // The take sent by the Import button for the selected (last) entry.
        const char* sentTake;
    };
    // Place 0 is "No Animation" and is sent as -1. List places and file indices part ways when a
    // take is skipped: with take 0 unnamed, "Run" moves to place 1 but is still sent as file index
    // 1, and with take 1 unnamed, "Walk Cycle" at place 1 is sent as 0.
    const Case cases[] = {
        {{}, {"No Animation", "Walk Cycle\t2", "Run"}, "1"},
        {{0}, {"No Animation", "Run"}, "1"},
        {{1}, {"No Animation", "Walk Cycle\t2"}, "0"},
        {{0, 1}, {"No Animation"}, "-1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.listed.size());
        QmtHoxaImport& importer = Open(file);
        VQmtImporter* library = importer.GetImporter();
        ASSERT_NE(library, nullptr);
        ASSERT_EQ(library->GetTakeCount(), 2);
        for (int take : c.unnamed)
            library->GetTakeInfo(take)->mName = "";
        OpenWindow(file);
        EXPECT_EQ(EnumValues(kTake), c.listed);
        const int selected = Settings().GetEnumProp(kTake, -1);
        // A new window selects the last entry, which is "No Animation" itself when no take has a
        // name.
        EXPECT_EQ(selected, static_cast<int>(c.listed.size()) - 1);
        // Place 0 has no file take, and the place just past the end must give -1 too and not read
        // beyond the list.
        EXPECT_EQ(HWindow::Ref()->FileTakeIndex(0), -1);
        EXPECT_EQ(HWindow::Ref()->FileTakeIndex(static_cast<int>(c.listed.size())), -1);

        // Cleared so that the search below cannot find a command sent in an earlier pass.
        hoxa::HoxaTestHost::clearExecutedScripts();
        HWindow::Ref()->Import(false);
        const std::vector<std::string> texts = hoxa::HoxaTestHost::executedTexts();
        const std::string sent = "QMTImport -f \"" + file + "\" -t " + c.sentTake + " -caller QMTImportDialog";
        EXPECT_NE(std::find(texts.begin(), texts.end(), sent), texts.end()) << sent;
        HWindow::Free();
    }
}

TEST_F(DialogImportWindowTest, ClosingTheWindowClosesTheFileButKeepsTheImporter)
{
    const std::string file = SeedFolder() + "/takes_binary.qmt";
    QmtHoxaImport& importer = Open(file);
    OpenWindow(file);
    ASSERT_TRUE(Run("QMTUICallBack -1 closeButton"));
    EXPECT_FALSE(HWindow::IsAllocated());
    // Only the library importer is gone; the QmtHoxaImport object belongs to the test and stays
    // usable. A pointer taken from GetImporter before the close must not be used after it.
    EXPECT_EQ(importer.GetImporter(), nullptr);
    // The importer opens a file again.
    EXPECT_TRUE(importer.OpenProject(HString(file.c_str())));
    EXPECT_NE(importer.GetImporter(), nullptr);
}

TEST_F(DialogImportWindowTest, FileTextsShownInTheWindowStayText)
{
    const std::string file = SeedFolder() + "/takes_binary.qmt";
    // The quote and semicolon would end a script string and start a new command if this text
    // reached the host's script unescaped. The backquotes in the creator text would do the same
    // through command substitution.
    const std::string hostile = "\"; createNode transform -n evil; \"";
    QmtHoxaImport& importer = Open(file);
    importer.GetImporter()->GetTakeInfo(0)->mName = hostile.c_str();
    importer.GetImporter()->GetFileHeaderInfo()->mCreator = (hostile + "`createNode transform -n evil2`").c_str();
    OpenWindow(file);
    // Entry 0 is "No Animation", so the file's take 0 is at place 1.
    EXPECT_EQ(EnumValues(kTake)[1], hostile);
    // The take menu shows the name as its item.
    bool shown = false;
    for (const hoxa::UiControl* control : hoxa::HxlScriptEngine::current()->ui().controls())
        shown = shown || (control->type == "menuItem" && control->label == hostile);
    EXPECT_TRUE(shown);
    EXPECT_NE(Text(kStatistics).find("File Creator: " + hostile), std::string::npos);
    // Looking up an unknown node throws, so the exception shows that neither createNode command
    // ran.
    for (const char* name : {"evil", "evil2"})
        EXPECT_THROW(hoxa::HoxaTestHost::node(name), std::runtime_error) << name;
}

TEST_F(DialogImportWindowTest, TheTranslatorsWindowShowsTheHeldFileAndImportsIt)
{
    const std::string file = SeedFolder() + "/takes_binary.qmt";
    // With no take given, this command opens the window on the file and leaves the import to the
    // button.
    const std::string open = "QMTImport -f \"" + file + "\" -caller QMTHoxaTranslator";
    hoxa::UiDriver driver(hoxa::HxlScriptEngine::current()->ui());

    // Closed without importing: the held file is closed with the window.
    ASSERT_TRUE(Run(open));
    ASSERT_TRUE(HWindow::IsAllocated());
    EXPECT_EQ(EnumValues(kTake), (std::vector<std::string>{"No Animation", "Walk Cycle\t2", "Run"}));
    EXPECT_EQ(Text(kStatistics).rfind("File Name: takes_binary.qmt", 0), 0u);
    ASSERT_TRUE(driver.closeWindow(HWindow::Ref()->GetHostWindowName().asChar())) << driver.error();
    EXPECT_FALSE(HWindow::IsAllocated());
    // The dialog's form of the command names no file and relies on the held one, so it must fail
    // once the window's closing has released it.
    EXPECT_FALSE(Run("QMTImport -caller QMTImportDialog"));

    // Imported from the window: the file's nodes come in and the window goes.
    const size_t before = hoxa::HoxaTestHost::dump().size();
    // The failed command above may already have added errors, so the count is compared with this
    // value and not with zero.
    const size_t errors = Errors().size();
    ASSERT_TRUE(Run(open));
    ASSERT_TRUE(HWindow::IsAllocated());
    ASSERT_TRUE(driver.click("Import")) << driver.error();
    EXPECT_FALSE(HWindow::IsAllocated());
    EXPECT_GT(hoxa::HoxaTestHost::dump().size(), before);
    EXPECT_EQ(Errors().size(), errors);
}

TEST_F(DialogImportWindowTest, TheFilesAxisAndUnitShowWithTheirScale)
{
    // A file written Z up in metres.
    const std::string file = mFolder + "/metres.qmt";
    VQmtIOSettings& settings = Settings();
    // Index 1 is the Z axis, and 100.0 is the number of centimetres in a metre. The export below
    // opens no window and takes both straight from the tree.
    settings.SetEnumProp("Export|AdvOptGrp|AxisConvGrp|UpAxis", 1);
    settings.SetDoubleProp("Export|AdvOptGrp|UnitsGrp|UnitsScale", 100.0);
    hoxa::HoxaTestHost::createNode("transform", "box");
    ASSERT_TRUE(Run("QMTExport -f \"" + file + "\""));

    // The file's metre over the host's centimetre gives 100.0, and over the host's metre gives
    // 1.0.
    const std::pair<const char*, const char*> cases[] = {{"cm", "Scale Factor: 100.0"}, {"m", "Scale Factor: 1.0"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.first);
        ASSERT_TRUE(Run(std::string("currentUnit -linear ") + c.first));
        Open(file);
        OpenWindow(file);
        const std::string text = Text(kStatistics);
        EXPECT_NE(text.find("File Axis Direction: Z-up\\nFile Units: Meters\\n"), std::string::npos) << text;
        EXPECT_EQ(Text(kTotalScale), c.second);
        HWindow::Free();
    }
}

} // namespace
