// Units and up axes given by the asset of an element, or by the document a
// link leads to, apply to what that element holds: geometry, nodes and
// their children, cameras and animation are read into the frame of the
// document opened. What cannot be turned says so, naming the element.

#include "ColladaFixture.h"
#include "ColladaFrameCases.h"

#include "animation/curvenode/VFCurveNode.h"
#include "animation/fcurve/VFCurve.h"
#include "scene/attributes/VQmtCamera.h"
#include "scene/geometry/VQmtMesh.h"
#include "scene/graph/VQmtGlobalSettings.h"
#include "scene/geometry/VQmtCluster.h"
#include "scene/geometry/VQmtSkin.h"
#include "scene/graph/VQmtPose.h"

#include <sys/stat.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

namespace fc = framecases;
namespace sc = stackcases;

class ColladaScopedFrames : public ColladaFixture
{
protected:
    bool Contains(const std::string& text) const { return messages.find(text) != std::string::npos; }

    void ExpectPlaced(const fc::Shown& shown, VTime time = VTime())
    {
        SCOPED_TRACE(shown.mNode);
        VQmtNode* node = Find(shown.mNode);
        ASSERT_NE(node, nullptr);
        ASSERT_NE(node->GetMesh(), nullptr);
        ASSERT_EQ(node->GetMesh()->GetControlPointsCount(), static_cast<int>(shown.mPoints.size()));
        const VQmtXMatrix global = node->GetGlobalFromCurrentTake(time);
        for (size_t i = 0; i < shown.mPoints.size(); ++i) {
            double expected[3];
            sc::Apply(shown.mWorld, shown.mPoints[i].data(), expected);
            const VQmtVector4 actual = global.MultT(node->GetMesh()->GetControlPoints()[i]);
            for (int k = 0; k < 3; ++k)
                EXPECT_NEAR(actual[k], expected[k], 1e-4) << "point " << i << ", axis " << k;
        }
    }
};

VTime At(double seconds)
{
    VTime time;
    time.SetSecondDouble(seconds);
    return time;
}

} // namespace

TEST_F(ColladaScopedFrames, ElementsWithAUnitOrAxisOfTheirOwnArePlacedInTheDocumentsFrame)
{
    ASSERT_TRUE(Read(Fixture("frames/scoped.dae"))) << error << messages;
    char take[] = "Take 001";
    scene->SetCurrentTake(take);
    for (const fc::Shown& shown : fc::ScopedCases())
        ExpectPlaced(shown);
    // The document's own frame is the scene's.
    EXPECT_NEAR(scene->GetGlobalSettings()->GetSystemUnit().GetScaleFactor(), 100.0, 1e-9);
    // A normal written Z up turns with its geometry (and is not scaled).
    VQmtMesh* mesh = Find("z_mesh")->GetMesh();
    VQmtLayerElementNormal* normals = mesh->GetLayer(0) != nullptr ? mesh->GetLayer(0)->GetNormals() : nullptr;
    ASSERT_NE(normals, nullptr);
    ASSERT_GT(normals->GetDirectArray().GetCount(), 0);
    const VQmtVector4 normal = normals->GetDirectArray().GetAt(0);
    EXPECT_NEAR(normal[0], 0.0, 1e-6);
    EXPECT_NEAR(normal[1], 0.0, 1e-6);
    EXPECT_NEAR(normal[2], 1.0, 1e-6);
    // A camera in centimetres sees as far in metres.
    VQmtCamera* camera = Find("viewer")->GetCamera();
    ASSERT_NE(camera, nullptr);
    EXPECT_NEAR(camera->GetNearPlane(), 0.1, 1e-6);
    EXPECT_NEAR(camera->GetFarPlane(), 50.0, 1e-4);
    // An animation in centimetres moves its node 3 m, between keys too.
    for (double t : {0.0, 0.25, 0.5, 1.0}) {
        SCOPED_TRACE(t);
        ExpectPlaced(fc::Shown{"slider", fc::Triangle(), sc::Translate(3 * t, 0, 0)}, At(t));
    }
    // Everything here could be applied: no warning of it.
    EXPECT_FALSE(Contains("up axis")) << messages;
}

TEST_F(ColladaScopedFrames, ALinkedDocumentKeepsItsOwnUnitAndAxis)
{
    ASSERT_TRUE(Read(Fixture("frames/linked_cm.dae"))) << error << messages;
    EXPECT_NEAR(scene->GetGlobalSettings()->GetSystemUnit().GetScaleFactor(), 1.0, 1e-6);
    for (const fc::Shown& shown : fc::LinkedCases())
        ExpectPlaced(shown);
    EXPECT_FALSE(Contains("Warning")) << messages;
}

