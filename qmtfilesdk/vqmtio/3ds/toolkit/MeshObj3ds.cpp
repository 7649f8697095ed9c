/*
 * Converts meshes between a chunk tree and mesh3ds records, and manages the arrays such a record
 * owns. Writing starts in PutMesh3ds, which checks the record, adds a named object and lets
 * PutTriObject3ds copy the arrays into chunk payloads. Reading ends in GetMeshEntryChunk3ds, which
 * works on a private copy of the chunk so that ReadTriObject3ds and ReadFaces3ds can move arrays
 * out of it. InitMeshObjField3ds and RelMeshObjField3ds allocate and free arrays chosen by bit and
 * sized by the record's counts, so a count must be set before its array is made. Failures go
 * through PushErrList3ds, and FtkStop3ds or MeshMade3ds then decides whether the work goes on.
 */
#include "vqmtio/3ds/toolkit/MeshObj3ds.h"

#include <cstring>

#include "vqmtio/3ds/toolkit/ChunkRecords3ds.h"
#include "vqmtio/3ds/toolkit/ObjectUtil3ds.h"

using namespace obj3ds;

namespace {
// The code PutMesh3ds pushes when it finds the error flag set right after
// it made a chunk or a payload (it has no text of its own).
const errorid3ds kMeshMadeErr3ds = static_cast<errorid3ds>(21);

// After a chunk or payload was made: false when the operation stops.
bool MeshMade3ds()
{
    if (ftkerr3ds == 0)
        return true;
    PushErrList3ds(kMeshMadeErr3ds);
    // With errors ignored this returns true even though the chunk may not exist, so callers also
    // test the pointer they received before they write through it.
    return ignoreftkerr3ds != 0;
}

// Leaves the array pointers alone and only resets what describes them. In a reused record, arrays
// whose counts become 0 here must be released beforehand: once matGroupCount is 0,
// RelMeshObjField3ds can no longer find the index list of each group.
void MeshDefaults3ds(mesh3ds* mesh, uint32_t vertexCount, uint32_t faceCount)
{
    mesh->name[0] = '\0';
    mesh->procName[0] = '\0';
    for (char* side : mesh->boxMaps)
        side[0] = '\0';
    mesh->hidden = mesh->visibleInLofter = mesh->matte = mesh->castsNoShadow = false;
    mesh->fastDisplay = mesh->receivesNoShadow = mesh->frozen = mesh->isProcedural = false;
    mesh->hasMapping = mesh->hasBoxMap = false;
    mesh->vertexCount = vertexCount;
    mesh->faceCount = faceCount;
    mesh->texVertexCount = 0;
    mesh->vertexFlagCount = 0;
    mesh->matGroupCount = 0;
    mesh->procDataSize = 0;
    mesh->meshColor = 0;
    for (float& value : mesh->localMatrix)
        value = 0.0f;
    meshmap3ds& map = mesh->mapping;
    map.mapType = 0;
    map.tileX = map.tileY = 1.0f;
    map.iconX = map.iconY = map.iconZ = 0.0f;
    map.iconScale = 1.0f;
    static const float kIconMatrix[12] = {1, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0};
    std::memcpy(map.iconMatrix, kIconMatrix, sizeof(kIconMatrix));
    map.planarWidth = map.planarHeight = map.cylinderHeight = 1.0f;
}

// The array of a bit, its count and the size of one entry.
void** MeshArray3ds(mesh3ds* mesh, uint16_t bit, uint32_t* count, size_t* size)
{
    // Takes a single bit and returns the address of the pointer member, not the array itself, so
    // that callers can store a new block or null through it. A value that matches no case is
    // handled as the vertex flags.
    switch (bit) {
    case InitVertexArray3ds:
        *count = mesh->vertexCount;
        *size = sizeof(point3ds);
        return reinterpret_cast<void**>(&mesh->vertices);
    case InitTextArray3ds:
        *count = mesh->texVertexCount;
        *size = sizeof(textvert3ds);
        return reinterpret_cast<void**>(&mesh->texVertices);
    case InitFaceArray3ds:
        *count = mesh->faceCount;
        *size = sizeof(face3ds);
        return reinterpret_cast<void**>(&mesh->faces);
    case InitMatArray3ds:
        *count = mesh->matGroupCount;
        *size = sizeof(matgroup3ds);
        return reinterpret_cast<void**>(&mesh->matGroups);
    // Smoothing masks have no count of their own and follow faceCount. With 12 faces the array is
    // 12 * 4 = 48 bytes, so a change of faceCount concerns both faces and smoothGroups.
    case InitSmoothArray3ds:
        *count = mesh->faceCount;
        *size = sizeof(uint32_t);
        return reinterpret_cast<void**>(&mesh->smoothGroups);
    // procDataSize is already a size in bytes, hence an entry size of 1.
    case InitProcData3ds:
        *count = mesh->procDataSize;
        *size = 1;
        return reinterpret_cast<void**>(&mesh->procData);
    default:
        *count = mesh->vertexFlagCount;
        *size = sizeof(uint16_t);
        return reinterpret_cast<void**>(&mesh->vertexFlags);
    }
}

// Both field functions walk this table and ignore a bit that is not in it. A new array therefore
// needs an entry here as well as a case in MeshArray3ds.
const uint16_t kMeshBits3ds[] = {InitVertexArray3ds, InitTextArray3ds,   InitFaceArray3ds, InitMatArray3ds,
                                 InitSmoothArray3ds, InitProcData3ds,    InitVFlagArray3ds};

// The checks of a record before anything is written: names and counts
// that a file cannot hold.
bool MeshFits3ds(const mesh3ds* mesh)
{
    if (!CheckName3ds(mesh->name, kObjectNameLength3ds, "the name of mesh"))
        return false;
    const char* name = mesh->name;
    // PutTriObject3ds narrows these counts to uint16_t, and a count that got through too large
    // would wrap silently: 70000 would be stored as 70000 - 65536 = 4464.
    if (!CheckCount3ds(mesh->vertexCount, "vertices", name) ||
        !CheckCount3ds(mesh->texVertexCount, "texture vertices", name) ||
        !CheckCount3ds(mesh->vertexFlagCount, "vertex flags", name) ||
        !CheckCount3ds(mesh->faceCount, "faces", name))
        return false;
    // A null matGroups counts as no groups whatever matGroupCount says, the same rule the write
    // loop follows.
    for (uint32_t i = 0; mesh->matGroups != nullptr && i < mesh->matGroupCount; ++i) {
        if (!CheckName3ds(mesh->matGroups[i].name, kMaterialNameLength3ds, "the material of a face group of a mesh") ||
            !CheckCount3ds(mesh->matGroups[i].faceCount, "faces in a material group", name))
            return false;
    }
    // The six names are checked only when they would be written; without hasBoxMap their content
    // does not matter.
    if (mesh->hasBoxMap)
        for (const char* side : mesh->boxMaps)
            if (!CheckName3ds(side, kMaterialNameLength3ds, "the box map material of a mesh"))
                return false;
    if (mesh->procData != nullptr && !CheckName3ds(mesh->procName, kBitmapNameLength3ds, "the procedure name of a mesh"))
        return false;
    return true;
}

// Writes the chunks of the N_TRI_OBJECT; false when the operation stops.
bool PutTriObject3ds(chunk3ds* tri, const mesh3ds* mesh)
{
    // An array is written only if it has both a count and a pointer. Otherwise its chunk is left
    // out, and a later read finds no such child and keeps the count at 0.
    if (mesh->vertexCount != 0 && mesh->vertices != nullptr) {
        PointArrayData3ds* data = static_cast<PointArrayData3ds*>(AddNew(tri, POINT_ARRAY));
        if (!MeshMade3ds() || data == nullptr)
            return false;
        data->count = static_cast<uint16_t>(mesh->vertexCount);
        // The payload gets its own duplicate, so the caller's record keeps its arrays and can be
        // changed or released independently of the chunk tree.
        data->points = static_cast<point3ds*>(Dup(mesh->vertices, mesh->vertexCount * sizeof(point3ds)));
        if (data->points == nullptr && FtkStop3ds())
            return false;
    }
    if (mesh->texVertexCount != 0 && mesh->texVertices != nullptr) {
        TexVertsData3ds* data = static_cast<TexVertsData3ds*>(AddNew(tri, TEX_VERTS));
        if (!MeshMade3ds() || data == nullptr)
            return false;
        data->count = static_cast<uint16_t>(mesh->texVertexCount);
        data->vertices =
            static_cast<textvert3ds*>(Dup(mesh->texVertices, mesh->texVertexCount * sizeof(textvert3ds)));
        if (data->vertices == nullptr && FtkStop3ds())
            return false;
    }
    if (mesh->hasMapping) {
        MeshTextureInfoData3ds* data = static_cast<MeshTextureInfoData3ds*>(AddNew(tri, MESH_TEXTURE_INFO));
        if (!MeshMade3ds() || data == nullptr)
            return false;
        const meshmap3ds& map = mesh->mapping;
        data->mapType = map.mapType;
        data->xTiling = map.tileX;
        data->yTiling = map.tileY;
        data->iconPosition = point3ds{map.iconX, map.iconY, map.iconZ};
        data->iconScale = map.iconScale;
        std::memcpy(data->iconMatrix, map.iconMatrix, sizeof(data->iconMatrix));
        data->planarIconWidth = map.planarWidth;
        data->planarIconHeight = map.planarHeight;
        data->cylinderIconHeight = map.cylinderHeight;
    }
    if (mesh->vertexFlagCount != 0 && mesh->vertexFlags != nullptr) {
        PointFlagArrayData3ds* data = static_cast<PointFlagArrayData3ds*>(AddNew(tri, POINT_FLAG_ARRAY));
        if (!MeshMade3ds() || data == nullptr)
            return false;
        data->count = static_cast<uint16_t>(mesh->vertexFlagCount);
        // The record holds unsigned flags and the payload signed ones. Both are 16 bits wide, so
        // the bits are copied unchanged; 0xFFFF merely reads as -1 on the payload side.
        data->flags = static_cast<int16_t*>(Dup(mesh->vertexFlags, mesh->vertexFlagCount * sizeof(uint16_t)));
        if (data->flags == nullptr && FtkStop3ds())
            return false;
    }
    // The matrix and the colour have no condition: they are written even for a mesh without
    // vertices or faces.
    MeshMatrixData3ds* matrix = static_cast<MeshMatrixData3ds*>(AddNew(tri, MESH_MATRIX));
    if (!MeshMade3ds() || matrix == nullptr)
        return false;
    std::memcpy(matrix->matrix, mesh->localMatrix, sizeof(matrix->matrix));
    UByteData3ds* color = static_cast<UByteData3ds*>(AddNew(tri, MESH_COLOR));
    if (!MeshMade3ds() || color == nullptr)
        return false;
    color->value = mesh->meshColor;
    if (mesh->faceCount != 0 && mesh->faces != nullptr) {
        // Material groups, smoothing masks and box maps hang below the face chunk, not below tri,
        // so its address is needed here. A mesh without faces writes none of the three.
        chunk3ds* faceChunk = nullptr;
        FaceArrayData3ds* data = static_cast<FaceArrayData3ds*>(AddNew(tri, FACE_ARRAY, &faceChunk));
        if (!MeshMade3ds() || data == nullptr)
            return false;
        data->count = static_cast<uint16_t>(mesh->faceCount);
        data->faces = static_cast<face3ds*>(Dup(mesh->faces, mesh->faceCount * sizeof(face3ds)));
        if (data->faces == nullptr && FtkStop3ds())
            return false;
        for (uint32_t i = 0; mesh->matGroups != nullptr && i < mesh->matGroupCount; ++i) {
            const matgroup3ds& group = mesh->matGroups[i];
            MatGroupData3ds* groupData = static_cast<MatGroupData3ds*>(AddNew(faceChunk, MSH_MAT_GROUP));
            if (!MeshMade3ds() || groupData == nullptr)
                return false;
            groupData->name = strdup3ds(group.name);
            groupData->count = static_cast<uint16_t>(group.faceCount);
            // A group with no faces still gets its chunk, with the material name and a count of 0.
            if (group.faceCount != 0 && group.faceIndices != nullptr) {
                groupData->faces = static_cast<uint16_t*>(Dup(group.faceIndices, group.faceCount * sizeof(uint16_t)));
                if (groupData->faces == nullptr && FtkStop3ds())
                    return false;
            }
        }
        if (mesh->smoothGroups != nullptr) {
            SmoothGroupData3ds* smooth = static_cast<SmoothGroupData3ds*>(AddNew(faceChunk, SMOOTH_GROUP));
            if (!MeshMade3ds() || smooth == nullptr)
                return false;
            // The count comes from faceCount because the record keeps exactly one mask per face.
            smooth->count = static_cast<uint16_t>(mesh->faceCount);
            smooth->groups = static_cast<uint32_t*>(Dup(mesh->smoothGroups, mesh->faceCount * sizeof(uint32_t)));
            if (smooth->groups == nullptr && FtkStop3ds())
                return false;
        }
        if (mesh->hasBoxMap) {
            BoxMapData3ds* box = static_cast<BoxMapData3ds*>(AddNew(faceChunk, MSH_BOXMAP));
            if (!MeshMade3ds() || box == nullptr)
                return false;
            for (int i = 0; i < 6; ++i)
                box->names[i] = strdup3ds(mesh->boxMaps[i]);
        }
    }
    // The procedure name goes out only together with the data; a procName without procData is
    // dropped.
    if (mesh->procData != nullptr) {
        StringData3ds* procName = static_cast<StringData3ds*>(AddNew(tri, PROC_NAME));
        if (!MeshMade3ds() || procName == nullptr)
            return false;
        procName->name = strdup3ds(mesh->procName);
        BlockData3ds* procData = static_cast<BlockData3ds*>(AddNew(tri, PROC_DATA));
        if (!MeshMade3ds() || procData == nullptr)
            return false;
        procData->bytes = static_cast<uint8_t*>(Dup(mesh->procData, mesh->procDataSize));
        // The count follows the copy that was really made, so a failed duplicate leaves an empty
        // block and not a size without bytes.
        procData->count = procData->bytes != nullptr ? mesh->procDataSize : 0;
    }
    return true;
}

// Moves an owned array out of a payload record.
template <class T, class U>
T* Take3ds(U*& from)
{
    T* taken = reinterpret_cast<T*>(from);
    // Clearing the source is what transfers ownership: when the chunk copy is released later, its
    // payload no longer refers to the array the mesh now holds.
    from = nullptr;
    return taken;
}

// Fills the faces and everything below the face chunk. The caller must have released the old
// faces, groups and masks, since the pointers are overwritten here without being freed.
void ReadFaces3ds(chunk3ds* faceChunk, mesh3ds* mesh)
{
    FaceArrayData3ds* data = static_cast<FaceArrayData3ds*>(ReadChunkData3ds(faceChunk));
    if (data == nullptr)
        return;
    // The count is taken before the pointer is moved out, because Take3ds sets data->faces to null
    // and the test would then always give 0.
    mesh->faceCount = data->faces != nullptr ? data->count : 0;
    mesh->faces = Take3ds<face3ds>(data->faces);
    // Keeps the emptied payload consistent: a null array goes with a count of 0.
    data->count = 0;
    if (faceChunk->children == nullptr)
        return;
    chunk3ds* first = Below(faceChunk, MSH_MAT_GROUP);
    if (first != nullptr) {
        uint32_t count = 0;
        // Two passes over the groups: this one finds the size of the array, the next one fills it.
        for (chunk3ds* group = first; group != nullptr; group = NextOf(group, MSH_MAT_GROUP))
            ++count;
        mesh->matGroups = static_cast<matgroup3ds*>(sm_calloc(__FILE__, __LINE__, count, sizeof(matgroup3ds)));
        if (mesh->matGroups == nullptr) {
            PushErrList3ds(ERR_NO_MEM);
        } else {
            // Set only once the array exists, so that matGroupCount never promises entries that a
            // failed allocation did not provide.
            mesh->matGroupCount = count;
            uint32_t i = 0;
            for (chunk3ds* group = first; group != nullptr; group = NextOf(group, MSH_MAT_GROUP), ++i) {
                MatGroupData3ds* groupData = static_cast<MatGroupData3ds*>(ReadChunkData3ds(group));
                // A group whose payload cannot be read keeps its zeroed slot, with an empty name
                // and no faces. The loop step still advances i, so entry i always belongs to the
                // i-th group chunk.
                if (groupData == nullptr)
                    continue;
                CopyName(mesh->matGroups[i].name, kRecordNameSize3ds, groupData->name);
                mesh->matGroups[i].faceCount = groupData->faces != nullptr ? groupData->count : 0;
                mesh->matGroups[i].faceIndices = Take3ds<uint16_t>(groupData->faces);
                groupData->count = 0;
            }
        }
    }
    if (chunk3ds* smoothChunk = Child(faceChunk, SMOOTH_GROUP)) {
        SmoothGroupData3ds* smooth = static_cast<SmoothGroupData3ds*>(ReadChunkData3ds(smoothChunk));
        if (smooth != nullptr && smooth->groups != nullptr && mesh->faceCount != 0) {
            // One mask per face, whatever the chunk holds.
            if (smooth->count == mesh->faceCount) {
                // When the counts agree the array can be moved as it is, without a second
                // allocation.
                mesh->smoothGroups = Take3ds<uint32_t>(smooth->groups);
                smooth->count = 0;
            } else {
                // When they differ, a zeroed array of faceCount masks is made and the smaller
                // count is copied. With 10 faces and 6 stored masks, faces 6 to 9 get mask 0; with
                // 12 stored masks, the last two are dropped.
                mesh->smoothGroups =
                    static_cast<uint32_t*>(sm_calloc(__FILE__, __LINE__, mesh->faceCount, sizeof(uint32_t)));
                if (mesh->smoothGroups == nullptr)
                    PushErrList3ds(ERR_NO_MEM);
                else
                    std::memcpy(mesh->smoothGroups, smooth->groups,
                                (smooth->count < mesh->faceCount ? smooth->count : mesh->faceCount) *
                                    sizeof(uint32_t));
            }
        }
    }
    if (chunk3ds* boxChunk = Child(faceChunk, MSH_BOXMAP)) {
        const BoxMapData3ds* box = static_cast<const BoxMapData3ds*>(ReadChunkData3ds(boxChunk));
        if (box != nullptr) {
            for (int i = 0; i < 6; ++i)
                CopyName(mesh->boxMaps[i], kRecordNameSize3ds, box->names[i]);
            mesh->hasBoxMap = true;
        }
    }
}

// Walks the children in whatever order they come. A tag that occurs twice does not leak: the array
// from the earlier chunk is freed and the later one wins. Unknown tags are skipped.
void ReadTriObject3ds(chunk3ds* tri, mesh3ds* mesh)
{
    for (chunk3ds* child = tri->children; child != nullptr; child = child->sibling) {
        switch (child->tag) {
        case POINT_ARRAY:
            if (PointArrayData3ds* data = static_cast<PointArrayData3ds*>(ReadChunkData3ds(child))) {
                sm_free(mesh->vertices);
                mesh->vertexCount = data->points != nullptr ? data->count : 0;
                mesh->vertices = Take3ds<point3ds>(data->points);
                data->count = 0;
            }
            break;
        case POINT_FLAG_ARRAY:
            if (PointFlagArrayData3ds* data = static_cast<PointFlagArrayData3ds*>(ReadChunkData3ds(child))) {
                sm_free(mesh->vertexFlags);
                mesh->vertexFlagCount = data->flags != nullptr ? data->count : 0;
                mesh->vertexFlags = Take3ds<uint16_t>(data->flags);
                data->count = 0;
            }
            break;
        case TEX_VERTS:
            if (TexVertsData3ds* data = static_cast<TexVertsData3ds*>(ReadChunkData3ds(child))) {
                sm_free(mesh->texVertices);
                mesh->texVertexCount = data->vertices != nullptr ? data->count : 0;
                mesh->texVertices = Take3ds<textvert3ds>(data->vertices);
                data->count = 0;
            }
            break;
        case FACE_ARRAY:
            // The release has to run while matGroupCount still describes the old groups, because
            // it frees one index list per group. Only then may the count be cleared, and
            // ReadFaces3ds sets it again if it finds groups.
            RelMeshObjField3ds(mesh, InitFaceArray3ds | InitMatArray3ds | InitSmoothArray3ds);
            mesh->matGroupCount = 0;
            ReadFaces3ds(child, mesh);
            break;
        case MESH_MATRIX:
            if (const MeshMatrixData3ds* data = static_cast<const MeshMatrixData3ds*>(ReadChunkData3ds(child)))
                std::memcpy(mesh->localMatrix, data->matrix, sizeof(mesh->localMatrix));
            break;
        case MESH_COLOR:
            if (const UByteData3ds* data = static_cast<const UByteData3ds*>(ReadChunkData3ds(child)))
                mesh->meshColor = data->value;
            break;
        case MESH_TEXTURE_INFO:
            if (const MeshTextureInfoData3ds* data =
                    static_cast<const MeshTextureInfoData3ds*>(ReadChunkData3ds(child))) {
                meshmap3ds& map = mesh->mapping;
                mesh->hasMapping = true;
                map.mapType = data->mapType;
                map.tileX = data->xTiling;
                map.tileY = data->yTiling;
                map.iconX = data->iconPosition.x;
                map.iconY = data->iconPosition.y;
                map.iconZ = data->iconPosition.z;
                map.iconScale = data->iconScale;
                std::memcpy(map.iconMatrix, data->iconMatrix, sizeof(map.iconMatrix));
                map.planarWidth = data->planarIconWidth;
                map.planarHeight = data->planarIconHeight;
                map.cylinderHeight = data->cylinderIconHeight;
            }
            break;
        case PROC_NAME:
            CopyName(mesh->procName, kRecordNameSize3ds, NameOf(child));
            break;
        case PROC_DATA:
            if (BlockData3ds* data = static_cast<BlockData3ds*>(ReadChunkData3ds(child))) {
                sm_free(mesh->procData);
                mesh->procDataSize = data->bytes != nullptr ? data->count : 0;
                mesh->procData = Take3ds<uint8_t>(data->bytes);
                data->count = 0;
            }
            break;
        default:
            break;
        }
        // Checked after each child. Arrays moved before a stop stay with the mesh and are freed by
        // the usual release.
        if (FtkStop3ds())
            return;
    }
}

// The name is only tested for null, so GetMeshByIndex3ds, which has none, passes db in its place.
bool CheckGetMeshDb3ds(database3ds* db, const void* name, mesh3ds** mesh)
{
    if (db == nullptr || name == nullptr || mesh == nullptr) {
        PushErrList3ds(ERR_INVALID_ARG);
        return false;
    }
    // A failed root check still passes when errors do not stop the work, which is why the callers
    // test db->root themselves.
    return CheckRoots(db) || !FtkStop3ds();
}
} // namespace

