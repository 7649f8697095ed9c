// Shading of files before version 6: materials and textures
// in both forms, videos of the object form, the model form's "Media"
// section, duplicate removal and thumbnails. Videos, the object form's
// texture records and thumbnails have the layout of version-6 files and
// are read by the version-6 reader's record readers.
//
// Media names only ever name: a clip's file name is resolved against the
// scene file's folder and handed on as a name; no file is written or
// removed under a name read from a file. Embedded files are extracted by
// the stream into the media folder beside the scene file.
#include "vqmtio/qmt5/VQmtReaderQmt.h"


#include "base/files/FileSystem.h"
#include "base/files/PathFunctions.h"
#include "object/VQmtSdkManager.h"
#include "object/datatypes/QmtTypes.h"
#include "scene/assets/VQmtThumbnail.h"
#include "scene/assets/VQmtVideo.h"
#include "scene/attributes/VQmtCamera.h"
#include "scene/attributes/VQmtLight.h"
#include "scene/geometry/VQmtGeometry.h"
#include "scene/geometry/VQmtLayer.h"
#include "scene/geometry/VQmtLayerElementMaterial.h"
#include "scene/graph/VQmtNode.h"
#include "scene/graph/VQmtScene.h"
#include "scene/shading/VQmtSurfacePhong.h"
#include "scene/shading/VQmtTexture.h"
#include "vqmtio/fieldstream/VQmt.h"
#include "vqmtio/qmt6/VQmtReaderQmt6.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace qmt5shading {
namespace {
// Null becomes the empty string, so the strcmp calls and string constructors fed through here get
// a valid pointer. Any other pointer is passed back as it came and not copied: it lives as long as
// its source does.
const char* Text(const char* value)
{
    return value != nullptr ? value : "";
}

// Works byte by byte, "Phong" becoming "phong"; null gives an empty string.
std::string Lower(const char* text)
{
    std::string result(Text(text));
    // The cast to unsigned char is needed because tolower is undefined for negative values, which
    // a byte above 127 has where char is signed.
    for (char& c : result)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return result;
}

// The three numbers of the named record into the colour property, the
// factor to 1; false without the record.
bool ReadColor(VQmt* stream, const char* name, VQmtProperty color, VQmtProperty factor)
{
    // A false return leaves both properties as they were. With "Diffuse" holding 0.8, 0.2, 0.1 the
    // colour becomes those three numbers and the factor 1.0.
    if (!stream->FieldReadBegin(name))
        return false;
    double values[3];
    for (double& value : values)
        value = stream->FieldReadD();
    // The record is closed before the properties are looked at, so the stream stays balanced even
    // when the material lacks one of them.
    stream->FieldReadEnd();
    if (color.IsValid())
        color.Set(values, eQmtDouble3);
    const double one = 1.0;
    if (factor.IsValid())
        factor.Set(&one, eQmtDouble);
    return true;
}

// A property the material does not have is passed over silently, so callers can hand over the
// result of FindProperty unchecked.
void SetDouble(VQmtProperty property, double value)
{
    if (property.IsValid())
        property.Set(&value, eQmtDouble);
}

void SetDouble3(VQmtProperty property, double x, double y, double z)
{
    const double values[3] = {x, y, z};
    if (property.IsValid())
        property.Set(values, eQmtDouble3);
}

// The position of the text in the words (exact), or 0.
int WordIndex(const char* text, const char* const* words, int count)
{
    // The result is cast straight to an enum by the texture reader, so each word table must keep
    // the order of its enum. Null and unknown words give 0, which makes the first word of a table
    // its default: "Planar" gives 1 among the mapping types, "planar" gives 0.
    for (int i = 0; i < count; ++i) {
        if (std::strcmp(Text(text), words[i]) == 0)
            return i;
    }
    return 0;
}
} // namespace
} // namespace qmt5shading

// ---- Materials ------------------------------------------------------------------------------

