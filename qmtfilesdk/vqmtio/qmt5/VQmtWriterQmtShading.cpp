// Materials and textures, written inline in the geometry of each model that
// uses them, the "Media" section with the files of textures and camera
// backgrounds, and thumbnails.
#include "vqmtio/qmt5/VQmtWriterQmt.h"


#include "base/files/PathFunctions.h"
#include "base/files/VFile.h"
#include "base/files/VMediaFile.h"
#include "object/VQmtSdkManager.h"
#include "object/datatypes/QmtTypes.h"
#include "qmtimage/ImageConverterBuffer.h"
#include "qmtimage/VQmtTiffMedia.h"
#include "scene/assets/VQmtThumbnail.h"
#include "scene/attributes/VQmtCamera.h"
#include "scene/graph/VQmtNode.h"
#include "scene/graph/VQmtScene.h"
#include "scene/shading/VQmtSurfaceLambert.h"
#include "scene/shading/VQmtSurfaceMaterial.h"
#include "scene/shading/VQmtSurfacePhong.h"
#include "scene/shading/VQmtTexture.h"
#include "vqmtio/VQmtImageConverter.h"
#include "vqmtio/fieldstream/VQmt.h"

#include <string>
#include <vector>

namespace {
// Writes one record holding the values in the order given. A scalar such as Shininess goes through
// here too, as a list of one value.
void WriteDn(VQmt* file, const char* name, std::initializer_list<double> values)
{
    file->FieldWriteBegin(name);
    for (double value : values)
        file->FieldWriteD(value);
    file->FieldWriteEnd();
}

// A colour property of the material, when it has one of that name.
bool FindColor(const VQmtSurfaceMaterial& material, const char* name, double color[3])
{
    const VQmtProperty property = material.FindProperty(name, false);
    if (!property.IsValid() || property.GetPropertyDataType().GetType() != eQmtDouble3)
        return false;
    return property.Get(color, eQmtDouble3);
}

// The scalar counterpart of FindColor. When the property is missing or not of type eQmtDouble,
// value is left untouched, and ExtractMaterialValues relies on that by setting its defaults first
// and ignoring the result.
bool FindNumber(const VQmtSurfaceMaterial& material, const char* name, double& value)
{
    const VQmtProperty property = material.FindProperty(name, false);
    if (!property.IsValid() || property.GetPropertyDataType().GetType() != eQmtDouble)
        return false;
    return property.Get(&value, eQmtDouble);
}

// Turns an enum number into its word. The range check keeps a number outside the table from
// reading past it: with three words, 2 gives the last one, while 3 or -1 gives the fallback.
const char* Word(const char* const* words, int count, int value, const char* fallback)
{
    return value >= 0 && value < count ? words[value] : fallback;
}
} // namespace

// Reduces any material to the fixed set of values the record holds. Each output but shadingModel
// gets a default first, so a material lacking a property still yields a full set: black colours,
// shininess 0, alpha 1, reflectivity 0. shadingModel stays as the caller passed it when the
// material has no valid shading model property.
void ExtractMaterialValues(const VQmtSurfaceMaterial& material, VString& shadingModel, double ambient[3],
                           double diffuse[3], double specular[3], double emissive[3], double& shininess, double& alpha,
                           double& reflectivity)
{
    double* colors[] = {ambient, diffuse, specular, emissive};
    for (double* color : colors)
        color[0] = color[1] = color[2] = 0.0;
    shininess = 0.0;
    alpha = 1.0;
    reflectivity = 0.0;
    const VQmtProperty model = material.GetShadingModel();
    if (model.IsValid())
        model.Get(&shadingModel, eQmtString);

    // Phong is tested first, so a material that answers to both class ids counts as phong and
    // keeps its specular part. A material that is neither is read like a phong one, because only
    // lambert is excluded below.
    const bool phong = material.Is(VQmtSurfacePhong::ClassId);
    const bool lambert = !phong && material.Is(VQmtSurfaceLambert::ClassId);
    static const char* const kColors[] = {"AmbientColor", "DiffuseColor", "SpecularColor", "EmissiveColor"};
    static const char* const kFactors[] = {"AmbientFactor", "DiffuseFactor", "SpecularFactor", "EmissiveFactor"};
    for (int i = 0; i < 4; ++i) {
        // A lambert material has no specular part.
        if (lambert && i == 2)
            continue;
        // A missing factor leaves the colour at full strength. A diffuse colour of (0.8, 0.4, 0.2)
        // with a factor of 0.5 comes out as (0.4, 0.2, 0.1); a factor without its colour has no
        // effect and the output stays black.
        double factor = 1.0;
        FindNumber(material, kFactors[i], factor);
        double color[3];
        if (FindColor(material, kColors[i], color)) {
            for (int c = 0; c < 3; ++c)
                colors[i][c] = color[c] * factor;
        }
    }
    if (!lambert) {
        FindNumber(material, "ShininessExponent", shininess);
        FindNumber(material, "ReflectionFactor", reflectivity);
    }
    // The array has no initial value and is read only in the branches where hasColor is true.
    double transparent[3];
    double transparency = 0.0;
    const bool hasColor = FindColor(material, "TransparentColor", transparent);
    const bool hasFactor = FindNumber(material, "TransparencyFactor", transparency);
    // The three channels are averaged into one transparency, which is then subtracted from 1. A
    // colour of (1, 0.5, 0) has the mean 0.5; with a factor of 0.4 the alpha is 1 - 0.4 * 0.5 =
    // 0.8. The factor alone would give 0.6, the colour alone 0.5, and with neither alpha keeps its
    // default of 1.
    if (hasColor && hasFactor)
        alpha = 1.0 - transparency * (transparent[0] + transparent[1] + transparent[2]) / 3.0;
    else if (hasFactor)
        alpha = 1.0 - transparency;
    else if (hasColor)
        alpha = 1.0 - (transparent[0] + transparent[1] + transparent[2]) / 3.0;
}

