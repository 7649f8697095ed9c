#pragma once

#include "material/QmtHoxaShaderExport.h"

namespace QmtHoxaMaterial {
namespace Export {

// Attaches a converted shading object to what it shades.
class ShaderApplierBase
{
public:
    virtual ~ShaderApplierBase() = default;

    virtual bool CanApply(const ShaderExport::Data& data) const = 0;
    virtual bool Apply(ShaderExport::Data& data) = 0;
};

} // namespace Export
} // namespace QmtHoxaMaterial
