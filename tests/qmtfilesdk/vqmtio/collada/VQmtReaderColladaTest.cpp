/*
 * Runs COLLADA documents through the reader and checks what comes out: the scene, the text of the
 * messages and the error. The documents are fixture files or strings put together in the tests,
 * where Document wraps libraries and nodes and Triangle supplies a small geometry. Read and
 * ReadText work on the scene that the fixture holds, and Find looks nodes up there, so a test that
 * reads several documents and counts or names nodes replaces that scene between reads. The
 * messages text is that of the latest read; some tests depend on an earlier warning being gone
 * from it. The local helpers turn layer arrays, curves and message text into values that can be
 * compared directly, and build the large nested documents.
 */
#include "ColladaFixture.h"

#include "animation/curvenode/VFCurveNode.h"
#include "animation/fcurve/VFCurve.h"
#include "animation/fcurve/VFCurveKey.h"
#include "base/files/TempPath.h"
#include "base/math/VQmtMatrix.h"
#include "object/VQmtDocumentInfo.h"
#include "object/VQmtTakeInfo.h"
#include "scene/attributes/VQmtCamera.h"
#include "scene/attributes/VQmtLight.h"
#include "scene/attributes/VQmtSkeleton.h"
#include "scene/geometry/VQmtCluster.h"
#include "scene/geometry/VQmtLayer.h"
#include "scene/geometry/VQmtLayerElementArrayTemplate.h"
#include "scene/geometry/VQmtLayerElementMaterial.h"
#include "scene/geometry/VQmtLayerElementNormal.h"
#include "scene/geometry/VQmtLayerElementTexture.h"
#include "scene/geometry/VQmtLayerElementUV.h"
#include "scene/geometry/VQmtLayerElementVertexColor.h"
#include "scene/geometry/VQmtMesh.h"
#include "scene/geometry/VQmtSkin.h"
#include "scene/graph/VQmtAxisSystem.h"
#include "scene/graph/VQmtGlobalLightSettings.h"
#include "scene/graph/VQmtGlobalSettings.h"
#include "scene/graph/VQmtPose.h"
#include "scene/shading/VQmtSurfaceLambert.h"
#include "scene/shading/VQmtSurfacePhong.h"
#include "scene/shading/VQmtTexture.h"
#include "vqmtio/VQmtIOPluginRegistry.h"
#include "vqmtio/VQmtImporter.h"
#include "vqmtio/collada/VColladaAnimationBuilder.h"
#include "vqmtio/collada/VColladaSceneBuilder.h"

#include <unistd.h>

#include <set>
#include <sstream>

namespace {
typedef VQmtLayerElement E;

// Copies a layer array into a vector, so that a test can compare it whole or check its size before
// indexing. An array without items gives an empty vector.
template <class T>
std::vector<T> Items(const VQmtLayerElementArrayTemplate<T>& array)
{
    // A negative count would become a huge size in the cast to size_t, so anything that is not
    // above zero counts as zero.
    std::vector<T> items(static_cast<size_t>(array.GetCount() > 0 ? array.GetCount() : 0));
    // An empty vector may have a null data pointer, so the range is fetched only when there is
    // something to fetch.
    if (!items.empty())
        array.GetRange(0, static_cast<int>(items.size()), items.data());
    return items;
}

// Walks from the property to its curve node and on to the curve, and returns null at the first
// step that is missing, so callers need one null check. Component 0, 1 or 2 picks the X, Y or Z
// child of a vector property such as "Lcl Translation"; a negative component takes the curve of
// the node itself. The owner must not be null.
VFCurve* Curve(VQmtObject* owner, const char* property, int component)
{
    VQmtProperty found = owner->FindProperty(property);
    if (!found.IsValid())
        return nullptr;
    VFCurveNode* node = found.GetVFCurveNode(false);
    if (node == nullptr)
        return nullptr;
    if (component < 0)
        return node->FCurveGet();
    VFCurveNode* child = node->Get(component);
    return child != nullptr ? child->FCurveGet() : nullptr;
}

// Counts occurrences in a text and lets them overlap, since the search goes on one character after
// the last hit: "aa" occurs twice in "aaa". Tests use it to show that a message appears once
// rather than at least once.
size_t Count(const std::string& text, const std::string& part)
{
    size_t count = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++count;
    return count;
}
} // namespace

// Checks the path by which a reader is found: the extension gives an id, and the id gives a reader
// of the Collada class.
TEST_F(ColladaFixture, RegistryCreatesTheColladaReader)
{
    VQmtIOPluginRegistry* registry = manager->GetIOPluginRegistry();
    ASSERT_NE(registry, nullptr);
    VQmtImporter* importer = VQmtImporter::Create(manager, "");
    const int id = registry->FindReaderIDByExtension("dae");
    // A negative id stands for no reader, and the call below needs a valid one, so the test stops
    // here in that case.
    ASSERT_GE(id, 0);
    VQmtReader* reader = registry->CreateReader(*manager, *importer, id);
    EXPECT_NE(dynamic_cast<VQmtReaderCollada*>(reader), nullptr);
    // The reader belongs to the caller and is deleted directly, while the importer goes through
    // Destroy. The reader goes first because it was created with a reference to the importer.
    delete reader;
    importer->Destroy();
}

