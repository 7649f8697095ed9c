/*
 * Forwards property calls to the property handle, which keeps the record, and adds what concerns
 * the owning object. Sets, reads and connections ask the owner first and can be refused by it,
 * while animation calls reach the owner only when it is animatable. Look-ups among connected
 * objects take one of two paths: a short list is walked directly, and the others go through a
 * reference-counted query whose filter selects a view of the connection point. Removal has a fixed
 * order: connections are undone first, then the owner is told, and the record is destroyed last.
 */
#include "object/properties/VQmtProperty.h"

#include "base/math/VQmtColor.h"
#include "object/VQmtConnectEvent.h"
#include "object/VQmtObject.h"
#include "object/datatypes/QmtDataTypes.h"
#include "object/properties/IQmtAnimatableOwner.h"
#include "object/queries/VQmtCriteria.h"
#include "object/queries/VQmtQueryClassId.h"
#include "object/queries/VQmtQueryOperator.h"
#include "object/queries/VQmtQueryProperty.h"

#include <cstring>
#include <vector>

const char* VQmtProperty::sHierarchicalSeparator = "|";

namespace {

// Before a connection is made: a type without a kind bit of a group gets
// the group's default kind.
kQmtConnectionType AdjustConnectionType(kQmtConnectionType type)
{
    // Each group is completed by itself: a type of 0 ends up with both eQmtConnectionType2 and
    // eQmtConnectionType4, while a type that already has a kind of one group only gains the
    // default of the other.
    if ((type & eQmtConnectionTypeGroup1) == 0) {
        type |= eQmtConnectionType2;
    }
    if ((type & eQmtConnectionTypeGroup2) == 0) {
        type |= eQmtConnectionType4;
    }
    return type;
}

// Whether a set changed the stored value; a side that could not be read
// never counts as unchanged.
bool ValueChanged(EQmtType type, const void* before, bool readBefore, const void* after, bool readAfter)
{
    // Erring this way costs at most a needless eSetDone; erring the other way could let the owner
    // miss a real change.
    if (!readBefore || !readAfter) {
        return true;
    }
    return !qmtValuesEqual(before, after, type);
}

// Decides, through ComparedType, which types CompareValue and CopyValue handle at all: for a type
// turned away here both return false. The last test also rejects numbers at or past the end of the
// enumeration.
bool HasValueComparison(EQmtType type)
{
    return type != eQmtUndefined && type != eQmtDouble2 && type != eQmtReference && type < eQmtTypeCount;
}

// The type values are read in to compare or copy them (an enum as its
// integer); undefined for a type without a comparison.
EQmtType ComparedType(EQmtType type)
{
    if (!HasValueComparison(type)) {
        return eQmtUndefined;
    }
    return type == eQmtEnum ? eQmtInteger : type;
}

// The flags carried over when a property is created from another. Create writes each one in the
// source's state, set or cleared, so the copy does not keep a differing start value. A flag that
// is not in this list is not copied.
const QmtPropertyFlags::eQmtPropertyFlags kCopiedFlags[] = {QmtPropertyFlags::eAnimatable, QmtPropertyFlags::eUser,
                                                            QmtPropertyFlags::eTemporary, QmtPropertyFlags::eAnimated,
                                                            QmtPropertyFlags::eReserved16};

} // namespace

// ---- Identity and structure -------------------------------------------------------

VQmtProperty::VQmtProperty(const VQmtProperty& parent, const char* name, const VQmtDataType& type, const char* label)
    : mPropertyHandle(VQmtPropertyHandle(parent.mPropertyHandle).Add(name, type))
{
    // A null label leaves the label as Add made it, while an empty text is stored like any other.
    if (label != nullptr) {
        mPropertyHandle.SetLabel(label);
    }
    // The owner comes from the parent and is told once the record and its label exist. Limits,
    // flags and the value of a copied property are not there yet at this point, since Create adds
    // them after this constructor returns.
    if (VQmtObject* owner = parent.GetQmtObject()) {
        owner->PropertyAdded(this);
    }
}

bool VQmtProperty::IsRoot() const
{
    // The page test keeps a handle without a page from passing for a root on its id alone.
    return mPropertyHandle.GetPage() != nullptr && mPropertyHandle.GetId() == 0;
}

bool VQmtProperty::SetParent(const VQmtProperty& parent)
{
    // A property can only move within its own object. Both owners may also be null: two properties
    // without an owner compare equal here, and the move is then left to the handle.
    if (GetQmtObject() != parent.GetQmtObject()) {
        return false;
    }
    return mPropertyHandle.SetParent(parent.mPropertyHandle);
}

VQmtProperty VQmtProperty::GetArrayItem(int index) const
{
    // A property counts as its own item 0; any other index, negative ones included, gives an
    // invalid property.
    return index == 0 ? *this : VQmtProperty();
}

namespace {

// The name where it is kept: the owner's for the root property, the property
// record's otherwise; null when there is none.
const char* KeptName(const VQmtProperty& property)
{
    // A root property whose page has no owner object falls back to the name in its record, like an
    // ordinary property.
    VQmtObject* owner = property.IsRoot() ? property.GetQmtObject() : nullptr;
    return owner != nullptr ? owner->GetName() : property.GetPropertyHandle().GetName();
}

} // namespace

VString VQmtProperty::GetName() const
{
    return VString(KeptName(*this));
}

// Hands out the kept text without building a VString. The text belongs to the owner or the record,
// so the pointer should not be held across a rename or a removal. A missing name comes back as an
// empty text, never as null.
const char* VQmtProperty::GetNameText() const
{
    const char* name = KeptName(*this);
    return name != nullptr ? name : "";
}

// Climbs to the root by recursion and leaves the root's own name out. For C below B below A below
// the root, A gives "A", B gives "A|B" and C gives "A|B|C". A missing parent ends the climb as
// well, so the root itself gives just its name.
VString VQmtProperty::GetHierarchicalName() const
{
    const VQmtProperty parent(mPropertyHandle.GetParent());
    if (!parent.IsValid() || parent.IsRoot()) {
        return GetName();
    }
    return parent.GetHierarchicalName() + sHierarchicalSeparator + GetName();
}

// Gives the label as it is stored; there is no fallback to the name when no label was set.
VString VQmtProperty::GetLabel(bool) const
{
    return VString(mPropertyHandle.GetLabel());
}

void VQmtProperty::SetLabel(VString label)
{
    mPropertyHandle.SetLabel(label);
}

VQmtDataType VQmtProperty::GetPropertyDataType() const
{
    return VQmtDataType(mPropertyHandle.GetTypeInfo());
}

const char* VQmtProperty::GetPropertyTypeName() const
{
    return mPropertyHandle.GetTypeInfo().GetName();
}

VQmtProperty::EUserPropertyType VQmtProperty::GetPropertyType() const
{
    return DataTypeToEUserPropertyType(GetPropertyDataType());
}

const char* VQmtProperty::GetPropertyTypeName(EUserPropertyType type)
{
    // Indexed directly by the type, so the order of the texts must follow the enumerators from
    // eUnidentified to eEnum, the range tested below. A type outside that range gets null, not
    // "Unidentified".
    static const char* const kNames[] = {"Unidentified", "Bool", "Real", "Color", "Integer", "Vector", "Enum"};
    if (type < eUnidentified || type > eEnum) {
        return nullptr;
    }
    return kNames[type];
}

