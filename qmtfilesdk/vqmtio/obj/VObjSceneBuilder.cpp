/*
 * Builds scene objects from a parsed VObjModel: materials and textures first, then one NURBS node
 * per supported surface, then one mesh node per group. The slot tables filled by CreateMaterials
 * are what surfaces and meshes later use to turn a material number into a scene object, so that
 * step has to run first. For a mesh, FaceOrder fixes the polygon order, FillNormals completes the
 * corner normals, and equal corners are then merged into control points. Every per-polygon and
 * per-corner array follows that same face order. The model is changed on the way: computed normals
 * are appended to its list, and each group's faces are released once its mesh is built.
 */
#include "vqmtio/obj/VObjSceneBuilder.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <strings.h>

#include "base/core/VName.h"
#include "base/files/PathFunctions.h"
#include "base/math/VQmtColor.h"
#include "object/datatypes/QmtTypes.h"
#include "scene/geometry/VQmtLayer.h"
#include "scene/geometry/VQmtLayerElementArrayTemplate.h"
#include "scene/geometry/VQmtLayerElementMaterial.h"
#include "scene/geometry/VQmtLayerElementTexture.h"
#include "scene/geometry/VQmtLayerElementUV.h"
#include "scene/geometry/VQmtLayerElementVertexColor.h"
#include "scene/geometry/VQmtMesh.h"
#include "scene/geometry/VQmtNurb.h"
#include "scene/graph/VQmtNode.h"
#include "scene/graph/VQmtScene.h"
#include "scene/shading/VQmtSurfaceLambert.h"
#include "scene/shading/VQmtSurfacePhong.h"
#include "scene/shading/VQmtTexture.h"

namespace {
typedef VQmtLayerElement ObjElement;

// A control point: one distinct (position, texture coordinate, normal)
// triple of the mesh's corners.
struct ObjControlPoint
{
    // Indices into the model's lists, -1 for an absent part. Corners are merged by index, not by
    // value, so two equal normals stored twice still give two control points.
    VIndexGroup mKey;
    // Index into the mesh's own UV list, not the model's texture coordinates; -1 when the corner
    // has no UV entry.
    int mUV;
};

// The triples of one mesh to their control points, by open addressing.
class ObjTripleTable
{
public:
    // The table never grows, so corners must be the upper bound of keys. With at least twice as
    // many slots as corners, a free slot always remains and every probe ends. The size is a power
    // of two so that a mask can replace the modulo: 12 corners need 24 slots and get 32.
    explicit ObjTripleTable(size_t corners)
    {
        size_t size = 16;
        while (size < corners * 2)
            size <<= 1;
        mSlots.assign(size, -1);
        mMask = size - 1;
    }
    // The slot for key: it holds the control point, or -1 when the key is new.
    int& Find(const VIndexGroup& key, const std::vector<ObjControlPoint>& points)
    {
        // The cast to 32 bits turns an absent part (-1) into 0xFFFFFFFF instead of sign-extending
        // it over the whole product.
        uint64_t hash = static_cast<uint32_t>(key.mPosition) * UINT64_C(0x9E3779B97F4A7C15);
        hash ^= static_cast<uint32_t>(key.mTexture) * UINT64_C(0xC2B2AE3D27D4EB4F);
        hash ^= static_cast<uint32_t>(key.mNormal) * UINT64_C(0x165667B19E3779F9);
        // The mask keeps low bits only, so the high bits of the products are folded down first.
        size_t at = static_cast<size_t>(hash ^ (hash >> 29)) & mMask;
        // Linear probing: walk on, wrapping at the end, until a free slot or the same key. Slots
        // hold only numbers, so the key is compared through points; a new point must therefore be
        // in that list before the next call.
        while (mSlots[at] >= 0 && points[static_cast<size_t>(mSlots[at])].mKey != key)
            at = (at + 1) & mMask;
        // Returned by reference, so the caller registers a new key by writing its control point
        // number into the slot.
        return mSlots[at];
    }

private:
    // Indices into the caller's list of control points, -1 for a free slot.
    std::vector<int> mSlots;
    size_t mMask;
};

// Scales the first three components to length 1, with the fourth set to 0: (3, 0, 4) has length 5
// and gives (0.6, 0, 0.8). A zero, infinite or NaN length gives the zero vector, which keeps a
// division by it out of the scene.
VQmtVector4 UnitVector(const VQmtVector4& v)
{
    const double length = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
    if (length <= 0.0 || !std::isfinite(length))
        return VQmtVector4(0.0, 0.0, 0.0, 0.0);
    return VQmtVector4(v[0] / length, v[1] / length, v[2] / length, 0.0);
}

bool CaseInsensitiveLess(const std::string& a, const std::string& b)
{
    return strcasecmp(a.c_str(), b.c_str()) < 0;
}
} // namespace

