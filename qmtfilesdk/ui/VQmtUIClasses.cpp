/*
 * Registers the UI classes with an SDK manager and adds that registration as the top layer of the
 * class chain. Install hands the chain a register and a release function; Register declares the
 * fixed classes and then, in a loop, one runtime class per widget name. The widget classes share
 * one C++ type, so code that must tell them apart goes by class name.
 */
#include "ui/VQmtUIClasses.h"

#include "object/VQmtClassCatalogue.h"
#include "object/VQmtObject.h"
#include "object/VQmtSdkManager.h"
#include "ui/VQmtUIDefinition.h"
#include "ui/VQmtUIImporter.h"
#include "ui/VQmtUIObject.h"
#include "ui/VQmtUIWidgetDefinition.h"
#include "vqmtio/VQmtIOClasses.h"
#include "vqmtio/VQmtImporter.h"

namespace {

// The user interface's place in the class chain: the top layer.
constexpr int kUIClassesRank = 8;

// The widget classes: each makes a VQmtUIWidgetDefinition whose runtime
// class is the widget class, has no static id and is found by name.
const char* const kWidgetClasses[] = {
    "VQmtUIWidgetAngle",
    "VQmtUIWidgetBoolean",
    "VQmtUIWidgetChooseList",
    "VQmtUIWidgetColor",
    "VQmtUIWidgetMappableColor",
    "VQmtUIWidgetDate",
    "VQmtUIWidgetFileReference",
    "VQmtUIWidgetFloat",
    "VQmtUIWidgetFloatMenu",
    "VQmtUIWidgetFloatMenuChoice",
    "VQmtUIWidgetMappableFloat",
    "VQmtUIWidgetStackPanel",
    "VQmtUIWidgetImageFileReference",
    "VQmtUIWidgetInteger",
    "VQmtUIWidgetIllustratedInteger",
    "VQmtUIWidgetName",
    "VQmtUIWidgetPercent",
    "VQmtUIWidgetSampleSize",
    "VQmtUIWidgetSize",
    "VQmtUIWidgetString",
    "VQmtUIWidgetTime",
    "VQmtUIWidgetChoice",
    "VQmtUIWidgetChoiceDetail",
    "VQmtUIWidgetDependency",
    "VQmtUIWidgetVector2",
    "VQmtUIWidgetVector3",
    "VQmtUIWidgetVector4",
    "VQmtUIWidgetReference",
    "VQmtUIWidgetButton",
    "VQmtUIWidgetLabel",
    "VQmtUIWidgetPresets",
    "VQmtUIWidgetStatistics",
    "VQmtUIWidgetUnits",
    "VQmtUIWidgetWarning",
    "VQmtUIWidgetFrameRate",
};

} // namespace

bool VQmtUIClasses_Register(VQmtSdkManager& m)
{
    using VQmtSdkManager_internal::RegisterClass;
    // The base goes in first because the definition classes after it name it as their parent.
    // Unlike them it has no creation function.
    RegisterClass(m, VQmtUIObject::ClassId, "VQmtUIObject", VQmtObject::ClassId, nullptr, "VQmtUIObject", nullptr,
                  "VQmtUIObject::");
    RegisterClass(m, VQmtUIDefinition::ClassId, "VQmtUIDefinition", VQmtUIObject::ClassId,
                  VQmtUIDefinition::SdkManagerCreate, "VQmtUIDefinition", nullptr, "VQmtUIDefinition::");
    RegisterClass(m, VQmtUIWidgetDefinition::ClassId, "VQmtUIWidgetDefinition", VQmtUIObject::ClassId,
                  VQmtUIWidgetDefinition::SdkManagerCreate, "VQmtUIWidgetDefinition", nullptr,
                  "VQmtUIWidgetDefinition::");
    RegisterClass(m, VQmtUIImporter::ClassId, "VQmtUIImporter", VQmtImporter::ClassId, VQmtUIImporter::SdkManagerCreate,
                  nullptr, nullptr);

    for (const char* widget : kWidgetClasses) {
        // The definition builder looks these names up and the bind functors compare against them,
        // so renaming a widget class means changing it there too.
        m.Internal_RegisterQmtClass(widget, VQmtUIWidgetDefinition::ClassId, VQmtUIWidgetDefinition::SdkManagerCreate,
                                    nullptr, widget);
    }
    return true;
}

// Empty, but still needed, because the layer is added with a release function beside the register
// one.
void VQmtUIClasses_Release() {}

bool VQmtUIClasses_Install()
{
    // The lower layers are installed first and in a statement of their own: this layer is added
    // even if that fails, while the result is true only when both succeed.
    const bool below = VQmtIOClasses_Install();
    return VQmtClassCatalogue_AddLayer(kUIClassesRank, &VQmtUIClasses_Register, &VQmtUIClasses_Release) && below;
}
