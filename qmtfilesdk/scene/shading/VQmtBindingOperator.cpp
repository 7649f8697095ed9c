/*
 * Evaluates a binding operator by finding its function by name and letting that function pull its
 * inputs back through the operator. Evaluate makes the function on first use and runs it; the
 * function asks EvaluateEntry for inputs, which reads a property or a constant, or calls Evaluate
 * on another operator. That recursion is bounded by a flag in each operator and by one counter
 * shared by them all. Creators have to be registered before an operator can find its function.
 */
#include "scene/shading/VQmtBindingOperator.h"

#include "object/VQmtSdkManager.h"
#include "object/datatypes/QmtDataTypes.h"
#include "object/datatypes/QmtValueServices.h"
#include "scene/attributes/QmtCloneHelpers.h"
#include "scene/shading/VQmtBindingOperatorFunctions.h"
#include "scene/shading/VQmtConstantEntryView.h"
#include "scene/shading/VQmtImplementation.h"
#include "scene/shading/VQmtOperatorEntryView.h"
#include "scene/shading/VQmtPropertyEntryView.h"

QMT_OBJECT_IMPLEMENT(VQmtBindingOperator)

const char* const VQmtBindingOperator::sFunctionName = "FunctionName";
const char* const VQmtBindingOperator::sTargetName = "TargetName";
const char* const VQmtBindingOperator::sDefaultFunctionName = "";
const char* const VQmtBindingOperator::sDefaultTargetName = "";

// ---- Registry -------------------------------------------------------------------

VQmtBindingOperator::FunctionRegistry::Map& VQmtBindingOperator::FunctionRegistry::Registry()
{
    // Built at the first call, so registration does not depend on the order in which static
    // objects of different source files are initialised.
    static Map registry;
    return registry;
}

void VQmtBindingOperator::FunctionRegistry::RegisterFunctionCreator(const FunctionCreatorBase& creator)
{
    const char* name = creator.GetFunctionName();
    if (name != nullptr) {
        // The map stores the name pointer and the creator's address, not copies, so both must stay
        // alive while registered. Inserting under a name already present changes nothing.
        Registry().insert(Map::value_type(name, &creator));
    }
}

void VQmtBindingOperator::FunctionRegistry::UnregisterFunctionCreator(const FunctionCreatorBase& creator)
{
    const char* name = creator.GetFunctionName();
    if (name != nullptr) {
        // Erasing a name that is not registered does nothing.
        Registry().erase(name);
    }
}

const VQmtBindingOperator::FunctionCreatorBase* VQmtBindingOperator::FunctionRegistry::Find(const char* name)
{
    if (name == nullptr) {
        return nullptr;
    }
    const Map::const_iterator found = Registry().find(name);
    return found != Registry().end() ? found->second : nullptr;
}

int VQmtBindingOperator::FunctionRegistry::GetCount()
{
    return static_cast<int>(Registry().size());
}

namespace {

// Applies the action to one creator of each built-in function, in
// registration order.
template <class Action>
void ForEachBuiltIn(Action action)
{
    // The creators are static because the registry keeps their addresses after this call returns.
    // Registering and unregistering pass the same function pointer type, so both use this one set
    // of objects.
    static const VQmtBindingOperator::FunctionCreator<VQmtAssignBOF> assign;
    static const VQmtBindingOperator::FunctionCreator<VQmtConditionalBOF> conditional;
    static const VQmtBindingOperator::FunctionCreator<VQmtSwitchBOF> switcher;
    static const VQmtBindingOperator::FunctionCreator<VQmtTRSToMatrixBOF> trsToMatrix;
    static const VQmtBindingOperator::FunctionCreator<VQmtAddBOF> add;
    static const VQmtBindingOperator::FunctionCreator<VQmtSubstractBOF> substract;
    static const VQmtBindingOperator::FunctionCreator<VQmtMultiplyBOF> multiply;
    static const VQmtBindingOperator::FunctionCreator<VQmtMultiplyDistBOF> multiplyDist;
    static const VQmtBindingOperator::FunctionCreator<VQmtOneOverXBOF> oneOverX;
    static const VQmtBindingOperator::FunctionCreator<VQmtPowerBOF> power;
    static const VQmtBindingOperator::FunctionCreator<VQmtDegreeToRadian> degreeToRadian;
    static const VQmtBindingOperator::FunctionCreator<VQmtVectorDegreeToVectorRadian> vectorDegreeToRadian;
    static const VQmtBindingOperator::FunctionCreator<VQmtSphericalToCartesianBOF> sphericalToCartesian;
    static const VQmtBindingOperator::FunctionCreator<VQmtIsYup> isYUp;
    static const VQmtBindingOperator::FunctionCreator<VQmtSymbolIDBOF> symbolId;
    static const VQmtBindingOperator::FunctionCreator<VQmtSpotDistributionChooserBOF> spotChooser;
    static const VQmtBindingOperator::FunctionCreator<VQmtNodePositionBOF> nodePosition;
    static const VQmtBindingOperator::FunctionCreator<VQmtNodeDirectionBOF> nodeDirection;
    // A new built-in function needs a creator above and an entry here; without the entry it is
    // never registered.
    const VQmtBindingOperator::FunctionCreatorBase* all[] = {
        &assign,
        &conditional,
        &switcher,
        &trsToMatrix,
        &add,
        &substract,
        &multiply,
        &multiplyDist,
        &oneOverX,
        &power,
        &degreeToRadian,
        &vectorDegreeToRadian,
        &sphericalToCartesian,
        &isYUp,
        &symbolId,
        &spotChooser,
        &nodePosition,
        &nodeDirection,
    };
    for (const VQmtBindingOperator::FunctionCreatorBase* creator : all) {
        action(*creator);
    }
}

} // namespace

