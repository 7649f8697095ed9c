/*
 * Exercises plugs on small scenes: sparse array elements, typed values, data objects, connections,
 * path names, locks, null plugs and reads of all children at once. Many checks write by one route,
 * such as a plug or the host helper, and read by another, so both must see the same node. The
 * fixture gives each test a fresh scene, which is why node names such as a, b and t can recur.
 */
#include "HostTestFixture.h"

#include "api/HFnDependencyNode.h"
#include "api/HFnMatrixData.h"
#include "api/HFnStringData.h"
#include "api/HIntArray.h"
#include "api/HPlug.h"
#include "api/HPlugArray.h"
#include "host/HostSession.h"

using hoxa::HoxaTestHost;

class HPlugTest : public HostTest
{
};

TEST_F(HPlugTest, SettingElementFiveOfAnArrayGivesOneElementAtLogicalIndexFive)
{
    HFnDependencyNode fn(HoxaTestHost::createNode("blendShape", "bs"));
    HPlug weights = fn.findPlug("weight");
    ASSERT_TRUE(weights.isArray());
    EXPECT_EQ(0u, weights.numElements());

    // 5 is a logical index, a sparse key and not a position. After the write the array has one
    // element, found at physical position 0, and position 1 is already out of range.
    HPlug five = weights.elementByLogicalIndex(5);
    EXPECT_EQ(0u, weights.numElements()) << "addressing an element does not make it";
    ASSERT_EQ(HStatus::kSuccess, five.setValue(0.25).statusCode());

    EXPECT_EQ(1u, weights.numElements());
    HPlug first = weights.elementByPhysicalIndex(0);
    EXPECT_EQ(5u, first.logicalIndex());
    EXPECT_FLOAT_EQ(0.25f, first.asFloat());
    HStatus s;
    weights.elementByPhysicalIndex(1, &s);
    EXPECT_EQ(HStatus::kInvalidParameter, s.statusCode());
    HIntArray indices;
    // The return value is the number of elements, while the array receives their logical indices:
    // 1 and {5}.
    EXPECT_EQ(1, weights.getExistingArrayAttributeIndices(indices));
    EXPECT_EQ(5, indices[0]);
}

TEST_F(HPlugTest, ValuesByTypeAndUnits)
{
    HFnDependencyNode fn(HoxaTestHost::createNode("transform", "t"));
    HPlug tx = fn.findPlug("translateX");
    EXPECT_EQ(HStatus::kSuccess, tx.setValue(2.5).statusCode());
    EXPECT_DOUBLE_EQ(2.5, tx.asDouble());
    // 2.5 read as an integer gives 2.
    EXPECT_EQ(2, tx.asInt());

    HPlug visibility = fn.findPlug("v");
    EXPECT_TRUE(visibility.asBool()) << "default 1";
    visibility.setValue(7);
    EXPECT_EQ(1, visibility.asInt()) << "booleans store 0 or 1";

    HPlug ro = fn.findPlug("rotateOrder");
    ro.setValue(3);
    EXPECT_EQ(3, ro.asShort());

    HPlug translate = fn.findPlug("translate");
    HStatus s;
    translate.asDouble(HDGContext::fsNormal, &s);
    EXPECT_TRUE(s.error()) << "a compound has no single value";
    EXPECT_TRUE(translate.setValue(1.0).error());
    // A numeric plug refuses text, although it took 2.5 above.
    EXPECT_TRUE(tx.setValue(HString("text")).error());
}

TEST_F(HPlugTest, TypedAndMatrixValuesTravelAsData)
{
    HoxaTestHost::createNode("transform", "t");
    // Each entry gives a long name, a short name and a type, with semicolons between the entries.
    HoxaTestHost::addAttributes("t", "label/lb:string;names/nm:stringArray;m2/m2:matrix");
    HFnDependencyNode fn(HoxaTestHost::node("t"));
    HPlug label = fn.findPlug("label");
    EXPECT_STREQ("", label.asString().asChar());
    EXPECT_EQ(HStatus::kSuccess, label.setValue(HString("hello")).statusCode());
    EXPECT_STREQ("hello", label.asString().asChar());

    HMatrix m;
    // Row 3 holds the translation, so this matrix moves by 5 in X. Reading 5 back at the same
    // place shows that the data object carried the matrix through the plug unchanged.
    m(3, 0) = 5;
    HFnMatrixData md;
    HObject data = md.create(m);
    HPlug matrix = fn.findPlug("m2");
    ASSERT_EQ(HStatus::kSuccess, matrix.setValue(data).statusCode());
    HObject back = matrix.asHObject();
    HFnMatrixData read(back);
    EXPECT_EQ(5.0, read.matrix()(3, 0));
    HStatus s;
    read.transformation(&s);
    EXPECT_TRUE(s.error()) << "plain matrix data is no transformation";

    HFnStringData sd;
    EXPECT_TRUE(matrix.setValue(sd.create("x")).error()) << "string data does not fit a matrix";
}

