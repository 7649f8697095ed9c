#include "vqmtio/obj/VQmtWriterObj.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <new>
#include <set>
#include <strings.h>

#include "base/core/QmtSdkMemory.h"
#include "base/core/VName.h"
#include "base/files/FileSystem.h"
#include "base/files/PathFunctions.h"
#include "scene/geometry/VQmtLayer.h"
#include "scene/geometry/VQmtLayerElementArrayTemplate.h"
#include "scene/geometry/VQmtLayerElementMaterial.h"
#include "scene/geometry/VQmtLayerElementNormal.h"
#include "scene/geometry/VQmtLayerElementTexture.h"
#include "scene/geometry/VQmtLayerElementUV.h"
#include "scene/geometry/VQmtMesh.h"
#include "scene/graph/VQmtNode.h"
#include "scene/graph/VQmtScene.h"
#include "scene/processing/VQmtSceneRenamer.h"
#include "scene/shading/VQmtMaterialConverter.h"
#include "scene/shading/VQmtSurfaceMaterial.h"
#include "scene/shading/VQmtTexture.h"
#include "vqmtio/VQmtPointDeformation.h"
#include "vqmtio/VQmtPreparedScene.h"
#include "vqmtio/VQmtStreamOptionsObjWriter.h"
#include "vqmtio/qmt6/GeometryLayerSnapshot.h"
#include "vqmtio/qmt6/MaterialChannelSnapshot.h"
#include "vqmtio/qmt6/ObjectNameSnapshot.h"
#include "vqmtio/qmt6/TriangulatedMeshes.h"

namespace {
typedef VQmtLayerElement ObjWriterElement;

// Every item of a layer-element array.
template <class T>
std::vector<T> ObjArrayItems(const VQmtLayerElementArrayTemplate<T>& array)
{
    const int count = array.GetCount();
    std::vector<T> items(static_cast<size_t>(count > 0 ? count : 0));
    if (count > 0)
        items.resize(static_cast<size_t>(array.GetRange(0, count, items.data())));
    return items;
}

template <class T>
T ObjItemOr(const std::vector<T>& items, int index, const T& fallback)
{
    return index >= 0 && static_cast<size_t>(index) < items.size() ? items[static_cast<size_t>(index)] : fallback;
}

VQmtVector4 ObjUnit(const VQmtVector4& v)
{
    // Scaled by its largest component first, so that a long finite normal
    // keeps its direction where the sum of its squares would overflow.
    const double largest = std::max(std::fabs(v[0]), std::max(std::fabs(v[1]), std::fabs(v[2])));
    if (!(largest > 0.0) || !std::isfinite(largest))
        return VQmtVector4(0.0, 0.0, 0.0, 0.0);
    const double x = v[0] / largest, y = v[1] / largest, z = v[2] / largest;
    const double length = std::sqrt(x * x + y * y + z * z);
    return VQmtVector4(x / length, y / length, z / length, 0.0);
}
} // namespace

VQmtWriterObj::VQmtWriterObj(VQmtSdkManager& manager) : VQmtWriter(manager) {}

VQmtWriterObj::~VQmtWriterObj()
{
    DestroyObjMaterials();
}

std::string VQmtWriterObj::LibraryPathFor(const std::string& outputPath)
{
    const VString extension = ExtractFileExtension(outputPath.c_str());
    if (strcasecmp(static_cast<const char*>(extension), "mtl") == 0)
        return outputPath + ".mtl";
    const VString folder = ExtractDirectoryFromFilePath(outputPath.c_str());
    const VString name = ExtractFileName(outputPath.c_str(), true);
    // Only the file name's own extension changes, never a dot of a folder.
    const std::string library = static_cast<const char*>(ChangeFileExtension(static_cast<const char*>(name), ".mtl"));
    const std::string directory = static_cast<const char*>(folder);
    if (directory.empty())
        return library;
    return outputPath.substr(0, outputPath.size() - std::string(static_cast<const char*>(name)).size()) + library;
}

