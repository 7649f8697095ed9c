/*
 * Implements a marker attribute whose set of properties depends on its type. Look, size, label and
 * pivot are there from ConstructProperties on, while the occlusion and reach properties come and
 * go in SetType, driven by kTypeProperties. Assignment changes the type first and then copies
 * values, and the typed getters and setters reach these properties by name and only while the type
 * matches. Lookup hands out pointers to one shared member, so each lookup replaces the last.
 */
#include "scene/attributes/VQmtMarker.h"

#include "object/VQmtSdkManager.h"
#include "scene/attributes/QmtCloneHelpers.h"
#include "object/datatypes/QmtDataTypes.h"

QMT_OBJECT_IMPLEMENT(VQmtMarker)

const char* VQmtMarker::sLook = "Look";
const char* VQmtMarker::sSize = "Size";
const char* VQmtMarker::sShowLabel = "ShowLabel";
const char* VQmtMarker::sIKPivot = "IKPivot";
const VQmtMarker::ELook VQmtMarker::sDefaultLook = VQmtMarker::eCube;
const double VQmtMarker::sDefaultSize = 100.0;
const bool VQmtMarker::sDefaultShowLabel = false;

namespace {

typedef qmtVectorTemplate3<double> MarkerDouble3;

const char* const kOcclusion = "Occlusion";
const char* const kIKReachTranslation = "IK Reach Translation";
const char* const kIKReachRotation = "IK Reach Rotation";

const MarkerDouble3 kMarkerDefaultColor(1.0, 0.0, 0.0);

// The properties that a marker type brings, with their data types.
struct TypeProperty
{
    VQmtMarker::EType mType;
    const char* mName;
    const VQmtDataType* mDataType;
};

// SetType and the assignment both walk this table, so a further row is created, destroyed and
// copied without changes there. A type without a row, such as eStandard, adds no properties.
const TypeProperty kTypeProperties[] = {
    {VQmtMarker::eOptical, kOcclusion, &DTOcclusion},
    {VQmtMarker::eIK_Effector, kIKReachTranslation, &DTIKReachTranslation},
    {VQmtMarker::eIK_Effector, kIKReachRotation, &DTIKReachRotation},
};

} // namespace

VQmtMarker::VQmtMarker(VQmtSdkManager& manager, const char* name) : VQmtNodeAttribute(manager, name), mType(eStandard)
{
}

VQmtMarker::~VQmtMarker() {}

bool VQmtMarker::ConstructProperties(bool forceSet)
{
    VQmtNodeAttribute::ConstructProperties(forceSet);
    Look.StaticInit(this, sLook, DTEnum, static_cast<int>(sDefaultLook), forceSet, QmtPropertyFlags::eNone);
    Size.StaticInit(this, sSize, DTDouble, sDefaultSize, forceSet, QmtPropertyFlags::eNone);
    ShowLabel.StaticInit(this, sShowLabel, DTBool, sDefaultShowLabel, forceSet, QmtPropertyFlags::eNone);
    IKPivot.StaticInit(this, sIKPivot, DTVector3D, MarkerDouble3(0.0, 0.0, 0.0), forceSet, QmtPropertyFlags::eNone);
    // Look stores its choice as a number, so the order of these names has to match ELook.
    for (const char* item : {"Cube", "Hard Cross", "Light Cross", "Sphere"}) {
        Look.AddEnumValue(item);
    }
    return true;
}

void VQmtMarker::Construct(const VQmtTakeNodeContainer* from)
{
    // A source that is not a marker turns into null in the cast and is treated like no source at
    // all, which sets the defaults.
    Construct(dynamic_cast<const VQmtMarker*>(from));
}

void VQmtMarker::Construct(const VQmtMarker* from)
{
    VQmtNodeAttribute::Construct(static_cast<const VQmtTakeNodeContainer*>(from));
    // With a source, only the type goes back to eStandard and the property values are left alone.
    // Without one, the properties get their defaults too.
    Reset(from == nullptr);
}

