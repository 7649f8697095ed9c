// Chunk trees read from files and written back, and the files whose chunk
// lengths cannot be trusted.

#include "Chunk3dsFixture.h"

#include "vqmtio/3ds/toolkit/ChunkRecords3ds.h"

using namespace tds;

namespace {
// A small scene with mesh, material and keyframer parts, nested as in a real file. Its last chunk,
// KFDATA, is 19 bytes: a 6-byte header and a KFHDR of 13. The tests that cut the scene short
// depend on that tail.
std::string SmallScene()
{
    return Chunk(M3DMAGIC, "",
                 {Chunk(M3D_VERSION, U32(3)),
                  Chunk(MDATA, "",
                        {Chunk(MESH_VERSION, U32(3)),
                         Chunk(MAT_ENTRY, "",
                               {Chunk(MAT_NAME, Z("a_name_longer_than_sixteen")),
                                Chunk(MAT_SELF_ILLUM, "", {Chunk(COLOR_F, F32(1) + F32(1) + F32(1))})}),
                         Chunk(NAMED_OBJECT, Z("box"),
                               {Chunk(N_TRI_OBJECT, "",
                                      {Chunk(POINT_ARRAY, U16(1) + F32(1) + F32(2) + F32(3)),
                                       Chunk(FACE_ARRAY, U16(1) + U16(0) + U16(0) + U16(0) + U16(0),
                                             {Chunk(MSH_MAT_GROUP, Z("red") + U16(1) + U16(0))})})})}),
                  Chunk(KFDATA, "", {Chunk(KFHDR, U16(5) + Z("") + U32(30))})});
}
} // namespace

// Saves the same tree twice, first with no payload read by the test and then with one held as a
// record, so both sources of the writer are compared with the input.
TEST_F(Chunk3dsTest, ATreeReadFromAFileWritesBackByteForByte)
{
    const std::string bytes = SmallScene();
    chunk3ds* root = Load(bytes);
    ASSERT_NE(root, nullptr);
    ASSERT_EQ(ftkerr3ds, 0) << ErrorTexts();
    // Payloads stay in the file until they are needed; a flag chunk with
    // content and a name longer than its field keep their bytes.
    EXPECT_EQ(Save(root), bytes);

    // Payloads loaded and written from their records give the same bytes
    // where the records hold them.
    chunk3ds* group = nullptr;
    FindChunk3ds(root, MSH_MAT_GROUP, &group);
    ASSERT_NE(group, nullptr);
    ASSERT_NE(ReadChunkData3ds(group), nullptr);
    // Only the material group now comes from a record. The other payloads are still copied from
    // the source file, so that file has to be open during the save.
    EXPECT_EQ(Save(root, "again.3ds"), bytes);
}

