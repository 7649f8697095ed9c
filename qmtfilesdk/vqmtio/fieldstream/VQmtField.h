#pragma once

#include "base/containers/VArrayTemplate.h"

class VQmtFieldInstance;

// All occurrences of one name in a block, in the order they appeared, with
// a cursor for filling and one for reading.
class VQmtField
{
public:
    VQmtField();
    ~VQmtField();

    VQmtField(const VQmtField&) = delete;
    VQmtField& operator=(const VQmtField&) = delete;

    // Appends a new empty instance, makes it current and returns its index;
    // -1 when no memory was left.
    int AddInstance();
    int GetInstanceCount() const { return mInstances.GetCount(); }
    VQmtFieldInstance* GetInstance(int index) const { return mInstances[index]; }
    VQmtFieldInstance* GetCurrent() const { return At(mCurrent); }
    VQmtFieldInstance* GetReadCurrent() const { return At(mReadCurrent); }
    int GetCurrentIndex() const { return mCurrent; }
    int GetReadCurrentIndex() const { return mReadCurrent; }
    void SetCurrent(int index) { mCurrent = index; }
    void SetReadCurrent(int index) { mReadCurrent = index; }
    void IncReadCurrent() { ++mReadCurrent; }
    void ResetPosition()
    {
        mCurrent = 0;
        mReadCurrent = 0;
    }

private:
    VQmtFieldInstance* At(int index) const
    {
        return index >= 0 && index < mInstances.GetCount() ? mInstances[index] : nullptr;
    }

    VArrayTemplate<VQmtFieldInstance*> mInstances;
    int mCurrent;
    int mReadCurrent;
};
