#include "ImportTestScene.h"

#include "animation/fcurve/VFCurve.h"
#include "animation/fcurve/VFCurveKey.h"
#include "api/HFnAnimCurve.h"
#include "api/HTime.h"
#include "base/diagnostics/VQmtUserNotification.h"
#include "base/math/VPLRotationOrder.h"
#include "scene/attributes/VQmtLimits.h"
#include "scene/attributes/VQmtMarker.h"
#include "scene/attributes/VQmtNodeLimits.h"
#include "scene/attributes/VQmtSkeleton.h"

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

TEST_F(ImportTest, ActiveLimitsAreWrittenAxisByAxis)
{
    struct Case
    {
        const char* name;
        bool minActive;
        bool maxActive;
        double writtenMin;
        double writtenMax;
        const char* flags;
    };
    // Minimum 30 above maximum 10 on x.
    const Case cases[] = {
        {"maxOff", true, false, 30.0, 30.0, "1 0"},
        {"minOff", false, true, 10.0, 10.0, "0 1"},
        {"bothOn", true, true, 30.0, 10.0, "1 1"},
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
    VQmtNode* none = AddNode("inactive");
    none->GetLimits()->mTranslationLimits.SetLimitMinActive(true, true, true);

    ASSERT_TRUE(ImportInMemory());

    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Numbers as the host writes them into a command: one command
        // sets the node's three axes.
        const std::string expected = "transformLimits -rx " + HString::formatDouble(c.writtenMin) + " " +
                                     HString::formatDouble(c.writtenMax) + " -erx " + c.flags + " -ry ";
        const std::string tail = std::string(" \"|") + c.name + "\"";
        int found = 0;
        for (const std::string& text : CommandsStartingWith("transformLimits -rx "))
            found += text.rfind(expected, 0) == 0 && text.size() > tail.size() &&
                     text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
        EXPECT_EQ(found, 1) << expected;
        // The combined command reaches the node's own attributes.
        const std::string name = c.name;
        EXPECT_EQ(HoxaTestHost::getNumber(name + ".minRotXLimitEnable"), c.minActive ? 1.0 : 0.0);
        EXPECT_EQ(HoxaTestHost::getNumber(name + ".maxRotXLimitEnable"), c.maxActive ? 1.0 : 0.0);
        EXPECT_EQ(HoxaTestHost::getNumber(name + ".minRotYLimitEnable"), 0.0);
    }
    int scaling = 0;
    int forInactive = 0;
    for (const std::string& text : HoxaTestHost::executedTexts()) {
        scaling += text.rfind("transformLimits -s", 0) == 0 && text.find("scaledOnly") != std::string::npos;
        forInactive += text.rfind("transformLimits", 0) == 0 && text.find("inactive") != std::string::npos;
    }
    EXPECT_EQ(scaling, 1);
    EXPECT_EQ(forInactive, 0);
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
