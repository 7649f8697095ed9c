#pragma once

#include "scene/graph/VQmtNode.h"

class VQmtSdkManager;

// Pre- and post-rotations as extra nodes, for formats and hosts without
// them. Only the source pivot set of each node is read and written; the
// set argument is handed on unchanged down the hierarchy.

// Turns the pre-rotation of node and of every node below it into a parent
// node named with "__Pre_" (which also takes the node's translation and its
// animation) and the post-rotation into a child node named with "__Post_".
// True when node itself got one of them; false for a null node.
bool ReplacePivotExport(VQmtNode* node, VQmtNode::EPivotSet set, VQmtSdkManager* manager);

// Merges the "__Pre_" and "__Post_" nodes found below node back into the
// pre- and post-rotations of the nodes they surround. The merged extra
// nodes leave the hierarchy but are not destroyed.
void ReplacePivotImport(VQmtNode* node, VQmtNode::EPivotSet set, VQmtSdkManager* manager);
