// User properties: one dynamic attribute on the host transform of a node for
// each property a user added to the node or to its node attribute, with its
// value and animation. The node remembers which attribute stands for which
// property label, so creation and animation meet whatever name the host took.
#include "import/QmtHoxaImport.h"

#include "core/QmtHoxaNode.h"
#include "core/QmtHoxaSdkManager.h"

#include "animation/fcurve/VFCurve.h"
#include "animation/curvenode/VFCurveNode.h"
#include "api/HFnEnumAttribute.h"
#include "api/HFnNumericAttribute.h"
#include "api/HFnNumericData.h"
#include "api/HFnTypedAttribute.h"
#include "api/HGlobal.h"
#include "base/diagnostics/VQmtUserNotification.h"
#include "object/properties/VQmtProperty.h"
#include "object/properties/VQmtPropertyFlags.h"
#include "scene/graph/VQmtNode.h"
#include "scene/graph/VQmtNodeAttribute.h"
#include "vqmtio/VQmtIOSettings.h"

#include <cfloat>
#include <cmath>

namespace {

// Bound on the create-and-add rounds in AddUserProperty. When all ten fail, no name is recorded
// for the label, and ImportUserProperties then skips that property.
constexpr int kAttemptCount = 10;
constexpr int kNonKeyableCategory = 68;

// How a property kind maps to a plain numeric attribute: the host type to create, and whether the
// property's limits are carried over as soft limits.
struct UserKind
{
    HFnNumericData::Type numericType;
    bool softLimits;
};

// Enumerations and colours also land in the default row, but AddUserProperty handles both before
// it reads numericType, so the double given there matters only for kinds without a branch of their
// own.
UserKind KindOf(VQmtProperty::EUserPropertyType kind)
{
    switch (kind) {
    case VQmtProperty::eBool:
        return {HFnNumericData::kBoolean, false};
    case VQmtProperty::eReal:
        return {HFnNumericData::kDouble, true};
    case VQmtProperty::eInteger:
        return {HFnNumericData::kInt, true};
    case VQmtProperty::eVector:
        return {HFnNumericData::k3Double, false};
    default:
        return {HFnNumericData::kDouble, false};
    }
}

// A label as a host attribute name: blanks and dots become underscores.
HString AttributeNameOf(const VString& label)
{
    VString name = label;
    QmtHoxaUtility::Replace(name, " ", "_");
    QmtHoxaUtility::Replace(name, ".", "_");
    return HString(name.Buffer());
}

// The user properties below a property, depth first.
template <typename Visit>
void ForEachUserProperty(const VQmtProperty& root, Visit visit)
{
    const VQmtPropertyHandle& rootHandle = root.GetPropertyHandle();
    for (VQmtPropertyHandle handle = rootHandle.GetFirstDescendent(); handle.Valid();
         handle = rootHandle.GetNextDescendent(handle)) {
        VQmtProperty property(handle);
        if (property.IsValid() && property.GetFlag(QmtPropertyFlags::eUser))
            visit(property);
    }
}

VQmtProperty::EUserPropertyType UserKindOf(const VQmtProperty& property)
{
    return DataTypeToEUserPropertyType(property.GetPropertyDataType());
}

} // namespace

// Walks the node's own properties only. Those of the node attribute get their host attribute in
// ImportUserProperties, the first time a label has no recorded name.
void QmtHoxaImport::AddUserProperties(HFnTransform& transform, QmtHoxaNode* node)
{
    if (!node)
        return;
    ForEachUserProperty(node->GetRootProperty(),
                        [&](VQmtProperty& property) { AddUserProperty(&property, transform, node); });
}

