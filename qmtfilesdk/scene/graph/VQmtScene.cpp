#include "scene/graph/VQmtScene.h"

#include "object/VQmtSdkManager.h"

QMT_OBJECT_IMPLEMENT(VQmtScene)

VQmtScene::VQmtScene(VQmtSdkManager& manager, const char* name)
    : VQmtDocument(manager, name)
{
}

VQmtScene::~VQmtScene()
{
}
