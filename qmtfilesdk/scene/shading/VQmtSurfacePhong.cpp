/*
 * Adds specular, shininess and reflection properties to the Lambert material, following the same
 * pattern. ConstructProperties and operator= run the Lambert version first and then handle the
 * Phong members, while Init goes straight to the surface material's. Full clones made by CloneAs
 * pass through this operator=, so a new Phong property belongs there as well as in
 * ConstructProperties.
 */
#include "scene/shading/VQmtSurfacePhong.h"

#include "object/VQmtSdkManager.h"
#include "object/datatypes/QmtDataTypes.h"

QMT_OBJECT_IMPLEMENT(VQmtSurfacePhong)

const VQmtSurfaceLambert::Double3 VQmtSurfacePhong::sSpecularDefault(0.2, 0.2, 0.2);
const double VQmtSurfacePhong::sSpecularFactorDefault = 1.0;
const double VQmtSurfacePhong::sShininessDefault = 20.0;
const VQmtSurfaceLambert::Double3 VQmtSurfacePhong::sReflectionDefault(0.0, 0.0, 0.0);
const double VQmtSurfacePhong::sReflectionFactorDefault = 1.0;

namespace {
const char* const kPhong = "Phong";
} // namespace

VQmtSurfacePhong::VQmtSurfacePhong(VQmtSdkManager& manager, const char* name) : VQmtSurfaceLambert(manager, name) {}

VQmtSurfacePhong::~VQmtSurfacePhong() {}

void VQmtSurfacePhong::Destruct(bool recursive, bool dependents)
{
    VQmtTakeNodeContainer::Destruct(recursive, dependents);
}

int VQmtSurfacePhong::Compare(VQmtObject* other, eQmtCompare mode)
{
    VQmtSurfaceLambert::Compare(other, mode);
    return 0;
}

// The static type of *this makes CloneAs build a Phong; calling the Lambert version would build a
// VQmtSurfaceLambert and lose the specular and reflection values.
VQmtObject* VQmtSurfacePhong::Clone(VQmtObject* container, ECloneType type) const
{
    return CloneAs(*this, container, type);
}

bool VQmtSurfacePhong::ConstructProperties(bool forceSet)
{
    // Needs to run first: it initialises ShadingModel with "Unknown" and then "Lambert" before the
    // Set below changes it to "Phong".
    VQmtSurfaceLambert::ConstructProperties(forceSet);
    SpecularColor.StaticInit(this, sSpecular, DTColor3, sSpecularDefault, forceSet);
    SpecularFactor.StaticInit(this, sSpecularFactor, DTDouble, sSpecularFactorDefault, forceSet);
    Shininess.StaticInit(this, sShininess, DTDouble, sShininessDefault, forceSet);
    ReflectionColor.StaticInit(this, sReflection, DTColor3, sReflectionDefault, forceSet);
    ReflectionFactor.StaticInit(this, sReflectionFactor, DTDouble, sReflectionFactorDefault, forceSet);
    // Written with the equality check: the class default becomes "Phong" and
    // an instance inherits it.
    ShadingModel.Set(VString(kPhong));
    return true;
}

VString VQmtSurfacePhong::GetTypeName() const
{
    return VString("");
}

VStringList VQmtSurfacePhong::GetTypeFlags() const
{
    return VStringList();
}

void VQmtSurfacePhong::Init()
{
    // Skips the Lambert Init, which would write "Lambert" just before the next line replaces it.
    VQmtSurfaceMaterial::Init();
    ShadingModel.Set(VString(kPhong));
}

VQmtSurfacePhong& VQmtSurfacePhong::operator=(const VQmtSurfacePhong& other)
{
    if (&other == this) {
        return *this;
    }
    VQmtSurfaceLambert::operator=(other);
    SpecularColor.Set(other.SpecularColor.Get());
    SpecularFactor.Set(other.SpecularFactor.Get());
    Shininess.Set(other.Shininess.Get());
    ReflectionColor.Set(other.ReflectionColor.Get());
    ReflectionFactor.Set(other.ReflectionFactor.Get());
    return *this;
}
