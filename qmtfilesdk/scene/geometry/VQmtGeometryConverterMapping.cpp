// Weighted control-point mappings between geometries, and the skins, shapes
// and shape animation carried through them.

#include "scene/geometry/VQmtGeometryConverter.h"

#include "base/math/VQmtMatrix.h"
#include "scene/geometry/VQmtCluster.h"
#include "scene/geometry/VQmtGeometryWeightedMap.h"
#include "scene/geometry/VQmtLayerElementUV.h"
#include "scene/geometry/VQmtMesh.h"
#include "scene/geometry/VQmtNurb.h"
#include "scene/geometry/VQmtNurbsSurface.h"
#include "scene/geometry/VQmtPatch.h"
#include "scene/geometry/VQmtShape.h"
#include "scene/geometry/VQmtSkin.h"
#include "base/surface/VQmtWeightedMapping.h"
#include "scene/graph/VQmtNode.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

typedef VQmtWeightedMapping M;

// ---- B-spline basis ---------------------------------------------------------------

// A knot vector read only within its entries: an index before the first
// knot reads the first, one past the last reads the last.
class Knots
{
public:
    Knots(const double* knots, int count) : mKnots(knots), mCount(count) {}
    // Clamping lets Basis ask for knots on either side of the vector, such as j below zero near
    // the start, without a test at each read. It needs at least one knot, which the surface code
    // guarantees by requiring count + order of them. The array is borrowed, not copied, so it has
    // to outlive this object.
    double operator[](long long index) const { return mKnots[index < 0 ? 0 : index >= mCount ? mCount - 1 : index]; }

private:
    const double* mKnots;
    int mCount;
};

// The span of parameter t among count points of order order, and the basis
// values of the functions span - order + 1 .. span in values.
long long Basis(double t, const Knots& knots, int count, int order, std::vector<double>& values)
{
    long long span = 0;
    // The end of the parameter range belongs to the last point. With 4 points of order 3 and knots
    // 0 0 0 1 2 2 2, t = 2 equals knots[4] and gets span 3, whose values come out as 0, 0, 1.
    // Without this case t would fall through to span 6, whose functions 4 to 6 have no points in
    // an open direction.
    if (t == knots[count]) {
        span = count - 1;
    } else if (t < knots[count + order - 1]) {
        span = 0;
        // The search runs downwards to find the last knot not above t, so among repeated knots it
        // picks the one that starts a non-empty interval. With knots 0 0 0 1 2 2 2, t = 0.5 passes
        // indices 5, 4 and 3 and stops at 2, not at 0 or 1. A t before the first knot keeps span
        // 0.
        for (long long s = count + order - 2; s >= 0; --s) {
            if (knots[s] <= t) {
                span = s;
                break;
            }
        }
    } else {
        // A t at or past the last knot, or one that compares false with everything, gets a span
        // beyond the points. BasisPoint then turns the functions that have no point into -1 or
        // wraps them.
        span = count + order - 1;
    }
    // Raised one order at a time from the single 1 of order 1; position k
    // holds function span - order + 1 + k.
    values.assign(static_cast<size_t>(order), 0.0);
    values[static_cast<size_t>(order - 1)] = 1.0;
    std::vector<double> previous;
    for (int o = 2; o <= order; ++o) {
        previous = values;
        std::fill(values.begin(), values.end(), 0.0);
        // Each pass splits every value b into alpha * b and (1 - alpha) * b, so the values keep
        // summing to 1. For order 3, knots 0 0 0 1 2 2 2 and t = 0.5, the passes give 0, 0, 1,
        // then 0, 0.5, 0.5, then 0.25, 0.625, 0.125. The lowest k here is order - o + 1, at least
        // 1, so k - 1 stays within the array.
        for (long long j = span - o + 2; j <= span; ++j) {
            const size_t k = static_cast<size_t>(j - (span - order + 1));
            const double b = previous[k];
            const double denominator = knots[j + o - 1] - knots[j];
            // Repeated knots make the denominator zero. Taking alpha as 0 there hands the whole
            // value to the lower function, which avoids a division by zero and still keeps the sum
            // at 1. A negative j, which occurs when the span is less than order - 1, is treated
            // the same way.
            const double alpha = j < 0 || denominator == 0 ? 0.0 : (t - knots[j]) / denominator;
            values[k] += alpha * b;
            values[k - 1] += (1 - alpha) * b;
        }
    }
    return span;
}

// A basis index within count points: wrapped round a closed or periodic
// direction, -1 when an open one has no such point.
long long BasisPoint(long long index, int count, int form)
{
    // Negative indices get -1 in every form, also in a closed direction; wrapping applies at the
    // upper end alone. With 5 points, index 6 becomes 1 in a closed or periodic direction and -1
    // in an open one.
    if (index < 0) {
        return -1;
    }
    if (index >= count) {
        return form == VQmtNurbsSurface::eOPEN ? -1 : index % count;
    }
    return index;
}

// ---- Meshes -------------------------------------------------------------------------

// The polygons of each control point (compressed rows).
struct PointPolygons
{
    std::vector<int> starts;
    std::vector<int> polygons;

