/*
 * Keeps a geometry's control points in one array and its normals in the normal element of layer 0,
 * creating that layer and element on demand. Setters grow the arrays when an index lies past the
 * end, so points and normals can be filled one by one. The normals may be stored directly or
 * through an index array, and the methods that touch them branch on the element's reference mode.
 * Bounding box corners are properties that change here only when the box is computed. Content is
 * written and read in one fixed sequence, so the writer and the reader have to change together.
 */
#include "scene/geometry/VQmtGeometryBase.h"

#include "object/VQmtSdkManager.h"
#include "object/VQmtStream.h"
#include "object/datatypes/QmtDataTypes.h"
#include "scene/geometry/VQmtLayer.h"
#include "scene/geometry/VQmtLayerElementNormal.h"

#include <algorithm>
#include <climits>

namespace {

// The largest single-precision value: the start of the running corners.
const double kBBoxStart = 3.4028234663852886e38;

// Points read from a content block per transfer, so that a damaged count
// never allocates more than the stream really holds plus one chunk.
const int kPointsPerRead = 4096;

const int kPointSize = static_cast<int>(sizeof(VQmtVector4));

// Makes target an item-by-item copy of items, under a write lock of target;
// target is left as it was when the lock is refused.
template <typename T>
void CopyLockedArray(VQmtLayerElementArrayTemplate<T>& target, const VQmtLayerElementArrayTemplate<T>& items)
{
    // The status is set ahead of the lock attempt, and eSuccess replaces it only once the copy is
    // complete and the lock released.
    target.SetStatus(VQmtLayerElementArray::eReadLocked);
    if (target.WriteLock()) {
        const int count = items.GetCount();
        target.SetCount(count);
        for (int i = 0; i < count; ++i) {
            target.SetAt(i, items.GetAt(i));
        }
        target.WriteUnlock();
        target.SetStatus(VQmtLayerElementArray::eSuccess);
    }
}

} // namespace

QMT_OBJECT_IMPLEMENT(VQmtGeometryBase)

VQmtGeometryBase::VQmtGeometryBase(VQmtSdkManager& manager, const char* name) : VQmtLayerContainer(manager, name) {}

VQmtGeometryBase::~VQmtGeometryBase()
{
    mControlPoints.Clear();
}

bool VQmtGeometryBase::ConstructProperties(bool forceSet)
{
    VQmtLayerContainer::ConstructProperties(forceSet);
    GetRootProperty().GetPropertyHandle().BeginCreateOrFindProperty();
    // Zero corners are also what ComputeBBox stores for a geometry without points.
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
    // The tail has to be cleared before SetCount, while those points still belong to the array.
    if (count < old) {
        // The points given up read as zero should the array grow again.
        memset(static_cast<void*>(mControlPoints.GetArray() + count), 0,
               static_cast<size_t>(old - count) * sizeof(VQmtVector4));
    }
    return mControlPoints.SetCount(count);
}

void VQmtGeometryBase::InitControlPoints(int count)
{
    // Emptying first means no old point survives into the new array; a count of zero or less just
    // leaves it empty.
    mControlPoints.Clear();
    if (count > 0) {
        ResizeControlPoints(count);
    }
}

// An index inside the array overwrites, one equal to the count appends, and a larger one grows the
// array first. With 3 points, index 5 resizes to 6 and fills slot 5, leaving slots 3 and 4 as gap
// points. Negative indices are ignored.
void VQmtGeometryBase::SetControlPointAt(VQmtVector4& point, int index)
{
    if (index < 0) {
        return;
    }
    if (index == mControlPoints.GetCount()) {
        // An append grows the array geometrically, sizing only exactly.
        mControlPoints.Add(point);
        return;
    }
    if (index > mControlPoints.GetCount()) {
        // INT_MAX is refused because index + 1 would overflow; a failed resize also stops here,
        // before SetAt could write past the end.
        if (index == INT_MAX || !ResizeControlPoints(index + 1)) {
            return;
        }
    }
    mControlPoints.SetAt(index, point);
}

void VQmtGeometryBase::SetControlPointAt(VQmtVector4& point, VQmtVector4& normal, int index, bool search)
{
    // Without a normal element neither value is stored, not even the point, so one of the
    // InitNormals methods has to run first.
    if (GetNormalsElement() == nullptr) {
        return;
    }
    SetControlPointAt(point, index);
    SetControlPointNormalAt(normal, index, search);
}

