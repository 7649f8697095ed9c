// The content of cluster and skin records, the older "Link" records of
// geometry blocks (from which clusters and a skin are made) and the cache
// file lookup, as versions 6 and 7 of the scene file hold them.
#include "vqmtio/qmt6/GeometryRecordReader.h"
#include "object/VQmtMadeObject.h"

#include "base/files/FileSystem.h"
#include "base/files/PathFunctions.h"
#include "base/math/VQmtXMatrix.h"
#include "base/math/VmKernels.h"
#include "object/VQmtSdkManager.h"
#include "scene/geometry/VQmtCache.h"
#include "scene/geometry/VQmtCluster.h"
#include "scene/geometry/VQmtGeometry.h"
#include "scene/geometry/VQmtSkin.h"
#include "vqmtio/fieldstream/VQmt.h"
#include "vqmtio/qmt6/Qmt6RecordValues.h"

#include <strings.h>
#include <vector>

namespace {
// The first 16 numbers of the named record (single values or an array),
// missing ones 0, when the record is there.
bool GrrReadMatrix(VQmt* stream, const char* name, VQmtXMatrix& matrix)
{
    // When the record is absent the matrix stays as the caller constructed it.
    std::vector<double> values;
    if (!qmt6::ReadNamedDoubles(stream, name, values))
        return false;
    // The resize both pads and cuts: 12 numbers gain four zeros at the end, 20 numbers lose their
    // last four.
    values.resize(16, 0.0);
    double* target = static_cast<double*>(matrix);
    for (int i = 0; i < 16; ++i)
        target[i] = values[static_cast<size_t>(i)];
    return true;
}

// first followed by second.
VQmtXMatrix GrrFollowedBy(const VQmtXMatrix& first, const VQmtXMatrix& second)
{
    VQmtXMatrix result;
    // The order of the arguments matters: second is passed ahead of first, and swapping them would
    // compose the other way round.
    VmAA(static_cast<double*>(result), static_cast<const double*>(second), static_cast<const double*>(first));
    return result;
}

// Turns a null string from the stream into an empty one, so that strcasecmp and the string
// constructors get a real string.
const char* GrrClusterText(const char* value)
{
    return value != nullptr ? value : "";
}
} // namespace

