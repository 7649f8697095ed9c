// The content of the kinds that files before version 6 hold, written record
// by record in both forms and read back: geometry with its layers,
// shading and media, cameras, lights and scene-wide settings, poses and
// takes, and the records whose counts or indices do not fit.
#include "Qmt5TestFixture.h"
#include "animation/curvenode/VFCurveNode.h"
#include "animation/fcurve/VFCurve.h"
#include "animation/settings/VFCurveGlobalSettings.h"
#include "base/containers/VSet.h"
#include "animation/take/VQmtTakeNode.h"
#include "base/diagnostics/AccumulatorEntry.h"
#include "base/diagnostics/VQmtUserNotification.h"
#include "object/VQmtTakeInfo.h"
#include "object/datatypes/QmtTypes.h"
#include "scene/attributes/VQmtCamera.h"
#include "scene/attributes/VQmtLight.h"
#include "scene/geometry/VQmtCluster.h"
#include "scene/geometry/VQmtLayer.h"
#include "scene/geometry/VQmtLayerElementMaterial.h"
#include "scene/geometry/VQmtLayerElementNormal.h"
#include "scene/geometry/VQmtLayerElementPolygonGroup.h"
#include "scene/geometry/VQmtLayerElementTexture.h"
#include "scene/geometry/VQmtLayerElementUV.h"
#include "scene/geometry/VQmtLayerElementVertexColor.h"
#include "scene/geometry/VQmtMesh.h"
#include "scene/geometry/VQmtNurb.h"
#include "scene/geometry/VQmtPatch.h"
#include "scene/geometry/VQmtShape.h"
#include "scene/geometry/VQmtSkin.h"
#include "scene/characters/VQmtCharacter.h"
#include "scene/characters/VQmtCharacterLink.h"
#include "scene/characters/VQmtControlSet.h"
#include "scene/characters/VQmtControlSetPlug.h"
#include "scene/characters/VQmtEffector.h"
#include "scene/graph/VQmtGlobalCameraSettings.h"
#include "scene/graph/VQmtGlobalLightSettings.h"
#include "scene/graph/VQmtGlobalTimeSettings.h"
#include "scene/graph/VQmtNode.h"
#include "scene/graph/VQmtPose.h"
#include "scene/graph/VQmtScene.h"
#include "scene/shading/VQmtSurfaceMaterial.h"
#include "scene/shading/VQmtTexture.h"
#include "vqmtio/VQmtStreamOptions.h"
#include "vqmtio/fieldstream/VQmt.h"
#include "vqmtio/qmt5/VQmtReaderQmt.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

namespace {
typedef VQmtLayerElement E;

// Records of a handwritten file.
struct Records
{
    // Held by reference, so the stream must outlive the helper. Records has no state of its own,
    // and several of them may write to one stream in turn.
    VQmt& f;

    void Ints(const char* name, std::initializer_list<int> values)
    {
        // Begin and end frame one record, and the values between them all belong to it. An empty
        // list gives a record that has a name and no values.
        f.FieldWriteBegin(name);
        for (int value : values)
            f.FieldWriteI(value);
        f.FieldWriteEnd();
    }
    void Doubles(const char* name, std::initializer_list<double> values)
    {
        f.FieldWriteBegin(name);
        for (double value : values)
            f.FieldWriteD(value);
        f.FieldWriteEnd();
    }
    void Text(const char* name, const char* value) { f.FieldWriteC(name, value); }
    // Goes through the list form, so a single number is written the same way as a list of one.
    void Double(const char* name, double value) { Doubles(name, {value}); }
    void Int(const char* name, int value) { f.FieldWriteI(name, value); }
    // A record with an optional text value and a block.
    void Block(const char* name, const char* value, const std::function<void()>& content)
    {
        // A null value writes no text at all, which differs from an empty text. The records of the
        // old layer blocks, such as VertexColorInfo, use null here.
        f.FieldWriteBegin(name);
        if (value != nullptr)
            f.FieldWriteC(value);
        f.FieldWriteBlockBegin();
        // The content runs right here, between the begin and the end of the block, so whatever it
        // writes is nested in this record. That is also why callers can pass lambdas that capture
        // their locals by reference.
        content();
        f.FieldWriteBlockEnd();
        f.FieldWriteEnd();
    }
    // The same framing with a number in place of the text, for records told apart by an index,
    // such as LayerElementUV 0 and 1 or the time warp with id 1.
    void IntBlock(const char* name, int value, const std::function<void()>& content)
    {
        f.FieldWriteBegin(name);
        f.FieldWriteI(value);
        f.FieldWriteBlockBegin();
        content();
        f.FieldWriteBlockEnd();
        f.FieldWriteEnd();
    }
};

// Each test writes a file with Handwritten, reads it into a new scene with Read and then compares
// that scene with what the records said. The scenes that Read returns stay alive until TearDown,
// so a test may hold several of them and compare them with each other.
class ReaderQmtContentTest : public Qmt5TestFixture
{
protected:
    // Returns the scene even when the read failed. The failure is recorded as a non-fatal
    // expectation with the reader's error text, so the caller goes on and has to check what it
    // looks up.
    VQmtScene* Read(const std::string& path, const std::function<void(VQmtStreamOptions&)>& adjust = nullptr)
    {
        // QMT5_SEEDS names a folder that gets a copy of every file read, as
        // seeds of the fuzz target of this reader.
        if (const char* seeds = std::getenv("QMT5_SEEDS")) {
            std::ifstream in(path, std::ios::binary);
            // The copy keeps only the last part of the path, so a later file of the same name
            // replaces an earlier one in that folder.
            std::ofstream out(std::string(seeds) + "/" + path.substr(path.find_last_of('/') + 1), std::ios::binary);
            out << in.rdbuf();
        }
        VQmtReaderQmt reader(*manager, nullptr);
        VQmtScene* target = VQmtScene::Create(manager, "Target");
        // The producer cameras are there before the read starts. The settings test later looks at
        // the top one for the zoom that its record gives.
        target->GetGlobalCameraSettings()->CreateProducerCameras();
        bool read = false;
        if (reader.FileOpen(path.c_str())) {
            // The options are asked for after the file is open and destroyed before it is closed.
            // They live only for this one read, so adjust must not keep a pointer to them.
            if (VQmtStreamOptions* options = reader.GetReadOptions(true)) {
                if (adjust)
                    adjust(*options);
                read = reader.Read(target, options);
                options->Destroy();
            }
            reader.FileClose();
        }
        EXPECT_TRUE(read) << reader.GetLastErrorString();
        // Listed even after a failed read, so that a half-filled scene is destroyed as well.
        mTargets.push_back(target);
        return target;
    }
    void TearDown() override
    {
        // The scenes go before the base class takes down its own things. A test that destroys one
        // of them itself would have it destroyed a second time here.
        for (VQmtScene* target : mTargets)
            target->Destroy();
        Qmt5TestFixture::TearDown();
    }
    // The writer of hand-made files, for the helpers outside the fixture.
    std::function<std::string(const std::string&, const std::function<void(VQmt&)>&, bool)> Writer()
    {
        // The closure is made inside the class because Handwritten is protected and a free
        // function could not call it. It holds this, so it must not outlive the fixture. The
        // binary flag has no default when called through it.
        return [this](const std::string& name, const std::function<void(VQmt&)>& records, bool binary) {
            return Handwritten(name, records, binary);
        };
    }
    // Looks through the nodes in scene order and returns the first with exactly this name, or
    // null. Names in the scene have no class prefix: the record "Model::Box" is found as "Box".
    static VQmtNode* Find(VQmtScene& target, const char* name)
    {
        for (int i = 0; i < target.GetNodeCount(); ++i) {
            if (std::string(target.GetNode(i)->GetName()) == name)
                return target.GetNode(i);
        }
        return nullptr;
    }
    template <class T>
    static std::vector<T> Items(const VQmtLayerElementArrayTemplate<T>& array)
    {
        // A copy as a plain vector lets one comparison check count, order and values together. For
        // elements that are pointers, only the pointers are copied.
        std::vector<T> items;
        for (int i = 0; i < array.GetCount(); ++i)
            items.push_back(array.GetAt(i));
        return items;
    }
    static double Double(const VQmtObject& object, const char* name)
    {
        // No caller expects 0, so a property that leaves the value untouched makes the comparison
        // fail.
        double value = 0.0;
        object.FindProperty(name).Get(&value, eQmtDouble);
        return value;
    }
    std::vector<std::string> Details(VQmtUserNotification& notification, int id)
    {
        // Stays empty when nothing was reported under the id, so a missing entry shows up as a
        // difference from the expected list and not as a null access.
        std::vector<std::string> texts;
        if (AccumulatorEntry* entry = notification.GetEntry(id)) {
            for (int i = 0; i < entry->GetDetailsCount(); ++i)
                texts.push_back(entry->GetDetail(i)->Buffer());
        }
        return texts;
    }