bool VQmtWriterObj::FileCreate(const char* fileName)
{
    FileClose();
    NoteFileBegun();
    if (fileName == nullptr || *fileName == '\0') {
        mError.SetLastError(eFileNotOpened, "File not opened: no file name");
        return false;
    }
    VEnsureDirectoryExistance(fileName);
    if (!mObjFile.Begin(fileName)) {
        mError.SetLastError(eFileNotOpened, ("File not opened: " + mObjFile.GetError()).c_str());
        return false;
    }
    mOutputPath = fileName;
    return true;
}

bool VQmtWriterObj::FileClose()
{
    mObjFile.Discard();
    mLibraryFile.Discard();
    mOutputPath.clear();
    return true;
}

bool VQmtWriterObj::IsFileOpen()
{
    return mObjFile.IsActive();
}

VQmtStreamOptions* VQmtWriterObj::GetWriteOptions()
{
    return VQmtStreamOptionsObjWriter::Create(&mManager, "");
}

// The names of the scene's objects and the layers and texture channels
// that the preparation changes, as they were before it.
struct VQmtWriterObj::SceneChanges
{
    ObjectNameSnapshot mNames;
    std::vector<GeometryLayerSnapshot> mLayers;
    std::vector<MaterialChannelSnapshot> mChannels;
};

bool VQmtWriterObj::PreprocessScene(VQmtScene& scene)
{
    const unsigned long before = QmtSdkAllocationFailures();
    mSceneChanges.reset(new SceneChanges);
    SceneChanges& changes = *mSceneChanges;
    // Every object the renamer or the texture move may change: the scene's
    // members and the nodes of its tree.
    const std::vector<VQmtObject*> objects = changes.mNames.KeepScene(scene);
    std::set<VQmtLayerContainer*> geometries;
    for (VQmtObject* object : objects) {
        if (VQmtNode* node = dynamic_cast<VQmtNode*>(object))
            geometries.insert(node->GetGeometry());
        else if (VQmtLayerContainer* geometry = dynamic_cast<VQmtLayerContainer*>(object))
            geometries.insert(geometry);
        if (VQmtSurfaceMaterial* material = dynamic_cast<VQmtSurfaceMaterial*>(object))
            changes.mChannels.emplace_back(*material);
    }
    geometries.erase(nullptr);
    for (VQmtLayerContainer* geometry : geometries)
        changes.mLayers.emplace_back(*geometry);
    // A snapshot short of memory could not give the scene back whole:
    // nothing is changed (the failure is counted already).
    if (QmtSdkAllocationFailures() != before)
        throw std::bad_alloc();

    // An OBJ file is UTF-8 text: names keep their characters beyond ASCII.
    VQmtSceneRenamer renamer(&scene);
    renamer.SetTextRule(VQmtRenamingStrategy::eKeepUtf8);
    renamer.RenameFor(VQmtSceneRenamer::eToQmtOldFormats);
    VQmtMaterialConverter converter(mManager, nullptr);
    converter.AssignTexturesToLayerElements(scene);
    return true;
}

bool VQmtWriterObj::PostprocessScene(VQmtScene&)
{
    // The default material the write made goes with it (never twice, also
    // when this runs again after a throw).
    if (VQmtSurfaceMaterial* made = mDefaultMaterial) {
        mDefaultMaterial = nullptr;
        made->Destroy();
    }
    mTriangulated.Clear();
    if (mSceneChanges == nullptr)
        return false;
    const unsigned long before = QmtSdkAllocationFailures();
    SceneChanges& changes = *mSceneChanges;
    changes.mNames.Restore();
    for (auto it = changes.mLayers.rbegin(); it != changes.mLayers.rend(); ++it)
        it->Restore();
    for (const MaterialChannelSnapshot& kept : changes.mChannels)
        kept.Restore();
    // A restore short of memory may have left something out: the changes
    // stay for the next PostprocessScene to finish.
    if (QmtSdkAllocationFailures() == before)
        mSceneChanges.reset();
    return false;
}

