// Skins: the sorting of a skin's clusters into host deformations, the smooth
// binding with its matrices and weights, and the component lists that the
// binding selects.
#include "import/QmtHoxaImport.h"

#include "convert/QmtHoxaDagHelpers.h"
#include "core/QmtHoxaHxl.h"
#include "core/QmtHoxaNode.h"
#include "core/QmtHoxaSdkManager.h"
#include "ui/QmtHoxaProgressMeter.h"

#include "api/HCommandResult.h"
#include "api/HFnDagNode.h"
#include "api/HFnDoubleIndexedComponent.h"
#include "api/HFnSingleIndexedComponent.h"
#include "api/HFnSkinCluster.h"
#include "api/HGlobal.h"
#include "api/HIntArray.h"
#include "api/HStringArray.h"
#include "base/containers/VOwnedPointers.h"
#include "base/diagnostics/VQmtUserNotification.h"
#include "base/math/VQmtMatrix.h"
#include "base/math/VQmtXMatrix.h"
#include "scene/geometry/VQmtCluster.h"
#include "scene/geometry/VQmtGeometry.h"
#include "scene/geometry/VQmtMesh.h"
#include "scene/geometry/VQmtNurbsSurface.h"
#include "scene/geometry/VQmtSkin.h"
#include "scene/graph/VQmtNode.h"
#include "scene/graph/VQmtNodeAttribute.h"
#include "scene/graph/VQmtNodeWalk.h"
#include "scene/graph/VQmtPose.h"
#include "vqmtio/VQmtIOSettings.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <utility>
#include <vector>

namespace {

constexpr int kUnexpectedSkinHierarchyCategory = 18;
constexpr int kSkinByObjectHierarchyCategory = 19;
constexpr int kMissingSkinClusterCategory = 20;
constexpr int kNonJointSkinCategory = 21;
// The report's category of skin definition problems (a warning).
constexpr int kSkinDefinitionCategory = 34;
// User data on a cluster counts as a hint only under this id. BuildOwnClusterInformation also
// writes the id when it turns a cluster into a rigid one.
constexpr const char* kClusterHintId = "Hoxa_ClusterHint";
constexpr const char* kPleaseWait = "This may take a while. Please wait!";

// The id is compared without case. The cluster must not be null.
VString ClusterHint(const VQmtCluster* cluster)
{
    if (cluster->GetUserDataID().CompareNoCase(kClusterHintId) != 0)
        return VString("");
    return cluster->GetUserData();
}

// Runs an HXL text with a result array; the status is printed on failure.
HStatus RunSkinCommand(const HString& text, HCommandResult* result = nullptr)
{
    // The host call needs a result object in any case; this one serves callers that did not pass
    // their own.
    HCommandResult own;
    const HStatus status = HGlobal::executeCommand(text, result ? *result : own, false, false);
    // A failure is printed and returned but does not stop anything. BuildSmoothBinding ignores the
    // status, so its later commands run even after a failed one.
    DebugCheckStatus(status, text.asChar());
    return status;
}

// Copies 16 doubles, 128 bytes, in their stored order without transposing. This relies on both
// types keeping their elements as 16 consecutive doubles from the start.
VQmtXMatrix ToXMatrix(const VQmtMatrix& matrix)
{
    VQmtXMatrix out;
    std::memcpy(out.Raw(), reinterpret_cast<const double*>(&matrix), 16 * sizeof(double));
    return out;
}

// Like its counterpart for shapes, it drops the text when there is no manager or no notification.
void AddSkinDetail(QmtHoxaSdkManager* manager, int category, const VString& text)
{
    VQmtUserNotification* notification = manager ? manager->GetUserNotification() : nullptr;
    if (notification)
        notification->AddDetail(category, text);
}

// The text listing names three to a line, as the report shows them.
VString NamesInLines(const std::vector<VString>& names)
{
    VString text;
    const int count = static_cast<int>(names.size());
    // The bound of count + 3 closes the list with one row without names: 4 names give rows of
    // three, one and none. The comma follows each name but the last, also at the end of a row.
    for (int s = 0; s < count + 3; s += 3) {
        text += "        ";
        for (int i = s; i < std::min(s + 3, count); ++i) {
            text += names[static_cast<size_t>(i)];
            if (i != count - 1)
                text += ", ";
        }
        text += "\\n";
    }
    return text;
}

// The first bind pose of the scene that holds the node, and the node's
// matrix in it.
bool BindPoseMatrixOf(VQmtScene* scene, VQmtNode* node, VQmtMatrix& matrix)
{
    // On false the matrix is left untouched. BuildSmoothBinding relies on this: it fills in a
    // matrix first and lets the pose replace it if there is one.
    VArrayTemplate<VQmtPose*> poses;
    VArrayTemplate<int> indices;
    if (!scene || !node || !VQmtPose::GetBindPoseContaining(scene, node, poses, indices) || poses.GetCount() == 0)
        return false;
    // poses and indices run in parallel: indices[0] is the node's place within poses[0], not
    // within the scene.
    matrix = poses[0]->GetMatrix(indices[0]);
    return true;
}

int GeometryPointCount(VQmtGeometry* geometry)
{
    return geometry ? geometry->GetControlPointsCount() : 0;
}

} // namespace

// ---- Component selection texts ------------------------------------------------------

