// The store of prepared block texts: what a block is given back as, across
// the store's chunks, after the store emptied and was written again, and at
// its limit.
#include "vqmtio/fieldstream/VQmtPreparedBlocks.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

// The block at `start` collected from `lines` (each noted at the file
// position start + its index * 100000: the lines span far more of the
// file than their text, so that a long block is kept), then complete.
void Prepare(VQmtPreparedBlocks& store, VQmtPreparedBlocks::OpenBlock& open, long start,
             const std::vector<std::string>& lines)
{
    store.Open(start);
    open.Begin(start);
    for (size_t i = 0; i < lines.size(); ++i)
        open.Add(lines[i].data(), static_cast<int>(lines[i].size()), start + static_cast<long>(i) * 100000, nullptr, 0);
    store.Close(open, open.mUsable);
}

std::string Text(const std::vector<std::string>& lines)
{
    std::string text;
    for (const std::string& line : lines)
        text += " " + line;
    return text;
}

// `count` lines of 200 bytes, the first naming block b: blocks of other
// numbers differ.
std::vector<std::string> LinesOfBlock(long b, size_t count)
{
    std::vector<std::string> lines(count, std::string(200, 'y'));
    lines[0] = "block " + std::to_string(b);
    return lines;
}

// A block's text and pieces as the lines collected them.
void ExpectBlock(const VQmtPreparedBlocks::PreparedBlock& block, const std::vector<std::string>& lines, long start)
{
    ASSERT_NE(block.mText, nullptr);
    EXPECT_EQ(std::string(block.mText, static_cast<size_t>(block.mLength)), Text(lines));
    EXPECT_EQ(block.mText[block.mLength], '\0');
    ASSERT_EQ(block.mPieceCount, lines.size());
    int offset = 1;
    for (size_t i = 0; i < lines.size(); ++i) {
        EXPECT_EQ(block.mPieces[i].first, offset) << i;
        EXPECT_EQ(block.mPieces[i].second + block.mPieceShift, start + static_cast<long>(i) * 100000) << i;
        offset += static_cast<int>(lines[i].size()) + 1;
    }
}

// Blocks of odd sizes fill several chunks (one larger than a chunk), each
// whole; taken in order the store empties, and blocks prepared after that
// are whole although they are written over the first ones.
TEST(VQmtPreparedBlocksTest, BlocksAcrossChunksAndAfterTheStoreEmptied)
{
    VQmtPreparedBlocks store(64u << 20);
    VQmtPreparedBlocks::OpenBlock open;
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        std::vector<std::vector<std::string>> blocks;
        for (int b = 0; b < 700; ++b) {
            std::vector<std::string> lines;
            const int count = b == 350 ? 30000 : 1 + (b * 7 + round) % 23;
            for (int l = 0; l < count; ++l)
                lines.push_back("R" + std::to_string(round) + "B" + std::to_string(b) + "L" + std::to_string(l) +
                                std::string(static_cast<size_t>((b + l) % 61), 'x'));
            blocks.push_back(std::move(lines));
        }
        for (size_t b = 0; b < blocks.size(); ++b)
            Prepare(store, open, static_cast<long>(b) * 100000000L + 1, blocks[b]);
        for (size_t b = 0; b < blocks.size(); ++b) {
            const long start = static_cast<long>(b) * 100000000L + 1;
            const VQmtPreparedBlocks::PreparedBlock* ready = store.Ready(start);
            ASSERT_NE(ready, nullptr) << b;
            ExpectBlock(*ready, blocks[b], start);
            VQmtPreparedBlocks::PreparedBlock taken;
            ASSERT_TRUE(store.Take(start, taken)) << b;
            ExpectBlock(taken, blocks[b], start);
            EXPECT_EQ(store.Ready(start), nullptr);
            EXPECT_FALSE(store.Take(start, taken));
        }
    }
}

// Past its limit the store keeps no block; the blocks kept before stay
// whole.
TEST(VQmtPreparedBlocksTest, ALimitTooSmallForAnotherChunkKeepsNoMore)
{
    VQmtPreparedBlocks store(3u << 20);
    VQmtPreparedBlocks::OpenBlock open;
    // Blocks that differ: none shares another's text.
    const auto linesOf = [](long b) { return LinesOfBlock(b, 2000); };
    int kept = 0;
    for (long b = 0; b < 40; ++b) {
        Prepare(store, open, b * 10000000L + 1, linesOf(b));
        kept += store.Ready(b * 10000000L + 1) != nullptr ? 1 : 0;
    }
    EXPECT_GT(kept, 0);
    EXPECT_LT(kept, 40);
    for (long b = 0; b < kept; ++b) {
        const VQmtPreparedBlocks::PreparedBlock* ready = store.Ready(b * 10000000L + 1);
        ASSERT_NE(ready, nullptr) << b;
        ExpectBlock(*ready, linesOf(b), b * 10000000L + 1);
    }
    for (long b = kept; b < 40; ++b)
        EXPECT_EQ(store.Ready(b * 10000000L + 1), nullptr) << b;
}

