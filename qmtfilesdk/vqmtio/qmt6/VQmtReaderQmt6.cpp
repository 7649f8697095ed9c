#include "vqmtio/qmt6/VQmtReaderQmt6.h"

#include "base/core/QmtSdkMemory.h"
#include "base/core/VOwnedStrings.h"
#include "scene/geometry/VQmtCluster.h"
#include "scene/shading/VQmtMaterialConverter.h"
#include "vqmtio/qmt6/ObjectRecordFrame.h"
#include "vqmtio/qmt6/SceneAsMade.h"
#include "vqmtio/qmt6/PropertyBlockReader.h"
#include "vqmtio/qmt6/Qmt6WriterObjects.h"

#include "object/VQmtTakeInfo.h"
#include "base/core/IProgress.h"
#include "base/files/FileSystem.h"
#include "base/files/PathFunctions.h"
#include "base/files/VFile.h"
#include "object/VQmtDocument.h"
#include "object/VQmtSdkManager.h"
#include "object/VQmtDocumentInfo.h"
#include "scene/assets/VQmtLibrary.h"
#include "scene/graph/VQmtNode.h"
#include "scene/attributes/VQmtCamera.h"
#include "scene/attributes/VQmtCameraSwitcher.h"
#include "scene/geometry/VQmtGeometry.h"
#include "scene/geometry/VQmtTrimNurbsSurface.h"
#include "scene/graph/VQmtGlobalCameraSettings.h"
#include "scene/graph/VQmtGlobalSettings.h"
#include "scene/graph/VQmtGlobalTimeSettings.h"
#include "scene/graph/VQmtPose.h"
#include "scene/graph/VQmtScene.h"
#include "vqmtio/VQmtEventPostImport.h"
#include "vqmtio/VQmtEventPreImport.h"
#include "vqmtio/VQmtImporter.h"
#include "vqmtio/VQmtStatisticsQmt.h"
#include "vqmtio/VQmtStreamOptionsQmtReader.h"
#include "vqmtio/VQmtXRefManager.h"
#include "vqmtio/fieldstream/VQmt.h"
#include "vqmtio/fieldstream/VQmtFileHeaderInfo.h"
#include "vqmtio/qmt6/VTypeReadReferences.h"

#include <algorithm>
#include <map>
#include <unordered_set>
#include <cstring>
#include <iterator>
#include <new>

VQmtReaderQmt6::VQmtReaderQmt6(VQmtSdkManager& manager, VQmtImporter* importer)
    : VQmtReader(manager), mFile(nullptr), mFileInUse(nullptr), mImporter(importer), mOptions(nullptr),
      mHasRenderResolution(false), mRenderWidth(0.0), mRenderHeight(0.0), mParseGlobalSettings(false),
      mAxisSystem(VQmtAxisSystem::HoxaYUp), mSystemUnit(VQmtSystemUnit::cm), mParseStatistics(false),
      mStatistics(nullptr)
{
}

VQmtReaderQmt6::~VQmtReaderQmt6()
{
    delete mStatistics;
    if (mFile != nullptr)
        FileClose();
    mTemplates.Clear();
}

void VQmtReaderQmt6::GetVersion(int& major, int& minor, int& revision) const
{
    major = minor = revision = 0;
    if (mFile != nullptr)
        VQmt::ProjectConvertVersionNumber(mFile->ProjectGetSectionVersion(0), major, minor, revision);
}

// ---- Open and close ------------------------------------------------------------------------

void VQmtReaderQmt6::SetStreamError(int fallback)
{
    const int id = mFile->GetLastErrorID();
    mError.SetLastError(id >= 0 && id <= eFileNotCreated ? id : fallback, mFile->GetLastErrorString());
}

bool VQmtReaderQmt6::FileOpen(const char* fileName, EFileOpenSpecialFlags flags)
{
    mParseGlobalSettings = (flags & eParseForGlobalSettings) != 0;
    mParseStatistics = (flags & eParseForStatistics) != 0;
    return FileOpen(fileName);
}

bool VQmtReaderQmt6::FileOpen(const char* fileName)
{
    mHasRenderResolution = false;
    if (mFile == nullptr)
        mFile = new VQmt;
    VString path = MakeFullPathPosix(VGetCurrentDirectory(), fileName != nullptr ? fileName : "");
    if (ExtractFileExtension(path).IsEmpty())
        path += ".qmt";
    VQmtFileHeaderInfo localInfo;
    VQmtFileHeaderInfo* info =
        mImporter != nullptr && mImporter->GetFileHeaderInfo() != nullptr ? mImporter->GetFileHeaderInfo() : &localInfo;

    // The file is only ever read: the stream gets a read-only file object.
    mFile->ProjectClose();
    std::unique_ptr<VFile> disk(new VFile);
    if (!disk->Open(path, kFileModeRead, false)) {
        mError.SetLastError(eFileNotOpened, (VString("Unable to open file ") + path).Buffer());
        return false;
    }
    // The reader holds the file before the stream takes it, so that the
    // file outlives the stream also when the open stops half-way.
    mDiskFile = std::move(disk);
    if (!mFile->ProjectOpen(mDiskFile.get(), false, false, info)) {
        SetStreamError(eStreamError);
        mFile->ProjectClose();
        mDiskFile.reset();
        return false;
    }

    const VDefaultRenderResolution& resolution = info->mDefaultRenderResolution;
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
    return true;
}

