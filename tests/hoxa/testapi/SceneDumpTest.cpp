/*
 * Checks the text form of a scene: the same scene dumps to the same text, loading that text gives
 * it back unchanged, values equal to their defaults leave no trace, and broken texts are refused.
 * The static build method makes one scene with namespaces, an instance, added attributes, a
 * connection, plug flags, a set and a selection, and the first three tests start from it. The
 * expected node numbers follow the order in which build creates the nodes, so inserting a node
 * there changes them.
 */
#include "api/HFnSet.h"
#include "api/HSelectionList.h"
#include "testapi/HoxaTestHost.h"

#include <gtest/gtest.h>

using hoxa::HoxaTestHost;

namespace {

class SceneDumpTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        HoxaTestHost::reset();
        HoxaTestHost::setEcho(false);
    }
    void TearDown() override { HoxaTestHost::reset(); }

    // A scene that touches every part of the dump.
    static void build()
    {
        hoxa::HostScene& scene = hoxa::HostSession::instance().scene();
        scene.addNamespace("rig");
        HoxaTestHost::createNode("transform", "rig:root");
        HoxaTestHost::createNode("joint", "hip", "rig:root");
        HoxaTestHost::createNode("transform", "other");
        HoxaTestHost::createNode("mesh", "body", "other");
        HoxaTestHost::addInstance("body", "rig:root");
        HoxaTestHost::createNode("skinCluster", "skin");
        // Adds a text, an enumeration that starts at 3 and an array. The test of default values
        // relies on that 3.
        HoxaTestHost::addAttributes("hip", "note/nt:string;level/lv:enum{low,high=3}=3!k;w/w:double[]@0:1::");
        HoxaTestHost::setValue("hip.translateX", 1.25);
        // The line break and the quotes force the dump to escape the text, since its own format is
        // made of lines and quoted words.
        HoxaTestHost::setValue("hip.note", "line\none \"quoted\"");
        // A single element at index 4 makes the array sparse, so after loading numElements must be
        // 1 and not 5.
        HoxaTestHost::setValue("hip.w[4]", 0.5);
        HoxaTestHost::connect("hip.worldMatrix[0]", "skin.matrix[3]");
        HoxaTestHost::plug("hip.ty").setLocked(true);
        HoxaTestHost::plug("hip.tz").setKeyable(false);
        HSelectionList members;
        members.add("hip");
        HFnSet().create(members, HFnSet::kRenderableOnly);
        HoxaTestHost::select({"other", "skin"});
        HoxaTestHost::setValue("other.rx", 0.1);
    }
};

} // namespace

TEST_F(SceneDumpTest, SameSceneGivesTheSameText)
{
    build();
    std::string first = HoxaTestHost::dump();
    HoxaTestHost::reset();
    build();
    EXPECT_EQ(first, HoxaTestHost::dump());
    // Numbers follow creation: rig:root 1, hip 2, other 3, body 4, skin 5. The second parent of
    // body adds a path and not a node, so skin is still 5.
    EXPECT_NE(std::string::npos, first.find("node #2 joint \"hip\""));
    EXPECT_NE(std::string::npos, first.find("connect #2 \"worldMatrix[0]\" #5 \"matrix[3]\""));
}

TEST_F(SceneDumpTest, ReadingTheTextBackChangesNothing)
{
    build();
    std::string text = HoxaTestHost::dump();
    std::string error;
    ASSERT_TRUE(HoxaTestHost::load(text, &error)) << error;
    EXPECT_EQ(text, HoxaTestHost::dump());
    // The rebuilt scene works like the original one.
    EXPECT_EQ("line\none \"quoted\"", HoxaTestHost::getText("hip.note"));
    // One path under other and one under rig:root, so the instance was rebuilt as an instance and
    // not as a copy.
    EXPECT_EQ(2u, HoxaTestHost::paths("body").size());
    EXPECT_TRUE(HoxaTestHost::plug("skin.matrix[3]").isDestination());
    EXPECT_TRUE(HoxaTestHost::plug("hip.ty").isLocked());
    EXPECT_EQ(1u, HoxaTestHost::plug("hip.w").numElements());
}

// Plugs set to their defaults, or set and then put back to them (a
// dynamic attribute's default included), dump as plugs never set.
TEST_F(SceneDumpTest, PlugsSetToTheirDefaultsDumpAsNeverSet)
{
    build();
    const std::string untouched = HoxaTestHost::dump();
    HoxaTestHost::setValue("hip.translateZ", 0.0);
    HoxaTestHost::setValue("hip.scaleZ", 1.0);
    // This attribute's default is 3, not 0, so putting 0 into it below is a real change.
    HoxaTestHost::setValue("hip.level", 3.0);
    HoxaTestHost::setValue("hip.rotateX", 0.75);
    HoxaTestHost::setValue("hip.rotateX", 0.0);
    HoxaTestHost::setValue("hip.level", 0.0);
    // At this point level is the one value away from its default. The check shows that the dump
    // does react to a changed plug, which gives weight to the equality at the end.
    EXPECT_NE(untouched, HoxaTestHost::dump());
    EXPECT_EQ(0.0, HoxaTestHost::getNumber("hip.level"));
    HoxaTestHost::setValue("hip.level", 3.0);
    EXPECT_EQ(3.0, HoxaTestHost::getNumber("hip.level"));
    EXPECT_EQ(untouched, HoxaTestHost::dump());
}

TEST_F(SceneDumpTest, MalformedTextsAreRefusedWithALine)
{
    // Among the faults are a missing or different header, an unknown type or attribute, a parent
    // number without a node, an open quote, a repeated node number and a child listed twice.
    const char* bad[] = {
        "",
        "node #1 transform \"a\"\n",
        "hoxa-scene 2\n",
        "hoxa-scene 1\nnode #1 noSuchType \"a\"\n",
        "hoxa-scene 1\nnode #1 transform \"a\"\n  parents #7\n",
        "hoxa-scene 1\nnode #1 transform \"a\n",
        "hoxa-scene 1\nnode #1 transform \"a\"\n  parents #0\n  value \"translateX\" nonsense\n",
        "hoxa-scene 1\nnode #1 transform \"a\"\n  parents #0\n  value \"noSuchAttr\" 1\n",
        "hoxa-scene 1\nnode #1 transform \"a\"\nnode #1 transform \"b\"\n",
        "hoxa-scene 1\nnode #1 transform \"a\"\n  parents #0\nchildren #0 #1 #1\n",
        "hoxa-scene 1\nunits 6\n",
        "hoxa-scene 1\nnode #1 transform \"a\"\n  parents #0\n  attr \"x/x:\"\n",
    };
    for (const char* text : bad) {
        std::string error;
        EXPECT_FALSE(HoxaTestHost::load(text, &error)) << text;
        EXPECT_FALSE(error.empty()) << text;
        // Several of these texts begin with a valid node. None of it may remain after the refusal.
        EXPECT_TRUE(hoxa::HostSession::instance().scene().nodes().empty()) << text;
    }
}
