#include "host/HostNodeType.h"

#include "host/HostAttribute.h"
#include "host/HostAttributeSpec.h"

#include <cstdio>
#include <cstdlib>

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

bool HostNodeType::readAttributes(std::string* error) const
{
    bool read = true;
    while (!mUnread.empty()) {
        const std::string text = std::move(mUnread.front());
        mUnread.erase(mUnread.begin());
        std::string parseError;
        auto attributes = HostAttributeSpec::parse(text, &parseError);
        if (!parseError.empty()) {
            if (read && error) {
                *error = mName + ": " + parseError;
            }
            read = false;
            continue;
        }
        for (const auto& a : attributes) {
            mAttributes.push_back(a);
            a->joinType();
        }
    }
    return read;
}

namespace {

// Attribute texts given to any type so far: a type whose texts and those of
// its bases were read at that count has none left to read.
std::uint64_t gTextsGiven = 0;

} // namespace

void HostNodeType::readAttributesAbove() const
{
    if (mReadAt == gTextsGiven) {
        return;
    }
    mReadAt = gTextsGiven;
    for (const HostNodeType* t = this; t; t = t->mBase) {
        std::string error;
        if (!t->readAttributes(&error)) {
            // The texts are part of the program: a fault in them is a bug.
            std::fprintf(stderr, "hoxa: node type %s\n", error.c_str());
            std::abort();
        }
    }
}

void HostNodeType::addAttributeText(std::string attributeSpec)
{
    mUnread.push_back(std::move(attributeSpec));
    ++gTextsGiven;
}

const std::vector<std::shared_ptr<HostAttribute>>& HostNodeType::ownAttributes() const
{
    readAttributesAbove();
    return mAttributes;
}

std::vector<std::shared_ptr<HostAttribute>> HostNodeType::allAttributes() const
{
    readAttributesAbove();
    std::vector<std::shared_ptr<HostAttribute>> result;
    if (mBase) {
        result = mBase->allAttributes();
    }
    result.insert(result.end(), mAttributes.begin(), mAttributes.end());
    return result;
}

void HostNodeType::addAttribute(const std::shared_ptr<HostAttribute>& attribute)
{
    // After the texts given before it, in the order given.
    readAttributesAbove();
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
    readAttributesAbove();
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
