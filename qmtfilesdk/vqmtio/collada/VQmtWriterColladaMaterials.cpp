// Materials with their effects, the default materials of textures that
// stand without the model's material, images and the textures in effects.

#include "vqmtio/collada/VQmtWriterCollada.h"

#include <libxml/xmlsave.h>
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <climits>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <functional>
#include <memory>
#include <vector>

#include "base/core/QmtSdkMemory.h"
#include "base/files/FileSystem.h"
#include "base/files/PathFunctions.h"
#include "base/math/VPLRotationOrder.h"
#include "object/datatypes/QmtTypes.h"
#include "scene/geometry/VQmtLayer.h"
#include "scene/geometry/VQmtLayerElementArrayTemplate.h"
#include "scene/geometry/VQmtLayerElementMaterial.h"
#include "scene/geometry/VQmtLayerElementUV.h"
#include "scene/geometry/VQmtMesh.h"
#include "scene/graph/VQmtNode.h"
#include "scene/shading/VQmtSurfaceLambert.h"
#include "scene/shading/VQmtSurfacePhong.h"
#include "scene/shading/VQmtTexture.h"
#include "scene/geometry/VQmtLayerElementTexture.h"
#include "vqmtio/collada/VColladaReadUtilities.h"
#include "vqmtio/collada/VColladaWriteUtilities.h"
#include "vqmtio/collada/VColladaWriterHelpers.h"
#include "scene/shading/VQmtLayeredTexture.h"
#include "scene/shading/VQmtMaterialConverter.h"


using namespace colladawriter;

namespace {
// The material's transparency (its factor times the mean of its transparent
// colour) as the standard reads an opacity: the colour under the mode
// A_ONE with an alpha of 1, and a transparency that is the opacity.
void AddOpacity(xmlNode* shading, const qmtVectorTemplate3<double>& colour, double factor)
{
    // The three channels are averaged because the written opacity is a single number. With colour
    // (1, 0, 0) and factor 0.6 the transparency is 0.6 * 1 / 3 = 0.2, so the opacity below becomes
    // 0.8; white with factor 0.6 gives 0.4.
    const double transparency = factor * (colour[0] + colour[1] + colour[2]) / 3.0;
    // The colour goes out without the factor, which counts only in the number of the next line.
    // The attribute is set on the element that the call returns.
    Attribute(DAE_AddParameter(shading, "transparent", colour), "opaque", "A_ONE");
    DAE_AddParameter(shading, "transparency", 1.0 - transparency);
}
} // namespace


