/*
 * Keeps a counted, zero-terminated byte string whose buffer is either a heap block or one of two
 * shared one-byte texts, one for the empty state and one for the error state. Assignments and
 * joins detach the old buffer, fill a new one and only then free the old, so a source may lie
 * inside the string being changed. A failed allocation or a null text puts the string in the error
 * state, which copies, joins and appends pass on. Length counts zero bytes too, while comparing
 * and searching stop at the first one.
 */
#include "base/core/VString.h"

#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <strings.h>

#include "base/core/VMemoryAllocator.h"

// Both shared texts hold one zero byte, so they read alike as C text and are told apart by address
// alone. They must never be written or freed.
char VString::ksNilString[1] = {0};
char VString::ksErrorString[1] = {0};
// Stands in for the character that the writable operator[] cannot find; it is shared by the
// strings.
char VString::lsDummyBuffer = 0;
VMemoryAllocator* VString::mMemoryPool = nullptr;

namespace {
// Deletes the string allocator still present when the library unloads.
struct StringAllocatorCleanup
{
    ~StringAllocatorCleanup() { VString::AllocatorRelease(); }
} sStringAllocatorCleanup;

// Lets the comparisons and the replacement treat a null text as the empty one.
const char* OrEmpty(const char* pText)
{
    return pText ? pText : "";
}

bool IsBlank(char pChar)
{
    // isspace is defined for unsigned char values and EOF only, so a negative char must be
    // converted first.
    return isspace(static_cast<unsigned char>(pChar)) != 0;
}
} // namespace

//
// Allocator
//

VMemoryAllocator* VString::AllocatorGet()
{
    // Made on first need, and made again if a string asks for memory after AllocatorRelease has
    // cleared the pointer.
    if (!mMemoryPool)
        mMemoryPool = new VMemoryAllocator();
    return mMemoryPool;
}

void VString::AllocatorPurge()
{
    if (mMemoryPool)
        mMemoryPool->Purge();
}

void VString::AllocatorRelease()
{
    if (mMemoryPool) {
        mMemoryPool->Purge();
        delete mMemoryPool;
        mMemoryPool = nullptr;
    }
}

//
// Buffer management
//

bool VString::IsOK() const
{
    return mBuffer != ksErrorString;
}

// True when the buffer came from the allocator; only such a buffer may be freed.
bool VString::HasHeapBuffer() const
{
    return mBuffer != ksNilString && mBuffer != ksErrorString;
}

void VString::FreeHeap(char* pBuffer)
{
    if (pBuffer)
        AllocatorGet()->Free(pBuffer);
}

// Overwrites the fields without freeing anything, so it fits a new object or one whose buffer has
// just been handed over.
void VString::Init()
{
    mBuffer = ksNilString;
    mLength = 0;
    mCapacity = 0;
}

// Frees nothing itself: it hands the heap buffer to the caller, who must pass it to FreeHeap, and
// leaves the string empty. A shared text is handed over as null, which FreeHeap ignores.
void VString::FreeBuffer(char*& pOld)
{
    pOld = HasHeapBuffer() ? mBuffer : nullptr;
    Init();
}

void VString::FreeBuffer()
{
    char* lOld = nullptr;
    FreeBuffer(lOld);
    FreeHeap(lOld);
}

// Gives the string a fresh buffer of exactly pCount bytes plus the terminator; the bytes
// themselves are left unset for the caller to fill. The old buffer comes back through pOld even on
// failure, when the string ends in the error state with length 0. A count of 0 succeeds on the
// shared empty text, which must not be written.
bool VString::AllocBuffer(size_t pCount, char*& pOld)
{
    FreeBuffer(pOld);
    if (pCount == 0)
        return true;
    char* lBuffer = nullptr;
    // For SIZE_MAX the + 1 for the terminator would wrap to 0, so that count is treated as a
    // failed allocation.
    if (pCount < SIZE_MAX)
        lBuffer = static_cast<char*>(AllocatorGet()->Malloc(pCount + 1));
    if (!lBuffer) {
        mBuffer = ksErrorString;
        return false;
    }
    lBuffer[pCount] = 0;
    mBuffer = lBuffer;
    mLength = pCount;
    mCapacity = pCount;
    return true;
}