TEST_F(HPlugTest, ConnectionsHaveOneSourcePerDestinationAndDriveReads)
{
    HoxaTestHost::createNode("transform", "a");
    HoxaTestHost::createNode("transform", "b");
    HoxaTestHost::createNode("transform", "c");
    HoxaTestHost::setValue("a.translateX", 4.0);
    HoxaTestHost::connect("a.translateX", "b.translateY");
    // The host helper throws where the API returns an error status. The first connection must
    // survive the refusal: b.translateY still reads 4 from a, not the 0 of c.translateX.
    EXPECT_THROW(HoxaTestHost::connect("c.translateX", "b.translateY"), std::runtime_error);
    EXPECT_DOUBLE_EQ(4.0, HoxaTestHost::getNumber("b.translateY"));

    HPlug ty = HoxaTestHost::plug("b.ty");
    HPlugArray plugs;
    // The first flag asks for what drives the plug, the second for what the plug drives. The
    // second call finds nothing and must also empty plugs, which still holds a.tx from the first.
    EXPECT_TRUE(ty.connectedTo(plugs, true, false));
    ASSERT_EQ(1u, plugs.length());
    EXPECT_STREQ("a.tx", plugs[0].name().asChar());
    EXPECT_FALSE(ty.connectedTo(plugs, false, true));
    EXPECT_EQ(0u, plugs.length());
    EXPECT_TRUE(ty.isDestination());
    EXPECT_FALSE(ty.isSource());

    // A whole compound drives its children by position.
    HoxaTestHost::setValue("c.translateZ", 9.0);
    HoxaTestHost::connect("c.translate", "a.scale");
    // No connection was made to scaleZ itself. It is the third child of a.scale and so reads the
    // third child of c.translate, which is 9.
    EXPECT_DOUBLE_EQ(9.0, HoxaTestHost::getNumber("a.scaleZ"));
}

TEST_F(HPlugTest, NamesOfChildrenUnderArrayElementsShowTheirPath)
{
    HFnDependencyNode fn(HoxaTestHost::createNode("aimConstraint", "aim"));
    HPlug target = fn.findPlug("target").elementByLogicalIndex(2);
    HPlug tt = target.child(0);
    // The default form has short names and no node. The element tg[2] stays in, because tt alone
    // would not say which target is meant, whereas translateX below shortens to plain tx. The
    // sixth flag switches to long names, and info puts the node in front.
    EXPECT_STREQ("tg[2].tt", tt.partialName().asChar());
    EXPECT_STREQ("target[2].targetTranslate", tt.partialName(false, false, false, false, false, true).asChar());
    EXPECT_STREQ("aim.target[2].targetTranslate", tt.info().asChar());
    EXPECT_STREQ("tx", HoxaTestHost::plug("aim.translateX").partialName().asChar());
    EXPECT_STREQ("aim.translate.translateX",
                 HoxaTestHost::plug("aim.translateX").partialName(true, false, false, false, true, true).asChar());

    // tw is found by name, without saying which target element it belongs to. Choosing ancestor
    // index 3 changes this plug itself, so its name and parent then point into element 3.
    HPlug tw = fn.findPlug("tw");
    EXPECT_EQ(HStatus::kSuccess, tw.selectAncestorLogicalIndex(3).statusCode());
    EXPECT_STREQ("tg[3].tw", tw.partialName().asChar());
    EXPECT_TRUE(tw.parent().isElement());
}

TEST_F(HPlugTest, ConnectedElementsAndLocks)
{
    HoxaTestHost::createNode("transform", "t");
    HoxaTestHost::createNode("skinCluster", "skin");
    HFnDependencyNode skin(HoxaTestHost::node("skin"));
    HPlug matrix = skin.findPlug("matrix");
    HoxaTestHost::connect("t.worldMatrix[0]", "skin.matrix[4]");
    // Element 4 exists through its connection and element 1 through its stored value, so there are
    // two elements but one connected. Position 0 among the connected ones is therefore element 4,
    // with element 1 passed over.
    matrix.elementByLogicalIndex(1).setValue(HFnMatrixData().create(HMatrix()));
    EXPECT_EQ(2u, matrix.numElements());
    EXPECT_EQ(1u, matrix.numConnectedElements());
    EXPECT_EQ(4u, matrix.connectionByPhysicalIndex(0).logicalIndex());

    HPlug tx = HoxaTestHost::plug("t.tx");
    tx.setLocked(true);
    EXPECT_TRUE(tx.isLocked());
    EXPECT_TRUE(tx.setValue(1.0).error());
    HPlug translate = HoxaTestHost::plug("t.translate");
    translate.setLocked(true);
    EXPECT_TRUE(HoxaTestHost::plug("t.ty").isLocked()) << "a locked parent locks its children";

    EXPECT_TRUE(tx.isKeyable());
    // Unlike the lock on translate, this is set on one child alone, so its sibling tz stays
    // keyable.
    tx.setKeyable(false);
    EXPECT_FALSE(tx.isKeyable());
    EXPECT_TRUE(HoxaTestHost::plug("t.tz").isKeyable());
}

