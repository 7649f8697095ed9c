/*
 * Holds parameter values of a C3D file as typed arrays, read from and written to a record's scope.
 * Conversions go through ViconElement and ViconStore, which switch on the run-time type, so
 * callers get a number in the type they ask for. An ownership mask tells the destructor what to
 * free: bit 1 for the sizes, bit 2 for the data. Copies and indexed rows share the pointers
 * without ownership, so they must not outlive the array they came from.
 */
#include "vqmtio/motion/c3d/VViconArray.h"

#include <cmath>
#include <cstring>
#include <limits>
#include <type_traits>

#include "vqmtio/motion/c3d/VIScope.h"
#include "vqmtio/motion/c3d/VOScope.h"
#include "vqmtio/motion/c3d/VViconLoaderBase.h"
#include "vqmtio/motion/c3d/VViconTag.h"

namespace {

// A floating value as T: truncated toward zero, and for integers kept
// inside T's range (NaN gives 0) instead of the undefined conversion.
template <typename T> T ViconFromFloating(double value)
{
    if (std::is_floating_point<T>::value)
        return static_cast<T>(value);
    if (std::isnan(value))
        return T(0);
    // The 64-bit maximum has no exact double and rounds up to 2^63, so the test below is >= rather
    // than >: at 2^63 the cast would already overflow. As an int16_t, 70000.0 gives 32767 and -2.9
    // gives -2.
    const double low = static_cast<double>(std::numeric_limits<T>::lowest());
    const double high = static_cast<double>(std::numeric_limits<T>::max());
    if (value <= low)
        return std::numeric_limits<T>::lowest();
    if (value >= high)
        return std::numeric_limits<T>::max();
    return static_cast<T>(value);
}

// Only floating sources are held at the ends of the range; an integer too wide for T keeps its low
// bits, so 300 as uint8_t gives 44.
template <typename T, typename S> T ViconCast(S value)
{
    if (std::is_floating_point<S>::value)
        return ViconFromFloating<T>(static_cast<double>(value));
    return static_cast<T>(value);
}

// Element i of data of the type, as T.
template <typename T> T ViconElement(const void* data, uint32_t type, long i)
{
    switch (type) {
    case VViconArray::eUnsigned8: return ViconCast<T>(static_cast<const uint8_t*>(data)[i]);
    case VViconArray::eUnsigned16: return ViconCast<T>(static_cast<const uint16_t*>(data)[i]);
    case VViconArray::eUnsigned32: return ViconCast<T>(static_cast<const uint32_t*>(data)[i]);
    case VViconArray::eUnsigned64: return ViconCast<T>(static_cast<int64_t>(static_cast<const uint64_t*>(data)[i]));
    case VViconArray::eSigned8:
    case VViconArray::eText: return ViconCast<T>(static_cast<const int8_t*>(data)[i]);
    case VViconArray::eSigned16: return ViconCast<T>(static_cast<const int16_t*>(data)[i]);
    case VViconArray::eSigned32: return ViconCast<T>(static_cast<const int32_t*>(data)[i]);
    case VViconArray::eSigned64: return ViconCast<T>(static_cast<const int64_t*>(data)[i]);
    case VViconArray::eFloat: return ViconCast<T>(static_cast<const float*>(data)[i]);
    case VViconArray::eDouble: return ViconCast<T>(static_cast<const double*>(data)[i]);
    default: return T(0);
    }
}

template <typename T> void ViconStore(void* data, uint32_t type, T value)
{
    switch (type) {
    case VViconArray::eUnsigned8: *static_cast<uint8_t*>(data) = ViconCast<uint8_t>(value); break;
    case VViconArray::eUnsigned16: *static_cast<uint16_t*>(data) = ViconCast<uint16_t>(value); break;
    case VViconArray::eUnsigned32: *static_cast<uint32_t*>(data) = ViconCast<uint32_t>(value); break;
    case VViconArray::eUnsigned64: *static_cast<uint64_t*>(data) = ViconCast<uint64_t>(value); break;
    case VViconArray::eSigned8:
    case VViconArray::eText: *static_cast<int8_t*>(data) = ViconCast<int8_t>(value); break;
    case VViconArray::eSigned16: *static_cast<int16_t*>(data) = ViconCast<int16_t>(value); break;
    case VViconArray::eSigned32: *static_cast<int32_t*>(data) = ViconCast<int32_t>(value); break;
    case VViconArray::eSigned64: *static_cast<int64_t*>(data) = ViconCast<int64_t>(value); break;
    case VViconArray::eFloat: *static_cast<float*>(data) = ViconCast<float>(value); break;
    case VViconArray::eDouble: *static_cast<double*>(data) = ViconCast<double>(value); break;
    default: break;
    }
}

} // namespace

// Copies the sizes but only borrows the data, hence ownership 1. A negative size counts as 0 and
// leaves no elements, while no dimensions at all mean a single value. operator[] relies on the
// extra entry of 1 after the last size.
VViconArray::VViconArray(uint32_t type, int dimensionCount, const int* sizes, void* data)
    : mData(data), mType(type), mDimensions(dimensionCount > 0 ? dimensionCount : 0)
{
    mSizes = new int[static_cast<size_t>(mDimensions) + 1];
    for (int i = 0; i < mDimensions; ++i)
        mSizes[i] = sizes != nullptr && sizes[i] > 0 ? sizes[i] : 0;
    mSizes[mDimensions] = 1;
    mOwnership = 1;
}