// Creates an attribute, adds it to the transform and records label to name on the node. The record
// is written only once the transform holds an attribute of that name, so a recorded name can be
// looked up there afterwards.
void QmtHoxaImport::AddUserProperty(VQmtProperty* property, HFnTransform& transform, QmtHoxaNode* node)
{
    if (!property || !property->IsValid() || !node)
        return;
    const VQmtProperty::EUserPropertyType kind = UserKindOf(*property);
    const UserKind userKind = KindOf(kind);
    const VString label = property->GetLabel();
    HString name = AttributeNameOf(label);
    const int enumCount = kind == VQmtProperty::eEnum ? property->GetEnumCount() : 0;
    // An enumeration with exactly one entry is treated as a string attribute. With two or more
    // entries, or none, it stays an enumeration.
    const bool text = kind == VQmtProperty::eEnum && enumCount == 1;
    const HString transformName = transform.name();
    int refusals = 0;
    for (int attempt = 0; attempt < kAttemptCount; ++attempt) {
        HStatus status;
        HObject attribute;
        if (text) {
            HFnTypedAttribute typed;
            attribute = typed.create(name, name, HFnData::kString, &status);
        } else if (kind == VQmtProperty::eEnum) {
            HFnEnumAttribute enumeration;
            attribute = enumeration.create(name, name, 0, &status);
            // Field numbers are the entry positions, so the integer that ImportUserProperties
            // reads from the property selects the same entry: value 2 is the third one. The loop
            // stops at once if creation failed.
            for (int i = 0; status && i < enumCount; ++i)
                enumeration.addField(HString(property->GetEnumValue(i)), static_cast<short>(i));
        } else if (kind == VQmtProperty::eColor) {
            HFnNumericAttribute numeric;
            attribute = numeric.createColor(name, name, &status);
        } else {
            HFnNumericAttribute numeric;
            attribute = numeric.create(name, name, userKind.numericType, 0.0, &status);
        }
        if (!status)
            continue;
        HFnAttribute settings(attribute);
        settings.setHidden(false);
        settings.setKeyable(true);
        // Infinite limits mean unbounded and are not passed on: only minus infinity is below
        // -DBL_MAX, and only plus infinity is above DBL_MAX. These are soft limits, so the
        // imported value may lie outside them.
        if (userKind.softLimits) {
            HFnNumericAttribute numeric(attribute);
            const double minimum = property->GetMinLimit();
            const double maximum = property->GetMaxLimit();
            if (property->HasMinLimit() && !(minimum < -DBL_MAX))
                numeric.setSoftMin(minimum);
            if (property->HasMaxLimit() && !(maximum > DBL_MAX) && !std::isnan(maximum))
                numeric.setSoftMax(maximum);
        }
        bool taken = false;
        if (transformName.length() > 0) {
            // An attribute already present under this name is adopted as it is, and the one just
            // created is not added. Its type can therefore differ from the property's kind, which
            // is why ImportUserProperties looks at the host type before writing numbers.
            if (transform.hasAttribute(name))
                taken = true;
            else {
                status = transform.addAttribute(attribute, HFnDependencyNode::kLocalDynamicAttr);
                // Only kInvalidParameter leads to a new name. The refused attribute is deleted
                // first, then the suffix is put on the original label, so numbers do not pile up:
                // "my prop" is tried as "my_prop", "my_prop1", "my_prop2".
                if (status)
                    taken = true;
                else if (status.statusCode() == HStatus::kInvalidParameter) {
                    HGlobal::deleteNode(attribute);
                    ++refusals;
                    name = AttributeNameOf(label + VString(refusals));
                }
            }
        }
        if (!taken)
            continue;
        // A one-value list holds text: the value goes through the API, never
        // into a command.
        if (text)
            transform.findPlug(name).setValue(HString(property->GetEnumValue(0)));
        node->SetUserPropertyName(label.Buffer(), name.asChar());
        return;
    }
}

