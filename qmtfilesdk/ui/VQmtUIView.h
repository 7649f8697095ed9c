#pragma once

#include "base/core/VString.h"
#include "object/events/VQmtEmitter.h"

class VQmtUINode;

// The on-screen side of a UI node: visibility, enabled state and the texts
// shown, translated through the localization of the node's definition. The
// concrete view implements the Specific hooks; the base keeps no state of
// its own. Owned by its node.
class VQmtUIView : public vqmtevents::VQmtEmitter
{
public:
    explicit VQmtUIView(VQmtUINode* parentNode);
    VQmtUIView(const VQmtUIView&) = delete;
    VQmtUIView& operator=(const VQmtUIView&) = delete;

    virtual void Destroy() = 0;
    virtual ~VQmtUIView() = 0;
    virtual bool SpecificIsVisible() const;
    virtual void SpecificSetVisible(bool visible);
    virtual bool SpecificIsEnabled() const;
    virtual void SpecificSetEnabled(bool enabled);
    virtual void SpecificUpdateProperty();

    VQmtUINode* GetParentUINode();
    const VQmtUINode* GetParentUINode() const;

    bool IsVisible() const;
    void SetVisible(bool visible);
    bool IsEnabled() const;
    void SetEnabled(bool enabled);
    void UpdateProperty();

    // The node's "id" attribute.
    VString GetName() const;
    // The translation under the id of the label, and under the id, ":" and
    // the attribute name of the others; the attribute itself when there is
    // no translation (empty when it is absent).
    VString GetLabel() const;
    VString GetToolTip() const;
    VString GetCaption() const;
    VString GetMinLabel() const;
    VString GetMaxLabel() const;

private:
    VString Localized(const char* attribute, bool underId) const;

    VQmtUINode* mParentNode;
};