// A type without a case here, eUnidentified among them, gives DTNone. The result is a reference to
// a shared data type object, not a new one.
const VQmtDataType& EUserPropertyTypeToDataType(VQmtProperty::EUserPropertyType type)
{
    switch (type) {
    case VQmtProperty::eBool:
        return DTBool;
    case VQmtProperty::eReal:
        return DTDouble;
    case VQmtProperty::eColor:
        return DTColor3;
    case VQmtProperty::eInteger:
        return DTInteger;
    case VQmtProperty::eVector:
        return DTDouble3;
    case VQmtProperty::eEnum:
        return DTEnum;
    case VQmtProperty::eMatrix:
        return DTDouble44;
    default:
        return DTNone;
    }
}

// Several data types fall into one user type, so going there and back can change the type: an
// eQmtFloat type gives eReal, which maps back to DTDouble, and DTColor4 gives eColor, which maps
// back to DTColor3.
VQmtProperty::EUserPropertyType DataTypeToEUserPropertyType(const VQmtDataType& type)
{
    // Colours must be recognised before the switch, which looks at the basic type alone: a colour
    // made of three or four doubles would come out of it as eVector.
    if (type.Valid() && (type == DTColor3 || type == DTColor4)) {
        return VQmtProperty::eColor;
    }
    switch (type.GetType()) {
    case eQmtBool:
        return VQmtProperty::eBool;
    case eQmtFloat:
    case eQmtDouble:
        return VQmtProperty::eReal;
    case eQmtInteger:
        return VQmtProperty::eInteger;
    case eQmtDouble3:
    case eQmtDouble4:
        return VQmtProperty::eVector;
    case eQmtEnum:
        return VQmtProperty::eEnum;
    case eQmtDouble44:
        return VQmtProperty::eMatrix;
    default:
        return VQmtProperty::eUnidentified;
    }
}

bool VQmtProperty::ModifyFlag(QmtPropertyFlags::eQmtPropertyFlags flag, bool value)
{
    return mPropertyHandle.ModifyFlags(flag, value);
}

bool VQmtProperty::GetFlag(QmtPropertyFlags::eQmtPropertyFlags flag) const
{
    return (mPropertyHandle.GetFlags() & static_cast<unsigned int>(flag)) != 0;
}

VQmtInheritType VQmtProperty::GetFlagInheritType(QmtPropertyFlags::eQmtPropertyFlags flag) const
{
    return mPropertyHandle.GetFlagsInheritType(flag, false);
}

bool VQmtProperty::SetFlagInheritType(QmtPropertyFlags::eQmtPropertyFlags flag, VQmtInheritType type)
{
    return mPropertyHandle.SetFlagsInheritType(flag, type);
}

// Only an explicit eQmtOverride counts as modified for a flag, which is stricter than the test
// Modified makes for the value.
bool VQmtProperty::ModifiedFlag(QmtPropertyFlags::eQmtPropertyFlags flag) const
{
    return mPropertyHandle.GetFlagsInheritType(flag, true) == eQmtOverride;
}

bool VQmtProperty::SetValueInheritType(VQmtInheritType type)
{
    return mPropertyHandle.SetValueInheritType(type);
}

VQmtInheritType VQmtProperty::GetValueInheritType() const
{
    return mPropertyHandle.GetValueInheritType(false);
}

bool VQmtProperty::Modified() const
{
    // Any answer but eQmtInherit counts. An inherit type that is neither eQmtInherit nor
    // eQmtOverride would thus make the value modified, while ModifiedFlag would say no for a flag.
    return mPropertyHandle.GetValueInheritType(true) != eQmtInherit;
}

bool VQmtProperty::HasMinLimit() const
{
    return mPropertyHandle.HasMin();
}

bool VQmtProperty::HasMaxLimit() const
{
    return mPropertyHandle.HasMax();
}

bool VQmtProperty::SetMinLimit(double limit)
{
    // The limit is handed over as a double together with its type, whatever the property's own
    // type is; fitting it to the property is the handle's work.
    return mPropertyHandle.SetMin(&limit, eQmtDouble);
}

bool VQmtProperty::SetMaxLimit(double limit)
{
    return mPropertyHandle.SetMax(&limit, eQmtDouble);
}

bool VQmtProperty::SetLimits(double minimum, double maximum)
{
    SetMinLimit(minimum);
    return SetMaxLimit(maximum);
}

double VQmtProperty::GetMinLimit() const
{
    // If the handle writes nothing, 0.0 is returned, which looks the same as a limit really set to
    // 0. HasMinLimit tells the two apart, and HasMaxLimit does so for the upper limit.
    double limit = 0.0;
    mPropertyHandle.GetMin(&limit, eQmtDouble);
    return limit;
}

double VQmtProperty::GetMaxLimit() const
{
    double limit = 0.0;
    mPropertyHandle.GetMax(&limit, eQmtDouble);
    return limit;
}

int VQmtProperty::AddEnumValue(const char* text)
{
    return mPropertyHandle.AddEnumValue(text);
}

void VQmtProperty::AddEnumValues(const char* const* texts, int count)
{
    mPropertyHandle.AddEnumValues(texts, count);
}

void VQmtProperty::InsertEnumValue(int index, const char* text)
{
    mPropertyHandle.InsertEnumValue(index, text);
}

int VQmtProperty::GetEnumCount()
{
    return mPropertyHandle.GetEnumCount();
}

void VQmtProperty::SetEnumValue(int index, const char* text)
{
    mPropertyHandle.SetEnumValue(index, text);
}

void VQmtProperty::RemoveEnumValue(int index)
{
    mPropertyHandle.RemoveEnumValue(index);
}

const char* VQmtProperty::GetEnumValue(int index)
{
    return mPropertyHandle.GetEnumValue(index);
}

bool VQmtProperty::SetUserTag(int tag)
{
    return mPropertyHandle.SetUserTag(tag);
}

int VQmtProperty::GetUserTag()
{
    return mPropertyHandle.GetUserTag();
}

bool VQmtProperty::SetUserDataPtr(void* data)
{
    return mPropertyHandle.SetUserData(data);
}

void* VQmtProperty::GetUserDataPtr()
{
    return mPropertyHandle.GetUserData();
}

// ---- Creation and destruction -----------------------------------------------------

VQmtProperty VQmtProperty::Create(const VQmtProperty& parent, const char* name, const VQmtDataType& type,
                                  const char* label, bool checkForDuplicate, bool* wasFound)
{
    // Cleared before the first early return, so the caller can rely on the answer even when the
    // parent is invalid.
    if (wasFound != nullptr) {
        *wasFound = false;
    }
    if (!parent.IsValid()) {
        return VQmtProperty();
    }
    if (checkForDuplicate) {
        // The search goes by name only. A property found this way is returned as it is, even when
        // its data type or label differs from the one asked for.
        const VQmtProperty found(parent.mPropertyHandle.Find(name, true));
        if (found.IsValid()) {
            if (wasFound != nullptr) {
                *wasFound = true;
            }
            return found;
        }
    }
    return VQmtProperty(parent, name, type, label);
}

