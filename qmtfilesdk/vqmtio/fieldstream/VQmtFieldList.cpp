#include "vqmtio/fieldstream/VQmtFieldList.h"

#include "base/core/QmtSdkMemory.h"
#include "base/core/VString.h"
#include "vqmtio/fieldstream/AsciiBlanks.h"
#include "vqmtio/fieldstream/VChainedFile.h"
#include "vqmtio/fieldstream/VQmtField.h"
#include "vqmtio/fieldstream/VQmtFieldInfo.h"
#include "vqmtio/fieldstream/VQmtFieldInstance.h"
#include "vqmtio/fieldstream/VQmtHeldLineScan.h"
#include "vqmtio/fieldstream/VQmtKeptBlock.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

#include <strings.h>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

// The tokeniser is inlined into its loops: what it hands out stays in
// registers instead of going through memory for every token.
#if defined(__GNUC__)
#define QMT_ALWAYS_INLINE inline __attribute__((always_inline))
#else
#define QMT_ALWAYS_INLINE inline
#endif

namespace {

bool IsBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

// What the tokeniser makes of each character: kWordChar for one that goes
// on a word, else the flags of its stops (any of them ends a word).
constexpr unsigned char kWordChar = 0;
constexpr unsigned char kStopsWord = 1;
// Ends a quoted text: the end of the text, the closing quote or a line end.
constexpr unsigned char kEndsQuote = 2;
// Ends a line's text: a zero byte, a line feed or a carriage return; and a
// zero byte alone.
constexpr unsigned char kEndsLine = 4;
constexpr unsigned char kEndsText = 8;

struct CharClasses
{
    unsigned char mClass[256];
};

constexpr CharClasses MakeCharClasses()
{
    CharClasses classes{};
    for (int c = 0; c < 256; ++c) {
        const bool blank = c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
        const bool ends = c == 0 || c == '"' || c == '\n' || c == '\r';
        const bool stops = blank || ends || c == '@' || c == ':' || c == ',';
        const bool endsLine = c == 0 || c == '\n' || c == '\r';
        classes.mClass[c] = static_cast<unsigned char>((stops ? kStopsWord : 0) | (ends ? kEndsQuote : 0) |
                                                       (endsLine ? kEndsLine : 0) | (c == 0 ? kEndsText : 0));
    }
    return classes;
}

constexpr CharClasses kCharClasses = MakeCharClasses();
constexpr const unsigned char* kCharClass = kCharClasses.mClass;

// The character that FindBraces stops at: a quote or a brace.
bool OpensOrCloses(char c)
{
    return c == '"' || c == '{' || c == '}';
}

// The bits of a mask of sixteen characters from `i` on that lie at or past
// `length` (all of them when i >= length).
unsigned int PastLength(int i, int length)
{
    return length - i >= 16 ? 0u : length <= i ? 0xFFFFu : (0xFFFFu << (length - i)) & 0xFFFFu;
}

// Walks a line up to its first zero byte (or, with kAtLineEnd, its first
// zero byte, line feed or carriage return), at most `length` bytes: the
// offsets of its braces that lie outside quoted texts go to `braces` in
// order, their number to `count`; returns the offset it stopped at. A quote
// opens a quoted text or closes the one open. `room` (at least `length`) is
// the bytes that may be read from the line on.
template <bool kAtLineEnd>
int FindBraces(const char* text, int length, int room, int* braces, int& count)
{
    count = 0;
    bool inQuotes = false;
    const auto take = [&](int i) {
        if (text[i] == '"')
            inQuotes = !inQuotes;
        else if (!inQuotes)
            braces[count++] = i;
    };
    int i = 0;
#if defined(__SSE2__)
    // Sixteen characters at a time: most hold no brace and no end, and the
    // quotes (several a line) are not walked one by one: a brace lies in a
    // quoted text when the quotes before it, and the quoted text open
    // before the sixteen, make an odd count.
    const __m128i quote = _mm_set1_epi8('"');
    const __m128i open = _mm_set1_epi8('{');
    const __m128i close = _mm_set1_epi8('}');
    const __m128i terminator = _mm_setzero_si128();
    const __m128i feed = _mm_set1_epi8('\n');
    const __m128i ret = _mm_set1_epi8('\r');
    for (; i + 16 <= room; i += 16) {
        const __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text + i));
        unsigned int quotes = static_cast<unsigned int>(_mm_movemask_epi8(_mm_cmpeq_epi8(chunk, quote)));
        unsigned int mask = static_cast<unsigned int>(
            _mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(chunk, open), _mm_cmpeq_epi8(chunk, close))));
        const __m128i stops =
            kAtLineEnd ? _mm_or_si128(_mm_cmpeq_epi8(chunk, terminator),
                                      _mm_or_si128(_mm_cmpeq_epi8(chunk, feed), _mm_cmpeq_epi8(chunk, ret)))
                       : _mm_cmpeq_epi8(chunk, terminator);
        const unsigned int ends = static_cast<unsigned int>(_mm_movemask_epi8(stops)) | PastLength(i, length);
        const int end = ends != 0 ? __builtin_ctz(ends) : 16;
        if (end < 16) {
            quotes &= (1u << end) - 1;
            mask &= (1u << end) - 1;
        }
        if (mask != 0) {
            // Bit k of `quoted`: an odd count of quotes at k and before it
            // (most chunks hold no brace, and only the count matters).
            unsigned int quoted = quotes;
            quoted ^= quoted << 1;
            quoted ^= quoted << 2;
            quoted ^= quoted << 4;
            quoted ^= quoted << 8;
            if (inQuotes)
                quoted = ~quoted;
            for (mask &= ~quoted; mask != 0; mask &= mask - 1)
                braces[count++] = i + __builtin_ctz(mask);
        }
        inQuotes = inQuotes != (__builtin_parity(quotes) != 0);
        if (end < 16)
            return i + end;
    }
#endif
    (void)room;
    const unsigned char stops = kAtLineEnd ? kEndsLine : kEndsText;
    for (; i < length && (kCharClass[static_cast<unsigned char>(text[i])] & stops) == 0; ++i) {
        if (OpensOrCloses(text[i]))
            take(i);
    }
    return i;
}

// The index of the first character of a line that is not a blank (with
// kAtLineEnd, a line feed or carriage return is none either), or `length`
// when all of its first `length` are; `room` (at least `length`) is the
// bytes that may be read from the line on. A zero byte is no blank.
template <bool kAtLineEnd>
int SkipBlanksOf(const char* text, int length, int room)
{
    int i = 0;
#if defined(__SSE2__)
    // Sixteen characters at a time: the lines of nested blocks start with
    // their indentation.
    for (; i + 16 <= room; i += 16) {
        const __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text + i));
        __m128i blanks = asciiblanks::BlanksOf(chunk);
        if (kAtLineEnd)
            blanks = _mm_andnot_si128(asciiblanks::LineEndsOf(chunk), blanks);
        const unsigned int others =
            (~static_cast<unsigned int>(_mm_movemask_epi8(blanks)) & 0xFFFFu) | PastLength(i, length);
        if (others != 0)
            return i + __builtin_ctz(others);
    }
#endif
    (void)room;
    while (i < length && IsBlank(text[i]) && !(kAtLineEnd && (text[i] == '\n' || text[i] == '\r')))
        ++i;
    return i;
}

// The index, from `from` on, of the first character that ends a quoted
// text (see kEndsQuote) in a terminated text of which `room` bytes may be
// read.
int FindQuoteEnd(const char* text, int from, int room)
{
    int i = from;
#if defined(__SSE2__)
    // Sixteen characters at a time: names and types are quoted, most longer
    // than a few characters.
    const __m128i quote = _mm_set1_epi8('"');
    const __m128i feed = _mm_set1_epi8('\n');
    const __m128i ret = _mm_set1_epi8('\r');
    const __m128i terminator = _mm_setzero_si128();
    for (; i + 16 <= room; i += 16) {
        const __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text + i));
        const __m128i hits =
            _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(chunk, quote), _mm_cmpeq_epi8(chunk, terminator)),
                         _mm_or_si128(_mm_cmpeq_epi8(chunk, feed), _mm_cmpeq_epi8(chunk, ret)));
        const unsigned int mask = static_cast<unsigned int>(_mm_movemask_epi8(hits));
        if (mask != 0)
            return i + __builtin_ctz(mask);
    }
#endif
    (void)room;
    while ((kCharClass[static_cast<unsigned char>(text[i])] & kEndsQuote) == 0)
        ++i;
    return i;
}

uint32_t Swap32(uint32_t v, bool swap)
{
    return swap ? __builtin_bswap32(v) : v;
}

