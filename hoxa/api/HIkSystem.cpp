/*
 * Finds the solver node for a known solver name in the session's scene, creating it when there is
 * none. Names outside the table are refused before the scene is touched.
 */
#include "api/HIkSystem.h"

#include "host/HostNode.h"
#include "host/HostNodeType.h"
#include "host/HostScene.h"
#include "host/HostSession.h"

namespace {

const char* const kSolverTypes[] = {"ikRPsolver", "ikSCsolver"};

} // namespace

HObject HIkSystem::findSolver(const HString& solverName, HStatus* status)
{
    const std::string& name = solverName.str();
    bool known = false;
    for (const char* type : kSolverTypes) {
        known = known || name == type;
    }
    if (!known) {
        hSetStatus(status, HStatus::kNotFound);
        return HObject();
    }
    hoxa::HostScene& scene = hoxa::HostSession::instance().scene();
    for (const auto& node : scene.nodes()) {
        // The match is on the node's type, not its own name, so a renamed solver is still found.
        // Nodes no longer alive are passed over.
        if (node->alive && node->type->name() == name) {
            hSetStatus(status, HStatus::kSuccess);
            return HObject(node);
        }
    }
    int code = 0;
    auto node = scene.createNode(name, nullptr, name, code);
    if (!node) {
        // A missing node with code 0 becomes kFailure, so that no failure is reported as success.
        hSetStatus(status, static_cast<HStatus::HStatusCode>(code ? code : HStatus::kFailure));
        return HObject();
    }
    hSetStatus(status, HStatus::kSuccess);
    return HObject(node);
}

HStatus HIkSystem::getSolvers(HStringArray& names)
{
    names.clear();
    for (const char* type : kSolverTypes) {
        names.append(HString(type));
    }
    return HStatus::kSuccess;
}
