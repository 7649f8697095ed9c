#include "vqmtio/fieldstream/VQmtHeldLineScan.h"

#include "vqmtio/fieldstream/AsciiBlanks.h"
#include "vqmtio/fieldstream/VChainedFile.h"

#include <cstdint>

#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#define QMT_HELD_LINE_SCAN_WIDE 1
#endif

namespace {

// Bit k for byte k of sixty-four.
struct Notes
{
    uint64_t mNotBlank;
    uint64_t mStops;
};

// Sixteen bytes at a time.
struct NarrowNotes
{
    static Notes Note(const char* bytes)
    {
        uint64_t notBlank = 0;
        uint64_t stops = 0;
#if defined(__SSE2__)
        const __m128i zero = _mm_setzero_si128();
        const __m128i open = _mm_set1_epi8('{');
        const __m128i close = _mm_set1_epi8('}');
        for (int part = 0; part < 4; ++part) {
            const __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + part * 16));
            const __m128i ends = asciiblanks::LineEndsOf(chunk);
            const __m128i blanks = _mm_andnot_si128(ends, asciiblanks::BlanksOf(chunk));
            const __m128i stopping = _mm_or_si128(_mm_or_si128(ends, _mm_cmpeq_epi8(chunk, zero)),
                                                  _mm_or_si128(_mm_cmpeq_epi8(chunk, open), _mm_cmpeq_epi8(chunk, close)));
            notBlank |= static_cast<uint64_t>(~static_cast<unsigned int>(_mm_movemask_epi8(blanks)) & 0xFFFFu)
                        << (part * 16);
            stops |= static_cast<uint64_t>(static_cast<unsigned int>(_mm_movemask_epi8(stopping))) << (part * 16);
        }
#else
        for (int k = 0; k < 64; ++k) {
            const char c = bytes[k];
            const bool blank = c == ' ' || c == '\t' || c == '\v' || c == '\f';
            const bool stop = c == 0 || c == '\n' || c == '\r' || c == '{' || c == '}';
            notBlank |= static_cast<uint64_t>(!blank) << k;
            stops |= static_cast<uint64_t>(stop) << k;
        }
#endif
        return {notBlank, stops};
    }
};

#if defined(QMT_HELD_LINE_SCAN_WIDE)
// Thirty-two bytes at a time: each byte is sorted by its two halves, looked
// up in two tables of sixteen whose flags agree only for the bytes of a
// class. Flag 1: tab, vertical tab, form feed; flag 2: space; flag 4: zero
// byte, line feed, carriage return; flag 8: the braces. A byte is a blank
// when flag 1 or 2 is left, a stop when 4 or 8 is.
struct WideNotes
{
    __attribute__((target("avx2"))) static Notes Note(const char* bytes)
    {
        const __m256i byLow = _mm256_setr_epi8(6, 0, 0, 0, 0, 0, 0, 0, 0, 1, 4, 9, 1, 12, 0, 0, 6, 0, 0, 0, 0, 0, 0,
                                               0, 0, 1, 4, 9, 1, 12, 0, 0);
        const __m256i byHigh = _mm256_setr_epi8(5, 0, 2, 0, 0, 0, 0, 8, 0, 0, 0, 0, 0, 0, 0, 0, 5, 0, 2, 0, 0, 0, 0,
                                                8, 0, 0, 0, 0, 0, 0, 0, 0);
        const __m256i halves = _mm256_set1_epi8(0x0F);
        const __m256i blank = _mm256_set1_epi8(3);
        uint64_t notBlank = 0;
        uint64_t stops = 0;
        for (int part = 0; part < 2; ++part) {
            const __m256i chunk = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(bytes + part * 32));
            const __m256i low = _mm256_and_si256(chunk, halves);
            const __m256i high = _mm256_and_si256(_mm256_srli_epi16(chunk, 4), halves);
            const __m256i flags =
                _mm256_and_si256(_mm256_shuffle_epi8(byLow, low), _mm256_shuffle_epi8(byHigh, high));
            const __m256i notBlanks = _mm256_cmpeq_epi8(_mm256_and_si256(flags, blank), _mm256_setzero_si256());
            const __m256i stopping = _mm256_cmpgt_epi8(flags, blank);
            notBlank |= static_cast<uint64_t>(static_cast<uint32_t>(_mm256_movemask_epi8(notBlanks))) << (part * 32);
            stops |= static_cast<uint64_t>(static_cast<uint32_t>(_mm256_movemask_epi8(stopping))) << (part * 32);
        }
        return {notBlank, stops};
    }
};
#endif

// The lines walked, each from sixty-four bytes noted from its start on (most
// lines are shorter) by `Noter::Note`.
template <typename Noter>
inline int WalkWith(const char* bytes, size_t held, int size, VQmtHeldLineScan::Line* lines, int most)
{
    if (size <= 1)
        return 0;
    const size_t limit = static_cast<size_t>(size - 1);
    size_t from = 0;
    int count = 0;
    while (count < most && from < held) {
        const char* line = bytes + from;
        const size_t left = held - from;
        const size_t last = left < limit ? left : limit;
        size_t first = SIZE_MAX;
        size_t stop = SIZE_MAX;
        for (size_t at = 0; at + 64 <= left && at < last; at += 64) {
            const Notes notes = Noter::Note(line + at);
            uint64_t stops = notes.mStops;
            if (first == SIZE_MAX) {
                if (notes.mNotBlank == 0)
                    continue;
                // A stop is no blank either: the first byte that is none
                // comes first, and the stop is looked for from it on.
                const unsigned int offset = static_cast<unsigned int>(__builtin_ctzll(notes.mNotBlank));
                first = at + offset;
                stops &= ~0ull << offset;
            }
            if (stops != 0) {
                stop = at + static_cast<size_t>(__builtin_ctzll(stops));
                break;
            }
        }
        if (stop >= last || line[stop] == '{' || line[stop] == '}' || line[stop] == 0)
            break;
        const long length = VChainedFile::HeldLineLength(line, left, size, stop);
        if (length <= 0)
            break;
        lines[count++] = {static_cast<int>(first), static_cast<int>(stop), static_cast<int>(length)};
        from += static_cast<size_t>(length);
    }
    return count;
}

using WalkFunction = int (*)(const char*, size_t, int, VQmtHeldLineScan::Line*, int);

int WalkNarrowly(const char* bytes, size_t held, int size, VQmtHeldLineScan::Line* lines, int most)
{
    return WalkWith<NarrowNotes>(bytes, held, size, lines, most);
}

#if defined(QMT_HELD_LINE_SCAN_WIDE)
// Flattened: the walk and its notes are inlined into this function, which
// alone may use the wider vectors.
__attribute__((target("avx2"), flatten)) int WalkWidely(const char* bytes, size_t held, int size,
                                                        VQmtHeldLineScan::Line* lines, int most)
{
    return WalkWith<WideNotes>(bytes, held, size, lines, most);
}
#endif

WalkFunction ChooseWalk()
{
#if defined(QMT_HELD_LINE_SCAN_WIDE)
    __builtin_cpu_init();
    if (__builtin_cpu_supports("avx2"))
        return &WalkWidely;
#endif
    return &WalkNarrowly;
}

} // namespace

int VQmtHeldLineScan::WalkLines(const char* bytes, size_t held, int size, Line* lines, int most)
{
    static const WalkFunction walk = ChooseWalk();
    return walk(bytes, held, size, lines, most);
}

int VQmtHeldLineScan::WalkLinesNarrow(const char* bytes, size_t held, int size, Line* lines, int most)
{
    return WalkNarrowly(bytes, held, size, lines, most);
}