bool VQmtReaderQmt6::FileOpen(VFile* file)
{
    mHasRenderResolution = false;
    if (mFile == nullptr)
        mFile = new VQmt;
    VQmtFileHeaderInfo localInfo;
    VQmtFileHeaderInfo* info =
        mImporter != nullptr && mImporter->GetFileHeaderInfo() != nullptr ? mImporter->GetFileHeaderInfo() : &localInfo;
    if (mFile->ProjectOpen(file, false, false, info))
        return true;
    SetStreamError(eStreamError);
    return false;
}

bool VQmtReaderQmt6::FileClose()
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

// ---- Queries ---------------------------------------------------------------------------------

bool VQmtReaderQmt6::GetAxisInfo(VQmtAxisSystem* axisSystem, VQmtSystemUnit* systemUnit)
{
    if (axisSystem == nullptr || systemUnit == nullptr)
        return false;
    *axisSystem = mAxisSystem;
    *systemUnit = mSystemUnit;
    return true;
}

bool VQmtReaderQmt6::GetStatistics(VQmtStatistics* statistics)
{
    if (statistics == nullptr)
        return false;
    if (mStatistics != nullptr) {
        *statistics = *mStatistics;
        return true;
    }
    statistics->Reset();
    return false;
}

int VQmtReaderQmt6::GetImportMode() const
{
    if (mFile == nullptr)
        return 0;
    return mFile->IsEncrypted() ? 2 : mFile->IsBinary() ? 1 : 0;
}

bool VQmtReaderQmt6::GetDefaultRenderResolution(VString& camera, VString& mode, double& width, double& height) const
{
    if (!mHasRenderResolution)
        return false;
    camera = mRenderCamera;
    mode = mRenderMode;
    width = mRenderWidth;
    height = mRenderHeight;
    return true;
}

int VQmtReaderQmt6::FindString(const VString& text, const VArrayTemplate<VString*>& list)
{
    for (int i = 0; i < list.GetCount(); ++i) {
        if (list[i] != nullptr && list[i]->Compare(text) == 0)
            return i;
    }
    return -1;
}

bool VQmtReaderQmt6::ReadDefinitionSectionForStats()
{
    if (mFile == nullptr)
        return false;
    if (mStatistics == nullptr)
        mStatistics = new VQmtStatisticsQmt;
    if (!mFile->ProjectOpenMainSection())
        return false;
    ObjectRecordFrame::ReadDefinitionCounts(mFile, *mStatistics);
    mFile->FieldReadResetPosition();
    mFile->ProjectCloseSection();
    return true;
}

bool VQmtReaderQmt6::ReadDescriptionSection(VQmtDocument*, VString& name)
{
    name.Empty();
    VQmt* stream = Stream();
    if (stream->FieldReadBegin("Document")) {
        if (stream->FieldReadBlockBegin()) {
            name = stream->FieldReadC("Name", "");
            stream->FieldReadBlockEnd();
        }
        stream->FieldReadEnd();
    }
    return true;
}

// ---- Options -----------------------------------------------------------------------------------

bool VQmtReaderQmt6::GetOptionBool(const char* name, bool fallback) const
{
    return mOptions != nullptr ? mOptions->GetBoolOption(name, fallback) : fallback;
}

VString VQmtReaderQmt6::GetOptionString(const char* name) const
{
    return mOptions != nullptr ? mOptions->GetStringOption(name) : VString();
}

bool VQmtReaderQmt6::TakeStreamDamage(VQmt& stream)
{
    if (stream.GetLastErrorID() != VQmt::eFileCorrupted)
        return false;
    mError.SetLastError(eFileCorrupted, stream.GetLastErrorString());
    return true;
}

VQmtStreamOptions* VQmtReaderQmt6::GetReadOptions(bool parseMainSection)
{
    return GetReadOptions(nullptr, parseMainSection);
}

namespace {

void SetOption(VQmtStreamOptions& options, const char* name, bool value)
{
    VQmtProperty option = options.GetOption(name);
    if (option.IsValid())
        option.Set(&value, eQmtBool);
}

void SetOption(VQmtStreamOptions& options, const char* name, int value)
{
    VQmtProperty option = options.GetOption(name);
    if (option.IsValid())
        option.Set(&value, eQmtInteger);
}

} // namespace