// A skin linked from a document in metres into one in centimetres binds in
// centimetres (its bind matrices scale with the geometry they bind), and
// takes the names that the same skin read where it is defined takes.
TEST_F(ColladaScopedFrames, ALinkedSkinBindsInTheDocumentsUnitUnderItsOwnName)
{
    std::ifstream in(Fixture("skin.dae"), std::ios::binary);
    std::string skin((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    auto read = [this](const std::string& path, std::vector<std::string>& poses, VQmtXMatrix& knee) {
        scene->Clear();
        ASSERT_TRUE(Read(path)) << error << messages;
        poses.clear();
        for (int i = 0; i < scene->GetPoseCount(); ++i)
            poses.push_back(scene->GetPose(i)->GetName());
        VQmtNode* strip = Find("strip");
        ASSERT_NE(strip, nullptr);
        ASSERT_NE(strip->GetMesh(), nullptr);
        VQmtSkin* deformer = static_cast<VQmtSkin*>(strip->GetMesh()->GetDeformer(0, VQmtDeformer::eSKIN));
        ASSERT_NE(deformer, nullptr);
        ASSERT_EQ(deformer->GetClusterCount(), 2);
        deformer->GetCluster(1)->GetTransformLinkMatrix(knee);
    };
    std::vector<std::string> localPoses, linkedPoses;
    VQmtXMatrix localKnee, linkedKnee;
    read(Put("skin.dae", skin), localPoses, localKnee);
    // The same document in metres, linked from a document in centimetres
    // that holds the rig and the skinned node.
    std::string metres = skin;
    metres.replace(metres.find("meter=\"0.01\""), 12, "meter=\"1\"");
    ASSERT_EQ(mkdir((folder + "/sub").c_str(), 0755), 0);
    Put("sub/lib.dae", metres);
    std::string main = skin;
    main.replace(main.find("url=\"#strip-skin\""), 17, "url=\"sub/lib.dae#strip-skin\"");
    main.erase(main.find("<library_geometries>"), main.find("<library_visual_scenes>") - main.find("<library_geometries>"));
    read(Put("main.dae", main), linkedPoses, linkedKnee);
    EXPECT_EQ(linkedPoses, localPoses);
    ASSERT_FALSE(localPoses.empty());
    EXPECT_EQ(localPoses.front(), "strip_skin");
    EXPECT_FALSE(Contains("names hold") || Contains("name holds")) << messages;
    EXPECT_EQ(messages.find(folder), std::string::npos) << messages;
    for (int k = 0; k < 3; ++k)
        EXPECT_NEAR(linkedKnee.GetT()[k], 100.0 * localKnee.GetT()[k], 1e-4) << k;
    VQmtNode* strip = Find("strip");
    ASSERT_EQ(strip->GetMesh()->GetControlPointsCount(), 4);
    EXPECT_NEAR(strip->GetMesh()->GetControlPoints()[3][1], 200.0, 1e-4);
}

// Where a frame cannot be applied (the view of a camera, the direction of a
// light, the values of an animation or of an animated node written Z up),
// one warning names the element; the rest of the document reads.
TEST_F(ColladaScopedFrames, WhatCannotBeTurnedIsNamed)
{
    const std::string zUp = "<asset><up_axis>Z_UP</up_axis></asset>";
    const struct
    {
        const char* name;
        std::string libraries;
        std::string nodes;
        const char* warning; // empty: none
    } cases[] = {
        {"camera",
         "<library_cameras><camera id=\"c\">" + zUp +
             "<optics><technique_common><perspective><yfov>40</yfov><znear>1</znear><zfar>10</zfar></perspective>"
             "</technique_common></optics></camera></library_cameras>",
         "<node id=\"n\"><instance_camera url=\"#c\"/></node>",
         "<camera id=\"c\"> is written with another up axis than the document (Y_UP), which is not applied to its "
         "view"},
        {"two cameras",
         "<library_cameras><camera id=\"c\">" + zUp +
             "<optics><technique_common><perspective><yfov>40</yfov></perspective></technique_common></optics>"
             "</camera><camera id=\"d\">" +
             zUp + "<optics><technique_common><perspective><yfov>40</yfov></perspective></technique_common></optics>"
                   "</camera></library_cameras>",
         "<node id=\"n\"><instance_camera url=\"#c\"/></node><node id=\"m\"><instance_camera url=\"#d\"/></node>",
         "<camera id=\"c\"> is written with another up axis than the document (Y_UP), which is not applied to its "
         "view: it is read in the document's axes. (the first of 2 such warnings)"},
        {"spot light",
         "<library_lights><light id=\"l\">" + zUp +
             "<technique_common><spot><color>1 1 1</color></spot></technique_common></light></library_lights>",
         "<node id=\"n\"><instance_light url=\"#l\"/></node>",
         "<light id=\"l\"> is written with another up axis than the document (Y_UP), which is not applied to its "
         "direction"},
        {"point light",
         "<library_lights><light id=\"l\">" + zUp +
             "<technique_common><point><color>1 1 1</color></point></technique_common></light></library_lights>",
         "<node id=\"n\"><instance_light url=\"#l\"/></node>", ""},
        {"animation",
         "<library_animations><animation id=\"a\">" + zUp + "</animation></library_animations>",
         "<node id=\"n\"/>", "animation a is written with another up axis than the document (Y_UP)"},
        {"animated node",
         "<library_animations><animation id=\"a\"><source id=\"i\"><float_array id=\"ia\" count=\"2\">0 1"
         "</float_array><technique_common><accessor source=\"#ia\" count=\"2\"/></technique_common></source>"
         "<source id=\"o\"><float_array id=\"oa\" count=\"2\">0 1</float_array><technique_common><accessor "
         "source=\"#oa\" count=\"2\"/></technique_common></source><sampler id=\"s\"><input semantic=\"INPUT\" "
         "source=\"#i\"/><input semantic=\"OUTPUT\" source=\"#o\"/></sampler><channel source=\"#s\" "
         "target=\"n/t.X\"/></animation></library_animations>",
         "<node id=\"n\">" + zUp + "<translate sid=\"t\">0 0 1</translate></node>",
         "node n is written with another up axis than the document (Y_UP): its transforms are turned"},
        {"turned angle",
         "<library_animations><animation id=\"a\"><source id=\"i\"><float_array id=\"ia\" count=\"2\">0 1"
         "</float_array><technique_common><accessor source=\"#ia\" count=\"2\"/></technique_common></source>"
         "<source id=\"o\"><float_array id=\"oa\" count=\"2\">0 90</float_array><technique_common><accessor "
         "source=\"#oa\" count=\"2\"/></technique_common></source><sampler id=\"s\"><input semantic=\"INPUT\" "
         "source=\"#i\"/><input semantic=\"OUTPUT\" source=\"#o\"/></sampler><channel source=\"#s\" "
         "target=\"n/r.ANGLE\"/></animation></library_animations>",
         "<node id=\"n\">" + zUp + "<rotate sid=\"r\">0 0 1 0</rotate></node>", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        scene->Clear();
        std::string text = Document(c.libraries, c.nodes);
        text.replace(text.find("<asset/>"), 8, "<asset><up_axis>Y_UP</up_axis></asset>");
        ASSERT_TRUE(ReadText(text)) << error << messages;
        if (*c.warning == '\0') {
            EXPECT_FALSE(Contains("up axis")) << messages;
        } else {
            EXPECT_TRUE(Contains(std::string("Warning: ") + c.warning)) << messages;
        }
    }
}

// Every pair of up axes: a node written in one, in a document of another,
// stands where the document's axes put its translation (up stays up, the
// viewer's side stays the viewer's side), and a matrix turns with it.
TEST_F(ColladaScopedFrames, EveryPairOfUpAxesTurnsANodeIntoTheDocumentsAxes)
{
    const struct
    {
        const char* document;
        const char* node;
        double translate[3];
        double expected[3];
    } cases[] = {
        {"Y_UP", "Z_UP", {1, 2, 3}, {1, 3, -2}},  {"Z_UP", "Y_UP", {1, 3, -2}, {1, 2, 3}},
        {"Y_UP", "X_UP", {1, 2, 3}, {-2, 1, 3}},  {"X_UP", "Y_UP", {-2, 1, 3}, {1, 2, 3}},
        {"Z_UP", "X_UP", {1, 2, 3}, {-2, -3, 1}}, {"X_UP", "Z_UP", {-2, -3, 1}, {1, 2, 3}},
        {"Z_UP", "Z_UP", {1, 2, 3}, {1, 2, 3}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.node) + " in " + c.document);
        for (const bool matrix : {false, true}) {
            scene->Clear();
            char values[160];
            if (matrix)
                std::snprintf(values, sizeof(values), "<matrix>1 0 0 %g 0 1 0 %g 0 0 1 %g 0 0 0 1</matrix>",
                              c.translate[0], c.translate[1], c.translate[2]);
            else
                std::snprintf(values, sizeof(values), "<translate>%g %g %g</translate>", c.translate[0],
                              c.translate[1], c.translate[2]);
            std::string text = Document("", std::string("<node id=\"n\"><asset><up_axis>") + c.node +
                                                "</up_axis></asset>" + values + "</node>");
            text.replace(text.find("<asset/>"), 8, std::string("<asset><up_axis>") + c.document + "</up_axis></asset>");
            ASSERT_TRUE(ReadText(text)) << error << messages;
            const VQmtXMatrix global = Find("n")->GetGlobalFromDefaultTake();
            for (int k = 0; k < 3; ++k)
                EXPECT_NEAR(global.GetT()[k], c.expected[k], 1e-6) << "axis " << k << (matrix ? " (matrix)" : "");
            // The turn of a pure translation leaves no rotation behind.
            for (int k = 0; k < 3; ++k)
                EXPECT_NEAR(global.GetR()[k], 0.0, 1e-6) << k;
        }
    }
}
