// Meshes: the geometry element with its sources and primitives, and the
// node's instance of it or of its controllers.

#include "vqmtio/collada/VQmtWriterCollada.h"

#include <libxml/xmlsave.h>
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <climits>
#include <cerrno>
#include <cmath>
#include <cstdio>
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
#include "scene/geometry/VQmtCluster.h"
#include "scene/geometry/VQmtLayer.h"
#include "scene/geometry/VQmtLayerElementArrayTemplate.h"
#include "scene/geometry/VQmtLayerElementMaterial.h"
#include "scene/geometry/VQmtLayerElementUV.h"
#include "scene/geometry/VQmtMesh.h"
#include "scene/geometry/VQmtShape.h"
#include "scene/geometry/VQmtSkin.h"
#include "scene/graph/VQmtNode.h"
#include "vqmtio/collada/VColladaRawText.h"
#include "vqmtio/collada/VColladaReadUtilities.h"
#include "vqmtio/collada/VColladaWriteUtilities.h"
#include "vqmtio/collada/VColladaWriterHelpers.h"
#include "vqmtio/collada/VColladaWelding.h"


using namespace colladawriter;

namespace {
// The written value of a coordinate: one that is not a number is written as 0.
double Written(double value)
{
    // Infinities are replaced here as well as NaN, since isfinite refuses both.
    return std::isfinite(value) ? value : 0.0;
}

uint64_t HashXYZ(const VQmtVector4& v, uint64_t hash = 0)
{
    // The hash covers the written values of the first three components and leaves the fourth out.
    // SameXYZ compares the same values, and the two must stay in step: vectors that compare equal
    // have to hash equal, or the welding could miss them.
    for (int i = 0; i < 3; ++i)
        hash = VColladaWelding::Mix(hash, Written(v[i]));
    return hash;
}

bool SameXYZ(const VQmtVector4& a, const VQmtVector4& b)
{
    for (int i = 0; i < 3; ++i)
        if (!VColladaWelding::SameBits(Written(a[i]), Written(b[i])))
            return false;
    return true;
}

// The items written once each, by their bits; the welding says where each went.
template <class T>
std::vector<T> WeldItems(const std::vector<T>& items, VColladaWelding& welding)
{
    // welding is filled for the caller, who keeps it to turn an item's number into its written
    // number through IndexOf. Items A, B, A give two written items, and both As lead to the same
    // one.
    welding.Weld(
        static_cast<int>(items.size()),
        [&items](int i) { return VColladaWelding::Mix(0, items[static_cast<size_t>(i)]); },
        [&items](int a, int b) {
            return VColladaWelding::SameBits(items[static_cast<size_t>(a)], items[static_cast<size_t>(b)]);
        });
    std::vector<T> written;
    written.reserve(static_cast<size_t>(welding.WrittenCount()));
    for (int item : welding.Written())
        written.push_back(items[static_cast<size_t>(item)]);
    return written;
}

// How the items of a layer element are found for one corner: the item
// number in the element's direct array, or -1 when the element names none.
class CornerItems
{
public:
    template <class T>
    explicit CornerItems(const VQmtLayerElementTemplate<T>* element)
    {
        // Without an element the defaults stay: mCount is 0, so Present gives false, and At gives
        // -1 for every corner.
        if (element == nullptr)
            return;
        mCount = element->GetDirectArray().GetCount();
        mMapping = element->GetMappingMode();
        mReference = element->GetReferenceMode();
        // Both indexed reference modes go through the index array; with direct reference the
        // mapped number is already the item number, and no copy is made.
        if (mReference != E::eDirect)
            mIndex = Items(element->GetIndexArray());
    }

    bool Present() const { return mCount > 0; }

