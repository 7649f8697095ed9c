#pragma once

// A block of bytes shared between copies until one of them is written. Every
// blob that shares a buffer shares its reference counter, which counts the
// sharers; the last one to let go frees the buffer and the counter.
class qmtBlob
{
public:
    // A size above 0 allocates a buffer of that many bytes (contents not
    // set); otherwise the blob is empty. A failed allocation leaves it empty.
    explicit qmtBlob(int size = 0);
    qmtBlob(const void* data, int size);
    qmtBlob(const qmtBlob& other);
    ~qmtBlob();

    // Shares the other blob's buffer.
    qmtBlob& operator=(const qmtBlob& other);
    // Equal sizes and, unless empty, equal bytes.
    bool operator==(const qmtBlob& other) const;
    bool operator!=(const qmtBlob& other) const { return !(*this == other); }

    // Lets go of the current buffer, then copies the bytes into a new one
    // (the blob stays empty for a length of 0 or less).
    void Assign(const void* data, int size);
    // The writable bytes; a shared buffer is first copied for this blob.
    void* Modify();
    // Lets go of the buffer; the blob becomes empty.
    void Clear();

    const void* Access() const { return mData; }
    int Size() const { return mSize; }
    // Number of blobs sharing the buffer; 0 for an empty blob.
    int RefCount() const { return mRefCount ? *mRefCount : 0; }

private:
    int* mRefCount;
    void* mData;
    int mSize;
};
