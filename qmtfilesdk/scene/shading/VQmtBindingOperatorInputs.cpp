/*
 * Fetches an operator's inputs for the built-in functions, converts them to the type a function
 * wants and packs up its result. An Input evaluates one entry when constructed, owns the value and
 * frees it when destroyed; the As methods read it without changing it. They give zero, false or
 * empty text for a failed input or a type they do not convert, so a function that must tell
 * failure from zero has to check the input's success separately. The Produce functions go the
 * other way and hand a new value to the caller.
 */
#include "scene/shading/VQmtBindingOperatorInputs.h"

#include "base/containers/VQmtSymbol.h"
#include "object/datatypes/QmtValueServices.h"
#include "base/math/VQmtSystemUnit.h"
#include "scene/shading/VQmtBindingOperator.h"

namespace qmtbof {

Input::Input(const VQmtBindingOperator& op, const VQmtObject& target, const char* name)
    : mOk(false), mType(eQmtUndefined), mValue(nullptr)
{
    // The value starts as null, so a call that fails without writing the slots leaves nothing to
    // free.
    mOk = op.EvaluateEntry(&target, name, &mType, &mValue);
}

Input::~Input()
{
    // Tests the pointer and not the success flag, so a value left behind by a failed evaluation is
    // freed as well.
    if (mValue != nullptr) {
        qmtDestroy(mType, mValue);
    }
}

namespace {

// An unchecked cast: the caller must first have matched the stored type to T, as the switches
// below do.
template <class T>
const T& BindingOperatorInputsAs(const void* value)
{
    return *static_cast<const T*>(value);
}

// Puts commas between the numbers, without spaces and with none at the ends; three values give two
// commas.
VString Joined(const double* values, int count)
{
    VString text("");
    for (int i = 0; i < count; ++i) {
        if (i > 0) {
            text += ",";
        }
        text += VString(values[i]);
    }
    return text;
}

} // namespace

// Integers beyond 24 bits and doubles may lose precision here. Text and vectors are not converted
// and give 0.
float Input::AsFloat() const
{
    if (!mOk || mValue == nullptr) {
        return 0.0f;
    }
    switch (mType) {
    case eQmtBool:
        return BindingOperatorInputsAs<bool>(mValue) ? 1.0f : 0.0f;
    case eQmtInteger:
    case eQmtEnum:
        return static_cast<float>(BindingOperatorInputsAs<int>(mValue));
    case eQmtFloat:
        return BindingOperatorInputsAs<float>(mValue);
    case eQmtDouble:
        return static_cast<float>(BindingOperatorInputsAs<double>(mValue));
    case eQmtDistance:
    {
        // Distances come out in inches, whatever their own unit: 2.54 centimetres gives about 1.
        // The product is formed in double and narrowed once at the end.
        const qmtDistance& distance = BindingOperatorInputsAs<qmtDistance>(mValue);
        return static_cast<float>(static_cast<double>(distance.value()) *
                                  distance.unit().GetConversionFactorTo(VQmtSystemUnit::Inch));
    }
    default:
        return 0.0f;
    }
}

int Input::AsInteger() const
{
    if (!mOk || mValue == nullptr) {
        return 0;
    }
    switch (mType) {
    case eQmtBool:
        return BindingOperatorInputsAs<bool>(mValue) ? 1 : 0;
    case eQmtInteger:
    case eQmtEnum:
        return BindingOperatorInputsAs<int>(mValue);
    case eQmtFloat:
    case eQmtDouble:
    {
        // Truncated toward zero; numbers outside the int range saturate.
        const double value =
            mType == eQmtFloat ? BindingOperatorInputsAs<float>(mValue) : BindingOperatorInputsAs<double>(mValue);
        // Only NaN differs from itself. It must be caught first, because it fails both range tests
        // below and would reach the cast, which is undefined for it.
        if (!(value == value)) {
            return 0;
        }
        // Casting a number outside the int range is undefined, so 3e9 becomes 2147483647 here,
        // while 3.9 passes both tests and becomes 3, and -3.9 becomes -3.
        if (value >= 2147483647.0) {
            return 2147483647;
        }
        if (value <= -2147483648.0) {
            // Written as a subtraction because 2147483648 does not fit an int, so its negation
            // would not be an int constant.
            return -2147483647 - 1;
        }
        return static_cast<int>(value);
    }
    case eQmtString:
    {
        // Starts at 0, which remains the answer if the conversion stores nothing.
        int value = 0;
        qmtCopyStr(value, BindingOperatorInputsAs<VString>(mValue).Buffer());
        return value;
    }
    default:
        return 0;
    }
}

// Numbers are compared with zero without truncation, so 0.5 is true although AsInteger gives 0 for
// it.
bool Input::AsBoolean() const
{
    if (!mOk || mValue == nullptr) {
        return false;
    }
    switch (mType) {
    case eQmtBool:
        return BindingOperatorInputsAs<bool>(mValue);
    case eQmtInteger:
    case eQmtEnum:
        return BindingOperatorInputsAs<int>(mValue) != 0;
    case eQmtFloat:
        return BindingOperatorInputsAs<float>(mValue) != 0.0f;
    case eQmtDouble:
        return BindingOperatorInputsAs<double>(mValue) != 0.0;
    case eQmtString:
    {
        bool value = false;
        qmtCopyStr(value, BindingOperatorInputsAs<VString>(mValue).Buffer());
        return value;
    }
    default:
        return false;
    }
}

qmtVectorTemplate3<double> Input::AsVector() const
{
    qmtVectorTemplate3<double> vector(0.0, 0.0, 0.0);
    if (!mOk || mValue == nullptr) {
        return vector;
    }
    switch (mType) {
    case eQmtBool:
    case eQmtInteger:
    case eQmtEnum:
    case eQmtFloat:
    case eQmtDouble:
    {
        // A single number fills all three components: 2 becomes (2, 2, 2).
        const double number = AsFloatOrDouble();
        vector = qmtVectorTemplate3<double>(number, number, number);
        break;
    }
    case eQmtDouble3:
    {
        const qmtVectorTemplate3<double>& v = BindingOperatorInputsAs<qmtVectorTemplate3<double>>(mValue);
        vector = qmtVectorTemplate3<double>(v[0], v[1], v[2]);
        break;
    }
    case eQmtDouble4:
    {
        // The fourth component is dropped, with no division by it.
        const qmtVectorTemplate4<double>& v = BindingOperatorInputsAs<qmtVectorTemplate4<double>>(mValue);
        vector = qmtVectorTemplate3<double>(v[0], v[1], v[2]);
        break;
    }
    default:
        break;
    }
    return vector;
}

// Keeps double precision where AsFloat would round: the integer 16777217 stays exact here but
// becomes 16777216 as a float. It does not check for a missing value, so callers must do so first,
// as AsVector does.
double Input::AsFloatOrDouble() const
{
    switch (mType) {
    case eQmtBool:
        return BindingOperatorInputsAs<bool>(mValue) ? 1.0 : 0.0;
    case eQmtInteger:
    case eQmtEnum:
        return BindingOperatorInputsAs<int>(mValue);
    case eQmtFloat:
        return BindingOperatorInputsAs<float>(mValue);
    case eQmtDouble:
        return BindingOperatorInputsAs<double>(mValue);
    default:
        return 0.0;
    }
}

VString Input::AsText() const
{
    if (!mOk || mValue == nullptr) {
        return VString("");
    }
    switch (mType) {
    case eQmtBool:
        return VString(BindingOperatorInputsAs<bool>(mValue) ? "true" : "false");
    case eQmtInteger:
    case eQmtEnum:
        return VString(BindingOperatorInputsAs<int>(mValue));
    case eQmtFloat:
        return VString(BindingOperatorInputsAs<float>(mValue));
    case eQmtDouble:
        return VString(BindingOperatorInputsAs<double>(mValue));
    case eQmtDouble2:
    {
        const qmtVectorTemplate2<double>& v = BindingOperatorInputsAs<qmtVectorTemplate2<double>>(mValue);
        const double values[] = {v[0], v[1]};
        return Joined(values, 2);
    }
    case eQmtDouble3:
    {
        const qmtVectorTemplate3<double>& v = BindingOperatorInputsAs<qmtVectorTemplate3<double>>(mValue);
        const double values[] = {v[0], v[1], v[2]};
        return Joined(values, 3);
    }
    case eQmtDouble4:
    {
        const qmtVectorTemplate4<double>& v = BindingOperatorInputsAs<qmtVectorTemplate4<double>>(mValue);
        const double values[] = {v[0], v[1], v[2], v[3]};
        return Joined(values, 4);
    }
    case eQmtDouble44:
    {
        // The matrix is turned into text by the general value conversion, not by Joined.
        VString text("");
        qmtCopy(&text, eQmtString, mValue, eQmtDouble44);
        return text;
    }
    case eQmtString:
        return BindingOperatorInputsAs<VString>(mValue);
    case eQmtTime:
    {
        // The buffer is zeroed so that it already holds a valid empty string before the time is
        // written.
        char buffer[64] = {0};
        BindingOperatorInputsAs<VTime>(mValue).GetTimeString(buffer, sizeof(buffer), 5, VTime::eModeDefault,
                                                             VTime::eProtocolDefault, 0.0);
        return VString(buffer);
    }
    case eQmtBlob:
        // A fixed marker stands in for the bytes, which are not put into the text.
        return VString("<blob>");
    case eQmtDistance:
    {
        const qmtDistance& distance = BindingOperatorInputsAs<qmtDistance>(mValue);
        // The number is in the distance's own unit, followed by a space and that unit's text;
        // nothing is converted.
        VString text(distance.value());
        text += " ";
        text += distance.unit().GetScaleFactorAsString(true);
        return text;
    }
    case eQmtDateTime:
        return BindingOperatorInputsAs<qmtDateTime>(mValue).toString();
    default:
        return VString("");
    }
}

// Only a distance is accepted: 100 centimetres gives 1, while a plain number gives 0 because it
// carries no unit.
double Input::AsMetres() const
{
    if (!mOk || mValue == nullptr || mType != eQmtDistance) {
        return 0.0;
    }
    const qmtDistance& distance = BindingOperatorInputsAs<qmtDistance>(mValue);
    return static_cast<double>(distance.value()) * distance.unit().GetConversionFactorTo(VQmtSystemUnit::m);
}

// T must be the very type that qmtCreate makes for the given value type, since the assignment goes
// through an unchecked cast. The slots are written only once the value exists, so a failure leaves
// them untouched; after success the caller owns the value.
template <class T>
bool Produce(EQmtType type, const T& value, EQmtType* resultType, void** result)
{
    void* created = qmtCreate(type);
    if (created == nullptr) {
        return false;
    }
    *static_cast<T*>(created) = value;
    *resultType = type;
    *result = created;
    return true;
}

bool ProduceFloat(float value, EQmtType* resultType, void** result)
{
    return Produce(eQmtFloat, value, resultType, result);
}

bool ProduceInt(int value, EQmtType* resultType, void** result)
{
    return Produce(eQmtInteger, value, resultType, result);
}

bool ProduceDouble3(const qmtVectorTemplate3<double>& value, EQmtType* resultType, void** result)
{
    return Produce(eQmtDouble3, value, resultType, result);
}

// The template's body is visible only in this source file, so each type that other files pass to
// Produce needs an instantiation here, or linking fails. Float, int and three-component vectors
// have the wrappers above instead.
template bool Produce<bool>(EQmtType, const bool&, EQmtType*, void**);
template bool Produce<qmtVectorTemplate4<double>>(EQmtType, const qmtVectorTemplate4<double>&, EQmtType*, void**);
template bool Produce<qmtMatrix4x4Storage>(EQmtType, const qmtMatrix4x4Storage&, EQmtType*, void**);

} // namespace qmtbof
