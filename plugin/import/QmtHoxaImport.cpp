#include "import/QmtHoxaImport.h"

#include "commands/CommandOutOfMemory.h"
#include "core/QmtHoxaSdkManager.h"
#include "ui/VQmtHoxaWarning.h"

#include "api/HArgList.h"
#include "base/core/QmtSdkMemory.h"
#include "base/math/VQmtXMatrix.h"
#include "scene/graph/VQmtScene.h"
#include "vqmtio/VQmtIOPluginRegistry.h"
#include "vqmtio/VQmtImporter.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

bool sg_callHGlobal_deleteNode = true;

QmtHoxaImport::QmtHoxaImport(QmtHoxaSdkManager* manager)
    : mManager(manager), mAllocationFailuresAtStart(QmtSdkAllocationFailures())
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

namespace {

const char kUnreadableFile[] = "File version not supported by this plug-in, or the file is corrupted.";

// What keeps the file from being read at all, as the system says it; empty
// when it is a regular file with content that can be opened.
std::string UnreadableReason(const char* path)
{
    struct stat info;
    if (stat(path, &info) != 0)
        return std::strerror(errno);
    if (S_ISDIR(info.st_mode))
        return std::strerror(EISDIR);
    if (!S_ISREG(info.st_mode))
        return "It is not a regular file.";
    if (info.st_size == 0)
        return "The file is empty.";
    const int descriptor = open(path, O_RDONLY | O_CLOEXEC);
    if (descriptor < 0)
        return std::strerror(errno);
    close(descriptor);
    return std::string();
}

VString CannotRead(const VString& name, const std::string& reason)
{
    return VString("Cannot read \"") + name + VString("\": ") + VString(reason.c_str());
}

} // namespace

VString QmtHoxaImport::ReadFailure(const VString& fileName, const VQmtImporter& importer)
{
    const char* readerReason = importer.GetLastErrorString();
    // Memory that ran out says nothing about the file.
    if (IsOutOfMemoryReason(readerReason, "read", fileName.Buffer()))
        return CannotRead(fileName, "out of memory");
    const bool hasReason = readerReason != nullptr && readerReason[0] != '\0';
    // Another reader's reason says what it found (an empty file, a file
    // with nothing to import) and stands alone; a QMT file that its reader
    // refuses is of another version or damaged, which the plug-in says
    // first, with the reader's own words after it.
    if (hasReason && !importer.IsNativeExtension())
        return CannotRead(fileName, readerReason);
    std::string reason = kUnreadableFile;
    if (hasReason)
        reason += std::string(" (") + readerReason + ")";
    return CannotRead(fileName, reason);
}

HStatus QmtHoxaImport::OpenProject(const HString& fileName)
{
    // A name or a reader the library could not hold for want of memory is
    // no reason of the file's: such an open fails with that reason.
    const unsigned long allocationFailuresAtStart = QmtSdkAllocationFailures();
    const VString name(fileName.asChar());
    CloseProject();
    mFailureReason = VString("");
    if (!mManager)
        return HStatus(HStatus::kFailure);

    mImporter = VQmtImporter::Create(mManager, "");
    // Readers are chosen by the file name; a name that no reader takes is
    // refused as such rather than handed to the native reader, which would
    // look for a file of its own extension that nobody named.
    VQmtIOPluginRegistry* registry = mManager->GetIOPluginRegistry();
    int format = -1;
    const bool known = registry && registry->DetectFileFormat(name.Buffer(), format);
    mImporter->SetFileFormat(format);
    mImporter->ParseForStatistics(true);
    mImporter->ParseForGlobalSettings(true);
    std::string reason = UnreadableReason(name.Buffer());
    if (reason.empty() && !known)
        reason = "no reader takes its file name.";
    const bool initialized = reason.empty() && mImporter->Initialize(name.Buffer());
    const bool whole = QmtSdkAllocationFailures() == allocationFailuresAtStart;
    if (initialized && whole) {
        const char* description = registry ? registry->GetReaderFormatDescription(format) : nullptr;
        sg_callHGlobal_deleteNode = !(description && std::strstr(description, ".dae"));
        return HStatus(HStatus::kSuccess);
    }
    if (!whole)
        mFailureReason = CannotRead(VString(fileName.asChar()), "out of memory");
    else
        mFailureReason = reason.empty() ? ReadFailure(name, *mImporter) : CannotRead(name, reason);

    VQmtHoxaWarning* warning =
        dynamic_cast<VQmtHoxaWarning*>(VQmtHoxaWarning::Create(mManager, "qmthoxalog.txt", "Import: "));
    if (warning) {
        warning->AddDetail(8, mFailureReason);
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
