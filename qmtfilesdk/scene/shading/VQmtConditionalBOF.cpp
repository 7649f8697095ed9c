#include "scene/shading/VQmtConditionalBOF.h"

#include "scene/shading/VQmtBindingOperatorInputs.h"

const char* const VQmtConditionalBOF::FunctionName = "ConditionalOperator";

bool VQmtConditionalBOF::Evaluate(const VQmtBindingOperator* op, const VQmtObject* target, EQmtType* resultType,
                                  void** result) const
{
    if (op == nullptr || target == nullptr || resultType == nullptr || result == nullptr) {
        return false;
    }
    bool predicate = false;
    bool evaluated = false;
    {
        const qmtbof::Input input(*op, *target, "predicate");
        evaluated = input.Ok();
        predicate = input.AsBoolean();
    }
    if (evaluated && predicate) {
        return op->EvaluateEntry(target, "ifTrue", resultType, result);
    }
    const bool chosen = op->EvaluateEntry(target, "ifFalse", resultType, result);
    return evaluated && chosen;
}
