#pragma once

namespace hoxa {

class HxlInterpreter;

// The general scene commands over the host scene of the running session.
void registerHxlSceneCommands(HxlInterpreter& interpreter);
// select, ls, sets, namespace, namespaceInfo, createNode, shadingNode,
// parent, delete, objExists, longNameOf.
void registerHxlNodeCommands(HxlInterpreter& interpreter);
// setAttr, getAttr, connectAttr, disconnectAttr, listConnections.
void registerHxlAttributeCommands(HxlInterpreter& interpreter);
// The constraint queries, aimConstraint -edit -worldUpObject, ikHandle
// -q -jointList, rotationInterpolation, setDrivenKeyframe -q
// -currentDriver, polyNormalPerVertex -q -allLocked and polySoftEdge.
void registerHxlRigCommands(HxlInterpreter& interpreter);
// The geometry, camera and shading commands: polySoftEdge,
// polyNormalPerVertex, polyTriangulate, polyUVSet, uvLink, camera,
// objectMoveCommand, cameraMakeNode, rebuildSurface, nurbsToPoly,
// curveOnSurface, trim, cgfxShader and cgfxShader_connectVector.
void registerHxlGeometryCommands(HxlInterpreter& interpreter);
// newSkinCluster, skinCluster, skinPercent, cluster, percent, newBindSkin.
void registerHxlDeformerCommands(HxlInterpreter& interpreter);
// cacheFile, doImportCacheFile.
void registerHxlCacheCommands(HxlInterpreter& interpreter);
// characterize, doActivateFBIKPivot.
void registerHxlCharacterCommands(HxlInterpreter& interpreter);
// upAxis, currentUnit, currentTime, playbackOptions, jointDisplayScale, undo.
void registerHxlSettingsCommands(HxlInterpreter& interpreter);
// polyPlane, setKeyframe, file -new: what a script needs to build a scene.
void registerHxlSceneBuildCommands(HxlInterpreter& interpreter);

} // namespace hoxa
