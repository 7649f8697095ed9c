#pragma once

#include "base/containers/VArrayTemplate.h"
#include "base/core/VString.h"
#include "base/math/VQmtVector4.h"

#include <functional>
#include <vector>

class VQMTSurfaceEvaluator;
class VQmtCluster;
class VQmtGeometry;
class VQmtGeometryBase;
class VQmtLayerContainer;
class VQmtMesh;
class VQmtNode;
class VQmtNurb;
class VQmtNurbsCurve;
class VQmtNurbsSurface;
class VQmtPatch;
class VQmtSdkManager;
class VQmtWeightedMapping;

// Converts geometry from one kind to another. A plain helper made on the
// stack around a few calls: it keeps no state besides the manager through
// which it creates every new object (with an empty name unless said
// otherwise). The operations that make a new geometry return it attached to
// nothing; the in-place operations replace a node's geometry, carry its
// shape animation over and destroy the old geometry.
class VQmtGeometryConverter
{
public:
    explicit VQmtGeometryConverter(VQmtSdkManager* manager);
    ~VQmtGeometryConverter();

    VQmtGeometryConverter(const VQmtGeometryConverter&) = delete;
    VQmtGeometryConverter& operator=(const VQmtGeometryConverter&) = delete;

    // ---- Between the two NURBS surface kinds -----------------------------------
    // Copies the surface data of one kind into the other as it stands, U to U
    // and V to V: orders, counts, forms (an unknown form becomes open),
    // control points, knots, steps and flip flags, then deformers, shapes,
    // layers and pivot.
    template <class Destination, class Source>
    void ConvertNurbs(Destination* destination, const Source* source);

    // A new surface of the same kind, assigned from the source (the NURBS
    // surface keeps the source's name). With swapUV the U and V directions
    // are exchanged: orders, counts, steps, forms, knots (and multiplicities)
    // and the control points, those of every shape and the u and v of every
    // curve on the surface with them. With swapLinks the control-point
    // indices of the clusters of the first skin are renumbered as the points
    // of a swapped grid. Null for a null source.
    VQmtNurb* FlipNurb(const VQmtNurb* nurb, bool swapUV, bool swapLinks);
    VQmtNurbsSurface* FlipNurbsSurface(const VQmtNurbsSurface* surface, bool swapUV, bool swapLinks);
    // Regroups a grid of points stored with vCount points per row into one
    // with uCount points per row: entry uCount * i + j takes entry
    // i + vCount * j. Given the counts of a surface whose directions were
    // just exchanged, this transposes points that followed the old ones.
    // Entries outside the geometry's points are left as they are.
    void FlipControlPoints(VQmtGeometryBase* geometry, int uCount, int vCount) const;
    // Exchanges x and y of every control point of a curve of dimension 2;
    // any other curve is left alone.
    void FlipNurbsCurve(VQmtNurbsCurve* curve) const;

    // A new NURBS surface under the legacy surface's name, with U and V
    // exchanged.
    VQmtNurbsSurface* ConvertNurbToNurbsSurface(const VQmtNurb* nurb);
    // A new legacy surface under the surface's name: U and V exchanged,
    // except for a surface whose normals are flipped, which is copied as it
    // stands. Every weight of the result is 1.
    VQmtNurb* ConvertNurbsSurfaceToNurb(const VQmtNurbsSurface* surface);

    // Replace the node's geometry of the one kind by its conversion to the
    // other; false, changing nothing, when the node's geometry is not of the
    // kind converted.
    bool ConvertNurbToNurbsSurfaceInPlace(VQmtNode* node);
    bool ConvertNurbsSurfaceToNurbInPlace(VQmtNode* node);

    // Puts the new geometry in the place of the node's geometry. The shape
    // channels that the old geometry has in the node's takes (the default
    // take left out) go, by shape index, to the new geometry's channels. The
    // old geometry is destroyed unless another node still carries it. False
    // when the node or the new geometry is null or the node has no geometry.
    bool CopyAnimationCurves(VQmtNode* node, VQmtGeometry* geometry);