VQmtStreamOptions* VQmtReaderQmt6::GetReadOptions(VQmt* stream, bool parseMainSection)
{
    // The options are the caller's once returned; until then, whatever ends
    // the look (a throw for want of memory included) gives them back.
    VQmtMadeObject<VQmtStreamOptionsQmtReader> options(VQmtStreamOptionsQmtReader::Create(&mManager, ""));
    if (!options)
        return nullptr;
    VQmt* used = stream != nullptr ? stream : mFile;
    if (used == nullptr) {
        mError.SetLastErrorID(eFileNotOpened);
        return nullptr;
    }
    VQmt* previous = mFileInUse;
    mFileInUse = used;
    bool ok = false;
    if (used->ProjectGetCurrentSection() == -1) {
        int sectionIndex = -1;
        if (ReadOptionsInExtensionSection(*options, sectionIndex)) {
            ok = true;
        } else if (parseMainSection) {
            if (used->ProjectOpenMainSection()) {
                // The summary is not written back: reading never changes the file.
                ReadOptionsInMainSection(*options);
                used->ProjectCloseSection();
                ok = !TakeStreamDamage(*used);
            } else {
                // Out of memory or past the most a file may take, the
                // stream's reason stands alone: the file is not damaged.
                mError.SetLastError(eFileCorrupted, used->ProjectSectionRefused()
                                                        ? VString(used->GetLastErrorString())
                                                        : MainSectionError(used->GetLastErrorString()));
            }
        }
    } else if (parseMainSection) {
        ReadOptionsInMainSection(*options);
        ok = !TakeStreamDamage(*used);
    }
    mFileInUse = previous;
    return ok ? options.Release() : nullptr;
}

bool VQmtReaderQmt6::ReadOptionsInExtensionSection(VQmtStreamOptionsQmtReader& options, int& sectionIndex)
{
    VQmt* stream = Stream();
    for (int index = stream->ProjectGetExtensionSectionCount() - 1; index >= 0; --index) {
        if (!stream->ProjectOpenExtensionSection(index))
            continue;
        if (!stream->FieldReadBegin("Summary")) {
            stream->ProjectCloseSection();
            continue;
        }
        sectionIndex = index;
        if (stream->FieldReadBlockBegin()) {
            const int version = stream->FieldReadI("Version", 100);
            SetOption(options, "TEMPLATE", stream->FieldReadI("Template", 0) != 0);
            SetOption(options, "PASSWORD ENABLE", stream->FieldReadI("PasswordProtection", 0) != 0);
            if (stream->FieldReadBegin("ContentCount")) {
                if (stream->FieldReadBlockBegin()) {
                    static const char* const kCounts[][2] = {
                        {"Model", "MODEL COUNT"}, {"Device", "DEVICE COUNT"},         {"Character", "CHARACTER COUNT"},
                        {"Actor", "ACTOR COUNT"}, {"Constraint", "CONSTRAINT_COUNT"}, {"Media", "MEDIA COUNT"},
                    };
                    for (const auto& count : kCounts)
                        SetOption(options, count[1], stream->FieldReadI(count[0], 0));
                    stream->FieldReadBlockEnd();
                }
                stream->FieldReadEnd();
            }
            if (version > 100)
                options.GetSummaryInfo().SetSceneInfo(ReadSceneInfo());
            ReadTakeOptions(options);
            stream->FieldReadBlockEnd();
        }
        stream->FieldReadEnd();
        stream->ProjectCloseSection();
        return true;
    }
    return false;
}

void VQmtReaderQmt6::ReadOptionsInMainSection(VQmtStreamOptionsQmtReader& options)
{
    VQmt* stream = Stream();
    stream->FieldReadResetPosition();
    SetOption(options, "PASSWORD ENABLE", stream->IsPasswordProtected());
    const int models = stream->FieldGetInstanceCount("Model");
    SetOption(options, "MODEL COUNT", models);
    for (int i = 0; i < models; ++i) {
        if (!stream->FieldReadBegin("Model", i))
            break;
        const char* name = stream->FieldReadC();
        const char* last = name != nullptr ? strrchr(name, ':') : nullptr;
        const bool marker = strcmp(last != nullptr ? last + 1 : (name != nullptr ? name : ""), "~qmtexport~") == 0;
        stream->FieldReadEnd();
        if (marker) {
            SetOption(options, "TEMPLATE", true);
            break;
        }
    }
    SetOption(options, "DEVICE COUNT", stream->FieldGetInstanceCount("Device"));
    stream->FieldReadResetPosition();
    ReadTakeOptions(options);
    stream->FieldReadResetPosition();
}

// ---- Read ------------------------------------------------------------------------------------

bool VQmtReaderQmt6::Read(VQmtDocument* document, VQmtStreamOptions* options)
{
    if (document == nullptr) {
        mError.SetLastErrorID(eInvalidDocumentHandle);
        return false;
    }
    const bool read = Read(document, options, nullptr);
    if (read && mFile != nullptr)
        AddNonFiniteWarning(mFile->GetNonFiniteNote());
    return read;
}

bool VQmtReaderQmt6::Read(VQmtDocument* document, VQmtStreamOptions* options, VQmt* stream)
{
    if (document == nullptr) {
        mError.SetLastErrorID(eInvalidDocumentHandle);
        return false;
    }
    return ReadInto(document, options, stream);
}

