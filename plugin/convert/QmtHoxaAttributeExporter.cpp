/*
 * Copies the attributes of a host node into a tree of typed properties below one compound on a
 * format object. ExportAttributes checks the node, stores its type id and hands each parentless
 * attribute to ExportAttribute, which gets a property from AttributeToProperty and recurses into
 * compound children with that property as their parent. AttributeToProperty finds the plug and
 * picks a helper by the kind of attribute. An invalid VQmtProperty is the failure signal between
 * these steps; a failed attribute lowers the final answer but does not stop the others.
 */
#include "convert/QmtHoxaAttributeExporter.h"

#include "api/HDistance.h"
#include "api/HFnAttribute.h"
#include "api/HFnCompoundAttribute.h"
#include "api/HFnDependencyNode.h"
#include "api/HFnMatrixAttribute.h"
#include "api/HFnMatrixData.h"
#include "api/HFnMessageAttribute.h"
#include "api/HFnNumericAttribute.h"
#include "api/HFnStringArrayData.h"
#include "api/HFnTypedAttribute.h"
#include "api/HFnUnitAttribute.h"
#include "api/HMatrix.h"
#include "api/HTime.h"
#include "api/HTransformationMatrix.h"
#include "base/math/qmtVectorTemplate.h"
#include "base/time/VTime.h"
#include "object/VQmtObject.h"
#include "object/datatypes/QmtDataTypes.h"
#include "object/datatypes/qmtDistance.h"

#include <string>

