// The frame of a version-7 read: open, close, queries, and the order of
// the sections.
#include "vqmtio/qmt7/VQmtReaderQmt7Impl.h"

#include "base/core/IProgress.h"
#include "base/core/VError.h"
#include "base/diagnostics/AccumulatorEntry.h"
#include "base/diagnostics/VQmtUserNotification.h"
#include "base/files/FileSystem.h"
#include "base/files/PathFunctions.h"
#include "base/files/VFile.h"
#include "object/VQmtDocument.h"
#include "object/VQmtDocumentInfo.h"
#include "object/VQmtSdkManager.h"
#include "scene/attributes/VQmtCamera.h"
#include "scene/attributes/VQmtCameraSwitcher.h"
#include "scene/graph/VQmtGlobalCameraSettings.h"
#include "scene/graph/VQmtNode.h"
#include "scene/graph/VQmtScene.h"
#include "vqmtio/VQmtEventPostImport.h"
#include "vqmtio/VQmtEventPreImport.h"
#include "vqmtio/VQmtImporter.h"
#include "vqmtio/VQmtReader.h"
#include "vqmtio/VQmtStatisticsQmt.h"
#include "vqmtio/VQmtStreamOptionsQmtReader.h"
#include "vqmtio/VQmtXRefManager.h"
#include "vqmtio/fieldstream/VQmt.h"
#include "vqmtio/qmt6/ObjectRecordFrame.h"
#include "vqmtio/qmt6/VQmtReaderQmt6.h"
#include "vqmtio/qmt6/VTypeReadReferences.h"

#include <algorithm>
#include <string>
#include <vector>

VQmtReaderQmt7Impl::VQmtReaderQmt7Impl(VQmtSdkManager& manager, VQmtImporter* importer, VError& error)
    : mFile(nullptr), mFileInUse(nullptr), mManager(manager), mImporter(importer), mError(error), mOptions(nullptr),
      mDocumentInfo(nullptr), mHasRenderResolution(false), mRenderWidth(0.0), mRenderHeight(0.0), mParseGlobalSettings(false),
      mAxisSystem(VQmtAxisSystem::HoxaYUp), mSystemUnit(VQmtSystemUnit::cm), mParseStatistics(false),
      mStatistics(nullptr), mScene(nullptr)
{
}

VQmtReaderQmt7Impl::~VQmtReaderQmt7Impl()
{
    if (mFile != nullptr)
        FileClose();
    delete mStatistics;
    mTemplates.Clear();
    if (mDocumentInfo != nullptr)
        mDocumentInfo->Destroy();
}

// ---- Open and close --------------------------------------------------------------------------

void VQmtReaderQmt7Impl::SetStreamError(VQmt& stream, int fallback, const char* doing)
{
    const int id = stream.GetLastErrorID();
    const char* text = stream.GetLastErrorString();
    // A stream that stopped without a text of its own: the reader says what
    // it was doing, so that no failure reaches the user without a reason.
    const VString reason = text != nullptr && text[0] != '\0'
                               ? VString(text)
                               : VString("The file could not be read: the stream stopped ") + doing +
                                     " without giving a reason (stream error " + VString(std::to_string(id).c_str()) +
                                     ")";
    mError.SetLastError(id >= VQmt::eFileCorrupted && id <= VQmt::eFileNotCreated ? id : fallback, reason.Buffer());
}

void VQmtReaderQmt7Impl::SetParseFlags(bool globalSettings, bool statistics)
{
    mParseGlobalSettings = globalSettings;
    mParseStatistics = statistics;
}

bool VQmtReaderQmt7Impl::FileOpen(const char* fileName)
{
    mHasRenderResolution = false;
    if (mFile == nullptr)
        mFile = new VQmt;
    mFile->ProjectClose();
    mFile->Qmt7Support(true);
    mDiskFile.reset();
    const VString path = MakeFullPathPosix(VGetCurrentDirectory(), fileName != nullptr ? fileName : "");
    // The stream gets a file opened for reading only.
    std::unique_ptr<VFile> disk(new VFile);
    if (!disk->Open(path, kFileModeRead, false)) {
        mError.SetLastError(VQmtReader::eFileNotOpened, (VString("Unable to open file ") + path).Buffer());
        return false;
    }
    mDiskFile = std::move(disk);
    const bool opened = FileOpen(mDiskFile.get());
    mScenePath = opened ? path : VString();
    return opened;
}