    // Reads the first length bytes of the file as a file of their own into
    // a new scene (which goes with the manager); the read's result, and the
    // reader's error text.
    bool ReadCut(const std::string& bytes, size_t length, std::string& reason)
    {
        // Each call reuses this one name, and the truncation makes sure that no bytes of a longer
        // cut remain behind a shorter one.
        const std::string cut = Path("cut.qmt");
        // The stream is a temporary, so it is flushed and closed at the end of this statement,
        // before the reader opens the file.
        std::ofstream(cut, std::ios::binary | std::ios::trunc).write(bytes.data(), static_cast<std::streamsize>(length));
        VQmtReaderQmt reader(*manager, nullptr);
        VQmtScene* target = VQmtScene::Create(manager, "Target");
        bool read = false;
        if (reader.FileOpen(cut.c_str())) {
            if (VQmtStreamOptions* options = reader.GetReadOptions(true)) {
                // Unlike in Read, the result is not checked here, because a cut file is meant to
                // fail; the caller decides what a failure means.
                read = reader.Read(target, options);
                options->Destroy();
            }
        }
        // The text is copied before the file is closed, and a reader without any error text gives
        // an empty string.
        reason = reader.GetLastErrorString() != nullptr ? reader.GetLastErrorString() : "";
        reader.FileClose();
        return read;
    }

    // The scenes made by Read, in the order of the reads. TearDown destroys them.
    std::vector<VQmtScene*> mTargets;
};

// Four points of a square and its two triangles.
void SquareMesh(Records& r)
{
    r.Int("GeometryVersion", 124);
    // Three numbers a point: 0 is (0,0,0), 1 is (1,0,0), 2 is (1,1,0) and 3 is (0,1,0). The tests
    // rely on these positions and on the count of four.
    r.Doubles("Vertices", {0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 1, 0});
    // The last corner of a polygon is stored as its bitwise complement, which marks the end: -3
    // stands for point 2 and -1 for point 0. The list therefore holds the triangles 0, 1, 2 and 2,
    // 3, 0, six corners in all.
    r.Ints("PolygonVertexIndex", {0, 1, -3, 2, 3, -1});
}
} // namespace

// The model form has no layers; geometry, materials, textures and UVs all sit directly in the
// model's block. The test writes one of each and checks that they arrive in layer 0 with the right
// mapping.
TEST_F(ReaderQmtContentTest, ModelFormMeshReadsIntoLayerZero)
{
    const std::string path = Handwritten("mesh.qmt", [](VQmt& file) {
        Records r{file};
        r.Block("Model", "Model::Box", [&] {
            SquareMesh(r);
            // Twelve numbers are four normals, one for each point, which is why the element is
            // expected to be mapped by vertex below.
            r.Doubles("Normals", {0, 0, 1, 0, 0, 1, 0, 0, 1, 0, 0, 1});
            r.Ints("PolygonGroup", {5, 7});
            r.Block("VertexColorInfo", nullptr, [&] {
                r.Text("MappingInformationType", "ByPolygonVertex");
                // Four numbers a colour, so these are two colours, and the index list picks one of
                // them for each of the six corners.
                r.Doubles("Colors", {1, 0, 0, 1, 0, 1, 0, 1});
                r.Ints("ColorIndex", {0, 1, 0, 1, 0, 1});
            });
            r.Block("Material", "Material::Red", [&] {
                r.Doubles("Diffuse", {1, 0, 0});
                r.Double("Shininess", 64.0);
                // The record gives opacity, the property transparency: 0.25 is expected back as 1
                // - 0.25 = 0.75.
                r.Double("Alpha", 0.25);
            });
            r.Block("Material", "Material::Blue", [&] { r.Doubles("Diffuse", {0, 0, 1}); });
            r.Text("MaterialAssignation", "ByPolygon");
            // One index for each polygon into the materials in record order, so the first triangle
            // is Blue and the second Red. The swapped order shows that the indices are really
            // used.
            r.Ints("Materials", {1, 0});
            r.Block("Texture", "Texture::Wood", [&] {
                r.Text("Media", "Video::WoodClip");
                // Above the valid range on purpose; it has to come back as 1.0.
                r.Double("TextureAlpha", 1.5);
                // Four different values, so a mix-up of the sides would be seen. The second is
                // checked as the right side and the third as the top.
                r.Ints("Cropping", {1, 2, 3, 4});
            });
            r.Text("TextureMode", "ByPolygon");
            r.Ints("TextureId", {0, 0});
            r.Int("UCount", 4);
            r.Int("UClosed", 1);
            r.Block("GeometryUVInfo", nullptr, [&] {
                // The text says by polygon, yet the index list has six entries, one for each
                // corner of the two triangles. The element is expected to be mapped by polygon
                // vertex.
                r.Text("MappingInformationType", "ByPolygon");
                r.Doubles("TextureUV", {0, 0, 1, 0, 1, 1, 0, 1});
                r.Ints("TextureVertexIndex", {0, 1, 2, 2, 3, 0});
            });
            r.Block("Shape", "Shape::Lift", [&] {
                // A shape lists only the points it moves, and its vertices are offsets from the
                // mesh, not positions. Point 2 lies at y = 1 and gets (0, 1, 0) added, which makes
                // y = 2.
                r.Ints("Indexes", {2});
                r.Doubles("Vertices", {0, 1, 0});
            });
        });
    });
    VQmtScene* target = Read(path);
    VQmtNode* node = Find(*target, "Box");
    ASSERT_NE(nullptr, node);
    VQmtMesh* mesh = node->GetMesh();
    ASSERT_NE(nullptr, mesh);
    ASSERT_EQ(4, mesh->GetControlPointsCount());
    ASSERT_EQ(2, mesh->GetPolygonCount());
    // The end marks are gone: -3 and -1 have become the points 2 and 0.
    EXPECT_EQ((std::vector<int>{0, 1, 2, 2, 3, 0}),
              std::vector<int>(mesh->GetPolygonVertices(), mesh->GetPolygonVertices() + 6));
    EXPECT_EQ(5, mesh->GetPolygonGroup(0));
    EXPECT_EQ(7, mesh->GetPolygonGroup(1));
    EXPECT_EQ(4, mesh->mUCount);
    EXPECT_TRUE(mesh->mUClosed);

    VQmtLayer* layer = mesh->GetLayer(0);
    ASSERT_NE(nullptr, layer);
    ASSERT_NE(nullptr, layer->GetNormals());
    EXPECT_EQ(E::eByVertice, layer->GetNormals()->GetMappingMode());
    EXPECT_EQ(4, layer->GetNormals()->GetDirectArray().GetCount());
    ASSERT_NE(nullptr, layer->GetPolygonGroups());
    EXPECT_EQ((std::vector<int>{5, 7}), Items(layer->GetPolygonGroups()->GetIndexArray()));
    ASSERT_NE(nullptr, layer->GetVertexColors());
    EXPECT_EQ(E::eIndexToDirect, layer->GetVertexColors()->GetReferenceMode());
    EXPECT_EQ(2, layer->GetVertexColors()->GetDirectArray().GetCount());

    // Materials belong to the node, in record order; the indices name them.
    ASSERT_EQ(2, node->GetMaterialCount());
    EXPECT_STREQ("Red", node->GetMaterial(0)->GetName());
    // A section of version 3000 or later keeps the shininess as written.
    EXPECT_DOUBLE_EQ(64.0, Double(*node->GetMaterial(0), "ShininessExponent"));
    EXPECT_DOUBLE_EQ(0.75, Double(*node->GetMaterial(0), "TransparencyFactor"));
    ASSERT_NE(nullptr, layer->GetMaterials());
    EXPECT_EQ(E::eByPolygon, layer->GetMaterials()->GetMappingMode());
    EXPECT_EQ((std::vector<int>{1, 0}), Items(layer->GetMaterials()->GetIndexArray()));

    // The texture: clamped alpha, cropping in its written order, one per
    // polygon, with per-corner UVs.
    ASSERT_EQ(1, target->GetTextureCount());
    VQmtTexture* wood = target->GetTexture(0);
    EXPECT_STREQ("WoodClip", wood->GetMediaName().Buffer());
    EXPECT_DOUBLE_EQ(1.0, wood->GetDefaultAlpha());
    EXPECT_EQ(2, wood->GetCroppingRight());
    EXPECT_EQ(3, wood->GetCroppingTop());
    VQmtLayerElementTexture* textures = layer->GetTextures(E::eDiffuseTextures);
    ASSERT_NE(nullptr, textures);
    EXPECT_EQ(E::eByPolygon, textures->GetMappingMode());
    // The direct array holds the texture once, and both polygons refer to it by index 0.
    EXPECT_EQ(std::vector<VQmtTexture*>{wood}, Items(textures->GetDirectArray()));
    EXPECT_EQ((std::vector<int>{0, 0}), Items(textures->GetIndexArray()));
    VQmtLayerElementUV* uvs = layer->GetUVs(E::eDiffuseTextures);
    ASSERT_NE(nullptr, uvs);
    EXPECT_EQ(E::eByPolygonVertex, uvs->GetMappingMode());
    EXPECT_EQ(4, uvs->GetDirectArray().GetCount());
    EXPECT_EQ((std::vector<int>{0, 1, 2, 2, 3, 0}), Items(uvs->GetIndexArray()));

    // The shape moves point 2 only.
    ASSERT_EQ(1, mesh->GetShapeCount());
    EXPECT_DOUBLE_EQ(2.0, mesh->GetShape(0)->GetControlPoints()[2][1]);
    // Point 3 is not in the shape's list and keeps the height it has in the mesh.
    EXPECT_DOUBLE_EQ(1.0, mesh->GetShape(0)->GetControlPoints()[3][1]);
}

