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

#include "JournalChanges.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

using hoxa::HoxaTestHost;
using journaltest::BuildScene;
using journaltest::kChanges;
using journaltest::Scene;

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