bool VQmtReaderQmt7Impl::FileOpen(VFile* file)
{
    mHasRenderResolution = false;
    if (mFile == nullptr)
        mFile = new VQmt;
    mFile->Qmt7Support(true);
    VQmt7FileHeaderInfo header(*this);
    mScenePath = file != nullptr ? VString(file->GetFullFileName()) : VString();
    if (file == nullptr || !mFile->ProjectOpen(file, false, false, &header)) {
        if (file == nullptr)
            mError.SetLastErrorID(VQmtReader::eFileNotOpened);
        else
            SetStreamError(*mFile, eStreamError, "while it opened the file and read its head");
        mFile->ProjectClose();
        if (file == mDiskFile.get())
            mDiskFile.reset();
        return false;
    }
    if (mDocumentInfo != nullptr)
        mDocumentInfo->Destroy();
    mDocumentInfo = TakeHeaderDocumentInfo(header);
    const VDefaultRenderResolution& resolution = header.mDefaultRenderResolution;
    if (resolution.mResolutionW != 0.0 && resolution.mResolutionH != 0.0 && !resolution.mResolutionMode.IsEmpty()) {
        mHasRenderResolution = true;
        mRenderCamera = resolution.mCameraName;
        mRenderMode = resolution.mResolutionMode;
        mRenderWidth = resolution.mResolutionW;
        mRenderHeight = resolution.mResolutionH;
    }
    if (mParseGlobalSettings)
        ReadGlobalSettingsInMainSection();
    if (mParseStatistics)
        ReadDefinitionSectionForStats();
    if (VQmtFileHeaderInfo* info = mImporter != nullptr ? mImporter->GetFileHeaderInfo() : nullptr) {
        info->mDefaultRenderResolution = header.mDefaultRenderResolution;
        info->mDefaultRenderResolution.mIsOK = mHasRenderResolution;
        info->mCreationTimeStampPresent = header.mCreationTimeStampPresent;
        info->mCreationTimeStamp = header.mCreationTimeStamp;
        info->mCreator = header.mCreator;
        info->mFileVersion = header.mFileVersion;
        info->mPLE = header.mPLE;
    }
    return true;
}

bool VQmtReaderQmt7Impl::FileClose()
{
    if (mFile == nullptr) {
        mError.SetLastErrorID(VQmtReader::eFileNotOpened);
        return false;
    }
    const bool closed = mFile->ProjectClose();
    if (!closed) {
        if (mFile->GetLastErrorID() == VQmt::eFileNotOpened)
            mError.SetLastErrorID(VQmtReader::eFileNotOpened);
        else
            SetStreamError(*mFile, eStreamError, "while it closed the file");
    }
    delete mFile;
    mFile = nullptr;
    mDiskFile.reset();
    return closed;
}

// ---- Queries ---------------------------------------------------------------------------------

int VQmtReaderQmt7Impl::GetImportMode() const
{
    if (mFile == nullptr)
        return 0;
    return mFile->IsEncrypted() ? 2 : mFile->IsBinary() ? 1 : 0;
}

void VQmtReaderQmt7Impl::GetVersion(int& major, int& minor, int& revision) const
{
    major = minor = revision = 0;
    if (mFile != nullptr)
        VQmt::ProjectConvertVersionNumber(mFile->ProjectGetSectionVersion(0), major, minor, revision);
}

bool VQmtReaderQmt7Impl::GetDefaultRenderResolution(VString& camera, VString& mode, double& width,
                                                    double& height) const
{
    if (!mHasRenderResolution)
        return false;
    camera = mRenderCamera;
    mode = mRenderMode;
    width = mRenderWidth;
    height = mRenderHeight;
    return true;
}

