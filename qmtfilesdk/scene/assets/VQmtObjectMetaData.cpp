#include "scene/assets/VQmtObjectMetaData.h"

#include "object/VQmtSdkManager.h"
#include "scene/attributes/QmtCloneHelpers.h"

QMT_OBJECT_IMPLEMENT(VQmtObjectMetaData)

VQmtObjectMetaData::VQmtObjectMetaData(VQmtSdkManager& manager, const char* name) : VQmtObject(manager, name) {}

VQmtObjectMetaData::~VQmtObjectMetaData() {}

int VQmtObjectMetaData::Compare(VQmtObject* other, eQmtCompare mode)
{
    VQmtObject::Compare(other, mode);
    return 0;
}

VQmtObject* VQmtObjectMetaData::Clone(VQmtObject* container, ECloneType type) const
{
    VQmtObjectMetaData* clone = QmtMakeClone(*this, type, GetName());
    if (clone != nullptr && clone != this) {
        *clone = *this;
    }
    return QmtConnectClone(container, clone);
}

VString VQmtObjectMetaData::GetTypeName() const
{
    static const VString name("ObjectMetaData");
    return name;
}

VStringList VQmtObjectMetaData::GetTypeFlags() const
{
    static const VStringList flags;
    return flags;
}

VQmtObjectMetaData& VQmtObjectMetaData::operator=(const VQmtObjectMetaData& other)
{
    if (&other != this) {
        VQmtObject::operator=(other);
    }
    return *this;
}
