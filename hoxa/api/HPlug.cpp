/*
 * Turns a plug, held as the address of a node and a chain of attribute levels, into queries and
 * edits of the scene. child, parent, array and the element functions return new plugs, while
 * selectAncestorLogicalIndex rewrites this one's address. Numeric reads meet in readNumberAt and
 * numeric writes in writeNumberAt, which checks, converts and clamps; text and data objects have
 * paths of their own. isNull is the usual gate, because a node can die while plugs to it are still
 * held.
 */
#include "api/HPlug.h"

#include "api/HAngle.h"
#include "api/HDistance.h"
#include "api/HIntArray.h"
#include "api/HPlugArray.h"
#include "api/HTime.h"
#include "host/HostSessionScene.h"
#include "host/HostAttribute.h"
#include "host/HostData.h"
#include "host/HostNode.h"
#include "host/HostSession.h"

#include <cmath>

namespace {

using hoxa::detail::scene;

// Reads at the context's time: the current time of the session is moved
// for the duration of the read.
class TimeOverride
{
public:
    explicit TimeOverride(const HDGContext& context) : TimeOverride(hoxa::HostSession::instance(), context) {}
    TimeOverride(hoxa::HostSession& session, const HDGContext& context) : mSession(session), mSaved(session.currentTime)
    {
        // A normal context means the session's present time, so nothing moves and the destructor
        // writes back the same value.
        if (!context.isNormal()) {
            mSession.currentTime = context.getTime().as(HTime::kSeconds);
        }
    }
    // Being a destructor, this restores the time on early returns too.
    ~TimeOverride() { mSession.currentTime = mSaved; }

private:
    hoxa::HostSession& mSession;
    double mSaved;
};

// The bare name is used unless several nodes share it; then a DAG node is labelled by the partial
// name of its first path. With no path at all it falls back to the bare name.
std::string nodeLabel(const hoxa::HostNode& node)
{
    auto& s = scene();
    if (node.isDag() && !s.isNameUnique(node)) {
        auto paths = s.allPathsTo(const_cast<hoxa::HostNode*>(&node));
        if (!paths.empty()) {
            return s.partialPathName(paths.front());
        }
    }
    return node.name;
}

} // namespace

HPlug::HPlug(const HObject& node, const HObject& attribute)
{
    auto n = std::dynamic_pointer_cast<hoxa::HostNode>(node.impl());
    auto a = std::dynamic_pointer_cast<hoxa::HostAttribute>(attribute.impl());
    // A constructor has no status to return here, so a refused pair leaves the address null and
    // the caller finds out through isNull.
    if (!n || !a || !n->alive) {
        return;
    }
    // The attribute must belong to the node.
    auto own = n->findAttribute(a->name);
    // Compares the objects, not the names, so an equally named attribute of another node is
    // refused.
    if (own != a) {
        return;
    }
    mAddress = scene().plug(n, a);
}

bool HPlug::isNull(HStatus* status) const
{
    hSetStatus(status, HStatus::kSuccess);
    // The address is tested first, since only a set address has a node to ask. A plug whose node
    // has died counts as null.
    return mAddress.isNull() || !mAddress.node()->alive;
}

HObject HPlug::node(HStatus* status) const
{
    if (isNull()) {
        hSetStatus(status, HStatus::kInvalidParameter);
        return HObject();
    }
    hSetStatus(status, HStatus::kSuccess);
    return HObject(mAddress.node());
}

HObject HPlug::attribute(HStatus* status) const
{
    // Only the address is tested, so the attribute can still be had after the node has died.
    if (mAddress.isNull()) {
        hSetStatus(status, HStatus::kInvalidParameter);
        return HObject();
    }
    hSetStatus(status, HStatus::kSuccess);
    return HObject(mAddress.attribute());
}

HString HPlug::name(HStatus* status) const
{
    if (isNull()) {
        hSetStatus(status, HStatus::kInvalidParameter);
        return HString();
    }
    hSetStatus(status, HStatus::kSuccess);
    return HString(nodeLabel(*mAddress.node()) + "." + partialName().str());
}

