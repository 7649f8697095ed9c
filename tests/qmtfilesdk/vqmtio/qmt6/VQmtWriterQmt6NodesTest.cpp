/*
 * Checks the block the writer makes for a scene node: which records it holds, in which order and
 * with which values, for different attributes, shading modes and skeleton kinds. Each test adds
 * its node with AddNode and writes it through the fixture's Write. The tests of the file's content
 * then read forward through the records with Next, so the order of their checks matters. The last
 * two compare the node's properties before and after the write instead, because a write may change
 * them only while it runs.
 */
#include "GeometryRecordFixture.h"

#include "base/math/VQmtColor.h"
#include "scene/attributes/VQmtCamera.h"
#include "scene/attributes/VQmtCameraSwitcher.h"
#include "scene/attributes/VQmtLight.h"
#include "scene/attributes/VQmtMarker.h"
#include "scene/attributes/VQmtNull.h"
#include "scene/attributes/VQmtSkeleton.h"
#include "scene/geometry/VQmtNurbsSurface.h"
#include "scene/graph/VQmtNode.h"

#include <set>

namespace {
typedef std::vector<double> Numbers;
typedef std::vector<std::string> Words;

// Puts the node directly under the scene's root and leaves it without an attribute if that is
// null. Names may repeat: the loops below add several nodes of the same name to one scene.
VQmtNode* AddNode(VQmtScene* scene, const char* name, VQmtNodeAttribute* attribute)
{
    VQmtNode* node = VQmtNode::Create(scene, name);
    scene->GetRootNode()->AddChild(node);
    if (attribute != nullptr)
        node->SetNodeAttribute(attribute);
    return node;
}

// The distinct names of the records of the current block.
std::set<std::string> RecordNames(VQmt& in)
{
    // A set drops order and repeats: the two Version records of a camera switcher count once here.
    // Order and repeats therefore have to be checked separately with Next.
    std::set<std::string> names;
    for (int i = 0; i < in.FieldGetCount(); ++i)
        names.insert(in.FieldGetName(i));
    return names;
}
} // namespace

// The base fixture is used unchanged; the alias only gives these tests a suite name of their own.
typedef GeometryRecordFixture NodeRecordTest;

TEST_F(NodeRecordTest, BlockRecordsFollowEachOtherInTheirOrder)
{
    struct Case
    {
        const char* mLabel;
        // A function rather than a finished attribute, since the table is built before any case
        // runs and the attribute has to be created in the test's scene. It may return null for a
        // node without an attribute.
        std::function<VQmtNodeAttribute*(VQmtScene*)> mMake;
        // The records after "Culling".
        Words mTail;
    };
    const Case cases[] = {
        {"no attribute", [](VQmtScene*) { return nullptr; }, {"TypeFlags"}},
        {"null", [](VQmtScene* s) { return VQmtNull::Create(s, "n"); }, {"TypeFlags", "NodeAttributeName"}},
        {"light",
         [](VQmtScene* s) { return VQmtLight::Create(s, "l"); },
         {"TypeFlags", "GeometryVersion", "NodeAttributeName"}},
        {"camera",
         [](VQmtScene* s) { return VQmtCamera::Create(s, "c"); },
         {"TypeFlags", "GeometryVersion", "Position", "Up", "LookAt", "ShowInfoOnMoving", "ShowAudio", "AudioColor",
          "CameraOrthoZoom", "NodeAttributeName"}},
        {"switcher",
         [](VQmtScene* s) { return VQmtCameraSwitcher::Create(s, "w"); },
         {"Version", "Name", "CameraId", "CameraName", "CameraIndexName", "NodeAttributeName"}},
        // Stored as an object of its own: nothing of it in the node's block.
        {"NURBS surface", [](VQmtScene* s) { return VQmtNurbsSurface::Create(s, "s"); }, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mLabel);
        VQmtNode* node = AddNode(scene, "node", c.mMake(scene));
        // The expected lists hold no Shading record, so the node gets a mode for which none is
        // expected.
        node->SetShadingMode(VQmtNode::eHardShading);
        Write([&](VQmtWriterQmt6& writer) { writer.WriteVQmtNodeParameters(*node); });
        // These five lead in every case and the tail follows. With the empty tail of the NURBS
        // surface, even a TypeFlags record would make the comparison below fail.
        Words expected = {"Version", "Properties60", "MultiLayer", "MultiTake", "Culling"};
        expected.insert(expected.end(), c.mTail.begin(), c.mTail.end());
        // Catches extra and missing names, while the loop after it checks the order. For the
        // switcher that loop asks for Version twice, and the second has to be found after Culling.
        EXPECT_EQ(RecordNames(in), std::set<std::string>(expected.begin(), expected.end()));
        // Each found after the one before it.
        for (const std::string& name : expected)
            EXPECT_TRUE(Next(name.c_str()).mFound) << name;
    }
}