// In direct mode the normal goes into slot index and search has no effect. In the indexed modes
// the normal's position in the direct array goes into slot index instead. With search on and an
// equal normal already at position 1, slot index receives 1 and the direct array does not grow.
void VQmtGeometryBase::SetControlPointNormalAt(VQmtVector4& normal, int index, bool search)
{
    VQmtLayerElementNormal* element = GetNormalsElement();
    if (element == nullptr || index < 0 || index == INT_MAX) {
        return;
    }
    VQmtLayerElementArrayTemplate<VQmtVector4>& direct = element->GetDirectArray();
    const bool indexed = element->GetReferenceMode() != VQmtLayerElement::eDirect;
    int position = -1;
    if (search && indexed) {
        position = direct.Find(normal);
    }
    if (position < 0) {
        if (!indexed) {
            if (index == direct.GetCount()) {
                direct.Add(normal);
                return;
            }
            if (index > direct.GetCount()) {
                direct.SetCount(index + 1);
            }
            direct.SetAt(index, normal);
            return;
        }
        // The normal is appended even if the slot already refers to another one, since other slots
        // may share that older entry.
        position = direct.Add(normal);
    }
    VQmtLayerElementArrayTemplate<int>& indices = element->GetIndexArray();
    if (index == indices.GetCount()) {
        indices.Add(position);
        return;
    }
    if (index > indices.GetCount()) {
        indices.SetCount(index + 1);
    }
    indices.SetAt(index, position);
}

int VQmtGeometryBase::GetControlPointsCount() const
{
    return mControlPoints.GetCount();
}

// Hands out the array's own storage, so writes through it change the geometry; fetch it again
// after any resize.
VQmtVector4* VQmtGeometryBase::GetControlPoints() const
{
    return mControlPoints.GetArray();
}

// ---- Normals ---------------------------------------------------------------------

VQmtLayerElementNormal* VQmtGeometryBase::GetNormalsElement() const
{
    // Gives null when layer 0 or its normals are missing and creates nothing, unlike
    // TakeNormalsElement.
    const VQmtLayer* layer = GetLayer(0);
    return layer != nullptr ? const_cast<VQmtLayerElementNormal*>(layer->GetNormals()) : nullptr;
}

VQmtLayerElementNormal* VQmtGeometryBase::TakeNormalsElement()
{
    VQmtLayer* layer = GetLayer(0);
    if (layer == nullptr) {
        CreateLayer();
        // The layer is looked up again because CreateLayer gives an index, not the layer.
        layer = GetLayer(0);
        if (layer == nullptr) {
            return nullptr;
        }
    }
    VQmtLayerElementNormal* element = layer->GetNormals();
    if (element == nullptr) {
        element = VQmtLayerElementNormal::Create(this, "");
        if (element == nullptr) {
            return nullptr;
        }
        layer->SetNormals(element);
    }
    return element;
}

void VQmtGeometryBase::InitNormals(int count)
{
    SizeNormals(count, true);
}

void VQmtGeometryBase::InitNormalsForFill(int count)
{
    SizeNormals(count, false);
}

// Chooses the mapping from the count, so control points should be sized beforehand. With 8 points,
// a count of 0 or 8 gives 8 normals by vertice, while 24 gives 24 normals by polygon vertex.
// Earlier normals are dropped in either case.
void VQmtGeometryBase::SizeNormals(int count, bool clear)
{
    VQmtLayerElementNormal* element = TakeNormalsElement();
    if (element == nullptr) {
        return;
    }
    element->SetMappingMode(VQmtLayerElement::eByVertice);
    int size = GetControlPointsCount();
    if (count > 0 && count != size) {
        element->SetMappingMode(VQmtLayerElement::eByPolygonVertex);
        size = count;
    }
    // Indices are emptied before the switch to direct mode, where they would no longer describe
    // the normals.
    if (element->GetReferenceMode() != VQmtLayerElement::eDirect) {
        element->GetIndexArray().Clear();
    }
    element->SetReferenceMode(VQmtLayerElement::eDirect);
    element->GetDirectArray().Clear();
    if (clear)
        element->GetDirectArray().SetCount(size);
    else
        element->GetDirectArray().SetCountForFill(size);
}

void VQmtGeometryBase::InitNormals(VQmtGeometryBase* source)
{
    // Copying an element onto itself would first clear what it copies.
    if (source == nullptr || source == this) {
        return;
    }
    const VQmtLayerElementNormal* from = source->GetNormalsElement();
    if (from == nullptr) {
        return;
    }
    VQmtLayerElementNormal* element = TakeNormalsElement();
    if (element == nullptr) {
        return;
    }
    // The mode decides which arrays are copied: eDirect the normals, eIndex the indices,
    // eIndexToDirect both. A source without a normal element returned earlier, leaving this
    // geometry's normals as they were.
    const VQmtLayerElement::EReferenceMode mode = from->GetReferenceMode();
    if (mode == VQmtLayerElement::eDirect || mode == VQmtLayerElement::eIndexToDirect) {
        CopyLockedArray(element->GetDirectArray(), from->GetDirectArray());
    }
    if (mode == VQmtLayerElement::eIndex || mode == VQmtLayerElement::eIndexToDirect) {
        CopyLockedArray(element->GetIndexArray(), from->GetIndexArray());
    }
    element->SetMappingMode(from->GetMappingMode());
    element->SetReferenceMode(mode);
}

