#include "ImportTestScene.h"

#include "animation/fcurve/VFCurve.h"
#include "animation/fcurve/VFCurveKey.h"
#include "api/HAnimControl.h"
#include "api/HDistance.h"
#include "api/HFnAnimCurve.h"
#include "api/HTime.h"
#include "base/diagnostics/VQmtUserNotification.h"
#include "base/math/VPLRotationOrder.h"
#include "object/VQmtTakeInfo.h"
#include "scene/attributes/VQmtCamera.h"
#include "scene/attributes/VQmtLimits.h"
#include "scene/attributes/VQmtMarker.h"
#include "scene/attributes/VQmtNodeLimits.h"
#include "scene/attributes/VQmtSkeleton.h"
#include "scene/graph/VQmtScene.h"
#include "vqmtio/VQmtImporter.h"

#include <cmath>
#include <string>
#include <vector>

namespace {

using hoxa::HoxaTestHost;
using importtest::ImportTest;

using importtest::Seconds;

// Linear keys at 0, 1, 2... seconds with the given values.
void SetKeys(VFCurve& curve, const std::vector<float>& values)
{
    curve.KeyModifyBegin();
    for (size_t i = 0; i < values.size(); ++i) {
        const VTime time = Seconds(static_cast<double>(i));
        curve.KeySet(curve.KeyAdd(time), time, values[i], kVFCURVE_INTERPOLATION_LINEAR);
    }
    curve.KeyModifyEnd();
}

VFCurve* CurveOf(VQmtProperty& property, const char* channel = nullptr)
{
    EXPECT_NE(property.GetVFCurveNode(true), nullptr);
    return property.GetVFCurve(channel);
}

std::vector<double> HostKeys(const std::string& plugText)
{
    HStatus status;
    HFnAnimCurve curve(HoxaTestHost::plug(plugText), &status);
    std::vector<double> values;
    for (unsigned int i = 0; status && i < curve.numKeys(); ++i)
        values.push_back(curve.value(i));
    return values;
}

std::vector<std::string> CommandsStartingWith(const std::string& start)
{
    std::vector<std::string> found;
    for (const std::string& text : HoxaTestHost::executedTexts())
        if (text.rfind(start, 0) == 0)
            found.push_back(text);
    return found;
}

TEST_F(ImportTest, VisibilityIsOnOrOffAndOddKeysAreReported)
{
    VQmtNode* blink = AddNode("ns:blink");
    SetKeys(*CurveOf(blink->Visibility), {0.0f, 0.5f, 1.0f, 0.000005f, -1.0f});
    VQmtNode* half = AddNode("half");
    half->Visibility.Set(0.5);
    VQmtNode* hidden = AddNode("hidden");
    hidden->Visibility.Set(0.0);
    SetKeys(*CurveOf(hidden->Visibility), {});

    ASSERT_TRUE(ImportInMemory());

    EXPECT_EQ(HostKeys("ns:blink.visibility"), (std::vector<double>{0.0, 1.0, 1.0, 0.0, 0.0}));
    HStatus status;
    HFnAnimCurve curve(HoxaTestHost::plug("ns:blink.visibility"), &status);
    ASSERT_TRUE(status);
    // Each key holds its value until the next one.
    for (unsigned int k = 0; k + 1 < curve.numKeys(); ++k)
        EXPECT_EQ(curve.outTangentType(k), HFnAnimCurve::kTangentStep) << k;
    EXPECT_DOUBLE_EQ(curve.evaluate(HTime(1.9, HTime::kSeconds)), 1.0);
    EXPECT_DOUBLE_EQ(HoxaTestHost::getNumber("half.visibility"), 1.0);
    EXPECT_DOUBLE_EQ(HoxaTestHost::getNumber("hidden.visibility"), 0.0);
    EXPECT_TRUE(HostKeys("hidden.visibility").empty());
}

TEST_F(ImportTest, EffectorReachIsAFractionAndItsPivotIsSet)
{
    VQmtNode* node = AddNode("wrist");
    VQmtMarker* marker = VQmtMarker::Create(mScene, "");
    marker->SetType(VQmtMarker::eIK_Effector);
    marker->SetDefaultIKReachTranslation(50.0);
    marker->SetDefaultIKReachRotation(25.0);
    marker->SetIKPivot(VQmtVector4(1.0, -2.0, 3.5));
    node->SetNodeAttribute(marker);
    VQmtProperty* reach = marker->GetIKReachTranslation();
    ASSERT_NE(reach, nullptr);
    SetKeys(*CurveOf(*reach), {0.0f, 100.0f, 40.0f});
    // A standard marker gets none of it.
    VQmtNode* other = AddNode("plainMarker");
    other->SetNodeAttribute(VQmtMarker::Create(mScene, ""));

    ASSERT_TRUE(ImportInMemory());

    EXPECT_EQ(HostKeys("wrist.reachTranslation"), (std::vector<double>{0.0, 1.0, 0.4}));
    EXPECT_DOUBLE_EQ(HoxaTestHost::getNumber("wrist.reachRotation"), 0.25);
    EXPECT_DOUBLE_EQ(HoxaTestHost::getNumber("wrist.pivotOffsetX"), 1.0);
    EXPECT_DOUBLE_EQ(HoxaTestHost::getNumber("wrist.pivotOffsetY"), -2.0);
    EXPECT_DOUBLE_EQ(HoxaTestHost::getNumber("wrist.pivotOffsetZ"), 3.5);
}

TEST_F(ImportTest, EveryNodeKeepsItsKeysAndTheTimelineSpansThemAll)
{
    // Keys at their own times on a chain of nodes, the deepest keyed
    // latest, and on a camera's group above its camera (which takes the
    // group's animation once more): the import frees each node's keys in
    // the read scene once the host holds them, and the timeline still spans
    // every key of the file.
    struct Keyed
    {
        const char* name;
        const char* parent;
        int property; // 0 translation, 1 rotation, 2 scaling
        const char* channel;
        const char* plug;
        std::vector<double> times;
        std::vector<float> values;
    };
    const Keyed keyed[] = {
        {"hip", nullptr, 0, "X", "hip.translateX", {1.0, 2.0, 3.0}, {0.0f, 4.0f, -2.0f}},
        {"knee", "hip", 1, "Y", "knee.rotateY", {0.5, 2.5}, {10.0f, -20.0f}},
        {"toe", "knee", 2, "Z", "toe.scaleZ", {3.5, 4.25}, {1.0f, 2.0f}},
        {"crane", nullptr, 0, "Y", "crane.translateY", {0.75, 1.5}, {7.0f, 9.0f}},
    };
    std::string take = "Walk";
    ASSERT_TRUE(mScene->CreateTake(&take[0]));
    VQmtTakeInfo info;
    info.mName = take.c_str();
    ASSERT_TRUE(mScene->SetTakeInfo(info));
    ASSERT_TRUE(mScene->SetCurrentTake(&take[0]));
    for (const Keyed& k : keyed) {
        VQmtNode* node = AddNode(k.name, k.parent ? mScene->GetRootNode()->FindChild(k.parent, true) : nullptr);
        VQmtProperty& property = k.property == 0 ? node->LclTranslation
                                                 : (k.property == 1 ? node->LclRotation : node->LclScaling);
        VFCurve* curve = CurveOf(property, k.channel);
        ASSERT_NE(curve, nullptr) << k.name;
        curve->KeyModifyBegin();
        for (size_t i = 0; i < k.times.size(); ++i) {
            const VTime time = Seconds(k.times[i]);
            curve->KeySet(curve->KeyAdd(time), time, k.values[i], kVFCURVE_INTERPOLATION_LINEAR);
        }
        curve->KeyModifyEnd();
    }
    VQmtNode* lens = AddNode("lens", mScene->GetRootNode()->FindChild("crane"));
    lens->SetNodeAttribute(VQmtCamera::Create(mScene, ""));
    lens->SetTarget(AddNode("spot"));
    const std::string path = Write();
    VQmtIOSettings::IOSettingsRef()->SetBoolProp("Import|IncludeGrp|Animation|TimeLine", true);
    HAnimControl::setMinTime(HTime(0.0, HTime::kSeconds));
    HAnimControl::setMaxTime(HTime(10.0, HTime::kSeconds));
    {
        QmtHoxaImport importer(mManager);
        ASSERT_TRUE(importer.OpenProject(HString(path.c_str())));
        importer.SetTakeName(take.c_str());
        VQmtStreamOptions* options = importer.GetImporter()->GetImportOptions(VQmtImporter::eParseFile);
        ASSERT_TRUE(importer.Import(options));
        importer.GetImporter()->ReleaseImportOptions(options);
    }

    const double radians = M_PI / 180.0;
    for (const Keyed& k : keyed) {
        SCOPED_TRACE(k.name);
        HStatus status;
        HFnAnimCurve curve(HoxaTestHost::plug(k.plug), &status);
        ASSERT_TRUE(status);
        ASSERT_EQ(curve.numKeys(), k.times.size());
        for (unsigned int i = 0; i < curve.numKeys(); ++i) {
            EXPECT_NEAR(curve.time(i).as(HTime::kSeconds), k.times[i], 1e-6) << i;
            EXPECT_NEAR(curve.value(i), k.property == 1 ? k.values[i] * radians : k.values[i], 1e-6) << i;
        }
    }
    EXPECT_NEAR(HAnimControl::minTime().as(HTime::kSeconds), 0.5, 1e-6);
    EXPECT_NEAR(HAnimControl::maxTime().as(HTime::kSeconds), 4.25, 1e-6);
}

TEST_F(ImportTest, ActiveLimitsAreWrittenAxisByAxis)
{
    struct Case
    {
        const char* name;
        bool minActive;
        bool maxActive;
        double writtenMin;
        double writtenMax;
    };
    // Minimum 30 above maximum 10 on x.
    const Case cases[] = {
        {"maxOff", true, false, 30.0, 30.0},
        {"minOff", false, true, 10.0, 10.0},
        {"bothOn", true, true, 30.0, 10.0},
    };
    for (const Case& c : cases) {
        VQmtNode* node = AddNode(c.name);
        VQmtNodeLimits* limits = node->GetLimits();
        limits->SetRotationLimitActive(true);
        limits->mRotationLimits.SetLimitMin(VQmtVector4(30.0, 0.0, 0.0));
        limits->mRotationLimits.SetLimitMax(VQmtVector4(10.0, 0.0, 0.0));
        limits->mRotationLimits.SetLimitMinActive(c.minActive, false, false);
        limits->mRotationLimits.SetLimitMaxActive(c.maxActive, false, false);
    }
    VQmtNode* scaled = AddNode("scaledOnly");
    scaled->GetLimits()->SetScalingLimitActive(true);
    scaled->GetLimits()->mScalingLimits.SetLimitMin(VQmtVector4(0.5, 0.25, 0.125));
    scaled->GetLimits()->mScalingLimits.SetLimitMax(VQmtVector4(2.0, 3.0, 4.0));
    scaled->GetLimits()->mScalingLimits.SetLimitMaxActive(false, false, true);
    VQmtNode* none = AddNode("inactive");
    none->GetLimits()->mTranslationLimits.SetLimitMinActive(true, true, true);
    none->GetLimits()->mTranslationLimits.SetLimitMin(VQmtVector4(5.0, 5.0, 5.0));

    ASSERT_TRUE(ImportInMemory());

    // The limits reach the nodes' plugs, in radians, without a script per
    // node.
    EXPECT_TRUE(CommandsStartingWith("transformLimits").empty());
    const double radians = M_PI / 180.0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string name = c.name;
        EXPECT_DOUBLE_EQ(HoxaTestHost::getNumber(name + ".minRotLimitX"), c.writtenMin * radians);
        EXPECT_DOUBLE_EQ(HoxaTestHost::getNumber(name + ".maxRotLimitX"), c.writtenMax * radians);
        EXPECT_EQ(HoxaTestHost::getNumber(name + ".minRotXLimitEnable"), c.minActive ? 1.0 : 0.0);
        EXPECT_EQ(HoxaTestHost::getNumber(name + ".maxRotXLimitEnable"), c.maxActive ? 1.0 : 0.0);
        // The other axes take the file's zero range, switched off.
        EXPECT_EQ(HoxaTestHost::getNumber(name + ".minRotLimitY"), 0.0);
        EXPECT_EQ(HoxaTestHost::getNumber(name + ".maxRotLimitZ"), 0.0);
        EXPECT_EQ(HoxaTestHost::getNumber(name + ".minRotYLimitEnable"), 0.0);
        // Kinds that are not active keep the host's own limits.
        EXPECT_EQ(HoxaTestHost::getNumber(name + ".minScaleLimitX"), -1.0);
    }
    const double scaleMin[3] = {0.5, 0.25, 0.125};
    const double scaleMax[3] = {2.0, 3.0, 4.0};
    const char* const axes[3] = {"X", "Y", "Z"};
    for (int a = 0; a < 3; ++a) {
        const std::string axis = axes[a];
        EXPECT_EQ(HoxaTestHost::getNumber("scaledOnly.minScaleLimit" + axis), scaleMin[a]) << axis;
        EXPECT_EQ(HoxaTestHost::getNumber("scaledOnly.maxScaleLimit" + axis), scaleMax[a]) << axis;
        EXPECT_EQ(HoxaTestHost::getNumber("scaledOnly.maxScale" + axis + "LimitEnable"), a == 2 ? 1.0 : 0.0) << axis;
        EXPECT_EQ(HoxaTestHost::getNumber("scaledOnly.minRot" + axis + "LimitEnable"), 0.0) << axis;
        EXPECT_EQ(HoxaTestHost::getNumber("inactive.minTransLimit" + axis), -1.0) << axis;
        EXPECT_EQ(HoxaTestHost::getNumber("inactive.minTrans" + axis + "LimitEnable"), 0.0) << axis;
    }
    EXPECT_DOUBLE_EQ(HoxaTestHost::getNumber("scaledOnly.minRotLimitX"), -2.0 * M_PI);
}

