#pragma once

#include "animation/fcurve/VFCurveEvent.h"
#include "animation/fcurve/VFCurveKey.h"
#include "animation/fcurve/VFCurveTangeantInfo.h"
#include "base/containers/VArrayTemplate.h"
#include "base/time/VTime.h"

#include <cstdint>
#include <memory>
#include <vector>

class VQmt;
class VFCurve;

typedef void (*VFCurveCallback)(VFCurve* curve, VFCurveEvent* event, void* data);

// Extrapolation types before the first and after the last key.
constexpr unsigned int kVFCURVE_EXTRAPOLATION_CONST = 1;
constexpr unsigned int kVFCURVE_EXTRAPOLATION_REPETITION = 2;
constexpr unsigned int kVFCURVE_EXTRAPOLATION_MIRROR_REPETITION = 3;
constexpr unsigned int kVFCURVE_EXTRAPOLATION_KEEP_SLOPE = 4;

// Continuity of a key made from the candidate.
constexpr int kVFCURVE_CONTINUITY = 0;
constexpr int kVFCURVE_CONTINUITY_FLAT = 0x100000;
constexpr int kVFCURVE_CONTINUITY_BREAK = 0x200000;
constexpr int kVFCURVE_CONTINUITY_INSERT = 0x400000;

// Open bounds of time spans: the whole time line lies between them. The
// largest time also stands for "no time".
constexpr int64_t kVFCURVE_OPEN_START = INT64_MIN + 1;
constexpr int64_t kVFCURVE_OPEN_STOP = INT64_MAX;

// Keys per storage block and the step of the block table.
constexpr int kVFCURVE_BLOCK_KEYS = 32;
constexpr int kVFCURVE_TABLE_STEP = 2048;
// Bytes of a block of keys' times, values and flags, and of a block of the
// data words of keys that are not plain: each counts in the recording memory.
constexpr int kVFCURVE_BLOCK_BYTES = kVFCURVE_BLOCK_KEYS * int(sizeof(VFCurveKeyCore));
constexpr int kVFCURVE_EXTRA_BLOCK_BYTES = kVFCURVE_BLOCK_KEYS * int(sizeof(VFCurveKeyExtra));

// A function curve: keys of float values over time with their tangents,
// a default value for a curve without keys, extrapolation before and after
// the keys, change callbacks and one pending candidate value.
//
// Copying is explicit (CopyFrom or Copy); the object itself is not copyable.
class VFCurve
{
public:
    VFCurve();
    virtual ~VFCurve();
    VFCurve(const VFCurve&) = delete;
    VFCurve& operator=(const VFCurve&) = delete;

    void Destroy(int local = 0);

    // ---- Curve fields ------------------------------------------------------
    float GetValue() const { return mValue; }
    void SetValue(float value);
    float* GetColor() { return mColor; }
    void SetColor(const float* color);

    unsigned int GetPreExtrapolation() const { return mPreExtrapolation; }
    void SetPreExtrapolation(unsigned int type);
    unsigned long GetPreExtrapolationCount() const { return mPreExtrapolationCount; }
    void SetPreExtrapolationCount(unsigned long count);
    unsigned int GetPostExtrapolation() const { return mPostExtrapolation; }
    void SetPostExtrapolation(unsigned int type);
    unsigned long GetPostExtrapolationCount() const { return mPostExtrapolationCount; }
    void SetPostExtrapolationCount(unsigned long count);

    int GetWasData() const { return mWasData; }
    void SetWasData(int wasData) { mWasData = wasData; }

    unsigned int GetUpdateId() const { return mUpdateId; }
    unsigned int GetValuesUpdateId() const { return mUpdateId & 0xFFFF; }
    void IncrementUpdateId(int n)
    {
        mUpdateId += static_cast<unsigned int>(n);
        CountAnimationChange();
    }

    // Process-wide count of the changes made to any curve or to the curve
    // nodes that hold them: what is computed from animation and cached may
    // stand while it is unchanged.
    static uint64_t GetAnimationChangeCount() { return sAnimationChangeCount; }
    static void CountAnimationChange() { ++sAnimationChangeCount; }