// The length of a record name of `length` bytes: it is read up to a zero
// byte in it, as a C text. Eight bytes at a time while they hold no zero.
size_t MeasureName(const char* name, size_t length)
{
    size_t at = 0;
    for (; at + 8 <= length; at += 8) {
        uint64_t word = 0;
        std::memcpy(&word, name + at, sizeof(word));
        if (((word - 0x0101010101010101ull) & ~word & 0x8080808080808080ull) != 0)
            break;
    }
    while (at < length && name[at] != 0)
        ++at;
    return at;
}

// Whether two record names of `length` bytes are spelt alike. Names are
// short: they are compared here, eight bytes at a time, rather than by a
// call.
bool SameBytes(const char* a, const char* b, size_t length)
{
    size_t at = 0;
    for (; at + 8 <= length; at += 8) {
        uint64_t left = 0, right = 0;
        std::memcpy(&left, a + at, sizeof(left));
        std::memcpy(&right, b + at, sizeof(right));
        if (left != right)
            return false;
    }
    for (; at < length; ++at) {
        if (a[at] != b[at])
            return false;
    }
    return true;
}

// What one ASCII record costs besides its values: its instance, the heap's
// share of it and its place in the field's list.
constexpr size_t kRecordBytes = sizeof(VQmtFieldInstance) + 3 * sizeof(void*);
// What a record of a name not seen before costs besides that and its name:
// the field, the heap's share of it and its entry in the list's names.
constexpr size_t kFieldBytes = sizeof(VQmtField) + 4 * sizeof(void*);

} // namespace

size_t VQmtFieldList::sRecordLimitFloor = VQmtFieldList::kRecordLimitFloor;
size_t VQmtFieldList::sRecordBytesPerFileByte = VQmtFieldList::kRecordBytesPerFileByte;

VQmtFieldList::VQmtFieldList(VChainedFile* file, int startPosition, bool binary, bool swap, char* borrowed,
                             int borrowedCapacity)
    : mCurrentField(0), mRecycled(false), mFile(file), mStartPosition(startPosition), mBinary(binary), mSwap(swap),
      mBuffer(nullptr), mOwnsBuffer(true), mCapacity(0), mReadOffset(0), mLength(0), mBlockEnded(false),
      mChild(nullptr), mSpareChild(nullptr), mParent(nullptr), mEndLimit(-1), mInsideBlock(false), mLineAtATime(false),
      mRecordBytes(0), mRecordRoom(0), mLastFound(-1),
      mFileSize(-1), mTextFree(nullptr), mTextRoom(0), mTextPiece(nullptr)
{
    (void)borrowed;
    (void)borrowedCapacity;
    if (!binary) {
        mBuffer = static_cast<char*>(QmtSdkMalloc(kAsciiInitialCapacity));
        if (mBuffer) {
            mCapacity = kAsciiInitialCapacity;
            mBuffer[0] = 0;
        }
    }
}

VQmtFieldList::~VQmtFieldList()
{
    delete mChild;
    delete mSpareChild;
    delete mHeldChild;
    DropShared();
    for (VQmtField* field : mFields)
        delete field;
    mFields.clear();
    FreeBuffer();
}

void VQmtFieldList::FreeBuffer()
{
    if (mOwnsBuffer)
        QmtSdkFree(mBuffer);
    mBuffer = nullptr;
    mCapacity = 0;
}

bool VQmtFieldList::Parse()
{
    if (mParsedAlready) {
        mParsedAlready = false;
        return true;
    }
    mParsedWhole = false;
    // A block kept as parsed was read inside the one read before.
    if (mSpareChild && mSpareChild->mParsedWhole)
        mSpareChild->Recycle();
    DropShared();
    const bool parsed = mBinary ? BinaryParse() : AsciiParse();
    if (mRecycled)
        DropEmptyFields();
    mParsedWhole = parsed && !mBinary;
    return parsed;
}

VQmtField* VQmtFieldList::GetField(int index)
{
    if (index < 0 || index >= GetFieldCount())
        return nullptr;
    return mFields[static_cast<size_t>(index)];
}

const char* VQmtFieldList::GetFieldName(int index)
{
    if (index < 0 || index >= GetFieldCount())
        return nullptr;
    return mFields[static_cast<size_t>(index)]->GetName();
}

namespace {

// Names are equal without case only when their lengths are (no byte turns
// into the terminator when its case changes), so lengths are compared first.
// Names are short and mostly spelt alike: their bytes are compared here
// before a comparison without case is called.
bool SameName(const VQmtField* field, const char* name, size_t length)
{
    if (field->GetNameLength() != length)
        return false;
    const char* own = field->GetName();
    size_t at = 0;
    while (at < length && own[at] == name[at])
        ++at;
    return at == length || strncasecmp(own, name, length) == 0;
}

// Whether the terminated name is the field's, spelt alike; false says
// nothing of other spellings.
bool SpeltAlike(const VQmtField* field, const char* name)
{
    return std::strcmp(field->GetName(), name) == 0;
}

// The same for a name of `length` bytes.
bool SpeltAlike(const VQmtField* field, const char* name, size_t length)
{
    return field->GetNameLength() == length && SameBytes(field->GetName(), name, length);
}

} // namespace

int VQmtFieldList::Search(const char* name, size_t length, int* place) const
{
    const int count = GetFieldCount();
    // A block holds a few names: they are walked; a long list is halved.
    if (count <= 8) {
        for (int i = 0; i < count; ++i) {
            if (SameName(mFields[static_cast<size_t>(i)], name, length))
                return i;
        }
        if (place) {
            int at = 0;
            while (at < count && strcasecmp(mFields[static_cast<size_t>(at)]->GetName(), name) < 0)
                ++at;
            *place = at;
        }
        return -1;
    }
    auto at = std::lower_bound(mFields.begin(), mFields.end(), name,
                               [](const VQmtField* field, const char* key) { return strcasecmp(field->GetName(), key) < 0; });
    const int index = static_cast<int>(at - mFields.begin());
    if (at != mFields.end() && SameName(*at, name, length))
        return index;
    if (place)
        *place = index;
    return -1;
}

int VQmtFieldList::Locate(const char* name, size_t length, int* place) const
{
    // Readers and the parser ask for the same name many times in a row:
    // the name found last is tried before the search.
    if (mLastFound >= 0 && mLastFound < GetFieldCount() &&
        SameName(mFields[static_cast<size_t>(mLastFound)], name, length))
        return mLastFound;
    return Search(name, length, place);
}

VQmtField* VQmtFieldList::FindField(const char* name, int* index)
{
    if (!name) {
        if (index)
            *index = -1;
        return nullptr;
    }
    // Readers ask for the name found last many times in a row: it is
    // matched before the name is measured.
    const int found = mLastFound >= 0 && mLastFound < GetFieldCount() &&
                              SpeltAlike(mFields[static_cast<size_t>(mLastFound)], name)
                          ? mLastFound
                          : Locate(name, std::strlen(name), nullptr);
    mLastFound = found;
    if (index)
        *index = found;
    return found >= 0 ? mFields[static_cast<size_t>(found)] : nullptr;
}

VQmtField* VQmtFieldList::LastFoundSpeltAs(const char* name, size_t length) const
{
    // The records of a block mostly have the name of the record before (the
    // properties of an object): the field found last, spelt alike, is the
    // one the search would find, and it needs no new spelling, so no search
    // is made.
    if (mLastFound < 0 || mLastFound >= GetFieldCount())
        return nullptr;
    VQmtField* last = mFields[static_cast<size_t>(mLastFound)];
    return SpeltAlike(last, name, length) ? last : nullptr;
}

VQmtField* VQmtFieldList::FindOrAddField(const char* name, size_t length)
{
    int place = 0;
    const int found = Locate(name, length, &place);
    if (found >= 0) {
        mLastFound = found;
        VQmtField* field = mFields[static_cast<size_t>(found)];
        // A field left from the block before takes the name as this block
        // first spells it.
        if (field->GetInstanceCount() == 0 && std::memcmp(field->GetName(), name, length) != 0) {
            try {
                field->SetName(name, length);
            } catch (const std::bad_alloc&) {
                QmtSdkNoteAllocationFailure();
                return nullptr;
            }
        }
        return field;
    }
    std::unique_ptr<VQmtField> field(new (std::nothrow) VQmtField(this));
    if (!field) {
        QmtSdkNoteAllocationFailure();
        return nullptr;
    }
    try {
        field->SetName(name, length);
        mFields.insert(mFields.begin() + place, field.get());
    } catch (const std::bad_alloc&) {
        QmtSdkNoteAllocationFailure();
        return nullptr;
    }
    // Adding moves the names after it.
    mLastFound = place;
    return field.release();
}

VQmtField* VQmtFieldList::AddField(const char* name)
{
    if (!name)
        name = "";
    return AddField(name, std::strlen(name));
}

VQmtField* VQmtFieldList::AddField(const char* name, size_t length)
{
    VQmtField* field = FindOrAddField(name, length);
    if (!field || field->AddInstance() < 0)
        return nullptr;
    return field;
}

