/*
 * Checks how the option tree is saved as XML presets and loaded back, through plain files, the
 * documents folder, a registry file and text in memory. The fixture fills the tree with its
 * options first, because a preset changes options that exist and does not create missing ones. A
 * typical test sets values, saves, changes them or builds a second tree, loads, and then compares
 * values together with the list of refused attributes. Tests that change environment variables or
 * the configuration folder put them back, since that state belongs to the whole process. The last
 * test exercises the static XML helpers without a tree.
 */
#include "OptionsTestSupport.h"
#include "StandardErrorCapture.h"

#include "base/core/VLibEnvironment.h"
#include "object/datatypes/QmtDataTypes.h"
#include "vqmtio/VQmtCommonIOSettings.h"

#include <libxml/tree.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Reads in binary so that comparisons see the exact bytes. A file that cannot be opened gives an
// empty text, so absence is tested with Exists instead.
std::string ReadText(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

bool Exists(const std::string& path)
{
    struct stat info;
    return stat(path.c_str(), &info) == 0;
}

// Joins the refusals with a line break after each, so an empty text means nothing was refused. The
// list describes the latest load; entries of earlier loads do not remain in it.
std::string Refusals(VQmtIOSettings& settings)
{
    std::string all;
    const VStringList& refusals = settings.GetPresetRefusals();
    for (int i = 0; i < refusals.GetCount(); ++i)
        all += std::string(refusals.GetStringAt(i)) + "\n";
    return all;
}

// Adds a filled tree and file cleanup to the base fixture. Paths obtained through File are deleted
// after the test, even when an assertion ends it early.
class PresetTest : public OptionsTest
{
protected:
    void SetUp() override
    {
        OptionsTest::SetUp();
        FillWholeTree(*settings);
    }

    void TearDown() override
    {
        // Some of these paths are registered for files that must not come into being; removing a
        // missing file simply fails without effect.
        for (const std::string& file : files)
            remove(file.c_str());
        OptionsTest::TearDown();
    }

    // The path is recorded before anything is written to it, which is what makes the cleanup
    // independent of how far the test gets.
    std::string File(const char* name)
    {
        files.push_back(TempPath(name));
        return files.back();
    }

    // Loads the text as a preset into the tree.
    bool Load(const std::string& text) { return settings->ReadXmlText(text.data(), text.size()); }

    std::vector<std::string> files;
};

} // namespace

TEST_F(PresetTest, AnOptionIsWrittenWithItsAttributesInOrder)
{
    VString file(File("camera.xml").c_str());
    VString path("Import|IncludeGrp|Camera");
    ASSERT_TRUE(settings->WriteXmlPropToFile(file, path));
    // The option named by the path becomes the root element, without its parent groups around it.
    // The flags come first, then the six labels, then type and value; the text is compared whole,
    // so a change in this order shows up here.
    EXPECT_EQ(ReadText(file.Buffer()),
              "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
              "<Camera UIH=\"0\" UID=\"0\" UIG=\"0\" UIBG=\"0\" lbENU=\"Cameras\" lbDEU=\"\" lbFRA=\"\" lbJPN=\"\" "
              "lbKOR=\"\" lbCHS=\"\" dt=\"Bool\" v=\"1\"/>\n");

    const std::string import = File("import.xml");
    VString importFile(import.c_str());
    VString importPath("Import");
    ASSERT_TRUE(settings->WriteXmlPropToFile(importFile, importPath));
    const std::string text = ReadText(import);
    // A group carries flags and labels but no type or value, and has two flags, UIX and UIP, that
    // the option above lacks.
    EXPECT_NE(text.find("<IncludeGrp UIH=\"0\" UID=\"0\" UIG=\"1\" UIX=\"1\" UIP=\"0\" lbENU=\"Include\" lbDEU=\"\" "
                        "lbFRA=\"\" lbJPN=\"\" lbKOR=\"\" lbCHS=\"\">"),
              std::string::npos);
    // Groups that are not saved are left out with everything below them.
    EXPECT_EQ(text.find("AxisConvGrp"), std::string::npos);
    EXPECT_EQ(text.find("FileFormat"), std::string::npos);
    // Hidden options are saved like any other.
    EXPECT_NE(text.find("<PlugInVersion UIH=\"1\""), std::string::npos);
    // An enumeration is saved with both the selected text and its index, followed by its items, so
    // a reader can select by text first.
    EXPECT_NE(text.find("enumSelected=\"Add and Update scene elements\" v=\"0\" enumItem_0="), std::string::npos);

    VString missing("Import|NoSuchGroup");
    VString nowhere(File("never.xml").c_str());
    // A path that names no option makes the write fail before a file is created.
    EXPECT_FALSE(settings->WriteXmlPropToFile(nowhere, missing));
    EXPECT_FALSE(Exists(nowhere.Buffer()));
}