// The first part checks that a payload is read once; the second that a count or string in a
// damaged chunk cannot lead the reader past the chunk's end.
TEST_F(Chunk3dsTest, APayloadIsReadOnceAndNeverOutsideItsChunk)
{
    const std::string bytes = Chunk(M3DMAGIC, "", {Chunk(POINT_ARRAY, U16(1) + F32(1) + F32(2) + F32(3))});
    chunk3ds* root = Load(bytes);
    ASSERT_NE(root, nullptr);
    void* first = ReadChunkData3ds(root->children);
    ASSERT_NE(first, nullptr);
    // The second call returns the same record, so pointers from an earlier read stay valid when
    // another caller asks again.
    EXPECT_EQ(ReadChunkData3ds(root->children), first);

    // Counts the chunk cannot hold allocate nothing.
    struct BadCount
    {
        const char* what;
        std::string chunk;
    };
    // Each chunk has a correct length but promises more than it holds. 60000 points would need
    // 720000 bytes where 4 follow; 0xFFFFFFFF keys of at least 6 bytes exceed 32 bits, so a size
    // computed in 32 bits would wrap to a smaller number. The string without a terminator would
    // run on into the sibling's header.
    const std::vector<BadCount> cases = {
        {"points", Chunk(POINT_ARRAY, U16(60000) + F32(1))},
        {"faces", Chunk(FACE_ARRAY, U16(65535))},
        {"material faces", Chunk(MSH_MAT_GROUP, Z("m") + U16(40000))},
        {"keys", Chunk(POS_TRACK_TAG, U16(0) + U32(0) + U32(0) + U32(0xFFFFFFFFu) + U32(0) + U16(0))},
        {"morph keys", Chunk(MORPH_TRACK_TAG, U16(0) + U32(0) + U32(0) + U32(100000))},
        {"a scalar past its chunk", Chunk(N_CAMERA, F32(1))},
        {"a string without end", Chunk(MAT_NAME, "no_terminator")},
    };
    for (const BadCount& c : cases) {
        SCOPED_TRACE(c.what);
        // A sibling after it: the read must not take its bytes.
        chunk3ds* parent = Load(Chunk(M3DMAGIC, "", {c.chunk, Chunk(M3D_VERSION, U32(3))}), "bad.3ds");
        ASSERT_NE(parent, nullptr);
        // Loading succeeds, because the tree needs only the chunk lengths. The false count is
        // reported when the payload is read.
        ASSERT_EQ(ftkerr3ds, 0) << ErrorTexts();
        ReadChunkData3ds(parent->children);
        EXPECT_TRUE(HasError(ERR_INVALID_CHUNK) || HasError(ERR_READING_FILE)) << ErrorTexts();
        // Empties the list so that the failure just provoked does not hang over the read of the
        // sibling.
        ClearErrList3ds();
        const LongData3ds* version = static_cast<const LongData3ds*>(ReadChunkData3ds(parent->children->sibling));
        ASSERT_NE(version, nullptr);
        // The sibling still gives its 3, so the failed read did not disturb the chunk that
        // follows.
        EXPECT_EQ(version->value, 3);
        CloseAllFiles3ds();
    }
}

// Damages the length fields themselves, so here the loading fails, unlike the false counts above.
TEST_F(Chunk3dsTest, ChunkLengthsThatCannotBeTrustedEndTheReadingWithAClearError)
{
    const std::string good = SmallScene();
    std::string childTooLong = Chunk(M3DMAGIC, "", {Chunk(M3D_VERSION, U32(3))});
    childTooLong.replace(8, 4, U32(100)); // the child claims 100 bytes in a parent of 22
    std::string childTooShort = Chunk(M3DMAGIC, "", {Chunk(MDATA, "", {Chunk(M3D_VERSION, U32(3))})});
    // The length field follows the two bytes of the tag. For the innermost chunk that is 14: two
    // enclosing headers of 6 bytes plus its own tag.
    childTooShort.replace(14, 4, U32(2)); // a length below the header's own 6 bytes
    std::string tail = Chunk(M3DMAGIC, "", {Chunk(M3D_VERSION, U32(3))}) + "xyz";
    tail.replace(2, 4, U32(25)); // three bytes left: too few for a header

    struct BadFile
    {
        const char* what;
        std::string bytes;
    };
    // Cutting 20 bytes removes the whole 19-byte KFDATA and the last byte of MDATA, so several
    // lengths point past the end. Four bytes do not even complete the first header.
    const std::vector<BadFile> cases = {
        {"truncated file", good.substr(0, good.size() - 20)}, {"a file shorter than a header", good.substr(0, 4)},
        {"a child longer than its parent", childTooLong},     {"a length below the header size", childTooShort},
        {"bytes too few for a child header", tail},
    };
    for (const BadFile& c : cases) {
        SCOPED_TRACE(c.what);
        chunk3ds* root = Load(c.bytes, "bad.3ds");
        EXPECT_NE(ftkerr3ds, 0);
        // The error list holds the general failure together with its cause, and both are expected.
        // The root is not examined, since a failed load promises nothing about it here.
        EXPECT_TRUE(HasError(ERR_CREATING_DATABASE)) << ErrorTexts();
        EXPECT_TRUE(HasError(ERR_INVALID_CHUNK) || HasError(ERR_READING_FILE)) << ErrorTexts();
        (void)root;
        CloseAllFiles3ds();
    }
}