// Each bad record must cost only itself: the read still succeeds, the rest of the model arrives,
// and the notification names what was dropped. What remains of an element differs by kind, from
// nothing at all to an element with empty arrays.
TEST_F(ReaderQmtContentTest, CountsAndIndicesThatDoNotFitArePassedOverAndReported)
{
    // Created before the read, so that it is there to collect what the reader reports.
    VQmtUserNotification* notification = VQmtUserNotification::Create(manager, VString(Path("log.txt").c_str()),
                                                                       VString("Import"));
    ASSERT_NE(nullptr, notification);
    const std::string path = Handwritten("bad.qmt", [](VQmt& file) {
        Records r{file};
        // A corner outside the points: no polygon at all.
        r.Block("Model", "Model::Outside", [&] {
            r.Doubles("Vertices", {0, 0, 0, 1, 0, 0, 1, 1, 0});
            // The complement of -10 is 9, but the model has only the points 0 to 2. The one bad
            // corner costs the whole polygon list, while the mesh itself is still made.
            r.Ints("PolygonVertexIndex", {0, 1, -10});
        });
        r.Block("Model", "Model::Box", [&] {
            SquareMesh(r);
            // One group too few; a colour index past the colours; a
            // material index past the materials; a UV index past the UVs;
            // a shape naming a point the mesh lacks; a link naming one.
            r.Ints("PolygonGroup", {5});
            r.Block("VertexColorInfo", nullptr, [&] {
                r.Text("MappingInformationType", "ByVertice");
                r.Doubles("Colors", {1, 0, 0, 1});
                // Three of the four indices are valid; the single 9 is enough to lose the colours.
                // The element stays in the layer with no colours in it.
                r.Ints("ColorIndex", {0, 0, 0, 9});
            });
            r.Block("Material", "Material::Only", [] {});
            r.Text("MaterialAssignation", "ByPolygon");
            // There is one material, so 3 is out of range. Here the list is kept and the bad entry
            // becomes 0, which gives {0, 0}.
            r.Ints("Materials", {0, 3});
            r.Block("Texture", "Texture::Wood", [] {});
            r.Block("GeometryUVInfo", nullptr, [&] {
                r.Text("MappingInformationType", "ByPolygon");
                r.Doubles("TextureUV", {0, 0, 1, 0});
                // Two UVs are written, so 40 is past the end. The UV element is still made, but
                // its index array is left empty.
                r.Ints("TextureVertexIndex", {0, 1, 1, 1, 0, 40});
            });
            r.Block("Shape", "Shape::Far", [&] {
                r.Ints("Indexes", {99});
                r.Doubles("Vertices", {0, 1, 0});
            });
            r.Block("Link", "Model::Box", [&] {
                // Point 77 does not exist. The skin is still created for the mesh, but no cluster
                // is added to it.
                r.Ints("Indexes", {0, 77});
                r.Doubles("Weights", {1, 1});
            });
        });
    });
    VQmtScene* target = Read(path);
    VQmtMesh* outside = Find(*target, "Outside")->GetMesh();
    ASSERT_NE(nullptr, outside);
    EXPECT_EQ(0, outside->GetPolygonCount());
    VQmtMesh* mesh = Find(*target, "Box")->GetMesh();
    ASSERT_NE(nullptr, mesh);
    // The list has one group for two polygons, so it is not used even for the first one: the group
    // stays 0 instead of 5.
    EXPECT_EQ(0, mesh->GetPolygonGroup(0));
    VQmtLayer* layer = mesh->GetLayer(0);
    ASSERT_NE(nullptr, layer);
    EXPECT_EQ(nullptr, layer->GetPolygonGroups());
    ASSERT_NE(nullptr, layer->GetVertexColors());
    EXPECT_EQ(0, layer->GetVertexColors()->GetDirectArray().GetCount());
    ASSERT_NE(nullptr, layer->GetMaterials());
    EXPECT_EQ((std::vector<int>{0, 0}), Items(layer->GetMaterials()->GetIndexArray()));
    ASSERT_NE(nullptr, layer->GetUVs(E::eDiffuseTextures));
    EXPECT_EQ(0, layer->GetUVs(E::eDiffuseTextures)->GetIndexArray().GetCount());
    EXPECT_EQ(0, mesh->GetShapeCount());
    ASSERT_EQ(1, mesh->GetDeformerCount(VQmtDeformer::eSKIN));
    EXPECT_EQ(0, static_cast<VQmtSkin*>(mesh->GetDeformer(0, VQmtDeformer::eSKIN))->GetClusterCount());
    // The order is that of the reports and not that of the file: Shape comes before Materials
    // although it is written after them. The short PolygonGroup list is dropped without an entry
    // here.
    EXPECT_EQ((std::vector<std::string>{"PolygonVertexIndex", "VertexColorInfo", "Shape", "Materials",
                                        "TextureVertexIndex", "Link"}),
              Details(*notification, 6305));
    // Destroyed by hand, after the details have been compared.
    VQmtUserNotification::Destroy(manager);
}