bool VQmtReaderQmt::ReadVQmtSurfaceMaterial(VQmtSurfaceMaterial& material)
{
    if (!IsModelForm()) {
        // The version is read but decides nothing here: the fields after it are read the same way
        // for every value.
        mStream->FieldReadI("Version", 100);
        // Lower case makes "Phong" and "phong" one shading model; a record without the field
        // counts as phong.
        material.ShadingModel.Set(VString(qmt5shading::Lower(mStream->FieldReadC("ShadingModel", "phong")).c_str()));
        material.MultiLayer.Set(mStream->FieldReadI("MultiLayer", 0) != 0);
        mRecords->ReadProperties(&material, mStream, true);
        return true;
    }
    // The model form: a geometry's "Material" record, its name first.
    const VString name = VQmtObject::StripPrefix(qmt5shading::Text(mStream->FieldReadC()));
    // The initial name and the current name start out equal, both without the type prefix.
    material.SetInitialName(name);
    material.SetName(name);
    // A record that has a name but no block is accepted: the material keeps the values it was
    // created with.
    if (!mStream->FieldReadBlockBegin())
        return true;
    material.ShadingModel.Set(VString(qmt5shading::Lower(mStream->FieldReadC("ShadingModel", "phong")).c_str()));
    // The results of the four colour reads are ignored on purpose of the format: each record is
    // optional, and a missing one leaves its colour and factor unchanged.
    qmt5shading::ReadColor(mStream, "Ambient", material.FindProperty("AmbientColor"), material.FindProperty("AmbientFactor"));
    qmt5shading::ReadColor(mStream, "Diffuse", material.FindProperty("DiffuseColor"), material.FindProperty("DiffuseFactor"));
    qmt5shading::ReadColor(mStream, "Specular", material.FindProperty("SpecularColor"),
                    material.FindProperty("SpecularFactor"));
    qmt5shading::ReadColor(mStream, "Emissive", material.FindProperty("EmissiveColor"),
                    material.FindProperty("EmissiveFactor"));
    if (mStream->FieldReadBegin("Shininess")) {
        double shininess = mStream->FieldReadD();
        mStream->FieldReadEnd();
        // Sections up to version 2999 store shininess on a scale 1.28 times larger: 64 in such a
        // section becomes an exponent of 50, while from version 3000 on 64 stays 64.
        if (mStream->ProjectGetSectionVersion(mStream->ProjectGetCurrentSection()) <= 2999)
            shininess /= 1.28;
        qmt5shading::SetDouble(material.FindProperty("ShininessExponent"), shininess);
    }
    // The model form has a single number for reflection. It becomes the factor, and the colour is
    // set to white so that the number applies equally to all three channels.
    if (mStream->FieldReadBegin("Reflectivity")) {
        const double reflectivity = mStream->FieldReadD();
        mStream->FieldReadEnd();
        qmt5shading::SetDouble(material.FindProperty("ReflectionFactor"), reflectivity);
        qmt5shading::SetDouble3(material.FindProperty("ReflectionColor"), 1.0, 1.0, 1.0);
    }
    // Alpha is opacity while the property is transparency, hence the inversion: an alpha of 0.75
    // gives a factor of 0.25, and a fully opaque 1.0 gives 0. White as the colour leaves the
    // amount to the factor.
    if (mStream->FieldReadBegin("Alpha")) {
        const double alpha = mStream->FieldReadD();
        mStream->FieldReadEnd();
        qmt5shading::SetDouble3(material.FindProperty("TransparentColor"), 1.0, 1.0, 1.0);
        qmt5shading::SetDouble(material.FindProperty("TransparencyFactor"), 1.0 - alpha);
    }
    mStream->FieldReadBlockEnd();
    return true;
}

// ---- Textures -------------------------------------------------------------------------------

