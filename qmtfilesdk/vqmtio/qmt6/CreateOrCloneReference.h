#pragma once

#include "object/VQmtObject.h"
#include "object/VQmtSdkManager.h"
#include "object/kQmtClassId.h"
#include "vqmtio/qmt6/ClassTemplateMap.h"

class VQmtSdkManager;

// The object of a record that may instance another object: a reference
// clone of the referenced object when it is a T whose content is there
// (or loads now), the referenced object itself when its content cannot be
// had, else a new T. The result takes the class template of its type.
template <class T>
T* CreateOrCloneReference(VQmtSdkManager& manager, const char* name, VQmtObject* referenced,
                          const ClassTemplateMap& templates)
{
    T* result = nullptr;
    if (referenced != nullptr && referenced->Is(T::ClassId)) {
        if (referenced->ContentIsLoaded() || referenced->ContentLoad() != 0) {
            result = static_cast<T*>(referenced)->TypedClone(nullptr, VQmtObject::eReferenceClone);
            if (result != nullptr) {
                result->SetInitialName(name);
                result->SetName(name);
            }
        } else {
            result = static_cast<T*>(referenced);
        }
    }
    if (result == nullptr)
        result = T::Create(&manager, name);
    templates.MergeWithTemplate(result);
    return result;
}


// The same for a class known at run time: a clone of the referenced object
// (of any class) when its content is there, the referenced object itself
// when its content cannot be had, else a new object of the class; null
// when none can be had.
VQmtObject* CreateOrCloneReference(VQmtSdkManager& manager, const char* name, VQmtObject* referenced,
                                   const kQmtClassId& classId, const ClassTemplateMap& templates);
