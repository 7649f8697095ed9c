// Host geometry exported to a file and imported into an empty host: the same
// points, polygons, UVs, hard edges, colours, blind data, skin weights and
// blend-shape targets come back.

#include "../export/GeometryTestHost.h"

#include "api/HColorArray.h"
#include "api/HFnBlendShapeDeformer.h"
#include "api/HFnIkJoint.h"
#include "api/HGlobal.h"
#include "api/HSelectionList.h"
#include "api/HStringArray.h"
#include "import/QmtHoxaImport.h"
#include "testapi/HoxaTestHost.h"
#include "vqmtio/VQmtStreamOptions.h"

#include <algorithm>
#include <string>
#include <utility>

namespace {

using exporttest::GeometryExportTest;
using hoxa::HoxaTestHost;

// Builds the host scene that is exported. BuildPanel has to run first: BindToTwoJoints and
// AddRaisedTarget look the mesh up by the names panel and panelShape, so called earlier they would
// find nothing to bind or deform.
class HostRoundTripTest : public GeometryExportTest
{
protected:
    // Two quads with UVs, the shared edge soft and the others hard, a red
    // corner and a blind value per point.
    void BuildPanel()
    {
        MakeTwoQuads("panel");
        HFnMesh mesh(HoxaTestHost::node("panelShape"));
        HFloatArray u;
        HFloatArray v;
        // Six UVs in a 3 by 2 grid: i = 5 gives u = 0.25 * 2 = 0.5 and v = 5 / 3 = 1.
        for (int i = 0; i < 6; ++i) {
            u.append(0.25f * static_cast<float>(i % 3));
            v.append(static_cast<float>(i / 3));
        }
        ASSERT_TRUE(mesh.setUVs(u, v));
        HIntArray counts;
        counts.append(4);
        counts.append(4);
        HIntArray ids;
        // One UV id per face corner, used up four at a time by the counts above. Ids 1 and 4 occur
        // in both faces, so the UVs along the shared edge are not split.
        for (int id : {0, 1, 4, 3, 1, 2, 5, 4})
            ids.append(id);
        ASSERT_TRUE(mesh.assignUVs(counts, ids));
        // Only the edge between vertices 1 and 4 turns soft. Taking min and max makes the test
        // independent of which end the host lists first.
        for (int e = 0; e < mesh.numEdges(); ++e) {
            int2 ends = {0, 0};
            mesh.getEdgeVertices(e, ends);
            mesh.setEdgeSmoothing(e, std::min(ends[0], ends[1]) == 1 && std::max(ends[0], ends[1]) == 4);
        }
        ASSERT_TRUE(mesh.setFaceVertexColor(HColor(1.0f, 0.0f, 0.0f, 1.0f), 1, 2));
        // The type 701 with its field heat is declared before values are set under that id and
        // name.
        ASSERT_TRUE(AddDoubleBlindDataType(mesh, 701, "heat"));
        // A value on every point (points without one are covered by the
        // geometry acceptance test).
        for (int i = 0; i < 6; ++i)
            ASSERT_TRUE(mesh.setDoubleBlindData(i, HFn::kMeshVertComponent, 701, HString("heat"), 0.125 * i));
    }

    void BindToTwoJoints()
    {
        // Each joint becomes the parent of the next: the null object puts hip at the top, and knee
        // is created under hip.
        HObject parent = HObject::kNullObj;
        for (const char* name : {"hip", "knee"}) {
            HFnIkJoint joint;
            HStatus status;
            HObject created = joint.create(parent, &status);
            ASSERT_TRUE(status);
            joint.setName(HString(name));
            parent = created;
        }
        HoxaTestHost::setValue("knee.translateX", 2.0);
        // newSkinCluster works on the selection, so both joints and the mesh are selected right
        // before it.
        ASSERT_TRUE(Run("select -r hip knee panel"));
        ASSERT_TRUE(Run("newSkinCluster \"-toSelectedBones\""));
        std::string skin;
        ASSERT_TRUE(Run("ls -type skinCluster", &skin));
        // Weights go by column: x = 0 belongs to hip, x = 1 is split 0.375 / 0.625, and x = 2
        // belongs to knee. Each vertex sums to 1, which lets the test derive the knee's weight as
        // 1 - hip.
        ASSERT_TRUE(Run("skinPercent -tv hip 1 " + skin + " panel.vtx[0] panel.vtx[3]"));
        ASSERT_TRUE(Run("skinPercent -tv hip 0.375 -tv knee 0.625 " + skin + " panel.vtx[1] panel.vtx[4]"));
        ASSERT_TRUE(Run("skinPercent -tv knee 1 " + skin + " panel.vtx[2] panel.vtx[5]"));
    }

