#include "vqmtio/VQmtImporter.h"

#include "object/VQmtTakeInfo.h"
#include "base/core/VNoTraceFnc.h"
#include "base/core/VWorkProgress.h"
#include "base/files/PathFunctions.h"
#include "base/files/VFile.h"
#include "object/VQmtDocument.h"
#include "object/VQmtSdkManager.h"
#include "object/VQmtDocumentInfo.h"
#include "scene/graph/VQmtScene.h"
#include "vqmtio/VQmtIOPluginRegistry.h"
#include "vqmtio/VQmtIOPluginRegistryBuiltins.h"
#include "vqmtio/VQmtOutOfMemory.h"
#include "vqmtio/VQmtReader.h"
#include "vqmtio/VQmtStreamOptions.h"
#include "vqmtio/VQmtStreamOptionsQmtReader.h"
#include "vqmtio/VQmtXRefManager.h"
#include "vqmtio/fieldstream/VQmtFileHeaderInfo.h"
#include "vqmtio/qmt5/VQmtReaderQmt.h"
#include "vqmtio/qmt6/VQmtReaderQmt6.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <string>

#include <sys/stat.h>
#include <unistd.h>

QMT_OBJECT_IMPLEMENT(VQmtImporter)

namespace {

// Option of the scene-file reader options naming the file's current take.
const char kCurrentTakeNameOption[] = "CURRENT TAKE NAME";

// Oldest scene files are reported as version 5.
const int kOldestReportedMajor = 5;

const char kImporterProgressTitle[] = "Import";

VQmtStreamOptionsQmtReader* AsQmtReaderOptions(VQmtStreamOptions* options)
{
    return options != nullptr && options->Is(VQmtStreamOptionsQmtReader::ClassId)
               ? static_cast<VQmtStreamOptionsQmtReader*>(options)
               : nullptr;
}

// The default render resolution of an open scene file, asked of the reader
// of the file's generation; false when it reports none. No generation's
// reader is part of the library yet: each answers here from its open file.
// The default render resolution the open file's header gives, through the
// reader of its generation; false when the file gives none.
bool ReadDefaultRenderResolution(VQmtReader& reader, int major, VString& camera, VString& mode, double& width,
                                 double& height)
{
    if (major <= 5) {
        if (const auto* old = dynamic_cast<const VQmtReaderQmt*>(&reader))
            return old->GetDefaultRenderResolution(camera, mode, width, height);
    } else if (major == 6) {
        if (const auto* six = dynamic_cast<const VQmtReaderQmt6*>(&reader))
            return six->GetDefaultRenderResolution(camera, mode, width, height);
    }
    return false;
}

} // namespace

VQmtImporter::VQmtImporter(VQmtSdkManager& manager, const char* name)
    : VQmtIO(manager, name), mFormatId(-1), mReader(nullptr), mParseGlobalSettings(false),
      mAxisSystem(VQmtAxisSystem::HoxaYUp), mSystemUnit(VQmtSystemUnit::cm), mParseStatistics(false), mFile(nullptr),
      mTakeInformationLoaded(false), mSceneInfo(nullptr), mMajorVersion(0), mMinorVersion(0), mRevision(0),
      mHeaderInfo(new VQmtFileHeaderInfo())
{
    if (VQmtIOPluginRegistry* registry = GetRegistry())
        mFormatId = registry->GetNativeReaderFormat();
    Reset();
}

VQmtImporter::~VQmtImporter()
{
    Reset();
    delete mHeaderInfo;
    mHeaderInfo = nullptr;
}

int VQmtImporter::Compare(VQmtObject* other, eQmtCompare mode)
{
    return VQmtIO::Compare(other, mode);
}

VQmtIOPluginRegistry* VQmtImporter::GetRegistry() const
{
    VQmtSdkManager* manager = GetQmtSdkManager();
    return manager != nullptr ? manager->GetIOPluginRegistry() : nullptr;
}

// ---- Opening and closing ------------------------------------------------------------------

