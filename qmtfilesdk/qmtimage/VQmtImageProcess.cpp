/*
 * Holds the common part of the image processes: creation and cloning, a buffer type filter and the
 * call into the in-place processing. The create and clone functions narrow the object they receive
 * to this class and return null when it is of another type. ProcessInplaceImageData does not
 * consult the filter itself; WantsBufferType answers that question separately.
 */
#include "qmtimage/VQmtImageProcess.h"

#include "object/VQmtSdkManager.h"

kQmtClassId VQmtImageProcess::ClassId;

VQmtImageProcess* VQmtImageProcess::Create(VQmtSdkManager* manager, const char* name)
{
    return manager != nullptr ? dynamic_cast<VQmtImageProcess*>(manager->CreateClass(ClassId, name)) : nullptr;
}

VQmtImageProcess* VQmtImageProcess::Create(VQmtObject* container, const char* name)
{
    if (container == nullptr || container->GetQmtSdkManager() == nullptr)
        return nullptr;
    return dynamic_cast<VQmtImageProcess*>(container->GetQmtSdkManager()->CreateClass(container, ClassId, name));
}

VQmtImageProcess* VQmtImageProcess::CreateForClone(VQmtSdkManager* manager, const char* name,
                                                   const VQmtImageProcess* from)
{
    return manager != nullptr ? dynamic_cast<VQmtImageProcess*>(manager->CreateClassFrom(ClassId, name, from))
                              : nullptr;
}

// The class is abstract: the registry creates no object of it itself.
VQmtPlug* VQmtImageProcess::SdkManagerCreate(VQmtSdkManager&, const char*, const VQmtPlug*, const char*, const char*)
{
    return nullptr;
}

VQmtImageProcess* VQmtImageProcess::TypedClone(VQmtObject* container, ECloneType type) const
{
    VQmtObject* clone = Clone(container, type);
    if (clone == nullptr)
        return nullptr;
    if (!clone->Is(ClassId)) {
        // The caller gets only null and could not release the mismatched clone, so it is destroyed
        // here.
        clone->Destroy(false, false);
        return nullptr;
    }
    return dynamic_cast<VQmtImageProcess*>(clone);
}

VQmtImageProcess::VQmtImageProcess(VQmtSdkManager& manager, const char* name) : VQmtObject(manager, name) {}

VQmtImageProcess::~VQmtImageProcess() {}

bool VQmtImageProcess::ConstructProperties(bool forceSet)
{
    VQmtObject::ConstructProperties(forceSet);
    // -1 has every bit set, so with this value each nonzero buffer type passes WantsBufferType.
    FrameBufferFilter.StaticInit(this, "FrameBufferFilter", DTInteger, -1, forceSet);
    return true;
}

bool VQmtImageProcess::WantsBufferType(EFrameBufferType type) const
{
    // The filter is a bit mask: a value of 5 accepts types 1 and 4 and refuses 2. A type of 0 is
    // never wanted.
    return (FrameBufferFilter.Get() & static_cast<int>(type)) != 0;
}

bool VQmtImageProcess::ProcessInplaceImageData(VQmtImageData* data, EFrameBufferType* type, int a, int b, int c, int d)
{
    return DoProcessInplaceImageData(data, type, a, b, c, d);
}