// Blocks alike (the same text, each line as far from the first) share one
// text, each with its own file positions, also past the store's limit;
// blocks of the same text on other lines, or of another text, have their
// own. Once the store empties and is written again, no block shares a text
// written over.
TEST(VQmtPreparedBlocksTest, BlocksAlikeShareOneTextWithTheirOwnPositions)
{
    VQmtPreparedBlocks store(3u << 20);
    VQmtPreparedBlocks::OpenBlock open;
    const std::vector<std::string> lines(2000, std::string(200, 'z'));
    const std::vector<std::string> other = {"other", "lines"};
    // More than the limit holds, were each block written.
    std::vector<long> starts;
    for (long b = 0; b < 12; ++b)
        starts.push_back(b * 1000000000L + 1);
    for (const long start : starts)
        Prepare(store, open, start, lines);
    Prepare(store, open, 60000000000001L, other);
    // The same text, its second line nearer the first.
    store.Open(70000000000001L);
    open.Begin(70000000000001L);
    for (size_t i = 0; i < lines.size(); ++i)
        open.Add(lines[i].data(), static_cast<int>(lines[i].size()), 70000000000001L + (i == 1 ? 5 : i * 100000L),
                 nullptr, 0);
    store.Close(open, open.mUsable);
    for (const long start : starts) {
        const VQmtPreparedBlocks::PreparedBlock* ready = store.Ready(start);
        ASSERT_NE(ready, nullptr) << start;
        ExpectBlock(*ready, lines, start);
        EXPECT_EQ(ready->mText, store.Ready(starts[0])->mText);
    }
    const VQmtPreparedBlocks::PreparedBlock* shifted = store.Ready(70000000000001L);
    ASSERT_NE(shifted, nullptr);
    EXPECT_NE(shifted->mText, store.Ready(starts[0])->mText);
    EXPECT_EQ(shifted->mPieces[1].second + shifted->mPieceShift, 70000000000006L);
    ExpectBlock(*store.Ready(60000000000001L), other, 60000000000001L);
    VQmtPreparedBlocks::PreparedBlock taken;
    for (const long start : starts)
        ASSERT_TRUE(store.Take(start, taken));
    ASSERT_TRUE(store.Take(60000000000001L, taken));
    ASSERT_TRUE(store.Take(70000000000001L, taken));
    // Empty: the first text is written anew (the bytes left where it was
    // are free room now), then another text, written in that room.
    const std::vector<std::string> third(2000, std::string(200, 'w'));
    Prepare(store, open, 80000000000001L, lines);
    Prepare(store, open, 90000000000001L, third);
    ExpectBlock(*store.Ready(80000000000001L), lines, 80000000000001L);
    ExpectBlock(*store.Ready(90000000000001L), third, 90000000000001L);
}

// Blocks taken give their room back before the store empties, as a level
// is read: a store whose limit holds five large blocks prepares more (those
// nested in the blocks taken, say) while blocks prepared before them wait.
// A text that blocks alike share stays whole while one of them is held.
TEST(VQmtPreparedBlocksTest, BlocksTakenGiveTheirRoomBackBeforeTheStoreEmpties)
{
    VQmtPreparedBlocks store(3u << 20);
    VQmtPreparedBlocks::OpenBlock open;
    // About 520 KB each, text and pieces.
    const auto linesOf = [](long b) { return LinesOfBlock(b, 2400); };
    const auto startOf = [](long b) { return b * 1000000000L + 1; };
    const std::vector<std::string> alike(300, std::string(100, 'a'));
    const long alikeA = startOf(0) + 100000000L;
    const long alikeB = startOf(0) + 200000000L;
    Prepare(store, open, startOf(0), linesOf(0));
    Prepare(store, open, alikeA, alike);
    Prepare(store, open, alikeB, alike);
    for (long b = 1; b < 6; ++b)
        Prepare(store, open, startOf(b), linesOf(b));
    ASSERT_NE(store.Ready(alikeB), nullptr);
    EXPECT_EQ(store.Ready(alikeB)->mText, store.Ready(alikeA)->mText);
    EXPECT_NE(store.Ready(startOf(4)), nullptr);
    EXPECT_EQ(store.Ready(startOf(5)), nullptr);
    VQmtPreparedBlocks::PreparedBlock taken;
    ASSERT_TRUE(store.Take(startOf(0), taken));
    ExpectBlock(taken, linesOf(0), startOf(0));
    ASSERT_TRUE(store.Take(alikeA, taken));
    ExpectBlock(taken, alike, alikeA);
    // Taken in order, each block makes room for one more.
    std::vector<long> waiting = {1, 2, 3, 4};
    for (long next = 6; next < 30; ++next) {
        SCOPED_TRACE(next);
        Prepare(store, open, startOf(next), linesOf(next));
        ASSERT_NE(store.Ready(startOf(next)), nullptr);
        waiting.push_back(next);
        ASSERT_NE(store.Ready(alikeB), nullptr);
        ExpectBlock(*store.Ready(alikeB), alike, alikeB);
        ASSERT_TRUE(store.Take(startOf(waiting.front()), taken));
        ExpectBlock(taken, linesOf(waiting.front()), startOf(waiting.front()));
        waiting.erase(waiting.begin());
    }
    ASSERT_TRUE(store.Take(alikeB, taken));
    ExpectBlock(taken, alike, alikeB);
}

} // namespace
