// Host attributes that users added, exported as properties of the exported
// nodes, with their animation; and the visibility of exported nodes.

#include "export/QmtHoxaExport.h"

#include "animation/curvenode/VFCurveNode.h"
#include "animation/fcurve/VFCurve.h"
#include "api/HFnAttribute.h"
#include "api/HFnEnumAttribute.h"
#include "api/HFnNumericAttribute.h"
#include "api/HFnNumericData.h"
#include "api/HFnStringData.h"
#include "api/HFnTypedAttribute.h"
#include "base/containers/VTreeWalk.h"
#include "convert/QmtHoxaUtility.h"
#include "core/QmtHoxaNode.h"
#include "object/datatypes/QmtDataTypes.h"
#include "object/properties/VQmtPropertyFlags.h"

#include <cctype>
#include <string>

namespace {

// Only the compound attribute itself matches, not its three children. PropertyTypeOf also applies
// this test to a child's parent, to recognise such children.
bool IsThreeValue(const HObject& attribute)
{
    const HFn::Type type = attribute.apiType();
    return type == HFn::kAttribute3Float || type == HFn::kAttribute3Double;
}

// Attributes added by a renderer for its own use ("mi" and an upper-case
// letter) stay out of the export.
bool IsRendererAttribute(const HString& name)
{
    // The length is tested before the characters are indexed. "miLabel" matches, while "mixer"
    // does not, as its third letter is lower case. The cast is needed because isupper is undefined
    // for a negative char.
    const std::string& text = name.str();
    return text.size() >= 3 && text[0] == 'm' && text[1] == 'i' &&
           std::isupper(static_cast<unsigned char>(text[2])) != 0;
}

// The data type of the property made for a host attribute; false when the
// attribute makes none.
bool PropertyTypeOf(const HObject& attribute, VQmtDataType& type)
{
    HStatus status;
    // Compounds are settled before the switch, which has no case for them and would reject them.
    // On a false result the type argument is left unset, so callers may read it only after true.
    if (IsThreeValue(attribute)) {
        type = HFnAttribute(attribute).isUsedAsColor() ? DTColor3 : DTDouble3;
        return true;
    }
    switch (attribute.apiType()) {
    case HFn::kNumericAttribute:
    {
        // A child of a three-value attribute makes no property of its own, since its parent
        // already carries all three values. Without this test one colour would come out as four
        // properties.
        const HObject parent = HFnAttribute(attribute).parent(&status);
        if (status && !parent.isNull() && IsThreeValue(parent))
            return false;
        switch (HFnNumericAttribute(attribute).unitType()) {
        case HFnNumericData::kBoolean:
            type = DTBool;
            return true;
        case HFnNumericData::kByte:
        case HFnNumericData::kChar:
        case HFnNumericData::kShort:
        case HFnNumericData::kLong:
            type = DTInteger;
            return true;
        case HFnNumericData::kFloat:
        case HFnNumericData::kDouble:
            type = DTDouble;
            return true;
        default:
            return false;
        }
    }
    case HFn::kTypedAttribute:
        if (HFnTypedAttribute(attribute).attrType() != HFnData::kString)
            return false;
        // A string is held as an enumeration with a single entry whose text is the string;
        // SetStringValue fills it in.
        type = DTEnum;
        return true;
    case HFn::kEnumAttribute:
        type = DTEnum;
        return true;
    default:
        return false;
    }
}

// The three values of a three-value attribute: from the plug when every child
// reads, else the default.
void SetThreeValues(VQmtProperty& property, const HObject& attribute, const HPlug& plug, bool plugFound)
{
    HFnNumericAttribute numeric(attribute);
    // The unit decides how the children are read. With any other unit the property keeps the value
    // it was created with.
    const int unit = numeric.unitType();
    if (unit != HFnNumericData::k3Float && unit != HFnNumericData::k3Double)
        return;
    double values[3] = {0.0, 0.0, 0.0};
    bool read = plugFound && plug.numChildren() >= 3;
    // The loop stops at the first child that cannot be read, and a plug with fewer than three
    // children is not read at all.
    for (unsigned int i = 0; i < 3 && read; ++i) {
        if (unit == HFnNumericData::k3Float) {
            // A float child is read into a float and then widened, because the property is set
            // from three doubles.
            float value = 0.0f;
            read = static_cast<bool>(plug.child(i).getValue(value));
            values[i] = value;
        } else {
            read = static_cast<bool>(plug.child(i).getValue(values[i]));
        }
    }
    // The default replaces all three numbers, including any already read, so plug values and
    // default values are never mixed.
    if (!read)
        numeric.getDefault(values[0], values[1], values[2]);
    const qmtVectorTemplate3<double> vector(values[0], values[1], values[2]);
    property.Set(&vector, eQmtDouble3, true);
}

// Each case reads the plug into a local of the host's type and falls back to the attribute's
// default when the plug is missing or cannot be read. The type tag given to Set has to match the
// local it points to.
void SetNumericValue(VQmtProperty& property, const HObject& attribute, const HPlug& plug, bool plugFound)
{
    HFnNumericAttribute numeric(attribute);
    switch (numeric.unitType()) {
    case HFnNumericData::kBoolean:
    {
        bool value = false;
        if (!plugFound || !plug.getValue(value))
            numeric.getDefault(value);
        property.Set(&value, eQmtBool, true);
        break;
    }
    case HFnNumericData::kByte:
    case HFnNumericData::kChar:
    {
        // One-byte values are read through a char and then widened, because PropertyTypeOf gives
        // these attributes an integer property.
        char byte = 0;
        int value = 0;
        if (plugFound && plug.getValue(byte))
            value = byte;
        else
            numeric.getDefault(value);
        property.Set(&value, eQmtInteger, true);
        break;
    }
    case HFnNumericData::kShort:
    case HFnNumericData::kLong:
    {
        int value = 0;
        if (!plugFound || !plug.getValue(value))
            numeric.getDefault(value);
        property.Set(&value, eQmtInteger, true);
        break;
    }
    case HFnNumericData::kFloat:
    {
        float value = 0.0f;
        if (!plugFound || !plug.getValue(value))
            numeric.getDefault(value);
        property.Set(&value, eQmtFloat, true);
        break;
    }
    case HFnNumericData::kDouble:
    {
        double value = 0.0;
        if (!plugFound || !plug.getValue(value))
            numeric.getDefault(value);
        property.Set(&value, eQmtDouble, true);
        break;
    }
    default:
        break;
    }
    // A soft limit is preferred to a hard one: with a soft minimum of 0 and a hard minimum of -10,
    // the property gets 0. The hard limit is also used when the soft one exists but cannot be
    // read. With neither, the property gets no limit from here.
    double limit = 0.0;
    if (numeric.hasSoftMin() && numeric.getSoftMin(limit))
        property.SetMinLimit(limit);
    else if (numeric.hasMin() && numeric.getMin(limit))
        property.SetMinLimit(limit);
    if (numeric.hasSoftMax() && numeric.getSoftMax(limit))
        property.SetMaxLimit(limit);
    else if (numeric.hasMax() && numeric.getMax(limit))
        property.SetMaxLimit(limit);
}

void SetStringValue(VQmtProperty& property, const HObject& attribute, const HPlug& plug, bool plugFound)
{
    // The text comes as a data object, from the plug or else from the attribute's default.
    HObject data;
    if (!plugFound || !plug.getValue(data))
        HFnTypedAttribute(attribute).getDefault(data);
    // The entry has to exist before position 0 can be selected and renamed. The placeholder text
    // is replaced by the string in the last step.
    property.AddEnumValue("dummy");
    const int zero = 0;
    property.Set(&zero, eQmtEnum, true);
    property.SetEnumValue(0, HFnStringData(data).string().asChar());
}

// The enumeration's values are the fields from the smallest to the largest
// field value, each at its distance from the smallest; the property holds
// the current field's position.
void SetEnumValue(VQmtProperty& property, const HObject& attribute, const HPlug& plug, bool plugFound)
{
    HFnEnumAttribute enumeration(attribute);
    short minimum = 0;
    // Starting with the maximum below the minimum makes the range empty if neither call below
    // changes these values, and then no entries are added.
    short maximum = -1;
    enumeration.getMin(minimum);
    enumeration.getMax(maximum);
    if (maximum >= minimum) {
        // Each position first gets its own number as a name, so gaps between fields keep their
        // place. With fields Low = 2 and High = 5, positions 0 to 3 are made; 0 becomes Low, 3
        // becomes High, and 1 and 2 stay "1" and "2".
        for (int position = 0; position <= maximum - minimum; ++position)
            property.AddEnumValue(std::to_string(position).c_str());
        // The counter is an int because a short could not go past a maximum of 32767 to end the
        // loop.
        for (int value = minimum; value <= maximum; ++value) {
            HStatus status;
            const HString name = enumeration.fieldName(static_cast<short>(value), &status);
            if (!status)
                continue;
            // The entry goes where the enumeration says the name belongs. The range test keeps the
            // position within the entries added above.
            const short index = enumeration.fieldIndex(name, &status);
            if (status && index >= minimum && index <= maximum)
                property.SetEnumValue(index - minimum, name.asChar());
        }
    }
    short current = 0;
    if (!plugFound || !plug.getValue(current))
        enumeration.getDefault(current);
    // The property counts from zero, so with a minimum of 2 a current value of 5 is stored as 3. A
    // value below the minimum is stored as 0.
    const int position = current >= minimum ? current - minimum : 0;
    property.Set(&position, eQmtEnum, true);
}

// Moves the curve into the property's curve node (or its child channel) when
// it holds animation; the curve is consumed either way.
void StoreCurve(VFCurveNode* curveNode, VFCurve* curve, bool filled)
{
    // Both conditions matter: a filled curve with no curve node to go to is destroyed too. Callers
    // must not use the curve after this call.
    if (filled && curveNode != nullptr) {
        curveNode->FCurveSet(curve, true);
        return;
    }
    curve->Destroy();
}

} // namespace

