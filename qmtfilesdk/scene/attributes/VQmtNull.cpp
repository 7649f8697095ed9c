/*
 * Registers the size and look properties of a null attribute, fills in their defaults and copies
 * them between nulls. Construction funnels into the typed Construct, while copying funnels into
 * operator=, which starts from Reset.
 */
#include "scene/attributes/VQmtNull.h"

#include "object/VQmtSdkManager.h"
#include "scene/attributes/QmtCloneHelpers.h"
#include "object/datatypes/QmtDataTypes.h"

QMT_OBJECT_IMPLEMENT(VQmtNull)

const char* VQmtNull::sSize = "Size";
const char* VQmtNull::sLook = "Look";
const double VQmtNull::sDefaultSize = 100.0;
const VQmtNull::ELook VQmtNull::sDefaultLook = VQmtNull::eCross;

VQmtNull::VQmtNull(VQmtSdkManager& manager, const char* name) : VQmtNodeAttribute(manager, name), mSizeIsSet(false) {}

VQmtNull::~VQmtNull() {}

bool VQmtNull::ConstructProperties(bool forceSet)
{
    VQmtNodeAttribute::ConstructProperties(forceSet);
    Size.StaticInit(this, sSize, DTDouble, sDefaultSize, forceSet, QmtPropertyFlags::eNone);
    Look.StaticInit(this, sLook, DTEnum, static_cast<int>(sDefaultLook), forceSet, QmtPropertyFlags::eNone);
    // The entries must follow the order of ELook, because the property holds the number:
    // sDefaultLook is 1, which picks the second entry, "Cross".
    Look.AddEnumValue("None");
    Look.AddEnumValue("Cross");
    return true;
}

void VQmtNull::Construct(const VQmtTakeNodeContainer* from)
{
    // The cast gives null for a null source and also for a container of another class, so both end
    // up with the defaults.
    Construct(dynamic_cast<const VQmtNull*>(from));
}

void VQmtNull::Construct(const VQmtNull* from)
{
    VQmtNodeAttribute::Construct(static_cast<const VQmtTakeNodeContainer*>(from));
    if (from == nullptr) {
        Reset();
    }
}

int VQmtNull::Compare(VQmtObject* other, eQmtCompare mode)
{
    VQmtObject::Compare(other, mode);
    return 0;
}

VQmtObject* VQmtNull::Clone(VQmtObject* container, ECloneType type) const
{
    VQmtNull* clone = QmtMakeClone(*this, type, GetName());
    if (clone != nullptr && type == eReferenceClone) {
        // The mark is a plain member, not a property, so a reference clone needs it handed over
        // separately.
        clone->mSizeIsSet = mSizeIsSet;
    } else if (clone != nullptr) {
        *clone = *this;
    }
    return QmtConnectClone(container, clone);
}

void VQmtNull::Reset()
{
    Size.Set(sDefaultSize);
    mSizeIsSet = false;
    Look.Set(static_cast<int>(sDefaultLook));
}

VQmtNull& VQmtNull::operator=(const VQmtNull& other)
{
    // Without this test Reset would wipe the values before they are read: a null of size 40
    // assigned to itself would end at 100.
    if (&other == this) {
        return *this;
    }
    Reset();
    Look.Set(other.Look.Get());
    Size.Set(other.Size.Get());
    Color.Set(other.Color.Get());
    mSizeIsSet = other.mSizeIsSet;
    return *this;
}

double VQmtNull::GetSizeDefaultValue() const
{
    return sDefaultSize;
}

bool VQmtNull::GetSizeIsSet() const
{
    return mSizeIsSet;
}

VQmtNodeAttribute::EAttributeType VQmtNull::GetAttributeType() const
{
    return VQmtNodeAttribute::eNull;
}

VString VQmtNull::GetTypeName() const
{
    return VString("Null");
}

VStringList VQmtNull::GetTypeFlags() const
{
    VStringList flags;
    flags.Add("Null");
    return flags;
}
