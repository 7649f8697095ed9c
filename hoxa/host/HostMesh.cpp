#include "host/HostMesh.h"

#include "host/HostAttribute.h"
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

// Reads counted runs from the saved array, never past its end.
class MeshArrayReader
{
public:
    explicit MeshArrayReader(const std::vector<double>& d) : mData(d) {}
    bool count(size_t& n, size_t per = 1)
    {
        if (mPos >= mData.size()) {
            return false;
        }
        double v = mData[mPos++];
        if (!(v >= 0) || v > static_cast<double>(HostMesh::kMaxItems)) {
            return false;
        }
        n = static_cast<size_t>(v);
        return n * per <= mData.size() - mPos;
    }
    double next() { return mData[mPos++]; }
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

const HostMesh::Index& HostMesh::index() const
{
    if (mIndex && mIndex->countCount == counts.size() && mIndex->connectCount == connects.size() &&
        mIndex->edgeCount == edges.size()) {
        return *mIndex;
    }
    auto built = std::make_shared<Index>();
    built->countCount = counts.size();
    built->connectCount = connects.size();
    built->edgeCount = edges.size();
    built->offsets.reserve(counts.size() + 1);
    size_t offset = 0;
    for (int count : counts) {
        built->offsets.push_back(offset);
        offset += static_cast<size_t>(count > 0 ? count : 0);
    }
    built->offsets.push_back(offset);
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
    const size_t vertexCount = static_cast<size_t>(largest + 1);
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
    std::vector<size_t> next(built->cornerStart.begin(), built->cornerStart.end() - 1);
    for (size_t i = 0; i < connects.size(); ++i) {
        if (connects[i] >= 0) {
            built->corners[next[static_cast<size_t>(connects[i])]++] = i;
        }
    }
    built->edgeOf.reserve(edges.size() / 2);
    for (size_t e = 0; e + 1 < edges.size(); e += 2) {
        const auto low = static_cast<std::uint32_t>(std::min(edges[e], edges[e + 1]));
        const auto high = static_cast<std::uint32_t>(std::max(edges[e], edges[e + 1]));
        built->edgeOf.emplace((static_cast<std::uint64_t>(low) << 32) | high, static_cast<int>(e / 2));
    }
    mIndex = built;
    return *mIndex;
}

size_t HostMesh::faceOffset(size_t face) const
{
    const Index& i = index();
    return face < counts.size() ? i.offsets[face] : i.offsets.back();
}

int HostMesh::findEdge(int a, int b) const
{
    const Index& i = index();
    const auto low = static_cast<std::uint32_t>(std::min(a, b));
    const auto high = static_cast<std::uint32_t>(std::max(a, b));
    auto found = i.edgeOf.find((static_cast<std::uint64_t>(low) << 32) | high);
    return found != i.edgeOf.end() ? found->second : -1;
}

void HostMesh::buildEdges()
{
    mIndex.reset();
    edges.clear();
    std::map<std::pair<int, int>, int> seen;
    size_t offset = 0;
    for (int count : counts) {
        for (int i = 0; i < count; ++i) {
            int a = connects[offset + static_cast<size_t>(i)];
            int b = connects[offset + static_cast<size_t>((i + 1) % count)];
            auto key = std::make_pair(std::min(a, b), std::max(a, b));
            if (seen.emplace(key, static_cast<int>(edges.size() / 2)).second) {
                edges.push_back(a);
                edges.push_back(b);
            }
        }
        offset += static_cast<size_t>(count);
    }
    edgeSmooth.assign(edges.size() / 2, 0);
}

bool HostMesh::setTopology(const std::vector<double>& newPoints, const std::vector<int>& newCounts,
                           const std::vector<int>& newConnects)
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
    points = newPoints;
    counts = newCounts;
    connects = newConnects;
    mIndex.reset();
    buildEdges();
    for (auto& set : uvSets) {
        set.ids.assign(connects.size(), -1);
    }
    resetLook();
    return true;
}

void HostMesh::resetLook()
{
    normals.assign(connects.size() * 3, 0.0);
    normalLocked.assign(connects.size(), 0);
    colors.assign(connects.size() * 4, 0.0f);
    colorSet.assign(connects.size(), 0);
    blindData.clear();
}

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
    if (length > 0.0) {
        for (int k = 0; k < 3; ++k) {
            out[k] /= length;
        }
    }
}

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

size_t HostMesh::faceOfFaceVertex(size_t faceVertex) const
{
    const Index& i = index();
    return faceVertex < i.faceOfCorner.size() ? i.faceOfCorner[faceVertex] : counts.size();
}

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
    int vertex = connects[index];
    // The faces around the vertex, joined where they share a soft edge.
    std::vector<size_t> faces;
    for (size_t fv : faceVerticesOf(vertex)) {
        faces.push_back(faceOfFaceVertex(fv));
    }
    auto sideEdges = [&](size_t f) {
        std::vector<int> out2;
        size_t offset = faceOffset(f);
        size_t n = static_cast<size_t>(counts[f]);
        for (size_t i = 0; i < n; ++i) {
            int a = connects[offset + i];
            int b = connects[offset + (i + 1) % n];
            if (a == vertex || b == vertex) {
                out2.push_back(findEdge(a, b));
            }
        }
        return out2;
    };
    std::vector<size_t> reached{face};
    for (size_t next = 0; next < reached.size(); ++next) {
        std::vector<int> mine = sideEdges(reached[next]);
        for (size_t other : faces) {
            if (std::find(reached.begin(), reached.end(), other) != reached.end()) {
                continue;
            }
            for (int e : sideEdges(other)) {
                if (e >= 0 && edgeSmooth[static_cast<size_t>(e)] &&
                    std::find(mine.begin(), mine.end(), e) != mine.end()) {
                    reached.push_back(other);
                    break;
                }
            }
        }
    }
    for (size_t f : reached) {
        double n[3];
        faceNormal(f, n);
        for (int k = 0; k < 3; ++k) {
            out[k] += n[k];
        }
    }
    double length = std::sqrt(out[0] * out[0] + out[1] * out[1] + out[2] * out[2]);
    if (length > 0.0) {
        for (int k = 0; k < 3; ++k) {
            out[k] /= length;
        }
    }
}

