/*
 * Copies and flips NURBS surfaces of two kinds, converts each kind into the other, and puts
 * converted geometry in a node's place along with its shape animation. A conversion that exchanges
 * U and V works on a temporary: the source is duplicated, the duplicate is flipped with its
 * shapes, skin indices and curves, ConvertNurbs copies it across unchanged, and DestroyTemporary
 * disposes of it. The in-place forms go through ReplaceGeometry, which checks the attribute type
 * and then hands over to CarryShapeAnimation. There the shape curves must be copied before the old
 * geometry may be destroyed.
 */
#include "scene/geometry/VQmtGeometryConverter.h"

#include "animation/fcurve/VFCurve.h"
#include "base/core/VString.h"
#include "scene/geometry/VQmtCluster.h"
#include "scene/geometry/VQmtNurb.h"
#include "scene/geometry/VQmtNurbsCurve.h"
#include "scene/geometry/VQmtNurbsSurface.h"
#include "scene/geometry/VQmtPatch.h"
#include "scene/geometry/VQmtShape.h"
#include "scene/geometry/VQmtSkin.h"
#include "scene/graph/VQmtScene.h"
#include "scene/graph/VQmtNode.h"

#include <cstring>
#include <functional>
#include <vector>

namespace {

// ---- What the two surface kinds name differently ---------------------------------

int UForm(const VQmtNurb& nurb)
{
    // The two kinds name their form getters differently, so these overloads give the templates
    // below one spelling. The form travels as a plain int because each kind is addressed through
    // its own ENurbType.
    return nurb.GetUType();
}

int VForm(const VQmtNurb& nurb)
{
    return nurb.GetVType();
}

int UForm(const VQmtNurbsSurface& surface)
{
    return surface.GetNurbUType();
}

int VForm(const VQmtNurbsSurface& surface)
{
    return surface.GetNurbVType();
}

// Periodic and closed keep their number; anything else is open.
template <class T>
typename T::ENurbType CarriedForm(int form)
{
    // Forms 0 and 1 pass through and everything else collapses to 2, so a value that the target
    // kind does not know can't reach its setters: 1 stays 1, while 7 or -1 becomes 2.
    return static_cast<typename T::ENurbType>(form == 0 || form == 1 ? form : 2);
}

// The multiplicity vectors of a legacy surface, U then V; the other kind has
// none.
void SaveMultiplicities(const VQmtNurbsSurface&, std::vector<int>&, std::vector<int>&) {}

// Relies on one multiplicity per control point of the direction, hence the lengths GetUCount and
// GetVCount. A null vector leaves the output empty, which RestoreMultiplicities takes as nothing
// to write.
void SaveMultiplicities(const VQmtNurb& nurb, std::vector<int>& u, std::vector<int>& v)
{
    if (const int* items = nurb.GetUMultiplicityVector()) {
        u.assign(items, items + nurb.GetUCount());
    }
    if (const int* items = nurb.GetVMultiplicityVector()) {
        v.assign(items, items + nurb.GetVCount());
    }
}

void RestoreMultiplicities(VQmtNurbsSurface&, const std::vector<int>&, const std::vector<int>&) {}

// Runs after the surface has its new counts, so the caller passes the old V values as u and the
// old U values as v. Each loop stops at the shorter of the surface's count and the saved length;
// entries beyond that keep what the surface put there.
void RestoreMultiplicities(VQmtNurb& nurb, const std::vector<int>& u, const std::vector<int>& v)
{
    int* items = nurb.GetUMultiplicityVector();
    for (int i = 0; items != nullptr && i < nurb.GetUCount() && static_cast<size_t>(i) < u.size(); ++i) {
        items[i] = u[static_cast<size_t>(i)];
    }
    items = nurb.GetVMultiplicityVector();
    for (int i = 0; items != nullptr && i < nurb.GetVCount() && static_cast<size_t>(i) < v.size(); ++i) {
        items[i] = v[static_cast<size_t>(i)];
    }
}

// ---- Shared steps -------------------------------------------------------------------

std::vector<double> SavedKnots(const double* knots, int count)
{
    // Returns an independent copy, so the values survive when the surface is set up again with
    // other counts. Null or an empty range gives an empty vector.
    return knots != nullptr && count > 0 ? std::vector<double>(knots, knots + count) : std::vector<double>();
}

// Copies only the common length, so vectors of unequal size neither overrun nor fail; surplus
// target knots keep their values. A null on either side is accepted, which covers the data() of an
// empty saved vector.
void CopyKnots(double* target, int targetCount, const double* source, int sourceCount)
{
    if (target == nullptr || source == nullptr) {
        return;
    }
    for (int i = 0; i < targetCount && i < sourceCount; ++i) {
        target[i] = source[i];
    }
}

// Exchanges U and V of a surface: orders, counts, steps, forms, knot (and
// multiplicity) vectors, and the control points, point (u, v) moving from
// entry v * uCount + u to entry u * vCount + v.
template <class T>
void SwapDirections(T& surface)
{
    // Everything is read into locals before the first setter runs, because the setters below
    // overwrite the same surface; reading V after U had been set would give back the new value
    // instead of the old one.
    const int uCount = surface.GetUCount();
    const int vCount = surface.GetVCount();
    const std::vector<double> uKnots = SavedKnots(surface.GetUKnotVector(), surface.GetUKnotCount());
    const std::vector<double> vKnots = SavedKnots(surface.GetVKnotVector(), surface.GetVKnotCount());
    std::vector<int> uMultiplicities;
    std::vector<int> vMultiplicities;
    SaveMultiplicities(surface, uMultiplicities, vMultiplicities);
    const VQmtVector4* points = surface.GetControlPoints();
    const int pointCount = points != nullptr ? surface.GetControlPointsCount() : 0;
    // A real copy is needed: InitControlPoints sets the surface up with new points, so the pointer
    // read above must not be used after that call. Without points the range is empty.
    const std::vector<VQmtVector4> old(points, points + pointCount);
    const int uStep = surface.GetUStep();
    const int vStep = surface.GetVStep();
    const typename T::ENurbType uType = CarriedForm<T>(UForm(surface));
    const typename T::ENurbType vType = CarriedForm<T>(VForm(surface));

    // From here on each V value goes into the U slot and the reverse. Knots and multiplicities are
    // written only after the orders and counts are set, since the vectors are fetched again and
    // clipped to the lengths they have by then.
    surface.SetOrder(surface.GetVOrder(), surface.GetUOrder());
    surface.InitControlPoints(vCount, vType, uCount, uType);
    surface.SetStep(vStep, uStep);
    CopyKnots(surface.GetUKnotVector(), surface.GetUKnotCount(), vKnots.data(), static_cast<int>(vKnots.size()));
    CopyKnots(surface.GetVKnotVector(), surface.GetVKnotCount(), uKnots.data(), static_cast<int>(uKnots.size()));
    RestoreMultiplicities(surface, vMultiplicities, uMultiplicities);

    VQmtVector4* flipped = surface.GetControlPoints();
    const long long flippedCount = surface.GetControlPointsCount();
    // With 3 points along U and 2 along V, point (u 2, v 0) moves from entry 0 * 3 + 2 = 2 to
    // entry 2 * 2 + 0 = 4. The indices are long long so that the products can't overflow an int.
    for (long long u = 0; flipped != nullptr && u < uCount; ++u) {
        for (long long v = 0; v < vCount; ++v) {
            const long long from = v * uCount + u;
            const long long to = u * vCount + v;
            // Skips entries that either array does not hold, for a surface whose point count does
            // not match its U and V counts.
            if (from < pointCount && to < flippedCount) {
                flipped[to] = old[static_cast<size_t>(from)];
            }
        }
    }
}

// Renumbers the indices of the clusters of the geometry's first skin as the
// points of a uCount x vCount grid whose directions are exchanged. Indices
// outside the grid name no point of it and stay as they are.
void RenumberClusterLinks(VQmtGeometry& geometry, int uCount, int vCount)
{
    // The counts must be those from before the exchange. The positive check also protects the
    // division and the remainder by uCount below.
    if (uCount <= 0 || vCount <= 0 || geometry.GetDeformerCount(VQmtDeformer::eSKIN) <= 0) {
        return;
    }
    VQmtSkin* skin = dynamic_cast<VQmtSkin*>(geometry.GetDeformer(0, VQmtDeformer::eSKIN));
    if (skin == nullptr) {
        return;
    }
    // Widened before multiplying, so that the bound itself can't overflow for a large grid.
    const long long points = static_cast<long long>(uCount) * vCount;
    for (int c = 0; c < skin->GetClusterCount(); ++c) {
        VQmtCluster* cluster = skin->GetCluster(c);
        int* indices = cluster != nullptr ? cluster->GetControlPointIndices() : nullptr;
        const int count = indices != nullptr ? cluster->GetControlPointIndicesCount() : 0;
        for (int k = 0; k < count; ++k) {
            const int index = indices[k];
            if (index >= 0 && index < points) {
                // The quotient is the old v and the remainder the old u, giving the same target as
                // SwapDirections. With uCount 3 and vCount 2, index 2 becomes 0 + 2 * 2 = 4, and
                // index 5 becomes 1 + 2 * 2 = 5.
                indices[k] = index / uCount + vCount * (index % uCount);
            }
        }
    }
}

// Overwrites w alone; x, y and z stay as stored and are not divided by the former weight.
void SetWeightsToOne(VQmtGeometryBase& geometry)
{
    VQmtVector4* points = geometry.GetControlPoints();
    const int count = points != nullptr ? geometry.GetControlPointsCount() : 0;
    for (int i = 0; i < count; ++i) {
        points[i][3] = 1.0;
    }
}

} // namespace