// Writes value and animation for the node's properties, then for those of its node attribute, all
// onto the one transform. It can run with or without an earlier AddUserProperties, because missing
// attributes are created on the way.
HStatus QmtHoxaImport::ImportUserProperties(QmtHoxaNode& node)
{
    // A node without attribute still has its own properties.
    VQmtNodeAttribute* nodeAttribute = node.GetNodeAttribute();
    const HDagPath* path = node.GetDagPath();
    if (!path)
        return HStatus(HStatus::kFailure);
    HStatus status;
    HFnTransform transform(*path, &status);
    if (!status)
        return status;
    // Called for its status alone: a path that yields no transform ends the import before anything
    // is created.
    path->transform(&status);
    if (!status)
        return status;

    VQmtIOSettings* settings = VQmtIOSettings::IOSettingsRef();
    // In this mode nothing is added to the transform: a property whose label has no recorded name
    // is skipped. Without settings the mode is off.
    const bool exclusiveMerge = settings && settings->GetEnumProp("Import|IncludeGrp|MergeMode", 0) == 1;
    VQmtUserNotification* notification = mManager ? mManager->GetUserNotification() : nullptr;

    auto importOne = [&](VQmtProperty& property) {
        const VString label = property.GetLabel();
        const VString* name = node.GetUserPropertyName(label.Buffer());
        if (!name && !exclusiveMerge) {
            AddUserProperty(&property, transform, &node);
            // Looked up again because the host may have forced a suffix, or AddUserProperty may
            // have run out of attempts and left no record.
            name = node.GetUserPropertyName(label.Buffer());
        }
        if (!name)
            return;
        const HString attributeName(name->Buffer());
        HStatus found;
        const HObject attribute = transform.attribute(attributeName, &found);
        if (!found)
            return;
        HPlug plug(transform.object(), attribute);
        // Taken from the attribute on the host, not from the property, since an adopted attribute
        // may have another type. The branches below choose the width of the write by it.
        const HFnNumericData::Type numericType = HFnNumericAttribute(attribute).unitType();
        VFCurveNode* curveNode = property.GetVFCurveNode();
        VFCurve* curve = curveNode ? curveNode->FCurveGet() : nullptr;
        if (curve)
            SetHoxaCurve(transform, attributeName.asChar(), *curve, HFnAnimCurve::kAnimCurveTU, 1.0, 1.0, &status);
        // A curve without keys does not count as animation, and the property's own value is then
        // kept. With keys, the curve's value replaces it.
        const bool animated = curve && curve->KeyGetCount() > 0;
        switch (UserKindOf(property)) {
        case VQmtProperty::eBool:
        {
            bool value = false;
            property.Get(&value, eQmtBool);
            // Any positive curve value counts as on, so 0.4 gives true and 0 gives false.
            if (animated)
                value = curve->GetValue() > 0.0f;
            if (numericType == HFnNumericData::kBoolean)
                status = plug.setValue(value);
            break;
        }
        case VQmtProperty::eReal:
        {
            double value = 0.0;
            property.Get(&value, eQmtDouble);
            if (animated)
                value = static_cast<double>(curve->GetValue());
            status = numericType == HFnNumericData::kDouble ? plug.setValue(value)
                                                            : plug.setValue(static_cast<float>(value));
            break;
        }
        case VQmtProperty::eInteger:
        {
            int value = 0;
            property.Get(&value, eQmtInteger);
            // The cast drops the fraction toward zero: a curve value of 2.9 is written as 2.
            if (animated)
                value = static_cast<int>(curve->GetValue());
            // Host types outside these four are left without a value here.
            if (numericType == HFnNumericData::kInt || numericType == HFnNumericData::kShort)
                status = plug.setValue(value);
            else if (numericType == HFnNumericData::kByte || numericType == HFnNumericData::kChar)
                status = plug.setValue(static_cast<char>(value));
            break;
        }
        case VQmtProperty::eEnum:
        {
            // A one-value list is text and already holds its value.
            if (property.GetEnumCount() == 1)
                break;
            int value = 0;
            property.Get(&value, eQmtEnum);
            if (animated)
                value = static_cast<int>(curve->GetValue());
            status = plug.setValue(value);
            break;
        }
        // Both kinds are compounds of three children. Curves and values go to the children one by
        // one, never to the parent plug.
        case VQmtProperty::eColor:
        case VQmtProperty::eVector:
        {
            double values[3] = {0.0, 0.0, 0.0};
            bool keyed = false;
            if (curveNode) {
                // The channel curves will sit on the children, so these are made keyable first. On
                // a merged node their flags stay as they are.
                if (!node.mIsMerged)
                    for (unsigned int i = 0; i < 3; ++i) {
                        HPlug child = plug.child(i);
                        if (!child.setKeyable(true))
                            break;
                        if (notification)
                            notification->AddDetail(
                                kNonKeyableCategory,
                                VString(child.partialName().asChar()) +
                                    ": this attribute was non-keyable and had been changed to keyable.  ");
                    }
                // Colours use the same channel names as vectors, so X, Y and Z feed children 0, 1
                // and 2 in either case.
                const char* const channels[] = {"X", "Y", "Z"};
                for (unsigned int i = 0; i < 3; ++i) {
                    VFCurveNode* channel = curveNode->FindRecursive(channels[i]);
                    VFCurve* channelCurve = channel ? channel->FCurveGet() : nullptr;
                    if (!channelCurve)
                        continue;
                    SetHoxaCurve(transform, plug.child(i).partialName().asChar(), *channelCurve,
                                 HFnAnimCurve::kAnimCurveTU, 1.0, 1.0, &status);
                    values[i] = channelCurve->GetValue();
                    keyed = keyed || channelCurve->KeyGetCount() > 0;
                }
            }
            // The property's static value is read only when no channel has a key. Reading it
            // otherwise would overwrite the values just taken from the curves.
            if (!keyed)
                property.Get(values, eQmtDouble3);
            for (unsigned int i = 0; i < 3; ++i)
                status = numericType == HFnNumericData::k3Double
                             ? plug.child(i).setValue(values[i])
                             : plug.child(i).setValue(static_cast<float>(values[i]));
            break;
        }
        default:
            break;
        }
    };
    ForEachUserProperty(node.GetRootProperty(), importOne);
    // By now the node's own properties have been written, so this failure does not mean that the
    // transform is unchanged.
    if (!nodeAttribute)
        return HStatus(HStatus::kFailure);
    // The label record is shared with the node's own properties. A label found in both trees
    // resolves to the same host attribute, and the value written in this second pass replaces the
    // first.
    ForEachUserProperty(nodeAttribute->GetRootProperty(), importOne);
    return status;
}
