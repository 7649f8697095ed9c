#pragma once

#include "base/core/QmtSdkMemory.h"

#include <climits>
#include <cstddef>
#include <new>

// Counts and arrays shared by the two NURBS surface classes.

// Knots of one direction with count control points of the given order;
// periodic and closed name the direction's form (open when neither).
inline int NurbsKnotCount(int count, unsigned int order, bool periodic, bool closed)
{
    const long long n = count;
    const long long o = order;
    const long long knots = periodic ? n + 2 * o - 1 : closed ? n + o + 1 : n + o;
    return knots > INT_MAX ? INT_MAX : knots < INT_MIN ? INT_MIN : static_cast<int>(knots);
}

// Spans of one direction, as above.
inline int NurbsSpanCount(int count, unsigned int order, bool periodic, bool closed)
{
    const long long n = count;
    const long long o = order;
    const long long spans = periodic ? n : closed ? n - o + 2 : n - o + 1;
    return spans > INT_MAX ? INT_MAX : spans < INT_MIN ? INT_MIN : static_cast<int>(spans);
}

// Negative counts and products beyond an int describe no surface: both
// become 0.
inline void LimitNurbsGrid(int& uCount, int& vCount)
{
    const long long total = static_cast<long long>(uCount) * vCount;
    if (uCount < 0 || vCount < 0 || total > INT_MAX) {
        uCount = 0;
        vCount = 0;
    }
}

// count items set to value; null when count is not positive or memory is short.
template <typename T>
T* AllocateNurbsItems(int count, T value)
{
    if (count <= 0) {
        return nullptr;
    }
    T* items = new (std::nothrow) T[static_cast<size_t>(count)];
    if (items == nullptr)
        QmtSdkNoteAllocationFailure();
    if (items != nullptr) {
        for (int i = 0; i < count; ++i) {
            items[i] = value;
        }
    }
    return items;
}

// Copies the items both arrays hold.
template <typename T>
void CopyNurbsItems(T* target, int targetCount, const T* source, int sourceCount)
{
    if (target == nullptr || source == nullptr) {
        return;
    }
    for (int i = 0; i < targetCount && i < sourceCount; ++i) {
        target[i] = source[i];
    }
}