bool VQmtReaderQmt6::ReadContent(VQmtDocument* document, VQmtScene* scene, bool direct, const SceneAsMade* asMade,
                                 unsigned long failuresAtStart)
{
    mTemplates.Clear();
    mObjectMap.Clear();
    // Type names are learnt afresh for each file.
    mPropertyRecords.reset();
    bool ok = true;
    // Unless read directly, a scene is read into a fresh scene whose content
    // replaces the target's only when the read succeeds: a failed read
    // leaves the target as it was.
    VQmtScene* fresh = scene != nullptr && !direct ? VQmtScene::Create(&mManager, "") : nullptr;
    // A read that throws part-way gives the fresh scene back with what it
    // read into it.
    struct FreshBack
    {
        VQmtScene*& mFresh;
        ~FreshBack()
        {
            if (mFresh != nullptr)
                mFresh->Destroy();
        }
    } freshBack{fresh};
    VQmtScene* intoScene = direct ? scene : fresh;
    if (intoScene != nullptr)
        KeepFixUpLists(*intoScene);
    VQmtDocument* into = intoScene != nullptr ? intoScene : document;
    mNodeRecords.clear();
    mMade = MadeKinds();
    mReadSwitcher = nullptr;
    VTypeReadReferences references;
    std::vector<ObjectTypeInfo> types;
    // The move into the target takes the time settings but for the time
    // line's span, which the target keeps: the span the file gives goes
    // across on its own.
    bool timeLineRead = false;
    if (ok) {
        VString name;
        ReadDescriptionSection(into, name);
        into->SetInitialName(name);
        into->SetName(name);

        ok = ReadReferenceSection(document, references);
    }
    if (ok) {
        for (int i = 0; i < mManager.GetDocumentCount(); ++i) {
            VQmtDocument* other = mManager.GetDocument(i);
            // Neither the scene read into nor the one a direct read compares
            // its target with holds what the file refers to.
            if (other == nullptr || other == document || other == into ||
                (asMade != nullptr && asMade->IsScene(other)))
                continue;
            if (other->GetRootDocument() != document->GetRootDocument())
                references.ResolveForDocument(document, other, false);
            else if (document->Is(VQmtLibrary::ClassId) && other->Is(VQmtLibrary::ClassId) &&
                     other != static_cast<VQmtDocument*>(mManager.GetRootLibrary()) &&
                     other != static_cast<VQmtDocument*>(mManager.GetUserLibraries()) &&
                     other != static_cast<VQmtDocument*>(mManager.GetSystemLibraries()))
                references.ResolveForDocument(document, other, true);
        }
        if (!references.AreAllExternalReferencesResolved())
            mError.SetLastErrorID(eUnidentifiedError);

        ok = ReadDefinitionSection(into, types);
    }
    if (ok) {
        if (intoScene != nullptr)
            ReadCameraSwitcher(*intoScene);
        mFileInUse->FieldReadResetPosition();
        mPoseSceneFailed = false;
        ReadObjectSection(into, types, references);
        ok = !mPoseSceneFailed;
        if (intoScene != nullptr && intoScene->GetRootNode() != nullptr)
            mObjectMap.Assign("Model::Scene", intoScene->GetRootNode());
        if (intoScene != nullptr)
            SetupProducerCamerasAndSwitchers(*intoScene);
        if (GetOptionBool("TEXTURE", true))
            ReadMedia(into, "");
        if (intoScene != nullptr && GetOptionBool("GLOBAL SETTINGS", true)) {
            VQmt* file = mFileInUse;
            if (file->FieldReadBegin("Version5")) {
                if (file->FieldReadBlockBegin()) {
                    ReadGlobalLightSettings(*intoScene);
                    timeLineRead = ReadTimeSettings(*intoScene);
                    ReadCameraSettings(*intoScene);
                    file->FieldReadBlockEnd();
                }
                file->FieldReadEnd();
            }
        }
        ReadConnectionSection(into);
        if (GetOptionBool("ANIMATION", true) && mOptions->GetSummaryInfo().GetTakeInfoCount() > 0)
            ok = ReadDocumentAnimation(into);
        // A block the stream could not read was left out, or a value of it
        // was damaged: the scene would miss what it held, so the read fails.
        if (ok && TakeStreamDamage(*mFileInUse))
            ok = false;
        if (ok && intoScene != nullptr)
            RunFixUps(*intoScene);
    }

    if (ok && RanShort(failuresAtStart))
        ok = false;
    if (ok && fresh != nullptr) {
        MoveSceneContent(*fresh, *scene);
        const VQmtGlobalTimeSettings* readTime = fresh->GetGlobalTimeSettings();
        VQmtGlobalTimeSettings* time = scene->GetGlobalTimeSettings();
        if (timeLineRead && readTime != nullptr && time != nullptr) {
            VTimeSpan span;
            readTime->GetTimelineDefautTimeSpan(span);
            time->SetTimelineDefautTimeSpan(span);
        }
    }
    // The switcher read goes to the target's settings once the read holds.
    if (ok && scene != nullptr && mReadSwitcher != nullptr && scene->GetGlobalCameraSettings() != nullptr)
        scene->GetGlobalCameraSettings()->SetCameraSwitcher(mReadSwitcher);
    if (fresh != nullptr) {
        fresh->Destroy();
        fresh = nullptr;
    }
    mReadSwitcher = nullptr;
    return ok;
}

