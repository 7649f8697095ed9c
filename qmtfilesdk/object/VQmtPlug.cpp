#include "object/VQmtPlug.h"

#include "object/VQmtSdkManager.h"

kQmtClassId VQmtPlug::ClassId;

VQmtPlug::~VQmtPlug() {}

kQmtClassId VQmtPlug::GetClassId() const
{
    return ClassId;
}

void VQmtPlug::Destroy(bool recursive, bool dependents)
{
    if (VQmtSdkManager* manager = GetQmtSdkManager()) {
        manager->UnregisterObject(this);
    }
    Destruct(recursive, dependents);
    delete this;
}

VQmtSdkManager* VQmtPlug::GetQmtSdkManager() const
{
    return nullptr;
}

bool VQmtPlug::Is(kQmtClassId id) const
{
    return GetClassId().Is(id);
}

bool VQmtPlug::IsRuntime(kQmtClassId id) const
{
    return GetRuntimeClassId().Is(id);
}

bool VQmtPlug::SetRuntimeClassId(kQmtClassId)
{
    return false;
}

kQmtClassId VQmtPlug::GetRuntimeClassId() const
{
    return GetClassId();
}

bool VQmtPlug::IsRuntimePlug() const
{
    return GetRuntimeClassId() != GetClassId();
}

VQmtPlug* VQmtPlug::Create(VQmtSdkManager* manager, const char* name)
{
    return manager != nullptr ? manager->CreateClass(ClassId, name, nullptr, nullptr) : nullptr;
}

void VQmtPlug::Construct(const VQmtPlug*) {}

void VQmtPlug::Destruct(bool, bool) {}
