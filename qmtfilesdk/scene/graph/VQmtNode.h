#pragma once

#include "base/containers/VStringList.h"
#include "base/core/VError.h"
#include "base/core/VString.h"
#include "base/math/VPLTransform.h"
#include "base/math/VQmtVector4.h"
#include "base/math/VQmtXMatrix.h"
#include "base/math/qmtVectorTemplate.h"
#include "base/time/VTime.h"
#include "object/properties/VQmtTypedProperty.h"
#include "scene/graph/VQmtTakeNodeContainer.h"

#include <cmath>
#include <functional>

class VQmtCamera;
class VQmtCameraSwitcher;
class VQmtCharacter;
class VQmtGeometry;
class VQmtLight;
class VQmtMarker;
class VQmtMesh;
class VQmtNodeAttribute;
class VQmtNodeLimits;
class VQmtNode_internal;
class VQmtNull;
class VQmtNurb;
class VQmtNurbsCurve;
class VQmtNurbsSurface;
class VQmtOpticalReference;
class VQmtPatch;
class VQmtSkeleton;
class VQmtSurfaceMaterial;
class VQmtTrimNurbsSurface;

// An element of the scene graph: one transform with its parent and ordered
// children, the node attributes that say what it is, the materials of its
// geometry, an optional look-at target and up node, and its takes.
// Relations are connections of the root property, told apart by class.
class VQmtNode : public VQmtTakeNodeContainer
{
    QMT_OBJECT_DECLARE(VQmtNode, VQmtTakeNodeContainer)

public:
    enum EShadingMode
    {
        eHardShading = 0,
        eWireFrame = 1,
        eFlatShading = 2,
        eLightShading = 3,
        eTextureShading = 4,
        eLightTextureShading = 5,
    };

    enum EMultiTakeMode
    {
        eOldMultiTake = 0,
        eMultiTake = 1,
        eMultiTakeAll = 2,
    };

    enum EPivotSet
    {
        eSourcePivotSet = 0,
        eDestinationPivotSet = 1,
    };

    enum EPivotState
    {
        ePivotStateInUse = 0,
        ePivotStateNotInUse = 1,
    };

    enum ECullingType
    {
        eCullingOff = 0,
        eCullingOnCCW = 1,
        eCullingOnCW = 2,
    };

    // Error ids of the node's error object.
    enum EError
    {
        eTakeNodeError = 0,
        eNodeNameClash = 1,
        eMaterialNameClash = 2,
        eTextureNameClash = 3,
        eRefusedChild = 4,
        eIndexOutOfRange = 7,
        eAttributeNotConnected = 8,
        eErrorCount = 9,
    };

    // ---- Object overrides -----------------------------------------------------
    int Compare(VQmtObject* other, eQmtCompare mode) override;
    VQmtObject* Clone(VQmtObject* container, ECloneType type) const override;
    int GetUpdateId(eQmtUpdateIdType type = eUpdateId) const override;
    bool PropertyNotify(eQmtPropertyNotify type, VQmtProperty* property) override;
    bool ConstructProperties(bool forceSet) override;
    VString GetTypeName() const override;
    VStringList GetTypeFlags() const override;
    using VQmtTakeNodeContainer::Construct;
    void Construct(const VQmtObject* from) override;
    virtual void Construct(const VQmtNode* from);

    VError& GetError();
    int GetLastErrorID() const;
    const char* GetLastErrorString() const;

    // ---- Hierarchy ------------------------------------------------------------
    VQmtNode* GetParent();
    const VQmtNode* GetParent() const;
    // Refuses null, this node and its ancestors; moves the child from its
    // current parent.
    bool AddChild(VQmtNode* child);
    // Whether child is this node or one of its ancestors, so that making it
    // a child here would close a loop of parents. A leaf can only be this
    // node: the walk to the root is left out for it, so that a hierarchy
    // built top down costs time linear in its depth.
    bool WouldLoopAsChild(const VQmtNode* child) const;
    VQmtNode* RemoveChild(VQmtNode* child);
    int GetChildCount(bool recursive = false) const;
    VQmtNode* GetChild(int index);
    const VQmtNode* GetChild(int index) const;
    VQmtNode* FindChild(const char* name, bool recursive = true, bool initialName = false);
    void AddChildName(char* name);
    char* GetChildName(unsigned int index) const;
    unsigned int GetChildNameCount() const;

