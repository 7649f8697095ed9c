#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "vqmtio/fieldstream/VQmtHeldRecords.h"
#include "vqmtio/fieldstream/VQmtPreparedBlocks.h"

class VChainedFile;
class VQmtKeptBlock;
class VQmtField;
class VQmtFieldInstance;

// One block of a scene file parsed into named fields: a whole section, or
// the records nested inside one record. Reads both the ASCII and the binary
// encoding through a file layer. Only its own nesting level is read; a
// nested block is entered through a child list made at the extension
// position of the instance that owns it.
//
// Names compare without case; GetField(i) is the i-th name in sorted order.
class VQmtFieldList
{
public:
    // `borrowed` and `borrowedCapacity` are not used (binary lists read a
    // record's values when it is read); they stay for existing callers.
    VQmtFieldList(VChainedFile* file, int startPosition, bool binary, bool swap, char* borrowed,
                  int borrowedCapacity = 0);
    ~VQmtFieldList();

    VQmtFieldList(const VQmtFieldList&) = delete;
    VQmtFieldList& operator=(const VQmtFieldList&) = delete;

    bool Parse();

    // ASCII lists that are an array's block: hands each value of the block's
    // one field and record to `take` as the text is tokenised, in place in
    // the text read (not copied into a record's values): its index, its token
    // (terminated, escapes not yet replaced), the token's length and whether
    // it was an empty quoted text. False when `take` refuses a value, the
    // block holds a second field or record, or its text is damaged; `values`
    // is the number of values handed.
    using ValueSink = bool (*)(void* context, int index, char* token, int length, bool emptyQuotes);
    bool AsciiReadValues(ValueSink take, void* context, int& values);
    // The line of the file (from 1) of a token that AsciiReadValues handed
    // out.
    int LineOfToken(const char* token);
    // What the last read of an ASCII array's values found in its text, for
    // the stream's messages: why a value is refused ("line 9: "4abc" is not
    // a number, in value 6"), and the infinities and NaNs kept as written
    // (how many, the first with its line).
    struct ArrayNote
    {
        std::string mProblem;
        long mNonFinite = 0;
        std::string mFirstNonFinite;
    };
    ArrayNote mArrayNote;
    // Replaces the escapes of an ASCII value in place ("&quot;", "&lf;",
    // "&cr;", "&amp;").
    static void Unescape(char* text);
    // The size of the file, asked of the file once and handed to child lists
    // (asking moves to the end, which costs a buffered reader its buffer).
    long GetFileSize();

    int GetFieldCount() const { return static_cast<int>(mFields.size()); }
    VQmtField* GetField(int index);
    const char* GetFieldName(int index);
    VQmtField* FindField(const char* name, int* index = nullptr);
    // Finds or creates the field and always adds a new instance to it.
    VQmtField* AddField(const char* name);
    VQmtField* AddField(const char* name, size_t length);

    // Binary lists: sets `instance` to the values and nested block of the
    // record that starts at `position`: those the list holds, else read from
    // the file (the record was checked whole when the list was parsed).
    // False when they cannot be read (again) or no memory was left.
    bool ReadRecord(uint32_t position, VQmtFieldInstance& instance);
    // Room for a text read from this list's values, valid until the list
    // goes away; null when no memory was left.
    char* StoreText(size_t bytes);

    void SetCurrentField(int index) { mCurrentField = index; }
    VQmtField* GetCurrentField();
    int GetCurrentFieldIndex() const { return mCurrentField; }
    void ResetPosition();

