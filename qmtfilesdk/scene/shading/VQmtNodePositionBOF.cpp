/*
 * Delivers the place of a connected node as a four-double operator result, leaving lookup and
 * matrix reading to NodeGlobalPosition.
 */
#include "scene/shading/VQmtNodePositionBOF.h"

#include "scene/shading/VQmtBindingOperatorInputs.h"
#include "scene/shading/VQmtNodeTransformInput.h"

const char* const VQmtNodePositionBOF::FunctionName = "NodePosition";

bool VQmtNodePositionBOF::Evaluate(const VQmtBindingOperator* op, const VQmtObject* target, EQmtType* resultType,
                                   void** result) const
{
    if (op == nullptr || target == nullptr || resultType == nullptr || result == nullptr) {
        return false;
    }
    // Filled only when the lookup succeeds, so it must not be passed on after a false return.
    qmtVectorTemplate4<double> position;
    if (!qmtbof::NodeGlobalPosition(*op, *target, FunctionName, position)) {
        return false;
    }
    return qmtbof::Produce(eQmtDouble4, position, resultType, result);
}
