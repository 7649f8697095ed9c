#pragma once

#include "scene/graph/VQmtNodeAttribute.h"

// A node attribute that marks a node as a plain transform.
class VQmtNull : public VQmtNodeAttribute
{
    QMT_OBJECT_DECLARE(VQmtNull, VQmtNodeAttribute)

public:
    EAttributeType GetAttributeType() const override;
    VString GetTypeName() const override;
    VStringList GetTypeFlags() const override;

protected:
    VQmtNull(VQmtSdkManager& manager, const char* name);
    ~VQmtNull() override;
};
