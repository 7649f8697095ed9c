#pragma once

#include "scene/graph/VQmtNodeAttribute.h"

// The attribute of a null node: a locator with a transform and no geometry,
// drawn at a "Size" and with a "Look".
class VQmtNull : public VQmtNodeAttribute
{
    QMT_OBJECT_DECLARE(VQmtNull, VQmtNodeAttribute)

public:
    enum ELook : int
    {
        eNone = 0,
        eCross = 1,
    };

    static const char* sSize;
    static const char* sLook;
    static const double sDefaultSize;
    static const ELook sDefaultLook;

    EAttributeType GetAttributeType() const override;
    VString GetTypeName() const override;
    VStringList GetTypeFlags() const override;
    bool ConstructProperties(bool forceSet) override;
    int Compare(VQmtObject* other, eQmtCompare mode) override;
    // Kind 1 derives from this null, kind 2 is a copy; both keep its name
    // and are connected to the container when one is given.
    VQmtObject* Clone(VQmtObject* container, ECloneType type) const override;

    using VQmtNodeAttribute::Construct;
    void Construct(const VQmtTakeNodeContainer* from) override;
    // The "Default" take; a null made from nothing also gets its defaults.
    virtual void Construct(const VQmtNull* from);

    // "Size" 100, "Look" cross, the size no longer marked set.
    void Reset();
    // Reset, then "Look", "Size", "Color" and the size-set mark of the other
    // null.
    VQmtNull& operator=(const VQmtNull& other);

    double GetSizeDefaultValue() const;
    bool GetSizeIsSet() const;

    VQmtTypedProperty<double> Size;
    VQmtTypedProperty<int> Look;

protected:
    VQmtNull(VQmtSdkManager& manager, const char* name);
    ~VQmtNull() override;

private:
    bool mSizeIsSet;
};
