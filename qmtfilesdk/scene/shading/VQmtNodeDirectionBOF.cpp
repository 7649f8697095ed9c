/*
 * Delivers the direction of a connected node as a four-double operator result, leaving the lookup
 * and the normalising to NodeGlobalDirection.
 */
#include "scene/shading/VQmtNodeDirectionBOF.h"

#include "scene/shading/VQmtBindingOperatorInputs.h"
#include "scene/shading/VQmtNodeTransformInput.h"

const char* const VQmtNodeDirectionBOF::FunctionName = "NodeDirection";

bool VQmtNodeDirectionBOF::Evaluate(const VQmtBindingOperator* op, const VQmtObject* target, EQmtType* resultType,
                                    void** result) const
{
    if (op == nullptr || target == nullptr || resultType == nullptr || result == nullptr) {
        return false;
    }
    qmtVectorTemplate4<double> direction;
    // FunctionName doubles as the destination name of the entry to look up; on failure nothing is
    // produced.
    if (!qmtbof::NodeGlobalDirection(*op, *target, FunctionName, direction)) {
        return false;
    }
    return qmtbof::Produce(eQmtDouble4, direction, resultType, result);
}
