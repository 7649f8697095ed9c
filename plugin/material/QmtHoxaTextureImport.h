#pragma once

#include "api/HFnDependencyNode.h"
#include "api/HPlug.h"
#include "base/containers/VStringList.h"

class VQmtGeometry;
class VQmtTexture;

namespace QmtHoxaMaterial {
namespace Import {

// Element 0 holds texture names; element 1, at the same positions, the
// names of the host file-texture nodes made for them when the host would
// not give a node the texture's name. Owned by the caller; appended to.
typedef VStringList TextureNameLists[2];

// Feeds destination from the output attribute of a host file-texture
// network that shows the texture's file: an existing file texture of the
// texture's name that shows the same file, else a new file texture with its
// placement. With a geometry and a UV-set index other than -1 the texture
// is also linked to that UV set of the geometry's host shape. The file name
// goes to the host as the texture holds it: a relative path stays relative.
void ConnectTexture(HPlug& destination, VQmtTexture& texture, int uvSetIndex, VQmtGeometry* geometry,
                    const char* outputAttribute, TextureNameLists* names, bool flag);

// Connects the placement's offsets, repeats, rotation and vertex
// attributes to the file texture's attributes of the same names.
void ConnectTextureTransforms(const HFnDependencyNode& placement, const HFnDependencyNode& fileTexture);

} // namespace Import
} // namespace QmtHoxaMaterial