VObjSceneBuilder::VObjSceneBuilder(VQmtScene& scene, VObjModel& model) : mScene(scene), mModel(model) {}

// Normalized cross product of the edges p0-p1 and p0-p2, so the corner order decides the side it
// points to: (0,0,0), (1,0,0), (0,1,0) gives (0,0,1), and swapping the last two gives (0,0,-1).
// Points on one line give the zero vector.
VQmtVector4 VObjSceneBuilder::ComputeDefaultNormal(const VQmtVector4& p0, const VQmtVector4& p1, const VQmtVector4& p2)
{
    const double a[3] = {p1[0] - p0[0], p1[1] - p0[1], p1[2] - p0[2]};
    const double b[3] = {p2[0] - p0[0], p2[1] - p0[1], p2[2] - p0[2]};
    return UnitVector(
        VQmtVector4(a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0], 0.0));
}

// Null for -1 (no material), for a slot whose name has no library entry, and for any slot before
// CreateMaterials has run.
VQmtSurfaceMaterial* VObjSceneBuilder::SlotMaterial(int slot) const
{
    return slot >= 0 && static_cast<size_t>(slot) < mMaterials.size() ? mMaterials[static_cast<size_t>(slot)] : nullptr;
}

// Null in the same cases as SlotMaterial, and also when the material has no diffuse map.
VQmtTexture* VObjSceneBuilder::SlotTexture(int slot) const
{
    return slot >= 0 && static_cast<size_t>(slot) < mTextures.size() ? mTextures[static_cast<size_t>(slot)] : nullptr;
}

void VObjSceneBuilder::CreateMaterials()
{
    // Both tables run parallel to the model's material slots, so a face's material number indexes
    // them directly.
    mMaterials.assign(mModel.mMaterials.size(), nullptr);
    mTextures.assign(mModel.mMaterials.size(), nullptr);
    for (size_t slot = 0; slot < mModel.mMaterials.size(); ++slot) {
        const VObjModel::MaterialSlot& used = mModel.mMaterials[slot];
        // The name was used but has no library entry. The slot stays null, and callers treat it
        // like a face without a material.
        if (used.mEntry < 0)
            continue;
        const VObjMtlEntry& entry = mModel.mLibraryEntries[static_cast<size_t>(used.mEntry)];
        const char* name = used.mName.c_str();
        VQmtSurfaceLambert* lambert = nullptr;
        // Illumination models below 2 have no specular highlight, so Lambert is enough; the others
        // need Phong for specular colour and shininess.
        if (entry.mIllumination < 2) {
            lambert = VQmtSurfaceLambert::Create(&mScene, name);
        } else {
            VQmtSurfacePhong* phong = VQmtSurfacePhong::Create(&mScene, name);
            // Here and below, only values the library gave are written; the rest keep the defaults
            // of the surface class. The factor is set to 1 along with the colour so that the
            // colour counts unscaled.
            if (entry.mSpecularGiven) {
                phong->SpecularColor.Set(
                    qmtVectorTemplate3<double>(entry.mSpecular[0], entry.mSpecular[1], entry.mSpecular[2]));
                phong->SpecularFactor.Set(1.0);
            }
            if (entry.mShininessGiven)
                phong->Shininess.Set(entry.mShininess);
            lambert = phong;
        }
        if (entry.mAmbientGiven) {
            lambert->AmbientColor.Set(
                qmtVectorTemplate3<double>(entry.mAmbient[0], entry.mAmbient[1], entry.mAmbient[2]));
            lambert->AmbientFactor.Set(1.0);
        }
        if (entry.mDiffuseGiven) {
            lambert->DiffuseColor.Set(
                qmtVectorTemplate3<double>(entry.mDiffuse[0], entry.mDiffuse[1], entry.mDiffuse[2]));
            lambert->DiffuseFactor.Set(1.0);
        }
        // Opacity is turned into its complement on a white transparent colour: an opacity of 0.25
        // gives a transparency factor of 0.75.
        if (entry.mOpacityGiven) {
            lambert->TransparentColor.Set(qmtVectorTemplate3<double>(1.0, 1.0, 1.0));
            lambert->TransparencyFactor.Set(1.0 - entry.mOpacity);
        }
        mMaterials[slot] = lambert;
        if (entry.mHasDiffuseMap) {
            VQmtTexture* texture = VQmtTexture::Create(&mScene, name);
            texture->SetFileName(entry.mDiffuseMap.c_str());
            mTextures[slot] = texture;
        }
    }
}