void FillClusterElements(VArrayTemplate<int>& marks, VQmtCluster* cluster)
{
    // Marks are only set, never cleared, so calling this for several clusters gathers the union of
    // their points. A point listed twice is still marked once.
    if (!cluster)
        return;
    const int count = cluster->GetControlPointIndicesCount();
    const int* indices = cluster->GetControlPointIndices();
    // The size of marks decides which indices count, so the caller must fill it with one entry per
    // control point beforehand. Negative and larger indices are ignored.
    for (int i = 0; indices && i < count; ++i)
        if (indices[i] >= 0 && indices[i] < marks.GetCount())
            marks[indices[i]] = 1;
}

namespace {

// Appends a run; one the list has no room for is given back and the
// failure passed on, not left out of the selection.
void AddRange(VArrayTemplate<ElementRange*>& runs, int first, int last)
{
    // The list stores a plain pointer. The unique_ptr keeps the run until Add has succeeded, so
    // the throw below does not leak it; after release the owner of the list has to free it.
    std::unique_ptr<ElementRange> run(new ElementRange{first, last});
    if (runs.Add(run.get()) < 0)
        throw std::bad_alloc();
    run.release();
}

} // namespace

// Turns marks into inclusive runs: 0 1 1 0 1 gives 1-2 and 4-4. start is -1 while no run is open.
// New runs are appended, and the caller has to free them.
void GroupElementsByRange(VArrayTemplate<int>& marks, VArrayTemplate<ElementRange*>& runs)
{
    int start = -1;
    const int count = marks.GetCount();
    for (int i = 0; i < count; ++i) {
        if (marks[i] != 0 && start == -1)
            start = i;
        else if (marks[i] == 0 && start != -1) {
            // The current element is the first one not marked, so the run ended one before it.
            AddRange(runs, start, i - 1);
            start = -1;
        }
    }
    // A run that reaches the last element never meets an unmarked one and has to be closed here.
    if (start != -1)
        AddRange(runs, start, count - 1);
}

namespace {

void AppendComponent(VString& argument, const VString& prefix, const std::string& index)
{
    // Prefix and index are joined before quoting, so the whole component is one quoted word. The
    // space in front lets the calls be chained into one argument.
    const VString item = prefix + VString(index.c_str());
    argument += " ";
    argument += QmtHoxaHxl::Quote(item.Buffer()).asChar();
}

} // namespace

// Runs keep the selection text short: 1-2 and 4-4 give two components, ending in "[1:2]" and
// "[4]", instead of one for each point.
void BuildSelectCommandArgFromElementRange(VString& argument, VArrayTemplate<ElementRange*>& runs, VString& prefix)
{
    for (int i = 0; i < runs.GetCount(); ++i) {
        const ElementRange* run = runs[i];
        if (run->mFirst == run->mLast)
            AppendComponent(argument, prefix, "[" + std::to_string(run->mFirst) + "]");
        else
            AppendComponent(argument, prefix,
                            "[" + std::to_string(run->mFirst) + ":" + std::to_string(run->mLast) + "]");
    }
}

// Tells how many leading CVs in each direction are repeated at the far end when a surface is
// closed on itself. An order of 4 gives 3 for a periodic direction; a closed direction gives 1
// whatever the order, and others 0. A null surface gives 0 for both.
void SurfaceExtraCVs(const VQmtNurbsSurface* surface, int& uExtra, int& vExtra)
{
    const auto extra = [](int type, int order) {
        switch (type) {
        case VQmtNurbsSurface::ePERIODIC:
            return order - 1;
        case VQmtNurbsSurface::eCLOSED:
            return 1;
        default:
            return 0;
        }
    };
    uExtra = surface ? extra(surface->GetNurbUType(), static_cast<int>(surface->GetUOrder())) : 0;
    vExtra = surface ? extra(surface->GetNurbVType(), static_cast<int>(surface->GetVOrder())) : 0;
}

void BuildSelectCommandArgFromElementCV(VString& argument, VArrayTemplate<int>& marks, VString& prefix,
                                        VQmtNurbsSurface* surface)
{
    // A null or empty surface ends here, which also protects the division by uCount below.
    const int uCount = surface ? surface->GetUCount() : 0;
    if (uCount <= 0)
        return;
    int uExtra = 0;
    int vExtra = 0;
    SurfaceExtraCVs(surface, uExtra, vExtra);
    const int vCount = surface->GetVCount();
    // The result is used as two bits: 1 asks for copies in U, 2 for copies in V.
    const int duplicate = NeedsDuplicateNurbCVWeights(static_cast<QmtHoxaNode*>(surface->GetNode()));
    const auto cv = [](int u, int v) { return "[" + std::to_string(u) + "][" + std::to_string(v) + "]"; };
    for (int i = 0; i < marks.GetCount(); ++i) {
        // Control points run along U first: with 5 in U, index 7 is u 2, v 1.
        const int u = i % uCount;
        const int v = i / uCount;
        AppendComponent(argument, prefix, cv(u, v));
        // With 5 CVs in U and 3 extra, u 0, 1 and 2 come back as 5, 6 and 7. The original and its
        // copy both have to be named, or the copy would be missing from the selection.
        const bool uCopy = (duplicate & 1) != 0 && u < uExtra;
        if (uCopy)
            AppendComponent(argument, prefix, cv(uCount + u, v));
        if ((duplicate & 2) != 0 && v < vExtra) {
            AppendComponent(argument, prefix, cv(u, vCount + v));
            // A point near both seams has a fourth image. With 5 by 6 CVs, point [0][0] also
            // stands for [5][0], [0][6] and [5][6].
            if (uCopy)
                AppendComponent(argument, prefix, cv(uCount + u, vCount + v));
        }
    }
}

