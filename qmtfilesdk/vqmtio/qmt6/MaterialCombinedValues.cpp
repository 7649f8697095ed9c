/*
 * Converts a Lambert or Phong material between colours with factors and single combined values
 * such as "Diffuse" or "Opacity". One table drives both directions: MakeHolder computes the
 * combined values into a separate object, and ConvertToColorsAndFactors spreads combined values
 * found on a material back over its colours and factors. Materials of other classes are left
 * alone.
 */
#include "vqmtio/qmt6/MaterialCombinedValues.h"

#include "object/datatypes/QmtDataTypes.h"
#include "object/properties/VQmtPropertyHandle.h"
#include "scene/shading/VQmtSurfaceLambert.h"
#include "scene/shading/VQmtSurfaceMaterial.h"
#include "scene/shading/VQmtSurfacePhong.h"

#include <cstring>

namespace {

// The kind selects the formula and the type of the value: eColor makes three doubles, the others
// one.
enum class ECombinedValue
{
    eColor,        // colour times factor, per component
    eShininess,    // the exponent as it is
    eOpacity,      // 1 - mean(transparent colour) x factor
    eReflectivity, // mean(reflection colour) x factor
};

// mColor is null where no colour takes part, as for shininess. Rows marked mPhongOnly are skipped
// for Lambert materials in both directions.
struct CombinedValue
{
    const char* mName;
    ECombinedValue mKind;
    const char* mColor;
    const char* mFactor;
    bool mPhongOnly;
};

// In the order they are written.
const CombinedValue kCombinedValues[] = {
    {"Emissive", ECombinedValue::eColor, "EmissiveColor", "EmissiveFactor", false},
    {"Ambient", ECombinedValue::eColor, "AmbientColor", "AmbientFactor", false},
    {"Diffuse", ECombinedValue::eColor, "DiffuseColor", "DiffuseFactor", false},
    {"Specular", ECombinedValue::eColor, "SpecularColor", "SpecularFactor", true},
    {"Shininess", ECombinedValue::eShininess, nullptr, "ShininessExponent", true},
    {"Opacity", ECombinedValue::eOpacity, "TransparentColor", "TransparencyFactor", false},
    {"Reflectivity", ECombinedValue::eReflectivity, "ReflectionColor", "ReflectionFactor", true},
};

// The zeros stand for properties the material lacks. A missing transparency factor thus gives an
// opacity of 1 - 0 = 1.
struct CombinedInputs
{
    double mColor[3] = {0.0, 0.0, 0.0};
    double mFactor = 0.0;
};

CombinedInputs ReadCombinedInputs(const VQmtObject& material, const CombinedValue& value)
{
    CombinedInputs inputs;
    if (value.mColor != nullptr) {
        const VQmtProperty color = material.FindProperty(value.mColor);
        if (color.IsValid())
            color.Get(inputs.mColor, eQmtDouble3);
    }
    const VQmtProperty factor = material.FindProperty(value.mFactor);
    if (factor.IsValid())
        factor.Get(&inputs.mFactor, eQmtDouble);
    return inputs;
}

// Compares the inputs and not their product: colour 0.5 with factor 1 differs from colour 1 with
// factor 0.5, so such a value is still written.
bool SameCombinedInputs(const CombinedInputs& a, const CombinedInputs& b, bool factorOnly)
{
    if (a.mFactor != b.mFactor)
        return false;
    return factorOnly || (a.mColor[0] == b.mColor[0] && a.mColor[1] == b.mColor[1] && a.mColor[2] == b.mColor[2]);
}

} // namespace

