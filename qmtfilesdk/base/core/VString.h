#pragma once

#include <cstddef>

class VMemoryAllocator;

// The library's string of 8-bit characters.
//
// - The buffer's capacity equals the length after an assignment, a copy or
//   a concatenation. A text of 256 characters or more that grows by appends
//   keeps room for half its length again, so that appending n bytes in
//   pieces costs O(n); shorter texts grow to their exact size.
// - Every empty string shares one static buffer.
// - A second static buffer marks the error state (null source, failed
//   allocation, substring starting past the end). It reads as "" and survives
//   copies, appends and concatenations; any valid assignment leaves it.
// - Heap buffers come from the replaceable string allocator (AllocatorGet).
//
// Text is counted: counted constructions copy zero bytes too. Comparisons and
// searches read the buffer as a C string and stop at the first zero byte.
class VString
{
public:
    enum PaddingType
    {
        eRight = 0,
        eLeft = 1,
        eBoth = 2
    };

    VString();
    VString(const char* pText);                // null gives the error state
    VString(const char* pText, size_t pCount); // exactly pCount bytes
    VString(char pChar, size_t pCount);        // pCount copies of pChar
    explicit VString(int pValue);              // "%d"
    explicit VString(float pValue);            // "%f"
    explicit VString(double pValue);           // "%f"
    VString(const VString& pOther);
    VString(VString&& pOther) noexcept;
    ~VString();

    static VString* Create();
    static VString* Create(VString* pString);
    static void Destroy(VString* pString);
    static VString* DestroyIfEmpty(VString* pString);
    static VString* StringOrEmpty(VString* pString);

    void Init();
    VString& Empty();
    void Invalidate();
    void Swap(VString& pOther);

    // Access beyond the interface of the original class: length, state, text.
    size_t GetLen() const { return mLength; }
    size_t GetCapacity() const { return mCapacity; }
    bool IsEmpty() const { return mLength == 0; }
    bool IsOK() const; // false in the error state
    bool IsError() const { return !IsOK(); }
    const char* Buffer() const { return mBuffer; }

    // Assignment and append.
    VString& operator=(const VString& pOther);
    VString& operator=(VString&& pOther) noexcept;
    VString& operator=(const char* pText);
    VString& operator=(char pChar);
    VString& operator=(int pValue);
    VString& operator=(float pValue);
    VString& operator=(double pValue);
    VString& Copy(size_t pCount, const char* pText);
    VString& operator+=(const char* pText);
    VString& Append(const char* pText);
    VString& AppendN(const char* pText, size_t pCount);
    VString& operator+=(char pChar);
    VString& operator+=(const VString& pOther);
    VString& operator+=(int pValue);
    VString& operator+=(float pValue);
    VString& operator+=(double pValue);

    // Comparison (strcmp of the texts; a null C string counts as "").
    int Compare(const char* pText) const;
    int CompareNoCase(const char* pText) const;

    // Access and search; -1 means "not found".
    operator const char*() const { return mBuffer; }
    char& operator[](int pIndex);
    char& operator[](unsigned int pIndex);
    char& operator[](long pIndex);
    char& operator[](unsigned long pIndex);
    char operator[](int pIndex) const;
    char operator[](unsigned int pIndex) const;
    char operator[](long pIndex) const;
    char operator[](unsigned long pIndex) const;

    int Find(char pChar, size_t pStart = 0) const;
    int Find(const char* pPattern, size_t pStart = 0) const;
    int FindOneOf(const char* pSet, size_t pStart = 0) const;
    int ReverseFind(char pChar) const;
    static bool IsIn(char pChar, const char* pSet);
    int GetTokenCount(const char* pDelimiters) const;
    VString GetToken(int pIndex, const char* pDelimiters) const;

    // Editing and derived strings.
    bool ReplaceAll(char pFrom, char pTo);
    bool FindAndReplace(const char* pPattern, const char* pReplacement, size_t pStart = 0);
    VString Left(size_t pCount) const;
    VString Right(size_t pCount) const;
    VString Mid(size_t pStart) const;
    VString Mid(size_t pStart, size_t pCount) const;
    VString Upper() const;
    VString Lower() const;
    VString Reverse() const;
    VString Pad(PaddingType pType, size_t pWidth, char pFill = ' ') const;
    VString UnPad(PaddingType pType) const;
    VString ConvertToUnix() const;
    VString ConvertToWindows() const;

    // The string allocator shared by every string.
    static VMemoryAllocator* AllocatorGet();
    static void AllocatorPurge();
    static void AllocatorRelease();
    static VMemoryAllocator* mMemoryPool;

private:
    friend VString operator+(const VString& pLeft, const VString& pRight);

    bool AllocBuffer(size_t pCount, char*& pOld);
    bool AllocBuffer(size_t pCount);
    bool AssignCopy(size_t pCount, const char* pText);
    bool ConcatCopy(size_t pFirstCount, const char* pFirst, size_t pSecondCount, const char* pSecond);
    bool ConcatInPlace(size_t pCount, const char* pText);
    bool AllocCopy(VString& pDestination, size_t pCount, size_t pStart) const;
    void FreeBuffer();
    void FreeBuffer(char*& pOld);
    void AssignFormatted(const char* pFormat, double pValue);
    void AssignFormatted(int pValue);
    bool HasHeapBuffer() const;
    static void FreeHeap(char* pBuffer);

    char* mBuffer;
    size_t mLength;
    size_t mCapacity;

    static char ksNilString[1];
    static char ksErrorString[1];
    static char lsDummyBuffer;
};

VString operator+(const VString& pLeft, const VString& pRight);
VString operator+(const VString& pLeft, const char* pRight);
VString operator+(const char* pLeft, const VString& pRight);
VString operator+(const VString& pLeft, char pRight);
VString operator+(const VString& pLeft, int pRight);
VString operator+(const VString& pLeft, float pRight);
VString operator+(const VString& pLeft, double pRight);

bool operator==(const VString& pLeft, const VString& pRight);
bool operator!=(const VString& pLeft, const VString& pRight);
bool operator<(const VString& pLeft, const VString& pRight);
bool operator<=(const VString& pLeft, const VString& pRight);
bool operator>(const VString& pLeft, const VString& pRight);
bool operator>=(const VString& pLeft, const VString& pRight);
bool operator==(const VString& pLeft, const char* pRight);
bool operator!=(const VString& pLeft, const char* pRight);
bool operator<(const VString& pLeft, const char* pRight);
bool operator<=(const VString& pLeft, const char* pRight);
bool operator>(const VString& pLeft, const char* pRight);
bool operator>=(const VString& pLeft, const char* pRight);
bool operator==(const char* pLeft, const VString& pRight);
bool operator!=(const char* pLeft, const VString& pRight);
bool operator<(const char* pLeft, const VString& pRight);
bool operator<=(const char* pLeft, const VString& pRight);
bool operator>(const char* pLeft, const VString& pRight);
bool operator>=(const char* pLeft, const VString& pRight);

// Copies UTF-8 text into an 8-bit buffer of pSize bytes: every multi-byte
// sequence becomes pReplacement; the result is always terminated (pSize > 0).
void UTF8_to_ANSI(const char* pSource, char* pDestination, size_t pSize, char pReplacement);
