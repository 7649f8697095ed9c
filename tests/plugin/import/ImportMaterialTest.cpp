/*
 * Checks how materials and textures on format meshes turn into host shaders, shading groups and
 * plug connections. A test binds a format grid to a host grid of the same topology, attaches
 * materials and textures to it, and calls Build, which runs only the material step for the
 * children of the root. The outcome is read from the host alone: DriverNode names the node that
 * feeds a plug, and PolygonsIn lists the faces in a group. Grids must be bound and their materials
 * attached before Build, and child and material indices follow the order of the calls that added
 * them.
 */
#include "ImportTestScene.h"

#include "api/HFloatPointArray.h"
#include "api/HFnLambertShader.h"
#include "api/HFnMesh.h"
#include "api/HFnPhongShader.h"
#include "api/HFnSet.h"
#include "api/HFnSingleIndexedComponent.h"
#include "api/HIntArray.h"
#include "api/HPlugArray.h"
#include "api/HSelectionList.h"
#include "scene/geometry/VQmtLayer.h"
#include "scene/geometry/VQmtLayerElementMaterial.h"
#include "scene/geometry/VQmtLayerElementTexture.h"
#include "scene/geometry/VQmtMesh.h"
#include "scene/shading/VQmtSurfaceLambert.h"
#include "scene/shading/VQmtSurfacePhong.h"
#include "scene/shading/VQmtTexture.h"

#include <set>
#include <string>
#include <vector>

namespace {

using hoxa::HoxaTestHost;
using importtest::ImportTest;

// Four quads in a row of a 3 x 3 grid of points, in host and in format.
const int kQuads[4][4] = {{0, 1, 4, 3}, {1, 2, 5, 4}, {3, 4, 7, 6}, {4, 5, 8, 7}};

// Lays the points out row by row, so the index is y * 3 + x and the corners in kQuads fit; the
// last quad, 4, 5, 8, 7, is the one at the upper right. Returns the transform and not the shape,
// since the caller takes a path to it.
HObject HostGrid(const char* name)
{
    HFloatPointArray points;
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 3; ++x)
            points.append(HFloatPoint(static_cast<float>(x), static_cast<float>(y), 0.0f));
    HIntArray counts;
    HIntArray connects;
    for (const auto& quad : kQuads) {
        counts.append(4);
        for (int corner : quad)
            connects.append(corner);
    }
    HObject transform = HoxaTestHost::createNode("transform", name);
    HFnMesh mesh;
    // The counts 9 and 4 must agree with the arrays: nine points, four entries in counts and
    // sixteen in connects.
    mesh.create(9, 4, points, counts, connects, transform);
    return transform;
}

// Fixture that skips the geometry import: it makes both sides of each mesh itself, so a failure
// points to the material step.
class MaterialTest : public ImportTest
{
protected:
    // A format grid bound to a host grid of the same name.
    VQmtMesh* AddGrid(const char* name)
    {
        VQmtNode* node = AddNode(name);
        VQmtMesh* mesh = VQmtMesh::Create(mScene, "");
        // Only the number of points is set, not their positions; these tests depend on polygon
        // indices alone.
        mesh->InitControlPoints(9);
        // Same quads in the same order as the host grid, so polygon n means the same face on both
        // sides.
        for (const auto& quad : kQuads) {
            mesh->BeginPolygon(-1, -1, -1, true);
            for (int corner : quad)
                mesh->AddPolygon(corner);
            mesh->EndPolygon();
        }
        node->SetNodeAttribute(mesh);
        HDagPath path;
        HDagPath::getAPathTo(HostGrid(name), path);
        // This binding tells the material step which host mesh to assign to. The cast relies on
        // AddNode making nodes of type QmtHoxaNode.
        static_cast<QmtHoxaNode*>(node)->SetDagPath(&path);
        return mesh;
    }
    // Materials by polygon, by index into the node's materials.
    void MapByPolygon(VQmtMesh* mesh, const std::vector<int>& indices)
    {
        // The element is stored on layer 0, so that layer has to exist; one that is already there
        // is reused.
        if (mesh->GetLayerCount() == 0)
            mesh->CreateLayer();
        VQmtLayerElementMaterial* element = VQmtLayerElementMaterial::Create(mesh, "");
        element->SetMappingMode(VQmtLayerElement::eByPolygon);
        element->SetReferenceMode(VQmtLayerElement::eIndexToDirect);
        // Only the index array is filled. Entry p names the material of polygon p by its position
        // among the node's materials, not in a direct array of the element.
        for (int index : indices)
            element->GetIndexArray().Add(index);
        mesh->GetLayer(0)->SetMaterials(element);
    }
    // Visits direct children of the root only, in the order they were added, with a single
    // importer for all of them. Deeper nodes would get no materials.
    void Build()
    {
        QmtHoxaImport importer(mManager);
        for (int i = 0; i < mScene->GetRootNode()->GetChildCount(); ++i)
            importer.BuildMaterialInformation(static_cast<QmtHoxaNode*>(mScene->GetRootNode()->GetChild(i)));
    }
};

