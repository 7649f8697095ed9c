#pragma once

#include "api/HStatus.h"
#include "api/HString.h"

// The host's main progress bar for plug-ins, without running a command.
// It is the bar that $gMainProgressBar names in scripts: both change and
// see the same state (value, range, status, cancel). Each call fails, and
// changes nothing, when the session's script engine keeps no such bar.
class HMainProgressBar
{
public:
    // Sets the range and whether the user may cancel, then shows the bar
    // at its minimum.
    static HStatus beginProgress(int minValue, int maxValue, bool interruptable);
    static HStatus endProgress();
    // The value is kept within the range.
    static HStatus setProgress(int value);
    static HStatus setStatus(const HString& status);
    // Sets the status, then the value.
    static HStatus setStatusAndProgress(const HString& status, int value);
    // Whether the user cancelled an interruptable bar.
    static bool isCancelled(HStatus* status = nullptr);
};
