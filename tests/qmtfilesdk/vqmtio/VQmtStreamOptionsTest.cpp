/*
 * Checks the option objects that configure the readers and writers of several scene formats. A
 * table of classes with their expected options drives the first test, where ExpectOptions walks an
 * object's properties and compares them with a row of text. The later tests take up lookup by
 * name, copying in step, what a clone shares or owns, and how time mode, frame rate and frame
 * period depend on one another. The last one checks which frame rates and counts a motion writer
 * refuses. The objects are created through the manager of the OptionsTest fixture.
 */
#include "OptionsTestSupport.h"

#include "object/VQmtTakeInfo.h"
#include "object/datatypes/QmtDataTypes.h"
#include "object/VQmtDocumentInfo.h"
#include "scene/graph/VQmtGlobalTimeSettings.h"
#include "scene/graph/VQmtScene.h"
#include "vqmtio/VQmtStreamOptions3dsReader.h"
#include "vqmtio/VQmtStreamOptions3dsWriter.h"
#include "vqmtio/VQmtStreamOptionsColladaReader.h"
#include "vqmtio/VQmtStreamOptionsColladaWriter.h"
#include "vqmtio/VQmtStreamOptionsDxfReader.h"
#include "vqmtio/VQmtStreamOptionsDxfWriter.h"
#include "vqmtio/VQmtStreamOptionsMotionReader.h"
#include "vqmtio/VQmtStreamOptionsMotionWriter.h"
#include "vqmtio/VQmtStreamOptionsObjReader.h"
#include "vqmtio/VQmtStreamOptionsObjWriter.h"
#include "vqmtio/VQmtStreamOptionsQmtReader.h"
#include "vqmtio/VQmtStreamOptionsQmtWriter.h"
#include "vqmtio/motion/acclaim/VQmtAsfScene.h"

#include <cmath>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Each class's options in creation order as "NAME kind default", joined by
// '|'. Kinds: b bool, i integer, d double ("rate": the global mode's rate),
// s string (empty), t time (0).
struct ClassOptions
{
    // Looked up with FindClass and compared with the class id of a created object, so a row whose
    // name and maker disagree fails.
    const char* mClass;
    std::function<VQmtStreamOptions*(VQmtSdkManager*)> mCreate;
    const char* mOptions;
};

// Wraps the static Create of a class in one common function type, so that classes with unrelated
// Create signatures can stand in the same table. The lambda's explicit return type turns the
// pointer to T into a pointer to the base class.
template <class T>
std::function<VQmtStreamOptions*(VQmtSdkManager*)> MakerOf()
{
    return [](VQmtSdkManager* manager) -> VQmtStreamOptions* { return T::Create(manager, ""); };
}

// The adjacent literals join with nothing between them, so a line that is continued has to end in
// '|'. Without the one after GOBO, "GOBO b 1ANIMATION b 1" would be a single row and the size
// check in ExpectOptions would fail.
const char kQmtReader[] =
    "PASSWORD s|PASSWORD ENABLE b 0|MODEL b 1|TEXTURE b 1|MATERIAL b 1|MEDIA b 1|LINK b 1|SHAPE b 1|GOBO b 1|"
    "ANIMATION b 1|CHARACTER b 1|GLOBAL SETTINGS b 1|PIVOT b 1|TEMPLATE b 0|MERGE LAYER AND TIMEWARP b 0|"
    "CONSTRAINT b 1|MODEL COUNT i 0|DEVICE COUNT i 0|CHARACTER COUNT i 0|ACTOR COUNT i 0|CONSTRAINT_COUNT i 0|"
    "MEDIA COUNT i 0|CURRENT TAKE NAME s";
// CONSTRAINT_COUNT has an underscore where the other counts have a space, here and in the reader's
// list; lookup is by exact name, so the spelling matters. The order matters as well: TEMPLATE
// comes after CONSTRAINT here but before it in the reader's list.
const char kQmtWriter[] =
    "PASSWORD s|PASSWORD ENABLE b 0|MODEL b 1|TEXTURE b 1|MATERIAL b 1|MEDIA b 1|LINK b 1|SHAPE b 1|GOBO b 1|"
    "ANIMATION b 1|CHARACTER b 1|GLOBAL SETTINGS b 1|PIVOT b 1|EMBEDDED b 0|CONSTRAINT b 1|TEMPLATE b 0|"
    "COLLAPSE EXTERNALS b 1|COMPRESS ARRAYS b 1|EMBEDDED SKIP s|COMPRESS LEVEL i 1|COMPRESS MINSIZE i 1024|"
    "MODEL COUNT i 0|DEVICE COUNT i 0|CHARACTER COUNT i 0|ACTOR COUNT i 0|CONSTRAINT_COUNT i 0|MEDIA COUNT i 0|"
    "CURRENT TAKE NAME s";
