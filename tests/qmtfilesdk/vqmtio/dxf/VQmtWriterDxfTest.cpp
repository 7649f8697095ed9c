#include "DxfFixture.h"

#include "SceneComparison.h"
#include "base/math/VQmtXMatrix.h"
#include "scene/geometry/VQmtCluster.h"
#include "scene/geometry/VQmtLayer.h"
#include "scene/geometry/VQmtLayerElementArrayTemplate.h"
#include "scene/geometry/VQmtLayerElementMaterial.h"
#include "scene/geometry/VQmtShape.h"
#include "scene/geometry/VQmtSkin.h"
#include "scene/shading/VQmtSurfaceLambert.h"
#include "scene/shading/VQmtSurfacePhong.h"

#include <cmath>
#include <csignal>
#include <functional>
#include <pthread.h>
#include <sys/resource.h>
#include <sys/stat.h>

namespace {
typedef VQmtLayerElement E;

// A node under parent (the root when none) with a mesh of the points and
// polygons given.
VQmtNode* AddMesh(VQmtScene* scene, const char* name, const std::vector<VQmtVector4>& points,
                  const std::vector<std::vector<int>>& polygons, VQmtNode* parent = nullptr)
{
    VQmtNode* node = VQmtNode::Create(scene, name);
    (parent != nullptr ? parent : scene->GetRootNode())->AddChild(node);
    VQmtMesh* mesh = VQmtMesh::Create(scene, "");
    node->SetNodeAttribute(mesh);
    mesh->InitControlPoints(static_cast<int>(points.size()));
    for (size_t i = 0; i < points.size(); ++i)
        mesh->GetControlPoints()[i] = points[i];
    for (const std::vector<int>& polygon : polygons) {
        mesh->BeginPolygon();
        for (int corner : polygon)
            mesh->AddPolygon(corner);
        mesh->EndPolygon();
    }
    return node;
}

// The points of a regular polygon of n corners in the XZ plane.
std::vector<VQmtVector4> Regular(int n)
{
    std::vector<VQmtVector4> points;
    for (int i = 0; i < n; ++i) {
        const double a = 2.0 * M_PI * i / n;
        points.push_back(VQmtVector4(std::cos(a), 0.0, std::sin(a), 1.0));
    }
    return points;
}

double TriangleArea(const VQmtVector4& a, const VQmtVector4& b, const VQmtVector4& c)
{
    const VQmtVector4 u = b - a;
    const VQmtVector4 v = c - a;
    const double x = u[1] * v[2] - u[2] * v[1];
    const double y = u[2] * v[0] - u[0] * v[2];
    const double z = u[0] * v[1] - u[1] * v[0];
    return 0.5 * std::sqrt(x * x + y * y + z * z);
}

// The lines of the text from the first line equal to start on.
std::vector<std::string> From(const std::vector<std::string>& lines, const std::string& start)
{
    for (size_t i = 0; i < lines.size(); ++i) {
        if (lines[i] == start)
            return std::vector<std::string>(lines.begin() + static_cast<long>(i), lines.end());
    }
    return {};
}
} // namespace

// The fixed sections frame every file: the header and the start of the
// tables before the layers, the empty blocks and the start of the entities
// after them, the end of the entities and EOF last. A scene without a mesh
// would give nothing but them: it is refused and no file is left.
TEST_F(DxfFixture, TheFixedSectionsFrameTheFileAndAnEmptySceneIsRefused)
{
    EXPECT_FALSE(Write(Path("empty.dxf")));
    EXPECT_NE(error.find("File not created: the scene holds no mesh: "), std::string::npos) << error;
    struct stat info;
    EXPECT_NE(stat(Path("empty.dxf").c_str(), &info), 0) << "a file was left";

    AddMesh(scene, "tri", {{0, 0, 0, 1}, {1, 0, 0, 1}, {0, 1, 0, 1}}, {{0, 1, 2}});
    ASSERT_TRUE(Write(Path("tri.dxf"))) << error;
    const std::string text = Get(Path("tri.dxf"));
    const std::string head = "999\nVelstro Dxf writer for QMT\n  0\nSECTION\n  2\nHEADER\n  9\n$ACADVER\n  1\nAC1008\n"
                             "  9\n$UCSORG\n 10\n0.0\n 20\n0.0\n 30\n0.0\n  9\n$UCSXDIR\n 10\n1.0\n 20\n0.0\n 30\n0.0\n"
                             "  9\n$TILEMODE\n 70\n   1\n  9\n$UCSYDIR\n 10\n0.0\n 20\n1.0\n 30\n0.0\n  0\nENDSEC\n"
                             "  0\nSECTION\n  2\nTABLES\n";
    EXPECT_EQ(text.substr(0, head.size()), head);
    EXPECT_NE(text.find("  0\nENDTAB\n  0\nENDSEC\n  0\nSECTION\n  2\nBLOCKS\n  0\nENDSEC\n"
                        "  0\nSECTION\n  2\nENTITIES\n  0\nPOLYLINE\n"),
              std::string::npos)
        << text;
    const std::string tail = "  0\nSEQEND\n  0\nENDSEC\n  0\nEOF\n";
    ASSERT_GE(text.size(), tail.size());
    EXPECT_EQ(text.substr(text.size() - tail.size()), tail);
}

