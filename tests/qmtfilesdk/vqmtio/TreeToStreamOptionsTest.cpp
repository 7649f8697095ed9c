// The user's settings in the option tree reach the stream options of a
// transfer through CopyFromIOSettings.

#include "OptionsTestSupport.h"

#include "vqmtio/VQmtStreamOptions3dsReader.h"
#include "vqmtio/VQmtStreamOptions3dsWriter.h"
#include "vqmtio/VQmtStreamOptionsColladaWriter.h"
#include "vqmtio/VQmtStreamOptionsDxfReader.h"
#include "vqmtio/VQmtStreamOptionsDxfWriter.h"
#include "vqmtio/VQmtStreamOptionsMotionReader.h"
#include "vqmtio/VQmtStreamOptionsMotionWriter.h"
#include "vqmtio/VQmtStreamOptionsObjReader.h"
#include "vqmtio/VQmtStreamOptionsObjWriter.h"

#include <functional>
#include <string>

namespace {

// Hides the concrete options class behind its base pointer, so that rows for different readers and
// writers can share one table. The manager is an argument of the call, so a row builds its object
// when the loop reaches it.
typedef std::function<VQmtStreamOptions*(VQmtSdkManager*)> Maker;

// Wraps T::Create in a lambda with an empty object name. The spelled-out return type makes the
// derived pointer convert to the base pointer that Maker returns.
template <class T>
Maker Make()
{
    return [](VQmtSdkManager* manager) -> VQmtStreamOptions* { return T::Create(manager, ""); };
}

// Reads one switch by its option name. A failed read is reported with that name and yields false,
// the starting value. EXPECT is used because an ASSERT cannot stand in a function that returns a
// value.
bool Bool(VQmtStreamOptions& options, const char* name)
{
    bool value = false;
    EXPECT_TRUE(options.GetOption(name).Get(&value, eQmtBool)) << name;
    return value;
}

class TreeToStreamOptionsTest : public OptionsTest
{
protected:
    // The inherited set-up comes first because the fill needs the settings tree; each test then
    // starts from a filled tree with its defaults.
    void SetUp() override
    {
        OptionsTest::SetUp();
        FillWholeTree(*settings);
    }
};

} // namespace