// ---- Sorting --------------------------------------------------------------------------

int DoublePartition(int* keys, double* values, int lo, int hi)
{
    // Splits lo..hi, both inclusive, around the first key, moving values along with their keys.
    // Afterwards the keys in lo..j are not above the pivot and those after j are not below it.
    // Keys 3 1 2 become 2 1 3 and the result is 1.
    const int pivot = keys[lo];
    int i = lo - 1;
    int j = hi + 1;
    for (;;) {
        // Both scans move before they compare and stop at a key equal to the pivot. That keeps the
        // first pass inside the range and makes each swap be followed by progress.
        do
            --j;
        while (keys[j] > pivot);
        do
            ++i;
        while (keys[i] < pivot);
        if (i >= j)
            return j;
        std::swap(keys[i], keys[j]);
        std::swap(values[i], values[j]);
    }
}

// The file decides the order of the keys: an ordered or reversed run would
// make a plain quicksort quadratic and its recursion as deep as the run, so
// the range is sorted by the library's sort, equal keys keeping their order.
void DoubleQuickSort(int* keys, double* values, int lo, int hi)
{
    // lo and hi are both inclusive, so a single element or an empty range needs no work, and null
    // arrays are tolerated.
    if (!keys || !values || lo >= hi)
        return;
    // Key and value are joined in pairs so that each weight stays with its index. Keys 5 2 5 with
    // values 0.1 0.2 0.3 become 2 5 5 with 0.2 0.1 0.3.
    std::vector<std::pair<int, double>> items;
    items.reserve(static_cast<size_t>(hi - lo + 1));
    for (int i = lo; i <= hi; ++i)
        items.emplace_back(keys[i], values[i]);
    std::stable_sort(items.begin(), items.end(), [](const std::pair<int, double>& a, const std::pair<int, double>& b) {
        return a.first < b.first;
    });
    for (int i = lo; i <= hi; ++i) {
        keys[i] = items[static_cast<size_t>(i - lo)].first;
        values[i] = items[static_cast<size_t>(i - lo)].second;
    }
}

void QmtHoxaImport::SortControlPointsOnSmoothSkin(VQmtCluster* cluster)
{
    // Sorts the cluster's own arrays in place, so the file's data change. A null cluster counts as
    // empty.
    const int count = cluster ? cluster->GetControlPointIndicesCount() : 0;
    if (count > 1)
        DoubleQuickSort(cluster->GetControlPointIndices(), cluster->GetControlPointWeights(), 0, count - 1);
}

// ---- Cluster information ----------------------------------------------------------------

namespace {

// Looks at the first skin of the node only. The counter is added to, not reset, so that the walk
// in CountQmtClusterWithBindPose can sum over many nodes.
void CountOwnQmtClusterWithBindPose(VQmtNode* node, int& counter)
{
    VQmtGeometry* geometry = node->GetGeometry();
    VQmtSkin* skin = geometry && geometry->GetDeformerCount(VQmtDeformer::eSKIN) > 0
                         ? static_cast<VQmtSkin*>(geometry->GetDeformer(0, VQmtDeformer::eSKIN))
                         : nullptr;
    for (int i = 0; skin && i < skin->GetClusterCount(); ++i) {
        const VString hint = ClusterHint(skin->GetCluster(i));
        // Only these two hints exclude a cluster; one with another hint, or with none, is counted.
        if (!(hint == "WeightedCluster") && !(hint == "WeightedRelativeCluster"))
            ++counter;
    }
}

} // namespace

// The caller has to set the counter before the call. BuildOwnClusterInformation may replace a hint
// with "RigidBind", so counting before or after it can give different numbers.
void CountQmtClusterWithBindPose(QmtHoxaNode* node, int& counter)
{
    VQmtNodeWalk::PreOrder(node, [&counter](VQmtNode* each) { CountOwnQmtClusterWithBindPose(each, counter); });
}


// With recurse the null check is left to the walk; without it a null node is ignored here.
void QmtHoxaImport::BuildClusterInformation(QmtHoxaNode* node, bool recurse)
{
    // Children first, from the last one, then the node.
    if (recurse)
        VQmtNodeWalk::PostOrderFromLastChild(
            node, [this](VQmtNode* each) { BuildOwnClusterInformation(static_cast<QmtHoxaNode*>(each)); });
    else if (node)
        BuildOwnClusterInformation(node);
}