    // corner counts through the corners of all polygons, point is a control point and polygon a
    // polygon number; the mapping mode picks which of them counts. In the indexed modes that
    // number is first looked up in mIndex. Example by polygon vertex: corner 4 with the index
    // array 0 1 2 0 2 3 gives item 2, or -1 if the direct array holds just two items. Both steps
    // check their range, so a bad index ends as -1 and not as a read outside an array.
    int At(int corner, int point, int polygon) const
    {
        int at = -1;
        switch (mMapping) {
        case E::eByVertice:
            at = point;
            break;
        case E::eByPolygonVertex:
            at = corner;
            break;
        case E::eByPolygon:
            at = polygon;
            break;
        case E::eAllSame:
            at = 0;
            break;
        default:
            return -1;
        }
        if (mReference != E::eDirect)
            at = at >= 0 && static_cast<size_t>(at) < mIndex.size() ? mIndex[static_cast<size_t>(at)] : -1;
        return at >= 0 && at < mCount ? at : -1;
    }

private:
    // Size of the direct array, and so the limit below which At's results lie.
    int mCount = 0;
    E::EMappingMode mMapping = E::eNoMappingInformation;
    E::EReferenceMode mReference = E::eDirect;
    std::vector<int> mIndex;
};
} // namespace

bool VQmtWriterCollada::AllTriangles(const VQmtMesh& mesh)
{
    // Stops at the first polygon of another size. A mesh without polygons counts as all triangles.
    for (int p = 0; p < mesh.GetPolygonCount(); ++p)
        if (mesh.GetPolygonSize(p) != 3)
            return false;
    return true;
}

// original is only read, to learn which objects it shares with the copy; they are told apart by
// address. With a null original, everything listed from the copy is destroyed. The copy itself is
// gone on return, so the caller must not use it again.
void VQmtWriterCollada::DestroyCopy(VQmtMesh* copy, const VQmtGeometry* original)
{
    // What the copy made of its own: deformers, their clusters and shapes
    // that the original does not hold.
    std::set<const VQmtObject*> kept;
    for (int i = 0; original != nullptr && i < original->GetDeformerCount(); ++i) {
        const VQmtDeformer* deformer = original->GetDeformer(i);
        kept.insert(deformer);
        if (const VQmtSkin* skin = dynamic_cast<const VQmtSkin*>(deformer))
            for (int c = 0; c < skin->GetClusterCount(); ++c)
                kept.insert(skin->GetCluster(c));
    }
    for (int i = 0; original != nullptr && i < original->GetShapeCount(); ++i)
        kept.insert(original->GetShape(i));
    // The copy's parts are listed in full before the first Destroy, so that no loop walks a skin
    // or mesh whose parts are already going.
    std::vector<VQmtObject*> made;
    for (int i = 0; i < copy->GetDeformerCount(); ++i) {
        VQmtDeformer* deformer = copy->GetDeformer(i);
        if (VQmtSkin* skin = dynamic_cast<VQmtSkin*>(deformer))
            for (int c = 0; c < skin->GetClusterCount(); ++c)
                made.push_back(skin->GetCluster(c));
        made.push_back(deformer);
    }
    for (int i = 0; i < copy->GetShapeCount(); ++i)
        made.push_back(copy->GetShape(i));
    // Clusters before their skin, all before the copy that holds them.
    std::set<VQmtObject*> destroyed;
    // The insert into destroyed keeps an object that is listed twice, such as a cluster held by
    // two skins, from being destroyed twice. Null entries are passed over.
    for (VQmtObject* object : made)
        if (object != nullptr && kept.count(object) == 0 && destroyed.insert(object).second)
            object->Destroy();
    copy->Destroy();
}

