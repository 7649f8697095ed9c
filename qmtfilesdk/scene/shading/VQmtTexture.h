#pragma once

#include "base/core/VString.h"
#include "base/math/VQmtVector2.h"
#include "base/math/VQmtVector4.h"
#include "base/math/qmtVectorTemplate.h"
#include "object/properties/VQmtTypedProperty.h"
#include "scene/shading/VQmtShadingNode.h"

// One image used by a material: the image file (absolute, relative and media
// names), its placement in UV space, wrap and blend modes, alpha source,
// cropping, mapping type with its planar normal, what it is used for and
// whether it uses the model's material. Properties are stored in scene files
// by name; the plain members travel through the operations below.
//
// Several enumeration properties store their values in another order than
// the API's enumerations ("TextureTypeUse", "CurrentMappingType"); those
// orders bind every scene file.
class VQmtTexture : public VQmtShadingNode
{
    QMT_OBJECT_DECLARE(VQmtTexture, VQmtShadingNode)

public:
    // The stand-in a texture element names for its untextured polygons when
    // others of the element are textured: "_empty_", with no file and no
    // alpha, so that such polygons show their material as it is. Null when
    // it cannot be made.
    static VQmtTexture* CreateStandIn(VQmtObject* container);

    enum EAlphaSource : int
    {
        eAlphaNone = 0,
        eAlphaRgbIntensity = 1,
        eAlphaBlack = 2,
    };

    enum EMappingType : int
    {
        eMappingNone = 0,
        eMappingPlanar = 1,
        eMappingSpherical = 2,
        eMappingCylindrical = 3,
        eMappingBox = 4,
        eMappingFace = 5,
        eMappingUV = 6,
        eMappingEnvironment = 7,
    };

    enum EPlanarMappingNormal : int
    {
        ePlanarNormalX = 0,
        ePlanarNormalY = 1,
        ePlanarNormalZ = 2,
    };

    enum ETextureUse : int
    {
        eUseStandard = 0,
        eUseShadowMap = 1,
        eUseLightMap = 2,
        eUseSphericalReflexionMap = 3,
        eUseSphereReflexionMap = 4,
        eUseBumpNormalMap = 5,
    };

    enum EBlendMode : int
    {
        eBlendTranslucent = 0,
        eBlendAdditive = 1,
        eBlendModulate = 2,
        eBlendModulate2 = 3,
    };

    enum EWrapMode : int
    {
        eWrapRepeat = 0,
        eWrapClamp = 1,
    };

    enum EMaterialUse : int
    {
        eMaterialUseModel = 0, // the texture uses the model's material
        eMaterialUseDefault = 1,
    };

    void Destruct(bool recursive, bool dependents) override;
    int Compare(VQmtObject* other, eQmtCompare mode) override;
    // Kind 1 derives its properties from this texture (its members start
    // fresh); kind 2 is a new texture of the same name with this one's values
    // and members. Other kinds make nothing.
    VQmtObject* Clone(VQmtObject* container, ECloneType type) const override;
    bool ConstructProperties(bool forceSet) override;
    VStringList GetTypeFlags() const override;
    using VQmtTakeNodeContainer::Construct;
    void Construct(const VQmtTakeNodeContainer* source) override;
    // The container part from the source, then the members' construction
    // values.
    virtual void Construct(const VQmtTexture* source);

    // Takes, property values and members of the other; no connection.
    VQmtTexture& operator=(const VQmtTexture& other);
    // Names (trailing white space ignored), placement, alpha, cropping,
    // alpha source, mapping, use, swap, file and media names and the UV
    // vectors. The relative file name, wrap and blend modes, "UVSet", the
    // pivots, mipmapping and connections take no part.
    bool operator==(const VQmtTexture& other) const;
    bool operator!=(const VQmtTexture& other) const { return !(*this == other); }

    // Takes back to "Default", then the members' construction values.
    void Reset();
    // The members' construction values.
    void Init();

