#include "scene/shading/VQmtBindingOperator.h"

#include "object/VQmtSdkManager.h"

QMT_OBJECT_IMPLEMENT(VQmtBindingOperator)

VQmtBindingOperator::VQmtBindingOperator(VQmtSdkManager& manager, const char* name)
    : VQmtBindingTableBase(manager, name)
{
}

VQmtBindingOperator::~VQmtBindingOperator()
{
}

void VQmtBindingOperator::RegisterFunctions()
{
    // No operator function is built into the library yet.
}

void VQmtBindingOperator::UnregisterFunctions()
{
}
