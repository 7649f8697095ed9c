#include "object/properties/VQmtPropertyValue.h"

#include "object/datatypes/QmtValueServices.h"

VQmtPropertyValue::VQmtPropertyValue(EQmtType type) : mRefCount(0), mType(type), mValue(nullptr)
{
    if (QmtGetTypeSize(type) != 0)
        mValue = qmtCreate(type);
}

VQmtPropertyValue::~VQmtPropertyValue()
{
    qmtDestroy(mType, mValue);
}

VQmtPropertyValue* VQmtPropertyValue::Create(EQmtType type)
{
    VQmtPropertyValue* item = new VQmtPropertyValue(type);
    if (QmtGetTypeSize(type) != 0 && !item->mValue) {
        delete item;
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
        delete this;
}
