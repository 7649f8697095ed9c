/*
 * Makes scene materials from Collada materials and their effects, and ties them with their
 * textures to the polygons of a mesh. Material builds a material on first use, keeps it in
 * mMaterials and notes its textures in mMaterialTextures. BindMaterials, called at the end of
 * BuildMesh, picks a material for each symbol, writes the polygon indices and then places the
 * noted textures on layers. It must call Material before it reads the textures. SetTransparency
 * reduces Collada's several ways of writing opacity to one colour and one factor.
 */
#include "vqmtio/collada/VColladaSceneBuilder.h"
#include "vqmtio/collada/VColladaWriteUtilities.h"

#include <algorithm>
#include <strings.h>

#include "base/diagnostics/VQmtUserNotification.h"
#include "object/VQmtSdkManager.h"
#include "object/datatypes/QmtDataTypes.h"
#include "object/datatypes/QmtTypes.h"
#include "scene/geometry/VQmtLayer.h"
#include "scene/geometry/VQmtLayerElementTexture.h"
#include "scene/geometry/VQmtMesh.h"
#include "scene/graph/VQmtNode.h"
#include "scene/graph/VQmtScene.h"
#include "scene/shading/VQmtSurfaceLambert.h"
#include "scene/shading/VQmtSurfacePhong.h"
#include "scene/shading/VQmtTexture.h"
#include "vqmtio/collada/VColladaDocumentSet.h"
#include "vqmtio/collada/VColladaMeshLayers.h"

using VColladaMeshLayers::Fill;
using VColladaMeshLayers::Layer;

namespace {
typedef VQmtLayerElement E;

// The property is passed by value, yet setting it changes the object's property, as it is a
// handle.
void SetDouble3(VQmtProperty property, const double values[3])
{
    qmtVectorTemplate3<double> value(values[0], values[1], values[2]);
    property.Set(&value, eQmtDouble3);
}
} // namespace

