#pragma once

#include "scene/shading/VQmtBindingOperator.h"

// Binding-operator function "SymbolIDOp": the id of the symbol made of the text
// of "StringEntry" and the type "UVMapName".
class VQmtSymbolIDBOF : public VQmtBindingOperator::Function
{
public:
    static const char* const FunctionName;

    VQmtSymbolIDBOF() {}
    ~VQmtSymbolIDBOF() override {}

    bool Evaluate(const VQmtBindingOperator* op, const VQmtObject* target, EQmtType* resultType,
                  void** result) const override;
};
