#pragma once

#include "scene/shading/VQmtBindingTableBase.h"

// The table that binds the parameters of a shader to properties.
class VQmtBindingTable : public VQmtBindingTableBase
{
    QMT_OBJECT_DECLARE(VQmtBindingTable, VQmtBindingTableBase)

protected:
    VQmtBindingTable(VQmtSdkManager& manager, const char* name);
    ~VQmtBindingTable() override;
};
