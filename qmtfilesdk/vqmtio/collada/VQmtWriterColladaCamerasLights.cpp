// Cameras, lights and the scene's ambient light.

#include "vqmtio/collada/VQmtWriterCollada.h"

#include <libxml/xmlsave.h>
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <climits>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <functional>
#include <memory>
#include <vector>

#include "base/core/QmtSdkMemory.h"
#include "base/files/FileSystem.h"
#include "base/files/PathFunctions.h"
#include "base/math/VPLRotationOrder.h"
#include "object/datatypes/QmtTypes.h"
#include "scene/attributes/VQmtCamera.h"
#include "scene/attributes/VQmtLight.h"
#include "scene/graph/VQmtGlobalLightSettings.h"
#include "scene/geometry/VQmtLayerElementArrayTemplate.h"
#include "scene/graph/VQmtNode.h"
#include "scene/graph/VQmtScene.h"
#include "vqmtio/collada/VColladaReadUtilities.h"
#include "vqmtio/collada/VColladaWriteUtilities.h"
#include "vqmtio/collada/VColladaWriterHelpers.h"


using namespace colladawriter;

// Turns a node's camera or light, and the scene's ambient colour, into entries of the Collada
// camera and light libraries. ExportCamera and ExportLight build their ids from mNodeIds, so the
// node's id must be set before they run; they return the id of the new element, or an empty string
// when nothing was written. ExportSceneAmbient returns nothing and puts its light in the same
// library as ExportLight. Values that the common technique has no place for, such as apertures and
// intensity, go into an extra technique.
std::string VQmtWriterCollada::ExportCamera(VQmtNode* node)
{
    VQmtCamera* camera = node->GetCamera();
    if (camera == nullptr) {
        AddNotificationError("Could not get camera for node " + std::string(node->GetName()));
        return std::string();
    }
    const std::string id = MakeId(mNodeIds[node] + "-lib");
    xmlNode* element = Child(Library(mCameras, "library_cameras"), "camera");
    Attribute(element, "id", id);
    Attribute(element, "name", id);
    xmlNode* optics = Child(element, "optics");
    xmlNode* common = Child(optics, "technique_common");
    // Writes one number as a child of parent. With sid set, the element's own name also becomes
    // its sid, by which an animation can address it. Elements whose sid differs from their name,
    // such as horizontal_aperture, are written without this helper.
    auto value = [](xmlNode* parent, const char* name, double number, bool sid) {
        xmlNode* child = Child(parent, name, DAE_NumberText(number));
        if (sid)
            Attribute(child, "sid", name);
    };
    const double height = camera->GetApertureHeight();
    // A height of zero cannot be divided by, so the ratio falls back to 1. Otherwise 0.8 by 0.4
    // inches gives 2.
    const double aspect = height != 0.0 ? camera->GetApertureWidth() / height : 1.0;
    xmlNode* projection = nullptr;
    if (camera->GetProjectionType() == VQmtCamera::eOrthogonal) {
        projection = Child(common, "orthographic");
        value(projection, "xmag", camera->GetOrthoZoom(), true);
        value(projection, "aspect_ratio", aspect, false);
    } else {
        // The schema takes an aspect ratio beside one field of view only.
        projection = Child(common, "perspective");
        // The aperture mode says which angle the stored field of view means, and so decides
        // between xfov and yfov. With eHorizAndVert both angles are written and the ratio is left
        // out; the other cases write one angle and the ratio.
        switch (camera->GetApertureMode()) {
        case VQmtCamera::eHorizAndVert:
            value(projection, "xfov", camera->GetDefaultFieldOfViewX(), true);
            value(projection, "yfov", camera->GetDefaultFieldOfViewY(), true);
            break;
        case VQmtCamera::eHorizontal:
            value(projection, "xfov", camera->GetDefaultFieldOfView(), true);
            value(projection, "aspect_ratio", aspect, false);
            break;
        case VQmtCamera::eVertical:
            value(projection, "yfov", camera->GetDefaultFieldOfView(), true);
            value(projection, "aspect_ratio", aspect, false);
            break;
        default:
            value(projection, "xfov", camera->ComputeFieldOfView(camera->GetFocalLength()), true);
            value(projection, "aspect_ratio", aspect, false);
            break;
        }
    }
    value(projection, "znear", camera->GetNearPlane(), true);
    value(projection, "zfar", camera->GetFarPlane(), true);
    xmlNode* extra = DAE_AddTechnique(optics, "HOXA");
    // The factor is the float nearest to 2.54 widened to double, a little below 2.54. As
    // centimetres cuts down to five decimals instead of rounding, one inch comes out as 2.53999.
    const double inch = static_cast<double>(2.54f);
    auto centimetres = [inch](double inches) { return std::floor(inches * inch * 100000.0) / 100000.0; };
    value(extra, "vertical_aperture", centimetres(height), false);
    xmlNode* horizontal = Child(extra, "horizontal_aperture", DAE_NumberText(centimetres(camera->GetApertureWidth())));
    Attribute(horizontal, "sid", "haperture");
    Attribute(Child(extra, "lens_squeeze", DAE_NumberText(camera->GetSqueezeRatio())), "sid", "lenssqueeze");
    return id;
}

