/*
 * Moves material records between a database's chunk tree and flat structs that hold colours,
 * amounts, flags and sixteen bitmap slots. Writing goes from PutMaterial3ds through the small
 * MatAdd helpers, which append child chunks to a MAT_ENTRY; reading goes from the Get functions to
 * ReadMatEntryChunk3ds, which resets the record and then applies the children one at a time from
 * private copies. One table of slots ties the bitmap fields to their chunk tags for both
 * directions. The database keeps a list of its entries, which has to be marked dirty after entries
 * are deleted or added. Errors go to a shared error list, and FtkStop3ds decides after a step
 * whether work goes on.
 */
#include "vqmtio/3ds/toolkit/Material3ds.h"

#include <cmath>
#include <cstring>
#include <string>

#include "vqmtio/3ds/toolkit/ChunkRecords3ds.h"
#include "vqmtio/3ds/toolkit/ObjectUtil3ds.h"

using namespace obj3ds;

namespace {
// Ties one bitmap field of the record to the tags of its chunks. The map chunk holds the settings,
// while the data chunk holds raw bytes and sits beside the map chunk under the entry, not inside
// it.
struct MapSlot3ds
{
    // A pointer to member, so one table serves every record: mat->*slot.field picks the bitmap of
    // the record at hand.
    bitmap3ds material3ds::*field;
    chunktag3ds map;
    chunktag3ds data; // NULL_CHUNK: none
};

// The maps in record order, which is also the order of writing.
const MapSlot3ds kMapSlots3ds[] = {
    {&material3ds::textureMap, MAT_TEXMAP, MAT_SXP_TEXT_DATA},
    {&material3ds::textureMask, MAT_TEXMASK, MAT_SXP_TEXT_MASKDATA},
    {&material3ds::texture2Map, MAT_TEX2MAP, MAT_SXP_TEXT2_DATA},
    {&material3ds::texture2Mask, MAT_TEX2MASK, MAT_SXP_TEXT2_MASKDATA},
    {&material3ds::opacityMap, MAT_OPACMAP, MAT_SXP_OPAC_DATA},
    {&material3ds::opacityMask, MAT_OPACMASK, MAT_SXP_OPAC_MASKDATA},
    {&material3ds::bumpMap, MAT_BUMPMAP, MAT_SXP_BUMP_DATA},
    {&material3ds::bumpMask, MAT_BUMPMASK, MAT_SXP_BUMP_MASKDATA},
    {&material3ds::specularMap, MAT_SPECMAP, MAT_SXP_SPEC_DATA},
    {&material3ds::specularMask, MAT_SPECMASK, MAT_SXP_SPEC_MASKDATA},
    {&material3ds::shininessMap, MAT_SHINMAP, MAT_SXP_SHIN_DATA},
    {&material3ds::shininessMask, MAT_SHINMASK, MAT_SXP_SHIN_MASKDATA},
    {&material3ds::selfIllumMap, MAT_SELFIMAP, MAT_SXP_SELFI_DATA},
    {&material3ds::selfIllumMask, MAT_SELFIMASK, MAT_SXP_SELFI_MASKDATA},
    {&material3ds::reflectionMap, MAT_REFLMAP, NULL_CHUNK},
    {&material3ds::reflectionMask, MAT_REFLMASK, MAT_SXP_REFL_MASKDATA},
};
// Counting from 0, slot 14 is the reflection map and slot 15 its mask. PutMaterial3ds handles
// those two apart from its loop, so a slot added before them must change this count and the fixed
// index 15 used there.
const int kPlainMaps3ds = 14; // the maps before the reflection map

// A value truncated toward zero as a 16-bit integer (0 for values an
// integer cannot hold).
int16_t Trunc16_3ds(double value)
{
    // Written as a negated range test so that NaN, which fails both comparisons, also gives 0. The
    // bounds lie inside the int32_t range, because converting a floating value outside it is
    // undefined.
    if (!(value > -2.0e9 && value < 2.0e9))
        return 0;
    // A value that fits 32 bits but not 16 is not clamped; its low 16 bits are kept, so 40000.0
    // comes out as -25536.
    return static_cast<int16_t>(static_cast<int32_t>(value));
}

// Packs the tiling, filter and tint choices into the word of a MAT_MAP_TILING chunk. Tile3ds,
// Pyramidal3ds and TintNone3ds set no bits, so a bitmap fresh from InitBitmap3ds gives 0. A
// mirrored decal with a three-colour tint gives 0x0011 | 0x0002 | 0x00C0 = 0x00D3.
// ReadTilingWord3ds is the inverse, and the two must change together.
uint16_t TilingWord3ds(const bitmap3ds& bitmap)
{
    uint16_t word = 0;
    if (bitmap.tiling == Decal3ds)
        word |= 0x0011;
    else if (bitmap.tiling == Both3ds)
        word |= 0x0001;
    if (bitmap.mirror)
        word |= 0x0002;
    if (bitmap.negative)
        word |= 0x0008;
    if (bitmap.filter == SummedArea3ds)
        word |= 0x0020;
    if (bitmap.ignoreAlpha)
        word |= 0x0100;
    switch (bitmap.tintType) {
    case TintAlpha3ds:
        word |= 0x0040;
        break;
    case TintTwoColor3ds:
        word |= 0x0080;
        break;
    case TintThreeColor3ds:
        word |= 0x00C0;
        break;
    case TintRgb3ds:
        word |= 0x0200;
        break;
    default:
        break;
    }
    return word;
}

void ReadTilingWord3ds(uint16_t word, bitmap3ds* bitmap)
{
    // The decal bit is tested first because a decal is written as 0x0011, which holds the 0x0001
    // of Both3ds as well; the other order would read decals back as Both3ds.
    bitmap->tiling = (word & 0x0010) ? Decal3ds : (word & 0x0001) ? Both3ds : Tile3ds;
    bitmap->mirror = (word & 0x0002) != 0;
    bitmap->negative = (word & 0x0008) != 0;
    bitmap->filter = (word & 0x0020) ? SummedArea3ds : Pyramidal3ds;
    bitmap->ignoreAlpha = (word & 0x0100) != 0;
    // The three-colour tint is 0x00C0, the two-colour bit 0x0080 and the alpha bit 0x0040
    // together, so the pair has to be tested before either bit alone. When a word carries
    // conflicting bits, the first match wins: 0x0240 reads as TintRgb3ds.
    if ((word & 0x0080) && (word & 0x0040))
        bitmap->tintType = TintThreeColor3ds;
    else if (word & 0x0080)
        bitmap->tintType = TintTwoColor3ds;
    else if (word & 0x0200)
        bitmap->tintType = TintRgb3ds;
    else if (word & 0x0040)
        bitmap->tintType = TintAlpha3ds;
    else
        bitmap->tintType = TintNone3ds;
}

// The result means that work may go on, not that the chunk was written: if AppendNew gives null
// while FtkStop3ds is false, the value is left out and the answer is still true. MatAddFloat3ds,
// MatAddColor24_3ds and MatAddFlag3ds follow the same rule.
bool MatAddPercent3ds(chunk3ds* parent, int16_t value)
{
    if (ShortData3ds* data = static_cast<ShortData3ds*>(AppendNew(parent, INT_PERCENTAGE)))
        data->value = value;
    return !FtkStop3ds();
}

bool MatAddFloat3ds(chunk3ds* parent, chunktag3ds tag, float value)
{
    if (FloatData3ds* data = static_cast<FloatData3ds*>(AppendNew(parent, tag)))
        data->value = value;
    return !FtkStop3ds();
}

bool MatAddColor24_3ds(chunk3ds* parent, chunktag3ds tag, const fcolor3ds& color)
{
    if (Color24Data3ds* data = static_cast<Color24Data3ds*>(AppendNew(parent, tag))) {
        data->red = ColorByte(color.r);
        data->green = ColorByte(color.g);
        data->blue = ColorByte(color.b);
    }
    return !FtkStop3ds();
}

fcolor3ds MatByteColor3ds(const Color24Data3ds& data)
{
    return fcolor3ds{ByteColor(data.red), ByteColor(data.green), ByteColor(data.blue)};
}

// A chunk with a percentage child (an amount of the material).
bool MatAddAmount3ds(chunk3ds* entry, chunktag3ds tag, int16_t value)
{
    chunk3ds* holder = nullptr;
    AppendNew(entry, tag, &holder);
    // Stricter than the leaf helpers: without the holder there is nothing to put the value in, so
    // a null holder ends the work even when FtkStop3ds is false.
    if (holder == nullptr || FtkStop3ds())
        return false;
    return MatAddPercent3ds(holder, value);
}

bool MatAddColor3ds(chunk3ds* entry, chunktag3ds tag, const fcolor3ds& color)
{
    chunk3ds* holder = nullptr;
    AppendNew(entry, tag, &holder);
    if (holder == nullptr || FtkStop3ds())
        return false;
    // The same colour is stored twice, as the plain and as the linear chunk. MatReadChild3ds lets
    // the linear one win, so writing just one with a new value would let a stale colour come back.
    return MatAddColor24_3ds(holder, COLOR_24, color) && MatAddColor24_3ds(holder, LIN_COLOR_24, color);
}

bool MatAddFlag3ds(chunk3ds* entry, chunktag3ds tag)
{
    AppendNew(entry, tag);
    return !FtkStop3ds();
}

// A map chunk, its children and its data chunk.
bool MatAddMap3ds(chunk3ds* entry, const MapSlot3ds& slot, bitmap3ds* bitmap)
{
    chunk3ds* map = nullptr;
    AppendNew(entry, slot.map, &map);
    if (map == nullptr || FtkStop3ds())
        return false;
    // Does nothing when the bitmap has no name, so the callers in PutMaterial3ds test the name
    // first; otherwise an empty map chunk would be left in the entry.
    PutBitmapChunk3ds(map, bitmap);
    if (FtkStop3ds())
        return false;
    // A bump map carries its amount twice: PutBitmapChunk3ds has written it rounded as
    // INT_PERCENTAGE, and here it is written truncated. An amount of 0.256 is stored as 26 there
    // and as 25 here.
    if (slot.map == MAT_BUMPMAP) {
        if (ShortData3ds* data = static_cast<ShortData3ds*>(AppendNew(map, MAT_BUMP_PERCENT)))
            data->value = Trunc16_3ds(100.0 * bitmap->percent);
        if (FtkStop3ds())
            return false;
    }
    if (slot.data != NULL_CHUNK && bitmap->data != nullptr && bitmap->dataSize != 0) {
        BlockData3ds* data = static_cast<BlockData3ds*>(AppendNew(entry, slot.data));
        if (data == nullptr || FtkStop3ds())
            return false;
        // The chunk gets its own duplicate, so the record keeps its bytes and the two can be
        // released separately. If the duplicate fails, the count is 0 and never describes bytes
        // that are not there.
        data->bytes = static_cast<uint8_t*>(Dup(bitmap->data, bitmap->dataSize));
        data->count = data->bytes != nullptr ? bitmap->dataSize : 0;
    }
    return !FtkStop3ds();
}

// Checks the material name and the file names of all sixteen slots, including ones that will not
// be written. PutMaterial3ds calls it before it touches the tree, so a name that is too long
// leaves an existing entry as it was.
bool MatNamesFit3ds(material3ds* mat)
{
    if (!CheckName3ds(mat->name, kMaterialNameLength3ds, "the name of material"))
        return false;
    for (const MapSlot3ds& slot : kMapSlots3ds)
        if (!CheckName3ds((mat->*slot.field).name, kMaterialNameLength3ds, "the map file of a material"))
            return false;
    return true;
}

// Frees the raw data blocks, which the record owns. Pointer and size are cleared together, so
// calling it again on the same record does no harm.
void MatFreeData3ds(material3ds* mat)
{
    for (const MapSlot3ds& slot : kMapSlots3ds) {
        bitmap3ds& bitmap = mat->*slot.field;
        sm_free(bitmap.data);
        bitmap.data = nullptr;
        bitmap.dataSize = 0;
    }
}

// The amount under a chunk: INT_PERCENTAGE / 100, else FLOAT_PERCENTAGE,
// else 0.
float MatAmount3ds(chunk3ds* holder)
{
    // The whole-number form wins when both are there: 45 gives 0.45. If its chunk exists but its
    // data cannot be read, the search goes on to the float form, which is used as it stands
    // without dividing by 100.
    if (chunk3ds* percent = Below(holder, INT_PERCENTAGE))
        if (const ShortData3ds* data = static_cast<const ShortData3ds*>(ReadChunkData3ds(percent)))
            return data->value / 100.0f;
    if (chunk3ds* percent = Below(holder, FLOAT_PERCENTAGE))
        if (const FloatData3ds* data = static_cast<const FloatData3ds*>(ReadChunkData3ds(percent)))
            return data->value;
    return 0.0f;
}

const MapSlot3ds* MapSlotOfMap3ds(chunktag3ds tag)
{
    for (const MapSlot3ds& slot : kMapSlots3ds)
        if (slot.map == tag)
            return &slot;
    return nullptr;
}

const MapSlot3ds* MapSlotOfData3ds(chunktag3ds tag)
{
    // The reflection map has NULL_CHUNK in its data column, so without the second test a chunk
    // tagged NULL_CHUNK would be taken for reflection map data.
    for (const MapSlot3ds& slot : kMapSlots3ds)
        if (slot.data == tag && tag != NULL_CHUNK)
            return &slot;
    return nullptr;
}

// Reads one child of an entry (a private copy) into the record; false when
// reading stops.
bool MatReadChild3ds(chunk3ds* child, material3ds* mat)
{
    switch (child->tag) {
    case MAT_NAME:
        // The chunk's string belongs to the private copy, which is released after this child, so
        // the name is copied into the record's own buffer of kRecordNameSize3ds.
        CopyName(mat->name, kRecordNameSize3ds, NameOf(child));
        return true;
    case MAT_AMBIENT:
    case MAT_DIFFUSE:
    case MAT_SPECULAR:
    {
        fcolor3ds& color = child->tag == MAT_AMBIENT ? mat->ambient : child->tag == MAT_DIFFUSE ? mat->diffuse
                                                                                                 : mat->specular;
        // Bytes (COLOR_24) or, as other programs write them, floats
        // (COLOR_F); a linear colour, when there is one, replaces it.
        auto read = [&](chunktag3ds bytes, chunktag3ds floats) {
            if (chunk3ds* byteChunk = Below(child, bytes)) {
                if (const Color24Data3ds* data = static_cast<const Color24Data3ds*>(ReadChunkData3ds(byteChunk)))
                    color = MatByteColor3ds(*data);
                return true;
            }
            if (chunk3ds* floatChunk = Below(child, floats)) {
                if (const ColorFData3ds* data = static_cast<const ColorFData3ds*>(ReadChunkData3ds(floatChunk)))
                    color = fcolor3ds{data->red, data->green, data->blue};
                return true;
            }
            return false;
        };
        // Both reads run before either result is tested, as a short-circuiting condition would
        // skip the linear colour once a plain one was found. With neither form present the error
        // is reported, and the record keeps the black set by InitMaterial3ds if reading goes on.
        const bool plain = read(COLOR_24, COLOR_F);
        const bool linear = read(LIN_COLOR_24, LIN_COLOR_F);
        if (!plain && !linear) {
            PushErrList3ds(ERR_UNFOUND_CHUNK);
            if (FtkStop3ds())
                return false;
        }
        return true;
    }
    case MAT_SHININESS:
        mat->shininess = MatAmount3ds(child);
        return true;
    case MAT_SHIN2PCT:
        mat->shinStrength = MatAmount3ds(child);
        return true;
    case MAT_TRANSPARENCY:
        mat->transparency = MatAmount3ds(child);
        return true;
    case MAT_XPFALL:
        mat->transFalloff = MatAmount3ds(child);
        return true;
    case MAT_REFBLUR:
        mat->reflectBlur = MatAmount3ds(child);
        return true;
    case MAT_SELF_ILPCT:
        mat->selfIllumPct = MatAmount3ds(child);
        return true;
    // Accepted without storing anything. Dropping this case would send the chunk to the
    // ERR_INVALID_CHUNK report at the end.
    case MAT_SHIN3PCT:
        return true;
    // Turns round the amount already read, so it counts on MAT_XPFALL coming earlier among the
    // children, the order PutMaterial3ds writes: 25 and then this flag give -0.25. The other way
    // round, 0 would be negated and the later amount would stay positive.
    case MAT_XPFALLIN:
        mat->transFalloff = -mat->transFalloff;
        return true;
    case MAT_SELF_ILLUM:
        mat->selfIllum = true;
        return true;
    case MAT_TWO_SIDE:
        mat->twoSided = true;
        return true;
    case MAT_ADDITIVE:
        mat->additive = true;
        return true;
    case MAT_WIREABS:
        mat->wireAbsolute = true;
        return true;
    case MAT_FACEMAP:
        mat->faceMap = true;
        return true;
    case MAT_PHONGSOFT:
        mat->phongSoft = true;
        return true;
    case MAT_USE_XPFALL:
        mat->useTransFalloff = true;
        return true;
    case MAT_USE_REFBLUR:
        mat->useReflectBlur = true;
        return true;
    case MAT_WIRE:
        mat->shading = 0;
        return true;
    case MAT_WIRESIZE:
        if (const FloatData3ds* data = static_cast<const FloatData3ds*>(ReadChunkData3ds(child)))
            mat->wireSize = data->value;
        return true;
    // A negative stored value is widened with its sign, so -1 becomes 0xFFFFFFFF in the unsigned
    // field. PutMaterial3ds writes back only the low 16 bits.
    case MAT_SHADING:
        if (const ShortData3ds* data = static_cast<const ShortData3ds*>(ReadChunkData3ds(child)))
            mat->shading = static_cast<uint32_t>(static_cast<int32_t>(data->value));
        return true;
    case MAT_ACUBIC:
        if (const AcubicData3ds* data = static_cast<const AcubicData3ds*>(ReadChunkData3ds(child))) {
            mat->autoReflect = true;
            // The options count only together with the base bit 0x0001, hence the comparison with
            // the whole mask. A word of 0x0019 sets both the first-frame and the flat option,
            // while 0x0008 alone sets neither.
            mat->autoReflectFirstFrame = (data->flags & 0x0009) == 0x0009;
            mat->autoReflectFlat = (data->flags & 0x0011) == 0x0011;
            mat->autoReflectSize = static_cast<int32_t>(data->words[0]);
            mat->autoReflectNthFrame = static_cast<int32_t>(data->words[1]);
        }
        return true;
    default:
        break;
    }
    if (const MapSlot3ds* slot = MapSlotOfMap3ds(child->tag)) {
        bitmap3ds& bitmap = mat->*slot->field;
        GetBitmapChunk3ds(child, &bitmap);
        if (FtkStop3ds())
            return false;
        // GetBitmapChunk3ds passes over this child tag, so it is picked up here. Coming later, it
        // replaces the general percentage: with 26 stored there and 25 here, the amount is 0.25.
        if (child->tag == MAT_BUMPMAP)
            if (chunk3ds* bump = Below(child, MAT_BUMP_PERCENT))
                if (const ShortData3ds* data = static_cast<const ShortData3ds*>(ReadChunkData3ds(bump)))
                    bitmap.percent = data->value / 100.0f;
        return true;
    }
    if (const MapSlot3ds* slot = MapSlotOfData3ds(child->tag)) {
        bitmap3ds& bitmap = mat->*slot->field;
        if (BlockData3ds* data = static_cast<BlockData3ds*>(ReadChunkData3ds(child))) {
            // The record takes over the bytes instead of copying them. An earlier block is freed
            // first in case the same data chunk appears twice, and the chunk's pointer is cleared
            // so that releasing the private copy does not free memory the record now owns.
            sm_free(bitmap.data);
            bitmap.dataSize = data->bytes != nullptr ? data->count : 0;
            bitmap.data = data->bytes;
            data->bytes = nullptr;
            data->count = 0;
        }
        return true;
    }
    PushErrList3ds(ERR_INVALID_CHUNK);
    return !FtkStop3ds();
}

// Accepts a material library, a mesh file or a project as the root. When errors do not stop the
// work it answers true even for a null or wrong root, which is why the copy functions test both
// roots again before using them.
bool MatRoots3ds(database3ds* db)
{
    if (db->root == nullptr) {
        PushErrList3ds(ERR_INVALID_DATABASE);
        return !FtkStop3ds();
    }
    const chunktag3ds tag = db->root->tag;
    if (tag != MLIBMAGIC && tag != M3DMAGIC && tag != CMAGIC) {
        PushErrList3ds(ERR_WRONG_DATABASE);
        return !FtkStop3ds();
    }
    return true;
}

void MatCopyEntry3ds(database3ds* destination, chunk3ds* entry, const char* name)
{
    // In a material library the entries hang directly from the root; in the other kinds of
    // database they hang from the MDATA section, which is added when it is missing.
    chunk3ds* parent = destination->root->tag == MLIBMAGIC ? destination->root : nullptr;
    if (parent == nullptr) {
        parent = Child(destination->root, MDATA);
        if (parent == nullptr) {
            parent = GetOrAddMData3ds(destination);
            if (parent == nullptr || FtkStop3ds())
                return;
        }
    }
    chunk3ds* old = nullptr;
    FindMatEntry3ds(destination, name, &old);
    if (old != nullptr)
        DeleteChunk3ds(old);
    // Marked before the copy is attempted, so the list is already stale if the copy fails and the
    // method leaves early with the old entry gone.
    MakeMatEntryListDirty3ds(destination);
    chunk3ds* copy = nullptr;
    CopyChunk3ds(entry, &copy);
    if (copy == nullptr || FtkStop3ds()) {
        ReleaseChunk3ds(&copy);
        return;
    }
    AddChildOrdered3ds(parent, copy);
    MakeMatEntryListDirty3ds(destination);
}
} // namespace

