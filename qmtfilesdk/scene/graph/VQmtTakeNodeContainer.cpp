/*
 * Keeps an object's list of animation takes and holds the animation curves in them in step with
 * the object's properties. The take at index 0 is the default: it can't be removed, and later
 * takes are made as copies of it. Values travel both ways. Setting a property writes the default
 * values of its curves in the current and the default take, while a change to a default-take curve
 * comes back through a registered callback that sets the property. Curve writes made on behalf of
 * a property are silenced so that the two paths don't feed each other. Callback records are shared
 * between the container's list and the curves, so they must be unregistered before the takes, and
 * with them the curves, are deleted.
 */
#include "scene/graph/VQmtTakeNodeContainer.h"

#include <climits>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <new>
#include <strings.h>

#include "animation/curvenode/VFCurveNode.h"
#include "legacy/datatypes/VDataTypes.h"
#include "animation/fcurve/VFCurve.h"
#include "animation/fcurve/VFCurveEvent.h"
#include "animation/take/VQmtTakeNode.h"
#include "scene/graph/VQmtNode_internal.h"
#include "scene/graph/VQmtScene.h"
#include "object/VQmtSdkManager.h"

QMT_OBJECT_IMPLEMENT(VQmtTakeNodeContainer)

namespace {

const char* const kTakeNodeDoesNotExist = "Take node does not exist";
const char* const kIndexOutOfRange = "Index out of range";
const char* const kUnknownTakeNodeName = "Unknown take node name";
const char* const kCannotRemoveDefault = "Cannot remove default take node";
const char* const kTakeNodeAlreadyExists = "Take node already exists";

const char* const kVectorChannels[3] = {"X", "Y", "Z"};
// A name's place in this table is also the index of its value in the flat array of sixteen
// doubles: channel "A" holds element 10.
const char* const kMatrixChannels[16] = {"0", "1", "2", "3", "4", "5", "6", "7",
                                         "8", "9", "A", "B", "C", "D", "E", "F"};

// How a property's curves are laid out.
enum EChannelKind
{
    // The property's node carries the curve itself and has no child channels; in the other two
    // layouts each child channel carries one.
    eOneCurve,
    eThreeChannels,
    eSixteenChannels
};

// The user type decides the layout, not the number of doubles stored. A vector or colour kept as
// four doubles still gets three channels, and its fourth value has no curve.
EChannelKind ChannelKindOf(const VQmtProperty& property)
{
    switch (DataTypeToEUserPropertyType(property.GetPropertyDataType())) {
    case VQmtProperty::eVector:
    case VQmtProperty::eColor:
        return eThreeChannels;
    case VQmtProperty::eMatrix:
        return eSixteenChannels;
    default:
        return eOneCurve;
    }
}

EQmtType BaseTypeOf(const VQmtProperty& property)
{
    return property.GetPropertyDataType().GetType();
}

// Null matches nothing, not even another null. The comparison respects case, unlike that of
// property names.
bool NamesEqual(const char* a, const char* b)
{
    return a != nullptr && b != nullptr && strcmp(a, b) == 0;
}

// Writes a curve's default value without any callback firing or event
// staying pending.
void SilentSetValue(VFCurve* curve, double value)
{
    // If the callback fired here, DefaultTakeValueChangedCallback would write the value back into
    // the property it has just come from. The pending event is cleared before callbacks come back
    // on, and they come back only if they were on before.
    const bool wasEnabled = curve->CallbackIsEnabled();
    curve->CallbackEnable(false);
    curve->SetValue(static_cast<float>(value));
    curve->CallbackClear();
    if (wasEnabled) {
        curve->CallbackEnable(true);
    }
}

// Puts a new channel under its parent; one the parent cannot hold is given
// back and the failure goes on, so that no channel is left outside its tree.
void AdoptChannel(VFCurveNode* parent, VFCurveNode* child)
{
    if (parent->Add(child) < 0) {
        child->Destroy();
        throw std::bad_alloc();
    }
}

// Gives a new channel a curve; a channel that memory runs out for is given
// back.
void GiveNewChannelCurve(VFCurveNode* child)
{
    try {
        child->FCurveSet(VFCurveCreate(), false);
    } catch (...) {
        child->Destroy();
        throw;
    }
}

// The child channel at a position, made (with a curve) when the node has
// too few children; the child gets a curve when it has none.
VFCurveNode* ChannelAt(VFCurveNode* node, int position, const char* name)
{
    VFCurveNode* child = nullptr;
    if (node->GetCount() > position) {
        child = node->Get(position);
        if (child->FCurveGet() == nullptr) {
            child->FCurveSet(VFCurveCreate(), false);
        }
    } else {
        // A channel that cannot be made whole is given back, not left
        // outside the node.
        child = VFCurveNodeCreate(name, static_cast<VDataType*>(nullptr), 0, 0);
        // The curve comes before the adoption, so a failure here can destroy the child while no
        // parent points to it.
        GiveNewChannelCurve(child);
        AdoptChannel(node, child);
    }
    return child;
}

// Reads a property of three or four doubles into v (four slots).
bool TakeNodeContainerReadVector(const VQmtProperty& property, double* v)
{
    v[0] = v[1] = v[2] = v[3] = 0.0;
    if (BaseTypeOf(property) == eQmtDouble4) {
        return property.Get(v, eQmtDouble4);
    }
    return property.Get(v, eQmtDouble3);
}

// A double truncated toward zero into the int range (NaN gives 0).
int TruncateToInt(double v)
{
    if (std::isnan(v)) {
        return 0;
    }
    if (v >= static_cast<double>(INT_MAX)) {
        return INT_MAX;
    }
    if (v <= static_cast<double>(INT_MIN)) {
        return INT_MIN;
    }
    return static_cast<int>(v);
}

// The value of a property of one curve, as its curve holds it.
double OneCurveValue(const VQmtProperty& property)
{
    double value = 0.0;
    switch (BaseTypeOf(property)) {
    case eQmtBool:
    {
        bool b = false;
        property.Get(&b, eQmtBool);
        // A boolean lives on its curve as exactly 1 or 0, the form the default-take callback
        // compares against on the way back.
        value = b ? 1.0 : 0.0;
        break;
    }
    case eQmtInteger:
    {
        int i = 0;
        property.Get(&i, eQmtInteger);
        value = i;
        break;
    }
    case eQmtFloat:
    {
        float f = 0.0f;
        property.Get(&f, eQmtFloat);
        value = f;
        break;
    }
    case eQmtDouble:
        property.Get(&value, eQmtDouble);
        break;
    default:
        break;
    }
    return value;
}

// Detaches a curve node from its tree and releases it.
void ReleaseCurveNode(VFCurveNode* node)
{
    if (node->GetContainerType() == kVFCURVENODE_CONTAINER) {
        VQmtTakeNode::DeleteRecursive(node);
    }
    node->Destroy();
}

} // namespace

