#pragma once

#include "material/QmtHoxaShaderExport.h"

class VQmtObject;

namespace QmtHoxaMaterial {
namespace Export {

// One kind of host shading node that the export driver can convert.
class ShaderConverterBase
{
public:
    virtual ~ShaderConverterBase() = default;

    virtual bool CanExport(const ShaderExport::Data& data) const = 0;
    // A new format object for the record's node, or null.
    virtual VQmtObject* SpecificExport(ShaderExport::Data& data) = 0;
    virtual VQmtObject* GetDefault(ShaderExport::Data& data) = 0;

    // The object that already stands for the node, else a new one.
    VQmtObject* Export(ShaderExport::Data& data);
};

} // namespace Export
} // namespace QmtHoxaMaterial