    explicit PointPolygons(const VQmtMesh& mesh)
    {
        const int points = mesh.GetControlPointsCount();
        starts.assign(static_cast<size_t>(points) + 1, 0);
        for (int p = 0; p < mesh.GetPolygonCount(); ++p) {
            for (int c = 0; c < mesh.GetPolygonSize(p); ++c) {
                const int q = mesh.GetPolygonVertex(p, c);
                if (q >= 0 && q < points) {
                    // Counts are kept one place further on, so that the running sum below turns
                    // them directly into start positions, with starts[0] staying 0.
                    ++starts[static_cast<size_t>(q) + 1];
                }
            }
        }
        for (size_t i = 1; i < starts.size(); ++i) {
            starts[i] += starts[i - 1];
        }
        polygons.resize(static_cast<size_t>(starts.back()));
        // A copy of the row starts serves as the next free slot of each point, leaving starts
        // itself unchanged. This second pass must accept exactly the corners that the first one
        // counted; a different test would write into a neighbouring row or past the end.
        std::vector<int> fill(starts.begin(), starts.end() - 1);
        for (int p = 0; p < mesh.GetPolygonCount(); ++p) {
            for (int c = 0; c < mesh.GetPolygonSize(p); ++c) {
                const int q = mesh.GetPolygonVertex(p, c);
                if (q >= 0 && q < points) {
                    polygons[static_cast<size_t>(fill[static_cast<size_t>(q)]++)] = p;
                }
            }
        }
    }
};

void Subtract(const double* a, const double* b, double* out)
{
    out[0] = a[0] - b[0];
    out[1] = a[1] - b[1];
    out[2] = a[2] - b[2];
}

void CrossProduct(const double* a, const double* b, double* out)
{
    out[0] = a[1] * b[2] - a[2] * b[1];
    out[1] = a[2] * b[0] - a[0] * b[2];
    out[2] = a[0] * b[1] - a[1] * b[0];
}

double GeometryConverterMappingDot(const double* a, const double* b)
{
    return a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
}

double* Coordinates(VQmtVector4& vector)
{
    return &vector[0];
}

// The valid triangles of a mesh in a bounding-volume tree, for finding the
// triangle that a ray meets first in front of its origin without testing
// every triangle.
class TriangleTree
{
public:
    struct Hit
    {
        int corners[3] = {-1, -1, -1};
        // Infinity lets the first hit win any comparison, and as the box limit it rules nothing
        // out until then. A polygon of -1 after the search means that the ray met nothing.
        double t = std::numeric_limits<double>::infinity();
        double u = 0;
        double v = 0;
        int polygon = -1;
    };

    explicit TriangleTree(const VQmtMesh& mesh) : mPoints(mesh.GetControlPoints())
    {
        const int count = mPoints != nullptr ? mesh.GetControlPointsCount() : 0;
        for (int p = 0; p < mesh.GetPolygonCount(); ++p) {
            Triangle triangle;
            triangle.polygon = p;
            bool valid = mesh.GetPolygonSize(p) == 3;
            for (int c = 0; c < 3 && valid; ++c) {
                triangle.corners[c] = mesh.GetPolygonVertex(p, c);
                valid = triangle.corners[c] >= 0 && triangle.corners[c] < count;
            }
            if (valid) {
                mTriangles.push_back(triangle);
            }
        }
        if (!mTriangles.empty()) {
            Build(0, mTriangles.size());
        }
    }

    // The nearest hit at t >= 0; among equal distances the earliest polygon.
    Hit Nearest(VQmtVector4 origin, VQmtVector4 direction) const
    {
        Hit best;
        if (mNodes.empty()) {
            return best;
        }
        std::vector<size_t> stack(1, 0);
        while (!stack.empty()) {
            const Node& node = mNodes[stack.back()];
            stack.pop_back();
            // The best distance so far limits the boxes still worth opening, so each hit prunes
            // the rest of the search. A box entered at exactly that distance is still opened,
            // because it may hold an equally distant triangle with a lower polygon number; this
            // makes the result independent of the order of the visit.
            if (!Enters(node, origin, direction, best.t)) {
                continue;
            }
            // Node 0 is the root and is nobody's child, so 0 is free to mark a leaf. Leaves test
            // their own range of mTriangles; inner nodes hold the same range but leave the testing
            // to their children.
            if (node.right == 0) {
                for (size_t k = node.first; k < node.last; ++k) {
                    const Triangle& triangle = mTriangles[k];
                    double t = 0;
                    double u = 0;
                    double v = 0;
                    if (intersect_triangle(&origin[0], &direction[0], Corner(triangle, 0), Corner(triangle, 1),
                                           Corner(triangle, 2), &t, &u, &v) &&
                        t >= 0 && (t < best.t || (t == best.t && triangle.polygon < best.polygon))) {
                        best.t = t;
                        best.u = u;
                        best.v = v;
                        best.polygon = triangle.polygon;
                        std::copy(triangle.corners, triangle.corners + 3, best.corners);
                    }
                }
            } else {
                stack.push_back(node.left);
                stack.push_back(node.right);
            }
        }
        return best;
    }

private:
    struct Triangle
    {
        int corners[3];
        int polygon;
    };
    struct Node
    {
        double low[3];
        double high[3];
        size_t first;
        size_t last;
        size_t left = 0;
        size_t right = 0; // 0 for a leaf
    };
    static const size_t kLeafSize = 4;

    double* Corner(const Triangle& triangle, int c) const { return &mPoints[triangle.corners[c]][0]; }

    // The sum of the corners is three times the true centre. It is used just to order triangles
    // along an axis, so the division by 3 can be left out.
    double Centre(const Triangle& triangle, int axis) const
    {
        return mPoints[triangle.corners[0]][axis] + mPoints[triangle.corners[1]][axis] +
               mPoints[triangle.corners[2]][axis];
    }

