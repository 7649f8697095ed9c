#include "vqmtio/qmt6/ObjectNameSnapshot.h"

#include "scene/graph/VQmtNode.h"
#include "scene/graph/VQmtScene.h"

#include <set>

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
    mNames.push_back(
        Name{object, VString(object->GetName()), VString(object->GetInitialName()), object->GetNameSpaceOnly()});
}

void ObjectNameSnapshot::Restore() const
{
    for (auto it = mNames.rbegin(); it != mNames.rend(); ++it) {
        if (it->mName == it->mObject->GetName() && it->mNameSpace == it->mObject->GetNameSpaceOnly())
            continue;
        it->mObject->SetName(it->mName);
        it->mObject->SetInitialName(it->mInitialName);
        it->mObject->SetNameSpace(it->mNameSpace);
    }
}
