#pragma once

#include "base/containers/VArrayTemplate.h"
#include "base/core/VError.h"
#include "base/core/VString.h"
#include "base/time/VTime.h"
#include "object/IQmtTakeContainer.h"
#include "object/VQmtObject.h"
#include "object/properties/IQmtAnimatableOwner.h"

class VDataType;
class VFCurve;
class VFCurveEvent;
class VFCurveNode;
class VQmtTakeNode;
class VQmtTakeNodeContainer;

// The link from one curve of the default take back to the property whose
// channel it animates: a change of the curve's default value is written into
// the property.
struct VQmtDefaultTakeCallback
{
    VQmtProperty mProperty;
    int mChannel;
    VFCurve* mCurve;
    VQmtTakeNodeContainer* mContainer;
};

// An object that can be animated: it holds one take node per take, the
// take "Default" always first, and a current take. It makes the curve nodes
// of its animatable properties and keeps the curves' default values and the
// property values in step.
class VQmtTakeNodeContainer : public VQmtObject, public IQmtAnimatableOwner, public IQmtTakeContainer
{
    QMT_OBJECT_DECLARE(VQmtTakeNodeContainer, VQmtObject)

public:
    VQmtTakeNodeContainer* GetTakeNodeContainer() override;
    using VQmtObject::Construct;
    // Builds the object and gives it the single take "Default", current.
    void Construct(const VQmtObject* from) override;
    virtual void Construct(const VQmtTakeNodeContainer* from);
    int Compare(VQmtObject* other, eQmtCompare mode) override;
    bool PropertyNotify(eQmtPropertyNotify type, VQmtProperty* property) override;
    // A change of the object (its properties or connections) is also a change
    // of what transforms are computed from.
    int IncUpdateId(eQmtUpdateIdType type = eUpdateId) override;
    void PropertyAdded(VQmtProperty* property) override;
    void PropertyRemoved(VQmtProperty* property) override;

    // Assigns the object part and replaces the takes by copies of the other's.
    VQmtTakeNodeContainer& operator=(const VQmtTakeNodeContainer& other);

    // ---- Takes -------------------------------------------------------------------------
    // Creates the take "Default" and makes it current.
    void Init();
    // Deletes every take, then recreates "Default" as the current take.
    void Reset();
    // A new take copied from the default take; null when the name is taken.
    virtual VQmtTakeNode* CreateTakeNode(char* name);
    // Removes a take other than the default one; the current take stays the
    // same take when it is not the one removed, else the one before it.
    bool RemoveTakeNode(char* name);
    bool RemoveTakeNode(int index);
    virtual int GetTakeNodeCount() const;
    virtual VQmtTakeNode* GetTakeNode(int index) const;
    const char* GetTakeNodeName(int index) const;
    VQmtTakeNode* GetDefaultTakeNode() const;
    int GetCurrentTakeNodeIndex() const;
    VQmtTakeNode* GetCurrentTakeNode() const;
    const char* GetCurrentTakeNodeName() const;
    virtual bool SetCurrentTakeNode(int index);
    virtual bool SetCurrentTakeNode(char* name);

    // ---- Animation queries ---------------------------------------------------------------
    // Whether a property has keyed curves in the current take of the scene.
    bool IsAnimated();
    // Whether a take other than the default take animates the channel.
    bool IsChannelAnimated(char* node, char* channel, char* subChannel);
    bool IsChannelAnimated(char* node, char* channel, VDataType* type);
    // Widens the span by the keys of the current take.
    virtual bool GetAnimationInterval(VTime& start, VTime& stop);

    // ---- Property channels -------------------------------------------------------------
    // Finds or makes the property's curve node in the take; in the default
    // take its curves are also linked back to the property.
    void CreateVFCurveNodeProperty(VQmtProperty* property, VQmtTakeNode* takeNode);
    // The same in every take of that name.
    virtual void CreateVFCurveNodeProperty(VQmtProperty* property, const char* takeName);

    // The animation of an owned property, for the property's own curve
    // lookups.
    VFCurveNode* GetPropertyCurveNode(VQmtProperty& property, bool createAsNeeded, const char* takeName) override;
    VFCurveNode* CreatePropertyCurveNode(VQmtProperty& property, const char* takeName) override;
    VFCurve* GetPropertyCurve(VQmtProperty& property, const char* channel, const char* takeName) override;
    bool EvaluatePropertyCurveNode(VQmtProperty& property, VTime time, double* values) override;
    void CreateChannelsForProperty(VQmtProperty* property, VQmtTakeNode* takeNode);
    // Writes the property's value into the default values of its curves.
    virtual void UpdateFCurveFromProperty(VQmtProperty& property, VQmtTakeNode* takeNode);
    void RegisterDefaultTakeCallback(VQmtProperty& property, int channel, VFCurve* curve);
    void UnregisterDefaultTakeCallback(VQmtDefaultTakeCallback*& record);
    void UnregisterAllDefaultTakeCallback();
    int GetDefaultTakeCallbackCount() const { return mCallbacks.GetCount(); }

protected:
    VQmtTakeNodeContainer(VQmtSdkManager& manager, const char* name, VError* error = nullptr);
    ~VQmtTakeNodeContainer() override;

    void Destruct(bool recursive, bool dependents) override;
    // Errors go to this object (none: not recorded).
    void SetTakeNodeError(VError* error) { mError = error; }

private:
    friend void DefaultTakeValueChangedCallback(VFCurve* curve, VFCurveEvent* event, void* data);

    // What documents and the object base ask of a container, answered by
    // the take operations above.
    bool CreateNamedTake(char* name) override;
    bool RemoveNamedTake(char* name) override;
    bool MakeTakeCurrent(char* name) override;
    int GetTakeCount() const override;
    const char* GetTakeName(int index) const override;
    void UpdateChannelsFromProperty(VQmtProperty& property, VQmtTakeNode* takeNode) override;

    void ReportError(const char* text) const;
    // The current take of the container's scene, or null without a scene.
    const char* SceneTakeName() const;
    void DeleteAllTakes();
    // Removes the take at a valid index (not 0), keeping the current take.
    void RemoveTakeAt(int index);
    // Every record of this container on the curve, unregistered and deleted.
    void UnregisterCurve(VFCurve* curve);

    VArrayTemplate<VQmtTakeNode*> mTakes;
    VArrayTemplate<VQmtDefaultTakeCallback*> mCallbacks;
    int mCurrentTakeIndex;
    VError* mError;
};

// The channel name of a property: "T", "R" and "S" for the local transform
// properties, the name itself otherwise.
VString GetEffectivePropertyName(VString name);
// The same as text, built in no buffer: a literal for the local transform
// properties, name itself otherwise ("" for null).
const char* EffectivePropertyName(const char* name);
// Whether the curve-node tree holds a curve with keys.
bool HasKeysOnFCurves(VFCurveNode* node);
// Whether a curve of the property's curve node (in some take) holds no key
// and a default value other than the property's own: a value the take
// holds all along, which the property's value does not give.
bool HoldsValuesApart(VFCurveNode* node, const VQmtProperty& property);
// Writes the property's value into the default values of the node's curves
// without raising curve events, making missing channels.
void UpdateDefaultValuesWithProperty(VFCurveNode* node, VQmtProperty* property);
// Change callback of a linked default-take curve (data: the callback record).
void DefaultTakeValueChangedCallback(VFCurve* curve, VFCurveEvent* event, void* data);
