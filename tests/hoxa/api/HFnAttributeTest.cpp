/*
 * Builds attribute objects through the attribute function sets and checks what they report. A
 * create call leaves the function set attached to the new attribute, so the setters and getters
 * that follow speak of the attribute made last. Several tests then add the attribute to a
 * transform node and read its plug, which shows defaults, limits and flags passing from the
 * attribute to the node's value. An attribute has to be added before its plug can be found, so the
 * plug checks come after addAttribute.
 */
#include "HostTestFixture.h"

#include <cmath>

#include "api/HFnCompoundAttribute.h"
#include "api/HFnDependencyNode.h"
#include "api/HFnEnumAttribute.h"
#include "api/HFnMatrixAttribute.h"
#include "api/HFnMessageAttribute.h"
#include "api/HFnNumericAttribute.h"
#include "api/HFnStringData.h"
#include "api/HFnTypedAttribute.h"
#include "api/HFnUnitAttribute.h"

using hoxa::HoxaTestHost;

class HFnAttributeTest : public HostTest
{
};

TEST_F(HFnAttributeTest, NumericKindsAndTheirCodes)
{
    HFnNumericAttribute fn;
    struct Case
    {
        HFnNumericData::Type type;
        HFn::Type code;
        unsigned int children;
    } cases[] = {
        {HFnNumericData::kBoolean, HFn::kNumericAttribute, 0}, {HFnNumericData::kInt, HFn::kNumericAttribute, 0},
        {HFnNumericData::kDouble, HFn::kNumericAttribute, 0},  {HFnNumericData::k3Float, HFn::kAttribute3Float, 3},
        {HFnNumericData::k3Double, HFn::kAttribute3Double, 3}, {HFnNumericData::k2Double, HFn::kAttribute2Double, 2}};
    for (const auto& c : cases) {
        // The same default goes to every kind, so the type alone decides the code and the number
        // of children. Because create attaches fn to the new attribute, fn.unitType() below
        // answers for this row and not for an earlier one.
        HObject a = fn.create("value", "val", c.type, 1.0);
        EXPECT_EQ(c.code, a.apiType()) << c.type;
        EXPECT_TRUE(a.hasFn(HFn::kNumericAttribute));
        // Types with several components are numeric and compound at once: k3Float has both
        // function sets and three children, while kDouble is numeric only.
        EXPECT_EQ(c.children > 0, a.hasFn(HFn::kCompoundAttribute));
        EXPECT_EQ(c.type, fn.unitType());
        // Built for scalars too, where the count has to come out as 0.
        HFnCompoundAttribute compound(a);
        EXPECT_EQ(c.children, compound.numChildren());
    }
    HStatus s;
    fn.create("bad name", "b", HFnNumericData::kDouble, 0, &s);
    EXPECT_TRUE(s.error());
    fn.create("addr", "ad", HFnNumericData::kAddr, 0, &s);
    EXPECT_TRUE(s.error());
}

TEST_F(HFnAttributeTest, ColourDefaultsLimitsAndFlags)
{
    HFnNumericAttribute fn;
    HObject colour = fn.createColor("tint", "ti");
    EXPECT_TRUE(fn.isUsedAsColor());
    HFnCompoundAttribute compound(colour);
    // Child names grow from the matching name of the parent: the long name tint gives tintR with a
    // capital letter, the short name ti gives tib in lower case.
    EXPECT_STREQ("tintR", HFnAttribute(compound.child(0)).name().asChar());
    EXPECT_STREQ("tib", HFnAttribute(compound.child(2)).shortName().asChar());
    EXPECT_EQ(colour, HFnAttribute(compound.child(1)).parent());
    HStatus s;
    HFnAttribute(colour).parent(&s);
    EXPECT_TRUE(s.error()) << "a top attribute has no parent";

    // From here fn answers for gain; the colour is reached only through its object handle.
    HObject gain = fn.create("gain", "gn", HFnNumericData::kDouble, 0.5);
    double v = 0;
    EXPECT_FALSE(fn.hasSoftMin());
    // An unset soft limit is an error from the getter and not a zero, so hasSoftMin has to be
    // asked to tell the two apart.
    EXPECT_TRUE(fn.getSoftMin(v).error());
    fn.setSoftMin(0.1);
    fn.setMax(2.0);
    EXPECT_TRUE(fn.hasSoftMin());
    fn.getSoftMin(v);
    EXPECT_DOUBLE_EQ(0.1, v);
    fn.getDefault(v);
    EXPECT_DOUBLE_EQ(0.5, v);
    fn.setKeyable(true);
    fn.setHidden(true);
    fn.setConnectable(false);
    fn.setStorable(false);
    EXPECT_TRUE(fn.isKeyable() && fn.isHidden() && !fn.isConnectable() && !fn.isStorable());

    HFnDependencyNode node(HoxaTestHost::createNode("transform", "t"));
    ASSERT_EQ(HStatus::kSuccess, node.addAttribute(gain).statusCode());
    HPlug p = node.findPlug("gain");
    // 5.0 lies above the maximum of 2.0 set before the attribute was added, so the plug reads 2.0.
    p.setValue(5.0);
    EXPECT_DOUBLE_EQ(2.0, p.asDouble()) << "the hard maximum holds";
    HoxaTestHost::createNode("transform", "src");
    EXPECT_THROW(HoxaTestHost::connect("src.tx", "t.gain"), std::runtime_error) << "not connectable";
    // Asked through a new function set, which shows that the dynamic state is kept with the
    // attribute and not in fn.
    EXPECT_TRUE(HFnAttribute(gain).isDynamic());
}