bool VQmtWriterQmt::WriteVQmtSurfaceMaterial(VQmtSurfaceMaterial& material)
{
    VString model;
    double ambient[3], diffuse[3], specular[3], emissive[3];
    double shininess = 0.0, alpha = 1.0, reflectivity = 0.0;
    ExtractMaterialValues(material, model, ambient, diffuse, specular, emissive, shininess, alpha, reflectivity);
    mStream->FieldWriteBegin("Material");
    mStream->FieldWriteC(material.GetNameWithNameSpacePrefix());
    mStream->FieldWriteBlockBegin();
    mStream->FieldWriteI("Version", 100);
    mStream->FieldWriteC("ShadingModel", model.Lower());
    WriteDn(mStream, "Ambient", {ambient[0], ambient[1], ambient[2]});
    WriteDn(mStream, "Diffuse", {diffuse[0], diffuse[1], diffuse[2]});
    WriteDn(mStream, "Specular", {specular[0], specular[1], specular[2]});
    WriteDn(mStream, "Emissive", {emissive[0], emissive[1], emissive[2]});
    WriteDn(mStream, "Shininess", {shininess});
    WriteDn(mStream, "Alpha", {alpha});
    WriteDn(mStream, "Reflectivity", {reflectivity});
    // The flags come from FindAnimatedChannels, which must have filled the map before materials
    // are written. Without an entry, or with no flag set, the record simply carries no animation
    // lists.
    const auto found = mAnimatedMaterialChannels.find(&material);
    if (found != mAnimatedMaterialChannels.end()) {
        // Flags: ambient, diffuse, specular, emissive, opacity, shininess,
        // reflectivity; listed in the order the layout names them.
        static const std::pair<int, const char*> kOrder[] = {{3, "Emissive"}, {0, "Ambient"}, {1, "Diffuse"},
                                                             {2, "Specular"}, {4, "Opacity"}, {6, "Reflectivity"},
                                                             {5, "Shininess"}};
        std::vector<const char*> names;
        for (const auto& [flag, name] : kOrder) {
            if (found->second[static_cast<size_t>(flag)])
                names.push_back(name);
        }
        if (!names.empty()) {
            // The same list of names is written twice, once under each record name.
            for (const char* record : {"AnimatedProperty", "Animated"}) {
                mStream->FieldWriteBegin(record);
                for (const char* name : names)
                    mStream->FieldWriteC(name);
                mStream->FieldWriteEnd();
            }
        }
    }
    mStream->FieldWriteBlockEnd();
    mStream->FieldWriteEnd();
    return true;
}

