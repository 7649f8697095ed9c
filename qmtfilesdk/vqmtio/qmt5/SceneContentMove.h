#pragma once

class VQmtScene;
class VQmtSdkManager;

// A reader fills a fresh scene and hands its content to the caller's scene
// only when the whole read succeeded, so that a failed read leaves the
// caller's scene as it was. This empties to and gives it everything from
// holds: the settings, the document information, the root node's children,
// every other member connected to the scene, the take descriptions and the
// current take. from is left empty but for its root and settings.
void MoveReadSceneContent(VQmtSdkManager& manager, VQmtScene& from, VQmtScene& to);