void QmtHoxaExport::AddUserProperties(QmtHoxaNode* node)
{
    // Children first, then the node, without recursion: a hierarchy may be
    // as deep as the file it came from.
    VTreeWalk::DepthFirst(
        node, [](QmtHoxaNode* each) { return each->GetChildCount(); },
        [](QmtHoxaNode* each, int i) { return dynamic_cast<QmtHoxaNode*>(each->GetChild(i)); },
        [](QmtHoxaNode*) { return true; },
        [this](QmtHoxaNode* each) {
            // A node without a host path has no attributes to read and is passed over; the walk
            // goes on with the others.
            const HDagPath* path = each->GetDagPath();
            if (path == nullptr)
                return;
            HStatus status;
            HFnTransform transform(path->transform(), &status);
            if (status)
                AddUserProperties(transform, each);
        });
}

void QmtHoxaExport::AddUserProperties(HFnTransform& transform, QmtHoxaNode* node)
{
    HStatus status;
    const unsigned int count = transform.attributeCount(&status);
    // Returning here leaves mUserAttributesScanned as it was, because no attribute has been looked
    // at.
    if (!status || count == 0 || node == nullptr || node->GetNodeAttribute() == nullptr)
        return;
    // The transform pass asks whether user attributes are animated; what
    // this scan sees spares it a second scan of nodes that have none.
    bool animatable = false;
    // Only attributes added to the node can be user attributes: the type's
    // own come first and are passed over.
    for (unsigned int i = transform.staticAttributeCount(); i < count; ++i) {
        const HObject attribute = transform.attribute(i);
        if (transform.attributeClass(attribute) != HFnDependencyNode::kLocalDynamicAttr)
            continue;
        const HFn::Type apiType = attribute.apiType();
        // This is noted before the name filters and before a property is made, so an attribute
        // that is skipped further down still counts. True therefore means that animation is
        // possible, not that a property was made.
        animatable = animatable || apiType == HFn::kNumericAttribute || apiType == HFn::kEnumAttribute;
        HFnAttribute fnAttribute(attribute);
        if (IsRendererAttribute(fnAttribute.name()) || TMIsTavimorIDAttribute(fnAttribute.name()) ||
            TMIsTavimorIDAttribute(fnAttribute.shortName()))
            continue;
        // The short name serves as both the name and the label of the property.
        // ExportUserProperties finds the plug again by that label, so the two must stay in step.
        const HString shortName = fnAttribute.shortName();
        const HPlug plug = transform.findPlug(shortName, &status);
        const bool plugFound = static_cast<bool>(status);

        VQmtDataType type;
        if (!PropertyTypeOf(attribute, type))
            continue;
        VQmtProperty property = VQmtProperty::Create(node, shortName.asChar(), type, shortName.asChar(), true);
        if (!property.IsValid())
            continue;
        // This flag is how ExportUserProperties tells these properties from the node's other ones.
        // Without it their animation would not be exported.
        property.ModifyFlag(QmtPropertyFlags::eUser, true);
        property.ModifyFlag(QmtPropertyFlags::eAnimatable, true);
        property.CreateVFCurveNode();

        // These branches follow the choices made in PropertyTypeOf, so only enumerations are left
        // for the last one. A new attribute kind has to be added in both places.
        if (IsThreeValue(attribute)) {
            SetThreeValues(property, attribute, plug, plugFound);
        } else if (attribute.apiType() == HFn::kNumericAttribute) {
            SetNumericValue(property, attribute, plug, plugFound);
        } else if (attribute.apiType() == HFn::kTypedAttribute) {
            SetStringValue(property, attribute, plug, plugFound);
        } else {
            SetEnumValue(property, attribute, plug, plugFound);
        }
    }
    // Set only once the whole list has been gone through, so that the second flag is backed by a
    // complete scan.
    node->mUserAttributesScanned = true;
    node->mHasAnimatableUserAttributes = animatable;
}

