// The frame of the version-5 writer: the file, the options, the preparation
// of the scene, the order of the main section's records, the records that
// end it and the "Summary" extension section.
#include "vqmtio/qmt5/VQmtWriterQmt.h"

#include "base/containers/VSet.h"
#include "base/core/VOwnedStrings.h"
#include "scene/attributes/VQmtCamera.h"
#include "scene/shading/VQmtTexture.h"

#include "base/core/IProgress.h"
#include "base/files/FileSystem.h"
#include "base/files/PathFunctions.h"
#include "object/VQmtDocumentInfo.h"
#include "object/VQmtSdkManager.h"
#include "object/VQmtTakeInfo.h"
#include "object/datatypes/QmtTypes.h"
#include "scene/geometry/VQmtGeometry.h"
#include "scene/characters/VQmtCharacter.h"
#include "scene/constraints/VQmtConstraint.h"
#include "scene/geometry/VQmtGeometryConverter.h"
#include "scene/geometry/VQmtLayer.h"
#include "scene/geometry/VQmtMesh.h"
#include "scene/graph/VQmtNode.h"
#include "scene/graph/VQmtNodeWalk.h"
#include "scene/graph/VQmtScene.h"
#include "scene/processing/VQmtSceneRenamer.h"
#include "scene/shading/VQmtBindingOperator.h"
#include "scene/shading/VQmtBindingTable.h"
#include "scene/shading/VQmtImplementation.h"
#include "scene/shading/VQmtLayeredTexture.h"
#include "vqmtio/VQmtExporter.h"
#include "vqmtio/VQmtStreamOptionsMotionWriter.h"
#include "vqmtio/VQmtStreamOptionsQmtWriter.h"
#include "vqmtio/fieldstream/VQmt.h"
#include "vqmtio/fieldstream/VQmtFileHeaderInfo.h"
#include "vqmtio/qmt6/Qmt6WriterObjects.h"

#include <string>

namespace {
// The header version of the files this writer makes.
const int kFileVersion = 5800;
// The export version string for which the scene is prepared.
const char kVersion5[] = "QMT53_PL55";
// The node name that marks a scene as a template.
const char kTemplateMarker[] = "~qmtexport~";

// True when the node's record holds geometry, and with it the node's
// materials: a mesh, a legacy NURBS or a patch.
bool HoldsGeometryRecords(VQmtNode& node)
{
    // A NURBS surface is not among the three types. It passes this test only after PreprocessScene
    // has turned it into an eNurb, which happens when the export version is kVersion5.
    const VQmtGeometry* geometry = node.GetGeometry();
    if (geometry == nullptr)
        return false;
    const VQmtNodeAttribute::EAttributeType type = geometry->GetAttributeType();
    return type == VQmtNodeAttribute::eMesh || type == VQmtNodeAttribute::eNurb || type == VQmtNodeAttribute::ePatch;
}

void SetPivotStateRecursive(VQmtNode* root)
{
    // On a walk that keeps its path on the heap: the scene decides how deep
    // the hierarchy is.
    VQmtNodeWalk::PreOrder(root, [](VQmtNode* node) {
        // Both pivot sets are switched on because PreprocessScene converts the pivot animation to
        // the destination set right after this walk.
        node->SetPivotState(VQmtNode::eSourcePivotSet, VQmtNode::ePivotStateInUse);
        node->SetPivotState(VQmtNode::eDestinationPivotSet, VQmtNode::ePivotStateInUse);
    });
}
} // namespace

// mFile is owned here and made by FileCreate. mStream, mOptions and mProgress are set only inside
// the three-argument Write, which puts them back to null before it returns.
VQmtWriterQmt::VQmtWriterQmt(VQmtSdkManager& manager, VQmtExporter* exporter)
    : VQmtWriter(manager), mFile(nullptr), mFileCreated(false), mFileDiscarded(false), mStream(nullptr),
      mExporter(exporter), mOptions(nullptr), mProgress(nullptr), mExportMode(eBINARY), mModelCount(0), mModelTotal(0)
{
}

VQmtWriterQmt::~VQmtWriterQmt()
{
    // A file never closed was never finished, nor one whose head could not
    // be written: the target keeps its old one.
    if (mFile != nullptr)
        mFile->ProjectClear();
    delete mFile;
}

// ---- File ------------------------------------------------------------------------------------

