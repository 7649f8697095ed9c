// Each control point is a position of its own: the points that a reader
// made of one position per face, and faces that stand back to back on
// points of their own, keep their points; equal normals and texture
// coordinates share one item. Read back, every corner keeps its position,
// normal, texture coordinate, shape points and skin weights.

#include "ColladaFixture.h"
#include "scene/attributes/VQmtSkeleton.h"
#include "scene/geometry/VQmtCluster.h"
#include "scene/geometry/VQmtLayer.h"
#include "scene/geometry/VQmtLayerElementArrayTemplate.h"
#include "scene/geometry/VQmtLayerElementNormal.h"
#include "scene/geometry/VQmtLayerElementUV.h"
#include "scene/geometry/VQmtMesh.h"
#include "scene/geometry/VQmtShape.h"
#include "scene/geometry/VQmtSkin.h"
#include "vqmtio/collada/VQmtWriterCollada.h"

#include <fstream>
#include <map>
#include <sstream>
#include <vector>

namespace {
typedef VQmtLayerElement E;

// The item of a layer element for one corner, "-" when it names none.
template <class T, class Text>
std::string CornerItem(const VQmtLayerElementTemplate<T>* element, int corner, int point, int polygon, Text text)
{
    if (element == nullptr)
        return "-";
    int at = element->GetMappingMode() == E::eByVertice         ? point
             : element->GetMappingMode() == E::eByPolygonVertex ? corner
             : element->GetMappingMode() == E::eByPolygon       ? polygon
                                                                 : 0;
    if (element->GetReferenceMode() != E::eDirect)
        at = at < element->GetIndexArray().GetCount() ? element->GetIndexArray().GetAt(at) : -1;
    if (at < 0 || at >= element->GetDirectArray().GetCount())
        return "-";
    return text(element->GetDirectArray().GetAt(at));
}

std::string XYZ(const VQmtVector4& v)
{
    std::ostringstream out;
    out << v[0] << ' ' << v[1] << ' ' << v[2];
    return out.str();
}

// Per corner, in polygon order: its position, normal and UV, the points of
// its shapes and its weight in each cluster of the first skin.
std::vector<std::string> Corners(VQmtMesh* mesh)
{
    const VQmtLayer* layer = mesh->GetLayer(0);
    std::vector<std::map<int, double>> weights;
    if (auto* skin = dynamic_cast<VQmtSkin*>(mesh->GetDeformer(0, VQmtDeformer::eSKIN)))
        for (int c = 0; c < skin->GetClusterCount(); ++c) {
            weights.emplace_back();
            VQmtCluster* cluster = skin->GetCluster(c);
            for (int k = 0; k < cluster->GetControlPointIndicesCount(); ++k)
                weights.back()[cluster->GetControlPointIndices()[k]] = cluster->GetControlPointWeights()[k];
        }
    std::vector<std::string> corners;
    int corner = 0;
    for (int p = 0; p < mesh->GetPolygonCount(); ++p)
        for (int c = 0; c < mesh->GetPolygonSize(p); ++c, ++corner) {
            const int point = mesh->GetPolygonVertex(p, c);
            std::string text = XYZ(mesh->GetControlPoints()[point]) + " | " +
                               CornerItem(layer != nullptr ? layer->GetNormals() : nullptr, corner, point, p, XYZ) +
                               " | " +
                               CornerItem(layer != nullptr ? layer->GetUVs() : nullptr, corner, point, p,
                                          [](const VQmtVector2& uv) {
                                              std::ostringstream out;
                                              out << uv[0] << ' ' << uv[1];
                                              return out.str();
                                          });
            for (int s = 0; s < mesh->GetShapeCount(); ++s)
                text += " | shape " + XYZ(mesh->GetShape(s)->GetControlPoints()[point]);
            for (const auto& cluster : weights) {
                const auto found = cluster.find(point);
                text += " | weight " + (found != cluster.end() ? std::to_string(found->second) : std::string("0"));
            }
            corners.push_back(text);
        }
    return corners;
}

// A mesh of polygons over the positions given, each corner a control point
// of its own, as a reader makes it of faces with normals of their own: the
// normal of each control point (0, 0, 1) and a UV per corner of its position.
VQmtMesh* SplitMesh(VQmtScene* scene, const char* name, const std::vector<VQmtVector4>& positions,
                    const std::vector<std::vector<int>>& polygons)
{
    VQmtNode* node = VQmtNode::Create(scene, name);
    scene->GetRootNode()->AddChild(node);
    VQmtMesh* mesh = VQmtMesh::Create(scene, "");
    node->SetNodeAttribute(mesh);
    int corners = 0;
    for (const auto& polygon : polygons)
        corners += static_cast<int>(polygon.size());
    mesh->InitControlPoints(corners);
    if (mesh->GetLayer(0) == nullptr)
        mesh->CreateLayer();
    mesh->InitNormals(0);
    VQmtLayerElementArrayTemplate<VQmtVector4>* normals = nullptr;
    mesh->GetNormals(&normals);
    normals->SetCount(corners);
    VQmtLayerElementUV* uvs = VQmtLayerElementUV::Create(mesh, "");
    uvs->SetMappingMode(E::eByPolygonVertex);
    uvs->SetReferenceMode(E::eDirect);
    mesh->GetLayer(0)->SetUVs(uvs);
    int point = 0;
    for (const auto& polygon : polygons) {
        mesh->BeginPolygon(-1);
        for (int position : polygon) {
            const VQmtVector4& at = positions[static_cast<size_t>(position)];
            mesh->GetControlPoints()[point] = at;
            normals->SetAt(point, VQmtVector4(0.0, 0.0, 1.0, 0.0));
            uvs->GetDirectArray().Add(VQmtVector2(at[0] / 2.0, at[1] / 2.0));
            mesh->AddPolygon(point++);
        }
        mesh->EndPolygon();
    }
    return mesh;
}

class ColladaWeldedPositions : public ColladaFixture
{
protected:
    // Writes the scene; its file's text.
    std::string Write() { return WriteText(folder + "/welded.dae"); }

