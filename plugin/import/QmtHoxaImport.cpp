#include "import/QmtHoxaImport.h"

#include "core/QmtHoxaSdkManager.h"
#include "ui/VQmtHoxaWarning.h"

#include "api/HArgList.h"
#include "base/math/VQmtXMatrix.h"
#include "scene/graph/VQmtScene.h"
#include "vqmtio/VQmtIOPluginRegistry.h"
#include "vqmtio/VQmtImporter.h"

#include <cstring>

bool sg_callHGlobal_deleteNode = true;

QmtHoxaImport::QmtHoxaImport(QmtHoxaSdkManager* manager) : mManager(manager)
{
    if (mManager)
        mManager->SetEMode(QmtHoxaSdkManager::eImport);
}

QmtHoxaImport::~QmtHoxaImport()
{
    CloseProject();
    for (int i = 0; i < mImportedMaterials.GetCount(); ++i) {
        delete mImportedMaterials[i]->mShader;
        delete mImportedMaterials[i];
    }
    mImportedMaterials.Clear();
    delete mWorldTransform;
    mWorldTransform = nullptr;
}

HStatus QmtHoxaImport::OpenProject(const HString& fileName)
{
    const VString name(fileName.asChar());
    CloseProject();
    if (!mManager)
        return HStatus(HStatus::kFailure);

    mImporter = VQmtImporter::Create(mManager, "");
    VQmtIOPluginRegistry* registry = mManager->GetIOPluginRegistry();
    int format = -1;
    if (registry && !registry->DetectFileFormat(name.Buffer(), format))
        format = registry->GetNativeReaderFormat();
    mImporter->SetFileFormat(format);
    mImporter->ParseForStatistics(true);
    mImporter->ParseForGlobalSettings(true);
    if (mImporter->Initialize(name.Buffer())) {
        const char* description = registry ? registry->GetReaderFormatDescription(format) : nullptr;
        sg_callHGlobal_deleteNode = !(description && std::strstr(description, ".dae"));
        return HStatus(HStatus::kSuccess);
    }

    VQmtHoxaWarning* warning =
        dynamic_cast<VQmtHoxaWarning*>(VQmtHoxaWarning::Create(mManager, "qmthoxalog.txt", "Import: "));
    if (warning) {
        warning->AddDetail(8, "File version not supported by this plug-in, or the file is corrupted.");
        warning->mHideWindow = false;
        warning->OutputFormatted();
    }
    VQmtHoxaWarning::Destroy(mManager);
    mImporter->Destroy();
    mImporter = nullptr;
    return HStatus(HStatus::kFailure);
}

HStatus QmtHoxaImport::CloseProject()
{
    if (mImporter)
        mImporter->Destroy();
    if (mScene)
        mScene->Destroy();
    mImporter = nullptr;
    mScene = nullptr;
    mRootNode = nullptr;
    return HStatus(HStatus::kSuccess);
}

void QmtHoxaImport::SetTakeName(const char* name)
{
    mTakeName = name ? name : "";
}

HStatus QmtHoxaImport::parseArgs(const HArgList& args, char* fileName, size_t bufferSize)
{
    HStatus status;
    const unsigned int count = args.length();
    for (unsigned int i = 0; i < count; ++i) {
        const HString text = args.asString(i, &status);
        if (!status || text != "-f")
            continue;
        const HString value = args.asString(i + 1, &status);
        if (status && fileName && bufferSize > 0) {
            std::strncpy(fileName, value.asChar(), bufferSize - 1);
            fileName[bufferSize - 1] = '\0';
        }
        break;
    }
    return status;
}