// The manager is borrowed: the destructor releases nothing, so the manager has to stay valid for
// as long as the converter is used. The null mConvertedMaterial means that no material element has
// been converted yet.
VQmtGeometryConverter::VQmtGeometryConverter(VQmtSdkManager* manager) : mManager(manager), mConvertedMaterial(nullptr)
{
}

VQmtGeometryConverter::~VQmtGeometryConverter() {}

// ---- Between the two NURBS surface kinds ------------------------------------------------

template <class Destination, class Source>
void VQmtGeometryConverter::ConvertNurbs(Destination* destination, const Source* source)
{
    // Null on either side is a silent no-op, so a caller can't tell from here whether anything was
    // copied.
    if (destination == nullptr || source == nullptr) {
        return;
    }
    // The destination gets its orders, counts and forms first, because the copies below write into
    // the arrays it then holds and are limited by their sizes.
    destination->SetOrder(source->GetUOrder(), source->GetVOrder());
    destination->InitControlPoints(source->GetUCount(), CarriedForm<Destination>(UForm(*source)), source->GetVCount(),
                                   CarriedForm<Destination>(VForm(*source)));

    const VQmtVector4* from = source->GetControlPoints();
    VQmtVector4* to = destination->GetControlPoints();
    const int sourceCount = source->GetControlPointsCount();
    const int count =
        sourceCount < destination->GetControlPointsCount() ? sourceCount : destination->GetControlPointsCount();
    if (from != nullptr && to != nullptr && count > 0) {
        // Copied as raw bytes, entry for entry. That is right only because both surfaces now have
        // the same U and V counts and keep their points in the same order; a caller who wants U
        // and V exchanged must flip the source beforehand.
        memcpy(static_cast<void*>(to), from, static_cast<size_t>(count) * sizeof(VQmtVector4));
    }
    CopyKnots(destination->GetUKnotVector(), destination->GetUKnotCount(), source->GetUKnotVector(),
              source->GetUKnotCount());
    CopyKnots(destination->GetVKnotVector(), destination->GetVKnotCount(), source->GetVKnotVector(),
              source->GetVKnotCount());

    destination->SetStep(source->GetUStep(), source->GetVStep());
    destination->SetApplyFlipLinks(source->GetApplyFlipLinks());
    destination->SetApplyFlipUV(source->GetApplyFlipUV());

    // Deformers and shapes refer to points by position, so they fit the destination without
    // renumbering, thanks to the unchanged point order.
    destination->CopyDeformers(source);
    destination->CopyShapes(source);
    destination->CopyLayers(*source);
    destination->CopyPivot(source);
}

