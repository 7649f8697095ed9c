/*
 * Looks up the first scene the target is connected to and passes qmtbof::Produce a bool that tells
 * whether its up axis is other than Z.
 */
#include "scene/shading/VQmtIsYup.h"

#include "scene/graph/VQmtAxisSystem.h"
#include "scene/graph/VQmtGlobalSettings.h"
#include "scene/graph/VQmtScene.h"
#include "scene/shading/VQmtBindingOperatorInputs.h"

const char* const VQmtIsYup::FunctionName = "IsSceneYUp";

bool VQmtIsYup::Evaluate(const VQmtBindingOperator* op, const VQmtObject* target, EQmtType* resultType,
                         void** result) const
{
    if (op == nullptr || target == nullptr || resultType == nullptr || result == nullptr) {
        return false;
    }
    VQmtScene* scene = dynamic_cast<VQmtScene*>(target->GetRootProperty().GetDstObject(VQmtScene::ClassId, 0));
    if (scene == nullptr || scene->GetGlobalSettings() == nullptr) {
        return false;
    }
    int sign = 0;
    // The test is against Z alone, so X up gives true as well. The sign is filled but not used: an
    // axis pointing down counts like one pointing up.
    const bool yUp = scene->GetGlobalSettings()->GetAxisSystem().GetUpVector(sign) != VQmtAxisSystem::ZAxis;
    return qmtbof::Produce(eQmtBool, yUp, resultType, result);
}
