#include "vqmtio/fieldstream/VQmt.h"
#include "base/core/VThreadScratch.h"

#include "base/core/VNumberText.h"

#include "base/core/VLibEnvironment.h"
#include "base/files/FileSystem.h"
#include "base/files/PathFunctions.h"
#include "base/files/TempPath.h"
#include "base/files/VDir.h"
#include "base/files/VFile.h"
#include "base/files/IQmtXRefProjects.h"
#include "vqmtio/fieldstream/VChainedFile.h"
#include "vqmtio/fieldstream/VCrcFile.h"
#include "vqmtio/fieldstream/VEncryptedFile.h"
#include "vqmtio/fieldstream/VQmtField.h"
#include "vqmtio/fieldstream/VQmtFieldInstance.h"
#include "vqmtio/fieldstream/VQmtFieldList.h"
#include "vqmtio/fieldstream/VQmtFileHeaderInfo.h"
#include "vqmtio/fieldstream/VQmtFormat.h"
#include "vqmtio/fieldstream/VQmtImpl.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <random>
#include <string>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

// Opening, creating and closing the storage of a file, and the temporary
// file that a write goes to before it replaces the target.

using namespace VQmtFormat;

namespace {
// A new file's data starts going to the disk every this many bytes, so that
// the sync before it replaces its target has little left to wait for.
const unsigned long kWriteBehindBytes = 8ul << 20;
} // namespace

// ---------------------------------------------------------------------------
// Opening

bool VQmt::OpenStorage(const char* path, int openMode)
{
    VQmtImpl& d = *mImpl;
    // The file is only read: a change (an extension section) is written to a
    // copy that replaces it at close. A read-only stream also moves within
    // what it has read without asking the system.
    if (!d.Layer()->Open(path, "rb"))
        return false;
    // A writer of this file killed just before its rename left the new file
    // under a hidden name; the next opening removes it, as the next write does.
    VFileReplacement::RemoveAbandoned(path);
    d.mOpenMode = 0;
    if (openMode == 2 && access(path, W_OK) != 0)
        d.mReadOnlyReason = strerror(errno);
    else if (openMode == 2)
        d.mOpenMode = 2;
    d.mStorageByPath = d.mOpenMode == 2;
    return true;
}

// Every file starts without the previous file's error.
static void StartFresh(VQmt::VQmtImpl& d)
{
    d.mError.ClearLastError();
    d.mReadOnlyReason.clear();
    d.mBaseLayer = new VChainedFile(0, nullptr, VChainedFile::eClosed, false);
    d.SetLayer(d.mBaseLayer);
    d.mHaveLoadedEmbeddedFile = false;
}

bool VQmt::ProjectOpen(const char* name, bool checkCRC, bool openMainSection, VQmtFileHeaderInfo* info)
{
    ProjectClose(nullptr, nullptr);
    VQmtImpl& d = *mImpl;
    StartFresh(d);
    VString full(name ? name : "");
    if (!TestPLFileExtension(full))
        full += ".qmt";
    d.mFullName = full;
    const VString dataFolder = VString(GetDirectory(false, ".qmp"));
    bool opened = false;
    if (dataFolder.IsEmpty()) {
        d.mOpenedPath = full;
        d.mFolder = FolderOf(full);
        d.mFileName = ExtractFileName(full, true);
        opened = OpenStorage(full, 2);
    } else {
        d.mFolder = dataFolder;
        d.mFileName = "Project";
        const char* const extensions[] = {".txt", ".bin"};
        for (const char* extension : extensions) {
            d.mOpenedPath = MakeFullPathNoClean(dataFolder, (VString("Project") + extension));
            if ((opened = OpenStorage(d.mOpenedPath, 2)))
                break;
        }
    }
    if (!opened) {
        d.SetError(eFileNotOpened, Format("Unable to open file %s", d.mOpenedPath).c_str());
        return false;
    }
    return ProjectReadHeader(true, checkCRC, openMainSection, info);
}

bool VQmt::ProjectOpenDirect(const char* name, bool checkCRC, bool openMainSection, VQmtFileHeaderInfo* info)
{
    ProjectClose(nullptr, nullptr);
    VQmtImpl& d = *mImpl;
    StartFresh(d);
    d.mFullName = name ? name : "";
    d.mFolder = FolderOf(d.mFullName);
    d.mFileName = ExtractFileName(d.mFullName, true);
    d.mOpenedPath = d.mFolder.IsEmpty() ? d.mFileName : MakeFullPathNoClean(d.mFolder, d.mFileName);
    if (!OpenStorage(d.mOpenedPath, 2)) {
        d.SetError(eFileNotOpened, Format("Unable to open file %s", d.mOpenedPath).c_str());
        return false;
    }
    return ProjectReadHeader(false, checkCRC, openMainSection, info);
}

