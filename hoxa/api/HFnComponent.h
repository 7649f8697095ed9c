#pragma once

#include "api/HFnBase.h"

// Function set of components (vertices, edges, polygons, face-vertices,
// control vertices of a shape): a list of element indices or all of them.
class HFnComponent : public HFnBase
{
public:
    HFnComponent() = default;
    explicit HFnComponent(const HObject& object, HStatus* status = nullptr);

    HFn::Type type() const override;

    int elementCount(HStatus* status = nullptr) const;
    bool isEmpty(HStatus* status = nullptr) const;
    bool isComplete(HStatus* status = nullptr) const;
    HFn::Type componentType(HStatus* status = nullptr) const;
};
