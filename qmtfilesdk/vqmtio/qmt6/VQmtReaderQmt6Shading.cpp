// "Material", "Texture", "LayeredTexture", "Video", "Thumbnail",
// "BindingTable" and "BindingOperator" objects.
#include "vqmtio/qmt6/VQmtReaderQmt6.h"

#include "object/VQmtSdkManager.h"
#include "object/properties/VQmtPropertyHandle.h"
#include "qmtimage/ImageConverterBuffer.h"
#include "qmtimage/VQmtTiffMedia.h"
#include "scene/assets/VQmtThumbnail.h"
#include "scene/assets/VQmtVideo.h"
#include "scene/geometry/VQmtGeometry.h"
#include "scene/geometry/VQmtLayer.h"
#include "scene/geometry/VQmtLayerElementTexture.h"
#include "scene/graph/VQmtScene.h"
#include "scene/shading/VQmtBindingOperator.h"
#include "scene/shading/VQmtBindingTable.h"
#include "scene/shading/VQmtBindingTableEntry.h"
#include "scene/shading/VQmtImplementation.h"
#include "scene/shading/VQmtLayeredTexture.h"
#include "scene/shading/VQmtSurfaceLambert.h"
#include "scene/shading/VQmtSurfaceMaterial.h"
#include "scene/shading/VQmtSurfacePhong.h"
#include "scene/shading/VQmtTexture.h"
#include "vqmtio/VQmtImageConverter.h"
#include "vqmtio/fieldstream/VQmt.h"
#include "vqmtio/qmt6/Qmt6RecordValues.h"

#include <cctype>
#include <cstring>
#include <set>
#include <string>
#include <strings.h>
#include <vector>

namespace {
const char* ShadingText(const char* value)
{
    return value != nullptr ? value : "";
}

// The channel values of older files that Lambert and Phong materials carry
// as plain properties: the name, the colour and factor they stand for,
// and whether only Phong materials have them.
struct OlderValue
{
    const char* mName;
    const char* mColor;
    const char* mFactor;
    bool mPhongOnly;
};

const OlderValue kOlderValues[] = {
    {"Emissive", "EmissiveColor", "EmissiveFactor", false}, {"Ambient", "AmbientColor", "AmbientFactor", false},
    {"Diffuse", "DiffuseColor", "DiffuseFactor", false},    {"Specular", "SpecularColor", "SpecularFactor", true},
    {"Shininess", nullptr, "ShininessExponent", true},      {"Opacity", nullptr, "TransparencyFactor", false},
    {"Reflectivity", nullptr, "ReflectionFactor", true},
};

VQmtProperty FindTopProperty(const VQmtObject& object, const char* name)
{
    return VQmtProperty(object.GetRootProperty().GetPropertyHandle().Find(name, true));
}

// Whether the name is that of an older value of the material class.
bool IsOlderValue(const char* name, bool phong)
{
    for (const OlderValue& value : kOlderValues) {
        if ((phong || !value.mPhongOnly) && strcmp(name, value.mName) == 0)
            return true;
    }
    return false;
}

// The older values of a material before version 102 become its colours and
// factors; they stay on the material.
void ConvertOlderValues(VQmtSurfaceMaterial& material, bool phong)
{
    for (const OlderValue& value : kOlderValues) {
        if (value.mPhongOnly && !phong)
            continue;
        VQmtProperty older = FindTopProperty(material, value.mName);
        if (!older.IsValid())
            continue;
        VQmtProperty factor = material.FindProperty(value.mFactor);
        if (value.mColor != nullptr) {
            double color[3] = {0.0, 0.0, 0.0};
            older.Get(color, eQmtDouble3);
            VQmtProperty target = material.FindProperty(value.mColor);
            if (target.IsValid())
                target.Set(color, eQmtDouble3);
            const double one = 1.0;
            if (factor.IsValid())
                factor.Set(&one, eQmtDouble);
            continue;
        }
        double single = 0.0;
        older.Get(&single, eQmtDouble);
        if (strcmp(value.mName, "Opacity") == 0)
            single = 1.0 - single;
        if (factor.IsValid())
            factor.Set(&single, eQmtDouble);
    }
}

// "Filename" and "RelativeFilename" of the open block, and the embedded
// file of its "Content" extracted into the media folder: the names of the
// extracted file, or false.
bool ExtractContent(VQmt* stream, VString& fileName, VString& relative)
{
    if (!stream->FieldReadBegin("Content"))
        return false;
    VString extracted = fileName;
    VString extractedRelative = relative;
    const bool ok = stream->FieldReadEmbeddedFile(extracted, extractedRelative, "", nullptr);
    stream->FieldReadEnd();
    if (!ok)
        return false;
    fileName = extracted;
    relative = extractedRelative;
    return true;
}

std::string UpperExtension(const char* name)
{
    const char* dot = strrchr(name, '.');
    const char* slash = strrchr(name, '/');
    std::string extension = dot != nullptr && (slash == nullptr || dot > slash) ? dot + 1 : "";
    for (char& c : extension)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return extension;
}
} // namespace

