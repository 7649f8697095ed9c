/*
 * Trims names, finds where the number at their end begins and writes numbers as decimal text,
 * keeping no state between calls.
 */
#include "legacy/UniqueNameFunctions.h"

#include <cstdio>
#include <cstring>

const char* const mGExceptionString[3] = {".sd", ".mp", ".mpg"};
const int mGExceptionStringLentgh[3] = {3, 3, 4};

int UnSpaceBeginEndStringAndFindDigit(const char* pSource, std::string& pTarget, int& pDigitStart)
{
    const char* lText = pSource != nullptr ? pSource : "";
    while (*lText == ' ') {
        ++lText;
    }
    size_t lLength = strlen(lText);
    // A source of blanks only is already at its terminator here, so the length is 0 and the first
    // test stops a read before the text.
    while (lLength > 0 && lText[lLength - 1] == ' ') {
        --lLength;
    }
    pTarget.assign(lText, lLength);
    if (pTarget.empty()) {
        pTarget = "Default";
    }
    const int lSize = static_cast<int>(pTarget.size());
    int lStart = lSize;
    while (lStart > 0) {
        const unsigned char lChar = static_cast<unsigned char>(pTarget[static_cast<size_t>(lStart - 1)]);
        if (lChar > 127 || lChar < '0' || lChar > '9') {
            break;
        }
        --lStart;
    }
    pDigitStart = lStart;
    if (lStart < lSize && lStart >= 3) {
        // Tested in this order: ".mpg", ".mp", ".sd".
        const int lOrder[3] = {2, 1, 0};
        for (int k : lOrder) {
            const int lExceptionLength = mGExceptionStringLentgh[k];
            if (lStart >= lExceptionLength &&
                pTarget.compare(static_cast<size_t>(lStart - lExceptionLength), static_cast<size_t>(lExceptionLength),
                                mGExceptionString[k]) == 0) {
                // In "Clip.mp412" the digits begin at 7 with ".mp" just before them, so the start
                // becomes 8 and "12" is the number; in "Clip.mp4" it also becomes 8, the length,
                // meaning no number.
                pDigitStart = lStart + 1;
                break;
            }
        }
    }
    return lSize;
}

char* PutEndDigitString(char* pBuffer, int pPosition, int pNumber)
{
    char* lAt = pBuffer + pPosition;
    // Twelve bytes hold the longest 32-bit value, "-2147483648", and its terminator.
    snprintf(lAt, 12, "%d", pNumber);
    return lAt;
}

char* itoa(int pValue, char* pBuffer, int /*pBase*/)
{
    if (pBuffer != nullptr) {
        snprintf(pBuffer, 12, "%d", pValue);
    }
    return pBuffer;
}
