#pragma once

#include "base/core/VString.h"
#include "base/math/qmtVectorTemplate.h"
#include "object/datatypes/QmtTypes.h"

class VQmtBindingOperator;
class VQmtObject;

// How the operator functions read their inputs. Each input is evaluated
// through the operator (EvaluateEntry), converted by one of the readers and
// freed at once. An input of a type that a reader does not list still counts
// as evaluated; the reader then gives its neutral value (0, false, (0, 0, 0)
// or the empty text).
namespace qmtbof {

// One evaluated input value, freed when it goes out of scope.
class Input
{
public:
    Input(const VQmtBindingOperator& op, const VQmtObject& target, const char* name);
    ~Input();
    Input(const Input&) = delete;
    Input& operator=(const Input&) = delete;

    bool Ok() const { return mOk; }
    EQmtType Type() const { return mType; }
    const void* Value() const { return mValue; }

    float AsFloat() const;
    int AsInteger() const;
    bool AsBoolean() const;
    qmtVectorTemplate3<double> AsVector() const;
    VString AsText() const;
    // A distance's number in metres; 0 for any other type.
    double AsMetres() const;

private:
    double AsFloatOrDouble() const;

    bool mOk;
    EQmtType mType;
    void* mValue;
};

// Hands a new value of the type to the caller's slots.
template <class T>
bool Produce(EQmtType type, const T& value, EQmtType* resultType, void** result);

bool ProduceFloat(float value, EQmtType* resultType, void** result);
bool ProduceInt(int value, EQmtType* resultType, void** result);
bool ProduceDouble3(const qmtVectorTemplate3<double>& value, EQmtType* resultType, void** result);

// Evaluates "X" and "Y"; when both were evaluated, hands out the float that
// combine(x, y) makes of them.
template <class Combine>
bool CombineXY(const VQmtBindingOperator& op, const VQmtObject& target, EQmtType* resultType, void** result,
               Combine combine)
{
    const Input x(op, target, "X");
    const Input y(op, target, "Y");
    if (!x.Ok() || !y.Ok()) {
        return false;
    }
    return ProduceFloat(combine(x, y), resultType, result);
}

// Evaluates "X"; when it was evaluated, lets produce(x, resultType, result)
// hand out the result.
template <class Produce>
bool FromX(const VQmtBindingOperator& op, const VQmtObject& target, EQmtType* resultType, void** result,
           Produce produce)
{
    const Input x(op, target, "X");
    return x.Ok() && produce(x, resultType, result);
}

// Degrees to radians, the factor the angle functions use.
const double kDegreesToRadians = 0.017453292519943295;

} // namespace qmtbof