// ---- Materials -----------------------------------------------------------------------------------

VQmtSurfaceMaterial* VQmtReaderQmt6::ReadVQmtSurfaceMaterial(const VString& name, const VString& subType,
                                                             VQmtSurfaceMaterial* reference)
{
    VQmt* stream = Stream();
    const int version = stream->FieldReadI("Version", 100);
    const VString model =
        !subType.IsEmpty() ? subType : VString(ShadingText(stream->FieldReadC("ShadingModel", "Phong")));

    VQmtSurfaceMaterial* material = nullptr;
    if (reference != nullptr) {
        material = reference->TypedClone(nullptr, VQmtObject::eReferenceClone);
        if (material != nullptr) {
            material->SetInitialName(name);
            material->SetName(name);
        }
    }
    if (material == nullptr) {
        if (strcasecmp(model.Buffer(), "Phong") == 0)
            material = VQmtSurfacePhong::Create(&mManager, name);
        else if (strcasecmp(model.Buffer(), "Lambert") == 0)
            material = VQmtSurfaceLambert::Create(&mManager, name);
        else
            material = VQmtSurfaceMaterial::Create(&mManager, name);
        if (material == nullptr)
            return nullptr;
        material->ShadingModel.Set(model);
    }
    material->MultiLayer.Set(stream->FieldReadI("MultiLayer", 0) != 0);

    // From version 102 on, the older values are computed from the colours
    // and factors for older readers only: they are not read.
    const bool phong = material->Is(VQmtSurfacePhong::ClassId);
    const bool older = phong || material->Is(VQmtSurfaceLambert::ClassId);
    const auto computed = [&](const char* property) {
        return older && version >= 102 && IsOlderValue(property, phong);
    };
    if (ReadProperties(material, stream, true, computed))
        ReadFlags(material, stream);
    if (older && version < 102)
        ConvertOlderValues(*material, phong);
    return material;
}

// ---- Textures ------------------------------------------------------------------------------------