bool VQmtWriterQmt::WriteVQmtTexture(VQmtTexture& texture)
{
    // In this and the three tables below, a word's position is the number of the enum value it
    // stands for, so the order must follow the enums. The counts passed to Word must follow the
    // table sizes as well.
    static const char* const kAlphaSources[] = {"None", "RGB_Intensity", "Alpha_Black"};
    static const char* const kMappings[] = {"None", "Planar", "Spherical", "Cylindrical",
                                            "Box",  "Face",   "UV",        "Environment"};
    static const char* const kUses[] = {"Standard",           "ShadowMap",    "LightMap", "SphericalReflexionMap",
                                        "SphereReflexionMap", "BumpNormalMap"};
    static const char* const kNormals[] = {"X", "Y", "Z"};
    const VString name = texture.GetNameWithNameSpacePrefix();
    VQmtVector4 translation, rotation, scaling;
    // The record holds the texture's default transform and alpha. Animated values are written per
    // take, by WriteTakeNode.
    texture.GetDefaultT(translation);
    texture.GetDefaultR(rotation);
    texture.GetDefaultS(scaling);
    const VQmtVector2 uvTranslation = texture.GetUVTranslation();
    const VQmtVector2 uvScaling = texture.GetUVScaling();

    mStream->FieldWriteBegin("Texture");
    mStream->FieldWriteC(name);
    mStream->FieldWriteBlockBegin();
    mStream->FieldWriteC("Type", texture.GetTextureType());
    mStream->FieldWriteI("Version", 202);
    mStream->FieldWriteC("TextureName", name);
    // Writes whatever media name the texture has at this moment. WriteMedia replaces that name
    // with the one its clip is written under, so it has to run first for the two to match.
    mStream->FieldWriteC("Media", texture.GetMediaName());
    // Only the first two components of translation and scaling are stored, while rotation keeps
    // three.
    WriteDn(mStream, "Translation", {translation[0], translation[1]});
    WriteDn(mStream, "Scaling", {scaling[0], scaling[1]});
    WriteDn(mStream, "ModelUVTranslation", {uvTranslation[0], uvTranslation[1]});
    WriteDn(mStream, "ModelUVScaling", {uvScaling[0], uvScaling[1]});
    WriteDn(mStream, "Rotation", {rotation[0], rotation[1], rotation[2]});
    WriteDn(mStream, "TextureAlpha", {texture.GetDefaultAlpha()});
    mStream->FieldWriteC("Texture_Alpha_Source",
                         Word(kAlphaSources, 3, static_cast<int>(texture.GetAlphaSource()), "None"));
    mStream->FieldWriteBegin("Cropping");
    mStream->FieldWriteI(texture.GetCroppingLeft());
    mStream->FieldWriteI(texture.GetCroppingRight());
    mStream->FieldWriteI(texture.GetCroppingTop());
    mStream->FieldWriteI(texture.GetCroppingBottom());
    mStream->FieldWriteEnd();
    mStream->FieldWriteC("Texture_Mapping_Type", Word(kMappings, 8, static_cast<int>(texture.GetMappingType()), "UV"));
    mStream->FieldWriteC("Texture_Planar_Mapping_Normal",
                         Word(kNormals, 3, static_cast<int>(texture.GetPlanarMappingNormal()), "X"));
    mStream->FieldWriteI("SwapUV", texture.GetSwapUV() ? 1 : 0);
    // Material use, wrap modes and blend mode are written as plain enum numbers, not as words, so
    // renumbering those enums would change the file.
    mStream->FieldWriteI("MaterialMode", static_cast<int>(texture.GetMaterialUse()));
    mStream->FieldWriteC("TextureUse", Word(kUses, 6, static_cast<int>(texture.GetTextureUse()), "Standard"));
    mStream->FieldWriteI("WrapU", static_cast<int>(texture.GetWrapModeU()));
    mStream->FieldWriteI("WrapV", static_cast<int>(texture.GetWrapModeV()));
    mStream->FieldWriteI("BlendMode", static_cast<int>(texture.GetBlendMode()));
    const auto found = mAnimatedTextureChannels.find(&texture);
    if (found != mAnimatedTextureChannels.end()) {
        // The order matches the flags FindAnimatedChannels sets for a texture, index by index.
        static const char* const kChannels[] = {"Translation", "Rotation", "Scaling", "Alpha"};
        std::vector<const char*> names;
        for (size_t i = 0; i < 4; ++i) {
            if (found->second[i])
                names.push_back(kChannels[i]);
        }
        if (!names.empty()) {
            for (const char* record : {"AnimatedProperty", "Animated"}) {
                mStream->FieldWriteBegin(record);
                for (const char* channel : names)
                    mStream->FieldWriteC(channel);
                mStream->FieldWriteEnd();
            }
        }
    }
    mStream->FieldWriteBlockEnd();
    mStream->FieldWriteEnd();
    return true;
}

// ---- Media -----------------------------------------------------------------------------------

