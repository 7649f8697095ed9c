#pragma once

#include "base/core/VString.h"

class VQmtNode;

// The control link of one body-node id of a control set.
class VQmtControlSetLink
{
public:
    VQmtControlSetLink();

    bool IsEmpty() const;
    void Reset();

    VQmtNode* mNode;
    VString mTemplateName;
};