// The default of FRAME RATE cannot be written as a number here, since it depends on the global
// time mode that ExpectOptions asks for when it runs.
const char kMotionReader[] =
    "TRANSLATION b 0|ROTATION b 0|SCALING b 0|UNUSED SEGMENTS b 0|AS OPTICAL SEGMENTS b 0|EXACT ZERO AS OCCLUDED b 0|"
    "SET OCCLUDED TO LAST VALID POSITION b 0|ACTOR PREFIX b 0|CREATE REFERENCE NODE b 0|DUMMY NODES b 0|"
    "LIMITS b 0|RENAME DUPLICATE NAMES b 0|BASE T IN OFFSET b 0|BASE R IN PREROTATION b 0|TAKE NAME s|START t|"
    "FRAME COUNT i 0|FRAME RATE d rate|ASF SCENE OWNED b 0";
// The kinds s and t carry no default word: ExpectOptions expects an empty string and a time of 0
// for them.
const char kMotionWriter[] =
    "TRANSLATION b 0|ROTATION b 0|SCALING b 0|UNUSED SEGMENTS b 0|GAPS AS VALID DATA b 0|C3D REAL FORMAT b 0|"
    "FROM GLOBAL POSITION b 0|REQUIRE SINGLE ROOT NODE b 0|FRAME RATE USED b 0|FRAME RANGE b 0|"
    "RENAME DUPLICATE NAMES b 0|TAKE NAME s|START t|FRAME COUNT i 0|FRAME RATE d rate|ASF SCENE OWNED b 0|SKELETON s";
const char k3dsReader[] =
    "REFERENCENODE b 0|MATERIAL b 1|TEXTURE b 1|ANIMATION b 1|MESH b 1|LIGHT b 1|CAMERA b 1|AMBIENT LIGHT b 1|"
    "RESCALING b 1|FILTER b 1|SMOOTHGROUP b 1|MESH COUNT i 0|LIGHT COUNT i 0|CAMERA COUNT i 0|TAKE NAME s";
// Differs from the reader's list in the eleventh option alone: TEXUVBYPOLY stands where the reader
// has SMOOTHGROUP.
const char k3dsWriter[] =
    "REFERENCENODE b 0|MATERIAL b 1|TEXTURE b 1|ANIMATION b 1|MESH b 1|LIGHT b 1|CAMERA b 1|AMBIENT LIGHT b 1|"
    "RESCALING b 1|FILTER b 1|TEXUVBYPOLY b 1|MESH COUNT i 0|LIGHT COUNT i 0|CAMERA COUNT i 0|TAKE NAME s";

// The first option of a row must be of kind b or s, because the first test changes that option and
// knows how to set these two kinds only. A class whose first option is a number or a time needs
// another branch there.
const ClassOptions kClasses[] = {
    {"VQmtStreamOptionsQmtReader", MakerOf<VQmtStreamOptionsQmtReader>(), kQmtReader},
    {"VQmtStreamOptionsQmtWriter", MakerOf<VQmtStreamOptionsQmtWriter>(), kQmtWriter},
    {"VQmtStreamOptionsMotionReader", MakerOf<VQmtStreamOptionsMotionReader>(), kMotionReader},
    {"VQmtStreamOptionsMotionWriter", MakerOf<VQmtStreamOptionsMotionWriter>(), kMotionWriter},
    {"VQmtStreamOptions3dsReader", MakerOf<VQmtStreamOptions3dsReader>(), k3dsReader},
    {"VQmtStreamOptions3dsWriter", MakerOf<VQmtStreamOptions3dsWriter>(), k3dsWriter},
    {"VQmtStreamOptionsDxfReader", MakerOf<VQmtStreamOptionsDxfReader>(),
     "REFERENCENODE b 1|WELD VERTICES b 1|OBJECT DERIVATION LABEL b 0|OBJECT DERIVATION i 0"},
    {"VQmtStreamOptionsDxfWriter", MakerOf<VQmtStreamOptionsDxfWriter>(), "TRIANGULATE b 1|DEFORMATION b 1"},
    {"VQmtStreamOptionsObjReader", MakerOf<VQmtStreamOptionsObjReader>(), "REFERENCENODE b 1|OUTSIDE PATHS b 0"},
    {"VQmtStreamOptionsObjWriter", MakerOf<VQmtStreamOptionsObjWriter>(), "TRIANGULATE b 1|DEFORMATION b 1"},
    {"VQmtStreamOptionsColladaReader", MakerOf<VQmtStreamOptionsColladaReader>(), "TAKE NAME s|START t|TRACE b 0"},
    {"VQmtStreamOptionsColladaWriter", MakerOf<VQmtStreamOptionsColladaWriter>(),
     "TRIANGULATE b 0|SINGLE MATRIX b 0|FRAME RATE d 30"},
};