VQmtMadeObject<VQmtObject> MaterialCombinedValues::MakeHolder(VQmtSdkManager& manager,
                                                              const VQmtSurfaceMaterial& material)
{
    // Phong is tested first, so a material that answers to both classes gets the full Phong set.
    const bool phong = material.Is(VQmtSurfacePhong::ClassId);
    const bool lambert = !phong && material.Is(VQmtSurfaceLambert::ClassId);
    if (!phong && !lambert)
        return VQmtMadeObject<VQmtObject>();
    // The instanced material's values count only when it has the same set.
    const VQmtObject* referenced = material.GetReferenceTo();
    const kQmtClassId& sameClass = phong ? VQmtSurfacePhong::ClassId : VQmtSurfaceLambert::ClassId;
    const VQmtObject* sameReference = referenced != nullptr && referenced->Is(sameClass) ? referenced : nullptr;
    VQmtMadeObject<VQmtObject> holder(VQmtObject::Create(&manager, ""));
    for (const CombinedValue& value : kCombinedValues) {
        if (value.mPhongOnly && !phong)
            continue;
        const CombinedInputs inputs = ReadCombinedInputs(material, value);
        // A value equal to that of the referenced material is left out, so the holder may end up
        // with few properties or none.
        if (sameReference != nullptr && SameCombinedInputs(inputs, ReadCombinedInputs(*sameReference, value),
                                                           value.mKind == ECombinedValue::eShininess))
            continue;
        // For the colour (0.2, 0.4, 0.6) and the factor 0.5 the mean is 0.4, which gives an
        // opacity of 1 - 0.2 = 0.8, or a reflectivity of 0.2.
        const double mean = (inputs.mColor[0] + inputs.mColor[1] + inputs.mColor[2]) / 3.0;
        if (value.mKind == ECombinedValue::eColor) {
            const double product[3] = {inputs.mColor[0] * inputs.mFactor, inputs.mColor[1] * inputs.mFactor,
                                       inputs.mColor[2] * inputs.mFactor};
            VQmtProperty::Create(holder.Get(), value.mName, DTDouble3, "", true).Set(product, eQmtDouble3);
        } else {
            const double single = value.mKind == ECombinedValue::eShininess ? inputs.mFactor
                                  : value.mKind == ECombinedValue::eOpacity ? 1.0 - mean * inputs.mFactor
                                                                            : mean * inputs.mFactor;
            VQmtProperty::Create(holder.Get(), value.mName, DTDouble, "", true).Set(&single, eQmtDouble);
        }
    }
    return holder;
}

// The match is exact in case, and a null name gives false. "Specular", "Shininess" and
// "Reflectivity" count only when phong is true.
bool MaterialCombinedValues::IsCombinedValueName(const char* name, bool phong)
{
    for (const CombinedValue& value : kCombinedValues) {
        if ((phong || !value.mPhongOnly) && name != nullptr && std::strcmp(name, value.mName) == 0)
            return true;
    }
    return false;
}

void MaterialCombinedValues::ConvertToColorsAndFactors(VQmtSurfaceMaterial& material)
{
    const bool phong = material.Is(VQmtSurfacePhong::ClassId);
    if (!phong && !material.Is(VQmtSurfaceLambert::ClassId))
        return;
    for (const CombinedValue& value : kCombinedValues) {
        if (value.mPhongOnly && !phong)
            continue;
        VQmtProperty older(material.GetRootProperty().GetPropertyHandle().Find(value.mName, true));
        // Only combined values present on the material are converted; for the others the colour
        // and factor stay untouched.
        if (!older.IsValid())
            continue;
        VQmtProperty factor = material.FindProperty(value.mFactor);
        if (value.mKind == ECombinedValue::eColor) {
            double color[3] = {0.0, 0.0, 0.0};
            older.Get(color, eQmtDouble3);
            VQmtProperty target = material.FindProperty(value.mColor);
            if (target.IsValid())
                target.Set(color, eQmtDouble3);
            // The combined colour already contains the factor. If an old factor of 0.5 stayed, the
            // colour would be halved when the two are multiplied again.
            const double one = 1.0;
            if (factor.IsValid())
                factor.Set(&one, eQmtDouble);
            continue;
        }
        double single = 0.0;
        older.Get(&single, eQmtDouble);
        // Opacity turns into its opposite, so 0.8 becomes a transparency factor of 0.2. Shininess
        // and reflectivity go into their factor unchanged, and the matching colour is not set.
        if (value.mKind == ECombinedValue::eOpacity)
            single = 1.0 - single;
        if (factor.IsValid())
            factor.Set(&single, eQmtDouble);
    }
}