    // Writes the scene and reads it back in place of it; the file's text.
    std::string WriteAndReadBack()
    {
        const std::string text = Write();
        scene->Destroy();
        scene = VQmtScene::Create(manager, "Scene");
        EXPECT_TRUE(Read(folder + "/welded.dae")) << error;
        return text;
    }

    static bool Has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }
};

} // namespace

TEST_F(ColladaWeldedPositions, AThreeByThreeGridComesBackWithItsSixteenPoints)
{
    std::vector<VQmtVector4> grid;
    for (int i = 0; i < 9; ++i)
        grid.emplace_back(i % 3, i / 3, 0.0, 1.0);
    std::vector<std::vector<int>> quads;
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 2; ++x)
            quads.push_back({y * 3 + x, y * 3 + x + 1, y * 3 + x + 4, y * 3 + x + 3});
    VQmtMesh* mesh = SplitMesh(scene, "grid", grid, quads);
    ASSERT_EQ(mesh->GetControlPointsCount(), 16);
    const std::vector<std::string> before = Corners(mesh);

    const std::string text = WriteAndReadBack();
    EXPECT_TRUE(Has(text, "<float_array id=\"grid-lib-Position-array\" count=\"48\">")) << text;
    // One normal, and one UV per position.
    EXPECT_TRUE(Has(text, "<float_array id=\"grid-lib-Normal0-array\" count=\"3\">")) << text;
    EXPECT_TRUE(Has(text, "<float_array id=\"grid-lib-UV0-array\" count=\"18\">")) << text;
    VQmtNode* read = Find("grid");
    ASSERT_TRUE(read != nullptr && read->GetMesh() != nullptr);
    EXPECT_EQ(read->GetMesh()->GetControlPointsCount(), 16);
    EXPECT_EQ(Corners(read->GetMesh()), before);
}

