/*
 * Checks how plugin properties and host attributes are turned into one another, along with the
 * readable names built for both. The fixture ties one format node to a host transform of the same
 * name. A test then puts a value on one side, calls the conversion and reads the result on the
 * other side through the test host or the property itself. Scale factors are chosen so that a
 * skipped or inverted factor gives a different number. Several tests build on state left by their
 * own earlier steps, so the order of statements inside them matters.
 */
#include "../PluginTestHost.h"

#include "api/HDagPath.h"
#include "api/HFnAnimCurve.h"
#include "api/HFnDependencyNode.h"
#include "api/HFnNumericAttribute.h"
#include "convert/QmtHoxaUtility.h"
#include "core/QmtHoxaNode.h"
#include "core/QmtHoxaSdkManager.h"
#include "object/datatypes/QmtDataTypes.h"
#include "object/properties/VQmtPropertyFlags.h"
#include "scene/attributes/VQmtLight.h"

#include <string>

namespace {

using hoxa::HoxaTestHost;
using plugintest::PluginTest;

class PropertyTest : public PluginTest
{
protected:
    // The node is destroyed before the base fixture tears down. The null check is needed because a
    // test may never call BoundNode, as the type id test does.
    void TearDown() override
    {
        if (mNode != nullptr)
            mNode->Destroy();
        PluginTest::TearDown();
    }
    // Creates the host transform first, because the path bound to the format node is looked up
    // from it by name. mNode remembers just the latest node for TearDown, so call this once per
    // test.
    QmtHoxaNode* BoundNode(const char* name)
    {
        HoxaTestHost::createNode("transform", name);
        mNode = dynamic_cast<QmtHoxaNode*>(VQmtNode::Create(QmtHoxaSdkManager::HoxaSdkManagerPtr(), name));
        HDagPath path;
        HDagPath::getAPathTo(HoxaTestHost::node(name), path);
        mNode->SetDagPath(&path);
        return mNode;
    }
    // The value travels as an untyped address plus a type tag, so T must be the type that basic
    // names: int with eQmtInteger, double with eQmtDouble. The property stays findable on the
    // object by name, which is why some callers drop the returned handle.
    template <class T>
    static VQmtProperty Make(VQmtObject* object, const char* name, VQmtDataType& type, EQmtType basic, T value)
    {
        VQmtProperty property = VQmtProperty::Create(object, name, type, "");
        property.Set(&value, basic);
        return property;
    }
    QmtHoxaNode* mNode = nullptr;
};

TEST_F(PropertyTest, PropertiesBecomeNumericHostAttributes)
{
    QmtHoxaNode* node = BoundNode("box");
    VArrayTemplate<VQmtProperty> properties;
    properties.Add(Make(node, "count", DTInteger, eQmtInteger, 7));
    properties.Add(Make(node, "label", DTString, eQmtString, VString("text")));
    properties.Add(Make(node, "gain", DTDouble, eQmtDouble, 2.5));
    properties.Add(Make(node, "lit", DTBool, eQmtBool, true));

    const HObject host = HoxaTestHost::node("box");
    // False here does not mean that nothing was written. The string property sits second in the
    // list, and the two properties after it still become attributes, so one refused entry must not
    // end the loop.
    EXPECT_FALSE(QmtHoxaUtility::QmtToHoxaProperty(node, host, properties));
    struct Case
    {
        const char* name;
        HFnNumericData::Type type;
        double value;
    };
    // The expected values are doubles because the host hands numbers back in that form; the
    // boolean true therefore reads as 1.0.
    const Case cases[] = {{"count", HFnNumericData::kInt, 7.0},
                          {"gain", HFnNumericData::kDouble, 2.5},
                          {"lit", HFnNumericData::kBoolean, 1.0}};
    HFnDependencyNode box(host);
    for (const Case& c : cases) {
        ASSERT_TRUE(box.hasAttribute(c.name)) << c.name;
        EXPECT_EQ(HFnNumericAttribute(box.attribute(c.name)).unitType(), c.type) << c.name;
        EXPECT_EQ(box.attributeClass(box.attribute(c.name)), HFnDependencyNode::kLocalDynamicAttr);
        EXPECT_EQ(HoxaTestHost::getNumber(std::string("box.") + c.name), c.value) << c.name;
    }
    EXPECT_FALSE(box.hasAttribute("label"));

    // A name the node already has.
    HStatus status;
    // This overload makes a single attribute by name. "gain" exists from the list call above, so
    // the clash has to show both in the status and as a null plug.
    const HPlug again = QmtHoxaUtility::QmtToHoxaProperty(node, host, "gain", eQmtDouble, &status);
    EXPECT_FALSE(status);
    EXPECT_TRUE(again.isNull());
}

TEST_F(PropertyTest, TypeIdIsStoredHiddenAndReused)
{
    HoxaTestHost::createNode("transform", "box");
    const HObject box = HoxaTestHost::node("box");
    // A node that has had no id stored answers 0.
    EXPECT_EQ(TMGetTavimorID(box), 0);
    TMSetTavimorID(box, 12);
    EXPECT_EQ(TMGetTavimorID(box), 12);
    TMSetTavimorID(box, 40);
    EXPECT_EQ(TMGetTavimorID(box), 40);
    HFnDependencyNode node(box);
    HFnNumericAttribute attribute(node.attribute("qmtID"));
    EXPECT_TRUE(attribute.isHidden());
    EXPECT_FALSE(attribute.isConnectable());
    // Comparing with a fresh transform avoids fixing the number of built-in attributes. A
    // difference of exactly one shows that the second store reused the attribute made by the
    // first.
    EXPECT_EQ(node.attributeCount(),
              HFnDependencyNode(HoxaTestHost::createNode("transform", "other")).attributeCount() + 1);
}

TEST_F(PropertyTest, ScaledValuesMoveBothWays)
{
    QmtHoxaNode* node = BoundNode("knee");
    Make(node, "Stiffness", DTDouble, eQmtDouble, 250.0);
    // The property value is multiplied by the scale on its way to the host: 250 x 0.01 = 2.5.
    EXPECT_TRUE(QmtHoxaUtility::ImportAttribute(*node, "Stiffness", "translateX", DTDouble, 0.01));
    EXPECT_DOUBLE_EQ(HoxaTestHost::getNumber("knee.translateX"), 2.5);
    EXPECT_FALSE(QmtHoxaUtility::ImportAttribute(*node, "Missing", "translateX", DTDouble, 1.0));

    // A string target is refused, and the refusal must come without leaving an empty property
    // behind.
    EXPECT_FALSE(QmtHoxaUtility::ExportAttribute(*node, "translateX", "Text", DTString, 1.0));
    EXPECT_FALSE(node->FindProperty("Text").IsValid());

    HoxaTestHost::setValue("knee.translateY", 0.5);
    // Export multiplies as well: 0.5 x 100 = 50. The property does not exist beforehand, so the
    // call has to create it.
    ASSERT_TRUE(QmtHoxaUtility::ExportAttribute(*node, "translateY", "Reach", DTDouble, 100.0));
    VQmtProperty reach = node->FindProperty("Reach");
    ASSERT_TRUE(reach.IsValid());
    double value = 0.0;
    reach.Get(&value, eQmtDouble);
    EXPECT_DOUBLE_EQ(value, 50.0);
    EXPECT_TRUE(reach.GetFlag(QmtPropertyFlags::eAnimatable));
    EXPECT_FALSE(reach.GetFlag(QmtPropertyFlags::eAnimated));

    // A curve on the source plug is what separates eAnimated from eAnimatable: translateY above
    // had none and its property was merely animatable.
    HFnAnimCurve curve;
    curve.create(HoxaTestHost::plug("knee.translateZ"));
    curve.addKey(HTime(1.0), 3.0);
    ASSERT_TRUE(QmtHoxaUtility::ExportAttribute(*node, "translateZ", "Pull", DTDouble, 1.0));
    EXPECT_TRUE(node->FindProperty("Pull").GetFlag(QmtPropertyFlags::eAnimated));

    // A property of the node attribute is used where the node has none.
    VQmtLight* light = VQmtLight::Create(QmtHoxaSdkManager::HoxaSdkManagerPtr(), "lamp");
    node->SetNodeAttribute(light);
    // translateY still holds 0.5, so the light's own Intensity receives 0.5 x 10 = 5. No second
    // property of that name may appear on the node.
    ASSERT_TRUE(QmtHoxaUtility::ExportAttribute(*node, "translateY", "Intensity", DTDouble, 10.0));
    EXPECT_FALSE(node->FindProperty("Intensity").IsValid());
    EXPECT_DOUBLE_EQ(light->Intensity.Get(), 5.0);
}

TEST_F(PropertyTest, PlugValuesGoToPropertiesOfTheSameName)
{
    QmtHoxaNode* node = BoundNode("box");
    HoxaTestHost::addAttributes("box", "speed/spd:double=4.5;steps/stp:int=3;extra/ex:double=1");
    Make(node, "speed", DTDouble, eQmtDouble, 0.0);
    Make(node, "steps", DTInteger, eQmtInteger, 0);
    // "extra" has no matching property and stands between two plugs that do. The call reports
    // false, yet "steps" after it must still be copied.
    HPlugArray plugs;
    plugs.append(HoxaTestHost::plug("box.speed"));
    plugs.append(HoxaTestHost::plug("box.extra"));
    plugs.append(HoxaTestHost::plug("box.steps"));
    EXPECT_FALSE(QmtHoxaUtility::HoxaToQmtProperty(node, plugs));
    double speed = 0.0;
    node->FindProperty("speed").Get(&speed, eQmtDouble);
    EXPECT_EQ(speed, 4.5);
    int steps = 0;
    node->FindProperty("steps").Get(&steps, eQmtInteger);
    EXPECT_EQ(steps, 3);
}

TEST_F(PropertyTest, NamesForPeople)
{
    QmtHoxaNode* node = BoundNode("target");
    // The initial name is used, not the name "target" given at creation, and what precedes "::" is
    // dropped.
    node->SetInitialName("Model::arm");
    EXPECT_STREQ(MakePropertyName(*node, VString(".Weight")).Buffer(), "arm.Weight");
    node->SetInitialName("plain");
    EXPECT_STREQ(MakePropertyName(*node, VString(".Weight")).Buffer(), "plain.Weight");

    EXPECT_STREQ(QmtHoxaUtility::MakeReadablePath(nullptr).Buffer(), "");
    // Nested names: "|" + 29 characters per level.
    std::string parent;
    // The letter changes with the level, from 'a' to 'f', so the names are unique and the checks
    // below can tell which end of the path a piece came from.
    for (int level = 0; level < 6; ++level) {
        const std::string name = "n" + std::to_string(level) + std::string(27, 'a' + level);
        HoxaTestHost::createNode("transform", name, parent);
        parent = name;
    }
    HDagPath path;
    HDagPath::getAPathTo(HoxaTestHost::node(parent), path);
    const std::string full = path.fullPathName().asChar(); // 6 x 30 = 180
    ASSERT_EQ(full.size(), 180u);
    // Longer than 180 characters once readable (" / " for each "|"): the
    // two ends are kept.
    EXPECT_EQ(QmtHoxaUtility::MakeReadablePath(&path).GetLen(), 180u);
    // Readable form takes 3 + 29 characters per level, 6 x 32 = 192 in total, which is over the
    // limit. The result keeps 87 characters from the front, 5 for " ... " and 88 from the back,
    // 180 together.
    const std::string shortened = QmtHoxaUtility::MakeReadablePath(&path).Buffer();
    EXPECT_EQ(shortened.substr(87, 5), " ... ");
    EXPECT_EQ(shortened.substr(0, 5), " / n0");
    EXPECT_EQ(shortened.substr(180 - 10), std::string(10, 'f'));
    // Two levels give 2 x 32 = 64 characters, below the limit, so the path comes back whole.
    HDagPath::getAPathTo(HoxaTestHost::node("n1" + std::string(27, 'b')), path);
    EXPECT_STREQ(QmtHoxaUtility::MakeReadablePath(&path).Buffer(),
                 (" / n0" + std::string(27, 'a') + " / n1" + std::string(27, 'b')).c_str());
}

} // namespace
