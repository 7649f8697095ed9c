#pragma once

#include "base/core/VError.h"
#include "base/time/VTime.h"
#include "object/VQmtObject.h"

class VFCurve;
class VFCurveFilter;
class VFCurveNode;

// Base of the curve filters offered as objects of the object model. A plain
// object wraps no filter: it answers null, 0 and false to every filter
// operation. The derived objects own one filter and pass every operation on.
class VQmtVFCurveFilters : public VQmtObject
{
    QMT_OBJECT_DECLARE(VQmtVFCurveFilters, VQmtObject)

public:
    // Registers the five filter-object classes with the manager (the base
    // under the object class, the others under the base).
    static void ClassRegister(VQmtSdkManager& manager);

    int Compare(VQmtObject* other, eQmtCompare mode) override;

    virtual const char* GetName();
    virtual VTime& GetStartTime();
    virtual void SetStartTime(VTime& time);
    virtual VTime& GetStopTime();
    virtual void SetStopTime(VTime& time);
    virtual int GetStartKey(VFCurve& curve);
    virtual int GetStopKey(VFCurve& curve);
    virtual bool NeedApply(VFCurveNode& node, bool recursive);
    virtual bool NeedApply(VFCurve** curves, int count);
    virtual bool NeedApply(VFCurve& curve);
    virtual bool Apply(VFCurveNode& node, bool recursive);
    virtual bool Apply(VFCurve** curves, int count);
    virtual bool Apply(VFCurve& curve);
    virtual void Reset();
    virtual VError& GetError();
    virtual int GetLastErrorID();
    virtual const char* GetLastErrorString();

protected:
    VQmtVFCurveFilters(VQmtSdkManager& manager, const char* name);
    ~VQmtVFCurveFilters() override;
    void Destruct(bool recursive, bool dependents) override;

    // The wrapped filter; null in the plain object.
    virtual VFCurveFilter* GetFilter() { return nullptr; }

    VTime mTime;
    VError mError;
};
