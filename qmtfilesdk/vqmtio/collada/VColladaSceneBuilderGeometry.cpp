/*
 * Turns a read geometry into a mesh: control points, polygons, normals, texture coordinates,
 * colours and finally the bound materials. By-corner data is written primitive by primitive, then
 * corner by corner, in the order in which BuildMesh adds the polygons, so the n-th item belongs to
 * the mesh's n-th corner. A primitive's mIndices interleaves its inputs: a corner takes mStride
 * entries, and an offset picks the entry of one input. UVSets and SetLayer decide the layer of a
 * coordinate set; BindMaterials asks them too, so textures land beside their coordinates.
 */
#include "vqmtio/collada/VColladaSceneBuilder.h"

#include <algorithm>

#include "base/math/VQmtColor.h"
#include "scene/geometry/VQmtLayer.h"
#include "scene/geometry/VQmtLayerElementArrayTemplate.h"
#include "scene/geometry/VQmtLayerElementNormal.h"
#include "scene/geometry/VQmtLayerElementUV.h"
#include "scene/geometry/VQmtLayerElementVertexColor.h"
#include "scene/geometry/VQmtMesh.h"
#include "scene/graph/VQmtNode.h"
#include "scene/graph/VQmtScene.h"
#include "vqmtio/collada/VColladaDocumentSet.h"
#include "vqmtio/collada/VColladaMeshLayers.h"

using VColladaMeshLayers::Fill;
using VColladaMeshLayers::Layer;

namespace {
typedef VQmtLayerElement E;
} // namespace

