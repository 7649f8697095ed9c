#pragma once

#include "object/VQmtObject.h"

// A document object whose whole content is the properties that its creator
// adds to it.
class VQmtObjectMetaData : public VQmtObject
{
    QMT_OBJECT_DECLARE(VQmtObjectMetaData, VQmtObject)

public:
    int Compare(VQmtObject* other, eQmtCompare mode) override;
    // Kind 1 derives from this object, kind 2 is a new one; both keep its
    // name. Other kinds make nothing.
    VQmtObject* Clone(VQmtObject* container, ECloneType type) const override;
    // "ObjectMetaData".
    VString GetTypeName() const override;
    // Empty.
    VStringList GetTypeFlags() const override;

    // The object part (names).
    VQmtObjectMetaData& operator=(const VQmtObjectMetaData& other);

protected:
    VQmtObjectMetaData(VQmtSdkManager& manager, const char* name);
    ~VQmtObjectMetaData() override;
};
