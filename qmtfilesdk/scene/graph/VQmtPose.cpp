/*
 * Keeps a list of nodes, each with a matrix, as a bind pose or a rest pose, and checks bind poses
 * against the skins of their geometries. The entries are heap objects owned by the pose: Add
 * creates them after looking for conflicts, while Remove, Destruct and the destructor delete them.
 * Static queries search the poses of one scene or of a manager's scenes. The validity checks share
 * IsValidBindPoseCommon, which stops at the first problem or gathers them in lists.
 * CreateMissingBindPoses builds one pose from cluster matrices for skins that no bind pose covers.
 */
#include "scene/graph/VQmtPose.h"

#include <cmath>
#include <cstring>
#include <unordered_map>
#include <unordered_set>

#include "base/diagnostics/VQmtUserNotification.h"
#include "base/math/VQmtMatrix.h"
#include "base/math/VQmtXMatrix.h"
#include "base/time/VTime.h"
#include "object/VQmtSdkManager.h"
#include "scene/geometry/VQmtCluster.h"
#include "scene/geometry/VQmtDeformer.h"
#include "scene/geometry/VQmtGeometry.h"
#include "scene/geometry/VQmtSkin.h"
#include "scene/graph/VQmtNode.h"
#include "scene/graph/VQmtScene.h"

QMT_OBJECT_IMPLEMENT(VQmtPose)

namespace {

// Looked up by error ID once the constructor has handed it to mError, so the order must follow the
// error enum of VQmtPose. An ID added there without a text here would leave a null pointer at the
// end of the table.
const char* const kPoseErrors[VQmtPose::eErrorCount] = {
    "Error",
    "This object is not a BindPose.",
    "The pRoot pointer is NULL.",
    "Not all the parents are stored in this BindPose.",
    "Not all the deformers are stored in this BindPose.",
    "Not all the deformers parents are stored in this BindPose.",
    "The relative matrices do not match.",
};

// Notification entries of the bind-pose check.
enum ENotificationEntry
{
    eInvalidBindPoseEntry = 0,
    eInvalidArgumentEntry = 1,
    eMissingAncestorsEntry = 2,
    eMissingLinksEntry = 3,
    eMissingLinkAncestorsEntry = 4,
    eMismatchedMatricesEntry = 5,
};

const VQmtDeformer::EDeformerType kSkinDeformer = static_cast<VQmtDeformer::EDeformerType>(1);

// The two values mType takes. GetIsBindPose tests for the first and GetTypeName for the second.
const char kBindPose = 'b';
const char kRestPose = 'r';

// What GetMatrix answers for an index without entry.
VQmtMatrix sFallbackMatrix;

// Whether two 4x4 matrices (row by row) agree: bit for bit over all but the
// last element for a zero tolerance, else within the tolerance over the
// first three columns. A tolerance that is not a number accepts everything.
bool MatricesMatch(const double* a, const double* b, double tolerance)
{
    if (tolerance == 0.0) {
        // Comparing bits is stricter than comparing values: 0.0 and -0.0 differ here. The first 15
        // elements include the fourth column of the upper three rows, which the tolerant branch
        // leaves out.
        return std::memcmp(a, b, 15 * sizeof(double)) == 0;
    }
    if (std::isnan(tolerance)) {
        return true;
    }
    for (int row = 0; row < 4; ++row) {
        for (int column = 0; column < 3; ++column) {
            const double difference = std::fabs(a[4 * row + column] - b[4 * row + column]);
            // Written as a negation so that a NaN difference counts as a mismatch; `difference >
            // tolerance` would let it pass. A negative tolerance rejects every pair, since the
            // difference is never below 0.
            if (!(difference <= tolerance)) {
                return false;
            }
        }
    }
    return true;
}

// The 3x4 part of a general matrix as an affine matrix.
VQmtXMatrix AsAffine(const VQmtMatrix& matrix)
{
    // The fourth column of the source is dropped; the result keeps there what its constructor put
    // in. This gives IsValidBindPoseCommon a matrix type it can invert.
    VQmtXMatrix affine;
    double* target = affine;
    const double* source = matrix;
    for (int row = 0; row < 4; ++row) {
        for (int column = 0; column < 3; ++column) {
            target[4 * row + column] = source[4 * row + column];
        }
    }
    return affine;
}

// A null list is accepted and ignored. Nodes stay in the order in which they were first found.
void PoseAddUnique(VArrayTemplate<VQmtNode*>* list, VQmtNode* node)
{
    if (list != nullptr && list->Find(node) < 0) {
        list->Add(node);
    }
}

// The pose must not be null. An unknown kind matches nothing, so a query with one comes back
// empty.
bool IsPoseOfKind(const VQmtPose* pose, int kind)
{
    switch (kind) {
    case VQmtPose::eAnyPose:
        return true;
    case VQmtPose::eBindPoseKind:
        return pose->GetIsBindPose();
    case VQmtPose::eRestPoseKind:
        return !pose->GetIsBindPose();
    default:
        return false;
    }
}

// Goes on after the first hit, so matches from all scenes of the manager are appended to the two
// arrays.
bool GetSpecificPoseContainingInManager(int kind, VQmtSdkManager& manager, VQmtNode* node,
                                        VArrayTemplate<VQmtPose*>& poses, VArrayTemplate<int>& indexes)
{
    bool found = false;
    for (int i = 0; i < manager.GetSceneCount(); ++i) {
        if (VQmtPose::GetSpecificPoseContaining(kind, manager.GetScene(i), node, poses, indexes)) {
            found = true;
        }
    }
    return found;
}

} // namespace