// Frees the old text before returning, so it suits callers whose source is not in this string; the
// others go through AssignCopy or ConcatCopy.
bool VString::AllocBuffer(size_t pCount)
{
    char* lOld = nullptr;
    bool lResult = AllocBuffer(pCount, lOld);
    FreeHeap(lOld);
    return lResult;
}

// The old buffer lives until the bytes are copied, so pText may point into this very string. pText
// is not read when the count is 0.
bool VString::AssignCopy(size_t pCount, const char* pText)
{
    char* lOld = nullptr;
    bool lResult = AllocBuffer(pCount, lOld);
    if (lResult && pCount > 0)
        memcpy(mBuffer, pText, pCount);
    FreeHeap(lOld);
    return lResult;
}

bool VString::ConcatCopy(size_t pFirstCount, const char* pFirst, size_t pSecondCount, const char* pSecond)
{
    char* lOld = nullptr;
    bool lResult;
    // The sum of the two counts would wrap around, so the string goes straight to the error state,
    // as after a failed allocation.
    if (pFirstCount > SIZE_MAX - pSecondCount) {
        FreeBuffer(lOld);
        mBuffer = ksErrorString;
        lResult = false;
    } else {
        lResult = AllocBuffer(pFirstCount + pSecondCount, lOld);
        if (lResult) {
            if (pFirstCount > 0)
                memcpy(mBuffer, pFirst, pFirstCount);
            if (pSecondCount > 0)
                memcpy(mBuffer + pFirstCount, pSecond, pSecondCount);
        }
    }
    // The sources may live in the old buffer: free it only now.
    FreeHeap(lOld);
    return lResult;
}

// Appends pCount bytes, reusing spare room where it can. The error state sticks: a later append
// returns false and changes nothing, so a series of appends needs checking only at its end.
bool VString::ConcatInPlace(size_t pCount, const char* pText)
{
    if (!IsOK())
        return false;
    if (pCount == 0)
        return true;
    // Length never exceeds capacity, so the subtraction cannot wrap. A shared text has both at 0,
    // so no append of one byte or more gets in here and writes to it.
    if (pCount <= mCapacity - mLength) {
        // pText may lie in this buffer, hence memmove. The terminator is written last, since the
        // copy covers the old one.
        memmove(mBuffer + mLength, pText, pCount);
        mLength += pCount;
        mBuffer[mLength] = 0;
        return true;
    }
    // A long text that grows by appends keeps half its length as room, so
    // that a run of appends copies each byte a bounded number of times
    // instead of the whole text at every append (a message log of n lines
    // costs O(n), not O(n^2)). Short texts, and copies and concatenations,
    // keep their exact size.
    const size_t kRoomFrom = 256;
    // Appending 100 bytes to 200 gives 300, which passes 256, so the capacity becomes 300 + 150 =
    // 450 and the next 150 bytes need no allocation. The last test keeps one and a half times the
    // new length, plus the terminator, within size_t. A first append to an empty string is kept
    // exact whatever its length.
    if (mLength == 0 || mLength + pCount < kRoomFrom || pCount > (SIZE_MAX - 1) / 3 - mLength)
        return ConcatCopy(mLength, mBuffer, pCount, pText);
    const size_t lLength = mLength + pCount;
    const size_t lCapacity = lLength + lLength / 2;
    char* lBuffer = static_cast<char*>(AllocatorGet()->Malloc(lCapacity + 1));
    // The larger block was refused but the old text is still whole, so the exact size is tried
    // before giving up.
    if (!lBuffer)
        return ConcatCopy(mLength, mBuffer, pCount, pText);
    memcpy(lBuffer, mBuffer, mLength);
    memcpy(lBuffer + mLength, pText, pCount);
    lBuffer[lLength] = 0;
    // The appended text may live in the old buffer: free it only now.
    FreeHeap(mBuffer);
    mBuffer = lBuffer;
    mLength = lLength;
    mCapacity = lCapacity;
    return true;
}

