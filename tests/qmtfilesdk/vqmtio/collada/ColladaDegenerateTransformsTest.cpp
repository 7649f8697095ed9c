// A lookat whose up lies along its view faces the interest with an up
// perpendicular to the view, and says so; a skew whose angle is not valid
// for its axes is left out, and says so.

#include "ColladaFixture.h"
#include "ColladaStackCases.h"

#include "scene/attributes/VQmtCamera.h"
#include "scene/geometry/VQmtMesh.h"

#include <cmath>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {
namespace sc = stackcases;

// Expects the mesh's points where the matrix puts the points of "tet".
void ExpectPlacedBy(VQmtNode* node, const sc::Mat4& world, const std::string& what)
{
    ASSERT_NE(node, nullptr) << what;
    ASSERT_NE(node->GetMesh(), nullptr) << what;
    const VQmtXMatrix global = node->GetGlobalFromDefaultTake();
    for (size_t i = 0; i < sc::Points().size(); ++i) {
        double expected[3];
        sc::Apply(world, sc::Points()[i].data(), expected);
        const VQmtVector4 actual = global.MultT(node->GetMesh()->GetControlPoints()[i]);
        for (int k = 0; k < 3; ++k)
            EXPECT_NEAR(actual[k], expected[k], 1e-6) << what << ", point " << i << ", axis " << k;
    }
}

size_t Count(const std::string& text, const std::string& part)
{
    size_t count = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++count;
    return count;
}
} // namespace

TEST_F(ColladaFixture, ALookAtWithItsUpAlongTheViewFacesTheInterest)
{
    ASSERT_TRUE(Read(Fixture("degenerate_view.dae"))) << error << messages;
    for (const char* node : {"viewer", "eye"})
        EXPECT_EQ(Count(messages, std::string("node ") + node + ": its <lookat> has its up vector along its view"), 1u)
            << messages;
    // Looking up Y from the origin: -Z of the node turns onto +Y, its up is
    // the first axis not along the view, Z.
    const sc::Mat4 facing = sc::Rows({1, 0, 0, 0, 0, 0, -1, 0, 0, 1, 0, 0, 0, 0, 0, 1});
    ExpectPlacedBy(Find("viewer"), facing, "viewer");
    // The camera looks from its eye at the interest, with an up of unit
    // length perpendicular to its view.
    VQmtNode* eye = Find("eye");
    ASSERT_NE(eye, nullptr);
    VQmtCamera* camera = eye->GetCamera();
    ASSERT_NE(camera, nullptr);
    const VQmtVector4 interest = camera->GetDefaultCameraInterestPosition();
    EXPECT_NEAR(interest[1], 1000.0, 1e-9);
    const VQmtVector4 up = camera->GetUpVector();
    EXPECT_NEAR(up[1], 0.0, 1e-12);
    EXPECT_NEAR(std::sqrt(up[0] * up[0] + up[1] * up[1] + up[2] * up[2]), 1.0, 1e-12);
}

// Skews that cannot shear: the angle turns the first axis onto the second's
// normal, the axes are parallel, or one is zero. Each is left out and said
// once, naming its node; a sound skew says nothing.
TEST_F(ColladaFixture, ASkewThatIsNotValidForItsAxesIsReported)
{
    struct Row
    {
        const char* mSkew;
        bool mValid;
    };
    const std::vector<Row> table = {
        {"90 1 0 0 0 1 0", false}, {"-90 1 0 0 0 1 0", false}, {"30 1 0 0 1 0 0", false},
        {"30 0 0 0 0 1 0", false}, {"30 1 0 0 0 0 0", false},  {"30 0 1 0 1 0 0", true},
    };
    std::vector<sc::Case> cases;
    for (size_t i = 0; i < table.size(); ++i)
        cases.push_back(sc::Case{"s" + std::to_string(i),
                                 "<translate>0 1 0</translate><skew>" + std::string(table[i].mSkew) + "</skew>",
                                 sc::Translate(0, 1, 0), table[i].mValid});
    ASSERT_TRUE(ReadText(sc::StackDocument(cases))) << error << messages;
    for (size_t i = 0; i < table.size(); ++i) {
        const std::string name = "s" + std::to_string(i);
        EXPECT_EQ(Count(messages, "node " + name + ": its <skew> has an angle that is not valid for its axes"),
                  table[i].mValid ? 0u : 1u)
            << table[i].mSkew << "\n"
            << messages;
        if (!table[i].mValid)
            ExpectPlacedBy(Find(name.c_str()), sc::Translate(0, 1, 0), name + " (" + table[i].mSkew + ")");
    }
}

// A camera whose lookat has a sound up keeps that up as the file gives it
// (made of unit length, not perpendicular to the view).
TEST_F(ColladaFixture, ACameraWithASoundLookAtKeepsTheFilesUp)
{
    std::ifstream in(Fixture("degenerate_view.dae"));
    std::string document((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const std::string along = "<node id=\"eye\" name=\"eye\"><lookat>0 0 0 0 1000 0 0 1 0</lookat>";
    const size_t at = document.find(along);
    ASSERT_NE(at, std::string::npos);
    document.replace(at, along.size(), "<node id=\"eye\" name=\"eye\"><lookat>0 0 0 0 1000 0 0 1 1</lookat>");
    ASSERT_TRUE(ReadText(document)) << error << messages;
    EXPECT_EQ(messages.find("node eye:"), std::string::npos) << messages;
    VQmtCamera* camera = Find("eye")->GetCamera();
    ASSERT_NE(camera, nullptr);
    const VQmtVector4 up = camera->GetUpVector();
    EXPECT_NEAR(up[0], 0.0, 1e-12);
    EXPECT_NEAR(up[1], std::sqrt(0.5), 1e-12);
    EXPECT_NEAR(up[2], std::sqrt(0.5), 1e-12);
}