// Creates a record if *handle is null, otherwise resets the existing one. Vertices and faces are
// always sized from the two counts; the texture vertices, vertex flags and smoothing masks are
// made only when their option bit is set.
void InitMeshObj3ds(mesh3ds** handle, uint32_t vertexCount, uint32_t faceCount, uint16_t options)
{
    if (handle == nullptr) {
        PushErrList3ds(ERR_INVALID_ARG);
        return;
    }
    if (*handle == nullptr) {
        *handle = static_cast<mesh3ds*>(sm_calloc(__FILE__, __LINE__, 1, sizeof(mesh3ds)));
        if (*handle == nullptr) {
            PushErrList3ds(ERR_NO_MEM);
            return;
        }
    } else {
        // The arrays whose counts start again at 0 are released with them.
        uint16_t stale = InitTextArray3ds | InitMatArray3ds | InitProcData3ds | InitVFlagArray3ds;
        // Requested masks are kept because the last step resizes them to the new faceCount;
        // unrequested ones would remain at the old size.
        if ((options & InitSmoothArray3ds) == 0)
            stale |= InitSmoothArray3ds;
        RelMeshObjField3ds(*handle, stale);
    }
    mesh3ds* mesh = *handle;
    // Must come after the release above, which still needs the old group count, and before the
    // allocations below, which read the new counts.
    MeshDefaults3ds(mesh, vertexCount, faceCount);
    InitMeshObjField3ds(mesh, InitVertexArray3ds | InitFaceArray3ds);
    if (FtkStop3ds())
        return;
    if (options & InitTextArray3ds) {
        // Texture vertices are made one per vertex, and the count has to be in place first: with 0
        // the next call would release the array and allocate nothing.
        mesh->texVertexCount = vertexCount;
        InitMeshObjField3ds(mesh, InitTextArray3ds);
        if (FtkStop3ds())
            return;
    }
    if (options & InitVFlagArray3ds) {
        mesh->vertexFlagCount = vertexCount;
        InitMeshObjField3ds(mesh, InitVFlagArray3ds);
        if (FtkStop3ds())
            return;
    }
    if (options & InitSmoothArray3ds)
        InitMeshObjField3ds(mesh, InitSmoothArray3ds);
}

