// The "Takes" section, through the writer that version-7 files share, and
// the records of takes that other sections hold.
#include "vqmtio/qmt6/VQmtWriterQmt6.h"

#include "object/VQmtDocument.h"
#include "scene/assets/VQmtThumbnail.h"
#include "scene/graph/VQmtNode.h"
#include "vqmtio/fieldstream/VQmt.h"
#include "vqmtio/qmt6/SummaryRecords.h"
#include "vqmtio/qmt6/TakesSectionWriter.h"

// Adds nothing of its own: the result is that of WriteAnimation, including false for a null
// document or a missing file.
bool VQmtWriterQmt6::WriteTakesAndAnimation(VQmtDocument* document)
{
    return WriteAnimation(document);
}

// The list of written takes is emptied only after the null checks, so a refused call keeps the
// list of the call before. The section writer is a local that calls back into this object for
// object names and thumbnails.
bool VQmtWriterQmt6::WriteAnimation(VQmtDocument* document)
{
    if (document == nullptr || File() == nullptr)
        return false;
    mWrittenTakes.clear();
    TakesSectionWriter takes(
        *File(), [this](VQmtObject& object) { File()->FieldWriteC(object.GetNameWithNameSpacePrefix()); },
        [this](VQmtThumbnail* thumbnail) { WriteThumbnail(thumbnail); }, 66);
    return takes.Write(document, &mWrittenTakes);
}

void VQmtWriterQmt6::WriteVQmtNodeAnimationSettings(VQmtNode* node)
{
    VQmt* file = File();
    file->FieldWriteI("MultiLayer", node->GetMultiLayer() ? 1 : 0);
    file->FieldWriteI("MultiTake", static_cast<int>(node->GetMultiTakeMode()));
}

// Answers true even when there is no file and nothing was written, so the result doesn't tell
// whether a record exists.
bool VQmtWriterQmt6::WriteThumbnail(VQmtThumbnail* thumbnail)
{
    if (File() != nullptr)
        qmt6::WriteThumbnailRecord(*File(), thumbnail, false, [&]() { WriteVQmtObjectPropertiesAndFlags(thumbnail); });
    return true;
}