TEST_F(ImportTest, LimitsAreInScriptUnitsAndOnesThatCannotBeSetAreReported)
{
    // Translation limits are in the interface's length unit, rotation
    // limits in degrees: the host keeps centimetres and radians.
    VQmtNode* moved = AddNode("moved");
    VQmtNodeLimits* limits = moved->GetLimits();
    limits->SetTranslationLimitActive(true);
    limits->mTranslationLimits.SetLimitMin(VQmtVector4(-1.5, 0.25, -0.0));
    limits->mTranslationLimits.SetLimitMax(VQmtVector4(2.0, 3.0, 0.5));
    limits->mTranslationLimits.SetLimitMinActive(true, false, true);
    limits->SetRotationLimitActive(true);
    limits->mRotationLimits.SetLimitMin(VQmtVector4(-45.0, -90.0, 0.0));
    limits->mRotationLimits.SetLimitMax(VQmtVector4(45.0, 180.0, 1.0));
    // A limit that is no number: nothing of the node's limits is set, and
    // the user learns why.
    VQmtNode* broken = AddNode("broken");
    broken->GetLimits()->SetRotationLimitActive(true);
    broken->GetLimits()->mRotationLimits.SetLimitMax(VQmtVector4(10.0, std::nan(""), 0.0));
    ASSERT_TRUE(HDistance::setUIUnit(HDistance::kMeters));

    const bool imported = static_cast<bool>(ImportInMemory());
    HDistance::setUIUnit(HDistance::kCentimeters);
    ASSERT_TRUE(imported);

    const double translationMin[3] = {-150.0, 25.0, 0.0};
    const double translationMax[3] = {200.0, 300.0, 50.0};
    const double rotationMin[3] = {-45.0, -90.0, 0.0};
    const double rotationMax[3] = {45.0, 180.0, 1.0};
    const char* const axes[3] = {"X", "Y", "Z"};
    for (int a = 0; a < 3; ++a) {
        const std::string axis = axes[a];
        EXPECT_DOUBLE_EQ(HoxaTestHost::getNumber("moved.minTransLimit" + axis), translationMin[a]) << axis;
        EXPECT_DOUBLE_EQ(HoxaTestHost::getNumber("moved.maxTransLimit" + axis), translationMax[a]) << axis;
        EXPECT_EQ(HoxaTestHost::getNumber("moved.minTrans" + axis + "LimitEnable"), a == 1 ? 0.0 : 1.0) << axis;
        EXPECT_DOUBLE_EQ(HoxaTestHost::getNumber("moved.minRotLimit" + axis), rotationMin[a] * M_PI / 180.0)
            << axis;
        EXPECT_DOUBLE_EQ(HoxaTestHost::getNumber("moved.maxRotLimit" + axis), rotationMax[a] * M_PI / 180.0)
            << axis;
        EXPECT_DOUBLE_EQ(HoxaTestHost::getNumber("broken.maxRotLimit" + axis), 2.0 * M_PI) << axis;
    }
    // A file's negative zero is stored as the host's zero.
    EXPECT_FALSE(std::signbit(HoxaTestHost::getNumber("moved.minTransLimitZ")));
    ASSERT_EQ(CommandsStartingWith("transformLimits").size(), 1u);
    EXPECT_NE(CommandsStartingWith("transformLimits")[0].find("broken"), std::string::npos);
    bool reported = false;
    for (const std::string& text : HoxaTestHost::messages(hoxa::HostSession::MessageKind::Error))
        reported = reported || text.find("invalid limits") != std::string::npos;
    EXPECT_TRUE(reported);
}

