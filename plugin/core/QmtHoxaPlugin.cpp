// The plug-in's entry points: start-up builds the manager (the option tree
// is built when first asked for) and registers the translators (QMT,
// Collada and DXF files) and the commands; shut-down undoes it.

#include "api/HApiVersion.h"
#include "api/HFnPlugin.h"
#include "api/HPluginEntry.h"
#include "base/core/VAssert.h"
#include "base/core/VLibEnvironment.h"
#include "commands/CommandImportBase.h"
#include "convert/QmtHoxaUtility.h"
#include "core/QmtHoxaCommandTable.h"
#include "core/QmtHoxaPluginFolder.h"
#include "core/QmtHoxaSdkManager.h"
#include "core/QmtHoxaSpecificIOSettings.h"
#include "translators/DaeHoxaTranslator.h"
#include "translators/DxfHoxaTranslator.h"
#include "translators/QmtHoxaTranslator.h"
#include "ui/QmtHoxaAssertDialog.h"
#include "vqmtio/VQmtCommonIOSettings.h"
#include "vqmtio/VQmtIOPluginRegistry.h"
#include "vqmtio/VQmtIOSettings.h"

HOXA_DECLARE_API_VERSION();

namespace {

// The plug-in's own options beside those of the library.
void AddHostOptions(VQmtIOSettings& settings)
{
    AddSpecificImportIOSettings(settings);
    AddSpecificExportIOSettings(settings);
}

// The whole option tree with the options computed from the host's scene:
// built when an option is first asked for, so that loading the plug-in does
// not pay for it.
void FillPluginOptions(VQmtIOSettings& settings)
{
    FillOptionTree(settings, QmtHoxaSdkManager::HoxaSdkManagerPtr()->GetIOPluginRegistry(), AddHostOptions);
    QmtHoxaUtility::ComputeDynamicImportOptions(settings, nullptr, nullptr);
    QmtHoxaUtility::ComputeDynamicExportOptions(settings);
}

} // namespace

HStatus initializePlugin(HObject plugin)
{
    VRegisterAssertStubFct(QmtHoxaAssertDialog::VAssertFct);
    QmtHoxaSdkManager::AllocateHoxaSdkManager();
    QmtHoxaSdkManager& manager = *QmtHoxaSdkManager::HoxaSdkManagerPtr();
    VQmtIOSettings::AllocateIOSettings(manager);
    VQmtIOSettings::FillWhenFirstAsked(FillPluginOptions);
    QmtHoxaUtility::ResetCurrentSystemUnits();

    HFnPlugin fnPlugin(plugin, "Corvanta", "2009.1", "Any");
    const VString folder = DetermineMasterDirectory();
    VLib_SetMasterDirectory(folder.Buffer());
    VLib_SetConfigDirectory(folder.Buffer());

    HStatus status = fnPlugin.registerFileTranslator("Qmt", "", QmtHoxaTranslator::creator, nullptr, nullptr, false);
    if (!status) {
        status.perror("registerFileTranslator");
        return status;
    }
    status = fnPlugin.registerFileTranslator("DAE_QMT", "", DaeHoxaTranslator::creator, nullptr, nullptr, false);
    if (!status) {
        status.perror("Cannot register DAE_QMT translator");
        return status;
    }
    // DXF files in the host's import and export menus, as Collada files are.
    status = fnPlugin.registerFileTranslator("DXF_QMT", "", DxfHoxaTranslator::creator, nullptr, nullptr, false);
    if (!status) {
        status.perror("Cannot register DXF_QMT translator");
        return status;
    }
    const QmtHoxaCommandEntry* commands = QmtHoxaCommandTable::Entries();
    for (size_t i = 0; i < QmtHoxaCommandTable::Count(); ++i)
        fnPlugin.registerCommand(commands[i].mName, commands[i].mCreator);
    return status;
}

HStatus uninitializePlugin(HObject plugin)
{
    HFnPlugin fnPlugin(plugin, "Unknown", "Unknown", "Any");
    HStatus status = fnPlugin.deregisterFileTranslator("Qmt");
    // A start-up that the host refused registered nothing: there is nothing
    // to deregister, but the manager and the option tree must still go.
    if (status.statusCode() == HStatus::kNotFound)
        status = HStatus::kSuccess;
    if (!status) {
        status.perror("deregisterFileTranslator");
        return status;
    }
    fnPlugin.deregisterFileTranslator("DAE_QMT");
    fnPlugin.deregisterFileTranslator("DXF_QMT");
    const QmtHoxaCommandEntry* commands = QmtHoxaCommandTable::Entries();
    for (size_t i = 0; i < QmtHoxaCommandTable::Count(); ++i)
        fnPlugin.deregisterCommand(commands[i].mName);
    // A file held open between the import-side commands goes first.
    DeleteImporter(&CommandImportBase::smImporter);
    VQmtIOSettings::FreeIOSettings();
    QmtHoxaSdkManager::FreeHoxaSdkManager();
    VRegisterAssertStubFct(nullptr);
    return status;
}
