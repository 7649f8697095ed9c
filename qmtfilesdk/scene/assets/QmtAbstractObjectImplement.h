#pragma once

#include "object/VQmtObject.h"
#include "object/VQmtSdkManager.h"

// QMT_OBJECT_IMPLEMENT for a class with pure virtual operations: the same
// members without the create function, which cannot construct the class.
// Such a class is registered without a create function; asking the registry
// for one gives an object of the nearest ancestor that has one, which the
// typed Create answers as null.
#define QMT_ABSTRACT_OBJECT_IMPLEMENT(Class)                                                                \
    kQmtClassId Class::ClassId;                                                                             \
    Class* Class::Create(VQmtSdkManager* manager, const char* name)                                         \
    {                                                                                                       \
        return manager != nullptr ? dynamic_cast<Class*>(manager->CreateClass(ClassId, name)) : nullptr;    \
    }                                                                                                       \
    Class* Class::Create(VQmtObject* container, const char* name)                                           \
    {                                                                                                       \
        if (container == nullptr || container->GetQmtSdkManager() == nullptr)                               \
            return nullptr;                                                                                 \
        return dynamic_cast<Class*>(container->GetQmtSdkManager()->CreateClass(container, ClassId, name));  \
    }                                                                                                       \
    Class* Class::CreateForClone(VQmtSdkManager* manager, const char* name, const Class* from)              \
    {                                                                                                       \
        return manager != nullptr ? dynamic_cast<Class*>(manager->CreateClassFrom(ClassId, name, from))      \
                                  : nullptr;                                                                \
    }                                                                                                       \
    Class* Class::TypedClone(VQmtObject* container, ECloneType type) const                                  \
    {                                                                                                       \
        VQmtObject* clone = Clone(container, type);                                                         \
        if (clone == nullptr)                                                                               \
            return nullptr;                                                                                 \
        if (!clone->Is(ClassId)) {                                                                          \
            clone->Destroy(false, false);                                                                   \
            return nullptr;                                                                                 \
        }                                                                                                   \
        return dynamic_cast<Class*>(clone);                                                                 \
    }
