#pragma once

#include <memory>
#include <string>

namespace hoxa {

class HostAttribute;
class HostNode;

// Base of everything an HObject handle can stand for: nodes, attributes,
// data values, components and plug-in objects.
class HostObject : public std::enable_shared_from_this<HostObject>
{
public:
    virtual ~HostObject();

    // Exact HFn::Type code of the object.
    virtual int apiType() const = 0;
    // True for the exact code and every code the object's type derives from.
    virtual bool hasFn(int type) const;
    // False once the object was removed from the host (a deleted node).
    virtual bool isAlive() const { return true; }
    // Short text naming the kind, for dumps and messages.
    virtual std::string describe() const;
    // The object as a node or as an attribute, null when it is another
    // kind: function sets ask at every call, and this costs less than a
    // cast.
    virtual const HostNode* asNode() const { return nullptr; }
    virtual const HostAttribute* asAttribute() const { return nullptr; }
};

} // namespace hoxa