VQmtPose::VQmtPose(VQmtSdkManager& manager, const char* name)
    : VQmtObject(manager, name), mError(kPoseErrors, eErrorCount), mType(kRestPose)
{
    // The fallback is shared by all poses, and GetMatrix hands it out as a writable reference.
    // Setting it here gives it its identity value and restores that value whenever another pose is
    // constructed.
    sFallbackMatrix.SetIdentity();
}

// Destruct may have emptied the list already; DeleteEntries clears it after deleting, so a second
// call finds nothing to delete.
VQmtPose::~VQmtPose()
{
    DeleteEntries();
}

void VQmtPose::Destruct(bool recursive, bool dependents)
{
    // The entries go before the base class takes the object apart.
    DeleteEntries();
    VQmtObject::Destruct(recursive, dependents);
}

void VQmtPose::DeleteEntries()
{
    for (int i = 0; i < mEntries.GetCount(); ++i) {
        delete mEntries[i];
    }
    mEntries.Clear();
}

int VQmtPose::Compare(VQmtObject* other, eQmtCompare mode)
{
    VQmtObject::Compare(other, mode);
    return 0;
}

// A type other than the two handled leaves `clone` null and gives nullptr, as does a failed
// creation. With a container, the clone is connected as a source of its root property.
VQmtObject* VQmtPose::Clone(VQmtObject* container, ECloneType type) const
{
    VQmtPose* clone = nullptr;
    if (type == eReferenceClone) {
        clone = CreateForClone(GetQmtSdkManager(), GetName(), this);
    } else if (type == eFullClone) {
        clone = Create(GetQmtSdkManager(), GetName());
    }
    if (clone == nullptr) {
        return nullptr;
    }
    // A new pose starts as a rest pose, so the kind has to be carried over by hand.
    clone->mType = mType;
    if (container != nullptr) {
        container->GetRootProperty().ConnectSrcObject(clone);
    }
    return clone;
}

VString VQmtPose::GetTypeName() const
{
    return VString(mType == kRestPose ? "RestPose" : "BindPose");
}

VStringList VQmtPose::GetTypeFlags() const
{
    return VStringList();
}

// Copies nothing, so two poses never come to own the same entry pointers through an assignment.
VQmtPose& VQmtPose::operator=(const VQmtPose&)
{
    return *this;
}

// ---- Kind and errors ---------------------------------------------------------------------

