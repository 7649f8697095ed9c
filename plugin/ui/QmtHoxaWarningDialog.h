#pragma once

#include "base/containers/VArrayTemplate.h"
#include "base/core/VString.h"

class AccumulatorEntry;

// The warnings report window: one line per category on the left, the
// chosen category's text and detail lines on the right, the log file's
// path at the bottom. The entries belong to the notification.
class QmtHoxaWarningDialog
{
public:
    QmtHoxaWarningDialog() = default;

    // Empties the list; the log path stays.
    void Reset();
    // False, changing nothing, for an entry already listed.
    bool Add(const AccumulatorEntry* entry);
    int GetCount() const { return mEntries.GetCount(); }
    const AccumulatorEntry* operator[](int index) const { return mEntries[index]; }

    void SetLogFilePath(const VString& path) { mLogFilePath = path; }
    const VString& GetLogFilePath() const { return mLogFilePath; }

    // The HXL declarations of the titles and of the descriptions.
    VString CreateWarningListCommandStr() const;
    VString CreateWarningDescCommandStr() const;

    // Builds and shows the window (replacing an open one); nothing for an
    // empty list. Returns 0.
    int Pop();

    // A category's title as listed: class prefix, title, detail count.
    static VString ListTitle(const AccumulatorEntry& entry);

private:
    VString mLogFilePath;
    VArrayTemplate<const AccumulatorEntry*> mEntries;
};
