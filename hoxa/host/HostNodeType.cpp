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
}

std::shared_ptr<HostAttribute> HostNodeType::findAttribute(const std::string& name) const
{
    for (const HostNodeType* t = this; t; t = t->mBase) {
        for (const auto& a : t->mAttributes) {
            if (auto found = a->findInTree(name)) {
                return found;
            }
        }
    }
    return nullptr;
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
