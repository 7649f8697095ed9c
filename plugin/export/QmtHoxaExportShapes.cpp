// Blend shapes: each weight slider of a base becomes a shape channel of the
// base's geometry, with the target's points (or the stored offsets of a
// deleted target) and the slider's animation. Exported target objects are
// removed from the scene before it is written.

#include "export/QmtHoxaExport.h"
#include "scene/graph/VQmtNodeWalk.h"

#include "animation/fcurve/VFCurve.h"
#include "api/HDoubleArray.h"
#include "api/HFnBlendShapeDeformer.h"
#include "api/HFnDependencyNode.h"
#include "api/HPlug.h"
#include "api/HPlugArray.h"
#include "api/HIntArray.h"
#include "convert/HoxaShapeUtility.h"
#include "core/QmtHoxaNode.h"
#include "export/QmtHoxaCurveHolder.h"
#include "scene/geometry/VQmtGeometry.h"
#include "scene/geometry/VQmtMesh.h"
#include "scene/geometry/VQmtNurbsSurface.h"
#include "scene/geometry/VQmtShape.h"
#include "scene/geometry/VQmtTrimNurbsSurface.h"
#include "scene/graph/VQmtScene.h"
#include "ui/QmtHoxaProgressMeter.h"

#include <cstdio>
#include <cstring>
#include <vector>

namespace {

// The same item number is used to find the connected target and to query the stored offsets, so
// both look at the same item of a slider.
const int kFullTargetItem = 6000;

// For a trimmed surface the shapes belong on the surface it trims. Base and target both go through
// here, so their points are compared on the same kind of geometry. The result can be null, and
// callers test for it.
VQmtGeometry* ShapeGeometry(QmtHoxaNode* node)
{
    if (node == nullptr)
        return nullptr;
    if (VQmtTrimNurbsSurface* trim = node->GetTrimNurbsSurface())
        return trim->GetNurbsSurface();
    return node->GetGeometry();
}

// Whether the geometry has a shape whose name's first blank-separated word
// is the name.
bool HasShapeNamed(VQmtGeometry* geometry, const VString& name)
{
    for (int i = 0; i < geometry->GetShapeCount(); ++i) {
        const char* shapeName = geometry->GetShapeName(i);
        if (shapeName == nullptr)
            continue;
        // A shape called "smile left" is compared as "smile". A name that itself contains a blank
        // can therefore never match.
        const char* blank = std::strchr(shapeName, ' ');
        const VString word =
            blank != nullptr ? VString(shapeName, static_cast<size_t>(blank - shapeName)) : VString(shapeName);
        if (word == name)
            return true;
    }
    return false;
}

// Puts the target of the slider's full-weight item first: the host lists
// a slider's targets by item, in-between targets before the full one.
void PutFullTargetFirst(const HObject& deformer, int base, int group, HObjectArray& targets)
{
    // With one target or none there is no order to change.
    if (targets.length() < 2)
        return;
    HFnDependencyNode blendShape(deformer);
    HPlug item = blendShape.findPlug(HString("inputTarget"))
                     .elementByLogicalIndex(static_cast<unsigned int>(base))
                     .child(blendShape.attribute(HString("inputTargetGroup")))
                     .elementByLogicalIndex(static_cast<unsigned int>(group))
                     .child(blendShape.attribute(HString("inputTargetItem")))
                     .elementByLogicalIndex(static_cast<unsigned int>(kFullTargetItem))
                     .child(blendShape.attribute(HString("inputGeomTarget")));
    // Only the connection coming into the item is of interest. If the item has none, the list
    // stays in the host's order.
    HPlugArray sources;
    if (item.isNull() || !item.connectedTo(sources, true, false) || sources.length() == 0)
        return;
    const HObject full = sources[0].node();
    // The full target changes places with the first one, so [half, full] becomes [full, half]. The
    // order matters because the targets of a slider share one channel name in SetShapeOnModels,
    // and once a shape of that name exists the later targets are skipped.
    for (unsigned int t = 1; t < targets.length(); ++t) {
        if (targets[t] == full) {
            const HObject first = targets[0];
            targets[0] = full;
            targets[t] = first;
            return;
        }
    }
}

// The search starts at the parent, so a node is not under itself, and a null node is under
// nothing.
bool IsUnder(const VQmtNode* node, const VQmtNode* ancestor)
{
    for (const VQmtNode* p = node != nullptr ? node->GetParent() : nullptr; p != nullptr; p = p->GetParent()) {
        if (p == ancestor)
            return true;
    }
    return false;
}

} // namespace

