#pragma once

#include "object/VQmtObject.h"

// A scene node. This holds only what its base gives for now; the hierarchy,
// attributes and transforms build on it.
class VQmtNode : public VQmtObject
{
public:
    static VQmtNode* Create(VQmtSdkManager* manager, const char* name);

protected:
    VQmtNode(VQmtSdkManager* manager, const char* name);
    ~VQmtNode() override;
};