bool VQmtWriterQmt::WriteMedia(VQmtScene& scene, bool embed, int& mediaCount)
{
    std::vector<VString> paths;
    std::vector<VString> names;
    // The media name of a file; registers the file when it is new.
    const auto nameOf = [&](const char* file, bool withExtension) {
        // A relative name is taken from the current folder, so that the
        // name relative to the written file finds the same file.
        const VString path = file != nullptr && file[0] != '\0' ? VFullPath(file) : VString();
        const VString base = ExtractFileName(path, withExtension);
        // A texture or camera without a file gets an empty media name and registers nothing, so no
        // clip is written for it.
        if (path.IsEmpty() || base.IsEmpty())
            return VString();
        // Objects that share a file share one clip and the name it got first. Textures are handled
        // before cameras, so a file used by both keeps the texture's name, without extension.
        for (size_t i = 0; i < paths.size(); ++i) {
            if (paths[i] == path)
                return names[i];
        }
        // Two different files may have the same base name. With a/wood.png and b/wood.png the
        // first becomes "wood" and the second "wood1"; a third would find both taken and become
        // "wood2". The number is always added to the base, not to the previous attempt.
        VString name = base;
        for (int number = 1;; ++number) {
            bool taken = false;
            for (const VString& used : names)
                taken = taken || used.Compare(name) == 0;
            if (!taken)
                break;
            name = base + number;
        }
        paths.push_back(path);
        names.push_back(name);
        return name;
    };
    for (int i = 0; i < scene.GetTextureCount(); ++i) {
        if (VQmtTexture* texture = scene.GetTexture(i)) {
            // The old name is saved before it is overwritten, since the scene's own object is
            // changed here. The cameras below are treated the same way.
            mTextureMediaNames.emplace_back(texture, VString(texture->GetMediaName()));
            texture->SetMediaName(nameOf(texture->GetFileName(), false));
        }
    }
    VArrayTemplate<VQmtNode*> cameras;
    scene.FillNodeArray(cameras, VQmtNodeAttribute::eCamera, false);
    for (int i = 0; i < cameras.GetCount(); ++i) {
        if (VQmtCamera* camera = cameras[i] != nullptr ? cameras[i]->GetCamera() : nullptr) {
            mBackgroundMediaNames.emplace_back(camera, VString(camera->GetBackgroundMediaName()));
            camera->SetBackgroundMediaName(nameOf(camera->GetBackgroundFileName(), true));
        }
    }

    // Counts distinct files, not the objects that use them, and is set before any clip is written.
    mediaCount = static_cast<int>(paths.size());
    std::vector<bool> temporary(paths.size(), false);
    mStream->FieldWriteBegin("Media");
    mStream->FieldWriteBlockBegin();
    mStream->FieldWriteBegin("Video");
    mStream->FieldWriteBlockBegin();
    for (size_t i = 0; i < paths.size(); ++i) {
        mStream->FieldWriteBegin("Video");
        mStream->FieldWriteC(names[i]);
        mStream->FieldWriteBlockBegin();
        mStream->FieldWriteC("Type", "Clip");
        // A plain bool is needed because an element of std::vector<bool> cannot bind to the bool&
        // parameter.
        bool remove = false;
        // The call may replace paths[i] with the path of a converted copy. That is why all names
        // are handed out before this loop, and why the removal below deletes the copy and not the
        // source.
        if (!WriteMediaClip(paths[i], embed, remove))
            Warn(std::string("the media file \"") + paths[i].Buffer() + "\" could not be embedded");
        temporary[i] = remove;
        mStream->FieldWriteBlockEnd();
        mStream->FieldWriteEnd();
    }
    mStream->FieldWriteBlockEnd();
    mStream->FieldWriteEnd();
    mStream->FieldWriteBlockEnd();
    mStream->FieldWriteEnd();
    // Only files that this write made are removed.
    for (size_t i = 0; i < paths.size(); ++i) {
        if (temporary[i])
            VFile::Remove(paths[i]);
    }
    return true;
}

