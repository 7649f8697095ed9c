#pragma once

#include "material/QmtHoxaShaderApplierBase.h"

namespace QmtHoxaMaterial {
namespace Export {

// Meshes get their materials through the exporter's layer pass: this
// applier accepts nothing.
class MeshApplier : public ShaderApplierBase
{
public:
    bool CanApply(const ShaderExport::Data&) const override { return false; }
    bool Apply(ShaderExport::Data&) override { return false; }
};

} // namespace Export
} // namespace QmtHoxaMaterial