// Surface and group nodes share one mRenaming, so it sees their names in the order the nodes are
// created. The node returned is not yet attached; the caller adds it to its parent or destroys it.
VQmtNode* VObjSceneBuilder::CreateNode(const std::string& groupName)
{
    VName name(groupName.c_str());
    mRenaming.Rename(name);
    return VQmtNode::Create(&mScene, name.GetCurrentName());
}

// A false result stops at the first node or mesh that could not be made, and nodes attached before
// it stay in the scene. The groups are emptied along the way, so a model serves one call.
bool VObjSceneBuilder::Build(bool referenceNode, const std::string& filePath)
{
    CreateMaterials();
    VQmtNode* root = mScene.GetRootNode();
    if (root == nullptr)
        return false;
    for (const VObjSurf& surface : mModel.mSurfaces) {
        VQmtNode* node = CreateNode(surface.GetGroupName());
        if (node == nullptr)
            return false;
        VQmtNurb* nurb = CreateQmtGeometryFromObjSurf(surface, node);
        // A surface that cannot be converted is only skipped, with its unattached node destroyed;
        // a mesh that fails further down ends the build.
        if (nurb == nullptr) {
            node->Destroy();
            continue;
        }
        node->SetNodeAttribute(nurb);
        root->AddChild(node);
    }
    // Chosen after the surfaces are placed: they always hang from the root, and only the groups go
    // under the reference node.
    VQmtNode* parent = root;
    if (referenceNode) {
        const VString base = ExtractFileName(filePath.c_str(), false);
        parent = VQmtNode::Create(&mScene, (std::string(static_cast<const char*>(base)) + "_root").c_str());
        if (parent == nullptr)
            return false;
        root->AddChild(parent);
    }
    std::vector<int> groups(mModel.mGroups.size());
    for (size_t i = 0; i < groups.size(); ++i)
        groups[i] = static_cast<int>(i);
    // Indices are sorted, so the groups stay where they are in the model. Being stable, the sort
    // keeps names that differ only in case in model order.
    std::stable_sort(groups.begin(), groups.end(), [this](int a, int b) {
        return CaseInsensitiveLess(mModel.mGroups[static_cast<size_t>(a)].mName,
                                   mModel.mGroups[static_cast<size_t>(b)].mName);
    });
    for (int group : groups) {
        VObjMesh& mesh = mModel.mGroups[static_cast<size_t>(group)];
        VQmtNode* node = CreateNode(mesh.mName);
        if (node == nullptr)
            return false;
        VQmtMesh* built = CreateQmtMeshFromObjMesh(mesh, node);
        if (built == nullptr) {
            node->Destroy();
            return false;
        }
        node->SetNodeAttribute(built);
        // The flag belongs to the whole model, so groups without a texture of their own get this
        // shading mode too.
        if (mModel.mTextured)
            node->SetShadingMode(VQmtNode::eLightTextureShading);
        parent->AddChild(node);
        // The group's faces are no longer needed.
        mesh = VObjMesh(mesh.mName);
    }
    return true;
}

