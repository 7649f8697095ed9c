/*
 * Builds the container for the widgets of a group and leaves in mChildLayout the layout that takes
 * them. With a caption this is a column nested in a frame; without one a single column plays both
 * parts. The constructor chooses the form from the property's flags, and Create follows it.
 */
#include "dialog/HWGroup.h"

#include "api/HGlobal.h"
#include "object/properties/VQmtPropertyFlags.h"

HWGroup::HWGroup(HWidget* parent, VQmtUINode* node) : HWidget(parent, node), mIsFrame(true)
{
    mLabel = HString("  ") + LanguageLabel();
    mParent = parent;
    const VQmtProperty property = GetProperty();
    // A column is used only if a valid property asks for no caption; a node without a valid
    // property gets a frame.
    mIsFrame = !(property.IsValid() && property.GetFlag(QmtPropertyFlags::eUINoCaption));
    mControlCommand = mIsFrame ? "frameLayout" : "columnLayout";
}

HWGroup::~HWGroup()
{
    Destroy_Children();
}

HWGroup* HWGroup::Create(HWidget* parent, VQmtUINode* node)
{
    HWGroup* widget = new HWGroup(parent, node);
    widget->Join();
    return widget;
}

void HWGroup::Destroy()
{
    delete this;
}

bool HWGroup::Create()
{
    SetBucket(this);
    const VQmtProperty property = GetProperty();
    if (mIsFrame) {
        // eUIPanel comes first: such a frame cannot be collapsed, and eUIExpanded is not looked
        // at. With neither flag the frame is collapsable and starts closed.
        HString collapse;
        if (property.IsValid() && property.GetFlag(QmtPropertyFlags::eUIPanel))
            collapse = " -collapsable false";
        else
            collapse = HString(" -collapsable true -collapse ") +
                       (property.IsValid() && property.GetFlag(QmtPropertyFlags::eUIExpanded) ? "false" : "true");
        HGlobal::executeCommand(mControlCommand + " -label " + Q(mLabel) + collapse + " -borderStyle " + Q("etchedIn") +
                                    " -w 400 -parent " + ParentLayout(),
                                mControlName, false, false);
        HExec(HString("frameLayout -edit -collapseCommand ") + CallbackText("collapsed") + " " + mControlName);
        HExec(HString("frameLayout -edit -expandCommand ") + CallbackText("expanded") + " " + mControlName);
        HGlobal::executeCommand("columnLayout -columnAttach both 5 -adjustableColumn true -rowSpacing 5 -parent " +
                                    mControlName,
                                mChildLayout, false, false);
    } else {
        HGlobal::executeCommand(
            mControlCommand + " -columnAttach both 5 -adjustableColumn true -rowSpacing 5 -parent " + ParentLayout(),
            mControlName, false, false);
        // Here the control and the child layout are one and the same column.
        mChildLayout = mControlName;
    }
    return true;
}
