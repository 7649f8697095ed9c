#pragma once

#include "base/core/VString.h"
#include "object/properties/VQmtTypedProperty.h"
#include "scene/shading/VQmtBindingTableBase.h"

// A table that binds the parameters of a shader to the properties of the
// shaded object, to constants, operators or other tables. An implementation
// finds it by "TargetName"; "TargetType" classifies it; the other six
// properties locate the shader's code and description.
class VQmtBindingTable : public VQmtBindingTableBase
{
    QMT_OBJECT_DECLARE(VQmtBindingTable, VQmtBindingTableBase)

public:
    static const char* const sTargetName;
    static const char* const sTargetType;
    static const char* const sCodeAbsoluteURL;
    static const char* const sCodeRelativeURL;
    static const char* const sCodeTAG;
    static const char* const sDescAbsoluteURL;
    static const char* const sDescRelativeURL;
    static const char* const sDescTAG;
    static const char* const sDefaultTargetName;
    static const char* const sDefaultTargetType;
    static const char* const sDefaultCodeAbsoluteURL;
    static const char* const sDefaultCodeRelativeURL;
    static const char* const sDefaultCodeTAG; // "shader"
    static const char* const sDefaultDescAbsoluteURL;
    static const char* const sDefaultDescRelativeURL;
    static const char* const sDefaultDescTAG; // "shader"

    int Compare(VQmtObject* other, eQmtCompare mode) override;
    // Kind 1 derives from this table; kind 2 is a new unnamed table with
    // copies of the entries and the property values.
    VQmtObject* Clone(VQmtObject* container, ECloneType type) const override;
    bool ConstructProperties(bool forceSet) override;

    // Entries and property values.
    VQmtBindingTable& operator=(const VQmtBindingTable& other);

    VQmtTypedProperty<VString> TargetName;
    VQmtTypedProperty<VString> TargetType;
    VQmtTypedProperty<VString> CodeAbsoluteURL;
    VQmtTypedProperty<VString> CodeRelativeURL;
    VQmtTypedProperty<VString> CodeTAG;
    VQmtTypedProperty<VString> DescAbsoluteURL;
    VQmtTypedProperty<VString> DescRelativeURL;
    VQmtTypedProperty<VString> DescTAG;

protected:
    VQmtBindingTable(VQmtSdkManager& manager, const char* name);
    ~VQmtBindingTable() override;
};
