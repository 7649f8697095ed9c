#include "vqmtio/dxf/VQmtReaderDxf.h"

#include "scene/graph/VQmtNode.h"
#include "scene/graph/VQmtScene.h"
#include "vqmtio/VQmtStreamOptionsDxfReader.h"
#include "vqmtio/dxf/VDxfModel.h"
#include "vqmtio/dxf/VDxfParser.h"
#include "vqmtio/dxf/VDxfSceneBuilder.h"

namespace {
const char kImported[] = " (it imports 3DFACE, INSERT, and POLYLINE polyface and polygon meshes)";

// "12 LINE entities", "1 TEXT entity".
std::string SkippedText(long count, const std::string& kind)
{
    return std::to_string(count) + " " + kind + (count == 1 ? " entity" : " entities");
}
} // namespace

VQmtReaderDxf::VQmtReaderDxf(VQmtSdkManager& manager) : VQmtTextFileReader(manager) {}

VQmtStreamOptions* VQmtReaderDxf::GetReadOptions(bool)
{
    return VQmtStreamOptionsDxfReader::Create(&mManager, "");
}

bool VQmtReaderDxf::Read(VQmtDocument* document, VQmtStreamOptions* options)
{
    VQmtScene* scene = SceneToRead(document);
    if (scene == nullptr)
        return false;
    if (mFile == nullptr) {
        mError.SetLastErrorID(eFileNotOpened);
        return false;
    }
    if (options == nullptr || !options->Is(VQmtStreamOptionsDxfReader::ClassId)) {
        mError.SetLastErrorID(eStreamOptionsNotSet);
        return false;
    }
    const VQmtStreamOptionsDxfReader::EObjectDerivation derivation =
        static_cast<VQmtStreamOptionsDxfReader*>(options)->GetObjectDerivation();
    const bool weld = options->GetBoolOption("WELD VERTICES", true);
    const bool referenceNode = options->GetBoolOption("REFERENCENODE", true);
    if (derivation != VQmtStreamOptionsDxfReader::eByLayer && derivation != VQmtStreamOptionsDxfReader::eByEntity &&
        derivation != VQmtStreamOptionsDxfReader::eByBlock) {
        mError.SetLastErrorID(eStreamOptionsNotSet);
        return false;
    }

    VDxfModel model;
    VDxfParser parser(model);
    std::rewind(mFile);
    if (!parser.Parse(mFile)) {
        const std::string text = "File is corrupted: " + parser.GetError();
        mError.SetLastError(eFileCorrupted, text.c_str());
        return false;
    }
    // A file that brings nothing is refused: an empty import must not pass
    // for a successful one.
    if (!model.mHasEntities) {
        mError.SetLastError(eFileCorrupted, "File is corrupted: the file has no ENTITIES section: nothing to import");
        return false;
    }
    VDxfSceneBuilder builder(*scene, model, static_cast<VDxfSceneBuilder::EDerivation>(derivation), weld);
    VQmtNode* parent = scene->GetRootNode();
    const int childrenBefore = parent->GetChildCount();
    VQmtNode* reference = nullptr;
    if (referenceNode) {
        reference = VQmtNode::Create(scene, "Qmt_Root");
        if (reference == nullptr) {
            mError.SetLastError(eUnidentifiedError, "Unidentified error: the node Qmt_Root could not be made");
            return false;
        }
        reference->SetDefaultR(VQmtVector4(90.0, 0.0, 0.0, 0.0));
        parent = reference;
    }
    if (!builder.Build(*parent)) {
        if (reference != nullptr)
            reference->Destroy();
        const std::string text = "File is corrupted: " + builder.GetError();
        mError.SetLastError(eFileCorrupted, text.c_str());
        return false;
    }
    // What the entities read left out, also when nothing else is left.
    for (const std::string& warning : builder.GetWarnings())
        Warn(warning);
    if (parent->GetChildCount() == (reference != nullptr ? 0 : childrenBefore)) {
        if (reference != nullptr)
            reference->Destroy();
        if (model.mEntities.empty() && !model.mSkippedKinds.empty()) {
            std::string text = "Nothing to import: the ENTITIES section holds only entities that this reader does "
                               "not import: ";
            for (const VDxfSkippedKind& kind : model.mSkippedKinds)
                text += (&kind == &model.mSkippedKinds.front() ? "" : ", ") + SkippedText(kind.mCount, kind.mName);
            if (model.mOtherSkipped > 0)
                text += ", " + SkippedText(model.mOtherSkipped, "other");
            text += kImported;
            mError.SetLastError(eFileCorrupted, text.c_str());
            return false;
        }
        mError.SetLastError(eFileCorrupted, "File is corrupted: the ENTITIES section holds no 3DFACE, POLYLINE or "
                                            "INSERT that makes a node: nothing to import");
        return false;
    }
    if (reference != nullptr)
        scene->GetRootNode()->AddChild(reference);
    // What the file holds beyond what was imported, one warning per kind.
    for (const VDxfSkippedKind& kind : model.mSkippedKinds)
        Warn("the file holds " + SkippedText(kind.mCount, kind.mName) +
             (kind.mCount == 1 ? ", on line " : ", the first on line ") + std::to_string(kind.mFirstLine) +
             ", which this reader does not import" + kImported);
    if (model.mOtherSkipped > 0)
        Warn("the file holds " + SkippedText(model.mOtherSkipped, "more") +
             " of other kinds, which this reader does not import" + kImported);
    return true;
}
