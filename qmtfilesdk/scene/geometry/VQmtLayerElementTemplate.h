#pragma once

#include <cstring>
#include <memory>
#include <vector>

#include "object/datatypes/QmtDataTypes.h"
#include "object/kQmtClassId.h"
#include "scene/geometry/VQmtLayerElement.h"
#include "scene/geometry/VQmtLayerElementArrayTemplate.h"

class VQmtObject;

// How the content record carries the items of a typed element. Plain items
// go as their bytes. Object references go as the object's identity (see
// VQmtLayerElement::WriteObjectIdentities) and are looked up again when
// read, so that a record never carries an address. Untyped pointers have no
// record of their own: their element writes its content itself.
namespace VQmtLayerElementItemIO {
template <class T>
size_t RecordSize(const T*)
{
    return sizeof(T);
}
template <class C>
size_t RecordSize(C* const*)
{
    return VQmtLayerElement::kObjectIdentitySize;
}

template <class T>
bool Write(const VQmtLayerElement&, VQmtStream& stream, const T* items, int count)
{
    return VQmtLayerElement::WriteBytes(stream, items, static_cast<size_t>(count) * sizeof(T));
}
template <class C>
bool Write(const VQmtLayerElement&, VQmtStream& stream, C* const* items, int count)
{
    std::vector<const VQmtObject*> objects(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i)
        objects[static_cast<size_t>(i)] = items[i];
    return VQmtLayerElement::WriteObjectIdentities(stream, objects.data(), count);
}
inline bool Write(const VQmtLayerElement&, VQmtStream&, void* const*, int)
{
    return false;
}

template <class T>
bool Read(const VQmtLayerElement&, const char* block, int count, T* items)
{
    if (count > 0)
        memcpy(static_cast<void*>(items), block, static_cast<size_t>(count) * sizeof(T));
    return true;
}
inline bool Read(const VQmtLayerElement&, const char* block, int count, bool* items)
{
    // A flag byte other than 0 and 1 reads as set.
    for (int i = 0; i < count; ++i)
        items[i] = block[i] != 0;
    return true;
}
template <class C>
bool Read(const VQmtLayerElement& element, const char* block, int count, C** items)
{
    std::vector<VQmtObject*> objects(static_cast<size_t>(count));
    element.ResolveObjectIdentities(block, count, C::ClassId, objects.data());
    for (int i = 0; i < count; ++i)
        items[i] = dynamic_cast<C*>(objects[static_cast<size_t>(i)]);
    return true;
}
inline bool Read(const VQmtLayerElement&, const char*, int, void**)
{
    return false;
}
} // namespace VQmtLayerElementItemIO

// The typed level under every concrete element: a direct array of items of
// type T and an index array of ints, both owned, with the memory size, the
// content record and the copy rule that every element shares.
template <class T>
class VQmtLayerElementTemplate : public VQmtLayerElement
{
public:
    typedef T ItemType;

    // The arrays exist once the element's Create has run.
    VQmtLayerElementArrayTemplate<T>& GetDirectArray() const { return *mDirectArray; }
    VQmtLayerElementArrayTemplate<int>& GetIndexArray() const { return *mIndexArray; }

    // Makes new, empty direct and index arrays (any former ones are freed).
    virtual void AllocateArrays()
    {
        // Each array is held until both are made: the first is not left
        // behind when memory runs out for the second.
        std::unique_ptr<VQmtLayerElementArrayTemplate<T>> direct(
            new VQmtLayerElementArrayTemplate<T>(GetDataType().GetType()));
        std::unique_ptr<VQmtLayerElementArrayTemplate<int>> index(new VQmtLayerElementArrayTemplate<int>(eQmtInteger));
        ReplaceArrays(direct.release(), index.release());
    }

    int MemorySize() const override
    {
        return ArrayCount(mDirectArray) * static_cast<int>(sizeof(T)) + ArrayCount(mIndexArray) * 4;
    }

    bool ContentWriteTo(VQmtStream& stream) const override
    {
        if (mDirectArray == nullptr || mIndexArray == nullptr)
            return false;
        if (!WriteDirectItems(stream) || !WriteIntItems(stream, *mIndexArray))
            return false;
        return VQmtLayerElement::ContentWriteTo(stream);
    }

    bool ContentReadFrom(const VQmtStream& stream) override
    {
        if (mDirectArray == nullptr || mIndexArray == nullptr)
            return false;
        if (!ReadDirectItems(stream) || !ReadIntItems(stream, *mIndexArray))
            return false;
        return VQmtLayerElement::ContentReadFrom(stream);
    }

