#include "SceneComparison.h"

#include "animation/curvenode/VFCurveNode.h"
#include "animation/fcurve/VFCurve.h"
#include "base/time/VTime.h"
#include "object/VQmtDocument.h"
#include "object/VQmtObject.h"
#include "object/datatypes/qmtBlob.h"
#include "object/datatypes/qmtDateTime.h"
#include "object/datatypes/qmtDistance.h"

#include <algorithm>
#include <cstdio>
#include <map>
#include <sstream>

namespace qmttest
{
namespace {

std::string Number(double value)
{
    char text[64];
    std::snprintf(text, sizeof(text), "%.17g", value);
    return text;
}

std::string Value(const VQmtProperty& property)
{
    const EQmtType type = property.GetPropertyDataType().GetType();
    switch (type)
    {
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
        const int count = type == eQmtDouble ? 1 : type == eQmtDouble2 ? 2 : type == eQmtDouble3 ? 3
                          : type == eQmtDouble4 ? 4 : 16;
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
        return std::to_string(static_cast<long long>(value.Get()));
    }
    case eQmtBlob:
    {
        qmtBlob value;
        property.Get(&value, type);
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
        return Number(value.value()) + " " + value.unit().GetScaleFactorAsString(true).Buffer();
    }
    case eQmtDateTime:
    {
        qmtDateTime value;
        property.Get(&value, type);
        return value.toString().Buffer();
    }
    default:
        return "-";
    }
}

std::string Flags(const VQmtProperty& property)
{
    static const struct
    {
        QmtPropertyFlags::eQmtPropertyFlags mFlag;
        char mLetter;
    } kLetters[] = {{QmtPropertyFlags::eAnimatable, 'A'}, {QmtPropertyFlags::eAnimated, '+'},
                    {QmtPropertyFlags::eUser, 'U'},       {QmtPropertyFlags::eNotSavable, 'S'},
                    {QmtPropertyFlags::eUIHidden, 'H'}};
    std::string text;
    for (const auto& letter : kLetters)
    {
        if (property.GetFlag(letter.mFlag))
            text += letter.mLetter;
    }
    return text;
}

std::string Name(const VQmtObject* object)
{
    if (object == nullptr)
        return "(none)";
    return std::string(object->GetClassId().GetName()) + " " + object->GetNameWithNameSpacePrefix().Buffer();
}

// The objects and properties connected to the property as sources.
void DescribeSources(const VQmtProperty& property, const std::string& where, std::vector<std::string>& lines)
{
    for (int i = 0; i < property.GetSrcObjectCount(); ++i)
        lines.push_back(where + " <- object " + Name(property.GetSrcObject(i)));
    for (int i = 0; i < property.GetSrcPropertyCount(); ++i)
    {
        const VQmtProperty source = property.GetSrcProperty(i);
        lines.push_back(where + " <- property " + Name(source.GetQmtObject()) + " \"" +
                        source.GetHierarchicalName().Buffer() + "\"");
    }
}

void DescribeCurves(const VQmtProperty& property, const std::string& where, std::vector<std::string>& lines)
{
    VFCurveNode* node = const_cast<VQmtProperty&>(property).GetVFCurveNode(false);
    if (node == nullptr)
        return;
    std::vector<std::pair<std::string, VFCurveNode*>> pending{{"", node}};
    while (!pending.empty())
    {
        auto [path, current] = pending.back();
        pending.pop_back();
        if (VFCurve* curve = current->FCurveGet())
        {
            std::string keys;
            for (int k = 0; k < curve->KeyGetCount(); ++k)
                keys += " " + std::to_string(static_cast<long long>(curve->KeyGetTime(k).Get())) + ":" +
                        Number(curve->KeyGetValue(k));
            lines.push_back(where + " curve " + path + ":" + keys);
        }
        for (int i = current->GetCount() - 1; i >= 0; --i)
        {
            VFCurveNode* child = current->Get(i);
            if (child != nullptr)
                pending.push_back({path + "/" + child->GetName(), child});
        }
    }
}

void DescribeProperties(const VQmtObject& object, const std::string& where, std::vector<std::string>& lines)
{
    std::vector<VQmtPropertyHandle> stack;
    for (VQmtPropertyHandle child = object.GetRootProperty().GetPropertyHandle().GetChild(); child.Valid();
         child = child.GetSibling())
        stack.insert(stack.begin(), child);
    while (!stack.empty())
    {
        const VQmtProperty property(stack.back());
        stack.pop_back();
        const std::string at = where + " property \"" + property.GetHierarchicalName().Buffer() + "\"";
        lines.push_back(at + ": " + property.GetPropertyDataType().GetName() + " [" + Flags(property) +
                        "] = " + Value(property));
        DescribeSources(property, at, lines);
        DescribeCurves(property, at, lines);
        std::vector<VQmtPropertyHandle> children;
        for (VQmtPropertyHandle child = property.GetPropertyHandle().GetChild(); child.Valid();
             child = child.GetSibling())
            children.push_back(child);
        stack.insert(stack.end(), children.rbegin(), children.rend());
    }
}

} // namespace

std::vector<std::string> DescribeScene(VQmtDocument& document)
{
    // Objects in name order, so that two documents built in another order
    // still meet object by object; equal names keep their member order.
    std::multimap<std::string, VQmtObject*> members;
    const VQmtProperty& root = document.GetRootProperty();
    for (int i = 0; i < root.GetSrcObjectCount(); ++i)
    {
        VQmtObject* object = root.GetSrcObject(i);
        if (object != nullptr)
            members.emplace(Name(object), object);
    }
    std::vector<std::string> lines;
    lines.push_back("document " + Name(&document));
    for (const auto& [name, object] : members)
    {
        const std::string where = "object " + name;
        lines.push_back(where + ": type \"" + object->GetTypeName().Buffer() + "\" flags " +
                        std::to_string(object->GetObjectFlags() & VQmtObject::ePersistentMask));
        DescribeProperties(*object, where, lines);
        DescribeSources(object->GetRootProperty(), where, lines);
    }
    return lines;
}

std::string CompareDescriptions(const std::vector<std::string>& expected, const std::vector<std::string>& actual)
{
    const size_t common = std::min(expected.size(), actual.size());
    for (size_t i = 0; i < common; ++i)
    {
        if (expected[i] != actual[i])
            return "expected: " + expected[i] + "\n  actual: " + actual[i];
    }
    if (expected.size() > common)
        return "missing: " + expected[common];
    if (actual.size() > common)
        return "unexpected: " + actual[common];
    return std::string();
}

std::string CompareScenes(VQmtDocument& expected, VQmtDocument& actual)
{
    return CompareDescriptions(DescribeScene(expected), DescribeScene(actual));
}

} // namespace qmttest
