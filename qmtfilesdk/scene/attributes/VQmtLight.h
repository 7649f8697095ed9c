#pragma once

#include "scene/graph/VQmtNodeAttribute.h"

class VQmtTexture;

// The attribute that makes a node a light: a point, infinite or spot light
// with colour, intensity, cone angles, fog, decay, near and far attenuation,
// a file name, shadow switches and colour, and an optional shadow texture
// (a texture connected as a source object of the light).
class VQmtLight : public VQmtNodeAttribute
{
    QMT_OBJECT_DECLARE(VQmtLight, VQmtNodeAttribute)

public:
    enum ELightType : int
    {
        ePoint = 0,
        eInfinite = 1,
        eSpot = 2,
    };

    enum EDecayType : int
    {
        eNone = 0,
        eLinear = 1,
        eQuadratic = 2,
        eCubic = 3,
    };

    EAttributeType GetAttributeType() const override;
    VString GetTypeName() const override;
    VStringList GetTypeFlags() const override;
    bool ConstructProperties(bool forceSet) override;
    int Compare(VQmtObject* other, eQmtCompare mode) override;
    // Kind 1 derives from this light, kind 2 is a copy; both keep its name
    // and are connected to the container when one is given.
    VQmtObject* Clone(VQmtObject* container, ECloneType type) const override;

    // Every property back to its class default.
    virtual void Init();
    // The takes and every property value of the other light.
    VQmtLight& operator=(const VQmtLight& other);

    void SetLightType(ELightType type);
    ELightType GetLightType() const;
    void SetCastLight(bool value);
    bool GetCastLight() const;
    void SetVolumetricProjection(bool value);
    bool GetVolumetricProjection() const;
    void SetGroundProjection(bool value);
    bool GetGroundProjection() const;
    void SetFrontVolumetricProjection(bool value);
    bool GetFrontVolumetricProjection() const;
    // Red, green and blue; the alpha is not stored.
    void SetDefaultColor(const VQmtColor& color);
    // Overwrites red, green and blue of the colour and keeps its alpha.
    VQmtColor& GetDefaultColor(VQmtColor& color) const;
    void SetDefaultIntensity(double intensity);
    double GetDefaultIntensity() const;
    void SetDefaultConeAngle(double angle);
    double GetDefaultConeAngle() const;
    void SetDefaultFog(double fog);
    double GetDefaultFog() const;
    void SetDecayType(EDecayType type);
    EDecayType GetDecayType() const;
    void SetDecayStart(double start);
    double GetDecayStart() const;
    bool SetFileName(const char* name);
    // The file name, or null when there is none. The text belongs to the
    // light and stays valid until the next call on this light.
    const char* GetFileName() const;
    void SetCastShadows(bool value);
    bool GetCastShadows() const;
    void SetShadowColor(const VQmtColor& color);
    // Alpha 1.
    VQmtColor GetShadowColor() const;

    // Connects the texture to the light; a null texture is ignored.
    void SetShadowTexture(VQmtTexture* texture);
    // The first texture connected to the light, or null.
    VQmtTexture* GetShadowTexture() const;

    VQmtTypedProperty<int> LightType;
    VQmtTypedProperty<bool> CastLightOnObject;
    VQmtTypedProperty<bool> DrawVolumetricLight;
    VQmtTypedProperty<bool> DrawGroundProjection;
    VQmtTypedProperty<bool> DrawFrontFacingVolumetricLight;
    VQmtTypedProperty<double> Intensity;
    VQmtTypedProperty<double> HotSpot;
    VQmtTypedProperty<double> ConeAngle;
    VQmtTypedProperty<double> Fog;
    VQmtTypedProperty<int> DecayType;
    VQmtTypedProperty<double> DecayStart;
    VQmtTypedProperty<VString> FileName;
    VQmtTypedProperty<bool> EnableNearAttenuation;
    VQmtTypedProperty<double> NearAttenuationStart;
    VQmtTypedProperty<double> NearAttenuationEnd;
    VQmtTypedProperty<bool> EnableFarAttenuation;
    VQmtTypedProperty<double> FarAttenuationStart;
    VQmtTypedProperty<double> FarAttenuationEnd;
    VQmtTypedProperty<bool> CastShadows;
    VQmtTypedProperty<qmtVectorTemplate3<double>> ShadowColor;

protected:
    VQmtLight(VQmtSdkManager& manager, const char* name);
    ~VQmtLight() override;

private:
    // Backs the text that GetFileName hands out.
    mutable VString mFileNameText;
};
