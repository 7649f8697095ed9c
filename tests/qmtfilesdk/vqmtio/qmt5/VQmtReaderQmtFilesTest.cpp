// Whole files before version 6, hand-made under fixtures/ from the record
// descriptions of both forms, read through the reader and the importer.
#include "Qmt5TestFixture.h"
#include "base/diagnostics/AccumulatorEntry.h"
#include "base/diagnostics/VQmtUserNotification.h"
#include "object/VQmtDocumentInfo.h"
#include "object/VQmtSdkManager.h"
#include "object/VQmtTakeInfo.h"
#include "object/datatypes/QmtDataTypes.h"
#include "object/datatypes/QmtTypes.h"
#include "scene/attributes/VQmtCamera.h"
#include "scene/attributes/VQmtCameraSwitcher.h"
#include "scene/attributes/VQmtLimitsUtilities.h"
#include "scene/attributes/VQmtNull.h"
#include "scene/attributes/VQmtSkeleton.h"
#include "scene/characters/VQmtCharacter.h"
#include "scene/graph/VQmtGlobalCameraSettings.h"
#include "scene/graph/VQmtNode.h"
#include "scene/graph/VQmtNodeAttribute.h"
#include "scene/graph/VQmtScene.h"
#include "vqmtio/VQmtIO.h"
#include "vqmtio/VQmtImporter.h"
#include "vqmtio/VQmtStreamOptions.h"
#include "vqmtio/VQmtStreamOptionsQmtReader.h"
#include "vqmtio/fieldstream/VQmt.h"
#include "vqmtio/fieldstream/VQmtFileHeaderInfo.h"
#include "vqmtio/qmt5/HierarchyLinks.h"
#include "vqmtio/qmt5/VQmtReaderQmt.h"
#include "vqmtio/qmt5/VQmtWriterQmt.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>
#include <utime.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <functional>
#include <iterator>
#include <set>
#include <string>
#include <vector>

namespace {

// Converting the compile-time directory macro to std::string first makes both additions string
// concatenation; two bare character pointers could not be added.
std::string Fixture(const char* name)
{
    return std::string(QMT_TEST_DATA_DIR) + "/fixtures/" + name;
}

// Binary mode keeps the runtime from translating line ends, so two results compare byte for byte.
// A file that cannot be opened gives an empty string and no error, so a caller that depends on the
// file being there has to check that itself.
std::string FileBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The name lookups below search the fixture's own scene. A test that reads into a separate target
// scene has to search that scene itself.
class ReaderQmtFilesTest : public Qmt5TestFixture
{
protected:
    // Opens, takes the options from the file and reads it into the scene.
    bool Read(VQmtReaderQmt& reader, const std::string& path, VQmtScene& target)
    {
        // A file that fails to open returns here, before any options exist to be released.
        if (!reader.FileOpen(path.c_str()))
            return false;
        VQmtStreamOptions* options = reader.GetReadOptions(true);
        // Missing options count as a failed read, because the && skips Read. The options belong to
        // this helper and are destroyed whether or not the read worked. The reader is not closed
        // here, and the tests go on to ask it for its version or last error.
        const bool read = options != nullptr && reader.Read(&target, options);
        if (options != nullptr)
            options->Destroy();
        return read;
    }
    VQmtNode* Node(const char* name) { return scene->GetRootNode()->FindChild(name); }
    // Walks the scene's flat node list, so it also finds nodes that hang under no parent. Of
    // several nodes with the same name it returns the first in scene order, and null when there is
    // none. The std::string makes == compare the text and not the pointers.
    VQmtNode* AnyNode(const char* name)
    {
        for (int i = 0; i < scene->GetNodeCount(); ++i) {
            if (std::string(scene->GetNode(i)->GetName()) == name)
                return scene->GetNode(i);
        }
        return nullptr;
    }
    // Turns each outcome into text, so a failed expectation prints where the node really went. A
    // node directly under the scene root gives "root" whatever the root node itself is called,
    // which means no fixture model used as a parent should be named "root".
    std::string ParentName(const char* name)
    {
        VQmtNode* node = AnyNode(name);
        if (node == nullptr)
            return "missing";
        if (node->GetParent() == nullptr)
            return "none";
        return node->GetParent() == scene->GetRootNode() ? "root" : node->GetParent()->GetName();
    }
    // Reads a three- or four-part property through one path. Four doubles are asked for only when
    // the property's own type is eQmtDouble4; otherwise three are read, and the fourth component
    // keeps the zero it starts with.
    static VQmtVector4 Vector(const VQmtProperty& property)
    {
        double values[4] = {0, 0, 0, 0};
        const EQmtType type = property.GetPropertyDataType().GetType();
        property.Get(values, type == eQmtDouble4 ? eQmtDouble4 : eQmtDouble3);
        return VQmtVector4(values[0], values[1], values[2], values[3]);
    }
    // Compares only the first three components, to within rounding; the fourth is ignored.
    // Failures are reported at the lines in here, not at the caller's line.
    static void ExpectXYZ(const VQmtVector4& actual, double x, double y, double z)
    {
        EXPECT_DOUBLE_EQ(x, actual[0]);
        EXPECT_DOUBLE_EQ(y, actual[1]);
        EXPECT_DOUBLE_EQ(z, actual[2]);
    }

};

} // namespace

