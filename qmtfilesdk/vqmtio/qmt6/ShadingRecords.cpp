/*
 * Writes and reads the records that stand inside the blocks of textures, layered textures,
 * thumbnails, videos and binding tables. The methods keep no state between calls: they work on the
 * stream, the object handed in and, where needed, a callback that writes or reads the property
 * block at its place among the records. Textures, thumbnails and videos that instance another
 * object leave out some or all of what they share with it. An embedded image may be turned into a
 * TIFF by WriteVideo; ReadVideo goes the other way, through ExtractContent and then
 * RestoreEmbeddedImage. Values are written in the order the matching reader takes them, so a
 * change on one side needs the same change on the other.
 */
#include "vqmtio/qmt6/ShadingRecords.h"

#include "base/files/FileSystem.h"
#include "base/files/PathFunctions.h"
#include "base/files/VFile.h"
#include "base/files/VMediaFile.h"
#include "base/files/VPrivateFolder.h"
#include "object/VQmtSdkManager.h"
#include "qmtimage/ImageConverterBuffer.h"
#include "qmtimage/VQmtTiffMedia.h"
#include "scene/assets/VQmtThumbnail.h"
#include "scene/assets/VQmtVideo.h"
#include "scene/shading/VQmtBindingTableBase.h"
#include "scene/shading/VQmtBindingTableEntry.h"
#include "scene/shading/VQmtLayeredTexture.h"
#include "scene/shading/VQmtTexture.h"
#include "vqmtio/VQmtImageConverter.h"
#include "vqmtio/fieldstream/VQmt.h"
#include "vqmtio/qmt6/Qmt6RecordValues.h"

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include <stdlib.h>
#include <unistd.h>
#include <sys/stat.h>

namespace {

// Null becomes empty text, so that a result of FieldReadC can go straight into a VString or into
// strcmp.
const char* ShadingRecordsText(const char* value)
{
    return value != nullptr ? value : "";
}

// "Texture_Alpha_Source": any other value is written as none.
const char* ShadingRecordsAlphaSource(int source)
{
    // These numbers and words must stay in step with ReadTexture, which turns the same two words
    // back into 1 and 2 and takes any other word as 0.
    switch (source) {
    case 1:
        return "RGB_Intensity";
    case 2:
        return "Alpha_Black";
    default:
        return "None";
    }
}

// Null and empty text count as equal, so an instance is not written as different merely because
// one side has no text and the other an empty one.
bool ShadingRecordsDiffer(const char* a, const char* b)
{
    return std::strcmp(a != nullptr ? a : "", b != nullptr ? b : "") != 0;
}

// Both components go into one record, first [0] and then [1], the order in which ReadTexture takes
// them as u and v.
void ShadingRecordsWriteUV(VQmt* file, const char* recordName, VQmtVector2& uv)
{
    file->FieldWriteBegin(recordName);
    file->FieldWriteD(uv[0]);
    file->FieldWriteD(uv[1]);
    file->FieldWriteEnd();
}

// The text after the last dot in upper case, without the dot, so that callers can compare it in
// one spelling: "media/pic.Tif" gives "TIF".
std::string ShadingRecordsUpperExtension(const char* name)
{
    const char* dot = std::strrchr(name, '.');
    const char* slash = std::strrchr(name, '/');
    // A dot before the last slash belongs to a folder: "a.b/pic" has no extension and gives empty
    // text.
    std::string extension = dot != nullptr && (slash == nullptr || dot > slash) ? dot + 1 : "";
    // The cast to unsigned char is needed because toupper is undefined for negative values, which
    // a plain char above 127 may be.
    for (char& c : extension)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return extension;
}

// A name beside the given one that no file has: the name itself when it
// is free, else the name with a number before its extension.
VString ShadingRecordsFreeName(const VString& name)
{
    if (!FileExist(name))
        return name;
    const std::string text(name.Buffer());
    const size_t slash = text.find_last_of('/');
    const size_t dot = text.find_last_of('.');
    // The name is split at its last dot, unless that dot is in a folder's name. With
    // "shots/pic.png" taken, the stem is "shots/pic" and the first name tried is
    // "shots/pic-1.png"; with "shots/pic" taken, it is "shots/pic-1.tif".
    const bool hasExtension = dot != std::string::npos && (slash == std::string::npos || dot > slash);
    const std::string stem = hasExtension ? text.substr(0, dot) : text;
    const std::string extension = hasExtension ? text.substr(dot) : std::string(".tif");
    for (int i = 1; i < 100000; ++i) {
        const std::string candidate = stem + "-" + std::to_string(i) + extension;
        if (!FileExist(candidate.c_str()))
            return VString(candidate.c_str());
    }
    // After 99999 taken names the result is empty, which WriteVideo treats as a failure to make
    // its temporary file.
    return VString();
}

} // namespace