bool VQmtGeometryBase::GetNormals(VQmtLayerElementArrayTemplate<VQmtVector4>** normals) const
{
    if (normals == nullptr) {
        return false;
    }
    *normals = GetNormals();
    return *normals != nullptr;
}

bool VQmtGeometryBase::GetNormalsIndices(VQmtLayerElementArrayTemplate<int>** indices) const
{
    if (indices == nullptr) {
        return false;
    }
    *indices = nullptr;
    VQmtLayerElementNormal* element = GetNormalsElement();
    // Direct normals have no indices to offer, so the caller gets false and a null pointer.
    if (element == nullptr || element->GetReferenceMode() == VQmtLayerElement::eDirect) {
        return false;
    }
    *indices = &element->GetIndexArray();
    return true;
}

VQmtLayerElementArrayTemplate<VQmtVector4>* VQmtGeometryBase::GetNormals() const
{
    VQmtLayerElementNormal* element = GetNormalsElement();
    return element != nullptr ? &element->GetDirectArray() : nullptr;
}

// ---- Bounding box ------------------------------------------------------------------

void VQmtGeometryBase::ComputeBBox()
{
    // The corners start inverted so that the first point replaces both. Points (1, 2, 3) and (-1,
    // 5, 0) end as minimum (-1, 2, 0) and maximum (1, 5, 3). The fourth component takes no part.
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
    // Without points the inverted starting corners would otherwise be stored as the box.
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
    ClearLayers();
}

// The sequence is the point count, the raw bytes of the points, the layer count, then each layer's
// own content. Any short write ends it with false.
bool VQmtGeometryBase::ContentWriteTo(VQmtStream& stream) const
{
    const int count = mControlPoints.GetCount();
    if (stream.Write(&count, static_cast<int>(sizeof(count))) != static_cast<int>(sizeof(count))) {
        return false;
    }
    const char* bytes = reinterpret_cast<const char*>(mControlPoints.GetArray());
    for (int done = 0; done < count;) {
        // Each transfer size must fit an int. If a point takes 32 bytes, a chunk holds at most
        // 67,108,863 points, or 2,147,483,616 bytes.
        const int chunk = std::min(count - done, INT_MAX / kPointSize);
        const int size = chunk * kPointSize;
        if (stream.Write(bytes + static_cast<size_t>(done) * kPointSize, size) != size) {
            return false;
        }
        done += chunk;
    }
    const int layers = GetLayerCount();
    if (stream.Write(&layers, static_cast<int>(sizeof(layers))) != static_cast<int>(sizeof(layers))) {
        return false;
    }
    for (int i = 0; i < layers; ++i) {
        const VQmtLayer* layer = GetLayer(i);
        if (layer != nullptr && !layer->ContentWriteTo(stream)) {
            return false;
        }
    }
    return true;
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
    // The loop below does not run for zero points, so old ones have to be dropped here.
    if (count == 0) {
        ResizeControlPoints(0);
    }
    while (done < count) {
        // A count of 10,000 resizes the array to 4096, 8192 and 10,000, the last chunk carrying
        // 1808 points. A failure midway returns false and leaves the array at the size reached.
        const int chunk = std::min(count - done, kPointsPerRead);
        if (!ResizeControlPoints(done + chunk)) {
            return false;
        }
        const int size = chunk * kPointSize;
        // The address is taken anew for each chunk, since the resize may have moved the storage.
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
    // Every layer read consumes its records, so a damaged count ends at the
    // end of the stream.
    for (int i = 0; i < layers; ++i) {
        VQmtLayer* layer = GetLayer(i);
        if (layer == nullptr) {
            layer = GetLayer(CreateLayer());
        }
        if (layer != nullptr && !layer->ContentReadFrom(stream)) {
            return false;
        }
    }
    return true;
}

int VQmtGeometryBase::MemoryUsage() const
{
    int usage = static_cast<int>(sizeof(VQmtGeometryBase)) + kPointSize * mControlPoints.GetCount();
    for (int i = 0; i < GetLayerCount(); ++i) {
        if (const VQmtLayer* layer = GetLayer(i)) {
            usage += layer->MemoryUsage();
        }
    }
    return usage;
}

VQmtGeometryBase& VQmtGeometryBase::operator=(const VQmtGeometryBase& source)
{
    // Self-assignment has to stop here, because the Clear below would empty the source as well.
    if (&source == this) {
        return *this;
    }
    VQmtLayerContainer::operator=(source);
    mControlPoints.Clear();
    const int count = source.mControlPoints.GetCount();
    for (int i = 0; i < count; ++i) {
        // A negative result means the point was not added; copying stops there, keeping the points
        // already copied.
        if (mControlPoints.Add(source.mControlPoints.GetAt(i)) < 0) {
            break;
        }
    }
    return *this;
}
