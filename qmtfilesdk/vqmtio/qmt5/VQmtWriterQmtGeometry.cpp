// The geometry of a node in the version-5 layout, inline in its "Model"
// record: materials and textures, skin links, shapes and texture layers,
// then the records of the mesh, patch or legacy NURBS. Points are written
// multiplied by the geometry's pivot.
#include "vqmtio/qmt5/VQmtWriterQmt.h"

#include "base/math/VQmtXMatrix.h"
#include "base/math/VmKernels.h"
#include "scene/geometry/VQmtCluster.h"
#include "scene/geometry/VQmtGeometryConverter.h"
#include "scene/geometry/VQmtLayer.h"
#include "scene/geometry/VQmtLayerElementMaterial.h"
#include "scene/geometry/VQmtLayerElementNormal.h"
#include "scene/geometry/VQmtLayerElementTexture.h"
#include "scene/geometry/VQmtLayerElementUV.h"
#include "scene/geometry/VQmtLayerElementVertexColor.h"
#include "scene/geometry/VQmtMesh.h"
#include "scene/geometry/VQmtNurb.h"
#include "scene/geometry/VQmtPatch.h"
#include "scene/geometry/VQmtShape.h"
#include "scene/geometry/VQmtSkin.h"
#include "scene/graph/VQmtNode.h"
#include "scene/shading/VQmtSurfaceMaterial.h"
#include "scene/shading/VQmtTexture.h"
#include "vqmtio/fieldstream/VQmt.h"
#include "vqmtio/qmt6/Qmt6GeometryRecords.h"

#include <vector>

namespace {
typedef VQmtLayerElement E;

// Uses the same helper as the version-6 records, so that both layouts move a point through the
// pivot in the same way.
VQmtVector4 Pivoted(const VQmtXMatrix& pivot, const VQmtVector4& point)
{
    return qmt6::PivotPoint(pivot, point);
}

// An empty list still writes the named field, only without values. Callers rely on this to keep a
// field in the record when its array is null or has no entries.
void WriteInts(VQmt* file, const char* name, const std::vector<int>& values)
{
    file->FieldWriteBegin(name);
    // The data pointer of an empty vector may be null, so the values call is made only when there
    // is something to pass.
    if (!values.empty())
        file->FieldWriteValuesI(values.data(), static_cast<int>(values.size()));
    file->FieldWriteEnd();
}

// The counterpart of WriteInts for doubles, with the same rule that an empty list leaves an empty
// field behind.
void WriteDoubles(VQmt* file, const char* name, const std::vector<double>& values)
{
    file->FieldWriteBegin(name);
    if (!values.empty())
        file->FieldWriteValuesD(values.data(), static_cast<int>(values.size()));
    file->FieldWriteEnd();
}

// Puts both numbers in one field, in the order given. The surface records use it for U then V, and
// for bottom then top of a cap.
void WriteIntPair(VQmt* file, const char* name, int first, int second)
{
    file->FieldWriteBegin(name);
    file->FieldWriteI(first);
    file->FieldWriteI(second);
    file->FieldWriteEnd();
}

// Hands over the 16 doubles in the order in which the matrix stores them, without transposing.
void WriteMatrix(VQmt* file, const char* name, const VQmtXMatrix& matrix)
{
    file->FieldWriteDn(name, static_cast<const double*>(matrix), 16);
}

// Expresses a matrix relative to the link's matrix. The argument order of the call matters: the
// link goes in before the matrix, although this function takes them the other way round.
VQmtXMatrix RelativeTo(const VQmtXMatrix& matrix, const VQmtXMatrix& link)
{
    VQmtXMatrix result;
    VmAiA(static_cast<double*>(result), static_cast<const double*>(link), static_cast<const double*>(matrix));
    return result;
}

// x, y, z of every control point after the pivot, and with weights the
// fourth component as it is.
std::vector<double> PivotedPoints(const VQmtGeometryBase& geometry, const VQmtXMatrix& pivot, bool withWeights)
{
    std::vector<double> values;
    const VQmtVector4* points = geometry.GetControlPoints();
    // A geometry without a control point array gives an empty list. Otherwise each point adds
    // three values, or four with weights, so 8 points give 24 or 32 numbers.
    for (int i = 0; points != nullptr && i < geometry.GetControlPointsCount(); ++i) {
        const VQmtVector4 point = Pivoted(pivot, points[i]);
        values.insert(values.end(), {point[0], point[1], point[2]});
        if (withWeights)
            values.push_back(points[i][3]);
    }
    return values;
}

// Returns a copy, which lets the texture layer code replace out-of-range ids without changing the
// scene's own array.
std::vector<int> Items(const VQmtLayerElementArrayTemplate<int>& array)
{
    std::vector<int> values;
    for (int i = 0; i < array.GetCount(); ++i)
        values.push_back(array.GetAt(i));
    return values;
}

// A missing layer and a layer without diffuse textures both come back as null, so callers need one
// test only.
const VQmtLayerElementTexture* DiffuseTextures(const VQmtLayer* layer)
{
    return layer != nullptr ? layer->GetTextures(E::eDiffuseTextures) : nullptr;
}
} // namespace