void VQmtPose::SetIsBindPose(bool isBindPose)
{
    // Entries already in the list are not checked again. Set the kind before calling Add, because
    // ValidateParams looks at other bind poses only when this pose is one itself.
    mType = isBindPose ? kBindPose : kRestPose;
}

bool VQmtPose::GetIsBindPose() const
{
    return mType == kBindPose;
}

VError& VQmtPose::GetError()
{
    return mError;
}

int VQmtPose::GetLastErrorID() const
{
    return mError.GetLastErrorID();
}

const char* VQmtPose::GetLastErrorString() const
{
    return mError.GetLastErrorString();
}

// ---- Entries -------------------------------------------------------------------------------

int VQmtPose::GetEntryCount() const
{
    return mEntries.GetCount();
}

// Returns the node's index in this pose, or -1 for a null node, a conflicting matrix or a failed
// insertion. A node already present is never added again, so it has at most one entry.
int VQmtPose::Add(VQmtNode* node, const VQmtMatrix& matrix, bool localMatrix, bool multipleBindPose)
{
    if (node == nullptr) {
        return -1;
    }
    if (multipleBindPose) {
        const int existing = Find(node);
        // With multipleBindPose the other poses are not consulted, and an existing entry keeps its
        // matrix even if the new one differs.
        if (existing >= 0) {
            return existing;
        }
    } else {
        int index = -1;
        if (!ValidateParams(node, matrix, index)) {
            return -1;
        }
        // The node is already here with an equal matrix, so its index is the answer. Adding the
        // same pair twice gives, say, 3 both times.
        if (index != -1) {
            return index;
        }
    }
    VQmtPoseEntry* entry = new VQmtPoseEntry{matrix, localMatrix, node};
    const int index = mEntries.Add(entry);
    // The list did not take the pointer, so nothing else would delete the entry.
    if (index < 0) {
        delete entry;
        return -1;
    }
    return index;
}

// An index outside the list is ignored. The entries behind the removed one move down by one, so
// indexes kept from earlier calls may then mean another node.
void VQmtPose::Remove(int index)
{
    if (index < 0 || index >= mEntries.GetCount()) {
        return;
    }
    delete mEntries.RemoveAt(index);
}

// Compares pointers, not names, and gives the first match or -1.
int VQmtPose::Find(const VQmtNode* node) const
{
    for (int i = 0; i < mEntries.GetCount(); ++i) {
        if (mEntries[i]->mNode == node) {
            return i;
        }
    }
    return -1;
}

// Bit 1 of compareFlags asks for the initial name and bit 2 for the current one; with neither set
// the answer is -1. With both, one match is enough and the earliest entry wins. Prefixes are
// stripped on both sides, so two names that differ just in their prefix are equal here.
int VQmtPose::Find(const VName& name, char compareFlags) const
{
    const bool initial = (compareFlags & 1) != 0;
    const bool current = (compareFlags & 2) != 0;
    if (!initial && !current) {
        return -1;
    }
    const VString wantedInitial = VQmtObject::StripPrefix(name.GetInitialName());
    const VString wantedCurrent = VQmtObject::StripPrefix(name.GetCurrentName());
    for (int i = 0; i < mEntries.GetCount(); ++i) {
        const VQmtNode* node = mEntries[i]->mNode;
        if (node == nullptr) {
            continue;
        }
        if (initial && VQmtObject::StripPrefix(node->GetInitialName()) == wantedInitial) {
            return i;
        }
        if (current && VQmtObject::StripPrefix(node->GetName()) == wantedCurrent) {
            return i;
        }
    }
    return -1;
}

// The bounds check behind GetNode, GetMatrix and IsLocalMatrix. The pose keeps ownership, and the
// pointer ends with the entry when Remove or DeleteEntries deletes it.
VQmtPoseEntry* VQmtPose::GetItem(int index) const
{
    return index >= 0 && index < mEntries.GetCount() ? mEntries[index] : nullptr;
}

VQmtNode* VQmtPose::GetNode(int index) const
{
    const VQmtPoseEntry* entry = GetItem(index);
    return entry != nullptr ? entry->mNode : nullptr;
}

