/*
 * Picks one input by number and forwards what EvaluateEntry gives for it, result type included.
 */
#include "scene/shading/VQmtSwitchBOF.h"

#include "scene/shading/VQmtBindingOperatorInputs.h"

#include <cstdio>

const char* const VQmtSwitchBOF::FunctionName = "SwitchOperator";

bool VQmtSwitchBOF::Evaluate(const VQmtBindingOperator* op, const VQmtObject* target, EQmtType* resultType,
                             void** result) const
{
    if (op == nullptr || target == nullptr || resultType == nullptr || result == nullptr) {
        return false;
    }
    int selector = 0;
    {
        const qmtbof::Input input(*op, *target, "switch");
        if (!input.Ok()) {
            return false;
        }
        selector = input.AsInteger();
    }
    // Room for the longest name, case_-2147483648, which takes 17 bytes with its terminator.
    char name[32];
    std::snprintf(name, sizeof(name), "case_%d", selector);
    // A false return for whatever reason, not just a missing entry, leads to "default".
    if (op->EvaluateEntry(target, name, resultType, result)) {
        return true;
    }
    return op->EvaluateEntry(target, "default", resultType, result);
}
