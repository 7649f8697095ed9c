/*
 * Describes the payload of each catalogued tag as constant data: the record it fills in memory,
 * the fields in file order, how far behind the header its children begin, and the value type of a
 * track. Field lists are built first by macros that turn record members into offsets, and the rows
 * of the main table then point at them, so a reader or writer can loop over a description instead
 * of needing code for each tag. FindChunkKind3ds looks a row up through an index sorted by tag
 * that is built on first use, while ChunkKinds3ds hands out the rows in table order. The size
 * functions at the end come in pairs, one for the size in memory and one for the size in the file,
 * and the two must not be mixed.
 */
#include "vqmtio/3ds/toolkit/ChunkCatalogue3ds.h"

#include <algorithm>
#include <vector>

#include "vqmtio/3ds/toolkit/ChunkRecords3ds.h"

namespace {
// Describes `repeat` values of one kind lying side by side from the member's offset, as with the
// 12 floats of a matrix. The item entry is a filler here: floats, shorts and bytes alike carry
// Item3ds::Point. Offsets are narrowed to 16 bits, so a described member must start within the
// first 65535 bytes of its record.
#define SCALAR3DS(kind, type, member, repeat)                                                                          \
    {                                                                                                                  \
        Field3ds::kind, static_cast<uint16_t>(offsetof(type, member)), repeat, 0, Item3ds::Point                       \
    }
// Uses the slot that holds the repeat count of a scalar for a limit in characters, which does not
// include the terminator. A limit of 10 therefore goes with up to 11 bytes in the file.
#define STRING3DS(kind, type, member, limit)                                                                           \
    {                                                                                                                  \
        Field3ds::kind, static_cast<uint16_t>(offsetof(type, member)), limit, 0, Item3ds::Point                        \
    }
// Needs two offsets into the same record, one for the count and one for the pointer to the items.
// The item kind gives the element type, from which ItemSize3ds and ItemFileSize3ds tell how far to
// step in memory and in the file.
#define COUNTED3DS(kind, type, count, items, item)                                                                     \
    {                                                                                                                  \
        Field3ds::kind, static_cast<uint16_t>(offsetof(type, count)), 0, static_cast<uint16_t>(offsetof(type, items)), \
            Item3ds::item                                                                                              \
    }
// Reaches element i of the names array by adding i pointer sizes to the array's offset, so with
// 8-byte pointers element 2 lies 16 bytes in. Each element is described as a string of its own, up
// to 16 characters long.
#define BOXNAME3DS(i)                                                                                                  \
    {                                                                                                                  \
        Field3ds::String, static_cast<uint16_t>(offsetof(BoxMapData3ds, names) + (i) * sizeof(char*)), 16, 0,          \
            Item3ds::Point                                                                                             \
    }

// The layouts with a single value are shared by many tags. Changing this one, for example, changes
// M3D_VERSION, MESH_VERSION, SHADOW_RANGE and KFCURTIME together.
const FieldLayout3ds kLong[] = {SCALAR3DS(Long, LongData3ds, value, 1)};
const FieldLayout3ds kShort[] = {SCALAR3DS(Short, ShortData3ds, value, 1)};
const FieldLayout3ds kUShort[] = {SCALAR3DS(UShort, UShortData3ds, value, 1)};
const FieldLayout3ds kUByte[] = {SCALAR3DS(UByte, UByteData3ds, value, 1)};
const FieldLayout3ds kFloat[] = {SCALAR3DS(Float, FloatData3ds, value, 1)};
// The colour parts are listed one by one in file order, three floats or 12 bytes, which is the
// skip that COLOR_F gives in the table.
const FieldLayout3ds kColorF[] = {SCALAR3DS(Float, ColorFData3ds, red, 1), SCALAR3DS(Float, ColorFData3ds, green, 1),
                                  SCALAR3DS(Float, ColorFData3ds, blue, 1)};
// Three single bytes, matching the skip of 3 in the COLOR_24 row.
const FieldLayout3ds kColor24[] = {SCALAR3DS(UByte, Color24Data3ds, red, 1), SCALAR3DS(UByte, Color24Data3ds, green, 1),
                                   SCALAR3DS(UByte, Color24Data3ds, blue, 1)};
const FieldLayout3ds kPoint[] = {SCALAR3DS(Point, PointData3ds, point, 1)};
// Ten characters and a terminator make the 11 bytes given as the limit of the skip for
// VIEW_CAMERA.
const FieldLayout3ds kName10[] = {STRING3DS(String, StringData3ds, name, 10)};
// Object, node, material and map names: the toolkit writes at most 10
// (objects, nodes) or 16 characters (materials, maps), other programs write
// longer ones (a mesh's name and its node's joined, a material's name and a
// number), so they are read up to what the toolkit's records hold (63
// characters).
const FieldLayout3ds kObjectName[] = {STRING3DS(String, StringData3ds, name, 63)};
// Twelve characters and a terminator make the 13 bytes given for BIT_MAP and PROC_NAME.
const FieldLayout3ds kName12[] = {STRING3DS(String, StringData3ds, name, 12)};
const FieldLayout3ds kChunkName[] = {STRING3DS(ChunkString, StringData3ds, name, 0)};
// Serves the payloads that are kept as bytes without a look inside. The Point item only fills the
// macro's last argument and does not describe the bytes.
const FieldLayout3ds kBlock[] = {COUNTED3DS(Block, BlockData3ds, count, bytes, Point)};
// Four floats take 16 bytes in the file. The children of a FOG chunk start right behind them, so
// the row's fixed skip has to be 16 as well.
const FieldLayout3ds kFog[] = {
    SCALAR3DS(Float, FogData3ds, nearPlaneDist, 1), SCALAR3DS(Float, FogData3ds, nearPlaneDensity, 1),
    SCALAR3DS(Float, FogData3ds, farPlaneDist, 1), SCALAR3DS(Float, FogData3ds, farPlaneDensity, 1)};
const FieldLayout3ds kDistanceCue[] = {
    SCALAR3DS(Float, DistanceCueData3ds, nearPlaneDist, 1), SCALAR3DS(Float, DistanceCueData3ds, nearPlaneDimming, 1),
    SCALAR3DS(Float, DistanceCueData3ds, farPlaneDist, 1), SCALAR3DS(Float, DistanceCueData3ds, farPlaneDimming, 1)};
// Three floats and a 32-bit word, again 16 bytes, so the skip equals that of the plain fog
// although the last field is an integer.
const FieldLayout3ds kLayerFog[] = {
    SCALAR3DS(Float, LayerFogData3ds, zmin, 1), SCALAR3DS(Float, LayerFogData3ds, zmax, 1),
    SCALAR3DS(Float, LayerFogData3ds, density, 1), SCALAR3DS(ULong, LayerFogData3ds, type, 1)};
// The views hold their point first; the file has it last.
const FieldLayout3ds kView[] = {SCALAR3DS(Float, ViewData3ds, value, 1), SCALAR3DS(Point, ViewData3ds, point, 1)};
// Four floats and a point make 16 + 12 = 28 bytes, the skip of the VIEW_USER row.
const FieldLayout3ds kViewUser[] = {SCALAR3DS(Float, ViewUserData3ds, values, 4),
                                    SCALAR3DS(Point, ViewUserData3ds, point, 1)};
// Seven 16-bit values make the 14 bytes that the VIEWPORT_LAYOUT row skips to reach its children.
const FieldLayout3ds kViewportLayout[] = {SCALAR3DS(Short, ViewportLayoutData3ds, values, 7)};
// Shared by VIEWPORT_DATA and VIEWPORT_DATA_3. The numbers take 14 + 4 + 12 + 8 = 38 bytes, and
// the name follows them. Both rows are marked Whole, so nothing behind the name is looked at as a
// child.
const FieldLayout3ds kViewportData[] = {
    SCALAR3DS(Short, ViewportData3ds, values, 7), SCALAR3DS(Float, ViewportData3ds, value, 1),
    SCALAR3DS(Point, ViewportData3ds, point, 1), SCALAR3DS(Float, ViewportData3ds, values2, 2),
    STRING3DS(FixedString, ViewportData3ds, name, 10)};
const FieldLayout3ds kViewportSize[] = {SCALAR3DS(UShort, ViewportSizeData3ds, values, 4)};
// The number of points comes from the file, so the array is sized at read time. Each point takes
// 12 bytes there; 8 points need 96 bytes behind the count.
const FieldLayout3ds kPointArray[] = {COUNTED3DS(Array, PointArrayData3ds, count, points, Point)};
const FieldLayout3ds kPointFlagArray[] = {COUNTED3DS(Array, PointFlagArrayData3ds, count, flags, Short)};
// FACE_ARRAY has a skip kind of its own because its children follow a list whose length is known
// only from the count in the file.
const FieldLayout3ds kFaceArray[] = {COUNTED3DS(Array, FaceArrayData3ds, count, faces, Face)};
// The name comes first and varies in length, so the count and the face numbers have no fixed place
// in the payload. The fields must be read strictly in this order.
const FieldLayout3ds kMatGroup[] = {STRING3DS(String, MatGroupData3ds, name, 63),
                                    COUNTED3DS(Array, MatGroupData3ds, count, faces, UShort)};
const FieldLayout3ds kTexVerts[] = {COUNTED3DS(Array, TexVertsData3ds, count, vertices, TextVert)};
// The 3DS format stores no count in front of the smoothing groups, so the number of entries has to
// come from the length of the chunk. That is why this uses LengthArray where the other lists use
// Array.
const FieldLayout3ds kSmoothGroup[] = {COUNTED3DS(LengthArray, SmoothGroupData3ds, count, groups, Point)};
// Twelve floats of 4 bytes give the 48 bytes skipped in the MESH_MATRIX row.
const FieldLayout3ds kMeshMatrix[] = {SCALAR3DS(Float, MeshMatrixData3ds, matrix, 12)};
// The fields add up to 86 bytes in the file. The leading 16-bit value puts everything after it 2
// bytes past a multiple of 4, so the payload cannot be copied over the record as one block; each
// field has to be moved to its own offset.
const FieldLayout3ds kMeshTextureInfo[] = {SCALAR3DS(UShort, MeshTextureInfoData3ds, mapType, 1),
                                           SCALAR3DS(Float, MeshTextureInfoData3ds, xTiling, 1),
                                           SCALAR3DS(Float, MeshTextureInfoData3ds, yTiling, 1),
                                           SCALAR3DS(Point, MeshTextureInfoData3ds, iconPosition, 1),
                                           SCALAR3DS(Float, MeshTextureInfoData3ds, iconScale, 1),
                                           SCALAR3DS(Float, MeshTextureInfoData3ds, iconMatrix, 12),
                                           SCALAR3DS(Float, MeshTextureInfoData3ds, planarIconWidth, 1),
                                           SCALAR3DS(Float, MeshTextureInfoData3ds, planarIconHeight, 1),
                                           SCALAR3DS(Float, MeshTextureInfoData3ds, cylinderIconHeight, 1)};
// Six names stand one after another, each ending at its own terminator, so where one starts
// depends on the lengths of those before it.
const FieldLayout3ds kBoxMap[] = {BOXNAME3DS(0), BOXNAME3DS(1), BOXNAME3DS(2),
                                  BOXNAME3DS(3), BOXNAME3DS(4), BOXNAME3DS(5)};
// A point and two floats make 12 + 4 + 4 = 20 bytes. The skip of DL_SPOTLIGHT must stay equal to
// this, or its flags and ranges would no longer be found as children.
const FieldLayout3ds kSpotlight[] = {SCALAR3DS(Point, SpotlightData3ds, target, 1),
                                     SCALAR3DS(Float, SpotlightData3ds, hotspotAngle, 1),
                                     SCALAR3DS(Float, SpotlightData3ds, falloffAngle, 1)};
// Two floats and a 16-bit value make 10 bytes, the skip of the DL_LOCAL_SHADOW2 row.
const FieldLayout3ds kLocalShadow[] = {SCALAR3DS(Float, LocalShadowData3ds, bias, 1),
                                       SCALAR3DS(Float, LocalShadowData3ds, filter, 1),
                                       SCALAR3DS(Short, LocalShadowData3ds, mapSize, 1)};
// Two points and two floats make 12 + 12 + 4 + 4 = 32 bytes, and children such as CAM_RANGES start
// behind them.
const FieldLayout3ds kCamera[] = {SCALAR3DS(Point, CameraData3ds, position, 1),
                                  SCALAR3DS(Point, CameraData3ds, target, 1), SCALAR3DS(Float, CameraData3ds, roll, 1),
                                  SCALAR3DS(Float, CameraData3ds, focalLength, 1)};
const FieldLayout3ds kCamRanges[] = {SCALAR3DS(Float, CamRangesData3ds, nearRange, 1),
                                     SCALAR3DS(Float, CamRangesData3ds, farRange, 1)};
// Two bytes, one 16-bit value and two 32-bit words make 2 + 2 + 8 = 12 bytes, the skip of the
// MAT_ACUBIC row.
const FieldLayout3ds kAcubic[] = {SCALAR3DS(Byte, AcubicData3ds, values, 2), SCALAR3DS(Short, AcubicData3ds, flags, 1),
                                  SCALAR3DS(ULong, AcubicData3ds, words, 2)};
// A name of variable length sits between two numbers, so neither a fixed skip nor a plain string
// skip finds the end of this payload. The KFHDR row therefore uses a skip kind of its own.
const FieldLayout3ds kKfHdr[] = {SCALAR3DS(Short, KfHdrData3ds, revision, 1),
                                 STRING3DS(String, KfHdrData3ds, fileName, 512),
                                 SCALAR3DS(Long, KfHdrData3ds, animLength, 1)};
const FieldLayout3ds kKfSeg[] = {SCALAR3DS(Long, KfSegData3ds, first, 1), SCALAR3DS(Long, KfSegData3ds, last, 1)};
// As in the keyframer header, a string of variable length is followed by fixed fields, here three
// 16-bit values or 6 bytes. The skip has to pass the name and then those 6 bytes, hence the
// separate NodeHdr kind. The parent index is read as signed, the flags as unsigned.
const FieldLayout3ds kNodeHdr[] = {
    STRING3DS(String, NodeHdrData3ds, objName, 63), SCALAR3DS(UShort, NodeHdrData3ds, flags1, 1),
    SCALAR3DS(UShort, NodeHdrData3ds, flags2, 1), SCALAR3DS(Short, NodeHdrData3ds, parentIndex, 1)};
// Two points, the lower corner first, make the 24 bytes of the BOUNDBOX skip.
const FieldLayout3ds kBoundBox[] = {SCALAR3DS(Point, BoundBoxData3ds, min, 1),
                                    SCALAR3DS(Point, BoundBoxData3ds, max, 1)};

// Works on a real array only; a pointer would give a wrong count without any error. The result is
// narrowed to 8 bits, so a layout can have at most 255 fields.
#define COUNT3DS(layout) static_cast<uint8_t>(sizeof(layout) / sizeof(layout[0]))
// A tag without payload whose children start right after its header.
#define HOLDER3DS(tag)                                                                                                 \
    {                                                                                                                  \
        tag, Shape3ds::None, 0, nullptr, 0, Skip3ds::Fixed, 0, TrackValue3ds::None, false                              \
    }
// A tag without payload and without children (a flag, length 6).
#define FLAG3DS(tag)                                                                                                   \
    {                                                                                                                  \
        tag, Shape3ds::None, 0, nullptr, 0, Skip3ds::Whole, 0, TrackValue3ds::None, false                              \
    }
// A record whose children start `skip` bytes after the header (Whole: none).
#define RECORD3DS(tag, type, layout, skip, size)                                                                       \
    {                                                                                                                  \
        tag, Shape3ds::Record, sizeof(type), layout, COUNT3DS(layout), Skip3ds::skip, size, TrackValue3ds::None, false \
    }
// Has no field list, because every track is laid out alike and differs just in the value that goes
// with each key. TrackValueSize3ds and TrackValueFileSize3ds turn that value kind into sizes.
// Whole means that no children are looked for.
#define TRACK3DS(tag, value)                                                                                           \
    {                                                                                                                  \
        tag, Shape3ds::Track, sizeof(TrackData3ds), nullptr, 0, Skip3ds::Whole, 0, TrackValue3ds::value, false         \
    }
// A raw payload that also spans the chunk's children.
#define COVER3DS(tag, size)                                                                                            \
    {                                                                                                                  \
        tag, Shape3ds::Raw, 0, nullptr, 0, Skip3ds::Fixed, size, TrackValue3ds::None, true                             \
    }

// The order of the rows is free, since lookups go through the sorted index, but a tag must appear
// once: with two rows for one tag, the sort does not settle which of them is found. Where a record
// can have children, its fixed skip has to equal the bytes its layout takes in the file. Adding a
// float to the N_CAMERA layout, for instance, means raising its 32 to 36, or the first child
// header would be read 4 bytes too early.
const ChunkKind3ds kChunkKinds3ds[] = {
    // Common chunks.
    HOLDER3DS(M3DMAGIC),
    HOLDER3DS(MLIBMAGIC),
    HOLDER3DS(CMAGIC),
    HOLDER3DS(MDATA),
    HOLDER3DS(KFDATA),
    HOLDER3DS(XDATA_SECTION),
    // Its items are read as children (extra-data items), so that a group
    // keeps its content.
    HOLDER3DS(XDATA_GROUP),
    COVER3DS(SMAGIC, 0),
    COVER3DS(LMAGIC, 0),
    COVER3DS(MATMAGIC, 0),
    COVER3DS(VPDATA, 4),
    RECORD3DS(M3D_VERSION, LongData3ds, kLong, Fixed, 4),
    RECORD3DS(MESH_VERSION, LongData3ds, kLong, Fixed, 4),
    RECORD3DS(COLOR_F, ColorFData3ds, kColorF, Fixed, 12),
    RECORD3DS(LIN_COLOR_F, ColorFData3ds, kColorF, Whole, 0),
    RECORD3DS(COLOR_24, Color24Data3ds, kColor24, Fixed, 3),
    RECORD3DS(LIN_COLOR_24, Color24Data3ds, kColor24, Whole, 0),
    RECORD3DS(INT_PERCENTAGE, ShortData3ds, kShort, Fixed, 2),
    RECORD3DS(FLOAT_PERCENTAGE, FloatData3ds, kFloat, Fixed, 4),
    RECORD3DS(MASTER_SCALE, FloatData3ds, kFloat, Fixed, 4),
    {XDATA_ENTRY, Shape3ds::Record, sizeof(BlockData3ds), kBlock, 1, Skip3ds::Fixed, 0, TrackValue3ds::None, true},
    RECORD3DS(XDATA_APPNAME, StringData3ds, kChunkName, Whole, 0),
    RECORD3DS(XDATA_STRING, StringData3ds, kChunkName, Whole, 0),
    RECORD3DS(PARENT_NAME, StringData3ds, kName10, Whole, 0),

    // Editor environment, views and viewports.
    RECORD3DS(BIT_MAP, StringData3ds, kName12, String, 13),
    FLAG3DS(USE_BIT_MAP),
    HOLDER3DS(SOLID_BGND),
    FLAG3DS(USE_SOLID_BGND),
    RECORD3DS(V_GRADIENT, FloatData3ds, kFloat, Fixed, 4),
    FLAG3DS(USE_V_GRADIENT),
    RECORD3DS(LO_SHADOW_BIAS, FloatData3ds, kFloat, Fixed, 4),
    RECORD3DS(HI_SHADOW_BIAS, FloatData3ds, kFloat, Fixed, 4),
    RECORD3DS(SHADOW_MAP_SIZE, ShortData3ds, kShort, Fixed, 2),
    RECORD3DS(SHADOW_SAMPLES, ShortData3ds, kShort, Fixed, 2),
    RECORD3DS(SHADOW_RANGE, LongData3ds, kLong, Whole, 0),
    RECORD3DS(SHADOW_FILTER, FloatData3ds, kFloat, Whole, 0),
    RECORD3DS(RAY_BIAS, FloatData3ds, kFloat, Whole, 0),
    RECORD3DS(O_CONSTS, PointData3ds, kPoint, Fixed, 12),
    HOLDER3DS(AMBIENT_LIGHT),
    RECORD3DS(FOG, FogData3ds, kFog, Fixed, 16),
    FLAG3DS(USE_FOG),
    FLAG3DS(FOG_BGND),
    RECORD3DS(DISTANCE_CUE, DistanceCueData3ds, kDistanceCue, Fixed, 16),
    FLAG3DS(USE_DISTANCE_CUE),
    RECORD3DS(LAYER_FOG, LayerFogData3ds, kLayerFog, Fixed, 16),
    FLAG3DS(USE_LAYER_FOG),
    FLAG3DS(DCUE_BGND),
    HOLDER3DS(DEFAULT_VIEW),
    RECORD3DS(VIEW_TOP, ViewData3ds, kView, Fixed, 16),
    RECORD3DS(VIEW_BOTTOM, ViewData3ds, kView, Fixed, 16),
    RECORD3DS(VIEW_LEFT, ViewData3ds, kView, Fixed, 16),
    RECORD3DS(VIEW_RIGHT, ViewData3ds, kView, Fixed, 16),
    RECORD3DS(VIEW_FRONT, ViewData3ds, kView, Fixed, 16),
    RECORD3DS(VIEW_BACK, ViewData3ds, kView, Fixed, 16),
    RECORD3DS(VIEW_USER, ViewUserData3ds, kViewUser, Fixed, 28),
    RECORD3DS(VIEW_CAMERA, StringData3ds, kName10, String, 11),
    RECORD3DS(VIEWPORT_LAYOUT, ViewportLayoutData3ds, kViewportLayout, Fixed, 14),
    RECORD3DS(VIEWPORT_DATA, ViewportData3ds, kViewportData, Whole, 0),
    RECORD3DS(VIEWPORT_DATA_3, ViewportData3ds, kViewportData, Whole, 0),
    RECORD3DS(VIEWPORT_SIZE, ViewportSizeData3ds, kViewportSize, Whole, 0),

    // Named objects, meshes, lights and cameras.
    RECORD3DS(NAMED_OBJECT, StringData3ds, kObjectName, String, 11),
    FLAG3DS(OBJ_HIDDEN),
    FLAG3DS(OBJ_VIS_LOFTER),
    FLAG3DS(OBJ_DOESNT_CAST),
    FLAG3DS(OBJ_MATTE),
    FLAG3DS(OBJ_FAST),
    FLAG3DS(OBJ_PROCEDURAL),
    FLAG3DS(OBJ_FROZEN),
    FLAG3DS(OBJ_DONT_RCVSHADOW),
    HOLDER3DS(N_TRI_OBJECT),
    RECORD3DS(POINT_ARRAY, PointArrayData3ds, kPointArray, Whole, 0),
    RECORD3DS(POINT_FLAG_ARRAY, PointFlagArrayData3ds, kPointFlagArray, Whole, 0),
    RECORD3DS(FACE_ARRAY, FaceArrayData3ds, kFaceArray, FaceArray, 0),
    RECORD3DS(MSH_MAT_GROUP, MatGroupData3ds, kMatGroup, Whole, 0),
    RECORD3DS(TEX_VERTS, TexVertsData3ds, kTexVerts, Whole, 0),
    RECORD3DS(SMOOTH_GROUP, SmoothGroupData3ds, kSmoothGroup, Whole, 0),
    RECORD3DS(MESH_MATRIX, MeshMatrixData3ds, kMeshMatrix, Fixed, 48),
    RECORD3DS(MESH_COLOR, UByteData3ds, kUByte, Whole, 0),
    RECORD3DS(MESH_TEXTURE_INFO, MeshTextureInfoData3ds, kMeshTextureInfo, Whole, 0),
    RECORD3DS(PROC_NAME, StringData3ds, kName12, String, 13),
    RECORD3DS(PROC_DATA, BlockData3ds, kBlock, Whole, 0),
    RECORD3DS(MSH_BOXMAP, BoxMapData3ds, kBoxMap, Whole, 0),
    RECORD3DS(N_DIRECT_LIGHT, PointData3ds, kPoint, Fixed, 12),
    RECORD3DS(DL_SPOTLIGHT, SpotlightData3ds, kSpotlight, Fixed, 20),
    FLAG3DS(DL_OFF),
    FLAG3DS(DL_ATTENUATE),
    FLAG3DS(DL_RAYSHAD),
    FLAG3DS(DL_SHADOWED),
    RECORD3DS(DL_LOCAL_SHADOW2, LocalShadowData3ds, kLocalShadow, Fixed, 10),
    FLAG3DS(DL_SEE_CONE),
    FLAG3DS(DL_SPOT_RECTANGULAR),
    FLAG3DS(DL_SPOT_OVERSHOOT),
    RECORD3DS(DL_SPOT_PROJECTOR, StringData3ds, kName12, Whole, 0),
    RECORD3DS(DL_EXCLUDE, StringData3ds, kObjectName, Whole, 0),
    RECORD3DS(DL_SPOT_ROLL, FloatData3ds, kFloat, Whole, 0),
    RECORD3DS(DL_SPOT_ASPECT, FloatData3ds, kFloat, Whole, 0),
    RECORD3DS(DL_RAY_BIAS, FloatData3ds, kFloat, Whole, 0),
    RECORD3DS(DL_INNER_RANGE, FloatData3ds, kFloat, Whole, 0),
    RECORD3DS(DL_OUTER_RANGE, FloatData3ds, kFloat, Whole, 0),
    RECORD3DS(DL_MULTIPLIER, FloatData3ds, kFloat, Whole, 0),
    RECORD3DS(N_CAMERA, CameraData3ds, kCamera, Fixed, 32),
    FLAG3DS(CAM_SEE_CONE),
    RECORD3DS(CAM_RANGES, CamRangesData3ds, kCamRanges, Whole, 0),

    // Materials.
    HOLDER3DS(MAT_ENTRY),
    RECORD3DS(MAT_NAME, StringData3ds, kObjectName, String, 17),
    HOLDER3DS(MAT_AMBIENT),
    HOLDER3DS(MAT_DIFFUSE),
    HOLDER3DS(MAT_SPECULAR),
    HOLDER3DS(MAT_SHININESS),
    HOLDER3DS(MAT_SHIN2PCT),
    HOLDER3DS(MAT_SHIN3PCT),
    HOLDER3DS(MAT_TRANSPARENCY),
    HOLDER3DS(MAT_XPFALL),
    HOLDER3DS(MAT_REFBLUR),
    HOLDER3DS(MAT_SELF_ILPCT),
    FLAG3DS(MAT_SELF_ILLUM),
    FLAG3DS(MAT_TWO_SIDE),
    FLAG3DS(MAT_DECAL),
    FLAG3DS(MAT_ADDITIVE),
    FLAG3DS(MAT_WIRE),
    FLAG3DS(MAT_SUPERSMP),
    FLAG3DS(MAT_FACEMAP),
    FLAG3DS(MAT_XPFALLIN),
    FLAG3DS(MAT_PHONGSOFT),
    FLAG3DS(MAT_WIREABS),
    FLAG3DS(MAT_USE_XPFALL),
    FLAG3DS(MAT_USE_REFBLUR),
    RECORD3DS(MAT_WIRESIZE, FloatData3ds, kFloat, Whole, 0),
    RECORD3DS(MAT_SHADING, ShortData3ds, kShort, Whole, 0),
    RECORD3DS(MAT_BUMP_PERCENT, ShortData3ds, kShort, Whole, 0),
    HOLDER3DS(MAT_TEXMAP),
    HOLDER3DS(MAT_SPECMAP),
    HOLDER3DS(MAT_OPACMAP),
    HOLDER3DS(MAT_REFLMAP),
    HOLDER3DS(MAT_BUMPMAP),
    HOLDER3DS(MAT_TEX2MAP),
    HOLDER3DS(MAT_SHINMAP),
    HOLDER3DS(MAT_SELFIMAP),
    HOLDER3DS(MAT_TEXMASK),
    HOLDER3DS(MAT_TEX2MASK),
    HOLDER3DS(MAT_OPACMASK),
    HOLDER3DS(MAT_BUMPMASK),
    HOLDER3DS(MAT_SHINMASK),
    HOLDER3DS(MAT_SPECMASK),
    HOLDER3DS(MAT_SELFIMASK),
    HOLDER3DS(MAT_REFLMASK),
    // The skip reads the same name the payload read takes (up to 16
    // characters), so a long map name never reads as a child.
    RECORD3DS(MAT_MAPNAME, StringData3ds, kObjectName, String, 17),
    RECORD3DS(MAT_ACUBIC, AcubicData3ds, kAcubic, Fixed, 12),
    RECORD3DS(MAT_MAP_TILING, UShortData3ds, kUShort, Whole, 0),
    RECORD3DS(MAT_MAP_TEXBLUR, FloatData3ds, kFloat, Whole, 0),
    RECORD3DS(MAT_MAP_USCALE, FloatData3ds, kFloat, Whole, 0),
    RECORD3DS(MAT_MAP_VSCALE, FloatData3ds, kFloat, Whole, 0),
    RECORD3DS(MAT_MAP_UOFFSET, FloatData3ds, kFloat, Whole, 0),
    RECORD3DS(MAT_MAP_VOFFSET, FloatData3ds, kFloat, Whole, 0),
    RECORD3DS(MAT_MAP_ANG, FloatData3ds, kFloat, Whole, 0),
    RECORD3DS(MAT_MAP_COL1, Color24Data3ds, kColor24, Whole, 0),
    RECORD3DS(MAT_MAP_COL2, Color24Data3ds, kColor24, Whole, 0),
    RECORD3DS(MAT_MAP_RCOL, Color24Data3ds, kColor24, Whole, 0),
    RECORD3DS(MAT_MAP_GCOL, Color24Data3ds, kColor24, Whole, 0),
    RECORD3DS(MAT_MAP_BCOL, Color24Data3ds, kColor24, Whole, 0),
    RECORD3DS(MAT_SXP_TEXT_DATA, BlockData3ds, kBlock, Whole, 0),
    RECORD3DS(MAT_SXP_TEXT2_DATA, BlockData3ds, kBlock, Whole, 0),
    RECORD3DS(MAT_SXP_OPAC_DATA, BlockData3ds, kBlock, Whole, 0),
    RECORD3DS(MAT_SXP_BUMP_DATA, BlockData3ds, kBlock, Whole, 0),
    RECORD3DS(MAT_SXP_SPEC_DATA, BlockData3ds, kBlock, Whole, 0),
    RECORD3DS(MAT_SXP_SHIN_DATA, BlockData3ds, kBlock, Whole, 0),
    RECORD3DS(MAT_SXP_SELFI_DATA, BlockData3ds, kBlock, Whole, 0),
    RECORD3DS(MAT_SXP_TEXT_MASKDATA, BlockData3ds, kBlock, Whole, 0),
    RECORD3DS(MAT_SXP_TEXT2_MASKDATA, BlockData3ds, kBlock, Whole, 0),
    RECORD3DS(MAT_SXP_OPAC_MASKDATA, BlockData3ds, kBlock, Whole, 0),
    RECORD3DS(MAT_SXP_BUMP_MASKDATA, BlockData3ds, kBlock, Whole, 0),
    RECORD3DS(MAT_SXP_SPEC_MASKDATA, BlockData3ds, kBlock, Whole, 0),
    RECORD3DS(MAT_SXP_SHIN_MASKDATA, BlockData3ds, kBlock, Whole, 0),
    RECORD3DS(MAT_SXP_SELFI_MASKDATA, BlockData3ds, kBlock, Whole, 0),
    RECORD3DS(MAT_SXP_REFL_MASKDATA, BlockData3ds, kBlock, Whole, 0),

    // Keyframer.
    RECORD3DS(KFHDR, KfHdrData3ds, kKfHdr, KfHdr, 0),
    RECORD3DS(KFSEG, KfSegData3ds, kKfSeg, Fixed, 8),
    RECORD3DS(KFCURTIME, LongData3ds, kLong, Fixed, 4),
    HOLDER3DS(AMBIENT_NODE_TAG),
    HOLDER3DS(OBJECT_NODE_TAG),
    HOLDER3DS(CAMERA_NODE_TAG),
    HOLDER3DS(TARGET_NODE_TAG),
    HOLDER3DS(LIGHT_NODE_TAG),
    HOLDER3DS(L_TARGET_NODE_TAG),
    HOLDER3DS(SPOTLIGHT_NODE_TAG),
    RECORD3DS(NODE_ID, ShortData3ds, kShort, Fixed, 2),
    RECORD3DS(NODE_HDR, NodeHdrData3ds, kNodeHdr, NodeHdr, 0),
    RECORD3DS(INSTANCE_NAME, StringData3ds, kObjectName, String, 11),
    RECORD3DS(PIVOT, PointData3ds, kPoint, Fixed, 12),
    RECORD3DS(BOUNDBOX, BoundBoxData3ds, kBoundBox, Fixed, 24),
    RECORD3DS(MORPH_SMOOTH, FloatData3ds, kFloat, Fixed, 4),
    TRACK3DS(POS_TRACK_TAG, Point),
    TRACK3DS(ROT_TRACK_TAG, Rotation),
    TRACK3DS(SCL_TRACK_TAG, Point),
    TRACK3DS(FOV_TRACK_TAG, Float),
    TRACK3DS(ROLL_TRACK_TAG, Float),
    TRACK3DS(COL_TRACK_TAG, Color),
    TRACK3DS(MORPH_TRACK_TAG, Morph),
    TRACK3DS(HOT_TRACK_TAG, Float),
    TRACK3DS(FALL_TRACK_TAG, Float),
    TRACK3DS(HIDE_TRACK_TAG, None),

    // The empty chunk: no payload, nothing inside.
    FLAG3DS(NULL_CHUNK),
};

// The descriptions in tag order, for the lookup.
const std::vector<const ChunkKind3ds*>& SortedKinds3ds()
{
    // Built once, on the first lookup; the language makes that first call safe when several
    // threads arrive together. The stored pointers stay good because the table they point into
    // lives as long as the program.
    static const std::vector<const ChunkKind3ds*> sorted = [] {
        std::vector<const ChunkKind3ds*> kinds;
        for (const ChunkKind3ds& kind : kChunkKinds3ds)
            kinds.push_back(&kind);
        // Sorting the pointers leaves the table itself in its readable order. The comparison must
        // agree with the one in FindChunkKind3ds, since a binary search over another order would
        // miss tags.
        std::sort(kinds.begin(), kinds.end(),
                  [](const ChunkKind3ds* a, const ChunkKind3ds* b) { return a->tag < b->tag; });
        return kinds;
    }();
    return sorted;
}
} // namespace

