#pragma once

#include "object/properties/VQmtPropertyHandle.h"

// A named data type: the root property (id 0) of the type's own property
// page. The root's name is the type's name; its information item stores a
// basic value type or refers to the data type it is built on. A plain value:
// two handles on the same page and id are the same type. The default data
// type is the empty type (no page, id -1, name "", basic type 0).
class VQmtDataType : public VQmtPropertyHandle
{
public:
    constexpr VQmtDataType() {}
    VQmtDataType(const VQmtDataType& other) = default;
    VQmtDataType(const VQmtPropertyHandle& handle) : VQmtPropertyHandle(handle) {}
    VQmtDataType& operator=(const VQmtDataType& other) = default;

    // A new type page with the name and basic type; the empty type when no
    // page could be made.
    static VQmtDataType Create(const char* name, EQmtType type);
    // A new type page with the name, built on the base type.
    static VQmtDataType Create(const char* name, const VQmtDataType& base);

    // Deletes the type's page when this is its root and clears this handle
    // (not its copies); answers false.
    bool Destroy();

    // The basic value type (0 for the empty type).
    EQmtType GetType() const { return VQmtPropertyHandle::GetType(); }
    // The type's name ("" for the empty type).
    const char* GetName() const { return VQmtPropertyHandle::GetName(); }
};