// The template body lives in this source file, so other sources can link only against the pairs
// instantiated here. Another pair of kinds needs its own line.
template void VQmtGeometryConverter::ConvertNurbs<VQmtNurb, VQmtNurbsSurface>(VQmtNurb*, const VQmtNurbsSurface*);
template void VQmtGeometryConverter::ConvertNurbs<VQmtNurbsSurface, VQmtNurb>(VQmtNurbsSurface*, const VQmtNurb*);

// ---- Flips ----------------------------------------------------------------------------------

namespace {

// The flip of a surface copy of either kind; flipExtras(flipped) follows the
// exchange of directions for what only one kind holds.
template <class T, class FlipExtras>
void FlipSurface(const VQmtGeometryConverter& converter, T& flipped, bool swapUV, bool swapLinks, FlipExtras flipExtras)
{
    // Kept from before the exchange: RenumberClusterLinks below needs the old grid, while the
    // shapes are flipped with the new counts that the surface reports after SwapDirections.
    const int uCount = flipped.GetUCount();
    const int vCount = flipped.GetVCount();
    if (swapUV) {
        SwapDirections(flipped);
        // Shapes hold one point per point of the surface, in its order.
        for (int s = 0; s < flipped.GetShapeCount(); ++s) {
            converter.FlipControlPoints(flipped.GetShape(s), flipped.GetUCount(), flipped.GetVCount());
        }
        flipExtras(flipped);
    }
    // Independent of swapUV. For the clusters to follow the points through an exchange, both flags
    // have to be set, as the conversions below do.
    if (swapLinks) {
        RenumberClusterLinks(flipped, uCount, vCount);
    }
}

} // namespace

