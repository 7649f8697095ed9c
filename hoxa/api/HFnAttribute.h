#pragma once

#include "api/HFnBase.h"
#include "api/HString.h"

#include <memory>

namespace hoxa {
class HostAttribute;
}

// Function set of attributes: names, parent and the flags every kind has.
// The create functions of the kinds make a free attribute that
// HFnDependencyNode::addAttribute then puts on a node.
class HFnAttribute : public HFnBase
{
public:
    HFnAttribute() = default;
    explicit HFnAttribute(const HObject& object, HStatus* status = nullptr);

    HFn::Type type() const override;

    HString name(HStatus* status = nullptr) const;
    HString shortName(HStatus* status = nullptr) const;
    // The compound attribute above this one; null and failure at the top.
    HObject parent(HStatus* status = nullptr) const;

    bool isReadable(HStatus* status = nullptr) const;
    bool isWritable(HStatus* status = nullptr) const;
    bool isConnectable(HStatus* status = nullptr) const;
    bool isStorable(HStatus* status = nullptr) const;
    bool isKeyable(HStatus* status = nullptr) const;
    bool isHidden(HStatus* status = nullptr) const;
    bool isArray(HStatus* status = nullptr) const;
    bool isUsedAsColor(HStatus* status = nullptr) const;
    bool isDynamic(HStatus* status = nullptr) const;
    HStatus setReadable(bool state);
    HStatus setWritable(bool state);
    HStatus setConnectable(bool state);
    HStatus setStorable(bool state);
    HStatus setKeyable(bool state);
    HStatus setHidden(bool state);
    HStatus setArray(bool state);
    HStatus setUsedAsColor(bool state);
    HStatus setChannelBox(bool state);

protected:
    std::shared_ptr<hoxa::HostAttribute> attr() const;
    // Makes a fresh attribute, attaches the set to it and returns it.
    HObject make(int kind, const HString& longName, const HString& shortName, HStatus* status);
};