HString HPlug::partialName(bool includeNodeName, bool, bool, bool, bool useFullAttributePath, bool useLongNames,
                           HStatus* status) const
{
    if (isNull()) {
        hSetStatus(status, HStatus::kInvalidParameter);
        return HString();
    }
    hSetStatus(status, HStatus::kSuccess);
    const auto& levels = mAddress.levels();
    bool full = useFullAttributePath;
    // Below an array the last name alone would not tell which element is meant, so the full path
    // is forced. The last level is left out of the test because its own index is printed anyway.
    for (size_t i = 0; i + 1 < levels.size(); ++i) {
        if (levels[i].attribute->array) {
            full = true;
        }
    }
    std::string text;
    // With levels colors[2] and red the text is colors[2].red; a child of a plain compound gives
    // just its own name unless the full path is asked for.
    for (size_t i = full ? 0 : levels.size() - 1; i < levels.size(); ++i) {
        const auto& attr = *levels[i].attribute;
        if (!text.empty()) {
            text += '.';
        }
        text += (useLongNames || attr.shortName.empty()) ? attr.name : attr.shortName;
        // A negative index stands for the whole array, which gets no brackets.
        if (attr.array && levels[i].index >= 0) {
            text += "[" + std::to_string(levels[i].index) + "]";
        }
    }
    if (includeNodeName) {
        text = nodeLabel(*mAddress.node()) + "." + text;
    }
    return HString(text);
}

HString HPlug::info(HStatus* status) const
{
    if (isNull()) {
        hSetStatus(status, HStatus::kInvalidParameter);
        return HString();
    }
    hSetStatus(status, HStatus::kSuccess);
    // The address key also identifies the plug in the node's lockedPlugs and keyableOverrides.
    return HString(nodeLabel(*mAddress.node()) + "." + mAddress.key());
}

bool HPlug::isArray(HStatus* status) const
{
    // The status separates a plain no from a null plug, for which the answer is false as well. The
    // other yes-or-no queries below follow the same pattern.
    hSetStatus(status, isNull() ? HStatus::kInvalidParameter : HStatus::kSuccess);
    return !isNull() && mAddress.isArray();
}

bool HPlug::isElement(HStatus* status) const
{
    hSetStatus(status, isNull() ? HStatus::kInvalidParameter : HStatus::kSuccess);
    return !isNull() && mAddress.isElement();
}

bool HPlug::isCompound(HStatus* status) const
{
    hSetStatus(status, isNull() ? HStatus::kInvalidParameter : HStatus::kSuccess);
    return !isNull() && mAddress.isCompound();
}

bool HPlug::isChild(HStatus* status) const
{
    hSetStatus(status, isNull() ? HStatus::kInvalidParameter : HStatus::kSuccess);
    // More than one level means there is a parent attribute above this one.
    return !isNull() && mAddress.levels().size() > 1;
}

bool HPlug::isDynamic(HStatus* status) const
{
    hSetStatus(status, isNull() ? HStatus::kInvalidParameter : HStatus::kSuccess);
    // Looks at the outermost level, so a child is dynamic when the attribute it hangs under is.
    return !isNull() && mAddress.levels().front().attribute->dynamic;
}

bool HPlug::isNetworked(HStatus* status) const
{
    hSetStatus(status, isNull() ? HStatus::kInvalidParameter : HStatus::kSuccess);
    // Also true when only a child or an element is connected.
    return !isNull() && scene().hasConnectionAtOrBelow(mAddress);
}

bool HPlug::isConnected(HStatus* status) const
{
    // The status comes from the first call, which sets it before the result is known; the second
    // would only repeat the same null test.
    return isSource(status) || isDestination(nullptr);
}

bool HPlug::isSource(HStatus* status) const
{
    hSetStatus(status, isNull() ? HStatus::kInvalidParameter : HStatus::kSuccess);
    return !isNull() && !scene().destinationsOf(mAddress).empty();
}

bool HPlug::isDestination(HStatus* status) const
{
    hSetStatus(status, isNull() ? HStatus::kInvalidParameter : HStatus::kSuccess);
    return !isNull() && !scene().sourcesOf(mAddress).empty();
}

