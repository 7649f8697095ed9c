// Every payload shape of the chunk catalogue read from a file, copied into
// a chunk of its own and written back: the bytes come back unchanged.

#include "Chunk3dsFixture.h"

#include <set>

#include "vqmtio/3ds/toolkit/ChunkCatalogue3ds.h"
#include "vqmtio/3ds/toolkit/ChunkNames3ds.h"
#include "vqmtio/3ds/toolkit/ChunkRecords3ds.h"

using namespace tds;

namespace {
// Appends each value through F32 in list order, four bytes apiece with no count before them.
// Shapes that store a count put it in front themselves.
std::string Floats(std::initializer_list<float> values)
{
    std::string bytes;
    for (float v : values)
        bytes += F32(v);
    return bytes;
}

// The 16-bit counterpart of Floats, so counts, indices and flag words can be listed side by side:
// four values make eight bytes.
std::string Shorts(std::initializer_list<uint16_t> values)
{
    std::string bytes;
    for (uint16_t v : values)
        bytes += U16(v);
    return bytes;
}

std::string Point(float x, float y, float z)
{
    return Floats({x, y, z});
}

std::string Key(uint32_t time, uint16_t flags, const std::string& value)
{
    std::string bytes = U32(time) + U16(flags);
    // Higher bits stay in the flag word but add no float: 0x25 writes the same two floats as 5,
    // which checks that bit 5 survives without being taken for a spline value.
    for (int bit = 0; bit < 5; ++bit)
        if (flags & (1u << bit))
            bytes += F32(0.25f * static_cast<float>(bit + 1));
    return bytes + value;
}

// A 14-byte track header (2 + 4 + 4 + 4) followed by the keys. The key count is taken from the
// list, so it agrees with the bytes that follow; tests that need a false count build the header by
// hand.
std::string Track(uint16_t flags, std::initializer_list<std::string> keys)
{
    std::string bytes = U16(flags) + U32(0) + U32(7) + U32(static_cast<uint32_t>(keys.size()));
    for (const std::string& key : keys)
        bytes += key;
    return bytes;
}

// One row of the table: a tag and the bytes that follow the 6-byte chunk header.
struct PayloadCase
{
    uint16_t tag;
    std::string payload;
};

// Built on the first call and shared by the round trip and the coverage test, so a row added here
// serves both. A tag may have several rows, as POINT_ARRAY has one with two points and one with
// none.
const std::vector<PayloadCase>& PayloadCases()
{
    // Each payload must be exactly what the writer produces, or the comparison fails on a harmless
    // difference. The viewport names are therefore filled with zero bytes to 11: "viewport" takes
    // 8 + 1 + 2 and "top" takes 3 + 1 + 7. A row also needs at least one payload byte, since the
    // round trip expects a record and a raw chunk of length 6 has none.
    static const std::vector<PayloadCase> cases = {
        // Common chunks.
        {M3D_VERSION, U32(3)},
        {MESH_VERSION, U32(3)},
        {COLOR_F, Floats({1.0f, 0.5f, 0.25f})},
        {LIN_COLOR_F, Floats({0.1f, 0.2f, 0.3f})},
        {COLOR_24, U8(255) + U8(128) + U8(0)},
        {LIN_COLOR_24, U8(1) + U8(2) + U8(3)},
        {INT_PERCENTAGE, U16(50)},
        {FLOAT_PERCENTAGE, F32(0.5f)},
        {MASTER_SCALE, F32(2.0f)},
        {XDATA_ENTRY, Chunk(XDATA_APPNAME, Z("app")) + Chunk(XDATA_STRING, Z("text"))},
        {XDATA_APPNAME, Z("an application name longer than most")},
        {XDATA_STRING, Z("")},
        // Environment, views and viewports.
        {BIT_MAP, Z("backdrop.tga")},
        {V_GRADIENT, F32(0.5f)},
        {LO_SHADOW_BIAS, F32(1.0f)},
        {HI_SHADOW_BIAS, F32(2.0f)},
        {SHADOW_MAP_SIZE, U16(512)},
        {SHADOW_SAMPLES, U16(3)},
        {SHADOW_RANGE, U32(12345)},
        {SHADOW_FILTER, F32(3.0f)},
        {RAY_BIAS, F32(0.125f)},
        {O_CONSTS, Point(1, 2, 3)},
        {FOG, Floats({1, 0.5f, 100, 1})},
        {DISTANCE_CUE, Floats({2, 0.25f, 200, 0.75f})},
        {LAYER_FOG, Floats({0, 10, 0.5f}) + U32(0x00100003)},
        {VIEW_TOP, F32(100) + Point(1, 2, 3)},
        {VIEW_BOTTOM, F32(1) + Point(4, 5, 6)},
        {VIEW_LEFT, F32(100) + Point(1, 2, 3)},
        {VIEW_RIGHT, F32(2) + Point(7, 8, 9)},
        {VIEW_FRONT, F32(3) + Point(1, 1, 1)},
        {VIEW_BACK, F32(4) + Point(2, 2, 2)},
        {VIEW_USER, Floats({1, 2, 3, 4}) + Point(5, 6, 7)},
        {VIEW_CAMERA, Z("camera01")},
        {VIEWPORT_LAYOUT, Shorts({1, 2, 3, 4, 5, 6, 0xFFFF})},
        {VIEWPORT_DATA, Shorts({1, 2, 3, 4, 5, 6, 7}) + F32(1.5f) + Point(1, 2, 3) + Floats({4, 5}) + Z("viewport") +
                            std::string(2, '\0')},
        {VIEWPORT_DATA_3,
         Shorts({7, 6, 5, 4, 3, 2, 1}) + F32(2.5f) + Point(3, 2, 1) + Floats({5, 4}) + Z("top") + std::string(7, '\0')},
        {VIEWPORT_SIZE, Shorts({0, 0, 640, 480})},
        // Objects, meshes, lights and cameras.
        {NAMED_OBJECT, Z("box")},
        {POINT_ARRAY, U16(2) + Point(0, 0, 0) + Point(1, 2, 3)},
        {POINT_ARRAY, U16(0)},
        {POINT_FLAG_ARRAY, U16(2) + Shorts({1, 0x8000})},
        {FACE_ARRAY, U16(2) + Shorts({0, 1, 2, 7, 2, 3, 0, 6})},
        {MSH_MAT_GROUP, Z("red") + U16(2) + Shorts({0, 1})},
        {MSH_MAT_GROUP, Z("empty") + U16(0)},
        {TEX_VERTS, U16(2) + Floats({0, 0, 1, 0.5f})},
        {SMOOTH_GROUP, U32(1) + U32(2) + U32(0x80000000u)},
        {MESH_MATRIX, Floats({1, 0, 0, 0, 1, 0, 0, 0, 1, 10, 20, 30})},
        {MESH_COLOR, U8(3)},
        {MESH_TEXTURE_INFO, U16(1) + Floats({1, 2}) + Point(3, 4, 5) + F32(6) +
                                Floats({1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0}) + Floats({7, 8, 9})},
        {PROC_NAME, Z("wave")},
        {PROC_DATA, std::string("\x01\x02\x03\x00\x05", 5)},
        {MSH_BOXMAP, Z("front") + Z("back") + Z("left") + Z("right") + Z("top") + Z("bottom")},
        {N_DIRECT_LIGHT, Point(10, 20, 30)},
        {DL_SPOTLIGHT, Point(0, 0, 0) + Floats({30, 45})},
        {DL_LOCAL_SHADOW2, Floats({1, 2}) + U16(256)},
        {DL_SPOT_PROJECTOR, Z("slide.tga")},
        {DL_EXCLUDE, Z("wall")},
        {DL_SPOT_ROLL, F32(1)},
        {DL_SPOT_ASPECT, F32(2)},
        {DL_RAY_BIAS, F32(3)},
        {DL_INNER_RANGE, F32(4)},
        {DL_OUTER_RANGE, F32(5)},
        {DL_MULTIPLIER, F32(6)},
        {N_CAMERA, Point(0, 0, 0) + Point(0, 100, 0) + Floats({0, 50})},
        {CAM_RANGES, Floats({1, 1000})},
        // Materials.
        {MAT_NAME, Z("sixteen_chars_ab")},
        {MAT_WIRESIZE, F32(1)},
        {MAT_SHADING, U16(3)},
        {MAT_BUMP_PERCENT, U16(100)},
        {MAT_MAPNAME, Z("wood.tga")},
        {MAT_ACUBIC, U8(0x80) + U8(1) + U16(0x8001) + U32(100) + U32(0xFFFFFFFFu)},
        {MAT_MAP_TILING, U16(0x0011)},
        {MAT_MAP_TEXBLUR, F32(0.1f)},
        {MAT_MAP_USCALE, F32(1)},
        {MAT_MAP_VSCALE, F32(2)},
        {MAT_MAP_UOFFSET, F32(3)},
        {MAT_MAP_VOFFSET, F32(4)},
        {MAT_MAP_ANG, F32(5)},
        {MAT_MAP_COL1, U8(255) + U8(128) + U8(0)},
        {MAT_MAP_COL2, U8(1) + U8(2) + U8(3)},
        {MAT_MAP_RCOL, U8(4) + U8(5) + U8(6)},
        {MAT_MAP_GCOL, U8(7) + U8(8) + U8(9)},
        {MAT_MAP_BCOL, U8(10) + U8(11) + U8(12)},
        {MAT_SXP_TEXT_DATA, std::string(100, '\x5a')},
        {MAT_SXP_TEXT2_DATA, "a"},
        {MAT_SXP_OPAC_DATA, "bb"},
        {MAT_SXP_BUMP_DATA, "ccc"},
        {MAT_SXP_SPEC_DATA, "d"},
        {MAT_SXP_SHIN_DATA, "e"},
        {MAT_SXP_SELFI_DATA, "f"},
        {MAT_SXP_TEXT_MASKDATA, "g"},
        {MAT_SXP_TEXT2_MASKDATA, "h"},
        {MAT_SXP_OPAC_MASKDATA, "i"},
        {MAT_SXP_BUMP_MASKDATA, "j"},
        {MAT_SXP_SPEC_MASKDATA, "k"},
        {MAT_SXP_SHIN_MASKDATA, "l"},
        {MAT_SXP_SELFI_MASKDATA, "m"},
        {MAT_SXP_REFL_MASKDATA, "n"},
        // Keyframer.
        {KFHDR, U16(5) + Z("scene.3ds") + U32(100)},
        {KFSEG, U32(0) + U32(100)},
        {KFCURTIME, U32(12)},
        {NODE_ID, U16(4)},
        {NODE_HDR, Z("box") + U16(0x4000) + U16(0) + U16(0xFFFF)},
        {INSTANCE_NAME, Z("a")},
        {PIVOT, Point(1, 2, 3)},
        {BOUNDBOX, Point(-1, -1, -1) + Point(1, 1, 1)},
        {MORPH_SMOOTH, F32(30)},
        {POS_TRACK_TAG, Track(3, {Key(0, 0, Point(1, 2, 3)), Key(10, 1, Point(4, 5, 6))})},
        {ROT_TRACK_TAG, Track(0, {Key(0, 0x1F, Floats({0.5f, 0, 0, 1}))})},
        {SCL_TRACK_TAG, Track(0, {Key(0, 0x25, Point(1, 1, 1))})},
        {FOV_TRACK_TAG, Track(0, {Key(5, 0x08, F32(45))})},
        {ROLL_TRACK_TAG, Track(0, {Key(5, 0x10, F32(0.5f))})},
        {COL_TRACK_TAG, Track(0, {Key(1, 0x02, Floats({1, 0.5f, 0}))})},
        {MORPH_TRACK_TAG, Track(0, {Key(0, 0, Z("target")), Key(9, 0, Z("twelve_chars"))})},
        {HOT_TRACK_TAG, Track(0, {Key(0, 0, F32(30))})},
        {FALL_TRACK_TAG, Track(0, {Key(0, 0, F32(45))})},
        {HIDE_TRACK_TAG, Track(0, {Key(0, 0, ""), Key(5, 0, ""), Key(10, 0, "")})},
        {POS_TRACK_TAG, Track(0, {})},
        // Raw payloads: tags the dispatch does not name, and unknown tags.
        {DL_RANGE, "abc"},
        {PRESCALE, Point(1, 1, 1)},
        {XDATA_FLOAT, F32(1)},
        {VPDATA, U32(0x12345678)},
        // Raw payloads whose bytes are also read as children.
        {SMAGIC, Chunk(0x1234, "xy")},
        {LMAGIC, Chunk(0x1235, "")},
        {MATMAGIC, Chunk(MAT_ENTRY, "", {Chunk(MAT_NAME, Z("m"))})},
        {0x1234, std::string("\x00\xff\x10\x20\x30", 5)},
    };
    return cases;
}
} // namespace