// Brings each selected array to the size its count asks for: freed at 0, resized if it exists,
// otherwise allocated zeroed. With errors ignored, a failed allocation skips that array and the
// loop goes on.
void InitMeshObjField3ds(mesh3ds* mesh, uint16_t bits)
{
    if (mesh == nullptr) {
        PushErrList3ds(ERR_INVALID_ARG);
        return;
    }
    for (uint16_t bit : kMeshBits3ds) {
        if ((bits & bit) == 0)
            continue;
        uint32_t count = 0;
        size_t size = 0;
        void** array = MeshArray3ds(mesh, bit, &count, &size);
        if (count == 0) {
            RelMeshObjField3ds(mesh, bit);
            continue;
        }
        if (*array != nullptr) {
            // The result goes into a local first, so that a failed resize does not lose the only
            // pointer to the old block.
            void* resized = sm_realloc(__FILE__, __LINE__, *array, count * size);
            if (resized == nullptr) {
                PushErrList3ds(ERR_NO_MEM);
                if (FtkStop3ds())
                    return;
                continue;
            }
            *array = resized;
            continue;
        }
        *array = sm_calloc(__FILE__, __LINE__, count, size);
        if (*array == nullptr) {
            PushErrList3ds(ERR_NO_MEM);
            if (FtkStop3ds())
                return;
            continue;
        }
        // A zeroed face is not the default face, so a newly allocated face array is filled with
        // DefFace3ds.
        if (bit == InitFaceArray3ds)
            for (uint32_t i = 0; i < count; ++i)
                mesh->faces[i] = DefFace3ds;
    }
}