bool VQmtReaderQmt::ReadVQmtTexture(VQmtTexture& texture)
{
    if (!IsModelForm()) {
        // "TextureName", "FileName", "RelativeFilename", "Media", the
        // properties, the UV records, the alpha source and the cropping.
        mRecords->ReadVQmtTexture(texture);
        return true;
    }
    const VString name = VQmtObject::StripPrefix(qmt5shading::Text(mStream->FieldReadC()));
    texture.SetInitialName(name);
    texture.SetName(name);
    if (!mStream->FieldReadBlockBegin())
        return true;
    VQmt* s = mStream;
    // Just the name is stored here. ReadMedia later looks it up among the clips, whose names have
    // their prefix stripped in the same way; the two must stay alike or no clip would match.
    if (s->FieldReadBegin("Media")) {
        texture.SetMediaName(VQmtObject::StripPrefix(qmt5shading::Text(s->FieldReadC())).Buffer());
        s->FieldReadEnd();
    }
    if (s->FieldReadBegin("Translation")) {
        // Each number is read in a statement of its own because C++ leaves the evaluation order of
        // function arguments open: two reads inside the setter call could swap u and v. The same
        // holds for the other records with several numbers.
        const double u = s->FieldReadD();
        const double v = s->FieldReadD();
        s->FieldReadEnd();
        texture.SetTranslation(u, v);
    }
    if (s->FieldReadBegin("Rotation")) {
        const double u = s->FieldReadD();
        const double v = s->FieldReadD();
        const double w = s->FieldReadD();
        s->FieldReadEnd();
        texture.SetRotation(u, v, w);
    }
    if (s->FieldReadBegin("Scaling")) {
        const double u = s->FieldReadD();
        const double v = s->FieldReadD();
        s->FieldReadEnd();
        texture.SetScale(u, v);
    }
    if (s->FieldReadBegin("TextureAlpha")) {
        const double alpha = s->FieldReadD();
        s->FieldReadEnd();
        // The comparison of alpha with itself is false only for NaN, which becomes 0. Other values
        // are clamped to 0..1: 1.7 gives 1.0 and -0.2 gives 0.0.
        texture.SetDefaultAlpha(alpha == alpha ? std::min(1.0, std::max(0.0, alpha)) : 0.0);
    }
    // Both records hold two numbers and differ in their name and setter, so one body serves them.
    // A missing translation must not end the loop, since the scaling may still be there.
    for (const bool translation : {true, false}) {
        if (!s->FieldReadBegin(translation ? "ModelUVTranslation" : "ModelUVScaling"))
            continue;
        const double u = s->FieldReadD();
        const double v = s->FieldReadD();
        s->FieldReadEnd();
        if (translation)
            texture.SetUVTranslation(VQmtVector2(u, v));
        else
            texture.SetUVScaling(VQmtVector2(u, v));
    }
    if (s->FieldReadBegin("Texture_Alpha_Source")) {
        // These words are in the order of EAlphaSource, as their index is cast to it; an unknown
        // word means "None".
        static const char* const kSources[] = {"None", "RGB_Intensity", "Alpha_Black"};
        texture.SetAlphaSource(static_cast<VQmtTexture::EAlphaSource>(qmt5shading::WordIndex(s->FieldReadC(), kSources, 3)));
        s->FieldReadEnd();
    }
    if (s->FieldReadBegin("Cropping")) {
        // The record's order is left, right, top, bottom, but the setter takes left, top, right,
        // bottom. A record of 10, 200, 20, 180 therefore ends in SetCropping(10, 20, 200, 180).
        const int left = s->FieldReadI();
        const int right = s->FieldReadI();
        const int top = s->FieldReadI();
        const int bottom = s->FieldReadI();
        s->FieldReadEnd();
        texture.SetCropping(left, top, right, bottom);
    }
    if (s->FieldReadBegin("Texture_Mapping_Type")) {
        static const char* const kTypes[] = {"None", "Planar", "Spherical", "Cylindrical",
                                             "Box",  "Face",   "UV",        "Environment"};
        // The count passed must equal the length of the table: a smaller one would hide the last
        // words, a larger one would read past the end.
        texture.SetMappingType(static_cast<VQmtTexture::EMappingType>(qmt5shading::WordIndex(s->FieldReadC(), kTypes, 8)));
        s->FieldReadEnd();
    }
    if (s->FieldReadBegin("Texture_Planar_Mapping_Normal")) {
        static const char* const kNormals[] = {"X", "Y", "Z"};
        texture.SetPlanarMappingNormal(
            static_cast<VQmtTexture::EPlanarMappingNormal>(qmt5shading::WordIndex(s->FieldReadC(), kNormals, 3)));
        s->FieldReadEnd();
    }
    // Unlike the records opened by FieldReadBegin, this field is set even when absent: swapping is
    // then turned off.
    texture.SetSwapUV(s->FieldReadI("SwapUV", 0) != 0);
    const int materialUse = s->FieldReadI("MaterialMode", 0);
    // The range test comes before the cast, so a number outside the known modes leaves the
    // texture's own mode in place.
    if (materialUse >= 0 && materialUse <= 1)
        texture.SetMaterialUse(static_cast<VQmtTexture::EMaterialUse>(materialUse));
    if (s->FieldReadBegin("TextureUse")) {
        // The comparison is exact, so these spellings must stay as files have them, "Reflexion"
        // included.
        static const char* const kUses[] = {"Standard",           "ShadowMap",          "LightMap",
                                            "SphericalReflexionMap", "SphereReflexionMap", "BumpNormalMap"};
        texture.SetTextureUse(static_cast<VQmtTexture::ETextureUse>(qmt5shading::WordIndex(s->FieldReadC(), kUses, 6)));
        s->FieldReadEnd();
    }
    const int wrapU = s->FieldReadI("WrapU", 0);
    const int wrapV = s->FieldReadI("WrapV", 0);
    // The two directions are set by one call and stand or fall together: with WrapU 1 and WrapV 7
    // neither is changed. Missing fields count as 0 and are set.
    if (wrapU >= 0 && wrapU <= 1 && wrapV >= 0 && wrapV <= 1)
        texture.SetWrapMode(static_cast<VQmtTexture::EWrapMode>(wrapU), static_cast<VQmtTexture::EWrapMode>(wrapV));
    const int blend = s->FieldReadI("BlendMode", 0);
    if (blend >= 0 && blend <= 3)
        texture.SetBlendMode(static_cast<VQmtTexture::EBlendMode>(blend));
    s->FieldReadBlockEnd();
    return true;
}