    // ---- Node attributes ------------------------------------------------------
    VQmtNodeAttribute* SetNodeAttribute(VQmtNodeAttribute* attribute);
    bool AddNodeAttribute(VQmtNodeAttribute* attribute);
    VQmtNodeAttribute* RemoveNodeAttribute(VQmtNodeAttribute* attribute);
    VQmtNodeAttribute* RemoveNodeAttributeByIndex(int index);
    VQmtNodeAttribute* GetNodeAttribute();
    const VQmtNodeAttribute* GetNodeAttribute() const;
    int GetNodeAttributeCount() const;
    VQmtNodeAttribute* GetNodeAttributeByIndex(int index);
    const VQmtNodeAttribute* GetNodeAttributeByIndex(int index) const;
    int GetNodeAttributeIndex(VQmtNodeAttribute* attribute);
    int GetDefaultNodeAttributeIndex() const;
    bool SetDefaultNodeAttributeIndex(int index);

    VQmtNull* GetNull();
    VQmtMarker* GetMarker();
    VQmtSkeleton* GetSkeleton();
    VQmtGeometry* GetGeometry();
    VQmtMesh* GetMesh();
    VQmtNurb* GetNurb();
    VQmtPatch* GetPatch();
    VQmtNurbsCurve* GetNurbsCurve();
    VQmtTrimNurbsSurface* GetTrimNurbsSurface();
    VQmtNurbsSurface* GetNurbsSurface();
    VQmtCamera* GetCamera();
    VQmtCameraSwitcher* GetCameraSwitcher();
    VQmtLight* GetLight();
    VQmtOpticalReference* GetOpticalReference();

    // ---- Materials ------------------------------------------------------------
    int AddMaterial(VQmtSurfaceMaterial* material);
    bool RemoveMaterial(VQmtSurfaceMaterial* material);
    void RemoveAllMaterials();
    int GetMaterialCount() const;
    VQmtSurfaceMaterial* GetMaterial(int index) const;
    int GetMaterialIndex(const char* name) const;

    // ---- Target and up node ---------------------------------------------------
    void SetTarget(VQmtNode* node);
    VQmtNode* GetTarget() const;
    void SetPostTargetRotation(VQmtVector4 vector);
    VQmtVector4 GetPostTargetRotation() const;
    void SetTargetUp(VQmtNode* node);
    VQmtNode* GetTargetUp() const;
    void SetTargetUpVector(VQmtVector4 vector);
    VQmtVector4 GetTargetUpVector() const;

    // ---- Visibility and display -----------------------------------------------
    void SetVisibility(bool isVisible);
    bool GetVisibility() const;
    void SetShadingMode(EShadingMode mode);
    EShadingMode GetShadingMode() const;
    void SetMultiLayer(bool multiLayer);
    bool GetMultiLayer() const;
    void SetMultiTakeMode(EMultiTakeMode mode);
    EMultiTakeMode GetMultiTakeMode() const;

    // ---- Animation interval ---------------------------------------------------
    bool GetAnimationInterval(VTime& start, VTime& stop) override;
    bool GetAnimationIntervalRecursive(VTime& start, VTime& stop);

