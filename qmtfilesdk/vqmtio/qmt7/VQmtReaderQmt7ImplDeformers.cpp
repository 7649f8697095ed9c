// "Deformer" objects (skins, clusters, vertex-cache deformers), "Cache"
// objects and the older "Link" records of geometry blocks on reading, by
// the record reader shared with version 6 (GeometryRecordReader).
#include "vqmtio/qmt7/VQmtReaderQmt7Impl.h"

#include "scene/geometry/VQmtCache.h"
#include "scene/geometry/VQmtCluster.h"
#include "scene/geometry/VQmtGeometry.h"
#include "scene/geometry/VQmtSkin.h"
#include "scene/geometry/VQmtVertexCacheDeformer.h"
#include "scene/graph/VQmtNode.h"
#include "scene/graph/VQmtScene.h"
#include "vqmtio/fieldstream/VQmt.h"
#include "vqmtio/qmt6/GeometryRecordReader.h"
#include "vqmtio/qmt6/Qmt6WriterObjects.h"

// Reads skins, clusters, vertex-cache deformers and caches, with their own properties first and
// the geometry record reader for the content that is not a property. The older link records go to
// that reader directly. FinishGeometry works on the whole scene afterwards and expects the
// clusters to have their link nodes already.
bool VQmtReaderQmt7Impl::ReadVQmtSkin(VQmtSkin& skin)
{
    Stream()->FieldReadI("Version", 100);
    ReadPropertiesAndFlags(&skin);
    GeometryReader(skin).ReadSkinRecords(skin);
    return true;
}

bool VQmtReaderQmt7Impl::ReadVQmtCluster(VQmtCluster& cluster)
{
    Stream()->FieldReadI("Version", 100);
    ReadPropertiesAndFlags(&cluster);
    // One reader serves both calls, so the content and the matrices of a cluster are read through
    // the same object.
    GeometryRecordReader reader = GeometryReader(cluster);
    reader.ReadClusterContent(cluster);
    reader.ReadClusterMatrices(cluster, false);
    return true;
}

bool VQmtReaderQmt7Impl::ReadVQmtVertexCacheDeformer(VQmtVertexCacheDeformer& deformer)
{
    Stream()->FieldReadI("Version", 100);
    // The result of reading the properties is passed on here, while the skin, cluster and cache
    // methods return true regardless.
    return ReadPropertiesAndFlags(&deformer);
}

bool VQmtReaderQmt7Impl::ReadVQmtCache(VQmtCache& cache)
{
    Stream()->FieldReadI("Version", 100);
    ReadPropertiesAndFlags(&cache);
    // Comes after the properties, so that the redirection works on the cache as the file describes
    // it.
    GeometryReader(cache).RedirectCacheFile(cache);
    return true;
}

bool VQmtReaderQmt7Impl::ReadVQmtGeometryLinks(VQmtGeometry& geometry)
{
    return GeometryReader(geometry).ReadGeometryLinks(geometry);
}

bool VQmtReaderQmt7Impl::ReadVQmtLink(VQmtCluster& cluster)
{
    return GeometryReader(cluster).ReadLink(cluster);
}

void VQmtReaderQmt7Impl::FinishGeometry(VQmtScene& scene)
{
    RebuildTrimRegions(scene);
    // A cluster knows its link node and its associate model by name too.
    for (VQmtCluster* cluster : qmt6::SourceObjectsOf<VQmtCluster>(scene)) {
        if (cluster == nullptr)
            continue;
        const VQmtNode* link = cluster->GetLink();
        // Only an empty name is filled. A cluster linked to node "Hip" with no link name gets
        // "Hip", while a name already present stays even if it differs from the node's.
        if (link != nullptr && cluster->GetLinkName().IsEmpty())
            cluster->SetLinkName(link->GetName());
        const VQmtNode* model = cluster->GetAssociateModel();
        if (model != nullptr && cluster->GetAssociateModelName().IsEmpty())
            cluster->SetAssociateModelName(model->GetName());
    }
}
