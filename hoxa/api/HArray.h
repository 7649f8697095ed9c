#pragma once

#include "api/HStatus.h"

#include <utility>
#include <vector>

// Growable array of host values. Element access outside the array does
// not crash: a read gives a default value and a write lands in a scratch
// element that is not part of the array.
template <typename T>
class HArray
{
public:
    HArray() = default;
    HArray(unsigned int count, const T& initial = T()) : mItems(count, initial) {}
    HArray(const T* values, unsigned int count) : mItems(values, values + count) {}

    unsigned int length() const { return static_cast<unsigned int>(mItems.size()); }
    HStatus setLength(unsigned int length)
    {
        mItems.resize(length);
        return HStatus::kSuccess;
    }
    HStatus append(const T& value)
    {
        mItems.push_back(value);
        return HStatus::kSuccess;
    }
    HStatus insert(const T& value, unsigned int index)
    {
        if (index > mItems.size()) {
            return HStatus::kInvalidParameter;
        }
        mItems.insert(mItems.begin() + index, value);
        return HStatus::kSuccess;
    }
    HStatus remove(unsigned int index)
    {
        if (index >= mItems.size()) {
            return HStatus::kInvalidParameter;
        }
        mItems.erase(mItems.begin() + index);
        return HStatus::kSuccess;
    }
    HStatus set(const T& value, unsigned int index)
    {
        if (index >= mItems.size()) {
            return HStatus::kInvalidParameter;
        }
        mItems[index] = value;
        return HStatus::kSuccess;
    }
    HStatus clear()
    {
        mItems.clear();
        return HStatus::kSuccess;
    }
    HStatus copy(const HArray& source)
    {
        mItems = source.mItems;
        return HStatus::kSuccess;
    }
    HStatus get(T* out) const
    {
        for (size_t i = 0; i < mItems.size(); ++i) {
            out[i] = mItems[i];
        }
        return HStatus::kSuccess;
    }

    const T& operator[](unsigned int index) const
    {
        if (index < mItems.size()) {
            return mItems[index];
        }
        static const T empty{};
        return empty;
    }
    T& operator[](unsigned int index)
    {
        if (index < mItems.size()) {
            return mItems[index];
        }
        mScratch = T();
        return mScratch;
    }

    bool operator==(const HArray& other) const { return mItems == other.mItems; }
    bool operator!=(const HArray& other) const { return !(*this == other); }

    const std::vector<T>& items() const { return mItems; }
    std::vector<T>& items() { return mItems; }

private:
    std::vector<T> mItems;
    T mScratch{};
};
