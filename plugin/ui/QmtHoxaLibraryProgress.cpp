/*
 * Forwards the library's percentages to the progress meter by holding the global progress slot
 * from constructor to destructor.
 */
#include "ui/QmtHoxaLibraryProgress.h"

#include "ui/QmtHoxaProgressMeter.h"

QmtHoxaLibraryProgress::QmtHoxaLibraryProgress() : mPrevious(gGlobalProgress)
{
    gGlobalProgress = this;
}

QmtHoxaLibraryProgress::~QmtHoxaLibraryProgress()
{
    // If another object has taken the slot since, it is left in place.
    if (gGlobalProgress == this)
        gGlobalProgress = mPrevious;
}

bool QmtHoxaLibraryProgress::SetProgressInfo(const char* title, const char* value, int percent)
{
    VProgress::SetProgressInfo(title, value, percent);
    // The operation's start and end (0 and 100 %) are the section's own.
    if (percent != mShown && percent > 0 && percent < 100) {
        // Remembered so that a repeated value is not sent again: 40, 40, 41 updates the bar twice.
        mShown = percent;
        QmtHoxaProgressMeter::Percent(percent);
    }
    return true;
}

bool QmtHoxaLibraryProgress::SetProgressPercent(int percent)
{
    return SetProgressInfo(nullptr, nullptr, percent);
}

void QmtHoxaLibraryProgress::Destroy(int) {}