    int KeyGetCount() const { return mKeyCount; }
    bool CheckCurve() const;

    // ---- Key storage ---------------------------------------------------------
    static void* WatchMalloc(unsigned long size);
    static void WatchFree(void* pointer, unsigned long size);
    static int GetRecordingMemory();

    void ResizeKeyBuffer(int count) { InitBuffers(count); }
    // Makes room for count keys; a curve of fewer keys than a block gets a
    // first block of exactly count keys (more keys later grow it).
    void InitBuffers(int count);
    void KeyShrink();
    void KeyClear();

    // ---- Whole keys ----------------------------------------------------------
    // A copy of key index; keys are read and written whole or field by field
    // through the curve, never in place.
    VFCurveKey KeyGet(int index) const
    {
        VFCurveKey key;
        key.SetCore(Core(index));
        const VFCurveKeyExtra* extra = ExtraOf(index);
        key.SetExtra(extra != nullptr ? *extra : kVFCURVE_PLAIN_EXTRA);
        return key;
    }
    unsigned int KeyGetFlags(int index) const { return Core(index).mFlags; }
    // Where the storage holds key index: it stays put while keys are added
    // after it, for the tests of the storage.
    const void* InternalKeyAddress(int index) const { return &Core(index); }
    // Blocks of data words the curve holds for its keys that are not plain.
    int GetExtraBlockCount() const { return mExtraBlockCount; }
    bool KeySet(int index, VFCurveKey& key);
    bool KeySet(int index, VFCurve* source, int sourceIndex);
    void KeySet(int index, VTime time, float value, unsigned int interpolation = kVFCURVE_INTERPOLATION_CUBIC,
                unsigned int tangentMode = kVFCURVE_TANGEANT_AUTO, float data0 = 0.0f, float data1 = 0.0f,
                unsigned int weightMode = kVFCURVE_WEIGHTED_NONE, float rightWeight = kVFCURVE_DEFAULT_WEIGHT_VALUE,
                float nextLeftWeight = kVFCURVE_DEFAULT_WEIGHT_VALUE, float rightVelocity = 0.0f,
                float nextLeftVelocity = 0.0f);
    void KeySetTCB(int index, VTime time, float value, float tension = 0.0f, float continuity = 0.0f,
                   float bias = 0.0f);

    // Adds a key at its time, or replaces the key already there; returns its
    // index. Inside a key-modification batch, a key that does not come after
    // every other is set aside after the keys and sorted into place (a later
    // key at the same time replacing an earlier one) when the batch ends, or
    // before anything searches, removes, moves, copies or stores keys. Until
    // then the index returned addresses the key through the per-key calls.
    int KeyAdd(VTime time, VFCurveKey& key, int* last = nullptr);
    int KeyAdd(VTime time, VFCurve* source, int sourceIndex, int* last = nullptr);
    // Adds a key with the curve's value at the time; never set aside.
    int KeyAdd(VTime time, int* last = nullptr);
    int KeyAppend(VTime time, VFCurve* source, int sourceIndex);
    int KeyAppendFast(VTime time, float value);

    // ---- Per-key fields (indices are not checked) ----------------------------
    float KeyGetValue(int index) const { return Core(index).mValue; }
    void KeySetValue(int index, float value);
    void KeyIncValue(int index, float delta);
    void KeyMultValue(int index, float factor);

    VTime KeyGetTime(int index) const { return VTime(Core(index).mTime); }
    void KeySetTime(int index, VTime time);
    void KeyIncTime(int index, VTime delta);

