// The undo of a command that ran out of memory cannot fail: the command's
// journal gives the scene back exactly, allocating nothing, whichever
// allocation of the command failed and whichever allocation around the
// rollback fails.

#include "../../hoxa/host/JournalChanges.h"
#include "../../qmtfilesdk/vqmtio/fieldstream/FailingAllocations.h"

#include "api/HCommandJournal.h"

#include <gtest/gtest.h>

#include <new>
#include <string>

namespace {

using qmttest::FailingAllocations;

// Every change of the journal's table in one command, each that fails for
// want of memory ending the command as running out of memory does.
void MakeEveryChange()
{
    for (const auto& c : journaltest::kChanges) {
        try {
            c.change();
        } catch (const std::bad_alloc&) {
            throw;
        } catch (const std::exception&) {
            // A change that needs a node deleted by an earlier one.
        }
    }
}

// Runs every change in a journal with allocation `failAt` failing (0: none),
// counting from the first change to the end of the rollback; the scene's
// text after the rollback, and the allocations of the changes and of the
// rollback in `changes` and `rollBack`.
std::string RolledBack(unsigned long failAt, unsigned long& changes, unsigned long& rollBack)
{
    HCommandJournal journal;
    FailingAllocations::Arm(failAt, FailingAllocations::eNew | FailingAllocations::eHooks, true);
    try {
        MakeEveryChange();
    } catch (const std::bad_alloc&) {
    }
    changes = FailingAllocations::Disarm();
    // The rollback's failure point counts on from the changes' last.
    FailingAllocations::Arm(failAt > changes ? failAt - changes : 0,
                            FailingAllocations::eNew | FailingAllocations::eHooks, true);
    journal.rollBack();
    rollBack = FailingAllocations::Disarm();
    return journaltest::HoxaTestHost::dump();
}

TEST(HostRollBackMemory, ARollBackAllocatesNothingAndGivesTheSceneBackWhereverMemoryRanOut)
{
    const std::string before = journaltest::BuildScene();
    unsigned long changes = 0;
    unsigned long rollBack = 0;
    ASSERT_EQ(before, RolledBack(0, changes, rollBack));
    ASSERT_GT(changes, 20u);
    EXPECT_EQ(0u, rollBack) << "the rollback allocates";

    // Each allocation of the changes failing, and the rollback's (had it
    // any).
    for (unsigned long at = 1; at <= changes + rollBack + 1; ++at) {
        SCOPED_TRACE("allocation " + std::to_string(at) + " of " + std::to_string(changes) + " and " +
                     std::to_string(rollBack));
        ASSERT_EQ(before, journaltest::BuildScene());
        unsigned long runChanges = 0;
        unsigned long runRollBack = 0;
        EXPECT_EQ(before, RolledBack(at, runChanges, runRollBack));
        EXPECT_EQ(0u, runRollBack) << "the rollback allocates";
    }
}

} // namespace