// ---- Free functions ---------------------------------------------------------------------------

const char* EffectivePropertyName(const char* name)
{
    if (name == nullptr) {
        return "";
    }
    if (strcasecmp(name, "Lcl Translation") == 0) {
        return "T";
    }
    if (strcasecmp(name, "Lcl Rotation") == 0) {
        return "R";
    }
    if (strcasecmp(name, "Lcl Scaling") == 0) {
        return "S";
    }
    return name;
}

VString GetEffectivePropertyName(VString name)
{
    const char* effective = EffectivePropertyName(name);
    // Compares pointers, not text: the same pointer means nothing was replaced, and the name is
    // returned as it came.
    return effective == name.Buffer() ? name : VString(effective);
}

// Children decide when there are any, and then the node's own curve isn't looked at. A translation
// node with keys on Y alone counts as having keys; a curve that holds just a default value
// doesn't.
bool HasKeysOnFCurves(VFCurveNode* node)
{
    if (node == nullptr) {
        return false;
    }
    const int count = node->GetCount();
    if (count > 0) {
        for (int i = 0; i < count; ++i) {
            if (HasKeysOnFCurves(node->Get(i))) {
                return true;
            }
        }
        return false;
    }
    VFCurve* curve = node->FCurveGet();
    return curve != nullptr && curve->KeyGetCount() > 0;
}

// Tells whether some channel without keys holds another default value than the property does. A
// channel with keys, without a curve or not yet made doesn't count as apart, nor does a null node
// or an invalid property.
bool HoldsValuesApart(VFCurveNode* node, const VQmtProperty& property)
{
    if (node == nullptr || !property.IsValid()) {
        return false;
    }
    auto apart = [](VFCurveNode* channel, double own) {
        VFCurve* curve = channel != nullptr ? channel->FCurveGet() : nullptr;
        if (curve == nullptr || curve->KeyGetCount() > 0) {
            return false;
        }
        const float held = curve->GetValue();
        // The property's double is narrowed first, because the curve stores floats. Compared as
        // doubles, 0.1 and its float form would differ although the curve holds the nearest value
        // it can. Two NaNs are taken as equal, which == alone would deny.
        const float value = static_cast<float>(own);
        return !(held == value || (std::isnan(held) && std::isnan(value)));
    };
    switch (ChannelKindOf(property)) {
    case eThreeChannels:
    {
        double v[4];
        TakeNodeContainerReadVector(property, v);
        for (int i = 0; i < 3 && i < node->GetCount(); ++i) {
            if (apart(node->Get(i), v[i])) {
                return true;
            }
        }
        return false;
    }
    case eSixteenChannels:
    {
        double m[16] = {};
        property.Get(m, eQmtDouble44);
        for (int p = 0; p < 16 && p < node->GetCount(); ++p) {
            if (apart(node->Get(p), m[p])) {
                return true;
            }
        }
        return false;
    }
    case eOneCurve:
        return apart(node, OneCurveValue(property));
    }
    return false;
}

// Fills in missing channels and curves as it goes, so a bare node ends up with the full layout of
// its property. Keys aren't touched; only the value a curve has apart from its keys is set, and
// silently.
void UpdateDefaultValuesWithProperty(VFCurveNode* node, VQmtProperty* property)
{
    if (node == nullptr || property == nullptr || !property->IsValid()) {
        return;
    }
    switch (ChannelKindOf(*property)) {
    case eThreeChannels:
    {
        double v[4];
        TakeNodeContainerReadVector(*property, v);
        for (int i = 0; i < 3; ++i) {
            SilentSetValue(ChannelAt(node, i, kVectorChannels[i])->FCurveGet(), v[i]);
        }
        break;
    }
    case eSixteenChannels:
    {
        double m[16] = {};
        property->Get(m, eQmtDouble44);
        for (int p = 0; p < 16; ++p) {
            SilentSetValue(ChannelAt(node, p, kMatrixChannels[p])->FCurveGet(), m[p]);
        }
        break;
    }
    case eOneCurve:
    {
        const double value = OneCurveValue(*property);
        if (node->FCurveGet() == nullptr) {
            node->FCurveSet(VFCurveCreate(), false);
        }
        SilentSetValue(node->FCurveGet(), value);
        break;
    }
    }
}