    unsigned int KeyGetInterpolation(int index) const { return FlagsOf(index).GetInterpolation(); }
    void KeySetInterpolation(int index, unsigned int interpolation);
    unsigned int KeyGetConstantMode(int index) const { return FlagsOf(index).GetConstantMode(); }
    void KeySetConstantMode(int index, unsigned int mode);
    unsigned int KeyGetTangeantMode(int index, bool includeClamp = false) const
    {
        return FlagsOf(index).GetTangeantMode(includeClamp);
    }
    void KeySetTangeantMode(int index, unsigned int mode);
    unsigned int KeyGetTangeantWeightMode(int index) const { return FlagsOf(index).GetTangeantWeightMode(); }
    void KeySetTangeantWeightMode(int index, unsigned int mode, unsigned int mask = kVFCURVE_WEIGHTED_ALL);
    unsigned int KeyGetTangeantVelocityMode(int index) const { return FlagsOf(index).GetTangeantVelocityMode(); }
    void KeySetTangeantVelocityMode(int index, unsigned int mode, unsigned int mask = kVFCURVE_VELOCITY_ALL);
    float KeyGetDataDouble(int index, EVFCurveDataIndex dataIndex) const
    {
        return KeyGet(index).GetDataDouble(dataIndex);
    }
    void KeySetDataDouble(int index, EVFCurveDataIndex dataIndex, float value);
    float KeyGetDataFloat(int index, EVFCurveDataIndex dataIndex) const
    {
        return KeyGet(index).GetDataFloat(dataIndex);
    }
    void KeySetDataFloat(int index, EVFCurveDataIndex dataIndex, float value);
    void KeyMultTangeant(int index, float factor);
    bool KeyGetBreak(int index) const { return FlagsOf(index).GetBreak(); }
    void KeySetBreak(int index, bool isBreak);
    bool KeyGetSelected(int index) const { return FlagsOf(index).GetSelected(); }
    void KeySetSelected(int index, bool selected);
    bool KeyGetMarkedForManipulation(int index) const { return FlagsOf(index).GetMarkedForManipulation(); }
    void KeySetMarkedForManipulation(int index, bool marked);
    unsigned int KeyGetTangeantVisibility(int index) const { return FlagsOf(index).GetTangeantVisibility(); }
    void KeySetTangeantVisibility(int index, unsigned int visibility);

    // ---- Several keys ----------------------------------------------------------
    int KeyGetSelectionCount() const;
    void KeySelectAll();
    void KeyUnselectAll();
    void KeyTangeantHide();
    bool KeyScaleValue(bool selectedOnly, float factor);
    bool KeyScaleValueAndTangeant(bool selectedOnly, float factor);
    bool KeyScaleTangeant(bool selectedOnly, float factor);
    bool KeyMoveValueTo(bool selectedOnly, float value);

    // ---- Batching and callbacks ------------------------------------------------
    void KeyModifyBegin();
    void KeyModifyEnd();
    // False, and nothing registered, when memory ran out (counted).
    bool CallbackRegister(VFCurveCallback callback, void* data);
    void CallbackUnregister(VFCurveCallback callback, void* data);
    void CallbackEnable(bool enable);
    bool CallbackIsEnabled() const { return mCallbackEnabled; }
    void CallbackClear();
    void CallbackAddEvent(unsigned int type, int keyIndex);

    // ---- Candidate -------------------------------------------------------------
    bool CandidateSet(VTime time, double value);
    double CandidateGet() const { return mCandidateValue; }
    VTime CandidateGetTime() const { return mCandidateTime; }
    bool CandidateClear();
    bool IsCandidate() const { return mCandidateTime.Get() != kVFCURVE_OPEN_STOP; }

    // ---- Copying ---------------------------------------------------------------
    void CopyFrom(VFCurve& source, bool withKeys = true);
    VFCurve* Copy(VTime start = VTime(kVFCURVE_OPEN_START), VTime stop = VTime(kVFCURVE_OPEN_STOP));

    // ---- Evaluation ------------------------------------------------------------
    double KeyFind(VTime time, int* last = nullptr);
    double KeyFindAll(VTime time, int* last = nullptr);
    float EvaluateIndex(double index);
    float Evaluate(VTime time, int* last = nullptr);
    double CandidateEvaluate(VTime time, int* last = nullptr);
    float EvaluateLeftDerivative(VTime time, int* last = nullptr);
    float EvaluateRightDerivative(VTime time, int* last = nullptr);
    int FindPeaks(int index, VTime& firstTime, VTime& secondTime);
    int FindPeaks(int index, VTime& firstTime, float& firstValue, VTime& secondTime, float& secondValue);
    int FindPeaks(int index, float& firstValue, float& secondValue);
    void KeyGetPeriods(VTime& average, VTime& minimum, VTime& maximum);
    int GuessWasData(VTime* firstTime = nullptr, VTime* period = nullptr);
    bool NormalsSeemsToComeFromAPlot();
    int KeyGetCountAll();
    int MapIndexAll(int index, int& kind);

