#pragma once

#include <cstdint>

struct VIScope;
struct VOScope;
class VViconTag;

// A typed n-dimensional array of a C3D parameter value. The dimensions are
// kept in the reverse of the file's order (memory dimension 0 is the file's
// last), so a text array of n labels of length L is [n][L] and row i starts
// at element i * L; the last memory dimension varies fastest.
//
// Read arrays own their sizes and data; views over the caller's storage own
// nothing. An array whose dimensions multiply to zero, or that was read
// with an unknown type, has no elements: its conversions give 0.
class VViconArray
{
public:
    enum EType : uint32_t
    {
        eUnknown = 0,
        eUnsigned8 = 1,
        eUnsigned16 = 2,
        eUnsigned32 = 4,
        eUnsigned64 = 8,
        eSigned8 = 0x80000001u,
        eSigned16 = 0x80000002u,
        eSigned32 = 0x80000004u,
        eSigned64 = 0x80000008u,
        eText = 0x40000001u,
        eFloat = 0xA0000004u,
        eDouble = 0xA0000008u,
    };

    // The most bytes an array read from a file may hold: a record is at
    // most a parameter section long.
    static const long kMaxReadBytes = 1 << 20;

    // A view over the caller's sizes (dimension count of them, memory
    // order) and data.
    VViconArray(uint32_t type, int dimensionCount, const int* sizes, void* data);
    // An array that owns its sizes and, when data is null, its data.
    VViconArray(void* data, uint32_t type, int dimensionCount, const int* sizes);
    // Reads a parameter value from the record's scope.
    explicit VViconArray(VIScope& scope);
    ~VViconArray();

    VViconArray(const VViconArray& other);
    VViconArray& operator=(const VViconArray&) = delete;

    int GetDimensions() const { return mDimensions; }
    int GetSize(int i) const { return i >= 0 && i < mDimensions ? mSizes[i] : 0; }
    uint32_t GetType() const { return mType; }
    void* GetVectorPtr() const { return mData; }
    // The number of elements (1 for a single value).
    long GetElementCount() const;
    int GetElementSize() const { return static_cast<int>(mType & 0xF); }

    // Sub-array i along memory dimension 0 (a view); an empty view when i
    // is out of range.
    VViconArray operator[](int i) const;
    operator char*() const { return mType == eText ? static_cast<char*>(mData) : nullptr; }

    operator char() const { return Convert<char>(); }
    operator signed char() const { return Convert<signed char>(); }
    operator unsigned char() const { return Convert<unsigned char>(); }
    operator short() const { return Convert<short>(); }
    operator unsigned short() const { return Convert<unsigned short>(); }
    operator int() const { return Convert<int>(); }
    operator unsigned int() const { return Convert<unsigned int>(); }
    operator long long() const { return Convert<long long>(); }
    operator unsigned long long() const { return Convert<unsigned long long>(); }
    operator float() const { return Convert<float>(); }
    operator double() const { return Convert<double>(); }

    // Element i converted (0 beyond the elements).
    double GetDouble(long i) const;
    long long GetInteger(long i) const;

    template <typename T> T Assign(T value);

    int Write(VOScope& scope) const;
    static VViconTag* WriteTag(VOScope& scope, short value);

private:
    template <typename T> T Convert() const;
    void Clear();

    void* mData = nullptr;
    int* mSizes = nullptr;
    uint32_t mType = eUnknown;
    int mDimensions = 0;
    int mOwnership = 0;
};
