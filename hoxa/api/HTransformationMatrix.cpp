/*
 * Splits a matrix into scale, rotation and translation, lets each part be edited, and multiplies
 * the parts back together in asMatrix. The rotation is held as a quaternion; mOrder only decides
 * how it is expressed as Euler angles. Of the methods that take a space, only rotateBy acts on it,
 * and the others use the stored component as it is.
 */
#include "api/HTransformationMatrix.h"

#include <cmath>

namespace {

// Row vectors are multiplied from the left, so the offset belongs in the fourth row. The rest
// relies on a new HMatrix being the identity.
HMatrix translation(double x, double y, double z)
{
    HMatrix m;
    m.matrix[3][0] = x;
    m.matrix[3][1] = y;
    m.matrix[3][2] = z;
    return m;
}

} // namespace

HEulerRotation::RotationOrder HTransformationMatrix::toEulerOrder(RotationOrder order)
{
    // This enum starts at 1 for kXYZ and the Euler enum one lower, hence the shift by one here and
    // in fromEulerOrder. kInvalid and other values out of range fall back to XYZ.
    if (order < kXYZ || order > kZYX) {
        return HEulerRotation::kXYZ;
    }
    return static_cast<HEulerRotation::RotationOrder>(order - 1);
}

HTransformationMatrix::RotationOrder HTransformationMatrix::fromEulerOrder(HEulerRotation::RotationOrder order)
{
    return static_cast<RotationOrder>(static_cast<int>(order) + 1);
}

// Takes the translation from the fourth row and the scale from the lengths of the first three,
// then divides the scale out so that a pure rotation is left for the quaternion.
HTransformationMatrix::HTransformationMatrix(const HMatrix& m)
{
    mTranslation = HVector(m(3, 0), m(3, 1), m(3, 2));
    HVector rows[3];
    for (unsigned i = 0; i < 3; ++i) {
        rows[i] = HVector(m(i, 0), m(i, 1), m(i, 2));
        mScale[i] = rows[i].length();
    }
    // A mirrored matrix keeps the mirror in the X scale.
    if ((rows[0] ^ rows[1]) * rows[2] < 0) {
        mScale[0] = -mScale[0];
    }
    HMatrix r;
    for (unsigned i = 0; i < 3; ++i) {
        // A row of zero length is divided by 1, so it stays zero and does not turn into nan.
        double s = mScale[i] != 0.0 ? mScale[i] : 1.0;
        for (unsigned j = 0; j < 3; ++j) {
            r.matrix[i][j] = m(i, j) / s;
        }
    }
    mRotation = HQuaternion::fromMatrix(r);
}

HMatrix HTransformationMatrix::asMatrix() const
{
    HMatrix s;
    for (int i = 0; i < 3; ++i) {
        s.matrix[i][i] = mScale[i];
    }
    HMatrix sh;
    sh.matrix[1][0] = mShear[0];
    sh.matrix[2][0] = mShear[1];
    sh.matrix[2][1] = mShear[2];
    // The leftmost factor acts first. Each pivot is moved to the origin and back around its own
    // step, so the pivot point stays fixed: with scale 2 about x = 1, x = 1 stays at 1 while x = 3
    // goes to 2, 4 and then 5.
    HMatrix m = translation(-mScalePivot.x, -mScalePivot.y, -mScalePivot.z) * s * sh *
                translation(mScalePivot.x, mScalePivot.y, mScalePivot.z) *
                translation(mScalePivotTranslation.x, mScalePivotTranslation.y, mScalePivotTranslation.z) *
                translation(-mRotatePivot.x, -mRotatePivot.y, -mRotatePivot.z) * mRotateOrientation.asMatrix() *
                mRotation.asMatrix() * mJointOrientation.asMatrix() *
                translation(mRotatePivot.x, mRotatePivot.y, mRotatePivot.z) *
                translation(mRotatePivotTranslation.x, mRotatePivotTranslation.y, mRotatePivotTranslation.z) *
                translation(mTranslation.x, mTranslation.y, mTranslation.z);
    return m;
}

