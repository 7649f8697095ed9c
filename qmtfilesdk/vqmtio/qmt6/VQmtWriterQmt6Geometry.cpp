// Mesh records, the geometry block shared by every geometry kind, the layer
// element records and the layer records. Every number is a value of its own
// in the record. Points are written multiplied by the geometry's pivot.
#include "vqmtio/qmt6/VQmtWriterQmt6.h"
#include "base/core/VWorkProgress.h"

#include "base/containers/VSet.h"
#include "base/math/VQmtXMatrix.h"
#include "scene/geometry/LayerElementArrayImp.h"
#include "scene/geometry/VQmtBoundary.h"
#include "scene/geometry/VQmtGeometryConverter.h"
#include "scene/geometry/VQmtLayer.h"
#include "scene/geometry/VQmtLayerElementMaterial.h"
#include "scene/geometry/VQmtLayerElementNormal.h"
#include "scene/geometry/VQmtLayerElementPolygonGroup.h"
#include "scene/geometry/VQmtLayerElementSmoothing.h"
#include "scene/geometry/VQmtLayerElementTexture.h"
#include "scene/geometry/VQmtLayerElementUV.h"
#include "scene/geometry/VQmtLayerElementUserData.h"
#include "scene/geometry/VQmtLayerElementVertexColor.h"
#include "scene/geometry/VQmtLayerElementVisibility.h"
#include "scene/geometry/VQmtMesh.h"
#include "scene/geometry/VQmtNurb.h"
#include "scene/geometry/VQmtNurbsCurve.h"
#include "scene/geometry/VQmtNurbsSurface.h"
#include "scene/geometry/VQmtPatch.h"
#include "scene/geometry/VQmtShape.h"
#include "scene/geometry/VQmtTrimNurbsSurface.h"
#include "scene/graph/VQmtNode.h"
#include "scene/graph/VQmtScene.h"
#include "scene/shading/VQmtTexture.h"
#include "vqmtio/VQmtExporter.h"
#include "vqmtio/fieldstream/VQmt.h"
#include "vqmtio/qmt6/Qmt6GeometryRecords.h"
#include "vqmtio/qmt6/Qmt6WriterObjects.h"

#include <algorithm>
#include <cstring>

namespace {
typedef VQmtLayerElement E;

using qmt6::ChannelRecords;
using qmt6::kChannelRecords;

// Export versions whose smoothing is written as edge smoothing of 0 and 1.
bool WritesLegacySmoothing(const VString& version)
{
    // The comparison is exact and case-sensitive. Any version not listed gets smoothing values
    // written as they are, under the higher record version.
    static const char* const kVersions[] = {"QMT60_PL60", "QMT200508_PL70", "QMT200602_PL75", "QMT200608", "QMT200611"};
    for (const char* known : kVersions) {
        if (std::strcmp(version.Buffer(), known) == 0)
            return true;
    }
    return false;
}

// Numbers added to the open record, each a value of its own, gathered and
// handed to the stream a few hundred at a time.
template <class T>
class ValueRun
{
public:
    // The stream is borrowed and has to outlive the run, because the destructor still writes to
    // it.
    explicit ValueRun(VQmt* file) : mFile(file), mCount(0) {}
    // Whatever is left in the buffer goes out here. A run must therefore end, or be flushed by
    // hand, before the record it fills is closed; otherwise the last values would land behind the
    // record's end.
    ~ValueRun() { Flush(); }
    // A copy would hold the same pending values and write them a second time from its own
    // destructor.
    ValueRun(const ValueRun&) = delete;
    ValueRun& operator=(const ValueRun&) = delete;

    void Add(T value)
    {
        mValues[mCount++] = value;
        // Flushing as soon as the buffer is full keeps mCount below kSize between calls, so the
        // store above stays inside the array. With 1000 values, 768 go out here and the remaining
        // 232 with the final flush.
        if (mCount == kSize)
            Flush();
    }
    void Flush()
    {
        // An empty run writes nothing, so flushing twice in a row does no harm to the record.
        if (mCount > 0)
            Write(mValues, mCount);
        mCount = 0;
    }

private:
    static const int kSize = 768;
    // The overload is picked by the type of the buffer, which limits T to double and int.
    void Write(const double* values, int count) { mFile->FieldWriteValuesD(values, count); }
    void Write(const int* values, int count) { mFile->FieldWriteValuesI(values, count); }