    // ---- Tangents --------------------------------------------------------------
    float KeyGetLeftDerivative(int index);
    float KeyGetRightDerivative(int index);
    void KeySetLeftDerivative(int index, float derivative);
    void KeySetRightDerivative(int index, float derivative);
    void KeyIncLeftDerivative(int index, float delta);
    void KeyIncRightDerivative(int index, float delta);
    void KeyMultDerivative(int index, float factor);

    float KeyGetLeftBezierTangeant(int index);
    float KeyGetRightBezierTangeant(int index);
    void KeySetLeftBezierTangeant(int index, float value);
    void KeySetRightBezierTangeant(int index, float value);

    float KeyGetLeftAuto(int index, bool applyClamp = false);
    float KeyGetRightAuto(int index, bool applyClamp = false);
    void KeySetLeftAuto(int index, float autoValue);
    void KeySetRightAuto(int index, float autoValue);

    VFCurveTangeantInfo KeyGetLeftDerivativeInfo(int index);
    VFCurveTangeantInfo KeyGetRightDerivativeInfo(int index);
    void KeySetLeftDerivativeInfo(int index, const VFCurveTangeantInfo& info, bool forceDerivative = false);
    void KeySetRightDerivativeInfo(int index, const VFCurveTangeantInfo& info, bool forceDerivative = false);

    float KeyGetLeftTangeantWeight(int index);
    float KeyGetRightTangeantWeight(int index);
    void KeySetLeftTangeantWeight(int index, float weight);
    void KeySetRightTangeantWeight(int index, float weight);
    bool KeyIsLeftTangeantWeighted(int index);
    bool KeyIsRightTangeantWeighted(int index);
    void KeySetLeftTangeantWeightedMode(int index, bool weighted);
    void KeySetRightTangeantWeightedMode(int index, bool weighted);

    float KeyGetLeftTangeantVelocity(int index);
    float KeyGetRightTangeantVelocity(int index);
    void KeySetLeftTangeantVelocity(int index, float velocity);
    void KeySetRightTangeantVelocity(int index, float velocity);
    bool KeyIsLeftTangeantVelocity(int index);
    bool KeyIsRightTangeantVelocity(int index);
    void KeySetLeftTangeantVelocityMode(int index, bool hasVelocity);
    void KeySetRightTangeantVelocityMode(int index, bool hasVelocity);

    void IsClamped(int index, bool& left, bool& right);
    bool IsKeyInterpolationPureCubicAuto(int index);

    void KeyTangeantSetMode(bool selectedOnly, unsigned int mode);
    void KeyTangeantSetInterpolation(bool selectedOnly, unsigned int interpolation);

    // ---- Scene-file records ------------------------------------------------------
    bool QmtStore(VQmt* file, bool onlyDefaults = false, bool writeColor = true, bool version5Keys = false);
    bool QmtRetrieve(VQmt* file, bool onlyDefaults = false, bool readColor = true);
    bool QmtInternalRetrieve(VQmt* file, bool onlyDefaults = false, bool readColor = true);

    // ---- Editing keys ------------------------------------------------------------
    bool KeyRemove(int index);
    bool Delete(int first, int last);
    bool Delete(VTime start, VTime stop);
    // Removes the keys whose entry in marks is set (one entry per key; keys
    // past its end stay) in one pass that moves each kept key once. Each run
    // of marked keys leaves on the keys around it what Delete(first, last) of
    // that run leaves, the runs taken from the last to the first; with
    // keyByKey, what KeyRemove of each marked key from the last to the first
    // leaves. False when no key is marked.
    bool DeleteKeys(const std::vector<unsigned char>& marks, bool keyByKey = false);
    void Insert(VFCurve* source, VTime time, const VFCurveTangeantInfo& leftTangent);
    void Insert(VFCurve* source, VTime time, float leftDerivative, bool leftWeighted = false,
                float leftWeight = kVFCURVE_DEFAULT_WEIGHT_VALUE);
    int KeyMove(int index, VTime time);
    bool KeyMoveOf(bool selectedOnly, VTime timeDelta, float valueDelta);
    int KeyInsert(VTime time, int* last = nullptr);

