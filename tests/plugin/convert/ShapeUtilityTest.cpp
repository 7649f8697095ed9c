/*
 * Checks how the offsets and component indices of blend shape targets are read back from a
 * deformer. StoreItem writes a target item straight into the host scene, and Item builds a
 * HoxaShapeUtility that addresses the same deformer, group and item. GetBlendTargetData then
 * queries the points first and the components second through script commands, and flattens the
 * component texts into plain indices. The tests compare those indices, the number of point values
 * and the text of the first command.
 */
#include "../PluginTestHost.h"

#include "convert/HoxaShapeUtility.h"
#include "host/HostScene.h"
#include "host/HostValue.h"

#include <string>
#include <vector>

namespace {

using hoxa::HoxaTestHost;
using plugintest::PluginTest;

// Copies into a std::vector so that whole lists can be compared in one check and printed when they
// differ.
std::vector<int> Values(const HIntArray& array)
{
    std::vector<int> values;
    for (unsigned int i = 0; i < array.length(); ++i)
        values.push_back(array[i]);
    return values;
}

class ShapeUtilityTest : public PluginTest
{
protected:
    // Stores offsets and components in one target item of the deformer.
    static void StoreItem(const std::string& deformer, int group, int item, const std::vector<double>& points,
                          const std::vector<std::string>& components)
    {
        const std::string path = deformer + ".inputTarget[0].inputTargetGroup[" + std::to_string(group) +
                                 "].inputTargetItem[" + std::to_string(item) + "]";
        hoxa::HostScene& scene = hoxa::HostSession::instance().scene();
        // A failed ASSERT leaves only this helper; the calling test runs on and fails later at its
        // own checks.
        ASSERT_EQ(scene.setValue(HoxaTestHost::plug(path + ".inputPointsTarget").address(),
                                 hoxa::HostValue::ofNumbers(points, 9)),
                  0);
        hoxa::HostValue list = hoxa::HostValue::ofTexts(components);
        list.setDataType(11);
        ASSERT_EQ(scene.setValue(HoxaTestHost::plug(path + ".inputComponentsTarget").address(), list), 0);
    }
    static HoxaShapeUtility Item(const char* deformer, int group, int item)
    {
        HoxaShapeUtility shape;
        shape.mBlendShape.setObject(HoxaTestHost::node(deformer));
        // StoreItem's path has inputTarget[0] fixed, so this index must stay 0 for both to address
        // the same item.
        shape.mInputTargetIndex = 0;
        shape.mTargetGroupIndex = group;
        shape.mTargetItemIndex = item;
        return shape;
    }
};

TEST(ShapeUtilityRange, BracketsGiveOneIndexOrARange)
{
    struct Case
    {
        const char* text;
        int first, last;
    };
    // Text before the bracket is skipped, and a single index gives the same first and last: [3]
    // becomes 3 and 3, vtx[12:40] becomes 12 and 40.
    const Case cases[] = {{"[3]", 3, 3}, {"[0:3]", 0, 3}, {"vtx[12:40]", 12, 40}, {"[5]", 5, 5}};
    for (const Case& c : cases) {
        // No case expects -1, so an output the function did not set fails the check.
        int first = -1, last = -1;
        HoxaShapeUtility::GetRange(HString(c.text), first, last);
        EXPECT_EQ(first, c.first) << c.text;
        EXPECT_EQ(last, c.last) << c.text;
    }
}

// Two targets, each with an in-between weight: every item answers its own
// offsets and indices.
TEST_F(ShapeUtilityTest, EveryTargetAndInBetweenOfABlendShapeIsListed)
{
    HoxaTestHost::createNode("blendShape", "blend");
    // Here one text holds two components separated by a space, while the next item spreads them
    // over two texts. Both forms must flatten to one list, here 0, 1, 2, 3, 7.
    StoreItem("blend", 0, 6000, {0, 1, 0, 1, 0, 2, 0, 1}, {"vtx[0:3] vtx[7]"});
    StoreItem("blend", 0, 5500, {0, 0.5, 0, 1}, {"vtx[2]", "vtx[5:6]"});
    StoreItem("blend", 1, 6000, {1, 0, 0, 1}, {"vtx[4]"});
    StoreItem("blend", 1, 5250, {0.25, 0, 0, 1}, {"vtx[9:10]"});
    struct Case
    {
        int group, item;
        std::vector<int> indices;
        unsigned int pointValues;
    };
    // The last number counts single doubles, four to a point, so the first item's two points give
    // 8. It is independent of the index count: item 5500 of group 0 has three indices and one
    // point.
    const Case cases[] = {
        {0, 6000, {0, 1, 2, 3, 7}, 8}, {0, 5500, {2, 5, 6}, 4}, {1, 6000, {4}, 4}, {1, 5250, {9, 10}, 4}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.group) + " " + std::to_string(c.item));
        HDoubleArray points;
        HIntArray indices;
        ASSERT_TRUE(Item("blend", c.group, c.item).GetBlendTargetData(points, indices));
        EXPECT_EQ(Values(indices), c.indices);
        EXPECT_EQ(points.length(), c.pointValues);
    }
}

