/*
 * Reads a DXF file in two stages, a parse into a local model and a build of scene nodes from it,
 * and turns each way of failing into an error ID with a text. The scene gets nothing until the
 * document, the file, the options and the whole parse have passed. Success is judged by whether
 * the parent node gained children, not by Build's result alone. The text helpers above the class
 * word both the refusals and the warnings, so counts and kinds read alike in each.
 */
#include "vqmtio/dxf/VQmtReaderDxf.h"

#include <string>
#include <vector>

#include "scene/graph/VQmtNode.h"
#include "scene/graph/VQmtScene.h"
#include "vqmtio/VQmtStreamOptionsDxfReader.h"
#include "vqmtio/dxf/VDxfModel.h"
#include "vqmtio/dxf/VDxfParser.h"
#include "vqmtio/dxf/VDxfSceneBuilder.h"

namespace {
// Starts with a space because it is appended to a finished sentence, in the refusal text as well
// as in the warnings.
const char kImported[] = " (it imports 3DFACE, INSERT, and POLYLINE polyface and polygon meshes)";
const char kDxfNothing[] = "Nothing to import: ";

// "12 LINE entities", "1 TEXT entity".
std::string SkippedText(long count, const std::string& kind)
{
    // The kind may be any word that fits before "entity": callers also pass "other" and "more", so
    // a count of 3 with "more" gives "3 more entities".
    return std::to_string(count) + " " + kind + (count == 1 ? " entity" : " entities");
}

// "2 LINE entities, 1 TEXT entity, 3 other entities": the kinds and the
// count of the others, after a list of the same form that may be empty.
std::string DxfKindsText(std::string text, const std::vector<VDxfSkippedKind>& kinds, long others)
{
    // The separator depends on whether text is still empty, not on the position in the list, so a
    // list handed in is continued with a comma and an empty one starts without.
    for (const VDxfSkippedKind& kind : kinds)
        text += (text.empty() ? "" : ", ") + SkippedText(kind.mCount, kind.mName);
    if (others > 0)
        text += (text.empty() ? "" : ", ") + SkippedText(others, "other");
    return text;
}

// Why a sound file that read without a loss brings no node: what its
// ENTITIES section holds, and what the blocks its inserts reach hold.
std::string DxfNothingToImport(const VDxfModel& model, const VDxfSceneBuilder& builder)
{
    // This case comes first because Read asks for it before Build has run; returning here keeps
    // the builder from being asked for results it does not have yet.
    if (!model.mHasEntities)
        return std::string(kDxfNothing) + "the file has no ENTITIES section";
    const char kNotImported[] = "entities that this reader does not import: ";
    std::vector<std::string> parts;
    if (!model.mSkippedKinds.empty() || model.mOtherSkipped > 0)
        parts.push_back(kNotImported + DxfKindsText(std::string(), model.mSkippedKinds, model.mOtherSkipped));
    long inserts = 0;
    long polylines = 0;
    // Whatever is not an INSERT counts as a POLYLINE. A 3DFACE does not distort this count: one
    // with an area makes a node, one without gives a warning, and Read calls this after Build only
    // when there are no warnings.
    for (const VDxfEntity& entity : model.mEntities)
        (entity.mKind == VDxfEntity::eInsert ? inserts : polylines) += 1;
    if (inserts > 0) {
        std::vector<VDxfSkippedKind> kinds;
        long others = 0;
        // Valid only after Build, which determines the blocks reached. A block inserted five times
        // adds its entities once, so these counts describe the file and not the copies.
        builder.BlocksLeftOut(kinds, others);
        const std::string inBlocks = DxfKindsText(std::string(), kinds, others);
        parts.push_back(std::to_string(inserts) +
                        (inserts == 1 ? " INSERT entity, whose block holds " : " INSERT entities, whose blocks hold ") +
                        (inBlocks.empty() ? std::string("no entity that makes a node")
                                          : std::string("only ") + kNotImported + inBlocks));
    }
    if (polylines > 0)
        parts.push_back(std::to_string(polylines) +
                        (polylines == 1 ? " POLYLINE mesh without a face" : " POLYLINE meshes without a face"));
    if (parts.empty())
        return std::string(kDxfNothing) + "the ENTITIES section is empty";
    std::string text = std::string(kDxfNothing) + "the ENTITIES section holds only ";
    // The loop variable is a reference into the vector, so comparing addresses finds the first
    // part. Parts are joined by semicolons because a part may itself hold a comma-separated list.
    for (const std::string& part : parts)
        text += (&part == &parts.front() ? "" : "; ") + part;
    return text + kImported;
}
} // namespace

VQmtReaderDxf::VQmtReaderDxf(VQmtSdkManager& manager) : VQmtTextFileReader(manager) {}

