#include "../PluginTestHost.h"

#include "api/HArgList.h"
#include "api/HFileObject.h"
#include "api/HPxCommand.h"
#include "host/HostRegistry.h"
#include "translators/DaeHoxaTranslator.h"
#include "translators/DxfHoxaTranslator.h"
#include "translators/QmtHoxaTranslator.h"
#include "vqmtio/VQmtIOSettings.h"

#include <algorithm>
#include <memory>

namespace {

// Stands in for the transfer commands: notes its arguments and the options
// it saw, and succeeds unless told otherwise.
struct Seen
{
    std::vector<std::string> args;
    bool showUI = true;
    bool selectionOnly = false;
    int mergeMode = -1;
    bool fail = false;
};
// Global because the host creates the command object itself and a test has no pointer to it. SetUp
// resets it; within a test, each run overwrites the record of the one before.
Seen gSeen;

class StandInTransfer : public HPxCommand
{
public:
    HStatus doIt(const HArgList& args) override
    {
        gSeen.args = args.texts();
        VQmtIOSettings& settings = *VQmtIOSettings::IOSettingsRef();
        // The same class serves both commands and does not know which one it is running as, so the
        // two directions are combined: the result is false as soon as either dialog is off.
        gSeen.showUI = settings.GetBoolProp("Import|AdvOptGrp|UI|ShowUIMode", true) &&
                       settings.GetBoolProp("Export|AdvOptGrp|UI|ShowUIMode", true);
        gSeen.selectionOnly = settings.GetBoolProp("Export|IncludeGrp|SelectionOnly", false);
        // The fallback of -1 keeps a missing option apart from mode 0.
        gSeen.mergeMode = settings.GetEnumProp("Import|IncludeGrp|MergeMode", -1);
        return gSeen.fail ? HStatus::kFailure : HStatus::kSuccess;
    }
    static void* creator() { return new StandInTransfer; }
};

class TranslatorTest : public plugintest::PluginTest
{
protected:
    // The base class runs first because the commands replaced here come from the plug-in.
    void SetUp() override
    {
        PluginTest::SetUp();
        gSeen = Seen();
        hoxa::HostRegistry& registry = hoxa::HostSession::instance().registry();
        // The stand-ins take the place of the plug-in's own commands.
        registry.deregisterCommand("QMTImport");
        registry.deregisterCommand("QMTExport");
        registry.registerCommand({"QMTImport", "test", StandInTransfer::creator, nullptr});
        registry.registerCommand({"QMTExport", "test", StandInTransfer::creator, nullptr});
    }
    void TearDown() override
    {
        hoxa::HostRegistry& registry = hoxa::HostSession::instance().registry();
        registry.deregisterCommand("QMTImport");
        registry.deregisterCommand("QMTExport");
        PluginTest::TearDown();
    }
    static HFileObject File(const char* path)
    {
        HFileObject file;
        file.setRawFullName(path);
        return file;
    }
};

// The text is looked for in the last part of the path, in either case, and has to come after the
// start of the name. So scene.qmt.bak is claimed, while a folder named scenes.qmt does not count
// and .qmt alone is refused. For dae no dot is needed: mydaefile.txt matches but dae.txt does not,
// as the text stands at its very start.
TEST_F(TranslatorTest, FilesAreClaimedByTheTextInTheirName)
{
    std::unique_ptr<HPxFileTranslator> qmt(static_cast<HPxFileTranslator*>(QmtHoxaTranslator::creator()));
    std::unique_ptr<HPxFileTranslator> dae(static_cast<HPxFileTranslator*>(DaeHoxaTranslator::creator()));
    struct Case
    {
        const char* path;
        HPxFileTranslator::HFileKind qmt;
        HPxFileTranslator::HFileKind dae;
    };
    const auto yes = HPxFileTranslator::kIsMyFileType;
    const auto no = HPxFileTranslator::kNotMyFileType;
    const Case cases[] = {
        {"/scenes/a.QMT", yes, no},         {"/scenes/.qmt", no, no},       {"/scenes.qmt/a.txt", no, no},
        {"/scenes/scene.qmt.bak", yes, no}, {"/scenes/robot.dae", no, yes}, {"/scenes/dae.txt", no, no},
        {"/scenes/mydaefile.txt", no, yes},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        // The null buffer of length 0 means the name alone has to decide.
        EXPECT_EQ(qmt->identifyFile(File(c.path), nullptr, 0), c.qmt);
        EXPECT_EQ(dae->identifyFile(File(c.path), nullptr, 0), c.dae);
    }
    EXPECT_EQ(std::string(qmt->filter().asChar()), "*.qmt;*.QMT");
    EXPECT_EQ(std::string(dae->defaultExtension().asChar()), "dae");
}

TEST_F(TranslatorTest, QmtExportSelectionKeepsSelectionOnly)
{
    std::unique_ptr<HPxFileTranslator> qmt(static_cast<HPxFileTranslator*>(QmtHoxaTranslator::creator()));
    // The access mode is static and would outlast this test, so it is set back to unknown at the
    // end. The same mode is also passed to writer.
    HPxFileTranslator::setFileAccessMode(HPxFileTranslator::kExportActiveAccessMode);
    ASSERT_TRUE(qmt->writer(File("/out/my scene.qmt"), "", HPxFileTranslator::kExportActiveAccessMode));
    EXPECT_EQ(gSeen.args, (std::vector<std::string>{"-f", "/out/my scene.qmt", "-caller", "QMTHoxaTranslator"}));
    EXPECT_TRUE(gSeen.selectionOnly);
    // Still true after the writer has returned: this translator leaves the option as the export
    // set it, unlike the Collada one below.
    EXPECT_TRUE(VQmtIOSettings::IOSettingsRef()->GetBoolProp("Export|IncludeGrp|SelectionOnly", false));
    HPxFileTranslator::setFileAccessMode(HPxFileTranslator::kUnknownAccessMode);
}

TEST_F(TranslatorTest, ColladaRunsWithoutDialogAndRestoresTheOptions)
{
    VQmtIOSettings& settings = *VQmtIOSettings::IOSettingsRef();
    std::unique_ptr<HPxFileTranslator> dae(static_cast<HPxFileTranslator*>(DaeHoxaTranslator::creator()));
    // Set to true beforehand, so that the false seen by the command is the translator's doing and
    // the true found afterwards shows that it was restored.
    settings.SetBoolProp("Import|AdvOptGrp|UI|ShowUIMode", true);
    ASSERT_TRUE(dae->reader(File("/in/robot.dae"), "", HPxFileTranslator::kImportAccessMode));
    EXPECT_FALSE(gSeen.showUI);
    EXPECT_EQ(gSeen.args.back(), "QMTDAEHoxaTranslator");
    // The fallback is the opposite of the expected value, so a missing option fails the check
    // instead of passing by default. The checks after the export do the same.
    EXPECT_TRUE(settings.GetBoolProp("Import|AdvOptGrp|UI|ShowUIMode", false));

    HPxFileTranslator::setFileAccessMode(HPxFileTranslator::kExportActiveAccessMode);
    ASSERT_TRUE(dae->writer(File("/out/robot.dae"), "", HPxFileTranslator::kExportActiveAccessMode));
    HPxFileTranslator::setFileAccessMode(HPxFileTranslator::kUnknownAccessMode);
    EXPECT_TRUE(gSeen.selectionOnly);
    EXPECT_FALSE(settings.GetBoolProp("Export|IncludeGrp|SelectionOnly", true));
    EXPECT_TRUE(settings.GetBoolProp("Export|AdvOptGrp|UI|ShowUIMode", false));
}

// The DXF translator, registered with the others: an import adds to the
// scene whatever the merge option says, neither direction shows the options,
// and both put the user's options back.
TEST_F(TranslatorTest, DxfIsRegisteredAndRunsWithoutDialogAndRestoresTheOptions)
{
    const std::vector<std::string> names = hoxa::HoxaTestHost::translatorNames();
    EXPECT_NE(std::find(names.begin(), names.end(), "DXF_QMT"), names.end());
    VQmtIOSettings& settings = *VQmtIOSettings::IOSettingsRef();
    std::unique_ptr<HPxFileTranslator> dxf(static_cast<HPxFileTranslator*>(DxfHoxaTranslator::creator()));
    settings.SetBoolProp("Import|AdvOptGrp|UI|ShowUIMode", true);
    // A value other than 0, so that the forced 0 seen during the import can be told from the
    // user's 1 that must come back.
    settings.SetEnumProp("Import|IncludeGrp|MergeMode", 1);
    ASSERT_TRUE(dxf->reader(File("/in/plan.dxf"), "", HPxFileTranslator::kImportAccessMode));
    EXPECT_EQ(gSeen.args, (std::vector<std::string>{"-f", "/in/plan.dxf", "-caller", "QMTDXFHoxaTranslator"}));
    EXPECT_FALSE(gSeen.showUI);
    EXPECT_EQ(gSeen.mergeMode, 0);
    EXPECT_EQ(settings.GetEnumProp("Import|IncludeGrp|MergeMode", -1), 1);
    EXPECT_TRUE(settings.GetBoolProp("Import|AdvOptGrp|UI|ShowUIMode", false));
    // The settings object is shared, so the merge mode is put back by hand.
    settings.SetEnumProp("Import|IncludeGrp|MergeMode", 0);

    ASSERT_TRUE(dxf->writer(File("/out/plan.dxf"), "", HPxFileTranslator::kExportAccessMode));
    EXPECT_EQ(gSeen.args.back(), "QMTDXFHoxaTranslator");
    EXPECT_FALSE(gSeen.showUI);
    EXPECT_FALSE(gSeen.selectionOnly);
    EXPECT_TRUE(settings.GetBoolProp("Export|AdvOptGrp|UI|ShowUIMode", false));
}

// A failing command has to come out of reader as false. A path holding quotes, semicolons and
// backslashes has to arrive unchanged as a single argument.
TEST_F(TranslatorTest, FailedTransferFailsAndHostileNamesStayOneArgument)
{
    std::unique_ptr<HPxFileTranslator> qmt(static_cast<HPxFileTranslator*>(QmtHoxaTranslator::creator()));
    gSeen.fail = true;
    EXPECT_FALSE(qmt->reader(File("/in/scene.qmt"), "", HPxFileTranslator::kImportAccessMode));

    gSeen.fail = false;
    // Pasted unescaped into a quoted script string, the first quote would end that string and the
    // createNode command would run, leaving a node called evil.
    const std::string hostile = "/in/\"; createNode transform -n evil; \"\\.qmt";
    ASSERT_TRUE(qmt->reader(File(hostile.c_str()), "", HPxFileTranslator::kImportAccessMode));
    EXPECT_EQ(gSeen.args, (std::vector<std::string>{"-f", hostile, "-caller", "QMTHoxaTranslator"}));
    // The lookup throws when there is no such node, which shows that nothing in the path was
    // executed.
    EXPECT_THROW(hoxa::HoxaTestHost::node("evil"), std::runtime_error);
}

} // namespace