bool VQmtWriterQmt::FileCreate(const char* fileName)
{
    // The stream object stays allocated when ProjectCreate fails, so that its error can be read
    // below and FileClose can free it. Whether there is a file to write to is told by
    // mFileCreated, not by mFile being non-null.
    if (mFile == nullptr) {
        mFile = new VQmt;
        mFile->SetIsBeforeVersion6(true);
    }
    VQmtFileHeaderInfo info;
    info.mFileVersion = kFileVersion;
    info.mDefaultRenderResolution.mIsOK = false;
    info.mCreationTimeStampPresent = false;
    // The name is joined to the current directory as it is at this call, and a null name counts as
    // an empty one.
    const VString path = MakeFullPathPosix(VGetCurrentDirectory(), fileName != nullptr ? fileName : "");
    mFilePath = path;
    // Only eASCII gives a text file. eENCRYPTED passes true for both flags, eBINARY passes true
    // and false, eASCII passes false for both.
    mFileCreated = mFile->ProjectCreate(path, mExportMode != eASCII, mExportMode == eENCRYPTED, &info);
    mFileDiscarded = false;
    if (mFileCreated) {
        // An error left from an earlier file must go: FileClose and Write treat an ID of zero or
        // more as a reason already given and would keep it.
        mError.ClearLastError();
        return true;
    }
    const int streamError = mFile->GetLastErrorID();
    // Stream error IDs and this writer's error IDs are separate enumerations, so each is
    // translated by name. Whatever has no counterpart here becomes eUnidentifiedError, with the
    // stream's text kept beside it.
    const int error = streamError == VQmt::eFileCorrupted    ? eFileCorrupted
                      : streamError == VQmt::eFileNotCreated ? eFileNotCreated
                                                             : eUnidentifiedError;
    mError.SetLastError(error, mFile->GetLastErrorString());
    return false;
}

bool VQmtWriterQmt::FileClose()
{
    // A second FileClose ends here, as the first one deletes the stream object whatever its
    // outcome.
    if (mFile == nullptr) {
        mError.SetLastErrorID(eFileNotOpened);
        return false;
    }
    // A file discarded after a failed write keeps the write's error.
    const bool discarded = mFileDiscarded || !mFileCreated;
    // ProjectClose is what finishes the file, so it must not run on a discarded one. The short
    // circuit leaves closed false in that case, and the caller sees a failure.
    const bool closed = !discarded && mFile->ProjectClose();
    if (discarded) {
        // Nothing of it replaces the target, a file whose head could not
        // be written either.
        mFile->ProjectClear();
        // An ID below zero means no error so far. Only then is one filled in, so a full disk met
        // during Write is still reported as such after the close.
        if (mError.GetLastErrorID() < 0)
            mError.SetLastErrorID(eFileNotOpened);
    } else if (!closed) {
        if (mFile->GetLastErrorID() == VQmt::eFileNotOpened)
            mError.SetLastErrorID(eFileNotOpened);
        else if (mFile->GetLastErrorID() == VQmt::eNoSpaceLeft)
            mError.SetLastError(eOutOfDiskSpace, mFile->GetLastErrorString());
        else
            mError.SetLastError(eUnidentifiedError, mFile->GetLastErrorString());
    }
    // The flags are reset together with the pointer. The next FileCreate then makes a new stream
    // object and starts from the same state as a new writer.
    delete mFile;
    mFile = nullptr;
    mFileCreated = false;
    mFileDiscarded = false;
    return closed;
}

VQmtStreamOptions* VQmtWriterQmt::GetWriteOptions()
{
    return GetWriteOptions(nullptr);
}

VQmtStreamOptions* VQmtWriterQmt::GetWriteOptions(VQmt*)
{
    // The stream argument plays no part: the options are the manager's defaults, the same as Write
    // creates for motion-writer options.
    return VQmtStreamOptionsQmtWriter::Create(&mManager, "");
}

// ---- Preparation -----------------------------------------------------------------------------