TEST_F(ColladaFixture, ReadsThePrimitivesWithNormalsUVSetsColoursAndMaterials)
{
    ASSERT_TRUE(Read(Fixture("primitives.dae"))) << messages;
    EXPECT_EQ(Count(messages, "ERROR"), 0u) << messages;
    VQmtNode* box = Find("box");
    ASSERT_NE(box, nullptr);
    VQmtVector4 t;
    box->GetDefaultT(t);
    EXPECT_EQ(t[0], 1.0);
    EXPECT_EQ(t[2], 3.0);
    VQmtMesh* mesh = box->GetMesh();
    ASSERT_NE(mesh, nullptr);
    EXPECT_EQ(mesh->GetControlPointsCount(), 8);
    // Polygons first, then the polylist, then the triangles.
    ASSERT_EQ(mesh->GetPolygonCount(), 6);
    // The fixture gives three quads followed by three triangles. Polygons 0 to 3 come from the two
    // red primitives and polygons 4 and 5 from the blue triangles, so polygon 3 is a triangle of
    // the polylist.
    EXPECT_EQ(mesh->GetPolygonSize(0), 4);
    EXPECT_EQ(mesh->GetPolygonSize(2), 4);
    EXPECT_EQ(mesh->GetPolygonSize(3), 3);
    EXPECT_EQ(mesh->GetPolygonSize(5), 3);
    EXPECT_EQ(mesh->GetPolygonVertex(3, 0), 3);

    const VQmtLayer* layer0 = mesh->GetLayer(0);
    ASSERT_NE(layer0, nullptr);
    ASSERT_NE(layer0->GetNormals(), nullptr);
    EXPECT_EQ(layer0->GetNormals()->GetMappingMode(), E::eByPolygonVertex);
    const std::vector<VQmtVector4> normals = Items(layer0->GetNormals()->GetDirectArray());
    // There is one normal for each polygon corner: 3 quads and 3 triangles make 12 + 9 = 21. The
    // index array of the first UV set has the same length for the same reason.
    ASSERT_EQ(normals.size(), 21u);
    EXPECT_EQ(normals[0][2], 1.0);
    // Corner 8 is the first corner of polygon 2, after the two quads before it with 4 corners
    // each. A reader that lost a corner on the way would shift this value.
    EXPECT_EQ(normals[8][0], 1.0);

    // Two UV sets on two layers; the second set's source has stride 3.
    ASSERT_GE(mesh->GetLayerCount(), 2);
    const VQmtLayerElementUV* uv0 = mesh->GetLayer(0)->GetUVs();
    const VQmtLayerElementUV* uv1 = mesh->GetLayer(1)->GetUVs();
    ASSERT_NE(uv0, nullptr);
    ASSERT_NE(uv1, nullptr);
    EXPECT_EQ(Items(uv0->GetIndexArray()).size(), 21u);
    const std::vector<VQmtVector2> second = Items(uv1->GetDirectArray());
    ASSERT_GE(second.size(), 2u);
    // With stride 3 the second entry starts at value 3 of the source, and its second coordinate is
    // value 4. A reader that assumed stride 2 would take value 3 instead.
    EXPECT_EQ(second[1][1], 0.25);

    const VQmtLayerElementVertexColor* colors = layer0->GetVertexColors();
    ASSERT_NE(colors, nullptr);
    const std::vector<VQmtColor> colorValues = Items(colors->GetDirectArray());
    ASSERT_GE(colorValues.size(), 2u);
    // The alpha is the fourth component, so this fails if colours are read as three values only.
    EXPECT_EQ(colorValues[1].mAlpha, 0.5);

    // Both red primitives get the red material; the triangles the blue one.
    ASSERT_EQ(box->GetMaterialCount(), 2);
    EXPECT_STREQ(box->GetMaterial(0)->GetName(), "red");
    EXPECT_STREQ(box->GetMaterial(1)->GetName(), "blue");
    VQmtLayerElementArrayTemplate<int>* indices = nullptr;
    ASSERT_TRUE(mesh->GetMaterialIndices(&indices));
    // One material index per polygon, in polygon order. The two red primitives share slot 0 rather
    // than adding a slot each, which is why the node has two materials for three primitives.
    EXPECT_EQ(Items(*indices), (std::vector<int>{0, 0, 0, 0, 1, 1}));
    VQmtSurfacePhong* red = dynamic_cast<VQmtSurfacePhong*>(box->GetMaterial(0));
    ASSERT_NE(red, nullptr);
    EXPECT_EQ(red->Shininess.Get(), 25.0);
    EXPECT_EQ(red->TransparentColor.Get()[2], 0.75);
    EXPECT_NE(dynamic_cast<VQmtSurfaceLambert*>(box->GetMaterial(1)), nullptr);

    // The textures keep their paths, absolute or relative to the file; the
    // stone texture names its image through a sampler and a surface. Both
    // stand in their material's effect, so they are drawn with it (a file
    // without our extra says so as well).
    const VQmtLayerElementTexture* diffuse = mesh->GetLayer(0)->GetTextures(E::eDiffuseTextures);
    ASSERT_NE(diffuse, nullptr);
    const std::vector<int> textureIndices = Items(diffuse->GetIndexArray());
    // One texture index per polygon here. The value -1 marks polygons without a texture in this
    // channel, which are the two with the blue material.
    EXPECT_EQ(textureIndices, (std::vector<int>{0, 0, 0, 0, -1, -1}));
    VQmtTexture* wood = nullptr;
    VQmtTexture* stone = nullptr;
    // Any texture that is not named "wood" is taken for the stone one, so this sorting relies on
    // the fixture having just these two. The null checks below catch a missing one.
    for (int i = 0; i < scene->GetTextureCount(); ++i) {
        VQmtTexture* texture = scene->GetTexture(i);
        (std::string(texture->GetName()) == "wood" ? wood : stone) = texture;
    }
    ASSERT_NE(wood, nullptr);
    ASSERT_NE(stone, nullptr);
    EXPECT_STREQ(wood->GetFileName(), "/textures/wood.png");
    EXPECT_EQ(wood->GetMaterialUse(), VQmtTexture::eMaterialUseModel);
    EXPECT_EQ(stone->GetMaterialUse(), VQmtTexture::eMaterialUseModel);
    // The relative name stays as the file has it, while the full file name is resolved against the
    // folder of the document and not against the working directory.
    EXPECT_STREQ(stone->GetRelativeFileName(), "maps/stone.png");
    EXPECT_EQ(std::string(stone->GetFileName()), std::string(QMT_TEST_DATA_DIR) + "/fixtures/maps/stone.png");

    // The asset: Z up, centimetres, the texts.
    int sign = 0;
    EXPECT_EQ(scene->GetGlobalSettings()->GetAxisSystem().GetUpVector(sign), VQmtAxisSystem::ZAxis);
    // The scale factor counts centimetres per unit, so a centimetre document gives 1 and a metre
    // document would give 100.
    EXPECT_NEAR(scene->GetGlobalSettings()->GetSystemUnit().GetScaleFactor(), 1.0, 1e-6);
    ASSERT_NE(scene->GetDocumentInfo(), nullptr);
    EXPECT_STREQ(scene->GetDocumentInfo()->mTitle, "Primitives");
    EXPECT_STREQ(scene->GetDocumentInfo()->mAuthor, "hand");
}

// Follows a skin from the mesh to its clusters, from the clusters to the joints they link to, and
// on to the bind pose that is stored in the scene beside them.
TEST_F(ColladaFixture, ReadsASkinWithItsBindPose)
{
    ASSERT_TRUE(Read(Fixture("skin.dae"))) << messages;
    VQmtNode* strip = Find("strip");
    VQmtNode* hip = Find("rig_hip");
    VQmtNode* knee = Find("rig_knee");
    ASSERT_NE(strip, nullptr);
    ASSERT_NE(hip, nullptr);
    ASSERT_NE(knee, nullptr);
    // The cast gives null both for a node without an attribute and for an attribute of another
    // class, so one check covers both.
    ASSERT_NE(dynamic_cast<VQmtSkeleton*>(hip->GetNodeAttribute()), nullptr);
    VQmtMesh* mesh = strip->GetMesh();
    ASSERT_NE(mesh, nullptr);
    VQmtSkin* skin = dynamic_cast<VQmtSkin*>(mesh->GetDeformer(0));
    ASSERT_NE(skin, nullptr);
    ASSERT_EQ(skin->GetClusterCount(), 2);
    // Joints named by sid, found below the skeleton root.
    EXPECT_EQ(skin->GetCluster(0)->GetLink(), hip);
    EXPECT_EQ(skin->GetCluster(1)->GetLink(), knee);
    // The weights are blended, normalised, as in a smooth skin.
    EXPECT_EQ(skin->GetCluster(0)->GetLinkMode(), VQmtCluster::eNORMALIZE);
    EXPECT_EQ(skin->GetCluster(1)->GetLinkMode(), VQmtCluster::eNORMALIZE);
    VQmtCluster* kneeCluster = skin->GetCluster(1);
    ASSERT_EQ(kneeCluster->GetControlPointIndicesCount(), 2);
    // Indices and weights are parallel arrays: entry i of one belongs to entry i of the other. The
    // count check above must come first, because both are plain pointers without a length.
    EXPECT_EQ(kneeCluster->GetControlPointIndices()[0], 2);
    EXPECT_EQ(kneeCluster->GetControlPointWeights()[1], 0.25);
    VQmtXMatrix link;
    kneeCluster->GetTransformLinkMatrix(link);
    // The link matrix holds the placement of the joint at binding time, here with the knee one
    // unit up the Y axis. It is compared with a tolerance because the value may have passed
    // through matrix arithmetic.
    EXPECT_NEAR(link.GetT()[1], 1.0, 1e-9);
    ASSERT_EQ(scene->GetPoseCount(), 1);
    VQmtPose* pose = scene->GetPose(0);
    EXPECT_TRUE(pose->GetIsBindPose());
    EXPECT_EQ(pose->GetEntryCount(), 3);
    // Find gives the position of a node in the pose, so a result of zero or more means that the
    // knee is among the entries.
    EXPECT_GE(pose->Find(knee), 0);
}

TEST_F(ColladaFixture, ReadsAMorphWithTwoTargetsAndWeights)
{
    ASSERT_TRUE(Read(Fixture("morph.dae"))) << messages;
    VQmtNode* head = Find("head");
    ASSERT_NE(head, nullptr);
    VQmtMesh* mesh = head->GetMesh();
    ASSERT_NE(mesh, nullptr);
    ASSERT_EQ(mesh->GetShapeCount(), 2);
    // The order of the shapes matters as well as their names, because the channel below is fetched
    // by the index 1 and is expected to be that of "frown".
    EXPECT_STREQ(mesh->GetShapeName(0), "smile");
    EXPECT_STREQ(mesh->GetShapeName(1), "frown");
    double weight = 0.0;
    mesh->FindProperty("frown").Get(&weight, eQmtDouble);
    // The still weight and the animated one, both in percent.
    EXPECT_EQ(weight, 75.0);
    VFCurve* curve = mesh->GetShapeChannel(1, false, nullptr);
    ASSERT_NE(curve, nullptr);
    ASSERT_EQ(curve->KeyGetCount(), 2);
    EXPECT_EQ(curve->KeyGetValue(1), 50.0f);
    VQmtTakeInfo* take = scene->GetTakeInfo("Take 001");
    ASSERT_NE(take, nullptr);
    // The take ends at 2 seconds although the document is read without any time range being passed
    // in, so the span has to come from the animation itself.
    EXPECT_DOUBLE_EQ(take->mLocalTimeSpan.GetStop().GetSecondDouble(), 2.0);
}

