#pragma once

#include <memory>
#include <string>
#include <vector>

namespace hoxa {

class HostAttribute;
class HostNode;

// Where a plug is: a node and the attribute path down to the plug, with the
// logical index chosen at each array level (-1 for the array plug itself
// or for a level that is no array).
class HostPlugAddress
{
public:
    struct Level
    {
        std::shared_ptr<HostAttribute> attribute;
        int index = -1;
    };

    HostPlugAddress() = default;
    HostPlugAddress(std::shared_ptr<HostNode> node, std::vector<Level> levels);

    bool isNull() const { return !mNode || mLevels.empty(); }
    const std::shared_ptr<HostNode>& node() const { return mNode; }
    const std::vector<Level>& levels() const { return mLevels; }
    std::vector<Level>& levels() { return mLevels; }
    const std::shared_ptr<HostAttribute>& attribute() const { return mLevels.back().attribute; }
    int index() const { return mLevels.empty() ? -1 : mLevels.back().index; }

    // The attribute is an array and no element is chosen.
    bool isArray() const;
    // An element of an array plug.
    bool isElement() const;
    bool isCompound() const;
    // Some level still needs an element index to address one value.
    bool hasUnresolvedArray() const;

    // "name[3].child" with long names (short with useShort).
    std::string key(bool useShort = false) const;
    // The same key written over out (whose storage is kept for reuse).
    void key(std::string& out, bool useShort = false) const;
    // The key with every index of an array level removed at the last level
    // (the array plug an element belongs to).
    std::string arrayKey() const;

    HostPlugAddress element(int logicalIndex) const;
    HostPlugAddress child(const std::shared_ptr<HostAttribute>& childAttribute) const;
    // Compound parent or array of an element; null when at the top.
    HostPlugAddress parent() const;
    // True when other is this plug or lies below it.
    bool contains(const HostPlugAddress& other) const;

    // Resolves "attr[2].child" (long or short names; a nested attribute may
    // be named directly) on a node; false when the text names no plug.
    static bool parse(const std::shared_ptr<HostNode>& node, const std::string& text, HostPlugAddress& out);
    // The levels down to a (possibly nested) attribute, top first, written
    // over out so that its storage serves the next plug too; false when the
    // attribute is nested deeper than any address goes.
    static bool levelsTo(const std::shared_ptr<HostAttribute>& attribute, std::vector<Level>& out);

    bool operator==(const HostPlugAddress& other) const;
    bool operator!=(const HostPlugAddress& other) const { return !(*this == other); }

private:
    std::shared_ptr<HostNode> mNode;
    std::vector<Level> mLevels;
};

} // namespace hoxa