// ---- Textures -----------------------------------------------------------------------------------

void ShadingRecords::WriteTexture(VQmt* file, VQmtTexture& texture, const std::function<void()>& properties)
{
    VQmtObject* referencedObject = texture.GetReferenceTo();
    // The class is checked before the cast; a reference to an object of another class counts as
    // none, and then every record is written.
    VQmtTexture* referenced = referencedObject != nullptr && referencedObject->Is(VQmtTexture::ClassId)
                                  ? static_cast<VQmtTexture*>(referencedObject)
                                  : nullptr;
    // From here on a record is left out only when there is a referenced texture and its value is
    // equal. "Version" is the exception: it is written for instances too.
    if (referenced == nullptr || ShadingRecordsDiffer(texture.GetTextureType(), referenced->GetTextureType()))
        file->FieldWriteC("Type", texture.GetTextureType());
    file->FieldWriteI("Version", 202);
    const VString name = texture.GetNameWithNameSpacePrefix();
    if (referenced == nullptr || ShadingRecordsDiffer(name, referenced->GetNameWithNameSpacePrefix()))
        file->FieldWriteC("TextureName", name);
    properties();
    // The names are compared without the "Video::" prefix, which is added for the file only and
    // which ReadTexture strips again.
    if (referenced == nullptr || ShadingRecordsDiffer(texture.GetMediaName(), referenced->GetMediaName()))
        file->FieldWriteC("Media", VQmtSdkManager::PrefixName("Video::", texture.GetMediaName()));
    // The file goes in as a full path and as a path relative to this file's
    // folder, so that the file finds it from any folder and after both moved.
    const VString fileName = file->FindFile(texture.GetFileName(), texture.GetRelativeFileName(), true);
    // The texture's stored names decide whether the two name records are written, but the values
    // written come from the path FindFile returned. When that path is empty, the relative name is
    // written empty too instead of being worked out from nothing.
    if (referenced == nullptr || ShadingRecordsDiffer(texture.GetFileName(), referenced->GetFileName()))
        file->FieldWriteC("FileName", fileName);
    if (referenced == nullptr || ShadingRecordsDiffer(texture.GetRelativeFileName(), referenced->GetRelativeFileName()))
        file->FieldWriteC("RelativeFilename", fileName.IsEmpty() ? "" : file->GetRelativeFilePath(fileName));
    VQmtVector2& translation = texture.GetUVTranslation();
    // One differing component is enough to write the pair: (0.5, 0) against (0, 0) writes both 0.5
    // and 0.
    if (referenced == nullptr || translation[0] != referenced->GetUVTranslation()[0] ||
        translation[1] != referenced->GetUVTranslation()[1])
        ShadingRecordsWriteUV(file, "ModelUVTranslation", translation);
    VQmtVector2& scaling = texture.GetUVScaling();
    if (referenced == nullptr || scaling[0] != referenced->GetUVScaling()[0] ||
        scaling[1] != referenced->GetUVScaling()[1])
        ShadingRecordsWriteUV(file, "ModelUVScaling", scaling);
    // The sources are compared as the words they are written as, so two values that both end up as
    // "None" count as equal and add no record.
    const char* alpha = ShadingRecordsAlphaSource(static_cast<int>(texture.GetAlphaSource()));
    if (referenced == nullptr ||
        ShadingRecordsDiffer(alpha, ShadingRecordsAlphaSource(static_cast<int>(referenced->GetAlphaSource()))))
        file->FieldWriteC("Texture_Alpha_Source", alpha);
    if (referenced == nullptr || texture.GetCroppingLeft() != referenced->GetCroppingLeft() ||
        texture.GetCroppingRight() != referenced->GetCroppingRight() ||
        texture.GetCroppingTop() != referenced->GetCroppingTop() ||
        texture.GetCroppingBottom() != referenced->GetCroppingBottom()) {
        // One differing side writes all four, in the order left, right, top, bottom.
        file->FieldWriteBegin("Cropping");
        file->FieldWriteI(texture.GetCroppingLeft());
        file->FieldWriteI(texture.GetCroppingRight());
        file->FieldWriteI(texture.GetCroppingTop());
        file->FieldWriteI(texture.GetCroppingBottom());
        file->FieldWriteEnd();
    }
}