// Covers both ways to animate a node: a whole matrix, which has to be taken apart into translation
// and scaling curves, and separate transform elements, which map to one curve each.
TEST_F(ColladaFixture, ReadsMatrixAndTransformChannels)
{
    ASSERT_TRUE(Read(Fixture("animation.dae"))) << messages;
    // The matrix is animated under its own sid, "transform".
    VQmtNode* mover = Find("mover");
    ASSERT_NE(mover, nullptr);
    VFCurve* moveX = Curve(mover, "Lcl Translation", 0);
    ASSERT_NE(moveX, nullptr);
    ASSERT_EQ(moveX->KeyGetCount(), 2);
    EXPECT_EQ(moveX->KeyGetValue(1), 5.0f);
    VFCurve* moveZ = Curve(mover, "Lcl Translation", 2);
    ASSERT_NE(moveZ, nullptr);
    EXPECT_EQ(moveZ->KeyGetValue(1), 7.0f);
    VFCurve* scaleX = Curve(mover, "Lcl Scaling", 0);
    ASSERT_NE(scaleX, nullptr);
    // The matrix also yields scaling curves, with the value 1 where the matrix does not scale. A
    // wrong split of the matrix would show up here even when the translation is right.
    EXPECT_EQ(scaleX->KeyGetValue(0), 1.0f);

    VQmtNode* trs = Find("trs");
    ASSERT_NE(trs, nullptr);
    ERotationOrder order;
    trs->GetRotationOrder(VQmtNode::eSourcePivotSet, order);
    EXPECT_EQ(order, eEULER_XYZ);
    VFCurve* tx = Curve(trs, "Lcl Translation", 0);
    ASSERT_NE(tx, nullptr);
    ASSERT_EQ(tx->KeyGetCount(), 2);
    EXPECT_EQ(tx->KeyGetInterpolation(0), kVFCURVE_INTERPOLATION_LINEAR);
    VFCurve* ry = Curve(trs, "Lcl Rotation", 1);
    ASSERT_NE(ry, nullptr);
    // The curve has four keys that between them cover linear, constant and cubic interpolation.
    // The unsupported HERMITE kind costs one message but no key: all four are still there, and the
    // last two read as cubic.
    ASSERT_EQ(ry->KeyGetCount(), 4);
    EXPECT_EQ(ry->KeyGetInterpolation(0), kVFCURVE_INTERPOLATION_LINEAR);
    EXPECT_EQ(ry->KeyGetInterpolation(1), kVFCURVE_INTERPOLATION_CONSTANT);
    EXPECT_EQ(ry->KeyGetInterpolation(2), kVFCURVE_INTERPOLATION_CUBIC);
    EXPECT_EQ(ry->KeyGetInterpolation(3), kVFCURVE_INTERPOLATION_CUBIC);
    EXPECT_EQ(Count(messages, "this interpolation type is not supported: HERMITE"), 1u);
    VFCurve* sy = Curve(trs, "Lcl Scaling", 1);
    ASSERT_NE(sy, nullptr);
    ASSERT_EQ(sy->KeyGetCount(), 2);
    // Tangent 1 over a 4-second segment, a third of it: slope 0.75 per second.
    EXPECT_NEAR(sy->KeyGetRightDerivative(0), 0.75, 1e-5);
    // The span of every key, from 0 s to 4 s.
    VQmtTakeInfo* take = scene->GetTakeInfo("Take 001");
    ASSERT_NE(take, nullptr);
    EXPECT_DOUBLE_EQ(take->mLocalTimeSpan.GetStart().GetSecondDouble(), 0.0);
    EXPECT_DOUBLE_EQ(take->mLocalTimeSpan.GetStop().GetSecondDouble(), 4.0);
}

// Reads one file with a perspective and an orthographic camera and with ambient, directional,
// point and spot lights, and checks where the settings of each kind end up.
TEST_F(ColladaFixture, ReadsCamerasAndTheFourLightKinds)
{
    ASSERT_TRUE(Read(Fixture("cameras_lights.dae"))) << messages;
    VQmtCamera* lens = Find("shot")->GetCamera();
    ASSERT_NE(lens, nullptr);
    EXPECT_EQ(lens->FieldOfView.Get(), 45.0);
    EXPECT_EQ(lens->ApertureMode.Get(), VQmtCamera::eVertical);
    EXPECT_EQ(lens->NearPlane.Get(), 0.5);
    EXPECT_EQ(lens->FarPlane.Get(), 500.0);
    EXPECT_NEAR(lens->FilmHeight.Get(), 1.41732, 1e-5);
    VQmtCamera* plan = Find("map")->GetCamera();
    ASSERT_NE(plan, nullptr);
    EXPECT_EQ(plan->GetProjectionType(), VQmtCamera::eOrthogonal);
    EXPECT_EQ(plan->OrthoZoom.Get(), 10.0);
    // COLLADA cameras and lights point along their local -Z axis. The turn to the axis the scene
    // uses is kept in the post-rotation of the node: -90 about Y for this camera, -90 about X for
    // the sunlight below.
    EXPECT_EQ(Find("shot")->GetPostRotation(VQmtNode::eSourcePivotSet)[1], -90.0);

    VQmtColor ambient = scene->GetGlobalLightSettings()->GetAmbientColor();
    EXPECT_NEAR(ambient.mRed, 0.3, 1e-6);
    EXPECT_NEAR(ambient.mGreen, 0.2, 1e-6);
    // The ambient light becomes a colour in the global light settings of the scene, so its node
    // exists but carries no light.
    EXPECT_EQ(Find("ambient1")->GetLight(), nullptr);
    VQmtLight* sun = Find("sunlight")->GetLight();
    ASSERT_NE(sun, nullptr);
    EXPECT_EQ(sun->GetLightType(), VQmtLight::eInfinite);
    EXPECT_EQ(Find("sunlight")->GetPostRotation(VQmtNode::eSourcePivotSet)[0], -90.0);
    VQmtLight* lamp = Find("lamp")->GetLight();
    ASSERT_NE(lamp, nullptr);
    EXPECT_EQ(lamp->GetLightType(), VQmtLight::ePoint);
    EXPECT_EQ(lamp->GetDefaultIntensity(), 150.0);
    VQmtLight* spot = Find("stage")->GetLight();
    ASSERT_NE(spot, nullptr);
    EXPECT_EQ(spot->GetLightType(), VQmtLight::eSpot);
    EXPECT_EQ(spot->GetDefaultConeAngle(), 40.0);
    VQmtColor color;
    spot->GetDefaultColor(color);
    EXPECT_EQ(color.mGreen, 1.0);
    // A parameter that has no counterpart is reported by its element name and does not stop the
    // light from being read.
    EXPECT_EQ(Count(messages, "light parameter not supported by QMT: <falloff_exponent>"), 1u);
}

// A node named like a default view camera keeps its transform and children;
// only its camera is left out.
TEST_F(ColladaFixture, DefaultCameraNodesLoseOnlyTheirCamera)
{
    ASSERT_TRUE(Read(Fixture("cameras_lights.dae"))) << messages;
    VQmtNode* persp = Find("persp");
    ASSERT_NE(persp, nullptr);
    EXPECT_EQ(persp->GetCamera(), nullptr);
    VQmtVector4 t;
    persp->GetDefaultT(t);
    EXPECT_EQ(t[2], 5.0);
    // The child is checked by name, since dropping the node along with its camera would lose
    // everything below it too.
    EXPECT_NE(Find("persp_child"), nullptr);
    EXPECT_EQ(Count(messages, "Camera persp will not be imported."), 1u);
}