// Follows std::getline: an empty text gives no parts, a separator at the very end adds no empty
// part, and two separators in a row give an empty part between them. "WELD VERTICES b 1" split at
// spaces gives four words.
std::vector<std::string> Split(const std::string& text, char separator)
{
    std::vector<std::string> parts;
    std::stringstream stream(text);
    std::string part;
    while (std::getline(stream, part, separator))
        parts.push_back(part);
    return parts;
}

// Collects the properties below the root in the order the walk meets them, which ExpectOptions
// compares with the table by position. The walk takes in descendants at any depth, so a nested
// option would be listed too; the parent check in ExpectOptions is what pins the options directly
// under the root.
std::vector<VQmtProperty> Options(VQmtStreamOptions& options)
{
    std::vector<VQmtProperty> all;
    const VQmtPropertyHandle root = options.GetRootProperty().GetPropertyHandle();
    for (VQmtPropertyHandle h = root.GetFirstDescendent(); h.Valid(); h = root.GetNextDescendent(h))
        all.push_back(VQmtProperty(h));
    return all;
}

// A failed read is recorded as a test failure and false is returned, so a caller that expects
// false still cannot pass on an option that is missing.
bool BoolOption(VQmtStreamOptions& options, const char* name)
{
    bool value = false;
    EXPECT_TRUE(options.GetOption(name).Get(&value, eQmtBool)) << name;
    return value;
}

double DoubleOption(VQmtStreamOptions& options, const char* name)
{
    // No option in the tables has -1 as its value, so a read that left the variable alone would
    // not pass for a default of 0 or 30.
    double value = -1.0;
    EXPECT_TRUE(options.GetOption(name).Get(&value, eQmtDouble)) << name;
    return value;
}

// ASSERT_TRUE needs a function that returns void. When it fails it leaves this helper only, and
// the calling test goes on.
void SetBool(VQmtStreamOptions& options, const char* name, bool value)
{
    ASSERT_TRUE(options.GetOption(name).Set(&value, eQmtBool)) << name;
}

// Checks the class's options and their values against the table row.
void ExpectOptions(VQmtStreamOptions& options, const char* table, int instance)
{
    const double rate = VTime::GetFrameRate(VTime::GetGlobalTimeMode());
    const std::vector<std::string> rows = Split(table, '|');
    const std::vector<VQmtProperty> all = Options(options);
    // Has to be an assertion that stops here: the loop indexes both lists with the same i, and an
    // object with fewer options than rows would be read past its end.
    ASSERT_EQ(all.size(), rows.size());
    for (size_t i = 0; i < rows.size(); ++i) {
        const std::string& row = rows[i];
        // Names contain spaces, so the words are read from the end. In "OBJECT DERIVATION i 0" the
        // last word but one is "i", a single letter, so a default follows it. In "TAKE NAME s" it
        // is "NAME", so "s" is the kind and there is no default. "SKELETON s" has two words and is
        // taken the same way. A name ending in a one-letter word must therefore not be used with
        // kind s or t.
        std::vector<std::string> words = Split(row, ' ');
        // The kind and the default are the last two words, or the kind alone.
        const bool hasDefault = words.size() >= 3 && words[words.size() - 2].size() == 1;
        const std::string kind = hasDefault ? words[words.size() - 2] : words.back();
        const std::string value = hasDefault ? words.back() : "";
        // Cuts the kind, the default and the spaces before them off the row. "WELD VERTICES b 1"
        // has 17 characters, less 1 for the kind and 1 + 2 for the default and two spaces, which
        // leaves the 13 of the name. "TAKE NAME s" has 11, less 1 and 1, which leaves 9.
        const std::string name = row.substr(0, row.size() - kind.size() - (hasDefault ? value.size() + 2 : 1));
        SCOPED_TRACE(name + " of instance " + std::to_string(instance));
        VQmtProperty option = all[i];
        EXPECT_STREQ(option.GetName(), name.c_str());
        EXPECT_EQ(option.GetParent(), options.GetRootProperty());
        // The walk and the lookup by name have to arrive at the same property, not merely at equal
        // values.
        EXPECT_EQ(options.GetOption(name.c_str()), option);
        if (kind == "b") {
            EXPECT_TRUE(option.GetPropertyDataType() == DTBool);
            EXPECT_EQ(BoolOption(options, name.c_str()), value == "1");
        } else if (kind == "i") {
            EXPECT_TRUE(option.GetPropertyDataType() == DTInteger);
            // Starts at a value the table does not hold, as do the text "?" and the time 5 below,
            // so that a read which reports success but writes nothing is caught.
            int number = -1;
            EXPECT_TRUE(option.Get(&number, eQmtInteger));
            EXPECT_EQ(number, std::stoi(value));
        } else if (kind == "d") {
            EXPECT_TRUE(option.GetPropertyDataType() == DTDouble);
            EXPECT_DOUBLE_EQ(DoubleOption(options, name.c_str()), value == "rate" ? rate : std::stod(value));
        } else if (kind == "s") {
            EXPECT_TRUE(option.GetPropertyDataType() == DTString);
            VString text("?");
            EXPECT_TRUE(option.Get(&text, eQmtString));
            EXPECT_STREQ(text, "");
        } else if (kind == "t") {
            EXPECT_TRUE(option.GetPropertyDataType() == DTTime);
            VTime time(5);
            EXPECT_TRUE(option.Get(&time, eQmtTime));
            EXPECT_EQ(time.Get(), 0);
        } else {
            // An unknown kind fails the test instead of passing unchecked, so a typing error in a
            // table shows up.
            ADD_FAILURE() << "bad table row " << row;
        }
    }
}

} // namespace