void VQmtImporter::CloseOpenState()
{
    delete mReader;
    mReader = nullptr;
    mAxisSystem = VQmtAxisSystem::HoxaYUp;
    mSystemUnit = VQmtSystemUnit::cm;
    mStatistics.Reset();
    delete mFile;
    mFile = nullptr;
    mTakeInformationLoaded = false;
}

void VQmtImporter::ClearTakes()
{
    for (int i = 0; i < mTakes.GetCount(); ++i)
        delete mTakes.GetAt(i);
    mTakes.Clear();
}

void VQmtImporter::Reset()
{
    CloseOpenState();
    ClearTakes();
    mCurrentTakeName.Empty();
    if (mSceneInfo != nullptr) {
        mSceneInfo->Destroy();
        mSceneInfo = nullptr;
    }
    mMajorVersion = 0;
    mMinorVersion = 0;
    mRevision = 0;
    mFileName.Empty();
    mMessage.Empty();
    mHeaderInfo->Reset();
}

bool VQmtImporter::FileClose()
{
    CloseOpenState();
    return true;
}

bool VQmtImporter::Initialize(const char* fileName)
{
    return Guarded(
        [&] {
            Reset();
            VQmtIO::Initialize(fileName);
            return !IsNativeExtension() || FileOpen(nullptr);
        },
        eOpening, fileName);
}

bool VQmtImporter::Initialize(VFile* file)
{
    return Guarded(
        [&] {
            Reset();
            return FileOpen(file);
        },
        eOpening);
}

VFile* VQmtImporter::GetFile()
{
    return mFile;
}

template <class Step>
bool VQmtImporter::Guarded(Step&& step, EGuard guard, const char* fileName)
{
    // A reader stopped half-way by a throw, or one that ran short of memory
    // while it read, is given up with its file: what it holds may be half
    // made (a section it could not list reads as damaged ever after), and
    // the next step opens the file again; so is one that opened a file while
    // memory ran short. A nested step runs inside the reader, which its
    // caller gives up.
    auto giveUp = [&](VQmtOutOfMemory::EOutcome) {
        if (guard == eOpening || guard == eReading) {
            mMadeOptions.Drop();
            CloseOpenState();
        }
    };
    return VQmtOutOfMemory::Guard(step, giveUp, mError, eUnidentifiedError, "read",
                                  fileName != nullptr ? fileName : static_cast<const char*>(mFileName));
}

bool VQmtImporter::FileOpen(VFile* file)
{
    return Guarded([&] { return OpenSteps(file); }, eOpening);
}

