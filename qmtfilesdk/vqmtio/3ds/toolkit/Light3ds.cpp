/*
 * Moves omni and spot lights between light3ds records and the chunk tree of a 3DS database. A
 * light is a named object holding N_DIRECT_LIGHT, and light->spot decides the kind: when set,
 * PutLight3ds adds a DL_SPOTLIGHT below it, and when null the light is an omni. On the way back,
 * GetLightEntryChunk3ds starts from the Init defaults and changes only what it finds chunks for,
 * so the defaults and the chunks the writer leaves out must agree. The getters by name and index
 * find the object first and then all end in that one reader. Failures go to the shared error list
 * and are noticed through FtkStop3ds, which is asked after nearly every step.
 */
#include "vqmtio/3ds/toolkit/Light3ds.h"

#include <cstring>

#include "vqmtio/3ds/toolkit/ChunkRecords3ds.h"
#include "vqmtio/3ds/toolkit/KfUtils3ds.h"
#include "vqmtio/3ds/toolkit/ObjectUtil3ds.h"

using namespace obj3ds;

namespace {
// The default is kept as bits so that it is exact: exponent field 126 gives a factor of 0.5 and
// the mantissa 1.417704, so the value is about 0.708852. memcpy moves the bits without breaking
// the aliasing rules.
float LightColorDefault3ds()
{
    const uint32_t bits = 0x3F357753u;
    float value = 0.0f;
    std::memcpy(&value, &bits, sizeof(value));
    return value;
}

// Overwrites everything, projectorName included, without freeing it. The spot must therefore own
// no name yet, which holds for the freshly allocated one InitSpotlight3ds passes.
void SpotDefaults3ds(spotinfo3ds* spot)
{
    std::memset(spot, 0, sizeof(*spot));
    spot->target = point3ds{1.0f, 1.0f, 1.0f};
    spot->hotspot = 44.0f;
    spot->falloff = 45.0f;
    spot->aspect = 1.0f;
    spot->shadowType = UseShadowMap3ds;
    spot->shadowBias = 1.0f;
    spot->shadowFilter = 3.0f;
    spot->shadowMapSize = 512;
    spot->rayBias = 1.0f;
    spot->coneShape = Circular3ds;
}

// The projector name is owned by the spot and has to go first, while the struct can still be read.
// The pointer is nulled so that a second call does nothing.
void FreeSpot3ds(spotinfo3ds** spot)
{
    if (*spot == nullptr)
        return;
    sm_free((*spot)->projectorName);
    sm_free(*spot);
    *spot = nullptr;
}

// A new chunk of tag with a fresh payload inserted in order under parent
// (kfPutGenericNode and a payload).
void* LightAdd3ds(chunk3ds* parent, chunktag3ds tag)
{
    chunk3ds* chunk = kfPutGenericNode(tag, parent);
    // The chunk may already hang under parent when this gives null; it is not taken out again.
    // Callers look at FtkStop3ds to tell whether to go on.
    if (chunk == nullptr || FtkStop3ds())
        return nullptr;
    return InitChunkData3ds(chunk);
}

// The result follows FtkStop3ds alone, so calls can be chained with || and stop at the first
// failure.
bool LightAddFloat3ds(chunk3ds* parent, chunktag3ds tag, float value)
{
    if (FloatData3ds* data = static_cast<FloatData3ds*>(LightAdd3ds(parent, tag)))
        data->value = value;
    return !FtkStop3ds();
}

// A flag chunk has no payload: its presence means true and its absence false. With set false
// nothing is added, and the result still reports an earlier stop.
bool LightAddFlag3ds(chunk3ds* parent, chunktag3ds tag, bool set)
{
    if (set)
        kfPutGenericNode(tag, parent);
    return !FtkStop3ds();
}

// Looks at just the names PutLight3ds would write: null entries of the exclude list are passed
// over, and the projector name counts only while useProjector is set.
bool LightNamesFit3ds(const light3ds* light)
{
    if (!CheckName3ds(light->name, kObjectNameLength3ds, "the name of light"))
        return false;
    if (light->excludes != nullptr)
        for (uint32_t i = 0; i < light->excludes->count; ++i)
            if (light->excludes->list[i] != nullptr &&
                !CheckName3ds(light->excludes->list[i], kObjectNameLength3ds, "an object a light excludes",
                              static_cast<size_t>(-1)))
                return false;
    if (light->spot != nullptr && light->spot->useProjector && light->spot->projectorName != nullptr &&
        !CheckName3ds(light->spot->projectorName, kBitmapNameLength3ds, "the projector map of a light",
                      static_cast<size_t>(-1)))
        return false;
    return true;
}

// Shared argument check of the getters. name is only tested for null, so the getters by index,
// which have no name, pass db in its place.
bool LightDbOk3ds(database3ds* db, const void* name, light3ds** light)
{
    if (db == nullptr || name == nullptr || light == nullptr) {
        PushErrList3ds(ERR_INVALID_ARG);
        return false;
    }
    return CheckRoots(db);
}
} // namespace