bool VQmtWriterQmt::PreprocessScene(VQmtScene& scene)
{
    // A texture on a material's channel (as files of version 6 and 7 read
    // them) would be left out without a word: it goes into the layers of
    // the geometries that show the material for every write, whatever
    // version the caller names, and back after it.
    mTextureMove.Move(mManager, scene);
    // For another version the preparation ends here, but the texture move above has already
    // changed the scene. PostprocessScene therefore has to run whatever this method returns, and
    // Write does not look at the result.
    if (mExportVersion != kVersion5)
        return false;
    VQmtNode* root = scene.GetRootNode();
    // Curve nodes and pivot states are put in place first, as the pivot conversion after them
    // works on both.
    ForceVFCurveNodesOnTRS(root);
    SetPivotStateRecursive(root);
    if (root != nullptr)
        root->ConvertPivotAnimationRecursive(VQmtNode::eDestinationPivotSet, GetResamplingRate(), true);
    VArrayTemplate<VQmtNode*> surfaces;
    // The surfaces are gathered before the first is converted, so the in-place conversion does not
    // change the set of nodes while it is being searched.
    scene.FillNodeArray(surfaces, VQmtNodeAttribute::eNurbsSurface, false);
    if (surfaces.GetCount() > 0) {
        VQmtGeometryConverter converter(&mManager);
        for (int i = 0; i < surfaces.GetCount(); ++i)
            converter.ConvertNurbsSurfaceToNurbInPlace(surfaces[i]);
    }
    int mode = GetRenamingMode();
    // Mode 6 is replaced by mode 1, and the replacement is stored, so GetRenamingMode gives 1 from
    // here on.
    if (mode == 6) {
        mode = 1;
        SetRenamingMode(mode);
    }
    VQmtSceneRenamer renamer(&scene);
    renamer.RenameFor(static_cast<VQmtSceneRenamer::ERenamingMode>(mode));
    return false;
}

bool VQmtWriterQmt::PostprocessScene(VQmtScene&)
{
    mTextureMove.Restore();
    // The saved names go back last first. If one texture was recorded twice, first with "a" and
    // then with "b", it gets "b" and then "a", and so ends with the name it had at the start.
    for (auto it = mTextureMediaNames.rbegin(); it != mTextureMediaNames.rend(); ++it)
        it->first->SetMediaName(it->second);
    for (auto it = mBackgroundMediaNames.rbegin(); it != mBackgroundMediaNames.rend(); ++it)
        it->first->SetBackgroundMediaName(it->second);
    // The lists are emptied so that a later write with the same writer does not put back names
    // saved during this one.
    mTextureMediaNames.clear();
    mBackgroundMediaNames.clear();
    return mExportVersion == kVersion5;
}

// Write calls this twice, to version-5 names before the sections and back after them, on success
// and on failure alike. The same nodes and takes are visited both times, so each conversion meets
// its reversal.
void VQmtWriterQmt::ConvertShapeNames(VQmtNode* root, bool toVersion5)
{
    // Each node after the nodes below it, on a walk that keeps its path on
    // the heap: the scene decides how deep the hierarchy is.
    auto convert = [toVersion5](VQmtNode* node) {
        VQmtGeometry* geometry = node->GetGeometry();
        if (geometry == nullptr)
            return;
        // Temporary names left from an earlier conversion are dropped once per geometry, before
        // the take loop. Inside the loop this would discard what the takes before the current one
        // had added.
        if (toVersion5)
            geometry->ClearTemporaryShapeNames();
        for (int i = 0; i < node->GetTakeNodeCount(); ++i) {
            const char* take = node->GetTakeNodeName(i);
            if (toVersion5)
                geometry->ConvertShapeNamesToV5Format(take != nullptr ? take : "");
            else
                geometry->RevertShapeNamesToV6Format(take != nullptr ? take : "");
        }
        // On the way back the clearing waits until the last take is reverted, so the temporary
        // names are there for the whole loop.
        if (!toVersion5)
            geometry->ClearTemporaryShapeNames();
    };
    // The first callback lets the walk enter each node, and the conversion is the second one,
    // which runs after the nodes below.
    VQmtNodeWalk::DepthFirst(
        root, [](VQmtNode*) { return true; }, convert);
}

// ---- Options and messages --------------------------------------------------------------------

bool VQmtWriterQmt::GetBoolOption(const char* name) const
{
    // Without options each switch reads as off, so a missing option and a missing options object
    // act alike.
    return mOptions != nullptr && mOptions->GetBoolOption(name, false);
}

VString VQmtWriterQmt::GetPassword() const
{
    return mOptions != nullptr ? mOptions->GetStringOption("PASSWORD") : VString();
}

