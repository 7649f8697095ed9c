#pragma once

#include "api/HFnTransform.h"
#include "api/HString.h"

// Function set of joints: degrees of freedom, preferred angle, stiffness
// and the joint's name in the character solver. Angles in radians.
class HFnIkJoint : public HFnTransform
{
public:
    HFnIkJoint() = default;
    explicit HFnIkJoint(const HObject& object, HStatus* status = nullptr);
    explicit HFnIkJoint(const HDagPath& path, HStatus* status = nullptr);

    HFn::Type type() const override;

    // Creates a joint under parent (the world when null) and attaches.
    HObject create(const HObject& parent = HObject::kNullObj, HStatus* status = nullptr);

    HStatus getDegreesOfFreedom(bool& freeInX, bool& freeInY, bool& freeInZ) const;
    HStatus setDegreesOfFreedom(bool freeInX, bool freeInY, bool freeInZ);
    HStatus getPreferedAngle(double rotation[3]) const;
    HStatus setPreferedAngle(const double rotation[3]);
    HStatus getStiffness(double stiffness[3]) const;
    HStatus setStiffness(const double stiffness[3]);
    // Damping ranges (radians) and strengths per axis.
    HStatus getMinRotateDamp(double range[3], double strength[3]) const;
    HStatus setMinRotateDamp(const double range[3], const double strength[3]);
    HStatus getMaxRotateDamp(double range[3], double strength[3]) const;
    HStatus setMaxRotateDamp(const double range[3], const double strength[3]);
    // The joint's node name in the character solver; kNotFound when the
    // joint belongs to no character.
    HStatus getSmkJointName(HString& name) const;
};