// ---- The part every geometry shares ----------------------------------------------------------

bool VQmtWriterQmt::WriteVQmtGeometry(VQmtGeometry& geometry)
{
    VQmtNode* node = geometry.GetNode();
    // Materials are written before the fields that refer to them by index. A null entry is passed
    // over without stopping the loop.
    for (int i = 0; i < geometry.GMC(0, node); ++i) {
        if (VQmtSurfaceMaterial* material = geometry.GM(i, 0, node))
            WriteVQmtSurfaceMaterial(*material);
    }
    // This index runs over all layers, textured or not. WriteVQmtGeometryLayer, in contrast,
    // numbers only the layers that have diffuse textures, so the two indices must not be mixed.
    for (int layer = 0; layer < geometry.GetLayerCount(); ++layer) {
        for (int i = 0; i < geometry.GTC(layer, E::eDiffuseTextures); ++i) {
            if (VQmtTexture* texture = geometry.GT(i, layer, E::eDiffuseTextures))
                WriteVQmtTexture(*texture);
        }
    }
    // Only the skin at index 0 is written, with one Link record per cluster. A cluster that
    // WriteVQmtLink rejects causes a warning there, and the loop goes on.
    if (geometry.GetDeformerCount(VQmtDeformer::eSKIN) > 0) {
        VQmtSkin* skin = static_cast<VQmtSkin*>(geometry.GetDeformer(0, VQmtDeformer::eSKIN));
        for (int i = 0; skin != nullptr && i < skin->GetClusterCount(); ++i) {
            if (VQmtCluster* cluster = skin->GetCluster(i))
                WriteVQmtLink(*cluster);
        }
    }
    // The geometry goes along with the shape because the record holds offsets from the geometry's
    // own control points, not positions.
    for (int i = 0; i < geometry.GetShapeCount(); ++i) {
        if (VQmtShape* shape = geometry.GetShape(i))
            WriteVQmtShape(*shape, geometry.GetShapeName(i), geometry);
    }
    // The result is not passed on: a texture layer that cannot be written causes a warning, but
    // the geometry still counts as written.
    WriteVQmtGeometryLayer(geometry);
    return true;
}

// ---- Mesh ------------------------------------------------------------------------------------

