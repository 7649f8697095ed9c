/*
 * Inverts the answer of one operand query, which it keeps referenced for its own lifetime.
 */
#include "object/queries/VQmtUnaryQueryOperator.h"

VQmtUnaryQueryOperator* VQmtUnaryQueryOperator::Create(VQmtQuery* query, eQmtUnaryQueryOperator op)
{
    return new VQmtUnaryQueryOperator(query, op);
}

VQmtUnaryQueryOperator::VQmtUnaryQueryOperator(VQmtQuery* query, eQmtUnaryQueryOperator op)
    : mQuery(query != nullptr ? query->Ref() : nullptr), mOperator(op)
{
}

VQmtUnaryQueryOperator::~VQmtUnaryQueryOperator()
{
    if (mQuery != nullptr) {
        mQuery->Unref();
    }
}

unsigned int VQmtUnaryQueryOperator::GetUniqueId() const
{
    return kUniqueId;
}

bool VQmtUnaryQueryOperator::IsValid(const VQmtProperty& property) const
{
    // A null operand accepts nothing; it is not treated as a refusal to be turned into acceptance.
    return mOperator == eQmtQueryNot && mQuery != nullptr && !mQuery->IsValid(property);
}

bool VQmtUnaryQueryOperator::IsValid(const VQmtProperty& property, kQmtConnectionType type) const
{
    // The type reaches the operand, which matters for a negated VQmtQueryConnectionType: here it
    // accepts the types outside the mask, whereas the form without a type refuses everything.
    return mOperator == eQmtQueryNot && mQuery != nullptr && !mQuery->IsValid(property, type);
}

bool VQmtUnaryQueryOperator::IsEqual(const VQmtQuery* other) const
{
    if (other == nullptr || other->GetUniqueId() != kUniqueId) {
        return false;
    }
    const VQmtUnaryQueryOperator* that = QueryAs<VQmtUnaryQueryOperator>(other);
    if (that == nullptr || that->mOperator != mOperator) {
        return false;
    }
    return mQuery != nullptr ? mQuery->IsEqual(that->mQuery) : that->mQuery == nullptr;
}