    // ---- Property accessors ---------------------------------------------------
    VQmtVector4& GetDefaultT(VQmtVector4& vector) const;
    void SetDefaultT(const VQmtVector4& vector);
    VQmtVector4& GetDefaultR(VQmtVector4& vector) const;
    void SetDefaultR(const VQmtVector4& vector);
    VQmtVector4& GetDefaultS(VQmtVector4& vector) const;
    void SetDefaultS(const VQmtVector4& vector);
    void SetDefaultVisibility(double visibility);
    double GetDefaultVisibility() const;
    void SetRotationActive(bool value);
    void SetRotationActiveProperty(bool value);
    bool GetRotationActive() const;
    void SetTransformationInheritType(ETransformInheritType type);
    void GetTransformationInheritType(ETransformInheritType& type) const;
    void SetRotationStiffness(VQmtVector4 value);
    VQmtVector4 GetRotationStiffness() const;
    void SetMinDampRange(VQmtVector4 value);
    VQmtVector4 GetMinDampRange() const;
    void SetMaxDampRange(VQmtVector4 value);
    VQmtVector4 GetMaxDampRange() const;
    void SetMinDampStrength(VQmtVector4 value);
    VQmtVector4 GetMinDampStrength() const;
    void SetMaxDampStrength(VQmtVector4 value);
    VQmtVector4 GetMaxDampStrength() const;
    void SetPreferedAngle(VQmtVector4 value);
    VQmtVector4 GetPreferedAngle() const;

    // ---- Life cycle and copies ------------------------------------------------
    // Returns both pivot sets to the shared default pivot.
    void Reset();
    // Copies another node's settings (target, display modes, transform
    // fields, limits, takes); with copyAttributes, clones of its attributes.
    VQmtNode& DeepCopy(const VQmtNode& source, bool copyAttributes);
    VQmtNode& operator=(const VQmtNode& source);

    // ---- Character links ------------------------------------------------------
    int AddCharacterLink(VQmtCharacter* character, int linkType, int nodeId, int subId);
    int RemoveCharacterLink(VQmtCharacter* character, int linkType, int nodeId, int subId);
    int FindCharacterLink(VQmtCharacter* character, int linkType, int nodeId, int subId) const;
    int GetCharacterLinkCount() const;
    bool GetCharacterLink(int index, VQmtCharacter** character, int* linkType, int* nodeId, int* subId) const;

