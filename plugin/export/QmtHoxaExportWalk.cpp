// The walk of the host DAG that makes the exported nodes, the mesh and light
// builders, and the pass that stores every node's global transform.

#include "export/QmtHoxaExport.h"

#include "api/HEulerRotation.h"
#include "api/HFnAttribute.h"
#include "api/HFnDirectionalLight.h"
#include "api/HFnMesh.h"
#include "api/HFnNonAmbientLight.h"
#include "api/HFnPointLight.h"
#include "api/HFnSpotLight.h"
#include "api/HGlobal.h"
#include "api/HPlugArray.h"
#include "api/HSelectionList.h"
#include "api/HSpace.h"
#include "api/HTransformationMatrix.h"
#include "api/HVector.h"
#include "convert/QmtHoxaDagHelpers.h"
#include "core/QmtHoxaNode.h"
#include "core/QmtHoxaSdkManager.h"
#include "export/QmtHoxaEnvelopeHold.h"
#include "base/containers/VTreeWalk.h"
#include "scene/attributes/VQmtLight.h"
#include "scene/graph/VQmtScene.h"
#include "scene/shading/VQmtTexture.h"
#include "ui/QmtHoxaProgressMeter.h"

#include <cmath>

namespace {

// Builds the exported nodes from the host DAG, links them and computes their global transforms.
// BuildGeometry visits the DAG, chooses one builder per object and finishes the node with parent,
// material and inherit type. The builders shown here record their nodes in mNodeByPath under the
// full path name, and BuildHierarchy uses that map to find them again and repeat the linking.
// ExtractGlobalTransforms then needs the finished tree, because a child's global matrix is
// composed from the values stored on its parent.
constexpr double kRadiansToDegrees = 57.29577951308232;
constexpr double kDegreesToRadians = 0.017453292519943295;

QmtHoxaNode* AsHoxaNode(VQmtNode* node)
{
    // Yields null for a null node and for a node of another class, which the callers treat as
    // nothing built.
    return dynamic_cast<QmtHoxaNode*>(node);
}

// Whether the joint's "message" feeds an attribute named "fkjoints": the
// joint then stands for an FK effector of a character rig.
bool DrivesFkJoints(const HFnDagNode& joint)
{
    HStatus status;
    const HPlug message = joint.findPlug(HString("message"), &status);
    if (!status)
        return false;
    HPlugArray destinations;
    // The flags ask for plugs that the message feeds, not for plugs that feed it.
    message.connectedTo(destinations, false, true, &status);
    for (unsigned int i = 0; i < destinations.length(); ++i) {
        HFnAttribute attribute(destinations[i].attribute());
        // The name must match exactly, and one such destination is enough.
        if (attribute.name() == HString("fkjoints"))
            return true;
    }
    return false;
}

// A joint that compensates its parent's scale: segment scale compensation on
// and "inverseScale" connected.
bool CompensatesParentScale(const HFnDagNode& joint)
{
    HStatus status;
    const HPlug compensate = joint.findPlug(HString("segmentScaleCompensate"), &status);
    bool on = false;
    // A missing attribute, an unreadable value and a switch that is off all count as no
    // compensation.
    if (!status || !compensate.getValue(on) || !on)
        return false;
    const HPlug inverseScale = joint.findPlug(HString("inverseScale"), &status);
    return status && inverseScale.isConnected();
}

// 4x4 row-vector matrix product: a then b.
void Multiply(const double a[4][4], const double b[4][4], double out[4][4])
{
    // The output must be a different array from both inputs: its elements are written while the
    // same row of a and the whole of b are still being read.
    for (int i = 0; i < 4; ++i) {
        for (int j = 0; j < 4; ++j) {
            double sum = 0.0;
            for (int k = 0; k < 4; ++k)
                sum += a[i][k] * b[k][j];
            out[i][j] = sum;
        }
    }
}

// The matrix of translation, XYZ Euler rotation in degrees and scaling, in
// the host's row-vector convention (scale, then rotate, then translate).
void ComposeMatrix(const VgeTVector& translation, const VgeRVector& rotation, const VgeSVector& scaling,
                   double out[4][4])
{
    // Degrees go in and the host works in radians, hence the conversion. A matrix made this way
    // holds no shear.
    HTransformationMatrix matrix;
    const double scale[3] = {scaling[0], scaling[1], scaling[2]};
    matrix.setScale(scale, HSpace::kTransform);
    const double angles[3] = {rotation[0] * kDegreesToRadians, rotation[1] * kDegreesToRadians,
                              rotation[2] * kDegreesToRadians};
    matrix.setRotation(angles, HTransformationMatrix::kXYZ);
    matrix.setTranslation(HVector(translation[0], translation[1], translation[2]), HSpace::kTransform);
    ConvertMatrixHoxaToQMT(matrix, out);
}

} // namespace