TEST_F(ImportTest, RotationOrderAndJointSettingsReachTheHost)
{
    struct Case
    {
        const char* name;
        ERotationOrder order;
        double hostCode; // the host's rotateOrder value (its code less one)
    };
    const Case cases[] = {{"xyz", eEULER_XYZ, 0}, {"xzy", eEULER_XZY, 3}, {"yzx", eEULER_YZX, 1},
                          {"yxz", eEULER_YXZ, 4}, {"zxy", eEULER_ZXY, 2}, {"zyx", eEULER_ZYX, 5}};
    for (const Case& c : cases) {
        VQmtNode* node = AddNode(c.name);
        node->SetRotationOrder(VQmtNode::eSourcePivotSet, c.order);
        node->SetRotationActive(true);
    }
    VQmtNode* joint = AddNode("bent");
    VQmtSkeleton* skeleton = VQmtSkeleton::Create(mScene, "");
    skeleton->SetSkeletonType(VQmtSkeleton::eLimbNode);
    joint->SetNodeAttribute(skeleton);
    joint->PreferedAngleY.Set(90.0);
    joint->RotationStiffnessX.Set(0.25);
    joint->MinDampRangeZ.Set(45.0);

    ASSERT_TRUE(ImportInMemory());

    for (const Case& c : cases)
        EXPECT_EQ(HoxaTestHost::getNumber(std::string(c.name) + ".rotateOrder"), c.hostCode) << c.name;
    EXPECT_NEAR(HoxaTestHost::getNumber("bent.preferredAngleY"), 1.5707963267948966, 1e-15);
    EXPECT_DOUBLE_EQ(HoxaTestHost::getNumber("bent.stiffnessX"), 0.25);
}

