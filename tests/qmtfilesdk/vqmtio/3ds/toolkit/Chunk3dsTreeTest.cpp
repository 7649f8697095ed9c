/*
 * Builds chunk trees in memory with Make or from hand-made bytes through Load, then checks the
 * toolkit's results on them: order of children, search, release, payload copies, lists and the
 * checksum. Roots go to Keep or Load, which hand them to the fixture for release at teardown. A
 * chunk added under a root belongs to that tree and must not be kept as well, or it would be
 * released twice.
 */
#include "Chunk3dsFixture.h"

#include "vqmtio/3ds/toolkit/ChunkRecords3ds.h"

using namespace tds;

namespace {
chunk3ds* Make(chunktag3ds tag)
{
    chunk3ds* chunk = nullptr;
    InitChunkAs3ds(&chunk, tag);
    return chunk;
}

// Lists direct children only, in sibling order; grandchildren don't show.
std::vector<chunktag3ds> Tags(const chunk3ds* parent)
{
    std::vector<chunktag3ds> tags;
    for (const chunk3ds* child = parent->children; child != nullptr; child = child->sibling)
        tags.push_back(child->tag);
    return tags;
}
} // namespace

TEST_F(Chunk3dsTest, OrderedInsertionKeepsChildrenByDecreasingValue)
{
    chunk3ds* kf = Keep(Make(KFDATA));
    AddChild3ds(kf, Make(KFHDR));
    chunk3ds* first = Make(OBJECT_NODE_TAG);
    AddChild3ds(kf, first);
    AddChildOrdered3ds(kf, Make(KFSEG));
    // A second chunk with a tag already present goes behind the first, so equal tags stay in order
    // of insertion.
    chunk3ds* second = Make(OBJECT_NODE_TAG);
    AddChildOrdered3ds(kf, second);
    AddChildOrdered3ds(kf, Make(LIGHT_NODE_TAG));
    AddChildOrdered3ds(kf, Make(AMBIENT_NODE_TAG));
    EXPECT_EQ(Tags(kf), (std::vector<chunktag3ds>{KFHDR, KFSEG, OBJECT_NODE_TAG, OBJECT_NODE_TAG, AMBIENT_NODE_TAG,
                                                  LIGHT_NODE_TAG}));
    EXPECT_EQ(first->sibling, second);

    chunk3ds* mdata = Keep(Make(MDATA));
    AddChild3ds(mdata, Make(MASTER_SCALE));
    AddChild3ds(mdata, Make(NAMED_OBJECT));
    AddChildOrdered3ds(mdata, Make(MESH_VERSION));
    AddChildOrdered3ds(mdata, Make(HI_SHADOW_BIAS));
    EXPECT_EQ(Tags(mdata), (std::vector<chunktag3ds>{MESH_VERSION, MASTER_SCALE, NAMED_OBJECT, HI_SHADOW_BIAS}));

    // The tag exists, so the chunk handed back is the one already second in the list. O_CONSTS
    // below has no match, so a new chunk is put at its ordered place, not at the end.
    chunk3ds* replaced = nullptr;
    ReplaceOrAddChild3ds(mdata, MASTER_SCALE, &replaced);
    EXPECT_EQ(replaced, mdata->children->sibling);
    ReplaceOrAddChild3ds(mdata, O_CONSTS, &replaced);
    EXPECT_EQ(Tags(mdata),
              (std::vector<chunktag3ds>{MESH_VERSION, MASTER_SCALE, O_CONSTS, NAMED_OBJECT, HI_SHADOW_BIAS}));
}

TEST_F(Chunk3dsTest, SearchIsPreOrderAndReleaseTakesTheFollowingSiblings)
{
    chunk3ds* root = Keep(Make(M3DMAGIC));
    chunk3ds* a = Make(MDATA);
    chunk3ds* deep = Make(NAMED_OBJECT);
    chunk3ds* b = Make(NAMED_OBJECT);
    AddChild3ds(root, a);
    AddChild3ds(a, Make(MAT_ENTRY));
    AddChild3ds(a->children, deep);
    AddChild3ds(root, b);
    chunk3ds* found = nullptr;
    FindChunk3ds(root, M3DMAGIC, &found);
    EXPECT_EQ(found, root);
    // The deeper chunk wins over b, because the whole subtree of a is visited before its sibling.
    FindChunk3ds(root, NAMED_OBJECT, &found);
    EXPECT_EQ(found, deep);
    // Starting from a, the search for the next match passes over deep, which lies below a, and
    // goes on to b.
    FindNextChunk3ds(root->children, NAMED_OBJECT, &found);
    EXPECT_EQ(found, b);
    // A failed search overwrites the earlier result with null.
    FindChunk3ds(root, KFDATA, &found);
    EXPECT_EQ(found, nullptr);

    // Deletion empties the chunk in place: it stays linked under root as a NULL_CHUNK, while deep
    // is gone and must not be used again.
    DeleteChunk3ds(a);
    EXPECT_EQ(a->tag, NULL_CHUNK);
    EXPECT_EQ(a->children, nullptr);
    EXPECT_EQ(root->children, a);

    // Releasing the first child releases the second as well.
    ReleaseChunk3ds(&root->children);
    EXPECT_EQ(root->children, nullptr);
}