bool VQmtReaderQmt6::ReadDirectly(VQmtScene& scene, const SceneAsMade& asMade, unsigned long failuresAtStart)
{
    // A read that fails or throws leaves the scene as made again, as the
    // read through a fresh scene leaves it.
    bool ok = false;
    bool frameKept = true;
    try {
        ok = ReadContent(&scene, &scene, true, &asMade, failuresAtStart);
        frameKept = !ok || asMade.KeepsItsFrame(scene);
    } catch (...) {
        asMade.Restore(scene);
        throw;
    }
    if (ok && frameKept)
        return true;
    asMade.Restore(scene);
    if (ok) {
        // The file gave the scene or its root node something besides their
        // members and children, which the move leaves with the fresh scene:
        // the scene is read again that way, for the same result.
        mFileInUse->FieldReadResetPosition();
        ok = ReadContent(&scene, &scene, false, &asMade, failuresAtStart);
    }
    return ok;
}

bool VQmtReaderQmt6::EndsBeforeAnnouncedSection()
{
    VQmt* file = mFileInUse;
    // The definitions count the objects of each type that follow them: how
    // many in all, the read put back at the file's start after.
    auto definedObjects = [file]() {
        VQmtStatisticsQmt counts;
        ObjectRecordFrame::ReadDefinitionCounts(file, counts);
        file->FieldReadResetPosition();
        long long objects = 0;
        VString type;
        for (int i = 0, count = 0; counts.GetItemPair(i, type, count); ++i)
            objects += count > 0 ? count : 0;
        return objects;
    };
    if (file->FieldGetInstanceCount("Objects") == 0) {
        const long long objects = definedObjects();
        if (objects > 0) {
            const std::string text = "File is corrupted: the file ends before its \"Objects\" section, which its "
                                     "\"Definitions\" section counts " +
                                     std::to_string(objects) + " objects for (the file is cut short)";
            mError.SetLastError(eFileCorrupted, text.c_str());
            return true;
        }
        return false;
    }
    // The objects the definitions count are in the objects section: one
    // that holds none of them was damaged or cut inside.
    if (file->FieldReadBegin("Objects")) {
        int held = 0;
        if (file->FieldReadBlockBegin()) {
            for (int i = 0; i < file->FieldGetCount(); ++i) {
                const char* name = file->FieldGetName(i);
                held += name != nullptr ? file->FieldGetInstanceCount(name) : 0;
            }
            file->FieldReadBlockEnd();
        }
        file->FieldReadEnd();
        const long long objects = definedObjects();
        if (held == 0 && objects > 0) {
            const std::string text = "File is corrupted: its \"Objects\" section holds none of the " +
                                     std::to_string(objects) +
                                     " objects its \"Definitions\" section counts (the file is damaged or cut "
                                     "short)";
            mError.SetLastError(eFileCorrupted, text.c_str());
            return true;
        }
    }
    // Every node is joined to the scene or to its parent by a connection.
    if (file->FieldGetInstanceCount("Connections") == 0 && file->FieldReadBegin("Objects")) {
        int models = 0;
        if (file->FieldReadBlockBegin()) {
            models = file->FieldGetInstanceCount("Model");
            file->FieldReadBlockEnd();
        }
        file->FieldReadEnd();
        file->FieldReadResetPosition();
        if (models > 0) {
            const std::string text = "File is corrupted: the file ends before its \"Connections\" section, which "
                                     "must join the " +
                                     std::to_string(models) +
                                     " models of its \"Objects\" section to the scene (the file is cut short)";
            mError.SetLastError(eFileCorrupted, text.c_str());
            return true;
        }
    }
    return false;
}

const char* VQmtReaderQmt6::EndsBeforeTakes()
{
    VQmt* file = mFileInUse;
    if (file->FieldGetInstanceCount("Takes") > 0 || file->FieldGetInstanceCount("Version5") > 0)
        return nullptr;
    if (file->FieldGetInstanceCount("Connections") > 0)
        return "Connections";
    return file->FieldGetInstanceCount("Objects") > 0 ? "Objects" : nullptr;
}

bool VQmtReaderQmt6::RanShort(unsigned long failuresAtStart)
{
    if (QmtSdkAllocationFailures() == failuresAtStart)
        return false;
    mError.SetLastError(eUnidentifiedError, "out of memory");
    return true;
}

