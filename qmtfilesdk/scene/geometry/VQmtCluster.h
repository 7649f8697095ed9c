#pragma once

#include "base/containers/VArrayTemplate.h"
#include "base/core/VString.h"
#include "base/math/VQmtMatrix.h"
#include "base/math/VQmtXMatrix.h"
#include "scene/geometry/VQmtSubDeformer.h"

class VQmtNode;

// A cluster of a skin: one influence (usually a bone) on a set of control
// points. It holds the link node whose motion drives the influence, an
// optional associate model, the influenced control-point indices with one
// weight each, the link mode, four binding matrices and a free user-data
// pair. The link node is a source object of the cluster; the associate model
// is the source node of the property "SrcModelReference".
class VQmtCluster : public VQmtSubDeformer
{
    QMT_OBJECT_DECLARE(VQmtCluster, VQmtSubDeformer)

public:
    enum ELinkMode
    {
        eNORMALIZE = 0,
        eADDITIVE = 1,
        eTOTAL1 = 2,
    };

    ESubDeformerType GetSubDeformerType() const override;
    VString GetTypeName() const override;
    VStringList GetTypeFlags() const override;

    // ---- Link and associate model ------------------------------------------
    // Connects the node as a source and remembers its name; null does
    // nothing. A node linked before stays connected.
    void SetLink(const VQmtNode* node);
    VQmtNode* GetLink();
    const VQmtNode* GetLink() const;
    // Replaces the node of "SrcModelReference"; null does nothing.
    void SetAssociateModel(VQmtNode* node);
    VQmtNode* GetAssociateModel() const;
    const VString& GetLinkName() const { return mLinkName; }
    void SetLinkName(const char* name) { mLinkName = name != nullptr ? name : ""; }
    const VString& GetAssociateModelName() const { return mAssociateModelName; }
    void SetAssociateModelName(const char* name) { mAssociateModelName = name != nullptr ? name : ""; }
    void SetLinkMode(ELinkMode mode) { mLinkMode = mode; }
    ELinkMode GetLinkMode() const { return mLinkMode; }

    // ---- Control points ------------------------------------------------------
    // Appends the index and its weight; a negative index is ignored. An
    // index already present is added again.
    void AddControlPointIndex(int index, double weight);
    int GetControlPointIndicesCount() const;
    // Null while no index was ever added.
    int* GetControlPointIndices() const;
    double* GetControlPointWeights() const;

    // ---- Binding matrices ----------------------------------------------------
    void SetTransformMatrix(VQmtXMatrix& matrix);
    void SetTransformLinkMatrix(VQmtXMatrix& matrix);
    void SetTransformAssociateModelMatrix(VQmtXMatrix& matrix);
    // Also marks the parent matrix as set.
    void SetTransformParentMatrix(VQmtXMatrix& matrix);
    // Each getter rebuilds the matrix from the translation, rotation and
    // scaling of the stored one (shear and projective parts are dropped),
    // stores it in the argument and returns the argument.
    VQmtXMatrix& GetTransformMatrix(VQmtXMatrix& matrix) const;
    VQmtXMatrix& GetTransformLinkMatrix(VQmtXMatrix& matrix) const;
    VQmtXMatrix& GetTransformAssociateModelMatrix(VQmtXMatrix& matrix) const;
    VQmtXMatrix& GetTransformParentMatrix(VQmtXMatrix& matrix) const;
    bool IsTransformParentSet() const { return mIsTransformParentSet; }

    // ---- User data -----------------------------------------------------------
    void SetUserData(VString userDataId, VString userData);
    VString GetUserDataID() const;
    VString GetUserData() const;
    // The data when the id matches the stored one ignoring case, else "".
    VString GetUserData(VString userDataId) const;

    // ---- Life cycle ----------------------------------------------------------
    // Back to the initial state: additive mode, identity matrices, no
    // indices, no user data, link and associate model disconnected.
    void Reset();
    // Forgets every control-point index and weight; the rest stays.
    void ClearControlPointIndices();
    using VQmtSubDeformer::Construct;
    void Construct(const VQmtObject* from) override;
    virtual void Construct(const VQmtCluster* from);
    bool ConstructProperties(bool forceSet) override;
    int Compare(VQmtObject* other, eQmtCompare mode) override;
    VQmtObject* Clone(VQmtObject* container, ECloneType type) const override;
    VQmtCluster& operator=(const VQmtCluster& source);

    VQmtProperty SrcModel;
    VQmtProperty SrcModelReference;

protected:
    VQmtCluster(VQmtSdkManager& manager, const char* name);
    ~VQmtCluster() override;

private:
    static VQmtXMatrix& RebuildTRS(const VQmtMatrix& stored, VQmtXMatrix& matrix);

    ELinkMode mLinkMode;
    VString mUserDataID;
    VString mUserData;
    VArrayTemplate<int> mControlPointIndices;
    VArrayTemplate<double> mControlPointWeights;
    VQmtMatrix mTransform;
    VQmtMatrix mTransformLink;
    VQmtMatrix mTransformAssociate;
    VQmtMatrix mTransformParent;
    bool mIsTransformParentSet;
    VString mLinkName;
    VString mAssociateModelName;
};
