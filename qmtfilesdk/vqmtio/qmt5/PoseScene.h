#pragma once

class VError;
class VQmt;
class VQmtCharacterPose;
class VQmtSdkManager;

// The scene of a character pose, nested at the stream's current position in
// the layout of files before version 6, whatever the file around it. Both
// go through a temporary exporter or importer with the options of a pose
// scene: nodes and characters only, no geometry, materials, textures,
// shapes, gobos, pivots, animation, global settings or embedded media.
// Callers keep the stream in its before-version-6 mode meanwhile.

// Writes the pose's scene; false when the export failed.
bool WritePoseScene(VQmtSdkManager& manager, VQmt& stream, VQmtCharacterPose& pose);

// Reads the pose's scene from the block the stream is in; false with the
// reason in error when no options came or the import failed.
bool ReadPoseScene(VQmtSdkManager& manager, VQmt& stream, VQmtCharacterPose& pose, VError& error);

// The same inside a file of version 6 or later: the write switches the
// stream into its before-version-6 mode for the nested scene and back.
bool WritePoseSceneNested(VQmtSdkManager& manager, VQmt& stream, VQmtCharacterPose& pose);

// Reads the "PoseScene" record of the open block into the pose of a file of
// version 6 or later: false when the record is missing or its scene could
// not be read. A scene nested deeper than the limit, or damaged, sets
// failsRead: the whole read fails then, with the reason in error. An empty
// block leaves the pose its empty scene.
bool ReadPoseSceneRecord(VQmtSdkManager& manager, VQmt& stream, VQmtCharacterPose& pose, VError& error,
                         bool& failsRead);
