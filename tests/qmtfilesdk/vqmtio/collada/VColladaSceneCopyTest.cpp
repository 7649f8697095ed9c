// The copy of the read (private) scene into the caller's scene, and the
// layers of texture coordinate and colour sets.

#include "ColladaFixture.h"

#include "base/math/VQmtMatrix.h"
#include "scene/attributes/VQmtCamera.h"
#include "scene/attributes/VQmtLight.h"
#include "scene/geometry/VQmtCluster.h"
#include "scene/geometry/VQmtLayer.h"
#include "scene/geometry/VQmtLayerElementArrayTemplate.h"
#include "scene/geometry/VQmtLayerElementNormal.h"
#include "scene/geometry/VQmtLayerElementUV.h"
#include "scene/geometry/VQmtLayerElementVertexColor.h"
#include "scene/geometry/VQmtMesh.h"
#include "scene/geometry/VQmtShape.h"
#include "scene/geometry/VQmtSkin.h"
#include "scene/graph/VQmtPose.h"
#include "scene/shading/VQmtSurfaceMaterial.h"
#include "vqmtio/collada/VColladaSceneCopy.h"

namespace {
typedef VQmtLayerElement E;

// Gives the property a value other than its default, by its type.
void Change(VQmtProperty property, int seed)
{
    // Types without a case of their own fall through to the default, which writes a double. A
    // property of a type that cannot take a double needs a new case here.
    switch (property.GetPropertyDataType().GetType()) {
    case eQmtBool: {
        // A bool has just one other value, so the current one is read and flipped; the seed plays
        // no part.
        bool value = false;
        property.Get(&value, eQmtBool);
        value = !value;
        property.Set(&value, eQmtBool);
        break;
    }
    case eQmtInteger:
    case eQmtEnum: {
        int value = 0;
        property.Get(&value, eQmtInteger);
        // The result differs from whatever was there: 1 becomes 2, and every other value becomes
        // 1. Enums take the same path through their integer value.
        value = value == 1 ? 2 : 1;
        property.Set(&value, eQmtInteger);
        break;
    }
    case eQmtDouble3: {
        // Seed 2 gives (0.5, 2.5, 0.75). The seed makes vectors and doubles differ from one
        // property to the next, so that values copied to the wrong one of them show up.
        qmtVectorTemplate3<double> value(0.25 * seed, 0.5 + seed, 0.75);
        property.Set(&value, eQmtDouble3);
        break;
    }
    default: {
        double value = 0.5 + seed;
        property.Set(&value, eQmtDouble);
        break;
    }
    }
}

// Gives every named property of the source a value other than the
// target's (which keeps its default).
void ChangeEvery(VQmtObject* source, VQmtObject* target, const std::vector<const char*>& names)
{
    int seed = 0;
    for (const char* name : names) {
        SCOPED_TRACE(name);
        VQmtProperty property = source->FindProperty(name);
        // A failed assertion in a helper returns from the helper alone, so the calling test still
        // runs on after an unknown name.
        ASSERT_TRUE(property.IsValid());
        Change(property, ++seed);
        // This guards the later comparison: if the new value happened to equal the target's
        // default, the properties would match even without a copy.
        EXPECT_FALSE(target->FindProperty(name).CompareValue(property));
    }
}

void ExpectEqual(VQmtObject* source, VQmtObject* target, const std::vector<const char*>& names)
{
    for (const char* name : names) {
        SCOPED_TRACE(name);
        EXPECT_TRUE(target->FindProperty(name).CompareValue(source->FindProperty(name)));
    }
}

bool IsBelow(VQmtNode* node, VQmtNode* root)
{
    // The walk starts at the node itself, so a root counts as below itself. It ends at a node
    // without a parent, and a null node gives false.
    for (VQmtNode* at = node; at != nullptr; at = at->GetParent()) {
        if (at == root)
            return true;
    }
    return false;
}

// Two rigs whose joints carry the same name (no ids; found by sid below the
// skeleton root) and a skinned triangle on each.
std::string TwoRigs(const std::string& triangle)
{
    std::string controllers;
    for (const char* rig : {"A", "B"}) {
        const std::string r = rig;
        // The letter of the rig goes into every id, so the two controllers do not clash, while
        // both skin "g" and both name their joint "bone". Each skin has one joint with an identity
        // inverse bind matrix and one weight of 1. The six numbers of the v element are three
        // pairs of joint index and weight index, one pair for each vertex.
        controllers += "<controller id=\"skin" + r + "\"><skin source=\"#g\"><source id=\"j" + r +
                       "\"><Name_array id=\"ja" + r + "\" count=\"1\">bone</Name_array><technique_common><accessor "
                       "source=\"#ja" + r + "\" count=\"1\"/></technique_common></source><source id=\"m" + r +
                       "\"><float_array id=\"ma" + r + "\" count=\"16\">1 0 0 0 0 1 0 0 0 0 1 0 0 0 0 1</float_array>"
                       "<technique_common><accessor source=\"#ma" + r + "\" count=\"1\" stride=\"16\"/>"
                       "</technique_common></source><source id=\"w" + r + "\"><float_array id=\"wa" + r +
                       "\" count=\"1\">1</float_array><technique_common><accessor source=\"#wa" + r +
                       "\" count=\"1\"/></technique_common></source><joints><input semantic=\"JOINT\" source=\"#j" +
                       r + "\"/><input semantic=\"INV_BIND_MATRIX\" source=\"#m" + r + "\"/></joints>"
                       "<vertex_weights count=\"3\"><input semantic=\"JOINT\" source=\"#j" + r + "\" offset=\"0\"/>"
                       "<input semantic=\"WEIGHT\" source=\"#w" + r + "\" offset=\"1\"/><vcount>1 1 1</vcount>"
                       "<v>0 0 0 0 0 0</v></vertex_weights></skin></controller>";
    }
    return "<library_geometries>" + triangle + "</library_geometries><library_controllers>" +
           controllers + "</library_controllers>";
}

// The two bones have the same name and sid, so the skeleton element of each controller instance is
// what tells them apart. The bone of the second rig is also moved by 1 in y.
const char* const kTwoRigNodes =
    "<node id=\"rigA\"><node name=\"bone\" sid=\"bone\" type=\"JOINT\"/></node>"
    "<node id=\"rigB\"><node name=\"bone\" sid=\"bone\" type=\"JOINT\"><translate>0 1 0</translate></node></node>"
    "<node id=\"meshA\"><instance_controller url=\"#skinA\"><skeleton>#rigA</skeleton></instance_controller></node>"
    "<node id=\"meshB\"><instance_controller url=\"#skinB\"><skeleton>#rigB</skeleton></instance_controller></node>";
} // namespace

