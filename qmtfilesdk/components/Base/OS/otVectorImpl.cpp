/*
 * Manages a raw heap block in which the first fCount slots hold elements and the rest up to
 * fCapacity is unused. Inserting turns the position into an index, makes room through growForOne
 * or ensure, lets open shift the tail and count the new slots, and then fills them. Growth and
 * shifting move bytes without running constructors or destructors; element code runs only through
 * the operation table or functions passed in. An initialize overload must run before elements are
 * added, since that relies on fOperations.
 */
#include "otVectorImpl.h"

#include <cstdlib>
#include <cstring>
#include <new>
#include <utility>

namespace ot {
void VectorImpl::reallocate(int capacity)
{
    // realloc leaves the old block valid when it fails, and the fields are set only after success,
    // so bad_alloc leaves block, count and capacity as they were.
    const size_t bytes = static_cast<size_t>(capacity) * static_cast<size_t>(fOperations->elementSize);
    void* block = bytes ? std::realloc(fItems, bytes) : nullptr;
    if (bytes && !block)
        throw std::bad_alloc();
    if (!bytes) {
        std::free(fItems);
        block = nullptr;
    }
    fItems = block;
    fCapacity = capacity;
}

void VectorImpl::growForOne()
{
    if (fCount < fCapacity)
        return;
    // From empty the capacity runs 8, 16, 24, 32, 64, 128.
    reallocate(fCapacity < 32 ? fCapacity + 8 : fCapacity * 2);
}

void VectorImpl::ensure(int count)
{
    if (count > fCapacity)
        reallocate(count);
}

int VectorImpl::indexOf(const void* position) const
{
    // Without storage or a position the index is the end, so inserting at a null position appends.
    if (!fItems || !position)
        return fCount;
    return static_cast<int>((static_cast<const char*>(position) - static_cast<const char*>(fItems)) /
                            fOperations->elementSize);
}

// Capacity must already cover fCount + count. The gap holds stale bytes yet is counted at once, so
// the caller has to fill it. With 5 elements, open(2, 1) moves 3 of them from slot 2 to slot 3.
char* VectorImpl::open(int index, int count)
{
    const size_t size = static_cast<size_t>(fOperations->elementSize);
    char* base = static_cast<char*>(fItems);
    std::memmove(base + (index + count) * size, base + index * size, (fCount - index) * size);
    fCount += count;
    return base + index * size;
}

// Runs destructors only; fCount is left for the caller to adjust.
void VectorImpl::destroy(void* first, int count)
{
    if (count <= 0)
        return;
    if (fOperations->destructRange)
        fOperations->destructRange(first, count);
    else if (fOperations->destruct)
        for (int i = 0; i < count; ++i)
            fOperations->destruct(static_cast<char*>(first) + i * fOperations->elementSize);
}

// Overwrites the fields without freeing, so a vector in use needs freeStorage first.
bool VectorImpl::start(int count, const TypeUtil* operations)
{
    fItems = nullptr;
    fCount = 0;
    fCapacity = 0;
    fOperations = operations;
    if (count <= 0)
        return false;
    reallocate(count);
    return true;
}

void VectorImpl::initialize(int count, const void* value, const TypeUtil* operations)
{
    if (!start(count, operations))
        return;
    for (int i = 0; i < count; ++i)
        fOperations->copyConstruct(at(i), value);
    fCount = count;
}

void VectorImpl::initialize(int count, ConstructRangeFunction construct, const TypeUtil* operations)
{
    if (!start(count, operations))
        return;
    if (construct)
        construct(fItems, count);
    fCount = count;
}

void VectorImpl::initialize(const VectorImpl& other)
{
    start(0, other.fOperations);
    append(other);
}

void VectorImpl::copy(const VectorImpl& other)
{
    if (&other == this)
        return;
    destroy(fItems, fCount);
    fCount = 0;
    // append reallocates to the exact total, so copying 3 elements into a capacity of 32 leaves a
    // capacity of 3, and copying an empty vector frees the block.
    append(other);
}

// fOperations is not exchanged, so both vectors must hold the same element type.
void VectorImpl::swap(VectorImpl& other)
{
    std::swap(fItems, other.fItems);
    std::swap(fCount, other.fCount);
    std::swap(fCapacity, other.fCapacity);
}

void VectorImpl::append(const void* value)
{
    append(value, fOperations->copyConstruct);
}

void VectorImpl::append(const void* value, CopyFunction copy)
{
    void* element = appendAndReturnPtr();
    copy(element, value);
}

void VectorImpl::append(ConstructFunction construct)
{
    void* element = appendAndReturnPtr();
    // Without a constructor the slot is counted but left uninitialised.
    if (construct)
        construct(element);
}

void* VectorImpl::appendAndReturnPtr()
{
    growForOne();
    return open(fCount, 1);
}

int VectorImpl::appendAndAssignPtr(void* pointer)
{
    void* element = appendAndReturnPtr();
    std::memcpy(element, &pointer, sizeof pointer);
    // This is the new count, not the index: the first element gives 1.
    return fCount;
}

void VectorImpl::growByOneAndAssignPtr(void* pointer)
{
    // The caller has already counted the new element.
    while (fCount > fCapacity)
        reallocate(fCapacity < 32 ? fCapacity + 8 : fCapacity * 2);
    std::memcpy(at(fCount - 1), &pointer, sizeof pointer);
}

void VectorImpl::append(const VectorImpl& other)
{
    // Taken before fCount changes; when a vector is appended to itself, the source is the block
    // after reallocation, and 3 elements become 6.
    const int count = other.fCount;
    const bool self = &other == this;
    reallocate(fCount + count);
    if (count > 0)
        fOperations->copyConstructRange(at(fCount), self ? fItems : other.fItems, count);
    fCount += count;
}

void* VectorImpl::insert(void* position)
{
    return insertAndReturnPtr(position);
}

void* VectorImpl::insertAndReturnPtr(void* position)
{
    // The index must be taken before growing, since position goes stale when the block moves.
    const int index = indexOf(position);
    growForOne();
    return open(index, 1);
}

void* VectorImpl::insertAndAssignPtr(void* position, void* pointer)
{
    void* element = insertAndReturnPtr(position);
    std::memcpy(element, &pointer, sizeof pointer);
    return element;
}

void* VectorImpl::insert(void* position, const void* value)
{
    return insert(position, value, fOperations->copyConstruct);
}

void* VectorImpl::insert(void* position, const void* value, CopyFunction copy)
{
    // The value may live inside this vector: copy it out first.
    const int size = fOperations->elementSize;
    char* saved = static_cast<char*>(std::malloc(static_cast<size_t>(size)));
    if (!saved)
        throw std::bad_alloc();
    copy(saved, value);
    void* element = insertAndReturnPtr(position);
    // The saved object moves into the slot bitwise and now belongs to the vector, so only its
    // memory is freed, with no destructor call.
    std::memcpy(element, saved, static_cast<size_t>(size));
    std::free(saved);
    return element;
}

void* VectorImpl::insert(void* position, ConstructFunction construct)
{
    void* element = insertAndReturnPtr(position);
    if (construct)
        construct(element);
    return element;
}

void* VectorImpl::insert(void* position, int count, const void* value)
{
    const int index = indexOf(position);
    if (count <= 0)
        return position;
    const int size = fOperations->elementSize;
    char* saved = static_cast<char*>(std::malloc(static_cast<size_t>(size)));
    if (!saved)
        throw std::bad_alloc();
    fOperations->copyConstruct(saved, value);
    ensure(fCount + count);
    char* first = open(index, count);
    for (int i = 0; i < count; ++i)
        fOperations->copyConstruct(first + i * size, saved);
    // Here saved stays a separate object after being copied count times, so it needs its
    // destructor before its memory goes.
    destroy(saved, 1);
    std::free(saved);
    return first;
}

void* VectorImpl::insert(void* position, const void* first, const void* last)
{
    return insert(position, first, last, fOperations->distance, fOperations->copyConstructRange);
}

void* VectorImpl::insert(void* position, const void* first, const void* last, DistanceFunction distance,
                         CopyRangeFunction copyRange)
{
    const int index = indexOf(position);
    const int count = distance(last, first);
    if (count <= 0)
        return position;
    ensure(fCount + count);
    char* target = open(index, count);
    copyRange(target, first, count);
    return target;
}

void VectorImpl::assign(const void* first, const void* last)
{
    assign(first, last, fOperations->distance, fOperations->copyConstructRange);
}

void VectorImpl::assign(const void* first, const void* last, DistanceFunction distance, CopyRangeFunction copyRange)
{
    // The old elements go before the copy, so the source range must lie outside this vector.
    destroy(fItems, fCount);
    fCount = 0;
    const int count = distance(last, first);
    if (count <= 0)
        return;
    ensure(count);
    copyRange(fItems, first, count);
    fCount = count;
}

void VectorImpl::reserve(int count)
{
    ensure(count);
}

void VectorImpl::setSize(int count, ConstructRangeFunction construct)
{
    if (count < 0)
        count = 0;
    if (count < fCount) {
        destroy(at(count), fCount - count);
        fCount = count;
        return;
    }
    ensure(count);
    // A null construct leaves the added elements uninitialised, though counted.
    if (construct && count > fCount)
        construct(at(fCount), count - fCount);
    fCount = count;
}

void VectorImpl::setSize(int count, const void* value)
{
    if (count < 0)
        count = 0;
    if (count <= fCount) {
        // The cast picks the construct overload, which destroys the surplus and keeps the
        // capacity.
        setSize(count, static_cast<ConstructRangeFunction>(nullptr));
        return;
    }
    ensure(count);
    for (int i = fCount; i < count; ++i)
        fOperations->copyConstruct(at(i), value);
    fCount = count;
}

void* VectorImpl::erase(void* position)
{
    return erase(position, static_cast<char*>(position) + fOperations->elementSize);
}

void* VectorImpl::erase(void* first, void* last)
{
    const int from = indexOf(first);
    const int to = indexOf(last);
    if (to <= from)
        return first;
    destroy(first, to - from);
    const size_t size = static_cast<size_t>(fOperations->elementSize);
    // Erasing slots 1 and 2 of 6 moves the 3 elements from slot 3 down to slot 1 and leaves a
    // count of 4.
    std::memmove(first, last, static_cast<size_t>(fCount - to) * size);
    fCount -= to - from;
    return first;
}

void VectorImpl::eraseBack()
{
    if (fCount > 0) {
        destroy(at(fCount - 1), 1);
        --fCount;
    }
}

void VectorImpl::clear()
{
    destroy(fItems, fCount);
    fCount = 0;
}

void VectorImpl::freeStorage()
{
    clear();
    std::free(fItems);
    fItems = nullptr;
    // fOperations stays set, so the vector can be filled again.
    fCapacity = 0;
}
} // namespace ot
