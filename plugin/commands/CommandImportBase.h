#pragma once

#include "api/HPxCommand.h"
#include "api/HString.h"
#include "base/core/VString.h"

class QmtHoxaImport;
class VTimeSpan;

// The base of the commands that open a file for import and ask it for its
// takes (QMTImport, QMTRead and the take queries). They share one importer,
// the held importer, whose file stays open between commands: QMTImport or
// QMTRead opens it, the take queries read it, and an import releases it.
class CommandImportBase : public HPxCommand
{
public:
    // The held importer; null when no file is open.
    static QmtHoxaImport* smImporter;
    // The file that QMTRead opened last (kept after a failed read).
    static VString smFileName;
    // The file the held importer has open, whichever command opened it;
    // empty when none is held. An import names a file: the held importer
    // is used only when it has that file open.
    static VString smHeldFileName;

protected:
    // A new held importer on the plug-in's manager that has the file open;
    // the status of the open. An earlier held importer is released first.
    static HStatus OpenHeldImporter(const HString& fileName);

    // The common checks of the take queries: the argument count (the usage
    // text when it differs), then an open file. False after the error has
    // been displayed.
    static bool CheckTakeQuery(const HArgList& args, unsigned int argumentCount, const char* usage);
    // Argument 0 as a 1-based take index of the held file, given in take
    // as the library's 0-based index; false after "No such take.".
    static bool ReadTakeIndex(const HArgList& args, int& take);
    // A time span as two doubles in the host's time unit.
    static void SetTimeSpanResult(const VTimeSpan& span);
};

// Releases the importer the pointer refers to and clears the pointer (an
// open options dialog forgets it first), then resets the plug-in's manager
// so that the library objects of the last import are gone; the reset is
// done also when no importer was held.
void DeleteImporter(QmtHoxaImport** importer);

// Deletes the importer the pointer refers to and clears the pointer (an
// open options dialog forgets it first), without resetting the manager:
// what a command unwinding for want of memory calls, so that no later
// command finds the file still held. Allocates nothing.
void ReleaseImporter(QmtHoxaImport** importer) noexcept;