// The way back from a default-take curve to its property, with the record made at registration as
// data. One event can carry both flags, so the value is handled first and the destruction after
// it.
void DefaultTakeValueChangedCallback(VFCurve* curve, VFCurveEvent* event, void* data)
{
    if (curve == nullptr || event == nullptr || data == nullptr) {
        return;
    }
    VQmtDefaultTakeCallback* record = static_cast<VQmtDefaultTakeCallback*>(data);
    // Copied out now because UnregisterCurve, at the end, deletes the record; nothing may read
    // from it after that call.
    VQmtTakeNodeContainer* container = record->mContainer;
    if ((event->mEventType & kVFCURVEEVENT_DEFAULT_VALUE) != 0 && record->mProperty.IsValid()) {
        const double v = curve->GetValue();
        VQmtProperty& property = record->mProperty;
        const int channel = record->mChannel;
        switch (BaseTypeOf(property)) {
        case eQmtBool:
        {
            // Only an exact 1 is true, so a curve value of 0.5 sets the property to false.
            const bool b = v == 1.0;
            property.Set(&b, eQmtBool, true);
            break;
        }
        case eQmtInteger:
        case eQmtEnum:
        {
            const int i = TruncateToInt(v);
            property.Set(&i, BaseTypeOf(property), true);
            break;
        }
        case eQmtFloat:
        {
            const float f = static_cast<float>(v);
            property.Set(&f, eQmtFloat, true);
            break;
        }
        case eQmtDouble:
            property.Set(&v, eQmtDouble, true);
            break;
        case eQmtDouble3:
        case eQmtDouble4:
        {
            const int size = BaseTypeOf(property) == eQmtDouble3 ? 3 : 4;
            double values[4] = {};
            // A curve knows a single component, so the whole value is read, one entry replaced and
            // everything written back. If the read fails or the channel is out of range nothing is
            // set, since the other components would otherwise be overwritten with zeros.
            if (channel >= 0 && channel < size && property.Get(values, BaseTypeOf(property))) {
                values[channel] = v;
                property.Set(values, BaseTypeOf(property), true);
            }
            break;
        }
        case eQmtDouble44:
        {
            double values[16] = {};
            if (channel >= 0 && channel < 16 && property.Get(values, eQmtDouble44)) {
                values[channel] = v;
                property.Set(values, eQmtDouble44, true);
            }
            break;
        }
        case eQmtTime:
        {
            VTime time;
            // On the curve a time is a number of seconds.
            time.SetSecondDouble(v);
            property.Set(&time, eQmtTime, true);
            break;
        }
        default:
            break;
        }
    }
    if ((event->mEventType & kVFCURVEEVENT_DESTROY) != 0 && container != nullptr) {
        container->UnregisterCurve(curve);
    }
}

// ---- Construction ------------------------------------------------------------------------------

VQmtTakeNodeContainer::VQmtTakeNodeContainer(VQmtSdkManager& manager, const char* name, VError* error)
    : VQmtObject(manager, name), mCurrentTakeIndex(-1), mError(error)
{
}

VQmtTakeNodeContainer::~VQmtTakeNodeContainer()
{
    // Normally already done by Destruct.
    UnregisterAllDefaultTakeCallback();
    // Follows the unregistering, so that curves destroyed along with their takes no longer call
    // back into this container. After Destruct both lists are already empty and these steps do
    // nothing.
    DeleteAllTakes();
    mTakes.Clear();
    mCallbacks.Clear();
}

void VQmtTakeNodeContainer::Construct(const VQmtObject* from)
{
    // An object of another class, or null, arrives as null in the overload below.
    Construct(dynamic_cast<const VQmtTakeNodeContainer*>(from));
}

void VQmtTakeNodeContainer::Construct(const VQmtTakeNodeContainer* from)
{
    VQmtObject::Construct(static_cast<const VQmtObject*>(from));
    // The source is passed to the base class only; its takes aren't copied, and the new container
    // starts with a single "Default" take.
    Init();
}

void VQmtTakeNodeContainer::Destruct(bool recursive, bool dependents)
{
    // Callbacks go first, then the takes, then the base class. PropertyRemoved relies on finding
    // the take list empty when properties are taken down later.
    UnregisterAllDefaultTakeCallback();
    DeleteAllTakes();
    mTakes.Clear();
    mCurrentTakeIndex = -1;
    VQmtNode_internal::TransformChanged();
    VQmtObject::Destruct(recursive, dependents);
}

VQmtTakeNodeContainer* VQmtTakeNodeContainer::GetTakeNodeContainer()
{
    return this;
}

int VQmtTakeNodeContainer::Compare(VQmtObject* other, eQmtCompare mode)
{
    VQmtObject::Compare(other, mode);
    return 0;
}