HostMesh::UVSet* HostMesh::uvSet(const std::string& name)
{
    for (auto& s : uvSets) {
        if (s.name == name) {
            return &s;
        }
    }
    return nullptr;
}

HostMesh HostMesh::load(const HostScene& scene, const std::shared_ptr<HostNode>& node)
{
    HostMesh mesh;
    HostValue names;
    HostPlugAddress namesPlug = plugOf(scene, node, "uvSetNames");
    std::vector<std::string> setNames{"map1"};
    if (!namesPlug.isNull() && scene.getValue(namesPlug, names) && names.kind == HostValue::Kind::TextArray &&
        !names.texts.empty()) {
        setNames = names.texts;
    }
    HostValue data;
    HostPlugAddress dataPlug = plugOf(scene, node, "meshData");
    bool ok = false;
    if (!dataPlug.isNull() && scene.getValue(dataPlug, data) && data.kind == HostValue::Kind::Numbers) {
        MeshArrayReader r(data.numbers);
        HostMesh m;
        size_t n = 0;
        std::vector<double> pts;
        std::vector<int> cts;
        std::vector<int> con;
        ok = r.count(n, 3);
        for (size_t i = 0; ok && i < n * 3; ++i) {
            pts.push_back(r.next());
        }
        ok = ok && r.count(n);
        for (size_t i = 0; ok && i < n; ++i) {
            cts.push_back(static_cast<int>(r.next()));
        }
        ok = ok && r.count(n);
        for (size_t i = 0; ok && i < n; ++i) {
            con.push_back(static_cast<int>(r.next()));
        }
        ok = ok && m.setTopology(pts, cts, con);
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
                set.ids.push_back(id >= 0 && id < static_cast<double>(set.u.size()) ? static_cast<int>(id) : -1);
            }
            m.uvSets.push_back(std::move(set));
        }
        size_t current = 0;
        ok = ok && r.index(current, m.uvSets.size());
        if (ok) {
            m.currentUVSet = m.uvSets[current].name;
            mesh = std::move(m);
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

void HostMesh::loadLook(const HostScene& scene, const std::shared_ptr<HostNode>& node)
{
    // Saved as: face-vertex count, then per face-vertex the lock flag, the
    // normal, the colour flag and the colour. Anything that does not fit
    // the mesh is dropped.
    HostValue look;
    HostPlugAddress lookPlug = plugOf(scene, node, "meshLook");
    size_t n = connects.size();
    if (!lookPlug.isNull() && scene.getValue(lookPlug, look) && look.kind == HostValue::Kind::Numbers &&
        look.numbers.size() == 1 + n * 9 && look.numbers[0] == static_cast<double>(n)) {
        const double* d = look.numbers.data() + 1;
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
    if (!blindPlug.isNull() && scene.getValue(blindPlug, blind) && blind.kind == HostValue::Kind::TextArray) {
        for (const std::string& line : blind.texts) {
            std::istringstream in(line);
            int type = 0;
            int id = 0;
            int index = 0;
            std::string attribute;
            if (in >> type >> id >> index >> attribute) {
                std::string value;
                std::getline(in >> std::ws, value);
                blindData[std::make_tuple(type, id, index, attribute)] = value;
            }
        }
    }
}

bool HostMesh::store(HostScene& scene, const std::shared_ptr<HostNode>& node) const
{
    std::vector<double> d;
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
            d.push_back(i < set.v.size() ? set.v[i] : 0.0f);
        }
        d.push_back(static_cast<double>(set.ids.size()));
        d.insert(d.end(), set.ids.begin(), set.ids.end());
    }
    d.push_back(static_cast<double>(current));
    HostPlugAddress dataPlug = plugOf(scene, node, "meshData");
    HostPlugAddress namesPlug = plugOf(scene, node, "uvSetNames");
    if (dataPlug.isNull() || namesPlug.isNull()) {
        return false;
    }
    HostValue namesValue = HostValue::ofTexts(names);
    namesValue.dataType = kStringArrayData;
    if (scene.setValue(namesPlug, namesValue) != 0 ||
        scene.setValue(dataPlug, HostValue::ofNumbers(d, kDoubleArrayData)) != 0) {
        return false;
    }
    HostPlugAddress lookPlug = plugOf(scene, node, "meshLook");
    HostPlugAddress blindPlug = plugOf(scene, node, "meshBlindData");
    if (lookPlug.isNull() || blindPlug.isNull()) {
        return false;
    }
    std::vector<double> look{static_cast<double>(connects.size())};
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
    HostValue blindValue = HostValue::ofTexts(lines);
    blindValue.dataType = kStringArrayData;
    return scene.setValue(lookPlug, HostValue::ofNumbers(look, kDoubleArrayData)) == 0 &&
           scene.setValue(blindPlug, blindValue) == 0;
}

} // namespace hoxa
