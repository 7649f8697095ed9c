#pragma once

#include "api/HEulerRotation.h"
#include "api/HFnDagNode.h"
#include "api/HPoint.h"
#include "api/HQuaternion.h"
#include "api/HSpace.h"
#include "api/HTransformationMatrix.h"
#include "api/HVector.h"

// Function set of transforms (and of the nodes deriving from them, such as
// joints): the channels, pivots, rotate axis, rotation order and limits,
// all kept in the node's plugs. Values are in transform space; the host
// stores no other space, so every space value reads and writes the same.
class HFnTransform : public HFnDagNode
{
public:
    enum LimitType
    {
        kScaleMinX = 0,
        kScaleMaxX,
        kScaleMinY,
        kScaleMaxY,
        kScaleMinZ,
        kScaleMaxZ,
        kShearMinXY,
        kShearMaxXY,
        kShearMinXZ,
        kShearMaxXZ,
        kShearMinYZ,
        kShearMaxYZ,
        kRotateMinX,
        kRotateMaxX,
        kRotateMinY,
        kRotateMaxY,
        kRotateMinZ,
        kRotateMaxZ,
        kTranslateMinX,
        kTranslateMaxX,
        kTranslateMinY,
        kTranslateMaxY,
        kTranslateMinZ,
        kTranslateMaxZ
    };

    HFnTransform() = default;
    explicit HFnTransform(const HObject& object, HStatus* status = nullptr);
    explicit HFnTransform(const HDagPath& path, HStatus* status = nullptr);

    HFn::Type type() const override;

    // Creates a transform under parent (the world when null) and attaches.
    HObject create(const HObject& parent = HObject::kNullObj, HStatus* status = nullptr);

    // The whole local transformation, and setting it at once (channels,
    // pivots, rotate axis, order and a joint's orientation). A joint's
    // segment-scale compensation belongs to its parent's scale and is not
    // part of it.
    HTransformationMatrix transformation(HStatus* status = nullptr) const;
    HStatus set(const HTransformationMatrix& transformation);

    HVector getTranslation(HSpace::Space space, HStatus* status = nullptr) const;
    HVector translation(HSpace::Space space, HStatus* status = nullptr) const;
    HStatus setTranslation(const HVector& vector, HSpace::Space space);
    HStatus translateBy(const HVector& vector, HSpace::Space space);

    HStatus getScale(double scale[3]) const;
    HStatus setScale(const double scale[3]);
    HStatus getShear(double shear[3]) const;
    HStatus setShear(const double shear[3]);

    // Rotation: Euler angles in radians in the node's rotation order.
    HStatus getRotation(HEulerRotation& rotation) const;
    HStatus getRotation(double angles[3], HTransformationMatrix::RotationOrder& order) const;
    HStatus getRotation(HQuaternion& quaternion, HSpace::Space space = HSpace::kTransform) const;
    // Sets the angles and the order (codes 1-6).
    HStatus setRotation(const double angles[3], HTransformationMatrix::RotationOrder order);
    HStatus setRotation(const HEulerRotation& rotation);
    HStatus setRotation(const HQuaternion& quaternion, HSpace::Space space = HSpace::kTransform);
    HStatus getRotationQuaternion(double& x, double& y, double& z, double& w,
                                  HSpace::Space space = HSpace::kTransform) const;
    // Keeps the node's order and writes the angles of that rotation.
    HStatus setRotationQuaternion(double x, double y, double z, double w, HSpace::Space space = HSpace::kTransform);
    HTransformationMatrix::RotationOrder rotationOrder(HStatus* status = nullptr) const;
    // With reorder the orientation is kept and the angles are rewritten for
    // the new order; without, the angles stay.
    HStatus setRotationOrder(HTransformationMatrix::RotationOrder order, bool reorder);

    // The rotate axis as a rotation.
    HQuaternion rotateOrientation(HSpace::Space space, HStatus* status = nullptr) const;
    HStatus setRotateOrientation(const HQuaternion& quaternion, HSpace::Space space, bool balance = true);

    // Pivots; with balance the pivot translation is changed so that the
    // node does not move.
    HPoint rotatePivot(HSpace::Space space, HStatus* status = nullptr) const;
    HStatus setRotatePivot(const HPoint& point, HSpace::Space space, bool balance = true);
    HVector rotatePivotTranslation(HSpace::Space space, HStatus* status = nullptr) const;
    HStatus setRotatePivotTranslation(const HVector& vector, HSpace::Space space);
    HPoint scalePivot(HSpace::Space space, HStatus* status = nullptr) const;
    HStatus setScalePivot(const HPoint& point, HSpace::Space space, bool balance = true);
    HVector scalePivotTranslation(HSpace::Space space, HStatus* status = nullptr) const;
    HStatus setScalePivotTranslation(const HVector& vector, HSpace::Space space);

    // Limits by kind (LimitType; rotation limits in radians).
    bool isLimited(LimitType kind, HStatus* status = nullptr) const;
    double limitValue(LimitType kind, HStatus* status = nullptr) const;
    HStatus setLimit(LimitType kind, double value);
    HStatus enableLimit(LimitType kind, bool enable);
    // isLimited of each kind, and limitValue of each kind that is limited
    // (values keeps what it held for the others), through one read of the
    // node.
    void readLimits(const LimitType kinds[], unsigned int count, bool limited[], double values[]) const;

protected:
    HStatus read3(const char* name, double out[3]) const;
    HStatus write3(const char* name, const double value[3]);
    // The rotation about the rotate pivot: rotate axis, rotation and, on a
    // joint, its orientation.
    HMatrix pivotRotation() const;

private:
    // A three-double plug as a vector ({0, 0, 0} where it cannot be read).
    HVector readVector(const char* name, HStatus* status) const;
    HStatus writeVector(const char* name, double x, double y, double z);
    // Moves a pivot to point. With balance, its pivot translation takes back
    // the move d - d * around() that the node would otherwise make.
    template <class Around>
    HStatus movePivot(const char* pivot, const char* pivotTranslate, const HPoint& point, bool balance, Around around);
    // The names of the value and enable plugs of a limit; false for an
    // unknown kind or an empty function set.
    bool limitPlugs(LimitType kind, const char** value, const char** enable) const;
};
