#include "scene/attributes/VQmtLight.h"

#include "object/VQmtSdkManager.h"
#include "scene/attributes/QmtCloneHelpers.h"
#include "object/datatypes/QmtDataTypes.h"
#include "scene/shading/VQmtTexture.h"

QMT_OBJECT_IMPLEMENT(VQmtLight)

namespace {

typedef qmtVectorTemplate3<double> LightDouble3;

const QmtPropertyFlags::eQmtPropertyFlags kLightNoFlags = QmtPropertyFlags::eNone;
const QmtPropertyFlags::eQmtPropertyFlags kLightAnimated =
    static_cast<QmtPropertyFlags::eQmtPropertyFlags>(QmtPropertyFlags::eAnimatable | QmtPropertyFlags::eAnimated);

// The class defaults.
const int kDefaultLightType = VQmtLight::ePoint;
const bool kDefaultCastLight = true;
const bool kDefaultVolumetric = true;
const bool kDefaultGroundProjection = true;
const bool kDefaultFrontVolumetric = false;
const LightDouble3 kDefaultColor(1.0, 1.0, 1.0);
const double kDefaultIntensity = 100.0;
const double kDefaultHotSpot = 0.0;
const double kDefaultConeAngle = 45.0;
const double kDefaultFog = 50.0;
const int kDefaultDecayType = VQmtLight::eNone;
const double kDefaultDecayStart = 0.0;
const double kDefaultAttenuation = 0.0;
const LightDouble3 kDefaultShadowColor(0.0, 0.0, 0.0);

} // namespace

VQmtLight::VQmtLight(VQmtSdkManager& manager, const char* name) : VQmtNodeAttribute(manager, name) {}

VQmtLight::~VQmtLight() {}

bool VQmtLight::ConstructProperties(bool forceSet)
{
    VQmtNodeAttribute::ConstructProperties(forceSet);
    const VString noFile("");
    LightType.StaticInit(this, "LightType", DTEnum, kDefaultLightType, forceSet, kLightNoFlags);
    LightType.AddEnumValue("Point Light");
    LightType.AddEnumValue("Infinite Light");
    LightType.AddEnumValue("Spot Light");
    CastLightOnObject.StaticInit(this, "CastLightOnObject", DTBool, kDefaultCastLight, forceSet, kLightNoFlags);
    DrawVolumetricLight.StaticInit(this, "DrawVolumetricLight", DTBool, kDefaultVolumetric, forceSet, kLightNoFlags);
    DrawGroundProjection.StaticInit(this, "DrawGroundProjection", DTBool, kDefaultGroundProjection, forceSet,
                                    kLightNoFlags);
    DrawFrontFacingVolumetricLight.StaticInit(this, "DrawFrontFacingVolumetricLight", DTBool, kDefaultFrontVolumetric,
                                              forceSet, kLightNoFlags);
    // The attribute's own colour, made animatable and white for lights.
    Color.StaticInit(this, "Color", DTColor3, kDefaultColor, forceSet, kLightAnimated);
    Intensity.StaticInit(this, "Intensity", DTDouble, kDefaultIntensity, forceSet, kLightAnimated);
    HotSpot.StaticInit(this, "HotSpot", DTDouble, kDefaultHotSpot, forceSet, kLightAnimated);
    ConeAngle.StaticInit(this, "Cone angle", DTDouble, kDefaultConeAngle, forceSet, kLightAnimated);
    Fog.StaticInit(this, "Fog", DTDouble, kDefaultFog, forceSet, kLightAnimated);
    DecayType.StaticInit(this, "DecayType", DTEnum, kDefaultDecayType, forceSet, kLightNoFlags);
    DecayType.AddEnumValue("None");
    DecayType.AddEnumValue("Linear");
    DecayType.AddEnumValue("Quadratic");
    DecayType.AddEnumValue("Cubic");
    DecayStart.StaticInit(this, "DecayStart", DTDouble, kDefaultDecayStart, forceSet, kLightAnimated);
    FileName.StaticInit(this, "FileName", DTString, noFile, forceSet, kLightNoFlags);
    EnableNearAttenuation.StaticInit(this, "EnableNearAttenuation", DTBool, false, forceSet, kLightNoFlags);
    NearAttenuationStart.StaticInit(this, "NearAttenuationStart", DTDouble, kDefaultAttenuation, forceSet,
                                    kLightAnimated);
    NearAttenuationEnd.StaticInit(this, "NearAttenuationEnd", DTDouble, kDefaultAttenuation, forceSet, kLightAnimated);
    EnableFarAttenuation.StaticInit(this, "EnableFarAttenuation", DTBool, false, forceSet, kLightNoFlags);
    FarAttenuationStart.StaticInit(this, "FarAttenuationStart", DTDouble, kDefaultAttenuation, forceSet,
                                   kLightAnimated);
    FarAttenuationEnd.StaticInit(this, "FarAttenuationEnd", DTDouble, kDefaultAttenuation, forceSet, kLightAnimated);
    CastShadows.StaticInit(this, "CastShadows", DTBool, false, forceSet, kLightNoFlags);
    ShadowColor.StaticInit(this, "ShadowColor", DTColor3, kDefaultShadowColor, forceSet, kLightAnimated);
    return true;
}