TEST_F(PresetTest, APresetFileIsReplacedOnlyWhenComplete)
{
    const std::string folder = TempPath("replace");
    mkdir(folder.c_str(), 0700);
    const std::string target = folder + "/last.qmtexportpreset";
    {
        std::ofstream out(target);
        // The inner scope closes the stream, so the old content is on disk before the preset
        // replaces it.
        out << "old";
    }
    VString file(target.c_str());
    VString path("Export");
    ASSERT_TRUE(settings->WriteXmlPropToFile(file, path));
    EXPECT_EQ(ReadText(target).find("<?xml"), 0u);
    // Nothing but the target is left in the folder.
    int entries = 0;
    if (DIR* dir = opendir(folder.c_str())) {
        // Skips "." and "..", which start with a dot and have at most two characters. Longer
        // hidden names still count, so a leftover temporary file starting with a dot would be
        // noticed: "last.qmtexportpreset" alone gives 1.
        while (dirent* entry = readdir(dir))
            entries += entry->d_name[0] != '.' || std::string(entry->d_name).size() > 2 ? 1 : 0;
        closedir(dir);
    }
    EXPECT_EQ(entries, 1);
    // A folder that does not exist gets no file.
    VString lost((folder + "/missing/x.qmtexportpreset").c_str());
    // The missing parent folder is not created on the way; the write just fails.
    EXPECT_FALSE(settings->WriteXmlPropToFile(lost, path));
    remove(target.c_str());
    rmdir(folder.c_str());
}

TEST_F(PresetTest, SavingAndLoadingIntoAFreshTreeGivesEqualValues)
{
    // One value of each kind is changed, so that the comparison below does not pass on defaults
    // alone.
    settings->SetBoolProp("Import|IncludeGrp|Camera", false);
    settings->SetIntProp("Export|IncludeGrp|Animation|BakeComplexAnimation|BakeFrameEnd", 321);
    settings->SetDoubleProp(
        "Export|IncludeGrp|Animation|CurveFilter|CurveFilterApplyCstKeyRed|CurveFilterCstKeyRedRPrec", 0.25);
    // The markup characters, quotes and line break must be escaped in the attribute. An XML parser
    // turns a raw line break inside an attribute into a space, so it would not come back as it
    // was.
    settings->SetStringProp("Import|PlugInGrp|PresetSelected", VString("Studio <&> \"quoted\"\nline"));
    settings->SetEnumProp("Import|IncludeGrp|MergeMode", 2);
    // Selected by its text here, while MergeMode above is selected by index; both ways of setting
    // have to survive the round trip.
    settings->SetEnumProp("Export|AdvOptGrp|Qmt|kExportFileVersion", VString("QMT60_PL60"));
    // The tree's own time options are not saved (they sit below FileFormat): one of the host's.
    const VTime zero(0);
    settings->AddProperty(settings->GetProperty("Import|IncludeGrp"), "Start", DTTime, "Start", &zero, eQmtTime);
    VTime start;
    start.SetTime(0, 0, 2, 5);
    settings->SetVTimeProp("Import|IncludeGrp|Start", start);

    VString whole(File("whole.xml").c_str());
    ASSERT_TRUE(settings->WriteXMLFile(whole));

    VQmtIOSettings* fresh = NewTree();
    ASSERT_NE(fresh, nullptr);
    FillWholeTree(*fresh);
    // The added option has to exist in the second tree as well before loading, as the file
    // supplies its value and not the option itself.
    fresh->AddProperty(fresh->GetProperty("Import|IncludeGrp"), "Start", DTTime, "Start", &zero, eQmtTime);
    ASSERT_TRUE(fresh->ReadXMLFile(whole));
    EXPECT_EQ(Refusals(*fresh), "");
    // The second argument is the answer for a missing option. Here and below it differs from the
    // expected value, so an option that was not found cannot pass for a loaded one.
    EXPECT_FALSE(fresh->GetBoolProp("Import|IncludeGrp|Camera", true));
    EXPECT_EQ(fresh->GetIntProp("Export|IncludeGrp|Animation|BakeComplexAnimation|BakeFrameEnd", 0), 321);
    EXPECT_STREQ(fresh->GetStringProp("Import|PlugInGrp|PresetSelected", VString("")), "Studio <&> \"quoted\"\nline");
    EXPECT_STREQ(fresh->GetEnumProp("Export|AdvOptGrp|Qmt|kExportFileVersion", VString("")), "QMT60_PL60");
    EXPECT_EQ(fresh->GetVTimeProp("Import|IncludeGrp|Start", VTime()).Get(), start.Get());

    // Every saved value: the two trees write the same document.
    VString again(File("again.xml").c_str());
    ASSERT_TRUE(fresh->WriteXMLFile(again));
    // Comparing the two documents covers the saved values that are not checked by name above, such
    // as the filter precision.
    EXPECT_EQ(ReadText(whole.Buffer()), ReadText(again.Buffer()));
    fresh->Destroy();
}

