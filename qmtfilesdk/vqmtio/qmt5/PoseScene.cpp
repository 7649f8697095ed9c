#include "vqmtio/qmt5/PoseScene.h"

#include "base/core/VError.h"
#include "object/datatypes/QmtTypes.h"
#include "scene/characters/VQmtCharacterPose.h"
#include "scene/graph/VQmtScene.h"
#include "vqmtio/VQmtExporter.h"
#include "vqmtio/VQmtImporter.h"
#include "vqmtio/VQmtReader.h"
#include "vqmtio/VQmtStreamOptions.h"
#include "vqmtio/VQmtStreamOptionsQmtWriter.h"

namespace {
// Switches the options a pose scene goes without off (each only when it
// exists and is a boolean); the writer also leaves media out.
void SwitchOffForPoseScene(VQmtStreamOptions& options, bool writing)
{
    for (const char* name :
         {"MODEL", "MATERIAL", "TEXTURE", "SHAPE", "GOBO", "PIVOT", "ANIMATION", "GLOBAL SETTINGS"}) {
        VQmtProperty option = options.GetOption(name);
        const bool off = false;
        if (option.IsValid() && option.GetPropertyDataType().GetType() == eQmtBool)
            option.Set(&off, eQmtBool);
    }
    if (writing) {
        VQmtProperty option = options.GetOption("EMBEDDED");
        const bool off = false;
        if (option.IsValid() && option.GetPropertyDataType().GetType() == eQmtBool)
            option.Set(&off, eQmtBool);
    }
}
} // namespace

bool WritePoseScene(VQmtSdkManager& manager, VQmt& stream, VQmtCharacterPose& pose)
{
    VQmtExporter* exporter = VQmtExporter::Create(&manager, "");
    VQmtStreamOptions* options = VQmtStreamOptionsQmtWriter::Create(&manager, "");
    bool written = false;
    if (exporter != nullptr && options != nullptr) {
        SwitchOffForPoseScene(*options, true);
        written = exporter->Export(pose.GetScene(), options, &stream);
    }
    if (exporter != nullptr)
        exporter->Destroy();
    if (options != nullptr)
        options->Destroy();
    return written;
}

bool ReadPoseScene(VQmtSdkManager& manager, VQmt& stream, VQmtCharacterPose& pose, VError& error)
{
    VQmtImporter* importer = VQmtImporter::Create(&manager, "");
    if (importer == nullptr)
        return false;
    bool read = false;
    if (VQmtStreamOptions* options = importer->GetImportOptions(&stream)) {
        SwitchOffForPoseScene(*options, false);
        read = importer->Import(pose.GetScene(), options, &stream);
        options->Destroy();
    }
    if (!read)
        error.SetLastError(VQmtReader::eFileCorrupted, importer->GetLastErrorString());
    importer->Destroy();
    return read;
}