VQmtNurb* VQmtGeometryConverter::FlipNurb(const VQmtNurb* nurb, bool swapUV, bool swapLinks)
{
    VQmtNurb* flipped = nurb != nullptr ? VQmtNurb::Create(mManager, "") : nullptr;
    if (flipped == nullptr) {
        return nullptr;
    }
    *flipped = *nurb;
    // The legacy kind has no curves on its surface to flip, so its extra step is empty. With both
    // flags false the result is a plain copy.
    FlipSurface(*this, *flipped, swapUV, swapLinks, [](VQmtNurb&) {});
    return flipped;
}

VQmtNurbsSurface* VQmtGeometryConverter::FlipNurbsSurface(const VQmtNurbsSurface* surface, bool swapUV, bool swapLinks)
{
    VQmtNurbsSurface* flipped = surface != nullptr ? VQmtNurbsSurface::Create(mManager, surface->GetName()) : nullptr;
    if (flipped == nullptr) {
        return nullptr;
    }
    *flipped = *surface;
    FlipSurface(*this, *flipped, swapUV, swapLinks, [this](VQmtNurbsSurface& flippedSurface) {
        // Curves lying on the surface hold (u, v) in x and y.
        for (int c = 0; c < flippedSurface.GetCurveOnSurfaceCount(); ++c) {
            VQmtNode* node = flippedSurface.GetCurveOnSurface(c);
            // A missing node or a node without a curve ends up as null here, which FlipNurbsCurve
            // ignores.
            FlipNurbsCurve(node != nullptr ? node->GetNurbsCurve() : nullptr);
        }
    });
    return flipped;
}