    VQmt* mFile;
    int mCount;
    T mValues[kSize];
};

// Hands every item of the array to visit, in order, as reading them one by
// one gives them. The array is read-locked once for all of them rather than
// once per item, and left with the lock and status the reads one by one
// leave; an array that refuses the lock is read one by one.
template <class T, class Visit>
void ForEachItem(const VQmtLayerElementArrayTemplate<T>& array, Visit visit)
{
    const int count = array.GetCount();
    // An empty array is never locked and visit is not called.
    if (count <= 0)
        return;
    // Without the lock there is nothing to release, so this path returns before the unlock at the
    // end.
    if (array.ReadLock() <= 0) {
        for (int i = 0; i < count; ++i)
            visit(array.GetAt(i));
        return;
    }
    const LayerElementArrayImp* store = array.GetImplementation();
    // Raw copying is allowed only if the store holds at least count items and each has exactly the
    // size of T. If either does not hold, the items are fetched through GetAt, still under the one
    // lock.
    const bool whole = store != nullptr && store->GetCount() >= count && store->GetItemSize() == sizeof(T);
    for (int i = 0; i < count; ++i) {
        // Each turn starts from a default value, so nothing of the previous item can carry over
        // into this one.
        T item = T();
        if (whole)
            std::memcpy(static_cast<void*>(&item), store->GetItem(i), sizeof(T));
        else
            array.GetAt(i, &item);
        visit(item);
    }
    // Pairs with the successful ReadLock above. The visitor runs while the lock is held, so it
    // should only read the array.
    array.ReadUnlock();
}

// The items of an index array, one integer value each.
void WriteIndexValues(VQmt* file, const VQmtLayerElementArrayTemplate<int>& indices)
{
    // The run ends with this function, so all indices have reached the stream before the caller
    // closes its record.
    ValueRun<int> run(file);
    ForEachItem(indices, [&run](int index) { run.Add(index); });
}

void WriteIndexRecord(VQmt* file, const char* name, const VQmtLayerElementArrayTemplate<int>& indices)
{
    file->FieldWriteBegin(name);
    WriteIndexValues(file, indices);
    file->FieldWriteEnd();
}

} // namespace

// ---- Mesh ------------------------------------------------------------------------------

int VQmtWriterQmt6::WriteVQmtMesh(VQmtMesh* mesh)
{
    // A mesh without control points writes nothing, not even the shared geometry block. The result
    // is still 1, so the caller cannot tell this case from a written mesh.
    if (mesh == nullptr || mesh->GetControlPointsCount() == 0)
        return 1;
    WriteVQmtMeshVertices(mesh);
    WriteVQmtMeshPolyVertexIndex(mesh);
    WriteVQmtMeshEdges(mesh);
    WriteVQmtGeometry(mesh);
    return 1;
}

int VQmtWriterQmt6::WriteVQmtMeshVertices(VQmtMesh* mesh)
{
    VQmt* file = File();
    VQmtXMatrix pivot;
    // The pivot is fetched once and applied to each point as it is written. The mesh itself is not
    // changed.
    mesh->GetPivot(pivot);
    const VQmtVector4* points = mesh->GetControlPoints();
    const int count = mesh->GetControlPointsCount();
    file->FieldWriteBegin("Vertices");
    {
        // The inner braces end the run before FieldWriteEnd, which puts the last partial batch
        // inside "Vertices". Each point gives three numbers, so 300 points become 900 values: a
        // batch of 768 and one of 132.
        ValueRun<double> run(file);
        for (int i = 0; i < count; ++i) {
            const VQmtVector4 point = qmt6::PivotPoint(pivot, points[i]);
            run.Add(point[0]);
            run.Add(point[1]);
            run.Add(point[2]);
        }
    }
    file->FieldWriteEnd();
    return 1;
}

