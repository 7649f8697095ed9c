/*
 * Offers the root prefix, a pass over the children of a scene's root and an identity test that
 * derived plug-ins share. The base hook answers false and marks nothing.
 */
#include "vqmtio/VQmtPluginBase.h"

#include "base/math/VmKernels.h"
#include "scene/graph/VQmtNode.h"
#include "scene/graph/VQmtScene.h"

#include <cmath>

namespace {

const char kQmtRootPrefix[] = "Qmt_Root";
const double kIdentityTolerance = 0.0001;

} // namespace

VQmtPluginBase::VQmtPluginBase() : mRootNodePrefix(kQmtRootPrefix) {}

VQmtPluginBase::~VQmtPluginBase() = default;

bool VQmtPluginBase::IsAlternativeQmtRootNode(VQmtNode*)
{
    return false;
}

void VQmtPluginBase::MarkAlternativeQmtRoots(VQmtScene* scene)
{
    VQmtNode* root = scene != nullptr ? scene->GetRootNode() : nullptr;
    if (root == nullptr)
        return;
    // The answers of the hook are dropped: the pass is made for what an override does with each
    // child.
    const int count = root->GetChildCount(false);
    for (int i = 0; i < count; ++i)
        IsAlternativeQmtRootNode(root->GetChild(i));
}

bool VQmtPluginBase::IsIdentity(const VgeAMatrix& matrix)
{
    // Rows 0 to 2 hold the 3x3 part, row 3 the translation.
    for (int row = 0; row < 4; ++row) {
        for (int column = 0; column < 3; ++column) {
            if (std::fabs(matrix[row][column] - VmIdentity[row][column]) > kIdentityTolerance)
                return false;
        }
    }
    return true;
}
