/*
 * Keeps the polygon mesh of a scene node and carries it between two forms: the live HostMesh
 * object and the flat number and text arrays of four hidden plugs. live() and load() read the
 * plugs through parse(), and settle() writes them back through plugValues() once the node is
 * flagged as ahead, so those two must agree on the layout. New faces enter through setTopology(),
 * which renumbers the edges and resets the per-face-vertex data. Lookup tables and evaluated
 * normals are derived on demand from the public arrays and cached in the mesh, so a change to
 * those arrays has to drop them.
 */
#include "host/HostMesh.h"
#include "base/core/VThreadScratch.h"

#include "host/HostAttribute.h"
#include "host/HostFreshArray.h"
#include "host/HostNode.h"
#include "values/HostPlugAddress.h"
#include "host/HostScene.h"
#include "host/HostTypeRegistry.h"
#include "host/HostValue.h"
#include "host/HostSceneAccess.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <sstream>
#include <utility>

namespace hoxa {

namespace {

using detail::kDoubleArrayData;
const int kStringArrayData = 6;

using detail::plugOf;

// The node's plugs a mesh is kept in, in the order of plugValues.
constexpr const char* kPlugNames[] = {"meshData", "uvSetNames", "meshLook", "meshBlindData"};

// Reads counted runs from the saved array, never past its end.
class MeshArrayReader
{
public:
    // Keeps only a reference, so the vector must outlive the reader.
    explicit MeshArrayReader(const std::vector<double>& d) : mData(d) {}
    // Reads a count and checks that n items of per values each are still there. With per 3, a
    // count of 4 needs 12 more values. A true result is what entitles the caller to that many
    // unchecked next() calls.
    bool count(size_t& n, size_t per = 1)
    {
        if (mPos >= mData.size()) {
            return false;
        }
        double v = mData[mPos++];
        // Written as a negated comparison so that NaN is refused along with negatives. The upper
        // bound also keeps n * per small enough not to wrap.
        if (!(v >= 0) || v > static_cast<double>(HostMesh::kMaxItems)) {
            return false;
        }
        n = static_cast<size_t>(v);
        return n * per <= mData.size() - mPos;
    }
    // Has no bounds check of its own: call it only for values a successful count() has covered.
    double next() { return mData[mPos++]; }
    // Reads a position into a list of the given size, so the value must be strictly below size,
    // and a size of 0 refuses whatever is read. The read position moves on only when the value is
    // accepted.
    bool index(size_t& i, size_t size)
    {
        if (mPos >= mData.size() || !(mData[mPos] >= 0) || mData[mPos] >= static_cast<double>(size)) {
            return false;
        }
        i = static_cast<size_t>(mData[mPos++]);
        return true;
    }

private:
    const std::vector<double>& mData;
    size_t mPos = 0;
};

} // namespace

// Adds the hidden attributes that hold a saved mesh. The long names here must match kPlugNames,
// since plugs are looked up by those names. A failure ends the process.
void HostMesh::extend(HostTypeRegistry& registry)
{
    std::string error;
    if (!registry.addAttributes("mesh",
                                "meshData/hmd:doubleArray!h;uvSetNames/uvsn:stringArray!h;"
                                "meshLook/hml:doubleArray!h;meshBlindData/hmb:stringArray!h",
                                &error)) {
        std::fprintf(stderr, "hoxa: meshes: %s\n", error.c_str());
        std::abort();
    }
}

// Returns the lookup tables, rebuilding them when an array size differs from the one they were
// built for. Corners and edges are grouped by vertex with a counting sort, which takes a fixed
// number of passes over the arrays.
const HostMesh::Index& HostMesh::index() const
{
    // Only sizes are compared. Connects rewritten in place with the same length would pass this
    // test, so such a change has to reset mIndex itself.
    if (mIndex && mIndex->countCount == counts.size() && mIndex->connectCount == connects.size() &&
        mIndex->edgeCount == edges.size()) {
        return *mIndex;
    }
    auto built = std::make_shared<Index>();
    built->countCount = counts.size();
    built->connectCount = connects.size();
    built->edgeCount = edges.size();
    // One entry more than there are faces, so that face f spans offsets[f] to offsets[f + 1], the
    // last face included. Counts {4, 3} give {0, 4, 7}.
    built->offsets.reserve(counts.size() + 1);
    size_t offset = 0;
    for (int count : counts) {
        built->offsets.push_back(offset);
        offset += static_cast<size_t>(count > 0 ? count : 0);
    }
    built->offsets.push_back(offset);
    // Starts each corner at counts.size(), the mark for "no face", which stays on connects that no
    // face covers.
    built->faceOfCorner.assign(connects.size(), counts.size());
    for (size_t f = 0; f < counts.size(); ++f) {
        for (size_t c = built->offsets[f]; c < built->offsets[f + 1] && c < connects.size(); ++c) {
            built->faceOfCorner[c] = f;
        }
    }
    int largest = -1;
    for (int v : connects) {
        largest = std::max(largest, v);
    }
    // With no connects largest stays -1 and this is 0, so cornerStart still gets its one closing
    // entry.
    const size_t vertexCount = static_cast<size_t>(largest + 1);
    // Tallies go one slot up, so that the running sum turns them into start positions. Connects
    // {0, 1, 2, 0, 2, 3} tally to {0, 2, 1, 2, 1} and sum to {0, 2, 3, 5, 6}: vertex 2 owns places
    // 3 and 4 of corners.
    built->cornerStart.assign(vertexCount + 1, 0);
    for (int v : connects) {
        if (v >= 0) {
            ++built->cornerStart[static_cast<size_t>(v) + 1];
        }
    }
    for (size_t v = 0; v < vertexCount; ++v) {
        built->cornerStart[v + 1] += built->cornerStart[v];
    }
    built->corners.assign(built->cornerStart[vertexCount], 0);
    // Write positions per vertex, copied because cornerStart itself must keep the starts. Filling
    // in connect order leaves each vertex's corners ascending: the example above gives {0, 3, 1,
    // 2, 4, 5}.
    std::vector<size_t> next(built->cornerStart.begin(), built->cornerStart.end() - 1);
    for (size_t i = 0; i < connects.size(); ++i) {
        if (connects[i] >= 0) {
            built->corners[next[static_cast<size_t>(connects[i])]++] = i;
        }
    }
    // Edges by their lower vertex, in edge order within each vertex.
    size_t edgeVertexCount = 0;
    for (size_t e = 0; e + 1 < edges.size(); e += 2) {
        const int low = std::min(edges[e], edges[e + 1]);
        if (low >= 0) {
            edgeVertexCount = std::max(edgeVertexCount, static_cast<size_t>(low) + 1);
        }
    }
    built->edgeStart.assign(edgeVertexCount + 1, 0);
    for (size_t e = 0; e + 1 < edges.size(); e += 2) {
        const int low = std::min(edges[e], edges[e + 1]);
        if (low >= 0) {
            ++built->edgeStart[static_cast<size_t>(low) + 1];
        }
    }
    for (size_t v = 0; v < edgeVertexCount; ++v) {
        built->edgeStart[v + 1] += built->edgeStart[v];
    }
    built->edgeHigh.assign(built->edgeStart[edgeVertexCount], 0);
    built->edgeNumber.assign(built->edgeStart[edgeVertexCount], 0);
    std::vector<size_t> nextEdge(built->edgeStart.begin(), built->edgeStart.end() - 1);
    for (size_t e = 0; e + 1 < edges.size(); e += 2) {
        const int low = std::min(edges[e], edges[e + 1]);
        if (low >= 0) {
            const size_t at = nextEdge[static_cast<size_t>(low)]++;
            built->edgeHigh[at] = std::max(edges[e], edges[e + 1]);
            // The number is the pair's place in edges, so it stays right even when pairs with a
            // negative vertex are skipped.
            built->edgeNumber[at] = static_cast<int>(e / 2);
        }
    }
    // Copies of the mesh share this table. It is not altered after this point; a mesh whose
    // topology changes lets go of its own pointer and leaves the others' table alone.
    mIndex = built;
    return *mIndex;
}

// A face past the end gives the total number of face-vertices, the closing entry of offsets.
size_t HostMesh::faceOffset(size_t face) const
{
    const Index& i = index();
    return face < counts.size() ? i.offsets[face] : i.offsets.back();
}

// Finds an edge whichever way round its ends are given, or -1. Only the edges filed under the
// lower vertex are scanned, so the cost depends on that vertex and not on the mesh.
int HostMesh::findEdge(int a, int b) const
{
    const Index& i = index();
    const int low = std::min(a, b);
    const int high = std::max(a, b);
    // edgeStart has one entry more than it has vertices, hence the + 1: with 4 entries the highest
    // vertex that can be looked up is 2.
    if (low < 0 || static_cast<size_t>(low) + 1 >= i.edgeStart.size()) {
        return -1;
    }
    for (size_t k = i.edgeStart[static_cast<size_t>(low)]; k < i.edgeStart[static_cast<size_t>(low) + 1]; ++k) {
        if (i.edgeHigh[k] == high) {
            return i.edgeNumber[k];
        }
    }
    return -1;
}

// Walks the sides of all faces twice: once to size a slot range per lower vertex, once to collect
// edges while dropping repeats. Triangles {0, 1, 2} and {0, 2, 3} give the edges 0-1, 1-2, 2-0,
// 2-3 and 3-0, numbered 0 to 4; the side 0-2 of the second triangle is edge 2 again.
void HostMesh::buildEdges()
{
    // A new edge list may be as long as the old one, which the size test in index() would not
    // notice.
    mIndex.reset();
    dropEvaluatedNormals();
    edges.clear();
    // Calls side(a, b) for every side of every face, in order.
    auto forSides = [this](auto side) {
        size_t offset = 0;
        for (int count : counts) {
            const size_t n = static_cast<size_t>(count > 0 ? count : 0);
            // Stops at the first face that would run past the connects; the faces before it still
            // count.
            if (offset + n > connects.size()) {
                return;
            }
            for (size_t i = 0; i < n; ++i) {
                // The modulo closes the polygon: the last side of a quad runs from corner 3 back
                // to corner 0.
                side(connects[offset + i], connects[offset + (i + 1) % n]);
            }
            offset += n;
        }
    };
    int largest = -1;
    for (int v : connects) {
        largest = std::max(largest, v);
    }
    // Room for every side at its lower vertex; an edge is kept there once,
    // numbered when first met.
    const size_t vertexCount = static_cast<size_t>(largest + 1);
    // Counts sides and not edges, so each range is an upper bound. filled marks how much of a
    // vertex's range is in use, and the duplicate search goes no further.
    std::vector<size_t> start(vertexCount + 1, 0);
    forSides([&](int a, int b) {
        const int low = std::min(a, b);
        if (low >= 0) {
            ++start[static_cast<size_t>(low) + 1];
        }
    });
    for (size_t v = 0; v < vertexCount; ++v) {
        start[v + 1] += start[v];
    }
    std::vector<int> high(start[vertexCount]);
    std::vector<size_t> filled(start.begin(), start.end() - 1);
    // Exact for a closed mesh, where two faces share each edge: a cube has 24 connects and 12
    // edges of two vertices. An open mesh has more edges than that and grows the vector.
    edges.reserve(connects.size());
    forSides([&](int a, int b) {
        const int low = std::min(a, b);
        if (low < 0) {
            return;
        }
        const size_t v = static_cast<size_t>(low);
        const int other = std::max(a, b);
        for (size_t k = start[v]; k < filled[v]; ++k) {
            if (high[k] == other) {
                return;
            }
        }
        high[filled[v]++] = other;
        // Keeps the direction of the side that met the edge first; the comparison above ignores
        // direction.
        edges.push_back(a);
        edges.push_back(b);
    });
    edges.shrink_to_fit();
    // Smoothing is stored by edge number, so old flags would land on the wrong edges after
    // renumbering. Each edge starts out hard.
    edgeSmooth.assign(edges.size() / 2, 0);
}

// Checks everything before it touches a member, which is how a refused call leaves the mesh as it
// was. The other methods index points and connects without checks of their own and depend on what
// is established here. An empty mesh is accepted.
bool HostMesh::setTopology(std::vector<double> newPoints, std::vector<int> newCounts, std::vector<int> newConnects)
{
    if (newPoints.size() % 3 != 0) {
        return false;
    }
    size_t vertexCount = newPoints.size() / 3;
    size_t total = 0;
    for (int c : newCounts) {
        if (c < 3) {
            return false;
        }
        total += static_cast<size_t>(c);
    }
    if (total != newConnects.size()) {
        return false;
    }
    for (int v : newConnects) {
        if (v < 0 || static_cast<size_t>(v) >= vertexCount) {
            return false;
        }
    }
    // The members must be in place before the steps below: buildEdges() reads counts and connects,
    // and the UV ids and look data are sized from connects.
    points = std::move(newPoints);
    counts = std::move(newCounts);
    connects = std::move(newConnects);
    mIndex.reset();
    dropEvaluatedNormals();
    buildEdges();
    for (auto& set : uvSets) {
        // The UV coordinates stay, but ids assigned to the former face-vertices mean nothing now,
        // so all become -1.
        set.ids.assign(connects.size(), -1);
    }
    resetLook();
    return true;
}

// Sizes the look arrays to the connects: 3 normal values, 4 colour values and one flag of each
// kind per face-vertex, all zero. loadLook() and plugValues() index them on the strength of these
// sizes.
void HostMesh::resetLook()
{
    dropEvaluatedNormals();
    normals.assign(connects.size() * 3, 0.0);
    normalLocked.assign(connects.size(), 0);
    colors.assign(connects.size() * 4, 0.0f);
    colorSet.assign(connects.size(), 0);
    blindData.clear();
}

// Sums one term per side, so concave and slightly bent polygons work too. The unit square (0,0),
// (1,0), (1,1), (0,1) in the xy plane sums to z = 2, all of it from the side (1,1) to (0,1), and
// scales to (0, 0, 1).
void HostMesh::faceNormal(size_t face, double out[3]) const
{
    out[0] = out[1] = out[2] = 0.0;
    if (face >= counts.size()) {
        return;
    }
    size_t offset = faceOffset(face);
    size_t n = static_cast<size_t>(counts[face]);
    for (size_t i = 0; i < n; ++i) {
        const double* a = &points[static_cast<size_t>(connects[offset + i]) * 3];
        const double* b = &points[static_cast<size_t>(connects[offset + (i + 1) % n]) * 3];
        out[0] += (a[1] - b[1]) * (a[2] + b[2]);
        out[1] += (a[2] - b[2]) * (a[0] + b[0]);
        out[2] += (a[0] - b[0]) * (a[1] + b[1]);
    }
    double length = std::sqrt(out[0] * out[0] + out[1] * out[1] + out[2] * out[2]);
    // A polygon without area sums to zero; it stays a zero vector instead of being divided by
    // zero.
    if (length > 0.0) {
        for (int k = 0; k < 3; ++k) {
            out[k] /= length;
        }
    }
}

// Copies the vertex's range out of the index. The result is empty for a negative vertex, one above
// the highest in use, or one no face uses.
std::vector<size_t> HostMesh::faceVerticesOf(int vertex) const
{
    const Index& i = index();
    if (vertex < 0 || static_cast<size_t>(vertex) + 1 >= i.cornerStart.size()) {
        return {};
    }
    return std::vector<size_t>(
        i.corners.begin() + static_cast<std::ptrdiff_t>(i.cornerStart[static_cast<size_t>(vertex)]),
        i.corners.begin() + static_cast<std::ptrdiff_t>(i.cornerStart[static_cast<size_t>(vertex) + 1]));
}

// Returns counts.size() when the index is out of range or no face covers it, so callers compare
// with that before using the result as a face.
size_t HostMesh::faceOfFaceVertex(size_t faceVertex) const
{
    const Index& i = index();
    return faceVertex < i.faceOfCorner.size() ? i.faceOfCorner[faceVertex] : counts.size();
}

// Spreads from the given face to others around the same vertex across soft edges and averages the
// normals of those it reaches. A bad face or corner gives zero.
void HostMesh::faceVertexNormal(size_t face, size_t corner, double out[3]) const
{
    out[0] = out[1] = out[2] = 0.0;
    if (face >= counts.size() || corner >= static_cast<size_t>(counts[face])) {
        return;
    }
    size_t index = faceOffset(face) + corner;
    if (normalLocked[index]) {
        for (int k = 0; k < 3; ++k) {
            out[k] = normals[index * 3 + static_cast<size_t>(k)];
        }
        return;
    }
    const int vertex = connects[index];
    // The sides of a face that touch the vertex, as edge numbers.
    auto sideEdges = [&](size_t f, std::vector<int>& sides) {
        sides.clear();
        const size_t offset = faceOffset(f);
        const size_t n = static_cast<size_t>(counts[f]);
        for (size_t i = 0; i < n; ++i) {
            const int a = connects[offset + i];
            const int b = connects[offset + (i + 1) % n];
            if (a == vertex || b == vertex) {
                sides.push_back(findEdge(a, b));
            }
        }
    };
    // findEdge() returns -1 for a side without an edge, which counts as hard and must not be used
    // as an index.
    auto isSmooth = [&](int e) { return e >= 0 && edgeSmooth[static_cast<size_t>(e)] != 0; };
    // Scratch lists kept between calls: a normal is asked for per
    // face-vertex, over whole meshes.
    struct Mine;
    struct Theirs;
    struct Faces;
    struct Reached;
    // The tag types keep lists of the same element type apart: without them mine and theirs would
    // name the same template instantiation. Contents of an earlier call may still be there, so
    // each list is cleared or assigned before it is read.
    std::vector<int>& mine = VThreadScratch<std::vector<int>, Mine>::Get();
    std::vector<int>& theirs = VThreadScratch<std::vector<int>, Theirs>::Get();
    std::vector<size_t>& faces = VThreadScratch<std::vector<size_t>, Faces>::Get();
    std::vector<size_t>& reached = VThreadScratch<std::vector<size_t>, Reached>::Get();
    reached.assign(1, face);
    sideEdges(face, mine);
    // Hard on both sides, the polygon's own normal: no other face joins.
    if (std::any_of(mine.begin(), mine.end(), isSmooth)) {
        // The faces around the vertex, joined where they share a soft edge.
        const Index& ix = this->index();
        const size_t vertexIndex = static_cast<size_t>(vertex);
        faces.clear();
        for (size_t k = ix.cornerStart[vertexIndex]; k < ix.cornerStart[vertexIndex + 1]; ++k) {
            faces.push_back(ix.faceOfCorner[ix.corners[k]]);
        }
        // reached is both the result and the work list, and grows during the loop; going by index
        // stays valid when push_back moves the storage. With faces A, B, C, D around a vertex and
        // only the edges A-B and B-C soft, a corner of A reaches B, then C through B, and D stays
        // out.
        for (size_t next = 0; next < reached.size(); ++next) {
            sideEdges(reached[next], mine);
            for (size_t other : faces) {
                // Skipping faces already reached ends the loop on a closed ring of soft edges and
                // keeps a face from being added twice.
                if (std::find(reached.begin(), reached.end(), other) != reached.end()) {
                    continue;
                }
                sideEdges(other, theirs);
                for (int e : theirs) {
                    // One shared soft edge at this vertex is enough. Faces that merely touch at
                    // the vertex, or meet along a hard edge, do not join.
                    if (isSmooth(e) && std::find(mine.begin(), mine.end(), e) != mine.end()) {
                        reached.push_back(other);
                        break;
                    }
                }
            }
        }
    }
    for (size_t f : reached) {
        double n[3];
        // The normals are added at unit length, so a large polygon weighs no more than a small
        // one.
        faceNormal(f, n);
        for (int k = 0; k < 3; ++k) {
            out[k] += n[k];
        }
    }
    double length = std::sqrt(out[0] * out[0] + out[1] * out[1] + out[2] * out[2]);
    // Opposite normals can cancel out; the result is then left at zero.
    if (length > 0.0) {
        for (int k = 0; k < 3; ++k) {
            out[k] /= length;
        }
    }
}

// Fills a mutable cache from a const method and returns a reference to it, so a later evaluation
// overwrites what the caller holds. Writes to the public arrays do not clear the flag by
// themselves.
const std::vector<float>& HostMesh::evaluatedNormals() const
{
    EvaluatedNormals& kept = mEvaluatedNormals;
    if (kept.current) {
        return kept.values;
    }
    size_t total = 0;
    for (int count : counts) {
        total += static_cast<size_t>(count > 0 ? count : 0);
    }
    // Face-vertices are numbered polygon after polygon: at is the
    // face-vertex of corner c of polygon f. A locked normal is read where
    // it is kept; the others follow the mesh.
    float* out = HostFreshArray::sizeForFill(kept.values, total * 3);
    // Every face-vertex locked, as normals the user set on each are: the
    // kept normals are read in one pass.
    if (everyNormalLocked()) {
        std::transform(normals.begin(), normals.begin() + static_cast<std::ptrdiff_t>(3 * total), out,
                       [](double value) { return static_cast<float>(value); });
        kept.current = true;
        return kept.values;
    }
    size_t at = 0;
    for (size_t f = 0; f < counts.size(); ++f) {
        const size_t corners = static_cast<size_t>(counts[f] > 0 ? counts[f] : 0);
        // at and out advance together, one face-vertex and three floats a step, so out stays at
        // values[at * 3].
        for (size_t c = 0; c < corners; ++c, ++at, out += 3) {
            double n[3];
            // Reads a locked normal directly, which spares the face lookup in faceVertexNormal().
            if (at < normalLocked.size() && normalLocked[at] && at * 3 + 2 < normals.size()) {
                n[0] = normals[at * 3];
                n[1] = normals[at * 3 + 1];
                n[2] = normals[at * 3 + 2];
            } else {
                faceVertexNormal(f, c, n);
            }
            out[0] = static_cast<float>(n[0]);
            out[1] = static_cast<float>(n[1]);
            out[2] = static_cast<float>(n[2]);
        }
    }
    kept.current = true;
    return kept.values;
}

// Also confirms that the arrays are long enough, which evaluatedNormals() needs before it reads 3
// * total values in one go. A mesh without face-vertices gives false.
bool HostMesh::everyNormalLocked() const
{
    size_t total = 0;
    for (int count : counts) {
        total += static_cast<size_t>(count > 0 ? count : 0);
    }
    const auto end = normalLocked.begin() + static_cast<std::ptrdiff_t>(total);
    return total > 0 && normalLocked.size() >= total && normals.size() >= 3 * total &&
           std::find(normalLocked.begin(), end, 0) == end;
}

void HostMesh::dropEvaluatedNormals()
{
    // Only the flag is cleared; the vector keeps its memory for the next evaluation.
    mEvaluatedNormals.current = false;
}

// Returns the first set of that name, or null. The pointer goes into uvSets and is invalid once
// that vector reallocates.
HostMesh::UVSet* HostMesh::uvSet(const std::string& name)
{
    for (auto& s : uvSets) {
        if (s.name == name) {
            return &s;
        }
    }
    return nullptr;
}

// Reads meshData in the order plugValues() writes it: points, counts, connects, edge flags, then
// per UV set its UVs and ids, and last the current set's position. Each run is preceded by its
// length. ok carries the first failure through all later steps, so nothing more is read after it.
HostMesh HostMesh::parse(const HostScene& scene, const std::shared_ptr<HostNode>& node)
{
    HostMesh mesh;
    HostValue names;
    HostPlugAddress namesPlug = plugOf(scene, node, "uvSetNames");
    // Stands in when the names plug gives no names; the data must then declare exactly one UV set.
    std::vector<std::string> setNames{"map1"};
    if (!namesPlug.isNull() && scene.getValue(namesPlug, names) && names.kind() == HostValue::Kind::TextArray &&
        !names.texts().empty()) {
        setNames = names.texts();
    }
    HostValue data;
    HostPlugAddress dataPlug = plugOf(scene, node, "meshData");
    bool ok = false;
    if (!dataPlug.isNull() && scene.getValue(dataPlug, data) && data.kind() == HostValue::Kind::Numbers) {
        MeshArrayReader r(data.numbers());
        // Filled on the side and moved into the result only when everything fits, so a half-read
        // mesh does not get out.
        HostMesh m;
        size_t n = 0;
        std::vector<double> pts;
        std::vector<int> cts;
        std::vector<int> con;
        ok = r.count(n, 3);
        pts.reserve(ok ? n * 3 : 0);
        for (size_t i = 0; ok && i < n * 3; ++i) {
            pts.push_back(r.next());
        }
        ok = ok && r.count(n);
        cts.reserve(ok ? n : 0);
        for (size_t i = 0; ok && i < n; ++i) {
            cts.push_back(static_cast<int>(r.next()));
        }
        ok = ok && r.count(n);
        con.reserve(ok ? n : 0);
        for (size_t i = 0; ok && i < n; ++i) {
            con.push_back(static_cast<int>(r.next()));
        }
        ok = ok && m.setTopology(std::move(pts), std::move(cts), std::move(con));
        // setTopology() has just numbered the edges again from the faces. The saved flags go by
        // edge number, so their count must match that numbering.
        ok = ok && r.count(n) && n == m.edgeSmooth.size();
        for (size_t i = 0; ok && i < n; ++i) {
            m.edgeSmooth[i] = r.next() != 0 ? 1 : 0;
        }
        size_t sets = 0;
        ok = ok && r.count(sets) && sets == setNames.size();
        for (size_t s = 0; ok && s < sets; ++s) {
            UVSet set;
            set.name = setNames[s];
            ok = r.count(n, 2);
            for (size_t i = 0; ok && i < n; ++i) {
                set.u.push_back(static_cast<float>(r.next()));
                set.v.push_back(static_cast<float>(r.next()));
            }
            size_t idCount = 0;
            ok = ok && r.count(idCount) && idCount == m.connects.size();
            for (size_t i = 0; ok && i < idCount; ++i) {
                double id = r.next();
                // An id outside the set's UVs does not fail the load; it becomes -1. With 3 UVs,
                // ids 0 to 2 are kept and 3 is turned into -1.
                set.ids.push_back(id >= 0 && id < static_cast<double>(set.u.size()) ? static_cast<int>(id) : -1);
            }
            m.uvSets.push_back(std::move(set));
        }
        size_t current = 0;
        ok = ok && r.index(current, m.uvSets.size());
        if (ok) {
            m.currentUVSet = m.uvSets[current].name;
            mesh = std::move(m);
            // Comes last because the look data is checked against the loaded connects. Look data
            // that does not fit leaves the mesh itself valid.
            mesh.loadLook(scene, node);
        }
    }
    if (!ok) {
        // An empty (or unreadable) mesh, with the default UV set.
        mesh = HostMesh();
        mesh.uvSets.push_back(UVSet{"map1", {}, {}, {}});
    }
    return mesh;
}

// Expects the look arrays at the sizes resetLook() gave them; where the saved look does not fit,
// its zero defaults stay.
void HostMesh::loadLook(const HostScene& scene, const std::shared_ptr<HostNode>& node)
{
    // Saved as: face-vertex count, then per face-vertex the lock flag, the
    // normal, the colour flag and the colour. Anything that does not fit
    // the mesh is dropped.
    dropEvaluatedNormals();
    HostValue look;
    HostPlugAddress lookPlug = plugOf(scene, node, "meshLook");
    size_t n = connects.size();
    // Nine values per face-vertex: lock flag, 3 for the normal, colour flag, 4 for the colour. A
    // single triangle has 3 face-vertices and needs 1 + 27 = 28 numbers.
    if (!lookPlug.isNull() && scene.getValue(lookPlug, look) && look.kind() == HostValue::Kind::Numbers &&
        look.numbers().size() == 1 + n * 9 && look.numbers()[0] == static_cast<double>(n)) {
        const double* d = look.numbers().data() + 1;
        for (size_t i = 0; i < n; ++i, d += 9) {
            normalLocked[i] = d[0] != 0.0 ? 1 : 0;
            for (size_t k = 0; k < 3; ++k) {
                normals[i * 3 + k] = d[1 + k];
            }
            colorSet[i] = d[4] != 0.0 ? 1 : 0;
            for (size_t k = 0; k < 4; ++k) {
                colors[i * 4 + k] = static_cast<float>(d[5 + k]);
            }
        }
    }
    HostValue blind;
    HostPlugAddress blindPlug = plugOf(scene, node, "meshBlindData");
    if (!blindPlug.isNull() && scene.getValue(blindPlug, blind) && blind.kind() == HostValue::Kind::TextArray) {
        for (const std::string& line : blind.texts()) {
            std::istringstream in(line);
            int type = 0;
            int id = 0;
            int index = 0;
            std::string attribute;
            // Splits a line such as "1 20 5 tag some text" into the key (1, 20, 5, "tag") and the
            // value "some text". The attribute ends at the first space, while the value may
            // contain spaces. Lines without all four key parts are skipped, and a repeated key
            // keeps the last value.
            if (in >> type >> id >> index >> attribute) {
                std::string value;
                std::getline(in >> std::ws, value);
                blindData[std::make_tuple(type, id, index, attribute)] = value;
            }
        }
    }
}

// Writes the layout parse() and loadLook() read, so a change here has to be made there as well.
std::vector<HostValue> HostMesh::plugValues() const
{
    std::vector<double> d;
    size_t uvSize = 0;
    for (const UVSet& set : uvSets) {
        uvSize += 2 + set.u.size() * 2 + set.ids.size();
    }
    // The 6 are the five lengths of points, counts, connects, edge flags and UV sets, plus the
    // current set's position. A lone triangle with one empty UV set takes 6 + 9 + 1 + 3 + 3 + 5 =
    // 27 values.
    d.reserve(6 + points.size() + counts.size() + connects.size() + edgeSmooth.size() + uvSize);
    d.push_back(static_cast<double>(points.size() / 3));
    d.insert(d.end(), points.begin(), points.end());
    d.push_back(static_cast<double>(counts.size()));
    d.insert(d.end(), counts.begin(), counts.end());
    d.push_back(static_cast<double>(connects.size()));
    d.insert(d.end(), connects.begin(), connects.end());
    d.push_back(static_cast<double>(edgeSmooth.size()));
    d.insert(d.end(), edgeSmooth.begin(), edgeSmooth.end());
    d.push_back(static_cast<double>(uvSets.size()));
    std::vector<std::string> names;
    // Stays at the first set when currentUVSet names none of them.
    size_t current = 0;
    for (size_t s = 0; s < uvSets.size(); ++s) {
        const UVSet& set = uvSets[s];
        names.push_back(set.name);
        if (set.name == currentUVSet) {
            current = s;
        }
        d.push_back(static_cast<double>(set.u.size()));
        for (size_t i = 0; i < set.u.size(); ++i) {
            d.push_back(set.u[i]);
            // Pads a missing v with zero, because the reader takes u and v strictly in pairs.
            d.push_back(i < set.v.size() ? set.v[i] : 0.0f);
        }
        d.push_back(static_cast<double>(set.ids.size()));
        d.insert(d.end(), set.ids.begin(), set.ids.end());
    }
    d.push_back(static_cast<double>(current));

    std::vector<double> look;
    look.reserve(1 + connects.size() * 9);
    look.push_back(static_cast<double>(connects.size()));
    for (size_t i = 0; i < connects.size(); ++i) {
        look.push_back(normalLocked[i]);
        look.insert(look.end(), normals.begin() + static_cast<long>(i * 3),
                    normals.begin() + static_cast<long>(i * 3 + 3));
        look.push_back(colorSet[i]);
        look.insert(look.end(), colors.begin() + static_cast<long>(i * 4),
                    colors.begin() + static_cast<long>(i * 4 + 4));
    }
    std::vector<std::string> lines;
    for (const auto& entry : blindData) {
        lines.push_back(std::to_string(std::get<0>(entry.first)) + " " + std::to_string(std::get<1>(entry.first)) +
                        " " + std::to_string(std::get<2>(entry.first)) + " " + std::get<3>(entry.first) + " " +
                        entry.second);
    }

    // The order must follow kPlugNames, as settle() pairs values and plugs by position.
    std::vector<HostValue> out;
    out.reserve(4);
    out.push_back(HostValue::ofNumbers(std::move(d), kDoubleArrayData));
    out.push_back(HostValue::ofTexts(std::move(names)));
    out.push_back(HostValue::ofNumbers(std::move(look), kDoubleArrayData));
    out.push_back(HostValue::ofTexts(std::move(lines)));
    return out;
}

// Hands install() a copy, so this mesh can go on being used and changed apart from the node's.
bool HostMesh::store(HostScene& scene, const std::shared_ptr<HostNode>& node) const
{
    return install(scene, node, HostMesh(*this));
}

bool HostMesh::install(HostScene& scene, const std::shared_ptr<HostNode>& node, HostMesh&& mesh)
{
    // These tests come before the mesh is moved from, so a refused call leaves the caller's mesh
    // intact.
    if (!node || !node->alive || !node->findAttribute(kPlugNames[0]) || plugsLocked(scene, node)) {
        return false;
    }
    // Called while the node still holds its former mesh; the change is reported only after the new
    // one is in place. Pointers taken earlier from live() go on referring to the former mesh.
    scene.aboutToChange(*node);
    node->liveMesh = std::make_shared<HostMesh>(std::move(mesh));
    scene.noteLiveMeshChanged(*node);
    return true;
}

std::shared_ptr<HostMesh> HostMesh::live(const HostScene& scene, const std::shared_ptr<HostNode>& node)
{
    if (!node) {
        return nullptr;
    }
    if (!node->liveMesh) {
        // A deleted node (which an undo may bring back) keeps its plugs.
        if (!node->alive || !node->findAttribute(kPlugNames[0])) {
            // Reached only without a live mesh: a deleted node that already has one still returns
            // it above.
            return nullptr;
        }
        node->liveMesh = std::make_shared<HostMesh>(parse(scene, node));
        // The mesh was just read from the plugs, so settle() has nothing to write until it
        // changes.
        node->liveMeshAhead = false;
    }
    return node->liveMesh;
}

// Unlike live(), does not keep what it parses, so a node without a live mesh, or with a connected
// mesh plug, is parsed again on each call.
HostMesh HostMesh::load(const HostScene& scene, const std::shared_ptr<HostNode>& node)
{
    if (node && node->liveMesh && !throughConnections(scene, node)) {
        return *node->liveMesh;
    }
    return parse(scene, node);
}

bool HostMesh::throughConnections(const HostScene& scene, const std::shared_ptr<HostNode>& node)
{
    if (!node) {
        return false;
    }
    for (const char* name : kPlugNames) {
        std::shared_ptr<HostAttribute> attribute = node->findAttribute(name);
        if (attribute && scene.hasConnectionAtOrBelow(scene.plug(node, attribute))) {
            return true;
        }
    }
    return false;
}

bool HostMesh::isMeshPlug(const HostPlugAddress& plug)
{
    if (plug.isNull()) {
        return false;
    }
    // Compares the name at the front level of the address, which is how a plug below a mesh plug
    // is recognised. Only the name is looked at, not the node it belongs to.
    const std::string& name = plug.levels().front().attribute->name;
    return std::any_of(std::begin(kPlugNames), std::end(kPlugNames), [&](const char* n) { return name == n; });
}

bool HostMesh::plugsLocked(const HostScene& scene, const std::shared_ptr<HostNode>& node)
{
    // Answers at once for a node with no locked plugs, before four plug addresses are built and
    // tested.
    if (!node || node->lockedPlugs.empty()) {
        return false;
    }
    return std::any_of(std::begin(kPlugNames), std::end(kPlugNames),
                       [&](const char* name) { return scene.isLocked(plugOf(scene, node, name)); });
}

// Brings the plugs up to date with the live mesh, at no cost when they already are. It has to run
// before node.values is read for a mesh plug, or the reader gets the state before the last change.
void HostMesh::settle(HostNode& node)
{
    if (!node.liveMeshAhead) {
        return;
    }
    node.liveMeshAhead = false;
    if (!node.liveMesh) {
        return;
    }
    std::vector<HostValue> values = node.liveMesh->plugValues();
    for (size_t i = 0; i < values.size(); ++i) {
        if (std::shared_ptr<HostAttribute> attribute = node.findAttribute(kPlugNames[i])) {
            // Goes straight into node.values and leaves the live mesh where it is, so both forms
            // now agree. A plug whose attribute the node lacks is passed over.
            node.values[attribute->name] = std::move(values[i]);
        }
    }
}

} // namespace hoxa