bool HPlug::isLocked(HStatus* status) const
{
    hSetStatus(status, isNull() ? HStatus::kInvalidParameter : HStatus::kSuccess);
    return !isNull() && scene().isLocked(mAddress);
}

HStatus HPlug::setLocked(bool locked)
{
    if (isNull()) {
        return HStatus::kInvalidParameter;
    }
    // The scene is told before the set is touched, while the old state is still in place;
    // setKeyable keeps the same order.
    scene().aboutToChange(*mAddress.node());
    if (locked) {
        // Locking twice or unlocking an unlocked plug changes nothing in the set.
        mAddress.node()->lockedPlugs.insert(mAddress.key());
    } else {
        mAddress.node()->lockedPlugs.erase(mAddress.key());
    }
    return HStatus::kSuccess;
}

bool HPlug::isKeyable(HStatus* status) const
{
    if (isNull()) {
        hSetStatus(status, HStatus::kInvalidParameter);
        return false;
    }
    hSetStatus(status, HStatus::kSuccess);
    // An entry for this very plug wins over the attribute's own flag, which serves as the default.
    auto it = mAddress.node()->keyableOverrides.find(mAddress.key());
    if (it != mAddress.node()->keyableOverrides.end()) {
        return it->second;
    }
    return mAddress.attribute()->keyable;
}

HStatus HPlug::setKeyable(bool keyable)
{
    if (isNull()) {
        return HStatus::kInvalidParameter;
    }
    scene().aboutToChange(*mAddress.node());
    // Stored per plug on the node, so other plugs of the same attribute keep their setting.
    mAddress.node()->keyableOverrides[mAddress.key()] = keyable;
    return HStatus::kSuccess;
}

unsigned int HPlug::numChildren(HStatus* status) const
{
    // Children hang under the elements of an array, not under the array, so a whole array plug is
    // refused while one of its elements answers.
    if (isNull() || mAddress.isArray()) {
        hSetStatus(status, HStatus::kInvalidParameter);
        return 0;
    }
    hSetStatus(status, HStatus::kSuccess);
    return static_cast<unsigned int>(mAddress.attribute()->children().size());
}

HPlug HPlug::child(unsigned int index, HStatus* status) const
{
    // The null test must stay first: the index test reads the attribute, which a null address does
    // not have.
    if (isNull() || mAddress.isArray() || index >= mAddress.attribute()->children().size()) {
        hSetStatus(status, HStatus::kInvalidParameter);
        return HPlug();
    }
    hSetStatus(status, HStatus::kSuccess);
    return HPlug(mAddress.child(mAddress.attribute()->children()[index]));
}

HPlug HPlug::child(const HObject& attribute, HStatus* status) const
{
    if (!isNull() && !mAddress.isArray()) {
        const auto& children = mAddress.attribute()->children();
        for (unsigned int i = 0; i < children.size(); ++i) {
            // Matches by object identity; child(i) then sets the status for the success case.
            if (children[i] == attribute.impl()) {
                return child(i, status);
            }
        }
    }
    hSetStatus(status, HStatus::kInvalidParameter);
    return HPlug();
}

HPlug HPlug::parent(HStatus* status) const
{
    if (isNull() || mAddress.levels().size() < 2) {
        hSetStatus(status, HStatus::kInvalidParameter);
        return HPlug();
    }
    hSetStatus(status, HStatus::kSuccess);
    hoxa::HostPlugAddress p = mAddress;
    // Dropping the last level of a copy keeps the indices above it, so the parent of colors[2].red
    // is colors[2], not colors.
    p.levels().pop_back();
    return HPlug(p);
}

HPlug HPlug::array(HStatus* status) const
{
    if (!isElement()) {
        hSetStatus(status, HStatus::kInvalidParameter);
        return HPlug();
    }
    hSetStatus(status, HStatus::kSuccess);
    // Index -1 addresses the array as a whole.
    return HPlug(mAddress.element(-1));
}