// Calling this twice is harmless: the second round finds the names taken and leaves the map as it
// was.
void VQmtBindingOperator::RegisterFunctions()
{
    ForEachBuiltIn(FunctionRegistry::RegisterFunctionCreator);
}

// Functions that operators have already made are owned by those operators and keep working; only
// new lookups fail.
void VQmtBindingOperator::UnregisterFunctions()
{
    ForEachBuiltIn(FunctionRegistry::UnregisterFunctionCreator);
}

// ---- Object -----------------------------------------------------------------------

VQmtBindingOperator::VQmtBindingOperator(VQmtSdkManager& manager, const char* name)
    : VQmtBindingTableBase(manager, name), mFunction(nullptr), mEvaluating(false)
{
}

// The operator owns its function; deleting null is fine when it was never evaluated.
VQmtBindingOperator::~VQmtBindingOperator()
{
    delete mFunction;
}

int VQmtBindingOperator::Compare(VQmtObject* other, eQmtCompare mode)
{
    VQmtObject::Compare(other, mode);
    return 0;
}

// Only a full clone has entries and values assigned here, and that happens before it is connected
// to the container.
VQmtObject* VQmtBindingOperator::Clone(VQmtObject* container, ECloneType type) const
{
    VQmtBindingOperator* clone = QmtMakeClone(*this, type, type == eReferenceClone ? GetName() : "");
    if (clone != nullptr && type == eFullClone) {
        *clone = *this;
    }
    return QmtConnectClone(container, clone);
}

bool VQmtBindingOperator::ConstructProperties(bool forceSet)
{
    VQmtObject::ConstructProperties(forceSet);
    FunctionName.StaticInit(this, sFunctionName, DTString, VString(sDefaultFunctionName), forceSet);
    TargetName.StaticInit(this, sTargetName, DTString, VString(sDefaultTargetName), forceSet);
    return true;
}

// The function pointer is left out because each operator deletes its own; a shared pointer would
// be deleted twice. The evaluating flag is left out too, since it describes a call running on one
// particular object.
VQmtBindingOperator& VQmtBindingOperator::operator=(const VQmtBindingOperator& other)
{
    if (&other == this) {
        return *this;
    }
    VQmtBindingTableBase::operator=(other);
    FunctionName.Set(other.FunctionName.Get());
    TargetName.Set(other.TargetName.Get());
    return *this;
}

// ---- Evaluation -------------------------------------------------------------------

void VQmtBindingOperator::InstantiateFunction() const
{
    // A function once made is kept until the destructor. While no creator is found the pointer
    // stays null, so the next evaluation looks again and can succeed after a later registration.
    if (mFunction != nullptr) {
        return;
    }
    // The local copy keeps the text alive while its buffer is used for the lookup.
    const VString name = FunctionName.Get();
    const FunctionCreatorBase* creator = FunctionRegistry::Find(name.Buffer());
    if (creator != nullptr) {
        mFunction = creator->CreateFunction();
    }
}

namespace {

// Operators nested deeper than this (operator entries naming operators, as a
// file may chain them) are not evaluated, so the stack stays bounded.
const int kMaxNestedOperators = 256;
// Evaluations in progress over all operators, not per operator: with 256 running, the next one is
// refused.
int sNestedOperators = 0;

} // namespace

