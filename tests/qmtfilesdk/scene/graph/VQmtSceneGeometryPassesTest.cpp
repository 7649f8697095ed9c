/*
 * Runs two whole-scene geometry conversions on mScene and checks what they change as well as what
 * they leave alone. The helpers build a one-triangle mesh with chosen normals and hang an
 * attribute on a node below the scene's root node. A test then calls one conversion and reads the
 * results back through the same nodes or meshes. Both tests also make a loose node directly from
 * the manager, to show that the passes work from the scene's nodes and not from whatever the
 * manager owns.
 */
#include "SceneFixture.h"

#include "scene/graph/VQmtScene.h"

#include "object/VQmtSdkManager.h"
#include "scene/geometry/VQmtLayer.h"
#include "scene/geometry/VQmtLayerElementNormal.h"
#include "scene/geometry/VQmtMesh.h"
#include "scene/geometry/VQmtNurb.h"
#include "scene/geometry/VQmtNurbsSurface.h"
#include "scene/graph/VQmtNode.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

class SceneGeometryPassesTest : public SceneFixture
{
protected:
    // A node of the scene under its root node carrying the attribute.
    VQmtNode* SceneNode(const char* name, VQmtNodeAttribute* attribute)
    {
        VQmtNode* node = VQmtNode::Create(mScene, name);
        EXPECT_TRUE(mScene->GetRootNode()->AddChild(node));
        node->SetNodeAttribute(attribute);
        return node;
    }

    // The triangle (0, 0, 0), (1, 0, 0), (0, 1, 0) with three normals of +x
    // mapped as given, or without normals for eNoMappingInformation.
    VQmtMesh* Triangle(VQmtLayerElement::EMappingMode mapping)
    {
        // Made from the manager and not the scene, so the caller decides whether a pass can reach
        // the mesh: through SceneNode, or not at all through a loose node.
        VQmtMesh* mesh = VQmtMesh::Create(mManager.get(), "");
        VQmtVector4 points[] = {VQmtVector4(0, 0, 0), VQmtVector4(1, 0, 0), VQmtVector4(0, 1, 0)};
        for (int i = 0; i < 3; ++i) {
            mesh->SetControlPointAt(points[i], i);
        }
        mesh->BeginPolygon();
        for (int i = 0; i < 3; ++i) {
            mesh->AddPolygon(i);
        }
        mesh->EndPolygon();
        if (mapping != VQmtLayerElement::eNoMappingInformation) {
            // Must come before SetMappingMode: until a normal element exists in layer 0, Normals
            // returns null. Three normals fit both mappings used here, as the triangle has three
            // corners and three points.
            mesh->InitNormals(0);
            Normals(mesh)->SetMappingMode(mapping);
            for (int i = 0; i < 3; ++i) {
                mesh->GetNormals()->SetAt(i, VQmtVector4(1, 0, 0));
            }
        }
        return mesh;
    }

    static VQmtLayerElementNormal* Normals(VQmtMesh* mesh)
    {
        VQmtLayer* layer = mesh->GetLayer(0);
        return layer != nullptr ? layer->GetNormals() : nullptr;
    }
};

TEST_F(SceneGeometryPassesTest, OnlyNormalsByPolygonVertexAreRecomputed)
{
    VQmtMesh* byCorner = Triangle(VQmtLayerElement::eByPolygonVertex);
    VQmtMesh* byPoint = Triangle(VQmtLayerElement::eByVertice);
    VQmtMesh* without = Triangle(VQmtLayerElement::eNoMappingInformation);
    SceneNode("by corner", byCorner);
    SceneNode("by point", byPoint);
    SceneNode("without", without);
    ASSERT_EQ(Normals(byCorner)->GetMappingMode(), VQmtLayerElement::eByPolygonVertex);
    ASSERT_EQ(Normals(byPoint)->GetMappingMode(), VQmtLayerElement::eByVertice);
    // Outside the scene's node list.
    VQmtMesh* loose = Triangle(VQmtLayerElement::eByPolygonVertex);
    VQmtNode::Create(mManager.get(), "loose")->SetNodeAttribute(loose);

    mScene->ConvertMeshNormals();

    EXPECT_EQ(Normals(byCorner)->GetMappingMode(), VQmtLayerElement::eByVertice);
    // The normals started as +x, which lies in the triangle's plane. The computed one is (1, 0, 0)
    // x (0, 1, 0) = (0, 0, 1), so a stale value cannot pass for a new one.
    EXPECT_EQ(byCorner->GetNormals()->GetAt(2), VQmtVector4(0, 0, 1));
    EXPECT_EQ(byPoint->GetNormals()->GetAt(2), VQmtVector4(1, 0, 0));
    EXPECT_EQ(Normals(without), nullptr);
    EXPECT_EQ(Normals(loose)->GetMappingMode(), VQmtLayerElement::eByPolygonVertex);
}

TEST_F(SceneGeometryPassesTest, NurbsSurfaceNodesEndWithLegacySurfaces)
{
    VQmtNurbsSurface* surface = VQmtNurbsSurface::Create(mManager.get(), "patchwork");
    surface->SetOrder(2, 2);
    surface->InitControlPoints(3, VQmtNurbsSurface::eOPEN, 2, VQmtNurbsSurface::eOPEN);
    VQmtNode* node = SceneNode("surface", surface);
    VQmtNode* mesh = SceneNode("mesh", Triangle(VQmtLayerElement::eByPolygonVertex));
    VQmtNurbsSurface* looseSurface = VQmtNurbsSurface::Create(mManager.get(), "loose");
    VQmtNode* loose = VQmtNode::Create(mManager.get(), "loose");
    loose->SetNodeAttribute(looseSurface);

    mScene->ConvertNurbsSurfaceToNurb();

    VQmtNurb* nurb = node->GetNurb();
    ASSERT_NE(nurb, nullptr);
    EXPECT_EQ(nurb->GetAttributeType(), VQmtNodeAttribute::eNurb);
    EXPECT_STREQ(nurb->GetName(), "patchwork");
    // The directions swap: the surface was given 3 points in U and 2 in V, and the result has 2 in
    // U and 3 in V.
    EXPECT_EQ(nurb->GetUCount(), 2);
    EXPECT_EQ(nurb->GetVCount(), 3);
    EXPECT_EQ(node->GetNurbsSurface(), nullptr);
    EXPECT_NE(mesh->GetMesh(), nullptr);
    EXPECT_EQ(loose->GetNurbsSurface(), looseSurface);
}

} // namespace
