#pragma once

#include "base/containers/VArrayTemplate.h"
#include "base/core/VString.h"
#include "base/time/VTime.h"

#include <string>
#include <vector>

class VDataType;
class VFCurve;
class VFCurveNode;
class VFCurveNodeCandidateState;
class VQmt;
class VSet;
struct VgeMatrix16;
struct VgeQuaternion;

// Layer types of a curve-node layer chain.
enum
{
    VFCL_NONE = 0,
    VFCL_ADD = 1,
    VFCL_EULER_XYZ = 2,
    VFCL_MULT = 3,
    VFCL_QUAT = 4
};

// Event kinds raised on a curve node.
enum : unsigned int
{
    kVFCURVENODEEVENT_VISIBILITY = 1,
    kVFCURVENODEEVENT_DESTROY = 2,
    kVFCURVENODEEVENT_FCURVE = 4,
    kVFCURVENODEEVENT_TIMEWARP = 8,
    kVFCURVENODEEVENT_LAYER = 16
};

// State flags of a curve node.
enum : unsigned int
{
    kVFCURVENODE_IOTYPE = 0x01,
    kVFCURVENODE_VISIBLE = 0x02,
    kVFCURVENODE_CONTAINER = 0x08,
    kVFCURVENODE_TAKE = 0x10,
    kVFCURVENODE_EXPENDED = 0x20,
    kVFCURVENODE_MULTILAYER = 0x40
};

// The pending event of a curve node's callbacks.
struct VFCurveNodeEvent
{
    unsigned int mEventType = 0;
    int mReserved = 0;
    int mEventCount = 0;
    int mLast = 0;

    void Clear()
    {
        mEventType = 0;
        mEventCount = 0;
        mLast = 0;
    }
};

typedef void (*VFCurveNodeCallback)(VFCurveNode* node, VFCurveNodeEvent* event, void* data);

// An animated channel: a tree whose leaves hold function curves and whose
// inner nodes group them (a transform's "T", "R", "S" with "X", "Y", "Z"),
// with a channel data type, an animation-layer chain, an optional time warp,
// a name record shared with template copies, state flags, change callbacks
// and the candidate state of the channel.
class VFCurveNode
{
public:
    // Name record shared by reference count between a node and its template
    // copies.
    struct NameInfo
    {
        NameInfo(const char* name, const char* userName, VDataType* dataType);

        const char* GetName() const { return mText.c_str(); }
        const char* GetUserName() const { return mText.c_str() + mUserAt; }
        // Sets the name; the user name becomes the same text.
        void SetName(const char* name);
        void SetUserName(const char* userName);

        VDataType* mDataType;
        int mReferenceCount = 1;
        // One record of the process for a fixed name (see FixedNameInfo).
        bool mFixed = false;

    private:
        void Assign(const char* name, const char* userName);

        // Both names in one buffer, the user name after the name's
        // terminator, or the name itself (mUserAt 0) when the two are the
        // same text: the short channel names ("T", "X", ...) fit inside the
        // string and a record costs a single allocation.
        std::string mText;
        size_t mUserAt = 0;
    };

    VFCurveNode(const char* name, const char* userName, VDataType* dataType, int layerType, int layerId);
    explicit VFCurveNode(VFCurveNode* templateNode);
    virtual ~VFCurveNode();

    VFCurveNode(const VFCurveNode&) = delete;
    VFCurveNode& operator=(const VFCurveNode&) = delete;

    void Destroy(int local = 0);
    virtual void Clear();

    VFCurveNode* Clone(bool templateCopy);
    VFCurveNode* CloneTemplate(bool templateCopy, bool copyCurves, bool emptyCurves, int layerId);

    // ---- Names, type, templates ---------------------------------------------------------
    const char* GetName() const;
    const char* GetTimeWarpName() const;
    void SetTimeWarpName(const char* name);
    VDataType* GetDataType() const;
    const char* GetTypeName() const;
    // The node's name record, made its own first when it was a fixed one.
    NameInfo* GetNameInfo() const;
    void SetNameInfo(NameInfo* record);
    VFCurveNode* TemplateGet() const { return mExtra != nullptr ? mExtra->mTemplate : nullptr; }
    void TemplateSet(VFCurveNode* templateNode);
    void DataNodeSet(VFCurveNode* node, bool recursive);
    VFCurveNode* DataNodeGet();

