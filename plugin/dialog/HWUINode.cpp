#include "dialog/HWUINode.h"

#include "dialog/HWBoolean.h"
#include "dialog/HWBooleanGroup.h"
#include "dialog/HWFloatEdit.h"
#include "dialog/HWGroup.h"
#include "dialog/HWIntegerEdit.h"
#include "dialog/HWPresets.h"
#include "dialog/HWStringList.h"
#include "dialog/HWTextEdit.h"
#include "dialog/HWTextbox.h"
#include "dialog/HWTimeEdit.h"
#include "object/properties/VQmtPropertyFlags.h"
#include "ui/VQmtUIObject.h"

#include <cstring>

HWUINode::HWUINode(VQmtUINode* parent) : VQmtUINode(parent) {}

HWUINode::~HWUINode() = default;

HWUINode* HWUINode::Create(VQmtUINode* parent)
{
    return new HWUINode(parent);
}

VQmtUINode* HWUINode::CreateUINode(VQmtUINode* parent)
{
    return new HWUINode(parent);
}

void HWUINode::Destroy()
{
    delete this;
}

void HWUINode::SpecificBuild(const VQmtUINode& parent)
{
    const HWView* view = dynamic_cast<const HWView*>(parent.GetView());
    HWidget* bucket = view != nullptr ? view->GetBucket() : nullptr;
    if (bucket == nullptr)
        return;
    const VQmtProperty& property = GetProperty();
    if (property.IsValid() && property.GetFlag(QmtPropertyFlags::eUIHidden))
        return;
    const VQmtUIObject* definition = GetUIDefinition();
    if (definition == nullptr)
        return;
    const char* kind = definition->GetRuntimeClassId().GetName();
    if (kind == nullptr)
        return;
    const bool booleanGroup = property.IsValid() && property.GetFlag(QmtPropertyFlags::eUIBooleanGroup);
    auto is = [kind](const char* name) { return std::strcmp(kind, name) == 0; };

    HWidget* widget = nullptr;
    if (is("VQmtUIWidgetBoolean"))
        widget = booleanGroup ? static_cast<HWidget*>(HWBooleanGroup::Create(bucket, this))
                              : static_cast<HWidget*>(HWBoolean::Create(bucket, this));
    else if (is("VQmtUIWidgetChooseList"))
        widget = HWStringList::Create(bucket, this);
    else if (is("VQmtUIWidgetFloat"))
        widget = HWFloatEdit::Create(bucket, this);
    else if (is("VQmtUIWidgetStackPanel"))
        widget = booleanGroup ? static_cast<HWidget*>(HWBooleanGroup::Create(bucket, this))
                              : static_cast<HWidget*>(HWGroup::Create(bucket, this));
    else if (is("VQmtUIWidgetInteger"))
        widget = HWIntegerEdit::Create(bucket, this);
    else if (is("VQmtUIWidgetString"))
        widget = HWTextEdit::Create(bucket, this);
    else if (is("VQmtUIWidgetTime"))
        widget = HWTimeEdit::Create(bucket, this);
    else if (is("VQmtUIWidgetPresets"))
        widget = HWPresets::Create(bucket, this);
    else if (is("VQmtUIWidgetStatistics") || is("VQmtUIWidgetUnits") || is("VQmtUIWidgetWarning"))
        widget = HWTextbox::Create(bucket, this);
    if (widget != nullptr)
        AdoptView(widget);
}