// Makes the light when *light is null, otherwise resets the one given. A given light must be
// zeroed or already initialised, because its excludes pointer is read and released. The spot is
// left alone, so callers that want an omni light from a reused record must free it themselves.
void InitLight3ds(light3ds** light)
{
    if (light == nullptr) {
        PushErrList3ds(ERR_INVALID_ARG);
        return;
    }
    if (*light == nullptr) {
        *light = static_cast<light3ds*>(sm_calloc(__FILE__, __LINE__, 1, sizeof(light3ds)));
        if (*light == nullptr) {
            PushErrList3ds(ERR_NO_MEM);
            return;
        }
    }
    light3ds* out = *light;
    out->name[0] = '\0';
    out->position = point3ds{0.0f, 0.0f, 0.0f};
    const float color = LightColorDefault3ds();
    out->color = fcolor3ds{color, color, color};
    out->multiplier = 1.0f;
    out->isOff = false;
    out->attenuate = false;
    out->innerRange = 10.0f;
    out->outerRange = 100.0f;
    if (out->excludes != nullptr)
        ReleaseNameList3ds(&out->excludes);
    // The old names are released first, so a reused light starts with an empty list instead of
    // adding to the earlier one.
    InitNameList3ds(&out->excludes, 0);
}

void InitSpotlight3ds(light3ds** light)
{
    if (light == nullptr) {
        PushErrList3ds(ERR_INVALID_ARG);
        return;
    }
    InitLight3ds(light);
    if (*light == nullptr || FtkStop3ds())
        return;
    // A reused light may still own a spot with a projector name; it is freed before the pointer is
    // overwritten. If the allocation then fails, spot stays null and the light is in effect an
    // omni.
    FreeSpot3ds(&(*light)->spot);
    (*light)->spot = static_cast<spotinfo3ds*>(sm_calloc(__FILE__, __LINE__, 1, sizeof(spotinfo3ds)));
    if ((*light)->spot == nullptr) {
        PushErrList3ds(ERR_NO_MEM);
        return;
    }
    SpotDefaults3ds((*light)->spot);
}

// Frees everything the light owns before the light itself, then nulls the caller's pointer. A
// second call on the same pointer pushes ERR_INVALID_ARG and frees nothing.
void ReleaseLight3ds(light3ds** light)
{
    if (light == nullptr || *light == nullptr) {
        PushErrList3ds(ERR_INVALID_ARG);
        return;
    }
    if ((*light)->excludes != nullptr)
        ReleaseNameList3ds(&(*light)->excludes);
    FreeSpot3ds(&(*light)->spot);
    sm_free(*light);
    *light = nullptr;
}

