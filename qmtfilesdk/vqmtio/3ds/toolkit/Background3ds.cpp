/*
 * Moves a background between a background3ds struct and the chunks under the MDATA chunk of a 3DS
 * database. PutBackground3ds writes the bitmap name, solid colour and gradient whichever is
 * active, and marks the active one by a separate USE_ chunk. GetBackground3ds reverses this,
 * starting from the defaults of InitBackground3ds so that absent chunks leave sensible values.
 * CopyBackground3ds works on chunks alone and needs no struct. FtkStop3ds is asked after steps
 * that can fail, and a true answer ends the operation, leaving whatever was already written.
 */
#include "vqmtio/3ds/toolkit/Background3ds.h"

#include <initializer_list>

#include "vqmtio/3ds/toolkit/ChunkRecords3ds.h"
#include "vqmtio/3ds/toolkit/ObjectUtil3ds.h"

using namespace obj3ds;

namespace {
// Overwrites bitmapName without freeing it, so the caller must free an old name first.
void BgDefaults3ds(background3ds* bg)
{
    bg->bitmapName = nullptr;
    bg->solidColor = fcolor3ds{0.0f, 0.0f, 0.0f};
    bg->gradientMidpoint = 0.5f;
    bg->gradientTop = bg->gradientMiddle = bg->gradientBottom = fcolor3ds{0.0f, 0.0f, 0.0f};
    bg->activeKind = NoBgnd3ds;
}

// Appends a COLOR_F or LIN_COLOR_F child holding color.
bool BgAppendColor3ds(chunk3ds* parent, chunktag3ds tag, const fcolor3ds& color)
{
    // A failed append does not by itself stop the caller: the result is false only when FtkStop3ds
    // says to stop.
    ColorFData3ds* data = static_cast<ColorFData3ds*>(AppendNew(parent, tag));
    if (data == nullptr)
        return !FtkStop3ds();
    data->red = color.r;
    data->green = color.g;
    data->blue = color.b;
    return !FtkStop3ds();
}

// On failure color keeps its earlier value, which lets GetBackground3ds ignore the result and fall
// back on a default or on a colour already read.
bool BgReadColor3ds(chunk3ds* chunk, fcolor3ds* color)
{
    const ColorFData3ds* data = static_cast<const ColorFData3ds*>(ReadChunkData3ds(chunk));
    if (data == nullptr)
        return false;
    *color = fcolor3ds{data->red, data->green, data->blue};
    return true;
}

} // namespace

// Allocates when *bg is null, otherwise resets the existing struct in place. A caller's pointer
// must therefore be null or point to an initialised struct, never to uninitialised memory.
void InitBackground3ds(background3ds** bg)
{
    if (bg == nullptr) {
        PushErrList3ds(ERR_INVALID_ARG);
        return;
    }
    if (*bg == nullptr) {
        *bg = static_cast<background3ds*>(sm_calloc(__FILE__, __LINE__, 1, sizeof(background3ds)));
        if (*bg == nullptr) {
            PushErrList3ds(ERR_NO_MEM);
            return;
        }
    } else {
        // The old name is owned by the struct and would leak once the defaults set the pointer to
        // null.
        sm_free((*bg)->bitmapName);
    }
    BgDefaults3ds(*bg);
}

// Frees the name before the struct that holds its pointer, then nulls the caller's pointer, so a
// second call does nothing.
void ReleaseBackground3ds(background3ds** bg)
{
    if (bg == nullptr || *bg == nullptr)
        return;
    sm_free((*bg)->bitmapName);
    sm_free(*bg);
    *bg = nullptr;
}