TEST_F(Chunk3dsTest, AChainTooDeepEndsTheReadingWithoutExhaustingTheStack)
{
    // 100,000 containers, each the only child of the one before.
    const int depth = 100000;
    std::string bytes(static_cast<size_t>(depth) * 6, '\0');
    for (int i = 0; i < depth; ++i) {
        // Each length covers the container and all those below it: 600000 for the first, 6 for the
        // last. The lengths are thus valid, and depth is the only thing wrong with the file.
        const std::string header = U16(MDATA) + U32(static_cast<uint32_t>((depth - i) * 6));
        bytes.replace(static_cast<size_t>(i) * 6, 6, header);
    }
    chunk3ds* root = Load(bytes);
    // The levels read before the limit remain as a tree that can be walked.
    ASSERT_NE(root, nullptr);
    EXPECT_TRUE(HasError(ERR_INVALID_CHUNK)) << ErrorTexts();
    EXPECT_TRUE(HasError(ERR_READING_DATABASE)) << ErrorTexts();
    int levels = 0;
    for (chunk3ds* node = root; node != nullptr; node = node->children)
        ++levels;
    // An upper bound, not an exact count: the root is counted too, and the 2 leaves room at the
    // limit.
    EXPECT_LE(levels, kMaxChunkDepth3ds + 2);
}

// With 200,000 siblings, a release that called itself for each one could run out of stack. The
// 20,000 side chains of 20 add 400,000 chunks, so both links have to be followed. The root is not
// handed to Keep, because the test releases it itself.
TEST_F(Chunk3dsTest, ALongChainOfSiblingsIsReleasedWithoutRecursion)
{
    chunk3ds* root = nullptr;
    InitChunkAs3ds(&root, MDATA);
    chunk3ds* last = nullptr;
    for (int i = 0; i < 200000; ++i) {
        chunk3ds* child = nullptr;
        InitChunkAs3ds(&child, NAMED_OBJECT);
        // The first child hangs from the root and each later one from its predecessor. Remembering
        // the last one avoids walking the whole list for every addition.
        if (last == nullptr)
            root->children = child;
        else
            last->sibling = child;
        last = child;
        // Every tenth a deep chain below it as well.
        if (i % 10 == 0) {
            chunk3ds* below = child;
            for (int d = 0; d < 20; ++d) {
                InitChunkAs3ds(&below->children, N_TRI_OBJECT);
                below = below->children;
            }
        }
    }
    ReleaseChunk3ds(&root);
    // The release takes the address of the pointer and clears it, leaving no dangling root.
    EXPECT_EQ(root, nullptr);
}

// An entry is read for its known items only. The 0x8010 chunk and the string after it are both
// absent from the tree, and no error is raised, so such an entry does not write back unchanged.
TEST_F(Chunk3dsTest, ExtraDataEntriesKeepOnlyTheirItems)
{
    const std::string items = Chunk(XDATA_APPNAME, Z("app")) + Chunk(XDATA_GROUP, "", {Chunk(XDATA_LONG, U32(5))});
    const std::string bytes =
        Chunk(XDATA_SECTION, "",
              {Chunk(XDATA_ENTRY, "",
                     {Chunk(XDATA_APPNAME, Z("app")), Chunk(0x8010, "zz"), Chunk(XDATA_STRING, Z("lost"))})});
    chunk3ds* root = Load(bytes);
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(ftkerr3ds, 0) << ErrorTexts();
    chunk3ds* entry = root->children;
    ASSERT_NE(entry, nullptr);
    ASSERT_NE(entry->children, nullptr);
    EXPECT_EQ(entry->children->tag, XDATA_APPNAME);
    EXPECT_EQ(entry->children->sibling, nullptr);

    // A group keeps its items as children and writes them back.
    const std::string grouped = Chunk(XDATA_SECTION, "", {Chunk(XDATA_ENTRY, "", {items})});
    chunk3ds* again = Load(grouped, "group.3ds");
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(ftkerr3ds, 0) << ErrorTexts();
    DisconnectChunk3ds(again);
    EXPECT_EQ(Save(again), grouped);
}