bool VQmt::ProjectOpen(VFile* file, bool checkCRC, bool openMainSection, VQmtFileHeaderInfo* info)
{
    ProjectClose(nullptr, nullptr);
    VQmtImpl& d = *mImpl;
    StartFresh(d);
    if (!file)
        return false;
    const int mode = static_cast<int>(file->GetFileMode());
    if (mode == kFileModeRead)
        d.mOpenMode = 0;
    else if (mode == kFileModeWrite || mode == kFileModeAppend)
        d.mOpenMode = 1;
    else if (mode == kFileModeReadWrite)
        d.mOpenMode = 2;
    else
        return false;
    VString full = file->GetFullFileName();
    if (!TestPLFileExtension(full))
        full += ".qmt";
    d.mFullName = full;
    d.mOpenedPath = full;
    d.mFolder = FolderOf(full);
    d.mFileName = ExtractFileName(full, true);
    if (!d.BaseLayer()->Open(file) || !file->IsOpened()) {
        d.SetError(eFileNotOpened, Format("Unable to open file %s", d.mOpenedPath).c_str());
        return false;
    }
    return ProjectReadHeader(true, checkCRC, openMainSection, info);
}

bool VQmt::ProjectOpen(void* buffer, unsigned long size, bool checkCRC, bool openMainSection, VQmtFileHeaderInfo* info)
{
    ProjectClose(nullptr, nullptr);
    VQmtImpl& d = *mImpl;
    StartFresh(d);
    // The caller's block is only read.
    d.mOpenMode = 0;
    if (!d.BaseLayer()->Open(buffer, size, false)) {
        d.SetError(eFileNotOpened, Format("Unable to open file %s", "").c_str());
        return false;
    }
    return ProjectReadHeader(true, checkCRC, openMainSection, info);
}

// ---------------------------------------------------------------------------
// Creating

int VQmt::ChooseVersion(int version) const
{
    return version == 5800 || version == 6100 || version == 7000 ? version : 6100;
}

bool VQmt::CreateStorage(const char* target, bool binary, bool encrypted)
{
    VQmtImpl& d = *mImpl;
    StartFresh(d);
    d.mBinary = binary;
    d.mEncrypted = binary && encrypted;
    d.mOpenMode = 1;
    // The new file is written beside the target and replaces it at close.
    const int descriptor = d.mReplacement.Begin(target, NewFileMode(target));
    const std::string reason = descriptor < 0 ? d.mReplacement.GetReason() : std::string();
    VFile* file = new VFile();
    if (descriptor < 0 || !file->OpenDescriptor(descriptor, "w+b", target)) {
        delete file;
        d.mReplacement.Discard();
        // Why the target is not written, when the replacement gave a reason.
        const std::string text =
            Format("Unable to create file %s", target) + (reason.empty() ? std::string() : ": " + reason);
        d.SetError(eFileNotCreated, text.c_str());
        return false;
    }
    file->SetWriteBehind(kWriteBehindBytes);
    d.BaseLayer()->AdoptStorage(file, VChainedFile::eWrite);
    return true;
}

bool VQmt::BeginStorageReplacement()
{
    VQmtImpl& d = *mImpl;
    if (d.mReplacement.IsActive() || !d.mStorageByPath || d.mOpenMode != 2)
        return true;
    // The changed file is a copy of the opened one, which stays whole until
    // the copy replaces it at close.
    const long position = d.Layer()->GetPosition();
    const int descriptor = d.mReplacement.Begin(d.mOpenedPath, NewFileMode(d.mOpenedPath));
    VFile* file = new VFile();
    bool ok = descriptor >= 0 && file->OpenDescriptor(descriptor, "w+b", d.mOpenedPath);
    if (ok) {
        file->SetWriteBehind(kWriteBehindBytes);
        std::vector<char> block(1 << 16);
        d.BaseLayer()->SetPosition(0);
        unsigned long count = 0;
        while (ok && (count = d.BaseLayer()->Read(block.data(), block.size())) > 0)
            ok = file->Write(block.data(), count) == count;
        ok = ok && d.BaseLayer()->GetError() == 0 && file->GetError() == 0;
        file->SetPosition(position);
    }
    if (!ok) {
        delete file;
        d.mReplacement.Discard();
        d.BaseLayer()->ClearError();
        d.BaseLayer()->SetPosition(position);
        return false;
    }
    d.BaseLayer()->AdoptStorage(file, d.BaseLayer()->GetMode());
    return true;
}