// Writes a material once and returns its id; later calls for the same pointer return the stored
// id. Lambert and phong objects are read through their typed members, other classes through
// properties looked up by name. The material must not be null, since its name is read without a
// check.
std::string VQmtWriterCollada::ExportMaterial(VQmtSurfaceMaterial* material)
{
    auto found = mMaterialIds.find(material);
    if (found != mMaterialIds.end())
        return found->second;
    const std::string id = MakeId(static_cast<const char*>(material->GetNameWithoutNameSpacePrefix()));
    // Besides sparing a second export, this entry marks the material as written:
    // ExportMaterialTextures skips a material that has no id here.
    mMaterialIds[material] = id;
    xmlNode* technique = NewMaterial(id, static_cast<const char*>(material->GetNameWithoutNameSpacePrefix()));

    // Folds a factor into its colour, without clamping: (0.8, 0.4, 0) with factor 0.5 gives (0.4,
    // 0.2, 0). The effect has no separate element for the factors of emission, ambient, diffuse
    // and specular.
    auto colour = [](const qmtVectorTemplate3<double>& c, double factor) {
        return qmtVectorTemplate3<double>(c[0] * factor, c[1] * factor, c[2] * factor);
    };
    // The test for phong sits inside the lambert branch, so it relies on phong being derived from
    // lambert. A phong thus gets the lambert parameters and four of its own.
    if (VQmtSurfaceLambert* lambert = dynamic_cast<VQmtSurfaceLambert*>(material)) {
        VQmtSurfacePhong* phong = dynamic_cast<VQmtSurfacePhong*>(material);
        xmlNode* shading = Child(technique, phong != nullptr ? "phong" : "lambert");
        // Textures are bound after the material is written, and the callers of BindTexture find
        // the element again under the material's id.
        mShading[id] = shading;
        DAE_AddParameter(shading, "emission", colour(lambert->EmissiveColor.Get(), lambert->EmissiveFactor.Get()));
        DAE_AddParameter(shading, "ambient", colour(lambert->AmbientColor.Get(), lambert->AmbientFactor.Get()));
        DAE_AddParameter(shading, "diffuse", colour(lambert->DiffuseColor.Get(), lambert->DiffuseFactor.Get()));
        if (phong != nullptr) {
            // The COLLADA schema fixes the order of the parameters: specular, shininess and the
            // reflection values stand after diffuse and before the transparency. Moving these
            // lines would make the document invalid.
            DAE_AddParameter(shading, "specular", colour(phong->SpecularColor.Get(), phong->SpecularFactor.Get()));
            DAE_AddParameter(shading, "shininess", phong->Shininess.Get());
            DAE_AddParameter(shading, "reflective", phong->ReflectionColor.Get());
            DAE_AddParameter(shading, "reflectivity", phong->ReflectionFactor.Get());
        }
        AddOpacity(shading, lambert->TransparentColor.Get(), lambert->TransparencyFactor.Get());
        return id;
    }
    // Materials of other classes by their property names.
    auto colourProperty = [&](const char* name, qmtVectorTemplate3<double>& value) {
        VQmtProperty property = material->FindProperty(name);
        double raw[3] = {0.0, 0.0, 0.0};
        // Only a property of exactly this type is taken. Otherwise the function returns false
        // before it assigns value, so the caller's default stays, which the white default for the
        // transparent colour below depends on.
        if (!property.IsValid() || property.GetPropertyDataType().GetType() != eQmtDouble3 ||
            !property.Get(raw, eQmtDouble3))
            return false;
        value = qmtVectorTemplate3<double>(raw[0], raw[1], raw[2]);
        return true;
    };
    // The counterpart for single numbers. A missing property, or one of another type, leaves value
    // as the caller set it, so a factor that starts at 1 stays 1.
    auto numberProperty = [&](const char* name, double& value) {
        VQmtProperty property = material->FindProperty(name);
        return property.IsValid() && property.GetPropertyDataType().GetType() == eQmtDouble &&
               property.Get(&value, eQmtDouble);
    };
    // A material of unknown class is written as phong, because that element can hold specular,
    // shininess and reflection values, which a lambert element cannot all take.
    xmlNode* shading = Child(technique, "phong");
    mShading[id] = shading;
    // Each row holds the element to write, the colour property and the factor property. The rows
    // stand in schema order, as the loop writes them one after the other.
    const char* const pairs[4][3] = {{"emission", "EmissiveColor", "EmissiveFactor"},
                                     {"ambient", "AmbientColor", "AmbientFactor"},
                                     {"diffuse", "DiffuseColor", "DiffuseFactor"},
                                     {"specular", "SpecularColor", "SpecularFactor"}};
    // These four elements are written in every case, so that BindTexture finds a place for a
    // texture. Colour and factor are multiplied, a colour alone is kept, a factor alone becomes a
    // grey (0.3 gives 0.3, 0.3, 0.3), and with neither the value is black.
    for (const auto& pair : pairs) {
        double factor = 1.0;
        const bool hasFactor = numberProperty(pair[2], factor);
        qmtVectorTemplate3<double> value(0.0, 0.0, 0.0);
        if (colourProperty(pair[1], value))
            value = colour(value, factor);
        else
            value = hasFactor ? qmtVectorTemplate3<double>(factor, factor, factor) : value;
        DAE_AddParameter(shading, pair[0], value);
    }
    double number = 0.0;
    qmtVectorTemplate3<double> value(0.0, 0.0, 0.0);
    // From here on a parameter is written only if its property exists. A texture for a channel
    // whose element is absent is later reported and left out by BindTexture.
    if (numberProperty("ShininessExponent", number))
        DAE_AddParameter(shading, "shininess", number);
    if (colourProperty("ReflectionColor", value))
        DAE_AddParameter(shading, "reflective", value);
    if (numberProperty("ReflectionFactor", number))
        DAE_AddParameter(shading, "reflectivity", number);
    // A factor alone is that of white; a colour alone has the factor 1.
    qmtVectorTemplate3<double> transparent(1.0, 1.0, 1.0);
    // Read in a statement of its own: inside the condition below, the short circuit would skip the
    // colour whenever a factor exists, and white would be used in its place.
    const bool hasColour = colourProperty("TransparentColor", transparent);
    double factor = 1.0;
    // With neither property no transparency is written at all. A factor of 0.25 alone works on
    // white and gives the opacity 1 - 0.25 * 3 / 3 = 0.75.
    if (numberProperty("TransparencyFactor", factor) || hasColour)
        AddOpacity(shading, transparent, factor);
    return id;
}

