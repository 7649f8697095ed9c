// "Deformer" objects (skins, clusters, vertex-cache deformers), "Cache"
// objects and the older "Link" records of geometry blocks, from which
// clusters and a skin are made.
#include "vqmtio/qmt6/VQmtReaderQmt6.h"

#include "base/files/FileSystem.h"
#include "base/files/PathFunctions.h"
#include "base/math/VQmtXMatrix.h"
#include "base/math/VmKernels.h"
#include "scene/geometry/VQmtCache.h"
#include "scene/geometry/VQmtCluster.h"
#include "scene/geometry/VQmtGeometry.h"
#include "scene/geometry/VQmtSkin.h"
#include "scene/geometry/VQmtVertexCacheDeformer.h"
#include "vqmtio/fieldstream/VQmt.h"
#include "vqmtio/qmt6/Qmt6RecordValues.h"

#include <strings.h>
#include <vector>

namespace {
// The 16 numbers of the named record, when the record is there.
bool ReadMatrix(VQmt* stream, const char* name, VQmtXMatrix& matrix)
{
    if (!stream->FieldReadBegin(name))
        return false;
    double* values = static_cast<double*>(matrix);
    for (int i = 0; i < 16; ++i)
        values[i] = stream->FieldReadD();
    stream->FieldReadEnd();
    return true;
}

// first followed by second.
VQmtXMatrix FollowedBy(const VQmtXMatrix& first, const VQmtXMatrix& second)
{
    VQmtXMatrix result;
    VmAA(static_cast<double*>(result), static_cast<const double*>(second), static_cast<const double*>(first));
    return result;
}

const char* ClusterText(const char* value)
{
    return value != nullptr ? value : "";
}
} // namespace

// ---- Clusters ------------------------------------------------------------------------------------

// The records a cluster object and an older link share: mode, user data,
// indices and weights.
void VQmtReaderQmt6::ReadVQmtClusterContent(VQmtCluster& cluster)
{
    VQmt* stream = Stream();
    cluster.SetLinkMode(VQmtCluster::eNORMALIZE);
    if (stream->FieldReadBegin("Mode")) {
        const char* mode = ClusterText(stream->FieldReadC());
        if (strcasecmp(mode, "Additive") == 0)
            cluster.SetLinkMode(VQmtCluster::eADDITIVE);
        else if (strcasecmp(mode, "Total1") == 0)
            cluster.SetLinkMode(VQmtCluster::eTOTAL1);
        stream->FieldReadEnd();
    }
    if (stream->FieldReadBegin("UserData")) {
        const VString id(ClusterText(stream->FieldReadC()));
        const VString data(ClusterText(stream->FieldReadC()));
        cluster.SetUserData(id, data);
        stream->FieldReadEnd();
    }
    // As many weights as indices: missing weights are 0, extra ones are
    // not read.
    std::vector<int> indices;
    std::vector<double> weights;
    qmt6::ReadNamedInts(stream, "Indexes", indices);
    if (!indices.empty())
        qmt6::ReadNamedDoubles(stream, "Weights", weights);
    weights.resize(indices.size(), 0.0);
    cluster.ClearControlPointIndices();
    for (size_t i = 0; i < indices.size(); ++i)
        cluster.AddControlPointIndex(indices[i], weights[i]);
}

// The transform becomes its cleaned form followed by the cleaned link;
// the associate model's matrix, when given, the same way.
void VQmtReaderQmt6::ReadVQmtClusterMatrices(VQmtCluster& cluster, bool readAssociateName)
{
    VQmt* stream = Stream();
    VQmtXMatrix transform;
    VQmtXMatrix link;
    ReadMatrix(stream, "Transform", transform);
    if (ReadMatrix(stream, "TransformLink", link))
        cluster.SetTransformLinkMatrix(link);
    cluster.SetTransformMatrix(transform);
    VQmtXMatrix cleanTransform;
    VQmtXMatrix cleanLink;
    cluster.GetTransformMatrix(cleanTransform);
    cluster.GetTransformLinkMatrix(cleanLink);
    VQmtXMatrix composed = FollowedBy(cleanTransform, cleanLink);
    cluster.SetTransformMatrix(composed);

    if (stream->FieldReadBegin("AssociateModel")) {
        if (readAssociateName)
            cluster.SetAssociateModelName(VQmtObject::StripPrefix(ClusterText(stream->FieldReadC())).Buffer());
        if (stream->FieldReadBlockBegin()) {
            VQmtXMatrix associate;
            if (ReadMatrix(stream, "Transform", associate)) {
                cluster.SetTransformAssociateModelMatrix(associate);
                VQmtXMatrix cleanAssociate;
                cluster.GetTransformAssociateModelMatrix(cleanAssociate);
                VQmtXMatrix relative = FollowedBy(cleanAssociate, cleanLink);
                cluster.SetTransformAssociateModelMatrix(relative);
            }
            stream->FieldReadBlockEnd();
        }
        stream->FieldReadEnd();
    }
    VQmtXMatrix parent;
    if (ReadMatrix(stream, "TransformParent", parent))
        cluster.SetTransformParentMatrix(parent);
}