int VQmtWriterQmt6::WriteVQmtMeshPolyVertexIndex(VQmtMesh* mesh)
{
    // Without polygons the record is left out altogether, not written empty.
    if (mesh->GetPolygonCount() == 0)
        return 1;
    VQmt* file = File();
    file->FieldWriteBegin("PolygonVertexIndex");
    ValueRun<int> run(file);
    qmt6::VisitPolygonVertexValues(*mesh, [&run](int value) { run.Add(value); });
    // The run lives until the function returns, after the record is closed, so it has to be
    // flushed by hand here. Its destructor then finds nothing left to write.
    run.Flush();
    file->FieldWriteEnd();
    return 1;
}

int VQmtWriterQmt6::WriteVQmtMeshEdges(VQmtMesh* mesh)
{
    const int count = mesh->GetMeshEdgeCount();
    if (count == 0)
        return 1;
    VQmt* file = File();
    const int* edges = mesh->GetMeshEdges();
    file->FieldWriteBegin("Edges");
    // The edges already lie in one block of integers, so they go to the stream in a single call
    // without a ValueRun.
    file->FieldWriteValuesI(edges, count);
    file->FieldWriteEnd();
    return 1;
}

// ---- Geometry block --------------------------------------------------------------------

int VQmtWriterQmt6::WriteVQmtGeometry(VQmtGeometry* geometry)
{
    VQmt* file = File();
    file->FieldWriteI("GeometryVersion", 124);
    // Maps the address of each layer element to the number of its record. The element writers fill
    // it and WriteVQmtLayers reads it, so the layers have to come last. A new set for each
    // geometry keeps the numbers of one geometry out of the next.
    VSet set;
    const VQmtNodeAttribute::EAttributeType type = geometry->GetAttributeType();
    // These seven kinds of element are written for meshes only; materials and textures below are
    // written for every geometry type.
    if (type == VQmtNodeAttribute::eMesh) {
        WriteVQmtLayerElementNormals(geometry, set);
        WriteVQmtLayerElementPolygonGroups(geometry, set);
        WriteVQmtLayerElementVertexColors(geometry, set);
        WriteVQmtLayerElementUVs(geometry, set);
        WriteVQmtLayerElementSmoothing(geometry, set);
        WriteVQmtLayerElementUserData(geometry, set);
        WriteVQmtLayerElementVisibility(geometry, set);
    }
    WriteVQmtLayerElementMaterials(geometry, set);
    WriteVQmtLayerElementTextures(geometry, set);
    WriteVQmtLayers(geometry, set);
    // Shapes are written for every type except trimmed surfaces.
    if (type != VQmtNodeAttribute::eTrimNurbsSurface) {
        for (int i = 0; i < geometry->GetShapeCount(); ++i)
            WriteVQmtShape(geometry->GetShape(i), geometry->GetShapeName(i), geometry);
    }
    return 1;
}

// Picks the writer by attribute type, and the static casts rely on that type matching the real
// class. A new geometry type needs a case here; until then it yields 0 and writes nothing.
int VQmtWriterQmt6::WriteGeometryRecords(VQmtGeometry* geometry)
{
    switch (geometry->GetAttributeType()) {
    case VQmtNodeAttribute::eMesh:
        return WriteVQmtMesh(static_cast<VQmtMesh*>(geometry));
    case VQmtNodeAttribute::eNurb:
        return WriteVQmtNurb(static_cast<VQmtNurb*>(geometry));
    case VQmtNodeAttribute::ePatch:
        return WriteVQmtPatch(static_cast<VQmtPatch*>(geometry));
    case VQmtNodeAttribute::eNurbsCurve:
        return WriteVQmtNurbsCurve(static_cast<VQmtNurbsCurve*>(geometry));
    case VQmtNodeAttribute::eTrimNurbsSurface:
        return WriteVQmtTrimNurbsSurface(static_cast<VQmtTrimNurbsSurface*>(geometry));
    case VQmtNodeAttribute::eBoundary:
        return WriteVQmtBoundary(static_cast<VQmtBoundary*>(geometry));
    case VQmtNodeAttribute::eNurbsSurface:
        return WriteVQmtNurbsSurface(static_cast<VQmtNurbsSurface*>(geometry));
    default:
        return 0;
    }
}

