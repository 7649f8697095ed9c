/*
 * Creates the output stream, writes a document into it section by section and closes or abandons
 * it. The public Write sends the plugin events and prepares the scene around an inner overload,
 * which flattens the document, runs WriteSections and then undoes its temporary changes. The
 * section writers share the stream in mFileInUse and the options in mOptions, which are set only
 * for the duration of that inner call. Stream errors stay in the stream until StreamOk turns them
 * into the writer's error. FileCreate has to come before Write unless a stream is passed in, and
 * FileClose ends the export.
 */
#include "vqmtio/qmt6/VQmtWriterQmt6.h"
#include "vqmtio/RestoreSteps.h"
#include "vqmtio/qmt6/VQmtTemporaryConnections.h"

#include "base/core/IProgress.h"
#include "base/files/FileSystem.h"
#include "base/files/PathFunctions.h"
#include "object/VQmtSdkManager.h"
#include "scene/geometry/VQmtCache.h"
#include "scene/geometry/VQmtGeometryWeightedMap.h"
#include "scene/graph/VQmtNode.h"
#include "scene/graph/VQmtScene.h"
#include "vqmtio/VQmtEventPostExport.h"
#include "vqmtio/VQmtEventPreExport.h"
#include "vqmtio/VQmtExporter.h"
#include "vqmtio/VQmtStreamOptionsMotionWriter.h"
#include "vqmtio/VQmtStreamOptionsQmtWriter.h"
#include "vqmtio/fieldstream/VQmt.h"
#include "vqmtio/fieldstream/VQmtFileHeaderInfo.h"
#include "vqmtio/qmt6/Qmt6WriterObjects.h"
#include "vqmtio/qmt6/Qmt6SceneChanges.h"

#include <string>

// Both Write overloads compare the export version with this string to set the two flavour flags.
const char* const VQmtWriterQmt6::kVersion7Flavour = "QMT200900v7";

// No stream exists until FileCreate, and the mode is binary unless SetExportMode changes it before
// then.
VQmtWriterQmt6::VQmtWriterQmt6(VQmtSdkManager& manager, VQmtExporter* exporter)
    : VQmtWriter(manager), mFile(nullptr), mFileInUse(nullptr), mExporter(exporter), mOptions(nullptr),
      mHierarchy(new VTypeObjectHierarchy), mReferences(new VTypeWriteReferences), mTemplateFlavour(false),
      mBlockFlavour(false), mExportMode(eBINARY), mStoredObjects(0), mExpectedObjects(0), mScene(nullptr)
{
}

VQmtWriterQmt6::~VQmtWriterQmt6()
{
    // A file never closed was never finished: the target keeps its old one.
    AbandonFile();
    delete mFile;
}

// ---- File ------------------------------------------------------------------------------------

bool VQmtWriterQmt6::FileCreate(const char* fileName)
{
    // A stream left from an earlier FileCreate is used again, so a retry after a failure makes no
    // second one.
    if (mFile == nullptr)
        mFile = new VQmt;
    VQmtFileHeaderInfo info;
    info.mFileVersion = 6100;
    info.mDefaultRenderResolution.mIsOK = false;
    info.mCreationTimeStampPresent = false;
    // A relative name is resolved against the current directory; a null name is treated as empty.
    const VString path = MakeFullPathPosix(VGetCurrentDirectory(), fileName != nullptr ? fileName : "");
    // The mode becomes two flags, binary and encrypted: eASCII gives false and false, eBINARY true
    // and false, eENCRYPTED true and true. An encrypted file is therefore also a binary one.
    if (mFile->ProjectCreate(path, mExportMode != eASCII, mExportMode == eENCRYPTED, &info))
        return true;
    const int streamError = mFile->GetLastErrorID();
    // Two stream errors keep their meaning; any other is reported as an unsupported document type,
    // with the stream's own text.
    const int error = streamError == VQmt::eFileCorrupted    ? eFileCorrupted
                      : streamError == VQmt::eFileNotCreated ? eFileNotCreated
                                                             : eUnsupportedDocumentType;
    mError.SetLastError(error, mFile->GetLastErrorString());
    return false;
}

// The stream is deleted even when closing it fails, so a second call reports eFileNotOpened. The
// error text has to be taken before the deletion.
bool VQmtWriterQmt6::FileClose()
{
    if (mFile == nullptr) {
        mError.SetLastErrorID(eFileNotOpened);
        return false;
    }
    const bool closed = mFile->ProjectClose();
    if (!closed)
        mError.SetLastError(eFileNotCreated, mFile->GetLastErrorString());
    delete mFile;
    mFile = nullptr;
    return closed;
}

