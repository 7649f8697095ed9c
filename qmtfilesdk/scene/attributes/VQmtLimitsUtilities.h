#pragma once

#include "base/math/VQmtVector4.h"

class VQmtLimits;
class VQmtNode;
class VQmtNodeLimits;

// A short-lived view of one node's limits in the terms of motion-capture
// files and older scene files: automatic or not, enabled or not, a default,
// a minimum and a maximum per limit type, a rotation type, a rotation axis
// and an axis length. Values go to the node limits, pivot settings to the
// limited node's source pivot set. It owns nothing.
class VQmtLimitsUtilities
{
public:
    enum ELimitType
    {
        eTranslation = 0,
        eRotation = 1,
        eScaling = 2,
    };

    enum ERotationType
    {
        eSpherical = 0,
        eEuler = 1,
    };

    enum ERotationClampType
    {
        eRotationClampType0 = 0,
        eRotationClampType1 = 1,
    };

    explicit VQmtLimitsUtilities(VQmtNodeLimits* limits);

    // Automatic means the limit type's active flag of the node limits is off.
    void SetAuto(ELimitType type, bool automatic);
    bool GetAuto(ELimitType type) const;
    // Enabled means some per-axis flag of the limits is on; enabling or
    // disabling sets all six alike.
    void SetEnable(ELimitType type, bool enabled);
    bool GetEnable(ELimitType type) const;
    // Translation and scaling: minimum and maximum alike; rotation: the
    // node's pre-rotation.
    void SetDefault(ELimitType type, const VQmtVector4& value);
    VQmtVector4 GetDefault(ELimitType type) const;
    void SetMin(ELimitType type, const VQmtVector4& value);
    VQmtVector4 GetMin(ELimitType type) const;
    void SetMax(ELimitType type, const VQmtVector4& value);
    VQmtVector4 GetMax(ELimitType type) const;

    void SetRotationType(ERotationType type);
    ERotationType GetRotationType() const;
    void SetRotationClampType(ERotationClampType type);
    ERotationClampType GetRotationClampType() const;
    // The node's post-rotation.
    void SetRotationAxis(const VQmtVector4& axis);
    VQmtVector4 GetRotationAxis() const;
    void SetAxisLength(double length);
    double GetAxisLength() const;

    // The control point of the node's geometry farthest from its origin;
    // (0, 0, 0, 1) without geometry or points.
    VQmtVector4 GetEndSite(VQmtNode* node) const;
    // The end of the bone the node starts, from its children.
    VQmtVector4 GetEndPointTranslation(VQmtNode* node) const;
    // Fills every automatic limit type from the node's current state.
    void UpdateAutomatic(VQmtNode* node);

    // Euler XYZ angles in degrees of a row-vector rotation matrix.
    static VQmtVector4 EulerFromMatrix(const double matrix[3][3]);

    VQmtNodeLimits* mLimits;
    double mAxisLength;

private:
    VQmtLimits* LimitsOf(ELimitType type) const;
    VQmtNode* LimitedNode() const;
};
