#pragma once

#include <string>

#include "commands/CommandImportBase.h"

class QmtHoxaImport;

// QMTImport -f "file" [-t take] [-caller caller]: every import into the
// host. Three roads, told apart by the caller:
// - a file translator ("QMTHoxaTranslator", "QMTDXFHoxaTranslator",
//   "QMTDAEHoxaTranslator") opens the file, holds it and shows the import
//   options dialog;
// - the dialog ("QMTImportDialog") imports the take chosen in it from the
//   held file; without an options dialog the controls of the older import
//   window are read instead;
// - a script (no caller) opens the file and imports at once without the
//   dialog, answering "Success" or "Fail".
// Take numbers: 0 no animation, n the file's n-th take, -1 the last.
class CommandImport : public CommandImportBase
{
public:
    static void* creator();
    ~CommandImport() override;
    HStatus doIt(const HArgList& args) override;

    // Imports a take from the held importer's file, then releases the
    // importer; the import's status.
    HStatus ImportFile(int take);
    // ImportFile with the command's choices for this import: the marker
    // option (-1 keeps the stored one) and the skeleton file (empty: none).
    HStatus ImportWithChoices(int take, int markers, const HString& skeletonFile);
    HStatus DisplayImportDialog(const HString& fileName);
    double ReadScaleFactor(const HString& text);

private:
    // The command itself (doIt runs it; see RunFileCommand).
    HStatus ImportCommand(const HArgList& args);
    HStatus ImportFromLegacyWindow();
    // Opens the file in a new held importer; on failure says why and
    // releases the importer.
    static HStatus OpenForImport(const HString& fileName);
    // Displays why the held importer could not open or import its file.
    // The failure's reason as the command's error; `note` follows it.
    static void DisplayFailure(const std::string& note = std::string());
};

// Shows the import options dialog for a file and the importer holding it;
// failure (after a warning) when an options dialog is already open.
HStatus NewDisplayImportDialog(const HString& fileName, const QmtHoxaImport* importer);