// At least one byte is allocated, so the pointer is set even for an array without elements. If the
// allocation throws, the sizes are still freed: the delegated constructor has finished, so the
// destructor runs.
VViconArray::VViconArray(void* data, uint32_t type, int dimensionCount, const int* sizes)
    : VViconArray(type, dimensionCount, sizes, data)
{
    if (mData == nullptr) {
        const long bytes = GetElementCount() * GetElementSize();
        mData = new unsigned char[static_cast<size_t>(bytes > 0 ? bytes : 1)]();
        mOwnership |= 2;
    }
}

VViconArray::VViconArray(const VViconArray& other)
    : mData(other.mData), mSizes(other.mSizes), mType(other.mType), mDimensions(other.mDimensions), mOwnership(0)
{
}

VViconArray::VViconArray(VIScope& scope)
{
    unsigned char typeByte = 0;
    unsigned char dimensions = 0;
    if (!scope.GetByte(typeByte) || typeByte == 0 || !scope.GetByte(dimensions))
        return;
    switch (static_cast<signed char>(typeByte)) {
    case 1: mType = eUnsigned8; break;
    case 2: mType = eSigned16; break;
    case 4: mType = eFloat; break;
    case -1: mType = eText; break;
    default: mType = eUnknown; break;
    }
    // A count of 0 stands for a single value and is kept as one dimension of size 1.
    mDimensions = dimensions == 0 ? 1 : dimensions;
    mSizes = new int[static_cast<size_t>(mDimensions) + 1];
    for (int i = 0; i <= mDimensions; ++i)
        mSizes[i] = 1;
    mOwnership = 1;
    if (dimensions != 0) {
        for (int i = 0; i < dimensions; ++i) {
            unsigned char size = 0;
            if (!scope.GetByte(size))
                size = 0;
            // The file gives the fastest varying dimension first: sizes 4, 10 for ten labels of
            // four characters end up as [10][4]. A missing size counts as 0, which empties the
            // array.
            mSizes[dimensions - 1 - i] = size;
        }
    }
    // The declared size is outside input: an array that could not fit in
    // a parameter section has no elements.
    // Elements are counted apart from bytes: an array of no known type has
    // elements of no size, and its count alone would outgrow a long.
    long bytes = GetElementSize();
    long elements = 1;
    for (int i = 0; i < mDimensions; ++i) {
        bytes *= mSizes[i];
        elements *= mSizes[i];
        // Testing after each factor keeps the products small, as a size is at most 255. Three
        // sizes of 255 for floats give 1020, 260100 and then 66325500 bytes, which is over the
        // limit and sets every size to 0.
        if (bytes > kMaxReadBytes || elements > kMaxReadBytes) {
            bytes = 0;
            for (int k = 0; k < mDimensions; ++k)
                mSizes[k] = 0;
            break;
        }
    }
    // An array that memory runs out for gives back its sizes: its
    // destructor does not run.
    try {
        mData = new unsigned char[static_cast<size_t>(bytes > 0 ? bytes : 1)]();
    } catch (...) {
        Clear();
        throw;
    }
    mOwnership |= 2;
    const long count = bytes > 0 ? GetElementCount() : 0;
    for (long i = 0; i < count; ++i) {
        if (mType == eUnsigned8 || mType == eText) {
            unsigned char c = 0;
            if (!scope.GetByte(c))
                break;
            static_cast<unsigned char*>(mData)[i] = c;
        } else if (mType == eSigned16) {
            short s = 0;
            if (!scope.GetShort(s))
                break;
            static_cast<int16_t*>(mData)[i] = s;
        } else if (mType == eFloat) {
            float f = 0.0f;
            if (!scope.GetFloat(f))
                break;
            static_cast<float*>(mData)[i] = f;
        } else {
            break;
        }
    }
}

VViconArray::~VViconArray()
{
    Clear();
}

void VViconArray::Clear()
{
    if (mOwnership & 1)
        delete[] mSizes;
    if (mOwnership & 2)
        delete[] static_cast<unsigned char*>(mData);
    mSizes = nullptr;
    mData = nullptr;
    mOwnership = 0;
}

long VViconArray::GetElementCount() const
{
    if (mSizes == nullptr)
        return 0;
    long count = 1;
    for (int i = 0; i < mDimensions; ++i)
        count *= mSizes[i];
    return count;
}

