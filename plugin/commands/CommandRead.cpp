/*
 * Opens a file and leaves it held for later take queries. One status runs through argument checks,
 * the file's existence and the open, each step skipped once an earlier one has failed; the end
 * either records the name or reports the error and releases the importer.
 */
#include "commands/CommandRead.h"

#include "core/QmtHoxaFileName.h"
#include "core/QmtHoxaSdkManager.h"
#include "import/QmtHoxaImport.h"

#include <sys/stat.h>

void* CommandRead::creator()
{
    return new CommandRead;
}

CommandRead::~CommandRead() = default;

HStatus CommandRead::doIt(const HArgList& args)
{
    HString fileName;
    HStatus status(HStatus::kSuccess);
    if (args.length() != 2 || !(args.asString(0) == "-f" || args.asString(0) == "-file"))
        status = HStatus::kFailure;
    else
        fileName = args.asString(1);
    if (status && fileName.length() == 0)
        status = HStatus::kFailure;
    // This comes before stat because a C string ends at its first NUL, so a shortened name would
    // be looked up. Returning here leaves an earlier held file open.
    if (status && QmtHoxaFileName::HasNulByte(fileName)) {
        displayError(QmtHoxaFileName::NulByteError("QMTRead"));
        return HStatus::kInvalidParameter;
    }
    struct stat info
    {
    };
    if (status && stat(fileName.asChar(), &info) != 0)
        status = HStatus::kNotFound;
    if (status) {
        // The name is compared as given, so another spelling of the same path takes the other
        // branch and gets a new importer.
        if (smImporter != nullptr && smFileName == fileName.asChar()) {
            // The same file again: opened anew on the kept importer.
            status = smImporter->OpenProject(fileName);
            smHeldFileName = status ? VString(fileName.asChar()) : VString();
        } else {
            status = OpenHeldImporter(fileName);
        }
    }
    if (status) {
        smFileName = fileName.asChar();
        setResult("Success");
        return status;
    }
    if (status.statusCode() == HStatus::kNotFound)
        displayError(HString("QMTRead error: file not found: \"") + fileName + "\".");
    else if (smImporter != nullptr && !smImporter->GetFailureReason().IsEmpty())
        displayError(HString("QMTRead error: ") + HString(smImporter->GetFailureReason().Buffer()));
    else
        displayError("Use syntax: QMTRead -f filename");
    // Must follow the messages above, since the failure reason is read from the importer deleted
    // here. A file held from an earlier read is closed too, even after a syntax error.
    DeleteImporter(&smImporter);
    return status;
}