// Frees the selected arrays and clears their pointers but leaves the counts alone.
// InitMeshObjField3ds can thus allocate the same sizes again, while a caller that wants an empty
// mesh has to reset the counts itself.
void RelMeshObjField3ds(mesh3ds* mesh, uint16_t bits)
{
    if (mesh == nullptr) {
        PushErrList3ds(ERR_INVALID_ARG);
        return;
    }
    for (uint16_t bit : kMeshBits3ds) {
        if ((bits & bit) == 0)
            continue;
        // The index lists are separate blocks that can be reached only through the groups, so they
        // go before the group array does.
        if (bit == InitMatArray3ds && mesh->matGroups != nullptr)
            for (uint32_t i = 0; i < mesh->matGroupCount; ++i) {
                sm_free(mesh->matGroups[i].faceIndices);
                mesh->matGroups[i].faceIndices = nullptr;
            }
        uint32_t count = 0;
        size_t size = 0;
        void** array = MeshArray3ds(mesh, bit, &count, &size);
        sm_free(*array);
        *array = nullptr;
    }
}

void RelMeshObj3ds(mesh3ds** handle)
{
    if (handle == nullptr || *handle == nullptr)
        return;
    // 0x7F has seven bits set, as many as kMeshBits3ds has entries. The arrays must go before the
    // record that points to them.
    RelMeshObjField3ds(*handle, 0x7F);
    sm_free(*handle);
    *handle = nullptr;
}