// Writes the geometry first, then the morph, then the skin, because each later element names an
// earlier one as its source. The instance put under element refers to the last link of that chain:
// the skin if there is one, else the morph, else the geometry itself.
void VQmtWriterCollada::ExportMeshInstance(xmlNode* element, VQmtNode* node, VQmtMesh* mesh)
{
    const std::string geometryId = MakeId(mNodeIds[node] + "-lib");
    // Every control point is a position of its own: points at one place
    // that the scene keeps apart (two faces back to back, a seam) stay
    // apart, so that no face loses its corners to another's.
    mPoints.Identity(mesh->GetControlPointsCount());
    std::set<std::string> symbols;
    // symbols comes back with the materials that the written primitives name, so the bindings
    // below can be chosen only after this call. If no geometry was written, the node gets no
    // instance.
    if (ExportGeometry(node, mesh, geometryId, nullptr, &symbols) == nullptr)
        return;
    std::string controller;
    if (mesh->GetShapeCount() > 0)
        controller = ExportMorph(node, mesh, geometryId);
    if (ClusterCount(mesh) > 0) {
        // With both shapes and clusters, the skin's source is the morph, and the morph's source is
        // the geometry. An empty result leaves controller as it was, so a skin that cannot be
        // written does not cost the mesh its morph.
        const std::string skin = ExportSkin(node, mesh, controller.empty() ? geometryId : controller);
        if (!skin.empty())
            controller = skin;
    }
    xmlNode* instance = Child(element, controller.empty() ? "instance_geometry" : "instance_controller");
    Attribute(instance, "url", "#" + (controller.empty() ? geometryId : controller));
    // The default materials of the textures that stand without the model's
    // material come first, then the node's materials.
    std::vector<std::string> bindings;
    // Only symbols that a primitive uses are bound.
    for (const std::string& id : DefaultMaterialsOfItems(mesh))
        if (symbols.count(id) != 0 && std::find(bindings.begin(), bindings.end(), id) == bindings.end())
            bindings.push_back(id);
    // A material that fills two slots of the node, or that was already bound as a default, is
    // bound once. Materials without an entry in mMaterialIds are passed over.
    for (int i = 0; i < node->GetMaterialCount(); ++i) {
        auto found = mMaterialIds.find(node->GetMaterial(i));
        if (found != mMaterialIds.end() && symbols.count(found->second) != 0 &&
            std::find(bindings.begin(), bindings.end(), found->second) == bindings.end())
            bindings.push_back(found->second);
    }
    // Collada's bind_material needs at least one instance_material, so without bindings the
    // element is left out altogether.
    if (bindings.empty())
        return;
    xmlNode* common = Child(Child(instance, "bind_material"), "technique_common");
    for (const std::string& id : bindings) {
        xmlNode* bound = Child(common, "instance_material");
        Attribute(bound, "symbol", id);
        Attribute(bound, "target", "#" + id);
        // The texture coordinate set that each layer's textures name.
        for (int l = 0; l < mesh->GetLayerCount(); ++l) {
            // The layer number serves as the set number, as it does for the TEXCOORD inputs in
            // ExportGeometry. Layers 0 and 2 with texture coordinates give CHANNEL0 with set 0 and
            // CHANNEL2 with set 2, without closing the gap.
            if (mesh->GetLayer(l) == nullptr || mesh->GetLayer(l)->GetUVs(E::eDiffuseTextures) == nullptr)
                continue;
            xmlNode* input = Child(bound, "bind_vertex_input");
            Attribute(input, "semantic", "CHANNEL" + std::to_string(l));
            Attribute(input, "input_semantic", "TEXCOORD");
            Attribute(input, "input_set", std::to_string(l));
        }
    }
}