VQmtTakeNodeContainer& VQmtTakeNodeContainer::operator=(const VQmtTakeNodeContainer& other)
{
    // Without this check a self-assignment would delete the takes it is about to copy.
    if (this == &other) {
        return *this;
    }
    VQmtObject::operator=(other);
    DeleteAllTakes();
    const int count = other.mTakes.GetCount();
    for (int i = 0; i < count; ++i) {
        // Each take is duplicated, so the two containers own separate objects and either can be
        // destroyed alone.
        mTakes.Add(new VQmtTakeNode(*other.mTakes[i]));
    }
    mCurrentTakeIndex = other.mCurrentTakeIndex;
    VQmtNode_internal::TransformChanged();
    return *this;
}

// Without an error object the message is dropped, so callers must go by return values.
void VQmtTakeNodeContainer::ReportError(const char* text) const
{
    if (mError != nullptr) {
        mError->SetLastError(0, text);
    }
}

// Each take leaves the list before it is deleted, so whatever runs during its destruction can't
// find it there. mCurrentTakeIndex isn't changed here; callers set it afterwards, to -1 in
// Destruct, to 0 through Init and to the source's index in the assignment.
void VQmtTakeNodeContainer::DeleteAllTakes()
{
    for (int i = mTakes.GetCount() - 1; i >= 0; --i) {
        VQmtTakeNode* take = mTakes[i];
        mTakes.RemoveAt(i);
        delete take;
    }
    VQmtNode_internal::TransformChanged();
}

// ---- Takes --------------------------------------------------------------------------------------

void VQmtTakeNodeContainer::Init()
{
    // The container's own list, whatever a derived class makes of takes.
    VQmtTakeNodeContainer::CreateTakeNode(const_cast<char*>("Default"));
    mCurrentTakeIndex = 0;
    VQmtNode_internal::TransformChanged();
}

void VQmtTakeNodeContainer::Reset()
{
    // The list has to be empty before Init, because CreateTakeNode refuses a second take named
    // "Default".
    DeleteAllTakes();
    Init();
}

// Returns null for a null name or one already in use; names differing only in case count as
// different. The container owns the take it returns.
VQmtTakeNode* VQmtTakeNodeContainer::CreateTakeNode(char* name)
{
    if (name == nullptr) {
        return nullptr;
    }
    const int count = mTakes.GetCount();
    for (int i = 0; i < count; ++i) {
        if (NamesEqual(mTakes[i]->GetName(), name)) {
            ReportError(kTakeNodeAlreadyExists);
            return nullptr;
        }
    }
    VQmtTakeNode* take = nullptr;
    if (count == 0) {
        ReportError(kTakeNodeDoesNotExist);
        take = new VQmtTakeNode(name);
    } else {
        // A further take begins as a copy of the default one, so it starts with the channels and
        // curves that take has at this moment.
        take = new VQmtTakeNode(*mTakes[0], name);
    }
    // The list didn't accept the take, so nobody owns it yet and it is deleted before the
    // exception leaves.
    if (mTakes.Add(take) < 0) {
        delete take;
        throw std::bad_alloc();
    }
    VQmtNode_internal::TransformChanged();
    return take;
}

// Callers make sure that index is at least 1 and within the list. With take 3 current, removing
// take 1 or take 3 makes the current index 2, while removing take 4 leaves it at 3. The index
// can't fall below 0 here, as take 0 is never removed.
void VQmtTakeNodeContainer::RemoveTakeAt(int index)
{
    if (index == mCurrentTakeIndex || index < mCurrentTakeIndex) {
        // The current take stays the same take; when it is the one removed,
        // the take before it becomes current.
        --mCurrentTakeIndex;
    }
    VQmtTakeNode* take = mTakes[index];
    mTakes.RemoveAt(index);
    delete take;
    VQmtNode_internal::TransformChanged();
}

bool VQmtTakeNodeContainer::RemoveTakeNode(char* name)
{
    const int count = mTakes.GetCount();
    for (int i = 0; i < count; ++i) {
        // A null name matches no take and ends in the unknown-name error.
        if (NamesEqual(mTakes[i]->GetName(), name)) {
            if (i == 0) {
                ReportError(kCannotRemoveDefault);
                return false;
            }
            RemoveTakeAt(i);
            return true;
        }
    }
    ReportError(kUnknownTakeNodeName);
    return false;
}

// The default take gets its own error, apart from the range check, because index 0 does exist but
// has to stay: new takes are copied from it and the property callbacks hang on its curves.
bool VQmtTakeNodeContainer::RemoveTakeNode(int index)
{
    if (index == 0) {
        ReportError(kCannotRemoveDefault);
        return false;
    }
    if (index < 1 || index >= mTakes.GetCount()) {
        ReportError(kIndexOutOfRange);
        return false;
    }
    RemoveTakeAt(index);
    return true;
}

int VQmtTakeNodeContainer::GetTakeNodeCount() const
{
    return mTakes.GetCount();
}

// The take still belongs to the container, and the pointer is good until that take is removed or
// the list is reset.
VQmtTakeNode* VQmtTakeNodeContainer::GetTakeNode(int index) const
{
    if (index < 0 || index >= mTakes.GetCount()) {
        ReportError(kTakeNodeDoesNotExist);
        return nullptr;
    }
    return mTakes[index];
}

