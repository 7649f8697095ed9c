// Host surface shaders as format surface materials: the shader of a shape,
// the material of a shader on a node, the colours that textures replace,
// and the nodes that effect-shader parameters name.

#include "export/QmtHoxaExport.h"
#include "export/VLayerMapping.h"

#include "api/HFnBlinnShader.h"
#include "api/HFnDependencyNode.h"
#include "api/HFnLambertShader.h"
#include "api/HFnPhongShader.h"
#include "api/HFnReflectShader.h"
#include "api/HFnSet.h"
#include "api/HGlobal.h"
#include "api/HPlugArray.h"
#include "api/HSelectionList.h"
#include "core/QmtHoxaNode.h"
#include "core/QmtHoxaSdkManager.h"
#include "material/QmtHoxaCgfxExportConverter.h"
#include "material/QmtHoxaShaderExport.h"
#include "scene/geometry/VQmtGeometry.h"
#include "scene/graph/VQmtScene.h"
#include "scene/shading/VQmtSurfaceLambert.h"
#include "scene/shading/VQmtSurfacePhong.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>

namespace {

void SetColor(VQmtSurfaceMaterial* material, const char* name, double r, double g, double b)
{
    // A property that the material lacks is skipped silently, so callers can name properties
    // without first checking the material's kind.
    VQmtProperty property = material->FindProperty(name);
    if (!property.IsValid())
        return;
    // The value goes through an untyped pointer, so the array must hold exactly the three doubles
    // that eQmtDouble3 announces.
    const double value[3] = {r, g, b};
    property.Set(value, eQmtDouble3);
}

void SetColor(VQmtSurfaceMaterial* material, const char* name, const HColor& color)
{
    SetColor(material, name, color.r, color.g, color.b);
}

void SetDouble(VQmtSurfaceMaterial* material, const char* name, double value)
{
    VQmtProperty property = material->FindProperty(name);
    if (property.IsValid())
        property.Set(&value, eQmtDouble);
}

// The values common to the three shader kinds.
void SetLambertValues(VQmtSurfaceMaterial* material, const HFnLambertShader& shader)
{
    SetColor(material, "EmissiveColor", shader.incandescence());
    SetDouble(material, "EmissiveFactor", 1.0);
    SetColor(material, "AmbientColor", shader.ambientColor());
    SetDouble(material, "AmbientFactor", 1.0);
    SetColor(material, "DiffuseColor", shader.color());
    // Diffuse is the one channel here whose factor comes from the shader. The other three put the
    // whole value in the colour and fix the factor at 1.0.
    SetDouble(material, "DiffuseFactor", static_cast<double>(shader.diffuseCoeff()));
    SetColor(material, "TransparentColor", shader.transparency());
    SetDouble(material, "TransparencyFactor", 1.0);
}

// The textured channels and what the material's value becomes.
struct Override
{
    // Also serves as the index into the mHasTexture and mTextureDefined arrays of the mapping.
    VQmtLayerElement::ELayerElementType channel;
    const char* property;
    bool isColor;
    // For a colour, this one number goes into all three components, which gives white or a grey.
    double value;
};

// Each row is applied by itself in OverwriteBlackColor: a defined diffuse texture sets
// DiffuseColor to (1, 1, 1), and a shininess texture sets ShininessExponent to 20.
const Override kOverrides[] = {
    {VQmtLayerElement::eEmissiveTextures, "EmissiveColor", true, 0.5},
    {VQmtLayerElement::eAmbientTextures, "AmbientColor", true, 0.5},
    {VQmtLayerElement::eDiffuseTextures, "DiffuseColor", true, 1.0},
    {VQmtLayerElement::eDiffuseFactorTextures, "DiffuseFactor", false, 0.5},
    {VQmtLayerElement::eSpecularTextures, "SpecularColor", true, 0.5},
    {VQmtLayerElement::eShininessTextures, "ShininessExponent", false, 20.0},
    {VQmtLayerElement::eBumpTextures, "Bump", true, 0.5},
    {VQmtLayerElement::eTransparentTextures, "TransparentColor", true, 0.5},
    {VQmtLayerElement::eTransparencyFactorTextures, "TransparencyFactor", false, 0.5},
    {VQmtLayerElement::eReflectionTextures, "ReflectionColor", true, 0.5},
    {VQmtLayerElement::eReflectionFactorTextures, "ReflectionFactor", false, 0.5},
};

// The node of the only plug that feeds a plug; null otherwise.
HObject OnlySource(const HPlug& plug)
{
    if (plug.isNull())
        return HObject();
    HPlugArray sources;
    plug.connectedTo(sources, true, false);
    return sources.length() == 1 ? sources[0].node() : HObject();
}

} // namespace

HObject QmtHoxaExport::FindShadingGroup(HDagPath& path)
{
    HSelectionList list;
    list.add(path);
    HObjectArray sets;
    if (!HGlobal::getAssociatedSets(list, sets))
        return HObject();
    // A shape may belong to several sets. The first one restricted to renderables wins, so a shape
    // with different shaders on its faces yields just one group here.
    for (unsigned int i = 0; i < sets.length(); ++i) {
        HStatus status;
        HFnSet set(sets[i], &status);
        if (status && set.restriction() == HFnSet::kRenderableOnly)
            return sets[i];
    }
    return HObject();
}

