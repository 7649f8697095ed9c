// Textures, layered textures, thumbnails and videos on reading; a video's
// embedded media file is extracted into the media folder.
#include "vqmtio/qmt7/VQmtReaderQmt7Impl.h"

#include "scene/assets/VQmtThumbnail.h"
#include "scene/assets/VQmtVideo.h"
#include "scene/shading/VQmtLayeredTexture.h"
#include "scene/shading/VQmtTexture.h"
#include "vqmtio/fieldstream/VQmt.h"
#include "vqmtio/qmt6/ShadingRecords.h"

bool VQmtReaderQmt7Impl::ReadVQmtTexture(VQmtTexture& texture)
{
    ShadingRecords::ReadTexture(Stream(), texture, [&] { ReadPropertiesAndFlags(&texture); });
    return true;
}

bool VQmtReaderQmt7Impl::ReadVQmtLayeredTexture(VQmtLayeredTexture& texture)
{
    VQmt* stream = Stream();
    stream->FieldReadI("Version", 100);
    ShadingRecords::ReadBlendModes(stream, texture);
    return ReadPropertiesAndFlags(&texture);
}

bool VQmtReaderQmt7Impl::ReadVQmtThumbnail(VQmtThumbnail& thumbnail)
{
    return ShadingRecords::ReadThumbnail(Stream(), thumbnail, [&] { ReadPropertiesAndFlags(&thumbnail); });
}

bool VQmtReaderQmt7Impl::ReadVQmtVideo(VQmtVideo& video)
{
    ReadPropertiesAndFlags(&video);
    const VQmtObject* referenced = video.GetReferenceTo();
    if (referenced != nullptr && referenced->Is(VQmtVideo::ClassId))
        return true;
    // An embedded copy goes to the media folder beside the scene file, and
    // nowhere else: without that folder the video keeps its names.
    VString media;
    if (Stream()->FieldGetInstanceCount("Content") > 0) {
        media = MediaFolderBesideScene(true);
        if (media.IsEmpty()) {
            mError.SetLastError(eStreamError, "Unable to create .qmd folder to extract embedded files.");
            Stream()->FieldReadI("UseMipMap", 0);
            return false;
        }
    }
    return ShadingRecords::ReadVideo(Stream(), mManager, video, media.IsEmpty() ? "" : media.Buffer());
}

// Version-7 files keep their media in the records of their objects (and in
// the "Embedding" section): no list of media names the textures, camera
// backgrounds or lights, so each keeps the file name its own record gives.
bool VQmtReaderQmt7Impl::ReadMedia(VQmtDocument*, const char*)
{
    return true;
}