TEST_F(ColladaFixture, TheCameraCopyCarriesItsListAndTheFieldOfView)
{
    VQmtCamera* source = VQmtCamera::Create(manager, "");
    VQmtCamera* target = VQmtCamera::Create(manager, "");
    const std::vector<const char*>& names = VColladaSceneCopy::CameraProperties();
    // The 57 of the copy list and the four of the field of view.
    ASSERT_EQ(names.size(), 61u);
    // Only the source is changed. The target keeps its defaults, so equality after the copy must
    // come from the copy.
    ChangeEvery(source, target, names);
    VColladaSceneCopy copy;
    copy.CopyCamera(target, source);
    ExpectEqual(source, target, names);
    // Nothing else is carried.
    Change(source->FindProperty("OpticalCenterX"), 3);
    // The target comes first and the source second, as in every copy call here. The copy is run
    // again after the change, so a difference that remains shows that the property is left out.
    copy.CopyCamera(target, source);
    EXPECT_FALSE(target->FindProperty("OpticalCenterX").CompareValue(source->FindProperty("OpticalCenterX")));
    // Both cameras were created on the manager and not in a scene, so the test destroys them
    // itself.
    source->Destroy();
    target->Destroy();
}

TEST_F(ColladaFixture, TheLightCopyCarriesItsNineteenPropertiesAndNotHotSpotOrFileName)
{
    VQmtLight* source = VQmtLight::Create(manager, "");
    VQmtLight* target = VQmtLight::Create(manager, "");
    const std::vector<const char*>& names = VColladaSceneCopy::LightProperties();
    // The count is fixed because the checks below loop over the list itself: a property dropped
    // from the list would otherwise go unnoticed.
    ASSERT_EQ(names.size(), 19u);
    ChangeEvery(source, target, names);
    // These two are set by hand since they are not in the list, and the checks after the copy
    // expect the target not to have received them.
    source->HotSpot.Set(12.0);
    source->FileName.Set(VString("gobo.tif"));
    VColladaSceneCopy copy;
    copy.CopyLight(target, source);
    ExpectEqual(source, target, names);
    EXPECT_NE(target->HotSpot.Get(), 12.0);
    EXPECT_STREQ(static_cast<const char*>(target->FileName.Get()), "");
    source->Destroy();
    target->Destroy();
}

