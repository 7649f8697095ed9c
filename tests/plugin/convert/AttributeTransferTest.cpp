/*
 * Checks both directions of the attribute transfer: AttributeExporter turns the attributes of a
 * host node into properties below "Hoxa" on a library object, and AttributeImporter writes one
 * property into one plug. The tests add attributes to the node "holder" and set them before
 * exporting, then read back the properties of mObject or the plugs of the host. A kind the
 * exporter cannot carry makes its answer false without ending the export, whereas the importer
 * answers true for some kinds it leaves alone.
 */
#include "../material/MaterialTestHost.h"

#include "api/HDistance.h"
#include "api/HFnDependencyNode.h"
#include "api/HFnMatrixData.h"
#include "api/HMatrix.h"
#include "api/HTransformationMatrix.h"
#include "base/math/qmtVectorTemplate.h"
#include "base/time/VTime.h"
#include "convert/QmtHoxaAttributeExporter.h"
#include "convert/QmtHoxaAttributeImporter.h"
#include "object/datatypes/QmtDataTypes.h"
#include "object/datatypes/qmtDistance.h"
#include "scene/shading/VQmtTexture.h"

#include <string>

namespace {

using hoxa::HoxaTestHost;
using materialtest::MaterialTest;
using QmtHoxaAttribute::AttributeExporter;
using QmtHoxaAttribute::AttributeImporter;

class AttributeTransferTest : public MaterialTest
{
protected:
    // A node of a type with few attributes of its own, and an object to
    // receive them.
    void SetUp() override
    {
        // The base set-up runs first, as the object below is created in the inherited mScene.
        MaterialTest::SetUp();
        mNode = HoxaTestHost::createNode("ikSystem", "holder");
        mObject = VQmtTexture::Create(mScene, "receiver");
    }
    // Walks down from "Hoxa" with "|" between the levels, as in "offset|offsetY". An attribute
    // that was not exported shows up as a property whose IsValid() is false.
    VQmtProperty Child(const char* path) const
    {
        return VQmtProperty(mObject->FindProperty("Hoxa").GetPropertyHandle().Find(path, "|"));
    }
    HObject mNode;
    VQmtObject* mObject = nullptr;
};

TEST_F(AttributeTransferTest, AttributesBecomePropertiesUnderHoxa)
{
    // Each entry gives a long name, a short name and a type. The compound double3 brings child
    // attributes named after it, such as offsetY, which is set on its own below.
    HoxaTestHost::addAttributes("holder", "gain/gn:double;offset/of:double3;names/nm:stringArray;"
                                          "reach/rc:distance");
    HoxaTestHost::setValue("holder.gain", 2.5);
    HoxaTestHost::setValue("holder.offsetY", 4.0);
    SetStrings("holder.names", {"a", "b"});
    HoxaTestHost::plug("holder.reach").setValue(HDistance(12.5, HDistance::kCentimeters));
    AttributeExporter exporter(mNode, *mObject);
    // Every node has an enumeration ("nodeState"), which has no property
    // kind: the answer is false, and the other attributes are there.
    EXPECT_FALSE(exporter.ExportAttributes());
    EXPECT_FALSE(Child("nodeState").IsValid());
    EXPECT_TRUE(Child("caching").IsValid());

    int id = 0;
    ASSERT_TRUE(Child("TypeId").Get(&id, eQmtInteger));
    // The type id is unsigned in the host but travels in an integer property, so it is cast back
    // before the comparison.
    EXPECT_EQ(static_cast<unsigned int>(id), HFnDependencyNode(mNode).typeId().id());
    double gain = 0;
    EXPECT_EQ(Child("gain").GetPropertyDataType(), DTDouble);
    ASSERT_TRUE(Child("gain").Get(&gain, eQmtDouble));
    EXPECT_DOUBLE_EQ(gain, 2.5);
    qmtVectorTemplate3<double> offset;
    EXPECT_EQ(Child("offset").GetPropertyDataType(), DTDouble3);
    ASSERT_TRUE(Child("offset").Get(&offset, eQmtDouble3));
    EXPECT_DOUBLE_EQ(offset[1], 4.0);
    // The same 4.0 is reached twice: as element 1 of the vector above and as a child property of
    // its own here.
    double y = 0;
    ASSERT_TRUE(Child("offset|offsetY").Get(&y, eQmtDouble));
    EXPECT_DOUBLE_EQ(y, 4.0);
    VString element;
    // The elements of the array are children named with their index, so names[1] is the second
    // string set above.
    ASSERT_TRUE(Child("names|names[1]").Get(&element, eQmtString));
    EXPECT_STREQ(element.Buffer(), "b");
    ASSERT_TRUE(Child("names|names[0]").Get(&element, eQmtString));
    EXPECT_STREQ(element.Buffer(), "a");
    qmtDistance reach;
    ASSERT_TRUE(Child("reach").Get(&reach, eQmtDistance));
    EXPECT_FLOAT_EQ(reach.value(), 12.5f);
    EXPECT_STREQ(reach.unitName().Buffer(), "cm");
}

TEST_F(AttributeTransferTest, AnAttributeWithoutAPropertyKindFailsButTheOthersGoOn)
{
    // The attribute count is added ahead of later, so finding later's 7.0 shows that the export
    // went on past the one it could not carry.
    HoxaTestHost::addAttributes("holder", "count/ct:short;later/lt:double");
    HoxaTestHost::setValue("holder.later", 7.0);
    AttributeExporter exporter(mNode, *mObject);
    EXPECT_FALSE(exporter.ExportAttributes());
    EXPECT_FALSE(Child("count").IsValid());
    double later = 0;
    ASSERT_TRUE(Child("later").Get(&later, eQmtDouble));
    EXPECT_DOUBLE_EQ(later, 7.0);
}

TEST_F(AttributeTransferTest, MatricesComeBackAsTheyWere)
{
    HoxaTestHost::addAttributes("holder", "pose/ps:matrix;plain/pl:matrix");
    // A quarter turn about x with the translation 3, 4, 5 in the last row, so a swapped axis and a
    // lost translation would both show.
    double values[4][4] = {{1, 0, 0, 0}, {0, 0, 1, 0}, {0, -1, 0, 0}, {3, 4, 5, 1}};
    const HMatrix matrix(values);
    HFnMatrixData data;
    ASSERT_TRUE(HoxaTestHost::plug("holder.pose").setValue(data.create(HTransformationMatrix(matrix))));
    AttributeExporter exporter(mNode, *mObject);
    // The answer is not checked, since nodeState makes it false for every node.
    exporter.ExportAttributes();
    AttributeImporter importer;
    // Written into a second attribute, because pose still holds the matrix from above and would
    // compare equal without any import.
    ASSERT_TRUE(importer.PropertyToAttribute(Child("pose"), HoxaTestHost::plug("holder.plain")));
    HObject back;
    ASSERT_TRUE(HoxaTestHost::plug("holder.plain").getValue(back));
    EXPECT_TRUE(HFnMatrixData(back).matrix().isEquivalent(matrix, 1e-12));

    // A plain 4x4 value is written as it is.
    VQmtProperty grid = VQmtProperty::Create(mObject, "grid", DTDouble44, "");
    qmtMatrix4x4Storage rows;
    // Each cell holds a number of its own, row * 4 + column. Cell (1, 2), checked below, is 1 * 4
    // + 2 = 6, where a transposed copy would hold 2 * 4 + 1 = 9.
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            rows[r][c] = r * 4 + c;
    grid.Set(&rows, eQmtDouble44);
    ASSERT_TRUE(importer.PropertyToAttribute(grid, HoxaTestHost::plug("holder.plain")));
    ASSERT_TRUE(HoxaTestHost::plug("holder.plain").getValue(back));
    EXPECT_DOUBLE_EQ(HFnMatrixData(back).matrix()(1, 2), 6.0);
}

TEST_F(AttributeTransferTest, ValuesTheHostCannotTakeChangeNothing)
{
    HoxaTestHost::addAttributes("holder", "gain/gn:double=3");
    AttributeImporter importer;
    const HPlug gain = HoxaTestHost::plug("holder.gain");
    VQmtProperty time = VQmtProperty::Create(mObject, "when", DTTime, "");
    VQmtProperty choice = VQmtProperty::Create(mObject, "which", DTEnum, "");
    VQmtProperty value = VQmtProperty::Create(mObject, "value", DTDouble, "");
    const double five = 5;
    value.Set(&five, eQmtDouble);
    // True does not mean that a value was written: the time and the enumeration are passed over,
    // and gain keeps its default of 3.
    EXPECT_TRUE(importer.PropertyToAttribute(time, gain));
    EXPECT_TRUE(importer.PropertyToAttribute(choice, gain));
    EXPECT_DOUBLE_EQ(HoxaTestHost::getNumber("holder.gain"), 3.0);
    // False is the answer when one end is missing, be it an invalid property or a null plug.
    EXPECT_FALSE(importer.PropertyToAttribute(VQmtProperty(), gain));
    EXPECT_FALSE(importer.PropertyToAttribute(value, HPlug()));
    // The same plug takes a double, so the 3 above was kept because of the property kinds and not
    // because gain refuses values.
    EXPECT_TRUE(importer.PropertyToAttribute(value, gain));
    EXPECT_DOUBLE_EQ(HoxaTestHost::getNumber("holder.gain"), 5.0);
}

} // namespace