VString VQmt::CreatedFileName(const char* name)
{
    VString full(name ? name : "");
    // A device, a FIFO or a folder keeps its name: it is written into or
    // refused, never given a file beside it.
    if (!ExtensionIs(full, "qmt") && !ExtensionIs(full, "tmp") &&
        !VFileReplacement::Examine(static_cast<const char*>(full)).IsSpecial())
        full += ".qmt";
    return full;
}

bool VQmt::ProjectCreateEmpty(const char* name, int version, bool binary, bool encrypted)
{
    ProjectClose(nullptr, nullptr);
    VQmtImpl& d = *mImpl;
    VLib_GetCurrentLocalTime(d.mCreationTime);
    const VString full = CreatedFileName(name);
    d.mFullName = full;
    d.mOpenedPath = full;
    d.mFolder = FolderOf(full);
    d.mFileName = ExtractFileName(full, true);
    d.mFileVersion = ChooseVersion(version);
    return CreateStorage(full, binary, encrypted);
}

bool VQmt::ProjectCreate(const char* name, bool binary, bool encrypted, VQmtFileHeaderInfo* info)
{
    return ProjectCreateEmpty(name, info ? info->mFileVersion : 0, binary, encrypted) && ProjectWriteHeader(info);
}

bool VQmt::ProjectCreateDirect(const char* name, bool binary, bool encrypted, VQmtFileHeaderInfo* info)
{
    ProjectClose(nullptr, nullptr);
    VQmtImpl& d = *mImpl;
    if (info) {
        d.mFileVersion = ChooseVersion(info->mFileVersion);
        info->mFileVersion = d.mFileVersion;
    }
    d.mFullName = name ? name : "";
    d.mFolder = FolderOf(d.mFullName);
    d.mFileName = ExtractFileName(d.mFullName, true);
    d.mOpenedPath = d.mFolder.IsEmpty() ? d.mFileName : MakeFullPathNoClean(d.mFolder, d.mFileName);
    if (!CreateStorage(d.mOpenedPath, binary, encrypted))
        return false;
    return ProjectWriteHeader(info);
}

bool VQmt::ProjectCreate(void* buffer, unsigned int size, bool binary, bool encrypted, VQmtFileHeaderInfo* info)
{
    ProjectClose(nullptr, nullptr);
    VQmtImpl& d = *mImpl;
    VLib_GetCurrentLocalTime(d.mCreationTime);
    d.mFileVersion = ChooseVersion(info ? info->mFileVersion : 0);
    if (info)
        info->mFileVersion = d.mFileVersion;
    StartFresh(d);
    d.mBinary = binary;
    d.mEncrypted = binary && encrypted;
    d.mOpenMode = 1;
    d.BaseLayer()->Open(buffer, size, true);
    return ProjectWriteHeader(info);
}

// ---------------------------------------------------------------------------
// Closing

bool VQmt::CommitTemporaryFile()
{
    VQmtImpl& d = *mImpl;
    if (!d.mReplacement.IsActive())
        return true;
    const int error = d.mError.GetLastErrorID();
    if (error == eFileNotCreated || error == eOperationCanceled || error == eInvalidData || error == eNoSpaceLeft ||
        error == eReadError) {
        // An incomplete file never replaces the previous one.
        d.mReplacement.Discard();
        return false;
    }
    // A device or FIFO takes the content only at the commit: what fails
    // there is the write.
    const bool stream = d.mReplacement.IsStream();
    if (!d.mReplacement.Commit()) {
        const std::string text =
            stream ? "Unable to write " + VFileReplacement::NameForUser(d.mReplacement.GetTarget()) + ": " +
                         d.mReplacement.GetReason()
                   : "Unable to create file " + d.mReplacement.GetTarget() + ": " + d.mReplacement.GetReason();
        d.SetError(eFileNotCreated, text.c_str());
        return false;
    }
    return true;
}