// Writes a material and its effect as two linked elements in their libraries and returns the empty
// technique, to which the caller must add the shading element. SamplerOf climbs from that element
// to the technique and the profile, so this nesting has to stay.
xmlNode* VQmtWriterCollada::NewMaterial(const std::string& id, const std::string& name)
{
    // The id is taken once and used for both the reference and the effect, so the two agree
    // whatever MakeId makes of the text.
    const std::string effectId = MakeId(id + "-fx");
    xmlNode* element = Child(Library(mMaterials, "library_materials"), "material");
    Attribute(element, "id", id);
    SetName(element, name);
    Attribute(Child(element, "instance_effect"), "url", "#" + effectId);

    xmlNode* effect = Child(Library(mEffects, "library_effects"), "effect");
    Attribute(effect, "id", effectId);
    Attribute(effect, "name", name);
    xmlNode* technique = Child(Child(effect, "profile_COMMON"), "technique");
    // The schema requires a sid on a technique of the common profile.
    Attribute(technique, "sid", "standard");
    return technique;
}

// Returns the id of a black phong material made for one texture in one channel. The channel is
// part of the key, so a texture used in two channels gets two materials. It indexes kChannelNames
// unchecked and must be from 0 to 5.
std::string VQmtWriterCollada::DefaultMaterial(VQmtTexture* texture, int channel)
{
    const std::pair<const VQmtTexture*, int> key(texture, channel);
    auto found = mDefaultMaterialIds.find(key);
    if (found != mDefaultMaterialIds.end())
        return found->second;
    const std::string name = static_cast<const char*>(texture->GetNameWithoutNameSpacePrefix());
    // A texture "Wood" in a channel named "diffuse" asks for the id "Wood-diffuse-Material". The
    // finished id also serves as the name of the material.
    const std::string id = MakeId(name + "-" + kChannelNames[channel] + "-Material");
    mDefaultMaterialIds[key] = id;
    // Black colours, with the parameter of the texture's channel among them
    // (the reflective and transparent colours follow the others in a phong
    // technique), so that the texture has its place.
    xmlNode* shading = Child(NewMaterial(id, id), "phong");
    mShading[id] = shading;
    const qmtVectorTemplate3<double> black(0.0, 0.0, 0.0);
    for (const char* parameter : {"emission", "ambient", "diffuse", "specular"})
        DAE_AddParameter(shading, parameter, black);
    // Only these two channels lack an element after the loop above. They are added after it to
    // keep the schema order.
    if (channel == 3)
        DAE_AddParameter(shading, kChannelNames[channel], black);
    else if (channel == 5)
        Attribute(DAE_AddParameter(shading, kChannelNames[channel], black), "opaque", "A_ONE");
    return id;
}

// Gives one entry for each item of the diffuse texture array of layer 0, so that an index into
// that array also fits the result. Items without a default material hold an empty string: a
// default texture, a null and a texture with the model's material give {id, "", ""}. Without
// layers or diffuse textures the result is empty.
std::vector<std::string> VQmtWriterCollada::DefaultMaterialsOfItems(const VQmtMesh* mesh)
{
    std::vector<std::string> ids;
    const VQmtLayer* layer = mesh->GetLayerCount() > 0 ? mesh->GetLayer(0) : nullptr;
    const VQmtLayerElementTexture* element = layer != nullptr ? layer->GetTextures(E::eDiffuseTextures) : nullptr;
    if (element == nullptr)
        return ids;
    // DefaultMaterial keeps its ids, so this may run before or after ExportLayerTextures and both
    // get the same material for the same texture and channel.
    for (VQmtTexture* texture : Items(element->GetDirectArray()))
        ids.push_back(texture != nullptr && !IsPlaceholder(texture) &&
                              texture->GetMaterialUse() == VQmtTexture::eMaterialUseDefault
                          ? DefaultMaterial(texture, kDiffuseChannel)
                          : std::string());
    return ids;
}

