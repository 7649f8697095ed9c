#pragma once

// The scenes of the writer tests: a keyed chain of joints read from a BVH
// file, with a textured grid beside it for the writers of whole scenes, in
// two generations whose files differ in every format; and a fixture, one
// case per writer of the registry, that builds both generations, records
// the files a lone export of each writes, and tells which generation a
// folder holds.

#include "fieldstream/QmtTestFiles.h"
#include "SceneComparison.h"
#include "TinyBitmap.h"

#include "object/VQmtSdkManager.h"
#include "scene/geometry/VQmtLayer.h"
#include "scene/geometry/VQmtLayerElementArrayTemplate.h"
#include "scene/geometry/VQmtLayerElementUV.h"
#include "scene/geometry/VQmtMesh.h"
#include "scene/graph/VQmtNode.h"
#include "scene/graph/VQmtScene.h"
#include "scene/shading/VQmtSurfacePhong.h"
#include "scene/shading/VQmtTexture.h"
#include "vqmtio/VQmtExporter.h"
#include "vqmtio/VQmtIOPluginRegistry.h"
#include "vqmtio/VQmtImporter.h"
#include "vqmtio/VQmtIOSettings.h"
#include "vqmtio/VQmtStreamOptionsMotionWriter.h"
#include "vqmtio/motion/common/VMotionOptions.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