// The expected numbers and names repeat the contents of model_50.qmt, so that fixture and this
// test have to change together.
TEST_F(ReaderQmtFilesTest, ModelFormOfVersion50ReadsModelsWithTheirRecords)
{
    VQmtReaderQmt reader(*manager, nullptr);
    // Stops the test on failure, since the checks below follow pointers into the scene this read
    // fills.
    ASSERT_TRUE(Read(reader, Fixture("model_50.qmt"), *scene)) << reader.GetLastErrorString();
    int major = 0, minor = 0, revision = 0;
    reader.GetVersion(major, minor, revision);
    EXPECT_EQ(5, major);
    EXPECT_EQ(0, minor);
    EXPECT_EQ(0, revision);
    // The file made by VQmtWriterQmt in SummaryOfTheWriterGivesTheOptionsWithoutAScan gives 1 here
    // instead.
    EXPECT_EQ(0, reader.GetImportMode());
    VString camera, mode;
    double width = 0, height = 0;
    // True only because the file gives a mode and both sizes;
    // RenderResolutionNeedsAModeAndBothSizes covers the cases where one is absent.
    ASSERT_TRUE(reader.GetDefaultRenderResolution(camera, mode, width, height));
    EXPECT_STREQ("Producer Perspective", camera.Buffer());
    EXPECT_STREQ("Fixed Resolution", mode.Buffer());
    EXPECT_EQ(640.0, width);
    EXPECT_EQ(480.0, height);

    // Hierarchy by child names; models nobody names go under the root.
    EXPECT_EQ("root", ParentName("Hips"));
    EXPECT_EQ("Hips", ParentName("Spine"));
    EXPECT_EQ("Hips", ParentName("Aim"));
    EXPECT_EQ("Spine", ParentName("Head"));
    EXPECT_EQ("root", ParentName("Up"));
    EXPECT_EQ("root", ParentName("Box"));

    VQmtNode* hips = AnyNode("Hips");
    ASSERT_NE(nullptr, hips);
    ASSERT_NE(nullptr, hips->GetSkeleton());
    EXPECT_EQ(VQmtSkeleton::eRoot, hips->GetSkeleton()->GetSkeletonType());
    EXPECT_DOUBLE_EQ(3.5, hips->GetSkeleton()->GetLimbNodeSize());
    // Comparing pointers shows that the target was resolved to the very node in this scene. "Aim"
    // is a child of "Hips" as well as its target, so the two links have to be kept apart.
    EXPECT_EQ(AnyNode("Aim"), hips->GetTarget());
    EXPECT_EQ(AnyNode("Up"), hips->GetTargetUp());
    ExpectXYZ(hips->GetPostTargetRotation(), 0, 90, 0);
    ExpectXYZ(hips->GetTargetUpVector(), 0, 0, 1);
    VQmtVector4 t;
    hips->GetDefaultT(t);
    ExpectXYZ(t, 0, 90, 0);
    // "Version" 194 marks the node for the inherit-type correction.
    EXPECT_TRUE(hips->mInheritTypeFromOldFile);

    // Limits: translation limit at its default, pre-rotation from the
    // rotation default, post-rotation from the axis.
    VQmtLimitsUtilities limits(hips->GetLimits());
    // Translation has its automatic limits off and its limit enabled, while scaling is left
    // automatic: the setting is kept for each kind of limit separately.
    EXPECT_FALSE(limits.GetAuto(VQmtLimitsUtilities::eTranslation));
    EXPECT_TRUE(limits.GetEnable(VQmtLimitsUtilities::eTranslation));
    EXPECT_TRUE(limits.GetAuto(VQmtLimitsUtilities::eScaling));
    ExpectXYZ(limits.GetDefault(VQmtLimitsUtilities::eTranslation), 1, 2, 3);
    ExpectXYZ(hips->GetPreRotation(VQmtNode::eSourcePivotSet), 10, 20, 30);
    double axisLength = 0;
    hips->FindProperty("AxisLen").Get(&axisLength, eQmtDouble);
    EXPECT_DOUBLE_EQ(12.5, axisLength);

    // Pivots of both sets ("Pivots" comes after "Limits").
    VQmtNode::EPivotState state = VQmtNode::ePivotStateNotInUse;
    // The state starts as not in use, so the expected "in use" can only come from this call.
    hips->GetPivotState(VQmtNode::eSourcePivotSet, state);
    EXPECT_EQ(VQmtNode::ePivotStateInUse, state);
    // The variable still holds "in use" from the source set, so the expected "not in use" shows
    // that this call wrote it.
    hips->GetPivotState(VQmtNode::eDestinationPivotSet, state);
    EXPECT_EQ(VQmtNode::ePivotStateNotInUse, state);
    ExpectXYZ(hips->GetRotationOffset(VQmtNode::eSourcePivotSet), 1, 1, 1);
    ExpectXYZ(hips->GetRotationPivot(VQmtNode::eSourcePivotSet), 4, 5, 6);
    ExpectXYZ(hips->GetScalingPivot(VQmtNode::eSourcePivotSet), 7, 8, 9);
    // The destination set keeps its own post-rotation although its state is not in use, and the
    // source set has a different one. A change that copies one set over the other, or drops the
    // values of an inactive set, fails on this pair.
    ExpectXYZ(hips->GetPostRotation(VQmtNode::eDestinationPivotSet), 0, 0, 45);
    ExpectXYZ(hips->GetPostRotation(VQmtNode::eSourcePivotSet), 5, 6, 7);

    // User properties: typed names but for vectors, user and animatable.
    VQmtProperty speed = hips->FindProperty("Speed (Number)");
    ASSERT_TRUE(speed.IsValid());
    double value = 0;
    speed.Get(&value, eQmtDouble);
    EXPECT_DOUBLE_EQ(2.5, value);
    EXPECT_STREQ("How fast", speed.GetLabel().Buffer());
    EXPECT_TRUE(speed.GetFlag(QmtPropertyFlags::eUser));
    EXPECT_TRUE(speed.GetFlag(QmtPropertyFlags::eAnimatable));
    EXPECT_DOUBLE_EQ(0.0, speed.GetMinLimit());
    EXPECT_DOUBLE_EQ(10.0, speed.GetMaxLimit());
    // A vector property keeps its bare name. This one shares the name "Aim" with a node, which
    // does not matter because it is looked up among the properties of "Hips".
    VQmtProperty aim = hips->FindProperty("Aim");
    ASSERT_TRUE(aim.IsValid());
    ExpectXYZ(Vector(aim), 1, 2, 3);
    // With no upper limit set, the maximum is infinite, unlike the 10 of "Speed (Number)".
    EXPECT_TRUE(std::isinf(aim.GetMaxLimit()));
    VQmtProperty tint = hips->FindProperty("Tint (Color)");
    ASSERT_TRUE(tint.IsValid());
    ExpectXYZ(Vector(tint), 0.25, 0.5, 0.75);
    VQmtProperty enabled = hips->FindProperty("Enabled (Bool)");
    ASSERT_TRUE(enabled.IsValid());
    // Starts as the opposite of the expected value, so a Get that writes nothing is noticed.
    bool flag = false;
    enabled.Get(&flag, eQmtBool);
    EXPECT_TRUE(flag);
    VQmtProperty count = hips->FindProperty("Count (Integer)");
    ASSERT_TRUE(count.IsValid());
    int number = 0;
    count.Get(&number, eQmtInteger);
    EXPECT_EQ(7, number);

    // Hidden in any case, shading and culling; a limb node's bare size is
    // in hundredths.
    VQmtNode* spine = AnyNode("Spine");
    ASSERT_NE(nullptr, spine);
    EXPECT_FALSE(spine->GetVisibility());
    EXPECT_EQ(VQmtNode::eTextureShading, spine->GetShadingMode());
    EXPECT_EQ(VQmtNode::eCullingOnCCW, spine->mCullingType);
    ASSERT_NE(nullptr, spine->GetSkeleton());
    EXPECT_DOUBLE_EQ(50.0, spine->GetSkeleton()->GetLimbNodeSize());

    VQmtNode* head = AnyNode("Head");
    ASSERT_NE(nullptr, head->GetSkeleton());
    EXPECT_EQ(VQmtSkeleton::eLimb, head->GetSkeleton()->GetSkeletonType());
    EXPECT_DOUBLE_EQ(4.0, head->GetSkeleton()->GetLimbLength());
    EXPECT_DOUBLE_EQ(2.0, head->GetSkeleton()->GetLimbNodeSize());
    EXPECT_DOUBLE_EQ(1.0, head->GetSkeleton()->GetLimbNodeColor().mRed);
    // Contrasts with "Hips", where the mark is set: it is decided for each node and not for the
    // file as a whole.
    EXPECT_FALSE(head->mInheritTypeFromOldFile);

    EXPECT_NE(nullptr, AnyNode("Aim")->GetNull());
    ASSERT_NE(nullptr, AnyNode("Up")->GetNodeAttribute());
    EXPECT_EQ(VQmtNodeAttribute::eMarker, AnyNode("Up")->GetNodeAttribute()->GetAttributeType());
    // No "Type": a mesh; an unknown type: no attribute and no user property.
    ASSERT_NE(nullptr, AnyNode("Box")->GetNodeAttribute());
    EXPECT_EQ(VQmtNodeAttribute::eMesh, AnyNode("Box")->GetNodeAttribute()->GetAttributeType());
    // The model itself still becomes a node; only its attribute and its user property are left
    // out.
    EXPECT_EQ(nullptr, AnyNode("Unknown")->GetNodeAttribute());
    EXPECT_FALSE(AnyNode("Unknown")->FindProperty("Ignored (Number)").IsValid());
}