// The reference is writable although the method is const: a change through it alters the stored
// entry, or the shared fallback when the index has no entry.
VQmtMatrix& VQmtPose::GetMatrix(int index) const
{
    VQmtPoseEntry* entry = GetItem(index);
    return entry != nullptr ? entry->mMatrix : sFallbackMatrix;
}

bool VQmtPose::IsLocalMatrix(int index) const
{
    const VQmtPoseEntry* entry = GetItem(index);
    return entry != nullptr && entry->mLocalMatrix;
}

VName VQmtPose::GetNodeName(int index) const
{
    VName name;
    VQmtNode* node = GetNode(index);
    if (node != nullptr) {
        name.SetInitialName(node->GetInitialName());
        name.SetCurrentName(node->GetName());
        name.SetNameSpace(node->GetNameSpaceOnly());
    }
    return name;
}

// Two stages. A bind pose is first compared with the other bind poses in all scenes of the
// manager, and one that holds the node with a different matrix rejects it; rest poses skip this.
// LocalValidateParams then looks at this pose. `index` is written in the second stage only, so
// callers set it beforehand.
bool VQmtPose::ValidateParams(const VQmtNode* node, const VQmtMatrix& matrix, int& index) const
{
    VQmtSdkManager* manager = GetQmtSdkManager();
    if (GetIsBindPose() && manager != nullptr) {
        for (int s = 0; s < manager->GetSceneCount(); ++s) {
            const VQmtScene* scene = manager->GetScene(s);
            if (scene == nullptr) {
                continue;
            }
            for (int p = 0; p < scene->GetPoseCount(); ++p) {
                const VQmtPose* other = scene->GetPose(p);
                if (other == nullptr || other == this || !other->GetIsBindPose() || other->GetEntryCount() == 0) {
                    continue;
                }
                const int entry = other->Find(node);
                if (entry >= 0 && other->GetMatrix(entry) != matrix) {
                    return false;
                }
            }
        }
    }
    return LocalValidateParams(node, matrix, index);
}

// Reports two things: `index` says whether the node is already here, and the result whether its
// matrix agrees. A node at 2 with an equal matrix gives 2 and true, with another matrix 2 and
// false, and an unknown node gives -1 and true.
bool VQmtPose::LocalValidateParams(const VQmtNode* node, const VQmtMatrix& matrix, int& index) const
{
    index = -1;
    if (mEntries.GetCount() == 0) {
        return true;
    }
    const int entry = Find(node);
    if (entry >= 0) {
        index = entry;
        return mEntries[entry]->mMatrix == matrix;
    }
    return true;
}

// ---- Queries over scenes -------------------------------------------------------------------

bool VQmtPose::GetSpecificPoseContaining(int kind, VQmtScene* scene, VQmtNode* node, VArrayTemplate<VQmtPose*>& poses,
                                         VArrayTemplate<int>& indexes)
{
    // Results are appended without clearing the arrays, which run in parallel: poses[i] holds the
    // node at entry indexes[i] when both start with equal counts. A pose contributes at most one
    // pair.
    if (scene == nullptr || node == nullptr) {
        return false;
    }
    bool found = false;
    for (int i = 0; i < scene->GetPoseCount(); ++i) {
        VQmtPose* pose = scene->GetPose(i);
        if (pose == nullptr || !IsPoseOfKind(pose, kind)) {
            continue;
        }
        const int entry = pose->Find(node);
        if (entry >= 0) {
            poses.Add(pose);
            indexes.Add(entry);
            found = true;
        }
    }
    return found;
}

bool VQmtPose::GetPosesContaining(VQmtScene* scene, VQmtNode* node, VArrayTemplate<VQmtPose*>& poses,
                                  VArrayTemplate<int>& indexes)
{
    return GetSpecificPoseContaining(eAnyPose, scene, node, poses, indexes);
}

bool VQmtPose::GetBindPoseContaining(VQmtScene* scene, VQmtNode* node, VArrayTemplate<VQmtPose*>& poses,
                                     VArrayTemplate<int>& indexes)
{
    return GetSpecificPoseContaining(eBindPoseKind, scene, node, poses, indexes);
}