    // Both refuse a null or empty name with false. A new name is passed on
    // to the first video connected to the texture.
    bool SetFileName(const char* name);
    const char* GetFileName() const;
    bool SetRelativeFileName(const char* name);
    const char* GetRelativeFileName() const;
    void SetMediaName(const char* name);
    VString& GetMediaName();
    const VString& GetMediaName() const;
    // Always "TextureVideoClip".
    VString GetTextureType() const;

    void SetTranslation(double u, double v);
    void SetRotation(double u, double v, double w);
    void SetScale(double u, double v);
    // The three components and 1.
    VQmtVector4& GetDefaultT(VQmtVector4& out) const;
    VQmtVector4& GetDefaultR(VQmtVector4& out) const;
    VQmtVector4& GetDefaultS(VQmtVector4& out) const;
    double GetTranslationU() const;
    double GetTranslationV() const;
    double GetRotationU() const;
    double GetRotationV() const;
    double GetRotationW() const;
    double GetScaleU() const;
    double GetScaleV() const;
    void SetUVTranslation(const VQmtVector2& translation);
    VQmtVector2& GetUVTranslation();
    void SetUVScaling(const VQmtVector2& scaling);
    VQmtVector2& GetUVScaling();
    void SetSwapUV(bool swap);
    bool GetSwapUV() const;
    void SetDefaultAlpha(double alpha);
    double GetDefaultAlpha() const;

    void SetAlphaSource(EAlphaSource source);
    EAlphaSource GetAlphaSource() const;
    void SetCropping(int left, int top, int right, int bottom);
    int GetCroppingLeft() const;
    int GetCroppingRight() const;
    int GetCroppingTop() const;
    int GetCroppingBottom() const;
    void SetMappingType(EMappingType type);
    EMappingType GetMappingType() const;
    void SetPlanarMappingNormal(EPlanarMappingNormal normal);
    EPlanarMappingNormal GetPlanarMappingNormal() const;
    void SetTextureUse(ETextureUse use);
    ETextureUse GetTextureUse() const;
    void SetWrapMode(EWrapMode u, EWrapMode v);
    EWrapMode GetWrapModeU() const;
    EWrapMode GetWrapModeV() const;
    void SetBlendMode(EBlendMode mode);
    EBlendMode GetBlendMode() const;
    void SetMaterialUse(EMaterialUse use);
    EMaterialUse GetMaterialUse() const;

    typedef qmtVectorTemplate3<double> Double3;

    VQmtTypedProperty<int> TextureTypeUse;
    VQmtTypedProperty<double> Alpha;
    VQmtTypedProperty<int> CurrentMappingType;
    VQmtTypedProperty<int> WrapModeU;
    VQmtTypedProperty<int> WrapModeV;
    VQmtTypedProperty<bool> UVSwap;
    VQmtTypedProperty<Double3> Translation;
    VQmtTypedProperty<Double3> Rotation;
    VQmtTypedProperty<Double3> Scaling;
    VQmtTypedProperty<Double3> TextureRotationPivot;
    VQmtTypedProperty<Double3> TextureScalingPivot;
    VQmtTypedProperty<bool> UseMaterial;
    VQmtTypedProperty<bool> UseMipMap;
    VQmtTypedProperty<int> CurrentTextureBlendMode;
    VQmtTypedProperty<VString> UVSet;

protected:
    VQmtTexture(VQmtSdkManager& manager, const char* name);
    ~VQmtTexture() override;

private:
    void CopyMembersFrom(const VQmtTexture& other);
    // Writes "CurrentMappingType" for the mapping type and planar normal.
    void StoreMappingType();

    int mCroppingLeft;
    int mCroppingRight;
    int mCroppingTop;
    int mCroppingBottom;
    EAlphaSource mAlphaSource;
    EMappingType mMappingType;
    EPlanarMappingNormal mPlanarNormal;
    VString mFileName;
    VString mRelativeFileName;
    VString mMediaName;
    VQmtVector2 mUVScaling;
    VQmtVector2 mUVTranslation;
};
