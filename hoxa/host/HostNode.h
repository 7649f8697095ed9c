#pragma once

#include "host/HostChildList.h"
#include "host/HostConnectionEnd.h"
#include "host/HostLazy.h"
#include "values/HostMemberPath.h"
#include "host/HostObject.h"
#include "host/HostSetMembers.h"
#include "values/HostPlugAddress.h"
#include "values/HostSetMember.h"
#include "host/HostValue.h"

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace hoxa {

class HostAnimCurve;
class HostAttribute;
class HostMesh;
class HostNodeType;

// One node of the host scene. DAG relations are kept as raw pointers to
// nodes that the scene owns; a deleted node is unlinked and marked dead,
// so handles that still hold it answer as invalid.
class HostNode : public HostObject
{
public:
    using SetMember = HostSetMember;

    HostNode(const HostNodeType* type, std::string name, std::uint64_t serial);

    int apiType() const override;
    bool isAlive() const override { return alive; }
    std::string describe() const override { return name; }
    const HostNode* asNode() const override { return this; }

    const HostNodeType* type;
    std::string name;
    std::uint64_t serial;
    // The scene's change count when a value the node stores last changed
    // (set, restored or dropped); what is read from the node's own stored
    // values is the same as long as this is.
    std::uint64_t valueStamp = 0;
    // The small fields sit together, so that a node (made for every scene
    // object) holds no padding between them.
    bool alive = true;
    bool locked = false;
    // The live mesh has changes its plugs lack: they are written from it
    // before anything reads them as values (HostMesh::settle).
    bool liveMeshAhead = false;
    // The live curve has changes its plugs lack (HostAnimCurve::settle).
    bool liveCurveAhead = false;
    bool underworld = false;
    // The restriction of a set node (what members it takes).
    int setRestriction = 0;

    // The mesh of a mesh node where it lives: made from the node's hidden
    // mesh plugs when first asked for (HostMesh::live), read and changed
    // in place by the API, dropped when a plug value from outside replaces
    // it. Null until then.
    std::shared_ptr<HostMesh> liveMesh;
    // The curve of an animation-curve node where it lives, kept as the
    // mesh is (HostAnimCurve::live and HostAnimCurve::settle).
    std::shared_ptr<HostAnimCurve> liveCurve;

    std::vector<HostNode*> parents;
    HostChildList children;

    // The ends of the scene's connections that lie on this node, oldest
    // connection first; kept by the scene's HostConnections.
    std::vector<HostConnectionEnd> connectionEnds;

    std::vector<std::shared_ptr<HostAttribute>> dynamicAttributes;
    // Stored plug values by plug key ("translate.translateX", "wl[2].w[5]").
    std::map<std::string, HostValue> values;
    // Logical indices in use per array plug key; the plugs locked and the
    // keyable states set apart from the attributes'. Most nodes have none.
    using ElementMap = HostLazy<std::map<std::string, std::set<int>>>;
    ElementMap elements;
    HostLazy<std::set<std::string>> lockedPlugs;
    HostLazy<std::map<std::string, bool>> keyableOverrides;
    // The nodes whose members hold this node (on a member's path, or as
    // the node of a member's plug), with how many of their members do;
    // kept by their members.
    std::vector<std::pair<HostNode*, size_t>> holders;
    // Members of a set; the scene keeps them clear of deleted nodes on set
    // nodes and on the nodes named to HostScene::watchMembers.
    HostSetMembers members;

    bool isDag() const;
    // Static then dynamic top-level attributes.
    std::vector<std::shared_ptr<HostAttribute>> attributes() const;
    // A top-level or nested attribute by long or short name.
    std::shared_ptr<HostAttribute> findAttribute(const std::string& name) const;
    // Namespace part of the name ("ns:sub" of "ns:sub:node"), empty at root.
    std::string namespaceName() const;
    std::string nameWithoutNamespace() const;
};

} // namespace hoxa
