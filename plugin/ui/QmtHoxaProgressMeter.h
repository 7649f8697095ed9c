#pragma once

#include "api/HString.h"

// Drives the host's main progress bar during a transfer: Show restarts it,
// each Activate steps it (wrapping after 100 steps) and shows the section
// and a text as its status.
//
// The bar is driven through the host's progress call, or by a command when
// the host does not answer it. A host command per step costs as much as the
// work of a small node, so steps are gathered and shown every kStepsShown steps and when the bar
// wraps; Label, Section and
// Hide show the gathered ones first, so the bar ends in the state every
// step would have left it in.
class QmtHoxaProgressMeter
{
public:
    static void Show();
    static void Hide() noexcept;
    static void Activate(const char* text);
    static void Label(const char* text);
    static void Section(const char* text);
    // Shows the section with the percentage of the work within it, as
    // status and value.
    static void Percent(int percent);
    // Shows the steps gathered since the bar was last updated.
    static void Flush();

    static const int kStepsShown = 10;

    static int smIndex;
    static HString smSection;

private:
    // Shows the status, and the value unless it is negative.
    static void ShowStatus(const HString& status, int progress);

    // The value the bar shows once the gathered steps are shown.
    static int smValue;
    // Steps gathered and the status text of the latest of them.
    static int smPending;
    static HString smPendingStatus;
};
