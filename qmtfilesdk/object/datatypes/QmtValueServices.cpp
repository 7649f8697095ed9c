/*
 * Sizes, creates, destroys, converts and compares property values that are held behind void
 * pointers. The EQmtType number passed along is the sole clue to the object behind a pointer, so
 * it must match the type the value was created with. qmtCreate and qmtDestroy form a pair over the
 * SDK allocator, and QmtScratchValue avoids that allocator for plain values that fit its own
 * storage. qmtCopy picks a converter by source type, and the converter then switches on the
 * destination type. An unsupported pair answers false and leaves the destination untouched.
 */
#include "object/datatypes/QmtValueServices.h"

#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <new>
#include <type_traits>

#include "base/core/QmtSdkMemory.h"

// The vector converters and qmtValuesEqual view these as plain runs of doubles, so the components
// must stay contiguous and in order.
typedef qmtVectorTemplate2<double> qmtDouble2;
typedef qmtVectorTemplate3<double> qmtDouble3;
typedef qmtVectorTemplate4<double> qmtDouble4;

// The order must follow EQmtType. The sizes also set how many bytes a blob receives from a scalar
// or vector and how many doubles qmtValuesEqual compares, so a wrong entry would make those read
// too much or too little.
const size_t QmtTypeSizeOf[eQmtTypeCount] = {
    0,                  // undefined
    1,                  // bool
    sizeof(int),        // int
    sizeof(float),      // float
    sizeof(double),     // double
    sizeof(qmtDouble2), // two doubles
    sizeof(qmtDouble3), // three doubles
    sizeof(qmtDouble4), // four doubles
    sizeof(qmtMatrix4x4Storage),
    sizeof(int),         // enum
    sizeof(VString),     // string
    sizeof(VTime),       // time
    1,                   // reference
    sizeof(qmtBlob),     // blob
    sizeof(qmtDistance), // distance
    sizeof(qmtDateTime), // date-time
};

size_t QmtGetTypeSize(int type)
{
    if (type < 0 || type >= eQmtTypeCount)
        return 0;
    return QmtTypeSizeOf[type];
}