HStatus QmtHoxaExport::BuildGeometry(HItDag::TraversalType traversal, HFn::Type filter)
{
    HStatus status;
    HItDag it(traversal, filter, &status);
    if (!status) {
        status.perror("HItDag constructor");
        return status;
    }
    // The options are read once, before the walk, so they hold for all nodes of this pass.
    const bool selectionOnly = OptionBool("Export|IncludeGrp|SelectionOnly", false);
    const bool cameras = OptionBool("Export|IncludeGrp|Camera", true);
    const bool lights = OptionBool("Export|IncludeGrp|Light", true);
    const bool bypassRrs = OptionBool("Export|IncludeGrp|BypassRrsInheritance", false);

    for (; !it.isDone(); it.next()) {
        HDagPath path;
        status = it.getPath(path);
        if (!status) {
            status.perror("HItDag::getPath");
            // A single object that can't be read is reported and passed over, while the rest of
            // the DAG is still exported.
            continue;
        }
        // Without an export list everything the traversal delivers is considered.
        if (mExportList != nullptr && !mExportList->hasItem(path.node()))
            continue;
        HFnDagNode fnNode(path, &status);
        if (!status) {
            status.perror("HFnDagNode constructor");
            continue;
        }
        if (!IsExportable(path, fnNode))
            continue;

        QmtHoxaNode* node = nullptr;
        bool isJoint = false;
        bool testRrs = false;
        // In a selection export, an object on the parent list gets only a plain transform node. It
        // holds its place in the hierarchy, and none of the geometry builders below is tried for
        // it.
        if (selectionOnly && mParentList != nullptr && mParentList->length() > 0 && mParentList->hasItem(path.node())) {
            node = AsHoxaNode(BuildTransformNode(path, fnNode));
        } else {
            if (GetShapeChildrenCount(path) > 1)
                AddDetail(54, VString(path.fullPathName().asChar()));
            // The first matching case wins, so the order of the tests matters. A stereo camera
            // must be caught before the general camera case, and the plain transform comes last
            // because objects with a shape can match it as well.
            if (path.hasFn(HFn::kJoint)) {
                testRrs = true;
                // A joint that feeds an FK effector becomes an effector node. isJoint stays false
                // for it, so it can't get the scale-compensating inherit type below.
                if (DrivesFkJoints(fnNode)) {
                    node = BuildEffectorGeometry(path, fnNode, false);
                } else {
                    node = BuildJointGeometry(path, fnNode);
                    isJoint = true;
                }
            } else if (path.hasFn(HFn::kLocator)) {
                node = AsHoxaNode(BuildNullGeometry(path, fnNode));
            } else if (path.hasFn(HFn::kSmkEffector)) {
                node = BuildEffectorGeometry(path, fnNode, true);
            } else if (path.hasFn(HFn::kSmkHandle) || path.hasFn(HFn::kBlendShape)) {
                continue;
            } else if (path.hasFn(HFn::kLookAt) && cameras) {
                node = BuildLookAtGeometry(path, fnNode);
            } else if (path.hasFn(HFn::kStereoCamera) && cameras) {
                node = AsHoxaNode(BuildNullGeometry(path, fnNode));
            } else if (DagNodeHasMesh(path)) {
                node = BuildMeshGeometry(path, fnNode);
            } else if (path.hasFn(HFn::kNurbsCurve)) {
                node = AsHoxaNode(BuildNurbsCurveGeometry(path, fnNode));
            } else if (path.hasFn(HFn::kNurbsSurface) || path.hasFn(HFn::kNurbsSurfaceGeom)) {
                // With lights switched off, a light's transform fails this test and can go on to
                // the transform case, where it becomes a plain node that keeps its children in
                // place.
                node = AsHoxaNode(ExportGeometryNurb(path, fnNode));
            } else if (path.hasFn(HFn::kLight) && lights) {
                // Unlike lights, cameras stop in this case even when they are not wanted, so a
                // switched-off or reserved camera leaves no node at all.
                node = AsHoxaNode(BuildLightGeometry(path, fnNode));
            } else if (path.hasFn(HFn::kCamera)) {
                if (cameras && !QmtHoxaUtility::IsCameraNameReserved(fnNode.name().asChar()))
                    node = BuildCameraGeometry(path, fnNode);
            } else if (path.hasFn(HFn::kTransform)) {
                // Types below 2 become plain transforms and types 2 to 5 become joints. A higher
                // number builds no node.
                const int typeId = TMGetTavimorID(path.node());
                if (typeId < 2) {
                    if (!(fnNode.name() == HString("groundPlane_transform")))
                        node = AsHoxaNode(BuildTransformNode(path, fnNode));
                } else if (typeId <= 5) {
                    node = mSdkManager->CreateQmtHoxaNode(fnNode.name().asChar(), &path);
                    mNodeByPath.Add(path.fullPathName().asChar(), reinterpret_cast<uintptr_t>(node));
                    WriteNodeJoint(node);
                }
            }
        }
        // Reached for objects left out on purpose as well as for builders that failed. Both simply
        // have no node.
        if (node == nullptr)
            continue;

        SetTheParent(fnNode, *node);
        SetNodeGeometryMaterial(node);
        // Unloading follows the parent and material steps, which work on the finished node. The
        // node and its attribute are unloaded separately.
        node->ContentUnload();
        if (VQmtNodeAttribute* attribute = node->GetNodeAttribute())
            attribute->ContentUnload();

        QmtHoxaProgressMeter::Activate(node->GetName());
        // Only nodes from BuildJointGeometry can get the Rrs type, and only while the bypass
        // option is off. All others are set to RSrs explicitly.
        const bool rrs = isJoint && !bypassRrs && testRrs && CompensatesParentScale(fnNode);
        node->SetTransformationInheritType(rrs ? eINHERIT_Rrs : eINHERIT_RSrs);
    }
    return HStatus::kSuccess;
}

