#pragma once

#include "api/HFn.h"
#include "api/HObject.h"
#include "api/HStatus.h"

#include <vector>

// Walks every node of the scene in creation order, optionally only those
// of a type (and the types deriving from it).
class HItDependencyNodes
{
public:
    HItDependencyNodes(HFn::Type filter = HFn::kInvalid, HStatus* status = nullptr);

    HStatus reset(HFn::Type filter = HFn::kInvalid);
    bool isDone(HStatus* status = nullptr) const;
    HStatus next();
    HObject thisNode(HStatus* status = nullptr) const;
    HObject item(HStatus* status = nullptr) const { return thisNode(status); }

private:
    void skipDead();
    std::vector<HObject> mNodes;
    size_t mIndex = 0;
};