int VQmtWriterQmt6::WriteAllGeometries(VQmtScene& scene)
{
    // Counts every geometry looked at, stored or not. Progress advances in the same way, so both
    // follow the number of geometries in the scene rather than the number of records.
    int looked = 0;
    for (VQmtGeometry* geometry : qmt6::SourceObjectsOf<VQmtGeometry>(scene)) {
        ++looked;
        if (geometry != nullptr && qmt6::IsStorableNodeAttribute(geometry)) {
            WriteVQmtObjectHeaderAndReferenceIfAny(geometry, "Geometry");
            File()->FieldWriteBlockBegin();
            // The result is not examined: the block and the record are closed in either case,
            // which keeps the nesting balanced.
            WriteGeometryRecords(geometry);
            File()->FieldWriteBlockEnd();
            File()->FieldWriteEnd();
        }
        AdvanceProgress();
    }
    return looked;
}

void VQmtWriterQmt6::AdvanceProgress()
{
    // The count is raised before the report, so the first object is reported as 1 and not as 0.
    ++mStoredObjects;
    // A few times a second at most, however many objects the file holds.
    VWorkProgress::Report(mStoredObjects, mExpectedObjects);
}

// ---- Layer elements --------------------------------------------------------------------

namespace {
// Enters the element and opens its record with the four common records.
void BeginElement(VQmt* file, const char* record, VQmtLayerElement* element, int number, VSet& set, int version = 101)
{
    // The address is the key, so an element must not be replaced between its record and the layer
    // records. The number entered here is the one written just below, and a layer later refers to
    // the element by it.
    set.Add(reinterpret_cast<VSet::KeyType>(element), static_cast<VSet::ValueType>(number));
    file->FieldWriteBegin(record);
    file->FieldWriteI(number);
    file->FieldWriteBlockBegin();
    file->FieldWriteI("Version", version);
    file->FieldWriteC("Name", element->GetName());
    // Mapping and reference mode are read from the element at this moment. Anything that changes
    // them for the file has to happen before this call.
    file->FieldWriteC("MappingInformationType", qmt6::MappingToken(element->GetMappingMode()));
    file->FieldWriteC("ReferenceInformationType", qmt6::ReferenceToken(element->GetReferenceMode()));
}

// Closes the block and the record opened by BeginElement. Every BeginElement needs exactly one
// such call, after the element's own records.
void EndElement(VQmt* file)
{
    file->FieldWriteBlockEnd();
    file->FieldWriteEnd();
}
} // namespace

int VQmtWriterQmt6::WriteVQmtLayerElementNormals(VQmtLayerContainer* container, VSet& set)
{
    VQmt* file = File();
    // The count and the lookup both take the normal type, so rank counts within the normals and
    // does not have to equal the layer's position in the container.
    for (int rank = 0; rank < container->GetLayerCount(E::eNormal); ++rank) {
        VQmtLayerElementNormal* element = container->GetLayer(rank, E::eNormal)->GetNormals();
        BeginElement(file, "LayerElementNormal", element, rank, set);
        const VQmtLayerElementArrayTemplate<VQmtVector4>& direct = element->GetDirectArray();
        file->FieldWriteBegin("Normals");
        {
            ValueRun<double> run(file);
            // Only the first three components are written; the fourth is dropped.
            ForEachItem(direct, [&run](const VQmtVector4& normal) {
                run.Add(normal[0]);
                run.Add(normal[1]);
                run.Add(normal[2]);
            });
        }
        file->FieldWriteEnd();
        // The normals themselves are written in every reference mode. The index record follows
        // only if the mode is not direct and there are indices to write.
        if (element->GetReferenceMode() != E::eDirect && element->GetIndexArray().GetCount() > 0)
            WriteIndexRecord(file, "NormalsIndex", element->GetIndexArray());
        EndElement(file);
    }
    return 1;
}