TEST_F(OptionsTest, EveryClassMakesItsOptionsInOrderWithTheirResetValues)
{
    for (const ClassOptions& entry : kClasses) {
        SCOPED_TRACE(entry.mClass);
        // The first object of a class builds the class's options, the
        // others take them: both must read the same.
        VQmtStreamOptions* first = entry.mCreate(manager);
        VQmtStreamOptions* second = entry.mCreate(manager);
        ASSERT_NE(first, nullptr);
        ASSERT_NE(second, nullptr);
        // The class is looked up after objects of it exist, and the id must be the one the created
        // object carries.
        EXPECT_EQ(first->GetClassId(), manager->FindClass(entry.mClass));
        ExpectOptions(*first, entry.mOptions, 1);
        ExpectOptions(*second, entry.mOptions, 2);

        // Values are the object's own; Reset brings the defaults back.
        VQmtProperty option = Options(*first).front();
        // One value for each kind a first option may have. Set takes an untyped address and a
        // type, so both are prepared and the matching one is chosen below.
        const VString text("changed");
        const bool on = true;
        // The two conditional expressions test the same thing and must stay in step: the address
        // has to point to a value of the type named beside it, or Set would read a bool as a
        // string. The cast gives both branches a common pointer type.
        first->GetOption(option.GetName())
            .Set(option.GetPropertyDataType() == DTString ? static_cast<const void*>(&text) : &on,
                 option.GetPropertyDataType() == DTString ? eQmtString : eQmtBool);
        ExpectOptions(*second, entry.mOptions, 2);
        first->Reset();
        ExpectOptions(*first, entry.mOptions, 1);
        first->Destroy();
        second->Destroy();
    }
}

TEST_F(OptionsTest, OptionsAreFoundByTheirExactName)
{
    VQmtStreamOptionsMotionWriter* motion = VQmtStreamOptionsMotionWriter::Create(manager, "");
    VQmtStreamOptionsDxfReader* dxf = VQmtStreamOptionsDxfReader::Create(manager, "");
    // The names here differ from a real option by letter case, by a doubled space or by belonging
    // to another class. A name that is not found, or a null one, gives a property that is not
    // valid rather than a null pointer or a near match.
    EXPECT_TRUE(motion->GetOption("FRAME RATE").IsValid());
    VString name("FRAME RATE");
    EXPECT_EQ(motion->GetOption(name), motion->GetOption("FRAME RATE"));
    EXPECT_FALSE(motion->GetOption("frame rate").IsValid());
    EXPECT_FALSE(motion->GetOption("FRAME  RATE").IsValid());
    EXPECT_FALSE(dxf->GetOption("CONSTRAINT").IsValid());
    EXPECT_FALSE(dxf->GetOption(static_cast<const char*>(nullptr)).IsValid());

    // SetOption copies by name; an option the object lacks answers false.
    VQmtStreamOptionsObjReader* obj = VQmtStreamOptionsObjReader::Create(manager, "");
    // REFERENCENODE starts as true in both classes, so false in the DXF options afterwards can
    // only have come from the copy.
    SetBool(*obj, "REFERENCENODE", false);
    EXPECT_TRUE(dxf->SetOption(obj->GetOption("REFERENCENODE")));
    EXPECT_FALSE(BoolOption(*dxf, "REFERENCENODE"));
    EXPECT_FALSE(obj->SetOption(dxf->GetOption("WELD VERTICES")));

    // A new object derives by layer, which fits the 0 that the table gives for OBJECT DERIVATION.
    EXPECT_EQ(dxf->GetObjectDerivation(), VQmtStreamOptionsDxfReader::eByLayer);
    dxf->SetObjectDerivation(VQmtStreamOptionsDxfReader::eByBlock);
    EXPECT_EQ(dxf->GetObjectDerivation(), VQmtStreamOptionsDxfReader::eByBlock);
    motion->Destroy();
    dxf->Destroy();
    obj->Destroy();
}

