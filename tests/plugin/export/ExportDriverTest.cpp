/*
 * Runs complete exports of small host scenes through QmtHoxaExport and checks what each one leaves
 * behind: the file, the exported scene, the log, the options and the host itself. A typical test
 * builds nodes with HoxaTestHost, sets options in mSettings, since the export takes them from
 * there, and then calls Export with a writer chosen by its description. Checks on exporter.mScene
 * need the exporter alive, while checks on the file come after the block that holds the exporter
 * has ended. FileText serves for checks on raw bytes, and ReadBack gives a scene that the test
 * destroys itself.
 */
#include "ExportTestHost.h"

#include "api/HFnAnimCurve.h"
#include "api/HGlobal.h"
#include "api/HTime.h"
#include "animation/fcurve/VFCurve.h"
#include "export/QmtHoxaExportOptions.h"
#include "api/HStatus.h"
#include "object/VQmtDocumentInfo.h"
#include "scene/attributes/VQmtNull.h"
#include "vqmtio/VQmtIOSettings.h"

#include "object/datatypes/qmtDateTime.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

namespace {

using exporttest::ExportTest;
using hoxa::HoxaTestHost;

// Binary mode keeps every byte as stored, which the searches for zero bytes and the comparison of
// two exports depend on. A file that is missing or cannot be opened gives an empty string, so an
// empty result also stands for "nothing written".
std::string FileText(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Builds the chain top > middle > leaf with a different channel set on each node, so that a value
// landing on the wrong node or channel shows up. The names must be free in the host scene, so a
// test that calls this twice resets the host in between.
void BuildHierarchy()
{
    HoxaTestHost::createNode("transform", "top");
    HoxaTestHost::createNode("transform", "middle", "top");
    HoxaTestHost::createNode("transform", "leaf", "middle");
    HoxaTestHost::setValue("top.translateX", 2.0);
    HoxaTestHost::setValue("middle.rotateY", 0.5);
    HoxaTestHost::setValue("leaf.scaleZ", 3.0);
}

TEST_F(ExportTest, WholeSceneBuildsTheHierarchyAndWritesTheFile)
{
    BuildHierarchy();
    const std::string path = Path("scene.qmt");
    {
        // The checks on exporter.mScene sit inside this block because the scene is reached through
        // the exporter; the file is read only after the exporter is gone.
        QmtHoxaExport exporter(mManager);
        EXPECT_TRUE(exporter.Export(path.c_str(), WriterId("QMT binary (*.qmt)")));
        EXPECT_EQ(exporter.mExportList, nullptr);
        EXPECT_EQ(exporter.mParentList, nullptr);
        QmtHoxaNode* top = Exported(exporter.mScene, "top");
        ASSERT_NE(top, nullptr);
        EXPECT_EQ(top->GetParent(), exporter.mRootNode);
        QmtHoxaNode* middle = Exported(exporter.mScene, "middle");
        ASSERT_NE(middle, nullptr);
        EXPECT_EQ(middle->GetParent(), top);
        QmtHoxaNode* leaf = Exported(exporter.mScene, "leaf");
        ASSERT_NE(leaf, nullptr);
        EXPECT_EQ(leaf->GetParent(), middle);
        EXPECT_DOUBLE_EQ(top->LclTranslation.Get()[0], 2.0);
        // The host value is in radians and the exported one in degrees: 0.5 * 57.29577951308232 is
        // about 28.6479. The conversion is why this check has a tolerance while the translation
        // and scaling are compared as doubles.
        EXPECT_NEAR(middle->LclRotation.Get()[1], 0.5 * 57.29577951308232, 1e-9);
        EXPECT_DOUBLE_EQ(leaf->LclScaling.Get()[2], 3.0);
        // The document tells which application wrote it and when.
        VQmtDocumentInfo* info = exporter.mScene->GetDocumentInfo();
        ASSERT_NE(info, nullptr);
        EXPECT_STREQ(info->Original_ApplicationName.Get().Buffer(), "Hoxa");
        EXPECT_STREQ(info->LastSaved_ApplicationVendor.Get().Buffer(), "Corvanta");
        EXPECT_STREQ(info->Original_FileName.Get().Buffer(), path.c_str());
        EXPECT_TRUE(info->Original_DateTime_GMT.Get() == info->LastSaved_DateTime_GMT.Get());
    }
    VQmtScene* read = ReadBack(path);
    // The search for "top" goes through the whole tree, while "middle" and "leaf" are then looked
    // up among the direct children, so the nesting is checked as well as the names.
    VQmtNode* top = read->GetRootNode()->FindChild("top", true);
    ASSERT_NE(top, nullptr);
    ASSERT_NE(top->FindChild("middle", false), nullptr);
    EXPECT_NE(top->FindChild("middle", false)->FindChild("leaf", false), nullptr);
    read->Destroy();
}

// The time stamps of an exported file: the time SOURCE_DATE_EPOCH gives,
// so that the same scene gives the same bytes, else the current time.
TEST_F(ExportTest, FilesAreStampedWithTheSourceDateEpochOrTheCurrentTime)
{
    BuildHierarchy();
    const char* const kVariable = "SOURCE_DATE_EPOCH";
    const char* saved = std::getenv(kVariable);
    // The text is copied because the setenv calls below may overwrite or free the storage getenv
    // points to. Afterwards the pointer only tells whether the variable was set at all.
    const std::string savedValue = saved != nullptr ? saved : "";
    const std::string path = Path("stamped.qmt");
    // Exports to the one path, puts the raw file into bytes and returns the original and
    // last-saved stamps as read back from the file. Each call overwrites the file of the call
    // before.
    auto exportAndReadStamps = [&](std::string& bytes) {
        {
            QmtHoxaExport exporter(mManager);
            EXPECT_TRUE(exporter.Export(path.c_str(), WriterId("QMT binary (*.qmt)")));
        }
        bytes = FileText(path);
        VQmtScene* read = ReadBack(path);
        VQmtDocumentInfo* info = read->GetDocumentInfo();
        // Stays a pair of empty strings when the file has no document info, which then fails the
        // comparison with the expected date instead of dereferencing null.
        std::pair<std::string, std::string> stamps;
        if (info != nullptr)
            stamps = {info->Original_DateTime_GMT.Get().toString().Buffer(),
                      info->LastSaved_DateTime_GMT.Get().toString().Buffer()};
        read->Destroy();
        return stamps;
    };

    // 1700000000 seconds after 1970 is 14 November 2023, 22:13:20 GMT,
    // whenever the file is written.
    setenv(kVariable, "1700000000", 1);
    std::string bytes;
    const auto fixed = exportAndReadStamps(bytes);
    EXPECT_EQ(fixed.first, "14/11/2023 22:13:20.000");
    EXPECT_EQ(fixed.second, fixed.first);
    EXPECT_NE(bytes.find("14/11/2023 22:13:20.000"), std::string::npos);

    // With the time fixed, the same scene exported again gives the same
    // bytes, in each of the native forms.
    for (const char* writer : {"QMT binary (*.qmt)", "QMT ascii (*.qmt)"}) {
        SCOPED_TRACE(writer);
        std::string first;
        std::string second;
        for (std::string* out : {&first, &second}) {
            // The stamps carry milliseconds, so the pause puts the two exports at different clock
            // times. A stamp taken from the clock would then make the bytes differ, where two
            // quick exports might agree by chance.
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            QmtHoxaExport exporter(mManager);
            ASSERT_TRUE(exporter.Export(path.c_str(), WriterId(writer)));
            *out = FileText(path);
        }
        ASSERT_FALSE(first.empty());
        // Comparing inside EXPECT_TRUE keeps a failure from printing two whole files, binary ones
        // among them.
        EXPECT_TRUE(first == second) << "the two exports differ";
    }

    // Without the variable, and with a value that is no number of seconds,
    // the current time; the second case is told to the user.
    struct Case
    {
        // Null means the variable is removed for this case, which is different from setting it to
        // some text.
        const char* value;
        // Whether a warning that names the variable is expected: an absent variable is normal and
        // stays quiet, an unusable value does not.
        bool warned;
    };
    for (const Case& c : {Case{nullptr, false}, Case{"yesterday", true}, Case{"-5", true}}) {
        SCOPED_TRACE(c.value != nullptr ? c.value : "(unset)");
        if (c.value != nullptr)
            setenv(kVariable, c.value, 1);
        else
            unsetenv(kVariable);
        // Starts from a fresh host scene, so the hierarchy has to be built again before the
        // export.
        HoxaTestHost::reset();
        BuildHierarchy();
        // Taken before the export, so the stamp may be somewhat later; the checks below therefore
        // compare only the year and the month.
        const std::time_t before = std::time(nullptr);
        const auto now = exportAndReadStamps(bytes);
        qmtDateTime stamp;
        ASSERT_TRUE(stamp.fromString(now.first.c_str())) << now.first;
        EXPECT_EQ(now.second, now.first);
        struct tm parts;
        gmtime_r(&before, &parts);
        // struct tm counts years from 1900 and months from 0, so November 2023 is held as 123 and
        // 10 and becomes 2023 and 11 here.
        EXPECT_EQ(stamp.year(), parts.tm_year + 1900);
        EXPECT_EQ(stamp.month(), parts.tm_mon + 1);
        const std::vector<std::string> warnings = HoxaTestHost::messages(hoxa::HostSession::MessageKind::Warning);
        const bool warned = std::any_of(warnings.begin(), warnings.end(), [&](const std::string& w) {
            return w.find(kVariable) != std::string::npos;
        });
        EXPECT_EQ(warned, c.warned);
    }
    // The environment belongs to the whole process, so the variable goes back to its former state
    // for the tests that run after this one. That includes removing it if it was not set before.
    if (saved != nullptr)
        setenv(kVariable, savedValue.c_str(), 1);
    else
        unsetenv(kVariable);
}

// The ASCII writer named writes text whatever the option that turns the
// binary writer into the ASCII form says.
TEST_F(ExportTest, TheAsciiWriterNamedWritesTextWhateverTheOption)
{
    BuildHierarchy();
    const std::string path = Path("form.qmt");
    for (int option : {0, 1}) {
        SCOPED_TRACE(option);
        mSettings->SetEnumProp("Export|AdvOptGrp|Qmt|AsciiQmt", option);
        {
            QmtHoxaExport exporter(mManager);
            ASSERT_TRUE(exporter.Export(path.c_str(), WriterId("QMT ascii (*.qmt)")));
        }
        const std::string text = FileText(path);
        ASSERT_FALSE(text.empty());
        // A zero byte is taken as the mark of the binary form;
        // NativeWriterFollowsTheTypeAndVersionOptions uses the same test in both directions.
        EXPECT_EQ(text.find('\0'), std::string::npos);
        VQmtScene* read = ReadBack(path);
        EXPECT_NE(read->GetRootNode()->FindChild("leaf", true), nullptr);
        read->Destroy();
    }
    mSettings->SetEnumProp("Export|AdvOptGrp|Qmt|AsciiQmt", 0);
}

// Reads the file only after the exporter is destroyed, so content that was unloaded to a temporary
// file during the export must have reached the output by then. The scale of 3 on "leaf" shows that
// values survive, not just node names.
TEST_F(ExportTest, TemporaryFilePeripheralKeepsTheWrittenContent)
{
    BuildHierarchy();
    HoxaTestHost::createNode("transform", "lamp");
    HoxaTestHost::createNode("pointLight", "lampShape", "lamp");
    HoxaTestHost::setValue("lampShape.intensity", 2.0);
    mSettings->SetBoolProp("Export|AdvOptGrp|AxisConvGrp|UseTmpFilePeripheral", true);
    const std::string path = Path("unloaded.qmt");
    {
        QmtHoxaExport exporter(mManager);
        ASSERT_TRUE(exporter.Export(path.c_str(), WriterId("QMT ascii (*.qmt)")));
    }
    mSettings->SetBoolProp("Export|AdvOptGrp|AxisConvGrp|UseTmpFilePeripheral", false);
    VQmtScene* read = ReadBack(path);
    VQmtNode* leaf = read->GetRootNode()->FindChild("leaf", true);
    ASSERT_NE(leaf, nullptr);
    EXPECT_DOUBLE_EQ(leaf->LclScaling.Get()[2], 3.0);
    EXPECT_NE(read->GetRootNode()->FindChild("lamp", true), nullptr);
    read->Destroy();
}

TEST_F(ExportTest, ExportLeavesTheHostSceneAndItsUndoQueueUnchanged)
{
    BuildHierarchy();
    HoxaTestHost::createNode("transform", "lamp");
    HoxaTestHost::createNode("spotLight", "lampShape", "lamp");
    HoxaTestHost::select({"middle"});
    // Recorded after the nodes are made and "middle" is selected, so the setup does not count as a
    // change. A selection-only export is used, which has to work from the selection and still
    // leave the host state as it was.
    const std::string before = HoxaTestHost::dump();
    const size_t undoDepth = hoxa::HostSession::instance().undoDepth();
    mSettings->SetBoolProp("Export|IncludeGrp|SelectionOnly", true);
    {
        QmtHoxaExport exporter(mManager);
        EXPECT_TRUE(exporter.Export(Path("scene.qmt").c_str(), WriterId("QMT binary (*.qmt)")));
    }
    EXPECT_EQ(HoxaTestHost::dump(), before);
    EXPECT_EQ(hoxa::HostSession::instance().undoDepth(), undoDepth);
}

// With "middle" selected, "leaf" comes along as its descendant and "top" as its ancestor, while
// the unrelated "other" stays out. "top" is needed to hold the hierarchy together and carries a
// null attribute with Look 0.
TEST_F(ExportTest, SelectionOnlyExportsTheSelectionWithItsAncestorsAsPlainTransforms)
{
    BuildHierarchy();
    HoxaTestHost::createNode("transform", "other");
    HoxaTestHost::select({"middle"});
    mSettings->SetBoolProp("Export|IncludeGrp|SelectionOnly", true);
    QmtHoxaExport exporter(mManager);
    EXPECT_TRUE(exporter.Export(Path("scene.qmt").c_str(), WriterId("QMT binary (*.qmt)")));
    EXPECT_EQ(Exported(exporter.mScene, "other"), nullptr);
    ASSERT_NE(Exported(exporter.mScene, "middle"), nullptr);
    EXPECT_NE(Exported(exporter.mScene, "leaf"), nullptr);
    QmtHoxaNode* top = Exported(exporter.mScene, "top");
    ASSERT_NE(top, nullptr);
    ASSERT_NE(top->GetNull(), nullptr);
    EXPECT_EQ(top->GetNull()->Look.Get(), 0);
    // Both lists are gone and the option is reset for the next export.
    EXPECT_EQ(exporter.mExportList, nullptr);
    EXPECT_FALSE(mSettings->GetBoolProp("Export|IncludeGrp|SelectionOnly", true));
}

// The path already holds known text, so a failed export that truncates, replaces or deletes the
// file changes what FileText returns.
TEST_F(ExportTest, AFailedWriteKeepsTheEarlierFile)
{
    BuildHierarchy();
    const std::string path = Path("kept.qmt");
    {
        std::ofstream earlier(path, std::ios::binary);
        earlier << "earlier content";
    }
    // A writer id that no writer answers to, and a file version whose
    // writer is missing.
    for (const int id : {9999}) {
        SCOPED_TRACE(id);
        {
            QmtHoxaExport exporter(mManager);
            EXPECT_FALSE(exporter.Export(path.c_str(), id));
        }
        EXPECT_EQ(FileText(path), "earlier content");
    }
    // This version has binary and ASCII writers, as the cases of
    // NativeWriterFollowsTheTypeAndVersionOptions show, but no encrypted one. Asking for the
    // encrypted writer therefore fails because of the combination, not because of an unknown id.
    mSettings->SetEnumProp("Export|AdvOptGrp|Qmt|kExportFileVersion", VString("QMT53_PL55"));
    {
        QmtHoxaExport exporter(mManager);
        EXPECT_FALSE(exporter.Export(path.c_str(), WriterId("QMT encrypted (*.qmt)")));
    }
    EXPECT_EQ(FileText(path), "earlier content");
    // The log says why.
    EXPECT_NE(FileText(Path("qmthoxalog.txt")).find("The QMT file version QMT53_PL55 cannot be written encrypted"),
              std::string::npos);
}

TEST_F(ExportTest, EncryptedDescriptionWritesAnEncryptedFile)
{
    BuildHierarchy();
    const std::string plain = Path("plain.qmt");
    const std::string encrypted = Path("encrypted.qmt");
    {
        QmtHoxaExport exporter(mManager);
        ASSERT_TRUE(exporter.Export(plain.c_str(), WriterId("QMT binary (*.qmt)")));
    }
    {
        QmtHoxaExport exporter(mManager);
        ASSERT_TRUE(exporter.Export(encrypted.c_str(), WriterId("QMT encrypted (*.qmt)")));
    }
    // The node names are readable in the plain file only.
    EXPECT_NE(FileText(plain).find("middle"), std::string::npos);
    EXPECT_EQ(FileText(encrypted).find("middle"), std::string::npos);
    // Reading the file back proves that it holds the scene. The search above would also find no
    // "middle" in an empty or missing file.
    VQmtScene* read = ReadBack(encrypted);
    EXPECT_NE(read->GetRootNode()->FindChild("leaf", true), nullptr);
    read->Destroy();
}

TEST_F(ExportTest, NativeWriterFollowsTheTypeAndVersionOptions)
{
    struct Case
    {
        // Value for the option that turns the binary writer into the ASCII form; the test names
        // the binary writer in every case.
        int ascii;
        const char* version;
        bool written;
        bool text;
    };
    const Case cases[] = {
        {0, "QMT200611", true, false},
        {1, "QMT200611", true, true},
        // The version-5 writers, binary and ASCII.
        {0, "QMT53_PL55", true, false},
        {1, "QMT53_PL55", true, true},
    };
    BuildHierarchy();
    int index = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(index);
        mSettings->SetEnumProp("Export|AdvOptGrp|Qmt|AsciiQmt", c.ascii);
        mSettings->SetEnumProp("Export|AdvOptGrp|Qmt|kExportFileVersion", VString(c.version));
        // Each case gets its own file, typed0.qmt to typed3.qmt, so output of an earlier case
        // cannot pass for that of the current one. The index is raised only here, after the trace
        // has taken its value.
        const std::string path = Path(("typed" + std::to_string(index++) + ".qmt").c_str());
        QmtHoxaExport exporter(mManager);
        EXPECT_EQ(static_cast<bool>(exporter.Export(path.c_str(), WriterId("QMT binary (*.qmt)"))), c.written);
        const std::string text = FileText(path);
        EXPECT_EQ(!text.empty(), c.written);
        if (c.written) {
            EXPECT_EQ(text.find('\0') == std::string::npos, c.text);
        }
    }
}

// Both "alpha" and "beta" are shared by two top nodes, yet only the first of them is expected in
// the log. The nodes without a namespace give no entry to look for.
TEST_F(ExportTest, TopNodesSharingANamespaceAreReportedOnce)
{
    ASSERT_TRUE(Run("namespace -add \"alpha\""));
    ASSERT_TRUE(Run("namespace -add \"beta\""));
    for (const char* name : {"alpha:one", "alpha:two", "beta:one", "beta:two", "plain", "other"})
        HoxaTestHost::createNode("transform", name);
    {
        QmtHoxaExport exporter(mManager);
        ASSERT_TRUE(exporter.Export(Path("spaces.qmt").c_str(), WriterId("QMT binary (*.qmt)")));
    }
    const std::string log = FileText(Path("qmthoxalog.txt"));
    // The escaped backslash searches for the two characters backslash and n, as they stand in the
    // logged text, not for a line break.
    EXPECT_NE(log.find("alpha\\n"), std::string::npos) << log;
    EXPECT_EQ(log.find("beta\\n"), std::string::npos) << log;
}

// Sets the three options before an export and expects all of them to be off afterwards. The result
// of Export is not checked, since only the reset matters here.
TEST_F(ExportTest, DriverResetsTheOneShotOptions)
{
    BuildHierarchy();
    for (const char* path : {"Export|IncludeGrp|Animation|BakeComplexAnimation|BakeFrameEndNoReset",
                             "Export|IncludeGrp|Animation|BakeComplexAnimation|BakeFrameStartNoReset",
                             "Export|IncludeGrp|Animation|BakeComplexAnimation|BakeFrameStepNoReset"})
        mSettings->SetBoolProp(path, true);
    {
        QmtHoxaExport exporter(mManager);
        exporter.Export(Path("scene.qmt").c_str(), WriterId("QMT binary (*.qmt)"));
    }
    for (const char* path : {"Export|IncludeGrp|Animation|BakeComplexAnimation|BakeFrameEndNoReset",
                             "Export|IncludeGrp|Animation|BakeComplexAnimation|BakeFrameStartNoReset",
                             "Export|IncludeGrp|Animation|BakeComplexAnimation|BakeFrameStepNoReset"})
        EXPECT_FALSE(mSettings->GetBoolProp(path, true)) << path;
}

TEST_F(ExportTest, CurveOptionsChangedBetweenTwoExportsCountInTheSecond)
{
    // Three keys of one value: the reducer leaves the first and the last.
    HoxaTestHost::createNode("transform", "slider");
    // The curve drives slider.translateX, so its keys are looked up later on the X channel of the
    // exported translation.
    HFnAnimCurve curve;
    HStatus status;
    curve.create(HoxaTestHost::plug("slider.translateX"), nullptr, &status);
    ASSERT_TRUE(status);
    for (double seconds : {0.0, 1.0, 2.0})
        curve.addKey(HTime(seconds, HTime::kSeconds), 1.5);

    const char* const reduce = "Export|IncludeGrp|Animation|CurveFilter|CurveFilterApplyCstKeyRed";
    const char* const autoOnly = "Export|IncludeGrp|Animation|CurveFilter|CurveFilterApplyCstKeyRed|AutoTangentsOnly";
    const char* const animation = "Export|IncludeGrp|Animation";
    struct Case
    {
        bool reduce;
        bool animation;
        int keys;
    };
    // Each export in turn, with the options changed since the last one.
    for (const Case& c : {Case{false, true, 3}, Case{true, true, 2}, Case{true, false, 0}, Case{false, true, 3}}) {
        // All three options are set in every round, so no case depends on what the previous one
        // left. The last case repeats the first and must give 3 keys again after rounds with 2 and
        // 0, which fails if option values are kept from one export to the next.
        mSettings->SetBoolProp(reduce, c.reduce);
        // Off, so that the reducer may remove the middle key whatever its tangent type.
        mSettings->SetBoolProp(autoOnly, false);
        mSettings->SetBoolProp(animation, c.animation);
        QmtHoxaExport exporter(mManager);
        ASSERT_TRUE(exporter.Export(Path("slider.qmt").c_str(), WriterId("QMT binary (*.qmt)")));
        QmtHoxaNode* slider = Exported(exporter.mScene, "slider");
        ASSERT_NE(slider, nullptr);
        VFCurve* keys = slider->LclTranslation.GetVFCurve("X");
        // A channel without animation may have no curve at all; a null pointer counts as 0 keys,
        // which is the expected result with animation switched off.
        EXPECT_EQ(keys != nullptr ? keys->KeyGetCount() : 0, c.keys)
            << "reduce " << c.reduce << ", animation " << c.animation;
    }
    // Outside an export the options are read as they are now.
    mSettings->SetBoolProp(reduce, true);
    // The last exporter went out of scope with the loop, so each change of a setting must show in
    // the very next read.
    EXPECT_TRUE(QmtHoxaExportOptions::ReduceKeys());
    mSettings->SetBoolProp(reduce, false);
    EXPECT_FALSE(QmtHoxaExportOptions::ReduceKeys());
    mSettings->SetBoolProp(autoOnly, true);
    // This holds although key reduction was switched off just above: the two options are read
    // independently of each other.
    EXPECT_TRUE(QmtHoxaExportOptions::ReduceKeepsNonAutoKeys());
    mSettings->SetBoolProp(animation, true);
    EXPECT_TRUE(QmtHoxaExportOptions::Animation());
}

} // namespace