namespace {
// The corners of every primitive of a geometry.
size_t CornerCount(const VColladaPrimitive& primitive)
{
    // Polygon sizes 4, 4 and 3 give 11 corners. This is not the length of mIndices, which holds
    // mStride entries for each corner.
    size_t corners = 0;
    for (int size : primitive.mPolygonSizes)
        corners += static_cast<size_t>(size);
    return corners;
}

// The input of a primitive of a semantic (an alias too) and set (any set
// for -1), or null.
const VColladaInput* FindInput(const VColladaPrimitive& primitive, const char* semantic, const char* alias, int set)
{
    // The first match in input order wins. The result points into the primitive, so it lives no
    // longer than the geometry does.
    for (const VColladaInput& input : primitive.mInputs) {
        if ((input.mSemantic == semantic || (alias != nullptr && input.mSemantic == alias)) &&
            (set < 0 || input.mSet == set))
            return &input;
    }
    return nullptr;
}

// Fills a layer element array of count items in place: fill(items).
template <class T, class Fill>
void FillInPlace(VQmtLayerElementArrayTemplate<T>& array, size_t count, Fill fill)
{
    // SetCount sizes the array before it is locked, and fill then writes straight into the memory,
    // so it must write exactly count items. If no pointer is given, the array keeps its size with
    // nothing written by fill; Release is called either way.
    array.Clear();
    array.SetCount(static_cast<int>(count));
    T* items = array.GetLocked();
    if (items != nullptr)
        fill(items);
    array.Release(&items);
}

// Values of one semantic and set by corner, index to direct: the values of
// each source once (in the order of first use) and one default value that
// the corners of primitives without the input share.
template <class T>
void FillIndexed(VQmtLayerElementTemplate<T>& element, const VColladaGeometry& geometry, const char* semantic,
                 const char* alias, int set, T fallback, T (*value)(const double* numbers, int stride))
{
    // Say two primitives use a source of 4 values and a third has no such input. The bases become
    // 0, 0 and 4, and the direct array holds 5 items, the last being the fallback. A corner of the
    // second primitive with index 2 gets 2, and the corners of the third get 4.
    const std::vector<VColladaPrimitive>& primitives = geometry.mPrimitives;
    std::vector<const VColladaInput*> inputs(primitives.size());
    std::vector<int> bases(primitives.size());
    std::map<std::string, int> firstUse;
    // Lists the blocks of the direct array in the order in which count grew, with null for the
    // fallback. The fill below walks this list, so an entry has to be pushed at the same step that
    // advances count, or the bases would point at the wrong values.
    std::vector<const VColladaMeshSource*> order;
    int fallbackIndex = -1;
    int count = 0;
    for (size_t g = 0; g < primitives.size(); ++g) {
        inputs[g] = FindInput(primitives[g], semantic, alias, set);
        if (inputs[g] == nullptr) {
            if (fallbackIndex < 0) {
                fallbackIndex = count++;
                order.push_back(nullptr);
            }
            bases[g] = fallbackIndex;
            continue;
        }
        auto used = firstUse.find(inputs[g]->mSource);
        if (used == firstUse.end()) {
            const VColladaMeshSource& source = geometry.mSources.at(inputs[g]->mSource);
            // The base is the count before this source is added. Primitives that share the source
            // find it here again, so its values are stored once.
            used = firstUse.emplace(inputs[g]->mSource, count).first;
            count += source.mCount;
            order.push_back(&source);
        }
        bases[g] = used->second;
    }
    FillInPlace(element.GetDirectArray(), static_cast<size_t>(count), [&](T* items) {
        for (const VColladaMeshSource* source : order) {
            if (source == nullptr) {
                *items++ = fallback;
                continue;
            }
            // Steps by the source's stride, so numbers beyond those that the value function reads
            // are passed over.
            const double* numbers = source->mNumbers.data();
            for (int i = 0; i < source->mCount; ++i, numbers += source->mStride)
                *items++ = value(numbers, source->mStride);
        }
    });
    size_t corners = 0;
    for (const VColladaPrimitive& primitive : primitives)
        corners += CornerCount(primitive);
    FillInPlace(element.GetIndexArray(), corners, [&](int* items) {
        for (size_t g = 0; g < primitives.size(); ++g) {
            const size_t n = CornerCount(primitives[g]);
            // An empty primitive may hold no index array at all.
            if (n == 0)
                continue;
            if (inputs[g] == nullptr) {
                std::fill(items, items + n, bases[g]);
            } else {
                const size_t stride = static_cast<size_t>(primitives[g].mStride);
                // Starts at this input's entry of the first corner and moves on by a whole corner
                // each time. With a stride of 2 and an offset of 1, the corners read entries 1, 3
                // and 5.
                const int* index = primitives[g].mIndices.data() + inputs[g]->mOffset;
                for (size_t c = 0; c < n; ++c, index += stride)
                    items[c] = bases[g] + *index;
            }
            // Moves on by the primitive's corners whether or not it had the input, which keeps
            // later primitives in step with the polygons.
            items += n;
        }
    });
}

// A source with one number per value gives U alone, and V is 0.
VQmtVector2 UVValue(const double* numbers, int stride)
{
    return VQmtVector2(numbers[0], stride > 1 ? numbers[1] : 0.0);
}

// Colours without a fourth number are opaque: 0.2, 0.4, 0.6 becomes (0.2, 0.4, 0.6, 1).
VQmtColor ColorValue(const double* numbers, int stride)
{
    return VQmtColor(numbers[0], stride > 1 ? numbers[1] : 0.0, stride > 2 ? numbers[2] : 0.0,
                     stride > 3 ? numbers[3] : 1.0);
}
} // namespace