void VQmtWriterQmt::Warn(const std::string& text)
{
    // The set holds the texts already given in this write. A hundred meshes with edges bring one
    // warning, and callers can call Warn inside loops without a check of their own. The
    // three-argument Write empties the set when it starts.
    if (!mWarned.insert(text).second)
        return;
    AddWarning(text.c_str());
    mMessage += "Warning: ";
    mMessage += text.c_str();
    mMessage += "\n";
}

void VQmtWriterQmt::WarnAboutContent(VQmtScene& scene)
{
    for (VQmtObject* object : qmt6::SourceObjects(scene, VQmtConstraint::ClassId)) {
        // Characters are constraints too, but they have records of their own, written by
        // WriteCharacter and WriteConstraint, so they bring no warning.
        if (object != nullptr && !object->Is(VQmtCharacter::ClassId)) {
            Warn("constraints other than characters cannot be held by version 5 and are left out");
            break;
        }
    }
    // Scene objects that the layout has no record for.
    const struct
    {
        kQmtClassId mClass;
        const char* mWarning;
    } objects[] = {
        {VQmtImplementation::ClassId, "implementations cannot be held by version 5 and are left out"},
        {VQmtBindingTable::ClassId, "binding tables cannot be held by version 5 and are left out"},
        {VQmtBindingOperator::ClassId, "binding operators cannot be held by version 5 and are left out"},
        {VQmtLayeredTexture::ClassId,
         "layered textures cannot be held by version 5: they are written as plain textures without their layers"},
    };
    for (const auto& kind : objects) {
        if (!qmt6::SourceObjects(scene, kind.mClass).empty())
            Warn(kind.mWarning);
    }
    VOwnedStrings takes;
    scene.FillTakeNameArray(takes.Strings());
    for (int i = 0; i < takes.GetCount(); ++i) {
        const VSet* warps = scene.GetTakeTimeWarpSet(takes[i]);
        if (warps != nullptr && warps->GetCount() > 0)
            Warn("time warps cannot be held by version 5 and are left out");
    }
    for (int i = 0; i < scene.GetNodeCount(); ++i) {
        VQmtNode* node = scene.GetNode(i);
        // Materials are written with the geometry record of their node. A node that
        // HoldsGeometryRecords refuses, such as one without geometry, has no place for them.
        if (node != nullptr && node->GetMaterialCount() > 0 && !HoldsGeometryRecords(*node))
            Warn("materials of nodes without geometry cannot be held by version 5 and are left out");
    }
    // What follows concerns the content of geometry records and is checked only when models are to
    // be written.
    if (!GetBoolOption("MODEL"))
        return;
    for (int i = 0; i < scene.GetNodeCount(); ++i) {
        VQmtNode* node = scene.GetNode(i);
        if (node == nullptr || !HoldsGeometryRecords(*node))
            continue;
        VQmtGeometry* geometry = node->GetGeometry();
        const VQmtNodeAttribute::EAttributeType type = geometry->GetAttributeType();
        if (geometry->GetDeformerCount(VQmtDeformer::eSKIN) > 1)
            Warn("only the first skin of a geometry can be held by version 5; the others are left out");
        // The total exceeds the number of skins only when another kind is present. With 3
        // deformers of which 2 are skins, this warning and the one above are both given; with 2
        // skins alone, only the one above.
        if (geometry->GetDeformerCount() > geometry->GetDeformerCount(VQmtDeformer::eSKIN))
            Warn("deformers other than skins cannot be held by version 5 and are left out");
        for (int l = 0; l < geometry->GetLayerCount(); ++l) {
            const VQmtLayer* layer = geometry->GetLayer(l);
            if (layer == nullptr)
                continue;
            // The channels are tested one by one from the emissive textures to the last element
            // type. A layer with several of them still brings a single line, as Warn drops
            // repeated texts.
            for (int channel = VQmtLayerElement::eEmissiveTextures; channel <= VQmtLayerElement::eLastElementType;
                 ++channel) {
                if (layer->GetTextures(static_cast<VQmtLayerElement::ELayerElementType>(channel)) != nullptr)
                    Warn("textures of channels other than the diffuse one cannot be held by version 5 and are "
                         "left out");
            }
            if (layer->GetSmoothing() != nullptr)
                Warn("smoothing cannot be held by version 5 and is left out");
            if (layer->GetVisibility() != nullptr)
                Warn("edge visibility cannot be held by version 5 and is left out");
            for (int channel = VQmtLayerElement::eEmissiveTextures; channel <= VQmtLayerElement::eLastElementType;
                 ++channel) {
                if (layer->GetUVs(static_cast<VQmtLayerElement::ELayerElementType>(channel)) != nullptr)
                    Warn("texture coordinates of channels other than the diffuse one cannot be held by version 5 "
                         "and are left out");
            }
            if (layer->GetUserData() != nullptr)
                Warn("per-vertex user data cannot be held by version 5 and is left out");
        }
        // The type test has to come first: the cast to VQmtMesh is valid only for an eMesh
        // attribute, and HoldsGeometryRecords also lets NURBS and patches through.
        if (type == VQmtNodeAttribute::eMesh && static_cast<VQmtMesh*>(geometry)->GetMeshEdgeCount() > 0)
            Warn("mesh edges cannot be held by version 5 and are left out");
    }
}