TEST_F(ShapeUtilityTest, SurfaceComponentsCombineUAndV)
{
    HoxaTestHost::createNode("blendShape", "blend");
    struct Case
    {
        const char* component;
        int uCount;
        std::vector<int> indices;
    };
    // With two brackets the index is first + second * uCount: cv[0:1][2] with 4 gives 0 + 2 * 4 =
    // 8 and 1 + 2 * 4 = 9. The second bracket runs fastest, so cv[0:1][0:1] with 3 gives 0, 3 and
    // then 1, 4.
    const Case cases[] = {{"cv[0:1][2]", 4, {8, 9}}, {"cv[0:1][0:1]", 3, {0, 3, 1, 4}}, {"cv[5]", 4, {25}}};
    for (const Case& c : cases) {
        // Each case overwrites the same item, so only the current component text is read.
        StoreItem("blend", 0, 6000, {0, 0, 0, 1}, {c.component});
        HDoubleArray points;
        HIntArray indices;
        ASSERT_TRUE(Item("blend", 0, 6000).GetBlendTargetData(points, indices, c.uCount, 7));
        EXPECT_EQ(Values(indices), c.indices) << c.component;
    }
}

TEST_F(ShapeUtilityTest, LiveTargetsAndFailedQueries)
{
    HoxaTestHost::createNode("blendShape", "blend");
    HoxaTestHost::createNode("mesh", "smile");
    // Group 0 gets a live mesh and no stored data, group 1 only stored data, so the two queries
    // below must differ. The second also shows that the status pointer may be null.
    HoxaTestHost::connect("smile.worldMesh[0]",
                          "blend.inputTarget[0].inputTargetGroup[0].inputTargetItem[6000].inputGeomTarget");
    StoreItem("blend", 1, 6000, {0, 0, 0, 1}, {"vtx[0]"});
    HStatus status;
    EXPECT_TRUE(Item("blend", 0, 6000).HasTargetConnection(&status));
    EXPECT_TRUE(status);
    EXPECT_FALSE(Item("blend", 1, 6000).HasTargetConnection(nullptr));

    // A failed points query stops before the components and leaves the
    // indices alone.
    HoxaTestHost::failCall("getAttr", 1);
    HDoubleArray points;
    HIntArray indices;
    // The 42 is a marker: it survives only if the failed call neither clears the indices nor
    // appends to them.
    indices.append(42);
    EXPECT_FALSE(Item("blend", 1, 6000).GetBlendTargetData(points, indices));
    EXPECT_EQ(Values(indices), std::vector<int>{42});
}

TEST_F(ShapeUtilityTest, CommandsAddressTheItemThroughTheDeformersName)
{
    HoxaTestHost::createNode("blendShape", "blend");
    StoreItem("blend", 0, 6000, {0, 0, 0, 1}, {"vtx[3]"});
    // Building the scene may have run commands too; clearing them makes the front entry the first
    // one sent by GetBlendTargetData.
    HoxaTestHost::clearExecutedScripts();
    HDoubleArray points;
    HIntArray indices;
    ASSERT_TRUE(Item("blend", 0, 6000).GetBlendTargetData(points, indices));
    const std::vector<std::string> texts = HoxaTestHost::executedTexts();
    ASSERT_FALSE(texts.empty());
    // The item is addressed by its index 6000, the same number StoreItem used, not by its position
    // among the stored items.
    EXPECT_EQ(texts.front(),
              "getAttr \"blend.inputTarget[0].inputTargetGroup[0].inputTargetItem[6000].inputPointsTarget\"");
}

} // namespace
