#pragma once

// A plain pair of two values, used as a composite key of the ordered maps and
// as the result of their insertions.
template <class TFirst, class TSecond>
class VPair
{
public:
    VPair() : mFirst(), mSecond() {}
    VPair(const TFirst& first, const TSecond& second) : mFirst(first), mSecond(second) {}

    bool operator==(const VPair& other) const { return mFirst == other.mFirst && mSecond == other.mSecond; }
    bool operator!=(const VPair& other) const { return !(*this == other); }

    TFirst mFirst;
    TSecond mSecond;
};
