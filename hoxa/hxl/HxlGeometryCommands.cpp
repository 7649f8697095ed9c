/*
 * Carries out script commands for polygon meshes, NURBS surfaces, cameras and effect shaders. The
 * registration function at the end ties each command name to its flag syntax and a handler. A
 * handler finds its nodes from the call's objects or the active selection, and answers through
 * call.result or call.fail. Mesh and surface handlers load the node's data into a local value,
 * edit that and store it back, so the node is untouched until the store. Where an edit in place
 * can be undone, the old values are saved before the store; rebuilt surfaces and converted meshes
 * get an undo entry that deletes them instead. Nothing is remembered here between commands: shared
 * state lives in the scene and the session.
 */
#include "api/HDGModifier.h"
#include "api/HFnDependencyNode.h"
#include "api/HPlug.h"
#include "host/HostAttribute.h"
#include "host/HostAttributeSpec.h"
#include "host/HostComponent.h"
#include "host/HostEffectFile.h"
#include "host/HostMesh.h"
#include "host/HostNodeType.h"
#include "host/HostNurbs.h"
#include "host/HostScene.h"
#include "host/HostSession.h"
#include "hxl/HxlInterpreter.h"
#include "hxl/HxlSceneAccess.h"
#include "hxl/HxlSceneCommands.h"
#include "hxl/HxlCommandModes.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace hoxa {

using namespace HxlSceneAccess;

