#pragma once

#include "base/core/VError.h"
#include "base/core/VString.h"
#include "base/core/kLocalTime.h"
#include "vqmtio/fieldstream/VChainedFile.h"
#include "base/files/VFileReplacement.h"
#include "vqmtio/fieldstream/VQmt.h"

#include <cstdint>
#include <cstring>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

class VQmtField;
class VQmtFieldInstance;
class VQmtFieldList;

// The state of a scene file object and the members that write records.
class VQmt::VQmtImpl
{
public:
    struct LevelRecord
    {
        int32_t mPosition;
        int32_t mEndOffset;
        int32_t mValueCount;
        int32_t mValueBytes;
    };
    // What a reader had in hand when it entered a nested block.
    struct ReadState
    {
        VQmtField* mField;
        VQmtFieldInstance* mInstance;
        int mValueIndex;
        // Whether the level was inside a shared block (see mInShared).
        bool mInShared;
    };

    static constexpr int kLevelCount = 200;
    static constexpr int kAsciiWidth = 120;
    static constexpr int kAsciiWidth7 = 256;
    static constexpr int kArrayLineLimit = 2048;
    static constexpr int kMaxRawAscii = 762;
    static constexpr int kMaxRawAscii7 = 2688;

    VQmtImpl();
    ~VQmtImpl();

    VQmtImpl(const VQmtImpl&) = delete;
    VQmtImpl& operator=(const VQmtImpl&) = delete;

    // Errors and the layer.
    bool CanWrite() { return mError.GetLastErrorID() == -1 && LayerIsOpened(); }
    // CanWrite() and a field open for values; reports the error otherwise.
    bool CanWriteValue()
    {
        if (!CanWrite())
            return false;
        if (mWriteValueIndex == 0) {
            ReportFieldNotOpened();
            return false;
        }
        return true;
    }
    // Takes a failure of the layer as the file's error (when it has none).
    void CheckLayerError()
    {
        if (!mLayerClean)
            AskLayerError();
    }
    void SetError(int id, const char* text = nullptr);
    // The error of a failed write of compressed array bytes, with the
    // system's reason (errno) when it gave one.
    void SetCompressedWriteError(int reason);
    // Starts reading the occurrence at the read cursor of `field` (found at
    // `index` of the current list); false when there is none.
    bool BeginReadOf(VQmtField* field, int index);
    // Ends the read in progress and begins occurrence `instance` of the
    // field (null: none) at `index`; false when there is no such occurrence.
    bool BeginReadOfInstance(VQmtField* field, int index, int instance);
    // ASCII reads: value `index` of the instance being read was to be a
    // number (or, for an array, `claimed` numbers) and is not: the file is
    // corrupted, and the error names the record's line. The first damage
    // met is the one reported.
    void CheckNumber(int index);
    // Counts infinities and NaNs read from text, keeping the first ("line
    // 9: "nan" is not a finite number") for the stream's warning.
    void NoteNonFinite(long count, const std::string& first);
    long mNonFinite = 0;
    std::string mFirstNonFinite;
    void CheckArray(int index, int count);
    void ReportDamage(const char* what);

    // The current layer, for every use but the staged writes below: what is
    // staged goes to it first, and its answers are asked afresh afterwards.
    VChainedFile* Layer()
    {
        if (mStageUsed != 0)
            DrainStage();
        mStageStart = -1;
        mLayerOpened = false;
        mLayerClean = false;
        return mLayer;
    }
    // The storage layer, below every other; what is staged goes on first.
    VChainedFile* BaseLayer()
    {
        Layer();
        return mBaseLayer;
    }
    // Replaces the current layer; what is staged goes to the old one first.
    void SetLayer(VChainedFile* layer);
    // Deletes the layers with what is staged and what they keep unwritten:
    // a file given up is not written further, so giving it up allocates
    // nothing and cannot fail.
    void DropLayers() noexcept;
    // From now on sequential writes are staged in memory in front of the
    // layer (binary files being written).
    void StartStaging();
    // The file position of the next byte written.
    long Position()
    {
        if (mStaging && mStageStart >= 0)
            return mStageStart + static_cast<long>(mStageUsed);
        return SlowPosition();
    }

    // The record calls of VQmtFieldCalls.h, which VQmt hands over.
    QMT_FIELD_CALLS(QMT_FIELD_CALL_DECLARE)
    // See VQmt::FieldReadValueBytes.
    bool FieldReadValueBytes(FieldValueBytes& bytes) const;
    // See VQmt::FieldReadBeginAgain.
    bool FieldReadBeginAgain(int instance);
    // See VQmt::FieldKeepBlock, FieldReadBlockIsKept and FieldReadBlockPass.
    bool FieldKeepBlock(VQmtKeptBlock& kept);
    bool FieldReadBlockIsKept(const VQmtKeptBlock& kept);
    void FieldReadBlockPass();
    void FieldReadBlockHold();