// A mesh copy holds the points, polygons, layers, shapes with their weights
// and skins with their clusters of the source.
TEST_F(ColladaFixture, TheMeshCopyHoldsEverythingOfTheSource)
{
    VQmtNode* joint = VQmtNode::Create(scene, "joint");
    VQmtMesh* source = VQmtMesh::Create(scene, "");
    // Shape weights are properties of meshes that a node shows.
    VQmtNode::Create(scene, "from")->SetNodeAttribute(source);
    source->InitControlPoints(4);
    for (int i = 0; i < 4; ++i)
        source->GetControlPoints()[i] = VQmtVector4(i, 2.0 * i, 0.5, 1.0);
    const int sizes[] = {3, 3};
    // The two triangles 0 1 2 and 0 2 3 share an edge. The last corner, point 3, is read back
    // below as corner 2 of polygon 1.
    const int corners[] = {0, 1, 2, 0, 2, 3};
    ASSERT_TRUE(source->AddPolygons(sizes, 2, corners));
    source->InitNormals(4);
    // The loop counts layers instead of adding one blindly, so there are at least two however many
    // the normals have already made.
    while (source->GetLayerCount() < 2)
        source->CreateLayer();
    VQmtLayerElementUV* uv = VQmtLayerElementUV::Create(source, "map2");
    uv->SetMappingMode(E::eByPolygonVertex);
    uv->SetReferenceMode(E::eIndexToDirect);
    uv->GetDirectArray().Add(VQmtVector2(0.25, 0.75));
    // Mapping by polygon vertex needs one index for each corner: two triangles of three corners
    // make six, all pointing at the single direct entry.
    for (int i = 0; i < 6; ++i)
        uv->GetIndexArray().Add(0);
    // The set goes to layer 1 rather than 0, so the test also sees whether the copy keeps the
    // number of the layer.
    source->GetLayer(1)->SetUVs(uv, E::eDiffuseTextures);
    VQmtShape* shape = VQmtShape::Create(scene, "");
    shape->InitControlPoints(4);
    shape->GetControlPoints()[3] = VQmtVector4(9, 9, 9, 1);
    // AddShape gives an index, and a negative one means failure. The name passed here is also the
    // name of the weight property, so the lookup below has to come after this call.
    ASSERT_GE(source->AddShape(shape, "smile"), 0);
    double weight = 0.625;
    source->FindProperty("smile").Set(&weight, eQmtDouble);
    VQmtSkin* skin = VQmtSkin::Create(scene, "");
    source->AddDeformer(skin);
    VQmtCluster* cluster = VQmtCluster::Create(scene, "");
    cluster->AddControlPointIndex(2, 0.5);
    cluster->SetLink(joint);
    VQmtXMatrix link;
    link.SetT(VQmtVector4(0, 3, 0, 1));
    cluster->SetTransformLinkMatrix(link);
    skin->AddCluster(cluster);

    VQmtMesh* target = VQmtMesh::Create(scene, "");
    // The target needs a node before the copy for the same reason as the source: without one there
    // would be no weight property to receive 0.625.
    VQmtNode::Create(scene, "to")->SetNodeAttribute(target);
    VColladaSceneCopy copy;
    copy.CopyMesh(target, source);
    ASSERT_EQ(target->GetControlPointsCount(), 4);
    // Point 3 was set to (3, 6, 0.5, 1), so its y is 6.
    EXPECT_EQ(target->GetControlPoints()[3][1], 6.0);
    ASSERT_EQ(target->GetPolygonCount(), 2);
    EXPECT_EQ(target->GetPolygonVertex(1, 2), 3);
    ASSERT_EQ(target->GetLayerCount(), 2);
    ASSERT_NE(target->GetLayer(0)->GetNormals(), nullptr);
    EXPECT_EQ(target->GetLayer(0)->GetNormals()->GetDirectArray().GetCount(), 4);
    const VQmtLayerElementUV* copiedUV = target->GetLayer(1)->GetUVs();
    ASSERT_NE(copiedUV, nullptr);
    // A different pointer with the same content shows that the element was copied and is not
    // shared with the source; shape and cluster are checked the same way.
    EXPECT_NE(copiedUV, uv);
    EXPECT_STREQ(copiedUV->GetName(), "map2");
    EXPECT_EQ(copiedUV->GetDirectArray().GetAt(0)[1], 0.75);
    ASSERT_EQ(target->GetShapeCount(), 1);
    EXPECT_STREQ(target->GetShapeName(0), "smile");
    EXPECT_NE(target->GetShape(0), shape);
    EXPECT_EQ(target->GetShape(0)->GetControlPoints()[3][0], 9.0);
    double copiedWeight = 0.0;
    target->FindProperty("smile").Get(&copiedWeight, eQmtDouble);
    EXPECT_EQ(copiedWeight, 0.625);
    ASSERT_EQ(target->GetDeformerCount(VQmtDeformer::eSKIN), 1);
    // The cast is valid because the lookup is limited to deformers of the skin type.
    VQmtSkin* copiedSkin = static_cast<VQmtSkin*>(target->GetDeformer(0, VQmtDeformer::eSKIN));
    ASSERT_EQ(copiedSkin->GetClusterCount(), 1);
    VQmtCluster* copiedCluster = copiedSkin->GetCluster(0);
    EXPECT_NE(copiedCluster, cluster);
    // The joint was not copied here, so the new cluster links the very same node. In the copy of a
    // whole scene the link has to move to the copy of the joint, which the test with two rigs
    // checks.
    EXPECT_EQ(copiedCluster->GetLink(), joint);
    EXPECT_EQ(copiedCluster->GetControlPointIndices()[0], 2);
    EXPECT_EQ(copiedCluster->GetControlPointWeights()[0], 0.5);
    VQmtXMatrix copiedLink;
    copiedCluster->GetTransformLinkMatrix(copiedLink);
    EXPECT_EQ(copiedLink.GetT()[1], 3.0);
}