// Serves Left, Right and Mid. A start equal to the length gives an empty string, a start beyond it
// gives the error state, and a count that runs past the end is cut to what is there.
bool VString::AllocCopy(VString& pDestination, size_t pCount, size_t pStart) const
{
    if (pStart > mLength || !IsOK()) {
        pDestination.Invalidate();
        return false;
    }
    if (pCount > mLength - pStart)
        pCount = mLength - pStart;
    // When the destination is this string, the piece is built in a temporary and swapped in, so
    // that the source stays unchanged while it is read.
    if (&pDestination == this) {
        VString lCopy;
        bool lResult = lCopy.AssignCopy(pCount, mBuffer + pStart);
        pDestination.Swap(lCopy);
        return lResult;
    }
    return pDestination.AssignCopy(pCount, mBuffer + pStart);
}

void VString::AssignFormatted(const char* pFormat, double pValue)
{
    char lSmall[64];
    // snprintf returns the full length the text needs even when it was cut. With %f, 1.5 needs 8
    // characters and fits, while 1e300 needs 301 digits, a point and 6 decimals, 308 in all, and
    // takes the second pass below.
    int lNeeded = snprintf(lSmall, sizeof(lSmall), pFormat, pValue);
    if (lNeeded < 0) {
        Invalidate();
        return;
    }
    // Strictly less, because the terminator takes one of the 64 bytes.
    if (static_cast<size_t>(lNeeded) < sizeof(lSmall)) {
        AssignCopy(static_cast<size_t>(lNeeded), lSmall);
        return;
    }
    // Large values print long: format straight into an exact buffer.
    if (AllocBuffer(static_cast<size_t>(lNeeded)))
        snprintf(mBuffer, static_cast<size_t>(lNeeded) + 1, pFormat, pValue);
}

void VString::AssignFormatted(int pValue)
{
    char lText[32];
    int lCount = snprintf(lText, sizeof(lText), "%d", pValue);
    AssignCopy(static_cast<size_t>(lCount), lText);
}

//
// Construction and lifetime
//

VString::VString()
{
    Init();
}

VString::VString(const char* pText)
{
    // The fields must be set before any assignment, because AllocBuffer looks at mBuffer to decide
    // whether there is an old buffer to free.
    Init();
    if (pText)
        AssignCopy(strlen(pText), pText);
    else
        mBuffer = ksErrorString;
}

// Takes exactly pCount bytes without looking for a terminator, so zero bytes are kept and pText
// must really have that many.
VString::VString(const char* pText, size_t pCount)
{
    Init();
    if (pText)
        AssignCopy(pCount, pText);
    else
        mBuffer = ksErrorString;
}

VString::VString(char pChar, size_t pCount)
{
    Init();
    if (AllocBuffer(pCount) && pCount > 0)
        memset(mBuffer, pChar, pCount);
}

VString::VString(int pValue)
{
    Init();
    AssignFormatted(pValue);
}

VString::VString(float pValue)
{
    Init();
    AssignFormatted("%f", static_cast<double>(pValue));
}

VString::VString(double pValue)
{
    Init();
    AssignFormatted("%f", pValue);
}

// A copy gets the exact size, without the spare room of the source, and a copy of an error string
// is an error string too.
VString::VString(const VString& pOther)
{
    Init();
    if (pOther.IsOK())
        AssignCopy(pOther.mLength, pOther.mBuffer);
    else
        mBuffer = ksErrorString;
}

VString::VString(VString&& pOther) noexcept
{
    Init();
    // Leaves the source as a valid empty string and allocates nothing.
    Swap(pOther);
}

VString::~VString()
{
    FreeBuffer();
}

VString* VString::Create()
{
    return new VString();
}

// Passes an existing string through unchanged and makes one only for null; a new one is released
// with Destroy.
VString* VString::Create(VString* pString)
{
    return pString ? pString : new VString();
}

void VString::Destroy(VString* pString)
{
    delete pString;
}

// Returns the pointer the caller may go on using, or null once the string is deleted. Only the
// first byte is tested, so an error string, or one that begins with a zero byte, is deleted as
// well.
VString* VString::DestroyIfEmpty(VString* pString)
{
    if (!pString)
        return nullptr;
    if (pString->mBuffer[0] != 0)
        return pString;
    delete pString;
    return nullptr;
}

