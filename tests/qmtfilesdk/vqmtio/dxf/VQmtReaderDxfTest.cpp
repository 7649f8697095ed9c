/*
 * Reads DXF text built from pairs and compares the scene, the error and the warnings with values
 * worked out by hand. The helpers first compose sections and entities; the tests join them, store
 * them in the scratch folder and read them, often once per way of grouping geometry into nodes.
 * Expected line numbers follow from counting pairs, two lines each, and expected points from the
 * rule that DXF (x, y, z) becomes (x, z, -y). Many tests read into a scene of their own, because
 * the fixture's scene gathers the nodes of successive reads.
 */
#include "DxfFixture.h"

#include "base/math/VQmtXMatrix.h"
#include "scene/geometry/VQmtLayer.h"
#include "scene/geometry/VQmtLayerElementArrayTemplate.h"
#include "scene/geometry/VQmtLayerElementMaterial.h"
#include "scene/shading/VQmtSurfaceLambert.h"
#include "vqmtio/dxf/VDxfSceneBuilder.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <map>

namespace {
typedef VQmtStreamOptionsDxfReader R;

// A polyface POLYLINE: points (DXF positions) and faces (1-based corners,
// up to four) on a layer.
DxfFixture::Pairs Polyface(const std::string& layer, const std::vector<std::vector<double>>& points,
                           const std::vector<std::vector<int>>& faces, int color = -1)
{
    // Flag 64 in group 70 marks the polyline as a polyface, and group 66 says that VERTEX records
    // follow, up to the SEQEND added at the end.
    DxfFixture::Pairs pairs = {{0, "POLYLINE"}, {8, layer}, {66, "1"}, {70, "64"}};
    if (color != -1)
        pairs.push_back({62, std::to_string(color)});
    // The points come before the faces, as the corner numbers count these records from 1. Their
    // flag 192 is 128 + 64, by which a point differs from a face record with 128 alone.
    for (const std::vector<double>& point : points) {
        pairs.push_back({0, "VERTEX"});
        pairs.push_back({8, layer});
        // Every digit of the point, so that small faces stay what they are.
        for (int k = 0; k < 3; ++k) {
            char text[40];
            std::snprintf(text, sizeof(text), "%.17g", point[static_cast<size_t>(k)]);
            pairs.push_back({10 * (k + 1), text});
        }
        pairs.push_back({70, "192"});
    }
    for (const std::vector<int>& face : faces) {
        pairs.push_back({0, "VERTEX"});
        pairs.push_back({8, layer});
        pairs.push_back({70, "128"});
        // Codes 71 to 74 hold the corners; a fifth would land on 75, so a face has four at most. A
        // number may be negative, 0 or past the points, since the tests try these too.
        for (size_t c = 0; c < face.size(); ++c)
            pairs.push_back({71 + static_cast<int>(c), std::to_string(face[c])});
    }
    pairs.push_back({0, "SEQEND"});
    return pairs;
}

// A 2D POLYLINE (a 3D one with flags 8) of three vertices on a layer.
DxfFixture::Pairs Polyline2D(const std::string& layer, int flags)
{
    DxfFixture::Pairs pairs = {{0, "POLYLINE"}, {8, layer}, {66, "1"}, {70, std::to_string(flags)}};
    for (int v = 0; v < 3; ++v) {
        // The vertices run along y = 1 at x = 0, 1 and 2; flag 32 marks the vertex of a 3D
        // polyline. Whatever the flags, the result has 23 pairs, which tests that reckon lines
        // from its size count on.
        const DxfFixture::Pairs vertex = {{0, "VERTEX"}, {8, layer}, {10, std::to_string(v)},
                                          {20, "1"},     {30, "0"},  {70, flags == 8 ? "32" : "0"}};
        pairs.insert(pairs.end(), vertex.begin(), vertex.end());
    }
    pairs.push_back({0, "SEQEND"});
    return pairs;
}

DxfFixture::Pairs Layers(const std::vector<std::pair<std::string, int>>& layers)
{
    // An LTYPE table without entries goes first, so the reader has to pass over one table to find
    // the layers. The count in group 70 stays 2 however many layers are given.
    DxfFixture::Pairs pairs = {{0, "SECTION"}, {2, "TABLES"}, {0, "TABLE"}, {2, "LTYPE"}, {0, "ENDTAB"},
                               {0, "TABLE"},   {2, "LAYER"},  {70, "2"}};
    for (const auto& layer : layers) {
        pairs.push_back({0, "LAYER"});
        pairs.push_back({2, layer.first});
        // A negative number switches the layer off, while its absolute value stays the colour.
        pairs.push_back({62, std::to_string(layer.second)});
    }
    pairs.push_back({0, "ENDTAB"});
    pairs.push_back({0, "ENDSEC"});
    return pairs;
}

// A block with a base point and entities.
DxfFixture::Pairs Block(const std::string& name, const std::vector<double>& base, const DxfFixture::Pairs& entities)
{
    // The block starts with its header pairs: the name in group 2 and again in group 3, and the
    // base point that inserts subtract. The entities lie between them and ENDBLK.
    DxfFixture::Pairs pairs = {{0, "BLOCK"}, {8, "0"}, {2, name}, {70, "0"}};
    for (int k = 0; k < 3; ++k)
        pairs.push_back({10 * (k + 1), DxfFixture::Number(base[static_cast<size_t>(k)])});
    pairs.push_back({3, name});
    pairs.insert(pairs.end(), entities.begin(), entities.end());
    pairs.push_back({0, "ENDBLK"});
    return pairs;
}

DxfFixture::Pairs Blocks(std::initializer_list<DxfFixture::Pairs> blocks)
{
    DxfFixture::Pairs pairs = {{0, "SECTION"}, {2, "BLOCKS"}};
    for (const DxfFixture::Pairs& block : blocks)
        pairs.insert(pairs.end(), block.begin(), block.end());
    pairs.push_back({0, "ENDSEC"});
    return pairs;
}

DxfFixture::Pairs Insert(const std::string& block, const std::vector<double>& point,
                         const std::vector<double>& scale = {1, 1, 1}, double rotation = 0.0, int color = -1)
{
    // The insert's own layer is 0. Scale and rotation are written even at their defaults, so an
    // insert without a colour is ten pairs long whatever its values, and line numbers can be
    // reckoned from its size.
    DxfFixture::Pairs pairs = {{0, "INSERT"}, {8, "0"}, {2, block}};
    if (color != -1)
        pairs.push_back({62, std::to_string(color)});
    for (int k = 0; k < 3; ++k)
        pairs.push_back({10 * (k + 1), DxfFixture::Number(point[static_cast<size_t>(k)])});
    for (int k = 0; k < 3; ++k)
        pairs.push_back({41 + k, DxfFixture::Number(scale[static_cast<size_t>(k)])});
    // Group 50 holds the rotation in degrees, about the z axis of the DXF file.
    pairs.push_back({50, DxfFixture::Number(rotation)});
    return pairs;
}

// The same section as the fixture's Entities, but as pairs and without EOF, so that BLOCKS or
// TABLES can go before it and a test can leave the end of the file off.
DxfFixture::Pairs EntitiesSection(const DxfFixture::Pairs& entities)
{
    DxfFixture::Pairs pairs = {{0, "SECTION"}, {2, "ENTITIES"}};
    pairs.insert(pairs.end(), entities.begin(), entities.end());
    pairs.push_back({0, "ENDSEC"});
    return pairs;
}

const DxfFixture::Pairs kEof = {{0, "EOF"}};

// The BLOCKS section of blocks F0 .. F(levels - 1), each inserting the next
// twice, the last holding the face: one insert of F0 makes 2^levels - 1
// nodes.
DxfFixture::Pairs BlockFan(int levels, const DxfFixture::Pairs& face)
{
    DxfFixture::Pairs blocks = {{0, "SECTION"}, {2, "BLOCKS"}};
    // For levels = 3, F0 inserts F1 twice and each F1 inserts F2 twice: 1 + 2 + 4 = 7 nodes, of
    // which the 4 of F2 have the face as their mesh. The last block takes the face instead of
    // inserts, so the block named by its `next` is never asked for.
    for (int i = 0; i < levels; ++i) {
        const std::string next = "F" + std::to_string(i + 1);
        DxfFixture::Pairs inserts = Insert(next, {0, 0, 0});
        const DxfFixture::Pairs second = Insert(next, {1, 0, 0});
        inserts.insert(inserts.end(), second.begin(), second.end());
        const DxfFixture::Pairs block = Block("F" + std::to_string(i), {0, 0, 0}, i + 1 < levels ? inserts : face);
        blocks.insert(blocks.end(), block.begin(), block.end());
    }
    blocks.push_back({0, "ENDSEC"});
    return blocks;
}

// The diffuse colour of the material of a polygon.
std::vector<double> PolygonColor(VQmtNode* node, int polygon)
{
    VQmtMesh* mesh = node->GetMesh();
    const VQmtLayerElementMaterial* element = mesh->GetLayer(0)->GetMaterials();
    // The index array is asked by polygon number. The mesh must have layer 0 with materials; a
    // test that expects none looks at the layer itself.
    const int index = element->GetIndexArray().GetAt(polygon);
    VQmtSurfaceLambert* material = dynamic_cast<VQmtSurfaceLambert*>(mesh->GM(index, 0, node));
    // An empty vector equals no expected colour, so a material of another kind fails the
    // comparison instead of crashing the test.
    if (material == nullptr)
        return {};
    const qmtVectorTemplate3<double> color = material->DiffuseColor.Get();
    return {color[0], color[1], color[2]};
}

// Control point numbers in the order the mesh stores them, which for faces is the reverse of the
// file's: corners 1, 2, 3, 4 of a polyface come back as 3, 2, 1, 0.
std::vector<int> Corners(VQmtMesh* mesh, int polygon)
{
    std::vector<int> corners;
    for (int c = 0; c < mesh->GetPolygonSize(polygon); ++c)
        corners.push_back(mesh->GetPolygonVertex(polygon, c));
    return corners;
}
} // namespace