// The index must be valid in mModel.mMaterials. A material is built once and then shared, so nodes
// bound to the same Collada material get the same object.
VQmtSurfaceMaterial* VColladaSceneBuilder::Material(int index)
{
    // The cache is sized on first use, when the model's materials are known. It is not resized
    // later in this method, so the reference taken below stays valid while it is filled.
    if (mMaterials.empty())
        mMaterials.assign(mModel.mMaterials.size(), nullptr);
    VQmtSurfaceMaterial*& made = mMaterials[static_cast<size_t>(index)];
    if (made != nullptr)
        return made;
    const VColladaMaterial& material = mModel.mMaterials[static_cast<size_t>(index)];
    const int effectIndex = mModel.FindEffect(material.mEffectId);
    const std::string materialName = ObjectName(VColladaDocumentSet::Name(material.mId), material.mName);
    const char* name = materialName.c_str();
    // Without an effect, or with one that has no common profile, the
    // material is plain.
    if (effectIndex < 0 || mModel.mEffects[static_cast<size_t>(effectIndex)].mShading.empty()) {
        // Returns before the texture part, so a plain material has no textures noted for it.
        made = VQmtSurfaceMaterial::Create(mPrivate, name);
        return made;
    }
    const VColladaEffect& effect = mModel.mEffects[static_cast<size_t>(effectIndex)];
    // The comparison ignores case, so "Phong" counts too. Names other than these two take the last
    // branch below.
    const bool phong = strcasecmp(effect.mShading.c_str(), "phong") == 0;
    const bool lambert = strcasecmp(effect.mShading.c_str(), "lambert") == 0;
    VQmtSurfaceLambert* surface = nullptr;
    if (phong) {
        VQmtSurfacePhong* created = VQmtSurfacePhong::Create(mPrivate, name);
        // The factor starts at 0, so the material reflects only if the effect gives a
        // "reflectivity" number further down.
        created->ReflectionFactor.Set(0.0);
        // A phong surface is a lambert surface too, so the shared colours below are set through
        // this one pointer for both kinds.
        surface = created;
        made = created;
    } else if (lambert) {
        surface = VQmtSurfaceLambert::Create(mPrivate, name);
        made = surface;
    } else {
        // surface stays null for this kind. That selects the branch below which stores the values
        // as properties created on the material, and the shading name is kept as written.
        made = VQmtSurfaceMaterial::Create(mPrivate, name);
        made->ShadingModel.Set(VString(effect.mShading.c_str()));
    }
    VQmtSurfacePhong* asPhong = phong ? static_cast<VQmtSurfacePhong*>(surface) : nullptr;
    for (const VColladaEffectParameter& parameter : effect.mParameters) {
        const std::string& p = parameter.mName;
        auto color = [&](VQmtTypedProperty<qmtVectorTemplate3<double>>& property, VQmtTypedProperty<double>* factor) {
            // A parameter without a colour, such as one given by a texture, leaves both colour and
            // factor at the values the new material came with.
            if (!parameter.mHasColor)
                return;
            SetDouble3(property, parameter.mColor);
            // A factor of 1 makes the written colour count in full, whatever the class starts
            // with.
            if (factor != nullptr)
                factor->Set(1.0);
        };
        if (surface != nullptr) {
            if (p == "emission")
                color(surface->EmissiveColor, &surface->EmissiveFactor);
            else if (p == "ambient")
                color(surface->AmbientColor, &surface->AmbientFactor);
            else if (p == "diffuse")
                color(surface->DiffuseColor, &surface->DiffuseFactor);
            // Checked after the shared colours and not instead of them, as a phong surface has
            // both groups.
            if (asPhong != nullptr) {
                if (p == "specular")
                    color(asPhong->SpecularColor, &asPhong->SpecularFactor);
                else if (p == "shininess" && parameter.mHasFloat)
                    asPhong->Shininess.Set(parameter.mFloat);
                else if (p == "reflective")
                    color(asPhong->ReflectionColor, nullptr);
                else if (p == "reflectivity" && parameter.mHasFloat)
                    asPhong->ReflectionFactor.Set(parameter.mFloat);
            }
        } else {
            // These properties do not exist on the plain class, so they are created under fixed
            // names. A parameter outside this list, such as "reflective", is left out for this
            // kind of material.
            const char* colorName = p == "emission"   ? "EmissiveColor"
                                    : p == "ambient"  ? "AmbientColor"
                                    : p == "diffuse"  ? "DiffuseColor"
                                    : p == "specular" ? "SpecularColor"
                                                      : nullptr;
            const char* numberName = p == "shininess" ? "ShininessExponent" : nullptr;
            if (colorName != nullptr && parameter.mHasColor) {
                VQmtProperty property = VQmtProperty::Create(made, colorName, DTColor3, colorName);
                SetDouble3(property, parameter.mColor);
            } else if (numberName != nullptr && parameter.mHasFloat) {
                VQmtProperty property = VQmtProperty::Create(made, numberName, DTDouble, numberName);
                double value = parameter.mFloat;
                property.Set(&value, eQmtDouble);
            }
        }
    }
    // Takes the material by reference, so it comes after the branches that have filled made.
    SetTransparency(effect, *made);
    // The effect's textures, each a texture of its own that knows the image.
    std::vector<MaterialTexture>& textures = mMaterialTextures[index];
    for (const VColladaTextureUse& use : effect.mTextures) {
        // A use that brings its own path needs no image entry. The -1 is then not an error, which
        // is why the checks below look at mHasPath first.
        const int image = use.mHasPath ? -1 : mModel.FindImage(use.mImageId);
        // An image whose file could not be read: already reported.
        if (!use.mHasPath && image < 0 && mModel.mUnreadLinks.count(use.mImageId) != 0)
            continue;
        if (!use.mHasPath && image < 0) {
            Warning("Image not found: " + VColladaDocumentSet::Readable(use.mImageId) + "; the texture of material " +
                    materialName + " is left out.");
            continue;
        }
        VQmtTexture* texture = VQmtTexture::Create(mPrivate, VColladaDocumentSet::Name(use.mImageId).c_str());
        const std::string& path = use.mHasPath ? use.mPath : mModel.mImages[static_cast<size_t>(image)].mPath;
        // The file's own path is kept; a relative one is relative to the
        // Collada file's folder, where the absolute name points.
        const bool absolute = !path.empty() && (path[0] == '/' || (path.size() > 1 && path[1] == ':'));
        texture->SetRelativeFileName(path.c_str());
        // The joined string is a temporary that lives until the end of this statement. Keeping its
        // c_str in a variable for a later call would leave a dangling pointer.
        texture->SetFileName(absolute || mFolder.empty() ? path.c_str() : (mFolder + "/" + path).c_str());
        // The texture stands in a parameter of this material's effect: it is
        // drawn with the material, whether the file says more or not.
        texture->SetMaterialUse(VQmtTexture::eMaterialUseModel);
        // Without options the texture keeps the wrap and blend modes it was created with.
        if (use.mHasOptions) {
            texture->SetWrapMode(use.mClampU ? VQmtTexture::eWrapClamp : VQmtTexture::eWrapRepeat,
                                 use.mClampV ? VQmtTexture::eWrapClamp : VQmtTexture::eWrapRepeat);
            texture->SetBlendMode(use.mBlendMode == 0 ? VQmtTexture::eBlendTranslucent : VQmtTexture::eBlendAdditive);
        }
        // Channel, layer and coordinate name are only noted here. The layer can be settled only
        // per geometry, so BindMaterials does it for each mesh that uses the material.
        textures.push_back(MaterialTexture{texture, use.mChannel, use.mLayer, use.mTexcoord});
    }
    return made;
}