// The polygons of a mesh in a shading group.
std::set<int> PolygonsIn(const std::string& group)
{
    HSelectionList members;
    HFnSet(HoxaTestHost::node(group)).getMembers(members, false);
    std::set<int> polygons;
    for (unsigned int i = 0; i < members.length(); ++i) {
        HDagPath path;
        HObject component;
        members.getDagPath(i, path, component);
        // A null component means the whole object is a member, so there are no elements to read.
        // No face has index -1, so it can't be mistaken for one.
        if (component.isNull()) {
            polygons.insert(-1);
            continue;
        }
        HIntArray elements;
        HFnSingleIndexedComponent(component).getElements(elements);
        for (unsigned int e = 0; e < elements.length(); ++e)
            polygons.insert(elements[e]);
    }
    return polygons;
}

// Follows the incoming connection of a plug given as "node.attribute" and returns the name of the
// source node, or an empty string when nothing feeds it.
std::string DriverNode(const std::string& plugText)
{
    HPlugArray sources;
    // The true and false ask for connections in which this plug is the destination, leaving out
    // whatever it drives itself.
    HoxaTestHost::plug(plugText).connectedTo(sources, true, false);
    return sources.length() == 0 ? "" : HFnDependencyNode(sources[0].node()).name().asChar();
}

TEST_F(MaterialTest, MaterialsByPolygonGetTheirShadersGroupsAndTextures)
{
    VQmtMesh* mesh = AddGrid("plane");
    VQmtNode* node = mScene->GetRootNode()->GetChild(0);
    VQmtSurfacePhong* red = VQmtSurfacePhong::Create(mScene, "red");
    red->DiffuseColor.Set(qmtVectorTemplate3<double>(1.0, 0.0, 0.0));
    red->Shininess.Set(30.0);
    VQmtSurfaceLambert* blue = VQmtSurfaceLambert::Create(mScene, "blue");
    blue->DiffuseColor.Set(qmtVectorTemplate3<double>(0.0, 0.0, 1.0));
    // The order of these two calls makes red index 0 and blue index 1 for the mapping below.
    node->AddMaterial(red);
    node->AddMaterial(blue);
    MapByPolygon(mesh, {0, 1, 0, 1});
    VQmtTexture* bricks = VQmtTexture::Create(mScene, "bricks");
    bricks->SetFileName("bricks.png");
    VQmtTexture* tiles = VQmtTexture::Create(mScene, "tiles");
    tiles->SetFileName("tiles.png");
    VQmtLayerElementTexture* diffuse = VQmtLayerElementTexture::Create(mesh, "");
    diffuse->SetMappingMode(VQmtLayerElement::eByPolygon);
    diffuse->SetReferenceMode(VQmtLayerElement::eIndexToDirect);
    diffuse->GetDirectArray().Add(bricks);
    diffuse->GetDirectArray().Add(tiles);
    // Follows the same pattern as the materials, so each material meets a single texture: red only
    // bricks, on polygons 0 and 2, and blue only tiles, on 1 and 3.
    for (int index : {0, 1, 0, 1})
        diffuse->GetIndexArray().Add(index);
    mesh->GetLayer(0)->SetDiffuseTextures(diffuse);

    Build();

    HStatus status;
    // The status succeeds only if the node fits the function set, so this also checks that the
    // shader was made as a phong.
    HFnPhongShader phong(HoxaTestHost::node("red"), &status);
    ASSERT_TRUE(status);
    EXPECT_FLOAT_EQ(phong.cosPower(), 30.0f);
    HFnLambertShader lambert(HoxaTestHost::node("blue"), &status);
    ASSERT_TRUE(status);
    // Groups take the mesh node's name, and the second material's group gets a number after it.
    EXPECT_EQ(DriverNode("planeSG.surfaceShader"), "red");
    EXPECT_EQ(DriverNode("planeSG1.surfaceShader"), "blue");
    EXPECT_EQ(PolygonsIn("planeSG"), (std::set<int>{0, 2}));
    EXPECT_EQ(PolygonsIn("planeSG1"), (std::set<int>{1, 3}));
    const std::string redTexture = DriverNode("red.color");
    const std::string blueTexture = DriverNode("blue.color");
    EXPECT_FALSE(redTexture.empty());
    EXPECT_FALSE(blueTexture.empty());
    // Two different nodes must feed the colours; one shared texture node would pass the checks for
    // empty names.
    EXPECT_NE(redTexture, blueTexture);
}