    // ---- Candidate keying and span replacement -----------------------------------
    bool CandidateKey(int* last = nullptr, int interpolation = kVFCURVE_INTERPOLATION_CUBIC,
                      int tangentMode = kVFCURVE_TANGEANT_AUTO, int continuity = kVFCURVE_CONTINUITY,
                      bool overwriteExisting = true, VTime time = VTime(kVFCURVE_OPEN_STOP),
                      double keyIndexTolerance = 0.0);
    void Replace(VFCurve* source, VTime start = VTime(kVFCURVE_OPEN_START), VTime stop = VTime(kVFCURVE_OPEN_STOP),
                 bool useGivenSpan = false, bool fillWithDefault = true, VTime timeOffset = VTime(0));
    void ReplaceForEulerXYZ(VFCurve* source, VTime start, VTime stop, float startValue, float stopValue,
                            bool mirrorStart, bool mirrorStop, bool useGivenSpan = false, bool fillWithDefault = true,
                            VTime timeOffset = VTime(0));
    void ReplaceForQuaternion(VFCurve* source, VTime start, VTime stop, float startScale, float stopScale,
                              bool useGivenSpan = false, bool fillWithDefault = true, VTime timeOffset = VTime(0));

private:
    // Scales the default value (unless only selected keys) and the keys, with their tangents when asked.
    bool ScaleKeys(bool selectedOnly, float factor, bool tangents);
    template <class TStream>
    friend class VFCurveRecord;
    friend class VFCurveKeyRemoval;
    friend class VFCurveRemovedKeys;
    friend class VFCurveKeyInsertion;

