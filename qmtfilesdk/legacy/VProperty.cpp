/*
 * Implements what properties of different value types share: name, type, limits and flags, the
 * link to an owner object, and references to other properties made as plug connections.
 * Descriptive data sits in mInfo and a separate set of bits in mPropertyFlags. Setting flags or
 * limits reports kPlugDescriptionChanged afterwards, while a rename is first announced and can be
 * refused. InitDynamicProperty prepares a property made at run time, which then needs a type and a
 * place in its owner's list, the order ClonePropertyTo follows. Reference lookups scan the
 * connection lists on each call and cache nothing.
 */
#include "legacy/VProperty.h"

#include <cinttypes>
#include <cstdio>
#include <cstring>

#include "legacy/datatypes/VDataTypes.h"
#include "base/containers/VStringList.h"
#include "legacy/VObject.h"
#include "legacy/VPropertyTemplate.h"

VLEGACY_CLASS_REGISTER(VProperty, "VProperty", VPlug)
VLEGACY_CLASS_IMPLEMENT(VProperty, VPlug, VPlug)

const char* const vOduzadodTypeNames[eVPropTypeCount] = {"unknown",   "int",        "bool",      "float",    "double",
                                                         "charptr",   "enum",       "VTime",     "VString",  "object",
                                                         "event",     "stringlist", "Vector4D",  "Vector3D", "ColorRGB",
                                                         "ColorRGBA", "Action",     "Reference", "Matrix4x4"};

namespace {
// Points the info at a name it does not own, freeing the one it owned.
void SetBorrowedName(VPropertyInfo& pInfo, const char* pName)
{
    // An owned name has to be freed before its pointer is overwritten, since nothing could reach
    // it afterwards.
    if (pInfo.GetFlag(VPropertyInfo::eOwnedName)) {
        pInfo.FreeName();
    }
    // Just the pointer is kept, so the caller's text must live as long as the info uses it. Null
    // becomes the shared empty name, which keeps mName usable as a string.
    pInfo.mName = const_cast<char*>(pName != nullptr ? pName : VPropertyInfo::sEmptyName);
}

// Walks the properties among the destinations of pPlug: counts them in
// pCount and returns the one at pIndex (nullptr when there is none).
VProperty* ScanReferences(VPlug* pPlug, int pIndex, int& pCount)
{
    // The walk goes on after a hit so that pCount ends as the full total. An index of -1 never
    // matches and therefore only counts.
    pCount = 0;
    VProperty* lFound = nullptr;
    for (int i = 0; i < pPlug->GetDstCount(); ++i) {
        VPlug* lDestination = pPlug->GetDst(i);
        if (lDestination != nullptr && lDestination->Is(VProperty::ClassId)) {
            if (pCount == pIndex) {
                lFound = static_cast<VProperty*>(lDestination);
            }
            ++pCount;
        }
    }
    return lFound;
}
} // namespace

VProperty::VProperty() : mPropertyFlags(0) {}

VProperty::~VProperty()
{
    // With kDestructing already set the teardown is not run a second time. The qualified calls
    // pick VPlug's versions, whatever this class overrides.
    if (!(mFlags & kDestructing)) {
        VPlug::SystemDetach();
        VPlug::Destruct();
    }
    // The owner object forgets the property.
    VObject* lOwner = AsVObject(mOwnerPlug);
    if (lOwner != nullptr) {
        lOwner->PropertyForget(this);
    }
}

void VProperty::Destroy(int pFlags)
{
    VPlug::Destroy(pFlags);
}

void VProperty::Destruct()
{
    VPlug::Destruct();
}

// A plain VProperty holds no value: reads give zero and writes return false to say that nothing
// was stored.
int VProperty::AsInteger()
{
    return 0;
}

bool VProperty::SetInteger(int /*pValue*/)
{
    return false;
}

double VProperty::AsDouble()
{
    return 0.0;
}

bool VProperty::SetDouble(double /*pValue*/)
{
    return false;
}

// False tells the caller that the buffer was left untouched, so its contents must not be used.
bool VProperty::AsDoubleBuffer(double* /*pBuffer*/)
{
    return false;
}

bool VProperty::SetDoubleBuffer(double* /*pBuffer*/)
{
    return false;
}

void VProperty::CopyConnectionsFrom(VProperty* /*pSource*/) {}

void VProperty::CopyPropertyValueFrom(VProperty* /*pSource*/) {}

// There is no animation to copy at this level, so the request falls back on copying the plain
// value.
void VProperty::CopyAnimationFrom(VProperty* pSource)
{
    CopyPropertyValueFrom(pSource);
}