// Opens and reads in separate steps instead of using the Read helper, because the options have to
// be inspected in between and are then passed on to the read.
TEST_F(ReaderQmtFilesTest, ModelFormOfVersion57GivesItsOptionsAndSceneInformation)
{
    VQmtReaderQmt reader(*manager, nullptr);
    ASSERT_TRUE(reader.FileOpen(Fixture("model_57.qmt").c_str()));
    int major = 0, minor = 0, revision = 0;
    reader.GetVersion(major, minor, revision);
    EXPECT_EQ(7, minor);
    VString camera, mode;
    double width = 0, height = 0;
    // This file gives no render resolution, so the call reports false, where model_50.qmt gives
    // 640 by 480.
    EXPECT_FALSE(reader.GetDefaultRenderResolution(camera, mode, width, height));

    // An ASCII file has no summary: without leave to scan, no options.
    EXPECT_EQ(nullptr, reader.GetReadOptions(false));
    VQmtStreamOptions* options = reader.GetReadOptions(true);
    ASSERT_NE(nullptr, options);
    // The keys are spelled exactly as the options know them: "CONSTRAINT_COUNT" has an underscore
    // where the others have a space.
    const struct
    {
        const char* mName;
        int mValue;
    } counts[] = {{"MODEL COUNT", 4}, {"DEVICE COUNT", 1},     {"CHARACTER COUNT", 1},
                  {"ACTOR COUNT", 0}, {"CONSTRAINT_COUNT", 3}, {"MEDIA COUNT", 2}};
    for (const auto& expected : counts) {
        SCOPED_TRACE(expected.mName);
        // Starting from -1 lets the check tell a real count of 0, as for "ACTOR COUNT", from a Get
        // that left the variable alone.
        int value = -1;
        ASSERT_TRUE(options->GetOption(expected.mName).IsValid());
        options->GetOption(expected.mName).Get(&value, eQmtInteger);
        EXPECT_EQ(expected.mValue, value);
    }
    // Each fallback is the opposite of the expected answer, so an option that is absent fails the
    // check instead of passing by its default.
    EXPECT_TRUE(options->GetBoolOption("TEMPLATE", false));
    EXPECT_FALSE(options->GetBoolOption("PASSWORD ENABLE", true));
    // "Current" names no take: the first one is current.
    EXPECT_STREQ("Walk", options->GetStringOption("CURRENT TAKE NAME").Buffer());
    // The cast is not checked at run time and holds only while GetReadOptions builds a
    // VQmtStreamOptionsQmtReader. The summary belongs to the options, so it is examined before
    // they are destroyed below.
    const VQmtFileSummaryInfo& summary = static_cast<VQmtStreamOptionsQmtReader*>(options)->GetSummaryInfo();
    // Fatal on a mismatch, because takes 0 and 1 are used by index right after.
    ASSERT_EQ(2, summary.GetTakeInfoCount());
    EXPECT_STREQ("Walk", summary.GetTakeInfo(0)->mName.Buffer());
    EXPECT_STREQ("A walk", summary.GetTakeInfo(0)->mDescription.Buffer());
    EXPECT_STREQ("Run", summary.GetTakeInfo(1)->mImportName.Buffer());
    ASSERT_NE(nullptr, summary.GetSceneInfo());
    EXPECT_STREQ("Old rig", summary.GetSceneInfo()->mTitle.Buffer());
    EXPECT_STREQ("Hand-made", summary.GetSceneInfo()->mComment.Buffer());

    // The same options that were just inspected drive the read, and they stay with the test, which
    // destroys them afterwards.
    ASSERT_TRUE(reader.Read(scene, options)) << reader.GetLastErrorString();
    options->Destroy();
    // The child list stops at its first empty name.
    EXPECT_EQ("Rig", ParentName("Arm"));
    // "Leg" gets no parent from the list that was cut short, so it lands under the root like any
    // model that no other one names.
    EXPECT_EQ("root", ParentName("Leg"));
    EXPECT_TRUE(AnyNode("Rig")->mInheritTypeFromOldFile);
    EXPECT_FALSE(AnyNode("Arm")->mInheritTypeFromOldFile);
    EXPECT_EQ(nullptr, AnyNode("Arm")->GetTarget());
    EXPECT_DOUBLE_EQ(0.5, AnyNode("Arm")->GetSkeleton()->GetLimbNodeSize());
    EXPECT_EQ(VQmtNodeAttribute::eOpticalReference, AnyNode("Leg")->GetNodeAttribute()->GetAttributeType());
    ASSERT_NE(nullptr, scene->GetDocumentInfo());
    EXPECT_STREQ("Old rig", scene->GetDocumentInfo()->mTitle.Buffer());
}

