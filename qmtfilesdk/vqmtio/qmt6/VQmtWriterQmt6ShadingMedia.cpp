// "Video" and "Thumbnail" objects. With embedding asked for in a binary
// file, a video carries its media file's bytes, converted to TIFF first
// when an image converter says so. The video itself keeps naming its own
// file: a converted copy lives only for the time of the write.
#include "vqmtio/qmt6/VQmtWriterQmt6.h"
#include "vqmtio/qmt6/ShadingRecords.h"

#include "base/files/VFile.h"
#include "object/VQmtDocument.h"
#include "object/VQmtSdkManager.h"
#include "qmtimage/ImageConverterBuffer.h"
#include "qmtimage/VQmtTiffMedia.h"
#include "scene/assets/VQmtThumbnail.h"
#include "scene/assets/VQmtVideo.h"
#include "vqmtio/VQmtImageConverter.h"
#include "vqmtio/fieldstream/VQmt.h"
#include "vqmtio/qmt6/Qmt6WriterObjects.h"

#include <cstring>
#include <vector>

bool VQmtWriterQmt6::WriteVideos(VQmtDocument* document)
{
    const std::vector<VQmtVideo*> videos = qmt6::SortedByReferenceDepth(qmt6::SourceObjectsOf<VQmtVideo>(*document));
    if (videos.empty())
        return true;
    VQmt* file = File();
    const bool embed = GetOptionBool("EMBEDDED", false) && file->IsBinary();
    // The converted copies, removed once every video is written.
    std::vector<VString> temporaries;
    for (VQmtVideo* video : videos) {
        if (!WriteVQmtObjectHeaderAndReferenceIfAny(video, "Video"))
            continue;
        file->FieldWriteBlockBegin();
        // A name relative to the current folder is made full, so that the
        // relative name written is taken from this file's folder.
        VString fileName = file->FindFile(video->GetFileName(), video->GetRelativeFileName(), true);
        bool temporary = false;
        if (!WriteVQmtVideo(*video, fileName, temporary, embed))
            mError.SetLastErrorID(eOutOfMemoryForEmbedding);
        if (temporary)
            temporaries.push_back(fileName);
        file->FieldWriteBlockEnd();
        file->FieldWriteEnd();
    }
    for (const VString& name : temporaries)
        VFile::Remove(name);
    return true;
}

bool VQmtWriterQmt6::WriteVQmtVideo(VQmtVideo& video, VString& fileName, bool& temporary, bool embed)
{
    return ShadingRecords::WriteVideo(
        File(), mManager, video, fileName, temporary, embed, [&] { WriteVQmtObjectPropertiesAndFlags(&video); },
        [this](const std::string& warning) { AddWarning(warning.c_str()); });
}

bool VQmtWriterQmt6::WriteThumbnails(VQmtDocument* document)
{
    for (VQmtThumbnail* thumbnail : qmt6::SortedByReferenceDepth(qmt6::SourceObjectsOf<VQmtThumbnail>(*document)))
        WriteVQmtThumbnail(*thumbnail);
    return true;
}

bool VQmtWriterQmt6::WriteVQmtThumbnail(VQmtThumbnail& thumbnail)
{
    if (thumbnail.GetSize() == 0 || !WriteVQmtObjectHeaderAndReferenceIfAny(&thumbnail, "Thumbnail"))
        return false;
    VQmt* file = File();
    file->FieldWriteBlockBegin();
    ShadingRecords::WriteThumbnail(file, thumbnail, [&] { WriteVQmtObjectPropertiesAndFlags(&thumbnail); });
    file->FieldWriteBlockEnd();
    file->FieldWriteEnd();
    return true;
}