QmtHoxaNode* QmtHoxaExport::BuildMeshGeometry(HDagPath& path, HFnDagNode&)
{
    HStatus status;
    // Only the first child is looked at for a blend shape. Further shapes are considered below.
    const HObject child = path.child(0);
    const bool cached = IsInVertexCacheSet(path);

    // The mesh is read without its blend shape's effect.
    const QmtHoxaEnvelopeHold hold(cached ? HObject() : child);
    const bool hasBlendShape = hold.Found();
    HObject transformGeometry;
    // Queried only when a blend shape was found. The detail names the shape's path, not the
    // transform's.
    if (hasBlendShape &&
        QmtHoxaUtility::GetDependencyOfThisType(child, HFn::kTransformGeometry, transformGeometry, 1, HFn::kInvalid)) {
        HDagPath childPath;
        HDagPath::getAPathTo(child, childPath);
        AddDetail(55, VString(childPath.fullPathName().asChar()));
    }

    HFnDagNode transform(path);
    HObject mesh;
    HObject shape;
    HObject pointShape;
    HString command;
    HStatus found;
    bool ok = FindObject(nullptr, path, transform, found, 0, mesh, shape, pointShape, command, mVertexCacheFlag);
    int shapeIndex = 0;
    // Objects with several children are searched for a better shape only when neither a vertex
    // cache nor a blend shape is involved. In those cases the result for child 0 is final.
    if (!cached && !hasBlendShape && ok && found && path.childCount() > 1) {
        const unsigned int count = path.childCount();
        shapeIndex = static_cast<int>(count) - 1;
        for (unsigned int i = 1; i < count; ++i) {
            HObject otherMesh;
            HObject otherShape;
            HObject otherPointShape;
            HString otherCommand;
            // The status is the same variable as in the first search, so the test after the loop
            // sees that of the latest call.
            if (!FindObject(nullptr, path, transform, found, static_cast<int>(i), otherMesh, otherShape,
                            otherPointShape, otherCommand, mVertexCacheFlag)) {
                ok = false;
                break;
            }
            // The first child whose mesh and shape differ replaces all the results taken from
            // child 0. They are replaced together because mesh, shape, point shape, command and
            // index describe one and the same child.
            if (otherMesh != otherShape) {
                mesh = otherMesh;
                shape = otherShape;
                pointShape = otherPointShape;
                command = otherCommand;
                shapeIndex = static_cast<int>(i);
                break;
            }
        }
    }

    QmtHoxaNode* node = nullptr;
    // A failed search or an unreadable mesh returns null. The node is created only after the mesh
    // has opened, so a failure leaves no empty node in the scene or in the path map.
    if (ok && found) {
        HFnMesh fnMesh(mesh, &status);
        if (!status) {
            status.perror("HFnMesh constructor");
        } else {
            node = mSdkManager->CreateQmtHoxaNode(transform.name().asChar(), &path);
            node->SetShapeIndex(shapeIndex);
            HFnDagNode meshNode(mesh);
            // Visibility comes from the mesh's own DAG node, not from the transform that gives the
            // exported node its name.
            node->SetVisibility(GetNodeVisibility(meshNode));
            mNodeByPath.Add(path.fullPathName().asChar(), reinterpret_cast<uintptr_t>(node));
            WriteNodeMesh(fnMesh, node, shape, pointShape);
            // Runs only after WriteNodeMesh has read the mesh that belongs to this command.
            if (command.length() > 0)
                HGlobal::executeCommand(command, false, false);
        }
    }

    return node;
}