unsigned int HPlug::numElements(HStatus* status) const
{
    if (!isArray()) {
        hSetStatus(status, HStatus::kInvalidParameter);
        return 0;
    }
    hSetStatus(status, HStatus::kSuccess);
    // Counts the elements in use, not the highest index: logical indices 0, 5 and 9 give 3.
    return static_cast<unsigned int>(scene().logicalIndices(mAddress).size());
}

HPlug HPlug::elementByLogicalIndex(unsigned int logicalIndex, HStatus* status) const
{
    // Indices are kept as int, so a value above the largest int would turn negative and collide
    // with the meaning of -1.
    if (!isArray() || logicalIndex > 0x7fffffffu) {
        hSetStatus(status, HStatus::kInvalidParameter);
        return HPlug();
    }
    hSetStatus(status, HStatus::kSuccess);
    // The index is not looked up among the existing ones, so a plug to an element not yet in use
    // can be made.
    return HPlug(mAddress.element(static_cast<int>(logicalIndex)));
}

HPlug HPlug::elementByPhysicalIndex(unsigned int physicalIndex, HStatus* status) const
{
    if (!isArray()) {
        hSetStatus(status, HStatus::kInvalidParameter);
        return HPlug();
    }
    auto indices = scene().logicalIndices(mAddress);
    // Physical positions count through the existing elements: with logical indices 0, 5 and 9,
    // position 1 is element 5 and position 3 is refused.
    if (physicalIndex >= indices.size()) {
        hSetStatus(status, HStatus::kInvalidParameter);
        return HPlug();
    }
    hSetStatus(status, HStatus::kSuccess);
    return HPlug(mAddress.element(indices[physicalIndex]));
}

unsigned int HPlug::logicalIndex(HStatus* status) const
{
    if (!isElement()) {
        hSetStatus(status, HStatus::kInvalidParameter);
        return 0;
    }
    hSetStatus(status, HStatus::kSuccess);
    return static_cast<unsigned int>(mAddress.index());
}

int HPlug::getExistingArrayAttributeIndices(HIntArray& indices, HStatus* status) const
{
    // Cleared before the check, so a plug that is no array leaves the list empty rather than
    // stale.
    indices.clear();
    if (!isArray()) {
        hSetStatus(status, HStatus::kInvalidParameter);
        return 0;
    }
    hSetStatus(status, HStatus::kSuccess);
    for (int i : scene().logicalIndices(mAddress)) {
        indices.append(i);
    }
    return static_cast<int>(indices.length());
}

unsigned int HPlug::numConnectedElements(HStatus* status) const
{
    if (!isArray()) {
        hSetStatus(status, HStatus::kInvalidParameter);
        return 0;
    }
    hSetStatus(status, HStatus::kSuccess);
    unsigned int count = 0;
    for (int i : scene().logicalIndices(mAddress)) {
        // An element counts once, however many connections it has at or below it.
        if (scene().hasConnectionAtOrBelow(mAddress.element(i))) {
            ++count;
        }
    }
    return count;
}

HPlug HPlug::connectionByPhysicalIndex(unsigned int physicalIndex, HStatus* status) const
{
    if (isArray()) {
        unsigned int seen = 0;
        for (int i : scene().logicalIndices(mAddress)) {
            if (scene().hasConnectionAtOrBelow(mAddress.element(i))) {
                // seen counts connected elements only. If elements 5 and 9 of 0, 5 and 9 are
                // connected, position 0 gives 5 and position 1 gives 9.
                if (seen++ == physicalIndex) {
                    hSetStatus(status, HStatus::kSuccess);
                    return HPlug(mAddress.element(i));
                }
            }
        }
    }
    // Reached for a plug that is no array as well as for a position past the last connected
    // element.
    hSetStatus(status, HStatus::kInvalidParameter);
    return HPlug();
}

unsigned int HPlug::numConnectedChildren(HStatus* status) const
{
    unsigned int count = 0;
    // Gives 0 and sets the failure status for a null or array plug, so the loop then does not run.
    unsigned int n = numChildren(status);
    for (unsigned int i = 0; i < n; ++i) {
        if (scene().hasConnectionAtOrBelow(child(i).mAddress)) {
            ++count;
        }
    }
    return count;
}

