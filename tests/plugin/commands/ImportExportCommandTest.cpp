#include "../PluginTestHost.h"

#include "object/VQmtTakeInfo.h"
#include "commands/CommandImportBase.h"
#include "dialog/HWindow.h"
#include "import/QmtHoxaImport.h"
#include "vqmtio/VQmtImporter.h"
#include "host/HostAnimCurve.h"
#include "host/HostScene.h"
#include "vqmtio/VQmtIOSettings.h"

#include <fstream>
#include <iterator>
#include <sys/stat.h>

namespace {

using plugintest::PluginTest;

std::string SeedFile(const char* name)
{
    return std::string(QMT_TEST_DATA_DIR) + "/../../qmtfilesdk/vqmtio/qmt6/seeds/" + name;
}

std::string Quoted(const std::string& path)
{
    return "\"" + path + "\"";
}

bool Exists(const std::string& path)
{
    struct stat info
    {
    };
    return stat(path.c_str(), &info) == 0;
}

class ImportExportCommandTest : public PluginTest
{
protected:
    void SetUp() override
    {
        PluginTest::SetUp();
        mFolder = ::testing::TempDir() + "/qmt_commands_" + std::to_string(::getpid());
        mkdir(mFolder.c_str(), 0700);
    }
    void TearDown() override
    {
        if (HWindow::IsAllocated())
            HWindow::Free();
        for (const char* name : {"a.qmt", "b.qmt", "out.qmt"})
            std::remove((mFolder + "/" + name).c_str());
        rmdir(mFolder.c_str());
        PluginTest::TearDown();
    }
    static bool ErrorShown(const std::string& text)
    {
        for (const std::string& e : Errors()) {
            if (e.find(text) != std::string::npos)
                return true;
        }
        return false;
    }
    static bool FileHeld()
    {
        std::string count;
        return Run("QMTGetTakeCount", &count);
    }
    std::string File(const char* name) const { return mFolder + "/" + name; }