VQmtNode* QmtHoxaExport::BuildLightGeometry(HDagPath& path, HFnDagNode& fnNode)
{
    QmtHoxaNode* node = mSdkManager->CreateQmtHoxaNode(fnNode.name().asChar(), &path);
    mNodeByPath.Add(path.fullPathName().asChar(), reinterpret_cast<uintptr_t>(node));

    VQmtLight* light = VQmtLight::Create(mScene, "");
    node->SetNodeAttribute(light);
    // Child 0 is taken as the light shape only when the path ends in a transform. A path that is
    // itself a shape gets its light type but skips applyShape.
    const bool isTransformWithChildren = path.apiType() == HFn::kTransform && path.childCount() > 0;
    // A generic lambda, because the three light kinds use different function sets. The decay
    // number is cast and not mapped, so it relies on both enums using the same values. Lights that
    // aren't of the non-ambient family keep the decay type they were created with.
    auto applyShape = [&](auto& lightFn) {
        HFnDagNode shape(lightFn.object());
        node->SetVisibility(GetNodeVisibility(shape));
        HStatus status;
        HFnNonAmbientLight nonAmbient(lightFn.object(), &status);
        if (status) {
            const short decay = nonAmbient.decayRate(&status);
            if (status)
                light->SetDecayType(static_cast<VQmtLight::EDecayType>(decay));
        }
    };
    if (path.hasFn(HFn::kPointLight)) {
        light->SetLightType(VQmtLight::ePoint);
        if (isTransformWithChildren) {
            HFnPointLight lightFn(path.child(0));
            applyShape(lightFn);
        }
    } else if (path.hasFn(HFn::kSpotLight)) {
        light->SetLightType(VQmtLight::eSpot);
        light->SetFileName(fnNode.name().asChar());
        if (isTransformWithChildren) {
            HFnSpotLight lightFn(path.child(0));
            applyShape(lightFn);
        }
    } else if (path.hasFn(HFn::kDirectionalLight)) {
        light->SetLightType(VQmtLight::eInfinite);
        if (isTransformWithChildren) {
            HFnDirectionalLight lightFn(path.child(0));
            applyShape(lightFn);
        }
    } else {
        // Kinds without a counterpart become hidden point lights, so the node and its place in the
        // tree survive. applyShape is not called for them, as it would overwrite the visibility
        // set here.
        light->SetLightType(VQmtLight::ePoint);
        node->SetVisibility(false);
        const char* kind = "Unknown light type";
        // The specific kinds are tested before the general ones. An area light is also a
        // non-ambient light and would otherwise be reported under the wider name.
        if (path.hasFn(HFn::kAmbientLight))
            kind = "Ambient light";
        else if (path.hasFn(HFn::kAreaLight))
            kind = "Area light";
        else if (path.hasFn(HFn::kLinearLight))
            kind = "Linear light";
        else if (path.hasFn(HFn::kNonExtendedLight))
            kind = "Non extended light";
        else if (path.hasFn(HFn::kNonAmbientLight))
            kind = "Non ambient light";
        AddDetail(61,
                  VString(kind) + "(" + path.fullPathName().asChar() + ") " + " will be exported has a point light");
    }

    // The light's extra properties and shadow settings are read from child 0, so a path without
    // children keeps the defaults.
    if (node->GetLight() != nullptr && path.childCount() > 0) {
        HFnDependencyNode shape(path.child(0));
        HPlugArray plugs;
        static const char* const kCopied[] = {
            "EnableNearAttenuation", "NearAttenuationStart", "NearAttenuationEnd", "EnableFarAttenuation",
            "FarAttenuationStart",   "FarAttenuationEnd",    "DecayStart"};
        // Only attributes that exist on the shape are collected, so a light without them hands
        // over an empty array.
        for (const char* name : kCopied) {
            HStatus status;
            const HPlug plug = shape.findPlug(HString(name), &status);
            if (status)
                plugs.append(plug);
        }
        QmtHoxaUtility::HoxaToQmtProperty(light, plugs);

        bool castShadows = false;
        // One of the three being on is enough. An attribute that the light kind lacks counts as
        // off.
        for (const char* name : {"useDepthMapShadows", "useRayTraceShadows", "shadowMap"}) {
            HStatus status;
            const HPlug plug = shape.findPlug(HString(name), &status);
            bool value = false;
            if (status && plug.getValue(value) && value)
                castShadows = true;
        }
        light->SetCastShadows(castShadows);

        HStatus status;
        const HPlug shadowColor = shape.findPlug(HString("shadowColor"), false, &status);
        // The child count is checked first because the three colour parts are read by index. A
        // part that can't be read stays 0.
        if (status && shadowColor.numChildren() >= 3) {
            double rgb[3] = {0.0, 0.0, 0.0};
            for (unsigned int i = 0; i < 3; ++i)
                shadowColor.child(i).getValue(rgb[i]);
            light->SetShadowColor(VQmtColor(rgb[0], rgb[1], rgb[2]));
        }

        // Looked up a second time, now as the networked plug, because connections are read from
        // it. If that fails, the source list stays empty and no texture is set.
        const HPlug networked = shape.findPlug(HString("shadowColor"), true, &status);
        HPlugArray sources;
        if (status)
            networked.connectedTo(sources, true, false);
        for (unsigned int i = 0; i < sources.length(); ++i) {
            HObject textureNode = sources[i].node();
            // Other kinds of source are passed over. The loop ends at the first file texture,
            // since the light takes a single shadow texture.
            if (!textureNode.hasFn(HFn::kFileTexture))
                continue;
            VQmtTexture* texture = nullptr;
            int cached = -1;
            // mTextureObjects and mTextures run in parallel: the same index means the same host
            // texture. Entries therefore have to be added to both at once.
            for (unsigned int j = 0; j < mTextureObjects.length(); ++j) {
                if (mTextureObjects[j] == textureNode) {
                    cached = static_cast<int>(j);
                    break;
                }
            }
            if (cached >= 0 && cached < mTextures.GetCount())
                texture = mTextures[cached];
            if (texture == nullptr) {
                texture = VQmtTexture::Create(mScene, "");
                // An index that is known but has no texture yet is filled in place. Appending a
                // second entry would leave the empty one to be found first the next time.
                if (cached >= 0 && cached < mTextures.GetCount()) {
                    mTextures.SetAt(cached, texture);
                } else {
                    mTextureObjects.append(textureNode);
                    mTextures.Add(texture);
                }
                // Runs only for a texture created just now. A shared one was converted when it was
                // first needed.
                ConvertTexture(texture, textureNode, nullptr, 0, 0, 1.0, 0);
            }
            light->SetShadowTexture(texture);
            break;
        }
    }
    return node;
}