HStatus HPlug::selectAncestorLogicalIndex(unsigned int index, const HObject& attribute)
{
    if (isNull() || index > 0x7fffffffu) {
        return HStatus::kInvalidParameter;
    }
    auto& levels = mAddress.levels();
    // Runs from the innermost level outwards; testing before the decrement lets the unsigned
    // counter reach 0 without wrapping.
    for (size_t i = levels.size(); i-- > 0;) {
        // Without an attribute the nearest array level is taken, this plug's own included: index 4
        // on a[0].b[1].c gives a[0].b[4].c when a and b are arrays.
        bool wanted = attribute.isNull() ? levels[i].attribute->array : levels[i].attribute == attribute.impl();
        if (wanted) {
            // A named level that is no array ends the search with a failure, and the address stays
            // unchanged.
            if (!levels[i].attribute->array) {
                return HStatus::kInvalidParameter;
            }
            levels[i].index = static_cast<int>(index);
            return HStatus::kSuccess;
        }
    }
    return HStatus::kInvalidParameter;
}

bool HPlug::connectedTo(HPlugArray& plugs, bool asDestination, bool asSource, HStatus* status) const
{
    // Emptied first, so the failure returns below leave no plugs from an earlier call.
    plugs.clear();
    if (isNull()) {
        hSetStatus(status, HStatus::kInvalidParameter);
        return false;
    }
    if (hoxa::HostSession::instance().shouldFail("HPlug::connectedTo")) {
        hSetStatus(status, HStatus::kFailure);
        return false;
    }
    hSetStatus(status, HStatus::kSuccess);
    // The flags name the role of this plug: as a destination it lists the plugs feeding it, as a
    // source those it feeds. With both set, the feeding plugs come first.
    if (asDestination) {
        for (const auto& p : scene().sourcesOf(mAddress)) {
            plugs.append(HPlug(p));
        }
    }
    if (asSource) {
        for (const auto& p : scene().destinationsOf(mAddress)) {
            plugs.append(HPlug(p));
        }
    }
    return plugs.length() > 0;
}

namespace {

// Runs visit(i) for the first count children of the compound plug at an
// address, with one child level added whose attribute moves from child to
// child; stops at the first failure and leaves the address as it found it.
// A null, dead or array plug fails as child(i) refuses it.
template <class Visit>
HStatus visitChildrenAt(hoxa::HostPlugAddress& address, unsigned int count, Visit visit)
{
    // Nothing to visit counts as success, even on a null plug.
    if (count == 0) {
        return HStatus::kSuccess;
    }
    if (address.isNull() || !address.node()->alive || address.isArray()) {
        return HStatus::kInvalidParameter;
    }
    // Fetched before the extra level is added, because afterwards attribute() would refer to that
    // new, still empty level.
    const auto& children = address.attribute()->children();
    HStatus s = HStatus::kSuccess;
    // A single level is reused for all children, so the address is not copied per child.
    address.levels().push_back(hoxa::HostPlugAddress::Level{nullptr, -1});
    for (unsigned int i = 0; i < count && s; ++i) {
        // A count beyond the children fails only when it gets there: with 3 children and a count
        // of 4, three are visited and the result is kInvalidParameter.
        if (i >= children.size()) {
            s = HStatus::kInvalidParameter;
            break;
        }
        address.levels().back().attribute = children[i];
        s = visit(i);
    }
    // The break above also lands here, so the added level is removed after a failure too.
    address.levels().pop_back();
    return s;
}

} // namespace

HStatus HPlug::readNumber(double& out, const HDGContext& context) const
{
    return readNumberAt(mAddress, out, context);
}