TEST_F(ReaderQmtFilesTest, ObjectFormOfVersion58ReadsByDefinitionsAndConnections)
{
    VQmtReaderQmt reader(*manager, nullptr);
    ASSERT_TRUE(Read(reader, Fixture("object_58.qmt"), *scene)) << reader.GetLastErrorString();

    // Connections make the hierarchy; one that would close a loop is
    // refused, as are ends that name nothing.
    EXPECT_EQ("root", ParentName("Hips"));
    // "Aim" stays below "Hips" although "Hips" also points to it as target and up target; those
    // links do not move a node in the hierarchy.
    EXPECT_EQ("Hips", ParentName("Aim"));
    EXPECT_EQ("root", ParentName("Box"));
    VQmtNode* hips = AnyNode("Hips");
    ASSERT_NE(nullptr, hips);
    // Two models of one name: both exist, the first takes the connections.
    int spines = 0;
    for (int i = 0; i < scene->GetNodeCount(); ++i)
        spines += std::string(scene->GetNode(i)->GetName()) == "Spine" ? 1 : 0;
    // The two are counted over the flat node list, since only one of them hangs below "Hips".
    EXPECT_EQ(2, spines);
    // The two children are the first "Spine" and "Aim". This is fatal on a mismatch, as child 0 is
    // taken next.
    ASSERT_EQ(2, hips->GetChildCount());
    // Taken by its place under "Hips" and not by name, because a lookup by name could return the
    // other "Spine". The limb node size of 7 below then tells which of the two took the
    // connection.
    VQmtNode* spine = hips->GetChild(0);
    EXPECT_STREQ("Spine", spine->GetName());
    ASSERT_NE(nullptr, spine->GetSkeleton());
    EXPECT_EQ(VQmtSkeleton::eLimbNode, spine->GetSkeleton()->GetSkeletonType());
    EXPECT_DOUBLE_EQ(7.0, spine->GetSkeleton()->GetLimbNodeSize());

    // The node's records and its property records: pivots, limits and user
    // properties.
    EXPECT_EQ(VQmtNode::eWireFrame, hips->GetShadingMode());
    EXPECT_EQ(VQmtNode::eCullingOnCW, hips->mCullingType);
    EXPECT_FALSE(hips->GetMultiLayer());
    EXPECT_EQ(AnyNode("Aim"), hips->GetTarget());
    // Target and up target are the same node here, so each has to be linked without displacing the
    // other.
    EXPECT_EQ(AnyNode("Aim"), hips->GetTargetUp());
    EXPECT_NE(nullptr, hips->GetNull());
    ExpectXYZ(hips->GetRotationPivot(VQmtNode::eSourcePivotSet), 4, 5, 6);
    ExpectXYZ(hips->GetPreRotation(VQmtNode::eSourcePivotSet), 10, 20, 30);
    VQmtLimitsUtilities limits(hips->GetLimits());
    EXPECT_FALSE(limits.GetAuto(VQmtLimitsUtilities::eTranslation));
    ExpectXYZ(limits.GetMin(VQmtLimitsUtilities::eTranslation), -1, -2, -3);
    ExpectXYZ(Vector(hips->LclTranslation), 1, 2, 3);
    // The object form keeps the plain name, with no type added as in the 5.0 file, and still marks
    // the property as a user property.
    VQmtProperty speed = hips->FindProperty("Speed");
    ASSERT_TRUE(speed.IsValid());
    EXPECT_TRUE(speed.GetFlag(QmtPropertyFlags::eUser));
    double value = 0;
    speed.Get(&value, eQmtDouble);
    EXPECT_DOUBLE_EQ(2.5, value);
    // Checks that a link is absent: "Speed" must not be a source of the root property of "Aim",
    // even though the two nodes are tied together as parent, child and target.
    EXPECT_FALSE(AnyNode("Aim")->GetRootProperty().IsConnectedSrcProperty(speed));
    EXPECT_EQ(VQmtNodeAttribute::eMesh, AnyNode("Box")->GetNodeAttribute()->GetAttributeType());

    // Kinds by type and subtype; "aim" is no constraint, and records of a
    // type "Definitions" does not list are not read.
    EXPECT_EQ(1, scene->GetCharacterCount());
    EXPECT_STREQ("Hero", scene->GetCharacter(0)->GetName());
    EXPECT_EQ(1, scene->GetGenericNodeCount());
    EXPECT_EQ(0, scene->GetTextureCount());
    ASSERT_NE(nullptr, scene->GetDocumentInfo());
    EXPECT_STREQ("Object form", scene->GetDocumentInfo()->mTitle.Buffer());
}