void ShadingRecords::ReadTexture(VQmt* stream, VQmtTexture& texture, const std::function<void()>& properties)
{
    // The name is set as initial name and as name alike, after its prefix is stripped. Without the
    // record the texture keeps both as they were.
    if (stream->FieldReadBegin("TextureName")) {
        const VString name = VQmtObject::StripPrefix(ShadingRecordsText(stream->FieldReadC()));
        texture.SetInitialName(name);
        texture.SetName(name);
        stream->FieldReadEnd();
    }
    // Both file names are collected before either is set, because FindFile takes the two together.
    // A missing record leaves its name empty.
    VString fileName;
    if (stream->FieldReadBegin("FileName")) {
        fileName = ShadingRecordsText(stream->FieldReadC());
        stream->FieldReadEnd();
    }
    VString relative;
    if (stream->FieldReadBegin("RelativeFilename")) {
        relative = ShadingRecordsText(stream->FieldReadC());
        stream->FieldReadEnd();
    }
    // A file moved with its textures finds them through the relative name.
    texture.SetFileName(stream->FindFile(fileName, relative, false));
    texture.SetRelativeFileName(relative);
    if (stream->FieldReadBegin("Media")) {
        texture.SetMediaName(VQmtObject::StripPrefix(ShadingRecordsText(stream->FieldReadC())).Buffer());
        stream->FieldReadEnd();
    }
    properties();
    // Two passes over records of the same shape, translation first and then scaling. A missing
    // record leaves the texture's value as it was and does not stop the other pass.
    for (const bool translation : {true, false}) {
        if (!stream->FieldReadBegin(translation ? "ModelUVTranslation" : "ModelUVScaling"))
            continue;
        const double u = stream->FieldReadD();
        const double v = stream->FieldReadD();
        if (translation)
            texture.SetUVTranslation(VQmtVector2(u, v));
        else
            texture.SetUVScaling(VQmtVector2(u, v));
        stream->FieldReadEnd();
    }
    if (stream->FieldReadBegin("Texture_Alpha_Source")) {
        const char* text = ShadingRecordsText(stream->FieldReadC());
        const int source = std::strcmp(text, "RGB_Intensity") == 0 ? 1 : std::strcmp(text, "Alpha_Black") == 0 ? 2 : 0;
        texture.SetAlphaSource(static_cast<VQmtTexture::EAlphaSource>(source));
        stream->FieldReadEnd();
    }
    if (stream->FieldReadBegin("Cropping")) {
        const int left = stream->FieldReadI();
        const int right = stream->FieldReadI();
        const int top = stream->FieldReadI();
        const int bottom = stream->FieldReadI();
        // The record holds left, right, top, bottom, while SetCropping takes left, top, right,
        // bottom; hence the named values in between.
        texture.SetCropping(left, top, right, bottom);
        stream->FieldReadEnd();
    }
}

void ShadingRecords::WriteLayeredTexture(VQmt* file, VQmtLayeredTexture& texture,
                                         const std::function<void()>& properties)
{
    file->FieldWriteI("LayeredTexture", 100);
    properties();
    file->FieldWriteBegin("BlendModes");
    // One mode per input, as the texture keeps them.
    VQmtLayeredTexture::EBlendMode mode = static_cast<VQmtLayeredTexture::EBlendMode>(0);
    // The count comes from GetTextureBlendMode itself: the loop ends at the first index for which
    // it returns false. The starting value of mode is only there to be overwritten.
    for (int i = 0; texture.GetTextureBlendMode(i, mode); ++i)
        file->FieldWriteI(static_cast<int>(mode));
    file->FieldWriteEnd();
}

void ShadingRecords::ReadBlendModes(VQmt* stream, VQmtLayeredTexture& texture)
{
    std::vector<int> modes;
    qmt6::ReadNamedInts(stream, "BlendModes", modes);
    // A bad value is replaced, not dropped, so that the modes after it keep their positions: 1, 7,
    // 2 becomes 1, 0, 2.
    for (int& mode : modes)
        mode = mode >= 0 && mode <= 3 ? mode : 0;
    texture.SetBlendModes(modes);
}