TEST_F(DxfFixture, AMeshIsOneLayerAndOnePolyface)
{
    VQmtNode* node = AddMesh(scene, "tri", {{0, 0, 0, 1}, {1, 2, 3, 1}, {0, 1, 0, 1}}, {{0, 1, 2}});
    node->SetDefaultT(VQmtVector4(10.0, 0.0, 0.0, 0.0));
    VQmtSurfaceLambert* red = VQmtSurfaceLambert::Create(scene, "red");
    red->DiffuseColor.Set(qmtVectorTemplate3<double>(1.0, 0.0, 0.0));
    red->DiffuseFactor.Set(0.5);
    node->GetMesh()->AM(red, 0, node);
    // A camera-like node without geometry is counted, not written.
    scene->GetRootNode()->AddChild(VQmtNode::Create(scene, "empty"));
    ASSERT_TRUE(Write(Path("tri.dxf"))) << error;
    const std::vector<std::string> lines = Lines(Get(Path("tri.dxf")));
    const std::vector<std::string> layers = From(lines, "LAYER");
    ASSERT_GE(layers.size(), 13u);
    EXPECT_EQ(std::vector<std::string>(layers.begin() - 0, layers.begin() + 13),
              (std::vector<std::string>{"LAYER", " 70", "   2", "  0", "LAYER", "  2", "tri", " 70", "   0", " 62",
                                        "   14", "  6", "CONTINUOUS"}));
    const std::vector<std::string> expected = {
        "POLYLINE", "  8", "tri", " 62", "   14", " 66", "   1", " 10", "0.0", " 20", "0.0", " 30", "0.0", " 70",
        "   64", " 71", "   3", " 72", "   1",
        // The points in world space as (x, -z, y), in the shortest text that
        // reads back as the same number (zero without a sign).
        "  0", "VERTEX", "  8", "tri", " 10", "10", " 20", "0", " 30", "0", " 70", "   192",
        "  0", "VERTEX", "  8", "tri", " 10", "11", " 20", "-3", " 30", "2", " 70", "   192",
        "  0", "VERTEX", "  8", "tri", " 10", "10", " 20", "0", " 30", "1", " 70", "   192",
        // The face, corners from the last to the first.
        "  0", "VERTEX", "  8", "tri", " 62", "   14", " 10", "0.0", " 20", "0.0", " 30", "0.0", " 70", "   128",
        " 71", "   3", " 72", "   2", " 73", "   1", "  0", "SEQEND", "  0", "ENDSEC", "  0", "EOF"};
    EXPECT_EQ(From(lines, "POLYLINE"), expected);
}