VQmtStreamOptions* VQmtWriterQmt6::GetWriteOptions()
{
    return VQmtStreamOptionsQmtWriter::Create(&mManager, "");
}

bool VQmtWriterQmt6::StreamFailed() const
{
    // The stream reports no error as a negative number, so 0 already counts as a failure. Without
    // a stream in use nothing has failed.
    return mFileInUse != nullptr && mFileInUse->GetLastErrorID() >= 0;
}

bool VQmtWriterQmt6::StreamOk()
{
    if (!StreamFailed())
        return true;
    const int id = mFileInUse->GetLastErrorID() == VQmt::eNoSpaceLeft ? eOutOfDiskSpace : eUnidentifiedError;
    mError.SetLastError(id, mFileInUse->GetLastErrorString());
    return false;
}

void VQmtWriterQmt6::Comments(const char* title, int dashes, bool leadingEmpty)
{
    // Binary streams, and so encrypted ones, get no comment lines.
    VQmt* file = File();
    if (file == nullptr || file->IsBinary())
        return;
    if (leadingEmpty)
        file->WriteComments("");
    file->WriteComments(title);
    file->WriteComments(std::string(static_cast<size_t>(dashes), '-').c_str());
    file->WriteComments("");
}

// ---- Options ---------------------------------------------------------------------------------

bool VQmtWriterQmt6::GetOptionBool(const char* name, bool fallback) const
{
    // Options are in use only while WriteSections runs; at other times every switch answers with
    // its fallback.
    return mOptions != nullptr ? mOptions->GetBoolOption(name, fallback) : fallback;
}

VString VQmtWriterQmt6::GetOptionString(const char* name) const
{
    return mOptions != nullptr ? mOptions->GetStringOption(name) : VString();
}

void VQmtWriterQmt6::SetOptionBool(const char* name, bool value)
{
    if (mOptions == nullptr)
        return;
    VQmtProperty option = mOptions->GetOption(name);
    // Set receives the address of a bool, so the option is written only when it exists and really
    // holds one.
    if (option.IsValid() && option.GetPropertyDataType().GetType() == eQmtBool)
        option.Set(&value, eQmtBool);
}

// ---- Write -----------------------------------------------------------------------------------

bool VQmtWriterQmt6::Write(VQmtDocument* document, VQmtStreamOptions* options)
{
    if (document == nullptr) {
        mError.SetLastErrorID(eInvalidDocumentHandle);
        return false;
    }
    // Null for a document that is not a scene; the preparation and its undoing are then skipped.
    mScene = dynamic_cast<VQmtScene*>(document);
    mTemplateFlavour = mBlockFlavour = mExportVersion == kVersion7Flavour;
    mError.ClearLastError();

    VQmtEventPreExport before(document);
    // Sent before the preparation, so plugins see, and may still change, the scene as the caller
    // has it.
    mManager.EmitPluginsEvent(before);
    bool ok = false;
    try {
        if (mScene != nullptr)
            PreprocessScene(*mScene);
        // The null stream selects the writer's own file, and with it the closing of the main
        // section.
        ok = Write(document, options, nullptr);
    } catch (...) {
        // Stopped half-way (out of memory): the scene is given back as it was.
        if (mScene != nullptr)
            RestoreSteps::RunToTheEnd([this] { PostprocessScene(*mScene); });
        mScene = nullptr;
        throw;
    }
    if (mScene != nullptr)
        PostprocessScene(*mScene);
    VQmtEventPostExport after(document);
    // Sent after the scene is restored, for a failed write too, but not when an exception leaves
    // this method.
    mManager.EmitPluginsEvent(after);
    mScene = nullptr;

    // A failed write never replaces an earlier file of that name.
    if (!ok)
        AbandonFile();
    return ok;
}

void VQmtWriterQmt6::AbandonFile()
{
    // Clears the stream's project but keeps the stream object, so FileClose or the destructor
    // still has to delete it.
    if (mFile != nullptr)
        mFile->ProjectClear();
}

