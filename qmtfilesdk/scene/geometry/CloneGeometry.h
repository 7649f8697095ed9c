#pragma once

#include "object/VQmtObject.h"

// The clone of a geometry of class T: a reference clone shares the source's
// data, a full clone owns a copy; either is then assigned from the source and
// connected to the container, when there is one. Null for any other type.
template <typename T>
T* CloneGeometry(const T& source, VQmtObject* container, VQmtObject::ECloneType type)
{
    T* clone = nullptr;
    if (type == VQmtObject::eReferenceClone) {
        clone = T::CreateForClone(source.GetQmtSdkManager(), source.GetName(), &source);
    } else if (type == VQmtObject::eFullClone) {
        clone = T::Create(source.GetQmtSdkManager(), source.GetName());
    }
    if (clone == nullptr) {
        return nullptr;
    }
    *clone = source;
    if (container != nullptr) {
        container->GetRootProperty().ConnectSrcObject(clone);
    }
    return clone;
}
