#include "host/HostMesh.h"

#include "host/HostAttribute.h"
#include "host/HostNode.h"
#include "host/HostPlugAddress.h"
#include "host/HostScene.h"
#include "host/HostTypeRegistry.h"
#include "host/HostValue.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <utility>

namespace hoxa {

namespace {

const int kDoubleArrayData = 7;
const int kStringArrayData = 6;

HostPlugAddress plugOf(const HostScene& scene, const std::shared_ptr<HostNode>& node, const char* name)
{
    auto attr = node->findAttribute(name);
    return attr ? scene.plug(node, attr) : HostPlugAddress();
}

// Reads counted runs from the saved array, never past its end.
class Reader {
public:
    explicit Reader(const std::vector<double>& d) : mData(d) {}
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
    if (!registry.addAttributes("mesh", "meshData/hmd:doubleArray!h;uvSetNames/uvsn:stringArray!h", &error)) {
        std::fprintf(stderr, "hoxa: meshes: %s\n", error.c_str());
        std::abort();
    }
}

size_t HostMesh::faceOffset(size_t face) const
{
    size_t offset = 0;
    for (size_t i = 0; i < face && i < counts.size(); ++i) {
        offset += static_cast<size_t>(counts[i]);
    }
    return offset;
}

int HostMesh::findEdge(int a, int b) const
{
    for (size_t e = 0; e + 1 < edges.size(); e += 2) {
        if ((edges[e] == a && edges[e + 1] == b) || (edges[e] == b && edges[e + 1] == a)) {
            return static_cast<int>(e / 2);
        }
    }
    return -1;
}

void HostMesh::buildEdges()
{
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
    buildEdges();
    for (auto& set : uvSets) {
        set.ids.assign(connects.size(), -1);
    }
    return true;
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
        Reader r(data.numbers);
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
        }
    }
    if (!ok) {
        // An empty (or unreadable) mesh, with the default UV set.
        mesh = HostMesh();
        mesh.uvSets.push_back(UVSet{"map1", {}, {}, {}});
    }
    return mesh;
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
    return scene.setValue(namesPlug, namesValue) == 0 &&
           scene.setValue(dataPlug, HostValue::ofNumbers(d, kDoubleArrayData)) == 0;
}

} // namespace hoxa