    // The node over triangles first .. last - 1; its index.
    size_t Build(size_t first, size_t last)
    {
        const size_t index = mNodes.size();
        // The slot is reserved before the children are built, which puts the root at index 0 and
        // gives the parent a fixed index. The node is filled in as a local and stored at the end,
        // since the recursive calls grow mNodes and may move it, leaving a reference into it
        // dangling.
        mNodes.push_back(Node());
        Node node;
        node.first = first;
        node.last = last;
        for (int axis = 0; axis < 3; ++axis) {
            node.low[axis] = std::numeric_limits<double>::infinity();
            node.high[axis] = -std::numeric_limits<double>::infinity();
        }
        for (size_t k = first; k < last; ++k) {
            for (int c = 0; c < 3; ++c) {
                const VQmtVector4& point = mPoints[mTriangles[k].corners[c]];
                for (int axis = 0; axis < 3; ++axis) {
                    node.low[axis] = std::min(node.low[axis], point[axis]);
                    node.high[axis] = std::max(node.high[axis], point[axis]);
                }
            }
        }
        if (last - first > kLeafSize) {
            int axis = 0;
            for (int a = 1; a < 3; ++a) {
                if (node.high[a] - node.low[a] > node.high[axis] - node.low[axis]) {
                    axis = a;
                }
            }
            // The split is by number, not by position, so neither half is empty and the recursion
            // ends even when all centres coincide. Nine triangles split into 4 and 5, and the 5
            // again into 2 and 3. The longest axis of the box is chosen to keep the halves
            // compact.
            const size_t middle = first + (last - first) / 2;
            std::nth_element(mTriangles.begin() + static_cast<long>(first),
                             mTriangles.begin() + static_cast<long>(middle),
                             mTriangles.begin() + static_cast<long>(last),
                             [&](const Triangle& a, const Triangle& b) { return Centre(a, axis) < Centre(b, axis); });
            node.left = Build(first, middle);
            node.right = Build(middle, last);
        }
        mNodes[index] = node;
        return index;
    }

    // Whether the ray reaches the node's box at a distance not beyond limit
    // (a box that holds a not-a-number coordinate is always entered).
    static bool Enters(const Node& node, const VQmtVector4& origin, const VQmtVector4& direction, double limit)
    {
        // The ray's stretch inside the box is narrowed axis by axis. Starting at 0 rejects boxes
        // wholly behind the origin, and ending at limit rejects those beyond the best hit.
        double enter = 0;
        double leave = limit;
        for (int axis = 0; axis < 3; ++axis) {
            const double o = origin[axis];
            const double d = direction[axis];
            if (!(node.low[axis] <= node.high[axis])) {
                return true;
            }
            // A ray that runs parallel to this pair of faces cannot cross them, and dividing by
            // its component could give infinity or not-a-number. Such a ray passes this axis if
            // its origin lies between the faces, borders included.
            if (std::fabs(d) < 1e-300) {
                if (o < node.low[axis] || o > node.high[axis]) {
                    return false;
                }
                continue;
            }
            double t1 = (node.low[axis] - o) / d;
            double t2 = (node.high[axis] - o) / d;
            // A negative direction meets the high face first. For faces at 2 and 4, origin 10 and
            // direction -2, the distances are 4 and 3 and must be swapped to give the stretch 3 to
            // 4.
            if (t1 > t2) {
                std::swap(t1, t2);
            }
            enter = std::max(enter, t1);
            leave = std::min(leave, t2);
            if (enter > leave) {
                return false;
            }
        }
        return true;
    }

    VQmtVector4* mPoints;
    std::vector<Triangle> mTriangles;
    std::vector<Node> mNodes;
};

} // namespace

// ---- Ray and triangle ---------------------------------------------------------------------

int intersect_triangle(double* origin, double* direction, double* corner0, double* corner1, double* corner2, double* t,
                       double* u, double* v)
{
    // The function solves origin + t * direction = (1 - u - v) * corner0 + u * corner1 + v *
    // corner2. For corners (0,0,0), (1,0,0), (0,1,0), origin (0.25, 0.5, 1) and direction (0, 0,
    // -1), it gives u = 0.25, v = 0.5 and t = 1. The outputs are written on a hit and left as they
    // were on a miss.
    const double epsilon = 1e-6;
    double edge1[3];
    double edge2[3];
    double p[3];
    Subtract(corner1, corner0, edge1);
    Subtract(corner2, corner0, edge2);
    CrossProduct(direction, edge2, p);
    const double det = GeometryConverterMappingDot(edge1, p);
    // The determinant vanishes when the ray is parallel to the triangle's plane or the triangle
    // has no area. The bound is absolute, while det grows with the length of direction and the
    // size of the triangle. Either sign is accepted, so the triangle can be hit from both sides.
    if (det > -epsilon && det < epsilon) {
        return 0;
    }
    double g[3];
    Subtract(origin, corner0, g);
    const double hitU = GeometryConverterMappingDot(g, p) / det;
    if (hitU < 0 || hitU > 1) {
        return 0;
    }
    double h[3];
    CrossProduct(g, edge1, h);
    const double hitV = GeometryConverterMappingDot(direction, h) / det;
    if (hitV < 0 || hitU + hitV > 1) {
        return 0;
    }
    *t = GeometryConverterMappingDot(edge2, h) / det;
    *u = hitU;
    *v = hitV;
    // The sign of t is not tested here: a negative t means that the triangle lies behind the
    // origin. Nearest rejects that case itself, so other callers that care about the side have to
    // do the same.
    return 1;
}

