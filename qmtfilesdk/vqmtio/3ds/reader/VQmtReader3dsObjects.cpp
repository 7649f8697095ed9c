// The objects of a 3DS read: materials and textures, meshes, cameras and
// lights, and the nodes that show them in the keyframer's hierarchy.

#include "vqmtio/3ds/reader/VQmtReader3ds.h"

#include <cmath>
#include <cstring>

#include "base/files/FileSystem.h"
#include "base/files/PathFunctions.h"
#include "base/math/VQmtColor.h"
#include "scene/attributes/VQmtCamera.h"
#include "scene/attributes/VQmtLight.h"
#include "scene/attributes/VQmtMarker.h"
#include "scene/geometry/VQmtLayer.h"
#include "scene/geometry/VQmtLayerElementArrayTemplate.h"
#include "scene/geometry/VQmtLayerElementMaterial.h"
#include "scene/geometry/VQmtLayerElementTexture.h"
#include "scene/geometry/VQmtLayerElementUV.h"
#include "scene/geometry/VQmtMesh.h"
#include "scene/graph/VQmtNode.h"
#include "scene/graph/VQmtScene.h"
#include "scene/shading/VQmtSurfacePhong.h"
#include "scene/shading/VQmtTexture.h"
#include "vqmtio/3ds/toolkit/Camera3ds.h"
#include "vqmtio/3ds/toolkit/CameraMotion3ds.h"
#include "vqmtio/3ds/toolkit/Light3ds.h"
#include "vqmtio/3ds/toolkit/LightMotion3ds.h"
#include "vqmtio/3ds/toolkit/Material3ds.h"
#include "vqmtio/3ds/toolkit/MeshObj3ds.h"
#include "vqmtio/3ds/toolkit/ObjectMotion3ds.h"

namespace {
// Short name for the layer element enums (mapping mode, texture channel) used throughout the mesh
// code below.
typedef VQmtLayerElement Element;

// Returns the position of the first record whose name matches exactly, case included, or -1. Null
// records are skipped, so a found index can be dereferenced. The arrays built from the records
// (mMaterials, mMeshes, mOmnis and so on) have the same length and order, so the index serves for
// them too. When two records share a name, the later one is not reached by name.
template <class Record>
int FindByName(const std::vector<Record*>& records, const char* name)
{
    for (size_t i = 0; i < records.size(); ++i) {
        if (records[i] != nullptr && std::strcmp(records[i]->name, name) == 0)
            return static_cast<int>(i);
    }
    return -1;
}

// A texture's placement from its map: scale, offsets and rotation turn
// into the texture's translation, rotation and scale.
void PlaceTexture(VQmtTexture& texture, const bitmap3ds& map)
{
    // A scale of 0 counts as 1, which also keeps the 1.0 / su and 1.0 / sv below from dividing by
    // zero.
    const double su = map.uScale != 0.0f ? map.uScale : 1.0;
    const double sv = map.vScale != 0.0f ? map.vScale : 1.0;
    const double theta = map.rotation;
    // Both branches scale about the middle of the texture, (0.5, 0.5), and agree as the angle
    // nears 0. With su = 2 and no offset the translation is -2 * (0 + 0.5 * 0.5) = -0.5, so u =
    // 0.5 goes to 2 * 0.5 - 0.5 = 0.5 and stays put. The V offset enters with the opposite sign to
    // the U offset.
    if (theta == 0.0) {
        texture.SetTranslation(-su * (map.uOffset + (1.0 - 1.0 / su) * 0.5),
                               -sv * (-map.vOffset + (1.0 - 1.0 / sv) * 0.5));
    } else {
        // The centre is moved to the origin, turned, and moved back by the + 0.5 at the end. With
        // scales of 1, no offsets and theta = 90, tu and tv are -0.5, cos(phi) is 0 and sin(phi)
        // is -1, which gives a translation of (0, 1).
        const double tu = -su * (map.uOffset + 0.5);
        const double tv = -sv * (0.5 - map.vOffset);
        // The record's angle is in degrees: sin and cos need radians, while SetRotation below is
        // given degrees. Both use the negated angle and must keep the same sign, or the
        // translation would no longer hold the centre in place.
        const double phi = -theta * 0.017453292519943295;
        texture.SetTranslation(std::cos(phi) * tu - std::sin(phi) * tv + 0.5,
                               std::sin(phi) * tu + std::cos(phi) * tv + 0.5);
        texture.SetRotation(0.0, 0.0, -theta);
    }
    texture.SetScale(su, sv);
    // Only a tiling value of exactly 1 repeats the texture; other values clamp it. U and V share
    // the mode.
    const VQmtTexture::EWrapMode wrap = map.tiling == 1 ? VQmtTexture::eWrapRepeat : VQmtTexture::eWrapClamp;
    texture.SetWrapMode(wrap, wrap);
    texture.SetDefaultAlpha(map.percent);
    texture.SetBlendMode(VQmtTexture::eBlendTranslucent);
}
} // namespace