void QmtHoxaExport::ExportShape(QmtHoxaNode* root)
{
    // Parents first, the children of each from the last one, without
    // recursion.
    VQmtNodeWalk::PreOrderFromLastChild(root, [this](VQmtNode* each) {
        // The cast is unchecked, so the tree below the root must consist of QmtHoxaNode objects
        // only.
        QmtHoxaNode* node = static_cast<QmtHoxaNode*>(each);
        if (const HDagPath* stored = node->GetDagPath()) {
            // SetShapeOnModels takes a path it may modify, so it works on a copy and the node's
            // stored path stays as it is.
            HDagPath path(*stored);
            SetShapeOnModels(path, node);
        }
        QmtHoxaProgressMeter::Activate("");
    });
}

void QmtHoxaExport::SetShapeOnModels(HDagPath& path, QmtHoxaNode* node)
{
    // Only a node with a shape of its own, not rejected as a mesh, can
    // carry the blend shape that feeds that shape.
    if (node == nullptr || node->GetShapeIndex() < 0 || node->mMeshRejected ||
        static_cast<unsigned int>(node->GetShapeIndex()) >= path.childCount())
        return;
    // The shape index has been checked against the child count above, which this lookup relies on.
    const HObject shape = path.child(static_cast<unsigned int>(node->GetShapeIndex()));
    HObject deformer;
    if (!QmtHoxaUtility::GetDependencyOfThisType(shape, HFn::kBlendShape, deformer, 1, HFn::kInvalid))
        return;
    HStatus status;
    HFnBlendShapeDeformer blendShape(deformer, &status);
    if (!status)
        return;

    // Sliders, their weight indices, the weight plug and the bases.
    const unsigned int sliders = blendShape.numWeights();
    // The weight indices need not run without gaps, so they are fetched as a list instead of being
    // counted up from zero.
    HIntArray weightIndices;
    blendShape.weightIndexList(weightIndices);
    HPlug weightPlug;
    // A null weight plug is tolerated: the sliders below are then null as well, and the steps for
    // weight and animation are left out.
    QmtHoxaUtility::FindHoxaPlug(blendShape, weightPlug, eHoxaPlugWeight);
    HObjectArray bases;
    blendShape.getBaseObjects(bases);

    // One deformer can serve several bases. The position b is also the deformer's input index for
    // the target lookups below, so the base list must keep the host's order.
    for (int b = static_cast<int>(bases.length()) - 1; b >= 0; --b) {
        HDagPath basePath;
        HDagPath::getAPathTo(bases[static_cast<unsigned int>(b)], basePath);
        // Only the base that was exported as this node is handled here; the others get their turn
        // when the walk reaches their own nodes.
        if (GetNodeWithThisChildren(mRootNode, &basePath) != node)
            continue;
        HDagPath nodePath(path);
        // The matching base has been found, so giving up here leaves the whole node without
        // shapes. That is the case for objects in the vertex cache set.
        if (node->GetNodeAttribute() == nullptr || IsInVertexCacheSet(nodePath))
            return;
        VQmtGeometry* geometry = ShapeGeometry(node);
        if (geometry == nullptr)
            return;
        const VString nodeName(node->GetName());

        for (unsigned int w = 0; w < sliders && w < weightIndices.length(); ++w) {
            char progress[64];
            std::snprintf(progress, sizeof(progress), "processing %d of %d", static_cast<int>(w) + 1,
                          static_cast<int>(sliders));
            QmtHoxaProgressMeter::Activate(progress);
            HPlug slider = weightPlug.isNull() ? HPlug() : weightPlug.elementByPhysicalIndex(w);
            const VString sliderName(slider.isNull() ? "" : slider.name().asChar());
            // The position w and the weight index differ once there are gaps: with indices 0 and
            // 2, the second slider has w = 1 and group = 2. Targets and stored offsets are looked
            // up by group, the slider's plug by w.
            const int group = weightIndices[w];

            HObjectArray targets;
            blendShape.getTargets(bases[static_cast<unsigned int>(b)], group, targets);
            PutFullTargetFirst(deformer, b, group, targets);
            HoxaShapeUtility query;
            query.mBlendShape.setObject(deformer);
            query.mInputTargetIndex = b;
            query.mTargetGroupIndex = group;
            query.mTargetItemIndex = kFullTargetItem;

            // A slider with no target objects still gets one round, since its offsets may be
            // stored in the deformer.
            const unsigned int rounds = targets.length() > 0 ? targets.length() : 1;
            for (unsigned int t = 0; t < rounds; ++t) {
                QmtHoxaNode* targetNode = nullptr;
                HDagPath targetPath;
                if (targets.length() > 0 && HDagPath::getAPathTo(targets[t], targetPath))
                    targetNode = GetNodeWithThisChildren(mRootNode, &targetPath);
                // This tells the two sources of points apart: the geometry of a connected target,
                // or stored offsets. The query is set to the full item, so the answer does not
                // depend on t.
                const bool live = query.HasTargetConnection(nullptr);
                // A connected target has to be among the exported nodes, because its points are
                // read from there. Without a connection a missing node is no obstacle.
                if (targetNode == nullptr && live) {
                    const VString what =
                        targets.length() > 0
                            ? VString("The morph target object : ") +
                                  QmtHoxaUtility::MakeItReadable(VString(targetPath.fullPathName().asChar()))
                            : VString("The morph target object for weight slider : ") +
                                  QmtHoxaUtility::MakeItReadable(sliderName);
                    AddDetail(43, what + VString(" is not available in the scene.\\nIgnoring this target."));
                    continue;
                }
                // Targets are only noted here and stay in the scene, since another slider or base
                // may still read their points. RemoveTargetShapeGeometry must therefore run after
                // all shapes are made. The search keeps a node from being listed, and later
                // destroyed, twice.
                if (targetNode != nullptr && live && mTargetShapeNodes.Find(targetNode) < 0)
                    mTargetShapeNodes.Add(targetNode);

                // A slider name that begins with the node's name gets an "s" in front, so the two
                // cannot be equal: for a node "face", "faceSmile" becomes "sfaceSmile", while
                // "browUp" stays as it is.
                VString channelName = sliderName;
                if (!nodeName.IsEmpty() && std::strncmp(sliderName.Buffer(), nodeName.Buffer(), nodeName.GetLen()) == 0)
                    channelName = VString("s") + sliderName;
                // The channel name comes from the slider and not from the target, so after the
                // first target that makes a shape the remaining rounds of this slider end here.
                if (HasShapeNamed(geometry, channelName))
                    continue;

                // Stored offsets of a target whose geometry is gone.
                HDoubleArray offsets;
                HIntArray indices;
                if (!live) {
                    HStatus read;
                    VQmtNurbsSurface* surface = geometry->GetAttributeType() == VQmtNodeAttribute::eNurbsSurface
                                                    ? static_cast<VQmtNurbsSurface*>(geometry)
                                                    : nullptr;
                    // Surfaces pass their counts in both directions along with the query; other
                    // geometry is read without them.
                    if (surface != nullptr)
                        read = query.GetBlendTargetData(offsets, indices, surface->GetUCount(), surface->GetVCount());
                    else
                        read = query.GetBlendTargetData(offsets, indices);
                    // The read comes before the shape is created, so a failure here adds nothing
                    // to the geometry.
                    if (!read) {
                        AddDetail(44, VString("Baked blend shape target"));
                        continue;
                    }
                }

                VQmtShape* newShape = VQmtShape::Create(mScene, "");
                if (newShape == nullptr)
                    continue;
                const int channel = geometry->AddShape(newShape, channelName.Buffer());
                const int count = geometry->GetControlPointsCount();
                // The shape gets as many points as the base before its array is fetched, since
                // both branches below write to it by the base's point index.
                newShape->InitControlPoints(count);
                VQmtVector4* shapePoints = newShape->GetControlPoints();
                const VQmtVector4* basePoints = geometry->GetControlPoints();

                if (live) {
                    VQmtGeometry* targetGeometry = ShapeGeometry(targetNode);
                    // Points are matched purely by index, so the copy needs a target with exactly
                    // as many points as the base.
                    if (targetGeometry == nullptr || count == 0 || targetGeometry->GetControlPointsCount() != count) {
                        AddDetail(44, VString("The morph target object : ") +
                                          QmtHoxaUtility::MakeItReadable(VString(targetPath.fullPathName().asChar())) +
                                          VString(" vertex count does not match the base object vertex count.\\nThe "
                                                  "target will not be exported.\\nIgnoring this target."));
                        continue;
                    }
                    const double* targetPivot = targetNode->GetRelativePivot();
                    const double* ownPivot = node->GetRelativePivot();
                    const VQmtVector4* targetPoints = targetGeometry->GetControlPoints();
                    for (int i = 0; i < count; ++i) {
                        shapePoints[i] = targetPoints[i];
                        // Both sets of points are relative to their own pivots, so the difference
                        // moves the target's points to the base's pivot. With a target pivot of 5
                        // and an own pivot of 2, a coordinate of 1 becomes 1 + 5 - 2 = 4.
                        for (int axis = 0; axis < 3; ++axis)
                            shapePoints[i][axis] += targetPivot[axis] - ownPivot[axis];
                    }
                    VQmtLayerElementArrayTemplate<VQmtVector4>* normals = nullptr;
                    // Normals are taken over only when the base is a mesh and the target has
                    // normals to give.
                    if (node->GetNodeAttribute()->GetAttributeType() == VQmtNodeAttribute::eMesh &&
                        targetGeometry->GetNormals(&normals) && normals != nullptr)
                        newShape->InitNormals(targetGeometry);
                } else {
                    // Offsets for the listed points, only those of the geometry
                    // with their four numbers; the others keep the base point.
                    std::vector<bool> marked(static_cast<size_t>(count), false);
                    for (unsigned int n = 0; n < indices.length(); ++n) {
                        const int i = indices[n];
                        // Offsets come in groups of four: entry n = 2 uses numbers 8 to 10 and is
                        // accepted only if number 11 exists too. The fourth number is not applied.
                        if (i < 0 || i >= count || 4u * n + 3u >= offsets.length())
                            continue;
                        // Starting from the base point each time means that an index listed twice
                        // ends up with its last offset, not with the sum.
                        shapePoints[i] = basePoints[i];
                        shapePoints[i][0] += offsets[4 * n];
                        shapePoints[i][1] += offsets[4 * n + 1];
                        shapePoints[i][2] += offsets[4 * n + 2];
                        marked[static_cast<size_t>(i)] = true;
                    }
                    // Points that were not listed get the base position, so the shape does not
                    // move them.
                    for (int i = 0; i < count; ++i) {
                        if (!marked[static_cast<size_t>(i)])
                            shapePoints[i] = basePoints[i];
                    }
                }

                // The slider's weight and its animation, 0..1 as 0..100.
                double weight = 0.0;
                // A weight of 0.25 is stored as 25. If the value cannot be read, the default is
                // not set, but the animation below is still tried.
                if (!slider.isNull() && channel >= 0 && slider.getValue(weight))
                    geometry->SetDefaultShape(channel, 100.0 * weight);
                if (!slider.isNull() && channel >= 0) {
                    const QmtHoxaCurveHolder curve = QmtHoxaNewCurve();
                    // The factor of 100 matches the scale of the default weight above. The curve
                    // is a temporary one, which is why its keys are copied into the channel.
                    if (FillInScaledFCurve(slider, *curve, 100.0) != 0) {
                        if (VFCurve* target = geometry->GetShapeChannel(channel, true, "Take 001"))
                            target->CopyFrom(*curve);
                    }
                }
            }
        }
    }
}

