#pragma once

#include "api/HFnBase.h"
#include "api/HPlug.h"
#include "api/HString.h"
#include "api/HTypeId.h"

#include <memory>

class HPlugArray;

namespace hoxa {
class HostNode;
}

// Function set of every node: name, type, attributes and plugs.
class HFnDependencyNode : public HFnBase
{
public:
    // Class of an attribute on a node: static (of the type) or dynamic.
    enum HAttrClass
    {
        kInvalidAttr = 0,
        kNormalAttr = 1,
        kLocalDynamicAttr = 2,
        kGlobalDynamicAttr = 3
    };

    HFnDependencyNode() = default;
    explicit HFnDependencyNode(const HObject& object, HStatus* status = nullptr);

    HFn::Type type() const override;

    // Creates a DG node of the named type (a DAG type goes under the world).
    HObject create(const HString& typeName, HStatus* status = nullptr);
    HObject create(const HString& typeName, const HString& name, HStatus* status = nullptr);

    HString name(HStatus* status = nullptr) const;
    // Renames; the host makes the name unique and valid, so the name taken
    // may differ from the one asked for. Returns the name taken.
    HString setName(const HString& name, bool createNamespace = false, HStatus* status = nullptr);
    HTypeId typeId(HStatus* status = nullptr) const;
    HString typeName(HStatus* status = nullptr) const;
    bool hasUniqueName(HStatus* status = nullptr) const;
    HString parentNamespace(HStatus* status = nullptr) const;
    bool isShared(HStatus* status = nullptr) const;
    bool canBeWritten(HStatus* status = nullptr) const;
    bool isLocked(HStatus* status = nullptr) const;
    HStatus setLocked(bool locked);
    bool isFromReferencedFile(HStatus* status = nullptr) const;

    // Attributes, counted over the whole tree (compound children too),
    // static ones first.
    unsigned int attributeCount(HStatus* status = nullptr) const;
    // How many of them are the type's static attributes: the indices from
    // this count on are the attributes added to the node (dynamic ones).
    unsigned int staticAttributeCount(HStatus* status = nullptr) const;
    HObject attribute(unsigned int index, HStatus* status = nullptr) const;
    HObject attribute(const HString& name, HStatus* status = nullptr) const;
    bool hasAttribute(const HString& name, HStatus* status = nullptr) const;
    HAttrClass attributeClass(const HObject& attribute, HStatus* status = nullptr) const;
    // Adds a dynamic attribute made by an attribute function set. A name
    // (long or short) that the node already has is refused with
    // kInvalidParameter.
    HStatus addAttribute(const HObject& attribute, HAttrClass type = kLocalDynamicAttr);
    HStatus removeAttribute(const HObject& attribute, HAttrClass type = kLocalDynamicAttr);

    HPlug findPlug(const HString& attributeName, HStatus* status = nullptr) const;
    HPlug findPlug(const HString& attributeName, bool wantNetworkedPlug, HStatus* status = nullptr) const;
    HPlug findPlug(const HObject& attribute, HStatus* status = nullptr) const;
    HPlug findPlug(const HObject& attribute, bool wantNetworkedPlug, HStatus* status = nullptr) const;
    // Plugs of the node that take part in a connection.
    HStatus getConnections(HPlugArray& plugs) const;

protected:
    std::shared_ptr<hoxa::HostNode> hostNode() const;
    // findPlug for a name held as plain text (the function sets' own
    // attribute names): no string is made for the lookup.
    HPlug plugNamed(const char* attributeName, HStatus* status) const;

private:
    HPlug plugNamed(const std::string& attributeName, HStatus* status) const;
};
