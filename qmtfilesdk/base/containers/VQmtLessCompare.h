#pragma once

// Comparison object of the ordered containers built on a type's own "<":
// negative when the record key orders before the given key, positive when
// after, 0 when neither orders before the other. Pointers compare as
// addresses.
template <class T>
struct VQmtLessCompare
{
    int operator()(const T& recordKey, const T& key) const
    {
        if (recordKey < key)
            return -1;
        if (key < recordKey)
            return 1;
        return 0;
    }
};

template <class T>
struct VQmtLessCompare<T*>
{
    int operator()(const T* recordKey, const T* key) const
    {
        const unsigned long long a = reinterpret_cast<unsigned long long>(recordKey);
        const unsigned long long b = reinterpret_cast<unsigned long long>(key);
        return a < b ? -1 : (b < a ? 1 : 0);
    }
};