// ---- Videos and thumbnails ------------------------------------------------------------------

bool VQmtReaderQmt::ReadVQmtVideo(VQmtVideo& video)
{
    // The model form keeps its clips in the "Media" section, which ReadMedia handles, so there is
    // no video object to fill from it.
    if (IsModelForm())
        return false;
    return mRecords->ReadVQmtVideo(video);
}

VQmtThumbnail* VQmtReaderQmt::ReadThumbnail()
{
    return mRecords->ReadThumbnail();
}

// ---- The "Media" section ---------------------------------------------------------------------

VString VQmtReaderQmt::FindFile(const VString& fileName, const VString& relativeFileName)
{
    // ReadMediaClip comes here when a clip has no embedded content or its extraction failed.
    return mStream->FindFile(fileName, relativeFileName, false);
}

// Expects the stream inside the block of one clip, as ForEachMediaClip leaves it during its
// callback. The result is the path of the extracted file or, failing that, of the file found by
// name; an empty result makes ReadMedia skip the clip.
VString VQmtReaderQmt::ReadMediaClip()
{
    // Records of version 100 or lower are not asked for these two fields, so their content counts
    // as being in its original format.
    bool originalFormat = true;
    VString originalName;
    if (mStream->FieldReadI("Version", 100) > 100) {
        originalFormat = mStream->FieldReadI("OriginalFormat", 1) != 0;
        originalName = qmt5shading::Text(mStream->FieldReadC("OriginalFilename", ""));
    }
    VString fileName(qmt5shading::Text(mStream->FieldReadC("Filename", "")));
    VString relative(qmt5shading::Text(mStream->FieldReadC("RelativeFilename", "")));
    if (mStream->FieldReadBegin("Content")) {
        // Extraction works on copies, because the names as read are still needed for the lookup
        // below if it fails.
        VString extracted = fileName;
        VString extractedRelative = relative;
        const bool ok = mStream->FieldReadEmbeddedFile(extracted, extractedRelative, "", nullptr);
        mStream->FieldReadEnd();
        if (ok) {
            // Content embedded in another format than its original is handed on with the original
            // name to be restored. The extracted path is returned in either case.
            if (!originalFormat)
                mRecords->RestoreEmbeddedImage(extracted, originalName);
            return extracted;
        }
    }
    return FindFile(fileName, relative);
}