// Blends from no change at 0 to the full transformation at 1, so percent is a fraction. Pivots,
// their translations and both orientations are copied whole and not scaled.
HMatrix HTransformationMatrix::asMatrix(double percent) const
{
    HTransformationMatrix scaled(*this);
    scaled.mTranslation = mTranslation * percent;
    for (int i = 0; i < 3; ++i) {
        // Scale is blended from 1, not from 0: a scale of 3 at 0.5 gives 2.
        scaled.mScale[i] = 1.0 + (mScale[i] - 1.0) * percent;
        scaled.mShear[i] = mShear[i] * percent;
    }
    // The angles are scaled one by one, so the rotation between the two ends depends on mOrder.
    HEulerRotation e = eulerRotation();
    scaled.rotateTo(HEulerRotation(e.x * percent, e.y * percent, e.z * percent, e.order));
    return scaled.asMatrix();
}

HVector HTransformationMatrix::getTranslation(HSpace::Space, HStatus* status) const
{
    hSetStatus(status, HStatus::kSuccess);
    return mTranslation;
}

HStatus HTransformationMatrix::setTranslation(const HVector& v, HSpace::Space)
{
    mTranslation = v;
    return HStatus::kSuccess;
}

HStatus HTransformationMatrix::addTranslation(const HVector& v, HSpace::Space)
{
    mTranslation = mTranslation + v;
    return HStatus::kSuccess;
}

HStatus HTransformationMatrix::getScale(double scale[3], HSpace::Space) const
{
    for (int i = 0; i < 3; ++i) {
        scale[i] = mScale[i];
    }
    return HStatus::kSuccess;
}

HStatus HTransformationMatrix::setScale(const double scale[3], HSpace::Space)
{
    for (int i = 0; i < 3; ++i) {
        mScale[i] = scale[i];
    }
    return HStatus::kSuccess;
}

HStatus HTransformationMatrix::getShear(double shear[3], HSpace::Space) const
{
    for (int i = 0; i < 3; ++i) {
        shear[i] = mShear[i];
    }
    return HStatus::kSuccess;
}

HStatus HTransformationMatrix::setShear(const double shear[3], HSpace::Space)
{
    for (int i = 0; i < 3; ++i) {
        mShear[i] = shear[i];
    }
    return HStatus::kSuccess;
}

// Angles are worked out from the quaternion on each call. They describe the stored rotation but
// can differ from the numbers given to setRotation, since whole turns are not kept.
HEulerRotation HTransformationMatrix::eulerRotation() const
{
    return HEulerRotation::decompose(mRotation.asMatrix(), toEulerOrder(mOrder));
}

HStatus HTransformationMatrix::getRotation(double angles[3], RotationOrder& order) const
{
    HEulerRotation e = eulerRotation();
    angles[0] = e.x;
    angles[1] = e.y;
    angles[2] = e.z;
    order = mOrder;
    return HStatus::kSuccess;
}

HStatus HTransformationMatrix::setRotation(const double angles[3], RotationOrder order)
{
    // Checked before anything is stored, so a refused order leaves rotation and mOrder as they
    // were.
    if (order < kXYZ || order > kZYX) {
        return HStatus::kInvalidParameter;
    }
    mOrder = order;
    mRotation = HEulerRotation(angles[0], angles[1], angles[2], toEulerOrder(order)).asQuaternion();
    return HStatus::kSuccess;
}

HTransformationMatrix& HTransformationMatrix::rotateTo(const HQuaternion& q)
{
    // Normalised so that the quaternion is a pure rotation. mOrder stays, unlike in the overload
    // for Euler angles, which takes over the order of its argument.
    mRotation = q.normal();
    return *this;
}