// Writes the fields of one clip and, for a binary stream with embed set, the file's content. On
// return path names the file actually written, and deleteAfterwards tells the caller that it is a
// temporary copy to remove once it is no longer needed.
bool VQmtWriterQmt::WriteMediaClip(VString& path, bool embed, bool& deleteAfterwards)
{
    ImageConverterBuffer buffer;
    buffer.SetOriginalFormat(true);
    // Taken before any conversion, so that OriginalFilename still names the source when path moves
    // on to a copy.
    buffer.SetOriginalFileName(path);
    deleteAfterwards = false;
    bool embedded = false;
    // Neither the converters nor the embedding see a file that is not a
    // medium: the clip keeps its name.
    std::string refusal;
    if (embed && mStream->IsBinary() && !VMediaFile::IsMedium(path.Buffer(), &refusal)) {
        Warn(VMediaFile::KeptAsName(path.Buffer(), "embedded", refusal));
        // From here on the clip is written as if embedding had not been asked for. It returns
        // true, so WriteMedia does not add a second warning to the one just given.
        embed = false;
    }
    if (embed && mStream->IsBinary()) {
        // Converted copies go beside the file written, never over the
        // user's image.
        const char* target = mStream == mFile ? mFilePath.Buffer() : mStream->GetFilename();
        const VString folder = ExtractDirectoryFromFilePath(target != nullptr ? target : "");
        const VString original = path;
        // Converters are tried in order until one accepts the file. If none does, path is
        // unchanged and the source file itself is embedded.
        for (int i = 0; i < mManager.GetImageConverterCount() && !buffer.IsValid(); ++i) {
            VQmtImageConverter* converter = mManager.GetImageConverter(i);
            if (converter == nullptr || !converter->Convert(VQmtImageConverter::eRead, path, buffer, folder))
                continue;
            // A changed path means the converter supplied a file of its own. Comparing with the
            // saved original is how that is told apart from a result held only in the buffer.
            const bool own = path != original;
            // Pixels in the buffer still have to be put into a file before they can be embedded.
            // They go to the converter's own path if it gave one, otherwise to a new .tif name in
            // the output folder: wood.tga leads to a name based on wood.tif.
            if (buffer.GetPixels() != nullptr) {
                VString copy = path;
                if (!own) {
                    copy = VQmtImageConverter::NewFileName(
                        ChangeFileExtension(MakeFullPath(folder, ExtractFileName(original, true)), ".tif"), folder);
                }
                if (!copy.IsEmpty() && WriteToTif(copy, true, buffer)) {
                    path = copy;
                    deleteAfterwards = true;
                } else {
                    // When no name was found or the TIFF could not be written, the source file is
                    // embedded instead and is not marked for removal.
                    path = original;
                }
            } else if (own) {
                deleteAfterwards = true;
            }
            break;
        }
        // Means that embedding will be attempted, whether or not a converter was used; the actual
        // outcome is the result of FieldWriteEmbeddedFile.
        embedded = true;
    }
    // Must come after the conversion, so that the relative name belongs to the same file as
    // Filename.
    const VString relative(mStream->GetRelativeFilePath(path));
    if (embedded) {
        mStream->FieldWriteI("Version", 101);
        mStream->FieldWriteI("OriginalFormat", buffer.IsOriginalFormat() ? 1 : 0);
        mStream->FieldWriteC("OriginalFilename", buffer.GetOriginalFileName());
    }
    mStream->FieldWriteC("Filename", path);
    mStream->FieldWriteC("RelativeFilename", relative);
    if (!embedded)
        return true;
    mStream->FieldWriteBegin("Content");
    // The result is kept so that the Content record is closed even when storing fails; the
    // stream's nesting stays balanced and the caller can go on with the next clip.
    const bool stored = mStream->FieldWriteEmbeddedFile(path, relative);
    mStream->FieldWriteEnd();
    return stored;
}

// Also used by WriteAnimation for the thumbnail of each take. A null thumbnail or one of size 0
// writes no record and counts as success.
bool VQmtWriterQmt::WriteThumbnail(VQmtThumbnail* thumbnail)
{
    if (thumbnail == nullptr || thumbnail->GetSize() == 0)
        return true;
    const size_t bytes = thumbnail->GetSizeInBytes();
    const unsigned char* image = thumbnail->GetThumbnailImage();
    mStream->FieldWriteBegin("Thumbnail");
    mStream->FieldWriteBlockBegin();
    mStream->FieldWriteI("Version", 100);
    mStream->FieldWriteI("Format", static_cast<int>(thumbnail->GetDataFormat()));
    mStream->FieldWriteI("Size", static_cast<int>(thumbnail->GetSize()));
    mStream->FieldWriteI("ImageEncoding", 0);
    // Each byte is widened to an int from 0 to 255, because the values are written as an array of
    // integers. Without an image pointer the list stays empty and ImageData is written as a record
    // without values.
    std::vector<int> values;
    for (size_t i = 0; image != nullptr && i < bytes; ++i)
        values.push_back(image[i]);
    mStream->FieldWriteBegin("ImageData");
    if (!values.empty())
        mStream->FieldWriteValuesI(values.data(), static_cast<int>(values.size()));
    mStream->FieldWriteEnd();
    mStream->FieldWriteBlockEnd();
    mStream->FieldWriteEnd();
    return true;
}