bool VQmtImporter::OpenSteps(VFile* file)
{
    if (file == nullptr && mFileName.IsEmpty()) {
        mError.SetLastErrorID(eUninitializedFilename);
        return false;
    }
    if (file != mFile) {
        CloseOpenState();
        mFile = file;
    } else {
        // Reopening the file object the importer already holds.
        delete mReader;
        mReader = nullptr;
        mAxisSystem = VQmtAxisSystem::HoxaYUp;
        mSystemUnit = VQmtSystemUnit::cm;
        mStatistics.Reset();
        mTakeInformationLoaded = false;
    }

    if (mFile == nullptr && !NamesRegularFile()) {
        CloseOpenState();
        return false;
    }
    VQmtSdkManager* manager = GetQmtSdkManager();
    VQmtIOPluginRegistry* registry = GetRegistry();
    if (manager != nullptr && registry != nullptr) {
        mError.ClearLastError();
        mReader = registry->CreateReader(*manager, *this, mFormatId);
    }
    if (mReader == nullptr) {
        // A format that reported why it made no reader keeps its reason.
        if (mError.GetLastErrorID() == -1)
            mError.SetLastError(eFileCorrupted, "Corrupted or invalid file.");
        VNoTraceFnc("Unexpected file type.");
        CloseOpenState();
        return false;
    }

    bool opened = false;
    if (mFile != nullptr) {
        opened = mReader->FileOpen(mFile);
    } else {
        int flags = VQmtReader::eNoSpecialFlags;
        if (mParseGlobalSettings)
            flags |= VQmtReader::eParseForGlobalSettings;
        if (mParseStatistics)
            flags |= VQmtReader::eParseForStatistics;
        opened = mReader->FileOpen(static_cast<const char*>(mFileName),
                                   static_cast<VQmtReader::EFileOpenSpecialFlags>(flags));
    }
    if (!opened) {
        TakeReaderError(*mReader);
        CloseOpenState();
        return false;
    }

    mReader->GetAxisInfo(&mAxisSystem, &mSystemUnit);
    mReader->GetStatistics(&mStatistics);
    mReader->GetVersion(mMajorVersion, mMinorVersion, mRevision);

    if (IsQMT()) {
        if (mMajorVersion > 7) {
            VString text("QMT File version ");
            text += mMajorVersion;
            text += " is not supported in this product";
            mError.SetLastError(eFileVersionNotSupportedYet, text);
            CloseOpenState();
            return false;
        }
        VDefaultRenderResolution& resolution = mHeaderInfo->mDefaultRenderResolution;
        resolution.mIsOK =
            ReadDefaultRenderResolution(*mReader, mMajorVersion, resolution.mCameraName, resolution.mResolutionMode,
                                        resolution.mResolutionW, resolution.mResolutionH);
    }
    return true;
}