void QmtHoxaExport::ExtractGlobalTransforms(QmtHoxaNode* node)
{
    // Parents first (a global transform is its parent's times its own),
    // the children of each from the last one, without recursion.
    VTreeWalk::PreOrder(
        node, [](QmtHoxaNode* each) { return each->GetChildCount(); },
        [](QmtHoxaNode* each, int i) {
            // Counts down from the end: with 3 children, indices 0, 1, 2 give children 2, 1, 0.
            return dynamic_cast<QmtHoxaNode*>(each->GetChild(each->GetChildCount() - 1 - i));
        },
        [this](QmtHoxaNode* each) { ExtractOwnGlobalTransform(each); });
}

void QmtHoxaExport::ExtractOwnGlobalTransform(QmtHoxaNode* node)
{
    // A node without a host path keeps the global values it already has, and its children build on
    // those.
    if (const HDagPath* path = node->GetDagPath()) {
        HFnTransform transform(path->transform());
        HTransformationMatrix local = transform.transformation();
        if (path->hasFn(HFn::kSpotLight) || path->hasFn(HFn::kDirectionalLight)) {
            // The same quarter turns as the axis tables in AdjustTransform: +90 degrees about X
            // for these lights and +90 about Y for cameras.
            local.rotateBy(HEulerRotation(M_PI / 2.0, 0.0, 0.0, HEulerRotation::kXYZ), HSpace::kTransform);
        } else if (path->hasFn(HFn::kCamera) && !path->hasFn(HFn::kStereoCamera)) {
            local.rotateBy(HEulerRotation(0.0, M_PI / 2.0, 0.0, HEulerRotation::kXYZ), HSpace::kTransform);
        }
        double localMatrix[4][4];
        ConvertMatrixHoxaToQMT(local, localMatrix);

        double global[4][4];
        QmtHoxaNode* parent = dynamic_cast<QmtHoxaNode*>(node->GetParent());
        // The parent's matrix is rebuilt from its stored translation, rotation and scaling, so the
        // parent must have been handled before. Shear in the parent's own matrix does not reach
        // the child.
        if (parent != nullptr) {
            double parentMatrix[4][4];
            ComposeMatrix(parent->GetGlobalTranslation(), parent->GetGlobalRotation(), parent->GetGlobalScaling(),
                          parentMatrix);
            Multiply(localMatrix, parentMatrix, global);
        } else {
            for (int i = 0; i < 4; ++i)
                for (int j = 0; j < 4; ++j)
                    global[i][j] = localMatrix[i][j];
        }

        double scale[3];
        // The length of each row is the scale of that axis, because points are multiplied as row
        // vectors. Lengths are never negative, so a mirroring has to be found separately.
        for (int i = 0; i < 3; ++i)
            scale[i] =
                std::sqrt(global[i][0] * global[i][0] + global[i][1] * global[i][1] + global[i][2] * global[i][2]);
        const double determinant = global[0][0] * (global[1][1] * global[2][2] - global[1][2] * global[2][1]) -
                                   global[0][1] * (global[1][0] * global[2][2] - global[1][2] * global[2][0]) +
                                   global[0][2] * (global[1][0] * global[2][1] - global[1][1] * global[2][0]);
        // A negative determinant means the matrix mirrors. All three signs are flipped, as the
        // mirrored axis can't be told from the matrix. Scale (-2, 3, 4) comes out as (-2, -3, -4)
        // with a half turn about X, and the two together give the same matrix.
        if (determinant < 0.0) {
            for (double& s : scale)
                s = -s;
        }
        double r[3][3];
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j)
                r[i][j] = scale[i] != 0.0 ? global[i][j] / scale[i] : 0.0;
        double x = 0.0;
        double y = 0.0;
        double z = 0.0;
        // The same XYZ extraction as EulerXYZ uses, but in radians. An unrotated camera has s = -1
        // after its quarter turn and takes the second branch, which gives Y = +90 degrees.
        const double s = r[0][2];
        if (s >= 0.999999) {
            x = std::atan2(-r[2][1], -r[2][0]);
            y = -M_PI / 2.0;
        } else if (s <= -0.999999) {
            x = std::atan2(r[1][0], r[1][1]);
            y = M_PI / 2.0;
        } else {
            x = std::atan2(r[1][2], r[2][2]);
            y = -std::asin(s);
            z = std::atan2(r[0][1], r[0][0]);
        }
        // Translation sits in the last row, as the row-vector convention has it. These three
        // values are what the children of this node read back.
        node->SetGlobalTranslation(VgeTVector(global[3][0], global[3][1], global[3][2]));
        node->SetGlobalRotation(VgeRVector(x * kRadiansToDegrees, y * kRadiansToDegrees, z * kRadiansToDegrees));
        node->SetGlobalScaling(VgeSVector(scale[0], scale[1], scale[2]));
    }
}

