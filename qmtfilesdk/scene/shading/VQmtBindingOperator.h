#pragma once

#include "scene/shading/VQmtBindingTableBase.h"

// An operator of a binding table: a named function over the entries that
// feed it.
class VQmtBindingOperator : public VQmtBindingTableBase
{
    QMT_OBJECT_DECLARE(VQmtBindingOperator, VQmtBindingTableBase)

public:
    // Registers and removes the creators of the operator functions; the
    // class start-up and release of the manager call them.
    static void RegisterFunctions();
    static void UnregisterFunctions();

protected:
    VQmtBindingOperator(VQmtSdkManager& manager, const char* name);
    ~VQmtBindingOperator() override;
};
