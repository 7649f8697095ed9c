// Mesh edges: which file edge is which host edge, hard and soft edges, edge
// visibility carried as user data, and the re-welding of meshes whose points
// were split per polygon corner.
#include "import/QmtHoxaImport.h"

#include "core/QmtHoxaHxl.h"
#include "core/QmtHoxaNode.h"
#include "core/QmtHoxaSdkManager.h"
#include "ui/QmtHoxaProgressMeter.h"

#include "api/HGlobal.h"
#include "object/datatypes/QmtDataTypes.h"
#include "scene/geometry/VQmtGeometryConverter.h"
#include "scene/geometry/VQmtLayer.h"
#include "scene/geometry/VQmtLayerContainer.h"
#include "scene/graph/VQmtNodeWalk.h"
#include "scene/geometry/VQmtLayerElementArrayTemplate.h"
#include "scene/geometry/VQmtLayerElementNormal.h"
#include "scene/geometry/VQmtLayerElementSmoothing.h"
#include "scene/geometry/VQmtLayerElementUserData.h"
#include "scene/geometry/VQmtLayerElementVisibility.h"
#include "scene/geometry/VQmtMesh.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

namespace {

// The user-data id and column name under which edge visibility travels.
constexpr int kEdgeVisibilityId = 16180;
constexpr const char* kEdgeVisibilityColumn = "SolvaneVisibility";

// Only layer 0 is looked at, so per-corner normals held in a higher layer count as absent.
bool HasPerCornerNormals(const VQmtMesh& mesh)
{
    const VQmtLayer* layer = mesh.GetLayerCount() > 0 ? mesh.GetLayer(0) : nullptr;
    const VQmtLayerElementNormal* normals = layer ? layer->GetNormals() : nullptr;
    return normals && normals->GetMappingMode() == VQmtLayerElement::eByPolygonVertex;
}

// At most this many runs of edges go into one selection command.
constexpr int kRunsPerSelect = 1000;

// An edge by its two vertices, in either order.
std::uint64_t EdgeKey(int a, int b)
{
    // The smaller vertex always goes in the upper half, so (7, 3) and (3, 7) both give
    // 0x0000000300000007. Casting to 32 unsigned bits first keeps a vertex of -1 from spreading
    // its sign over the other half.
    const auto low = static_cast<std::uint32_t>(std::min(a, b));
    const auto high = static_cast<std::uint32_t>(std::max(a, b));
    return (static_cast<std::uint64_t>(low) << 32) | high;
}

bool RunEdgeCommand(const std::string& text)
{
    return static_cast<bool>(HGlobal::executeCommand(HString(text.c_str()), false, false));
}

// The quoted component text of host edges of a mesh path.
std::string EdgeComponent(const HDagPath& path, const std::string& range)
{
    // The component goes inside the quotes with the path, so the command sees one argument: range
    // "3:7" ends the path with .e[3:7].
    const HString name = path.fullPathName() + HString((".e[" + range + "]").c_str());
    return QmtHoxaHxl::Quote(name).asChar();
}

} // namespace

// Mirrors the opening checks of SetEdgeSmoothing, which can work from a smoothing layer or derive
// one from per-corner normals.
bool QmtHoxaImport::CanImportSmoothing(const VQmtMesh& mesh) const
{
    return mesh.GetLayer(0, VQmtLayerElement::eSmoothing) != nullptr || HasPerCornerNormals(mesh);
}

bool QmtHoxaImport::HasEdgeMappedUserData(VQmtLayerContainer* container) const
{
    // A null container ends the loop at once and gives false.
    for (int i = 0; container && i < container->GetLayerCount(); ++i) {
        const VQmtLayerElementUserData* data = container->GetLayer(i)->GetUserData();
        if (data && data->GetMappingMode() == VQmtLayerElement::eByEdge)
            return true;
    }
    return false;
}

