#pragma once

#include "object/VQmtMadeObject.h"

class VQmtObject;
class VQmtSdkManager;
class VQmtSurfaceMaterial;

// The combined colour and factor values ("Emissive", "Ambient", "Diffuse",
// "Specular", "Shininess", "Opacity", "Reflectivity") that files of
// version 6 and 7 carry for Lambert and Phong materials beside their
// colours and factors, for readers that know only those.
class MaterialCombinedValues
{
public:
    // A new object holding, as dynamic properties in the order of the file,
    // the combined values of the material's class computed from its colours
    // and factors, leaving out those whose inputs equal the ones of the
    // material it instances; null for a material that is neither Lambert
    // nor Phong. The material is not changed.
    static VQmtMadeObject<VQmtObject> MakeHolder(VQmtSdkManager& manager, const VQmtSurfaceMaterial& material);
    // Whether the name is that of a combined value of the class (Phong's
    // set when phong, else Lambert's).
    static bool IsCombinedValueName(const char* name, bool phong);
    // The combined values of files written before them being computed
    // (material version below 102) become the colours and factors.
    static void ConvertToColorsAndFactors(VQmtSurfaceMaterial& material);
};