    // ---- Mesh triangulation -------------------------------------------------------
    // A new mesh, attached to nothing, whose polygons are the triangles of
    // the source's polygons in order, every triangle keeping its polygon's
    // winding, material and per-polygon and per-corner data, with the edges
    // renumbered and the inner edges of each cut polygon appended. A convex
    // polygon is cut as a fan from its first corners; a concave one is cut
    // into ears, so that no triangle leaves the polygon. Control points,
    // shapes, skins and the other elements are copied unchanged. A polygon of
    // fewer than three distinct control points yields no triangle and is
    // listed by GetDroppedPolygons. The source keeps its data (its direct
    // material element is worked on by index during the call).
    VQmtMesh* TriangulateMesh(VQmtMesh* mesh);
    // The source polygons that the last TriangulateMesh dropped, ascending.
    const std::vector<int>& GetDroppedPolygons() const { return mDroppedPolygons; }
    // Sets w of every normal of the first layer holding normals to 1.
    void InitializeWeightInNormals(VQmtLayerContainer* container);
    // Puts the first direct material element (in layer order) into index
    // to direct form with the identity indices; true when one was converted.
    bool ConvertMaterialReferenceMode(VQmtMesh* mesh) const;
    // Undoes the last ConvertMaterialReferenceMode on that mesh.
    void RevertMaterialReferenceModeConversion(VQmtMesh* mesh) const;
    // Replaces the node's mesh, patch, NURBS surface or legacy NURBS surface
    // by a triangulated mesh, carrying the shape animation of the scene's
    // takes; false, changing nothing, for any other attribute.
    bool TriangulateInPlace(VQmtNode* node);

    // ---- Surface triangulation ----------------------------------------------------
    // A new triangle mesh, attached to nothing, from the surface evaluated
    // on its steps: one control point and normal per grid point, UVs by
    // corner, the shapes evaluated on the same grid and the skin carried
    // through the evaluator's weights.
    VQmtMesh* TriangulatePatch(const VQmtPatch* patch);
    VQmtMesh* TriangulateNurb(const VQmtNurb* nurb);
    // Two triangles per grid cell (also across closed seams) with a fresh
    // UV per corner (u along X, v along Y); flip reverses their winding.
    void TriangulateContinuousSurface(VQmtMesh* mesh, VQMTSurfaceEvaluator* evaluator, int x, int y, bool flip);
    // One shape on the mesh per shape of the source, evaluated on the grid.
    void ConvertShapes(const VQmtGeometry* source, VQmtMesh* mesh, VQMTSurfaceEvaluator* evaluator, int uCount,
                       int vCount);
    // Adds to the node, beside its patch or legacy NURBS surface, a mesh
    // triangulated factor times finer, linked to the surface by a geometry
    // weighted map, with clusters, shapes and shape animation carried.
    bool AddTriangulatedMeshGeometry(VQmtNode* node, double factor);
    // A new empty mesh with the geometry's layers and pivot.
    VQmtMesh* CreateMeshFromParametricSurface(const VQmtGeometry* geometry);

    // ---- From patches ---------------------------------------------------------------
    // A new NURBS surface (or legacy surface) describing the same surface as
    // a Bezier, B-spline or linear patch: the patch's points (weight 1),
    // steps, deformers, shapes, layers and pivot, an order and form per
    // direction and the knots that make the NURBS evaluate like the patch.
    // Null, creating nothing, for any other patch type.
    VQmtNurbsSurface* CreateNurbsSurfaceFromPatch(const VQmtPatch* patch);
    VQmtNurb* CreateNurbFromPatch(const VQmtPatch* patch);
    // The Create forms followed by CheckForZeroWeightInShape.
    VQmtNurbsSurface* ConvertPatchToNurbsSurface(const VQmtPatch* patch);
    VQmtNurb* ConvertPatchToNurb(const VQmtPatch* patch);
    bool ConvertPatchToNurbsSurfaceInPlace(VQmtNode* node);
    bool ConvertPatchToNurbInPlace(VQmtNode* node);
    // Gives w = 1 to every shape point whose w is not positive, and to every
    // normal of the shapes whose w is not positive.
    void CheckForZeroWeightInShape(VQmtGeometry* geometry);
    // Sets w of every control point to 1.
    void InitializeWeightInControlPoints(VQmtGeometryBase* geometry);

