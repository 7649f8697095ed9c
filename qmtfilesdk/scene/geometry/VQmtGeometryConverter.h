#pragma once

class VQmtGeometry;
class VQmtGeometryBase;
class VQmtNode;
class VQmtNurb;
class VQmtNurbsCurve;
class VQmtNurbsSurface;
class VQmtSdkManager;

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

private:
    // Destroys a surface that a conversion made for its own use, with what
    // the surface alone refers to (its shapes and its curves on surface).
    static void DestroyTemporary(VQmtGeometry* geometry);

    VQmtSdkManager* mManager;
};