// Suppose A has an entry naming B, and B has one naming A. Evaluating A sets its flag and reaches
// B, which asks A again; A sees its flag and returns false, so B's input fails instead of the
// stack growing.
bool VQmtBindingOperator::Evaluate(const VQmtObject* target, EQmtType* resultType, void** result) const
{
    if (target == nullptr || resultType == nullptr || result == nullptr || mEvaluating ||
        sNestedOperators >= kMaxNestedOperators) {
        return false;
    }
    InstantiateFunction();
    if (mFunction == nullptr) {
        return false;
    }
    // Resets the flag and the counter on every way out, an exception included. Without that, the
    // operator would refuse all later evaluations and the shared counter would creep towards its
    // limit.
    struct Guard
    {
        bool& mFlag;
        explicit Guard(bool& flag) : mFlag(flag)
        {
            mFlag = true;
            ++sNestedOperators;
        }
        ~Guard()
        {
            mFlag = false;
            --sNestedOperators;
        }
    } guard(mEvaluating);
    // The guard is destroyed after this call returns, so the flag covers the whole run, nested
    // inputs included.
    return mFunction->Evaluate(this, target, resultType, result);
}

namespace {

// The implementation that the operator is connected to, or null.
VQmtImplementation* OwnerImplementation(const VQmtBindingOperator& op)
{
    // Takes the first connected implementation; the cast of a null result stays null, which
    // callers must check.
    return dynamic_cast<VQmtImplementation*>(op.GetRootProperty().GetDstObject(VQmtImplementation::ClassId, 0));
}

// Reads a property's value into a new value of its own type.
bool ReadProperty(const VQmtProperty& property, EQmtType* resultType, void** result)
{
    // Reference properties are refused along with invalid ones, as they have no value to copy out.
    if (!property.IsValid() || property.GetPropertyDataType().GetType() == eQmtReference) {
        return false;
    }
    const EQmtType type = property.GetPropertyDataType().GetType();
    void* value = qmtCreate(type);
    if (value == nullptr) {
        return false;
    }
    // The new value is freed here on failure, because the slots have not been written and the
    // caller could not free it.
    if (!property.Get(value, type)) {
        qmtDestroy(type, value);
        return false;
    }
    *resultType = type;
    *result = value;
    return true;
}

// The name may be a path through nested properties, split at the hierarchical separator.
// ReadProperty checks the validity of what is found.
VQmtProperty FindHierarchical(const VQmtProperty& parent, const char* name)
{
    return VQmtProperty(parent.GetPropertyHandle().Find(name, VQmtProperty::sHierarchicalSeparator));
}

} // namespace

// Finds the entry whose destination is the input's name, then lets the kind of its source decide
// where to read: the target's properties, another operator or the implementation's constants. A
// successful call leaves the caller owning the value.
bool VQmtBindingOperator::EvaluateEntry(const VQmtObject* target, const char* entryName, EQmtType* resultType,
                                        void** result) const
{
    if (target == nullptr || entryName == nullptr || resultType == nullptr || result == nullptr) {
        return false;
    }
    const VQmtBindingTableEntry* entry = GetEntryForDestination(entryName);
    if (entry == nullptr) {
        return false;
    }
    // The entry views take a non-const entry, hence the cast; here they are only asked whether
    // they match the entry's kind.
    VQmtBindingTableEntry* side = const_cast<VQmtBindingTableEntry*>(entry);
    if (VQmtPropertyEntryView(side, true, false).IsValid()) {
        return ReadProperty(FindHierarchical(target->GetRootProperty(), entry->GetSource()), resultType, result);
    }
    // The source is the other operator's target name, looked up in the implementation this
    // operator is connected to. An unconnected operator therefore cannot use such entries. The
    // same target is passed on, so the whole chain works on one object.
    if (VQmtOperatorEntryView(side, true, false).IsValid()) {
        const VQmtImplementation* implementation = OwnerImplementation(*this);
        const VQmtBindingOperator* other =
            implementation != nullptr ? implementation->GetOperatorByTargetName(entry->GetSource()) : nullptr;
        return other != nullptr && other->Evaluate(target, resultType, result);
    }
    // Constants are read like target properties, but the search starts at the implementation's
    // constants.
    if (VQmtConstantEntryView(side, true, false).IsValid()) {
        const VQmtImplementation* implementation = OwnerImplementation(*this);
        if (implementation == nullptr) {
            return false;
        }
        return ReadProperty(FindHierarchical(implementation->GetConstants(), entry->GetSource()), resultType, result);
    }
    // An entry of no known kind counts as a failed input.
    return false;
}

// The type must be the one reported with the value, since it selects how the value is destroyed.
void VQmtBindingOperator::FreeEvaluationResult(EQmtType type, void* value) const
{
    if (value != nullptr) {
        qmtDestroy(type, value);
    }
}