// Gives null for a tag that is not in the table, so test the result before using it. The row
// belongs to the table and must not be freed.
const ChunkKind3ds* FindChunkKind3ds(chunktag3ds tag)
{
    const std::vector<const ChunkKind3ds*>& kinds = SortedKinds3ds();
    // The search stops at the first row whose tag is not below the one asked for. For an unknown
    // tag that is the next higher one, or the end of the list, so both cases are tested before the
    // row is returned.
    auto found = std::lower_bound(kinds.begin(), kinds.end(), tag,
                                  [](const ChunkKind3ds* kind, chunktag3ds value) { return kind->tag < value; });
    return found != kinds.end() && (*found)->tag == tag ? *found : nullptr;
}

// Meant for walking over all rows, which come in table order and not sorted by tag. The count is
// optional; pass null when it is not needed.
const ChunkKind3ds* ChunkKinds3ds(size_t* count)
{
    if (count != nullptr)
        *count = sizeof(kChunkKinds3ds) / sizeof(kChunkKinds3ds[0]);
    return kChunkKinds3ds;
}

// Gives the step between items in memory, for allocating and indexing arrays. It follows the
// compiler's layout of the types, so it must not be used to work out positions in the file.
size_t ItemSize3ds(Item3ds item)
{
    switch (item) {
    case Item3ds::Point:
        return sizeof(point3ds);
    case Item3ds::Short:
        return sizeof(int16_t);
    case Item3ds::UShort:
        return sizeof(uint16_t);
    case Item3ds::Face:
        return sizeof(face3ds);
    case Item3ds::TextVert:
        return sizeof(textvert3ds);
    }
    // Reached only for a value outside the cases above. The switch has no default label, so
    // compilers can warn when a new item kind is left out here. A caller that divides by the
    // result has to rule out 0 first.
    return 0;
}