void PutLight3ds(database3ds* db, light3ds* light)
{
    if (!CheckDb(db, light, true, false) || db == nullptr || light == nullptr || db->root == nullptr)
        return;
    // Must come before GetOrAddMData3ds, which can already change the database: a name that is too
    // long then leaves it as it was.
    if (!LightNamesFit3ds(light))
        return;
    chunk3ds* mdata = GetOrAddMData3ds(db);
    if (mdata == nullptr || FtkStop3ds())
        return;
    // PutNamedObject may hand back extra data here. From then on this function holds it: the error
    // exits below release it, and the last step gives it to the new light.
    chunk3ds* xdata = nullptr;
    chunk3ds* object = PutNamedObject(db, mdata, light->name, true, &xdata);
    if (object == nullptr)
        return;
    // The remaining chunks go under this one, or under the DL_SPOTLIGHT inside it; the object
    // itself only carries the name.
    chunk3ds* direct = kfPutGenericNode(N_DIRECT_LIGHT, object);
    if (direct == nullptr || FtkStop3ds())
        return ReleaseChunk3ds(&xdata);
    if (PointData3ds* position = static_cast<PointData3ds*>(InitChunkData3ds(direct)))
        position->point = light->position;
    if (FtkStop3ds())
        return ReleaseChunk3ds(&xdata);
    if (ColorFData3ds* color = static_cast<ColorFData3ds*>(LightAdd3ds(direct, COLOR_F))) {
        color->red = light->color.r;
        color->green = light->color.g;
        color->blue = light->color.b;
    }
    if (FtkStop3ds() || !LightAddFloat3ds(direct, DL_OUTER_RANGE, light->outerRange) ||
        !LightAddFloat3ds(direct, DL_INNER_RANGE, light->innerRange) ||
        !LightAddFloat3ds(direct, DL_MULTIPLIER, light->multiplier) ||
        !LightAddFlag3ds(direct, DL_OFF, light->isOff) || !LightAddFlag3ds(direct, DL_ATTENUATE, light->attenuate))
        return ReleaseChunk3ds(&xdata);
    if (light->excludes != nullptr) {
        // One DL_EXCLUDE per non-null entry: a list of "Box01", null, "Box02" gives two chunks.
        // Each gets its own copy of the string, so the light keeps its list.
        for (uint32_t i = 0; i < light->excludes->count; ++i) {
            if (light->excludes->list[i] == nullptr)
                continue;
            if (StringData3ds* exclude = static_cast<StringData3ds*>(LightAdd3ds(direct, DL_EXCLUDE)))
                exclude->name = strdup3ds(light->excludes->list[i]);
            if (FtkStop3ds())
                return ReleaseChunk3ds(&xdata);
        }
    }
    if (const spotinfo3ds* spot = light->spot) {
        chunk3ds* spotChunk = kfPutGenericNode(DL_SPOTLIGHT, direct);
        if (spotChunk == nullptr || FtkStop3ds())
            return ReleaseChunk3ds(&xdata);
        if (SpotlightData3ds* data = static_cast<SpotlightData3ds*>(InitChunkData3ds(spotChunk))) {
            data->target = spot->target;
            data->hotspotAngle = spot->hotspot;
            data->falloffAngle = spot->falloff;
        }
        if (FtkStop3ds() || !LightAddFloat3ds(spotChunk, DL_SPOT_ROLL, spot->roll))
            return ReleaseChunk3ds(&xdata);
        // An aspect of 1 is not written, as SpotDefaults3ds gives the reader the same value: 1.0
        // adds no chunk, 1.5 adds one. Changing that default would change how such lights read
        // back.
        if (!(spot->aspect == 1.0f) && !LightAddFloat3ds(spotChunk, DL_SPOT_ASPECT, spot->aspect))
            return ReleaseChunk3ds(&xdata);
        if (!LightAddFlag3ds(spotChunk, DL_SHADOWED, spot->castShadows) ||
            !LightAddFlag3ds(spotChunk, DL_RAYSHAD, spot->shadowType == UseRayTraceShadow3ds) ||
            !LightAddFloat3ds(spotChunk, DL_RAY_BIAS, spot->rayBias))
            return ReleaseChunk3ds(&xdata);
        // Bias, filter and map size are written only with localShadow set. Otherwise they are
        // dropped, and the light reads back with the defaults 1, 3 and 512.
        if (spot->localShadow) {
            if (!LightAddFlag3ds(spotChunk, DL_LOCAL_SHADOW, true))
                return ReleaseChunk3ds(&xdata);
            if (LocalShadowData3ds* shadow = static_cast<LocalShadowData3ds*>(LightAdd3ds(spotChunk, DL_LOCAL_SHADOW2))) {
                shadow->bias = spot->shadowBias;
                shadow->filter = spot->shadowFilter;
                shadow->mapSize = spot->shadowMapSize;
            }
            if (FtkStop3ds())
                return ReleaseChunk3ds(&xdata);
        }
        if (!LightAddFlag3ds(spotChunk, DL_SPOT_RECTANGULAR, spot->coneShape == Rectangular3ds) ||
            !LightAddFlag3ds(spotChunk, DL_SEE_CONE, spot->coneVisible) ||
            !LightAddFlag3ds(spotChunk, DL_SPOT_OVERSHOOT, spot->overshoot))
            return ReleaseChunk3ds(&xdata);
        // Both the switch and a name are needed; the file has no separate flag, so the reader sets
        // useProjector from the presence of the chunk.
        if (spot->useProjector && spot->projectorName != nullptr) {
            if (StringData3ds* projector = static_cast<StringData3ds*>(LightAdd3ds(spotChunk, DL_SPOT_PROJECTOR)))
                projector->name = strdup3ds(spot->projectorName);
            if (FtkStop3ds())
                return ReleaseChunk3ds(&xdata);
        }
    }
    // The extra data goes under N_DIRECT_LIGHT, not under the object, and now belongs to the tree,
    // so it must not be released here.
    if (xdata != nullptr)
        AddChildOrdered3ds(direct, xdata);
}