    // ---- Properties -----------------------------------------------------------
    VQmtTypedProperty<bool> QuaternionInterpolate;
    VQmtTypedProperty<qmtVectorTemplate3<double>> RotationOffset;
    VQmtTypedProperty<qmtVectorTemplate3<double>> RotationPivot;
    VQmtTypedProperty<qmtVectorTemplate3<double>> ScalingOffset;
    VQmtTypedProperty<qmtVectorTemplate3<double>> ScalingPivot;
    VQmtTypedProperty<bool> TranslationActive;
    VQmtTypedProperty<qmtVectorTemplate3<double>> TranslationMin;
    VQmtTypedProperty<qmtVectorTemplate3<double>> TranslationMax;
    VQmtTypedProperty<bool> TranslationMinX;
    VQmtTypedProperty<bool> TranslationMinY;
    VQmtTypedProperty<bool> TranslationMinZ;
    VQmtTypedProperty<bool> TranslationMaxX;
    VQmtTypedProperty<bool> TranslationMaxY;
    VQmtTypedProperty<bool> TranslationMaxZ;
    VQmtTypedProperty<int> RotationOrder;
    VQmtTypedProperty<bool> RotationSpaceForLimitOnly;
    VQmtTypedProperty<double> RotationStiffnessX;
    VQmtTypedProperty<double> RotationStiffnessY;
    VQmtTypedProperty<double> RotationStiffnessZ;
    VQmtTypedProperty<double> AxisLen;
    VQmtTypedProperty<qmtVectorTemplate3<double>> PreRotation;
    VQmtTypedProperty<qmtVectorTemplate3<double>> PostRotation;
    VQmtTypedProperty<bool> RotationActive;
    VQmtTypedProperty<qmtVectorTemplate3<double>> RotationMin;
    VQmtTypedProperty<qmtVectorTemplate3<double>> RotationMax;
    VQmtTypedProperty<bool> RotationMinX;
    VQmtTypedProperty<bool> RotationMinY;
    VQmtTypedProperty<bool> RotationMinZ;
    VQmtTypedProperty<bool> RotationMaxX;
    VQmtTypedProperty<bool> RotationMaxY;
    VQmtTypedProperty<bool> RotationMaxZ;
    VQmtTypedProperty<int> InheritType;
    VQmtTypedProperty<bool> ScalingActive;
    VQmtTypedProperty<qmtVectorTemplate3<double>> ScalingMin;
    VQmtTypedProperty<qmtVectorTemplate3<double>> ScalingMax;
    VQmtTypedProperty<bool> ScalingMinX;
    VQmtTypedProperty<bool> ScalingMinY;
    VQmtTypedProperty<bool> ScalingMinZ;
    VQmtTypedProperty<bool> ScalingMaxX;
    VQmtTypedProperty<bool> ScalingMaxY;
    VQmtTypedProperty<bool> ScalingMaxZ;
    VQmtTypedProperty<qmtVectorTemplate3<double>> GeometricTranslation;
    VQmtTypedProperty<qmtVectorTemplate3<double>> GeometricRotation;
    VQmtTypedProperty<qmtVectorTemplate3<double>> GeometricScaling;
    VQmtTypedProperty<double> MinDampRangeX;
    VQmtTypedProperty<double> MinDampRangeY;
    VQmtTypedProperty<double> MinDampRangeZ;
    VQmtTypedProperty<double> MaxDampRangeX;
    VQmtTypedProperty<double> MaxDampRangeY;
    VQmtTypedProperty<double> MaxDampRangeZ;
    VQmtTypedProperty<double> MinDampStrengthX;
    VQmtTypedProperty<double> MinDampStrengthY;
    VQmtTypedProperty<double> MinDampStrengthZ;
    VQmtTypedProperty<double> MaxDampStrengthX;
    VQmtTypedProperty<double> MaxDampStrengthY;
    VQmtTypedProperty<double> MaxDampStrengthZ;
    VQmtTypedProperty<double> PreferedAngleX;
    VQmtTypedProperty<double> PreferedAngleY;
    VQmtTypedProperty<double> PreferedAngleZ;
    VQmtProperty LookAtProperty;
    VQmtProperty UpVectorProperty;
    VQmtTypedProperty<bool> Show;
    VQmtTypedProperty<bool> NegativePercentShapeSupport;
    VQmtTypedProperty<int> DefaultAttributeIndex;
    VQmtTypedProperty<qmtVectorTemplate3<double>> LclTranslation;
    VQmtTypedProperty<qmtVectorTemplate3<double>> LclRotation;
    VQmtTypedProperty<qmtVectorTemplate3<double>> LclScaling;
    VQmtTypedProperty<double> Visibility;

    // 0 off, 1 counter-clockwise, 2 clockwise (ECullingType).
    int mCullingType;
    // Set by the scene file readers for nodes of old record versions.
    bool mInheritTypeFromOldFile;