const char* VQmtTakeNodeContainer::GetTakeNodeName(int index) const
{
    if (index < 0 || index >= mTakes.GetCount()) {
        ReportError(kTakeNodeDoesNotExist);
        return nullptr;
    }
    return mTakes[index]->GetName();
}

// ---- Takes as documents ask for them ------------------------------------------------------------

bool VQmtTakeNodeContainer::CreateNamedTake(char* name)
{
    return CreateTakeNode(name) != nullptr;
}

bool VQmtTakeNodeContainer::RemoveNamedTake(char* name)
{
    return RemoveTakeNode(name);
}

// As with SetCurrentTakeNode, an unknown name doesn't keep the former take but falls back to the
// default one.
bool VQmtTakeNodeContainer::MakeTakeCurrent(char* name)
{
    return SetCurrentTakeNode(name);
}

int VQmtTakeNodeContainer::GetTakeCount() const
{
    return GetTakeNodeCount();
}

const char* VQmtTakeNodeContainer::GetTakeName(int index) const
{
    const VQmtTakeNode* take = GetTakeNode(index);
    return take != nullptr ? take->GetName() : nullptr;
}

void VQmtTakeNodeContainer::UpdateChannelsFromProperty(VQmtProperty& property, VQmtTakeNode* takeNode)
{
    UpdateFCurveFromProperty(property, takeNode);
}

VQmtTakeNode* VQmtTakeNodeContainer::GetDefaultTakeNode() const
{
    if (mTakes.GetCount() == 0) {
        ReportError(kTakeNodeDoesNotExist);
        return nullptr;
    }
    return mTakes[0];
}

int VQmtTakeNodeContainer::GetCurrentTakeNodeIndex() const
{
    return mCurrentTakeIndex;
}

VQmtTakeNode* VQmtTakeNodeContainer::GetCurrentTakeNode() const
{
    // The index is -1 before Init and after Destruct, so it is checked on each call instead of
    // being trusted.
    if (mCurrentTakeIndex < 0 || mCurrentTakeIndex >= mTakes.GetCount()) {
        ReportError(kTakeNodeDoesNotExist);
        return nullptr;
    }
    return mTakes[mCurrentTakeIndex];
}

const char* VQmtTakeNodeContainer::GetCurrentTakeNodeName() const
{
    VQmtTakeNode* take = GetCurrentTakeNode();
    return take != nullptr ? take->GetName() : nullptr;
}

// A bad index returns false and also makes the default take current. The transform notice
// therefore goes out before the check, since the current take may change either way.
bool VQmtTakeNodeContainer::SetCurrentTakeNode(int index)
{
    VQmtNode_internal::TransformChanged();
    if (index < 0 || index >= mTakes.GetCount()) {
        ReportError(kIndexOutOfRange);
        mCurrentTakeIndex = 0;
        return false;
    }
    mCurrentTakeIndex = index;
    return true;
}

// The first take with exactly this name wins. Failure, including a null name, selects take 0 just
// as the overload by index does.
bool VQmtTakeNodeContainer::SetCurrentTakeNode(char* name)
{
    VQmtNode_internal::TransformChanged();
    const int count = mTakes.GetCount();
    for (int i = 0; i < count; ++i) {
        if (NamesEqual(mTakes[i]->GetName(), name)) {
            mCurrentTakeIndex = i;
            return true;
        }
    }
    ReportError(kUnknownTakeNodeName);
    mCurrentTakeIndex = 0;
    return false;
}

// ---- Animation queries ------------------------------------------------------------------------

bool VQmtTakeNodeContainer::IsAnimated()
{
    const VQmtPropertyHandle& root = GetRootProperty().GetPropertyHandle();
    // Goes through the properties nested at any depth below the root property and stops at the
    // first whose curves have a key.
    for (VQmtPropertyHandle h = root.GetFirstDescendent(); h.Valid(); h = root.GetNextDescendent(h)) {
        VQmtProperty property(h);
        if (HasKeysOnFCurves(property.GetVFCurveNode(false, nullptr))) {
            return true;
        }
    }
    return false;
}

bool VQmtTakeNodeContainer::IsChannelAnimated(char* node, char* channel, char* subChannel)
{
    const int count = mTakes.GetCount();
    for (int i = 1; i < count; ++i) {
        // Counting starts at 1: the default take isn't asked, so keys found only there don't make
        // a channel animated.
        if (mTakes[i]->IsChannelAnimated(node, channel, subChannel)) {
            return true;
        }
    }
    return false;
}

bool VQmtTakeNodeContainer::IsChannelAnimated(char* node, char* channel, VDataType* type)
{
    const int count = mTakes.GetCount();
    for (int i = 1; i < count; ++i) {
        if (mTakes[i]->IsChannelAnimated(node, channel, type)) {
            return true;
        }
    }
    return false;
}

// Widens the interval passed in and never narrows it, so one pair of times can be run through
// several objects. With 0 to 100 given and animation from 50 to 200, the result is 0 to 200. On
// false both times are left as they were.
bool VQmtTakeNodeContainer::GetAnimationInterval(VTime& start, VTime& stop)
{
    VQmtTakeNode* take = GetCurrentTakeNode();
    if (take == nullptr || take->GetVFCurveNode() == nullptr) {
        return false;
    }
    // The search starts with an inverted interval, so the first real key time replaces both ends.
    VTime first(INT64_MAX);
    VTime last(-INT64_MAX);
    if (!take->GetVFCurveNode()->GetAnimationInterval(first, last)) {
        return false;
    }
    if (first.Get() < start.Get()) {
        start = first;
    }
    if (last.Get() > stop.Get()) {
        stop = last;
    }
    return true;
}

