// Triangulation of patches and legacy NURBS surfaces, and patches turned
// into NURBS surfaces.

#include "scene/geometry/VQmtGeometryConverter.h"

#include "base/surface/VQMTNURBSurfaceEvaluator.h"
#include "base/surface/VQMTSurfaceEvaluator.h"
#include "scene/geometry/VQmtLayer.h"
#include "scene/geometry/VQmtLayerElementNormal.h"
#include "scene/geometry/VQmtLayerElementUV.h"
#include "scene/geometry/VQmtMesh.h"
#include "scene/geometry/VQmtNurb.h"
#include "scene/geometry/VQmtNurbsSurface.h"
#include "scene/geometry/VQmtPatch.h"
#include "scene/geometry/VQmtShape.h"
#include "base/surface/VQmtWeightedMapping.h"
#include "scene/graph/VQmtNode.h"

#include <climits>
#include <cmath>

namespace {

typedef VQmtLayerElement E;

// The geometry's first uCount x vCount points for an evaluator to read:
// the points themselves when there are that many, else a copy padded with
// zero points, so that the evaluator never reads past them. A grid larger
// than limit points is none at all: counts that no real points back (a
// damaged file's) never size an allocation.
class GridSource
{
public:
    GridSource(const VQmtGeometryBase& geometry, int uCount, int vCount, int limit)
    {
        const long long wanted = uCount > 0 && vCount > 0 ? static_cast<long long>(uCount) * vCount : 0;
        if (wanted == 0 || wanted > limit) {
            return;
        }
        VQmtVector4* points = geometry.GetControlPoints();
        const int count = points != nullptr ? geometry.GetControlPointsCount() : 0;
        mCountU = static_cast<unsigned>(uCount);
        mCountV = static_cast<unsigned>(vCount);
        if (count >= wanted) {
            mPoints = reinterpret_cast<double*>(points);
            return;
        }
        mCopy.assign(static_cast<size_t>(wanted), VQmtVector4());
        for (int i = 0; i < count; ++i) {
            mCopy[static_cast<size_t>(i)] = points[i];
        }
        mPoints = reinterpret_cast<double*>(mCopy.data());
    }
    double* Points() const { return mPoints; }
    // The counts to evaluate: 0 and 0 for no grid.
    unsigned CountU() const { return mCountU; }
    unsigned CountV() const { return mCountV; }
    size_t Size() const { return static_cast<size_t>(mCountU) * mCountV; }

private:
    std::vector<VQmtVector4> mCopy;
    double* mPoints = nullptr;
    unsigned mCountU = 0;
    unsigned mCountV = 0;
};

// A step scaled by the factor, kept within what the evaluator takes.
unsigned ScaledStep(int step, double factor)
{
    const double scaled = std::floor(static_cast<double>(step) * factor);
    return scaled > 0 && scaled < 1e6 ? static_cast<unsigned>(scaled) : 0;
}

// Evaluates into the geometry's points and its layer-0 normals (one per
// point, made here), X x Y of them, weights 1, and records the blending
// weights into the mapping when one is given.
void EvaluateInto(VQmtGeometryConverter& converter, VQMTSurfaceEvaluator& evaluator, VQmtGeometryBase& target,
                  VQmtWeightedMapping* mapping)
{
    const long long count = static_cast<long long>(evaluator.GetCurvePointCountX()) * evaluator.GetCurvePointCountY();
    target.InitControlPoints(count > 0 && count <= INT_MAX ? static_cast<int>(count) : 0);
    target.InitNormals(0);
    VQmtVector4* points = target.GetControlPoints();
    const int pointCount = points != nullptr ? target.GetControlPointsCount() : 0;
    for (int i = 0; i < pointCount; ++i) {
        points[i][3] = 1.0;
    }
    converter.InitializeWeightInNormals(&target);
    if (pointCount == 0) {
        return;
    }
    VQmtLayerElementArrayTemplate<VQmtVector4>* normals = target.GetNormals();
    VQmtVector4* normalItems = normals != nullptr && normals->GetCount() == pointCount
                                   ? normals->GetLocked(VQmtLayerElementArray::eReadWriteLock)
                                   : nullptr;
    std::vector<VQmtVector4> spare;
    if (normalItems == nullptr) {
        spare.assign(static_cast<size_t>(pointCount), VQmtVector4(0, 0, 0, 1));
    }
    evaluator.SetDestinationArray(reinterpret_cast<double*>(points));
    evaluator.SetDestinationNormalArray(reinterpret_cast<double*>(normalItems != nullptr ? normalItems : spare.data()));
    evaluator.EvaluateSurface(mapping);
    if (normalItems != nullptr) {
        normals->Release(&normalItems);
    }
}

// Knots that make a NURBS direction of the patch type evaluate as the patch:
// uniform for B-splines, clamped and uniform for linear directions, clamped
// with every third knot repeated for Bezier directions (one Bezier span per
// three points). Exactly count knots are written.
void FillPatchKnots(double* knots, int count, VQmtPatch::EPatchType type)
{
    if (knots == nullptr || count <= 0) {
        return;
    }
    for (int i = 0; i < count; ++i) {
        double value = 0;
        switch (type) {
        case VQmtPatch::eBSpline:
            value = i;
            break;
        case VQmtPatch::eLinear:
            value = i == 0 ? 0 : i == count - 1 ? (count >= 3 ? count - 3 : 0) : i - 1;
            break;
        default:
        {
            const int spans = (count - 2) / 3;
            value = i == 0 ? 0 : (i - 1) / 3 < spans ? (i - 1) / 3 : spans - 1;
            if (value < 0) {
                value = 0;
            }
            break;
        }
        }
        knots[i] = value;
    }
}

bool ConvertiblePatchType(VQmtPatch::EPatchType type)
{
    return type == VQmtPatch::eBezier || type == VQmtPatch::eBSpline || type == VQmtPatch::eLinear;
}

int PatchOrder(VQmtPatch::EPatchType type)
{
    return type == VQmtPatch::eLinear ? 2 : 4;
}

template <class T>
typename T::ENurbType PatchForm(VQmtPatch::EPatchType type, bool closed)
{
    if (closed && type == VQmtPatch::eBSpline) {
        return static_cast<typename T::ENurbType>(0);
    }
    if (closed && type == VQmtPatch::eLinear) {
        return static_cast<typename T::ENurbType>(1);
    }
    return static_cast<typename T::ENurbType>(2);
}

} // namespace

