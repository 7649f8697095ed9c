#pragma once

#include <atomic>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace hoxa {

class HostNodeType;

// Every type code the host knows, with the codes it derives from, and the
// node types with their static attributes. Built-in types are registered
// on first use; more can be added (by later host layers and by tests).
class HostTypeRegistry
{
public:
    static HostTypeRegistry& instance();

    // Declares a code with its name and the codes it derives from directly.
    void declareCode(int code, const std::string& name, const std::vector<int>& bases);
    bool derivesFrom(int code, int target) const;
    std::string codeName(int code) const;

    // Registers a node type deriving from baseName (empty for none) with the
    // static attributes of the attribute text (see HostAttributeSpec). Returns null
    // when the name is taken, the base is unknown or the attribute text is malformed.
    HostNodeType* registerNodeType(const std::string& name, int code, const std::string& baseName, bool dag,
                                   bool abstract, const std::string& attributeSpec, std::string* error = nullptr);
    // Adds static attributes to an existing type; false on failure.
    bool addAttributes(const std::string& typeName, const std::string& attributeSpec, std::string* error = nullptr);

    HostNodeType* findType(const std::string& name) const;
    // The first registered node type with that exact code.
    HostNodeType* findTypeByCode(int code) const;
    std::vector<HostNodeType*> types() const;

private:
    HostTypeRegistry();
    void registerBuiltins();

    // Every derivesFrom answer is kept (one memo a thread) until the bases
    // change: function sets ask the same few questions for every node.
    bool walkBases(int code, int target) const;
    void basesChanged();

    std::map<int, std::vector<int>> mBases;
    std::atomic<unsigned> mBasesGeneration{0};
    std::map<int, std::string> mCodeNames;
    std::vector<std::unique_ptr<HostNodeType>> mTypes;
    unsigned mNextTypeId = 0x48000;
    // While the host's own types are registered: their attribute texts are
    // read when each type is first used (see HostNodeType::addAttributeText).
    bool mOwnTypes = false;
};

} // namespace hoxa
