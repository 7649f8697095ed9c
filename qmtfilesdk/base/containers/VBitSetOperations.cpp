// Bitwise operations between two bit sets, segment by segment.

#include "base/containers/VBitSet.h"

namespace {
typedef VBitSet::Unit Unit;
typedef VBitSet::VXRange VXRange;
} // namespace

VBitSet::VBitSegment* VBitSet::VBitSegment::PrepareWrite(VXFESPParam& param)
{
    VBitSegment* self = this;
    VBitSet* set = param.mSet;
    const int index = set ? set->SlotIndex(this) : -1;
    if (index >= 0 && set->mTable->mRefCount > 1) {
        if (!set->CopyOnWrite())
            return nullptr;
        self = &set->mTable->Slots()[index];
    }
    if (!self->CopyOnWrite())
        return nullptr;
    return self;
}

template <class TNewValue>
bool VBitSet::VBitSegment::RewriteUnits(const VXRange& range, VXFESPParam& param, TNewValue newValue)
{
    const bool shared = mStorage->mRefCount > 1 ||
                        (param.mSet && param.mSet->SlotIndex(this) >= 0 && param.mSet->mTable->mRefCount > 1);
    VBitSegment* self = shared ? nullptr : this;
    const int myFirst = mStorage->mFirstUnit;
    for (int u = range.mFirstUnit; u <= range.GetLastUnit(); ++u) {
        const Unit mine = (self ? self : this)->GetUnits()[u - myFirst];
        const Unit value = newValue(u, mine);
        if (value == mine)
            continue;
        if (!self) {
            self = PrepareWrite(param);
            if (!self)
                return false;
        }
        self->GetUnits()[u - myFirst] = value;
    }
    return true;
}

bool VBitSet::VBitSegment::Combine(VBitSegment& other, const VXRange& range, VXFESPParam& param, EBinaryOp op)
{
    if (!mStorage || !other.mStorage || range.mUnitCount <= 0)
        return true;
    const bool sameStorage = this == &other || mStorage == other.mStorage;
    if (sameStorage && (op == eAnd || op == eOr))
        return true;
    if (!GetRange().Holds(range) || !other.GetRange().Holds(range))
        return true;

    const int otherFirst = other.mStorage->mFirstUnit;
    const Unit* theirs = other.GetUnits();
    return RewriteUnits(range, param, [&](int u, Unit mine) {
        const Unit their = sameStorage ? mine : theirs[u - otherFirst];
        Unit value = mine;
        switch (op) {
        case eAnd:
            value = mine & their;
            break;
        case eAndNot:
            value = mine & ~their;
            break;
        case eOr:
            value = mine | their;
            break;
        case eXor:
            value = mine ^ their;
            break;
        }
        return value;
    });
}

bool VBitSet::VBitSegment::IntersectionAnd(VBitSegment& other, const VXRange& range, VXFESPParam& param)
{
    return Combine(other, range, param, eAnd);
}

bool VBitSet::VBitSegment::IntersectionAndNot(VBitSegment& other, const VXRange& range, VXFESPParam& param)
{
    return Combine(other, range, param, eAndNot);
}

bool VBitSet::VBitSegment::IntersectionOr(VBitSegment& other, const VXRange& range, VXFESPParam& param)
{
    return Combine(other, range, param, eOr);
}

bool VBitSet::VBitSegment::IntersectionXor(VBitSegment& other, const VXRange& range, VXFESPParam& param)
{
    return Combine(other, range, param, eXor);
}

bool VBitSet::VBitSegment::ApplyUnitValue(const VXRange& range, VXFESPParam& param, bool keepWithAnd)
{
    if (!mStorage || range.mUnitCount < 0 || !GetRange().Holds(range))
        return true;
    return RewriteUnits(range, param, [&](int, Unit mine) {
        return keepWithAnd ? static_cast<Unit>(mine & param.mUnitValue) : static_cast<Unit>(param.mUnitValue);
    });
}

bool VBitSet::VBitSegment::AndWith(const VXRange& range, VXFESPParam& param)
{
    return ApplyUnitValue(range, param, true);
}

bool VBitSet::VBitSegment::FillWith(const VXRange& range, VXFESPParam& param)
{
    return ApplyUnitValue(range, param, false);
}

