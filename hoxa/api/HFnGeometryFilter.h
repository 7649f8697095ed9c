#pragma once

#include "api/HFnDependencyNode.h"
#include "api/HObjectArray.h"

// Function set of deformers: the shapes they take and feed, by geometry
// index, their envelope and the set of deformed components. A deformer
// works on its shapes in place, so a shape's input geometry is the shape
// itself unless a node feeds the deformer's "inputGeometry".
class HFnGeometryFilter : public HFnDependencyNode
{
public:
    HFnGeometryFilter() = default;
    explicit HFnGeometryFilter(const HObject& object, HStatus* status = nullptr);

    HFn::Type type() const override;

    HStatus getInputGeometry(HObjectArray& objects) const;
    HStatus getOutputGeometry(HObjectArray& objects) const;
    HObject inputShapeAtIndex(unsigned int index, HStatus* status = nullptr) const;
    HObject outputShapeAtIndex(unsigned int index, HStatus* status = nullptr) const;
    // Geometry index of a shape the deformer feeds.
    unsigned int indexForOutputShape(const HObject& shape, HStatus* status = nullptr) const;
    unsigned int numOutputConnections(HStatus* status = nullptr) const;
    // Geometry index of the output connection at a position.
    unsigned int indexForOutputConnection(unsigned int connectionIndex, HStatus* status = nullptr) const;
    float envelope(HStatus* status = nullptr) const;
    HStatus setEnvelope(float envelope);
    HObject deformerSet(HStatus* status = nullptr) const;
    HObject groupIdAtIndex(unsigned int index, HStatus* status = nullptr) const;
};
