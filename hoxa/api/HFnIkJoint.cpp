/*
 * Reads and writes a joint's settings through named plugs, using the rigplugs helpers for numbers
 * and triples and findPlug() for the character name. No values are kept here, so each getter
 * reflects the plugs at the time of the call. Calls that touch several plugs stop at the first
 * failure and return its status.
 */
#include "api/HFnIkJoint.h"

#include "api/HPlug.h"
#include "api/RigPlugAccess.h"

HFnIkJoint::HFnIkJoint(const HObject& object, HStatus* status)
{
    hSetStatus(status, setObject(object));
}

HFnIkJoint::HFnIkJoint(const HDagPath& path, HStatus* status)
{
    hSetStatus(status, setObject(path));
}

HFn::Type HFnIkJoint::type() const
{
    return HFn::kJoint;
}

HObject HFnIkJoint::create(const HObject& parent, HStatus* status)
{
    HStatus s;
    // The base class is named because create() in this class hides the inherited one.
    HObject node = HFnDagNode::create(HString("joint"), parent, &s);
    if (!s) {
        hSetStatus(status, s);
        return HObject();
    }
    hSetStatus(status, setObject(node));
    return node;
}

HStatus HFnIkJoint::getDegreesOfFreedom(bool& x, bool& y, bool& z) const
{
    double v[3] = {0, 0, 0};
    const char* names[3] = {"jointTypeX", "jointTypeY", "jointTypeZ"};
    for (int i = 0; i < 3; ++i) {
        HStatus s = rigplugs::readNumber(*this, names[i], v[i]);
        if (!s) {
            return s;
        }
    }
    // Outputs are set after all three reads succeed, so a failure on the Z plug leaves x, y and z
    // untouched.
    x = v[0] != 0.0;
    y = v[1] != 0.0;
    z = v[2] != 0.0;
    return HStatus::kSuccess;
}

HStatus HFnIkJoint::setDegreesOfFreedom(bool x, bool y, bool z)
{
    const char* names[3] = {"jointTypeX", "jointTypeY", "jointTypeZ"};
    const bool v[3] = {x, y, z};
    for (int i = 0; i < 3; ++i) {
        // Written as 1 or 0, matching the getter, which takes any non-zero value as free. Axes go
        // in X, Y, Z order, so those before a failing one are already written.
        HStatus s = rigplugs::writeNumber(*this, names[i], v[i] ? 1.0 : 0.0);
        if (!s) {
            return s;
        }
    }
    return HStatus::kSuccess;
}

HStatus HFnIkJoint::getPreferedAngle(double rotation[3]) const
{
    return rigplugs::read3(*this, "preferredAngle", rotation);
}

HStatus HFnIkJoint::setPreferedAngle(const double rotation[3])
{
    return rigplugs::write3(*this, "preferredAngle", rotation);
}

HStatus HFnIkJoint::getStiffness(double stiffness[3]) const
{
    return rigplugs::read3(*this, "stiffness", stiffness);
}

HStatus HFnIkJoint::setStiffness(const double stiffness[3])
{
    for (int i = 0; i < 3; ++i) {
        // Limits are inclusive: 100 passes and 100.5 is refused. Asking whether the value is
        // inside the range, then negating, also refuses NaN, whose comparisons are false. All
        // three axes are checked before anything is written.
        if (!(stiffness[i] >= 0.0 && stiffness[i] <= 100.0)) {
            return HStatus::kInvalidParameter;
        }
    }
    return rigplugs::write3(*this, "stiffness", stiffness);
}

HStatus HFnIkJoint::getMinRotateDamp(double range[3], double strength[3]) const
{
    HStatus s = rigplugs::read3(*this, "minRotDampRange", range);
    // Strength is read after range succeeds; if range fails, its status is returned and strength
    // is not touched.
    return s ? rigplugs::read3(*this, "minRotDampStrength", strength) : s;
}

HStatus HFnIkJoint::setMinRotateDamp(const double range[3], const double strength[3])
{
    HStatus s = rigplugs::write3(*this, "minRotDampRange", range);
    return s ? rigplugs::write3(*this, "minRotDampStrength", strength) : s;
}

HStatus HFnIkJoint::getMaxRotateDamp(double range[3], double strength[3]) const
{
    HStatus s = rigplugs::read3(*this, "maxRotDampRange", range);
    return s ? rigplugs::read3(*this, "maxRotDampStrength", strength) : s;
}

HStatus HFnIkJoint::setMaxRotateDamp(const double range[3], const double strength[3])
{
    HStatus s = rigplugs::write3(*this, "maxRotDampRange", range);
    return s ? rigplugs::write3(*this, "maxRotDampStrength", strength) : s;
}

HStatus HFnIkJoint::getSmkJointName(HString& name) const
{
    HStatus s;
    HPlug plug = findPlug(HString("smkJointName"), &s);
    HString value;
    if (s) {
        s = plug.getValue(value);
    }
    if (!s) {
        return s;
    }
    // An empty value means that no character name is set. It is reported as kNotFound, and the
    // caller's name keeps its old content.
    if (value.length() == 0) {
        return HStatus::kNotFound;
    }
    name = value;
    return HStatus::kSuccess;
}