TEST_F(MaterialTest, SharedNamesShareShadersAndBareMeshesGetADefault)
{
    VQmtMesh* first = AddGrid("one");
    VQmtMesh* second = AddGrid("two");
    AddGrid("bare");
    VQmtSurfaceLambert* shared = VQmtSurfaceLambert::Create(mScene, "clay");
    shared->DiffuseColor.Set(qmtVectorTemplate3<double>(0.0, 0.0, 1.0));
    shared->AmbientColor.Set(qmtVectorTemplate3<double>(0.5, 0.5, 0.5));
    shared->AmbientFactor.Set(0.5);
    mScene->GetRootNode()->GetChild(0)->AddMaterial(shared);
    // A second material object with the same name but no colours set. Both groups must end up on
    // one "clay" shader that holds the first object's values.
    mScene->GetRootNode()->GetChild(1)->AddMaterial(VQmtSurfaceLambert::Create(mScene, "clay"));
    MapByPolygon(first, {0, 0, 0, 0});
    MapByPolygon(second, {0, 0, 0, 0});

    Build();

    EXPECT_EQ(DriverNode("oneSG.surfaceShader"), "clay");
    EXPECT_EQ(DriverNode("twoSG.surfaceShader"), "clay");
    HStatus found;
    HFnLambertShader clay(HoxaTestHost::node("clay"), &found);
    ASSERT_TRUE(found);
    EXPECT_FLOAT_EQ(clay.color().b, 1.0f);
    // Ambient colour times its factor: 0.5 * 0.5 = 0.25.
    EXPECT_FLOAT_EQ(clay.ambientColor().r, 0.25f);
    // The default shader's name is not assumed; it is found through the group made for the bare
    // mesh.
    const std::string bareShader = DriverNode("bareSG.surfaceShader");
    HStatus status;
    HFnPhongShader phong(HoxaTestHost::node(bareShader), &status);
    ASSERT_TRUE(status);
    EXPECT_FLOAT_EQ(phong.cosPower(), 20.0f);
    EXPECT_FLOAT_EQ(phong.color().g, 0.5f);
    // A mesh without material element goes whole into its group.
    EXPECT_EQ(PolygonsIn("bareSG"), std::set<int>{-1});
}

TEST_F(MaterialTest, AnOtherKindOfMaterialIsAPhongReadByPropertyNames)
{
    AddGrid("odd");
    // Created as the base material class, so there are no lambert or phong members to read and
    // values have to be looked up by property name.
    VQmtSurfaceMaterial* material = VQmtSurfaceMaterial::Create(mScene, "odd material");
    material->ShadingModel.Set(VString("toon"));
    double factor = 0.5;
    // Only the factor is added, without a colour to go with it, and it alone must give a
    // transparency of 0.5 in each channel.
    VQmtProperty::Create(material, "TransparencyFactor", DTDouble, "").Set(&factor, eQmtDouble);
    mScene->GetRootNode()->GetChild(0)->AddMaterial(material);

    Build();

    HStatus status;
    // The material's name contains a space, so the host node may be called something else; going
    // through the group avoids guessing it.
    HFnPhongShader phong(HoxaTestHost::node(DriverNode("oddSG.surfaceShader")), &status);
    ASSERT_TRUE(status);
    EXPECT_FLOAT_EQ(phong.transparency().r, 0.5f);
    EXPECT_FLOAT_EQ(phong.cosPower(), 20.0f);
}

