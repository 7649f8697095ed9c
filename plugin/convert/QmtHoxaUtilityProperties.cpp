// QmtHoxaUtility: transfers between host attributes and format properties.

#include "convert/QmtHoxaUtility.h"

#include "api/HFnAnimCurve.h"
#include "api/HFnAttribute.h"
#include "api/HFnNumericAttribute.h"
#include "convert/QmtHoxaDagHelpers.h"
#include "core/QmtHoxaNode.h"
#include "object/VQmtObject.h"
#include "object/properties/VQmtPropertyFlags.h"
#include "scene/graph/VQmtNodeAttribute.h"

#include <string>

namespace {

const char kTypeIdName[] = "tavimorTypeID";
const char kTypeIdShortName[] = "qmtID";

bool NumericTypeOf(EQmtType type, HFnNumericData::Type& out)
{
    switch (type) {
    case eQmtBool:
        out = HFnNumericData::kBoolean;
        return true;
    case eQmtInteger:
        out = HFnNumericData::kInt;
        return true;
    case eQmtDouble:
        out = HFnNumericData::kDouble;
        return true;
    default:
        return false;
    }
}

void SetStatus(HStatus* status, const HStatus& value)
{
    if (status != nullptr)
        *status = value;
}

} // namespace

HPlug QmtHoxaUtility::QmtToHoxaProperty(VQmtObject*, const HObject& hostObject, const char* name, EQmtType type,
                                        HStatus* status)
{
    HFnNumericData::Type numericType = HFnNumericData::kInvalid;
    if (!NumericTypeOf(type, numericType)) {
        SetStatus(status, HStatus(HStatus::kInvalidParameter));
        return HPlug();
    }
    HStatus result;
    HFnDependencyNode node(hostObject, &result);
    if (!result) {
        SetStatus(status, result);
        return HPlug();
    }
    HFnNumericAttribute numeric;
    const HObject attribute = numeric.create(HString(name), HString(name), numericType, 0.0, &result);
    if (!result) {
        SetStatus(status, result);
        return HPlug();
    }
    result = node.addAttribute(attribute, HFnDependencyNode::kLocalDynamicAttr);
    if (!result) {
        SetStatus(status, result);
        return HPlug();
    }
    const HPlug plug(hostObject, attribute);
    SetStatus(status, plug.isNull() ? HStatus(HStatus::kFailure) : HStatus(HStatus::kSuccess));
    return plug;
}

HStatus QmtHoxaUtility::QmtToHoxaProperty(VQmtObject* object, const HObject& hostObject,
                                          const VArrayTemplate<VQmtProperty>& properties)
{
    bool allAdded = true;
    for (int i = 0; i < properties.GetCount(); ++i) {
        const VQmtProperty& property = properties[i];
        const EQmtType type = property.GetPropertyDataType().GetType();
        const VString name = property.GetName();
        HStatus status;
        HPlug plug = QmtToHoxaProperty(object, hostObject, name.Buffer(), type, &status);
        if (!status) {
            allAdded = false;
            continue;
        }
        switch (type) {
        case eQmtBool:
        {
            bool value = false;
            property.Get(&value, eQmtBool);
            plug.setValue(value);
            break;
        }
        case eQmtInteger:
        {
            int value = 0;
            property.Get(&value, eQmtInteger);
            plug.setValue(value);
            break;
        }
        default:
        {
            double value = 0.0;
            property.Get(&value, eQmtDouble);
            plug.setValue(value);
            break;
        }
        }
    }
    return HStatus(allAdded ? HStatus::kSuccess : HStatus::kFailure);
}

int TMGetTavimorID(const HObject& object)
{
    HStatus status;
    HFnDependencyNode node(object, &status);
    DebugCheckStatus(status, nullptr);
    if (!status)
        return 0;
    const HPlug plug = node.findPlug(HString(kTypeIdName), &status);
    int id = 0;
    if (!status || !plug.getValue(id))
        return 0;
    return id;
}

bool TMIsTavimorIDAttribute(const HString& name)
{
    return name == kTypeIdName || name == kTypeIdShortName;
}

void TMSetTavimorID(const HObject& object, int id)
{
    HStatus status;
    HFnDependencyNode node(object, &status);
    DebugCheckStatus(status, "TMSetTavimorID : find Dependency node of object");
    if (!status)
        return;
    HObject attribute = node.attribute(HString(kTypeIdName), &status);
    // A file written before the export left the type id out holds it as a
    // user property of the short name, which the import has made an
    // attribute of that name: that one takes the id.
    if (!status)
        attribute = node.attribute(HString(kTypeIdShortName), &status);
    if (!status) {
        HFnNumericAttribute created;
        attribute =
            created.create(HString(kTypeIdName), HString(kTypeIdShortName), HFnNumericData::kShort, 0.0, &status);
        DebugCheckStatus(status, "TMGetTavimorAttribute : Create attribute fail.");
        HFnNumericAttribute numeric(attribute, &status);
        DebugCheckStatus(status, "TMGetTavimorAttribute");
        DebugCheckStatus(numeric.setConnectable(false), "TMGetTavimorAttribute");
        DebugCheckStatus(numeric.setStorable(true), "TMGetTavimorAttribute");
        DebugCheckStatus(numeric.setHidden(true), "TMGetTavimorAttribute");
        status = node.addAttribute(attribute, HFnDependencyNode::kLocalDynamicAttr);
        DebugCheckStatus(status, "TMSetTavimorID : Add Tavimor attribute fail.");
        if (!status)
            return;
        attribute = node.attribute(HString(kTypeIdName), &status);
    }
    HPlug plug = node.findPlug(attribute, &status);
    DebugCheckStatus(status, "TMSetTavimorID : Cannot find Plug.");
    if (status)
        DebugCheckStatus(plug.setValue(id), "TMSetTavimorID : Set value fail.");
}

