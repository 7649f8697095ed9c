#pragma once

// One value of a cache channel held in memory at one time: a number, or an
// array of samples. A value never frees its array; the channel that holds it
// does when it owns the data.

class otCacheData
{
public:
    // Names as written in description files.
    enum otCacheDataType : int
    {
        kUnknownData = 0,       // "UnknownData"
        kDouble = 1,            // "Double": one number per sample
        kDoubleArray = 2,       // "DoubleArray": 1 double per element
        kDoubleVectorArray = 3, // "DoubleVectorArray": 3 doubles per element
        kInt32Array = 4,        // "Int32Array": described only, never stored
        kFloatVectorArray = 5   // "FloatVectorArray": 3 floats per element
    };

    // Bytes of one array element of a type; 0 for the types without arrays
    // that this system stores.
    static unsigned elementSize(otCacheDataType type);
    static bool isArrayType(otCacheDataType type) { return elementSize(type) != 0; }

    otCacheData() : fTime(0) {}
    explicit otCacheData(int time) : fTime(time) {}
    otCacheData(const otCacheData&) = delete;
    otCacheData& operator=(const otCacheData&) = delete;
    virtual ~otCacheData() = default;

    virtual void* cacheData() const = 0;
    virtual double cacheValue() const = 0;
    virtual unsigned cacheLength() const { return 0; }

    int fTime;
};

class otNumericCacheData : public otCacheData
{
public:
    otNumericCacheData(double value, int time) : otCacheData(time), fValue(value) {}
    void* cacheData() const override { return nullptr; }
    double cacheValue() const override { return fValue; }

    double fValue;
};

class otPtrCacheData : public otCacheData
{
public:
    otPtrCacheData(void* data, unsigned length, int time) : otCacheData(time), fData(data), fLength(length) {}
    void* cacheData() const override { return fData; }
    double cacheValue() const override { return 0.0; }
    unsigned cacheLength() const override { return fLength; }

    void* fData;
    unsigned fLength;
};