// The row shares this array's memory. In a [10][4] text array, row 3 has a rest of 4 and starts 3
// * 4 * 1 = 12 bytes in.
VViconArray VViconArray::operator[](int i) const
{
    VViconArray view(*this);
    if (mDimensions < 1 || i < 0 || i >= mSizes[0] || mData == nullptr) {
        view.mData = nullptr;
        view.mSizes = nullptr;
        view.mDimensions = 0;
        view.mType = eUnknown;
        return view;
    }
    long rest = 1;
    for (int k = 1; k < mDimensions; ++k)
        rest *= mSizes[k];
    view.mData = static_cast<unsigned char*>(mData) + static_cast<long>(i) * rest * GetElementSize();
    // For the last dimension this points at the trailing 1, and the row becomes a single value
    // with no dimensions.
    view.mSizes = mSizes + 1;
    view.mDimensions = mDimensions - 1;
    return view;
}

template <typename T> T VViconArray::Convert() const
{
    if (mData == nullptr || GetElementCount() < 1)
        return T(0);
    return ViconElement<T>(mData, mType, 0);
}

// The templates are defined in this file, so other files can link only the types listed here; a
// conversion operator for a new type needs its line as well.
template char VViconArray::Convert<char>() const;
template signed char VViconArray::Convert<signed char>() const;
template unsigned char VViconArray::Convert<unsigned char>() const;
template short VViconArray::Convert<short>() const;
template unsigned short VViconArray::Convert<unsigned short>() const;
template int VViconArray::Convert<int>() const;
template unsigned int VViconArray::Convert<unsigned int>() const;
template long long VViconArray::Convert<long long>() const;
template unsigned long long VViconArray::Convert<unsigned long long>() const;
template float VViconArray::Convert<float>() const;
template double VViconArray::Convert<double>() const;

double VViconArray::GetDouble(long i) const
{
    if (mData == nullptr || i < 0 || i >= GetElementCount())
        return 0.0;
    return ViconElement<double>(mData, mType, i);
}

long long VViconArray::GetInteger(long i) const
{
    if (mData == nullptr || i < 0 || i >= GetElementCount())
        return 0;
    return ViconElement<long long>(mData, mType, i);
}

// Writes the first element and reads it back, so the caller gets what was really kept: 2.7 put in
// a 16-bit integer array returns 2.0. Without storage or a known type the value comes back
// unchanged.
template <typename T> T VViconArray::Assign(T value)
{
    if (mData == nullptr || GetElementCount() < 1 || mType == eUnknown)
        return value;
    ViconStore<T>(mData, mType, value);
    return ViconElement<T>(mData, mType, 0);
}

template char VViconArray::Assign<char>(char);
template signed char VViconArray::Assign<signed char>(signed char);
template unsigned char VViconArray::Assign<unsigned char>(unsigned char);
template short VViconArray::Assign<short>(short);
template unsigned short VViconArray::Assign<unsigned short>(unsigned short);
template int VViconArray::Assign<int>(int);
template unsigned int VViconArray::Assign<unsigned int>(unsigned int);
template long long VViconArray::Assign<long long>(long long);
template unsigned long long VViconArray::Assign<unsigned long long>(unsigned long long);
template float VViconArray::Assign<float>(float);
template double VViconArray::Assign<double>(double);

// Mirrors the reading constructor. Types with no file form, such as eDouble or eSigned32, write
// nothing at all and still return 1.
int VViconArray::Write(VOScope& scope) const
{
    unsigned char typeByte = 0;
    switch (mType) {
    case eUnsigned8: typeByte = 1; break;
    // Both 16-bit types share type byte 2, which reading takes as signed: an unsigned 40000 comes
    // back as -25536, with the same bits.
    case eUnsigned16:
    case eSigned16: typeByte = 2; break;
    case eFloat: typeByte = 4; break;
    case eText: typeByte = 0xFF; break;
    default: return 1;
    }
    scope.PutByte(typeByte);
    long count = GetElementCount();
    // One element is written with a dimension count of 0, which reading turns back into one
    // dimension of size 1.
    if (mDimensions == 0 || (mDimensions == 1 && mSizes[0] == 1)) {
        scope.PutByte(0);
        count = 1;
    } else {
        // Count and sizes take one byte each, so none may exceed 255; the sizes go back to the
        // file's order.
        scope.PutByte(static_cast<unsigned char>(mDimensions));
        for (int i = mDimensions - 1; i >= 0; --i)
            scope.PutByte(static_cast<unsigned char>(mSizes[i]));
    }
    for (long i = 0; i < count && mData != nullptr; ++i) {
        switch (mType) {
        case eUnsigned8:
        case eText: scope.PutByte(static_cast<const unsigned char*>(mData)[i]); break;
        case eUnsigned16:
        case eSigned16: scope.PutShort(static_cast<const int16_t*>(mData)[i]); break;
        case eFloat: scope.PutFloat(static_cast<const float*>(mData)[i]); break;
        default: break;
        }
    }
    return 1;
}

// Writes a single 16-bit value and keeps where its word went, so that it can be rewritten. The
// caller owns the tag. The bytes go straight to the loader, so the scope's count is raised by
// hand.
VViconTag* VViconArray::WriteTag(VOScope& scope, short value)
{
    scope.mLoader->PutChar(static_cast<unsigned char>(2));
    scope.mLoader->PutChar(static_cast<unsigned char>(0));
    VViconTag* tag = scope.mLoader->PutShortTag(value);
    scope.mCount += 4;
    return tag;
}