namespace qmttest {

// Every writer the registry holds, by description, and the extension of the
// file it is given.
struct WriterCase
{
    const char* description;
    const char* extension;
};

inline const WriterCase kWriters[] = {
    {"QMT binary (*.qmt)", "qmt"},
    {"QMT ascii (*.qmt)", "qmt"},
    {"QMT encrypted (*.qmt)", "qmt"},
    {"QMT 5.0 binary (*.qmt)", "qmt"},
    {"QMT 5.0 ascii (*.qmt)", "qmt"},
    {"QMT 7.0 binary (*.qmt)", "qmt"},
    {"QMT 7.0 ascii (*.qmt)", "qmt"},
    {"QMT 7.0 encrypted (*.qmt)", "qmt"},
    {"Collada DAE (*.dae)", "dae"},
    {"Orvel OBJ (*.obj)", "obj"},
    {"Draftel DXF (*.dxf)", "dxf"},
    {"Meshwright 3DS (*.3ds)", "3ds"},
    {"Biovision BVH (*.bvh)", "bvh"},
    {"Motion Analysis HTR (*.htr)", "htr"},
    {"Acclaim ASF (*.asf)", "asf"},
    {"Acclaim AMC (*.amc)", "amc"},
    {"Vicon C3D (*.c3d)", "c3d"},
    {"Motion Analysis TRC (*.trc)", "trc"},
    {"Adaptive Optics AOA (*.aoa)", "aoa"},
    {"Superfluo MCD (*.mcd)", "mcd"},
    {"Ascension BRD (*.brd)", "brd"},
    {"Puppeteer VPM (*.vpm)", "vpm"},
    {"Tidevane MOV (*.mov)", "mov"},
};

inline const int kFrames = 30;
inline const double kRate = 30.0;

// A keyed chain of three joints; each generation turns it another way, so
// that the files of two generations differ in every format that holds
// animation.
inline std::string RigText(int generation)
{
    std::string text = "HIERARCHY\n"
                       "ROOT Hips\n"
                       "{\n"
                       "  OFFSET 0 0 0\n"
                       "  CHANNELS 6 Xposition Yposition Zposition Zrotation Xrotation Yrotation\n"
                       "  JOINT Spine\n"
                       "  {\n"
                       "    OFFSET 0 " +
                       std::to_string(10 + generation) +
                       " 0\n"
                       "    CHANNELS 3 Zrotation Xrotation Yrotation\n"
                       "    JOINT Head\n"
                       "    {\n"
                       "      OFFSET 0 8 0\n"
                       "      CHANNELS 3 Zrotation Xrotation Yrotation\n"
                       "      End Site\n"
                       "      {\n"
                       "        OFFSET 0 4 0\n"
                       "      }\n"
                       "    }\n"
                       "  }\n"
                       "}\n"
                       "MOTION\n"
                       "Frames: " +
                       std::to_string(kFrames) + "\nFrame Time: 0.0333333\n";
    for (int f = 0; f < kFrames; ++f) {
        const double a = generation * 7.0 + f;
        text += std::to_string(f * 0.5) + " " + std::to_string(generation) + " 0 " + std::to_string(a) + " " +
                std::to_string(a / 2) + " 0 " + std::to_string(-a) + " 0 " + std::to_string(a / 3) + " " +
                std::to_string(a) + " 0 0\n";
    }
    return text;
}

// Adds a textured grid of quads beside the rig, its points moved by the
// generation (the formats without animation differ there).
inline void AddTexturedGrid(VQmtScene& scene, int generation, const std::string& texturePath)
{
    const int side = 24;
    VQmtNode* node = VQmtNode::Create(&scene, "grid");
    scene.GetRootNode()->AddChild(node);
    VQmtMesh* mesh = VQmtMesh::Create(&scene, "");
    node->SetNodeAttribute(mesh);
    mesh->InitControlPoints((side + 1) * (side + 1));
    for (int y = 0; y <= side; ++y)
        for (int x = 0; x <= side; ++x)
            mesh->GetControlPoints()[y * (side + 1) + x] =
                VQmtVector4(x, y, 0.25 * generation * ((x + y) % 3), 1.0);
    if (mesh->GetLayer(0) == nullptr)
        mesh->CreateLayer();
    VQmtLayerElementUV* uvs = VQmtLayerElementUV::Create(mesh, "");
    uvs->SetMappingMode(VQmtLayerElement::eByVertice);
    uvs->SetReferenceMode(VQmtLayerElement::eDirect);
    for (int y = 0; y <= side; ++y)
        for (int x = 0; x <= side; ++x)
            uvs->GetDirectArray().Add(VQmtVector2(static_cast<double>(x) / side, static_cast<double>(y) / side));
    mesh->GetLayer(0)->SetUVs(uvs);
    mesh->InitMaterialIndices(VQmtLayerElement::eAllSame);
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x) {
            mesh->BeginPolygon(0);
            const int a = y * (side + 1) + x;
            for (int corner : {a, a + 1, a + side + 2, a + side + 1})
                mesh->AddPolygon(corner);
            mesh->EndPolygon();
        }
    VQmtSurfacePhong* material = VQmtSurfacePhong::Create(&scene, "paint");
    material->DiffuseColor.Set(qmtVectorTemplate3<double>(0.5, 0.25, 0.125 * generation));
    mesh->AM(material, 0, node);
    VQmtTexture* texture = VQmtTexture::Create(&scene, "checker");
    texture->SetFileName(texturePath.c_str());
    mesh->InitTextureIndices(VQmtLayerElement::eAllSame, VQmtLayerElement::eDiffuseTextures);
    if (mesh->AT(texture, 0, VQmtLayerElement::eDiffuseTextures) >= 0)
        mesh->GetLayer(0)->GetTextures(VQmtLayerElement::eDiffuseTextures)->GetIndexArray().Add(0);
}


