/*
 * Keeps a UI object's attributes as string properties, written and read by name, and copies them
 * along with the base object on assignment.
 */
#include "ui/VQmtUIObject.h"

#include "object/VQmtSdkManager.h"
#include "object/datatypes/QmtDataTypes.h"
#include "object/properties/VQmtProperty.h"

QMT_OBJECT_IMPLEMENT(VQmtUIObject)

VQmtUIObject::VQmtUIObject(VQmtSdkManager& manager, const char* name) : VQmtObject(manager, name) {}

VQmtUIObject::~VQmtUIObject() {}

VQmtUIObject& VQmtUIObject::operator=(const VQmtUIObject& other)
{
    // Self-assignment returns before the base and the properties are copied onto themselves.
    if (&other == this) {
        return *this;
    }
    VQmtObject::operator=(other);
    CopyPropertiesFrom(other);
    return *this;
}

bool VQmtUIObject::SetAttribute(const char* name, const char* value)
{
    VQmtProperty property = VQmtProperty::Create(this, name, DTString, "", true, nullptr);
    if (!property.IsValid()) {
        return false;
    }
    // A null value is stored as an empty text.
    VString text(value != nullptr ? value : "");
    property.Set(&text, eQmtString, true);
    return true;
}

VString VQmtUIObject::GetAttribute(const char* name) const
{
    VString text;
    // An invalid handle leaves the text empty, which is the answer for an absent attribute.
    VQmtProperty property(GetRootProperty().GetPropertyHandle().Find(name, true));
    if (property.IsValid()) {
        property.Get(&text, eQmtString);
    }
    return text;
}
