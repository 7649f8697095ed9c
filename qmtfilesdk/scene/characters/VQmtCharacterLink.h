#pragma once

#include "base/core/VString.h"

class VQmtNode;

// Which scene node plays one body-node id of a character.
class VQmtCharacterLink
{
public:
    VQmtCharacterLink();

    // A link is set when it has a node or a template name.
    bool IsSet() const;
    void Reset();

    VQmtNode* mNode;
    VString mTemplateName;
};
