/*
 * Builds, navigates, compares and prints the path from a node to one of its plugs, kept as a list
 * of levels from the top attribute down to the addressed one. Each level pairs an attribute with a
 * logical index, where -1 means that no element is chosen. Navigation to an element, child or
 * parent works on copies, so the address it starts from stays as it was. Parsing turns text such
 * as "a[2].b" into the same levels that the key methods print.
 */
#include "values/HostPlugAddress.h"

#include "host/HostAttribute.h"
#include "host/HostNode.h"
#include "host/HostSession.h"

#include <cstdio>
#include <cstdlib>

namespace hoxa {

HostPlugAddress::HostPlugAddress(std::shared_ptr<HostNode> node, std::vector<Level> levels)
    : mNode(std::move(node)), mLevels(std::move(levels))
{
}

// A null attribute gives an empty list and still returns true.
bool HostPlugAddress::levelsTo(const std::shared_ptr<HostAttribute>& attribute, std::vector<Level>& out)
{
    // Most attributes are at the top or one level down: count the levels
    // first so that the address is built in place, top first.
    size_t depth = 0;
    // The limit of 64 also ends the walk if a parent chain loops; out is still untouched then.
    for (const HostAttribute* a = attribute.get(); a; a = a->parent().get()) {
        if (++depth > 64) {
            return false;
        }
    }
    out.resize(depth);
    std::shared_ptr<HostAttribute> a = attribute;
    // The walk goes from the leaf up, so the list is filled from the back: for b under a, out[1]
    // gets b, then out[0] gets a.
    for (size_t i = depth; i-- > 0; a = a->parent()) {
        out[i].attribute = a;
        out[i].index = -1;
    }
    return true;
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

// Looks at every level, unlike isArray: in "a.b" with a an array, b itself may be plain, yet the
// address still names no single element.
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
    key(result, useShort);
    return result;
}

void HostPlugAddress::key(std::string& out, bool useShort) const
{
    out.clear();
    for (size_t i = 0; i < mLevels.size(); ++i) {
        const auto& l = mLevels[i];
        if (i) {
            out += '.';
        }
        // An attribute without a short name appears under its long one, so a short key can mix
        // both.
        out += useShort && !l.attribute->shortName.empty() ? l.attribute->shortName : l.attribute->name;
        if (l.attribute->array && l.index >= 0) {
            // The longest text, "[2147483647]", takes 12 characters plus the terminator.
            char digits[16];
            const int length = std::snprintf(digits, sizeof digits, "[%d]", l.index);
            out.append(digits, static_cast<size_t>(length));
        }
    }
}

// Only the last index is dropped: "a[2].b[5]" gives "a[2].b", still inside element 2 of a.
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
    std::vector<Level> levels;
    // Room for the extra level is made first; the assignment keeps that capacity, so push_back
    // need not reallocate.
    levels.reserve(mLevels.size() + 1);
    levels = mLevels;
    levels.push_back(Level{childAttribute, -1});
    return HostPlugAddress(mNode, std::move(levels));
}

// An element's parent is its array, not the compound above: "a[2].b[5]" goes to "a[2].b", then
// "a[2]", then "a", then a null address.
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

// An address contains itself and whatever lies below it. Indices must agree, except that -1 at
// this address's last level stands for the whole array: "a" contains "a[3].b", while "a[1]" does
// not.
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

// Takes one dot-separated part per pass: "a[2].b" first adds a with index 2, then looks for b
// among a's children and adds it with -1. out is written only on success.
bool HostPlugAddress::parse(const std::shared_ptr<HostNode>& node, const std::string& text, HostPlugAddress& out)
{
    std::vector<HostPlugAddress::Level> levels;
    size_t pos = 0;
    while (pos <= text.size()) {
        size_t dot = text.find('.', pos);
        std::string part = text.substr(pos, dot == std::string::npos ? std::string::npos : dot - pos);
        int index = -1;
        size_t bracket = part.find('[');
        if (bracket != std::string::npos) {
            if (part.back() != ']' || bracket + 2 > part.size()) {
                return false;
            }
            std::string digits = part.substr(bracket + 1, part.size() - bracket - 2);
            // At most nine digits, so the largest index, 999999999, fits an int; signs and blanks
            // are refused too.
            if (digits.empty() || digits.size() > 9 || digits.find_first_not_of("0123456789") != std::string::npos) {
                return false;
            }
            index = std::atoi(digits.c_str());
            part = part.substr(0, bracket);
        }
        std::shared_ptr<HostAttribute> attr;
        if (levels.empty()) {
            attr = node->findAttribute(part);
            if (attr && attr->parent()) {
                // A nested attribute named directly: build its parents.
                HostPlugAddress base = HostSession::instance().scene().plug(node, attr);
                // The scene's address already holds the parents, so the parsed index belongs to
                // its last level.
                levels = base.levels();
                levels.back().index = index;
                if (index >= 0 && !attr->array) {
                    return false;
                }
                // Cleared so that the push below is skipped; the attribute would otherwise appear
                // twice in the levels.
                attr = nullptr;
            }
        } else {
            for (const auto& c : levels.back().attribute->children()) {
                if (c->matches(part)) {
                    attr = c;
                }
            }
            if (!attr) {
                return false;
            }
        }
        if (attr) {
            if (index >= 0 && !attr->array) {
                return false;
            }
            levels.push_back({attr, index});
        } else if (levels.empty()) {
            return false;
        }
        if (dot == std::string::npos) {
            break;
        }
        pos = dot + 1;
    }
    if (levels.empty()) {
        return false;
    }
    out = HostPlugAddress(node, levels);
    return true;
}

} // namespace hoxa
