/*
 * Turns a document into a list of text lines and compares two such lists, so that a difference
 * between two scenes reads as a line of plain text. DescribeScene takes the objects connected to
 * the document's root in name order and hands each to DescribeObjectInto, then adds settings,
 * poses and takes. The Describe helpers append to one vector passed along by reference and start
 * their lines with the `where` text they were given, which grows as they go deeper. Numbers are
 * printed with the digit count in sDigits, shared by the whole process, so descriptions must not
 * run on several threads at once. ComparePoses, ShadingOfPolygons and SceneExtent build no
 * description and read nodes, matrices and layers directly.
 */
#include "SceneComparison.h"

#include "animation/curvenode/VFCurveNode.h"
#include "animation/fcurve/VFCurve.h"
#include "object/VQmtTakeInfo.h"
#include "base/containers/VArrayTemplate.h"
#include "base/containers/VSet.h"
#include "base/time/VTime.h"
#include "object/VQmtDocument.h"
#include "object/VQmtObject.h"
#include "object/datatypes/qmtBlob.h"
#include "object/datatypes/qmtDateTime.h"
#include "object/datatypes/qmtDistance.h"
#include "scene/geometry/VQmtGeometry.h"
#include "scene/geometry/VQmtLayer.h"
#include "scene/geometry/VQmtLayerElementMaterial.h"
#include "scene/geometry/VQmtLayerElementNormal.h"
#include "scene/geometry/VQmtLayerElementPolygonGroup.h"
#include "scene/geometry/VQmtLayerElementSmoothing.h"
#include "scene/geometry/VQmtLayerElementTexture.h"
#include "scene/geometry/VQmtLayerElementUV.h"
#include "scene/geometry/VQmtLayerElementUserData.h"
#include "scene/geometry/VQmtLayerElementVertexColor.h"
#include "scene/geometry/VQmtLayerElementVisibility.h"
#include "scene/geometry/VQmtMesh.h"
#include "scene/geometry/VQmtShape.h"
#include "scene/assets/VQmtThumbnail.h"
#include "scene/assets/VQmtVideo.h"
#include "scene/attributes/VQmtCameraSwitcher.h"
#include "scene/attributes/VQmtMarker.h"
#include "scene/attributes/VQmtNodeLimits.h"
#include "scene/attributes/VQmtSkeleton.h"
#include "scene/characters/VQmtCharacter.h"
#include "scene/geometry/VQmtCluster.h"
#include "scene/geometry/VQmtSkin.h"
#include "scene/graph/VQmtGlobalCameraSettings.h"
#include "scene/graph/VQmtGlobalLightSettings.h"
#include "scene/graph/VQmtGlobalTimeSettings.h"
#include "scene/shading/VQmtBindingTableBase.h"
#include "scene/shading/VQmtBindingTableEntry.h"
#include "scene/shading/VQmtLayeredTexture.h"
#include "scene/shading/VQmtSurfaceMaterial.h"
#include "scene/shading/VQmtTexture.h"
#include "scene/characters/VQmtCharacterLink.h"
#include "scene/characters/VQmtCharacterPose.h"
#include "scene/graph/VQmtNodeAttribute.h"
#include "scene/graph/VQmtNode.h"
#include "scene/graph/VQmtPose.h"
#include "scene/graph/VQmtScene.h"
#include "scene/graph/VQmtTakeNodeContainer.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <sstream>