bool VQmtReaderQmt6::ReadInto(VQmtDocument* document, VQmtStreamOptions* options, VQmt* stream)
{
    VQmtScene* scene = dynamic_cast<VQmtScene*>(document);
    mOptions = nullptr;
    IProgress* progress = VGetGlobalProgress();
    progress->ProgressBegin();

    VQmtEventPreImport before(document);
    mManager.EmitPluginsEvent(before);

    bool ok = true;
    const char* endsBeforeTakes = nullptr;
    // A read during which an allocation failed may lack what could not be
    // held (a name, a connection): it fails, before anything moves into the
    // target when the failure came before the move.
    const unsigned long failuresAtStart = QmtSdkAllocationFailures();
    VQmt* ownFile = mFile;
    if (options == nullptr || !options->Is(VQmtStreamOptionsQmtReader::ClassId)) {
        mError.SetLastErrorID(eStreamOptionsNotSet);
        ok = false;
    } else {
        mOptions = static_cast<VQmtStreamOptionsQmtReader*>(options);
        if (stream != nullptr)
            mFile = stream;
        else if (mFile == nullptr) {
            mError.SetLastErrorID(eFileNotOpened);
            ok = false;
        }
    }
    mFileInUse = ok ? mFile : nullptr;

    const IQmtXRefProjects* previousXRefs = nullptr;
    if (mFileInUse != nullptr) {
        previousXRefs = mFileInUse->ProjectGetXRefManager();
        mFileInUse->ProjectSetXRefManager(mManager.GetXRefManager());
    }

    // A step for the objects and one for each take read.
    const int steps = 1 + (ok ? mOptions->GetSummaryInfo().GetSelectedTakeInfoCount() : 0);
    progress->DivideSection(steps);

    if (ok) {
        if (mFileInUse->ProjectGetCurrentSection() == -1) {
            if (!mFileInUse->ProjectOpenMainSection()) {
                SetStreamError(eStreamError);
                ok = false;
            }
        } else if (stream == nullptr) {
            mFileInUse->FieldReadResetPosition();
        }
        if (ok && stream == nullptr) {
            const VString password = GetOptionString("PASSWORD");
            if (mFileInUse->IsPasswordProtected() && !mFileInUse->CheckPassword(password)) {
                mError.SetLastErrorID(eWrongPassword);
                ok = false;
            }
        }
        // Every file holds its definitions and objects, an empty scene's
        // too: a file with neither (its head alone) was cut before them.
        if (ok && stream == nullptr && mFileInUse->FieldGetInstanceCount("Definitions") == 0 &&
            mFileInUse->FieldGetInstanceCount("Objects") == 0) {
            mError.SetLastError(eFileCorrupted, "File is corrupted: the file ends before its \"Definitions\" and "
                                                "\"Objects\" sections (it holds its head only: the file is cut "
                                                "short)");
            ok = false;
        }
        if (ok && stream == nullptr)
            ok = !EndsBeforeAnnouncedSection();
        endsBeforeTakes = ok && stream == nullptr ? EndsBeforeTakes() : nullptr;
    }

    // A target that is as a scene just made (the common case: importers
    // pass one) is read into directly; any other scene through a fresh one,
    // so that a failed read leaves it as it was. The scene compared with
    // goes before the end of the read is told.
    if (ok) {
        std::unique_ptr<SceneAsMade> asMade;
        if (scene != nullptr && stream == nullptr) {
            asMade.reset(new SceneAsMade(mManager, scene->GetInitialName()));
            // A file that gives the scene or its root node more than members
            // and children goes the other way from the start, rather than be
            // read twice.
            if (!asMade->Holds(*scene) || ConnectsTheSceneItself())
                asMade.reset();
        }
        ok = asMade != nullptr ? ReadDirectly(*scene, *asMade, failuresAtStart)
                               : ReadContent(document, scene, false, nullptr, failuresAtStart);
    }
    if (mFileInUse != nullptr) {
        const VString media = mFileInUse->GetMediaDirectory(false);
        if (!media.IsEmpty() && ok) {
            if (document->GetDocumentInfo() == nullptr)
                ObjectRecordFrame::JoinDocumentInfo(
                    *document, VQmtMadeObject<VQmtDocumentInfo>(VQmtDocumentInfo::Create(&mManager, "")));
            if (VQmtDocumentInfo* info = document->GetDocumentInfo()) {
                VQmtProperty url = info->FindProperty("DocumentEmbeddedUrl");
                if (url.IsValid())
                    url.Set(&media, eQmtString);
            }
        }
    }
    if (ok)
        FixDocumentNames(document);
    if (ok && RanShort(failuresAtStart))
        ok = false;
    if (ok && endsBeforeTakes != nullptr)
        Warn(std::string("the file ends after its \"") + endsBeforeTakes +
             "\" section, without the \"Takes\" and \"Version5\" sections that follow it in a whole file: the "
             "scene was read without animation and without the scene's settings (the file may be cut short)");

    mFile = ownFile;
    mOptions = nullptr;
    mPropertyRecords.reset();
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
    return ok;
}

