#include "host/HostNodeType.h"

#include "host/HostAttribute.h"

namespace hoxa {

HostNodeType::HostNodeType(std::string name, int code, const HostNodeType* base, bool dag, bool abstract,
                           unsigned typeId)
    : mName(std::move(name)), mCode(code), mBase(base), mDag(dag), mAbstract(abstract), mTypeId(typeId)
{
}

bool HostNodeType::isA(const std::string& typeName) const
{
    for (const HostNodeType* t = this; t; t = t->mBase) {
        if (t->mName == typeName) {
            return true;
        }
    }
    return false;
}

std::vector<std::shared_ptr<HostAttribute>> HostNodeType::allAttributes() const
{
    std::vector<std::shared_ptr<HostAttribute>> result;
    if (mBase) {
        result = mBase->allAttributes();
    }
    result.insert(result.end(), mAttributes.begin(), mAttributes.end());
    return result;
}

void HostNodeType::addAttribute(const std::shared_ptr<HostAttribute>& attribute)
{
    mAttributes.push_back(attribute);
    attribute->joinType();
}

namespace {

void indexTree(const std::shared_ptr<HostAttribute>& a,
               std::unordered_map<std::string, std::shared_ptr<HostAttribute>>& byName)
{
    byName.emplace(a->name, a);
    if (!a->shortName.empty()) {
        byName.emplace(a->shortName, a);
    }
    for (const auto& c : a->children()) {
        indexTree(c, byName);
    }
}

void flattenTree(const std::shared_ptr<HostAttribute>& a, std::vector<std::shared_ptr<HostAttribute>>& out)
{
    out.push_back(a);
    for (const auto& c : a->children()) {
        flattenTree(c, out);
    }
}

} // namespace

const HostNodeType::Index& HostNodeType::index() const
{
    const std::uint64_t stamp = HostAttribute::typeTreeStamp();
    if (mIndex && mIndex->stamp == stamp) {
        return *mIndex;
    }
    auto index = std::make_unique<Index>();
    index->stamp = stamp;
    // Search order is this type's trees, then those of each base type in
    // turn, and within a tree the attribute, then its children in turn:
    // emplace keeps the first holder of a name. A name is then found with
    // one lookup whatever type holds it.
    for (const HostNodeType* t = this; t; t = t->mBase) {
        for (const auto& a : t->mAttributes) {
            indexTree(a, index->byName);
        }
    }
    for (const auto& a : allAttributes()) {
        flattenTree(a, index->flat);
    }
    for (const auto& a : index->flat) {
        index->held.insert(a.get());
    }
    mIndex = std::move(index);
    return *mIndex;
}

std::shared_ptr<HostAttribute> HostNodeType::findAttribute(const std::string& name) const
{
    const Index& own = index();
    auto found = own.byName.find(name);
    return found != own.byName.end() ? found->second : nullptr;
}

const std::vector<std::shared_ptr<HostAttribute>>& HostNodeType::flatAttributes() const
{
    return index().flat;
}

bool HostNodeType::holdsAttribute(const HostAttribute* attribute) const
{
    return attribute != nullptr && index().held.count(attribute) > 0;
}

const HostNodeType::Compute* HostNodeType::findCompute() const
{
    for (const HostNodeType* t = this; t; t = t->mBase) {
        if (t->mCompute) {
            return &t->mCompute;
        }
    }
    return nullptr;
}

} // namespace hoxa
