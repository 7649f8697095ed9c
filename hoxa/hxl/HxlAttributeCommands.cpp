/*
 * Carries out the script commands that set, read, connect, disconnect and list attributes. Each
 * run function turns its object texts into plug addresses, works on the scene through them, and
 * ends in call.fail or a result. readPlug flattens a plug with its elements and children into one
 * script value, and setAttr takes such a flat list back. Numbers written one by one pass through
 * fromUi, and those read back as doubles through toUi, so the scene and the script may use
 * different units.
 */
#include "host/HostAttribute.h"
#include "host/HostNodeType.h"
#include "host/HostScene.h"
#include "host/HostSession.h"
#include "hxl/HxlInterpreter.h"
#include "hxl/HxlSceneAccess.h"
#include "hxl/HxlSceneCommands.h"
#include "hxl/HxlCommandModes.h"

#include <cmath>

namespace hoxa {

using namespace HxlSceneAccess;

namespace {

// Enums and numeric types 1 to 9 count as whole numbers. readPlug gives them to scripts as ints,
// and getAttr -type calls the numeric ones "long".
bool isIntegral(const HostAttribute& attribute)
{
    return attribute.kind == HostAttribute::Kind::Enum ||
           (attribute.kind == HostAttribute::Kind::Numeric && attribute.numericType >= 1 && attribute.numericType <= 9);
}

// Appends the value of a plug (its children, its elements) to out.
bool readPlug(const HostPlugAddress& plug, HxlValue& out, int depth, std::string& error)
{
    // The plug asked for is at depth 0, and both an element and a child go one deeper. An array of
    // compounds thus uses two levels before its children's values are reached.
    if (depth > 8) {
        error = "attribute nesting too deep";
        return false;
    }
    const HostAttribute& attribute = *plug.attribute();
    // Arrays come before compounds because an array of compounds has children as well: it must
    // first be split into elements, whose children are then read in turn.
    if (plug.isArray()) {
        // Only the indices the scene reports are read, and they are not kept in the result:
        // elements 0 and 5 give two neighbouring values.
        for (int index : scene().logicalIndices(plug)) {
            if (!readPlug(plug.element(index), out, depth + 1, error)) {
                return false;
            }
        }
        // An array without elements still gives an empty number array, so a script does not get a
        // missing value.
        if (out.isNone()) {
            out = HxlValue(std::vector<double>());
        }
        return true;
    }
    if (!attribute.children().empty()) {
        for (const auto& child : attribute.children()) {
            if (!readPlug(plug.child(child), out, depth + 1, error)) {
                return false;
            }
        }
        // A compound is to come out as an array however many children it has, even if there is
        // just one. The element type found so far is kept.
        if (!out.isArray()) {
            out = out.convertedTo(HxlValue::arrayType(HxlValue::elementType(out.type())));
        }
        return true;
    }
    HostValue value;
    if (!scene().getValue(plug, value)) {
        error = "the value of " + plugText(plug) + " cannot be read";
        return false;
    }
    HxlValue single;
    switch (value.kind()) {
    case HostValue::Kind::Number:
        // Rounded, not cut off, so a stored 2.9999999 reads as 3. Whole numbers skip toUi, which
        // is for the doubles.
        single = isIntegral(attribute) ? HxlValue(static_cast<int>(std::lround(value.number())))
                                       : HxlValue(toUi(attribute, value.number()));
        break;
    case HostValue::Kind::Text:
        single = HxlValue(value.text());
        break;
    case HostValue::Kind::TextArray:
        single = HxlValue(value.texts());
        break;
    case HostValue::Kind::Numbers:
    case HostValue::Kind::Matrix:
        single = HxlValue(value.numbers());
        break;
    case HostValue::Kind::None:
        error = plugText(plug) + " holds no value";
        return false;
    }
    // A plug read on its own keeps the form of its value, so a single number stays a single
    // number. Anything below the top is appended to what its siblings gave.
    if (out.isNone() && depth == 0) {
        out = single;
    } else {
        out.append(single);
    }
    return true;
}

// Arrays among the arguments are taken apart in order, so the array {1,2,3} and the words 1 2 3
// give the same three values. from skips the leading objects that are not values, such as the plug
// name.
std::vector<HxlValue> flatValues(const HxlCall& call, size_t from)
{
    std::vector<HxlValue> out;
    for (size_t i = from; i < call.objects.size(); ++i) {
        const HxlValue& value = call.objects[i];
        for (size_t j = 0; j < value.size(); ++j) {
            out.push_back(value.element(j));
        }
    }
    return out;
}

// Tried in order: a real number, the on and off words, the names of the attribute's enum fields,
// then a number written as text. Words match by exact case, and an on or off word wins over an
// enum field of the same name.
bool numberOf(const HostAttribute& attribute, const HxlValue& value, double& out)
{
    if (value.isNumber()) {
        out = value.asFloat();
        return true;
    }
    std::string text = value.asString();
    if (text == "true" || text == "on" || text == "yes") {
        out = 1.0;
        return true;
    }
    if (text == "false" || text == "off" || text == "no") {
        out = 0.0;
        return true;
    }
    for (const auto& field : attribute.enumFields) {
        if (field.first == text) {
            out = field.second;
            return true;
        }
    }
    return HxlValue::parseFloat(text, out);
}

// Returns false with the message already set on the call, so callers only pass the false on. The
// conversion by fromUi happens here, after the text has become a number.
bool writeNumber(const HostPlugAddress& plug, const HxlValue& value, HxlCall& call)
{
    const HostAttribute& attribute = *plug.attribute();
    double number = 0.0;
    if (!numberOf(attribute, value, number)) {
        return call.fail("\"" + value.asString() + "\" is not a value for " + plugText(plug));
    }
    if (scene().setValue(plug, HostValue::ofNumber(fromUi(attribute, number))) != 0) {
        return call.fail("the value of " + plugText(plug) + " cannot be set");
    }
    return true;
}

// The lock and keyable flags are applied first, then the value. isLocked therefore sees the new
// state: "-lock off" with a value can unlock and set in one command, while "-lock on" with a value
// locks the plug and then fails.
bool runSetAttr(HxlCall& call)
{
    HostPlugAddress plug;
    if (!findPlug(call.object(), plug)) {
        return call.fail("no attribute \"" + call.object() + "\"");
    }
    HostNode& node = *plug.node();
    // The lock and keyable entries are edited directly on the node, so the scene has to be told
    // beforehand. State kept for a rollback is only right if it is taken before the first edit.
    if (call.has("lock") || call.has("keyable")) {
        HostSession::instance().scene().aboutToChange(node);
    }
    if (call.has("lock")) {
        if (call.boolean("lock")) {
            node.lockedPlugs.insert(plug.key());
        } else {
            node.lockedPlugs.erase(plug.key());
        }
    }
    if (call.has("keyable")) {
        // Unlike a lock, which is simply present or absent, an override is stored for false as
        // well: "keyable off" is a setting of its own, not the lack of one.
        node.keyableOverrides[plug.key()] = call.boolean("keyable");
    }
    std::vector<HxlValue> values = flatValues(call, 1);
    // Flags alone make a complete command. Past this point values holds at least one entry, which
    // the values[0] and size() - 1 below depend on.
    if (values.empty()) {
        if (call.has("lock") || call.has("keyable") || call.has("channelBox")) {
            return true;
        }
        return call.fail("no value given for " + plugText(plug));
    }
    if (scene().isLocked(plug)) {
        return call.fail("the attribute " + plugText(plug) + " is locked");
    }
    const HostAttribute& attribute = *plug.attribute();
    std::string type = call.str("type");
    HostValue data;
    if (type == "string") {
        if (values.size() != 1) {
            return call.fail("one text expected for " + plugText(plug));
        }
        data = HostValue::ofText(values[0].asString());
    } else if (type == "stringArray") {
        // The count comes first: 2 "a" "b" is three values, and 2 equals 3 - 1. A negative count
        // is refused before the cast, which would turn it into a huge number.
        int count = values[0].asInt();
        if (count < 0 || static_cast<size_t>(count) != values.size() - 1) {
            return call.fail("the count does not match the texts for " + plugText(plug));
        }
        std::vector<std::string> texts;
        for (size_t i = 1; i < values.size(); ++i) {
            texts.push_back(values[i].asString());
        }
        data = HostValue::ofTexts(texts);
    } else if (type == "matrix") {
        if (values.size() != 16) {
            return call.fail("a matrix takes 16 numbers");
        }
        double m[4][4];
        for (int i = 0; i < 16; ++i) {
            double number = 0.0;
            if (!numberOf(attribute, values[static_cast<size_t>(i)], number)) {
                return call.fail("\"" + values[static_cast<size_t>(i)].asString() + "\" is not a number");
            }
            // Sixteen flat values go in row by row: value 13 becomes m[3][1]. They are stored as
            // given, without fromUi.
            m[i / 4][i % 4] = number;
        }
        data = HostValue::ofMatrix(m);
    } else if (type == "doubleArray" || type == "Int32Array" || type == "floatArray") {
        int count = values[0].asInt();
        if (count < 0 || static_cast<size_t>(count) != values.size() - 1) {
            return call.fail("the count does not match the numbers for " + plugText(plug));
        }
        std::vector<double> numbers;
        for (size_t i = 1; i < values.size(); ++i) {
            numbers.push_back(values[i].asFloat());
        }
        // The three type names share this branch; the data type stored is the attribute's own, not
        // one derived from the name in the command.
        data = HostValue::ofNumbers(numbers, attribute.dataType);
    } else if (type.empty() || type == "double2" || type == "double3" || type == "float2" || type == "float3" ||
               type == "long2" || type == "long3" || type == "short2" || type == "short3") {
        // A compound takes exactly one value per child, in child order. Each child is set on its
        // own through writeNumber, so there is no data left to store and the function returns from
        // here.
        if (!attribute.children().empty()) {
            if (values.size() != attribute.children().size()) {
                return call.fail(plugText(plug) + " takes " + std::to_string(attribute.children().size()) + " values");
            }
            for (size_t i = 0; i < values.size(); ++i) {
                if (!writeNumber(plug.child(attribute.children()[i]), values[i], call)) {
                    return false;
                }
            }
            return true;
        }
        if (values.size() != 1) {
            return call.fail("too many values for " + plugText(plug));
        }
        // Without this, a text attribute would go on to writeNumber and be given a number.
        if (attribute.kind == HostAttribute::Kind::Typed && attribute.dataType == 4) {
            return call.fail("a text attribute needs -type \"string\"");
        }
        return writeNumber(plug, values[0], call);
    } else {
        return call.fail("unknown data type \"" + type + "\"");
    }
    // Reached only by the types that built data as a whole; the number branch has returned by now.
    if (scene().setValue(plug, data) != 0) {
        return call.fail("the value of " + plugText(plug) + " cannot be set");
    }
    return true;
}

// The first of type, size and lock that was given answers the command, and the plug's value is not
// read. Only without them does readPlug run.
bool runGetAttr(HxlCall& call)
{
    HostPlugAddress plug;
    if (!findPlug(call.object(), plug)) {
        return call.fail("no attribute \"" + call.object() + "\"");
    }
    if (call.has("type")) {
        HxlValue value;
        std::string error;
        const HostAttribute& attribute = *plug.attribute();
        // The first match wins. Enums are named before isIntegral is asked, which would call them
        // "long" too, and a compound is recognised by its children before the numeric names are
        // tried.
        std::string name = attribute.kind == HostAttribute::Kind::Matrix ? "matrix"
                           : attribute.kind == HostAttribute::Kind::Enum ? "enum"
                           : attribute.kind == HostAttribute::Kind::Typed
                               ? (attribute.dataType == 4 ? "string" : "data")
                           : attribute.kind == HostAttribute::Kind::Message ? "message"
                           : !attribute.children().empty()                  ? "compound"
                           : isIntegral(attribute)                          ? "long"
                                                                            : "double";
        call.result = HxlValue(name);
        return true;
    }
    if (call.has("size")) {
        // Counts the elements that exist, not the highest index: elements 0 and 5 give 2. A plug
        // that is not an array counts as 1.
        call.result = HxlValue(static_cast<int>(plug.isArray() ? scene().logicalIndices(plug).size() : 1));
        return true;
    }
    if (call.has("lock")) {
        call.result = HxlValue(scene().isLocked(plug) ? 1 : 0);
        return true;
    }
    HxlValue value;
    std::string error;
    if (!readPlug(plug, value, 0, error)) {
        return call.fail(error);
    }
    call.result = value;
    return true;
}

// Both object texts are read without a check on their number, which relies on the bounds of two
// set at registration.
bool runConnectAttr(HxlCall& call)
{
    HostPlugAddress source;
    HostPlugAddress destination;
    if (!findPlug(call.object(0), source)) {
        return call.fail("no attribute \"" + call.object(0) + "\"");
    }
    if (!findPlug(call.object(1), destination)) {
        return call.fail("no attribute \"" + call.object(1) + "\"");
    }
    // Picks the index after the last connected element the loop meets. With elements 0, 1 and 2,
    // of which 0 and 2 are connected, next ends as 3, so the gap at 1 is not filled; with none
    // connected it stays 0.
    if (call.has("nextAvailable") && destination.isArray()) {
        int next = 0;
        for (int index : scene().logicalIndices(destination)) {
            if (scene().sourcesOf(destination.element(index)).empty()) {
                continue;
            }
            next = index + 1;
        }
        destination = destination.element(next);
    }
    std::vector<HostPlugAddress> existing = scene().sourcesOf(destination);
    if (!existing.empty()) {
        // Tested before force, so making the same connection again fails even with that flag.
        if (existing.front() == source) {
            return call.fail(plugText(source) + " is already connected to " + plugText(destination));
        }
        if (!call.has("force")) {
            return call.fail(plugText(destination) + " already has an incoming connection");
        }
        // With force, the old connection goes before the new one is made, as the destination is
        // treated as having one source.
        scene().disconnect(existing.front(), destination);
    }
    if (scene().connect(source, destination) != 0) {
        return call.fail(plugText(source) + " cannot be connected to " + plugText(destination));
    }
    call.result = HxlValue("Connected " + plugText(source) + " to " + plugText(destination) + ".");
    return true;
}

bool runDisconnectAttr(HxlCall& call)
{
    HostPlugAddress source;
    HostPlugAddress destination;
    if (!findPlug(call.object(0), source) || !findPlug(call.object(1), destination)) {
        return call.fail("no such attributes");
    }
    if (scene().disconnect(source, destination) != 0) {
        return call.fail(plugText(source) + " is not connected to " + plugText(destination));
    }
    return true;
}

// Each object may be a text or an array of texts. With none at all, the active selection is listed
// instead.
bool runListConnections(HxlCall& call)
{
    std::vector<std::string> texts;
    for (const HxlValue& value : call.objects) {
        for (const std::string& text : value.asStringArray()) {
            texts.push_back(text);
        }
    }
    if (texts.empty()) {
        for (const HostNode::SetMember& member : session().activeSelection) {
            texts.push_back(memberText(member));
        }
    }
    // An absent flag means yes, so both directions are listed by default. "-source on" alone
    // therefore changes nothing; "-source off" leaves the outgoing connections only.
    bool sources = !call.has("source") || call.boolean("source");
    bool destinations = !call.has("destination") || call.boolean("destination");
    bool plugs = call.has("plugs") && call.boolean("plugs");
    bool pairs = call.has("connections") && call.boolean("connections");
    std::string type = call.str("type");
    bool exact = call.has("exactType") && call.boolean("exactType");
    std::vector<std::string> out;
    for (const std::string& text : texts) {
        std::shared_ptr<HostNode> node;
        HostPlugAddress plug;
        // A dot marks a plug, otherwise the text names a node. After this exactly one of node and
        // plug is set, and a null node is how the code below knows it has a plug.
        if (text.find('.') != std::string::npos) {
            if (!findPlug(text, plug)) {
                return call.fail("no attribute \"" + text + "\"");
            }
        } else if (!(node = findNode(text))) {
            return call.fail("no object matches name: " + text);
        }
        // For a node, any of its plugs counts as its own end; for a plug, whatever the plug
        // contains.
        auto mine = [&](const HostPlugAddress& p) { return node ? p.node() == node : plug.contains(p); };
        for (const HostScene::Connection& c : scene().connectionsOf(node ? *node : *plug.node())) {
            const HostPlugAddress* own = nullptr;
            const HostPlugAddress* other = nullptr;
            // The incoming side is tried first and the other only if that fails, so a connection
            // between two plugs of one node is listed once, as incoming when sources are wanted.
            if (sources && mine(c.destination)) {
                own = &c.destination;
                other = &c.source;
            } else if (destinations && mine(c.source)) {
                own = &c.source;
                other = &c.destination;
            } else {
                continue;
            }
            const HostNode& otherNode = *other->node();
            // The filter looks at the node at the far end. exactType compares the type name
            // itself; otherwise isA decides.
            if (!type.empty() && (exact ? otherNode.type->name() != type : !otherNode.type->isA(type))) {
                continue;
            }
            // Own plug and far end alternate in one flat list, so two connections give four texts.
            // Repeats stay: a node connected twice is named twice.
            if (pairs) {
                out.push_back(plugText(*own));
            }
            out.push_back(plugs ? plugText(*other) : nodeText(other->node()));
        }
    }
    call.result = HxlValue(out);
    return true;
}

} // namespace

// A flag is declared as long name, short name and, after a colon, the argument it takes. The run
// functions ask by the long name and must read it as declared: type takes a text in setAttr, read
// with str, but none in getAttr, where has is enough.
void registerHxlAttributeCommands(HxlInterpreter& interpreter)
{
    HxlCommandRegistry& commands = interpreter.commands();
    HxlCommandSpec& setAttr =
        commands.add("setAttr", "type|typ:s lock|l:b keyable|k:b channelBox|cb:b clamp|c size|s:i caching|ca:b",
                     kCreate, runSetAttr);
    // Only a minimum, since the values to set are objects as well and their number depends on the
    // attribute.
    setAttr.minObjects = 1;
    HxlCommandSpec& getAttr = commands.add(
        "getAttr", "type|typ size|s lock|l keyable|k settable|se time|t:f silent|sl asString|as", kCreate, runGetAttr);
    getAttr.minObjects = 1;
    getAttr.maxObjects = 1;
    HxlCommandSpec& connectAttr =
        commands.add("connectAttr", "force|f nextAvailable|na lock|l:b", kCreate, runConnectAttr);
    connectAttr.minObjects = 2;
    connectAttr.maxObjects = 2;
    HxlCommandSpec& disconnectAttr = commands.add("disconnectAttr", "nextAvailable|na", kCreate, runDisconnectAttr);
    disconnectAttr.minObjects = 2;
    disconnectAttr.maxObjects = 2;
    // No bounds are set here, as runListConnections deals with an empty object list itself.
    commands.add("listConnections",
                 "source|s:b destination|d:b type|t:s plugs|p:b connections|c:b skipConversionNodes|scn:b "
                 "shapes|sh:b exactType|et:b",
                 kCreate, runListConnections);
}

} // namespace hoxa
