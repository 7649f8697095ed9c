#include "dialog/HWidget.h"

#include "api/HGlobal.h"
#include "core/QmtHoxaHxl.h"
#include "object/VQmtObject.h"
#include "object/properties/VQmtPropertyFlags.h"
#include "ui/VQmtLocalizer.h"
#include "ui/VQmtUINode.h"
#include "vqmtio/VQmtIOSettings.h"

#include <cerrno>
#include <cstdlib>
#include <map>

namespace {

// Live widgets by callback id. Ids are never reused, so a callback that
// names a widget that is gone finds nothing.
std::map<long, HWidget*>& LiveWidgets()
{
    static std::map<long, HWidget*> widgets;
    return widgets;
}

long gNextCallbackId = 1;

bool HasFlag(const VQmtProperty& property, QmtPropertyFlags::eQmtPropertyFlags flag)
{
    return property.IsValid() && property.GetFlag(flag);
}

} // namespace

HWidget::HWidget() : HWView(), mChildren(nullptr), mCallbackId(gNextCallbackId++)
{
    InitDefaults();
    LiveWidgets()[mCallbackId] = this;
}

HWidget::HWidget(HWidget*) : HWidget() {}

HWidget::HWidget(HWidget* parent, VQmtUINode* node)
    : HWView(parent, node), mChildren(nullptr), mCallbackId(gNextCallbackId++)
{
    InitDefaults();
    LiveWidgets()[mCallbackId] = this;
}

HWidget::~HWidget()
{
    LiveWidgets().erase(mCallbackId);
    if (PropInfo* info = GetPropInfo()) {
        if (info->mUIElement == this)
            info->mUIElement = nullptr;
    }
    if (mParent != nullptr)
        mParent->Remove_Child_HW(this);
    Destroy_Children();
    delete mChildren;
}

void HWidget::Destroy()
{
    delete this;
}

void HWidget::InitDefaults()
{
    mParent = nullptr;
    delete mChildren;
    mChildren = new VArrayTemplate<HWidget*>();
    mSeparator = " ";
    mEnabled = true;
    mIsBooleanGroup = false;
    mIsBooleanGroupHeader = false;
}

bool HWidget::Create()
{
    return true;
}

void HWidget::Add_Child_HW(HWidget* child)
{
    if (child == nullptr)
        return;
    mChildren->Add(child);
    child->EnableHW(true);
}

void HWidget::ShowValue() {}

void HWidget::SetPropertyValue() {}

void HWidget::SetPropertyValueRecursive()
{
    SetPropertyValue();
    for (int i = 0; i < mChildren->GetCount(); ++i)
        (*mChildren)[i]->SetPropertyValueRecursive();
}

void HWidget::EnableHW(bool enable)
{
    mEnabled = enable && !IsUIDisabled();
    HExec(mControlCommand + " -edit -enable " + (mEnabled ? "true" : "false") + mSeparator + mControlName);
    EnableChildren(mEnabled);
}

void HWidget::EnableChildren(bool enable)
{
    for (int i = 0; i < mChildren->GetCount(); ++i)
        (*mChildren)[i]->EnableHW(enable);
}

void HWidget::ShowChildren(bool show)
{
    for (int i = 0; i < mChildren->GetCount(); ++i)
        (*mChildren)[i]->SetVisible(show);
}

VQmtProperty HWidget::GetProperty() const
{
    const VQmtUINode* node = GetParentUINode();
    return node != nullptr ? node->GetProperty() : VQmtProperty();
}

PropInfo* HWidget::GetPropInfo() const
{
    VQmtProperty property = GetProperty();
    return property.IsValid() ? static_cast<PropInfo*>(property.GetUserDataPtr()) : nullptr;
}

void HWidget::SetAsPropertyWidget()
{
    if (PropInfo* info = GetPropInfo())
        info->mUIElement = this;
}

HString HWidget::Q(const HString& text)
{
    return QmtHoxaHxl::Quote(text);
}

HString HWidget::Q(const VString& text)
{
    return QmtHoxaHxl::Quote(text.Buffer());
}

HString HWidget::Q(const char* text)
{
    return QmtHoxaHxl::Quote(text != nullptr ? text : "");
}

HString HWidget::PtrToHStr(const HWidget* widget)
{
    HString id;
    id += widget != nullptr ? widget->mCallbackId : -1L;
    return id;
}

HWidget* HWidget::FromCallbackId(const char* id)
{
    if (id == nullptr || *id == 0)
        return nullptr;
    errno = 0;
    char* end = nullptr;
    const long value = std::strtol(id, &end, 10);
    if (errno != 0 || end == id || *end != 0)
        return nullptr;
    const auto found = LiveWidgets().find(value);
    return found != LiveWidgets().end() ? found->second : nullptr;
}

