// The 3DS chunk toolkit against an independent program, the assimp
// command-line tool (package assimp-utils, installed by scripts/deps.sh): a
// 3DS file that "assimp export" makes of an OBJ scene loads into a chunk
// tree, writes back byte for byte, holds the scene's mesh, and the chunk
// dump names every chunk of it. A missing assimp fails the test with a
// message that names what to install; nothing is skipped.

#include "vqmtio/3ds/toolkit/Chunk3ds.h"
#include "vqmtio/3ds/toolkit/ChunkData3ds.h"
#include "vqmtio/3ds/toolkit/ChunkDump3ds.h"
#include "vqmtio/3ds/toolkit/ChunkFile3ds.h"
#include "vqmtio/3ds/toolkit/ChunkNames3ds.h"
#include "vqmtio/3ds/toolkit/ChunkRecords3ds.h"
#include "vqmtio/3ds/toolkit/ErrList3ds.h"
#include "vqmtio/3ds/toolkit/File3ds.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {
const char kMissingAssimp3ds[] =
    "the program \"assimp\" is missing: install the package assimp-utils (scripts/deps.sh installs it)";

std::string ReadFile3ds(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

std::string Errors3ds()
{
    std::string texts;
    for (const errentry3ds* entry = ReturnErrorList3ds(); entry->id != NO_FTK_ERRORS; ++entry)
        texts += std::string(entry->text) + "\n";
    return texts;
}

// Every chunk of a tree in pre-order.
void Collect3ds(chunk3ds* chunk, std::vector<chunk3ds*>& out)
{
    for (; chunk != nullptr; chunk = chunk->sibling) {
        out.push_back(chunk);
        Collect3ds(chunk->children, out);
    }
}

class Chunk3dsAssimpInterop : public ::testing::Test
{
protected:
    void SetUp() override
    {
        char pattern[] = "/tmp/tdsinteropXXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        folder = pattern;
        ClearErrList3ds();
    }
    void TearDown() override
    {
        ReleaseChunk3ds(&root);
        CloseAllFiles3ds();
        ClearErrList3ds();
        // QMT_KEEP_INTEROP_FILES keeps the files for a look at them.
        if (std::getenv("QMT_KEEP_INTEROP_FILES") == nullptr)
            std::system(("rm -rf '" + folder + "'").c_str());
        else
            std::printf("files kept in %s\n", folder.c_str());
    }

    std::string folder;
    chunk3ds* root = nullptr;
};
} // namespace

TEST_F(Chunk3dsAssimpInterop, AFileAssimpWritesLoadsWritesBackAndDumpsWhole)
{
    ASSERT_EQ(std::system("command -v assimp > /dev/null 2>&1"), 0) << kMissingAssimp3ds;
    {
        std::ofstream obj(folder + "/in.obj");
        obj << "mtllib in.mtl\n"
               "o box\n"
               "v 0 0 0\nv 1 0 0\nv 1 1 0\nv 0 1 0\nv 0 0 1\n"
               "vt 0 0\nvt 1 0\nvt 1 1\nvt 0 1\n"
               "vn 0 0 1\n"
               "usemtl red\n"
               "f 1/1/1 2/2/1 3/3/1\nf 1/1/1 3/3/1 4/4/1\n"
               "usemtl blue\n"
               "f 1/1/1 2/2/1 5/3/1\n";
        std::ofstream mtl(folder + "/in.mtl");
        mtl << "newmtl red\nKd 1 0 0\nKa 0.1 0.1 0.1\nKs 0.5 0.5 0.5\nNs 20\n"
               "newmtl blue\nKd 0 0 1\nd 0.5\n";
    }
    const std::string exported = folder + "/out.3ds";
    const std::string command = "cd '" + folder + "' && assimp export in.obj out.3ds > assimp.log 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0) << ReadFile3ds(folder + "/assimp.log");
    const std::string original = ReadFile3ds(exported);
    ASSERT_GT(original.size(), 6u);

    file3ds* input = OpenFile3ds(exported.c_str(), "rb");
    ASSERT_NE(input, nullptr) << Errors3ds();
    CreateChunkTree3ds(input, &root);
    ASSERT_NE(root, nullptr);
    ASSERT_EQ(ftkerr3ds, 0) << Errors3ds();
    EXPECT_EQ(root->tag, M3DMAGIC);

    std::vector<chunk3ds*> chunks;
    Collect3ds(root, chunks);
    ASSERT_GT(chunks.size(), 20u);

    // The mesh of the scene: five vertices, three faces in two material groups.
    chunk3ds* points = nullptr;
    FindChunk3ds(root, POINT_ARRAY, &points);
    ASSERT_NE(points, nullptr);
    const PointArrayData3ds* pointData = static_cast<const PointArrayData3ds*>(ReadChunkData3ds(points));
    ASSERT_NE(pointData, nullptr) << Errors3ds();
    int vertices = 0;
    int faces = 0;
    int groups = 0;
    for (chunk3ds* chunk : chunks) {
        if (chunk->tag == POINT_ARRAY)
            vertices += static_cast<const PointArrayData3ds*>(ReadChunkData3ds(chunk))->count;
        if (chunk->tag == FACE_ARRAY)
            faces += static_cast<const FaceArrayData3ds*>(ReadChunkData3ds(chunk))->count;
        if (chunk->tag == MSH_MAT_GROUP)
            ++groups;
    }
    EXPECT_EQ(ftkerr3ds, 0) << Errors3ds();
    EXPECT_GE(vertices, 5);
    EXPECT_EQ(faces, 3);
    EXPECT_EQ(groups, 2);

    // Written back unchanged, byte for byte (loaded payloads from their
    // records, the others copied from the file).
    const std::string copyPath = folder + "/copy.3ds";
    file3ds* output = OpenFile3ds(copyPath.c_str(), "wb");
    ASSERT_NE(output, nullptr) << Errors3ds();
    WriteChunkTree3ds(output, root);
    EXPECT_EQ(ftkerr3ds, 0) << Errors3ds();
    CloseFile3ds(output);
    EXPECT_EQ(ftkerr3ds, 0) << Errors3ds();
    EXPECT_TRUE(ReadFile3ds(copyPath) == original) << "the copy differs from the file assimp wrote";

    // The dump names every chunk, in tree order, and knows each of them.
    char* text = nullptr;
    size_t size = 0;
    FILE* stream = open_memstream(&text, &size);
    DumpChunkTree3ds(stream, root, 0);
    std::fclose(stream);
    const std::string dump(text, size);
    std::free(text);
    size_t at = 0;
    for (chunk3ds* chunk : chunks) {
        const std::string name = ChunkTagToString3ds(chunk->tag);
        EXPECT_NE(name, "UNKNOWN_CHUNK") << std::hex << chunk->tag;
        const size_t found = dump.find("Chunk " + name + " (", at);
        ASSERT_NE(found, std::string::npos) << name << " missing from the dump:\n" << dump;
        at = found + 1;
    }
}