void QmtHoxaExport::BuildHierarchy(HItDag::TraversalType traversal, HFn::Type filter)
{
    HStatus status;
    HItDag it(traversal, filter, &status);
    if (!status) {
        status.perror("HItDag constructor");
        return;
    }
    for (; !it.isDone(); it.next()) {
        HDagPath path;
        // Failures are skipped silently here, where BuildGeometry prints them for the same walk.
        if (!it.getPath(path))
            continue;
        if (mExportList != nullptr && !mExportList->hasItem(path.node()))
            continue;
        HFnDagNode fnNode(path, &status);
        if (!status)
            continue;
        const HString key = path.fullPathName();
        // The map stores node pointers as integers. Zero means that nothing was built for this
        // path, and the object is skipped.
        auto* node = reinterpret_cast<QmtHoxaNode*>(mNodeByPath.Get(key.asChar()));
        if (node == nullptr)
            continue;
        // A matching name is not enough: the node must also carry this very DAG path. If it does
        // not, the whole map is searched for the node that does, and without one the object is
        // skipped.
        if (node->GetDagPath() == nullptr || !(*node->GetDagPath() == path)) {
            node = nullptr;
            for (int i = 0; i < mNodeByPath.GetCount() && node == nullptr; ++i) {
                auto* candidate = reinterpret_cast<QmtHoxaNode*>(mNodeByPath.GetFromIndex(i));
                if (candidate != nullptr && candidate->GetDagPath() != nullptr && *candidate->GetDagPath() == path)
                    node = candidate;
            }
        }
        if (node == nullptr)
            continue;
        SetNodeGeometryMaterial(node);
        // Linking by path again gives a node its parent even if that parent was built after it.
        SetTheParent(fnNode, *node);
    }
}

void QmtHoxaExport::DisablePivotUse(QmtHoxaNode* node)
{
    // Switches the source pivot set off for the node and its descendants. The pivot values stay
    // stored. ExportPivots switches the state on again, so this has to run after the transform
    // pass to have a lasting effect.
    VTreeWalk::PreOrder(
        node, [](QmtHoxaNode* each) { return each->GetChildCount(); },
        [](QmtHoxaNode* each, int i) { return dynamic_cast<QmtHoxaNode*>(each->GetChild(i)); },
        [](QmtHoxaNode* each) { each->SetPivotState(VQmtNode::eSourcePivotSet, VQmtNode::ePivotStateNotInUse); });
}
