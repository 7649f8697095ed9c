/*
 * Passes visibility, enabled state and update requests on to virtual hooks, and builds the texts a
 * widget shows from its node's attributes. The default hooks report visible and enabled and ignore
 * changes, so a concrete view overrides just what it supports.
 */
#include "ui/VQmtUIView.h"

#include "ui/VQmtUINode.h"
#include "ui/VQmtUIObject.h"

VQmtUIView::VQmtUIView(VQmtUINode* parentNode) : mParentNode(parentNode) {}

// The destructor is pure virtual but still needs this body, because derived destructors call it.
VQmtUIView::~VQmtUIView() {}

bool VQmtUIView::SpecificIsVisible() const
{
    return true;
}

void VQmtUIView::SpecificSetVisible(bool) {}

bool VQmtUIView::SpecificIsEnabled() const
{
    return true;
}

void VQmtUIView::SpecificSetEnabled(bool) {}

void VQmtUIView::SpecificUpdateProperty() {}

VQmtUINode* VQmtUIView::GetParentUINode()
{
    return mParentNode;
}

const VQmtUINode* VQmtUIView::GetParentUINode() const
{
    return mParentNode;
}

bool VQmtUIView::IsVisible() const
{
    return SpecificIsVisible();
}

void VQmtUIView::SetVisible(bool visible)
{
    SpecificSetVisible(visible);
}

bool VQmtUIView::IsEnabled() const
{
    return SpecificIsEnabled();
}

void VQmtUIView::SetEnabled(bool enabled)
{
    SpecificSetEnabled(enabled);
}

void VQmtUIView::UpdateProperty()
{
    SpecificUpdateProperty();
}

VString VQmtUIView::GetName() const
{
    return mParentNode != nullptr ? mParentNode->RetreiveAttribute("id") : VString();
}

// With id "scale", the label is looked up under "scale" and the tooltip under "scale:tooltip". The
// raw attribute is read first, since it is also the answer when the node has no definition.
VString VQmtUIView::Localized(const char* attribute, bool underId) const
{
    if (mParentNode == nullptr) {
        return VString();
    }
    const VString fallback = mParentNode->RetreiveAttribute(attribute);
    const VQmtUIObject* definition = mParentNode->GetUIDefinition();
    if (definition == nullptr) {
        return fallback;
    }
    VString key = mParentNode->RetreiveAttribute("id");
    if (!underId) {
        key += ":";
        key += attribute;
    }
    const char* text = definition->Localize(key, fallback);
    // A null result becomes an empty text.
    return VString(text != nullptr ? text : "");
}

VString VQmtUIView::GetLabel() const
{
    return Localized("label", true);
}

VString VQmtUIView::GetToolTip() const
{
    return Localized("tooltip", false);
}

VString VQmtUIView::GetCaption() const
{
    return Localized("caption", false);
}

VString VQmtUIView::GetMinLabel() const
{
    return Localized("minlabel", false);
}

VString VQmtUIView::GetMaxLabel() const
{
    return Localized("maxlabel", false);
}