// Converts a surface with its two directions exchanged: the file's v becomes the U of the NURBS
// and the file's u its V. Orders, counts, knots and control points all have to follow that
// exchange together.
VQmtNurb* VObjSceneBuilder::CreateQmtGeometryFromObjSurf(const VObjSurf& surface, VQmtNode* node)
{
    // Other curve types and non-rational surfaces are left out without a message; only a mismatch
    // of counts below is reported.
    if (surface.mCurveType != VObjSurf::eBSpline || !surface.mRational)
        return nullptr;
    // A B-spline has as many control points in a direction as knots minus degree minus 1: 8 knots
    // of degree 3 give 4. The signed 64-bit type lets a knot list that is too short come out
    // negative, to be refused below, rather than wrap around.
    const int64_t uCount = static_cast<int64_t>(surface.mUParameters.size()) - surface.mDegreeU - 1;
    const int64_t vCount = static_cast<int64_t>(surface.mVParameters.size()) - surface.mDegreeV - 1;
    if (surface.mDegreeU < 1 || surface.mDegreeV < 1 || uCount < 1 || vCount < 1 ||
        uCount * vCount != static_cast<int64_t>(surface.mControlPoints.size())) {
        mMessages += "The surface of the group \"" + surface.GetGroupName() +
                     "\" is left out: its control points and knots do not match its degrees.\n";
        return nullptr;
    }
    VQmtNurb* nurb = VQmtNurb::Create(&mScene, "");
    if (nurb == nullptr)
        return nullptr;
    const int u = static_cast<int>(uCount);
    const int v = static_cast<int>(vCount);
    // The order is the degree plus 1.
    nurb->SetOrder(static_cast<unsigned>(surface.mDegreeV + 1), static_cast<unsigned>(surface.mDegreeU + 1));
    nurb->InitControlPoints(v, VQmtNurb::eOpen, u, VQmtNurb::eOpen);
    nurb->SetStep(3, 3);
    // Copies no more than the smaller of the two counts, so neither the file's list nor the
    // NURBS's own vector is overrun.
    if (double* knots = nurb->GetUKnotVector()) {
        const size_t count = std::min(surface.mVParameters.size(), static_cast<size_t>(nurb->GetUKnotCount()));
        std::copy(surface.mVParameters.begin(), surface.mVParameters.begin() + static_cast<long>(count), knots);
    }
    if (double* knots = nurb->GetVKnotVector()) {
        const size_t count = std::min(surface.mUParameters.size(), static_cast<size_t>(nurb->GetVKnotCount()));
        std::copy(surface.mUParameters.begin(), surface.mUParameters.begin() + static_cast<long>(count), knots);
    }
    VQmtVector4* points = nurb->GetControlPoints();
    const int total = nurb->GetControlPointsCount();
    for (size_t i = 0; i < surface.mControlPoints.size(); ++i) {
        // The control points are stored in file order, so each one is moved to its place in the
        // grid with exchanged directions.
        const int at = SwapArrayIndex(static_cast<int>(i), v, u);
        if (points != nullptr && at >= 0 && at < total)
            points[at] = mModel.mPositions[static_cast<size_t>(surface.mControlPoints[i])];
    }
    if (VQmtSurfaceMaterial* material = SlotMaterial(surface.mMaterial))
        nurb->AM(material, 0, node);
    if (VQmtTexture* texture = SlotTexture(surface.mMaterial)) {
        // The texture axes are exchanged to match the exchanged surface directions.
        texture->SetSwapUV(true);
        nurb->AT(texture, 0, ObjElement::eDiffuseTextures);
    }
    return nurb;
}

// Returns the face indices sorted by smoothing group, so that each group forms one unbroken run,
// as FillNormals needs. Groups 2, 0, 2, 1 give the order 1, 3, 0, 2. The result is also the
// polygon order of the mesh.
std::vector<int> VObjSceneBuilder::FaceOrder(const VObjMesh& mesh)
{
    std::vector<int> order(mesh.mFaces.size());
    for (size_t i = 0; i < order.size(); ++i)
        order[i] = static_cast<int>(i);
    bool oneGroup = true;
    for (const VObjFace& face : mesh.mFaces) {
        if (face.mSmoothingGroup != mesh.mFaces.front().mSmoothingGroup) {
            oneGroup = false;
            break;
        }
    }
    if (!oneGroup) {
        // Stable, so faces of one group keep their file order. The unsigned comparison puts group
        // 0 first and any negative number last.
        std::stable_sort(order.begin(), order.end(), [&mesh](int a, int b) {
            return static_cast<uint32_t>(mesh.mFaces[static_cast<size_t>(a)].mSmoothingGroup) <
                   static_cast<uint32_t>(mesh.mFaces[static_cast<size_t>(b)].mSmoothingGroup);
        });
    }
    return order;
}

