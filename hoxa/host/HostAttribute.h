#pragma once

#include "host/HostObject.h"
#include "host/HostValue.h"

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace hoxa {

// An attribute description: static (shared by every node of a type) or
// dynamic (added to one node). Compound attributes own their children.
class HostAttribute : public HostObject
{
public:
    enum class Kind
    {
        Numeric,
        Enum,
        Typed,
        Compound,
        Message,
        Matrix,
        Unit,
        Generic
    };

    HostAttribute(Kind kind, std::string name, std::string shortName);

    int apiType() const override;
    std::string describe() const override;
    const HostAttribute* asAttribute() const override { return this; }

    Kind kind;
    std::string name;
    std::string shortName;
    int numericType = 0; // HFnNumericData::Type of numeric attributes
    int unitType = 0;    // HFnUnitAttribute::Type of unit attributes
    int dataType = 0;    // HFnData::Type of typed attributes
    bool array = false;
    bool keyable = false;
    bool hidden = false;
    bool storable = true;
    bool connectable = true;
    bool readable = true;
    bool writable = true;
    bool usedAsColor = false;
    bool dynamic = false;
    // Part of a node type's static attributes (HostNodeType::addAttribute),
    // whose lookups the type keeps indexed.
    bool inType = false;
    int attributeClass = 1;
    HostValue defaultValue;
    bool hasMin = false, hasMax = false, hasSoftMin = false, hasSoftMax = false;
    double minValue = 0, maxValue = 0, softMinValue = 0, softMaxValue = 0;
    std::vector<std::pair<std::string, int>> enumFields;

    const std::vector<std::shared_ptr<HostAttribute>>& children() const { return mChildren; }
    std::shared_ptr<HostAttribute> parent() const { return mParent.lock(); }
    void addChild(const std::shared_ptr<HostAttribute>& child);
    // Marks the tree as part of a node type.
    void joinType();
    // To call after renaming an attribute of this tree in place: a node
    // type holding it indexes it afresh.
    void noteRenamed() const;
    // Moves on whenever an attribute tree that a node type holds changes
    // (an attribute added or renamed); the types' indexes follow it.
    static std::uint64_t typeTreeStamp();

    bool matches(const std::string& n) const { return n == name || (!shortName.empty() && n == shortName); }
    // This attribute or a descendant with that long or short name.
    std::shared_ptr<HostAttribute> findInTree(const std::string& n);
    // A deep copy (the children too), for dynamic attributes built from a spec.
    std::shared_ptr<HostAttribute> clone() const;
    // True when this attribute or one of its ancestors is an array.
    bool underArray() const;

private:
    std::vector<std::shared_ptr<HostAttribute>> mChildren;
    std::weak_ptr<HostAttribute> mParent;
};

} // namespace hoxa
