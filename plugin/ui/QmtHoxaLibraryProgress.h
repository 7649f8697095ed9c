#pragma once

#include "base/core/VProgress.h"

// The progress of the library's read or write on the host's main progress
// bar. While one lives it is the thread's global progress object, through
// which the library's readers and writers report; each percentage they give
// is shown in the status of the bar's current section ("Writing output
// file...  40%") and as its value. The library passes on a few values a
// second at most. The object the thread had before is back when it goes.
class QmtHoxaLibraryProgress : public VProgress
{
public:
    QmtHoxaLibraryProgress();
    ~QmtHoxaLibraryProgress() override;

    QmtHoxaLibraryProgress(const QmtHoxaLibraryProgress&) = delete;
    QmtHoxaLibraryProgress& operator=(const QmtHoxaLibraryProgress&) = delete;

    bool SetProgressInfo(const char* title, const char* value, int percent) override;
    bool SetProgressPercent(int percent) override;
    // Owned by the scope that made it: the library's release leaves it.
    void Destroy(int flags) override;

private:
    IProgress* mPrevious;
    int mShown = -1;
};