bool VQmtPose::GetRestPoseContaining(VQmtScene* scene, VQmtNode* node, VArrayTemplate<VQmtPose*>& poses,
                                     VArrayTemplate<int>& indexes)
{
    return GetSpecificPoseContaining(eRestPoseKind, scene, node, poses, indexes);
}

bool VQmtPose::GetPosesContaining(VQmtSdkManager& manager, VQmtNode* node, VArrayTemplate<VQmtPose*>& poses,
                                  VArrayTemplate<int>& indexes)
{
    return GetSpecificPoseContainingInManager(eAnyPose, manager, node, poses, indexes);
}

bool VQmtPose::GetBindPoseContaining(VQmtSdkManager& manager, VQmtNode* node, VArrayTemplate<VQmtPose*>& poses,
                                     VArrayTemplate<int>& indexes)
{
    return GetSpecificPoseContainingInManager(eBindPoseKind, manager, node, poses, indexes);
}

bool VQmtPose::GetRestPoseContaining(VQmtSdkManager& manager, VQmtNode* node, VArrayTemplate<VQmtPose*>& poses,
                                     VArrayTemplate<int>& indexes)
{
    return GetSpecificPoseContainingInManager(eRestPoseKind, manager, node, poses, indexes);
}

// ---- Bind poses of a scene -------------------------------------------------------------------

int VQmtPose::GetBindPoseCount(VQmtScene* scene)
{
    if (scene == nullptr) {
        return 0;
    }
    int count = 0;
    for (int i = 0; i < scene->GetPoseCount(); ++i) {
        VQmtPose* pose = scene->GetPose(i);
        if (pose != nullptr && pose->GetIsBindPose()) {
            ++count;
        }
    }
    return count;
}

namespace {

// The twelve elements of the upper three columns, compared with a tolerance
// of 0.5.
bool SameUpperColumnsOfBindPose(const VQmtXMatrix& a, const VQmtXMatrix& b)
{
    for (int row = 0; row < 4; ++row) {
        for (int column = 0; column < 3; ++column) {
            // A difference of exactly 0.5 still agrees, and so does a NaN one, as the comparison
            // is then false.
            if (std::fabs(a.Get(row, column) - b.Get(row, column)) > 0.5) {
                return false;
            }
        }
    }
    return true;
}

} // namespace

