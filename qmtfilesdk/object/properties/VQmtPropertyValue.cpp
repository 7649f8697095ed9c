#include "object/properties/VQmtPropertyValue.h"

#include "base/core/QmtSdkMemory.h"
#include "object/datatypes/QmtValueServices.h"

#include <cstddef>
#include <cstring>
#include <new>

namespace {

// The item's own part of its block; a value held in place follows it.
const size_t kItemSize =
    (sizeof(VQmtPropertyValue) + alignof(std::max_align_t) - 1) / alignof(std::max_align_t) * alignof(std::max_align_t);

// The numeric values (zero when new, nothing to destroy) live in the item's
// own block: one allocation a value instead of two. The others come from
// qmtCreate.
size_t InPlaceSize(EQmtType type)
{
    switch (type) {
    case eQmtBool:
    case eQmtInteger:
    case eQmtEnum:
    case eQmtFloat:
    case eQmtDouble:
    case eQmtDouble2:
    case eQmtDouble3:
    case eQmtDouble4:
        return QmtGetTypeSize(type);
    default:
        return 0;
    }
}

} // namespace

VQmtPropertyValue::VQmtPropertyValue(EQmtType type, void* inPlace) : mRefCount(0), mType(type), mValue(inPlace)
{
    if (inPlace)
        std::memset(inPlace, 0, InPlaceSize(type));
    else if (QmtGetTypeSize(type) != 0)
        mValue = qmtCreate(type);
}

VQmtPropertyValue::~VQmtPropertyValue()
{
    if (!HeldInPlace())
        qmtDestroy(mType, mValue);
}

bool VQmtPropertyValue::HeldInPlace() const
{
    return mValue && mValue == reinterpret_cast<const char*>(this) + kItemSize;
}

VQmtPropertyValue* VQmtPropertyValue::Create(EQmtType type)
{
    const size_t inPlace = InPlaceSize(type);
    void* memory = ::operator new(kItemSize + inPlace, std::nothrow);
    if (!memory) {
        // The property keeps no value: a read or a write learns that memory
        // ran out (QmtSdkAllocationFailures).
        QmtSdkNoteAllocationFailure();
        return nullptr;
    }
    VQmtPropertyValue* item =
        new (memory) VQmtPropertyValue(type, inPlace != 0 ? static_cast<char*>(memory) + kItemSize : nullptr);
    if (QmtGetTypeSize(type) != 0 && !item->mValue) {
        item->Free();
        return nullptr;
    }
    return item;
}

VQmtPropertyValue* VQmtPropertyValue::Copy() const
{
    VQmtPropertyValue* copy = Create(mType);
    if (copy && copy->mValue && mValue && mType != eQmtReference)
        qmtCopy(copy->mValue, mType, mValue, mType);
    return copy;
}

void VQmtPropertyValue::Unref()
{
    if (--mRefCount <= 0)
        Free();
}

void VQmtPropertyValue::Free()
{
    this->~VQmtPropertyValue();
    ::operator delete(static_cast<void*>(this));
}
