#include "vqmtio/obj/VQmtWriterObj.h"
#include "base/core/VWorkProgress.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <new>
#include <set>
#include <strings.h>
#include <sys/stat.h>

#include "base/core/QmtSdkMemory.h"
#include "base/core/Utf8Text.h"
#include "base/core/VName.h"
#include "base/files/FileSystem.h"
#include "base/files/PathFunctions.h"
#include "base/math/VQmtNormalTransform.h"
#include "scene/geometry/VQmtLayer.h"
#include "scene/geometry/VQmtLayerElementArrayTemplate.h"
#include "scene/geometry/VQmtLayerElementMaterial.h"
#include "scene/geometry/VQmtLayerElementNormal.h"
#include "scene/geometry/VQmtLayerElementTexture.h"
#include "scene/geometry/VQmtLayerElementUV.h"
#include "scene/geometry/VQmtMesh.h"
#include "scene/graph/VQmtNode.h"
#include "scene/graph/VQmtNodeWalk.h"
#include "scene/graph/VQmtScene.h"
#include "scene/processing/VQmtSceneRenamer.h"
#include "scene/shading/VQmtMaterialConverter.h"
#include "scene/shading/VQmtSurfaceMaterial.h"
#include "scene/shading/VQmtTexture.h"
#include "vqmtio/VQmtPointDeformation.h"
#include "vqmtio/VQmtPreparedScene.h"
#include "vqmtio/VQmtStreamOptionsObjWriter.h"
#include "vqmtio/obj/VObjDistinctValues.h"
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

// The items of a layer-element array for reading: the array's own items
// under a read lock, or a copy when they cannot be locked. Items outside
// the array read as a fallback.
template <class T>
class ObjReadItems
{
public:
    explicit ObjReadItems(VQmtLayerElementArrayTemplate<T>* array) : mArray(array)
    {
        const int count = array != nullptr ? array->GetCount() : 0;
        if (count <= 0)
            return;
        mLocked = array->GetLocked(VQmtLayerElementArray::eReadLock);
        if (mLocked != nullptr) {
            mItems = mLocked;
            mSize = static_cast<size_t>(count);
            return;
        }
        mCopy = ObjArrayItems(*array);
        mItems = mCopy.data();
        mSize = mCopy.size();
    }
    ~ObjReadItems()
    {
        if (mLocked != nullptr)
            mArray->Release(&mLocked);
    }
    ObjReadItems(const ObjReadItems&) = delete;
    ObjReadItems& operator=(const ObjReadItems&) = delete;

    size_t Size() const { return mSize; }
    T At(int index, const T& fallback) const
    {
        return index >= 0 && static_cast<size_t>(index) < mSize ? mItems[index] : fallback;
    }

private:
    VQmtLayerElementArrayTemplate<T>* mArray;
    T* mLocked = nullptr;
    const T* mItems = nullptr;
    size_t mSize = 0;
    std::vector<T> mCopy;
};
} // namespace

VQmtWriterObj::VQmtWriterObj(VQmtSdkManager& manager) : VQmtWriter(manager) {}

VQmtWriterObj::~VQmtWriterObj()
{
    DestroyObjMaterials();
}

std::string VQmtWriterObj::OutputFolder(const std::string& outputPath)
{
    // The system takes the name as it is: only "/" separates folders.
    const size_t slash = outputPath.rfind('/');
    return slash == std::string::npos ? std::string() : outputPath.substr(0, slash == 0 ? 1 : slash);
}

