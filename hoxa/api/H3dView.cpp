/*
 * Finds and sets the camera of the active view. View objects hold no state of their own: setCamera
 * stores a node path in the shared HostSession and getCamera reads it back, so a camera set
 * through one view object is seen through the others.
 */
#include "api/H3dView.h"

#include "api/HFn.h"
#include "api/HItDag.h"
#include "host/HostNode.h"
#include "host/HostSession.h"

H3dView H3dView::active3dView(HStatus* status)
{
    hSetStatus(status, HStatus::kSuccess);
    return H3dView();
}

HStatus H3dView::getCamera(HDagPath& camera) const
{
    auto& session = hoxa::HostSession::instance();
    HDagPath chosen = HDagPath::fromNodes(session.activeCamera);
    // A stored path that is no longer valid is passed over, and the scene is searched instead.
    if (!session.activeCamera.empty() && chosen.isValid()) {
        camera = chosen;
        return HStatus::kSuccess;
    }
    HDagPath first;
    bool found = false;
    for (HItDag it(HItDag::kDepthFirst, HFn::kCamera); !it.isDone(); it.next()) {
        HDagPath p;
        it.getPath(p);
        if (!found) {
            first = p;
            found = true;
        }
        if (p.nodes().back()->name == "perspShape") {
            camera = p;
            return HStatus::kSuccess;
        }
    }
    // The caller's path is left unchanged here.
    if (!found) {
        return HStatus::kNotFound;
    }
    camera = first;
    return HStatus::kSuccess;
}

HStatus H3dView::setCamera(const HDagPath& camera)
{
    if (!camera.isValid() || !camera.hasFn(HFn::kCamera)) {
        return HStatus::kInvalidParameter;
    }
    HDagPath shape = camera;
    shape.extendToShape();
    hoxa::HostSession::instance().activeCamera = shape.nodes();
    return HStatus::kSuccess;
}
