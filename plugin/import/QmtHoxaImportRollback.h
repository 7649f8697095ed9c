#pragma once

#include "api/HObject.h"
#include "api/HTime.h"

#include <cstddef>
#include <unordered_set>

// What the host scene held when an import began: its nodes and its
// playback range and current time. An import that fails part-way (a
// reader that fails after the scene was partly built, the host running out
// of memory) gives the scene back as it was: the nodes it made are deleted,
// newest first, and the time settings are put back.
class QmtHoxaImportRollback
{
public:
    QmtHoxaImportRollback();

    // Deletes every node made since construction and puts the time
    // settings back; the number of nodes deleted. Once only.
    size_t Restore();

    QmtHoxaImportRollback(const QmtHoxaImportRollback&) = delete;
    QmtHoxaImportRollback& operator=(const QmtHoxaImportRollback&) = delete;

private:
    std::unordered_set<const void*> mNodes;
    HTime mMinTime;
    HTime mMaxTime;
    HTime mCurrentTime;
    bool mRecorded = false;
};
