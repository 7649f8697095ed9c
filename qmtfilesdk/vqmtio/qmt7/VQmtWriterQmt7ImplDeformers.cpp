// "Deformer" objects (skins, clusters, vertex-cache deformers) and "Cache"
// objects. Cluster matrices are written rebuilt from their translation,
// rotation and scaling, and relative to the link's matrix.
#include "vqmtio/qmt7/VQmtWriterQmt7Impl.h"

#include "base/math/VQmtXMatrix.h"
#include "object/VQmtDocument.h"
#include "scene/geometry/VQmtCache.h"
#include "scene/geometry/VQmtCluster.h"
#include "scene/geometry/VQmtSkin.h"
#include "scene/geometry/VQmtVertexCacheDeformer.h"
#include "scene/graph/VQmtNode.h"
#include "vqmtio/qmt6/Qmt6GeometryRecords.h"
#include "vqmtio/qmt7/Qmt7ArrayRecords.h"

namespace {
// The "Version" of deformer and cache records.
const int kQmt7DeformerVersion = 100;

} // namespace

// Makes three passes over the document, so the records stand grouped by kind: skins, then
// clusters, then vertex-cache deformers. Within a kind they keep the order that
// CollectObjectsByDepth gives.
bool VQmtWriterQmt7Impl::WriteDeformers(VQmtDocument* document)
{
    if (document == nullptr)
        return false;
    // Shared by the three passes, so hidden objects are skipped by the same rule in each. The
    // writer is passed in because the cast differs by kind.
    const auto each = [&](const kQmtClassId& classId, const auto& write) {
        for (VQmtObject* object : CollectObjectsByDepth(document, classId)) {
            if (!object->GetObjectFlags(VQmtObject::eHidden))
                write(object);
        }
    };
    // The cast picks the WriteQmtObject overload. It is unchecked and relies on the collection
    // holding only objects of the class id asked for, so the class id and the cast type have to be
    // changed together.
    each(VQmtSkin::ClassId, [&](VQmtObject* object) { WriteQmtObject(*static_cast<VQmtSkin*>(object)); });
    each(VQmtCluster::ClassId, [&](VQmtObject* object) { WriteQmtObject(*static_cast<VQmtCluster*>(object)); });
    each(VQmtVertexCacheDeformer::ClassId,
         [&](VQmtObject* object) { WriteQmtObject(*static_cast<VQmtVertexCacheDeformer*>(object)); });
    return true;
}

// A document without visible caches writes nothing and still gives true; only a null document
// gives false.
bool VQmtWriterQmt7Impl::WriteCaches(VQmtDocument* document)
{
    if (document == nullptr)
        return false;
    for (VQmtObject* object : CollectObjectsByDepth(document, VQmtCache::ClassId)) {
        if (!object->GetObjectFlags(VQmtObject::eHidden))
            WriteQmtObject(*static_cast<VQmtCache*>(object));
    }
    return true;
}

// WriteObjectRecord takes the content of the record as a callable, so the fields below are written
// from inside it.
bool VQmtWriterQmt7Impl::WriteQmtObject(VQmtSkin& skin)
{
    return WriteObjectRecord(&skin, "Deformer", nullptr, [&]() {
        VQmt* file = File();
        file->FieldWriteI("Version", kQmt7DeformerVersion);
        WriteVQmtObjectPropertiesAndFlags(&skin);
        file->FieldWriteBegin("Link_DeformAcuracy");
        file->FieldWriteD(skin.GetDeformAccuracy());
        file->FieldWriteEnd();
    });
}

bool VQmtWriterQmt7Impl::WriteQmtObject(VQmtVertexCacheDeformer& deformer)
{
    return WriteObjectRecord(&deformer, "Deformer", nullptr, [&]() {
        File()->FieldWriteI("Version", kQmt7DeformerVersion);
        WriteVQmtObjectPropertiesAndFlags(&deformer);
    });
}

bool VQmtWriterQmt7Impl::WriteQmtObject(VQmtCluster& cluster)
{
    return WriteObjectRecord(&cluster, "Deformer", nullptr, [&]() {
        VQmt* file = File();
        file->FieldWriteI("Version", kQmt7DeformerVersion);
        WriteVQmtObjectPropertiesAndFlags(&cluster);
        qmt6::WriteClusterModeAndUserData(file, cluster);

        // Always written, as empty arrays for a cluster without points.
        const int count = cluster.GetControlPointIndicesCount();
        const int* indices = cluster.GetControlPointIndices();
        const double* weights = cluster.GetControlPointWeights();
        // Both arrays must be there for either to be written with content. A cluster that counts
        // 12 indices but has no weights gets two empty arrays, so the lists keep the same length.
        const bool points = count > 0 && indices != nullptr && weights != nullptr;
        file->FieldWriteBegin("Indexes");
        file->FieldWriteArrayI(points ? count : 0, indices);
        file->FieldWriteEnd();
        file->FieldWriteBegin("Weights");
        file->FieldWriteArrayD(points ? count : 0, weights);
        file->FieldWriteEnd();

        // The matrices are worked out once, together with the two flags that tell which of the
        // optional records below are written.
        const qmt6::ClusterRecordMatrices matrices = qmt6::GetClusterRecordMatrices(cluster);
        qmt7::WriteDoubleArrayRecord(file, "Transform", 16, matrices.mTransform);
        qmt7::WriteDoubleArrayRecord(file, "TransformLink", 16, matrices.mLink);
        // The associate matrix reuses the record name "Transform". Its own block keeps it apart
        // from the cluster's "Transform" above.
        if (matrices.mWithAssociate) {
            file->FieldWriteBegin("AssociateModel");
            file->FieldWriteBlockBegin();
            qmt7::WriteDoubleArrayRecord(file, "Transform", 16, matrices.mAssociate);
            file->FieldWriteBlockEnd();
            file->FieldWriteEnd();
        }
        // Without a parent matrix the record is left out, not written with a default.
        if (matrices.mWithParent)
            qmt7::WriteDoubleArrayRecord(file, "TransformParent", 16, matrices.mParent);
    });
}

// Unlike the deformers, a cache passes the subtype name of its runtime class to the record. It
// shares their version constant, so a change to that number changes the cache records as well.
bool VQmtWriterQmt7Impl::WriteQmtObject(VQmtCache& cache)
{
    return WriteObjectRecord(&cache, "Cache", cache.GetRuntimeClassId().GetQmtFileSubTypeName(), [&]() {
        File()->FieldWriteI("Version", kQmt7DeformerVersion);
        WriteVQmtObjectPropertiesAndFlags(&cache);
    });
}