bool VQmtReaderQmt7Impl::GetAxisInfo(VQmtAxisSystem* axisSystem, VQmtSystemUnit* systemUnit) const
{
    if (axisSystem == nullptr || systemUnit == nullptr)
        return false;
    *axisSystem = mAxisSystem;
    *systemUnit = mSystemUnit;
    return true;
}

bool VQmtReaderQmt7Impl::GetStatistics(VQmtStatistics* statistics) const
{
    if (statistics == nullptr)
        return false;
    if (mStatistics == nullptr) {
        statistics->Reset();
        return false;
    }
    *statistics = *mStatistics;
    return true;
}

// ---- Options and warnings --------------------------------------------------------------------

bool VQmtReaderQmt7Impl::GetOptionBool(const char* name, bool fallback) const
{
    return mOptions != nullptr ? mOptions->GetBoolOption(name, fallback) : fallback;
}

VString VQmtReaderQmt7Impl::GetOptionString(const char* name) const
{
    return mOptions != nullptr ? mOptions->GetStringOption(name) : VString();
}

void VQmtReaderQmt7Impl::Warn(int entryId, const char* title, const char* text, const VString& detail)
{
    // One entry per kind of problem, its details listing each case.
    VQmtUserNotification* notification = mManager.GetUserNotification();
    if (notification == nullptr)
        return;
    const int entry = notification->AddEntry(entryId, title, text, AccumulatorEntry::eWarning);
    notification->AddDetail(entry, detail);
}

bool VQmtReaderQmt7Impl::TakeStreamDamage(VQmt& stream)
{
    if (stream.GetLastErrorID() != VQmt::eFileCorrupted)
        return false;
    mError.SetLastError(VQmtReader::eFileCorrupted, stream.GetLastErrorString());
    return true;
}

// ---- Read ------------------------------------------------------------------------------------

std::string VQmtReaderQmt7Impl::GetNonFiniteNote() const
{
    return mFile != nullptr ? mFile->GetNonFiniteNote() : std::string();
}

