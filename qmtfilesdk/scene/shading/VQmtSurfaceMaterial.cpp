/*
 * Holds what the surface materials share: channel names, the shading model and multi-layer
 * properties, copying, comparison and parameter access. Clone calls CloneAs, which makes the
 * object, assigns the source's values for a full clone, and then repeats the source's channel
 * connections through CopyChannelConnections. Assignment and connection copying are separate
 * steps, so a plain operator= leaves textures unconnected. Reset restores takes first and then
 * calls the virtual Init, which lets Lambert and Phong write their own shading model name.
 */
#include "scene/shading/VQmtSurfaceMaterial.h"

#include "base/math/qmtVectorTemplate.h"
#include "object/VQmtMadeObject.h"
#include "object/VQmtSdkManager.h"
#include "object/datatypes/QmtDataTypes.h"
#include "scene/attributes/QmtCloneHelpers.h"
#include "scene/shading/VQmtSurfaceLambert.h"
#include "scene/shading/VQmtSurfacePhong.h"

#include <cstring>

QMT_OBJECT_IMPLEMENT(VQmtSurfaceMaterial)

const char* const VQmtSurfaceMaterial::sShadingModel = "ShadingModel";
const char* const VQmtSurfaceMaterial::sMultiLayer = "MultiLayer";
const char* const VQmtSurfaceMaterial::sEmissive = "EmissiveColor";
const char* const VQmtSurfaceMaterial::sEmissiveFactor = "EmissiveFactor";
const char* const VQmtSurfaceMaterial::sAmbient = "AmbientColor";
const char* const VQmtSurfaceMaterial::sAmbientFactor = "AmbientFactor";
const char* const VQmtSurfaceMaterial::sDiffuse = "DiffuseColor";
const char* const VQmtSurfaceMaterial::sDiffuseFactor = "DiffuseFactor";
const char* const VQmtSurfaceMaterial::sSpecular = "SpecularColor";
const char* const VQmtSurfaceMaterial::sSpecularFactor = "SpecularFactor";
const char* const VQmtSurfaceMaterial::sShininess = "ShininessExponent";
const char* const VQmtSurfaceMaterial::sBump = "Bump";
const char* const VQmtSurfaceMaterial::sNormalMap = "NormalMap";
const char* const VQmtSurfaceMaterial::sTransparentColor = "TransparentColor";
const char* const VQmtSurfaceMaterial::sTransparencyFactor = "TransparencyFactor";
const char* const VQmtSurfaceMaterial::sReflection = "ReflectionColor";
const char* const VQmtSurfaceMaterial::sReflectionFactor = "ReflectionFactor";
const char* const VQmtSurfaceMaterial::sShadingModelDefault = "Unknown";
const bool VQmtSurfaceMaterial::sMultiLayerDefault = false;

// The strings repeat the constants above and must stay equal to them, because a channel is found
// by name. Too few entries would leave null pointers at the end, since the array has a fixed size
// of sChannelCount.
const char* const VQmtSurfaceMaterial::sChannelNames[VQmtSurfaceMaterial::sChannelCount] = {
    "DiffuseColor",     "EmissiveColor",      "EmissiveFactor",  "AmbientColor",      "AmbientFactor",
    "DiffuseFactor",    "SpecularColor",      "SpecularFactor",  "ShininessExponent", "Bump",
    "TransparentColor", "TransparencyFactor", "ReflectionColor", "ReflectionFactor",  "NormalMap",
};

VQmtSurfaceMaterial::VQmtSurfaceMaterial(VQmtSdkManager& manager, const char* name) : VQmtShadingObject(manager, name)
{
}

VQmtSurfaceMaterial::~VQmtSurfaceMaterial() {}

void VQmtSurfaceMaterial::Destruct(bool recursive, bool dependents)
{
    VQmtTakeNodeContainer::Destruct(recursive, dependents);
}

int VQmtSurfaceMaterial::Compare(VQmtObject* other, eQmtCompare mode)
{
    VQmtShadingObject::Compare(other, mode);
    return 0;
}

// Walks the properties below the other's root, not just the channels in sChannelNames. The
// connected objects are shared: a texture on the source's DiffuseColor ends up connected to both
// materials, and no texture is copied.
void VQmtSurfaceMaterial::CopyChannelConnections(const VQmtSurfaceMaterial& other)
{
    const VQmtPropertyHandle root = other.GetRootProperty().GetPropertyHandle();
    const VQmtPropertyHandle mine = mRootProperty.GetPropertyHandle();
    for (VQmtPropertyHandle h = root.GetFirstDescendent(); h.Valid(); h = root.GetNextDescendent(h)) {
        const VQmtProperty from(h);
        const int count = from.GetSrcObjectCount();
        if (count == 0) {
            continue;
        }
        // Looked up by full hierarchical name so that nested properties match too; one missing
        // here is skipped, not created.
        VQmtProperty to(mine.Find(from.GetHierarchicalName(), VQmtProperty::sHierarchicalSeparator));
        if (!to.IsValid()) {
            continue;
        }
        for (int i = 0; i < count; ++i) {
            VQmtObject* input = from.GetSrcObject(i);
            // Leaves out null entries and objects already connected, so running the copy twice
            // adds no second connection.
            if (input != nullptr && !to.IsConnectedSrcObject(input)) {
                to.ConnectSrcObject(input);
            }
        }
    }
}