// Clears the whole struct, data pointer included, without freeing anything; a block still held
// must be released first, as InitMaterial3ds does. The defaults matter for reading, since
// PutBitmapChunk3ds leaves out scales of 1, offsets of 0 and tint colours that are not in use.
void InitBitmap3ds(bitmap3ds* bitmap)
{
    if (bitmap == nullptr) {
        PushErrList3ds(ERR_INVALID_ARG);
        return;
    }
    std::memset(bitmap, 0, sizeof(*bitmap));
    bitmap->tiling = Tile3ds;
    bitmap->filter = Pyramidal3ds;
    bitmap->uScale = bitmap->vScale = 1.0f;
    bitmap->tintType = TintNone3ds;
    bitmap->tint2 = fcolor3ds{1.0f, 1.0f, 1.0f};
    bitmap->redTint = fcolor3ds{1.0f, 0.0f, 0.0f};
    bitmap->greenTint = fcolor3ds{0.0f, 1.0f, 0.0f};
    bitmap->blueTint = fcolor3ds{0.0f, 0.0f, 1.0f};
}

// Makes a new record when the pointer is null and otherwise resets the one given. A pointer that
// is not null must therefore lead to a record set up earlier, because its data blocks are freed
// before it is cleared; uninitialised memory would hand stray pointers to sm_free.
void InitMaterial3ds(material3ds** material)
{
    if (material == nullptr) {
        PushErrList3ds(ERR_INVALID_ARG);
        return;
    }
    if (*material == nullptr) {
        *material = static_cast<material3ds*>(sm_calloc(__FILE__, __LINE__, 1, sizeof(material3ds)));
        if (*material == nullptr) {
            PushErrList3ds(ERR_NO_MEM);
            return;
        }
    } else {
        MatFreeData3ds(*material);
    }
    material3ds* mat = *material;
    std::memset(mat, 0, sizeof(*mat));
    mat->wireSize = 1.0f;
    mat->shading = 3;
    mat->autoReflectSize = 100;
    mat->autoReflectNthFrame = 1;
    for (const MapSlot3ds& slot : kMapSlots3ds)
        InitBitmap3ds(&(mat->*slot.field));
}