VString* VString::StringOrEmpty(VString* pString)
{
    if (pString)
        return pString;
    // One object is shared by the callers that pass null, so it must be neither deleted nor
    // changed: a change would show up for the next caller.
    static VString vStringEmpty;
    return &vStringEmpty;
}

VString& VString::Empty()
{
    FreeBuffer();
    return *this;
}

void VString::Invalidate()
{
    FreeBuffer();
    mBuffer = ksErrorString;
}

// Exchanges only pointers and counts, so it cannot fail. The shared texts may change hands too, as
// they belong to no single string.
void VString::Swap(VString& pOther)
{
    if (&pOther == this)
        return;
    char* lBuffer = mBuffer;
    size_t lLength = mLength;
    size_t lCapacity = mCapacity;
    mBuffer = pOther.mBuffer;
    mLength = pOther.mLength;
    mCapacity = pOther.mCapacity;
    pOther.mBuffer = lBuffer;
    pOther.mLength = lLength;
    pOther.mCapacity = lCapacity;
}

//
// Assignment and append
//

VString& VString::operator=(const VString& pOther)
{
    if (&pOther == this)
        return *this;
    if (!pOther.IsOK())
        Invalidate();
    else
        AssignCopy(pOther.mLength, pOther.mBuffer);
    return *this;
}

VString& VString::operator=(VString&& pOther) noexcept
{
    if (&pOther != this) {
        // The old text is freed first, so that the swap leaves pOther empty and not holding it.
        FreeBuffer();
        Swap(pOther);
    }
    return *this;
}

VString& VString::operator=(const char* pText)
{
    if (!pText)
        Invalidate();
    else
        AssignCopy(strlen(pText), pText);
    return *this;
}

// A zero char is stored like any other: the length becomes 1, though the text compares equal to
// the empty one.
VString& VString::operator=(char pChar)
{
    AssignCopy(1, &pChar);
    return *this;
}

VString& VString::operator=(int pValue)
{
    AssignFormatted(pValue);
    return *this;
}

VString& VString::operator=(float pValue)
{
    AssignFormatted("%f", static_cast<double>(pValue));
    return *this;
}

VString& VString::operator=(double pValue)
{
    AssignFormatted("%f", pValue);
    return *this;
}

// Copies at most pCount characters and stops at an earlier terminator, unlike the constructor with
// a count, which takes the bytes as they are.
VString& VString::Copy(size_t pCount, const char* pText)
{
    if (!pText)
        Invalidate();
    else
        AssignCopy(strnlen(pText, pCount), pText);
    return *this;
}

VString& VString::operator+=(const char* pText)
{
    return Append(pText);
}

VString& VString::Append(const char* pText)
{
    if (!pText)
        Invalidate();
    else
        ConcatInPlace(strlen(pText), pText);
    return *this;
}

// Appends at most pCount characters, fewer if a terminator comes first. A null text or a count of
// 0 puts the string in the error state.
VString& VString::AppendN(const char* pText, size_t pCount)
{
    if (!pText || pCount == 0)
        Invalidate();
    else
        ConcatInPlace(strnlen(pText, pCount), pText);
    return *this;
}

VString& VString::operator+=(char pChar)
{
    ConcatInPlace(1, &pChar);
    return *this;
}

VString& VString::operator+=(const VString& pOther)
{
    if (!pOther.IsOK())
        Invalidate();
    else
        ConcatInPlace(pOther.mLength, pOther.mBuffer);
    return *this;
}

VString& VString::operator+=(int pValue)
{
    return *this += VString(pValue);
}

VString& VString::operator+=(float pValue)
{
    return *this += VString(pValue);
}

VString& VString::operator+=(double pValue)
{
    return *this += VString(pValue);
}

//
// Concatenation
//

VString operator+(const VString& pLeft, const VString& pRight)
{
    VString lResult;
    if (!pLeft.IsOK() || !pRight.IsOK())
        lResult.Invalidate();
    else
        lResult.ConcatCopy(pLeft.mLength, pLeft.mBuffer, pRight.mLength, pRight.mBuffer);
    return lResult;
}

VString operator+(const VString& pLeft, const char* pRight)
{
    return pLeft + VString(pRight);
}

