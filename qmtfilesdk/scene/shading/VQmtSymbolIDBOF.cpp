/*
 * Turns a text input into an integer by building a VQmtSymbol from it and returning the symbol's
 * ID.
 */
#include "scene/shading/VQmtSymbolIDBOF.h"

#include "base/containers/VQmtSymbol.h"
#include "scene/shading/VQmtBindingOperatorInputs.h"

const char* const VQmtSymbolIDBOF::FunctionName = "SymbolIDOp";

bool VQmtSymbolIDBOF::Evaluate(const VQmtBindingOperator* op, const VQmtObject* target, EQmtType* resultType,
                               void** result) const
{
    if (op == nullptr || target == nullptr || resultType == nullptr || result == nullptr) {
        return false;
    }
    // Declared outside the block so that the text outlives the input object, which is destroyed
    // before the symbol is made.
    VString text("");
    {
        const qmtbof::Input input(*op, *target, "StringEntry");
        if (!input.Ok()) {
            return false;
        }
        text = input.AsText();
    }
    return qmtbof::ProduceInt(VQmtSymbol(text.Buffer(), "UVMapName").GetID(), resultType, result);
}