void ReleaseMaterial3ds(material3ds** material)
{
    if (material == nullptr || *material == nullptr)
        return;
    MatFreeData3ds(*material);
    sm_free(*material);
    *material = nullptr;
}

void PutBitmapChunk3ds(chunk3ds* mapChunk, bitmap3ds* bitmap)
{
    if (mapChunk == nullptr || bitmap == nullptr) {
        PushErrList3ds(ERR_INVALID_ARG);
        return;
    }
    if (bitmap->name[0] == '\0')
        return;
    // The added 0.5 rounds a positive amount to the nearest percent: 0.256 becomes 26.1 and is
    // stored as 26. The amounts in PutMaterial3ds other than the falloff are cut off instead.
    if (!MatAddPercent3ds(mapChunk, Trunc16_3ds(100.0 * bitmap->percent + 0.5)))
        return;
    if (StringData3ds* name = static_cast<StringData3ds*>(AppendNew(mapChunk, MAT_MAPNAME)))
        name->name = strdup3ds(bitmap->name);
    if (FtkStop3ds())
        return;
    if (UShortData3ds* tiling = static_cast<UShortData3ds*>(AppendNew(mapChunk, MAT_MAP_TILING)))
        tiling->value = TilingWord3ds(*bitmap);
    if (FtkStop3ds())
        return;
    // The two scales go as a pair as soon as one differs from 1, so a U scale of 2 with a V scale
    // of 1 writes both chunks. The offsets below are paired in the same way around 0.
    if (!(bitmap->uScale == 1.0f) || !(bitmap->vScale == 1.0f))
        if (!MatAddFloat3ds(mapChunk, MAT_MAP_USCALE, bitmap->uScale) ||
            !MatAddFloat3ds(mapChunk, MAT_MAP_VSCALE, bitmap->vScale))
            return;
    if (bitmap->uOffset != 0.0f || bitmap->vOffset != 0.0f)
        if (!MatAddFloat3ds(mapChunk, MAT_MAP_UOFFSET, bitmap->uOffset) ||
            !MatAddFloat3ds(mapChunk, MAT_MAP_VOFFSET, bitmap->vOffset))
            return;
    if (bitmap->rotation != 0.0f && !MatAddFloat3ds(mapChunk, MAT_MAP_ANG, bitmap->rotation))
        return;
    if (bitmap->blur != 0.0f && !MatAddFloat3ds(mapChunk, MAT_MAP_TEXBLUR, bitmap->blur))
        return;
    // Only the colours that the tint type uses are written. Colours set under another type are
    // lost on a round trip and come back as the defaults.
    if (bitmap->tintType == TintTwoColor3ds || bitmap->tintType == TintThreeColor3ds) {
        if (!MatAddColor24_3ds(mapChunk, MAT_MAP_COL1, bitmap->tint1))
            return;
        MatAddColor24_3ds(mapChunk, MAT_MAP_COL2, bitmap->tint2);
    } else if (bitmap->tintType == TintRgb3ds) {
        if (!MatAddColor24_3ds(mapChunk, MAT_MAP_RCOL, bitmap->redTint) ||
            !MatAddColor24_3ds(mapChunk, MAT_MAP_GCOL, bitmap->greenTint))
            return;
        MatAddColor24_3ds(mapChunk, MAT_MAP_BCOL, bitmap->blueTint);
    }
}