VString operator+(const char* pLeft, const VString& pRight)
{
    return VString(pLeft) + pRight;
}

VString operator+(const VString& pLeft, char pRight)
{
    // The char is passed as a text of one byte, so '7' adds the character itself; the int overload
    // would add the digits of its code, 55.
    return pLeft + VString(&pRight, 1);
}

VString operator+(const VString& pLeft, int pRight)
{
    return pLeft + VString(pRight);
}

VString operator+(const VString& pLeft, float pRight)
{
    return pLeft + VString(pRight);
}

VString operator+(const VString& pLeft, double pRight)
{
    return pLeft + VString(pRight);
}

//
// Comparison
//

int VString::Compare(const char* pText) const
{
    return strcmp(mBuffer, OrEmpty(pText));
}

int VString::CompareNoCase(const char* pText) const
{
    return strcasecmp(mBuffer, OrEmpty(pText));
}

bool operator==(const VString& pLeft, const VString& pRight)
{
    return pLeft.Compare(pRight) == 0;
}
bool operator!=(const VString& pLeft, const VString& pRight)
{
    return pLeft.Compare(pRight) != 0;
}
bool operator<(const VString& pLeft, const VString& pRight)
{
    return pLeft.Compare(pRight) < 0;
}
bool operator<=(const VString& pLeft, const VString& pRight)
{
    return pLeft.Compare(pRight) <= 0;
}
bool operator>(const VString& pLeft, const VString& pRight)
{
    return pLeft.Compare(pRight) > 0;
}
bool operator>=(const VString& pLeft, const VString& pRight)
{
    return pLeft.Compare(pRight) >= 0;
}
bool operator==(const VString& pLeft, const char* pRight)
{
    return pLeft.Compare(pRight) == 0;
}
bool operator!=(const VString& pLeft, const char* pRight)
{
    return pLeft.Compare(pRight) != 0;
}
bool operator<(const VString& pLeft, const char* pRight)
{
    return pLeft.Compare(pRight) < 0;
}
bool operator<=(const VString& pLeft, const char* pRight)
{
    return pLeft.Compare(pRight) <= 0;
}
bool operator>(const VString& pLeft, const char* pRight)
{
    return pLeft.Compare(pRight) > 0;
}
bool operator>=(const VString& pLeft, const char* pRight)
{
    return pLeft.Compare(pRight) >= 0;
}
bool operator==(const char* pLeft, const VString& pRight)
{
    return pRight.Compare(pLeft) == 0;
}
bool operator!=(const char* pLeft, const VString& pRight)
{
    return pRight.Compare(pLeft) != 0;
}
// The text on the left is compared from the right-hand string's side, so each ordering test is
// mirrored: left < right is asked as right > left.
bool operator<(const char* pLeft, const VString& pRight)
{
    return pRight.Compare(pLeft) > 0;
}
bool operator<=(const char* pLeft, const VString& pRight)
{
    return pRight.Compare(pLeft) >= 0;
}
bool operator>(const char* pLeft, const VString& pRight)
{
    return pRight.Compare(pLeft) < 0;
}
bool operator>=(const char* pLeft, const VString& pRight)
{
    return pRight.Compare(pLeft) <= 0;
}

//
// Access and search
//

char& VString::operator[](int pIndex)
{
    // A negative index turns into a very large one, -1 into 4294967295, and so falls into the
    // out-of-range case of the overload that does the work.
    return (*this)[static_cast<unsigned long>(static_cast<unsigned int>(pIndex))];
}
char& VString::operator[](unsigned int pIndex)
{
    return (*this)[static_cast<unsigned long>(pIndex)];
}
char& VString::operator[](long pIndex)
{
    return (*this)[static_cast<unsigned long>(pIndex)];
}

char& VString::operator[](unsigned long pIndex)
{
    if (pIndex < mLength)
        return mBuffer[pIndex];
    lsDummyBuffer = 0;
    return lsDummyBuffer;
}

char VString::operator[](int pIndex) const
{
    return (*this)[static_cast<unsigned long>(static_cast<unsigned int>(pIndex))];
}
char VString::operator[](unsigned int pIndex) const
{
    return (*this)[static_cast<unsigned long>(pIndex)];
}
char VString::operator[](long pIndex) const
{
    return (*this)[static_cast<unsigned long>(pIndex)];
}