TEST_F(DxfFixture, PolygonsOfMoreThanFourCornersAreSplitWithoutOverlap)
{
    EXPECT_EQ(VQmtWriterDxf::SplitPolygon(5), (std::vector<std::vector<int>>{{0, 1, 2, 3}, {0, 3, 4}}));
    EXPECT_EQ(VQmtWriterDxf::SplitPolygon(6), (std::vector<std::vector<int>>{{0, 1, 2, 3}, {0, 3, 4, 5}}));
    EXPECT_EQ(VQmtWriterDxf::SplitPolygon(7), (std::vector<std::vector<int>>{{0, 1, 2, 3}, {0, 3, 4, 5}, {0, 5, 6}}));
    EXPECT_EQ(VQmtWriterDxf::SplitPolygon(4), (std::vector<std::vector<int>>{{0, 1, 2, 3}}));
    for (int n = 3; n <= 40; ++n) {
        // Each corner pair of the polygon is covered once: the records fan
        // without overlap, so their areas add up to the polygon's.
        const std::vector<VQmtVector4> points = Regular(n);
        double area = 0.0;
        for (int i = 1; i + 1 < n; ++i)
            area += TriangleArea(points[0], points[static_cast<size_t>(i)], points[static_cast<size_t>(i) + 1]);
        double covered = 0.0;
        for (const std::vector<int>& record : VQmtWriterDxf::SplitPolygon(n)) {
            ASSERT_LE(record.size(), 4u);
            for (size_t i = 1; i + 1 < record.size(); ++i)
                covered += TriangleArea(points[static_cast<size_t>(record[0])], points[static_cast<size_t>(record[i])],
                                        points[static_cast<size_t>(record[i + 1])]);
        }
        EXPECT_NEAR(covered, area, 1e-9) << n;
    }
    // Written and read back: the pentagon and the hexagon give two face
    // records each.
    std::vector<VQmtVector4> points = Regular(5);
    const std::vector<VQmtVector4> six = Regular(6);
    for (const VQmtVector4& point : six)
        points.push_back(point + VQmtVector4(3.0, 0.0, 0.0, 0.0));
    AddMesh(scene, "shapes", points, {{0, 1, 2, 3, 4}, {5, 6, 7, 8, 9, 10}});
    ASSERT_TRUE(Write(Path("split.dxf"))) << error;
    VQmtScene* back = VQmtScene::Create(manager, "Back");
    ASSERT_TRUE(Read(Path("split.dxf"), back)) << error;
    VQmtMesh* mesh = Find(back, "shapes")->GetMesh();
    ASSERT_EQ(mesh->GetPolygonCount(), 4);
    EXPECT_EQ(mesh->GetPolygonSize(0), 4);
    EXPECT_EQ(mesh->GetPolygonSize(1), 3);
    EXPECT_EQ(mesh->GetPolygonSize(3), 4);
    back->Destroy();
}

TEST_F(DxfFixture, DeformationIsWrittenNotStoredInTheMesh)
{
    VQmtNode* node = AddMesh(scene, "mesh", {{0, 0, 0, 1}, {1, 0, 0, 1}, {0, 0, 1, 1}}, {{0, 1, 2}});
    VQmtMesh* mesh = node->GetMesh();
    VQmtShape* shape = VQmtShape::Create(scene, "up");
    shape->InitControlPoints(3);
    for (int i = 0; i < 3; ++i)
        shape->GetControlPoints()[i] = mesh->GetControlPoints()[i] + VQmtVector4(0.0, 1.0, 0.0, 0.0);
    ASSERT_GE(mesh->AddShape(shape, "up"), 0);
    mesh->SetDefaultShape(0, 50.0); // percent
    // A bone moved by (0, 0, 2) from its bind position drives point 1.
    VQmtNode* bone = VQmtNode::Create(scene, "bone");
    scene->GetRootNode()->AddChild(bone);
    bone->SetDefaultT(VQmtVector4(0.0, 0.0, 2.0, 0.0));
    VQmtSkin* skin = VQmtSkin::Create(scene, "skin");
    VQmtCluster* cluster = VQmtCluster::Create(scene, "cluster");
    cluster->SetLink(bone);
    cluster->SetLinkMode(VQmtCluster::eNORMALIZE);
    VQmtXMatrix identity;
    cluster->SetTransformMatrix(identity);
    cluster->SetTransformLinkMatrix(identity);
    cluster->AddControlPointIndex(1, 1.0);
    cluster->AddControlPointIndex(7, 1.0);
    skin->AddCluster(cluster);
    mesh->AddDeformer(skin);

    ASSERT_TRUE(Write(Path("one.dxf"))) << error;
    const std::vector<std::string> lines = Lines(Get(Path("one.dxf")));
    // Point 0 is raised by half the shape; point 1 also moved by the bone:
    // scene (1, 0.5, 2) is written as (1, -2, 0.5).
    const std::vector<std::string> first = From(lines, "VERTEX");
    EXPECT_EQ(std::vector<std::string>(first.begin() + 3, first.begin() + 9),
              (std::vector<std::string>{" 10", "0", " 20", "0", " 30", "0.5"}));
    const std::vector<std::string> next = From(std::vector<std::string>(first.begin() + 1, first.end()), "VERTEX");
    EXPECT_EQ(std::vector<std::string>(next.begin() + 3, next.begin() + 9),
              (std::vector<std::string>{" 10", "1", " 20", "-2", " 30", "0.5"}));
    EXPECT_EQ(mesh->GetControlPoints()[1][1], 0.0) << "the mesh keeps its points";
    EXPECT_EQ(mesh->GetControlPoints()[1][2], 0.0);
    ASSERT_TRUE(Write(Path("two.dxf"))) << error;
    EXPECT_EQ(Get(Path("one.dxf")), Get(Path("two.dxf"))) << "a second write deforms the same points";
    ASSERT_TRUE(Write(Path("plain.dxf"), scene, false, false)) << error;
    const std::vector<std::string> plain = From(Lines(Get(Path("plain.dxf"))), "VERTEX");
    EXPECT_EQ(plain[6], "0");
    EXPECT_EQ(plain[8], "0");
}