void VQmtGeometryConverter::FlipControlPoints(VQmtGeometryBase* geometry, int uCount, int vCount) const
{
    VQmtVector4* points = geometry != nullptr ? geometry->GetControlPoints() : nullptr;
    if (points == nullptr || uCount <= 0 || vCount <= 0) {
        return;
    }
    const long long count = geometry->GetControlPointsCount();
    // The regrouping reads entries that earlier steps have already overwritten, so it has to read
    // from a copy.
    const std::vector<VQmtVector4> old(points, points + count);
    for (long long i = 0; i < vCount; ++i) {
        for (long long j = 0; j < uCount; ++j) {
            // Here i is the old u and j the old v. For a surface that was 3 x 2 and is now 2 x 3,
            // i = 2 and j = 0 give to = 2 * 2 + 0 = 4 and from = 2 + 3 * 0 = 2, the same move that
            // SwapDirections makes.
            const long long to = uCount * i + j;
            const long long from = i + vCount * j;
            if (to < count && from < count) {
                points[to] = old[static_cast<size_t>(from)];
            }
        }
    }
}

void VQmtGeometryConverter::FlipNurbsCurve(VQmtNurbsCurve* curve) const
{
    if (curve == nullptr || curve->GetDimension() != VQmtNurbsCurve::e2D) {
        return;
    }
    VQmtVector4* points = curve->GetControlPoints();
    const int count = points != nullptr ? curve->GetControlPointsCount() : 0;
    for (int i = 0; i < count; ++i) {
        // A point (0.25, 0.75) becomes (0.75, 0.25); its z and w are not touched.
        const double x = points[i][0];
        points[i][0] = points[i][1];
        points[i][1] = x;
    }
}

// ---- Conversions ----------------------------------------------------------------------------

VQmtNurbsSurface* VQmtGeometryConverter::ConvertNurbToNurbsSurface(const VQmtNurb* nurb)
{
    if (nurb == nullptr) {
        return nullptr;
    }
    VQmtNurbsSurface* surface = VQmtNurbsSurface::Create(mManager, nurb->GetName());
    if (surface == nullptr) {
        return nullptr;
    }
    // The exchange is made on a temporary of the legacy kind, with the cluster indices renumbered
    // too. If that fails, the surface already created is destroyed, so that a null result leaves
    // no stray object in the manager.
    VQmtNurb* flipped = FlipNurb(nurb, true, true);
    if (flipped == nullptr) {
        surface->Destroy();
        return nullptr;
    }
    ConvertNurbs(surface, flipped);
    DestroyTemporary(flipped);
    return surface;
}

VQmtNurb* VQmtGeometryConverter::ConvertNurbsSurfaceToNurb(const VQmtNurbsSurface* surface)
{
    if (surface == nullptr) {
        return nullptr;
    }
    VQmtNurb* nurb = VQmtNurb::Create(mManager, surface->GetName());
    if (nurb == nullptr) {
        return nullptr;
    }
    // Exchanging U and V turns the surface normal to the other side, as it reverses the cross
    // product of the two directions. A surface marked with flipped normals therefore goes over
    // without the exchange.
    if (surface->GetFlipNormals()) {
        ConvertNurbs(nurb, surface);
    } else {
        VQmtNurbsSurface* flipped = FlipNurbsSurface(surface, true, true);
        if (flipped == nullptr) {
            nurb->Destroy();
            return nullptr;
        }
        ConvertNurbs(nurb, flipped);
        DestroyTemporary(flipped);
    }
    SetWeightsToOne(*nurb);
    return nurb;
}

