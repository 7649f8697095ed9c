#pragma once

#include "material/QmtHoxaShaderConverterBase.h"

namespace QmtHoxaMaterial {
namespace Export {

// Converters whose result is a surface material.
class MaterialConverterBase : public ShaderConverterBase
{
public:
    VQmtObject* GetDefault(ShaderExport::Data&) override { return nullptr; }
};

} // namespace Export
} // namespace QmtHoxaMaterial
