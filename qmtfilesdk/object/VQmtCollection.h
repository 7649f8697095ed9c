#pragma once

#include "object/VQmtObject.h"

// A set of objects: its members are the source objects of its root property.
class VQmtCollection : public VQmtObject
{
    QMT_OBJECT_DECLARE(VQmtCollection, VQmtObject)

protected:
    VQmtCollection(VQmtSdkManager& manager, const char* name);
    ~VQmtCollection() override;
};