int VQmtMarker::Compare(VQmtObject* other, eQmtCompare mode)
{
    VQmtObject::Compare(other, mode);
    return 0;
}

VQmtObject* VQmtMarker::Clone(VQmtObject* container, ECloneType type) const
{
    VQmtMarker* clone = QmtMakeClone(*this, type, GetName());
    // A reference clone takes mType directly, so SetType does not run and creates no type
    // properties on it. Other clones go through the assignment, which copies the type and the
    // values.
    if (clone != nullptr && type == eReferenceClone) {
        clone->mType = mType;
    } else if (clone != nullptr) {
        *clone = *this;
    }
    return QmtConnectClone(container, clone);
}

void VQmtMarker::Reset(bool resetProperties)
{
    mType = eStandard;
    if (resetProperties) {
        Look.Set(static_cast<int>(eCube));
        Size.Set(sDefaultSize);
        Color.Set(kMarkerDefaultColor);
        ShowLabel.Set(false);
        IKPivot.Set(MarkerDouble3(0.0, 0.0, 0.0));
    }
}

VQmtMarker& VQmtMarker::operator=(const VQmtMarker& other)
{
    if (&other == this) {
        return *this;
    }
    // Has to come before the loop below: it creates the type's own properties on this marker, and
    // the loop skips a property that either side lacks.
    SetType(other.mType);
    Look.Set(other.Look.Get());
    Size.Set(other.Size.Get());
    ShowLabel.Set(other.ShowLabel.Get());
    Color.Set(other.Color.Get());
    IKPivot.Set(other.IKPivot.Get());
    for (const TypeProperty& entry : kTypeProperties) {
        const VQmtProperty theirs = other.FindProperty(entry.mName);
        VQmtProperty mine = FindProperty(entry.mName);
        if (theirs.IsValid() && mine.IsValid()) {
            mine.CopyValue(theirs);
        }
    }
    return *this;
}

VQmtNodeAttribute::EAttributeType VQmtMarker::GetAttributeType() const
{
    return eMarker;
}

VString VQmtMarker::GetTypeName() const
{
    switch (mType) {
    case eOptical:
        return VString("OpticalMarker");
    case eFK_Effector:
        return VString("FKEffector");
    case eIK_Effector:
        return VString("IKEffector");
    default:
        return VString("Marker");
    }
}

VStringList VQmtMarker::GetTypeFlags() const
{
    VStringList flags;
    flags.Add("Marker");
    return flags;
}

// Swaps the type's properties along with the type. Going from eOptical to eIK_Effector destroys
// the occlusion property and creates both reach properties at 0; going back creates occlusion at 0
// again, so its former value is lost. Setting the current type changes nothing.
void VQmtMarker::SetType(EType type)
{
    if (type == mType) {
        return;
    }
    VQmtNode* node = GetNode();
    // The marker is taken off its node for the duration of the change and put back on the same
    // node at the end, when mType already holds the new type.
    if (node != nullptr) {
        UnsetNode();
    }
    for (const TypeProperty& entry : kTypeProperties) {
        if (entry.mType == mType) {
            VQmtProperty property = FindProperty(entry.mName);
            if (property.IsValid()) {
                property.Destroy();
            }
        }
    }
    for (const TypeProperty& entry : kTypeProperties) {
        if (entry.mType == type) {
            bool wasFound = false;
            VQmtProperty property = VQmtProperty::Create(this, entry.mName, *entry.mDataType, "", true, &wasFound);
            // Only a newly created property is made animatable and set to 0; one that was already
            // there keeps its flags and value.
            if (property.IsValid() && !wasFound) {
                property.ModifyFlag(QmtPropertyFlags::eAnimatable, true);
                const double zero = 0.0;
                property.Set(&zero, eQmtDouble);
            }
        }
    }
    mType = type;
    if (node != nullptr) {
        SetNode(*node);
    }
}

VQmtMarker::EType VQmtMarker::GetType() const
{
    return mType;
}