void PutOmnilight3ds(database3ds* db, light3ds* light)
{
    if (db == nullptr || light == nullptr) {
        PushErrList3ds(ERR_INVALID_ARG);
        return;
    }
    PutLight3ds(db, light);
}

// Same path as for an omni light: a light whose spot is null is written without DL_SPOTLIGHT,
// whichever of the two calls is used.
void PutSpotlight3ds(database3ds* db, light3ds* light)
{
    PutOmnilight3ds(db, light);
}

// Fills *light from a named object, making the light when it is null. A null chunk pushes
// ERR_INVALID_ARG and an object without N_DIRECT_LIGHT pushes ERR_WRONG_OBJECT, both before *light
// is touched.
void GetLightEntryChunk3ds(chunk3ds* chunk, light3ds** light)
{
    if (light == nullptr) {
        PushErrList3ds(ERR_INVALID_ARG);
        return;
    }
    if (chunk == nullptr || Child(chunk, N_DIRECT_LIGHT) == nullptr) {
        PushErrList3ds(chunk == nullptr ? ERR_INVALID_ARG : ERR_WRONG_OBJECT);
        return;
    }
    // Works on a private copy, so payloads can be read and the projector string taken out without
    // changing the caller's tree. Every exit from here on has to release it.
    chunk3ds* copy = nullptr;
    CopyChunk3ds(chunk, &copy);
    if (copy == nullptr || FtkStop3ds()) {
        ReleaseChunk3ds(&copy);
        return;
    }
    chunk3ds* direct = Child(copy, N_DIRECT_LIGHT);
    chunk3ds* spotChunk = Below(direct, DL_SPOTLIGHT);
    // The kind is settled before any value is read, since Init resets the fields. For an omni
    // light the spot of a reused record is freed, or the record would still pass for a spot light.
    if (spotChunk != nullptr) {
        InitSpotlight3ds(light);
    } else {
        InitLight3ds(light);
        if (*light != nullptr)
            FreeSpot3ds(&(*light)->spot);
    }
    if (*light == nullptr || FtkStop3ds()) {
        ReleaseChunk3ds(&copy);
        return;
    }
    light3ds* out = *light;
    CopyName(out->name, kRecordNameSize3ds, NameOf(copy));
    if (const PointData3ds* position = static_cast<const PointData3ds*>(ReadChunkData3ds(direct)))
        out->position = position->point;
    // Absent chunks leave the Init defaults in place, and a numeric chunk without a payload does
    // too. Should both colour forms be present, the later child wins.
    for (chunk3ds* child = direct->children; child != nullptr; child = child->sibling) {
        const void* data = ReadChunkData3ds(child);
        switch (child->tag) {
        case COLOR_F:
            if (const ColorFData3ds* c = static_cast<const ColorFData3ds*>(data))
                out->color = fcolor3ds{c->red, c->green, c->blue};
            break;
        case COLOR_24:
            // The byte form is turned into the float form by ByteColor, channel by channel, so
            // callers see one kind of colour.
            if (const Color24Data3ds* c = static_cast<const Color24Data3ds*>(data))
                out->color = fcolor3ds{ByteColor(c->red), ByteColor(c->green), ByteColor(c->blue)};
            break;
        case DL_OFF:
            out->isOff = true;
            break;
        case DL_ATTENUATE:
            out->attenuate = true;
            break;
        case DL_EXCLUDE:
            if (const StringData3ds* name = static_cast<const StringData3ds*>(data)) {
                if (out->excludes == nullptr)
                    InitNameList3ds(&out->excludes, 0);
                if (name->name != nullptr && out->excludes != nullptr)
                    AddToNameList3ds(&out->excludes, name->name);
            }
            break;
        case DL_INNER_RANGE:
            if (data != nullptr)
                out->innerRange = static_cast<const FloatData3ds*>(data)->value;
            break;
        case DL_OUTER_RANGE:
            if (data != nullptr)
                out->outerRange = static_cast<const FloatData3ds*>(data)->value;
            break;
        case DL_MULTIPLIER:
            if (data != nullptr)
                out->multiplier = static_cast<const FloatData3ds*>(data)->value;
            break;
        default:
            break;
        }
    }
    if (spotChunk != nullptr && out->spot != nullptr) {
        spotinfo3ds* spot = out->spot;
        if (const SpotlightData3ds* data = static_cast<const SpotlightData3ds*>(ReadChunkData3ds(spotChunk))) {
            spot->target = data->target;
            spot->hotspot = data->hotspotAngle;
            spot->falloff = data->falloffAngle;
        }
        for (chunk3ds* child = spotChunk->children; child != nullptr; child = child->sibling) {
            void* data = ReadChunkData3ds(child);
            switch (child->tag) {
            case DL_RAYSHAD:
                spot->shadowType = UseRayTraceShadow3ds;
                break;
            // Either chunk turns on castShadows, while localShadow waits for DL_LOCAL_SHADOW2, the
            // one that carries the values.
            case DL_SHADOWED:
            case DL_LOCAL_SHADOW:
                spot->castShadows = true;
                break;
            case DL_LOCAL_SHADOW2:
                if (const LocalShadowData3ds* shadow = static_cast<const LocalShadowData3ds*>(data)) {
                    spot->shadowBias = shadow->bias;
                    spot->shadowFilter = shadow->filter;
                    spot->shadowMapSize = shadow->mapSize;
                    spot->localShadow = true;
                }
                break;
            case DL_SEE_CONE:
                spot->coneVisible = true;
                break;
            case DL_SPOT_RECTANGULAR:
                spot->coneShape = Rectangular3ds;
                break;
            case DL_SPOT_OVERSHOOT:
                spot->overshoot = true;
                break;
            case DL_SPOT_PROJECTOR:
                if (StringData3ds* name = static_cast<StringData3ds*>(data)) {
                    sm_free(spot->projectorName);
                    // The string is moved, not copied. Nulling the payload's pointer keeps the
                    // release of the copy below from freeing what the spot now owns, and the free
                    // before it covers a second projector chunk.
                    spot->projectorName = name->name;
                    name->name = nullptr;
                    spot->useProjector = true;
                }
                break;
            case DL_SPOT_ROLL:
                if (data != nullptr)
                    spot->roll = static_cast<const FloatData3ds*>(data)->value;
                break;
            case DL_SPOT_ASPECT:
                if (data != nullptr)
                    spot->aspect = static_cast<const FloatData3ds*>(data)->value;
                break;
            case DL_RAY_BIAS:
                if (data != nullptr)
                    spot->rayBias = static_cast<const FloatData3ds*>(data)->value;
                break;
            default:
                break;
            }
        }
    }
    // Comes last because direct, spotChunk and the payloads all belong to the copy.
    ReleaseChunk3ds(&copy);
}