// Empties the list from its end and destroys whole subtrees. If B lies under A and B comes up
// first, it is dropped from the list and goes when A is destroyed. If A comes up first, B is taken
// off the list before A is destroyed, so no pointer to a destroyed node is left in it.
void QmtHoxaExport::RemoveTargetShapeGeometry()
{
    while (mTargetShapeNodes.GetCount() > 0) {
        QmtHoxaNode* node = mTargetShapeNodes.GetLast();
        mTargetShapeNodes.RemoveLast();
        // Targets below this one go with it and leave the list first; a
        // target below one still listed goes with that one.
        bool underAnother = false;
        // Counting down keeps the remaining positions valid when an entry is removed.
        for (int i = mTargetShapeNodes.GetCount() - 1; i >= 0; --i) {
            if (IsUnder(mTargetShapeNodes[i], node))
                mTargetShapeNodes.RemoveAt(i);
            else
                underAnother = underAnother || IsUnder(node, mTargetShapeNodes[i]);
        }
        if (underAnother)
            continue;
        // Nothing keeps a path to the node or the nodes below it.
        for (int i = mNodeByPath.GetCount() - 1; i >= 0; --i) {
            const char* key = nullptr;
            auto* entry = reinterpret_cast<VQmtNode*>(mNodeByPath.GetFromIndex(i, &key));
            if (key != nullptr && (entry == node || IsUnder(entry, node)))
                mNodeByPath.Remove(key);
        }
        // The node is taken out of its parent first, so the parent does not keep a destroyed
        // child. A node without a parent is simply destroyed.
        if (VQmtNode* parent = node->GetParent())
            parent->RemoveChild(node);
        node->Destroy(true, false);
    }
}
