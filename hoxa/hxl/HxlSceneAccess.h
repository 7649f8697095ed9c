#pragma once

#include "host/HostNode.h"
#include "values/HostPlugAddress.h"

#include <memory>
#include <string>
#include <vector>

namespace hoxa {

class HostAttribute;
class HostScene;
class HostSession;

// How the scene commands read names: nodes by name or path, plugs
// "node.attr[2].child", and selection items with components
// ("mesh.vtx[0:3]", "mesh.e[5]", "mesh.f[*]", "surface.cv[1][2]").
namespace HxlSceneAccess {

HostSession& session();
HostScene& scene();

std::shared_ptr<HostNode> findNode(const std::string& nameOrPath);
// The node's first DAG path, top to leaf (the node alone for DG nodes).
std::vector<std::shared_ptr<HostNode>> pathOf(const std::shared_ptr<HostNode>& node);
// The shortest unique name (DAG partial path) or the full path.
std::string nodeText(const std::shared_ptr<HostNode>& node, bool fullPath = false);
// A plug; false when the node or the attribute does not exist.
bool findPlug(const std::string& text, HostPlugAddress& out);
std::string plugText(const HostPlugAddress& plug);
// A selection item: a node, a component of a shape or a plug; false with
// an error when it names nothing.
bool parseMember(const std::string& text, HostNode::SetMember& out, std::string& error);
bool sameMember(const HostNode::SetMember& a, const HostNode::SetMember& b);
std::string memberText(const HostNode::SetMember& member);

// A number of an attribute between what scripts see (the session's linear
// and angle units) and what the scene stores (centimetres, radians).
double toUi(const HostAttribute& attribute, double value);
double fromUi(const HostAttribute& attribute, double value);

} // namespace HxlSceneAccess

} // namespace hoxa
