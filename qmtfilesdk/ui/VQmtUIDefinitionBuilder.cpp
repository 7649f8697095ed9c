/*
 * Finds or makes the UI definition of an object. If the object, or one along its chain of
 * references, has a definition connected to it, that one is used; otherwise one is generated from
 * the property tree, with widget classes chosen by data type. Generation recurses between
 * CreateDefinition and ResursiveCreateDefinition, and a widget gets its property's path as "id",
 * the key by which a node is later bound. The builder owns the generated definition in mBuilt and
 * merely points to a found one in mFound.
 */
#include "ui/VQmtUIDefinitionBuilder.h"

#include "object/VQmtDocument.h"
#include "object/VQmtSdkManager.h"
#include "object/datatypes/QmtDataTypes.h"
#include "ui/VQmtUIDefinition.h"
#include "ui/VQmtUIWidgetDefinition.h"

#include <cstdio>
#include <cstring>

namespace {

// The number of the next widget, shared by every builder of the process.
int gsWidgetCounter = 0;

struct KindRule
{
    const char* kind;
    const char* const* typeNames; // null-terminated
};

// Type names are matched exactly, including case and spaces: "Vector" and "Lcl Scaling" both lead
// to the three-part vector widget, "vector" to none.
const char* const kIntegerTypes[] = {"Integer", "Camera Index", nullptr};
const char* const kBooleanTypes[] = {"Bool", "Action", nullptr};
const char* const kFloatTypes[] = {"Float",
                                   "Number",
                                   "Real",
                                   "ReflectionFactor",
                                   "Intensity",
                                   "Cone angle",
                                   "Fog",
                                   "Shape",
                                   "FieldOfView",
                                   "FieldOfViewX",
                                   "FieldOfViewY",
                                   "OpticalCenterX",
                                   "OpticalCenterY",
                                   "Roll",
                                   "DiffuseFactor",
                                   "EmissiveFactor",
                                   "AmbientFactor",
                                   "SpecularFactor",
                                   "Bump",
                                   "TransparencyFactor",
                                   "Shininess",
                                   "TimeWarp",
                                   "Visibility",
                                   "Occlusion",
                                   "Weight",
                                   "IK Reach Translation",
                                   "IK Reach Rotation",
                                   nullptr};
const char* const kVector3Types[] = {
    "Vector",          "Vector3",      "Vector3D",    "Translation",    "Rotation",   "Scaling",
    "Lcl Translation", "Lcl Rotation", "Lcl Scaling", "Translation UV", "Scaling UV", "HSB",
    "Orientation",     "Look at",      nullptr};
const char* const kVector2Types[] = {"Vector2", nullptr};
const char* const kVector4Types[] = {"Vector4", "Vector4D", "Quaternion", "Lcl Quaternion", nullptr};
const char* const kTimeTypes[] = {"Time", nullptr};
const char* const kImageTypes[] = {"ImagePath", nullptr};
const char* const kFileTypes[] = {"FilePath", nullptr};
const char* const kStringTypes[] = {"VString", "charptr", nullptr};
const char* const kColorTypes[] = {"Color",     "Specular",    "Emissive",   "Ambient",       "Diffuse",
                                   "NormalMap", "Transparent", "Reflection", "ColorAndAlpha", nullptr};
const char* const kEnumTypes[] = {"Enum", nullptr};
const char* const kPresetsTypes[] = {"Presets", nullptr};
const char* const kStatisticsTypes[] = {"Statistics", nullptr};
const char* const kUnitsTypes[] = {"Units", nullptr};
const char* const kWarningTypes[] = {"Warning", nullptr};

// This constant and the next are compared by address, not by text. The rule table must use the
// constants themselves: a literal with the same text could have another address, and the choice
// loop or the URL test would no longer apply.
const char* const kChooseList = "VQmtUIWidgetChooseList";
const char* const kString = "VQmtUIWidgetString";

// In the order the tests are made after the compound test; the string rule
// also takes the URL data type. The image and file kinds are not registered,
// so their properties get no widget.
const KindRule kKindRules[] = {
    {"VQmtUIWidgetInteger", kIntegerTypes}, {"VQmtUIWidgetBoolean", kBooleanTypes},
    {"VQmtUIWidgetFloat", kFloatTypes},     {"VQmtUIWidgetVector3", kVector3Types},
    {"VQmtUIWidgetVector2", kVector2Types}, {"VQmtUIWidgetVector4", kVector4Types},
    {"VQmtUIWidgetTime", kTimeTypes},       {"VQmtUIWidgetImageTexture", kImageTypes},
    {"VQmtUIWidgetFile", kFileTypes},       {kString, kStringTypes},
    {"VQmtUIWidgetColor", kColorTypes},     {kChooseList, kEnumTypes},
    {"VQmtUIWidgetPresets", kPresetsTypes}, {"VQmtUIWidgetStatistics", kStatisticsTypes},
    {"VQmtUIWidgetUnits", kUnitsTypes},     {"VQmtUIWidgetWarning", kWarningTypes},
};

bool NameIn(const char* name, const char* const* names)
{
    // Without its closing null a list would be read past its end.
    for (; *names != nullptr; ++names) {
        if (std::strcmp(name, *names) == 0) {
            return true;
        }
    }
    return false;
}

// "<prefix><counter>", taking the next number.
void NextName(const char* prefix, char (&name)[32])
{
    // The buffer fits the longest name made here: "UIWidgetChoice" has 14 characters and the
    // largest int 10 digits, which with the terminator makes 25 of 32.
    std::snprintf(name, sizeof(name), "%s%d", prefix, gsWidgetCounter);
    ++gsWidgetCounter;
}

} // namespace