bool VQmtReaderQmt6::ReadVQmtTexture(VQmtTexture& texture)
{
    VQmt* stream = Stream();
    if (stream->FieldReadBegin("TextureName")) {
        const VString name = VQmtObject::StripPrefix(ShadingText(stream->FieldReadC()));
        texture.SetInitialName(name);
        texture.SetName(name);
        stream->FieldReadEnd();
    }
    if (stream->FieldReadBegin("FileName")) {
        texture.SetFileName(ShadingText(stream->FieldReadC()));
        stream->FieldReadEnd();
    }
    if (stream->FieldReadBegin("RelativeFilename")) {
        texture.SetRelativeFileName(ShadingText(stream->FieldReadC()));
        stream->FieldReadEnd();
    }
    if (stream->FieldReadBegin("Media")) {
        texture.SetMediaName(VQmtObject::StripPrefix(ShadingText(stream->FieldReadC())).Buffer());
        stream->FieldReadEnd();
    }
    if (ReadProperties(&texture, stream, true))
        ReadFlags(&texture, stream);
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
        const char* text = ShadingText(stream->FieldReadC());
        const int source = strcmp(text, "RGB_Intensity") == 0 ? 1 : strcmp(text, "Alpha_Black") == 0 ? 2 : 0;
        texture.SetAlphaSource(static_cast<VQmtTexture::EAlphaSource>(source));
        stream->FieldReadEnd();
    }
    if (stream->FieldReadBegin("Cropping")) {
        const int left = stream->FieldReadI();
        const int right = stream->FieldReadI();
        const int top = stream->FieldReadI();
        const int bottom = stream->FieldReadI();
        texture.SetCropping(left, top, right, bottom);
        stream->FieldReadEnd();
    }
    return true;
}

// ---- Duplicate textures -------------------------------------------------------------------------

void VQmtReaderQmt6::RemoveDuplicateTextures(VQmtScene& scene,
                                             const std::function<void(const std::set<const VQmtObject*>&)>& forget)
{
    VArrayTemplate<VQmtTexture*> old;
    VArrayTemplate<VQmtTexture*> replacement;
    for (int i = 0; i < scene.GetTextureCount(); ++i) {
        VQmtTexture* kept = scene.GetTexture(i);
        for (int j = scene.GetTextureCount() - 1; kept != nullptr && j > i; --j) {
            VQmtTexture* other = scene.GetTexture(j);
            if (other == nullptr || !(*other == *kept))
                continue;
            scene.RemoveTexture(other);
            old.Add(other);
            replacement.Add(kept);
        }
    }
    if (old.GetCount() == 0)
        return;
    // The elements point at the kept textures before the others go.
    static const int kChannels[] = {3, 10, 11, 12, 13, 14, 15, 17, 18, 19, 16, 20, 21, 22, 23};
    for (int g = 0; g < scene.GetGeometryCount(); ++g) {
        for (int channel : kChannels)
            ReplaceTextures(old, replacement, scene.GetGeometry(g),
                            static_cast<VQmtLayerElement::ELayerElementType>(channel));
    }
    // One pass over the object map for all textures that go.
    const std::set<const VQmtObject*> gone(old.GetArray(), old.GetArray() + old.GetCount());
    for (auto it = mObjectMap.begin(); it != mObjectMap.end();)
        it = gone.count(it->second) > 0 ? mObjectMap.erase(it) : std::next(it);
    if (forget)
        forget(gone);
    for (int i = 0; i < old.GetCount(); ++i)
        old[i]->Destroy();
}

void VQmtReaderQmt6::ReplaceTextures(const VArrayTemplate<VQmtTexture*>& old,
                                     const VArrayTemplate<VQmtTexture*>& replacement, VQmtGeometry* geometry,
                                     VQmtLayerElement::ELayerElementType channel)
{
    if (geometry == nullptr)
        return;
    const int layers = geometry->GetLayerCount(channel);
    for (int i = 0; i < layers; ++i) {
        VQmtLayer* layer = geometry->GetLayer(i, channel);
        VQmtLayerElementTexture* element = layer != nullptr ? layer->GetTextures(channel) : nullptr;
        if (element == nullptr || element->GetReferenceMode() == VQmtLayerElement::eIndex)
            continue;
        VQmtLayerElementArrayTemplate<VQmtTexture*>& direct = element->GetDirectArray();
        for (int d = 0; d < direct.GetCount(); ++d) {
            const int found = old.Find(direct.GetAt(d));
            if (found >= 0 && found < replacement.GetCount())
                direct.SetAt(d, replacement[found]);
        }
    }
}

