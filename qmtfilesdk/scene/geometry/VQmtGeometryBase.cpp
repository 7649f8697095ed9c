#include "scene/geometry/VQmtGeometryBase.h"

#include "object/VQmtSdkManager.h"
#include "object/VQmtStream.h"
#include "object/datatypes/QmtDataTypes.h"

#include <algorithm>
#include <climits>

namespace {

// The largest single-precision value: the start of the running corners.
const double kBBoxStart = 3.4028234663852886e38;

// Points read from a content block per transfer, so that a damaged count
// never allocates more than the stream really holds plus one chunk.
const int kPointsPerRead = 4096;

const int kPointSize = static_cast<int>(sizeof(VQmtVector4));

} // namespace

QMT_OBJECT_IMPLEMENT(VQmtGeometryBase)

VQmtGeometryBase::VQmtGeometryBase(VQmtSdkManager& manager, const char* name)
    : VQmtLayerContainer(manager, name)
{
}

VQmtGeometryBase::~VQmtGeometryBase()
{
    mControlPoints.Clear();
}

bool VQmtGeometryBase::ConstructProperties(bool forceSet)
{
    VQmtLayerContainer::ConstructProperties(forceSet);
    GetRootProperty().GetPropertyHandle().BeginCreateOrFindProperty();
    const qmtVectorTemplate3<double> zero(0.0, 0.0, 0.0);
    BBoxMin.StaticInit(this, "BBoxMin", DTDouble3, zero, forceSet);
    BBoxMax.StaticInit(this, "BBoxMax", DTDouble3, zero, forceSet);
    GetRootProperty().GetPropertyHandle().EndCreateOrFindProperty();
    return true;
}

int VQmtGeometryBase::Compare(VQmtObject* other, eQmtCompare mode)
{
    VQmtLayerContainer::Compare(other, mode);
    return 0;
}

// ---- Control points ----------------------------------------------------------------

bool VQmtGeometryBase::ResizeControlPoints(int count)
{
    if (count < 0) {
        count = 0;
    }
    const int old = mControlPoints.GetCount();
    if (count < old) {
        // The points given up read as zero should the array grow again.
        memset(static_cast<void*>(mControlPoints.GetArray() + count), 0,
               static_cast<size_t>(old - count) * sizeof(VQmtVector4));
    }
    return mControlPoints.SetCount(count);
}

void VQmtGeometryBase::InitControlPoints(int count)
{
    mControlPoints.Clear();
    if (count > 0) {
        ResizeControlPoints(count);
    }
}

void VQmtGeometryBase::SetControlPointAt(VQmtVector4& point, int index)
{
    if (index < 0) {
        return;
    }
    if (index >= mControlPoints.GetCount()) {
        if (index == INT_MAX || !ResizeControlPoints(index + 1)) {
            return;
        }
    }
    mControlPoints.SetAt(index, point);
}

int VQmtGeometryBase::GetControlPointsCount() const
{
    return mControlPoints.GetCount();
}

VQmtVector4* VQmtGeometryBase::GetControlPoints() const
{
    return mControlPoints.GetArray();
}

// ---- Bounding box ------------------------------------------------------------------

void VQmtGeometryBase::ComputeBBox()
{
    qmtVectorTemplate3<double> minimum(kBBoxStart, kBBoxStart, kBBoxStart);
    qmtVectorTemplate3<double> maximum(-kBBoxStart, -kBBoxStart, -kBBoxStart);
    const int count = mControlPoints.GetCount();
    const VQmtVector4* points = mControlPoints.GetArray();
    for (int i = 0; i < count; ++i) {
        for (int c = 0; c < 3; ++c) {
            minimum[c] = std::min(minimum[c], points[i][c]);
            maximum[c] = std::max(maximum[c], points[i][c]);
        }
    }
    if (count == 0) {
        minimum = qmtVectorTemplate3<double>(0.0, 0.0, 0.0);
        maximum = minimum;
    }
    BBoxMin.Set(minimum, true);
    BBoxMax.Set(maximum, true);
}

// ---- Content -----------------------------------------------------------------------

void VQmtGeometryBase::ContentClear()
{
    mControlPoints.Clear();
}

bool VQmtGeometryBase::ContentWriteTo(VQmtStream& stream) const
{
    const int count = mControlPoints.GetCount();
    if (stream.Write(&count, static_cast<int>(sizeof(count))) != static_cast<int>(sizeof(count))) {
        return false;
    }
    const char* bytes = reinterpret_cast<const char*>(mControlPoints.GetArray());
    for (int done = 0; done < count;) {
        const int chunk = std::min(count - done, INT_MAX / kPointSize);
        const int size = chunk * kPointSize;
        if (stream.Write(bytes + static_cast<size_t>(done) * kPointSize, size) != size) {
            return false;
        }
        done += chunk;
    }
    const int layers = 0;
    return stream.Write(&layers, static_cast<int>(sizeof(layers))) == static_cast<int>(sizeof(layers));
}

bool VQmtGeometryBase::ContentReadFrom(const VQmtStream& stream)
{
    int count = 0;
    if (stream.Read(&count, static_cast<int>(sizeof(count))) != static_cast<int>(sizeof(count))) {
        return false;
    }
    if (count < 0) {
        count = 0;
    }
    // The points arrive chunk by chunk: the array grows only as far as the
    // stream really carries points, whatever count the block announces.
    int done = 0;
    if (count == 0) {
        ResizeControlPoints(0);
    }
    while (done < count) {
        const int chunk = std::min(count - done, kPointsPerRead);
        if (!ResizeControlPoints(done + chunk)) {
            return false;
        }
        const int size = chunk * kPointSize;
        char* target = reinterpret_cast<char*>(mControlPoints.GetArray() + done);
        if (stream.Read(target, size) != size) {
            return false;
        }
        done += chunk;
    }
    int layers = 0;
    if (stream.Read(&layers, static_cast<int>(sizeof(layers))) != static_cast<int>(sizeof(layers))) {
        return false;
    }
    return true;
}

int VQmtGeometryBase::MemoryUsage() const
{
    return static_cast<int>(sizeof(VQmtGeometryBase)) + kPointSize * mControlPoints.GetCount();
}

VQmtGeometryBase& VQmtGeometryBase::operator=(const VQmtGeometryBase& source)
{
    if (&source == this) {
        return *this;
    }
    mControlPoints.Clear();
    const int count = source.mControlPoints.GetCount();
    for (int i = 0; i < count; ++i) {
        if (mControlPoints.Add(source.mControlPoints.GetAt(i)) < 0) {
            break;
        }
    }
    return *this;
}
