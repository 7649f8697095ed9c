#pragma once

#include "api/HDagPath.h"
#include "api/HDagPathArray.h"
#include "api/HDoubleArray.h"
#include "api/HFnGeometryFilter.h"
#include "api/HIntArray.h"

// Function set of smooth skins. Influences are numbered by their position
// in influenceObjects (the "influence index"); indexForInfluenceObject
// gives the logical index of an influence's "matrix" and "bindPreMatrix"
// elements. Components name the points of the bound shape; the null
// object stands for every point of it.
class HFnSkinCluster : public HFnGeometryFilter
{
public:
    HFnSkinCluster() = default;
    explicit HFnSkinCluster(const HObject& object, HStatus* status = nullptr);

    HFn::Type type() const override;

    unsigned int influenceObjects(HDagPathArray& paths, HStatus* status = nullptr) const;
    unsigned int indexForInfluenceObject(const HDagPath& influence, HStatus* status = nullptr) const;

    // Weights of one influence, one per component point.
    HStatus getWeights(const HDagPath& shape, const HObject& components, unsigned int influenceIndex,
                       HDoubleArray& weights) const;
    // Weights of every influence per component point (point after point).
    HStatus getWeights(const HDagPath& shape, const HObject& components, HDoubleArray& weights,
                       unsigned int& influenceCount) const;
    HStatus setWeights(const HDagPath& shape, const HObject& components, unsigned int influenceIndex, double value,
                       bool normalize = true, HDoubleArray* oldValues = nullptr);
    // values: one per influence given for every component point (point
    // after point), or one per influence for all points.
    HStatus setWeights(const HDagPath& shape, const HObject& components, const HIntArray& influenceIndices,
                       const HDoubleArray& values, bool normalize = true, HDoubleArray* oldValues = nullptr);

private:
    // The points a component names on a bound shape, and the logical
    // influence indices; false when the shape is not this skin's.
    HStatus resolve(const HDagPath& shape, const HObject& components, std::vector<int>& points) const;
};