char* VQmtFieldList::StoreText(size_t bytes)
{
    if (bytes > mTextRoom) {
        // Long texts get a piece of their own; the current piece stays in use.
        const bool own = bytes > kTextPieceBytes / 4;
        const size_t size = own ? bytes : kTextPieceBytes;
        std::unique_ptr<char[]> piece(new (std::nothrow) char[size]);
        if (!piece) {
            QmtSdkNoteAllocationFailure();
            return nullptr;
        }
        char* start = piece.get();
        try {
            mTextPieces.push_back(std::move(piece));
        } catch (const std::bad_alloc&) {
            QmtSdkNoteAllocationFailure();
            return nullptr;
        }
        if (own)
            return start;
        mTextFree = start;
        mTextRoom = size;
        mTextPiece = start;
    }
    char* text = mTextFree;
    mTextFree += bytes;
    mTextRoom -= bytes;
    return text;
}

VQmtField* VQmtFieldList::GetCurrentField()
{
    return GetField(mCurrentField);
}

void VQmtFieldList::ResetPosition()
{
    DeleteChildFieldList();
    mCurrentField = 0;
    for (VQmtField* field : mFields)
        field->ResetPosition();
}

VQmtFieldList* VQmtFieldList::CreateChildFieldList(int position)
{
    DeleteChildFieldList();
    if (mHeldChild && mHeldChild->mStartPosition == position) {
        // The block held: its list as parsed, from its first record.
        VQmtFieldList* held = mHeldChild;
        mHeldChild = nullptr;
        held->mParsedAlready = true;
        mChild = held;
        return held;
    }
    VQmtFieldList* child = mSpareChild;
    mSpareChild = nullptr;
    if (child && child->mParsedWhole && child->mStartPosition == position) {
        // The block read last, named again (an ASCII record may name any
        // block by its position): its records as parsed, from the first.
        child->mParsedAlready = true;
        mChild = child;
        return child;
    }
    for (size_t i = 0; i < mSharedChildren.size(); ++i) {
        VQmtFieldList* kept = mSharedChildren[i];
        if (kept->mStartPosition != position)
            continue;
        // A shared block read before another: its records as parsed. The
        // list of the block read last stays the spare, or is kept.
        mSharedChildren.erase(mSharedChildren.begin() + static_cast<std::ptrdiff_t>(i));
        if (child && !KeepShared(child))
            mSpareChild = child;
        kept->mParsedAlready = true;
        mChild = kept;
        return kept;
    }
    if (child && KeepShared(child))
        child = nullptr;
    if (child) {
        if (child->mParsedWhole)
            child->Recycle();
        child->mStartPosition = position;
    } else {
        child = new (std::nothrow) VQmtFieldList(mFile, position, mBinary, mSwap, nullptr);
        if (!child) {
            QmtSdkNoteAllocationFailure();
            return nullptr;
        }
    }
    // A nested block lies inside this list's extent.
    child->mEndLimit = mEndLimit;
    child->mFileSize = mFileSize;
    child->mPrepared = mPrepared;
    child->mInsideBlock = true;
    child->SetParentFieldList(this);
    mChild = child;
    return child;
}

template <class Use>
bool VQmtFieldList::LookAtHeldBytes(int position, Use use)
{
    const long at = mFile->GetPosition();
    mFile->SetPosition(position);
    unsigned long length = 0;
    const char* bytes = mFile->PeekHeld(length);
    const bool answer = bytes && use(bytes, length);
    mFile->SetPosition(at);
    return answer;
}

bool VQmtFieldList::KeepChildBlock(int position, VQmtKeptBlock& kept)
{
    kept.Clear();
    if (!mFile || !mFile->IsOpened())
        return false;
    if (!mBinary) {
        const PreparedBlock* block = mPrepared ? mPrepared->Ready(position) : nullptr;
        return block && kept.KeepText(block->mText, static_cast<size_t>(block->mLength));
    }
    // A nested list's records end where this list's may (it takes the
    // limit from this list). The limit is had first: the file's size may
    // be asked of the file, which moves the bytes it holds.
    const long limit = EndLimit();
    return LookAtHeldBytes(position, [&](const char* bytes, unsigned long length) {
        return kept.KeepBinary(bytes, length, position, limit, mSwap);
    });
}

bool VQmtFieldList::ChildBlockIsKept(int position, const VQmtKeptBlock& kept)
{
    // A list without its file reads nothing.
    if (!mFile || !mFile->IsOpened())
        return false;
    if (mBinary) {
        const long limit = EndLimit();
        return LookAtHeldBytes(position, [&](const char* bytes, unsigned long length) {
            return kept.SameBinary(bytes, length, position, limit, mSwap);
        });
    }
    // The nested list takes the prepared text (it has no other) and parses
    // it, counting its records against what the lists around it leave of
    // the limit (see StartRecordCount): a text within it reads as the one
    // kept did.
    const PreparedBlock* block = mPrepared ? mPrepared->Ready(position) : nullptr;
    if (!block || !kept.SameText(block->mText, static_cast<size_t>(block->mLength)))
        return false;
    return MostRecordBytes(static_cast<size_t>(block->mLength)) <= RecordRoomInside(this);
}

void VQmtFieldList::PassChildBlock(int position)
{
    PreparedBlock block;
    if (!mBinary && mPrepared)
        mPrepared->Take(position, block);
}

void VQmtFieldList::DeleteChildFieldList()
{
    if (!mChild)
        return;
    if (mHoldChild) {
        mHoldChild = false;
        mChild->ResetPosition();
        delete mHeldChild;
        mHeldChild = mChild;
        mChild = nullptr;
        return;
    }
    if (!mSpareChild || !KeepShared(mSpareChild))
        delete mSpareChild;
    mSpareChild = mChild;
    mChild = nullptr;
    // An ASCII block read whole stays as parsed until a block elsewhere is
    // entered: many records may name one block, which is then parsed once.
    if (mSpareChild->mParsedWhole)
        mSpareChild->ResetPosition();
    else
        mSpareChild->Recycle();
}

bool VQmtFieldList::KeepShared(VQmtFieldList* child)
{
    if (!child->mShared || !child->mParsedWhole)
        return false;
    if (mSharedChildren.size() >= kSharedKept) {
        delete mSharedChildren.front();
        mSharedChildren.erase(mSharedChildren.begin());
    }
    try {
        mSharedChildren.push_back(child);
    } catch (const std::bad_alloc&) {
        return false;
    }
    child->ResetPosition();
    return true;
}

void VQmtFieldList::DropShared()
{
    for (VQmtFieldList* kept : mSharedChildren)
        delete kept;
    mSharedChildren.clear();
}

void VQmtFieldList::Recycle()
{
    // What this list held belongs to the block it read.
    mHoldChild = false;
    delete mHeldChild;
    mHeldChild = nullptr;
    mParsedAlready = false;
    mParsedWhole = false;
    mShared = false;
    DropShared();
    DeleteChildFieldList();
    // A block kept as parsed was read inside this one, whose records (and
    // so the room left to a nested block's) change.
    if (mSpareChild && mSpareChild->mParsedWhole)
        mSpareChild->Recycle();
    for (VQmtField* field : mFields)
        field->Clear();
    mRecycled = true;
    mCurrentField = 0;
    mLastFound = -1;
    mParseError.clear();
    mParseRefused = false;
    mPieces.clear();
    mReadOffset = 0;
    mTokenOffset = -1;
    mAmpersandAt = -1;
    mLength = 0;
    mBlockEnded = false;
    if (mBuffer && mCapacity > kKeptTextCapacity) {
        char* smaller = static_cast<char*>(QmtSdkRealloc(mBuffer, kAsciiInitialCapacity));
        if (smaller) {
            mBuffer = smaller;
            mCapacity = kAsciiInitialCapacity;
        }
    }
    if (mBuffer)
        mBuffer[0] = 0;
    // The texts and values handed out are given up; one piece of the
    // texts' store is kept.
    mHeld.Release();
    std::unique_ptr<char[]> kept;
    for (auto& piece : mTextPieces) {
        if (piece.get() == mTextPiece)
            kept = std::move(piece);
    }
    mTextPieces.clear();
    mTextFree = nullptr;
    mTextRoom = 0;
    mTextPiece = nullptr;
    if (kept) {
        mTextFree = kept.get();
        mTextRoom = kTextPieceBytes;
        mTextPiece = kept.get();
        mTextPieces.push_back(std::move(kept));
    }
}

void VQmtFieldList::DropEmptyFields()
{
    mRecycled = false;
    size_t kept = 0;
    for (VQmtField* field : mFields) {
        if (field->GetInstanceCount() > 0)
            mFields[kept++] = field;
        else
            delete field;
    }
    mFields.resize(kept);
    mLastFound = -1;
}

