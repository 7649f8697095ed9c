#pragma once

#include "base/core/VString.h"
#include "base/math/VQmtColor.h"
#include "object/properties/VQmtTypedProperty.h"
#include "scene/shading/VQmtShadingObject.h"

// A surface material: the name of its shading model and a multi-layer flag.
// The names of every standard material channel are constants here; a texture
// is applied to a channel by connecting it as a source of the material
// property of that name.
class VQmtSurfaceMaterial : public VQmtShadingObject
{
    QMT_OBJECT_DECLARE(VQmtSurfaceMaterial, VQmtShadingObject)

public:
    static const char* const sShadingModel;
    static const char* const sMultiLayer;
    static const char* const sEmissive;
    static const char* const sEmissiveFactor;
    static const char* const sAmbient;
    static const char* const sAmbientFactor;
    static const char* const sDiffuse;
    static const char* const sDiffuseFactor;
    static const char* const sSpecular;
    static const char* const sSpecularFactor;
    static const char* const sShininess;
    static const char* const sBump;
    static const char* const sNormalMap;
    static const char* const sTransparentColor;
    static const char* const sTransparencyFactor;
    static const char* const sReflection;
    static const char* const sReflectionFactor;
    static const char* const sShadingModelDefault; // "Unknown"
    static const bool sMultiLayerDefault;

    // The fifteen texture channels in the order the material converter visits
    // them: "DiffuseColor" first, "NormalMap" last.
    static const int sChannelCount = 15;
    static const char* const sChannelNames[sChannelCount];

    void Destruct(bool recursive, bool dependents) override;
    int Compare(VQmtObject* other, eQmtCompare mode) override;
    // Kind 1 derives from this material, kind 2 is a new material of the same
    // class and name with this one's values; other kinds make nothing.
    VQmtObject* Clone(VQmtObject* container, ECloneType type) const override;
    bool ConstructProperties(bool forceSet) override;
    VString GetTypeName() const override;
    VStringList GetTypeFlags() const override;

    // Takes and every property value of the other; no connection.
    VQmtSurfaceMaterial& operator=(const VQmtSurfaceMaterial& other);
    // Every property of this material has one of the same name and data type
    // and value in the other. Properties only the other has are not looked
    // at, so the test is not symmetric.
    bool operator==(const VQmtSurfaceMaterial& other) const;

    VQmtProperty GetShadingModel() const { return ShadingModel; }
    VQmtProperty GetMultiLayer() const { return MultiLayer; }

    // Read a property as one double, or as red, green and blue (the alpha
    // of the colour is left as it was).
    bool GetDoubleParameter(VQmtProperty property, double& result) const;
    bool GetColorParameter(VQmtProperty property, VQmtColor& result) const;
    // Write with the equality check: a value equal to the inherited one stays
    // inherited.
    bool SetDoubleParameter(VQmtProperty property, double value);
    bool SetColorParameter(VQmtProperty property, const VQmtColor& color);

    // Takes back to the single "Default" one, then the class's Init.
    void Reset();
    virtual void Init();

    VQmtTypedProperty<VString> ShadingModel;
    VQmtTypedProperty<bool> MultiLayer;

protected:
    VQmtSurfaceMaterial(VQmtSdkManager& manager, const char* name);
    ~VQmtSurfaceMaterial() override;

    // Connects the objects connected to each channel (property) of the other
    // to the channel of the same name here.
    void CopyChannelConnections(const VQmtSurfaceMaterial& other);
    // The class's clone of the given kind, filled by the class's assignment.
    template <class T>
    static VQmtObject* CloneAs(const T& source, VQmtObject* container, ECloneType type);
};