// Fills edgeMap so that edgeMap[e] is the host edge of file edge e. The result is true when no
// matched edge changed its number; unmatched edges do not count against it, so {0, -1, 2} gives
// true and {1, 0, 2} gives false. A null mesh or one without edges gives false and leaves edgeMap
// as it was.
bool QmtHoxaImport::GetEdgeMapping(VArrayTemplate<int>& edgeMap, HFnMesh mesh, VQmtMesh* qmtMesh) const
{
    const int edgeCount = qmtMesh ? qmtMesh->GetMeshEdgeCount() : 0;
    if (edgeCount == 0)
        return false;
    // A host edge is found by its two vertices in either order; a file edge
    // that finds none stays -1, never another edge.
    std::unordered_map<std::uint64_t, int> hostEdges;
    const int hostCount = mesh.numEdges();
    hostEdges.reserve(static_cast<size_t>(hostCount > 0 ? hostCount : 0));
    for (int h = 0; h < hostCount; ++h) {
        int2 ends = {0, 0};
        if (!mesh.getEdgeVertices(h, ends))
            continue;
        // emplace keeps the first entry, so of two host edges joining the same vertices the lower
        // number is used.
        hostEdges.emplace(EdgeKey(ends[0], ends[1]), h);
    }
    edgeMap.Clear();
    bool identity = true;
    qmtMesh->BeginGetMeshEdgeVertices();
    for (int e = 0; e < edgeCount; ++e) {
        int start = -1;
        int end = -1;
        qmtMesh->GetMeshEdgeVertices(e, start, end);
        const auto found = hostEdges.find(EdgeKey(start, end));
        const int host = found != hostEdges.end() ? found->second : -1;
        // Added for unmatched edges too; skipping one would shift the entries of all later file
        // edges.
        edgeMap.Add(host);
        if (host >= 0 && host != e)
            identity = false;
    }
    qmtMesh->EndGetMeshEdgeVertices();
    return identity;
}

// Makes every edge hard or soft through the selection, which it replaces and leaves in place.
bool QmtHoxaImport::ResetAllEdges(HFnMesh& mesh, bool hard) const
{
    const int count = mesh.numEdges();
    HDagPath path;
    if (!HDagPath::getAPathTo(mesh.object(), path))
        return false;
    // Without edges the range would read 0:-1, so there is nothing to run and that counts as
    // success.
    if (count <= 0)
        return true;
    if (!RunEdgeCommand("select -r " + EdgeComponent(path, "0:" + std::to_string(count - 1)) + ";"))
        return false;
    const bool done = RunEdgeCommand(std::string("polySoftEdge -ch 0 -angle ") + (hard ? "0" : "180"));
    // The command works on the mesh by its path, so the function set is attached again to the node
    // found there, whether or not the command succeeded.
    mesh.setObject(path.node());
    return done;
}