namespace QmtHoxaAttribute {

namespace {

const char* const kRootName = "Hoxa";
const char* const kTypeIdName = "TypeId";

// Reads the children of a plug with exactly count children as doubles (0
// for a child that cannot be read); false for another child count.
bool ReadChildren(const HPlug& plug, double* values, unsigned int count)
{
    HStatus status;
    // The count is compared before the status is tested, but numChildren has filled the status by
    // then, so a failed call is caught as well.
    if (plug.numChildren(&status) != count || !status)
        return false;
    for (unsigned int i = 0; i < count; ++i) {
        values[i] = 0.0;
        HPlug child = plug.child(i, &status);
        // Reset to zero because a failed getValue gives no promise about what it left in the slot.
        if (status && !child.getValue(values[i]))
            values[i] = 0.0;
    }
    return true;
}

// The single-value kinds: a property, with the plug's value when readable.
template <class T>
VQmtProperty MakeValue(VQmtProperty& parent, const char* name, const VQmtDataType& type, EQmtType valueType,
                       const HPlug& plug)
{
    VQmtProperty property = VQmtProperty::Create(parent, name, type, "");
    // T, type and valueType have to describe the same kind, as in bool with DTBool and eQmtBool.
    // If the plug cannot be read, the property is still returned without a value, so the attribute
    // counts as exported.
    T value{};
    if (property.IsValid() && plug.getValue(value))
        property.Set(&value, valueType);
    return property;
}

// Vector must have an mData array of at least count doubles. As with single values, a plug with
// another number of children leaves a property that exists but was not set.
template <class Vector>
VQmtProperty MakeVector(VQmtProperty& parent, const char* name, const VQmtDataType& type, EQmtType valueType,
                        const HPlug& plug, unsigned int count)
{
    VQmtProperty property = VQmtProperty::Create(parent, name, type, "");
    Vector value;
    if (property.IsValid() && ReadChildren(plug, value.mData, count))
        property.Set(&value, valueType);
    return property;
}

// Picks the property type from the attribute's numeric type. Types without a case give an invalid
// property, which the caller reports as a failure.
VQmtProperty NumericProperty(const HObject& attribute, VQmtProperty& parent, const char* name, const HPlug& plug)
{
    HStatus status;
    HFnNumericAttribute numeric(attribute);
    const HFnNumericData::Type type = numeric.unitType(&status);
    if (!status)
        return VQmtProperty();
    switch (type) {
    case HFnNumericData::kBoolean:
        return MakeValue<bool>(parent, name, DTBool, eQmtBool, plug);
    case HFnNumericData::kInt:
        return MakeValue<int>(parent, name, DTInteger, eQmtInteger, plug);
    case HFnNumericData::kFloat:
        return MakeValue<float>(parent, name, DTFloat, eQmtFloat, plug);
    case HFnNumericData::kDouble:
        return MakeValue<double>(parent, name, DTDouble, eQmtDouble, plug);
    // Float vectors share the double cases because ReadChildren fetches each component as a
    // double; only a single float keeps its own type.
    case HFnNumericData::k2Float:
    case HFnNumericData::k2Double:
        return MakeVector<qmtVectorTemplate2<double>>(parent, name, DTDouble2, eQmtDouble2, plug, 2);
    case HFnNumericData::k3Float:
    case HFnNumericData::k3Double:
        return MakeVector<qmtVectorTemplate3<double>>(parent, name, DTDouble3, eQmtDouble3, plug, 3);
    case HFnNumericData::k4Double:
        return MakeVector<qmtVectorTemplate4<double>>(parent, name, DTDouble4, eQmtDouble4, plug, 4);
    default:
        return VQmtProperty();
    }
}

// Unlike the numeric kinds, the value is read before the property is made, so an unreadable string
// or array leaves no property behind.
VQmtProperty TypedProperty(const HObject& attribute, VQmtProperty& parent, const char* name, const HPlug& plug)
{
    HStatus status;
    HFnTypedAttribute typed(attribute);
    const HFnData::Type type = typed.attrType(&status);
    if (!status)
        return VQmtProperty();
    if (type == HFnData::kString) {
        HString text;
        if (!plug.getValue(text))
            return VQmtProperty();
        VQmtProperty property = VQmtProperty::Create(parent, name, DTString, "");
        VString value(text.asChar());
        if (property.IsValid())
            property.Set(&value, eQmtString);
        return property;
    }
    if (type == HFnData::kStringArray) {
        HObject data;
        if (!plug.getValue(data))
            return VQmtProperty();
        HFnStringArrayData array(data, &status);
        if (!status)
            return VQmtProperty();
        const unsigned int length = array.length(&status);
        if (!status)
            return VQmtProperty();
        const HStringArray texts = array.array();
        // The array becomes a string property that holds no value itself, with one child for each
        // element: an attribute tags with two texts gives tags, and below it tags[0] and tags[1].
        VQmtProperty property = VQmtProperty::Create(parent, name, DTString, "");
        if (!property.IsValid())
            return property;
        for (unsigned int i = 0; i < length && i < texts.length(); ++i) {
            // Element names are built without a fixed buffer: any attribute
            // name length works.
            const std::string elementName = std::string(name) + "[" + std::to_string(i) + "]";
            VQmtProperty element = VQmtProperty::Create(property, elementName.c_str(), DTString, "");
            VString value(texts[i].asChar());
            if (element.IsValid())
                element.Set(&value, eQmtString);
        }
        return property;
    }
    return VQmtProperty();
}

// Tries the data as a transformation first and as a plain matrix second. The data type of the
// property records which of the two it was, and the importer relies on that to undo the
// transposition.
VQmtProperty MatrixProperty(VQmtProperty& parent, const char* name, const HPlug& plug)
{
    HObject data;
    if (!plug.getValue(data))
        return VQmtProperty();
    HStatus status;
    HFnMatrixData matrixData(data, &status);
    if (!status)
        return VQmtProperty();
    HMatrix matrix;
    const VQmtDataType* type = &DTDouble44;
    const HTransformationMatrix transformation = matrixData.transformation(&status);
    if (status) {
        // Transposed for storage, so element (3,0) of the host matrix lands in rows[0][3]. The
        // plain matrix below is stored as it is.
        matrix = transformation.asMatrix().transpose();
        type = &DTTransformMatrix;
    } else {
        matrix = matrixData.matrix(&status);
        if (!status)
            return VQmtProperty();
    }
    VQmtProperty property = VQmtProperty::Create(parent, name, *type, "");
    qmtMatrix4x4Storage rows;
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            rows[r][c] = matrix(static_cast<unsigned int>(r), static_cast<unsigned int>(c));
    if (property.IsValid())
        property.Set(&rows, eQmtDouble44);
    return property;
}

// Null for a unit without a name here; UnitProperty then refuses the attribute instead of storing
// a distance with an unknown unit.
const char* DistanceUnitName(HDistance::Unit unit)
{
    switch (unit) {
    case HDistance::kInches:
        return "in";
    case HDistance::kFeet:
        return "ft";
    case HDistance::kYards:
        return "yd";
    case HDistance::kMiles:
        return "mi";
    case HDistance::kMillimeters:
        return "mm";
    case HDistance::kCentimeters:
        return "cm";
    case HDistance::kKilometers:
        return "km";
    case HDistance::kMeters:
        return "m";
    default:
        return nullptr;
    }
}

VQmtProperty UnitProperty(const HObject& attribute, VQmtProperty& parent, const char* name, const HPlug& plug)
{
    HStatus status;
    HFnUnitAttribute unit(attribute);
    const HFnUnitAttribute::Type type = unit.unitType(&status);
    if (!status)
        return VQmtProperty();
    if (type == HFnUnitAttribute::kDistance) {
        HDistance distance;
        if (!plug.getValue(distance))
            return VQmtProperty();
        const char* unitName = DistanceUnitName(distance.unit());
        if (unitName == nullptr)
            return VQmtProperty();
        VQmtProperty property = VQmtProperty::Create(parent, name, DTDistance, "");
        // Number and unit name come from the same HDistance, so nothing is converted: 2.5 inches
        // is stored as 2.5 with "in". The value is narrowed to float.
        qmtDistance value(static_cast<float>(distance.value()), unitName);
        if (property.IsValid())
            property.Set(&value, eQmtDistance);
        return property;
    }
    if (type == HFnUnitAttribute::kTime) {
        HTime time;
        if (!plug.getValue(time))
            return VQmtProperty();
        VQmtProperty property = VQmtProperty::Create(parent, name, DTTime, "");
        VTime value;
        // Time travels as seconds, which makes the stored value independent of the host's frame
        // rate.
        value.SetSecondDouble(time.as(HTime::kSeconds));
        if (property.IsValid())
            property.Set(&value, eQmtTime);
        return property;
    }
    // Unit attributes other than distance and time, angles among them, give an invalid property.
    return VQmtProperty();
}

} // namespace

namespace Export {

// Both CopyHTypeId and ExportAttributes call this for the same object and expect to reach the same
// compound. A null object gives an invalid property.
VQmtProperty GetHoxaAttributeRoot(VQmtObject* object)
{
    if (object == nullptr)
        return VQmtProperty();
    return VQmtProperty::Create(object, kRootName, DTCompound, "");
}

bool CopyHTypeId(const HObject& node, VQmtObject* object)
{
    HStatus status;
    HFnDependencyNode dependency(node, &status);
    if (!status)
        return false;
    VQmtProperty root = GetHoxaAttributeRoot(object);
    if (!root.IsValid())
        return false;
    const HTypeId id = dependency.typeId(&status);
    if (!status)
        return false;
    VQmtProperty property = VQmtProperty::Create(root, kTypeIdName, DTInteger, "");
    // The unsigned id is kept in a signed integer property; an id above the int range would show
    // as a negative number.
    const int value = static_cast<int>(id.id());
    return property.IsValid() && property.Set(&value, eQmtInteger);
}

} // namespace Export

// Both arguments are held by reference, so the node handle and the object must outlive the
// exporter. Do not pass a temporary HObject.
AttributeExporter::AttributeExporter(const HObject& node, VQmtObject& object) : mNode(node), mObject(object) {}

bool AttributeExporter::ExportAttributes()
{
    HStatus status;
    HFnDependencyNode node(mNode, &status);
    if (!status)
        return false;
    const bool shared = node.isShared(&status);
    if (!status)
        return false;
    // A shared node is exported without asking canBeWritten; any other node must be writable or
    // nothing is exported.
    if (!shared) {
        const bool written = node.canBeWritten(&status);
        if (!status || !written)
            return false;
    }
    // The type id comes first, and without it no attribute is exported.
    if (!Export::CopyHTypeId(mNode, &mObject))
        return false;
    VQmtProperty root = Export::GetHoxaAttributeRoot(&mObject);
    if (!root.IsValid())
        return false;
    const unsigned int count = node.attributeCount(&status);
    if (!status)
        return false;
    bool result = true;
    for (unsigned int i = 0; i < count; ++i) {
        HObject attribute = node.attribute(i, &status);
        if (!status) {
            result = false;
            continue;
        }
        HFnAttribute function(attribute, &status);
        if (!status) {
            result = false;
            continue;
        }
        // Compound children are exported through their parent.
        function.parent(&status);
        // The test is reversed on purpose: parent() succeeds only when there is a parent, so
        // success means skip.
        if (status)
            continue;
        // The call stands before && so that it still runs after an earlier failure; the other way
        // round, the first failure would skip all later attributes.
        result = ExportAttribute(attribute, root) && result;
    }
    return result;
}

// True also when the filter refuses the attribute, so leaving one out on purpose is no failure. A
// vector attribute gives both a vector property and, through the recursion, one property for each
// component below it.
bool AttributeExporter::ExportAttribute(const HObject& attribute, VQmtProperty& parent)
{
    if (!CanExportAttribute(attribute))
        return true;
    VQmtProperty property = AttributeToProperty(attribute, parent);
    if (!property.IsValid())
        return false;
    if (!CanRecurseOnAttribute(attribute))
        return true;
    HStatus status;
    // An attribute that is not a compound fails here, which is the normal end of the recursion and
    // therefore answers true.
    HFnCompoundAttribute compound(attribute, &status);
    if (!status)
        return true;
    const unsigned int count = compound.numChildren(&status);
    if (!status || count == 0)
        return true;
    bool result = true;
    for (unsigned int i = 0; i < count; ++i) {
        HObject child = compound.child(i, &status);
        // A child that cannot be fetched is passed over and does not change the result.
        if (status)
            result = ExportAttribute(child, property) && result;
    }
    return result;
}

// The base class exports everything. An override that returns false drops the attribute together
// with its children.
bool AttributeExporter::CanExportAttribute(const HObject&)
{
    return true;
}

// Asked only after the attribute's own property was made; an override that returns false keeps
// that property but none of its children.
bool AttributeExporter::CanRecurseOnAttribute(const HObject&)
{
    return true;
}

// Looks the plug up through mNode, so the attribute must belong to that node. The first matching
// kind decides the helper.
VQmtProperty AttributeExporter::AttributeToProperty(const HObject& attribute, VQmtProperty& parent)
{
    HStatus status;
    HFnAttribute function(attribute, &status);
    if (!status)
        return VQmtProperty();
    const HString name = function.name(&status);
    if (!status)
        return VQmtProperty();
    HFnDependencyNode node(mNode, &status);
    if (!status)
        return VQmtProperty();
    const HPlug plug = node.findPlug(attribute, &status);
    if (!status || plug.isNull())
        return VQmtProperty();
    plug.isCompound(&status);
    if (!status)
        return VQmtProperty();

    if (attribute.hasFn(HFn::kNumericAttribute))
        return NumericProperty(attribute, parent, name.asChar(), plug);
    if (attribute.hasFn(HFn::kTypedAttribute))
        return TypedProperty(attribute, parent, name.asChar(), plug);
    // A message attribute carries no value, so only the reference property is made; connections
    // are not followed here.
    if (attribute.hasFn(HFn::kMessageAttribute))
        return VQmtProperty::Create(parent, name.asChar(), DTReference, "");
    if (attribute.hasFn(HFn::kMatrixAttribute))
        return MatrixProperty(parent, name.asChar(), plug);
    if (attribute.hasFn(HFn::kUnitAttribute))
        return UnitProperty(attribute, parent, name.asChar(), plug);
    return VQmtProperty();
}

} // namespace QmtHoxaAttribute