// Writes one geometry element under the given id, with the mesh's polygons and layers. points
// replaces the mesh's control points when a morph target is written and must then hold as many;
// null means the mesh's own. symbols, if given, collects the material symbols used by the
// primitives. The callers test the returned node only for null, which means that the element did
// not get into the document.
xmlNode* VQmtWriterCollada::ExportGeometry(VQmtNode* node, VQmtMesh* mesh, const std::string& id,
                                           const VQmtVector4* points, std::set<std::string>* symbols)
{
    const int pointCount = mesh->GetControlPointsCount();
    if (points == nullptr)
        points = mesh->GetControlPoints();
    // Without a point array there is nothing to read, so the position source is written empty
    // instead of following a null pointer.
    const int positionCount = points != nullptr && pointCount > 0 ? pointCount : 0;
    // The points of the mesh, one position each (its shapes' points follow
    // the same order, so that a morph's targets match their base).
    if (mPoints.ItemCount() != positionCount)
        mPoints.Identity(positionCount);
    // Holds, for each written position, the control point it comes from; IndexOf further down goes
    // the opposite way.
    const std::vector<int>& writtenPoints = mPoints.Written();
    // A coordinate that is not a finite number is written as 0; its point
    // stays a vertex of its own, which the warning names.
    int nonFinite = 0, first = -1;
    // The whole array is counted before anything is written, so that one warning can name the
    // total and the first point concerned, instead of one warning per point.
    for (int p = 0; p < positionCount; ++p)
        if (!std::isfinite(points[p][0]) || !std::isfinite(points[p][1]) || !std::isfinite(points[p][2])) {
            if (nonFinite++ == 0)
                first = p;
        }
    if (nonFinite > 0) {
        std::string read, written;
        for (int i = 0; i < 3; ++i) {
            char text[32];
            std::snprintf(text, sizeof(text), "%g", points[first][i]);
            read += (i > 0 ? " " : "") + std::string(text);
            written += (i > 0 ? " " : "") + DAE_NumberText(Written(points[first][i]));
        }
        AddNotificationWarning("Node " + std::string(node->GetName()) + " has " + std::to_string(nonFinite) +
                               (nonFinite == 1 ? " point" : " points") +
                               " whose position is not finite: each coordinate that is not finite is written as 0 "
                               "(point " +
                               std::to_string(first) + ", " + read + ", is written at " + written +
                               "), and every point keeps its own vertex.");
    }
    // The positions are read from the mesh as they are written, a coordinate
    // that is not a number as 0.
    const auto readPositions = [points, &writtenPoints](int start, int count, VQmtVector4* items) {
        // start counts written positions, not control points: with start 100, k = 2 fetches
        // written position 102, whose control point writtenPoints gives. The values are changed in
        // the caller's buffer, so the mesh keeps its own.
        for (int k = 0; k < count; ++k) {
            items[k] = points[writtenPoints[static_cast<size_t>(start + k)]];
            for (int i = 0; i < 3; ++i)
                if (!std::isfinite(items[k][i]))
                    items[k][i] = 0.0;
        }
        return count;
    };

    // The element is built outside the document and belongs to held until Adopt near the end.
    // Leaving early therefore frees the whole tree and leaves no partial geometry in the library.
    XmlNodeHeld held(xmlNewDocNode(mDocument, nullptr, X("geometry"), nullptr), xmlFreeNode);
    xmlNode* geometry = held.get();
    Attribute(geometry, "id", id);
    Attribute(geometry, "name", mNodeIds[node] + "Mesh");
    xmlNode* meshElement = Child(geometry, "mesh");
    DAE_ExportSource14(meshElement, (id + "-Position").c_str(), positionCount > 0 ? mPoints.WrittenCount() : 0,
                       readPositions);

    // The sources of every layer, and how a corner finds its item in each.
    struct Input
    {
        const char* mSemantic;
        std::string mSource;
        // The layer number for texture coordinates and colours; -1 for normals, which are written
        // without a set.
        int mSet;
        // Finds the item in the scene's array; mWelding then turns it into the number in the
        // written source. The two are used in that order for every corner.
        CornerItems mItems;
        // Equal items are written once.
        VColladaWelding mWelding;
    };
    std::vector<Input> inputs;
    const int layers = mesh->GetLayerCount();
    // One pass per kind, so that the inputs are grouped by kind and not by layer. Two layers that
    // both have normals and texture coordinates give Normal0, Normal1, UV0, UV1, which take the
    // offsets 1 to 4 in the primitives.
    for (int pass = 0; pass < 3; ++pass) {
        for (int l = 0; l < layers; ++l) {
            const VQmtLayer* layer = mesh->GetLayer(l);
            if (layer == nullptr)
                continue;
            const std::string number = std::to_string(l);
            if (pass == 0 && layer->GetNormals() != nullptr) {
                CornerItems items(layer->GetNormals());
                // An element without items gets neither a source nor an input, so the corner lists
                // hold no column for it.
                if (!items.Present())
                    continue;
                const std::string source = id + "-Normal" + number;
                const VQmtLayerElementArrayTemplate<VQmtVector4>& normals = layer->GetNormals()->GetDirectArray();
                // Read an item at a time, so that they are never copied whole.
                VColladaWelding welding;
                welding.Weld(
                    normals.GetCount(), [&normals](int i) { return HashXYZ(normals.GetAt(i)); },
                    [&normals](int a, int b) { return SameXYZ(normals.GetAt(a), normals.GetAt(b)); });
                // This reference points into welding, so the source has to be written before
                // welding is moved into inputs.
                const std::vector<int>& written = welding.Written();
                DAE_ExportSource14(meshElement, source.c_str(), welding.WrittenCount(),
                                   [&normals, &written](int start, int count, VQmtVector4* items) {
                                       for (int k = 0; k < count; ++k)
                                           items[k] = normals.GetAt(written[static_cast<size_t>(start + k)]);
                                       return count;
                                   });
                inputs.push_back(Input{"NORMAL", source, -1, items, std::move(welding)});
            } else if (pass == 1 && layer->GetUVs(E::eDiffuseTextures) != nullptr) {
                const VQmtLayerElementUV* uvs = layer->GetUVs(E::eDiffuseTextures);
                CornerItems items(uvs);
                if (!items.Present())
                    continue;
                const std::string source = id + "-UV" + number;
                VColladaWelding welding;
                // WeldItems fills welding while it builds the source's items, which is why welding
                // can be moved into the input only on the next line.
                DAE_ExportSource14(meshElement, source.c_str(), WeldItems(Items(uvs->GetDirectArray()), welding));
                inputs.push_back(Input{"TEXCOORD", source, l, items, std::move(welding)});
            } else if (pass == 2 && layer->GetVertexColors() != nullptr) {
                CornerItems items(layer->GetVertexColors());
                if (!items.Present())
                    continue;
                const std::string source = id + "-VertexColors" + number;
                VColladaWelding welding;
                DAE_ExportSource14(meshElement, source.c_str(),
                                   WeldItems(Items(layer->GetVertexColors()->GetDirectArray()), welding));
                inputs.push_back(Input{"COLOR", source, l, items, std::move(welding)});
            }
        }
    }
    // The primitives refer to this element by its id and not to the position source directly, as
    // Collada asks of the VERTEX input.
    xmlNode* vertices = Child(meshElement, "vertices");
    Attribute(vertices, "id", id + "-Vertex");
    DAE_AddInput14(vertices, "POSITION", (id + "-Position").c_str(), -1, -1);

    // Polygons go to the default material of their layer-0 diffuse texture
    // when it stands without the model's material, else to the material of
    // their layer-0 material item.
    const VQmtLayer* layer0 = layers > 0 ? mesh->GetLayer(0) : nullptr;
    const VQmtLayerElementMaterial* materialElement = layer0 != nullptr ? layer0->GetMaterials() : nullptr;
    const int materials = materialElement != nullptr ? node->GetMaterialCount() : 0;
    std::vector<int> materialIndices;
    if (materialElement != nullptr)
        materialIndices = Items(materialElement->GetIndexArray());
    const bool byPolygon = materialElement != nullptr && materialElement->GetMappingMode() == E::eByPolygon;
    auto polygonMaterial = [&](int polygon) -> int {
        if (materials <= 0)
            return -1;
        // Any mapping other than by polygon uses the first index for the whole mesh. A missing
        // index, or one outside the node's materials, falls back to material 0: with two
        // materials, index 5 gives 0.
        const int at = byPolygon ? polygon : 0;
        const int index = at < static_cast<int>(materialIndices.size()) ? materialIndices[static_cast<size_t>(at)] : 0;
        return index >= 0 && index < materials ? index : 0;
    };

    const int polygons = mesh->GetPolygonCount();
    // Running sum of the polygon sizes: sizes 3, 4, 3 give 0, 3, 7, 10. Corner c of polygon p is
    // firstCorner[p] + c, the corner number that CornerItems::At expects.
    std::vector<int> firstCorner(static_cast<size_t>(polygons) + 1, 0);
    for (int p = 0; p < polygons; ++p)
        firstCorner[static_cast<size_t>(p) + 1] = firstCorner[static_cast<size_t>(p)] + mesh->GetPolygonSize(p);

    const std::vector<std::string> itemDefaults = DefaultMaterialsOfItems(mesh);
    // The distinct symbols in order of first use; their places are the first group numbers. Items
    // A, empty, B, A give A, B.
    std::vector<std::string> defaults;
    for (const std::string& symbol : itemDefaults)
        if (!symbol.empty() && std::find(defaults.begin(), defaults.end(), symbol) == defaults.end())
            defaults.push_back(symbol);
    const CornerItems textureItems(layer0 != nullptr ? layer0->GetTextures(E::eDiffuseTextures) : nullptr);
    const int defaultGroups = static_cast<int>(defaults.size());
    // Groups are numbered with the defaults first and the node's materials after them. With two
    // defaults and three materials, groups 0 and 1 are defaults, and material 1 is group 3.
    // Without materials, the starting value stands for a single last group that carries no symbol.
    std::vector<int> groupOf(static_cast<size_t>(polygons), defaultGroups);
    for (int p = 0; p < polygons; ++p) {
        // The polygon's first corner decides for the whole polygon. A polygon without corners has
        // no vertex to ask for and gets -1.
        const int item = mesh->GetPolygonSize(p) > 0
                             ? textureItems.At(firstCorner[static_cast<size_t>(p)], mesh->GetPolygonVertex(p, 0), p)
                             : -1;
        const std::string symbol = item >= 0 && static_cast<size_t>(item) < itemDefaults.size()
                                       ? itemDefaults[static_cast<size_t>(item)]
                                       : std::string();
        if (!symbol.empty())
            groupOf[static_cast<size_t>(p)] =
                static_cast<int>(std::find(defaults.begin(), defaults.end(), symbol) - defaults.begin());
        else if (materials > 0)
            groupOf[static_cast<size_t>(p)] = defaultGroups + polygonMaterial(p);
    }

    // The valid polygons of each group; a polygon that names no valid point
    // is left out.
    const int groups = defaultGroups + (materials > 0 ? materials : 1);
    std::vector<std::vector<int>> members(static_cast<size_t>(groups));
    for (int p = 0; p < polygons; ++p) {
        const int size = mesh->GetPolygonSize(p);
        // One corner outside the point range, or fewer than three corners, is enough to leave the
        // polygon out. Its corners still count in firstCorner, so the polygons after it keep their
        // corner numbers and find the right layer items.
        bool named = size >= 3;
        for (int c = 0; named && c < size; ++c) {
            const int point = mesh->GetPolygonVertex(p, c);
            named = point >= 0 && point < pointCount;
        }
        if (!named) {
            AddNotificationWarning("Node " + std::string(node->GetName()) + ": polygon " + std::to_string(p) +
                 " names no valid point and is left out.");
            continue;
        }
        const int group = groupOf[static_cast<size_t>(p)];
        if (group >= 0 && group < groups)
            members[static_cast<size_t>(group)].push_back(p);
    }
    for (int group = 0; group < groups; ++group) {
        // A group without polygons writes no primitive (and binds nothing).
        const std::vector<int>& list = members[static_cast<size_t>(group)];
        if (list.empty())
            continue;
        std::string symbol;
        if (group < defaultGroups) {
            symbol = defaults[static_cast<size_t>(group)];
        } else if (materials > 0) {
            VQmtSurfaceMaterial* material = node->GetMaterial(group - defaultGroups);
            if (material == nullptr)
                continue;
            symbol = ExportMaterial(material);
        }
        // Reached only for groups that have polygons to write, so ExportMeshInstance binds no
        // material that no primitive names. Empty symbols are kept out of the set, which also
        // drops the empty entries of the default materials there.
        if (symbols != nullptr && !symbol.empty())
            symbols->insert(symbol);
        // All triangles: one index list; otherwise a corner count per polygon
        // and one index list.
        bool triangles = true;
        // Decided per group: one quad turns its own group into a polylist, while the other groups
        // of the mesh can still be written as triangles.
        for (int p : list)
            triangles = triangles && mesh->GetPolygonSize(p) == 3;
        xmlNode* element = Child(meshElement, triangles ? "triangles" : "polylist");
        if (!symbol.empty())
            Attribute(element, "material", symbol);
        Attribute(element, "count", std::to_string(list.size()));
        DAE_AddInput14(element, "VERTEX", (id + "-Vertex").c_str(), 0, -1);
        // Offset 0 is the vertex and input i has offset i + 1, so a corner takes inputs.size() + 1
        // numbers. The loop that fills p has to write them in this same order.
        for (size_t i = 0; i < inputs.size(); ++i)
            DAE_AddInput14(element, inputs[i].mSemantic, inputs[i].mSource.c_str(), static_cast<int>(i) + 1,
                           inputs[i].mSet);
        // The lists go into the document as they are formatted, without copies.
        VColladaRawText text;
        if (!triangles) {
            text.Reserve(list.size() * 2);
            for (int p : list) {
                text.AppendInteger(mesh->GetPolygonSize(p));
                text.Append(' ');
            }
            text.DropLast();
            // The same text is filled again for p below, which relies on Attach leaving it empty.
            text.Attach(Child(element, "vcount"));
        }
        size_t corners = 0;
        for (int p : list)
            corners += static_cast<size_t>(mesh->GetPolygonSize(p));
        // Room for eight characters per number, blank included: 100 triangles with two inputs have
        // 300 corners of three numbers, which makes 7200.
        text.Reserve(corners * (inputs.size() + 1) * 8);
        for (int p : list) {
            const int size = mesh->GetPolygonSize(p);
            for (int c = 0; c < size; ++c) {
                const int point = mesh->GetPolygonVertex(p, c);
                text.AppendInteger(mPoints.IndexOf(point));
                text.Append(' ');
                for (const Input& input : inputs) {
                    // Two steps: At gives the item in the scene's array, and IndexOf its place
                    // among the written ones. If corner 4 uses item 7, and item 7 was written as
                    // number 3, then 3 goes into the list. The corner number is the one in the
                    // whole mesh, not in this group.
                    const int item = input.mWelding.IndexOf(input.mItems.At(firstCorner[static_cast<size_t>(p)] + c, point, p));
                    // A corner without an item takes the first one, so the list keeps its shape.
                    text.AppendInteger(item >= 0 ? item : 0);
                    text.Append(' ');
                }
            }
        }
        // Each number is followed by a blank, so the last one is taken off. There is always one to
        // take, since empty groups were passed over and every listed polygon has at least three
        // corners.
        text.DropLast();
        text.Attach(Child(element, "p"));
    }
    // The finished element enters the library here, in one step. On failure the caller gets null
    // and writes no instance or target for it.
    if (!Adopt(Library(mGeometries, "library_geometries"), held))
        return nullptr;
    // A morph target brings its own points and skips this, so the mesh's textures are exported
    // with the base geometry and not again for each shape.
    if (points == nullptr || points == mesh->GetControlPoints())
        ExportMeshTextures(node, mesh);
    return geometry;
}