TEST_F(ReaderQmtFilesTest, ObjectFormOfVersion59KeepsOneCameraSwitcher)
{
    VQmtReaderQmt reader(*manager, nullptr);
    ASSERT_TRUE(Read(reader, Fixture("object_59.qmt"), *scene)) << reader.GetLastErrorString();
    int major = 0, minor = 0, revision = 0;
    reader.GetVersion(major, minor, revision);
    EXPECT_EQ(9, minor);
    VQmtNode* cam = AnyNode("Cam");
    ASSERT_NE(nullptr, cam);
    EXPECT_EQ("root", ParentName("Cam"));
    EXPECT_EQ("Cam", ParentName("Child"));
    EXPECT_NE(nullptr, cam->GetCamera());
    ExpectXYZ(cam->GetScalingPivot(VQmtNode::eSourcePivotSet), 1, 2, 3);
    // An object connected to a property.
    VQmtProperty lookAt = cam->FindProperty("LookAtProperty");
    ASSERT_TRUE(lookAt.IsValid());
    // "Child" is a source of this property and a child of "Cam" at the same time. An
    // object-to-property connection is an extra link and does not replace the parent.
    EXPECT_TRUE(lookAt.IsConnectedSrcObject(AnyNode("Child")));
    VQmtProperty note = AnyNode("Child")->FindProperty("Note");
    ASSERT_TRUE(note.IsValid());
    VString text;
    note.Get(&text, eQmtString);
    EXPECT_STREQ("kept", text.Buffer());
    // The last switcher in name order stays; the other node is gone.
    EXPECT_EQ(nullptr, AnyNode("Another Switcher"));
    VQmtNode* switcher = AnyNode("Switcher");
    ASSERT_NE(nullptr, switcher);
    ASSERT_NE(nullptr, scene->GetGlobalCameraSettings());
    // The scene-wide camera settings must hold the same object as the surviving node, not a copy
    // and not the removed one.
    EXPECT_EQ(switcher->GetCameraSwitcher(), scene->GetGlobalCameraSettings()->GetCameraSwitcher());
}

TEST_F(ReaderQmtFilesTest, ImporterReadsOldFilesAndReportsVersion3As50)
{
    struct Case
    {
        const char* mFile;
        int mMajor;
        int mMinor;
        const char* mNode;
    };
    // One row per fixture: the file, the version the importer must report and a node that shows
    // the contents arrived.
    for (const Case& c : {Case{"version_3.qmt", 5, 0, "Only"}, Case{"model_50.qmt", 5, 0, "Hips"},
                          Case{"model_57.qmt", 5, 7, "Rig"}, Case{"object_58.qmt", 5, 8, "Hips"},
                          Case{"object_59.qmt", 5, 9, "Cam"}}) {
        SCOPED_TRACE(c.mFile);
        // A new importer for each file, so no state carries over from the case before.
        VQmtImporter* importer = VQmtImporter::Create(manager, "");
        ASSERT_TRUE(importer->Initialize(Fixture(c.mFile).c_str())) << importer->GetLastErrorString();
        // The revision starts at -1, so the expected 0 has to be written by the call.
        int major = 0, minor = 0, revision = -1;
        importer->GetFileVersion(major, minor, revision);
        EXPECT_EQ(c.mMajor, major);
        EXPECT_EQ(c.mMinor, minor);
        EXPECT_EQ(0, revision);
        // The header's render resolution reaches the importer (model_50.qmt gives one).
        const VDefaultRenderResolution& resolution = importer->GetFileHeaderInfo()->mDefaultRenderResolution;
        // Compares truth with truth: the resolution must be present for model_50.qmt and absent
        // for each of the others.
        EXPECT_EQ(std::string(c.mFile) == "model_50.qmt", resolution.mIsOK);
        if (resolution.mIsOK) {
            EXPECT_STREQ("Fixed Resolution", resolution.mResolutionMode.Buffer());
            EXPECT_GT(resolution.mResolutionW, 0.0);
        }
        VQmtScene* target = VQmtScene::Create(manager, "Target");
        // Null options are accepted: the importer then reads the file without any from the caller.
        EXPECT_TRUE(importer->Import(target, nullptr)) << importer->GetLastErrorString();
        EXPECT_NE(nullptr, target->GetRootNode()->FindChild(c.mNode));
        target->Destroy();
        importer->Destroy();
    }
}

// Writes a protected file, then imports it once with a wrong password and once with the right one,
// each time into a scene that already holds a node.
TEST_F(ReaderQmtFilesTest, PasswordOfABinaryFileIsCheckedThroughTheImporter)
{
    VQmtNode* node = VQmtNode::Create(scene, "Hips");
    node->SetNodeAttribute(VQmtNull::Create(manager, ""));
    scene->GetRootNode()->AddChild(node);
    const std::string path = Path("protected.qmt");
    {
        // The inner block ends the writer's life before the file is read. Both password options
        // are set before Write, which takes them from here, and FileClose completes the file on
        // disk.
        VQmtWriterQmt writer(*manager, nullptr);
        ASSERT_TRUE(writer.FileCreate(path.c_str()));
        VQmtStreamOptions* options = writer.GetWriteOptions();
        const bool on = true;
        const VString password("secret");
        options->GetOption("PASSWORD ENABLE").Set(&on, eQmtBool);
        options->GetOption("PASSWORD").Set(&password, eQmtString);
        ASSERT_TRUE(writer.Write(scene, options));
        ASSERT_TRUE(writer.FileClose());
        options->Destroy();
    }
    for (const char* password : {"guess", "secret"}) {
        SCOPED_TRACE(password);
        const bool right = std::string(password) == "secret";
        VQmtImporter* importer = VQmtImporter::Create(manager, "");
        // Must succeed for the wrong password too, since no password has been given yet. The check
        // takes place in Import.
        ASSERT_TRUE(importer->Initialize(path.c_str()));
        VQmtStreamOptions* options = importer->GetImportOptions(VQmtImporter::eParseFile);
        ASSERT_NE(nullptr, options);
        // The file itself tells that it is protected, before a password is set on the options.
        EXPECT_TRUE(options->GetBoolOption("PASSWORD ENABLE", false));
        const VString text(password);
        options->GetOption("PASSWORD").Set(&text, eQmtString);
        VQmtScene* target = VQmtScene::Create(manager, "Target");
        // Stands for content that was in the scene before the import. A successful import replaces
        // it, a refused one must leave it.
        VQmtNode* kept = VQmtNode::Create(target, "Kept");
        target->GetRootNode()->AddChild(kept);
        // One comparison covers both passes: false is expected for "guess", true for "secret".
        EXPECT_EQ(right, importer->Import(target, options));
        if (right) {
            EXPECT_NE(nullptr, target->GetRootNode()->FindChild("Hips"));
            EXPECT_EQ(nullptr, target->GetRootNode()->FindChild("Kept"));
        } else {
            EXPECT_EQ(VQmtIO::ePasswordError, importer->GetLastErrorID());
            // A failed read leaves the scene as it was.
            EXPECT_EQ(kept, target->GetRootNode()->FindChild("Kept"));
            EXPECT_EQ(nullptr, target->GetRootNode()->FindChild("Hips"));
        }
        // Options obtained from the importer go back through the importer, so this has to come
        // before its Destroy.
        importer->ReleaseImportOptions(options);
        target->Destroy();
        importer->Destroy();
    }
}

