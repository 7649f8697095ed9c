/*
 * Connects a format texture to a host shader attribute through a file-texture node. ConnectTexture
 * settles which node name to look for, reuses a file texture that already shows the same file, and
 * otherwise builds a file node with its own placement node. It then connects the chosen output to
 * the destination and links the mesh's UV set. Failed steps are reported through DebugCheckStatus
 * rather than returned, and later steps still run. The optional name lists belong to the caller
 * and are searched before the host is asked.
 */
#include "material/QmtHoxaTextureImport.h"

#include "api/HDGModifier.h"
#include "api/HDagPath.h"
#include "api/HFn.h"
#include "api/HGlobal.h"
#include "api/HPlugArray.h"
#include "api/HSelectionList.h"
#include "api/HStringArray.h"
#include "convert/QmtHoxaDagHelpers.h"
#include "core/QmtHoxaHxl.h"
#include "core/QmtHoxaNode.h"
#include "scene/geometry/VQmtGeometry.h"
#include "scene/geometry/VQmtNurbsSurface.h"
#include "scene/shading/VQmtTexture.h"

#include <string>

namespace QmtHoxaMaterial {
namespace Import {

namespace {

// Pi divided by 180: the texture holds degrees and the placement node radians.
const double kRadiansPerDegree = 0.017453292519943295;
const char* const kCannotGetTexture = "Cannot get the texture.";
const char* const kCannotFindFileName = "Cannot find the texture file name.";

// The node of that name, with the status of the lookup.
HObject NodeNamed(const HString& name, HStatus& status)
{
    // On failure the returned object is one that no lookup has filled, so callers go by the
    // status.
    HSelectionList list;
    status = list.add(name);
    HObject node;
    if (status)
        status = list.getDependNode(0, node);
    return node;
}

void SetPlacementValue(const HFnDependencyNode& placement, const char* name, double value)
{
    HStatus status;
    HPlug plug = placement.findPlug(HString(name), &status);
    DebugCheckStatus(status, name);
    if (status)
        DebugCheckStatus(plug.setValue(value), name);
}

// Offsets, rotation and repeats of the placement from the texture; a NURBS
// surface swaps the directions and shifts by its closed ends.
void SetPlacement(const HFnDependencyNode& placement, const VQmtTexture& texture, const VQmtGeometry* geometry)
{
    // The pointer stays null for a missing geometry and for other attribute types, so those keep
    // the unswapped directions.
    const VQmtNurbsSurface* surface =
        geometry != nullptr && geometry->GetAttributeType() == VQmtNodeAttribute::eNurbsSurface
            ? dynamic_cast<const VQmtNurbsSurface*>(geometry)
            : nullptr;
    // A mesh keeps the directions as they are written; a NURBS surface's
    // texture was written with U and V swapped.
    double offsetU = texture.GetTranslationU();
    double offsetV = texture.GetTranslationV();
    double rotate = texture.GetRotationW() * kRadiansPerDegree;
    double repeatU = texture.GetScaleU();
    double repeatV = texture.GetScaleV();
    if (surface != nullptr) {
        offsetU = texture.GetTranslationV();
        offsetV = texture.GetTranslationU();
        // Mirrors ConvertTexture, which takes the same amount off offsetU for a surface closed in
        // V: with a V count of 10 it is 0.2. The count test avoids a division by zero.
        if (surface->GetNurbVType() == VQmtNurbsSurface::eCLOSED && surface->GetVCount() > 0)
            offsetU += 2.0 / surface->GetVCount();
        if (surface->GetNurbUType() == VQmtNurbsSurface::eCLOSED && surface->GetUCount() > 0)
            offsetV += 2.0 / surface->GetUCount();
        // Undoes the sign ConvertTexture gives the angle for a surface: -30 degrees in the texture
        // becomes +30 here, written as about 0.524 radians.
        rotate = -rotate;
        repeatU = texture.GetScaleV();
        repeatV = texture.GetScaleU();
    }
    SetPlacementValue(placement, "offsetU", offsetU);
    SetPlacementValue(placement, "offsetV", offsetV);
    // The whole angle goes into rotateFrame. ConvertTexture adds rotateFrame and rotateUV, so
    // exporting the node again gives the same sum as long as rotateUV is 0.
    SetPlacementValue(placement, "rotateFrame", rotate);
    SetPlacementValue(placement, "repeatU", repeatU);
    SetPlacementValue(placement, "repeatV", repeatV);
}

// A new file texture named after the texture as far as the host allows,
// with its placement; returns the file texture.
HObject MakeTextureNetwork(const VQmtTexture& texture, const HString& textureName, bool nameTaken,
                           const VQmtGeometry* geometry, TextureNameLists* names)
{
    // The command answers with the name of the node it made, not with the node, so the object has
    // to be looked up by that name below.
    HStringArray created;
    HGlobal::executeCommand(HString("shadingNode -at file"), created, false, false);
    const HString createdName = created.length() > 0 ? created[0] : HString();
    // ConnectTexture reads the two lists by a shared index, so each add needs its partner.
    if (nameTaken && names != nullptr) {
        (*names)[0].Add(textureName.asChar());
        (*names)[1].Add(createdName.asChar());
    }
    HStatus status;
    HObject fileObject = NodeNamed(createdName, status);
    DebugCheckStatus(status, kCannotGetTexture);
    HFnDependencyNode fileNode(fileObject, &status);
    if (status)
        fileNode.setName(textureName, false, &status);

    // The status is written afresh here, so a failed rename does not keep the file name from being
    // set.
    HPlug namePlug = fileNode.findPlug(HString("fileTextureName"), &status);
    if (status)
        status = namePlug.setValue(HString(texture.GetFileName()));
    DebugCheckStatus(status, kCannotFindFileName);

    HStringArray placed;
    HGlobal::executeCommand(HString("shadingNode -au place2dTexture"), placed, false, false);
    HObject placementObject = NodeNamed(placed.length() > 0 ? placed[0] : HString(), status);
    DebugCheckStatus(status, "Cannot create the texture placement object.");
    HFnDependencyNode placement(placementObject, &status);

    HDGModifier modifier;
    HPlug outUV = placement.findPlug(HString("outUV"), &status);
    HPlug uv = fileNode.findPlug(HString("uv"), &status);
    DebugCheckStatus(modifier.connect(outUV, uv), "uv");
    DebugCheckStatus(modifier.doIt(), "uv");
    // The values go on the placement node, since the connections made next let it drive the same
    // attributes of the file texture.
    SetPlacement(placement, texture, geometry);
    ConnectTextureTransforms(placement, fileNode);
    return fileObject;
}

// The existing file texture of that name when it shows the file; null
// otherwise.
HObject ReusableTexture(const HString& name, const char* fileName)
{
    HStatus status;
    HObject node = NodeNamed(name, status);
    DebugCheckStatus(status, kCannotGetTexture);
    // The name may belong to a node of another kind; only a file texture can take the texture's
    // place.
    if (!status || node.apiType() != HFn::kFileTexture)
        return HObject::kNullObj;
    HFnDependencyNode fileNode(node, &status);
    HPlug plug = fileNode.findPlug(HString("fileTextureName"), &status);
    HString current;
    if (status)
        status = plug.getValue(current);
    DebugCheckStatus(status, kCannotFindFileName);
    // The text of the two paths is compared, so one file written in two ways counts as two files
    // and gets a second network.
    if (status && current != HString(fileName))
        return HObject::kNullObj;
    return node;
}

void ConnectOutput(const HPlug& output, HPlug& destination)
{
    HDGModifier modifier;
    HPlugArray sources;
    if (destination.connectedTo(sources, true, false) && sources.length() > 0) {
        // A destination fed by the same attribute of some node stays.
        bool other = false;
        for (unsigned int i = 0; i < sources.length(); ++i)
            other = other || sources[i].attribute() != output.attribute();
        if (!other)
            return;
        DebugCheckStatus(modifier.connect(output, destination), "connect");
        DebugCheckStatus(modifier.doIt(), "connect");
        return;
    }
    DebugCheckStatus(modifier.connect(output, destination), "connect");
    DebugCheckStatus(modifier.doIt(), "connect");
}

void LinkUVSet(const HString& textureName, int uvSetIndex, VQmtGeometry* geometry)
{
    // An index of -1 means there is no UV set to link.
    if (geometry == nullptr || uvSetIndex == -1)
        return;
    // Without a node and its host path there is no shape to link.
    const QmtHoxaNode* node = dynamic_cast<const QmtHoxaNode*>(geometry->GetNode());
    const HDagPath* path = node != nullptr ? node->GetDagPath() : nullptr;
    if (path == nullptr)
        return;
    // Only a mesh holds UV sets: a NURBS surface's texture follows the
    // surface's own parameters and has nothing to link.
    HDagPath shape(*path);
    // extendToShape moves the path it is called on, so it works on a copy; the command below is
    // built from *path as the node holds it.
    if (!shape.extendToShape() || shape.apiType() != HFn::kMesh)
        return;
    // For a node at |ball and index 1 this gives |ball.uvSet[1].uvSetName, the attribute that
    // holds the set's name.
    const std::string uvSet =
        std::string(path->fullPathName().asChar()) + ".uvSet[" + std::to_string(uvSetIndex) + "].uvSetName";
    HStringArray answer;
    HGlobal::executeCommand(HString("uvLink -uvSet ") + QmtHoxaHxl::Quote(uvSet.c_str()) + " -texture " +
                                QmtHoxaHxl::Quote(textureName),
                            answer, false, false);
}

} // namespace

void ConnectTexture(HPlug& destination, VQmtTexture& texture, int uvSetIndex, VQmtGeometry* geometry,
                    const char* outputAttribute, TextureNameLists* names, bool)
{
    // The namespace prefix is dropped, so textures that differ only by prefix are looked up under
    // one name.
    HString name(texture.GetNameWithoutNameSpacePrefix().Buffer());
    if (names != nullptr) {
        // The lists are parallel: the first match in list 0 is answered by the entry at the same
        // index of list 1, and the shorter list bounds the search.
        for (int i = 0; i < (*names)[0].GetCount() && i < (*names)[1].GetCount(); ++i) {
            if (HString((*names)[0].GetStringAt(i)) == name) {
                name = HString((*names)[1].GetStringAt(i));
                break;
            }
        }
    }
    int exists = 0;
    HGlobal::executeCommand(HString("objExists ") + QmtHoxaHxl::Quote(name), exists, false, false);

    // A reused file texture keeps the placement it has; the scale, translation and rotation of the
    // format texture reach the host only through a new network.
    HObject fileObject = exists == 1 ? ReusableTexture(name, texture.GetFileName()) : HObject::kNullObj;
    if (fileObject.isNull())
        fileObject = MakeTextureNetwork(texture, name, exists == 1, geometry, names);

    HStatus status;
    HFnDependencyNode fileNode(fileObject, &status);
    HPlug output = fileNode.findPlug(HString(outputAttribute != nullptr ? outputAttribute : "outColor"), &status);
    DebugCheckStatus(status, "output");
    // Without the output plug the connection is skipped, but the UV set is still linked.
    if (status)
        ConnectOutput(output, destination);
    // The node is asked for its actual name, as the host may not have granted the wanted one.
    LinkUVSet(fileNode.name(), uvSetIndex, geometry);
}

// Makes the placement node drive the file texture attribute by attribute, under names the two
// nodes share. The uv attribute is not among them because its source has another name, outUV, and
// MakeTextureNetwork connects that pair itself.
void ConnectTextureTransforms(const HFnDependencyNode& placement, const HFnDependencyNode& fileTexture)
{
    static const char* const kNames[] = {"offsetU",     "offsetV",     "rotateFrame",   "repeatU",        "repeatV",
                                         "vertexUvOne", "vertexUvTwo", "vertexUvThree", "vertexCameraOne"};
    for (const char* name : kNames) {
        HStatus status;
        HPlug source = placement.findPlug(HString(name), true, &status);
        DebugCheckStatus(status, name);
        HPlug target = fileTexture.findPlug(HString(name), true, &status);
        DebugCheckStatus(status, name);
        // A modifier of its own for each pair keeps one failed connection from holding back the
        // rest.
        HDGModifier modifier;
        DebugCheckStatus(modifier.connect(source, target), name);
        DebugCheckStatus(modifier.doIt(), name);
    }
}

} // namespace Import
} // namespace QmtHoxaMaterial