// ---- Surface triangulation ------------------------------------------------------------

VQmtMesh* VQmtGeometryConverter::CreateMeshFromParametricSurface(const VQmtGeometry* geometry)
{
    VQmtMesh* mesh = geometry != nullptr ? VQmtMesh::Create(mManager, "") : nullptr;
    if (mesh != nullptr) {
        mesh->CopyLayers(*geometry);
        mesh->CopyPivot(geometry);
    }
    return mesh;
}

VQmtMesh* VQmtGeometryConverter::TriangulateSurface(const VQmtGeometry* surface, double stepFactor, bool carry,
                                                    VQmtWeightedMapping** mappingOut)
{
    const VQmtPatch* patch = dynamic_cast<const VQmtPatch*>(surface);
    const VQmtNurb* nurb = dynamic_cast<const VQmtNurb*>(surface);
    if (patch == nullptr && nurb == nullptr) {
        return nullptr;
    }
    VQmtMesh* mesh = CreateMeshFromParametricSurface(surface);
    if (mesh == nullptr) {
        return nullptr;
    }
    const int uCount = patch != nullptr ? patch->GetUCount() : nurb->GetUCount();
    const int vCount = patch != nullptr ? patch->GetVCount() : nurb->GetVCount();
    const GridSource source(*surface, uCount, vCount, surface->GetControlPointsCount());

    // What a NURBS evaluator reads beside the points; it keeps no copy.
    std::vector<double> weights;
    std::vector<double> scratch;
    std::vector<double> uKnots;
    std::vector<double> vKnots;
    VQMTSurfaceEvaluator* evaluator = nullptr;
    if (patch != nullptr) {
        evaluator = QMTCreateGeneralUniformSurface(patch->GetUType(), patch->GetVType());
        evaluator->SetEvaluationModeU(patch->GetUClosed() ? 1 : 0);
        evaluator->SetEvaluationModeV(patch->GetVClosed() ? 1 : 0);
        evaluator->SetEvaluationStepU(ScaledStep(patch->GetUStep(), stepFactor));
        evaluator->SetEvaluationStepV(ScaledStep(patch->GetVStep(), stepFactor));
        evaluator->SetSourceArray(source.Points(), source.CountU(), source.CountV());
    } else {
        evaluator = VQMTNURBSurfaceEvaluatorCreate(nurb->GetUOrder(), nurb->GetVOrder());
        evaluator->SetEvaluationModeU(nurb->GetUType() != VQmtNurb::eOpen ? 1 : 0);
        evaluator->SetEvaluationModeV(nurb->GetVType() != VQmtNurb::eOpen ? 1 : 0);
        evaluator->SetEvaluationStepU(ScaledStep(nurb->GetUStep(), stepFactor));
        evaluator->SetEvaluationStepV(ScaledStep(nurb->GetVStep(), stepFactor));
        evaluator->SetSourceArray(source.Points(), source.CountU(), source.CountV());
        const size_t points = source.Size();
        const VQmtVector4* items = reinterpret_cast<const VQmtVector4*>(source.Points());
        weights.resize(points);
        for (size_t i = 0; i < points; ++i) {
            weights[i] = items[i][3];
        }
        scratch.assign(points * 3, 0.0);
        if (nurb->GetUKnotVector() != nullptr) {
            uKnots.assign(nurb->GetUKnotVector(), nurb->GetUKnotVector() + nurb->GetUKnotCount());
        }
        if (nurb->GetVKnotVector() != nullptr) {
            vKnots.assign(nurb->GetVKnotVector(), nurb->GetVKnotVector() + nurb->GetVKnotCount());
        }
        evaluator->SetAuxSourceArray(1, uKnots.empty() ? nullptr : uKnots.data());
        evaluator->SetAuxSourceArray(2, vKnots.empty() ? nullptr : vKnots.data());
        evaluator->SetAuxSourceArray(0, weights.empty() ? nullptr : weights.data());
        evaluator->SetAuxSourceArray(5, scratch.empty() ? nullptr : scratch.data());
    }

    const int x = evaluator->GetCurvePointCountX();
    const int y = evaluator->GetCurvePointCountY();
    const long long gridCount = static_cast<long long>(x) * y;
    VQmtWeightedMapping* mapping = new VQmtWeightedMapping(
        surface->GetControlPointsCount(), gridCount > 0 && gridCount <= INT_MAX ? static_cast<int>(gridCount) : 0);
    EvaluateInto(*this, *evaluator, *mesh, mapping);
    if (carry) {
        ConvertShapes(surface, mesh, evaluator, uCount, vCount);
        ConvertClusters(surface, mesh, mapping);
    }
    TriangulateContinuousSurface(mesh, evaluator, mesh->GetControlPointsCount() > 0 ? x : 0, y, false);
    evaluator->Destroy();
    if (mappingOut != nullptr) {
        *mappingOut = mapping;
    } else {
        delete mapping;
    }
    return mesh;
}