// "&quot;" is a double quote, "&lf;" a line feed, "&cr;" a carriage return
// and "&amp;" an ampersand. One pass from left to right, so an escaped
// ampersand never starts another escape.
void VQmtFieldList::Unescape(char* text)
{
    static const struct
    {
        const char* escape;
        size_t length;
        char character;
    } kEscapes[] = {{"&quot;", 6, '"'}, {"&lf;", 4, '\n'}, {"&cr;", 4, '\r'}, {"&amp;", 5, '&'}};
    char* out = text;
    for (const char* in = text; *in;) {
        bool replaced = false;
        if (*in == '&') {
            for (const auto& e : kEscapes) {
                if (std::strncmp(in, e.escape, e.length) == 0) {
                    *out++ = e.character;
                    in += e.length;
                    replaced = true;
                    break;
                }
            }
        }
        if (!replaced)
            *out++ = *in++;
    }
    *out = 0;
}

long VQmtFieldList::GetFileSize()
{
    if (mFileSize >= 0)
        return mFileSize;
    const long saved = mFile->GetPosition();
    mFile->Seek(2, 0);
    mFileSize = mFile->GetPosition();
    mFile->SetPosition(saved);
    return mFileSize;
}

int VQmtFieldList::LineOf(long position)
{
    if (!mFile || position <= 0)
        return 1;
    // The lists of one file share the marks of its outermost list: a line
    // costs at most a step's bytes once the file is marked up to it, in
    // whatever order the lines are asked for.
    VQmtFieldList* marked = this;
    while (marked->mParent != nullptr && marked->mParent->mFile == mFile)
        marked = marked->mParent;
    std::vector<int>& marks = marked->mLineMarks;
    const long saved = mFile->GetPosition();
    char chunk[kLineMarkStep];
    auto countLines = [this, &chunk](long from, long length, int& line) {
        mFile->SetPosition(from);
        long counted = 0;
        while (counted < length) {
            const unsigned long wanted =
                static_cast<unsigned long>(length - counted < kLineMarkStep ? length - counted : kLineMarkStep);
            const unsigned long got = mFile->Read(chunk, wanted);
            if (got == 0)
                break;
            for (unsigned long i = 0; i < got; ++i)
                line += chunk[i] == '\n' ? 1 : 0;
            counted += static_cast<long>(got);
        }
        return counted;
    };
    try {
        if (marks.empty())
            marks.push_back(1);
        // Marks up to the position, a whole step at a time.
        for (long known = static_cast<long>(marks.size() - 1) * kLineMarkStep; known + kLineMarkStep <= position;
             known += kLineMarkStep) {
            int line = marks.back();
            if (countLines(known, kLineMarkStep, line) < kLineMarkStep)
                break;
            marks.push_back(line);
        }
    } catch (const std::bad_alloc&) {
        // Without room for more marks the line is counted from the last one.
    }
    size_t mark = static_cast<size_t>(position / kLineMarkStep);
    if (marks.empty())
        mark = 0;
    else if (mark >= marks.size())
        mark = marks.size() - 1;
    const long from = static_cast<long>(mark) * kLineMarkStep;
    int line = marks.empty() ? 1 : marks[mark];
    countLines(from, position - from, line);
    mFile->SetPosition(saved);
    return line;
}

int VQmtFieldList::LineOfToken(const char* token)
{
    if (mBuffer == nullptr || token < mBuffer || token >= mBuffer + mCapacity)
        return LineOf(mStartPosition);
    return LineOf(PositionOfText(static_cast<int>(token - mBuffer)));
}

long VQmtFieldList::PositionOfText(int offset) const
{
    auto after = std::upper_bound(mPieces.begin(), mPieces.end(), offset,
                                  [](int value, const std::pair<int, long>& piece) { return value < piece.first; });
    if (after == mPieces.begin())
        return mStartPosition;
    --after;
    return after->second + (offset - after->first);
}

long VQmtFieldList::PositionOfText(int offset, size_t& hint) const
{
    // The entry wanted is the last one that starts at or before the offset.
    if (hint >= mPieces.size() || mPieces[hint].first > offset)
        hint = 0;
    if (mPieces.empty() || mPieces[0].first > offset)
        return mStartPosition;
    while (hint + 1 < mPieces.size() && mPieces[hint + 1].first <= offset)
        ++hint;
    return mPieces[hint].second + (offset - mPieces[hint].first);
}

int VQmtFieldList::PeakFieldName(const char* text, int index) const
{
    if (!text)
        return -1;
    for (int i = index + 1;; ++i) {
        const char c = text[i];
        if (c == ':')
            return i;
        if (c == 0 || c == '\n' || c == '\r' || c == '"' || c == ',' || c == '@')
            return -1;
    }
}

// ---------------------------------------------------------------------------
// ASCII

bool VQmtFieldList::ReserveText(int length)
{
    if (!mBuffer || length < 0)
        return false;
    const long long needed = static_cast<long long>(mLength) + length + 1;
    if (needed <= mCapacity)
        return true;
    long long capacity = mCapacity > 0 ? mCapacity : kAsciiInitialCapacity;
    while (capacity < needed)
        capacity *= 2;
    if (capacity > INT_MAX)
        return false;
    char* grown = static_cast<char*>(QmtSdkRealloc(mBuffer, static_cast<size_t>(capacity)));
    if (!grown)
        return false;
    mBuffer = grown;
    mCapacity = static_cast<int>(capacity);
    return true;
}

bool VQmtFieldList::AddPiece(long position)
{
    try {
        mPieces.emplace_back(mLength, position);
    } catch (const std::bad_alloc&) {
        QmtSdkNoteAllocationFailure();
        return false;
    }
    return true;
}

bool VQmtFieldList::AppendText(const char* text, int length)
{
    if (!ReserveText(length))
        return false;
    std::memcpy(mBuffer + mLength, text, static_cast<size_t>(length));
    mLength += length;
    mBuffer[mLength] = 0;
    return true;
}

VQmtFieldList::PreparedBlocks* VQmtFieldList::PreparedStore()
{
    if (!mPrepared) {
        const long fileSize = GetFileSize();
        const size_t scaled = fileSize > 0 ? static_cast<size_t>(fileSize) * kPreparedBytesPerFileByte : 0;
        const size_t limit = std::max(kPreparedBytes, scaled);
        try {
            mPrepared = std::make_shared<PreparedBlocks>(limit);
        } catch (const std::bad_alloc&) {
            return nullptr;
        }
    }
    return mPrepared.get();
}

bool VQmtFieldList::TakePreparedText()
{
    if (!mPrepared || !mOwnsBuffer)
        return false;
    PreparedBlock block;
    if (!mPrepared->Take(mStartPosition, block))
        return false;
    // The text and the file positions of its lines are copied out of the
    // store. Short of memory the list reads the block's lines itself, as it
    // does a block that was not prepared.
    const int room = block.mLength + 1;
    try {
        mPieces.assign(block.mPieces, block.mPieces + block.mPieceCount);
        if (block.mPieceShift != 0) {
            for (auto& piece : mPieces)
                piece.second += block.mPieceShift;
        }
    } catch (const std::bad_alloc&) {
        mPieces.clear();
        return false;
    }
    if (mCapacity < room) {
        char* grown = static_cast<char*>(QmtSdkRealloc(mBuffer, static_cast<size_t>(room)));
        if (!grown) {
            mPieces.clear();
            return false;
        }
        mBuffer = grown;
        mCapacity = room;
    }
    std::memcpy(mBuffer, block.mText, static_cast<size_t>(room));
    mLength = block.mLength;
    mBlockEnded = true;
    return true;
}

