#pragma once

#include "api/HDGModifier.h"

// A modifier that also makes and moves DAG nodes.
class HDagModifier : public HDGModifier
{
public:
    // Creates a DAG node under parent (the world when null); a shape made
    // without a parent gets a new transform, which is returned.
    HObject createNode(const HString& typeName, const HObject& parent = HObject::kNullObj, HStatus* status = nullptr);
    // Moves node under newParent (the world when null) on doIt.
    HStatus reparentNode(const HObject& node, const HObject& newParent = HObject::kNullObj);
};