class WriterGenerations : public ::testing::TestWithParam<WriterCase>
{
protected:
    void SetUp() override
    {
        // Dates that some formats carry follow this, so two writes of one
        // scene are the same bytes.
        setenv("SOURCE_DATE_EPOCH", "1700000000", 1);
        manager = VQmtSdkManager::Create();
        registry = manager->GetIOPluginRegistry();
        ASSERT_NE(registry, nullptr);
        writerId = registry->FindWriterIDByDescription(GetParam().description);
        ASSERT_GE(writerId, 0) << GetParam().description;
        texture = source.File("checker.bmp");
        WriteAll(texture, TinyBitmap());
        for (int generation : {1, 2}) {
            const std::string rig = source.File("rig" + std::to_string(generation) + ".bvh");
            WriteAll(rig, RigText(generation));
            scenes[generation] = Build(generation, rig);
            ASSERT_NE(scenes[generation], nullptr);
            described[generation] = qmttest::DescribeScene(*scenes[generation]);
        }
        // Each generation written whole once, alone in a folder: what a
        // folder may hold after an export of it.
        for (int generation : {1, 2}) {
            TempDir alone;
            std::string error;
            ASSERT_TRUE(Export(generation, alone.File(TargetName()), error)) << error;
            expected[generation] = StateOf(alone.Path());
        }
        ASSERT_NE(expected[1], expected[2]) << "the two generations wrote the same files";
        // A writer whose output changes from one write to the next (a new
        // key per file) is judged by reading its file back instead.
        TempDir again;
        std::string error;
        ASSERT_TRUE(Export(2, again.File(TargetName()), error)) << error;
        deterministic = StateOf(again.Path()) == expected[2];
        if (!deterministic) {
            ASSERT_EQ(NamesOf(StateOf(again.Path())), NamesOf(expected[2]));
        }
    }
    void TearDown() override
    {
        for (auto& scene : scenes)
            scene.second->Destroy();
        VQmtIOSettings::FreeIOSettings();
        manager->Destroy();
    }

    // Called just before and after the export of the target itself (not
    // of the skeleton an AMC export writes first).
    virtual void BeforeExport() {}
    virtual void AfterExport() {}

    std::string TargetName() const { return std::string("out.") + GetParam().extension; }

    bool IsMotionWriter()
    {
        VQmtExporter* exporter = VQmtExporter::Create(manager, "");
        exporter->SetFileFormat(writerId);
        VQmtStreamOptions* options = exporter->GetExportOptions();
        const bool motion = dynamic_cast<VQmtStreamOptionsMotionWriter*>(options) != nullptr;
        exporter->ReleaseExportOptions(options);
        exporter->Destroy();
        return motion;
    }

    // The rig read from its BVH file, with a textured grid beside it for
    // the writers of whole scenes (the motion writers take the one branch
    // under the scene's root).
    VQmtScene* Build(int generation, const std::string& rig)
    {
        VQmtScene* scene = VQmtScene::Create(manager, "Scene");
        int readerId = -1;
        VQmtImporter* importer = VQmtImporter::Create(manager, "");
        const bool read = registry->DetectFileFormat(rig.c_str(), readerId) && (importer->SetFileFormat(readerId), true) &&
                          importer->Initialize(rig.c_str()) && importer->Import(scene, nullptr);
        importer->Destroy();
        if (!read) {
            ADD_FAILURE() << "the rig could not be read";
            scene->Destroy();
            return nullptr;
        }
        if (VQmtNode* hips = scene->FindNodeByName(VString("Hips")))
            hips->SetSelected(true);
        if (!IsMotionWriter())
            AddTexturedGrid(*scene, generation, texture);
        return scene;
    }