// The read scene is built privately and copied: the caller's scene holds
// every node, attribute, material, texture and pose, and nothing of the
// private scene stays with the manager.
TEST_F(ColladaFixture, TheReadSceneIsCopiedIntoTheCallersSceneAndLeavesNothingBehind)
{
    ASSERT_TRUE(Read(Fixture("primitives.dae"))) << messages;
    EXPECT_EQ(manager->GetSceneCount(), 1);
    EXPECT_EQ(scene->GetMaterialCount(), 2);
    EXPECT_EQ(scene->GetTextureCount(), 2);
    // The manager counts over all its scenes. Equal counts for scene and manager mean that no
    // material of the private scene is left.
    EXPECT_EQ(manager->GetSurfaceMaterialCount(), 2);
    VQmtNode* box = Find("box");
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->GetScene(), scene);
    EXPECT_EQ(box->GetMesh()->GetScene(), scene);
    EXPECT_EQ(box->GetShadingMode(), VQmtNode::eLightTextureShading);
    // The node count of the manager is the scene's: root and box.
    EXPECT_EQ(manager->GetNodeCount(), 2);

    // Two nodes sharing a material: the material once in the scene (the
    // unbound one is not made).
    const std::string shared =
        "<library_images/><library_effects><effect id=\"fx\"><profile_COMMON><technique><lambert/></technique>"
        "</profile_COMMON></effect></library_effects><library_materials><material id=\"m1\"><instance_effect "
        "url=\"#fx\"/></material><material id=\"m2\"><instance_effect url=\"#fx\"/></material></library_materials>"
        "<library_geometries>" +
        Triangle("g", "triangles", "0 1 2", " material=\"s1\"") + "</library_geometries>";
    // Both nodes bind the symbol "s1" to "m1" and nothing binds "m2", so one of the two materials
    // is expected in the scene.
    std::string document = Document(shared,
                                    "<node id=\"a\"><instance_geometry url=\"#g\"><bind_material><technique_common>"
                                    "<instance_material symbol=\"s1\" target=\"#m1\"/></technique_common>"
                                    "</bind_material></instance_geometry></node>"
                                    "<node id=\"b\"><instance_geometry url=\"#g\"><bind_material><technique_common>"
                                    "<instance_material symbol=\"s1\" target=\"#m1\"/></technique_common>"
                                    "</bind_material></instance_geometry></node>");
    VQmtScene* second = VQmtScene::Create(manager, "second");
    // The fixture reads into and searches its member "scene", so swapping the pointers sends the
    // next read to the new scene while the first one is kept aside.
    std::swap(scene, second);
    ASSERT_TRUE(ReadText(document)) << messages;
    EXPECT_EQ(scene->GetMaterialCount(), 1);
    // Comparing pointers shows that the nodes share one material and did not get equal copies of
    // it.
    EXPECT_EQ(Find("a")->GetMaterial(0), Find("b")->GetMaterial(0));
    EXPECT_EQ(Find("a")->GetMaterial(0)->GetScene(), scene);
    // The swap back must come before Destroy: it gives the fixture its own scene again and leaves
    // "second" pointing at the one to be removed.
    std::swap(scene, second);
    second->Destroy();

    // A visual scene without nodes gives the root alone.
    VQmtScene* empty = VQmtScene::Create(manager, "empty");
    std::swap(scene, empty);
    ASSERT_TRUE(ReadText(Document("", ""))) << messages;
    EXPECT_EQ(scene->GetRootNode()->GetChildCount(), 0);
    std::swap(scene, empty);
    empty->Destroy();
    // With both extra scenes destroyed, a count of 1 shows that none of the three reads left a
    // private scene behind.
    EXPECT_EQ(manager->GetSceneCount(), 1);
}

