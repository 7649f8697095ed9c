#pragma once

#include "host/HostValue.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace hoxa {

class HostAttribute;
class HostNode;
class HostPlugAddress;

// One registered node type: its name, code, base type, whether its nodes
// live in the DAG, and its static attributes.
class HostNodeType
{
public:
    // Computes the value of an output plug of a node of this type (for
    // example a curve's output at the current time). Returns false when it
    // does not compute that plug, which then reads its stored value.
    using Compute = std::function<bool(const HostNode& node, const HostPlugAddress& plug, HostValue& out)>;

    HostNodeType(std::string name, int code, const HostNodeType* base, bool dag, bool abstract, unsigned typeId);

    const std::string& name() const { return mName; }
    int code() const { return mCode; }
    const HostNodeType* base() const { return mBase; }
    bool isDag() const { return mDag; }
    bool isAbstract() const { return mAbstract; }
    unsigned typeId() const { return mTypeId; }
    // Gives the type a fixed id (types that files and plug-ins know by id).
    void setTypeId(unsigned typeId) { mTypeId = typeId; }
    bool isA(const std::string& typeName) const;

    // Own attributes, then those of the base types (base first).
    std::vector<std::shared_ptr<HostAttribute>> allAttributes() const;
    const std::vector<std::shared_ptr<HostAttribute>>& ownAttributes() const { return mAttributes; }
    void addAttribute(const std::shared_ptr<HostAttribute>& attribute);
    // Finds a top-level or nested static attribute by long or short name.
    std::shared_ptr<HostAttribute> findAttribute(const std::string& name) const;

    void setCompute(Compute compute) { mCompute = std::move(compute); }
    const Compute& compute() const { return mCompute; }
    // The compute of this type or the nearest base type that has one.
    const Compute* findCompute() const;

private:
    std::string mName;
    int mCode;
    const HostNodeType* mBase;
    bool mDag;
    bool mAbstract;
    unsigned mTypeId;
    std::vector<std::shared_ptr<HostAttribute>> mAttributes;
    Compute mCompute;
};

} // namespace hoxa