TEST_F(Chunk3dsTest, AGoodFileReadsAfterABadOne)
{
    const std::string good = SmallScene();
    // The cut leaves 3 of the 13 bytes of KFHDR, too few for a header. The test clears no errors
    // and closes no file before the second load, which must still end with ftkerr3ds at 0.
    Load(good.substr(0, good.size() - 10), "bad.3ds");
    ASSERT_NE(ftkerr3ds, 0);
    chunk3ds* root = Load(good, "good.3ds");
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(ftkerr3ds, 0) << ErrorTexts();
    EXPECT_EQ(Save(root), good);
}

// Builds a keyframer tree by hand and checks that a parent name and a deleted chunk are left out
// of the file, and that the lengths do not count them.
TEST_F(Chunk3dsTest, MemoryOnlyAndDeletedChunksNeverReachAFile)
{
    chunk3ds* root = nullptr;
    InitChunkAs3ds(&root, KFDATA);
    Keep(root);
    chunk3ds* node = nullptr;
    InitChunkAs3ds(&node, OBJECT_NODE_TAG);
    AddChildOrdered3ds(root, node);
    chunk3ds* header = nullptr;
    StringData3ds* name = nullptr;
    InitChunkAs3ds(&header, NODE_HDR);
    NodeHdrData3ds* hdr = static_cast<NodeHdrData3ds*>(InitChunkData3ds(header));
    ASSERT_NE(hdr, nullptr);
    hdr->objName = strdup3ds("box");
    // The index is signed in the record; -1 is written as 0xFFFF.
    hdr->parentIndex = -1;
    AddChild3ds(node, header);
    chunk3ds* parent = nullptr;
    InitChunkAs3ds(&parent, PARENT_NAME);
    name = static_cast<StringData3ds*>(InitChunkData3ds(parent));
    ASSERT_NE(name, nullptr);
    name->name = strdup3ds("root");
    AddChild3ds(header, parent);
    chunk3ds* gone = nullptr;
    InitChunkAs3ds(&gone, KFSEG);
    AddChildOrdered3ds(root, gone);
    DeleteChunk3ds(gone);

    const std::string written = Save(root);
    const std::string expected =
        Chunk(KFDATA, "", {Chunk(OBJECT_NODE_TAG, "", {Chunk(NODE_HDR, Z("box") + U16(0) + U16(0) + U16(0xFFFF))})});
    EXPECT_EQ(written, expected);
    // The lengths were patched in the tree as well.
    EXPECT_EQ(root->length, expected.size());
}

TEST_F(Chunk3dsTest, TheFuzzSeedsWriteBackByteForByte)
{
    // seeds/box.3ds: a box with a material, as a peer program writes it;
    // seeds/dummy_chain.3ds: 64 keyframer dummy nodes, each the child of
    // the one before.
    for (const char* name : {"box.3ds", "dummy_chain.3ds"}) {
        SCOPED_TRACE(name);
        const std::string bytes = ReadWhole(std::string(QMT_TEST_DATA_DIR) + "/../seeds/" + name);
        // Without this check a missing file would surface only as a confusing load error.
        ASSERT_FALSE(bytes.empty());
        chunk3ds* root = Load(bytes, name);
        ASSERT_NE(root, nullptr);
        EXPECT_EQ(ftkerr3ds, 0) << ErrorTexts();
        EXPECT_EQ(Save(root), bytes);
    }
}
