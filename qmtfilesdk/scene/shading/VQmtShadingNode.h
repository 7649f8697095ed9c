/*
 * Declares an intermediate class whose constructor and destructor are protected, so it serves
 * derived classes to build on.
 */
#pragma once

#include "scene/shading/VQmtShadingObject.h"

// Base of the textures.
class VQmtShadingNode : public VQmtShadingObject
{
    QMT_OBJECT_DECLARE(VQmtShadingNode, VQmtShadingObject)

public:
    int Compare(VQmtObject* other, eQmtCompare mode) override;

protected:
    VQmtShadingNode(VQmtSdkManager& manager, const char* name);
    ~VQmtShadingNode() override;
};