bool VQmtWriterQmt::WriteVQmtMesh(VQmtMesh& mesh)
{
    const int points = mesh.GetControlPointsCount();
    const int polygons = mesh.GetPolygonCount();
    // Without control points the whole geometry part is left out, and only the grid counts at the
    // end of the method may still be written.
    if (points > 0) {
        VQmtXMatrix pivot;
        mesh.GetPivot(pivot);
        // The shared records come first, so materials, links, shapes and further texture layers
        // stand ahead of the mesh's own fields.
        WriteVQmtGeometry(mesh);
        mStream->FieldWriteI("GeometryVersion", 123);
        WriteDoubles(mStream, "Vertices", PivotedPoints(mesh, pivot, false));

        // Normals, turned by the pivot's rotation only.
        if (const VQmtLayer* layer = mesh.GetLayer(0, E::eNormal)) {
            // A normal is a direction, so the pivot's translation must not reach it. With a
            // translation of (5, 0, 0), the full pivot would turn the normal (0, 0, 1) into (5, 0,
            // 1).
            VQmtXMatrix rotation;
            rotation.SetR(pivot.GetR());
            const VQmtLayerElementArrayTemplate<VQmtVector4>& direct = layer->GetNormals()->GetDirectArray();
            std::vector<double> values;
            for (int i = 0; i < direct.GetCount(); ++i) {
                const VQmtVector4 normal = Pivoted(rotation, direct.GetAt(i));
                values.insert(values.end(), {normal[0], normal[1], normal[2]});
            }
            WriteDoubles(mStream, "Normals", values);
        }

        // Materials: the word and one index per entry.
        const VQmtLayer* layer0 = mesh.GetLayer(0);
        const VQmtLayerElementMaterial* materials = layer0 != nullptr ? layer0->GetMaterials() : nullptr;
        // A mesh without a material element is treated as AllSame. So is any mapping other than by
        // point or by polygon, as the last branch below shows.
        const E::EMappingMode materialMapping = materials != nullptr ? materials->GetMappingMode() : E::eAllSame;
        // The number of indices follows the word. For a cube with 8 points and 6 polygons that is
        // 8 for ByVertice, 6 for ByPolygon and 1 for AllSame.
        int entries = 1;
        if (materialMapping == E::eByVertice) {
            mStream->FieldWriteC("MaterialAssignation", "ByVertice");
            entries = points;
        } else if (materialMapping == E::eByPolygon) {
            mStream->FieldWriteC("MaterialAssignation", "ByPolygon");
            entries = polygons;
        } else {
            mStream->FieldWriteC("MaterialAssignation", "AllSame");
        }
        const int materialCount = mesh.GMC(0);
        // The eDirect default for a missing element makes the indexed test below fail, so no index
        // array is requested in that case.
        const E::EReferenceMode reference = materials != nullptr ? materials->GetReferenceMode() : E::eDirect;
        VQmtLayerElementArrayTemplate<int>* indices = nullptr;
        const bool indexed = (reference == E::eIndex || reference == E::eIndexToDirect) &&
                             mesh.GetMaterialIndices(&indices) && indices != nullptr;
        std::vector<int> values;
        // Each entry takes its stored index if there is one, and otherwise the last material. With
        // 3 materials, 6 polygons and only 4 stored indices, entries 4 and 5 become 2. Without
        // materials every entry is 0.
        for (int i = 0; i < entries; ++i) {
            if (materialCount == 0)
                values.push_back(0);
            else if (indexed && i < indices->GetCount())
                values.push_back(indices->GetAt(i));
            else
                values.push_back(materialCount - 1);
        }
        WriteInts(mStream, "Materials", values);

        // Texture mode of the first layer that has diffuse textures.
        if (const VQmtLayerElementTexture* textures = DiffuseTextures(mesh.GetLayer(0, E::eDiffuseTextures))) {
            // Only these two mappings have a word here. With any other, neither TextureMode nor
            // TextureId is written.
            if (textures->GetMappingMode() == E::eByPolygon) {
                mStream->FieldWriteC("TextureMode", "ByPolygon");
                const std::vector<int> ids = Items(textures->GetIndexArray());
                std::vector<int> perPolygon;
                // The list is made to hold exactly one id per polygon: surplus ids are dropped and
                // missing ones become 0. Ids 1, 2 on a mesh of 4 polygons are written as 1, 2, 0,
                // 0.
                for (int i = 0; i < polygons; ++i)
                    perPolygon.push_back(i < static_cast<int>(ids.size()) ? ids[static_cast<size_t>(i)] : 0);
                WriteInts(mStream, "TextureId", perPolygon);
            } else if (textures->GetMappingMode() == E::eAllSame) {
                mStream->FieldWriteC("TextureMode", "ByModel");
            }
        }

        if (polygons > 0) {
            // The last corner of each polygon holds the complement of its
            // control point.
            const int* corners = mesh.GetPolygonVertices();
            const int count = mesh.GetPolygonVertexCount();
            // Works on a copy, since the marks below belong in the stream and not in the mesh. A
            // quad 0, 1, 2, 3 becomes 0, 1, 2, -4. Negation alone would not do, because control
            // point 0 would look the same marked and unmarked; this way it becomes -1.
            std::vector<int> encoded(corners, corners + count);
            for (int p = 0; p < polygons; ++p) {
                // A polygon ends one place before the next one starts, and the last ends with the
                // array. A triangle followed by a quad starts at 0 and 3 with 7 corners in all, so
                // the ends are 2 and 6.
                const int end = p + 1 < polygons ? mesh.GetPolygonVertexIndex(p + 1) - 1 : count - 1;
                // Guards the array access: an end of -1, which arises when the second polygon also
                // starts at 0, marks nothing.
                if (end >= 0 && end < count)
                    encoded[static_cast<size_t>(end)] = -encoded[static_cast<size_t>(end)] - 1;
            }
            WriteInts(mStream, "PolygonVertexIndex", encoded);
        }
        // Groups are written only if they tell polygons apart, which takes at least two. Comparing
        // with the first is enough, since a list in which none differs from the first is uniform.
        // Groups 3, 3, 3 write nothing; 3, 3, 4 write all three values.
        if (polygons >= 2) {
            std::vector<int> groups;
            bool differ = false;
            for (int p = 0; p < polygons; ++p) {
                groups.push_back(mesh.GetPolygonGroup(p));
                differ = differ || groups.back() != groups.front();
            }
            if (differ)
                WriteInts(mStream, "PolygonGroup", groups);
        }

        // UVs of layer 0, mapped as the first layer with UVs says.
        mStream->FieldWriteBegin("GeometryUVInfo");
        mStream->FieldWriteBlockBegin();
        mStream->FieldWriteI("Version", 240);
        // The last argument makes the lookup go by the layers' UV elements for this texture type
        // instead of by their textures.
        const VQmtLayer* uvLayer = mesh.GetLayer(0, E::eDiffuseTextures, true);
        const VQmtLayerElementUV* uvs = uvLayer != nullptr ? uvLayer->GetUVs(E::eDiffuseTextures) : nullptr;
        const E::EMappingMode uvMapping = uvs != nullptr ? uvs->GetMappingMode() : E::eNoMappingInformation;
        VQmtLayerElementArrayTemplate<VQmtVector2>* uvArray = nullptr;
        const int uvCount = mesh.GetTextureUVCount();
        // The array is requested only after the count and the mapping have passed, and a failed
        // request falls through to the NoMappingInformation branch.
        if (uvCount != 0 && (uvMapping == E::eByVertice || uvMapping == E::eByPolygonVertex) &&
            mesh.GetTextureUV(&uvArray) && uvArray != nullptr) {
            // Mapping per polygon corner is called ByPolygon in this block, whereas the vertex
            // colour block uses ByPolygonVertex for the same mode. The two words are not
            // interchangeable.
            mStream->FieldWriteC("MappingInformationType", uvMapping == E::eByVertice ? "ByVertice" : "ByPolygon");
            std::vector<double> values;
            for (int i = 0; i < uvArray->GetCount(); ++i) {
                const VQmtVector2 uv = uvArray->GetAt(i);
                values.insert(values.end(), {uv[0], uv[1]});
            }
            WriteDoubles(mStream, "TextureUV", values);
            const VQmtLayer* first = mesh.GetLayer(0);
            const VQmtLayerElementUV* own = first != nullptr ? first->GetUVs(E::eDiffuseTextures) : nullptr;
            // Indices are needed only for mapping per corner. By control point, the UVs stand in
            // point order, and an element without an index array has nothing to add.
            if (uvMapping == E::eByPolygonVertex && own != nullptr && own->GetIndexArray().GetCount() > 0)
                WriteInts(mStream, "TextureUVVerticeIndex", Items(own->GetIndexArray()));
        } else {
            mStream->FieldWriteC("MappingInformationType", "NoMappingInformation");
        }
        mStream->FieldWriteBlockEnd();
        mStream->FieldWriteEnd();
        // Colours that do not fit are left out with a warning, and the mesh is still reported as
        // written.
        WriteVQmtMeshVertexColors(mesh);
    }

    // The product is nonzero only if both counts are, so a mesh that is not a grid writes none of
    // these fields. The test stands outside the control point branch and applies to a mesh without
    // points too.
    if (mesh.mUCount * mesh.mVCount != 0) {
        mStream->FieldWriteI("UExtendedCount", mesh.mUExtendedCount);
        mStream->FieldWriteI("UClosed", mesh.mUClosed ? 1 : 0);
        mStream->FieldWriteI("UTopCap", mesh.mUTopCap ? 1 : 0);
        mStream->FieldWriteI("UStep", mesh.mUStep);
        mStream->FieldWriteI("UCount", mesh.mUCount);
        mStream->FieldWriteI("VExtendedCount", mesh.mVExtendedCount);
        mStream->FieldWriteI("VClosed", mesh.mVClosed ? 1 : 0);
        mStream->FieldWriteI("VTopCap", mesh.mVTopCap ? 1 : 0);
        mStream->FieldWriteI("VStep", mesh.mVStep);
        mStream->FieldWriteI("VCount", mesh.mVCount);
    }
    return true;
}