VQmtVector4 VObjSceneBuilder::FaceNormal(const VObjMesh& mesh, const VObjFace& face) const
{
    // A face left with fewer than three corners has no plane.
    if (face.mCornerCount < 3)
        return VQmtVector4(0.0, 0.0, 0.0, 0.0);
    // The first three corners stand for the whole polygon, so if they lie on one line the normal
    // is zero even when later corners span a plane.
    const VIndexGroup* corners = &mesh.mCorners[static_cast<size_t>(face.mFirstCorner)];
    return ComputeDefaultNormal(mModel.mPositions[static_cast<size_t>(corners[0].mPosition)],
                                mModel.mPositions[static_cast<size_t>(corners[1].mPosition)],
                                mModel.mPositions[static_cast<size_t>(corners[2].mPosition)]);
}

// Gives a normal to the corners that lack one, by appending to the model's list and writing the
// new index into the corner. Appending leaves existing indices valid. The order must come from
// FaceOrder: a smoothing group split over two runs would be averaged in two separate parts.
void VObjSceneBuilder::FillNormals(VObjMesh& mesh, const std::vector<int>& order)
{
    // Per position of one smoothing group: its slot in the sums below. One
    // table serves every mesh (entries go back to -1 after each group), so
    // many small groups cost no table each.
    std::vector<int>& slotOfPosition = mSlotOfPosition;
    if (slotOfPosition.size() != mModel.mPositions.size())
        slotOfPosition.assign(mModel.mPositions.size(), -1);
    std::vector<int> touched;
    std::vector<VQmtVector4> sums;
    std::vector<char> lacking;
    std::vector<int> added;
    size_t run = 0;
    while (run < order.size()) {
        const int group = mesh.mFaces[static_cast<size_t>(order[run])].mSmoothingGroup;
        size_t runEnd = run;
        while (runEnd < order.size() && mesh.mFaces[static_cast<size_t>(order[runEnd])].mSmoothingGroup == group)
            ++runEnd;
        if (group == 0) {
            // Flat: a face lacking a normal gets its face normal on every corner.
            for (size_t i = run; i < runEnd; ++i) {
                const VObjFace& face = mesh.mFaces[static_cast<size_t>(order[i])];
                if (face.mHasAllNormals)
                    continue;
                // One new normal is shared by all corners of the face, replacing any that some of
                // them were given.
                const int index = static_cast<int>(mModel.mNormals.size());
                mModel.mNormals.push_back(FaceNormal(mesh, face));
                for (int c = 0; c < face.mCornerCount; ++c)
                    mesh.mCorners[static_cast<size_t>(face.mFirstCorner + c)].mNormal = index;
            }
            run = runEnd;
            continue;
        }
        // Smooth: at each position, the sum of the given normals and of the
        // face normals of corners lacking one goes to those corners.
        sums.clear();
        lacking.clear();
        touched.clear();
        for (size_t i = run; i < runEnd; ++i) {
            const VObjFace& face = mesh.mFaces[static_cast<size_t>(order[i])];
            // The empty vector is not read: when the face has all its normals, each corner below
            // takes its own.
            const VQmtVector4 faceNormal = face.mHasAllNormals ? VQmtVector4() : FaceNormal(mesh, face);
            for (int c = 0; c < face.mCornerCount; ++c) {
                const VIndexGroup& corner = mesh.mCorners[static_cast<size_t>(face.mFirstCorner + c)];
                // A reference into the table, so the assignment below records the position's slot
                // for later corners of the group.
                int& slot = slotOfPosition[static_cast<size_t>(corner.mPosition)];
                if (slot < 0) {
                    slot = static_cast<int>(sums.size());
                    sums.emplace_back(0.0, 0.0, 0.0, 0.0);
                    lacking.push_back(0);
                    touched.push_back(corner.mPosition);
                }
                // This may refer into the model's normals, so nothing may be appended to that list
                // during this pass; the new ones are added after it.
                const VQmtVector4& add =
                    corner.mNormal >= 0 ? mModel.mNormals[static_cast<size_t>(corner.mNormal)] : faceNormal;
                VQmtVector4& sum = sums[static_cast<size_t>(slot)];
                // Face normals have length 1, so each such face weighs the same whatever its area.
                // Normals (0,0,1) and (1,0,0) add up to (1,0,1), which becomes about (0.707, 0,
                // 0.707).
                sum = VQmtVector4(sum[0] + add[0], sum[1] + add[1], sum[2] + add[2], 0.0);
                if (corner.mNormal < 0)
                    lacking[static_cast<size_t>(slot)] = 1;
            }
        }
        // Only positions where some corner lacks a normal get a new one; the others keep -1.
        added.assign(sums.size(), -1);
        for (size_t slot = 0; slot < sums.size(); ++slot) {
            if (!lacking[slot])
                continue;
            added[slot] = static_cast<int>(mModel.mNormals.size());
            mModel.mNormals.push_back(UnitVector(sums[slot]));
        }
        for (size_t i = run; i < runEnd; ++i) {
            const VObjFace& face = mesh.mFaces[static_cast<size_t>(order[i])];
            for (int c = 0; c < face.mCornerCount; ++c) {
                VIndexGroup& corner = mesh.mCorners[static_cast<size_t>(face.mFirstCorner + c)];
                // The first pass marked this corner's position as lacking, so an index is there to
                // be read. Corners with a given normal keep it.
                if (corner.mNormal < 0)
                    corner.mNormal = added[static_cast<size_t>(slotOfPosition[static_cast<size_t>(corner.mPosition)])];
            }
        }
        // Only the entries used are reset, so the cost follows the size of the group and not that
        // of the position list.
        for (int position : touched)
            slotOfPosition[static_cast<size_t>(position)] = -1;
        run = runEnd;
    }
}