TEST_F(OptionsTest, TheBaseResetSetsTypeDefaultsAndLeavesOtherTypes)
{
    VQmtStreamOptionsColladaWriter* options = VQmtStreamOptionsColladaWriter::Create(manager, "");
    // An enumeration is a type that the base reset does not handle, so this added property shows
    // that such values are passed over.
    VQmtProperty extra = VQmtProperty::Create(options, "EXTRA", DTEnum, "Extra", true);
    const int index = 3;
    extra.Set(&index, eQmtEnum);
    options->ResetToTypeDefaults();
    EXPECT_FALSE(BoolOption(*options, "TRIANGULATE"));
    // ResetToTypeDefaults goes by the type of an option and not by its class: Reset would bring
    // back 30 here, while the default of a double is 0.
    EXPECT_DOUBLE_EQ(DoubleOption(*options, "FRAME RATE"), 0.0);
    int kept = -1;
    EXPECT_TRUE(extra.Get(&kept, eQmtEnum));
    EXPECT_EQ(kept, 3);
    options->Destroy();
}

TEST_F(OptionsTest, CopyFromWalksBothObjectsInStep)
{
    VQmtStreamOptionsDxfReader* source = VQmtStreamOptionsDxfReader::Create(manager, "");
    VQmtStreamOptionsDxfReader* target = VQmtStreamOptionsDxfReader::Create(manager, "");
    SetBool(*source, "WELD VERTICES", false);
    // Changes a second option further along in the list, so the copy must go on past the first
    // differing value to carry it over.
    source->SetObjectDerivation(VQmtStreamOptionsDxfReader::eByEntity);
    EXPECT_TRUE(target->CopyFrom(source));
    EXPECT_FALSE(BoolOption(*target, "WELD VERTICES"));
    EXPECT_EQ(target->GetObjectDerivation(), VQmtStreamOptionsDxfReader::eByEntity);

    // OBJ reader options hold REFERENCENODE and OUTSIDE PATHS: the first
    // is copied, then the DXF reader's second option is another one.
    VQmtStreamOptionsObjReader* obj = VQmtStreamOptionsObjReader::Create(manager, "");
    SetBool(*obj, "REFERENCENODE", false);
    // A false result does not mean that nothing was changed. The options that matched before the
    // names parted keep their new values: REFERENCENODE of the target was true and is now false.
    EXPECT_FALSE(target->CopyFrom(obj));
    EXPECT_FALSE(BoolOption(*target, "REFERENCENODE"));
    // The other way round the same: the first is copied, then the names part.
    SetBool(*source, "REFERENCENODE", true);
    // The OBJ options had REFERENCENODE set to false above and the source has true, so the value
    // read below shows that the copy took place before the call answered false.
    EXPECT_FALSE(obj->CopyFrom(source));
    EXPECT_TRUE(BoolOption(*obj, "REFERENCENODE"));
    EXPECT_FALSE(BoolOption(*obj, "OUTSIDE PATHS"));
    // Different names stop the copy at once.
    VQmtStreamOptionsDxfWriter* writer = VQmtStreamOptionsDxfWriter::Create(manager, "");
    // TRIANGULATE meets REFERENCENODE at the first step. A null source is answered with false as
    // well.
    EXPECT_FALSE(writer->CopyFrom(source));
    EXPECT_FALSE(writer->CopyFrom(nullptr));
    source->Destroy();
    target->Destroy();
    obj->Destroy();
    writer->Destroy();
}