void VQmtMarker::SetLook(ELook look)
{
    Look.Set(static_cast<int>(look));
}

VQmtMarker::ELook VQmtMarker::GetLook() const
{
    return static_cast<ELook>(Look.Get());
}

void VQmtMarker::SetSize(double size)
{
    Size.Set(size);
}

double VQmtMarker::GetSize() const
{
    return Size.Get();
}

void VQmtMarker::SetShowLabel(bool show)
{
    ShowLabel.Set(show);
}

bool VQmtMarker::GetShowLabel() const
{
    return ShowLabel.Get();
}

void VQmtMarker::SetIKPivot(const VQmtVector4& pivot)
{
    IKPivot.Set(MarkerDouble3(pivot[0], pivot[1], pivot[2]));
}

VQmtVector4 VQmtMarker::GetIKPivot() const
{
    const MarkerDouble3 value = IKPivot.Get();
    // The property holds three numbers, so the w passed to SetIKPivot is dropped and always reads
    // back as 1.
    return VQmtVector4(value[0], value[1], value[2], 1.0);
}

void VQmtMarker::SetDefaultColor(const VQmtColor& color)
{
    Color.Set(MarkerDouble3(color.mRed, color.mGreen, color.mBlue));
}

VQmtColor& VQmtMarker::GetDefaultColor(VQmtColor& color) const
{
    const MarkerDouble3 value = Color.Get();
    color = VQmtColor(value[0], value[1], value[2], 1.0);
    return color;
}

VQmtProperty* VQmtMarker::Lookup(const char* name)
{
    // The result lives in mLookup, which all three property getters share. A pointer from
    // GetOcclusion refers to another property after GetIKReachTranslation, so finish with one
    // before asking for the next, or copy the property.
    mLookup = FindProperty(name);
    return mLookup.IsValid() ? &mLookup : nullptr;
}

VQmtProperty* VQmtMarker::GetOcclusion()
{
    return Lookup(kOcclusion);
}

VQmtProperty* VQmtMarker::GetIKReachTranslation()
{
    return Lookup(kIKReachTranslation);
}

VQmtProperty* VQmtMarker::GetIKReachRotation()
{
    return Lookup(kIKReachRotation);
}

// Returns 0 when the marker has another type, when the property is missing and when reading it
// fails.
double VQmtMarker::GetTypeValue(EType type, const char* name) const
{
    double value = 0.0;
    if (mType == type) {
        // Uses a local property rather than Lookup, so a pointer handed out earlier keeps its
        // meaning.
        const VQmtProperty property = FindProperty(name);
        if (property.IsValid() && !property.Get(&value, eQmtDouble)) {
            value = 0.0;
        }
    }
    return value;
}

// A value for another type is dropped silently. Call SetType first: a reach set on an eStandard
// marker is not remembered, and the property starts at 0 once the type becomes eIK_Effector.
void VQmtMarker::SetTypeValue(EType type, const char* name, double value)
{
    if (mType == type) {
        VQmtProperty property = FindProperty(name);
        if (property.IsValid()) {
            property.Set(&value, eQmtDouble);
        }
    }
}

double VQmtMarker::GetDefaultOcclusion() const
{
    return GetTypeValue(eOptical, kOcclusion);
}

void VQmtMarker::SetDefaultOcclusion(double occlusion)
{
    SetTypeValue(eOptical, kOcclusion, occlusion);
}

double VQmtMarker::GetDefaultIKReachTranslation() const
{
    return GetTypeValue(eIK_Effector, kIKReachTranslation);
}

void VQmtMarker::SetDefaultIKReachTranslation(double reach)
{
    SetTypeValue(eIK_Effector, kIKReachTranslation, reach);
}

double VQmtMarker::GetDefaultIKReachRotation() const
{
    return GetTypeValue(eIK_Effector, kIKReachRotation);
}

void VQmtMarker::SetDefaultIKReachRotation(double reach)
{
    SetTypeValue(eIK_Effector, kIKReachRotation, reach);
}