void VQmtFieldList::FillBuffer()
{
    // After a failure nothing more is read: the parse ends with its reason.
    if (mBlockEnded || !mBuffer || !mParseError.empty())
        return;
    while (mReadOffset < mLength && IsBlank(mBuffer[mReadOffset]))
        ++mReadOffset;
    if (mReadOffset < mLength)
        return;

    mReadOffset = 0;
    mLength = 0;
    mBuffer[0] = 0;
    mPieces.clear();
    mTokenOffset = -1;
    mAmpersandAt = -1;
    if (TakePreparedText())
        return;
    // While the level is read, the text of each nested block is prepared as
    // the list made for it would collect it, so that its lines are not read
    // again (see PreparedBlocks).
    bool prepare = !mLineAtATime && PreparedStore() != nullptr;
    PreparedBlocks* store = prepare ? mPrepared.get() : nullptr;
    // The blocks being prepared, by depth; those past openCount are kept
    // for their memory.
    std::vector<OpenBlock> open;
    size_t openCount = 0;
    int depth = 0;
    // Where the nested block that is open at this level began.
    long openedAt = -1;
    char piece[kLinePieceSize];
    int braces[kLinePieceSize];
    bool previousCut = false;

    // The file position of the next line.
    long next = mFile->GetPosition();
    // The bytes the file holds from `next` on, walked line by line; the
    // file is moved past the lines walked only when something else is asked
    // of it (`moved` false till then).
    const char* heldAt = nullptr;
    unsigned long heldLeft = 0;
    bool moved = true;
    const auto moveFile = [&]() {
        if (!moved)
            mFile->SetPosition(next);
        moved = true;
    };
    constexpr int limit = kLinePieceSize - 1;
    while (!mBlockEnded) {
        // Inside a nested block being prepared, held lines without a brace
        // (most lines) go straight to the block's text: such a line is
        // never cut, opens or closes nothing, and the block's list would
        // read its text from its first byte that is no blank.
        if (prepare && depth > 0 && depth <= static_cast<int>(openCount) && !previousCut) {
            OpenBlock& block = open[static_cast<size_t>(depth - 1)];
            constexpr int kMost = 64;
            VQmtHeldLineScan::Line lines[kMost];
            while (heldAt != nullptr) {
                const int count = VQmtHeldLineScan::WalkLines(heldAt, heldLeft, kLinePieceSize, lines, kMost);
                for (int k = 0; k < count; ++k) {
                    const VQmtHeldLineScan::Line& walked = lines[k];
                    if (walked.mSkip < walked.mEnd && heldAt[walked.mSkip] != ';')
                        block.AddLine(heldAt + walked.mSkip, walked.mLength - walked.mSkip, next + walked.mSkip);
                    next += walked.mLength;
                    heldAt += walked.mLength;
                    heldLeft -= static_cast<unsigned long>(walked.mLength);
                }
                if (count > 0)
                    moved = false;
                if (heldLeft == 0)
                    heldAt = nullptr;
                if (count < kMost)
                    break;
            }
        }
        const long position = next;
        mLinePosition = position;
        // The line is looked at where the file holds it, else read into the
        // piece: either way it is the line ReadString gives, and its text
        // ends at its first zero byte. One walk over a held line finds its
        // blanks, braces and end, from which its length follows.
        if (heldAt == nullptr) {
            moveFile();
            heldAt = mFile->PeekHeld(heldLeft);
        }
        const unsigned long held = heldLeft;
        const char* line = heldAt;
        int room = held < static_cast<unsigned long>(INT_MAX) ? static_cast<int>(held) : INT_MAX;
        int skip = 0;
        // Where the walk stopped: the end of the line's text, or (held) its
        // first line feed or carriage return.
        int end = 0;
        int braceCount = 0;
        // The line's text: its bytes up to the first zero byte.
        int pieceLength = -1;
        if (line) {
            const int bound = std::min(room, limit);
            skip = SkipBlanksOf<true>(line, bound, room);
            end = skip + FindBraces<true>(line + skip, bound - skip, room - skip, braces, braceCount);
            // A zero byte ends the text before the line: the line is read.
            if (end == bound || line[end] != 0)
                pieceLength = static_cast<int>(
                    VChainedFile::HeldLineLength(line, held, kLinePieceSize, static_cast<unsigned long>(end)));
        }
        if (pieceLength >= 0) {
            next = position + pieceLength;
            moved = false;
            heldAt += pieceLength;
            heldLeft -= static_cast<unsigned long>(pieceLength);
            if (heldLeft == 0)
                heldAt = nullptr;
        } else {
            // The line is read from where the lines walked end.
            moveFile();
            heldAt = nullptr;
            line = mFile->ReadString(piece, kLinePieceSize);
            // A zero byte inside the line: the text the line gives ends
            // before the bytes it took. A scene file in text holds none; one
            // that does was damaged (binary bytes over its text), and what
            // follows the zero byte would be lost without a word.
            if (line && mFile->GetPosition() - position > static_cast<long>(strnlen(piece, kLinePieceSize))) {
                char text[160];
                std::snprintf(text, sizeof(text),
                              "File is corrupted: line %d holds a zero byte, which a scene file in text does not "
                              "(the file is damaged)",
                              LineOf(position));
                mParseError = text;
                break;
            }
            if (line) {
                // It ends at the end of the buffer at the latest. A layer may
                // end lines elsewhere than at their first line feed or
                // carriage return: the text is walked to its end.
                piece[limit] = 0;
                line = piece;
                room = kLinePieceSize;
                skip = SkipBlanksOf<false>(line, limit, room);
                end = skip + FindBraces<false>(line + skip, limit - skip, room - skip, braces, braceCount);
                pieceLength = end;
                next = mFile->GetPosition();
            }
        }
        if (!line) {
            // The file ends: a block still open is cut off.
            if (depth > 0 || mInsideBlock) {
                const long opened = depth > 0 ? openedAt : mStartPosition - 1;
                char text[160];
                std::snprintf(text, sizeof(text),
                              "File is corrupted: the file ends at line %d inside the block that line %d opens "
                              "(the file is cut short)",
                              LineOf(position), LineOf(opened));
                mParseError = text;
            }
            break;
        }
        // A blank line or a comment gives no text.
        const bool content = skip < end && line[skip] != ';';
        // A line longer than a piece is read in pieces, which a nested list
        // starting in the line cuts elsewhere: blocks open across such a
        // line are read by their own lists.
        const bool cut = pieceLength == kLinePieceSize - 1 && line[pieceLength - 1] != '\n' &&
                         line[pieceLength - 1] != '\r';
        const bool irregular = cut || previousCut;
        previousCut = cut;
        if (irregular) {
            for (size_t i = 0; i < openCount; ++i)
                open[i].mUsable = false;
        }
        if (!content)
            continue;
        const char* text = line + skip;
        const int textLength = pieceLength - skip;
        const long textPosition = position + skip;

        int cursor = 0;
        // The nested block whose list skips the rest of this line (from its
        // brace on, the line is blank or a comment to that list).
        int skipsRest = 0;
        bool ok = true;
        for (int b = 0; b < braceCount && ok; ++b) {
            const int at = braces[b];
            if (text[at] == '{') {
                // " <position after the brace>@", as a nested list's start.
                char marker[32];
                marker[0] = ' ';
                char* markerEnd = std::to_chars(marker + 1, marker + sizeof(marker) - 1, textPosition + at + 1).ptr;
                *markerEnd++ = '@';
                const int markerLength = static_cast<int>(markerEnd - marker);
                if (depth == 0) {
                    ok = AppendText(" ", 1) && AddPiece(textPosition + cursor) &&
                         AppendText(text + cursor, at - cursor) && AppendText(marker, markerLength);
                    openedAt = textPosition + at;
                } else if (prepare && depth <= static_cast<int>(openCount)) {
                    open[static_cast<size_t>(depth - 1)].Add(text + cursor, at - cursor, textPosition + cursor, marker,
                                                             markerLength);
                }
                cursor = at + 1;
                ++depth;
                if (prepare && depth - 1 == static_cast<int>(openCount)) {
                    try {
                        if (openCount == open.size())
                            open.emplace_back();
                        open[openCount].Begin(textPosition + at + 1);
                        ++openCount;
                        store->Open(textPosition + at + 1);
                    } catch (const std::bad_alloc&) {
                        // Without room, nested lists read their lines.
                        mPrepared.reset();
                        store = nullptr;
                        openCount = 0;
                        prepare = false;
                    }
                }
                if (prepare && depth == static_cast<int>(openCount)) {
                    OpenBlock& block = open[openCount - 1];
                    block.mUsable = !irregular;
                    // The nested list starts reading after the brace, and
                    // skips the blanks that start its first line.
                    int first = at + 1;
                    while (first < textLength && IsBlank(text[first]))
                        ++first;
                    if (first == textLength || text[first] == ';') {
                        skipsRest = depth;
                        // It would not see the braces of its comment.
                        if (b + 1 < braceCount)
                            block.mUsable = false;
                    } else {
                        cursor = first;
                    }
                }
            } else {
                cursor = at + 1;
                if (--depth < 0) {
                    mBlockEnded = true;
                    break;
                }
                if (prepare && depth < static_cast<int>(openCount)) {
                    --openCount;
                    store->Close(open[openCount], open[openCount].mUsable);
                }
            }
        }
        if (ok && !mBlockEnded && depth == 0)
            ok = AppendText(" ", 1) && AddPiece(textPosition + cursor) && AppendText(text + cursor, textLength - cursor);
        if (!ok) {
            OutOfMemory();
            break;
        }
        if (!mBlockEnded && depth != 0 && prepare && depth <= static_cast<int>(openCount) && skipsRest != depth) {
            open[static_cast<size_t>(depth - 1)].Add(text + cursor, textLength - cursor, textPosition + cursor, nullptr,
                                                     0);
        }
        // Asked for a line at a time: the first line that gave text is it
        // (a block it opens ends the asking, see AsciiSetPositionToFirstBlock).
        if (mLineAtATime && mLength > 0)
            break;
    }
    moveFile();
    // Blocks the file cut off are given up.
    while (store && openCount > 0) {
        --openCount;
        store->Close(open[openCount], false);
    }
}