// ---- Thumbnails ---------------------------------------------------------------------------------

void ShadingRecords::WriteThumbnail(VQmt* file, VQmtThumbnail& thumbnail, const std::function<void()>& properties)
{
    const size_t bytes = thumbnail.GetSizeInBytes();
    const unsigned char* image = thumbnail.GetThumbnailImage();
    const VQmtObject* referencedObject = thumbnail.GetReferenceTo();
    const VQmtThumbnail* referenced = referencedObject != nullptr && referencedObject->Is(VQmtThumbnail::ClassId)
                                          ? static_cast<const VQmtThumbnail*>(referencedObject)
                                          : nullptr;
    // The image counts as shared only when format, size, byte count and the bytes themselves
    // agree. The null checks guard memcmp; with zero bytes there is nothing to compare, so null
    // images are equal then.
    const bool same = referenced != nullptr && referenced->GetDataFormat() == thumbnail.GetDataFormat() &&
                      referenced->GetSize() == thumbnail.GetSize() && referenced->GetSizeInBytes() == bytes &&
                      (bytes == 0 || (image != nullptr && referenced->GetThumbnailImage() != nullptr &&
                                      std::memcmp(image, referenced->GetThumbnailImage(), bytes) == 0));
    file->FieldWriteI("Version", 100);
    // An instance with the same image writes just "Version" and its properties.
    if (!same) {
        file->FieldWriteI("Format", static_cast<int>(thumbnail.GetDataFormat()));
        file->FieldWriteI("Size", static_cast<int>(thumbnail.GetSize()));
        file->FieldWriteI("ImageEncoding", 0);
        file->FieldWriteBegin("ImageData");
        // Each byte is written as an integer of its own. A null image leaves "ImageData" empty,
        // which ReadThumbnail fills up with zeros.
        for (size_t i = 0; i < bytes && image != nullptr; ++i)
            file->FieldWriteI(image[i]);
        file->FieldWriteEnd();
    }
    properties();
}

bool ShadingRecords::ReadThumbnail(VQmt* stream, VQmtThumbnail& thumbnail, const std::function<void()>& properties)
{
    stream->FieldReadI("Version", 100);
    if (stream->FieldReadBegin("Format")) {
        const int format = stream->FieldReadI();
        // Only the two known formats are taken over; with any other number the thumbnail keeps the
        // format it has. The format is set before the image is read because the image's byte count
        // is asked of the thumbnail.
        if (format == VQmtThumbnail::eRGB_24 || format == VQmtThumbnail::eRGBA_32)
            thumbnail.SetDataFormat(static_cast<VQmtThumbnail::EDataFormat>(format));
        stream->FieldReadEnd();
    }
    // A custom size takes the width and height of the property block.
    properties();
    if (stream->FieldReadBegin("Size")) {
        const int size = stream->FieldReadI();
        // A number outside these four leaves the size as it was, which may still be eNotSet and
        // then ends the read below.
        if (size == VQmtThumbnail::eNotSet || size == 64 || size == 128 || size == VQmtThumbnail::eCustomSize)
            thumbnail.SetSize(static_cast<VQmtThumbnail::EImageSize>(size));
        stream->FieldReadEnd();
    }
    stream->FieldReadI("ImageEncoding", 0);
    // Without a size there is no image to take in, so "ImageData" is not read and the caller gets
    // false.
    if (thumbnail.GetSize() == VQmtThumbnail::eNotSet)
        return false;
    if (stream->FieldReadBegin("ImageData")) {
        std::vector<int> values;
        qmt6::ReadRecordInts(stream, values);
        stream->FieldReadEnd();
        // The buffer's length comes from the thumbnail and not from the stream, so that
        // SetThumbnailImage gets a full image whatever the record holds. If 4 bytes are needed and
        // the record has 10, 20, the image is 10, 20, 0, 0; values past the fourth are dropped.
        const size_t bytes = thumbnail.GetSizeInBytes();
        std::vector<unsigned char> image(bytes, 0);
        // The mask keeps the low eight bits: 255 stays 255, 256 becomes 0 and -1 becomes 255.
        for (size_t i = 0; i < bytes && i < values.size(); ++i)
            image[i] = static_cast<unsigned char>(values[i] & 0xff);
        if (bytes > 0)
            thumbnail.SetThumbnailImage(image.data());
    }
    return true;
}