    void ResetCandidateTime() { mCandidateTime = VTime(kVFCURVE_OPEN_STOP); }
    // Keys are stored in two parts: the time, value and flags of every key
    // in the blocks, and the data words of the keys that are not plain in
    // blocks of their own beside them, made for a block of keys once one of
    // its keys needs them; the keys of a block without one are plain.
    VFCurveKeyCore& Core(int index) const { return mBlocks[index / kVFCURVE_BLOCK_KEYS][index % kVFCURVE_BLOCK_KEYS]; }
    VFCurveKeyExtra* ExtraBlock(int block) const { return block < mExtraTableLength ? mExtras[block] : nullptr; }
    const VFCurveKeyExtra* ExtraOf(int index) const
    {
        const VFCurveKeyExtra* block = ExtraBlock(index / kVFCURVE_BLOCK_KEYS);
        return block != nullptr ? block + index % kVFCURVE_BLOCK_KEYS : nullptr;
    }
    // A key with only its flags, to read them through the key's own calls.
    VFCurveKey FlagsOf(int index) const
    {
        VFCurveKey key{};
        key.SetFlags(Core(index).mFlags);
        return key;
    }
    // Writes key index whole (the slot must exist); no event. Throws
    // std::bad_alloc, the key left as it was, when the data words of a key
    // that is not plain find no memory.
    void KeyStore(int index, const VFCurveKey& key)
    {
        StoreExtra(index, key.GetExtra());
        Core(index) = key.GetCore();
    }
    void StoreExtra(int index, const VFCurveKeyExtra& extra);
    // The data-word block of a block of keys, made (its keys plain) when
    // there is none; throws std::bad_alloc when memory runs short.
    VFCurveKeyExtra* MakeExtraBlock(int block);
    void FreeExtraBlock(int block);
    // Frees a data-word block whose keys are all plain again.
    void FreeExtraBlockIfPlain(int block);
    // Makes the data-word blocks that a move of n keys from index from to
    // index to needs, before any key moves: a move that cannot have them
    // throws std::bad_alloc with every key in place.
    void ReserveExtraMove(int to, int from, int n);
    // Moves the data words of n keys inside one block on both sides, as
    // their times and values move.
    void MoveExtraRun(int to, int from, int n);
    // Once keys from index from on moved down or went: the slots past the
    // last key become plain, and the data-word blocks from there on left
    // with plain keys only are freed.
    void SettleExtras(int from);
    void FreeExtras();
    // Changes key index through change(VFCurveKey&); no event.
    template <class Change>
    void KeyChange(int index, Change change)
    {
        VFCurveKey key = KeyGet(index);
        change(key);
        KeyStore(index, key);
    }
    void FreeStorage();
    // Exchanges the keys and their storage with another curve's.
    void SwapKeyStorage(VFCurve& other);
    // Adds a key at its place in time order at once (or replaces the key at
    // its time) and returns its index.
    int InsertKey(VTime time, VFCurveKey& key, int* last);
    // Sorts the keys a batch set aside into place; nothing when none are.
    void SortPendingKeys()
    {
        if (mPendingFrom >= 0)
            MergePendingKeys();
    }
    void MergePendingKeys();
    // Adds the keys (in time order) in one merge, as InsertKey of each in
    // turn would: a key replaces the key already at its time, or an earlier
    // one of the list at the same time. Gives the indices the first and the
    // last of them end at (left alone when none is added). Keys past what
    // the storage can hold are left out.
    void MergeKeys(const std::vector<VFCurveKey>& keys, int* firstIndex, int* lastIndex);
    // First key index in [from, to) whose time is after time (after) or not
    // before it (otherwise); to when there is none. By bisection of the range.
    int KeyBound(VTime time, int from, int to, bool after) const;
    // The same when every key is in time order: a long range is first
    // placed through the block index.
    int SortedKeyBound(VTime time, int from, int to, bool after);
    // The bound over every key through the block index (the first time of
    // each storage block, contiguous): -1 when the index does not place the
    // time, which is checked against the keys themselves.
    int KeyBoundByBlock(VTime time, bool after);
    // Moves keys [from, count) one slot up; the storage must hold count + 1 keys.
    void ShiftKeysUp(int from);
    // Moves keys [from + n, count) down by n slots.
    void ShiftKeysDown(int from, int n) { MoveKeysDown(from, from + n, mKeyCount - from - n); }
    // Moves the n keys from index from down to index to (to < from).
    void MoveKeysDown(int to, int from, int n);
    // Moves the n keys from index from up to index to (to > from); the
    // storage must hold to + n keys.
    void MoveKeysUp(int to, int from, int n);
    void SetKeyFlagBits(int index, unsigned int mask, bool on);
    // Whether the left side of a key (kept on the previous key) carries flag.
    bool KeyLeftSideHasFlag(int index, unsigned int flag);
    // Whether a key's right side, or the left side (kept on the previous key),
    // may carry a weight or a velocity: within the keys and cubic, the left
    // side not TCB.
    bool KeyRightSideIsWeightable(int index);
    bool KeyLeftSideIsWeightable(int index);
    // Turns flag on and stores the value of a weight or a velocity, in one
    // modification, when the side may carry it.
    void KeySetRightSideData(int index, unsigned int flag, EVFCurveDataIndex dataIndex, float value);
    void KeySetLeftSideData(int index, unsigned int flag, EVFCurveDataIndex dataIndex, float value);
    // Turns flag on or off on a key's right side, or its left side (kept on
    // the previous key), when that side is within the keys and cubic.
    void KeySetRightSideFlag(int index, unsigned int flag, bool on);
    void KeySetLeftSideFlag(int index, unsigned int flag, bool on);
    // Makes room for one key after the last; false when the storage cannot grow.
    bool MakeRoomToAppend();
    // Makes the block table hold at least blocks entries; false when it
    // cannot grow.
    bool GrowTable(int blocks);
    // Makes room for count keys and drops the candidate. A short curve's
    // first block gets exactly count keys when exact is set (the caller
    // knows its key count), else room rounded up for keys still to come.
    void ReserveKeys(int count, bool exact);
    // Makes the first block (the table exists) hold at least keys keys,
    // rounded up as FirstBlockKeys does when roundUp is set; false when it
    // cannot grow.
    bool GrowFirstBlock(int keys, bool roundUp);
    // How many keys the blocks allocated so far hold.
    int KeyRoom() const;
    // Writes the key at index through write. Past the end the curve grows to
    // hold it (the new key cleared first when clearNew is set); false when
    // it cannot grow that far.
    template <class Write>
    bool WriteKeyAt(int index, bool clearNew, Write write);
    // Within one modification, changes every key that needs it, from the last
    // to the first, with a selection event for each.
    template <class Needs, class Change>
    void ChangeKeysSignallingSelection(Needs needs, Change change);
    // Calls apply on the index of every key, or of the selected ones only.
    template <class Apply>
    void ForEachKey(bool selectedOnly, Apply apply);
    float EvaluateWeightedSegment(int i, int n, double fraction);