bool VQmtReaderQmt7Impl::Read(VQmtDocument* document, VQmtStreamOptions* options, VQmt* stream)
{
    if (document == nullptr) {
        mError.SetLastErrorID(VQmtReader::eInvalidDocumentHandle);
        return false;
    }
    mScene = dynamic_cast<VQmtScene*>(document);
    mOptions = nullptr;
    IProgress* progress = VGetGlobalProgress();
    progress->ProgressBegin();
    VQmtEventPreImport before(document);
    mManager.EmitPluginsEvent(before);
    mTemplates.Clear();
    mPropertyRecords.reset();
    mIdMap.clear();
    mObjectIds.clear();
    mNodesRead.clear();

    bool ok = true;
    if (options == nullptr || !options->Is(VQmtStreamOptionsQmtReader::ClassId)) {
        mError.SetLastErrorID(VQmtReader::eStreamOptionsNotSet);
        ok = false;
    } else {
        mOptions = static_cast<VQmtStreamOptionsQmtReader*>(options);
    }
    mFileInUse = stream != nullptr ? stream : mFile;
    if (ok && mFileInUse == nullptr) {
        mError.SetLastErrorID(VQmtReader::eFileNotOpened);
        ok = false;
    }
    if (!ok)
        mFileInUse = nullptr;

    const IQmtXRefProjects* previousXRefs = nullptr;
    if (mFileInUse != nullptr) {
        previousXRefs = mFileInUse->ProjectGetXRefManager();
        mFileInUse->ProjectSetXRefManager(mManager.GetXRefManager());
    }
    progress->DivideSection(1);

    if (ok) {
        if (mFileInUse->ProjectGetCurrentSection() == -1) {
            if (!mFileInUse->ProjectOpenMainSection()) {
                SetStreamError(*mFileInUse, VQmtReader::eFileCorrupted, "while it opened the file's main section");
                ok = false;
            }
        } else if (stream == nullptr) {
            mFileInUse->FieldReadResetPosition();
        }
        // A given stream belongs to a caller that checked the password.
        if (ok && stream == nullptr && mFileInUse->IsPasswordProtected() &&
            !mFileInUse->CheckPassword(GetOptionString("PASSWORD"))) {
            mError.SetLastErrorID(VQmtReader::eWrongPassword);
            ok = false;
        }
    }

    // The target changes only once the file is known to be readable: a
    // wrong password or missing options leave it as it was.
    VTypeReadReferences references;
    std::vector<VString> types;
    const bool touched = ok;
    if (ok) {
        if (mScene != nullptr) {
            // Clearing takes the scene's producer cameras with the rest; a
            // scene that had them gets new ones, which the cameras of the
            // file's producer camera nodes then fill.
            VQmtGlobalCameraSettings* cameras = mScene->GetGlobalCameraSettings();
            const bool producers = cameras != nullptr && cameras->GetCameraProducerPerspective() != nullptr;
            mScene->Clear();
            if (producers)
                cameras->CreateProducerCameras();
        }
        if (mDocumentInfo != nullptr) {
            document->SetDocumentInfo(mDocumentInfo);
            mDocumentInfo = nullptr;
        }
        ok = ReadDescriptionSection(document);
    }
    if (ok) {
        mFileInUse->FieldReadResetPosition();
        ok = ReadReferenceSection(document, references);
        if (ok)
            ResolveReferences(document, references);
    }
    if (ok) {
        mFileInUse->FieldReadResetPosition();
        ok = ReadDefinitionSection(document, types);
    }
    if (ok) {
        mFileInUse->FieldReadResetPosition();
        if (mScene != nullptr)
            ReadCameraSwitcher(*mScene);
        mPoseSceneFailed = false;
        ReadObjectSection(document, types, references);
        // A character pose whose scene nests too deep, or is damaged, has
        // its reason in the error already.
        if (mPoseSceneFailed)
            ok = false;
        if (mScene != nullptr)
            ReadGlobalSettings(*mScene);
        ReadConnectionSection(document);
        // A node's attribute reaches it through the connections: the
        // cameras of the nodes read are known only now.
        if (mScene != nullptr) {
            SetupProducerCamerasAndSwitchers(*mScene);
            FinishGeometry(*mScene);
            mScene->BuildTextureLayersDirectArray();
            mScene->FixInheritType(mScene->GetRootNode());
        }
        if (GetOptionBool("TEXTURE", true))
            ReadMedia(document, "");
        // The takes name the objects by the ids the objects section gave
        // them, and the camera switcher's channels its node, which is known
        // only now. A take that cannot be read fails the read; the embedded
        // files are then left where they are.
        bool takes = true;
        if (GetOptionBool("ANIMATION", true) && mOptions->GetSummaryInfo().GetTakeInfoCount() > 0)
            takes = ReadDocumentAnimation(document);
        // The switcher's camera indices, keys of every take included, count
        // the scene's cameras in the order they were read.
        if (mScene != nullptr)
            ReorderCameraSwitcherIndices(*mScene);
        const bool embedded = takes && ReadEmbeddedFiles(document);
        // Every file written ends its main section with "Connections": an
        // ASCII file that lacks it was cut short between two records, which
        // its text cannot show otherwise.
        if (stream == nullptr && mFileInUse->FieldGetInstanceCount("Connections") == 0) {
            mError.SetLastError(VQmtReader::eFileCorrupted,
                                "The file ends before its \"Connections\" section: it was cut short.");
            ok = false;
        }
        // A binary file whose end is no section footer lost its end (the
        // part cut off may be a whole extension section).
        if (ok && stream == nullptr && !mFileInUse->ProjectEndsAtSectionFooter()) {
            mError.SetLastError(VQmtReader::eFileCorrupted,
                                "The file does not end with the footer of a section: it was cut short.");
            ok = false;
        }
        // A block the stream could not read was left out, or a value of it
        // was damaged: the read fails with the reason, keeping what was read.
        if (ok && TakeStreamDamage(*mFileInUse))
            ok = false;
        // An embedded file that could not be extracted fails the read, its
        // reason in the error.
        ok = ok && takes && embedded;
        if (ok)
            VQmtReaderQmt6::FixDocumentNames(document);
    }
    if (touched) {
        // The document's information names the file's media folder, also
        // after a read that failed part of the way.
        const VString media = mFileInUse->GetMediaDirectory(false);
        if (document->GetDocumentInfo() == nullptr)
            ObjectRecordFrame::JoinDocumentInfo(
                *document, VQmtMadeObject<VQmtDocumentInfo>(VQmtDocumentInfo::Create(&mManager, "")));
        if (VQmtDocumentInfo* info = document->GetDocumentInfo()) {
            VQmtProperty url = info->FindProperty("DocumentEmbeddedUrl");
            if (url.IsValid())
                url.Set(&media, eQmtString);
        }
    }

    mOptions = nullptr;
    progress->CloseSection();
    progress->ProgressDone();
    progress->Destroy(0);
    if (ok) {
        VQmtEventPostImport after(document);
        mManager.EmitPluginsEvent(after);
    }
    if (mFileInUse != nullptr)
        mFileInUse->ProjectSetXRefManager(previousXRefs);
    mFileInUse = nullptr;
    mScene = nullptr;
    return ok;
}