int VQmtWriterQmt6::WriteVQmtLayerElementPolygonGroups(VQmtLayerContainer* container, VSet& set)
{
    VQmt* file = File();
    for (int rank = 0; rank < container->GetLayerCount(E::ePolygonGroup); ++rank) {
        VQmtLayerElementPolygonGroup* element = container->GetLayer(rank, E::ePolygonGroup)->GetPolygonGroups();
        // Only the indices of a polygon group are stored, so an element in direct mode has nothing
        // to offer and is skipped. The record number is the rank, so a skip leaves a gap: with
        // rank 0 direct and rank 1 indexed, the only record is number 1.
        if (element->GetReferenceMode() == E::eDirect)
            continue;
        BeginElement(file, "LayerElementPolygonGroup", element, rank, set);
        WriteIndexRecord(file, "PolygonGroup", element->GetIndexArray());
        EndElement(file);
    }
    return 1;
}

int VQmtWriterQmt6::WriteVQmtLayerElementVertexColors(VQmtLayerContainer* container, VSet& set)
{
    VQmt* file = File();
    for (int rank = 0; rank < container->GetLayerCount(E::eVertexColor); ++rank) {
        VQmtLayerElementVertexColor* element = container->GetLayer(rank, E::eVertexColor)->GetVertexColors();
        // Colors in plain index mode are left out and get no entry in the set.
        if (element->GetReferenceMode() == E::eIndex)
            continue;
        BeginElement(file, "LayerElementColor", element, rank, set);
        const VQmtLayerElementArrayTemplate<VQmtColor>& direct = element->GetDirectArray();
        file->FieldWriteBegin("Colors");
        {
            ValueRun<double> run(file);
            // Four numbers per color, in the order red, green, blue, alpha: two colors make eight
            // values.
            ForEachItem(direct, [&run](const VQmtColor& color) {
                run.Add(color.mRed);
                run.Add(color.mGreen);
                run.Add(color.mBlue);
                run.Add(color.mAlpha);
            });
        }
        file->FieldWriteEnd();
        if (element->GetReferenceMode() == E::eIndexToDirect)
            WriteIndexRecord(file, "ColorIndex", element->GetIndexArray());
        EndElement(file);
    }
    return 1;
}

int VQmtWriterQmt6::WriteVQmtLayerElementUVs(VQmtLayerContainer* container, VSet& set)
{
    // The table pairs each channel with its record names, and the texture writer walks the same
    // table, so both cover the same channels in the same order.
    for (const ChannelRecords& records : kChannelRecords)
        WriteVQmtLayerElementUVsChannel(container, records.mChannel, records.mUV, set);
    return 1;
}

int VQmtWriterQmt6::WriteVQmtLayerElementUVsChannel(VQmtLayerContainer* container, int channel, const char* recordName,
                                                    VSet& set)
{
    VQmt* file = File();
    const E::ELayerElementType type = static_cast<E::ELayerElementType>(channel);
    // Counts the UV records written for this channel, unlike the other elements, which are
    // numbered by rank. If only the layers 0 and 2 have UVs here, their records are numbered 0 and
    // 1.
    int number = 0;
    for (int i = 0; i < container->GetLayerCount(); ++i) {
        VQmtLayerElementUV* element = container->GetLayer(i)->GetUVs(type);
        // The loop runs over all layers, not just those with UVs in this channel, which is why a
        // missing element is an ordinary case here.
        if (element == nullptr || element->GetReferenceMode() == E::eIndex)
            continue;
        BeginElement(file, recordName, element, number, set);
        const VQmtLayerElementArrayTemplate<VQmtVector2>& direct = element->GetDirectArray();
        file->FieldWriteBegin("UV");
        {
            ValueRun<double> run(file);
            ForEachItem(direct, [&run](const VQmtVector2& uv) {
                run.Add(uv[0]);
                run.Add(uv[1]);
            });
        }
        file->FieldWriteEnd();
        if (element->GetReferenceMode() == E::eIndexToDirect)
            WriteIndexRecord(file, "UVIndex", element->GetIndexArray());
        EndElement(file);
        ++number;
    }
    return 1;
}

