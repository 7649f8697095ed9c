#pragma once

#include <cstddef>

#include "base/containers/VBaseArray.h"

// The item store behind a layer element array: one array block (count and
// capacity header, then the items) of items whose size is fixed at
// construction. Items are plain bytes. The two hooks let a subclass fill the
// items when the array is locked and publish them when write access ends;
// here they do nothing.
class LayerElementArrayImp : public VBaseArrayImpl
{
public:
    explicit LayerElementArrayImp(size_t itemSize);
    virtual ~LayerElementArrayImp();

    LayerElementArrayImp(const LayerElementArrayImp&) = delete;
    LayerElementArrayImp& operator=(const LayerElementArrayImp&) = delete;

    virtual void UnlockPostProcess();
    virtual void LockPostProcess();

    size_t GetItemSize() const { return mItemSize; }
    bool HasBuffer() const { return mBaseArray != nullptr; }
    // The first item, null without a buffer.
    char* GetItems() const { return Elements(); }
    // Item i; the caller keeps 0 <= i < count.
    char* GetItem(int i) const { return Elements() + static_cast<size_t>(i) * mItemSize; }

    // Raises the count with zero items (capacity grows to what the count
    // needs and never shrinks) or lowers it (capacity kept). False when n is
    // negative or memory runs out; nothing changes then. With clear false
    // the caller writes every new item before any is read: a large block
    // reused is then not cleared first.
    bool SetItemCount(int n, bool clear = true);
    // Sets the count to n and the capacity to exactly max(1, ceil(n / 4))
    // blocks; new items are zero. False when n is negative or memory runs out.
    bool ResizeExact(int n);
    // Inserts before index (0 <= index <= count), doubling the capacity when
    // full; the index, or -1 when memory runs out.
    int Insert(int index, const void* item);
    // Removes item index (0 <= index < count), closing the gap.
    void Remove(int index);
    // Frees the buffer: no items, no buffer.
    void Free();
    // Exchanges the items (and buffers) of two stores of one item size.
    void SwapItems(LayerElementArrayImp& other) noexcept;

private:
    size_t mItemSize;
};
