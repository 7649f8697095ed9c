#pragma once

#include "scene/graph/VQmtNodeAttribute.h"

// The reference of optical markers.
class VQmtOpticalReference : public VQmtNodeAttribute
{
    QMT_OBJECT_DECLARE(VQmtOpticalReference, VQmtNodeAttribute)

public:
    void Destruct(bool recursive, bool dependents) override;
    int Compare(VQmtObject* other, eQmtCompare mode) override;
    // Kind 1 derives from this attribute under its name; kind 2 is a new,
    // unnamed optical reference. Other kinds make nothing.
    VQmtObject* Clone(VQmtObject* container, ECloneType type) const override;
    // Copies nothing: the attribute has no data of its own.
    VQmtOpticalReference& operator=(const VQmtOpticalReference& other);
    EAttributeType GetAttributeType() const override;
    VString GetTypeName() const override;
    VStringList GetTypeFlags() const override;

protected:
    VQmtOpticalReference(VQmtSdkManager& manager, const char* name);
    ~VQmtOpticalReference() override;
};
