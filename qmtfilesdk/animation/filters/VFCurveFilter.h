#pragma once

#include "base/core/VError.h"
#include "base/time/VTime.h"
#include "legacy/VClassIdentityMacros.h"
#include "legacy/VObject.h"

class VFCurve;
class VFCurveNode;

// Abstract base of the animation-curve filters. A filter rewrites the keys of
// function curves inside its time window and applies to one curve, to an
// array of curves or to a curve node (optionally its whole channel tree).
// Filters are legacy objects: they carry a class id and follow the legacy
// destruction protocol, but callers construct them directly.
class VFCurveFilter : public VObject
{
    VLEGACY_CLASS_IDENTITY()

public:
    VFCurveFilter(const char* name, const char* const* messages, int messageCount);
    ~VFCurveFilter() override;

    void Destroy(int flags) override;

    const char* GetName() const { return mName; }
    VTime& GetStartTime() { return mStartTime; }
    VTime& GetStopTime() { return mStopTime; }
    void SetStartTime(const VTime& time) { mStartTime = time; }
    void SetStopTime(const VTime& time) { mStopTime = time; }

    VError& GetError() { return mError; }
    int GetLastErrorID() const { return mError.GetLastErrorID(); }
    const char* GetLastErrorString() const { return mError.GetLastErrorString(); }

    // The key at or before the window start (at least 0), and the key at or
    // before the window stop (at most the last one); -1 without keys.
    int GetStartKey(VFCurve& curve);
    int GetStopKey(VFCurve& curve);

    virtual bool NeedApply(VFCurveNode& node, bool recursive);
    virtual bool NeedApply(VFCurve** curves, int count);
    virtual bool NeedApply(VFCurve& curve);
    // The dispatch forms answer false when any of the calls they made failed.
    virtual bool Apply(VFCurveNode& node, bool recursive) = 0;
    virtual bool Apply(VFCurve** curves, int count) = 0;
    virtual bool Apply(VFCurve& curve) = 0;
    // Back to the unbounded window.
    virtual void Reset();
    virtual void UpdateProgressInformation(VTime start, VTime stop);

protected:
    // True when the window start (stop) is the open bound.
    bool IsOpenStart() const { return mStartTime.Get() == VTime::kMinusInfinity; }
    bool IsOpenStop() const { return mStopTime.Get() == VTime::kPlusInfinity; }

    const char* mName;
    VTime mStartTime;
    VTime mStopTime;
    VError mError;
};

// Destructor and Destroy shared by every filter class: the detach and
// destruct steps run once, in the most derived destructor.
#define VFCURVEFILTER_DESTRUCTION(Class)                                                                               \
    Class::~Class()                                                                                                    \
    {                                                                                                                  \
        if (!(mFlags & kDestructing)) {                                                                                \
            VObject::SystemDetach();                                                                                   \
            VPlug::Destruct();                                                                                         \
        }                                                                                                              \
    }                                                                                                                  \
    void Class::Destroy(int /*flags*/)                                                                                 \
    {                                                                                                                  \
        if (mFlags & kDeletable) {                                                                                     \
            delete this;                                                                                               \
        }                                                                                                              \
    }