TEST_F(MaterialTest, LayersOfTexturesAreLayeredAndBumpsGoThroughABumpNode)
{
    VQmtMesh* mesh = AddGrid("stack");
    mScene->GetRootNode()->GetChild(0)->AddMaterial(VQmtSurfacePhong::Create(mScene, "paint"));
    const struct
    {
        const char* file;
        VQmtLayerElementTexture::EBlendMode blend;
    } layers[] = {{"base.png", VQmtLayerElementTexture::eAdd},
                  {"middle.png", VQmtLayerElementTexture::eModulate},
                  {"top.png", VQmtLayerElementTexture::eTranslucent}};
    for (int n = 0; n < 3; ++n) {
        // Comes before GetLayer(n), so on pass n there are at least n + 1 layers and the index is
        // valid.
        mesh->CreateLayer();
        VQmtTexture* texture = VQmtTexture::Create(mScene, layers[n].file);
        texture->SetFileName(layers[n].file);
        VQmtLayerElementTexture* element = VQmtLayerElementTexture::Create(mesh, "");
        // One texture covers the whole mesh, so the direct array needs a single entry and no
        // indices.
        element->SetMappingMode(VQmtLayerElement::eAllSame);
        element->SetReferenceMode(VQmtLayerElement::eDirect);
        element->SetBlendMode(layers[n].blend);
        element->GetDirectArray().Add(texture);
        mesh->GetLayer(n)->SetDiffuseTextures(element);
    }
    VQmtTexture* bumps = VQmtTexture::Create(mScene, "bumps");
    bumps->SetFileName("bumps.png");
    VQmtLayerElementTexture* bump = VQmtLayerElementTexture::Create(mesh, "");
    bump->SetMappingMode(VQmtLayerElement::eAllSame);
    bump->SetReferenceMode(VQmtLayerElement::eDirect);
    bump->GetDirectArray().Add(bumps);
    // Stored on layer 0 under its own texture kind, next to the diffuse texture there, so it must
    // not turn up as a fourth layered input.
    mesh->GetLayer(0)->SetTextures(VQmtLayerElement::eBumpTextures, bump);

    Build();

    const std::string layered = DriverNode("paint.color");
    // Finding the text at position 0 is a test for a prefix, which allows for a number that the
    // host adds to the name.
    ASSERT_EQ(layered.rfind("layeredTexture", 0), 0u) << layered;
    // The first layer's texture lies at the highest input.
    const std::string base = DriverNode(layered + ".inputs[2].color");
    const std::string top = DriverNode(layered + ".inputs[0].color");
    EXPECT_FALSE(base.empty());
    EXPECT_FALSE(top.empty());
    EXPECT_NE(base, top);
    // Each blend mode has to move with its texture as the order is reversed: layer n goes to input
    // 2 - n, so the eAdd of layer 0 is read at input 2, eModulate at 1 and eTranslucent at 0.
    EXPECT_DOUBLE_EQ(HoxaTestHost::getNumber(layered + ".inputs[2].blendMode"), 4.0);
    EXPECT_DOUBLE_EQ(HoxaTestHost::getNumber(layered + ".inputs[1].blendMode"), 6.0);
    EXPECT_DOUBLE_EQ(HoxaTestHost::getNumber(layered + ".inputs[0].blendMode"), 0.0);
    // The bump texture must not feed the shader directly: normalCamera is driven by a node in
    // between, whose bumpValue is in turn driven by another.
    const std::string bumpNode = DriverNode("paint.normalCamera");
    ASSERT_FALSE(bumpNode.empty());
    EXPECT_FALSE(DriverNode(bumpNode + ".bumpValue").empty());
}

} // namespace