bool VQmtImporter::NamesRegularFile()
{
    // Every reader reads a named file as a regular file: it opens it, may
    // open it again, seeks in it and takes its size. A FIFO would keep the
    // reader waiting for a writer, or give each opening a part of what went
    // through it; a device or a folder has no content to read as a scene.
    // The name is looked at, not opened: opening a FIFO waits for a writer.
    struct stat info;
    if (mFileName.IsEmpty() || stat(static_cast<const char*>(mFileName), &info) != 0)
        return true;
    if (S_ISREG(info.st_mode)) {
        // A file that may not be read is refused with the system's reason,
        // whatever the reader: a reader that probes the file's content
        // would otherwise take it for a file of another kind.
        const int descriptor = open(static_cast<const char*>(mFileName), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
        if (descriptor >= 0) {
            close(descriptor);
            return true;
        }
        mError.SetLastError(eFileNotOpened,
                            VString("File not opened: \"") + mFileName + "\": " + std::strerror(errno));
        return false;
    }
    const bool qmt = IsQMT() || IsNativeExtension();
    mError.SetLastError(eFileNotOpened,
                        VString("File not opened: a ") + (qmt ? "QMT" : "scene") +
                            " file is read from a regular file, and \"" + mFileName +
                            (S_ISDIR(info.st_mode)    ? "\" is a folder"
                             : S_ISFIFO(info.st_mode) ? "\" is a FIFO (a named pipe): save its content to a file first"
                                                      : "\" is a device or other special file: save its content to a "
                                                        "file first"));
    return false;
}

// ---- Queries of the open file -------------------------------------------------------------

void VQmtImporter::GetFileVersion(int& major, int& minor, int& revision) const
{
    if (mMajorVersion >= 1 && mMajorVersion <= 4) {
        major = kOldestReportedMajor;
        minor = 0;
        revision = 0;
        return;
    }
    major = mMajorVersion;
    minor = mMinorVersion;
    revision = mRevision;
}

bool VQmtImporter::GetAxisInfo(VQmtAxisSystem* axisSystem, VQmtSystemUnit* systemUnit) const
{
    if (axisSystem == nullptr || systemUnit == nullptr)
        return false;
    *axisSystem = mAxisSystem;
    *systemUnit = mSystemUnit;
    return true;
}

bool VQmtImporter::GetStatistics(VQmtStatistics* statistics) const
{
    if (statistics == nullptr)
        return false;
    *statistics = mStatistics;
    return true;
}

bool VQmtImporter::GetDefaultRenderResolution(VString& camera, VString& mode, double& width, double& height) const
{
    const VDefaultRenderResolution& resolution = mHeaderInfo->mDefaultRenderResolution;
    if (resolution.mIsOK) {
        camera = resolution.mCameraName;
        mode = resolution.mResolutionMode;
        width = resolution.mResolutionW;
        height = resolution.mResolutionH;
    }
    return resolution.mIsOK;
}

const char* VQmtImporter::FormatExtension() const
{
    VQmtIOPluginRegistry* registry = GetRegistry();
    return registry != nullptr ? registry->GetReaderFormatExtension(mFormatId) : nullptr;
}

bool VQmtImporter::IsQMT() const
{
    VQmtIOPluginRegistry* registry = GetRegistry();
    return registry != nullptr && registry->ReaderIsQMT(mFormatId);
}

bool VQmtImporter::IsNativeExtension() const
{
    VQmtIOPluginRegistry* registry = GetRegistry();
    if (registry == nullptr)
        return false;
    const char* native = registry->GetReaderFormatExtension(registry->GetNativeReaderFormat());
    if (native == nullptr)
        return false;
    return ExtractFileExtension(mFileName).CompareNoCase(native) == 0;
}

// ---- Take information ---------------------------------------------------------------------

void VQmtImporter::TakeInformationFrom(VQmtStreamOptions* options)
{
    VQmtStreamOptionsQmtReader* qmtOptions = AsQmtReaderOptions(options);
    if (qmtOptions == nullptr)
        return;
    const VQmtFileSummaryInfo& summary = qmtOptions->GetSummaryInfo();
    ClearTakes();
    for (int i = 0; i < summary.GetTakeInfoCount(); ++i) {
        // A copy the list could not take for want of memory is freed here.
        std::unique_ptr<VQmtTakeInfo> take(new VQmtTakeInfo(*summary.GetTakeInfo(i)));
        if (mTakes.Add(take.get()) >= 0)
            take.release();
    }
    if (mSceneInfo != nullptr) {
        mSceneInfo->Destroy();
        mSceneInfo = nullptr;
    }
    if (VQmtDocumentInfo* sceneInfo = summary.GetSceneInfo()) {
        mSceneInfo = VQmtDocumentInfo::Create(GetQmtSdkManager(), "");
        if (mSceneInfo != nullptr)
            *mSceneInfo = *sceneInfo;
    }
    mCurrentTakeName.Empty();
    VQmtProperty currentTake = qmtOptions->GetOption(kCurrentTakeNameOption);
    if (currentTake.IsValid())
        currentTake.Get(&mCurrentTakeName, eQmtString);
}

void VQmtImporter::GiveTakesTo(VQmtStreamOptions* options) const
{
    VQmtStreamOptionsQmtReader* qmtOptions = AsQmtReaderOptions(options);
    if (qmtOptions == nullptr)
        return;
    VQmtFileSummaryInfo& summary = qmtOptions->GetSummaryInfo();
    summary.ClearTakeInfo();
    for (int i = 0; i < mTakes.GetCount(); ++i)
        summary.AddTakeInfo(new VQmtTakeInfo(*mTakes.GetAt(i)));
}

bool VQmtImporter::LoadTakeInformation()
{
    if (mTakeInformationLoaded)
        return true;
    VQmtStreamOptions* options = GetImportOptions(eParseFile);
    if (options == nullptr)
        return false;
    options->Destroy();
    mTakeInformationLoaded = true;
    return true;
}

int VQmtImporter::GetTakeCount()
{
    if (!IsQMT() || !LoadTakeInformation())
        return 0;
    return mTakes.GetCount();
}

VQmtTakeInfo* VQmtImporter::GetTakeInfo(int index)
{
    if (!IsQMT() || !LoadTakeInformation())
        return nullptr;
    return index >= 0 && index < mTakes.GetCount() ? mTakes.GetAt(index) : nullptr;
}

const char* VQmtImporter::GetCurrentTakeName()
{
    if (!IsQMT() || !LoadTakeInformation())
        return "";
    return mCurrentTakeName;
}

VQmtDocumentInfo* VQmtImporter::GetSceneInfo()
{
    if (!IsQMT() || !LoadTakeInformation())
        return nullptr;
    return mSceneInfo;
}

// ---- Reading ------------------------------------------------------------------------------

VQmtStreamOptions* VQmtImporter::GetImportOptions(EStreamOptionsGeneration generation)
{
    if (!Guarded([&] { return OptionsSteps(generation) != nullptr; }, eReading))
        mMadeOptions.Drop();
    return mMadeOptions.Release();
}

VQmtStreamOptions* VQmtImporter::OptionsSteps(EStreamOptionsGeneration generation)
{
    if (mReader == nullptr && !FileOpen(nullptr))
        return nullptr;
    VQmtStreamOptions* options = mMadeOptions.Keep(mReader->GetReadOptions(generation == eParseFile));
    if (options == nullptr) {
        if (generation == eParseFile)
            TakeReaderError(*mReader);
        return nullptr;
    }
    CopyIOSettingsTo(options, FormatExtension());
    TakeInformationFrom(options);
    return options;
}

void VQmtImporter::ReleaseImportOptions(VQmtStreamOptions* options)
{
    if (options != nullptr)
        options->Destroy();
}

bool VQmtImporter::UpdateImportOptions(VQmtStreamOptions*)
{
    // Only the reader of files before version 6 updates options, and it is
    // not part of the library yet.
    return false;
}

// Readers name the document's current take at different moments, some
// before they make the nodes that the take animates, which then stay on
// their default take: evaluating them would show the rest pose and writers
// would see no animation. Naming the take again once everything exists
// makes every node, attribute and other take holder follow the document.
// Holders without a take of that name go to their default take, which is
// what they show; that is no error of the import, so the document's error
// is left as it was.
void VQmtImporter::AlignCurrentTakes(VQmtDocument& document)
{
    const VString take(document.GetCurrentTakeName());
    if (take.IsEmpty())
        return;
    const VError before = document.GetError();
    std::string name(take.Buffer());
    if (!document.SetCurrentTake(&name[0]))
        document.GetError() = before;
}

bool VQmtImporter::Import(VQmtDocument* document, VQmtStreamOptions* options)
{
    return Guarded([&] { return ImportSteps(document, options); }, eReading);
}

bool VQmtImporter::ImportSteps(VQmtDocument* document, VQmtStreamOptions* options)
{
    ProgressUpdate(kImporterProgressTitle, mFileName, "", 0.0f);
    if (mReader == nullptr && !FileOpen(nullptr)) {
        ProgressUpdate(kImporterProgressTitle, mFileName, "", 100.0f);
        return false;
    }

    mMadeOptions.Drop();
    if (options != nullptr) {
        if (IsQMT() && mTakeInformationLoaded)
            GiveTakesTo(options);
    } else {
        if (IsQMT() && mTakeInformationLoaded) {
            options = mMadeOptions.Keep(VQmtStreamOptionsQmtReader::Create(GetQmtSdkManager(), ""));
            CopyIOSettingsTo(options, FormatExtension());
            GiveTakesTo(options);
        }
        if (options == nullptr) {
            options = mMadeOptions.Keep(GetImportOptions(eParseFile));
            if (options == nullptr) {
                ProgressUpdate(kImporterProgressTitle, mFileName, "", 100.0f);
                return false;
            }
            mTakeInformationLoaded = true;
        }
    }
    ProgressUpdate(kImporterProgressTitle, mFileName, "", 10.0f);

    bool result = false;
    {
        // The reader's loops tell how much of the file they have read.
        struct stat input;
        const bool sized = ::stat(static_cast<const char*>(mFileName), &input) == 0 && S_ISREG(input.st_mode);
        const double bytes = sized ? static_cast<double>(input.st_size) : 0.0;
        const VWorkProgress::Span work(10, 90, bytes);
        result = mReader->Read(document, options);
    }
    ProgressUpdate(kImporterProgressTitle, mFileName, "", 90.0f);

    if (result && document != nullptr) {
        if (document->GetDocumentInfo() == nullptr)
            document->SetDocumentInfo(VQmtDocumentInfo::Create(GetQmtSdkManager(), ""));
        VQmtDocumentInfo* info = document->GetDocumentInfo();
        if (info != nullptr && mSceneInfo != nullptr) {
            const VString embedded = XRefGetDocumentInfoUrl(info, kDocumentEmbeddedUrlProperty);
            *info = *mSceneInfo;
            if (!embedded.IsEmpty())
                XRefSetDocumentInfoUrl(info, kDocumentEmbeddedUrlProperty, embedded);
        }
        AlignCurrentTakes(*document);
    }
    if (document != nullptr && document->GetDocumentInfo() != nullptr)
        XRefSetDocumentInfoUrl(document->GetDocumentInfo(), kSrcDocumentUrlProperty, VCleanPath(mFileName));

    mReader->GetMessage(mMessage);
    if (result)
        NoteUnusedPassword(options, mReader->GetImportMode());
    if (!result) {
        if (mReader->GetLastErrorID() == VQmtReader::eWrongPassword)
            mError.SetLastError(ePasswordError, "File is password protected and the provided password is wrong.");
        else
            TakeReaderError(*mReader);
    }
    mMadeOptions.Drop();
    ProgressUpdate(kImporterProgressTitle, mFileName, "", 100.0f);
    return result;
}

std::vector<std::string> VQmtImporter::GetReadFiles() const
{
    std::vector<std::string> files;
    if (!mFileName.IsEmpty())
        files.push_back(static_cast<const char*>(VFullPathPosix(mFileName)));
    if (mReader != nullptr) {
        for (const std::string& opened : mReader->GetOpenedFiles()) {
            if (files.empty() || opened != files[0])
                files.push_back(opened);
        }
    }
    return files;
}

// ---- Nested scenes ------------------------------------------------------------------------

VQmtStreamOptions* VQmtImporter::GetImportOptions(VQmt* stream)
{
    VQmtStreamOptions* options = nullptr;
    if (!Guarded([&] { return (options = NestedOptionsSteps(stream)) != nullptr; }, eNested) &&
        options != nullptr) {
        options->Destroy();
        options = nullptr;
    }
    return options;
}

VQmtStreamOptions* VQmtImporter::NestedOptionsSteps(VQmt* stream)
{
    VQmtSdkManager* manager = GetQmtSdkManager();
    if (stream == nullptr || manager == nullptr) {
        mError.SetLastErrorID(eUnidentifiedError);
        return nullptr;
    }
    VString reason;
    VQmtStreamOptions* options = GetNestedSceneReadOptions(*manager, *this, *stream, reason);
    if (options == nullptr)
        mError.SetLastError(eUnidentifiedError, reason);
    return options;
}

bool VQmtImporter::Import(VQmtDocument* document, VQmtStreamOptions* options, VQmt* stream)
{
    return Guarded([&] { return NestedImportSteps(document, options, stream); }, eNested);
}

bool VQmtImporter::NestedImportSteps(VQmtDocument* document, VQmtStreamOptions* options, VQmt* stream)
{
    VQmtSdkManager* manager = GetQmtSdkManager();
    if (!CheckNestedScene(options, stream))
        return false;
    if (document == nullptr || !document->Is(VQmtScene::ClassId) || manager == nullptr) {
        mError.SetLastErrorID(eUnidentifiedError);
        return false;
    }
    VString reason;
    if (!ReadNestedScene(*manager, *this, *static_cast<VQmtScene*>(document), options, *stream, reason)) {
        mError.SetLastError(eUnidentifiedError, reason);
        return false;
    }
    mError.ClearLastError();
    return true;
}