// The type value is the index into the name table, so the table's order must follow the type
// enumeration. A value outside the table gives an empty string, not null.
const char* VProperty::GetPropertyTypeName() const
{
    const int lType = GetPropertyType();
    return (lType >= 0 && lType < eVPropTypeCount) ? vOduzadodTypeNames[lType] : "";
}

VDataType* VProperty::GetPropertyDataType() const
{
    // A data type set explicitly wins over the one implied by the property type. The fallback
    // below covers fewer types than PropertyTypeToDataType: int, bool, enum and action give null
    // here.
    if (mInfo.mDataType != nullptr) {
        return mInfo.mDataType;
    }
    switch (GetPropertyType()) {
    case eVPropDouble:
        return VDataTypeNumber::DataType;
    case eVPropTime:
        return VDataTypeTime::DataType;
    case eVPropVector4D:
        return VDataTypeVector4::DataType;
    case eVPropVector3D:
        return VDataTypeVector::DataType;
    case eVPropColorRGB:
        return VDataTypeColor::DataType;
    case eVPropColorRGBA:
        return VDataTypeColorAndAlpha::DataType;
    case eVPropMatrix4x4:
        return VDataTypeMatrix::DataType;
    default:
        return nullptr;
    }
}

void VProperty::SetPropertyInfo(const char* pName, int pType)
{
    SetBorrowedName(mInfo, pName);
    mInfo.mType = pType;
}

void VProperty::SetPropertyInfo(const char* pName, VObject* pOwner, VPropertyInfo::Accessor pGetter,
                                VPropertyInfo::Accessor pSetter)
{
    // The owner is connected first, so code that runs during the connection still sees the
    // previous name and accessors.
    if (pOwner != nullptr) {
        pOwner->ConnectOwnedPlug(this);
    }
    SetBorrowedName(mInfo, pName);
    mInfo.mGetter = pGetter;
    mInfo.mSetter = pSetter;
}

void VProperty::NotifyDescriptionChanged()
{
    // The notification starts here, hence the null callstack. Its result is ignored because the
    // change has already been made and can no longer be refused.
    PlugStateNotify(nullptr, kPlugDescriptionChanged, this, nullptr, nullptr, 0);
}

void VProperty::SetPropertyFlag(int pFlags)
{
    // Replaces the whole set of bits; ModifyPropertyFlag is the one that keeps the others. Both
    // notify even when the bits end up unchanged.
    mPropertyFlags = pFlags;
    NotifyDescriptionChanged();
}

void VProperty::ModifyPropertyFlag(int pFlags, bool pOn)
{
    if (pOn) {
        mPropertyFlags |= pFlags;
    } else {
        mPropertyFlags &= ~pFlags;
    }
    NotifyDescriptionChanged();
}

bool VProperty::SetPropertyMin(double pMin)
{
    // Setting the same limit again stays silent, so listeners hear of real changes only.
    if (!(pMin == mInfo.mMin)) {
        mInfo.mMin = pMin;
        NotifyDescriptionChanged();
    }
    return true;
}

bool VProperty::SetPropertyMax(double pMax)
{
    if (!(pMax == mInfo.mMax)) {
        mInfo.mMax = pMax;
        NotifyDescriptionChanged();
    }
    return true;
}

bool VProperty::SetPropertyMinMax(double pMin, double pMax)
{
    // Both limits are stored before one shared notification, so a listener never sees the new
    // minimum beside the old maximum, as it could with two separate calls.
    if (pMin == mInfo.mMin && pMax == mInfo.mMax) {
        return true;
    }
    mInfo.mMin = pMin;
    mInfo.mMax = pMax;
    NotifyDescriptionChanged();
    return true;
}

VStringList* VProperty::GetEnumStringList(bool pCreate)
{
    // The list is made on first demand. With pCreate false the result may be null, and callers
    // have to check it.
    if (mInfo.mEnumStrings == nullptr && pCreate) {
        mInfo.mEnumStrings = new VStringList();
    }
    return mInfo.mEnumStrings;
}

// Enum and action count as numeric, matching the int and bool that ClonePropertyTo makes for them.
// Time does not.
bool VProperty::IsNumeric(int pType)
{
    switch (pType) {
    case eVPropInt:
    case eVPropBool:
    case eVPropFloat:
    case eVPropDouble:
    case eVPropEnum:
    case eVPropAction:
        return true;
    default:
        return false;
    }
}

bool VProperty::IsVector(int pType)
{
    return pType == eVPropVector4D || pType == eVPropVector3D || pType == eVPropColorRGB || pType == eVPropColorRGBA;
}