    // ---- Children -----------------------------------------------------------------------
    virtual int Add(VFCurveNode* child);
    virtual void Remove(int index);
    virtual void Delete(int index);
    void Delete(VFCurveNode* child);
    virtual int GetCount() const;
    virtual VFCurveNode* Get(int index) const;
    virtual bool IsChild(VFCurveNode* node, bool recursive) const;
    virtual int Find(const char* name) const;
    virtual int Find(VFCurveNode* node) const;
    virtual void SetParent(VFCurveNode* parent);
    virtual VFCurveNode* GetParent() const;
    virtual VFCurveNode* Find(VDataType* type) const;
    virtual int SortedAdd(VFCurveNode* child);
    VFCurveNode* FindRecursive(const char* path) const;
    VFCurveNode* FindRecursive(VDataType* type) const;
    VFCurveNode* FindOrCreate(const char* name, bool withCurve);

    // ---- Curve --------------------------------------------------------------------------
    VFCurve* FCurveGet() const { return mFCurve; }
    VFCurve* FCurveSet(VFCurve* curve, bool destroyOld);
    void FCurveReplace(VFCurve* curve);
    void CreateFCurve();
    bool FCurveCreated() const;

    // ---- State --------------------------------------------------------------------------
    unsigned int GetFlags() const { return mFlags; }
    void SetFlags(unsigned int flags) { mFlags = flags; }
    int GetIOType() const { return static_cast<int>(mFlags & kVFCURVENODE_IOTYPE); }
    void SetIOType(int type) { SetFlagBits(kVFCURVENODE_IOTYPE, type); }
    int GetVisibility() const { return (mFlags & kVFCURVENODE_VISIBLE) != 0 ? 1 : 0; }
    void SetVisibility(bool visible, bool recursive = false, bool withLayers = false, int childIndex = -1);
    int GetContainerType() const { return static_cast<int>(mFlags & kVFCURVENODE_CONTAINER); }
    void SetContainerType(int type) { SetFlagBits(kVFCURVENODE_CONTAINER, type); }
    int GetTakeType() const { return static_cast<int>(mFlags & kVFCURVENODE_TAKE); }
    void SetTakeType(int type) { SetFlagBits(kVFCURVENODE_TAKE, type); }
    bool IsExpended() const { return (mFlags & kVFCURVENODE_EXPENDED) != 0; }
    void SetExpended(bool expended);
    bool IsEditable() const;

    void UserLockAdd();
    void UserLockRemove();
    bool IsUserLocked() const { return mUserLock != 0; }
    int GetUserLockCount() const { return mUserLock; }

    float* GetColor() const;
    void SetColor(const float* rgb);

    int GetNodeUpdateId() const { return mNodeUpdateId; }
    int GetUpdateId() const;
    int GetValuesUpdateId() const;
    int GetReferenceCount() const { return mReferenceCount; }
    void ReferenceAdd() { ++mReferenceCount; }
    // Drops one reference; destroys the node when none is left.
    void ReferenceRelease();

    // ---- Callbacks ----------------------------------------------------------------------
    // False, and nothing registered, when memory ran out (counted).
    bool CallbackRegister(VFCurveNodeCallback callback, void* data);
    void CallbackUnregister(VFCurveNodeCallback callback, void* data);
    bool CallbackEnable(bool enable);
    bool CallbackIsEnable() const;
    void CallbackClear();
    void CallbackAddEvent(unsigned int kinds);

    bool GetTransformCurves(VFCurve** t, VFCurve** r, VFCurve** s);

    // Number of curves in the tree (own curve and descendants, no layers):
    // the length of the value arrays of the plain tree operations.
    int GetCurveCount() const;
    // Channels of the node: its child count, or 1 for a curve-only node.
    int GetChannelCount() const;

