#pragma once

// A record of the 3DS toolkit that the writer holds while it fills and puts
// it: given back to the toolkit however the holder's scope ends (a return, a
// put that fails or an allocation that throws), unless handed on with
// Release(). Giving it back allocates nothing.
template <typename T, void (*Free)(T**)>
class TdsRecordOwner
{
public:
    TdsRecordOwner() = default;
    explicit TdsRecordOwner(T* record) : mRecord(record) {}
    TdsRecordOwner(const TdsRecordOwner&) = delete;
    TdsRecordOwner& operator=(const TdsRecordOwner&) = delete;
    ~TdsRecordOwner()
    {
        if (mRecord != nullptr)
            Free(&mRecord);
    }

    // Where the toolkit's init functions make the record.
    T** Handle() { return &mRecord; }
    T* Get() const { return mRecord; }
    T* operator->() const { return mRecord; }
    // Hands the record on; the caller gives it back.
    T* Release()
    {
        T* record = mRecord;
        mRecord = nullptr;
        return record;
    }

private:
    T* mRecord = nullptr;
};