// Reverse of GetPropertyTypeName, with an exact, case-sensitive match. The text "unknown" and an
// unrecognised text give the same result, so the caller can't tell them apart.
int VProperty::GetPropertyTypeFromTypeName(const char* pText)
{
    if (pText == nullptr) {
        return eVPropUnknown;
    }
    for (int i = 0; i < eVPropTypeCount; ++i) {
        if (strcmp(vOduzadodTypeNames[i], pText) == 0) {
            return i;
        }
    }
    return eVPropUnknown;
}

bool VProperty::SetPropertyReferenceSource(VProperty* pSource)
{
    if (pSource == nullptr) {
        return false;
    }
    // Nothing is disconnected here beforehand, and GetRefProperty takes the first property it
    // meets among the sources.
    return ConnectSrc(pSource, 0);
}

// Follows one level only: the result may itself be a reference. A property of another type stands
// for itself, while a reference without a property source gives null.
VProperty* VProperty::GetRefProperty()
{
    if (GetPropertyType() != eVPropReference) {
        return this;
    }
    for (int i = 0; i < GetSrcCount(); ++i) {
        VPlug* lSource = GetSrc(i);
        if (lSource != nullptr && lSource->Is(VProperty::ClassId)) {
            return static_cast<VProperty*>(lSource);
        }
    }
    return nullptr;
}

int VProperty::GetReferencePropertyCount()
{
    // One-way connections are absent from the destination list, so references made that way are
    // not counted.
    if (IsSubPlug() || GetDstCount() == 0) {
        return 0;
    }
    int lCount = 0;
    ScanReferences(this, -1, lCount);
    return lCount;
}

// The index counts properties only, not destinations. With destinations property A, another plug,
// property B, index 1 gives B.
VProperty* VProperty::GetReferenceProperty(int pIndex)
{
    if (pIndex < 0 || pIndex >= GetReferencePropertyCount()) {
        return nullptr;
    }
    int lCount = 0;
    return ScanReferences(this, pIndex, lCount);
}

VObject* VProperty::GetOwnerObject()
{
    if (mOwnerPlug == nullptr) {
        return nullptr;
    }
    // The query only tests whether the owner is an object; the pointer returned comes from casting
    // the owner plug itself.
    IVObject* lObject = mOwnerPlug->IQuery(VObject::kObjectInterfaceId, 0);
    return lObject != nullptr ? static_cast<VObject*>(mOwnerPlug) : nullptr;
}

void VProperty::InitDynamicProperty(VObject* pOwner, const char* pName, VDataType* pDataType, bool pUser,
                                    VProperty* pReference, int pFlags)
{
    // The bits are assigned directly, so no description change is reported, unlike with
    // SetPropertyFlag. The property type is not set here either and is left to the caller.
    mPropertyFlags = pFlags;
    if (pOwner != nullptr) {
        pOwner->ConnectOwnedPlug(this);
    }
    // The info gets a name of its own here, so the caller's text may be temporary, unlike in
    // SetPropertyInfo.
    mInfo.SetAllocatedName(pName);
    mInfo.ModifyFlag(VPropertyInfo::eUserProperty, pUser);
    mInfo.ModifyFlag(VPropertyInfo::eDynamic, true);
    mInfo.mDataType = pDataType;
    if (pReference != nullptr) {
        ConnectSrc(pReference, 0);
    }
}