TEST_F(PresetTest, APresetSetsValuesOnlyAndReportsWhatItWasRefused)
{
    // The fixture unhides a hidden group and option, disables an option,
    // sets values outside their limits (above the maximum, not a number),
    // another minimum, the version-check address, an index past the values,
    // a value list with one more value and an element that names no option.
    VString preset(QMT_TEST_DATA_DIR "/presets/refused.qmtexportpreset");
    // Refused attributes do not make the load fail. It still returns true, and the refusals are
    // the way to learn what was left out.
    ASSERT_TRUE(settings->ReadXMLFile(preset));

    // Each line gives the option's path and the attribute that was refused. Refusal works per
    // attribute and not per option, so one option can have its flag rejected and its value
    // accepted.
    EXPECT_EQ(Refusals(*settings), "Export|PlugInGrp: UIH\n"
                                   "Export|PlugInGrp|PlugInVersion: UIH\n"
                                   "Export|IncludeGrp|Light: UID\n"
                                   "Export|IncludeGrp|Animation|CurveFilter|CurveFilterApplyCstKeyRed|"
                                   "CurveFilterCstKeyRedTPrec: v\n"
                                   "Export|IncludeGrp|Animation|CurveFilter|CurveFilterApplyCstKeyRed|"
                                   "CurveFilterCstKeyRedRPrec: min\n"
                                   "Export|IncludeGrp|Animation|CurveFilter|CurveFilterApplyCstKeyRed|"
                                   "CurveFilterCstKeyRedSPrec: v\n"
                                   "Export|AdvOptGrp|UI|kPluginVersionsURL: v\n"
                                   "Export|AdvOptGrp|Qmt|kExportFileVersion: v\n");
    // The values around the refused ones are in.
    EXPECT_EQ(settings->GetIntProp("Export|PlugInGrp|PlugInUIWidth", 0), 800);
    // The attempt to unhide this option was refused, yet the value next to it was taken.
    EXPECT_STREQ(settings->GetStringProp("Export|PlugInGrp|PlugInVersion", VString("")), "9999");
    EXPECT_FALSE(settings->GetBoolProp("Export|IncludeGrp|Camera", true));
    EXPECT_TRUE(settings->GetBoolProp("Export|IncludeGrp|Light", false));
    EXPECT_FALSE(settings->GetBoolProp("Export|AdvOptGrp|UI|ShowUIMode", true));
    EXPECT_STREQ(settings->GetEnumProp("Export|AdvOptGrp|Qmt|AsciiQmt", VString("")), "ASCII");
    // The trailing separator lets the option names be appended directly to form full paths.
    const char* reducer = "Export|IncludeGrp|Animation|CurveFilter|CurveFilterApplyCstKeyRed|";
    // For this option the new minimum was refused while the value 0.5 was accepted; the limit is
    // checked further down and is still 0.
    EXPECT_DOUBLE_EQ(settings->GetDoubleProp((std::string(reducer) + "CurveFilterCstKeyRedRPrec").c_str(), 0), 0.5);
    EXPECT_DOUBLE_EQ(settings->GetDoubleProp((std::string(reducer) + "CurveFilterCstKeyRedOPrec").c_str(), 0), 0.125);
    // The refused ones kept their values, flags and limits.
    EXPECT_DOUBLE_EQ(settings->GetDoubleProp((std::string(reducer) + "CurveFilterCstKeyRedTPrec").c_str(), 0), 0.00009);
    EXPECT_DOUBLE_EQ(settings->GetDoubleProp((std::string(reducer) + "CurveFilterCstKeyRedSPrec").c_str(), 0), 0.004);
    VQmtProperty rotation = settings->GetProperty((std::string(reducer) + "CurveFilterCstKeyRedRPrec").c_str());
    EXPECT_EQ(rotation.GetMinLimit(), 0.0);
    EXPECT_TRUE(settings->GetProperty("Export|PlugInGrp").GetFlag(QmtPropertyFlags::eUIHidden));
    EXPECT_TRUE(settings->GetProperty("Export|PlugInGrp|PlugInVersion").GetFlag(QmtPropertyFlags::eUIHidden));
    EXPECT_FALSE(settings->GetProperty("Export|IncludeGrp|Light").GetFlag(QmtPropertyFlags::eUIDisabled));
    EXPECT_STREQ(settings->GetStringProp("Export|AdvOptGrp|UI|kPluginVersionsURL", VString("")), kQmtPluginVersionsURL);
    // The index past the end was refused, so the first entry stays selected. The fallback -1 would
    // show up if the option were missing.
    EXPECT_EQ(settings->GetEnumProp("Export|AdvOptGrp|Qmt|kExportFileVersion", -1), 0);
    // A value the enumeration lacked is added after its own.
    VQmtProperty ascii = settings->GetProperty("Export|AdvOptGrp|Qmt|AsciiQmt");
    // The two values the option already had keep places 0 and 1, and the one added by the preset
    // follows at index 2.
    EXPECT_EQ(ascii.GetEnumCount(), 3);
    EXPECT_STREQ(ascii.GetEnumValue(2), "Other");
    // Elements that name no option are skipped with their children.
    EXPECT_FALSE(settings->GetProperty("Export|IncludeGrp|Unknown").IsValid());
}

