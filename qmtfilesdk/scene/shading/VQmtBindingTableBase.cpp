#include "scene/shading/VQmtBindingTableBase.h"

#include "object/VQmtSdkManager.h"

#include <cstring>

kQmtClassId VQmtBindingTableBase::ClassId;

VQmtBindingTableBase* VQmtBindingTableBase::Create(VQmtSdkManager* manager, const char* name)
{
    // The base registers no create function: nothing is made.
    return manager != nullptr ? dynamic_cast<VQmtBindingTableBase*>(manager->CreateClass(ClassId, name)) : nullptr;
}

VQmtBindingTableBase* VQmtBindingTableBase::Create(VQmtObject* container, const char* name)
{
    if (container == nullptr || container->GetQmtSdkManager() == nullptr) {
        return nullptr;
    }
    return dynamic_cast<VQmtBindingTableBase*>(container->GetQmtSdkManager()->CreateClass(container, ClassId, name));
}

VQmtBindingTableBase* VQmtBindingTableBase::CreateForClone(VQmtSdkManager*, const char*, const VQmtBindingTableBase*)
{
    return nullptr;
}

VQmtPlug* VQmtBindingTableBase::SdkManagerCreate(VQmtSdkManager&, const char*, const VQmtPlug*, const char*,
                                                 const char*)
{
    return nullptr;
}

VQmtBindingTableBase* VQmtBindingTableBase::TypedClone(VQmtObject* container, ECloneType type) const
{
    VQmtObject* clone = Clone(container, type);
    if (clone == nullptr) {
        return nullptr;
    }
    if (!clone->Is(ClassId)) {
        clone->Destroy(false, false);
        return nullptr;
    }
    return dynamic_cast<VQmtBindingTableBase*>(clone);
}

VQmtBindingTableBase::VQmtBindingTableBase(VQmtSdkManager& manager, const char* name) : VQmtObject(manager, name) {}

VQmtBindingTableBase::~VQmtBindingTableBase() {}

unsigned long VQmtBindingTableBase::GetEntryCount() const
{
    return static_cast<unsigned long>(mEntries.size());
}

VQmtBindingTableEntry* VQmtBindingTableBase::GetEntry(unsigned long index)
{
    return index < mEntries.size() ? &mEntries[index] : nullptr;
}

const VQmtBindingTableEntry* VQmtBindingTableBase::GetEntry(unsigned long index) const
{
    return index < mEntries.size() ? &mEntries[index] : nullptr;
}

VQmtBindingTableEntry* VQmtBindingTableBase::AddNewEntry()
{
    mEntries.emplace_back();
    return &mEntries.back();
}

const VQmtBindingTableEntry* VQmtBindingTableBase::GetEntryForSource(const char* name) const
{
    if (name == nullptr) {
        return nullptr;
    }
    for (const VQmtBindingTableEntry& entry : mEntries) {
        if (std::strcmp(entry.GetSource(), name) == 0) {
            return &entry;
        }
    }
    return nullptr;
}

const VQmtBindingTableEntry* VQmtBindingTableBase::GetEntryForDestination(const char* name) const
{
    if (name == nullptr) {
        return nullptr;
    }
    for (const VQmtBindingTableEntry& entry : mEntries) {
        if (std::strcmp(entry.GetDestination(), name) == 0) {
            return &entry;
        }
    }
    return nullptr;
}

VQmtBindingTableEntry* VQmtBindingTableBase::GetEntryForSource(const char* name)
{
    return const_cast<VQmtBindingTableEntry*>(static_cast<const VQmtBindingTableBase*>(this)->GetEntryForSource(name));
}

VQmtBindingTableEntry* VQmtBindingTableBase::GetEntryForDestination(const char* name)
{
    return const_cast<VQmtBindingTableEntry*>(
        static_cast<const VQmtBindingTableBase*>(this)->GetEntryForDestination(name));
}

VQmtBindingTableBase& VQmtBindingTableBase::operator=(const VQmtBindingTableBase& other)
{
    if (&other != this) {
        mEntries = other.mEntries;
    }
    return *this;
}
