#pragma once

#include "api/HPlug.h"
#include "base/containers/VDynamicArray.h"
#include "base/core/VString.h"
#include "material/QmtHoxaMaterialConverterBase.h"

class VQmtImplementation;
class VQmtProperty;
class VQmtScene;
class VQmtSurfaceMaterial;

namespace QmtHoxaMaterial {
namespace Export {

// Host effect-shader nodes become surface materials carrying the effect:
// the parameters as properties under "Hoxa", an implementation for the
// effect language and a root binding table that says where each
// parameter's value comes from (its property, a texture connected to it,
// or an operator that derives a direction or position from a scene node).
class CgfxConverter : public MaterialConverterBase
{
public:
    static constexpr unsigned int kEffectShaderTypeId = 0xF37A0C30;
    static constexpr unsigned int kEffectVectorTypeId = 0xF37A0C31;
    // The temporary child of a node-bound parameter's property: it holds
    // the name of the DAG node that the exporter connects afterwards.
    static const char* const sDependencyObjectName;

    // One entry of the node's "attributeList", split at tabs.
    struct ShaderParameter
    {
        VString name;
        int type = 0;
        VString fourthField;
        bool flag = false;
    };

    bool CanExport(const ShaderExport::Data& data) const override;
    VQmtObject* SpecificExport(ShaderExport::Data& data) override;

    VQmtImplementation* BuildImplementation(VQmtObject& material, VQmtScene& scene);
    bool BuildBindingTable(VQmtImplementation& implementation, VQmtSurfaceMaterial& material, ShaderExport::Data& data,
                           const VDynamicArray<ShaderParameter>& parameters);
    // Whether the parameter is fed by an effect-vector node whose matrix
    // comes from a DAG node (isOperator true, isDirection its mode).
    bool CheckVectorConnection(const HPlug& plug, VQmtProperty& property, ShaderExport::Data& data, bool& isOperator,
                               bool& isDirection);
    // Connects the texture made or found for a file texture feeding the
    // parameter to its property (connected true).
    bool CheckTextureConnection(const HPlug& plug, VQmtProperty& property, ShaderExport::Data& data, bool& connected);
};

} // namespace Export
} // namespace QmtHoxaMaterial