TEST_F(PresetTest, AWellFormedPresetLoadsWithoutRefusals)
{
    VString preset(QMT_TEST_DATA_DIR "/presets/include.qmtimportpreset");
    ASSERT_TRUE(settings->ReadXMLFile(preset));
    // Counterpart to the refused fixture: ordinary values must pass without leaving an entry in
    // the list.
    EXPECT_EQ(Refusals(*settings), "");
    EXPECT_STREQ(settings->GetEnumProp("Import|IncludeGrp|MergeMode", VString("")), "Update scene elements");
    EXPECT_FALSE(settings->GetBoolProp("Import|IncludeGrp|Camera", true));
    EXPECT_EQ(settings->GetIntProp("Import|PlugInGrp|PlugInUIWidth", 0), 720);
}

// A selection text that matches wins over the index. The index is used when the text is absent or
// unknown, which lets a preset survive a change in the order of the items.
TEST_F(PresetTest, EnumerationsAreSelectedByTheirTextBeforeTheirIndex)
{
    struct Case
    {
        const char* mAttributes;
        int mSelected;
    };
    // In the second case v says 0, but "Add to scene" is item 2, so 2 is selected. In the third
    // the lower-case text matches nothing and v decides, giving 1.
    const Case cases[] = {
        {"v=\"1\"", 1},
        {"v=\"0\" enumSelected=\"Add to scene\"", 2},
        {"v=\"1\" enumSelected=\"add to scene\"", 1}, // the text is matched exactly
        {"v=\"1\" enumSelected=\"No such value\"", 1},
        {"v=\"-1\"", 0}, // refused: the selection stays
    };
    for (const Case& c : cases) {
        // Back to 0 before each case, so that a selection left by the previous one cannot be
        // mistaken for a result.
        settings->SetEnumProp("Import|IncludeGrp|MergeMode", 0);
        ASSERT_TRUE(Load(std::string("<Import><IncludeGrp><MergeMode dt=\"Enum\" ") + c.mAttributes +
                         "/></IncludeGrp></Import>"));
        // No item has the index -9, so this fallback cannot be confused with a real selection.
        EXPECT_EQ(settings->GetEnumProp("Import|IncludeGrp|MergeMode", -9), c.mSelected) << c.mAttributes;
    }
}