// In the object form the layer elements stand on their own and the layers refer to them by type
// and index. The test shows which element an index means when one of the elements before it does
// not count.
TEST_F(ReaderQmtContentTest, ObjectFormLayerElementsListTexturesOnlyWithIds)
{
    const std::string path = Handwritten("layers.qmt", [](VQmt& file) {
        Records r{file};
        r.Block("Definitions", nullptr, [&] { r.Text("ObjectType", "Model"); });
        r.Block("Objects", nullptr, [&] {
            // Written out by hand because this record has two texts, name and kind, ahead of its
            // block, and the Block helper writes at most one.
            file.FieldWriteBegin("Model");
            file.FieldWriteC("Model::Box");
            file.FieldWriteC("Mesh");
            file.FieldWriteBlockBegin();
            SquareMesh(r);
            // Without ids: not listed, so index 0 names the next one.
            r.IntBlock("LayerElementTexture", 0, [&] {
                r.Text("MappingInformationType", "AllSame");
                r.Text("ReferenceInformationType", "Direct");
            });
            r.IntBlock("LayerElementTexture", 1, [&] {
                r.Int("Version", 101);
                r.Text("Name", "Textures::Listed");
                r.Text("MappingInformationType", "AllSame");
                r.Text("ReferenceInformationType", "IndexToDirect");
                r.Text("BlendMode", "Add");
                // Below the valid range on purpose; it has to come back as 0.0.
                r.Double("TextureAlpha", -0.5);
                r.Ints("TextureId", {0});
            });
            for (int i = 0; i < 2; ++i) {
                r.IntBlock("LayerElementUV", i, [&] {
                    r.Text("MappingInformationType", "ByVertice");
                    // The two UV sets differ only in the last number, the V of point 3, which is 0
                    // in set 0 and 1 in set 1. That one value tells which of them a layer took.
                    r.Doubles("UV", {0, 0, 1, 0, 1, 1, 0, static_cast<double>(i)});
                });
            }
            r.IntBlock("Layer", 0, [&] {
                r.Int("Version", 100);
                r.Block("LayerElement", nullptr, [&] {
                    r.Text("Type", "LayerElementTexture");
                    // The element written with the number 0 has no ids and is not counted, so this
                    // 0 has to lead to the one named Listed, though that one was written with the
                    // number 1.
                    r.Int("TypedIndex", 0);
                });
            });
            r.IntBlock("Layer", 1, [&] {
                r.Int("Version", 100);
                r.Block("LayerElement", nullptr, [&] {
                    r.Text("Type", "LayerElementUV");
                    // Both UV sets count, so here index 1 is simply the second one.
                    r.Int("TypedIndex", 1);
                });
            });
            file.FieldWriteBlockEnd();
            file.FieldWriteEnd();
        });
    });
    VQmtScene* target = Read(path);
    VQmtNode* node = Find(*target, "Box");
    ASSERT_NE(nullptr, node);
    VQmtMesh* mesh = node->GetMesh();
    ASSERT_NE(nullptr, mesh);
    ASSERT_EQ(2, mesh->GetPolygonCount());
    // Two Layer records make two layers: the texture goes to the first and the UVs to the second.
    ASSERT_EQ(2, mesh->GetLayerCount());
    VQmtLayerElementTexture* textures = mesh->GetLayer(0)->GetTextures(E::eDiffuseTextures);
    ASSERT_NE(nullptr, textures);
    EXPECT_STREQ("Listed", textures->GetName());
    EXPECT_EQ(VQmtLayerElementTexture::eAdd, textures->GetBlendMode());
    EXPECT_DOUBLE_EQ(0.0, textures->GetAlpha());
    VQmtLayerElementUV* uvs = mesh->GetLayer(1)->GetUVs(E::eDiffuseTextures);
    ASSERT_NE(nullptr, uvs);
    // A 0 here would mean that the layer got the first UV set.
    EXPECT_DOUBLE_EQ(1.0, uvs->GetDirectArray().GetAt(3)[1]);
}

// Covers the two surface kinds that are not meshes. Both are 2 by 2, but the patch has three
// numbers a point and the nurb four, the last being the weight.
TEST_F(ReaderQmtContentTest, PatchesAndNurbsKeepTheirKnotsWeightsAndOrders)
{
    const std::string path = Handwritten("surfaces.qmt", [](VQmt& file) {
        Records r{file};
        r.Block("Model", "Model::Patch", [&] {
            r.Text("Type", "Patch");
            // Two texts in one record, for U and V, which the Text helper cannot write. The mixed
            // case shows that the names are matched without regard to it.
            file.FieldWriteBegin("PatchType");
            file.FieldWriteC("bspline");
            file.FieldWriteC("BEZIER");
            file.FieldWriteEnd();
            r.Ints("Dimensions", {2, 2});
            r.Ints("Closed", {1, 0});
            // Twelve numbers for 2 x 2 = 4 points, so no weights are given; each point is expected
            // to get the weight 1.
            r.Doubles("Points", {0, 0, 0, 1, 0, 0, 0, 1, 0, 1, 1, 0});
        });
        r.Block("Model", "Model::Nurb", [&] {
            r.Text("Type", "Nurb");
            r.Int("NurbVersion", 100);
            r.Ints("NurbOrder", {2, 2});
            file.FieldWriteBegin("Form");
            file.FieldWriteC("Closed");
            file.FieldWriteC("Open");
            file.FieldWriteEnd();
            r.Ints("Dimensions", {2, 2});
            // Sixteen numbers, four a point. Only the last point has a weight other than 1, so a
            // shifted read would be noticed.
            r.Doubles("Points", {0, 0, 0, 1, 1, 0, 0, 2, 0, 1, 0, 1, 1, 1, 0, 0.5});
            r.Ints("MultiplicityU", {1, 1});
            r.Ints("MultiplicityV", {1, 1});
            // U has five knots, one more than V. The four of V are its two points plus the order
            // 2; U is read as periodic, see below.
            r.Doubles("KnotVectorU", {0, 1, 2, 3, 4});
            r.Doubles("KnotVectorV", {0, 0, 1, 1});
        });
    });
    VQmtScene* target = Read(path);
    VQmtPatch* patch = Find(*target, "Patch")->GetPatch();
    ASSERT_NE(nullptr, patch);
    EXPECT_EQ(VQmtPatch::eBSpline, patch->GetUType());
    EXPECT_EQ(VQmtPatch::eBezier, patch->GetVType());
    EXPECT_TRUE(patch->GetUClosed());
    ASSERT_EQ(4, patch->GetControlPointsCount());
    EXPECT_DOUBLE_EQ(1.0, patch->GetControlPoints()[3][3]);
    VQmtNurb* nurb = Find(*target, "Nurb")->GetNurb();
    ASSERT_NE(nullptr, nurb);
    // Version 100 reads "Closed" as periodic.
    EXPECT_EQ(VQmtNurb::ePeriodic, nurb->GetUType());
    EXPECT_EQ(VQmtNurb::eOpen, nurb->GetVType());
    EXPECT_EQ(2u, nurb->GetUOrder());
    ASSERT_EQ(4, nurb->GetControlPointsCount());
    EXPECT_DOUBLE_EQ(0.5, nurb->GetControlPoints()[3][3]);
    ASSERT_EQ(4, nurb->GetVKnotCount());
    // The last of the V knots, to see that the whole vector arrived and not just its length.
    EXPECT_DOUBLE_EQ(1.0, nurb->GetVKnotVector()[3]);
}