TEST_F(OptionsTest, DeepClonesCopyValuesAndMembers)
{
    VQmtStreamOptionsDxfReader* dxf = VQmtStreamOptionsDxfReader::Create(manager, "dxf");
    SetBool(*dxf, "WELD VERTICES", false);
    dxf->SetObjectDerivation(VQmtStreamOptionsDxfReader::eByBlock);
    VQmtStreamOptionsDxfReader* copy = dxf->TypedClone(nullptr, VQmtObject::eFullClone);
    ASSERT_NE(copy, nullptr);
    EXPECT_STREQ(copy->GetName(), "dxf");
    EXPECT_FALSE(BoolOption(*copy, "WELD VERTICES"));
    EXPECT_EQ(copy->GetObjectDerivation(), VQmtStreamOptionsDxfReader::eByBlock);
    // Option classes with a class of their own refuse a reference clone with null, while the plain
    // base object below allows one.
    EXPECT_EQ(dxf->Clone(nullptr, VQmtObject::eReferenceClone), nullptr);
    copy->Destroy();

    // A bare base object is cloned by reference through the manager.
    VQmtStreamOptions* bare = VQmtStreamOptions::Create(manager, "bare");
    VQmtStreamOptions* reference = bare->TypedClone(nullptr, VQmtObject::eReferenceClone);
    ASSERT_NE(reference, nullptr);
    EXPECT_EQ(reference->GetClassId(), VQmtStreamOptions::ClassId);
    reference->Destroy();
    bare->Destroy();

    // The Collada writer's time mode and the motion skeleton travel along.
    VQmtStreamOptionsColladaWriter* collada = VQmtStreamOptionsColladaWriter::Create(manager, "");
    // The rate argument is not used with a named mode: PAL brings its own 25 frames a second,
    // which the copy must show both as mode and as option value.
    collada->SetTimeMode(VTime::eModePal, 0.0);
    VQmtStreamOptionsColladaWriter* colladaCopy = collada->TypedClone(nullptr, VQmtObject::eFullClone);
    ASSERT_NE(colladaCopy, nullptr);
    EXPECT_EQ(colladaCopy->GetTimeMode(), VTime::eModePal);
    EXPECT_DOUBLE_EQ(DoubleOption(*colladaCopy, "FRAME RATE"), 25.0);
    VQmtStreamOptionsMotionReader* motion = VQmtStreamOptionsMotionReader::Create(manager, "");
    VQmtAsfScene* skeleton = new VQmtAsfScene(); // owned by the options, destroyed with them
    motion->SetASFScene(skeleton, true);
    // Passing a container to TypedClone connects the clone to it as a source object, which is
    // checked below at index 0.
    VQmtObject* container = VQmtObject::Create(manager, "container");
    VQmtStreamOptionsMotionReader* motionCopy = motion->TypedClone(container, VQmtObject::eFullClone);
    ASSERT_NE(motionCopy, nullptr);
    EXPECT_EQ(container->GetRootProperty().GetSrcObject(0), motionCopy);
    EXPECT_EQ(motionCopy->GetASFScene(), skeleton);
    // The copy uses the skeleton; only the original owns it (two owners
    // would destroy it twice).
    EXPECT_FALSE(BoolOption(*motionCopy, "ASF SCENE OWNED"));
    EXPECT_TRUE(BoolOption(*motion, "ASF SCENE OWNED"));
    collada->Destroy();
    colladaCopy->Destroy();
    // The owner goes first and takes the skeleton with it. The copy still holds the pointer at
    // that moment, so its own destruction relies on the cleared ownership flag to leave the
    // skeleton alone.
    motion->Destroy();
    motionCopy->Destroy();
    container->Destroy();
}

TEST_F(OptionsTest, QmtClonesOwnCopiesOfTakesAndSceneInformation)
{
    VQmtStreamOptionsQmtReader* source = VQmtStreamOptionsQmtReader::Create(manager, "");
    VQmtTakeInfo* take = new VQmtTakeInfo();
    take->mName = "Take 001";
    source->GetSummaryInfo().AddTakeInfo(take);
    VQmtDocumentInfo* info = VQmtDocumentInfo::Create(manager, "SceneInfo");
    // Counted after the document information was created and before it is handed over. The manager
    // then counts one object less, because the options have taken it from the manager.
    const int objects = manager->GetObjectCount();
    source->GetSummaryInfo().SetSceneInfo(info);
    EXPECT_EQ(manager->GetObjectCount(), objects - 1) << "the options own it now";

    VQmtStreamOptionsQmtReader* copy = source->TypedClone(nullptr, VQmtObject::eFullClone);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(source->Clone(nullptr, VQmtObject::eReferenceClone), nullptr);
    ASSERT_EQ(copy->GetSummaryInfo().GetTakeInfoCount(), 1);
    // The pointers must differ while the contents agree: a clone that shared the take or the scene
    // information would be left with dead pointers once the source is destroyed below.
    EXPECT_NE(copy->GetSummaryInfo().GetTakeInfo(0), take);
    EXPECT_STREQ(copy->GetSummaryInfo().GetTakeInfo(0)->mName, "Take 001");
    ASSERT_NE(copy->GetSummaryInfo().GetSceneInfo(), nullptr);
    EXPECT_NE(copy->GetSummaryInfo().GetSceneInfo(), info);
    EXPECT_STREQ(copy->GetSummaryInfo().GetSceneInfo()->GetName(), "SceneInfo");
    // Each releases its own: no double release, and the copy outlives the source.
    source->Destroy();
    EXPECT_STREQ(copy->GetSummaryInfo().GetTakeInfo(0)->mName, "Take 001");
    // Reset empties the summary as well as the options: no takes are left and the scene
    // information is null. The summary is filled again afterwards so that Clear has something to
    // release.
    copy->Reset();
    EXPECT_EQ(copy->GetSummaryInfo().GetTakeInfoCount(), 0);
    EXPECT_EQ(copy->GetSummaryInfo().GetSceneInfo(), nullptr);
    copy->GetSummaryInfo().AddTakeInfo(new VQmtTakeInfo());
    copy->GetSummaryInfo().SetSceneInfo(VQmtDocumentInfo::Create(manager, "Other"));
    // Clearing the manager destroys the options (and this test's tree),
    // and the options release what they hold.
    manager->Clear();
    // The tree went with the manager's objects, so the pointer must not be used again. The copy is
    // not destroyed here for the same reason: Clear has already done it.
    settings = nullptr;
}

