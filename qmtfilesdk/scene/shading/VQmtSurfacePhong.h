#pragma once

#include "scene/shading/VQmtSurfaceLambert.h"

// The Phong material: a Lambert with specular and reflection colours and
// factors and a shininess exponent. It is registered under the surface
// material, so a class test against the Lambert class fails for it.
class VQmtSurfacePhong : public VQmtSurfaceLambert
{
    QMT_OBJECT_DECLARE(VQmtSurfacePhong, VQmtSurfaceLambert)

public:
    static const Double3 sSpecularDefault;
    static const double sSpecularFactorDefault;
    static const double sShininessDefault;
    static const Double3 sReflectionDefault;
    static const double sReflectionFactorDefault;

    void Destruct(bool recursive, bool dependents) override;
    int Compare(VQmtObject* other, eQmtCompare mode) override;
    VQmtObject* Clone(VQmtObject* container, ECloneType type) const override;
    bool ConstructProperties(bool forceSet) override;
    VString GetTypeName() const override;
    VStringList GetTypeFlags() const override;
    // Writes "Phong" into the shading model.
    void Init() override;

    // The Lambert part, then the Phong values of the other.
    VQmtSurfacePhong& operator=(const VQmtSurfacePhong& other);

    VQmtProperty GetSpecularColor() const { return SpecularColor; }
    VQmtProperty GetSpecularFactor() const { return SpecularFactor; }
    VQmtProperty GetShininess() const { return Shininess; }
    VQmtProperty GetReflectionColor() const { return ReflectionColor; }
    VQmtProperty GetReflectionFactor() const { return ReflectionFactor; }

    VQmtTypedProperty<Double3> SpecularColor;
    VQmtTypedProperty<double> SpecularFactor;
    VQmtTypedProperty<double> Shininess;
    VQmtTypedProperty<Double3> ReflectionColor;
    VQmtTypedProperty<double> ReflectionFactor;

protected:
    VQmtSurfacePhong(VQmtSdkManager& manager, const char* name);
    ~VQmtSurfacePhong() override;
};