    // ---- Values and keys over the tree --------------------------------------------------
    double* Evaluate(double* values, VTime time, int* lastIndex = nullptr);
    double* SetValue(double* values);
    double* GetValue(double* values);
    double* KeyAdd(VTime time, double* values);
    double* KeyAppend(VTime time, double* values, bool continuousRotation = false);
    int KeyGetCount(bool includeLayers = false);
    void KeyGetCount(int& curveCount, int& totalKeys, int& minKeys, int& maxKeys);
    void KeyGetCountRecursive(int& curveCount, int& totalKeys, int& minKeys, int& maxKeys);
    int KeyGetCountOnChild(int childIndex);
    void IsKeyRecursive(VTime& time, int& curveCount, int& keyCount, int* lastIndex, bool* mask, double tolerance,
                        double min, double max);
    int IsKey(VTime& time, int* lastIndex = nullptr, bool* mask = nullptr, double tolerance = 0.0, double min = -1e300,
              double max = 1e300);
    bool DeleteKey(VTime& time, bool* mask = nullptr, double tolerance = 0.0);
    VTime GetNextKeyTime(VTime time, bool* mask = nullptr, bool includeLayers = false);
    VTime GetPrevKeyTime(VTime time, bool* mask = nullptr);
    void GetCurveWithFirstKey(VFCurve*& curve, bool* mask = nullptr, bool includeLayers = false);
    VTime GetFirstKeyTime(bool* mask = nullptr, bool includeLayers = false);
    void GetCurveWithLastKey(VFCurve*& curve, bool* mask = nullptr, bool includeLayers = false);
    VTime GetLastKeyTime(bool* mask = nullptr, bool includeLayers = false);
    bool GetAnimationIntervalRecursive(VTime& start, VTime& stop);
    bool GetAnimationInterval(VTime& start, VTime& stop);
    void GetTimeSpan(VTime& start, VTime& stop);
    bool LookLikeSampledData(VTime period);
    void Delete(VTime start, VTime stop);
    bool SetPreExtrapolation(unsigned int mode, bool respectLock = false);
    bool SetPreExtrapolationCount(unsigned int count, bool respectLock = false);
    bool SetPostExtrapolation(unsigned int mode, bool respectLock = false);
    bool SetPostExtrapolationCount(unsigned int count, bool respectLock = false);
    void GetContinuousRotation(double* out, double* values, VTime time);
    bool GetContinuousOffset(double* offsets, double* values, double* reference);
    void Replace(VFCurveNode* source, VTime start, VTime stop, bool useGivenSpan = false, bool fillWithDefault = true,
                 VTime timeOffset = VTime(0));
    void ReplaceForQuaternion(VFCurveNode* source, VTime start, VTime stop, double startScale, double stopScale,
                              bool useGivenSpan = false, bool fillWithDefault = true, VTime timeOffset = VTime(0));

    // ---- Layers -------------------------------------------------------------------------
    VFCurveNode* LayerGet() const { return mLayer; }
    VFCurveNode* LayerGet(int id);
    VFCurveNode* GetLayerNode(int id);
    int GetCorrectLayerID(int id) const;
    VFCurveNode* GetCorrectLayer(int id, bool create);
    VFCurveNode* GetPreviousLayer(int id);
    void LayerSet(VFCurveNode* layer, bool destroyOld);
    VFCurveNode* LayerCreate(int id, bool destroyOld);
    void CreateLayerAt(int id);
    VFCurveNode* InsertOrCopyLayer(int id, VFCurveNode* source);
    VFCurveNode* RemoveLayer(int id, bool destroy);
    void SetMultiLayer(bool multiLayer);
    bool IsMultiLayer() const { return (mFlags & kVFCURVENODE_MULTILAYER) != 0; }
    VFCurveNode* ObjectLayerGet() const { return mObjectLayer; }
    void ObjectLayerSet(VFCurveNode* node) { mObjectLayer = node; }
    int GetLayerID() const { return mLayerID; }
    void SetLayerID(int id) { mLayerID = id; }
    int GetLayerType() const { return mLayerType; }
    int SetLayerType(int type, VFCurveNode* objectLayerForW = nullptr);
    // Writes the neutral values of the layer type (GetZeroValueCount values).
    void GetZeroValues(double* values) const;
    int GetZeroValueCount() const;
    int GetRotationOrder() const { return mRotationOrder; }
    void SetRotationOrder(int order);
    bool GetUseQuaternion() const { return mUseQuaternion; }
    void SetUseQuaternion(bool use);
    void SingleLayerCopyFrom(VFCurveNode* source, bool steal);
    void LayerCopyFromRecursive(VFCurveNode* source, bool steal);
    void CopyFrom(VFCurveNode* source, bool steal);
    VFCurveNode* SingleLayerCopy(VTime start, VTime stop);
    VFCurveNode* Copy(VTime start, VTime stop);

    // ---- Time warp ----------------------------------------------------------------------
    VFCurveNode* TimeWarpGet() const { return mExtra != nullptr ? mExtra->mTimeWarp : nullptr; }
    void TimeWarpSet(VFCurveNode* timeWarp);

