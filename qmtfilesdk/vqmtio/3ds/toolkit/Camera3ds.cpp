/*
 * Converts cameras between camera3ds structs and the named objects of a mesh database.
 * PutCamera3ds builds a named object with an N_CAMERA chunk, turning the field of view into a lens
 * length. The lookups by name and by index both end in GetCameraEntry3ds, which turns the lens
 * back into an angle. Counting, listing, deleting and copying are handed to the shared
 * named-object functions with the camera kind or tag where one is needed.
 */
#include "vqmtio/3ds/toolkit/Camera3ds.h"

#include "vqmtio/3ds/toolkit/ChunkRecords3ds.h"
#include "vqmtio/3ds/toolkit/ObjectUtil3ds.h"

using namespace obj3ds;

namespace {
// Links angle and lens in both directions: 2400 / 45 degrees gives a lens of about 53.33, and 2400
// / 53.33 gives 45 degrees again.
const float kLensFactor3ds = 2400.0f;

void CameraDefaults3ds(camera3ds* camera)
{
    camera->name[0] = '\0';
    camera->position = point3ds{0.0f, 0.0f, 0.0f};
    camera->target = point3ds{1.0f, 1.0f, 1.0f};
    camera->roll = 0.0f;
    camera->fov = 45.0f;
    camera->coneVisible = false;
    camera->rangeNear = 10.0f;
    camera->rangeFar = 1000.0f;
}
} // namespace

// Allocates only when *camera is null; an existing struct is reused and all its fields are reset.
// The struct owns no other memory, so nothing has to be freed first.
void InitCamera3ds(camera3ds** camera)
{
    if (camera == nullptr) {
        PushErrList3ds(ERR_INVALID_ARG);
        return;
    }
    if (*camera == nullptr) {
        *camera = static_cast<camera3ds*>(sm_calloc(__FILE__, __LINE__, 1, sizeof(camera3ds)));
        if (*camera == nullptr) {
            PushErrList3ds(ERR_NO_MEM);
            return;
        }
    }
    CameraDefaults3ds(*camera);
}

void ReleaseCamera3ds(camera3ds** camera)
{
    if (camera == nullptr)
        return;
    sm_free(*camera);
    *camera = nullptr;
}

// The name is checked before MDATA is fetched or created, so a refused name leaves the database as
// it was.
void PutCamera3ds(database3ds* db, camera3ds* camera)
{
    if (!CheckDb(db, camera, false, false) || db == nullptr || camera == nullptr || db->root == nullptr)
        return;
    if (!CheckName3ds(camera->name, kObjectNameLength3ds, "the name of camera"))
        return;
    chunk3ds* mdata = GetOrAddMData3ds(db);
    if (mdata == nullptr || FtkStop3ds())
        return;
    chunk3ds* xdata = nullptr;
    // Once object is returned, any chunk in xdata is in this function's hands: the early exits
    // below release it, and the last step attaches it to the new camera. A new exit added in
    // between must release it too.
    chunk3ds* object = PutNamedObject(db, mdata, camera->name, false, &xdata);
    if (object == nullptr)
        return;
    chunk3ds* cam = nullptr;
    CameraData3ds* data = static_cast<CameraData3ds*>(AppendNew(object, N_CAMERA, &cam));
    if (data == nullptr || FtkStop3ds()) {
        ReleaseChunk3ds(&xdata);
        return;
    }
    data->position = camera->position;
    data->target = camera->target;
    data->roll = camera->roll;
    data->focalLength = kLensFactor3ds / camera->fov;
    // The chunk has no data to fill in; its presence alone means the cone is visible.
    if (camera->coneVisible) {
        AppendNew(cam, CAM_SEE_CONE);
        if (FtkStop3ds()) {
            ReleaseChunk3ds(&xdata);
            return;
        }
    }
    if (CamRangesData3ds* ranges = static_cast<CamRangesData3ds*>(AppendNew(cam, CAM_RANGES))) {
        ranges->nearRange = camera->rangeNear;
        ranges->farRange = camera->rangeFar;
    }
    if (xdata != nullptr)
        AddChild3ds(cam, xdata);
}