std::string VQmtWriterObj::LibraryPathFor(const std::string& outputPath)
{
    const size_t slash = outputPath.rfind('/');
    const size_t start = slash == std::string::npos ? 0 : slash + 1;
    std::string name = outputPath.substr(start);
    // Only the file name's own extension changes, never a dot of a folder.
    const size_t dot = name.rfind('.');
    if (dot != std::string::npos && strcasecmp(name.c_str() + dot + 1, "mtl") == 0)
        name += ".mtl";
    else
        name = name.substr(0, dot) + ".mtl";
    // "mtllib" names its libraries separated by blanks, and readers take a
    // backslash in them for a folder separator: the library's own name has
    // neither, so that it is read as the one file it is.
    for (char& c : name) {
        if (IsLibraryNameSeparator(c))
            c = '_';
    }
    return outputPath.substr(0, start) + name;
}

bool VQmtWriterObj::IsLibraryNameSeparator(char c)
{
    return c == ' ' || c == '\t' || c == '\v' || c == '\f' || c == '\r' || c == '\\';
}

bool VQmtWriterObj::FileCreate(const char* fileName)
{
    FileClose();
    NoteFileBegun();
    if (fileName == nullptr || *fileName == '\0') {
        mError.SetLastError(eFileNotOpened, "File not opened: no file name");
        return false;
    }
    // A name too long for the system is said so before a temporary file
    // is made for it (which takes a shorter name and would fail only when
    // put in place).
    struct stat info;
    if (lstat(fileName, &info) != 0 && errno == ENAMETOOLONG) {
        mError.SetLastError(
            eFileNotCreated,
            (std::string("Unable to create file ") + fileName + ": " + std::strerror(ENAMETOOLONG)).c_str());
        return false;
    }
    VEnsureDirectoryExistance(fileName);
    if (!mObjFile.Begin(fileName)) {
        mError.SetLastError(eFileNotOpened, ("File not opened: " + mObjFile.GetError()).c_str());
        return false;
    }
    mOutputPath = fileName;
    // What a killed write of this file left beside its material library
    // goes now, also when this write writes no library.
    if (!mObjFile.IsStream())
        VFileReplacement::RemoveAbandoned(LibraryPathFor(mOutputPath));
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

    // An OBJ file is UTF-8 text: names keep their characters beyond ASCII,
    // and a byte that is no part of one is replaced, said in one warning.
    VQmtSceneRenamer renamer(&scene);
    renamer.SetTextRule(VQmtRenamingStrategy::eKeepUtf8);
    std::vector<std::pair<VQmtObject*, std::string>> notUtf8;
    renamer.SetRenameObserver([&notUtf8](VQmtObject& object) {
        const char* name = object.GetName();
        if (name != nullptr && !UTF8_IsWellFormed(name, std::strlen(name)))
            notUtf8.emplace_back(&object, name);
    });
    renamer.RenameFor(VQmtSceneRenamer::eToQmtOldFormats);
    for (const auto& renamed : notUtf8)
        NoteInvalidUtf8Name(renamed.second, renamed.first->GetName() != nullptr ? renamed.first->GetName() : "");
    WarnInvalidUtf8Names("OBJ");
    VQmtMaterialConverter converter(mManager, nullptr);
    converter.AssignTexturesToLayerElements(scene);
    WarnUncarriedTextures(scene, 1, "OBJ");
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
    mWorkTotal = 0.0;
    mWorkDone = 0.0;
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
        std::string reason;
        if (!InitMtlLib(reason)) {
            mError.SetLastError(eFileNotCreated, ("File not created: " + reason).c_str());
            mObjFile.Discard();
            return false;
        }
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

// The walks below go parents first, in child order, keeping their path on
// the heap: the scene decides how deep the hierarchy is.
void VQmtWriterObj::InitNodes(VQmtNode* root)
{
    VQmtNodeWalk::PreOrder(root, [this](VQmtNode* node) {
        if (!IsGeometryNode(node))
            return;
        mTriangulated.Make(node, mTriangulate);
        if (VQmtMesh* mesh = MeshOf(node)) {
            mSceneHasMeshes = true;
            mWorkTotal += mesh->GetPolygonCount();
        }
        if (CheckMaterials(node))
            mSceneHasMaterials = true;
    });
}

void VQmtWriterObj::WriteNode(VQmtNode* root, bool recursive)
{
    auto write = [this](VQmtNode* node) {
        if (VQmtMesh* mesh = MeshOf(node))
            WriteMesh(node, mesh);
    };
    if (recursive)
        VQmtNodeWalk::PreOrder(root, write);
    else
        write(root);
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
    const int count = std::max(mesh->GetControlPointsCount(), 0);
    const VQmtVector4* source = mesh->GetControlPoints();
    const VQmtXMatrix global = node->GetGlobalFromDefaultTake(VQmtNode::eSourcePivotSet, false);
    const VQmtNormalTransform normalTransform(global);
    const VQmtLayer* layer = mesh->GetLayer(0);
    const int polygons = mesh->GetPolygonCount();

    // Normals: one per control point when mapped so, else one per corner,
    // read where the mesh holds them.
    const VQmtLayerElementNormal* normalElement = layer != nullptr ? layer->GetNormals() : nullptr;
    const bool hasNormals = normalElement != nullptr;
    const bool normalsPerPoint = hasNormals && normalElement->GetMappingMode() == ObjWriterElement::eByVertice;
    ObjReadItems<VQmtVector4> normalItems(normalsPerPoint ? &normalElement->GetDirectArray() : nullptr);
    ObjReadItems<int> normalIndex(normalsPerPoint && normalElement->GetReferenceMode() != ObjWriterElement::eDirect
                                      ? &normalElement->GetIndexArray()
                                      : nullptr);
    auto pointNormal = [&](int i) {
        const int at = normalElement->GetReferenceMode() == ObjWriterElement::eDirect ? i : normalIndex.At(i, -1);
        return normalItems.At(at, VQmtVector4(0.0, 0.0, 0.0, 0.0));
    };

    // The deformed points (and per-point normals, turned by the skin) are
    // copies of the mesh's own, so the scene keeps its points.
    const bool hasShapes = mesh->GetShapeCount() > 0;
    const bool hasSkin = mesh->GetDeformerCount(VQmtDeformer::eSKIN) > 0;
    std::vector<VQmtVector4> deformed;
    std::vector<VQmtVector4> deformedNormals;
    if (mDeformation && (hasShapes || hasSkin) && source != nullptr && count > 0) {
        deformed.assign(source, source + count);
        if (normalsPerPoint) {
            deformedNormals.resize(deformed.size());
            for (int i = 0; i < count; ++i)
                deformedNormals[static_cast<size_t>(i)] = pointNormal(i);
        }
        if (hasShapes)
            VQmtPointDeformation::ComputeShapeDeformation(*mesh, deformed.data(), count);
        if (hasSkin)
            VQmtPointDeformation::ComputeLinkDeformation(global, *mesh, deformed.data(), count,
                                                         deformedNormals.empty() ? nullptr : deformedNormals.data());
    }
    const VQmtVector4* points = !deformed.empty() ? deformed.data() : source;

    mObjFile.Text("g ");
    mObjFile.Text(static_cast<const char*>(node->GetNameWithoutNameSpacePrefix()));
    mObjFile.Write("\n", 1);

    // Each distinct position once, in the order of the control points that
    // first hold it; control points of equal positions (the corners of
    // faces with normals of their own) share its "v" line.
    const int firstVertex = mVertexNumber;
    std::vector<int> pointNumber(points != nullptr ? static_cast<size_t>(count) : 0);
    {
        VObjDistinctValues distinct;
        for (size_t i = 0; i < pointNumber.size(); ++i) {
            const VQmtVector4 p = global.MultT(points[i]);
            bool added = false;
            pointNumber[i] = distinct.Add(p[0], p[1], p[2], added);
            if (added)
                WritePoint("v", p, 3);
        }
        mVertexNumber += static_cast<int>(distinct.GetCount());
    }

    // Texture coordinates.
    const int textureCount = mesh->GTC(0, ObjWriterElement::eDiffuseTextures);
    const VQmtLayerElementTexture* textureElement = layer != nullptr ? layer->GetDiffuseTextures() : nullptr;
    const ObjWriterElement::EMappingMode textureMapping = textureElement != nullptr && textureCount > 0
                                                              ? textureElement->GetMappingMode()
                                                              : ObjWriterElement::eNoMappingInformation;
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

    const VQmtLayerElementUV* uvElement =
        layer != nullptr ? layer->GetUVs(ObjWriterElement::eDiffuseTextures) : nullptr;
    ObjReadItems<VQmtVector2> uvs(uvElement != nullptr ? &uvElement->GetDirectArray() : nullptr);
    ObjReadItems<int> uvIndices(uvElement != nullptr && uvElement->GetReferenceMode() != ObjWriterElement::eDirect
                                    ? &uvElement->GetIndexArray()
                                    : nullptr);
    const bool hasUVs = uvs.Size() > 0;
    // Per corner: the UV it uses (-1 for none), then the number of the "vt"
    // line it names.
    std::vector<int> cornerUV;
    bool perCorner = textureMapping == ObjWriterElement::eByPolygon;
    if (hasUVs) {
        const ObjWriterElement::EMappingMode mapping = uvElement->GetMappingMode();
        const bool direct = uvElement->GetReferenceMode() == ObjWriterElement::eDirect;
        cornerUV.reserve(static_cast<size_t>(std::max(mesh->GetPolygonVertexCount(), 0)));
        int running = 0;
        for (int p = 0; p < polygons; ++p) {
            for (int c = 0; c < mesh->GetPolygonSize(p); ++c, ++running) {
                const int point = mesh->GetPolygonVertex(p, c);
                int at = -1;
                if (mapping == ObjWriterElement::eByVertice)
                    at = direct ? point : uvIndices.At(point, -1);
                else if (mapping == ObjWriterElement::eByPolygonVertex)
                    at = direct ? running : uvIndices.At(running, -1);
                if (at < 0 || static_cast<size_t>(at) >= uvs.Size()) {
                    at = -1;
                    perCorner = true;
                }
                cornerUV.push_back(at);
            }
        }
    }
    if (hasUVs) {
        // Each distinct (u, v) once, in the order of the UV list, or, when
        // the corners choose (textures by polygon, UVs that name none), in
        // the order of the corners.
        const int firstTextureCoordinate = mTextureCoordinateNumber;
        VObjDistinctValues distinct;
        auto number = [&](const VQmtVector2& uv, bool swap) {
            const double u = swap ? uv[1] : uv[0];
            const double v = swap ? uv[0] : uv[1];
            bool added = false;
            const int at = distinct.Add(u, v, 0.0, added);
            if (added)
                WritePoint("vt", VQmtVector4(u, v, 0.0, 0.0), 2);
            return at + firstTextureCoordinate;
        };
        if (!perCorner) {
            const bool swap =
                textureMapping == ObjWriterElement::eAllSame && lastTexture != nullptr && lastTexture->GetSwapUV();
            std::vector<int> uvNumber(uvs.Size());
            for (size_t i = 0; i < uvNumber.size(); ++i)
                uvNumber[i] = number(uvs.At(static_cast<int>(i), VQmtVector2(0.0, 0.0)), swap);
            for (int& corner : cornerUV)
                corner = uvNumber[static_cast<size_t>(corner)];
        } else {
            size_t running = 0;
            for (int p = 0; p < polygons; ++p) {
                const VQmtTexture* texture = polygonTexture(p);
                const bool swap = texture != nullptr && texture->GetSwapUV();
                for (int c = 0; c < mesh->GetPolygonSize(p); ++c, ++running)
                    cornerUV[running] = number(uvs.At(cornerUV[running], VQmtVector2(0.0, 0.0)), swap);
            }
        }
        mTextureCoordinateNumber += static_cast<int>(distinct.GetCount());
    }

    // Normals: each distinct direction written once, in the order of the
    // control points or of the corners. A normal with a component that is
    // not finite has no direction to write: it is written as 0 0 0, and
    // the user is told.
    std::vector<int> normalNumber;
    if (hasNormals) {
        const int firstNormal = mNormalNumber;
        VObjDistinctValues distinct;
        size_t notFinite = 0;
        size_t flattened = 0;
        auto number = [&](const VQmtVector4& normal) {
            const bool finite = std::isfinite(normal[0]) && std::isfinite(normal[1]) && std::isfinite(normal[2]);
            if (!finite)
                ++notFinite;
            VQmtVector4 n = finite ? normalTransform.Apply(normal) : VQmtVector4(0.0, 0.0, 0.0, 0.0);
            // A transform that flattens the mesh (a scale of 0) leaves a
            // normal no direction: the mesh's own direction is kept.
            if (finite && n[0] == 0.0 && n[1] == 0.0 && n[2] == 0.0) {
                n = VQmtNormalTransform::Unit(normal);
                if (n[0] != 0.0 || n[1] != 0.0 || n[2] != 0.0)
                    ++flattened;
            }
            bool added = false;
            const int at = distinct.Add(n[0], n[1], n[2], added);
            if (added)
                WritePoint("vn", n, 3);
            return at + firstNormal;
        };
        if (normalsPerPoint) {
            normalNumber.resize(static_cast<size_t>(count));
            for (int i = 0; i < count; ++i)
                normalNumber[static_cast<size_t>(i)] =
                    number(deformedNormals.empty() ? pointNormal(i) : deformedNormals[static_cast<size_t>(i)]);
        } else {
            normalNumber.reserve(static_cast<size_t>(std::max(mesh->GetPolygonVertexCount(), 0)));
            for (int p = 0; p < polygons; ++p) {
                for (int c = 0; c < mesh->GetPolygonSize(p); ++c) {
                    VQmtVector4 normal(0.0, 0.0, 0.0, 0.0);
                    mesh->GetPolygonVertexNormal(p, c, normal);
                    normalNumber.push_back(number(normal));
                }
            }
        }
        mNormalNumber += static_cast<int>(distinct.GetCount());
        if (notFinite > 0)
            AddWarning(("\"" + std::string(static_cast<const char*>(node->GetNameWithoutNameSpacePrefix())) +
                        "\": " + std::to_string(notFinite) + (notFinite == 1 ? " normal holds" : " normals hold") +
                        " a number that is not finite (infinite or NaN): written as 0 0 0")
                           .c_str());
        if (flattened > 0)
            AddWarning(("\"" + std::string(static_cast<const char*>(node->GetNameWithoutNameSpacePrefix())) +
                        "\": its transform flattens the mesh (a scale of 0), which leaves " +
                        std::to_string(flattened) + (flattened == 1 ? " normal" : " normals") +
                        " no direction: written as the mesh holds " + (flattened == 1 ? "it" : "them") +
                        ", made of unit length")
                           .c_str());
    }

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
    for (int p = 0; p < polygons; ++p) {
        VWorkProgress::Report(++mWorkDone, mWorkTotal);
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
            named = named && point >= 0 && static_cast<size_t>(point) < pointNumber.size();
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
            mObjFile.Integer(static_cast<long long>(pointNumber[static_cast<size_t>(point)]) + firstVertex);
            if (!hasNormals && !hasUVs)
                continue;
            mObjFile.Write("/", 1);
            if (hasUVs)
                mObjFile.Integer(ObjItemOr(cornerUV, running, 0));
            if (hasNormals) {
                mObjFile.Write("/", 1);
                mObjFile.Integer(ObjItemOr(normalNumber, normalsPerPoint ? point : running, 0));
            }
        }
        mObjFile.Write("\n", 1);
    }
}
