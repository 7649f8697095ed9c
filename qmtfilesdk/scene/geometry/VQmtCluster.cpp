/*
 * Keeps a cluster's state in two places: the link and associate model are connections in the
 * object graph, found again by asking for the first source node, while indices, weights, matrices
 * and strings are plain members. Construct runs the base set-up and then Reset, so a new cluster
 * starts empty whatever object it was given. Copying goes through operator=, which resets,
 * reconnects the nodes and refills the lists; Clone builds on that. The associate model has no
 * effect until ConstructProperties has created SrcModelReference.
 */
#include "scene/geometry/VQmtCluster.h"

#include "object/VQmtSdkManager.h"
#include "object/datatypes/QmtDataTypes.h"
#include "scene/graph/VQmtNode.h"

#include <cstring>

QMT_OBJECT_IMPLEMENT(VQmtCluster)

VQmtCluster::VQmtCluster(VQmtSdkManager& manager, const char* name)
    : VQmtSubDeformer(manager, name), mLinkMode(eADDITIVE), mUserDataID(""), mUserData(""),
      mIsTransformParentSet(false), mLinkName(""), mAssociateModelName("")
{
}

VQmtCluster::~VQmtCluster() {}

VQmtSubDeformer::ESubDeformerType VQmtCluster::GetSubDeformerType() const
{
    return eCLUSTER;
}

VString VQmtCluster::GetTypeName() const
{
    return VString("Cluster");
}

VStringList VQmtCluster::GetTypeFlags() const
{
    VStringList flags;
    flags.Add("SubDeformer");
    return flags;
}

// ---- Link and associate model ------------------------------------------------------

void VQmtCluster::SetLink(const VQmtNode* node)
{
    if (node == nullptr) {
        return;
    }
    // In operator= the link comes from a const source cluster, so the node arrives const; the
    // connection is made on a non-const object, hence the cast.
    VQmtNode* link = const_cast<VQmtNode*>(node);
    GetRootProperty().ConnectSrcObject(link);
    mLinkName = link->GetName();
}

VQmtNode* VQmtCluster::GetLink()
{
    return static_cast<VQmtNode*>(GetRootProperty().GetSrcObject(VQmtNode::ClassId, 0));
}

const VQmtNode* VQmtCluster::GetLink() const
{
    return static_cast<const VQmtNode*>(GetRootProperty().GetSrcObject(VQmtNode::ClassId, 0));
}

void VQmtCluster::SetAssociateModel(VQmtNode* node)
{
    // SrcModelReference is invalid until ConstructProperties has created it; before that the call
    // changes nothing, not even the stored name.
    if (node == nullptr || !SrcModelReference.IsValid()) {
        return;
    }
    // GetAssociateModel reads source 0, so the earlier node has to leave first; otherwise it could
    // keep that place and hide the new one.
    if (VQmtObject* previous = SrcModelReference.GetSrcObject(VQmtNode::ClassId, 0)) {
        SrcModelReference.DisconnectSrcObject(previous);
    }
    SrcModelReference.ConnectSrcObject(node);
    mAssociateModelName = node->GetName();
}

VQmtNode* VQmtCluster::GetAssociateModel() const
{
    if (!SrcModelReference.IsValid()) {
        return nullptr;
    }
    return static_cast<VQmtNode*>(SrcModelReference.GetSrcObject(VQmtNode::ClassId, 0));
}

// ---- Control points --------------------------------------------------------------------

void VQmtCluster::AddControlPointIndex(int index, double weight)
{
    if (index < 0) {
        return;
    }
    // The two lists stay parallel: a weight that cannot be stored takes its
    // index back out.
    const int at = mControlPointIndices.Add(index);
    if (at < 0) {
        return;
    }
    if (mControlPointWeights.Add(weight) < 0) {
        mControlPointIndices.RemoveAt(at);
    }
}