VQmtProperty VQmtProperty::Create(VQmtObject* object, const char* name, const VQmtDataType& type, const char* label,
                                  bool checkForDuplicate, bool* wasFound)
{
    if (object == nullptr) {
        // The overload that takes a parent clears this itself, but it is not reached without an
        // object.
        if (wasFound != nullptr) {
            *wasFound = false;
        }
        return VQmtProperty();
    }
    return Create(object->GetRootProperty(), name, type, label, checkForDuplicate, wasFound);
}

// Copies the description first and the value last. The value goes through Set, so an owner that is
// notified of it finds the label, limits, flags, enum texts and user tag already in place. The
// user data pointer, child properties and connections of the source are not carried over.
VQmtProperty VQmtProperty::Create(const VQmtProperty& parent, VQmtProperty& source, bool checkForDuplicate)
{
    if (!parent.IsValid()) {
        return VQmtProperty();
    }
    const VString name = source.GetName();
    if (checkForDuplicate) {
        const VQmtProperty found(parent.mPropertyHandle.Find(name, true));
        // A property that already has the name is returned untouched: nothing of the source, not
        // even its value, is copied into it.
        if (found.IsValid()) {
            return found;
        }
    }
    VQmtProperty copy(parent, name, source.GetPropertyDataType(), "");
    copy.SetLabel(source.GetLabel());
    // The test is needed because GetMinLimit gives 0.0 when there is no limit; copying that
    // blindly would put a real lower limit of 0 on the copy. The same holds for the upper limit.
    if (source.HasMinLimit()) {
        copy.SetMinLimit(source.GetMinLimit());
    }
    if (source.HasMaxLimit()) {
        copy.SetMaxLimit(source.GetMaxLimit());
    }
    for (QmtPropertyFlags::eQmtPropertyFlags flag : kCopiedFlags) {
        copy.ModifyFlag(flag, source.GetFlag(flag));
    }
    // The texts are appended in index order. An enum value is copied as its integer, so the order
    // has to match for the copy to show the same text.
    const int enumCount = source.GetEnumCount();
    for (int i = 0; i < enumCount; ++i) {
        copy.AddEnumValue(source.GetEnumValue(i));
    }
    copy.SetUserTag(source.GetUserTag());
    // The result is not looked at. For a type CopyValue does not handle, such as eQmtReference,
    // the copy is still returned, only without the source's value.
    copy.CopyValue(source);
    return copy;
}

VQmtProperty VQmtProperty::Create(VQmtObject* object, VQmtProperty& source, bool checkForDuplicate)
{
    if (object == nullptr) {
        return VQmtProperty();
    }
    return Create(object->GetRootProperty(), source, checkForDuplicate);
}

// Works from the leaves upwards: the descendants' connections go first, then this property's own,
// then the owner is told, and the record goes last because the earlier steps still read it.
bool VQmtProperty::Destroy(bool, bool)
{
    if (!IsValid()) {
        return false;
    }
    VQmtPropertyPage* page = mPropertyHandle.GetPage();
    const int id = mPropertyHandle.GetId();
    // The root, id 0, and a property the page will not remove are left out here, so their
    // descendants stay connected.
    if (id != 0 && page->CanRemoveProperty(id)) {
        // The descendants go with the property: their connections are
        // undone first, the deepest first.
        std::vector<int> ids;
        page->GetSubtreeIds(id, ids);
        // Runs backwards and stops at the property's own id, whose connections DetachForRemoval
        // handles. This relies on the list starting with the property and naming a parent before
        // its children: for id 5 and the list 5, 8, 9 it handles 9, then 8, and ends at 5.
        for (auto it = ids.rbegin(); it != ids.rend() && *it != id; ++it) {
            // A temporary property on the same page, made only to reach the disconnect calls.
            // PropertyRemoved is not called for descendants here; the owner hears of the one
            // property being destroyed.
            VQmtProperty descendant{VQmtPropertyHandle(page, *it)};
            descendant.DisconnectAllSrc();
            descendant.DisconnectAllDst();
        }
    }
    DetachForRemoval();
    return mPropertyHandle.Destroy();
}

// Has to run while the property is still on its page, since both the disconnects and the owner's
// PropertyRemoved work on a property that can be read. It removes no record itself; that is left
// to the caller, as in Destroy.
void VQmtProperty::DetachForRemoval()
{
    if (!IsValid()) {
        return;
    }
    // Most properties of an object being destroyed were never connected and
    // have no connection point: one look-up answers for both sides.
    if (mPropertyHandle.GetConnectionPoint() != nullptr) {
        DisconnectAllSrc();
        DisconnectAllDst();
    }
    if (VQmtObject* owner = GetQmtObject()) {
        owner->PropertyRemoved(this);
    }
}

// ---- Values -----------------------------------------------------------------------

bool VQmtProperty::Set(const void* value, EQmtType type, bool checkValueEquality)
{
    // An invalid property, a value equal to the inherited one and a refusal by the owner all give
    // false, so a false result does not by itself mean that something failed.
    if (!IsValid()) {
        return false;
    }
    // A value equal to the one the property inherits changes nothing: no
    // one is asked nor told (the common case of a file's default values).
    if (checkValueEquality && mPropertyHandle.InheritsEqual(value, type)) {
        return false;
    }
    VQmtObject* owner = GetQmtObject();
    // The owner can refuse here, before anything is read or written. A property without an owner
    // has no one to ask.
    if (owner != nullptr && !owner->PropertyNotify(VQmtObject::eSetRequest, this)) {
        return false;
    }
    // No one waits for an eSetDone, so the readings before and after the set are left out.
    if (owner == nullptr) {
        return mPropertyHandle.Set(value, type, checkValueEquality);
    }
    // The owner hears of the set only when the value changed.
    const EQmtType ownType = mPropertyHandle.GetType();
    // The scratch values use the property's own type, not the caller's, so the comparison sees
    // what was really stored. If an integer property holding 3 is set to the double 3.2 and the
    // handle stores 3, both readings are 3 and the owner is not told.
    QmtScratchValue before(ownType);
    // Reads through the handle and not through this class's Get, which would send the owner an
    // eGetRequest in the middle of a set. When there is no scratch storage for the type,
    // readBefore is false, and ValueChanged then reports a change.
    const bool readBefore = before.Get() != nullptr && mPropertyHandle.Get(before.Get(), ownType);
    const bool result = mPropertyHandle.Set(value, type, checkValueEquality);
    QmtScratchValue after(ownType);
    const bool readAfter = after.Get() != nullptr && mPropertyHandle.Get(after.Get(), ownType);
    // A failed set is never announced. A set that succeeds without altering the value is not
    // announced either, though it still returns the handle's true.
    if (result && ValueChanged(ownType, before.Get(), readBefore, after.Get(), readAfter)) {
        owner->PropertyNotify(VQmtObject::eSetDone, this);
    }
    return result;
}

