/*
 * Checks the deformer classes and their neighbours: the identity each class reports, and how skins
 * and shapes behave when they are copied, cloned and connected to geometry. A table-driven test
 * covers type names, flags and file types, and the others build small skins, meshes and shapes
 * under one manager per test. Copies are compared with their source by value and by address,
 * because a copy has to hold the same data in objects of its own.
 */
#include "scene/geometry/VQmtDeformer.h"

#include "GeometryTestSupport.h"
#include "scene/geometry/VQmtCluster.h"
#include "scene/geometry/VQmtGeometryWeightedMap.h"
#include "scene/geometry/VQmtMesh.h"
#include "scene/geometry/VQmtShape.h"
#include "scene/geometry/VQmtSkin.h"
#include "scene/geometry/VQmtSubDeformer.h"
#include "scene/geometry/VQmtVertexCacheDeformer.h"
#include "scene/graph/VQmtNode.h"

#include <gtest/gtest.h>

#include <string>

namespace {

class DeformerTest : public ::testing::Test
{
protected:
    void SetUp() override { mManager.reset(VQmtSdkManager::Create()); }

    // Joins the flags with commas, so that one string comparison covers their number, order and
    // text. Flags "A" and "B" give "A,B", and no flags give an empty string.
    static std::string Flags(const VQmtObject& object)
    {
        const VStringList flags = object.GetTypeFlags();
        std::string text;
        for (int i = 0; i < flags.GetCount(); ++i) {
            text += (i > 0 ? "," : "") + std::string(flags.GetStringAt(i));
        }
        return text;
    }