HObject QmtHoxaExport::FindShader(HObject shadingGroup)
{
    // A null group needs no check here, because FindPlug answers it with a null object.
    return FindPlug(shadingGroup, "surfaceShader");
}

// Despite its name this returns the node that feeds the attribute, not a plug. A null object, a
// missing attribute, and none or several sources all give a null object.
HObject QmtHoxaExport::FindPlug(HObject object, const char* attributeName)
{
    if (object.isNull() || attributeName == nullptr)
        return HObject();
    HFnDependencyNode node(object);
    HStatus status;
    HPlug plug = node.findPlug(HString(attributeName), &status);
    if (!status)
        return HObject();
    return OnlySource(plug);
}

int QmtHoxaExport::DefineMaterial(const VString& shaderName, HObject shader, VQmtGeometry* geometry, QmtHoxaNode* node)
{
    if (geometry == nullptr)
        return -1;
    // A material of that name already on the node's geometry, or else in
    // the scene, is used again.
    int index = geometry->GMI(shaderName.Buffer(), 0, node);
    // Reuse goes by name alone: the values of the shader are not compared with those of the
    // material found.
    if (index != -1)
        return index;
    if (mScene != nullptr) {
        if (VQmtSurfaceMaterial* existing = SceneMaterialNamed(shaderName)) {
            // If the geometry refuses the existing material with -1, the code goes on and makes a
            // new one of the same name.
            index = geometry->AM(existing, 0, node);
            if (index != -1)
                return index;
        }
    }

    // The material of the first function set that attaches (Phong, then
    // Blinn, then Lambert: each one attaches to its own kind and those
    // derived from it).
    VQmtSurfaceMaterial* material = nullptr;
    // All three function sets are tried on the shader, and only those whose status reports success
    // may be read afterwards.
    HStatus phongStatus;
    HStatus blinnStatus;
    HStatus lambertStatus;
    HFnPhongShader phong(shader, &phongStatus);
    HFnBlinnShader blinn(shader, &blinnStatus);
    HFnLambertShader lambert(shader, &lambertStatus);
    if (!shader.isNull() && (phongStatus || blinnStatus)) {
        VQmtSurfacePhong* surface = VQmtSurfacePhong::Create(mScene, shaderName.Buffer());
        HFnReflectShader reflect(shader);
        // The cast to a reference lets one helper read either shader through their common Lambert
        // base without copying it.
        SetLambertValues(surface,
                         phongStatus ? static_cast<HFnLambertShader&>(phong) : static_cast<HFnLambertShader&>(blinn));
        SetColor(surface, "SpecularColor", reflect.specularColor());
        SetDouble(surface, "SpecularFactor", 1.0);
        if (phongStatus) {
            SetDouble(surface, "ShininessExponent", static_cast<double>(phong.cosPower()));
            SetColor(surface, "ReflectionColor", reflect.reflectedColor());
        } else {
            // Eccentricity runs against shininess: 0.3 gives 3^0.2, about 1.25, and 0 gives 3^0.5,
            // about 1.73. From 0.5 upwards the clamp to 0 holds the exponent at 1.
            const double shininess = std::max(0.0, 0.5 - static_cast<double>(blinn.eccentricity()));
            SetDouble(surface, "ShininessExponent", std::pow(3.0, shininess));
        }
        SetDouble(surface, "ReflectionFactor", static_cast<double>(reflect.reflectivity()));
        material = surface;
    } else if (!shader.isNull() && lambertStatus) {
        VQmtSurfaceLambert* surface = VQmtSurfaceLambert::Create(mScene, shaderName.Buffer());
        SetLambertValues(surface, lambert);
        material = surface;
    } else if (!shader.isNull()) {
        // Effect shaders through the shader converters.
        HFnDependencyNode fnShader(shader);
        if (fnShader.typeId().id() == QmtHoxaMaterial::Export::CgfxConverter::kEffectShaderTypeId) {
            QmtHoxaMaterial::Export::ShaderExport::ExportData data;
            // This is the address of the local parameter, so the export data must not be kept
            // beyond this call.
            data.node = &shader;
            data.geometry = geometry;
            data.manager = geometry->GetQmtSdkManager();
            data.scene = mScene;
            QmtHoxaMaterial::Export::ShaderExport driver;
            VQmtObject* result = driver.Export(data);
            // The converter may return an object that is no surface material. That object is
            // destroyed, and the shader falls through to the grey Lambert like one that gave no
            // result.
            material = dynamic_cast<VQmtSurfaceMaterial*>(result);
            if (material == nullptr && result != nullptr)
                result->Destroy();
        }
    }

    // Anything else becomes a grey Lambert, so that every polygon keeps a
    // material.
    if (material == nullptr) {
        // The message names the host's shader by its DAG path if it has one, else by its node
        // name. Without a shader only the requested material name is left.
        VString hostName;
        HDagPath shaderPath;
        if (!shader.isNull() && HDagPath::getAPathTo(shader, shaderPath))
            hostName = QmtHoxaUtility::MakeItReadable(VString(shaderPath.fullPathName().asChar()));
        else if (!shader.isNull())
            hostName = VString(HFnDependencyNode(shader).name().asChar());
        else
            hostName = shaderName;
        AddDetail(47, VString("Material ") + hostName + VString(" will be exported as a grey Lambert material."));
        VQmtSurfaceLambert* grey = VQmtSurfaceLambert::Create(mScene, shaderName.Buffer());
        SetColor(grey, "AmbientColor", 0.5, 0.5, 0.5);
        SetDouble(grey, "AmbientFactor", 1.0);
        SetColor(grey, "DiffuseColor", 0.5, 0.5, 0.5);
        SetDouble(grey, "DiffuseFactor", 1.0);
        material = grey;
    }
    // Entering the new material lets a later call with the same name find it through
    // SceneMaterialNamed instead of making a second one.
    IndexMaterial(material);
    // The geometry takes the material (found, made, or the grey stand-in)
    // and gives its index.
    return geometry->AM(material, 0, node);
}