char VString::operator[](unsigned long pIndex) const
{
    return pIndex < mLength ? mBuffer[pIndex] : 0;
}

// A start past the end is moved to the terminator, where a search for an ordinary character gives
// -1. Searching for the zero char finds the first zero byte, at the latest the terminator.
int VString::Find(char pChar, size_t pStart) const
{
    if (pStart > mLength)
        pStart = mLength;
    const char* lFound = strchr(mBuffer + pStart, pChar);
    return lFound ? static_cast<int>(lFound - mBuffer) : -1;
}

// A null pattern gives 0, not -1, and an empty pattern matches at the start position itself.
int VString::Find(const char* pPattern, size_t pStart) const
{
    if (!pPattern)
        return 0;
    if (pStart > mLength)
        pStart = mLength;
    const char* lFound = strstr(mBuffer + pStart, pPattern);
    return lFound ? static_cast<int>(lFound - mBuffer) : -1;
}

int VString::FindOneOf(const char* pSet, size_t pStart) const
{
    if (!pSet)
        return -1;
    if (pStart > mLength)
        pStart = mLength;
    const char* lFound = strpbrk(mBuffer + pStart, pSet);
    return lFound ? static_cast<int>(lFound - mBuffer) : -1;
}

int VString::ReverseFind(char pChar) const
{
    const char* lFound = strrchr(mBuffer, pChar);
    return lFound ? static_cast<int>(lFound - mBuffer) : -1;
}

bool VString::IsIn(char pChar, const char* pSet)
{
    // strchr would also find the terminator of the set, so a zero char is ruled out first.
    if (!pSet || pChar == 0)
        return false;
    return strchr(pSet, pChar) != nullptr;
}

// Counts runs of characters that are not delimiters, so neighbouring delimiters make no empty
// tokens: \",a,,b,\" has 2 tokens for \",\". With a null set, a text that is not empty is one
// token.
int VString::GetTokenCount(const char* pDelimiters) const
{
    if (!IsOK())
        return 0;
    int lCount = 0;
    bool lInToken = false;
    for (size_t i = 0; i < mLength; ++i) {
        bool lDelimiter = IsIn(mBuffer[i], pDelimiters);
        if (!lDelimiter && !lInToken)
            ++lCount;
        lInToken = !lDelimiter;
    }
    return lCount;
}

// For \",a,,b,\" and index 1, the scan takes \"a\" as token 0, skips two commas and returns the
// one byte at position 4, \"b\". An index out of range gives an empty string, not an error string.
VString VString::GetToken(int pIndex, const char* pDelimiters) const
{
    if (pIndex < 0 || pIndex >= GetTokenCount(pDelimiters))
        return VString();
    // Tokens are read from the text as a C string.
    const char* lText = mBuffer;
    size_t lEnd = strlen(lText);
    size_t i = 0;
    int lToken = 0;
    while (i < lEnd) {
        while (i < lEnd && IsIn(lText[i], pDelimiters))
            ++i;
        if (i >= lEnd)
            break;
        size_t lStart = i;
        while (i < lEnd && !IsIn(lText[i], pDelimiters))
            ++i;
        if (lToken == pIndex)
            return VString(lText + lStart, i - lStart);
        ++lToken;
    }
    // Reached when a zero byte in the text hides tokens that GetTokenCount, which goes by the
    // length, has counted.
    return VString();
}

//
// Editing and derived strings
//

bool VString::ReplaceAll(char pFrom, char pTo)
{
    bool lReplaced = false;
    for (size_t i = 0; i < mLength; ++i) {
        if (mBuffer[i] == pFrom) {
            mBuffer[i] = pTo;
            lReplaced = true;
        }
    }
    return lReplaced;
}