int VQmtCluster::GetControlPointIndicesCount() const
{
    return mControlPointIndices.GetCount();
}

int* VQmtCluster::GetControlPointIndices() const
{
    return mControlPointIndices.GetArray();
}

double* VQmtCluster::GetControlPointWeights() const
{
    return mControlPointWeights.GetArray();
}

// ---- Binding matrices ------------------------------------------------------------------

void VQmtCluster::SetTransformMatrix(VQmtXMatrix& matrix)
{
    mTransform = VQmtMatrix(matrix);
}

void VQmtCluster::SetTransformLinkMatrix(VQmtXMatrix& matrix)
{
    mTransformLink = VQmtMatrix(matrix);
}

void VQmtCluster::SetTransformAssociateModelMatrix(VQmtXMatrix& matrix)
{
    mTransformAssociate = VQmtMatrix(matrix);
}

void VQmtCluster::SetTransformParentMatrix(VQmtXMatrix& matrix)
{
    // After Reset the stored parent matrix is an identity, which a caller could also have set;
    // this flag tells the two cases apart.
    mIsTransformParentSet = true;
    mTransformParent = VQmtMatrix(matrix);
}

VQmtXMatrix& VQmtCluster::RebuildTRS(const VQmtMatrix& stored, VQmtXMatrix& matrix)
{
    // The parts are read through a VQmtXMatrix copy, then composed anew in the argument. A stored
    // matrix with translation (5, 0, 0), no rotation and scaling 2 on each axis comes back with
    // the same values.
    VQmtXMatrix affine;
    // Copies the 16 doubles as they lie, which needs both matrix classes to keep their elements in
    // the same order.
    memcpy(affine.Raw(), stored.Raw(), 16 * sizeof(double));
    const VQmtVector4 t = affine.GetT();
    const VQmtVector4 r = affine.GetR();
    const VQmtVector4 s = affine.GetS();
    matrix.SetIdentity();
    matrix.SetTRS(t, r, s);
    return matrix;
}

VQmtXMatrix& VQmtCluster::GetTransformMatrix(VQmtXMatrix& matrix) const
{
    return RebuildTRS(mTransform, matrix);
}

VQmtXMatrix& VQmtCluster::GetTransformLinkMatrix(VQmtXMatrix& matrix) const
{
    return RebuildTRS(mTransformLink, matrix);
}

VQmtXMatrix& VQmtCluster::GetTransformAssociateModelMatrix(VQmtXMatrix& matrix) const
{
    return RebuildTRS(mTransformAssociate, matrix);
}

VQmtXMatrix& VQmtCluster::GetTransformParentMatrix(VQmtXMatrix& matrix) const
{
    return RebuildTRS(mTransformParent, matrix);
}

// ---- User data -------------------------------------------------------------------------

void VQmtCluster::SetUserData(VString userDataId, VString userData)
{
    mUserDataID = userDataId;
    mUserData = userData;
}

VString VQmtCluster::GetUserDataID() const
{
    return mUserDataID;
}

VString VQmtCluster::GetUserData() const
{
    return mUserData;
}

VString VQmtCluster::GetUserData(VString userDataId) const
{
    return mUserDataID.CompareNoCase(userDataId) == 0 ? mUserData : VString("");
}

// ---- Life cycle ------------------------------------------------------------------------

void VQmtCluster::ClearControlPointIndices()
{
    // Both lists go together: clearing one alone would pair later weights with the wrong indices.
    mControlPointIndices.Clear();
    mControlPointWeights.Clear();
}

