/*
 * Evaluates two operand queries and joins their answers, handing the connection type on when there
 * is one. Operands are shared by reference count from construction to destruction, and equality
 * descends into them.
 */
#include "object/queries/VQmtQueryOperator.h"

VQmtQueryOperator* VQmtQueryOperator::Create(VQmtQuery* first, eQmtQueryOperator op, VQmtQuery* second)
{
    return new VQmtQueryOperator(first, op, second);
}

// Takes references of its own, so the caller still has to release those it holds on the operands.
VQmtQueryOperator::VQmtQueryOperator(VQmtQuery* first, eQmtQueryOperator op, VQmtQuery* second)
    : mFirst(first != nullptr ? first->Ref() : nullptr), mSecond(second != nullptr ? second->Ref() : nullptr),
      mOperator(op)
{
}

VQmtQueryOperator::~VQmtQueryOperator()
{
    if (mFirst != nullptr) {
        mFirst->Unref();
    }
    if (mSecond != nullptr) {
        mSecond->Unref();
    }
}

unsigned int VQmtQueryOperator::GetUniqueId() const
{
    return kUniqueId;
}

bool VQmtQueryOperator::IsValid(const VQmtProperty& property) const
{
    // A null operand counts as refusing: "and" with one accepts nothing, "or" with one gives the
    // other operand's answer. The second operand is asked only when the first has not settled the
    // result.
    const bool first = mFirst != nullptr && mFirst->IsValid(property);
    if (mOperator == eQmtQueryAnd) {
        return first && mSecond != nullptr && mSecond->IsValid(property);
    }
    if (mOperator == eQmtQueryOr) {
        return first || (mSecond != nullptr && mSecond->IsValid(property));
    }
    return false;
}

bool VQmtQueryOperator::IsValid(const VQmtProperty& property, kQmtConnectionType type) const
{
    const bool first = mFirst != nullptr && mFirst->IsValid(property, type);
    if (mOperator == eQmtQueryAnd) {
        return first && mSecond != nullptr && mSecond->IsValid(property, type);
    }
    if (mOperator == eQmtQueryOr) {
        return first || (mSecond != nullptr && mSecond->IsValid(property, type));
    }
    return false;
}

bool VQmtQueryOperator::IsEqual(const VQmtQuery* other) const
{
    if (other == nullptr || other->GetUniqueId() != kUniqueId) {
        return false;
    }
    const VQmtQueryOperator* that = QueryAs<VQmtQueryOperator>(other);
    if (that == nullptr || that->mOperator != mOperator) {
        return false;
    }
    // Operands are compared by position, so "A and B" does not equal "B and A" when A and B
    // differ. Two null operands match.
    const bool firstEqual = mFirst != nullptr ? mFirst->IsEqual(that->mFirst) : that->mFirst == nullptr;
    const bool secondEqual = mSecond != nullptr ? mSecond->IsEqual(that->mSecond) : that->mSecond == nullptr;
    return firstEqual && secondEqual;
}