int VQmtWriterQmt6::WriteVQmtLayerElementSmoothing(VQmtLayerContainer* container, VSet& set)
{
    VQmt* file = File();
    const bool legacy = WritesLegacySmoothing(GetFileExportVersion());
    VQmtGeometry* geometry = static_cast<VQmtGeometry*>(container);
    for (int rank = 0; rank < container->GetLayerCount(E::eSmoothing); ++rank) {
        VQmtLayerElementSmoothing* element = container->GetLayer(rank, E::eSmoothing)->GetSmoothing();
        const E::EMappingMode mapping = element->GetMappingMode();
        // Smoothing is written only by edge or by polygon, and only in direct mode. Other
        // combinations give no record and no entry in the set.
        if ((mapping != E::eByEdge && mapping != E::eByPolygon) || element->GetReferenceMode() != E::eDirect)
            continue;
        const bool convert =
            legacy && mapping == E::eByPolygon && geometry->GetAttributeType() == VQmtNodeAttribute::eMesh;
        // The cast is made for every geometry, but the pointer is used only when convert is true,
        // and that includes the test for the mesh type.
        VQmtMesh* mesh = static_cast<VQmtMesh*>(geometry);
        std::vector<int> polygonValues;
        // Has to be read before the conversion, which may give the mesh edges it did not have.
        const bool hadEdges = convert && mesh->GetMeshEdgeCount() > 0;
        if (convert) {
            // Older readers know edge smoothing only. The mesh gets its
            // polygon smoothing (and edges) back once the record is written.
            const VQmtLayerElementArrayTemplate<int>& values = element->GetDirectArray();
            // The values are copied out first because the conversion works on the mesh itself and
            // they are needed again for the restoration.
            for (int i = 0; i < values.GetCount(); ++i)
                polygonValues.push_back(values.GetAt(i));
            VQmtGeometryConverter converter(&GetManager());
            converter.ComputeEdgeSmoothingFromPolygonSmoothing(mesh, rank);
        }
        // Opened after the conversion, so that the mapping written is the one that belongs to the
        // values below.
        BeginElement(file, "LayerElementSmoothing", element, rank, set, legacy ? 101 : 102);
        VQmtLayerElementArrayTemplate<int>& direct = element->GetDirectArray();
        file->FieldWriteBegin("Smoothing");
        {
            ValueRun<int> run(file);
            for (int i = 0; i < direct.GetCount(); ++i) {
                const int value = direct.GetAt(i);
                // For the listed older versions any value other than zero becomes 1, so 0, 4, 2 is
                // written as 0, 1, 1. Otherwise the three values go out unchanged.
                run.Add(legacy ? (value != 0 ? 1 : 0) : value);
            }
        }
        file->FieldWriteEnd();
        EndElement(file);
        if (convert) {
            // Mapping mode and values are put back together, since the length of the array depends
            // on the mapping. The array is emptied and resized to the saved length before the
            // copy.
            element->SetMappingMode(E::eByPolygon);
            direct.Clear();
            direct.Resize(static_cast<int>(polygonValues.size()));
            if (int* items =
                    polygonValues.empty() ? nullptr : direct.GetLocked(VQmtLayerElementArray::eReadWriteLock)) {
                std::copy(polygonValues.begin(), polygonValues.end(), items);
                // Ends the read-write lock taken above. With no saved values the lock is never
                // requested, so there is nothing to release.
                direct.Release(&items);
            }
            // Drops edges that only the conversion brought in. A mesh that had edges before keeps
            // its edge list.
            if (!hadEdges)
                mesh->SetMeshEdgeCount(0);
        }
    }
    return 1;
}