namespace {

// T() value-initialises, so numbers start at 0. The memory comes from QmtSdkMalloc and must go
// back through QmtSdkFree, not delete. A failed allocation gives null and no constructor runs.
template <class T>
void* CreateObject()
{
    void* memory = QmtSdkMalloc(sizeof(T));
    return memory ? new (memory) T() : nullptr;
}

// The destructor must run before the memory is freed. The value must not be null; qmtDestroy
// filters that case out.
template <class T>
void DestroyObject(void* value)
{
    static_cast<T*>(value)->~T();
    QmtSdkFree(value);
}

// Truncates toward zero, saturating outside the int range; NaN gives 0.
int ToInt(double value)
{
    // NaN fails both range tests below and would reach the cast, where converting it to int is
    // undefined. Examples: 3.9 gives 3, -3.9 gives -3 and 1e10 gives 2147483647.
    if (std::isnan(value))
        return 0;
    if (value >= 2147483647.0)
        return INT_MAX;
    if (value <= -2147483648.0)
        return INT_MIN;
    return static_cast<int>(value);
}

// Rounds to the nearest float; beyond the float range gives an infinity.
float ToFloat(double value)
{
    // The tests come first because casting a double outside the float range is undefined. NaN
    // fails both tests and passes through the cast as NaN.
    if (value > static_cast<double>(FLT_MAX))
        return HUGE_VALF;
    if (value < -static_cast<double>(FLT_MAX))
        return -HUGE_VALF;
    return static_cast<float>(value);
}

// Reads the byte as unsigned char, so any non-zero value counts as true; a bool object holding
// something other than 0 or 1 would be undefined to read.
bool ValueServicesReadBool(const void* source)
{
    return *static_cast<const unsigned char*>(source) != 0;
}

void ValueServicesWriteBool(void* destination, bool value)
{
    *static_cast<unsigned char*>(destination) = value ? 1 : 0;
}

// Copying bytes avoids any demand on the alignment of the source, but it suits plain types only.
// Strings, times, blobs and the like go through CopySame, which uses their assignment operator.
template <class T>
T Read(const void* source)
{
    T value;
    memcpy(&value, source, sizeof(T));
    return value;
}

template <class T>
void Write(void* destination, const T& value)
{
    memcpy(destination, &value, sizeof(T));
}

// Copies a value onto one of the same type.
template <class T>
bool CopySame(void* destination, const void* source)
{
    *static_cast<T*>(destination) = *static_cast<const T*>(source);
    return true;
}

// Assigns to an existing VString, so the destination must already be constructed, as qmtCreate
// leaves it.
bool WriteText(void* destination, const VString& text)
{
    *static_cast<VString*>(destination) = text;
    return true;
}

// Reads a value of T from text and writes it.
template <class T>
bool WriteParsed(void* destination, const char* text)
{
    // Left uninitialised because the int and double overloads of qmtCopyStr set it on every path.
    // Text that holds no number gives 0, and the answer is still true.
    T value;
    qmtCopyStr(value, text);
    Write(destination, value);
    return true;
}

// Puts a comma without a space between components, so three numbers give two commas.
VString JoinNumbers(const double* values, int count)
{
    VString text;
    for (int i = 0; i < count; ++i) {
        if (i > 0)
            text += ',';
        text += VString(values[i]);
    }
    return text;
}

// The blob is given the value's bytes as they lie in memory, so their order is that of the
// machine.
void SetBlobBytes(void* destination, const void* bytes, size_t size)
{
    static_cast<qmtBlob*>(destination)->Assign(bytes, static_cast<int>(size));
}

// Conversions from bool, int, enum, float and double, which all go through
// the number; the text and the blob bytes depend on the source type.
bool CopyFromScalar(void* destination, EQmtType destinationType, const void* source, EQmtType sourceType)
{
    // A double holds each 32-bit int and each float exactly, so nothing is lost by widening here;
    // loss can come only when narrowing to the destination.
    double number = 0.0;
    switch (sourceType) {
    case eQmtBool:
        number = ValueServicesReadBool(source) ? 1.0 : 0.0;
        break;
    case eQmtInteger:
    case eQmtEnum:
        number = Read<int>(source);
        break;
    case eQmtFloat:
        number = Read<float>(source);
        break;
    default:
        number = Read<double>(source);
        break;
    }

    switch (destinationType) {
    case eQmtBool:
        // A NaN counts as not 0.
        ValueServicesWriteBool(destination, sourceType == eQmtBool ? ValueServicesReadBool(source) : !(number == 0.0));
        return true;
    case eQmtInteger:
    case eQmtEnum:
        // Integers and enums share one representation, so the value is copied without a detour
        // through double.
        if (sourceType == eQmtInteger || sourceType == eQmtEnum)
            Write(destination, Read<int>(source));
        else
            Write(destination, ToInt(number));
        return true;
    case eQmtFloat:
        if (sourceType == eQmtFloat)
            Write(destination, Read<float>(source));
        else if (sourceType == eQmtInteger || sourceType == eQmtEnum)
            Write(destination, static_cast<float>(Read<int>(source)));
        else
            Write(destination, ToFloat(number));
        return true;
    case eQmtDouble:
        Write(destination, number);
        return true;
    // One number fills all components: 2.5 becomes (2.5, 2.5). Three doubles are filled the same
    // way, but four doubles have no case and answer false.
    case eQmtDouble2:
        Write(destination, qmtDouble2(number, number));
        return true;
    case eQmtDouble3:
        Write(destination, qmtDouble3(number, number, number));
        return true;
    case eQmtString:
    {
        VString& text = *static_cast<VString*>(destination);
        // A bool becomes a word instead of a digit, and qmtCopyStr reads back just the word true
        // as true. A float is formatted from its own value, not from the widened number.
        switch (sourceType) {
        case eQmtBool:
            text = ValueServicesReadBool(source) ? "true" : "false";
            break;
        case eQmtInteger:
        case eQmtEnum:
            text = VString(Read<int>(source));
            break;
        case eQmtFloat:
            text = VString(Read<float>(source));
            break;
        default:
            text = VString(number);
            break;
        }
        return true;
    }
    // Takes the bytes of the source itself, not of the widened number, so a bool gives one byte.
    case eQmtBlob:
        SetBlobBytes(destination, source, QmtTypeSizeOf[sourceType]);
        return true;
    default:
        return false;
    }
}

// Narrowing drops trailing components: (1, 2, 3, 4) becomes (1, 2, 3) as three doubles and 1 as a
// single double. Two doubles never widen to three or four.
bool CopyFromVector(void* destination, EQmtType destinationType, const void* source, EQmtType sourceType)
{
    const double* components = static_cast<const double*>(source);
    const int count = sourceType == eQmtDouble2 ? 2 : (sourceType == eQmtDouble3 ? 3 : 4);
    switch (destinationType) {
    case eQmtDouble:
        Write(destination, components[0]);
        return true;
    case eQmtDouble2:
        if (sourceType != eQmtDouble2)
            return false;
        memcpy(destination, source, sizeof(qmtDouble2));
        return true;
    case eQmtDouble3:
        if (sourceType == eQmtDouble2)
            return false;
        memcpy(destination, source, sizeof(qmtDouble3));
        return true;
    // With three source doubles, (1, 2, 3) copied onto (9, 9, 9, 1) gives (1, 2, 3, 1), so the
    // destination must already hold a meaningful fourth component.
    case eQmtDouble4:
        if (sourceType == eQmtDouble2)
            return false;
        // From three doubles the fourth component stays as it is.
        memcpy(destination, source, static_cast<size_t>(count) * sizeof(double));
        return true;
    case eQmtString:
        return WriteText(destination, JoinNumbers(components, count));
    case eQmtBlob:
        SetBlobBytes(destination, source, QmtTypeSizeOf[sourceType]);
        return true;
    default:
        return false;
    }
}

bool CopyFromMatrix(void* destination, EQmtType destinationType, const void* source)
{
    const double* elements = static_cast<const double*>(source);
    switch (destinationType) {
    case eQmtDouble:
        Write(destination, elements[0]);
        return true;
    case eQmtDouble44:
        memcpy(destination, source, sizeof(qmtMatrix4x4Storage));
        return true;
    case eQmtString:
        // Row 0 only, as a four-double value holding that row.
        return WriteText(destination, JoinNumbers(elements, 4));
    // The blob takes the whole matrix, unlike the text and the single double.
    case eQmtBlob:
        SetBlobBytes(destination, source, sizeof(qmtMatrix4x4Storage));
        return true;
    default:
        return false;
    }
}

bool CopyFromString(void* destination, EQmtType destinationType, const void* source)
{
    const VString& text = *static_cast<const VString*>(source);
    switch (destinationType) {
    // Parsed into a real bool first and then stored as a 0 or 1 byte, the form the other bool code
    // expects.
    case eQmtBool:
    {
        bool value;
        qmtCopyStr(value, text);
        ValueServicesWriteBool(destination, value);
        return true;
    }
    case eQmtInteger:
    case eQmtEnum:
        return WriteParsed<int>(destination, text);
    case eQmtDouble:
        return WriteParsed<double>(destination, text);
    case eQmtString:
        return CopySame<VString>(destination, source);
    case eQmtBlob:
        static_cast<qmtBlob*>(destination)->Assign(text.Buffer(), static_cast<int>(text.GetLen()));
        return true;
    // The one case here whose answer depends on the text: the result of fromString is passed on,
    // while the number cases answer true for any text.
    case eQmtDateTime:
        return static_cast<qmtDateTime*>(destination)->fromString(text);
    default:
        return false;
    }
}

bool CopyFromTime(void* destination, EQmtType destinationType, const void* source)
{
    const VTime& time = *static_cast<const VTime*>(source);
    switch (destinationType) {
    case eQmtDouble:
        Write(destination, time.GetSecondDouble());
        return true;
    case eQmtString:
    {
        char text[64];
        time.GetTimeString(text, sizeof(text), 5, VTime::eModeDefault, VTime::eProtocolDefault, 0.0);
        return WriteText(destination, text);
    }
    case eQmtTime:
        return CopySame<VTime>(destination, source);
    case eQmtBlob:
    {
        // The tick count is copied out first, so the blob holds that 64-bit number and not the
        // memory image of the VTime object.
        const int64_t ticks = time.Get();
        SetBlobBytes(destination, &ticks, sizeof(ticks));
        return true;
    }
    default:
        return false;
    }
}

bool CopyFromBlob(void* destination, EQmtType destinationType, const void* source)
{
    switch (destinationType) {
    // The text is a fixed marker that carries none of the bytes, so a blob cannot be restored from
    // it.
    case eQmtString:
        return WriteText(destination, "<blob>");
    case eQmtBlob:
        return CopySame<qmtBlob>(destination, source);
    default:
        return false;
    }
}

bool CopyFromDistance(void* destination, EQmtType destinationType, const void* source)
{
    const qmtDistance& distance = *static_cast<const qmtDistance*>(source);
    switch (destinationType) {
    // Write takes its byte count from the argument's type, so this case relies on internalValue
    // returning a float. The double case casts explicitly for the same reason.
    case eQmtFloat:
        Write(destination, distance.internalValue());
        return true;
    case eQmtDouble:
        Write(destination, static_cast<double>(distance.internalValue()));
        return true;
    // The text uses value() with its unit name, whereas the numeric cases above use
    // internalValue().
    case eQmtString:
        return WriteText(destination, VString(distance.value()) + " " + distance.unitName());
    case eQmtDistance:
        return CopySame<qmtDistance>(destination, source);
    default:
        return false;
    }
}

bool CopyFromDateTime(void* destination, EQmtType destinationType, const void* source)
{
    switch (destinationType) {
    case eQmtString:
        return WriteText(destination, static_cast<const qmtDateTime*>(source)->toString());
    case eQmtDateTime:
        return CopySame<qmtDateTime>(destination, source);
    default:
        return false;
    }
}

} // namespace

