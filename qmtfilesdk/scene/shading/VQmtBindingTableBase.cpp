#include "scene/shading/VQmtBindingTableBase.h"

#include "object/VQmtSdkManager.h"

QMT_OBJECT_IMPLEMENT(VQmtBindingTableBase)

VQmtBindingTableBase::VQmtBindingTableBase(VQmtSdkManager& manager, const char* name)
    : VQmtObject(manager, name)
{
}

VQmtBindingTableBase::~VQmtBindingTableBase()
{
}
