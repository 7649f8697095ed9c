#include "host/HostAttribute.h"
#include "host/HostComponent.h"
#include "host/HostNodeType.h"
#include "host/HostScene.h"
#include "host/HostSession.h"
#include "hxl/HxlInterpreter.h"
#include "hxl/HxlSceneAccess.h"
#include "hxl/HxlSceneCommands.h"

#include <algorithm>
#include <map>
#include <memory>

namespace hoxa {

using namespace HxlSceneAccess;

namespace {

constexpr unsigned kQueryEdit = HxlCommandSpec::kCreateMode | HxlCommandSpec::kEditMode | HxlCommandSpec::kQueryMode;

std::shared_ptr<HostNode> sourceNodeOf(const std::shared_ptr<HostNode>& node, const std::string& attribute)
{
    auto attr = node->findAttribute(attribute);
    if (!attr) {
        return nullptr;
    }
    for (const HostPlugAddress& source : scene().sourcesOf(scene().plug(node, attr))) {
        return source.node();
    }
    return nullptr;
}

// The constraints of one type that drive an object: its constraint
// children and the constraints whose outputs reach it.
std::vector<std::string> constraintsOf(const std::string& type, const std::shared_ptr<HostNode>& object)
{
    std::vector<std::string> out;
    auto add = [&](const std::shared_ptr<HostNode>& node) {
        std::string text = nodeText(node);
        if (std::find(out.begin(), out.end(), text) == out.end()) {
            out.push_back(text);
        }
    };
    for (HostNode* child : object->children) {
        if (child->alive && child->type->isA(type)) {
            add(scene().shared(child));
        }
    }
    for (const HostScene::Connection& c : scene().connections()) {
        if (c.destination.node() == object && c.source.node()->type->isA(type)) {
            add(c.source.node());
        }
    }
    return out;
}

void addConstraintCommand(HxlCommandRegistry& commands, const std::string& type)
{
    HxlCommandSpec& spec = commands.add(
        type,
        "worldUpObject|wuo:s worldUpType|wut:s weight|w:f maintainOffset|mo targetList|tl name|n:s remove|rm",
        kQueryEdit, [type](HxlCall& call) {
            if (call.mode == HxlCall::kCreate) {
                return call.fail("making constraints by script is not available in this host");
            }
            std::shared_ptr<HostNode> object = findNode(call.object());
            if (!object) {
                return call.fail("no object matches name: " + call.object());
            }
            if (call.mode == HxlCall::kQuery) {
                call.result = HxlValue(constraintsOf(type, object));
                return true;
            }
            if (!object->type->isA(type)) {
                return call.fail("\"" + call.object() + "\" is not a " + type);
            }
            if (call.has("worldUpObject")) {
                std::shared_ptr<HostNode> up = findNode(call.str("worldUpObject"));
                if (!up || !up->isDag()) {
                    return call.fail("no object matches name: " + call.str("worldUpObject"));
                }
                auto matrix = up->findAttribute("worldMatrix");
                auto target = object->findAttribute("worldUpMatrix");
                if (!matrix || !target) {
                    return call.fail("\"" + call.object() + "\" takes no world-up object");
                }
                HostPlugAddress source = scene().plug(up, matrix).element(0);
                HostPlugAddress destination = scene().plug(object, target);
                for (const HostPlugAddress& old : scene().sourcesOf(destination)) {
                    scene().disconnect(old, destination);
                }
                if (scene().connect(source, destination) != 0) {
                    return call.fail("the world-up object cannot be connected");
                }
            }
            return true;
        });
    spec.maxObjects = 1;
}

bool runIkHandle(HxlCall& call)
{
    if (call.mode != HxlCall::kQuery || call.queried() != "jointList") {
        return call.fail("only -q -jointList is available in this host");
    }
    std::shared_ptr<HostNode> handle = findNode(call.object());
    if (!handle || !handle->type->isA("ikHandle")) {
        return call.fail("no IK handle \"" + call.object() + "\"");
    }
    std::shared_ptr<HostNode> start = sourceNodeOf(handle, "startJoint");
    std::shared_ptr<HostNode> effector = sourceNodeOf(handle, "endEffector");
    std::vector<std::string> joints;
    if (start && effector && !effector->parents.empty()) {
        // From the effector's joint up to the start joint.
        std::vector<HostNode*> chain;
        for (HostNode* node = effector->parents.front(); node; node = node->parents.empty() ? nullptr : node->parents.front()) {
            chain.push_back(node);
            if (node == start.get() || chain.size() > 10000) {
                break;
            }
        }
        if (!chain.empty() && chain.back() == start.get()) {
            for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
                joints.push_back(nodeText(scene().shared(*it)));
            }
        }
    }
    call.result = HxlValue(joints);
    return true;
}

bool runSetDrivenKeyframe(HxlCall& call)
{
    if (call.mode != HxlCall::kQuery || call.queried() != "currentDriver") {
        return call.fail("only -q -currentDriver is available in this host");
    }
    HostPlugAddress plug;
    if (!findPlug(call.object(), plug)) {
        return call.fail("no attribute \"" + call.object() + "\"");
    }
    std::vector<std::string> drivers;
    for (const HostPlugAddress& source : scene().sourcesOf(plug)) {
        const std::shared_ptr<HostNode>& curve = source.node();
        if (!curve->type->isA("animCurve") || curve->type->name().compare(0, 10, "animCurveU") != 0) {
            continue;
        }
        auto input = curve->findAttribute("input");
        if (!input) {
            continue;
        }
        for (const HostPlugAddress& driver : scene().sourcesOf(scene().plug(curve, input))) {
            drivers.push_back(plugText(driver));
        }
    }
    if (drivers.empty()) {
        drivers.push_back("No drivers.");
    }
    call.result = HxlValue(drivers);
    return true;
}

bool selectionHasMesh()
{
    for (const HostNode::SetMember& member : session().activeSelection) {
        if (!member.path.empty() && (member.path.back()->type->isA("mesh") ||
                                     (member.path.back()->type->isA("transform") &&
                                      std::any_of(member.path.back()->children.begin(),
                                                  member.path.back()->children.end(),
                                                  [](HostNode* c) { return c->type->isA("mesh"); })))) {
            return true;
        }
    }
    return false;
}

} // namespace

