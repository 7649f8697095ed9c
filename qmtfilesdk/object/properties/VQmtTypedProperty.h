#pragma once

#include "object/datatypes/QmtDataTypes.h"
#include "object/properties/VQmtProperty.h"

// A property front end typed by its value: the typed members pass the value
// type that belongs to T. StaticInit declares a property of a class (used in
// ConstructProperties): it finds or creates it and, when it is new or when
// forceSet is given, sets its flags and default value.
template <class T>
class VQmtTypedProperty : public VQmtProperty
{
public:
    VQmtTypedProperty() = default;
    VQmtTypedProperty(const VQmtProperty& property) : VQmtProperty(property) {}

    using VQmtProperty::Get;
    using VQmtProperty::Set;

    VQmtTypedProperty& StaticInit(VQmtObject* object, const char* name, const VQmtDataType& type, const T& defaultValue,
                                  bool forceSet = false,
                                  QmtPropertyFlags::eQmtPropertyFlags flags = QmtPropertyFlags::eNone)
    {
        bool wasFound = false;
        VQmtProperty::operator=(VQmtProperty::Create(object, name, type, "", true, &wasFound));
        InitDefault(defaultValue, forceSet, wasFound, flags);
        return *this;
    }

    VQmtTypedProperty& StaticInit(const VQmtProperty& parent, const char* name, const VQmtDataType& type,
                                  const T& defaultValue, bool forceSet = false,
                                  QmtPropertyFlags::eQmtPropertyFlags flags = QmtPropertyFlags::eNone)
    {
        bool wasFound = false;
        VQmtProperty::operator=(VQmtProperty::Create(parent, name, type, "", true, &wasFound));
        InitDefault(defaultValue, forceSet, wasFound, flags);
        return *this;
    }

    // Without a default value: the data type of T's value type.
    VQmtTypedProperty& StaticInit(VQmtObject* object, const char* name,
                                  QmtPropertyFlags::eQmtPropertyFlags flags = QmtPropertyFlags::eNone)
    {
        return StaticInit(object, name, GetQmtDataType(QmtTypeOf<T>::kType), flags);
    }

    VQmtTypedProperty& StaticInit(VQmtObject* object, const char* name, const VQmtDataType& type,
                                  QmtPropertyFlags::eQmtPropertyFlags flags)
    {
        VQmtProperty::operator=(VQmtProperty::Create(object, name, type, "", true, nullptr));
        ModifyFlag(flags, true);
        return *this;
    }

    bool Set(const T& value, bool checkValueEquality = true)
    {
        return VQmtProperty::Set(&value, QmtTypeOf<T>::kType, checkValueEquality);
    }

    // The value, or T's zero value when it cannot be read.
    T Get() const
    {
        T value{};
        VQmtProperty::Get(&value, QmtTypeOf<T>::kType);
        return value;
    }

private:
    void InitDefault(const T& defaultValue, bool forceSet, bool wasFound, QmtPropertyFlags::eQmtPropertyFlags flags)
    {
        if (forceSet || !wasFound) {
            ModifyFlag(flags, true);
            VQmtProperty::Set(&defaultValue, QmtTypeOf<T>::kType, false);
        }
    }
};