HStatus HPlug::readNumberAt(const hoxa::HostPlugAddress& address, double& out, const HDGContext& context)
{
    // The same test as isNull, repeated because this works on a bare address without a plug.
    if (address.isNull() || !address.node()->alive) {
        return HStatus::kInvalidParameter;
    }
    auto& session = hoxa::HostSession::instance();
    if (session.shouldFail("HPlug::getValue")) {
        return HStatus::kFailure;
    }
    // Must be a named local: it has to live until the value has been read.
    TimeOverride time(session, context);
    hoxa::HostValue v;
    // out is written only after this test, so a failed read leaves the caller's number alone.
    if (!scene().getValue(address, v) || v.kind() != hoxa::HostValue::Kind::Number) {
        return HStatus::kInvalidParameter;
    }
    out = v.number();
    return HStatus::kSuccess;
}

HStatus HPlug::writeNumber(double value)
{
    return writeNumberAt(mAddress, value);
}

HStatus HPlug::writeNumberAt(const hoxa::HostPlugAddress& address, double value)
{
    if (address.isNull() || !address.node()->alive) {
        return HStatus::kInvalidParameter;
    }
    const auto& attr = *address.attribute();
    bool numeric = attr.kind == hoxa::HostAttribute::Kind::Numeric || attr.kind == hoxa::HostAttribute::Kind::Enum ||
                   attr.kind == hoxa::HostAttribute::Kind::Unit || attr.kind == hoxa::HostAttribute::Kind::Generic;
    // An attribute with children has no single number of its own; its children are written one by
    // one.
    if (!numeric || !attr.children().empty()) {
        return HStatus::kInvalidParameter;
    }
    // Comes after the checks, so an unsuitable plug reports kInvalidParameter even when a failure
    // is planned.
    if (hoxa::HostSession::instance().shouldFail("HPlug::setValue")) {
        return HStatus::kFailure;
    }
    // The value is brought to what the attribute's type can hold: type 1 turns 0.3 into 1, types 2
    // to 9 cut towards zero so that -2.7 becomes -2, and type 10 rounds to float precision. Other
    // types keep the full double.
    if (attr.numericType == 1) {
        value = value != 0.0 ? 1.0 : 0.0;
    } else if (attr.numericType >= 2 && attr.numericType <= 9) {
        value = std::trunc(value);
    } else if (attr.numericType == 10) {
        value = static_cast<float>(value);
    }
    // Limits apply to the converted value: with a maximum of 5, 7.9 on an attribute of type 3
    // becomes 7 and then 5.
    if (attr.hasMin && value < attr.minValue) {
        value = attr.minValue;
    }
    if (attr.hasMax && value > attr.maxValue) {
        value = attr.maxValue;
    }
    return static_cast<HStatus::HStatusCode>(scene().setValue(address, hoxa::HostValue::ofNumber(value)));
}

HStatus HPlug::writeChildNumbersAt(hoxa::HostPlugAddress& address, const double* values, unsigned int count)
{
    // Children are written in order and the first failure stops the rest; those written before it
    // keep their new values.
    return visitChildrenAt(address, count, [&](unsigned int i) { return writeNumberAt(address, values[i]); });
}

template <class T, class Convert>
HStatus HPlug::readNumberAs(T& value, const HDGContext& context, Convert convert) const
{
    double d = 0;
    HStatus s = readNumber(d, context);
    // Converted only on success, so the caller's value survives a failed read. valueAs depends on
    // this for its defaults.
    if (s) {
        value = convert(d);
    }
    return s;
}

HStatus HPlug::getValue(bool& value, const HDGContext& context) const
{
    return readNumberAs(value, context, [](double d) { return d != 0.0; });
}

HStatus HPlug::getValue(char& value, const HDGContext& context) const
{
    // Narrows by way of int: 300.0 becomes 300 and then 44 in an 8-bit char.
    return readNumberAs(value, context, [](double d) { return static_cast<char>(static_cast<int>(d)); });
}

HStatus HPlug::getValue(short& value, const HDGContext& context) const
{
    return readNumberAs(value, context, [](double d) { return static_cast<short>(d); });
}

HStatus HPlug::getValue(int& value, const HDGContext& context) const
{
    return readNumberAs(value, context, intOfNumber);
}

int HPlug::intOfNumber(double value)
{
    // Casting a double outside the int range is undefined, so such values give 0. NaN fails both
    // comparisons and gives 0 as well.
    return (value >= -2147483648.0 && value <= 2147483647.0) ? static_cast<int>(value) : 0;
}