// Builds the mesh of one group, or returns null after destroying what it had made; the node stays
// the caller's to destroy.
VQmtMesh* VObjSceneBuilder::CreateQmtMeshFromObjMesh(VObjMesh& mesh, VQmtNode* node)
{
    const std::vector<int> order = FaceOrder(mesh);
    // Must come before the merging below, because the normal index is part of the key. A cube
    // without normals or UVs shows the effect: flat, each face has its own normal and the 24
    // corners stay 24 control points; in one smoothing group they merge into 8.
    if (!mesh.mAllFacesHaveNormals)
        FillNormals(mesh, order);
    VQmtMesh* qmtMesh = VQmtMesh::Create(&mScene, "");
    if (qmtMesh == nullptr)
        return nullptr;

    // Shared control points, numbered in the order of first use.
    std::vector<ObjControlPoint> points;
    // One entry for each control point that has a texture coordinate, so a coordinate is repeated
    // when its corners differ in position or normal.
    std::vector<VQmtVector2> uvs;
    // The control point of each corner, indexed like mesh.mCorners and not in polygon order.
    std::vector<int> cornerPoints(mesh.mCorners.size());
    const bool hasUVs = mesh.mSomeFaceHasTextureCoordinates;
    // Corners without a texture coordinate in a mesh with some share one
    // UV at the origin, so every corner keeps an entry in the UV indices.
    int missingUV = -1;
    {
        ObjTripleTable table(mesh.mCorners.size());
        for (int f : order) {
            const VObjFace& face = mesh.mFaces[static_cast<size_t>(f)];
            for (int c = 0; c < face.mCornerCount; ++c) {
                const size_t at = static_cast<size_t>(face.mFirstCorner + c);
                const VIndexGroup& corner = mesh.mCorners[at];
                int& slot = table.Find(corner, points);
                if (slot < 0) {
                    ObjControlPoint point;
                    point.mKey = corner;
                    point.mUV = -1;
                    if (corner.mTexture >= 0) {
                        point.mUV = static_cast<int>(uvs.size());
                        uvs.push_back(mModel.mTextureCoordinates[static_cast<size_t>(corner.mTexture)]);
                    } else if (hasUVs) {
                        if (missingUV < 0) {
                            missingUV = static_cast<int>(uvs.size());
                            uvs.emplace_back(0.0, 0.0);
                        }
                        point.mUV = missingUV;
                    }
                    // Writes through the reference into the table, and the point is added right
                    // after under that same number, before the next lookup compares against it.
                    slot = static_cast<int>(points.size());
                    points.push_back(point);
                }
                cornerPoints[at] = slot;
            }
        }
    }

    const int count = static_cast<int>(points.size());
    qmtMesh->InitControlPoints(count);
    qmtMesh->InitNormals(0);
    VQmtVector4* positions = qmtMesh->GetControlPoints();
    for (int i = 0; i < count && positions != nullptr; ++i)
        positions[i] = mModel.mPositions[static_cast<size_t>(points[static_cast<size_t>(i)].mKey.mPosition)];
    VQmtLayerElementArrayTemplate<VQmtVector4>* normals = nullptr;
    if (qmtMesh->GetNormals(&normals) && normals != nullptr) {
        // Normals are stored one per control point, in the same numbering as the positions.
        normals->SetCount(count);
        VQmtVector4* items = normals->GetLocked();
        for (int i = 0; i < count && items != nullptr; ++i) {
            const int n = points[static_cast<size_t>(i)].mKey.mNormal;
            items[i] = n >= 0 ? mModel.mNormals[static_cast<size_t>(n)] : VQmtVector4(0.0, 0.0, 0.0, 0.0);
        }
        normals->Release(&items);
    }

    // The polygons in one call, before any material or texture element
    // exists (so the mesh takes them in bulk); their per-polygon and
    // per-corner indices are filled in after.
    std::vector<int> sizes;
    std::vector<int> corners;
    sizes.reserve(order.size());
    corners.reserve(mesh.mCorners.size());
    for (int f : order) {
        const VObjFace& face = mesh.mFaces[static_cast<size_t>(f)];
        // A triangle followed by a quad gives the sizes 3, 4 and seven entries in corners. Both
        // lists follow the face order, and the UV and material indices below rely on it.
        sizes.push_back(face.mCornerCount);
        for (int c = 0; c < face.mCornerCount; ++c)
            corners.push_back(cornerPoints[static_cast<size_t>(face.mFirstCorner + c)]);
    }
    if (!qmtMesh->AddPolygons(sizes.data(), static_cast<int>(sizes.size()), corners.data())) {
        qmtMesh->Destroy();
        return nullptr;
    }

    VQmtLayer* layer = qmtMesh->GetLayer(0);
    if (layer == nullptr) {
        qmtMesh->CreateLayer();
        layer = qmtMesh->GetLayer(0);
    }
    if (layer == nullptr) {
        qmtMesh->Destroy();
        return nullptr;
    }
    if (!uvs.empty()) {
        qmtMesh->InitTextureUVIndices(ObjElement::eByPolygonVertex, ObjElement::eDiffuseTextures);
        VQmtLayerElementUV* element = layer->GetUVs(ObjElement::eDiffuseTextures);
        // An element is made here only when the layer has none after the call above.
        if (element == nullptr) {
            element = VQmtLayerElementUV::Create(qmtMesh, "");
            element->SetMappingMode(ObjElement::eByPolygonVertex);
            element->SetReferenceMode(ObjElement::eIndexToDirect);
            layer->SetUVs(element, ObjElement::eDiffuseTextures);
        }
        VQmtLayerElementArrayTemplate<VQmtVector2>& direct = element->GetDirectArray();
        direct.Clear();
        direct.SetCount(static_cast<int>(uvs.size()));
        VQmtVector2* items = direct.GetLocked();
        if (items != nullptr)
            std::copy(uvs.begin(), uvs.end(), items);
        direct.Release(&items);
        VQmtLayerElementArrayTemplate<int>& indices = element->GetIndexArray();
        indices.SetCount(static_cast<int>(corners.size()));
        int* cornerUVs = indices.GetLocked();
        // One index per polygon corner, in the order the corners were passed to AddPolygons.
        for (size_t i = 0; i < corners.size() && cornerUVs != nullptr; ++i)
            cornerUVs[i] = points[static_cast<size_t>(corners[i])].mUV;
        indices.Release(&cornerUVs);
    }
    if (!mModel.mColors.empty()) {
        VQmtLayerElementVertexColor* colors = VQmtLayerElementVertexColor::Create(qmtMesh, "");
        colors->SetMappingMode(ObjElement::eByVertice);
        colors->SetReferenceMode(ObjElement::eDirect);
        VQmtLayerElementArrayTemplate<VQmtColor>& direct = colors->GetDirectArray();
        direct.SetCount(count);
        VQmtColor* items = direct.GetLocked();
        for (int i = 0; i < count && items != nullptr; ++i) {
            // Colours go with positions, so control points split by UV or normal share the colour
            // of their position.
            const VQmtVector4& color =
                mModel.mColors[static_cast<size_t>(points[static_cast<size_t>(i)].mKey.mPosition)];
            items[i] = VQmtColor(color[0], color[1], color[2], 1.0);
        }
        direct.Release(&items);
        layer->SetVertexColors(colors);
    }

    // Materials by polygon when some face has one; the node's materials and
    // the layer's textures in the order the faces first use them.
    const bool byPolygon = mesh.mSomeFaceHasMaterial;
    qmtMesh->InitMaterialIndices(byPolygon ? ObjElement::eByPolygon : ObjElement::eAllSame);
    bool someTextured = false;
    bool allTextured = true;
    for (const VObjFace& face : mesh.mFaces) {
        if (SlotTexture(face.mMaterial) != nullptr)
            someTextured = true;
        else
            allTextured = false;
    }
    if (someTextured) {
        qmtMesh->InitTextureIndices(ObjElement::eByPolygon, ObjElement::eDiffuseTextures);
        // The empty texture goes in ahead of the real ones, because polygons without a texture
        // keep index 0 in the array below.
        if (!allTextured) {
            if (VQmtTexture* empty = VQmtTexture::CreateStandIn(&mScene))
                qmtMesh->AT(empty, 0, ObjElement::eDiffuseTextures);
        }
    }
    if (byPolygon) {
        // -2 marks a slot not looked up yet, distinct from the negative result of a failed lookup.
        // Each slot is resolved at its first face and reused after that.
        std::vector<int> materialIndex(mModel.mMaterials.size(), -2);
        std::vector<int> textureIndex(mModel.mMaterials.size(), -2);
        std::vector<int> polygonMaterials(order.size(), 0);
        std::vector<int> polygonTextures(order.size(), 0);
        for (size_t p = 0; p < order.size(); ++p) {
            const VObjFace& face = mesh.mFaces[static_cast<size_t>(order[p])];
            if (face.mMaterial < 0)
                continue;
            const size_t slot = static_cast<size_t>(face.mMaterial);
            if (materialIndex[slot] == -2) {
                VQmtSurfaceMaterial* used = SlotMaterial(face.mMaterial);
                int index = used != nullptr ? qmtMesh->GMI(used->GetName(), 0, node) : 0;
                // Reached with a negative index only when there is a material, since a null one
                // was given index 0 above.
                if (index < 0)
                    index = qmtMesh->AM(used, 0, node);
                materialIndex[slot] = index < 0 ? 0 : index;
                VQmtTexture* usedTexture = SlotTexture(face.mMaterial);
                index = 0;
                if (usedTexture != nullptr) {
                    index = qmtMesh->GTI(usedTexture->GetName(), 0, ObjElement::eDiffuseTextures);
                    if (index < 0)
                        index = qmtMesh->AT(usedTexture, 0, ObjElement::eDiffuseTextures);
                }
                textureIndex[slot] = index < 0 ? 0 : index;
            }
            polygonMaterials[p] = materialIndex[slot];
            polygonTextures[p] = textureIndex[slot];
        }
        // Replaces a whole index array with one value per polygon; entry p belongs to the p-th
        // face passed to AddPolygons.
        auto fill = [](VQmtLayerElementArrayTemplate<int>& array, const std::vector<int>& values) {
            array.SetCount(static_cast<int>(values.size()));
            int* items = array.GetLocked();
            if (items != nullptr)
                std::copy(values.begin(), values.end(), items);
            array.Release(&items);
        };
        if (layer->GetMaterials() != nullptr)
            fill(layer->GetMaterials()->GetIndexArray(), polygonMaterials);
        if (someTextured && layer->GetDiffuseTextures() != nullptr)
            fill(layer->GetDiffuseTextures()->GetIndexArray(), polygonTextures);
    }
    return qmtMesh;
}