TEST_F(HFnAttributeTest, EnumTypedUnitMessageAndMatrixKinds)
{
    HFnEnumAttribute e;
    // No field with the value 1 is added below. The default need not match a field, and the plug
    // at the end still starts at 1.
    HObject mode = e.create("mode", "md", 1);
    EXPECT_EQ(HFn::kEnumAttribute, mode.apiType());
    EXPECT_EQ(HStatus::kSuccess, e.addField("off", 0).statusCode());
    EXPECT_EQ(HStatus::kSuccess, e.addField("on", 5).statusCode());
    // Names and values must both be unique: "on" is taken as a name, 5 as a value. A refused field
    // leaves no trace, so the maximum read below is 5 and not 6.
    EXPECT_TRUE(e.addField("on", 6).error());
    EXPECT_TRUE(e.addField("again", 5).error());
    EXPECT_STREQ("on", e.fieldName(5).asChar());
    EXPECT_EQ(5, e.fieldIndex("on"));
    short lo = 0, hi = 0, def = 0;
    // The limits come from the lowest and highest field values, here 0 and 5, and not from the
    // number of fields.
    e.getMin(lo);
    e.getMax(hi);
    e.getDefault(def);
    EXPECT_EQ(0, lo);
    EXPECT_EQ(5, hi);
    EXPECT_EQ(1, def);

    HFnTypedAttribute t;
    HFnStringData sd;
    // A string default travels as a data object made by HFnStringData, and getDefault hands back
    // an object that has to be opened the same way.
    HObject label = t.create("label", "lb", HFnData::kString, sd.create("none"));
    EXPECT_EQ(HFn::kTypedAttribute, label.apiType());
    EXPECT_EQ(HFnData::kString, t.attrType());
    HObject d;
    ASSERT_EQ(HStatus::kSuccess, t.getDefault(d).statusCode());
    EXPECT_STREQ("none", HFnStringData(d).string().asChar());

    HFnUnitAttribute u;
    HObject dist = u.create("reach", "rch", HFnUnitAttribute::kDistance, 2.0);
    EXPECT_EQ(HFnUnitAttribute::kDistance, u.unitType());
    EXPECT_EQ(HFn::kUnitAttribute, dist.apiType());
    // A unit attribute yields a double through its plug, yet it does not count as numeric, so a
    // test for kNumericAttribute passes it by.
    EXPECT_FALSE(dist.hasFn(HFn::kNumericAttribute));

    EXPECT_EQ(HFn::kMessageAttribute, HFnMessageAttribute().create("link", "lk").apiType());
    EXPECT_EQ(HFn::kMatrixAttribute, HFnMatrixAttribute().create("xf", "xf").apiType());

    HFnDependencyNode node(HoxaTestHost::createNode("transform", "t"));
    for (const HObject& a : {mode, label, dist}) {
        ASSERT_EQ(HStatus::kSuccess, node.addAttribute(a).statusCode());
    }
    EXPECT_EQ(1, node.findPlug("mode").asInt());
    EXPECT_STREQ("none", node.findPlug("label").asString().asChar());
    // Found by its short name. The bare 2.0 given to create comes back unchanged, since a plain
    // double is taken in internal units.
    EXPECT_DOUBLE_EQ(2.0, node.findPlug("rch").asDouble());
}

