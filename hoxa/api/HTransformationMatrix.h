#pragma once

#include "api/HEulerRotation.h"
#include "api/HMatrix.h"
#include "api/HPoint.h"
#include "api/HQuaternion.h"
#include "api/HSpace.h"
#include "api/HStatus.h"
#include "api/HVector.h"

// A transformation kept as components: scale and shear about the scale
// pivot, rotation (with rotate orientation) about the rotate pivot, and
// translation. The matrix is, for row vectors:
//   -Sp * S * Sh * Sp * Spt * -Rp * Ro * R * Jo * Rp * Rpt * T
// where Jo, the orientation of a joint, is the identity for other nodes.
class HTransformationMatrix
{
public:
    enum RotationOrder
    {
        kInvalid = 0,
        kXYZ = 1,
        kYZX = 2,
        kZXY = 3,
        kXZY = 4,
        kYXZ = 5,
        kZYX = 6,
        kLast = 7
    };

    HTransformationMatrix() = default;
    // Decomposes a matrix without pivots or shear.
    explicit HTransformationMatrix(const HMatrix& matrix);

    HMatrix asMatrix() const;
    HMatrix asMatrix(double percent) const;

    HVector getTranslation(HSpace::Space space, HStatus* status = nullptr) const;
    HStatus setTranslation(const HVector& vector, HSpace::Space space);
    HStatus addTranslation(const HVector& vector, HSpace::Space space);

    HStatus getScale(double scale[3], HSpace::Space space) const;
    HStatus setScale(const double scale[3], HSpace::Space space);
    HStatus getShear(double shear[3], HSpace::Space space) const;
    HStatus setShear(const double shear[3], HSpace::Space space);

    HEulerRotation eulerRotation() const;
    HQuaternion rotation() const { return mRotation; }
    HStatus getRotation(double angles[3], RotationOrder& order) const;
    HStatus setRotation(const double angles[3], RotationOrder order);
    HTransformationMatrix& rotateTo(const HQuaternion& q);
    HTransformationMatrix& rotateTo(const HEulerRotation& e);
    HTransformationMatrix& rotateBy(const HQuaternion& q, HSpace::Space space, HStatus* status = nullptr);
    HTransformationMatrix& rotateBy(const HEulerRotation& e, HSpace::Space space, HStatus* status = nullptr);
    RotationOrder rotationOrder(HStatus* status = nullptr) const;
    // Keeps the rotation, expresses it in another order.
    HStatus reorderRotation(RotationOrder order);
    HQuaternion rotateOrientation(HSpace::Space space, HStatus* status = nullptr) const;
    HStatus setRotateOrientation(const HQuaternion& q, HSpace::Space space, bool balance = true);
    HQuaternion jointOrientation() const { return mJointOrientation; }
    HStatus setJointOrientation(const HQuaternion& q);

    HPoint rotatePivot(HSpace::Space space, HStatus* status = nullptr) const;
    HStatus setRotatePivot(const HPoint& p, HSpace::Space space, bool balance);
    HVector rotatePivotTranslation(HSpace::Space space, HStatus* status = nullptr) const;
    HStatus setRotatePivotTranslation(const HVector& v, HSpace::Space space);
    HPoint scalePivot(HSpace::Space space, HStatus* status = nullptr) const;
    HStatus setScalePivot(const HPoint& p, HSpace::Space space, bool balance);
    HVector scalePivotTranslation(HSpace::Space space, HStatus* status = nullptr) const;
    HStatus setScalePivotTranslation(const HVector& v, HSpace::Space space);

    static HEulerRotation::RotationOrder toEulerOrder(RotationOrder order);
    static RotationOrder fromEulerOrder(HEulerRotation::RotationOrder order);

private:
    HVector mTranslation;
    HQuaternion mRotation;
    RotationOrder mOrder = kXYZ;
    HQuaternion mRotateOrientation;
    HQuaternion mJointOrientation;
    double mScale[3] = {1, 1, 1};
    double mShear[3] = {0, 0, 0};
    HPoint mScalePivot;
    HVector mScalePivotTranslation;
    HPoint mRotatePivot;
    HVector mRotatePivotTranslation;
};