bool VQmtProperty::Get(void* value, EQmtType type) const
{
    if (!IsValid()) {
        return false;
    }
    if (VQmtObject* owner = GetQmtObject()) {
        // PropertyNotify takes a non-const pointer even for a read, hence the cast. A false answer
        // stops the read, and the caller's value is left unwritten.
        if (!owner->PropertyNotify(VQmtObject::eGetRequest, const_cast<VQmtProperty*>(this))) {
            return false;
        }
    }
    return mPropertyHandle.Get(value, type);
}

bool VQmtProperty::Get(void* value, EQmtType type, const VQmtEvaluationInfo* info) const
{
    // With an evaluation info the owner evaluates first, and the value is then read like any
    // other, including the eGetRequest. The answer of Evaluate is not used: when it is false, the
    // value the property holds is read all the same. An info without an owner to evaluate it gives
    // false.
    if (info != nullptr) {
        VQmtObject* owner = GetQmtObject();
        if (owner == nullptr) {
            return false;
        }
        // Evaluate wants a non-const property and this method is const, so a copy goes in; it
        // holds a handle on the same property.
        VQmtProperty self(*this);
        owner->Evaluate(self, info);
    }
    return Get(value, type);
}

bool VQmtProperty::Evaluate(const VQmtEvaluationInfo* info)
{
    VQmtObject* owner = GetQmtObject();
    return owner != nullptr && owner->Evaluate(*this, info);
}

// The typed setters name the EQmtType that fits their argument and leave any conversion to the
// handle. They ask for the equality check, so a value equal to the inherited one is not set, the
// owner is not notified, and false is returned.
bool VQmtProperty::SetDefaultValue(bool value)
{
    return Set(&value, eQmtBool, true);
}

bool VQmtProperty::SetDefaultValue(double value)
{
    return Set(&value, eQmtDouble, true);
}

bool VQmtProperty::SetDefaultValue(const VQmtColor& value)
{
    // Packed as red, green, blue, alpha. The colour overload of GetDefaultValue unpacks in the
    // same order, so the two have to change together.
    const qmtVectorTemplate4<double> color(value.mRed, value.mGreen, value.mBlue, value.mAlpha);
    return Set(&color, eQmtDouble4, true);
}

bool VQmtProperty::SetDefaultValue(int value)
{
    return Set(&value, eQmtInteger, true);
}

bool VQmtProperty::SetDefaultValue(double x, double y, double z)
{
    const qmtVectorTemplate3<double> vector(x, y, z);
    return Set(&vector, eQmtDouble3, true);
}

bool VQmtProperty::GetDefaultValue(bool& value) const
{
    return Get(&value, eQmtBool);
}

bool VQmtProperty::GetDefaultValue(double& value) const
{
    return Get(&value, eQmtDouble);
}

bool VQmtProperty::GetDefaultValue(VQmtColor& value) const
{
    qmtVectorTemplate4<double> color;
    // Read into a local first, so that a failed read leaves the caller's colour as it was.
    if (!Get(&color, eQmtDouble4)) {
        return false;
    }
    value.mRed = color[0];
    value.mGreen = color[1];
    value.mBlue = color[2];
    value.mAlpha = color[3];
    return true;
}

bool VQmtProperty::GetDefaultValue(int& value) const
{
    return Get(&value, eQmtInteger);
}

void VQmtProperty::GetDefaultValue(double& x, double& y, double& z) const
{
    // This getter has no result to report a failure with. It starts from zeros, so when nothing is
    // read the caller's three numbers become 0, 0, 0 and not leftover memory.
    qmtVectorTemplate3<double> vector(0.0, 0.0, 0.0);
    Get(&vector, eQmtDouble3);
    x = vector[0];
    y = vector[1];
    z = vector[2];
}

bool VQmtProperty::CompareValue(const VQmtProperty& other) const
{
    // Both sides are read in this property's type, so their data types may differ. The side the
    // call is made on can matter: if a double of 2.5 reads as the integer 2, it equals an integer
    // property holding 2 when asked from the integer's side, but not from the double's.
    const EQmtType type = ComparedType(mPropertyHandle.GetType());
    if (type == eQmtUndefined) {
        return false;
    }
    // A side that cannot be read never equals anything.
    QmtScratchValue mine(type);
    QmtScratchValue theirs(type);
    // Both reads go through Get, so each owner receives an eGetRequest and can refuse; a refusal
    // makes the result false.
    if (mine.Get() == nullptr || theirs.Get() == nullptr || !Get(mine.Get(), type) || !other.Get(theirs.Get(), type)) {
        return false;
    }
    return qmtValuesEqual(mine.Get(), theirs.Get(), type);
}

bool VQmtProperty::CopyValue(const VQmtProperty& other)
{
    // Stricter than CompareValue: the data types themselves must be equal, so no conversion takes
    // place between source and target.
    if (GetPropertyDataType() != other.GetPropertyDataType()) {
        return false;
    }
    const EQmtType type = ComparedType(mPropertyHandle.GetType());
    if (type == eQmtUndefined) {
        return false;
    }
    // A value that cannot be read is not copied as a zero.
    QmtScratchValue value(type);
    if (value.Get() == nullptr || !other.Get(value.Get(), type)) {
        return false;
    }
    // Goes through Set, so the owner can refuse the copy. With the equality check on, a source
    // value equal to the one this property inherits gives false although the two already agree.
    return Set(value.Get(), type, true);
}

// ---- Animation --------------------------------------------------------------------

namespace {

// The animatable object that owns the property, or null.
IQmtAnimatableOwner* AnimatableOwner(const VQmtProperty& property)
{
    // The cast goes sideways in the class tree: VQmtObject need not derive from the interface,
    // only the concrete class of the owner. dynamic_cast gives null for an owner that does not
    // implement it, and the animation calls then answer null.
    VQmtObject* owner = property.GetQmtObject();
    return owner != nullptr ? dynamic_cast<IQmtAnimatableOwner*>(owner) : nullptr;
}

} // namespace

VFCurveNode* VQmtProperty::GetVFCurveNode(bool createAsNeeded, const char* takeName)
{
    IQmtAnimatableOwner* owner = AnimatableOwner(*this);
    return owner != nullptr ? owner->GetPropertyCurveNode(*this, createAsNeeded, takeName) : nullptr;
}

VFCurveNode* VQmtProperty::CreateVFCurveNode(const char* takeName)
{
    IQmtAnimatableOwner* owner = AnimatableOwner(*this);
    return owner != nullptr ? owner->CreatePropertyCurveNode(*this, takeName) : nullptr;
}

VFCurve* VQmtProperty::GetVFCurve(const char* channel, const char* takeName)
{
    if (!IsValid()) {
        return nullptr;
    }
    IQmtAnimatableOwner* owner = AnimatableOwner(*this);
    return owner != nullptr ? owner->GetPropertyCurve(*this, channel, takeName) : nullptr;
}

VFCurve* VQmtProperty::GetVFCurve(const char* channel)
{
    // A null take name stands for the current take of the owner's scene.
    return GetVFCurve(channel, nullptr);
}

// ---- Connections ------------------------------------------------------------------