// Every skin link and bind pose entry is a node of the caller's scene: the
// copy of the joint that the builder found (by sid below the skeleton
// root), also when two joints share a name.
TEST_F(ColladaFixture, SkinLinksAndPoseEntriesReachTheCopiesOfTheirOwnJoints)
{
    ASSERT_TRUE(ReadText(Document(TwoRigs(Triangle("g")), kTwoRigNodes))) << messages;
    VQmtNode* root = scene->GetRootNode();
    VQmtNode* rigA = Find("rigA");
    VQmtNode* rigB = Find("rigB");
    ASSERT_NE(rigA, nullptr);
    ASSERT_NE(rigB, nullptr);
    for (const char* name : {"meshA", "meshB"}) {
        SCOPED_TRACE(name);
        VQmtMesh* mesh = Find(name)->GetMesh();
        ASSERT_NE(mesh, nullptr);
        VQmtSkin* skin = static_cast<VQmtSkin*>(mesh->GetDeformer(0, VQmtDeformer::eSKIN));
        ASSERT_NE(skin, nullptr);
        VQmtNode* link = skin->GetCluster(0)->GetLink();
        ASSERT_NE(link, nullptr);
        EXPECT_EQ(link->GetScene(), scene);
        // The parent is what identifies the joint, since both joints are named "bone". The name is
        // wrapped in a string because comparing two character pointers would compare addresses.
        EXPECT_EQ(link->GetParent(), std::string(name) == "meshA" ? rigA : rigB);
    }
    ASSERT_EQ(scene->GetPoseCount(), 2);
    for (int p = 0; p < scene->GetPoseCount(); ++p) {
        VQmtPose* pose = scene->GetPose(p);
        EXPECT_TRUE(pose->GetIsBindPose());
        EXPECT_EQ(pose->GetScene(), scene);
        // The test expects two poses, one for each skinned mesh, with two entries each. Walking up
        // from every entry to this root proves that it lies in the caller's scene, because a node
        // of another scene never reaches this root.
        ASSERT_EQ(pose->GetEntryCount(), 2);
        for (int e = 0; e < pose->GetEntryCount(); ++e)
            EXPECT_TRUE(IsBelow(pose->GetNode(e), root));
    }
    // One cluster for each skin makes two. Clusters left over from the private scene would raise
    // the manager's count.
    EXPECT_EQ(manager->GetClusterCount(), 2);
    EXPECT_EQ(manager->GetSceneCount(), 1);
}