// Fills the struct from one named object. The defaults are set first, so optional chunks that are
// absent leave the cone hidden and the ranges at 10 and 1000.
void GetCameraEntry3ds(chunk3ds* chunk, camera3ds** camera)
{
    if (chunk == nullptr || camera == nullptr) {
        PushErrList3ds(ERR_INVALID_ARG);
        return;
    }
    // When FtkStop3ds lets work go on after this error, an object without N_CAMERA still ends
    // early below, with the struct holding defaults and the object's name.
    if (chunk->tag != NAMED_OBJECT || Child(chunk, N_CAMERA) == nullptr) {
        PushErrList3ds(ERR_WRONG_OBJECT);
        if (FtkStop3ds())
            return;
    }
    InitCamera3ds(camera);
    if (*camera == nullptr || FtkStop3ds())
        return;
    // Reading is done on a private copy, so the chunk data that ReadChunkData3ds returns belongs
    // to the copy and not to the caller's chunk. Every exit from here on has to release it, and
    // only after the values are taken.
    chunk3ds* copy = nullptr;
    CopyChunk3ds(chunk, &copy);
    if (copy == nullptr || FtkStop3ds()) {
        ReleaseChunk3ds(&copy);
        return;
    }
    camera3ds* out = *camera;
    CopyName(out->name, kRecordNameSize3ds, NameOf(copy));
    chunk3ds* cam = Child(copy, N_CAMERA);
    const CameraData3ds* data = cam != nullptr ? static_cast<const CameraData3ds*>(ReadChunkData3ds(cam)) : nullptr;
    if (data == nullptr || FtkStop3ds()) {
        ReleaseChunk3ds(&copy);
        return;
    }
    out->position = data->position;
    out->target = data->target;
    out->roll = data->roll;
    // Inverse of the division in PutCamera3ds: a stored lens of 48 becomes 50 degrees.
    out->fov = kLensFactor3ds / data->focalLength;
    // The children are matched by tag, so their order in the file does not matter and unknown ones
    // are passed over.
    for (chunk3ds* child = cam->children; child != nullptr; child = child->sibling) {
        if (child->tag == CAM_SEE_CONE) {
            out->coneVisible = true;
        } else if (child->tag == CAM_RANGES) {
            if (const CamRangesData3ds* ranges = static_cast<const CamRangesData3ds*>(ReadChunkData3ds(child))) {
                out->rangeNear = ranges->nearRange;
                out->rangeFar = ranges->farRange;
            }
        }
    }
    ReleaseChunk3ds(&copy);
}

void GetCameraByName3ds(database3ds* db, const char* name, camera3ds** camera)
{
    if (db == nullptr || name == nullptr || camera == nullptr) {
        PushErrList3ds(ERR_INVALID_ARG);
        return;
    }
    chunk3ds* object = nullptr;
    FindNamedObject3ds(db, name, &object);
    if (object == nullptr || FtkStop3ds())
        return;
    // Objects of other kinds are found by name as well, so the kind is tested before the struct is
    // touched.
    if (!IsNamedObjectOfKind3ds(object, ObjectKind3ds::Camera)) {
        PushErrList3ds(ERR_WRONG_OBJECT);
        return;
    }
    GetCameraEntry3ds(object, camera);
}

void GetCameraByIndex3ds(database3ds* db, uint32_t index, camera3ds** camera)
{
    if (db == nullptr || camera == nullptr) {
        PushErrList3ds(ERR_INVALID_ARG);
        return;
    }
    // The index counts cameras, not named objects of every kind. If no object comes back, *camera
    // is left as it was and no error is pushed here.
    chunk3ds* object = NamedObjectOfKind3ds(db, ObjectKind3ds::Camera, index);
    if (object != nullptr && !FtkStop3ds())
        GetCameraEntry3ds(object, camera);
}

uint32_t GetCameraCount3ds(database3ds* db)
{
    return CountNamedObjects3ds(db, ObjectKind3ds::Camera);
}

void GetCameraNameList3ds(database3ds* db, namelist3ds** list)
{
    GetKindNameList3ds(db, list, ObjectKind3ds::Camera);
}

// Passes the name alone, without the camera kind; the index form below passes N_CAMERA.
void DeleteCameraByName3ds(database3ds* db, const char* name)
{
    DeleteNamedObjectByName3ds(db, name);
}

void DeleteCameraByIndex3ds(database3ds* db, uint32_t index)
{
    DeleteChunkTypeByIndex3ds(db, N_CAMERA, index);
}

void CopyCameraByName3ds(database3ds* destination, database3ds* source, const char* name)
{
    CopyNamedObjectByName3ds(destination, source, name);
}

// N_CAMERA is the tag of the chunk inside the named object, though the whole named object is what
// gets copied.
void CopyCameraByIndex3ds(database3ds* destination, database3ds* source, uint32_t index)
{
    CopyNamedObjectByIndex3ds(destination, source, N_CAMERA, index);
}
