#pragma once

#include "api/HFnComponent.h"
#include "api/HIntArray.h"

// Function set of components with one index per element (mesh
// vertices, edges and polygons).
class HFnSingleIndexedComponent : public HFnComponent
{
public:
    HFnSingleIndexedComponent() = default;
    explicit HFnSingleIndexedComponent(const HObject& object, HStatus* status = nullptr);

    HFn::Type type() const override;

    // Makes an empty component of a single-indexed kind and attaches to it.
    HObject create(HFn::Type componentType, HStatus* status = nullptr);
    HStatus addElement(int element);
    HStatus addElements(const HIntArray& elements);
    int element(int index, HStatus* status = nullptr) const;
    HStatus getElements(HIntArray& elements) const;
    // Makes the component stand for all numElements elements.
    HStatus setCompleteData(int numElements);
    HStatus getCompleteData(int& numElements) const;
};