// Writes the image element of a texture once and returns its id. The key is the texture object and
// not its file, so two textures that share a file get an image each.
std::string VQmtWriterCollada::ExportImage(VQmtTexture* texture)
{
    auto found = mImageIds.find(texture);
    if (found != mImageIds.end())
        return found->second;
    const std::string name = static_cast<const char*>(texture->GetNameWithoutNameSpacePrefix());
    const std::string id = MakeId(name + "-image");
    mImageIds[texture] = id;
    xmlNode* image = Child(Library(mImages, "library_images"), "image");
    Attribute(image, "id", id);
    Attribute(image, "name", id);
    // The file is named by a URI: a drive written with "|" takes its ":"
    // back, an absolute path gives "file:///", and what a URI cannot hold as
    // it is (a blank, "%", "#") is percent-escaped.
    std::string path = texture->GetFileName() != nullptr ? texture->GetFileName() : "";
    // "C|/maps/a.png" becomes "C:/maps/a.png" here, which the drive test below then recognises by
    // the ":" at index 1.
    const size_t bar = path.find('|');
    if (bar != std::string::npos)
        path[bar] = ':';
    std::string uri;
    if (!path.empty() && path[0] == '/') {
        uri = "file://" + DAE_UriPathText(path, true);
    } else if (path.size() > 1 && path[1] == ':') {
        uri = "file:///" + DAE_UriPathText(path, true);
    } else {
        // A relative name is the caller's, from the current folder; the
        // file names it from its own folder, so that it finds the texture
        // from any folder and after both moved together.
        const VString document = VFullPath(mFileName.c_str());
        // The search gets the current folder, the texture's relative name and the document's
        // folder as further places to look. The document's name was made a full path first, so
        // that its folder is known.
        const VString found = VFindFile(path.c_str(), VGetCurrentDirectory(), texture->GetRelativeFileName(),
                                        ExtractDirectory(document));
        uri = found.IsEmpty() ? std::string() : DAE_UriPathText(GetRelativeFilePath(document, found).Buffer(), false);
    }
    // A file that was not found leaves the text empty. An empty URI reference would mean the
    // document itself, so a placeholder is written.
    Child(image, "init_from", uri.empty() ? std::string("_") : uri);
    return id;
}

// The order matters, because a channel keeps the first texture bound to it. Layers go from the
// lowest up, so a lower layer wins over a higher one, and the textures on the materials come last.
// The layer pass may also export materials, which the second pass then finds.
void VQmtWriterCollada::ExportMeshTextures(VQmtNode* node, VQmtMesh* mesh)
{
    for (int l = 0; l < mesh->GetLayerCount(); ++l)
        ExportLayerTextures(node, mesh, l);
    ExportMaterialTextures(node, mesh);
}