TEST_F(PresetTest, APresetGivesLabelsAndAddsTheEnumerationValuesItNames)
{
    VQmtProperty mergeMode = settings->GetProperty("Import|IncludeGrp|MergeMode");
    // The number of items is taken before loading, and the expectations below are counted from it.
    const int count = mergeMode.GetEnumCount();
    ASSERT_GT(count, 0);
    const std::string first = mergeMode.GetEnumValue(0);
    // The same text in lower case, to show that adding items ignores case even though selecting by
    // text does not.
    std::string lowered = first;
    for (char& c : lowered)
        c = static_cast<char>(tolower(static_cast<unsigned char>(c)));
    // The items: an existing value in other case, a new value twice, and one
    // after a gap in the numbers.
    VString preset(File("labels.qmtimportpreset").c_str());
    {
        std::ofstream out(preset.Buffer());
        // Of these items just one is new. Item 0 exists already apart from its case, item 1 adds
        // "Replace" and item 2 repeats it. Number 3 is missing, so the reading stops before item
        // 4, and "enumItem_03" does not count as number 3.
        out << "<Import lbENU=\"Importing\"><IncludeGrp lbDEU=\"Einbeziehen\" lbJPN=\"\">"
               "<MergeMode dt=\"Enum\" v=\"0\" enumSelected=\"Replace\" enumItem_0=\""
            << lowered
            << "\" enumItem_1=\"Replace\" enumItem_2=\"Replace\" enumItem_4=\"Skipped\" "
               "enumItem_03=\"Padded\"/></IncludeGrp></Import>";
    }
    ASSERT_TRUE(settings->ReadXMLFile(preset));
    EXPECT_EQ(Refusals(*settings), "");

    // The handle obtained before the load sees the added item, so it refers to the live option and
    // not to a copy of its values.
    ASSERT_EQ(mergeMode.GetEnumCount(), count + 1);
    // The item that was matched without regard to case keeps its own spelling.
    EXPECT_STREQ(mergeMode.GetEnumValue(0), first.c_str());
    EXPECT_STREQ(mergeMode.GetEnumValue(count), "Replace");
    // v says 0 but the text names an item from this same preset, so the items have to be added
    // before the selection is made.
    EXPECT_STREQ(settings->GetEnumProp("Import|IncludeGrp|MergeMode", VString("")), "Replace");

    // Labels present in the preset replace the option's, the others stay;
    // the root element's go to the option it names.
    VQmtProperty include = settings->GetProperty("Import|IncludeGrp");
    const PropInfo* info = settings->GetPropInfo(include);
    ASSERT_NE(info, nullptr);
    // Labels are indexed in the order in which they are saved: 0 is lbENU, 1 is lbDEU, 2 is lbFRA
    // and 3 is lbJPN. The preset gave no lbENU for this group, so "Include" stays.
    EXPECT_STREQ(info->mLabels.GetStringAt(0), "Include");
    EXPECT_STREQ(info->mLabels.GetStringAt(1), "Einbeziehen");
    EXPECT_STREQ(info->mLabels.GetStringAt(3), "");
    VQmtProperty import = settings->GetProperty("Import");
    EXPECT_STREQ(settings->GetPropInfo(import)->mLabels.GetStringAt(0), "Importing");

    // What the tree now holds is saved and loaded again as it is.
    VString saved(File("saved.qmtimportpreset").c_str());
    VString path("Import");
    ASSERT_TRUE(settings->WriteXmlPropToFile(saved, path));
    // A second tree that has not seen "Replace" must learn it from the saved items before it can
    // select it.
    VQmtIOSettings* fresh = NewTree();
    ASSERT_NE(fresh, nullptr);
    FillWholeTree(*fresh);
    ASSERT_TRUE(fresh->ReadXMLFile(saved));
    EXPECT_EQ(Refusals(*fresh), "");
    EXPECT_STREQ(fresh->GetEnumProp("Import|IncludeGrp|MergeMode", VString("")), "Replace");
    VQmtProperty freshInclude = fresh->GetProperty("Import|IncludeGrp");
    EXPECT_STREQ(fresh->GetPropInfo(freshInclude)->mLabels.GetStringAt(1), "Einbeziehen");
    fresh->Destroy();
}