void VQmtWriterQmt::Comments(const char* title)
{
    // Titles are for readers of the text form, so a binary stream gets nothing. mStream must be
    // set, which holds only while the three-argument Write runs.
    if (mStream->IsBinary())
        return;
    mStream->WriteComments(title);
    mStream->WriteComments(std::string(52, '-').c_str());
    mStream->WriteComments("");
}

int VQmtWriterQmt::FindString(const VString& text, const VArrayTemplate<VString*>& strings)
{
    // Null entries are skipped but keep their place in the numbering: in a list of null and "a",
    // looking for "a" gives 1. Of equal strings the first index is given, and -1 means none.
    for (int i = 0; i < strings.GetCount(); ++i) {
        if (strings[i] != nullptr && strings[i]->Compare(text) == 0)
            return i;
    }
    return -1;
}

// ---- Write -----------------------------------------------------------------------------------

bool VQmtWriterQmt::Write(VQmtDocument* document, VQmtStreamOptions* options)
{
    if (document == nullptr) {
        mError.SetLastErrorID(eInvalidDocumentHandle);
        return false;
    }
    if (!document->Is(VQmtScene::ClassId)) {
        mError.SetLastErrorID(eUnsupportedDocumentType);
        return false;
    }
    VQmtScene& scene = *static_cast<VQmtScene*>(document);
    // From here on the scene is changed, so both the normal path and the exception path below must
    // go through PostprocessScene. The checks that can refuse the document stand before this line
    // for that reason.
    PreprocessScene(scene);
    bool result = false;
    try {
        result = Write(document, options, nullptr);
    } catch (...) {
        // Stopped half-way (out of memory): the scene is given back as it was.
        PostprocessScene(scene);
        throw;
    }
    PostprocessScene(scene);
    // A failed write never replaces an earlier file of that name.
    if (!result)
        AbandonFile();
    return result;
}

void VQmtWriterQmt::AbandonFile()
{
    // Only a created file that is not yet discarded is cleared, so a second call does nothing. The
    // stream object is kept: FileClose still needs it, reads mFileDiscarded and reports the
    // failure.
    if (mFile != nullptr && mFileCreated && !mFileDiscarded) {
        mFile->ProjectClear();
        mFileDiscarded = true;
    }
}