TEST_F(ImportTest, DefaultTransformRecordsTheGlobalTransform)
{
    QmtHoxaImport importer(mManager);
    struct Case
    {
        const char* name;
        qmtVectorTemplate3<double> parentScale;
        qmtVectorTemplate3<double> rotation;
        VgeRVector globalRotation;
        VgeSVector globalScaling;
    };
    const Case cases[] = {
        // The gimbal branch: Y at 90 takes X from row 1.
        {"gimbal", {1.0, 1.0, 1.0}, {0.0, 90.0, 0.0}, VgeRVector(0.0, 90.0, 0.0), VgeSVector(1.0, 1.0, 1.0)},
        // A mirrored parent makes every global scale negative.
        {"mirrored", {-1.0, 1.0, 1.0}, {0.0, 0.0, 0.0}, VgeRVector(180.0, 0.0, 0.0), VgeSVector(-1.0, -1.0, -1.0)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QmtHoxaNode* parent = static_cast<QmtHoxaNode*>(AddNode((std::string(c.name) + "Parent").c_str()));
        parent->SetGlobalScaling(VgeSVector(c.parentScale[0], c.parentScale[1], c.parentScale[2]));
        QmtHoxaNode* node = static_cast<QmtHoxaNode*>(AddNode(c.name, parent));
        node->LclTranslation.Set(qmtVectorTemplate3<double>(1.0, 2.0, 3.0));
        node->LclRotation.Set(c.rotation);
        HFnTransform transform;
        transform.create();
        importer.SetDefaultGeometry(*node, transform);
        for (int i = 0; i < 3; ++i) {
            // Angles a turn apart are the same angle.
            EXPECT_NEAR(std::remainder(node->GetGlobalRotation()[i] - c.globalRotation[i], 360.0), 0.0, 1e-9) << i;
            EXPECT_NEAR(node->GetGlobalScaling()[i], c.globalScaling[i], 1e-12) << i;
        }
    }
}

} // namespace