TEST_F(Chunk3dsTest, ACopyTakesTheReloadablePayloadsAndCopiesTheOthers)
{
    chunk3ds* root = Load(Chunk(MDATA, "", {Chunk(MASTER_SCALE, F32(2))}));
    ASSERT_NE(root, nullptr);
    ASSERT_NE(ReadChunkData3ds(root->children), nullptr);
    chunk3ds* copy = nullptr;
    CopyChunk3ds(root, &copy);
    Keep(copy);
    ASSERT_NE(copy->children, nullptr);
    // The payload came from a file that is still open, so it moves to the copy and the source is
    // left without one.
    EXPECT_EQ(root->children->data, nullptr);
    ASSERT_NE(copy->children->data, nullptr);
    EXPECT_EQ(static_cast<FloatData3ds*>(copy->children->data)->value, 2.0f);

    // This chunk has no file behind it to read again, so its payload is duplicated and both chunks
    // own one.
    chunk3ds* memory = Keep(Make(COLOR_24));
    Color24Data3ds* color = static_cast<Color24Data3ds*>(InitChunkData3ds(memory));
    ASSERT_NE(color, nullptr);
    color->red = 9;
    chunk3ds* other = nullptr;
    CopyChunk3ds(memory, &other);
    Keep(other);
    ASSERT_NE(other->data, nullptr);
    EXPECT_NE(other->data, memory->data);
    EXPECT_EQ(static_cast<Color24Data3ds*>(other->data)->red, 9);
    // A chunk that has a payload keeps it.
    static_cast<Color24Data3ds*>(other->data)->red = 1;
    CopyChunkData3ds(memory, other);
    EXPECT_EQ(static_cast<Color24Data3ds*>(other->data)->red, 1);
    FreeChunkData3ds(other);
    // The second call finds no payload and must do nothing.
    FreeChunkData3ds(other);
    EXPECT_EQ(other->data, nullptr);
}

TEST_F(Chunk3dsTest, NameListsGrowByFiveAndStringsAreBounded)
{
    namelist3ds* list = nullptr;
    InitNameList3ds(&list, 0);
    ASSERT_NE(list, nullptr);
    // A request for 0 names still gives 5 spaces; the sixth name then raises them to 10.
    EXPECT_EQ(list->spaces, 5u);
    for (const char* name : {"a", "b", "c", "d", "e", "f"})
        AddToNameList3ds(&list, name);
    EXPECT_EQ(list->count, 6u);
    EXPECT_EQ(list->spaces, 10u);
    EXPECT_STREQ(list->list[5], "f");
    ReleaseNameList3ds(&list);
    EXPECT_EQ(list, nullptr);

    chunklist3ds* chunks = nullptr;
    InitChunkList3ds(&chunks, 3);
    ASSERT_NE(chunks, nullptr);
    chunks->list[1].name = strdup3ds("box");
    ReleaseChunkList3ds(&chunks);
    EXPECT_EQ(chunks, nullptr);

    // With a limit of 2, a length of 3 still passes, while 4 gives 0 and records an error. The
    // error flag is therefore checked between the two calls.
    EXPECT_EQ(strlenf3ds("abc", 2), 3u);
    EXPECT_EQ(ftkerr3ds, 0);
    EXPECT_EQ(strlenf3ds("abcd", 2), 0u);
    EXPECT_TRUE(HasError(ERR_STRING_TOO_LONG));
}

TEST_F(Chunk3dsTest, TheCheckSumAddsTheChunksBytesAsLittleEndianWords)
{
    // The length is 6 header bytes plus 3 of payload. The odd last byte counts as a word with a
    // zero high byte, and the sum is 0x0513.
    chunk3ds* root = Load(Chunk(0x0102, std::string("\x03\x04\x05", 3)));
    ASSERT_NE(root, nullptr);
    // Words 0x0102, 0x0009 (length 9, high word 0), 0x0403 and a last 0x0005.
    EXPECT_EQ(CheckChunk3ds(root), 0x0102u + 0x0009u + 0x0000u + 0x0403u + 0x0005u);
    EXPECT_EQ(ftkerr3ds, 0) << ErrorTexts();
}