    void AddRaisedTarget()
    {
        // Six points and two quads like the panel, so that target and base correspond point by
        // point. Every point has z = 1, the value looked for after the import.
        MakeMesh("raised", {0, 0, 1, 1, 0, 1, 2, 0, 1, 0, 1, 1, 1, 1, 1, 2, 1, 1}, {4, 4}, {0, 1, 4, 3, 1, 2, 5, 4});
        HFnBlendShapeDeformer blend;
        HStatus status;
        const HObject base = HoxaTestHost::node("panelShape");
        blend.create(base, HFnBlendShapeDeformer::kLocalOrigin, &status);
        ASSERT_TRUE(status);
        ASSERT_TRUE(blend.addTarget(base, 0, HoxaTestHost::node("raisedShape"), 1.0));
    }

    // Asks the host for one joint's weight on one vertex. EXPECT is used because a function that
    // returns a value cannot contain a fatal ASSERT. An empty answer becomes -1, which equals no
    // expected weight and keeps std::stod from throwing.
    static double Weight(const std::string& skin, const char* joint, int vertex)
    {
        std::string text;
        EXPECT_TRUE(Run(std::string("skinPercent -q -t ") + joint + " -v " + skin + " \"panel.vtx[" +
                            std::to_string(vertex) + "]\"",
                        &text));
        return text.empty() ? -1.0 : std::stod(text);
    }
};

TEST_F(HostRoundTripTest, ExportedMeshImportsIntoAnEmptyHostTheSame)
{
    BuildPanel();
    BindToTwoJoints();
    AddRaisedTarget();
    // Blind data has one switch for the export and one for the import; both are turned on so that
    // the values are written and also read.
    mSettings->SetBoolProp("Export|IncludeGrp|Geometry|BlindData", true);
    mSettings->SetBoolProp("Import|IncludeGrp|Geometry|BlindData", true);
    const std::string path = Path("panel.qmt");
    const std::string before = HoxaTestHost::dump();
    {
        // The block ends the exporter's life before the host scene is compared and then replaced.
        QmtHoxaExport exporter(mManager);
        ASSERT_TRUE(exporter.Export(path.c_str(), WriterId("QMT binary (*.qmt)")));
    }
    EXPECT_EQ(HoxaTestHost::dump(), before) << "the export changed the host scene";

    // A scene text holding only its header empties the host, so what the checks below find came
    // from the file.
    ASSERT_TRUE(HoxaTestHost::load("hoxa-scene 1\n"));
    {
        QmtHoxaImport importer(mManager);
        ASSERT_TRUE(importer.OpenProject(HString(path.c_str())));
        importer.SetTakeName("Default");
        // The options are asked for once the project is open, and given back after use. A null
        // result is still passed to Import but is not released.
        VQmtStreamOptions* options = importer.GetImporter()->GetImportOptions(VQmtImporter::eParseFile);
        ASSERT_TRUE(importer.Import(options));
        if (options)
            importer.GetImporter()->ReleaseImportOptions(options);
    }

    HDagPath path2;
    ASSERT_TRUE(HDagPath::getAPathTo(HoxaTestHost::node("panel"), path2));
    ASSERT_TRUE(path2.extendToShape());
    HFnMesh mesh(path2);
    HFloatPointArray points;
    mesh.getPoints(points);
    ASSERT_EQ(points.length(), 6u);
    for (int i = 0; i < 6; ++i) {
        EXPECT_FLOAT_EQ(points[static_cast<unsigned int>(i)].x, static_cast<float>(i % 3)) << i;
        EXPECT_FLOAT_EQ(points[static_cast<unsigned int>(i)].y, static_cast<float>(i / 3)) << i;
    }
    ASSERT_EQ(mesh.numPolygons(), 2);
    HIntArray corners;
    mesh.getPolygonVertices(1, corners);
    ASSERT_EQ(corners.length(), 4u);
    // Face 1 has the corners 1, 2, 5, 4, so corner 0 is vertex 1 and corner 2 is the opposite
    // vertex 5.
    EXPECT_EQ(corners[0], 1);
    EXPECT_EQ(corners[2], 5);

    HStringArray sets;
    mesh.getUVSetNames(sets);
    ASSERT_GE(sets.length(), 1u);
    HFloatArray u;
    HFloatArray v;
    mesh.getUVs(u, v, &sets[0]);
    int uvId = -1;
    // Corner 1 of face 1 is vertex 2, which was given u = 0.25 * 2 = 0.5. The value is compared
    // rather than the id, so the import may number the UVs differently.
    ASSERT_TRUE(mesh.getPolygonUVid(1, 1, uvId, &sets[0]));
    ASSERT_GE(uvId, 0);
    EXPECT_FLOAT_EQ(u[static_cast<unsigned int>(uvId)], 0.5f);

    for (int e = 0; e < mesh.numEdges(); ++e) {
        int2 ends = {0, 0};
        mesh.getEdgeVertices(e, ends);
        EXPECT_EQ(mesh.isEdgeSmooth(e), std::min(ends[0], ends[1]) == 1 && std::max(ends[0], ends[1]) == 4)
            << ends[0] << "-" << ends[1];
    }

    HColorArray colors;
    mesh.getFaceVertexColors(colors);
    int colorIndex = -1;
    // Vertex 2 is the second corner of face 1.
    ASSERT_TRUE(mesh.getFaceVertexColorIndex(1, 1, colorIndex));
    ASSERT_GE(colorIndex, 0);
    EXPECT_FLOAT_EQ(colors[static_cast<unsigned int>(colorIndex)].r, 1.0f);
    EXPECT_FLOAT_EQ(colors[static_cast<unsigned int>(colorIndex)].g, 0.0f);

    for (int i = 0; i < 6; ++i) {
        double heat = -1.0;
        ASSERT_TRUE(mesh.getDoubleBlindData(i, HFn::kMeshVertComponent, 701, HString("heat"), heat)) << i;
        // Multiples of 0.125 are exact in binary, so the values 0 to 0.625 can be compared without
        // a tolerance of their own.
        EXPECT_DOUBLE_EQ(heat, 0.125 * i);
    }

    std::string skin;
    ASSERT_TRUE(Run("ls -type skinCluster", &skin));
    ASSERT_FALSE(skin.empty());
    const double hip[6] = {1, 0.375, 0, 1, 0.375, 0};
    for (int i = 0; i < 6; ++i) {
        EXPECT_NEAR(Weight(skin, "hip", i), hip[i], 1e-6) << "vertex " << i;
        EXPECT_NEAR(Weight(skin, "knee", i), 1.0 - hip[i], 1e-6) << "vertex " << i;
    }

    std::string blend;
    ASSERT_TRUE(Run("ls -type blendShape", &blend));
    EXPECT_FALSE(blend.empty());
    // The target: the one mesh beside the panel's (named after the weight).
    HStringArray meshes;
    HGlobal::executeCommand("ls -l -type mesh", meshes);
    ASSERT_EQ(meshes.length(), 2u);
    // The test does not rely on the order in which the host lists the two meshes: whichever is not
    // the panel's own shape is the target.
    const HString targetName = meshes[0] == "|panel|mesh1" ? meshes[1] : meshes[0];
    HDagPath targetPath;
    HSelectionList list;
    list.add(targetName);
    ASSERT_TRUE(list.getDagPath(0, targetPath));
    HFloatPointArray target;
    HFnMesh(targetPath).getPoints(target);
    ASSERT_EQ(target.length(), 6u);
    EXPECT_FLOAT_EQ(target[4].z, 1.0f);
}

} // namespace
