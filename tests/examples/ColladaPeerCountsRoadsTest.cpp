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

// What the library's own tests check of these fixtures in detail, the road
// keeps: each converts, its warning reaches qmtconvert's output once, and
// the faces its content holds come back through the QMT file.
TEST_F(ColladaPeerCountRoads, DocumentsOfOtherCountsConvertWithTheirContentAndOneWarning)
{
    ASSERT_TRUE(roadprograms::kBuilt) << roadprograms::kNotBuilt;
    const struct
    {
        const char* fixture;
        const char* warning;
        const char* node;
        std::vector<int> sizes;
    } cases[] = {
        {"long_arrays.dae",
         "warning: <float_array id=\"quad-pa\"> holds 15 values where its count is 12: its first 12 are read. (the "
         "first of 2 such warnings)",
         "quad",
         {3, 3}},
        {"effect_counts.dae", "<shininess> of effect paint-fx is left at its default.", "tri", {3}},
        {"primitive_counts.dae",
         "warning: <triangles> of geometry few-mesh holds 1 triangle where its count is 2; the faces it holds are "
         "read. (the first of 4 such warnings)",
         "listed",
         {4, 3}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fixture);
        const std::string log = ConvertAndRead(c.fixture);
        EXPECT_EQ(Occurrences(log, c.warning), 1u) << log;
        VQmtMesh* mesh = Mesh(c.node);
        ASSERT_NE(mesh, nullptr);
        std::vector<int> sizes;
        for (int p = 0; p < mesh->GetPolygonCount(); ++p)
            sizes.push_back(mesh->GetPolygonSize(p));
        EXPECT_EQ(sizes, c.sizes);
    }
    // A value past an array's count is not read: the quad keeps its own.
    ConvertAndRead("long_arrays.dae");
    VQmtMesh* quad = Mesh("quad");
    ASSERT_NE(quad, nullptr);
    ASSERT_EQ(quad->GetControlPointsCount(), 4);
    EXPECT_EQ(quad->GetControlPoints()[2][1], 3.0);
}
