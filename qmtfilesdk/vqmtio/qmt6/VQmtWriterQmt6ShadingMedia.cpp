// "Video" and "Thumbnail" objects. With embedding asked for in a binary
// file, a video carries its media file's bytes, converted to TIFF first
// when an image converter says so. The video itself keeps naming its own
// file: a converted copy lives only for the time of the write.
#include "vqmtio/qmt6/VQmtWriterQmt6.h"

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
        VString fileName = video->GetFileName();
        if (fileName.IsEmpty() && video->GetRelativeFileName() != nullptr)
            fileName = file->GetFullFilePath(video->GetRelativeFileName());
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
    temporary = false;
    if (video.GetReferenceTo() != nullptr)
        return WriteVQmtObjectPropertiesAndFlags(&video);
    VQmt* file = File();
    file->FieldWriteC("Type", video.GetTypeName());

    ImageConverterBuffer buffer;
    buffer.SetOriginalFormat(true);
    buffer.SetOriginalFileName(fileName);
    bool embedded = embed;
    if (embed) {
        for (int i = 0; i < mManager.GetImageConverterCount() && !buffer.IsValid(); ++i) {
            VQmtImageConverter* converter = mManager.GetImageConverter(i);
            if (converter == nullptr || !converter->Convert(VQmtImageConverter::eRead, fileName, buffer))
                continue;
            if (buffer.GetPixels() != nullptr) {
                // fileName now names the converter's scratch file.
                temporary = WriteToTif(fileName, true, buffer);
                embedded = temporary;
            }
            break;
        }
    }

    // The video's own names go into its properties; the records name the
    // file whose bytes are embedded.
    const VString relative(file->GetRelativeFilePath(fileName));
    WriteVQmtObjectPropertiesAndFlags(&video);
    file->FieldWriteI("UseMipMap", video.ImageTextureGetMipMap() ? 1 : 0);
    if (embed && embedded) {
        file->FieldWriteI("Version", 101);
        file->FieldWriteI("OriginalFormat", buffer.IsOriginalFormat() ? 1 : 0);
        file->FieldWriteC("OriginalFilename", buffer.GetOriginalFileName());
    }
    file->FieldWriteC("Filename", fileName);
    file->FieldWriteC("RelativeFilename", relative);
    if (!embed)
        return true;
    if (!embedded)
        return false;
    file->FieldWriteBegin("Content");
    const bool stored = file->FieldWriteEmbeddedFile(fileName, relative);
    file->FieldWriteEnd();
    return stored;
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
    const size_t bytes = thumbnail.GetSizeInBytes();
    const unsigned char* image = thumbnail.GetThumbnailImage();
    const VQmtObject* referencedObject = thumbnail.GetReferenceTo();
    const VQmtThumbnail* referenced = referencedObject != nullptr && referencedObject->Is(VQmtThumbnail::ClassId)
                                          ? static_cast<const VQmtThumbnail*>(referencedObject)
                                          : nullptr;
    const bool same = referenced != nullptr && referenced->GetDataFormat() == thumbnail.GetDataFormat() &&
                      referenced->GetSize() == thumbnail.GetSize() && referenced->GetSizeInBytes() == bytes &&
                      (bytes == 0 || (image != nullptr && referenced->GetThumbnailImage() != nullptr &&
                                      memcmp(image, referenced->GetThumbnailImage(), bytes) == 0));
    file->FieldWriteI("Version", 100);
    if (!same) {
        file->FieldWriteI("Format", static_cast<int>(thumbnail.GetDataFormat()));
        file->FieldWriteI("Size", static_cast<int>(thumbnail.GetSize()));
        file->FieldWriteI("ImageEncoding", 0);
        file->FieldWriteBegin("ImageData");
        for (size_t i = 0; i < bytes && image != nullptr; ++i)
            file->FieldWriteI(image[i]);
        file->FieldWriteEnd();
    }
    WriteVQmtObjectPropertiesAndFlags(&thumbnail);
    file->FieldWriteBlockEnd();
    file->FieldWriteEnd();
    return true;
}