// Replaces the first match at or after pStart and no other: in \"abcabc\" with start 2, \"b\" to
// \"XY\" matches at 4 and gives \"abcaXYc\". With a null pattern nothing is searched and the
// replacement goes in at position 0, whatever pStart is. A null replacement removes the match.
bool VString::FindAndReplace(const char* pPattern, const char* pReplacement, size_t pStart)
{
    // Matches past this position are not replaced.
    const size_t kLastPosition = 4095;
    size_t lPosition = 0;
    size_t lPatternLength = 0;
    if (pPattern) {
        int lFound = Find(pPattern, pStart);
        // A match at 4095 is still replaced; one at 4096 leaves the text as it is and returns
        // false.
        if (lFound < 0 || static_cast<size_t>(lFound) > kLastPosition)
            return false;
        lPosition = static_cast<size_t>(lFound);
        lPatternLength = strlen(pPattern);
    }
    const char* lReplacement = OrEmpty(pReplacement);
    size_t lReplacementLength = strlen(lReplacement);
    size_t lRestStart = lPosition + lPatternLength;
    size_t lRestLength = lRestStart < mLength ? mLength - lRestStart : 0;

    // The result is built whole (not cut at a fixed buffer size), then read
    // up to its first zero byte.
    VString lResult;
    lResult.ConcatCopy(lPosition, mBuffer, lReplacementLength, lReplacement);
    lResult.ConcatInPlace(lRestLength, mBuffer + lRestStart);
    if (!lResult.IsOK()) {
        Invalidate();
        return true;
    }
    AssignCopy(strlen(lResult.mBuffer), lResult.mBuffer);
    return true;
}

VString VString::Left(size_t pCount) const
{
    VString lResult;
    AllocCopy(lResult, pCount, 0);
    return lResult;
}

VString VString::Right(size_t pCount) const
{
    VString lResult;
    // Asking for more than there is gives the whole text; without this case mLength - pCount would
    // wrap.
    if (pCount >= mLength)
        AllocCopy(lResult, mLength, 0);
    else
        AllocCopy(lResult, pCount, mLength - pCount);
    return lResult;
}

VString VString::Mid(size_t pStart) const
{
    VString lResult;
    // A start beyond the end is passed on so that AllocCopy reports it: Mid(3) of \"abc\" is
    // empty, Mid(4) is an error string.
    AllocCopy(lResult, pStart <= mLength ? mLength - pStart : 0, pStart);
    return lResult;
}

VString VString::Mid(size_t pStart, size_t pCount) const
{
    VString lResult;
    AllocCopy(lResult, pCount, pStart);
    return lResult;
}

// Converts byte by byte under the current C locale, so the length stays the same; an error string
// comes back as one.
VString VString::Upper() const
{
    VString lResult(*this);
    for (size_t i = 0; i < lResult.mLength; ++i)
        lResult.mBuffer[i] = static_cast<char>(toupper(static_cast<unsigned char>(lResult.mBuffer[i])));
    return lResult;
}

VString VString::Lower() const
{
    VString lResult(*this);
    for (size_t i = 0; i < lResult.mLength; ++i)
        lResult.mBuffer[i] = static_cast<char>(tolower(static_cast<unsigned char>(lResult.mBuffer[i])));
    return lResult;
}

VString VString::Reverse() const
{
    VString lResult(*this);
    // j is one past the upper byte, so nothing is subtracted from a length of 0. For \"abcd\" the
    // pairs 0 and 3, then 1 and 2, are swapped. Bytes are reversed, not multi-byte characters.
    for (size_t i = 0, j = lResult.mLength; i + 1 < j; ++i, --j) {
        char lChar = lResult.mBuffer[i];
        lResult.mBuffer[i] = lResult.mBuffer[j - 1];
        lResult.mBuffer[j - 1] = lChar;
    }
    return lResult;
}

VString VString::Pad(PaddingType pType, size_t pWidth, char pFill) const
{
    // The result is never wider than pWidth: a longer text is cut to it here and returned without
    // fill.
    VString lResult = Left(pWidth);
    if (!lResult.IsOK() || lResult.mLength >= pWidth)
        return lResult;
    size_t lMissing = pWidth - lResult.mLength;
    size_t lFront = 0;
    switch (pType) {
    case eLeft:
        lFront = lMissing;
        break;
    case eRight:
        lFront = 0;
        break;
    case eBoth:
        // An odd remainder goes to the back: \"abc\" at width 6 lacks 3, so 1 goes in front and 2
        // behind.
        lFront = lMissing / 2;
        break;
    default:
        return lResult;
    }
    size_t lBack = lMissing - lFront;
    VString lPadded;
    // The text is shorter than pWidth, so pWidth is at least 1 and the buffer is a heap one that
    // may be written.
    if (lPadded.AllocBuffer(pWidth)) {
        memset(lPadded.mBuffer, pFill, lFront);
        memcpy(lPadded.mBuffer + lFront, lResult.mBuffer, lResult.mLength);
        memset(lPadded.mBuffer + lFront + lResult.mLength, pFill, lBack);
    }
    return lPadded;
}