void VQmtReaderQmt7Impl::SetupProducerCamerasAndSwitchers(VQmtScene& scene)
{
    VQmtGlobalCameraSettings* settings = scene.GetGlobalCameraSettings();
    if (settings == nullptr)
        return;
    // The nodes of a camera or a switcher, in the order of their names when
    // read (in read order among equal names).
    std::vector<const std::pair<std::string, VQmtNode*>*> candidates;
    for (const auto& entry : mNodesRead)
        if (entry.second->GetCamera() != nullptr || entry.second->GetCameraSwitcher() != nullptr)
            candidates.push_back(&entry);
    std::stable_sort(candidates.begin(), candidates.end(),
                     [](const auto* a, const auto* b) { return a->first < b->first; });
    std::vector<VQmtNode*> switcherNodes;
    std::vector<VQmtNode*> producerNodes;
    for (const auto* entry : candidates) {
        VQmtNode* node = entry->second;
        if (VQmtCamera* camera = node->GetCamera()) {
            // The record of a producer camera (a node outside the tree)
            // has given the settings its camera and goes.
            if (settings->CopyProducerCamera(node->GetNameWithoutNameSpacePrefix(), camera) &&
                node->GetParent() == nullptr)
                producerNodes.push_back(node);
        }
        if (node->GetCameraSwitcher() != nullptr)
            switcherNodes.push_back(node);
    }
    RemoveReadNodes(producerNodes);
    if (switcherNodes.empty())
        return;
    // The last switcher read goes to the settings, which then own its node;
    // the nodes of the others leave every map before they are destroyed, so
    // that no later section finds a destroyed object.
    settings->SetCameraSwitcher(switcherNodes.back()->GetCameraSwitcher());
    switcherNodes.pop_back();
    RemoveReadNodes(switcherNodes);
}

void VQmtReaderQmt7Impl::RemoveReadNodes(const std::vector<VQmtNode*>& nodes)
{
    for (auto it = nodes.rbegin(); it != nodes.rend(); ++it) {
        VQmtNode* node = *it;
        const VQmtObject* gone[] = {node, node->GetNodeAttribute()};
        for (const VQmtObject* object : gone) {
            if (object == nullptr)
                continue;
            const auto id = mObjectIds.find(object);
            if (id != mObjectIds.end()) {
                mIdMap.erase(id->second);
                mObjectIds.erase(id);
            }
        }
        for (auto entry = mNodesRead.begin(); entry != mNodesRead.end(); ++entry) {
            if (entry->second == node) {
                mNodesRead.erase(entry);
                break;
            }
        }
        node->Destroy(false, false);
    }
}