bool VQmtReaderQmt6::ReadVQmtLayeredTexture(VQmtLayeredTexture& texture)
{
    VQmt* stream = Stream();
    stream->FieldReadI("Version", 100);
    std::vector<int> modes;
    qmt6::ReadNamedInts(stream, "BlendModes", modes);
    for (int& mode : modes)
        mode = mode >= 0 && mode <= 3 ? mode : 0;
    texture.SetBlendModes(modes);
    return ReadProperties(&texture, stream, true) && ReadFlags(&texture, stream);
}

// ---- Videos and thumbnails ----------------------------------------------------------------------

// Version-6 files keep their media in the video records: no section of
// their own to read.
bool VQmtReaderQmt6::ReadMedia(VQmtDocument*, const char*)
{
    return true;
}

bool VQmtReaderQmt6::ReadVQmtVideo(VQmtVideo& video)
{
    VQmt* stream = Stream();
    const bool read = ReadProperties(&video, stream, true) && ReadFlags(&video, stream);
    const VQmtObject* referenced = video.GetReferenceTo();
    if (referenced != nullptr && referenced->Is(VQmtVideo::ClassId))
        return read;

    video.ImageTextureSetMipMap(stream->FieldReadI("UseMipMap", 0) != 0);
    if (stream->FieldReadI("Version", 0) > 100) {
        video.SetOriginalFormat(stream->FieldReadI("OriginalFormat", 0) != 0);
        video.SetOriginalFilename(ShadingText(stream->FieldReadC("OriginalFilename", "")));
    }
    VString fileName = video.GetFileName();
    VString relative(ShadingText(stream->FieldReadC("RelativeFilename", "")));
    if (ExtractContent(stream, fileName, relative) && !video.GetOriginalFormat() &&
        RestoreEmbeddedImage(fileName, video.GetOriginalFilename()))
        relative = "";
    video.SetFileName(fileName);
    video.SetRelativeFileName(relative);
    return !fileName.IsEmpty();
}

bool VQmtReaderQmt6::RestoreEmbeddedImage(VString& fileName, const VString& originalName)
{
    // The content is the image converted to TIFF: back to its own format
    // when a converter can write it, else kept as TIFF. The extracted file
    // stays where the stream put it; no file is removed.
    ImageConverterBuffer buffer;
    buffer.SetOriginalFileName(originalName);
    buffer.SetOriginalFormat(false);
    const VString saved = fileName;
    if (ReadFromTif(fileName, buffer, true)) {
        const std::string extension = UpperExtension(fileName.Buffer());
        const char* dot = strrchr(fileName.Buffer(), '.');
        if (extension != "TIF" && extension != "TIFF" && dot != nullptr)
            fileName = VString(fileName.Buffer(), static_cast<int>(dot - fileName.Buffer())) + ".tif";
        bool converted = false;
        for (int i = 0; i < mManager.GetImageConverterCount() && !converted; ++i) {
            VQmtImageConverter* converter = mManager.GetImageConverter(i);
            converted = converter != nullptr && converter->Convert(VQmtImageConverter::eWrite, fileName, buffer);
        }
        if (mManager.GetImageConverterCount() == 0)
            WriteToTif(fileName, false, buffer);
    }
    return !(fileName == saved);
}