TEST_F(ColladaFixture, ExtraAndAssetAreSkippedWhereverTheyStand)
{
    const std::string geometry = "<library_geometries>" +
                                 Triangle("tri", "triangles", "0 1 2", "><extra/><input semantic=\"X\" source=\"#none\" offset=\"1\"/") +
                                 "</library_geometries>";
    // A node and a geometry with their own asset and extra, an extra beside
    // the visual scene.
    const std::string document =
        Document("<library_geometries><geometry id=\"g\"><asset/><mesh><source id=\"p\"><float_array id=\"pa\" "
                 "count=\"9\">0 0 0 1 0 0 0 1 0</float_array><technique_common><accessor source=\"#pa\" count=\"3\" "
                 "stride=\"3\"/></technique_common></source><vertices id=\"v\"><input semantic=\"POSITION\" "
                 "source=\"#p\"/></vertices><triangles><input semantic=\"VERTEX\" source=\"#v\" "
                 "offset=\"0\"/><p>0 1 2</p></triangles></mesh><extra/></geometry></library_geometries>",
                 "<node id=\"n\"><asset/><instance_geometry url=\"#g\"/><extra/></node><extra/>");
    ASSERT_TRUE(ReadText(document)) << messages;
    ASSERT_NE(Find("n"), nullptr);
    EXPECT_NE(Find("n")->GetMesh(), nullptr);
    EXPECT_EQ(Count(messages, "ERROR"), 0u) << messages;
    (void)geometry;
}

// Builds one mesh from a strip, a fan and several line primitives, all of them over the same four
// points of a unit square.
TEST_F(ColladaFixture, StripsAndFansBecomeTrianglesAndLinesAreReportedOnce)
{
    const std::string square = "<source id=\"sp\"><float_array id=\"spa\" count=\"12\">0 0 0 1 0 0 1 1 0 0 1 "
                               "0</float_array><technique_common><accessor source=\"#spa\" count=\"4\" "
                               "stride=\"3\"/></technique_common></source><vertices id=\"sv\"><input "
                               "semantic=\"POSITION\" source=\"#sp\"/></vertices>";
    const std::string input = "<input semantic=\"VERTEX\" source=\"#sv\" offset=\"0\"/>";
    const std::string document =
        Document("<library_geometries><geometry id=\"g\"><mesh>" + square + "<tristrips>" + input +
                     "<p>0 1 3 2</p></tristrips><trifans>" + input + "<p>0 1 2 3</p></trifans><lines>" + input +
                     "<p>0 1</p></lines><linestrips>" + input + "<p>0 1 2</p></linestrips><lines>" + input +
                     "<p>2 3</p></lines></mesh></geometry></library_geometries>",
                 "<node id=\"n\"><instance_geometry url=\"#g\"/></node>");
    ASSERT_TRUE(ReadText(document)) << messages;
    VQmtMesh* mesh = Find("n")->GetMesh();
    ASSERT_NE(mesh, nullptr);
    // The strip 0 1 3 2 gives two triangles and the fan 0 1 2 3 gives two more. The line
    // primitives add no polygon.
    ASSERT_EQ(mesh->GetPolygonCount(), 4);
    // The strip's second triangle turns to keep the winding.
    EXPECT_EQ(mesh->GetPolygonVertex(1, 0), 3);
    EXPECT_EQ(mesh->GetPolygonVertex(1, 1), 1);
    EXPECT_EQ(mesh->GetPolygonVertex(1, 2), 2);
    // The second triangle of the fan is 0 2 3: the first corner stays fixed while the other two
    // move on by one.
    EXPECT_EQ(mesh->GetPolygonVertex(3, 0), 0);
    EXPECT_EQ(mesh->GetPolygonVertex(3, 2), 3);
    // The mesh holds two <lines> elements but the text appears once, so the report is per kind of
    // primitive and not per element.
    EXPECT_EQ(Count(messages, "<lines> primitives are not read"), 1u);
    EXPECT_EQ(Count(messages, "<linestrips> primitives are not read"), 1u);
}