// One file with a camera, a light and the scene-wide blocks. Many of the values are chosen so that
// the reader has to convert, limit or choose between them, and a plain copy would fail the checks.
TEST_F(ReaderQmtContentTest, CamerasLightsAndSceneSettingsOfTheModelForm)
{
    VQmtUserNotification* notification = VQmtUserNotification::Create(manager, VString(Path("log.txt").c_str()),
                                                                       VString("Import"));
    const std::string path = Handwritten("settings.qmt", [](VQmt& file) {
        Records r{file};
        r.Block("Model", "Model::Cam", [&] {
            // The model's own version, then the camera's.
            r.Int("Version", 232);
            r.Text("Type", "Camera");
            r.Int("Version", 116);
            r.Int("Type", 1);
            // Height comes before width in the file, and the two differ, so reading them the wrong
            // way round would be seen.
            r.Ints("AspectH", {480});
            r.Ints("AspectW", {640});
            r.Int("AspectType", 2);
            r.Text("FormatName", "640x480");
            r.Text("ApertureFormat", "");
            // A near plane of 0 is not kept; the camera is expected to have 0.001 instead.
            r.Double("NearPlane", 0.0);
            // The record named Aperture holds an angle here and ends up in the FieldOfView
            // property.
            r.Double("Aperture", 45.0);
            // Turning this off has to turn the camera's UseRealTimeDOFAndAA property on, so the
            // value is inverted on the way.
            r.Block("CameraAndLens", nullptr, [&] { r.Int("UseOverSamplingTime", 0); });
        });
        r.Block("Model", "Model::Lamp", [&] {
            r.Text("Type", "Light");
            r.Int("LightTypeVersion", 202);
            r.Doubles("Color", {1, 0.5, 0});
            r.Int("LightType", 2);
        });
        r.Block("GoboManager", nullptr, [&] {
            r.Block("Gobo", nullptr, [&] {
                // A gobo is described here by name and tied to a light further down by the
                // LightGobo record, which names both. The light then gets the path and the draw
                // flags.
                r.Text("GoboName", "Gobo::Stars");
                r.Text("GoboPath", "stars.tif");
                r.Ints("DrawComponent", {1, 0, 1});
            });
            // A second gobo of the same name, without a path. The light still has to report
            // stars.tif, so the first one is the one that counts.
            r.Block("Gobo", nullptr, [&] { r.Text("GoboName", "Gobo::Stars"); });
            file.FieldWriteBegin("LightGobo");
            file.FieldWriteC("Model::Lamp");
            file.FieldWriteC("Gobo::Stars");
            file.FieldWriteEnd();
        });
        r.Block("FogOptions", nullptr, [&] {
            // The record's name is spelled this way, and with this spelling the fog is expected to
            // be on after the read.
            r.Int("FlogEnable", 1);
            r.Double("FogDensity", 0.25);
        });
        r.Block("ShadowPlanes", nullptr, [&] {
            // Three planes follow, one more than announced. Only two may arrive, so the count
            // limits what is taken.
            r.Int("Count", 2);
            for (int i = 0; i < 3; ++i)
                r.Doubles("Plane", {0, 0, 0, 0, 1, 0, 1});
            r.Int("UseShadow", 1);
        });
        r.Block("Settings", nullptr, [&] {
            // Both records name the same producer camera with different zooms, 3 and 9, so the
            // result tells which was used.
            r.Block("Camera", "Model::Producer Top", [&] { r.Double("CameraOrthoZoom", 3.0); });
            r.Block("Camera", "Model::Producer Top", [&] { r.Double("CameraOrthoZoom", 9.0); });
            r.Block("TimeMarker", "Marker::Start", [&] { r.Int("Loop", 1); });
        });
    });
    VQmtScene* target = Read(path);
    VQmtCamera* camera = Find(*target, "Cam")->GetCamera();
    ASSERT_NE(nullptr, camera);
    EXPECT_DOUBLE_EQ(640.0, camera->GetAspectWidth());
    EXPECT_DOUBLE_EQ(480.0, camera->GetAspectHeight());
    EXPECT_EQ(VQmtCamera::eFixedResolution, camera->GetAspectRatioMode());
    // Compared as plain numbers: the name 640x480 has to give 6, and the empty aperture format
    // below has to give 4.
    EXPECT_EQ(6, static_cast<int>(camera->GetFormat()));
    EXPECT_EQ(4, static_cast<int>(camera->GetApertureFormat()));
    EXPECT_DOUBLE_EQ(0.001, camera->GetNearPlane());
    EXPECT_DOUBLE_EQ(45.0, Double(*camera, "FieldOfView"));
    // Starts as false so that a property which leaves it untouched fails the check.
    bool realTime = false;
    camera->FindProperty("UseRealTimeDOFAndAA").Get(&realTime, eQmtBool);
    EXPECT_TRUE(realTime);

    VQmtLight* light = Find(*target, "Lamp")->GetLight();
    ASSERT_NE(nullptr, light);
    // The light has a colour but no intensity record, and 0 is what it is expected to end with.
    EXPECT_DOUBLE_EQ(0.0, light->Intensity.Get());
    EXPECT_EQ(VQmtLight::eSpot, light->GetLightType());
    EXPECT_STREQ("stars.tif", light->GetFileName());
    EXPECT_TRUE(light->DrawGroundProjection.Get());
    EXPECT_FALSE(light->DrawVolumetricLight.Get());

    VQmtGlobalLightSettings* lights = target->GetGlobalLightSettings();
    EXPECT_TRUE(lights->GetFogEnable());
    EXPECT_DOUBLE_EQ(0.25, lights->GetFogDensity());
    EXPECT_EQ(2, lights->GetShadowPlaneCount());
    EXPECT_EQ(1, target->GetGlobalTimeSettings()->GetTimeMarkerCount());
    // The first record of a producer camera counts; the second is reported.
    EXPECT_DOUBLE_EQ(3.0, Double(*target->GetGlobalCameraSettings()->GetCameraProducerTop(), "OrthoZoom"));
    EXPECT_EQ(std::vector<std::string>{"Producer Top"}, Details(*notification, 6306));
    VQmtUserNotification::Destroy(manager);
}

// Two models each carry their own copy of one material and one texture, the media section names
// one clip twice, and two poses follow. The first part checks that equal objects are merged, the
// second how the kind of a pose decides about local matrices.
TEST_F(ReaderQmtContentTest, MediaDuplicatesAndPosesOfTheModelForm)
{
    const std::string path = Handwritten("shading.qmt", [&](VQmt& file) {
        Records r{file};
        // The names carry the class prefix here; the checks further down look for A and B without
        // it.
        for (const char* name : {"Model::A", "Model::B"}) {
            r.Block("Model", name, [&] {
                SquareMesh(r);
                r.Block("Material", "Material::Red", [&] { r.Doubles("Diffuse", {1, 0, 0}); });
                r.Text("MaterialAssignation", "AllSame");
                r.Ints("Materials", {0});
                // The texture names only its clip and no file. The file name has to come from the
                // clip of that name in the Media block, which is written later.
                r.Block("Texture", "Texture::Wood", [&] { r.Text("Media", "Video::WoodClip"); });
            });
        }
        r.Block("Media", nullptr, [&] {
            r.Block("Video", nullptr, [&] {
                r.Block("Video", "Video::WoodClip", [&] {
                    r.Text("Type", "Clip");
                    r.Text("Filename", "wood.png");
                });
                // A second clip of the name is passed over.
                r.Block("Video", "Video::WoodClip", [&] {
                    r.Text("Type", "Clip");
                    r.Text("Filename", "other.png");
                });
            });
        });
        r.Block("SceneGenericPersistence", nullptr, [&] {
            r.Block("Pose", "Pose::Bind", [&] {
                r.Text("Type", "BindPose");
                // Announces three nodes, but only two follow. The pose is expected to have the two
                // entries that are really there.
                r.Int("NbPoseNodes", 3);
                for (const char* node : {"A", "B"}) {
                    r.Block("PoseNode", nullptr, [&] {
                        r.Text("Node", node);
                        // Marks the matrix as local, as the rest pose below does too. The bind
                        // pose is expected to ignore it, the rest pose to keep it.
                        r.Int("Local", 1);
                    });
                }
            });
            r.Block("Pose", "Pose::Rest", [&] {
                r.Text("Type", "RestPose");
                r.Int("NbPoseNodes", 1);
                r.Block("PoseNode", nullptr, [&] {
                    r.Text("Node", "A");
                    r.Int("Local", 1);
                });
            });
        });
    });
    VQmtScene* target = Read(path);
    // One texture and one material are left; both meshes use them.
    ASSERT_EQ(1, target->GetTextureCount());
    ASSERT_EQ(1, target->GetMaterialCount());
    VQmtTexture* wood = target->GetTexture(0);
    // The clip's name, beside the scene file (the first clip of the name).
    const std::string file(wood->GetFileName());
    const std::string expected = Path("wood.png");
    // Only the end of the name is compared, so something may stand in front of the path. The size
    // is tested first because the subtraction would wrap round for a name shorter than the
    // expected one.
    EXPECT_TRUE(file.size() >= expected.size() && file.compare(file.size() - expected.size(), expected.size(),
                                                                expected) == 0)
        << file;
    for (const char* name : {"A", "B"}) {
        VQmtNode* node = Find(*target, name);
        ASSERT_NE(nullptr, node);
        // The pointers are compared, so an equal but separate copy would not pass.
        EXPECT_EQ(target->GetMaterial(0), node->GetMaterial(0)) << name;
        VQmtLayerElementTexture* textures = node->GetMesh()->GetLayer(0)->GetTextures(E::eDiffuseTextures);
        ASSERT_NE(nullptr, textures);
        EXPECT_EQ(std::vector<VQmtTexture*>{wood}, Items(textures->GetDirectArray())) << name;
    }
    ASSERT_EQ(2, target->GetPoseCount());
    VQmtPose* bind = target->GetPose(0);
    EXPECT_TRUE(bind->GetIsBindPose());
    ASSERT_EQ(2, bind->GetEntryCount());
    EXPECT_FALSE(bind->IsLocalMatrix(0));
    VQmtPose* rest = target->GetPose(1);
    EXPECT_FALSE(rest->GetIsBindPose());
    ASSERT_EQ(1, rest->GetEntryCount());
    EXPECT_TRUE(rest->IsLocalMatrix(0));
}