TEST_F(DxfFixture, AFailedWriteReportsItAndKeepsTheOldFile)
{
    std::vector<VQmtVector4> points;
    std::vector<std::vector<int>> polygons;
    for (int i = 0; i < 20000; ++i) {
        points.push_back(VQmtVector4(i, 2.0 * i, 3.0 * i, 1.0));
        if (i >= 2)
            polygons.push_back({i - 2, i - 1, i});
    }
    AddMesh(scene, "mesh", points, polygons);
    const std::string path = Put("out.dxf", "the old file\n");
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit previous;
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &previous), 0);
    rlimit small = previous;
    small.rlim_cur = 100000;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    const bool written = Write(path);
    setrlimit(RLIMIT_FSIZE, &previous);
    EXPECT_FALSE(written);
    EXPECT_NE(error.find("File not created: could not write"), std::string::npos) << error;
    EXPECT_EQ(Get(path), "the old file\n");
    EXPECT_FALSE(Write(path + "/inside.dxf"));
    EXPECT_NE(error.find("File not opened"), std::string::npos) << error;
}

TEST_F(DxfFixture, WrittenScenesReadBack)
{
    const std::vector<VQmtVector4> square = {{0, 0, 0, 1}, {1, 0, 0, 1}, {1, 0, 1, 1}, {0, 0, 1, 1}};
    VQmtNode* parent = AddMesh(scene, "parent", square, {{0, 1, 2, 3}});
    parent->SetDefaultT(VQmtVector4(0.0, 5.0, 0.0, 0.0));
    parent->SetDefaultR(VQmtVector4(0.0, 90.0, 0.0, 0.0));
    VQmtNode* child = AddMesh(scene, "child", square, {{0, 1, 2}, {0, 2, 3}}, parent);
    child->SetDefaultS(VQmtVector4(2.0, 2.0, 2.0, 0.0));
    child->SetVisibility(false);
    VQmtSurfacePhong* blue = VQmtSurfacePhong::Create(scene, "blue");
    blue->DiffuseColor.Set(qmtVectorTemplate3<double>(0.0, 0.0, 1.0));
    child->GetMesh()->AM(blue, 0, child);
    ASSERT_TRUE(Write(Path("scene.dxf"))) << error;
    const std::string text = Get(Path("scene.dxf"));
    EXPECT_NE(text.find("  2\nchild\n 70\n   0\n 62\n   -5\n"), std::string::npos) << "an invisible layer is off";

    VQmtScene* back = VQmtScene::Create(manager, "Back");
    ASSERT_TRUE(Read(Path("scene.dxf"), back)) << error;
    EXPECT_EQ(Children(back->GetRootNode()), (std::vector<std::string>{"child", "parent"}));
    EXPECT_FALSE(Find(back, "child")->GetVisibility());
    for (const char* name : {"parent", "child"}) {
        VQmtNode* original = Find(name);
        VQmtNode* read = Find(back, name);
        const VQmtXMatrix global = original->GetGlobalFromDefaultTake(VQmtNode::eSourcePivotSet, false);
        ASSERT_EQ(read->GetMesh()->GetControlPointsCount(), 4) << name;
        for (int i = 0; i < 4; ++i) {
            const VQmtVector4 expected = global.MultT(original->GetMesh()->GetControlPoints()[i]);
            const VQmtVector4 actual = read->GetMesh()->GetControlPoints()[i];
            for (int k = 0; k < 3; ++k)
                EXPECT_NEAR(actual[k], expected[k], 1e-6) << name << " point " << i;
        }
        EXPECT_EQ(read->GetMesh()->GetPolygonCount(), original->GetMesh()->GetPolygonCount()) << name;
    }
    // The polygons keep their corners and orientation.
    EXPECT_EQ(Find(back, "parent")->GetMesh()->GetPolygonVertex(0, 1), 1);
    back->Destroy();

    // The same scene gives the same bytes.
    ASSERT_TRUE(Write(Path("again.dxf"))) << error;
    EXPECT_EQ(Get(Path("again.dxf")), text);

    // A line end in a name does not break the pairs.
    VQmtNode* odd = VQmtNode::Create(scene, "x");
    odd->SetName("two\nlines\r");
    EXPECT_EQ(VQmtWriterDxf::LayerName(odd), "two_lines_");
    odd->Destroy();
}

