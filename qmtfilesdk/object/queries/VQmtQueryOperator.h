/*
 * Declares the binary node from which nested query expressions are built, as an operand may itself
 * be an operator.
 */
#pragma once

#include "object/queries/VQmtQuery.h"

enum eQmtQueryOperator
{
    eQmtQueryAnd = 0,
    eQmtQueryOr = 1,
};

// Combines two queries with and or or; holds a reference on each.
class VQmtQueryOperator : public VQmtQuery
{
public:
    enum
    {
        kUniqueId = 0x945874
    };

    // Either operand may be null and then accepts nothing. The result carries one reference for
    // the caller, who also keeps the references already held on the operands.
    static VQmtQueryOperator* Create(VQmtQuery* first, eQmtQueryOperator op, VQmtQuery* second);

    unsigned int GetUniqueId() const override;
    bool IsValid(const VQmtProperty& property) const override;
    bool IsValid(const VQmtProperty& property, kQmtConnectionType type) const override;
    bool IsEqual(const VQmtQuery* other) const override;

protected:
    VQmtQueryOperator(VQmtQuery* first, eQmtQueryOperator op, VQmtQuery* second);
    ~VQmtQueryOperator() override;

private:
    VQmtQuery* mFirst;
    VQmtQuery* mSecond;
    eQmtQueryOperator mOperator;
};