// The reader parts a damaged file from a sound one with nothing it can import; each row gives the
// start of the message, which tells the two apart, and a later piece of it.
TEST_F(DxfFixture, AFileThatBringsNothingIsRefusedWithTheReason)
{
    std::string random;
    // A fixed start value makes the same hundred bytes in each run. The byte is taken from the
    // middle bits of the state, which vary more than the lowest ones.
    unsigned int state = 4321;
    for (int i = 0; i < 100; ++i) {
        state = state * 1103515245u + 12345u;
        random += static_cast<char>((state >> 16) & 0xff);
    }
    const std::string line = Text(Join({{{0, "LINE"}, {8, "A"}, {10, "0"}, {20, "0"}, {30, "0"}}}));
    const Pairs lines = {{0, "LINE"}, {8, "A"}, {10, "0"}, {0, "LINE"}, {8, "A"}, {10, "1"}};
    struct Case
    {
        const char* mName;
        std::string mText;
        const char* mStart;
        const char* mError;
    };
    const char kCorrupted[] = "File is corrupted: ";
    // A sound file of only what the reader leaves out is not damaged.
    const char kNothing[] = "Nothing to import: ";
    const char kNotImported[] = "Nothing to import: the ENTITIES section holds only entities that this reader does "
                                "not import: ";
    const char kImports[] = " (it imports 3DFACE, INSERT, and POLYLINE polyface and polygon meshes)";
    // Two LINEs and one 2D polyline in a block. The row that inserts Flat twice still expects 2
    // LINE entities and 1 2D POLYLINE entity, since a block's contents are counted once.
    const Pairs flat = Blocks({Block("Flat", {0, 0, 0}, Join({lines, Polyline2D("A", 0)}))});
    // An entity of a kind the reader does import, but that gives nothing, can count as damage: the
    // degenerate 3DFACE and the INSERT of an undefined block expect the corrupted message. A
    // polyface without faces and an empty block do not. The 3DS text is built with its length, as
    // it contains NUL bytes.
    const Case cases[] = {
        {"only EOF", Text(kEof), kNothing, "the file has no ENTITIES section"},
        {"a header, tables and blocks but no ENTITIES",
         Text(Join({{{0, "SECTION"}, {2, "HEADER"}, {9, "$ACADVER"}, {1, "AC1009"}, {0, "ENDSEC"}},
                    Layers({{"A", 1}}),
                    flat,
                    kEof})),
         kNothing, "the file has no ENTITIES section"},
        {"empty ENTITIES", Text(Join({EntitiesSection({}), kEof})), kNothing, "the ENTITIES section is empty"},
        {"only lines", Text({{0, "SECTION"}, {2, "ENTITIES"}}) + line + Text({{0, "ENDSEC"}, {0, "EOF"}}), kNotImported,
         "1 LINE entity (it imports 3DFACE, INSERT, and POLYLINE polyface and polygon meshes)"},
        {"lines and text",
         Text({{0, "SECTION"}, {2, "ENTITIES"}}) + line + line + Text({{0, "TEXT"}, {1, "egg"}}) +
             Text({{0, "ENDSEC"}, {0, "EOF"}}),
         kNotImported, "2 LINE entities, 1 TEXT entity (it imports"},
        {"only 2D polylines", Text(Join({EntitiesSection(Join({Polyline2D("L", 0), Polyline2D("L", 0)})), kEof})),
         kNotImported, "2 2D POLYLINE entities (it imports"},
        {"inserts of a block of 2D entities",
         Text(Join({flat, EntitiesSection(Join({Insert("Flat", {0, 0, 0}), Insert("Flat", {1, 0, 0})})), kEof})),
         kNothing,
         "the ENTITIES section holds only 2 INSERT entities, whose blocks hold only entities that this reader does "
         "not import: 2 LINE entities, 1 2D POLYLINE entity (it imports"},
        {"an insert of a block that inserts a block of 2D entities, beside a line",
         Text(Join({Blocks({Block("Outer", {0, 0, 0}, Join({Insert("Flat", {1, 0, 0}), lines})),
                            Block("Flat", {0, 0, 0}, Polyline2D("A", 8))}),
                    EntitiesSection(Join({Insert("Outer", {0, 0, 0}), {{0, "LINE"}, {8, "A"}}})), kEof})),
         kNothing,
         "the ENTITIES section holds only entities that this reader does not import: 1 LINE entity; 1 INSERT "
         "entity, whose block holds only entities that this reader does not import: 2 LINE entities, 1 3D POLYLINE "
         "entity (it imports"},
        {"an insert of an empty block",
         Text(Join({Blocks({Block("Empty", {0, 0, 0}, {})}), EntitiesSection(Insert("Empty", {0, 0, 0})), kEof})),
         kNothing, "the ENTITIES section holds only 1 INSERT entity, whose block holds no entity that makes a node"},
        {"a polyface without faces", Text(Join({EntitiesSection(Polyface("A", {{0, 0, 0}, {1, 0, 0}}, {})), kEof})),
         kNothing, "the ENTITIES section holds only 1 POLYLINE mesh without a face (it imports"},
        {"a degenerate face", Text(Join({EntitiesSection(Face("A", 1, {{0, 0, 0}, {0, 0, 0}, {1, 0, 0}})), kEof})),
         kCorrupted, "holds no 3DFACE, POLYLINE or INSERT"},
        {"an insert of a block the file lacks", Text(Join({EntitiesSection(Insert("Gone", {0, 0, 0})), kEof})),
         kCorrupted, "holds no 3DFACE, POLYLINE or INSERT"},
        {"Collada", "<?xml version=\"1.0\"?>\n<COLLADA/>\n", kCorrupted, "line 1: the group code \"<?xml"},
        {"3DS chunks", std::string("MM\x2a\x00\x00\x00\x02\x00\x0a\x00", 10), kCorrupted,
         "line 1: the group code \"MM*"},
        {"NUL bytes", std::string(64, '\0'), kCorrupted, "line 1: the group code"},
        {"100 random bytes", random, kCorrupted, "line "},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.mName);
        // Every derivation gives the same reason; the reference node is
        // not left behind.
        for (const auto& road : {std::make_pair(R::eByLayer, false), std::make_pair(R::eByLayer, true),
                                 std::make_pair(R::eByEntity, false), std::make_pair(R::eByBlock, false)}) {
            SCOPED_TRACE(road.first);
            const bool reference = road.second;
            // A new scene for each read, so that its child count shows what this read alone left
            // behind.
            VQmtScene* own = VQmtScene::Create(manager, "Own");
            EXPECT_FALSE(Read(Put("x.dxf", test.mText), own, road.first, true, reference));
            EXPECT_EQ(error.rfind(test.mStart, 0), 0u) << error;
            EXPECT_NE(error.find(test.mError), std::string::npos) << error;
            // Where the list of imported kinds appears, it must close the message.
            if (std::string(test.mStart) == kNothing && error.find("(it imports") != std::string::npos) {
                EXPECT_EQ(error.substr(error.size() - std::string(kImports).size()), kImports) << error;
            }
            EXPECT_EQ(own->GetRootNode()->GetChildCount(), 0) << "no empty node is left behind";
            own->Destroy();
        }
    }
    // With something to bring, the reference node holds it, turned upright.
    ASSERT_TRUE(Read(Put("face.dxf", Entities(Face("A", 1, {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}))), nullptr, R::eByLayer,
                     true, true))
        << error;
    EXPECT_EQ(RootChildren(), (std::vector<std::string>{"Qmt_Root"}));
    VQmtVector4 rotation;
    Find("Qmt_Root")->GetDefaultR(rotation);
    EXPECT_EQ(rotation[0], 90.0);
    EXPECT_EQ(Find("Qmt_Root")->GetChildCount(), 1);
}

TEST_F(DxfFixture, MalformedAndTruncatedFilesFailWithTheLine)
{
    const std::string face = Text(Face("A", 1, {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}));
    struct Case
    {
        const char* mName;
        std::string mText;
        const char* mError;
    };
    const Case cases[] = {
        {"bad group code", "  0\nSECTION\n  2\nENTITIES\nxx\n3DFACE\n",
         "line 5: the group code \"xx\" is not a number"},
        {"group code out of range", "  0\nSECTION\n999999\nx\n", "line 3: the group code \"999999\" is out of range"},
        {"code without value", "  0\nSECTION\n  2\nENTITIES\n  0\n", "line 5: the file ends after the group code 0"},
        {"end inside ENTITIES", Text({{0, "SECTION"}, {2, "ENTITIES"}}) + face + Text({{0, "LINE"}, {8, "A"}}),
         "the file ends inside the ENTITIES section that starts on line 3"},
        {"end inside an entity", Text({{0, "SECTION"}, {2, "ENTITIES"}, {0, "3DFACE"}, {8, "A"}}),
         "the file ends inside the 3DFACE that starts on line 5"},
        {"EOF inside ENTITIES", Text({{0, "SECTION"}, {2, "ENTITIES"}, {0, "EOF"}}),
         "line 5: EOF inside the ENTITIES section"},
        {"end inside TABLES", Text({{0, "SECTION"}, {2, "TABLES"}, {0, "TABLE"}, {2, "LAYER"}}), "LAYER table"},
        {"no ENTITIES, no EOF", Text({{0, "SECTION"}, {2, "HEADER"}, {0, "ENDSEC"}}),
         "the file ends without an ENTITIES section and without EOF"},
        {"coordinate not a number", Entities({{0, "3DFACE"}, {10, "1,5"}}),
         "line 7: the value \"1,5\" of group 10 is not a finite number"},
        {"colour not an integer", Entities({{0, "3DFACE"}, {62, "red"}}), "of group 62 is not an integer"},
        {"infinite coordinate", Entities({{0, "3DFACE"}, {20, "inf"}}), "is not a finite number"},
        {"NUL after a coordinate", Entities({{0, "3DFACE"}, {10, std::string("1\0", 2)}}), "is not a finite number"},
        {"NUL after a colour", Entities({{0, "3DFACE"}, {62, std::string("1\0", 2)}}), "is not an integer"},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.mName);
        VQmtScene* own = VQmtScene::Create(manager, "Own");
        EXPECT_FALSE(Read(Put("bad.dxf", test.mText), own));
        EXPECT_NE(error.find("File is corrupted: "), std::string::npos) << error;
        EXPECT_NE(error.find(test.mError), std::string::npos) << error;
        EXPECT_EQ(own->GetRootNode()->GetChildCount(), 0) << "a failed read leaves the scene as it was";
        own->Destroy();
    }
}

TEST_F(DxfFixture, ABinaryDxfIsToldByItsSentinel)
{
    // A binary DXF opens with a sentinel line of 22 bytes whose end names
    // the form; what comes before that end is the writer's own.
    const std::string end("Binary DXF\r\n\x1a\0", 14);
    const std::string body = std::string(2, '\0') + "SECTION" + std::string(1, '\0') + "\x02" + "ENTITIES";
    // Both starts are 8 bytes, which with the 14 of the end make the 22 of the sentinel.
    for (const std::string& start : {std::string("Drawing "), std::string(8, ' ')}) {
        VQmtScene* own = VQmtScene::Create(manager, "Own");
        EXPECT_FALSE(Read(Put("binary.dxf", start + end + body), own));
        EXPECT_EQ(error, "File version is not supported yet: the file is a binary DXF (its first 22 bytes are the "
                         "sentinel of that form), which this reader does not read: it reads DXF text files");
        EXPECT_EQ(own->GetRootNode()->GetChildCount(), 0);
        own->Destroy();
    }
    // Text that only looks like it is read as text: the sentinel cut
    // short, or not at the start.
    const std::string face = Entities(Face("A", 1, {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}));
    struct Case
    {
        const char* mName;
        std::string mText;
        const char* mError;
    };
    const Case cases[] = {
        {"cut short", "Drawing " + end.substr(0, 13), "line 1: the group code \"Drawing Binary DXF\" is not a number"},
        {"without its NUL", "Drawing " + end.substr(0, 13) + "x" + body,
         "line 1: the group code \"Drawing Binary DXF\" is not a number"},
        {"on the second line", "999\nDrawing" + end + body, "line 3: the group code"},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.mName);
        EXPECT_FALSE(ReadText(test.mText));
        EXPECT_EQ(error.rfind("File is corrupted: ", 0), 0u) << error;
        EXPECT_NE(error.find(test.mError), std::string::npos) << error;
    }
    // The check for the sentinel must leave an ordinary text file readable.
    ASSERT_TRUE(ReadText(face)) << error;
}