// Takes each row through the whole path: a file is loaded, its payload read into a record, the
// record copied to a second chunk, the source record freed and the copy saved. The saved bytes
// must equal the input, header included.
TEST_F(Chunk3dsTest, EveryPayloadShapeRoundTripsThroughReadCopyAndWrite)
{
    for (const PayloadCase& c : PayloadCases()) {
        SCOPED_TRACE(std::string("tag ") + std::to_string(c.tag));
        const std::string bytes = Chunk(c.tag, c.payload);
        chunk3ds* read = Load(bytes);
        ASSERT_NE(read, nullptr);
        ASSERT_EQ(ftkerr3ds, 0) << ErrorTexts();
        // Even rows with a count of zero must give a record; a null here would mean the payload
        // was not understood.
        ASSERT_NE(ReadChunkData3ds(read), nullptr) << ErrorTexts();
        ASSERT_EQ(ftkerr3ds, 0) << ErrorTexts();

        chunk3ds* copy = nullptr;
        InitChunkAs3ds(&copy, read->tag);
        // Registered with the fixture before the next ASSERT, because a failing ASSERT leaves the
        // test at once and no line here releases the copy.
        Keep(copy);
        // InitChunkAs3ds is given only the tag, so the length is carried over by hand before the
        // payload is copied.
        copy->length = read->length;
        CopyChunkData3ds(read, copy);
        ASSERT_NE(copy->data, nullptr);
        ASSERT_NE(copy->data, read->data);
        // The copy owns its own memory: freeing the source leaves it whole.
        FreeChunkData3ds(read);
        // For rows such as SMAGIC, whose payload consists of chunks, equal bytes also mean that
        // the content is not written twice, once as raw data and once as children.
        EXPECT_EQ(Save(copy), bytes);
        // The rows share Load's default file name, so the file of one row is closed before the
        // next row is written.
        CloseAllFiles3ds();
    }
}