bool VQmtProperty::NotifyConnect(int kind, int side, const VQmtProperty& source, const VQmtProperty& destination) const
{
    // The source's owner hears the event first, then the destination's. Only the two request kinds
    // can be refused, and a refusal by the source's owner ends the matter before the destination's
    // owner is asked. For the other kinds both are told and the result is true, whatever they
    // answer.
    const VQmtConnectEvent event(kind, side, &source, &destination);
    VQmtObject* sourceOwner = source.GetQmtObject();
    VQmtObject* destinationOwner = destination.GetQmtObject();
    const bool request = kind == VQmtConnectEvent::eConnectRequest || kind == VQmtConnectEvent::eDisconnectRequest;
    const bool sourceAnswer = sourceOwner == nullptr || sourceOwner->ConnecNotify(event);
    if (request && !sourceAnswer) {
        return false;
    }
    // When both properties belong to one object, that object gets the same event twice, once for
    // each end.
    const bool destinationAnswer = destinationOwner == nullptr || destinationOwner->ConnecNotify(event);
    return !request || destinationAnswer;
}

// The events come in a fixed order: eConnectRequest, which either owner can refuse, then
// eAboutToConnect, then the connection itself, and eConnected only if the handle made it. An owner
// that prepares something on eAboutToConnect can therefore not count on an eConnected to follow.
bool VQmtProperty::ConnectSrc(const VQmtProperty& source, kQmtConnectionType type)
{
    if (!IsValid() || !source.IsValid() || GetQmtObject() == nullptr || source.GetQmtObject() == nullptr) {
        return false;
    }
    type = AdjustConnectionType(type);
    // Says on which end the call was made, here the destination. Source and destination keep their
    // places in the event either way, so an owner tells the two calls apart by the side alone.
    const int side = VQmtConnectEvent::eOnDestination;
    if (!NotifyConnect(VQmtConnectEvent::eConnectRequest, side, source, *this)) {
        return false;
    }
    NotifyConnect(VQmtConnectEvent::eAboutToConnect, side, source, *this);
    const bool result = mPropertyHandle.ConnectSrc(source.mPropertyHandle, type);
    if (result) {
        NotifyConnect(VQmtConnectEvent::eConnected, side, source, *this);
    }
    return result;
}

// Mirrors ConnectSrc: this property is the source here, so it comes first in the notices and the
// side is eOnSource. A change to the order of events in one of the two belongs in the other as
// well.
bool VQmtProperty::ConnectDst(const VQmtProperty& destination, kQmtConnectionType type)
{
    if (!IsValid() || !destination.IsValid() || GetQmtObject() == nullptr || destination.GetQmtObject() == nullptr) {
        return false;
    }
    type = AdjustConnectionType(type);
    const int side = VQmtConnectEvent::eOnSource;
    if (!NotifyConnect(VQmtConnectEvent::eConnectRequest, side, *this, destination)) {
        return false;
    }
    NotifyConnect(VQmtConnectEvent::eAboutToConnect, side, *this, destination);
    const bool result = mPropertyHandle.ConnectDst(destination.mPropertyHandle, type);
    if (result) {
        NotifyConnect(VQmtConnectEvent::eConnected, side, *this, destination);
    }
    return result;
}

bool VQmtProperty::ConnectSrcObject(VQmtObject* object, kQmtConnectionType type)
{
    // Objects connect through their root properties, so a connection between objects is an
    // ordinary property connection and goes through the same requests and notices.
    return object != nullptr && ConnectSrc(object->GetRootProperty(), type);
}

bool VQmtProperty::ConnectDstObject(VQmtObject* object, kQmtConnectionType type)
{
    return object != nullptr && ConnectDst(object->GetRootProperty(), type);
}

bool VQmtProperty::DisconnectSrc(const VQmtProperty& source)
{
    if (!IsValid() || !source.IsValid() || GetQmtObject() == nullptr || source.GetQmtObject() == nullptr) {
        return false;
    }
    const int side = VQmtConnectEvent::eOnDestination;
    // A refusal by either owner leaves the connection in place, which is why code that disconnects
    // many at once must cope with entries that stay.
    if (!NotifyConnect(VQmtConnectEvent::eDisconnectRequest, side, source, *this)) {
        return false;
    }
    NotifyConnect(VQmtConnectEvent::eAboutToDisconnect, side, source, *this);
    const bool result = mPropertyHandle.DisconnectSrc(source.mPropertyHandle);
    // Sent whatever the handle answered, unlike eConnected, so each eAboutToDisconnect is followed
    // by an eDisconnected. The result still tells whether the handle undid the connection.
    NotifyConnect(VQmtConnectEvent::eDisconnected, side, source, *this);
    return result;
}

bool VQmtProperty::DisconnectDst(const VQmtProperty& destination)
{
    if (!IsValid() || !destination.IsValid() || GetQmtObject() == nullptr || destination.GetQmtObject() == nullptr) {
        return false;
    }
    const int side = VQmtConnectEvent::eOnSource;
    if (!NotifyConnect(VQmtConnectEvent::eDisconnectRequest, side, *this, destination)) {
        return false;
    }
    NotifyConnect(VQmtConnectEvent::eAboutToDisconnect, side, *this, destination);
    const bool result = mPropertyHandle.DisconnectDst(destination.mPropertyHandle);
    NotifyConnect(VQmtConnectEvent::eDisconnected, side, *this, destination);
    return result;
}

bool VQmtProperty::DisconnectSrcObject(VQmtObject* object)
{
    return object != nullptr && DisconnectSrc(object->GetRootProperty());
}

bool VQmtProperty::DisconnectDstObject(VQmtObject* object)
{
    return object != nullptr && DisconnectDst(object->GetRootProperty());
}

bool VQmtProperty::IsConnectedSrc(const VQmtProperty& source) const
{
    return mPropertyHandle.IsConnectedSrc(source.mPropertyHandle);
}

bool VQmtProperty::IsConnectedDst(const VQmtProperty& destination) const
{
    return mPropertyHandle.IsConnectedDst(destination.mPropertyHandle);
}

bool VQmtProperty::IsConnectedSrcObject(const VQmtObject* object) const
{
    return object != nullptr && IsConnectedSrc(object->GetRootProperty());
}

bool VQmtProperty::IsConnectedDstObject(const VQmtObject* object) const
{
    return object != nullptr && IsConnectedDst(object->GetRootProperty());
}