TEST_F(OptionsTest, FrameRatesFollowTheModeOrTheRate)
{
    struct Case
    {
        VTime::ETimeMode mMode;
        // Counts only where the mode leaves the rate open, as eModeDefault and eModeCustom do. The
        // PAL row passes 99 and still runs at 25.
        double mRate;
        VTime::ETimeMode mExpectedMode; // eModeDefault: the rate's mode is none
        double mExpectedRate;           // 0: the global mode's rate
    };
    // With eModeDefault the mode is sought from the rate: 24 and 60 have one, 59.5 has none and is
    // kept as a bare rate, and 0 falls back to the global mode and its rate.
    const Case cases[] = {
        {VTime::eModePal, 99.0, VTime::eModePal, 25.0},
        {VTime::eModeDefault, 24.0, VTime::eMode24, 24.0},
        {VTime::eModeDefault, 60.0, VTime::eMode60, 60.0},
        {VTime::eModeDefault, 59.5, VTime::eModeDefault, 59.5},
        {VTime::eModeDefault, 0.0, VTime::GetGlobalTimeMode(), 0.0},
        // The millisecond mode has no row of its own to give its rate; a
        // custom mode runs at the rate it is given, one the process-wide
        // custom row cannot hold included.
        {VTime::eMode1000, 0.0, VTime::eMode1000, 1000.0},
        {VTime::eModeCustom, 65.05, VTime::eModeCustom, 65.05},
    };
    VQmtStreamOptionsMotionReader* reader = VQmtStreamOptionsMotionReader::Create(manager, "");
    VQmtStreamOptionsMotionWriter* writer = VQmtStreamOptionsMotionWriter::Create(manager, "");
    VQmtStreamOptionsColladaWriter* collada = VQmtStreamOptionsColladaWriter::Create(manager, "");
    // The Collada writer starts from its own 30 frames a second, the motion reader from the global
    // mode.
    EXPECT_EQ(collada->GetTimeMode(), VTime::ConvertFrameRateToTimeMode(30.0, 0.001));
    EXPECT_EQ(reader->GetTimeMode(), VTime::GetGlobalTimeMode());
    for (const Case& c : cases) {
        const double rate = c.mExpectedRate != 0.0 ? c.mExpectedRate : VTime::GetFrameRate(VTime::GetGlobalTimeMode());
        VTime period;
        // The periods are compared as whole numbers below, so the expected one has to be formed
        // the same way. With a mode it is one frame of that mode, and a custom mode needs its rate
        // passed along. Without a mode it is 1 / rate seconds, for example 1 / 59.5.
        if (c.mExpectedMode != VTime::eModeDefault)
            period.SetTime(0, 0, 0, 1, 0, c.mExpectedMode, c.mExpectedMode == VTime::eModeCustom ? rate : 0.0);
        else
            period.SetSecondDouble(1.0 / rate);
        // The same three objects go through all the cases, so a call must fully replace the mode
        // and rate left by the case before it.
        reader->SetTimeMode(c.mMode, c.mRate);
        writer->SetTimeMode(c.mMode, c.mRate);
        collada->SetTimeMode(c.mMode, c.mRate);
        SCOPED_TRACE(c.mRate);
        EXPECT_EQ(reader->GetTimeMode(), c.mExpectedMode);
        EXPECT_EQ(collada->GetTimeMode(), c.mExpectedMode);
        EXPECT_DOUBLE_EQ(DoubleOption(*reader, "FRAME RATE"), rate);
        EXPECT_DOUBLE_EQ(DoubleOption(*writer, "FRAME RATE"), rate);
        EXPECT_DOUBLE_EQ(DoubleOption(*collada, "FRAME RATE"), rate);
        EXPECT_EQ(reader->GetFramePeriod().Get(), period.Get());
        EXPECT_EQ(writer->GetFramePeriod().Get(), period.Get());
        EXPECT_EQ(collada->GetFramePeriod().Get(), period.Get());
    }
    // A caller's rate of 0 without a mode has no frame: a zero period.
    reader->SetTimeMode(VTime::eModeDefault, 59.5);
    const double zero = 0.0;
    reader->GetOption("FRAME RATE").Set(&zero, eQmtDouble);
    EXPECT_EQ(reader->GetFramePeriod().Get(), 0);

    // A skeleton is released by Reset (destroyed, as the options own it),
    // with its ownership flag.
    reader->SetASFScene(new VQmtAsfScene(), true);
    EXPECT_TRUE(BoolOption(*reader, "ASF SCENE OWNED"));
    reader->Reset();
    EXPECT_EQ(reader->GetASFScene(), nullptr);
    EXPECT_FALSE(BoolOption(*reader, "ASF SCENE OWNED"));
    reader->Destroy();
    writer->Destroy();
    collada->Destroy();
}