bool VQmtWriterQmt6::Write(VQmtDocument* document, VQmtStreamOptions* options, VQmt* file)
{
    if (document == nullptr) {
        mError.SetLastErrorID(eInvalidDocumentHandle);
        return false;
    }
    VQmtScene* scene = dynamic_cast<VQmtScene*>(document);
    // Set here as well, because this overload can be called directly with a stream of the
    // caller's.
    mTemplateFlavour = mBlockFlavour = mExportVersion == kVersion7Flavour;

    mHierarchy.reset(new VTypeObjectHierarchy);
    VQmtStreamOptionsQmtWriter* defaults = nullptr;
    IProgress* progress = nullptr;
    VQmt* ownFile = mFile;
    std::unique_ptr<VQmtTemporaryConnections> connections;
    // Whatever stops the write, the writer is left without the options and
    // the stream of this write, and the document as it was.
    const auto finish = [&] {
        mFileInUse = nullptr;
        mFile = ownFile;
        // Cleared before the defaults are destroyed, since mOptions may point to them.
        mOptions = nullptr;
        // Still null when the flattening itself threw; the same holds for the defaults below.
        if (progress != nullptr) {
            progress->ProgressDone();
            progress->Destroy(0);
        }
        if (defaults != nullptr)
            defaults->Destroy();
        // The connections were made on the flattened document, so they are undone before it is
        // unflattened.
        connections.reset();
        RestoreSteps::RunToTheEnd([&] { UnFlattenDocument(document, *mHierarchy); });
    };
    bool ok = false;
    try {
        // Inside the try block, so that a flattening stopped half-way is undone by finish as well.
        FlattenDocument(document, *mHierarchy, true);
        defaults = VQmtStreamOptionsQmtWriter::Create(&mManager, "");
        progress = VGetGlobalProgress();
        progress->ProgressBegin();
        ok = WriteSections(document, scene, options, file, *defaults, *progress, connections);
    } catch (...) {
        finish();
        throw;
    }
    finish();
    return ok;
}

bool VQmtWriterQmt6::WriteSections(VQmtDocument* document, VQmtScene* scene, VQmtStreamOptions* options,
                                   VQmt* file, VQmtStreamOptionsQmtWriter& defaults, IProgress& progress,
                                   std::unique_ptr<VQmtTemporaryConnections>& connections)
{
    // Once ok is false the later sections are skipped, and the error of the first failure stands.
    bool ok = true;
    mOptions = nullptr;
    if (options == nullptr ||
        (!options->Is(VQmtStreamOptionsQmtWriter::ClassId) && !options->Is(VQmtStreamOptionsMotionWriter::ClassId))) {
        mError.SetLastErrorID(eStreamOptionsNotSet);
        ok = false;
    } else if (options->Is(VQmtStreamOptionsMotionWriter::ClassId)) {
        // Motion options are only accepted as a sign to write animation: the scene writer's own
        // defaults are used in their place, with "ANIMATION" switched on.
        defaults.Reset();
        mOptions = &defaults;
        SetOptionBool("ANIMATION", true);
    } else {
        mOptions = options;
    }

    if (ok) {
        // A stream passed by the caller takes precedence over the writer's own file.
        mFileInUse = file != nullptr ? file : mFile;
        if (mFileInUse == nullptr) {
            mError.SetLastErrorID(eFileNotCreated);
            ok = false;
        }
    }
    progress.DivideSection(4);

    // The connections the records need, for the time of the write.
    connections.reset(new VQmtTemporaryConnections(*document));

    if (ok)
        ok = WriteDescriptionSection(document);
    // A fresh table for each write: the reference section fills it and the object headers look
    // objects up in it, so it must come before "Objects".
    mReferences.reset(new VTypeWriteReferences);
    if (ok)
        ok = WriteReferenceSection(document, *mReferences);
    if (ok) {
        // The order matters: the definitions are built, then marked with how each type is written,
        // then written out. WriteGenericObjects reads the same marks later.
        VTypeDefinition definitions;
        BuildObjectDefinition(document, definitions);
        SetObjectWriteSupport(definitions);
        WriteObjectDefinition(document, definitions);
        if (!StreamFailed())
            WriteObjectProperties(document, definitions);
        // The record writers' results are not checked one by one; a failure among them shows in
        // the stream and is picked up here.
        ok = StreamOk();
    }
    if (mOptions != nullptr && mFileInUse != nullptr)
        WritePassword();
    if (ok) {
        WriteObjectConnections(document);
        if (!StreamFailed())
            WriteAnimation(document);
        ok = StreamOk();
    }
    if (scene != nullptr && ok && GetOptionBool("GLOBAL SETTINGS", true)) {
        WriteVersion5Settings(*scene);
        ok = StreamOk();
    }
    // Only the writer's own file gets its section closed here; a caller's stream is left open for
    // more.
    if (file == nullptr && mFileInUse != nullptr) {
        mFileInUse->ProjectCloseSection();
        if (scene != nullptr && mOptions != nullptr)
            WriteExtensionSection(*scene, 0);
        // Asked only while all is well, so that a later stream error does not replace the first
        // one.
        if (ok)
            ok = StreamOk();
    }
    progress.CloseSection();
    return ok;
}