// With a null stream this writes to the writer's own file, closes the main section and adds the
// extension section. With a stream given, only the records are written and the caller's section
// stays open. Errors do not return early after the document check: ok turns false, the sections
// are skipped, and the restoring steps at the end still run.
bool VQmtWriterQmt::Write(VQmtDocument* document, VQmtStreamOptions* options, VQmt* stream)
{
    if (document == nullptr || !document->Is(VQmtScene::ClassId))
        return false;
    VQmtScene& scene = *static_cast<VQmtScene*>(document);
    VQmtNode* root = scene.GetRootNode();
    mWarned.clear();

    // Motion-writer options write every section; they stay the manager's.
    VQmtStreamOptions* allOn = nullptr;
    mOptions = nullptr;
    int mediaCount = 0;
    bool ok = true;
    // The caller's writer options are used as they are and are not destroyed here. For
    // motion-writer options a default set is created instead, and allOn remembers that this method
    // has to destroy it.
    if (options != nullptr && options->Is(VQmtStreamOptionsQmtWriter::ClassId)) {
        mOptions = options;
    } else if (options != nullptr && options->Is(VQmtStreamOptionsMotionWriter::ClassId)) {
        allOn = VQmtStreamOptionsQmtWriter::Create(&mManager, "");
        mOptions = allOn;
    } else {
        mError.SetLastErrorID(eStreamOptionsNotSet);
        ok = false;
    }
    mStream = stream != nullptr ? stream : mFile;
    // A file that could not be created, or was already abandoned, counts as no stream at all,
    // although mFile itself is still there.
    if (stream == nullptr && (!mFileCreated || mFileDiscarded))
        mStream = nullptr;
    // The test of ok keeps eStreamOptionsNotSet in place when both the options and the stream are
    // missing.
    if (ok && mStream == nullptr) {
        // The reason FileCreate gave, when it gave one.
        if (mError.GetLastErrorID() != eFileNotCreated)
            mError.SetLastErrorID(eFileNotCreated);
        ok = false;
    }

    // A nested write keeps a progress of its own, so that the outer write's
    // progress object outlives it.
    mProgress = stream != nullptr ? VProgressCreate() : VGetGlobalProgress();
    mProgress->ProgressBegin();
    // One step stands for the models and one for each selected take. With three takes, two of them
    // selected, the progress is divided into 3.
    int steps = 1;
    if (mOptions != nullptr) {
        VOwnedStrings names;
        scene.FillTakeNameArray(names.Strings());
        for (int i = 0; i < names.GetCount(); ++i) {
            const VQmtTakeInfo* info = scene.GetTakeInfo(names[i]);
            if (info != nullptr && info->mSelect)
                ++steps;
        }
    }
    mProgress->DivideSection(steps);
    // This runs even when ok is already false, because the conversion back at the end is
    // unconditional as well.
    ConvertShapeNames(root, true);

    // After each step, a write that failed in the stream stops the sections.
    auto streamOk = [this]() {
        // Stream error IDs below zero mean no error. The lambda reads mStream without a null test,
        // so it may be called only while a stream is set; each call below is guarded by ok or by
        // the test on mStream.
        if (mStream->GetLastErrorID() < 0)
            return true;
        const int id = mStream->GetLastErrorID() == VQmt::eNoSpaceLeft ? eOutOfDiskSpace : eUnidentifiedError;
        mError.SetLastError(id, mStream->GetLastErrorString());
        return false;
    };
    if (ok) {
        WarnAboutContent(scene);
        if (GetBoolOption("TEXTURE")) {
            // Media come first, and the number counted here is kept for the "Media" entry of the
            // summary. With "TEXTURE" off it stays 0.
            WriteMedia(scene, GetBoolOption("EMBEDDED"), mediaCount);
            ok = streamOk();
        }
    }
    if (ok) {
        WriteCameraSwitcher(scene);
        ok = streamOk();
    }
    if (ok) {
        // The animated channels are looked up before the nodes are written and stay available
        // through WriteAnimation.
        FindAnimatedChannels(scene);
        if (mExporter != nullptr)
            mExporter->ProgressUpdate(nullptr, "Storing models", nullptr, 0.0f);
        mModelCount = 0;
        // Both counters are reset for this write, as the writer object can be used again; an empty
        // scene has a total of 0 and no node to write.
        mModelTotal = root != nullptr ? root->GetChildCount(true) : 0;
        if (root != nullptr)
            WriteNode(root);
        mProgress->UpdateSection(nullptr, nullptr);
        ok = streamOk();
    }
    if (ok) {
        WritePassword();
        ok = streamOk();
    }
    if (ok && GetBoolOption("ANIMATION")) {
        WriteAnimation(scene);
        ok = streamOk();
    }
    // This stands outside the tests of ok, so the channels found above are released after a failed
    // step or with "ANIMATION" off too.
    ClearAnimatedChannels();
    if (ok && GetBoolOption("GOBO")) {
        mStream->FieldWriteBegin("GoboManager");
        mStream->FieldWriteBlockBegin();
        WriteGoboSection(scene);
        mStream->FieldWriteBlockEnd();
        mStream->FieldWriteEnd();
        ok = streamOk();
    }
    if (ok && GetBoolOption("CHARACTER")) {
        WriteCharacter(scene);
        ok = streamOk();
    }
    if (ok) {
        WriteSceneGenericPersistenceSection(scene);
        ok = streamOk();
    }
    if (ok && GetBoolOption("CHARACTER")) {
        WriteConstraint(scene);
        ok = streamOk();
    }
    if (ok && GetBoolOption("GLOBAL SETTINGS")) {
        WriteAmbientColor(scene);
        WriteFogOption(scene);
        WriteShadowPlane(scene);
        WriteGlobalCameraAndTimeSettings(scene);
        ok = streamOk();
    }

    // Only the writer's own file is closed here. The section is closed even when a step failed,
    // provided there were options and a stream, but the extension section follows only a main
    // section that was written and closed without error.
    if (stream == nullptr && mStream != nullptr && mOptions != nullptr) {
        const bool closed = mStream->ProjectCloseSection();
        if (ok && !closed) {
            // streamOk has already stored the error when the stream names one. If it finds none,
            // the failed close would go unexplained, so an unidentified error is set.
            if (streamOk())
                mError.SetLastError(eUnidentifiedError, mStream->GetLastErrorString());
            ok = false;
        }
        if (ok) {
            ok = WriteExtensionSection(scene, mediaCount);
            if (!ok && mError.GetLastErrorID() < 0)
                mError.SetLastError(eUnidentifiedError, mStream->GetLastErrorString());
        }
    }

    // Both pointers are dropped before allOn is destroyed, so no member is left pointing at the
    // options that go away. Code that runs after this point must not use mStream or GetBoolOption.
    mStream = nullptr;
    mOptions = nullptr;
    if (allOn != nullptr)
        allOn->Destroy();
    // The shape names go back for each outcome, matching the conversion before the sections.
    ConvertShapeNames(root, false);
    mProgress->CloseSection();
    mProgress->ProgressDone();
    mProgress->Destroy(0);
    mProgress = nullptr;
    return ok;
}

