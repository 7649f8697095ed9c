// The frame of the reader of files before version 6: opening and closing,
// the choice of the form, the order of the read and the hand-over of the
// scene read to the caller.
#include "vqmtio/qmt5/VQmtReaderQmt.h"

#include "base/core/IProgress.h"
#include "base/diagnostics/VQmtUserNotification.h"
#include "base/files/FileSystem.h"
#include "base/files/PathFunctions.h"
#include "base/files/VFile.h"
#include "object/VQmtDocumentInfo.h"
#include "object/VQmtSdkManager.h"
#include "object/VQmtTakeInfo.h"
#include "object/datatypes/QmtTypes.h"
#include "scene/attributes/VQmtCamera.h"
#include "scene/attributes/VQmtCameraSwitcher.h"
#include "scene/graph/VQmtGlobalCameraSettings.h"
#include "scene/graph/VQmtGlobalSettings.h"
#include "scene/graph/VQmtNode.h"
#include "scene/graph/VQmtScene.h"
#include "vqmtio/VQmtImporter.h"
#include "vqmtio/VQmtStreamOptionsQmtReader.h"
#include "vqmtio/fieldstream/VQmt.h"
#include "vqmtio/fieldstream/VQmtFileHeaderInfo.h"
#include "vqmtio/qmt5/SceneContentMove.h"
#include "vqmtio/qmt6/VQmtReaderQmt6.h"

#include <algorithm>
#include <iterator>
#include <unordered_set>

VQmtReaderQmt::VQmtReaderQmt(VQmtSdkManager& manager, VQmtImporter* importer)
    : VQmtReader(manager), mFile(nullptr), mStream(nullptr), mImporter(importer), mOptions(nullptr),
      mRecords(new VQmtReaderQmt6(manager, importer)), mReadSwitcher(nullptr), mPoseSceneFailed(false),
      mHasRenderResolution(false),
      mRenderWidth(0.0), mRenderHeight(0.0)
{
}

VQmtReaderQmt::~VQmtReaderQmt()
{
    if (mFreshScene != nullptr)
        mFreshScene->Destroy();
    if (mFile != nullptr)
        FileClose();
}

void VQmtReaderQmt::GetVersion(int& major, int& minor, int& revision) const
{
    major = minor = revision = 0;
    if (mFile != nullptr)
        VQmt::ProjectConvertVersionNumber(mFile->ProjectGetSectionVersion(0), major, minor, revision);
}

int VQmtReaderQmt::GetImportMode() const
{
    if (mFile == nullptr)
        return 0;
    return mFile->IsEncrypted() ? 2 : mFile->IsBinary() ? 1 : 0;
}

bool VQmtReaderQmt::GetDefaultRenderResolution(VString& camera, VString& mode, double& width, double& height) const
{
    if (!mHasRenderResolution)
        return false;
    camera = mRenderCamera;
    mode = mRenderMode;
    width = mRenderWidth;
    height = mRenderHeight;
    return true;
}

bool VQmtReaderQmt::ReadPassword(const VString& password)
{
    VQmt* stream = mStream != nullptr ? mStream : mFile;
    if (stream == nullptr || !stream->IsPasswordProtected())
        return true;
    return stream->CheckPassword(password);
}

bool VQmtReaderQmt::GetBoolOption(const char* name, bool fallback) const
{
    return mOptions != nullptr ? mOptions->GetBoolOption(name, fallback) : fallback;
}

// ---- Open and close --------------------------------------------------------------------------

void VQmtReaderQmt::SetStreamError()
{
    VQmt* stream = mStream != nullptr ? mStream : mFile;
    const int id = stream->GetLastErrorID();
    mError.SetLastError(id >= 0 && id <= eFileNotCreated ? id : eStreamError, stream->GetLastErrorString());
}

bool VQmtReaderQmt::FileOpen(const char* fileName, bool)
{
    return FileOpen(fileName);
}