TEST_F(DxfFixture, EofAsAValueIsData)
{
    // A header variable and a layer named "EOF": neither ends the file.
    const std::string text = Text(Join({{{0, "SECTION"}, {2, "HEADER"}, {9, "$PROJECTNAME"}, {1, "EOF"}, {0, "ENDSEC"}},
                                        EntitiesSection(Face("EOF", 3, {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}})),
                                        kEof}));
    ASSERT_TRUE(ReadText(text)) << error;
    // The layer's name becomes the node's, so the face behind the layer pair was read and not cut
    // off.
    EXPECT_EQ(RootChildren(), (std::vector<std::string>{"EOF"}));
    // Sections after ENTITIES are not needed: damage there does not matter.
    ASSERT_TRUE(ReadText(Text(EntitiesSection(Face("A", 3, {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}))) +
                         "  0\nSECTION\n  2\nOBJECTS\nbroken\n"))
        << error;
    // Here the file stops right after the name of the next section, without EOF; the ENTITIES
    // section was complete by then, so the read still succeeds.
    ASSERT_TRUE(ReadText(Text(EntitiesSection(Face("A", 3, {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}))) +
                         "  0\nSECTION\n  2\nOBJECTS\n"))
        << "an end inside OBJECTS";
}

TEST_F(DxfFixture, APolylineWithoutVerticesDoesNotSwallowTheNextEntity)
{
    // The first polyline has neither a VERTEX nor a SEQEND, so the 3DFACE after it is what ends it
    // and must still be read as an entity of its own.
    const Pairs pairs = Join({{{0, "POLYLINE"}, {8, "A"}, {70, "64"}},
                              Face("B", 1, {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}),
                              {{0, "POLYLINE"}, {8, "C"}, {70, "64"}, {0, "SEQEND"}}});
    ASSERT_TRUE(ReadText(Entities(pairs), R::eByEntity)) << error;
    EXPECT_EQ(RootChildren(), (std::vector<std::string>{"3DFACE"})) << "polylines without vertices make no node";
    // The same file goes into the same scene a second time, now grouped by layer; the 3DFACE node
    // of the first read is therefore still there beside B.
    ASSERT_TRUE(Read(Path("input.dxf"))) << error;
    // By layer a layer of polylines that give no face makes no node.
    EXPECT_EQ(RootChildren(), (std::vector<std::string>{"3DFACE", "B"}));
    EXPECT_EQ(Find("B")->GetMesh()->GetPolygonCount(), 1);
}

TEST_F(DxfFixture, ColoursByLayerByBlockAndOutOfTheTable)
{
    // Layer L is green (3), layer Off is off and red (-1).
    const Pairs faces = Join({Face("L", 256, {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}),
                              Face("L", 0, {{2, 0, 0}, {3, 0, 0}, {2, 1, 0}}),
                              Face("L", 300, {{4, 0, 0}, {5, 0, 0}, {4, 1, 0}}),
                              Face("L", -7, {{6, 0, 0}, {7, 0, 0}, {6, 1, 0}}),
                              Face("L", 5, {{8, 0, 0}, {9, 0, 0}, {8, 1, 0}}),
                              Face("Off", 256, {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}),
                              Face("Nowhere", 256, {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}),
                              Insert("B", {0, 0, 0}, {1, 1, 1}, 0.0, 6)});
    // The insert has colour 6, magenta, which the block's first face takes over through its 0. The
    // second face asks for its layer's colour and so stays green in spite of the insert.
    const std::string text =
        Text(Join({Layers({{"L", 3}, {"Off", -1}}),
                   Blocks({Block("B", {0, 0, 0}, Join({Face("L", 0, {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}),
                                                        Face("L", 256, {{2, 0, 0}, {3, 0, 0}, {2, 1, 0}})}))}),
                   EntitiesSection(faces), kEof}));
    ASSERT_TRUE(ReadText(text)) << error;
    const std::vector<double> green = {0.0, 1.0, 0.0};
    VQmtNode* layer = Find("L");
    ASSERT_NE(layer, nullptr);
    // Polygons keep the order of the file's faces, so polygons 0 to 4 of layer L are the first
    // five faces listed above.
    EXPECT_EQ(PolygonColor(layer, 0), green) << "256 is the layer's colour";
    EXPECT_EQ(PolygonColor(layer, 1), green) << "0 outside a block is the layer's colour";
    EXPECT_EQ(PolygonColor(layer, 2), green) << "numbers outside the table are the layer's colour";
    EXPECT_EQ(PolygonColor(layer, 3), green);
    EXPECT_EQ(PolygonColor(layer, 4), (std::vector<double>{0.0, 0.0, 1.0}));
    EXPECT_FALSE(Find("Off")->GetVisibility());
    EXPECT_EQ(PolygonColor(Find("Off"), 0), (std::vector<double>{1.0, 0.0, 0.0})) << "the colour of a layer that is off";
    EXPECT_TRUE(Find("Nowhere")->GetVisibility());
    // No colour may show as a mesh without a layer or as a layer without materials; both are
    // accepted.
    VQmtMesh* nowhere = Find("Nowhere")->GetMesh();
    EXPECT_TRUE(nowhere->GetLayer(0) == nullptr || nowhere->GetLayer(0)->GetMaterials() == nullptr)
        << "a layer not in the table: no colour";
    VQmtNode* block = Find("B");
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(PolygonColor(block, 0), (std::vector<double>{1.0, 0.0, 1.0})) << "0 in a block is the insert's";
    EXPECT_EQ(PolygonColor(block, 1), green);
    // One material per colour, shared by the meshes, numbered from 0.
    EXPECT_STREQ(layer->GetMesh()->GM(0, 0, layer)->GetName(), "Material1");
    // The insert's mesh is made while the file is read and the layers' after it, so magenta is the
    // first material and green the second, Material1. In the block's mesh green has index 1, in
    // the layer's index 0, yet both must be one object.
    EXPECT_EQ(block->GetMesh()->GM(1, 0, block), layer->GetMesh()->GM(0, 0, layer));
}

TEST_F(DxfFixture, SelfInsertingBlocksAreRefused)
{
    struct Case
    {
        const char* mName;
        Pairs mBlocks;
        const char* mError;
    };
    const Pairs face = Face("0", 1, {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}});
    // Blocks D0 to D69, each inserting the next and the last holding the face, so an insert of
    // block number k nests 70 - k levels.
    Pairs deep = {{0, "SECTION"}, {2, "BLOCKS"}};
    for (int i = 0; i < 70; ++i) {
        const Pairs block = Block("D" + std::to_string(i), {0, 0, 0},
                                  i + 1 < 70 ? Insert("D" + std::to_string(i + 1), {1, 0, 0}) : face);
        deep.insert(deep.end(), block.begin(), block.end());
    }
    deep.push_back({0, "ENDSEC"});
    // Ten blocks each inserting the next twenty times: 20^10 copies.
    Pairs wide = {{0, "SECTION"}, {2, "BLOCKS"}};
    for (int i = 0; i < 10; ++i) {
        // No block here comes back to itself and ten levels are within the depth bound, so what
        // refuses this file is the number of copies. The last block holds twenty faces in place of
        // inserts.
        Pairs inserts;
        for (int n = 0; n < 20; ++n) {
            const Pairs one = i + 1 < 10 ? Insert("W" + std::to_string(i + 1), {double(n), 0, 0}) : face;
            inserts.insert(inserts.end(), one.begin(), one.end());
        }
        const Pairs block = Block("W" + std::to_string(i), {0, 0, 0}, inserts);
        wide.insert(wide.end(), block.begin(), block.end());
    }
    wide.push_back({0, "ENDSEC"});
    // A loop counts whether a block inserts itself or comes back through another, D0 to Other to
    // D0.
    const Case cases[] = {
        {"itself", Blocks({Block("D0", {0, 0, 0}, Join({face, Insert("D0", {1, 0, 0})}))}), "the block \"D0\" inserts itself"},
        {"through another", Blocks({Block("D0", {0, 0, 0}, Insert("Other", {1, 0, 0})),
                                    Block("Other", {0, 0, 0}, Insert("D0", {0, 1, 0}))}),
         "inserts itself"},
        {"too deep", deep, "blocks are inserted more than 64 levels deep"},
        {"too many copies", wide, "File is refused: the INSERT on line "},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.mName);
        // The refusal must not depend on how the geometry is grouped, and must leave no node in
        // the scene.
        for (R::EObjectDerivation derivation : {R::eByLayer, R::eByEntity, R::eByBlock}) {
            VQmtScene* own = VQmtScene::Create(manager, "Own");
            // Both texts are built for each row, but the one inserting W0 is used just for the row
            // of too many copies; the others start from D0.
            const std::string text = Text(Join({test.mBlocks, EntitiesSection(Insert("D0", {0, 0, 0})), kEof}));
            const std::string wideText = Text(Join({test.mBlocks, EntitiesSection(Insert("W0", {0, 0, 0})), kEof}));
            EXPECT_FALSE(Read(Put("loop.dxf", std::string(test.mName) == "too many copies" ? wideText : text), own,
                              derivation));
            EXPECT_NE(error.find(test.mError), std::string::npos) << error;
            EXPECT_EQ(own->GetRootNode()->GetChildCount(), 0);
            own->Destroy();
        }
    }
    // Sixty-four levels are read; sixty-five are refused for the bound, not
    // as damage.
    VQmtScene* own = VQmtScene::Create(manager, "Own");
    // D6 to D69 are 64 blocks, the deepest nesting taken; starting at D5 makes 65.
    EXPECT_TRUE(Read(Put("deep.dxf", Text(Join({deep, EntitiesSection(Insert("D6", {0, 0, 0})), kEof}))), own)) << error;
    own->Destroy();
    EXPECT_FALSE(Read(Put("deeper.dxf", Text(Join({deep, EntitiesSection(Insert("D5", {0, 0, 0})), kEof})))));
    EXPECT_EQ(error.rfind("File is refused: line ", 0), 0u) << error;
    EXPECT_NE(error.find(" levels deep (an INSERT of a block that inserts another, and so on), more than this reader "
                         "nests: the file is refused"),
              std::string::npos)
        << error;
}

