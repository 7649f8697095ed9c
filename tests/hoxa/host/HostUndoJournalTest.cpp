// A command's journal gives the scene back exactly as it was when the
// command began, whatever the command changed, made or deleted, and keeps
// the changes of a command that succeeds.

#include "api/HCommandJournal.h"
#include "api/HFnDependencyNode.h"
#include "api/HFnSet.h"
#include "api/HGlobal.h"
#include "api/HPlug.h"
#include "host/HostNode.h"
#include "host/HostScene.h"
#include "host/HostSession.h"
#include "testapi/HoxaTestHost.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

using hoxa::HoxaTestHost;

hoxa::HostScene& Scene()
{
    return hoxa::HostSession::instance().scene();
}

// A scene of a few nodes: a hierarchy, an instance, connections (the
// oldest first in the text), a set with members, a dynamic attribute, a
// selection and a time of its own.
std::string BuildScene()
{
    HoxaTestHost::reset();
    HoxaTestHost::createNode("transform", "a");
    HoxaTestHost::createNode("transform", "b", "a");
    HoxaTestHost::createNode("transform", "c");
    HoxaTestHost::createNode("transform", "d", "c");
    HoxaTestHost::addInstance("d", "b");
    HoxaTestHost::setValue("a.tx", 1.0);
    HoxaTestHost::connect("a.tx", "c.ty");
    HoxaTestHost::connect("c.tx", "a.ty");
    HoxaTestHost::connect("a.sx", "d.sz");
    HoxaTestHost::addAttributes("c", "speed/spd:double=1!k");
    HFnSet set(HoxaTestHost::createNode("objectSet", "set1"));
    set.addMember(HoxaTestHost::node("a"));
    set.addMember(HoxaTestHost::node("c"));
    HoxaTestHost::select({"c", "a"});
    hoxa::HostSession::instance().currentTime = 0.5;
    return HoxaTestHost::dump();
}

// Each change a command can make to nodes that were there before it.
const struct
{
    const char* name;
    std::function<void()> change;
} kChanges[] = {
    {"values set",
     [] {
         HoxaTestHost::setValue("a.tx", 5.0);
         HoxaTestHost::setValue("d.rz", 2.0);
     }},
    {"nodes made under them", [] { HoxaTestHost::createNode("transform", "e", "b"); }},
    {"renamed", [] { Scene().rename(*Scene().findByName("a"), "renamed"); }},
    {"moved under a node it made",
     [] {
         HoxaTestHost::createNode("transform", "group");
         HoxaTestHost::parent("c", "group");
     }},
    {"moved to the world", [] { HoxaTestHost::parent("b", ""); }},
    {"an instance added", [] { HoxaTestHost::addInstance("b", "c"); }},
    {"the oldest connection broken and made again",
     [] {
         Scene().disconnect(HoxaTestHost::plug("a.tx").address(), HoxaTestHost::plug("c.ty").address());
         HoxaTestHost::connect("a.tx", "c.ty");
     }},
    {"connected", [] { HoxaTestHost::connect("a.tz", "b.tz"); }},
    {"deleted with its children, connections and set membership",
     [] { HGlobal::deleteNode(HoxaTestHost::node("c")); }},
    {"a node deleted, then a node of its name made",
     [] {
         HGlobal::deleteNode(HoxaTestHost::node("a"));
         HoxaTestHost::createNode("transform", "a");
     }},
    {"attribute added and plug locked",
     [] {
         HoxaTestHost::addAttributes("a", "weight/w:double=0!k");
         HoxaTestHost::plug("c.spd").setLocked(true);
         HFnDependencyNode(HoxaTestHost::node("d")).setLocked(true);
     }},
    {"attribute removed",
     [] {
         HFnDependencyNode c(HoxaTestHost::node("c"));
         c.removeAttribute(c.attribute("speed"));
     }},
    {"set members changed",
     [] {
         HFnSet set(HoxaTestHost::node("set1"));
         set.removeMember(HoxaTestHost::node("a"));
         set.addMember(HoxaTestHost::node("b"));
     }},
    {"selection, time and units",
     [] {
         HoxaTestHost::select({"d"});
         hoxa::HostSession::instance().currentTime = 2.0;
         hoxa::HostSession::instance().maxTime = 9.0;
         hoxa::HostSession::instance().linearUnit = 1;
     }},
    {"namespace added and made current",
     [] {
         Scene().addNamespace("ns");
         Scene().setCurrentNamespace("ns");
         HoxaTestHost::createNode("transform", "inside");
     }},
};

TEST(HostUndoJournalTest, ARolledBackCommandLeavesTheSceneAsItWas)
{
    for (const auto& c : kChanges) {
        SCOPED_TRACE(c.name);
        const std::string before = BuildScene();
        HCommandJournal journal;
        c.change();
        ASSERT_NE(HoxaTestHost::dump(), before);
        EXPECT_TRUE(journal.hasChanges());
        journal.rollBack();
        EXPECT_EQ(HoxaTestHost::dump(), before);
        // The scene works as before: names are found, and a node made now
        // takes a name as it would have.
        EXPECT_EQ(HoxaTestHost::paths("d").size(), 2u);
        HoxaTestHost::createNode("transform", "later");
    }
    // Every change in one command, undone together.
    const std::string before = BuildScene();
    {
        HCommandJournal journal;
        for (const auto& c : kChanges) {
            // A change that needs a node deleted by an earlier one is
            // left out.
            try {
                c.change();
            } catch (const std::exception&) {
            }
        }
        journal.rollBack();
    }
    EXPECT_EQ(HoxaTestHost::dump(), before);
}

TEST(HostUndoJournalTest, AKeptCommandKeepsItsChangesAndNestedOnesUndoTheirOwn)
{
    const std::string before = BuildScene();
    std::string afterOuter;
    {
        HCommandJournal outer;
        HoxaTestHost::setValue("a.tx", 7.0);
        HoxaTestHost::createNode("transform", "e", "b");
        afterOuter = HoxaTestHost::dump();
        {
            HCommandJournal inner;
            HoxaTestHost::setValue("a.tx", 8.0);
            HGlobal::deleteNode(HoxaTestHost::node("e"));
            HGlobal::deleteNode(HoxaTestHost::node("c"));
            EXPECT_EQ(inner.rollBack(), 0u);
        }
        EXPECT_EQ(HoxaTestHost::dump(), afterOuter);
        {
            HCommandJournal kept;
            HoxaTestHost::setValue("d.tx", 3.0);
        }
        EXPECT_EQ(outer.rollBack(), 1u);
    }
    EXPECT_EQ(HoxaTestHost::dump(), before);

    {
        HCommandJournal journal;
        HoxaTestHost::setValue("a.tx", 7.0);
        EXPECT_FALSE(HCommandJournal().hasChanges());
    }
    EXPECT_EQ(HoxaTestHost::getNumber("a.tx"), 7.0);
    HCommandJournal nothing;
    EXPECT_FALSE(nothing.hasChanges());
    EXPECT_EQ(nothing.rollBack(), 0u);
}

} // namespace