// A visual scene instanced twice is copied twice.
TEST_F(ColladaFixture, AVisualSceneInstancedTwiceIsCopiedTwice)
{
    std::string document = Document("<library_geometries>" + Triangle("g") + "</library_geometries>",
                                    "<node id=\"n\"><instance_geometry url=\"#g\"/></node>");
    // The second instance goes right before the closing tag, after the one that the document
    // already has. If the tag were not found, insert would throw.
    document.insert(document.find("</scene>"), "<instance_visual_scene url=\"#vs\"/>");
    ASSERT_TRUE(ReadText(document)) << messages;
    // Both copies hold a node with the same name, so they are reached by their position below the
    // root and not by a search for the name.
    ASSERT_EQ(scene->GetRootNode()->GetChildCount(), 2);
    // The first copy copies the mesh, the last takes the private one: the
    // same content either way.
    VQmtMesh* first = scene->GetRootNode()->GetChild(0)->GetMesh();
    VQmtMesh* second = scene->GetRootNode()->GetChild(1)->GetMesh();
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_NE(first, second);
    for (VQmtMesh* mesh : {first, second}) {
        EXPECT_EQ(mesh->GetScene(), scene);
        EXPECT_EQ(mesh->GetControlPointsCount(), 3);
        ASSERT_EQ(mesh->GetPolygonCount(), 1);
        EXPECT_EQ(mesh->GetPolygonVertex(0, 2), 2);
        ASSERT_NE(mesh->GetLayer(0)->GetNormals(), nullptr);
        EXPECT_EQ(mesh->GetLayer(0)->GetNormals()->GetDirectArray().GetCount(), 3);
    }
    EXPECT_EQ(manager->GetSceneCount(), 1);
}