TEST_F(DxfFixture, SkinModesAreWrittenAsTheyDeform)
{
    // Four points at x = 0, 1, 2, 3; two bones moved from their bind
    // positions (the identity) by (0, 4, 0) and (0, 0, 8). Each case gives
    // the clusters' entries (bone, point, weight) and the points written.
    struct Entry
    {
        int mBone; // -1: a cluster without a link
        int mPoint;
        double mWeight;
    };
    struct Case
    {
        const char* mName;
        VQmtCluster::ELinkMode mMode;
        std::vector<Entry> mEntries;
        std::vector<VQmtVector4> mExpected;
    };
    const Case cases[] = {
        {"normalize",
         VQmtCluster::eNORMALIZE,
         {{0, 0, 1.0}, {0, 1, 0.5}, {1, 1, 0.5}, {0, 2, 0.0}, {0, 9, 1.0}},
         {{0, 4, 0, 1}, {1, 2, 4, 1}, {2, 0, 0, 1}, {3, 0, 1, 1}}},
        {"total one", VQmtCluster::eTOTAL1, {{0, 0, 0.25}, {1, 3, 1.0}}, {{0, 1, 0, 1}, {1, 0, 0, 1}, {2, 0, 0, 1}, {3, 0, 9, 1}}},
        {"additive", VQmtCluster::eADDITIVE, {{0, 1, 1.0}, {1, 1, 1.0}, {0, 2, 0.5}},
         {{0, 0, 0, 1}, {1, 4, 8, 1}, {2, 2, 0, 1}, {3, 0, 1, 1}}},
        {"no link", VQmtCluster::eNORMALIZE, {{-1, 0, 1.0}, {-1, 1, 1.0}},
         {{0, 0, 0, 1}, {1, 0, 0, 1}, {2, 0, 0, 1}, {3, 0, 1, 1}}},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.mName);
        VQmtScene* own = VQmtScene::Create(manager, "Own");
        // The last point off the line of the others: faces that bound no
        // area would be left out on reading.
        VQmtNode* node =
            AddMesh(own, "mesh", {{0, 0, 0, 1}, {1, 0, 0, 1}, {2, 0, 0, 1}, {3, 0, 1, 1}}, {{0, 1, 2}, {0, 2, 3}});
        VQmtNode* bones[2] = {VQmtNode::Create(own, "up"), VQmtNode::Create(own, "forward")};
        bones[0]->SetDefaultT(VQmtVector4(0.0, 4.0, 0.0, 0.0));
        bones[1]->SetDefaultT(VQmtVector4(0.0, 0.0, 8.0, 0.0));
        own->GetRootNode()->AddChild(bones[0]);
        own->GetRootNode()->AddChild(bones[1]);
        VQmtSkin* skin = VQmtSkin::Create(own, "skin");
        VQmtXMatrix identity;
        VQmtCluster* clusters[3] = {};
        for (const Entry& entry : test.mEntries) {
            VQmtCluster*& cluster = clusters[entry.mBone + 1];
            if (cluster == nullptr) {
                cluster = VQmtCluster::Create(own, "cluster");
                if (entry.mBone >= 0)
                    cluster->SetLink(bones[entry.mBone]);
                cluster->SetLinkMode(test.mMode);
                cluster->SetTransformMatrix(identity);
                cluster->SetTransformLinkMatrix(identity);
                skin->AddCluster(cluster);
            }
            cluster->AddControlPointIndex(entry.mPoint, entry.mWeight);
        }
        node->GetMesh()->AddDeformer(skin);
        ASSERT_TRUE(Write(Path("skin.dxf"), own)) << error;
        VQmtScene* back = VQmtScene::Create(manager, "Back");
        ASSERT_TRUE(Read(Path("skin.dxf"), back)) << error;
        VQmtMesh* mesh = Find(back, "mesh")->GetMesh();
        ASSERT_EQ(mesh->GetControlPointsCount(), 4);
        for (int i = 0; i < 4; ++i) {
            for (int k = 0; k < 3; ++k)
                EXPECT_NEAR(mesh->GetControlPoints()[i][k], test.mExpected[static_cast<size_t>(i)][k], 1e-6)
                    << "point " << i << " axis " << k;
            EXPECT_EQ(node->GetMesh()->GetControlPoints()[i][1], 0.0) << "the mesh keeps its points";
        }
        back->Destroy();
        own->Destroy();
    }
}