void VQmtCluster::Reset()
{
    mUserDataID = "";
    mUserData = "";
    mLinkMode = eADDITIVE;
    mTransform.SetIdentity();
    mTransformLink.SetIdentity();
    mTransformAssociate.SetIdentity();
    mTransformParent.SetIdentity();
    mIsTransformParentSet = false;
    mControlPointIndices.Clear();
    mControlPointWeights.Clear();
    mLinkName = "";
    mAssociateModelName = "";
    if (VQmtNode* link = GetLink()) {
        GetRootProperty().DisconnectSrcObject(link);
    }
    // The property may not exist yet, as ConstructProperties creates it.
    if (SrcModelReference.IsValid()) {
        if (VQmtObject* model = SrcModelReference.GetSrcObject(VQmtNode::ClassId, 0)) {
            SrcModelReference.DisconnectSrcObject(model);
        }
    }
}

void VQmtCluster::Construct(const VQmtObject* from)
{
    Construct(dynamic_cast<const VQmtCluster*>(from));
}

void VQmtCluster::Construct(const VQmtCluster* from)
{
    // The cast picks the base overload that takes a VQmtObject. Reset follows, so the cluster data
    // of the given object is not taken over here; that is left to operator=.
    VQmtSubDeformer::Construct(static_cast<const VQmtObject*>(from));
    Reset();
}

bool VQmtCluster::ConstructProperties(bool forceSet)
{
    VQmtSubDeformer::ConstructProperties(forceSet);
    SrcModel = VQmtProperty::Create(this, "SrcModel", DTReferenceObject, "", true, nullptr);
    SrcModel.ModifyFlag(QmtPropertyFlags::eNone, true);
    SrcModelReference = VQmtProperty::Create(this, "SrcModelReference", DTReferenceObject, "", true, nullptr);
    SrcModelReference.ModifyFlag(QmtPropertyFlags::eNone, true);
    return true;
}

int VQmtCluster::Compare(VQmtObject* other, eQmtCompare mode)
{
    VQmtSubDeformer::Compare(other, mode);
    return 0;
}

VQmtCluster& VQmtCluster::operator=(const VQmtCluster& source)
{
    // Without this test Reset would wipe the source before it is read.
    if (&source == this) {
        return *this;
    }
    // Empties the lists before the loops below append to them and resets the other members, so old
    // values do not mix with the source's.
    Reset();
    if (const VQmtNode* link = source.GetLink()) {
        SetLink(link);
    }
    SetAssociateModel(source.GetAssociateModel());
    mUserDataID = source.mUserDataID;
    mUserData = source.mUserData;
    mLinkMode = source.mLinkMode;
    mTransform = source.mTransform;
    mTransformLink = source.mTransformLink;
    mTransformAssociate = source.mTransformAssociate;
    mTransformParent = source.mTransformParent;
    mIsTransformParentSet = source.mIsTransformParentSet;
    const int count = source.mControlPointIndices.GetCount();
    for (int i = 0; i < count; ++i) {
        mControlPointIndices.Add(source.mControlPointIndices.GetAt(i));
    }
    const int weights = source.mControlPointWeights.GetCount();
    for (int i = 0; i < weights; ++i) {
        mControlPointWeights.Add(source.mControlPointWeights.GetAt(i));
    }
    return *this;
}

VQmtObject* VQmtCluster::Clone(VQmtObject* container, ECloneType type) const
{
    VQmtCluster* clone = nullptr;
    if (type == eReferenceClone) {
        clone = CreateForClone(GetQmtSdkManager(), GetName(), this);
        if (clone != nullptr) {
            *clone = *this;
            // The assignment has just connected the source's associate model. A reference clone
            // gives that connection up again, while a full clone keeps it and shares the node with
            // the source.
            if (clone->SrcModelReference.IsValid()) {
                clone->SrcModelReference.DisconnectAllSrcObject();
            }
        }
    } else if (type == eFullClone) {
        clone = Create(GetQmtSdkManager(), GetName());
        if (clone != nullptr) {
            *clone = *this;
        }
    }
    // A type other than the two above arrives here with clone still null, so nothing is connected
    // and null is returned.
    if (clone != nullptr && container != nullptr) {
        container->GetRootProperty().ConnectSrcObject(clone);
    }
    return clone;
}
