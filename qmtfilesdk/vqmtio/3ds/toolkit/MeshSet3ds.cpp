/*
 * Moves one record of scene-wide mesh settings between memory and the children of the MDATA
 * section. A put rewrites the setting chunks one after another and gives up at the first toolkit
 * stop, while a get resets the record to its defaults and then overlays what the chunks hold. A
 * copy works from chunk to chunk without a record. The functions return nothing: failures go to
 * the toolkit's error list, which FtkStop3ds lets the steps here react to.
 */
#include "vqmtio/3ds/toolkit/MeshSet3ds.h"

#include <cstring>

#include "vqmtio/3ds/toolkit/ChunkRecords3ds.h"
#include "vqmtio/3ds/toolkit/ObjectUtil3ds.h"

using namespace obj3ds;

namespace {
float AmbientDefault3ds()
{
    // The value is built from its bit pattern, about 0.39216, so that no decimal rounding can
    // change it; memcpy reinterprets the bits without breaking the aliasing rules.
    const uint32_t bits = 0x3EC8C932u;
    float value = 0.0f;
    std::memcpy(&value, &bits, sizeof(value));
    return value;
}

// Sets every field but spare, which keeps what it held.
void MeshSetDefaults3ds(meshset3ds* set)
{
    set->masterScale = 1.0f;
    set->shadowBias = 1.0f;
    set->rayBias = 1.0f;
    set->shadowMapSize = 512;
    set->shadowFilter = 3.0f;
    const float ambient = AmbientDefault3ds();
    set->ambientColor = fcolor3ds{ambient, ambient, ambient};
    set->objectConstants[0] = set->objectConstants[1] = set->objectConstants[2] = 0.0f;
}

// The chunk of tag under MDATA emptied for reuse or inserted in order,
// with a fresh payload.
void* MeshSetChunk3ds(chunk3ds* mdata, chunktag3ds tag, chunk3ds** out = nullptr)
{
    chunk3ds* chunk = nullptr;
    ReplaceOrAddChild3ds(mdata, tag, &chunk);
    // Handed out before the tests below, so a caller can receive the chunk even when the returned
    // payload is null.
    if (out != nullptr)
        *out = chunk;
    if (chunk == nullptr || FtkStop3ds())
        return nullptr;
    return InitChunkData3ds(chunk);
}

} // namespace

void InitMeshSet3ds(meshset3ds** set)
{
    if (set == nullptr) {
        PushErrList3ds(ERR_INVALID_ARG);
        return;
    }
    // An existing record is reset in place, so pointers to it stay valid; only a null handle gets
    // a new allocation, which the caller frees with ReleaseMeshSet3ds.
    if (*set == nullptr) {
        *set = static_cast<meshset3ds*>(sm_calloc(__FILE__, __LINE__, 1, sizeof(meshset3ds)));
        if (*set == nullptr) {
            PushErrList3ds(ERR_NO_MEM);
            return;
        }
    }
    MeshSetDefaults3ds(*set);
}

void ReleaseMeshSet3ds(meshset3ds** set)
{
    if (set == nullptr) {
        PushErrList3ds(ERR_INVALID_ARG);
        return;
    }
    sm_free(*set);
    *set = nullptr;
}

// There is no rollback: a stop at SHADOW_FILTER, for example, leaves the new master scale, shadow
// bias and map size in the database and the later settings as they were.
void PutMeshSet3ds(database3ds* db, meshset3ds* set)
{
    if (!CheckDb(db, set, true, false) || db == nullptr || set == nullptr || db->root == nullptr)
        return;
    chunk3ds* mdata = GetOrAddMData3ds(db);
    if (mdata == nullptr || FtkStop3ds())
        return;
    // The record has no version field, so the payload stays as InitChunkData3ds made it.
    MeshSetChunk3ds(mdata, MESH_VERSION);
    if (FtkStop3ds())
        return;
    if (FloatData3ds* data = static_cast<FloatData3ds*>(MeshSetChunk3ds(mdata, MASTER_SCALE)))
        data->value = set->masterScale;
    if (FtkStop3ds())
        return;
    if (FloatData3ds* data = static_cast<FloatData3ds*>(MeshSetChunk3ds(mdata, LO_SHADOW_BIAS)))
        data->value = set->shadowBias;
    if (FtkStop3ds())
        return;
    if (ShortData3ds* data = static_cast<ShortData3ds*>(MeshSetChunk3ds(mdata, SHADOW_MAP_SIZE)))
        data->value = set->shadowMapSize;
    if (FtkStop3ds())
        return;
    if (FloatData3ds* data = static_cast<FloatData3ds*>(MeshSetChunk3ds(mdata, SHADOW_FILTER)))
        data->value = set->shadowFilter;
    if (FtkStop3ds())
        return;
    if (FloatData3ds* data = static_cast<FloatData3ds*>(MeshSetChunk3ds(mdata, RAY_BIAS)))
        data->value = set->rayBias;
    if (FtkStop3ds())
        return;
    // The colours are children of AMBIENT_LIGHT, so the chunk itself is needed here and its
    // payload is ignored.
    chunk3ds* ambient = nullptr;
    MeshSetChunk3ds(mdata, AMBIENT_LIGHT, &ambient);
    if (ambient == nullptr || FtkStop3ds())
        return;
    const fcolor3ds& color = set->ambientColor;
    if (ColorFData3ds* data = static_cast<ColorFData3ds*>(AddNew(ambient, COLOR_F))) {
        data->red = color.r;
        data->green = color.g;
        data->blue = color.b;
    }
    if (FtkStop3ds())
        return;
    // The same numbers go in a second time as the linear colour, with no gamma conversion between
    // the two.
    if (ColorFData3ds* data = static_cast<ColorFData3ds*>(AddNew(ambient, LIN_COLOR_F))) {
        data->red = color.r;
        data->green = color.g;
        data->blue = color.b;
    }
    if (FtkStop3ds())
        return;
    if (PointData3ds* data = static_cast<PointData3ds*>(MeshSetChunk3ds(mdata, O_CONSTS)))
        data->point = point3ds{set->objectConstants[0], set->objectConstants[1], set->objectConstants[2]};
}