// Walks "Media", its first "Video" block and the "Video" records within, one per clip. The
// callback runs while the clip's block is open and may read its fields, as ReadMedia does, but
// must close whatever it opens. The summary scan uses the same walk merely to count clips, so both
// agree on what a clip is.
void VQmtReaderQmt::ForEachMediaClip(const std::function<void(const char*)>& clip)
{
    if (!mStream->FieldReadBegin("Media", 0))
        return;
    if (mStream->FieldReadBlockBegin()) {
        if (mStream->FieldReadBegin("Video", 0)) {
            if (mStream->FieldReadBlockBegin()) {
                for (int count = mStream->FieldGetInstanceCount("Video"), i = 0; i < count; ++i) {
                    if (!mStream->FieldReadBegin("Video", i))
                        break;
                    // The name is copied before further reads, so it does not depend on how long
                    // the stream keeps its text.
                    const std::string name(qmt5shading::Text(mStream->FieldReadC()));
                    if (mStream->FieldReadBlockBegin()) {
                        // A record without "Type" yields the empty string and is skipped like any
                        // other type.
                        if (std::strcmp(qmt5shading::Text(mStream->FieldReadC("Type", "")), "Clip") == 0)
                            clip(name.c_str());
                        mStream->FieldReadBlockEnd();
                    }
                    mStream->FieldReadEnd();
                }
                mStream->FieldReadBlockEnd();
            }
            mStream->FieldReadEnd();
        }
        mStream->FieldReadBlockEnd();
    }
    mStream->FieldReadEnd();
}

bool VQmtReaderQmt::ReadMedia(VQmtScene& scene, const char*)
{
    // Clip names and their files, the first clip of a name kept.
    std::map<std::string, VString> clips;
    if (IsModelForm()) {
        ForEachMediaClip([&](const char* value) {
            const std::string name(VQmtObject::StripPrefix(qmt5shading::Text(value)).Buffer());
            // This test comes before ReadMediaClip, so the embedded content of a later clip with
            // the same name is not extracted.
            if (name.empty() || clips.count(name) > 0)
                return;
            const VString path = ReadMediaClip();
            // A clip without a path is not entered, which leaves its name free for a later clip
            // that has one.
            if (!path.IsEmpty())
                clips.emplace(name, path);
        });
    }
    // The object form ends here, since its map is never filled. For the model form, the textures,
    // cameras and lights must already be in the scene, as the paths are written into them below.
    if (clips.empty())
        return true;
    // The pointer leads into the map and stays valid because the map is not changed from here on.
    // Null and empty names find nothing, as no empty name was entered.
    const auto clipPath = [&](const char* name) -> const VString* {
        const auto found = clips.find(qmt5shading::Text(name));
        return found != clips.end() ? &found->second : nullptr;
    };
    for (int i = 0; i < scene.GetTextureCount(); ++i) {
        VQmtTexture* texture = scene.GetTexture(i);
        const VString* path = texture != nullptr ? clipPath(texture->GetMediaName().Buffer()) : nullptr;
        if (path == nullptr)
            continue;
        const VString clean = VCleanPath(path->Buffer());
        texture->SetFileName(clean);
        // A relative name the texture already has is kept; otherwise it is derived from the
        // cleaned path.
        if (VString(qmt5shading::Text(texture->GetRelativeFileName())).IsEmpty())
            texture->SetRelativeFileName(mStream->GetRelativeFilePath(clean));
    }
    for (int i = 0; i < scene.GetNodeCount(); ++i) {
        VQmtNode* node = scene.GetNode(i);
        if (VQmtCamera* camera = node != nullptr ? node->GetCamera() : nullptr) {
            if (const VString* path = clipPath(camera->GetBackgroundMediaName()))
                camera->SetBackgroundFileName(VCleanPath(path->Buffer()));
        }
        if (VQmtLight* light = node != nullptr ? node->GetLight() : nullptr) {
            VQmtProperty gobo = light->FindProperty("FileName");
            VString name;
            // Until now the light's "FileName" holds a media name, which is replaced by the clip's
            // path. The type is checked first, so a property of that name with another type is
            // left alone, as is a name that matches no clip.
            if (gobo.IsValid() && gobo.GetPropertyDataType().GetType() == eQmtString && gobo.Get(&name, eQmtString)) {
                if (const VString* path = clipPath(name.Buffer())) {
                    const VString clean = VCleanPath(path->Buffer());
                    gobo.Set(&clean, eQmtString);
                }
            }
        }
    }
    return true;
}

