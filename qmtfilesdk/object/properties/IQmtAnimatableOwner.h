#pragma once

#include "base/time/VTime.h"

class VFCurve;
class VFCurveNode;
class VQmtProperty;

// What a property, and the object base evaluating it, need of the object
// that owns it to reach its animation (the take node container of scene/
// implements it). A null take name means the current take of the owner's
// scene; without a scene there is none, and the answers are null.
class IQmtAnimatableOwner
{
public:
    virtual ~IQmtAnimatableOwner() = default;

    // The property's curve node in the take, made first when createAsNeeded
    // is true and the take has none.
    virtual VFCurveNode* GetPropertyCurveNode(VQmtProperty& property, bool createAsNeeded, const char* takeName) = 0;
    // Makes the take when missing, then the property's curve node in it.
    virtual VFCurveNode* CreatePropertyCurveNode(VQmtProperty& property, const char* takeName) = 0;
    // The curve of the property's channel (null: the node's own curve).
    virtual VFCurve* GetPropertyCurve(VQmtProperty& property, const char* channel, const char* takeName) = 0;
    // Evaluates the property's curve node of the current take (never made
    // here) at the time into values (16 doubles); false without a node.
    virtual bool EvaluatePropertyCurveNode(VQmtProperty& property, VTime time, double* values) = 0;
};
