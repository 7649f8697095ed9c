/*
 * Turns a host file-texture node into a new texture of the record's scene, leaving the reading of
 * the node to ConvertTexture.
 */
#include "material/QmtHoxaFileTextureConverter.h"

#include "api/HFn.h"
#include "material/QmtHoxaTextureExport.h"
#include "scene/graph/VQmtScene.h"

namespace QmtHoxaMaterial {
namespace Export {

bool FileTextureConverter::CanExport(const ShaderExport::Data& data) const
{
    return data.exportData != nullptr && data.exportData->node != nullptr &&
           data.exportData->node->hasFn(HFn::kFileTexture);
}

VQmtObject* FileTextureConverter::SpecificExport(ShaderExport::Data& data)
{
    if (data.exportData == nullptr || data.exportData->node == nullptr || data.exportData->scene == nullptr)
        return nullptr;
    VQmtTexture* texture = VQmtTexture::Create(data.exportData->scene, "");
    if (texture == nullptr)
        return nullptr;
    // The null surface keeps U and V unswapped, and index 0 takes the first source feeding the uv
    // attribute.
    if (ConvertTexture(texture, *data.exportData->node, nullptr, 0, VQmtTexture::eAlphaNone, 1.0f,
                       VQmtTexture::eBlendAdditive))
        return texture;
    // The texture was made before the node was read, so a failed read has to remove it again.
    texture->Destroy();
    return nullptr;
}

} // namespace Export
} // namespace QmtHoxaMaterial
