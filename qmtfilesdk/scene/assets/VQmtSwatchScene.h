#pragma once

#include "object/VQmtObject.h"

// The scene in which material swatches are rendered.
class VQmtSwatchScene : public VQmtObject
{
    QMT_OBJECT_DECLARE(VQmtSwatchScene, VQmtObject)

protected:
    VQmtSwatchScene(VQmtSdkManager& manager, const char* name);
    ~VQmtSwatchScene() override;
};