bool VQmtReaderQmt6::ReadVQmtCluster(VQmtCluster& cluster)
{
    VQmt* stream = Stream();
    stream->FieldReadI("Version", 100);
    const bool ok = ReadPropertiesAndFlags(&cluster, stream, true);
    ReadVQmtClusterContent(cluster);
    ReadVQmtClusterMatrices(cluster, false);
    return ok;
}

bool VQmtReaderQmt6::ReadVQmtSkin(VQmtSkin& skin)
{
    VQmt* stream = Stream();
    stream->FieldReadI("Version", 100);
    const bool ok = ReadPropertiesAndFlags(&skin, stream, true);
    if (stream->FieldReadBegin("Link_DeformAcuracy")) {
        skin.SetDeformAccuracy(stream->FieldReadD());
        stream->FieldReadEnd();
    }
    return ok;
}

bool VQmtReaderQmt6::ReadVQmtVertexCacheDeformer(VQmtVertexCacheDeformer& deformer)
{
    Stream()->FieldReadI("Version", 100);
    return ReadPropertiesAndFlags(&deformer, Stream(), true);
}

// ---- Older links ---------------------------------------------------------------------------------

bool VQmtReaderQmt6::ReadVQmtGeometryLinks(VQmtGeometry& geometry)
{
    if (!GetOptionBool("LINK", true))
        return true;
    VQmt* stream = Stream();
    const int count = stream->FieldGetInstanceCount("Link");
    if (count < 1)
        return true;
    // The clusters go to the geometry's skin; a geometry without one gets
    // a new skin.
    VQmtSkin* skin = nullptr;
    if (geometry.GetDeformerCount(VQmtDeformer::eSKIN) > 0)
        skin = dynamic_cast<VQmtSkin*>(geometry.GetDeformer(0, VQmtDeformer::eSKIN));
    for (int i = 0; i < count; ++i) {
        if (!stream->FieldReadBegin("Link", i))
            break;
        VQmtCluster* cluster = VQmtCluster::Create(&mManager, "");
        ReadVQmtLink(*cluster);
        stream->FieldReadEnd();
        if (skin == nullptr) {
            skin = VQmtSkin::Create(&mManager, "");
            geometry.AddDeformer(skin);
        }
        skin->AddCluster(cluster);
    }
    return true;
}

bool VQmtReaderQmt6::ReadVQmtLink(VQmtCluster& cluster)
{
    VQmt* stream = Stream();
    cluster.SetLinkName(VQmtObject::StripPrefix(ClusterText(stream->FieldReadC())).Buffer());
    if (stream->FieldReadBlockBegin()) {
        ReadVQmtClusterContent(cluster);
        ReadVQmtClusterMatrices(cluster, true);
        stream->FieldReadBlockEnd();
    }
    return true;
}

// ---- Caches --------------------------------------------------------------------------------------

bool VQmtReaderQmt6::ReadVQmtCache(VQmtCache& cache)
{
    VQmt* stream = Stream();
    stream->FieldReadI("Version", 100);
    const bool ok = ReadPropertiesAndFlags(&cache, stream, true);

    // A cache file missing at its absolute name is looked for under its
    // relative name beside the scene file.
    VString relative;
    VString absolute;
    cache.GetCacheFileName(relative, absolute);
    if (relative.IsEmpty() || (!absolute.IsEmpty() && FileExist(absolute)))
        return ok;
    VString base(ClusterText(stream->GetFullPath("")));
    if (base.IsEmpty() || GetIsRelativePath(base))
        base = ExtractDirectory(VFullPath(base));
    const VString candidate = VCleanPath((base + "/" + relative).Buffer());
    if (FileExist(candidate))
        cache.SetCacheFileName(relative, candidate);
    return ok;
}