    // Writing fields.
    // count scalar values of one type code ('D' double, 'I' int) in large
    // pieces, each as its single-value writer would write it.
    template <class T>
    void FieldWriteValues(char code, const T* values, int count);
    // A text value of exactly `length` bytes (binary: with the "::" form).
    void FieldWriteText(const char* text, size_t length);
    // A binary text value of length bytes whose first "::" is at colons
    // (null when it has none).
    void BinaryWriteText(const char* text, size_t length, const char* colons);

    template <class T>
    void FieldWriteArrayImpl(char code, int count, const T* values, int size, int stride);
    bool FieldWriteArrayValidate(int count, const void* values, int size);

    // Binary helpers. A write answers false when the layer refused it; a
    // staged write answers true, and a failure to pass it on shows in the
    // layer's error after the drain that met it.
    bool WriteBytes(const void* data, size_t length)
    {
        if (length == 0)
            return true;
        if (mStageStart >= 0 && length <= kStageBytes - mStageUsed) {
            std::memcpy(mStage.get() + mStageUsed, data, length);
            mStageUsed += length;
            return true;
        }
        if (!mStaging) {
            mLayerOpened = false;
            mLayerClean = false;
            return mLayer->Write(data, length) == length;
        }
        return WriteBytesSlow(data, length);
    }
    // Room for length bytes at the end of the staged bytes, or null when
    // they must go through WriteBytes.
    unsigned char* StageReserve(size_t length)
    {
        if (mStageStart < 0 || length > kStageBytes - mStageUsed)
            return nullptr;
        unsigned char* room = mStage.get() + mStageUsed;
        mStageUsed += length;
        return room;
    }
    // Replaces length bytes already written at position, leaving the write
    // position where it is.
    bool PatchBytes(long position, const void* data, size_t length)
    {
        if (mStageStart >= 0 && position >= mStageStart &&
            position + static_cast<long>(length) <= mStageStart + static_cast<long>(mStageUsed)) {
            std::memcpy(mStage.get() + (position - mStageStart), data, length);
            return true;
        }
        return PatchLayer(position, data, length);
    }
    bool WriteU32(uint32_t value);
    bool WriteZeros(size_t length);
    void BinaryCompleteLastField(int level);
    // A record header with zero counts (completed later) and its name of
    // length bytes (at most 255).
    void BinaryWriteFieldHeader(const char* name, size_t length);
    void BinaryCloseFieldList(int level);
    bool BinaryWriteRawSize(int size);
    bool BinaryWriteRawBlock(const void* data, int size);
    bool BinaryFieldWriteData(const void* data, size_t length);
    template <class T>
    void BinaryFieldWriteArray(char code, int count, const T* values, int size, int stride);
    void AddValue(int bytes)
    {
        LevelRecord& record = mLevels[mBinaryLevel];
        ++record.mValueCount;
        record.mValueBytes += bytes;
        ++mWriteValueIndex;
    }
    // One typed scalar: its code byte, then the value in file byte order.
    template <class T>
    void BinaryWriteScalar(char code, T value);

    // ASCII helpers.
    void ASCIIWriteIndent();
    VString SetToValidFieldName(const char* name) const;
    void ASCIIWriteSeparator(const char* separator);
    void ASCIIAfterScalar(int written);
    // Writes length bytes of text as the next value.
    void ASCIIWriteScalar(const char* text, int length);
    // The text of one number as its single-value writer gives it, the
    // separator included; returns the length.
    int ASCIIFormatScalar(char* text, size_t size, double value) const;
    int ASCIIFormatScalar(char* text, size_t size, int value) const;
    bool ASCIIWriteRawBlock(const void* data, int size);
    template <class T>
    void ASCIIFieldWriteArray(int count, const T* values, int size, int stride);
    void WriteText(const char* text);

    // Embedded media.
    bool WriteEmbeddedFile(const VString& fileName, const VString& alternativeName);
    // Extracts the next raw value into folder (or the temporary folder);
    // target receives the file that now holds the media.
    bool ExtractEmbeddedFile(const VString& folder, const VString& fileName, const VString& relativeName,
                             VString& target, bool& created);

    // Media folders.
    bool CreateEmbeddedFolder(const VString& folder, VString& result);
    bool CreateEmbeddedFolder(VString& result);
    bool CreateUniqueEmbeddedFolder(const char* base, VString& result);
    static VString ComputeCRC32AsHex(VString text);

    int SectionVersion() const;
    void ResetWriteState();

    // Layers.
    VChainedFile* mBaseLayer;