void VQmtWriterCollada::ExportMaterialTextures(VQmtNode* node, VQmtMesh* mesh)
{
    // A scene may hold its textures on the materials instead of the layers
    // (a version-6 file is read so): a texture is a source of a channel
    // property of the material, or an input of a layered texture there.
    // The scene is only read, so the writer follows those connections
    // itself; a channel that a layer's texture took keeps it.
    const VQmtMaterialConverter converter(mManager);
    for (int i = 0; i < node->GetMaterialCount(); ++i) {
        VQmtSurfaceMaterial* material = node->GetMaterial(i);
        // This pass binds only to materials that already have an id and exports none itself.
        const auto found = mMaterialIds.find(material);
        if (material == nullptr || found == mMaterialIds.end())
            continue;
        // The six channels share one index across kChannelProperties, kChannelNames and
        // kTextureTypes, so these tables must keep the same order.
        for (int c = 0; c < 6; ++c) {
            VQmtProperty channel = material->FindProperty(kChannelProperties[c]);
            if (!channel.IsValid())
                continue;
            VArrayTemplate<VQmtMaterialConverter::TextureBlend> list;
            // Only the first source of each kind is asked for, and a layered texture goes before a
            // plain one. Both cases fill the same list, so the loop below needs no distinction.
            if (auto* layered = dynamic_cast<VQmtLayeredTexture*>(channel.GetSrcObject(VQmtLayeredTexture::ClassId, 0)))
                converter.GetTextureList(list, layered);
            else if (auto* texture = dynamic_cast<VQmtTexture*>(channel.GetSrcObject(VQmtTexture::ClassId, 0)))
                list.Add(VQmtMaterialConverter::TextureBlend{texture, VQmtLayerElementTexture::eTranslucent});
            // Several inputs of a layered texture compete for one channel: the first usable one is
            // bound, and BindTexture reports the others unless they use the same image.
            for (int t = 0; t < list.GetCount(); ++t) {
                VQmtTexture* texture = list[t].mTexture;
                if (texture != nullptr && !IsPlaceholder(texture))
                    BindTexture(mShading[found->second], texture, UVLayerOf(mesh, texture, c), c, material->GetName());
            }
        }
    }
}

// Returns a layer index that ends up in the texture's texcoord name. A name match is sought among
// the channel's own UVs and then the diffuse UVs before any fallback counts.
int VQmtWriterCollada::UVLayerOf(VQmtMesh* mesh, const VQmtTexture* texture, int channel)
{
    // The layer whose UV set of the channel the texture names, else the
    // first layer with UVs of the channel, else the first with diffuse UVs.
    const std::string name = static_cast<const char*>(texture->UVSet.Get());
    int first = -1;
    for (E::ELayerElementType type : {kTextureTypes[channel], E::eDiffuseTextures}) {
        for (int l = 0; l < mesh->GetLayerCount(); ++l) {
            const VQmtLayer* layer = mesh->GetLayer(l);
            const VQmtLayerElementUV* uvs = layer != nullptr ? layer->GetUVs(type) : nullptr;
            if (uvs == nullptr)
                continue;
            if (!name.empty() && name == static_cast<const char*>(uvs->GetName()))
                return l;
            // Set once, so the channel's own UVs go before diffuse ones. If the channel has UVs
            // "A" on layer 2 and diffuse UVs "B" are on layer 0, a texture naming "B" gives 0, and
            // one naming neither gives 2.
            if (first < 0)
                first = l;
        }
    }
    // A mesh without suitable UVs still gets a valid number, that of layer 0.
    return first >= 0 ? first : 0;
}

