// Two programs' worth of conversions at once: each thread has its own
// manager and takes a scene through the 3DS, version-7 and OBJ writers and
// readers over and over. Nothing the two managers share may be freed or
// changed by one while the other uses it.

#include "fieldstream/QmtTestFiles.h"

#include "object/VQmtSdkManager.h"
#include "scene/attributes/VQmtCamera.h"
#include "scene/attributes/VQmtLight.h"
#include "scene/geometry/VQmtMesh.h"
#include "scene/graph/VQmtNode.h"
#include "scene/graph/VQmtScene.h"
#include "scene/shading/VQmtSurfacePhong.h"
#include "vqmtio/VQmtExporter.h"
#include "vqmtio/VQmtIOPluginRegistry.h"
#include "vqmtio/VQmtImporter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <thread>
#include <vector>

using qmttest::TempDir;

namespace {

// A square mesh with a material, a camera aimed at it and a light.
void BuildScene(VQmtScene& scene, double size)
{
    VQmtNode* node = VQmtNode::Create(&scene, "square");
    scene.GetRootNode()->AddChild(node);
    VQmtMesh* mesh = VQmtMesh::Create(&scene, "");
    node->SetNodeAttribute(mesh);
    mesh->InitControlPoints(4);
    for (int i = 0; i < 4; ++i)
        mesh->GetControlPoints()[i] = VQmtVector4(size * (i % 2), size * (i / 2), 0.0, 1.0);
    mesh->InitMaterialIndices(VQmtLayerElement::eAllSame);
    mesh->BeginPolygon(0);
    for (int corner : {0, 1, 3, 2})
        mesh->AddPolygon(corner);
    mesh->EndPolygon();
    mesh->AM(VQmtSurfacePhong::Create(&scene, "paint"), 0, node);

    VQmtNode* eye = VQmtNode::Create(&scene, "eye");
    scene.GetRootNode()->AddChild(eye);
    eye->SetNodeAttribute(VQmtCamera::Create(&scene, ""));
    eye->LclTranslation.Set(qmtVectorTemplate3<double>(0.0, 0.0, 10.0 * size));
    eye->SetTarget(node);

    VQmtNode* lamp = VQmtNode::Create(&scene, "lamp");
    scene.GetRootNode()->AddChild(lamp);
    lamp->SetNodeAttribute(VQmtLight::Create(&scene, ""));
    lamp->LclTranslation.Set(qmtVectorTemplate3<double>(size, size, size));
}

// The largest coordinate of the node's mesh (the same whatever the axes a
// format turns it to), or -1 without a mesh.
double Extent(VQmtNode* node)
{
    VQmtMesh* mesh = node != nullptr ? node->GetMesh() : nullptr;
    if (mesh == nullptr || mesh->GetControlPointsCount() == 0)
        return -1.0;
    double extent = 0.0;
    for (int i = 0; i < mesh->GetControlPointsCount(); ++i)
        for (int k = 0; k < 3; ++k)
            extent = std::max(extent, std::fabs(mesh->GetControlPoints()[i][k]));
    return extent;
}

// One thread's work: its own manager, rounds of scene -> file -> scene
// through each format, the mesh read back every time. The first failure's
// reason, else empty.
std::string Convert(const std::string& folder, double size, int rounds)
{
    VQmtSdkManager* manager = VQmtSdkManager::Create();
    VQmtIOPluginRegistry* registry = manager->GetIOPluginRegistry();
    VQmtScene* scene = VQmtScene::Create(manager, "");
    BuildScene(*scene, size);
    std::string failure;
    const char* writers[] = {"Meshwright 3DS (*.3ds)", "QMT 7.0 binary (*.qmt)", "QMT 7.0 ascii (*.qmt)",
                             "Orvel OBJ (*.obj)"};
    const char* extensions[] = {"3ds", "qmt", "qmt", "obj"};
    for (int round = 0; round < rounds && failure.empty(); ++round) {
        for (int w = 0; w < 4 && failure.empty(); ++w) {
            const std::string path = folder + "/out" + std::to_string(w) + "." + extensions[w];
            VQmtExporter* exporter = VQmtExporter::Create(manager, "");
            exporter->SetFileFormat(registry->FindWriterIDByDescription(writers[w]));
            if (!exporter->Initialize(path.c_str()) || !exporter->Export(scene, nullptr))
                failure = std::string("writing ") + writers[w] + ": " + exporter->GetLastErrorString();
            exporter->Destroy();
            if (!failure.empty())
                break;

            VQmtScene* back = VQmtScene::Create(manager, "");
            VQmtImporter* importer = VQmtImporter::Create(manager, "");
            int readerId = -1;
            if (!registry->DetectFileFormat(path.c_str(), readerId))
                failure = std::string("no reader for ") + writers[w];
            else {
                importer->SetFileFormat(readerId);
                if (!importer->Initialize(path.c_str()) || !importer->Import(back, nullptr))
                    failure = std::string("reading ") + writers[w] + ": " + importer->GetLastErrorString();
            }
            importer->Destroy();
            // 3DS files keep single-precision points.
            if (failure.empty() && std::fabs(Extent(back->FindNodeByName(VString("square"))) - size) > 1e-4)
                failure = std::string(writers[w]) + " did not bring the square back";
            back->Destroy();
        }
    }
    scene->Destroy();
    manager->Destroy();
    return failure;
}

} // namespace

TEST(ConversionThreads, TwoManagersConvertOnTwoThreadsAtOnce)
{
    TempDir first;
    TempDir second;
    const int rounds = 20;
    std::string failures[2];
    std::thread one([&] { failures[0] = Convert(first.Path(), 1.0, rounds); });
    std::thread two([&] { failures[1] = Convert(second.Path(), 2.0, rounds); });
    one.join();
    two.join();
    EXPECT_EQ(failures[0], "");
    EXPECT_EQ(failures[1], "");
}
