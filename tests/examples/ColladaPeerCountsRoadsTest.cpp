// Collada documents whose stated counts are not their content, through
// qmtconvert into a QMT file read back: an array longer than its count, an
// effect parameter that cannot be read and primitives of another count
// convert with the faces, points and materials their content holds, and
// each warning reaches qmtconvert's output once.

#include "../interop/PeerPrograms.h"
#include "ConvertedScene.h"
#include "RoadPrograms.h"
#include "object/VQmtSdkManager.h"
#include "scene/geometry/VQmtMesh.h"
#include "scene/graph/VQmtNode.h"
#include "scene/graph/VQmtScene.h"
#include "scene/shading/VQmtSurfacePhong.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace peercountroads {

const std::string kFixtures = std::string(QMT_TEST_DATA_DIR) + "/../qmtfilesdk/vqmtio/collada/fixtures/counts/";

class ColladaPeerCountRoads : public PeerFolderTest
{
protected:
    ColladaPeerCountRoads() : PeerFolderTest("/tmp/daepeercountroadsXXXXXX") {}
    void TearDown() override
    {
        if (scene != nullptr)
            scene->Destroy();
        PeerFolderTest::TearDown();
    }

    // Converts the fixture to a QMT file and reads that back into scene;
    // qmtconvert's output.
    std::string ConvertAndRead(const std::string& fixture)
    {
        if (scene != nullptr)
            scene->Destroy();
        std::string log;
        scene = roadprograms::ConvertAndReadBack(*manager, kFixtures + fixture, folder + "/" + fixture + ".qmt", log);
        return log;
    }

    VQmtMesh* Mesh(const char* name)
    {
        VQmtNode* node = scene->GetRootNode()->FindChild(name, true, false);
        return node != nullptr ? node->GetMesh() : nullptr;
    }

    static size_t Occurrences(const std::string& text, const std::string& part)
    {
        size_t n = 0;
        for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
            ++n;
        return n;
    }

    VQmtScene* scene = nullptr;
};

} // namespace peercountroads

using peercountroads::ColladaPeerCountRoads;

TEST_F(ColladaPeerCountRoads, ArraysLongerThanTheirCountConvertWithTheirFirstValues)
{
    ASSERT_TRUE(roadprograms::kBuilt) << roadprograms::kNotBuilt;
    const std::string log = ConvertAndRead("long_arrays.dae");
    EXPECT_EQ(Occurrences(log, "warning: <float_array id=\"quad-pa\"> holds 15 values where its count is 12: its "
                               "first 12 are read. (the first of 2 such warnings)"),
              1u)
        << log;
    VQmtMesh* quad = Mesh("quad");
    ASSERT_NE(quad, nullptr);
    ASSERT_EQ(quad->GetControlPointsCount(), 4);
    EXPECT_EQ(quad->GetPolygonCount(), 2);
    for (int i = 0; i < 4; ++i)
        EXPECT_NE(quad->GetControlPoints()[i][0], 9.0) << "a value past the count is read, point " << i;
    EXPECT_EQ(quad->GetControlPoints()[2][1], 3.0);
}

TEST_F(ColladaPeerCountRoads, AnEffectParameterThatCannotBeReadConvertsWithItsDefault)
{
    ASSERT_TRUE(roadprograms::kBuilt) << roadprograms::kNotBuilt;
    const std::string log = ConvertAndRead("effect_counts.dae");
    EXPECT_EQ(Occurrences(log, "<shininess> of effect paint-fx is left at its default."), 1u) << log;
    VQmtNode* tri = scene->GetRootNode()->FindChild("tri", true, false);
    ASSERT_NE(tri, nullptr);
    ASSERT_EQ(tri->GetMaterialCount(), 1);
    VQmtSurfacePhong* paint = dynamic_cast<VQmtSurfacePhong*>(tri->GetMaterial(0));
    ASSERT_NE(paint, nullptr);
    EXPECT_NEAR(paint->DiffuseColor.Get()[0], 0.8, 1e-6);
    EXPECT_NEAR(paint->DiffuseColor.Get()[2], 0.1, 1e-6);
}

TEST_F(ColladaPeerCountRoads, PrimitivesOfAnotherCountConvertWithTheFacesTheyHold)
{
    ASSERT_TRUE(roadprograms::kBuilt) << roadprograms::kNotBuilt;
    const std::string log = ConvertAndRead("primitive_counts.dae");
    EXPECT_EQ(Occurrences(log, "warning: <triangles> of geometry few-mesh holds 1 triangle where its count is 2; the "
                               "faces it holds are read. (the first of 4 such warnings)"),
              1u)
        << log;
    const struct
    {
        const char* node;
        std::vector<int> sizes;
    } cases[] = {{"few", {3}}, {"many", {3, 3}}, {"listed", {4, 3}}, {"cut", {3}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.node);
        VQmtMesh* mesh = Mesh(c.node);
        ASSERT_NE(mesh, nullptr);
        std::vector<int> sizes;
        for (int p = 0; p < mesh->GetPolygonCount(); ++p)
            sizes.push_back(mesh->GetPolygonSize(p));
        EXPECT_EQ(sizes, c.sizes);
    }
}
