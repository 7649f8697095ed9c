#pragma once

#include "api/HPxCommand.h"
#include "api/HString.h"

// QMTExport -f "file" [-exportFormat "writer description"] [-caller caller]:
// every export from the host. Like QMTImport it has three roads: a file
// translator's caller shows the export options dialog, the dialog's caller
// ("QMTExportDialog") exports at once (reading the older export window's
// controls when no options dialog exists), and a script without a caller
// exports at once without the dialog, answering "Success" or "Fail".
class CommandExport : public HPxCommand
{
public:
    static void* creator();
    ~CommandExport() override;
    HStatus doIt(const HArgList& args) override;

    // Exports to the file with the writer of that description (ignoring
    // case; the native writer when empty); the export's status.
    HStatus ExportFile(const HString& fileName, const HString& writerDescription);
    HStatus DisplayExportDialog(const HString& fileName, const HString& writerDescription);

    // The NURBS conversion choices of the older export window, by position.
    // Plain texts: a static string would take memory while the plug-in loads.
    static const char* const TheGeometryStrings[3];

private:
    // The command itself (doIt runs it; see RunFileCommand).
    HStatus ExportCommand(const HArgList& args);
    HStatus ExportFromLegacyWindow(const HString& fileName, const HString& writerDescription);
};

// Shows the export options dialog for a file and a writer description;
// failure (after a warning) when an options dialog is already open.
HStatus NewDisplayExportDialog(const HString& fileName, const HString& writerDescription);