// The three weights sum to 1 and belong to corner0, corner1 and corner2 in that order. With u =
// 0.25 and v = 0.5 they are 0.25, 0.25 and 0.5. The distance is discarded, so the line is followed
// in both directions, unlike in TriangleTree::Nearest. On false the weights are not written.
bool ComputeBarycentricWeight(VQmtVector4* point, VQmtVector4* direction, VQmtVector4* corner0, VQmtVector4* corner1,
                              VQmtVector4* corner2, double* w0, double* w1, double* w2)
{
    double t = 0;
    double u = 0;
    double v = 0;
    if (!intersect_triangle(Coordinates(*point), Coordinates(*direction), Coordinates(*corner0), Coordinates(*corner1),
                            Coordinates(*corner2), &t, &u, &v)) {
        return false;
    }
    *w0 = 1 - u - v;
    *w1 = u;
    *w2 = v;
    return true;
}

bool ComputeMeshToMeshControlPointsWeightedMapping(VQmtMesh* source, VQmtMesh* destination,
                                                   VQmtWeightedMapping* mapping)
{
    if (source == nullptr || destination == nullptr || mapping == nullptr || source->GetControlPointsCount() <= 0 ||
        destination->GetControlPointsCount() <= 0) {
        return false;
    }
    VQmtLayerElementArrayTemplate<VQmtVector4>* normals = nullptr;
    if (!destination->GetNormals(&normals) || normals == nullptr) {
        return false;
    }
    // Weights are barycentric, so the source has to be fully triangulated; a single larger polygon
    // refuses the whole mapping. These checks come before any relation is added, so a refusal here
    // leaves mapping as it was given.
    for (int p = 0; p < source->GetPolygonCount(); ++p) {
        if (source->GetPolygonSize(p) != 3) {
            return false;
        }
    }
    const int points = destination->GetControlPointsCount();
    VQmtLayerElementArrayTemplate<int>* normalIndices = nullptr;
    destination->GetNormalsIndices(&normalIndices);
    // The indices are usable if there is one for each control point. Otherwise they are ignored
    // and the normal at position j is taken for point j. A point whose normal does not exist goes
    // to the neighbour fill.
    if (normalIndices != nullptr && normalIndices->GetCount() != points) {
        normalIndices = nullptr;
    }
    const int normalCount = normals->GetCount();
    VQmtVector4* normalItems = normalCount > 0 ? normals->GetLocked(VQmtLayerElementArray::eReadLock) : nullptr;
    int* indexItems =
        normalIndices != nullptr && points > 0 ? normalIndices->GetLocked(VQmtLayerElementArray::eReadLock) : nullptr;

    // Projection: along each point's normal onto the nearest source
    // triangle in front of it.
    const TriangleTree tree(*source);
    VQmtVector4* targetPoints = destination->GetControlPoints();
    std::vector<bool> unmapped(static_cast<size_t>(points), false);
    for (int j = 0; j < points; ++j) {
        const int n = indexItems != nullptr ? indexItems[j] : j;
        if (normalItems == nullptr || n < 0 || n >= normalCount) {
            unmapped[static_cast<size_t>(j)] = true;
            continue;
        }
        const TriangleTree::Hit hit = tree.Nearest(targetPoints[j], normalItems[n]);
        if (hit.polygon < 0) {
            unmapped[static_cast<size_t>(j)] = true;
            continue;
        }
        const double weights[3] = {1 - hit.u - hit.v, hit.u, hit.v};
        for (int k = 0; k < 3; ++k) {
            // Tiny weights are dropped and a nearly full one is rounded to 1, so that a hit on a
            // corner gives one clean relation. With u = 0.0000005 and v = 0, the weights
            // 0.9999995, 0.0000005 and 0 become a single relation of weight 1 to the first corner.
            if (weights[k] > 1e-6) {
                mapping->Add(hit.corners[k], j, weights[k] > 0.999999 ? 1.0 : weights[k]);
            }
        }
    }
    if (normalItems != nullptr) {
        normals->Release(&normalItems);
    }
    if (indexItems != nullptr) {
        normalIndices->Release(&indexItems);
    }

    // Neighbour fill: each point hit by nothing takes its polygon
    // neighbours' relations, a neighbour weighing by the inverse of its
    // distance (neighbours at the point itself share the whole weight).
    const PointPolygons adjacency(*destination);
    std::vector<int> neighbours;
    std::vector<double> factors;
    std::vector<M::Relation> relations;
    // Points are filled in index order from the mapping as it stands. A point filled earlier
    // therefore passes its new relations on to later ones, while a neighbour that has none yet
    // contributes nothing, although its factor still counts in the sum. Changing the order of this
    // loop changes the weights.
    for (int j = 0; j < points; ++j) {
        if (!unmapped[static_cast<size_t>(j)]) {
            continue;
        }
        neighbours.clear();
        for (int k = adjacency.starts[static_cast<size_t>(j)]; k < adjacency.starts[static_cast<size_t>(j) + 1]; ++k) {
            const int p = adjacency.polygons[static_cast<size_t>(k)];
            for (int c = 0; c < destination->GetPolygonSize(p); ++c) {
                const int m = destination->GetPolygonVertex(p, c);
                if (m != j && m >= 0 && m < points &&
                    std::find(neighbours.begin(), neighbours.end(), m) == neighbours.end()) {
                    neighbours.push_back(m);
                }
            }
        }
        if (neighbours.empty()) {
            continue;
        }
        factors.assign(neighbours.size(), 0.0);
        int coincident = 0;
        double inverseSum = 0;
        for (size_t k = 0; k < neighbours.size(); ++k) {
            const double d = targetPoints[j].Distance(targetPoints[neighbours[k]]);
            // Written as a negation, the test also counts a not-a-number distance as coincident;
            // the second loop uses the same comparison, so the two agree. With distances 1 and 4,
            // the inverses 1 and 0.25 become factors 0.8 and 0.2. If two of three neighbours
            // coincide with the point, those get 0.5 each and the third gets 0.
            if (!(d > 0)) {
                ++coincident;
            } else {
                factors[k] = 1 / d;
                inverseSum += factors[k];
            }
        }
        for (size_t k = 0; k < neighbours.size(); ++k) {
            const double d = targetPoints[j].Distance(targetPoints[neighbours[k]]);
            if (coincident > 0) {
                factors[k] = d > 0 ? 0.0 : 1.0 / coincident;
            } else {
                // The inverse of an extremely small distance can overflow to infinity, and
                // dividing by such a sum would give not-a-number. In that case all factors become
                // 0 and the point gets no relation from here.
                factors[k] = inverseSum > 0 && std::isfinite(inverseSum) ? factors[k] / inverseSum : 0.0;
            }
        }
        for (size_t k = 0; k < neighbours.size(); ++k) {
            const int m = neighbours[k];
            relations.clear();
            // The relations are copied out before any are added, because Add changes the same
            // mapping that is being read.
            for (int r = 0; r < mapping->GetRelationCount(M::eDESTINATION, m); ++r) {
                relations.push_back(mapping->GetRelation(M::eDESTINATION, m, r));
            }
            for (const M::Relation& relation : relations) {
                if (factors[k] != 0) {
                    mapping->Add(relation.mIndex, j, factors[k] * relation.mWeight);
                }
            }
        }
    }
    return mapping->GetElementCount(M::eDESTINATION) == points;
}