VQmtMesh* VQmtGeometryConverter::TriangulatePatch(const VQmtPatch* patch)
{
    return TriangulateSurface(patch, 1.0, true, nullptr);
}

VQmtMesh* VQmtGeometryConverter::TriangulateNurb(const VQmtNurb* nurb)
{
    return TriangulateSurface(nurb, 1.0, true, nullptr);
}

void VQmtGeometryConverter::TriangulateContinuousSurface(VQmtMesh* mesh, VQMTSurfaceEvaluator* evaluator, int x, int y,
                                                         bool flip)
{
    if (mesh == nullptr || evaluator == nullptr || x <= 0 || y <= 0 ||
        static_cast<long long>(x) * y > mesh->GetControlPointsCount()) {
        return;
    }
    const bool closedU = evaluator->mEvaluationModeU == 1;
    const bool closedV = evaluator->mEvaluationModeV == 1;

    VQmtLayer* layer = mesh->GetLayer(0, E::eUV);
    VQmtLayerElementUV* uvs = layer != nullptr ? layer->GetUVs(E::eDiffuseTextures) : nullptr;
    if (uvs == nullptr) {
        if (mesh->GetLayerCount() == 0) {
            mesh->CreateLayer();
        }
        layer = mesh->GetLayer(0);
        uvs = layer != nullptr ? VQmtLayerElementUV::Create(mesh, "") : nullptr;
        if (uvs == nullptr) {
            return;
        }
        layer->SetUVs(uvs, E::eDiffuseTextures);
    }
    uvs->SetMappingMode(E::eByPolygonVertex);
    uvs->SetReferenceMode(E::eIndexToDirect);
    VQmtLayerElementArrayTemplate<VQmtVector2>& values = uvs->GetDirectArray();
    VQmtLayerElementArrayTemplate<int>& indices = uvs->GetIndexArray();
    // One index per corner of the mesh, whose polygons start here.
    indices.Clear();

    const double du = closedU ? x : x - 1;
    const double dv = closedV ? y : y - 1;
    // Four corners (lower left A, lower right B, upper left C, upper right
    // D) with their UVs in the order given; two triangles.
    struct Corner
    {
        int point;
        double u;
        double v;
        int uv;
    };
    auto cell = [&](Corner a, Corner b, Corner c, Corner d, bool seamOrder) {
        Corner* order[4] = {&a, &b, &c, &d};
        if (seamOrder) {
            order[1] = &d;
            order[3] = &b;
        }
        for (Corner* corner : order) {
            corner->uv = values.Add(VQmtVector2(corner->u, corner->v));
        }
        const Corner* triangles[2][3] = {{&a, &c, &b}, {&b, &c, &d}};
        const Corner* flipped[2][3] = {{&a, &b, &c}, {&b, &d, &c}};
        for (int t = 0; t < 2; ++t) {
            mesh->BeginPolygon(-1, -1, -1, true);
            for (int i = 0; i < 3; ++i) {
                const Corner* corner = flip ? flipped[t][i] : triangles[t][i];
                if (mesh->mPolygonVertices.Add(corner->point) >= 0) {
                    ++mesh->mPolygons[mesh->mPolygons.GetCount() - 1].mSize;
                }
                indices.Add(corner->uv);
            }
            mesh->EndPolygon();
        }
    };
    auto u = [&](int c) { return du > 0 ? c / du : 0.0; };
    auto v = [&](int r) { return dv > 0 ? r / dv : 0.0; };
    for (int r = 0; r + 1 < y; ++r) {
        for (int c = 0; c + 1 < x; ++c) {
            const int a = r * x + c;
            cell({a, u(c), v(r), 0}, {a + 1, u(c + 1), v(r), 0}, {a + x, u(c), v(r + 1), 0},
                 {a + x + 1, u(c + 1), v(r + 1), 0}, false);
        }
        if (closedU) {
            const int a = r * x + x - 1;
            const int b = r * x;
            const double seam = (x - 1.0) / x;
            cell({a, seam, v(r), 0}, {b, 1, v(r), 0}, {a + x, seam, v(r + 1), 0}, {b + x, 1, v(r + 1), 0}, true);
        }
    }
    if (closedV) {
        const double seam = (y - 1.0) / y;
        for (int c = 0; c + 1 < x; ++c) {
            const int a = (y - 1) * x + c;
            cell({a, u(c), seam, 0}, {a + 1, u(c + 1), seam, 0}, {c, u(c), 1, 0}, {c + 1, u(c + 1), 1, 0}, false);
        }
        if (closedU) {
            const double seamU = (x - 1.0) / x;
            cell({x * y - 1, seamU, seam, 0}, {(y - 1) * x, 1, seam, 0}, {x - 1, seamU, 1, 0}, {0, 1, 1, 0}, true);
        }
    }
}