bool VColladaSceneBuilder::WrittenByOurWriter() const
{
    // Our writer names itself in the asset; its files that write no
    // "opaque" mode come from before the standard's opacity was written.
    const std::string& tools = mModel.mAsset.mAuthoringTools;
    // The newline is part of the search, so a longer name that merely begins with ours does not
    // match.
    return tools.find(std::string(DAE_AuthoringTool) + "\n") != std::string::npos;
}

// Reads the effect's "transparent" and "transparency" parameters and sets the material so that
// factor times mean colour equals 1 minus the opacity. The exception is our own files without an
// opaque mode, whose numbers are taken over unchanged.
void VColladaSceneBuilder::SetTransparency(const VColladaEffect& effect, VQmtSurfaceMaterial& material)
{
    // The first parameter of each name counts; later ones are ignored.
    const VColladaEffectParameter* transparent = nullptr;
    const VColladaEffectParameter* transparency = nullptr;
    for (const VColladaEffectParameter& parameter : effect.mParameters) {
        if (parameter.mName == "transparent" && transparent == nullptr)
            transparent = &parameter;
        else if (parameter.mName == "transparency" && transparency == nullptr)
            transparency = &parameter;
    }
    const bool colour = transparent != nullptr && transparent->mHasColor;
    const bool number = transparency != nullptr && transparency->mHasFloat;
    // With neither a colour nor a number the material is left untouched, even if "transparent"
    // holds a texture.
    if (!colour && !number)
        return;
    // The material's transparency is its factor times the mean of its
    // transparent colour.
    double rgb[3] = {1.0, 1.0, 1.0};
    double factor = 0.0;
    if (WrittenByOurWriter() && (transparent == nullptr || transparent->mOpaque.empty())) {
        // Our earlier files wrote the colour and the factor as they stood.
        if (colour)
            std::copy(transparent->mColor, transparent->mColor + 3, rgb);
        if (number)
            factor = transparency->mFloat;
        // The two flags are passed on, so a value that the file does not hold is not set on the
        // material.
        SetTransparencyValues(material, colour, rgb, number, factor);
        return;
    }
    // The standard's opacity by the "opaque" mode, A_ONE when none is
    // written: A_ONE alpha × transparency, RGB_ZERO 1 − luminance ×
    // transparency (and the inverses A_ZERO and RGB_ONE). A colour not
    // written is opaque black, a transparency not written 1; a texture
    // stands in for a white colour.
    double alpha = 1.0;
    // With no "transparent" at all and a transparency of 0.75, alpha is 1 and the mode is A_ONE.
    // Opacity is 0.75, so the material ends up white with a factor of 0.25.
    if (colour) {
        std::copy(transparent->mColor, transparent->mColor + 3, rgb);
        alpha = transparent->mAlpha;
    } else if (transparent == nullptr || !transparent->mHasTexture) {
        rgb[0] = rgb[1] = rgb[2] = 0.0;
    }
    const double amount = number ? transparency->mFloat : 1.0;
    const std::string mode = transparent != nullptr && !transparent->mOpaque.empty() ? transparent->mOpaque : "A_ONE";
    // The three weights add up to 1, so white has a luminance of 1 and a grey has its own value.
    const double luminance = 0.212671 * rgb[0] + 0.715160 * rgb[1] + 0.072169 * rgb[2];
    // The A_ONE result is the starting value, so an unknown mode keeps it and merely adds a
    // warning.
    double opacity = alpha * amount;
    if (mode == "RGB_ZERO") {
        opacity = 1.0 - luminance * amount;
    } else if (mode == "A_ZERO") {
        opacity = 1.0 - alpha * amount;
    } else if (mode == "RGB_ONE") {
        opacity = luminance * amount;
    } else if (mode != "A_ONE") {
        WarnOnce("opaque " + mode, "the opaque mode " + mode + " is not one of Collada's: A_ONE is taken.");
    }
    // The colour stays where it gives the transparency with a factor of at
    // most 1; else the transparency stands in the factor of white.
    const double amountSeen = 1.0 - opacity;
    // A grey of 0.5 in mode RGB_ZERO with transparency 0.5 gives opacity 1 - 0.5 × 0.5 = 0.75. The
    // transparent share is 0.25 and the mean 0.5, so the colour stays with a factor of 0.5. The
    // same grey in mode A_ONE with alpha 0.2 and transparency 1 needs 0.8, more than its mean, so
    // it becomes white with a factor of 0.8.
    const double mean = (rgb[0] + rgb[1] + rgb[2]) / 3.0;
    if (amountSeen == 0.0) {
        // A fully opaque material keeps its colour, and the factor of 0 cancels it.
        factor = 0.0;
    } else if (colour && mean > 0.0 && amountSeen <= mean) {
        // The test that the mean is above 0 also keeps this division from dividing by zero for a
        // black colour.
        factor = amountSeen / mean;
    } else {
        rgb[0] = rgb[1] = rgb[2] = 1.0;
        factor = amountSeen;
    }
    // Both flags are true because the values were worked out here, even where the file wrote only
    // one of them.
    SetTransparencyValues(material, true, rgb, true, factor);
}

