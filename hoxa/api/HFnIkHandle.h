#pragma once

#include "api/HDagPath.h"
#include "api/HFnTransform.h"

// Function set of IK handles: the chain from a start joint to the joint
// whose translation drives the handle's effector, and the solver.
class HFnIkHandle : public HFnTransform
{
public:
    HFnIkHandle() = default;
    explicit HFnIkHandle(const HObject& object, HStatus* status = nullptr);
    explicit HFnIkHandle(const HDagPath& path, HStatus* status = nullptr);

    HFn::Type type() const override;

    // Makes a handle over the chain from startJoint down to endJoint: an
    // effector under the end joint's parent, driven by the end joint's
    // translation, and the handle at the end joint, solved by "ikRPsolver".
    HObject create(const HDagPath& startJoint, const HDagPath& endJoint, HStatus* status = nullptr);

    HStatus getStartJoint(HDagPath& joint) const;
    HStatus setStartJoint(const HDagPath& joint);
    HStatus getEffector(HDagPath& effector) const;
    HStatus setEffector(const HDagPath& effector);
    HObject solver(HStatus* status = nullptr) const;
    HStatus setSolver(const HObject& solver);
    HStatus setSolver(const HString& solverName);

private:
    HStatus getSource(const char* plugName, HDagPath& path) const;
    HStatus setSource(const char* plugName, const HObject& node);
};