// Returns true when there are no colours to write, and false only when colours exist but had to be
// left out. All checks come before the first field, so a rejected element leaves no partial block.
bool VQmtWriterQmt::WriteVQmtMeshVertexColors(VQmtMesh& mesh)
{
    const VQmtLayer* layer = mesh.GetLayer(0, E::eVertexColor);
    const VQmtLayerElementVertexColor* colors = layer != nullptr ? layer->GetVertexColors() : nullptr;
    if (colors == nullptr)
        return true;
    const E::EMappingMode mapping = colors->GetMappingMode();
    const E::EReferenceMode reference = colors->GetReferenceMode();
    // One colour entry is required per control point or per polygon corner. For a cube with 8
    // points and 24 corners that means 8 or 24; any other mapping gives -1 and is rejected.
    const int expected = mapping == E::eByVertice         ? mesh.GetControlPointsCount()
                         : mapping == E::eByPolygonVertex ? mesh.GetPolygonVertexCount()
                                                          : -1;
    // Counts the entries that are in use: the colours themselves when direct, the indices when
    // indexed. The fallback of -2 can never equal a valid expected count, so other reference modes
    // fail the test below.
    const int have = reference == E::eDirect          ? colors->GetDirectArray().GetCount()
                     : reference == E::eIndexToDirect ? colors->GetIndexArray().GetCount()
                                                      : -2;
    if (expected < 0 || have != expected) {
        Warn("vertex colours whose mapping or size version 5 cannot hold are left out");
        return false;
    }
    mStream->FieldWriteBegin("VertexColorInfo");
    mStream->FieldWriteBlockBegin();
    mStream->FieldWriteI("Version", 100);
    mStream->FieldWriteC("MappingInformationType", mapping == E::eByVertice ? "ByVertice" : "ByPolygonVertex");
    std::vector<double> values;
    const VQmtLayerElementArrayTemplate<VQmtColor>& direct = colors->GetDirectArray();
    // The direct array goes out whole and in order even when indexed, which keeps the numbers in
    // ColorIndex valid without renumbering.
    for (int i = 0; i < direct.GetCount(); ++i) {
        const VQmtColor color = direct.GetAt(i);
        values.insert(values.end(), {color.mRed, color.mGreen, color.mBlue, color.mAlpha});
    }
    WriteDoubles(mStream, "Colors", values);
    if (reference == E::eIndexToDirect)
        WriteInts(mStream, "ColorIndex", Items(colors->GetIndexArray()));
    mStream->FieldWriteBlockEnd();
    mStream->FieldWriteEnd();
    return true;
}

// ---- Texture layers --------------------------------------------------------------------------

