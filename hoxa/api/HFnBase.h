#pragma once

#include "api/HFn.h"
#include "api/HObject.h"
#include "api/HStatus.h"

// Base of the function sets: a function set is attached to an object of
// its type (or of a type deriving from it) and refuses any other.
class HFnBase
{
public:
    HFnBase() = default;
    virtual ~HFnBase();

    // The type code the function set works on.
    virtual HFn::Type type() const;
    HObject object(HStatus* status = nullptr) const;
    // Attaches to the object; a null or unsuitable object detaches and
    // fails with kInvalidParameter.
    virtual HStatus setObject(const HObject& object);
    bool hasObj(HFn::Type type) const;

protected:
    HObject mObject;
};
