#include "scene/geometry/LayerElementArrayImp.h"

#include <cstdint>
#include <cstring>

LayerElementArrayImp::LayerElementArrayImp(size_t itemSize) : mItemSize(itemSize) {}

LayerElementArrayImp::~LayerElementArrayImp()
{
    FreeBlock();
}

void LayerElementArrayImp::UnlockPostProcess() {}

void LayerElementArrayImp::LockPostProcess() {}

bool LayerElementArrayImp::SetItemCount(int n)
{
    if (n < 0)
        return false;
    return SetCountImpl(mItemSize, n);
}

bool LayerElementArrayImp::ResizeExact(int n)
{
    if (n < 0)
        return false;
    int blocks = n / kElementsPerBlock + (n % kElementsPerBlock ? 1 : 0);
    if (blocks == 0)
        blocks = 1;
    const size_t itemBytes = mItemSize ? mItemSize : 1;
    if (static_cast<size_t>(blocks) > (SIZE_MAX - kHeaderSize) / kElementsPerBlock / itemBytes)
        return false;
    const int oldCount = GetCount();
    const size_t bytes = kHeaderSize + static_cast<size_t>(blocks) * kElementsPerBlock * mItemSize;
    void* block = VBaseArrayRealloc(mBaseArray, bytes);
    if (block == nullptr)
        return false;
    mBaseArray = block;
    const int32_t header[2] = {n, blocks};
    memcpy(block, header, sizeof(header));
    if (n > oldCount)
        memset(Elements() + static_cast<size_t>(oldCount) * mItemSize, 0,
               static_cast<size_t>(n - oldCount) * mItemSize);
    return true;
}

int LayerElementArrayImp::Insert(int index, const void* item)
{
    return InsertOne(mItemSize, index, item);
}

void LayerElementArrayImp::Remove(int index)
{
    RemoveAtImpl(mItemSize, index);
}

void LayerElementArrayImp::Free()
{
    FreeBlock();
}