HStatus HPlug::getValue(float& value, const HDGContext& context) const
{
    return readNumberAs(value, context, [](double d) { return static_cast<float>(d); });
}

HStatus HPlug::getValue(double& value, const HDGContext& context) const
{
    return readNumber(value, context);
}

HStatus HPlug::getChildValues(double* values, unsigned int count, const HDGContext& context) const
{
    // A working copy, because the visit adds a level to the address for a while and this method is
    // const.
    hoxa::HostPlugAddress address(mAddress);
    return readChildNumbersAt(address, values, count, context);
}

HStatus HPlug::readChildNumbersAt(hoxa::HostPlugAddress& address, double* values, unsigned int count,
                                  const HDGContext& context)
{
    // Each number goes straight into its slot, so after a failure the slots before it are already
    // filled.
    return visitChildrenAt(address, count, [&](unsigned int i) { return readNumberAt(address, values[i], context); });
}

HStatus HPlug::getValue(HString& value, const HDGContext& context) const
{
    if (isNull()) {
        return HStatus::kInvalidParameter;
    }
    TimeOverride time(context);
    hoxa::HostValue v;
    if (!scene().getValue(mAddress, v)) {
        return HStatus::kInvalidParameter;
    }
    if (v.kind() == hoxa::HostValue::Kind::Text) {
        value = HString(v.text());
        return HStatus::kSuccess;
    }
    // A number is accepted too and returned as formatted text; other kinds of value fail.
    if (v.kind() == hoxa::HostValue::Kind::Number) {
        value = HString(HString::formatDouble(v.number()));
        return HStatus::kSuccess;
    }
    return HStatus::kInvalidParameter;
}

HStatus HPlug::getValue(HObject& data, const HDGContext& context) const
{
    if (isNull()) {
        return HStatus::kInvalidParameter;
    }
    TimeOverride time(context);
    hoxa::HostValue v;
    // An empty value is refused, as there would be nothing to wrap.
    if (!scene().getValue(mAddress, v) || v.isNone()) {
        return HStatus::kInvalidParameter;
    }
    // The value is wrapped in a new data object whose type code is derived from the value, not
    // from the attribute.
    data = HObject(std::make_shared<hoxa::HostData>(hoxa::HostData::codeForValue(v), v));
    return HStatus::kSuccess;
}

HStatus HPlug::getValue(HDistance& value, const HDGContext& context) const
{
    // Plain numbers of distance plugs are centimetres; setValue(const HDistance&) converts to the
    // same unit.
    return readNumberAs(value, context, [](double d) { return HDistance(d, HDistance::kCentimeters); });
}

HStatus HPlug::getValue(HAngle& value, const HDGContext& context) const
{
    return readNumberAs(value, context, [](double d) { return HAngle(d, HAngle::kRadians); });
}

HStatus HPlug::getValue(HTime& value, const HDGContext& context) const
{
    return readNumberAs(value, context, [](double d) {
        // The number is in seconds, so the time is built in seconds before the UI unit is set on
        // it.
        HTime time(d, HTime::kSeconds);
        time.setUnit(HTime::uiUnit());
        return time;
    });
}

HStatus HPlug::setValue(bool value)
{
    // Goes through writeNumber like the numeric overloads, so the attribute's type and limits
    // still apply.
    return writeNumber(value ? 1.0 : 0.0);
}

HStatus HPlug::setValue(char value)
{
    return writeNumber(value);
}

HStatus HPlug::setValue(short value)
{
    return writeNumber(value);
}

HStatus HPlug::setValue(int value)
{
    return writeNumber(value);
}

HStatus HPlug::setValue(float value)
{
    return writeNumber(value);
}

HStatus HPlug::setValue(double value)
{
    return writeNumber(value);
}