bool VQmtWriterObj::Write(VQmtDocument* document, VQmtStreamOptions* options)
{
    if (document == nullptr) {
        mError.SetLastErrorID(eInvalidDocumentHandle);
        return false;
    }
    VQmtScene* scene = dynamic_cast<VQmtScene*>(document);
    if (scene == nullptr) {
        mError.SetLastErrorID(eUnsupportedDocumentType);
        return false;
    }
    // The options are checked before the scene is touched.
    if (options == nullptr || !options->Is(VQmtStreamOptionsObjWriter::ClassId)) {
        mError.SetLastErrorID(eStreamOptionsNotSet);
        return false;
    }
    if (!mObjFile.IsActive()) {
        mError.SetLastErrorID(eFileNotOpened);
        return false;
    }
    // The scene is the caller's again on every way out, a throw included.
    VQmtPreparedScene prepared(*this, *scene);
    mTriangulate = options->GetBoolOption("TRIANGULATE", false);
    mDeformation = options->GetBoolOption("DEFORMATION", true);

    // Every write numbers its lines and names its entries anew.
    mVertexNumber = 1;
    mTextureCoordinateNumber = 1;
    mNormalNumber = 1;
    mSceneHasMaterials = false;
    mRenaming.Clear();
    DestroyObjMaterials();
    mCopiedTextures.clear();
    mMadeTextures.clear();

    mSceneHasMeshes = false;
    VQmtNode* root = scene->GetRootNode();
    if (root != nullptr)
        InitNodes(root);
    // A file of comments alone would read back as no scene at all.
    if (!mSceneHasMeshes) {
        mError.SetLastError(eFileNotCreated, "File not created: the scene holds no mesh: an OBJ file holds meshes "
                                             "(NURBS and patches as triangles) and nothing else of a scene");
        mObjFile.Discard();
        return false;
    }
    mObjFile.Text("# \n# Tidevane OBJ file\n# Created with Velstro QMT\n# \n");
    // A device or FIFO is written into: no material library nor texture
    // copies go beside it; the faces keep their material names.
    const bool besideTarget = mSceneHasMaterials && !mObjFile.IsStream();
    if (mSceneHasMaterials && !besideTarget)
        AddWarning(("\"" + mOutputPath + "\" is written into, not replaced: its material library and texture " +
                    "copies are left out")
                       .c_str());
    if (besideTarget) {
        InitMtlLib();
        mObjFile.Text("mtllib " + mLibraryName + "\n\n");
        VName name("default");
        mRenaming.Rename(name);
        mDefaultMaterial = VQmtSurfaceMaterial::Create(&mManager, name.GetCurrentName());
    }
    if (root != nullptr)
        WriteNode(root, true);
    // Running out of memory while the scene is given back still fails the
    // write: it is given back before the files are put in place.
    prepared.GiveBack();

    // Files made while memory ran short may lack what could not be held:
    // they never replace the targets. The exporter gives the reason.
    if (RanShortSinceFileBegun()) {
        mObjFile.Discard();
        mLibraryFile.Discard();
        RemoveMadeTextures();
        return false;
    }
    // The OBJ file and its library replace the files there together.
    bool written = true;
    if (besideTarget)
        written = VObjOutputFile::CommitTogether(mLibraryFile, mObjFile);
    else
        written = mObjFile.Commit();
    if (!written) {
        const std::string& reason =
            besideTarget && mLibraryFile.Failed() ? mLibraryFile.GetError() : mObjFile.GetError();
        mError.SetLastError(eFileNotCreated, ("File not created: " + reason).c_str());
        mObjFile.Discard();
        mLibraryFile.Discard();
        RemoveMadeTextures();
    }
    DestroyObjMaterials();
    return written;
}