// Gives the step between items in the file, written out as numbers because the format fixes them
// whatever the compiler does with the structures. A list of 100 faces takes 800 bytes.
size_t ItemFileSize3ds(Item3ds item)
{
    switch (item) {
    case Item3ds::Point:
        // Three floats of 4 bytes.
        return 12;
    case Item3ds::Short:
    case Item3ds::UShort:
        return 2;
    case Item3ds::Face:
        // Four 16-bit values: three vertex numbers and the flags.
        return 8;
    case Item3ds::TextVert:
        // Two floats of 4 bytes.
        return 8;
    }
    return 0;
}

// Gives the memory that one key's value needs, apart from its key header. A track of 10 keys with
// Float values needs 10 * sizeof(float) bytes for them.
size_t TrackValueSize3ds(TrackValue3ds value)
{
    switch (value) {
    case TrackValue3ds::None:
        // A track such as HIDE_TRACK_TAG has keys without values, so 0 is a proper answer here,
        // and no value array is needed.
        return 0;
    case TrackValue3ds::Point:
        return sizeof(point3ds);
    case TrackValue3ds::Rotation:
        return sizeof(kfrotkey3ds);
    case TrackValue3ds::Color:
        return sizeof(fcolor3ds);
    case TrackValue3ds::Float:
        return sizeof(float);
    case TrackValue3ds::Morph:
        // In memory each morph name gets a buffer of one fixed size, so the values can be indexed
        // like those of any other track.
        return kMorphNameSize3ds;
    }
    return 0;
}

// Gives the bytes that one value takes in the file behind its key header. The result is exact for
// all kinds except Morph, where it is a lower bound.
size_t TrackValueFileSize3ds(TrackValue3ds value)
{
    switch (value) {
    case TrackValue3ds::None:
        return 0;
    case TrackValue3ds::Point:
    case TrackValue3ds::Color:
        // A point and a colour are both three floats, so they share this size while staying
        // separate kinds for their types in memory.
        return 12;
    case TrackValue3ds::Rotation:
        // Four floats, one more than a point: an angle and the three parts of an axis.
        return 16;
    case TrackValue3ds::Float:
        return 4;
    case TrackValue3ds::Morph:
        // A morph value is a name of variable length, and the least it can take is its terminator.
        // A name of 4 characters takes 5 bytes, so the place of the next key is known only after
        // the name has been read.
        return 1;
    }
    return 0;
}
