#pragma once

// The untyped engine under the toolkit's vector: one growable contiguous
// array for any element type, driven by a table of element operations that
// the typed front end (otVector.h) supplies. Elements are relocated by
// copying their bytes, so element types must move bitwise. Positions are
// element addresses inside the storage; operations that may move the
// storage return the address in the new block.
//
// Growth: adding one element to a full vector raises the capacity by 8
// below 32 and doubles it from 32 on; adding several at once makes the
// capacity exactly what is needed.

namespace ot {
class VectorImpl
{
public:
    struct TypeUtil
    {
        void (*copyConstruct)(void* destination, const void* source);
        void (*copyConstructRange)(void* destination, const void* source, int count);
        void (*destruct)(void* element);               // null: nothing to destroy
        void (*destructRange)(void* first, int count); // null likewise
        int (*distance)(const void* end, const void* start);
        int elementSize;
    };
    using CopyFunction = void (*)(void* destination, const void* source);
    using ConstructFunction = void (*)(void* element);
    using ConstructRangeFunction = void (*)(void* first, int count);
    using CopyRangeFunction = void (*)(void* destination, const void* source, int count);
    using DistanceFunction = int (*)(const void* end, const void* start);

    void initialize(int count, const void* value, const TypeUtil* operations);
    void initialize(int count, ConstructRangeFunction construct, const TypeUtil* operations);
    void initialize(const VectorImpl& other);
    void copy(const VectorImpl& other);
    void swap(VectorImpl& other);

    void append(const void* value);
    void append(const void* value, CopyFunction copy);
    void append(ConstructFunction construct);
    void* appendAndReturnPtr();
    int appendAndAssignPtr(void* pointer);
    void growByOneAndAssignPtr(void* pointer);
    void append(const VectorImpl& other);

    void* insert(void* position);
    void* insertAndReturnPtr(void* position);
    void* insertAndAssignPtr(void* position, void* pointer);
    void* insert(void* position, const void* value);
    void* insert(void* position, const void* value, CopyFunction copy);
    void* insert(void* position, ConstructFunction construct);
    void* insert(void* position, int count, const void* value);
    void* insert(void* position, const void* first, const void* last);
    void* insert(void* position, const void* first, const void* last, DistanceFunction distance,
                 CopyRangeFunction copyRange);
    void assign(const void* first, const void* last);
    void assign(const void* first, const void* last, DistanceFunction distance, CopyRangeFunction copyRange);
    void reserve(int count);
    void setSize(int count, ConstructRangeFunction construct);
    void setSize(int count, const void* value);

    void* erase(void* position);
    void* erase(void* first, void* last);
    void eraseBack();
    void clear();
    void freeStorage();

    void* items() const { return fItems; }
    int count() const { return fCount; }
    int capacity() const { return fCapacity; }
    void* at(int i) const { return static_cast<char*>(fItems) + i * fOperations->elementSize; }

    void* fItems = nullptr;
    int fCount = 0;
    int fCapacity = 0;
    const TypeUtil* fOperations = nullptr;

private:
    // Empties the vector for the given operations and allocates count
    // elements; false when count is 0 or less.
    bool start(int count, const TypeUtil* operations);
    void reallocate(int capacity);
    void growForOne();
    void ensure(int count);
    // Opens room for count elements at index; returns their address.
    char* open(int index, int count);
    int indexOf(const void* position) const;
    void destroy(void* first, int count);
};
} // namespace ot
