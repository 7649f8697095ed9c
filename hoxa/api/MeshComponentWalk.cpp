/*
 * Resolves the mesh to iterate over and lists the element indices to visit. A null result from
 * meshNode means there is no live mesh to walk.
 */
#include "api/MeshComponentWalk.h"

#include "host/HostComponent.h"
#include "host/HostNode.h"
#include "host/HostNodeType.h"
#include "host/HostSession.h"

namespace meshwalk {

std::shared_ptr<hoxa::HostNode> meshNode(const std::shared_ptr<hoxa::HostNode>& node)
{
    if (!node || !node->alive) {
        return nullptr;
    }
    if (node->type->isA("mesh")) {
        return node;
    }
    for (hoxa::HostNode* child : node->children) {
        if (child->alive && child->type->isA("mesh")) {
            return hoxa::HostSession::instance().scene().shared(child);
        }
    }
    return nullptr;
}

std::vector<int> indicesToWalk(const hoxa::HostComponent* component, int count)
{
    std::vector<int> indices;
    // An incomplete component without valid elements gives an empty walk, not a full one.
    // Duplicates stay: with count 4, elements 5, 2, 2 give 2, 2.
    if (component != nullptr && !component->complete) {
        for (const auto& e : component->elements) {
            if (e[0] >= 0 && e[0] < count) {
                indices.push_back(e[0]);
            }
        }
    } else {
        for (int i = 0; i < count; ++i) {
            indices.push_back(i);
        }
    }
    return indices;
}

} // namespace meshwalk
