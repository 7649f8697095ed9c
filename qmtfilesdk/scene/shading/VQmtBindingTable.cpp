#include "scene/shading/VQmtBindingTable.h"

#include "object/VQmtSdkManager.h"

QMT_OBJECT_IMPLEMENT(VQmtBindingTable)

VQmtBindingTable::VQmtBindingTable(VQmtSdkManager& manager, const char* name)
    : VQmtBindingTableBase(manager, name)
{
}

VQmtBindingTable::~VQmtBindingTable()
{
}
