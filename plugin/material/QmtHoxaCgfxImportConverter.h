#pragma once

#include "api/HObject.h"
#include "material/QmtHoxaShaderImportConverterBase.h"

class VQmtBindingOperator;
class VQmtBindingTable;
class VQmtImplementation;

namespace QmtHoxaMaterial {
namespace Import {

// Surface materials with an effect implementation become host effect-shader
// nodes: the effect file and technique from the root binding table, then
// every binding of that table applied to the node's parameters (values,
// file-texture networks, and scene nodes driving directions or positions).
class CgfxConverter : public ShaderConverterBase
{
public:
    bool CanImport(const ShaderImport::Data& data) const override;
    HObject SpecificImport(ShaderImport::Data& data) override;

    HObject CreateShader(ShaderImport::Data& data);
    bool SetShaderPath(ShaderImport::Data& data, const HObject& shader, VQmtImplementation& implementation);
    bool SetTechnique(VQmtImplementation& implementation, const HObject& shader);
    bool ImportBindingTable(ShaderImport::Data& data, VQmtBindingTable& table, const HObject& shader);
    bool ImportNodeBinding(ShaderImport::Data& data, const HObject& shader, const VQmtBindingOperator& op,
                           const char* destination);

private:
    // Tables may name each other: the nesting is bounded.
    bool ImportBindingTable(ShaderImport::Data& data, VQmtBindingTable& table, const HObject& shader, int depth);
};

// Deletes the file texture feeding the node's attribute; true when there
// was nothing to delete or another kind of node feeds it.
bool RemoveTextureConnection(const HObject& node, const char* attributeName);

} // namespace Import
} // namespace QmtHoxaMaterial
