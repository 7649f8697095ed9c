#pragma once

#include "object/VQmtObject.h"

// Base of the objects that describe user-interface pages. A page is a tree of
// these objects held together by source-object connections to each parent's
// root property, in connection order; what a widget says (its id, label,
// texts and dependencies) is carried as string properties, its attributes.
class VQmtUIObject : public VQmtObject
{
    QMT_OBJECT_DECLARE(VQmtUIObject, VQmtObject)

public:
    // Copies the name and every property value of the other object.
    VQmtUIObject& operator=(const VQmtUIObject& other);

    // Creates (or reuses) the string property of that name, with an empty
    // label, directly under the root property and sets it to the value; an
    // equal value is left as it is. False when no property can be made.
    bool SetAttribute(const char* name, const char* value);
    // The string value of the attribute; empty when there is none.
    VString GetAttribute(const char* name) const;

protected:
    VQmtUIObject(VQmtSdkManager& manager, const char* name);
    ~VQmtUIObject() override;
};
