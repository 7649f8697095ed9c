#pragma once

#include "api/HObject.h"
#include "scene/shading/VQmtTexture.h"

class VQmtNurbsSurface;

namespace QmtHoxaMaterial {
namespace Export {

// Fills the texture from a host file-texture node and the placement node
// feeding the source of its "uv" attribute at connectionIndex: name, file,
// alpha source and default alpha, blend mode, scaling, translation and
// rotation. A NURBS surface swaps U and V and shifts by its closed ends.
// False, and the texture untouched, for a null texture or node or an
// unreadable file name.
bool ConvertTexture(VQmtTexture* texture, const HObject& node, const VQmtNurbsSurface* surface, int connectionIndex,
                    int alphaSource, float defaultAlpha, VQmtTexture::EBlendMode blendMode);

} // namespace Export
} // namespace QmtHoxaMaterial