// Guards the table above: a shape added to the catalogue without a row fails here. The check runs
// one way, so rows for tags the catalogue does not list, such as 0x1234, are allowed.
TEST_F(Chunk3dsTest, TheTableCoversEveryPayloadShapeOfTheCatalogue)
{
    std::set<uint32_t> covered;
    for (const PayloadCase& c : PayloadCases())
        covered.insert(c.tag);
    size_t count = 0;
    const ChunkKind3ds* kinds = ChunkKinds3ds(&count);
    for (size_t i = 0; i < count; ++i) {
        // Shape None has no payload to compare. PARENT_NAME is left out by the writer, as the test
        // of memory-only chunks shows, so its bytes could not come back.
        if (kinds[i].shape == Shape3ds::None || kinds[i].tag == PARENT_NAME)
            continue;
        // An EXPECT, so that one run names all the tags without a row instead of stopping at the
        // first.
        EXPECT_TRUE(covered.count(kinds[i].tag)) << "no case for tag " << std::hex << kinds[i].tag;
    }
}

// The round trip would still pass if reader and writer swapped two fields in the same way, so this
// test looks into the records themselves. Several files stay open at once, which is why the later
// loads get names of their own.
TEST_F(Chunk3dsTest, RecordsHoldTheValuesOfTheFile)
{
    chunk3ds* view = Load(Chunk(VIEW_LEFT, F32(100) + Point(1, 2, 3)));
    const ViewData3ds* v = static_cast<const ViewData3ds*>(ReadChunkData3ds(view));
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(v->point.x, 1.0f);
    EXPECT_EQ(v->point.z, 3.0f);
    // The value is stored before the point in the file; it must not end up in the point's x.
    EXPECT_EQ(v->value, 100.0f);

    chunk3ds* smooth = Load(Chunk(SMOOTH_GROUP, U32(1) + U32(2) + U32(4) + "xy"), "smooth.3ds");
    const SmoothGroupData3ds* s = static_cast<const SmoothGroupData3ds*>(ReadChunkData3ds(smooth));
    ASSERT_NE(s, nullptr);
    // The chunk stores no count. It follows from the payload length: 14 bytes hold three groups of
    // four, and the two left over do not make a fourth.
    ASSERT_EQ(s->count, 3);
    EXPECT_EQ(s->groups[2], 4u);

    chunk3ds* group = Load(Chunk(MSH_MAT_GROUP, Z("none") + U16(0)), "group.3ds");
    const MatGroupData3ds* g = static_cast<const MatGroupData3ds*>(ReadChunkData3ds(group));
    ASSERT_NE(g, nullptr);
    EXPECT_STREQ(g->name, "none");
    // A count of zero leaves the face pointer null while the name is still read, so users of the
    // record must look at the count first.
    EXPECT_EQ(g->faces, nullptr);

    chunk3ds* track =
        Load(Chunk(POS_TRACK_TAG, Track(0, {Key(0, 0, Point(1, 2, 3)), Key(10, 5, Point(4, 5, 6))})), "track.3ds");
    // 6 for the chunk header, 14 for the track header, 18 for the key without flags and 26 for the
    // key with two floats: 64 bytes.
    EXPECT_EQ(track->length, 6u + 14 + (6 + 12) + (6 + 8 + 12));
    const TrackData3ds* t = static_cast<const TrackData3ds*>(ReadChunkData3ds(track));
    ASSERT_NE(t, nullptr);
    ASSERT_EQ(t->header.keycount, 2u);
    EXPECT_EQ(t->keys[1].time, 10u);
    EXPECT_EQ(t->keys[1].tension, 0.25f);
    // Flags of 5 set bits 0 and 2. Continuity belongs to bit 1, so it takes no bytes in the file
    // and stays 0, and the second float goes to the bias.
    EXPECT_EQ(t->keys[1].continuity, 0.0f);
    EXPECT_EQ(t->keys[1].bias, 0.75f);
    // The values lie in an untyped array parallel to the keys; the element type follows from the
    // track's tag, a point for positions.
    EXPECT_EQ(static_cast<const point3ds*>(t->values)[1].y, 5.0f);

    chunk3ds* viewport = Load(Chunk(VIEWPORT_DATA, Shorts({1, 2, 3, 4, 5, 6, 7}) + F32(1) + Point(1, 2, 3) +
                                                       Floats({4, 5}) + Z("eightchr") + "\x07\x07"),
                              "viewport.3ds");
    const ViewportData3ds* vp = static_cast<const ViewportData3ds*>(ReadChunkData3ds(viewport));
    ASSERT_NE(vp, nullptr);
    EXPECT_STREQ(vp->name, "eightchr");
    // The filler bytes of the name's field are written back as zero bytes.
    const std::string written = Save(viewport);
    // 6 header + 14 shorts + 4 float + 12 point + 8 floats + 11 name field = 55, so the name
    // begins at offset 44.
    EXPECT_EQ(written.size(), 55u);
    EXPECT_EQ(written.substr(44), Z("eightchr") + std::string(2, '\0'));
}