VQmtUIDefinitionBuilder::VQmtUIDefinitionBuilder() : mManager(nullptr), mBuilt(nullptr), mFound(nullptr) {}

VQmtUIDefinitionBuilder::~VQmtUIDefinitionBuilder()
{
    // Only the generated definition is destroyed; one in mFound stays with the object it was found
    // on.
    if (mBuilt != nullptr) {
        mBuilt->Destroy(false, false);
        mBuilt = nullptr;
    }
}

VQmtUIDefinition* VQmtUIDefinitionBuilder::GetUIDefinition() const
{
    return mFound != nullptr ? mFound : mBuilt;
}

VQmtUIWidgetDefinition* VQmtUIDefinitionBuilder::SpecificCreateWidgetDefinition(VQmtProperty)
{
    // Supplying nothing sends CreateWidgetDefinition on to choose a kind by data type.
    return nullptr;
}

void VQmtUIDefinitionBuilder::Build(const VQmtProperty& property)
{
    VQmtObject* owner = property.GetQmtObject();
    BuildFrom(owner != nullptr ? owner->GetQmtSdkManager() : nullptr, property);
}

void VQmtUIDefinitionBuilder::BuildFrom(VQmtSdkManager* manager, const VQmtProperty& property)
{
    if (manager == nullptr) {
        return;
    }
    mManager = manager;
    // GetUIDefinition prefers mFound, so an earlier find has to be cleared or it would hide the
    // definition generated now.
    mFound = nullptr;
    VQmtUIDefinition* made = VQmtUIDefinition::Create(manager, "UIDefinitionBuilder");
    if (made == nullptr) {
        return;
    }
    // The old definition goes only once the new one exists, so a failed Create keeps it.
    if (mBuilt != nullptr) {
        mBuilt->Destroy(false, false);
    }
    mBuilt = made;
    CreateDefinition(*made, property);
}

void VQmtUIDefinitionBuilder::Build(const VQmtObject& object)
{
    // A document is not searched for a definition; its widgets come straight from its properties.
    // For other objects the search follows the references, and the first object with a definition
    // connected to its root property decides.
    if (!object.Is(VQmtDocument::ClassId)) {
        for (const VQmtObject* current = &object; current != nullptr; current = current->GetReferenceTo()) {
            const VQmtProperty& root = current->GetRootProperty();
            if (root.GetSrcObjectCount(VQmtUIDefinition::ClassId) <= 0) {
                continue;
            }
            if (mBuilt != nullptr) {
                mBuilt->Destroy(false, false);
                mBuilt = nullptr;
            }
            VQmtUIDefinition* found = dynamic_cast<VQmtUIDefinition*>(root.GetSrcObject(VQmtUIDefinition::ClassId, 0));
            if (found == nullptr) {
                return;
            }
            // A definition that references another defers to it; a chain
            // that comes back on itself ends where it closes.
            const VQmtUIDefinition* start = found;
            for (;;) {
                VQmtUIDefinition* next = dynamic_cast<VQmtUIDefinition*>(found->GetReferenceTo());
                if (next == nullptr || next == start) {
                    break;
                }
                found = next;
            }
            mFound = found;
            return;
        }
    }
    BuildFrom(object.GetQmtSdkManager(), object.GetRootProperty());
}