// Versions other than 1.4 are still read, older and newer ones with a warning; a version that
// cannot be split into its parts fails the read. After the table come the checks on the root
// element and on the missing asset.
TEST_F(ColladaFixture, VersionsAndFramesReadAsTheyShould)
{
    const struct
    {
        std::string mVersion;
        bool mRead;
        const char* mMessage;
    } cases[] = {
        {"1.4.1", true, ""},
        {"1.4", true, ""},
        {"1.3.1", true, "Warning: Old Collada format (1.3.1)."},
        {"1.5.0", true, "Warning: Collada format 1.5.0 newer than supported format 1.4.*. Might be weakly supported."},
        {"14", false, "ERROR: Bad syntax for version number (14)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mVersion);
        // The scene is not replaced between the cases, because only the result and the messages of
        // the read are looked at here.
        EXPECT_EQ(ReadText(Document("", "<node id=\"n\"/>", c.mVersion)), c.mRead);
        EXPECT_NE(messages.find(c.mMessage), std::string::npos) << messages;
    }
    EXPECT_FALSE(ReadText("<?xml version=\"1.0\"?><other version=\"1.4.1\"/>"));
    EXPECT_EQ(error, "Unable to parse xml/dae file: the root element is <other>, not <COLLADA>");
    // An empty COLLADA element is enough for the read to succeed: a missing asset or scene leads
    // to a warning and not to an error.
    EXPECT_TRUE(ReadText("<COLLADA version=\"1.4.1\"></COLLADA>"));
    // A document without an asset is read, and says so.
    EXPECT_TRUE(ReadText("<COLLADA version=\"1.4.1\"><library_geometries/></COLLADA>"));
    EXPECT_NE(messages.find("Warning: the document has no <asset>"), std::string::npos) << messages;
}

// A whole document that instances no visual scene reads as an empty scene
// and says so; one with a scene, even an empty one, does not.
TEST_F(ColladaFixture, ADocumentWithoutASceneWarnsThatNothingIsRead)
{
    const std::string warning = "Warning: the document instances no visual scene";
    std::string unused = Document("", "<node id=\"n\"/>");
    // Cuts from the start of <scene> to the end of </scene>, where 8 is the length of the closing
    // tag. The visual scene with node "n" stays in its library, but nothing instances it any more.
    unused.erase(unused.find("<scene>"), unused.find("</scene>") + 8 - unused.find("<scene>"));
    for (const std::string& text : {std::string("<COLLADA version=\"1.4.1\"></COLLADA>"), unused}) {
        SCOPED_TRACE(text);
        EXPECT_TRUE(ReadText(text)) << messages;
        EXPECT_NE(messages.find(warning), std::string::npos) << messages;
        // The node is still written in the library of the second document, so this shows that a
        // visual scene is built only when it is instanced.
        EXPECT_EQ(Find("n"), nullptr);
    }
    // This document does instance its visual scene, which is empty. The absence of the warning
    // also depends on the messages of the reads above having been cleared.
    EXPECT_TRUE(ReadText(Document("", "")));
    EXPECT_EQ(messages.find(warning), std::string::npos) << messages;
}

TEST_F(ColladaFixture, ElementsAfterTheSceneFailTheRead)
{
    std::string document = Document("", "<node id=\"n\"/>");
    // The XML comment and the extra library go in just before the closing root tag, after <scene>.
    // The comment is passed over, and the element is what the message has to name.
    document.insert(document.find("</COLLADA>"), "<!-- fine --><library_lights/>");
    EXPECT_FALSE(ReadText(document));
    EXPECT_NE(messages.find("extra structure at the end of the main structure: <library_lights>"), std::string::npos);
}

// Bytes that are not valid in the declared encoding fail the read with the
// reason in the reader's message; the XML library's own report of them does
// not reach the standard error.
TEST_F(ColladaFixture, BytesOutsideTheDeclaredEncodingFailTheReadQuietly)
{
    const std::string documents[] = {
        std::string("<?xml version=\"1.0\" encoding=\"Shift_JIS\"?><COLLADA version=\"1.4.1\">\xEC\x2F") +
            "</COLLADA>",
        std::string("<?xml version=\"1.0\" encoding=\"EUC-JP\"?><COLLADA version=\"1.4.1\"><asset>\xFF\xFF\xFF") +
            "\xFF</asset></COLLADA>",
    };
    for (const std::string& document : documents) {
        SCOPED_TRACE(document);
        // The capture covers the read alone. It has to be ended before the next pass starts
        // another, since only one capture of the standard error can be open at a time, so the
        // result is kept in a variable and checked afterwards.
        testing::internal::CaptureStderr();
        const bool read = ReadText(document);
        const std::string printed = testing::internal::GetCapturedStderr();
        EXPECT_FALSE(read);
        EXPECT_NE(messages.find("The file is not well-formed XML"), std::string::npos) << messages;
        EXPECT_EQ(printed, "");
    }
}

// Checks how a list of transform elements is sorted into the separate slots of a node: rotation
// order, pre-rotation, pivots and translation. Special roles are recognised by the sid of the
// element.
TEST_F(ColladaFixture, TransformsSetPivotsRotationsAndOrder)
{
    const std::string nodes =
        "<node id=\"zyx\"><rotate>0 0 1 10</rotate><rotate>0 1 0 20</rotate><rotate>1 0 0 30</rotate></node>"
        "<node id=\"xyz\"><rotate>1 0 0 10</rotate><rotate>0 1 0 20</rotate><rotate>0 0 1 30</rotate></node>"
        "<node id=\"yz\"><rotate>0 1 0 10</rotate><rotate>0 0 1 20</rotate></node>"
        "<node id=\"orient\"><rotate sid=\"jointOrientY\">1 0 0 15</rotate></node>"
        "<node id=\"pivot\"><translate sid=\"rotatePivot\">1 2 3</translate><translate "
        "sid=\"rotatePivotInverse\">-1 -2 -3</translate></node>"
        "<node id=\"m\"><matrix>1 0 0 1 0 1 0 2 0 0 1 3 0 0 0 1</matrix></node>";
    ASSERT_TRUE(ReadText(Document("", nodes))) << messages;
    // COLLADA multiplies transforms in the order they are listed, so the last one acts on the
    // points first. The list Z, Y, X therefore rotates about X first, which is XYZ order, and the
    // list X, Y, Z is ZYX order. With only Y and Z listed, Z acts before Y and the missing X takes
    // the first place, giving XZY.
    const struct
    {
        const char* mNode;
        ERotationOrder mOrder;
    } orders[] = {{"zyx", eEULER_XYZ}, {"xyz", eEULER_ZYX}, {"yz", eEULER_XZY}};
    for (const auto& c : orders) {
        SCOPED_TRACE(c.mNode);
        ERotationOrder order;
        Find(c.mNode)->GetRotationOrder(VQmtNode::eSourcePivotSet, order);
        EXPECT_EQ(order, c.mOrder);
    }
    // The sid ends in Y but the element rotates about 1 0 0, and the 15 degrees arrive on X. The
    // axis comes from the values of the element and not from the letter in its sid.
    EXPECT_EQ(Find("orient")->GetPreRotation(VQmtNode::eSourcePivotSet)[0], 15.0);
    EXPECT_EQ(Find("pivot")->GetRotationPivot(VQmtNode::eSourcePivotSet)[1], 2.0);
    VQmtVector4 t;
    Find("pivot")->GetDefaultT(t);
    // The pivot translation and its inverse cancel out, so they must set the pivot only. If either
    // were also added to the translation, this would not be zero.
    EXPECT_EQ(t[0], 0.0);
    Find("m")->GetDefaultT(t);
    // COLLADA writes matrices row by row, so the translation stands in the 4th, 8th and 12th
    // values, here 1, 2 and 3. A column-wise reading would find zeros there.
    EXPECT_EQ(t[1], 2.0);
    // Angles are in degrees on both sides. A turn about a main axis has to come back as that
    // single Euler angle, with the others at zero.
    const VQmtVector4 euler = VColladaSceneBuilder::AxisAngleToEuler(1, 0, 0, 30);
    EXPECT_NEAR(euler[0], 30.0, 1e-9);
    EXPECT_NEAR(euler[1], 0.0, 1e-9);
    const VQmtVector4 tilted = VColladaSceneBuilder::AxisAngleToEuler(0, 0, 1, 90);
    EXPECT_NEAR(tilted[2], 90.0, 1e-9);
}

TEST_F(ColladaFixture, ChannelTargetsSplitIntoTheirParts)
{
    // The id is the part before the slash, and the rest is everything after it. A member follows a
    // dot or stands in a single pair of parentheses, and the path is the target without it. Two
    // pairs, as in transform(3)(0), address a matrix cell and stay in the path. Without a slash
    // the id is empty, and a dotted name such as light1.intensity is not split but serves as path
    // and member alike.
    const struct
    {
        const char* mTarget;
        const char* mId;
        const char* mPath;
        const char* mMember;
        const char* mRest;
    } cases[] = {
        {"pCube1/translate.X", "pCube1", "pCube1/translate", "X", "translate.X"},
        {"pCube1/rotateY.ANGLE", "pCube1", "pCube1/rotateY", "ANGLE", "rotateY.ANGLE"},
        {"pCube1/translate", "pCube1", "pCube1/translate", "", "translate"},
        {"pCube1/transform(3)(0)", "pCube1", "pCube1/transform(3)(0)", "", "transform(3)(0)"},
        {"morph1-weights(2)", "", "morph1-weights", "2", "morph1-weights(2)"},
        {"light1.intensity", "", "light1.intensity", "light1.intensity", "light1.intensity"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mTarget);
        std::string id, path, member, rest;
        VColladaAnimationBuilder::SplitReferenceTarget(c.mTarget, id, path, member, rest);
        EXPECT_EQ(id, c.mId);
        EXPECT_EQ(path, c.mPath);
        EXPECT_EQ(member, c.mMember);
        EXPECT_EQ(rest, c.mRest);
    }
}

// The trace is written only when asked for, into the temporary folder.
TEST_F(ColladaFixture, TraceOnlyWithItsOptionInTheTemporaryFolder)
{
    const std::string trace = std::string(static_cast<const char*>(kGetTempPath())) + "collada_trace.txt";
    // A trace left behind by an earlier run would make the first check below fail, so it is
    // removed before anything is read.
    std::remove(trace.c_str());
    char before[4096];
    ASSERT_NE(getcwd(before, sizeof(before)), nullptr);
    // The working directory is moved to the folder of the test, so that a file written under a
    // relative name would land there, where the check further down can see it.
    ASSERT_EQ(chdir(folder.c_str()), 0);
    const std::string path = Put("t.dae", Document("", "<node id=\"n\"/>"));
    EXPECT_TRUE(Read(path));
    // access returns 0 when the file exists. The plain read must leave no trace, and the same read
    // with the option must, so the order of the two reads matters.
    EXPECT_NE(access(trace.c_str(), F_OK), 0);
    EXPECT_TRUE(Read(path, true));
    EXPECT_EQ(access(trace.c_str(), F_OK), 0);
    // On POSIX systems a colon and a backslash are ordinary characters in a file name, so a
    // Windows path like this one would create a file of that name in the working directory.
    EXPECT_NE(access((folder + "/C:\\dumpDoc.txt").c_str(), F_OK), 0);
    // The working directory belongs to the whole process and would affect later tests. The checks
    // since the first chdir are non-fatal ones, so that a failure among them still gets here.
    ASSERT_EQ(chdir(before), 0);
    std::remove(trace.c_str());
}

// Nodes of library_nodes are built where "instance_node" stands for them,
// and a node with two instances keeps both.
TEST_F(ColladaFixture, InstanceNodesAndSecondInstancesAreRead)
{
    // The node "part" holds a mesh and a child, so a copy can be checked for both. The node "loop"
    // instances itself and is used only by the second document below.
    const std::string libraries = "<library_geometries>" + Triangle("g") + Triangle("h") +
                                  "</library_geometries><library_nodes><node id=\"part\"><translate>0 0 "
                                  "2</translate><instance_geometry url=\"#g\"/><node id=\"part_tip\"/></node>"
                                  "<node id=\"loop\"><instance_node url=\"#loop\"/></node></library_nodes>";
    const std::string nodes = "<node id=\"a\"><instance_node url=\"#part\"/><instance_node url=\"#part\"/></node>"
                              "<node id=\"b\"><instance_geometry url=\"#g\"/><instance_geometry url=\"#h\"/></node>";
    ASSERT_TRUE(ReadText(Document(libraries, nodes))) << messages;
    VQmtNode* a = Find("a");
    ASSERT_NE(a, nullptr);
    ASSERT_EQ(a->GetChildCount(), 2);
    EXPECT_NE(a->GetChild(0)->GetMesh(), nullptr);
    EXPECT_NE(a->GetChild(1)->GetMesh(), nullptr);
    // The child "part_tip" comes along with the copy, so instancing takes the whole subtree and
    // not just the node.
    EXPECT_EQ(a->GetChild(1)->GetChildCount(), 1);
    // Two instanced copies, made unique.
    EXPECT_STRNE(a->GetChild(0)->GetName(), a->GetChild(1)->GetName());
    VQmtNode* b = Find("b");
    ASSERT_NE(b, nullptr);
    EXPECT_NE(b->GetMesh(), nullptr);
    // A node shows one mesh through GetMesh, so the first geometry stays on "b" itself and the
    // second goes to a child node made for it.
    ASSERT_EQ(b->GetChildCount(), 1);
    EXPECT_NE(b->GetChild(0)->GetMesh(), nullptr);
    // A node that instances itself is cut there, not copied without end.
    EXPECT_TRUE(ReadText(Document(libraries, "<node id=\"c\"><instance_node url=\"#loop\"/></node>")));
    EXPECT_NE(messages.find("<instance_node> of node loop stands inside node loop itself"), std::string::npos)
        << messages;
    ASSERT_NE(Find("c"), nullptr);
    // The first instance of "loop" is built as a child of "c"; the instance inside it is the one
    // left out, which is why that child has no children.
    ASSERT_EQ(Find("c")->GetChildCount(), 1);
    EXPECT_EQ(Find("c")->GetChild(0)->GetChildCount(), 0);
}

// The importer reaches the Collada reader through the registry's format of
// the extension "dae".
TEST_F(ColladaFixture, TheImporterReadsColladaFiles)
{
    VQmtImporter* importer = VQmtImporter::Create(manager, "");
    importer->SetFileFormat(manager->GetIOPluginRegistry()->FindReaderIDByExtension("dae"));
    ASSERT_TRUE(importer->Initialize(Fixture("skin.dae").c_str()));
    EXPECT_TRUE(importer->Import(scene, nullptr)) << importer->GetLastErrorString();
    VQmtNode* strip = Find("strip");
    ASSERT_NE(strip, nullptr);
    EXPECT_NE(strip->GetMesh(), nullptr);
    importer->Destroy();
}

// A primitive with inputs at several offsets and no index list (count 0),
// before and after a real one, in each primitive form: the mesh keeps the
// real triangle with its normal and texture coordinate.
TEST_F(ColladaFixture, EmptyPrimitivesWithInputsAndNoIndicesAreRead)
{
    const std::string sources =
        "<source id=\"n\"><float_array id=\"na\" count=\"3\">0 0 1</float_array><technique_common><accessor "
        "source=\"#na\" count=\"1\" stride=\"3\"/></technique_common></source><source id=\"t\"><float_array "
        "id=\"ta\" count=\"2\">0.5 0.25</float_array><technique_common><accessor source=\"#ta\" count=\"1\" "
        "stride=\"2\"/></technique_common></source>";
    // With offsets 0, 1 and 2 a corner takes three numbers from the index list. In "0 0 0 1 0 0 2
    // 0 0" the corners are points 0, 1 and 2, each with normal 0 and texture coordinate 0.
    const std::string inputs = "<input semantic=\"VERTEX\" source=\"#g-v\" offset=\"0\"/><input semantic=\"NORMAL\" "
                               "source=\"#n\" offset=\"1\"/><input semantic=\"TEXCOORD\" source=\"#t\" offset=\"2\" "
                               "set=\"0\"/>";
    for (const char* kind : {"polygons", "polylist", "triangles"}) {
        SCOPED_TRACE(kind);
        // The primitive declares its inputs but has no <p>. The number of indices per corner is
        // thus known while there is nothing to divide by it.
        const std::string empty = std::string("<") + kind + " material=\"unused\" count=\"0\">" + inputs + "</" +
                                  kind + ">";
        const std::string geometry =
            "<geometry id=\"g\"><mesh><source id=\"g-p\"><float_array id=\"g-pa\" count=\"9\">0 0 0 1 0 0 0 1 0"
            "</float_array><technique_common><accessor source=\"#g-pa\" count=\"3\" stride=\"3\"/>"
            "</technique_common></source>" +
            sources + "<vertices id=\"g-v\"><input semantic=\"POSITION\" source=\"#g-p\"/></vertices>" + empty +
            "<triangles count=\"1\">" + inputs + "<p>0 0 0 1 0 0 2 0 0</p></triangles>" + empty +
            "</mesh></geometry>";
        // Each pass builds a node "n" again, so the scene is replaced to keep Find from returning
        // the node of the pass before. The member of the fixture has to be set, since the reads go
        // into it.
        scene->Destroy();
        scene = VQmtScene::Create(manager, "Scene");
        ASSERT_TRUE(ReadText(Document("<library_geometries>" + geometry + "</library_geometries>",
                                      "<node id=\"n\"><instance_geometry url=\"#g\"/></node>")))
            << error << messages;
        VQmtNode* node = Find("n");
        ASSERT_NE(node, nullptr);
        VQmtMesh* mesh = node->GetMesh();
        ASSERT_NE(mesh, nullptr);
        EXPECT_EQ(mesh->GetPolygonCount(), 1);
        const VQmtLayerElementNormal* normals = mesh->GetLayer(0)->GetNormals();
        ASSERT_NE(normals, nullptr);
        // The source holds a single normal, but the mesh stores one per corner, so the direct
        // array has three entries, all taken from it.
        ASSERT_EQ(normals->GetDirectArray().GetCount(), 3);
        EXPECT_EQ(normals->GetDirectArray().GetAt(2)[2], 1.0);
        const VQmtLayerElementUV* uvs = mesh->GetLayer(0)->GetUVs(VQmtLayerElement::eDiffuseTextures);
        ASSERT_NE(uvs, nullptr);
        ASSERT_EQ(uvs->GetIndexArray().GetCount(), 3);
        // Texture coordinates stay indexed, unlike the normals: the index of corner 1 leads to the
        // entry in the direct array, whose first value is 0.5.
        EXPECT_EQ(uvs->GetDirectArray().GetAt(uvs->GetIndexArray().GetAt(1))[0], 0.5);
    }
}

// An animation whose sampler names a source it does not hold is left out
// with a warning that names it; the other animations are read.
TEST_F(ColladaFixture, AnAnimationWithAMissingSourceIsLeftOutAndTheRestRead)
{
    std::ifstream in(Fixture("animation.dae"), std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Each pass breaks one reference of the same sampler, first to the interpolation and then to
    // the output, so that two different inputs are covered.
    for (const char* semantic : {"INTERPOLATION\" source=\"#ry-interp\"", "OUTPUT\" source=\"#ry-out\""}) {
        SCOPED_TRACE(semantic);
        std::string broken = text;
        const size_t at = broken.find(semantic);
        ASSERT_NE(at, std::string::npos);
        const std::string original = semantic;
        // Drops the closing quote, adds the suffix and closes the quote again, so "#ry-out" turns
        // into "#ry-out-gone". No source has that id, and the rest of the file stays as it was.
        broken.replace(at, original.size(), original.substr(0, original.size() - 1) + "-gone\"");
        scene->Destroy();
        scene = VQmtScene::Create(manager, "Scene");
        ASSERT_TRUE(ReadText(broken)) << error << messages;
        // The text stops after "#ry-" so that it matches the names used in both passes.
        EXPECT_NE(messages.find("animation ry is left out: its sampler ry-s names the missing source #ry-"),
                  std::string::npos)
            << messages;
        VQmtNode* trs = Find("trs");
        ASSERT_NE(trs, nullptr);
        VFCurve* tx = Curve(trs, "Lcl Translation", 0);
        ASSERT_NE(tx, nullptr);
        EXPECT_EQ(tx->KeyGetCount(), 2);
        VFCurve* ry = Curve(trs, "Lcl Rotation", 1);
        // Either no curve or a curve without keys counts as left out. What matters is that no keys
        // come from a sampler that is only partly there.
        EXPECT_TRUE(ry == nullptr || ry->KeyGetCount() == 0);
        VFCurve* sy = Curve(trs, "Lcl Scaling", 1);
        ASSERT_NE(sy, nullptr);
        EXPECT_EQ(sy->KeyGetCount(), 2);
    }
}

// Post-rotation elements hold the inverse of the node's post-rotation, as
// the transform applies it: about X, then Y, by the negated angles.
TEST_F(ColladaFixture, PostRotationElementsReadAsTheInverseOfThePostRotation)
{
    ASSERT_TRUE(ReadText(Document("", "<node id=\"n\"><rotate sid=\"post-rotationX\">1 0 0 -30</rotate>"
                                      "<rotate sid=\"post-rotationY\">0 1 0 -20</rotate></node>")))
        << error << messages;
    VQmtNode* node = Find("n");
    ASSERT_NE(node, nullptr);
    // The elements multiply to Rx(-30) Ry(-20). The inverse of that is Ry(20) Rx(30), which turns
    // about X by 30 first and then about Y by 20, hence the angles 30, 20 and 0.
    const VQmtVector4 post = node->GetPostRotation(VQmtNode::eSourcePivotSet);
    EXPECT_NEAR(post[0], 30.0, 1e-9);
    EXPECT_NEAR(post[1], 20.0, 1e-9);
    EXPECT_NEAR(post[2], 0.0, 1e-9);
    // The rotation settings have to be switched on as well as stored, so the flag is checked
    // beside the values.
    EXPECT_TRUE(node->GetRotationActive());
}

namespace {
// Nodes L1 to L<levels>: each before the last instances the next twice; the
// last holds leaf. The visual scene's node "top" instances L1.
std::string InstanceLevels(int levels, const std::string& leaf)
{
    std::string nodes = "<library_nodes>";
    for (int k = 1; k < levels; ++k) {
        const std::string next = "#L" + std::to_string(k + 1);
        nodes += "<node id=\"L" + std::to_string(k) + "\"><instance_node url=\"" + next +
                 "\"/><instance_node url=\"" + next + "\"/></node>";
    }
    return nodes + "<node id=\"L" + std::to_string(levels) + "\">" + leaf + "</node></library_nodes>";
}

// A square grid geometry of size x size quads.
std::string Grid(const std::string& id, int size)
{
    std::string points, counts, corners;
    for (int y = 0; y <= size; ++y) {
        for (int x = 0; x <= size; ++x)
            points += std::to_string(x) + " " + std::to_string(y) + " 0 ";
    }
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            // The index of the lower left point of the quad; a row is size + 1 points long. The
            // corners go round the quad as at, at + 1, at + size + 2, at + size + 1, which for
            // size 1 is 0 1 3 2.
            const int at = y * (size + 1) + x;
            counts += "4 ";
            corners += std::to_string(at) + " " + std::to_string(at + 1) + " " + std::to_string(at + size + 2) + " " +
                       std::to_string(at + size + 1) + " ";
        }
    }
    const int count = (size + 1) * (size + 1);
    return "<geometry id=\"" + id + "\"><mesh><source id=\"" + id + "-p\"><float_array id=\"" + id + "-a\" count=\"" +
           std::to_string(3 * count) + "\">" + points + "</float_array><technique_common><accessor source=\"#" + id +
           "-a\" count=\"" + std::to_string(count) + "\" stride=\"3\"/></technique_common></source><vertices id=\"" +
           id + "-v\"><input semantic=\"POSITION\" source=\"#" + id + "-p\"/></vertices><polylist count=\"" +
           std::to_string(size * size) + "\"><input semantic=\"VERTEX\" source=\"#" + id +
           "-v\" offset=\"0\"/><vcount>" + counts + "</vcount><p>" + corners + "</p></polylist></mesh></geometry>";
}

// The lines of a text that hold a part.
std::vector<std::string> LinesWith(const std::string& text, const std::string& part)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        if (line.find(part) != std::string::npos)
            lines.push_back(line);
    }
    return lines;
}
} // namespace