TEST_F(Chunk3dsTest, AnUnknownChunkSurvivesAsRawBytesInsideItsParent)
{
    // The explicit length of 9 keeps the zero bytes inside the literal. Taken as a child header,
    // these bytes would claim a length of 0x00030002, far past the end of the chunk.
    const std::string unknown = Chunk(0x7777, std::string("\x01\x00\x02\x00\x03\x00\x04\x00\x05", 9));
    const std::string bytes = Chunk(M3DMAGIC, "", {Chunk(M3D_VERSION, U32(3)), unknown, Chunk(0x7778, "")});
    chunk3ds* root = Load(bytes);
    ASSERT_NE(root, nullptr);
    ASSERT_EQ(ftkerr3ds, 0) << ErrorTexts();
    chunk3ds* found = nullptr;
    FindChunk3ds(root, static_cast<chunktag3ds>(0x7777), &found);
    ASSERT_NE(found, nullptr);
    // Its bytes are never read as children.
    EXPECT_EQ(found->children, nullptr);
    const BlockData3ds* raw = static_cast<const BlockData3ds*>(ReadChunkData3ds(found));
    ASSERT_NE(raw, nullptr);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(raw->bytes), raw->count), unknown.substr(6));
    // A raw tag of length 6 has no payload.
    FindChunk3ds(root, static_cast<chunktag3ds>(0x7778), &found);
    ASSERT_NE(found, nullptr);
    // Null means an empty payload here, not a failed read, so callers cannot take null alone as an
    // error.
    EXPECT_EQ(ReadChunkData3ds(found), nullptr);
    // Loaded payloads and payloads left in the file both write back.
    DisconnectChunk3ds(root);
    EXPECT_EQ(Save(root), bytes);
}

