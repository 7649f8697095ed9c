/*
 * Declares the negation node of query expressions; its operand may be any query, operators
 * included.
 */
#pragma once

#include "object/queries/VQmtQuery.h"

enum eQmtUnaryQueryOperator
{
    eQmtQueryNot = 0,
};

// Negates a query; holds a reference on it. Any operator other than not
// accepts nothing.
class VQmtUnaryQueryOperator : public VQmtQuery
{
public:
    enum
    {
        kUniqueId = 0x945874bb
    };

    // Takes a reference of its own on the query, so the caller's remains to be released. The
    // result starts with one reference, and a null query makes it accept nothing.
    static VQmtUnaryQueryOperator* Create(VQmtQuery* query, eQmtUnaryQueryOperator op);

    unsigned int GetUniqueId() const override;
    bool IsValid(const VQmtProperty& property) const override;
    bool IsValid(const VQmtProperty& property, kQmtConnectionType type) const override;
    bool IsEqual(const VQmtQuery* other) const override;

protected:
    VQmtUnaryQueryOperator(VQmtQuery* query, eQmtUnaryQueryOperator op);
    ~VQmtUnaryQueryOperator() override;

private:
    VQmtQuery* mQuery;
    eQmtUnaryQueryOperator mOperator;
};
