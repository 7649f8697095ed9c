/*
 * Builds a solver handle over a skeleton from comma-separated node lists, answers which handle
 * attribute holds a setting, and marks a selected effector as an active pivot. A create call
 * parses its four lists into entries before it makes the handle, then connects the listed nodes'
 * message plugs to the handle's arrays. The order of the skeleton list fixes the indices: FK nodes
 * and stance matrices go to the element of the joint they belong to, so the joints must be known
 * first. A mismatch found after the handle exists deletes it before the command fails.
 */
#include "host/HostAttribute.h"
#include "host/HostNodeType.h"
#include "host/HostScene.h"
#include "host/HostSession.h"
#include "hxl/HxlCall.h"
#include "hxl/HxlInterpreter.h"
#include "hxl/HxlSceneAccess.h"
#include "hxl/HxlSceneCommands.h"
#include "host/HostSceneAccess.h"

#include <cctype>
#include <cmath>
#include <sstream>

namespace hoxa {

using namespace HxlSceneAccess;

namespace {

using NodePtr = std::shared_ptr<HostNode>;

// Entries one characterize list may hold.
constexpr size_t kMaxEntries = 4096;

using detail::plugOf;

// One item of a list: the node its path leads to, the word after the path, and what is left of the
// item with its leading blank. "hip Hips 1 2" gives the name "Hips" and the rest " 1 2".
struct Entry
{
    NodePtr node;
    std::string name;
    std::string rest;
};

// "path name[ numbers],path name..." into its entries.
bool readList(HxlCall& call, const char* flag, std::vector<Entry>& out)
{
    out.clear();
    if (!call.has(flag)) {
        // A flag that was not given reads as an empty list and is no error here; the caller
        // decides which lists it cannot do without.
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
            // An item without words, such as one between two commas, is skipped and takes no
            // index.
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
    // Entry i goes to element i. The first refused connection ends the loop with the earlier ones
    // in place, so the caller has to delete the handle on false.
    HostPlugAddress destination = plugOf(handle, array);
    int index = 0;
    for (const Entry& entry : entries) {
        if (scene().connect(plugOf(entry.node, "message"), destination.element(index++)) != 0) {
            return false;
        }
    }
    return true;
}

// The character node each effector id stands for, by id.
const char* const kEffectorNodes[] = {"Hips",
                                      "LeftFoot",
                                      "RightFoot",
                                      "LeftHand",
                                      "RightHand",
                                      "LeftLeg",
                                      "RightLeg",
                                      "LeftForeArm",
                                      "RightForeArm",
                                      "Spine",
                                      "Neck",
                                      "LeftToeBase",
                                      "RightToeBase",
                                      "LeftArm",
                                      "RightArm",
                                      "Head",
                                      "LeftUpLeg",
                                      "RightUpLeg",
                                      "LeftFingerBase",
                                      "RightFingerBase",
                                      "LeftHandThumb1",
                                      "LeftHandIndex1",
                                      "LeftHandMiddle1",
                                      "LeftHandRing1",
                                      "LeftHandPinky1",
                                      "LeftHandExtraFinger1",
                                      "RightHandThumb1",
                                      "RightHandIndex1",
                                      "RightHandMiddle1",
                                      "RightHandRing1",
                                      "RightHandPinky1",
                                      "RightHandExtraFinger1",
                                      "LeftFootThumb1",
                                      "LeftFootIndex1",
                                      "LeftFootMiddle1",
                                      "LeftFootRing1",
                                      "LeftFootPinky1",
                                      "LeftFootExtraFinger1",
                                      "RightFootThumb1",
                                      "RightFootIndex1",
                                      "RightFootMiddle1",
                                      "RightFootRing1",
                                      "RightFootPinky1",
                                      "RightFootExtraFinger1"};

// The id is the position in the table, so its order is data and must not change: "Hips" gives 0
// and "Head" gives 15. The match is exact, including case, and an unknown name gives -1.
int effectorIdFor(const std::string& nodeName)
{
    for (int id = 0; id < static_cast<int>(sizeof kEffectorNodes / sizeof kEffectorNodes[0]); ++id) {
        if (nodeName == kEffectorNodes[id]) {
            return id;
        }
    }
    return -1;
}

// Translation, rotation (degrees, X then Y then Z) and scale as a matrix
// for row vectors.
bool stanceMatrix(const std::string& numbers, double out[4][4])
{
    std::istringstream in(numbers);
    double v[9];
    // Nine finite numbers are needed: v[0..2] translation, v[3..5] rotation, v[6..8] scale.
    // Infinity and NaN are refused before they can reach the matrix; words after the ninth are not
    // read.
    for (double& x : v) {
        std::string word;
        if (!(in >> word) || !HxlValue::parseFloat(word, x) || !std::isfinite(x)) {
            return false;
        }
    }
    const double k = 3.141592653589793 / 180.0;
    double cx = std::cos(v[3] * k), sx = std::sin(v[3] * k);
    double cy = std::cos(v[4] * k), sy = std::sin(v[4] * k);
    double cz = std::cos(v[5] * k), sz = std::sin(v[5] * k);
    // The product of the X, Y and Z rotations in that order for row vectors. With rz = 90 and the
    // others 0, the first row is (0, 1, 0): the X axis turns onto Y.
    const double rotation[3][3] = {{cy * cz, cy * sz, -sy},
                                   {sx * sy * cz - cx * sz, sx * sy * sz + cx * cz, sx * cy},
                                   {cx * sy * cz + sx * sz, cx * sy * sz - sx * cz, cx * cy}};
    // Each rotation row is multiplied by its own axis factor, which applies scale before rotation.
    // The same loop fills the translation into the bottom row and zeros into the last column.
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 3; ++c) {
            out[r][c] = v[6 + r] * rotation[r][c];
        }
        out[r][3] = 0.0;
        out[3][r] = v[r];
    }
    out[3][3] = 1.0;
    return true;
}

// Lowers the first letter and keeps the rest: "ReachActor" gives "reachActor". The cast to
// unsigned char is needed because tolower is undefined for negative char values.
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
            // This name comes from the text alone; the handle is not asked whether it has such an
            // attribute.
            call.result = HxlValue(std::vector<std::string>{attributeNameFor(call.str(flag.c_str()))});
        } else if (flag == "attributeFromSMVOduzadodMode") {
            // The setting "Reach" is looked up as "reachMode". A handle without that attribute
            // answers the text "NULL" and the query still succeeds.
            std::string name = attributeNameFor(call.str(flag.c_str())) + "Mode";
            call.result = HxlValue(std::vector<std::string>{handle->findAttribute(name) ? name : std::string("NULL")});
        } else {
            return call.fail("cannot query -" + flag);
        }
        return true;
    }
    std::vector<Entry> skeleton, effectors, fk, stance;
    // The lists are read before a node is made, so a wrong name fails with the scene untouched.
    // The first list that fails stops the others, and readList has already set its message.
    if (!readList(call, "skeleton", skeleton) || !readList(call, "effectors", effectors) ||
        !readList(call, "fkRig", fk) || !readList(call, "stancePose", stance)) {
        return false;
    }
    // Also reached when -skeleton was not given, since readList leaves the list empty then.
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
        // A node whose smkJointName plug is null goes without the stored name; that does not fail
        // the command.
        if (!name.isNull()) {
            scene().setValue(name, HostValue::ofText(entry.name));
        }
    }
    // FK nodes and stance poses share the index of the skeleton joint they
    // belong to (by character node name, and by node).
    auto skeletonIndex = [&](const Entry& e, bool byName) {
        // The first match wins, so of two equal names the earlier joint's index is used. -1 means
        // that the entry belongs to no joint in the list.
        for (size_t i = 0; i < skeleton.size(); ++i) {
            if (byName ? skeleton[i].name == e.name : skeleton[i].node == e.node) {
                return static_cast<int>(i);
            }
        }
        return -1;
    };
    // Effectors are connected in their own list order and do not share the skeleton's indices.
    // They are not tried when a joint was refused.
    bool connected = connectAll(skeleton, handle, "joints") && connectAll(effectors, handle, "effectors");
    HostPlugAddress fkPlug = plugOf(handle, "fkjoints");
    for (const Entry& entry : fk) {
        // Once connected is false the remaining FK nodes are not connected, and the test of index
        // keeps -1 away from element().
        int index = skeletonIndex(entry, true);
        connected =
            connected && index >= 0 && scene().connect(plugOf(entry.node, "message"), fkPlug.element(index)) == 0;
    }
    // An effector's name has to be in the id table; one unknown name is enough to fail the
    // character. The id is written on the effector node itself, where it has a plug for it.
    for (const Entry& entry : effectors) {
        int id = effectorIdFor(entry.name);
        connected = connected && id >= 0;
        HostPlugAddress idPlug = plugOf(entry.node, "effectorID");
        if (id >= 0 && !idPlug.isNull()) {
            scene().setValue(idPlug, HostValue::ofNumber(id));
        }
    }
    // The failures of the three loops above are answered here together, with the new handle
    // deleted first.
    if (!connected) {
        scene().deleteNode(handle);
        return call.fail("the character's nodes do not match its skeleton");
    }
    HostPlugAddress posePlug = plugOf(handle, "stancePoseMatrix");
    std::string pose;
    for (const Entry& entry : stance) {
        int index = skeletonIndex(entry, false);
        double m[4][4];
        // In a stance item the word after the path is already a number, so name holds tx and rest
        // the other eight. Joined again they give stanceMatrix its nine: "0" and " 1 2 ..." become
        // "0  1 2 ...".
        if (index < 0 || !stanceMatrix(entry.name + " " + entry.rest, m)) {
            scene().deleteNode(handle);
            return call.fail("invalid stance of \"" + entry.node->name + "\"");
        }
        scene().setValue(posePlug.element(index), HostValue::ofMatrix(m));
        // rest brings its own leading blank, so name and rest need nothing between them. The comma
        // ends each pose in the form that readList takes.
        pose += entry.node->name + " " + entry.name + entry.rest + ",";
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
    // The order of the tests matters: front() and back() may be called only once the selection and
    // the path are known to hold something.
    if (selection.size() != 1 || selection.front().path.empty() ||
        !selection.front().path.back()->type->isA("smkEffector")) {
        return call.fail("select one auxiliary effector");
    }
    NodePtr pivot = selection.front().path.back();
    bool feedsPivots = false;
    // One connection from the node's message plug into the pivots attribute of an smkEffector is
    // enough.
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
    // The '!' on both attribute flags lets them take the setting in query mode, where
    // runCharacterize reads it. The single object that characterize accepts is the handle a query
    // names; the pivot command takes none and works on the selection.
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