void VProperty::ValidatePropertyName(VString& pName)
{
    // Trim the blanks at both ends; an empty name becomes "1".
    const char* lText = pName;
    size_t lStart = 0;
    size_t lEnd = pName.GetLen();
    while (lStart < lEnd && lText[lStart] == ' ') {
        ++lStart;
    }
    while (lEnd > lStart && lText[lEnd - 1] == ' ') {
        --lEnd;
    }
    VString lTrimmed = lEnd > lStart ? VString(lText + lStart, lEnd - lStart) : VString("1");
    pName = lTrimmed;

    // Uniqueness is checked among the owner's properties, so without an owner the trimmed name is
    // final.
    VObject* lOwner = GetOwnerObject();
    if (lOwner == nullptr) {
        return;
    }

    // The number position and the first number to try.
    VString lBase;
    // Trailing digits are split off and counting resumes after them: "Key01" gives base "Key" and
    // next number 2, so a clash yields "Key2" and the leading zero is lost. "Size" has no digits
    // and would become "Size 1".
    long long lCounter = 1;
    size_t lDigits = lTrimmed.GetLen();
    while (lDigits > 0 && lTrimmed[static_cast<int>(lDigits - 1)] >= '0' &&
           lTrimmed[static_cast<int>(lDigits - 1)] <= '9') {
        --lDigits;
    }
    if (lDigits < lTrimmed.GetLen()) {
        lBase = lTrimmed.Left(lDigits);
        long long lValue = 0;
        for (size_t i = lDigits; i < lTrimmed.GetLen(); ++i) {
            // Long runs of digits are bounded rather than overflowed.
            if (lValue < 100000000000000LL) {
                // Once the value reaches 15 digits the remaining ones are ignored, so it stays
                // below 10^15 and far from the limit of long long.
                lValue = lValue * 10 + (lTrimmed[static_cast<int>(i)] - '0');
            }
        }
        lCounter = lValue + 1;
    } else {
        lBase = lTrimmed + " ";
    }

    // The trimmed name is tried first and kept if free. After each clash the scan restarts at the
    // first sibling, because the new candidate may equal one already passed. The number grows each
    // time, so candidates do not repeat.
    bool lTaken = true;
    while (lTaken) {
        lTaken = false;
        for (int i = 0; i < lOwner->GetPropertyCount(); ++i) {
            VProperty* lSibling = lOwner->GetProperty(i);
            // The property itself is skipped, so it can be given the name it already has without
            // gaining a number.
            if (lSibling != nullptr && lSibling != this && strcmp(lSibling->GetPropertyName(), pName) == 0) {
                char lNumber[32];
                snprintf(lNumber, sizeof(lNumber), "%lld", lCounter);
                pName = lBase + lNumber;
                ++lCounter;
                lTaken = true;
                break;
            }
        }
    }
}

bool VProperty::SetPropertyName(const char* pName, bool pValidate)
{
    VString lName(pName != nullptr ? pName : "");
    // Validation comes before the first notification, so handlers judge the name that will really
    // be stored. Without it, blanks and duplicates pass through.
    if (pValidate) {
        ValidatePropertyName(lName);
    }
    const VString lCurrent(GetPropertyName());
    // Handlers receive the new name, then the current one. A false result abandons the rename with
    // mInfo still unchanged.
    if (!PlugStateNotify(nullptr, kPlugNameChangeBegin, this, const_cast<char*>(static_cast<const char*>(lName)),
                         const_cast<char*>(static_cast<const char*>(lCurrent)), 0)) {
        return false;
    }
    mInfo.SetAllocatedName(lName);
    // The first text is the name as requested, the second the name stored. They differ when
    // validation trimmed or numbered it.
    PlugStateNotify(nullptr, kPlugNameChanged, this, const_cast<char*>(pName != nullptr ? pName : ""), mInfo.mName, 0);
    return true;
}

namespace {
// Connects the clone to the target and sets its type before listing it. The target is
// dereferenced, so it must not be null; ClonePropertyTo checks that beforehand.
template <class T>
VProperty* MakeClone(VObject* pTarget, const char* pName, bool pUser, VProperty* pReference, int pType)
{
    VPropertyTemplate<T>* lClone = new VPropertyTemplate<T>();
    lClone->InitDynamicProperty(pTarget, pName, nullptr, pUser, pReference, 0);
    lClone->SetPropertyType(pType);
    pTarget->PropertyAddToList(lClone);
    return lClone;
}
} // namespace

