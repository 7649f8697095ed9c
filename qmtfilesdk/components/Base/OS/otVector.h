/*
 * Gives VectorImpl a type: templates build the copy, destroy and distance functions for T,
 * type_util gathers them in a table, and vector<T> casts and forwards to the engine. VectorImpl
 * declares no destructor, so vector's own constructors and destructor must initialize and free it.
 * Element addresses go stale when the storage moves.
 */
#pragma once

// The toolkit's typed vector over ot::VectorImpl: one table of element
// operations per element type. Element types must move bitwise (the
// toolkit's strings hold their text behind a pointer for that reason).

#include "otVectorImpl.h"

#include <new>
#include <type_traits>

namespace ot {
template <class T>
void copy_construct_impl(void* destination, const void* source)
{
    if (destination)
        new (destination) T(*static_cast<const T*>(source));
}

template <class T>
void copy_construct_range_impl(void* destination, const void* source, int count)
{
    for (int i = 0; i < count; ++i)
        new (static_cast<T*>(destination) + i) T(static_cast<const T*>(source)[i]);
}

template <class T>
void destruct_impl(void* element)
{
    static_cast<T*>(element)->~T();
}

template <class T>
void destruct_range_impl(void* first, int count)
{
    for (int i = 0; i < count; ++i)
        static_cast<T*>(first)[i].~T();
}

template <int Size>
int subtract_pointers(const void* end, const void* start)
{
    // Byte distance over the element size: addresses 24 bytes apart with Size 8 give 3.
    return static_cast<int>((static_cast<const char*>(end) - static_cast<const char*>(start)) / Size);
}

// The table is a function-local static, so vectors of one T share it. Trivially destructible types
// get null destroy entries, which makes VectorImpl::destroy do nothing for them.
template <class T>
const VectorImpl::TypeUtil* type_util()
{
    static const VectorImpl::TypeUtil table = {
        copy_construct_impl<T>,
        copy_construct_range_impl<T>,
        std::is_trivially_destructible<T>::value ? nullptr : destruct_impl<T>,
        std::is_trivially_destructible<T>::value ? nullptr : destruct_range_impl<T>,
        subtract_pointers<sizeof(T)>,
        static_cast<int>(sizeof(T)),
    };
    return &table;
}

template <class T>
class vector
{
public:
    // The cast selects the value overload; a bare nullptr would fit the construct-function
    // overload equally well.
    vector() { fImpl.initialize(0, static_cast<const void*>(nullptr), type_util<T>()); }
    vector(const vector& other) { fImpl.initialize(other.fImpl); }
    vector& operator=(const vector& other)
    {
        fImpl.copy(other.fImpl);
        return *this;
    }
    ~vector() { fImpl.freeStorage(); }

    int size() const { return fImpl.count(); }
    bool empty() const { return fImpl.count() == 0; }
    int capacity() const { return fImpl.capacity(); }
    T* begin() { return static_cast<T*>(fImpl.items()); }
    T* end() { return begin() + size(); }
    const T* begin() const { return static_cast<const T*>(fImpl.items()); }
    const T* end() const { return begin() + size(); }
    T& operator[](int i) { return begin()[i]; }
    const T& operator[](int i) const { return begin()[i]; }
    // Needs a non-empty vector; there is no range check.
    T& back() { return begin()[size() - 1]; }

    void push_back(const T& value) { fImpl.append(&value); }
    // Continue with the returned address, as position may point into the old block.
    T* insert(T* position, const T& value) { return static_cast<T*>(fImpl.insert(position, &value)); }
    T* erase(T* position) { return static_cast<T*>(fImpl.erase(position)); }
    void pop_back() { fImpl.eraseBack(); }
    void clear() { fImpl.clear(); }
    void reserve(int count) { fImpl.reserve(count); }
    // VectorImpl::swap leaves the operation tables alone, which suits two vectors of the same T.
    void swap(vector& other) { fImpl.swap(other.fImpl); }

    VectorImpl& impl() { return fImpl; }

private:
    VectorImpl fImpl;
};
} // namespace ot
