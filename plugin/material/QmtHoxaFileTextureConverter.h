#pragma once

#include "material/QmtHoxaTextureConverterBase.h"

namespace QmtHoxaMaterial {
namespace Export {

// Host file textures (function-set type 487) become format textures.
class FileTextureConverter : public TextureConverterBase
{
public:
    bool CanExport(const ShaderExport::Data& data) const override;
    // A new texture of the record's scene, filled from the node; null (and
    // nothing left behind) when the node cannot be read.
    VQmtObject* SpecificExport(ShaderExport::Data& data) override;
};

} // namespace Export
} // namespace QmtHoxaMaterial