// Bool and reference get one zeroed byte, matching their size in QmtTypeSizeOf. Null means either
// a type without a value or a failed allocation. Free the result with qmtDestroy and the same
// type.
void* qmtCreate(EQmtType type)
{
    switch (type) {
    case eQmtBool:
    case eQmtReference:
        return QmtSdkCalloc(1, 1);
    case eQmtInteger:
    case eQmtEnum:
        return CreateObject<int>();
    case eQmtFloat:
        return CreateObject<float>();
    case eQmtDouble:
        return CreateObject<double>();
    case eQmtDouble2:
        return CreateObject<qmtDouble2>();
    case eQmtDouble3:
        return CreateObject<qmtDouble3>();
    case eQmtDouble4:
        return CreateObject<qmtDouble4>();
    case eQmtDouble44:
        return CreateObject<qmtMatrix4x4Storage>();
    case eQmtString:
        return CreateObject<VString>();
    case eQmtTime:
        return CreateObject<VTime>();
    case eQmtBlob:
        return CreateObject<qmtBlob>();
    case eQmtDistance:
        return CreateObject<qmtDistance>();
    case eQmtDateTime:
        return CreateObject<qmtDateTime>();
    default:
        return nullptr;
    }
}

namespace {

// Builds the value in the caller's storage when it fits and on the heap otherwise. Nobody runs a
// destructor for a value held in place, so the assertion rejects types that would need one.
template <class T>
void* CreateInPlace(unsigned char* storage, size_t size)
{
    static_assert(std::is_trivially_destructible<T>::value, "held in place without a destructor call");
    return sizeof(T) <= size ? new (storage) T() : CreateObject<T>();
}

} // namespace