template <class T>
VQmtObject* VQmtSurfaceMaterial::CloneAs(const T& source, VQmtObject* container, ECloneType type)
{
    // The copy goes again when filling it throws for want of memory.
    VQmtMadeObject<T> clone(QmtMakeClone(source, type, source.GetName()));
    // Values and connections are copied for a full clone only; for another kind the object goes on
    // as QmtMakeClone returned it.
    if (clone && type == eFullClone) {
        *clone = source;
        // A full copy shades like its source: the textures applied to its
        // channels are applied to the copy's channels too.
        clone->CopyChannelConnections(source);
    }
    // Release ends the guard's ownership, so it comes last, after the steps that may throw.
    return QmtConnectClone(container, clone.Release());
}

// The template body is visible only here, so Lambert and Phong would fail to link without these
// lines; another material class calling CloneAs needs its own.
template VQmtObject* VQmtSurfaceMaterial::CloneAs(const VQmtSurfaceLambert&, VQmtObject*, ECloneType);
template VQmtObject* VQmtSurfaceMaterial::CloneAs(const VQmtSurfacePhong&, VQmtObject*, ECloneType);

VQmtObject* VQmtSurfaceMaterial::Clone(VQmtObject* container, ECloneType type) const
{
    return CloneAs(*this, container, type);
}

bool VQmtSurfaceMaterial::ConstructProperties(bool forceSet)
{
    VQmtShadingObject::ConstructProperties(forceSet);
    ShadingModel.StaticInit(this, sShadingModel, DTString, VString(sShadingModelDefault), forceSet);
    MultiLayer.StaticInit(this, sMultiLayer, DTBool, sMultiLayerDefault, forceSet);
    return true;
}

VString VQmtSurfaceMaterial::GetTypeName() const
{
    return VString("");
}

VStringList VQmtSurfaceMaterial::GetTypeFlags() const
{
    return VStringList();
}

VQmtSurfaceMaterial& VQmtSurfaceMaterial::operator=(const VQmtSurfaceMaterial& other)
{
    if (&other != this) {
        VQmtTakeNodeContainer::operator=(other);
        CopyPropertiesFrom(other);
    }
    return *this;
}

bool VQmtSurfaceMaterial::operator==(const VQmtSurfaceMaterial& other) const
{
    const VQmtPropertyHandle root = mRootProperty.GetPropertyHandle();
    const VQmtPropertyHandle otherRoot = other.GetRootProperty().GetPropertyHandle();
    // Stops at the first difference. A property missing in the other, such as SpecularColor when a
    // Phong is compared with a plain Lambert, already makes the result false.
    for (VQmtPropertyHandle h = root.GetFirstDescendent(); h.Valid(); h = root.GetNextDescendent(h)) {
        const VQmtProperty mine(h);
        const VString name = mine.GetHierarchicalName();
        const VQmtPropertyHandle found = otherRoot.Find(name, "|");
        if (!found.Valid()) {
            return false;
        }
        const VQmtProperty theirs(found);
        // Data types are compared by name first, so CompareValue runs just for properties of
        // matching type.
        if (std::strcmp(mine.GetPropertyDataType().GetName(), theirs.GetPropertyDataType().GetName()) != 0 ||
            !mine.CompareValue(theirs)) {
            return false;
        }
    }
    return true;
}

bool VQmtSurfaceMaterial::GetDoubleParameter(VQmtProperty property, double& result) const
{
    property.Get(&result, eQmtDouble);
    return true;
}

bool VQmtSurfaceMaterial::GetColorParameter(VQmtProperty property, VQmtColor& result) const
{
    // Starts from the caller's colour, so if Get writes nothing the red, green and blue come back
    // unchanged.
    qmtVectorTemplate3<double> value(result.mRed, result.mGreen, result.mBlue);
    property.Get(&value, eQmtDouble3);
    result.Set(value[0], value[1], value[2], result.mAlpha);
    return true;
}

bool VQmtSurfaceMaterial::SetDoubleParameter(VQmtProperty property, double value)
{
    return property.Set(&value, eQmtDouble, true);
}

bool VQmtSurfaceMaterial::SetColorParameter(VQmtProperty property, const VQmtColor& color)
{
    const qmtVectorTemplate3<double> value(color.mRed, color.mGreen, color.mBlue);
    return property.Set(&value, eQmtDouble3, true);
}

void VQmtSurfaceMaterial::Reset()
{
    VQmtTakeNodeContainer::Reset();
    // Virtual, so a Phong gets "Phong" written back here.
    Init();
}

void VQmtSurfaceMaterial::Init()
{
    // Keeps existing takes: the container's Init runs only when there is none.
    if (GetTakeNodeCount() == 0) {
        VQmtTakeNodeContainer::Init();
    }
}