// Makes one Phong material per record and up to two textures for it. It has to run before
// ImportAllObjects, because ConvertMesh indexes mMaterials and mTexturePairs by material record. A
// texture that can't be made only adds to mMessage and leaves a null in its pair, but a material
// that can't be made ends the import with false.
bool VQmtReader3ds::ImportMaterials(VQmtScene& scene)
{
    // Both arrays get their full length first, so that a null record, or an early return, leaves
    // null entries in place and the indices still match the records.
    mMaterials.assign(mMaterialRecords.size(), nullptr);
    mTexturePairs.assign(mMaterialRecords.size(), TexturePair());
    // A texture whose file name another texture of the scene already has
    // as its name is named after the file and the material's index.
    // A texture's name is a name beside the file: in full, it is found from
    // any folder; the name as written stays its relative name.
    const VString folder = mFileName.empty() ? VString() : ExtractDirectory(VFullPath(mFileName.c_str()));
    auto makeTexture = [&](const bitmap3ds& map, const std::string& duplicateName) -> VQmtTexture* {
        // For material 3 and a map "wood.tif", the texture is called "wood.tif" if that name is
        // free and "wood.tif-3" otherwise. A second map that needs the longer form gets
        // "wood.tif-3.2", so that the two maps of one material can use the same file and still
        // differ in name. ConvertMesh looks textures up by name, which is why the names must
        // differ.
        const std::string name = scene.GetTexture(map.name) == nullptr ? map.name : duplicateName;
        VQmtTexture* texture = VQmtTexture::Create(&scene, name.c_str());
        if (texture == nullptr) {
            mMessage += (std::string("Unable to load texture file: ") + map.name + " .\n").c_str();
            return nullptr;
        }
        texture->SetFileName(VFindFile(map.name, folder, nullptr, nullptr));
        texture->SetRelativeFileName(map.name);
        PlaceTexture(*texture, map);
        return texture;
    };
    for (size_t i = 0; i < mMaterialRecords.size(); ++i) {
        const material3ds* record = mMaterialRecords[i];
        if (record == nullptr)
            continue;
        VQmtSurfacePhong* phong = VQmtSurfacePhong::Create(&scene, record->name);
        if (phong == nullptr)
            return false;
        mMaterials[i] = phong;
        TexturePair& pair = mTexturePairs[i];
        // The second map is looked at only inside this branch: a material whose first map has no
        // name gets no textures at all. If the first map is named but its texture fails, the
        // second is still tried.
        if (mSwitches.texture && record->textureMap.name[0] != '\0') {
            const std::string index = std::to_string(i);
            pair.first = makeTexture(record->textureMap, std::string(record->textureMap.name) + "-" + index);
            // A map at less than full strength, such as percent = 0.6, is marked to be combined
            // with the material's own shading; at 1.0 or more the default use is kept.
            if (pair.first != nullptr)
                pair.first->SetMaterialUse(record->textureMap.percent < 1.0f ? VQmtTexture::eMaterialUseModel
                                                                             : VQmtTexture::eMaterialUseDefault);
            if (record->texture2Map.name[0] != '\0')
                pair.second =
                    makeTexture(record->texture2Map, std::string(record->texture2Map.name) + "-" + index + ".2");
        }
        typedef qmtVectorTemplate3<double> Double3;
        auto color = [](const fcolor3ds& c) { return Double3(c.r, c.g, c.b); };
        phong->AmbientColor.Set(color(record->ambient));
        phong->AmbientFactor.Set(1.0);
        phong->DiffuseColor.Set(color(record->diffuse));
        phong->DiffuseFactor.Set(1.0);
        phong->SpecularColor.Set(color(record->specular));
        // The strength is rescaled so that 0.75 in the record gives a factor of 1; a strength of
        // 1.0 gives about 1.33.
        phong->SpecularFactor.Set(record->shinStrength / 0.75);
        // Turns the record's shininess into a Phong exponent between 1 and 1024 for values from 0
        // up: 0 gives 2^0 = 1, 0.25 gives 2^5 = 32, and from 0.5 on fmin holds the exponent at
        // 2^10 = 1024.
        phong->Shininess.Set(std::pow(2.0, 10.0 * std::fmin(2.0 * record->shininess, 1.0)));
        // Self-illumination glows in the diffuse colour, weighted by its percentage. At 0 the
        // emissive properties keep what the material was created with.
        if (record->selfIllumPct != 0.0f) {
            phong->EmissiveColor.Set(color(record->diffuse));
            phong->EmissiveFactor.Set(record->selfIllumPct);
        }
        // The transparent colour is white, so the factor alone carries the amount of transparency.
        phong->TransparencyFactor.Set(record->transparency);
        phong->TransparentColor.Set(Double3(1.0, 1.0, 1.0));
    }
    return true;
}

