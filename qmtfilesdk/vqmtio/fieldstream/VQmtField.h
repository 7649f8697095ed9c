#pragma once

#include <cstdint>
#include <cstddef>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

class VQmtFieldInstance;
class VQmtFieldList;

// All occurrences of one name in a block, in the order they appeared, with
// a cursor for filling and one for reading.
//
// An ASCII block makes each occurrence's instance as it is parsed. A binary
// block only notes where each occurrence's record starts in the file (four
// bytes a record); its instance is made, and its values read, when the
// record is read: a block of a million records costs no million objects and
// holds no copy of the file. Instances handed out by GetInstance live as
// long as the field. The one GetReadCurrent hands out is reused for the next
// record read unless a read lent memory of its own (its values, a copied or
// inflated array), in which case it is kept like those of GetInstance.
class VQmtField
{
public:
    explicit VQmtField(VQmtFieldList* list = nullptr);
    ~VQmtField();

    VQmtField(const VQmtField&) = delete;
    VQmtField& operator=(const VQmtField&) = delete;

    // The name the list finds the field by (as it first appeared).
    void SetName(const char* name, size_t length) { mName.assign(name, length); }
    const char* GetName() const { return mName.c_str(); }
    size_t GetNameLength() const { return mName.size(); }

    // Forgets every occurrence, keeping memory a next block of the same
    // list can use again (a list read block after block reuses its fields).
    void Clear();

    // ASCII: appends a new empty instance, makes it current and returns its
    // index; -1 when no memory was left.
    int AddInstance();
    // Binary: appends the occurrence whose record starts at `position` of
    // the list's file, makes it current and returns its index; -1 when no
    // memory was left.
    int AddRecord(uint32_t position)
    {
        if (mRecordCount == mRecordCapacity && !GrowRecords())
            return -1;
        mRecords[mRecordCount] = position;
        mCurrent = mRecordCount++;
        return mCurrent;
    }
    int GetInstanceCount() const
    {
        return mInstanceCount > 0 ? mInstanceCount : mRecordCount;
    }
    // The instance of an occurrence; null out of range or when no memory was left.
    VQmtFieldInstance* GetInstance(int index);
    // ASCII lists while parsing: the instance being filled.
    VQmtFieldInstance* GetCurrent() const
    {
        return mCurrent >= 0 && mCurrent < mInstanceCount ? mInstances[static_cast<size_t>(mCurrent)] : nullptr;
    }
    // The instance at the read cursor (see above for how long it lives).
    VQmtFieldInstance* GetReadCurrent();
    // ASCII: asks for the occurrences read after `index` to be fetched into
    // the caches: the records of a level are read in order as a rule, each
    // after the work its nested block takes, when the level's instances,
    // parsed long before, have left the caches.
    void FetchAhead(int index) const;
    bool HasReadCurrent() const { return mReadCurrent >= 0 && mReadCurrent < GetInstanceCount(); }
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
    // Room for more binary occurrences; false when no memory was left.
    bool GrowRecords();
    // A fresh instance made from a binary occurrence, or null.
    std::unique_ptr<VQmtFieldInstance> Decode(int index);
    // Sets `instance` to the values of binary occurrence `index`.
    bool DecodeInto(VQmtFieldInstance& instance, int index);
    // Moves the reused read instance to the kept ones.
    bool KeepReadInstance();

    VQmtFieldList* mList;
    std::string mName;
    // ASCII: the first mInstanceCount are the occurrences; those after them
    // are cleared ones kept for the next block (see Clear).
    std::vector<VQmtFieldInstance*> mInstances;
    int mInstanceCount;
    // Binary: where each occurrence's record starts in the file. Grown with
    // realloc, which moves a long table without copying it page by page.
    uint32_t* mRecords;
    int mRecordCount;
    int mRecordCapacity;
    // Binary: instances handed out for good, by occurrence.
    std::unordered_map<int, std::unique_ptr<VQmtFieldInstance>> mKept;
    // Binary: the reused read instance and the occurrence it holds (-1: none).
    std::unique_ptr<VQmtFieldInstance> mReadInstance;
    int mReadInstanceIndex;
    int mCurrent;
    int mReadCurrent;
    static constexpr int kKeptRecords = 4096;
    // A block of a few hundred records of one name (the properties of an
    // object) finds them all again; what they hold stays bounded as a
    // whole.
    static constexpr size_t kKeptInstances = 256;
    static constexpr size_t kKeptInstanceBytes = 64 * 1024;
    static constexpr size_t kKeptBytes = 64 * kKeptInstanceBytes;
};