TEST_F(PresetTest, BrokenOrHostileDocumentsReadNothing)
{
    // A document that is no XML reads nothing and gives the parser's reason,
    // printing nothing: bytes that do not convert from the encoding the
    // document declares are named as such.
    const struct
    {
        std::string text;
        const char* reason;
    } broken[] = {
        {"<Import><IncludeGrp>", "(line 1: "},
        {"not xml at all", "(line 1: "},
        {std::string("<?xml version=\"1.0\" encoding=\"Shift_JIS\"?>\n<Import v=\"") + "\x82\xa0\xff\xfe\x80\xa0" +
             "\"/>\n",
         "input conversion failed"},
    };
    for (const auto& b : broken) {
        SCOPED_TRACE(b.text);
        // Starts as true so that the false checked below has to come from the load.
        bool loaded = true;
        // The load runs inside the capture, which returns what was written to standard error. It
        // must be empty, because the reason belongs in the refusals and not on the console.
        EXPECT_EQ(qmttest::StandardErrorOf([&] { loaded = Load(b.text); }), "");
        EXPECT_FALSE(loaded);
        // Searching backwards from position 0 can match at the beginning only, so this asks
        // whether the text starts with these words.
        EXPECT_EQ(Refusals(*settings).rfind("the preset cannot be read as XML (", 0), 0u) << Refusals(*settings);
        EXPECT_NE(Refusals(*settings).find(b.reason), std::string::npos) << Refusals(*settings);
        const std::string file = File("broken.qmtexportpreset");
        // The temporary stream is closed at the end of this statement, so the file is complete
        // when it is read below. The same bytes must give the same kind of reason from a file as
        // from memory.
        std::ofstream(file, std::ios::binary) << b.text;
        VString path(file.c_str());
        EXPECT_EQ(qmttest::StandardErrorOf([&] { loaded = settings->ReadXMLFile(path); }), "");
        EXPECT_FALSE(loaded);
        EXPECT_EQ(Refusals(*settings).rfind("the preset cannot be read as XML (", 0), 0u) << Refusals(*settings);
        EXPECT_NE(Refusals(*settings).find(b.reason), std::string::npos) << Refusals(*settings);
    }
    EXPECT_FALSE(settings->ReadXmlText(nullptr, 0));
    VString missing(File("missing.xml").c_str());
    EXPECT_FALSE(settings->ReadXMLFile(missing));

    // Documents with a document type are not read: no external entity is
    // fetched and no entity expanded, however deeply nested.
    const std::string secret = File("secret.txt");
    {
        std::ofstream out(secret);
        out << "SECRET";
    }
    // If the entity were resolved, the content of the file written above would end up as the
    // option's value.
    const std::string external = "<?xml version=\"1.0\"?>\n<!DOCTYPE Import [<!ENTITY e SYSTEM \"file://" + secret +
                                 "\">]>\n<Import><PlugInGrp><PresetSelected dt=\"VString\" v=\"&e;\"/></PlugInGrp>"
                                 "</Import>";
    // Each entity refers ten times to the one before it, starting from the three letters of l0.
    // Expanded, l9 would be ten to the ninth copies, about three billion characters, so reading
    // has to stop before expansion.
    std::string laughs = "<?xml version=\"1.0\"?>\n<!DOCTYPE Import [<!ENTITY l0 \"lol\">";
    for (int i = 1; i < 10; ++i) {
        laughs += "<!ENTITY l" + std::to_string(i) + " \"";
        for (int k = 0; k < 10; ++k)
            laughs += "&l" + std::to_string(i - 1) + ";";
        laughs += "\">";
    }
    laughs += "]>\n<Import><PlugInGrp><PresetSelected dt=\"VString\" v=\"&l9;\"/></PlugInGrp></Import>";
    for (const std::string& text : {external, laughs}) {
        EXPECT_FALSE(Load(text));
        // The parser's refusal of the entities, or the document type's.
        EXPECT_EQ(Refusals(*settings).rfind("the preset ", 0), 0u) << Refusals(*settings);
        // The load must leave the option untouched; the fallback "?" would show that the option
        // itself was not found.
        EXPECT_STREQ(settings->GetStringProp("Import|PlugInGrp|PresetSelected", VString("?")), "");
    }
    // An enumeration is not set from a text or a number given as another kind.
    ASSERT_TRUE(Load("<Import><IncludeGrp><MergeMode dt=\"Integer\" v=\"7\"/><Light v=\"0\"/></IncludeGrp>"
                     "</Import>"));
    EXPECT_EQ(settings->GetEnumProp("Import|IncludeGrp|MergeMode", -1), 0);
    // MergeMode is refused because its declared type is not that of an enumeration, although the
    // load as a whole succeeds. The element without a type adds no entry to the list.
    EXPECT_EQ(Refusals(*settings), "Import|IncludeGrp|MergeMode: v\n");

    // A root that names no option reads nothing and still succeeds.
    EXPECT_TRUE(Load("<Nothing><IncludeGrp><Camera dt=\"Bool\" v=\"0\"/></IncludeGrp></Nothing>"));
    // Camera is still on, so the matching group and option names below an unknown root were not
    // applied to another part of the tree.
    EXPECT_TRUE(settings->GetBoolProp("Import|IncludeGrp|Camera", false));
    // "IOSRoot" stands for the whole tree.
    EXPECT_TRUE(Load("<IOSRoot><Import><IncludeGrp><Camera dt=\"Bool\" v=\"0\"/></IncludeGrp></Import></IOSRoot>"));
    EXPECT_FALSE(settings->GetBoolProp("Import|IncludeGrp|Camera", true));
}