namespace {

// The frames a motion writer is asked for: a rate no take runs at, a
// negative count, or once the take is known more frames than it holds at
// the rate, are refused with the value; a take of 1 s at 30 frames a
// second holds 31 frames.
TEST_F(OptionsTest, AMotionWriterRefusesFramesNoTakeHolds)
{
    VQmtScene* scene = VQmtScene::Create(manager, "scene");
    // SetFramesOf takes its count from the scene, so this rate leads to the 31 frames expected
    // below.
    scene->GetGlobalTimeSettings()->SetFrameRate(30.0);
    // A writable array, since CreateTake and SetCurrentTake are handed the name as plain
    // characters.
    char take[] = "Take 001";
    scene->CreateTake(take);
    scene->SetCurrentTake(take);
    VQmtTakeInfo info;
    info.mName = take;
    // One second from 0. Both ends carry a frame, so at 30 frames a second the frames 0 to 30 make
    // 31, and at 60 the frames 0 to 60 make 61.
    info.mLocalTimeSpan = VTimeSpan(VTime(0), VTime(VTime::kTicksPerSecond));
    info.mReferenceTimeSpan = info.mLocalTimeSpan;
    scene->SetTakeInfo(info);
    struct Case
    {
        // The limit on the count follows this rate and not the scene's: 61 frames pass at 60
        // although the scene runs at 30.
        double rate;
        int count;
        // False leaves out SetFramesOf, and with it the upper limit: 2000000000 frames pass then,
        // while a negative count is refused even so.
        bool takeGiven;
        const char* refusal; // "" when the frames are written
    } cases[] = {
        {30.0, 31, true, ""},
        {30.0, 0, true, ""},
        {60.0, 61, true, ""},
        {30.0, 32, true,
         "the frame count 32 (FRAME COUNT) is more frames than the take holds: 31 at 30 frames a second"},
        {30.0, 2000000000, true,
         "the frame count 2000000000 (FRAME COUNT) is more frames than the take holds: 31 at 30 frames a second"},
        {30.0, 2000000000, false, ""},
        {30.0, -1, false, "the frame count -1 (FRAME COUNT) is no number of frames"},
        {-5.0, 31, true,
         "the frame rate -5 (FRAME RATE) is no rate a take runs at: a rate is a number above 0 and at most 1000000 "
         "frames a second"},
        {0.0, 31, true,
         "the frame rate 0 (FRAME RATE) is no rate a take runs at: a rate is a number above 0 and at most 1000000 "
         "frames a second"},
        {std::nan(""), 31, true,
         "the frame rate nan (FRAME RATE) is no rate a take runs at: a rate is a number above 0 and at most 1000000 "
         "frames a second"},
        {1e9, 31, true,
         "the frame rate 1e+09 (FRAME RATE) is no rate a take runs at: a rate is a number above 0 and at most "
         "1000000 frames a second"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.rate << " " << c.count);
        VQmtStreamOptionsMotionWriter* writer = VQmtStreamOptionsMotionWriter::Create(manager, "");
        if (c.takeGiven) {
            writer->SetFramesOf(*scene);
            int frames = 0;
            writer->GetOption("FRAME COUNT").Get(&frames, eQmtInteger);
            EXPECT_EQ(31, frames);
        }
        // Set after SetFramesOf, which writes FRAME COUNT itself and would overwrite the value of
        // the case.
        writer->GetOption("FRAME RATE").Set(&c.rate, eQmtDouble);
        writer->GetOption("FRAME COUNT").Set(&c.count, eQmtInteger);
        EXPECT_EQ(c.refusal, writer->FramesRefusal());
        // A copy knows the take.
        VQmtStreamOptionsMotionWriter* copy = writer->TypedClone(nullptr, VQmtObject::eFullClone);
        ASSERT_NE(copy, nullptr);
        EXPECT_EQ(c.refusal, copy->FramesRefusal());
        copy->Destroy();
        writer->Destroy();
    }
    scene->Destroy();
}

} // namespace