// An export leaves the caller's scene as it was: its quads stay quads (also
// when triangulated for the file) and its names keep the characters the file
// cannot hold.
TEST_F(DxfFixture, ExportLeavesTheScene)
{
    VQmtNode* node = AddMesh(scene, "quad node:1", Regular(6), {{0, 1, 2, 3}, {0, 3, 4, 5}});
    VQmtSurfaceLambert* paint = VQmtSurfaceLambert::Create(scene, "paint one");
    node->GetMesh()->AM(paint, 0, node);
    const std::vector<std::string> before = qmttest::DescribeScene(*scene);
    for (const bool triangulate : {false, true}) {
        SCOPED_TRACE(triangulate);
        ASSERT_TRUE(Write(Path("out.dxf"), nullptr, triangulate)) << error;
        EXPECT_EQ(qmttest::CompareDescriptions(before, qmttest::DescribeScene(*scene)), "");
        EXPECT_EQ(node->GetMesh()->GetPolygonCount(), 2);
    }
}

// Coordinates are written in the shortest text that reads back as the same
// number: points apart by less than a millionth, thin and tiny faces, and
// numbers of every size come back exactly, every face with them.
TEST_F(DxfFixture, CoordinatesReadBackExactly)
{
    const std::vector<VQmtVector4> points = {
        {0, 0, 0, 1},           {1, 0, 0, 1},      {2e6, 1, 0, 1},           // a needle
        {5, 0, 0, 1},           {5 + 1e-7, 0, 0, 1}, {5, 2e-7, 3e-7, 1},    // a face a ten-millionth across
        {0.1 + 0.2, 1.0 / 3, -2.0 / 3, 1}, {1e-300, -2.5e17, 123456.789012345, 1}, {-0.0, 7, 1e22, 1},
    };
    AddMesh(scene, "exact", points, {{0, 1, 2}, {2, 1, 0}, {3, 4, 5}, {6, 7, 8}});
    ASSERT_TRUE(Write(Path("exact.dxf"))) << error;
    VQmtScene* back = VQmtScene::Create(manager, "Back");
    ASSERT_TRUE(Read(Path("exact.dxf"), back)) << error;
    EXPECT_EQ(message.find("left out"), std::string::npos) << message;
    VQmtMesh* mesh = Find(back, "exact")->GetMesh();
    ASSERT_EQ(mesh->GetControlPointsCount(), static_cast<int>(points.size()));
    for (size_t i = 0; i < points.size(); ++i) {
        for (int k = 0; k < 3; ++k)
            EXPECT_EQ(mesh->GetControlPoints()[i][k], points[i][k]) << i << " " << k;
    }
    EXPECT_EQ(mesh->GetPolygonCount(), 4);
    back->Destroy();
}

