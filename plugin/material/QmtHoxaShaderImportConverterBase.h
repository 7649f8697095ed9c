#pragma once

#include "material/QmtHoxaShaderImport.h"

namespace QmtHoxaMaterial {
namespace Import {

// One kind of format material that the import driver can turn into a host
// shader.
class ShaderConverterBase
{
public:
    virtual ~ShaderConverterBase() = default;

    virtual bool CanImport(const ShaderImport::Data& data) const = 0;
    // A new host shader for the record's material, or the null object.
    virtual HObject SpecificImport(ShaderImport::Data& data) = 0;

    // The node registered for the material, else a new one (registered).
    HObject Import(ShaderImport::Data& data);
};

} // namespace Import
} // namespace QmtHoxaMaterial
