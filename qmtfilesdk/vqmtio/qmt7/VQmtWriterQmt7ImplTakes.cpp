// The "Takes" section of a version-7 file: the section that version-6 files
// have too, with every object record beginning with the object's id (0 for
// the scene's root node) before its prefixed name.
#include "vqmtio/qmt7/VQmtWriterQmt7Impl.h"

#include "object/VQmtDocument.h"
#include "object/VQmtObject.h"
#include "vqmtio/VQmtExporter.h"
#include "vqmtio/fieldstream/VQmt.h"
#include "vqmtio/qmt6/TakesSectionWriter.h"

bool VQmtWriterQmt7Impl::WriteTakesAndAnimation(VQmtDocument* document)
{
    return WriteAnimation(document);
}

bool VQmtWriterQmt7Impl::WriteAnimation(VQmtDocument* document)
{
    VQmt* file = File();
    if (document == nullptr || file == nullptr)
        return false;
    TakesSectionWriter takes(
        *file,
        [this, file](VQmtObject& object) {
            file->FieldWriteLL(GetObjectId(&object));
            file->FieldWriteC(object.GetNameWithNameSpacePrefix());
        },
        [this](VQmtThumbnail* thumbnail) { WriteThumbnail(thumbnail); }, 52);
    takes.SetTakeStarted([this](const VString& name) {
        if (mExporter != nullptr)
            mExporter->ProgressUpdate(nullptr, (VString("Storing take ") + name).Buffer(), nullptr, 0.0f);
    });
    return takes.Write(document);
}
