#pragma once

#include "api/HObject.h"

class QmtHoxaNode;

// What the exporter remembers of one exported camera between the scene walk
// and the transform pass: the aim node that reads the camera transform's
// parent-inverse matrix (when that node was exported), the host camera shape
// and the exported node.
class QmtHoxaExportCameraInfo
{
public:
    HObject mLookAt;
    HObject mCamera;
    QmtHoxaNode* mNode = nullptr;
};