// The type is tested before convert runs, so a wrong kind of node costs nothing. A null from
// convert leaves the node as it was; otherwise CopyAnimationCurves installs the result and
// disposes of the old geometry where possible, so pointers to the old one must not be used after
// success.
bool VQmtGeometryConverter::ReplaceGeometry(VQmtNode* node, int type,
                                            const std::function<VQmtGeometry*(VQmtGeometry*)>& convert)
{
    VQmtGeometry* geometry = node != nullptr ? node->GetGeometry() : nullptr;
    if (geometry == nullptr || geometry->GetAttributeType() != type) {
        return false;
    }
    VQmtGeometry* converted = convert(geometry);
    return converted != nullptr && CopyAnimationCurves(node, converted);
}

bool VQmtGeometryConverter::ConvertNurbToNurbsSurfaceInPlace(VQmtNode* node)
{
    return ReplaceGeometry(node, VQmtNodeAttribute::eNurb, [this](VQmtGeometry* geometry) {
        return ConvertNurbToNurbsSurface(dynamic_cast<VQmtNurb*>(geometry));
    });
}

bool VQmtGeometryConverter::ConvertNurbsSurfaceToNurbInPlace(VQmtNode* node)
{
    return ReplaceGeometry(node, VQmtNodeAttribute::eNurbsSurface, [this](VQmtGeometry* geometry) {
        return ConvertNurbsSurfaceToNurb(dynamic_cast<VQmtNurbsSurface*>(geometry));
    });
}

bool VQmtGeometryConverter::ConvertPatchToNurbsSurfaceInPlace(VQmtNode* node)
{
    return ReplaceGeometry(node, VQmtNodeAttribute::ePatch, [this](VQmtGeometry* geometry) {
        return ConvertPatchToNurbsSurface(dynamic_cast<VQmtPatch*>(geometry));
    });
}

bool VQmtGeometryConverter::ConvertPatchToNurbInPlace(VQmtNode* node)
{
    return ReplaceGeometry(node, VQmtNodeAttribute::ePatch, [this](VQmtGeometry* geometry) {
        return ConvertPatchToNurb(dynamic_cast<VQmtPatch*>(geometry));
    });
}

// ---- Shape animation ----------------------------------------------------------------------------

bool VQmtGeometryConverter::CopyAnimationCurves(VQmtNode* node, VQmtGeometry* geometry)
{
    // The old geometry is whatever the node carries now, so this has to be called before the new
    // one is attached. If the new one is already the node's geometry, nothing is done and the
    // answer is still true.
    VQmtGeometry* old = node != nullptr ? node->GetGeometry() : nullptr;
    if (old == nullptr || geometry == nullptr) {
        return false;
    }
    CarryShapeAnimation(node, old, geometry, eNodeTakes, true);
    return true;
}

