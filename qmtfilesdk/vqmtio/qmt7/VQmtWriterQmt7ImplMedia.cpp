// The records of textures, layered textures, thumbnails and videos, with a
// video's media file embedded when the file asks for it.
#include "vqmtio/qmt7/VQmtWriterQmt7Impl.h"

#include "base/core/VError.h"
#include "base/files/VFile.h"
#include "object/VQmtDocument.h"
#include "scene/assets/VQmtThumbnail.h"
#include "scene/assets/VQmtVideo.h"
#include "scene/shading/VQmtLayeredTexture.h"
#include "scene/shading/VQmtTexture.h"
#include "vqmtio/VQmtWriter.h"
#include "vqmtio/fieldstream/VQmt.h"
#include "vqmtio/qmt6/ShadingRecords.h"

bool VQmtWriterQmt7Impl::WriteQmtObject(VQmtTexture& texture)
{
    const VString type = texture.GetTypeName();
    return WriteObjectRecord(&texture, "Texture", type.Buffer(), [&]() {
        ShadingRecords::WriteTexture(File(), texture, [&] { WriteVQmtObjectPropertiesAndFlags(&texture); });
    });
}

bool VQmtWriterQmt7Impl::WriteQmtObject(VQmtLayeredTexture& texture)
{
    const VString type = texture.GetTypeName();
    return WriteObjectRecord(&texture, "LayeredTexture", type.Buffer(), [&]() {
        ShadingRecords::WriteLayeredTexture(File(), texture, [&] { WriteVQmtObjectPropertiesAndFlags(&texture); });
    });
}

bool VQmtWriterQmt7Impl::WriteQmtObject(VQmtThumbnail& thumbnail)
{
    if (thumbnail.GetSize() == VQmtThumbnail::eNotSet)
        return false;
    const VString type = thumbnail.GetTypeName();
    return WriteObjectRecord(&thumbnail, "Thumbnail", type.Buffer(), [&]() {
        ShadingRecords::WriteThumbnail(File(), thumbnail, [&] { WriteVQmtObjectPropertiesAndFlags(&thumbnail); });
    });
}

bool VQmtWriterQmt7Impl::WriteVideos(VQmtDocument* document)
{
    if (document == nullptr)
        return false;
    const std::vector<VQmtObject*> videos = CollectObjectsByDepth(document, VQmtVideo::ClassId);
    if (videos.empty())
        return true;
    VQmt* file = File();
    const bool embed = GetOptionBool("EMBEDDED", false) && file->IsBinary();
    // The TIFF files made for this write alone, removed once every video
    // is written; no other file is removed.
    std::vector<VString> temporaries;
    for (VQmtObject* object : videos) {
        if (object->GetObjectFlags(VQmtObject::eHidden))
            continue;
        VQmtVideo& video = *static_cast<VQmtVideo*>(object);
        WriteObjectRecord(&video, "Video", "Clip", [&]() {
            // A name relative to the current folder is made full, so that the
            // relative name written is taken from this file's folder.
            VString fileName = file->FindFile(video.GetFileName(), video.GetRelativeFileName(), true);
            bool temporary = false;
            if (!WriteVQmtVideo(video, fileName, temporary, embed))
                mError.SetLastErrorID(VQmtWriter::eOutOfMemoryForEmbedding);
            if (temporary)
                temporaries.push_back(fileName);
        });
    }
    for (const VString& name : temporaries)
        VFile::Remove(name);
    return true;
}

bool VQmtWriterQmt7Impl::WriteVQmtVideo(VQmtVideo& video, VString& fileName, bool& temporary, bool embed)
{
    return ShadingRecords::WriteVideo(
        File(), mManager, video, fileName, temporary, embed, [&] { WriteVQmtObjectPropertiesAndFlags(&video); },
        [this](const std::string& warning) { Warn(warning); });
}
