#pragma once

#include "object/VQmtObject.h"
#include "object/VQmtSdkManager.h"
#include "object/kQmtClassId.h"
#include "object/VQmtMadeObject.h"
#include "vqmtio/qmt6/ClassTemplateMap.h"

class VQmtSdkManager;

// The object of a record that may instance another object: a reference
// clone of the referenced object when it is a T whose content is there
// (or loads now), the referenced object itself when its content cannot be
// had, else a new T. The result takes the class template of its type. A
// clone or a new object is held from the moment it is made (the referenced
// object itself is only shown), so that a record whose reading throws
// gives it back.
template <class T>
VQmtMadeObject<T> CreateOrCloneReference(VQmtSdkManager& manager, const char* name, VQmtObject* referenced,
                                         const ClassTemplateMap& templates)
{
    VQmtMadeObject<T> result;
    if (referenced != nullptr && referenced->Is(T::ClassId)) {
        if (referenced->ContentIsLoaded() || referenced->ContentLoad() != 0) {
            result.Keep(static_cast<T*>(referenced)->TypedClone(nullptr, VQmtObject::eReferenceClone));
            if (result) {
                result->SetInitialName(name);
                result->SetName(name);
            }
        } else {
            result = VQmtMadeObject<T>::Borrowed(static_cast<T*>(referenced));
        }
    }
    if (!result)
        result.Keep(T::Create(&manager, name));
    templates.MergeWithTemplate(result.Get());
    return result;
}

// The same for a class known at run time: a clone of the referenced object
// (of any class) when its content is there, the referenced object itself
// when its content cannot be had, else a new object of the class; empty
// when none can be had.
VQmtMadeObject<VQmtObject> CreateOrCloneReference(VQmtSdkManager& manager, const char* name, VQmtObject* referenced,
                                                  const kQmtClassId& classId, const ClassTemplateMap& templates);