// Changes just the fields whose chunks are present, so the bitmap should come from InitBitmap3ds;
// otherwise omitted settings such as a scale of 1 would keep old values. Unknown children are
// passed over without an error.
void GetBitmapChunk3ds(chunk3ds* mapChunk, bitmap3ds* bitmap)
{
    if (mapChunk == nullptr || bitmap == nullptr) {
        PushErrList3ds(ERR_INVALID_ARG);
        return;
    }
    for (chunk3ds* child = mapChunk->children; child != nullptr && !FtkStop3ds(); child = child->sibling) {
        // Data is read through a copy of the child, so it is held by the copy and goes away with
        // it, and the chunk in the database is not the one being read.
        chunk3ds* copy = nullptr;
        CopyChunk3ds(child, &copy);
        if (copy == nullptr)
            return;
        copy->sibling = nullptr;
        const void* data = ReadChunkData3ds(copy);
        if (data != nullptr) {
            switch (copy->tag) {
            case INT_PERCENTAGE:
                bitmap->percent = static_cast<const ShortData3ds*>(data)->value / 100.0f;
                break;
            case FLOAT_PERCENTAGE:
                bitmap->percent = static_cast<const FloatData3ds*>(data)->value;
                break;
            case MAT_MAPNAME:
                CopyName(bitmap->name, kRecordNameSize3ds, static_cast<const StringData3ds*>(data)->name);
                break;
            case MAT_MAP_TILING:
                ReadTilingWord3ds(static_cast<const UShortData3ds*>(data)->value, bitmap);
                break;
            case MAT_MAP_TEXBLUR:
                bitmap->blur = static_cast<const FloatData3ds*>(data)->value;
                break;
            case MAT_MAP_USCALE:
                bitmap->uScale = static_cast<const FloatData3ds*>(data)->value;
                break;
            case MAT_MAP_VSCALE:
                bitmap->vScale = static_cast<const FloatData3ds*>(data)->value;
                break;
            case MAT_MAP_UOFFSET:
                bitmap->uOffset = static_cast<const FloatData3ds*>(data)->value;
                break;
            case MAT_MAP_VOFFSET:
                bitmap->vOffset = static_cast<const FloatData3ds*>(data)->value;
                break;
            case MAT_MAP_ANG:
                bitmap->rotation = static_cast<const FloatData3ds*>(data)->value;
                break;
            case MAT_MAP_COL1:
                bitmap->tint1 = MatByteColor3ds(*static_cast<const Color24Data3ds*>(data));
                break;
            case MAT_MAP_COL2:
                bitmap->tint2 = MatByteColor3ds(*static_cast<const Color24Data3ds*>(data));
                break;
            case MAT_MAP_RCOL:
                bitmap->redTint = MatByteColor3ds(*static_cast<const Color24Data3ds*>(data));
                break;
            case MAT_MAP_GCOL:
                bitmap->greenTint = MatByteColor3ds(*static_cast<const Color24Data3ds*>(data));
                break;
            case MAT_MAP_BCOL:
                bitmap->blueTint = MatByteColor3ds(*static_cast<const Color24Data3ds*>(data));
                break;
            default:
                break;
            }
        }
        ReleaseChunk3ds(&copy);
    }
}