bool VQmtReaderQmt::FileOpen(const char* fileName)
{
    const VString path = MakeFullPathPosix(VGetCurrentDirectory(), fileName != nullptr ? fileName : "");
    // The file is only ever read: the stream gets a read-only file object,
    // which lives until the stream is closed.
    if (mFile != nullptr)
        mFile->ProjectClose();
    mHasRenderResolution = false;
    std::unique_ptr<VFile> disk(new VFile);
    if (!disk->Open(path, kFileModeRead, false)) {
        mError.SetLastError(eFileNotOpened, (VString("Unable to open file ") + path).Buffer());
        return false;
    }
    // The reader holds the file before the stream takes it, so that the
    // file outlives the stream also when the open stops half-way.
    mDiskFile = std::move(disk);
    if (!FileOpen(mDiskFile.get())) {
        mFile->ProjectClose();
        mDiskFile.reset();
        return false;
    }
    return true;
}

bool VQmtReaderQmt::FileOpen(VFile* file)
{
    mHasRenderResolution = false;
    if (mFile == nullptr)
        mFile = new VQmt;
    VQmtFileHeaderInfo localInfo;
    VQmtFileHeaderInfo* info =
        mImporter != nullptr && mImporter->GetFileHeaderInfo() != nullptr ? mImporter->GetFileHeaderInfo() : &localInfo;
    if (!mFile->ProjectOpen(file, false, false, info)) {
        SetStreamError();
        return false;
    }
    // A NaN size counts as given, as any size but zero does.
    const VDefaultRenderResolution& resolution = info->mDefaultRenderResolution;
    if (resolution.mResolutionW != 0.0 && resolution.mResolutionH != 0.0 && !resolution.mResolutionMode.IsEmpty()) {
        mHasRenderResolution = true;
        mRenderCamera = resolution.mCameraName;
        mRenderMode = resolution.mResolutionMode;
        mRenderWidth = resolution.mResolutionW;
        mRenderHeight = resolution.mResolutionH;
    }
    return true;
}

bool VQmtReaderQmt::FileClose()
{
    if (mFile == nullptr) {
        mError.SetLastErrorID(eFileNotOpened);
        return false;
    }
    const bool closed = mFile->ProjectClose();
    if (!closed) {
        if (mFile->GetLastErrorID() == eFileNotOpened)
            mError.SetLastErrorID(eFileNotOpened);
        else
            mError.SetLastError(eStreamError, mFile->GetLastErrorString());
    }
    delete mFile;
    mFile = nullptr;
    mDiskFile.reset();
    return closed;
}

// ---- Form ------------------------------------------------------------------------------------

bool VQmtReaderQmt::SetIsBeforeVersion6WithMainSection(bool openMainSection)
{
    int major = 0;
    int minor = 0;
    int revision = 0;
    VQmt::ProjectConvertVersionNumber(mStream->ProjectGetSectionVersion(0), major, minor, revision);
    if (openMainSection && !mStream->ProjectOpenMainSection())
        return false;
    bool before = major < 5 || (major == 5 && minor <= 7);
    if (major == 5 && minor == 8 && revision == 0)
        before = mStream->FieldGetInstanceCount("Definitions") == 0;
    mStream->SetIsBeforeVersion6(before);
    if (openMainSection)
        mStream->ProjectCloseSection();
    return true;
}

bool VQmtReaderQmt::IsModelForm() const
{
    return mStream != nullptr && mStream->IsBeforeVersion6();
}

bool VQmtReaderQmt::UpdateImportOptions(VQmtStreamOptions*)
{
    // Reading never writes its input: the reader holds the file read-only.
    mError.SetLastError(eUnidentifiedError, "The summary of a file is not rewritten: files are only read");
    return false;
}

// ---- Read ------------------------------------------------------------------------------------