QMT_ALWAYS_INLINE int VQmtFieldList::ParseLine(char* text, int room, int* tokenStart, int* tokenEnd, char* delimiter,
                                    bool* emptyQuotes) const
{
    // Kept in locals while the text is walked: stores through the pointers
    // could change the text for all the compiler knows.
    int start = 0;
    int end = -1;
    bool empty = false;
    char stop = ' ';
    bool inWord = false;
    int i = 0;
    for (;;) {
        if (kCharClass[static_cast<unsigned char>(text[i])] == kWordChar) {
            inWord = true;
            do
                ++i;
            while (kCharClass[static_cast<unsigned char>(text[i])] == kWordChar);
        }
        const char c = text[i];
        if (c == 0)
            break;
        if (c == '@' || c == ':' || c == ',') {
            stop = c;
            break;
        }
        if (c == '"') {
            start = i + 1;
            // Quoted texts never span lines (line ends are escaped), so an
            // unclosed quote ends at the end of its line.
            const int closeIndex = FindQuoteEnd(text, i + 1, room);
            end = closeIndex;
            if (text[closeIndex] != '"') {
                i = closeIndex;
                break;
            }
            if (closeIndex == i + 1)
                empty = true;
            i = closeIndex + 1;
            inWord = false;
            continue;
        }
        // A line end or a blank.
        if (inWord && c != '\n' && c != '\r') {
            const int colon = PeakFieldName(text, i);
            if (colon >= 0) {
                // A name may hold blanks: everything up to the colon.
                i = colon;
                stop = ':';
                end = -1;
                start = 0;
            }
        }
        break;
    }
    *tokenStart = start;
    *tokenEnd = end < 0 ? i : end;
    *delimiter = stop;
    *emptyQuotes = empty;
    return i;
}

void VQmtFieldList::AsciiRewind()
{
    mFile->SetPosition(mStartPosition);
    mBlockEnded = false;
    mReadOffset = 0;
    mLength = 0;
    mBuffer[0] = 0;
    mPieces.clear();
    mTokenOffset = -1;
    mAmpersandAt = -1;
    mLinePosition = mStartPosition;
    mParseError.clear();
    mParseRefused = false;
}

inline void VQmtFieldList::SkipBlanks()
{
    // In locals: the compiler cannot tell the text from the members.
    const char* text = mBuffer;
    const int length = mLength;
    int at = mReadOffset;
    while (at < length && IsBlank(text[at]))
        ++at;
    mReadOffset = at;
}

QMT_ALWAYS_INLINE bool VQmtFieldList::AsciiNextToken(char** token, char* delimiter, bool* emptyQuotes, int* length)
{
    for (;;) {
        SkipBlanks();
        // More text is read only when the text collected is used up.
        if (mReadOffset >= mLength) {
            FillBuffer();
            SkipBlanks();
            if (mReadOffset >= mLength)
                return false;
        }
        char* text = mBuffer + mReadOffset;
        int tokenStart = 0, tokenEnd = 0;
        *delimiter = ' ';
        *emptyQuotes = false;
        const int consumed = ParseLine(text, mLength + 1 - mReadOffset, &tokenStart, &tokenEnd, delimiter, emptyQuotes);
        if (consumed == 0) {
            ++mReadOffset;
            continue;
        }
        text[tokenEnd] = 0;
        *token = text + tokenStart;
        mTokenOffset = mReadOffset + tokenStart;
        if (length)
            *length = tokenEnd - tokenStart;
        mReadOffset += consumed + 1;
        return true;
    }
}

inline bool VQmtFieldList::TokenHasAmpersand(const char* token, int length)
{
    const int offset = static_cast<int>(token - mBuffer);
    if (mAmpersandAt < offset) {
        const void* found = std::memchr(token, '&', static_cast<size_t>(mLength - offset));
        mAmpersandAt = found ? static_cast<int>(static_cast<const char*>(found) - mBuffer) : mLength;
    }
    return mAmpersandAt < offset + length;
}

bool VQmtFieldList::AsciiParse()
{
    if (!mFile || !mFile->IsOpened())
        return true;
    if (!mBuffer)
        return OutOfMemory();
    AsciiRewind();
    StartRecordCount();
    VQmtField* currentField = nullptr;
    const long fileSize = GetFileSize();

    char* token = nullptr;
    char delimiter = ' ';
    bool emptyQuotes = false;
    int length = 0;
    // Where the file position of the last record's name was found.
    size_t positionHint = 0;
    // The values of the record being read.
    VQmtFieldInfo* info = nullptr;
    while (AsciiNextToken(&token, &delimiter, &emptyQuotes, &length) && mParseError.empty()) {
        switch (delimiter) {
        case ' ':
        case ',':
            if (token[0] || emptyQuotes) {
                // Values before the first name belong to a record without one.
                if (!currentField && !(currentField = AddRecord("", 0, -1)))
                    return false;
                if (TokenHasAmpersand(token, length)) {
                    Unescape(token);
                    length = static_cast<int>(std::strlen(token));
                }
                if (!info)
                    info = currentField->GetCurrent()->GetInfo();
                size_t grown = 0;
                if (!info->AddValue(token, static_cast<size_t>(length), grown))
                    return OutOfMemory();
                if (grown != 0 && !CountRecordBytes(grown))
                    return false;
            }
            break;
        case ':':
            // Where the record begins, to name its line when a value of it
            // turns out damaged.
            currentField = AddRecord(token, static_cast<size_t>(length),
                                     PositionOfText(static_cast<int>(token - mBuffer), positionHint));
            if (!currentField)
                return false;
            info = currentField->GetCurrent()->GetInfo();
            break;
        case '@':
        {
            if (!currentField && !(currentField = AddRecord("", 0, -1)))
                return false;
            info = currentField->GetCurrent()->GetInfo();
            // A nested block lies after the start of its parent and inside
            // the file; anything else is ignored so that entering blocks
            // always moves forward.
            const long position = std::strtol(token, nullptr, 10);
            if (position > mStartPosition && position <= fileSize && position <= INT_MAX)
                currentField->GetCurrent()->SetExtensionPosition(static_cast<int>(position));
            break;
        }
        default:
            break;
        }
    }
    return mParseError.empty();
}

VQmtField* VQmtFieldList::AddRecord(const char* name, size_t length, long position)
{
    const int fields = GetFieldCount();
    VQmtField* field = nullptr;
    if (VQmtField* last = LastFoundSpeltAs(name, length))
        field = last->AddInstance() >= 0 ? last : nullptr;
    else
        field = AddField(name, length);
    // Only memory makes a field or its record fail (counted where it failed).
    if (!field || !field->GetCurrent()) {
        OutOfMemory();
        return nullptr;
    }
    if (position >= 0)
        field->GetCurrent()->GetInfo()->SetPosition(position);
    const size_t cost = kRecordBytes + (GetFieldCount() > fields ? kFieldBytes + length + 1 : 0);
    return CountRecordBytes(cost) ? field : nullptr;
}

void VQmtFieldList::StartRecordCount()
{
    // The lists of the blocks around this one hold theirs while this one is
    // read: what is left of the limit is this list's.
    mRecordBytes = 0;
    mRecordRoom = RecordRoomInside(mParent);
}

size_t VQmtFieldList::RecordRoomInside(const VQmtFieldList* around)
{
    size_t held = 0;
    for (const VQmtFieldList* list = around; list; list = list->mParent)
        held += list->HeldBytes();
    const size_t limit = RecordLimit();
    return held < limit ? limit - held : 0;
}

size_t VQmtFieldList::MostRecordBytes(size_t length)
{
    // The tokens of the text take bytes of their own, each one byte more
    // than its length at least (its delimiter or quotes). A name costs at
    // most kRecordBytes, kFieldBytes and its length with a terminator:
    // kRecordBytes + kFieldBytes + 1 for each of its bytes. A value costs
    // its length with a terminator and an offset of 4 bytes, in tables that
    // grow to twice what they hold at most: 2 + 8 for each of its bytes.
    // One record without a name may stand before the first name.
    const size_t perByte = kRecordBytes + kFieldBytes + 16;
    return (length + 1) * perByte;
}

size_t VQmtFieldList::RecordLimit()
{
    const long fileSize = GetFileSize();
    const size_t scaled = fileSize > 0 ? static_cast<size_t>(fileSize) * sRecordBytesPerFileByte : 0;
    return std::max(sRecordLimitFloor, scaled);
}

bool VQmtFieldList::RefuseRecords()
{
    char text[256];
    std::snprintf(text, sizeof(text),
                  "File is too large to read: its records take more than %zu MB of memory by line %d, the most a file "
                  "of %ld bytes may take",
                  RecordLimit() >> 20, LineOf(mTokenOffset >= 0 ? PositionOfText(mTokenOffset) : mLinePosition),
                  GetFileSize());
    mParseError = text;
    mParseRefused = true;
    return false;
}

