#pragma once

class VObjectList;

// Interface of the caller that applies a merge: it receives the objects that
// another object took over.
class IApplyManager
{
public:
    virtual ~IApplyManager() = default;

    virtual bool Apply(VObjectList& pObjects, int pFirst, int pSecond) = 0;
};