HStatus HPlug::setValue(const HString& value)
{
    if (isNull()) {
        return HStatus::kInvalidParameter;
    }
    const auto& attr = *mAddress.attribute();
    // Text fits a typed attribute of data type 4 or a generic one; the others are refused before
    // the scene is asked.
    if (attr.kind != hoxa::HostAttribute::Kind::Typed || attr.dataType != 4) {
        if (attr.kind != hoxa::HostAttribute::Kind::Generic) {
            return HStatus::kInvalidParameter;
        }
    }
    if (hoxa::HostSession::instance().shouldFail("HPlug::setValue")) {
        return HStatus::kFailure;
    }
    return static_cast<HStatus::HStatusCode>(scene().setValue(mAddress, hoxa::HostValue::ofText(value.str())));
}

HStatus HPlug::setValue(const char* value)
{
    return setValue(HString(value));
}

HStatus HPlug::setValue(const HObject& data)
{
    // A null handle, or an object that is not a data value, ends up null here and is refused
    // below.
    auto d = std::dynamic_pointer_cast<hoxa::HostData>(data.impl());
    if (isNull() || !d) {
        return HStatus::kInvalidParameter;
    }
    const auto& attr = *mAddress.attribute();
    // Such an attribute holds no value of its own that could be replaced as a whole.
    if (!attr.children().empty() || attr.kind == hoxa::HostAttribute::Kind::Message ||
        attr.kind == hoxa::HostAttribute::Kind::Compound) {
        return HStatus::kInvalidParameter;
    }
    if (attr.kind == hoxa::HostAttribute::Kind::Matrix && d->value.kind() != hoxa::HostValue::Kind::Matrix) {
        return HStatus::kInvalidParameter;
    }
    // A typed attribute takes only its own data type. For kinds not tested here the scene's
    // setValue decides.
    if (attr.kind == hoxa::HostAttribute::Kind::Typed && attr.dataType != d->value.dataType()) {
        return HStatus::kInvalidParameter;
    }
    if (hoxa::HostSession::instance().shouldFail("HPlug::setValue")) {
        return HStatus::kFailure;
    }
    return static_cast<HStatus::HStatusCode>(scene().setValue(mAddress, d->value));
}

HStatus HPlug::setValue(const HDistance& value)
{
    // Converted to the unit the reads assume: one metre is written as 100.
    return writeNumber(value.as(HDistance::kCentimeters));
}

HStatus HPlug::setValue(const HAngle& value)
{
    // Angles are written in radians, so 180 degrees becomes about 3.14159.
    return writeNumber(value.as(HAngle::kRadians));
}

HStatus HPlug::setValue(const HTime& value)
{
    // Times are written in seconds, whatever unit the caller's time carries.
    return writeNumber(value.as(HTime::kSeconds));
}

namespace {

// A value read into a T, value-initialised where the read fails.
template <class T>
T valueAs(const HPlug& plug, const HDGContext& context, HStatus* status)
{
    // The braces give 0, false or an empty object, which is what the caller gets back when
    // getValue fails and leaves v alone.
    T v{};
    hSetStatus(status, plug.getValue(v, context));
    return v;
}

} // namespace

bool HPlug::asBool(const HDGContext& context, HStatus* status) const
{
    // A failed read gives false, so only the status tells it from a stored false; the as functions
    // below behave alike with their own default.
    return valueAs<bool>(*this, context, status);
}

int HPlug::asInt(const HDGContext& context, HStatus* status) const
{
    return valueAs<int>(*this, context, status);
}

short HPlug::asShort(const HDGContext& context, HStatus* status) const
{
    return valueAs<short>(*this, context, status);
}

char HPlug::asChar(const HDGContext& context, HStatus* status) const
{
    return valueAs<char>(*this, context, status);
}

float HPlug::asFloat(const HDGContext& context, HStatus* status) const
{
    return valueAs<float>(*this, context, status);
}

double HPlug::asDouble(const HDGContext& context, HStatus* status) const
{
    return valueAs<double>(*this, context, status);
}

HString HPlug::asString(const HDGContext& context, HStatus* status) const
{
    return valueAs<HString>(*this, context, status);
}

HObject HPlug::asHObject(const HDGContext& context, HStatus* status) const
{
    // A failed read gives the null handle.
    return valueAs<HObject>(*this, context, status);
}