TEST_F(PresetTest, TheDocumentsStoreStaysInsideItsFolder)
{
    const std::string folder = TempPath("documents");
    mkdir(folder.c_str(), 0700);
    mkdir((folder + "/Presets").c_str(), 0700);
    // The text is copied before the variable is changed, because the pointer from getenv may no
    // longer be valid afterwards. Later the pointer serves just to tell whether the variable was
    // set.
    const char* previous = getenv("XDG_DOCUMENTS_DIR");
    const std::string saved = previous != nullptr ? previous : "";
    setenv("XDG_DOCUMENTS_DIR", folder.c_str(), 1);
    EXPECT_STREQ(settings->GetUserMyDocumentDir(), folder.c_str());

    VString presets("Presets");
    VString path("Import");
    struct Case
    {
        const char* mFolder;
        const char* mFile;
    };
    // The file part must be a plain name, without either kind of slash and neither empty nor "..".
    // The folder part must be relative and stay below the documents folder: "Presets/../.." would
    // climb one level above it.
    const Case refused[] = {{"Presets", "../escape.qmtimportpreset"},   {"Presets", "sub/name.qmtimportpreset"},
                            {"Presets", "back\\slash.qmtimportpreset"}, {"..", "up.qmtimportpreset"},
                            {"/tmp", "absolute.qmtimportpreset"},       {"Presets", ""},
                            {"Presets/../..", "deep.qmtimportpreset"},  {"Presets", ".."}};
    for (const Case& c : refused) {
        VString caseFolder(c.mFolder);
        VString caseFile(c.mFile);
        // Writing and reading have to refuse the same names, so each pair is tried both ways.
        EXPECT_FALSE(settings->WriteXmlPropToMyDocument(caseFolder, caseFile, path)) << c.mFolder << " " << c.mFile;
        EXPECT_FALSE(settings->ReadXmlPropFromMyDocument(caseFolder, caseFile)) << c.mFolder << " " << c.mFile;
    }
    // This is where the first pair would have landed if ".." had been followed.
    EXPECT_FALSE(Exists(folder + "/escape.qmtimportpreset"));

    VString name("User defined.qmtimportpreset");
    settings->SetBoolProp("Import|IncludeGrp|Light", false);
    ASSERT_TRUE(settings->WriteXmlPropToMyDocument(presets, name, path));
    files.push_back(folder + "/Presets/User defined.qmtimportpreset");
    EXPECT_TRUE(Exists(files.back()));
    // The value is turned back on after saving, so the false read below can have come from the
    // stored preset alone.
    settings->SetBoolProp("Import|IncludeGrp|Light", true);
    ASSERT_TRUE(settings->ReadXmlPropFromMyDocument(presets, name));
    EXPECT_FALSE(settings->GetBoolProp("Import|IncludeGrp|Light", true));

    // Without an absolute folder from the environment there is no store.
    const char* home = getenv("HOME");
    // HOME is changed too, as it could otherwise supply a documents folder once the relative one
    // is rejected. With neither usable, the folder is reported as empty and writing fails.
    const std::string savedHome = home != nullptr ? home : "";
    setenv("XDG_DOCUMENTS_DIR", "relative/folder", 1);
    setenv("HOME", "", 1);
    EXPECT_STREQ(settings->GetUserMyDocumentDir(), "");
    EXPECT_FALSE(settings->WriteXmlPropToMyDocument(presets, name, path));
    setenv("HOME", savedHome.c_str(), 1);
    // A variable that was not set before is removed again, since an empty one is not the same as
    // an absent one.
    if (previous != nullptr)
        setenv("XDG_DOCUMENTS_DIR", saved.c_str(), 1);
    else
        unsetenv("XDG_DOCUMENTS_DIR");
    rmdir((folder + "/Presets").c_str());
    rmdir(folder.c_str());
}

