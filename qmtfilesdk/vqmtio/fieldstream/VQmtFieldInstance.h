/*
 * Wraps one VQmtFieldInfo so that a record can be filled and read through a single object, with
 * each call passed straight on to it. VQmtFieldList fills it while parsing text, or when a binary
 * record is read, partly through these setters and partly through the pointer from GetInfo.
 * Getters come after that filling.
 */
#pragma once

#include "vqmtio/fieldstream/VQmtFieldInfo.h"

// One occurrence of a field name in a block, with its values.
class VQmtFieldInstance
{
public:
    VQmtFieldInstance() = default;
    ~VQmtFieldInstance() = default;

    // Deleting the copies also leaves the class without implicit moves, so an instance stays where
    // it was built and pointers from GetInfo hold for its lifetime.
    VQmtFieldInstance(const VQmtFieldInstance&) = delete;
    VQmtFieldInstance& operator=(const VQmtFieldInstance&) = delete;

    bool AddValue(const char* text) { return mInfo.AddValue(text); }
    bool AddValue(const char* text, size_t length) { return mInfo.AddValue(text, length); }
    // ReadRecord passes a count of 0 with a null block for a record without values; otherwise the
    // block is room it got from this same info, hence owned is false there.
    bool SetBufferValues(int count, int byteLength, char* block, bool swap, bool owned)
    {
        return mInfo.SetBufferValues(count, byteLength, block, swap, owned);
    }

    bool IsBinary() const { return mInfo.IsBinary(); }
    int GetValueCount() const { return mInfo.GetValueCount(); }
    char GetValueType(int index) const { return mInfo.GetValueType(index); }
    unsigned char GetValueCH(int index, bool swap = false) const { return mInfo.GetValueCH(index, swap); }
    int GetValueI(int index, bool swap = false) const { return mInfo.GetValueI(index, swap); }
    long long GetValueLL(int index, bool swap = false) const { return mInfo.GetValueLL(index, swap); }
    float GetValueF(int index, bool swap = false) const { return mInfo.GetValueF(index, swap); }
    double GetValueD(int index, bool swap = false) const { return mInfo.GetValueD(index, swap); }
    const char* GetValueC(int index, bool swap = false) { return mInfo.GetValueC(index, swap); }
    const void* GetValueR(int index, bool swap, int* size) { return mInfo.GetValueR(index, swap, size); }

    VQmtFieldArray<double> GetValueArrayD(int index, bool swap, VQmtFieldList* list)
    {
        return mInfo.GetValueArrayD(index, swap, list);
    }
    VQmtFieldArray<float> GetValueArrayF(int index, bool swap, VQmtFieldList* list)
    {
        return mInfo.GetValueArrayF(index, swap, list);
    }
    VQmtFieldArray<int> GetValueArrayI(int index, bool swap, VQmtFieldList* list)
    {
        return mInfo.GetValueArrayI(index, swap, list);
    }
    VQmtFieldArray<long long> GetValueArrayLL(int index, bool swap, VQmtFieldList* list)
    {
        return mInfo.GetValueArrayLL(index, swap, list);
    }
    VQmtFieldArray<bool> GetValueArrayB(int index, bool swap, VQmtFieldList* list)
    {
        return mInfo.GetValueArrayB(index, swap, list);
    }
    VQmtFieldArray<unsigned char> GetValueArrayBytes(int index, bool swap, VQmtFieldList* list)
    {
        return mInfo.GetValueArrayBytes(index, swap, list);
    }

    // File position of the nested block. For binary records it is where the values end, or 0 if
    // the record ends there too: values at 113 taking 20 bytes give 133 when the record ends at
    // 200, but 0 when it ends at 133.
    void SetExtensionPosition(int position) { mInfo.SetExtensionPosition(position); }
    int GetExtensionPosition() const { return mInfo.GetExtensionPosition(); }

    // The values are the instance's own, held in it.
    VQmtFieldInfo* GetInfo() const { return const_cast<VQmtFieldInfo*>(&mInfo); }

private:
    VQmtFieldInfo mInfo;
};