bool VQmtReaderQmt::Read(VQmtDocument* document, VQmtStreamOptions* options)
{
    if (document == nullptr) {
        mError.SetLastErrorID(eInvalidDocumentHandle);
        return false;
    }
    if (!document->Is(VQmtScene::ClassId)) {
        mError.SetLastErrorID(eDocumentNotSupported);
        return false;
    }
    const bool read = Read(*static_cast<VQmtScene*>(document), options, nullptr);
    if (read && mFile != nullptr)
        AddNonFiniteWarning(mFile->GetNonFiniteNote());
    return read;
}

bool VQmtReaderQmt::Read(VQmtScene& scene, VQmtStreamOptions* options, VQmt* stream)
{
    mOptions = nullptr;
    // A nested read keeps a progress of its own, so that the outer read's
    // progress object outlives it.
    IProgress* progress = stream != nullptr ? VProgressCreate() : VGetGlobalProgress();
    progress->ProgressBegin();
    mObjectMap.clear();

    bool ok = true;
    if (options == nullptr || !options->Is(VQmtStreamOptionsQmtReader::ClassId)) {
        mError.SetLastErrorID(eStreamOptionsNotSet);
        ok = false;
    } else {
        mOptions = static_cast<VQmtStreamOptionsQmtReader*>(options);
    }
    mStream = stream != nullptr ? stream : mFile;
    if (ok && mStream == nullptr) {
        mError.SetLastErrorID(eFileNotOpened);
        ok = false;
    }
    // A step for the objects and one for each take read.
    const int steps = 1 + (ok ? mOptions->GetSummaryInfo().GetSelectedTakeInfoCount() : 0);
    progress->DivideSection(steps);
    // A block that does not parse leaves its mark on the stream: the read
    // fails with the stream's reason.
    const bool streamWasSound = mStream == nullptr || mStream->GetLastErrorID() < 0;

    if (ok) {
        if (mStream->ProjectGetCurrentSection() == -1) {
            if (!mStream->ProjectOpenMainSection()) {
                SetStreamError();
                ok = false;
            } else {
                SetIsBeforeVersion6WithMainSection(false);
            }
        } else if (stream == nullptr) {
            mStream->FieldReadResetPosition();
        }
        if (ok && stream == nullptr && !ReadPassword(mOptions->GetStringOption("PASSWORD"))) {
            mError.SetLastErrorID(eWrongPassword);
            ok = false;
        }
        if (ok && stream == nullptr && HoldsItsHeadOnly()) {
            mError.SetLastError(eFileCorrupted, "File is corrupted: the file ends before its models and the sections "
                                                "after them (the file is cut short)");
            ok = false;
        }
    }
    // A whole file goes on after its models with its takes and settings: a
    // file whose models come last may be cut before them.
    const bool endsAfterModels = ok && stream == nullptr && HoldsAnyOf({"Model"}) && !HoldsSectionsAfterModels();

    // The file is read into a scene of its own, which gives its content to
    // the caller's scene only when everything was read.
    mNodeNames.clear();
    mTargetNames.clear();
    mUpNodeNames.clear();
    mReadSwitcher = nullptr;
    if (ok) {
        // Held by the reader until it is destroyed below: a read stopped by
        // a throw (out of memory) leaves it to the reader's destructor.
        VQmtScene* fresh = mFreshScene = VQmtScene::Create(&mManager, "");
        // A scene with producer cameras gets those of the file.
        VQmtGlobalCameraSettings* cameras = scene.GetGlobalCameraSettings();
        if (fresh != nullptr && cameras != nullptr && cameras->GetCameraProducerPerspective() != nullptr &&
            fresh->GetGlobalCameraSettings() != nullptr)
            fresh->GetGlobalCameraSettings()->CreateProducerCameras();
        mRecords->SetStreamInUse(mStream);
        mRecords->SetOptionsInUse(mOptions);
        mScene = fresh;
        mCameraBackgrounds.clear();
        ok = fresh != nullptr && ReadScene(*fresh);
        mScene = nullptr;
        mCameraBackgrounds.clear();
        mTextureList.clear();
        if (ok && streamWasSound && mStream->GetLastErrorID() >= 0) {
            mError.SetLastError(eStreamError, mStream->GetLastErrorString());
            ok = false;
        }
        if (ok) {
            MoveSceneContent(*fresh, scene);
            if (mReadSwitcher != nullptr && scene.GetGlobalCameraSettings() != nullptr)
                scene.GetGlobalCameraSettings()->SetCameraSwitcher(mReadSwitcher);
        }
        mRecords->SetStreamInUse(nullptr);
        mRecords->SetOptionsInUse(nullptr);
        mFreshScene = nullptr;
        if (fresh != nullptr)
            fresh->Destroy();
        mReadSwitcher = nullptr;
        if (!ok) {
            // What the failed read made is gone with the fresh scene.
            mNodeNames.clear();
            mTargetNames.clear();
            mUpNodeNames.clear();
            mObjectMap.clear();
        }
    }

    if (ok && endsAfterModels)
        VQmtReader::Warn(
            "the file ends after its models, without the \"Takes\" section and the settings that follow them in a "
            "whole file: the scene was read without animation and without the scene's settings (the file may be "
            "cut short)");
    mStream = nullptr;
    mOptions = nullptr;
    progress->CloseSection();
    progress->ProgressDone();
    progress->Destroy(0);
    return ok;
}