// Binds the textures of one layer, channel by channel. Textures with a default material go to that
// material; the others go to those materials of the node that share a polygon with them.
void VQmtWriterCollada::ExportLayerTextures(VQmtNode* node, VQmtMesh* mesh, int layerIndex)
{
    const VQmtLayer* layer = mesh->GetLayer(layerIndex);
    if (layer == nullptr)
        return;
    // The materials of the polygons: the layer's own element, else that of
    // the nearest layer below it.
    const VQmtLayerElementMaterial* materialElement = nullptr;
    for (int l = layerIndex; l >= 0 && materialElement == nullptr; --l)
        if (const VQmtLayer* below = mesh->GetLayer(l))
            materialElement = below->GetMaterials();
    // Without a material element the count is 0, which later limits the work to textures with
    // default materials.
    const int materials = materialElement != nullptr ? node->GetMaterialCount() : 0;
    std::vector<int> materialIndices;
    if (materialElement != nullptr)
        materialIndices = Items(materialElement->GetIndexArray());
    // Any other mapping is read as one entry for the whole mesh, so each polygon uses index 0. The
    // textures below follow the same rule.
    const bool materialByPolygon = materialElement != nullptr && materialElement->GetMappingMode() == E::eByPolygon;
    for (int c = 0; c < 6; ++c) {
        const VQmtLayerElementTexture* element = layer->GetTextures(kTextureTypes[c]);
        if (element == nullptr)
            continue;
        const std::vector<VQmtTexture*> textures = Items(element->GetDirectArray());
        // A texture that stands without the model's material is drawn with
        // its default material only.
        auto standsAlone = [](const VQmtTexture* texture) {
            return texture->GetMaterialUse() == VQmtTexture::eMaterialUseDefault;
        };
        // These are bound whether or not a polygon uses them, and before the test for materials,
        // since they need none from the node. DefaultMaterial must run first, as it fills the
        // entry of mShading that is read here.
        for (VQmtTexture* texture : textures)
            if (texture != nullptr && !IsPlaceholder(texture) && standsAlone(texture)) {
                const std::string id = DefaultMaterial(texture, c);
                BindTexture(mShading[id], texture, layerIndex, c, id);
            }
        if (materials <= 0)
            continue;
        std::vector<int> textureIndices;
        if (element->GetReferenceMode() != E::eDirect)
            textureIndices = Items(element->GetIndexArray());
        const bool textureByPolygon = element->GetMappingMode() == E::eByPolygon;
        // The pairs of material and texture that some polygon uses.
        std::set<std::pair<int, int>> pairs;
        // Take three polygons, both elements by polygon, with material indices {0, 0, 1} and
        // texture indices {2, 2, -1}. The first two polygons give the pair (0, 2) once, and the
        // third is dropped for its texture -1.
        for (int p = 0; p < mesh->GetPolygonCount(); ++p) {
            const size_t m = materialByPolygon ? static_cast<size_t>(p) : 0;
            const size_t t = textureByPolygon ? static_cast<size_t>(p) : 0;
            // A missing material index falls back to the first material, while a missing texture
            // index becomes -1 and means no texture.
            const int material = m < materialIndices.size() ? materialIndices[m] : 0;
            int texture = static_cast<int>(t);
            if (element->GetReferenceMode() != E::eDirect)
                texture = t < textureIndices.size() ? textureIndices[t] : -1;
            if (material >= 0 && material < materials && texture >= 0 && texture < static_cast<int>(textures.size()))
                pairs.emplace(material, texture);
        }
        // The set yields its pairs sorted by material and then texture, so if two textures meet on
        // one material, the one with the lower index gets the channel.
        for (const auto& pair : pairs) {
            VQmtSurfaceMaterial* material = node->GetMaterial(pair.first);
            VQmtTexture* texture = textures[static_cast<size_t>(pair.second)];
            if (material == nullptr || texture == nullptr || IsPlaceholder(texture) || standsAlone(texture))
                continue;
            // Returns the known id or writes the material now. Either way mShading holds its
            // element for the next line.
            const std::string id = ExportMaterial(material);
            BindTexture(mShading[id], texture, layerIndex, c, material->GetName());
        }
    }
}

// BindTexture compares with this name to see which image a channel holds, and SamplerOf writes it,
// so both must take it from here.
std::string VQmtWriterCollada::SamplerSid(const std::string& image)
{
    return image + "-sampler";
}

// Returns the sampler's sid for an image and adds the surface and sampler to the effect if they
// are not there yet. The shading element must already hang in the tree, because the profile is
// reached through its parents.
std::string VQmtWriterCollada::SamplerOf(xmlNode* shading, const std::string& image)
{
    // A texture names a sampler of its effect, which reads a surface made
    // of the image: the pair stands once per image in the effect's
    // profile, before its technique.
    const std::string surface = image + "-surface", sampler = SamplerSid(image);
    xmlNode* technique = shading->parent;
    xmlNode* profile = technique != nullptr ? technique->parent : nullptr;
    if (profile == nullptr)
        return sampler;
    // Finding the sampler is enough, since the surface is always added just before it.
    for (xmlNode* child = profile->children; child != nullptr; child = child->next)
        if (child->type == XML_ELEMENT_NODE && std::strcmp(reinterpret_cast<const char*>(child->name), "newparam") == 0 &&
            std::string(static_cast<const char*>(DAE_GetProperty(child, "sid"))) == sampler)
            return sampler;
    // Each element is put directly before the technique, so the surface ends up ahead of the
    // sampler that refers to it.
    for (const std::string& sid : {surface, sampler}) {
        xmlNode* parameter = xmlNewNode(nullptr, X("newparam"));
        if (parameter == nullptr || xmlAddPrevSibling(technique, parameter) == nullptr) {
            // A node that could not be linked belongs to no tree and has to be freed here. If the
            // allocation failed, xmlFreeNode accepts the null.
            xmlFreeNode(parameter);
            return sampler;
        }
        Attribute(parameter, "sid", sid);
        if (sid == surface) {
            xmlNode* made = Child(parameter, "surface");
            Attribute(made, "type", "2D");
            Child(made, "init_from", image);
        } else {
            Child(Child(parameter, "sampler2D"), "source", surface);
        }
    }
    return sampler;
}

