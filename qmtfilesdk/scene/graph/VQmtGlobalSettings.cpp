/*
 * Holds a scene's axis system and unit scale as object properties, with a cached axis system
 * object beside them. The six axis properties are the authority when reading: GetAxisSystem
 * rebuilds the cache from them, while SetAxisSystem fills the cache and then writes the
 * properties. Code that changes one side must keep this direction in mind, or its change is
 * overwritten by the next sync.
 */
#include "scene/graph/VQmtGlobalSettings.h"

#include "object/VQmtSdkManager.h"
#include "object/datatypes/QmtDataTypes.h"

QMT_OBJECT_IMPLEMENT(VQmtGlobalSettings)

const double VQmtGlobalSettings::sDefaultScaleFactor = 1.0;

VQmtGlobalSettings::VQmtGlobalSettings(VQmtSdkManager& manager, const char* name)
    : VQmtObject(manager, name), mAxisSystem(VQmtAxisSystem::ePoseturner)
{
}

VQmtGlobalSettings::~VQmtGlobalSettings() {}

bool VQmtGlobalSettings::ConstructProperties(bool forceSet)
{
    VQmtObject::ConstructProperties(forceSet);
    int fields[6];
    // The array order is up, front and coord, each axis followed by its sign. ReadAxisProperties
    // and AxisSystemToProperties use the same order, so the three must change together.
    VQmtAxisSystem(VQmtAxisSystem::ePoseturner).GetFields(fields);
    UpAxis.StaticInit(this, "UpAxis", DTInteger, fields[0], forceSet);
    UpAxisSign.StaticInit(this, "UpAxisSign", DTInteger, fields[1], forceSet);
    FrontAxis.StaticInit(this, "FrontAxis", DTInteger, fields[2], forceSet);
    FrontAxisSign.StaticInit(this, "FrontAxisSign", DTInteger, fields[3], forceSet);
    CoordAxis.StaticInit(this, "CoordAxis", DTInteger, fields[4], forceSet);
    CoordAxisSign.StaticInit(this, "CoordAxisSign", DTInteger, fields[5], forceSet);
    UnitScaleFactor.StaticInit(this, "UnitScaleFactor", DTDouble, sDefaultScaleFactor, forceSet);
    return true;
}

void VQmtGlobalSettings::Construct(const VQmtObject* from)
{
    // A source of another class casts to null and is handled like no source, which gives default
    // values.
    Construct(dynamic_cast<const VQmtGlobalSettings*>(from));
}

void VQmtGlobalSettings::Construct(const VQmtGlobalSettings* from)
{
    VQmtObject::Construct(static_cast<const VQmtObject*>(from));
    if (from != nullptr) {
        mAxisSystem = from->mAxisSystem;
    } else {
        AxisSystemToProperties();
        UnitScaleFactor.Set(sDefaultScaleFactor);
    }
}

void VQmtGlobalSettings::ReadAxisProperties(int fields[6]) const
{
    fields[0] = UpAxis.Get();
    fields[1] = UpAxisSign.Get();
    fields[2] = FrontAxis.Get();
    fields[3] = FrontAxisSign.Get();
    fields[4] = CoordAxis.Get();
    fields[5] = CoordAxisSign.Get();
}

bool VQmtGlobalSettings::HasValidAxisProperties() const
{
    int fields[6];
    ReadAxisProperties(fields);
    return VQmtAxisSystem::AreValidFields(fields);
}

// Fields that SetFields rejects make the cache fall back to ePoseturner. The properties keep their
// rejected values, so HasValidAxisProperties can still tell the two cases apart.
void VQmtGlobalSettings::PropertiesToAxisSystem()
{
    int fields[6];
    ReadAxisProperties(fields);
    if (!mAxisSystem.SetFields(fields))
        mAxisSystem = VQmtAxisSystem(VQmtAxisSystem::ePoseturner);
}

void VQmtGlobalSettings::AxisSystemToProperties()
{
    int fields[6];
    mAxisSystem.GetFields(fields);
    UpAxis.Set(fields[0]);
    UpAxisSign.Set(fields[1]);
    FrontAxis.Set(fields[2]);
    FrontAxisSign.Set(fields[3]);
    CoordAxis.Set(fields[4]);
    CoordAxisSign.Set(fields[5]);
}

// Not const because it refreshes the cache first, so axis properties edited directly are taken
// into account.
VQmtAxisSystem VQmtGlobalSettings::GetAxisSystem()
{
    PropertiesToAxisSystem();
    return mAxisSystem;
}

void VQmtGlobalSettings::SetAxisSystem(const VQmtAxisSystem& axisSystem)
{
    mAxisSystem = axisSystem;
    AxisSystemToProperties();
}

// The scale factor is the one part of the unit kept in a property; the second constructor argument
// is therefore fixed at 1.0.
VQmtSystemUnit VQmtGlobalSettings::GetSystemUnit() const
{
    return VQmtSystemUnit(UnitScaleFactor.Get(), 1.0);
}

void VQmtGlobalSettings::SetSystemUnit(const VQmtSystemUnit& unit)
{
    UnitScaleFactor.Set(unit.GetScaleFactor());
}

// Writes out the axis system currently cached, whichever it is, and puts the scale back to 1.0.
void VQmtGlobalSettings::Init()
{
    AxisSystemToProperties();
    UnitScaleFactor.Set(sDefaultScaleFactor);
}

VQmtGlobalSettings& VQmtGlobalSettings::operator=(const VQmtGlobalSettings& other)
{
    if (&other == this)
        return *this;
    UpAxis.Set(other.UpAxis.Get());
    FrontAxis.Set(other.FrontAxis.Get());
    CoordAxis.Set(other.CoordAxis.Get());
    UpAxisSign.Set(other.UpAxisSign.Get());
    FrontAxisSign.Set(other.FrontAxisSign.Get());
    CoordAxisSign.Set(other.CoordAxisSign.Get());
    UnitScaleFactor.Set(other.UnitScaleFactor.Get());
    // The cache is copied along with the properties, so both sides match the source without a
    // conversion.
    mAxisSystem = other.mAxisSystem;
    return *this;
}

VQmtObject* VQmtGlobalSettings::Clone(VQmtObject* container, ECloneType type) const
{
    VQmtSdkManager* manager = GetQmtSdkManager();
    if (manager == nullptr)
        return nullptr;
    VQmtGlobalSettings* clone = nullptr;
    // A reference clone hands this object to the manager as its source, while a full clone is
    // created plain and then assigned the values. Another clone type leaves the result null.
    if (type == eReferenceClone) {
        clone = dynamic_cast<VQmtGlobalSettings*>(manager->CreateClassFrom(ClassId, GetName(), this));
    } else if (type == eFullClone) {
        clone = dynamic_cast<VQmtGlobalSettings*>(manager->CreateClass(ClassId, GetName()));
        if (clone != nullptr)
            *clone = *this;
    }
    // Connecting to the container is optional; with a null container the clone is returned
    // unconnected.
    if (clone != nullptr && container != nullptr)
        container->GetRootProperty().ConnectSrcObject(clone, 0);
    return clone;
}

int VQmtGlobalSettings::Compare(VQmtObject* other, eQmtCompare mode)
{
    VQmtObject::Compare(other, mode);
    return 0;
}
