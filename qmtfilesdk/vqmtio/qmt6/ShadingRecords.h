#pragma once

#include "base/core/VString.h"

#include <functional>
#include <string>

class VQmt;
class VQmtBindingTableBase;
class VQmtLayeredTexture;
class VQmtSdkManager;
class VQmtTexture;
class VQmtThumbnail;
class VQmtVideo;

// The records of textures, layered textures, thumbnails, videos and binding
// entries, which files of version 6 and 7 write and read alike. The stream
// stands inside the object's block; the object's header, its properties
// and flags are the caller's, which hands the properties over as a
// function where they stand between records.
class ShadingRecords
{
public:
    // ---- Textures -------------------------------------------------------------------------
    // "Type", "Version", "TextureName", the properties, then the media, file
    // names, UV translation and scaling, alpha source and cropping. A
    // texture that instances another writes only what differs from it.
    static void WriteTexture(VQmt* file, VQmtTexture& texture, const std::function<void()>& properties);
    // "TextureName", the file names and the media name; then, after the
    // properties, the UV values, the alpha source and the cropping.
    static void ReadTexture(VQmt* stream, VQmtTexture& texture, const std::function<void()>& properties);
    // "LayeredTexture", the properties, "BlendModes".
    static void WriteLayeredTexture(VQmt* file, VQmtLayeredTexture& texture, const std::function<void()>& properties);
    // The blend modes, a value outside 0 to 3 read as 0.
    static void ReadBlendModes(VQmt* stream, VQmtLayeredTexture& texture);

    // ---- Thumbnails -----------------------------------------------------------------------
    // The image records (unless the instanced thumbnail holds the same
    // image), then the properties.
    static void WriteThumbnail(VQmt* file, VQmtThumbnail& thumbnail, const std::function<void()>& properties);
    // "Format" and, after the properties, "Size" and "ImageData": the image
    // takes the bytes given, zeros after them. False for a thumbnail of
    // no size.
    static bool ReadThumbnail(VQmt* stream, VQmtThumbnail& thumbnail, const std::function<void()>& properties);

    // ---- Videos ---------------------------------------------------------------------------
    // The records of a video given the file it names. With embed, the file's
    // bytes go into "Content": an image converter may turn the file into
    // pixels, which are then written to a temporary TIFF file of a name
    // that no file had, embedded in place of the file and reported in
    // temporary (the caller removes it after the write). A file that is not
    // an image or a movie is not embedded: the video names it and warn is
    // told why. Without embed, warn is told of a file that is not found.
    // False when the embedding failed.
    static bool WriteVideo(VQmt* file, VQmtSdkManager& manager, VQmtVideo& video, VString& fileName, bool& temporary,
                           bool embed, const std::function<void()>& properties,
                           const std::function<void(const std::string&)>& warn);
    // The records after the video's properties, the embedded file extracted
    // into the media folder (a converted TIFF back to its own format); the
    // video names the file. False when it names none.
    // The copy goes to the media folder given, or to the stream's own when
    // none is.
    static bool ReadVideo(VQmt* stream, VQmtSdkManager& manager, VQmtVideo& video, const char* mediaFolder = "");
    // An extracted TIFF copy of an image back in the image's own format
    // when a converter writes it (else kept as TIFF); true when the file
    // name changed.
    static bool RestoreEmbeddedImage(VQmtSdkManager& manager, VString& fileName, const VString& originalName);

    // ---- Binding tables and operators -----------------------------------------------------
    // One "Entry" per entry: source, its type, destination, its type.
    static void WriteBindingEntries(VQmt* file, const VQmtBindingTableBase& table);
    static void ReadBindingEntries(VQmt* stream, VQmtBindingTableBase& table);

    // The embedded file of the block's "Content" extracted into the media
    // folder; the names of the extracted file, or false.
    static bool ExtractContent(VQmt* stream, VString& fileName, VString& relative, const char* mediaFolder = "");
};
