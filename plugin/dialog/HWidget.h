#pragma once

#include "api/HString.h"
#include "base/containers/VArrayTemplate.h"
#include "base/core/VString.h"
#include "dialog/HWView.h"
#include "object/properties/VQmtProperty.h"

struct PropInfo;

// The base of every widget of the options dialog. A widget is the view of
// the UI node whose property it shows: it makes its host controls through
// HXL text, shows the property's value in them and stores their value back,
// and enables itself by the option tree's rules. Its controls name it in
// their callback texts by a callback id, a number that only a live widget
// answers to. A widget owns its children.
class HWidget : public HWView
{
public:
    HWidget();
    explicit HWidget(HWidget* parent);
    HWidget(HWidget* parent, VQmtUINode* node);
    ~HWidget() override;

    void Destroy() override;

    // Makes the host controls; true tells the leaf class to join its parent.
    virtual bool Create();
    virtual void Add_Child_HW(HWidget* child);
    virtual void ShowValue();
    virtual void SetPropertyValue();
    virtual void SetPropertyValueRecursive();
    virtual void EnableHW(bool enable);
    virtual void EnableChildren(bool enable);
    virtual void ShowChildren(bool show);

    void InitDefaults();

    // The property of the view's node; invalid without a node.
    VQmtProperty GetProperty() const;
    // The option tree's record of the property, or null.
    PropInfo* GetPropInfo() const;
    // Makes this widget the one the option tree finds for its property.
    void SetAsPropertyWidget();

    // The text as an HXL string literal, escaped.
    static HString Q(const HString& text);
    static HString Q(const VString& text);
    static HString Q(const char* text);
    // The callback id of the widget ("-1" for none).
    static HString PtrToHStr(const HWidget* widget);
    // The live widget of a callback id, or null for any other text.
    static HWidget* FromCallbackId(const char* id);

    HString Translate(const char* text) const;
    HString Translate(const HString& text) const;

    static void HExec(const HString& text);
    static void PrintMessage(const HString& text);

    bool GetChecked() const;
    HString GetStringValue() const;
    int GetSelectedIndex() const;
    int GetIntValue() const;
    double GetDoubleValue() const;
    void SetVisible(bool show);
    void SetChecked(bool value);

    void Remove_Child_HW(HWidget* child);
    void Destroy_Children();

    bool IsParentBooleanGroup() const;
    bool IsParentBooleanGroupUnChecked() const;
    bool IsPropertyDisabled() const;
    bool IsParentPropDisabled() const;
    bool IsUIDisabled() const;

    const HString& GetControlName() const { return mControlName; }
    const HString& GetControlCommand() const { return mControlCommand; }
    const HString& GetLabel() const { return mLabel; }
    const HString& GetChildLayout() const { return mChildLayout; }
    void SetChildLayout(const HString& layout) { mChildLayout = layout; }
    HWidget* GetParentWidget() const { return mParent; }
    int GetChildCount() const { return mChildren->GetCount(); }
    HWidget* GetChild(int index) const { return (*mChildren)[index]; }
    bool IsEnabled() const { return mEnabled; }
    bool IsBooleanGroup() const { return mIsBooleanGroup; }
    bool IsBooleanGroupHeader() const { return mIsBooleanGroupHeader; }

protected:
    // The property's label in the current UI language.
    HString LanguageLabel() const;
    // The parent's child layout, where this widget makes its controls.
    HString ParentLayout() const;
    // "QMTUICallBack <id> <action>;" between double quotes.
    HString CallbackText(const char* action) const;
    // Whether the property has both limits (the slider forms).
    bool IsRangeProperty() const;
    // Runs Create() and, when it asks so, joins the parent's children.
    void Join();

    HString mLabel;
    HString mControlName;
    HString mControlCommand;
    HString mChildLayout;
    HWidget* mParent;
    VArrayTemplate<HWidget*>* mChildren;
    bool mEnabled;
    bool mIsBooleanGroup;
    bool mIsBooleanGroupHeader;
    HString mSeparator;

private:
    long mCallbackId;
};
