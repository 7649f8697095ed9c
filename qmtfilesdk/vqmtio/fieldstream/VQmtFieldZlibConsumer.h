#pragma once

class VChainedFile;

// A sink for the bytes produced by compressing or decompressing an array.
class VQmtFieldZlibConsumer
{
public:
    virtual ~VQmtFieldZlibConsumer() = default;
    // Takes up to `length` bytes; returns how many were taken.
    virtual int Write(const void* data, int length) = 0;
};

// Writes straight into a file layer (not owned).
class VQmtFieldZlibFileConsumer : public VQmtFieldZlibConsumer
{
public:
    explicit VQmtFieldZlibFileConsumer(VChainedFile* file) : mFile(file) {}
    int Write(const void* data, int length) override;

private:
    VChainedFile* mFile;
};

// Fills a caller's buffer of fixed capacity; output beyond it is refused.
class VQmtFieldZlibBufferConsumer : public VQmtFieldZlibConsumer
{
public:
    VQmtFieldZlibBufferConsumer(void* buffer, int capacity)
        : mBuffer(static_cast<unsigned char*>(buffer)), mCapacity(capacity < 0 ? 0 : capacity), mUsed(0)
    {
    }
    int Write(const void* data, int length) override;
    int GetUsed() const { return mUsed; }

private:
    unsigned char* mBuffer;
    int mCapacity;
    int mUsed;
};
