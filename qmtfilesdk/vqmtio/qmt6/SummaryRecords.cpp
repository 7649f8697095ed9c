/*
 * Writes the parts of a file that describe a scene as a whole: object counts, document texts and
 * the thumbnail; it also reads the texts back and recognizes a template scene. The functions are
 * independent of each other and share no state. Each writer opens its record and block and closes
 * both itself, so the stream must stand where a whole record may begin.
 */
#include "vqmtio/qmt6/SummaryRecords.h"

#include "object/VQmtDocumentInfo.h"
#include "scene/assets/VQmtThumbnail.h"
#include "scene/constraints/VQmtConstraint.h"
#include "scene/graph/VQmtNode.h"
#include "scene/graph/VQmtScene.h"
#include "vqmtio/fieldstream/VQmt.h"
#include "vqmtio/qmt6/Qmt6WriterObjects.h"

#include <cstring>

namespace qmt6 {

bool IsTemplateScene(const VQmtScene& scene)
{
    // A node marks the scene when its name after the last colon is exactly this text:
    // "rig:~qmtexport~" counts, "~qmtexport~2" does not.
    static const char* const kTemplateMarker = "~qmtexport~";
    for (VQmtNode* node : SourceObjectsOf<VQmtNode>(scene)) {
        const VString name = node->GetNameWithNameSpacePrefix();
        const char* last = std::strrchr(name.Buffer(), ':');
        if (std::strcmp(last != nullptr ? last + 1 : name.Buffer(), kTemplateMarker) == 0)
            return true;
    }
    return false;
}

void WriteContentCount(VQmt& file, VQmtScene& scene, int mediaCount)
{
    const VQmtNode* root = scene.GetRootNode();
    file.FieldWriteBegin("ContentCount");
    file.FieldWriteBlockBegin();
    // The version goes in as text here, while the other records of this file write it as an
    // integer.
    file.FieldWriteC("Version", "100");
    // A scene without a root node counts no models. "Device" and "Actor" are written as 0 whatever
    // the scene holds.
    file.FieldWriteI("Model", root != nullptr ? root->GetChildCount(true) : 0);
    file.FieldWriteI("Device", 0);
    file.FieldWriteI("Character", scene.GetCharacterCount());
    file.FieldWriteI("Actor", 0);
    file.FieldWriteI("Constraint", static_cast<int>(SourceObjects(scene, VQmtConstraint::ClassId).size()));
    file.FieldWriteI("Media", mediaCount);
    file.FieldWriteBlockEnd();
    file.FieldWriteEnd();
}

void WriteMetaData(VQmt& file, const VQmtDocumentInfo* info)
{
    file.FieldWriteBegin("MetaData");
    file.FieldWriteBlockBegin();
    file.FieldWriteI("Version", 100);
    // Stands in for each text when there is no document information, so that the record has the
    // same six fields either way.
    const VString empty;
    file.FieldWriteC("Title", info != nullptr ? info->mTitle : empty);
    file.FieldWriteC("Subject", info != nullptr ? info->mSubject : empty);
    file.FieldWriteC("Author", info != nullptr ? info->mAuthor : empty);
    file.FieldWriteC("Keywords", info != nullptr ? info->mKeywords : empty);
    file.FieldWriteC("Revision", info != nullptr ? info->mRevision : empty);
    file.FieldWriteC("Comment", info != nullptr ? info->mComment : empty);
    file.FieldWriteBlockEnd();
    file.FieldWriteEnd();
}

void ReadMetaData(VQmt& stream, VQmtDocumentInfo& info)
{
    // Without the record the information keeps its texts. With it, a field that is missing inside
    // the block becomes empty.
    if (!stream.FieldReadBegin("MetaData"))
        return;
    if (stream.FieldReadBlockBegin()) {
        stream.FieldReadI("Version", 100);
        // The two arrays are paired by index, so a new field needs an entry at the same place in
        // both, a higher loop bound and a line in WriteMetaData.
        VString* const texts[] = {&info.mTitle,    &info.mSubject,  &info.mAuthor,
                                  &info.mKeywords, &info.mRevision, &info.mComment};
        const char* const names[] = {"Title", "Subject", "Author", "Keywords", "Revision", "Comment"};
        for (int i = 0; i < 6; ++i) {
            const char* text = stream.FieldReadC(names[i], "");
            *texts[i] = text != nullptr ? text : "";
        }
        stream.FieldReadBlockEnd();
    }
    stream.FieldReadEnd();
}

void WriteThumbnailRecord(VQmt& file, VQmtThumbnail* thumbnail, bool imageAsBytes,
                          const std::function<void()>& properties)
{
    // A missing thumbnail or one without a size leaves no trace in the file, and properties is not
    // called.
    if (thumbnail == nullptr || thumbnail->GetSize() == VQmtThumbnail::eNotSet)
        return;
    file.FieldWriteBegin("Thumbnail");
    file.FieldWriteBlockBegin();
    file.FieldWriteI("Version", 100);
    file.FieldWriteI("Format", static_cast<int>(thumbnail->GetDataFormat()));
    file.FieldWriteI("Size", static_cast<int>(thumbnail->GetSize()));
    file.FieldWriteI("ImageEncoding", 0);
    const unsigned char* image = thumbnail->GetThumbnailImage();
    // A null image counts as zero bytes, so both branches write an empty "ImageData" and the loop
    // never touches the pointer.
    const size_t bytes = image != nullptr ? thumbnail->GetSizeInBytes() : 0;
    file.FieldWriteBegin("ImageData");
    // The same bytes go in either as one array or as one integer each; three bytes make one array
    // of length 3 or three integers.
    if (imageAsBytes) {
        file.FieldWriteArrayBytes(static_cast<int>(bytes), image);
    } else {
        for (size_t i = 0; i < bytes; ++i)
            file.FieldWriteI(static_cast<int>(image[i]));
    }
    file.FieldWriteEnd();
    properties();
    file.FieldWriteBlockEnd();
    file.FieldWriteEnd();
}

} // namespace qmt6
