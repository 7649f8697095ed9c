// The walk of held ASCII lines sixty-four bytes at a time, both ways it
// notes bytes, against a walk of one byte at a time: where each line's text
// starts and ends, how long it is, and which lines it leaves to its caller.
#include "vqmtio/fieldstream/VQmtHeldLineScan.h"

#include "vqmtio/fieldstream/VChainedFile.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace {

using Line = VQmtHeldLineScan::Line;

bool IsBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\v' || c == '\f';
}

bool Stops(char c)
{
    return c == 0 || c == '\n' || c == '\r' || c == '{' || c == '}';
}

// One byte at a time: the lines the walk answers for.
std::vector<Line> WalkByBytes(const std::string& bytes, int size, int most)
{
    std::vector<Line> lines;
    const size_t held = bytes.size();
    const size_t limit = static_cast<size_t>(size - 1);
    size_t from = 0;
    while (static_cast<int>(lines.size()) < most && from < held) {
        const char* line = bytes.data() + from;
        const size_t left = held - from;
        const size_t last = std::min(left, limit);
        size_t first = 0;
        while (first < last && IsBlank(line[first]))
            ++first;
        size_t stop = first;
        while (stop < last && !Stops(line[stop]))
            ++stop;
        // Only what lies in whole sixty-four bytes from the line's start is
        // walked.
        if (stop >= last || stop >= left / 64 * 64 || (line[stop] != '\n' && line[stop] != '\r'))
            break;
        const long length = VChainedFile::HeldLineLength(line, left, size, stop);
        if (length <= 0)
            break;
        lines.push_back({static_cast<int>(first), static_cast<int>(stop), static_cast<int>(length)});
        from += static_cast<size_t>(length);
    }
    return lines;
}

std::vector<Line> Walked(bool narrow, const std::string& bytes, int size, int most)
{
    std::vector<Line> lines(static_cast<size_t>(most));
    const int count = narrow ? VQmtHeldLineScan::WalkLinesNarrow(bytes.data(), bytes.size(), size, lines.data(), most)
                             : VQmtHeldLineScan::WalkLines(bytes.data(), bytes.size(), size, lines.data(), most);
    lines.resize(static_cast<size_t>(count));
    return lines;
}

std::string Describe(const std::vector<Line>& lines)
{
    std::string text;
    for (const Line& line : lines)
        text += "(" + std::to_string(line.mSkip) + "," + std::to_string(line.mEnd) + "," +
                std::to_string(line.mLength) + ")";
    return text;
}

// Padding to make the bytes held run past the lines, so that they lie in
// whole sixty-four bytes.
const std::string kPad(128, 'x');

TEST(VQmtHeldLineScanTest, LinesAsTheirTextStartsAndEnds)
{
    const std::string nul(1, '\0');
    const struct
    {
        const char* mName;
        std::string mBytes;
        int mSize;
        std::vector<Line> mLines;
    } cases[] = {
        {"indented by each blank", "  \t\v\fa: 1\n" + kPad, 6144, {{5, 9, 10}}},
        {"line feed, CR LF, lone CR", "a\nbb\r\nccc\rd\n" + kPad, 6144, {{0, 1, 2}, {0, 2, 4}, {0, 3, 4}, {0, 1, 2}}},
        {"blank and empty lines", "\n    \n\r\n" + kPad, 6144, {{0, 0, 1}, {4, 4, 5}, {0, 0, 2}}},
        {"a brace in a comment stops it", "  ; {not a brace}\n" + kPad, 6144, {}},
        {"a brace stops the walk", "a: 1\n  Block: {\nb: 2\n" + kPad, 6144, {{0, 4, 5}}},
        {"a closing brace too", "a: 1\n}\n" + kPad, 6144, {{0, 4, 5}}},
        {"a zero byte stops it", "a: 1\nb" + nul + "c\n" + kPad, 6144, {{0, 4, 5}}},
        {"a line across sixty-four bytes", std::string(70, ' ') + "value\n" + kPad, 6144, {{70, 75, 76}}},
        {"a quote is no stop", "Name: \"a{b\"\n" + kPad, 6144, {}},
        {"bytes past the ASCII range", "\xFB\x8B\xAD: \xFD\n" + kPad, 6144, {{0, 6, 7}}},
        // A line as long as a piece allows is left to the caller, one
        // shorter is walked, and a CR LF that does not fit counts the CR.
        {"a line as long as a piece", std::string(40, 'a') + "\n" + kPad, 41, {}},
        {"one byte shorter", std::string(39, 'a') + "\n" + kPad, 41, {{0, 39, 40}}},
        {"CR LF at the piece end", std::string(39, 'a') + "\r\n" + kPad, 41, {{0, 39, 40}, {0, 0, 1}}},
        // What is held ends in the line, or the line ends in the last
        // partial sixty-four bytes held.
        {"held ends inside the line", "a: 1\nbbbb", 6144, {}},
        {"the line ends past whole sixty-four", std::string(60, 'a') + "\n" + std::string(10, 'b') + "\n", 6144,
         {{0, 60, 61}}},
    };
    for (const auto& entry : cases) {
        SCOPED_TRACE(entry.mName);
        ASSERT_EQ(Describe(WalkByBytes(entry.mBytes, entry.mSize, 64)), Describe(entry.mLines));
        for (const bool narrow : {false, true}) {
            SCOPED_TRACE(narrow ? "sixteen at a time" : "as chosen");
            EXPECT_EQ(Describe(Walked(narrow, entry.mBytes, entry.mSize, 64)), Describe(entry.mLines));
        }
    }
}

// Random lines of the bytes that matter (each blank and stop, bytes whose
// halves match a blank's or a stop's, quotes and comments) against the
// walk of one byte at a time.
TEST(VQmtHeldLineScanTest, RandomLinesAsByteByByte)
{
    const std::string alphabet = std::string("  \t\v\f\n\r{}\";ax:,|+)pz\x80\x8B\xFB\xFD", 24) + std::string(1, '\0');
    std::mt19937 random(20261231);
    for (int round = 0; round < 3000; ++round) {
        std::string bytes;
        const int lines = static_cast<int>(random() % 12);
        for (int i = 0; i < lines; ++i) {
            bytes.append(random() % 3 == 0 ? random() % 80 : random() % 6, ' ');
            const int length = static_cast<int>(random() % 90);
            for (int k = 0; k < length; ++k)
                bytes += random() % 4 == 0 ? alphabet[random() % alphabet.size()] : 'a';
            bytes += random() % 5 == 0 ? "\r\n" : random() % 7 == 0 ? "\r" : "\n";
        }
        const int size = random() % 4 == 0 ? 2 + static_cast<int>(random() % 120) : 6144;
        const int most = 1 + static_cast<int>(random() % 16);
        const std::vector<Line> expected = WalkByBytes(bytes, size, most);
        SCOPED_TRACE(round);
        EXPECT_EQ(Describe(Walked(false, bytes, size, most)), Describe(expected));
        EXPECT_EQ(Describe(Walked(true, bytes, size, most)), Describe(expected));
    }
}

} // namespace