// An INSERT with columns and rows places a copy of its block at every cell
// of its grid, a node each, along the insert's turned axes; an array that
// would take more memory than inserts may is refused, saying so.
TEST_F(DxfFixture, InsertArraysPlaceACopyAtEveryCell)
{
    const Pairs face = Face("0", 1, {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}});
    // The lambda adds the array groups to an insert at (100, 0, 0): 70 and 71 give columns and
    // rows, 44 and 45 the distances between them, the rows' being 5 throughout.
    auto array = [](int columns, int rows, double rotation, const char* columnSpacing = "10") {
        Pairs insert = Insert("B", {100, 0, 0}, {1, 1, 1}, rotation);
        return Join({insert, {{70, std::to_string(columns)}, {71, std::to_string(rows)}, {44, columnSpacing},
                              {45, "5"}}});
    };
    const Pairs blocks = Blocks({Block("B", {0, 0, 0}, face)});
    struct Case
    {
        int mColumns;
        int mRows;
        double mRotation;
        int mCopies;
        const char* mColumnSpacing;
    };
    // Columns 0 apart lie at one place: one copy of them.
    const Case cases[] = {{3, 2, 0.0, 6, "10"}, {3, 2, 90.0, 6, "10"}, {1, 1, 0.0, 1, "10"},
                          {0, 0, 0.0, 1, "10"}, {-4, 2, 0.0, 2, "10"}, {3, 2, 0.0, 2, "0"}};
    // A count below 1 is read as 1: 0 x 0 gives one copy and -4 x 2 gives the two rows of one
    // column. Spacing 0 makes three columns one, which leaves 2 of 6 cells.
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.mColumns) + " x " + std::to_string(c.mRows) + " at " +
                     std::to_string(c.mRotation));
        VQmtScene* own = VQmtScene::Create(manager, "Own");
        ASSERT_TRUE(Read(Put("array.dxf", Text(Join({blocks,
                                                     EntitiesSection(array(c.mColumns, c.mRows, c.mRotation,
                                                                           c.mColumnSpacing)),
                                                     kEof}))),
                         own, R::eByEntity))
            << error;
        ASSERT_EQ(own->GetRootNode()->GetChildCount(), c.mCopies);
        const double turn = c.mRotation * M_PI / 180.0;
        // The columns that really lie apart, needed to turn a copy's number back into its cell.
        const int columns = c.mColumns > 1 && std::string(c.mColumnSpacing) != "0" ? c.mColumns : 1;
        for (int i = 0; i < c.mCopies; ++i) {
            // Row by row: the cell (column, row) lies at the insertion point
            // plus the turned (10 column, 5 row); the scene's point of DXF
            // (x, y, z) is (x, z, -y).
            const double dx = 10.0 * (i % columns);
            const double dy = 5.0 * (i / columns);
            // For 3 x 2 turned 90 degrees, copy 4 is column 1 of row 1: (10, 5) turns to (-5, 10),
            // so it lies at DXF (95, 10, 0) and in the scene at (95, 0, -10).
            const double x = 100.0 + dx * std::cos(turn) - dy * std::sin(turn);
            const double y = dx * std::sin(turn) + dy * std::cos(turn);
            const VQmtVector4 t = own->GetRootNode()->GetChild(i)->GetGlobalFromDefaultTake().GetT();
            EXPECT_NEAR(t[0], x, 1e-9) << i;
            EXPECT_NEAR(t[1], 0.0, 1e-9) << i;
            EXPECT_NEAR(t[2], -y, 1e-9) << i;
        }
        EXPECT_EQ(own->GetRootNode()->GetChild(0)->GetName(), std::string("B"));
        own->Destroy();
    }
    // 30,000 x 30,000 copies: refused before any node is made.
    VQmtScene* own = VQmtScene::Create(manager, "Own");
    EXPECT_FALSE(Read(Put("huge.dxf", Text(Join({blocks, EntitiesSection(array(30000, 30000, 0.0)), kEof}))), own));
    EXPECT_NE(error.find("the INSERT on line " + std::to_string(2 * (blocks.size() + 2) + 1) +
                         " of the block \"B\" (its BLOCK on line 5), an array of 900000000 copies, would make "
                         "900000000 nodes"),
              std::string::npos)
        << error;
    EXPECT_NE(error.find("more than the 256 MB of memory that inserts may take: the file is refused"),
              std::string::npos)
        << error;
    EXPECT_EQ(own->GetRootNode()->GetChildCount(), 0);
    own->Destroy();
}

// The memory of a scene of nodes, meshes and points, in MB rounded up, as
// the reader reckons what inserts make.
std::string InsertMegabytes(int64_t nodes, int64_t meshes, int64_t points)
{
    // Adding one byte less than a megabyte before the shift rounds up: 1 byte gives 1 and 1048577
    // bytes give 2. The bytes per node, mesh and point are the builder's own constants, so the
    // expected text follows them when they change.
    const int64_t bytes = nodes * VDxfSceneBuilder::kNodeBytes + meshes * VDxfSceneBuilder::kMeshBytes +
                          points * VDxfSceneBuilder::kPointBytes;
    return std::to_string((bytes + (1 << 20) - 1) >> 20);
}

// Inserts are bounded by the memory what they make takes, not by the
// size of the file: a small file of many copies that fit is read whole
// (as a peer expands it), one that would take more is refused before any
// node is made.
TEST_F(DxfFixture, BlockFansAreBoundedByTheMemoryNotByTheFileSize)
{
    const Pairs face = Face("0", 1, {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}});
    auto fan = [&](int levels) { return BlockFan(levels, face); };
    // The line of the first pair of the ENTITIES section after pairs.
    auto lineAfter = [&](const Pairs& pairs) { return std::to_string(2 * (pairs.size() + 2) + 1); };
    // The node and every node below it.
    auto count = [](VQmtNode* top) { return static_cast<long>(top->GetChildCount(true)) + 1; };

    // 20 levels in 6 KB would be a million nodes: refused before any is made.
    const Pairs deep = fan(20);
    // Twenty blocks of two inserts take few lines, yet the nodes double at each level.
    const std::string deepText = Text(Join({deep, EntitiesSection(Insert("F0", {0, 0, 0})), kEof}));
    EXPECT_LT(deepText.size(), 6000u);
    for (R::EObjectDerivation derivation : {R::eByLayer, R::eByEntity, R::eByBlock}) {
        SCOPED_TRACE(derivation);
        VQmtScene* own = VQmtScene::Create(manager, "Own");
        EXPECT_FALSE(Read(Put("fan.dxf", deepText), own, derivation));
        // 20 levels make 2^20 - 1 = 1048575 nodes. The last level's 2^19 = 524288 have a mesh,
        // each reckoned with the four corners of its 3DFACE, so 2097152 points.
        EXPECT_EQ(error, "File is refused: the INSERT on line " + lineAfter(deep) +
                             " of the block \"F0\" (its BLOCK on line 5) would make 1048575 nodes and 524288 meshes "
                             "of 2097152 points, about " +
                             InsertMegabytes(1048575, 524288, 2097152) +
                             " MB, more than the 256 MB of memory that inserts may take: the file is refused");
        EXPECT_EQ(own->GetRootNode()->GetChildCount(), 0);
        own->Destroy();
    }

    // Three inserts of fans of 4095 and 2047 nodes, in a file of a few
    // kilobytes, are read whole.
    const Pairs mid = fan(12);
    const std::string several = Text(Join(
        {mid, EntitiesSection(Join({face, Insert("F1", {0, 0, 0}), Insert("F0", {0, 0, 0}), Insert("F0", {0, 0, 0})})),
         kEof}));
    VQmtScene* fans = VQmtScene::Create(manager, "Fans");
    ASSERT_TRUE(Read(Put("several.dxf", several), fans, R::eByBlock)) << error;
    // One insert starts at F1 and so lacks a level: 2^11 - 1 = 2047 nodes against 2^12 - 1 = 4095.
    // The second F0 gets a number to keep names apart, and the section's own face comes last, in
    // ENTITIES.
    EXPECT_EQ(Children(fans->GetRootNode()), (std::vector<std::string>{"F1", "F0", "F01", "ENTITIES"}));
    EXPECT_EQ(count(fans->GetRootNode()->GetChild(0)), 2047);
    EXPECT_EQ(count(fans->GetRootNode()->GetChild(1)), 4095);
    EXPECT_EQ(count(fans->GetRootNode()->GetChild(2)), 4095);
    fans->Destroy();

    // 22 x 22 x 22 nested inserts of one part in 4 KB: 10,648 parts.
    const Pairs part = Face("0", 1, {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}});
    // 22 inserts of one block in a row, 2 apart along x. Used for parts, rows and planes in turn,
    // it multiplies by 22 at each of three levels.
    auto row = [](const std::string& block) {
        Pairs inserts;
        for (int i = 0; i < 22; ++i)
            inserts = Join({inserts, Insert(block, {2.0 * i, 0, 0})});
        return inserts;
    };
    const std::string cube =
        Text(Join({Blocks({Block("Part", {0, 0, 0}, part), Block("Row", {0, 0, 0}, row("Part")),
                           Block("Plane", {0, 0, 0}, row("Row"))}),
                   EntitiesSection(row("Plane")), kEof}));
    VQmtScene* parts = VQmtScene::Create(manager, "Parts");
    ASSERT_TRUE(Read(Put("cube.dxf", cube), parts)) << error;
    // One mesh per part; the rows and planes hold nothing but inserts and add nodes without a
    // mesh.
    EXPECT_EQ(parts->GetGeometryCount(), 22 * 22 * 22);
    long nodes = 0;
    for (int i = 0; i < parts->GetRootNode()->GetChildCount(); ++i)
        nodes += count(parts->GetRootNode()->GetChild(i));
    // 22 planes, 484 rows and 10648 parts, 11154 nodes in all, so nothing was merged or dropped.
    EXPECT_EQ(nodes, 22 + 22 * 22 + 22 * 22 * 22);
    parts->Destroy();
}