HTransformationMatrix& HTransformationMatrix::rotateTo(const HEulerRotation& e)
{
    mRotation = e.asQuaternion();
    mOrder = fromEulerOrder(e.order);
    return *this;
}

HTransformationMatrix& HTransformationMatrix::rotateBy(const HQuaternion& q, HSpace::Space space, HStatus* status)
{
    hSetStatus(status, HStatus::kSuccess);
    // In transform space the extra rotation turns about the local axes.
    if (space == HSpace::kWorld || space == HSpace::kPostTransform) {
        // With q on the right, the extra turn follows the stored rotation and so uses the outer
        // axes; the other branch applies it first.
        mRotation = mRotation * q;
    } else {
        mRotation = q * mRotation;
    }
    return *this;
}

HTransformationMatrix& HTransformationMatrix::rotateBy(const HEulerRotation& e, HSpace::Space space, HStatus* status)
{
    return rotateBy(e.asQuaternion(), space, status);
}

HTransformationMatrix::RotationOrder HTransformationMatrix::rotationOrder(HStatus* status) const
{
    hSetStatus(status, HStatus::kSuccess);
    return mOrder;
}

HStatus HTransformationMatrix::reorderRotation(RotationOrder order)
{
    if (order < kXYZ || order > kZYX) {
        return HStatus::kInvalidParameter;
    }
    // The quaternion needs no change: the next call of eulerRotation decomposes it in the new
    // order.
    mOrder = order;
    return HStatus::kSuccess;
}

HQuaternion HTransformationMatrix::rotateOrientation(HSpace::Space, HStatus* status) const
{
    hSetStatus(status, HStatus::kSuccess);
    return mRotateOrientation;
}

HStatus HTransformationMatrix::setRotateOrientation(const HQuaternion& q, HSpace::Space, bool)
{
    // In asMatrix this turn comes before mRotation, while the joint orientation comes after it.
    mRotateOrientation = q.normal();
    return HStatus::kSuccess;
}

HStatus HTransformationMatrix::setJointOrientation(const HQuaternion& q)
{
    mJointOrientation = q.normal();
    return HStatus::kSuccess;
}

HPoint HTransformationMatrix::rotatePivot(HSpace::Space, HStatus* status) const
{
    hSetStatus(status, HStatus::kSuccess);
    return mRotatePivot;
}

HStatus HTransformationMatrix::setRotatePivot(const HPoint& p, HSpace::Space, bool)
{
    // Only the pivot is stored. mRotatePivotTranslation is not adjusted, so with a rotation set, a
    // new pivot also changes the result of asMatrix.
    mRotatePivot = p;
    return HStatus::kSuccess;
}

HVector HTransformationMatrix::rotatePivotTranslation(HSpace::Space, HStatus* status) const
{
    hSetStatus(status, HStatus::kSuccess);
    return mRotatePivotTranslation;
}

HStatus HTransformationMatrix::setRotatePivotTranslation(const HVector& v, HSpace::Space)
{
    // Added after the rotation, so the rotation does not turn this offset.
    mRotatePivotTranslation = v;
    return HStatus::kSuccess;
}

HPoint HTransformationMatrix::scalePivot(HSpace::Space, HStatus* status) const
{
    hSetStatus(status, HStatus::kSuccess);
    return mScalePivot;
}

HStatus HTransformationMatrix::setScalePivot(const HPoint& p, HSpace::Space, bool)
{
    mScalePivot = p;
    return HStatus::kSuccess;
}

HVector HTransformationMatrix::scalePivotTranslation(HSpace::Space, HStatus* status) const
{
    hSetStatus(status, HStatus::kSuccess);
    return mScalePivotTranslation;
}

HStatus HTransformationMatrix::setScalePivotTranslation(const HVector& v, HSpace::Space)
{
    // Added after scaling but before the rotation, so this offset is turned along with the object.
    mScalePivotTranslation = v;
    return HStatus::kSuccess;
}