TEST_F(ReaderQmtFilesTest, ReadingLeavesEveryFileAsItWas)
{
    // A binary file without a summary, besides the fixtures: its options
    // are built in memory, never appended.
    const std::string bare = Handwritten("bare.qmt", [](VQmt& file) {
        file.FieldWriteBegin("Model");
        file.FieldWriteC("Model::Bare");
        file.FieldWriteBlockBegin();
        file.FieldWriteC("Type", "Null");
        file.FieldWriteBlockEnd();
        file.FieldWriteEnd();
    });
    std::vector<std::string> paths = {bare};
    for (const char* name : {"model_50.qmt", "model_57.qmt", "object_58.qmt", "object_59.qmt", "version_3.qmt"}) {
        // Works on copies, so the time stamp set below and any stray write never touch the shared
        // fixtures.
        const std::string copy = Path(name);
        // The temporary stream is destroyed at the end of this statement, which flushes and closes
        // the copy before it is read.
        std::ofstream(copy, std::ios::binary) << FileBytes(Fixture(name));
        paths.push_back(copy);
    }
    for (const std::string& path : paths) {
        SCOPED_TRACE(path);
        // An old time stamp, which any write would replace.
        const struct utimbuf stamp = {1000000000, 1000000000};
        // Set before the contents are captured, because only writing changes the modification
        // time; the reads that follow leave it alone.
        ASSERT_EQ(0, utime(path.c_str(), &stamp));
        const std::string before = FileBytes(path);
        // The second pass reads what the first one left behind, so an import that altered the file
        // has two chances to show.
        for (int pass = 0; pass < 2; ++pass) {
            VQmtImporter* importer = VQmtImporter::Create(manager, "");
            ASSERT_TRUE(importer->Initialize(path.c_str()));
            VQmtScene* target = VQmtScene::Create(manager, "Target");
            EXPECT_TRUE(importer->Import(target, nullptr)) << importer->GetLastErrorString();
            target->Destroy();
            importer->Destroy();
        }
        VQmtReaderQmt reader(*manager, nullptr);
        ASSERT_TRUE(reader.FileOpen(path.c_str()));
        EXPECT_FALSE(reader.UpdateImportOptions(nullptr));
        // Closing comes before the comparison, so anything written at closing time would be seen
        // as well.
        reader.FileClose();
        // The word struct is needed here because a function of the same name hides the type.
        struct stat after = {};
        ASSERT_EQ(0, stat(path.c_str(), &after));
        // Catches a file rewritten with identical bytes, which the comparison of contents on its
        // own would let pass.
        EXPECT_EQ(1000000000, after.st_mtime);
        EXPECT_EQ(before, FileBytes(path));
    }
}

TEST_F(ReaderQmtFilesTest, SummaryOfTheWriterGivesTheOptionsWithoutAScan)
{
    VQmtNode* node = VQmtNode::Create(scene, "Hips");
    scene->GetRootNode()->AddChild(node);
    const std::string path = Path("summary.qmt");
    VQmtWriterQmt writer(*manager, nullptr);
    ASSERT_TRUE(writer.FileCreate(path.c_str()));
    VQmtStreamOptions* writeOptions = writer.GetWriteOptions();
    ASSERT_TRUE(writer.Write(scene, writeOptions));
    ASSERT_TRUE(writer.FileClose());
    writeOptions->Destroy();

    VQmtReaderQmt reader(*manager, nullptr);
    ASSERT_TRUE(reader.FileOpen(path.c_str()));
    EXPECT_EQ(1, reader.GetImportMode());
    // No scan is allowed, yet options come back, because the writer stored a summary in the file.
    // The ASCII model_57.qmt gives null for the same call.
    VQmtStreamOptions* options = reader.GetReadOptions(false);
    ASSERT_NE(nullptr, options);
    int models = 0;
    options->GetOption("MODEL COUNT").Get(&models, eQmtInteger);
    // Only "Hips" is counted; the scene's root node is not.
    EXPECT_EQ(1, models);
    VQmtScene* target = VQmtScene::Create(manager, "Target");
    EXPECT_TRUE(reader.Read(target, options));
    EXPECT_NE(nullptr, target->GetRootNode()->FindChild("Hips"));
    target->Destroy();
    options->Destroy();
}