    // ---- Evaluation with layers, warps and candidates -----------------------------------
    double* GeneralEvaluate(double* values, VTime time, int* lastIndex = nullptr, bool useCandidates = false);
    double* CandidateEvaluate(double* values, VTime time, int* lastIndex = nullptr);
    double* RotationNodeEvaluate(double* values, VTime time, int* lastIndex, bool useCandidates);
    double* EvaluateSpecificLayer(double* values, VTime time, int layerId, int* lastIndex = nullptr);
    double* CandidateEvaluateSpecificLayer(double* values, VTime time, int layerId, int* lastIndex = nullptr);
    void EvaluateCurvesExceptLayerRecursiveAdd(double* accumulator, VTime time, int layerId, int* lastIndex);
    void EvaluateCurvesExceptLayerRecursiveMult(double* accumulator, VTime time, int layerId, int* lastIndex);
    void EvaluateCurvesBeforeLayerRecursiveEulerXYZ(VgeMatrix16& rotation, VTime time, int layerId, int* lastIndex);
    void EvaluateCurvesAfterLayerRecursiveEulerXYZ(VgeMatrix16& rotation, VTime time, int layerId, int* lastIndex);
    void EvaluateCurvesBeforeLayerRecursiveQuat(VgeQuaternion& rotation, VTime time, int layerId, int* lastIndex);
    void EvaluateCurvesAfterLayerRecursiveQuat(VgeQuaternion& rotation, VTime time, int layerId, int* lastIndex);
    // Upper bound of the number of values GeneralEvaluate writes for the tree.
    int GetEvaluateValueCount() const;

    // ---- Quaternion interpolation of rotation channels ----------------------------------
    void GetQuaternionInterpolationBezierPoints(VTime time, VgeQuaternion& p0, VgeQuaternion& p1, VgeQuaternion& p2,
                                                VgeQuaternion& p3);

    // ---- Candidates ---------------------------------------------------------------------
    bool IsCandidate() const { return CandidateRead().mTotalMethod == 2; }
    int GetCandidateSpecificMethod() const { return CandidateRead().mSpecificMethod; }
    void SetCandidateSpecificMethod(int method) { CandidateWrite().mSpecificMethod = method; }
    int GetCandidateTotalMethod() const { return CandidateRead().mTotalMethod; }
    void SetCandidateTotalMethod(int method) { CandidateWrite().mTotalMethod = method; }
    VTime GetCandidateTotalTime() const { return CandidateRead().mTotalTime; }
    void SetCandidateTotalTime(VTime time) { CandidateWrite().mTotalTime = time; }
    double* GetCandidateTotalValue() { return CandidateWrite().mTotalValue; }
    void SetCandidateTotalValue(const double* values);
    static int GetCandidateTotalValueSize() { return 4; }

    double* CandidateSet(VTime time, double* values, int layerId = 0, int childIndex = 0);
    double* CandidateGet(double* values, int childIndex = 0);
    void CandidateGetTotalCandidate(double* values, VTime& time);
    double* CandidateGetWithTime(double* values, VTime& time);
    double* ComputeCandidateForLayer(double* layerValues, double* totalValues, VTime time, int layerId,
                                     int* lastIndex = nullptr);
    double* CandidateSetSpecificLayer(VTime time, double* values, int layerId);
    void FromTotalCandidateToSpecificCandidate(int layerId);
    double* CandidateGetSpecificLayer(double* values, VTime& time, int layerId);
    bool CandidateKey(int* lastIndex, int layerId, bool* keyFlags, bool keyNeutral, int interpolation, int tangentMode,
                      int continuity, bool overwrite, VTime time, double tolerance);
    bool CandidateKeySpecificLayer(int* lastIndex, int layerId, bool* keyFlags, int interpolation, int tangentMode,
                                   int continuity, bool overwrite, VTime time, double tolerance);
    bool CandidateClear(int layerId = 0, bool withSubLayers = true);
    void CandidateClearSubLayers();
    void GetCandidateState(VFCurveNodeCandidateState& state);
    void SetCandidateState(const VFCurveNodeCandidateState& state, bool removeMissingLayers);

    // ---- Scene-file records -------------------------------------------------------------
    bool QmtStore(VQmt* file, bool onlyDefaults = false, bool shortNames = true, bool skipUserName = true,
                  const char* fieldName = "Channel", bool writeColor = true, bool version5Keys = false);
    bool QmtRetrieve(VQmt* file, bool onlyDefaults = false, bool createMissing = false, bool readColor = false);
    bool QmtInternalRetrieve(VQmt* file, bool onlyDefaults = false, bool createMissing = false, bool readColor = false);
    bool QmtLayerAndTimeWarpRetrieve(VQmt* file, bool onlyDefaults = false, bool unused1 = false, bool unused2 = false);
    bool QmtTimeWarpNameRetrieve(VQmt* file);

private:
    friend class VFCurveNodeCandidateState;

    struct CallbackRecord;