// Writes the record as a MAT_ENTRY, refilling an entry of the same name or inserting a new one. It
// checks the arguments and names first, then finds the entry, and then appends the children in a
// fixed order on which the sign of the falloff depends when it is read back.
void PutMaterial3ds(database3ds* db, material3ds* mat)
{
    if (!CheckDb(db, mat, true, true) || db == nullptr || mat == nullptr || db->root == nullptr)
        return;
    if (!MatNamesFit3ds(mat))
        return;
    chunk3ds* parent = db->root->tag == MLIBMAGIC ? db->root : GetOrAddMData3ds(db);
    if (parent == nullptr || FtkStop3ds())
        return;
    chunk3ds* entry = nullptr;
    FindMatEntry3ds(db, mat->name, &entry);
    if (FtkStop3ds())
        return;
    chunk3ds* xdata = nullptr;
    if (entry != nullptr) {
        // The record has no field for the XDATA section, so it is copied before the entry's old
        // contents are deleted and put back as the last child at the end.
        if (chunk3ds* section = Below(entry, XDATA_SECTION))
            CopyChunk3ds(section, &xdata);
        DeleteChunk3ds(entry);
        // The same chunk is filled again below, so this relies on DeleteChunk3ds leaving the chunk
        // itself usable through this pointer. The tag is set anew because the delete may not be
        // counted on to keep it.
        entry->tag = MAT_ENTRY;
        MakeMatEntryListDirty3ds(db);
    } else {
        InitChunkAs3ds(&entry, MAT_ENTRY);
        if (entry == nullptr || FtkStop3ds())
            return;
        // The entry joins the tree before it has children, so the tree holds it from here on and a
        // later stop has no loose entry to release.
        InsertMatEntry3ds(db, parent, entry, mat->name);
    }
    // Used for every early exit below. It gives back the saved XDATA copy, which no chunk owns
    // yet; the entry stays in the database with the children written so far.
    auto stop = [&]() {
        ReleaseChunk3ds(&xdata);
    };
    if (StringData3ds* name = static_cast<StringData3ds*>(AppendNew(entry, MAT_NAME)))
        name->name = strdup3ds(mat->name);
    if (FtkStop3ds() || !MatAddColor3ds(entry, MAT_AMBIENT, mat->ambient) ||
        !MatAddColor3ds(entry, MAT_DIFFUSE, mat->diffuse) || !MatAddColor3ds(entry, MAT_SPECULAR, mat->specular) ||
        !MatAddAmount3ds(entry, MAT_SHININESS, Trunc16_3ds(100.0 * mat->shininess)) ||
        !MatAddAmount3ds(entry, MAT_SHIN2PCT, Trunc16_3ds(100.0 * mat->shinStrength)) ||
        !MatAddAmount3ds(entry, MAT_TRANSPARENCY, Trunc16_3ds(100.0 * mat->transparency)))
        return stop();
    // Half a percent is added away from zero and the sign is then split off: -0.25 gives -25.5,
    // cut to -25, stored as 25 with a MAT_XPFALLIN flag after it. A falloff of 0 gives -0.5, which
    // is cut to 0, and no flag follows.
    const double falloff = 100.0 * mat->transFalloff + (mat->transFalloff > 0.0f ? 0.5 : -0.5);
    const int16_t falloffPct = Trunc16_3ds(falloff);
    if (!MatAddAmount3ds(entry, MAT_XPFALL, static_cast<int16_t>(falloffPct < 0 ? -falloffPct : falloffPct)))
        return stop();
    if (mat->transFalloff < 0.0f && !MatAddFlag3ds(entry, MAT_XPFALLIN))
        return stop();
    if (!MatAddAmount3ds(entry, MAT_REFBLUR, Trunc16_3ds(100.0 * mat->reflectBlur)))
        return stop();
    if (ShortData3ds* shading = static_cast<ShortData3ds*>(AppendNew(entry, MAT_SHADING)))
        shading->value = static_cast<int16_t>(mat->shading & 0xFFFF);
    if (FtkStop3ds() || !MatAddAmount3ds(entry, MAT_SELF_ILPCT, Trunc16_3ds(100.0 * mat->selfIllumPct)))
        return stop();
    if (mat->twoSided && !MatAddFlag3ds(entry, MAT_TWO_SIDE))
        return stop();
    if (!MatAddFloat3ds(entry, MAT_WIRESIZE, mat->wireSize))
        return stop();
    const struct
    {
        bool set;
        chunktag3ds tag;
    } flags[] = {{mat->useReflectBlur, MAT_USE_REFBLUR}, {mat->useTransFalloff, MAT_USE_XPFALL},
                 {mat->selfIllum, MAT_SELF_ILLUM},       {mat->additive, MAT_ADDITIVE},
                 {mat->wire, MAT_WIRE},                  {mat->wireAbsolute, MAT_WIREABS},
                 {mat->faceMap, MAT_FACEMAP},            {mat->phongSoft, MAT_PHONGSOFT}};
    // A flag is stored by the mere presence of its chunk, and false is stored by leaving the chunk
    // out.
    for (const auto& flag : flags)
        if (flag.set && !MatAddFlag3ds(entry, flag.tag))
            return stop();
    for (int i = 0; i < kPlainMaps3ds; ++i) {
        bitmap3ds& bitmap = mat->*kMapSlots3ds[i].field;
        if (bitmap.name[0] != '\0' && !MatAddMap3ds(entry, kMapSlots3ds[i], &bitmap))
            return stop();
    }
    // Written even without a file name when automatic reflection is on, so that its amount is
    // kept. PutBitmapChunk3ds would write nothing for an empty name, so the chunk is built by
    // hand, with an amount and a name but no tiling, scale or tint.
    if (mat->reflectionMap.name[0] != '\0' || mat->autoReflect) {
        chunk3ds* reflection = nullptr;
        AppendNew(entry, MAT_REFLMAP, &reflection);
        if (reflection == nullptr || FtkStop3ds() ||
            !MatAddPercent3ds(reflection, Trunc16_3ds(100.0 * mat->reflectionMap.percent)))
            return stop();
        if (StringData3ds* name = static_cast<StringData3ds*>(AppendNew(reflection, MAT_MAPNAME)))
            name->name = strdup3ds(mat->reflectionMap.name);
        if (FtkStop3ds())
            return stop();
    }
    if (mat->reflectionMask.name[0] != '\0' && !MatAddMap3ds(entry, kMapSlots3ds[15], &mat->reflectionMask))
        return stop();
    if (mat->autoReflect) {
        AcubicData3ds* acubic = static_cast<AcubicData3ds*>(AppendNew(entry, MAT_ACUBIC));
        if (acubic == nullptr || FtkStop3ds())
            return stop();
        int16_t word = 0x0001;
        if (mat->autoReflectFirstFrame)
            word |= 0x0008;
        if (mat->autoReflectFlat)
            word |= 0x0010;
        acubic->flags = word;
        acubic->words[0] = static_cast<uint32_t>(mat->autoReflectSize);
        acubic->words[1] = static_cast<uint32_t>(mat->autoReflectNthFrame);
    }
    // Adding the copy hands it over to the entry, so it is not released on this path.
    if (xdata != nullptr)
        AddChild3ds(entry, xdata);
}

