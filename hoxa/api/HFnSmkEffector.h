#pragma once

#include "api/HFnTransform.h"
#include "api/HObjectArray.h"
#include "api/HVector.h"

// Function set of the character solver's effectors: pivot offset, reach
// and the auxiliary effectors whose message feeds the effector's pivots.
class HFnSmkEffector : public HFnTransform
{
public:
    HFnSmkEffector() = default;
    explicit HFnSmkEffector(const HObject& object, HStatus* status = nullptr);
    explicit HFnSmkEffector(const HDagPath& path, HStatus* status = nullptr);

    HFn::Type type() const override;

    HObject create(const HObject& parent = HObject::kNullObj, HStatus* status = nullptr);

    HStatus getPivotOffset(HVector& offset) const;
    HStatus setPivotOffset(const HVector& offset);
    HStatus getAuxiliaryEffectors(HObjectArray& effectors) const;
    double reachTranslation(HStatus* status = nullptr) const;
    HStatus setReachTranslation(double reach);
    double reachRotation(HStatus* status = nullptr) const;
    HStatus setReachRotation(double reach);
};