    // The copy rule of assignments and layer copies: the direct array when
    // the source's reference mode uses it, the index array when it uses
    // that, then both modes. Each array is copied under a write lock of this
    // element's array; a refused lock leaves that array as it was. The name,
    // data type and owner stay. Copying from itself changes nothing.
    void CopyContentFrom(const VQmtLayerElementTemplate& source)
    {
        if (&source == this || mDirectArray == nullptr || mIndexArray == nullptr)
            return;
        const EReferenceMode mode = source.GetReferenceMode();
        if ((mode == eDirect || mode == eIndexToDirect) && source.mDirectArray != nullptr)
            mDirectArray->CopyItemsFrom(*source.mDirectArray);
        if ((mode == eIndex || mode == eIndexToDirect) && source.mIndexArray != nullptr)
            mIndexArray->CopyItemsFrom(*source.mIndexArray);
        SetMappingMode(source.GetMappingMode());
        SetReferenceMode(mode);
    }

protected:
    VQmtLayerElementTemplate() : mDirectArray(nullptr), mIndexArray(nullptr) {}
    ~VQmtLayerElementTemplate() override
    {
        delete mDirectArray;
        delete mIndexArray;
    }

    // The steps of every Create: name, data type, arrays, owner. An element
    // that memory runs out for is deleted before the failure goes on.
    static void Initialise(VQmtLayerElementTemplate* element, VQmtLayerContainer* owner, const char* name,
                           const VQmtDataType& type)
    {
        try {
            element->SetName(name);
            element->SetDataType(type);
            element->AllocateArrays();
            element->SetOwner(owner);
        } catch (...) {
            delete element;
            throw;
        }
    }

    VQmtLayerElementArrayTemplate<T>* DirectArrayPointer() const { return mDirectArray; }
    VQmtLayerElementArrayTemplate<int>* IndexArrayPointer() const { return mIndexArray; }

    void ReplaceArrays(VQmtLayerElementArrayTemplate<T>* direct, VQmtLayerElementArrayTemplate<int>* index)
    {
        delete mDirectArray;
        delete mIndexArray;
        mDirectArray = direct;
        mIndexArray = index;
    }

    static int ArrayCount(const VQmtLayerElementArray* array)
    {
        if (array == nullptr)
            return 0;
        const int count = array->GetCount();
        return count > 0 ? count : 0;
    }

    static bool WriteIntItems(VQmtStream& stream, VQmtLayerElementArrayTemplate<int>& array)
    {
        const int count = array.GetCount();
        if (count < 0 || !WriteInt(stream, count))
            return false;
        if (count == 0)
            return true;
        int* items = array.GetLocked(VQmtLayerElementArray::eReadWriteLock);
        const bool written = items != nullptr && WriteBytes(stream, items, static_cast<size_t>(count) * sizeof(int));
        array.Release(&items);
        return written;
    }

    static bool ReadIntItems(const VQmtStream& stream, VQmtLayerElementArrayTemplate<int>& array)
    {
        int count = 0;
        if (!ReadInt(stream, count) || count < 0)
            return false;
        std::vector<char> block;
        if (!ReadBlock(stream, static_cast<size_t>(count) * sizeof(int), block))
            return false;
        return FillArray(array, count, block.data());
    }

    // Resizes the array to count items and copies them in under a read-write
    // lock, so that the store's hooks see the whole change.
    template <class U>
    static bool FillArray(VQmtLayerElementArrayTemplate<U>& array, int count, const void* items)
    {
        array.Resize(count);
        if (array.GetStatus() != VQmtLayerElementArray::eSuccess)
            return false;
        if (count == 0)
            return true;
        U* buffer = array.GetLocked(VQmtLayerElementArray::eReadWriteLock);
        if (buffer == nullptr)
            return false;
        memcpy(static_cast<void*>(buffer), items, static_cast<size_t>(count) * sizeof(U));
        array.Release(&buffer);
        return true;
    }

private:
    bool WriteDirectItems(VQmtStream& stream) const
    {
        const int count = mDirectArray->GetCount();
        if (count < 0 || !WriteInt(stream, count))
            return false;
        if (count == 0)
            return true;
        T* items = mDirectArray->GetLocked(VQmtLayerElementArray::eReadWriteLock);
        if (items == nullptr)
            return false;
        const bool written = VQmtLayerElementItemIO::Write(*this, stream, items, count);
        mDirectArray->Release(&items);
        return written;
    }

    bool ReadDirectItems(const VQmtStream& stream)
    {
        int count = 0;
        if (!ReadInt(stream, count) || count < 0)
            return false;
        const T* none = nullptr;
        std::vector<char> block;
        if (!ReadBlock(stream, static_cast<size_t>(count) * VQmtLayerElementItemIO::RecordSize(none), block))
            return false;
        std::unique_ptr<T[]> items(new T[count > 0 ? static_cast<size_t>(count) : 1]());
        if (!VQmtLayerElementItemIO::Read(*this, block.data(), count, items.get()))
            return false;
        return FillArray(*mDirectArray, count, items.get());
    }

    VQmtLayerElementArrayTemplate<T>* mDirectArray;
    VQmtLayerElementArrayTemplate<int>* mIndexArray;
};
