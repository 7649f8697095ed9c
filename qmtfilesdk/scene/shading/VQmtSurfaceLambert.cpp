/*
 * Gives the Lambert material its properties, default values and copy behaviour on top of
 * VQmtSurfaceMaterial. ConstructProperties runs the material's part first and then binds each
 * Lambert member to a channel name declared in the material class. Init and ConstructProperties
 * both put "Lambert" in the inherited ShadingModel, and Reset in the base class reaches this Init
 * through a virtual call. Clone goes through CloneAs, which fills a full copy with this class's
 * operator= and then repeats the channel connections.
 */
#include "scene/shading/VQmtSurfaceLambert.h"

#include "object/VQmtSdkManager.h"
#include "object/datatypes/QmtDataTypes.h"

QMT_OBJECT_IMPLEMENT(VQmtSurfaceLambert)

const VQmtSurfaceLambert::Double3 VQmtSurfaceLambert::sEmissiveDefault(0.0, 0.0, 0.0);
const double VQmtSurfaceLambert::sEmissiveFactorDefault = 1.0;
const VQmtSurfaceLambert::Double3 VQmtSurfaceLambert::sAmbientDefault(0.2, 0.2, 0.2);
const double VQmtSurfaceLambert::sAmbientFactorDefault = 1.0;
const VQmtSurfaceLambert::Double3 VQmtSurfaceLambert::sDiffuseDefault(0.8, 0.8, 0.8);
const double VQmtSurfaceLambert::sDiffuseFactorDefault = 1.0;
const VQmtSurfaceLambert::Double3 VQmtSurfaceLambert::sBumpDefault(0.0, 0.0, 0.0);
const VQmtSurfaceLambert::Double3 VQmtSurfaceLambert::sNormalMapDefault(0.0, 0.0, 0.0);
const VQmtSurfaceLambert::Double3 VQmtSurfaceLambert::sTransparentDefault(0.0, 0.0, 0.0);
const double VQmtSurfaceLambert::sTransparencyFactorDefault = 0.0;

namespace {
const char* const kLambert = "Lambert";
} // namespace

VQmtSurfaceLambert::VQmtSurfaceLambert(VQmtSdkManager& manager, const char* name) : VQmtSurfaceMaterial(manager, name)
{
}

VQmtSurfaceLambert::~VQmtSurfaceLambert() {}

void VQmtSurfaceLambert::Destruct(bool recursive, bool dependents)
{
    VQmtTakeNodeContainer::Destruct(recursive, dependents);
}

int VQmtSurfaceLambert::Compare(VQmtObject* other, eQmtCompare mode)
{
    VQmtSurfaceMaterial::Compare(other, mode);
    return 0;
}

// CloneAs deduces its type from *this, so the copy is a VQmtSurfaceLambert and is filled by the
// assignment below. The template body is in VQmtSurfaceMaterial.cpp, which instantiates it
// explicitly for this class.
VQmtObject* VQmtSurfaceLambert::Clone(VQmtObject* container, ECloneType type) const
{
    return CloneAs(*this, container, type);
}

bool VQmtSurfaceLambert::ConstructProperties(bool forceSet)
{
    // Must come first: the material initialises ShadingModel with "Unknown", and the last
    // StaticInit below supplies "Lambert" for the same property.
    VQmtSurfaceMaterial::ConstructProperties(forceSet);
    EmissiveColor.StaticInit(this, sEmissive, DTColor3, sEmissiveDefault, forceSet);
    EmissiveFactor.StaticInit(this, sEmissiveFactor, DTDouble, sEmissiveFactorDefault, forceSet);
    AmbientColor.StaticInit(this, sAmbient, DTColor3, sAmbientDefault, forceSet);
    AmbientFactor.StaticInit(this, sAmbientFactor, DTDouble, sAmbientFactorDefault, forceSet);
    DiffuseColor.StaticInit(this, sDiffuse, DTColor3, sDiffuseDefault, forceSet);
    DiffuseFactor.StaticInit(this, sDiffuseFactor, DTDouble, sDiffuseFactorDefault, forceSet);
    Bump.StaticInit(this, sBump, DTDouble3, sBumpDefault, forceSet);
    NormalMap.StaticInit(this, sNormalMap, DTDouble3, sNormalMapDefault, forceSet);
    TransparentColor.StaticInit(this, sTransparentColor, DTColor3, sTransparentDefault, forceSet);
    TransparencyFactor.StaticInit(this, sTransparencyFactor, DTDouble, sTransparencyFactorDefault, forceSet);
    // The class default of the shading model names the class.
    ShadingModel.StaticInit(this, sShadingModel, DTString, VString(kLambert), forceSet);
    return true;
}

VString VQmtSurfaceLambert::GetTypeName() const
{
    return VString("");
}

VStringList VQmtSurfaceLambert::GetTypeFlags() const
{
    return VStringList();
}

void VQmtSurfaceLambert::Init()
{
    // The material's Init sets up takes only if there are none, so calling this on a filled
    // material rewrites the shading model but keeps its takes.
    VQmtSurfaceMaterial::Init();
    ShadingModel.Set(VString(kLambert));
}

VQmtSurfaceLambert& VQmtSurfaceLambert::operator=(const VQmtSurfaceLambert& other)
{
    if (&other == this) {
        return *this;
    }
    // Copies takes and property values, the shading model among them; the Set calls after it write
    // Lambert values through the typed members.
    VQmtSurfaceMaterial::operator=(other);
    EmissiveColor.Set(other.EmissiveColor.Get());
    EmissiveFactor.Set(other.EmissiveFactor.Get());
    AmbientColor.Set(other.AmbientColor.Get());
    AmbientFactor.Set(other.AmbientFactor.Get());
    DiffuseColor.Set(other.DiffuseColor.Get());
    DiffuseFactor.Set(other.DiffuseFactor.Get());
    Bump.Set(other.Bump.Get());
    TransparentColor.Set(other.TransparentColor.Get());
    TransparencyFactor.Set(other.TransparencyFactor.Get());
    return *this;
}