    // The candidate of the node as a whole (a value per channel at a time)
    // and how it was set.
    struct Candidate
    {
        int mSpecificMethod = 1;
        int mTotalMethod = 1;
        double mTotalValue[4] = {0.0, 0.0, 0.0, 0.0};
        VTime mTotalTime = VTime(VTime::kPlusInfinity);
    };
    // What few nodes of a scene use: a candidate, a template, a data node,
    // a time warp (one reference held). A node holds them apart, made when
    // one is first set, and reads these defaults until then.
    struct Extra
    {
        Candidate mCandidate;
        VFCurveNode* mTemplate = nullptr;
        VFCurveNode* mDataNode = nullptr;
        VFCurveNode* mTimeWarp = nullptr;
    };
    const Candidate& CandidateRead() const;
    Candidate& CandidateWrite();
    Extra& ExtraWrite();
    VFCurveNode* DataNodeLink() const { return mExtra != nullptr ? mExtra->mDataNode : nullptr; }

    void InitFields();
    void SetFlagBits(unsigned int bit, int value);
    void ReleaseNameInfo();
    // The record of the process for a name every take or transform has, or
    // null.
    static NameInfo* FixedNameInfo(const char* name, const char* userName, VDataType* dataType);
    // The node's record, replaced first by a copy of its own when it is a
    // fixed one: before the name changes or the record is shared.
    NameInfo* OwnNameInfo();
    void TakeNameInfo(NameInfo* record);
    void CopyCandidateFrom(const VFCurveNode* source);
    static bool MaskAt(const bool* mask, int index);
    static const bool* MaskAdvance(const bool* mask, int index);
    struct Segment;
    VFCurveNode* FindSegment(const Segment& segment) const;
    void ApplyLayerTypeCorrections(VQmt* file);
    void AttachTimeWarpFromFile(VQmt* file);
    double* EvaluateLayerNode(double* values, VTime time, int* lastIndex, bool candidate);
    double* FindAndEvaluateLayer(double* values, VTime time, int layerId, int* lastIndex, bool candidate);
    // Evaluates every layer other than layerId and hands each to
    // fold(accumulator, layerNode, values, offset), offset being where the
    // children's values start.
    template <class Fold>
    void FoldOtherLayers(double* accumulator, VTime time, int layerId, int* lastIndex, Fold fold);
    double* PlainRotationChildren(double* values, VTime time, int* lastIndex, bool useCandidates);
    bool QuaternionSegment(VTime time, int* lastIndex, double* outAngles, VgeQuaternion* points);
    void EulerLayerMatrix(VgeMatrix16& matrix, const double* angles) const;
    void KeyableChannels(std::vector<bool>& mask);
    void CollectCurveCandidates(double*& values, VTime& time);

    // Pointers first, then the 32-bit fields, then the flag byte: no
    // padding inside the node, which a scene holds by the thousands.
    NameInfo* mNameInfo;
    VArrayTemplate<VFCurveNode*> mNodes;
    VFCurve* mFCurve;
    VFCurveNode* mLayer;
    VFCurveNode* mObjectLayer;
    VFCurveNode* mParent;
    Extra* mExtra;
    CallbackRecord* mCallback;
    unsigned int mFlags;
    int mReferenceCount;
    int mLayerType;
    int mLayerID;
    int mNodeUpdateId;
    int mRotationOrder;
    int mUserLock;
    bool mUseQuaternion;
};

VFCurveNode* VFCurveNodeCreate(const char* name, VDataType* type, int layerType = 0, int layerId = 0);
VFCurveNode* VFCurveNodeCreate(const char* name, const char* userName, const char* typeName, int layerType = 0,
                               int layerId = 0);
VFCurveNode* VFCurveNodeCreate(VFCurveNode* templateNode);
VFCurveNode* FCurveNodeCreateFromDataType(VDataType* type, const char* name);

// Scene-file readers.
VFCurveNode* VFCurveNodeCreate(VQmt* file, VFCurveNode* parent, bool onlyDefaults, bool createMissing, bool readColor);
VFCurveNode* VFCurveNodeCreate(VQmt* file, bool onlyDefaults, bool readColor);
VFCurveNode* VFCurveNodeLayerCreate(VQmt* file, VFCurveNode* node, bool onlyDefaults);

// Process-wide set of time-warp ids (not owned).
void VFCurve_SetTWSet(VSet* set);
VSet* VFCurve_GetTWSet();
bool VFCurve_FindNickNumberFromTW(int& id, VFCurveNode* timeWarp);
VFCurveNode* VFCurve_FindTWFromNickNumber(int id);
