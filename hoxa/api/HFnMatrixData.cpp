/*
 * Wraps a data object that holds one 4x4 matrix, stored as sixteen numbers, with a flag telling
 * whether it was given as a transformation. The transformation overloads of create and set go
 * through the plain matrix ones first and raise the flag afterwards. Readers check the object
 * again at each call, and transformation() gives components only where the flag is up.
 */
#include "api/HFnMatrixData.h"

#include "host/HostData.h"

namespace {

std::shared_ptr<hoxa::HostData> matrixData(const HObject& o)
{
    // Null when the object holds something other than host data.
    return std::dynamic_pointer_cast<hoxa::HostData>(o.impl());
}

} // namespace

HFnMatrixData::HFnMatrixData(const HObject& object, HStatus* status)
{
    hSetStatus(status, setObject(object));
}

HFn::Type HFnMatrixData::type() const
{
    return HFn::kMatrixData;
}

HObject HFnMatrixData::create(const HMatrix& matrix, HStatus* status)
{
    mObject = HObject(std::make_shared<hoxa::HostData>(HFn::kMatrixData, hoxa::HostValue::ofMatrix(matrix.matrix)));
    hSetStatus(status, HStatus::kSuccess);
    return mObject;
}

HObject HFnMatrixData::create(const HTransformationMatrix& transformation, HStatus* status)
{
    create(transformation.asMatrix(), status);
    // Comes after create(), which puts a new value without the flag in mObject.
    matrixData(mObject)->value.setTransformation(true);
    return mObject;
}

HMatrix HFnMatrixData::matrix(HStatus* status) const
{
    auto d = matrixData(mObject);
    if (!d || d->value.kind() != hoxa::HostValue::Kind::Matrix || d->value.numbers().size() != 16) {
        hSetStatus(status, HStatus::kInvalidParameter);
        return HMatrix();
    }
    hSetStatus(status, HStatus::kSuccess);
    HMatrix m;
    for (unsigned i = 0; i < 16; ++i) {
        // Row by row: number 6 goes to row 1, column 2.
        m.matrix[i / 4][i % 4] = d->value.numbers()[i];
    }
    return m;
}

HTransformationMatrix HFnMatrixData::transformation(HStatus* status) const
{
    HStatus s;
    HMatrix m = matrix(&s);
    // A successful matrix() proves the data is there, so the second test may dereference it.
    if (!s || !matrixData(mObject)->value.transformation()) {
        hSetStatus(status, s ? HStatus::kFailure : s);
        return HTransformationMatrix();
    }
    hSetStatus(status, HStatus::kSuccess);
    return HTransformationMatrix(m);
}

HStatus HFnMatrixData::set(const HMatrix& matrix)
{
    auto d = matrixData(mObject);
    if (!d) {
        return HStatus::kInvalidParameter;
    }
    // The whole value is replaced, so a transformation has to raise its flag again.
    d->value = hoxa::HostValue::ofMatrix(matrix.matrix);
    return HStatus::kSuccess;
}

HStatus HFnMatrixData::set(const HTransformationMatrix& transformation)
{
    HStatus s = set(transformation.asMatrix());
    if (s) {
        matrixData(mObject)->value.setTransformation(true);
    }
    return s;
}

bool HFnMatrixData::isTransformation(HStatus* status) const
{
    auto d = matrixData(mObject);
    hSetStatus(status, d ? HStatus::kSuccess : HStatus::kInvalidParameter);
    return d && d->value.transformation();
}