// Walks the manager's nodes and records the uncovered skinned geometries and their links in a
// single new pose, which is added to `scene`. Coverage is looked up in all scenes of the manager,
// not just in this one.
void VQmtPose::CreateMissingBindPoses(VQmtSdkManager& manager, VQmtScene* scene)
{
    if (scene == nullptr) {
        return;
    }
    VQmtPose* created = nullptr;
    const VQmtXMatrix identity;
    for (int n = 0; n < manager.GetNodeCount(); ++n) {
        VQmtNode* node = manager.GetNode(n);
        VQmtGeometry* geometry = node != nullptr ? node->GetGeometry() : nullptr;
        if (geometry == nullptr) {
            continue;
        }
        VArrayTemplate<VQmtPose*> poses;
        VArrayTemplate<int> indexes;
        const bool covered = GetBindPoseContaining(manager, node, poses, indexes);
        // A geometry node may be in the new pose merely because an earlier skin used it as a link.
        // Its own skin must still be recorded then, so being covered by `created` does not count
        // as a reason to skip it.
        bool coveredByNew = false;
        for (int i = 0; created != nullptr && i < poses.GetCount(); ++i) {
            coveredByNew = coveredByNew || poses[i] == created;
        }
        if (geometry->GetDeformerCount(VQmtDeformer::eSKIN) < 1 || (covered && !coveredByNew)) {
            continue;
        }
        VQmtSkin* skin = dynamic_cast<VQmtSkin*>(geometry->GetDeformer(0, VQmtDeformer::eSKIN));
        if (skin == nullptr) {
            continue;
        }
        const int clusters = skin->GetClusterCount();
        // Starts false for a skin without clusters, which therefore never triggers the early end
        // below.
        bool linksAreIdentity = clusters > 0;
        bool transformsAgree = true;
        VQmtXMatrix first;
        for (int c = 0; c < clusters; ++c) {
            VQmtCluster* cluster = skin->GetCluster(c);
            if (cluster == nullptr) {
                continue;
            }
            VQmtXMatrix transform;
            VQmtXMatrix link;
            cluster->GetTransformMatrix(transform);
            cluster->GetTransformLinkMatrix(link);
            if (c == 0) {
                first = transform;
            }
            linksAreIdentity = linksAreIdentity && SameUpperColumnsOfBindPose(link, identity);
            transformsAgree = transformsAgree && SameUpperColumnsOfBindPose(transform, first);
        }
        // Say all links are near the identity while two cluster transforms have X translations of
        // 0 and 10: that ends the whole method. Nodes not reached yet are left out, but what was
        // recorded before stays in the scene.
        if (linksAreIdentity && !transformsAgree) {
            // Nothing tells where such a skin was bound: stop here rather
            // than record a pose that would deform it wrongly.
            return;
        }
        // Created on first need, so a scene whose skins are all covered gets no extra pose.
        if (created == nullptr) {
            created = VQmtPose::Create(&manager, "QmtSDKBindPose");
            if (created == nullptr) {
                return;
            }
            created->SetIsBindPose(true);
            scene->AddPose(created);
        }
        for (int c = 0; c < clusters; ++c) {
            VQmtCluster* cluster = skin->GetCluster(c);
            VQmtNode* link = cluster != nullptr ? cluster->GetLink() : nullptr;
            if (link == nullptr) {
                continue;
            }
            VQmtXMatrix matrix;
            // The transform of the first cluster serves as the matrix of the geometry node; the
            // links take theirs from their own clusters. With multipleBindPose true, a link shared
            // by several clusters or skins keeps the matrix recorded first.
            if (c == 0) {
                created->Add(node, VQmtMatrix(cluster->GetTransformMatrix(matrix)), false, true);
            }
            created->Add(link, VQmtMatrix(cluster->GetTransformLinkMatrix(matrix)), false, true);
        }
    }
}

// ---- Bind-pose validation --------------------------------------------------------------------

bool VQmtPose::IsValidBindPose(VQmtNode* root, double tolerance)
{
    // Without lists the check returns at the first problem, and GetLastErrorID tells which kind it
    // was.
    return IsValidBindPoseCommon(root, nullptr, tolerance);
}

bool VQmtPose::IsValidBindPoseVerbose(VQmtNode* root, VArrayTemplate<VQmtNode*>& missingAncestors,
                                      VArrayTemplate<VQmtNode*>& missingDeformers,
                                      VArrayTemplate<VQmtNode*>& missingDeformersAncestors,
                                      VArrayTemplate<VQmtNode*>& wrongMatrices, double tolerance)
{
    // With lists the check runs to the end, and the error ID is that of the last problem found.
    // The struct just points to the caller's arrays, which are appended to.
    const ValidationLists lists = {&missingAncestors, &missingDeformers, &missingDeformersAncestors, &wrongMatrices};
    return IsValidBindPoseCommon(root, &lists, tolerance);
}