bool VQmtFieldList::OutOfMemory()
{
    if (mParseError.empty()) {
        char text[160];
        std::snprintf(text, sizeof(text), "out of memory: the records of the block at line %d could not all be held",
                      LineOf(mStartPosition));
        mParseError = text;
        mParseRefused = true;
    }
    return false;
}

bool VQmtFieldList::AsciiReadValues(ValueSink take, void* context, int& values)
{
    values = 0;
    mParsedWhole = false;
    if (mRecycled)
        DropEmptyFields();
    if (mBinary || !mFile || !mFile->IsOpened() || !mBuffer)
        return false;
    AsciiRewind();
    StartRecordCount();
    // A name may come first only: one after a value or another name starts
    // a second field or record, which an array's block does not hold.
    bool begun = false;
    char* token = nullptr;
    char delimiter = ' ';
    bool emptyQuotes = false;
    int length = 0;
    while (AsciiNextToken(&token, &delimiter, &emptyQuotes, &length)) {
        switch (delimiter) {
        case ' ':
        case ',':
            if (token[0] || emptyQuotes) {
                if (!take(context, values, token, length, emptyQuotes))
                    return false;
                ++values;
                begun = true;
            }
            break;
        case ':':
            if (begun)
                return false;
            begun = true;
            break;
        case '@':
            begun = true;
            break;
        default:
            break;
        }
    }
    return mParseError.empty();
}

bool VQmtFieldList::AsciiSetPositionToFirstBlock(const char* name)
{
    mParsedWhole = false;
    if (!mFile || !mFile->IsOpened() || !mBuffer)
        return false;
    AsciiRewind();
    // Only the head of the level is needed: its first name and the block
    // that may follow it. The rest of the file is not read.
    mLineAtATime = true;
    VString firstName;
    bool haveName = false;
    bool result = false;
    char* token = nullptr;
    char delimiter = ' ';
    bool emptyQuotes = false;
    while (AsciiNextToken(&token, &delimiter, &emptyQuotes)) {
        if (delimiter == ':') {
            if (haveName)
                break;
            firstName = token;
            haveName = true;
        } else if (delimiter == '@') {
            const long position = std::strtol(token, nullptr, 10);
            if (haveName && name && std::strcmp(firstName.Buffer(), name) == 0 && position > mStartPosition &&
                position <= INT_MAX) {
                mStartPosition = static_cast<int>(position);
                mInsideBlock = true;
                result = true;
            }
            break;
        }
    }
    mLineAtATime = false;
    mReadOffset = 0;
    mAmpersandAt = -1;
    mLength = 0;
    mBuffer[0] = 0;
    mBlockEnded = false;
    return result;
}

// ---------------------------------------------------------------------------
// Binary

bool VQmtFieldList::ReadRecordHeader(unsigned int* endOffset, unsigned int* valueCount, unsigned int* valueBytes,
                                     char* name, size_t* nameLength, const char** values)
{
    uint32_t words[3];
    unsigned char length = 0;
    if (values)
        *values = nullptr;
    // The head is taken from the file's memory when it is there, with the
    // values after it when they are asked for and few.
    if (const char* head = mFile->Peek(13)) {
        length = static_cast<unsigned char>(head[12]);
        uint32_t bytes = 0;
        std::memcpy(&bytes, head + 8, sizeof(bytes));
        bytes = Swap32(bytes, mSwap);
        const unsigned long headBytes = 13u + length;
        const bool few = values && bytes > 0 && bytes <= VQmtHeldRecords::kHeldBytes;
        const char* whole = few ? mFile->Peek(headBytes + bytes) : length > 0 ? mFile->Peek(headBytes) : head;
        if (few && whole)
            *values = whole + headBytes;
        else if (few)
            // A failed look may have moved the file's memory: the head is
            // looked at again.
            whole = mFile->Peek(headBytes);
        if (whole) {
            std::memcpy(words, whole, sizeof(words));
            // Eight bytes at a time: an inlined copy of a short name of
            // unknown length costs more than the name.
            unsigned int copied = 0;
            for (; copied + 8 <= length; copied += 8)
                std::memcpy(name + copied, whole + 13 + copied, 8);
            for (; copied < length; ++copied)
                name[copied] = whole[13 + copied];
            mFile->SetPosition(mFile->GetPosition() + 13 + length);
        } else if (mFile->Read(words, sizeof(words)) != sizeof(words) || mFile->Read(&length, 1) != 1 ||
                   (length > 0 && mFile->Read(name, length) != length)) {
            return false;
        }
    } else if (mFile->Read(words, sizeof(words)) != sizeof(words) || mFile->Read(&length, 1) != 1 ||
               (length > 0 && mFile->Read(name, length) != length)) {
        return false;
    }
    *endOffset = Swap32(words[0], mSwap);
    *valueCount = Swap32(words[1], mSwap);
    *valueBytes = Swap32(words[2], mSwap);
    name[length] = 0;
    // A name is read up to a zero byte in it, as a C text. Names are short:
    // they are measured here rather than by a call.
    if (nameLength) {
        size_t measured = 0;
        while (measured < length && name[measured] != 0)
            ++measured;
        *nameLength = measured;
    }
    return true;
}

long VQmtFieldList::EndLimit()
{
    const long fileSize = GetFileSize();
    return mEndLimit >= 0 && mEndLimit < fileSize ? mEndLimit : fileSize;
}

bool VQmtFieldList::BinaryFailure(long offset, const std::string& what)
{
    char text[96];
    std::snprintf(text, sizeof(text), "File is corrupted: at byte %ld of the file (%ld bytes): ", offset, GetFileSize());
    mParseError = text + what;
    return false;
}

bool VQmtFieldList::BinaryParse()
{
    mParseError.clear();
    mParseRefused = false;
    if (!mFile || !mFile->IsOpened())
        return true;
    const long fileSize = GetFileSize();
    const long limit = EndLimit();
    if (mStartPosition < 0 || mStartPosition > limit)
        return BinaryFailure(mStartPosition, "a block starts past the end of the data that holds it");

    // One walk over the records: each is checked whole (so that a damaged
    // one fails the block now) and its start is kept. The values of a small
    // block are held as they are walked, so that reading them later needs
    // no second walk; those of a large one are read when their record is.
    // The end of the last record bounds the nested blocks.
    //
    // Records whose head (and values, while they are held) lie whole in the
    // file's memory are read there, with no call to the file per field of
    // the head; the others are read from the file. Both are checked alike.
    mHeld.Begin();
    mFile->SetPosition(mStartPosition);
    unsigned long previousEnd = 0;
    char name[256];
    // The file's memory from windowStart on (null: to be looked for at the
    // next record); `next` is where the next record starts while it is set.
    // Records read there leave the file where it was (`behind`) until the
    // walk goes to the file, or ends: it is then moved where reading each
    // record from the file would have left it.
    const char* window = nullptr;
    bool behind = false;
    long windowStart = 0;
    unsigned long windowLength = 0;
    long next = mStartPosition;
    for (;;) {
        const bool holding = mHeld.IsOpen();
        unsigned int endOffset = 0, valueCount = 0, valueBytes = 0;
        size_t nameLength = 0;
        const char* recordName = nullptr;
        const char* values = nullptr;
        long start = next;
        long position = 0;
        if (!window) {
            window = mFile->PeekHeld(windowLength);
            windowStart = window ? mFile->GetPosition() : 0;
            next = windowStart;
            start = next;
        }
        const unsigned long offset = static_cast<unsigned long>(next - windowStart);
        if (window && next >= windowStart && offset <= windowLength && windowLength - offset >= 13) {
            const char* head = window + offset;
            uint32_t words[3];
            std::memcpy(words, head, sizeof(words));
            const unsigned char length = static_cast<unsigned char>(head[12]);
            endOffset = Swap32(words[0], mSwap);
            const unsigned int bytes = Swap32(words[2], mSwap);
            const unsigned long long wanted = 13ull + length + (endOffset != 0 && holding ? bytes : 0);
            if (wanted <= windowLength - offset) {
                valueCount = Swap32(words[1], mSwap);
                valueBytes = bytes;
                recordName = head + 13;
                nameLength = MeasureName(recordName, length);
                position = next + 13 + length;
                if (endOffset != 0 && holding && valueBytes > 0)
                    values = head + 13 + length;
                behind = true;
            }
        }
        // Where the walk goes to the file, or ends, the file is moved where
        // reading the head from it would have left it.
        const auto catchUp = [&] {
            if (behind)
                mFile->SetPosition(position);
            behind = false;
        };
        // A name read in the file's memory is copied out (terminated) where
        // it must outlive that memory or be searched for.
        const auto keepName = [&] {
            if (recordName != name) {
                std::memcpy(name, recordName, nameLength);
                name[nameLength] = 0;
                recordName = name;
            }
        };
        const auto fail = [&](const std::string& what) {
            catchUp();
            return BinaryFailure(start, what);
        };
        if (!recordName) {
            if (behind)
                mFile->SetPosition(next);
            behind = false;
            // The file's memory may move as the head is read.
            window = nullptr;
            start = mFile->GetPosition();
            if (!ReadRecordHeader(&endOffset, &valueCount, &valueBytes, name, &nameLength, holding ? &values : nullptr))
                return BinaryFailure(start, "the file ends inside the head of a record, where a record or the end "
                                            "mark of its block was expected (the file is cut short)");
            recordName = name;
            position = mFile->GetPosition();
        }
        if (endOffset == 0) {
            catchUp();
            mEndLimit = previousEnd > 0 ? static_cast<long>(previousEnd) : mStartPosition;
            return true;
        }
        // Built for a failure only: the walk makes no string per record.
        // A damaged name shows its unprintable bytes as '?'.
        auto record = [&recordName, nameLength] {
            std::string text = "record \"";
            for (size_t i = 0; i < nameLength; ++i) {
                const unsigned char c = static_cast<unsigned char>(recordName[i]);
                text += c < 0x20 || c >= 0x7f ? '?' : static_cast<char>(c);
            }
            return text + "\"";
        };
        if (endOffset <= previousEnd || static_cast<long>(endOffset) <= start)
            return fail(record() + " ends at byte " + std::to_string(endOffset) + ", before its own start");
        if (static_cast<long>(endOffset) > limit)
            return fail(record() + " ends at byte " + std::to_string(endOffset) + ", past the " +
                        (limit == fileSize ? "end of the file (the file is cut short)"
                                           : "end of the block that holds it (at byte " + std::to_string(limit) + ")"));
        previousEnd = endOffset;
        if (position < 0 || static_cast<long long>(valueBytes) > static_cast<long long>(endOffset) - position)
            return fail(record() + " gives its values " + std::to_string(valueBytes) +
                        " bytes, more than the record holds");
        const long after = position + static_cast<long>(valueBytes);
        const int extension = after < static_cast<long>(endOffset) ? static_cast<int>(after) : 0;
        VQmtHeldRecords::EHold held = VQmtHeldRecords::EHold::eNotHeld;
        if (holding) {
            if (!values && valueBytes > 0 && mHeld.HasRoomFor(valueCount, valueBytes)) {
                catchUp();
                window = nullptr;
                values = mFile->Peek(valueBytes);
            }
            held = mHeld.Hold(static_cast<uint32_t>(start), values, valueCount, valueBytes, extension, mSwap);
        }
        if (held == VQmtHeldRecords::EHold::eNotHeld) {
            // The values are walked in the file, which may move its memory
            // and the name in it.
            catchUp();
            window = nullptr;
            keepName();
        }
        if (held == VQmtHeldRecords::EHold::eDamaged ||
            (held == VQmtHeldRecords::EHold::eNotHeld && !CheckValues(valueCount, valueBytes)))
            return fail(record() + " does not hold the " + std::to_string(valueCount) + " values it counts in its " +
                        std::to_string(valueBytes) + " bytes");

        // Blocks hold runs of records of one name.
        VQmtField* field = LastFoundSpeltAs(recordName, nameLength);
        if (!field) {
            keepName();
            field = FindOrAddField(name, nameLength);
        }
        if (!field || field->AddRecord(static_cast<uint32_t>(start)) < 0)
            return fail(record() + " could not be listed (out of memory)");
        next = static_cast<long>(endOffset);
        if (window)
            behind = true;
        else
            mFile->SetPosition(next);
    }
}

