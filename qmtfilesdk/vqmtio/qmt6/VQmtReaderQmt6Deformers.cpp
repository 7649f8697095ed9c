// "Deformer" objects (skins, clusters, vertex-cache deformers), "Cache"
// objects and the older "Link" records of geometry blocks, from which
// clusters and a skin are made: the shared geometry record reader reads
// their content (GeometryRecordReader).
#include "vqmtio/qmt6/VQmtReaderQmt6.h"

#include "scene/geometry/VQmtCache.h"
#include "scene/geometry/VQmtCluster.h"
#include "scene/geometry/VQmtGeometry.h"
#include "scene/geometry/VQmtSkin.h"
#include "scene/geometry/VQmtVertexCacheDeformer.h"
#include "vqmtio/fieldstream/VQmt.h"
#include "vqmtio/qmt6/GeometryRecordReader.h"

// ---- Clusters ------------------------------------------------------------------------------------

void VQmtReaderQmt6::ReadVQmtClusterContent(VQmtCluster& cluster)
{
    GeometryReader().ReadClusterContent(cluster);
}

void VQmtReaderQmt6::ReadVQmtClusterMatrices(VQmtCluster& cluster, bool readAssociateName)
{
    GeometryReader().ReadClusterMatrices(cluster, readAssociateName);
}

// Properties come first, then content, then matrices. The result tells only how the properties
// went, since the two later steps return nothing.
bool VQmtReaderQmt6::ReadVQmtCluster(VQmtCluster& cluster)
{
    VQmt* stream = Stream();
    // The version is read but its value is not used: each version takes the same path.
    stream->FieldReadI("Version", 100);
    const bool ok = ReadPropertiesAndFlags(&cluster, stream, true);
    ReadVQmtClusterContent(cluster);
    // Passing false leaves out the associate model's name, which this kind of record is not asked
    // for.
    ReadVQmtClusterMatrices(cluster, false);
    return ok;
}

bool VQmtReaderQmt6::ReadVQmtSkin(VQmtSkin& skin)
{
    VQmt* stream = Stream();
    stream->FieldReadI("Version", 100);
    const bool ok = ReadPropertiesAndFlags(&skin, stream, true);
    // The skin's own records are read even when its properties failed, and they do not change the
    // result.
    GeometryReader().ReadSkinRecords(skin);
    return ok;
}

// A vertex cache deformer is described by its properties alone, so the geometry record reader is
// not needed here.
bool VQmtReaderQmt6::ReadVQmtVertexCacheDeformer(VQmtVertexCacheDeformer& deformer)
{
    Stream()->FieldReadI("Version", 100);
    return ReadPropertiesAndFlags(&deformer, Stream(), true);
}

// ---- Older links ---------------------------------------------------------------------------------

bool VQmtReaderQmt6::ReadVQmtGeometryLinks(VQmtGeometry& geometry)
{
    // Unlike the cluster and skin methods above, the result here is the record reader's own, and
    // no properties are read first.
    return GeometryReader().ReadGeometryLinks(geometry);
}

bool VQmtReaderQmt6::ReadVQmtLink(VQmtCluster& cluster)
{
    return GeometryReader().ReadLink(cluster);
}

// ---- Caches --------------------------------------------------------------------------------------

bool VQmtReaderQmt6::ReadVQmtCache(VQmtCache& cache)
{
    VQmt* stream = Stream();
    stream->FieldReadI("Version", 100);
    const bool ok = ReadPropertiesAndFlags(&cache, stream, true);
    // This has to follow the property read, because it works on the cache as the file's properties
    // have filled it. It runs whether or not that read succeeded, and its outcome is not reported.
    GeometryReader().RedirectCacheFile(cache);
    return ok;
}
