#pragma once

#include "base/containers/VArrayTemplate.h"
#include "base/math/VQmtVector4.h"
#include "base/math/qmtVectorTemplate.h"
#include "object/properties/VQmtTypedProperty.h"
#include "scene/geometry/VQmtLayerContainer.h"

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
    // Grows the points to index + 1 (new points zero) when needed and stores
    // the point. A negative index is ignored.
    virtual void SetControlPointAt(VQmtVector4& point, int index);
    virtual int GetControlPointsCount() const;
    // The first point; null without points.
    virtual VQmtVector4* GetControlPoints() const;
    // The object, 32 bytes per point and the memory of every layer.
    virtual int MemoryUsage() const;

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

    VArrayTemplate<VQmtVector4> mControlPoints;
};
