/*
 * Checks that SceneComparison notices a change in each of four kinds of scene data and files it
 * under the right part. Build makes one scene from a Variation, Dump turns it into text after a
 * reset, and the test compares the text of the plain scene with that of each varied one. Because a
 * variation changes one thing, a difference reported under another part is a failure as well. A
 * fatal failure inside the helpers does not stop their callers, so the test asks HasFatalFailure
 * after each Dump.
 */
#include "api/HDagPath.h"
#include "api/HDoubleArray.h"
#include "api/HFloatPointArray.h"
#include "api/HFnBlendShapeDeformer.h"
#include "api/HFnDagNode.h"
#include "api/HFnMesh.h"
#include "api/HFnNurbsSurface.h"
#include "api/HGlobal.h"
#include "api/HPointArray.h"
#include "hxl/HxlScriptEngine.h"
#include "testapi/HoxaTestHost.h"
#include "testapi/SceneComparison.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

using hoxa::HoxaTestHost;
using hoxa::SceneComparison;

namespace {

// What a scene file carries and the comparison must see: each case builds
// the same scene but for one thing, which only its part reports.
struct Variation
{
    // With all four flags false this is the base scene. The test sets one flag at a time.
    bool clusterWeight = false;
    bool otherDriver = false;
    bool movedControlVertex = false;
    bool otherBlendWeight = false;
};

// The failed ASSERT returns from this function alone, so Build carries on after a failed command.
// It also explains why Run and Build return void, as gtest requires.
void Run(const std::string& text)
{
    ASSERT_TRUE(HGlobal::executeCommand(HString(text.c_str()))) << text;
}

// Extends the transform's path down to its shape, which the mesh and blend shape calls below are
// given.
HDagPath ShapePath(const std::string& name)
{
    HDagPath path;
    HDagPath::getAPathTo(HoxaTestHost::node(name), path);
    path.extendToShape();
    return path;
}

void Build(const Variation& v)
{
    // A cluster on three points of a plane.
    Run("polyPlane -w 2 -h 2 -sx 1 -sy 1 -n \"pad\"");
    // The range includes both ends, so vertices 0, 1 and 2 join the cluster. The next line gives
    // vertex 1 a weight of its own, and that is what the variation changes.
    Run("cluster -n \"padCluster\" \"pad.vtx[0:2]\"");
    Run(std::string("percent -v ") + (v.clusterWeight ? "0.5" : "0.25") + " \"padCluster\" \"pad.vtx[1]\"");

    // A driven key: "follower" over the translate X of one of two drivers.
    HoxaTestHost::createNode("transform", "driverA");
    HoxaTestHost::createNode("transform", "driverB");
    HoxaTestHost::createNode("transform", "follower");
    // Both drivers exist in every variation, so the lists of nodes agree and just the source of
    // the driven key differs.
    HoxaTestHost::addDrivenKey(std::string(v.otherDriver ? "driverB" : "driverA") + ".translateX", "follower.translateY",
                               {{0.0, 0.0}, {1.0, 3.0}});

    // A bicubic surface, one of whose control vertices may be raised.
    HPointArray cvs;
    // Appends 4 by 4 control vertices with the second direction running fastest. The one that may
    // be raised, u 2 and w 1, is therefore entry 2 * 4 + 1 = 9.
    for (int u = 0; u < 4; ++u) {
        for (int w = 0; w < 4; ++w)
            cvs.append(HPoint(u, w, u == 2 && w == 1 && v.movedControlVertex ? 0.5 : 0.0));
    }
    // Four control vertices of degree 3 take 4 + 3 - 1 = 6 knots. The same array serves both
    // directions.
    HDoubleArray knots;
    for (double k : {0.0, 0.0, 0.0, 1.0, 1.0, 1.0})
        knots.append(k);
    HFnNurbsSurface surface;
    HStatus status;
    HFnDagNode(surface.create(cvs, knots, knots, 3, 3, HFnNurbsSurface::kOpen, HFnNurbsSurface::kOpen, false,
                              HObject::kNullObj, &status))
        .setName(HString("sheet"));
    ASSERT_TRUE(status);

    // A blend shape whose weight is set, not keyed.
    Run("polyPlane -w 2 -h 2 -sx 1 -sy 1 -n \"face\"");
    Run("polyPlane -w 2 -h 2 -sx 1 -sy 1 -n \"smile\"");
    HFnMesh target(ShapePath("smile"));
    HFloatPointArray points;
    target.getPoints(points);
    // Raising one point makes the smile differ from the face, so the target holds a real offset.
    points[0].y += 1.0f;
    target.setPoints(points);
    HFnBlendShapeDeformer blend;
    blend.create(ShapePath("face").node(), HFnBlendShapeDeformer::kLocalOrigin, &status);
    ASSERT_TRUE(status);
    ASSERT_TRUE(blend.addTarget(ShapePath("face").node(), 0, ShapePath("smile").node(), 1.0));
    // The deformer's name was not chosen here, so it is asked for. A plain value without a curve
    // must still show up as a difference.
    HoxaTestHost::setValue(std::string(blend.name().asChar()) + ".weight[0]", v.otherBlendWeight ? 0.6 : 0.4);
}

class SceneComparisonTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        HoxaTestHost::reset();
        hoxa::HxlScriptEngine::install();
        HoxaTestHost::setEcho(false);
    }
    void TearDown() override { HoxaTestHost::reset(); }

    // The reset comes first so that nodes of the previous scene neither remain nor push new ones
    // to other names.
    static std::string Dump(const Variation& v)
    {
        HoxaTestHost::reset();
        Build(v);
        return HoxaTestHost::dump();
    }
};

TEST_F(SceneComparisonTest, ClustersDrivenKeysNurbsAndStaticBlendWeightsAreCompared)
{
    for (const char* part : {"clusters", "nurbs"}) {
        const auto& parts = SceneComparison::parts();
        EXPECT_NE(std::find(parts.begin(), parts.end(), part), parts.end()) << part;
    }
    const std::string base = Dump(Variation());
    ASSERT_FALSE(HasFatalFailure());
    // A scene compared with itself must give nothing, or the differences found below would prove
    // little.
    EXPECT_TRUE(SceneComparison::compare(base, base).empty());

    struct Case
    {
        const char* part;
        Variation variation;
    };
    Case cases[4];
    cases[0] = {"clusters", Variation()};
    cases[0].variation.clusterWeight = true;
    cases[1] = {"animation", Variation()};
    cases[1].variation.otherDriver = true;
    cases[2] = {"nurbs", Variation()};
    cases[2].variation.movedControlVertex = true;
    cases[3] = {"blendShapes", Variation()};
    cases[3].variation.otherBlendWeight = true;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.part);
        const std::string changed = Dump(c.variation);
        ASSERT_FALSE(HasFatalFailure());
        const std::vector<SceneComparison::Difference> differences = SceneComparison::compare(base, changed);
        EXPECT_FALSE(differences.empty()) << "the comparison does not see the change";
        for (const SceneComparison::Difference& d : differences)
            EXPECT_EQ(d.part, c.part) << d.text;
    }
}

} // namespace