bool VQmtReaderQmt::HoldsAnyOf(std::initializer_list<const char*> records) const
{
    for (const char* record : records) {
        if (mStream->FieldGetInstanceCount(record) > 0)
            return true;
    }
    return false;
}

bool VQmtReaderQmt::HoldsSectionsAfterModels() const
{
    return HoldsAnyOf({"Takes", "GoboManager", "SceneGenericPersistence", "AmbientRenderSettings", "FogOptions",
                       "ShadowPlanes", "Settings", "RendererSetting", "Device", "CHARACTER", "ACTOR", "Constraints"});
}

bool VQmtReaderQmt::HoldsItsHeadOnly() const
{
    // Every scene file holds one of these at least, an empty scene's too
    // (its scene information, its settings); one that holds none of them
    // was cut after its head (and its media and camera switcher, which come
    // first).
    return !HoldsAnyOf({"Model", "Definitions", "Objects", "Connections", "Document"}) && !HoldsSectionsAfterModels();
}

bool VQmtReaderQmt::ReadScene(VQmtScene& scene)
{
    const bool modelForm = IsModelForm();
    std::vector<std::string> types;
    ReadDefinitionSection(scene, types);
    ReadCameraSwitcher(scene);
    mStream->FieldReadResetPosition();

    if (!(modelForm ? ReadNode(scene) : ReadObjectSection(scene, types)))
        return false;
    VQmtNode* root = scene.GetRootNode();
    if (root != nullptr) {
        mObjectMap.erase("Model::Scene");
        mObjectMap.emplace("Model::Scene", root);
    }
    if (root != nullptr && !ReadHierarchy(*root))
        return false;
    if (!modelForm)
        SetupProducerCamerasAndSwitchers(scene);
    if (modelForm)
        CheckClusterIndices(scene);
    if (!ResolveCameraBackgrounds(scene))
        return false;

    RemoveDuplicateTextures(scene);
    RemoveDuplicateMaterials(scene);
    if (GetBoolOption("TEXTURE", true))
        ReadMedia(scene, "");
    if (GetBoolOption("GOBO", true))
        ReadGobos(scene);
    if (GetBoolOption("CHARACTER", true))
        ReadCharacters(scene);
    if (!ReadSceneGenericPersistenceSection(scene))
        return false;
    if (GetBoolOption("GLOBAL SETTINGS", true))
        ReadGlobalSettings(scene);
    if (!modelForm) {
        ReadConnectionSection(root);
        // Look-at targets and up nodes named in the models; the nodes are
        // all known once the objects are read.
        if (root != nullptr) {
            ResolveTargets(*root);
            ResolveUpNodes(*root);
        }
        // The clusters are on their geometries once connected.
        CheckClusterIndices(scene);
    }
    if (GetBoolOption("ANIMATION", true) && mOptions->GetSummaryInfo().GetTakeInfoCount() > 0 &&
        !ReadAnimation(scene))
        return false;
    if (!modelForm) {
        scene.BuildMaterialLayersDirectArray();
        scene.BuildTextureLayersDirectArray();
        if (root != nullptr)
            scene.FixInheritType(root);
    }
    ReorderCameraSwitcherIndices(scene);
    return true;
}