// ---- Videos -------------------------------------------------------------------------------------

bool ShadingRecords::WriteVideo(VQmt* file, VQmtSdkManager& manager, VQmtVideo& video, VString& fileName,
                                bool& temporary, bool embed, const std::function<void()>& properties,
                                const std::function<void(const std::string&)>& warn)
{
    // Set before the first return, so that the caller never takes a leftover true as an order to
    // remove a file.
    temporary = false;
    // An instanced video writes its properties and nothing else: no names, no content and no check
    // of the file.
    if (video.GetReferenceTo() != nullptr) {
        properties();
        return true;
    }
    file->FieldWriteC("Type", video.GetTypeName());

    // Neither the converters nor the embedding see a file that is not a
    // medium; a video without a file has nothing to embed.
    std::string refusal;
    // A refused file turns embed off instead of failing: the rest runs as for a video that is only
    // named, and the result is true. An empty name is refused without a warning.
    if (embed && !VMediaFile::IsMedium(fileName.Buffer(), &refusal)) {
        if (!fileName.IsEmpty())
            warn(VMediaFile::KeptAsName(fileName.Buffer(), "embedded", refusal));
        embed = false;
    } else if (!embed && !fileName.IsEmpty() && !FileExist(fileName.Buffer())) {
        // The name is written all the same (the file may come later), but
        // the texture shows no image until it does.
        warn("the file \"" + std::string(fileName.Buffer()) +
             "\" that a texture names is not found; the file names it, and the texture has no image until it is there");
    }
    // The buffer starts out as "original format" with the name as given, so when no converter
    // takes the file, it is embedded as it stands and recorded that way. The name is stored here
    // because fileName may change to the temporary file below.
    ImageConverterBuffer buffer;
    buffer.SetOriginalFormat(true);
    buffer.SetOriginalFileName(fileName);
    // embed says what is wanted, embedded whether there is a file to do it with. They part when
    // pixels were produced but no TIFF could be written.
    bool embedded = embed;
    if (embed) {
        // The converters are tried in order until one succeeds; the break then ends the search
        // whether or not it produced pixels.
        for (int i = 0; i < manager.GetImageConverterCount() && !buffer.IsValid(); ++i) {
            VQmtImageConverter* converter = manager.GetImageConverter(i);
            // Each converter gets its own copy of the name, so that one that fails cannot change
            // what the next one sees.
            VString converted = fileName;
            if (converter == nullptr || !converter->Convert(VQmtImageConverter::eRead, converted, buffer))
                continue;
            if (buffer.GetPixels() != nullptr) {
                // The pixels go to a TIFF file of a name no file has, so
                // that neither writing it nor removing it after the write
                // touches a file of the user's.
                const VString scratch = ShadingRecordsFreeName(converted);
                // fileName moves to the TIFF only once that is written. If "pic.tif" exists, the
                // TIFF becomes "pic-1.tif". On failure fileName still names the source and
                // temporary stays false, so the caller does not remove the user's file.
                temporary = !scratch.IsEmpty() && WriteToTif(scratch, true, buffer);
                if (temporary)
                    fileName = scratch;
                embedded = temporary;
            }
            break;
        }
    }

    // The video's own names go into its properties; the records name the
    // file whose bytes are embedded.
    const VString relative(file->GetRelativeFilePath(fileName));
    properties();
    file->FieldWriteI("UseMipMap", video.ImageTextureGetMipMap() ? 1 : 0);
    // Version 101 announces the two records after it; ReadVideo looks for them only when the
    // version is above 100. Without embedding none of the three is written.
    if (embed && embedded) {
        file->FieldWriteI("Version", 101);
        file->FieldWriteI("OriginalFormat", buffer.IsOriginalFormat() ? 1 : 0);
        file->FieldWriteC("OriginalFilename", buffer.GetOriginalFileName());
    }
    file->FieldWriteC("Filename", fileName);
    file->FieldWriteC("RelativeFilename", relative);
    // A video that is only named is complete here. When the TIFF could not be written, the names
    // are in the file but "Content" is not, and the result is false.
    if (!embed)
        return true;
    if (!embedded)
        return false;
    file->FieldWriteBegin("Content");
    // The record is closed before the result is returned, so that the block stays well formed when
    // the embedding fails.
    const bool stored = file->FieldWriteEmbeddedFile(fileName, relative);
    file->FieldWriteEnd();
    return stored;
}