    std::string mFolder;
};

TEST_F(ImportExportCommandTest, ImportRefusesWhatItCannotOpen)
{
    const std::string usage = "Use syntax: QMTImport -f \"filename\" [-t take_index_zero_based]";
    struct Case
    {
        std::string command;
        std::string error;
        bool held; // the file read before stays open
    };
    const std::string takes = Quoted(SeedFile("takes_binary.qmt"));
    const Case cases[] = {
        {"QMTImport -t 2", usage, false},
        // The scan ends at a translator caller: the file name comes too late.
        {"QMTImport -caller QMTHoxaTranslator -f " + takes, usage, false},
        // A flag's value is visited in its turn: the file name is "-t".
        {"QMTImport -f -t 2", "QMTImport error: file not found: \"-t\".", false},
        {"QMTImport -f " + Quoted(File("missing.qmt")),
         "QMTImport error: file not found: \"" + File("missing.qmt") + "\".", false},
        {"QMTImport -f " + takes + " -t 3", "QMTImport error: take 3 not found: \"" + SeedFile("takes_binary.qmt"),
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        ASSERT_TRUE(Run("QMTRead -f " + takes));
        std::string result = "untouched";
        EXPECT_FALSE(Run(c.command, &result));
        EXPECT_TRUE(ErrorShown(c.error));
        EXPECT_EQ(FileHeld(), c.held);
    }
}

TEST_F(ImportExportCommandTest, ImportOpensTheFileItNamesNotTheOneHeld)
{
    // A file read for its takes does not stand in for another file named
    // by the import: that file is opened and imported.
    ASSERT_TRUE(Run("QMTRead -f " + Quoted(SeedFile("takes_binary.qmt"))));
    std::string result;
    ASSERT_TRUE(Run("QMTImport -f " + Quoted(SeedFile("hierarchy_binary.qmt")) + " -t 0", &result));
    EXPECT_EQ(result, "Success");
    EXPECT_FALSE(FileHeld());
    EXPECT_NO_THROW(hoxa::HoxaTestHost::node("Spine"));
    EXPECT_THROW(hoxa::HoxaTestHost::node("Arm"), std::runtime_error);
}

TEST_F(ImportExportCommandTest, DirectImportAnswersAndKeepsTheDialogSetting)
{
    VQmtIOSettings& settings = *VQmtIOSettings::IOSettingsRef();
    for (bool showUI : {true, false}) {
        SCOPED_TRACE(showUI);
        settings.SetBoolProp("Import|AdvOptGrp|UI|ShowUIMode", showUI);
        std::string result;
        ASSERT_TRUE(Run("QMTImport -f " + Quoted(SeedFile("takes_binary.qmt")), &result));
        EXPECT_EQ(result, "Success");
        EXPECT_EQ(settings.GetBoolProp("Import|AdvOptGrp|UI|ShowUIMode", !showUI), showUI);
        EXPECT_FALSE(HWindow::IsAllocated());
        EXPECT_FALSE(FileHeld());
        hoxa::HoxaTestHost::reset();
    }
    // The dialog's road imports only what a translator left open.
    EXPECT_FALSE(Run("QMTImport -caller QMTImportDialog"));
    EXPECT_TRUE(ErrorShown("QMTImport error: no file is open for the import dialog."));
}

TEST_F(ImportExportCommandTest, ExportWritesTheFirstFileNamedAndAnswersTheRealResult)
{
    hoxa::HoxaTestHost::createNode("transform", "box");
    VQmtIOSettings& settings = *VQmtIOSettings::IOSettingsRef();
    settings.SetBoolProp("Export|AdvOptGrp|UI|ShowUIMode", true);
    std::string result;
    ASSERT_TRUE(Run("QMTExport -f " + Quoted(File("a.qmt")) + " -f " + Quoted(File("b.qmt")), &result));
    EXPECT_EQ(result, "Success");
    EXPECT_TRUE(Exists(File("a.qmt")));
    EXPECT_FALSE(Exists(File("b.qmt")));
    EXPECT_TRUE(settings.GetBoolProp("Export|AdvOptGrp|UI|ShowUIMode", false));

    // A failed export fails on every road (the host keeps no result of a
    // failed command); without a file name nothing is exported.
    const std::string unwritable = Quoted(File("no/such/folder/out.qmt"));
    const std::string failures[] = {
        "QMTExport",
        "QMTExport -caller QMTExportDialog -exportFormat X",
        "QMTExport -f " + unwritable,
        "QMTExport -f " + unwritable + " -caller QMTExportDialog",
    };
    for (const std::string& command : failures) {
        SCOPED_TRACE(command);
        EXPECT_FALSE(Run(command));
    }
    EXPECT_TRUE(ErrorShown("Use syntax: QMTExport -f \"filename\""));
    EXPECT_FALSE(Exists(File("no/such/folder/out.qmt")));
}

// A file name holding a NUL byte would name another file to the library,
// which reads names up to the NUL: the commands refuse it and touch no file.
TEST_F(ImportExportCommandTest, FileNamesWithANulByteAreRefused)
{
    hoxa::HoxaTestHost::createNode("transform", "box");
    const std::string nul(1, '\0');
    const std::string takes = SeedFile("takes_binary.qmt");
    struct Case
    {
        std::string command;
        const char* error;
    };
    const Case cases[] = {
        {"QMTExport -f " + Quoted(File("out.qmt") + nul + ".tmp"), "QMTExport: the file name holds a NUL byte."},
        {"QMTImport -f " + Quoted(takes + nul + ".other"), "QMTImport: the file name holds a NUL byte."},
        {"QMTRead -f " + Quoted(takes + nul + ".other"), "QMTRead: the file name holds a NUL byte."},
        {"QMTLoadImportPresetFile -f " + Quoted(File("a.qmtimportpreset") + nul),
         "QMTLoadImportPresetFile: the file name holds a NUL byte."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.error);
        HCommandResult answer;
        EXPECT_FALSE(HGlobal::executeCommand(HString(c.command), answer, false, false));
        EXPECT_TRUE(ErrorShown(c.error));
    }
    EXPECT_FALSE(Exists(File("out.qmt")));
}

TEST_F(ImportExportCommandTest, TranslatorRoadsShowOneOptionsDialog)
{
    ASSERT_TRUE(Run("QMTExport -f " + Quoted(File("out.dae")) + " -caller QMTDAEHoxaTranslator"));
    ASSERT_TRUE(HWindow::IsAllocated());
    EXPECT_FALSE(HWindow::Ref()->IsImport());
    // A second dialog is refused with a warning naming the open one; the
    // import's file is opened and held for it all the same.
    hoxa::HoxaTestHost::queueDialogAnswer("OK");
    EXPECT_FALSE(Run("QMTImport -f " + Quoted(SeedFile("takes_binary.qmt")) + " -caller QMTHoxaTranslator"));
    ASSERT_FALSE(hoxa::HoxaTestHost::dialogQuestions().empty());
    EXPECT_NE(hoxa::HoxaTestHost::dialogQuestions().back().find("An export QMT dialog is already open."),
              std::string::npos);
    EXPECT_TRUE(FileHeld());
}

} // namespace

namespace {

TEST_F(ImportExportCommandTest, OlderImportWindowRoadReadsItsControlsAndImports)
{
    // No options dialog and no older window either: the controls answer
    // nothing, so the take list gives the last take and the unit menu no
    // entry of the unit table.
    ASSERT_TRUE(Run("QMTRead -f " + Quoted(SeedFile("takes_binary.qmt"))));
    VQmtIOSettings& settings = *VQmtIOSettings::IOSettingsRef();
    settings.SetDoubleProp("Import|AdvOptGrp|UnitsGrp|UnitsScale", 2.0);
    std::string result;
    ASSERT_TRUE(Run("QMTImport -caller QMTImportDialog", &result));
    EXPECT_EQ(result, "Success");
    EXPECT_DOUBLE_EQ(settings.GetDoubleProp("Import|AdvOptGrp|UnitsGrp|UnitsScale", 0.0), -1.0);
    EXPECT_EQ(settings.GetEnumProp("Import|IncludeGrp|MergeMode", -1), 0);
    EXPECT_FALSE(FileHeld());
    hoxa::HostScene& scene = hoxa::HostSession::instance().scene();
    std::shared_ptr<hoxa::HostNode> curve;
    for (const auto& node : scene.nodes()) {
        if (node->alive && node->name == "Hips_translateX")
            curve = node;
    }
    ASSERT_TRUE(curve);
    hoxa::HostAnimCurve keys = hoxa::HostAnimCurve::load(scene, curve);
    ASSERT_FALSE(keys.keys.empty());
    // The run's keys start at 7 (the walk's at 1); the window's layer box
    // answers off, so the additive layer is not merged into them.
    EXPECT_NEAR(keys.keys.front().value, 7.0, 1e-4);
}

TEST_F(ImportExportCommandTest, TheWindowsTakeChoiceImportsThatTakeWhenUnnamedTakesAreLeftOut)
{
    // The window lists named takes only; with the first take unnamed, its
    // first entry after "No Animation" is the file's second take, the run.
    const std::string file = SeedFile("takes_binary.qmt");
    ASSERT_TRUE(Run("QMTRead -f " + Quoted(file)));
    ASSERT_NE(CommandImportBase::smImporter, nullptr);
    CommandImportBase::smImporter->GetImporter()->GetTakeInfo(0)->mName = "";
    HWindow::Allocate(CommandImportBase::smImporter, HString(file.c_str()), HString(), "Import options",
                      "QMTIMPORTWINDOWUI", 200, 200, 550, 700, true);
    ASSERT_TRUE(HWindow::IsAllocated());
    VQmtIOSettings& settings = *VQmtIOSettings::IOSettingsRef();
    settings.SetEnumProp("Import|IncludeGrp|Animation|Take", 1);
    std::string result;
    ASSERT_TRUE(Run("QMTImport -caller QMTImportDialog", &result));
    EXPECT_EQ(result, "Success");
    HWindow::Free();
    hoxa::HostScene& scene = hoxa::HostSession::instance().scene();
    std::shared_ptr<hoxa::HostNode> curve;
    for (const auto& node : scene.nodes()) {
        if (node->alive && node->name == "Hips_translateX")
            curve = node;
    }
    ASSERT_TRUE(curve);
    hoxa::HostAnimCurve keys = hoxa::HostAnimCurve::load(scene, curve);
    ASSERT_FALSE(keys.keys.empty());
    // The run's keys start at 7 (7.25 with its additive layer merged, as the
    // window asks), the walk's at 1.
    EXPECT_NEAR(keys.keys.front().value, 7.25, 1e-4);
}

} // namespace

namespace {

TEST_F(ImportExportCommandTest, TheImportWindowImportsTheFileItShows)
{
    // A second import from the menus is refused while the window is open;
    // the window's Import button still imports the window's own file,
    // whether the refused file was opened or could not be.
    const std::string shown = SeedFile("hierarchy_binary.qmt");
    for (const std::string& second : {SeedFile("takes_binary.qmt"), File("missing.qmt")}) {
        SCOPED_TRACE(second);
        hoxa::HoxaTestHost::reset();
        ASSERT_TRUE(Run("QMTImport -f " + Quoted(shown) + " -caller QMTHoxaTranslator"));
        ASSERT_TRUE(HWindow::IsAllocated());
        hoxa::HoxaTestHost::queueDialogAnswer("OK");
        EXPECT_FALSE(Run("QMTImport -f " + Quoted(second) + " -caller QMTHoxaTranslator"));
        ASSERT_TRUE(HWindow::IsAllocated());
        HWindow::Ref()->Import(true);
        EXPECT_FALSE(HWindow::IsAllocated());
        EXPECT_NO_THROW(hoxa::HoxaTestHost::node("Spine"));
        EXPECT_THROW(hoxa::HoxaTestHost::node("Arm"), std::runtime_error);
        EXPECT_FALSE(FileHeld());
    }
}

} // namespace

namespace {

TEST_F(ImportExportCommandTest, TheOlderWindowsRoadsStoreTheirSettingsInTheRegistryFile)
{
    // The registry file of the plug-in's folder (the configuration folder)
    // gets the settings of the older windows' imports and exports.
    plugintest::TempFolder folder("qmtregistry");
    ASSERT_FALSE(folder.path().empty());
    const std::string before = VLib_GetConfigDirectory() != nullptr ? VLib_GetConfigDirectory() : "";
    VLib_SetConfigDirectory((folder.path() + "/").c_str());
    hoxa::HoxaTestHost::createNode("transform", "box");
    ASSERT_TRUE(Run("QMTExport -f " + Quoted(File("out.qmt")) + " -caller QMTExportDialog"));
    ASSERT_TRUE(Run("QMTRead -f " + Quoted(SeedFile("takes_binary.qmt"))));
    ASSERT_TRUE(Run("QMTImport -caller QMTImportDialog"));
    std::ifstream in(folder.path() + "/qmtplugins2009.1registry.txt");
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_NE(text.find("LastSavedExport"), std::string::npos) << text;
    EXPECT_NE(text.find("LastSavedImport"), std::string::npos) << text;
    std::remove(File("out.qmt").c_str());
    VLib_SetConfigDirectory(before.c_str());
}

} // namespace

namespace {

// After an import, no export writes over a file that the import read
// beside the file (an OBJ file's material library): by the file's name it
// fails saying so and leaves the files as they were; the library the OBJ
// writer would put beside its own file goes under a free name, which the
// OBJ file names. The writer of the imported file updates it, its library
// with it, while no other import of the session read that library.
TEST_F(ImportExportCommandTest, AnExportWritesOverNoFileTheImportReadBesideItsOwn)
{
    const auto Content = [](const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    };
    plugintest::TempFolder folder("qmt_read_files");
    ASSERT_FALSE(folder.path().empty());
    const std::string triangle = "mtllib t.mtl\nv 0 0 0\nv 1 0 0\nv 0 1 0\nusemtl red\nf 1 2 3\n";
    const std::string dir = folder.path() + "/";
    std::ofstream(dir + "t.mtl", std::ios::binary) << "newmtl red\nKd 1 0 0\n";
    std::ofstream(dir + "t.obj", std::ios::binary) << triangle;
    // Another OBJ file that reads the same library.
    std::ofstream(dir + "u.obj", std::ios::binary) << triangle;

    std::string result;
    ASSERT_TRUE(Run("QMTImport -f \"" + dir + "t.obj\""));
    EXPECT_TRUE(Run("QMTExport -f \"" + dir + "t.obj\" -exportFormat \"Orvel OBJ (*.obj)\"", &result));
    EXPECT_EQ(result, "Success");
    EXPECT_NE(Content(dir + "t.obj"), triangle);
    EXPECT_NE(Content(dir + "t.mtl").find("newmtl"), std::string::npos);

    struct Case
    {
        const char* imported;
        const char* exported;
        const char* format;
        const char* said;
    };
    const Case cases[] = {
        {"t.obj", "t.mtl", "Collada DAE (*.dae)", "is the input file"},
        {"t.obj", "t.mtl", "QMT 7.0 ascii (*.qmt)", "is the input file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.imported) + " then " + c.exported + " as " + c.format);
        ASSERT_TRUE(Run("file -new"));
        ASSERT_TRUE(Run("QMTImport -f \"" + dir + c.imported + "\"", &result));
        EXPECT_EQ(result, "Success");
        const std::string library = Content(dir + "t.mtl");
        const std::string scene = Content(dir + "t.obj");
        EXPECT_FALSE(Run("QMTExport -f \"" + dir + c.exported + "\" -exportFormat \"" + c.format + "\""));
        bool said = false;
        for (const std::string& error : Errors())
            said = said || error.find(c.said) != std::string::npos;
        EXPECT_TRUE(said) << (Errors().empty() ? std::string("no error") : Errors().back());
        EXPECT_EQ(Content(dir + "t.mtl"), library);
        EXPECT_EQ(Content(dir + "t.obj"), scene);
    }

    // The OBJ writer would put t.mtl beside t.obj: u.obj's import read it.
    ASSERT_TRUE(Run("file -new"));
    ASSERT_TRUE(Run("QMTImport -f \"" + dir + "u.obj\""));
    const std::string library = Content(dir + "t.mtl");
    EXPECT_TRUE(Run("QMTExport -f \"" + dir + "t.obj\" -exportFormat \"Orvel OBJ (*.obj)\"", &result));
    EXPECT_EQ(result, "Success");
    EXPECT_EQ(Content(dir + "t.mtl"), library);
    EXPECT_NE(Content(dir + "t.obj").find("mtllib t_1.mtl\n"), std::string::npos) << Content(dir + "t.obj");
    EXPECT_NE(Content(dir + "t_1.mtl").find("newmtl red"), std::string::npos);
}

} // namespace