void VQmtUIDefinitionBuilder::CreateDefinition(VQmtUIObject& parent, VQmtProperty property)
{
    // A property without a widget is dropped along with whatever lies beneath it. ChooseKind picks
    // a stack panel for properties with children, so as a rule this concerns leaves.
    VQmtUIWidgetDefinition* widget = CreateWidgetDefinition(property);
    if (widget == nullptr) {
        return;
    }
    parent.GetRootProperty().ConnectSrcObject(widget);
    ResursiveCreateDefinition(*widget, VQmtProperty(property.GetPropertyHandle().GetChild()));
}

void VQmtUIDefinitionBuilder::ResursiveCreateDefinition(VQmtUIObject& parent, VQmtProperty first)
{
    // The argument is the first sibling, not the parent. The loop ends when the next handle gives
    // an invalid property, which for a parent without children is at once.
    for (VQmtProperty property = first; property.IsValid();
         property = VQmtProperty(property.GetPropertyHandle().GetSibling())) {
        CreateDefinition(parent, property);
    }
}

const char* VQmtUIDefinitionBuilder::ChooseKind(const VQmtProperty& property)
{
    const VQmtDataType type = property.GetPropertyDataType();
    const char* typeName = type.GetName() != nullptr ? type.GetName() : "";
    // Children decide before the type name: a "Vector" property with child properties becomes a
    // stack panel that can hold their widgets, while one without children becomes a vector widget.
    if (std::strcmp(typeName, "Compound") == 0 || property.GetPropertyHandle().GetChild().Valid()) {
        return "VQmtUIWidgetStackPanel";
    }
    for (const KindRule& rule : kKindRules) {
        if (NameIn(typeName, rule.typeNames) || (rule.kind == kString && type == DTUrl)) {
            return rule.kind;
        }
    }
    return nullptr;
}

VString VQmtUIDefinitionBuilder::PropertyPath(const VQmtProperty& property)
{
    // The path grows from the leaf upward by putting each parent in front: for X below Size, "X"
    // becomes "Size|X". Parents that are roots are left out, as in the property map of
    // VQmtUIBuilder; the two spellings must agree or the node stays unbound.
    VString path(property.GetName());
    for (VQmtProperty parent = property.GetParent(); parent.IsValid(); parent = parent.GetParent()) {
        if (parent.IsRoot()) {
            continue;
        }
        VString longer(parent.GetName());
        longer += VQmtProperty::sHierarchicalSeparator;
        longer += path;
        path = longer;
    }
    return path;
}

VQmtUIWidgetDefinition* VQmtUIDefinitionBuilder::CreateKind(const char* kind, const char* name)
{
    if (mManager == nullptr) {
        return nullptr;
    }
    const kQmtClassId id = mManager->FindClass(kind);
    // An object that is not a widget definition fails the cast, and callers treat the null as no
    // widget.
    return dynamic_cast<VQmtUIWidgetDefinition*>(mManager->CreateClass(id, name));
}

VQmtUIWidgetDefinition* VQmtUIDefinitionBuilder::CreateWidgetDefinition(VQmtProperty property)
{
    char name[32];
    // A number is taken even when no widget results, so the numbering can have gaps. Starting from
    // 5, an enum property with two choices uses UIWidget5, UIWidgetChoice6 and UIWidgetChoice7.
    NextName("UIWidget", name);

    // A widget supplied here skips the choice of kind and the generated choices, but its "id" and
    // "label" are still set below.
    VQmtUIWidgetDefinition* widget = SpecificCreateWidgetDefinition(property);
    if (widget == nullptr) {
        const char* kind = ChooseKind(property);
        if (kind == nullptr) {
            return nullptr;
        }
        widget = CreateKind(kind, name);
        if (widget == nullptr) {
            return nullptr;
        }
        if (kind == kChooseList) {
            // Choices are connected in enum order because the dependency conditions take a
            // choice's position as the property's value. The enum text serves as "id", which is
            // what a "requires" list is matched against.
            for (int i = 0; i < property.GetEnumCount(); ++i) {
                char choiceName[32];
                NextName("UIWidgetChoice", choiceName);
                VQmtUIWidgetDefinition* choice = CreateKind("VQmtUIWidgetChoice", choiceName);
                if (choice == nullptr) {
                    continue;
                }
                const char* value = property.GetEnumValue(i);
                choice->SetAttribute("id", value);
                choice->SetAttribute("label", value);
                widget->GetRootProperty().ConnectSrcObject(choice);
            }
        }
    }
    widget->SetAttribute("id", PropertyPath(property));
    widget->SetAttribute("label", property.GetName());
    return widget;
}