void QmtHoxaImport::BuildOwnClusterInformation(QmtHoxaNode* node)
{

    // Merged nodes are left as they are, and only the first skin of a geometry is used.
    VQmtGeometry* geometry = node->GetGeometry();
    if (!geometry || node->mIsMerged || geometry->GetDeformerCount(VQmtDeformer::eSKIN) < 1)
        return;
    VQmtSkin* skin = static_cast<VQmtSkin*>(geometry->GetDeformer(0, VQmtDeformer::eSKIN));
    if (!skin || skin->GetClusterCount() == 0 || !node->GetDagPath() || !node->GetDagPath()->isValid())
        return;
    // A file written without its models keeps a skin but not the points of
    // its geometry, which the host then has no shape of: there is nothing
    // to bind, and the skin is left out.
    HDagPath shape = *node->GetDagPath();
    // extendToShape works on a copy, so the node's own path still points to its transform
    // afterwards.
    if (geometry->GetControlPointsCount() == 0 || !shape.extendToShape()) {
        AddSkinDetail(mManager, kSkinDefinitionCategory,
                      VString("The skin \"") + skin->GetNameWithoutNameSpacePrefix() + "\" of \"" +
                          node->GetNameWithoutNameSpacePrefix() +
                          "\" was left out: the file does not hold the geometry it deforms.");
        return;
    }

    QmtHoxaProgressMeter::Activate(node->GetNameWithoutNameSpacePrefix().Buffer());
    const bool nullsAsJoints = GeometryImportOption("Import|IncludeGrp|Animation|DeformNullsAsJoints", false);
    // Each cluster ends up in at most one of these four lists. They hold plain pointers; the
    // clusters stay with the skin.
    VArrayTemplate<VQmtCluster*> weighted;
    VArrayTemplate<VQmtCluster*> rigid;
    VArrayTemplate<VQmtCluster*> smooth;
    VArrayTemplate<VQmtCluster*> nonJoint;
    for (int i = 0; i < skin->GetClusterCount(); ++i) {
        VQmtCluster* cluster = skin->GetCluster(i);
        VQmtNode* link = cluster ? cluster->GetLink() : nullptr;
        // Clusters without a link are dropped here, so the code after this loop may use GetLink()
        // without checking it.
        if (!link)
            continue;
        const bool isSkeleton =
            link->GetNodeAttribute() && link->GetNodeAttribute()->GetAttributeType() == VQmtNodeAttribute::eSkeleton;
        const VQmtNode* associate = cluster->GetAssociateModel();
        // An associate model that is also the link's parent is what makes an additive cluster
        // rigid in the cases below.
        const bool associateIsParent = associate && associate == link->GetParent();
        switch (cluster->GetLinkMode()) {
        // Both normalizing modes lead to the smooth binding. With the option to take nulls as
        // joints, a link that is no skeleton is set aside in nonJoint instead.
        case VQmtCluster::eNORMALIZE:
        case VQmtCluster::eTOTAL1:
            (nullsAsJoints && !isSkeleton ? nonJoint : smooth).Add(cluster);
            break;
        case VQmtCluster::eADDITIVE:
        {
            // For additive clusters the hint decides first. "RigidBind" is rigid and
            // "CompensationCluster" is left out altogether; the associate model settles other
            // hints. Without a hint, rigid is the rule, and weighted needs the option on, a link
            // that is no skeleton and an associate that is not its parent.
            const VString hint = ClusterHint(cluster);
            if (hint.IsEmpty()) {
                if (associateIsParent || !nullsAsJoints || isSkeleton)
                    rigid.Add(cluster);
                else
                    weighted.Add(cluster);
            } else if (hint == "RigidBind")
                rigid.Add(cluster);
            else if (hint == "CompensationCluster")
                continue;
            else if (associateIsParent) {
                // The hint is rewritten on the cluster itself, so code that reads it later sees
                // the same choice as the one made here.
                cluster->SetUserData(kClusterHintId, "RigidBind");
                rigid.Add(cluster);
            } else
                weighted.Add(cluster);
            break;
        }
        default:
            break;
        }
    }

    QmtHoxaProgressMeter::Activate(kPleaseWait);
    VQmtHoxaWarning* warning = nullptr;
    if (weighted.GetCount() > 0)
        BuildWeightedDeformers(node, warning, mManager, &weighted);
    if (rigid.GetCount() > 0)
        BuildRigidBinding(node, warning, mManager, &rigid);
    if (smooth.GetCount() > 0) {
        // The smooth binding works on the clusters' own arrays and matrices and may change them,
        // so it comes after the other two kinds.
        BuildSmoothBinding(node, warning, &smooth);
        // These clusters were not handed to the binding above, so their links are named in the
        // report instead.
        if (nonJoint.GetCount() > 0) {
            std::vector<VString> names;
            for (int i = 0; i < nonJoint.GetCount(); ++i)
                names.push_back(nonJoint[i]->GetLink()->GetNameWithoutNameSpacePrefix());
            VString text("\\n");
            text += NamesInLines(names);
            text += "\\n";
            text += "The resulting skin operation may produce errors.\\n";
            AddSkinDetail(mManager, kNonJointSkinCategory, text);
        }
    }
}

// ---- Smooth binding ----------------------------------------------------------------------