bool VQmtReaderQmt6::ReadVQmtThumbnail(VQmtThumbnail& thumbnail)
{
    VQmt* stream = Stream();
    stream->FieldReadI("Version", 100);
    if (stream->FieldReadBegin("Format")) {
        const int format = stream->FieldReadI();
        if (format == VQmtThumbnail::eRGB_24 || format == VQmtThumbnail::eRGBA_32)
            thumbnail.SetDataFormat(static_cast<VQmtThumbnail::EDataFormat>(format));
        stream->FieldReadEnd();
    }
    // A custom size takes the width and height of the property block.
    const bool read = ReadProperties(&thumbnail, stream, true) && ReadFlags(&thumbnail, stream);
    if (stream->FieldReadBegin("Size")) {
        const int size = stream->FieldReadI();
        if (size == VQmtThumbnail::eNotSet || size == 64 || size == 128 || size == VQmtThumbnail::eCustomSize)
            thumbnail.SetSize(static_cast<VQmtThumbnail::EImageSize>(size));
        stream->FieldReadEnd();
    }
    stream->FieldReadI("ImageEncoding", 0);
    if (thumbnail.GetSize() == VQmtThumbnail::eNotSet)
        return false;
    if (stream->FieldReadBegin("ImageData")) {
        std::vector<int> values;
        qmt6::ReadRecordInts(stream, values);
        stream->FieldReadEnd();
        const size_t bytes = thumbnail.GetSizeInBytes();
        std::vector<unsigned char> image(bytes, 0);
        for (size_t i = 0; i < bytes && i < values.size(); ++i)
            image[i] = static_cast<unsigned char>(values[i] & 0xff);
        if (bytes > 0)
            thumbnail.SetThumbnailImage(image.data());
    }
    return read;
}

// ---- Implementations and bindings ----------------------------------------------------------------

bool VQmtReaderQmt6::ReadVQmtImplementation(VQmtImplementation& implementation)
{
    Stream()->FieldReadI("Version", 100);
    return ReadPropertiesAndFlags(&implementation, Stream(), true);
}

bool VQmtReaderQmt6::ReadBindingEntries(VQmtBindingTableBase& table)
{
    VQmt* stream = Stream();
    stream->FieldReadI("Version", 100);
    const bool read = ReadProperties(&table, stream, true) && ReadFlags(&table, stream);
    const int count = stream->FieldGetInstanceCount("Entry");
    for (int i = 0; i < count; ++i) {
        if (!stream->FieldReadBegin("Entry", i))
            break;
        VQmtBindingTableEntry* entry = table.AddNewEntry();
        const VString source(ShadingText(stream->FieldReadC()));
        const VString sourceType(ShadingText(stream->FieldReadC()));
        const VString destination(ShadingText(stream->FieldReadC()));
        const VString destinationType(ShadingText(stream->FieldReadC()));
        if (entry != nullptr) {
            entry->SetSource(source);
            entry->SetEntryType(sourceType, true);
            entry->SetDestination(destination);
            entry->SetEntryType(destinationType, false);
        }
        stream->FieldReadEnd();
    }
    return read;
}

bool VQmtReaderQmt6::ReadVQmtBindingOperator(VQmtBindingOperator& op)
{
    return ReadBindingEntries(op);
}

bool VQmtReaderQmt6::ReadVQmtBindingTable(VQmtBindingTable& table)
{
    VQmt* stream = Stream();
    const bool read = ReadBindingEntries(table);
    VString absolute;
    VString relative;
    bool extracted = false;
    const int files = stream->FieldGetInstanceCount("File");
    for (int i = 0; i < files; ++i) {
        if (!stream->FieldReadBegin("File", i))
            break;
        if (stream->FieldReadBlockBegin()) {
            VString fileName(ShadingText(stream->FieldReadC("Filename", "")));
            VString relativeName(ShadingText(stream->FieldReadC("RelativeFilename", "")));
            if (ExtractContent(stream, fileName, relativeName)) {
                absolute = extracted ? absolute + "|" + fileName : fileName;
                relative = extracted ? relative + "|" + relativeName : relativeName;
                extracted = true;
            }
            stream->FieldReadBlockEnd();
        }
        stream->FieldReadEnd();
    }
    if (extracted) {
        VQmtProperty absoluteUrl = table.FindProperty("DescAbsoluteURL");
        VQmtProperty relativeUrl = table.FindProperty("DescRelativeURL");
        if (absoluteUrl.IsValid())
            absoluteUrl.Set(&absolute, eQmtString);
        if (relativeUrl.IsValid())
            relativeUrl.Set(&relative, eQmtString);
    }
    return read;
}