    // ---- Smoothing and per-corner normals -------------------------------------------
    // Turns the index-th smoothing element from groups per polygon into hard
    // (0) and soft (1) edges: an edge is soft when all its polygons share a
    // group bit (an edge of no polygon is soft).
    bool ComputeEdgeSmoothingFromPolygonSmoothing(VQmtMesh* mesh, int index) const;
    // The reverse: smoothing groups such that polygons across a soft edge
    // share a bit and polygons across a hard edge share none. False when 32
    // bits do not suffice (the groups found are written all the same).
    bool ComputePolygonSmoothingFromEdgeSmoothing(VQmtMesh* mesh, int index) const;
    // A new by-edge smoothing element, in the place of the first one, from
    // the normals of the first layer holding normals: an edge is soft when
    // both its ends carry the same normal on both sides. All or nothing: on
    // false the mesh is unchanged.
    bool ComputeEdgeSmoothingFromNormals(VQmtMesh* mesh) const;
    // Gives the mesh one control point per polygon corner so that its
    // per-corner normals become per control point; shapes, skin clusters and
    // the per-control-point elements follow. False, changing nothing, when
    // the normals are not one per corner or a shape does not match.
    bool EmulateNormalsByPolygonVertex(VQmtMesh* mesh);
    // Rebuilds the geometry's points: point i becomes old point indices[i]
    // (zero for an index outside), count points in all.
    void DuplicateControlPoints(VQmtGeometryBase* geometry, const int* indices, int count);

    // ---- Weighted control-point mappings --------------------------------------------
    // Relations (surface point, mesh point, basis weight) from the B-spline
    // basis of the surface at the diffuse UV of each mesh point's first
    // corner. scaleUV maps UVs 0..1 onto the knot domain; swapUV reads u from
    // the second UV component.
    bool ComputeNurbToMeshControlPointsWeightedMapping(VQmtNurbsSurface* surface, VQmtMesh* mesh,
                                                       VQmtWeightedMapping* mapping, bool scaleUV, bool swapUV);
    bool ComputePatchToMeshControlPointsWeightedMapping(VQmtPatch* patch, VQmtMesh* mesh, VQmtWeightedMapping* mapping,
                                                        bool scaleUV);