TEST_F(PresetTest, TheRegistryStoreKeepsTheDocumentOnOneEntry)
{
    const std::string folder = TempPath("config");
    mkdir(folder.c_str(), 0700);
    // The configuration folder is a setting of the whole process, so its text is kept and set
    // again at the end.
    const std::string previous = VLib_GetConfigDirectory() != nullptr ? VLib_GetConfigDirectory() : "";
    VLib_SetConfigDirectory(folder.c_str());

    VString registry("qmtplugins2009.1registry.txt");
    VString key("Import");
    VString value("LastSavedImport");
    VString path("Import");
    // Entry 3 is saved, entry 0 is selected, and loading has to bring back entry 3, whose text is
    // "Meters".
    settings->SetEnumProp("Import|AdvOptGrp|UnitsGrp|UnitsSelector", 3);
    ASSERT_TRUE(settings->WriteXmlPropToRegistry(key, value, path, registry));
    settings->SetEnumProp("Import|AdvOptGrp|UnitsGrp|UnitsSelector", 0);
    ASSERT_TRUE(settings->ReadXmlPropFromRegistry(key, value, registry));
    EXPECT_STREQ(settings->GetEnumProp("Import|AdvOptGrp|UnitsGrp|UnitsSelector", VString("")), "Meters");
    VString other("Nothing");
    // A value name under which nothing was stored gives false.
    EXPECT_FALSE(settings->ReadXmlPropFromRegistry(key, other, registry));
    EXPECT_EQ(settings->ReadXmlDocFromRegistry(nullptr, &key, &value), nullptr);
    VString missing("Import|None");
    // As with files, a path that names no option is refused when writing to the registry.
    EXPECT_FALSE(settings->WriteXmlPropToRegistry(key, value, missing, registry));

    remove((folder + "/" + registry.Buffer()).c_str());
    // A backup file can lie beside the registry file under the same name with this ending. It has
    // to go as well, or the folder would not be empty for rmdir.
    remove((folder + "/" + registry.Buffer() + ".backupfile").c_str());
    VLib_SetConfigDirectory(previous.c_str());
    rmdir(folder.c_str());
}

// These helpers are static and work on bare libxml2 nodes, so no settings tree or fixture is
// needed.
TEST(VQmtIOSettingsXml, ElementOperationsRefuseNullsAndBlankNames)
{
    xmlDoc* document = xmlNewDoc(reinterpret_cast<const xmlChar*>("1.0"));
    xmlNode* root = xmlNewNode(nullptr, reinterpret_cast<const xmlChar*>("Root"));
    // From here on the document owns the root and whatever is attached to it, so the single
    // xmlFreeDoc at the end releases all the nodes.
    xmlDocSetRootElement(document, root);
    EXPECT_EQ(VQmtIOSettings::AddAttributeToXmlNode(nullptr, "a", "b"), nullptr);
    // A name with a space is not a valid XML name, so null is returned and no attribute is added.
    EXPECT_EQ(VQmtIOSettings::AddAttributeToXmlNode(root, "a b", "c"), nullptr);
    ASSERT_NE(VQmtIOSettings::AddAttributeToXmlNode(root, "a", "b"), nullptr);
    // The helper returns a new string that the caller must delete, or null when the attribute is
    // missing.
    VString* value = VQmtIOSettings::GetAttributeFromXmlNode(root, "a");
    ASSERT_NE(value, nullptr);
    EXPECT_STREQ(*value, "b");
    delete value;
    EXPECT_EQ(VQmtIOSettings::GetAttributeFromXmlNode(root, "missing"), nullptr);
    xmlNode* child = VQmtIOSettings::AddChildXmlNode(root, "Child", "text");
    ASSERT_NE(child, nullptr);
    EXPECT_EQ(VQmtIOSettings::AddChildXmlNode(root, "Bad name", nullptr), nullptr);
    // The result is the node itself and not a copy, hence the comparison of pointers. It stays the
    // document's property and must not be freed here.
    EXPECT_EQ(VQmtIOSettings::GetChildXmlNode(root, "Child"), child);
    EXPECT_EQ(VQmtIOSettings::GetChildXmlNode(root, "Other"), nullptr);
    VString* text = VQmtIOSettings::GetInnerTextXmlNode(child);
    ASSERT_NE(text, nullptr);
    EXPECT_STREQ(*text, "text");
    delete text;
    // The root holds a child element but no text of its own, and the child's text is not passed
    // off as the root's.
    EXPECT_EQ(VQmtIOSettings::GetInnerTextXmlNode(root), nullptr);
    xmlFreeDoc(document);
}