TEST_F(DxfFixture, BlockFansAreBoundedByTheMemoryTheyTake)
{
    // Fans that the counts of nodes and points let through, beside faces of
    // the file's own, would still take far more memory than any drawing's
    // inserts: refused before any node is made, naming the INSERT, its
    // line and the bound.
    const Pairs face = Face("0", 1, {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}});
    auto fan = [&](int levels) { return BlockFan(levels, face); };
    // Triangles side by side along x, a mass of geometry of the file's own. They must neither
    // widen the bound for inserts nor count in the reckoned numbers.
    auto ownFaces = [](int count) {
        Pairs faces;
        for (int i = 0; i < count; ++i) {
            const Pairs one = Face("0", 1, {{double(i), 0, 0}, {i + 1.0, 0, 0}, {double(i), 1, 0}});
            faces.insert(faces.end(), one.begin(), one.end());
        }
        return faces;
    };
    auto lineAfter = [](const Pairs& pairs) { return std::to_string(2 * (pairs.size() + 2) + 1); };
    // 17 levels make 2^17 - 1 = 131071 nodes and 2^16 = 65536 meshes. 15 levels make 32767 and
    // 16384, a quarter of that and about 212 MB, which fits within 256 MB by itself; three
    // together do not.
    const Pairs seventeen = fan(17);
    const Pairs fifteen = fan(15);
    const struct
    {
        const char* mName;
        std::string mText;
        std::string mError;
    } cases[] = {
        {"one fan of 17 levels",
         Text(Join({seventeen, EntitiesSection(Join({Insert("F0", {0, 0, 0}), ownFaces(2100)})), kEof})),
         "File is refused: the INSERT on line " + lineAfter(seventeen) +
             " of the block \"F0\" (its BLOCK on line 5) would make 131071 nodes and 65536 meshes of 262144 "
             "points, about 848 MB, more than the 256 MB of memory that inserts may take: the file is refused"},
        {"three fans of 15 levels, each within the bound",
         Text(Join({fifteen,
                    EntitiesSection(Join({Insert("F0", {0, 0, 0}), Insert("F0", {1, 0, 0}),
                                          Insert("F0", {2, 0, 0}), ownFaces(1600)})),
                    kEof})),
         "File is refused: the 3 INSERT entities of the ENTITIES section would make 98301 nodes and 49152 meshes "
         "of 196608 points, about 636 MB, more than the 256 MB of memory that inserts may take: the file is "
         "refused (the most, 32767 nodes and 16384 meshes of 65536 points, the INSERT on line " +
             lineAfter(fifteen) + " of the block \"F0\" (its BLOCK on line 5))"},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.mName);
        for (R::EObjectDerivation derivation : {R::eByLayer, R::eByEntity, R::eByBlock}) {
            SCOPED_TRACE(derivation);
            VQmtScene* own = VQmtScene::Create(manager, "Own");
            EXPECT_FALSE(Read(Put("fan.dxf", test.mText), own, derivation));
            // The whole text is compared. Of three equal inserts the message names the first as
            // the most, the one that starts right after the pairs that open ENTITIES.
            EXPECT_EQ(error, test.mError);
            EXPECT_EQ(own->GetRootNode()->GetChildCount(), 0);
            own->Destroy();
        }
    }
}

TEST_F(DxfFixture, InsertsSubtractTheBasePointAndScaleEachAxis)
{
    // A block whose base point is one of its corners, inserted scaled
    // (2, 3, 4) and turned 30 degrees: every point p of the block lands at
    // insertion + Rz(S (p - base)) (DXF coordinates).
    const std::vector<double> base = {1, 2, 3};
    // The first corner is the base point itself, so it must land on the insertion point (10, 20,
    // 30).
    const std::vector<std::vector<double>> corners = {{1, 2, 3}, {2, 2, 3}, {1, 4, 5}};
    const std::vector<double> at = {10, 20, 30};
    const std::vector<double> scale = {2, 3, 4};
    const double angle = 30.0;
    const std::string text =
        Text(Join({Blocks({Block("B", base, Face("0", 1, corners))}),
                   EntitiesSection(Insert("B", at, scale, angle)), kEof}));
    ASSERT_TRUE(ReadText(text)) << error;
    VQmtNode* node = Find("B");
    ASSERT_NE(node, nullptr);
    VQmtMesh* mesh = node->GetMesh();
    // The fourth corner written by Face repeats the third and adds no point.
    ASSERT_EQ(mesh->GetControlPointsCount(), 3);
    const VQmtXMatrix global = node->GetGlobalFromDefaultTake(VQmtNode::eSourcePivotSet, false);
    const double r = angle * M_PI / 180.0;
    for (int i = 0; i < 3; ++i) {
        // The mesh's points are stored in reverse corner order.
        const std::vector<double>& p = corners[static_cast<size_t>(2 - i)];
        // Point 0 is the last corner, (1, 4, 5): less the base (0, 2, 2), scaled (0, 6, 8), turned
        // 30 degrees and moved to about (7, 25.196, 38). The mesh's y is checked against z and its
        // z against -y.
        const double local[3] = {scale[0] * (p[0] - base[0]), scale[1] * (p[1] - base[1]),
                                 scale[2] * (p[2] - base[2])};
        const double x = at[0] + local[0] * std::cos(r) - local[1] * std::sin(r);
        const double y = at[1] + local[0] * std::sin(r) + local[1] * std::cos(r);
        const double z = at[2] + local[2];
        const VQmtVector4 world = global.MultT(mesh->GetControlPoints()[i]);
        EXPECT_NEAR(world[0], x, 1e-9) << i;
        EXPECT_NEAR(world[1], z, 1e-9) << i;
        EXPECT_NEAR(world[2], -y, 1e-9) << i;
    }
    // An insert at the base point with no scaling or rotation leaves the
    // node's transform untouched.
    VQmtScene* own = VQmtScene::Create(manager, "Own");
    // Insertion and base point are both (1, 2, 3) and cancel out; a reader that ignored the base
    // would show a move here.
    ASSERT_TRUE(Read(Put("plain.dxf", Text(Join({Blocks({Block("B", base, Face("0", 1, corners))}),
                                                 EntitiesSection(Insert("B", base)), kEof}))),
                     own))
        << error;
    VQmtVector4 t;
    VQmtVector4 s;
    Find(own, "B")->GetDefaultT(t);
    Find(own, "B")->GetDefaultS(s);
    EXPECT_EQ(t[0], 0.0);
    EXPECT_EQ(t[1], 0.0);
    EXPECT_EQ(t[2], 0.0);
    EXPECT_EQ(s[0], 1.0);
    own->Destroy();
}

TEST_F(DxfFixture, NestedInsertsTakeTheWholeTransformOfTheirParent)
{
    // Inner, turned a quarter, inside Outer, stretched twice along y: the
    // point (1, 0, 0) of Inner goes to (0, 1, 0), then to (0, 2, 0).
    const std::string text = Text(Join(
        {Blocks({Block("Inner", {0, 0, 0}, Face("0", 1, {{1, 0, 0}, {1, 0, 1}, {1, 1, 0}})),
                 Block("Outer", {0, 0, 0}, Insert("Inner", {0, 0, 0}, {1, 1, 1}, 90.0))}),
         EntitiesSection(Insert("Outer", {0, 0, 0}, {1, 2, 1})), kEof}));
    ASSERT_TRUE(ReadText(text)) << error;
    VQmtNode* inner = Find("Inner");
    ASSERT_NE(inner, nullptr);
    // The order matters: the block's quarter turn first, then Outer's stretch along y. The other
    // way round, (1, 1, 0) would be stretched to (1, 2, 0) and end at (-2, 1, 0).
    const VQmtXMatrix global = inner->GetGlobalFromDefaultTake(VQmtNode::eSourcePivotSet, false);
    // The last corner, (1, 1, 0), is stored first: it goes to (-1, 2, 0).
    const VQmtVector4 world = global.MultT(inner->GetMesh()->GetControlPoints()[0]);
    EXPECT_NEAR(world[0], -1.0, 1e-9);
    EXPECT_NEAR(world[1], 0.0, 1e-9);
    EXPECT_NEAR(world[2], -2.0, 1e-9);
    // Point 2 is the first corner, (1, 0, 0), which ends at DXF (0, 2, 0), so the scene's z is -2.
    const VQmtVector4 first = global.MultT(inner->GetMesh()->GetControlPoints()[2]);
    EXPECT_NEAR(first[0], 0.0, 1e-9);
    EXPECT_NEAR(first[2], -2.0, 1e-9);
}

TEST_F(DxfFixture, DerivationsGroupTheGeometry)
{
    // The text mixes what makes nodes with what makes none: an insert of an empty block, one of an
    // undefined block and a face with just two distinct corners on a layer of its own. These last
    // three must leave no trace in the three derivations.
    const std::string text = Text(Join(
        {Blocks({Block("Inner", {0, 0, 0}, Face("0", 1, {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}})),
                 Block("Outer", {0, 0, 0}, Insert("Inner", {5, 0, 0})), Block("Empty", {0, 0, 0}, {})}),
         EntitiesSection(Join({Face("beta", 1, {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}),
                               Polyface("Alpha", {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}}, {{1, 2, 3, 4}}),
                               Face("BETA", 1, {{0, 0, 1}, {1, 0, 1}, {0, 1, 1}}), Insert("Outer", {0, 0, 0}),
                               Insert("Inner", {0, 9, 0}), Insert("Empty", {0, 0, 0}), Insert("Missing", {0, 0, 0}),
                               Face("gamma", 1, {{0, 0, 0}, {0, 0, 0}, {0, 1, 0}})})),
         kEof}));
    Put("input.dxf", text);
    ASSERT_TRUE(Read(Path("input.dxf"))) << error;
    // Inserts while reading, then the layers in case-insensitive order;
    // names differing only in case share a node.
    EXPECT_EQ(RootChildren(), (std::vector<std::string>{"Outer", "Inner1", "Alpha", "beta"}));
    // The node below Outer has taken the name Inner, so the insert at the top is called Inner1.
    EXPECT_EQ(Children(Find("Outer")), (std::vector<std::string>{"Inner"}));
    EXPECT_EQ(Find("Outer")->GetMesh(), nullptr) << "a block of only an insert has no mesh";
    // beta and BETA each bring a face; the node keeps the spelling met first.
    EXPECT_EQ(Find("beta")->GetMesh()->GetPolygonCount(), 2);
    EXPECT_EQ(Find("Alpha")->GetMesh()->GetPolygonCount(), 1);
    EXPECT_EQ(Corners(Find("Alpha")->GetMesh(), 0), (std::vector<int>{3, 2, 1, 0}));

    VQmtScene* byEntity = VQmtScene::Create(manager, "ByEntity");
    ASSERT_TRUE(Read(Path("input.dxf"), byEntity, R::eByEntity)) << error;
    // No grouping here: a node per entity in the order of the file, so the second 3DFACE is a node
    // of its own with a number after its name.
    EXPECT_EQ(Children(byEntity->GetRootNode()),
              (std::vector<std::string>{"3DFACE", "POLYLINE", "3DFACE1", "Outer", "Inner1"}));
    byEntity->Destroy();

    VQmtScene* byBlock = VQmtScene::Create(manager, "ByBlock");
    ASSERT_TRUE(Read(Path("input.dxf"), byBlock, R::eByBlock)) << error;
    EXPECT_EQ(Children(byBlock->GetRootNode()), (std::vector<std::string>{"Outer", "Inner1", "ENTITIES"}));
    // The two 3DFACEs and the polyface of the ENTITIES section share one mesh, the layers
    // notwithstanding.
    EXPECT_EQ(Find(byBlock, "ENTITIES")->GetMesh()->GetPolygonCount(), 3);
    byBlock->Destroy();
}

