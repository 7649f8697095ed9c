#pragma once

#include "api/HString.h"

// What the import and export commands share before they open the options
// dialog: only one dialog may be open at a time, and both titles name the
// plug-in's and the host's versions.
class QmtHoxaOptionsDialogGate
{
public:
    // With a dialog open, shows the "Warning" confirm dialog naming the
    // kind of the open dialog and answers true.
    static bool WarnIfOpen();
    // "<kind> <plug-in version> for Hoxa <host version>", kind being
    // "QMT Importer" or "QMT Exporter".
    static HString Title(const char* kind);
};