// Puts a texture into the parameter of its channel, where the first texture stays. The layer gives
// the UV set; the material's name serves only for the warnings.
void VQmtWriterCollada::BindTexture(xmlNode* shading, VQmtTexture* texture, int layer, int channel,
                                    const std::string& material)
{
    const char* const name = kChannelNames[channel];
    const std::string number = std::to_string(layer);
    xmlNode* parameter = nullptr;
    // A null shading element skips the loop and ends in the warning below, like a missing
    // parameter.
    for (xmlNode* child = shading != nullptr ? shading->children : nullptr; child != nullptr; child = child->next)
        if (child->type == XML_ELEMENT_NODE && std::strcmp(reinterpret_cast<const char*>(child->name), name) == 0)
            parameter = child;
    if (parameter == nullptr) {
        AddNotificationWarning("Texture " + std::string(texture->GetName()) + " of channel " + name +
             " has no parameter in the effect of material " + material + " and is left out.");
        return;
    }
    // The image's id is needed to tell whether the channel already holds this same image, so the
    // image is written even if the texture is then left out.
    const std::string image = ExportImage(texture);
    std::string bound;
    for (xmlNode* child = parameter->children; child != nullptr; child = child->next)
        if (child->type == XML_ELEMENT_NODE && std::strcmp(reinterpret_cast<const char*>(child->name), "texture") == 0)
            bound = static_cast<const char*>(DAE_GetProperty(child, "texture"));
    // A channel holds one texture, named by its sampler.
    if (!bound.empty() && bound != SamplerSid(image))
        AddNotificationWarning("Texture " + std::string(texture->GetName()) + " of layer " + number + " is left out: channel " + name +
             " of material " + material + " holds a texture already.");
    // An empty text means the channel is free. The same image again ends here without a warning
    // and keeps the texcoord of its first binding; another image ends here after the warning.
    if (!bound.empty())
        return;
    // The texture takes the place of the colour.
    for (xmlNode* child = parameter->children; child != nullptr;) {
        // The next sibling is read before the node is freed. Unlinking comes first because
        // xmlFreeNode does not take the node out of its parent's list.
        xmlNode* next = child->next;
        xmlUnlinkNode(child);
        xmlFreeNode(child);
        child = next;
    }
    xmlNode* textureElement = Child(parameter, "texture");
    Attribute(textureElement, "texture", SamplerOf(shading, image));
    // The texcoord is a symbolic name that the material's binding in the scene must tie to a UV
    // set. Layer 1 gives "CHANNEL1", so the part that writes the bindings has to use the same
    // form.
    Attribute(textureElement, "texcoord", "CHANNEL" + number);
    // Wrapping and blending go into an extra technique with a profile of its own, which other
    // readers may ignore.
    xmlNode* extra = DAE_AddTechnique(Child(textureElement, "extra"), "HOXA");
    // Only clamping gives FALSE; every other wrap mode counts as repeating.
    Attribute(Child(extra, "wrapU", texture->GetWrapModeU() == VQmtTexture::eWrapClamp ? "FALSE" : "TRUE"), "sid",
              "wrapU" + number);
    Attribute(Child(extra, "wrapV", texture->GetWrapModeV() == VQmtTexture::eWrapClamp ? "FALSE" : "TRUE"), "sid",
              "wrapV" + number);
    Child(extra, "blend_mode", texture->GetBlendMode() == VQmtTexture::eBlendTranslucent ? "NONE" : "ADD");
}