namespace {

// A new query of the object filter of a class (VQmtObject without one),
// and-combined with the criteria's query when one is given.
VQmtQuery* MakeObjectQuery(const kQmtClassId* id, const VQmtCriteria* criteria)
{
    // The reference that comes with the new query belongs to this function. Without criteria it is
    // passed on to the caller; with criteria it is given back once the combined query exists, and
    // the caller gets the combined one. Either way the caller has one reference to release, which
    // WithQuery does.
    VQmtQuery* classQuery = VQmtQueryClassId::Create(id != nullptr ? *id : VQmtObject::ClassId);
    if (criteria == nullptr) {
        return classQuery;
    }
    VQmtQuery* combined = nullptr;
    try {
        combined = VQmtQueryOperator::Create(criteria->GetQuery(), eQmtQueryAnd, classQuery);
    } catch (...) {
        // Without this, a combination that throws would leave the class query with a reference
        // that no one gives back.
        classQuery->Unref();
        throw;
    }
    classQuery->Unref();
    return combined;
}

VQmtQuery* MakeCriteriaQuery(const VQmtCriteria& criteria)
{
    // The criteria keep their own reference. The extra one taken here is the one WithQuery
    // releases, so borrowed and newly made queries can be treated alike.
    return criteria.GetQuery()->Ref();
}

// Runs f with the query, then releases it, also when f fails.
template <class F>
auto WithQuery(VQmtQuery* query, F f) -> decltype(f(query))
{
    // The destructor runs after the result of f has been built, so f can use the query to its end.
    // The result must not point into the query, which may be gone once WithQuery returns.
    struct Release
    {
        VQmtQuery* mQuery;
        ~Release() { mQuery->Unref(); }
    } release{query};
    return f(query);
}

// Up to this many connections on a side, the objects of a class among them
// are found by walking the point's own list. That is cheaper than the
// filtered view a query would make, which every later connection of the
// point keeps up to date and which is freed only with the point. Longer
// lists go through the view, which reaches an entry by its index without
// a walk.
constexpr int kWalkObjectsUpTo = 16;

// Whether the point's list on the side is short enough to walk.
bool IsWalkable(const VQmtConnectionPoint& point, bool sources)
{
    // The whole list on the side counts, not just the objects of the class: 20 connections with 2
    // matching objects among them go through the view, while exactly 16 connections are still
    // walked.
    return (sources ? point.GetSrcCount() : point.GetDstCount()) <= kWalkObjectsUpTo;
}

// The property's connection point when its list on the side is short
// enough to walk; else null.
const VQmtConnectionPoint* WalkablePoint(const VQmtPropertyHandle& handle, bool sources)
{
    const VQmtConnectionPoint* point = handle.GetConnectionPoint();
    // Null has two meanings here, no connection point at all or a list too long to walk, so a
    // caller that falls back to a query must still test for a missing point.
    return point != nullptr && IsWalkable(*point, sources) ? point : nullptr;
}

// Calls visit(object) for the objects of the class among the point's
// sources (destinations), in the list's order, until it answers false: the
// objects a view of the class would list.
template <class Visit>
void WalkObjects(const VQmtConnectionPoint& point, bool sources, const kQmtClassId& id, Visit visit)
{
    // The count is read once, so visit must not connect or disconnect anything on this point
    // during the walk.
    const int count = sources ? point.GetSrcCount() : point.GetDstCount();
    for (int i = 0; i < count; ++i) {
        VQmtConnectionPoint* other = sources ? point.GetSrc(i) : point.GetDst(i);
        // Null entries and entries without user data are passed over before a property handle is
        // made from them. They do not reach visit, so they do not use up an index in ObjectAt.
        if (other == nullptr || other->GetUserData() == nullptr) {
            continue;
        }
        const VQmtProperty property(VQmtPropertyHandle::FromConnectionPoint(other));
        // Gives null for an entry that is not an object of the class; the walk then simply goes on
        // with the next one.
        VQmtObject* object = VQmtQueryClassId::ObjectOfClass(property, id);
        if (object != nullptr && !visit(object)) {
            return;
        }
    }
}

int CountObjects(const VQmtConnectionPoint& point, bool sources, const kQmtClassId& id)
{
    int count = 0;
    WalkObjects(point, sources, id, [&](VQmtObject*) {
        ++count;
        return true;
    });
    return count;
}

// The index-th object of the class, null outside the range.
VQmtObject* ObjectAt(const VQmtConnectionPoint& point, bool sources, const kQmtClassId& id, int index)
{
    VQmtObject* found = nullptr;
    int at = 0;
    WalkObjects(point, sources, id, [&](VQmtObject* object) {
        // Counts matching objects only. With index 2, the first two matches raise the counter to 2
        // and the walk goes on; the third finds 2 not below 2, is kept and ends the walk. With too
        // few matches, found stays null.
        if (at++ < index) {
            return true;
        }
        found = object;
        return false;
    });
    // A negative index makes the walk stop at the first match, so that match has to be thrown away
    // here.
    return index >= 0 ? found : nullptr;
}

} // namespace

int VQmtProperty::CountThrough(VQmtQuery* query, bool sources) const
{
    // Without a query the filter is null, which stands for the unfiltered list of the side.
    VQmtConnectionPointFilter* filter = query != nullptr ? query->GetFilter() : nullptr;
    return sources ? mPropertyHandle.GetSrcCount(filter) : mPropertyHandle.GetDstCount(filter);
}

VQmtProperty VQmtProperty::GetThrough(VQmtQuery* query, bool sources, int index) const
{
    VQmtConnectionPointFilter* filter = query != nullptr ? query->GetFilter() : nullptr;
    // The index counts within the filtered list, so it goes with the result of CountThrough only
    // for the same query and the same side.
    return VQmtProperty(sources ? mPropertyHandle.GetSrc(filter, index) : mPropertyHandle.GetDst(filter, index));
}

VQmtProperty VQmtProperty::FindThrough(VQmtQuery* query, bool sources, const char* name, int startIndex) const
{
    // Besides finding nothing, this keeps a null pointer away from strcmp.
    if (name == nullptr) {
        return VQmtProperty();
    }
    const int count = CountThrough(query, sources);
    // The start is a position in the filtered list, not in the whole one. A negative start counts
    // as 0, and one at or past the count finds nothing.
    for (int i = startIndex < 0 ? 0 : startIndex; i < count; ++i) {
        const VQmtProperty candidate = GetThrough(query, sources, i);
        // The match is exact, upper and lower case included. For an object's root property GetName
        // gives the object's name, which is how the object searches below find objects by name.
        // The temporary VString lives until the comparison is done.
        if (strcmp(candidate.GetName(), name) == 0) {
            return candidate;
        }
    }
    return VQmtProperty();
}

bool VQmtProperty::DisconnectAllThrough(VQmtQuery* query, bool sources)
{
    const int count = CountThrough(query, sources);
    // Runs from the end because a disconnect takes an entry out of the list. Going forwards over
    // entries 0, 1 and 2, removing 0 would move 1 into its place, and the next step would land on
    // the former 2 and miss 1. An entry that stays because an owner refused does no harm to the
    // backward count.
    for (int i = count - 1; i >= 0; --i) {
        const VQmtProperty other = GetThrough(query, sources, i);
        if (!other.IsValid()) {
            continue;
        }
        // Uses the public disconnect calls and not the handle, so for each connection the owners
        // of both ends are asked and told.
        if (sources) {
            DisconnectSrc(other);
        } else {
            DisconnectDst(other);
        }
    }
    return false;
}

int VQmtProperty::GetSrcCount() const
{
    return CountThrough(nullptr, true);
}

int VQmtProperty::GetSrcCount(const VQmtCriteria& criteria) const
{
    // The criteria's query is used by itself. No class filter is added, as it is in the object
    // counts below, so what is counted depends on the criteria alone.
    return WithQuery(MakeCriteriaQuery(criteria), [&](VQmtQuery* q) { return CountThrough(q, true); });
}

int VQmtProperty::GetDstCount() const
{
    return CountThrough(nullptr, false);
}

