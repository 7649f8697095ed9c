#pragma once

#include "api/HFnBase.h"
#include "api/HMatrix.h"
#include "api/HTransformationMatrix.h"

// Matrix data objects, the values of matrix attributes.
class HFnMatrixData : public HFnBase
{
public:
    HFnMatrixData() = default;
    explicit HFnMatrixData(const HObject& object, HStatus* status = nullptr);

    HFn::Type type() const override;
    HObject create(const HMatrix& matrix, HStatus* status = nullptr);
    HObject create(const HTransformationMatrix& transformation, HStatus* status = nullptr);
    HMatrix matrix(HStatus* status = nullptr) const;
    // The data as components; fails for data set from a plain matrix.
    HTransformationMatrix transformation(HStatus* status = nullptr) const;
    HStatus set(const HMatrix& matrix);
    HStatus set(const HTransformationMatrix& transformation);
    bool isTransformation(HStatus* status = nullptr) const;
};
