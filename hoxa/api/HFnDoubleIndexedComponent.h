#pragma once

#include "api/HFnComponent.h"
#include "api/HIntArray.h"

// Function set of components with two indices per element (surface
// control vertices by U and V, mesh face-vertices by vertex and face).
class HFnDoubleIndexedComponent : public HFnComponent
{
public:
    HFnDoubleIndexedComponent() = default;
    explicit HFnDoubleIndexedComponent(const HObject& object, HStatus* status = nullptr);

    HFn::Type type() const override;

    HObject create(HFn::Type componentType, HStatus* status = nullptr);
    HStatus addElement(int uIndex, int vIndex);
    HStatus addElements(const HIntArray& uIndices, const HIntArray& vIndices);
    HStatus getElement(int index, int& uIndex, int& vIndex) const;
    HStatus getElements(HIntArray& uIndices, HIntArray& vIndices) const;
    HStatus setCompleteData(int numU, int numV);
    HStatus getCompleteData(int& numU, int& numV) const;

private:
    int mCompleteU = 0;
    int mCompleteV = 0;
};