TEST_F(HPlugTest, NullPlugsAnswerFailure)
{
    // A plug made without a node has nothing to read or write. Calls on it must return normally
    // and report the failure by status, or answer with zero or false.
    HPlug none;
    HStatus s;
    EXPECT_TRUE(none.isNull());
    none.node(&s);
    EXPECT_TRUE(s.error());
    EXPECT_TRUE(none.setValue(1.0).error());
    EXPECT_EQ(0u, none.numChildren());
    HPlugArray plugs;
    EXPECT_FALSE(none.connectedTo(plugs, true, true, &s));
    EXPECT_TRUE(s.error());
}

TEST_F(HPlugTest, ChildValuesReadAsEachChildDoes)
{
    // b's translate: X stored, Y driven by a's translateX, Z from its
    // default; b's scale driven as a whole by a's translate.
    HoxaTestHost::createNode("transform", "a");
    HoxaTestHost::createNode("transform", "b");
    HoxaTestHost::setValue("a.translateX", 4.0);
    HoxaTestHost::setValue("a.translateZ", -1.5);
    HoxaTestHost::setValue("b.translateX", 2.0);
    HoxaTestHost::connect("a.translateX", "b.translateY");
    HoxaTestHost::connect("a.translate", "b.scale");

    // The three compounds cover mixed sources, a connection to the whole compound, and plain
    // defaults. The start values -9 and -7 differ, so a slot that is not filled cannot pass as
    // equal.
    for (const char* compound : {"b.translate", "b.scale", "a.rotate"}) {
        const HPlug plug = HoxaTestHost::plug(compound);
        double values[3] = {-9.0, -9.0, -9.0};
        ASSERT_EQ(HStatus::kSuccess, plug.getChildValues(values, 3).statusCode()) << compound;
        for (unsigned int i = 0; i < 3; ++i) {
            double one = -7.0;
            ASSERT_TRUE(plug.child(i).getValue(one)) << compound << " " << i;
            EXPECT_EQ(values[i], one) << compound << " " << i;
        }
    }
    double values[3] = {-9.0, -9.0, -9.0};
    HoxaTestHost::plug("b.translate").getChildValues(values, 3);
    EXPECT_EQ(2.0, values[0]);
    EXPECT_EQ(4.0, values[1]);
    EXPECT_EQ(0.0, values[2]);

    // More children than the compound has, or a plug with none: the ones
    // there are read, then the call fails.
    values[0] = values[1] = values[2] = -9.0;
    double four[4] = {-9.0, -9.0, -9.0, -9.0};
    // X is 4 and Z is -1.5 from the values set above. The fourth slot keeps its -9 because no
    // child fills it.
    EXPECT_EQ(HStatus::kInvalidParameter, HoxaTestHost::plug("a.translate").getChildValues(four, 4).statusCode());
    EXPECT_EQ(4.0, four[0]);
    EXPECT_EQ(-1.5, four[2]);
    EXPECT_EQ(-9.0, four[3]);
    EXPECT_EQ(HStatus::kInvalidParameter, HoxaTestHost::plug("a.translateX").getChildValues(values, 1).statusCode());
    EXPECT_EQ(HStatus::kInvalidParameter, HPlug().getChildValues(values, 1).statusCode());

    // A read made to fail stops the others, as it stops a read of each.
    hoxa::HostSession::instance().failCall("HPlug::getValue", 1);
    values[0] = values[1] = values[2] = -9.0;
    // The failure is set on the single read, HPlug::getValue, yet it must also stop the read of
    // all children, at the first one, so the checked slots keep their -9. That uses the failure
    // up, and the same call then succeeds.
    EXPECT_EQ(HStatus::kFailure, HoxaTestHost::plug("b.translate").getChildValues(values, 3).statusCode());
    EXPECT_EQ(-9.0, values[0]);
    EXPECT_EQ(-9.0, values[1]);
    EXPECT_EQ(HStatus::kSuccess, HoxaTestHost::plug("b.translate").getChildValues(values, 3).statusCode());
    hoxa::HostSession::instance().clearFailures();
}