int VQmtProperty::GetDstCount(const VQmtCriteria& criteria) const
{
    return WithQuery(MakeCriteriaQuery(criteria), [&](VQmtQuery* q) { return CountThrough(q, false); });
}

VQmtProperty VQmtProperty::GetSrc(int index) const
{
    return GetThrough(nullptr, true, index);
}

VQmtProperty VQmtProperty::GetSrc(const VQmtCriteria& criteria, int index) const
{
    return WithQuery(MakeCriteriaQuery(criteria), [&](VQmtQuery* q) { return GetThrough(q, true, index); });
}

VQmtProperty VQmtProperty::GetDst(int index) const
{
    return GetThrough(nullptr, false, index);
}

VQmtProperty VQmtProperty::GetDst(const VQmtCriteria& criteria, int index) const
{
    return WithQuery(MakeCriteriaQuery(criteria), [&](VQmtQuery* q) { return GetThrough(q, false, index); });
}

// A property without a connection point counts nothing: no query is made
// for it.
#define QMT_OBJECT_COUNT(Name, sources)                                                                                \
    int VQmtProperty::Name() const                                                                                     \
    {                                                                                                                  \
        return Name(VQmtObject::ClassId);                                                                              \
    }                                                                                                                  \
    int VQmtProperty::Name(const VQmtCriteria& criteria) const                                                         \
    {                                                                                                                  \
        if (mPropertyHandle.GetConnectionPoint() == nullptr)                                                           \
            return 0;                                                                                                  \
        return WithQuery(MakeObjectQuery(nullptr, &criteria), [&](VQmtQuery* q) { return CountThrough(q, sources); }); \
    }                                                                                                                  \
    int VQmtProperty::Name(const kQmtClassId& id) const                                                                \
    {                                                                                                                  \
        const VQmtConnectionPoint* point = mPropertyHandle.GetConnectionPoint();                                       \
        if (point == nullptr)                                                                                          \
            return 0;                                                                                                  \
        if (IsWalkable(*point, sources))                                                                               \
            return CountObjects(*point, sources, id);                                                                  \
        return WithQuery(MakeObjectQuery(&id, nullptr), [&](VQmtQuery* q) { return CountThrough(q, sources); });       \
    }                                                                                                                  \
    int VQmtProperty::Name(const kQmtClassId& id, const VQmtCriteria& criteria) const                                  \
    {                                                                                                                  \
        if (mPropertyHandle.GetConnectionPoint() == nullptr)                                                           \
            return 0;                                                                                                  \
        return WithQuery(MakeObjectQuery(&id, &criteria), [&](VQmtQuery* q) { return CountThrough(q, sources); });     \
    }

// Defines the four overloads for sources. Only the one given just a class can walk a short list,
// because the walk tests nothing but the class; the one without arguments calls it with
// VQmtObject's class. Those with criteria need a query at any length.
QMT_OBJECT_COUNT(GetSrcObjectCount, true)

std::vector<VQmtObject*> VQmtProperty::GetSrcObjects() const
{
    std::vector<VQmtObject*> objects;
    // A missing point and a list of more than 16 entries both go on to the query below, where a
    // missing point gives an empty result.
    if (const VQmtConnectionPoint* walked = WalkablePoint(mPropertyHandle, true)) {
        WalkObjects(*walked, true, VQmtObject::ClassId, [&](VQmtObject* object) {
            objects.push_back(object);
            return true;
        });
        return objects;
    }
    return WithQuery(MakeObjectQuery(nullptr, nullptr), [&](VQmtQuery* query) {
        VQmtConnectionPoint* point = mPropertyHandle.GetConnectionPoint();
        VQmtConnectionPointFilter* filter = query->GetFilter();
        // From here on the point is the filtered view, so the count and the indexes below cover
        // matching entries only. Taking the view once lets the loop read it directly, without
        // handing the filter over again for each entry. If the query has no filter, the point's
        // own list is read.
        if (point != nullptr && filter != nullptr)
            point = point->SubConnectGetOrCreate(filter);
        if (point != nullptr) {
            const int count = point->GetSrcCount();
            objects.reserve(static_cast<size_t>(count));
            for (int i = 0; i < count; ++i)
                objects.push_back(
                    VQmtProperty(VQmtPropertyHandle::FromConnectionPoint(point->GetSrc(i))).GetQmtObject());
        }
        return objects;
    });
}

// Makes the view of a class ahead of its use. The query is released at the end, while the view
// stays with the point for later look-ups by that filter. Class look-ups still walk a short list
// and do not consult the view, so it pays only for longer ones. Without a connection point nothing
// is made.
void VQmtProperty::KeepSrcObjectList(const kQmtClassId& id) const
{
    VQmtConnectionPoint* point = mPropertyHandle.GetConnectionPoint();
    if (point == nullptr)
        return;
    WithQuery(MakeObjectQuery(&id, nullptr), [&](VQmtQuery* query) {
        if (VQmtConnectionPointFilter* filter = query->GetFilter())
            point->SubConnectGetOrCreate(filter);
        return 0;
    });
}

// The counterpart of KeepSrcObjectList, though it also removes views that look-ups through a query
// have made. A view that is needed afterwards is created again on demand.
void VQmtProperty::DropConnectionViews()
{
    if (VQmtConnectionPoint* point = mPropertyHandle.GetConnectionPoint())
        point->SubConnectRemoveAll();
}

// The same four overloads for the destination side, with the same choice between walk and query.
QMT_OBJECT_COUNT(GetDstObjectCount, false)

// A property without a connection point has no object to give: no query is
// made for it (an object being destroyed asks its own, and must not need
// memory for that).
#define QMT_OBJECT_GET(Name, sources)                                                                                  \
    VQmtObject* VQmtProperty::Name(int index) const                                                                    \
    {                                                                                                                  \
        return Name(VQmtObject::ClassId, index);                                                                       \
    }                                                                                                                  \
    VQmtObject* VQmtProperty::Name(const VQmtCriteria& criteria, int index) const                                      \
    {                                                                                                                  \
        if (mPropertyHandle.GetConnectionPoint() == nullptr)                                                           \
            return nullptr;                                                                                            \
        return WithQuery(MakeObjectQuery(nullptr, &criteria),                                                          \
                         [&](VQmtQuery* q) { return GetThrough(q, sources, index).GetQmtObject(); });                  \
    }                                                                                                                  \
    VQmtObject* VQmtProperty::Name(const kQmtClassId& id, int index) const                                             \
    {                                                                                                                  \
        const VQmtConnectionPoint* point = mPropertyHandle.GetConnectionPoint();                                       \
        if (point == nullptr)                                                                                          \
            return nullptr;                                                                                            \
        if (IsWalkable(*point, sources))                                                                               \
            return ObjectAt(*point, sources, id, index);                                                               \
        return WithQuery(MakeObjectQuery(&id, nullptr),                                                                \
                         [&](VQmtQuery* q) { return GetThrough(q, sources, index).GetQmtObject(); });                  \
    }                                                                                                                  \
    VQmtObject* VQmtProperty::Name(const kQmtClassId& id, const VQmtCriteria& criteria, int index) const               \
    {                                                                                                                  \
        if (mPropertyHandle.GetConnectionPoint() == nullptr)                                                           \
            return nullptr;                                                                                            \
        return WithQuery(MakeObjectQuery(&id, &criteria),                                                              \
                         [&](VQmtQuery* q) { return GetThrough(q, sources, index).GetQmtObject(); });                  \
    }