// The copies of one material that models each carry become one material,
// and every material element of the models names that one (none keeps a
// copy that was destroyed): elements of an index into the node's
// materials and direct ones (a "Materials" record without an assignation).
TEST_F(ReaderQmtContentTest, EqualMaterialsOfTheModelsBecomeOneThatEveryMaterialElementNames)
{
    // The empty string stands for leaving the assignation record out altogether, not for writing
    // an empty one.
    for (const char* assignation : {"AllSame", ""}) {
        SCOPED_TRACE(*assignation != '\0' ? assignation : "no assignation");
        // Both passes write to the same name; the second file replaces the first after that one
        // has been read.
        const std::string path = Handwritten("materials.qmt", [&](VQmt& file) {
            Records r{file};
            for (const char* name : {"Model::A", "Model::B", "Model::C"}) {
                r.Block("Model", name, [&] {
                    SquareMesh(r);
                    r.Block("Material", "Material::Red", [&] { r.Doubles("Diffuse", {1, 0, 0}); });
                    if (*assignation != '\0')
                        r.Text("MaterialAssignation", assignation);
                    r.Ints("Materials", {0});
                });
            }
        });
        VQmtScene* target = Read(path);
        ASSERT_EQ(1, target->GetMaterialCount());
        VQmtSurfaceMaterial* red = target->GetMaterial(0);
        for (const char* name : {"A", "B", "C"}) {
            SCOPED_TRACE(name);
            VQmtNode* node = Find(*target, name);
            ASSERT_NE(nullptr, node);
            ASSERT_EQ(1, node->GetMaterialCount());
            EXPECT_EQ(red, node->GetMaterial(0));
            VQmtLayerElementMaterial* element = node->GetMesh()->GetLayer(0)->GetMaterials();
            ASSERT_NE(nullptr, element);
            // With AllSame the element refers to its material by index; without an assignation it
            // is a direct element. Both kinds hold pointers to materials, and the merging has to
            // update both.
            EXPECT_EQ(*assignation != '\0' ? E::eIndexToDirect : E::eDirect, element->GetReferenceMode());
            // The element must hold the very material that the scene kept, exactly once.
            EXPECT_EQ(std::vector<VQmtSurfaceMaterial*>{red}, Items(element->GetDirectArray()));
        }
    }
}

namespace {
VTime Frames(int frames)
{
    VTime time;
    // Thirty frames a second, so frame 10 is a third of a second and frame 30 one second. Keys and
    // expected times both come from here and so are rounded alike.
    time.SetSecondDouble(frames / 30.0);
    return time;
}
} // namespace

// The channels are not typed in by hand but stored from real curves of a node in the test's own
// scene. The same content is then read from the take's block, from a take file beside the scene,
// and from the block again when the named take file does not exist.
TEST_F(ReaderQmtContentTest, TakesReadTheirChannelsAndPutTheTimeWarpsInForceBack)
{
    // The channels of a take of a node of the test's own scene, keyed at
    // frames 0 and 10.
    VQmtNode* box = VQmtNode::Create(scene, "Box");
    ASSERT_TRUE(scene->GetRootNode()->AddChild(box));
    // A string of its own because the take functions are given a pointer to characters that are
    // not const, which a literal cannot provide.
    std::string walk("Walk");
    ASSERT_TRUE(scene->CreateTake(&walk[0]));
    // The true asks for the curve node to be created for this take. The reads further down pass
    // false, so that they find only what the file brought.
    VFCurveNode* translation = box->LclTranslation.GetVFCurveNode(true, "Walk");
    ASSERT_NE(nullptr, translation);
    ASSERT_GT(translation->GetCount(), 0);
    VFCurve* x = translation->Get(0)->FCurveGet();
    ASSERT_NE(nullptr, x);
    x->KeySet(x->KeyAdd(Frames(0)), Frames(0), 1.0f, kVFCURVE_INTERPOLATION_LINEAR);
    x->KeySet(x->KeyAdd(Frames(10)), Frames(10), 5.0f, kVFCURVE_INTERPOLATION_LINEAR);
    // The take has to be the current one, as the next line gets the root of the channels from the
    // node's current take.
    ASSERT_TRUE(box->SetCurrentTakeNode(&walk[0]));
    VFCurveNode* takeRoot = box->GetCurrentTakeNode()->GetVFCurveNode();
    // Used in two places: nested in a take's block, and as the whole content of the separate file
    // walk.qmt. That keeps the two the same, so one set of checks fits both.
    const auto channels = [&](VQmt& file) {
        Records{file}.Block("Model", "Model::Box", [&] {
            for (int i = 0; i < takeRoot->GetCount(); ++i)
                takeRoot->Get(i)->QmtStore(&file, false, true, true, "Channel", true, true);
        });
    };
    // The take's content in the take's block, or in a take file beside
    // the scene file (the block then holds nothing of it).
    const auto takes = [&](VQmt& file, const char* takeFile, bool inBlock) {
        Records r{file};
        // An empty model, so that the scene has a node of the name the take's channels refer to.
        r.Block("Model", "Model::Box", [] {});
        r.Block("Takes", nullptr, [&] {
            r.Text("Current", "Walk");
            r.Block("Take", "Walk", [&] {
                if (takeFile != nullptr)
                    r.Text("FileName", takeFile);
                if (inBlock)
                    channels(file);
            });
        });
    };
    // The take file that the scene file beside.qmt names. It must exist before that one is read.
    Handwritten("walk.qmt", channels);
    const std::string inBlock = Handwritten("takes.qmt", [&](VQmt& file) { takes(file, nullptr, true); });
    const std::string beside = Handwritten("beside.qmt", [&](VQmt& file) { takes(file, "walk.qmt", false); });
    // Files of this age embed their media: a take file that does not open
    // leaves the content to the block.
    const std::string missing =
        Handwritten("missing.qmt", [&](VQmt& file) { takes(file, "nowhere/walk.qmt", true); });
    // Leaves the node without a current take once the files are written.
    box->SetCurrentTakeNode(0);

    // Whatever set of time warps is in force before a read is in force
    // after it.
    VSet* before = VFCurve_GetTWSet();
    for (const std::string& path : {inBlock, beside, missing}) {
        VQmtScene* target = Read(path);
        // Checked after each read, because a set left behind by one would otherwise pass unnoticed
        // into the next.
        EXPECT_EQ(before, VFCurve_GetTWSet());
        VQmtNode* read = Find(*target, "Box");
        ASSERT_NE(nullptr, read);
        ASSERT_NE(nullptr, target->GetTakeInfo("Walk")) << path;
        VFCurveNode* readTranslation = read->LclTranslation.GetVFCurveNode(false, "Walk");
        ASSERT_NE(nullptr, readTranslation);
        VFCurve* readX = readTranslation->Get(0)->FCurveGet();
        ASSERT_NE(nullptr, readX);
        // Two keys and not four or none: the content was taken from one place only, and the checks
        // below pin the second key to value 5 at frame 10.
        ASSERT_EQ(2, readX->KeyGetCount()) << path;
        EXPECT_FLOAT_EQ(5.0f, readX->KeyGetValue(1));
        EXPECT_EQ(Frames(10).Get(), readX->KeyGetTime(1).Get());
    }

    // A take file named by an absolute name or through "..", even one that
    // leads back into the folder, and one that is no regular file (a FIFO
    // would block the read for ever) are not opened: the take's content is
    // the block's, here none.
    ASSERT_EQ(0, mkfifo(Path("walk.fifo").c_str(), 0600));
    // For a folder "/tmp/q" this is "../q/walk.qmt". It leads to the same file that the plain name
    // opened above, so a refusal can only come from the way it is written.
    const std::string back = "../" + folder.substr(folder.find_last_of('/') + 1) + "/walk.qmt";
    for (const std::string& name : {back, Path("walk.qmt"), std::string("walk.fifo")}) {
        SCOPED_TRACE(name);
        // The block holds nothing of the take here, so any key found afterwards must have come
        // from the refused file.
        const std::string path = Handwritten("refused.qmt", [&](VQmt& file) { takes(file, name.c_str(), false); });
        alarm(60); // a read that blocks ends the test program
        VQmtScene* target = Read(path);
        alarm(0);
        VQmtNode* read = Find(*target, "Box");
        ASSERT_NE(nullptr, read);
        VFCurveNode* readTranslation = read->LclTranslation.GetVFCurveNode(false, "Walk");
        VFCurve* readX = readTranslation != nullptr && readTranslation->GetCount() > 0
                             ? readTranslation->Get(0)->FCurveGet()
                             : nullptr;
        // Either outcome is right: no curve at all, or a curve without keys.
        EXPECT_TRUE(readX == nullptr || readX->KeyGetCount() == 0);
    }
}