bool ShadingRecords::ExtractContent(VQmt* stream, VString& fileName, VString& relative, const char* mediaFolder)
{
    if (!stream->FieldReadBegin("Content"))
        return false;
    // The extraction works on copies, so that a failure leaves the caller's names as they were;
    // ReadVideo relies on this when it goes on to search for the file.
    VString extracted = fileName;
    VString extractedRelative = relative;
    const bool ok = stream->FieldReadEmbeddedFile(extracted, extractedRelative,
                                                  mediaFolder != nullptr ? mediaFolder : "", nullptr);
    // Closed before the result is looked at, so that the stream stands behind "Content" on failure
    // as well.
    stream->FieldReadEnd();
    if (!ok)
        return false;
    fileName = extracted;
    relative = extractedRelative;
    return true;
}

bool ShadingRecords::RestoreEmbeddedImage(VQmtSdkManager& manager, VString& fileName, const VString& originalName)
{
    // The content is the image converted to TIFF: back to its own format
    // when a converter can write it, else kept as TIFF. The derived file
    // takes a name no file had; the extracted copy is removed once the
    // derived file is in place.
    ImageConverterBuffer buffer;
    buffer.SetOriginalFileName(originalName);
    buffer.SetOriginalFormat(false);
    const VString saved = fileName;
    // Content that cannot be read as TIFF stays where it was extracted, and the caller is told
    // that nothing changed.
    if (!ReadFromTif(fileName, buffer, false))
        return false;
    const std::string extension = ShadingRecordsUpperExtension(fileName.Buffer());
    const char* dot = std::strrchr(fileName.Buffer(), '.');
    VString wanted = fileName;
    // The data is TIFF whatever the extension says, so the target is named accordingly:
    // "media/pic.jpg" gives "media/pic.tif", while "media/pic.TIFF" is kept as it is.
    if (extension != "TIF" && extension != "TIFF" && dot != nullptr)
        wanted = VString(fileName.Buffer(), static_cast<int>(dot - fileName.Buffer())) + ".tif";

    // The new file is written into a private folder beside the target and
    // then takes a free name: a file that is there, or that appears
    // meanwhile, is never written over.
    const VString folder = ExtractDirectoryFromFilePath(wanted);
    VPrivateFolder scratch(folder);
    VString written = wanted;
    bool converted = false;
    // Each converter starts again from the wanted name and may change it; the name left by the one
    // that succeeds is the file to put in place.
    for (int i = 0; i < manager.GetImageConverterCount() && !converted; ++i) {
        VQmtImageConverter* converter = manager.GetImageConverter(i);
        VString attempt = wanted;
        converted = converter != nullptr && converter->WriteInto(scratch, attempt, buffer);
        if (converted)
            written = attempt;
    }
    // The plain TIFF is written only when no converter is registered at all. When there are some
    // but none can write the image, converted stays false and the extracted copy is kept.
    if (manager.GetImageConverterCount() == 0) {
        written = scratch.PathOf(wanted);
        converted = !written.IsEmpty() && WriteToTif(written, false, buffer);
    }
    // The extracted copy is the reader's own file: a converted file of its
    // very name takes its place, any other name must be free.
    VString placed;
    const VString name = ExtractFileName(written, true);
    // Only the file names are compared, since the written file is still in the private folder. On
    // an equal name rename replaces the extracted copy in one step, so there is no moment without
    // a file.
    if (converted && std::strcmp(name, ExtractFileName(saved, true)) == 0) {
        if (std::rename(written, saved) == 0)
            placed = saved;
    } else if (converted) {
        // With no folder in the target the bare name is used; a leading slash would point to the
        // root of the file system.
        placed = scratch.Place(written, folder.IsEmpty() ? name : folder + "/" + name);
    }
    // The extracted copy goes only when a file of another name is in place. Without the second
    // test, a file just renamed onto the saved name would be deleted.
    if (!placed.IsEmpty() && !(placed == saved))
        ::unlink(saved);
    // If nothing was placed, the extracted copy remains the result. The return value follows from
    // the names alone, so a file replaced under its own name gives false and ReadVideo keeps the
    // relative name.
    fileName = placed.IsEmpty() ? saved : placed;
    return !(fileName == saved);
}