// Two triangles over the same four positions, each corner its own point:
// points 3 and 4 stand where 1 and 2 stand. With or without a shape and a
// skin that move some of those copies apart, every point is written.
TEST_F(ColladaWeldedPositions, PointsAtOnePlaceStayApartWithOrWithoutShapesAndSkins)
{
    const std::vector<VQmtVector4> square{{0, 0, 0, 1}, {1, 0, 0, 1}, {0, 1, 0, 1}, {1, 1, 0, 1}};
    const std::vector<std::vector<int>> triangles{{0, 1, 2}, {1, 3, 2}};
    const struct
    {
        const char* name;
        bool shape;
        bool skin;
        int positions;
    } cases[] = {{"plain", false, false, 6}, {"shaped", true, false, 6}, {"skinned", false, true, 6},
                 {"both", true, true, 6}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        scene->Destroy();
        scene = VQmtScene::Create(manager, "Scene");
        VQmtMesh* mesh = SplitMesh(scene, c.name, square, triangles);
        if (c.shape) {
            // The copy of position 2 (point 5) rises in the shape; the copy
            // of position 1 (point 3) moves with its original.
            VQmtShape* shape = VQmtShape::Create(scene, "lift");
            shape->InitControlPoints(6);
            for (int i = 0; i < 6; ++i)
                shape->GetControlPoints()[i] = mesh->GetControlPoints()[i];
            shape->GetControlPoints()[5] = VQmtVector4(0, 1, 1, 1);
            ASSERT_GE(mesh->AddShape(shape, "lift"), 0);
        }
        if (c.skin) {
            // The copy of position 1 (point 3) weighs otherwise than its original.
            VQmtSkin* skin = VQmtSkin::Create(scene, "");
            mesh->AddDeformer(skin);
            VQmtNode* joint = VQmtNode::Create(scene, "joint");
            scene->GetRootNode()->AddChild(joint);
            joint->SetNodeAttribute(VQmtSkeleton::Create(scene, ""));
            VQmtCluster* cluster = VQmtCluster::Create(scene, "");
            cluster->SetLink(joint);
            for (int i = 0; i < 6; ++i)
                cluster->AddControlPointIndex(i, i == 3 ? 0.25 : 0.5);
            skin->AddCluster(cluster);
        }
        const std::vector<std::string> before = Corners(mesh);
        const std::string text = WriteAndReadBack();
        EXPECT_TRUE(Has(text, "-lib-Position-array\" count=\"" + std::to_string(3 * c.positions) + "\">")) << text;
        if (c.skin) {
            EXPECT_TRUE(Has(text, "<vertex_weights count=\"" + std::to_string(c.positions) + "\">")) << text;
        }
        VQmtNode* read = Find(c.name);
        ASSERT_TRUE(read != nullptr && read->GetMesh() != nullptr);
        EXPECT_EQ(read->GetMesh()->GetControlPointsCount(), 6);
        EXPECT_EQ(Corners(read->GetMesh()), before);
    }
}

// A front and a back triangle on points of their own at one place, and a
// face whose corners are distinct points at one place: each keeps its own
// vertices (no face shares its corners with another's or collapses).
TEST_F(ColladaWeldedPositions, FacesOnTheirOwnPointsKeepThem)
{
    const std::vector<VQmtVector4> triangle{{0, 0, 0, 1}, {1, 0, 0, 1}, {0, 1, 0, 1}};
    VQmtMesh* sides = SplitMesh(scene, "sides", triangle, {{0, 1, 2}, {2, 1, 0}});
    VQmtMesh* point = SplitMesh(scene, "point", {{0, 0, 0, 1}}, {{0, 0, 0}});
    const std::vector<std::string> sidesBefore = Corners(sides), pointBefore = Corners(point);
    const std::string text = WriteAndReadBack();
    EXPECT_TRUE(Has(text, "<float_array id=\"sides-lib-Position-array\" count=\"18\">")) << text;
    EXPECT_TRUE(Has(text, "<p>0 0 0 1 0 1 2 0 2 3 0 2 4 0 1 5 0 0</p>")) << text;
    EXPECT_TRUE(Has(text, "<float_array id=\"point-lib-Position-array\" count=\"9\">")) << text;
    for (const char* name : {"sides", "point"}) {
        VQmtNode* read = Find(name);
        ASSERT_TRUE(read != nullptr && read->GetMesh() != nullptr) << name;
        EXPECT_EQ(read->GetMesh()->GetControlPointsCount(), name[0] == 's' ? 6 : 3) << name;
        EXPECT_EQ(Corners(read->GetMesh()), name[0] == 's' ? sidesBefore : pointBefore) << name;
    }
}