// ---- Records that end the main section -------------------------------------------------------

bool VQmtWriterQmt::WriteSceneGenericPersistenceSection(VQmtScene& scene)
{
    const bool characters = GetBoolOption("CHARACTER");
    VQmtDocumentInfo* info = scene.GetDocumentInfo();
    // An empty section is not written. Character poses count only with "CHARACTER" on: a scene
    // whose sole content of this kind is one character pose gets no section when the option is
    // off.
    if (scene.GetPoseCount() == 0 && info == nullptr && !(characters && scene.GetCharacterPoseCount() > 0))
        return true;
    mStream->FieldWriteBegin("SceneGenericPersistence");
    mStream->FieldWriteBlockBegin();
    if (characters)
        WriteCharacterPose(scene);
    WritePose(scene);
    WriteSceneInfo(info);
    mStream->FieldWriteBlockEnd();
    mStream->FieldWriteEnd();
    return true;
}

bool VQmtWriterQmt::WriteSceneInfo(VQmtDocumentInfo* info)
{
    // Without document information no record is written, and that counts as success. The method
    // serves two places, the persistence section and the summary, so a change to the layout here
    // alters both.
    if (info == nullptr)
        return true;
    mStream->FieldWriteBegin("SceneInfo");
    mStream->FieldWriteC("SceneInfo::GlobalInfo");
    mStream->FieldWriteBlockBegin();
    mStream->FieldWriteC("Type", "UserData");
    mStream->FieldWriteI("Version", 100);
    WriteThumbnail(info->GetSceneThumbnail());
    mStream->FieldWriteBegin("MetaData");
    mStream->FieldWriteBlockBegin();
    mStream->FieldWriteI("Version", 100);
    mStream->FieldWriteC("Title", info->mTitle);
    mStream->FieldWriteC("Subject", info->mSubject);
    mStream->FieldWriteC("Author", info->mAuthor);
    mStream->FieldWriteC("Keywords", info->mKeywords);
    mStream->FieldWriteC("Revision", info->mRevision);
    mStream->FieldWriteC("Comment", info->mComment);
    mStream->FieldWriteBlockEnd();
    mStream->FieldWriteEnd();
    mStream->FieldWriteBlockEnd();
    mStream->FieldWriteEnd();
    return true;
}

bool VQmtWriterQmt::WritePassword()
{
    const VString password = GetPassword();
    // An enabled password that is empty is not written. WriteExtensionSection uses the same
    // condition for "PasswordProtection", and the two must agree, or the summary would contradict
    // the main section.
    if (GetBoolOption("PASSWORD ENABLE") && !password.IsEmpty())
        mStream->WritePassword(password);
    return true;
}