// ---- Property channels ----------------------------------------------------------------------

void VQmtTakeNodeContainer::CreateVFCurveNodeProperty(VQmtProperty* property, VQmtTakeNode* takeNode)
{
    VQmtNode_internal::TransformChanged();
    // Just a valid property flagged as animatable gets channels; for anything else the call ends
    // without an error.
    if (property == nullptr || takeNode == nullptr || !property->IsValid() ||
        !property->GetFlag(QmtPropertyFlags::eAnimatable)) {
        return;
    }
    // Marks the property as animated before the take's root is checked, so the flag is set even if
    // the take has no curve tree.
    property->ModifyFlag(QmtPropertyFlags::eAnimated, true);
    const EChannelKind kind = ChannelKindOf(*property);
    VFCurveNode* root = takeNode->GetVFCurveNode();
    if (root == nullptr) {
        return;
    }

    // Property names compare without case.
    const char* name = property->GetNameText();
    const char* effective = EffectivePropertyName(name);
    VFCurveNode* node = nullptr;
    VDataType* transformType = nullptr;
    int layerType = 0;
    if (strcasecmp(name, "Lcl Translation") == 0) {
        transformType = VDataTypeLclTranslation::DataType;
        layerType = 1;
    } else if (strcasecmp(name, "Lcl Rotation") == 0) {
        transformType = VDataTypeLclRotation::DataType;
        layerType = 2;
    } else if (strcasecmp(name, "Lcl Scaling") == 0) {
        transformType = VDataTypeLclScaling::DataType;
        layerType = 3;
    }
    VDataType* rootChannelType = nullptr;
    if (strcasecmp(name, "Visibility") == 0) {
        rootChannelType = VDataTypeVisibility::DataType;
    } else if (strcasecmp(name, "IK Reach Translation") == 0) {
        rootChannelType = VDataTypeIKReachTranslation::DataType;
    } else if (strcasecmp(name, "IK Reach Rotation") == 0) {
        rootChannelType = VDataTypeIKReachRotation::DataType;
    }

    if (transformType != nullptr) {
        // Looked up by its short name, such as "T". A missing node goes below "Transform", which
        // is made first if needed. The node has no curves yet; its X, Y and Z channels are added
        // further down.
        node = root->FindRecursive(effective);
        if (node == nullptr) {
            VFCurveNode* transform = root->FindRecursive("Transform");
            if (transform == nullptr) {
                transform = VFCurveNodeCreate("Transform", static_cast<VDataType*>(nullptr), 0, 0);
                AdoptChannel(root, transform);
            }
            node = VFCurveNodeCreate(effective, transformType, layerType, 0);
            AdoptChannel(transform, node);
        }
    } else if (rootChannelType != nullptr) {
        node = root->FindRecursive(name);
        if (node == nullptr) {
            node = VFCurveNodeCreate(name, rootChannelType, 1, 0);
            // The curve is given before the node joins the root, so a failure leaves no half-made
            // node in the tree.
            GiveNewChannelCurve(node);
            AdoptChannel(root, node);
        }
    } else {
        node = root->FindRecursive(name);
        if (node == nullptr) {
            // A curve on the node itself is requested only for the one-curve layout; vectors and
            // matrices carry theirs on the child channels.
            node = root->FindOrCreate(name, kind == eOneCurve);
        }
    }

    if (mTakes.GetCount() == 0) {
        ReportError(kTakeNodeDoesNotExist);
    } else if (takeNode == mTakes[0] && node != nullptr) {
        if (kind == eOneCurve) {
            if (node->FCurveGet() != nullptr) {
                RegisterDefaultTakeCallback(*property, 0, node->FCurveGet());
            }
        } else {
            const int channels = kind == eThreeChannels ? 3 : 16;
            const char* const* names = kind == eThreeChannels ? kVectorChannels : kMatrixChannels;
            for (int p = 0; p < channels; ++p) {
                // Channels must exist before they can be registered, so missing ones are made
                // here, in ascending order to keep each position equal to the value's index.
                if (node->GetCount() <= p) {
                    node->FindOrCreate(names[p], true);
                }
                VFCurveNode* child = node->GetCount() > p ? node->Get(p) : nullptr;
                if (child != nullptr && child->FCurveGet() != nullptr) {
                    RegisterDefaultTakeCallback(*property, p, child->FCurveGet());
                }
            }
        }
    }

    if (node != nullptr) {
        // Comes after the registration, yet doesn't trigger the new callbacks, because the values
        // are written silently.
        UpdateDefaultValuesWithProperty(node, property);
    }
}

void VQmtTakeNodeContainer::CreateVFCurveNodeProperty(VQmtProperty* property, const char* takeName)
{
    if (takeName == nullptr) {
        return;
    }
    const int count = mTakes.GetCount();
    for (int i = 0; i < count; ++i) {
        if (NamesEqual(mTakes[i]->GetName(), takeName)) {
            CreateVFCurveNodeProperty(property, mTakes[i]);
        }
    }
}