    // A list for the nested block at `position`. The list made for the
    // block before is used again (cleared), with the memory it holds; an
    // ASCII block named again right after it was read whole, or a shared
    // one kept (see MarkShared), is that list as parsed (Parse answers at
    // once).
    VQmtFieldList* CreateChildFieldList(int position);
    // ASCII: this list's block is named by more than one record. Once read
    // whole it is kept as parsed beside the blocks read after it (at most
    // kSharedKept of them per level), so that records naming a few shared
    // blocks in turn parse each once.
    void MarkShared() { mShared = true; }
    static constexpr size_t kSharedKept = 64;
    // Ends the child list: it is cleared and kept for the next block, or,
    // held, kept as parsed for the next child list made at its position.
    void DeleteChildFieldList();
    // The child list is held when it ends: the next child list made at its
    // position is that list, parsed already, read from its first record
    // (Parse answers at once). One child list is held at a time.
    void HoldChildFieldList() { mHoldChild = mChild != nullptr; }
    VQmtFieldList* GetChildFieldList() const { return mChild; }
    // The nested block at `position` as the list made for it would read it,
    // kept to be compared with blocks read later (see VQmtKeptBlock): false,
    // keeping nothing, when it cannot be kept.
    bool KeepChildBlock(int position, VQmtKeptBlock& kept);
    // Whether the list made for the nested block at `position` would read
    // the records of the block kept, and no error: the same bytes (the same
    // text), ending where this list's blocks may end, and (ASCII) records
    // that fit the memory they may take.
    bool ChildBlockIsKept(int position, const VQmtKeptBlock& kept);
    // The nested block at `position` is passed over instead of read: its
    // prepared text (ASCII) is taken from the store as the list made for it
    // would take it, and dropped.
    void PassChildBlock(int position);
    void SetParentFieldList(VQmtFieldList* parent) { mParent = parent; }
    VQmtFieldList* GetParentFieldList() const { return mParent; }

    bool SetPositionToFirstBlock(const char* name, int& after);
    // From the character after `index`, the index of a ':' met before any of
    // end of text, LF, CR, '"', ',' and '@'; -1 when there is none.
    int PeakFieldName(const char* text, int index) const;

    // ASCII lists: the list is a nested block, so its text ends with the
    // block's closing brace (child lists are; a section's list is not).
    void SetInsideBlock(bool inside) { mInsideBlock = inside; }
    // Why the last Parse failed, with the line concerned; empty when it did
    // not fail or the reason is not known.
    const std::string& GetParseError() const { return mParseError; }
    // Whether the last Parse stopped for want of memory or at the most a
    // file may take, rather than at damage: its reason is then its own.
    bool ParseRefused() const { return mParseRefused; }
    // The line (from 1) of the file that holds the position.
    int LineOf(long position);

    VChainedFile* GetFile() const { return mFile; }
    int GetStartPosition() const { return mStartPosition; }
    bool IsBinary() const { return mBinary; }
    bool IsSwapped() const { return mSwap; }

    // The least memory the records of an ASCII file may take before a read
    // is refused (kRecordLimitFloor unless changed: tests lower it); the
    // limit grows with the file beyond it, by the bytes of records allowed
    // per byte of the file (kRecordBytesPerFileByte unless changed).
    static void SetRecordLimitFloor(size_t bytes) { sRecordLimitFloor = bytes; }
    static size_t GetRecordLimitFloor() { return sRecordLimitFloor; }
    static void SetRecordBytesPerFileByte(size_t bytes) { sRecordBytesPerFileByte = bytes; }
    static size_t GetRecordBytesPerFileByte() { return sRecordBytesPerFileByte; }

    static constexpr int kAsciiInitialCapacity = 10240;
    static constexpr int kLinePieceSize = 6144;

private:
    using PreparedBlock = VQmtPreparedBlocks::PreparedBlock;
    using OpenBlock = VQmtPreparedBlocks::OpenBlock;
    using PreparedBlocks = VQmtPreparedBlocks;
    PreparedBlocks* PreparedStore();
    // Makes the prepared text of this list's block, if any, its buffer.
    bool TakePreparedText();