bool VQmtWriterQmt::WriteVQmtGeometryLayer(VQmtGeometry& geometry)
{
    const int textured = geometry.GetLayerCount(E::eDiffuseTextures);
    // A mesh has already described its first textured layer through TextureMode, TextureId and
    // GeometryUVInfo, so that layer is not repeated here. Other geometries have no such fields and
    // start at their first textured layer.
    const int skip = geometry.GetAttributeType() == VQmtNodeAttribute::eMesh ? 1 : 0;
    bool all = true;
    // LayerIndex counts from 0 after the skip. A mesh with 3 textured layers writes indices 0 and
    // 1 for its textured layers 1 and 2, while a patch with 3 writes 0, 1 and 2. Without textured
    // layers the bound is 0 or -1, and nothing is written.
    for (int i = 0; i < textured - skip; ++i) {
        mStream->FieldWriteBegin("GeometryLayer");
        mStream->FieldWriteBlockBegin();
        mStream->FieldWriteI("LayerIndex", i);
        // The call must stand to the left of the &&. The other way round, one failed layer would
        // keep all later ones from being written.
        all = WriteVQmtGeometryTextureLayer(geometry, skip + i) && all;
        mStream->FieldWriteBlockEnd();
        mStream->FieldWriteEnd();
    }
    return all;
}

// Writes the inside of one GeometryLayer block, which the caller opens and closes. On a false
// result that block holds only its LayerIndex.
bool VQmtWriterQmt::WriteVQmtGeometryTextureLayer(VQmtGeometry& geometry, int texturedLayer)
{
    const bool mesh = geometry.GetAttributeType() == VQmtNodeAttribute::eMesh;
    VQmtLayer* layer = geometry.GetLayer(texturedLayer, E::eDiffuseTextures);
    const VQmtLayerElementTexture* textures = DiffuseTextures(layer);
    if (textures == nullptr)
        return false;
    const E::EMappingMode mapping = textures->GetMappingMode();
    const int indexCount = textures->GetIndexArray().GetCount();
    // The cast is valid only for a mesh. Other geometries get 0, and the test below refuses them
    // the mapping by polygon anyway.
    const int polygons = mesh ? static_cast<VQmtMesh&>(geometry).GetPolygonCount() : 0;
    // The ids must be indexed and their number must suit the mapping: at most one for AllSame,
    // exactly one per polygon for ByPolygon. A mesh of 6 polygons with 5 ids is therefore refused.
    const bool usable =
        (mapping == E::eNoMappingInformation || mapping == E::eAllSame || (mesh && mapping == E::eByPolygon)) &&
        textures->GetReferenceMode() == E::eIndexToDirect && (mapping != E::eAllSame || indexCount <= 1) &&
        (mapping != E::eByPolygon || indexCount == polygons);
    // Returning here also leaves out the layer's texture coordinates, which are written further
    // down in the same LayerTextureInfo block.
    if (!usable) {
        Warn("a texture layer whose mapping version 5 cannot hold is written without its textures");
        return false;
    }
    mStream->FieldWriteBegin("LayerTextureInfo");
    mStream->FieldWriteBlockBegin();
    mStream->FieldWriteI("TextureBlendMode", static_cast<int>(textures->GetBlendMode()));
    mStream->FieldWriteI("TextureMode", mapping == E::eByPolygon ? 6 : mapping == E::eAllSame ? 2 : 0);
    mStream->FieldWriteI("TextureIdCount", indexCount);
    const int textureCount = textures->GetDirectArray().GetCount();
    std::vector<int> ids = Items(textures->GetIndexArray());
    // An id past the end of the layer's textures falls back to the first one. With 2 textures, the
    // ids 0, 5, 1 are written as 0, 0, 1.
    for (int& id : ids)
        id = id < textureCount ? id : 0;
    WriteInts(mStream, "TextureId", ids);

    VQmtLayerElementUV* uvs = layer->GetUVs(E::eDiffuseTextures);
    if (uvs != nullptr) {
        // An element that the layout cannot describe loses its mapping.
        const E::EMappingMode uvMapping = uvs->GetMappingMode();
        const E::EReferenceMode uvReference = uvs->GetReferenceMode();
        // The number of UV entries in use, which the checks below compare with the number of
        // points or corners. For an indexed element it is the length of the index array, not the
        // number of distinct UVs.
        const int used = uvReference == E::eDirect ? uvs->GetDirectArray().GetCount() : uvs->GetIndexArray().GetCount();
        bool valid =
            uvMapping == E::eNoMappingInformation || uvMapping == E::eByVertice || uvMapping == E::eByPolygonVertex;
        valid = valid && (uvReference == E::eDirect || uvReference == E::eIndexToDirect);
        // Mapping by control point needs one entry for each point; mapping by corner needs a mesh
        // and one entry for each corner. An element without mapping is not held to either count.
        if (uvMapping == E::eByVertice && used != geometry.GetControlPointsCount())
            valid = false;
        if (uvMapping == E::eByPolygonVertex &&
            (!mesh || used != static_cast<VQmtMesh&>(geometry).GetPolygonVertexCount()))
            valid = false;
        if (!valid) {
            Warn("texture coordinates whose mapping version 5 cannot hold are left out");
            // This changes the scene's own UV element, and the new mode remains after the write.
            // The mode is read again below, so the element is then written with UVMode 0 and no
            // arrays.
            uvs->SetMappingMode(E::eNoMappingInformation);
        }
        const E::EMappingMode mode = uvs->GetMappingMode();
        const bool indexed = uvs->GetReferenceMode() == E::eIndexToDirect;
        // The code joins mapping and reference: 3 or 4 by control point, 7 or 8 by polygon corner,
        // where the higher number of each pair means indexed. It stays 0 without mapping, and then
        // no UV arrays follow.
        int code = 0;
        if (mode == E::eByVertice)
            code = indexed ? 4 : 3;
        else if (mode == E::eByPolygonVertex)
            code = indexed ? 8 : 7;
        mStream->FieldWriteI("UVMode", code);
        if (mode != E::eNoMappingInformation) {
            const VQmtLayerElementArrayTemplate<VQmtVector2>& direct = uvs->GetDirectArray();
            mStream->FieldWriteI("UVCount", direct.GetCount());
            std::vector<double> values;
            for (int i = 0; i < direct.GetCount(); ++i) {
                const VQmtVector2 uv = direct.GetAt(i);
                values.insert(values.end(), {uv[0], uv[1]});
            }
            WriteDoubles(mStream, "UV", values);
            if (indexed) {
                std::vector<int> uvIds = Items(uvs->GetIndexArray());
                const int uvIndexCount = static_cast<int>(uvIds.size());
                mStream->FieldWriteI("UVIdCount", uvIndexCount);
                for (int& id : uvIds)
                    id = id < uvIndexCount ? id : 0;
                WriteInts(mStream, "UVId", uvIds);
            }
        }
    }
    mStream->FieldWriteBlockEnd();
    mStream->FieldWriteEnd();
    return true;
}