// Null when the object isn't in a scene; callers then give up instead of choosing a take
// themselves.
const char* VQmtTakeNodeContainer::SceneTakeName() const
{
    const VQmtScene* scene = GetScene();
    return scene != nullptr ? scene->GetCurrentTakeName() : nullptr;
}

// A null take name stands for the scene's current take, which may differ from this container's own
// current take. Without createAsNeeded a missing channel gives null and nothing is changed.
VFCurveNode* VQmtTakeNodeContainer::GetPropertyCurveNode(VQmtProperty& property, bool createAsNeeded,
                                                         const char* takeName)
{
    if (takeName == nullptr) {
        takeName = SceneTakeName();
        if (takeName == nullptr) {
            return nullptr;
        }
    }
    const char* channel = EffectivePropertyName(property.GetNameText());
    VFCurveNode* result = nullptr;
    const int count = GetTakeNodeCount();
    for (int i = 0; i < count; ++i) {
        VQmtTakeNode* takeNode = GetTakeNode(i);
        if (takeNode == nullptr || takeNode->GetName() == nullptr || strcmp(takeNode->GetName(), takeName) != 0) {
            continue;
        }
        if (VFCurveNode* root = takeNode->GetVFCurveNode()) {
            // With several take nodes of the name, the last one answers.
            result = root->FindRecursive(channel);
        }
    }
    if (result != nullptr || !createAsNeeded) {
        return result;
    }
    return CreatePropertyCurveNode(property, takeName);
}

// Makes whatever is missing, first the take and then the channel, and looks the node up again. The
// result is still null when the property can't be animated, since no channel is made then.
VFCurveNode* VQmtTakeNodeContainer::CreatePropertyCurveNode(VQmtProperty& property, const char* takeName)
{
    if (takeName == nullptr) {
        takeName = SceneTakeName();
        if (takeName == nullptr) {
            return nullptr;
        }
    }
    bool present = false;
    const int count = GetTakeNodeCount();
    for (int i = 0; i < count && !present; ++i) {
        VQmtTakeNode* takeNode = GetTakeNode(i);
        present = takeNode != nullptr && takeNode->GetName() != nullptr && strcmp(takeNode->GetName(), takeName) == 0;
    }
    // The name may be the scene's or a take's own text; the calls below get
    // a copy of it, kept on the stack when it is short, as take names are.
    char shortName[64];
    VString longName;
    char* name = shortName;
    const size_t length = strlen(takeName);
    // The buffer must also hold the closing zero: a name of 63 characters still fits, one of 64
    // goes into longName. That string is declared outside the branch because name points into it
    // until the function returns.
    if (length < sizeof(shortName)) {
        memcpy(shortName, takeName, length + 1);
    } else {
        longName = takeName;
        name = const_cast<char*>(longName.Buffer());
    }
    if (!present) {
        CreateTakeNode(name);
    }
    CreateVFCurveNodeProperty(&property, name);
    // Creation is switched off for this lookup; otherwise the two methods would call each other
    // without end when no channel can be made.
    return GetPropertyCurveNode(property, false, name);
}

// Without a channel name the answer is the curve on the property's own node, which suits
// properties of one curve. For a vector, a name such as "X" picks the child channel. Nothing is
// created.
VFCurve* VQmtTakeNodeContainer::GetPropertyCurve(VQmtProperty& property, const char* channel, const char* takeName)
{
    VFCurveNode* node = GetPropertyCurveNode(property, false, takeName);
    if (node != nullptr && channel != nullptr) {
        node = node->FindRecursive(channel);
    }
    return node != nullptr ? node->FCurveGet() : nullptr;
}

// Uses the scene's current take. On false, values hasn't been written to.
bool VQmtTakeNodeContainer::EvaluatePropertyCurveNode(VQmtProperty& property, VTime time, double* values)
{
    VFCurveNode* node = GetPropertyCurveNode(property, false, nullptr);
    if (node == nullptr) {
        return false;
    }
    node->Evaluate(values, time);
    return true;
}

void VQmtTakeNodeContainer::CreateChannelsForProperty(VQmtProperty* property, VQmtTakeNode* takeNode)
{
    if (property == nullptr || !property->IsValid() || takeNode == nullptr || takeNode->GetVFCurveNode() == nullptr) {
        return;
    }
    const VString name = property->GetName();
    if (takeNode->GetVFCurveNode()->FindRecursive(name) == nullptr) {
        property->CreateVFCurveNode(takeNode->GetName());
    }
}

// Doesn't create the property's node: a property without one in this take is left without. Where
// the node exists, missing child channels are still filled in by the update.
void VQmtTakeNodeContainer::UpdateFCurveFromProperty(VQmtProperty& property, VQmtTakeNode* takeNode)
{
    if (takeNode == nullptr || takeNode->GetVFCurveNode() == nullptr || !property.IsValid()) {
        return;
    }
    VFCurveNode* root = takeNode->GetVFCurveNode();
    const char* effective = EffectivePropertyName(property.GetNameText());
    VFCurveNode* node = nullptr;
    // The take's root may itself be the property's node, so it is tested before the search below
    // it.
    if (root->GetName() != nullptr && strcasecmp(root->GetName(), effective) == 0) {
        node = root;
    } else {
        node = root->FindRecursive(effective);
    }
    if (node != nullptr) {
        UpdateDefaultValuesWithProperty(node, &property);
    }
}

