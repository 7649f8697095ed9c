#pragma once

#include "api/HDagPath.h"
#include "api/HObject.h"
#include "api/HString.h"
#include "base/containers/VCharPtrSet.h"
#include "base/math/VgeRVector.h"
#include "base/math/VgeSVector.h"
#include "base/math/VgeTVector.h"
#include "scene/graph/VQmtNode.h"

// The plug-in's scene node: a library node that also remembers the host
// object it stands for. Once the plug-in's manager exists, the library makes
// every scene node as one of these, so any node of a scene may be treated as
// a QmtHoxaNode. A copy receives the base node's data only.
class QmtHoxaNode : public VQmtNode
{
    QMT_OBJECT_DECLARE(QmtHoxaNode, VQmtNode)

public:
    int Compare(VQmtObject* other, eQmtCompare mode) override;

    // Null clears the stored-path flag and keeps the stored path.
    void SetDagPath(const HDagPath* path);
    const HDagPath* GetDagPath() const;
    void SetShapeObject(const HObject* object);
    const HObject* GetShapeObject() const;

    void SetRelativePivot(const double pivot[3]);
    const double* GetRelativePivot() const { return mRelativePivot; }

    // Only x, y and z are copied; the stored w stays 1.
    void SetGlobalTranslation(const VgeTVector& translation);
    void SetGlobalRotation(const VgeRVector& rotation);
    void SetGlobalScaling(const VgeSVector& scaling);
    const VgeTVector& GetGlobalTranslation() const { return mStoredGlobalTranslation; }
    const VgeRVector& GetGlobalRotation() const { return mStoredGlobalRotation; }
    const VgeSVector& GetGlobalScaling() const { return mStoredGlobalScaling; }

    void SetShapeIndex(int index) { mShapeIndex = index; }
    int GetShapeIndex() const { return mShapeIndex; }

    void SetPivotState(EPivotSet set, EPivotState state) { VQmtNode::SetPivotState(set, state); }
    void GetPivotState(EPivotSet set, EPivotState& state) const { VQmtNode::GetPivotState(set, state); }

    // Resolves a user property's label to the host attribute chosen for it;
    // the node keeps its own copy of the name. Replaces an earlier name.
    void SetUserPropertyName(const char* label, const char* attribute);
    // Null when the label has no name.
    const VString* GetUserPropertyName(const char* label);

    // Read and written directly by the importer, the merge matcher and the
    // exporter.
    HString mHoxaName;
    bool mIsMerged = false;
    VCharPtrSet mUserPropertyNames{20}; // label -> owned VString*
    bool mMeshRejected = false;
    // Set by the export's scan of the host node's local dynamic attributes:
    // whether any of them is numeric or an enum, the kinds whose animation
    // is exported. A node never scanned is looked at again when asked.
    bool mUserAttributesScanned = false;
    bool mHasAnimatableUserAttributes = false;

protected:
    QmtHoxaNode(VQmtSdkManager& manager, const char* name);
    ~QmtHoxaNode() override;

private:
    bool mHasDagPath = false;
    HDagPath mStoredDagPath;
    bool mHasShapeObject = false;
    HObject mShapeObject;
    double mRelativePivot[3] = {0.0, 0.0, 0.0};
    VgeTVector mStoredGlobalTranslation;
    VgeRVector mStoredGlobalRotation;
    VgeSVector mStoredGlobalScaling;
    int mShapeIndex = -1;
};