TEST_F(DxfFixture, WeldingJoinsFaceCornersOnly)
{
    // Two triangles sharing an edge; one end of it differs by 5e-7 in z, within the tolerance.
    // Welding makes 4 points of the 6 corners.
    const Pairs faces = Join({Face("A", -1, {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}}),
                              Face("A", -1, {{0, 0, 0}, {1, 1, 0.0000005}, {0, 1, 0}})});
    ASSERT_TRUE(ReadText(Entities(faces), R::eByLayer, true)) << error;
    EXPECT_EQ(Find("A")->GetMesh()->GetControlPointsCount(), 4);
    VQmtScene* own = VQmtScene::Create(manager, "Own");
    ASSERT_TRUE(Read(Path("input.dxf"), own, R::eByLayer, false)) << error;
    // Without welding each face keeps its three corners.
    EXPECT_EQ(Find(own, "A")->GetMesh()->GetControlPointsCount(), 6);
    own->Destroy();
    // Far from the origin, too.
    const Pairs far = Join({Face("F", -1, {{1e13, 0, 0}, {1e13, 1, 0}, {1e13, 1, 1}}),
                            Face("F", -1, {{1e13, 0, 0}, {1e13, 1, 1}, {-2e14, 0, 1}})});
    ASSERT_TRUE(ReadText(Entities(far))) << error;
    // At 1e13 neighbouring doubles lie about 0.002 apart, far more than the tolerance, so the two
    // shared corners weld by being equal.
    EXPECT_EQ(Find("F")->GetMesh()->GetControlPointsCount(), 4);
}

TEST_F(DxfFixture, PolyfaceFaceRecords)
{
    const std::vector<std::vector<double>> points = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
    struct Case
    {
        std::vector<int> mFace;
        std::vector<int> mCorners; // empty: no face
    };
    // Corner numbers count from 1 in the file and from 0 in the mesh, in reverse, and a minus sign
    // is ignored, being in DXF the mark of a hidden edge. Number 0, and 5 where there are four
    // points, make the face drop out.
    const Case cases[] = {
        {{1, 2, 3}, {2, 1, 0}},
        {{-1, 2, -3}, {2, 1, 0}},
        {{1, 1, 3}, {}},
        {{0, 2, 3}, {}},
        {{1, 2, 5}, {}},
        {{1, 2, 3, -4}, {3, 2, 1, 0}},
        // Repeated corners merge as those of a 3DFACE: a triangle written
        // with four corners stays one.
        {{1, 2, 3, 3}, {2, 1, 0}},
        {{1, 1, 2, 3}, {2, 1, 0}},
        {{1, 2, 3, -1}, {2, 1, 0}},
        {{1, 1, 2, 2}, {}},
        {{1, 2, 1, 3}, {}},
    };
    for (const Case& test : cases) {
        VQmtScene* own = VQmtScene::Create(manager, "Own");
        // A face left out is counted in a warning; a polyface without a face
        // makes no node, and the file brings nothing.
        const bool read = Read(Put("poly.dxf", Entities(Polyface("P", points, {test.mFace}))), own);
        // A face is either kept without a warning or left out with this one.
        if (test.mCorners.empty()) {
            EXPECT_FALSE(read) << test.mFace[0];
            EXPECT_NE(message.find("Warning: 1 face of a polyface POLYLINE names fewer than three distinct points, "
                                   "points of no area or a point the polyface does not have, in the POLYLINE on "
                                   "line 5; it is left out"),
                      std::string::npos)
                << message;
        } else {
            ASSERT_TRUE(read) << error;
            VQmtMesh* mesh = Find(own, "P")->GetMesh();
            // A polyface keeps its four points even when a triangle uses three of them.
            EXPECT_EQ(mesh->GetControlPointsCount(), 4);
            EXPECT_EQ(Corners(mesh, 0), test.mCorners) << test.mFace[0];
            EXPECT_EQ(message, "");
        }
        own->Destroy();
    }
    // Points are read as (x, z, -y).
    ASSERT_TRUE(ReadText(Entities(Polyface("P", {{1, 2, 3}, {0, 0, 0}, {1, 0, 0}}, {{1, 2, 3}})))) << error;
    // Polyface points are stored in the file's order, unlike the corners of a 3DFACE, so point 0
    // is the first one given.
    const VQmtVector4 point = Find("P")->GetMesh()->GetControlPoints()[0];
    EXPECT_EQ(point[0], 1.0);
    EXPECT_EQ(point[1], 3.0);
    EXPECT_EQ(point[2], -2.0);
}

// A polyface face is measured by the places of its points, not their
// numbers: corners on one line, or distinct points at one place, bound no
// area and are left out and counted as such a 3DFACE is, in every
// derivation.
TEST_F(DxfFixture, PolyfaceFacesOfNoAreaAreLeftOutAndCounted)
{
    // Points 1 to 3 lie on the X axis, 4 is off it, 5 and 6 lie where 1 is.
    const std::vector<std::vector<double>> points = {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {0, 1, 0}, {0, 0, 0}, {0, 0, 0}};
    struct Case
    {
        const char* mName;
        std::vector<int> mFace;
        std::vector<int> mCorners; // empty: no face
    };
    // In the row kept as a triangle, numbers 1 and 5 name one place, so 1, 2, 4, 5 merges to
    // points 1, 2, 4, which counted from 0 and reversed is 3, 1, 0.
    const Case cases[] = {
        {"three corners on one line", {1, 2, 3}, {}},
        {"a quad of corners on one line", {1, 2, 3, -2}, {}},
        {"three numbers of one place", {1, 5, 6}, {}},
        {"two numbers of one place beside a third", {1, 5, 4}, {}},
        {"one place named twice in a quad stays a triangle", {1, 2, 4, 5}, {3, 1, 0}},
        {"a triangle off the line", {1, 3, 4}, {3, 2, 0}},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.mName);
        for (const R::EObjectDerivation derivation : {R::eByLayer, R::eByEntity, R::eByBlock}) {
            SCOPED_TRACE(derivation);
            VQmtScene* own = VQmtScene::Create(manager, "Own");
            // A good face beside it keeps the file from bringing nothing.
            const Pairs pairs =
                Join({Polyface("P", points, {test.mFace, {1, 2, 4}}), Face("A", 1, {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}})});
            ASSERT_TRUE(Read(Put("area.dxf", Entities(pairs)), own, derivation)) << error;
            const bool kept = !test.mCorners.empty();
            // The warning must appear exactly when the face is left out: the comparison is between
            // two truth values, so a needless warning fails too.
            EXPECT_EQ(message.find("1 face of a polyface POLYLINE names fewer than three distinct points, points of "
                                   "no area or a point the polyface does not have, in the POLYLINE on line 5; it is "
                                   "left out") != std::string::npos,
                      !kept)
                << message;
            // The mesh is looked up by the layer's name, which is the node's name in this
            // derivation alone.
            if (derivation == R::eByLayer) {
                VQmtMesh* mesh = Find(own, "P")->GetMesh();
                ASSERT_NE(mesh, nullptr);
                // The good face {1, 2, 4} is one of the polygons in either case.
                EXPECT_EQ(mesh->GetPolygonCount(), kept ? 2 : 1);
                if (kept) {
                    EXPECT_EQ(Corners(mesh, 0), test.mCorners);
                }
            }
            own->Destroy();
        }
    }
}

// Whether a face bounds an area depends on its points, not on the corner
// it starts at: thin faces, long and narrow, read in every order of their
// corners, as 3DFACEs and as polyface faces; corners on one line, or
// faces whose corners lie apart by less than a 3DFACE's tolerance (a
// polyface names its points, so its small faces stay), are left out in
// every order.
TEST_F(DxfFixture, ThinFacesAreKeptWhateverCornerComesFirst)
{
    struct Case
    {
        const char* mName;
        std::vector<std::vector<double>> mPoints;
        bool mFace;     // a 3DFACE of these corners is kept
        bool mPolyface; // a polyface face of these points is kept
    };
    // The tolerance decides the fourth row: corners 1e-7 apart merge in a 3DFACE, which compares
    // places within about a millionth, while a polyface names different points and keeps the face.
    const Case cases[] = {
        {"a needle two million long and one wide", {{0, 0, 0}, {1, 0, 0}, {2e6, 1, 0}}, true, true},
        {"a sliver a ten-millionth wide", {{0, 0, 0}, {1, 0, 0}, {0.5, 1e-7, 0}}, true, true},
        {"far from the origin", {{1e13, 0, 0}, {1e13, 1, 0}, {-2e14, 0, 1}}, true, true},
        {"a face a ten-millionth across", {{0, 0, 0}, {1e-7, 0, 0}, {0, 1e-7, 0}}, false, true},
        {"corners on one line", {{0, 0, 0}, {1, 1, 1}, {3, 3, 3}}, false, false},
        {"a quad on one line", {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}}, false, false},
        {"a thin quad", {{0, 0, 0}, {2e6, 0, 0}, {2e6, 1e-3, 0}, {0, 1e-3, 0}}, true, true},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.mName);
        const int n = static_cast<int>(test.mPoints.size());
        // Each round starts the same ring one corner further on: with three points, first = 1
        // gives the numbers 2, 3, 1.
        for (int first = 0; first < n; ++first) {
            SCOPED_TRACE(first);
            std::vector<std::vector<double>> corners;
            std::vector<int> numbers;
            for (int k = 0; k < n; ++k) {
                corners.push_back(test.mPoints[static_cast<size_t>((first + k) % n)]);
                numbers.push_back((first + k) % n + 1);
            }
            // A good face beside it keeps the file from bringing nothing.
            const Pairs good = Face("G", 1, {{0, 0, 5}, {1, 0, 5}, {0, 1, 5}});
            ASSERT_TRUE(ReadText(Entities(Join({Face("F", 1, corners), good})), R::eByLayer, false)) << error;
            EXPECT_EQ(Find("F") != nullptr, test.mFace);
            VQmtScene* own = VQmtScene::Create(manager, "Own");
            ASSERT_TRUE(Read(Put("poly.dxf", Entities(Join({Polyface("P", test.mPoints, {numbers}), good}))), own))
                << error;
            // A layer whose faces are all left out makes no node.
            VQmtNode* node = Find(own, "P");
            EXPECT_EQ(node != nullptr && node->GetMesh()->GetPolygonCount() == 1, test.mPolyface);
            own->Destroy();
            // F is looked for in the fixture's scene, where a node from an earlier round would
            // still be found, so the scene is replaced after each. TearDown destroys the last one.
            scene->Destroy();
            scene = VQmtScene::Create(manager, "Scene");
        }
    }
}

