// Running out of memory in a read of a scene file, one allocation failing
// at a time at points spread over the whole run: the library's allocation
// hooks giving null, or operator new throwing. A read never ends the
// process, and one that fails says "out of memory" and names the file.

#include "../fieldstream/FailingAllocations.h"
#include "../fieldstream/QmtTestFiles.h"

#include "object/VQmtSdkManager.h"
#include "scene/geometry/VQmtLayer.h"
#include "scene/geometry/VQmtMesh.h"
#include "scene/graph/VQmtNode.h"
#include "scene/graph/VQmtScene.h"
#include "scene/shading/VQmtSurfacePhong.h"
#include "vqmtio/VQmtExporter.h"
#include "vqmtio/VQmtIOPluginRegistry.h"
#include "vqmtio/VQmtIOSettings.h"
#include "vqmtio/VQmtImporter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using qmttest::FailingAllocations;
using qmttest::TempDir;

namespace {

// The writers of whole scenes, by description, and their extension.
struct Format
{
    const char* description;
    const char* extension;
};

// The text scene files of each generation, whose records a read parses as
// it goes.
const Format kReadFormats[] = {
    {"QMT ascii (*.qmt)", "qmt"},
    {"QMT 7.0 ascii (*.qmt)", "qmt"},
    {"QMT 5.0 ascii (*.qmt)", "qmt"},
};

// Points at which an allocation fails, spread over a run of `count`.
std::vector<unsigned long> Points(unsigned long count, unsigned long points)
{
    std::vector<unsigned long> chosen;
    for (unsigned long i = 0; i < points && count > 0; ++i) {
        const unsigned long at = 1 + i * (count - 1) / (points > 1 ? points - 1 : 1);
        if (chosen.empty() || chosen.back() != at)
            chosen.push_back(at);
    }
    return chosen;
}

class OutOfMemory : public ::testing::TestWithParam<Format>
{
protected:
    void SetUp() override
    {
        setenv("SOURCE_DATE_EPOCH", "1700000000", 1);
        manager = VQmtSdkManager::Create();
        writerId = manager->GetIOPluginRegistry()->FindWriterIDByDescription(GetParam().description);
        ASSERT_GE(writerId, 0);
        scene = Build(1);
        path = dir.File(std::string("scene.") + GetParam().extension);
    }
    void TearDown() override
    {
        FailingAllocations::Disarm();
        scene->Destroy();
        VQmtIOSettings::FreeIOSettings();
        manager->Destroy();
    }

    // A node with a grid of quads and a material, its points moved by the
    // generation.
    VQmtScene* Build(int generation)
    {
        VQmtScene* made = VQmtScene::Create(manager, "Scene");
        VQmtNode* node = VQmtNode::Create(made, "grid");
        made->GetRootNode()->AddChild(node);
        VQmtMesh* mesh = VQmtMesh::Create(made, "");
        node->SetNodeAttribute(mesh);
        const int side = 4;
        mesh->InitControlPoints((side + 1) * (side + 1));
        for (int y = 0; y <= side; ++y)
            for (int x = 0; x <= side; ++x)
                mesh->GetControlPoints()[y * (side + 1) + x] = VQmtVector4(x, y, 0.5 * generation * (x % 2), 1.0);
        if (mesh->GetLayer(0) == nullptr)
            mesh->CreateLayer();
        mesh->InitMaterialIndices(VQmtLayerElement::eAllSame);
        for (int y = 0; y < side; ++y)
            for (int x = 0; x < side; ++x) {
                mesh->BeginPolygon(0);
                const int a = y * (side + 1) + x;
                for (int corner : {a, a + 1, a + side + 2, a + side + 1})
                    mesh->AddPolygon(corner);
                mesh->EndPolygon();
            }
        VQmtSurfacePhong* material = VQmtSurfacePhong::Create(made, "paint");
        material->DiffuseColor.Set(qmtVectorTemplate3<double>(0.5, 0.25, 0.125 * generation));
        mesh->AM(material, 0, node);
        return made;
    }

    // Writes the scene to target; false with the reason. The allocation
    // chosen fails (when one is) while the exporter's steps run.
    bool Export(VQmtScene& document, const std::string& target, std::string& error, unsigned long failAt = 0,
                int kinds = 0)
    {
        VQmtExporter* exporter = VQmtExporter::Create(manager, "");
        exporter->SetFileFormat(writerId);
        FailingAllocations::Arm(failAt, kinds);
        const bool written = exporter->Initialize(target.c_str()) && exporter->Export(&document, nullptr);
        counted = FailingAllocations::Disarm();
        error = written ? "" : exporter->GetLastErrorString();
        exporter->Destroy();
        return written;
    }

    // Reads the file into a new scene (null when the read failed, with the
    // reason).
    VQmtScene* Import(const std::string& source, std::string& error, unsigned long failAt = 0, int kinds = 0)
    {
        VQmtScene* read = VQmtScene::Create(manager, "Read");
        VQmtImporter* importer = VQmtImporter::Create(manager, "");
        int readerId = -1;
        bool ok = manager->GetIOPluginRegistry()->DetectFileFormat(source.c_str(), readerId);
        if (ok) {
            importer->SetFileFormat(readerId);
            FailingAllocations::Arm(failAt, kinds);
            ok = importer->Initialize(source.c_str()) && importer->Import(read, nullptr);
            counted = FailingAllocations::Disarm();
        }
        error = ok ? "" : importer->GetLastErrorString();
        importer->Destroy();
        if (!ok) {
            read->Destroy();
            return nullptr;
        }
        return read;
    }

    std::string Reason(const char* verb, const std::string& file) const
    {
        return std::string("could not ") + verb + " \"" + file + "\": out of memory";
    }

    VQmtSdkManager* manager = nullptr;
    int writerId = -1;
    // The allocations of the last read or write.
    unsigned long counted = 0;
    VQmtScene* scene = nullptr;
    TempDir dir;
    std::string path;
};

// A read that runs out of memory fails with its reason.
TEST_P(OutOfMemory, AReadFailsWithItsReason)
{
    std::string error;
    ASSERT_TRUE(Export(*scene, path, error)) << error;
    VQmtScene* again = Import(path, error);
    const unsigned long count = counted;
    ASSERT_NE(again, nullptr) << error;
    again->Destroy();

    int failed = 0;
    for (unsigned long at : Points(count, 40)) {
        for (int kind : {FailingAllocations::eHooks, FailingAllocations::eNew}) {
            SCOPED_TRACE("allocation " + std::to_string(at) + " of " + std::to_string(count) +
                         (kind == FailingAllocations::eHooks ? " (hook)" : " (new)"));
            VQmtScene* read = Import(path, error, at, kind);
            if (read == nullptr) {
                ++failed;
                EXPECT_EQ(error, Reason("read", path));
                continue;
            }
            read->Destroy();
        }
    }
    EXPECT_GT(failed, 0);
}

std::string CaseName(const ::testing::TestParamInfo<Format>& info)
{
    return qmttest::WriterCaseName(info.param.description);
}

INSTANTIATE_TEST_SUITE_P(Formats, OutOfMemory, ::testing::ValuesIn(kReadFormats), CaseName);


} // namespace