    // Pivot sets, transform evaluation and evaluation state
    // (members defined in VQmtNodeTransform.cpp)
public:
    // Pivot set items. Getters never allocate: a set or item that was never
    // given a value reads its default.
    void SetPivotState(EPivotSet set, EPivotState state);
    void GetPivotState(EPivotSet set, EPivotState& state) const;
    void SetRotationOrder(EPivotSet set, ERotationOrder order);
    void GetRotationOrder(EPivotSet set, ERotationOrder& order) const;
    void SetUseRotationSpaceForLimitOnly(EPivotSet set, bool use);
    bool GetUseRotationSpaceForLimitOnly(EPivotSet set) const;
    void SetUseQuaternionForInterpolation(EPivotSet set, bool use);
    bool GetUseQuaternionForInterpolation(EPivotSet set) const;
    void SetRotationOffset(EPivotSet set, VQmtVector4 vector);
    const VQmtVector4& GetRotationOffset(EPivotSet set) const;
    void SetRotationPivot(EPivotSet set, VQmtVector4 vector);
    const VQmtVector4& GetRotationPivot(EPivotSet set) const;
    void SetPreRotation(EPivotSet set, VQmtVector4 vector);
    const VQmtVector4& GetPreRotation(EPivotSet set) const;
    void SetPostRotation(EPivotSet set, VQmtVector4 vector);
    const VQmtVector4& GetPostRotation(EPivotSet set) const;
    void SetScalingOffset(EPivotSet set, VQmtVector4 vector);
    const VQmtVector4& GetScalingOffset(EPivotSet set) const;
    void SetScalingPivot(EPivotSet set, VQmtVector4 vector);
    const VQmtVector4& GetScalingPivot(EPivotSet set) const;
    void SetGeometricTranslation(EPivotSet set, VQmtVector4 vector);
    VQmtVector4 GetGeometricTranslation(EPivotSet set) const;
    void SetGeometricRotation(EPivotSet set, VQmtVector4 vector);
    VQmtVector4 GetGeometricRotation(EPivotSet set) const;
    void SetGeometricScaling(EPivotSet set, VQmtVector4 vector);
    VQmtVector4 GetGeometricScaling(EPivotSet set) const;

    // Back to the shared default pivot: no stored items, state 1.
    void ResetPivotsToDefault(EPivotSet set);
    // Neutral offsets, pivots and rotations on this node and every descendant.
    void ResetPivotSet(EPivotSet set);
    // Loads a set into the PL transform (which otherwise mirrors the source set).
    void PivotSetToPLTransform(EPivotSet set);
    VPLTransform& GetPLTransform();
    VQmtNodeLimits* GetLimits();
    // Properties to source set and limits (after reading a node), and back
    // (before writing one).
    void UpdatePivotsAndLimitsFromProperties();
    void UpdatePropertiesFromPivotsAndLimits();
    // As above, calling beforeSet with each property just before it is set (one that inherits a value equal to
    // the new one is not set); a caller that puts the values back afterwards saves them there.
    void UpdatePropertiesFromPivotsAndLimits(const std::function<void(VQmtProperty&)>& beforeSet);

    // Pivot animation conversion (defined in VQmtPivotAnimationConversion.cpp).
    // Rewrites the current take's animation of this node and every node
    // below it so that evaluating with targetSet gives the motion the other
    // set gave. The full form resamples through the matrix converter and
    // bakes geometric transforms into the default geometry; the light form
    // moves rotation pivots and offsets into translation offsets.
    void ConvertPivotAnimationRecursive(EPivotSet targetSet, double frameRate, bool keyReduce);
    void ConvertPivotAnimation(EPivotSet targetSet, double frameRate, bool keyReduce);
    // Bakes every pivot of the subtree into its animation: both sets end
    // neutral and the animation gives the motion the source set gave.
    void ResetPivotSetAndConvertAnimation(double frameRate, bool keyReduce);

    // Drops the cached local and global transforms. Evaluation also notices
    // by itself every change of what it depends on.
    void InvalidateTransformCaches();
    // Local values and global matrix from the default take (the properties)
    // or from the current take at a time (the curves), cached.
    VQmtVector4& GetLocalTFromDefaultTake(bool applyLimits = false);
    VQmtVector4& GetLocalRFromDefaultTake(bool applyLimits = false);
    VQmtVector4& GetLocalSFromDefaultTake(bool applyLimits = false);
    void ComputeTRSLocalFromDefaultTake(bool applyLimits = false);
    VQmtVector4& GetLocalTFromCurrentTake(VTime time, bool applyLimits = false);
    VQmtVector4& GetLocalRFromCurrentTake(VTime time, bool applyLimits = false);
    VQmtVector4& GetLocalSFromCurrentTake(VTime time, bool applyLimits = false);
    void ComputeTRSLocalFromCurrentTake(VTime time, bool applyLimits = false);
    VQmtXMatrix& GetGlobalFromDefaultTake(EPivotSet set = eSourcePivotSet, bool applyTarget = false);
    VQmtXMatrix& GetGlobalFromCurrentTake(VTime time, EPivotSet set = eSourcePivotSet, bool applyTarget = false);