// Every row is checked in both directions: the option must follow the tree away from its reset
// value and back again.
TEST_F(TreeToStreamOptionsTest, ATreeSwitchReachesTheOptionsOfTheNextTransfer)
{
    // Each row: the options class and format, the tree switch, the option
    // it sets. The tree value is the opposite of the option's reset value,
    // so only a copy can make them agree.
    struct Case
    {
        // Rows repeat a label, so the trace adds the option's name to tell them apart.
        const char* mLabel;
        Maker mMake;
        // Given to CopyFromIOSettings as its second argument. The motion classes serve several
        // formats, so the same maker appears with bvh, ASF, mov and c3d, each with a switch from a
        // different group of the tree.
        const char* mExtension;
        const char* mTreePath;
        // The option's name in the stream options, which is not the last part of the tree path:
        // SOPT_OBJ_OUTSIDEPATHS becomes OUTSIDE PATHS, with a space.
        const char* mOption;
    };
    const Case cases[] = {
        {"obj writer", Make<VQmtStreamOptionsObjWriter>(), "obj",
         "Export|AdvOptGrp|FileFormat|Obj|SOPT_OBJ_TRIANGULATE", "TRIANGULATE"},
        {"obj writer", Make<VQmtStreamOptionsObjWriter>(), "obj",
         "Export|AdvOptGrp|FileFormat|Obj|SOPT_OBJ_DEFORMATION", "DEFORMATION"},
        {"obj reader", Make<VQmtStreamOptionsObjReader>(), "obj",
         "Import|AdvOptGrp|FileFormat|Obj|SOPT_OBJ_REFERENCENODE", "REFERENCENODE"},
        {"obj reader", Make<VQmtStreamOptionsObjReader>(), "obj",
         "Import|AdvOptGrp|FileFormat|Obj|SOPT_OBJ_OUTSIDEPATHS", "OUTSIDE PATHS"},
        {"dxf reader", Make<VQmtStreamOptionsDxfReader>(), "dxf", "Import|AdvOptGrp|Dxf|WeldVertices", "WELD VERTICES"},
        {"dxf reader", Make<VQmtStreamOptionsDxfReader>(), "dxf", "Import|AdvOptGrp|Dxf|ReferenceNode",
         "REFERENCENODE"},
        {"dxf writer", Make<VQmtStreamOptionsDxfWriter>(), "dxf", "Export|AdvOptGrp|Dxf|Triangulate", "TRIANGULATE"},
        {"dxf writer", Make<VQmtStreamOptionsDxfWriter>(), "dxf", "Export|AdvOptGrp|Dxf|Deformation", "DEFORMATION"},
        {"3ds reader", Make<VQmtStreamOptions3dsReader>(), "3ds",
         "Import|AdvOptGrp|FileFormat|Solvane_3ds|SOPT_3DS_AMBIENT_LIGHT", "AMBIENT LIGHT"},
        {"3ds reader", Make<VQmtStreamOptions3dsReader>(), "3ds",
         "Import|AdvOptGrp|FileFormat|Solvane_3ds|SOPT_3DS_SMOOTHGROUP", "SMOOTHGROUP"},
        {"3ds writer", Make<VQmtStreamOptions3dsWriter>(), "3ds",
         "Export|AdvOptGrp|FileFormat|Solvane_3ds|SOPT_3DS_TEXUVBYPOLY", "TEXUVBYPOLY"},
        {"3ds writer", Make<VQmtStreamOptions3dsWriter>(), "3ds",
         "Export|AdvOptGrp|FileFormat|Solvane_3ds|SOPT_3DS_FILTER", "FILTER"},
        {"bvh reader", Make<VQmtStreamOptionsMotionReader>(), "bvh",
         "Import|AdvOptGrp|FileFormat|Biovision_BVH|SOPT_MOTION_CREATE_REFERENCE_NODE", "CREATE REFERENCE NODE"},
        {"asf reader", Make<VQmtStreamOptionsMotionReader>(), "ASF",
         "Import|AdvOptGrp|FileFormat|Acclaim_ASF|SOPT_MOTION_BASE_R_IN_PREROTATION", "BASE R IN PREROTATION"},
        {"mov reader", Make<VQmtStreamOptionsMotionReader>(), "mov",
         "Import|AdvOptGrp|FileFormat|Tidevane_MOV|SOPT_MOTION_SCALING", "SCALING"},
        {"c3d reader", Make<VQmtStreamOptionsMotionReader>(), "c3d",
         "Import|AdvOptGrp|FileFormat|Motion_Base|SOPT_MOTION_ACTOR_PREFIX", "ACTOR PREFIX"},
        {"amc writer", Make<VQmtStreamOptionsMotionWriter>(), "amc",
         "Export|AdvOptGrp|FileFormat|Acclaim_AMC|SOPT_MOTION_FRAME_RANGE", "FRAME RANGE"},
        {"htr writer", Make<VQmtStreamOptionsMotionWriter>(), "htr",
         "Export|AdvOptGrp|FileFormat|MotionAnalysis_HTR|SOPT_MOTION_REQUIRE_SINGLE_ROOT_NODE",
         "REQUIRE SINGLE ROOT NODE"},
        {"brd writer", Make<VQmtStreamOptionsMotionWriter>(), "brd",
         "Export|AdvOptGrp|FileFormat|Motion_Base|SOPT_MOTION_FROM_GLOBAL_POSITION", "FROM GLOBAL POSITION"},
        {"collada writer", Make<VQmtStreamOptionsColladaWriter>(), "dae", "Export|AdvOptGrp|Collada|SingleMatrix",
         "SINGLE MATRIX"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.mLabel) + " " + c.mOption);
        VQmtStreamOptions* options = c.mMake(manager);
        ASSERT_NE(options, nullptr);
        // Taken from the new object before any copy, so it is the reset value and not one from the
        // tree.
        const bool reset = Bool(*options, c.mOption);
        // A mistyped path ends the test here, before the steps that set and copy the property.
        ASSERT_TRUE(settings->GetProperty(c.mTreePath).IsValid());
        // With a reset value of true the tree gets false and the option must turn false; the
        // second round sets true and expects true. All rows share one tree, so a row sets its own
        // switch before each copy.
        settings->SetBoolProp(c.mTreePath, !reset);
        options->CopyFromIOSettings(*settings, c.mExtension);
        EXPECT_EQ(Bool(*options, c.mOption), !reset);
        settings->SetBoolProp(c.mTreePath, reset);
        options->CopyFromIOSettings(*settings, c.mExtension);
        EXPECT_EQ(Bool(*options, c.mOption), reset);
        options->Destroy();
    }
}