// Works on the properties that AddUserProperties has put on the node, so that has to run first. A
// plug that is not found or a curve without keys is skipped silently, and the result is success in
// each case.
HStatus QmtHoxaExport::ExportUserProperties(QmtHoxaNode& node, HFnTransform& transform)
{
    if (node.GetNodeAttribute() == nullptr)
        return HStatus::kSuccess;
    const VQmtPropertyHandle& root = node.GetRootProperty().GetPropertyHandle();
    for (VQmtPropertyHandle handle = root.GetFirstDescendent(); handle.Valid();
         handle = root.GetNextDescendent(handle)) {
        VQmtProperty property(handle);
        if (!property.GetFlag(QmtPropertyFlags::eUser))
            continue;
        HStatus status;
        const HPlug plug = transform.findPlug(HString(property.GetLabel().Buffer()), &status);
        if (!status)
            continue;
        // String properties were made as enumerations, so they take the single-curve branch as
        // well.
        switch (DataTypeToEUserPropertyType(property.GetPropertyDataType())) {
        case VQmtProperty::eBool:
        case VQmtProperty::eReal:
        case VQmtProperty::eInteger:
        case VQmtProperty::eEnum:
        {
            VFCurve* curve = VFCurveCreate();
            // FillInFCurve takes a plug it may modify, so it gets a copy of the constant one.
            HPlug source(plug);
            const bool filled = FillInFCurve(source, *curve) != 0;
            // The curve node is asked for only when there are keys to store. StoreCurve disposes
            // of the curve otherwise.
            StoreCurve(filled ? property.GetVFCurveNode(true) : nullptr, curve, filled);
            break;
        }
        case VQmtProperty::eColor:
        case VQmtProperty::eVector:
            // Each component has its own curve and is handled alone, so a colour with only its
            // second child animated gets just that channel filled. The second bound covers plugs
            // with fewer than three children.
            for (unsigned int i = 0; i < 3 && i < plug.numChildren(); ++i) {
                VFCurve* curve = VFCurveCreate();
                HPlug child = plug.child(i);
                const bool filled = FillInFCurve(child, *curve) != 0;
                VFCurveNode* curveNode = filled ? property.GetVFCurveNode(true) : nullptr;
                // The child channel has the same index as the plug's child. If there is none,
                // StoreCurve gets null and destroys the curve.
                StoreCurve(curveNode != nullptr ? curveNode->Get(static_cast<int>(i)) : nullptr, curve, filled);
            }
            break;
        default:
            break;
        }
    }
    return HStatus::kSuccess;
}