// Builds the mesh without making it the node's attribute, which is left to the caller; the node is
// needed for the materials. Polygons come before the layers because normals, coordinates and
// material indices are counted by them. After a failure past creation the half-built mesh is
// destroyed and null is returned, so the caller has nothing to free.
VQmtMesh* VColladaSceneBuilder::BuildMesh(const VColladaGeometry& geometry, const VColladaInstance& instance,
                                          VQmtNode& node)
{
    VQmtMesh* mesh = VQmtMesh::Create(mPrivate, "");
    if (mesh == nullptr)
        return nullptr;
    const int count = static_cast<int>(geometry.mPositions.size());
    mesh->InitControlPoints(count);
    if (VQmtVector4* points = mesh->GetControlPoints()) {
        for (int i = 0; i < count; ++i) {
            const VQmtVector4& p = geometry.mPositions[static_cast<size_t>(i)];
            // The fourth component is set to 1 whatever the read position holds there.
            points[i] = VQmtVector4(p[0], p[1], p[2], 1.0);
        }
    }
    size_t cornerCount = 0;
    for (const VColladaPrimitive& primitive : geometry.mPrimitives)
        cornerCount += CornerCount(primitive);
    {
        // The vertex indices of all primitives are first gathered in one flat list, without the
        // other inputs between them, as AddPolygons is given plain runs of corners. The block ends
        // the list's life before the layers are filled.
        std::vector<int> corners;
        corners.reserve(cornerCount);
        for (const VColladaPrimitive& primitive : geometry.mPrimitives) {
            const size_t stride = static_cast<size_t>(primitive.mStride);
            const size_t n = CornerCount(primitive);
            if (n == 0)
                continue;
            // mVertexOffset is the place of the position index among the entries of a corner.
            const int* index = primitive.mIndices.data() + primitive.mVertexOffset;
            for (size_t c = 0; c < n; ++c, index += stride)
                corners.push_back(*index);
        }
        // The start of the current primitive's run in corners. Primitives of 8 and 6 corners start
        // at 0 and 8.
        size_t at = 0;
        for (const VColladaPrimitive& primitive : geometry.mPrimitives) {
            const int polygons = static_cast<int>(primitive.mPolygonSizes.size());
            if (polygons > 0 && !mesh->AddPolygons(primitive.mPolygonSizes.data(), polygons, corners.data() + at)) {
                // The reader has checked every size and index: what is left
                // is the mesh's room.
                Error("the polygons of geometry " + geometry.mId + " could not be made: its " +
                      std::to_string(cornerCount) + " corners pass what a mesh holds or the memory left");
                mesh->Destroy();
                return nullptr;
            }
            at += CornerCount(primitive);
        }
    }
    // The first layer is fetched up front because normals and per-vertex colours both go there.
    VQmtLayer* layer0 = Layer(*mesh, 0);
    if (layer0 == nullptr) {
        mesh->Destroy();
        return nullptr;
    }

    // Normals: by corner when a primitive gives them (direct), else the
    // vertices' normals by control point, else computed.
    bool anyNormals = false;
    // The element can carry one name, so it takes that of the first primitive's normal source that
    // is found.
    std::string normalsName;
    for (const VColladaPrimitive& primitive : geometry.mPrimitives) {
        if (const VColladaInput* input = FindInput(primitive, "NORMAL", nullptr, -1)) {
            if (!anyNormals)
                normalsName = geometry.mSources.at(input->mSource).mName;
            anyNormals = true;
        }
    }
    if (anyNormals) {
        VQmtLayerElementNormal* element = VQmtLayerElementNormal::Create(mesh, normalsName.c_str());
        element->SetMappingMode(E::eByPolygonVertex);
        element->SetReferenceMode(E::eDirect);
        // A single primitive with normals is enough to choose this by-corner form, so the array
        // needs an item for every corner of the mesh.
        FillInPlace(element->GetDirectArray(), cornerCount, [&](VQmtVector4* items) {
            for (const VColladaPrimitive& primitive : geometry.mPrimitives) {
                const size_t n = CornerCount(primitive);
                const VColladaInput* input = FindInput(primitive, "NORMAL", nullptr, -1);
                if (n == 0)
                    continue;
                if (input == nullptr) {
                    // Corners of a primitive without normals get a zero vector as a filler, which
                    // keeps the normals of later primitives at their own corners.
                    std::fill(items, items + n, VQmtVector4(0.0, 0.0, 0.0, 1.0));
                } else {
                    const VColladaMeshSource& source = geometry.mSources.at(input->mSource);
                    const size_t stride = static_cast<size_t>(primitive.mStride);
                    const size_t sourceStride = static_cast<size_t>(source.mStride);
                    const int* index = primitive.mIndices.data() + input->mOffset;
                    for (size_t c = 0; c < n; ++c, index += stride) {
                        // The index counts normals, not numbers, so it is multiplied by the
                        // source's stride. Index 3 with a stride of 3 reads numbers 9 to 11.
                        const double* v = source.mNumbers.data() + static_cast<size_t>(*index) * sourceStride;
                        items[c] = VQmtVector4(v[0], sourceStride > 1 ? v[1] : 0.0, sourceStride > 2 ? v[2] : 0.0,
                                               1.0);
                    }
                }
                items += n;
            }
        });
        layer0->SetNormals(element);
    } else if (!geometry.mNormals.empty() && geometry.mNormals.size() == geometry.mPositions.size()) {
        // Taken only when there is one normal per position, since these are matched to control
        // points by index alone.
        mesh->InitNormals(count);
        VQmtLayerElementArrayTemplate<VQmtVector4>* direct = nullptr;
        if (mesh->GetNormals(&direct) && direct != nullptr) {
            FillInPlace(*direct, geometry.mNormals.size(), [&](VQmtVector4* items) {
                for (const VQmtVector4& n : geometry.mNormals)
                    *items++ = VQmtVector4(n[0], n[1], n[2], 1.0);
            });
        }
    } else {
        mesh->ComputeVertexNormals(false);
    }

    // Texture coordinates and colours: each set on the layer of its number;
    // when a set's number is past the layers a mesh may have ("set 100"),
    // the sets of that kind go on layers 0, 1... in the order of their
    // numbers.
    std::set<int> colorSets;
    // Collects the colour sets and warns of inputs that the mesh will not carry. Texture
    // coordinates are skipped because UVSets gathers them below.
    for (const VColladaPrimitive& primitive : geometry.mPrimitives) {
        for (const VColladaInput& input : primitive.mInputs) {
            if (input.mSemantic == "TEXCOORD" || input.mSemantic == "UV")
                continue;
            else if (input.mSemantic == "COLOR")
                colorSets.insert(input.mSet);
            else if (input.mSemantic == "TANGENT" || input.mSemantic == "BINORMAL" ||
                     input.mSemantic == "TEXTANGENT" || input.mSemantic == "TEXBINORMAL")
                WarnOnce("polygons:" + input.mSemantic, input.mSemantic +
                                                           " inputs are not kept: a mesh holds no tangents or "
                                                           "binormals (they follow from its normals and UVs).");
            else if (input.mSemantic != "NORMAL")
                WarnOnce("polygons:" + input.mSemantic, "Unknown property for polygons: " + input.mSemantic);
        }
    }
    // Already cut to kMaxSetLayers sets, so a coordinate input whose set is not in it belongs to a
    // set that was dropped, which is what the next loop reports.
    const std::set<int> uvSets = UVSets(geometry);
    for (const VColladaPrimitive& primitive : geometry.mPrimitives) {
        for (const VColladaInput& input : primitive.mInputs) {
            if ((input.mSemantic == "TEXCOORD" || input.mSemantic == "UV") && uvSets.count(input.mSet) == 0)
                WarnOnce("layers", "geometry " + VColladaDocumentSet::Name(geometry.mId) + " has more than " +
                                       std::to_string(kMaxSetLayers) +
                                       " sets of one kind; the sets past them are left out.");
        }
    }
    if (static_cast<int>(colorSets.size()) > kMaxSetLayers) {
        WarnOnce("layers", "geometry " + VColladaDocumentSet::Name(geometry.mId) + " has more than " +
                               std::to_string(kMaxSetLayers) + " sets of one kind; the sets past them are left out.");
        // The set is sorted, so cutting from the end keeps the lowest set numbers.
        colorSets.erase(std::next(colorSets.begin(), kMaxSetLayers), colorSets.end());
    }
    // The name of the first source of a semantic and set.
    auto sourceName = [&](const char* semantic, const char* alias, int set) {
        for (const VColladaPrimitive& primitive : geometry.mPrimitives) {
            if (const VColladaInput* input = FindInput(primitive, semantic, alias, set))
                return geometry.mSources.at(input->mSource).mName;
        }
        return std::string();
    };
    // The sets run in rising order, and the layer comes from SetLayer, the same function that
    // later places the textures.
    for (int set : uvSets) {
        VQmtLayer* layer = Layer(*mesh, SetLayer(uvSets, set));
        if (layer == nullptr)
            continue;
        // A set may draw on several sources across the primitives; the name is that of the first
        // one.
        VQmtLayerElementUV* element =
            VQmtLayerElementUV::Create(mesh, sourceName("TEXCOORD", "UV", set).c_str());
        element->SetMappingMode(E::eByPolygonVertex);
        element->SetReferenceMode(E::eIndexToDirect);
        // Corners of primitives that lack this set share a single (0, 0).
        FillIndexed<VQmtVector2>(*element, geometry, "TEXCOORD", "UV", set, VQmtVector2(0.0, 0.0), UVValue);
        layer->SetUVs(element, E::eDiffuseTextures);
    }
    // Colour sets are numbered apart from coordinate sets. A high colour set number can renumber
    // the colours while the coordinates stay on the layers of their own numbers.
    for (int set : colorSets) {
        VQmtLayer* layer = Layer(*mesh, SetLayer(colorSets, set));
        if (layer == nullptr)
            continue;
        VQmtLayerElementVertexColor* element =
            VQmtLayerElementVertexColor::Create(mesh, sourceName("COLOR", nullptr, set).c_str());
        element->SetMappingMode(E::eByPolygonVertex);
        element->SetReferenceMode(E::eIndexToDirect);
        // Corners without a colour input get opaque black.
        FillIndexed<VQmtColor>(*element, geometry, "COLOR", nullptr, set, VQmtColor(0.0, 0.0, 0.0, 1.0), ColorValue);
        layer->SetVertexColors(element);
    }
    // Colours given per vertex are used only when no primitive brings a colour set, and only with
    // one colour per position. They are mapped by control point, so they need no index array.
    if (colorSets.empty() && !geometry.mColors.empty() && geometry.mColors.size() == geometry.mPositions.size()) {
        VQmtLayerElementVertexColor* element = VQmtLayerElementVertexColor::Create(mesh, "");
        element->SetMappingMode(E::eByVertice);
        element->SetReferenceMode(E::eDirect);
        Fill(element->GetDirectArray(), geometry.mColors);
        layer0->SetVertexColors(element);
    }
    // Comes last because it writes one index per polygon and puts textures on the layers of the
    // coordinate sets.
    BindMaterials(geometry, instance, *mesh, node);
    return mesh;
}