VQmtSurfaceMaterial* QmtHoxaExport::SceneMaterialNamed(const VString& name)
{
    if (mScene == nullptr || name.Buffer() == nullptr)
        return nullptr;
    // The scene is scanned on the first request only. Afterwards the map is kept up to date
    // through IndexMaterial, so a material added to the scene without that call isn't found here.
    if (!mMaterialByNameFilled) {
        VArrayTemplate<VQmtSurfaceMaterial*> materials;
        mScene->FillMaterialArray(materials);
        // The flag has to be set before the loop, because IndexMaterial returns at once while it
        // is false and the map would stay empty.
        mMaterialByNameFilled = true;
        for (int i = 0; i < materials.GetCount(); ++i)
            IndexMaterial(materials[i]);
    }
    const auto found = mMaterialByName.find(name.Buffer());
    return found != mMaterialByName.end() ? found->second : nullptr;
}

void QmtHoxaExport::IndexMaterial(VQmtSurfaceMaterial* material)
{
    // Before the first scan nothing needs recording, as the scan will pick the material up from
    // the scene. Materials without a name are left out.
    if (!mMaterialByNameFilled || material == nullptr || material->GetName() == nullptr)
        return;
    try {
        // emplace doesn't replace an entry, so of several materials with one name the first
        // indexed is the one found.
        mMaterialByName.emplace(material->GetName(), material);
    } catch (const std::bad_alloc&) {
        // An index that lacks a material would let a second one of its
        // name be made: it is filled again from the scene when next asked.
        mMaterialByName.clear();
        // Clearing the flag together with the map is what triggers the new scan; the exception
        // still reaches the caller.
        mMaterialByNameFilled = false;
        throw;
    }
}

void QmtHoxaExport::OverwriteBlackColor(VLayerMapping* mapping, VQmtSurfaceMaterial* material)
{
    if (mapping == nullptr || material == nullptr)
        return;
    for (const Override& entry : kOverrides) {
        // Both marks must be set for the channel. Otherwise the material keeps the value taken
        // from the shader.
        if (!mapping->mHasTexture[entry.channel] || !mapping->mTextureDefined[entry.channel])
            continue;
        if (entry.isColor)
            SetColor(material, entry.property, entry.value, entry.value, entry.value);
        else
            SetDouble(material, entry.property, entry.value);
    }
}

// Turns names stored as strings in material properties into real connections. It can link only to
// nodes that the manager already finds in the scene, so it belongs after the nodes have been
// created.
void QmtHoxaExport::ConnectShaderDependencies()
{
    if (mScene == nullptr)
        return;
    const char* const dependency = QmtHoxaMaterial::Export::CgfxConverter::sDependencyObjectName;
    VArrayTemplate<VQmtSurfaceMaterial*> materials;
    mScene->FillMaterialArray(materials);
    for (int m = 0; m < materials.GetCount(); ++m) {
        const VQmtPropertyHandle root = materials[m]->GetRootProperty().GetPropertyHandle();
        // Visits the whole property tree below the root, since the dependency strings may sit at
        // any depth.
        for (VQmtPropertyHandle handle = root.GetFirstDescendent(); handle.Valid();
             handle = root.GetNextDescendent(handle)) {
            VQmtProperty property(handle);
            if (!(property.GetName() == VString(dependency)))
                continue;
            VString name;
            if (!property.Get(&name, eQmtString) || name.IsEmpty())
                continue;
            HSelectionList list;
            // The string is resolved as a host name. Names the host doesn't know, and those
            // without a DAG path, are passed over; if several objects match, only the first is
            // used.
            if (!list.add(HString(name.Buffer())))
                continue;
            HDagPath path;
            if (!list.getDagPath(0, path))
                continue;
            QmtHoxaNode* node = mSdkManager->FindQmtHoxaNodeFromDagPath(mScene, path);
            VQmtProperty parent = property.GetParent();
            // The connection is made on the parent, because the string property only carries the
            // name for it.
            if (node != nullptr && parent.IsValid())
                parent.ConnectSrcObject(node);
        }
    }
}
