#include "vqmtio/qmt6/Qmt6GeometryRecords.h"

#include "scene/geometry/VQmtLayerElementNormal.h"
#include "scene/geometry/VQmtMesh.h"

namespace qmt6 {
namespace {
typedef VQmtLayerElement E;
}

const ChannelRecords kChannelRecords[15] = {
    {E::eDiffuseTextures, "LayerElementTexture", "LayerElementUV"},
    {E::eEmissiveTextures, "LayerElementEmissive_Textures", "LayerElementEmissiveUV"},
    {E::eEmissiveFactorTextures, "LayerElementEmissiveFactorTextures", "LayerElementEmissiveFactorUV"},
    {E::eAmbientTextures, "LayerElementAmbientTextures", "LayerElementAmbientUV"},
    {E::eAmbientFactorTextures, "LayerElementAmbientFactorTextures", "LayerElementAmbientFactorUV"},
    {E::eDiffuseFactorTextures, "LayerElementDiffuseFactorTextures", "LayerElementDiffuseFactorUV"},
    {E::eSpecularTextures, "LayerElementSpecularTextures", "LayerElementSpecularUV"},
    {E::eSpecularFactorTextures, "LayerElementSpecularFactorTextures", "LayerElementSpecularFactorUV"},
    {E::eShininessTextures, "LayerElementShininessTextures", "LayerElementShininessUV"},
    {E::eBumpTextures, "LayerElementBumpTextures", "LayerElementBumpUV"},
    {E::eNormalMapTextures, "LayerElementNormalMapTextures", "LayerElementNormalMapUV"},
    {E::eTransparentTextures, "LayerElementTransparentTextures", "LayerElementTransparentUV"},
    {E::eTransparencyFactorTextures, "LayerElementTransparencyFactorTextures", "LayerElementTransparencyFactorUV"},
    {E::eReflectionTextures, "LayerElementReflectionTextures", "LayerElementReflectionUV"},
    {E::eReflectionFactorTextures, "LayerElementReflectionFactorTextures", "LayerElementReflectionFactorUV"},
};

NormalItemOfPoint::NormalItemOfPoint(const VQmtGeometry& geometry, const VQmtLayerElementNormal& element)
    : mElement(element), mIndexed(element.GetReferenceMode() != E::eDirect),
      mByCorner(element.GetMappingMode() == E::eByPolygonVertex)
{
    if (!mIndexed || !mByCorner || geometry.GetAttributeType() != VQmtNodeAttribute::eMesh)
        return;
    const VQmtMesh& mesh = static_cast<const VQmtMesh&>(geometry);
    mFirstCorner.assign(static_cast<size_t>(mesh.GetControlPointsCount()), -1);
    const int* corners = mesh.GetPolygonVertices();
    for (int v = mesh.GetPolygonVertexCount() - 1; corners != nullptr && v >= 0; --v) {
        if (corners[v] >= 0 && static_cast<size_t>(corners[v]) < mFirstCorner.size())
            mFirstCorner[static_cast<size_t>(corners[v])] = v;
    }
}

int NormalItemOfPoint::operator()(int i) const
{
    if (!mIndexed)
        return i;
    int position = i;
    if (mByCorner)
        position = i >= 0 && static_cast<size_t>(i) < mFirstCorner.size() ? mFirstCorner[static_cast<size_t>(i)] : -1;
    const VQmtLayerElementArrayTemplate<int>& indices = mElement.GetIndexArray();
    return position >= 0 && position < indices.GetCount() ? indices.GetAt(position) : -1;
}
} // namespace qmt6