// Replaces the face index list of one group with a zeroed list of count entries. The old list is
// freed, not resized, and the faceCount of the group is not changed here.
void InitMatArrayIndex3ds(mesh3ds* mesh, uint32_t group, uint32_t count)
{
    // A count of 0 is reported, but with errors ignored it goes on and merely frees the old list.
    // A null mesh always ends the call.
    if (mesh == nullptr || count == 0) {
        PushErrList3ds(ERR_INVALID_ARG);
        if (mesh == nullptr || FtkStop3ds())
            return;
    }
    if (mesh->faceCount == 0) {
        PushErrList3ds(ERR_INVALID_DATA);
        if (FtkStop3ds())
            return;
    }
    // Returns even when errors are ignored, since there is no entry to work on. With 3 groups the
    // valid indices are 0 to 2.
    if (group >= mesh->matGroupCount || mesh->matGroups == nullptr) {
        PushErrList3ds(ERR_INVALID_DATA);
        return;
    }
    matgroup3ds& entry = mesh->matGroups[group];
    sm_free(entry.faceIndices);
    entry.faceIndices = nullptr;
    if (count == 0)
        return;
    entry.faceIndices = static_cast<uint16_t*>(sm_calloc(__FILE__, __LINE__, count, sizeof(uint16_t)));
    if (entry.faceIndices == nullptr)
        PushErrList3ds(ERR_NO_MEM);
}