// Covers options that are not plain switches: an enumeration chosen by its text, a string, and a
// frame rate that becomes a time mode.
TEST_F(TreeToStreamOptionsTest, ChoicesTextsAndRatesAreCopiedAsTheirOptionsKind)
{
    VQmtStreamOptionsDxfReader* dxf = VQmtStreamOptionsDxfReader::Create(manager, "");
    // The tree holds the choice as text, while the options object answers with its own enumerator,
    // so the copy has to translate it. No extension is passed here.
    settings->SetEnumProp("Import|AdvOptGrp|Dxf|ObjectDerivation", VString("By entity"));
    dxf->CopyFromIOSettings(*settings);
    EXPECT_EQ(dxf->GetObjectDerivation(), VQmtStreamOptionsDxfReader::eByEntity);

    VQmtStreamOptions3dsReader* trimesa = VQmtStreamOptions3dsReader::Create(manager, "");
    settings->SetStringProp("Import|AdvOptGrp|FileFormat|Solvane_3ds|SOPT_3DS_TAKE_NAME", VString("Walk"));
    trimesa->CopyFromIOSettings(*settings);
    VString take;
    trimesa->GetOption("TAKE NAME").Get(&take, eQmtString);
    EXPECT_STREQ(take, "Walk");

    VQmtStreamOptionsColladaWriter* collada = VQmtStreamOptionsColladaWriter::Create(manager, "");
    settings->SetDoubleProp("Export|AdvOptGrp|Collada|FrameRate", 24.0);
    collada->CopyFromIOSettings(*settings);
    EXPECT_EQ(collada->GetTimeMode(), VTime::eMode24);
    // The switch was not touched here: true comes from the filled tree, whereas the reset value of
    // this option is false, as the empty-tree test shows.
    EXPECT_TRUE(Bool(*collada, "TRIANGULATE")) << "the tree's default";

    // Entries of another format leave the motion options alone; the shared
    // Motion_Base switches apply to every format.
    VQmtStreamOptionsMotionReader* motion = VQmtStreamOptionsMotionReader::Create(manager, "");
    // The tree has no group for this extension. The reference node switches of BVH, HTR, ASF and
    // AMC are on by default, yet the option must stay false, while the occlusion switch comes from
    // Motion_Base.
    motion->CopyFromIOSettings(*settings, "aoa");
    EXPECT_FALSE(Bool(*motion, "CREATE REFERENCE NODE"));
    EXPECT_TRUE(Bool(*motion, "EXACT ZERO AS OCCLUDED"));
    motion->CopyFromIOSettings(*settings, "xyz");
    // A null extension is accepted too. The ASF and AMC entries for dummy nodes are on by default,
    // so false shows that neither was taken.
    motion->CopyFromIOSettings(*settings, nullptr);
    EXPECT_FALSE(Bool(*motion, "DUMMY NODES"));

    dxf->Destroy();
    trimesa->Destroy();
    collada->Destroy();
    motion->Destroy();
}

// A path absent from the tree must not overwrite an option. The two TRIANGULATE checks expect
// opposite values, so a copy that wrote one fixed value for missing entries would fail one of
// them.
TEST_F(TreeToStreamOptionsTest, AnEmptyTreeLeavesTheResetValues)
{
    // A second tree that is not filled, unlike the fixture's own; this test has to destroy it
    // itself.
    VQmtIOSettings* empty = NewTree();
    ASSERT_NE(empty, nullptr);
    VQmtStreamOptionsObjWriter* obj = VQmtStreamOptionsObjWriter::Create(manager, "");
    VQmtStreamOptionsColladaWriter* collada = VQmtStreamOptionsColladaWriter::Create(manager, "");
    obj->CopyFromIOSettings(*empty);
    collada->CopyFromIOSettings(*empty, "dae");
    EXPECT_TRUE(Bool(*obj, "TRIANGULATE"));
    EXPECT_FALSE(Bool(*collada, "TRIANGULATE"));
    EXPECT_EQ(collada->GetTimeMode(), VTime::ConvertFrameRateToTimeMode(30.0, 0.001));
    obj->Destroy();
    collada->Destroy();
    empty->Destroy();
}