QmtScratchValue::QmtScratchValue(EQmtType type) : mType(type), mValue(nullptr), mInPlace(true)
{
    switch (type) {
    case eQmtBool:
        mValue = CreateInPlace<bool>(mStorage, sizeof(mStorage));
        break;
    case eQmtInteger:
    case eQmtEnum:
        mValue = CreateInPlace<int>(mStorage, sizeof(mStorage));
        break;
    case eQmtFloat:
        mValue = CreateInPlace<float>(mStorage, sizeof(mStorage));
        break;
    case eQmtDouble:
        mValue = CreateInPlace<double>(mStorage, sizeof(mStorage));
        break;
    case eQmtDouble2:
        mValue = CreateInPlace<qmtDouble2>(mStorage, sizeof(mStorage));
        break;
    case eQmtDouble3:
        mValue = CreateInPlace<qmtDouble3>(mStorage, sizeof(mStorage));
        break;
    case eQmtDouble4:
        mValue = CreateInPlace<qmtDouble4>(mStorage, sizeof(mStorage));
        break;
    case eQmtDouble44:
        mValue = CreateInPlace<qmtMatrix4x4Storage>(mStorage, sizeof(mStorage));
        break;
    // Types that may need a destructor, and the reference byte, always come from qmtCreate. An
    // undefined type ends up with a null value.
    default:
        mInPlace = false;
        mValue = qmtCreate(type);
        break;
    }
    // A value that did not fit went to the heap, or is null after a failed allocation. Either way
    // the destructor must hand it to qmtDestroy, which accepts null.
    if (mInPlace && mValue != static_cast<void*>(mStorage))
        mInPlace = false;
}

QmtScratchValue::~QmtScratchValue()
{
    if (!mInPlace)
        qmtDestroy(mType, mValue);
}

// The type is tested before the pointer, so a bad type answers false even for null, while null
// with a valid type counts as done.
bool qmtDestroy(EQmtType type, void* value)
{
    if (type <= eQmtUndefined || type >= eQmtTypeCount)
        return false;
    if (!value)
        return true;
    switch (type) {
    case eQmtString:
        DestroyObject<VString>(value);
        break;
    case eQmtTime:
        DestroyObject<VTime>(value);
        break;
    case eQmtBlob:
        DestroyObject<qmtBlob>(value);
        break;
    case eQmtDistance:
        DestroyObject<qmtDistance>(value);
        break;
    case eQmtDateTime:
        DestroyObject<qmtDateTime>(value);
        break;
    // Plain numbers, vectors, the matrix and the one-byte values have no destructor to run, so
    // freeing the memory is enough.
    default:
        QmtSdkFree(value);
        break;
    }
    return true;
}

