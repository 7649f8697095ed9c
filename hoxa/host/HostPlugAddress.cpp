#include "host/HostPlugAddress.h"

#include "host/HostAttribute.h"
#include "host/HostNode.h"

namespace hoxa {

HostPlugAddress::HostPlugAddress(std::shared_ptr<HostNode> node, std::vector<Level> levels)
    : mNode(std::move(node)), mLevels(std::move(levels))
{
}

bool HostPlugAddress::isArray() const
{
    return !isNull() && attribute()->array && mLevels.back().index < 0;
}

bool HostPlugAddress::isElement() const
{
    return !isNull() && attribute()->array && mLevels.back().index >= 0;
}

bool HostPlugAddress::isCompound() const
{
    return !isNull() && !attribute()->children().empty();
}

bool HostPlugAddress::hasUnresolvedArray() const
{
    for (const auto& l : mLevels) {
        if (l.attribute->array && l.index < 0) {
            return true;
        }
    }
    return false;
}

std::string HostPlugAddress::key(bool useShort) const
{
    std::string result;
    for (size_t i = 0; i < mLevels.size(); ++i) {
        const auto& l = mLevels[i];
        if (i) {
            result += '.';
        }
        result += useShort && !l.attribute->shortName.empty() ? l.attribute->shortName : l.attribute->name;
        if (l.attribute->array && l.index >= 0) {
            result += "[" + std::to_string(l.index) + "]";
        }
    }
    return result;
}

std::string HostPlugAddress::arrayKey() const
{
    HostPlugAddress copy(*this);
    if (!copy.mLevels.empty()) {
        copy.mLevels.back().index = -1;
    }
    return copy.key();
}

HostPlugAddress HostPlugAddress::element(int logicalIndex) const
{
    HostPlugAddress copy(*this);
    if (!copy.mLevels.empty()) {
        copy.mLevels.back().index = logicalIndex;
    }
    return copy;
}

HostPlugAddress HostPlugAddress::child(const std::shared_ptr<HostAttribute>& childAttribute) const
{
    HostPlugAddress copy(*this);
    copy.mLevels.push_back(Level{childAttribute, -1});
    return copy;
}

HostPlugAddress HostPlugAddress::parent() const
{
    if (isNull()) {
        return HostPlugAddress();
    }
    HostPlugAddress copy(*this);
    if (copy.mLevels.back().attribute->array && copy.mLevels.back().index >= 0) {
        copy.mLevels.back().index = -1;
        return copy;
    }
    copy.mLevels.pop_back();
    if (copy.mLevels.empty()) {
        return HostPlugAddress();
    }
    return copy;
}

bool HostPlugAddress::contains(const HostPlugAddress& other) const
{
    if (mNode != other.mNode || other.mLevels.size() < mLevels.size() || mLevels.empty()) {
        return false;
    }
    for (size_t i = 0; i < mLevels.size(); ++i) {
        if (mLevels[i].attribute != other.mLevels[i].attribute) {
            return false;
        }
        bool last = i + 1 == mLevels.size();
        if (mLevels[i].index != other.mLevels[i].index && !(last && mLevels[i].index < 0)) {
            return false;
        }
    }
    return true;
}

bool HostPlugAddress::operator==(const HostPlugAddress& other) const
{
    if (mNode != other.mNode || mLevels.size() != other.mLevels.size()) {
        return false;
    }
    for (size_t i = 0; i < mLevels.size(); ++i) {
        if (mLevels[i].attribute != other.mLevels[i].attribute || mLevels[i].index != other.mLevels[i].index) {
            return false;
        }
    }
    return true;
}

} // namespace hoxa