// ---- Patch and legacy NURBS ------------------------------------------------------------------

bool VQmtWriterQmt::WriteVQmtPatch(VQmtPatch& patch)
{
    // A patch without control points writes nothing at all, not even its type, and this counts as
    // success.
    if (patch.GetControlPointsCount() == 0)
        return true;
    VQmtXMatrix pivot;
    patch.GetPivot(pivot);
    // The type comes before the shared records, so it stands ahead of the materials and links in
    // the node's record.
    mStream->FieldWriteC("Type", "Patch");
    WriteVQmtGeometry(patch);
    mStream->FieldWriteI("PatchVersion", 100);
    mStream->FieldWriteBegin("SurfaceDisplay");
    mStream->FieldWriteI(static_cast<int>(patch.GetSurfaceMode()));
    mStream->FieldWriteI(patch.GetUStep());
    mStream->FieldWriteI(patch.GetVStep());
    mStream->FieldWriteEnd();
    // The order of the words must match the numeric values of the patch types, which index this
    // table directly. The limit of 5 in the loop below has to change with its length.
    static const char* const kPatchTypes[] = {"Bezier", "BezierQuadric", "Cardinal", "BSpline", "Linear"};
    mStream->FieldWriteBegin("PatchType");
    // U is written before V. A type outside the table adds no word, so the field may hold fewer
    // than two.
    for (const int type : {static_cast<int>(patch.GetUType()), static_cast<int>(patch.GetVType())}) {
        if (type >= 0 && type < 5)
            mStream->FieldWriteC(kPatchTypes[type]);
    }
    mStream->FieldWriteEnd();
    WriteIntPair(mStream, "Dimensions", patch.GetUCount(), patch.GetVCount());
    WriteIntPair(mStream, "Step", patch.GetUStep(), patch.GetVStep());
    WriteIntPair(mStream, "Closed", patch.GetUClosed() ? 1 : 0, patch.GetVClosed() ? 1 : 0);
    WriteIntPair(mStream, "UCapped", patch.GetUCappedBottom() ? 1 : 0, patch.GetUCappedTop() ? 1 : 0);
    WriteIntPair(mStream, "VCapped", patch.GetVCappedBottom() ? 1 : 0, patch.GetVCappedTop() ? 1 : 0);
    // Three values per point: unlike the NURBS record below, a patch does not carry the fourth
    // component.
    WriteDoubles(mStream, "Points", PivotedPoints(patch, pivot, false));
    // Here the field holds just the number of materials, while the mesh record uses the same name
    // for a list of indices.
    mStream->FieldWriteI("Materials", patch.GMC(0));
    return true;
}

