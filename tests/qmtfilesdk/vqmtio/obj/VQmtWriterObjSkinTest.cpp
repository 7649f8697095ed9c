#include "ObjFixture.h"

#include "scene/geometry/VQmtCluster.h"
#include "scene/geometry/VQmtLayer.h"
#include "scene/geometry/VQmtLayerElementArrayTemplate.h"
#include "scene/geometry/VQmtMesh.h"
#include "scene/geometry/VQmtSkin.h"

#include <array>
#include <cmath>
#include <string>
#include <vector>

namespace objskin {

typedef std::array<double, 3> Vec;

Vec Cross(const Vec& a, const Vec& b)
{
    return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}

Vec Unit(const Vec& a)
{
    const double length = std::sqrt(a[0] * a[0] + a[1] * a[1] + a[2] * a[2]);
    return {a[0] / length, a[1] / length, a[2] / length};
}

// The 3x3 part of m times v (a row vector); with translation when point.
Vec Apply(const VQmtXMatrix& m, const Vec& v, bool point)
{
    Vec r;
    for (int j = 0; j < 3; ++j)
        r[j] = v[0] * m.Get(0, j) + v[1] * m.Get(1, j) + v[2] * m.Get(2, j) + (point ? m.Get(3, j) : 0.0);
    return r;
}

// The numbers after the first word of an OBJ line.
Vec Numbers(const std::string& line)
{
    Vec v{};
    std::istringstream in(line.substr(line.find(' ')));
    in >> v[0] >> v[1] >> v[2];
    return v;
}

// Position and normal numbers (1-based) of the corners of "f v//vn" or "f v/vt/vn" lines.
std::vector<std::array<int, 2>> Corners(const std::string& line)
{
    std::vector<std::array<int, 2>> corners;
    std::istringstream in(line.substr(2));
    for (std::string corner; in >> corner;) {
        const size_t last = corner.rfind('/');
        corners.push_back({std::stoi(corner.substr(0, corner.find('/'))), std::stoi(corner.substr(last + 1))});
    }
    return corners;
}

} // namespace objskin

