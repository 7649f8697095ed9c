#include "vqmtio/qmt6/Qmt6GeometryRecords.h"

#include "base/math/VQmtVector4.h"
#include "base/math/VQmtXMatrix.h"
#include "scene/geometry/VQmtLayerElementNormal.h"
#include "scene/geometry/VQmtMesh.h"

namespace qmt6 {
namespace {
typedef VQmtLayerElement E;
}

VQmtVector4 PivotPoint(const VQmtXMatrix& pivot, const VQmtVector4& point)
{
    const double* m = pivot.Raw();
    double moved[3];
    for (int j = 0; j < 3; ++j) {
        // The order of the sums of the matrix product, for the same bits.
        double term[3];
        for (int i = 0; i < 3; ++i)
            term[i] = m[4 * i + j] != 0.0 ? point[i] * m[4 * i + j] : 0.0;
        moved[j] = term[0] + term[1] + term[2] + m[12 + j];
    }
    return VQmtVector4(moved[0], moved[1], moved[2], 0.0);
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