TEST_F(NodeRecordTest, ShadingVisibilityAndCullingWords)
{
    // The shading mode, visibility and culling number are set on the node; the remaining members
    // are what the file has to show for them.
    struct Case
    {
        int mShading;
        bool mVisible;
        int mCulling;
        const char* mHidden; // null: no record
        const char* mLetter; // null: no record
        const char* mCullingWord;
    };
    // Mode 0 leaves no Shading record, the other modes give one letter each, and only the
    // invisible node gets a Hidden record. Culling 7 has to read CullingOff, just as 0 does.
    const Case cases[] = {
        {0, true, 0, nullptr, nullptr, "CullingOff"}, {1, false, 1, "True", "W", "CullingOnCCW"},
        {2, true, 2, nullptr, "F", "CullingOnCW"},    {3, true, 7, nullptr, "Y", "CullingOff"},
        {4, true, 0, nullptr, "T", "CullingOff"},     {5, true, 0, nullptr, "U", "CullingOff"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mShading);
        VQmtNode* node = AddNode(scene, "node", nullptr);
        node->SetShadingMode(static_cast<VQmtNode::EShadingMode>(c.mShading));
        node->SetVisibility(c.mVisible);
        node->mCullingType = c.mCulling;
        Write([&](VQmtWriterQmt6& writer) { writer.WriteVQmtNodeParameters(*node); });
        // Read in the order Hidden, Shading, Culling. Hidden is missing in five of the six cases,
        // so the test relies on a failed search leaving the later records within reach.
        const ReadRecord hidden = Next("Hidden");
        EXPECT_EQ(hidden.mFound, c.mHidden != nullptr);
        if (c.mHidden != nullptr) {
            EXPECT_EQ(hidden.mWords, Words{c.mHidden});
        }
        if (c.mLetter != nullptr) {
            // The value is a single character, not a string, so it is read with the raw field
            // calls instead of Next.
            ASSERT_TRUE(in.FieldReadBegin("Shading"));
            EXPECT_EQ(in.FieldReadCH(), c.mLetter[0]);
            in.FieldReadEnd();
        } else {
            EXPECT_FALSE(Next("Shading").mFound);
        }
        EXPECT_EQ(Next("Culling").mWords, Words{c.mCullingWord});
    }
}

TEST_F(NodeRecordTest, CameraRecordsCarryItsPropertyValues)
{
    VQmtCamera* camera = VQmtCamera::Create(scene, "cam");
    VQmtNode* node = AddNode(scene, "camNode", camera);
    // The three triples differ, so a writer that mixed up position, up vector and interest would
    // be noticed.
    const double position[3] = {1, 2, 3}, up[3] = {0, 0, 1}, interest[3] = {4, 5, 6};
    camera->Position.Set(position, eQmtDouble3);
    camera->UpVector.Set(up, eQmtDouble3);
    camera->InterestPosition.Set(interest, eQmtDouble3);
    camera->SetShowInfoOnMoving(false);
    camera->SetShowAudio(true);
    // These fractions and the 3.5 below are exact in binary, so they can be compared for equality
    // without a tolerance.
    camera->SetAudioColor(VQmtColor(0.25, 0.5, 0.75));
    camera->SetOrthoZoom(3.5);
    Write([&](VQmtWriterQmt6& writer) { writer.WriteVQmtNodeParameters(*node); });

    EXPECT_EQ(Next("TypeFlags").mWords, Words{"Camera"});
    EXPECT_EQ(Next("Position").mNumbers, (Numbers{1, 2, 3}));
    EXPECT_EQ(Next("Up").mNumbers, (Numbers{0, 0, 1}));
    EXPECT_EQ(Next("LookAt").mNumbers, (Numbers{4, 5, 6}));
    EXPECT_EQ(Next("ShowInfoOnMoving").mNumbers, Numbers{0});
    EXPECT_EQ(Next("ShowAudio").mNumbers, Numbers{1});
    EXPECT_EQ(Next("AudioColor").mNumbers, (Numbers{0.25, 0.5, 0.75}));
    EXPECT_EQ(Next("CameraOrthoZoom").mNumbers, Numbers{3.5});
    EXPECT_EQ(Next("NodeAttributeName").mWords, Words{"NodeAttribute::cam"});
}

