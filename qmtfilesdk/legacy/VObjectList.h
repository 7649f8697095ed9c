#pragma once

#include "legacy/VObjectListTemplate.h"

// The list of weak handles of legacy objects.
class VObjectList : public VObjectListTemplate<HdlVObject>
{
    VLEGACY_CLASS_IDENTITY()

public:
    VObjectList() {}
    ~VObjectList() override;

    void Destroy(int pFlags) override;
};
