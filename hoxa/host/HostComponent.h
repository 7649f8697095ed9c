#pragma once

#include "host/HostObject.h"

#include <array>
#include <vector>

namespace hoxa {

// A set of components of a shape (vertices, edges, faces, CVs), single
// or double indexed.
class HostComponent : public HostObject
{
public:
    explicit HostComponent(int code) : code(code) {}

    int apiType() const override { return code; }

    int code;
    // Element indices; the second is used by double-indexed components.
    std::vector<std::array<int, 2>> elements;
    bool complete = false;
    int completeCount = 0;
};

} // namespace hoxa