namespace qmttest {
namespace {

// Significant digits of the numbers described.
int sDigits = 17;

// The digit count decides how strict a comparison is. With 17 digits two different finite doubles
// never print alike, and 0.1 reads 0.10000000000000001; with 6 digits it reads 0.1, and
// differences further down vanish. A negative zero prints as "-0" and so differs from "0".
std::string Number(double value)
{
    char text[64];
    // At 17 digits the longest text is about 24 characters, a sign, the digits and an exponent
    // such as e-308, so 64 leaves ample room; snprintf would cut a longer text rather than
    // overrun.
    std::snprintf(text, sizeof(text), "%.*g", sDigits, value);
    return text;
}

// The text of a property's value, read into a local variable of the type the property itself
// reports. The type passed to Get and the variable behind the pointer must agree in every case,
// since the pointer carries no type of its own.
std::string Value(const VQmtProperty& property)
{
    const EQmtType type = property.GetPropertyDataType().GetType();
    switch (type) {
    case eQmtBool:
    {
        bool value = false;
        property.Get(&value, type);
        return value ? "true" : "false";
    }
    case eQmtInteger:
    case eQmtEnum:
    {
        int value = 0;
        property.Get(&value, type);
        return std::to_string(value);
    }
    case eQmtFloat:
    {
        float value = 0.0f;
        property.Get(&value, type);
        return Number(value);
    }
    case eQmtDouble:
    case eQmtDouble2:
    case eQmtDouble3:
    case eQmtDouble4:
    case eQmtDouble44:
    {
        // The five double types differ only in how many numbers they hold, so one case serves them
        // all. The last branch, 16, is reached by eQmtDouble44 alone; a type added to the labels
        // above needs its own count here, or it would be read as a matrix.
        const int count = type == eQmtDouble    ? 1
                          : type == eQmtDouble2 ? 2
                          : type == eQmtDouble3 ? 3
                          : type == eQmtDouble4 ? 4
                                                : 16;
        // Sized for the largest of these types, the 16 numbers of a matrix. A lone double takes
        // the same path and comes out in parentheses too, as "(1.5)".
        double values[16] = {};
        property.Get(values, type);
        std::string text = "(";
        for (int i = 0; i < count; ++i)
            text += (i > 0 ? ", " : "") + Number(values[i]);
        return text + ")";
    }
    case eQmtString:
    {
        VString value;
        property.Get(&value, type);
        return std::string("\"") + value.Buffer() + "\"";
    }
    case eQmtTime:
    {
        VTime value;
        property.Get(&value, type);
        // The time's whole number goes out instead of seconds, so the digit count never rounds it
        // and two times one unit apart still differ.
        return std::to_string(static_cast<long long>(value.Get()));
    }
    case eQmtBlob:
    {
        qmtBlob value;
        property.Get(&value, type);
        // The bytes are printed as unsigned decimals after the size: two bytes 1 and 255 give
        // "blob[2] 1 255". Reading them as plain char could turn 255 into -1.
        const unsigned char* bytes = static_cast<const unsigned char*>(value.Access());
        std::string text = "blob[" + std::to_string(value.Size()) + "]";
        for (int i = 0; i < value.Size(); ++i)
            text += " " + std::to_string(bytes[i]);
        return text;
    }
    case eQmtDistance:
    {
        qmtDistance value;
        property.Get(&value, type);
        // The unit stands beside the number, so the same length kept in another unit counts as a
        // difference.
        return Number(value.value()) + " " + value.unit().GetScaleFactorAsString(true).Buffer();
    }
    case eQmtDateTime:
    {
        qmtDateTime value;
        property.Get(&value, type);
        return value.toString().Buffer();
    }
    default:
        // Types without a case share this mark. Two such properties compare equal whatever they
        // hold, provided that their names, type names and flags agree.
        return "-";
    }
}

// One letter for each flag that is set, in the order of the table: an animatable user property
// reads "AU", one with none of these flags an empty text. A flag that is not in the table plays no
// part in a comparison.
std::string Flags(const VQmtProperty& property)
{
    static const struct
    {
        QmtPropertyFlags::eQmtPropertyFlags mFlag;
        char mLetter;
    } kLetters[] = {{QmtPropertyFlags::eAnimatable, 'A'},
                    {QmtPropertyFlags::eAnimated, '+'},
                    {QmtPropertyFlags::eUser, 'U'},
                    {QmtPropertyFlags::eNotSavable, 'S'},
                    {QmtPropertyFlags::eUIHidden, 'H'}};
    std::string text;
    for (const auto& letter : kLetters) {
        if (property.GetFlag(letter.mFlag))
            text += letter.mLetter;
    }
    return text;
}

// Class name, a space, then the name with its namespace prefix. Null is accepted, because sources,
// link nodes and pose nodes are passed in unchecked. DescribeScene and DescribePoseScene also sort
// by this text, so their order goes by class first and by name within a class.
std::string Name(const VQmtObject* object)
{
    if (object == nullptr)
        return "(none)";
    return std::string(object->GetClassId().GetName()) + " " + object->GetNameWithNameSpacePrefix().Buffer();
}

// The objects and properties connected to the property as sources.
void DescribeSources(const VQmtProperty& property, const std::string& where, std::vector<std::string>& lines)
{
    // Sources are listed in connection order, unsorted, so the same sources connected in another
    // order count as a difference here.
    for (int i = 0; i < property.GetSrcObjectCount(); ++i)
        lines.push_back(where + " <- object " + Name(property.GetSrcObject(i)));
    for (int i = 0; i < property.GetSrcPropertyCount(); ++i) {
        // The source is named by its owner and its full path within that owner, since the property
        // name alone could belong to many objects.
        const VQmtProperty source = property.GetSrcProperty(i);
        lines.push_back(where + " <- property " + Name(source.GetQmtObject()) + " \"" +
                        source.GetHierarchicalName().Buffer() + "\"");
    }
}

// The objects connected to the object itself, grouped by class (the order
// of a node's attribute among its children, say, means nothing) and in
// connection order within a class; then its connected properties.
void DescribeObjectSources(const VQmtObject& object, const std::string& where, std::vector<std::string>& lines)
{
    const VQmtProperty& root = object.GetRootProperty();
    // Each pair holds the class name to sort by and the full text to print. A null source gets an
    // empty class name, which puts it ahead of the others.
    std::vector<std::pair<std::string, std::string>> sources;
    for (int i = 0; i < root.GetSrcObjectCount(); ++i) {
        const VQmtObject* source = root.GetSrcObject(i);
        sources.emplace_back(source != nullptr ? source->GetClassId().GetName() : "", Name(source));
    }
    // Only the class names are compared, and the stable sort leaves equal ones as they were.
    // Sources Mesh x, Material b, Material a come out as Material b, Material a, Mesh x: the
    // classes are ordered, while b stays ahead of a as it was connected.
    std::stable_sort(sources.begin(), sources.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    for (const auto& source : sources)
        lines.push_back(where + " <- object " + source.second);
    // Property sources are not grouped by class as the objects above are; they stay in connection
    // order.
    for (int i = 0; i < root.GetSrcPropertyCount(); ++i) {
        const VQmtProperty source = root.GetSrcProperty(i);
        lines.push_back(where + " <- property " + Name(source.GetQmtObject()) + " \"" +
                        source.GetHierarchicalName().Buffer() + "\"");
    }
}

// Every fact of one curve: extrapolation, then each key with its time,
// value, modes and tangent data (slopes, weights, velocities).
std::string DescribeCurve(const VFCurve& curve)
{
    // The text starts with a space because callers append it straight after a word such as "
    // curve". Each count follows its extrapolation mode after an "x".
    std::string text = " pre " + std::to_string(curve.GetPreExtrapolation()) + "x" +
                       std::to_string(curve.GetPreExtrapolationCount()) + " post " +
                       std::to_string(curve.GetPostExtrapolation()) + "x" +
                       std::to_string(curve.GetPostExtrapolationCount()) + " keys";
    for (int k = 0; k < curve.KeyGetCount(); ++k) {
        // A key's constant mode counts only for constant keys, its tangent
        // modes only for cubic ones: files keep no more.
        const unsigned int interpolation = curve.KeyGetInterpolation(k);
        // The key's time is written as its whole number, its value through Number. The bracket
        // opened here is closed after the tangent data, so all that belongs to one key stays
        // together.
        text += " " + std::to_string(static_cast<long long>(curve.KeyGetTime(k).Get())) + ":" +
                Number(curve.KeyGetValue(k)) + "(i" + std::to_string(interpolation);
        if (interpolation == kVFCURVE_INTERPOLATION_CONSTANT)
            text += " c" + std::to_string(curve.KeyGetConstantMode(k));
        if (interpolation == kVFCURVE_INTERPOLATION_CUBIC)
            text += " t" + std::to_string(curve.KeyGetTangeantMode(k)) + " w" +
                    std::to_string(curve.KeyGetTangeantWeightMode(k)) + " v" +
                    std::to_string(curve.KeyGetTangeantVelocityMode(k));
        // The weight and velocity getters are called through a non-const reference, hence the
        // cast; nothing here sets a key.
        VFCurve& keys = const_cast<VFCurve&>(curve);
        text += " " + Number(curve.KeyGetDataFloat(k, eVFCURVE_RIGHT_SLOPE)) + " " +
                Number(curve.KeyGetDataFloat(k, eVFCURVE_NEXT_LEFT_SLOPE)) + " " +
                Number(keys.KeyGetRightTangeantWeight(k)) + " " + Number(keys.KeyGetRightTangeantVelocity(k));
        // What lies between two keys is told with the earlier one: its right side, then the left
        // side of the next key. With three keys, key 0 carries the left values of key 1, and key 1
        // those of key 2. The last key has no next one, and the check keeps k + 1 within the
        // count.
        if (k + 1 < curve.KeyGetCount())
            text += " " + Number(keys.KeyGetLeftTangeantWeight(k + 1)) + " " +
                    Number(keys.KeyGetLeftTangeantVelocity(k + 1));
        text += ")";
    }
    return text;
}

// A curve-node tree: each node's layer settings, time warp and curve, its
// children and its layers.
void DescribeCurveNode(VFCurveNode* node, const std::string& where, std::vector<std::string>& lines, int depth = 0)
{
    // Null is accepted so that callers can pass on the result of a lookup. The depth limit ends
    // the recursion even if nodes led back to each other; depths 0 to 16 are described, and a step
    // to the next layer counts as a level just like a step to a child.
    if (node == nullptr || depth > 16)
        return;
    std::string line = where + " layer " + std::to_string(node->GetLayerType()) + "/" +
                       std::to_string(node->GetLayerID()) + (node->GetUseQuaternion() ? " quaternion" : "");
    // Of a time warp only its own curve is told, on the same line as the node; a warp without a
    // curve still leaves the words " warped by".
    if (VFCurveNode* warp = node->TimeWarpGet()) {
        line += " warped by";
        if (VFCurve* curve = warp->FCurveGet())
            line += DescribeCurve(*curve);
    }
    if (VFCurve* curve = node->FCurveGet())
        line += " curve" + DescribeCurve(*curve);
    // The node's line goes out before those of its children and layers, so the first difference
    // found in a tree is the one nearest its top.
    lines.push_back(line);
    for (int i = 0; i < node->GetCount(); ++i) {
        if (VFCurveNode* child = node->Get(i))
            DescribeCurveNode(child, where + "/" + child->GetName(), lines, depth + 1);
    }
    // Layers form a chain: each call handles one and passes on to the next, so the third layer's
    // lines carry " next layer next layer".
    if (VFCurveNode* layer = node->LayerGet())
        DescribeCurveNode(layer, where + " next layer", lines, depth + 1);
}

// The property's curves in its object's current take and in every other
// take the object has.
void DescribeCurves(const VQmtProperty& property, const std::string& where, std::vector<std::string>& lines)
{
    // The cast allows GetVFCurveNode to be called on a const property; what comes back is only
    // read here.
    VQmtProperty& animated = const_cast<VQmtProperty&>(property);
    DescribeCurveNode(animated.GetVFCurveNode(false), where + " curve ", lines);
    VQmtObject* object = property.GetQmtObject();
    // An object without takes, or a property without an object, ends with the line already written
    // for its curve.
    VQmtTakeNodeContainer* container = object != nullptr ? object->GetTakeNodeContainer() : nullptr;
    if (container == nullptr)
        return;
    // Counting starts at 1, so take node 0 is not described under a name of its own.
    for (int t = 1; t < container->GetTakeNodeCount(); ++t) {
        const char* take = container->GetTakeNodeName(t);
        if (take != nullptr)
            DescribeCurveNode(animated.GetVFCurveNode(false, take), where + " take \"" + take + "\" ", lines);
    }
}

// The document's take descriptions and each take's time warps, by take
// name.
void DescribeTakes(VQmtDocument& document, std::vector<std::string>& lines)
{
    // FillTakeNameArray fills the array with strings that the caller owns, so each is deleted once
    // its text has been copied.
    VArrayTemplate<VString*> names;
    document.FillTakeNameArray(names);
    std::vector<std::string> sorted;
    for (int i = 0; i < names.GetCount(); ++i) {
        sorted.push_back(names[i]->Buffer());
        delete names[i];
    }
    // Sorting makes the result independent of the order in which the takes were created.
    std::sort(sorted.begin(), sorted.end());
    // Time warps are asked of a scene only. For another kind of document the pointer stays null,
    // and the loop over warps below is not entered.
    VQmtScene* scene = document.Is(VQmtScene::ClassId) ? static_cast<VQmtScene*>(&document) : nullptr;
    for (const std::string& name : sorted) {
        const std::string where = "take \"" + name + "\"";
        // A take without an info record gets no line here, but its time warps are still described.
        if (const VQmtTakeInfo* info = document.GetTakeInfo(VString(name.c_str()))) {
            std::string line =
                where + " \"" + info->mDescription.Buffer() + "\" local " +
                std::to_string(static_cast<long long>(info->mLocalTimeSpan.GetStart().Get())) + ".." +
                std::to_string(static_cast<long long>(info->mLocalTimeSpan.GetStop().Get())) + " reference " +
                std::to_string(static_cast<long long>(info->mReferenceTimeSpan.GetStart().Get())) + ".." +
                std::to_string(static_cast<long long>(info->mReferenceTimeSpan.GetStop().Get())) + " layers";
            // Layers are written as id=name after the two time spans, in the order the take info
            // keeps them.
            for (int i = 0; i < info->GetLayerCount(); ++i) {
                if (const VQmtTakeInfo::LayerEntry* layer = info->GetLayer(i))
                    line += " " + std::to_string(layer->mId) + "=" + layer->mName.Buffer();
            }
            lines.push_back(line + " current " + std::to_string(info->mCurrentLayer));
        }
        // The set is looked up by take name and may be null, which the loop's condition checks
        // before asking for a count.
        VSet* warps = scene != nullptr ? scene->GetTakeTimeWarpSet(name.c_str()) : nullptr;
        for (int i = 0; warps != nullptr && i < warps->GetCount(); ++i) {
            VSet::KeyType id = 0;
            // The set stores its values as plain handles; each one here is the address of a curve
            // node. GetFromIndex also fills in the key, which goes into the line to tell the warps
            // of one take apart.
            VFCurveNode* warp = reinterpret_cast<VFCurveNode*>(warps->GetFromIndex(i, &id));
            DescribeCurveNode(warp, where + " warp " + std::to_string(static_cast<unsigned long long>(id)), lines);
        }
    }
}

// The limit properties of a node: their values mirror the node's limits,
// which a node evaluates with and which a writer writes into them, while a
// fresh node's properties and limits start apart (a scaling minimum of 0
// against 1). The node's limits are described instead (DescribeMembers).
bool IsNodeLimitProperty(const VQmtObject& object, const std::string& name)
{
    // The names count only on a node. A property called "RotationMin" on another kind of object is
    // an ordinary one, and its value is described.
    if (dynamic_cast<const VQmtNode*>(&object) == nullptr)
        return false;
    // Three kinds times nine items make 27 names, from "TranslationActive" to "ScalingMaxZ". The
    // whole name must match, so a property whose name merely begins like one of these keeps its
    // value in the description.
    for (const char* kind : {"Translation", "Rotation", "Scaling"}) {
        for (const char* item : {"Active", "Min", "Max", "MinX", "MinY", "MinZ", "MaxX", "MaxY", "MaxZ"}) {
            if (name == std::string(kind) + item)
                return true;
        }
    }
    return false;
}

// One line for each of translation, rotation and scaling. Active axes show as letters and inactive
// ones as dashes: "min x-z" means that the lower limit holds on x and z but not on y. The limit
// values are printed even for inactive axes, so a change in them still counts.
void DescribeLimits(VQmtNode& node, const std::string& where, std::vector<std::string>& lines)
{
    VQmtNodeLimits* limits = node.GetLimits();
    if (limits == nullptr)
        return;
    const std::pair<const char*, VQmtLimits*> groups[] = {{"translation", &limits->mTranslationLimits},
                                                          {"rotation", &limits->mRotationLimits},
                                                          {"scaling", &limits->mScalingLimits}};
    for (const auto& group : groups) {
        bool min[3];
        bool max[3];
        group.second->GetLimitMinActive(min[0], min[1], min[2]);
        group.second->GetLimitMaxActive(max[0], max[1], max[2]);
        // The vectors have four components, but a limit covers three axes, so the fourth is left
        // out of the line.
        const VQmtVector4 low = group.second->GetLimitMin();
        const VQmtVector4 high = group.second->GetLimitMax();
        lines.push_back(where + " " + group.first + " limit active " + (group.second->GetActive() ? "1" : "0") +
                        " min " + (min[0] ? "x" : "-") + (min[1] ? "y" : "-") + (min[2] ? "z" : "-") + " (" +
                        Number(low[0]) + " " + Number(low[1]) + " " + Number(low[2]) + ") max " + (max[0] ? "x" : "-") +
                        (max[1] ? "y" : "-") + (max[2] ? "z" : "-") + " (" + Number(high[0]) + " " + Number(high[1]) +
                        " " + Number(high[2]) + ")");
    }
}

// Walks the property tree depth first with a stack of its own rather than by recursion, so a deep
// tree costs heap and not call stack. The root property is not described, because its connections
// are the object's own and DescribeObjectSources tells them.
void DescribeProperties(const VQmtObject& object, const std::string& where, std::vector<std::string>& lines)
{
    std::vector<VQmtPropertyHandle> stack;
    for (VQmtPropertyHandle child = object.GetRootProperty().GetPropertyHandle().GetChild(); child.Valid();
         child = child.GetSibling())
        stack.push_back(child);
    // The first child on top: taken first.
    std::reverse(stack.begin(), stack.end());
    while (!stack.empty()) {
        // The property is made from the handle on top before that handle is popped; the reference
        // from back() would be dangling afterwards.
        const VQmtProperty property(stack.back());
        stack.pop_back();
        const std::string name = property.GetHierarchicalName().Buffer();
        const std::string at = where + " property \"" + name + "\"";
        // The type name and flags are given even for a node's limit properties; only their value
        // is replaced by a fixed remark, which makes it equal on both sides.
        lines.push_back(
            at + ": " + property.GetPropertyDataType().GetName() + " [" + Flags(property) + "]" +
            (IsNodeLimitProperty(object, name) ? std::string(" (the node's limits)") : " = " + Value(property)));
        DescribeSources(property, at, lines);
        DescribeCurves(property, at, lines);
        // Children are gathered in order and pushed in reverse, so the first child is taken next.
        // For A with children A1 and A2, followed by B, the lines come as A, A1, A2, B.
        std::vector<VQmtPropertyHandle> children;
        for (VQmtPropertyHandle child = property.GetPropertyHandle().GetChild(); child.Valid();
             child = child.GetSibling())
            children.push_back(child);
        stack.insert(stack.end(), children.rbegin(), children.rend());
    }
}

// The Item overloads give Items one name to call for whatever an array holds. An overload for a
// further type must stand above Items, because a template finds functions for built-in types only
// among those declared before it.
std::string Item(bool value)
{
    return value ? "1" : "0";
}
std::string Item(int value)
{
    return std::to_string(value);
}
std::string Item(float value)
{
    return Number(value);
}
std::string Item(double value)
{
    return Number(value);
}
// Components are separated by spaces here, while Value puts commas between them. The two forms
// appear in different lines and are not compared with each other.
std::string Item(const VQmtVector2& value)
{
    return "(" + Number(value[0]) + " " + Number(value[1]) + ")";
}
std::string Item(const VQmtVector4& value)
{
    return "(" + Number(value[0]) + " " + Number(value[1]) + " " + Number(value[2]) + " " + Number(value[3]) + ")";
}
// The alpha is included, as vertex colours and the ambient light are compared with it; FogColor
// leaves it out.
std::string Item(const VQmtColor& value)
{
    return "(" + Number(value.mRed) + " " + Number(value.mGreen) + " " + Number(value.mBlue) + " " +
           Number(value.mAlpha) + ")";
}

// The count comes first, so an empty array reads "[0]". That sets it apart from an element that is
// absent altogether, for which the callers write no line.
template <class T>
std::string Items(const VQmtLayerElementArrayTemplate<T>& array)
{
    std::string text = "[" + std::to_string(array.GetCount()) + "]";
    for (int i = 0; i < array.GetCount(); ++i)
        text += " " + Item(array.GetAt(i));
    return text;
}

// The part common to the layer elements. The modes are printed as their enum numbers, and they
// belong in the comparison because the same arrays mean something else under another mapping or
// reference mode.
std::string Header(const VQmtLayerElement& element)
{
    return std::string("\"") + element.GetName() + "\" mapping " + std::to_string(element.GetMappingMode()) +
           " reference " + std::to_string(element.GetReferenceMode());
}

// A template because the type of the direct array varies with the element. A missing element adds
// no lines, so callers pass the layer's getters straight in, and an element present on one side
// only shows up as a shifted line.
template <class Element>
void DescribeElement(const Element* element, const std::string& where, std::vector<std::string>& lines)
{
    if (element == nullptr)
        return;
    lines.push_back(where + " " + Header(*element));
    lines.push_back(where + " direct " + Items(element->GetDirectArray()));
    lines.push_back(where + " index " + Items(element->GetIndexArray()));
}

// User data has typed columns where other elements have one direct array, so each column gets a
// line with its name and type, followed by its values. The index array is shared by the columns
// and comes last, once.
void DescribeUserData(const VQmtLayerElementUserData* element, const std::string& where,
                      std::vector<std::string>& lines)
{
    if (element == nullptr)
        return;
    lines.push_back(where + " " + Header(*element) + " id " + std::to_string(element->GetId()));
    for (int column = 0; column < element->GetColumnCount(); ++column) {
        const VQmtDataType type = element->GetDataType(column);
        const char* name = element->GetDataName(column);
        std::string text = where + " column \"" + (name != nullptr ? name : "") + "\" " +
                           (type.GetName() != nullptr ? type.GetName() : "") + " ";
        // The column's reported type selects the matching GetColumn. A type without a case still
        // gets its line, with name and type but no values, so two such columns are compared by
        // those alone.
        switch (type.GetType()) {
        case eQmtBool:
            text += Items(*element->GetColumn<bool>(column));
            break;
        case eQmtInteger:
            text += Items(*element->GetColumn<int>(column));
            break;
        case eQmtFloat:
            text += Items(*element->GetColumn<float>(column));
            break;
        case eQmtDouble:
            text += Items(*element->GetColumn<double>(column));
            break;
        default:
            break;
        }
        lines.push_back(text);
    }
    lines.push_back(where + " index " + Items(element->GetIndexArray()));
}

// The direct array is left out, since it holds texture objects rather than values to print. The
// indices show which texture each part uses, and the textures are described where they are objects
// connected to the document.
void DescribeTexture(const VQmtLayerElementTexture* element, const std::string& where, std::vector<std::string>& lines)
{
    if (element == nullptr)
        return;
    lines.push_back(where + " " + Header(*element) + " blend " + std::to_string(element->GetBlendMode()) + " alpha " +
                    Number(element->GetAlpha()));
    lines.push_back(where + " index " + Items(element->GetIndexArray()));
}

// Texture and UV channels, as the layer numbers them.
const VQmtLayerElement::ELayerElementType kChannels[] = {
    VQmtLayerElement::eDiffuseTextures,
    VQmtLayerElement::eEmissiveTextures,
    VQmtLayerElement::eEmissiveFactorTextures,
    VQmtLayerElement::eAmbientTextures,
    VQmtLayerElement::eAmbientFactorTextures,
    VQmtLayerElement::eDiffuseFactorTextures,
    VQmtLayerElement::eSpecularTextures,
    VQmtLayerElement::eNormalMapTextures,
    VQmtLayerElement::eSpecularFactorTextures,
    VQmtLayerElement::eShininessTextures,
    VQmtLayerElement::eBumpTextures,
    VQmtLayerElement::eTransparentTextures,
    VQmtLayerElement::eTransparencyFactorTextures,
    VQmtLayerElement::eReflectionTextures,
    VQmtLayerElement::eReflectionFactorTextures,
};

// Control points come first, then polygons and edges for a mesh, then the layers, and last the
// shapes, each through a further call of this function. The text of a shape's lines begins with
// that of its owner, so a difference tells which shape it lies in.
void DescribeGeometryInto(const VQmtGeometryBase& geometry, const std::string& where, std::vector<std::string>& lines)
{
    std::string points = where + " points [" + std::to_string(geometry.GetControlPointsCount()) + "]";
    for (int i = 0; i < geometry.GetControlPointsCount(); ++i)
        points += " " + Item(geometry.GetControlPoints()[i]);
    lines.push_back(points);
    // Polygons and edges exist only on a mesh. The attribute type is checked before the cast,
    // which itself checks nothing.
    if (geometry.GetAttributeType() == VQmtNodeAttribute::eMesh) {
        const VQmtMesh& mesh = static_cast<const VQmtMesh&>(geometry);
        std::string polygons = where + " polygons [" + std::to_string(mesh.GetPolygonCount()) + "]";
        for (int p = 0; p < mesh.GetPolygonCount(); ++p) {
            // Each polygon has its own brackets, so the grouping counts as well as the indices: a
            // quad gives "(0 1 2 3)", two triangles "(0 1 2) (0 2 3)".
            polygons += " (";
            for (int c = 0; c < mesh.GetPolygonSize(p); ++c)
                polygons += (c > 0 ? " " : "") + std::to_string(mesh.GetPolygonVertex(p, c));
            polygons += ")";
        }
        lines.push_back(polygons);
        std::string edges = where + " edges [" + std::to_string(mesh.GetMeshEdgeCount()) + "]";
        for (int e = 0; e < mesh.GetMeshEdgeCount(); ++e)
            edges += " " + std::to_string(mesh.GetMeshEdges()[e]);
        lines.push_back(edges);
    }
    for (int i = 0; i < geometry.GetLayerCount(); ++i) {
        const VQmtLayer* layer = geometry.GetLayer(i);
        const std::string at = where + " layer " + std::to_string(i);
        // This line goes out even when the layer holds nothing, so a differing number of layers
        // shows up.
        lines.push_back(at);
        DescribeElement(layer->GetNormals(), at + " normals", lines);
        // Materials and polygon groups give only header and indices, not a direct array, hence
        // they do not go through DescribeElement.
        if (const VQmtLayerElementMaterial* materials = layer->GetMaterials()) {
            lines.push_back(at + " materials " + Header(*materials));
            lines.push_back(at + " materials index " + Items(materials->GetIndexArray()));
        }
        if (const VQmtLayerElementPolygonGroup* groups = layer->GetPolygonGroups()) {
            lines.push_back(at + " groups " + Header(*groups));
            lines.push_back(at + " groups index " + Items(groups->GetIndexArray()));
        }
        DescribeElement(layer->GetVertexColors(), at + " colors", lines);
        DescribeElement(layer->GetSmoothing(), at + " smoothing", lines);
        DescribeElement(layer->GetVisibility(), at + " visibility", lines);
        DescribeUserData(layer->GetUserData(), at + " user data", lines);
        // UVs and textures are kept per channel, so both are asked for on each one. The channel's
        // number is in the line, which keeps a UV set moved to another channel from passing as the
        // same.
        for (VQmtLayerElement::ELayerElementType channel : kChannels) {
            const std::string number = std::to_string(static_cast<int>(channel));
            DescribeElement(layer->GetUVs(channel), at + " uv " + number, lines);
            DescribeTexture(layer->GetTextures(channel), at + " texture " + number, lines);
        }
    }
    // Shapes belong to VQmtGeometry, not to its base class. The cast gives null for a geometry
    // that is not one, and the recursion ends there.
    if (const VQmtGeometry* owner = dynamic_cast<const VQmtGeometry*>(&geometry)) {
        for (int i = 0; i < owner->GetShapeCount(); ++i) {
            const VQmtShape* shape = owner->GetShape(i);
            const char* name = owner->GetShapeName(i);
            const std::string at = where + " shape \"" + (name != nullptr ? name : "") + "\"";
            if (shape != nullptr)
                DescribeGeometryInto(*shape, at, lines);
        }
    }
}

// For vectors that stand for offsets, angles or limits, where the fourth component is left out of
// the comparison.
std::string Vector3(const VQmtVector4& vector)
{
    return Number(vector[0]) + "," + Number(vector[1]) + "," + Number(vector[2]);
}

// Every link of a character that has a node or a template name.
void DescribeCharacter(const VQmtCharacter& character, const std::string& where, std::vector<std::string>& lines)
{
    for (int id = 0; id < VQmtCharacter::eCharacterNodeCount; ++id) {
        VQmtCharacterLink link;
        // Ids for which the character has no link are skipped. The id is part of each line, so a
        // link moved from one id to another still shows.
        if (!character.GetCharacterLink(id, &link))
            continue;
        std::string line = where + " link " + std::to_string(id) + " node " + Name(link.mNode) + " name \"" +
                           link.mTemplateName.Buffer() + "\" T " + Vector3(link.mTOffset) + " R " +
                           Vector3(link.mROffset) + " S " + Vector3(link.mSOffset) + " PR " +
                           Vector3(link.mParentROffset);
        // The rotation space is described only when the link says that it has one; without it
        // these fields are not compared, whatever they contain.
        if (link.mHasRotationSpace) {
            bool minimum[3] = {};
            bool maximum[3] = {};
            link.mRotationLimits.GetLimitMinActive(minimum[0], minimum[1], minimum[2]);
            link.mRotationLimits.GetLimitMaxActive(maximum[0], maximum[1], maximum[2]);
            line += " space pre " + Vector3(link.mPreRotation) + " post " + Vector3(link.mPostRotation) + " axis " +
                    Number(link.mAxisLength) + " order " + std::to_string(link.mRotationOrder) + " min " +
                    Vector3(link.mRotationLimits.GetLimitMin()) + " max " +
                    Vector3(link.mRotationLimits.GetLimitMax()) + " enables";
            // Six flags in a fixed order, lower x, y, z and then upper x, y, z: " 1 0 0 0 0 1" is
            // a lower limit on x and an upper one on z.
            for (bool enabled : {minimum[0], minimum[1], minimum[2], maximum[0], maximum[1], maximum[2]})
                line += enabled ? " 1" : " 0";
        }
        lines.push_back(line);
    }
}

// A pose's entries: node, matrix and whether it is local.
void DescribePose(const VQmtPose& pose, const std::string& where, std::vector<std::string>& lines)
{
    lines.push_back(where + (pose.GetIsBindPose() ? " bind pose" : " rest pose"));
    for (int i = 0; i < pose.GetEntryCount(); ++i) {
        std::string line = where + " entry " + Name(pose.GetNode(i)) + (pose.IsLocalMatrix(i) ? " local" : " global");
        // The matrix is read as 16 numbers in a row and printed with the full digit count, not
        // through Rounded, so it has to match digit for digit.
        const double* matrix = static_cast<const double*>(pose.GetMatrix(i));
        for (int k = 0; k < 16; ++k)
            line += " " + Number(matrix[k]);
        lines.push_back(line);
    }
}

// A matrix computed through products and inverses, to nine decimals.
std::string Rounded(const VQmtXMatrix& matrix)
{
    std::string text;
    const double* values = static_cast<const double*>(matrix);
    // Rounding hides the last-digit noise of the computation: 0.1234567891 becomes 0.123456789. A
    // tiny -1e-12 rounds to negative zero, and adding 0.0 makes that a plain zero, as it would
    // otherwise print as "-0" and differ from "0".
    for (int i = 0; i < 16; ++i)
        text += " " + Number(std::round(values[i] * 1e9) / 1e9 + 0.0);
    return text;
}

// Quotes the text and takes null as empty, so a name that was never set and one set to "" compare
// equal. The quotes make leading and trailing spaces visible.
std::string Text(const char* text)
{
    return std::string("\"") + (text != nullptr ? text : "") + "\"";
}

// What objects keep besides their properties: node display state,
// attribute kinds, switcher names, cluster and skin data, texture, video
// and thumbnail data, binding entries.
void DescribeMembers(VQmtObject& object, const std::string& where, std::vector<std::string>& lines)
{
    // The checks are separate ifs and not a chain, as each one stands for itself: an object gets
    // the lines of every class it belongs to, and none if it belongs to none of them.
    if (VQmtNode* node = dynamic_cast<VQmtNode*>(&object)) {
        lines.push_back(where + " visible " + Item(node->GetVisibility()) + " shading " +
                        std::to_string(node->GetShadingMode()) + " culling " + std::to_string(node->mCullingType) +
                        " multi-layer " + Item(node->GetMultiLayer()) + " multi-take " +
                        std::to_string(node->GetMultiTakeMode()));
        DescribeLimits(*node, where, lines);
    }
    if (const VQmtMarker* marker = dynamic_cast<const VQmtMarker*>(&object))
        lines.push_back(where + " marker type " + std::to_string(marker->GetType()));
    if (const VQmtSkeleton* skeleton = dynamic_cast<const VQmtSkeleton*>(&object))
        lines.push_back(where + " skeleton type " + std::to_string(skeleton->GetSkeletonType()));
    if (const VQmtCameraSwitcher* switcher = dynamic_cast<const VQmtCameraSwitcher*>(&object)) {
        std::string line = where + " cameras";
        // The names are listed in index order, so the same cameras in another order count as a
        // difference.
        for (unsigned int i = 0; i < switcher->GetCameraNameCount(); ++i)
            line += " " + Text(switcher->GetCameraName(i));
        lines.push_back(line);
    }
    if (const VQmtSkin* skin = dynamic_cast<const VQmtSkin*>(&object))
        lines.push_back(where + " accuracy " + Number(skin->GetDeformAccuracy()));
    if (const VQmtCluster* cluster = dynamic_cast<const VQmtCluster*>(&object)) {
        std::string line = where + " mode " + std::to_string(cluster->GetLinkMode()) + " user " +
                           Text(cluster->GetUserDataID().Buffer()) + " " + Text(cluster->GetUserData().Buffer()) +
                           " link " + Text(cluster->GetLinkName().Buffer()) + " associate " +
                           Text(cluster->GetAssociateModelName().Buffer()) + " points";
        const int* indices = cluster->GetControlPointIndices();
        const double* weights = cluster->GetControlPointWeights();
        // Either array may be null for a cluster without points, so both are checked before the
        // count is used. Each point reads index:weight, such as "4:0.5".
        for (int i = 0; indices != nullptr && weights != nullptr && i < cluster->GetControlPointIndicesCount(); ++i)
            line += " " + std::to_string(indices[i]) + ":" + Number(weights[i]);
        lines.push_back(line);
        // One matrix serves all the calls below: each getter fills it, and its text is made before
        // the next getter overwrites it.
        VQmtXMatrix matrix;
        lines.push_back(where + " transform" + Rounded(cluster->GetTransformMatrix(matrix)));
        lines.push_back(where + " link" + Rounded(cluster->GetTransformLinkMatrix(matrix)));
        lines.push_back(where + " associate" + Rounded(cluster->GetTransformAssociateModelMatrix(matrix)));
        // Only a parent matrix that was set is described, so having one and not having one differ
        // by a line.
        if (cluster->IsTransformParentSet())
            lines.push_back(where + " parent" + Rounded(cluster->GetTransformParentMatrix(matrix)));
    }
    if (VQmtTexture* texture = dynamic_cast<VQmtTexture*>(&object)) {
        lines.push_back(
            where + " file " + Text(texture->GetFileName()) + " relative " + Text(texture->GetRelativeFileName()) +
            " media " + Text(texture->GetMediaName().Buffer()) + " uv " + Item(texture->GetUVTranslation()) + " " +
            Item(texture->GetUVScaling()) + " alpha " + std::to_string(texture->GetAlphaSource()) + " crop " +
            std::to_string(texture->GetCroppingLeft()) + " " + std::to_string(texture->GetCroppingTop()) + " " +
            std::to_string(texture->GetCroppingRight()) + " " + std::to_string(texture->GetCroppingBottom()));
    }
    if (const VQmtLayeredTexture* layered = dynamic_cast<const VQmtLayeredTexture*>(&object)) {
        std::string line = where + " blend modes";
        VQmtLayeredTexture::EBlendMode mode = static_cast<VQmtLayeredTexture::EBlendMode>(0);
        // The getter's answer ends the loop: it returns false when there is no mode at index i, so
        // no count is needed. The starting value of mode is never printed.
        for (int i = 0; layered->GetTextureBlendMode(i, mode); ++i)
            line += " " + std::to_string(mode);
        lines.push_back(line);
    }
    if (const VQmtVideo* video = dynamic_cast<const VQmtVideo*>(&object)) {
        lines.push_back(where + " video " + Text(video->GetFileName().Buffer()) + " relative " +
                        Text(video->GetRelativeFileName()) + " mipmap " + Item(video->ImageTextureGetMipMap()) +
                        " original " + Item(video->GetOriginalFormat()) + " " + Text(video->GetOriginalFilename()));
    }
    if (const VQmtThumbnail* thumbnail = dynamic_cast<const VQmtThumbnail*>(&object)) {
        std::string line = where + " image " + std::to_string(thumbnail->GetDataFormat()) + " " +
                           std::to_string(thumbnail->GetSize()) + " [" + std::to_string(thumbnail->GetSizeInBytes()) +
                           "]";
        const unsigned char* image = thumbnail->GetThumbnailImage();
        // The image may be null even when a size is reported, so the pointer is checked before the
        // bytes are read. They are printed one by one as decimals.
        for (size_t i = 0; image != nullptr && i < thumbnail->GetSizeInBytes(); ++i)
            line += " " + std::to_string(image[i]);
        lines.push_back(line);
    }
    if (const VQmtBindingTableBase* table = dynamic_cast<const VQmtBindingTableBase*>(&object)) {
        // The flag given to GetEntryType picks the side: true goes with the source and false with
        // the destination, matching the names they are printed next to.
        for (unsigned long i = 0; i < table->GetEntryCount(); ++i) {
            const VQmtBindingTableEntry* entry = table->GetEntry(i);
            lines.push_back(where + " entry " + Text(entry->GetSource()) + " " + Text(entry->GetEntryType(true)) +
                            " -> " + Text(entry->GetDestination()) + " " + Text(entry->GetEntryType(false)));
        }
    }
}

// The scene a character pose keeps, as far as the older layout that holds
// it carries one: every node in name order with its parent, visibility,
// shading, culling, take modes, attribute type and local transform, then
// the scene's own character poses, nested.
void DescribePoseScene(VQmtScene& scene, const std::string& where, std::vector<std::string>& lines)
{
    // Keyed by the text of Name, so nodes added in another order still line up. A multimap because
    // names may repeat; equal names keep the order in which the scene lists them.
    std::multimap<std::string, VQmtNode*> nodes;
    for (int i = 0; i < scene.GetNodeCount(); ++i) {
        VQmtNode* node = scene.GetNode(i);
        // The root is left out of the list and appears only as a parent, written "root" in place
        // of its name, so scenes whose roots are named differently can still match.
        if (node != nullptr && node != scene.GetRootNode())
            nodes.emplace(Name(node), node);
    }
    for (const auto& [name, node] : nodes) {
        const VQmtNode* parent = node->GetParent();
        const VQmtNodeAttribute* attribute = node->GetNodeAttribute();
        VQmtVector4 t;
        VQmtVector4 r;
        VQmtVector4 s;
        node->GetDefaultT(t);
        node->GetDefaultR(r);
        node->GetDefaultS(s);
        // An attribute type of -1 means that the node has no attribute. Only the attribute's type
        // is told here, not its contents.
        std::string line = where + " node " + name + ": parent " +
                           (parent == nullptr               ? "none"
                            : parent == scene.GetRootNode() ? "root"
                                                            : Name(parent)) +
                           " visible " + std::to_string(node->GetVisibility()) + " shading " +
                           std::to_string(node->GetShadingMode()) + " culling " + std::to_string(node->mCullingType) +
                           " multi-layer " + std::to_string(node->GetMultiLayer()) + " multi-take " +
                           std::to_string(node->GetMultiTakeMode()) + " attribute " +
                           std::to_string(attribute != nullptr ? attribute->GetAttributeType() : -1) + " T";
        // The first label, " T", is already on the line. After t comes " R", after r comes " S"
        // and after s nothing, which gives "T x y z R x y z S x y z".
        for (const VQmtVector4* vector : {&t, &r, &s}) {
            for (int k = 0; k < 3; ++k)
                line += " " + Number((*vector)[k]);
            if (vector != &s)
                line += vector == &t ? " R" : " S";
        }
        lines.push_back(line);
    }
    for (int i = 0; i < scene.GetCharacterPoseCount(); ++i) {
        if (VQmtCharacterPose* pose = scene.GetCharacterPose(i)) {
            const std::string inner = where + " pose " + Name(pose);
            lines.push_back(inner);
            // A pose's scene can have poses of its own, so the function calls itself with the
            // pose's name added to the prefix. A pose without a scene leaves just its own line.
            if (pose->GetScene() != nullptr)
                DescribePoseScene(*pose->GetScene(), inner, lines);
        }
    }
}

// Red, green and blue: files keep no alpha of the fog colour.
std::string FogColor(const VQmtColor& color)
{
    return "(" + Number(color.mRed) + " " + Number(color.mGreen) + " " + Number(color.mBlue) + ")";
}

// The scene's light, time and camera settings.
void DescribeSettings(VQmtScene& scene, std::vector<std::string>& lines)
{
    // Each group of settings is skipped when the scene has none, so settings present on one side
    // only show up as a missing or unexpected line.
    if (VQmtGlobalLightSettings* light = scene.GetGlobalLightSettings()) {
        lines.push_back("light ambient " + Item(light->GetAmbientColor()) + " fog " + Item(light->GetFogEnable()) +
                        " " + std::to_string(light->GetFogMode()) + " " + Number(light->GetFogDensity()) + " " +
                        Number(light->GetFogStart()) + " " + Number(light->GetFogEnd()) + " " +
                        FogColor(light->GetFogColor()) + " shadow " + Item(light->GetShadowEnable()) + " " +
                        Number(light->GetShadowIntensity()));
        for (int i = 0; i < light->GetShadowPlaneCount(); ++i) {
            // Planes are listed by index with their switch, origin and normal; a disabled plane is
            // described as fully as an enabled one.
            const VQmtGlobalLightSettings::VQmtShadowPlane* plane = light->GetShadowPlane(i);
            lines.push_back("light plane " + Item(plane->mEnable) + " " + Item(plane->mOrigin) + " " +
                            Item(plane->mNormal));
        }
    }
    if (const VQmtGlobalTimeSettings* time = scene.GetGlobalTimeSettings()) {
        VTimeSpan span;
        // The span is handed back through the argument, so it has to be filled before the line
        // below reads its start and stop.
        time->GetTimelineDefautTimeSpan(span);
        lines.push_back("time mode " + std::to_string(time->GetTimeMode()) + " protocol " +
                        std::to_string(time->GetTimeProtocol()) + " snap " +
                        std::to_string(time->GetSnapOnFrameMode()) + " span " +
                        std::to_string(static_cast<long long>(span.GetStart().Get())) + ".." +
                        std::to_string(static_cast<long long>(span.GetStop().Get())) + " current marker " +
                        std::to_string(time->GetCurrentTimeMarker()));
        for (int i = 0; i < time->GetTimeMarkerCount(); ++i) {
            const VQmtGlobalTimeSettings::VQmtTimeMarker* marker = time->GetTimeMarker(i);
            // The marker's time is written as its whole number, like all the times in the
            // descriptions, so no rounding comes in.
            lines.push_back("time marker " + Text(marker->mName.Buffer()) + " " +
                            std::to_string(static_cast<long long>(marker->mTime.Get())) + " " + Item(marker->mLoop));
        }
    }
    if (const VQmtGlobalCameraSettings* camera = scene.GetGlobalCameraSettings())
        lines.push_back("camera default " + Text(camera->GetDefaultCamera()) + " viewing " +
                        std::to_string(camera->GetDefaultViewingMode()));
}

} // namespace

// The node list on its own, without properties, settings or takes. It opens no ScopedDigits, so it
// prints with the standing 17 digits.
std::vector<std::string> DescribeNodes(VQmtScene& scene)
{
    std::vector<std::string> lines;
    DescribePoseScene(scene, "scene", lines);
    return lines;
}

// The lines for one geometry, for comparing it without the object around it. The prefix is the
// fixed word "geometry", so two geometries with different names can still give equal lists. It
// prints with the standing 17 digits.
std::vector<std::string> DescribeGeometry(const VQmtGeometryBase& geometry)
{
    std::vector<std::string> lines;
    DescribeGeometryInto(geometry, "geometry", lines);
    return lines;
}

namespace {
// The object that the object instances, by its document's path and its
// prefixed name: what a file names of a reference.
void DescribeReference(const VQmtObject& object, const std::string& where, std::vector<std::string>& lines)
{
    const VQmtObject* referenced = object.GetReferenceTo();
    if (referenced == nullptr)
        return;
    // A referenced object may have no document; the line then says so in place of the path and
    // still names the object.
    const VQmtDocument* document = referenced->GetDocument();
    lines.push_back(where + ": references " +
                    (document != nullptr ? document->GetPathToRootDocument().Buffer() : std::string("(no document)")) +
                    " " + Name(referenced));
}

// The digits that numbers are described with, for a scope.
struct ScopedDigits
{
    // Changes the shared sDigits at once, so the object has to be made before the first line is
    // described.
    explicit ScopedDigits(int value) { sDigits = value; }
    // Goes back to 17, the value sDigits starts with, and not to the value found on entry; scopes
    // must therefore not be nested.
    ~ScopedDigits() { sDigits = 17; }
    // A copy would reset the digits when it goes away, while the first object's scope is still
    // running.
    ScopedDigits(const ScopedDigits&) = delete;
    ScopedDigits& operator=(const ScopedDigits&) = delete;
};

// Everything DescribeScene tells of one member.
void DescribeObjectInto(VQmtObject& object, const std::string& where, std::vector<std::string>& lines)
{
    // Only the flags within the persistent mask are compared; the rest of an object's flags may
    // differ freely.
    lines.push_back(where + ": type \"" + object.GetTypeName().Buffer() + "\" flags " +
                    std::to_string(object.GetObjectFlags() & VQmtObject::ePersistentMask));
    // The order of these steps fixes the order of the lines. Since lists are compared line by
    // line, it must be the same for every object described, and a new step changes the place of
    // all that follow.
    DescribeReference(object, where, lines);
    DescribeProperties(object, where, lines);
    DescribeObjectSources(object, where, lines);
    if (const VQmtGeometryBase* geometry = dynamic_cast<const VQmtGeometryBase*>(&object))
        DescribeGeometryInto(*geometry, where, lines);
    if (object.Is(VQmtCharacter::ClassId))
        DescribeCharacter(*static_cast<VQmtCharacter*>(&object), where, lines);
    DescribeMembers(object, where, lines);
    if (object.Is(VQmtCharacterPose::ClassId)) {
        // A character pose can be without a scene, and then nothing is added.
        if (VQmtScene* poseScene = static_cast<VQmtCharacterPose*>(&object)->GetScene())
            DescribePoseScene(*poseScene, where + " scene", lines);
    }
}

} // namespace

// Describes one object with the same steps and the same "object" prefix as DescribeScene, so the
// lines can be read side by side. Digits applies until the function returns.
std::vector<std::string> DescribeObject(VQmtObject& object, int digits)
{
    const ScopedDigits scoped(digits);
    std::vector<std::string> lines;
    DescribeObjectInto(object, "object " + Name(&object), lines);
    return lines;
}

// Covers the objects connected to the document's root property. An object reachable only through
// others appears just by name, in the lines that list sources. Settings and poses are added for a
// scene, takes for every document.
std::vector<std::string> DescribeScene(VQmtDocument& document, int digits)
{
    const ScopedDigits scoped(digits);
    // Objects in name order, so that two documents built in another order
    // still meet object by object; equal names keep their member order.
    std::multimap<std::string, VQmtObject*> members;
    const VQmtProperty& root = document.GetRootProperty();
    for (int i = 0; i < root.GetSrcObjectCount(); ++i) {
        VQmtObject* object = root.GetSrcObject(i);
        if (object != nullptr)
            members.emplace(Name(object), object);
    }
    std::vector<std::string> lines;
    // The document's own class and name form the first line, so two scenes that are equal inside
    // but named differently are already reported here.
    lines.push_back("document " + Name(&document));
    for (const auto& [name, object] : members)
        DescribeObjectInto(*object, "object " + name, lines);
    if (document.Is(VQmtScene::ClassId)) {
        // Safe only after the class check above, since the cast itself does not test the type.
        VQmtScene& scene = static_cast<VQmtScene&>(document);
        DescribeSettings(scene, lines);
        for (int i = 0; i < scene.GetPoseCount(); ++i) {
            if (const VQmtPose* pose = scene.GetPose(i))
                DescribePose(*pose, "pose " + Name(pose), lines);
        }
    }
    DescribeTakes(document, lines);
    return lines;
}

// Returns an empty text for equal lists, otherwise the first difference. Lists {a, b} and {a, c}
// give "expected: b" and "actual: c"; {a, b} and {a} give "missing: b". One extra line early on
// shifts all that follow, so what is reported may be the neighbour of the line really added.
std::string CompareDescriptions(const std::vector<std::string>& expected, const std::vector<std::string>& actual)
{
    const size_t common = std::min(expected.size(), actual.size());
    for (size_t i = 0; i < common; ++i) {
        if (expected[i] != actual[i])
            return "expected: " + expected[i] + "\n  actual: " + actual[i];
    }
    if (expected.size() > common)
        return "missing: " + expected[common];
    if (actual.size() > common)
        return "unexpected: " + actual[common];
    return std::string();
}

// Both sides use the default digit count, and an empty answer means that no described fact
// differs. What the descriptions leave out is not compared.
std::string CompareScenes(VQmtDocument& expected, VQmtDocument& actual)
{
    return CompareDescriptions(DescribeScene(expected), DescribeScene(actual));
}

namespace {

// Every node below the root, depth first.
void CollectNodes(VQmtNode* node, std::vector<VQmtNode*>& nodes)
{
    // A child is added before its own children, so the list runs parent first. The node passed in
    // is not added, and the recursion goes as deep as the hierarchy.
    for (int i = 0; i < node->GetChildCount(); ++i) {
        nodes.push_back(node->GetChild(i));
        CollectNodes(node->GetChild(i), nodes);
    }
}

// Gives the first match in depth-first order, so of several nodes with one name only the first is
// ever found. The root is not searched, as CollectNodes leaves it out. Null means that there is no
// such node.
VQmtNode* FindNodeNamed(VQmtScene& scene, const std::string& name)
{
    std::vector<VQmtNode*> nodes;
    CollectNodes(scene.GetRootNode(), nodes);
    for (VQmtNode* node : nodes) {
        if (name == node->GetName())
            return node;
    }
    return nullptr;
}

// Four bracketed rows for the message of a failed comparison. Nine digits are meant for reading:
// two matrices that differ further down can look the same here.
std::string MatrixText(const VQmtXMatrix& m)
{
    std::ostringstream out;
    out.precision(9);
    for (int i = 0; i < 4; ++i) {
        out << (i == 0 ? "[" : " [");
        for (int j = 0; j < 4; ++j)
            out << (j == 0 ? "" : " ") << m.Get(i, j);
        out << "]";
    }
    return out.str();
}

} // namespace

// Evaluates pairs of nodes at the given times and returns the first mismatch as text, or an empty
// text when all agree. Nodes are paired by name. With no times given, only the presence of the
// nodes is checked.
std::string ComparePoses(VQmtScene& expected, VQmtScene& actual, const PoseComparison& how)
{
    std::vector<std::string> names = how.mNodes;
    // An empty list stands for every node below the expected scene's root. Nodes that only the
    // actual scene holds are not looked at.
    if (names.empty()) {
        std::vector<VQmtNode*> nodes;
        CollectNodes(expected.GetRootNode(), nodes);
        for (VQmtNode* node : nodes)
            names.push_back(node->GetName());
    }
    for (const std::string& name : names) {
        // Without a mapping function the same name is looked up in both scenes. The mapping
        // applies to the actual scene only, so mNodes holds names of the expected one.
        const std::string actualName = how.mActualName ? how.mActualName(name) : name;
        VQmtNode* a = FindNodeNamed(expected, name);
        VQmtNode* b = FindNodeNamed(actual, actualName);
        if (a == nullptr)
            return "node " + name + ": missing from the expected scene";
        if (b == nullptr) {
            // The names that are there go into the message, so a renamed node can be told from a
            // lost one.
            std::vector<VQmtNode*> nodes;
            CollectNodes(actual.GetRootNode(), nodes);
            std::string names;
            for (VQmtNode* node : nodes)
                names += std::string(names.empty() ? "" : ", ") + node->GetName();
            return "node " + actualName + ": missing from the actual scene, which holds " + names;
        }
        for (const VTime& time : how.mTimes) {
            // Both matrices must be asked for with the same pivot set and the same flag, or the
            // comparison would measure that choice instead of the scenes.
            const VQmtXMatrix ma = a->GetGlobalFromCurrentTake(time, VQmtNode::eSourcePivotSet, true);
            const VQmtXMatrix mb = b->GetGlobalFromCurrentTake(time, VQmtNode::eSourcePivotSet, true);
            bool same = true;
            for (int i = 0; i < 4 && same; ++i) {
                for (int j = 0; j < 4 && same; ++j) {
                    // The translation is in row 3, columns 0 to 2. With positions only, every
                    // other cell is skipped, which leaves (3,0), (3,1) and (3,2).
                    if (how.mPositionsOnly && (i != 3 || j == 3))
                        continue;
                    // The tolerance is absolute and applies to each cell; a difference equal to it
                    // still passes. A NaN on either side makes the comparison false, so it is
                    // reported as a mismatch. Once same is false, both loops stop.
                    same = std::fabs(ma.Get(i, j) - mb.Get(i, j)) <= how.mTolerance;
                }
            }
            if (!same) {
                std::ostringstream out;
                out << "node " << name << " at " << time.GetSecondDouble() << " s: expected " << MatrixText(ma)
                    << ", actual " << MatrixText(mb);
                return out.str();
            }
        }
    }
    return "";
}

// Finds the material and the texture of each polygon, one entry per polygon in polygon order. The
// list is empty when the node has no mesh or the mesh has no layer; only layer 0 is read.
std::vector<PolygonShading> ShadingOfPolygons(VQmtNode& node)
{
    std::vector<PolygonShading> shading;
    VQmtMesh* mesh = dynamic_cast<VQmtMesh*>(node.GetGeometry());
    VQmtLayer* layer = mesh != nullptr ? mesh->GetLayer(0) : nullptr;
    if (layer == nullptr)
        return shading;
    VQmtLayerElementMaterial* materials = layer->GetMaterials();
    VQmtLayerElementTexture* textures = layer->GetTextures(VQmtLayerElement::eDiffuseTextures);
    // The element's index for polygon p: its one index for all polygons,
    // else the polygon's own; -1 when it has none.
    auto indexAt = [](VQmtLayerElement& element, VQmtLayerElementArrayTemplate<int>& indices, int p) {
        // Comes first because the eAllSame case below reads index 0, which an empty array does not
        // have.
        if (indices.GetCount() == 0)
            return -1;
        // With indices {2, 0}, polygon 1 gets 2 under eAllSame and 0 otherwise, while polygon 5
        // gets 2 under eAllSame and -1 otherwise, as it lies beyond the array.
        return element.GetMappingMode() == VQmtLayerElement::eAllSame ? indices.GetAt(0)
               : p < indices.GetCount()                                 ? indices.GetAt(p)
                                                                        : -1;
    };
    for (int p = 0; p < mesh->GetPolygonCount(); ++p) {
        PolygonShading polygon;
        const int m = materials != nullptr ? indexAt(*materials, materials->GetIndexArray(), p) : -1;
        // The index points into the node's list of materials, not into the layer. One outside that
        // list, the -1 included, leaves the polygon without a material.
        polygon.mMaterial = m >= 0 && m < node.GetMaterialCount() ? node.GetMaterial(m) : nullptr;
        if (polygon.mMaterial != nullptr) {
            VQmtProperty diffuse = polygon.mMaterial->FindProperty("DiffuseColor", true);
            // The first texture connected to the diffuse colour is taken. If there is none, the
            // cast leaves null and the layer's texture gets its turn below.
            if (diffuse.IsValid())
                polygon.mTexture = dynamic_cast<VQmtTexture*>(diffuse.GetSrcObject(VQmtTexture::ClassId, 0));
        }
        // The material's texture has precedence: the layer's texture element is consulted only
        // when the material gave none.
        const int t =
            polygon.mTexture == nullptr && textures != nullptr ? indexAt(*textures, textures->GetIndexArray(), p) : -1;
        // Here the index points into the element's direct array. An index outside it leaves the
        // texture as it is.
        if (t >= 0 && t < textures->GetDirectArray().GetCount())
            polygon.mTexture = textures->GetDirectArray().GetAt(t);
        shading.push_back(polygon);
    }
    return shading;
}

// The largest distance from the origin that a node's global position reaches at one of the times;
// the size of the geometry does not enter. A position of (3, 4, 0) gives 5. Without nodes below
// the root, or without times, the result is 0.
double SceneExtent(VQmtScene& scene, const std::vector<VTime>& times)
{
    std::vector<VQmtNode*> nodes;
    CollectNodes(scene.GetRootNode(), nodes);
    double extent = 0.0;
    for (VQmtNode* node : nodes) {
        for (const VTime& time : times) {
            // The position is read from row 3 of the matrix, the same cells that ComparePoses uses
            // when it compares positions only.
            const VQmtXMatrix m = node->GetGlobalFromCurrentTake(time);
            extent = std::max(
                extent, std::sqrt(m.Get(3, 0) * m.Get(3, 0) + m.Get(3, 1) * m.Get(3, 1) + m.Get(3, 2) * m.Get(3, 2)));
        }
    }
    return extent;
}

} // namespace qmttest