int VQmtWriterQmt6::WriteVQmtLayerElementUserData(VQmtLayerContainer* container, VSet& set)
{
    VQmt* file = File();
    for (int rank = 0; rank < container->GetLayerCount(E::eUserData); ++rank) {
        VQmtLayerElementUserData* element = container->GetLayer(rank, E::eUserData)->GetUserData();
        BeginElement(file, "LayerElementUserData", element, rank, set);
        file->FieldWriteI("UserDataId", element->GetId());
        for (int column = 0; column < element->GetColumnCount(); ++column) {
            const VQmtDataType type = element->GetDataType(column);
            qmt6::BeginUserDataColumn(file, *element, column);
            file->FieldWriteBegin("UserData");
            // The untyped column serves only for the count. If it is missing, the count is 0 and
            // none of the typed reads below takes place.
            const VQmtLayerElementArray* values = element->GetColumn(column);
            const int count = values != nullptr ? values->GetCount() : 0;
            // The column's data type selects both the typed access and the kind of number written;
            // booleans become 1 or 0. Any other type leaves the "UserData" record empty, but the
            // column still keeps its place.
            switch (type.GetType()) {
            case eQmtBool:
                for (int i = 0; i < count; ++i)
                    file->FieldWriteI(element->GetColumn<bool>(column)->GetAt(i) ? 1 : 0);
                break;
            case eQmtInteger:
                for (int i = 0; i < count; ++i)
                    file->FieldWriteI(element->GetColumn<int>(column)->GetAt(i));
                break;
            case eQmtFloat:
                for (int i = 0; i < count; ++i)
                    file->FieldWriteF(element->GetColumn<float>(column)->GetAt(i));
                break;
            case eQmtDouble:
                for (int i = 0; i < count; ++i)
                    file->FieldWriteD(element->GetColumn<double>(column)->GetAt(i));
                break;
            default:
                break;
            }
            // Three levels end here: the "UserData" record, then the block and the record of the
            // column that BeginUserDataColumn opened.
            file->FieldWriteEnd();
            file->FieldWriteBlockEnd();
            file->FieldWriteEnd();
        }
        if (element->GetReferenceMode() == E::eIndexToDirect)
            WriteIndexRecord(file, "UserDataIndex", element->GetIndexArray());
        EndElement(file);
    }
    return 1;
}

int VQmtWriterQmt6::WriteVQmtLayerElementVisibility(VQmtLayerContainer* container, VSet& set)
{
    VQmt* file = File();
    for (int rank = 0; rank < container->GetLayerCount(E::eVisibility); ++rank) {
        VQmtLayerElementVisibility* element = container->GetLayer(rank, E::eVisibility)->GetVisibility();
        BeginElement(file, "LayerElementVisibility", element, rank, set);
        const VQmtLayerElementArrayTemplate<bool>& direct = element->GetDirectArray();
        file->FieldWriteBegin("Visibility");
        {
            // Each flag becomes the integer 1 or 0. There is no index record for this element,
            // whatever its reference mode.
            ValueRun<int> run(file);
            for (int i = 0; i < direct.GetCount(); ++i)
                run.Add(direct.GetAt(i) ? 1 : 0);
        }
        file->FieldWriteEnd();
        EndElement(file);
    }
    return 1;
}

int VQmtWriterQmt6::WriteVQmtLayerElementMaterials(VQmtLayerContainer* container, VSet& set)
{
    VQmtGeometry* geometry = static_cast<VQmtGeometry*>(container);
    // Materials are written only when a node is known, either the one being written or the
    // geometry's own. Without one no record appears and the result is 0, which WriteVQmtGeometry
    // does not look at.
    if (mNodeBeingWritten == nullptr && geometry->GetNode() == nullptr)
        return 0;
    VQmt* file = File();
    for (int rank = 0; rank < container->GetLayerCount(E::eMaterial); ++rank) {
        VQmtLayerElementMaterial* element = container->GetLayer(rank, E::eMaterial)->GetMaterials();
        if (element->GetReferenceMode() == E::eDirect)
            continue;
        BeginElement(file, "LayerElementMaterial", element, rank, set);
        const VQmtLayerElementArrayTemplate<int>& indices = element->GetIndexArray();
        file->FieldWriteBegin("Materials");
        // Further indices are ignored in this mode: an array 3, 3, 3 is written as the single
        // value 3.
        if (element->GetMappingMode() == E::eAllSame) {
            // One material for everything: the first index (0 without any).
            file->FieldWriteI(indices.GetCount() > 0 ? indices.GetAt(0) : 0);
        } else {
            WriteIndexValues(file, indices);
        }
        file->FieldWriteEnd();
        EndElement(file);
    }
    return 1;
}

