#include "scene/shading/VQmtBindingTable.h"

#include "object/VQmtSdkManager.h"
#include "object/datatypes/QmtDataTypes.h"
#include "scene/attributes/QmtCloneHelpers.h"

QMT_OBJECT_IMPLEMENT(VQmtBindingTable)

const char* const VQmtBindingTable::sTargetName = "TargetName";
const char* const VQmtBindingTable::sTargetType = "TargetType";
const char* const VQmtBindingTable::sCodeAbsoluteURL = "CodeAbsoluteURL";
const char* const VQmtBindingTable::sCodeRelativeURL = "CodeRelativeURL";
const char* const VQmtBindingTable::sCodeTAG = "CodeTAG";
const char* const VQmtBindingTable::sDescAbsoluteURL = "DescAbsoluteURL";
const char* const VQmtBindingTable::sDescRelativeURL = "DescRelativeURL";
const char* const VQmtBindingTable::sDescTAG = "DescTAG";
const char* const VQmtBindingTable::sDefaultTargetName = "";
const char* const VQmtBindingTable::sDefaultTargetType = "";
const char* const VQmtBindingTable::sDefaultCodeAbsoluteURL = "";
const char* const VQmtBindingTable::sDefaultCodeRelativeURL = "";
const char* const VQmtBindingTable::sDefaultCodeTAG = "shader";
const char* const VQmtBindingTable::sDefaultDescAbsoluteURL = "";
const char* const VQmtBindingTable::sDefaultDescRelativeURL = "";
const char* const VQmtBindingTable::sDefaultDescTAG = "shader";

VQmtBindingTable::VQmtBindingTable(VQmtSdkManager& manager, const char* name) : VQmtBindingTableBase(manager, name) {}

VQmtBindingTable::~VQmtBindingTable() {}

int VQmtBindingTable::Compare(VQmtObject* other, eQmtCompare mode)
{
    VQmtObject::Compare(other, mode);
    return 0;
}

VQmtObject* VQmtBindingTable::Clone(VQmtObject* container, ECloneType type) const
{
    VQmtBindingTable* clone = QmtMakeClone(*this, type, type == eReferenceClone ? GetName() : "");
    if (clone != nullptr && type == eFullClone) {
        *clone = *this;
    }
    return QmtConnectClone(container, clone);
}

bool VQmtBindingTable::ConstructProperties(bool forceSet)
{
    VQmtObject::ConstructProperties(forceSet);
    TargetName.StaticInit(this, sTargetName, DTString, VString(sDefaultTargetName), forceSet);
    TargetType.StaticInit(this, sTargetType, DTString, VString(sDefaultTargetType), forceSet);
    CodeAbsoluteURL.StaticInit(this, sCodeAbsoluteURL, DTXRefUrl, VString(sDefaultCodeAbsoluteURL), forceSet);
    CodeRelativeURL.StaticInit(this, sCodeRelativeURL, DTXRefUrl, VString(sDefaultCodeRelativeURL), forceSet);
    CodeTAG.StaticInit(this, sCodeTAG, DTString, VString(sDefaultCodeTAG), forceSet);
    DescAbsoluteURL.StaticInit(this, sDescAbsoluteURL, DTXRefUrl, VString(sDefaultDescAbsoluteURL), forceSet);
    DescRelativeURL.StaticInit(this, sDescRelativeURL, DTXRefUrl, VString(sDefaultDescRelativeURL), forceSet);
    DescTAG.StaticInit(this, sDescTAG, DTString, VString(sDefaultDescTAG), forceSet);
    return true;
}

VQmtBindingTable& VQmtBindingTable::operator=(const VQmtBindingTable& other)
{
    if (&other == this) {
        return *this;
    }
    VQmtBindingTableBase::operator=(other);
    TargetName.Set(other.TargetName.Get());
    TargetType.Set(other.TargetType.Get());
    CodeAbsoluteURL.Set(other.CodeAbsoluteURL.Get());
    CodeRelativeURL.Set(other.CodeRelativeURL.Get());
    CodeTAG.Set(other.CodeTAG.Get());
    DescAbsoluteURL.Set(other.DescAbsoluteURL.Get());
    DescRelativeURL.Set(other.DescRelativeURL.Get());
    DescTAG.Set(other.DescTAG.Get());
    return *this;
}