// Warnings that a file repeats many times are reported as one line with
// their count, in the reader's message and in the user notification alike.
TEST_F(ColladaFixture, RepeatedWarningsAreCountedOnOneLine)
{
    const int count = 3000;
    std::string selfInstances, twice;
    // Prepares both inputs at once: 3000 instances of "n" to go inside "n" itself, and 3000
    // different ids that are each used by two nodes.
    for (int i = 0; i < count; ++i) {
        selfInstances += "<instance_node url=\"#n\"/>";
        twice += "<node id=\"d" + std::to_string(i) + "\"><node/></node><node id=\"d" + std::to_string(i) +
                 "\"><node/></node>";
    }
    // The two cases are counted in different ways. The self-instances give the same text 3000
    // times, which becomes one line with the number of times. The doubled ids give 3000 texts that
    // differ in the id, so the first one, for "d0", stands for all of them.
    const struct
    {
        const char* mName;
        std::string mDocument;
        const char* mWarning;
        const char* mCount;
    } cases[] = {
        {"a node that instances itself", Document("", "<node id=\"n\">" + selfInstances + "</node>"),
         "Warning: <instance_node> of node n stands inside node n itself: that instance is left out.",
         "(3000 times)"},
        {"ids defined twice", Document("<library_nodes>" + twice + "</library_nodes>", "<node id=\"top\"/>"),
         "Warning: id \"d0\" is defined more than once (<node>)", "(the first of 3000 such warnings)"},
    };
    VQmtUserNotification* notification = VQmtUserNotification::Create(manager, VString(""), VString(""));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mName);
        notification->ResetSequence();
        // The count is taken before the read and subtracted afterwards, so that details the entry
        // already holds do not count against this case.
        const int detailsBefore = notification->GetEntry(6)->GetDetailsCount();
        ASSERT_TRUE(ReadText(c.mDocument)) << error;
        const std::vector<std::string> lines = LinesWith(messages, c.mWarning);
        ASSERT_EQ(lines.size(), 1u) << messages.substr(0, 2000);
        EXPECT_NE(lines[0].find(c.mCount), std::string::npos) << lines[0];
        // Limits the total number of lines and not just those with this warning, so that the
        // repeats cannot come back under another wording.
        EXPECT_LT(std::count(messages.begin(), messages.end(), '\n'), 10) << messages.substr(0, 2000);
        EXPECT_LT(notification->GetEntry(6)->GetDetailsCount() - detailsBefore, 10);
        EXPECT_LT(notification->GetNbDetails(), 10);
    }
    VQmtUserNotification::Destroy(manager);
}