bool VQmtWriterQmt::WriteExtensionSection(VQmtScene& scene, int mediaCount)
{
    // ASCII files have no extension section.
    if (!mStream->ProjectCreateExtensionSection(false))
        return !mStream->IsBinary();
    VQmtNode* root = scene.GetRootNode();

    // The template flag: set when a node is named as the template marker.
    bool isTemplate = false;
    // The search ends at the first match; a later node without the marker must not turn the flag
    // off again.
    for (int i = 0; i < scene.GetNodeCount() && !isTemplate; ++i) {
        const VQmtNode* node = scene.GetNode(i);
        if (node == nullptr)
            continue;
        const VString name = node->GetNameWithNameSpacePrefix();
        // Only the part after the last colon is compared. In "ns:~qmtexport~" the colon is at 2
        // and the name is taken from 3; without a colon the result is -1, and the name is taken
        // from 0, that is, whole.
        const int colon = name.ReverseFind(':');
        isTemplate = name.Mid(static_cast<unsigned long>(colon + 1)) == kTemplateMarker;
    }
    if (mOptions != nullptr) {
        VQmtProperty option = mOptions->GetOption("TEMPLATE");
        // The result is stored in the options too and replaces the caller's value, so after the
        // write "TEMPLATE" tells what the scene held.
        if (option.IsValid())
            option.Set(&isTemplate, eQmtBool);
    }
    const bool protectedFile = GetBoolOption("PASSWORD ENABLE") && !GetPassword().IsEmpty();

    // "Summary"
    mStream->FieldWriteBegin("Summary");
    // Each record and block opened here has its end call further down, in reverse order. A field
    // added between them lands in whichever block is open at that point.
    mStream->FieldWriteBlockBegin();
    mStream->FieldWriteI("Version", 101);
    mStream->FieldWriteI("Template", isTemplate ? 1 : 0);
    mStream->FieldWriteI("PasswordProtection", protectedFile ? 1 : 0);
    mStream->FieldWriteBegin("ContentCount");
    mStream->FieldWriteBlockBegin();
    mStream->FieldWriteC("Version", "100");
    mStream->FieldWriteI("Model", root != nullptr ? root->GetChildCount(true) : 0);
    mStream->FieldWriteI("Device", 0);
    mStream->FieldWriteI("Character", scene.GetCharacterCount());
    mStream->FieldWriteI("Actor", 0);
    // The character count is used again because other constraints are left out of the file, as
    // WarnAboutContent reports.
    mStream->FieldWriteI("Constraint", scene.GetCharacterCount());
    mStream->FieldWriteI("Media", mediaCount);
    mStream->FieldWriteBlockEnd();
    mStream->FieldWriteEnd();
    WriteSceneInfo(scene.GetDocumentInfo());

    mStream->FieldWriteBegin("Takes");
    mStream->FieldWriteBlockBegin();
    mStream->FieldWriteI("Version", 101);
    mStream->FieldWriteC("Current", scene.GetCurrentTakeName());
    VOwnedStrings names;
    scene.FillTakeNameArray(names.Strings());
    for (int i = 0; i < names.GetCount(); ++i) {
        const VString& name = names[i];
        // The take named "Default" is treated like one without information and gets no entry, even
        // when selected. Unselected takes are passed over as well.
        const VQmtTakeInfo* info = name == "Default" ? nullptr : scene.GetTakeInfo(name);
        if (info == nullptr || !info->mSelect)
            continue;
        mStream->FieldWriteBegin("Take");
        mStream->FieldWriteC(info->mName);
        mStream->FieldWriteBlockBegin();
        // An empty description leaves the field out instead of writing an empty string.
        if (!info->mDescription.IsEmpty())
            mStream->FieldWriteC("Comments", info->mDescription);
        mStream->FieldWriteBegin("LocalTime");
        mStream->FieldWriteTS(info->mLocalTimeSpan);
        mStream->FieldWriteEnd();
        mStream->FieldWriteBegin("ReferenceTime");
        mStream->FieldWriteTS(info->mReferenceTimeSpan);
        mStream->FieldWriteEnd();
        WriteThumbnail(info->GetTakeThumbnail());
        mStream->FieldWriteBlockEnd();
        mStream->FieldWriteEnd();
    }
    mStream->FieldWriteBlockEnd();
    mStream->FieldWriteEnd();

    mStream->FieldWriteBlockEnd();
    mStream->FieldWriteEnd();
    // The error is read before the section is closed, so that it reflects the records alone. The
    // close comes first in the next expression for a reason: with the operands swapped, a failed
    // write would skip it and leave the section open.
    const bool failed = mStream->GetLastErrorID() >= 0;
    return mStream->ProjectCloseSection() && !failed;
}