namespace {
// A file of the model form whose node "Box" has, in take "Walk", an X
// translation keyed from 0 at frame 0 to 30 at frame 30 under a time warp
// that plays frames 0 to 4 at twice the speed; the take's block holds the
// warp ("TimeWarps") and the channels that name it.
typedef std::function<std::string(const std::string&, const std::function<void(VQmt&)>&, bool)> WriteFile;

// The handwritten parameter is the fixture's own writer, passed in because this function stands
// outside the class. It adds the node, take and warp to the given scene and leaves them there, so
// a second call needs a fresh scene.
std::string WriteWarpedTake(const WriteFile& handwritten, VQmtScene& scene, const std::string& name, bool binary)
{
    VQmtNode* box = VQmtNode::Create(&scene, "Box");
    scene.GetRootNode()->AddChild(box);
    std::string walk("Walk");
    scene.CreateTake(&walk[0]);
    VFCurveNode* translation = box->LclTranslation.GetVFCurveNode(true, "Walk");
    VFCurve* x = translation->Get(0)->FCurveGet();
    x->KeySet(x->KeyAdd(Frames(0)), Frames(0), 0.0f, kVFCURVE_INTERPOLATION_LINEAR);
    x->KeySet(x->KeyAdd(Frames(30)), Frames(30), 30.0f, kVFCURVE_INTERPOLATION_LINEAR);
    VSet* warps = scene.AddTakeTimeWarpSet("Walk");
    VFCurveNode* warp = VFCurveNodeCreate("Warp", static_cast<VDataType*>(nullptr));
    warp->FCurveSet(VFCurveCreate(), true);
    VFCurve* warpCurve = warp->FCurveGet();
    for (int frame : {0, 4})
        warpCurve->KeySet(warpCurve->KeyAdd(Frames(frame)), Frames(frame), 2.0f * frame / 30.0f,
                          kVFCURVE_INTERPOLATION_LINEAR);
    warp->ReferenceAdd(); // the set's hold
    // The id 1 is the one the TW record below carries, and it is how the channels in the file name
    // their warp.
    warps->Add(1, reinterpret_cast<VSet::ValueType>(warp));
    translation->TimeWarpSet(warp);
    box->SetCurrentTakeNode(&walk[0]);
    VFCurveNode* takeRoot = box->GetCurrentTakeNode()->GetVFCurveNode();
    // A channel writes the id of its warp in the set in force.
    VSet* before = VFCurve_GetTWSet();
    // The set has to be in force while the file is written and is put back right after. It is
    // global state, and later reads compare against it.
    VFCurve_SetTWSet(warps);
    const std::string path = handwritten(
        name,
        [&](VQmt& file) {
            Records r{file};
            // The node is declared before the takes, without any content.
            r.Block("Model", "Model::Box", [] {});
            r.Block("Takes", nullptr, [&] {
                r.Text("Current", "Walk");
                r.Block("Take", "Walk", [&] {
                    r.Block("TimeWarps", nullptr, [&] {
                        r.Int("Version", 100);
                        // Stores the warp's own curve. The last flag is false here and true for
                        // the channels below.
                        r.IntBlock("TW", 1, [&] { warp->QmtStore(&file, false, true, true, "Channel", true, false); });
                    });
                    r.Block("Model", "Model::Box", [&] {
                        for (int i = 0; i < takeRoot->GetCount(); ++i)
                            takeRoot->Get(i)->QmtStore(&file, false, true, true, "Channel", true, true);
                    });
                });
            });
        },
        binary);
    VFCurve_SetTWSet(before);
    box->SetCurrentTakeNode(0);
    return path;
}
} // namespace

// With the merge option the channel under the warp becomes plain keys that
// give, at every frame of the warp, the value the warped channel has.
TEST_F(ReaderQmtContentTest, MergingATakesTimeWarpGivesPlainKeysOfTheSameValues)
{
    for (bool binary : {true, false}) {
        SCOPED_TRACE(binary ? "binary" : "ascii");
        // Each form gets a file name of its own, so the binary and the ascii file do not replace
        // each other.
        const std::string path = WriteWarpedTake(Writer(), *scene, binary ? "warp_binary.qmt" : "warp_ascii.qmt", binary);
        VQmtScene* asRead = Read(path);
        // The same file is read twice and only this option differs, so the first scene serves as
        // the reference for the second.
        VQmtScene* merged = Read(path, [](VQmtStreamOptions& options) {
            bool merge = true;
            options.GetOption("MERGE LAYER AND TIMEWARP").Set(&merge, eQmtBool);
        });
        ASSERT_NE(nullptr, Find(*asRead, "Box"));
        ASSERT_NE(nullptr, Find(*merged, "Box"));
        VFCurveNode* plain = Find(*asRead, "Box")->LclTranslation.GetVFCurveNode(false, "Walk");
        VFCurveNode* baked = Find(*merged, "Box")->LclTranslation.GetVFCurveNode(false, "Walk");
        ASSERT_NE(nullptr, plain);
        ASSERT_NE(nullptr, baked);
        // As written: the two keys under the warp.
        ASSERT_NE(nullptr, plain->TimeWarpGet());
        EXPECT_EQ(2, plain->Get(0)->FCurveGet()->KeyGetCount());
        // Merged: a key per plot period over the warp's span, cubic.
        VFCurve* bakedX = baked->Get(0)->FCurveGet();
        const long long period = VFCURVE_GetPlotPeriod().Get();
        ASSERT_GT(period, 0);
        // The division rounds up. With a span of 41 and a period of 10 it is (41 + 9) / 10 = 5
        // keys, at 0, 10, 20, 30 and 40. When the span is an exact multiple, the end itself gets
        // no key.
        EXPECT_EQ(static_cast<int>((Frames(4).Get() + period - 1) / period), bakedX->KeyGetCount());
        // Frame 4 is left out, as the keys cover the span only up to its end.
        for (int frame = 0; frame < 4; ++frame) {
            SCOPED_TRACE(frame);
            std::vector<double> values(static_cast<size_t>(plain->GetEvaluateValueCount() + 4));
            plain->GeneralEvaluate(values.data(), Frames(frame));
            // The curve runs from 0 to 30 over 30 frames, so its value equals the frame. At twice
            // the speed frame 3 shows 6. This checks the warped channel itself before the merged
            // one is held against it.
            EXPECT_NEAR(2.0 * frame, values[0], 1e-3);
            EXPECT_NEAR(values[0], bakedX->Evaluate(Frames(frame)), 1e-3);
        }
        // The next form is written from a scene of its own.
        scene->Destroy();
        // The new scene goes into the fixture's own member, so the code that uses it afterwards
        // finds a living one.
        scene = VQmtScene::Create(manager, "Scene");
    }
}