namespace {

constexpr double kPi = 3.14159265358979323846;

// The shape of a type under a node: the node itself or its first child of
// that type that is not an intermediate object.
std::shared_ptr<HostNode> geometryCommandsShapeOf(const std::shared_ptr<HostNode>& node, const std::string& type)
{
    // Null and deleted nodes both give null, so callers can pass the result of findNode straight
    // in and test once.
    if (!node || !node->alive) {
        return nullptr;
    }
    // A node that already has the type wins over its children, so a command accepts either the
    // shape or the transform above it.
    if (node->type->isA(type)) {
        return node;
    }
    // Looks one level down only, in child order. A deeper shape is not found, and with several
    // matching children the first live one is taken.
    for (HostNode* child : node->children) {
        if (child->alive && child->type->isA(type)) {
            return scene().shared(child);
        }
    }
    return nullptr;
}

// Finds a surface by its own name or by the name of its transform; null when the text names
// neither.
std::shared_ptr<HostNode> surfaceNamed(const std::string& text)
{
    return geometryCommandsShapeOf(findNode(text), "nurbsSurface");
}

// The first parent of a shape. A null shape, one without parents and one directly under the world
// come back unchanged, so a caller that needs a real transform has to check the type of the
// result, as runCameraMakeNode does.
std::shared_ptr<HostNode> transformOf(const std::shared_ptr<HostNode>& shape)
{
    if (shape && !shape->parents.empty() && shape->parents.front() != scene().world().get()) {
        return scene().shared(shape->parents.front());
    }
    return shape;
}

// The mesh of a selection item with the elements of its component of the
// given kind; all elements (empty list, all = true) for a whole object.
struct MeshPick
{
    // Unique within one result of selectedMeshes, so a command loads and stores each mesh once.
    std::shared_ptr<HostNode> mesh;
    // Indices as they were selected: they can repeat or lie outside the mesh, so users of the list
    // check the range or merely search it.
    std::vector<int> elements;
    // When set, it overrides elements, which may still hold indices from other selection items.
    // Test this flag first.
    bool all = false;
    // Components of other kinds, when those are taken too.
    std::vector<std::shared_ptr<HostComponent>> others;
};

// Gathers the active selection into one entry per mesh, in the order the meshes first appear. Two
// items with edges 2 and 5 of the same mesh become a single entry with elements 2 and 5. Without
// anyComponent, items holding components of another kind are dropped; with it they are kept in
// others for the caller to translate.
std::vector<MeshPick> selectedMeshes(int componentCode, bool anyComponent = false)
{
    std::vector<MeshPick> out;
    for (const HostNode::SetMember& member : session().activeSelection) {
        // Items without a path and items that stand for a plug cannot name a mesh as a whole or by
        // component.
        if (member.path.empty() || !member.plug.isNull()) {
            continue;
        }
        std::shared_ptr<HostNode> mesh = geometryCommandsShapeOf(member.path.back(), "mesh");
        if (!mesh) {
            continue;
        }
        // Null when the item has no component, which below means that the whole object was
        // selected.
        auto component = std::dynamic_pointer_cast<HostComponent>(member.component);
        if (component && component->code != componentCode && !anyComponent) {
            continue;
        }
        // Joins items of the same mesh. Separate entries would load the mesh several times and
        // push several undo steps for one command.
        auto it = std::find_if(out.begin(), out.end(), [&](const MeshPick& p) { return p.mesh == mesh; });
        if (it == out.end()) {
            out.push_back(MeshPick{mesh, {}, false, {}});
            // push_back may move the vector's storage and invalidate iterators, so the position is
            // taken anew.
            it = out.end() - 1;
        }
        // A complete component counts as the whole mesh. With anyComponent this holds for other
        // kinds too: all vertices selected means all edges for polySoftEdge.
        if (!component || component->complete) {
            it->all = true;
        } else if (component->code == componentCode) {
            for (const auto& e : component->elements) {
                it->elements.push_back(e[0]);
            }
        } else {
            it->others.push_back(component);
        }
    }
    return out;
}

// Whether the text being run goes on the undo stack (texts run with
// undo off leave it alone).
bool undoable(const HxlCall& call)
{
    // The last record decides. With no record at all the command counts as undoable.
    const auto& records = call.interpreter().records();
    return records.empty() || records.back().undo;
}

// Restores a node's stored values when undone.
void pushValuesUndo(const HxlCall& call, const std::string& label, const std::shared_ptr<HostNode>& node)
{
    if (!undoable(call)) {
        return;
    }
    // The snapshot holds the mesh as it is now, also what its live mesh
    // has not written to its plugs yet.
    HostScene::settleLiveValues(*node);
    // The undo function keeps this copy and a shared pointer to the node, so neither depends on
    // the command still running.
    auto saved = node->values;
    session().pushUndo(HostSession::UndoEntry{label, [node, saved]() {
                                          // The scene is told before the values are replaced and
                                          // again afterwards; keep the assignment between the two
                                          // calls.
                                          session().scene().aboutToChange(*node);
                                          node->values = saved;
                                          session().scene().noteStoredValuesChanged(*node);
                                      }, nullptr});
}

// The angle in degrees between the polygons on either side of an edge (0
// for a border edge).
double edgeAngle(const HostMesh& mesh, int edge)
{
    // The edge list is flat with two vertex indices per edge: edge 3 sits at positions 6 and 7.
    int a = mesh.edges[static_cast<size_t>(edge) * 2];
    int b = mesh.edges[static_cast<size_t>(edge) * 2 + 1];
    std::vector<size_t> faces;
    // offset is the position of the face's first corner in connects. The step adds the size of the
    // face just done before f moves on, so the order within the comma expression matters.
    for (size_t f = 0, offset = 0; f < mesh.counts.size(); offset += static_cast<size_t>(mesh.counts[f]), ++f) {
        size_t n = static_cast<size_t>(mesh.counts[f]);
        for (size_t i = 0; i < n; ++i) {
            int p = mesh.connects[offset + i];
            // The remainder wraps the last corner back to the first, which closes the polygon: in
            // a quad, corner 3 pairs with corner 0.
            int q = mesh.connects[offset + (i + 1) % n];
            // Neighbouring faces usually run along a shared edge in opposite directions, so both
            // orders count as a match.
            if ((p == a && q == b) || (p == b && q == a)) {
                faces.push_back(f);
                // Leaves after the first match so that a face is listed once at most; the two
                // entries used below are then different faces.
                break;
            }
        }
    }
    if (faces.size() < 2) {
        return 0.0;
    }
    double n0[3];
    double n1[3];
    mesh.faceNormal(faces[0], n0);
    mesh.faceNormal(faces[1], n1);
    // Rounding can push the product of two nearly equal normals slightly over 1, where acos gives
    // NaN, hence the clamp. Normals at right angles give a product of 0 and so 90 degrees.
    double dot = std::max(-1.0, std::min(1.0, n0[0] * n1[0] + n0[1] * n1[1] + n0[2] * n1[2]));
    return std::acos(dot) * 180.0 / kPi;
}

// Marks each chosen edge soft or hard by comparing the angle between its faces with the limit.
// Meshes are handled one after another, each with its own undo entry.
bool runPolySoftEdge(HxlCall& call)
{
    double angle = call.has("angle") ? call.number("angle") : 30.0;
    // Written as a negated range so that NaN, which fails both comparisons, is refused as well.
    if (!(angle >= 0.0 && angle <= 180.0)) {
        return call.fail("the angle lies from 0 to 180");
    }
    // Takes every kind of component, because selected vertices and faces are turned into edges
    // further down.
    std::vector<MeshPick> picks = selectedMeshes(HFn::kMeshEdgeComponent, true);
    if (picks.empty()) {
        return call.fail("no mesh or edges are selected");
    }
    for (const MeshPick& pick : picks) {
        HostMesh mesh = HostMesh::load(scene(), pick.mesh);
        // There is one smooth flag per edge, so the length of this list is the number of edges.
        int count = static_cast<int>(mesh.edgeSmooth.size());
        std::vector<int> edges;
        if (pick.all) {
            for (int e = 0; e < count; ++e) {
                edges.push_back(e);
            }
        } else {
            // Indices past the last edge are ignored.
            for (int e : pick.elements) {
                if (e >= 0 && e < count) {
                    edges.push_back(e);
                }
            }
            // Selected vertices and faces stand for the edges they touch.
            for (const auto& component : pick.others) {
                // An edge can be reached from several selected elements and land in the list more
                // than once. That does no harm, as its result depends only on the angle and the
                // shape of the mesh.
                for (const auto& element : component->elements) {
                    for (int e = 0; e < count; ++e) {
                        int a = mesh.edges[static_cast<size_t>(e) * 2];
                        int b = mesh.edges[static_cast<size_t>(e) * 2 + 1];
                        bool touches = false;
                        if (component->code == HFn::kMeshVertComponent) {
                            // An edge belongs to a selected vertex when either of its ends is that
                            // vertex. An index outside the mesh simply matches no edge.
                            touches = a == element[0] || b == element[0];
                        } else if (component->code == HFn::kMeshPolygonComponent && element[0] >= 0 &&
                                   static_cast<size_t>(element[0]) < mesh.counts.size()) {
                            // The range was checked in the condition above, so the face can be
                            // looked up directly. Its border is walked as in edgeAngle, and the
                            // loop stops at the first match.
                            size_t f = static_cast<size_t>(element[0]);
                            size_t offset = mesh.faceOffset(f);
                            size_t n = static_cast<size_t>(mesh.counts[f]);
                            for (size_t i = 0; i < n && !touches; ++i) {
                                int p = mesh.connects[offset + i];
                                int q = mesh.connects[offset + (i + 1) % n];
                                touches = (p == a && q == b) || (p == b && q == a);
                            }
                        }
                        if (touches) {
                            edges.push_back(e);
                        }
                    }
                }
            }
        }
        // Has to come before the store below; the edits in between touch only the local mesh.
        pushValuesUndo(call, "polySoftEdge", pick.mesh);
        for (int e : edges) {
            // The two ends of the range skip the measurement: 180 softens every chosen edge and 0
            // hardens every one, even between coplanar faces. In between, an edge at the limit is
            // still soft. With 30, an edge at 90 degrees turns hard, while a border edge, measured
            // as 0, turns soft.
            bool soft = angle >= 180.0 || (angle > 0.0 && edgeAngle(mesh, e) <= angle);
            mesh.edgeSmooth[static_cast<size_t>(e)] = soft ? 1 : 0;
        }
        if (!mesh.store(scene(), pick.mesh)) {
            return call.fail("the mesh \"" + pick.mesh->name + "\" cannot be changed");
        }
    }
    return true;
}

// Locks or unlocks the normals at the chosen vertices, or in query mode tells whether they are
// locked. Outside query mode, a call with neither freeze flag succeeds and changes nothing.
bool runPolyNormalPerVertex(HxlCall& call)
{
    std::vector<MeshPick> picks = selectedMeshes(HFn::kMeshVertComponent);
    if (picks.empty()) {
        return call.fail("no mesh components are selected");
    }
    bool query = call.mode == HxlCall::kQuery;
    bool unlock = call.has("unFreezeNormal");
    bool lock = call.has("freezeNormal");
    // Starts true and is only ever lowered. On its own it would report locked normals for a
    // selection that reaches none, which is why anyNormal is tracked beside it.
    bool allLocked = true;
    bool anyNormal = false;
    for (const MeshPick& pick : picks) {
        HostMesh mesh = HostMesh::load(scene(), pick.mesh);
        // points holds three numbers per vertex.
        int count = static_cast<int>(mesh.points.size() / 3);
        std::vector<int> vertices = pick.elements;
        if (pick.all) {
            vertices.clear();
            for (int v = 0; v < count; ++v) {
                vertices.push_back(v);
            }
        }
        // Queries and calls without a flag leave no undo entry, matching the condition on the
        // store below.
        if (!query && (lock || unlock)) {
            pushValuesUndo(call, "polyNormalPerVertex", pick.mesh);
        }
        for (int v : vertices) {
            if (v < 0 || v >= count) {
                continue;
            }
            // Normals are kept per face corner, not per vertex: a vertex shared by three faces has
            // three of them, and each is handled.
            for (size_t fv : mesh.faceVerticesOf(v)) {
                if (query) {
                    anyNormal = true;
                    allLocked = allLocked && mesh.normalLocked[fv] != 0;
                } else if (lock && !mesh.normalLocked[fv]) {
                    // Before locking, the normal the corner has now is written into the list, so
                    // that the locked value is the one currently in effect. Corners already locked
                    // do not come here and keep their stored normal.
                    size_t f = mesh.faceOfFaceVertex(fv);
                    // The corner is passed relative to its face: face-vertex 10 of a face that
                    // starts at 8 is corner 2.
                    mesh.faceVertexNormal(f, fv - mesh.faceOffset(f), &mesh.normals[fv * 3]);
                    mesh.normalLocked[fv] = 1;
                } else if (unlock) {
                    mesh.normalLocked[fv] = 0;
                }
            }
        }
        if (!query && (lock || unlock) && !mesh.store(scene(), pick.mesh)) {
            return call.fail("the mesh \"" + pick.mesh->name + "\" cannot be changed");
        }
    }
    if (query) {
        // One answer for the whole selection: 1 when there are normals and
        // every one is locked.
        call.result = HxlValue(std::vector<int>{anyNormal && allLocked ? 1 : 0});
    }
    return true;
}

// Splits each chosen face with more than three corners into a fan of triangles and rebuilds the
// connectivity of the whole mesh, since later faces shift. Points are kept as they are, and the
// result lists the names of the mesh shapes.
bool runPolyTriangulate(HxlCall& call)
{
    std::vector<MeshPick> picks = selectedMeshes(HFn::kMeshPolygonComponent);
    if (picks.empty()) {
        return call.fail("no mesh or faces are selected");
    }
    std::vector<std::string> names;
    for (const MeshPick& pick : picks) {
        HostMesh mesh = HostMesh::load(scene(), pick.mesh);
        std::vector<int> counts;
        std::vector<int> connects;
        // One list per UV set, filled in step with connects, so that entry i of each list belongs
        // to corner i of the new mesh.
        std::vector<std::vector<int>> uvIds(mesh.uvSets.size());
        size_t offset = 0;
        for (size_t f = 0; f < mesh.counts.size(); offset += static_cast<size_t>(mesh.counts[f]), ++f) {
            size_t n = static_cast<size_t>(mesh.counts[f]);
            bool chosen = pick.all || std::find(pick.elements.begin(), pick.elements.end(), static_cast<int>(f)) !=
                                          pick.elements.end();
            std::vector<std::vector<size_t>> pieces;
            if (chosen && n > 3) {
                // A face with n corners gives n - 2 triangles that all share corner 0. A quad
                // becomes 0 1 2 and 0 2 3; a pentagon gets 0 3 4 as well.
                for (size_t i = 1; i + 1 < n; ++i) {
                    pieces.push_back({0, i, i + 1});
                }
            } else {
                // Triangles and faces that were not chosen pass through as a single piece with
                // their corners in the old order.
                std::vector<size_t> all;
                for (size_t i = 0; i < n; ++i) {
                    all.push_back(i);
                }
                pieces.push_back(all);
            }
            for (const auto& piece : pieces) {
                counts.push_back(static_cast<int>(piece.size()));
                for (size_t corner : piece) {
                    // piece holds corner numbers within the face; adding offset turns them into
                    // positions in the old flat lists. The UV ids below use the same position,
                    // which keeps each UV on its corner.
                    connects.push_back(mesh.connects[offset + corner]);
                    for (size_t s = 0; s < mesh.uvSets.size(); ++s) {
                        uvIds[s].push_back(mesh.uvSets[s].ids[offset + corner]);
                    }
                }
            }
        }
        // Starts as a copy so that data other than the connectivity, such as the UV set names, is
        // there to build on.
        HostMesh result = mesh;
        if (!result.setTopology(mesh.points, counts, connects)) {
            return call.fail("the mesh \"" + pick.mesh->name + "\" cannot be triangulated");
        }
        // The ids are replaced after setTopology because they must follow the new corner order,
        // which differs from the old one once a face has been split.
        for (size_t s = 0; s < result.uvSets.size(); ++s) {
            result.uvSets[s].ids = uvIds[s];
        }
        // Pushed only after the new topology was accepted, so a mesh that cannot be split adds no
        // undo entry.
        pushValuesUndo(call, "polyTriangulate", pick.mesh);
        if (!result.store(scene(), pick.mesh)) {
            return call.fail("the mesh \"" + pick.mesh->name + "\" cannot be changed");
        }
        names.push_back(pick.mesh->name);
    }
    call.result = HxlValue(names);
    return true;
}

// Queries the UV sets of a mesh or makes one of them current. Named objects take precedence over
// the selection, and a name without a mesh fails the call at once.
bool runPolyUVSet(HxlCall& call)
{
    std::vector<std::shared_ptr<HostNode>> meshes;
    for (size_t i = 0; i < call.objects.size(); ++i) {
        std::shared_ptr<HostNode> mesh = geometryCommandsShapeOf(findNode(call.object(i)), "mesh");
        if (!mesh) {
            return call.fail("no mesh \"" + call.object(i) + "\"");
        }
        meshes.push_back(mesh);
    }
    if (meshes.empty()) {
        for (const MeshPick& pick : selectedMeshes(HFn::kMeshPolygonComponent)) {
            meshes.push_back(pick.mesh);
        }
    }
    if (meshes.empty()) {
        return call.fail("no mesh is given or selected");
    }
    // Only the first mesh is read or changed, however many are given or selected.
    HostMesh mesh = HostMesh::load(scene(), meshes.front());
    if (call.mode == HxlCall::kQuery) {
        std::string what = call.queried();
        if (what == "allUVSets") {
            std::vector<std::string> names;
            for (const auto& set : mesh.uvSets) {
                names.push_back(set.name);
            }
            call.result = HxlValue(names);
        } else if (what == "allUVSetsIndices") {
            std::vector<int> indices;
            for (size_t i = 0; i < mesh.uvSets.size(); ++i) {
                indices.push_back(static_cast<int>(i));
            }
            call.result = HxlValue(indices);
        } else if (what == "currentUVSet") {
            call.result = HxlValue(std::vector<std::string>{mesh.currentUVSet});
        } else {
            return call.fail("polyUVSet cannot be queried for -" + what);
        }
        return true;
    }
    // Here currentUVSet is the action and uvSet names its target, so both are needed. Other
    // combinations outside query mode end in the failure at the bottom.
    if (call.has("currentUVSet") && call.has("uvSet")) {
        // Checked before the undo entry is pushed, so a wrong name neither changes the mesh nor
        // leaves an undo step.
        if (!mesh.uvSet(call.str("uvSet"))) {
            return call.fail("no UV set \"" + call.str("uvSet") + "\"");
        }
        pushValuesUndo(call, "polyUVSet", meshes.front());
        mesh.currentUVSet = call.str("uvSet");
        return mesh.store(scene(), meshes.front()) || call.fail("the mesh cannot be changed");
    }
    return call.fail("give -q or -currentUVSet -uvSet");
}

// nurbsUVSet -q -allUVSets|-allUVSetsIndices surface: a surface has the
// one set of its parameters, "map1".
bool runNurbsUVSet(HxlCall& call)
{
    if (call.mode != HxlCall::kQuery) {
        return call.fail("only queries of nurbsUVSet are available in this host");
    }
    // The surface is looked up only to refuse a wrong name; the answers below are the same for
    // every surface.
    if (!surfaceNamed(call.object())) {
        return call.fail("no NURBS surface \"" + call.object() + "\"");
    }
    std::string what = call.queried();
    if (what == "allUVSets" || what == "currentUVSet") {
        call.result = HxlValue(std::vector<std::string>{"map1"});
    } else if (what == "allUVSetsIndices") {
        call.result = HxlValue(std::vector<int>{0});
    } else {
        return call.fail("nurbsUVSet cannot be queried for -" + what);
    }
    return true;
}

// uvLink -uvSet mesh.uvSet[i].uvSetName -texture texture
bool runUVLink(HxlCall& call)
{
    if (!call.has("uvSet") || !call.has("texture")) {
        return call.fail("give -uvSet and -texture");
    }
    std::string text = call.str("uvSet");
    size_t at = text.find(".uvSet[");
    // When the first search fails, at is npos and is passed on, so the single test below covers
    // both a missing bracket pair and a missing closing bracket.
    size_t close = at == std::string::npos ? at : text.find(']', at);
    if (close == std::string::npos) {
        return call.fail("invalid UV set \"" + text + "\"");
    }
    std::shared_ptr<HostNode> mesh = geometryCommandsShapeOf(findNode(text.substr(0, at)), "mesh");
    // 7 is the length of ".uvSet[". In "box.uvSet[12].uvSetName" at is 3 and close is 12, so the
    // two characters from position 10 are taken, "12".
    std::string digits = text.substr(at + 7, close - at - 7);
    // An empty text or other characters would make std::stoul throw or stop early, and a very long
    // number would overflow it. Letting through one to six digits rules out all three.
    if (!mesh || digits.empty() || digits.size() > 6 || digits.find_first_not_of("0123456789") != std::string::npos) {
        return call.fail("invalid UV set \"" + text + "\"");
    }
    size_t index = std::stoul(digits);
    HostMesh data = HostMesh::load(scene(), mesh);
    std::shared_ptr<HostNode> texture = findNode(call.str("texture"));
    if (index >= data.uvSets.size() || !texture) {
        return call.fail("no UV set or texture for \"" + text + "\"");
    }
    auto attr = mesh->findAttribute("uvSetTextureLinks");
    HostPlugAddress plug = scene().plug(mesh, attr);
    HostValue links;
    // A mesh with no links yet, or with a value of another kind, starts from an empty list.
    if (!scene().getValue(plug, links) || links.kind() != HostValue::Kind::TextArray) {
        links = HostValue::ofTexts({});
    }
    // The list is flat: set name, texture name, set name, texture name. Both entries must be
    // appended together, in this order, or later pairs shift. Earlier links stay in place.
    links.editTexts().push_back(data.uvSets[index].name);
    links.editTexts().push_back(texture->name);
    // setValue reports success as 0.
    if (scene().setValue(plug, links) != 0) {
        return call.fail("the link cannot be made");
    }
    call.result = HxlValue(std::vector<std::string>{texture->name});
    return true;
}

// A node name not in use: base followed by the first free number.
std::string freeName(const std::string& base)
{
    for (int i = 1; i < 1000000; ++i) {
        std::string name = base + std::to_string(i);
        if (!scene().findByName(name)) {
            return name;
        }
    }
    // Reached only when all 999999 numbers are taken; the plain base is then returned without a
    // check.
    return base;
}

// Sets a value on the node directly; an attribute the node does not have is skipped silently.
void setNumber(const std::shared_ptr<HostNode>& node, const std::string& attribute, double value)
{
    auto attr = node->findAttribute(attribute);
    if (attr) {
        scene().setValue(scene().plug(node, attr), HostValue::ofNumber(value));
    }
}

// Like setNumber, but finds the attribute through the API's plug lookup. A name that gives no plug
// is skipped silently.
void setPlugNumber(const std::shared_ptr<HostNode>& node, const std::string& text, double value)
{
    HPlug plug = HFnDependencyNode(HObject(node)).findPlug(HString(text.c_str()));
    if (!plug.isNull()) {
        plug.setValue(value);
    }
}

// Creates a transform with a camera shape below it, applies the flags that were given, selects the
// new camera and returns both names, transform first.
bool runCamera(HxlCall& call)
{
    // Flags whose number goes unchanged into a shape attribute. A new one needs a row here and an
    // entry in the command's syntax string.
    static const struct
    {
        const char* flag;
        const char* attribute;
    } kValues[] = {{"centerOfInterest", "centerOfInterest"},
                   {"focalLength", "focalLength"},
                   {"lensSqueezeRatio", "lensSqueezeRatio"},
                   {"horizontalFilmAperture", "horizontalFilmAperture"},
                   {"horizontalFilmOffset", "horizontalFilmOffset"},
                   {"verticalFilmAperture", "verticalFilmAperture"},
                   {"verticalFilmOffset", "verticalFilmOffset"},
                   {"nearClipPlane", "nearClipPlane"},
                   {"farClipPlane", "farClipPlane"},
                   {"orthographic", "orthographic"},
                   {"orthographicWidth", "orthographicWidth"}};
    int code = 0;
    std::string name = freeName("camera");
    std::shared_ptr<HostNode> transform = scene().createNode("transform", nullptr, name, code);
    // 6 is the length of "camera", so the shape takes over the transform's number: camera3 gets
    // cameraShape3. This relies on the base name passed to freeName above.
    std::shared_ptr<HostNode> shape =
        transform ? scene().createNode("camera", transform.get(), "cameraShape" + name.substr(6), code) : nullptr;
    if (!shape) {
        return call.fail("a camera cannot be made");
    }
    for (const auto& v : kValues) {
        if (call.has(v.flag)) {
            setNumber(shape, v.attribute, call.number(v.flag));
        }
    }
    if (call.has("filmFit")) {
        static const char* const kFits[] = {"fill", "horizontal", "vertical", "overscan"};
        std::string fit = call.str("filmFit");
        // The character goes through unsigned char because std::tolower is undefined for negative
        // values, which plain char can hold for non-ASCII text.
        std::transform(fit.begin(), fit.end(), fit.begin(), [](unsigned char c) { return std::tolower(c); });
        auto it = std::find_if(std::begin(kFits), std::end(kFits), [&](const char* f) { return fit == f; });
        if (it == std::end(kFits)) {
            // The nodes exist by now, so a wrong film fit removes the transform again before
            // failing.
            scene().deleteNode(transform);
            return call.fail("unknown film fit \"" + call.str("filmFit") + "\"");
        }
        // The attribute stores the position in kFits, so "vertical" is written as 2. The order of
        // that table must not change.
        setNumber(shape, "filmFit", static_cast<double>(it - std::begin(kFits)));
    }
    HostNode::SetMember member;
    member.path = pathOf(transform);
    // Replaces the previous selection with the new transform.
    session().activeSelection = {member};
    call.result = HxlValue(std::vector<std::string>{transform->name, shape->name});
    return true;
}

// The plug of a node's attribute by name, for use with HDGModifier and for reaching children and
// elements.
HPlug apiPlugOf(const std::shared_ptr<HostNode>& node, const char* name)
{
    return HFnDependencyNode(HObject(node)).findPlug(HString(name));
}

// cameraMakeNode 1|2|3 "": turns the selected camera into a rig: 1 a free
// camera, 2 a camera with an aim locator, 3 a camera with aim and up
// locators, both under a look-at group. Leaves the camera selected, then
// the up locator (3) and the aim locator (2, 3).
bool runCameraMakeNode(HxlCall& call)
{
    // Without an argument the kind is 0, which the range check below refuses.
    int kind = call.objects.empty() ? 0 : call.objects[0].asInt();
    if (kind < 1 || kind > 3) {
        return call.fail("the rig kind is 1, 2 or 3");
    }
    std::shared_ptr<HostNode> camera;
    for (const HostNode::SetMember& member : session().activeSelection) {
        // The first selected item that is a camera or has one directly below it is used; later
        // items are ignored.
        if (!member.path.empty() && geometryCommandsShapeOf(member.path.back(), "camera")) {
            camera = transformOf(geometryCommandsShapeOf(member.path.back(), "camera"));
            break;
        }
    }
    // transformOf returns the shape itself when there is no transform above it. Such a camera
    // cannot be put into a rig and is refused here.
    if (!camera || camera->type->isA("camera")) {
        return call.fail("no camera is selected");
    }
    std::shared_ptr<HostNode> shape = geometryCommandsShapeOf(camera, "camera");
    HostNode::SetMember item;
    item.path = pathOf(camera);
    std::vector<HostNode::SetMember> selection{item};
    if (kind > 1) {
        int code = 0;
        HostNode* oldParent = camera->parents.empty() ? nullptr : camera->parents.front();
        // A camera at the top level has the world as parent. That is passed on as null, so the
        // group takes the camera's old place in either case.
        HostNode* groupParent = oldParent == scene().world().get() ? nullptr : oldParent;
        std::shared_ptr<HostNode> group = scene().createNode("lookAt", groupParent, camera->name + "_group", code);
        std::shared_ptr<HostNode> aim =
            group ? scene().createNode("transform", group.get(), camera->name + "_aim", code) : nullptr;
        std::shared_ptr<HostNode> aimShape =
            aim ? scene().createNode("locator", aim.get(), camera->name + "_aimShape", code) : nullptr;
        if (!aimShape || !scene().reparent(*camera, group.get(), nullptr)) {
            return call.fail("the camera rig cannot be made");
        }
        HostValue coi;
        // Used when the camera's centerOfInterest cannot be read.
        double distance = 5.0;
        auto coiAttr = shape->findAttribute("centerOfInterest");
        if (coiAttr && scene().getValue(scene().plug(shape, coiAttr), coi)) {
            distance = coi.number();
        }
        // Cameras look along their negative Z axis, so a centerOfInterest of 8 puts the locator at
        // translateZ -8.
        setPlugNumber(aim, "translateZ", -distance);
        // The group's first target takes its input from the aim locator. Its children are
        // addressed by position below: 0 is the translation, 1 the rotate pivot, 2 the pivot's
        // translation and 3 the parent matrix. The order must match the attribute's definition.
        HPlug target = apiPlugOf(group, "target").elementByLogicalIndex(0);
        // Collects the connections of the whole rig, including the one for the up locator; a
        // single doIt at the end carries them out.
        HDGModifier modifier;
        HPlug targetTranslate = target.child(0);
        modifier.connect(apiPlugOf(aim, "translateX"), targetTranslate.child(0));
        modifier.connect(apiPlugOf(aim, "translateY"), targetTranslate.child(1));
        modifier.connect(apiPlugOf(aim, "translateZ"), targetTranslate.child(2));
        modifier.connect(apiPlugOf(aim, "rotatePivot"), target.child(1));
        modifier.connect(apiPlugOf(aim, "rotatePivotTranslate"), target.child(2));
        modifier.connect(apiPlugOf(aim, "parentMatrix").elementByLogicalIndex(0), target.child(3));
        setNumber(group, "worldUpType", kind == 3 ? 1.0 : 3.0);
        HostNode::SetMember aimItem;
        aimItem.path = pathOf(aim);
        if (kind == 3) {
            std::shared_ptr<HostNode> up = scene().createNode("transform", group.get(), camera->name + "_up", code);
            std::shared_ptr<HostNode> upShape =
                up ? scene().createNode("locator", up.get(), camera->name + "_upShape", code) : nullptr;
            if (!upShape) {
                return call.fail("the camera rig cannot be made");
            }
            setPlugNumber(up, "translateY", 1.0);
            // Must be added before doIt runs, so the up locator is built inside this block and not
            // after it.
            modifier.connect(apiPlugOf(up, "worldMatrix").elementByLogicalIndex(0), apiPlugOf(group, "worldUpMatrix"));
            HostNode::SetMember upItem;
            upItem.path = pathOf(up);
            selection.push_back(upItem);
        }
        // Added after the up locator so that the selection and the returned names have the order
        // camera, up, aim.
        selection.push_back(aimItem);
        if (!modifier.doIt()) {
            return call.fail("the camera rig cannot be connected");
        }
    }
    session().activeSelection = selection;
    std::vector<std::string> names;
    for (const auto& member : selection) {
        names.push_back(memberText(member));
    }
    call.result = HxlValue(names);
    return true;
}

// Makes a transform and shape of a type; returns the shape.
std::shared_ptr<HostNode> makeShape(const std::string& type, const std::string& name, const std::string& shapeName,
                                    HostNode* parent)
{
    // Required by createNode; the returned pointer alone decides success here. The shape's parent
    // is the new transform, so callers can get that back with transformOf.
    int code = 0;
    std::shared_ptr<HostNode> transform = scene().createNode("transform", parent, name, code);
    return transform ? scene().createNode(type, transform.get(), shapeName, code) : nullptr;
}

// Undo for commands that create a node: undoing deletes it. Push it once the node is complete, so
// that a failed command leaves no entry.
void pushDeleteUndo(const HxlCall& call, const std::string& label, const std::shared_ptr<HostNode>& node)
{
    if (!undoable(call)) {
        return;
    }
    session().pushUndo(HostSession::UndoEntry{label,
                                              [node]() {
                                                  // The node may have been deleted by other means
                                                  // before the undo runs.
                                                  if (node->alive) {
                                                      scene().deleteNode(node);
                                                  }
                                              },
                                              nullptr});
}

// rebuildSurface: with -replaceOriginal 0 (-rpo 0) a new surface is made
// beside the original. A periodic surface comes out open in both
// directions with the same control vertices and knots, so its shape is
// kept. The command is undoable.
bool runRebuildSurface(HxlCall& call)
{
    std::shared_ptr<HostNode> source = surfaceNamed(call.object());
    HostNurbsSurface surface;
    // surface is filled only when the source was found; the test order guards against loading from
    // a null node.
    if (!source || !HostNurbs::loadSurface(scene(), source, surface)) {
        return call.fail("no NURBS surface \"" + call.object() + "\"");
    }
    // Form 3 is periodic and 1 is open. Only the form changes; control vertices and knots stay as
    // loaded.
    if (surface.formU == 3) {
        surface.formU = 1;
    }
    if (surface.formV == 3) {
        surface.formV = 1;
    }
    // Without the flag a new surface is made and the original is left alone.
    bool replace = call.has("replaceOriginal") && call.boolean("replaceOriginal");
    if (replace) {
        pushValuesUndo(call, "rebuildSurface", source);
        if (!HostNurbs::storeSurface(scene(), source, surface)) {
            return call.fail("the surface cannot be changed");
        }
        // Both branches report the transform's name, not the shape's.
        call.result = HxlValue(std::vector<std::string>{transformOf(source)->name});
        return true;
    }
    // A name given by the caller is used for the transform, and with "Shape" added for the shape;
    // otherwise the first free numbered name is taken.
    std::string name = call.has("name") ? call.str("name") : freeName("rebuiltSurface");
    std::shared_ptr<HostNode> shape = makeShape("nurbsSurface", name, name + "Shape", nullptr);
    if (!shape || !HostNurbs::storeSurface(scene(), shape, surface)) {
        return call.fail("the rebuilt surface cannot be made");
    }
    std::shared_ptr<HostNode> transform = transformOf(shape);
    pushDeleteUndo(call, "rebuildSurface", transform);
    call.result = HxlValue(std::vector<std::string>{transform->name});
    return true;
}

// Makes a polygon mesh from a surface as it is now. No connection to the source is set up, so
// later changes to the surface do not reach the mesh.
bool runNurbsToPoly(HxlCall& call)
{
    std::shared_ptr<HostNode> source = surfaceNamed(call.object());
    HostNurbsSurface surface;
    if (!source || !HostNurbs::loadSurface(scene(), source, surface)) {
        return call.fail("no NURBS surface \"" + call.object() + "\"");
    }
    HostMesh mesh;
    // Done before any node is created, so a surface that yields no polygons leaves the scene as it
    // was.
    if (!HostNurbs::tessellate(surface, 0, 0, mesh)) {
        return call.fail("the surface gives no polygons");
    }
    std::string name = call.has("name") ? call.str("name") : freeName("nurbsToPoly");
    std::shared_ptr<HostNode> shape = makeShape("mesh", name, name + "Shape", nullptr);
    if (!shape || !mesh.store(scene(), shape)) {
        return call.fail("the polygon mesh cannot be made");
    }
    std::shared_ptr<HostNode> transform = transformOf(shape);
    pushDeleteUndo(call, "nurbsToPoly", transform);
    call.result = HxlValue(std::vector<std::string>{transform->name});
    return true;
}

// curveOnSurface -d degree [-per 1] -uv u v ... -k knot ... surface:
// a curve in the surface's parameters, made in the surface's underworld;
// the result is the curve's transform.
bool runCurveOnSurface(HxlCall& call)
{
    std::shared_ptr<HostNode> surfaceNode = surfaceNamed(call.object());
    HostNurbsSurface surface;
    if (!surfaceNode || !HostNurbs::loadSurface(scene(), surfaceNode, surface)) {
        return call.fail("no NURBS surface \"" + call.object() + "\"");
    }
    HostNurbsCurve curve;
    curve.twoD = true;
    // Cubic unless a degree is given.
    curve.degree = call.has("degree") ? call.integer("degree") : 3;
    curve.form = call.has("periodic") && call.integer("periodic") != 0 ? 3 : 1;
    for (const HxlCall::FlagUse* use : call.findAll("positionUV")) {
        // Each use of the flag adds one control vertex of four numbers: u, v, an unused third
        // coordinate of 0 and a weight of 1.
        curve.cvs.insert(curve.cvs.end(), {use->args[0].asFloat(), use->args[1].asFloat(), 0.0, 1.0});
    }
    for (const HxlCall::FlagUse* use : call.findAll("knot")) {
        curve.knots.push_back(use->args[0].asFloat());
    }
    // Knots are made up only when none were given. Needing more control vertices than the degree
    // keeps the unsigned subtraction below from wrapping round.
    if (curve.knots.empty() && curve.degree >= 1 && curve.numCVs() > static_cast<size_t>(curve.degree)) {
        // Uniform knots, clamped at the ends.
        size_t count = curve.numCVs() + static_cast<size_t>(curve.degree) - 1;
        for (size_t i = 0; i < count; ++i) {
            // Counts up from 1 - degree and is then clamped to the range from 0 to the number of
            // spans. Five control vertices of degree 3 need 7 knots: i - 2 runs from -2 to 4, and
            // clamping to 0..2 gives 0 0 0 1 2 2 2.
            double k = static_cast<double>(i) - static_cast<double>(curve.degree - 1);
            curve.knots.push_back(
                std::min(std::max(k, 0.0), static_cast<double>(curve.numCVs() - static_cast<size_t>(curve.degree))));
        }
    }
    // Catches bad input such as unsuitable knots while no node exists yet.
    if (!curve.valid()) {
        return call.fail("the curve on surface is not valid");
    }
    // Curves on surface live in the surface's underworld.
    int code = 0;
    std::shared_ptr<HostNode> transform =
        scene().createNode("transform", surfaceNode.get(), freeName("curveOnSurface"), code);
    if (transform) {
        scene().aboutToChange(*transform);
        // Sets the curve's transform apart from ordinary children. runTrim reads this flag to find
        // the surface a curve lies on.
        transform->underworld = true;
    }
    std::shared_ptr<HostNode> shape =
        transform ? scene().createNode("nurbsCurve", transform.get(), transform->name + "Shape", code) : nullptr;
    if (!shape || !HostNurbs::storeCurve(scene(), shape, curve)) {
        // The transform may exist although the shape failed; it is removed so that no empty node
        // stays under the surface.
        if (transform) {
            scene().deleteNode(transform);
        }
        return call.fail("the curve on surface cannot be made");
    }
    call.result = HxlValue(transform->name);
    return true;
}

// trim -locatorU u -locatorV v ... surface curve ...: the closed loops of
// the given curves on surface become one trim region with each loop as a
// boundary; the locator points pick the kept part (a region whose loops
// hold none of them is dropped).
bool runTrim(HxlCall& call)
{
    if (call.objects.empty()) {
        return call.fail("no surface is given");
    }
    std::shared_ptr<HostNode> surfaceNode;
    std::vector<HostNurbsCurve> curves;
    for (size_t i = 0; i < call.objects.size(); ++i) {
        std::shared_ptr<HostNode> node = findNode(call.object(i));
        if (geometryCommandsShapeOf(node, "nurbsSurface")) {
            // The first surface named is the one trimmed; further surfaces are passed over.
            if (!surfaceNode) {
                surfaceNode = geometryCommandsShapeOf(node, "nurbsSurface");
            }
            continue;
        }
        std::shared_ptr<HostNode> curveNode = geometryCommandsShapeOf(node, "nurbsCurve");
        HostNurbsCurve curve;
        // Only curves in surface parameters can trim. Other curves, and names that match nothing,
        // are skipped without a message.
        if (curveNode && HostNurbs::loadCurve(scene(), curveNode, curve) && curve.twoD) {
            curves.push_back(curve);
        }
    }
    if (!surfaceNode) {
        // Without a surface among the objects: the one the curves lie on.
        for (size_t i = 0; i < call.objects.size() && !surfaceNode; ++i) {
            std::shared_ptr<HostNode> node = findNode(call.object(i));
            if (node && node->underworld && !node->parents.empty()) {
                // A curve in the underworld has the surface as its parent, so one step up is
                // enough.
                surfaceNode = geometryCommandsShapeOf(scene().shared(node->parents.front()), "nurbsSurface");
            }
        }
    }
    HostNurbsSurface surface;
    if (!surfaceNode || !HostNurbs::loadSurface(scene(), surfaceNode, surface)) {
        return call.fail("no NURBS surface to trim");
    }
    if (curves.empty()) {
        // The curves on surface in the surface's underworld.
        for (HostNode* child : surfaceNode->children) {
            std::shared_ptr<HostNode> curveNode = geometryCommandsShapeOf(scene().shared(child), "nurbsCurve");
            HostNurbsCurve curve;
            if (curveNode && HostNurbs::loadCurve(scene(), curveNode, curve) && curve.twoD) {
                curves.push_back(curve);
            }
        }
    }
    if (curves.empty()) {
        return call.fail("no curves on surface to trim with");
    }
    // Chain the curves into closed loops by their end points.
    std::vector<std::vector<HostNurbsCurve>> loops;
    std::vector<HostNurbsCurve> current;
    double start[3] = {0, 0, 0};
    // Curves are joined in the order given: each is added to the current loop until one ends where
    // the loop began. Four sides of a square, from (0,0) round by (1,0), (1,1) and (0,1), close at
    // the fourth curve; a closed circle is a loop by itself. Curves must therefore be listed in
    // order round the loop.
    for (const HostNurbsCurve& curve : curves) {
        double a[3];
        double b[3];
        curve.evaluate(curve.minParam(), a);
        curve.evaluate(curve.maxParam(), b);
        if (current.empty()) {
            std::copy(a, a + 3, start);
        }
        current.push_back(curve);
        // Compares u and v only, with a small tolerance because evaluated end points rarely match
        // exactly.
        if (std::hypot(b[0] - start[0], b[1] - start[1]) < 1e-6) {
            loops.push_back(current);
            current.clear();
        }
    }
    if (!current.empty()) {
        loops.push_back(current);
    }
    // The braces make a list with one element: all loops together form a single region, so an
    // inner loop can bound the same region as the outer one.
    std::vector<std::vector<std::vector<HostNurbsCurve>>> regions{loops};
    // The locators are tested on a copy that holds just the new region, so trims already on the
    // surface do not affect the outcome.
    HostNurbsSurface trial = surface;
    trial.regions = regions;
    std::vector<const HxlCall::FlagUse*> us = call.findAll("locatorU");
    std::vector<const HxlCall::FlagUse*> vs = call.findAll("locatorV");
    // Without a U locator there is nothing to test and the trim goes ahead.
    bool kept = us.empty();
    // U and V values are paired by position, and a value without a partner is ignored. One pair
    // inside the region is enough.
    for (size_t i = 0; i < us.size() && i < vs.size(); ++i) {
        kept = kept || trial.insideTrims(us[i]->args[0].asFloat(), vs[i]->args[0].asFloat());
    }
    if (!kept) {
        return call.fail("no locator lies inside the trim curves");
    }
    pushValuesUndo(call, "trim", surfaceNode);
    // The new region is added to those the surface already has and does not replace them.
    surface.regions.insert(surface.regions.end(), regions.begin(), regions.end());
    if (!HostNurbs::storeSurface(scene(), surfaceNode, surface)) {
        return call.fail("the surface cannot be trimmed");
    }
    call.result = HxlValue(std::vector<std::string>{nodeText(surfaceNode)});
    return true;
}

// The effect's parameters as the node's attribute list and as dynamic
// attributes (added when missing, set to the effect's defaults); the first
// technique when the node has none yet.
void showEffectParameters(const std::shared_ptr<HostNode>& node, const HostEffectFile& effect)
{
    std::vector<std::string> entries;
    for (const HostEffectFile::Parameter& parameter : effect.parameters()) {
        const std::string kind = HostEffectFile::attributeKind(parameter.type);
        // Every parameter gets an entry, including those whose attribute exists already. The four
        // fields are separated by tabs, in the order name, type, semantic, UI name.
        entries.push_back(parameter.name + "\t" + parameter.type + "\t" + parameter.semantic + "\t" + parameter.uiName);
        // An existing attribute is left alone, so values set on the node survive reading the
        // effect file again.
        if (node->findAttribute(parameter.name)) {
            continue;
        }
        std::vector<std::shared_ptr<HostAttribute>> attributes =
            HostAttributeSpec::parse(parameter.name + "/" + parameter.name + ":" + kind);
        // The scene is told before the attribute list of the node grows.
        HostSession::instance().scene().aboutToChange(*node);
        for (const std::shared_ptr<HostAttribute>& attribute : attributes) {
            attribute->dynamic = true;
            attribute->attributeClass = 2;
            node->dynamicAttributes.push_back(attribute);
        }
        // Matrix and string parameters get their attribute but no default value, as do parameters
        // for which the effect gives none.
        if (attributes.empty() || parameter.defaults.empty() || kind == "matrix" || kind == "string") {
            continue;
        }
        // Looked up by name, which works only now that the attribute has been added above.
        HPlug plug = apiPlugOf(node, parameter.name.c_str());
        const unsigned int children = plug.numChildren();
        if (children == 0) {
            plug.setValue(parameter.defaults[0]);
        }
        // Stops at the shorter of the two lists: three children with four defaults take the first
        // three, and children without a default keep their initial value.
        for (unsigned int i = 0; i < children && i < parameter.defaults.size(); ++i) {
            plug.child(i).setValue(parameter.defaults[i]);
        }
    }
    HostValue list = HostValue::ofTexts(entries);
    scene().setValue(scene().plug(node, node->findAttribute("attributeList")), list);
    HostValue technique;
    scene().getValue(scene().plug(node, node->findAttribute("technique")), technique);
    if (technique.text().empty() && !effect.techniques().empty()) {
        scene().setValue(scene().plug(node, node->findAttribute("technique")),
                         HostValue::ofText(effect.techniques().front()));
    }
}

// cgfxShader -edit -fxFile "path" [-technique name] node: the effect file
// is read (its includes only inside its folder) and its parameters shown.
bool runEffectShader(HxlCall& call)
{
    std::shared_ptr<HostNode> node = findNode(call.object());
    if (!node || !node->type->isA("cgfxShader")) {
        return call.fail("no effect shader \"" + call.object() + "\"");
    }
    if (call.mode == HxlCall::kQuery) {
        HostValue v;
        // The file path is kept in an attribute called "shader"; other queried flags are looked up
        // under their own name.
        std::string what = call.queried() == "fxFile" ? "shader" : call.queried();
        auto attr = node->findAttribute(what);
        if (!attr || !scene().getValue(scene().plug(node, attr), v)) {
            return call.fail("the effect shader cannot be queried for -" + call.queried());
        }
        call.result = HxlValue(v.text());
        return true;
    }
    if (call.has("fxFile")) {
        HostEffectFile effect;
        std::string error;
        // The file is read before the node is touched, so an unreadable file keeps the old path
        // and parameters.
        if (!effect.read(call.str("fxFile"), &error)) {
            return call.fail(error);
        }
        scene().setValue(scene().plug(node, node->findAttribute("shader")), HostValue::ofText(call.str("fxFile")));
        showEffectParameters(node, effect);
    }
    // Comes after fxFile so that a technique given in the same call wins over the one chosen by
    // showEffectParameters.
    if (call.has("technique")) {
        scene().setValue(scene().plug(node, node->findAttribute("technique")),
                         HostValue::ofText(call.str("technique")));
    }
    return true;
}

// cgfxShader_connectVector shader.parameter dagNode: an effect-vector
// node fed by the DAG node's world matrix drives the parameter.
bool runEffectConnectVector(HxlCall& call)
{
    if (call.objects.size() != 2) {
        return call.fail("give the shader parameter and the DAG node");
    }
    HostPlugAddress destination;
    // The destination must be a plug on an effect shader; the node type is checked only once the
    // plug has been found.
    if (!findPlug(call.object(0), destination) || !destination.node()->type->isA("cgfxShader")) {
        return call.fail("no effect-shader parameter \"" + call.object(0) + "\"");
    }
    std::shared_ptr<HostNode> source = findNode(call.object(1));
    if (!source || !source->isDag()) {
        return call.fail("no DAG node \"" + call.object(1) + "\"");
    }
    int code = 0;
    std::shared_ptr<HostNode> vector = scene().createNode("cgfxVector", nullptr, "cgfxVector1", code);
    if (!vector) {
        return call.fail("the effect-vector node cannot be made");
    }
    HDGModifier modifier;
    // Two links form the chain: world matrix into the helper node, then its worldVector into the
    // shader parameter. Both go through one modifier, so one check covers them.
    modifier.connect(apiPlugOf(source, "worldMatrix").elementByLogicalIndex(0), apiPlugOf(vector, "matrix"));
    modifier.connect(apiPlugOf(vector, "worldVector"), HPlug(destination));
    if (!modifier.doIt()) {
        // Without its connections the helper node has no use, so it is deleted before the call
        // fails.
        scene().deleteNode(vector);
        return call.fail("the effect vector cannot be connected");
    }
    call.result = HxlValue(vector->name);
    return true;
}

} // namespace