void VQmtWriterObj::RemoveMadeTextures()
{
    for (const std::string& made : mMadeTextures)
        std::remove(made.c_str());
    mMadeTextures.clear();
}

bool VQmtWriterObj::IsGeometryNode(VQmtNode* node)
{
    const VQmtNodeAttribute* attribute = node->GetNodeAttribute();
    if (attribute == nullptr)
        return false;
    const VQmtNodeAttribute::EAttributeType type = attribute->GetAttributeType();
    return type == VQmtNodeAttribute::eMesh || type == VQmtNodeAttribute::eNurb || type == VQmtNodeAttribute::ePatch;
}

VQmtMesh* VQmtWriterObj::MeshOf(VQmtNode* node) const
{
    return mTriangulated.MeshOf(node);
}

bool VQmtWriterObj::CheckMaterials(VQmtNode* node) const
{
    VQmtMesh* mesh = MeshOf(node);
    if (mesh == nullptr)
        return false;
    return mesh->GMC(0, node) > 0 || mesh->GTC(0, ObjWriterElement::eDiffuseTextures) > 0;
}

void VQmtWriterObj::InitNodes(VQmtNode* node)
{
    if (IsGeometryNode(node)) {
        mTriangulated.Make(node, mTriangulate);
        if (MeshOf(node) != nullptr)
            mSceneHasMeshes = true;
        if (CheckMaterials(node))
            mSceneHasMaterials = true;
    }
    for (int i = 0; i < node->GetChildCount(); ++i) {
        if (VQmtNode* child = node->GetChild(i))
            InitNodes(child);
    }
}

void VQmtWriterObj::WriteNode(VQmtNode* node, bool recursive)
{
    if (VQmtMesh* mesh = MeshOf(node))
        WriteMesh(node, mesh);
    if (!recursive)
        return;
    for (int i = 0; i < node->GetChildCount(); ++i) {
        if (VQmtNode* child = node->GetChild(i))
            WriteNode(child, true);
    }
}

void VQmtWriterObj::WritePoint(const char* keyword, const VQmtVector4& value, int components)
{
    mObjFile.Text(keyword);
    for (int k = 0; k < components; ++k) {
        mObjFile.Write(" ", 1);
        mObjFile.Fixed(value[k]);
    }
    mObjFile.Write("\n", 1);
}