// Depends on nothing but the geometry, so BuildMesh and BindMaterials get the same sets and choose
// the same layers. Sets past the limit are dropped from the high end.
std::set<int> VColladaSceneBuilder::UVSets(const VColladaGeometry& geometry)
{
    std::set<int> sets;
    for (const VColladaPrimitive& primitive : geometry.mPrimitives) {
        for (const VColladaInput& input : primitive.mInputs) {
            if (input.mSemantic == "TEXCOORD" || input.mSemantic == "UV")
                sets.insert(input.mSet);
        }
    }
    if (static_cast<int>(sets.size()) > kMaxSetLayers)
        sets.erase(std::next(sets.begin(), kMaxSetLayers), sets.end());
    return sets;
}

// Gives -1 for a set that is not listed. Sets 0 and 2 stay on layers 0 and 2, leaving layer 1
// without them. If the sets are 1 and 100, and 100 is past the limit, they move together to layers
// 0 and 1.
int VColladaSceneBuilder::SetLayer(const std::set<int>& sets, int set)
{
    const auto found = sets.find(set);
    if (found == sets.end())
        return -1;
    // The largest number decides for the whole kind: one set past the limit renumbers all of them.
    // The set cannot be empty here, because the lookup above has found a member.
    if (*sets.rbegin() < kMaxSetLayers)
        return set;
    return static_cast<int>(std::distance(sets.begin(), found));
}
