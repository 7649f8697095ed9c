#include "vqmtio/qmt6/ObjectNameSnapshot.h"

#include "base/core/QmtSdkMemory.h"
#include "scene/graph/VQmtNode.h"
#include "scene/graph/VQmtScene.h"
#include "vqmtio/RestoreSteps.h"

#include <new>
#include <set>
#include <utility>

std::vector<VQmtObject*> ObjectNameSnapshot::KeepScene(VQmtScene& scene)
{
    std::vector<VQmtObject*> objects = scene.GetRootProperty().GetSrcObjects();
    std::set<VQmtObject*> seen(objects.begin(), objects.end());
    std::vector<VQmtNode*> pending{scene.GetRootNode()};
    while (!pending.empty()) {
        VQmtNode* node = pending.back();
        pending.pop_back();
        if (node == nullptr)
            continue;
        if (seen.insert(node).second)
            objects.push_back(node);
        for (int i = 0; i < node->GetChildCount(); ++i)
            pending.push_back(node->GetChild(i));
    }
    for (VQmtObject* object : objects)
        Keep(object);
    return objects;
}

void ObjectNameSnapshot::Keep(VQmtObject* object)
{
    // A copy that ran out of memory is an empty or damaged name: restoring
    // it would rename the object. The object is not kept and the rename it
    // was kept for must not happen: the failure, already counted, is thrown.
    const unsigned long before = QmtSdkAllocationFailures();
    Name kept{object, VString(object->GetName()), VString(object->GetInitialName()), object->GetNameSpaceOnly()};
    if (QmtSdkAllocationFailures() != before)
        throw std::bad_alloc();
    mNames.push_back(std::move(kept));
}

void ObjectNameSnapshot::Restore() const
{
    for (auto it = mNames.rbegin(); it != mNames.rend(); ++it) {
        if (it->mName == it->mObject->GetName() && it->mNameSpace == it->mObject->GetNameSpaceOnly())
            continue;
        // A name given back while memory ran short may be empty or damaged:
        // it is given again.
        RestoreSteps::RunToTheEnd([&] {
            it->mObject->SetName(it->mName);
            it->mObject->SetInitialName(it->mInitialName);
            it->mObject->SetNameSpace(it->mNameSpace);
        });
    }
}