namespace {
// Runs work on a thread of the stack size given (bytes) and waits for it.
void OnStackOf(size_t bytes, std::function<void()> work)
{
    pthread_attr_t attributes;
    ASSERT_EQ(pthread_attr_init(&attributes), 0);
    ASSERT_EQ(pthread_attr_setstacksize(&attributes, bytes), 0);
    pthread_t thread;
    auto run = [](void* argument) -> void* {
        (*static_cast<std::function<void()>*>(argument))();
        return nullptr;
    };
    ASSERT_EQ(pthread_create(&thread, &attributes, run, &work), 0);
    pthread_join(thread, nullptr);
    pthread_attr_destroy(&attributes);
}
} // namespace

// A chain of 16,000 nodes, each inside the one before and each in a
// namespace of its own, a mesh at its end: the renaming and the walks of
// the write need no stack per level (the write runs on a 256 KB stack) and
// a node costs its own levels, not its ancestors'.
TEST_F(DxfFixture, ADeepChainIsWrittenOnASmallStack)
{
    const int depth = 16000;
    VQmtNode* parent = scene->GetRootNode();
    for (int i = 0; i < depth; ++i) {
        const std::string name = "L" + std::to_string(i) + ":n" + std::to_string(i);
        VQmtNode* node = VQmtNode::Create(scene, name.c_str());
        parent->AddChild(node);
        parent = node;
    }
    AddMesh(scene, "tip", {{0, 0, 0, 1}, {1, 0, 0, 1}, {0, 1, 0, 1}}, {{0, 1, 2}}, parent);
    bool written = false;
    OnStackOf(256 * 1024, [&] { written = Write(Path("deep.dxf")); });
    ASSERT_TRUE(written) << error;
    const std::vector<std::string> layers = From(Lines(Get(Path("deep.dxf"))), "LAYER");
    ASSERT_GE(layers.size(), 7u);
    EXPECT_EQ(std::vector<std::string>(layers.begin(), layers.begin() + 3),
              (std::vector<std::string>{"LAYER", " 70", "   " + std::to_string(depth + 1)}));
    EXPECT_EQ(layers[6], "tip");
    EXPECT_EQ(std::string(parent->GetName()), "L15999:n15999") << "the scene keeps its names";
}

// A layer name is the node's with each character other than a letter, a
// digit or "_" made "_": the write says once how many layers were named
// otherwise than their nodes, and the first; names it keeps are not
// counted, nor nodes it does not write.
TEST_F(DxfFixture, LayerNamesChangedFromTheNodesNamesAreSaidOnce)
{
    const std::vector<VQmtVector4> tri = {{0, 0, 0, 1}, {1, 0, 0, 1}, {0, 1, 0, 1}};
    AddMesh(scene, "kept_1", tri, {{0, 1, 2}});
    AddMesh(scene, "my part", tri, {{0, 1, 2}});
    AddMesh(scene, "a-b", tri, {{0, 1, 2}});
    scene->GetRootNode()->AddChild(VQmtNode::Create(scene, "not written"));
    ASSERT_TRUE(Write(Path("names.dxf"))) << error;
    EXPECT_EQ(warnings, "2 names cannot be written as they are in a DXF file and were changed: \"my part\" is written "
                        "\"my_part\".\n");
    const std::string text = Get(Path("names.dxf"));
    EXPECT_NE(text.find("\n  8\nmy_part\n"), std::string::npos);
    EXPECT_NE(text.find("\n  8\nkept_1\n"), std::string::npos);
    EXPECT_EQ(std::string(Find("my part")->GetName()), "my part") << "the scene keeps its names";
    scene->GetRootNode()->GetChild(1)->SetName("part");
    scene->GetRootNode()->GetChild(2)->SetName("ab");
    ASSERT_TRUE(Write(Path("kept.dxf"))) << error;
    EXPECT_EQ(warnings, "");
}