// A missing object or a spot light returns without an error pushed here and leaves *light
// unchanged. Another kind of object goes on to GetLightEntryChunk3ds, which refuses it with
// ERR_WRONG_OBJECT.
void GetOmnilightByName3ds(database3ds* db, const char* name, light3ds** light)
{
    if (!LightDbOk3ds(db, name, light))
        return;
    chunk3ds* object = nullptr;
    FindNamedObject3ds(db, name, &object);
    if (object == nullptr || FtkStop3ds() || IsNamedObjectOfKind3ds(object, ObjectKind3ds::Spot))
        return;
    GetLightEntryChunk3ds(object, light);
}

void GetSpotlightByName3ds(database3ds* db, const char* name, light3ds** light)
{
    if (!LightDbOk3ds(db, name, light))
        return;
    chunk3ds* object = nullptr;
    FindNamedObject3ds(db, name, &object);
    if (object == nullptr || FtkStop3ds() || !IsNamedObjectOfKind3ds(object, ObjectKind3ds::Spot))
        return;
    GetLightEntryChunk3ds(object, light);
}

// index counts among the omni lights only. A negative one is turned away before the cast, where -1
// would become 4294967295.
void GetOmnilightByIndex3ds(database3ds* db, int32_t index, light3ds** light)
{
    if (!LightDbOk3ds(db, db, light) || index < 0)
        return;
    chunk3ds* object = NamedObjectOfKind3ds(db, ObjectKind3ds::Omni, static_cast<uint32_t>(index));
    if (object != nullptr && !FtkStop3ds())
        GetLightEntryChunk3ds(object, light);
}

