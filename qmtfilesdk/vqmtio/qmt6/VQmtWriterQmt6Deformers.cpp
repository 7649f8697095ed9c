// "Deformer" objects (skins, clusters, vertex-cache deformers) and "Cache"
// objects. Cluster matrices are written rebuilt from their translation,
// rotation and scaling, and relative to the link's matrix.
#include "vqmtio/qmt6/VQmtWriterQmt6.h"

#include "base/math/VQmtXMatrix.h"
#include "scene/geometry/VQmtCache.h"
#include "scene/geometry/VQmtCluster.h"
#include "scene/geometry/VQmtSkin.h"
#include "scene/geometry/VQmtVertexCacheDeformer.h"
#include "scene/graph/VQmtNode.h"
#include "scene/graph/VQmtScene.h"
#include "vqmtio/fieldstream/VQmt.h"
#include "vqmtio/qmt6/Qmt6GeometryRecords.h"
#include "vqmtio/qmt6/Qmt6WriterObjects.h"

// Skins, clusters and vertex-cache deformers all go under the same "Deformer" record name, one
// kind after the other. The results of the single writers are not collected, so the return value
// is true in every case.
bool VQmtWriterQmt6::WriteDeformers(VQmtScene& scene)
{
    for (VQmtSkin* skin : qmt6::SourceObjectsOf<VQmtSkin>(scene))
        WriteObjectRecord(skin, "Deformer", [&] { WriteVQmtSkin(*skin); });
    for (VQmtCluster* cluster : qmt6::SourceObjectsOf<VQmtCluster>(scene))
        WriteObjectRecord(cluster, "Deformer", [&] { WriteVQmtCluster(*cluster); });
    for (VQmtVertexCacheDeformer* deformer : qmt6::SourceObjectsOf<VQmtVertexCacheDeformer>(scene))
        WriteObjectRecord(deformer, "Deformer", [&] { WriteVQmtVertexCacheDeformer(*deformer); });
    return true;
}

bool VQmtWriterQmt6::WriteVQmtSkin(VQmtSkin& skin)
{
    WriteVersionAndProperties(skin, 100);
    const double accuracy = skin.GetDeformAccuracy();
    // The spelling of this record name is part of the file format. The call takes an array and a
    // length, hence the local variable and the count of 1.
    File()->FieldWriteDn("Link_DeformAcuracy", &accuracy, 1);
    return true;
}

bool VQmtWriterQmt6::WriteVQmtVertexCacheDeformer(VQmtVertexCacheDeformer& deformer)
{
    return WriteVersionAndProperties(deformer, 100);
}

bool VQmtWriterQmt6::WriteVQmtCluster(VQmtCluster& cluster)
{
    VQmt* file = File();
    WriteVersionAndProperties(cluster, 100);
    qmt6::WriteClusterModeAndUserData(file, cluster);

    // One count serves both lists, so entry i of "Weights" belongs to entry i of "Indexes". A null
    // array still produces its record, only without values.
    const int count = cluster.GetControlPointIndicesCount();
    const int* indices = cluster.GetControlPointIndices();
    const double* weights = cluster.GetControlPointWeights();
    file->FieldWriteBegin("Indexes");
    for (int i = 0; i < count && indices != nullptr; ++i)
        file->FieldWriteI(indices[i]);
    file->FieldWriteEnd();
    file->FieldWriteBegin("Weights");
    for (int i = 0; i < count && weights != nullptr; ++i)
        file->FieldWriteD(weights[i]);
    file->FieldWriteEnd();

    // The matrices are all computed before the first is written. "Transform" and "TransformLink"
    // are written every time, with 16 numbers each, while the associate and parent matrices appear
    // only when their flags are set.
    const qmt6::ClusterRecordMatrices matrices = qmt6::GetClusterRecordMatrices(cluster);
    file->FieldWriteDn("Transform", matrices.mTransform, 16);
    file->FieldWriteDn("TransformLink", matrices.mLink, 16);
    if (matrices.mWithAssociate) {
        file->FieldWriteBegin("AssociateModel");
        file->FieldWriteBlockBegin();
        file->FieldWriteDn("Transform", matrices.mAssociate, 16);
        file->FieldWriteBlockEnd();
        file->FieldWriteEnd();
    }
    if (matrices.mWithParent)
        file->FieldWriteDn("TransformParent", matrices.mParent, 16);
    return true;
}

// "Cache"
bool VQmtWriterQmt6::WriteVQmtCache(VQmtCache& cache)
{
    // Opens its own record, unlike the deformer writers above, whose record is opened by
    // WriteDeformers. It can therefore be called directly for a single cache.
    return WriteObjectRecord(&cache, "Cache", [&] { WriteVersionAndProperties(cache, 100); });
}

bool VQmtWriterQmt6::WriteCaches(VQmtScene& scene)
{
    for (VQmtCache* cache : qmt6::SourceObjectsOf<VQmtCache>(scene))
        WriteVQmtCache(*cache);
    return true;
}