TEST_F(DxfFixture, PolygonMeshesAreGridsOfQuads)
{
    // M = 3 rows of N = 4 points; flags 16, and 1 / 32 for closed in M / N.
    struct Case
    {
        int mFlags;
        int mM;
        int mN;
        int mFaces;
    };
    // Three rows of four points give 2 x 3 = 6 quads; closing N makes 2 x 4 = 8 and closing M 3 x
    // 3 = 9. A grid of 4 x 4 asks for 16 points where 12 are given, a single row bounds nothing,
    // and without flag 16 the polyline is no mesh: these give no face.
    const Case cases[] = {{16, 3, 4, 6}, {16 + 32, 3, 4, 8}, {16 + 1, 3, 4, 9}, {16, 4, 4, 0}, {16, 1, 12, 0}, {0, 3, 4, 0}};
    for (const Case& test : cases) {
        Pairs pairs = {{0, "POLYLINE"}, {8, "G"}, {66, "1"}, {70, std::to_string(test.mFlags)},
                       {71, std::to_string(test.mM)}, {72, std::to_string(test.mN)}, {62, "3"}};
        for (int i = 0; i < 3; ++i) {
            for (int j = 0; j < 4; ++j) {
                const Pairs vertex = {{0, "VERTEX"}, {8, "G"}, {10, std::to_string(i)}, {20, std::to_string(j)},
                                      {30, "0"}, {70, test.mFlags != 0 ? "64" : "32"}};
                pairs.insert(pairs.end(), vertex.begin(), vertex.end());
            }
        }
        pairs.push_back({0, "SEQEND"});
        VQmtScene* own = VQmtScene::Create(manager, "Own");
        // A grid without a face makes no node: the file brings nothing.
        const bool read = Read(Put("grid.dxf", Entities(pairs)), own);
        if (test.mFaces == 0) {
            EXPECT_FALSE(read) << test.mFlags << " " << test.mM;
            EXPECT_EQ(Find(own, "G"), nullptr);
            own->Destroy();
            continue;
        }
        ASSERT_TRUE(read) << error;
        VQmtMesh* mesh = Find(own, "G")->GetMesh();
        // Closing the grid adds faces between the last and the first points, not new points.
        EXPECT_EQ(mesh->GetControlPointsCount(), 12) << test.mFlags;
        EXPECT_EQ(mesh->GetPolygonCount(), test.mFaces) << test.mFlags << " " << test.mM;
        // Point (i, j) has number 4i + j, so the first quad goes (0, 0), (1, 0), (1, 1), (0, 1).
        EXPECT_EQ(Corners(mesh, 0), (std::vector<int>{0, 4, 5, 1}));
        own->Destroy();
    }
}

TEST_F(DxfFixture, LineEndsAndBlanksAroundValues)
{
    const std::string unix = Entities(Face("my layer", 1, {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}));
    std::string crlf;
    std::string cr;
    for (char c : unix) {
        // The same text with CR LF and with CR alone; the fourth variant below lacks the last line
        // end, so EOF is the last thing in the file.
        crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
        cr += c == '\n' ? '\r' : c;
    }
    for (const std::string& text : {unix, crlf, cr, unix.substr(0, unix.size() - 1)}) {
        VQmtScene* own = VQmtScene::Create(manager, "Own");
        ASSERT_TRUE(Read(Put("ends.dxf", text), own)) << error;
        // The blank inside the layer's name is part of it and stays.
        EXPECT_EQ(Children(own->GetRootNode()), (std::vector<std::string>{"my layer"}));
        own->Destroy();
    }
    // A line too long is an error, not a shifted pairing.
    EXPECT_FALSE(ReadText("  0\nSECTION\n  2\nENTITIES\n  0\n3DFACE\n  8\n" + std::string(70000, 'x') + "\n"));
    EXPECT_NE(error.find("line 8: the line is longer than"), std::string::npos) << error;
}

TEST_F(DxfFixture, FixturesRead)
{
    // For these files it is enough that they read and bring at least one node.
    for (const char* name : {"faces.dxf", "blocks.dxf"}) {
        VQmtScene* own = VQmtScene::Create(manager, "Own");
        EXPECT_TRUE(Read(Fixture(name), own)) << name << ": " << error;
        EXPECT_GT(own->GetRootNode()->GetChildCount(), 0) << name;
        own->Destroy();
    }
}

TEST_F(DxfFixture, WeldingFindsTheFirstEqualPointAsAScanOfAllPointsDoes)
{
    // Corners near one another (within, at and beyond the tolerance, on
    // both sides of the welding cells' sides), near the origin, at large
    // negative values and far out; each face's corners are welded, in the
    // reader's order (last corner first), to the first earlier point equal
    // to them, as a scan of every point finds it. More faces than the
    // parser keeps in one piece of its entity list.
    const double bases[] = {0.0, 1.6e-5, -3.2e-5, 2e-6, 0.7, -12345.678, 4.0e9, 1e13};
    // Added to a base, an offset puts a coordinate just within a millionth of it or just past
    // that: 9.9e-7 against 1.01e-6.
    const double offsets[] = {0.0, 4e-7, -4e-7, 9.9e-7, -9.9e-7, 1.01e-6, -1.01e-6, 2.5e-6, 1.6e-5};
    uint32_t state = 12345;
    // A fixed sequence, the same in each run; the shift drops the low eight bits, which repeat
    // soonest in such a generator.
    auto next = [&](uint32_t range) {
        state = state * 1664525u + 1013904223u;
        return (state >> 8) % range;
    };
    auto coordinate = [&] {
        const double base = bases[next(sizeof(bases) / sizeof(bases[0]))];
        return base + offsets[next(sizeof(offsets) / sizeof(offsets[0]))];
    };
    Pairs pairs;
    // The expected mesh is built here by the plain scan, point by point, and later compared number
    // for number with the reader's.
    std::vector<VQmtVector4> expectedPoints;
    std::vector<std::vector<int>> expectedFaces;
    for (int f = 0; f < 2100; ++f) {
        VQmtVector4 corners[4];
        pairs.push_back({0, "3DFACE"});
        pairs.push_back({8, "W"});
        for (int c = 0; c < 4; ++c) {
            double position[3];
            for (double& value : position)
                value = coordinate();
            for (int k = 0; k < 3; ++k) {
                // Seventeen digits bring a double back unchanged, and the value is taken from the
                // text again, so test and reader start from the same number.
                char text[40];
                std::snprintf(text, sizeof(text), "%.17g", position[k]);
                pairs.push_back({10 * (k + 1) + c, text});
                position[k] = std::strtod(text, nullptr);
            }
            // The swap of axes comes before the comparisons, which then run on the points the mesh
            // stores.
            corners[c] = VQmtVector4(position[0], position[2], -position[1], 1.0);
        }
        // The distinct corners: equal neighbours merged, the last with the
        // first too; fewer than three, or one coming back, is no face.
        int count = 0;
        for (int c = 0; c < 4; ++c) {
            // Equal here means within the tolerance, which does not carry over: 0 equals 9e-7 and
            // 9e-7 equals 1.8e-6, but 0 does not equal 1.8e-6. What a corner is compared with, and
            // in which order, is therefore part of the result.
            if (count == 0 || !(corners[c] == corners[count - 1]))
                corners[count++] = corners[c];
        }
        while (count > 1 && corners[count - 1] == corners[0])
            --count;
        bool degenerate = count < 3;
        for (int i = 0; i < count && !degenerate; ++i)
            for (int j = i + 1; j < count && !degenerate; ++j)
                degenerate = corners[i] == corners[j];
        // Nor is a face whose corners lie on one line: at no corner of any
        // three of them do the sides make an angle beyond rounding.
        bool area = false;
        for (int i = 0; i < count && !degenerate && !area; ++i) {
            for (int j = 0; j < count && !area; ++j) {
                for (int k = j + 1; k < count && !area; ++k) {
                    if (j == i || k == i)
                        continue;
                    const VQmtVector4 a = corners[j] - corners[i];
                    const VQmtVector4 b = corners[k] - corners[i];
                    const VQmtVector4 normal = a.CrossProduct(b);
                    // The cross product's length over the two sides' lengths is the sine of the
                    // angle, so the bound does not depend on the size of the face: 16 *
                    // DBL_EPSILON is about 3.6e-15. The product form also avoids dividing by a
                    // zero length.
                    area = std::hypot(normal[0], normal[1], normal[2]) >
                           16 * DBL_EPSILON * std::hypot(a[0], a[1], a[2]) * std::hypot(b[0], b[1], b[2]);
                }
            }
        }
        if (degenerate || !area)
            continue;
        std::vector<int> face;
        for (int c = count - 1; c >= 0; --c) {
            // The scan stops at the lowest number that is equal, even if a later point lies
            // closer.
            int found = -1;
            for (size_t i = 0; i < expectedPoints.size() && found < 0; ++i)
                found = expectedPoints[i] == corners[c] ? int(i) : -1;
            if (found < 0) {
                found = int(expectedPoints.size());
                expectedPoints.push_back(corners[c]);
            }
            face.push_back(found);
        }
        expectedFaces.push_back(face);
    }
    // A guard on the test data: enough faces must survive the two checks above for the comparison
    // to mean something.
    ASSERT_GT(expectedFaces.size(), 1100u);
    ASSERT_LT(expectedPoints.size(), expectedFaces.size() * 4);
    ASSERT_TRUE(ReadText(Entities(pairs))) << error;
    VQmtMesh* mesh = Find("W")->GetMesh();
    ASSERT_EQ(mesh->GetControlPointsCount(), int(expectedPoints.size()));
    for (size_t i = 0; i < expectedPoints.size(); ++i) {
        // Compared exactly: a weld must keep the first point as it was and not move it towards the
        // later one.
        for (int k = 0; k < 3; ++k)
            ASSERT_EQ(mesh->GetControlPoints()[i][k], expectedPoints[i][k]) << i;
    }
    ASSERT_EQ(mesh->GetPolygonCount(), int(expectedFaces.size()));
    for (size_t p = 0; p < expectedFaces.size(); ++p)
        ASSERT_EQ(Corners(mesh, int(p)), expectedFaces[p]) << p;
}

TEST_F(DxfFixture, AFaceIsThePolygonOfItsDistinctCorners)
{
    const std::vector<double> a = {1, 1, 1}, b = {2, 1, 1}, c = {2, 2, 1}, d = {1, 2, 1};
    const std::vector<double> nearA = {1, 1, 1.0000005};
    // On the line through a and b, and just off it.
    const std::vector<double> e = {3, 1, 1}, f = {5, 1, 1}, offLine = {3, 1.001, 1};
    Pairs leftOut = Face("A", -1, {a, b, c});
    Pairs threeGiven;
    // Groups 13, 23 and 33 are the fourth corner; without them the entity gives three corners.
    for (const auto& pair : leftOut) {
        if (pair.first != 13 && pair.first != 23 && pair.first != 33)
            threeGiven.push_back(pair);
    }
    struct Case
    {
        const char* mName;
        Pairs mFace;
        int mCorners; // 0: no face
    };
    const Case cases[] = {
        {"first two equal (a pole written twice)", Face("A", -1, {a, a, b, c}), 3},
        {"middle two equal", Face("A", -1, {a, b, b, c}), 3},
        {"last two equal", Face("A", -1, {a, b, c, c}), 3},
        {"last equal to the first", Face("A", -1, {a, b, c, a}), 3},
        {"equal within the tolerance", Face("A", -1, {a, nearA, b, c}), 3},
        {"fourth corner left out", threeGiven, 3},
        {"four distinct", Face("A", -1, {a, b, c, d}), 4},
        {"two pairs", Face("A", -1, {a, a, b, b}), 0},
        {"one point", Face("A", -1, {a, a, a, a}), 0},
        {"a corner comes back", Face("A", -1, {a, b, a, c}), 0},
        {"three distinct corners on one line (no area)", Face("A", -1, {a, b, e}), 0},
        {"four distinct corners on one line", Face("A", -1, {a, b, e, f}), 0},
        {"a thin triangle just off the line", Face("A", -1, {a, b, offLine}), 3},
    };
    // A face on another layer, so that the file still brings something when the tested one is
    // dropped.
    const Pairs other = Face("B", -1, {{0, 0, 5}, {1, 0, 5}, {0, 1, 5}});
    for (const Case& test : cases) {
        SCOPED_TRACE(test.mName);
        for (const bool weld : {true, false}) {
            VQmtScene* own = VQmtScene::Create(manager, "Own");
            ASSERT_TRUE(Read(Put("face.dxf", Entities(Join({test.mFace, other}))), own, R::eByLayer, weld)) << error;
            VQmtNode* node = Find(own, "A");
            if (test.mCorners == 0) {
                EXPECT_EQ(node, nullptr) << "a face of fewer than three distinct corners or of no area is dropped, "
                                            "and its layer left without a face makes no node";
            } else {
                ASSERT_NE(node, nullptr);
                VQmtMesh* mesh = node->GetMesh();
                ASSERT_EQ(mesh->GetPolygonCount(), 1);
                EXPECT_EQ(mesh->GetPolygonSize(0), test.mCorners);
                // The count is the same with welding on and off: repeated corners merge within the
                // face in either case.
                EXPECT_EQ(mesh->GetControlPointsCount(), test.mCorners);
                // The faces lie at DXF z = 1, the mesh's y. A left-out fourth corner taken as (0,
                // 0, 0) would show up as y = 0.
                for (int i = 0; i < mesh->GetControlPointsCount(); ++i)
                    EXPECT_EQ(mesh->GetControlPoints()[i][1], 1.0) << "no corner at the origin";
            }
            own->Destroy();
        }
    }
}

