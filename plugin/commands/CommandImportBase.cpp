/*
 * Holds the state the import commands share, one importer and its file names, and the steps that
 * change or read it. Opening first goes through DeleteImporter, so two files are never held at
 * once. A take query calls CheckTakeQuery, then ReadTakeIndex, and can answer through
 * SetTimeSpanResult.
 */
#include "commands/CommandImportBase.h"

#include "api/HDoubleArray.h"
#include "base/time/VTimeSpan.h"
#include "convert/QmtHoxaUtility.h"
#include "core/QmtHoxaSdkManager.h"
#include "dialog/HWindow.h"
#include "import/QmtHoxaImport.h"
#include "vqmtio/VQmtImporter.h"

QmtHoxaImport* CommandImportBase::smImporter = nullptr;
VString CommandImportBase::smFileName;
VString CommandImportBase::smHeldFileName;

void ReleaseImporter(QmtHoxaImport** importer) noexcept
{
    if (HWindow::IsAllocated())
        HWindow::Ref()->ReleaseImporter();
    if (*importer != nullptr) {
        delete *importer;
        *importer = nullptr;
    }
    // An empty name takes no memory.
    if (importer == &CommandImportBase::smImporter)
        CommandImportBase::smHeldFileName = "";
}

void DeleteImporter(QmtHoxaImport** importer)
{
    // The importer goes before the reset because it was built on this manager.
    ReleaseImporter(importer);
    if (QmtHoxaSdkManager* manager = QmtHoxaSdkManager::HoxaSdkManagerPtr())
        manager->Reset();
}

HStatus CommandImportBase::OpenHeldImporter(const HString& fileName)
{
    DeleteImporter(&smImporter);
    smImporter = new QmtHoxaImport(QmtHoxaSdkManager::HoxaSdkManagerPtr());
    // On failure the importer stays held with an empty held name, so the caller can still read the
    // failure reason and must then release it.
    const HStatus status = smImporter->OpenProject(fileName);
    if (status)
        smHeldFileName = fileName.asChar();
    return status;
}

bool CommandImportBase::CheckTakeQuery(const HArgList& args, unsigned int argumentCount, const char* usage)
{
    if (args.length() != argumentCount) {
        displayError(usage);
        return false;
    }
    if (smImporter == nullptr || smImporter->GetImporter() == nullptr) {
        displayError("No QMT file to query. Use command QMTRead first.");
        return false;
    }
    return true;
}

bool CommandImportBase::ReadTakeIndex(const HArgList& args, int& take)
{
    // CheckTakeQuery must have passed, as the importer is used unchecked here. With three takes, 1
    // to 3 become 0 to 2, while 0 becomes -1 and 4 becomes 3, both refused.
    take = args.asInt(0) - 1;
    if (take < 0 || take >= smImporter->GetImporter()->GetTakeCount() ||
        smImporter->GetImporter()->GetTakeInfo(take) == nullptr) {
        displayError("No such take.");
        return false;
    }
    return true;
}

void CommandImportBase::SetTimeSpanResult(const VTimeSpan& span)
{
    const double ratio = QmtHoxaUtility::TimeUnitRatio();
    HDoubleArray answer;
    answer.append(span.GetStart().GetSecondDouble() * ratio);
    answer.append(span.GetStop().GetSecondDouble() * ratio);
    setResult(answer);
}