// ---- Duplicates -----------------------------------------------------------------------------

void VQmtReaderQmt::ForgetObjects(const std::set<const VQmtObject*>& gone)
{
    // Several keys may lead to one object, so the whole map is walked. The iterator returned by
    // erase carries the loop on, since the erased one is no longer valid. Objects are compared by
    // address and not looked into.
    for (auto it = mObjectMap.begin(); it != mObjectMap.end();)
        it = gone.count(it->second) > 0 ? mObjectMap.erase(it) : std::next(it);
}

void VQmtReaderQmt::RemoveDuplicateTextures(VQmtScene& scene)
{
    // The version-6 reader finds the duplicates and reports the removed objects. The texture list
    // is emptied as a whole, so it cannot keep a pointer to any of them.
    mRecords->RemoveDuplicateTextures(scene, [this](const std::set<const VQmtObject*>& gone) {
        ForgetObjects(gone);
        mTextureList.clear();
    });
}

void VQmtReaderQmt::RemoveDuplicateMaterials(VQmtScene& scene)
{
    // The copies of one material that the models each carry share its name:
    // materials alike under other names are the scene's own, and stay.
    auto sameName = [](const VQmtSurfaceMaterial& a, const VQmtSurfaceMaterial& b) {
        return std::strcmp(a.GetName() != nullptr ? a.GetName() : "", b.GetName() != nullptr ? b.GetName() : "") == 0;
    };
    // Maps each removed material to the one that stays. There are no chains: a material that has
    // been kept lies before every later search range, so it is not removed afterwards, and one
    // lookup gives the final material.
    std::map<VQmtSurfaceMaterial*, VQmtSurfaceMaterial*> keptFor;
    for (int i = 0; i < scene.GetMaterialCount(); ++i) {
        VQmtSurfaceMaterial* kept = scene.GetMaterial(i);
        // Running backwards, a removal shifts only entries already compared. For A, B, A, A the
        // first pass removes positions 3 and 2, leaving A, B with both copies mapped to the first
        // A.
        for (int j = scene.GetMaterialCount() - 1; kept != nullptr && j > i; --j) {
            VQmtSurfaceMaterial* other = scene.GetMaterial(j);
            if (other == nullptr || !sameName(*other, *kept) || !(*other == *kept))
                continue;
            // The material leaves the scene here but is not destroyed, because nodes and layer
            // elements still point to it until the end of the method.
            scene.RemoveMaterial(other);
            keptFor[other] = kept;
        }
    }
    if (keptFor.empty())
        return;
    // Each node's list keeps its order with the kept materials in place of
    // the removed ones; a list that would hold a material twice holds it
    // once, and the material indices of the node's geometry follow.
    for (int n = 0; n < scene.GetNodeCount(); ++n) {
        VQmtNode* node = scene.GetNode(n);
        if (node == nullptr || node->GetMaterialCount() == 0)
            continue;
        std::vector<VQmtSurfaceMaterial*> materials;
        bool touched = false;
        for (int m = 0; m < node->GetMaterialCount(); ++m) {
            VQmtSurfaceMaterial* material = node->GetMaterial(m);
            const auto found = keptFor.find(material);
            touched = touched || found != keptFor.end();
            materials.push_back(found != keptFor.end() ? found->second : material);
        }
        // Nodes without a removed material stay exactly as they are, even if their list already
        // held a material twice.
        if (!touched)
            continue;
        std::vector<VQmtSurfaceMaterial*> unique;
        std::vector<int> newIndex;
        for (VQmtSurfaceMaterial* material : materials) {
            const auto at = std::find(unique.begin(), unique.end(), material);
            // When the material is new, the distance to the end is the position it is about to
            // take. With a copy C of A, the list A, B, C becomes A, B, A after replacement; unique
            // is then A, B and newIndex is 0, 1, 0.
            newIndex.push_back(static_cast<int>(at - unique.begin()));
            if (at == unique.end())
                unique.push_back(material);
        }
        // The list is emptied and filled again, so positions in the node match those in unique,
        // which the new indices rely on.
        node->RemoveAllMaterials();
        for (VQmtSurfaceMaterial* material : unique)
            node->AddMaterial(material);
        // The direct arrays of the material elements hold the node's former
        // list once they were read: they hold the new one (a direct element
        // its items with the kept materials in place of the removed), so that
        // none keeps a material about to be destroyed.
        VQmtGeometry* geometry = node->GetGeometry();
        for (int l = 0; geometry != nullptr && l < geometry->GetLayerCount(); ++l) {
            VQmtLayer* layer = geometry->GetLayer(l);
            VQmtLayerElementMaterial* element = layer != nullptr ? layer->GetMaterials() : nullptr;
            if (element == nullptr)
                continue;
            VQmtLayerElementArrayTemplate<VQmtSurfaceMaterial*>& direct = element->GetDirectArray();
            // In direct mode the items are materials themselves with no index array behind them,
            // so each is replaced on its own and the array keeps its length.
            if (element->GetReferenceMode() == VQmtLayerElement::eDirect) {
                for (int i = 0; i < direct.GetCount(); ++i) {
                    const auto found = keptFor.find(direct.GetAt(i));
                    if (found != keptFor.end())
                        direct.SetAt(i, found->second);
                }
                continue;
            }
            // Items are set in place: the array mirrors the node's list, so
            // an array emptied would fill again with it on the next write.
            direct.SetCount(static_cast<int>(unique.size()));
            // The second condition keeps the writes within the array if its count is not the one
            // asked for.
            for (size_t i = 0; i < unique.size() && static_cast<int>(i) < direct.GetCount(); ++i)
                direct.SetAt(static_cast<int>(i), unique[i]);
            VQmtLayerElementArrayTemplate<int>& indices = element->GetIndexArray();
            for (int i = 0; i < indices.GetCount(); ++i) {
                const int index = indices.GetAt(i);
                // Indices outside the former list, such as -1, are left unchanged. With newIndex
                // 0, 1, 0 the indices 2, 1, -1 become 0, 1, -1.
                if (index >= 0 && static_cast<size_t>(index) < newIndex.size())
                    indices.SetAt(i, newIndex[static_cast<size_t>(index)]);
            }
        }
    }
    std::set<const VQmtObject*> gone;
    for (const auto& entry : keptFor)
        gone.insert(entry.first);
    // The object map lets go of the removed materials before they are destroyed, so no later
    // lookup through it can return one of them.
    ForgetObjects(gone);
    // Destruction comes last, once the nodes' lists, the layer elements and the object map have
    // been dealt with.
    for (const auto& entry : keptFor)
        entry.first->Destroy();
}