// The destination range is tested here, and the switch rejects bad source types. For example, a
// double of 2.7 copied to an int goes to CopyFromScalar, where ToInt gives 2.
bool qmtCopy(void* destination, EQmtType destinationType, const void* source, EQmtType sourceType)
{
    if (!destination || !source || destinationType <= eQmtUndefined || destinationType >= eQmtTypeCount)
        return false;
    switch (sourceType) {
    case eQmtBool:
    case eQmtInteger:
    case eQmtFloat:
    case eQmtDouble:
    case eQmtEnum:
        return CopyFromScalar(destination, destinationType, source, sourceType);
    case eQmtDouble2:
    case eQmtDouble3:
    case eQmtDouble4:
        return CopyFromVector(destination, destinationType, source, sourceType);
    case eQmtDouble44:
        return CopyFromMatrix(destination, destinationType, source);
    case eQmtString:
        return CopyFromString(destination, destinationType, source);
    case eQmtTime:
        return CopyFromTime(destination, destinationType, source);
    case eQmtBlob:
        return CopyFromBlob(destination, destinationType, source);
    case eQmtDistance:
        return CopyFromDistance(destination, destinationType, source);
    case eQmtDateTime:
        return CopyFromDateTime(destination, destinationType, source);
    default:
        // Undefined, reference and unknown types have no conversion.
        return false;
    }
}

// Only the exact lower-case word counts: True, 1 and null all give false. The answer is true
// regardless, so it does not show whether the text was recognised.
bool qmtCopyStr(bool& destination, const char* text)
{
    destination = text && strcmp(text, "true") == 0;
    return true;
}

bool qmtCopyStr(int& destination, const char* text)
{
    // Read as atoi reads, but clamped to the int range instead of overflowing.
    const long value = text ? strtol(text, nullptr, 10) : 0;
    // These tests matter where long is 64 bits wide; where it is 32 bits, strtol has already
    // clamped the value. Text such as 12abc gives 12.
    if (value > INT_MAX)
        destination = INT_MAX;
    else if (value < INT_MIN)
        destination = INT_MIN;
    else
        destination = static_cast<int>(value);
    return true;
}

// Reads the leading number and ignores the rest, so 1.5x gives 1.5. The decimal point that strtod
// accepts follows the current C locale.
bool qmtCopyStr(double& destination, const char* text)
{
    destination = text ? strtod(text, nullptr) : 0.0;
    return true;
}

// Both pointers must be valid and hold values of the given type; no null test is made. Undefined
// and reference types compare unequal even to themselves.
bool qmtValuesEqual(const void* a, const void* b, EQmtType type)
{
    switch (type) {
    // Compares raw bytes, so two true values match only because ValueServicesWriteBool stores
    // exactly 1.
    case eQmtBool:
        return *static_cast<const unsigned char*>(a) == *static_cast<const unsigned char*>(b);
    case eQmtInteger:
    case eQmtEnum:
        return *static_cast<const int*>(a) == *static_cast<const int*>(b);
    case eQmtFloat:
        return *static_cast<const float*>(a) == *static_cast<const float*>(b);
    case eQmtDouble:
    case eQmtDouble2:
    case eQmtDouble3:
    case eQmtDouble4:
    case eQmtDouble44:
    {
        // Gives 1 to 4 for the scalar and vectors and 16 for the matrix. Comparison is exact with
        // no tolerance: NaN equals nothing, itself included, while 0.0 equals -0.0.
        const int count = static_cast<int>(QmtTypeSizeOf[type] / sizeof(double));
        const double* x = static_cast<const double*>(a);
        const double* y = static_cast<const double*>(b);
        for (int i = 0; i < count; ++i)
            if (!(x[i] == y[i]))
                return false;
        return true;
    }
    case eQmtString:
        return *static_cast<const VString*>(a) == *static_cast<const VString*>(b);
    case eQmtTime:
        return static_cast<const VTime*>(a)->Get() == static_cast<const VTime*>(b)->Get();
    case eQmtBlob:
        return *static_cast<const qmtBlob*>(a) == *static_cast<const qmtBlob*>(b);
    case eQmtDistance:
        return *static_cast<const qmtDistance*>(a) == *static_cast<const qmtDistance*>(b);
    case eQmtDateTime:
        return *static_cast<const qmtDateTime*>(a) == *static_cast<const qmtDateTime*>(b);
    default:
        return false;
    }
}