    // ---- Carrying skins and shapes ----------------------------------------------------
    // Computes the mapping from the source (mesh, NURBS surface, legacy
    // surface or patch) to the destination mesh, then carries the first skin
    // and the shapes through it.
    bool ComputeGeometryControlPointsWeightedMapping(VQmtGeometry* source, VQmtGeometry* destination,
                                                     VQmtWeightedMapping* mapping, bool scaleUV);
    // Replaces the destination's skins by a copy of the source's first skin
    // whose clusters bind the destination's points through the mapping
    // (normalised per destination point by this call).
    void ConvertClusters(const VQmtGeometry* source, VQmtGeometry* destination, VQmtWeightedMapping* mapping);
    void ConvertClusters(const VArrayTemplate<VQmtCluster*>& clusters, int sourceCount,
                         VArrayTemplate<VQmtCluster*>& newClusters, int destinationCount, VQmtWeightedMapping* mapping);
    // Relations (cluster, control point, weight) of every cluster in order.
    void BuildClusterToSourceMapping(const VArrayTemplate<VQmtCluster*>& clusters, VQmtWeightedMapping* clusterMap);
    // Fills the new cluster with the weights of cluster index carried
    // through the mapping, by ascending destination point.
    void ConvertCluster(int index, VQmtWeightedMapping* clusterMap, VQmtWeightedMapping* mapping, VQmtCluster* cluster);
    // Appends to the destination one shape per source shape whose points
    // are the mapping's weighted sums of the shape's points.
    void ConvertShapes(const VQmtGeometry* source, VQmtGeometry* destination, VQmtWeightedMapping* mapping);
    // Adds the alternate to the node beside the geometry; with a mapping the
    // two are linked by a new geometry weighted map that takes the mapping
    // over, and with carry the clusters, shapes and shape animation follow.
    bool AddAlternateGeometry(VQmtNode* node, VQmtGeometry* geometry, VQmtGeometry* alternate,
                              VQmtWeightedMapping* mapping, bool carry);
    bool ConvertGeometryAnimation(VQmtNode* node, VQmtGeometry* geometry, VQmtGeometry* alternate);

private:
    // Which take list a shape animation carry walks.
    enum ETakeSource
    {
        eNodeTakes,
        eSceneTakes,
    };
    // Copies the old geometry's shape channels (default take left out) into
    // the new geometry's, by shape index; with install the new geometry
    // replaces the old one on the node, which is then destroyed unless
    // another node carries it. A channel is made on the new geometry only
    // where there is a curve to put in it, so that no animation is lost and
    // none is invented.
    void CarryShapeAnimation(VQmtNode* node, VQmtGeometry* old, VQmtGeometry* geometry, ETakeSource takes,
                             bool install);
    // Replaces the node's geometry of the attribute type by what convert
    // makes of it, carrying the shape animation; false, changing nothing,
    // for another type or when nothing was made.
    bool ReplaceGeometry(VQmtNode* node, int type, const std::function<VQmtGeometry*(VQmtGeometry*)>& convert);
    // The new mesh of TriangulatePatch, TriangulateNurb and
    // AddTriangulatedMeshGeometry: the surface evaluated at stepFactor times
    // its steps; the caller owns the returned mapping. Shapes and clusters
    // are carried only when carry is set.
    VQmtMesh* TriangulateSurface(const VQmtGeometry* surface, double stepFactor, bool carry,
                                 VQmtWeightedMapping** mappingOut);
    template <class T>
    T* CreateFromPatch(const VQmtPatch* patch);

    // Destroys a surface that a conversion made for its own use, with what
    // the surface alone refers to (its deformers, shapes and curves on
    // surface).
    static void DestroyTemporary(VQmtGeometry* geometry);

    VQmtSdkManager* mManager;
    std::vector<int> mDroppedPolygons;
    // The material element that ConvertMaterialReferenceMode changed.
    mutable const void* mConvertedMaterial;
};

// Triangulation of one polygon: fills table with (n - 2) triples of corner
// numbers (0 .. n - 1) keeping the polygon's winding and answers n - 2; a
// convex polygon is cut as a fan from its first corners, a concave one into
// ears that stay inside it. Answers 0 (table untouched) for a polygon of
// fewer than three distinct points. points holds the polygon's corner
// positions in order, ids the control point of each corner (for the
// distinctness test); a null points cuts by the fan alone.
int TriangulatePolygon(const VQmtVector4* const* points, const int* ids, int n, std::vector<int>& table);

// Free parts of the mesh-to-mesh mapping (see the converter's Compute...
// operations): the relations of each destination point from the source
// triangle hit nearest in front along its normal, and the points hit by
// nothing filled from their neighbours, nearer neighbours weighing more.
bool ComputeMeshToMeshControlPointsWeightedMapping(VQmtMesh* source, VQmtMesh* destination,
                                                   VQmtWeightedMapping* mapping);
// The weights of the triangle's corners at the point where the line from
// point along direction meets it; false when it misses.
bool ComputeBarycentricWeight(VQmtVector4* point, VQmtVector4* direction, VQmtVector4* corner0, VQmtVector4* corner1,
                              VQmtVector4* corner2, double* w0, double* w1, double* w2);
// Ray and triangle test without back-face culling: 1 and the distance t
// along the direction and the barycentric u and v on a hit, else 0.
int intersect_triangle(double* origin, double* direction, double* corner0, double* corner1, double* corner2, double* t,
                       double* u, double* v);