// Gives an empty string for a node without a light and for a type other than point, directional or
// spot. Both checks come before Library and Child are called, so a refused light leaves no
// half-written element in the document.
std::string VQmtWriterCollada::ExportLight(VQmtNode* node)
{
    VQmtLight* light = node->GetLight();
    if (light == nullptr) {
        AddNotificationError("Could not get light for node " + std::string(node->GetName()));
        return std::string();
    }
    const char* type = light->GetLightType() == VQmtLight::ePoint      ? "point"
                       : light->GetLightType() == VQmtLight::eInfinite ? "directional"
                       : light->GetLightType() == VQmtLight::eSpot     ? "spot"
                                                                         : nullptr;
    if (type == nullptr) {
        AddNotificationWarning("Unknown light type: " + std::to_string(static_cast<int>(light->GetLightType())) + " (node " +
             node->GetName() + ")");
        return std::string();
    }
    const std::string id = MakeId(mNodeIds[node] + "-lib");
    xmlNode* element = Child(Library(mLights, "library_lights"), "light");
    Attribute(element, "id", id);
    Attribute(element, "name", id);
    xmlNode* kind = Child(Child(element, "technique_common"), type);
    VQmtColor colour;
    light->GetDefaultColor(colour);
    Attribute(Child(kind, "color", DAE_NumberText(colour[0]) + " " + DAE_NumberText(colour[1]) + " " +
                                       DAE_NumberText(colour[2])),
              "sid", "color");
    // The schema gives a falloff angle to spot lights alone and wants it after the colour.
    if (light->GetLightType() == VQmtLight::eSpot)
        Attribute(Child(kind, "falloff_angle", DAE_NumberText(light->GetDefaultConeAngle())), "sid", "angle");
    xmlNode* extra = DAE_AddTechnique(element, "HOXA");
    // The scene holds the intensity in percent: 100 is written as 1 and 250 as 2.5.
    Attribute(Child(extra, "intensity", DAE_NumberText(light->GetDefaultIntensity() / 100.0)), "sid", "intensity");
    return id;
}

void VQmtWriterCollada::ExportSceneAmbient()
{
    const VQmtGlobalLightSettings* settings = mScene->GetGlobalLightSettings();
    if (settings == nullptr)
        return;
    const VQmtColor colour = settings->GetAmbientColor();
    // A black ambient adds no light, so no element is written. The comparison is exact: one
    // component of 0.001 is enough to write it.
    if (colour[0] == 0.0 && colour[1] == 0.0 && colour[2] == 0.0)
        return;
    const std::string id = MakeId("SceneAmbient-lib");
    xmlNode* element = Child(Library(mLights, "library_lights"), "light");
    Attribute(element, "id", id);
    Attribute(element, "name", id);
    Child(Child(Child(element, "technique_common"), "ambient"), "color",
          DAE_NumberText(colour[0]) + " " + DAE_NumberText(colour[1]) + " " + DAE_NumberText(colour[2]));
}
