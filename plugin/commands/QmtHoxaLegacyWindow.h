#pragma once

#include "api/HString.h"

// The older import and export windows: HXL windows whose controls hold the
// options when the command runs on the dialog's road without an options
// dialog. Each control is asked through a query command.
class QmtHoxaLegacyWindow
{
public:
    // A check box counts as on only when it answers exactly 1.
    static bool CheckBox(const char* query);
    // Any answer other than 0 counts as on.
    static bool AnyNonZero(const char* query);
    static int Integer(const char* query, int fallback);
    static double Double(const char* query, double fallback);
    static HString Text(const char* query);
    // The quaternion radio buttons: 0 quaternion, 1 Euler, 2 resample.
    static int QuaternionMode();
    // Deletes the window when it exists and stores the options below path
    // ("Import" or "Export") in the user registry under valueName.
    static void Close(const char* windowName, const char* valueName, const char* path);
};