// Checks come first, then the three settings are written in turn, and the active flag last. A stop
// midway leaves the earlier settings in the database.
void PutBackground3ds(database3ds* db, background3ds* bg)
{
    if (!CheckDb(db, bg, true, false) || db == nullptr || bg == nullptr || db->root == nullptr)
        return;
    if (bg->bitmapName != nullptr &&
        !CheckName3ds(bg->bitmapName, kBitmapNameLength3ds, "the background bitmap", static_cast<size_t>(-1)))
        return;
    chunk3ds* mdata = GetOrAddMData3ds(db);
    if (mdata == nullptr || FtkStop3ds())
        return;
    chunk3ds* chunk = nullptr;
    ReplaceOrAddChild3ds(mdata, BIT_MAP, &chunk);
    if (chunk == nullptr || FtkStop3ds())
        return;
    // The chunk gets its own duplicate of the name, so bg keeps ownership of bitmapName. A null
    // name is stored as an empty string, and therefore comes back from GetBackground3ds as an
    // empty string, not as null.
    if (StringData3ds* data = static_cast<StringData3ds*>(InitChunkData3ds(chunk)))
        data->name = strdup3ds(bg->bitmapName != nullptr ? bg->bitmapName : "");
    if (FtkStop3ds())
        return;
    ReplaceOrAddChild3ds(mdata, SOLID_BGND, &chunk);
    if (chunk == nullptr || FtkStop3ds())
        return;
    // Both colour chunks receive the same numbers; no gamma conversion takes place between COLOR_F
    // and LIN_COLOR_F.
    if (!BgAppendColor3ds(chunk, COLOR_F, bg->solidColor) || !BgAppendColor3ds(chunk, LIN_COLOR_F, bg->solidColor))
        return;
    ReplaceOrAddChild3ds(mdata, V_GRADIENT, &chunk);
    if (chunk == nullptr || FtkStop3ds())
        return;
    if (FloatData3ds* data = static_cast<FloatData3ds*>(InitChunkData3ds(chunk)))
        data->value = bg->gradientMidpoint;
    if (FtkStop3ds())
        return;
    // The colours carry no label, so their order is their meaning. The children become COLOR_F
    // top, LIN_COLOR_F top, then the same pair for middle and for bottom, and GetBackground3ds
    // counts on that order.
    for (const fcolor3ds* color : {&bg->gradientTop, &bg->gradientMiddle, &bg->gradientBottom})
        if (!BgAppendColor3ds(chunk, COLOR_F, *color) || !BgAppendColor3ds(chunk, LIN_COLOR_F, *color))
            return;
    chunk3ds* flag = Below(mdata, USE_BIT_MAP);
    if (flag == nullptr)
        flag = Below(mdata, USE_SOLID_BGND);
    if (flag == nullptr)
        flag = Below(mdata, USE_V_GRADIENT);
    if (flag != nullptr)
        DeleteChunk3ds(flag);
    // No flag is written for this kind; GetBackground3ds takes the absence of all three flags to
    // mean NoBgnd3ds.
    if (bg->activeKind == NoBgnd3ds)
        return;
    if (flag == nullptr) {
        InitChunkAs3ds(&flag, USE_BIT_MAP);
        if (flag == nullptr || FtkStop3ds())
            return;
        AddChildOrdered3ds(mdata, flag);
    }
    switch (bg->activeKind) {
    case UseSolidBgnd3ds:
        flag->tag = USE_SOLID_BGND;
        break;
    case UseVGradientBgnd3ds:
        flag->tag = USE_V_GRADIENT;
        break;
    case UseBitmapBgnd3ds:
        flag->tag = USE_BIT_MAP;
        break;
    default:
        break;
    }
}

// Without an MDATA chunk this returns before touching *bg, so a null pointer stays null and an
// existing struct keeps its old contents.
void GetBackground3ds(database3ds* db, background3ds** bg)
{
    if (db == nullptr || bg == nullptr) {
        PushErrList3ds(ERR_INVALID_ARG);
        return;
    }
    chunk3ds* mdata = Below(db->root, MDATA);
    if (mdata == nullptr)
        return;
    // Resets a reused struct, which also frees its old name before a new one is assigned below.
    InitBackground3ds(bg);
    if (*bg == nullptr || FtkStop3ds())
        return;
    background3ds* out = *bg;
    if (chunk3ds* bitmap = Below(mdata, BIT_MAP)) {
        const char* name = NameOf(bitmap);
        out->bitmapName = strdup3ds(name != nullptr ? name : "");
    }
    if (chunk3ds* solid = Below(mdata, SOLID_BGND)) {
        if (chunk3ds* color = Below(solid, COLOR_F))
            BgReadColor3ds(color, &out->solidColor);
        // Read second so that the linear colour wins when both are present. If only COLOR_F
        // exists, that value stands.
        if (chunk3ds* linear = Below(solid, LIN_COLOR_F))
            BgReadColor3ds(linear, &out->solidColor);
    }
    if (chunk3ds* gradient = Below(mdata, V_GRADIENT)) {
        if (const FloatData3ds* data = static_cast<const FloatData3ds*>(ReadChunkData3ds(gradient)))
            out->gradientMidpoint = data->value;
        fcolor3ds* colors[] = {&out->gradientTop, &out->gradientMiddle, &out->gradientBottom};
        // Each pass walks the chunks of one tag and fills top, middle and bottom by position. The
        // linear pass comes second and overwrites the first: with three COLOR_F but only one
        // LIN_COLOR_F, top is linear while middle and bottom keep their COLOR_F values. A fourth
        // chunk of a tag is ignored.
        for (chunktag3ds tag : {COLOR_F, LIN_COLOR_F}) {
            chunk3ds* color = Below(gradient, tag);
            for (int i = 0; i < 3 && color != nullptr; ++i, color = NextOf(color, tag))
                BgReadColor3ds(color, colors[i]);
        }
    }
    // Should several flags be present, bitmap beats solid colour, and solid colour beats gradient.
    if (Below(mdata, USE_BIT_MAP) != nullptr)
        out->activeKind = UseBitmapBgnd3ds;
    else if (Below(mdata, USE_SOLID_BGND) != nullptr)
        out->activeKind = UseSolidBgnd3ds;
    else if (Below(mdata, USE_V_GRADIENT) != nullptr)
        out->activeKind = UseVGradientBgnd3ds;
    else
        out->activeKind = NoBgnd3ds;
}

// Copies the settings together with their USE_ flags, so the destination also takes over which
// background is active. A source without MDATA leaves the destination unchanged.
void CopyBackground3ds(database3ds* destination, database3ds* source)
{
    if (destination == nullptr || source == nullptr) {
        PushErrList3ds(ERR_INVALID_ARG);
        return;
    }
    if (!CheckRoots(source) || !CheckRoots(destination))
        return;
    chunk3ds* from = Below(source->root, MDATA);
    if (from != nullptr)
        CopyMDataChildren(from, destination,
                          {BIT_MAP, USE_BIT_MAP, SOLID_BGND, USE_SOLID_BGND, V_GRADIENT, USE_V_GRADIENT});
}
