/*
 * Stores a character pose's scene inside another stream and reads it back, through an exporter or
 * importer made for that one call. Both directions first switch off the options a pose scene goes
 * without. The nested write and the record read set the stream's before-version-6 flag around the
 * inner call and put the old value back afterwards. The record read also checks the nesting depth
 * and separates a scene that merely could not be read from one that fails the whole read.
 */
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
#include "vqmtio/fieldstream/VQmt.h"
#include "vqmtio/qmt5/PoseSceneDepth.h"

namespace {
// Switches the options a pose scene goes without off (each only when it
// exists and is a boolean); the writer also leaves media out.
void SwitchOffForPoseScene(VQmtStreamOptions& options, bool writing)
{
    for (const char* name :
         {"MODEL", "MATERIAL", "TEXTURE", "SHAPE", "GOBO", "PIVOT", "ANIMATION", "GLOBAL SETTINGS"}) {
        // A missing option or one of another type is passed over, so the same list serves both the
        // writer's and the reader's options.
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
    // Either object may exist without the other when one creation failed, so each is destroyed on
    // its own check.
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
    // The reason is copied before the importer is destroyed, as its message is asked of the
    // importer itself. A null options result ends here too, since read is still false.
    if (!read)
        error.SetLastError(VQmtReader::eFileCorrupted, importer->GetLastErrorString());
    importer->Destroy();
    return read;
}

bool WritePoseSceneNested(VQmtSdkManager& manager, VQmt& stream, VQmtCharacterPose& pose)
{
    const bool before = stream.IsBeforeVersion6();
    stream.SetIsBeforeVersion6(true);
    const bool written = WritePoseScene(manager, stream, pose);
    // Put back whether or not the export succeeded: the records that follow belong to the outer
    // file's own layout.
    stream.SetIsBeforeVersion6(before);
    return written;
}

bool ReadPoseSceneRecord(VQmtSdkManager& manager, VQmt& stream, VQmtCharacterPose& pose, VError& error,
                         bool& failsRead)
{
    if (!stream.FieldReadBegin("PoseScene"))
        return false;
    bool result = false;
    // Checked before the block is opened and counted: with 8 levels already entered on this
    // thread, the ninth is refused.
    if (!PoseSceneDepth::CanEnter()) {
        error.SetLastError(VQmtReader::eFileCorrupted, PoseSceneDepth::kTooDeep);
        failsRead = true;
    } else if (!stream.FieldReadBlockBegin()) {
        // A block that does not open for another reason gives false but leaves failsRead alone, so
        // the outer read may go on.
        if (stream.GetLastErrorID() == VQmt::eFileCorrupted) {
            error.SetLastError(VQmtReader::eFileCorrupted, "A character pose's scene is damaged");
            failsRead = true;
        }
    } else {
        // Lives until the block is closed, so that pose scenes met during the inner import count
        // as one level deeper.
        PoseSceneDepth depth;
        if (stream.FieldGetCount() == 0) {
            // Nothing stored: the pose keeps its empty scene.
            result = true;
        } else {
            const bool before = stream.IsBeforeVersion6();
            stream.SetIsBeforeVersion6(true);
            result = ReadPoseScene(manager, stream, pose, error);
            stream.SetIsBeforeVersion6(before);
            // A nested scene too deep or damaged fails the whole read.
            if (!result &&
                (PoseSceneDepth::IsTooDeep(error.GetLastErrorString()) || stream.GetLastErrorID() == VQmt::eFileCorrupted))
                failsRead = true;
        }
        stream.FieldReadBlockEnd();
    }
    // Reached on every path once the record was found, which keeps begin and end paired.
    stream.FieldReadEnd();
    return result;
}