VQmtStreamOptions* VQmtReaderDxf::GetReadOptions(bool)
{
    // Makes the same options class that Read insists on.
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
    // The class check must stay ahead of the static_cast below, which relies on it.
    if (options == nullptr || !options->Is(VQmtStreamOptionsDxfReader::ClassId)) {
        mError.SetLastErrorID(eStreamOptionsNotSet);
        return false;
    }
    const VQmtStreamOptionsDxfReader::EObjectDerivation derivation =
        static_cast<VQmtStreamOptionsDxfReader*>(options)->GetObjectDerivation();
    const bool weld = options->GetBoolOption("WELD VERTICES", true);
    const bool referenceNode = options->GetBoolOption("REFERENCENODE", true);
    // Rejects a value outside the three known ones before it is cast to the builder's enumeration.
    if (derivation != VQmtStreamOptionsDxfReader::eByLayer && derivation != VQmtStreamOptionsDxfReader::eByEntity &&
        derivation != VQmtStreamOptionsDxfReader::eByBlock) {
        mError.SetLastErrorID(eStreamOptionsNotSet);
        return false;
    }

    VDxfModel model;
    VDxfParser parser(model);
    // Parsing starts at the beginning wherever earlier use left the file position.
    std::rewind(mFile);
    if (!parser.Parse(mFile)) {
        if (parser.IsBinary()) {
            const std::string text = "File version is not supported yet: " + parser.GetError();
            mError.SetLastError(eFileVersionNotSupportedYet, text.c_str());
            return false;
        }
        const std::string text = "File is corrupted: " + parser.GetError();
        mError.SetLastError(eFileCorrupted, text.c_str());
        return false;
    }
    // The cast goes by number, so both enumerations must keep the same values (0 by layer, 1 by
    // entity, 2 by block). The builder keeps references to the scene and the model, so both have
    // to outlive it.
    VDxfSceneBuilder builder(*scene, model, static_cast<VDxfSceneBuilder::EDerivation>(derivation), weld);
    // A file that brings nothing is refused: an empty import must not pass
    // for a successful one.
    if (!model.mHasEntities) {
        mError.SetLastError(eFileCorrupted, DxfNothingToImport(model, builder).c_str());
        return false;
    }
    VQmtNode* parent = scene->GetRootNode();
    // The root may already have children from before this read; with 3 before and 3 after Build,
    // nothing was added. The count matters only when no reference node is used.
    const int childrenBefore = parent->GetChildCount();
    VQmtNode* reference = nullptr;
    if (referenceNode) {
        // The node is not added to the root until the build has succeeded and brought something,
        // so the failing paths below only have to destroy it.
        reference = VQmtNode::Create(scene, "Qmt_Root");
        if (reference == nullptr) {
            mError.SetLastError(eUnidentifiedError, "Unidentified error: the node Qmt_Root could not be made");
            return false;
        }
        // For example, the DXF point (1, 2, 3) is stored as (1, 3, -2), and the turn of 90 degrees
        // about X brings it back to (1, 2, 3).
        reference->SetDefaultR(VQmtVector4(90.0, 0.0, 0.0, 0.0));
        parent = reference;
    }
    if (!builder.Build(*parent)) {
        if (reference != nullptr)
            reference->Destroy();
        // Both cases carry the same error ID, so only the start of the text tells a refusal for
        // size or depth from damage.
        const std::string text = (builder.Refused() ? "File is refused: " : "File is corrupted: ") + builder.GetError();
        mError.SetLastError(eFileCorrupted, text.c_str());
        return false;
    }
    // What the entities read left out, also when nothing else is left.
    for (const std::string& warning : builder.GetWarnings())
        Warn(warning);
    // A new reference node starts without children, so its baseline is 0 instead of the root's
    // earlier count.
    if (parent->GetChildCount() == (reference != nullptr ? 0 : childrenBefore)) {
        if (reference != nullptr)
            reference->Destroy();
        // Nothing came of the entities: a sound file of what the reader
        // does not import, or one whose geometry was all left out as
        // damaged (the warnings say what).
        if (builder.GetWarnings().empty())
            mError.SetLastError(eFileCorrupted, DxfNothingToImport(model, builder).c_str());
        else
            mError.SetLastError(eFileCorrupted, "File is corrupted: the ENTITIES section holds no 3DFACE, POLYLINE "
                                                "or INSERT that makes a node: nothing to import");
        return false;
    }
    // Joined to the root last, once no failing return is left.
    if (reference != nullptr)
        scene->GetRootNode()->AddChild(reference);
    // What the file holds beyond what was imported, one warning per kind.
    for (const VDxfSkippedKind& kind : model.mSkippedKinds)
        Warn("the file holds " + SkippedText(kind.mCount, kind.mName) +
             (kind.mCount == 1 ? ", on line " : ", the first on line ") + std::to_string(kind.mFirstLine) +
             ", which this reader does not import" + kImported);
    // Kinds counted only in this total get one joint warning, without a name or a line.
    if (model.mOtherSkipped > 0)
        Warn("the file holds " + SkippedText(model.mOtherSkipped, "more") +
             " of other kinds, which this reader does not import" + kImported);
    return true;
}