void VColladaSceneBuilder::SetTransparencyValues(VQmtSurfaceMaterial& material, bool colour, const double rgb[3],
                                                 bool number, double factor)
{
    // Matches phong materials as well, since they derive from the lambert class.
    if (VQmtSurfaceLambert* lambert = dynamic_cast<VQmtSurfaceLambert*>(&material)) {
        if (colour)
            SetDouble3(lambert->TransparentColor, rgb);
        if (number)
            lambert->TransparencyFactor.Set(factor);
        return;
    }
    // A material of another shading model holds them as properties of its own.
    if (colour)
        SetDouble3(VQmtProperty::Create(&material, "TransparentColor", DTColor3, "TransparentColor"), rgb);
    if (number) {
        VQmtProperty property = VQmtProperty::Create(&material, "TransparencyFactor", DTDouble, "TransparencyFactor");
        property.Set(&factor, eQmtDouble);
    }
}

// Material indices on the mesh are positions in the node's material list, and those positions are
// symbol numbers. The method therefore empties the node's list, adds a material for each symbol in
// order, and writes symbol numbers as the indices. Textures follow in a second step, because their
// layers depend on the coordinate sets of this geometry.
void VColladaSceneBuilder::BindMaterials(const VColladaGeometry& geometry, const VColladaInstance& instance,
                                         VQmtMesh& mesh, VQmtNode& node)
{
    // The distinct symbols of the primitives, in order: every primitive of a
    // symbol gets the material bound to it.
    std::vector<std::string> symbols;
    // One entry per primitive: the number of its symbol, or -1 without one. Materials "red",
    // "blue", "red" and an empty one give 0, 1, 0, -1, with "red" and "blue" as the symbols.
    std::vector<int> groupIndex;
    for (const VColladaPrimitive& primitive : geometry.mPrimitives) {
        if (primitive.mMaterial.empty()) {
            groupIndex.push_back(-1);
            continue;
        }
        auto found = std::find(symbols.begin(), symbols.end(), primitive.mMaterial);
        // For a new symbol the search ends at the end of the list, which is the place it gets two
        // lines down. The number is taken before push_back, since that may invalidate the
        // iterator.
        groupIndex.push_back(static_cast<int>(found - symbols.begin()));
        if (found == symbols.end())
            symbols.push_back(primitive.mMaterial);
    }
    // Reports bindings whose symbol no primitive uses. This only informs the user, if the manager
    // has a notification object; the binding itself has no effect on the mesh.
    for (const VColladaMaterialBinding& binding : instance.mBindings) {
        if (std::find(symbols.begin(), symbols.end(), binding.mSymbol) == symbols.end()) {
            if (VQmtUserNotification* notification = mScene.GetQmtSdkManager()->GetUserNotification()) {
                notification->AddEntry(7, "Missing material/texture",
                                       "The plug-in has detected the following problems while reading or writing "
                                       "the file: ",
                                       AccumulatorEntry::eWarning);
                notification->AddDetail(7, VString(("Material named " + binding.mSymbol + " not found for node " +
                                                    node.GetName())
                                                       .c_str()));
            }
        }
    }
    // Without symbols there is nothing to index, so the node's materials and the mesh stay as they
    // are.
    if (symbols.empty())
        return;
    // Materials left from before would shift the positions, and the symbol numbers would then
    // point at the wrong ones.
    node.RemoveAllMaterials();
    std::vector<int> materialOf(symbols.size(), -1);
    std::vector<const VColladaMaterialBinding*> bindingOf(symbols.size(), nullptr);
    for (size_t s = 0; s < symbols.size(); ++s) {
        VQmtSurfaceMaterial* material = nullptr;
        // The first binding of the symbol whose target is known wins. One with an unknown target
        // is passed over, so a later binding of the same symbol can still serve.
        for (const VColladaMaterialBinding& binding : instance.mBindings) {
            if (binding.mSymbol != symbols[s])
                continue;
            const int index = mModel.FindMaterial(binding.mTarget);
            if (index < 0) {
                // A link into a document that could not be read is already reported.
                if (mModel.mUnreadLinks.count(binding.mTarget) == 0)
                    Warning("Library not found: " + VColladaDocumentSet::Readable(binding.mTarget));
                continue;
            }
            materialOf[s] = index;
            bindingOf[s] = &binding;
            material = Material(index);
            break;
        }
        // A symbol without a usable binding gets a plain material of its own name, so that the
        // later symbols keep their positions. materialOf stays -1 for it, and the texture loop
        // skips it.
        if (material == nullptr)
            material = VQmtSurfaceMaterial::Create(mPrivate, symbols[s].c_str());
        node.AddMaterial(material);
    }
    // A lone primitive needs a single index for the whole mesh; otherwise there is one index per
    // polygon.
    const bool single = geometry.mPrimitives.size() == 1;
    mesh.InitMaterialIndices(single ? E::eAllSame : E::eByPolygon);
    VQmtLayer* layer = mesh.GetLayer(0);
    // The primitive of each polygon of the mesh: primitives of 2 and 3 polygons give 0, 0, 1, 1,
    // 1. This relies on BuildMesh adding the polygons in primitive order.
    std::vector<int> polygonGroup;
    for (size_t g = 0; g < geometry.mPrimitives.size(); ++g)
        polygonGroup.insert(polygonGroup.end(), geometry.mPrimitives[g].mPolygonSizes.size(), static_cast<int>(g));
    if (layer != nullptr && layer->GetMaterials() != nullptr) {
        layer->GetMaterials()->SetReferenceMode(E::eIndexToDirect);
        std::vector<int> indices;
        if (single) {
            // This is 0, because a lone primitive that has a symbol has the first one.
            indices.push_back(groupIndex[0]);
        } else {
            indices.reserve(polygonGroup.size());
            // Polygons of a primitive without a material get -1.
            for (int g : polygonGroup)
                indices.push_back(groupIndex[static_cast<size_t>(g)]);
        }
        Fill(layer->GetMaterials()->GetIndexArray(), indices);
    }
    // Textures of the bound materials, by layer, channel and polygon. A
    // texture lands on the layer of the coordinate set that the binding maps
    // its "texcoord" to; without such a mapping, on the layer that the name
    // "CHANNEL<n>" of our own files gives, else on the first.
    const std::set<int> uvSets = UVSets(geometry);
    // If the binding maps "UV0" to set 1 and the geometry has sets 0 and 1, a texture with that
    // "texcoord" goes on layer 1. A mapping to a set that the geometry lacks is passed over and
    // the search goes on.
    auto layerOf = [&](const VColladaMaterialBinding* binding, const MaterialTexture& used) {
        if (binding != nullptr) {
            for (const VColladaMaterialBinding::VertexInput& input : binding->mVertexInputs) {
                if (input.mSemantic != used.mTexcoord)
                    continue;
                const int layer = SetLayer(uvSets, input.mSet);
                if (layer >= 0)
                    return layer;
            }
        }
        // A geometry without coordinate sets leaves the texture on its own layer number. With sets
        // 0 and 1, a texture that asks for layer 3 goes to the layer of set 0.
        return SetLayer(uvSets, used.mLayer) >= 0 || uvSets.empty() ? used.mLayer : SetLayer(uvSets, *uvSets.begin());
    };
    std::map<std::pair<int, int>, std::vector<int>> textureOfGroup; // (layer, channel) -> texture index per group
    for (size_t g = 0; g < geometry.mPrimitives.size(); ++g) {
        const int symbol = groupIndex[g];
        // Primitives without a symbol, and those whose symbol has no material from the file, bring
        // no textures.
        if (symbol < 0 || materialOf[static_cast<size_t>(symbol)] < 0)
            continue;
        for (const MaterialTexture& used : mMaterialTextures[materialOf[static_cast<size_t>(symbol)]]) {
            const auto channel = static_cast<E::ELayerElementType>(used.mChannel);
            const int onLayer = layerOf(bindingOf[static_cast<size_t>(symbol)], used);
            VQmtLayer* textureLayer = Layer(mesh, onLayer);
            if (textureLayer == nullptr)
                continue;
            std::vector<int>& perGroup = textureOfGroup[std::make_pair(onLayer, used.mChannel)];
            // An empty list marks the first texture on this layer and channel. It is then filled
            // with -1 for all primitives, so those without a texture here are already right, and
            // the element is prepared once.
            if (perGroup.empty()) {
                perGroup.assign(geometry.mPrimitives.size(), -1);
                VQmtLayerElementTexture* element = textureLayer->GetTextures(channel);
                if (element == nullptr)
                    element = static_cast<VQmtLayerElementTexture*>(textureLayer->CreateLayerElementOfType(channel));
                mesh.InitTextureIndices(element, E::eByPolygon);
            }
            int index = mesh.GTI(used.mTexture->GetName(), onLayer, channel);
            if (index < 0)
                index = mesh.AT(used.mTexture, onLayer, channel);
            // A primitive holds one texture per layer and channel; a later one of the same
            // material replaces the earlier.
            perGroup[g] = index;
            if (textureLayer->GetTextures(channel) != nullptr)
                textureLayer->GetTextures(channel)->SetBlendMode(used.mTexture->GetBlendMode() != 0
                                                                     ? VQmtLayerElementTexture::eAdd
                                                                     : VQmtLayerElementTexture::eTranslucent);
        }
    }
    // Runs after the loop above because a list is complete only when all primitives have been
    // seen. Texture indices 0 and -1 for primitives of 2 and 3 polygons are spread out to 0, 0,
    // -1, -1, -1.
    for (const auto& entry : textureOfGroup) {
        const auto channel = static_cast<E::ELayerElementType>(entry.first.second);
        VQmtLayer* textureLayer = mesh.GetLayer(entry.first.first);
        if (textureLayer == nullptr || textureLayer->GetTextures(channel) == nullptr)
            continue;
        textureLayer->GetTextures(channel)->SetReferenceMode(E::eIndexToDirect);
        std::vector<int> indices;
        indices.reserve(polygonGroup.size());
        for (int g : polygonGroup)
            indices.push_back(entry.second[static_cast<size_t>(g)]);
        Fill(textureLayer->GetTextures(channel)->GetIndexArray(), indices);
    }
}