bool VBitSet::ForEachSegmentPair(const VBitSet& other, VXFESPParam& param)
{
    int a = 0;
    int b = 0;
    bool pendingASet = false;
    bool pendingBSet = false;
    int pendingA = 0;
    int pendingB = 0;

    // This set's table may be replaced by the operations: slots are fetched
    // by index each time.
    auto slotA = [this](int i) { return &mTable->Slots()[i]; };
    auto slotB = [&other](int i) { return &other.mTable->Slots()[i]; };
    auto callSingle = [&param](SingleOperation operation, VBitSegment* segment, int first, int last) {
        if (!operation)
            return true;
        return (segment->*operation)(VXRange(first, last - first + 1), param);
    };

    while (a < GetSlotCount() && b < other.GetSlotCount()) {
        if (slotA(a)->IsEmpty()) {
            ++a;
            pendingASet = false;
            continue;
        }
        if (slotB(b)->IsEmpty()) {
            ++b;
            pendingBSet = false;
            continue;
        }
        const VXRange rangeA = slotA(a)->GetRange();
        const VXRange rangeB = slotB(b)->GetRange();
        if (!pendingASet) {
            pendingA = rangeA.mFirstUnit;
            pendingASet = true;
        }
        if (!pendingBSet) {
            pendingB = rangeB.mFirstUnit;
            pendingBSet = true;
        }

        const int sharedFirst = rangeA.mFirstUnit > rangeB.mFirstUnit ? rangeA.mFirstUnit : rangeB.mFirstUnit;
        const int sharedLast =
            rangeA.GetLastUnit() < rangeB.GetLastUnit() ? rangeA.GetLastUnit() : rangeB.GetLastUnit();

        if (sharedFirst > sharedLast) {
            if (rangeA.mFirstUnit >= rangeB.mFirstUnit) {
                if (!callSingle(param.mOnlyOther, slotB(b), pendingB, rangeB.GetLastUnit()))
                    return false;
                ++b;
                pendingBSet = false;
            } else {
                if (!callSingle(param.mOnlyThis, slotA(a), pendingA, rangeA.GetLastUnit()))
                    return false;
                ++a;
                pendingASet = false;
            }
            continue;
        }

        if (rangeA.mFirstUnit < rangeB.mFirstUnit && pendingA < sharedFirst)
            if (!callSingle(param.mOnlyThis, slotA(a), pendingA, sharedFirst - 1))
                return false;
        if (rangeB.mFirstUnit < rangeA.mFirstUnit && pendingB < sharedFirst)
            if (!callSingle(param.mOnlyOther, slotB(b), pendingB, sharedFirst - 1))
                return false;
        if (param.mBoth &&
            !(slotA(a)->*param.mBoth)(*slotB(b), VXRange(sharedFirst, sharedLast - sharedFirst + 1), param))
            return false;

        if (rangeB.GetLastUnit() < rangeA.GetLastUnit()) {
            ++b;
            pendingBSet = false;
            pendingA = rangeB.GetLastUnit() + 1;
            pendingASet = true;
        } else if (rangeA.GetLastUnit() < rangeB.GetLastUnit()) {
            ++a;
            pendingASet = false;
            pendingB = rangeA.GetLastUnit() + 1;
            pendingBSet = true;
        } else {
            ++a;
            ++b;
            pendingASet = false;
            pendingBSet = false;
        }
    }

    if (param.mOnlyThis)
        for (; a < GetSlotCount(); ++a, pendingASet = false) {
            if (slotA(a)->IsEmpty())
                continue;
            const VXRange range = slotA(a)->GetRange();
            if (!callSingle(param.mOnlyThis, slotA(a), pendingASet ? pendingA : range.mFirstUnit, range.GetLastUnit()))
                return false;
        }
    if (param.mOnlyOther)
        for (; b < other.GetSlotCount(); ++b, pendingBSet = false) {
            if (slotB(b)->IsEmpty())
                continue;
            const VXRange range = slotB(b)->GetRange();
            if (!callSingle(param.mOnlyOther, slotB(b), pendingBSet ? pendingB : range.mFirstUnit, range.GetLastUnit()))
                return false;
        }
    return true;
}

bool VBitSet::CoverSegments(const VBitSet& other)
{
    for (int s = 0; s < other.GetSlotCount(); ++s) {
        const VBitSegment& source = other.mTable->Slots()[s];
        if (source.IsEmpty())
            continue;
        if (HoldRange(source.GetRange()) < 0)
            return false;
    }
    return true;
}

bool VBitSet::ApplyOp(int operation, const VBitSet& other)
{
    const bool same = &other == this || SharesTableWith(other);
    VXFESPParam param = {nullptr, nullptr, nullptr, this, 0};

    switch (operation) {
    case kBitwiseAnd:
        if (same || GetBitCount() == 0)
            return true;
        if (other.GetBitCount() == 0) {
            Clear();
            return true;
        }
        mBitCount = -1;
        param.mOnlyThis = &VBitSegment::FillWith;
        param.mBoth = &VBitSegment::IntersectionAnd;
        param.mUnitValue = 0;
        return ForEachSegmentPair(other, param);

    case kBitwiseAndNot:
        if (same) {
            Clear();
            return true;
        }
        if (GetBitCount() == 0 || other.GetBitCount() == 0)
            return true;
        mBitCount = -1;
        param.mOnlyThis = &VBitSegment::AndWith;
        param.mBoth = &VBitSegment::IntersectionAndNot;
        param.mUnitValue = 0xFFFFFFFFu;
        return ForEachSegmentPair(other, param);

    case kBitwiseOr:
    case kBitwiseXor:
        if (same) {
            if (operation == kBitwiseXor)
                Clear();
            return true;
        }
        if (other.GetBitCount() == 0)
            return true;
        mBitCount = -1;
        if (!CoverSegments(other))
            return false;
        param.mBoth = operation == kBitwiseOr ? &VBitSegment::IntersectionOr : &VBitSegment::IntersectionXor;
        return ForEachSegmentPair(other, param);

    default:
        return false;
    }
}