void VQmtWriterObj::WriteMesh(VQmtNode* node, VQmtMesh* mesh)
{
    const int count = mesh->GetControlPointsCount();
    const VQmtVector4* source = mesh->GetControlPoints();
    std::vector<VQmtVector4> points;
    if (source != nullptr && count > 0)
        points.assign(source, source + count);
    const VQmtXMatrix global = node->GetGlobalFromDefaultTake(VQmtNode::eSourcePivotSet, false);
    const VQmtXMatrix normalMatrix = global.Inverse().Transpose();
    const VQmtLayer* layer = mesh->GetLayer(0);
    const int polygons = mesh->GetPolygonCount();

    // Normals: one per control point when mapped so, else one per corner.
    const VQmtLayerElementNormal* normalElement = layer != nullptr ? layer->GetNormals() : nullptr;
    std::vector<VQmtVector4> normals;
    bool normalsPerPoint = false;
    if (normalElement != nullptr && normalElement->GetMappingMode() == ObjWriterElement::eByVertice) {
        const std::vector<VQmtVector4> direct = ObjArrayItems(normalElement->GetDirectArray());
        std::vector<int> index;
        if (normalElement->GetReferenceMode() != ObjWriterElement::eDirect)
            index = ObjArrayItems(normalElement->GetIndexArray());
        normals.resize(points.size());
        for (size_t i = 0; i < points.size(); ++i) {
            const int at = index.empty() ? static_cast<int>(i) : ObjItemOr(index, static_cast<int>(i), -1);
            normals[i] = ObjItemOr(direct, at, VQmtVector4(0.0, 0.0, 0.0, 0.0));
        }
        normalsPerPoint = true;
    } else if (normalElement != nullptr) {
        for (int p = 0; p < polygons; ++p) {
            for (int c = 0; c < mesh->GetPolygonSize(p); ++c) {
                VQmtVector4 normal(0.0, 0.0, 0.0, 0.0);
                mesh->GetPolygonVertexNormal(p, c, normal);
                normals.push_back(normal);
            }
        }
    }
    const bool hasNormals = normalElement != nullptr;

    // The deformed points (and the tips of per-point normals) are the
    // mesh's own copied, so the scene keeps its points.
    const bool hasShapes = mesh->GetShapeCount() > 0;
    const bool hasSkin = mesh->GetDeformerCount(VQmtDeformer::eSKIN) > 0;
    if (mDeformation && (hasShapes || hasSkin) && !points.empty()) {
        std::vector<VQmtVector4> tips;
        if (normalsPerPoint) {
            tips.resize(points.size());
            for (size_t i = 0; i < points.size(); ++i)
                tips[i] = VQmtVector4(points[i][0] + normals[i][0], points[i][1] + normals[i][1],
                                      points[i][2] + normals[i][2], points[i][3]);
        }
        if (hasShapes) {
            VQmtPointDeformation::ComputeShapeDeformation(*mesh, points.data(), count);
            if (!tips.empty())
                VQmtPointDeformation::ComputeShapeDeformation(*mesh, tips.data(), count);
        }
        if (hasSkin) {
            VQmtPointDeformation::ComputeLinkDeformation(global, *mesh, points.data(), count);
            if (!tips.empty())
                VQmtPointDeformation::ComputeLinkDeformation(global, *mesh, tips.data(), count);
        }
        for (size_t i = 0; i < tips.size(); ++i)
            normals[i] = VQmtVector4(tips[i][0] - points[i][0], tips[i][1] - points[i][1],
                                     tips[i][2] - points[i][2], 0.0);
    }

    mObjFile.Text("g ");
    mObjFile.Text(static_cast<const char*>(node->GetNameWithoutNameSpacePrefix()));
    mObjFile.Write("\n", 1);
    const int firstVertex = mVertexNumber;
    for (const VQmtVector4& point : points) {
        WritePoint("v", global.MultT(point), 3);
        ++mVertexNumber;
    }

    // Texture coordinates.
    const int textureCount = mesh->GTC(0, ObjWriterElement::eDiffuseTextures);
    const VQmtLayerElementTexture* textureElement = layer != nullptr ? layer->GetDiffuseTextures() : nullptr;
    const ObjWriterElement::EMappingMode textureMapping =
        textureElement != nullptr && textureCount > 0 ? textureElement->GetMappingMode() : ObjWriterElement::eNoMappingInformation;
    std::vector<int> textureIndices;
    if (textureElement != nullptr)
        textureIndices = ObjArrayItems(textureElement->GetIndexArray());
    // A texture without a file (the reader's "_empty_" of untextured
    // polygons) has nothing to say in a library: it counts as none.
    auto withFile = [](VQmtTexture* texture) -> VQmtTexture* {
        return texture != nullptr && texture->GetFileName() != nullptr && *texture->GetFileName() != '\0' ? texture
                                                                                                         : nullptr;
    };
    VQmtTexture* lastTexture =
        textureCount > 0 ? withFile(mesh->GT(textureCount - 1, 0, ObjWriterElement::eDiffuseTextures)) : nullptr;
    auto polygonTexture = [&](int polygon) -> VQmtTexture* {
        if (textureMapping == ObjWriterElement::eAllSame)
            return lastTexture;
        if (textureMapping == ObjWriterElement::eByPolygon) {
            const int index = ObjItemOr(textureIndices, polygon, -1);
            return index >= 0 ? withFile(mesh->GT(index, 0, ObjWriterElement::eDiffuseTextures)) : nullptr;
        }
        return nullptr;
    };

    const VQmtLayerElementUV* uvElement = layer != nullptr ? layer->GetUVs(ObjWriterElement::eDiffuseTextures) : nullptr;
    std::vector<VQmtVector2> uvs;
    std::vector<int> uvIndices;
    if (uvElement != nullptr) {
        uvs = ObjArrayItems(uvElement->GetDirectArray());
        if (uvElement->GetReferenceMode() != ObjWriterElement::eDirect)
            uvIndices = ObjArrayItems(uvElement->GetIndexArray());
    }
    const bool hasUVs = !uvs.empty();
    // Per corner: the UV it uses, -1 for none.
    std::vector<int> cornerUV;
    bool perCorner = textureMapping == ObjWriterElement::eByPolygon;
    if (hasUVs) {
        const ObjWriterElement::EMappingMode mapping = uvElement->GetMappingMode();
        int running = 0;
        for (int p = 0; p < polygons; ++p) {
            for (int c = 0; c < mesh->GetPolygonSize(p); ++c, ++running) {
                const int point = mesh->GetPolygonVertex(p, c);
                int at = -1;
                if (mapping == ObjWriterElement::eByVertice)
                    at = uvIndices.empty() && uvElement->GetReferenceMode() == ObjWriterElement::eDirect
                             ? point
                             : ObjItemOr(uvIndices, point, -1);
                else if (mapping == ObjWriterElement::eByPolygonVertex)
                    at = uvElement->GetReferenceMode() == ObjWriterElement::eDirect ? running
                                                                                    : ObjItemOr(uvIndices, running, -1);
                if (at < 0 || static_cast<size_t>(at) >= uvs.size()) {
                    at = -1;
                    perCorner = true;
                }
                cornerUV.push_back(at);
            }
        }
    }
    const int firstTextureCoordinate = mTextureCoordinateNumber;
    if (hasUVs) {
        if (!perCorner) {
            const bool swap = textureMapping == ObjWriterElement::eAllSame && lastTexture != nullptr &&
                              lastTexture->GetSwapUV();
            for (const VQmtVector2& uv : uvs) {
                WritePoint("vt", swap ? VQmtVector4(uv[1], uv[0], 0.0, 0.0) : VQmtVector4(uv[0], uv[1], 0.0, 0.0),
                           2);
                ++mTextureCoordinateNumber;
            }
        } else {
            size_t running = 0;
            for (int p = 0; p < polygons; ++p) {
                const VQmtTexture* texture = polygonTexture(p);
                const bool swap = texture != nullptr && texture->GetSwapUV();
                for (int c = 0; c < mesh->GetPolygonSize(p); ++c, ++running) {
                    const VQmtVector2 uv = ObjItemOr(uvs, cornerUV[running], VQmtVector2(0.0, 0.0));
                    WritePoint("vt",
                               swap ? VQmtVector4(uv[1], uv[0], 0.0, 0.0) : VQmtVector4(uv[0], uv[1], 0.0, 0.0), 2);
                    ++mTextureCoordinateNumber;
                }
            }
        }
    }

    // A normal with a component that is not finite has no direction to
    // write: it is written as 0 0 0, and the user is told.
    const int firstNormal = mNormalNumber;
    size_t notFinite = 0;
    for (const VQmtVector4& normal : normals) {
        const bool finite = std::isfinite(normal[0]) && std::isfinite(normal[1]) && std::isfinite(normal[2]);
        if (!finite)
            ++notFinite;
        WritePoint("vn", finite ? ObjUnit(normalMatrix.MultT(normal)) : VQmtVector4(0.0, 0.0, 0.0, 0.0), 3);
        ++mNormalNumber;
    }
    if (notFinite > 0)
        AddWarning(("\"" + std::string(static_cast<const char*>(node->GetNameWithoutNameSpacePrefix())) + "\": " +
                    std::to_string(notFinite) + (notFinite == 1 ? " normal holds" : " normals hold") +
                    " a number that is not finite (infinite or NaN): written as 0 0 0")
                       .c_str());

    // Materials: for the whole node when one pair serves every polygon,
    // else polygon by polygon. A polygon without a material takes the
    // default material, so it never keeps the material of the one before.
    const int materialCount = mesh->GMC(0, node);
    const VQmtLayerElementMaterial* materialElement = layer != nullptr ? layer->GetMaterials() : nullptr;
    // Materials on a mesh without a material element serve all of it.
    ObjWriterElement::EMappingMode materialMapping = ObjWriterElement::eNoMappingInformation;
    if (materialCount > 0)
        materialMapping = materialElement != nullptr ? materialElement->GetMappingMode() : ObjWriterElement::eAllSame;
    std::vector<int> materialIndices;
    if (materialElement != nullptr)
        materialIndices = ObjArrayItems(materialElement->GetIndexArray());
    VQmtSurfaceMaterial* lastMaterial = materialCount > 0 ? mesh->GM(materialCount - 1, 0, node) : nullptr;
    const bool materialsAllSame = materialCount == 0 || materialMapping == ObjWriterElement::eAllSame;
    const bool texturesAllSame = textureCount == 0 || textureMapping == ObjWriterElement::eAllSame;
    const bool wholeNode = materialsAllSame && texturesAllSame;
    if (wholeNode && mSceneHasMaterials && mDefaultMaterial != nullptr) {
        VQmtSurfaceMaterial* material = lastMaterial != nullptr ? lastMaterial : mDefaultMaterial;
        WriteUseMaterial(material, textureCount > 0 ? lastTexture : nullptr);
    }
    VQmtSurfaceMaterial* currentMaterial = nullptr;
    VQmtTexture* currentTexture = nullptr;

    int running = 0;
    char number[32];
    for (int p = 0; p < polygons; ++p) {
        const int size = mesh->GetPolygonSize(p);
        if (!wholeNode && mDefaultMaterial != nullptr) {
            VQmtSurfaceMaterial* material = nullptr;
            if (materialMapping == ObjWriterElement::eAllSame)
                material = lastMaterial;
            else if (materialMapping == ObjWriterElement::eByPolygon)
                material = mesh->GM(ObjItemOr(materialIndices, p, -1), 0, node);
            else if (materialMapping == ObjWriterElement::eByVertice)
                material = mesh->GM(ObjItemOr(materialIndices, mesh->GetPolygonVertex(p, 0), -1), 0, node);
            if (material == nullptr)
                material = mDefaultMaterial;
            VQmtTexture* texture = polygonTexture(p);
            if (material != currentMaterial || texture != currentTexture) {
                WriteUseMaterial(material, texture);
                currentMaterial = material;
                currentTexture = texture;
            }
        }
        bool named = true;
        for (int c = 0; c < size; ++c) {
            const int point = mesh->GetPolygonVertex(p, c);
            named = named && point >= 0 && point < count;
        }
        if (!named || size <= 0) {
            // A corner naming no control point would name a "v" line of
            // another group; the polygon is left out.
            running += size > 0 ? size : 0;
            continue;
        }
        mObjFile.Write("f", 1);
        for (int c = 0; c < size; ++c, ++running) {
            const int point = mesh->GetPolygonVertex(p, c);
            mObjFile.Write(" ", 1);
            mObjFile.Integer(static_cast<long long>(point) + firstVertex);
            if (!hasNormals && !hasUVs)
                continue;
            mObjFile.Write("/", 1);
            if (hasUVs) {
                const int at = perCorner ? running : cornerUV[static_cast<size_t>(running)];
                mObjFile.Integer(static_cast<long long>(at) + firstTextureCoordinate);
            }
            if (hasNormals) {
                const int at = normalsPerPoint ? point : running;
                number[0] = '/';
                mObjFile.Write(number, 1);
                mObjFile.Integer(static_cast<long long>(at) + firstNormal);
            }
        }
        mObjFile.Write("\n", 1);
    }
}