// Brings the file's smoothing to one value per edge, makes all host edges hard, then softens the
// host edges of the soft file edges, found through the edgeMap that GetEdgeMapping fills. It works
// through the host's selection and replaces what was selected. The result is true only if some
// edges were softened, so a mesh with hard edges alone ends up hard but gives false.
bool QmtHoxaImport::SetEdgeSmoothing(VQmtMesh* qmtMesh, HFnMesh& mesh, VArrayTemplate<int>& edgeMap)
{
    if (!qmtMesh)
        return false;
    if (qmtMesh->GetLayer(0, VQmtLayerElement::eSmoothing) == nullptr) {
        if (!HasPerCornerNormals(*qmtMesh))
            return false;
        VQmtGeometryConverter converter(mManager);
        if (!converter.ComputeEdgeSmoothingFromNormals(qmtMesh))
            return false;
    }
    VQmtLayer* layer = qmtMesh->GetLayer(0, VQmtLayerElement::eSmoothing);
    VQmtLayerElementSmoothing* smoothing = layer ? layer->GetSmoothing() : nullptr;
    const int edgeCount = qmtMesh->GetMeshEdgeCount();
    // Checked before any host edge is changed, as are the mapping checks below.
    if (!smoothing || mesh.numEdges() != edgeCount)
        return false;
    if (smoothing->GetMappingMode() == VQmtLayerElement::eByPolygon) {
        VQmtGeometryConverter converter(mManager);
        converter.ComputeEdgeSmoothingFromPolygonSmoothing(qmtMesh, 0);
        // Fetched again because the conversion may have put another element in place of the one
        // held.
        layer = qmtMesh->GetLayer(0, VQmtLayerElement::eSmoothing);
        smoothing = layer ? layer->GetSmoothing() : nullptr;
    }
    if (!smoothing || smoothing->GetMappingMode() != VQmtLayerElement::eByEdge)
        return false;

    if (!ResetAllEdges(mesh, true))
        return false;
    // ResetAllEdges leaves every edge selected, and the select -add commands below would add to
    // that, softening the whole mesh.
    if (!RunEdgeCommand("select -clear;"))
        return false;
    HDagPath path;
    if (!HDagPath::getAPathTo(mesh.object(), path))
        return false;

    // The host edges of the soft file edges, in order.
    const VQmtLayerElementArrayTemplate<int>& direct = smoothing->GetDirectArray();
    const VQmtLayerElementArrayTemplate<int>& indices = smoothing->GetIndexArray();
    const bool indexed = smoothing->GetReferenceMode() != VQmtLayerElement::eDirect;
    // Progress is shown every step edges: 1000 edges give a step of 10 and 100 updates, while
    // below 200 edges each one reports.
    const int step = edgeCount > 100 ? edgeCount / 100 : 1;
    std::vector<int> soft;
    for (int p = 0; p < edgeCount; ++p) {
        if (p % step == 0)
            QmtHoxaProgressMeter::Activate("...");
        // With an index array the edge's value is looked up in two steps: indices {1, 0, 1} over
        // values {0, 1} make edges 0 and 2 soft.
        int item = p;
        if (indexed)
            item = p < indices.GetCount() ? indices.GetAt(p) : -1;
        // An index outside the arrays leaves the edge hard.
        if (item < 0 || item >= direct.GetCount() || direct.GetAt(item) == 0)
            continue;
        const int host = p < edgeMap.GetCount() ? edgeMap[p] : -1;
        if (host >= 0)
            soft.push_back(host);
    }
    // The runs below need ascending numbers without repeats. Two file edges may map to one host
    // edge, and {4, 4, 5} would otherwise split into 4 and 4:5.
    std::sort(soft.begin(), soft.end());
    soft.erase(std::unique(soft.begin(), soft.end()), soft.end());

    // Selected as runs of consecutive edges, a bounded number of runs per
    // command: one command per edge costs a selection change per edge.
    bool last = true;
    bool selected = false;
    std::string command;
    int runs = 0;
    for (size_t i = 0; i < soft.size();) {
        size_t end = i + 1;
        // Edges 2, 3, 4, 9 become the ranges 2:4 and 9.
        while (end < soft.size() && soft[end] == soft[end - 1] + 1)
            ++end;
        const std::string range = end - i == 1 ? std::to_string(soft[i])
                                               : std::to_string(soft[i]) + ":" + std::to_string(soft[end - 1]);
        command += " " + EdgeComponent(path, range);
        i = end;
        // Sends a full batch, or the remainder at the end, so 2500 runs take three commands.
        if (++runs == kRunsPerSelect || i == soft.size()) {
            last = RunEdgeCommand("select -add" + command + ";");
            if (last)
                selected = true;
            command.clear();
            runs = 0;
        }
    }

    bool result = false;
    if (last && selected) {
        result = RunEdgeCommand("polySoftEdge -angle 180 -ch 0;");
        mesh.setObject(path.node());
    }
    last = RunEdgeCommand("select -clear");
    return last && result;
}

