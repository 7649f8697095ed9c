#pragma once

#include "scene/graph/VQmtNodeAttribute.h"

// The reference of optical markers.
class VQmtOpticalReference : public VQmtNodeAttribute
{
    QMT_OBJECT_DECLARE(VQmtOpticalReference, VQmtNodeAttribute)

public:
    EAttributeType GetAttributeType() const override;
    VString GetTypeName() const override;
    VStringList GetTypeFlags() const override;

protected:
    VQmtOpticalReference(VQmtSdkManager& manager, const char* name);
    ~VQmtOpticalReference() override;
};