// A skinned triangle under two bones: the written positions are those of
// the blended matrix, the written normals those of its inverse transpose
// (the normal of the deformed tangent plane), scaled to unit length, also
// where a bone's matrix scales unevenly across a rotation (a shear) or the
// bind and transform matrices scale unevenly.
TEST_F(ObjFixture, SkinnedNormalsTurnByTheInverseTransposeOfTheBlendedMatrix)
{
    using namespace objskin;
    struct Case
    {
        const char* mName;
        // The bone's parent and the bone's own default transforms.
        VQmtVector4 mParentT, mParentR, mParentS;
        VQmtVector4 mBoneT, mBoneR, mBoneS;
        // The bind (link) matrix and the cluster's transform (reference)
        // matrix; a cluster keeps only translation, rotation and scaling.
        VQmtVector4 mBindT, mBindR, mBindS;
        VQmtVector4 mReferenceR, mReferenceS;
        VQmtCluster::ELinkMode mMode = VQmtCluster::eNORMALIZE;
    };
    const VQmtVector4 zero(0, 0, 0, 0), one(1, 1, 1, 0);
    const Case cases[] = {
        {"uneven scale and rotation", zero, zero, one, {1, 2, 3, 0}, {30, 45, 60, 0}, {2, 0.5, 1.5, 0}, zero, zero,
         one, zero, one},
        {"uneven scale across a rotation (sheared)", zero, zero, {3, 1, 0.4, 0}, {0.5, -1, 2, 0}, {25, -40, 70, 0},
         one, zero, zero, one, zero, one},
        {"bind matrix scaled unevenly and rotated", zero, zero, one, {0, 1, 0, 0}, {0, 0, 90, 0}, one,
         {0.5, 0, -1, 0}, {20, 10, 40, 0}, {3, 1, 0.5, 0}, zero, one},
        {"sheared current, uneven bind and reference", {1, 0, 0, 0}, {10, 0, 0, 0}, {0.5, 2, 1, 0}, {0, 0, 1, 0},
         {0, 60, 15, 0}, {1.5, 1, 1, 0}, {0, 2, 0, 0}, {35, 0, 0, 0}, {1, 0.25, 2, 0}, {0, 50, -20, 0},
         {1, 1.5, 1, 0}},
        {"sheared current, weights short of one filled by the rest pose", zero, zero, {3, 1, 0.4, 0}, {0.5, -1, 2, 0},
         {25, -40, 70, 0}, one, zero, zero, one, zero, one, VQmtCluster::eTOTAL1},
    };
    const Vec points[3] = {{1, 0, 0}, {0, 2, 0}, {0.5, 0.5, 1}};
    const Vec normals[3] = {Unit({0, 0, 1}), Unit({1, 1, 1}), Unit({1, -2, 0.5})};
    // Weights of the case's bone and of a rigid second bone, per point.
    const double weights[3][2] = {{1.0, 0.0}, {0.5, 0.5}, {0.25, 0.5}};

    for (const Case& test : cases) {
        SCOPED_TRACE(test.mName);
        VQmtScene* own = VQmtScene::Create(manager, "Own");
        VQmtNode* node = VQmtNode::Create(own, "mesh");
        own->GetRootNode()->AddChild(node);
        VQmtMesh* mesh = VQmtMesh::Create(own, "");
        node->SetNodeAttribute(mesh);
        mesh->InitControlPoints(3);
        for (int i = 0; i < 3; ++i)
            mesh->GetControlPoints()[i] = VQmtVector4(points[i][0], points[i][1], points[i][2], 1.0);
        if (mesh->GetLayer(0) == nullptr)
            mesh->CreateLayer();
        mesh->InitNormals(0);
        VQmtLayerElementArrayTemplate<VQmtVector4>* normalArray = nullptr;
        mesh->GetNormals(&normalArray);
        normalArray->SetCount(3);
        for (int i = 0; i < 3; ++i)
            normalArray->SetAt(i, VQmtVector4(normals[i][0], normals[i][1], normals[i][2], 0.0));
        mesh->BeginPolygon(-1);
        for (int i = 0; i < 3; ++i)
            mesh->AddPolygon(i);
        mesh->EndPolygon();

        VQmtNode* parent = VQmtNode::Create(own, "parent");
        VQmtNode* bone = VQmtNode::Create(own, "bone");
        VQmtNode* rigid = VQmtNode::Create(own, "rigid");
        own->GetRootNode()->AddChild(parent);
        parent->AddChild(bone);
        own->GetRootNode()->AddChild(rigid);
        parent->SetDefaultT(test.mParentT);
        parent->SetDefaultR(test.mParentR);
        parent->SetDefaultS(test.mParentS);
        bone->SetDefaultT(test.mBoneT);
        bone->SetDefaultR(test.mBoneR);
        bone->SetDefaultS(test.mBoneS);
        const VQmtVector4 rigidT(0, 0, 1, 0), rigidR(0, 0, 90, 0);
        rigid->SetDefaultT(rigidT);
        rigid->SetDefaultR(rigidR);

        VQmtXMatrix bind(test.mBindT, test.mBindR, test.mBindS);
        VQmtXMatrix reference(zero, test.mReferenceR, test.mReferenceS);
        VQmtXMatrix identity;
        VQmtSkin* skin = VQmtSkin::Create(own, "skin");
        VQmtCluster* clusters[2] = {VQmtCluster::Create(own, "bone"), VQmtCluster::Create(own, "rigid")};
        clusters[0]->SetLink(bone);
        clusters[0]->SetTransformLinkMatrix(bind);
        clusters[0]->SetTransformMatrix(reference);
        clusters[1]->SetLink(rigid);
        clusters[1]->SetTransformLinkMatrix(identity);
        clusters[1]->SetTransformMatrix(identity);
        for (int c = 0; c < 2; ++c) {
            clusters[c]->SetLinkMode(test.mMode);
            for (int i = 0; i < 3; ++i) {
                if (weights[i][c] != 0.0)
                    clusters[c]->AddControlPointIndex(i, weights[i][c]);
            }
            skin->AddCluster(clusters[c]);
        }
        mesh->AddDeformer(skin);

        // Each bone moves a point (the mesh node stays at the origin) by the
        // cluster's transform matrix, then the inverse of the bind matrix
        // (shear-free: its own inverse is exact), then the bone's global
        // matrix, sheared where the parent scales unevenly.
        const VQmtXMatrix boneGlobal =
            VQmtXMatrix(test.mParentT, test.mParentR, test.mParentS) * VQmtXMatrix(test.mBoneT, test.mBoneR, test.mBoneS);
        const VQmtXMatrix moves[2] = {boneGlobal * bind.Inverse() * reference, VQmtXMatrix(rigidT, rigidR, one)};

        ASSERT_TRUE(Write(Path("skin.obj"), own)) << error;
        const std::string text = Get(Path("skin.obj"));
        const std::vector<std::string> v = Lines(text, "v "), vn = Lines(text, "vn "), f = Lines(text, "f ");
        ASSERT_EQ(f.size(), 1u) << text;
        const std::vector<std::array<int, 2>> corners = Corners(f[0]);
        ASSERT_EQ(corners.size(), 3u) << text;
        for (int i = 0; i < 3; ++i) {
            SCOPED_TRACE("point " + std::to_string(i));
            const double total = weights[i][0] + weights[i][1];
            // The blended matrix: each bone's share of the total weight, or
            // each bone's weight and the rest of one for the unmoved point.
            VQmtXMatrix blended;
            double* items = blended.Raw();
            for (int k = 0; k < 16; ++k) {
                const double sum = weights[i][0] * moves[0].Raw()[k] + weights[i][1] * moves[1].Raw()[k];
                if (test.mMode == VQmtCluster::eNORMALIZE)
                    items[k] = sum / total;
                else
                    items[k] = sum + (k % 5 == 0 ? 1.0 - total : 0.0);
            }
            const Vec expectedPoint = Apply(blended, points[i], true);
            // Two tangents whose cross product is the normal; carried by the
            // matrix, their cross product is the normal turned by its
            // inverse transpose (times its determinant, here positive).
            const Vec t1 = Unit(Cross(normals[i], std::fabs(normals[i][0]) < 0.9 ? Vec{1, 0, 0} : Vec{0, 1, 0}));
            const Vec t2 = Cross(normals[i], t1);
            const Vec expectedNormal = Unit(Cross(Apply(blended, t1, false), Apply(blended, t2, false)));

            ASSERT_GE(corners[static_cast<size_t>(i)][0], 1);
            ASSERT_LE(corners[static_cast<size_t>(i)][0], static_cast<int>(v.size()));
            ASSERT_GE(corners[static_cast<size_t>(i)][1], 1);
            ASSERT_LE(corners[static_cast<size_t>(i)][1], static_cast<int>(vn.size()));
            const Vec written = Numbers(v[static_cast<size_t>(corners[static_cast<size_t>(i)][0] - 1)]);
            const Vec writtenNormal = Numbers(vn[static_cast<size_t>(corners[static_cast<size_t>(i)][1] - 1)]);
            for (int k = 0; k < 3; ++k) {
                EXPECT_NEAR(written[k], expectedPoint[k], 1e-6) << "position axis " << k;
                EXPECT_NEAR(writtenNormal[k], expectedNormal[k], 1e-6) << "normal axis " << k;
            }
        }
        EXPECT_EQ(mesh->GetControlPoints()[1][1], 2.0) << "the mesh keeps its points";
        own->Destroy();
    }
}