void VQmtGeometryConverter::ConvertShapes(const VQmtGeometry* source, VQmtMesh* mesh, VQMTSurfaceEvaluator* evaluator,
                                          int uCount, int vCount)
{
    if (source == nullptr || mesh == nullptr || evaluator == nullptr) {
        return;
    }
    for (int s = 0; s < source->GetShapeCount(); ++s) {
        const VQmtShape* shape = source->GetShape(s);
        VQmtShape* clone = shape != nullptr ? shape->TypedClone(nullptr, VQmtObject::eFullClone) : nullptr;
        if (clone == nullptr) {
            continue;
        }
        const GridSource points(*shape, uCount, vCount, source->GetControlPointsCount());
        evaluator->SetSourceArray(points.Points(), points.CountU(), points.CountV());
        EvaluateInto(*this, *evaluator, *clone, nullptr);
        mesh->AddShape(clone, source->GetShapeName(s));
    }
}

bool VQmtGeometryConverter::AddTriangulatedMeshGeometry(VQmtNode* node, double factor)
{
    VQmtGeometry* geometry = node != nullptr ? node->GetGeometry() : nullptr;
    if (geometry == nullptr || !(factor > 0)) {
        return false;
    }
    const VQmtNodeAttribute::EAttributeType type = geometry->GetAttributeType();
    if (type != VQmtNodeAttribute::eNurb && type != VQmtNodeAttribute::ePatch) {
        return false;
    }
    VQmtWeightedMapping* mapping = nullptr;
    VQmtMesh* mesh = TriangulateSurface(geometry, factor, false, &mapping);
    if (mesh == nullptr) {
        return false;
    }
    const bool added = AddAlternateGeometry(node, geometry, mesh, mapping, true);
    if (node->GetNodeAttributeIndex(mesh) < 0) {
        // Refused before anything was attached: mesh and mapping are ours.
        delete mapping;
        mesh->Destroy();
    }
    return added;
}