// ---- Surfaces to meshes --------------------------------------------------------------------

bool VQmtGeometryConverter::ComputeNurbToMeshControlPointsWeightedMapping(VQmtNurbsSurface* surface, VQmtMesh* mesh,
                                                                          VQmtWeightedMapping* mapping, bool scaleUV,
                                                                          bool swapUV)
{
    if (surface == nullptr || mesh == nullptr || mapping == nullptr || surface->GetControlPointsCount() <= 0 ||
        mesh->GetControlPointsCount() <= 0) {
        return false;
    }
    const int nu = surface->GetUCount();
    const int nv = surface->GetVCount();
    const int ou = static_cast<int>(surface->GetUOrder());
    const int ov = static_cast<int>(surface->GetVOrder());
    const int uKnotCount = surface->GetUKnotCount();
    const int vKnotCount = surface->GetVKnotCount();
    // The basis needs at least count + order knots in each direction.
    if (nu <= 0 || nv <= 0 || ou <= 0 || ov <= 0 || surface->GetUKnotVector() == nullptr ||
        surface->GetVKnotVector() == nullptr || uKnotCount < nu + ou || vKnotCount < nv + ov ||
        static_cast<long long>(nu) * nv > surface->GetControlPointsCount()) {
        // The product of the counts is taken as long long, since an int could overflow and slip
        // past the test. Together with the range checks in BasisPoint it keeps iv * nu + iu within
        // the control points.
        return false;
    }
    VQmtLayerElementArrayTemplate<VQmtVector2>* uvArray = nullptr;
    if (!mesh->GetTextureUV(&uvArray, VQmtLayerElement::eDiffuseTextures) || uvArray == nullptr) {
        return false;
    }
    const int uvCount = uvArray->GetCount();
    // From here on the array is locked, so any new way out of the function has to pass the Release
    // near the end. With no UVs at all nothing is locked, and the loop skips every corner because
    // no index is below a count of 0.
    VQmtVector2* uvs = uvCount > 0 ? uvArray->GetLocked(VQmtLayerElementArray::eReadLock) : nullptr;
    if (uvCount > 0 && uvs == nullptr) {
        return false;
    }
    const Knots uKnots(surface->GetUKnotVector(), uKnotCount);
    const Knots vKnots(surface->GetVKnotVector(), vKnotCount);
    // The surface is defined between knot order - 1 and the knot order places before the end of
    // the vector. For order 3 and knots 0 0 0 1 2 2 2 this gives a start of 0 and a range of 2, so
    // with scaleUV a texture coordinate of 0.25 becomes parameter 0.5.
    const double uMin = uKnots[ou - 1];
    const double uRange = uKnots[uKnotCount - ou] - uMin;
    const double vMin = vKnots[ov - 1];
    const double vRange = vKnots[vKnotCount - ov] - vMin;
    const int uForm = surface->GetNurbUType();
    const int vForm = surface->GetNurbVType();

    const int points = mesh->GetControlPointsCount();
    std::vector<bool> usedUV(static_cast<size_t>(uvCount), false);
    std::vector<bool> usedPoint(static_cast<size_t>(points), false);
    std::vector<double> uBasis;
    std::vector<double> vBasis;
    for (int p = 0; p < mesh->GetPolygonCount(); ++p) {
        for (int c = 0; c < mesh->GetPolygonSize(p); ++c) {
            const int x = mesh->GetTextureUVIndex(p, c, VQmtLayerElement::eDiffuseTextures);
            // Each UV and each point is used once, the first time a corner names it. A point on a
            // seam with several UVs thus takes its weights from the first corner that reaches it
            // with an unused UV. Its other UVs are marked used and then ignored, which prevents
            // the weights from being added twice.
            if (x < 0 || x >= uvCount || usedUV[static_cast<size_t>(x)]) {
                continue;
            }
            usedUV[static_cast<size_t>(x)] = true;
            const int q = mesh->GetPolygonVertex(p, c);
            if (q < 0 || q >= points || usedPoint[static_cast<size_t>(q)]) {
                continue;
            }
            usedPoint[static_cast<size_t>(q)] = true;
            double u = uvs[x][0];
            double v = uvs[x][1];
            if (swapUV) {
                std::swap(u, v);
            }
            if (scaleUV) {
                u = u * uRange + uMin;
                v = v * vRange + vMin;
            }
            // Basis returns the last function that matters at the parameter; subtracting order - 1
            // gives the first, which matches position 0 of the values. For span 2 and order 3 the
            // functions are 0, 1 and 2.
            const long long fu = Basis(u, uKnots, nu, ou, uBasis) - ou + 1;
            const long long fv = Basis(v, vKnots, nv, ov, vBasis) - ov + 1;
            for (int b = 0; b < ov; ++b) {
                const long long iv = BasisPoint(fv + b, nv, vForm);
                for (int a = 0; a < ou && iv >= 0; ++a) {
                    const long long iu = BasisPoint(fu + a, nu, uForm);
                    const double weight = uBasis[static_cast<size_t>(a)] * vBasis[static_cast<size_t>(b)];
                    if (iu >= 0 && weight != 0) {
                        // Control points are stored with u running fastest: with nu = 4, iu = 2
                        // and iv = 1 the index is 6. In a closed direction two functions can wrap
                        // to the same point, so the same pair may be added more than once.
                        mapping->Add(static_cast<int>(iv * nu + iu), q, weight);
                    }
                }
            }
        }
    }
    if (uvs != nullptr) {
        uvArray->Release(&uvs);
    }
    return mapping->GetElementCount(M::eDESTINATION) == points;
}

