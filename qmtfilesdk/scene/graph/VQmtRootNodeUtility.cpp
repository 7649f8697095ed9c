/*
 * Converts a scene to other axes and another unit by gathering everything under one extra node,
 * and undoes this by converting that node's children and moving them back up. Inserting first
 * removes earlier roots, so conversions do not stack, and only then compares the scene's settings
 * with the targets. Extra nodes are recognised by name alone.
 */
#include "scene/graph/VQmtRootNodeUtility.h"

#include "base/math/VQmtXMatrix.h"
#include "scene/graph/VQmtGlobalSettings.h"
#include "scene/graph/VQmtNode.h"
#include "scene/graph/VQmtScene.h"

#include <cmath>
#include <cstring>
#include <vector>

const char* VQmtRootNodeUtility::sQmtRootNodePrefix = "Qmt_Root";

bool VQmtRootNodeUtility::IsQmtRootNode(VQmtNode* node)
{
    if (node == nullptr)
        return false;
    const char* name = node->GetName();
    return name != nullptr && std::strstr(name, sQmtRootNodePrefix) != nullptr;
}

bool VQmtRootNodeUtility::InsertQmtRoot(VQmtScene* scene, const VQmtAxisSystem& axisSystem, const VQmtSystemUnit& unit,
                                        const VQmtSystemUnit::VQmtUnitConversionOptions& options)
{
    if (!RemoveAllQmtRoots(scene))
        return false;
    VQmtGlobalSettings* settings = scene->GetGlobalSettings();
    if (settings == nullptr)
        return false;
    if (settings->GetAxisSystem() == axisSystem && settings->GetSystemUnit() == unit)
        return true;

    VQmtNode* sceneRoot = scene->GetRootNode();
    VQmtNode* root = VQmtNode::Create(scene->GetQmtSdkManager(), sQmtRootNodePrefix);
    if (root == nullptr)
        return false;
    const int count = sceneRoot->GetChildCount();
    for (int i = 0; i < count; ++i) {
        VQmtNode* child = sceneRoot->GetChild(0);
        if (child == nullptr || !root->AddChild(child))
            break;
    }
    // Attached only now, so that the loop above cannot pick root as a child of itself.
    sceneRoot->AddChild(root);

    axisSystem.ConvertScene(scene, root);
    unit.ConvertScene(scene, root, options);
    return true;
}

bool VQmtRootNodeUtility::RemoveAllQmtRoots(VQmtScene* scene)
{
    if (scene == nullptr)
        return false;
    VQmtNode* sceneRoot = scene->GetRootNode();
    if (sceneRoot == nullptr)
        return false;
    // Collected first, since the loop below changes the child list of the scene root.
    std::vector<VQmtNode*> roots;
    for (int i = 0; i < sceneRoot->GetChildCount(); ++i) {
        VQmtNode* child = sceneRoot->GetChild(i);
        if (IsQmtRootNode(child))
            roots.push_back(child);
    }
    if (roots.empty())
        return true;
    VQmtGlobalSettings* settings = scene->GetGlobalSettings();
    if (settings == nullptr)
        return false;
    const VQmtSystemUnit unit = settings->GetSystemUnit();
    const VQmtAxisSystem axes = settings->GetAxisSystem();

    for (VQmtNode* root : roots) {
        const VQmtXMatrix global = root->GetGlobalFromDefaultTake(VQmtNode::eSourcePivotSet, false);
        const VQmtVector4 r = global.GetR();
        VQmtVector4 s = global.GetS();
        if (std::fabs(s[0]) <= 1e-6)
            s[0] = 1.0;

        // The root's X angle tells which axes the children are in: -90 means HoxaZUp, near 0 the
        // scene's own axes, so that source and target agree, and 90 or any other angle HoxaYUp.
        const VQmtAxisSystem* from = &VQmtAxisSystem::HoxaYUp;
        if (std::fabs(r[0] + 90.0) <= 1e-5)
            from = &VQmtAxisSystem::HoxaZUp;
        else if (std::fabs(r[0] - 90.0) <= 1e-5)
            from = &VQmtAxisSystem::HoxaYUp;
        else if (std::fabs(r[0]) <= 1e-5)
            from = &axes;
        // The X scale stands for all three: with a scene factor of 1.0 and a root scale of 2.54
        // the children count as being in a unit of factor 2.54.
        const VQmtSystemUnit rootUnit(unit.GetScaleFactor() * s[0], 1.0);

        axes.ConvertChildren(root, *from);
        unit.ConvertChildren(root, rootUnit, VQmtSystemUnit::DefaultConversionOptions);

        // The children keep their order.
        while (root->GetChildCount() > 0) {
            VQmtNode* child = root->GetChild(0);
            // AddChild takes the child away from root, which shrinks the count; the break keeps a
            // refused child from looping forever.
            if (child == nullptr || !sceneRoot->AddChild(child))
                break;
        }
        sceneRoot->RemoveChild(root);
        root->Destroy();
    }
    return true;
}
