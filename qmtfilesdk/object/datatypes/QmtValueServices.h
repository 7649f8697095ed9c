#pragma once

#include "base/core/VString.h"
#include "base/math/qmtVectorTemplate.h"
#include "base/time/VTime.h"
#include "object/datatypes/QmtTypes.h"
#include "object/datatypes/qmtBlob.h"
#include "object/datatypes/qmtDateTime.h"
#include "object/datatypes/qmtDistance.h"

// Making, freeing and converting property values given as an untyped buffer
// together with their basic value type.

// A new default value of the type (numbers 0, false, empty string, empty
// blob, zero time and date-time, 0 cm), from the library's allocator; null
// for type 0, for numbers above 15 and when memory runs out.
void* qmtCreate(EQmtType type);
inline void* qmtCreate(int type)
{
    return qmtCreate(static_cast<EQmtType>(type));
}

// Frees a value made by qmtCreate. False, freeing nothing, for type 0 and
// numbers above 15; true for a null value.
bool qmtDestroy(EQmtType type, void* value);
inline bool qmtDestroy(int type, void* value)
{
    return qmtDestroy(static_cast<EQmtType>(type), value);
}

// A default value of a basic type for the time of a scope, as qmtCreate
// makes it: the numeric types are held in place, the others come from
// qmtCreate. Get answers null where qmtCreate would.
class QmtScratchValue
{
public:
    explicit QmtScratchValue(EQmtType type);
    ~QmtScratchValue();
    QmtScratchValue(const QmtScratchValue&) = delete;
    QmtScratchValue& operator=(const QmtScratchValue&) = delete;

    void* Get() const { return mValue; }

private:
    EQmtType mType;
    void* mValue;
    bool mInPlace;
    alignas(16) unsigned char mStorage[16 * sizeof(double)];
};

// Copies or converts the source value into the destination. False, leaving
// the destination untouched, for a pair of types without a conversion.
bool qmtCopy(void* destination, EQmtType destinationType, const void* source, EQmtType sourceType);

// Equality of two values of one basic type, as the equality test of a set
// compares them. Floating-point values compare ordered (a NaN equals
// nothing); undefined and reference values never count as equal.
bool qmtValuesEqual(const void* a, const void* b, EQmtType type);

// Text readers; each answers true.
bool qmtCopyStr(bool& destination, const char* text);   // exactly "true"
bool qmtCopyStr(int& destination, const char* text);    // the leading decimal integer
bool qmtCopyStr(double& destination, const char* text); // the leading number

// Basic value type of the C++ value types.
template <class T>
struct QmtTypeOf;
template <>
struct QmtTypeOf<bool>
{
    static constexpr EQmtType kType = eQmtBool;
};
template <>
struct QmtTypeOf<int>
{
    static constexpr EQmtType kType = eQmtInteger;
};
template <>
struct QmtTypeOf<float>
{
    static constexpr EQmtType kType = eQmtFloat;
};
template <>
struct QmtTypeOf<double>
{
    static constexpr EQmtType kType = eQmtDouble;
};
template <>
struct QmtTypeOf<qmtVectorTemplate2<double>>
{
    static constexpr EQmtType kType = eQmtDouble2;
};
template <>
struct QmtTypeOf<qmtVectorTemplate3<double>>
{
    static constexpr EQmtType kType = eQmtDouble3;
};
template <>
struct QmtTypeOf<qmtVectorTemplate4<double>>
{
    static constexpr EQmtType kType = eQmtDouble4;
};
template <>
struct QmtTypeOf<qmtMatrix4x4Storage>
{
    static constexpr EQmtType kType = eQmtDouble44;
};
template <>
struct QmtTypeOf<VString>
{
    static constexpr EQmtType kType = eQmtString;
};
template <>
struct QmtTypeOf<VTime>
{
    static constexpr EQmtType kType = eQmtTime;
};
template <>
struct QmtTypeOf<qmtBlob>
{
    static constexpr EQmtType kType = eQmtBlob;
};
template <>
struct QmtTypeOf<qmtDistance>
{
    static constexpr EQmtType kType = eQmtDistance;
};
template <>
struct QmtTypeOf<qmtDateTime>
{
    static constexpr EQmtType kType = eQmtDateTime;
};

// The typed forms: destination first, source second, with the same
// conversions as the untyped form. An int converts as an int, not an enum.
template <class TDestination, class TSource>
bool qmtCopy(TDestination& destination, const TSource& source)
{
    return qmtCopy(&destination, QmtTypeOf<TDestination>::kType, &source, QmtTypeOf<TSource>::kType);
}