    // Explicit evaluation state: local and global states stamped with ids.
    void GetLocalState(VQmtVector4& T, VQmtVector4& R, VQmtVector4& S) const;
    void SetLocalState(const VQmtVector4& T, const VQmtVector4& R, const VQmtVector4& S);
    VQmtXMatrix& GetGlobalState();
    void SetGlobalState(const VQmtXMatrix& matrix);
    unsigned int GetLocalStateId() const;
    unsigned int GetGlobalStateId() const;
    void SetLocalStateId(unsigned int id, bool recursive);
    void SetGlobalStateId(unsigned int id, bool recursive);
    void ComputeGlobalState(unsigned int id, bool recursive, EPivotSet set = eSourcePivotSet, bool applyTarget = false);
    void ComputeLocalState(unsigned int id, bool recursive);
    void SetLocalStateFromDefaultTake(bool recursive, bool applyLimits = false);
    void SetLocalStateFromCurrentTake(VTime time, bool recursive, bool applyLimits = false);
    void SetDefaultTakeFromLocalState(bool recursive);
    void SetCurrentTakeFromLocalState(VTime time, bool recursive);
    VQmtXMatrix GetLXFromLocalState(bool withT, bool withR, bool withS, bool withScalingOffset);

private:
    // The two pivot conversions above for this node alone.
    void ConvertOwnPivotAnimation(EPivotSet targetSet, double frameRate, bool keyReduce);
    void ConvertOwnPivotOffsets(EPivotSet targetSet, double frameRate, bool keyReduce);
    void SetPivotVector(EPivotSet set, int item, const VQmtVector4& value);
    const VQmtVector4& GetPivotVector(EPivotSet set, int item) const;
    void LoadPivotSet(int set);
    void SyncInheritType();
    VQmtVector4& EvaluateLocalChannel(int channel, bool currentTake, VTime time, bool applyLimits, int pivotSet);
    VQmtXMatrix& EvaluateGlobal(bool currentTake, VTime time, EPivotSet set, bool applyTarget);

public:
    // End of pivot sets, transform evaluation and evaluation state

protected:
    VQmtNode(VQmtSdkManager& manager, const char* name);
    ~VQmtNode() override;
    void Destruct(bool recursive, bool dependents) override;

private:
    // Destroys the nodes below this one, a node without children at a
    // time, allocating nothing (Destruct's way when memory has run out).
    void DestroyDescendantsWithoutMemory(bool dependents);
    friend class VQmtNode_internal;
    struct NodeState;

    // Detaches every attribute; returns the former default one (alive), the
    // others destroyed.
    VQmtNodeAttribute* DetachAllAttributes();
    bool IsAncestorOrSelf(const VQmtNode* node) const;
    template <class T>
    T* GetDefaultAttributeOfType(int type);
    template <class T>
    T* FindAttributeOfType(int type);
    void SetVector3(VQmtTypedProperty<double>& x, VQmtTypedProperty<double>& y, VQmtTypedProperty<double>& z,
                    const VQmtVector4& value);
    static VQmtVector4 GetVector3(const VQmtTypedProperty<double>& x, const VQmtTypedProperty<double>& y,
                                  const VQmtTypedProperty<double>& z);

    VError mError;
    VQmtNode_internal* mInternal;
    NodeState* mState;
};

// Inverse of the upper-left 3x3 block of m written into result; the other
// elements of result are left alone. The block must be invertible.
void G332G33Inv(VgeRMatrix& result, VgeRMatrix& m);
// True when any of the four components differs (NaN counts as different).
bool operator!=(const VgeTVector& a, const VQmtVector4& b);