QMT_OBJECT_GET(GetSrcObject, true)
QMT_OBJECT_GET(GetDstObject, false)

int VQmtProperty::GetSrcPropertyCount() const
{
    if (mPropertyHandle.GetConnectionPoint() == nullptr)
        return 0;
    // Counts only the entries that VQmtQueryProperty's filter accepts, so the number can be lower
    // than that of GetSrcCount.
    return WithQuery(VQmtQueryProperty::Create(), [&](VQmtQuery* q) { return CountThrough(q, true); });
}

int VQmtProperty::GetDstPropertyCount() const
{
    if (mPropertyHandle.GetConnectionPoint() == nullptr)
        return 0;
    return WithQuery(VQmtQueryProperty::Create(), [&](VQmtQuery* q) { return CountThrough(q, false); });
}

VQmtProperty VQmtProperty::GetSrcProperty(int index) const
{
    // The index runs over the entries the property filter accepts, from 0 to GetSrcPropertyCount()
    // - 1; it is not a position for GetSrc.
    return WithQuery(VQmtQueryProperty::Create(), [&](VQmtQuery* q) { return GetThrough(q, true, index); });
}

VQmtProperty VQmtProperty::GetDstProperty(int index) const
{
    return WithQuery(VQmtQueryProperty::Create(), [&](VQmtQuery* q) { return GetThrough(q, false, index); });
}

VQmtProperty VQmtProperty::FindSrc(const VQmtCriteria& criteria, const char* name, int startIndex) const
{
    // Gives the first match in list order from startIndex on, and an invalid property when there
    // is none.
    return WithQuery(MakeCriteriaQuery(criteria), [&](VQmtQuery* q) { return FindThrough(q, true, name, startIndex); });
}

VQmtProperty VQmtProperty::FindDst(const VQmtCriteria& criteria, const char* name, int startIndex) const
{
    return WithQuery(MakeCriteriaQuery(criteria),
                     [&](VQmtQuery* q) { return FindThrough(q, false, name, startIndex); });
}

VQmtProperty VQmtProperty::FindSrcProperty(const char* name, int startIndex) const
{
    return WithQuery(VQmtQueryProperty::Create(), [&](VQmtQuery* q) { return FindThrough(q, true, name, startIndex); });
}

VQmtProperty VQmtProperty::FindDstProperty(const char* name, int startIndex) const
{
    return WithQuery(VQmtQueryProperty::Create(),
                     [&](VQmtQuery* q) { return FindThrough(q, false, name, startIndex); });
}

// Unlike the count and get overloads, these use a query for short lists too, since FindThrough
// works by index on a filtered list. The object returned is the owner of the property found.
#define QMT_OBJECT_FIND(Name, sources)                                                                                 \
    VQmtObject* VQmtProperty::Name(const kQmtClassId& id, const VQmtCriteria& criteria, const char* name,              \
                                   int startIndex) const                                                               \
    {                                                                                                                  \
        return WithQuery(MakeObjectQuery(&id, &criteria),                                                              \
                         [&](VQmtQuery* q) { return FindThrough(q, sources, name, startIndex).GetQmtObject(); });      \
    }                                                                                                                  \
    VQmtObject* VQmtProperty::Name(const kQmtClassId& id, const char* name, int startIndex) const                      \
    {                                                                                                                  \
        return WithQuery(MakeObjectQuery(&id, nullptr),                                                                \
                         [&](VQmtQuery* q) { return FindThrough(q, sources, name, startIndex).GetQmtObject(); });      \
    }                                                                                                                  \
    VQmtObject* VQmtProperty::Name(const VQmtCriteria& criteria, const char* name, int startIndex) const               \
    {                                                                                                                  \
        return WithQuery(MakeObjectQuery(nullptr, &criteria),                                                          \
                         [&](VQmtQuery* q) { return FindThrough(q, sources, name, startIndex).GetQmtObject(); });      \
    }                                                                                                                  \
    VQmtObject* VQmtProperty::Name(const char* name, int startIndex) const                                             \
    {                                                                                                                  \
        return WithQuery(MakeObjectQuery(nullptr, nullptr),                                                            \
                         [&](VQmtQuery* q) { return FindThrough(q, sources, name, startIndex).GetQmtObject(); });      \
    }

QMT_OBJECT_FIND(FindSrcObject, true)
QMT_OBJECT_FIND(FindDstObject, false)

bool VQmtProperty::DisconnectAllSrc()
{
    // The null query takes in the whole side, whatever is connected there, objects and plain
    // properties alike.
    return DisconnectAllThrough(nullptr, true);
}

bool VQmtProperty::DisconnectAllSrc(const VQmtCriteria& criteria)
{
    return WithQuery(MakeCriteriaQuery(criteria), [&](VQmtQuery* q) { return DisconnectAllThrough(q, true); });
}

bool VQmtProperty::DisconnectAllDst()
{
    return DisconnectAllThrough(nullptr, false);
}

bool VQmtProperty::DisconnectAllDst(const VQmtCriteria& criteria)
{
    return WithQuery(MakeCriteriaQuery(criteria), [&](VQmtQuery* q) { return DisconnectAllThrough(q, false); });
}

// These disconnect only the entries that pass the class filter, VQmtObject's class when none is
// given, and the criteria where there are any. Entries the filter turns away stay connected, in
// contrast to DisconnectAllSrc and DisconnectAllDst without arguments.
#define QMT_OBJECT_DISCONNECT(Name, sources)                                                                           \
    bool VQmtProperty::Name()                                                                                          \
    {                                                                                                                  \
        return WithQuery(MakeObjectQuery(nullptr, nullptr),                                                            \
                         [&](VQmtQuery* q) { return DisconnectAllThrough(q, sources); });                              \
    }                                                                                                                  \
    bool VQmtProperty::Name(const VQmtCriteria& criteria)                                                              \
    {                                                                                                                  \
        return WithQuery(MakeObjectQuery(nullptr, &criteria),                                                          \
                         [&](VQmtQuery* q) { return DisconnectAllThrough(q, sources); });                              \
    }                                                                                                                  \
    bool VQmtProperty::Name(const kQmtClassId& id)                                                                     \
    {                                                                                                                  \
        return WithQuery(MakeObjectQuery(&id, nullptr),                                                                \
                         [&](VQmtQuery* q) { return DisconnectAllThrough(q, sources); });                              \
    }                                                                                                                  \
    bool VQmtProperty::Name(const kQmtClassId& id, const VQmtCriteria& criteria)                                       \
    {                                                                                                                  \
        return WithQuery(MakeObjectQuery(&id, &criteria),                                                              \
                         [&](VQmtQuery* q) { return DisconnectAllThrough(q, sources); });                              \
    }

QMT_OBJECT_DISCONNECT(DisconnectAllSrcObject, true)
QMT_OBJECT_DISCONNECT(DisconnectAllDstObject, false)

void VQmtProperty::ClearConnectCache()
{
    mPropertyHandle.ClearConnectCache();
}