void GetSpotlightByIndex3ds(database3ds* db, int32_t index, light3ds** light)
{
    if (!LightDbOk3ds(db, db, light) || index < 0)
        return;
    chunk3ds* object = NamedObjectOfKind3ds(db, ObjectKind3ds::Spot, static_cast<uint32_t>(index));
    if (object != nullptr && !FtkStop3ds())
        GetLightEntryChunk3ds(object, light);
}

uint32_t GetOmnilightCount3ds(database3ds* db)
{
    return CountNamedObjects3ds(db, ObjectKind3ds::Omni);
}

uint32_t GetSpotlightCount3ds(database3ds* db)
{
    return CountNamedObjects3ds(db, ObjectKind3ds::Spot);
}

void GetOmnilightNameList3ds(database3ds* db, namelist3ds** list)
{
    GetKindNameList3ds(db, list, ObjectKind3ds::Omni);
}

void GetSpotlightNameList3ds(database3ds* db, namelist3ds** list)
{
    GetKindNameList3ds(db, list, ObjectKind3ds::Spot);
}

// Only the name is passed on, with no kind, so this and DeleteSpotlightByName3ds do the same work.
void DeleteOmnilightByName3ds(database3ds* db, const char* name)
{
    DeleteNamedObjectByName3ds(db, name);
}

void DeleteOmnilightByIndex3ds(database3ds* db, uint32_t index)
{
    DeleteChunkTypeByIndex3ds(db, N_DIRECT_LIGHT, index);
}

void DeleteSpotlightByName3ds(database3ds* db, const char* name)
{
    DeleteNamedObjectByName3ds(db, name);
}

void DeleteSpotlightByIndex3ds(database3ds* db, uint32_t index)
{
    DeleteChunkTypeByIndex3ds(db, DL_SPOTLIGHT, index);
}

void CopyOmnilightByName3ds(database3ds* destination, database3ds* source, const char* name)
{
    CopyNamedObjectByName3ds(destination, source, name);
}

void CopyOmnilightByIndex3ds(database3ds* destination, database3ds* source, uint32_t index)
{
    CopyNamedObjectByIndex3ds(destination, source, N_DIRECT_LIGHT, index);
}

// As with deletion, the name alone selects the object, and the omni call does the same; the calls
// by index pass a tag as well.
void CopySpotlightByName3ds(database3ds* destination, database3ds* source, const char* name)
{
    CopyNamedObjectByName3ds(destination, source, name);
}

void CopySpotlightByIndex3ds(database3ds* destination, database3ds* source, uint32_t index)
{
    CopyNamedObjectByIndex3ds(destination, source, DL_SPOTLIGHT, index);
}
