#pragma once

#include "scene/geometry/VQmtLayerElementArrayTemplate.h"
#include "vqmtio/fieldstream/VQmt.h"

// Records of version-7 files that hold one array value: the array
// operations of the version-7 writer's geometry, layer element and
// deformer records. Each writes nothing for no values.
namespace qmt7 {
// A whole record holding one array of count items of size values each,
// stride bytes apart (0: packed); no record for no items.
inline void WriteDoubleArrayRecord(VQmt* file, const char* name, int count, const double* values, int size = 1,
                                   int stride = 0)
{
    if (count <= 0 || values == nullptr)
        return;
    file->FieldWriteBegin(name);
    file->FieldWriteArrayD(count, values, size, stride);
    file->FieldWriteEnd();
}

inline void WriteIntArrayRecord(VQmt* file, const char* name, int count, const int* values)
{
    if (count <= 0 || values == nullptr)
        return;
    file->FieldWriteBegin(name);
    file->FieldWriteArrayI(count, values);
    file->FieldWriteEnd();
}

// Hands the items of the array to write (count, items) under a read lock,
// released afterwards; nothing for an empty array or one whose lock is
// refused (a caller holding a write lock).
template <class T, class Write>
void WithLockedItems(VQmtLayerElementArrayTemplate<T>& array, Write write)
{
    const int count = array.GetCount();
    if (count <= 0)
        return;
    T* items = array.GetLocked(VQmtLayerElementArray::eReadLock);
    if (items == nullptr)
        return;
    write(count, static_cast<const T*>(items));
    array.Release(&items);
}

// The record of an element's index array; none when it is empty.
inline void WriteIndexArrayRecord(VQmt* file, const char* name, VQmtLayerElementArrayTemplate<int>& indices)
{
    WithLockedItems(indices, [&](int count, const int* items) { WriteIntArrayRecord(file, name, count, items); });
}
} // namespace qmt7