void SetHoxaSmoothBindingHoxaParameter(QmtHoxaNode* node, VQmtCluster* cluster, int influence,
                                       HFnSkinCluster& skinCluster, bool normalize)
{
    VQmtGeometry* geometry = node ? node->GetGeometry() : nullptr;
    if (!geometry || !cluster || !node->GetDagPath())
        return;
    // A copy is extended, because the node's path has to keep pointing to the transform.
    HDagPath shape = *node->GetDagPath();
    shape.extendToShape();
    const int count = cluster->GetControlPointIndicesCount();
    const int* indices = cluster->GetControlPointIndices();
    const double* weights = cluster->GetControlPointWeights();
    const int points = GeometryPointCount(geometry);
    HObject component;
    HDoubleArray values;
    if (geometry->GetAttributeType() == VQmtNodeAttribute::eNurbsSurface) {
        VQmtNurbsSurface* surface = node->GetNurbsSurface();
        const int uCount = surface ? surface->GetUCount() : 0;
        if (uCount <= 0)
            return;
        const int vCount = surface->GetVCount();
        int uExtra = 0;
        int vExtra = 0;
        SurfaceExtraCVs(surface, uExtra, vExtra);
        // The copies of repeated CVs follow the same rule as in
        // BuildSelectCommandArgFromElementCV. The two must stay alike, or CVs would be selected
        // for binding but left without this cluster's weight, or the reverse.
        const int duplicate = NeedsDuplicateNurbCVWeights(node);
        HFnDoubleIndexedComponent cvs;
        component = cvs.create(HFn::kSurfaceCVComponent);
        // Components and values are filled in step: each addElement has its own append, since
        // setWeights pairs them by position.
        for (int k = 0; k < count; ++k) {
            const int x = indices[k];
            if (x < 0 || x >= points)
                continue;
            // The weight is rounded to single precision before it is stored as a double; the mesh
            // branch below does the same.
            const double w = static_cast<float>(weights[k]);
            const int u = x % uCount;
            const int v = x / uCount;
            cvs.addElement(u, v);
            values.append(w);
            const bool uCopy = (duplicate & 1) != 0 && u < uExtra;
            // A repeated CV must carry the same weight as its original, or the surface would come
            // apart at the seam when it deforms.
            if (uCopy) {
                cvs.addElement(uCount + u, v);
                values.append(w);
            }
            if ((duplicate & 2) != 0 && v < vExtra) {
                cvs.addElement(u, vCount + v);
                values.append(w);
                if (uCopy) {
                    cvs.addElement(uCount + u, vCount + v);
                    values.append(w);
                }
            }
            QmtHoxaProgressMeter::Activate("");
        }
    } else {
        // Indices outside the geometry have no host vertex and are left out.
        HFnSingleIndexedComponent vertices;
        component = vertices.create(HFn::kMeshVertComponent);
        for (int k = 0; k < count; ++k) {
            // An index that is skipped also skips its weight, which keeps the two lists equally
            // long.
            if (indices[k] < 0 || indices[k] >= points)
                continue;
            vertices.addElement(indices[k]);
            values.append(static_cast<float>(weights[k]));
        }
    }
    // A cluster whose indices all lie outside the geometry, or that is empty, leaves the skin
    // cluster untouched.
    if (values.length() == 0)
        return;
    // There is one influence per call, so values holds exactly one weight per component. The
    // number is a position in the skin cluster's list of influences, not the cluster's place in
    // the file.
    HIntArray influences;
    influences.append(influence);
    DebugCheckStatus(skinCluster.setWeights(shape, component, influences, values, normalize),
                     "Cannot set the skin weights.");
}

namespace {

// Per control point, the weights of the skin's normalizing clusters are
// brought to a sum of one: one weight alone between 0 and 1 becomes 1;
// several are divided by their sum (left alone when it is 0).
void NormalizeSkinWeights(VQmtGeometry* geometry)
{
    VQmtSkin* skin = static_cast<VQmtSkin*>(geometry->GetDeformer(0, VQmtDeformer::eSKIN));
    const int clusters = skin ? skin->GetClusterCount() : 0;
    const int points = geometry->GetControlPointsCount();
    // Holds, for each point, pointers into the clusters' own weight arrays. Writing through them
    // changes the file's data, which SetHoxaSmoothBindingHoxaParameter reads later; the arrays
    // must not be reallocated meanwhile.
    std::vector<std::vector<double*>> byPoint(static_cast<size_t>(points > 0 ? points : 0));
    for (int c = 0; c < clusters; ++c) {
        VQmtCluster* cluster = skin->GetCluster(c);
        if (!cluster || !cluster->GetLink() ||
            (cluster->GetLinkMode() != VQmtCluster::eNORMALIZE && cluster->GetLinkMode() != VQmtCluster::eTOTAL1))
            continue;
        const int* indices = cluster->GetControlPointIndices();
        double* weights = cluster->GetControlPointWeights();
        // A point that a cluster lists twice enters twice, and both entries count towards its sum.
        for (int j = 0; j < cluster->GetControlPointIndicesCount(); ++j)
            if (indices[j] >= 0 && indices[j] < points)
                byPoint[static_cast<size_t>(indices[j])].push_back(&weights[j]);
    }
    for (int p = 0; p < points; ++p) {
        char text[64];
        // The loop runs only with at least one point, so the division is defined. With 200 points
        // the text goes from 1 % at the first to 100 % at the last, as 99.5 is cut to 99 before 1
        // is added.
        std::snprintf(text, sizeof text, "Preparing...%d %%",
                      static_cast<int>(static_cast<float>(p) * 100.0f / static_cast<float>(points)) + 1);
        QmtHoxaProgressMeter::Activate(text);
        std::vector<double*>& weights = byPoint[static_cast<size_t>(p)];
        // A lone weight of 0.4 becomes 1, while 0 stays 0, so a point without influence does not
        // gain one. Values of 1 and above are not changed either.
        if (weights.size() == 1) {
            if (*weights[0] > 0.0 && *weights[0] < 1.0)
                *weights[0] = 1.0;
            continue;
        }
        double sum = 0.0;
        for (double* w : weights)
            sum += *w;
        // A sum of 0 cannot be divided by. Otherwise weights of 0.3 and 0.5 add up to 0.8 and
        // become 0.375 and 0.625.
        if (weights.size() < 2 || sum == 0.0)
            continue;
        for (double* w : weights)
            *w /= sum;
    }
}

// The order of the names matters: BuildSmoothBinding uses their positions as matrix and weight
// indices. An empty list is a valid answer and differs from the marker of a failed query.
std::vector<std::string> Influences(const HString& path)
{
    HCommandResult result;
    std::vector<std::string> names;
    if (!HGlobal::executeCommand(HString("skinCluster -q -inf ") + QmtHoxaHxl::Quote(path), result, false, false))
        return {"\n"}; // a name no influence has: marks the failed query
    HStringArray items;
    result.getResult(items);
    for (unsigned int i = 0; i < items.length(); ++i)
        names.push_back(items[i].asChar());
    return names;
}

} // namespace