    // Exports a generation's scene to path; false with the reason. AMC
    // motion is written against its skeleton: the ASF file is written first,
    // elsewhere, and its options carry the skeleton to the AMC writer.
    bool Export(int generation, const std::string& path, std::string& error)
    {
        VQmtExporter* skeletonExporter = nullptr;
        VQmtStreamOptions* skeletonOptions = nullptr;
        if (std::string(GetParam().extension) == "amc") {
            skeletonExporter = VQmtExporter::Create(manager, "");
            skeletonExporter->SetFileFormat(registry->FindWriterIDByExtension("asf"));
            skeletonOptions = skeletonExporter->GetExportOptions();
            const std::string skeletonPath = source.File("skeleton" + std::to_string(generation) + ".asf");
            if (!skeletonExporter->Initialize(skeletonPath.c_str()) ||
                !skeletonExporter->Export(scenes[generation], skeletonOptions)) {
                const char* reason = skeletonExporter->GetLastErrorString();
                error = std::string("the skeleton could not be written: ") + (reason != nullptr ? reason : "");
                skeletonExporter->ReleaseExportOptions(skeletonOptions);
                skeletonExporter->Destroy();
                return false;
            }
        }
        VQmtExporter* exporter = VQmtExporter::Create(manager, "");
        bool written = exporter->Initialize(path.c_str());
        VQmtStreamOptions* options = nullptr;
        if (written) {
            exporter->SetFileFormat(writerId);
            options = skeletonOptions != nullptr ? skeletonOptions : exporter->GetExportOptions();
            if (VQmtStreamOptionsMotionWriter* motion = dynamic_cast<VQmtStreamOptionsMotionWriter*>(options)) {
                motion->SetTimeMode(VTime::eModeDefault, kRate);
                VMotionOptions::SetInt(*motion, "FRAME COUNT", kFrames);
            } else {
                exporter->ReleaseExportOptions(options);
                options = nullptr;
            }
            BeforeExport();
            written = exporter->Export(scenes[generation], options);
            AfterExport();
        }
        const char* reason = exporter->GetLastErrorString();
        error = written ? "" : (reason != nullptr ? reason : "");
        if (skeletonExporter != nullptr) {
            skeletonExporter->ReleaseExportOptions(skeletonOptions);
            skeletonExporter->Destroy();
        } else if (options != nullptr) {
            exporter->ReleaseExportOptions(options);
        }
        exporter->Destroy();
        return written;
    }

    // The generation (1 or 2) whose files the folder holds, else 0. Files
    // of a writer that gives new bytes each time are compared by name and
    // by reading the target back.
    int GenerationIn(const std::string& folder)
    {
        const FolderState state = StateOf(folder);
        for (int generation : {1, 2}) {
            if (deterministic ? state == expected[generation] : NamesOf(state) == NamesOf(expected[generation])) {
                if (deterministic || ReadsBack(folder + "/" + TargetName(), generation))
                    return generation;
            }
        }
        return 0;
    }

    // Whether the file reads into a scene whose grid has the generation's
    // points.
    bool ReadsBack(const std::string& path, int generation)
    {
        VQmtScene* scene = VQmtScene::Create(manager, "Back");
        int readerId = -1;
        VQmtImporter* importer = VQmtImporter::Create(manager, "");
        bool read = registry->DetectFileFormat(path.c_str(), readerId) && (importer->SetFileFormat(readerId), true) &&
                    importer->Initialize(path.c_str()) && importer->Import(scene, nullptr);
        importer->Destroy();
        if (read) {
            VQmtNode* grid = scene->FindNodeByName(VString("grid"));
            VQmtMesh* mesh = grid != nullptr ? grid->GetMesh() : nullptr;
            // Point 1 of the grid sits at height 0.25 x generation (within
            // what the formats of single precision keep).
            read = mesh != nullptr && mesh->GetControlPointsCount() > 1 &&
                   std::abs(mesh->GetControlPoints()[1][2] - 0.25 * generation) < 1e-5;
        }
        scene->Destroy();
        return read;
    }

    VQmtSdkManager* manager = nullptr;
    VQmtIOPluginRegistry* registry = nullptr;
    int writerId = -1;
    TempDir source;
    std::string texture;
    std::map<int, VQmtScene*> scenes;
    std::map<int, FolderState> expected;
    // The scenes as they were built, before any export.
    std::map<int, std::vector<std::string>> described;
    bool deterministic = true;
};

inline std::string WriterGenerationsCaseName(const ::testing::TestParamInfo<WriterCase>& info)
{
    return WriterCaseName(info.param.description);
}

} // namespace qmttest
