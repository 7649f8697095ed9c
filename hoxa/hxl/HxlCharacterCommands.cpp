#include "host/HostAttribute.h"
#include "host/HostNodeType.h"
#include "host/HostScene.h"
#include "host/HostSession.h"
#include "hxl/HxlCall.h"
#include "hxl/HxlInterpreter.h"
#include "hxl/HxlSceneAccess.h"
#include "hxl/HxlSceneCommands.h"

#include <cctype>
#include <sstream>

namespace hoxa {

using namespace HxlSceneAccess;

namespace {

using NodePtr = std::shared_ptr<HostNode>;

// Entries one characterize list may hold.
constexpr size_t kMaxEntries = 4096;

HostPlugAddress plugOf(const NodePtr& node, const char* name)
{
    auto attr = node ? node->findAttribute(name) : nullptr;
    return attr ? scene().plug(node, attr) : HostPlugAddress();
}

struct Entry {
    NodePtr node;
    std::string name;
    std::string rest;
};

// "path name[ numbers],path name..." into its entries.
bool readList(HxlCall& call, const char* flag, std::vector<Entry>& out)
{
    out.clear();
    if (!call.has(flag)) {
        return true;
    }
    std::string text = call.str(flag);
    std::istringstream items(text);
    std::string item;
    while (std::getline(items, item, ',')) {
        std::istringstream words(item);
        Entry entry;
        std::string path;
        if (!(words >> path)) {
            continue;
        }
        if (out.size() >= kMaxEntries) {
            return call.fail(std::string("too many entries in -") + flag);
        }
        entry.node = findNode(path);
        if (!entry.node || !entry.node->isDag()) {
            return call.fail("no object matches name: " + path);
        }
        words >> entry.name;
        std::getline(words, entry.rest);
        out.push_back(entry);
    }
    return true;
}

bool connectAll(const std::vector<Entry>& entries, const NodePtr& handle, const char* array)
{
    HostPlugAddress destination = plugOf(handle, array);
    int index = 0;
    for (const Entry& entry : entries) {
        if (scene().connect(plugOf(entry.node, "message"), destination.element(index++)) != 0) {
            return false;
        }
    }
    return true;
}

std::string attributeNameFor(const std::string& setting)
{
    std::string name = setting;
    if (!name.empty()) {
        name[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(name[0])));
    }
    return name;
}

// characterize -sk "joint Name,..." -ef "effector Name,..." -fk "..." -sp
// "joint tx ty tz rx ry rz sx sy sz,...": the character solver's handle
// over a skeleton. In query form, -attributeFromSMVOduzadod[Mode] setting
// answers the handle attribute that holds a solver setting.
bool runCharacterize(HxlCall& call)
{
    if (call.mode == HxlCall::kQuery) {
        NodePtr handle = findNode(call.object());
        if (!handle || !handle->type->isA("smkHandle")) {
            return call.fail("no character handle \"" + call.object() + "\"");
        }
        // The setting is the query's own argument.
        std::string flag = call.has("attributeFromSMVOduzadodMode") ? "attributeFromSMVOduzadodMode"
                           : call.has("attributeFromSMVOduzadod")   ? "attributeFromSMVOduzadod"
                                                                     : call.queried();
        if (flag == "attributeFromSMVOduzadod") {
            call.result = HxlValue(std::vector<std::string>{attributeNameFor(call.str(flag.c_str()))});
        } else if (flag == "attributeFromSMVOduzadodMode") {
            std::string name = attributeNameFor(call.str(flag.c_str())) + "Mode";
            call.result = HxlValue(std::vector<std::string>{handle->findAttribute(name) ? name : std::string("NULL")});
        } else {
            return call.fail("cannot query -" + flag);
        }
        return true;
    }
    std::vector<Entry> skeleton, effectors, fk, stance;
    if (!readList(call, "skeleton", skeleton) || !readList(call, "effectors", effectors) ||
        !readList(call, "fkRig", fk) || !readList(call, "stancePose", stance)) {
        return false;
    }
    if (skeleton.empty()) {
        return call.fail("a character needs a skeleton");
    }
    for (const Entry& entry : skeleton) {
        if (!entry.node->type->isA("joint") && !entry.node->type->isA("transform")) {
            return call.fail("\"" + entry.node->name + "\" cannot be part of a skeleton");
        }
    }
    int status = 0;
    NodePtr handle = scene().createNode("smkHandle", nullptr, "smkHandle1", status);
    if (!handle) {
        return call.fail("the character handle cannot be made");
    }
    for (const Entry& entry : skeleton) {
        HostPlugAddress name = plugOf(entry.node, "smkJointName");
        if (!name.isNull()) {
            scene().setValue(name, HostValue::ofText(entry.name));
        }
    }
    if (!connectAll(skeleton, handle, "joints") || !connectAll(fk, handle, "fkJoints") ||
        !connectAll(effectors, handle, "effectors")) {
        scene().deleteNode(handle);
        return call.fail("the character's nodes cannot be connected");
    }
    std::string pose;
    for (const Entry& entry : stance) {
        pose += entry.node->name + entry.rest + ",";
    }
    scene().setValue(plugOf(handle, "stancePose"), HostValue::ofText(pose));
    call.result = HxlValue(std::vector<std::string>{handle->name});
    return true;
}

// doActivateFBIKPivot: makes the selected auxiliary effector the active
// pivot of the effector whose pivots it feeds.
bool runActivatePivot(HxlCall& call)
{
    const auto& selection = session().activeSelection;
    if (selection.size() != 1 || selection.front().path.empty() ||
        !selection.front().path.back()->type->isA("smkEffector")) {
        return call.fail("select one auxiliary effector");
    }
    NodePtr pivot = selection.front().path.back();
    bool feedsPivots = false;
    for (const HostPlugAddress& d : scene().destinationsOf(plugOf(pivot, "message"))) {
        feedsPivots = feedsPivots || (d.node()->type->isA("smkEffector") && d.attribute()->name == "pivots");
    }
    if (!feedsPivots) {
        return call.fail("\"" + pivot->name + "\" is no pivot of an effector");
    }
    scene().setValue(plugOf(pivot, "auxEffector"), HostValue::ofNumber(1.0));
    return true;
}

} // namespace

void registerHxlCharacterCommands(HxlInterpreter& interpreter)
{
    HxlCommandRegistry& commands = interpreter.commands();
    commands
        .add("characterize",
             "skeleton|sk:s effectors|ef:s fkRig|fk:s stancePose|sp:s attributeFromSMVOduzadod|afs:s! "
             "attributeFromSMVOduzadodMode|afsm:s!",
             HxlCommandSpec::kCreateMode | HxlCommandSpec::kQueryMode, runCharacterize)
        .maxObjects = 1;
    commands.add("doActivateFBIKPivot", "", HxlCommandSpec::kCreateMode, runActivatePivot).maxObjects = 0;
}

} // namespace hoxa