void ReadMatEntryChunk3ds(chunk3ds* entry, material3ds** material)
{
    if (entry == nullptr || material == nullptr) {
        PushErrList3ds(ERR_INVALID_ARG);
        return;
    }
    if (entry->tag != MAT_ENTRY) {
        PushErrList3ds(ERR_INVALID_CHUNK);
        if (FtkStop3ds())
            return;
    }
    // Resets the record before anything is read, so values from an earlier material do not show
    // through where this entry lacks a chunk. If reading stops halfway, the record holds the
    // defaults plus the children read so far.
    InitMaterial3ds(material);
    if (*material == nullptr || FtkStop3ds())
        return;
    for (chunk3ds* child = entry->children; child != nullptr; child = child->sibling) {
        // Children tagged 0x8000 to 0x80FF are passed over before a copy is made, so they do not
        // reach MatReadChild3ds and its report of unknown tags.
        if (child->tag >= 0x8000 && child->tag <= 0x80FF)
            continue;
        // The copy is given back however its reading ends, an allocation
        // that throws included.
        struct CopyBack
        {
            chunk3ds* mCopy = nullptr;
            ~CopyBack() { ReleaseChunk3ds(&mCopy); }
        } copyBack;
        CopyChunk3ds(child, &copyBack.mCopy);
        if (copyBack.mCopy == nullptr)
            return;
        if (!MatReadChild3ds(copyBack.mCopy, *material) || FtkStop3ds())
            return;
    }
}