// A read that breaks off anywhere in a take, also inside its time warps or
// channels, puts back the time-warp set that was in force before it.
TEST_F(ReaderQmtContentTest, ATakeReadThatBreaksOffPutsTheTimeWarpsInForceBack)
{
    const std::string path = WriteWarpedTake(Writer(), *scene, "whole.qmt", true);
    std::ifstream in(path, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Makes sure there is a real file to cut; a handful of bytes would prove nothing.
    ASSERT_GT(bytes.size(), 64u);
    // A set of the test's own, so its address cannot be confused with a set that a read puts in
    // force. It is a local, so the earlier one must be back before the test ends.
    VSet inForce;
    VSet* before = VFCurve_GetTWSet();
    VFCurve_SetTWSet(&inForce);
    int failed = 0;
    // Starts at half the length to cut towards the end of the file, where the takes are written.
    // Steps of three bytes move the cut through the records without a read for each single byte.
    for (size_t length = bytes.size() / 2; length <= bytes.size(); length += 3) {
        SCOPED_TRACE(length);
        std::string reason;
        failed += ReadCut(bytes, length, reason) ? 0 : 1;
        EXPECT_EQ(&inForce, VFCurve_GetTWSet());
        // Set again even if the check has just failed, so that one bad length does not make the
        // following ones fail too.
        VFCurve_SetTWSet(&inForce);
    }
    VFCurve_SetTWSet(before);
    // Some of the cut files fail to read; the whole one reads.
    EXPECT_GT(failed, 0);
}

// A binary file cut short fails with what was cut and where, not only
// with "File is corrupted".
TEST_F(ReaderQmtContentTest, ACutBinaryFileSaysWhereItWasCut)
{
    const std::string path = WriteWarpedTake(Writer(), *scene, "whole.qmt", true);
    std::ifstream in(path, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_GT(bytes.size(), 64u);
    int failed = 0;
    // Cuts at 1 to 39 fortieths, so the whole file is never among them. A file of 4000 bytes is
    // cut at 100, 200 and so on up to 3900.
    for (int step = 1; step < 40; ++step) {
        const size_t length = bytes.size() * static_cast<size_t>(step) / 40;
        SCOPED_TRACE(length);
        std::string reason;
        // A cut does not have to make the read fail, so only the failures are looked at and
        // counted.
        if (!ReadCut(bytes, length, reason)) {
            ++failed;
            // "File is corrupted: " and what, where.
            EXPECT_EQ(reason.rfind("File is corrupted: ", 0), 0u) << reason;
            EXPECT_NE(reason.find(" byte "), std::string::npos) << reason;
        }
    }
    // Without a single failure the checks in the loop would never have run and the test would pass
    // without having tested anything.
    EXPECT_GT(failed, 0);
}

// Three characters are written: an empty one, a full one named Hero, and one that takes Hero as
// its input. The solver parameter is looked up at run time, so the test does not depend on a
// particular name in the character's table.
TEST_F(ReaderQmtContentTest, CharactersOfTheModelFormWithLinksControlSetsAndInputs)
{
    // A solver parameter the characters know, with its property.
    VQmtCharacter* probe = nullptr;
    {
        const int index = scene->CreateCharacter("Probe");
        probe = scene->GetCharacter(index);
    }
    ASSERT_NE(nullptr, probe);
    const char* valueName = nullptr;
    const char* modeName = nullptr;
    VQmtCharacter::kCharacterPropertyUnit unit{};
    int component = 0;
    const char* solverName = nullptr;
    int row = 0;
    // Stops at the first row that has both names and a property of type double. If there is none,
    // row ends equal to the count and the assertion after the loop stops the test.
    for (; row < VQmtCharacter::GetPropertyInfoCount(); ++row) {
        probe->GetPropertyInfo(valueName, modeName, unit, component, solverName, row);
        if (valueName != nullptr && solverName != nullptr &&
            probe->FindProperty(valueName).GetPropertyDataType().GetType() == eQmtDouble)
            break;
    }
    ASSERT_LT(row, VQmtCharacter::GetPropertyInfoCount());
    const std::string solver(solverName);
    const std::string property(valueName);

    const std::string path = Handwritten("characters.qmt", [&](VQmt& file) {
        Records r{file};
        for (const char* name : {"Model::Pelvis", "Model::Spine"})
            r.Block("Model", name, [&] { r.Text("Type", "Null"); });
        // Has no name and no content, yet it counts. It puts Hero at index 1, which the last
        // character refers to, and it takes the default name first, so the last one becomes
        // Character1.
        r.Block("CHARACTER", nullptr, [] {});
        r.Block("CHARACTER", nullptr, [&] {
            r.Text("CONSTRAINT", "Character::Hero");
            r.Int("INPUTOUTPUTTYPE", 2);
            r.Block("BASE", nullptr, [&] {
                r.Block("LINK", "Hips", [&] {
                    r.Text("MODEL", "Model::Pelvis");
                    // The X offset of the link, expected back as the first component of the link's
                    // translation offset.
                    r.Double("TOFFSETX", 2.5);
                });
            });
            r.Block("FILTERSET", nullptr, [&] {
                r.Block("PARAM", nullptr, [&] {
                    r.Text("NAME", solver.c_str());
                    r.Double("VALUE", 1.0);
                    // VALUE and VALUE0 differ so that the result shows which one is used: the
                    // property has to be 0.75.
                    r.Double("VALUE0", 0.75);
                    r.Double("MAX", 5.0);
                });
            });
            r.Block("CONTROLSET", nullptr, [&] {
                r.Int("TYPE", 1);
                r.Block("REFERENCE", nullptr, [&] { r.Text("MODEL", "Model::Pelvis"); });
                r.Block("EFFECTOR", nullptr, [&] {
                    r.Block("LINK", nullptr, [&] {
                        r.Text("NAME", "HipsEffector");
                        r.Text("MODEL", "Model::Spine");
                    });
                });
            });
        });
        r.Block("CHARACTER", nullptr, [&] {
            r.Int("INPUTOUTPUTTYPE", 1);
            // Counts the characters from 0, the empty one included, so 1 is Hero.
            r.Int("CHARACTERINDEX", 1);
        });
    });
    VQmtScene* target = Read(path);
    ASSERT_EQ(3, target->GetCharacterCount());
    VQmtCharacter* first = target->GetCharacter(0);
    VQmtCharacter* hero = target->GetCharacter(1);
    VQmtCharacter* third = target->GetCharacter(2);
    EXPECT_STREQ("Character", first->GetName());
    EXPECT_STREQ("Hero", hero->GetName());
    EXPECT_STREQ("Character1", third->GetName());

    VQmtNode* pelvis = Find(*target, "Pelvis");
    VQmtCharacter::ECharacterGroupId group = 0;
    int index = -1;
    // The link is reached in two steps: the name gives a group and an index, and these give the id
    // under which the character keeps it.
    ASSERT_TRUE(VQmtCharacter::FindCharacterGroupIndexByName("Hips", true, group, index));
    VQmtCharacterLink link;
    ASSERT_TRUE(hero->GetCharacterLink(VQmtCharacter::GetCharacterGroupElementByIndex(group, index), &link));
    EXPECT_EQ(pelvis, link.mNode);
    EXPECT_DOUBLE_EQ(2.5, link.mTOffset[0]);
    EXPECT_DOUBLE_EQ(0.75, Double(*hero, property.c_str()));

    // The control set drives the character through a plug of its own.
    EXPECT_EQ(VQmtControlSet::eFkIk, hero->GetControlSet().GetType());
    VQmtEffector effector;
    ASSERT_TRUE(hero->GetControlSet().GetEffector(VQmtControlSet::GetEffectorNodeId("HipsEffector"), &effector));
    EXPECT_EQ(Find(*target, "Spine"), effector.mNode);
    ASSERT_EQ(1, target->GetControlSetPlugCount());
    EXPECT_STREQ("Hero_Ctrl", target->GetControlSetPlug(0)->GetName());
    // Hero's input is the plug that was made for its control set; the third character's input is
    // Hero itself.
    EXPECT_EQ(target->GetControlSetPlug(0), hero->GetInputObject());
    EXPECT_EQ(hero, third->GetInputObject());
    EXPECT_EQ(nullptr, first->GetInputObject());
}

// Two cameras use the texture of a mesh as their background and a third has none. The texture must
// be found by name and shared, not created again.
TEST_F(ReaderQmtContentTest, OldCameraBackgroundsLinkTheirTexture)
{
    // A camera older than the media section names its background texture;
    // a texture of that name is linked once, whatever the camera names it.
    const std::string path = Handwritten("background.qmt", [&](VQmt& file) {
        Records r{file};
        r.Block("Model", "Model::Box", [&] {
            SquareMesh(r);
            r.Block("Texture", "Texture::Wood", [] {});
        });
        for (const char* name : {"Model::Cam", "Model::Other"}) {
            r.Block("Model", name, [&] {
                r.Text("Type", "Camera");
                r.Int("Version", 150);
                // The name is given without the class prefix, while the mesh writes it as
                // Texture::Wood.
                r.Text("BackgroundTexture", "Wood");
                if (std::string(name) == "Model::Cam")
                    r.Text("VideoClipTexture", "Wood");
            });
        }
        r.Block("Model", "Model::Plain", [&] { r.Text("Type", "Camera"); });
    });
    VQmtScene* target = Read(path);
    // The cameras add no texture of their own; the one from the mesh is still the only one.
    ASSERT_EQ(1, target->GetTextureCount());
    VQmtTexture* wood = target->GetTexture(0);
    for (const char* name : {"Cam", "Other"}) {
        SCOPED_TRACE(name);
        VQmtCamera* camera = Find(*target, name)->GetCamera();
        ASSERT_NE(nullptr, camera);
        EXPECT_EQ(wood, camera->GetBackgroundTexture());
        // The first camera names the texture in two records, and a link for each of them would
        // give 2 here.
        EXPECT_EQ(1, camera->FindProperty("BackgroundTexture").GetSrcObjectCount());
    }
    // A camera without a background has no background property.
    VQmtCamera* plain = Find(*target, "Plain")->GetCamera();
    ASSERT_NE(nullptr, plain);
    EXPECT_FALSE(plain->FindProperty("BackgroundTexture").IsValid());
}