    // Staged writes: the bytes after file position mStageStart that have not
    // reached the layer yet. mStageStart is -1 while the position is not
    // known (before the first staged write, and after anything else used the
    // layer); then writes go through WriteBytesSlow. When the stage is full,
    // all but its last kStageKeptBytes go on in one long write, so that the
    // headers of the records still open are mostly completed in memory.
    static constexpr size_t kStageBytes = 512 * 1024;
    static constexpr size_t kStageKeptBytes = 16 * 1024;
    std::unique_ptr<unsigned char[]> mStage;
    size_t mStageUsed;
    long mStageStart;
    bool mStaging;
    // Set when the layer answered that it is open, or that it has no error,
    // and has not been called since.
    bool mLayerOpened;
    bool mLayerClean;

    // Lists.
    VQmtFieldList* mRootList;
    VQmtFieldList* mCurrentList;
    bool mMainListCached;
    // The last section that could not be opened was refused, not damaged.
    bool mSectionRefused = false;
    VQmtFieldList* mCachedMainList;

    // Write state.
    int mWriteValueIndex;
    int mBinaryLevel;
    LevelRecord mLevels[kLevelCount];
    int mAsciiDepth;
    int mContinuationIndent;
    int mLineLength;
    int mLineWidth;
    // The escaped form of the last ASCII text, kept to save an allocation
    // per text.
    std::string mTextScratch;

    // Sections.
    // Whether the binary file read ends with a section footer; a file that
    // does not was cut short (every section written ends with one).
    bool mEndsAtSectionFooter = true;
    std::vector<int> mSectionPositions;
    std::vector<int> mSectionVersions;
    int mCurrentSection;
    int mSectionMode;

    // Flags and settings.
    bool mEmbedded;
    bool mBinary;
    bool mSwap;
    bool mEncrypted;
    bool mQmt7Support;
    bool mCompressArrays;
    int mCompressMinimumSize;
    int mCompressLevel;
    int mFileVersion;
    int mOpenMode;

    // Names.
    VString mFolder;
    VString mFullName;
    VString mFileName;
    VString mOpenedPath;
    VString mResult;
    VString mMediaFolder;

    const IQmtXRefProjects* mXRefManager;
    kLocalTime mCreationTime;

    bool mPasswordProtected;
    std::string mStoredPassword;

    // Embedded media: names written into this file, and for extracted files
    // the file they were extracted to (also recorded as used names).
    std::map<std::string, std::string> mEmbeddedNames;
    std::set<std::string> mUsedTargets;
    bool mHaveLoadedEmbeddedFile;
    bool mBeforeVersion6;

    VError mError;

    // Reading.
    VQmtField* mReadField;
    VQmtFieldInstance* mReadInstance;
    int mReadValueIndex;
    std::vector<ReadState> mReadStack;
    // ASCII: a record may name any block by its position, so that many
    // records may name one block, which each reader of such a record then
    // reads again; through a large block, a small file would cost the
    // square of its size. A block entered from a record other than the
    // first that named it is shared, and so is every block inside it: the
    // blocks entered, the records read and the array values read inside a
    // shared block count, and past kSharedWorkPerFileByte for each byte of
    // the file (never less than kSharedWorkFloor) the read is refused and no
    // block is entered any more. Files as written share no block.
    // The record (by its text's position) that first named each block entered.
    std::unordered_map<int, long> mBlockNamers;
    bool mInShared = false;
    unsigned long long mSharedWork = 0;
    bool mSharedWorkRefused = false;
    static constexpr unsigned long long kSharedWorkFloor = 100000;
    static constexpr unsigned long long kSharedWorkPerFileByte = 1;
    // Notes whether the block just entered from the record at `namer` is
    // shared; false, with the error set, when the work inside shared blocks
    // passed the bound with its entry.
    bool CountSharedBlock(VQmtFieldList& block, long namer);
    // Counts `work` more (records or array values read inside a shared
    // block); false, with the error set, past the bound.
    bool CountSharedWork(unsigned long long work, VQmtFieldList& where);

    // A file being created, or a disk file being changed: the temporary file
    // written, which replaces the target at close.
    VFileReplacement mReplacement;
    // The storage is a disk file this object opened by its path.
    bool mStorageByPath = false;
    // Why a file opened by its path to be changed was opened for reading
    // only (the system's answer), for the error of a change refused.
    std::string mReadOnlyReason;

private:
    bool LayerIsOpened()
    {
        if (!mLayerOpened)
            mLayerOpened = mLayer && mLayer->IsOpened();
        return mLayerOpened;
    }
    void AskLayerError();
    // A staged write that does not fit in the room left.
    bool WriteBytesSlow(const void* data, size_t length);
    bool PatchLayer(long position, const void* data, size_t length);
    void ReportFieldNotOpened();
    // Passes the staged bytes on to the layer; false when it refused them.
    bool DrainStage() { return PassOn(mStageUsed); }
    // Passes the first count staged bytes on to the layer.
    bool PassOn(size_t count);
    long SlowPosition();

    VChainedFile* mLayer;
};
