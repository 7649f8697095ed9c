#pragma once

#include "legacy/ITBObjectHolder.h"
#include "legacy/VObject.h"
#include "legacy/VTBObjectHolder.h"

// A legacy object that also carries a holder of an outside object.
class VTBObject : public VObject, public ITBObjectHolder
{
    VLEGACY_CLASS_IDENTITY()

public:
    VTBObject() {}
    ~VTBObject() override;

    IVObject* IQuery(unsigned long pInterfaceId, int pFlags) override;
    void Destroy(int pFlags) override;
    VTBObjectHolder* GetTBHolder() override { return &mHolder; }

protected:
    VTBObjectHolder mHolder;
};