void GeometryRecordReader::ReadClusterContent(VQmtCluster& cluster)
{
    VQmt* stream = mStream;
    // Set up front, so that a cluster without a "Mode" record, or with a word other than the two
    // below, does not keep an earlier mode.
    cluster.SetLinkMode(VQmtCluster::eNORMALIZE);
    if (stream->FieldReadBegin("Mode")) {
        const char* mode = GrrClusterText(stream->FieldReadC());
        if (strcasecmp(mode, "Additive") == 0)
            cluster.SetLinkMode(VQmtCluster::eADDITIVE);
        else if (strcasecmp(mode, "Total1") == 0)
            cluster.SetLinkMode(VQmtCluster::eTOTAL1);
        stream->FieldReadEnd();
    }
    if (stream->FieldReadBegin("UserData")) {
        // The two reads take successive values of the record and must stay separate statements: as
        // arguments of one call their order would not be fixed.
        const VString id(GrrClusterText(stream->FieldReadC()));
        const VString data(GrrClusterText(stream->FieldReadC()));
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
    // With indices 4, 7, 9 and weights 0.5, 1 the third point gets weight 0; a fourth weight would
    // be cut off.
    weights.resize(indices.size(), 0.0);
    // Clearing first makes the record replace the points the cluster had instead of adding to
    // them.
    cluster.ClearControlPointIndices();
    for (size_t i = 0; i < indices.size(); ++i)
        cluster.AddControlPointIndex(indices[i], weights[i]);
}

void GeometryRecordReader::ReadClusterMatrices(VQmtCluster& cluster, bool readAssociateName)
{
    VQmt* stream = mStream;
    VQmtXMatrix transform;
    VQmtXMatrix link;
    GrrReadMatrix(stream, "Transform", transform);
    if (GrrReadMatrix(stream, "TransformLink", link))
        cluster.SetTransformLinkMatrix(link);
    cluster.SetTransformMatrix(transform);
    VQmtXMatrix cleanTransform;
    VQmtXMatrix cleanLink;
    // The cleaned forms come from reading back what was just set. The link has to be set before
    // this, or the composition would use the cluster's former link.
    cluster.GetTransformMatrix(cleanTransform);
    cluster.GetTransformLinkMatrix(cleanLink);
    VQmtXMatrix composed = GrrFollowedBy(cleanTransform, cleanLink);
    // This replaces the file's own transform, which was set above only to obtain its cleaned form.
    cluster.SetTransformMatrix(composed);

    if (stream->FieldReadBegin("AssociateModel")) {
        if (readAssociateName)
            cluster.SetAssociateModelName(VQmtObject::StripPrefix(GrrClusterText(stream->FieldReadC())).Buffer());
        if (stream->FieldReadBlockBegin()) {
            VQmtXMatrix associate;
            // This lookup happens inside the "AssociateModel" block, so it does not find the
            // cluster's own "Transform" read earlier.
            if (GrrReadMatrix(stream, "Transform", associate)) {
                cluster.SetTransformAssociateModelMatrix(associate);
                VQmtXMatrix cleanAssociate;
                cluster.GetTransformAssociateModelMatrix(cleanAssociate);
                VQmtXMatrix relative = GrrFollowedBy(cleanAssociate, cleanLink);
                cluster.SetTransformAssociateModelMatrix(relative);
            }
            // Block and field are closed in reverse order of opening, so that "TransformParent" is
            // looked up at the cluster's level again.
            stream->FieldReadBlockEnd();
        }
        stream->FieldReadEnd();
    }
    VQmtXMatrix parent;
    // The parent matrix is stored as read, without the link composed into it.
    if (GrrReadMatrix(stream, "TransformParent", parent))
        cluster.SetTransformParentMatrix(parent);
}

void GeometryRecordReader::ReadSkinRecords(VQmtSkin& skin)
{
    if (mStream->FieldReadBegin("Link_DeformAcuracy")) {
        skin.SetDeformAccuracy(mStream->FieldReadD());
        mStream->FieldReadEnd();
    }
}

bool GeometryRecordReader::ReadGeometryLinks(VQmtGeometry& geometry)
{
    if (!mReadLinks)
        return true;
    VQmt* stream = mStream;
    const int count = stream->FieldGetInstanceCount("Link");
    // Leaving here keeps a geometry without "Link" records from getting an empty skin.
    if (count < 1)
        return true;
    // The clusters go to the geometry's skin; a geometry without one gets
    // a new skin.
    VQmtSkin* skin = nullptr;
    if (geometry.GetDeformerCount(VQmtDeformer::eSKIN) > 0)
        skin = dynamic_cast<VQmtSkin*>(geometry.GetDeformer(0, VQmtDeformer::eSKIN));
    for (int i = 0; i < count; ++i) {
        // The loop ends at the first record that does not open; clusters added before it stay.
        if (!stream->FieldReadBegin("Link", i))
            break;
        VQmtMadeObject<VQmtCluster> cluster(VQmtCluster::Create(&mManager, ""));
        ReadLink(*cluster);
        stream->FieldReadEnd();
        // The skin is made at the first link and reused afterwards: three links give one skin with
        // three clusters.
        if (skin == nullptr) {
            VQmtMadeObject<VQmtSkin> made(VQmtSkin::Create(&mManager, ""));
            // The callback reports whether the geometry's root property really has the skin as a
            // source after the call, not merely that the call was made.
            skin = made.HandOn([&]() {
                geometry.AddDeformer(made.Get());
                return geometry.GetRootProperty().IsConnectedSrcObject(made.Get());
            });
        }
        cluster.HandOn([&]() {
            skin->AddCluster(cluster.Get());
            return skin->GetRootProperty().IsConnectedSrcObject(cluster.Get());
        });
    }
    return true;
}

bool GeometryRecordReader::ReadLink(VQmtCluster& cluster)
{
    VQmt* stream = mStream;
    // The name is a value of the record itself, so it is read before the block is opened.
    cluster.SetLinkName(VQmtObject::StripPrefix(GrrClusterText(stream->FieldReadC())).Buffer());
    if (stream->FieldReadBlockBegin()) {
        ReadClusterContent(cluster);
        ReadClusterMatrices(cluster, true);
        stream->FieldReadBlockEnd();
    }
    return true;
}

void GeometryRecordReader::RedirectCacheFile(VQmtCache& cache)
{
    VString relative;
    VString absolute;
    cache.GetCacheFileName(relative, absolute);
    // Without a relative name there is nothing to search for, and an absolute name that exists is
    // kept.
    if (relative.IsEmpty() || (!absolute.IsEmpty() && FileExist(absolute)))
        return;
    VString base(GrrClusterText(mStream->GetFullPath("")));
    if (base.IsEmpty() || GetIsRelativePath(base))
        base = ExtractDirectory(VFullPath(base));
    // A base of "/scenes" and a relative name "cache/a" are joined to "/scenes/cache/a" before
    // cleaning.
    const VString candidate = VCleanPath((base + "/" + relative).Buffer());
    // When the candidate does not exist either, the cache keeps both its names.
    if (FileExist(candidate))
        cache.SetCacheFileName(relative, candidate);
}