bool VQmtPose::IsValidBindPoseVerbose(VQmtNode* root, VQmtUserNotification* notification, double tolerance)
{
    if (notification == nullptr) {
        return IsValidBindPoseCommon(root, nullptr, tolerance);
    }
    VArrayTemplate<VQmtNode*> missingAncestors;
    VArrayTemplate<VQmtNode*> missingDeformers;
    VArrayTemplate<VQmtNode*> missingDeformersAncestors;
    VArrayTemplate<VQmtNode*> wrongMatrices;
    const bool valid = IsValidBindPoseVerbose(root, missingAncestors, missingDeformers, missingDeformersAncestors,
                                              wrongMatrices, tolerance);
    // A successful check does not write the error ID, so it is read only after a failure. These
    // two errors return before any list is filled, so they never appear together with the node
    // details below.
    if (!valid) {
        if (GetLastErrorID() == eNotABindPose) {
            notification->AddDetail(eInvalidBindPoseEntry, VString(GetName()));
        } else if (GetLastErrorID() == eNullRoot) {
            notification->AddDetail(eInvalidArgumentEntry);
        }
    }
    // Ties each list to its notification entry, so one loop can add a detail for every node found.
    const struct
    {
        int mEntry;
        const VArrayTemplate<VQmtNode*>* mList;
    } details[] = {
        {eMissingAncestorsEntry, &missingAncestors},
        {eMissingLinksEntry, &missingDeformers},
        {eMissingLinkAncestorsEntry, &missingDeformersAncestors},
        {eMismatchedMatricesEntry, &wrongMatrices},
    };
    for (const auto& detail : details) {
        for (int i = 0; i < detail.mList->GetCount(); ++i) {
            notification->AddDetail(detail.mEntry, detail.mList->GetAt(i));
        }
    }
    return valid;
}

// Finds the scene whose poses include this one and gives its root node. Without a manager the
// parent of `root` takes that place, so `root` must not be null. A pose that is in no scene gives
// nullptr, and the ancestor walks then end at `root` or at the top of the hierarchy.
VQmtNode* VQmtPose::FindSceneRoot(VQmtNode* root) const
{
    VQmtSdkManager* manager = GetQmtSdkManager();
    if (manager == nullptr) {
        return root->GetParent();
    }
    for (int s = 0; s < manager->GetSceneCount(); ++s) {
        VQmtScene* scene = manager->GetScene(s);
        if (scene == nullptr) {
            continue;
        }
        for (int p = 0; p < scene->GetPoseCount(); ++p) {
            if (scene->GetPose(p) == this) {
                return scene->GetRootNode();
            }
        }
    }
    return nullptr;
}