VString MakePropertyName(const QmtHoxaNode& node, const VString& suffix)
{
    std::string name = node.GetInitialName() != nullptr ? node.GetInitialName() : "";
    const VString prefix = node.GetNameSpacePrefix();
    const std::string typePrefix = prefix.Buffer() != nullptr ? prefix.Buffer() : "";
    if (!typePrefix.empty()) {
        const std::string::size_type at = name.find(typePrefix);
        if (at != std::string::npos)
            name.erase(at, typePrefix.size());
    }
    VString result(name.c_str(), name.size());
    result += suffix;
    return result;
}

bool QmtHoxaUtility::ImportAttribute(QmtHoxaNode& node, const char* propertyName, const char* attributeName,
                                     const VQmtDataType&, double factor)
{
    const VQmtProperty property = node.FindProperty(propertyName);
    if (!property.IsValid())
        return false;
    double value = 0.0;
    property.Get(&value, eQmtDouble);
    value *= factor;
    const HDagPath* path = node.GetDagPath();
    return path != nullptr && SetHoxaDoublePlugValue(*path, attributeName, value);
}

bool QmtHoxaUtility::ExportAttribute(QmtHoxaNode& node, const char* attributeName, const char* propertyName,
                                     const VQmtDataType& dataType, double factor)
{
    switch (dataType.GetType()) {
    case eQmtUndefined:
    case eQmtDouble3:
    case eQmtDouble4:
    case eQmtDouble44:
    case eQmtString:
    case eQmtTime:
    case eQmtReference:
        return false;
    default:
        break;
    }
    const HDagPath* path = node.GetDagPath();
    if (path == nullptr)
        return false;
    HStatus status;
    HFnDependencyNode hostNode(path->node(), &status);
    if (!status)
        return false;
    const HObject attribute = hostNode.attribute(HString(attributeName), &status);
    if (!status)
        return false;
    const HPlug plug(hostNode.object(), attribute);
    HStatus curveStatus;
    HFnAnimCurve curve(plug, &curveStatus);
    const double value = factor * GetHoxaDoublePlugValue(*path, attributeName);
    const bool animated = plug.isKeyable() && curveStatus && curve.numKeys() > 0;

    VQmtProperty property = node.FindProperty(propertyName);
    if (!property.IsValid() && node.GetNodeAttribute() != nullptr)
        property = node.GetNodeAttribute()->FindProperty(propertyName);
    if (!property.IsValid()) {
        property = VQmtProperty::Create(&node, propertyName, dataType, "", true);
        property.ModifyFlag(QmtPropertyFlags::eAnimatable, true);
    }
    if (property.IsValid() && animated)
        property.ModifyFlag(QmtPropertyFlags::eAnimated, true);
    property.Set(&value, eQmtDouble, true);
    return true;
}

VQmtProperty QmtHoxaUtility::HoxaToQmtProperty(VQmtObject* object, const HPlug& plug, HStatus* status)
{
    HStatus result;
    HFnAttribute attribute(plug.attribute(), &result);
    if (!result || object == nullptr) {
        SetStatus(status, result ? HStatus(HStatus::kFailure) : result);
        return VQmtProperty();
    }
    const VQmtProperty property = object->FindProperty(attribute.name().asChar());
    SetStatus(status, HStatus(property.IsValid() ? HStatus::kSuccess : HStatus::kFailure));
    return property;
}

HStatus QmtHoxaUtility::HoxaToQmtProperty(VQmtObject* object, const HPlugArray& plugs)
{
    bool allFound = true;
    for (unsigned int i = 0; i < plugs.length(); ++i) {
        HStatus status;
        VQmtProperty property = HoxaToQmtProperty(object, plugs[i], &status);
        if (!status) {
            allFound = false;
            continue;
        }
        HFnNumericAttribute numeric(plugs[i].attribute(), &status);
        if (!status)
            continue;
        switch (numeric.unitType()) {
        case HFnNumericData::kBoolean:
        {
            bool value = false;
            if (plugs[i].getValue(value))
                property.Set(&value, eQmtBool, true);
            break;
        }
        case HFnNumericData::kInt:
        {
            int value = 0;
            if (plugs[i].getValue(value))
                property.Set(&value, eQmtInteger, true);
            break;
        }
        case HFnNumericData::kDouble:
        {
            double value = 0.0;
            if (plugs[i].getValue(value))
                property.Set(&value, eQmtDouble, true);
            break;
        }
        default:
            break;
        }
    }
    return HStatus(allFound ? HStatus::kSuccess : HStatus::kFailure);
}

VString QmtHoxaUtility::MakeReadablePath(const HDagPath* path)
{
    if (path == nullptr)
        return VString("");
    const VString full(path->fullPathName().asChar());
    const VString readable = MakeItReadable(full);
    const std::string text = readable.Buffer() != nullptr ? readable.Buffer() : "";
    if (text.size() <= 180)
        return readable;
    const std::string shortened = text.substr(0, 87) + " ... " + text.substr(text.size() - 88);
    return VString(shortened.c_str(), shortened.size());
}