bool ShadingRecords::ReadVideo(VQmt* stream, VQmtSdkManager& manager, VQmtVideo& video, const char* mediaFolder)
{
    video.ImageTextureSetMipMap(stream->FieldReadI("UseMipMap", 0) != 0);
    // A missing "Version" reads as 0, and then the video keeps the original format and name it
    // already has.
    if (stream->FieldReadI("Version", 0) > 100) {
        video.SetOriginalFormat(stream->FieldReadI("OriginalFormat", 0) != 0);
        video.SetOriginalFilename(ShadingRecordsText(stream->FieldReadC("OriginalFilename", "")));
    }
    // The caller has read the video's properties before this, so this is the name they gave it.
    // The recorded names are read before "Content", in the order they were written.
    VString fileName = video.GetFileName();
    const VString recorded(ShadingRecordsText(stream->FieldReadC("Filename", "")));
    VString relative(ShadingRecordsText(stream->FieldReadC("RelativeFilename", "")));
    if (ExtractContent(stream, fileName, relative, mediaFolder)) {
        // Only content marked as converted is turned back. If that changes the file's name, the
        // relative name no longer fits and is emptied.
        if (!video.GetOriginalFormat() && RestoreEmbeddedImage(manager, fileName, video.GetOriginalFilename()))
            relative = "";
    } else {
        // The video's own name when it names a file; else the file the
        // writer found for it, or the one its relative name gives from here.
        const VString own = stream->FindFile(fileName, "", false);
        struct stat info;
        // The path must be a regular file: a folder, or a name with nothing behind it, does not
        // keep the recorded names from being tried.
        const bool found = !own.IsEmpty() && stat(own.Buffer(), &info) == 0 && S_ISREG(info.st_mode);
        // The recorded name goes first and the video's own name stands in when there is none. The
        // search also gets the relative name, which may lead to the file after a move.
        const char* written = recorded.IsEmpty() ? fileName.Buffer() : recorded.Buffer();
        fileName = found ? own : stream->FindFile(written, relative, false);
    }
    video.SetFileName(fileName);
    video.SetRelativeFileName(relative);
    return !fileName.IsEmpty();
}

// ---- Binding tables and operators ---------------------------------------------------------------

void ShadingRecords::WriteBindingEntries(VQmt* file, const VQmtBindingTableBase& table)
{
    for (unsigned long i = 0; i < table.GetEntryCount(); ++i) {
        const VQmtBindingTableEntry* entry = table.GetEntry(i);
        // Empty places are skipped, so the file may hold fewer "Entry" records than GetEntryCount
        // says, and later entries move up when read back.
        if (entry == nullptr)
            continue;
        file->FieldWriteBegin("Entry");
        file->FieldWriteC(ShadingRecordsText(entry->GetSource()));
        file->FieldWriteC(ShadingRecordsText(entry->GetEntryType(true)));
        file->FieldWriteC(ShadingRecordsText(entry->GetDestination()));
        file->FieldWriteC(ShadingRecordsText(entry->GetEntryType(false)));
        file->FieldWriteEnd();
    }
}

void ShadingRecords::ReadBindingEntries(VQmt* stream, VQmtBindingTableBase& table)
{
    const int count = stream->FieldGetInstanceCount("Entry");
    for (int i = 0; i < count; ++i) {
        if (!stream->FieldReadBegin("Entry", i))
            break;
        // Entries are added to those the table has; nothing is cleared first, so reading into a
        // filled table extends it.
        VQmtBindingTableEntry* entry = table.AddNewEntry();
        // The four texts have no names and are told apart by position alone: source, its type,
        // destination, its type. They are read even when no entry could be made.
        const VString source(ShadingRecordsText(stream->FieldReadC()));
        const VString sourceType(ShadingRecordsText(stream->FieldReadC()));
        const VString destination(ShadingRecordsText(stream->FieldReadC()));
        const VString destinationType(ShadingRecordsText(stream->FieldReadC()));
        if (entry != nullptr) {
            entry->SetSource(source);
            entry->SetEntryType(sourceType, true);
            entry->SetDestination(destination);
            entry->SetEntryType(destinationType, false);
        }
        stream->FieldReadEnd();
    }
}
