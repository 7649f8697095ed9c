#pragma once

#include "host/HostObject.h"
#include "host/HostValue.h"

namespace hoxa {

// A data object (string, matrix, array ... data) that plugs take and give.
class HostData : public HostObject
{
public:
    HostData(int code, HostValue value) : code(code), value(std::move(value)) {}

    int apiType() const override { return code; }

    // Data code for a plug value of an attribute with that HFn::Data type.
    static int codeForValue(const HostValue& value);

    int code;
    HostValue value;
};

} // namespace hoxa