bool VQmtGeometryConverter::ComputePatchToMeshControlPointsWeightedMapping(VQmtPatch* patch, VQmtMesh* mesh,
                                                                           VQmtWeightedMapping* mapping, bool scaleUV)
{
    if (patch == nullptr || mesh == nullptr || mapping == nullptr || patch->GetControlPointsCount() <= 0 ||
        mesh->GetControlPointsCount() <= 0) {
        return false;
    }
    // The relations carry the control-point numbers of this temporary surface. The caller below
    // applies them to the patch itself, so CreateNurbsSurfaceFromPatch has to keep the patch's
    // numbering. The surface is destroyed whether or not the mapping succeeds.
    VQmtNurbsSurface* surface = CreateNurbsSurfaceFromPatch(patch);
    if (surface == nullptr) {
        return false;
    }
    const bool ok = ComputeNurbToMeshControlPointsWeightedMapping(surface, mesh, mapping, scaleUV, false);
    DestroyTemporary(surface);
    return ok;
}

// ---- Carrying skins and shapes ---------------------------------------------------------------

bool VQmtGeometryConverter::ComputeGeometryControlPointsWeightedMapping(VQmtGeometry* source, VQmtGeometry* destination,
                                                                        VQmtWeightedMapping* mapping, bool scaleUV)
{
    if (source == nullptr || destination == nullptr || mapping == nullptr) {
        return false;
    }
    // Only meshes can be destinations: for any other type the cast gives null, ok stays false and
    // nothing is carried over.
    VQmtMesh* mesh = dynamic_cast<VQmtMesh*>(destination);
    VQmtGeometry* from = source;
    VQmtNurbsSurface* temporary = nullptr;
    bool ok = false;
    switch (source->GetAttributeType()) {
    case VQmtNodeAttribute::eMesh:
        ok = mesh != nullptr &&
             ComputeMeshToMeshControlPointsWeightedMapping(dynamic_cast<VQmtMesh*>(source), mesh, mapping);
        break;
    case VQmtNodeAttribute::eNurb:
        temporary = ConvertNurbToNurbsSurface(dynamic_cast<VQmtNurb*>(source));
        // For this type the skins and shapes are read from the converted surface, whose points the
        // mapping refers to, and not from the original. It must therefore live until both have
        // been carried and is destroyed after that.
        from = temporary;
        ok = mesh != nullptr && ComputeNurbToMeshControlPointsWeightedMapping(temporary, mesh, mapping, scaleUV, false);
        break;
    case VQmtNodeAttribute::eNurbsSurface:
        ok = mesh != nullptr && ComputeNurbToMeshControlPointsWeightedMapping(dynamic_cast<VQmtNurbsSurface*>(source),
                                                                              mesh, mapping, scaleUV, false);
        break;
    case VQmtNodeAttribute::ePatch:
        ok = mesh != nullptr &&
             ComputePatchToMeshControlPointsWeightedMapping(dynamic_cast<VQmtPatch*>(source), mesh, mapping, scaleUV);
        break;
    default:
        break;
    }
    if (ok && from != nullptr) {
        // Skins go first, and carrying them normalizes the mapping in place when there are
        // clusters. The shapes then use the normalized weights, so swapping the two calls can
        // change the shapes.
        ConvertClusters(from, destination, mapping);
        ConvertShapes(from, destination, mapping);
    }
    DestroyTemporary(temporary);
    return ok;
}