// Looks at the node's current value and, for a node that is not a transform, at its direct parent
// transform. Ancestors further up are not consulted. A node whose path cannot be found counts as
// visible.
bool QmtHoxaExport::GetNodeVisibility(HFnDagNode& node)
{
    HDagPath path;
    if (!node.getPath(path))
        return true;
    auto readVisibility = [](const HFnDependencyNode& owner) {
        bool visible = true;
        const HObject attribute = owner.attribute(HString("visibility"));
        // An owner without the attribute counts as hidden, whereas a value that cannot be read
        // leaves the starting value of true.
        if (attribute.isNull())
            return false;
        HPlug(owner.object(), attribute).getValue(visible);
        return visible;
    };
    bool visible = readVisibility(node);
    // A shape is seen only if its transform is visible too, so a visible shape under a hidden
    // transform gives false. A hidden shape needs no look at the parent.
    if (visible && !node.object().hasFn(HFn::kTransform)) {
        HDagPath parent(path);
        if (parent.pop() && parent.apiType() == HFn::kTransform)
            visible = readVisibility(HFnDependencyNode(parent.node()));
    }
    return visible;
}

bool QmtHoxaExport::ExportAnimatedVisibility(QmtHoxaNode& node, VFCurve& curve)
{
    const HDagPath* path = node.GetDagPath();
    if (path == nullptr)
        return false;
    HPlug plug;
    if (!QmtHoxaUtility::FindHoxaPlug(HFnDependencyNode(path->node()), plug, eHoxaPlugVisibility))
        return false;
    if (FillInFCurve(plug, curve) == 0)
        return false;
    // Done only once the curve has keys, so the earlier returns leave the node's own visibility
    // unchanged.
    node.SetVisibility(true);
    return true;
}
