#pragma once

#include <cstddef>
#include <iterator>
#include <memory>
#include <vector>

// Entities in file order, kept in chunks of a fixed count that are filled
// in place: a file of millions of entities is stored as it is read, with
// one allocation per chunk, and no entity is ever moved to make room.
template <class Entity>
class VDxfEntityList
{
public:
    static const size_t kChunk = 1024;

    class const_iterator
    {
    public:
        typedef std::forward_iterator_tag iterator_category;
        typedef Entity value_type;
        typedef std::ptrdiff_t difference_type;
        typedef const Entity* pointer;
        typedef const Entity& reference;

        const_iterator(const VDxfEntityList* list, size_t index) : mList(list), mIndex(index) {}
        const Entity& operator*() const { return (*mList)[mIndex]; }
        const Entity* operator->() const { return &(*mList)[mIndex]; }
        const_iterator& operator++()
        {
            ++mIndex;
            return *this;
        }
        bool operator==(const const_iterator& other) const { return mIndex == other.mIndex; }
        bool operator!=(const const_iterator& other) const { return mIndex != other.mIndex; }

    private:
        const VDxfEntityList* mList;
        size_t mIndex;
    };

    size_t size() const { return mSize; }
    bool empty() const { return mSize == 0; }
    const Entity& operator[](size_t index) const { return (*mChunks[index / kChunk])[index % kChunk]; }
    Entity& back() { return (*mChunks[(mSize - 1) / kChunk])[(mSize - 1) % kChunk]; }
    const_iterator begin() const { return const_iterator(this, 0); }
    const_iterator end() const { return const_iterator(this, mSize); }

    // A default entity at the end, to be filled in place.
    Entity& emplace_back()
    {
        if (mSize == mChunks.size() * kChunk) {
            // Owned from the moment it is made: the list growing for it may
            // throw (out of memory).
            std::unique_ptr<std::vector<Entity>> chunk(new std::vector<Entity>());
            chunk->reserve(kChunk);
            mChunks.push_back(std::move(chunk));
        }
        std::vector<Entity>& chunk = *mChunks[mSize / kChunk];
        chunk.emplace_back();
        ++mSize;
        return chunk.back();
    }

    void pop_back()
    {
        if (mSize == 0)
            return;
        --mSize;
        mChunks[mSize / kChunk]->pop_back();
    }

private:
    std::vector<std::unique_ptr<std::vector<Entity>>> mChunks;
    size_t mSize = 0;
};