// Makes the attributes that nodes will show, without making any nodes: CreateNodes later finds
// them by record name. ImportMaterials must have run first, since the mesh conversion reads its
// arrays. The attributes get empty names because the names go on the nodes.
void VQmtReader3ds::ImportAllObjects(VQmtScene& scene)
{
    mMeshes.assign(mMeshRecords.size(), nullptr);
    // ConvertMesh fills the entry of its own mesh, so the lists must be sized before the loop
    // starts.
    mMeshMaterials.assign(mMeshRecords.size(), std::vector<VQmtSurfaceMaterial*>());
    mUntextured = nullptr;
    for (size_t i = 0; i < mMeshRecords.size(); ++i) {
        if (mMeshRecords[i] == nullptr)
            continue;
        mMeshes[i] = VQmtMesh::Create(&scene, "");
        // A mesh record without faces still gets a mesh, left unfilled, so that a node of that
        // name has something to show.
        if (mMeshes[i] != nullptr && mMeshRecords[i]->faceCount != 0)
            ConvertMesh(i, mMeshes[i], scene);
    }
    mOmnis.assign(mOmniRecords.size(), nullptr);
    for (size_t i = 0; i < mOmniRecords.size(); ++i) {
        // A light is made even for a null record, which keeps the index equal to the record's.
        // FindByName passes over null records, so no node will pick up such a light.
        mOmnis[i] = VQmtLight::Create(&scene, "");
        if (mOmnis[i] != nullptr)
            mOmnis[i]->SetLightType(VQmtLight::ePoint);
    }
    mSpots.assign(mSpotRecords.size(), nullptr);
    mSpotTargets.assign(mSpotRecords.size(), nullptr);
    for (size_t i = 0; i < mSpotRecords.size(); ++i) {
        mSpots[i] = VQmtLight::Create(&scene, "");
        // The marker is what the spot's target node shows. It is made whether or not the light
        // itself could be made.
        mSpotTargets[i] = VQmtMarker::Create(&scene, "");
        if (mSpots[i] == nullptr)
            continue;
        mSpots[i]->SetLightType(VQmtLight::eSpot);
        // The spot part of a light record is optional, and so is the projector name inside it. The
        // projector's file is set only when both exist and the projector is switched on.
        const spotinfo3ds* spot = mSpotRecords[i] != nullptr ? mSpotRecords[i]->spot : nullptr;
        if (spot != nullptr && spot->useProjector && spot->projectorName != nullptr)
            mSpots[i]->SetFileName(spot->projectorName);
    }
    mCameras.assign(mCameraRecords.size(), nullptr);
    mCameraTargets.assign(mCameraRecords.size(), nullptr);
    for (size_t i = 0; i < mCameraRecords.size(); ++i) {
        mCameras[i] = VQmtCamera::Create(&scene, "");
        mCameraTargets[i] = VQmtMarker::Create(&scene, "");
        if (mCameras[i] != nullptr && mCameraRecords[i] != nullptr)
            ConvertCamera(*mCameraRecords[i], mCameras[i]);
    }
}

void VQmtReader3ds::ConvertCamera(const camera3ds& record, VQmtCamera* camera)
{
    // Distances are taken to scene units with mScale; the far plane is pushed out by a further
    // factor of 10. A rangeFar of 100 at scale 1 gives a far plane at 1000.
    camera->SetNearPlane(record.rangeNear * mScale);
    camera->SetFarPlane(record.rangeFar * mScale * 10.0);
    // The focal length is 2400 divided by the field of view: 48 gives 50. A field of view of 0
    // can't be divided by, so the camera then keeps the focal length it was created with.
    if (record.fov != 0.0f)
        camera->FocalLength.Set(2400.0 / static_cast<double>(record.fov));
    camera->SetApertureMode(VQmtCamera::eHorizontal);
    camera->SetBackgroundColor(VQmtColor(mBackground[0], mBackground[1], mBackground[2], 1.0));
}

