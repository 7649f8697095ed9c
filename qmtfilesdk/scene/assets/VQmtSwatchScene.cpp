#include "scene/assets/VQmtSwatchScene.h"

#include "object/VQmtSdkManager.h"

QMT_OBJECT_IMPLEMENT(VQmtSwatchScene)

VQmtSwatchScene::VQmtSwatchScene(VQmtSdkManager& manager, const char* name)
    : VQmtObject(manager, name)
{
}

VQmtSwatchScene::~VQmtSwatchScene()
{
}
