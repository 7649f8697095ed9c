/*
 * Declares a surface material whose channels are public typed properties, with static defaults
 * that ConstructProperties hands to them. Phong builds on this class in turn and reuses its vector
 * type and properties. Code outside the class family cannot construct or delete an instance
 * directly, because constructor and destructor are protected.
 */
#pragma once

#include "base/math/qmtVectorTemplate.h"
#include "scene/shading/VQmtSurfaceMaterial.h"

// The Lambert material: emissive, ambient and diffuse colours with their
// factors, bump and normal map, transparency.
class VQmtSurfaceLambert : public VQmtSurfaceMaterial
{
    QMT_OBJECT_DECLARE(VQmtSurfaceLambert, VQmtSurfaceMaterial)

public:
    // Phong's colour defaults and properties use this type too, so changing it affects both
    // materials.
    typedef qmtVectorTemplate3<double> Double3;

    // Passed to StaticInit as starting values, in the element type of the matching property:
    // Double3 for colours and vectors, double for factors.
    static const Double3 sEmissiveDefault;
    static const double sEmissiveFactorDefault;
    static const Double3 sAmbientDefault;
    static const double sAmbientFactorDefault;
    static const Double3 sDiffuseDefault;
    static const double sDiffuseFactorDefault;
    static const Double3 sBumpDefault;
    static const Double3 sNormalMapDefault;
    static const Double3 sTransparentDefault;
    static const double sTransparencyFactorDefault;

    void Destruct(bool recursive, bool dependents) override;
    int Compare(VQmtObject* other, eQmtCompare mode) override;
    VQmtObject* Clone(VQmtObject* container, ECloneType type) const override;
    bool ConstructProperties(bool forceSet) override;
    VString GetTypeName() const override;
    VStringList GetTypeFlags() const override;
    // Writes "Lambert" into the shading model.
    void Init() override;

    // The material part, then the Lambert values of the other.
    VQmtSurfaceLambert& operator=(const VQmtSurfaceLambert& other);

    // The accessors return an untyped VQmtProperty by value; use the public members below when the
    // value type matters.
    VQmtProperty GetEmissiveColor() const { return EmissiveColor; }
    VQmtProperty GetEmissiveFactor() const { return EmissiveFactor; }
    VQmtProperty GetAmbientColor() const { return AmbientColor; }
    VQmtProperty GetAmbientFactor() const { return AmbientFactor; }
    VQmtProperty GetDiffuseColor() const { return DiffuseColor; }
    VQmtProperty GetDiffuseFactor() const { return DiffuseFactor; }
    VQmtProperty GetBump() const { return Bump; }
    VQmtProperty GetTransparentColor() const { return TransparentColor; }
    VQmtProperty GetTransparencyFactor() const { return TransparencyFactor; }

    // ConstructProperties ties each member to its named property, so a new channel needs a member
    // here and a StaticInit call there.
    VQmtTypedProperty<Double3> EmissiveColor;
    VQmtTypedProperty<double> EmissiveFactor;
    VQmtTypedProperty<Double3> AmbientColor;
    VQmtTypedProperty<double> AmbientFactor;
    VQmtTypedProperty<Double3> DiffuseColor;
    VQmtTypedProperty<double> DiffuseFactor;
    VQmtTypedProperty<Double3> Bump;
    VQmtTypedProperty<Double3> NormalMap;
    VQmtTypedProperty<Double3> TransparentColor;
    VQmtTypedProperty<double> TransparencyFactor;

protected:
    VQmtSurfaceLambert(VQmtSdkManager& manager, const char* name);
    ~VQmtSurfaceLambert() override;
};