TEST_F(ReaderQmtFilesTest, PropertiesRecordSetsOnlyFromVersion100AndNotAnimatableProperties)
{
    const std::string path = Handwritten(
        "properties.qmt",
        [](VQmt& file) {
            // Writes two records that differ only in their version and in "Weight", which repeats
            // the version. A "Weight" of 100 therefore shows that the second record was applied,
            // and 99 would show the first.
            for (int version : {99, 100}) {
                file.FieldWriteBegin("Properties");
                file.FieldWriteBlockBegin();
                file.FieldWriteI("Version", version);
                file.FieldWriteBegin("Weight");
                file.FieldWriteD(version);
                file.FieldWriteEnd();
                file.FieldWriteC("Label", "text");
                file.FieldWriteI("Flag", 1);
                file.FieldWriteBegin("Moving");
                file.FieldWriteD(5.0);
                file.FieldWriteEnd();
                file.FieldWriteBlockEnd();
                file.FieldWriteEnd();
            }
        },
        false);
    // The properties are created beforehand, and the record then fills them by name. "Flag" is
    // written as an integer but held as a boolean, so 1 has to arrive as true.
    VQmtNode* node = VQmtNode::Create(scene, "Holder");
    VQmtProperty weight = VQmtProperty::Create(node, "Weight", DTDouble, "");
    VQmtProperty label = VQmtProperty::Create(node, "Label", DTString, "");
    VQmtProperty flag = VQmtProperty::Create(node, "Flag", DTBool, "");
    VQmtProperty moving = VQmtProperty::Create(node, "Moving", DTDouble, "");
    // This flag is what sets "Moving" apart from "Weight": both are doubles and both are in the
    // record.
    moving.ModifyFlag(QmtPropertyFlags::eAnimatable, true);

    VQmt stream;
    ASSERT_TRUE(stream.ProjectOpen(path.c_str(), false, true));
    stream.SetIsBeforeVersion6(true);
    VQmtReaderQmt reader(*manager, nullptr);
    // Lends the test's own stream to the reader in place of FileOpen, so one record can be read at
    // a time.
    reader.SetStreamInUse(&stream);
    double value = -1;
    VString text;
    bool on = false;
    // Consumes the record of version 99. It reports success although it sets nothing, and "Weight"
    // keeps its 0.
    EXPECT_TRUE(reader.VQmtReadProperties(node));
    weight.Get(&value, eQmtDouble);
    EXPECT_DOUBLE_EQ(0.0, value);
    // The stream has moved on, so the same call now takes the record of version 100.
    EXPECT_TRUE(reader.VQmtReadProperties(node));
    weight.Get(&value, eQmtDouble);
    EXPECT_DOUBLE_EQ(100.0, value);
    label.Get(&text, eQmtString);
    EXPECT_STREQ("text", text.Buffer());
    flag.Get(&on, eQmtBool);
    EXPECT_TRUE(on);
    moving.Get(&value, eQmtDouble);
    // The 5 in the record is passed over, because "Moving" is animatable.
    EXPECT_DOUBLE_EQ(0.0, value);
    // Outside the model form nothing is read.
    stream.FieldReadResetPosition();
    stream.SetIsBeforeVersion6(false);
    // The variable holds the 0 just read from "Moving", so this puts "Weight" back from 100 to 0
    // before the next call.
    weight.Set(&value, eQmtDouble);
    EXPECT_TRUE(reader.VQmtReadProperties(node));
    weight.Get(&value, eQmtDouble);
    EXPECT_DOUBLE_EQ(0.0, value);
    // The reader gives up the borrowed stream before the test closes it.
    reader.SetStreamInUse(nullptr);
    stream.ProjectClose();
}

TEST_F(ReaderQmtFilesTest, FormFollowsVersionAndDefinitions)
{
    // Each file holds a top-level model, read only in the model form, and
    // an "Objects" model, read only in the object form (and only when
    // "Definitions" lists its type).
    struct Case
    {
        // Thousands are the major version, hundreds the minor and the last two digits the
        // revision, so 5801 is written as 5.8.1.
        int mVersion;
        bool mDefinitions;
        // Names the one model expected in the scene; an empty string means that neither is read.
        const char* mRead;
    };
    // Below 5800 the model form applies even with "Definitions". At exactly 5800 the presence of
    // "Definitions" decides. From 5801 on the object form applies in any case, so without
    // "Definitions" no type is listed and nothing is read.
    for (const Case& c : {Case{4000, true, "ByModel"}, Case{5700, true, "ByModel"}, Case{5800, false, "ByModel"},
                          Case{5800, true, "ByObject"}, Case{5801, true, "ByObject"}, Case{5801, false, ""},
                          Case{5900, true, "ByObject"}}) {
        SCOPED_TRACE(std::to_string(c.mVersion) + (c.mDefinitions ? " with Definitions" : ""));
        // The "d" keeps the files apart, since 5800 and 5801 each occur both with and without
        // "Definitions".
        const std::string path = Path("form" + std::to_string(c.mVersion) + (c.mDefinitions ? "d" : "") + ".qmt");
        {
            // ASCII, the only form the stream writes in every version.
            std::ofstream text(path);
            text << "; QMT " << c.mVersion / 1000 << "." << c.mVersion % 1000 / 100 << "." << c.mVersion % 100
                 << " project file\n";
            if (c.mDefinitions)
                text << "Definitions:  {\n    ObjectType: \"Model\" {\n    }\n}\n";
            text << "Model: \"Model::ByModel\" {\n    Type: \"Null\"\n}\n"
                 << "Objects:  {\n    Model: \"Model::ByObject\", \"Null\" {\n        Version: 232\n    }\n}\n";
        }
        VQmtReaderQmt reader(*manager, nullptr);
        VQmtScene* target = VQmtScene::Create(manager, "Target");
        ASSERT_TRUE(Read(reader, path, *target)) << reader.GetLastErrorString();
        const std::string expected = c.mRead;
        EXPECT_EQ(expected == "ByModel", target->GetRootNode()->FindChild("ByModel") != nullptr);
        // The file has no connections to give "ByObject" a parent, so the flat node list of this
        // target is searched instead of the children of its root.
        bool byObject = false;
        for (int i = 0; i < target->GetNodeCount(); ++i)
            byObject = byObject || std::string(target->GetNode(i)->GetName()) == "ByObject";
        EXPECT_EQ(expected == "ByObject", byObject);
        target->Destroy();
    }
}

TEST_F(ReaderQmtFilesTest, RecordsPassedOverAreReportedToTheUser)
{
    const std::string log = Path("log.txt");
    // Created before the reads, because it gathers what they report. It serves both files, so the
    // lists checked below are the joint result of the two.
    VQmtUserNotification* notification = VQmtUserNotification::Create(manager, VString(log.c_str()), VString("Import"));
    ASSERT_NE(nullptr, notification);
    for (const char* name : {"model_50.qmt", "object_58.qmt"}) {
        VQmtReaderQmt reader(*manager, nullptr);
        VQmtScene* target = VQmtScene::Create(manager, "Target");
        ASSERT_TRUE(Read(reader, Fixture(name), *target)) << name;
        target->Destroy();
    }
    // Gives an empty list when there is no entry for the number, so "never reported" and "reported
    // without details" look the same to the checks.
    const auto details = [&](int id) {
        std::vector<std::string> texts;
        if (AccumulatorEntry* entry = notification->GetEntry(id)) {
            for (int i = 0; i < entry->GetDetailsCount(); ++i)
                texts.push_back(entry->GetDetail(i)->Buffer());
        }
        return texts;
    };
    // "Mesh" is no "Type" of the model form.
    EXPECT_EQ(std::vector<std::string>{"Mesh"}, details(6006));
    EXPECT_EQ(std::vector<std::string>{"Constraint aim: Follow"}, details(6301));
    // The outer parentheses keep the macro from splitting the braced list at its comma. The order
    // of the two texts counts as well.
    EXPECT_EQ((std::vector<std::string>{"PO Model::Hips NoSuchProperty Model::Box", "OO Model::Missing Model::Scene"}),
              details(6302));
    // Every kind's content is read: none is named as passed over.
    EXPECT_TRUE(details(6304).empty()) << ::testing::PrintToString(details(6304));
    // Comes last, because the lambda above still uses the notification.
    VQmtUserNotification::Destroy(manager);
}