// Makes a property of the same kind on the target, carrying over the name, the user mark, the type
// and the limits. The value is not copied here. Animatable properties are refused with null.
VProperty* VProperty::ClonePropertyTo(VObject* pTarget)
{
    if (pTarget == nullptr || IsAnimatable()) {
        return nullptr;
    }
    // The clone of a reference is connected to the property the original refers to, not to the
    // original. This is null when the original has no source, and the clone then starts
    // unconnected.
    VProperty* lReferenced = GetPropertyType() == eVPropReference ? GetRefProperty() : nullptr;
    VString lName(GetPropertyName());
    int lCounter = 0;
    // Each pass extends the name left by the previous one, so a second clash adds another suffix
    // after the first.
    while (pTarget->FindPropertyByName(lName) != nullptr) {
        lName += " ";
        lName += VString(lCounter);
        ++lCounter;
    }
    const bool lUser = IsUserProperty();
    // A character pointer clones into a string; an enum is made as an int and
    // an action as a bool, then given its own type once listed.
    const int lType = GetPropertyType() == eVPropCharPtr ? eVPropString : GetPropertyType();
    VProperty* lClone = nullptr;
    switch (lType) {
    case eVPropInt:
    case eVPropEnum:
        lClone = MakeClone<int>(pTarget, lName, lUser, nullptr, eVPropInt);
        break;
    case eVPropBool:
    case eVPropAction:
        lClone = MakeClone<bool>(pTarget, lName, lUser, nullptr, eVPropBool);
        break;
    case eVPropDouble:
        lClone = MakeClone<double>(pTarget, lName, lUser, nullptr, lType);
        break;
    case eVPropString:
        lClone = MakeClone<VString>(pTarget, lName, lUser, nullptr, lType);
        break;
    case eVPropTime:
        lClone = MakeClone<VTime>(pTarget, lName, lUser, nullptr, lType);
        break;
    case eVPropObject:
        lClone = MakeClone<VObject*>(pTarget, lName, lUser, nullptr, lType);
        break;
    case eVPropVector3D:
        lClone = MakeClone<VgeTVector>(pTarget, lName, lUser, nullptr, lType);
        break;
    case eVPropColorRGB:
        lClone = MakeClone<VgeRGBVector>(pTarget, lName, lUser, nullptr, lType);
        break;
    case eVPropColorRGBA:
        lClone = MakeClone<VgeRGBAVector>(pTarget, lName, lUser, nullptr, lType);
        break;
    case eVPropReference:
        lClone = MakeClone<VProperty*>(pTarget, lName, lUser, lReferenced, lType);
        break;
    default:
        // A type without a case gives null before anything has been created or added to the
        // target.
        return nullptr;
    }
    lClone->SetPropertyType(lType);
    lClone->SetPropertyMinMax(GetPropertyMin(), GetPropertyMax());
    return lClone;
}

namespace {
struct DataTypeMatch
{
    VDataType* mDataType;
    int mPropertyType;
};

template <size_t N>
int MatchDataType(const DataTypeMatch (&pTable)[N], VDataType* pDataType)
{
    for (const DataTypeMatch& lMatch : pTable) {
        // Data types are compared by address, so an entry matches one particular data type object.
        if (pDataType == lMatch.mDataType) {
            return lMatch.mPropertyType;
        }
    }
    return eVPropUnknown;
}
} // namespace

// Exact entries have priority, so a type with an entry of its own is not reported as its base
// family. The tables are local and read the data type pointers on each call, which picks up their
// current values.
int DataTypeToPropertyType(VDataType* pDataType)
{
    if (pDataType == nullptr) {
        return eVPropUnknown;
    }
    // First the data types known by themselves, then those known by the
    // family they derive from.
    const DataTypeMatch lExact[] = {
        {VDataTypeAction::DataType, eVPropAction},
        {VDataTypeBool::DataType, eVPropBool},
        {VDataTypeInteger::DataType, eVPropInt},
        {VDataTypeColor::DataType, eVPropColorRGB},
        {VDataTypeColorAndAlpha::DataType, eVPropColorRGBA},
        {VDataTypeEnum::DataType, eVPropEnum},
        {VDataTypeMatrix::DataType, eVPropMatrix4x4},
    };
    const int lType = MatchDataType(lExact, pDataType);
    if (lType != eVPropUnknown) {
        return lType;
    }
    const DataTypeMatch lByBase[] = {
        {VDataTypeTime::DataType, eVPropTime},        {VDataTypeNumber::DataType, eVPropDouble},
        {VDataTypeVector::DataType, eVPropVector3D},  {VDataTypeVector4::DataType, eVPropVector4D},
        {VDataTypeMatrix::DataType, eVPropMatrix4x4},
    };
    // A type that matches neither by itself nor by its base comes out as eVPropUnknown.
    return MatchDataType(lByBase, pDataType->GetBaseDataType());
}

// Types without a case, such as float, string, object, reference and matrix, give null, so callers
// must be ready for it.
VDataType* PropertyTypeToDataType(int pType)
{
    switch (pType) {
    case eVPropInt:
        return VDataTypeInteger::DataType;
    case eVPropBool:
        return VDataTypeBool::DataType;
    case eVPropDouble:
        return VDataTypeNumber::DataType;
    case eVPropEnum:
        return VDataTypeEnum::DataType;
    case eVPropTime:
        return VDataTypeTime::DataType;
    case eVPropVector4D:
        return VDataTypeVector4::DataType;
    case eVPropVector3D:
        return VDataTypeVector::DataType;
    case eVPropColorRGB:
        return VDataTypeColor::DataType;
    case eVPropColorRGBA:
        return VDataTypeColorAndAlpha::DataType;
    case eVPropAction:
        return VDataTypeAction::DataType;
    default:
        return nullptr;
    }
}