// In this map the source side is the cluster's position in the array and the destination side is
// the control point it moves. A cluster that is null or lacks indices or weights adds nothing but
// keeps its number, so ConvertCluster can look up clusters by the same index.
void VQmtGeometryConverter::BuildClusterToSourceMapping(const VArrayTemplate<VQmtCluster*>& clusters,
                                                        VQmtWeightedMapping* clusterMap)
{
    for (int i = 0; clusterMap != nullptr && i < clusters.GetCount(); ++i) {
        const VQmtCluster* cluster = clusters.GetAt(i);
        const int* indices = cluster != nullptr ? cluster->GetControlPointIndices() : nullptr;
        const double* weights = indices != nullptr ? cluster->GetControlPointWeights() : nullptr;
        const int count = weights != nullptr ? cluster->GetControlPointIndicesCount() : 0;
        for (int k = 0; k < count; ++k) {
            clusterMap->Add(i, indices[k], weights[k]);
        }
    }
}

void VQmtGeometryConverter::ConvertCluster(int index, VQmtWeightedMapping* clusterMap, VQmtWeightedMapping* mapping,
                                           VQmtCluster* cluster)
{
    if (clusterMap == nullptr || mapping == nullptr || cluster == nullptr) {
        return;
    }
    std::vector<double> accumulated(static_cast<size_t>(mapping->GetElementCount(M::eDESTINATION)), 0.0);
    for (int r = 0; r < clusterMap->GetRelationCount(M::eSOURCE, index); ++r) {
        const M::Relation point = clusterMap->GetRelation(M::eSOURCE, index, r);
        for (int k = 0; k < mapping->GetRelationCount(M::eSOURCE, point.mIndex); ++k) {
            const M::Relation target = mapping->GetRelation(M::eSOURCE, point.mIndex, k);
            if (target.mIndex >= 0 && static_cast<size_t>(target.mIndex) < accumulated.size()) {
                // The new weight sums, over the cluster's old points, the point's weight times its
                // share in the new point. Old weights 0.5 and 1 with shares 0.4 and 0.6 give 0.2 +
                // 0.6 = 0.8. Each product is taken as positive before summing, so negative weights
                // do not cancel others. Totals of zero are not stored.
                accumulated[static_cast<size_t>(target.mIndex)] += std::fabs(point.mWeight * target.mWeight);
            }
        }
    }
    for (size_t d = 0; d < accumulated.size(); ++d) {
        if (accumulated[d] != 0) {
            cluster->AddControlPointIndex(static_cast<int>(d), accumulated[d]);
        }
    }
}

void VQmtGeometryConverter::ConvertClusters(const VArrayTemplate<VQmtCluster*>& clusters, int sourceCount,
                                            VArrayTemplate<VQmtCluster*>& newClusters, int /*destinationCount*/,
                                            VQmtWeightedMapping* mapping)
{
    const int count = clusters.GetCount();
    if (count == 0 || mapping == nullptr || clusters.GetAt(0) == nullptr) {
        return;
    }
    // The link mode of the first cluster decides for all of them, and a null first cluster means
    // that no clusters are made.
    const VQmtCluster::ELinkMode mode = clusters.GetAt(0)->GetLinkMode();
    // This changes the caller's mapping, not a copy, so that each destination point shares out a
    // full weight among its source points.
    mapping->Normalize(M::eDESTINATION, true);
    VQmtWeightedMapping clusterMap(count, sourceCount);
    BuildClusterToSourceMapping(clusters, &clusterMap);
    if (mode == VQmtCluster::eNORMALIZE) {
        clusterMap.Normalize(M::eDESTINATION, true);
    }
    for (int i = 0; i < count; ++i) {
        VQmtCluster* old = clusters.GetAt(i);
        VQmtCluster* cluster = old != nullptr ? VQmtCluster::Create(mManager, "") : nullptr;
        if (cluster == nullptr) {
            continue;
        }
        cluster->SetLink(old->GetLink());
        cluster->SetAssociateModel(old->GetAssociateModel());
        cluster->SetUserData(old->GetUserDataID(), old->GetUserData());
        // For eNORMALIZE the cluster weights were already normalized per control point above, so
        // the new clusters are marked as totalling 1. Other modes are passed on unchanged.
        cluster->SetLinkMode(mode == VQmtCluster::eNORMALIZE ? VQmtCluster::eTOTAL1 : mode);
        VQmtXMatrix matrix;
        cluster->SetTransformMatrix(old->GetTransformMatrix(matrix));
        cluster->SetTransformLinkMatrix(old->GetTransformLinkMatrix(matrix));
        cluster->SetTransformAssociateModelMatrix(old->GetTransformAssociateModelMatrix(matrix));
        ConvertCluster(i, &clusterMap, mapping, cluster);
        newClusters.Add(cluster);
    }
}

void VQmtGeometryConverter::ConvertClusters(const VQmtGeometry* source, VQmtGeometry* destination,
                                            VQmtWeightedMapping* mapping)
{
    if (source == nullptr || destination == nullptr) {
        return;
    }
    const VQmtSkin* skin = source->GetDeformerCount(VQmtDeformer::eSKIN) > 0
                               ? dynamic_cast<const VQmtSkin*>(source->GetDeformer(0, VQmtDeformer::eSKIN))
                               : nullptr;
    // The destination's former skins go (each with its clusters).
    for (int d = destination->GetDeformerCount() - 1; d >= 0; --d) {
        VQmtDeformer* deformer = destination->GetDeformer(d);
        if (deformer != nullptr && deformer->GetDeformerType() == VQmtDeformer::eSKIN && deformer != skin) {
            destination->RemoveDeformer(d);
            deformer->Destroy();
        }
    }
    if (skin == nullptr) {
        return;
    }
    VArrayTemplate<VQmtCluster*> clusters;
    for (int c = 0; c < skin->GetClusterCount(); ++c) {
        clusters.Add(const_cast<VQmtCluster*>(skin->GetCluster(c)));
    }
    VArrayTemplate<VQmtCluster*> newClusters;
    ConvertClusters(clusters, source->GetControlPointsCount(), newClusters, destination->GetControlPointsCount(),
                    mapping);
    VQmtSkin* newSkin = VQmtSkin::Create(mManager, "");
    if (newSkin == nullptr) {
        return;
    }
    newSkin->SetDeformAccuracy(skin->GetDeformAccuracy());
    for (int c = 0; c < newClusters.GetCount(); ++c) {
        newSkin->AddCluster(newClusters.GetAt(c));
    }
    destination->AddDeformer(newSkin);
}