bool VQmtFieldList::CheckValues(unsigned int valueCount, unsigned int valueBytes)
{
    if (valueCount == 0)
        return true;
    // Each value takes at least a type code and one data byte, and one
    // record's values are read into one piece of memory.
    if (valueCount > valueBytes / 2 || valueBytes > static_cast<unsigned int>(INT_MAX))
        return false;
    const long values = mFile->GetPosition();
    // The values are read a window at a time and walked in memory; a
    // window is read again from the first value whose code and longest
    // header (an array's 12 bytes, or what is left) it does not hold whole.
    // Values the file holds in memory are one window, walked there.
    unsigned char local[8192];
    const unsigned char* window = reinterpret_cast<const unsigned char*>(mFile->Peek(valueBytes));
    long long windowStart = 0;
    long long windowLength = window ? valueBytes : 0;
    long long offset = 0;
    for (unsigned int i = 0; i < valueCount; ++i) {
        if (offset >= valueBytes)
            return false;
        const long long left = static_cast<long long>(valueBytes) - offset;
        const long long wanted = left < 13 ? left : 13;
        if (offset < windowStart || offset + wanted > windowStart + windowLength) {
            const long long room = left < static_cast<long long>(sizeof local) ? left : sizeof local;
            mFile->SetPosition(values + static_cast<long>(offset));
            window = local;
            windowStart = offset;
            windowLength = static_cast<long long>(mFile->Read(local, static_cast<unsigned long>(room)));
            if (windowLength < wanted)
                return false;
        }
        const unsigned char* head = window + (offset - windowStart);
        const long long room = left - 1;
        const int fixed = VQmtFieldInfo::FixedValueLength(static_cast<char>(head[0]));
        const long long length =
            fixed > 0 ? fixed : VQmtFieldInfo::ValueLength(static_cast<char>(head[0]), head + 1, room, mSwap);
        if (length < 0 || length > room)
            return false;
        offset += 1 + length;
        // Single numbers that lie whole in the window (which ends within
        // the values) follow without the checks above.
        while (i + 1 < valueCount && offset - windowStart < windowLength) {
            const long long at = offset - windowStart;
            const int next = VQmtFieldInfo::FixedValueLength(static_cast<char>(window[at]));
            if (next == 0 || at + 1 + next > windowLength)
                break;
            offset += 1 + next;
            ++i;
        }
    }
    mFile->SetPosition(values + static_cast<long>(offset));
    return true;
}

bool VQmtFieldList::ReadRecord(uint32_t position, VQmtFieldInstance& instance)
{
    if (!mFile)
        return false;
    // A held record needs no file: the list goes away before its file
    // closes.
    if (const VQmtHeldRecords::Record* held = mHeld.Find(position)) {
        if (held->mValueCount == 0)
            instance.SetBufferValues(0, 0, nullptr, false, false);
        else
            instance.GetInfo()->SetHeldValues(held->mValueCount, mHeld.Values(*held), mHeld.Offsets(*held),
                                              mHeld.Lengths(*held));
        instance.SetExtensionPosition(held->mExtensionPosition);
        instance.GetInfo()->SetTextStore(this);
        return true;
    }
    if (!mFile->IsOpened())
        return false;
    mFile->SetPosition(static_cast<long>(position));
    unsigned int endOffset = 0, valueCount = 0, valueBytes = 0;
    char name[256];
    if (!ReadRecordHeader(&endOffset, &valueCount, &valueBytes, name))
        return false;
    const long values = mFile->GetPosition();
    if (values < 0 || static_cast<long long>(valueBytes) > static_cast<long long>(endOffset) - values)
        return false;
    if (valueCount == 0) {
        instance.SetBufferValues(0, 0, nullptr, false, false);
    } else {
        char* room = instance.GetInfo()->ValueRoom(valueBytes);
        if (!room || mFile->Read(room, valueBytes) != valueBytes ||
            !instance.SetBufferValues(static_cast<int>(valueCount), static_cast<int>(valueBytes), room, mSwap, false))
            return false;
    }
    const long after = values + static_cast<long>(valueBytes);
    instance.SetExtensionPosition(after < static_cast<long>(endOffset) ? static_cast<int>(after) : 0);
    instance.GetInfo()->SetTextStore(this);
    return true;
}

bool VQmtFieldList::BinarySetPositionToFirstBlock(const char* name, int& after)
{
    if (!mFile || !mFile->IsOpened() || !name)
        return false;
    mFile->SetPosition(mStartPosition);
    unsigned int endOffset = 0, valueCount = 0, valueBytes = 0;
    char recordName[256];
    if (!ReadRecordHeader(&endOffset, &valueCount, &valueBytes, recordName))
        return false;
    if (endOffset == 0 || std::strcmp(recordName, name) != 0)
        return false;
    const long nested = mFile->GetPosition() + static_cast<long>(valueBytes);
    if (nested >= static_cast<long>(endOffset) || nested <= mStartPosition)
        return false;
    mStartPosition = static_cast<int>(nested);
    mFile->SetPosition(static_cast<long>(endOffset));
    after = static_cast<int>(endOffset);
    unsigned int nextEnd = 0, nextCount = 0, nextBytes = 0;
    if (ReadRecordHeader(&nextEnd, &nextCount, &nextBytes, recordName) && nextEnd == 0)
        after = static_cast<int>(mFile->GetPosition());
    return true;
}

bool VQmtFieldList::SetPositionToFirstBlock(const char* name, int& after)
{
    return mBinary ? BinarySetPositionToFirstBlock(name, after) : AsciiSetPositionToFirstBlock(name);
}