bool VQmt::ProjectClose(void** buffer, unsigned long* size)
{
    VQmtImpl& d = *mImpl;
    bool result = true;
    if (d.Layer() && d.Layer()->IsOpened()) {
        ProjectCloseSection();
        if (d.mOpenMode != 0 && !d.Layer()->Flush())
            d.CheckLayerError();
        if (buffer && size) {
            // The storage layer holds the memory block, below any cipher.
            const long end = d.mOpenMode == 1 ? d.Layer()->GetPosition() : -1;
            *buffer = d.BaseLayer()->GetMemoryFileInfo(*size);
            if (*buffer && end > 0 && static_cast<unsigned long>(end) < *size && !d.mEncrypted)
                *size = static_cast<unsigned long>(end);
        }
        if (d.mOpenMode == 1 || d.mReplacement.IsActive()) {
            // What was written reaches the disk before the file is closed, so
            // a failure to store it is seen here and not lost in the close.
            errno = 0;
            if (d.Layer()->GetError() != 0 || !d.Layer()->Sync()) {
                const int reason = errno;
                d.CheckLayerError();
                if (d.mError.GetLastErrorID() == -1 || d.mError.GetLastErrorID() == eNoSpaceLeft) {
                    // The file's name and the system's reason, when the
                    // store gave one at the sync.
                    const std::string target = d.mReplacement.IsActive() ? d.mReplacement.GetTarget()
                                                                          : std::string(d.mOpenedPath.Buffer());
                    const std::string text = "Unable to write file " + target + ": " +
                                             (reason != 0 ? std::strerror(reason) : "No space left on device");
                    d.SetError(eNoSpaceLeft, text.c_str());
                }
                result = false;
            }
        }
        d.Layer()->Close();
        d.CheckLayerError();
    } else if (buffer && size) {
        *buffer = nullptr;
        *size = 0;
    }
    if (!CommitTemporaryFile())
        result = false;
    ProjectClear();
    return result;
}

void VQmt::ProjectClear() noexcept
{
    VQmtImpl& d = *mImpl;
    d.mBinary = false;
    d.mEmbedded = false;
    d.mSwap = false;
    d.mEncrypted = false;
    d.mFileVersion = 6100;
    d.mOpenMode = 0;
    // A file still open is given up: what is staged or kept in the layers
    // is dropped, not written (ProjectClose writes it and reports how that
    // went).
    d.DropLayers();
    d.mStaging = false;
    d.mBaseLayer = nullptr;
    d.mReplacement.Discard();
    d.mStorageByPath = false;
    d.mFolder.Empty();
    d.mFullName.Empty();
    d.mFileName.Empty();
    d.mOpenedPath.Empty();
    d.mResult.Empty();
    d.mMediaFolder.Empty();
    d.mSectionPositions.clear();
    d.mSectionVersions.clear();
    d.mEmbeddedNames.clear();
    d.mUsedTargets.clear();
    d.mReadStack.clear();
    d.mBlockNamers.clear();
    d.mInShared = false;
    d.mSharedWork = 0;
    d.mSharedWorkRefused = false;
    d.mReadField = nullptr;
    d.mReadInstance = nullptr;
    d.mReadValueIndex = 0;
    if (d.mRootList != d.mCachedMainList)
        delete d.mRootList;
    d.mRootList = nullptr;
    d.mCurrentList = nullptr;
    d.mCurrentSection = -1;
    d.mSectionMode = 0;
    d.mPasswordProtected = false;
    d.mStoredPassword.clear();
    d.ResetWriteState();
    delete d.mCachedMainList;
    d.mCachedMainList = nullptr;
    d.mMainListCached = false;
    d.mHaveLoadedEmbeddedFile = false;
    d.mNonFinite = 0;
    d.mFirstNonFinite.clear();
}

std::string VQmt::GetNonFiniteNote() const
{
    return VNumberText::NonFiniteNote(mImpl->mFirstNonFinite, mImpl->mNonFinite);
}

void VQmt::ProjectReset()
{
    ProjectClose(nullptr, nullptr);
    StartFresh(*mImpl);
}

const char* VQmt::GetTmpProjectName(const char* name)
{
    struct TmpProjectName;
    VString& sName = VThreadScratch<VString, TmpProjectName>::Get();
    VString full(name ? name : "");
    if (!TestPLFileExtension(full))
        full += ".qmt";
    sName = ChangeFileExtension(full, ".tmp");
    return sName;
}

bool VQmt::SwapFromTmpProject(const char* name, char* message, size_t messageSize)
{
    VString target(name ? name : "");
    if (!TestPLFileExtension(target))
        target += ".qmt";
    const VString temporary = GetTmpProjectName(name);
    if (FileExist(temporary)) {
        // rename replaces the target in one step, once the new file is on
        // disk; the target is never removed before the new file is in place.
        if (VFileReplacement::ReplaceWithFile(static_cast<const char*>(temporary), static_cast<const char*>(target)))
            return true;
        if (message && messageSize > 0)
            std::snprintf(message, messageSize, "Can't overwrite %s. File is read-only.",
                          static_cast<const char*>(target));
        return false;
    }
    if (message && messageSize > 0)
        std::snprintf(message, messageSize,
                      "Failed at renaming the new saved %s file to %s   Current saved file will be named %s",
                      static_cast<const char*>(temporary), static_cast<const char*>(target),
                      static_cast<const char*>(temporary));
    return false;
}
