#pragma once

#include "object/VQmtObject.h"

// Base of the binding tables and binding operators of shader implementations.
class VQmtBindingTableBase : public VQmtObject
{
    QMT_OBJECT_DECLARE(VQmtBindingTableBase, VQmtObject)

protected:
    VQmtBindingTableBase(VQmtSdkManager& manager, const char* name);
    ~VQmtBindingTableBase() override;
};