void VQmtTakeNodeContainer::RegisterDefaultTakeCallback(VQmtProperty& property, int channel, VFCurve* curve)
{
    if (curve == nullptr || !property.IsValid()) {
        return;
    }
    // A record is kept only while the curve holds it too: either alone
    // would outlive the other (short of memory, counted).
    VQmtDefaultTakeCallback* record = new VQmtDefaultTakeCallback{property, channel, curve, this};
    // The record goes into the list first and onto the curve second, and each failure undoes what
    // came before it. UnregisterDefaultTakeCallback depends on this pairing.
    if (mCallbacks.Add(record) < 0) {
        delete record;
        return;
    }
    if (!curve->CallbackRegister(DefaultTakeValueChangedCallback, record)) {
        mCallbacks.RemoveLast();
        delete record;
    }
}

// Takes the record off the curve, then out of the list, and only then deletes it, so neither is
// left with a dead pointer. A record not in the list is ignored, and the caller's pointer becomes
// null on success.
void VQmtTakeNodeContainer::UnregisterDefaultTakeCallback(VQmtDefaultTakeCallback*& record)
{
    const int index = mCallbacks.Find(record);
    if (record == nullptr || index < 0) {
        return;
    }
    record->mCurve->CallbackUnregister(DefaultTakeValueChangedCallback, record);
    mCallbacks.RemoveAt(index);
    delete record;
    record = nullptr;
}

void VQmtTakeNodeContainer::UnregisterAllDefaultTakeCallback()
{
    while (mCallbacks.GetCount() > 0) {
        // The record is held in a local variable because it is passed by reference and set to
        // null, while its slot in the list shifts when it is removed. Each pass takes out one
        // record, so the loop ends.
        VQmtDefaultTakeCallback* record = mCallbacks[0];
        UnregisterDefaultTakeCallback(record);
    }
}

void VQmtTakeNodeContainer::UnregisterCurve(VFCurve* curve)
{
    // Several records may link the same curve; a curve that goes away takes
    // all of them along, so none keeps a pointer to it.
    for (int i = mCallbacks.GetCount() - 1; i >= 0; --i) {
        // Going backwards keeps a removal from skipping the next record. The bound is tested again
        // because the list shrinks inside the loop.
        if (i < mCallbacks.GetCount() && mCallbacks[i]->mCurve == curve) {
            VQmtDefaultTakeCallback* record = mCallbacks[i];
            UnregisterDefaultTakeCallback(record);
        }
    }
}

// ---- Object hooks ----------------------------------------------------------------------------

bool VQmtTakeNodeContainer::PropertyNotify(eQmtPropertyNotify type, VQmtProperty* property)
{
    const bool answer = VQmtObject::PropertyNotify(type, property);
    if (type != eSetDone) {
        return answer;
    }
    if (property == nullptr) {
        return false;
    }
    if (!property->GetFlag(QmtPropertyFlags::eAnimatable)) {
        return true;
    }
    if (mCurrentTakeIndex < 0 || mCurrentTakeIndex >= mTakes.GetCount()) {
        ReportError(kTakeNodeDoesNotExist);
        return true;
    }
    VQmtTakeNode* current = mTakes[mCurrentTakeIndex];
    if (current->GetVFCurveNode() == nullptr) {
        return true;
    }
    // When the current take is the default one, the same values are written twice, which changes
    // nothing further.
    UpdateFCurveFromProperty(*property, current);
    if (mTakes.GetCount() == 0) {
        ReportError(kTakeNodeDoesNotExist);
    } else {
        UpdateFCurveFromProperty(*property, mTakes[0]);
    }
    return answer;
}

// Announces a possible transform change before passing the call on, as the other hooks that can
// affect a transform do.
int VQmtTakeNodeContainer::IncUpdateId(eQmtUpdateIdType type)
{
    VQmtNode_internal::TransformChanged();
    return VQmtObject::IncUpdateId(type);
}

void VQmtTakeNodeContainer::PropertyAdded(VQmtProperty* property)
{
    VQmtNode_internal::TransformChanged();
    VQmtObject::PropertyAdded(property);
}

void VQmtTakeNodeContainer::PropertyRemoved(VQmtProperty* property)
{
    VQmtNode_internal::TransformChanged();
    // A container being destroyed has let its takes go before its
    // properties: there is no channel to look for and no name to copy.
    const int count = mTakes.GetCount();
    // The same name is searched in each take, since each has its own curve tree and a channel left
    // behind would belong to no property.
    if (count > 0 && property != nullptr && property->IsValid()) {
        const VString name = property->GetName();
        for (int i = 0; i < count; ++i) {
            VFCurveNode* root = mTakes[i]->GetVFCurveNode();
            VFCurveNode* node = root != nullptr ? root->FindRecursive(name) : nullptr;
            VFCurveNode* parent = node != nullptr ? node->GetParent() : nullptr;
            if (parent == nullptr) {
                continue;
            }
            const int position = parent->Find(node);
            if (position >= 0) {
                // The node is detached before it is released, so the parent is never left holding
                // a destroyed child. In the default take, destroying its curves also clears their
                // callback records through the destroy event.
                parent->Remove(position);
                // Nothing reaches the detached channel any more.
                ReleaseCurveNode(node);
            }
        }
    }
    // The base class is told last, after the property's name has served to find its channels.
    VQmtObject::PropertyRemoved(property);
}