TEST_F(NodeRecordTest, SwitcherCarriesItsNamesAfterASecondVersion)
{
    VQmtCameraSwitcher* switcher = VQmtCameraSwitcher::Create(scene, "switch");
    VQmtNode* node = AddNode(scene, "Camera Switcher", switcher);
    switcher->SetDefaultCameraIndex(2);
    switcher->AddCameraName("first");
    switcher->AddCameraName("second");
    Write([&](VQmtWriterQmt6& writer) { writer.WriteVQmtNodeParameters(*node); });

    EXPECT_EQ(Next("Version").mNumbers, Numbers{232});
    // The second search goes on behind the first Version record, the node's 232, and so reaches
    // the switcher's own.
    EXPECT_EQ(Next("Version").mNumbers, Numbers{101});
    // This is the name of the node, not that of the attribute, which is called "switch".
    EXPECT_EQ(Next("Name").mWords, Words{"Model::Camera Switcher"});
    EXPECT_EQ(Next("CameraId").mNumbers, Numbers{2});
    EXPECT_EQ(Next("CameraName").mNumbers, Numbers{100});
    EXPECT_EQ(Next("CameraIndexName").mWords, (Words{"first", "second"}));
}

TEST_F(NodeRecordTest, SkeletonKindsKeepTheirTypeNamesAndFlags)
{
    struct Case
    {
        VQmtSkeleton::ESkeletonType mType;
        const char* mTypeName;
        Words mFlags;
    };
    // Limb and LimbNode share their flags, and so do Root and Effector, so only the type name in
    // the header tells the members of each pair apart.
    const Case cases[] = {
        {VQmtSkeleton::eRoot, "Root", {"Null", "Skeleton", "Root"}},
        {VQmtSkeleton::eLimb, "Limb", {"Skeleton"}},
        {VQmtSkeleton::eLimbNode, "LimbNode", {"Skeleton"}},
        // An effector is read back as an effector, not as a root.
        {VQmtSkeleton::eEffector, "Effector", {"Null", "Skeleton", "Root"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mTypeName);
        VQmtSkeleton* skeleton = VQmtSkeleton::Create(scene, "joint");
        skeleton->SetSkeletonType(c.mType);
        VQmtNode* node = AddNode(scene, "jointNode", skeleton);
        // Writes the whole Model record with its header, whereas WriteVQmtNodeParameters in the
        // other tests gives only the records inside the block.
        Write([&](VQmtWriterQmt6& writer) { writer.WriteVQmtNode(*node); });
        const ReadRecord header = Next("Model");
        EXPECT_EQ(header.mWords, (Words{"Model::jointNode", c.mTypeName}));
        // Next has already gone past the Model record, so the position is reset before Enter looks
        // for the same record again.
        in.FieldReadResetPosition();
        ASSERT_TRUE(Enter("Model"));
        EXPECT_EQ(Next("TypeFlags").mWords, c.mFlags);
    }
}

TEST_F(NodeRecordTest, WritingLeavesPivotPropertiesAsTheyWere)
{
    // No value is set first, so this covers the property as a new node has it; the next test
    // covers values that disagree with the pivots.
    VQmtNode* node = AddNode(scene, "node", nullptr);
    const VQmtProperty scalingMin = node->FindProperty("ScalingMin");
    ASSERT_TRUE(scalingMin.IsValid());
    double before[3] = {};
    scalingMin.Get(before, eQmtDouble3);
    Write([&](VQmtWriterQmt6& writer) { writer.WriteVQmtNodeParameters(*node); });
    double after[3] = {};
    scalingMin.Get(after, eQmtDouble3);
    EXPECT_EQ(Numbers(before, before + 3), Numbers(after, after + 3));
}

TEST_F(NodeRecordTest, WritingPutsBackEveryPropertyThePivotsAndLimitsOverwrite)
{
    // Properties that disagree with the node's pivots and limits: the write
    // sets them from those and puts them back afterwards, values and
    // inheritance both; a property the write does not touch stays too.
    VQmtNode* node = AddNode(scene, "node", nullptr);
    struct Case
    {
        const char* mName;
        EQmtType mType;
        // A double triple uses all three numbers; a bool or an enum uses only the first, with the
        // rest left at zero.
        double mValue[3];
    };
    const Case cases[] = {
        {"RotationOffset", eQmtDouble3, {1.0, 2.0, 3.0}}, {"GeometricScaling", eQmtDouble3, {2.0, 2.0, 2.0}},
        {"RotationOrder", eQmtEnum, {4.0, 0.0, 0.0}},     {"QuaternionInterpolate", eQmtBool, {1.0, 0.0, 0.0}},
        {"TranslationActive", eQmtBool, {1.0, 0.0, 0.0}}, {"RotationMaxY", eQmtBool, {1.0, 0.0, 0.0}},
        {"ScalingMin", eQmtDouble3, {0.5, 0.25, 0.125}},  {"Lcl Translation", eQmtDouble3, {4.0, 5.0, 6.0}},
    };
    // Turns each kind of value into doubles, so that one comparison serves them all: true becomes
    // 1.0 and an enum its number. For single values only out[0] is filled, and it is filled even
    // when Get fails, so the caller has to check the result.
    auto read = [&](const Case& c, double* out) {
        const VQmtProperty property = node->FindProperty(c.mName);
        if (c.mType == eQmtDouble3)
            return property.Get(out, eQmtDouble3);
        int number = 0;
        bool flag = false;
        // Get writes through a pointer that has to match the type passed with it, hence a separate
        // variable for the bool and for the number.
        const bool got = c.mType == eQmtBool ? property.Get(&flag, eQmtBool) : property.Get(&number, c.mType);
        out[0] = c.mType == eQmtBool ? (flag ? 1.0 : 0.0) : number;
        return got;
    };
    for (const Case& c : cases) {
        VQmtProperty property = node->FindProperty(c.mName);
        ASSERT_TRUE(property.IsValid()) << c.mName;
        if (c.mType == eQmtDouble3) {
            ASSERT_TRUE(property.Set(c.mValue, eQmtDouble3, false)) << c.mName;
        } else if (c.mType == eQmtBool) {
            const bool flag = c.mValue[0] != 0.0;
            ASSERT_TRUE(property.Set(&flag, eQmtBool, false)) << c.mName;
        } else {
            const int number = static_cast<int>(c.mValue[0]);
            ASSERT_TRUE(property.Set(&number, c.mType, false)) << c.mName;
        }
    }
    // Taken after all values are set, so that any effect of Set on the inheritance is already
    // included.
    std::vector<VQmtInheritType> inheritBefore;
    for (const Case& c : cases)
        inheritBefore.push_back(node->FindProperty(c.mName).GetValueInheritType());

    Write([&](VQmtWriterQmt6& writer) { writer.WriteVQmtNodeParameters(*node); });

    // Runs by index because inheritBefore was filled in the order of cases, so entry i of both
    // belongs to the same property.
    for (size_t i = 0; i < sizeof(cases) / sizeof(cases[0]); ++i) {
        const Case& c = cases[i];
        double now[3] = {};
        ASSERT_TRUE(read(c, now)) << c.mName;
        const int width = c.mType == eQmtDouble3 ? 3 : 1;
        EXPECT_EQ(Numbers(c.mValue, c.mValue + width), Numbers(now, now + width)) << c.mName;
        EXPECT_EQ(inheritBefore[i], node->FindProperty(c.mName).GetValueInheritType()) << c.mName;
    }
}
