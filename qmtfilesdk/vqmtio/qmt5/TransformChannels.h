#pragma once

class VFCurveNode;
class VQmtNode;

// The root curve node of the node's default take, with the translation,
// rotation and scaling channels made in it and linked to the node's
// transform properties, which files before version 6 keep as the
// channels' default values. With fromProperties the channels take the
// properties' values first (for writing). None when the node has no
// default take.
VFCurveNode* PrepareTransformChannels(VQmtNode& node, bool fromProperties);