void registerHxlRigCommands(HxlInterpreter& interpreter)
{
    HxlCommandRegistry& commands = interpreter.commands();
    for (const char* type : {"aimConstraint", "pointConstraint", "parentConstraint", "scaleConstraint",
                             "orientConstraint"}) {
        addConstraintCommand(commands, type);
    }

    commands.add("ikHandle", "jointList|jl startJoint|sj:s endEffector|ee:s solver|sol:s name|n:s", kQueryEdit,
                 runIkHandle)
        .maxObjects = 1;

    // Rotation interpolation of animation curves, by curve.
    auto modes = std::make_shared<std::map<std::uint64_t, std::string>>();
    HxlCommandSpec& rotation = commands.add(
        "rotationInterpolation", "convert|c:s", HxlCommandSpec::kCreateMode | HxlCommandSpec::kQueryMode,
        [modes](HxlCall& call) {
            std::vector<std::shared_ptr<HostNode>> curves;
            for (size_t i = 0; i < call.objects.size(); ++i) {
                std::shared_ptr<HostNode> curve = findNode(call.object(i));
                if (!curve || !curve->type->isA("animCurve")) {
                    return call.fail("no animation curve \"" + call.object(i) + "\"");
                }
                curves.push_back(curve);
            }
            if (call.mode == HxlCall::kQuery) {
                std::vector<std::string> out;
                for (const auto& curve : curves) {
                    auto it = modes->find(curve->serial);
                    out.push_back(it == modes->end() ? "none" : it->second);
                }
                call.result = HxlValue(out);
                return true;
            }
            std::string mode = call.str("convert");
            static const char* const kModes[] = {"none", "euler", "quaternion", "quaternionSlerp", "quaternionSquad"};
            if (std::none_of(std::begin(kModes), std::end(kModes), [&](const char* m) { return mode == m; })) {
                return call.fail("unknown rotation interpolation \"" + mode + "\"");
            }
            for (const auto& curve : curves) {
                (*modes)[curve->serial] = mode;
            }
            return true;
        });
    rotation.minObjects = 1;

    commands.add("setDrivenKeyframe", "currentDriver|cd driver|dr:s value|v:f driverValue|dv:f",
                 HxlCommandSpec::kCreateMode | HxlCommandSpec::kQueryMode, runSetDrivenKeyframe)
        .maxObjects = 1;

    commands.add("polyNormalPerVertex", "allLocked|al:b freezeNormal|fn unFreezeNormal|ufn",
                 HxlCommandSpec::kCreateMode | HxlCommandSpec::kQueryMode,
                 [](HxlCall& call) {
                     if (!selectionHasMesh()) {
                         return call.fail("no mesh components are selected");
                     }
                     if (call.mode == HxlCall::kQuery) {
                         // Normals of this host are never locked.
                         call.result = HxlValue(std::vector<int>{0});
                     }
                     return true;
                 })
        .maxObjects = 0;

    commands.add("polySoftEdge", "angle|a:f constructionHistory|ch:b name|n:s", HxlCommandSpec::kCreateMode,
                 [](HxlCall& call) {
                     if (!selectionHasMesh()) {
                         return call.fail("no mesh or edges are selected");
                     }
                     double angle = call.has("angle") ? call.number("angle") : 30.0;
                     if (angle < 0.0 || angle > 180.0) {
                         return call.fail("the angle lies from 0 to 180");
                     }
                     return true;
                 })
        .maxObjects = 0;
}

} // namespace hoxa