void VQmtReaderQmt6::MoveSceneContent(VQmtScene& from, VQmtScene& to)
{
    std::vector<VQmtTakeInfo> takeInfos;
    // The take names come from every member: looked for only when there is
    // a description to keep.
    if (from.GetTakeInfoCount() > 0) {
        VOwnedStrings takes;
        from.FillTakeNameArray(takes.Strings());
        for (int i = 0; i < takes.GetCount(); ++i) {
            if (const VQmtTakeInfo* info = from.GetTakeInfo(takes[i]))
                takeInfos.push_back(*info);
        }
    }
    to.Clear();
    to = from;
    MoveGlobalSettings(from, to);
    to.SetInitialName(from.GetInitialName());
    to.SetName(from.GetName());
    // The information read goes across whole: a copy would lose the flags
    // the file gives it and its properties.
    from.HandDocumentInfoTo(to);
    VQmtNode* fromRoot = from.GetRootNode();
    VQmtNode* toRoot = to.GetRootNode();
    while (fromRoot != nullptr && toRoot != nullptr && fromRoot->GetChildCount() > 0)
        toRoot->AddChild(fromRoot->GetChild(0));

    // The settings object went across already: another one the file gave
    // moves as any member.
    const VQmtObject* kept[] = {fromRoot, from.GetDocumentInfo()};
    std::vector<VQmtObject*> members;
    VQmtProperty& root = from.GetRootProperty();
    for (VQmtObject* object : root.GetSrcObjects()) {
        if (object != nullptr && std::find(std::begin(kept), std::end(kept), object) == std::end(kept))
            members.push_back(object);
    }
    // Each member joins the target before it leaves the scene read: while
    // it still has a document, joining one walks none of its properties
    // (the members reachable from it move by themselves).
    // A member that cannot join the target for want of memory stays with
    // the scene read, which gives it back when the read stops.
    const unsigned long failuresBefore = QmtSdkAllocationFailures();
    VQmtProperty& target = to.GetRootProperty();
    // The target's lists of its objects and of its poses (which the naming
    // of the members of its sub-documents, and the destruction of the scene
    // read's root node, go through after the move) take each member as it
    // joins.
    target.KeepSrcObjectList(VQmtObject::ClassId);
    target.KeepSrcObjectList(VQmtPose::ClassId);
    for (VQmtObject* object : members) {
        if (!target.ConnectSrcObject(object) && QmtSdkAllocationFailures() != failuresBefore &&
            !target.IsConnectedSrcObject(object))
            throw std::bad_alloc();
    }
    // Nothing asks the scene read for its objects by class any more: its
    // lists of them go rather than follow every member out.
    root.DropConnectionViews();
    // Only the members moved leave the scene read, from the last: its root
    // node and information stay without being connected again
    // (which could fail for want of memory and leave them with no scene),
    // and each is found at once at the end of the list.
    for (auto it = members.rbegin(); it != members.rend(); ++it) {
        if (!root.DisconnectSrcObject(*it) && root.IsConnectedSrcObject(*it))
            throw std::bad_alloc();
    }
    // Properties that the file connects the document itself to.
    std::vector<VQmtProperty> destinations;
    for (int i = 0; i < root.GetDstPropertyCount(); ++i)
        destinations.push_back(root.GetDstProperty(i));
    for (VQmtProperty& destination : destinations) {
        destination.DisconnectSrcObject(&from);
        destination.ConnectSrcObject(&to);
    }
    mObjectMap.ForEachValue([fromRoot, toRoot](VQmtObject*& value) {
        if (value == fromRoot)
            value = toRoot;
    });
    // The take descriptions read go with their takes' objects, and the take
    // read as current stays current.
    for (const VQmtTakeInfo& info : takeInfos)
        to.SetTakeInfo(info);
    std::string take(from.GetCurrentTakeName() != nullptr ? from.GetCurrentTakeName() : "");
    if (!take.empty())
        to.SetCurrentTake(&take[0]);
}

void VQmtReaderQmt6::MoveGlobalSettings(VQmtScene& from, VQmtScene& to)
{
    // The assignment of the scenes copies the settings' values; what the
    // file gave them besides (user properties, flags) goes with the object
    // read, which takes the place of the target's own, where it stood.
    VQmtGlobalSettings* read = from.GetGlobalSettings();
    VQmtGlobalSettings* own = to.GetGlobalSettings();
    if (read == nullptr || own == nullptr)
        return;
    VQmtProperty& target = to.GetRootProperty();
    if (!target.ConnectSrcObject(read) && !target.IsConnectedSrcObject(read))
        throw std::bad_alloc();
    own->Destroy();
    VQmtProperty& root = from.GetRootProperty();
    if (!root.DisconnectSrcObject(read) && root.IsConnectedSrcObject(read))
        throw std::bad_alloc();
}

