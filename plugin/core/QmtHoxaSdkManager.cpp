#include "core/QmtHoxaSdkManager.h"

#include "core/QmtHoxaMergeNodeMatcher.h"
#include "core/QmtHoxaNode.h"
#include "scene/graph/VQmtScene.h"
#include "ui/VQmtUIDefinition.h"
#include "vqmtio/VQmtIOSettings.h"

#include <new>

QmtHoxaSdkManager* QmtHoxaSdkManager::oneQmtHoxaSdkManager = nullptr;

QmtHoxaSdkManager::QmtHoxaSdkManager() = default;

QmtHoxaSdkManager::~QmtHoxaSdkManager()
{
    delete mMergeNodeMatcher;
}

void QmtHoxaSdkManager::AllocateHoxaSdkManager()
{
    if (oneQmtHoxaSdkManager != nullptr)
        return;
    QmtHoxaSdkManager* manager = new QmtHoxaSdkManager();
    try {
        // The library has no node-creation virtual on the manager: the node
        // class's create function is replaced in the class registry instead.
        QmtHoxaNode::ClassId = manager->Internal_OverrideQmtClass(VQmtNode::ClassId, QmtHoxaNode::SdkManagerCreate);
        manager->FindKeptClasses();
    } catch (const std::bad_alloc&) {
        delete manager;
        throw;
    }
    oneQmtHoxaSdkManager = manager;
}

void QmtHoxaSdkManager::FreeHoxaSdkManager()
{
    if (oneQmtHoxaSdkManager == nullptr)
        return;
    delete oneQmtHoxaSdkManager;
    oneQmtHoxaSdkManager = nullptr;
}

QmtHoxaSdkManager* QmtHoxaSdkManager::HoxaSdkManagerPtr()
{
    return oneQmtHoxaSdkManager;
}

QmtHoxaSdkManager* QmtHoxaSdkManager::HoxaSdkManagerRef()
{
    return oneQmtHoxaSdkManager;
}

QmtHoxaNode* QmtHoxaSdkManager::CreateQmtHoxaNode(const char* name, const HDagPath* path)
{
    QmtHoxaNode* node = QmtHoxaNode::Create(this, name);
    if (node != nullptr)
        node->SetDagPath(path);
    return node;
}

QmtHoxaNode* QmtHoxaSdkManager::FindQmtHoxaNodeFromDagPath(VQmtScene* scene, const HDagPath& path)
{
    if (scene == nullptr)
        return nullptr;
    const VQmtProperty& root = scene->GetRootProperty();
    const int count = root.GetSrcObjectCount(VQmtNode::ClassId);
    for (int i = 0; i < count; ++i) {
        QmtHoxaNode* node = dynamic_cast<QmtHoxaNode*>(root.GetSrcObject(VQmtNode::ClassId, i));
        if (node != nullptr && node->GetDagPath() != nullptr && *node->GetDagPath() == path)
            return node;
    }
    return nullptr;
}

void QmtHoxaSdkManager::FindKeptClasses()
{
    static const char* const kKeptWidgetClasses[] = {
        "VQmtUIWidgetStackPanel", "VQmtUIWidgetString",  "VQmtUIWidgetInteger",    "VQmtUIWidgetPresets",
        "VQmtUIWidgetStatistics", "VQmtUIWidgetBoolean", "VQmtUIWidgetChooseList", "VQmtUIWidgetChoice",
        "VQmtUIWidgetFloat",      "VQmtUIWidgetWarning", "VQmtUIWidgetTime",
    };
    mKeptClasses.Clear();
    if (mKeptClasses.Add(VQmtIOSettings::ClassId) < 0 || mKeptClasses.Add(VQmtUIDefinition::ClassId) < 0)
        throw std::bad_alloc();
    for (const char* name : kKeptWidgetClasses) {
        const kQmtClassId id = FindClass(name);
        if (id.IsValid() && mKeptClasses.Add(id) < 0)
            throw std::bad_alloc();
    }
}

void QmtHoxaSdkManager::Reset()
{
    // The classes kept were looked up when the manager was made: a reset
    // ends every transfer, the exporter's destructor included, and takes
    // no memory of its own for them.
    Clear(&mKeptClasses, false);
}

QmtHoxaMergeNodeMatcher* QmtHoxaSdkManager::CreateQmtHoxaMergeNodeMatcher()
{
    if (mMergeNodeMatcher == nullptr)
        mMergeNodeMatcher = new QmtHoxaMergeNodeMatcher;
    return mMergeNodeMatcher;
}

bool QmtHoxaSdkManager::DestroyQmtHoxaMergeNodeMatcher(QmtHoxaMergeNodeMatcher* matcher)
{
    if (matcher == nullptr || matcher != mMergeNodeMatcher)
        return false;
    delete mMergeNodeMatcher;
    mMergeNodeMatcher = nullptr;
    return true;
}