void VQmtLight::Init()
{
    LightType.Set(kDefaultLightType);
    CastLightOnObject.Set(kDefaultCastLight);
    DrawVolumetricLight.Set(kDefaultVolumetric);
    DrawGroundProjection.Set(kDefaultGroundProjection);
    DrawFrontFacingVolumetricLight.Set(kDefaultFrontVolumetric);
    Color.Set(kDefaultColor);
    Intensity.Set(kDefaultIntensity);
    HotSpot.Set(kDefaultHotSpot);
    ConeAngle.Set(kDefaultConeAngle);
    Fog.Set(kDefaultFog);
    DecayType.Set(kDefaultDecayType);
    DecayStart.Set(kDefaultDecayStart);
    FileName.Set(VString(""));
    EnableNearAttenuation.Set(false);
    NearAttenuationStart.Set(kDefaultAttenuation);
    NearAttenuationEnd.Set(kDefaultAttenuation);
    EnableFarAttenuation.Set(false);
    FarAttenuationStart.Set(kDefaultAttenuation);
    FarAttenuationEnd.Set(kDefaultAttenuation);
    CastShadows.Set(false);
    ShadowColor.Set(kDefaultShadowColor);
}

int VQmtLight::Compare(VQmtObject* other, eQmtCompare mode)
{
    VQmtObject::Compare(other, mode);
    return 0;
}

VQmtObject* VQmtLight::Clone(VQmtObject* container, ECloneType type) const
{
    VQmtLight* clone = QmtMakeClone(*this, type, GetName());
    if (clone != nullptr && type == eFullClone) {
        *clone = *this;
    }
    return QmtConnectClone(container, clone);
}

VQmtLight& VQmtLight::operator=(const VQmtLight& other)
{
    if (&other != this) {
        VQmtNodeAttribute::operator=(other);
        CopyPropertiesFrom(other);
    }
    return *this;
}

VQmtNodeAttribute::EAttributeType VQmtLight::GetAttributeType() const
{
    return eLight;
}

VString VQmtLight::GetTypeName() const
{
    return VString("Light");
}

VStringList VQmtLight::GetTypeFlags() const
{
    VStringList flags;
    flags.Add("Light");
    return flags;
}

void VQmtLight::SetLightType(ELightType type)
{
    LightType.Set(static_cast<int>(type));
}

VQmtLight::ELightType VQmtLight::GetLightType() const
{
    return static_cast<ELightType>(LightType.Get());
}

void VQmtLight::SetCastLight(bool value)
{
    CastLightOnObject.Set(value);
}

bool VQmtLight::GetCastLight() const
{
    return CastLightOnObject.Get();
}

void VQmtLight::SetVolumetricProjection(bool value)
{
    DrawVolumetricLight.Set(value);
}

bool VQmtLight::GetVolumetricProjection() const
{
    return DrawVolumetricLight.Get();
}

void VQmtLight::SetGroundProjection(bool value)
{
    DrawGroundProjection.Set(value);
}

bool VQmtLight::GetGroundProjection() const
{
    return DrawGroundProjection.Get();
}

void VQmtLight::SetFrontVolumetricProjection(bool value)
{
    DrawFrontFacingVolumetricLight.Set(value);
}

bool VQmtLight::GetFrontVolumetricProjection() const
{
    return DrawFrontFacingVolumetricLight.Get();
}

void VQmtLight::SetDefaultColor(const VQmtColor& color)
{
    Color.Set(LightDouble3(color.mRed, color.mGreen, color.mBlue));
}

VQmtColor& VQmtLight::GetDefaultColor(VQmtColor& color) const
{
    const LightDouble3 value = Color.Get();
    color.mRed = value[0];
    color.mGreen = value[1];
    color.mBlue = value[2];
    return color;
}

void VQmtLight::SetDefaultIntensity(double intensity)
{
    Intensity.Set(intensity);
}

double VQmtLight::GetDefaultIntensity() const
{
    return Intensity.Get();
}

void VQmtLight::SetDefaultConeAngle(double angle)
{
    ConeAngle.Set(angle);
}

double VQmtLight::GetDefaultConeAngle() const
{
    return ConeAngle.Get();
}

void VQmtLight::SetDefaultFog(double fog)
{
    Fog.Set(fog);
}

double VQmtLight::GetDefaultFog() const
{
    return Fog.Get();
}

void VQmtLight::SetDecayType(EDecayType type)
{
    DecayType.Set(static_cast<int>(type));
}

VQmtLight::EDecayType VQmtLight::GetDecayType() const
{
    return static_cast<EDecayType>(DecayType.Get());
}

void VQmtLight::SetDecayStart(double start)
{
    DecayStart.Set(start);
}

double VQmtLight::GetDecayStart() const
{
    return DecayStart.Get();
}

bool VQmtLight::SetFileName(const char* name)
{
    FileName.Set(VString(name != nullptr ? name : ""));
    return true;
}

const char* VQmtLight::GetFileName() const
{
    mFileNameText = FileName.Get();
    return mFileNameText.GetLen() > 0 ? mFileNameText.Buffer() : nullptr;
}

void VQmtLight::SetCastShadows(bool value)
{
    CastShadows.Set(value);
}

bool VQmtLight::GetCastShadows() const
{
    return CastShadows.Get();
}

void VQmtLight::SetShadowColor(const VQmtColor& color)
{
    ShadowColor.Set(LightDouble3(color.mRed, color.mGreen, color.mBlue));
}

VQmtColor VQmtLight::GetShadowColor() const
{
    const LightDouble3 value = ShadowColor.Get();
    return VQmtColor(value[0], value[1], value[2], 1.0);
}

void VQmtLight::SetShadowTexture(VQmtTexture* texture)
{
    if (texture != nullptr) {
        mRootProperty.ConnectSrcObject(texture);
    }
}

VQmtTexture* VQmtLight::GetShadowTexture() const
{
    if (mRootProperty.GetSrcObjectCount(VQmtTexture::ClassId) == 0) {
        return nullptr;
    }
    return dynamic_cast<VQmtTexture*>(mRootProperty.GetSrcObject(VQmtTexture::ClassId, 0));
}
