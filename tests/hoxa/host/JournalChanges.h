/*
 * Supplies the starting scene and the table of edits that journal tests run against the shared
 * host session. A test calls BuildScene first and keeps the text it returns, opens a journal, runs
 * one or more entries of kChanges, rolls back and compares a new dump with that text. The entries
 * take no arguments and find their nodes by the names BuildScene gives, so renaming a node there
 * breaks them.
 */
#pragma once

// A small scene and each change a command can make to it, for the tests of
// the command journal: a rollback must give the scene back exactly.

#include "api/HFnDependencyNode.h"
#include "api/HFnSet.h"
#include "api/HGlobal.h"
#include "api/HPlug.h"
#include "host/HostNode.h"
#include "host/HostScene.h"
#include "host/HostSession.h"
#include "testapi/HoxaTestHost.h"

#include <functional>
#include <string>

namespace journaltest {

using hoxa::HoxaTestHost;

inline hoxa::HostScene& Scene()
{
    return hoxa::HostSession::instance().scene();
}

// A scene of a few nodes: a hierarchy, an instance, connections (the
// oldest first in the text), a set with members, a dynamic attribute, a
// selection and a time of its own.
inline std::string BuildScene()
{
    // The session is shared, so whatever an earlier change left must go before the nodes are made
    // again under the same names.
    HoxaTestHost::reset();
    HoxaTestHost::createNode("transform", "a");
    HoxaTestHost::createNode("transform", "b", "a");
    HoxaTestHost::createNode("transform", "c");
    HoxaTestHost::createNode("transform", "d", "c");
    // d now has two paths, one under c and one under b, which the rollback test counts afterwards.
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
struct JournalChange
{
    const char* name;
    std::function<void()> change;
};
// Each entry must alter the dump of a newly built scene, since the test asserts a difference
// before rolling back. Run in sequence on one scene, a later entry can fail because an earlier one
// removed its node: "attribute removed" needs c, which a deletion above it takes away. The caller
// has to catch that.
inline const JournalChange kChanges[] = {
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
         // The same two plugs end up connected, but the link goes from oldest to newest. The dump
         // lists connections by age, so a rollback must restore the place as well as the link.
         Scene().disconnect(HoxaTestHost::plug("a.tx").address(), HoxaTestHost::plug("c.ty").address());
         HoxaTestHost::connect("a.tx", "c.ty");
     }},
    {"connected", [] { HoxaTestHost::connect("a.tz", "b.tz"); }},
    {"a node made and connected both ways to one of before",
     [] {
         HoxaTestHost::createNode("transform", "made");
         HoxaTestHost::connect("made.tx", "a.tz");
         HoxaTestHost::connect("c.sy", "made.ty");
     }},
    {"deleted with its children, connections and set membership",
     [] { HGlobal::deleteNode(HoxaTestHost::node("c")); }},
    {"a node deleted, then a node of its name made",
     [] {
         // The new a takes the name but not the old node's tx of 1.0 or its connections; a
         // rollback must bring the old node back under that name.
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
         // The set has two members before and after, so a count alone would not show this change.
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
         // The order matters: the namespace has to exist before it is made current, and the node
         // is made while it is current.
         Scene().addNamespace("ns");
         Scene().setCurrentNamespace("ns");
         HoxaTestHost::createNode("transform", "inside");
     }},
};

} // namespace journaltest