void VQmtReaderQmt6::KeepFixUpLists(VQmtScene& scene)
{
    // The passes after the objects (the fix-ups, the settings, the move into
    // the target) count and find the scene's objects by these classes. A
    // node destroyed anywhere asks every scene for its poses: a scene read
    // into directly keeps that list as its members join, rather than have
    // it made from all of them at the first such question.
    const VQmtProperty& root = scene.GetRootProperty();
    for (const kQmtClassId* id : {&VQmtObject::ClassId, &VQmtNode::ClassId, &VQmtGeometry::ClassId,
                                  &VQmtGlobalSettings::ClassId, &VQmtPose::ClassId})
        root.KeepSrcObjectList(*id);
}

void VQmtReaderQmt6::SetupProducerCamerasAndSwitchers(VQmtScene& scene)
{
    VQmtGlobalCameraSettings* settings = scene.GetGlobalCameraSettings();
    if (settings == nullptr)
        return;
    // Most files hold no camera or switcher at all, which one walk in record
    // order finds without making the name order below (a camera or a
    // switcher is a node's default attribute of that type).
    bool any = false;
    for (size_t i = 0; i < mNodeRecords.size() && !any; ++i) {
        const VQmtNodeAttribute* attribute = mNodeRecords[i].second->GetNodeAttribute();
        const VQmtNodeAttribute::EAttributeType type =
            attribute != nullptr ? attribute->GetAttributeType() : VQmtNodeAttribute::eUnidentified;
        any = type == VQmtNodeAttribute::eCamera || type == VQmtNodeAttribute::eCameraSwitcher;
    }
    if (!any)
        return;
    // The nodes are looked at in name order, the first node of a name for it.
    std::map<std::string, VQmtNode*> nodeSet;
    for (const auto& record : mNodeRecords)
        nodeSet.emplace(record.first, record.second);
    // Only the last switcher read stays; the nodes of the others go. The
    // settings of the scene being read do not take it: they would destroy
    // it with that scene. It goes to the target's settings after the move.
    std::vector<std::string> switcherNodes;
    for (auto& entry : nodeSet) {
        VQmtNode* node = entry.second;
        if (VQmtCamera* camera = node->GetCamera())
            settings->CopyProducerCamera(node->GetNameWithoutNameSpacePrefix(), camera);
        if (VQmtCameraSwitcher* switcher = node->GetCameraSwitcher()) {
            switcherNodes.push_back(entry.first);
            mReadSwitcher = switcher;
        }
    }
    std::unordered_set<const VQmtObject*> gone;
    std::vector<VQmtNode*> destroyed;
    for (size_t i = 0; i + 1 < switcherNodes.size(); ++i) {
        const auto found = nodeSet.find(switcherNodes[i]);
        destroyed.push_back(found->second);
        gone.insert(found->second);
        gone.insert(found->second->GetNodeAttribute());
        nodeSet.erase(found);
    }
    if (!gone.empty())
        mObjectMap.EraseIf([&gone](const VQmtObject* value) { return gone.count(value) > 0; });
    for (VQmtNode* node : destroyed)
        node->Destroy(false, false);
}

void VQmtReaderQmt6::RunFixUps(VQmtScene& scene)
{
    scene.ReindexMaterialConnections();
    scene.BuildTextureLayersDirectArray();
    // Only a node read from an old record, or one a referenced object
    // brought, can have an inherit type to fix.
    if (mMade.mOldInheritType || mMade.mReferenced)
        scene.FixInheritType(scene.GetRootNode());
    ReorderCameraSwitcherIndices(scene);
    // The passes below give work only to geometries and clusters: a read
    // that made neither, nor brought a referenced object, leaves them out
    // rather than look at every member and node.
    if (!mMade.mGeometry && !mMade.mCluster && !mMade.mReferenced)
        return;
    // Neither pass over the members changes who they are: they share one list.
    const std::vector<VQmtObject*> members = scene.GetRootProperty().GetSrcObjects();
    RebuildTrimRegions(members);
    // A cluster knows its link node by name too.
    for (VQmtCluster* cluster : qmt6::ObjectsOf<VQmtCluster>(members)) {
        const VQmtNode* link = cluster != nullptr ? cluster->GetLink() : nullptr;
        if (link != nullptr && cluster->GetLinkName().IsEmpty())
            cluster->SetLinkName(link->GetName());
    }
    // Layer textures go over to the materials of the nodes that show their
    // geometry. Node by node: the scene-wide pass would first drop the
    // material elements of geometries that no node shows.
    VQmtMaterialConverter converter(mManager);
    const VQmtProperty& root = scene.GetRootProperty();
    for (int i = 0; i < root.GetSrcObjectCount(VQmtNode::ClassId); ++i) {
        VQmtNode* node = static_cast<VQmtNode*>(root.GetSrcObject(VQmtNode::ClassId, i));
        if (node != nullptr && node->GetGeometry() != nullptr)
            converter.ConnectTexturesToMaterials(node);
    }
    converter.KeepOwnMaterials();
}

VQmtObject* VQmtReaderQmt6::FindObject(const char* fullName) const
{
    if (fullName == nullptr)
        return nullptr;
    return mObjectMap.Find(fullName);
}