// If the surface asks for flipped UVs or links, the converter's flipped surface is written in its
// place. That one is temporary and is destroyed before the method returns.
bool VQmtWriterQmt::WriteVQmtNurb(VQmtNurb& surface)
{
    VQmtNurb* flipped = nullptr;
    if (surface.GetApplyFlipUV() || surface.GetApplyFlipLinks()) {
        VQmtGeometryConverter converter(&mManager);
        flipped = converter.FlipNurb(&surface, surface.GetApplyFlipUV(), surface.GetApplyFlipLinks());
    }
    // Falls back to the given surface both when no flip was requested and when the converter
    // returned null.
    VQmtNurb& nurb = flipped != nullptr ? *flipped : surface;
    if (nurb.GetControlPointsCount() > 0) {
        // Type 0 is Periodic and 1 is Closed; every other value is written as Open, so the field
        // always gets two words.
        static const auto form = [](int type) { return type == 0 ? "Periodic" : type == 1 ? "Closed" : "Open"; };
        VQmtXMatrix pivot;
        nurb.GetPivot(pivot);
        mStream->FieldWriteC("Type", "Nurb");
        WriteVQmtGeometry(nurb);
        mStream->FieldWriteI("NurbVersion", 100);
        mStream->FieldWriteBegin("SurfaceDisplay");
        mStream->FieldWriteI(static_cast<int>(nurb.GetSurfaceMode()));
        mStream->FieldWriteI(nurb.GetUStep());
        mStream->FieldWriteI(nurb.GetVStep());
        mStream->FieldWriteEnd();
        WriteIntPair(mStream, "NurbOrder", static_cast<int>(nurb.GetUOrder()), static_cast<int>(nurb.GetVOrder()));
        WriteIntPair(mStream, "Dimensions", nurb.GetUCount(), nurb.GetVCount());
        WriteIntPair(mStream, "Step", nurb.GetUStep(), nurb.GetVStep());
        mStream->FieldWriteBegin("Form");
        mStream->FieldWriteC(form(nurb.GetUType()));
        mStream->FieldWriteC(form(nurb.GetVType()));
        mStream->FieldWriteEnd();
        // The weights travel as they are: 1.0 for every weight would lose a
        // rational surface's shape.
        WriteDoubles(mStream, "Points", PivotedPoints(nurb, pivot, true));
        // Each multiplicity vector is read for as many entries as there are control points in its
        // direction, whereas the knot vectors have counts of their own. A null vector still writes
        // its field, but empty.
        const int* uMultiplicity = nurb.GetUMultiplicityVector();
        const int* vMultiplicity = nurb.GetVMultiplicityVector();
        WriteInts(mStream, "MultiplicityU",
                  uMultiplicity != nullptr ? std::vector<int>(uMultiplicity, uMultiplicity + nurb.GetUCount())
                                           : std::vector<int>());
        WriteInts(mStream, "MultiplicityV",
                  vMultiplicity != nullptr ? std::vector<int>(vMultiplicity, vMultiplicity + nurb.GetVCount())
                                           : std::vector<int>());
        const double* uKnots = nurb.GetUKnotVector();
        const double* vKnots = nurb.GetVKnotVector();
        WriteDoubles(mStream, "KnotVectorU",
                     uKnots != nullptr ? std::vector<double>(uKnots, uKnots + nurb.GetUKnotCount())
                                       : std::vector<double>());
        WriteDoubles(mStream, "KnotVectorV",
                     vKnots != nullptr ? std::vector<double>(vKnots, vKnots + nurb.GetVKnotCount())
                                       : std::vector<double>());
        mStream->FieldWriteI("Materials", surface.GMC(0));
    }
    // Stands outside the control point test, so that the flipped surface is released even if it
    // had no points and nothing was written.
    if (flipped != nullptr)
        flipped->Destroy();
    return true;
}

// ---- Shapes and links ------------------------------------------------------------------------

bool VQmtWriterQmt::WriteVQmtShape(VQmtShape& shape, const char* name, VQmtGeometry& geometry)
{
    VQmtXMatrix pivot;
    geometry.GetPivot(pivot);
    const int count = geometry.GetControlPointsCount();
    const VQmtVector4* base = geometry.GetControlPoints();
    const VQmtVector4* moved = shape.GetControlPoints();
    std::vector<int> indices;
    // Points can be compared only if both arrays exist and have the same length. Otherwise the
    // list stays empty and the shape is written as one that moves nothing.
    if (count == shape.GetControlPointsCount() && base != nullptr && moved != nullptr) {
        for (int i = 0; i < count; ++i) {
            // Exact comparison; a NaN differs.
            if (!(base[i][0] == moved[i][0] && base[i][1] == moved[i][1] && base[i][2] == moved[i][2]))
                indices.push_back(i);
        }
    }
    const bool moving = !indices.empty();
    // A shape that moves nothing still lists point 0 with a zero offset, so its arrays are never
    // empty. The flag is taken beforehand because the list no longer tells the two cases apart.
    if (!moving)
        indices.assign(1, 0);

    mStream->FieldWriteBegin("Shape");
    mStream->FieldWriteC(name != nullptr ? name : "");
    mStream->FieldWriteBlockBegin();
    WriteInts(mStream, "Indexes", indices);
    std::vector<double> offsets;
    for (int index : indices) {
        VQmtVector4 offset(0.0, 0.0, 0.0);
        // Without this test the placeholder index would read point 0 from arrays that may be null
        // or empty.
        if (moving) {
            // Both positions pass through the pivot before the subtraction, so its translation
            // cancels out while rotation and scaling remain. With a translation of (5, 0, 0), a
            // move from (1, 0, 0) to (1, 2, 0) gives (6, 2, 0) less (6, 0, 0), which is (0, 2, 0).
            const VQmtVector4 to = Pivoted(pivot, moved[index]);
            const VQmtVector4 from = Pivoted(pivot, base[index]);
            offset = VQmtVector4(to[0] - from[0], to[1] - from[1], to[2] - from[2]);
        }
        offsets.insert(offsets.end(), {offset[0], offset[1], offset[2]});
    }
    WriteDoubles(mStream, "Vertices", offsets);
    if (geometry.GetAttributeType() == VQmtNodeAttribute::eMesh) {
        const VQmtLayer* ownLayer = geometry.GetLayer(0, E::eNormal);
        const VQmtLayer* theirLayer = shape.GetLayer(0, E::eNormal);
        const VQmtLayerElementNormal* own = ownLayer != nullptr ? ownLayer->GetNormals() : nullptr;
        const VQmtLayerElementNormal* theirs = theirLayer != nullptr ? theirLayer->GetNormals() : nullptr;
        // The loop below uses a control point's index directly as an index into the normals. That
        // holds only for one direct normal per point, so any other arrangement is refused.
        const auto byPoint = [](const VQmtLayerElementNormal* element, int points) {
            return element != nullptr && element->GetMappingMode() == E::eByVertice &&
                   element->GetReferenceMode() == E::eDirect && element->GetDirectArray().GetCount() == points;
        };
        // Both the geometry and the shape must qualify. If not, the field is still written, with a
        // zero offset for every entry in Indexes, so the two lists stay parallel.
        const bool normals = moving && byPoint(own, count) && byPoint(theirs, shape.GetControlPointsCount());
        std::vector<double> normalOffsets;
        for (int index : indices) {
            VQmtVector4 offset(0.0, 0.0, 0.0);
            if (normals) {
                const VQmtVector4 to = Pivoted(pivot, theirs->GetDirectArray().GetAt(index));
                const VQmtVector4 from = Pivoted(pivot, own->GetDirectArray().GetAt(index));
                offset = VQmtVector4(to[0] - from[0], to[1] - from[1], to[2] - from[2]);
            }
            normalOffsets.insert(normalOffsets.end(), {offset[0], offset[1], offset[2]});
        }
        WriteDoubles(mStream, "Normals", normalOffsets);
    }
    mStream->FieldWriteBlockEnd();
    mStream->FieldWriteEnd();
    return true;
}

