/*
 * Copies a host file-texture node into a format texture and folds its placement node into one
 * scale, one translation and one rotation. The file name is read before anything is written; after
 * that the function returns true even if no placement can be found, and the texture then keeps the
 * placement it had. Rotations are read in radians and written in degrees. A NURBS surface takes a
 * separate branch at the end.
 */
#include "material/QmtHoxaTextureExport.h"

#include "api/HFnDependencyNode.h"
#include "api/HPlugArray.h"
#include "convert/QmtHoxaDagHelpers.h"
#include "scene/geometry/VQmtNurbsSurface.h"

#include <cmath>

namespace QmtHoxaMaterial {
namespace Export {

namespace {

// 180 divided by pi: multiplying turns radians into degrees, dividing goes the other way.
const double kDegreesPerRadian = 57.29577951308232;

// The placement value, or the default when it cannot be read (printed).
double ReadPlacementValue(const HFnDependencyNode& placement, const char* name, double defaultValue)
{
    HStatus status;
    HPlug plug = placement.findPlug(HString(name), &status);
    DebugCheckStatus(status, name);
    if (!status)
        return defaultValue;
    double value = defaultValue;
    status = plug.getValue(value);
    DebugCheckStatus(status, name);
    return status ? value : defaultValue;
}

} // namespace

bool ConvertTexture(VQmtTexture* texture, const HObject& node, const VQmtNurbsSurface* surface, int connectionIndex,
                    int alphaSource, float defaultAlpha, VQmtTexture::EBlendMode blendMode)
{
    if (texture == nullptr || node.isNull())
        return false;
    HStatus status;
    HFnDependencyNode fileNode(node, &status);
    HPlug namePlug;
    if (status)
        namePlug = fileNode.findPlug(HString("fileTextureName"), &status);
    HString fileName;
    if (status)
        status = namePlug.getValue(fileName);
    // One status runs through attaching to the node, finding the plug and reading it, so a failure
    // in one of these lands here before the first setter.
    if (!status) {
        status.perror("Cannot find the texture file name.");
        return false;
    }

    texture->SetName(fileNode.name().asChar());
    texture->SetAlphaSource(static_cast<VQmtTexture::EAlphaSource>(alphaSource));
    texture->SetDefaultAlpha(defaultAlpha);
    texture->SetFileName(fileName.asChar());
    texture->SetMaterialUse(VQmtTexture::eMaterialUseModel);
    texture->SetBlendMode(blendMode);

    HPlugArray sources;
    // The flags ask for the plugs that feed uv, not for those it feeds.
    HPlug uv = fileNode.findPlug(HString("uv"), &status);
    if (!status || !uv.connectedTo(sources, true, false) || sources.length() == 0)
        return true;
    // A source past the ones there are: the texture keeps its placement.
    if (connectionIndex < 0 || static_cast<unsigned int>(connectionIndex) >= sources.length())
        return true;
    HFnDependencyNode placement(sources[static_cast<unsigned int>(connectionIndex)].node(&status), &status);
    if (!status)
        return true;

    double offsetU = ReadPlacementValue(placement, "offsetU", 0.0);
    double offsetV = ReadPlacementValue(placement, "offsetV", 0.0);
    const double frameU = ReadPlacementValue(placement, "translateFrameU", 0.0);
    const double frameV = ReadPlacementValue(placement, "translateFrameV", 0.0);
    const double repeatU = ReadPlacementValue(placement, "repeatU", 1.0);
    const double repeatV = ReadPlacementValue(placement, "repeatV", 1.0);
    const double rotateFrame = ReadPlacementValue(placement, "rotateFrame", 0.0) * kDegreesPerRadian;
    const double rotateUV = ReadPlacementValue(placement, "rotateUV", 0.0) * kDegreesPerRadian;

    // A rotation about the origin moves the centre (1/2, 1/2) of the unit
    // square; the pivot terms move it back.
    const double angle = rotateUV + rotateFrame;
    // At 90 degrees c is 0 and s is 1, so pu is -1 and pv is 0: the centre has moved by -1 in U,
    // and subtracting pu below brings it back. At 0 degrees both terms are 0.
    const double c = std::cos(angle / kDegreesPerRadian);
    const double s = std::sin(angle / kDegreesPerRadian);
    const double pu = (c - s) / 2.0 - 0.5;
    const double pv = (s + c) / 2.0 - 0.5;

    if (surface == nullptr) {
        texture->SetScale(repeatU, repeatV);
        texture->SetTranslation(offsetU - frameU - pu, offsetV - frameV - pv);
        texture->SetRotation(0.0, 0.0, angle);
        return true;
    }
    // The directions cross over: a surface closed in U shifts V. With a U count of 8, offsetV
    // drops by 0.25. The count test keeps zero out of the divisor.
    if (surface->GetNurbUType() == VQmtNurbsSurface::eCLOSED && surface->GetUCount() > 0)
        offsetV -= 2.0 / surface->GetUCount();
    if (surface->GetNurbVType() == VQmtNurbsSurface::eCLOSED && surface->GetVCount() > 0)
        offsetU -= 2.0 / surface->GetVCount();
    // SetPlacement on the import side reads these scales crosswise and negates the rotation again,
    // so the two sides must change together.
    texture->SetScale(repeatV, repeatU);
    texture->SetTranslation(frameU - pv - offsetU, frameV - pu - offsetV);
    texture->SetRotation(0.0, 0.0, -angle);
    texture->SetSwapUV(true);
    return true;
}

} // namespace Export
} // namespace QmtHoxaMaterial