void PutMesh3ds(database3ds* db, mesh3ds* mesh)
{
    if (!CheckDb(db, mesh, true, false) || db == nullptr || mesh == nullptr || db->root == nullptr)
        return;
    // Done before the tree is touched, so a record that is refused leaves the database as it was.
    if (!MeshFits3ds(mesh))
        return;
    chunk3ds* mdata = GetOrAddMData3ds(db);
    if (mdata == nullptr || FtkStop3ds())
        return;
    // Receives extra data that PutNamedObject may hand back. It belongs to this function until it
    // is attached at the very end, so each early exit after that call has to release it.
    chunk3ds* xdata = nullptr;
    chunk3ds* object = PutNamedObject(db, mdata, mesh->name, true, &xdata);
    if (!MeshMade3ds() || object == nullptr) {
        ReleaseChunk3ds(&xdata);
        return;
    }
    chunk3ds* tri = nullptr;
    AddNew(object, N_TRI_OBJECT, &tri);
    if (!MeshMade3ds() || tri == nullptr || !PutTriObject3ds(tri, mesh)) {
        ReleaseChunk3ds(&xdata);
        return;
    }
    // Each flag is stored as the mere presence of a chunk under the object, beside the
    // N_TRI_OBJECT; a false flag writes nothing. The procedural flag also needs procData, so it
    // never appears without its data chunk.
    const struct
    {
        bool set;
        chunktag3ds tag;
    } flags[] = {{mesh->hidden, OBJ_HIDDEN},
                 {mesh->visibleInLofter, OBJ_VIS_LOFTER},
                 {mesh->matte, OBJ_MATTE},
                 {mesh->castsNoShadow, OBJ_DOESNT_CAST},
                 {mesh->fastDisplay, OBJ_FAST},
                 {mesh->receivesNoShadow, OBJ_DONT_RCVSHADOW},
                 {mesh->frozen, OBJ_FROZEN},
                 {mesh->isProcedural && mesh->procData != nullptr, OBJ_PROCEDURAL}};
    for (const auto& flag : flags) {
        if (!flag.set)
            continue;
        AddNew(object, flag.tag);
        if (!MeshMade3ds()) {
            ReleaseChunk3ds(&xdata);
            return;
        }
    }
    // Attached last and under the triangle object, which takes over ownership; no release follows.
    if (xdata != nullptr)
        AddChildOrdered3ds(tri, xdata);
}