TEST_F(ReaderQmtFilesTest, LongChainsOfChildrenReadInBoundedTimeAndDepth)
{
    // Each model names the next as its child, in the model form by child
    // names and in the object form by connections (given bottom up).
    const int count = 1500;
    for (const bool objectForm : {false, true}) {
        SCOPED_TRACE(objectForm ? "object form" : "model form");
        const std::string path = Path(objectForm ? "chain_objects.qmt" : "chain_models.qmt");
        {
            std::ofstream text(path);
            // Adding 100000 gives every name six digits, from n100000 to n101499, so order by name
            // equals order by number. The quotes are part of the result.
            const auto name = [](int i) { return "\"Model::n" + std::to_string(100000 + i) + "\""; };
            if (!objectForm) {
                text << "; QMT 5.0.0 project file\n";
                // The last names no child: a file that ends naming one
                // it lacks was cut short.
                for (int i = 0; i < count; ++i)
                    text << "Model: " << name(i) << " {\n    Type: \"Null\"\n"
                         << (i + 1 < count ? "    Children: " + name(i + 1) + "\n" : std::string()) << "}\n";
            } else {
                text << "; QMT 5.9.0 project file\nDefinitions:  {\n    ObjectType: \"Model\" {\n    }\n}\n"
                     << "Objects:  {\n";
                for (int i = 0; i < count; ++i)
                    text << "    Model: " << name(i) << ", \"Null\" {\n    }\n";
                text << "}\nConnections:  {\n    Connect: \"OO\", " << name(0) << ", \"Model::Scene\"\n";
                // Starts with n101499 under n101498 and ends with n100001 under n100000. Each link
                // thus hangs a whole finished chain below a node, so a depth limit has to take
                // account of what is under the child and not only of what is above the parent.
                for (int i = count - 1; i > 0; --i)
                    text << "    Connect: \"OO\", " << name(i) << ", " << name(i - 1) << "\n";
                text << "}\n";
            }
        }
        VQmtReaderQmt reader(*manager, nullptr);
        VQmtScene* target = VQmtScene::Create(manager, "Target");
        ASSERT_TRUE(Read(reader, path, *target)) << reader.GetLastErrorString();
        // 1500 models and the root make 1501: a chain that is cut for depth must lose no node and
        // create none twice.
        EXPECT_EQ(count + 1, target->GetNodeCount());
        // Depths from the root down, each node once.
        int deepest = 0;
        // An explicit stack replaces recursion, so the walk itself does not depend on how deep the
        // tree is. The root has depth 0.
        std::vector<std::pair<VQmtNode*, int>> open = {{target->GetRootNode(), 0}};
        while (!open.empty()) {
            // Copies the pair, because pop_back destroys the element it came from.
            const auto [node, depth] = open.back();
            open.pop_back();
            deepest = std::max(deepest, depth);
            for (int i = 0; i < node->GetChildCount(); ++i)
                open.emplace_back(node->GetChild(i), depth + 1);
        }
        EXPECT_LE(deepest, HierarchyLinks::kMaxDepth + 1);
        // Shows that the chain is cut near the limit and not much earlier. This needs a chain at
        // least as long as kMaxDepth, so raising that constant beyond 1500 means raising the count
        // too.
        EXPECT_GE(deepest, HierarchyLinks::kMaxDepth);
        target->Destroy();
    }
}

TEST_F(ReaderQmtFilesTest, RenderResolutionNeedsAModeAndBothSizes)
{
    struct Case
    {
        const char* mMode;
        double mWidth;
        double mHeight;
        bool mReported;
    };
    int index = 0;
    // One complete case, then three that each spoil a single value: an empty mode, a width of 0
    // and a height of 0.
    for (const Case& c : {Case{"Fixed Resolution", 320, 200, true}, Case{"", 320, 200, false},
                          Case{"Fixed Resolution", 0, 200, false}, Case{"Fixed Resolution", 320, 0, false}}) {
        SCOPED_TRACE(index);
        // The index is raised only after the trace has taken it, so the trace and the file name
        // carry the same number.
        const std::string path = Path("resolution" + std::to_string(index++) + ".qmt");
        // The temporary stream closes the file at the end of this long statement, before the
        // reader opens it.
        std::ofstream(path) << "; QMT 5.0.0 project file\nQMTHeaderExtension:  {\n    QMTHeaderVersion: 1003\n"
                            << "    CurrentCameraResolution:  {\n        CameraName: \"Cam\"\n"
                            << "        CameraResolutionMode: \"" << c.mMode << "\"\n"
                            << "        CameraResolutionW: " << c.mWidth << "\n        CameraResolutionH: " << c.mHeight
                            << "\n    }\n}\n";
        VQmtReaderQmt reader(*manager, nullptr);
        ASSERT_TRUE(reader.FileOpen(path.c_str()));
        // Recognisable starting values, here and in the sizes below, show whether a refused call
        // wrote to its outputs.
        VString camera("untouched");
        VString mode;
        double width = -1;
        double height = -1;
        EXPECT_EQ(c.mReported, reader.GetDefaultRenderResolution(camera, mode, width, height));
        EXPECT_STREQ(c.mReported ? "Cam" : "untouched", camera.Buffer());
        // A refusal must not hand out part of the data: in the last case the file gives a width of
        // 320, yet the height of 0 spoils it and the width stays -1.
        EXPECT_EQ(c.mReported ? c.mWidth : -1.0, width);
    }
}