int VQmtWriterQmt6::WriteVQmtLayerElementTextures(VQmtLayerContainer* container, VSet& set)
{
    for (const ChannelRecords& records : kChannelRecords)
        WriteVQmtLayerElementTexturesChannel(container, records.mChannel, records.mTexture, set);
    return 1;
}

int VQmtWriterQmt6::WriteVQmtLayerElementTexturesChannel(VQmtLayerContainer* container, int channel,
                                                         const char* recordName, VSet& set)
{
    VQmtGeometry* geometry = static_cast<VQmtGeometry*>(container);
    // The node being written goes before the geometry's own node. The choice matters because the
    // texture indices below are translated for this particular node.
    VQmtNode* node = mNodeBeingWritten != nullptr ? mNodeBeingWritten : geometry->GetNode();
    if (node == nullptr)
        return 0;
    VQmt* file = File();
    const E::ELayerElementType type = static_cast<E::ELayerElementType>(channel);
    for (int rank = 0; rank < container->GetLayerCount(type); ++rank) {
        VQmtLayerElementTexture* element = container->GetLayer(rank, type)->GetTextures(type);
        if (element->GetReferenceMode() == E::eDirect)
            continue;
        BeginElement(file, recordName, element, rank, set);
        file->FieldWriteC("BlendMode", qmt6::BlendToken(element->GetBlendMode()));
        file->FieldWriteBegin("TextureAlpha");
        file->FieldWriteD(element->GetAlpha());
        file->FieldWriteEnd();
        const VQmtLayerElementArrayTemplate<int>& indices = element->GetIndexArray();
        // Only the index-to-direct mode needs translation; in plain index mode the entries are
        // written as they stand.
        const bool mapped = element->GetReferenceMode() == E::eIndexToDirect;
        file->FieldWriteBegin("TextureId");
        for (int i = 0; i < indices.GetCount(); ++i) {
            // An entry of -1 is kept as -1 and never translated. For indices 2, -1 in
            // index-to-direct mode, the first is replaced by its connection index and the second
            // is written unchanged.
            const int entry = indices.GetAt(i);
            file->FieldWriteI(!mapped || entry == -1 ? entry
                                                     : MapLayeredTextureIndexToConnectionIndex(node, element, i));
        }
        file->FieldWriteEnd();
        EndElement(file);
    }
    return 1;
}

// The argument i is the position within the element's index array, not the texture index stored
// there.
int VQmtWriterQmt6::MapLayeredTextureIndexToConnectionIndex(VQmtNode* node, VQmtLayerElementTexture* element, int i)
{
    return qmt6::TextureConnectionIndex(node, element, i);
}

// ---- Layers ----------------------------------------------------------------------------

int VQmtWriterQmt6::WriteVQmtLayers(VQmtLayerContainer* container, VSet& set)
{
    VQmt* file = File();
    // Numbers the layers that are written, not those in the container. Of three layers with an
    // empty one in the middle, the first and the last become 0 and 1.
    int written = 0;
    for (int i = 0; i < container->GetLayerCount(); ++i) {
        const VQmtLayer* layer = container->GetLayer(i);
        if (layer == nullptr || !qmt6::HoldsAnyElement(*layer))
            continue;
        file->FieldWriteBegin("Layer");
        file->FieldWriteI(written);
        file->FieldWriteBlockBegin();
        file->FieldWriteI("Version", 100);
        // Lists the layer's elements by record type and number. Both are needed to find a record,
        // since each type has its own numbering and the same number can occur under several types.
        qmt6::ForEachLayerEntry(*layer, [&](const char* record, const VQmtLayerElement& element) {
            file->FieldWriteBegin("LayerElement");
            file->FieldWriteBlockBegin();
            file->FieldWriteC("Type", record);
            // Gives back the number that BeginElement entered for the same element address, which
            // is what ties the layer to the element record written earlier.
            file->FieldWriteI("TypedIndex", static_cast<int>(set.Get(reinterpret_cast<VSet::KeyType>(&element))));
            file->FieldWriteBlockEnd();
            file->FieldWriteEnd();
        });
        file->FieldWriteBlockEnd();
        file->FieldWriteEnd();
        ++written;
    }
    return 1;
}
