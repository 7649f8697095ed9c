#pragma once

#include "base/containers/VArrayTemplate.h"
#include "base/core/VError.h"
#include "base/math/VQmtMatrix.h"
#include "object/VQmtObject.h"
#include "base/core/VName.h"

class VQmtNode;
class VQmtScene;
class VQmtUserNotification;

// One node of a pose with its matrix.
struct VQmtPoseEntry
{
    VQmtMatrix mMatrix;
    bool mLocalMatrix;
    VQmtNode* mNode; // not owned
};

// A set of node matrices: a bind pose (the matrices of a skinned character
// when it was bound) or a rest pose. A node may hold entries in several bind
// poses only with equal matrices.
class VQmtPose : public VQmtObject
{
    QMT_OBJECT_DECLARE(VQmtPose, VQmtObject)

public:
    enum EError
    {
        eError = 0,
        eNotABindPose = 1,
        eNullRoot = 2,
        eMissingAncestors = 3,
        eMissingDeformers = 4,
        eMissingDeformerAncestors = 5,
        eRelativeMatrixMismatch = 6,
        eErrorCount = 7,
    };

    // Kinds for GetSpecificPoseContaining.
    enum EPoseKind
    {
        eAnyPose = 0,
        eBindPoseKind = 1,
        eRestPoseKind = 2,
    };

    // ---- Object virtuals ------------------------------------------------------
    int Compare(VQmtObject* other, eQmtCompare mode) override;
    VQmtObject* Clone(VQmtObject* container, ECloneType type) const override;
    VString GetTypeName() const override;
    VStringList GetTypeFlags() const override;

    // Copies nothing.
    VQmtPose& operator=(const VQmtPose& other);

    // ---- Kind and errors --------------------------------------------------------
    void SetIsBindPose(bool isBindPose);
    bool GetIsBindPose() const;
    VError& GetError();
    int GetLastErrorID() const;
    const char* GetLastErrorString() const;

    // ---- Entries ----------------------------------------------------------------
    int GetEntryCount() const;
    // The index of the node's entry (new or existing), or -1 when the node is
    // refused. With multipleBindPose the first entry of the node is returned
    // whatever its matrix.
    int Add(VQmtNode* node, const VQmtMatrix& matrix, bool localMatrix = false, bool multipleBindPose = false);
    void Remove(int index);
    int Find(const VQmtNode* node) const;
    // compareFlags: 1 compares initial names, 2 current names (both without
    // their type prefix); the first entry matching any asked comparison.
    int Find(const VName& name, char compareFlags) const;
    VQmtNode* GetNode(int index) const;
    // The entry's matrix; the identity for an index without entry.
    VQmtMatrix& GetMatrix(int index) const;
    bool IsLocalMatrix(int index) const;
    VName GetNodeName(int index) const;
    VQmtPoseEntry* GetItem(int index) const;

    // The checks of Add: false when the node already sits in another bind
    // pose of a scene with a different matrix, or in this pose with one.
    // index receives the node's entry in this pose, or -1.
    bool ValidateParams(const VQmtNode* node, const VQmtMatrix& matrix, int& index) const;
    bool LocalValidateParams(const VQmtNode* node, const VQmtMatrix& matrix, int& index) const;

    // ---- Queries over scenes ------------------------------------------------------
    // Appends the poses of the kind that hold the node, with the node's entry
    // index in each; true when anything was appended.
    static bool GetSpecificPoseContaining(int kind, VQmtScene* scene, VQmtNode* node, VArrayTemplate<VQmtPose*>& poses,
                                          VArrayTemplate<int>& indexes);
    static bool GetPosesContaining(VQmtScene* scene, VQmtNode* node, VArrayTemplate<VQmtPose*>& poses,
                                   VArrayTemplate<int>& indexes);
    static bool GetBindPoseContaining(VQmtScene* scene, VQmtNode* node, VArrayTemplate<VQmtPose*>& poses,
                                      VArrayTemplate<int>& indexes);
    static bool GetRestPoseContaining(VQmtScene* scene, VQmtNode* node, VArrayTemplate<VQmtPose*>& poses,
                                      VArrayTemplate<int>& indexes);
    // The same over every scene of the manager, in order.
    static bool GetPosesContaining(VQmtSdkManager& manager, VQmtNode* node, VArrayTemplate<VQmtPose*>& poses,
                                   VArrayTemplate<int>& indexes);
    static bool GetBindPoseContaining(VQmtSdkManager& manager, VQmtNode* node, VArrayTemplate<VQmtPose*>& poses,
                                      VArrayTemplate<int>& indexes);
    static bool GetRestPoseContaining(VQmtSdkManager& manager, VQmtNode* node, VArrayTemplate<VQmtPose*>& poses,
                                      VArrayTemplate<int>& indexes);
    // How many poses of the scene are bind poses.
    static int GetBindPoseCount(VQmtScene* scene);
    // One new bind pose "QmtSDKBindPose" in the scene for every skinned
    // geometry of the manager's nodes that no bind pose covers yet.
    static void CreateMissingBindPoses(VQmtSdkManager& manager, VQmtScene* scene);

    // ---- Bind-pose validation -------------------------------------------------------
    // Whether the pose holds every ancestor of its nodes up to root, every
    // link of the skins of its geometries with their ancestors, and link
    // matrices that agree with the clusters within the tolerance.
    bool IsValidBindPose(VQmtNode* root, double tolerance = 0.0001);
    bool IsValidBindPoseVerbose(VQmtNode* root, VArrayTemplate<VQmtNode*>& missingAncestors,
                                VArrayTemplate<VQmtNode*>& missingDeformers,
                                VArrayTemplate<VQmtNode*>& missingDeformersAncestors,
                                VArrayTemplate<VQmtNode*>& wrongMatrices, double tolerance = 0.0001);
    // The problems become details of the notification's bind-pose entries.
    bool IsValidBindPoseVerbose(VQmtNode* root, VQmtUserNotification* notification, double tolerance = 0.0001);

protected:
    VQmtPose(VQmtSdkManager& manager, const char* name);
    ~VQmtPose() override;

    void Destruct(bool recursive, bool dependents) override;

private:
    struct ValidationLists
    {
        VArrayTemplate<VQmtNode*>* mMissingAncestors;
        VArrayTemplate<VQmtNode*>* mMissingDeformers;
        VArrayTemplate<VQmtNode*>* mMissingDeformersAncestors;
        VArrayTemplate<VQmtNode*>* mWrongMatrices;
    };

    bool IsValidBindPoseCommon(VQmtNode* root, const ValidationLists* lists, double tolerance);
    VQmtNode* FindSceneRoot(VQmtNode* root) const;
    void DeleteEntries();

    VError mError;
    char mType;
    VArrayTemplate<VQmtPoseEntry*> mEntries;
};
