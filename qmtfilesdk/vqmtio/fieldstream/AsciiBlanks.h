#pragma once

// ASCII: the blanks of sixteen bytes at a time, as the line walks of the
// field lists take them: a space, tab, line feed, vertical tab, form feed or
// carriage return.
#if defined(__SSE2__)
#include <emmintrin.h>

namespace asciiblanks {

// 0xFF for each byte that is a blank.
inline __m128i BlanksOf(__m128i chunk)
{
    const __m128i fromTab = _mm_sub_epi8(chunk, _mm_set1_epi8('\t'));
    // The controls from tab to carriage return: 0 to 4 from tab.
    const __m128i controls = _mm_cmpeq_epi8(_mm_min_epu8(fromTab, _mm_set1_epi8('\r' - '\t')), fromTab);
    return _mm_or_si128(_mm_cmpeq_epi8(chunk, _mm_set1_epi8(' ')), controls);
}

// 0xFF for each byte that is a line feed or carriage return.
inline __m128i LineEndsOf(__m128i chunk)
{
    return _mm_or_si128(_mm_cmpeq_epi8(chunk, _mm_set1_epi8('\n')), _mm_cmpeq_epi8(chunk, _mm_set1_epi8('\r')));
}

} // namespace asciiblanks
#endif
