/*
 * Loads a preset file into the shared import and export settings, either the factory preset or one
 * named by the user. The four creators fix the two constructor flags, import or export first and
 * reset or load second, and doIt branches on the second. Both roads end in
 * VQmtIOSettings::ReadXMLFile, after checks that give each kind of failure its own message.
 */
#include "commands/QmtHoxaPresetCommand.h"

#include "commands/QmtHoxaOptionCommand.h"
#include "core/QmtHoxaFileName.h"

#include "base/core/VLibEnvironment.h"
#include "base/files/FileSystem.h"
#include "base/files/PathFunctions.h"
#include "vqmtio/VQmtIOSettings.h"

void* QmtHoxaPresetCommand::CreateResetImport()
{
    return new QmtHoxaPresetCommand(true, true);
}

void* QmtHoxaPresetCommand::CreateResetExport()
{
    return new QmtHoxaPresetCommand(false, true);
}

void* QmtHoxaPresetCommand::CreateLoadImportPresetFile()
{
    return new QmtHoxaPresetCommand(true, false);
}

void* QmtHoxaPresetCommand::CreateLoadExportPresetFile()
{
    return new QmtHoxaPresetCommand(false, false);
}

HString QmtHoxaPresetCommand::FactoryPresetPath(bool import)
{
    VString path = VQmtCleanPath(VLib_GetMasterDirectory());
    // The empty test has to come first, as the index of the last character would be -1 for an
    // empty path.
    if (path.IsEmpty() || path.Buffer()[path.GetLen() - 1] != '/')
        path += "/";
    path += "qmtpresets/2009.1/";
    path +=
        import ? "import/Corvanta Studio Division.qmtimportpreset" : "export/Corvanta Studio Division.qmtexportpreset";
    return HString(VQmtCleanPath(path.Buffer()).Buffer());
}

HStatus QmtHoxaPresetCommand::doIt(const HArgList& args)
{
    return mReset ? Reset(args) : Load(args);
}

HStatus QmtHoxaPresetCommand::Reset(const HArgList& args)
{
    if (args.length() != 0) {
        displayError(mImport ? "Use syntax: QMTResetImport" : "Use syntax: QMTResetExport");
        return HStatus::kFailure;
    }
    const HString path = FactoryPresetPath(mImport);
    // Tested apart from the read so that a missing preset and an unreadable one give different
    // messages.
    if (!FileExist(path.asChar())) {
        displayError(HString("Factory preset not found: \"") + path + "\".");
        return HStatus::kFailure;
    }
    VQmtIOSettings* settings = VQmtIOSettings::IOSettingsRef();
    VString file(path.asChar());
    if (settings == nullptr || !settings->ReadXMLFile(file)) {
        displayError("Factory preset: Error while reading.");
        return HStatus::kFailure;
    }
    // Values held from earlier import option commands would otherwise be stored again over the
    // reset ones at the next import. They are dropped only once the preset has been read, so a
    // failed reset leaves them in place.
    if (mImport)
        QmtHoxaOptionCommand::ForgetHeldImportValues();
    setResult("Success");
    return HStatus::kSuccess;
}

HStatus QmtHoxaPresetCommand::Load(const HArgList& args)
{
    const char* name = mImport ? "QMTLoadImportPresetFile" : "QMTLoadExportPresetFile";
    const char* extension = mImport ? "qmtimportpreset" : "qmtexportpreset";
    if (args.length() != 2 || (args.asString(0) != "-f" && args.asString(0) != "-file")) {
        displayError(HString(name) + ": Error bad syntax.");
        displayError(HString("Use syntax: ") + name + " -f \"filepath\" ");
        return HStatus::kFailure;
    }
    // Has to come before the path is taken with asChar, since a C string ends at its first zero
    // byte: the checks below would then see a shorter name than the one given, and
    // "a.qmtimportpreset" followed by a zero byte and more text would pass as a plain preset name.
    if (QmtHoxaFileName::HasNulByte(args.asString(1))) {
        displayError(QmtHoxaFileName::NulByteError(name));
        return HStatus::kInvalidParameter;
    }
    VString path = VQmtCleanPath(args.asString(1).asChar());
    // The case of the extension doesn't matter, so "A.QMTImportPreset" is accepted for import,
    // while an export preset is refused there before the disk is looked at.
    if (ExtractFileExtension(path.Buffer()).CompareNoCase(extension) != 0) {
        displayError(HString("Bad file extension. (must be: ") + extension + ") ");
        return HStatus::kFailure;
    }
    if (!FileExist(path.Buffer())) {
        displayError(HString("Preset file not found: \"") + HString(path.Buffer()) + "\".");
        return HStatus::kFailure;
    }
    VQmtIOSettings* settings = VQmtIOSettings::IOSettingsRef();
    if (settings == nullptr || !settings->ReadXMLFile(path)) {
        displayError(HString(name) + (mImport ? ": Error while reading import preset file."
                                              : ": Error while reading export preset file."));
        return HStatus::kFailure;
    }
    // Unlike Reset, a successful load sets no result text; the status alone tells the caller.
    return HStatus::kSuccess;
}
