/*
 * Links clusters to the geometry and the node of a skin through connections alone: clusters are
 * sources of the skin's root property, geometry and node are its destinations. The deform accuracy
 * is the only plain member. SetGeometry and SetNode share SetDestination, which swaps the current
 * target of one class for another. Assignment and full cloning create new clusters instead of
 * sharing those of the source.
 */
#include "scene/geometry/VQmtSkin.h"

#include "object/VQmtSdkManager.h"
#include "scene/geometry/VQmtCluster.h"
#include "scene/geometry/VQmtGeometry.h"
#include "scene/graph/VQmtNode.h"

QMT_OBJECT_IMPLEMENT(VQmtSkin)

VQmtSkin::VQmtSkin(VQmtSdkManager& manager, const char* name) : VQmtDeformer(manager, name), mDeformAccuracy(50.0) {}

VQmtSkin::~VQmtSkin() {}

VQmtDeformer::EDeformerType VQmtSkin::GetDeformerType() const
{
    return eSKIN;
}

VString VQmtSkin::GetTypeName() const
{
    return VString("Skin");
}

VStringList VQmtSkin::GetTypeFlags() const
{
    VStringList flags;
    flags.Add("Deformer");
    return flags;
}

int VQmtSkin::Compare(VQmtObject* other, eQmtCompare mode)
{
    VQmtObject::Compare(other, mode);
    return 0;
}

int VQmtSkin::GetClusterCount() const
{
    return GetRootProperty().GetSrcObjectCount(VQmtCluster::ClassId);
}

VQmtCluster* VQmtSkin::GetCluster(int index)
{
    if (index < 0 || index >= GetClusterCount()) {
        return nullptr;
    }
    // The range check above and this checked cast both lead to null, so callers have to test the
    // result.
    return dynamic_cast<VQmtCluster*>(GetRootProperty().GetSrcObject(VQmtCluster::ClassId, index));
}

const VQmtCluster* VQmtSkin::GetCluster(int index) const
{
    return const_cast<VQmtSkin*>(this)->GetCluster(index);
}

bool VQmtSkin::AddCluster(VQmtCluster* cluster)
{
    return cluster != nullptr && GetRootProperty().ConnectSrcObject(cluster);
}

VQmtCluster* VQmtSkin::RemoveCluster(VQmtCluster* cluster)
{
    // The condition covers the whole && expression. The cluster is only disconnected, not
    // destroyed, and is handed back on success; null means it was null or could not be
    // disconnected.
    return cluster != nullptr && GetRootProperty().DisconnectSrcObject(cluster) ? cluster : nullptr;
}

VQmtGeometry* VQmtSkin::GetGeometry() const
{
    // Takes the first destination of the class; a dynamic cast of null gives null, so a skin
    // without a geometry needs no test of its own.
    return dynamic_cast<VQmtGeometry*>(GetRootProperty().GetDstObject(VQmtGeometry::ClassId, 0));
}

VQmtNode* VQmtSkin::GetNode() const
{
    return dynamic_cast<VQmtNode*>(GetRootProperty().GetDstObject(VQmtNode::ClassId, 0));
}

bool VQmtSkin::SetDestination(const kQmtClassId& classId, VQmtObject* target)
{
    VQmtObject* current = GetRootProperty().GetDstObject(classId, 0);
    // This also covers clearing a target that is not set, where both pointers are null.
    if (current == target) {
        return true;
    }
    // The old target goes before the new one is connected; otherwise it would stay at index 0,
    // where the getters look.
    if (current != nullptr) {
        GetRootProperty().DisconnectDstObject(current);
    }
    // The connection is made from the target's side, with the skin as its source. A null target
    // ends here with true, the old link already removed.
    return target == nullptr || target->GetRootProperty().ConnectSrcObject(this);
}

bool VQmtSkin::SetGeometry(VQmtGeometry* geometry)
{
    return SetDestination(VQmtGeometry::ClassId, geometry);
}

bool VQmtSkin::SetNode(VQmtNode* node)
{
    return SetDestination(VQmtNode::ClassId, node);
}

VQmtSkin& VQmtSkin::operator=(const VQmtSkin& source)
{
    // Without this test the loop below would add a copy of each of the skin's own clusters.
    if (&source == this) {
        return *this;
    }
    mDeformAccuracy = source.mDeformAccuracy;
    const int count = source.GetClusterCount();
    for (int i = 0; i < count; ++i) {
        const VQmtCluster* original = source.GetCluster(i);
        VQmtCluster* copy = original != nullptr ? VQmtCluster::Create(GetQmtSdkManager(), "") : nullptr;
        if (copy == nullptr) {
            continue;
        }
        *copy = *original;
        // A copy that could not be connected would be reachable from nowhere, so it is destroyed
        // at once.
        if (!AddCluster(copy)) {
            copy->Destroy();
        }
    }
    return *this;
}

VQmtObject* VQmtSkin::Clone(VQmtObject* container, ECloneType type) const
{
    VQmtSkin* clone = nullptr;
    // The switch runs on an int so that the bare kind 0 can stand beside the named kinds.
    switch (static_cast<int>(type)) {
    case 0:
        clone = Create(GetQmtSdkManager(), GetName());
        // Kind 0 carries over the name and the accuracy but no clusters.
        if (clone != nullptr) {
            clone->mDeformAccuracy = mDeformAccuracy;
        }
        break;
    case eReferenceClone:
        // The new skin is created from this one as its reference; the accuracy is copied by hand,
        // and the clusters are not copied here.
        clone = CreateForClone(GetQmtSdkManager(), GetName(), this);
        if (clone != nullptr) {
            clone->mDeformAccuracy = mDeformAccuracy;
        }
        break;
    case eFullClone:
        clone = Create(GetQmtSdkManager(), GetName());
        // The assignment brings the accuracy and a new copy of each cluster.
        if (clone != nullptr) {
            *clone = *this;
        }
        break;
    default:
        break;
    }
    // The clone joins the container only after it is filled. The result of the connection is not
    // looked at, so the clone is returned either way, and an unknown kind returns null.
    if (clone != nullptr && container != nullptr) {
        container->GetRootProperty().ConnectSrcObject(clone);
    }
    return clone;
}