// Adds the commands to the interpreter's registry. In a syntax string each flag is written
// long|short, then a colon and one letter per argument: f number, i integer, b boolean, s text. No
// colon means a bare flag, and a star marks one that may be repeated, which handlers read with
// findAll. Object limits set here let handlers rely on the number of objects; a maximum of 0 means
// the command takes none.
void registerHxlGeometryCommands(HxlInterpreter& interpreter)
{
    HxlCommandRegistry& commands = interpreter.commands();
    commands.add("polySoftEdge", "angle|a:f constructionHistory|ch:b name|n:s", kCreate, runPolySoftEdge).maxObjects =
        0;
    commands
        .add("polyNormalPerVertex", "allLocked|al:b freezeNormal|fn unFreezeNormal|ufn", kCreateQuery,
             runPolyNormalPerVertex)
        .maxObjects = 0;
    commands.add("polyTriangulate", "constructionHistory|ch:b name|n:s", kCreate, runPolyTriangulate).maxObjects = 0;
    commands.add("polyUVSet",
                 "allUVSets|auv allUVSetsIndices|uvi currentUVSet|cuv uvSet|uvs:s create|cr rename|rn "
                 "newUVSet|nuv:s",
                 kCreateQuery, runPolyUVSet);
    HxlCommandSpec& nurbsUVSet =
        commands.add("nurbsUVSet", "allUVSets|auv allUVSetsIndices|uvi currentUVSet|cuv", kCreateQuery, runNurbsUVSet);
    // Exactly one object, so the handler can read it without checking the count.
    nurbsUVSet.minObjects = 1;
    nurbsUVSet.maxObjects = 1;
    commands.add("uvLink", "uvSet|uvs:s texture|t:s", kCreateQuery, runUVLink).maxObjects = 0;
    commands
        .add("camera",
             "centerOfInterest|coi:f focalLength|fl:f lensSqueezeRatio|lsr:f cameraScale|cs:f "
             "horizontalFilmAperture|hfa:f horizontalFilmOffset|hfo:f verticalFilmAperture|vfa:f "
             "verticalFilmOffset|vfo:f filmFit|ff:s overscan|ovr:f motionBlur|mb:b shutterAngle|sa:f "
             "nearClipPlane|ncp:f farClipPlane|fcp:f orthographic|o:b orthographicWidth|ow:f name|n:s",
             kCreate, runCamera)
        .maxObjects = 0;
    // Accepts the call and succeeds without touching the scene or setting a result.
    commands.add("objectMoveCommand", "", kCreate, [](HxlCall&) { return true; }).maxObjects = 0;
    HxlCommandSpec& makeNode = commands.add("cameraMakeNode", "", kCreate, runCameraMakeNode);
    // The rig kind arrives as the first object, not as a flag. A second one is accepted, and the
    // handler does not read it.
    makeNode.minObjects = 1;
    makeNode.maxObjects = 2;
    HxlCommandSpec& rebuild = commands.add(
        "rebuildSurface",
        "rebuildType|rt:i direction|dir:i endKnots|end:i keepRange|kr:i replaceOriginal|rpo:b polygon|po:i "
        "spansU|su:i spansV|sv:i degreeU|du:i degreeV|dv:i constructionHistory|ch:b name|n:s",
        kCreate, runRebuildSurface);
    rebuild.minObjects = 1;
    rebuild.maxObjects = 1;
    HxlCommandSpec& toPoly = commands.add(
        "nurbsToPoly",
        "mnd|mnd:i matchRenderTessellation|mrt:i format|f:i polygonType|pt:i constructionHistory|ch:b name|n:s",
        kCreate, runNurbsToPoly);
    toPoly.minObjects = 1;
    toPoly.maxObjects = 1;
    // The star on positionUV and knot allows one use per control vertex and per knot.
    HxlCommandSpec& onSurface = commands.add("curveOnSurface",
                                             "degree|d:i periodic|per:i positionUV|uv:ff* knot|k:f* name|n:s "
                                             "append|a replace|r",
                                             kCreate, runCurveOnSurface);
    onSurface.minObjects = 1;
    onSurface.maxObjects = 1;
    // No upper limit, since any number of curves can follow the surface.
    commands
        .add("trim",
             "constructionHistory|ch:s replaceOriginal|rpo:s selected|s:i locatorU|lu:f* locatorV|lv:f* "
             "shrink|sh:b tolerance|tol:f name|n:s",
             kCreate, runTrim)
        .minObjects = 1;
    HxlCommandSpec& shader = commands.add("cgfxShader", "fxFile|fx:s technique|t:s", kAllModes, runEffectShader);
    shader.minObjects = 1;
    shader.maxObjects = 1;
    // No object limits are set here; the handler itself insists on exactly two.
    commands.add("cgfxShader_connectVector", "", kCreate, runEffectConnectVector);
}

} // namespace hoxa
