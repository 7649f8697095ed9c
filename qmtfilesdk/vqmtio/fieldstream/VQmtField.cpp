#include "vqmtio/fieldstream/VQmtField.h"

#include "vqmtio/fieldstream/VQmtFieldInstance.h"

#include <new>

VQmtField::VQmtField() : mCurrent(-1), mReadCurrent(0) {}

VQmtField::~VQmtField()
{
    for (int i = 0; i < mInstances.GetCount(); ++i)
        delete mInstances[i];
    mInstances.Clear();
}

int VQmtField::AddInstance()
{
    VQmtFieldInstance* instance = new (std::nothrow) VQmtFieldInstance();
    if (!instance)
        return -1;
    const int index = mInstances.Add(instance);
    if (index < 0) {
        delete instance;
        return -1;
    }
    mCurrent = index;
    return index;
}