// ---- Objects section -------------------------------------------------------------------------

void VQmtWriterQmt6::WriteObjectProperties(VQmtDocument* document, VTypeDefinition& definitions)
{
    VQmt* file = File();
    Comments(" Object properties");
    file->FieldWriteBegin("Objects");
    file->FieldWriteBlockBegin();
    WriteDocuments(document);
    VQmtScene* scene = dynamic_cast<VQmtScene*>(document);
    if (scene != nullptr)
        WriteSceneObjects(*scene);
    else
        WriteDocumentObjects(document);
    // Comes last, for the objects whose types are marked for generic writing.
    WriteGenericObjects(document, definitions);
    if (scene != nullptr)
        VGetGlobalProgress()->UpdateSection(nullptr, nullptr);
    file->FieldWriteBlockEnd();
    file->FieldWriteEnd();
}

void VQmtWriterQmt6::WriteSceneObjects(VQmtScene& scene)
{
    if (mExporter != nullptr)
        mExporter->ProgressUpdate(nullptr, "Storing models", nullptr, 0.0f);
    mStoredObjects = 0;
    // An estimate for the progress display, made before any record is written. With 10 storable
    // objects, 4 nodes, no weighted maps, 1 generic node and 2 caches it is 10 + 4 + 0 + 1 + 2 + 6
    // = 23.
    mExpectedObjects = qmt6::GetStorableObjectCount(&scene) + scene.GetNodeCount() +
                       static_cast<int>(qmt6::SourceObjects(scene, VQmtGeometryWeightedMap::ClassId).size()) +
                       scene.GetGenericNodeCount() +
                       static_cast<int>(qmt6::SourceObjects(scene, VQmtCache::ClassId).size()) + 6;
    // The root node itself gets no record here, as false is passed for includeRoot.
    if (scene.GetRootNode() != nullptr)
        WriteNodes(scene, false);
    // Without "MODEL" the attributes and weighted maps are left out, while the nodes above are
    // still written.
    if (GetOptionBool("MODEL", true)) {
        WriteNodeAttributes(&scene);
        WriteAllGeometryWeightedMaps(scene);
    }
    WriteProducerCameras(scene);
    WriteVQmtGenericNodes(scene);
    WriteSceneInfo(scene.GetDocumentInfo());
    WritePose(scene);
    WriteMaterials(&scene);
    WriteDeformers(scene);
    WriteVideos(&scene);
    WriteTextures(&scene);
    WriteCaches(scene);
    WriteImplementations(&scene);
    WriteBindings(&scene);
    const bool characters = GetOptionBool("CHARACTER", true);
    if (characters) {
        WriteCharacterPoses(scene);
        WriteControlSetPlugs(scene);
    }
    // Characters are written as constraints, so either switch is enough: with "CHARACTER" on and
    // "CONSTRAINT" off this still runs.
    if (characters || GetOptionBool("CONSTRAINT", true))
        WriteConstraints(scene);
    WriteVQmtGlobalSettings(scene);
}

// The counterpart of WriteSceneObjects for a document that is no scene; it consults none of the
// option switches itself.
void VQmtWriterQmt6::WriteDocumentObjects(VQmtDocument* document)
{
    WriteSceneInfo(document->GetDocumentInfo());
    WriteMaterials(document);
    WriteVideos(document);
    WriteTextures(document);
    WriteImplementations(document);
    WriteBindings(document);
    WriteCollections(document);
    WriteThumbnails(document);
    WriteNodes(document);
    WriteNodeAttributes(document);
}

void VQmtWriterQmt6::WriteGenericObjects(VQmtDocument* document, VTypeDefinition& definitions)
{
    VQmt* file = File();
    for (VQmtObject* object : qmt6::SourceObjects(*document, VQmtObject::ClassId)) {
        // Hidden objects get no generic record.
        if (object->GetObjectFlags(VQmtObject::eHidden))
            continue;
        const char* typeName = object->GetRuntimeClassId().GetQmtFileTypeName(true);
        const VTypeDefinition::Definition* definition = definitions.GetDefinitionFromName(typeName);
        // A type without a definition, or one not marked for generic writing, is passed over, so
        // the definitions must be complete before this runs.
        if (definition == nullptr || !definition->mGenericWrite)
            continue;
        WriteVQmtObjectHeaderAndReferenceIfAny(object, typeName);
        file->FieldWriteBlockBegin();
        WriteVQmtObjectPropertiesAndFlags(object);
        file->FieldWriteBlockEnd();
        // Closes the field that the object header opened; the block inside it has been ended just
        // before.
        file->FieldWriteEnd();
    }
}