void GetMaterialByName3ds(database3ds* db, const char* name, material3ds** material)
{
    if (material == nullptr) {
        PushErrList3ds(ERR_INVALID_ARG);
        if (FtkStop3ds())
            return;
    }
    chunk3ds* entry = nullptr;
    FindMatEntry3ds(db, name, &entry);
    // When no entry has the name, the record is left untouched: a null pointer stays null and an
    // old record keeps its contents. The null test on material is repeated because a reported
    // error does not always stop the work.
    if (entry == nullptr || material == nullptr || FtkStop3ds())
        return;
    ReadMatEntryChunk3ds(entry, material);
}

void GetMaterialByIndex3ds(database3ds* db, uint32_t index, material3ds** material)
{
    if (material == nullptr) {
        PushErrList3ds(ERR_INVALID_ARG);
        if (FtkStop3ds())
            return;
    }
    chunk3ds* entry = FindMatEntryByIndex3ds(db, index);
    if (entry == nullptr || material == nullptr || FtkStop3ds())
        return;
    ReadMatEntryChunk3ds(entry, material);
}

uint32_t GetMaterialCount3ds(database3ds* db)
{
    if (db == nullptr) {
        PushErrList3ds(ERR_INVALID_ARG);
        return 0;
    }
    // Brings the entry list up to date before counting. GetMaterialNameList3ds relies on this, as
    // it reads db->matEntryList directly after the call.
    UpdateMatEntryList3ds(db);
    return db->matEntryList != nullptr ? db->matEntryList->count : 0;
}

