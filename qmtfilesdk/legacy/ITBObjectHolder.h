#pragma once

#include "base/core/IVObject.h"

class VTBObjectHolder;

// Interface of an object that carries a holder of an outside object.
class ITBObjectHolder : public IVObject
{
public:
    enum
    {
        kInterfaceId = 51
    };

    virtual VTBObjectHolder* GetTBHolder() = 0;

protected:
    ~ITBObjectHolder() = default;
};
