#include "scene/geometry/LayerElementArrayImp.h"

#include <cstring>

LayerElementArrayImp::LayerElementArrayImp(size_t itemSize) : mItemSize(itemSize) {}

LayerElementArrayImp::~LayerElementArrayImp()
{
    FreeBlock(mItemSize);
}

void LayerElementArrayImp::UnlockPostProcess() {}

void LayerElementArrayImp::LockPostProcess() {}

bool LayerElementArrayImp::SetItemCount(int n, bool clear)
{
    if (n < 0)
        return false;
    return SetCountImpl(mItemSize, n, clear);
}

bool LayerElementArrayImp::ResizeExact(int n)
{
    if (n < 0)
        return false;
    int blocks = n / kElementsPerBlock + (n % kElementsPerBlock ? 1 : 0);
    if (blocks == 0)
        blocks = 1;
    const int oldCount = GetCount();
    const int keep = n < oldCount ? n : oldCount;
    bool zeroed = false;
    if (!ReserveExact(mItemSize, blocks, keep, &zeroed))
        return false;
    SetCountField(n);
    if (n > oldCount && !zeroed)
        memset(Elements() + static_cast<size_t>(oldCount) * mItemSize, 0,
               static_cast<size_t>(n - oldCount) * mItemSize);
    return true;
}

int LayerElementArrayImp::Insert(int index, const void* item)
{
    return index == GetCount() ? AppendOne(mItemSize, item) : InsertOne(mItemSize, index, item);
}

void LayerElementArrayImp::Remove(int index)
{
    RemoveAtImpl(mItemSize, index);
}

void LayerElementArrayImp::Free()
{
    FreeBlock(mItemSize);
}

void LayerElementArrayImp::SwapItems(LayerElementArrayImp& other) noexcept
{
    void* const block = mBaseArray;
    mBaseArray = other.mBaseArray;
    other.mBaseArray = block;
}