void GetMaterialNameList3ds(database3ds* db, namelist3ds** list)
{
    if (db == nullptr || list == nullptr) {
        PushErrList3ds(ERR_INVALID_ARG);
        return;
    }
    const uint32_t count = GetMaterialCount3ds(db);
    InitNameList3ds(list, count);
    if (*list == nullptr || FtkStop3ds())
        return;
    // Bounded by both counts, so a list made shorter than asked for is not overrun. With a count
    // of 0 the body never runs, and matEntryList, which may then be null, is not touched. The
    // names are duplicated, so they stay valid when the database changes.
    for (uint32_t i = 0; i < count && i < (*list)->count; ++i) {
        const char* name = db->matEntryList->list[i].name;
        (*list)->list[i] = strdup3ds(name != nullptr ? name : "");
    }
}

void DeleteMaterialByName3ds(database3ds* db, const char* name)
{
    chunk3ds* entry = nullptr;
    FindMatEntry3ds(db, name, &entry);
    if (FtkStop3ds())
        return;
    if (entry != nullptr)
        DeleteChunk3ds(entry);
    // A null db gets this far when its error does not stop the work, so it is tested before the
    // list is marked.
    if (db != nullptr)
        MakeMatEntryListDirty3ds(db);
}

void DeleteMaterialByIndex3ds(database3ds* db, uint32_t index)
{
    chunk3ds* entry = FindMatEntryByIndex3ds(db, index);
    if (entry == nullptr || FtkStop3ds())
        return;
    DeleteChunk3ds(entry);
    // Without this the list could still lead to the entry just deleted. An index taken before the
    // call may mean another material afterwards.
    MakeMatEntryListDirty3ds(db);
}

void CopyMaterialByName3ds(database3ds* destination, database3ds* source, const char* name)
{
    if (destination == nullptr || source == nullptr || name == nullptr) {
        PushErrList3ds(ERR_INVALID_ARG);
        return;
    }
    if (!MatRoots3ds(source) || !MatRoots3ds(destination) || source->root == nullptr || destination->root == nullptr)
        return;
    chunk3ds* entry = nullptr;
    FindMatEntry3ds(source, name, &entry);
    if (entry == nullptr || FtkStop3ds())
        return;
    MatCopyEntry3ds(destination, entry, name);
}

void CopyMaterialByIndex3ds(database3ds* destination, database3ds* source, uint32_t index)
{
    if (destination == nullptr || source == nullptr) {
        PushErrList3ds(ERR_INVALID_ARG);
        return;
    }
    if (!MatRoots3ds(source) || !MatRoots3ds(destination) || source->root == nullptr || destination->root == nullptr)
        return;
    chunk3ds* entry = FindMatEntryByIndex3ds(source, index);
    if (entry == nullptr || FtkStop3ds())
        return;
    chunk3ds* nameChunk = Child(entry, MAT_NAME);
    if (nameChunk == nullptr) {
        PushErrList3ds(ERR_INVALID_CHUNK);
        return;
    }
    const char* name = NameOf(nameChunk);
    // The name is held in a string of its own, so it does not depend on the chunk's storage while
    // the destination is being changed; a null name counts as empty.
    const std::string copyName = name != nullptr ? name : "";
    MatCopyEntry3ds(destination, entry, copyName.c_str());
}