void QmtHoxaImport::BuildSmoothBinding(QmtHoxaNode* node, VQmtHoxaWarning*, VArrayTemplate<VQmtCluster*>* clusters)
{
    if (!node || !clusters || clusters->GetCount() == 0 || !node->GetDagPath())
        return;
    const VString shortName = node->GetNameWithoutNameSpacePrefix();
    QmtHoxaProgressMeter::Activate(shortName.Buffer());
    QmtHoxaProgressMeter::Activate(kPleaseWait);

    VQmtGeometry* geometry = node->GetGeometry();
    if (!geometry)
        return;
    const int attributeType = geometry->GetAttributeType();
    const HDagPath& path = *node->GetDagPath();
    // The binding needs both paths: the transform's for component names and influence queries, the
    // shape's for the weights.
    HDagPath shapePath = path;
    shapePath.extendToShape();
    const bool matrixFromPose =
        GeometryImportOption("Import|IncludeGrp|Animation|Deformation|UseMatrixFromPose", false);
    const bool nullsToPivot = GeometryImportOption("Import|IncludeGrp|Animation|NullsToPivot", false);

    // The marks cover the geometry's points only: an index outside them
    // has no host component.
    VArrayTemplate<int> marks;
    // One mark per control point, all 0, as FillClusterElements only sets marks inside the size it
    // finds.
    const int pointCount = GeometryPointCount(geometry);
    for (int i = 0; i < pointCount; ++i)
        marks.Add(0);
    std::vector<std::string> links;
    VString linkArgument;
    bool allJoints = true;
    bool parented = false;
    VString parentName;
    // bound[i] and links[i] describe the same link. Both are appended together below, and the
    // index arrays further down depend on that.
    VArrayTemplate<VQmtCluster*> bound;
    for (int i = 0; i < clusters->GetCount(); ++i) {
        VQmtCluster* cluster = (*clusters)[i];
        const int pointsInCluster = cluster->GetControlPointIndicesCount();
        const int* indices = cluster->GetControlPointIndices();
        // The first descent triggers one sort of the whole cluster; arrays already in order are
        // not copied. The bound k + 1 < pointsInCluster also covers clusters with no point or one.
        for (int k = 0; k + 1 < pointsInCluster; ++k)
            if (indices[k] > indices[k + 1]) {
                DoubleQuickSort(cluster->GetControlPointIndices(), cluster->GetControlPointWeights(), 0,
                                pointsInCluster - 1);
                break;
            }
        QmtHoxaNode* link = static_cast<QmtHoxaNode*>(cluster->GetLink());
        if (!link)
            continue;
        if (!link->GetSkeleton()) {
            if (link->GetGeometry())
                AddSkinDetail(mManager, kSkinByObjectHierarchyCategory, VString(link->GetName()));
            // One link that is no skeleton is enough to change the binding option chosen further
            // down.
            allJoints = false;
        }
        VQmtMatrix poseMatrix;
        // With both options on, the pose replaces the link matrix in the cluster itself, and
        // GetTransformLinkMatrix returns it later when the bind matrices are computed. Without a
        // pose the file's matrix stays.
        if (nullsToPivot && matrixFromPose && BindPoseMatrixOf(mScene, link, poseMatrix)) {
            VQmtXMatrix linkMatrix = ToXMatrix(poseMatrix);
            cluster->SetTransformLinkMatrix(linkMatrix);
        }
        if (!link->GetDagPath() || !link->GetDagPath()->isValid()) {
            // A link the host does not have: reported, and the other links
            // are bound without it.
            AddSkinDetail(mManager, kMissingSkinClusterCategory,
                          VString(node->GetName()) + ": no host node for the link " + link->GetName());
            continue;
        }
        bound.Add(cluster);
        // The partial path is the form used for the selection, for comparing with the influence
        // names and in the weight commands, so it must be the same text throughout.
        const std::string linkName = link->GetDagPath()->partialPathName().asChar();
        links.push_back(linkName);
        linkArgument += QmtHoxaHxl::Quote(linkName.c_str()).asChar();
        linkArgument += " ";
        // Noted here and reported after the loop, once for the skin.
        if (node->GetParent() == link) {
            parentName = VString(linkName.c_str());
            parented = true;
        }
        FillClusterElements(marks, cluster);
    }
    const int count = bound.GetCount();
    // If no link has a host node there is nothing to bind, and the selection has not been touched
    // yet.
    if (count == 0)
        return;

    if (GeometryImportOption("Import|IncludeGrp|Animation|Deformation|ForceWeightNormalize", false))
        NormalizeSkinWeights(geometry);
    if (parented)
        AddSkinDetail(mManager, kUnexpectedSkinHierarchyCategory,
                      VString("The skin ") + node->GetName() + " is parented to the deforming bone " + parentName +
                          ". This skin may not deform as expected.");

    // The names of the links and points are the library's strings, which
    // come out empty when memory runs short (here or where the import made
    // the nodes): selections and a binding given such names would take the
    // wrong things and fail in false words. The import fails short of memory.
    if (!NothingLostToMemory())
        throw std::bad_alloc();
    // newSkinCluster below names neither links nor points and so depends on the selection. It is
    // emptied first, then given the links and after them the points.
    RunSkinCommand("select -cl");
    RunSkinCommand(HString("select -tgl ") + linkArgument.Buffer());
    const HString fullPath = path.fullPathName();
    VString selection;
    // Surfaces name their CVs by two indices, other geometry its vertices by one. The text is kept
    // in selection, because the weight commands at the end need the same points again.
    if (attributeType == VQmtNodeAttribute::eNurbsSurface) {
        VString prefix = VString(fullPath.asChar()) + ".cv";
        BuildSelectCommandArgFromElementCV(selection, marks, prefix, node->GetNurbsSurface());
    } else {
        VString prefix = VString(fullPath.asChar()) + ".vtx";
        VArrayTemplate<ElementRange*> runs;
        // Tied to the list before it is filled, so that runs already added are also covered if
        // GroupElementsByRange throws.
        const VOwnedPointers<ElementRange> owned(runs);
        GroupElementsByRange(marks, runs);
        BuildSelectCommandArgFromElementRange(selection, runs, prefix);
    }
    // Checked a second time because the text with the points was built after the first check.
    if (!NothingLostToMemory())
        throw std::bad_alloc();
    RunSkinCommand(HString("select -tgl ") + selection.Buffer());

    const bool nullsAsJoints = GeometryImportOption("Import|IncludeGrp|Animation|DeformNullsAsJoints", false);
    // The option that includes transforms is used when some link is no skeleton and nulls are not
    // to be taken as joints. In the other cases the host is told to use the selected bones.
    const char* options =
        !allJoints && !nullsAsJoints ? "-toSkeletonAndTransforms -mi 5 -dr 4" : "-toSelectedBones -mi 5 -dr 4";
    HCommandResult created;
    RunSkinCommand(HString("newSkinCluster \"") + options + "\"", &created);
    HStringArray createdNames;
    created.getResult(createdNames);
    // The first name returned is taken as the skin cluster's. It is needed below to pick this
    // cluster and not another one upstream of the same shape.
    const HString skinName = createdNames.length() > 0 ? createdNames[0] : HString("");
    RunSkinCommand("select -cl");

    // The new skin cluster, found upstream of the shapes under the transform.
    HDagPath transformPath;
    HDagPath::getAPathTo(shapePath.transform(), transformPath);
    HObject skinNode;
    bool found = false;
    // Children are tried from the last to the first until the name is found. The count is made
    // signed so that the loop can end below 0, also when there are no children.
    for (int c = static_cast<int>(transformPath.childCount()) - 1; c >= 0 && !found; --c)
        found = QmtHoxaUtility::GetDependencyOfThisTypeAndName(transformPath.child(static_cast<unsigned int>(c)),
                                                               HFn::kSkinClusterFilter, skinName.asChar(), skinNode, 1,
                                                               HFn::kInvalid);
    if (!found) {
        // The name is reported and the import goes on; this skin keeps whatever the host made of
        // it.
        AddSkinDetail(mManager, kMissingSkinClusterCategory, VString(skinName.asChar()));
        return;
    }
    HStatus status;
    HFnSkinCluster skinCluster(skinNode, &status);
    if (!status) {
        status.perror("Cannot find smooth binding node.");
        return;
    }

    // Influence matching: the host may have bound more influences than the
    // file has clusters.
    std::vector<int> weightIndex(static_cast<size_t>(count));
    std::vector<int> matrixIndex(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i)
        weightIndex[static_cast<size_t>(i)] = matrixIndex[static_cast<size_t>(i)] = i;
    HPlug bindPreMatrix;
    QmtHoxaUtility::GetPlug(skinCluster, "bindPreMatrix", bindPreMatrix);
    const int influenceCount = static_cast<int>(bindPreMatrix.numElements());
    // With fewer influences than links there is no place for each link's matrix and weights, so
    // the skin is left as the host created it.
    if (count > influenceCount)
        return;
    if (count < influenceCount) {
        // Example for this branch: links A and B, influences A, X, B. Matrix indices become 0 and
        // 2, X is removed, the list is then A, B, and the weight indices become 0 and 1.
        const std::vector<std::string> before = Influences(fullPath);
        if (before.size() == 1 && before[0] == "\n")
            return;
        std::vector<std::pair<std::string, int>> sorted;
        for (int i = 0; i < count; ++i)
            sorted.emplace_back(links[static_cast<size_t>(i)], i);
        std::sort(sorted.begin(), sorted.end());
        HString edit("skinCluster -e ");
        for (size_t j = 0; j < before.size(); ++j) {
            const auto at = std::find_if(sorted.begin(), sorted.end(), [&](const std::pair<std::string, int>& item) {
                return item.first == before[j];
            });
            // Positions are taken from the list before the removal, because the elements of
            // bindPreMatrix are addressed by these numbers afterwards, gaps included.
            if (at != sorted.end()) {
                matrixIndex[static_cast<size_t>(at->second)] = static_cast<int>(j);
                // A matched link is taken out, so a name that came up again among the influences
                // would count as surplus.
                sorted.erase(at);
            } else
                edit += HString("-ri ") + QmtHoxaHxl::Quote(before[j].c_str()) + " ";
        }
        RunSkinCommand(edit + QmtHoxaHxl::Quote(fullPath));
        // The removal shortens the list, and setWeights counts in the shortened one, so the names
        // have to be asked for again.
        const std::vector<std::string> after = Influences(fullPath);
        if (after.size() == 1 && after[0] == "\n")
            return;
        for (int i = 0; i < count; ++i) {
            const auto at = std::find(after.begin(), after.end(), links[static_cast<size_t>(i)]);
            // A link that is no longer among the influences gets -1, and its weights are skipped
            // in the last loop.
            weightIndex[static_cast<size_t>(i)] = at != after.end() ? static_cast<int>(at - after.begin()) : -1;
        }
    }

    // Geometry and bind matrices.
    VQmtMatrix geometryMatrix;
    HFnTransform transform(path);
    // The current transform is the default for the bind matrix of the geometry. If the pose is
    // wanted but does not hold the node, BindPoseMatrixOf leaves this value in place.
    QmtHoxaUtility::GetHFnTransformNode(transform, geometryMatrix, true);
    if (matrixFromPose)
        BindPoseMatrixOf(mScene, node, geometryMatrix);
    HPlug geomMatrix;
    if (QmtHoxaUtility::GetPlug(skinCluster, "geomMatrix", geomMatrix))
        QmtHoxaUtility::SetPlugMatrix(geomMatrix, reinterpret_cast<const double*>(&geometryMatrix), true);
    // Computed once for all links, from the same matrix that was just written to geomMatrix.
    const VQmtXMatrix geometryInverse = ToXMatrix(geometryMatrix).Inverse();
    for (int i = 0; i < count; ++i) {
        VQmtCluster* cluster = bound[i];
        QmtHoxaNode* link = static_cast<QmtHoxaNode*>(cluster->GetLink());
        VQmtXMatrix linkMatrix;
        VQmtXMatrix geometryAtBind;
        cluster->GetTransformLinkMatrix(linkMatrix);
        cluster->GetTransformMatrix(geometryAtBind);
        // The file's geometry matrix at bind time may differ from the one set in the host, and the
        // last two factors make up for that. If they are equal they cancel and the inverse link
        // matrix is left: a link moved by 5 in x gives a move of -5.
        VQmtXMatrix q = linkMatrix.Inverse() * geometryAtBind * geometryInverse;
        VQmtMatrix linkPose;
        // With a pose the link's inverse pose matrix is used directly, and the bindPose plug of
        // the link is not written.
        if (matrixFromPose && BindPoseMatrixOf(mScene, link, linkPose))
            q = ToXMatrix(linkPose).Inverse();
        else {
            HFnDagNode linkNode(*link->GetDagPath());
            HStatus found2;
            const HPlug bindPose = linkNode.findPlug("bindPose", false, &found2);
            // The plug gets the inverse of q, so that bindPose and bindPreMatrix stay inverse to
            // each other. Links without such a plug are passed over.
            if (found2)
                QmtHoxaUtility::SetPlugMatrix(bindPose, q.Inverse().Raw(), false);
        }
        // Addressed by logical index, since removed influences can leave gaps in the array.
        const HPlug element =
            bindPreMatrix.elementByLogicalIndex(static_cast<unsigned int>(matrixIndex[static_cast<size_t>(i)]));
        QmtHoxaUtility::SetPlugMatrix(element, q.Raw(), true);
    }

    // Weights: every link's weight to 0 on the skinned points, then each
    // cluster's own weights without normalisation, then one normalisation.
    const HString skin = skinCluster.name();
    const HString selectionText(selection.Buffer());
    RunSkinCommand(HString("setAttr ") + QmtHoxaHxl::Quote(skin + ".normalizeWeights") + " 1; ");
    RunSkinCommand(HString("skinPercent -normalize false ") + QmtHoxaHxl::Quote(skin) + " " + selectionText);
    // Normalizing has to be off before the weights are cleared: with it on, weights could not all
    // stay at 0, because they would be brought back to a sum of one.
    RunSkinCommand(HString("setAttr ") + QmtHoxaHxl::Quote(skin + ".normalizeWeights") + " 0; ");
    RunSkinCommand(HString("select -r ") + QmtHoxaHxl::Quote(shapePath.partialPathName()));
    HString zero("skinPercent ");
    // One command names all links, for example skinPercent -tv "a" 0 -tv "b" 0 "skin1". It acts on
    // the selection made just before, so the two must stay together.
    for (int i = 0; i < count; ++i)
        zero += HString("-tv ") + QmtHoxaHxl::Quote(links[static_cast<size_t>(i)].c_str()) + " 0 ";
    RunSkinCommand(zero + QmtHoxaHxl::Quote(skin));
    RunSkinCommand("select -cl");
    RunSkinCommand(HString("select -tgl ") + selectionText);
    RunSkinCommand(HString("setAttr ") + QmtHoxaHxl::Quote(skin + ".normalizeWeights") + " 0");
    for (int i = 0; i < count; ++i) {
        const std::string pass =
            std::string(shortName.Buffer()) + " : Pass " + std::to_string(i + 1) + " of " + std::to_string(count);
        QmtHoxaProgressMeter::Activate(pass.c_str());
        // Normalizing stays off during the passes, as a point's sum is complete only after the
        // last one. With weights 0.3 and 0.7 from two clusters, normalizing after the first pass
        // would already turn 0.3 into 1.
        if (weightIndex[static_cast<size_t>(i)] >= 0)
            SetHoxaSmoothBindingHoxaParameter(node, bound[i], weightIndex[static_cast<size_t>(i)], skinCluster, false);
    }
    // Switched on again only now that each cluster has written its weights; the command after it
    // then brings the sums to one over the selected points.
    RunSkinCommand(HString("setAttr ") + QmtHoxaHxl::Quote(skin + ".normalizeWeights") + " 1");
    RunSkinCommand(HString("skinPercent -normalize true ") + QmtHoxaHxl::Quote(skin));
    // The selection is left empty, so the next skin does not start with the points of this one.
    RunSkinCommand("select -cl");
}