    bool AsciiParse();
    // The most that the parse of an ASCII text of `length` bytes (without
    // nested blocks) counts for its records (see CountRecordBytes).
    static size_t MostRecordBytes(size_t length);
    // The end that this list's records may not pass: the file's, or that of
    // the records of the list around it.
    long EndLimit();
    // Binary: answers what `use` answers for the bytes the file holds in
    // memory from the position on (and their count), which looking does not
    // move; the file is left where it was. False when it holds none there.
    template <class Use>
    bool LookAtHeldBytes(int position, Use use);
    // Adds a record of the name (found by the text position, -1: none) to
    // the list and counts it; null, with the parse error set, when it could
    // not be held.
    VQmtField* AddRecord(const char* name, size_t length, long position);
    // The records of a list count against a limit scaled to the file (never
    // below kRecordLimitFloor), shared with the lists of the blocks around
    // it: past it, the parse stops with its reason instead of taking memory
    // without bound. Only the records count, not the text they come from
    // (which the file's size bounds): the line a refusal names is where the
    // records passed the limit, whatever the file holds after it.
    void StartRecordCount();
    // What the limit on records leaves to a list nested in `around` (null:
    // none) while `around` and the lists around it hold theirs.
    size_t RecordRoomInside(const VQmtFieldList* around);
    size_t RecordLimit();
    // The memory this list holds for its records.
    size_t HeldBytes() const { return mRecordBytes; }
    // Counts `bytes` more; false, with the parse error set, past the limit.
    bool CountRecordBytes(size_t bytes)
    {
        mRecordBytes += bytes;
        if (mRecordBytes <= mRecordRoom || !mParseError.empty())
            return mParseError.empty();
        return RefuseRecords();
    }
    // Sets the parse error: the records passed the limit. Returns false.
    bool RefuseRecords();
    // Sets the parse error to "out of memory" (unless one is set already)
    // and returns false.
    bool OutOfMemory();
    bool BinaryParse();
    // Sets the parse error: what is wrong with the data at the offset.
    // Returns false.
    bool BinaryFailure(long offset, const std::string& what);
    bool AsciiSetPositionToFirstBlock(const char* name);
    bool BinarySetPositionToFirstBlock(const char* name, int& after);
    void FillBuffer();
    bool AppendText(const char* text, int length);
    // Notes that the text appended next comes from that file position.
    bool AddPiece(long position);
    bool ReserveText(int length);
    // Tokenises one item at the read offset; see the source for the rules.
    // `room` is the bytes that may be read from the text on (its terminator
    // lies within them).
    int ParseLine(char* text, int room, int* tokenStart, int* tokenEnd, char* delimiter, bool* emptyQuotes) const;
    // Back to the start of the list, with nothing buffered.
    void AsciiRewind();
    // Moves the read offset past the blanks at it.
    void SkipBlanks();
    // The next item: its token (terminated in the buffer, valid until the next
    // call), the delimiter after it, whether it was an empty quoted text and
    // the token's length. The read offset moves past the item. False at the
    // end of the list.
    bool AsciiNextToken(char** token, char* delimiter, bool* emptyQuotes, int* length = nullptr);
    // Whether the token AsciiNextToken handed out last, of `length` bytes
    // at `token`, holds an '&' (which may start an escape).
    bool TokenHasAmpersand(const char* token, int length);
    // Reads a record's head at the file position: its end, value count and
    // value bytes, and its name (terminated, at most 255 bytes) and the
    // name's length. False when the file ends inside it. With `values`, the
    // values after the head when the file holds them in memory (null when
    // it does not or they are many); they stay there until the next read.
    bool ReadRecordHeader(unsigned int* endOffset, unsigned int* valueCount, unsigned int* valueBytes, char* name,
                          size_t* nameLength = nullptr, const char** values = nullptr);
    // Finds or creates the field called name, of `length` bytes.
    VQmtField* FindOrAddField(const char* name, size_t length);
    // The field found last when its name is spelt as these `length` bytes;
    // null otherwise.
    VQmtField* LastFoundSpeltAs(const char* name, size_t length) const;
    // The index of the field of that name (of `length` bytes), or -1; where
    // it would go in the sorted names in `place`.
    int Search(const char* name, size_t length, int* place) const;
    // The field found last when it has the name, else Search.
    int Locate(const char* name, size_t length, int* place) const;
    // Forgets the fields and values of the block read, keeping memory for
    // the next one (see CreateChildFieldList).
    void Recycle();
    // After a recycled list is parsed: drops the fields of the block before
    // that this one does not have.
    void DropEmptyFields();
    // Binary: from the file position, walks valueCount values over
    // valueBytes bytes, reading only their codes and headers; false when one
    // has an unknown code or does not fit.
    bool CheckValues(unsigned int valueCount, unsigned int valueBytes);
    void FreeBuffer();
    // The file position of the text at an offset of the collected text.
    long PositionOfText(int offset) const;
    // The same for offsets asked in increasing order: `hint` is where the
    // search ended last (0 to start), from which it goes on.
    long PositionOfText(int offset, size_t& hint) const;

