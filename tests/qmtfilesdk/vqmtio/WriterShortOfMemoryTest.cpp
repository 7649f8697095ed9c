// The writers that put their file in place inside Write (OBJ with its
// material library, DXF, Collada, 3DS), used without the exporter: an
// allocation of the library failing anywhere from FileCreate to the end of
// Write fails the write (false, or std::bad_alloc thrown), the files that were there stay as they were, and
// the caller's scene (renamed and reshaped for the write) is as it was.

#include "FakeFormats.h"
#include "SceneComparison.h"
#include "fieldstream/FailingAllocations.h"
#include "fieldstream/QmtTestFiles.h"

#include "scene/geometry/VQmtMesh.h"
#include "scene/graph/VQmtNode.h"
#include "scene/graph/VQmtScene.h"
#include "scene/shading/VQmtSurfaceLambert.h"
#include "vqmtio/VQmtStreamOptions.h"
#include "vqmtio/collada/VQmtWriterCollada.h"
#include "vqmtio/dxf/VQmtWriterDxf.h"
#include "vqmtio/obj/VQmtWriterObj.h"
#include "vqmtio/3ds/writer/VQmtWriter3DS.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <new>
#include <string>
#include <vector>

using qmttest::FailingAllocations;

namespace {

struct WriterKind
{
    const char* name;
    const char* extension;
    std::function<VQmtWriter*(VQmtSdkManager&)> make;
};

const WriterKind kWriterKinds[] = {
    {"OBJ", "obj", [](VQmtSdkManager& m) -> VQmtWriter* { return new VQmtWriterObj(m); }},
    {"DXF", "dxf", [](VQmtSdkManager& m) -> VQmtWriter* { return new VQmtWriterDxf(m); }},
    {"Collada", "dae", [](VQmtSdkManager& m) -> VQmtWriter* { return new VQmtWriterCollada(m); }},
    {"3DS", "3ds", [](VQmtSdkManager& m) -> VQmtWriter* { return new VQmtWriter3DS(m); }},
};

// The points of a run of count allocations at which one fails: all of a
// short run, else spread over it.
std::vector<unsigned long> FailurePoints(unsigned long count)
{
    const unsigned long most = 48;
    std::vector<unsigned long> points;
    for (unsigned long i = 0; i < most && i < count; ++i)
        points.push_back(count <= most ? i + 1 : 1 + i * (count - 1) / (most - 1));
    return points;
}

class WriterShortOfMemoryTest : public SceneFixture
{
protected:
    void SetUp() override
    {
        SceneFixture::SetUp();
        // A name each writer renames (a namespace, a blank) on a mesh with
        // a material.
        VQmtNode* node = Add("quad node:1");
        VQmtMesh* mesh = VQmtMesh::Create(scene, "");
        node->SetNodeAttribute(mesh);
        mesh->InitControlPoints(4);
        const double corners[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
        for (int i = 0; i < 4; ++i)
            mesh->GetControlPoints()[i] = VQmtVector4(corners[i][0], corners[i][1], 0.0, 1.0);
        mesh->BeginPolygon(0);
        for (int i = 0; i < 4; ++i)
            mesh->AddPolygon(i);
        mesh->EndPolygon();
        mesh->AM(VQmtSurfaceLambert::Create(scene, "paint one"), 0, node);
    }
    void TearDown() override
    {
        FailingAllocations::Disarm();
        SceneFixture::TearDown();
    }

    // Writes the scene with a new writer of the kind, the allocation
    // failAt of FileCreate and Write failing (0: none); the allocations
    // counted.
    bool Write(const WriterKind& kind, const std::string& path, unsigned long failAt, unsigned long& counted)
    {
        std::unique_ptr<VQmtWriter> writer(kind.make(*manager));
        VQmtStreamOptions* options = writer->GetWriteOptions();
        FailingAllocations::Arm(failAt, failAt != 0 ? FailingAllocations::eHooks : 0);
        bool written = false;
        try {
            written = writer->FileCreate(path.c_str()) && writer->Write(scene, options);
        } catch (const std::bad_alloc&) {
            // What the exporter turns into a failed write: the writer stops
            // (and its file is dropped with it).
        }
        counted = FailingAllocations::Disarm();
        writer->FileClose();
        options->Destroy();
        return written;
    }

    qmttest::TempDir folder;
};

TEST_F(WriterShortOfMemoryTest, AWriteShortOfMemoryKeepsTheOldFilesAndTheScene)
{
    const std::vector<std::string> before = qmttest::DescribeScene(*scene);
    for (const WriterKind& kind : kWriterKinds) {
        SCOPED_TRACE(kind.name);
        const std::string path = folder.File(std::string("out.") + kind.extension);
        // The second write is counted: the first one also makes what the
        // library keeps from then on.
        unsigned long count = 0;
        ASSERT_TRUE(Write(kind, path, 0, count));
        ASSERT_TRUE(Write(kind, path, 0, count));
        ASSERT_GT(count, 0u);
        // The files there before a failed write: the file and, beside it,
        // a material library.
        qmttest::WriteAll(path, "the old file\n");
        qmttest::WriteAll(VQmtWriterObj::LibraryPathFor(path), "the old library\n");
        const qmttest::FolderState old = qmttest::StateOf(folder.Path());
        for (unsigned long at : FailurePoints(count)) {
            SCOPED_TRACE("allocation " + std::to_string(at) + " of " + std::to_string(count));
            unsigned long counted = 0;
            EXPECT_FALSE(Write(kind, path, at, counted));
            ASSERT_GE(counted, at) << "no allocation failed";
            EXPECT_TRUE(qmttest::StateOf(folder.Path()) == old) << qmttest::NamesOf(qmttest::StateOf(folder.Path()));
            EXPECT_EQ(qmttest::CompareDescriptions(before, qmttest::DescribeScene(*scene)), "");
        }
    }
}

} // namespace
