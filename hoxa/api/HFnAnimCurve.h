#pragma once

#include "api/HAngle.h"
#include "api/HFnDependencyNode.h"
#include "api/HTime.h"

#include <vector>

class HDGModifier;

// Function set of animation curves: keys over time (types 0-3) or over a
// unitless input (driven keys, types 4-7), their tangents and infinity
// types, evaluation, and attachment to the plug a curve drives. Values are
// in internal units (radians, centimetres, seconds).
class HFnAnimCurve : public HFnDependencyNode
{
public:
    enum AnimCurveType
    {
        kAnimCurveTA = 0,
        kAnimCurveTL,
        kAnimCurveTT,
        kAnimCurveTU,
        kAnimCurveUA,
        kAnimCurveUL,
        kAnimCurveUT,
        kAnimCurveUU,
        kAnimCurveUnknown
    };
    enum TangentType
    {
        kTangentGlobal = 0,
        kTangentFixed,
        kTangentLinear,
        kTangentFlat,
        kTangentSmooth,
        kTangentStep,
        kTangentSlow,
        kTangentFast,
        kTangentClamped,
        kTangentPlateau,
        kTangentStepNext
    };
    enum InfinityType
    {
        kConstant = 0,
        kLinear = 1,
        kCycle = 3,
        kCycleRelative = 4,
        kOscillate = 5
    };

    // One key as the getters of a single key answer for it: time() (in the
    // interface's time unit), value(), inTangentType(), outTangentType(),
    // getTangent() for each side, tangentsLocked() and weightsLocked().
    // seconds is what time.as(HTime::kSeconds) answers.
    struct KeyInfo
    {
        HTime time;
        double seconds = 0.0;
        double value = 0.0;
        TangentType inType = kTangentGlobal;
        TangentType outType = kTangentGlobal;
        float inX = 1.0f;
        float inY = 0.0f;
        float outX = 1.0f;
        float outY = 0.0f;
        bool tangentsLocked = true;
        bool weightsLocked = true;
    };

    HFnAnimCurve() = default;
    explicit HFnAnimCurve(const HObject& object, HStatus* status = nullptr);
    // Attaches to the curve that drives the plug.
    explicit HFnAnimCurve(const HPlug& plug, HStatus* status = nullptr);

    HFn::Type type() const override;
    using HFnDependencyNode::setObject;
    // Attaches to the curve that drives the plug.
    HStatus setObject(const HPlug& plug);

    // Creates a curve driving the plug: its type follows the plug's unit
    // (angle, distance, time, else unitless). With a modifier the node and
    // the connection are queued on it. A plug already driven is refused.
    HObject create(const HPlug& plug, HDGModifier* modifier = nullptr, HStatus* status = nullptr);
    HObject create(const HPlug& plug, AnimCurveType type, HDGModifier* modifier = nullptr, HStatus* status = nullptr);
    // A curve that drives nothing.
    HObject create(AnimCurveType type, HDGModifier* modifier = nullptr, HStatus* status = nullptr);

    AnimCurveType animCurveType(HStatus* status = nullptr) const;
    bool isTimeInput(HStatus* status = nullptr) const;
    bool isUnitlessInput(HStatus* status = nullptr) const;
    // Whether a connection feeds the curve's input plug (a curve keyed over
    // what feeds it instead of over time).
    bool isInputConnected(HStatus* status = nullptr) const;
    // The curve's rotation interpolation as the rotationInterpolation
    // command answers a query of it ("none", "euler", "quaternion", ...).
    // kFailure, with an empty answer, when the running script engine keeps
    // no such setting (the command would not run).
    HString rotationInterpolation(HStatus* status = nullptr) const;

    unsigned int numKeys(HStatus* status = nullptr) const;
    unsigned int numKeyframes(HStatus* status = nullptr) const { return numKeys(status); }
    // Every key, in order, read from the curve at once; keys is emptied
    // first. Reading a whole curve this way costs one read instead of one
    // per key and question. Each other pointer given receives what
    // isWeighted(), preInfinityType() or postInfinityType() answers.
    HStatus getKeys(std::vector<KeyInfo>& keys, bool* weighted = nullptr, InfinityType* preInfinity = nullptr,
                    InfinityType* postInfinity = nullptr) const;
    // A key at a time (time curves) or an input value (driven curves); a key
    // already there takes the new value. Returns the key's index.
    unsigned int addKey(const HTime& time, double value, TangentType inType = kTangentGlobal,
                        TangentType outType = kTangentGlobal, HStatus* status = nullptr);
    unsigned int addKey(double input, double value, TangentType inType = kTangentGlobal,
                        TangentType outType = kTangentGlobal, HStatus* status = nullptr);
    HStatus addKeyframe(const HTime& time, double value);
    HStatus remove(unsigned int index);
    bool find(const HTime& time, unsigned int& index, HStatus* status = nullptr) const;
    bool find(double input, unsigned int& index, HStatus* status = nullptr) const;

    HTime time(unsigned int index, HStatus* status = nullptr) const;
    double unitlessInput(unsigned int index, HStatus* status = nullptr) const;
    double value(unsigned int index, HStatus* status = nullptr) const;
    // Moving a key past a neighbour is refused.
    HStatus setTime(unsigned int index, const HTime& time);
    HStatus setUnitlessInput(unsigned int index, double input);
    HStatus setValue(unsigned int index, double value);

    TangentType inTangentType(unsigned int index, HStatus* status = nullptr) const;
    TangentType outTangentType(unsigned int index, HStatus* status = nullptr) const;
    HStatus setInTangentType(unsigned int index, TangentType type);
    HStatus setOutTangentType(unsigned int index, TangentType type);
    // The tangent vector of one side: x the time extent in seconds, y the
    // value change. Setting one makes that side fixed; with locked tangents
    // the other side takes the same slope.
    HStatus getTangent(unsigned int index, float& x, float& y, bool inTangent) const;
    HStatus setTangent(unsigned int index, float x, float y, bool inTangent);
    // The same as an angle and a weight (a third of the vector's length).
    HStatus getTangent(unsigned int index, HAngle& angle, double& weight, bool inTangent) const;
    HStatus setTangent(unsigned int index, const HAngle& angle, double weight, bool inTangent);

    bool isWeighted(HStatus* status = nullptr) const;
    HStatus setIsWeighted(bool weighted);
    bool tangentsLocked(unsigned int index, HStatus* status = nullptr) const;
    HStatus setTangentsLocked(unsigned int index, bool locked);
    bool weightsLocked(unsigned int index, HStatus* status = nullptr) const;
    HStatus setWeightsLocked(unsigned int index, bool locked);

    InfinityType preInfinityType(HStatus* status = nullptr) const;
    InfinityType postInfinityType(HStatus* status = nullptr) const;
    HStatus setPreInfinityType(InfinityType type);
    HStatus setPostInfinityType(InfinityType type);

    double evaluate(const HTime& time, HStatus* status = nullptr) const;
    HStatus evaluate(double input, double& value) const;
};