    int mCurrentField;
    // The fields, sorted by name without case.
    std::vector<VQmtField*> mFields;
    // Set by Recycle: the fields are those of the block before, emptied.
    bool mRecycled;
    VChainedFile* mFile;
    int mStartPosition;
    bool mBinary;
    bool mSwap;
    char* mBuffer;
    bool mOwnsBuffer;
    int mCapacity;
    int mReadOffset;
    int mLength;
    bool mBlockEnded;
    VQmtFieldList* mChild;
    // The child list of the block before, cleared, for the next one.
    VQmtFieldList* mSpareChild;
    // The child list held as parsed (see HoldChildFieldList), and whether
    // the current child is held when it ends.
    VQmtFieldList* mHeldChild = nullptr;
    bool mHoldChild = false;
    // Set on a held list made a child again: its records are those parsed.
    bool mParsedAlready = false;
    // See MarkShared: the mark, and the shared child lists read whole and
    // kept as parsed, the one kept first in front.
    bool mShared = false;
    std::vector<VQmtFieldList*> mSharedChildren;
    // Keeps a child list that ended among the shared ones when it is shared
    // and read whole (true), else leaves it to the caller (false).
    bool KeepShared(VQmtFieldList* child);
    // Deletes the shared child lists kept.
    void DropShared();
    // ASCII: the records are those of the whole block at mStartPosition, as
    // the last Parse read them without error (the file's text at a position
    // is the same block whichever record names it).
    bool mParsedWhole = false;
    VQmtFieldList* mParent;
    // Record end offsets of this list may not pass this position (-1: the file size).
    long mEndLimit;
    bool mInsideBlock;
    std::shared_ptr<PreparedBlocks> mPrepared;
    // Prepared texts held at most (beyond, nested lists read their lines):
    // kPreparedBytesPerFileByte for each byte of the file they come from
    // (their text, and the file position of each line), never less than
    // kPreparedBytes.
    static constexpr size_t kPreparedBytes = 256u * 1024 * 1024;
    static constexpr size_t kPreparedBytesPerFileByte = 2;
    // FillBuffer stops after each line that gives text, instead of reading
    // the whole level.
    bool mLineAtATime;
    std::string mParseError;
    bool mParseRefused = false;
    // ASCII: the memory counted for the records parsed (see
    // StartRecordCount), and what the limit leaves to this list.
    size_t mRecordBytes;
    size_t mRecordRoom;
    // What is being read, for the line that a refusal names: the offset in
    // the collected text of the token handed out last (-1 while the text is
    // being collected), and the file position of the line collected last.
    int mTokenOffset = -1;
    long mLinePosition = 0;
    // ASCII: the offset in the collected text of its first '&' at or after
    // the token handed out last (mLength: none; -1 until searched). Tokens
    // come in order, so the text is searched once for them all instead of
    // each token for itself.
    int mAmpersandAt = -1;
    static constexpr size_t kRecordLimitFloor = 256u * 1024 * 1024;
    static size_t sRecordLimitFloor;
    // A file's records may take this many times its size: a file of short
    // records (an empty block on each line) takes well below it.
    static constexpr size_t kRecordBytesPerFileByte = 64;
    static size_t sRecordBytesPerFileByte;
    // ASCII: where each piece of the collected text starts, as (offset in
    // the text, file position), in order.
    std::vector<std::pair<int, long>> mPieces;
    // The index of the name FindField found last, -1 when none.
    int mLastFound;
    // -1 until known.
    long mFileSize;
    // LineOf's marks, kept by the outermost list of the file: the line at
    // every multiple of kLineMarkStep bytes counted so far, so that a line
    // is counted from the mark before it and not from the file's start.
    static constexpr long kLineMarkStep = 4096;
    std::vector<int> mLineMarks;
    // Texts read from binary values (see StoreText): the pieces, and the
    // room left at the end of the last one.
    std::vector<std::unique_ptr<char[]>> mTextPieces;
    char* mTextFree;
    size_t mTextRoom;
    // The start of the piece mTextFree lies in (null: none yet).
    char* mTextPiece;
    // Binary: the values of the block's records, held as they were parsed
    // while the block is small; they live as long as the texts above.
    VQmtHeldRecords mHeld;
    static constexpr size_t kTextPieceBytes = 64 * 1024;
    // A recycled list keeps at most this much of the text it collected.
    static constexpr int kKeptTextCapacity = 256 * 1024;
};