// Works in four steps: collect the take names, copy the old curves, optionally install the new
// geometry, then fill its channels. With install false the node keeps its attribute and the old
// geometry is not destroyed.
void VQmtGeometryConverter::CarryShapeAnimation(VQmtNode* node, VQmtGeometry* old, VQmtGeometry* geometry,
                                                ETakeSource takeSource, bool install)
{
    if (node == nullptr || old == nullptr || geometry == nullptr || old == geometry) {
        return;
    }
    // The default take (index 0) carries no shape animation of its own.
    // A node outside any scene has only its own takes to go by.
    VQmtScene* scene = node->GetScene();
    std::vector<VString> takes;
    if (takeSource == eNodeTakes || scene == nullptr) {
        for (int t = 1; t < node->GetTakeNodeCount(); ++t) {
            const char* name = node->GetTakeNodeName(t);
            takes.push_back(VString(name != nullptr ? name : ""));
        }
    } else {
        VArrayTemplate<VString*> names;
        scene->FillTakeNameArray(names);
        for (int t = 1; t < names.GetCount(); ++t) {
            takes.push_back(names.GetAt(t) != nullptr ? *names.GetAt(t) : VString(""));
        }
        // The strings in the filled array belong to this function. This loop starts at 0, unlike
        // the one above, so that the default take's name is freed as well.
        for (int t = 0; t < names.GetCount(); ++t) {
            delete names.GetAt(t);
        }
    }
    const int shapes = old->GetShapeCount();
    // One flat table with a row per take and a column per shape; null means no curve. With 3
    // shapes, shape 2 of the second listed take is entry 1 * 3 + 2 = 5. A negative shape count is
    // treated as zero.
    std::vector<VFCurve*> kept(takes.size() * static_cast<size_t>(shapes > 0 ? shapes : 0), nullptr);
    for (size_t t = 0; t < takes.size(); ++t) {
        // A take without a name is passed over, and its row stays null, so the second loop skips
        // it too.
        if (takes[t].IsEmpty()) {
            continue;
        }
        for (int s = 0; s < shapes; ++s) {
            if (VFCurve* curve = old->GetShapeChannel(s, false, takes[t].Buffer())) {
                // A copy is kept instead of the channel itself, so the later steps don't depend on
                // the old geometry.
                kept[t * static_cast<size_t>(shapes) + static_cast<size_t>(s)] = curve->Copy();
            }
        }
    }

    if (install) {
        node->SetNodeAttribute(geometry);
    }

    for (size_t t = 0; t < takes.size(); ++t) {
        for (int s = 0; s < shapes; ++s) {
            VFCurve* curve = kept[t * static_cast<size_t>(shapes) + static_cast<size_t>(s)];
            // The channel is requested with true only when a curve was kept; the search in the old
            // geometry passes false, so looking there does not add channels.
            VFCurve* channel = curve != nullptr ? geometry->GetShapeChannel(s, true, takes[t].Buffer()) : nullptr;
            if (channel != nullptr) {
                channel->CopyFrom(*curve, true);
            }
        }
    }

    // A geometry instanced on other nodes stays theirs.
    if (install && old->GetRootProperty().GetDstObjectCount(VQmtNode::ClassId) == 0) {
        old->Destroy();
    }
    // The copies were only carriers between the two geometries and are destroyed once their
    // contents have been copied into the new channels.
    for (VFCurve* curve : kept) {
        if (curve != nullptr) {
            curve->Destroy();
        }
    }
}

// For temporaries only: it destroys the shapes and deformers without asking whether anything else
// uses them. The geometry itself goes last, because its lists are needed to find the rest.
void VQmtGeometryConverter::DestroyTemporary(VQmtGeometry* geometry)
{
    if (geometry == nullptr) {
        return;
    }
    for (int s = 0; s < geometry->GetShapeCount(); ++s) {
        if (VQmtShape* shape = geometry->GetShape(s)) {
            shape->Destroy();
        }
    }
    geometry->ClearShape();
    // A skin takes its clusters along.
    while (geometry->GetDeformerCount() > 0) {
        if (VQmtDeformer* deformer = geometry->RemoveDeformer(geometry->GetDeformerCount() - 1)) {
            deformer->Destroy();
        }
    }
    if (VQmtNurbsSurface* surface = dynamic_cast<VQmtNurbsSurface*>(geometry)) {
        // The curve nodes are listed first, because disconnecting them empties the surface's own
        // list.
        std::vector<VQmtNode*> curves;
        for (int c = 0; c < surface->GetCurveOnSurfaceCount(); ++c) {
            curves.push_back(surface->GetCurveOnSurface(c));
        }
        surface->GetRootProperty().DisconnectAllSrcObject(VQmtNode::ClassId);
        for (VQmtNode* curve : curves) {
            // Counted after the surface has let go, so a remaining destination means that
            // something else still uses the curve, and it is left alive.
            if (curve != nullptr && curve->GetRootProperty().GetDstObjectCount() == 0) {
                curve->Destroy();
            }
        }
    }
    geometry->Destroy();
}
