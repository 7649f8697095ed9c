// The records of cameras, camera switchers and lights inside their
// attribute records, and the scene-wide settings of the "Version5" record.
#include "vqmtio/qmt7/VQmtWriterQmt7Impl.h"

#include "base/core/VError.h"
#include "scene/attributes/VQmtCamera.h"
#include "scene/attributes/VQmtCameraSwitcher.h"
#include "scene/attributes/VQmtLight.h"
#include "scene/graph/VQmtGlobalCameraSettings.h"
#include "scene/graph/VQmtNode.h"
#include "scene/graph/VQmtScene.h"
#include "vqmtio/VQmtWriter.h"
#include "vqmtio/fieldstream/VQmt.h"
#include "vqmtio/qmt6/NodeAttributeRecords.h"
#include "vqmtio/qmt6/Version5SettingsRecords.h"

#include <string>

bool VQmtWriterQmt7Impl::WriteVQmtCamera(VQmtCamera& camera)
{
    return NodeAttributeRecords::WriteCamera(File(), camera);
}

bool VQmtWriterQmt7Impl::WriteVQmtCameraSwitcher(VQmtCameraSwitcher& switcher)
{
    NodeAttributeRecords::WriteCameraSwitcher(File(), switcher);
    return true;
}

bool VQmtWriterQmt7Impl::WriteVQmtLight(VQmtLight&)
{
    NodeAttributeRecords::WriteLight(File());
    return true;
}

bool VQmtWriterQmt7Impl::WriteGlobalSettings()
{
    if (mScene == nullptr || !GetOptionBool("GLOBAL SETTINGS", false))
        return true;
    VQmt* file = File();
    VQmtScene& scene = *mScene;
    if (!file->IsBinary()) {
        file->WriteComments("Version 5 settings");
        file->WriteComments(std::string(66, '-').c_str());
        file->WriteComments("");
    }
    Version5SettingsRecords::WriteBlock(file, "Version5", [&] {
        Version5SettingsRecords::WriteGlobalLightSettings(file, scene);
        Version5SettingsRecords::WriteGlobalTimeSettings(file, scene);
        Version5SettingsRecords::WriteGlobalCameraSettings(file, scene);
    });
    if (file->GetLastErrorID() >= 0) {
        mError.SetLastError(VQmtWriter::eOutOfDiskSpace, file->GetLastErrorString());
        return false;
    }
    return true;
}

std::vector<VQmtObject*> VQmtWriterQmt7Impl::ProducerCameraObjects() const
{
    std::vector<VQmtObject*> objects;
    const VQmtGlobalCameraSettings* settings = mScene != nullptr ? mScene->GetGlobalCameraSettings() : nullptr;
    if (settings == nullptr)
        return objects;
    for (VQmtCamera* camera : NodeAttributeRecords::ProducerCameras(*settings)) {
        VQmtNode* node = camera != nullptr ? camera->GetNode() : nullptr;
        // A producer camera that is a member of the scene is written with
        // the scene's own objects.
        if (node == nullptr || node->GetDocument() == mScene || camera->GetDocument() == mScene)
            continue;
        objects.push_back(node);
        objects.push_back(camera);
    }
    return objects;
}

void VQmtWriterQmt7Impl::AddProducerCameraDefinitions()
{
    for (VQmtObject* object : ProducerCameraObjects())
        mDefinitions->AddObject(object);
}

bool VQmtWriterQmt7Impl::WriteProducerCameras(VQmtScene* scene)
{
    if (scene == nullptr || scene != mScene)
        return false;
    for (VQmtObject* object : ProducerCameraObjects()) {
        if (VQmtNode* node = dynamic_cast<VQmtNode*>(object))
            WriteQmtObject(*node);
        else
            WriteQmtObject(*static_cast<VQmtCamera*>(object));
    }
    return true;
}

bool VQmtWriterQmt7Impl::WriteProducerCameraConnections()
{
    const std::vector<VQmtObject*> objects = ProducerCameraObjects();
    for (size_t i = 0; i + 1 < objects.size(); i += 2)
        WriteFieldConnection(mScene, objects[i + 1], objects[i]);
    return true;
}
