// The records of cameras, camera switchers and lights inside their
// attribute records, and the scene-wide settings of the "Version5" record.
#include "vqmtio/qmt7/VQmtWriterQmt7Impl.h"

#include "base/core/VError.h"
#include "scene/attributes/VQmtCamera.h"
#include "scene/attributes/VQmtCameraSwitcher.h"
#include "scene/attributes/VQmtLight.h"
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
