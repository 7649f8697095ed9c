/*
 * Turns the names scripts type into nodes, plugs and set members of the running session's scene,
 * and turns those back into text. Reading starts at findNode. findPlug builds on it and hands the
 * attribute part to a selection list, while parseMember tries a component first and falls back to
 * findPlug. Writing runs the other way, with memberText using plugText and nodeText. Nothing is
 * cached here: the scene and the units are read from the session on each call, so a unit change
 * takes effect at the next conversion.
 */
#include "hxl/HxlSceneAccess.h"

#include "api/HAngle.h"
#include "api/HFn.h"
#include "api/HPlug.h"
#include "api/HSelectionList.h"
#include "host/HostAttribute.h"
#include "host/HostComponent.h"
#include "host/HostNodeType.h"
#include "host/HostScene.h"
#include "host/HostSession.h"

#include <cctype>
#include <cmath>
#include <cstdlib>

namespace hoxa {

namespace HxlSceneAccess {

namespace {

// Centimetres per unit of the HDistance unit codes.
double centimetresPer(int unit)
{
    // The unit code is the index into this table, so the order of the entries matters. Code 2
    // gives 30.48, so fromUi turns 2 into 60.96.
    static const double kFactors[] = {1.0, 2.54, 30.48, 91.44, 160934.4, 0.1, 1.0, 100000.0, 100.0};
    // A code outside the table counts as 1.0, which leaves the number unchanged.
    return unit >= 0 && unit < 9 ? kFactors[unit] : 1.0;
}

// Largest number of component elements one name may give.
constexpr long kMaxComponentElements = 10000000;

bool parseIndex(const std::string& text, int& value)
{
    // Nine digits at most keep the largest value, 999999999, within an int, so atoi cannot
    // overflow. Signs, blanks and empty text are refused too.
    if (text.empty() || text.size() > 9 || text.find_first_not_of("0123456789") != std::string::npos) {
        return false;
    }
    value = std::atoi(text.c_str());
    return true;
}

// "[a:b]", "[a]" or "[*]" at pos; a star gives -1 for both ends.
bool parseRange(const std::string& text, size_t& pos, int& first, int& last)
{
    if (pos >= text.size() || text[pos] != '[') {
        return false;
    }
    // For "[0:3]" at pos 0, close is 4 and inside becomes "0:3", which gives first 0 and last 3.
    size_t close = text.find(']', pos);
    if (close == std::string::npos) {
        return false;
    }
    std::string inside = text.substr(pos + 1, close - pos - 1);
    // The position moves past the bracket before the content is checked, so that parseMember can
    // read a second bracket with the next call.
    pos = close + 1;
    if (inside == "*") {
        first = last = -1;
        return true;
    }
    size_t colon = inside.find(':');
    if (colon == std::string::npos) {
        if (!parseIndex(inside, first)) {
            return false;
        }
        last = first;
        return true;
    }
    // Both ends must be plain numbers in rising order: "[3:0]", "[:3]" and "[0:*]" are refused.
    return parseIndex(inside.substr(0, colon), first) && parseIndex(inside.substr(colon + 1), last) && first <= last;
}

// The shape under a transform when the transform has exactly one.
std::vector<std::shared_ptr<HostNode>> shapePath(std::vector<std::shared_ptr<HostNode>> path)
{
    if (path.empty() || path.back()->type->name() != "transform") {
        return path;
    }
    std::vector<HostNode*> shapes;
    for (HostNode* child : path.back()->children) {
        if (child->type->isA("shape")) {
            shapes.push_back(child);
        }
    }
    // With no shape or several there is no single one to choose, so the path stays at the
    // transform.
    if (shapes.size() == 1) {
        path.push_back(scene().shared(shapes[0]));
    }
    return path;
}

} // namespace

HostSession& session()
{
    return HostSession::instance();
}

HostScene& scene()
{
    return HostSession::instance().scene();
}

std::shared_ptr<HostNode> findNode(const std::string& nameOrPath)
{
    std::shared_ptr<HostNode> node = scene().findByName(nameOrPath);
    // Deleted nodes and the world node count as not found, so callers need only test for null.
    return node && node->alive && node != scene().world() ? node : nullptr;
}

std::vector<std::shared_ptr<HostNode>> pathOf(const std::shared_ptr<HostNode>& node)
{
    return scene().firstPath(node);
}

std::string nodeText(const std::shared_ptr<HostNode>& node, bool fullPath)
{
    if (!node->isDag()) {
        return node->name;
    }
    // A DAG node can be reached by several paths. The first one is used, and a node with no path
    // falls back to its bare name.
    auto paths = scene().allPathsTo(node.get());
    if (paths.empty()) {
        return node->name;
    }
    if (fullPath) {
        return scene().fullPathName(paths.front());
    }
    // A node at the top of the DAG answers with its bare name.
    std::string partial = scene().partialPathName(paths.front());
    // Only a lone leading bar is dropped: "|box" becomes "box", while "|group|box" keeps its bar
    // because the rest of the path needs it.
    if (partial.size() > 1 && partial[0] == '|' && partial.find('|', 1) == std::string::npos) {
        partial.erase(0, 1);
    }
    return partial;
}

bool findPlug(const std::string& text, HostPlugAddress& out)
{
    size_t dot = text.find('.');
    // Text is needed on both sides of the first dot, so ".tx" and "box." fail here.
    if (dot == std::string::npos || dot == 0 || dot + 1 >= text.size()) {
        return false;
    }
    std::shared_ptr<HostNode> node = findNode(text.substr(0, dot));
    if (!node) {
        return false;
    }
    // Let the selection list read the attribute path of this one node.
    HSelectionList list;
    // The node found above is named by its full path, so that the list does not resolve a short
    // name again and land on a different node.
    std::string exact = node->isDag() ? nodeText(node, true) : node->name;
    if (!list.add(HString(exact + text.substr(dot)))) {
        return false;
    }
    for (unsigned i = 0; i < list.length(); ++i) {
        HPlug plug;
        // Only a plug on the node that was looked up is accepted, and out is written only on
        // success.
        if (list.getPlug(i, plug) && plug.address().node() == node) {
            out = plug.address();
            return true;
        }
    }
    return false;
}

std::string plugText(const HostPlugAddress& plug)
{
    // A child of a plain compound goes by its own name ("box.translateX").
    const auto& levels = plug.levels();
    // The short form needs at least one parent level, and no parent may be an array or carry an
    // index. Otherwise the full key is written, since the index would be lost.
    bool plainParents = levels.size() > 1;
    for (size_t i = 0; i + 1 < levels.size(); ++i) {
        plainParents = plainParents && levels[i].index < 0 && !levels[i].attribute->array;
    }
    if (plainParents) {
        const auto& last = levels.back();
        return nodeText(plug.node()) + "." + last.attribute->name +
               (last.index >= 0 ? "[" + std::to_string(last.index) + "]" : std::string());
    }
    return nodeText(plug.node()) + "." + plug.key();
}

bool parseMember(const std::string& text, HostNode::SetMember& out, std::string& error)
{
    // The member is reset first and filled only once the text is accepted, so a failed call leaves
    // it empty.
    out = HostNode::SetMember();
    size_t dot = text.find('.');
    std::string nodePart = dot == std::string::npos ? text : text.substr(0, dot);
    std::shared_ptr<HostNode> node = findNode(nodePart);
    if (!node) {
        error = "no object matches name: " + text;
        return false;
    }
    if (dot == std::string::npos) {
        out.path = pathOf(node);
        return true;
    }
    std::string rest = text.substr(dot + 1);
    size_t bracket = rest.find('[');
    // Without a bracket, kind is the whole rest of the text, so "mesh.vtx" alone is later tried as
    // a plug.
    std::string kind = rest.substr(0, bracket);
    int code = 0;
    int dimensions = 1;
    if (kind == "vtx") {
        code = HFn::kMeshVertComponent;
    } else if (kind == "e") {
        code = HFn::kMeshEdgeComponent;
    } else if (kind == "f") {
        code = HFn::kMeshPolygonComponent;
    } else if (kind == "cv") {
        code = HFn::kSurfaceCVComponent;
        // A second bracket makes the component two-dimensional: in "cv[1][2]" the search starts
        // after the first bracket and finds the next at 5.
        dimensions = rest.find('[', bracket == std::string::npos ? 0 : bracket + 1) == std::string::npos ? 1 : 2;
    }
    if (code == 0 || bracket == std::string::npos) {
        // Not a component: a plug.
        if (!findPlug(text, out.plug)) {
            error = "no object matches name: " + text;
            return false;
        }
        // A plug member carries just its node here, not the DAG path that a plain node gets from
        // pathOf.
        out.path = {node};
        return true;
    }
    auto component = std::make_shared<HostComponent>(code);
    size_t pos = bracket;
    int first[2] = {0, 0};
    int last[2] = {0, 0};
    for (int d = 0; d < dimensions; ++d) {
        if (!parseRange(rest, pos, first[d], last[d])) {
            error = "invalid component: " + text;
            return false;
        }
    }
    // Text left after the last bracket, as in "vtx[0]x", makes the name invalid.
    if (pos != rest.size()) {
        error = "invalid component: " + text;
        return false;
    }
    // parseRange reports a star as -1. A complete component holds no element list, so the mesh
    // need not be counted.
    if (first[0] < 0 || (dimensions == 2 && first[1] < 0)) {
        component->complete = true;
    } else {
        long count = static_cast<long>(last[0] - first[0] + 1) *
                     (dimensions == 2 ? static_cast<long>(last[1] - first[1] + 1) : 1L);
        // The count is tested before the list is filled, so a huge range fails with a message
        // instead of taking the memory. "cv[0:3][0:4]" counts 4 * 5 = 20.
        if (count > kMaxComponentElements) {
            error = "too many components: " + text;
            return false;
        }
        for (int i = first[0]; i <= last[0]; ++i) {
            // With one dimension both ends of the second range are still 0, so this loop runs once
            // for each i.
            for (int j = first[1]; j <= last[1]; ++j) {
                component->elements.push_back({i, dimensions == 2 ? j : 0});
            }
        }
    }
    // Components belong to shapes, so a name given on a transform with one shape is stored with
    // the shape's path.
    out.path = shapePath(pathOf(node));
    out.component = component;
    return true;
}

bool sameMember(const HostNode::SetMember& a, const HostNode::SetMember& b)
{
    if (a.path != b.path || a.plug != b.plug) {
        return false;
    }
    auto ca = std::dynamic_pointer_cast<HostComponent>(a.component);
    auto cb = std::dynamic_pointer_cast<HostComponent>(b.component);
    // Two members without a component are equal once path and plug match; one with and one without
    // are not.
    if (!ca || !cb) {
        return !ca && !cb;
    }
    // Elements are compared in order, so the same indices listed differently count as different.
    return ca->code == cb->code && ca->elements == cb->elements && ca->complete == cb->complete;
}

std::string memberText(const HostNode::SetMember& member)
{
    // The plug is tested first because a plug member also has a path and would otherwise be
    // written as its node.
    if (!member.plug.isNull()) {
        return plugText(member.plug);
    }
    if (member.path.empty()) {
        return std::string();
    }
    std::string text = nodeText(member.path.back());
    auto component = std::dynamic_pointer_cast<HostComponent>(member.component);
    if (!component) {
        return text;
    }
    const char* kind = component->code == HFn::kMeshVertComponent      ? "vtx"
                       : component->code == HFn::kMeshEdgeComponent    ? "e"
                       : component->code == HFn::kMeshPolygonComponent ? "f"
                                                                       : "cv";
    if (component->complete) {
        return text + "." + kind + "[*]" + (component->code == HFn::kSurfaceCVComponent ? "[*]" : "");
    }
    if (component->elements.empty()) {
        return text + "." + kind + "[]";
    }
    const auto& front = component->elements.front();
    const auto& back = component->elements.back();
    if (component->code == HFn::kSurfaceCVComponent) {
        return text + ".cv[" + std::to_string(front[0]) + "][" + std::to_string(front[1]) + "]";
    }
    // parseMember fills the elements in rising order, so the first and last give the range: 0, 1,
    // 2, 3 is written "0:3" and a single 5 is written "5".
    std::string range =
        front[0] == back[0] ? std::to_string(front[0]) : std::to_string(front[0]) + ":" + std::to_string(back[0]);
    return text + "." + kind + "[" + range + "]";
}

// Internal value (cm, radians) to what scripts see (UI units).
double toUi(const HostAttribute& attribute, double value)
{
    // Unit type 2 is a length and 1 an angle. Any other number passes through unchanged.
    if (attribute.kind == HostAttribute::Kind::Unit || attribute.unitType != 0) {
        if (attribute.unitType == 2) {
            return value / centimetresPer(session().linearUnit);
        }
        // Angle unit 2 is degrees and is converted directly; the other angle units are left to
        // HAngle.
        if (attribute.unitType == 1 && session().angleUnit == 2) {
            return value * 180.0 / M_PI;
        }
        if (attribute.unitType == 1) {
            return HAngle::internalToUI(value);
        }
    }
    return value;
}

// The inverse of toUi. The branches of the two must stay matched, or a value read by a script and
// set again would change.
double fromUi(const HostAttribute& attribute, double value)
{
    if (attribute.kind == HostAttribute::Kind::Unit || attribute.unitType != 0) {
        if (attribute.unitType == 2) {
            return value * centimetresPer(session().linearUnit);
        }
        if (attribute.unitType == 1 && session().angleUnit == 2) {
            return value * M_PI / 180.0;
        }
        if (attribute.unitType == 1) {
            return HAngle::uiToInternal(value);
        }
    }
    return value;
}

} // namespace HxlSceneAccess

} // namespace hoxa