TEST_F(DxfFixture, AnEggWhosePoleTrianglesRepeatTheirFirstCornerIsClosed)
{
    // 4 bands of 6 faces; those of the two bands at the poles are
    // triangles that give their pole as the first two corners.
    ASSERT_TRUE(Read(Fixture("egg.dxf"))) << error;
    VQmtMesh* mesh = Find("EGG")->GetMesh();
    ASSERT_EQ(mesh->GetPolygonCount(), 24);
    // Two poles and three rings of six points between the four bands.
    EXPECT_EQ(mesh->GetControlPointsCount(), 2 + 3 * 6);
    int triangles = 0;
    // An edge is keyed by its two points, the smaller first, so both directions count as one.
    // Expected are 3 * 6 edges along the rings and 4 * 6 between them, 42; with 20 points and 24
    // faces, 20 - 42 + 24 = 2, as for a sphere.
    std::map<std::pair<int, int>, int> edges;
    for (int p = 0; p < mesh->GetPolygonCount(); ++p) {
        const std::vector<int> corners = Corners(mesh, p);
        triangles += corners.size() == 3 ? 1 : 0;
        for (size_t k = 0; k < corners.size(); ++k) {
            const int from = corners[k];
            const int to = corners[(k + 1) % corners.size()];
            ++edges[{std::min(from, to), std::max(from, to)}];
        }
    }
    EXPECT_EQ(triangles, 12);
    // No hole: every edge is shared by two faces, and the egg's 20 points,
    // 42 edges and 24 faces make a closed surface.
    EXPECT_EQ(edges.size(), 42u);
    for (const auto& edge : edges)
        EXPECT_EQ(edge.second, 2) << edge.first.first << "-" << edge.first.second;
    // The top pole, as DXF (0, 0, 1.4) is read: (x, z, -y).
    const VQmtVector4 pole = mesh->GetControlPoints()[Corners(mesh, 0).back()];
    // Corners are stored in reverse, so the last one of the first face is the corner the file
    // gives first, its pole.
    EXPECT_NEAR(pole[1], 1.4, 1e-9);
}

TEST_F(DxfFixture, EntitiesNotImportedAreCountedInOneWarningPerKind)
{
    const Pairs face = Face("A", 1, {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}});
    // Four pairs, eight lines: the TEXT after the first LINE therefore starts 8 lines later.
    const Pairs line = {{0, "LINE"}, {8, "A"}, {10, "0"}, {11, "1"}};
    Pairs pairs = Join({face, line, {{0, "TEXT"}, {1, "egg"}}, line, line});
    // A POLYLINE's SEQEND is no entity of its own.
    pairs = Join({pairs, {{0, "POLYLINE"}, {8, "A"}, {70, "64"}, {0, "SEQEND"}}});
    // Past 32 kinds, the rest are counted together.
    for (int k = 0; k < 40; ++k)
        pairs.push_back({0, "KIND" + std::to_string(k)});
    // Entities of blocks are not counted.
    const std::string text = Text(Join({Blocks({Block("B", {0, 0, 0}, line)}), EntitiesSection(pairs), kEof}));
    ASSERT_TRUE(ReadText(text)) << error;
    const std::vector<std::string> lines = Lines(message);
    // LINE, TEXT and KIND0 to KIND29 fill the 32 kinds that are named; KIND30 to KIND39 share the
    // last line.
    ASSERT_EQ(lines.size(), 33u) << message;
    // The first LINE starts on the line after the face.
    const Pairs before = Join({Blocks({Block("B", {0, 0, 0}, line)}), {{0, "SECTION"}, {2, "ENTITIES"}}, face});
    // The text before the first LINE is built again and its lines counted, so the expected number
    // follows the helpers when they change.
    const long firstLine = static_cast<long>(Lines(Text(before)).size()) + 1;
    const std::string imports =
        ", which this reader does not import (it imports 3DFACE, INSERT, and POLYLINE polyface and polygon meshes)";
    EXPECT_EQ(lines[0],
              "Warning: the file holds 3 LINE entities, the first on line " + std::to_string(firstLine) + imports);
    EXPECT_EQ(lines[1], "Warning: the file holds 1 TEXT entity, on line " + std::to_string(firstLine + 8) + imports);
    EXPECT_EQ(lines[2].rfind("Warning: the file holds 1 KIND0 entity", 0), 0u) << lines[2];
    EXPECT_EQ(lines[31].rfind("Warning: the file holds 1 KIND29 entity", 0), 0u) << lines[31];
    EXPECT_EQ(lines[32], "Warning: the file holds 10 more entities of other kinds" + imports);
}

TEST_F(DxfFixture, EntitiesAndFacesLeftOutAreNamedInWarnings)
{
    // The line of pair index of the pairs of an ENTITIES section that
    // starts the file: its pairs begin on line 5, two lines each.
    auto lineOf = [](size_t index) { return std::to_string(5 + 2 * index); };
    const Pairs face = Face("A", 1, {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}});
    const Pairs point = Face("A", 1, {{0, 0, 0}, {0, 0, 0}, {0, 0, 0}});
    // A quad whose third corner is its first: no area.
    const Pairs folded = Face("A", 1, {{0, 0, 0}, {1, 0, 0}, {0, 0, 0}, {0, 1, 0}});
    // The first face is sound and keeps the polyface; the second names two different points and
    // the third a ninth point of four.
    const Pairs square = Polyface("P", {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}}, {{1, 2, 3}, {1, 1, 3}, {1, 2, 9}});
    struct Case
    {
        const char* mName;
        Pairs mPairs;
        std::vector<std::string> mNodes;
        std::vector<std::string> mWarnings;
    };
    const Case cases[] = {
        {"2D and 3D polylines beside a face",
         Join({Polyline2D("L", 0), face, Polyline2D("L", 1), Polyline2D("L", 8)}),
         {"A"},
         {"Warning: the file holds 2 2D POLYLINE entities, the first on line 5, which this reader does not import "
          "(it imports 3DFACE, INSERT, and POLYLINE polyface and polygon meshes)",
          "Warning: the file holds 1 3D POLYLINE entity, on line " +
              lineOf(Polyline2D("L", 0).size() * 2 + face.size()) + ", which this reader does not import"}},
        {"faces of fewer than three distinct corners or no area",
         Join({face, point, face, folded}),
         {"A"},
         {"Warning: 2 3DFACE entities have fewer than three distinct corners or no area, the first on line " +
          lineOf(face.size()) + "; they are left out"}},
        {"polyface faces naming one point twice or a point past the end",
         square,
         {"P"},
         {"Warning: 2 faces of polyface POLYLINEs name fewer than three distinct points, points of no area or a point "
          "the polyface does not have, the first in the POLYLINE on line 5; they are left out"}},
        {"inserts of blocks the file does not define",
         Join({Insert("Door", {0, 0, 0}),
               face,
               Insert("Window", {0, 0, 0}),
               Insert("Door", {1, 0, 0}),
               {{0, "INSERT"}, {8, "0"}, {10, "0"}}}),
         {"A"},
         {"Warning: 1 INSERT entity names no block on line " +
              lineOf(Insert("Door", {0, 0, 0}).size() * 3 + face.size()) + "; it is left out",
          "Warning: 2 INSERT entities, the first on line 5, name the block \"Door\", which the file does not define; "
          "they are left out",
          "Warning: the INSERT on line " + lineOf(Insert("Door", {0, 0, 0}).size() + face.size()) +
              " names the block \"Window\", which the file does not define; it is left out"}},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.mName);
        for (const R::EObjectDerivation derivation : {R::eByLayer, R::eByEntity, R::eByBlock}) {
            SCOPED_TRACE(derivation);
            VQmtScene* own = VQmtScene::Create(manager, "Own");
            ASSERT_TRUE(Read(Put("left.dxf", Entities(test.mPairs)), own, derivation)) << error;
            std::vector<std::string> warnings = Lines(message);
            for (const std::string& expected : test.mWarnings) {
                // A warning is looked for by its start and at no fixed place, as the order is left
                // open; the count checked afterwards catches extra ones.
                const bool found = std::any_of(warnings.begin(), warnings.end(), [&](const std::string& warning) {
                    return warning.rfind(expected, 0) == 0;
                });
                EXPECT_TRUE(found) << expected << "\nin\n" << message;
            }
            EXPECT_EQ(warnings.size(), test.mWarnings.size()) << message;
            // By layer the nodes are the layers with faces, and no other.
            if (derivation == R::eByLayer) {
                EXPECT_EQ(Children(own->GetRootNode()), test.mNodes);
            }
            own->Destroy();
        }
    }

    // A block inserted twice counts its faces once.
    const Pairs blocks = Blocks({Block("B", {0, 0, 0}, Join({face, point}))});
    ASSERT_TRUE(
        ReadText(Text(Join({blocks, EntitiesSection(Join({Insert("B", {0, 0, 0}), Insert("B", {5, 0, 0})})), kEof}))))
        << error;
    EXPECT_EQ(RootChildren(), (std::vector<std::string>{"B", "B1"}));
    const std::string pointLine = std::to_string(5 + 2 * (Block("B", {0, 0, 0}, face).size() - 1));
    EXPECT_EQ(message, "Warning: 1 3DFACE entity has fewer than three distinct corners or no area on line " +
                           pointLine + "; it is left out\n");
}
