#pragma once

#include "api/HFnGeometryFilter.h"
#include "api/HIntArray.h"

// Function set of blend shapes: base shapes (geometry indices), targets
// by weight index in "inputTarget[base].inputTargetGroup[weight]
// .inputTargetItem[5000 + 1000 * full weight].inputGeomTarget", and the
// "weight" array.
class HFnBlendShapeDeformer : public HFnGeometryFilter
{
public:
    enum Origin
    {
        kLocalOrigin,
        kWorldOrigin
    };

    HFnBlendShapeDeformer() = default;
    explicit HFnBlendShapeDeformer(const HObject& object, HStatus* status = nullptr);

    HFn::Type type() const override;

    // A blend shape on a base shape (a transform stands for its shape).
    HObject create(const HObject& baseObject, Origin origin = kLocalOrigin, HStatus* status = nullptr);
    HStatus addBaseObject(const HObject& object);
    HStatus getBaseObjects(HObjectArray& objects) const;
    HStatus addTarget(const HObject& baseObject, int weightIndex, const HObject& newTarget, double fullWeight);
    HStatus getTargets(const HObject& baseObject, int weightIndex, HObjectArray& targets) const;
    unsigned int numWeights(HStatus* status = nullptr) const;
    HStatus weightIndexList(HIntArray& indices) const;
    float weight(unsigned int index, HStatus* status = nullptr) const;
    HStatus setWeight(unsigned int index, float weight);
    Origin origin(HStatus* status = nullptr) const;
};
