// Coordinates that the numbers of a format cannot hold: Collada and 3DS
// numbers are single-precision floats, DXF's are doubles, and no reader
// takes an infinity or a NaN. Each writer writes the largest finite
// single-precision number of the value's sign (NaN as 0) with one warning
// that names the first value, and the file it writes reads back with our
// own readers; a value that the format holds is written as it is.

#include "fieldstream/QmtTestFiles.h"

#include "object/VQmtSdkManager.h"
#include "scene/geometry/VQmtMesh.h"
#include "scene/graph/VQmtNode.h"
#include "scene/graph/VQmtScene.h"
#include "vqmtio/VQmtExporter.h"
#include "vqmtio/VQmtIOPluginRegistry.h"
#include "vqmtio/VQmtImporter.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

using qmttest::TempDir;

namespace {

class FloatRangeWrites : public ::testing::Test
{
protected:
    void SetUp() override { manager = VQmtSdkManager::Create(); }
    void TearDown() override { manager->Destroy(); }

    // A triangle whose second corner stands at height y, off the line of
    // the others whatever y is (0 included); every writer writes y with its
    // sign.
    VQmtScene* Triangle(double y)
    {
        VQmtScene* scene = VQmtScene::Create(manager, "Scene");
        VQmtMesh* mesh = VQmtMesh::Create(scene, "");
        mesh->InitControlPoints(3);
        mesh->GetControlPoints()[0] = VQmtVector4(0.0, 0.0, 0.0, 1.0);
        mesh->GetControlPoints()[1] = VQmtVector4(1.0, y, 0.0, 1.0);
        mesh->GetControlPoints()[2] = VQmtVector4(0.0, 0.0, 1.0, 1.0);
        mesh->BeginPolygon(-1);
        for (int corner = 0; corner < 3; ++corner)
            mesh->AddPolygon(corner);
        mesh->EndPolygon();
        VQmtNode* node = VQmtNode::Create(scene, "triangle");
        node->SetNodeAttribute(mesh);
        scene->GetRootNode()->AddChild(node);
        return scene;
    }

    // The largest magnitude of the coordinates of the meshes read back from
    // the file; -1 when the file does not read or holds no mesh, NaN when a
    // coordinate is not finite.
    double LargestReadBack(const std::string& path, std::string& error)
    {
        VQmtIOPluginRegistry* registry = manager->GetIOPluginRegistry();
        int id = -1;
        if (!registry->DetectFileFormat(path.c_str(), id))
            return -1.0;
        VQmtImporter* importer = VQmtImporter::Create(manager, "");
        importer->SetFileFormat(id);
        VQmtScene* scene = VQmtScene::Create(manager, "");
        double largest = -1.0;
        std::function<void(VQmtNode*)> walk = [&](VQmtNode* node) {
            VQmtMesh* mesh = node->GetMesh();
            for (int i = 0; mesh != nullptr && i < mesh->GetControlPointsCount(); ++i) {
                for (int k = 0; k < 3; ++k) {
                    const double value = mesh->GetControlPoints()[i][k];
                    largest = std::isfinite(value) ? std::max(largest, std::fabs(value))
                                                   : std::numeric_limits<double>::quiet_NaN();
                }
            }
            for (int n = 0; n < node->GetChildCount(); ++n)
                walk(node->GetChild(n));
        };
        if (importer->Initialize(path.c_str()) && importer->Import(scene, nullptr)) {
            walk(scene->GetRootNode());
        } else {
            error = importer->GetLastErrorString();
        }
        scene->Destroy();
        importer->Destroy();
        return largest;
    }

    VQmtSdkManager* manager = nullptr;
};

} // namespace

TEST_F(FloatRangeWrites, ValuesAFormatCannotHoldAreWrittenAsItsLargestWithAWarning)
{
    TempDir folder;
    const double infinity = std::numeric_limits<double>::infinity();
    const struct
    {
        const char* writer;
        const char* extension;
        double y;
        const char* warning; // empty: none
        double largest;      // what the file reads back (-1: no mesh)
    } cases[] = {
        {"Collada DAE (*.dae)", "dae", 1e39, "beyond the single precision of Collada numbers (the first is 1e+39)", FLT_MAX},
        {"Collada DAE (*.dae)", "dae", -1e39, "(the first is -1e+39): written as the largest single-precision number "
                                              "of its sign, -3.40282e+38", FLT_MAX},
        {"Collada DAE (*.dae)", "dae", infinity, "Node triangle has 1 point whose position is not finite: each coordinate that is not finite is written "
                                                 "as 0 (point 1, 1 inf 0, is written at 1.000000 0.000000 0.000000)", 1.0},
        {"Collada DAE (*.dae)", "dae", 3e38, "", 3e38},
        {"Meshwright 3DS (*.3ds)", "3ds", 1e39, "beyond the single precision of 3DS numbers (the first is +infinity, "
                                                "what a value past 3.4e38 becomes)",
         FLT_MAX},
        // The infinity stays on its own axis as the point is placed.
        {"Meshwright 3DS (*.3ds)", "3ds", -infinity,
         "1 value is beyond the single precision of 3DS numbers (the first is -infinity", FLT_MAX},
        // A point that is no number would be written elsewhere (NaN as 0):
        // its triangle is left out, the mesh with it.
        {"Meshwright 3DS (*.3ds)", "3ds", std::nan(""),
         "1 triangle has a corner at a point that is not a number (NaN; the first in the mesh of \"triangle\"), "
         "which no 3DS number holds: it is left out.",
         -1.0},
        {"Meshwright 3DS (*.3ds)", "3ds", 3e38, "", 3e38},
        {"Draftel DXF (*.dxf)", "dxf", infinity, "1 coordinate is not finite (the first is +infinity)", FLT_MAX},
        {"Draftel DXF (*.dxf)", "dxf", std::nan(""), "(the first is NaN): written as the largest", 1.0},
        // DXF numbers are doubles: they hold 1e39.
        {"Draftel DXF (*.dxf)", "dxf", 1e39, "", 1e39},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.writer) + " " + std::to_string(c.y));
        const std::string path = folder.File("range" + std::to_string(n++) + "." + c.extension);
        VQmtScene* scene = Triangle(c.y);
        VQmtExporter* exporter = VQmtExporter::Create(manager, "");
        exporter->Initialize(path.c_str());
        exporter->SetFileFormat(manager->GetIOPluginRegistry()->FindWriterIDByDescription(c.writer));
        const bool written = exporter->Export(scene, nullptr);
        std::string warnings;
        for (const std::string& warning : exporter->GetWarnings())
            warnings += warning + "\n";
        ASSERT_TRUE(written) << exporter->GetLastErrorString();
        exporter->Destroy();
        scene->Destroy();
        if (*c.warning != '\0') {
            EXPECT_NE(warnings.find(c.warning), std::string::npos) << warnings;
        } else {
            EXPECT_EQ(warnings.find("beyond"), std::string::npos) << warnings;
            EXPECT_EQ(warnings.find("finite"), std::string::npos) << warnings;
        }
        std::string error;
        const double largest = LargestReadBack(path, error);
        EXPECT_NEAR(largest, c.largest, std::fabs(c.largest) * 1e-6) << error;
    }
}