    enum EReplaceKind
    {
        eReplacePlain,
        eReplaceEuler,
        eReplaceQuaternion
    };
    struct ReplaceParameters
    {
        EReplaceKind mKind = eReplacePlain;
        float mStartValue = 0.0f;
        float mStopValue = 0.0f;
        bool mMirrorStart = false;
        bool mMirrorStop = false;
        float mStartScale = 1.0f;
        float mStopScale = 1.0f;
    };
    void ReplaceSpan(VFCurve* source, VTime start, VTime stop, bool useGivenSpan, bool fillWithDefault,
                     VTime timeOffset, const ReplaceParameters& parameters);
    void ReinsertKey(int index, VTime time, float valueDelta, bool movingLater, int* newIndex);

    static inline uint64_t sAnimationChangeCount = 0;

    // Time of the first key of each storage block, as of the update id and
    // key count beside it; a search guide only, made for the curves long
    // enough to be searched through it.
    struct BlockIndex
    {
        std::vector<int64_t> mTimes;
        unsigned int mUpdateId = 0;
        int mKeyCount = -1;
    };

    // Pointers and 64-bit fields first, then the 32-bit ones, then the flag
    // byte: no padding inside the curve, which a scene holds by the
    // thousands.
    VFCurveKeyCore** mBlocks;
    // The table of a curve of one block.
    VFCurveKeyCore* mFirstBlockSlot;
    // Data-word blocks by block index (null: the keys of that block are
    // plain); no table while every key is plain.
    VFCurveKeyExtra** mExtras;
    std::unique_ptr<BlockIndex> mBlockIndex;
    VArrayTemplate<VFCurveCallback> mCallbackFunctions;
    VArrayTemplate<void*> mCallbackData;
    VTime mCandidateTime;
    VFCurveEvent mEvent;
    float mColor[3];
    float mValue;
    unsigned int mUpdateId;
    int mKeyModifyNesting;
    int mKeyCount;
    int mKeyCapacity;
    int mLastBlock;
    // Keys the first block holds: fewer than a block's while the curve has
    // one block and is short, a whole block's once it has more.
    int mFirstBlockKeys;
    // Entries of the block table (at least the blocks made; those past the
    // last block are null).
    int mTableBlocks;
    // Entries of the data-word table, and the data-word blocks made.
    int mExtraTableLength;
    int mExtraBlockCount;
    unsigned int mPreExtrapolation;
    unsigned int mPreExtrapolationCount;
    unsigned int mPostExtrapolation;
    unsigned int mPostExtrapolationCount;
    int mWasData;
    int mLastSearchIndex;
    // First of the keys a batch set aside out of time order; -1 when none.
    int mPendingFrom;
    float mCandidateValue;
    bool mCallbackEnabled;
};

VFCurve* VFCurveCreate();
VFCurve* VFCurveCreate(VQmt* file, VFCurve* curve, bool onlyDefaults = false, bool readColor = true);
VFCurve* VFCurveCreate(VQmt* file, bool onlyDefaults = false, bool readColor = true);

// Process-wide: bytes of key storage held by every curve, and the smallest
// time step between keys that editing keeps.
extern int gRecordingMemory;
extern VTime gsTimeEpsilon;

// Secant-method root of fn(x, a, b, c) between x1 and x2 (at most 15 steps).
float rtsec(float (*fn)(float, float, float, float), float x1, float x2, float a, float b, float c);
// Time of the weighted Bezier time polygon (0, rightWeight, 1 - leftWeight, 1)
// at parameter s, minus u.
float CubicWarp(float s, float u, float rightWeight, float leftWeight);
