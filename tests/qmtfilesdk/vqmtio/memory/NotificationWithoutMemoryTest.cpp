// A notification's detail recorded short of memory, each allocation of
// AddDetail failing in turn as the library's hooks giving null and as
// operator new throwing: the detail and its record are kept whole or given
// back (what is left allocated is reported as leaked), and a detail or a
// record that could not be kept counts as a failed allocation.

#include "../fieldstream/FailingAllocations.h"

#include "base/core/QmtSdkMemory.h"
#include "base/core/VLibEnvironment.h"
#include "base/diagnostics/VQmtUserNotification.h"

#include <gtest/gtest.h>

#include <new>
#include <string>

using qmttest::FailingAllocations;

namespace {

// A notification with no log, that leaves the library's folder as it is.
class QuietNotification : public VQmtUserNotification
{
public:
    QuietNotification() : VQmtUserNotification(nullptr, VString(), VString()) { InitAccumulator(); }

protected:
    void GetLogFilePath(VString& directory) override { directory = VLib_GetMasterDirectory(); }
};

TEST(NotificationWithoutMemory, ADetailIsKeptWholeOrGivenBackAndCounted)
{
    const int id = 8;
    // Each detail is new text, so that it is added to the entry's list.
    auto attempt = [&](QuietNotification& notification, unsigned long at, int kind, int n, unsigned long& count) {
        const VString text(("node" + std::to_string(n)).c_str());
        FailingAllocations::Arm(at, kind, true);
        int record = -1;
        bool thrown = false;
        try {
            record = notification.AddDetail(id, text);
        } catch (const std::bad_alloc&) {
            thrown = true;
        }
        count = FailingAllocations::Disarm();
        return thrown ? -2 : record;
    };

    unsigned long count = 0;
    {
        QuietNotification notification;
        ASSERT_EQ(notification.AddEntry(id, VString("Own"), VString("Own entry."), AccumulatorEntry::eInformation), id);
        ASSERT_EQ(attempt(notification, 0, 0, 0, count), 0);
    }
    ASSERT_GT(count, 0u);

    int lost = 0;
    for (unsigned long at = 1; at <= count; ++at) {
        for (int kind : {FailingAllocations::eHooks, FailingAllocations::eNew}) {
            SCOPED_TRACE("allocation " + std::to_string(at) + " of " + std::to_string(count) +
                         (kind == FailingAllocations::eHooks ? " (hook)" : " (new)"));
            QuietNotification notification;
            ASSERT_EQ(notification.AddEntry(id, VString("Own"), VString("Own entry."), AccumulatorEntry::eInformation),
                      id);
            const unsigned long failuresBefore = QmtSdkAllocationFailures();
            unsigned long ignored = 0;
            const int record = attempt(notification, at, kind, 1, ignored);
            const AccumulatorEntry* entry = notification.GetEntry(id);
            ASSERT_NE(entry, nullptr);
            EXPECT_LE(entry->GetDetailsCount(), 1);
            const bool counted = QmtSdkAllocationFailures() > failuresBefore;
            if (record >= 0) {
                // Recorded, the text whole or, left out for want of memory,
                // with the failure counted.
                EXPECT_TRUE(entry->GetDetailsCount() == 1 || counted);
                continue;
            }
            ++lost;
            if (record == -1) {
                EXPECT_TRUE(counted) << "a record lost without a failure counted";
            }
        }
    }
    EXPECT_GT(lost, 0);
}

} // namespace