HString HWidget::Translate(const char* text) const
{
    if (text == nullptr)
        return HString();
    const VQmtUINode* node = GetParentUINode();
    VQmtObject* object = node != nullptr ? node->GetQmtObject() : nullptr;
    VQmtSdkManager* manager = object != nullptr ? object->GetQmtSdkManager() : nullptr;
    if (manager == nullptr)
        return HString(text);
    return HString(VQmtLocalizer(*manager).Translate(VString(text)).Buffer());
}

HString HWidget::Translate(const HString& text) const
{
    return Translate(text.asChar());
}

void HWidget::HExec(const HString& text)
{
    HGlobal::executeCommand(text, false, false);
}

void HWidget::PrintMessage(const HString& text)
{
    HExec(HString("print ") + Q(HString("Qmt Msg: ") + text + "\n"));
}

bool HWidget::GetChecked() const
{
    int value = 0;
    HGlobal::executeCommand(mControlCommand + " -q -value1 " + mControlName, value, false, false);
    return value != 0;
}

HString HWidget::GetStringValue() const
{
    HString value;
    HGlobal::executeCommand(mControlCommand + " -q -value " + mControlName, value, false, false);
    return value;
}

int HWidget::GetSelectedIndex() const
{
    int value = -1;
    HGlobal::executeCommand(mControlCommand + " -q -select " + mControlName, value, false, false);
    return value;
}

bool HWidget::IsRangeProperty() const
{
    const VQmtProperty property = GetProperty();
    return property.IsValid() && property.HasMinLimit() && property.HasMaxLimit();
}

int HWidget::GetIntValue() const
{
    int value = 0;
    HGlobal::executeCommand(mControlCommand + (IsRangeProperty() ? " -q -value " : " -q -value1 ") + mControlName,
                            value, false, false);
    return value;
}

double HWidget::GetDoubleValue() const
{
    double value = 0.0;
    HGlobal::executeCommand(mControlCommand + (IsRangeProperty() ? " -q -value " : " -q -value1 ") + mControlName,
                            value, false, false);
    return value;
}

void HWidget::SetVisible(bool show)
{
    HExec(mControlCommand + " -edit -visible " + (show ? "true" : "false") + mSeparator + mControlName);
}

void HWidget::SetChecked(bool value)
{
    HExec(mControlCommand + " -edit -value1 " + (value ? "true" : "false") + mSeparator + mControlName);
}

void HWidget::Remove_Child_HW(HWidget* child)
{
    const int index = mChildren->Find(child);
    if (index >= 0)
        mChildren->RemoveAt(index);
}

void HWidget::Destroy_Children()
{
    // Each child takes itself out of the list as it goes.
    while (mChildren->GetCount() > 0) {
        HWidget* child = mChildren->GetLast();
        child->mParent = nullptr;
        mChildren->RemoveLast();
        child->Destroy();
    }
    mChildren->Clear();
}

bool HWidget::IsParentBooleanGroup() const
{
    return mParent != nullptr && mParent->mIsBooleanGroup;
}

bool HWidget::IsParentBooleanGroupUnChecked() const
{
    const HWidget* ancestor = mParent;
    if (mIsBooleanGroupHeader && ancestor != nullptr)
        ancestor = ancestor->mParent;
    for (; ancestor != nullptr; ancestor = ancestor->mParent) {
        if (ancestor->mIsBooleanGroupHeader || !ancestor->mIsBooleanGroup)
            continue;
        const VQmtProperty property = ancestor->GetProperty();
        bool ticked = true;
        if (property.IsValid())
            property.Get(&ticked, eQmtBool);
        if (!ticked)
            return true;
    }
    return false;
}

bool HWidget::IsPropertyDisabled() const
{
    return HasFlag(GetProperty(), QmtPropertyFlags::eUIDisabled);
}

bool HWidget::IsParentPropDisabled() const
{
    const VQmtProperty property = GetProperty();
    if (!property.IsValid())
        return false;
    for (VQmtProperty up = property.GetParent(); up.IsValid(); up = up.GetParent()) {
        if (up.GetFlag(QmtPropertyFlags::eUIDisabled))
            return true;
    }
    return false;
}

bool HWidget::IsUIDisabled() const
{
    return IsParentBooleanGroupUnChecked() || IsParentPropDisabled() || IsPropertyDisabled();
}

HString HWidget::LanguageLabel() const
{
    VQmtProperty property = GetProperty();
    VQmtIOSettings* settings = VQmtIOSettings::IsIOSettingsAllocated() ? VQmtIOSettings::IOSettingsRef() : nullptr;
    if (!property.IsValid() || settings == nullptr)
        return HString();
    return HString(settings->GetLanguageLabel(property).Buffer());
}

HString HWidget::ParentLayout() const
{
    return mParent != nullptr ? mParent->mChildLayout : HString();
}

HString HWidget::CallbackText(const char* action) const
{
    return HString("\"QMTUICallBack ") + PtrToHStr(this) + " " + action + ";\"";
}

void HWidget::Join()
{
    if (Create() && mParent != nullptr)
        mParent->Add_Child_HW(this);
}
