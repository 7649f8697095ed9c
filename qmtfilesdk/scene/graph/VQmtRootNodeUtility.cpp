#include "scene/graph/VQmtRootNodeUtility.h"

#include "base/math/VQmtXMatrix.h"
#include "scene/graph/VQmtGlobalSettings.h"
#include "scene/graph/VQmtNode.h"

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

bool VQmtRootNodeUtility::InsertQmtRoot(VQmtNode* sceneRoot, VQmtGlobalSettings* settings,
                                        const VQmtAxisSystem& axisSystem, const VQmtSystemUnit& unit,
                                        const VQmtSystemUnit::VQmtUnitConversionOptions& options)
{
    if (!RemoveAllQmtRoots(sceneRoot, settings))
        return false;
    const VQmtAxisSystem currentAxes = settings->GetAxisSystem();
    const VQmtSystemUnit currentUnit = settings->GetSystemUnit();
    if (currentAxes == axisSystem && currentUnit == unit)
        return true;

    VQmtNode* root = VQmtNode::Create(sceneRoot->GetQmtSdkManager(), sQmtRootNodePrefix);
    if (root == nullptr)
        return false;
    const int count = sceneRoot->GetChildCount();
    for (int i = 0; i < count; ++i)
    {
        VQmtNode* child = sceneRoot->GetChild(0);
        if (child == nullptr)
            break;
        sceneRoot->RemoveChild(child);
        root->AddChild(child);
    }
    sceneRoot->AddChild(root);

    if (currentAxes != axisSystem)
    {
        axisSystem.ConvertRootNode(root, currentAxes);
        settings->SetAxisSystem(axisSystem);
    }
    if (currentUnit != unit)
    {
        unit.ConvertRootNode(root, currentUnit, options);
        settings->SetSystemUnit(unit);
    }
    return true;
}

bool VQmtRootNodeUtility::RemoveAllQmtRoots(VQmtNode* sceneRoot, VQmtGlobalSettings* settings)
{
    if (sceneRoot == nullptr || settings == nullptr)
        return false;
    std::vector<VQmtNode*> roots;
    for (int i = 0; i < sceneRoot->GetChildCount(); ++i)
    {
        VQmtNode* child = sceneRoot->GetChild(i);
        if (IsQmtRootNode(child))
            roots.push_back(child);
    }
    const VQmtSystemUnit unit = settings->GetSystemUnit();
    const VQmtAxisSystem axes = settings->GetAxisSystem();

    for (VQmtNode* root : roots)
    {
        const VQmtXMatrix global = root->GetGlobalFromDefaultTake(VQmtNode::eSourcePivotSet, false);
        const VQmtVector4 r = global.GetR();
        VQmtVector4 s = global.GetS();
        if (std::fabs(s[0]) <= 1e-6)
            s[0] = 1.0;

        const VQmtAxisSystem* from = &VQmtAxisSystem::HoxaYUp;
        if (std::fabs(r[0] + 90.0) <= 1e-5)
            from = &VQmtAxisSystem::HoxaZUp;
        else if (std::fabs(r[0] - 90.0) <= 1e-5)
            from = &VQmtAxisSystem::HoxaYUp;
        else if (std::fabs(r[0]) <= 1e-5)
            from = &axes;
        const VQmtSystemUnit rootUnit(unit.GetScaleFactor() * s[0], 1.0);

        axes.ConvertChildren(root, *from);
        unit.ConvertChildren(root, rootUnit, VQmtSystemUnit::DefaultConversionOptions);

        // The children keep their order.
        while (root->GetChildCount() > 0)
        {
            VQmtNode* child = root->GetChild(0);
            if (child == nullptr)
                break;
            root->RemoveChild(child);
            sceneRoot->AddChild(child);
        }
        sceneRoot->RemoveChild(root);
        root->Destroy();
    }
    return true;
}