void VQmtGeometryConverter::ConvertShapes(const VQmtGeometry* source, VQmtGeometry* destination,
                                          VQmtWeightedMapping* mapping)
{
    if (source == nullptr || destination == nullptr || mapping == nullptr) {
        return;
    }
    const int count = destination->GetControlPointsCount();
    for (int i = 0; i < source->GetShapeCount(); ++i) {
        const VQmtShape* shape = source->GetShape(i);
        VQmtShape* clone = shape != nullptr ? shape->TypedClone(nullptr, VQmtObject::eFullClone) : nullptr;
        if (clone == nullptr) {
            continue;
        }
        // The clone supplies the shape's other settings, while its points are resized to the
        // destination and its normals are emptied, since they belong to the old points. The
        // pointer to the new points is fetched after this, because resizing may move them.
        clone->InitControlPoints(count);
        clone->InitNormals(0);
        InitializeWeightInControlPoints(clone);
        InitializeWeightInNormals(clone);
        const VQmtVector4* from = shape->GetControlPoints();
        const int fromCount = from != nullptr ? shape->GetControlPointsCount() : 0;
        VQmtVector4* to = clone->GetControlPoints();
        for (int j = 0; to != nullptr && j < count; ++j) {
            double sum[3] = {0, 0, 0};
            for (int r = 0; r < mapping->GetRelationCount(M::eDESTINATION, j); ++r) {
                const M::Relation relation = mapping->GetRelation(M::eDESTINATION, j, r);
                if (relation.mIndex < 0 || relation.mIndex >= fromCount) {
                    continue;
                }
                for (int k = 0; k < 3; ++k) {
                    sum[k] += relation.mWeight * from[relation.mIndex][k];
                }
            }
            // Positions are plain weighted sums, not divided by the total, so the weights of a
            // point should add up to 1. With weights 0.25 and 0.75 and x values 4 and 8, the
            // result is 1 + 6 = 7. A point with no relation ends up at the origin.
            to[j] = VQmtVector4(sum[0], sum[1], sum[2], 1.0);
        }
        // Shapes are added to those the destination already has; unlike the skins, none are
        // removed first. Running the conversion twice on the same destination adds them twice.
        destination->AddShape(clone, source->GetShapeName(i));
    }
}

bool VQmtGeometryConverter::AddAlternateGeometry(VQmtNode* node, VQmtGeometry* geometry, VQmtGeometry* alternate,
                                                 VQmtWeightedMapping* mapping, bool carry)
{
    if (node == nullptr || geometry == nullptr || alternate == nullptr || node->GetNodeAttributeIndex(geometry) < 0 ||
        node->GetNodeAttributeIndex(alternate) >= 0) {
        return false;
    }
    // From here on the alternate stays on the node even if a later step returns false. Ownership
    // of mapping also changes here: before this point a false return leaves it with the caller,
    // while afterwards it is either given to the map or deleted.
    node->AddNodeAttribute(alternate);
    if (mapping == nullptr) {
        return true;
    }
    VQmtGeometryWeightedMap* map = VQmtGeometryWeightedMap::Create(mManager, "");
    if (map == nullptr) {
        delete mapping;
        return false;
    }
    map->SetValues(mapping);
    // The geometry feeds the map and the map feeds the alternate. ConvertGeometryAnimation finds
    // the mapping again through these links, so both must be in place before it is called.
    const bool source = map->GetRootProperty().ConnectSrcObject(geometry);
    const bool target = map->GetRootProperty().ConnectDstObject(alternate);
    if (!source || !target) {
        return false;
    }
    return carry ? ConvertGeometryAnimation(node, geometry, alternate) : true;
}

bool VQmtGeometryConverter::ConvertGeometryAnimation(VQmtNode* node, VQmtGeometry* geometry, VQmtGeometry* alternate)
{
    if (node == nullptr || geometry == nullptr || alternate == nullptr || node->GetNodeAttributeIndex(geometry) < 0 ||
        node->GetNodeAttributeIndex(alternate) < 0) {
        return false;
    }
    VQmtGeometryWeightedMap* map = alternate->GetSourceGeometryWeightedMap();
    VQmtWeightedMapping* mapping = map != nullptr ? map->GetValues() : nullptr;
    // The map must come from this very geometry; relations computed from another one would refer
    // to other control points.
    if (map == nullptr || map->GetSourceGeometry() != geometry || mapping == nullptr) {
        return false;
    }
    // Clusters come first because they normalize the stored mapping that the shapes then use. The
    // animation comes last, once the alternate has its shapes.
    ConvertClusters(geometry, alternate, mapping);
    ConvertShapes(geometry, alternate, mapping);
    CarryShapeAnimation(node, geometry, alternate, eNodeTakes, false);
    return true;
}
