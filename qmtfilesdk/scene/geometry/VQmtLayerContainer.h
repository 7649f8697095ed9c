#pragma once

#include "scene/graph/VQmtNodeAttribute.h"

// A node attribute that holds layers of layer elements.
class VQmtLayerContainer : public VQmtNodeAttribute
{
    QMT_OBJECT_DECLARE(VQmtLayerContainer, VQmtNodeAttribute)

protected:
    VQmtLayerContainer(VQmtSdkManager& manager, const char* name);
    ~VQmtLayerContainer() override;
};
