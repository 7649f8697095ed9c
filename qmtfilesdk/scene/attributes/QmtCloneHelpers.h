#pragma once

#include "object/VQmtObject.h"
#include "object/VQmtSdkManager.h"

// The two clone kinds that the scene classes make: a reference clone whose
// values derive from the source (kind 1) and a new object (kind 2), which the
// class then fills. Any other kind makes nothing.
template <class T>
T* QmtMakeClone(const T& source, VQmtObject::ECloneType type, const char* name)
{
    VQmtSdkManager* manager = source.GetQmtSdkManager();
    if (manager == nullptr) {
        return nullptr;
    }
    if (type == VQmtObject::eReferenceClone) {
        return T::CreateForClone(manager, name, &source);
    }
    if (type == VQmtObject::eFullClone) {
        return T::Create(manager, name);
    }
    return nullptr;
}

// Connects a clone that was made to the container, when one is given.
template <class T>
T* QmtConnectClone(VQmtObject* container, T* clone)
{
    if (clone != nullptr && container != nullptr) {
        container->GetRootProperty().ConnectSrcObject(clone);
    }
    return clone;
}
