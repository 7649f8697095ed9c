/*
 * Answers type questions about a host object through its handle. A null handle is a valid input:
 * it has type kInvalid and matches no function set.
 */
#include "api/HObject.h"

#include "host/HostObject.h"
#include "host/HostTypeRegistry.h"

#include <map>
#include <string>

const HObject HObject::kNullObj;

HFn::Type HObject::apiType() const
{
    return mObject ? static_cast<HFn::Type>(mObject->apiType()) : HFn::kInvalid;
}

const char* HObject::apiTypeStr() const
{
    // Names live as long as the process; one copy per code.
    static std::map<int, std::string> names;
    int code = apiType();
    // Map entries do not move when others are added, so pointers returned earlier stay valid.
    auto it = names.find(code);
    if (it == names.end()) {
        it = names.emplace(code, code == HFn::kInvalid ? "kInvalid" : hoxa::HostTypeRegistry::instance().codeName(code))
                 .first;
    }
    return it->second.c_str();
}

bool HObject::hasFn(HFn::Type type) const
{
    return mObject && mObject->hasFn(type);
}
