#pragma once

#include "api/HDagPath.h"
#include "api/HStatus.h"

// A 3D view of the host; the active one looks through a camera.
class H3dView
{
public:
    static H3dView active3dView(HStatus* status = nullptr);

    // The view's camera: the one set last, else the camera named
    // "perspShape", else the first camera of the scene.
    HStatus getCamera(HDagPath& camera) const;
    HStatus setCamera(const HDagPath& camera);
};