// ---- From patches ------------------------------------------------------------------------------

template <class T>
T* VQmtGeometryConverter::CreateFromPatch(const VQmtPatch* patch)
{
    if (patch == nullptr || !ConvertiblePatchType(patch->GetUType()) || !ConvertiblePatchType(patch->GetVType())) {
        return nullptr;
    }
    T* surface = T::Create(mManager, "");
    if (surface == nullptr) {
        return nullptr;
    }
    surface->CopyDeformers(patch);
    surface->CopyShapes(patch);
    surface->CopyLayers(*patch);
    surface->CopyPivot(patch);
    surface->SetOrder(PatchOrder(patch->GetUType()), PatchOrder(patch->GetVType()));
    surface->InitControlPoints(patch->GetUCount(), PatchForm<T>(patch->GetUType(), patch->GetUClosed()),
                               patch->GetVCount(), PatchForm<T>(patch->GetVType(), patch->GetVClosed()));
    surface->SetStep(patch->GetUStep(), patch->GetVStep());
    FillPatchKnots(surface->GetUKnotVector(), surface->GetUKnotCount(), patch->GetUType());
    FillPatchKnots(surface->GetVKnotVector(), surface->GetVKnotCount(), patch->GetVType());

    VQmtVector4* to = surface->GetControlPoints();
    const VQmtVector4* from = patch->GetControlPoints();
    const int count = to != nullptr ? surface->GetControlPointsCount() : 0;
    const int available = from != nullptr ? patch->GetControlPointsCount() : 0;
    for (int i = 0; i < count; ++i) {
        to[i] = i < available ? from[i] : VQmtVector4();
        to[i][3] = 1.0;
    }
    return surface;
}

VQmtNurbsSurface* VQmtGeometryConverter::CreateNurbsSurfaceFromPatch(const VQmtPatch* patch)
{
    return CreateFromPatch<VQmtNurbsSurface>(patch);
}

VQmtNurb* VQmtGeometryConverter::CreateNurbFromPatch(const VQmtPatch* patch)
{
    return CreateFromPatch<VQmtNurb>(patch);
}

VQmtNurbsSurface* VQmtGeometryConverter::ConvertPatchToNurbsSurface(const VQmtPatch* patch)
{
    VQmtNurbsSurface* surface = CreateNurbsSurfaceFromPatch(patch);
    CheckForZeroWeightInShape(surface);
    return surface;
}

VQmtNurb* VQmtGeometryConverter::ConvertPatchToNurb(const VQmtPatch* patch)
{
    VQmtNurb* nurb = CreateNurbFromPatch(patch);
    CheckForZeroWeightInShape(nurb);
    return nurb;
}

void VQmtGeometryConverter::CheckForZeroWeightInShape(VQmtGeometry* geometry)
{
    for (int s = 0; geometry != nullptr && s < geometry->GetShapeCount(); ++s) {
        VQmtShape* shape = geometry->GetShape(s);
        if (shape == nullptr) {
            continue;
        }
        VQmtVector4* points = shape->GetControlPoints();
        for (int i = 0; points != nullptr && i < shape->GetControlPointsCount(); ++i) {
            if (!(points[i][3] > 0)) {
                points[i][3] = 1.0;
            }
        }
        for (int l = 0; l < shape->GetLayerCount(E::eNormal); ++l) {
            VQmtLayer* layer = shape->GetLayer(l, E::eNormal);
            VQmtLayerElementNormal* normals = layer != nullptr ? layer->GetNormals() : nullptr;
            if (normals == nullptr) {
                continue;
            }
            VQmtLayerElementArrayTemplate<VQmtVector4>& array = normals->GetDirectArray();
            for (int i = 0; i < array.GetCount(); ++i) {
                VQmtVector4 normal = array.GetAt(i);
                if (!(normal[3] > 0)) {
                    normal[3] = 1.0;
                    array.SetAt(i, normal);
                }
            }
        }
    }
}

void VQmtGeometryConverter::InitializeWeightInControlPoints(VQmtGeometryBase* geometry)
{
    VQmtVector4* points = geometry != nullptr ? geometry->GetControlPoints() : nullptr;
    for (int i = 0; points != nullptr && i < geometry->GetControlPointsCount(); ++i) {
        points[i][3] = 1.0;
    }
}
