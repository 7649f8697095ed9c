/*
 * Decodes one multi-byte character at a time with strict checks; the boundary search and the
 * validity test both walk the text through that decoder and step one byte wherever it returns 0.
 */
#include "base/core/Utf8Text.h"

size_t UTF8_Sequence(const char* pText, size_t pLength, uint32_t& pCodePoint)
{
    if (pText == nullptr || pLength == 0)
        return 0;
    const unsigned char* lText = reinterpret_cast<const unsigned char*>(pText);
    const unsigned char lLead = lText[0];
    size_t lCount = 0;
    uint32_t lValue = 0;
    uint32_t lLeast = 0;
    // C0 and C1 could only start overlong forms, and F5 upward would pass U+10FFFF, so neither is
    // accepted as a lead.
    if (lLead >= 0xC2 && lLead <= 0xDF) {
        lCount = 2;
        lValue = lLead & 0x1Fu;
        lLeast = 0x80;
    } else if (lLead >= 0xE0 && lLead <= 0xEF) {
        lCount = 3;
        lValue = lLead & 0x0Fu;
        lLeast = 0x800;
    } else if (lLead >= 0xF0 && lLead <= 0xF4) {
        lCount = 4;
        lValue = lLead & 0x07u;
        lLeast = 0x10000;
    } else {
        return 0;
    }
    if (pLength < lCount)
        return 0;
    for (size_t i = 1; i < lCount; ++i) {
        if ((lText[i] & 0xC0) != 0x80)
            return 0;
        // Each continuation byte adds six bits: E2 82 AC goes 0x2, 0x82, 0x20AC.
        lValue = (lValue << 6) | (lText[i] & 0x3Fu);
    }
    // The lead alone can't rule these out: E0 80 80 decodes to 0, below 0x800.
    if (lValue < lLeast || lValue > 0x10FFFF || (lValue >= 0xD800 && lValue <= 0xDFFF))
        return 0;
    pCodePoint = lValue;
    return lCount;
}

size_t UTF8_Boundary(const char* pText, size_t pLength, size_t pMost)
{
    size_t lAt = 0;
    while (lAt < pLength) {
        uint32_t lCodePoint = 0;
        const size_t lSequence = UTF8_Sequence(pText + lAt, pLength - lAt, lCodePoint);
        const size_t lNext = lAt + (lSequence > 0 ? lSequence : 1);
        // With bytes 61 C3 A9 and pMost 2, the second character would end at 3, so the result is
        // 1.
        if (lNext > pMost)
            break;
        lAt = lNext;
    }
    return lAt;
}

bool UTF8_IsWellFormed(const char* pText, size_t pLength)
{
    size_t lAt = 0;
    while (lAt < pLength) {
        uint32_t lCodePoint = 0;
        const size_t lSequence = UTF8_Sequence(pText + lAt, pLength - lAt, lCodePoint);
        if (lSequence == 0 && static_cast<unsigned char>(pText[lAt]) >= 0x80)
            return false;
        lAt += lSequence > 0 ? lSequence : 1;
    }
    return true;
}
