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
