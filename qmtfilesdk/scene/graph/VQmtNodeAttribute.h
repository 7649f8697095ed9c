#pragma once

#include "base/containers/VStringList.h"
#include "base/core/VString.h"
#include "base/math/VQmtColor.h"
#include "base/math/qmtVectorTemplate.h"
#include "object/properties/VQmtTypedProperty.h"
#include "scene/graph/VQmtTakeNodeContainer.h"

class VQmtNode;

// What a node shows: mesh, camera, light, marker and the like. Carries a
// "Color" property and follows the node that carries it through its
// connections; one attribute may be shared by several nodes.
class VQmtNodeAttribute : public VQmtTakeNodeContainer
{
    QMT_OBJECT_DECLARE(VQmtNodeAttribute, VQmtTakeNodeContainer)

public:
    enum EAttributeType
    {
        eUnidentified = 0,
        eNull = 1,
        eMarker = 2,
        eSkeleton = 3,
        eMesh = 4,
        eNurb = 5,
        ePatch = 6,
        eCamera = 7,
        eCameraSwitcher = 8,
        eLight = 9,
        eOpticalReference = 10,
        eOpticalMarker = 11,
        eConstraint = 12,
        eNurbsCurve = 13,
        eTrimNurbsSurface = 14,
        eBoundary = 15,
        eNurbsSurface = 16,
        eShape = 17,
    };

    static const qmtVectorTemplate3<double> sDefaultColor;

    int Compare(VQmtObject* other, eQmtCompare mode) override;
    VQmtObject* Clone(VQmtObject* container, ECloneType type) const override;
    bool ConstructProperties(bool forceSet) override;
    bool ConnecNotify(const VQmtConnectEvent& event) override;
    VString GetTypeName() const override;
    VStringList GetTypeFlags() const override;

    virtual EAttributeType GetAttributeType() const;
    virtual void SetNode(VQmtNode& node);
    virtual void UnsetNode();

    // The owning node: the node most recently attached, or none.
    VQmtNode* GetNode() const;
    // The colour with alpha 1.
    VQmtColor GetColor() const;
    void SetColor(const VQmtColor& color);

    VQmtNodeAttribute& operator=(const VQmtNodeAttribute& other);

    VQmtTypedProperty<qmtVectorTemplate3<double>> Color;

protected:
    VQmtNodeAttribute(VQmtSdkManager& manager, const char* name);
    ~VQmtNodeAttribute() override;

private:
    VQmtNode* mNode;
};
