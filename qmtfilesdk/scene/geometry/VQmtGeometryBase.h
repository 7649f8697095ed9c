#pragma once

#include "base/containers/VArrayTemplate.h"
#include "base/math/VQmtVector4.h"
#include "base/math/qmtVectorTemplate.h"
#include "object/properties/VQmtTypedProperty.h"
#include "scene/geometry/VQmtLayerContainer.h"
#include "scene/geometry/VQmtLayerElementArrayTemplate.h"

class VQmtLayerElementNormal;

// The node attribute that owns the control points of a geometry: x, y, z
// and a weight w for rational geometry. The normals are the normals element
// of layer 0. The bounding box is kept in the properties "BBoxMin" and
// "BBoxMax"; the content block carries the points and the layers when the
// object's content is unloaded to a temporary file and loaded back.
class VQmtGeometryBase : public VQmtLayerContainer
{
    QMT_OBJECT_DECLARE(VQmtGeometryBase, VQmtLayerContainer)

public:
    // ---- Control points ------------------------------------------------------
    // Replaces the points by count zero points (none for count <= 0).
    virtual void InitControlPoints(int count);
    // Stores the point and then its normal, through the two virtual setters
    // below; nothing at all changes when layer 0 has no normals element.
    virtual void SetControlPointAt(VQmtVector4& point, VQmtVector4& normal, int index, bool search = false);
    // Grows the points to index + 1 (new points zero) when needed and stores
    // the point. A negative index is ignored.
    virtual void SetControlPointAt(VQmtVector4& point, int index);
    // Stores the normal of a point or corner in layer 0's normals element;
    // with search, an indexed element shares an equal normal already there.
    virtual void SetControlPointNormalAt(VQmtVector4& normal, int index, bool search = false);
    virtual int GetControlPointsCount() const;
    // The first point; null without points.
    virtual VQmtVector4* GetControlPoints() const;
    // The object, 32 bytes per point and the memory of every layer.
    virtual int MemoryUsage() const;

    // ---- Normals (the normals element of layer 0) --------------------------
    // A direct normals element, made when missing, of count items by polygon
    // vertex, or of one item per control point for a count of 0 or the
    // number of points.
    void InitNormals(int count = 0);
    // As InitNormals(count), for a caller that writes every normal before
    // any is read: the normals are not cleared first when their array
    // reuses a large block another array gave back.
    void InitNormalsForFill(int count);
    // The normals element of the source's layer 0 copied into this one's.
    void InitNormals(VQmtGeometryBase* source);
    // The direct array; false (and null) without a normals element.
    bool GetNormals(VQmtLayerElementArrayTemplate<VQmtVector4>** normals) const;
    // The index array; false (and null) also for a direct element.
    bool GetNormalsIndices(VQmtLayerElementArrayTemplate<int>** indices) const;
    VQmtLayerElementArrayTemplate<VQmtVector4>* GetNormals() const;

    // ---- Bounding box --------------------------------------------------------
    // Recomputes "BBoxMin" and "BBoxMax" from x, y and z of the points; both
    // are (0, 0, 0) without points.
    void ComputeBBox();

    // ---- Object ----------------------------------------------------------------
    // Frees the points and removes every layer.
    void ContentClear() override;
    // The content block: point count, points (x, y, z, w doubles), layer
    // count and layers, in the machine's byte order.
    bool ContentWriteTo(VQmtStream& stream) const override;
    bool ContentReadFrom(const VQmtStream& stream) override;
    bool ConstructProperties(bool forceSet) override;
    int Compare(VQmtObject* other, eQmtCompare mode) override;
    // Copies the layers and the points; the bounding box is left alone.
    VQmtGeometryBase& operator=(const VQmtGeometryBase& source);

    VQmtTypedProperty<qmtVectorTemplate3<double>> BBoxMin;
    VQmtTypedProperty<qmtVectorTemplate3<double>> BBoxMax;

protected:
    VQmtGeometryBase(VQmtSdkManager& manager, const char* name);
    ~VQmtGeometryBase() override;

    // Makes the count exactly count points; the points that the resize adds
    // are zero. False, changing nothing, when memory runs out.
    bool ResizeControlPoints(int count);
    // Layer 0's normals element, or null.
    VQmtLayerElementNormal* GetNormalsElement() const;

private:
    // Layer 0 and its normals element, each made when missing.
    VQmtLayerElementNormal* TakeNormalsElement();
    // InitNormals, the normals cleared or not.
    void SizeNormals(int count, bool clear);

    VArrayTemplate<VQmtVector4> mControlPoints;
};
