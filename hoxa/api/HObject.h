#pragma once

#include "api/HFn.h"

#include <memory>

namespace hoxa {
class HostObject;
}

// Handle to a host object: a node, attribute, data value, component or
// plug-in. Copies refer to the same object; the null handle refers to none.
class HObject
{
public:
    HObject() = default;
    explicit HObject(std::shared_ptr<hoxa::HostObject> object) : mObject(std::move(object)) {}

    bool isNull() const { return !mObject; }
    HFn::Type apiType() const;
    const char* apiTypeStr() const;
    bool hasFn(HFn::Type type) const;
    bool operator==(const HObject& other) const { return mObject == other.mObject; }
    bool operator!=(const HObject& other) const { return mObject != other.mObject; }

    // The host object behind the handle (host layer use).
    const std::shared_ptr<hoxa::HostObject>& impl() const { return mObject; }

    static const HObject kNullObj;

private:
    std::shared_ptr<hoxa::HostObject> mObject;
};
