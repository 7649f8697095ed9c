#pragma once

#include "base/core/VString.h"
#include "object/datatypes/QmtTypes.h"
#include "object/properties/VQmtTypedProperty.h"
#include "scene/shading/VQmtBindingTableBase.h"

#include <cstring>
#include <map>

// A binding table evaluated by a named function: its entries name the
// function's inputs (by destination) and where each comes from (by source: a
// property of the target, another operator of the same implementation, or a
// constant of the implementation). "FunctionName" picks the function from a
// process-wide registry; "TargetName" is how operator entries refer to it.
//
// Values travel as a value type and a value made by qmtCreate; whoever
// receives one frees it with FreeEvaluationResult (or qmtDestroy), whether the
// call that produced it succeeded or not.
class VQmtBindingOperator : public VQmtBindingTableBase
{
    QMT_OBJECT_DECLARE(VQmtBindingOperator, VQmtBindingTableBase)

public:
    static const char* const sFunctionName;
    static const char* const sTargetName;
    static const char* const sDefaultFunctionName;
    static const char* const sDefaultTargetName;

    // The computation of an operator. It returns true having stored the
    // result's type and a new value, false without touching the slots
    // (except where a function says otherwise).
    class Function
    {
    public:
        virtual ~Function() {}
        virtual bool Evaluate(const VQmtBindingOperator* op, const VQmtObject* target, EQmtType* resultType,
                              void** result) const = 0;
    };

    // Makes the function registered under its name; the name text outlives
    // the registry.
    class FunctionCreatorBase
    {
    public:
        virtual const char* GetFunctionName() const = 0;
        virtual Function* CreateFunction() const = 0;

    protected:
        ~FunctionCreatorBase() {}
    };

    template <class T>
    class FunctionCreator : public FunctionCreatorBase
    {
    public:
        const char* GetFunctionName() const override { return T::FunctionName; }
        Function* CreateFunction() const override { return new T(); }
    };

    // Function name (exact, case-sensitive) to creator; neither is owned.
    // The first creator registered under a name keeps it; removal goes by
    // name whatever creator registered it.
    class FunctionRegistry
    {
    public:
        static void RegisterFunctionCreator(const FunctionCreatorBase& creator);
        static void UnregisterFunctionCreator(const FunctionCreatorBase& creator);
        // The creator registered under the name, or null.
        static const FunctionCreatorBase* Find(const char* name);
        static int GetCount();

    private:
        struct Less
        {
            bool operator()(const char* a, const char* b) const { return std::strcmp(a, b) < 0; }
        };
        typedef std::map<const char*, const FunctionCreatorBase*, Less> Map;
        static Map& Registry();
    };

    // The eighteen built-in functions; the manager's class start-up and
    // release call these.
    static void RegisterFunctions();
    static void UnregisterFunctions();

    int Compare(VQmtObject* other, eQmtCompare mode) override;
    // Kind 1 derives from this operator; kind 2 is a new unnamed operator
    // with copies of the entries and property values. Neither takes the
    // function object: a copy makes its own when first evaluated.
    VQmtObject* Clone(VQmtObject* container, ECloneType type) const override;
    bool ConstructProperties(bool forceSet) override;
    // Entries and property values, not the function object.
    VQmtBindingOperator& operator=(const VQmtBindingOperator& other);

    // Runs the function for the target. An operator that is reached again
    // while it is being evaluated (operator entries that loop back) answers
    // false instead of recursing, and so does one nested more than 256 deep.
    bool Evaluate(const VQmtObject* target, EQmtType* resultType, void** result) const;
    // The object's own evaluation of a property stays reachable.
    using VQmtObject::Evaluate;
    // The value of the input named entryName (an entry's destination), read
    // with the value type of the property it comes from, or the result of
    // the operator it names.
    bool EvaluateEntry(const VQmtObject* target, const char* entryName, EQmtType* resultType, void** result) const;
    // Makes the function named by "FunctionName" when there is none yet.
    void InstantiateFunction() const;
    // Frees a value; a null value is ignored.
    void FreeEvaluationResult(EQmtType type, void* value) const;

    VQmtTypedProperty<VString> FunctionName;
    VQmtTypedProperty<VString> TargetName;

protected:
    VQmtBindingOperator(VQmtSdkManager& manager, const char* name);
    ~VQmtBindingOperator() override;

private:
    mutable Function* mFunction;
    mutable bool mEvaluating;
};