// Each texture coordinate and colour set goes to the layer of its number.
TEST_F(ColladaFixture, UVAndColourSetsGoToTheLayerOfTheirNumber)
{
    // Positions, texture coordinates and colours all have three entries (9, 6 and 9 numbers with
    // strides 3, 2 and 3), so the number of a corner is a valid index into each of them.
    const std::string sources =
        "<source id=\"p\"><float_array id=\"pa\" count=\"9\">0 0 0 1 0 0 0 1 0</float_array><technique_common>"
        "<accessor source=\"#pa\" count=\"3\" stride=\"3\"/></technique_common></source>"
        "<source id=\"t\" name=\"uvs\"><float_array id=\"ta\" count=\"6\">0 0 1 0 0 1</float_array><technique_common>"
        "<accessor source=\"#ta\" count=\"3\" stride=\"2\"/></technique_common></source>"
        "<source id=\"c\"><float_array id=\"ca\" count=\"9\">1 0 0 0 1 0 0 0 1</float_array><technique_common>"
        "<accessor source=\"#ca\" count=\"3\" stride=\"3\"/></technique_common></source>"
        "<vertices id=\"v\"><input semantic=\"POSITION\" source=\"#p\"/></vertices>";
    auto geometry = [&](const std::string& inputs, int stride) {
        std::string p;
        // Every input of a corner uses the corner's own number: a stride of 2 would give 0 0 1 1 2
        // 2. The stride has to be one more than the highest offset, so offsets 0 to 4 need 5.
        for (int corner = 0; corner < 3; ++corner)
            for (int k = 0; k < stride; ++k)
                p += std::to_string(corner) + " ";
        return "<library_geometries><geometry id=\"g\"><mesh>" + sources +
               "<triangles><input semantic=\"VERTEX\" source=\"#v\" offset=\"0\"/>" + inputs + "<p>" + p +
               "</p></triangles></mesh></geometry></library_geometries>";
    };
    const std::string node = "<node id=\"n\"><instance_geometry url=\"#g\"/></node>";

    // Sets 0 and 2: layers 0 and 2, layer 1 between them without either.
    ASSERT_TRUE(ReadText(Document(geometry("<input semantic=\"TEXCOORD\" source=\"#t\" offset=\"1\" set=\"0\"/>"
                                           "<input semantic=\"TEXCOORD\" source=\"#t\" offset=\"2\" set=\"2\"/>"
                                           "<input semantic=\"COLOR\" source=\"#c\" offset=\"3\" set=\"0\"/>"
                                           "<input semantic=\"COLOR\" source=\"#c\" offset=\"4\" set=\"2\"/>",
                                           5),
                                  node)))
        << messages;
    VQmtMesh* mesh = Find("n")->GetMesh();
    ASSERT_NE(mesh, nullptr);
    // The number of layers follows from the highest set, 2, and not from how many sets there are:
    // layers 0, 1 and 2 must exist for set 2 to find its place.
    ASSERT_EQ(mesh->GetLayerCount(), 3);
    EXPECT_NE(mesh->GetLayer(0)->GetUVs(), nullptr);
    EXPECT_EQ(mesh->GetLayer(1)->GetUVs(), nullptr);
    ASSERT_NE(mesh->GetLayer(2)->GetUVs(), nullptr);
    // The element takes its name from the name of the source, "uvs", and not from its id, "t".
    EXPECT_STREQ(mesh->GetLayer(2)->GetUVs()->GetName(), "uvs");
    EXPECT_EQ(mesh->GetLayer(2)->GetUVs()->GetIndexArray().GetCount(), 3);
    EXPECT_NE(mesh->GetLayer(0)->GetVertexColors(), nullptr);
    EXPECT_EQ(mesh->GetLayer(1)->GetVertexColors(), nullptr);
    EXPECT_NE(mesh->GetLayer(2)->GetVertexColors(), nullptr);
    // Only layers that hold texture coordinates are counted here, so the result is 2 although the
    // mesh has three layers.
    EXPECT_EQ(mesh->GetUVLayerCount(), 2);

    // Set 1 only: layer 1; layer 0 keeps the normals and no set.
    VQmtScene* other = VQmtScene::Create(manager, "other");
    // A scene of its own is needed because this document also names its node "n", and the search
    // below must not find the node of the first read.
    std::swap(scene, other);
    ASSERT_TRUE(ReadText(Document(geometry("<input semantic=\"TEXCOORD\" source=\"#t\" offset=\"1\" set=\"1\"/>"
                                           "<input semantic=\"COLOR\" source=\"#c\" offset=\"2\" set=\"1\"/>",
                                           3),
                                  node)))
        << messages;
    mesh = Find("n")->GetMesh();
    ASSERT_NE(mesh, nullptr);
    // Set 1 alone still needs two layers, since layer 0 has to exist below it.
    ASSERT_EQ(mesh->GetLayerCount(), 2);
    EXPECT_EQ(mesh->GetLayer(0)->GetUVs(), nullptr);
    EXPECT_EQ(mesh->GetLayer(0)->GetVertexColors(), nullptr);
    // The document has no input for normals, so the ones in layer 0 were made during the read.
    EXPECT_NE(mesh->GetLayer(0)->GetNormals(), nullptr);
    EXPECT_NE(mesh->GetLayer(1)->GetUVs(), nullptr);
    EXPECT_NE(mesh->GetLayer(1)->GetVertexColors(), nullptr);
    std::swap(scene, other);
    other->Destroy();
}