void VQmtReaderQmt::MoveSceneContent(VQmtScene& from, VQmtScene& to)
{
    MoveReadSceneContent(mManager, from, to);
    for (auto& entry : mObjectMap) {
        if (entry.second == from.GetRootNode())
            entry.second = to.GetRootNode();
    }
}

void VQmtReaderQmt::SetupProducerCamerasAndSwitchers(VQmtScene& scene)
{
    VQmtGlobalCameraSettings* settings = scene.GetGlobalCameraSettings();
    if (settings == nullptr)
        return;
    // Only the last switcher in name order stays; the nodes of the others
    // go. The switcher goes to the caller's settings after the move: those
    // of the scene being read would destroy it with that scene.
    std::vector<std::multimap<std::string, VQmtNode*>::iterator> switchers;
    for (auto entry = mNodeNames.begin(); entry != mNodeNames.end(); ++entry) {
        VQmtNode* node = entry->second;
        if (VQmtCamera* camera = node->GetCamera())
            settings->CopyProducerCamera(node->GetNameWithoutNameSpacePrefix(), camera);
        if (VQmtCameraSwitcher* switcher = node->GetCameraSwitcher()) {
            switchers.push_back(entry);
            mReadSwitcher = switcher;
        }
    }
    std::unordered_set<const VQmtObject*> gone;
    std::vector<VQmtNode*> destroyed;
    for (size_t i = 0; i + 1 < switchers.size(); ++i) {
        VQmtNode* node = switchers[i]->second;
        destroyed.push_back(node);
        gone.insert(node);
        gone.insert(node->GetNodeAttribute());
        mNodeNames.erase(switchers[i]);
    }
    for (auto it = mObjectMap.begin(); it != mObjectMap.end();)
        it = gone.count(it->second) > 0 ? mObjectMap.erase(it) : std::next(it);
    for (VQmtNode* node : destroyed)
        node->Destroy(false, false);
}

// ---- Names and warnings ----------------------------------------------------------------------

void VQmtReaderQmt::Warn(int id, const char* name, const char* description, const VString& detail)
{
    if (VQmtUserNotification* notification = mManager.GetUserNotification()) {
        notification->AddEntry(id, name, description, AccumulatorEntry::eWarning);
        notification->AddDetail(id, detail);
    }
}

void VQmtReaderQmt::WarnHierarchyTooDeep(const char* name)
{
    Warn(6303, "Hierarchy too deep",
         "Nodes nested deeper than the reader follows were hung under the scene's root.", VString(name));
}

void VQmtReaderQmt::AddNodeName(const VString& name, VQmtNode& node)
{
    mNodeNames.emplace(std::string(name.Buffer()), &node);
}

void VQmtReaderQmt::AddObject(const VString& fullName, VQmtObject& object)
{
    mObjectMap.emplace(std::string(fullName.Buffer()), &object);
}

VQmtObject* VQmtReaderQmt::FindObject(const char* fullName) const
{
    if (fullName == nullptr)
        return nullptr;
    const auto found = mObjectMap.find(fullName);
    return found != mObjectMap.end() ? found->second : nullptr;
}

VQmtNode* VQmtReaderQmt::FindNode(const char* name) const
{
    if (name == nullptr)
        return nullptr;
    const auto found = mNodeNames.find(name);
    return found != mNodeNames.end() ? found->second : nullptr;
}

int VQmtReaderQmt::FindString(const VString& text, const VArrayTemplate<VString*>& list)
{
    for (int i = 0; i < list.GetCount(); ++i) {
        if (list[i] != nullptr && *list[i] == text)
            return i;
    }
    return -1;
}