// Instancing is bounded by what it would build, nodes and the points and
// polygons of the copies together, and a document past the bound is refused
// before anything is built, with a reason that names the instance.
TEST_F(ColladaFixture, InstancingPastItsBoundIsRefusedBeforeBuilding)
{
    const std::string box = "<library_geometries>" + Grid("box", 1) + "</library_geometries>";
    // A grid of size 64 has 65 x 65 = 4225 points and 64 x 64 = 4096 polygons, so one copy weighs
    // 8321, and 8322 with its node. The totals expected below are built from these figures.
    const std::string grid = "<library_geometries>" + Grid("grid", 64) + "</library_geometries>";
    const std::string top = "<node id=\"top\"><instance_node url=\"#L1\"/></node>";
    // The document already instances its visual scene once, and the loop adds 3999 more, which
    // makes 4000. One of them is not a copy, so the copies weigh 3999 x 8322 = 33279678.
    std::string scenes = Document(grid, "<node id=\"g\"><instance_geometry url=\"#grid\"/></node>");
    for (int i = 1; i < 4000; ++i)
        scenes.insert(scenes.find("</scene>"), "<instance_visual_scene url=\"#vs\"/>");
    // With n levels under "top" the estimate is 2^(n+1) - 1, for the nodes and the <instance_node>
    // elements together: 16383 for 13 levels and 4294967295 for 31. An <instance_node> in the leaf
    // adds one per leaf, so 17 levels give 262143 + 65536 = 327679. The grid case passes this
    // count with 1023 and fails on weight instead: 256 x 8321 for the copies plus 511 nodes is
    // 2130687.
    const struct
    {
        const char* mName;
        std::string mDocument;
        // Compared as a part of the message, so a reason may stop before the number where the
        // exact figure is not the point.
        const char* mReason;
    } cases[] = {
        // 2^30 copies of a square: four billion nodes and <instance_node>
        // elements with the levels, against the floor of the bound.
        {"30 levels over a square", Document(box + InstanceLevels(31, "<instance_geometry url=\"#box\"/>"), top),
         "the instances of <instance_node url=\"#L1\"> in node top would make 4294967295 nodes, more than the "
         "10000 a document of its size may make: the file is refused."},
        // 2^30 leaves that instance the first level again (cut there).
        {"fans back to the root", Document(InstanceLevels(30, "<instance_node url=\"#L1\"/>"), top),
         "the instances of <instance_node url=\"#L1\"> in node top would make"},
        // 2^8 copies of a 64 x 64 grid: few nodes, two million points and
        // polygons, past the floor of the bound on copies.
        {"8 levels over a grid", Document(grid + InstanceLevels(9, "<instance_geometry url=\"#grid\"/>"), top),
         "the copies that <instance_node url=\"#L1\"> in node top makes would hold 2130687 nodes, points and "
         "polygons, more than the 1000000 that <instance_node> may make in a document of its size: the file is "
         "refused."},
        // 2^16 instances of a node that is not there: nothing to copy, but
        // each one is gone over and counted.
        {"16 levels over a node not there", Document(InstanceLevels(17, "<instance_node url=\"#gone\"/>"), top),
         "the instances of <instance_node url=\"#L1\"> in node top would make 327679 nodes, more than the 10000"},
        // 2^12 empty leaves: 8191 nodes and 8192 <instance_node> elements.
        {"12 levels over empty nodes", Document(InstanceLevels(13, ""), top),
         "the instances of <instance_node url=\"#L1\"> in node top would make 16383 nodes, more than the 10000"},
        // A visual scene of one grid, instanced 4000 times by the scene.
        {"a visual scene instanced 4000 times", scenes,
         "the 4000 <instance_visual_scene> of <scene> (the last \"#vs\") would make 4000 nodes and copies of "
         "33279678 nodes, points and polygons"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mName);
        EXPECT_FALSE(ReadText(c.mDocument));
        EXPECT_NE(messages.find(std::string("ERROR: ") + c.mReason), std::string::npos) << messages.substr(0, 2000);
        EXPECT_NE(error.find(c.mReason), std::string::npos) << error;
        // Refused before building: no node reached the scene or the manager.
        EXPECT_EQ(scene->GetRootNode()->GetChildCount(), 0);
        // Nodes that were created but not attached to the scene would not show under the root, so
        // the count of the manager is checked too. The small allowance leaves room for nodes that
        // exist without any import.
        EXPECT_LT(manager->GetNodeCount(), 10);
    }
    // Below the bound the same shape reads, every copy of the square
    // sharing one mesh; a visual scene instanced twice shares one mesh per
    // instance of it.
    std::string twice = Document(box + InstanceLevels(7, "<instance_geometry url=\"#box\"/>"), top);
    // Seven levels end in 2^6 = 64 copies of the square. The second pass adds another instance to
    // the same string, so the document then shows the visual scene twice.
    for (int instances = 1; instances <= 2; ++instances) {
        SCOPED_TRACE(instances);
        scene->Destroy();
        scene = VQmtScene::Create(manager, "Scene");
        if (instances == 2)
            twice.insert(twice.find("</scene>"), "<instance_visual_scene url=\"#vs\"/>");
        ASSERT_TRUE(ReadText(twice)) << messages;
        // The set collects distinct meshes while the counter takes every node that shows one.
        // Together they tell shared meshes from copied ones: 64 nodes with one mesh, then 128
        // nodes with two.
        std::set<VQmtMesh*> meshes;
        int shown = 0;
        for (int i = 0; i < scene->GetNodeCount(); ++i) {
            if (VQmtMesh* mesh = scene->GetNode(i)->GetMesh()) {
                meshes.insert(mesh);
                ++shown;
            }
        }
        EXPECT_EQ(shown, 64 * instances);
        EXPECT_EQ(meshes.size(), static_cast<size_t>(instances));
        for (VQmtMesh* mesh : meshes) {
            EXPECT_EQ(mesh->GetControlPointsCount(), 4);
            EXPECT_EQ(mesh->GetPolygonCount(), 1);
        }
    }
    // One level less than the refused fan over empty nodes fits the bound
    // whole: the build counts as the estimate does and is not cut short.
    scene->Destroy();
    scene = VQmtScene::Create(manager, "Scene");
    // Twelve levels give an estimate of 2^13 - 1 = 8191, under the bound of 10000, while thirteen
    // give 16383 and are refused above.
    ASSERT_TRUE(ReadText(Document(InstanceLevels(12, ""), top))) << messages.substr(0, 2000);
    // The levels make 2^12 - 1 = 4095 nodes, "top" brings that to 4096, and the added 1 is the
    // root node of the scene.
    EXPECT_EQ(scene->GetNodeCount(), 4096 + 1);
}