void GetMeshSet3ds(database3ds* db, meshset3ds** set)
{
    if (db == nullptr || set == nullptr) {
        PushErrList3ds(ERR_INVALID_ARG);
        return;
    }
    chunk3ds* mdata = Below(db->root, MDATA);
    if (mdata == nullptr)
        return;
    // Defaults come first so that a setting without a chunk does not keep a stale value from a
    // reused record.
    InitMeshSet3ds(set);
    if (*set == nullptr || FtkStop3ds())
        return;
    meshset3ds* out = *set;
    ReadAndDrop<FloatData3ds>(Child(mdata, MASTER_SCALE), [&](const FloatData3ds& d) { out->masterScale = d.value; });
    ReadAndDrop<FloatData3ds>(Child(mdata, LO_SHADOW_BIAS), [&](const FloatData3ds& d) { out->shadowBias = d.value; });
    ReadAndDrop<FloatData3ds>(Child(mdata, RAY_BIAS), [&](const FloatData3ds& d) { out->rayBias = d.value; });
    ReadAndDrop<ShortData3ds>(Child(mdata, SHADOW_MAP_SIZE), [&](const ShortData3ds& d) { out->shadowMapSize = d.value; });
    ReadAndDrop<FloatData3ds>(Child(mdata, SHADOW_FILTER), [&](const FloatData3ds& d) { out->shadowFilter = d.value; });
    if (chunk3ds* ambient = Child(mdata, AMBIENT_LIGHT)) {
        auto floatColor = [&](chunk3ds* chunk) {
            if (const ColorFData3ds* c = static_cast<const ColorFData3ds*>(ReadChunkData3ds(chunk)))
                out->ambientColor = fcolor3ds{c->red, c->green, c->blue};
        };
        // Bytes are scaled by 1/256, not 1/255: 128 gives 0.5 and 255 gives 0.99609375, so a full
        // byte stays just below 1.
        auto byteColor = [&](chunk3ds* chunk) {
            if (const Color24Data3ds* c = static_cast<const Color24Data3ds*>(ReadChunkData3ds(chunk)))
                out->ambientColor = fcolor3ds{c->red * 0.00390625f, c->green * 0.00390625f, c->blue * 0.00390625f};
        };
        // Float chunks win over byte chunks within each pair, and the linear pair is read last, so
        // it overrides the plain one. With COLOR_F at 0.2 and LIN_COLOR_24 at 128, the record ends
        // with 0.5.
        if (chunk3ds* color = Below(ambient, COLOR_F))
            floatColor(color);
        else if (chunk3ds* color24 = Below(ambient, COLOR_24))
            byteColor(color24);
        if (chunk3ds* linear = Below(ambient, LIN_COLOR_F))
            floatColor(linear);
        else if (chunk3ds* linear24 = Below(ambient, LIN_COLOR_24))
            byteColor(linear24);
    }
    ReadAndDrop<PointData3ds>(Child(mdata, O_CONSTS), [&](const PointData3ds& d) {
        out->objectConstants[0] = d.point.x;
        out->objectConstants[1] = d.point.y;
        out->objectConstants[2] = d.point.z;
    });
}

void CopyMeshSet3ds(database3ds* destination, database3ds* source)
{
    if (destination == nullptr || source == nullptr) {
        PushErrList3ds(ERR_INVALID_ARG);
        return;
    }
    if (!CheckRoots(source) || !CheckRoots(destination))
        return;
    chunk3ds* from = Child(source->root, MDATA);
    // A source without MDATA leaves the destination unchanged. The list must name each chunk to be
    // copied, so a setting added to the put needs an entry here as well.
    if (from != nullptr)
        CopyMDataChildren(from, destination,
                          {MASTER_SCALE, LO_SHADOW_BIAS, SHADOW_MAP_SIZE, SHADOW_FILTER, RAY_BIAS, O_CONSTS, MESH_VERSION});
}
