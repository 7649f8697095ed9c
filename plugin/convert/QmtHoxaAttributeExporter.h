#pragma once

#include "api/HObject.h"
#include "object/properties/VQmtProperty.h"

class VQmtObject;

namespace QmtHoxaAttribute {

namespace Export {

// The compound "Hoxa" of the object, under which host attributes are
// kept; made when missing.
VQmtProperty GetHoxaAttributeRoot(VQmtObject* object);
// Stores the host node's type id as "Hoxa|TypeId".
bool CopyHTypeId(const HObject& node, VQmtObject* object);

} // namespace Export

// Turns the attributes of one host node into properties below "Hoxa" on
// one format object. The filters let a derived class choose what is
// exported and whether compounds are entered.
class AttributeExporter
{
public:
    AttributeExporter(const HObject& node, VQmtObject& object);
    virtual ~AttributeExporter() = default;
    AttributeExporter(const AttributeExporter&) = delete;
    AttributeExporter& operator=(const AttributeExporter&) = delete;

    // Every top-level attribute of the node, whatever the earlier answers;
    // true when all of them were exported.
    virtual bool ExportAttributes();
    // One attribute and, for a compound, its children.
    virtual bool ExportAttribute(const HObject& attribute, VQmtProperty& parent);
    virtual bool CanExportAttribute(const HObject& attribute);
    virtual bool CanRecurseOnAttribute(const HObject& attribute);
    // The property made for the attribute, or an invalid one.
    virtual VQmtProperty AttributeToProperty(const HObject& attribute, VQmtProperty& parent);

protected:
    const HObject& mNode;
    VQmtObject& mObject;
};

} // namespace QmtHoxaAttribute