// The reader must step over a payload's fixed part before it looks for children, and that part
// often varies with a string or a count. Each case gives the offset where the first child has to
// be found.
TEST_F(Chunk3dsTest, ChildrenStartAfterTheFixedPartOfThePayload)
{
    struct SkipCase
    {
        std::string bytes;
        long childOffset; // of the first child from the chunk's start
    };
    const std::string child = Chunk(MSH_MAT_GROUP, Z("red") + U16(0));
    // Names count their terminator: "abcde" takes 6 bytes and "tenletters" 11. The face array has
    // 2 bytes of count and two faces of 8 bytes, so its material group starts at 6 + 2 + 16 = 24.
    const std::vector<SkipCase> cases = {
        {Chunk(NAMED_OBJECT, Z("abcde"), {Chunk(N_TRI_OBJECT, "")}), 6 + 6},
        {Chunk(NAMED_OBJECT, Z("tenletters"), {Chunk(N_TRI_OBJECT, "")}), 6 + 11},
        {Chunk(FACE_ARRAY, U16(2) + std::string(16, '\0'), {child}), 6 + 2 + 16},
        {Chunk(NODE_HDR, Z("box") + U16(0) + U16(0) + U16(0xFFFF), {Chunk(PARENT_NAME, Z("p"))}), 6 + 4 + 6},
        {Chunk(KFHDR, U16(5) + Z("scene") + U32(30), {Chunk(0x1234, "")}), 6 + 2 + 6 + 4},
        {Chunk(N_DIRECT_LIGHT, Point(1, 2, 3), {Chunk(COLOR_F, Floats({1, 1, 1}))}), 6 + 12},
        {Chunk(MAT_NAME, Z("sixteen_chars_ab"), {Chunk(0x1234, "")}), 6 + 17},
    };
    for (const SkipCase& c : cases) {
        chunk3ds* root = Load(c.bytes);
        ASSERT_NE(root, nullptr);
        EXPECT_EQ(ftkerr3ds, 0) << ErrorTexts();
        ASSERT_NE(root->children, nullptr) << ChunkTagToString3ds(root->tag);
        // The position is counted from the start of the file, which equals the offset within the
        // chunk because the root starts at 0.
        EXPECT_EQ(static_cast<long>(root->children->position), c.childOffset) << ChunkTagToString3ds(root->tag);
        CloseAllFiles3ds();
    }
}