// Reads one named object into a new or reused record. If *handle is set, its arrays are freed and
// its fields reset, so nothing of the former mesh survives a successful read.
void GetMeshEntryChunk3ds(chunk3ds* chunk, mesh3ds** handle)
{
    if (chunk == nullptr || handle == nullptr) {
        PushErrList3ds(ERR_INVALID_ARG);
        return;
    }
    // With errors ignored the read continues without triangle data and gives a mesh that has only
    // its name and its object flags.
    if (Child(chunk, N_TRI_OBJECT) == nullptr) {
        PushErrList3ds(ERR_WRONG_OBJECT);
        if (FtkStop3ds())
            return;
    }
    if (*handle != nullptr)
        RelMeshObjField3ds(*handle, 0x7F);
    // Zero counts make no arrays; the readers below supply them along with the real counts.
    InitMeshObj3ds(handle, 0, 0, 0);
    if (*handle == nullptr || FtkStop3ds())
        return;
    mesh3ds* mesh = *handle;
    chunk3ds* copy = nullptr;
    // The readers empty the payloads they take arrays from. Working on a copy keeps the chunk in
    // the database whole, so the same mesh can be read again.
    CopyChunk3ds(chunk, &copy);
    if (copy == nullptr || FtkStop3ds()) {
        ReleaseChunk3ds(&copy);
        return;
    }
    CopyName(mesh->name, kRecordNameSize3ds, NameOf(copy));
    if (chunk3ds* tri = Child(copy, N_TRI_OBJECT))
        ReadTriObject3ds(tri, mesh);
    // Starts from flags that are all false, so a flag whose chunk is absent stays false.
    for (chunk3ds* child = copy->children; child != nullptr; child = child->sibling) {
        switch (child->tag) {
        case OBJ_HIDDEN:
            mesh->hidden = true;
            break;
        case OBJ_VIS_LOFTER:
            mesh->visibleInLofter = true;
            break;
        case OBJ_DOESNT_CAST:
            mesh->castsNoShadow = true;
            break;
        case OBJ_MATTE:
            mesh->matte = true;
            break;
        case OBJ_FAST:
            mesh->fastDisplay = true;
            break;
        case OBJ_FROZEN:
            mesh->frozen = true;
            break;
        case OBJ_DONT_RCVSHADOW:
            mesh->receivesNoShadow = true;
            break;
        case OBJ_PROCEDURAL:
            mesh->isProcedural = true;
            break;
        default:
            break;
        }
    }
    ReleaseChunk3ds(&copy);
}