// Builds one mesh in a fixed order: split vertices into control points, place them, choose a
// material and textures per face, write polygons, then UVs, the second layer and normals. It needs
// mMeshRecords[index] to be non-null, and the arrays from ImportMaterials in place. The materials
// used are left in mMeshMaterials[index] for CreateNodes.
void VQmtReader3ds::ConvertMesh(size_t index, VQmtMesh* mesh, VQmtScene& scene)
{
    const mesh3ds& record = *mMeshRecords[index];
    // A missing array counts as empty. The loops below are bounded by these two counts, so they
    // can index vertices and faces without testing the pointers again.
    const uint32_t vertexCount = record.vertices != nullptr ? record.vertexCount : 0;
    const uint32_t faceCount = record.faces != nullptr ? record.faceCount : 0;
    // A face whose corners lie outside the vertices is left out.
    auto faceOk = [&](uint32_t f) {
        const face3ds& face = record.faces[f];
        return face.v1 < vertexCount && face.v2 < vertexCount && face.v3 < vertexCount;
    };
    auto corner = [&](uint32_t f, int c) -> uint32_t {
        const face3ds& face = record.faces[f];
        return c == 0 ? face.v1 : c == 1 ? face.v2 : face.v3;
    };

    // Smoothing groups split a vertex into one control point per set of
    // faces whose masks share a bit. A vertex's first copy keeps its index;
    // further copies go after the vertices in the order they appear, each
    // linked from the vertex's previous copy, so a corner looks only at its
    // own vertex's copies (at most 33: each new copy brings a bit no other
    // copy has, or is the one copy of mask 0), first to last.
    struct Copy
    {
        int32_t vertex;
        uint32_t mask;
        int32_t next; // the vertex's next copy, or -1
    };
    // A vertex of -1 marks an entry that no face has claimed yet. Without smoothing groups the
    // entries all stay that way, and the positions further down are then found from the index
    // alone.
    std::vector<Copy> copies(vertexCount, Copy{-1, 0, -1});
    std::vector<int32_t> lastCopy;
    const bool smooth = record.smoothGroups != nullptr && mSwitches.smoothGroup && faceCount != 0;
    if (smooth)
        lastCopy.assign(vertexCount, -1);
    // Three control point indices per face, numbered as in the record. A face that is left out
    // keeps its -1 entries, so the other faces need no renumbering here.
    std::vector<int32_t> faceCorners(size_t(faceCount) * 3, -1);
    for (uint32_t f = 0; f < faceCount; ++f) {
        if (!faceOk(f))
            continue;
        // Take faces with masks 1, 2 and 3 meeting at vertex v. The first claims v itself, the
        // second shares no bit and gets a new copy, and the third matches v first, whose mask
        // grows to 3. A later face with mask 2 therefore also lands on v: the outcome depends on
        // the order of the faces.
        const uint32_t mask = smooth ? record.smoothGroups[f] : 0;
        for (int c = 0; c < 3; ++c) {
            const uint32_t v = corner(f, c);
            int32_t at = -1;
            if (!smooth) {
                at = int32_t(v);
            } else if (copies[v].vertex < 0) {
                copies[v] = Copy{int32_t(v), mask, -1};
                lastCopy[v] = int32_t(v);
                at = int32_t(v);
            } else {
                for (int32_t k = int32_t(v); k >= 0 && at < 0; k = copies[size_t(k)].next) {
                    const uint32_t has = copies[size_t(k)].mask;
                    // Mask 0 means no smoothing group, and shares no bit with anything. Without
                    // the second test each corner of such a face would add another copy; with it,
                    // the ungrouped faces at a vertex share a single one.
                    if ((has & mask) != 0 || (mask == 0 && has == 0))
                        at = k;
                }
                if (at >= 0) {
                    // The copy takes on the face's other bits as well, so that later faces can
                    // join through them.
                    copies[size_t(at)].mask |= mask;
                } else {
                    // The new index is read before push_back grows the vector. Copies are linked
                    // by index and not by pointer, since growing the vector may move its contents.
                    at = int32_t(copies.size());
                    copies.push_back(Copy{int32_t(v), mask, -1});
                    // Hanging the new copy behind the last one keeps the chain in order of
                    // creation, which the first-to-last search relies on, and saves walking it
                    // again.
                    copies[size_t(lastCopy[v])].next = at;
                    lastCopy[v] = at;
                }
            }
            faceCorners[size_t(f) * 3 + size_t(c)] = at;
        }
    }
    const int pointCount = static_cast<int>(copies.size());
    mesh->InitControlPoints(pointCount);
    mesh->InitNormals(0);
    mesh->InitMaterialIndices(Element::eByPolygon);
    mesh->InitTextureIndices(Element::eByPolygon, Element::eDiffuseTextures);
    // UVs are indexed per polygon corner, apart from the control points, so the copies of a split
    // vertex can go on sharing that vertex's single UV.
    mesh->InitTextureUVIndices(Element::eByPolygonVertex, Element::eDiffuseTextures);

    // The vertices are in the file's world space: the inverse of the local
    // matrix takes them back into the object's own space.
    const float* m = record.localMatrix;
    // Identity and a zero origin are what a matrix that can't be inverted falls back to: the
    // points then stay in world space.
    double inverse[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    double origin[3] = {0.0, 0.0, 0.0};
    const double det = m[0] * (m[4] * m[8] - m[5] * m[7]) - m[1] * (m[3] * m[8] - m[5] * m[6]) +
                       m[2] * (m[3] * m[7] - m[4] * m[6]);
    // A flat or nearly flat matrix would blow the points up when divided by its determinant. A NaN
    // fails the first comparison and an infinity the second test.
    if (std::fabs(det) >= 1e-6 && std::isfinite(det)) {
        inverse[0][0] = (m[4] * m[8] - m[5] * m[7]) / det;
        inverse[0][1] = (m[2] * m[7] - m[1] * m[8]) / det;
        inverse[0][2] = (m[1] * m[5] - m[2] * m[4]) / det;
        inverse[1][0] = (m[5] * m[6] - m[3] * m[8]) / det;
        inverse[1][1] = (m[0] * m[8] - m[2] * m[6]) / det;
        inverse[1][2] = (m[2] * m[3] - m[0] * m[5]) / det;
        inverse[2][0] = (m[3] * m[7] - m[4] * m[6]) / det;
        inverse[2][1] = (m[1] * m[6] - m[0] * m[7]) / det;
        inverse[2][2] = (m[0] * m[4] - m[1] * m[3]) / det;
        // The matrix holds three rows of axes in its first nine floats and the origin in the last
        // three. The origin is taken off a point before the inverse is applied.
        origin[0] = m[9];
        origin[1] = m[10];
        origin[2] = m[11];
    }
    // With a reference node the points stay in file units. CreateNodes picks its factor by the
    // same rule, and the two must agree, or pivots and points would be in different units.
    const double factor = mSwitches.referenceNode ? 1.0 : mScale;
    VQmtVector4* points = mesh->GetControlPoints();
    for (int i = 0; i < pointCount && points != nullptr; ++i) {
        points[i] = VQmtVector4(0.0, 0.0, 0.0, 0.0);
        // A copy knows its source vertex. An entry no face has claimed stands for the vertex of
        // its own index, so loose vertices, and the vertices of an unsmoothed mesh, get their
        // positions too.
        const int32_t v = copies[size_t(i)].vertex < 0 ? (i < int(vertexCount) ? i : -1) : copies[size_t(i)].vertex;
        if (v < 0)
            continue;
        const point3ds& p = record.vertices[v];
        const double d[3] = {p.x - origin[0], p.y - origin[1], p.z - origin[2]};
        double q[3];
        // The point is a row vector multiplied from the left, which matches a matrix stored as
        // rows of axes. Swapping the indices of inverse would turn the rotation the wrong way.
        for (int k = 0; k < 3; ++k)
            q[k] = (d[0] * inverse[0][k] + d[1] * inverse[1][k] + d[2] * inverse[2][k]) * factor;
        // Changes from Z up to Y up: (x, y, z) becomes (x, z, -y), so (1, 2, 3) ends as (1, 3,
        // -2). This is a rotation and not a mirroring, so the winding of the faces holds.
        points[i] = VQmtVector4(q[0], q[2], -q[1], 0.0);
    }

    // Per face: the position of its material in the mesh's list, its
    // texture on layer 0 and, for a material with a second map, the first
    // map's texture on layer 1 (-1 for none).
    std::vector<int> faceMaterial(faceCount, 0);
    // Faces that belong to no material group keep these defaults: position 0 in the material list,
    // texture 0 and no second texture.
    std::vector<int> faceTexture(faceCount, 0);
    std::vector<int> faceSecond(faceCount, -1);
    bool secondLayer = false;
    std::vector<VQmtSurfaceMaterial*>& used = mMeshMaterials[index];
    auto textureIndex = [mesh](VQmtTexture* texture, int layer) {
        // A texture already known to the mesh on that layer is reused by name, so groups sharing
        // one get the same index. A negative result ends as 0.
        const int existing = mesh->GTI(texture->GetName(), layer, Element::eDiffuseTextures);
        const int at = existing >= 0 ? existing : mesh->AT(texture, layer, Element::eDiffuseTextures);
        return at < 0 ? 0 : at;
    };
    // The texture pair of a material group's faces; null when they show no
    // texture.
    auto groupTextures = [&](int at) -> const TexturePair* {
        // The material switch plays no part here, so textures can be shown with materials turned
        // off. The marking pass and the assigning pass both ask this function, so they agree on
        // which groups show a texture.
        if (at < 0 || !mSwitches.texture || record.texVertexCount == 0 || size_t(at) >= mTexturePairs.size())
            return nullptr;
        const TexturePair& pair = mTexturePairs[size_t(at)];
        return pair.first != nullptr || pair.second != nullptr ? &pair : nullptr;
    };
    // When some faces show a texture and others do not, the others index a
    // stand-in that shows nothing (no file, no alpha: the OBJ reader's
    // kind), put first: texture 0 would give them a texture of another
    // material.
    std::vector<bool> textured(faceCount, false);
    for (uint32_t g = 0; g < record.matGroupCount && record.matGroups != nullptr; ++g) {
        const matgroup3ds& group = record.matGroups[g];
        if (groupTextures(FindByName(mMaterialRecords, group.name)) == nullptr)
            continue;
        for (uint32_t k = 0; k < group.faceCount && group.faceIndices != nullptr; ++k) {
            // Face indices come straight from the record, so one beyond the faces is passed over.
            if (group.faceIndices[k] < faceCount)
                textured[group.faceIndices[k]] = true;
        }
    }
    bool someTextured = false;
    bool someUntextured = false;
    for (uint32_t f = 0; f < faceCount; ++f) {
        if (!faceOk(f))
            continue;
        if (textured[f])
            someTextured = true;
        else
            someUntextured = true;
    }
    if (someTextured && someUntextured) {
        if (mUntextured == nullptr)
            mUntextured = VQmtTexture::CreateStandIn(&scene);
        if (mUntextured != nullptr)
            mesh->AT(mUntextured, 0, Element::eDiffuseTextures);
    }
    for (uint32_t g = 0; g < record.matGroupCount && record.matGroups != nullptr; ++g) {
        const matgroup3ds& group = record.matGroups[g];
        int material = 0;
        int texture = 0;
        int second = -1;
        const int at = FindByName(mMaterialRecords, group.name);
        // A found record may still have no material object, so the entry is tested too. The group
        // then falls back to position 0.
        if (at >= 0 && mSwitches.material && mMaterials[size_t(at)] != nullptr) {
            VQmtSurfaceMaterial* found = mMaterials[size_t(at)];
            // The list holds each material once, in order of first use: groups A, B, A give
            // positions 0, 1, 0 and the list {A, B}. CreateNodes walks the same list in the same
            // order, so its order must not change after this.
            size_t k = 0;
            while (k < used.size() && used[k] != found)
                ++k;
            if (k == used.size())
                used.push_back(found);
            material = int(k);
        }
        if (const TexturePair* textures = groupTextures(at)) {
            // With a second map, the second map's texture is the polygon's
            // and the first map's goes on layer 1, added over it.
            const TexturePair& pair = *textures;
            if (pair.second != nullptr) {
                texture = textureIndex(pair.second, 0);
                if (pair.first != nullptr) {
                    second = textureIndex(pair.first, 1);
                    secondLayer = true;
                }
            } else if (pair.first != nullptr) {
                texture = textureIndex(pair.first, 0);
            }
        }
        // A face named by two groups keeps the values of the later one.
        for (uint32_t k = 0; k < group.faceCount && group.faceIndices != nullptr; ++k) {
            const uint16_t f = group.faceIndices[k];
            if (f < faceCount) {
                faceMaterial[f] = material;
                faceTexture[f] = texture;
                faceSecond[f] = second;
            }
        }
    }

    // Maps polygon numbers to face numbers. If face 1 of three is left out, it holds {0, 2}, and
    // polygon 1 is face 2. FillSecondLayer needs it to look up the per-face arrays.
    std::vector<uint32_t> polygonFaces;
    for (uint32_t f = 0; f < faceCount; ++f) {
        if (!faceOk(f))
            continue;
        polygonFaces.push_back(f);
        mesh->BeginPolygon(faceMaterial[f], mSwitches.texture ? faceTexture[f] : 0, -1, true);
        // The first index is the control point, possibly a smoothing copy; the second is the
        // corner's original vertex, which indexes the UVs written below.
        for (int c = 0; c < 3; ++c)
            mesh->AddPolygon(faceCorners[size_t(f) * 3 + size_t(c)], int(corner(f, c)));
        mesh->EndPolygon();
    }

    // One UV per 3DS vertex; a mesh without texture vertices gets (0, 0).
    if (VQmtLayer* layer = mesh->GetLayer(0)) {
        if (VQmtLayerElementUV* uvs = layer->GetUVs(Element::eDiffuseTextures)) {
            VQmtLayerElementArrayTemplate<VQmtVector2>& direct = uvs->GetDirectArray();
            // The count has to be that of the original vertices and not of the control points,
            // since the polygons index UVs by original vertex.
            direct.SetCount(int(vertexCount));
            VQmtVector2* items = direct.GetLocked();
            for (uint32_t v = 0; v < vertexCount && items != nullptr; ++v) {
                // Vertices past the end of a shorter texture vertex array also get (0, 0).
                if (record.texVertices != nullptr && v < record.texVertexCount)
                    items[v] = VQmtVector2(record.texVertices[v].u, record.texVertices[v].v);
                else
                    items[v] = VQmtVector2(0.0, 0.0);
            }
            direct.Release(&items);
        }
    }

    // It copies layer 0's UVs and counts on the finished polygons, so it can't be called any
    // earlier.
    if (secondLayer)
        FillSecondLayer(mesh, polygonFaces, faceMaterial, faceSecond);

    // Normals: the area-weighted face normals summed at each control point.
    VQmtLayerElementArrayTemplate<VQmtVector4>* normals = nullptr;
    // The points still carry no pivot at this stage; a shift by CreateNodes leaves the directions
    // of the normals as they are.
    if (mesh->GetNormals(&normals) && normals != nullptr && points != nullptr) {
        normals->SetCount(pointCount);
        VQmtVector4* items = normals->GetLocked();
        std::vector<double> sums(size_t(pointCount) * 3, 0.0);
        for (int p = 0; p < mesh->GetPolygonCount(); ++p) {
            const int c0 = mesh->GetPolygonVertex(p, 0);
            const int c1 = mesh->GetPolygonVertex(p, 1);
            const int c2 = mesh->GetPolygonVertex(p, 2);
            if (c0 < 0 || c1 < 0 || c2 < 0)
                continue;
            const VQmtVector4 &p0 = points[c0], &p1 = points[c1], &p2 = points[c2];
            // The cross product is as long as twice the triangle's area, so adding it up
            // unnormalised gives the weighting. For (0,0,0), (1,0,0), (0,1,0) the edges are a =
            // (-1,1,0) and b = (-1,0,0), and n = (0,0,1). Swapping a and b would turn the normals
            // round.
            const double a[3] = {p2[0] - p1[0], p2[1] - p1[1], p2[2] - p1[2]};
            const double b[3] = {p0[0] - p1[0], p0[1] - p1[1], p0[2] - p1[2]};
            const double n[3] = {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
            // Sums are kept per control point. Smoothing copies of a vertex thus get separate
            // normals, which makes a hard edge between groups, while faces on the same copy blend.
            for (int c : {c0, c1, c2}) {
                for (int k = 0; k < 3; ++k)
                    sums[size_t(c) * 3 + size_t(k)] += n[k];
            }
        }
        for (int i = 0; i < pointCount && items != nullptr; ++i) {
            const double* s = &sums[size_t(i) * 3];
            const double length = std::sqrt(s[0] * s[0] + s[1] * s[1] + s[2] * s[2]);
            // A control point without faces, or one whose face normals cancel out, has a sum of
            // length 0 and gets a zero normal in place of a division by zero.
            items[i] = length > 0.0 && std::isfinite(length)
                           ? VQmtVector4(s[0] / length, s[1] / length, s[2] / length, 0.0)
                           : VQmtVector4(0.0, 0.0, 0.0, 0.0);
        }
        normals->Release(&items);
    }
}

// Puts the first map's texture on layer 1 for meshes where a material has two maps. The index
// arrays follow polygon order, so polygonFaces must list the faces in the order in which
// ConvertMesh wrote them.
void VQmtReader3ds::FillSecondLayer(VQmtMesh* mesh, const std::vector<uint32_t>& polygonFaces,
                                    const std::vector<int>& faceMaterial, const std::vector<int>& faceSecond)
{
    // Stops at two layers or as soon as one can't be created; the null test below then catches a
    // missing layer.
    while (mesh->GetLayerCount() < 2 && mesh->CreateLayer() >= 0) {
    }
    VQmtLayer* base = mesh->GetLayer(0);
    VQmtLayer* layer = mesh->GetLayer(1);
    if (base == nullptr || layer == nullptr)
        return;
    const int polygons = static_cast<int>(polygonFaces.size());
    // The layer's materials are the node's, as on layer 0.
    VQmtLayerElementMaterial* materials = layer->GetMaterials();
    // Elements the layer already has are reused, and new ones are made only where it has none.
    if (materials == nullptr) {
        materials = VQmtLayerElementMaterial::Create(mesh, "");
        layer->SetMaterials(materials);
    }
    materials->SetMappingMode(Element::eByPolygon);
    materials->SetReferenceMode(Element::eIndexToDirect);
    VQmtLayerElementTexture* textures = layer->GetTextures(Element::eDiffuseTextures);
    if (textures == nullptr) {
        textures = VQmtLayerElementTexture::Create(mesh, "");
        layer->SetTextures(Element::eDiffuseTextures, textures);
    }
    textures->SetMappingMode(Element::eByPolygon);
    textures->SetReferenceMode(Element::eIndexToDirect);
    // Add mode lays this layer's texture over the second map's texture on layer 0.
    textures->SetBlendMode(VQmtLayerElementTexture::eAdd);
    VQmtLayerElementArrayTemplate<int>& materialIndices = materials->GetIndexArray();
    VQmtLayerElementArrayTemplate<int>& textureIndices = textures->GetIndexArray();
    materialIndices.SetCount(polygons);
    textureIndices.SetCount(polygons);
    int* m = materialIndices.GetLocked();
    int* t = textureIndices.GetLocked();
    // p counts polygons and f is the face behind it. With polygonFaces = {0, 2}, entry 1 is filled
    // from face 2.
    for (int p = 0; p < polygons && m != nullptr && t != nullptr; ++p) {
        const uint32_t f = polygonFaces[size_t(p)];
        m[p] = mSwitches.material ? faceMaterial[f] : 0;
        t[p] = faceSecond[f] < 0 ? 0 : faceSecond[f];
    }
    // Both locked arrays are released on this path even when one of the pointers came back null
    // and the loop did nothing.
    textureIndices.Release(&t);
    materialIndices.Release(&m);
    // The layer's UVs are layer 0's.
    if (const VQmtLayerElementUV* source = base->GetUVs(Element::eDiffuseTextures)) {
        VQmtLayerElementUV* uvs = layer->GetUVs(Element::eDiffuseTextures);
        if (uvs == nullptr) {
            uvs = VQmtLayerElementUV::Create(mesh, "");
            layer->SetUVs(uvs, Element::eDiffuseTextures);
        }
        // Points, indices and both modes are taken together, since the indices only make sense
        // with the array and modes they were written for.
        uvs->GetDirectArray() = source->GetDirectArray();
        uvs->GetIndexArray() = source->GetIndexArray();
        uvs->SetMappingMode(source->GetMappingMode());
        uvs->SetReferenceMode(source->GetReferenceMode());
    }
}

// Makes a node for each keyframer record and gives it the attribute of the same name from
// ImportAllObjects, which must have run before. The nodes are not linked to parents here:
// ImportHierarchy does that once they all exist. The node arrays keep the records' indices, with
// null where a record is null.
void VQmtReader3ds::CreateNodes(VQmtScene& scene)
{
    const double factor = mSwitches.referenceNode ? 1.0 : mScale;
    mObjectNodes.assign(mObjectNodeRecords.size(), nullptr);
    std::vector<bool> materialsGiven(mMeshes.size(), false);
    for (size_t i = 0; i < mObjectNodeRecords.size(); ++i) {
        const kfmesh3ds* record = mObjectNodeRecords[i];
        if (record == nullptr)
            continue;
        // A record "Box" with instance "01" becomes the node "Box.01". The mesh is looked up by
        // "Box" alone, so instances share one mesh.
        std::string name = record->name;
        if (record->instance[0] != '\0')
            name += std::string(".") + record->instance;
        VQmtNode* node = VQmtNode::Create(&scene, name.c_str());
        // Stored before the mesh is looked up, so an object without a mesh still gets its place in
        // the hierarchy and can be a parent.
        mObjectNodes[i] = node;
        const int at = mSwitches.mesh ? FindByName(mMeshRecords, record->name) : -1;
        if (node == nullptr || at < 0 || mMeshes[size_t(at)] == nullptr)
            continue;
        VQmtMesh* mesh = mMeshes[size_t(at)];
        // The pivot moves the mesh's points, once per node that shows it.
        const VQmtVector4 pivot(record->pivot.x * factor, record->pivot.z * factor, -record->pivot.y * factor, 0.0);
        // The pivot above has the axis change and factor that ConvertMesh used on the points, so
        // it can be subtracted directly: (1, 2, 3) at factor 1 takes (1, 3, -2) off each point.
        VQmtVector4* points = mesh->GetControlPoints();
        for (int p = 0; p < mesh->GetControlPointsCount() && points != nullptr; ++p)
            points[p] = VQmtVector4(points[p][0] - pivot[0], points[p][1] - pivot[1], points[p][2] - pivot[2], 0.0);
        node->SetNodeAttribute(mesh);
        // Done once per mesh, with the first node that shows it. The loop keeps the list's order
        // because the polygons store positions in that list.
        if (!materialsGiven[size_t(at)]) {
            materialsGiven[size_t(at)] = true;
            for (VQmtSurfaceMaterial* material : mMeshMaterials[size_t(at)])
                mesh->AM(material, 0, node);
        }
        if (mesh->GTC(0, Element::eDiffuseTextures) > 0)
            node->SetShadingMode(VQmtNode::eTextureShading);
    }

    mOmniNodes.assign(mOmniNodeRecords.size(), nullptr);
    mOmniNodeLights.assign(mOmniNodeRecords.size(), nullptr);
    for (size_t i = 0; i < mOmniNodeRecords.size(); ++i) {
        if (mOmniNodeRecords[i] == nullptr)
            continue;
        VQmtNode* node = VQmtNode::Create(&scene, mOmniNodeRecords[i]->name);
        mOmniNodes[i] = node;
        const int at = FindByName(mOmniRecords, mOmniNodeRecords[i]->name);
        if (node != nullptr && at >= 0 && mOmnis[size_t(at)] != nullptr) {
            node->SetNodeAttribute(mOmnis[size_t(at)]);
            // The light record is noted only when the node really shows the light; a null entry
            // means there is no light behind the node.
            mOmniNodeLights[i] = mOmniRecords[size_t(at)];
        }
    }
    // Spot lights and cameras get a second node, for their target.
    auto targeted = [&scene](const char* name, VQmtNodeAttribute* attribute, VQmtMarker* target, VQmtNode*& node,
                             VQmtNode*& targetNode) {
        node = VQmtNode::Create(&scene, name);
        // "Spot01" gets a target node called "Spot01.Target". Both nodes are made even when no
        // light or camera matches.
        targetNode = VQmtNode::Create(&scene, (std::string(name) + ".Target").c_str());
        if (node != nullptr && attribute != nullptr)
            node->SetNodeAttribute(attribute);
        // The marker goes on only when there is a light or camera to aim; otherwise the target
        // node stays bare.
        if (targetNode != nullptr && attribute != nullptr && target != nullptr)
            targetNode->SetNodeAttribute(target);
    };
    mSpotNodes.assign(mSpotNodeRecords.size(), nullptr);
    mSpotTargetNodes.assign(mSpotNodeRecords.size(), nullptr);
    mSpotNodeLights.assign(mSpotNodeRecords.size(), nullptr);
    for (size_t i = 0; i < mSpotNodeRecords.size(); ++i) {
        if (mSpotNodeRecords[i] == nullptr)
            continue;
        const int at = FindByName(mSpotRecords, mSpotNodeRecords[i]->name);
        // Without a match the light and its marker are null, and the helper makes two nodes with
        // nothing on them.
        VQmtLight* light = at >= 0 ? mSpots[size_t(at)] : nullptr;
        targeted(mSpotNodeRecords[i]->name, light, at >= 0 ? mSpotTargets[size_t(at)] : nullptr, mSpotNodes[i],
                 mSpotTargetNodes[i]);
        if (light != nullptr)
            mSpotNodeLights[i] = mSpotRecords[size_t(at)];
    }
    mCameraNodes.assign(mCameraNodeRecords.size(), nullptr);
    mCameraTargetNodes.assign(mCameraNodeRecords.size(), nullptr);
    for (size_t i = 0; i < mCameraNodeRecords.size(); ++i) {
        if (mCameraNodeRecords[i] == nullptr)
            continue;
        const int at = FindByName(mCameraRecords, mCameraNodeRecords[i]->name);
        targeted(mCameraNodeRecords[i]->name, at >= 0 ? mCameras[size_t(at)] : nullptr,
                 at >= 0 ? mCameraTargets[size_t(at)] : nullptr, mCameraNodes[i], mCameraTargetNodes[i]);
    }
}

// Reads the map that ImportHierarchy fills, so it is of use only from then on. Unknown names give
// null.
VQmtNode* VQmtReader3ds::FindNode(const char* name) const
{
    const auto found = mNodesByName.find(name);
    return found != mNodesByName.end() ? found->second : nullptr;
}

// Hangs a node under the parent of that name, or under mImportRoot when the name is empty,
// unknown, the node's own, or when AddChild refuses. The root must exist by then. The optional
// flag tells the caller whether the named parent was used.
void VQmtReader3ds::Attach(VQmtNode* node, const char* parentName, bool* named)
{
    // Set before the early return, so the caller gets a definite value even for a null node.
    if (named != nullptr)
        *named = false;
    if (node == nullptr)
        return;
    if (parentName[0] != '\0') {
        VQmtNode* parent = FindNode(parentName);
        if (parent != nullptr && parent != node && parent->AddChild(node)) {
            if (named != nullptr)
                *named = true;
            return;
        }
    }
    mImportRoot->AddChild(node);
}

// Links the nodes made by CreateNodes, which must have run on the same records. All names are
// collected before the first node is attached, so a child may stand before its parent in the file.
void VQmtReader3ds::ImportHierarchy(VQmtScene& scene)
{
    // Parents are found by name among the nodes of this scene, the first of
    // each name in creation order.
    mNodesByName.clear();
    for (int i = 0; i < scene.GetNodeCount(); ++i) {
        // emplace leaves an existing entry alone, which is how the first node of a name wins.
        // Names are the nodes' full names, so a parent that is an instance is found as "Box.01".
        if (VQmtNode* node = scene.GetNode(i))
            mNodesByName.emplace(node->GetName(), node);
    }
    for (size_t i = 0; i < mObjectNodeRecords.size(); ++i) {
        if (mObjectNodeRecords[i] != nullptr)
            Attach(mObjectNodes[i], mObjectNodeRecords[i]->parent);
    }
    for (size_t i = 0; i < mOmniNodeRecords.size(); ++i) {
        if (mOmniNodeRecords[i] != nullptr)
            Attach(mOmniNodes[i], mOmniNodeRecords[i]->parent);
    }
    // A target without a parent of its own goes where its light or camera
    // went.
    auto targeted = [this](VQmtNode* node, VQmtNode* target, const char* parent, const char* targetParent) {
        bool named = false;
        // The node goes first, because the target's place depends on whether the named parent took
        // it.
        Attach(node, parent, &named);
        if (target == nullptr)
            return;
        // With no parent of its own, the target follows its light: if the light went under "Arm",
        // so does the target; if "Arm" was not found, the empty name sends the target to the
        // import root, where the light is. A target parent that is named but unknown also ends at
        // the root.
        Attach(target, targetParent[0] != '\0' ? targetParent : named ? parent : "");
        if (node != nullptr)
            node->SetTarget(target);
    };
    for (size_t i = 0; i < mSpotNodeRecords.size(); ++i) {
        if (mSpotNodeRecords[i] == nullptr)
            continue;
        targeted(mSpotNodes[i], mSpotTargetNodes[i], mSpotNodeRecords[i]->parent, mSpotNodeRecords[i]->targetParent);
        // Spots get a 90 degree turn about Z on top of being aimed at their target; cameras below
        // are aimed without one.
        if (mSpotNodes[i] != nullptr)
            mSpotNodes[i]->SetPostTargetRotation(VQmtVector4(0.0, 0.0, 90.0, 1.0));
    }
    for (size_t i = 0; i < mCameraNodeRecords.size(); ++i) {
        if (mCameraNodeRecords[i] != nullptr)
            targeted(mCameraNodes[i], mCameraTargetNodes[i], mCameraNodeRecords[i]->parent,
                     mCameraNodeRecords[i]->targetParent);
    }
}