// Writes one cluster as a Link record. A cluster without a link node has no name to be written
// under, so it is dropped with a warning before any field is opened.
bool VQmtWriterQmt::WriteVQmtLink(VQmtCluster& cluster)
{
    VQmtNode* link = cluster.GetLink();
    if (link == nullptr) {
        Warn("a skin cluster without a link node is left out");
        return false;
    }
    // Stores the node's present name in the cluster, so the name written next is that of the node
    // and not an earlier one. The cluster keeps it afterwards.
    cluster.SetLinkName(link->GetName());
    mStream->FieldWriteBegin("Link");
    mStream->FieldWriteC(cluster.GetLinkName());
    mStream->FieldWriteBlockBegin();
    // Only these two modes write a Mode field; for any other the field is absent.
    if (cluster.GetLinkMode() == VQmtCluster::eADDITIVE)
        mStream->FieldWriteC("Mode", "Additive");
    else if (cluster.GetLinkMode() == VQmtCluster::eTOTAL1)
        mStream->FieldWriteC("Mode", "Total1");
    mStream->FieldWriteBegin("UserData");
    mStream->FieldWriteC(cluster.GetUserDataID());
    mStream->FieldWriteC(cluster.GetUserData());
    mStream->FieldWriteEnd();
    const int count = cluster.GetControlPointIndicesCount();
    const int* indices = cluster.GetControlPointIndices();
    const double* weights = cluster.GetControlPointWeights();
    // Indexes and Weights are parallel: the weight at a position belongs to the control point at
    // the same position. Both are read with the same count.
    WriteInts(mStream, "Indexes", indices != nullptr ? std::vector<int>(indices, indices + count) : std::vector<int>());
    WriteDoubles(mStream, "Weights",
                 weights != nullptr ? std::vector<double>(weights, weights + count) : std::vector<double>());
    // The second matrix is only a buffer for the getters below, which fill it in turn. Each result
    // must be written before the next getter overwrites it.
    VQmtXMatrix linkMatrix, matrix;
    cluster.GetTransformLinkMatrix(linkMatrix);
    // The link matrix has to be fetched first, since Transform is written relative to it.
    // TransformLink then holds that matrix itself, which a reader needs to undo the step.
    WriteMatrix(mStream, "Transform", RelativeTo(cluster.GetTransformMatrix(matrix), linkMatrix));
    WriteMatrix(mStream, "TransformLink", linkMatrix);
    if (cluster.GetAssociateModel() != nullptr) {
        mStream->FieldWriteBegin("AssociateModel");
        mStream->FieldWriteC(cluster.GetAssociateModelName());
        mStream->FieldWriteBlockBegin();
        // Brought relative to the link in the same way as the cluster's own Transform, but kept
        // inside the AssociateModel block, so the two fields of the same name do not clash.
        WriteMatrix(mStream, "Transform", RelativeTo(cluster.GetTransformAssociateModelMatrix(matrix), linkMatrix));
        mStream->FieldWriteBlockEnd();
        mStream->FieldWriteEnd();
    }
    // Written only if it was set, and as it is, not relative to the link.
    if (cluster.IsTransformParentSet())
        WriteMatrix(mStream, "TransformParent", cluster.GetTransformParentMatrix(matrix));
    mStream->FieldWriteBlockEnd();
    mStream->FieldWriteEnd();
    return true;
}