// Shared by all validity checks: first the kind and the root, then the ancestors of the entries,
// then links and matrices of the skins. A null `lists` means stop at the first problem.
bool VQmtPose::IsValidBindPoseCommon(VQmtNode* root, const ValidationLists* lists, double tolerance)
{
    if (!GetIsBindPose()) {
        mError.SetLastErrorID(eNotABindPose);
        return false;
    }
    if (root == nullptr) {
        mError.SetLastErrorID(eNullRoot);
        return false;
    }
    VQmtNode* sceneRoot = FindSceneRoot(root);

    // Spares a linear Find for each ancestor and link. emplace keeps the first index if a node
    // occurs twice, which is also what Find would return.
    std::unordered_map<const VQmtNode*, int> entryIndex;
    for (int i = 0; i < mEntries.GetCount(); ++i) {
        entryIndex.emplace(mEntries[i]->mNode, i);
    }
    // Shared by both passes, so an ancestor is judged once: one reported as missing in the first
    // pass is not listed again as a link's ancestor in the second.
    std::unordered_set<const VQmtNode*> visited;
    const auto isEntryNode = [&entryIndex](const VQmtNode* node) { return entryIndex.count(node) != 0; };
    // Neither the given root nor the scene root has to be in the pose, so the walks stop there
    // without testing them.
    const auto stopsWalk = [root, sceneRoot](const VQmtNode* node) {
        return node == nullptr || node == root || node == sceneRoot;
    };

    bool valid = true;
    const bool rootIsPlain = root->GetGeometry() == nullptr && root->GetSkeleton() == nullptr;

    // Every ancestor of an entry node must be in the pose.
    for (int i = 0; i < mEntries.GetCount(); ++i) {
        VQmtNode* node = mEntries[i]->mNode;
        // An entry met earlier as an ancestor is skipped, because that walk went on through its
        // own ancestors too.
        if (node == nullptr || !visited.insert(node).second) {
            continue;
        }
        for (VQmtNode* ancestor = node->GetParent(); !stopsWalk(ancestor); ancestor = ancestor->GetParent()) {
            // Goes on climbing instead of ending the walk; a node already seen is merely not
            // judged again.
            if (!visited.insert(ancestor).second) {
                continue;
            }
            if (isEntryNode(ancestor)) {
                continue;
            }
            // Take a plain root with the chain root, A, M, B, where only B is in the pose: M is
            // reported as missing, while A, directly below the root, is let off.
            if (ancestor->GetParent() == root && rootIsPlain) {
                // A top node under a plain root may stay out of the pose. It
                // never makes up for a problem found elsewhere.
                continue;
            }
            mError.SetLastErrorID(eMissingAncestors);
            if (lists == nullptr) {
                return false;
            }
            valid = false;
            PoseAddUnique(lists->mMissingAncestors, ancestor);
        }
    }

    // Every link of the skins of the entry geometries, with its ancestors,
    // must be in the pose with a matrix that agrees with its cluster.
    for (int i = 0; i < mEntries.GetCount(); ++i) {
        VQmtNode* node = mEntries[i]->mNode;
        VQmtGeometry* geometry = node != nullptr ? node->GetGeometry() : nullptr;
        if (geometry == nullptr) {
            continue;
        }
        const VQmtMatrix& nodeMatrix = mEntries[i]->mMatrix;
        const int skinCount = geometry->GetDeformerCount(kSkinDeformer);
        for (int s = 0; s < skinCount; ++s) {
            VQmtSkin* skin = dynamic_cast<VQmtSkin*>(geometry->GetDeformer(s, kSkinDeformer));
            if (skin == nullptr) {
                continue;
            }
            for (int c = 0; c < skin->GetClusterCount(); ++c) {
                VQmtCluster* cluster = skin->GetCluster(c);
                VQmtNode* link = cluster != nullptr ? cluster->GetLink() : nullptr;
                if (link == nullptr) {
                    continue;
                }
                const auto found = entryIndex.find(link);
                const int linkIndex = found != entryIndex.end() ? found->second : -1;
                // In list mode a missing link does not end the work on its cluster: its ancestors
                // are still walked, and just the matrix comparison is skipped for want of an
                // entry.
                if (linkIndex < 0) {
                    mError.SetLastErrorID(eMissingDeformers);
                    if (lists == nullptr) {
                        return false;
                    }
                    valid = false;
                    PoseAddUnique(lists->mMissingDeformers, link);
                }
                visited.insert(link);
                // Runs for each cluster, even if the link was seen before; `visited` filters out
                // the ancestors already judged.
                for (VQmtNode* ancestor = link->GetParent(); !stopsWalk(ancestor); ancestor = ancestor->GetParent()) {
                    if (!visited.insert(ancestor).second || isEntryNode(ancestor)) {
                        continue;
                    }
                    mError.SetLastErrorID(eMissingDeformerAncestors);
                    if (lists == nullptr) {
                        return false;
                    }
                    valid = false;
                    PoseAddUnique(lists->mMissingDeformersAncestors, ancestor);
                }
                if (linkIndex < 0) {
                    continue;
                }
                // Compares where the geometry sits relative to the link, not absolute positions.
                // For pure translations, a link at X = 10 and a geometry at 15 give 5 in the pose;
                // a cluster with its link at 0 and its transform at 5 gives 5 as well, so the two
                // agree.
                const VQmtMatrix relativePose =
                    VQmtMatrix(AsAffine(mEntries[linkIndex]->mMatrix).Inverse()) * nodeMatrix;
                VQmtXMatrix transform;
                VQmtXMatrix transformLink;
                cluster->GetTransformMatrix(transform);
                cluster->GetTransformLinkMatrix(transformLink);
                const VQmtXMatrix relativeCluster = transformLink.Inverse() * transform;
                if (!MatricesMatch(relativePose, relativeCluster, tolerance)) {
                    mError.SetLastErrorID(eRelativeMatrixMismatch);
                    if (lists == nullptr) {
                        return false;
                    }
                    valid = false;
                    // Uses Add rather than PoseAddUnique, so a link that disagrees with two
                    // clusters is listed twice.
                    if (lists->mWrongMatrices != nullptr) {
                        lists->mWrongMatrices->Add(mEntries[linkIndex]->mNode);
                    }
                }
            }
        }
    }
    return valid;
}
