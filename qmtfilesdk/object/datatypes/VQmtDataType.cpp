/*
 * Makes and destroys data types by handing the work to the property handle base and wrapping the
 * handle it gives back.
 */
#include "object/datatypes/VQmtDataType.h"

VQmtDataType VQmtDataType::Create(const char* name, EQmtType type)
{
    return VQmtDataType(VQmtPropertyHandle::Create(name, type));
}

VQmtDataType VQmtDataType::Create(const char* name, const VQmtDataType& base)
{
    return VQmtDataType(VQmtPropertyHandle::Create(name, static_cast<const VQmtPropertyHandle&>(base)));
}

bool VQmtDataType::Destroy()
{
    VQmtPropertyHandle::Destroy();
    return false;
}
