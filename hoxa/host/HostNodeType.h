#pragma once

#include "host/HostValue.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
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
    const std::vector<std::shared_ptr<HostAttribute>>& ownAttributes() const;
    void addAttribute(const std::shared_ptr<HostAttribute>& attribute);
    // Static attributes of an attribute text (see HostAttributeSpec) that
    // is read when the type's attributes are first looked at: the host's
    // own types are many, and a run uses few of them. A text that does not
    // read is a fault of the program, which then stops (see readAttributes).
    void addAttributeText(std::string attributeSpec);
    // Reads the attribute texts not read yet; false with the error when one
    // is malformed (its attributes are then left out).
    bool readAttributes(std::string* error = nullptr) const;
    // Finds a top-level or nested static attribute by long or short name.
    std::shared_ptr<HostAttribute> findAttribute(const std::string& name) const;
    // Every static attribute, each top-level one followed by its nested
    // ones, base types first: the order of a node's attribute indices.
    const std::vector<std::shared_ptr<HostAttribute>>& flatAttributes() const;
    // The attribute is one of this type's static attributes (nested too).
    bool holdsAttribute(const HostAttribute* attribute) const;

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
    // Read from mUnread on first need, with those of the base types.
    mutable std::vector<std::shared_ptr<HostAttribute>> mAttributes;
    mutable std::vector<std::string> mUnread;
    mutable std::uint64_t mReadAt = 0;
    void readAttributesAbove() const;
    Compute mCompute;

    // Lookups by name and by index are asked for every plug a plug-in
    // reaches, so they are answered from an index made when first needed
    // and made again once an attribute tree of a type changes.
    struct Index
    {
        std::uint64_t stamp = 0;
        // Long and short names of the attribute trees of this type and its
        // base types; the first attribute met in search order holds a name.
        std::unordered_map<std::string, std::shared_ptr<HostAttribute>> byName;
        std::vector<std::shared_ptr<HostAttribute>> flat;
        std::unordered_set<const HostAttribute*> held;
    };
    const Index& index() const;
    mutable std::unique_ptr<Index> mIndex;
};

} // namespace hoxa