void GetMeshByName3ds(database3ds* db, const char* name, mesh3ds** mesh)
{
    if (!CheckGetMeshDb3ds(db, name, mesh) || db == nullptr || name == nullptr || mesh == nullptr ||
        db->root == nullptr)
        return;
    chunk3ds* object = nullptr;
    FindNamedObject3ds(db, name, &object);
    // An unknown name, or one that belongs to another kind of object, ends the call with *mesh
    // unchanged.
    if (object == nullptr || FtkStop3ds() || !IsNamedObjectOfKind3ds(object, ObjectKind3ds::Mesh))
        return;
    GetMeshEntryChunk3ds(object, mesh);
}

void GetMeshByIndex3ds(database3ds* db, uint32_t index, mesh3ds** mesh)
{
    if (!CheckGetMeshDb3ds(db, db, mesh) || db == nullptr || mesh == nullptr || db->root == nullptr)
        return;
    // The index counts only objects of the mesh kind, so other named objects between the meshes do
    // not shift it.
    chunk3ds* object = NamedObjectOfKind3ds(db, ObjectKind3ds::Mesh, index);
    if (object == nullptr || FtkStop3ds())
        return;
    GetMeshEntryChunk3ds(object, mesh);
}

uint32_t GetMeshCount3ds(database3ds* db)
{
    return CountNamedObjects3ds(db, ObjectKind3ds::Mesh);
}


void GetMeshNameList3ds(database3ds* db, namelist3ds** list)
{
    GetKindNameList3ds(db, list, ObjectKind3ds::Mesh);
}

// Counts the group chunks without reading their payloads, by the same walk that ReadFaces3ds uses
// to size its array. Two groups with the same material count as two.
uint16_t GetMeshMatCount3ds(chunk3ds* chunk)
{
    uint16_t count = 0;
    for (chunk3ds* group = Below(chunk, MSH_MAT_GROUP); group != nullptr; group = NextOf(group, MSH_MAT_GROUP))
        ++count;
    return count;
}

void DeleteMeshByName3ds(database3ds* db, const char* name)
{
    DeleteNamedObjectByName3ds(db, name);
}

void DeleteMeshByIndex3ds(database3ds* db, uint32_t index)
{
    // The mesh is picked here by its chunk tag, not by ObjectKind3ds::Mesh as in
    // GetMeshByIndex3ds.
    DeleteChunkTypeByIndex3ds(db, N_TRI_OBJECT, index);
}

void CopyMeshByName3ds(database3ds* destination, database3ds* source, const char* name)
{
    CopyNamedObjectByName3ds(destination, source, name);
}

void CopyMeshByIndex3ds(database3ds* destination, database3ds* source, uint32_t index)
{
    CopyNamedObjectByIndex3ds(destination, source, N_TRI_OBJECT, index);
}