TEST_F(HFnAttributeTest, CompoundChildrenMustBeFreeAndDistinct)
{
    HFnCompoundAttribute c;
    HObject group = c.create("group", "grp");
    HFnNumericAttribute n;
    HObject a = n.create("alpha", "al", HFnNumericData::kDouble);
    // Differs from alpha in its long name but shares the short name "al", so the short name alone
    // is enough for the refusal below.
    HObject b = n.create("beta", "al", HFnNumericData::kDouble);
    EXPECT_EQ(HStatus::kSuccess, c.addChild(a).statusCode());
    EXPECT_TRUE(c.addChild(a).error()) << "already a child";
    EXPECT_TRUE(c.addChild(b).error()) << "short name taken";
    EXPECT_TRUE(c.addChild(group).error()) << "not itself";
    c.setArray(true);
    HFnDependencyNode node(HoxaTestHost::createNode("transform", "t"));
    ASSERT_EQ(HStatus::kSuccess, node.addAttribute(group).statusCode());
    // Logical indices are sparse: writing to element 7 leaves the array with one element, not
    // eight.
    HPlug element = node.findPlug("group").elementByLogicalIndex(7);
    EXPECT_EQ(HStatus::kSuccess, element.child(0).setValue(3.0).statusCode());
    // The full plug name is put together from short names, grp and al, though the group was looked
    // up by its long name.
    EXPECT_STREQ("t.grp[7].al", element.child(0).name().asChar());
    EXPECT_EQ(1u, node.findPlug("group").numElements());
}

TEST_F(HFnAttributeTest, UnitAttributesTakeValuesInUnitsAndBoundThem)
{
    HoxaTestHost::createNode("transform", "box");
    HFnDependencyNode box(HoxaTestHost::node("box"));

    struct Case
    {
        const char* name;
        // Lambdas without captures convert to this plain function pointer, so a row can use its
        // own unit class while the loop below stays common to all rows.
        HObject (*make)(HFnUnitAttribute&, const char*);
        HFnUnitAttribute::Type type;
        // The expected numbers are in internal units: centimetres, radians and seconds.
        double internalDefault;
        double internalMin;
        double internalMax;
    };
    const Case cases[] = {
        {"reach",
         [](HFnUnitAttribute& u, const char* n) {
             // 2 m is 200 cm, -10 mm is -1 cm and 1 inch is 2.54 cm. The default lies above the
             // maximum, and setting the limit afterwards leaves it as it was.
             HObject o = u.create(n, n, HDistance(2.0, HDistance::kMeters));
             u.setMin(HDistance(-10.0, HDistance::kMillimeters));
             u.setMax(HDistance(1.0, HDistance::kInches));
             return o;
         },
         HFnUnitAttribute::kDistance, 200.0, -1.0, 2.54},
        {"turn",
         [](HFnUnitAttribute& u, const char* n) {
             HObject o = u.create(n, n, HAngle(90.0, HAngle::kDegrees));
             u.setMin(HAngle(-180.0, HAngle::kDegrees));
             u.setMax(HAngle(180.0, HAngle::kDegrees));
             return o;
         },
         HFnUnitAttribute::kAngle, M_PI / 2.0, -M_PI, M_PI},
        {"delay",
         [](HFnUnitAttribute& u, const char* n) {
             // 2 minutes are 120 s and 1 hour is 3600 s.
             HObject o = u.create(n, n, HTime(2.0, HTime::kMinutes));
             u.setMin(HTime(0.0, HTime::kSeconds));
             u.setMax(HTime(1.0, HTime::kHours));
             return o;
         },
         HFnUnitAttribute::kTime, 120.0, 0.0, 3600.0},
    };
    for (const Case& c : cases) {
        HFnUnitAttribute u;
        HObject attribute = c.make(u, c.name);
        EXPECT_EQ(c.type, u.unitType()) << c.name;
        double value = 0.0;
        ASSERT_EQ(HStatus::kSuccess, u.getDefault(value).statusCode());
        EXPECT_NEAR(c.internalDefault, value, 1e-12) << c.name;
        ASSERT_TRUE(u.hasMin());
        ASSERT_TRUE(u.hasMax());
        u.getMin(value);
        EXPECT_NEAR(c.internalMin, value, 1e-12) << c.name;
        u.getMax(value);
        EXPECT_NEAR(c.internalMax, value, 1e-12) << c.name;

        // The node's plug starts at the default and is held within the limits.
        ASSERT_EQ(HStatus::kSuccess, box.addAttribute(attribute).statusCode());
        HPlug plug = box.findPlug(c.name);
        // For reach this is 200 although the maximum is 2.54: the default is not clamped, only a
        // value set on the plug is.
        EXPECT_NEAR(c.internalDefault, plug.asDouble(), 1e-12) << c.name;
        // Greater than every maximum in the table, so each row has to clamp.
        plug.setValue(1.0e6);
        EXPECT_NEAR(c.internalMax, plug.asDouble(), 1e-12) << c.name;
    }
    // Without an attribute behind it the function set reports no limit and refuses to set one.
    HFnUnitAttribute empty;
    EXPECT_FALSE(empty.hasMin());
    EXPECT_TRUE(empty.setMax(1.0).error());
}