// Returns the layer that holds the user data, or the visibility's own layer if none was made, or
// -1 without a mesh or visibility layer.
int QmtHoxaImport::ConvertEdgeVisibilityToUserData(VQmtMesh* qmtMesh)
{
    if (!qmtMesh)
        return -1;
    VQmtLayer* layer = qmtMesh->GetLayer(0, VQmtLayerElement::eVisibility);
    if (!layer)
        return -1;
    int index = qmtMesh->GetLayerIndex(0, VQmtLayerElement::eVisibility);
    const VQmtLayerElementVisibility* visibility = layer->GetVisibility();
    if (!visibility || visibility->GetMappingMode() != VQmtLayerElement::eByEdge)
        return index;

    const int edgeCount = qmtMesh->GetMeshEdgeCount();
    VArrayTemplate<VQmtDataType> types;
    types.Add(DTBool);
    VArrayTemplate<const char*> names;
    names.Add(kEdgeVisibilityColumn);
    VQmtLayerElementUserData* data = VQmtLayerElementUserData::Create(qmtMesh, "", kEdgeVisibilityId, types, names);
    if (!data)
        return index;
    // This is the mapping that HasEdgeMappedUserData looks for.
    data->SetMappingMode(VQmtLayerElement::eByEdge);
    data->SetReferenceMode(VQmtLayerElement::eDirect);
    VQmtLayerElementArrayTemplate<bool>* column = data->GetColumn<bool>(0);
    if (column)
        column->Resize(edgeCount);

    // A layer holds one user data element here, so an existing one is kept by placing the new one
    // in a fresh layer, whose index is then returned.
    if (layer->GetUserData()) {
        index = qmtMesh->CreateLayer();
        layer = qmtMesh->GetLayer(index);
    }
    layer->SetUserData(data);
    const VQmtLayerElementArrayTemplate<bool>& values = visibility->GetDirectArray();
    // Stops at the shorter of the edge count and the stored values.
    for (int i = 0; column && i < edgeCount && i < values.GetCount(); ++i)
        column->SetAt(i, values.GetAt(i));
    return index;
}

void QmtHoxaImport::MergeMeshOnNormalPerPolyVertex(VQmtNode* root)
{
    // Every node of the hierarchy, parents first, without recursion.
    VQmtNodeWalk::PreOrder(root, [this](VQmtNode* node) { MergeOwnMeshOnNormalPerPolyVertex(node); });
}

// Welds points only when no two polygons share one. Any sharing means the mesh already has
// connected topology, and it is left alone.
void QmtHoxaImport::MergeOwnMeshOnNormalPerPolyVertex(VQmtNode* node)
{
    VQmtMesh* mesh = node->GetMesh();
    if (mesh) {
        // Whether some control point is used by two different polygons.
        std::vector<int> owner(static_cast<size_t>(mesh->GetControlPointsCount()), -1);
        bool shared = false;
        for (int p = 0; !shared && p < mesh->GetPolygonCount(); ++p) {
            for (int c = 0; c < mesh->GetPolygonSize(p); ++c) {
                const int point = mesh->GetPolygonVertex(p, c);
                if (point < 0 || point >= static_cast<int>(owner.size()))
                    continue;
                // Holds the polygon that first used the point, or -1. If polygon 0 uses points 0
                // to 2 and polygon 1 uses point 2, owner[2] is 0 and the mesh counts as shared; a
                // repeat within one polygon does not.
                int& first = owner[static_cast<size_t>(point)];
                if (first != -1 && first != p) {
                    shared = true;
                    // Leaves the corner loop only; the !shared test ends the polygon loop.
                    break;
                }
                first = p;
            }
        }
        VArrayTemplate<int> list;
        // The merge list is built only for unshared meshes, and points are merged only if building
        // it reports success.
        if (!shared && mesh->BuildMergeList(list, VQmtMesh::eSplitPositionNormalUV, false))
            mesh->MergePointsForPolygonVerteNormals(list);
    }
}
