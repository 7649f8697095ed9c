#pragma once

#include "object/VQmtDocument.h"

// A scene: the document of nodes and everything they use.
class VQmtScene : public VQmtDocument
{
    QMT_OBJECT_DECLARE(VQmtScene, VQmtDocument)

protected:
    VQmtScene(VQmtSdkManager& manager, const char* name);
    ~VQmtScene() override;
};
