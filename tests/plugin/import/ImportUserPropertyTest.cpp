/*
 * Builds nodes with user properties in memory, imports them into the test host and reads the
 * resulting attributes back by plug name. AddUserProperty makes the property; a test then gives it
 * a value, limits, list fields or curves before ImportInMemory runs, and checks the host
 * afterwards. Two tests also change state outside the scene, a host failure set in advance and the
 * merge mode in the shared settings, and both put it back before their checks.
 */
#include "ImportReportTest.h"
#include "ImportTestCurves.h"

#include "animation/fcurve/VFCurve.h"
#include "animation/fcurve/VFCurveKey.h"
#include "api/HFnAnimCurve.h"
#include "api/HFnAttribute.h"
#include "api/HFnDependencyNode.h"
#include "api/HFnEnumAttribute.h"
#include "api/HFnNumericAttribute.h"
#include "object/properties/VQmtProperty.h"
#include "object/properties/VQmtPropertyFlags.h"
#include "vqmtio/VQmtIOSettings.h"

#include <string>
#include <vector>

namespace {

using hoxa::HoxaTestHost;
using importtest::ImportReportTest;
using importtest::CurveOf;
using importtest::HostKeys;
using importtest::SetKeys;

// Gives back a handle that callers can set at once or keep for limits, list fields and curves. The
// name serves as the label too, and the data type follows from the kind. An invalid property is
// recorded as a failure here, but the test goes on.
VQmtProperty AddUserProperty(VQmtObject* owner, const char* name, VQmtProperty::EUserPropertyType kind)
{
    VQmtProperty property = VQmtProperty::Create(owner, name, EUserPropertyTypeToDataType(kind), name);
    EXPECT_TRUE(property.IsValid());
    property.ModifyFlag(QmtPropertyFlags::eUser, true);
    property.ModifyFlag(QmtPropertyFlags::eAnimatable, true);
    return property;
}

using UserPropertyTest = ImportReportTest;

TEST_F(UserPropertyTest, EveryKindBecomesAnAttributeWithItsValue)
{
    VQmtNode* node = AddNode("props");
    bool on = true;
    AddUserProperty(node, "switch", VQmtProperty::eBool).Set(&on, eQmtBool);
    // The space and the dot both become underscores in the host, so the value is read back from
    // my_gain_left.
    VQmtProperty real = AddUserProperty(node, "my gain.left", VQmtProperty::eReal);
    double gain = 2.5;
    real.Set(&gain, eQmtDouble);
    real.SetLimits(0.0, 10.0);
    int count = 7;
    AddUserProperty(node, "count", VQmtProperty::eInteger).Set(&count, eQmtInteger);
    double direction[3] = {1.0, -2.0, 3.0};
    AddUserProperty(node, "direction", VQmtProperty::eVector).Set(direction, eQmtDouble3);
    double tint[3] = {0.25, 0.5, 0.75};
    AddUserProperty(node, "tint", VQmtProperty::eColor).Set(tint, eQmtDouble3);
    VQmtProperty choice = AddUserProperty(node, "choice", VQmtProperty::eEnum);
    // The fields are numbered from 0 in this order: the picked value 2 is "high", and fieldName(1)
    // below must give "mid".
    for (const char* field : {"low", "mid", "high"})
        choice.AddEnumValue(field);
    int picked = 2;
    choice.Set(&picked, eQmtEnum);
    // One value of a list is text, and text from a file stays text.
    VQmtProperty note = AddUserProperty(node, "note", VQmtProperty::eEnum);
    // The quotes and the semicolon would break up a script command that took this text as it
    // stands, so it has to read back character for character.
    note.AddEnumValue("say \"hi\"; delete all");

    ASSERT_TRUE(ImportInMemory());

    EXPECT_DOUBLE_EQ(HoxaTestHost::getNumber("props.switch"), 1.0);
    EXPECT_DOUBLE_EQ(HoxaTestHost::getNumber("props.my_gain_left"), 2.5);
    EXPECT_DOUBLE_EQ(HoxaTestHost::getNumber("props.count"), 7.0);
    // The second element of the vector is read under the suffix Y, and the third of the colour
    // under B.
    EXPECT_DOUBLE_EQ(HoxaTestHost::getNumber("props.directionY"), -2.0);
    EXPECT_NEAR(HoxaTestHost::getNumber("props.tintB"), 0.75, 1e-6);
    EXPECT_DOUBLE_EQ(HoxaTestHost::getNumber("props.choice"), 2.0);
    EXPECT_EQ(HoxaTestHost::getText("props.note"), "say \"hi\"; delete all");

    HFnDependencyNode host(HoxaTestHost::node("props"));
    HFnNumericAttribute gainAttribute(host.attribute("my_gain_left"));
    // Both start at -1, which is neither limit, so a getter that leaves its argument untouched
    // fails the comparisons with 0 and 10.
    double low = -1.0;
    double high = -1.0;
    EXPECT_TRUE(gainAttribute.getSoftMin(low));
    EXPECT_TRUE(gainAttribute.getSoftMax(high));
    EXPECT_DOUBLE_EQ(low, 0.0);
    EXPECT_DOUBLE_EQ(high, 10.0);
    HFnEnumAttribute choiceAttribute(host.attribute("choice"));
    EXPECT_EQ(std::string(choiceAttribute.fieldName(1).asChar()), "mid");
    EXPECT_TRUE(HFnAttribute(host.attribute("count")).isKeyable());
}

TEST_F(UserPropertyTest, AnimatedValuesTakeTheirCurves)
{
    VQmtNode* node = AddNode("anim");
    VQmtProperty real = AddUserProperty(node, "level", VQmtProperty::eReal);
    ASSERT_NE(real.GetVFCurveNode(true), nullptr);
    SetKeys(*real.GetVFCurve(), {0.0f, 4.0f, 1.0f});
    VQmtProperty flag = AddUserProperty(node, "flag", VQmtProperty::eBool);
    ASSERT_NE(flag.GetVFCurveNode(true), nullptr);
    // The curve's own value, 0.3, is set before the keys and is neither of a switch's two states;
    // both keys must still arrive.
    flag.GetVFCurve()->SetValue(0.3f);
    SetKeys(*flag.GetVFCurve(), {0.0f, 1.0f});
    VQmtProperty colour = AddUserProperty(node, "glow", VQmtProperty::eColor);
    ASSERT_NE(colour.GetVFCurveNode(true), nullptr);
    // Only the second channel has keys, and they arrive on glowG.
    SetKeys(*colour.GetVFCurve("Y"), {0.0f, 0.5f});

    ASSERT_TRUE(ImportInMemory());

    EXPECT_EQ(HostKeys("anim.level"), (std::vector<double>{0.0, 4.0, 1.0}));
    EXPECT_EQ(HostKeys("anim.flag").size(), 2u);
    EXPECT_EQ(HostKeys("anim.glowG"), (std::vector<double>{0.0, 0.5}));
    // Each child of the colour was made keyable and reported.
    EXPECT_EQ(LogCount("this attribute was non-keyable and had been changed to keyable"), 3);
}

TEST_F(UserPropertyTest, ExistingAttributesAreReusedAndRefusalsRetried)
{
    VQmtNode* node = AddNode("named");
    // The host's own attribute of the name stands for the property.
    double seen = 0.0;
    AddUserProperty(node, "visibility", VQmtProperty::eReal).Set(&seen, eQmtDouble);
    // A refusal for another reason than the name is tried again.
    HoxaTestHost::failCall("HFnDependencyNode::addAttribute", 1);
    // No attribute called weight exists to stand for the property, so one has to be added, and 4
    // must arrive in spite of the failure set above.
    double value = 4.0;
    AddUserProperty(node, "weight", VQmtProperty::eReal).Set(&value, eQmtDouble);

    ASSERT_TRUE(ImportInMemory());
    // Cleared before the checks, so that a failure still waiting cannot reach them.
    HoxaTestHost::clearFailures();

    EXPECT_DOUBLE_EQ(HoxaTestHost::getNumber("named.visibility"), 0.0);
    EXPECT_DOUBLE_EQ(HoxaTestHost::getNumber("named.weight"), 4.0);
}

TEST_F(UserPropertyTest, ExclusiveMergeMakesNoMissingAttribute)
{
    // The host has a node of the same name before the import, so the file's node merges into it
    // instead of being new.
    HoxaTestHost::createNode("transform", "kept");
    VQmtNode* node = AddNode("kept");
    double value = 3.0;
    AddUserProperty(node, "extra", VQmtProperty::eReal).Set(&value, eQmtDouble);
    VQmtIOSettings* settings = VQmtIOSettings::IOSettingsRef();
    settings->SetEnumProp("Import|IncludeGrp|MergeMode", 1);

    const HStatus imported = ImportInMemory();
    // Put back before the assertion: a failed ASSERT leaves the test at once, and the shared
    // settings would carry mode 1 into later tests.
    settings->SetEnumProp("Import|IncludeGrp|MergeMode", 0);
    ASSERT_TRUE(imported);

    EXPECT_FALSE(HFnDependencyNode(HoxaTestHost::node("kept")).hasAttribute("extra"));
}

} // namespace