// A "unit" without "meter" is the schema's default, the metre, without a
// warning; a "meter" that is there and invalid warns and reads as 1.
TEST_F(ColladaFixture, AUnitWithoutMeterIsTheMetre)
{
    // The scale factor is in centimetres, so a metre reads as 100 and a meter value of 0.01 reads
    // as 1. The invalid values end at the same 100 as the missing one, and only the warning tells
    // the two apart.
    const struct
    {
        const char* mUnit;
        double mScaleFactor;
        bool mWarns;
    } cases[] = {
        {"<unit/>", 100.0, false},
        {"<unit name=\"meter\"/>", 100.0, false},
        {"<unit meter=\"0.01\" name=\"centimeter\"/>", 1.0, false},
        {"<unit meter=\"\"/>", 100.0, true},
        {"<unit meter=\"0\"/>", 100.0, true},
        {"<unit meter=\"abc\"/>", 100.0, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mUnit);
        std::string document = Document("", "<node id=\"n\"/>");
        // Document writes an empty <asset/>, which is 8 characters long. It is replaced by one
        // that holds the unit of the case.
        document.replace(document.find("<asset/>"), 8, std::string("<asset>") + c.mUnit + "</asset>");
        ASSERT_TRUE(ReadText(document)) << messages;
        EXPECT_NEAR(scene->GetGlobalSettings()->GetSystemUnit().GetScaleFactor(), c.mScaleFactor, 1e-6);
        EXPECT_EQ(messages.find("Meter conversion factor is too small or invalid") != std::string::npos, c.mWarns)
            << messages;
    }
}

// A node without "name" and "id" takes its sid, else the id of what it
// instances, so that its name carries over to every writer.
TEST_F(ColladaFixture, NodesWithoutNamesAreNamedAfterWhatTheyHold)
{
    // The cases follow the order of preference: id before name, name before sid, and sid before
    // the id of the instanced geometry, light or node. The first and third rows hold two
    // candidates at once, so they fix which one wins.
    const struct
    {
        const char* mNode;
        const char* mName;
    } cases[] = {
        {"<node id=\"byId\" name=\"byName\"/>", "byId"},
        {"<node name=\"byName\"/>", "byName"},
        {"<node sid=\"bySid\"><instance_geometry url=\"#tri\"/></node>", "bySid"},
        {"<node><instance_geometry url=\"#tri\"/></node>", "tri"},
        {"<node><instance_light url=\"#lamp\"/></node>", "lamp"},
        {"<node><instance_node url=\"#part\"/></node>", "part"},
    };
    const std::string libraries = "<library_lights><light id=\"lamp\"><technique_common><point/></technique_common>"
                                  "</light></library_lights><library_geometries>" +
                                  Triangle("tri") +
                                  "</library_geometries><library_nodes><node id=\"part\"/></library_nodes>";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mNode);
        // Each case expects a single child under the root, so the nodes of the case before must be
        // gone. Names are also made unique within a scene, and a leftover could change the
        // expected one.
        scene->Destroy();
        scene = VQmtScene::Create(manager, "Scene");
        ASSERT_TRUE(ReadText(Document(libraries, c.mNode))) << messages;
        ASSERT_EQ(scene->GetRootNode()->GetChildCount(), 1);
        EXPECT_STREQ(scene->GetRootNode()->GetChild(0)->GetName(), c.mName);
    }
}