VString VString::UnPad(PaddingType pType) const
{
    if (!IsOK())
        return *this;
    size_t lStart = 0;
    size_t lEnd = mLength;
    // The end is trimmed first, and each loop stops where the other bound stands, so a text of
    // blanks alone ends as an empty range.
    if (pType != eLeft)
        while (lEnd > lStart && IsBlank(mBuffer[lEnd - 1]))
            --lEnd;
    if (pType != eRight)
        while (lStart < lEnd && IsBlank(mBuffer[lStart]))
            ++lStart;
    return Mid(lStart, lEnd - lStart);
}

// Copies the runs between line ends and writes \"\\n\" for each \"\\r\\n\"; a lone \"\\r\" stays.
// An error string gives an empty result.
VString VString::ConvertToUnix() const
{
    VString lResult;
    if (!IsOK())
        return lResult;
    size_t p = 0;
    while (p < mLength) {
        size_t i = p;
        while (i + 1 < mLength && !(mBuffer[i] == '\r' && mBuffer[i + 1] == '\n'))
            ++i;
        // The scan came to the last byte, where no pair can begin; the rest is copied after the
        // loop.
        if (i + 1 >= mLength)
            break;
        lResult.ConcatInPlace(i - p, mBuffer + p);
        lResult.ConcatInPlace(1, "\n");
        p = i + 2;
    }
    if (p < mLength)
        lResult.ConcatInPlace(mLength - p, mBuffer + p);
    return lResult;
}

// Writes \"\\r\\n\" for each bare \"\\n\" and leaves existing pairs alone, so converting twice
// changes nothing more: \"a\\nb\\r\\n\" becomes \"a\\r\\nb\\r\\n\".
VString VString::ConvertToWindows() const
{
    VString lResult;
    if (!IsOK())
        return lResult;
    size_t p = 0;
    while (p < mLength) {
        const void* lFound = memchr(mBuffer + p, '\n', mLength - p);
        if (!lFound)
            break;
        size_t i = static_cast<size_t>(static_cast<const char*>(lFound) - mBuffer);
        // The test for 0 comes first, since a line feed at the very start has no byte before it to
        // look at.
        if (i == 0 || mBuffer[i - 1] != '\r') {
            lResult.ConcatInPlace(i - p, mBuffer + p);
            lResult.ConcatInPlace(2, "\r\n");
        } else {
            lResult.ConcatInPlace(i + 1 - p, mBuffer + p);
        }
        p = i + 1;
    }
    if (p < mLength)
        lResult.ConcatInPlace(mLength - p, mBuffer + p);
    return lResult;
}

// Writes one pReplacement for each UTF-8 lead byte together with the continuation bytes after it,
// and copies other bytes as they are. pSize includes the terminator, so a size of 4 holds at most
// 3 characters; longer text is cut.
void UTF8_to_ANSI(const char* pSource, char* pDestination, size_t pSize, char pReplacement)
{
    if (pSize == 0 || !pDestination)
        return;
    size_t lWritten = 0;
    const unsigned char* lSource = reinterpret_cast<const unsigned char*>(pSource ? pSource : "");
    while (*lSource && lWritten < pSize - 1) {
        if ((*lSource & 0xC0) == 0xC0) {
            pDestination[lWritten++] = pReplacement;
            ++lSource;
            // The terminating zero is not a continuation byte, so a sequence cut short at the end
            // of the text stops this loop too.
            while ((*lSource & 0xC0) == 0x80)
                ++lSource;
        } else {
            pDestination[lWritten++] = static_cast<char>(*lSource++);
        }
    }
    pDestination[lWritten] = 0;
}