    GeometryManagerPtr mManager;
};

TEST_F(DeformerTest, ClassesReportTheirIdentity)
{
    // One row per class. The type is a plain int because the rows draw on three different
    // enumerations, with -1 for a class that belongs to none of them.
    struct Case
    {
        VQmtObject* object;
        const char* typeName;
        const char* flags;
        // The name reported when GetQmtFileTypeName is passed false; the next field is the one for
        // true. A skin has no name of its own and gives "", then "Deformer".
        const char* ownFileType;
        const char* fileType;
        int type;
    };
    VQmtSdkManager* m = mManager.get();
    const Case cases[] = {
        {VQmtDeformer::Create(m, "d"), "", "", "Deformer", "Deformer", VQmtDeformer::eUNIDENTIFIED},
        {VQmtSkin::Create(m, "s"), "Skin", "Deformer", "", "Deformer", VQmtDeformer::eSKIN},
        {VQmtVertexCacheDeformer::Create(m, "v"), "VertexCacheDeformer", "Deformer", "", "Deformer",
         VQmtDeformer::eVERTEX_CACHE},
        {VQmtSubDeformer::Create(m, "b"), "", "", "SubDeformer", "SubDeformer", VQmtSubDeformer::eUNIDENTIFIED},
        {VQmtCluster::Create(m, "c"), "Cluster", "SubDeformer", "", "SubDeformer", VQmtSubDeformer::eCLUSTER},
        {VQmtShape::Create(m, "h"), "NodeAttribute", "", "", "Geometry", VQmtNodeAttribute::eShape},
        {VQmtMesh::Create(m, "m"), "Mesh", "", "", "Geometry", VQmtNodeAttribute::eMesh},
        {VQmtGeometryWeightedMap::Create(m, "w"), "", "", "GeometryWeightedMap", "GeometryWeightedMap", -1},
    };
    for (const Case& c : cases) {
        ASSERT_NE(c.object, nullptr);
        const char* name = c.object->GetClassId().GetName();
        EXPECT_STREQ(c.object->GetTypeName().Buffer(), c.typeName) << name;
        EXPECT_EQ(Flags(*c.object), c.flags) << name;
        EXPECT_STREQ(c.object->GetClassId().GetQmtFileTypeName(false), c.ownFileType) << name;
        EXPECT_STREQ(c.object->GetClassId().GetQmtFileTypeName(true), c.fileType) << name;
        EXPECT_EQ(c.object->Compare(c.object, VQmtObject::eCompareDefault), 0) << name;
        // Stays -1 when none of the casts below succeeds, which is what the weighted map's row
        // expects. The casts are needed because each family has its own getter for the type.
        int type = -1;
        if (const VQmtDeformer* deformer = dynamic_cast<const VQmtDeformer*>(c.object)) {
            type = deformer->GetDeformerType();
        } else if (const VQmtSubDeformer* sub = dynamic_cast<const VQmtSubDeformer*>(c.object)) {
            type = sub->GetSubDeformerType();
        } else if (const VQmtNodeAttribute* attribute = dynamic_cast<const VQmtNodeAttribute*>(c.object)) {
            type = attribute->GetAttributeType();
        }
        EXPECT_EQ(type, c.type) << name;
    }

    VQmtDeformer* bare = VQmtDeformer::Create(m, "bare");
    // A plain deformer can't be cloned even with a full clone, unlike the skin in the next test.
    EXPECT_EQ(bare->TypedClone(nullptr, VQmtObject::eFullClone), nullptr);
    EXPECT_FALSE(bare->GetMultiLayer());
    bare->SetMultiLayer(true);
    EXPECT_TRUE(bare->GetMultiLayer());
}

TEST_F(DeformerTest, SkinWeightsSurviveCopyCloneAndAssignment)
{
    VQmtSkin* skin = VQmtSkin::Create(mManager.get(), "skin");
    EXPECT_EQ(skin->GetDeformAccuracy(), 50.0);
    // Both values are exact in binary, so they can be compared with EXPECT_EQ. The two clusters
    // bind the same point 3 and differ in weight alone, so a swapped order would show.
    const double weights[] = {0.25, 0.75};
    for (double weight : weights) {
        VQmtCluster* cluster = VQmtCluster::Create(mManager.get(), "bone");
        cluster->AddControlPointIndex(3, weight);
        ASSERT_TRUE(skin->AddCluster(cluster));
    }
    // A failing ASSERT in here returns from the lambda and not from the test, so the later copies
    // are still checked. The null check has to come first, since the copy is dereferenced right
    // after it.
    auto expectWeights = [&](const VQmtSkin* copy, const char* how) {
        ASSERT_NE(copy, nullptr) << how;
        ASSERT_EQ(copy->GetClusterCount(), 2) << how;
        for (int c = 0; c < 2; ++c) {
            const VQmtCluster* cluster = copy->GetCluster(c);
            // Equal addresses would mean that the copy shares its clusters with the source skin.
            EXPECT_NE(cluster, skin->GetCluster(c)) << how;
            ASSERT_EQ(cluster->GetControlPointIndicesCount(), 1) << how;
            EXPECT_EQ(cluster->GetControlPointIndices()[0], 3) << how;
            EXPECT_EQ(cluster->GetControlPointWeights()[0], weights[c]) << how;
        }
    };

    expectWeights(skin->TypedClone(nullptr, VQmtObject::eFullClone), "clone");
    VQmtSkin* assigned = VQmtSkin::Create(mManager.get(), "assigned");
    *assigned = *skin;
    expectWeights(assigned, "assignment");

    // Copying the geometry copies its skin.
    VQmtMesh* mesh = VQmtMesh::Create(mManager.get(), "mesh");
    ASSERT_GE(mesh->AddDeformer(skin), 0);
    // Adding the deformer on the mesh side must also be visible from the skin.
    EXPECT_EQ(skin->GetGeometry(), mesh);
    VQmtMesh* copy = mesh->TypedClone(nullptr, VQmtObject::eFullClone);
    ASSERT_EQ(copy->GetDeformerCount(VQmtDeformer::eSKIN), 1);
    expectWeights(dynamic_cast<VQmtSkin*>(copy->GetDeformer(0, VQmtDeformer::eSKIN)), "geometry copy");
}

TEST_F(DeformerTest, SkinConnectionsToGeometryNodeAndClusters)
{
    VQmtSkin* skin = VQmtSkin::Create(mManager.get(), "skin");
    VQmtMesh* first = VQmtMesh::Create(mManager.get(), "first");
    VQmtMesh* second = VQmtMesh::Create(mManager.get(), "second");
    EXPECT_EQ(skin->GetGeometry(), nullptr);
    EXPECT_TRUE(skin->SetGeometry(first));
    // Setting the same geometry twice succeeds and must not connect the skin a second time, hence
    // the count of 1.
    EXPECT_TRUE(skin->SetGeometry(first));
    EXPECT_EQ(first->GetDeformerCount(), 1);
    // Moving to another mesh has to release the first one, otherwise one skin would be listed by
    // two meshes.
    EXPECT_TRUE(skin->SetGeometry(second));
    EXPECT_EQ(skin->GetGeometry(), second);
    EXPECT_EQ(first->GetDeformerCount(), 0);
    // Null is a valid argument that detaches the skin, and the call still reports success.
    EXPECT_TRUE(skin->SetGeometry(nullptr));
    EXPECT_EQ(skin->GetGeometry(), nullptr);
    EXPECT_EQ(second->GetDeformerCount(), 0);

    VQmtNode* node = VQmtNode::Create(mManager.get(), "node");
    EXPECT_TRUE(skin->SetNode(node));
    EXPECT_EQ(skin->GetNode(), node);
    EXPECT_TRUE(skin->SetNode(nullptr));
    EXPECT_EQ(skin->GetNode(), nullptr);

    VQmtCluster* cluster = VQmtCluster::Create(mManager.get(), "cluster");
    // Removing a cluster that was never added returns null; once it has been added, the same call
    // returns the cluster itself.
    EXPECT_EQ(skin->RemoveCluster(cluster), nullptr);
    ASSERT_TRUE(skin->AddCluster(cluster));
    EXPECT_EQ(skin->GetCluster(1), nullptr);
    EXPECT_EQ(skin->GetCluster(-1), nullptr);
    EXPECT_EQ(skin->RemoveCluster(cluster), cluster);
    EXPECT_EQ(skin->GetClusterCount(), 0);
}

TEST_F(DeformerTest, ShapeKeepsItsOwnPointsAndNormals)
{
    VQmtMesh* mesh = VQmtMesh::Create(mManager.get(), "mesh");
    VQmtShape* shape = VQmtShape::Create(mManager.get(), "shape");
    EXPECT_EQ(shape->GetControlPointsCount(), 0);
    for (int i = 0; i < 3; ++i) {
        // The mesh point has y = 0 and the shape point y = 5 at the same x, so any sharing of
        // points between the two shows in y.
        VQmtVector4 point(i, 0, 0);
        VQmtVector4 shapePoint(i, 5, 0);
        mesh->SetControlPointAt(point, i);
        shape->SetControlPointAt(shapePoint, i);
    }
    // A count of 0 sizes the normals by the control points, so this has to follow the loop above.
    mesh->InitNormals(0);
    shape->InitNormals(0);
    VQmtVector4 up(0, 1, 0);
    // Changes normal 1 of the shape alone; the mesh's normal 1 must still read 0 below.
    shape->SetControlPointNormalAt(up, 1);
    ASSERT_EQ(mesh->AddShape(shape, "lifted"), 0);

    EXPECT_EQ(mesh->GetShape(0)->GetControlPoints()[2][1], 5.0);
    EXPECT_EQ(mesh->GetControlPoints()[2][1], 0.0);
    EXPECT_EQ(shape->GetNormals()->GetAt(1)[1], 1.0);
    EXPECT_EQ(mesh->GetNormals()->GetAt(1)[1], 0.0);

    EXPECT_EQ(shape->Clone(nullptr, static_cast<VQmtObject::ECloneType>(0)), nullptr);
    // Either clone type must give a separate shape with all three points and its normals, even a
    // reference clone.
    for (VQmtObject::ECloneType type : {VQmtObject::eReferenceClone, VQmtObject::eFullClone}) {
        VQmtShape* clone = shape->TypedClone(mesh, type);
        ASSERT_NE(clone, nullptr);
        EXPECT_NE(clone, shape);
        ASSERT_EQ(clone->GetControlPointsCount(), 3);
        EXPECT_EQ(clone->GetControlPoints()[2][1], 5.0);
        EXPECT_EQ(clone->GetNormals()->GetAt(1)[1], 1.0);
    }
    VQmtMesh* copy = mesh->TypedClone(nullptr, VQmtObject::eFullClone);
    // Still one shape, although two clones were made above with this mesh as their container:
    // cloning did not register them as its shapes.
    ASSERT_EQ(copy->GetShapeCount(), 1);
    EXPECT_NE(copy->GetShape(0), shape);
    EXPECT_EQ(copy->GetShape(0)->GetControlPoints()[1][1], 5.0);
}

} // namespace
