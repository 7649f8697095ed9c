/*
 * Carries the common life of an object: its property page, names, flags, connections, document
 * membership and content locking. Construct gives the object a page that inherits from a clone
 * source or from the defaults of its class, and Destruct takes apart connections, page and class
 * count in that order. Connections are the backbone of the rest: an object is a source of its
 * document, scene and implementations, so those are looked up among its destinations, and
 * ConnecNotify keeps document membership in step as links are made. The remaining state sits in
 * mInternal, which lives from constructor to destructor.
 */
#include "object/VQmtObject.h"

#include "base/core/QmtSdkMemory.h"
#include "base/core/VName.h"
#include "base/diagnostics/VQmtMessage.h"
#include "base/diagnostics/VQmtMessageEmitter.h"
#include "object/IQmtTakeContainer.h"
#include "object/VQmtConnectEvent.h"
#include "object/VQmtDocument.h"
#include "object/VQmtEvaluationInfo.h"
#include "object/VQmtObjectPropertyChanged.h"
#include "object/VQmtPeripheral.h"
#include "object/VQmtSdkManager.h"
#include "object/VQmtUpperClass.h"
#include "object/properties/IQmtAnimatableOwner.h"
#include "object/connections/VQmtConnectionPoint.h"
#include "object/queries/VQmtObjectFilter.h"
#include "object/queries/VQmtQueryClassId.h"

#include <atomic>
#include <cstring>
#include <new>
#include <utility>
#include <vector>

namespace {

// Process-wide: every object takes the next id; ids are never reused.
std::atomic<unsigned int> sID{0};

// One entry of the user data array: the caller's id and the caller's pointer, which is stored but
// never freed here.
struct UserDataPair
{
    unsigned long mId;
    void* mData;
};

using TakeNodeContainerClass = VQmtUpperClass<VQmtTakeNodeContainer>;
using SceneClass = VQmtUpperClass<VQmtScene>;
using LibraryClass = VQmtUpperClass<VQmtLibrary>;
using ImplementationClass = VQmtUpperClass<VQmtImplementation>;
using ImplementationFilterClass = VQmtUpperClass<const VQmtImplementationFilter, const VQmtObjectFilter>;

} // namespace

// The private state of an object. It outlives Destruct, which empties parts of it, and is freed by
// the destructor.
struct VQmtObjectInternal
{
    UserDataPair* mUserData = nullptr;
    VQmtSdkManager* mManager = nullptr;
    // Not owned. It is cleared when the implementation is removed or about to be disconnected, so
    // it does not outlast the link.
    VQmtImplementation* mDefaultImplementation = nullptr;
    // Stays invalid until SetRuntimeClassId; GetRuntimeClassId then falls back on the class id.
    kQmtClassId mRuntimeClassId;
    VName mName;
    unsigned int mUniqueId = 0;
    int mUserDataCount = 0;
    unsigned int mFlags = 0;
    // Starts below zero, so the first counted change brings it to 0.
    int mUpdateId = -1;
    bool mSelected = false;
    // Number of holds on the content. ContentUnload lets the content go only when this has come
    // down to zero.
    short mLockCount = 0;
    // Set while Destruct runs, so that a cycle of sources never destroys the
    // object a second time.
    bool mDestructing = false;
    // Whether the object is counted among its class's live objects: one
    // whose construction failed before it was is not uncounted.
    bool mCounted = false;
};

QMT_OBJECT_IMPLEMENT(VQmtObject)

VQmtObject::VQmtObject(VQmtSdkManager& manager, const char* name) : mRootProperty(), mInternal(new VQmtObjectInternal)
{
    mInternal->mManager = &manager;
    mInternal->mName.SetInitialName(name != nullptr ? name : "");
    mInternal->mUniqueId = sID++;
    // A new object counts as loaded with one lock, so the first ContentUnload can already bring
    // the count to zero and unload it.
    mInternal->mFlags = eContentLoaded;
    mInternal->mLockCount = 1;
}

VQmtObject::~VQmtObject()
{
    // The manager is told while mInternal still exists, because the notice goes out with a pointer
    // to this object.
    if (mInternal->mManager != nullptr) {
        mInternal->mManager->Internal_ObjectDeleted(this);
    }
    delete mInternal;
}

// ---- Plug -------------------------------------------------------------------------

VQmtSdkManager* VQmtObject::GetQmtSdkManager() const
{
    return mInternal->mManager;
}

bool VQmtObject::SetRuntimeClassId(kQmtClassId id)
{
    mInternal->mRuntimeClassId = id;
    return true;
}

kQmtClassId VQmtObject::GetRuntimeClassId() const
{
    return mInternal->mRuntimeClassId.IsValid() ? mInternal->mRuntimeClassId : GetClassId();
}

// ---- Lifecycle ----------------------------------------------------------------------

void VQmtObject::Construct(const VQmtObject* from)
{
    // The page gets its parent from the first source that applies: the object cloned from, the
    // class defaults, defaults begun here for the first object of the class, or nothing. The order
    // matters, as a clone must inherit from its source and not from the defaults.
    kQmtClassId classId = GetClassId();
    VQmtSdkManager& manager = *mInternal->mManager;
    VQmtPropertyHandle* classDefaultPlace = manager.GetClassDefaultPropertyHandle(classId);
    const VQmtPropertyHandle classDefault = classDefaultPlace != nullptr ? *classDefaultPlace : VQmtPropertyHandle();
    // Counted before any page is created, so that when a later step throws, Destruct finds
    // mCounted set and takes the same count back.
    manager.ClassInstanceIncRef(classId);
    mInternal->mCounted = true;

    bool building = false;
    // A source whose class does not fit, or whose page is gone, is passed over and the object is
    // built like a new one.
    if (from != nullptr && classId.Is(from->GetClassId()) && from->mRootProperty.IsValid()) {
        mRootProperty = VQmtProperty(VQmtPropertyHandle::Create(from->mRootProperty.GetPropertyHandle()));
        // The flags are not on the property page, so inheriting from the source's page does not
        // bring them along.
        mInternal->mFlags = from->mInternal->mFlags;
    } else if (classDefault.Valid()) {
        mRootProperty = VQmtProperty(VQmtPropertyHandle::Create(classDefault));
    } else if (classDefaultPlace != nullptr) {
        // The first object of a class creates the defaults root and then its own page on top of
        // it. Its properties are built on its own page and pushed down into that root further
        // below.
        const VQmtPropertyHandle root = VQmtPropertyHandle::Create(classId.GetName(), eQmtUndefined);
        *classDefaultPlace = root;
        building = true;
        try {
            mRootProperty = VQmtProperty(VQmtPropertyHandle::Create(root));
        } catch (const std::bad_alloc&) {
            // Defaults that were never filled would read as zeros in every
            // later object of the class: they go (no object inherits them).
            classDefaultPlace->Destroy();
            *classDefaultPlace = VQmtPropertyHandle();
            throw;
        }
    } else {
        // A class that was never registered has no place for defaults: the
        // object keeps its properties on a page of its own.
        mRootProperty = VQmtProperty(VQmtPropertyHandle::Create(classId.GetName(), eQmtUndefined));
    }
    // Ties the page to its object. The pointer is stored untyped, so it is cast to VQmtObject
    // first; a derived pointer might have a different address.
    mRootProperty.GetPropertyHandle().SetPageDataPtr(static_cast<VQmtObject*>(this));

    // Class defaults built while memory ran short may lack a property or
    // its default value: they are given up (left to this object), so that
    // the next object of the class builds them whole instead of reading
    // zeros where the defaults should be. A throw leaves the object to its
    // maker, which destroys it: the defaults it began go with it, as with
    // the last object of the class (see Destruct).
    const unsigned long failuresBefore = QmtSdkAllocationFailures();
    VQmtPlug::Construct(from);
    // ConstructProperties receives building as its forceSet argument, so values are forced only
    // while defaults are being made. The push happens only when it also answers true; the base
    // version answers false and has nothing to push.
    if (ConstructProperties(building) && building) {
        mRootProperty.GetPropertyHandle().PushPropertiesToParentInstance();
    }
    if (building && QmtSdkAllocationFailures() != failuresBefore) {
        // Freeing the page leaves this object holding what it inherited.
        classDefaultPlace->Destroy();
        *classDefaultPlace = VQmtPropertyHandle();
    }
}

bool VQmtObject::ConstructProperties(bool)
{
    return false;
}

// Takes the object apart in a fixed order: sources that go with it, remaining connections,
// properties, private data, the page, and last the class count. Each step needs what later steps
// remove, for instance the source walk needs the connection point of the page.
void VQmtObject::Destruct(bool recursive, bool dependents)
{
    // Set before any source is destroyed: if a source leads back here, the check in the loop sees
    // the mark and leaves this object alone.
    mInternal->mDestructing = true;
    VQmtSdkManager* manager = mInternal->mManager;

    // Sources that the manager lets go with this object. The connections
    // are walked as they are, with no query made: an object is also
    // destroyed on the roads that unwind from running out of memory.
    VQmtConnectionPoint* point = mRootProperty.GetPropertyHandle().GetConnectionPoint();
    // The index moves only when a source stays. A destroyed source drops out of the list and the
    // next one slides into its place: with A, B, C and only A destroyed, B is then found at index
    // 0.
    for (int i = 0; point != nullptr && i < point->GetSrcCount();) {
        VQmtConnectionPoint* other = point->GetSrc(i);
        VQmtObject* source =
            other != nullptr && other->GetUserData() != nullptr
                ? VQmtQueryClassId::ObjectOfClass(VQmtProperty(VQmtPropertyHandle::FromConnectionPoint(other)),
                                                  VQmtObject::ClassId)
                : nullptr;
        // A source goes only if the manager agrees; one already being destroyed is skipped, as is
        // every source when there is no manager.
        if (source != nullptr && !source->mInternal->mDestructing && manager != nullptr &&
            manager->CanDestroyQmtSrcObject(this, source, recursive, dependents)) {
            source->Destroy(recursive, dependents);
        } else {
            ++i;
        }
    }

    // Sources that were not destroyed live on, so the links to them are cut before the page that
    // carries this end goes away.
    mRootProperty.DisconnectAllSrc();
    mRootProperty.DisconnectAllDst();

    const VQmtPropertyHandle& root = mRootProperty.GetPropertyHandle();
    // Every property is detached while the page is still there to be walked; after Destroy the
    // handles would lead nowhere.
    for (VQmtPropertyHandle h = root.GetFirstDescendent(); h.Valid(); h = root.GetNextDescendent(h)) {
        VQmtProperty(h).DetachForRemoval();
    }

    // Frees the array of pairs only; what the stored pointers lead to stays with whoever set them.
    QmtSdkFree(mInternal->mUserData);
    mInternal->mUserData = nullptr;
    mInternal->mUserDataCount = 0;
    mInternal->mDefaultImplementation = nullptr;

    mRootProperty.GetPropertyHandle().Destroy();
    // Leaves an invalid property, so later code that tests IsValid, such as CopyPropertiesFrom,
    // sees that the page is gone.
    mRootProperty = VQmtProperty();

    kQmtClassId classId = GetClassId();
    const bool counted = mInternal->mCounted;
    // Cleared before the count is taken back, so a second pass through Destruct could not lower it
    // twice.
    mInternal->mCounted = false;
    // When the last counted object of the class goes, its defaults go too. The next object then
    // finds an empty place and builds them anew in Construct.
    if (counted && manager != nullptr && classId.IsValid() && manager->ClassInstanceDecRef(classId) == 0) {
        VQmtPropertyHandle* place = manager->GetClassDefaultPropertyHandle(classId);
        if (place != nullptr) {
            if (place->Valid()) {
                place->Destroy();
            }
            *place = VQmtPropertyHandle();
        }
    }
}

bool VQmtObject::IsDestructing() const
{
    return mInternal->mDestructing;
}

void VQmtObject::MarkDestructing()
{
    mInternal->mDestructing = true;
}

int VQmtObject::Compare(VQmtObject*, eQmtCompare)
{
    return 0;
}

VQmtObject* VQmtObject::Clone(VQmtObject*, ECloneType) const
{
    return nullptr;
}

// Copies the initial name, the current name and the name space. Properties, flags, user data and
// connections stay; CopyPropertiesFrom is the separate step for property values.
VQmtObject& VQmtObject::operator=(const VQmtObject& other)
{
    if (&other != this) {
        mInternal->mName.SetInitialName(other.mInternal->mName.GetInitialName());
        mInternal->mName.SetCurrentName(other.mInternal->mName.GetCurrentName());
        mInternal->mName.SetNameSpace(other.mInternal->mName.GetNameSpace());
    }
    return *this;
}

// ---- Update counter, selection, services -------------------------------------------

int VQmtObject::GetUpdateId(eQmtUpdateIdType) const
{
    return mInternal->mUpdateId;
}

int VQmtObject::IncUpdateId(eQmtUpdateIdType type)
{
    // Other types do not raise the counter; the call then just returns the present value.
    if (type == eUpdateId) {
        ++mInternal->mUpdateId;
    }
    return GetUpdateId(type);
}

bool VQmtObject::GetSelected()
{
    return mInternal->mSelected;
}

void VQmtObject::SetSelected(bool selected)
{
    mInternal->mSelected = selected;
}

// Without a manager the default text is returned, and the id itself when that is null too.
const char* VQmtObject::Localize(const char* id, const char* defaultText) const
{
    if (mInternal->mManager != nullptr) {
        return mInternal->mManager->Localize(id, defaultText);
    }
    return defaultText != nullptr ? defaultText : id;
}

bool VQmtObject::PopulateLoadSettings(VQmtObject*, char*)
{
    return false;
}

bool VQmtObject::Load(char*)
{
    return false;
}

bool VQmtObject::PopulateSaveSettings(VQmtObject*, char*)
{
    return false;
}

bool VQmtObject::Save(char*)
{
    return false;
}

VString VQmtObject::GetTypeName() const
{
    return VString(GetRuntimeClassId().GetQmtFileSubTypeName());
}

VStringList VQmtObject::GetTypeFlags() const
{
    return VStringList();
}

void VQmtObject::PropertyAdded(VQmtProperty*) {}

void VQmtObject::PropertyRemoved(VQmtProperty*) {}

void VQmtObject::AddChannels(VQmtTakeNode*) {}

// The caller gives the message away: it goes to the manager's emitter, or is destroyed here when
// there is no manager, so the caller must not use it afterwards.
void VQmtObject::EmitMessage(VQmtMessage* message) const
{
    if (message == nullptr) {
        return;
    }
    if (mInternal->mManager != nullptr) {
        mInternal->mManager->GetMessageEmitter()->LogMessage(message);
    } else {
        message->Destroy();
    }
}

// ---- Identity and names -----------------------------------------------------------

int VQmtObject::GetUniqueID() const
{
    return static_cast<int>(mInternal->mUniqueId);
}

void VQmtObject::SetName(const char* name)
{
    mInternal->mName.SetCurrentName(name != nullptr ? name : "");
}

const char* VQmtObject::GetName() const
{
    return mInternal->mName.GetCurrentName();
}

void VQmtObject::SetInitialName(const char* name)
{
    // The name in use stays: an object renamed after it was created keeps
    // the new name when its initial name changes.
    const VString current(mInternal->mName.GetCurrentName());
    mInternal->mName.SetInitialName(name != nullptr ? name : "");
    mInternal->mName.SetCurrentName(current);
}

const char* VQmtObject::GetInitialName() const
{
    return mInternal->mName.GetInitialName();
}

void VQmtObject::SetNameSpace(VString nameSpace)
{
    mInternal->mName.SetNameSpace(nameSpace);
}

VString VQmtObject::GetNameSpaceOnly()
{
    return VString(mInternal->mName.GetNameSpace());
}

void VQmtObject::GetNameSpaceArray(char separator, VOwnedStrings& levels)
{
    mInternal->mName.GetNameSpaceArray(separator, levels);
}

// Takes the name space and the one character after it off the current name. With name space "a"
// and name "a:b", the match is at 0, the rest is ":b", and dropping its first character gives "b".
VString VQmtObject::GetNameOnly() const
{
    const VString name(mInternal->mName.GetCurrentName());
    const char* nameSpace = mInternal->mName.GetNameSpace();
    if (nameSpace == nullptr || nameSpace[0] == '\0') {
        return name;
    }
    const int at = name.Find(nameSpace, 0);
    if (at < 0) {
        // The name does not carry its name space: nothing to take off.
        return name;
    }
    const VString rest = name.Left(static_cast<size_t>(at)) + name.Mid(static_cast<size_t>(at) + strlen(nameSpace));
    // A name made of nothing but its name space leaves an empty rest, which has no separator to
    // drop.
    return rest.GetLen() > 0 ? rest.Mid(1) : rest;
}

VString VQmtObject::GetNameWithoutNameSpacePrefix() const
{
    return VString(mInternal->mName.GetCurrentName());
}

// The prefix comes from the runtime class, not from the stored name, which is why the function
// above can return the current name untouched.
VString VQmtObject::GetNameWithNameSpacePrefix() const
{
    return GetNameSpacePrefix() + mInternal->mName.GetCurrentName();
}

VString VQmtObject::GetNameSpacePrefix() const
{
    return VString(GetRuntimeClassId().GetObjectTypePrefix());
}

VString VQmtObject::StripPrefix(const char* name)
{
    if (name == nullptr) {
        return VString("");
    }
    // Cuts after the first "::", so "A::B::C" gives "B::C"; a name without one comes back whole.
    const char* found = strstr(name, "::");
    return VString(found != nullptr ? found + 2 : name);
}

VString VQmtObject::StripPrefix(VString& name)
{
    return StripPrefix(static_cast<const char*>(name));
}

VString VQmtObject::RemovePrefix(char* name)
{
    if (name == nullptr) {
        return VString("");
    }
    // Cuts after the last single colon, unlike StripPrefix: "A::B::C" gives "C", and "a:b" gives
    // "b".
    const char* found = strrchr(name, ':');
    return VString(found != nullptr ? found + 1 : name);
}

// ---- Flags and user data ------------------------------------------------------------

void VQmtObject::SetObjectFlags(EObjectFlag flag, bool value)
{
    if (value) {
        mInternal->mFlags |= static_cast<unsigned int>(flag);
    } else {
        mInternal->mFlags &= ~static_cast<unsigned int>(flag);
    }
}

bool VQmtObject::GetObjectFlags(EObjectFlag flag) const
{
    return (mInternal->mFlags & static_cast<unsigned int>(flag)) != 0;
}

// Replaces the whole set of flags, including eContentLoaded, whereas the overload with a flag
// changes only the bits given.
void VQmtObject::SetObjectFlags(unsigned int flags)
{
    mInternal->mFlags = flags;
}

unsigned int VQmtObject::GetObjectFlags() const
{
    return mInternal->mFlags;
}

// An id occurs at most once: a known id has its pointer replaced in place, a new one is appended.
// With ids 5 and 7 stored, setting 7 overwrites the second entry and setting 9 grows the array to
// three.
void VQmtObject::SetUserDataPtr(const unsigned long& id, void* data)
{
    for (int i = 0; i < mInternal->mUserDataCount; ++i) {
        if (mInternal->mUserData[i].mId == id) {
            mInternal->mUserData[i].mData = data;
            return;
        }
    }
    // The result is kept apart from mUserData until it is known to be good; on failure the old
    // array and its count stay in use and the new pair is not stored.
    void* grown = QmtSdkRealloc(mInternal->mUserData, sizeof(UserDataPair) * (mInternal->mUserDataCount + 1));
    if (grown == nullptr) {
        return;
    }
    mInternal->mUserData = static_cast<UserDataPair*>(grown);
    mInternal->mUserData[mInternal->mUserDataCount].mId = id;
    mInternal->mUserData[mInternal->mUserDataCount].mData = data;
    ++mInternal->mUserDataCount;
}

void* VQmtObject::GetUserDataPtr(const unsigned long& id) const
{
    for (int i = 0; i < mInternal->mUserDataCount; ++i) {
        if (mInternal->mUserData[i].mId == id) {
            return mInternal->mUserData[i].mData;
        }
    }
    // Null also comes back for an id stored with a null pointer, so the two cases look alike to
    // the caller.
    return nullptr;
}

// ---- Properties and notifications ----------------------------------------------------

VQmtProperty VQmtObject::FindProperty(const char* name, bool caseSensitive) const
{
    return VQmtProperty(mRootProperty.GetPropertyHandle().Find(name, caseSensitive));
}

VQmtProperty VQmtObject::GetClassRootProperty()
{
    // The place belongs to the class and not to this object, so a change made through the returned
    // property reaches objects that inherit the value.
    VQmtPropertyHandle* place = mInternal->mManager->GetClassDefaultPropertyHandle(GetClassId());
    return place != nullptr ? VQmtProperty(*place) : VQmtProperty();
}

void VQmtObject::SetClassRootProperty(VQmtProperty& property)
{
    if (VQmtPropertyHandle* place = mInternal->mManager->GetClassDefaultPropertyHandle(GetClassId())) {
        *place = property.GetPropertyHandle();
    }
}

namespace {

// Walks two property trees side by side. Each source child gets a counterpart under the
// destination, then its value, and only then its own children, since these need the counterpart as
// their parent.
void CopyChildren(const VQmtProperty& destinationParent, const VQmtProperty& sourceParent)
{
    const VQmtPropertyHandle& parent = sourceParent.GetPropertyHandle();
    for (VQmtPropertyHandle child = parent.GetChild(); child.Valid(); child = child.GetSibling()) {
        // A reference is left out together with everything below it.
        if (child.GetType() == eQmtReference) {
            continue;
        }
        VQmtProperty source(child);
        VQmtProperty counterpart = VQmtProperty::Create(destinationParent, source, true);
        // Without a counterpart there is no parent for the children, so the whole branch is
        // skipped and the walk goes on with the next sibling.
        if (!counterpart.IsValid()) {
            continue;
        }
        counterpart.CopyValue(source);
        if (child.GetChild().Valid()) {
            CopyChildren(counterpart, source);
        }
    }
}

} // namespace

// Copies values below the root. Nothing happens when either page is gone, for instance after
// Destruct, or when an object is copied onto itself.
void VQmtObject::CopyPropertiesFrom(const VQmtObject& other)
{
    if (&other == this || !mRootProperty.IsValid() || !other.mRootProperty.IsValid()) {
        return;
    }
    CopyChildren(mRootProperty, other.mRootProperty);
}

// A finished change raises the update id and emits an event here first, and the notice then climbs
// to the take node container, whose answer becomes the result.
bool VQmtObject::PropertyNotify(eQmtPropertyNotify type, VQmtProperty* property)
{
    if (type == eSetDone) {
        IncUpdateId(eUpdateId);
        if (property != nullptr) {
            const VQmtObjectPropertyChanged event(*property);
            Emit(event);
        }
    }
    VQmtObject* container = TakeNodeContainerClass::ToBase(GetTakeNodeContainer());
    // An object that is its own container would call itself without end; the climb stops there and
    // reports success.
    if (container == nullptr || container == this) {
        return true;
    }
    return container->PropertyNotify(type, property);
}

bool VQmtObject::Evaluate(VQmtProperty& property, const VQmtEvaluationInfo* info)
{
    // Only an animated property has something to evaluate: its curve node in
    // the current take. Without one the value stays as it is.
    VQmtObject* owner = property.GetQmtObject();
    IQmtAnimatableOwner* animatable = owner != nullptr ? dynamic_cast<IQmtAnimatableOwner*>(owner) : nullptr;
    // Room for the largest value, a 4x4 matrix; smaller types read only the first entries. The
    // zeros stand in for channels the curve node does not fill.
    double values[16] = {};
    if (animatable == nullptr ||
        !animatable->EvaluatePropertyCurveNode(property, info != nullptr ? info->GetTime() : VTime(), values)) {
        return false;
    }
    // The property's type decides how many of the values are used and in what form they are set.
    switch (property.GetPropertyHandle().GetType()) {
    case eQmtBool:
    case eQmtInteger:
    case eQmtFloat:
    case eQmtDouble:
    case eQmtEnum:
    {
        const float value = static_cast<float>(values[0]);
        property.Set(&value, eQmtFloat, true);
        return true;
    }
    case eQmtDouble3:
    {
        const qmtVectorTemplate3<double> value(values[0], values[1], values[2]);
        property.Set(&value, eQmtDouble3, true);
        return true;
    }
    case eQmtDouble4:
    {
        const qmtVectorTemplate4<double> value(values[0], values[1], values[2], values[3]);
        property.Set(&value, eQmtDouble4, true);
        return true;
    }
    case eQmtDouble44:
    {
        qmtMatrix4x4Storage value;
        for (int i = 0; i < 16; ++i) {
            // The flat list is read row by row: entry 6 goes to row 1, column 2.
            value[i / 4][i % 4] = values[i];
        }
        property.Set(&value, eQmtDouble44, true);
        return true;
    }
    case eQmtDouble2:
    case eQmtBlob:
        return true;
    case eQmtUndefined:
    case eQmtString:
    case eQmtTime:
    case eQmtReference:
    case eQmtDistance:
    case eQmtDateTime:
        return false;
    default:
        return true;
    }
}

VQmtTakeNodeContainer* VQmtObject::GetTakeNodeContainer()
{
    // With no container, PropertyNotify ends its climb here and UpdateChannelFromProperties has
    // nothing to update.
    return nullptr;
}

void VQmtObject::UpdateChannelFromProperties(VQmtTakeNode* takeNode)
{
    VQmtObject* object = TakeNodeContainerClass::ToBase(GetTakeNodeContainer());
    // The container must also offer the take interface; one that does not is treated like none.
    IQmtTakeContainer* container = object != nullptr ? dynamic_cast<IQmtTakeContainer*>(object) : nullptr;
    if (container == nullptr) {
        return;
    }
    const VQmtPropertyHandle& root = mRootProperty.GetPropertyHandle();
    for (VQmtPropertyHandle h = root.GetFirstDescendent(); h.Valid(); h = root.GetNextDescendent(h)) {
        VQmtProperty property(h);
        container->UpdateChannelsFromProperty(property, takeNode);
    }
}

// ---- Connections and documents ---------------------------------------------------------

bool VQmtObject::ConnecNotify(const VQmtConnectEvent& event)
{
    const int type = event.GetType();
    const VQmtProperty* source = event.GetSrc();
    const VQmtProperty* destination = event.GetDst();

    // Joining a document needs a link from root to root, seen from this object as the source.
    // Links between single properties do not pass this test.
    if (event.GetDirection() == VQmtConnectEvent::eOnDestination && source != nullptr && destination != nullptr &&
        *source == mRootProperty && destination->IsRoot()) {
        VQmtObject* target = destination->GetQmtObject();
        // Only a connection made needs the document: disconnections (every
        // object of a scene being destroyed sends them) spare the cast.
        if (type == VQmtConnectEvent::eConnected && target != nullptr) {
            if (VQmtDocument* document = dynamic_cast<VQmtDocument*>(target)) {
                // A document as target is joined directly; any other target passes on the document
                // it belongs to, so an object hung under a member becomes a member too.
                SetDocument(document);
            } else if (VQmtDocument* targetDocument = target->GetDocument()) {
                SetDocument(targetDocument);
            }
        }
    }

    // Drops the default implementation before its link is cut; otherwise GetDefaultImplementation
    // would go on returning an object that is no longer connected.
    if (type == VQmtConnectEvent::eAboutToDisconnect && mInternal->mDefaultImplementation != nullptr &&
        source != nullptr && *source == mRootProperty && destination != nullptr &&
        destination->GetQmtObject() == ImplementationClass::ToBase(mInternal->mDefaultImplementation)) {
        mInternal->mDefaultImplementation = nullptr;
    }

    // Counted on the notice before the link changes and not on the one after, so one connection
    // does not count twice.
    if (type == VQmtConnectEvent::eAboutToConnect || type == VQmtConnectEvent::eAboutToDisconnect) {
        IncUpdateId(eUpdateId);
    }
    return true;
}

// Joins this object and everything below it to a document, or leaves the document when given null.
// Leaving affects this object alone: the null branch returns without visiting the sources.
void VQmtObject::SetDocument(VQmtDocument* document)
{
    VQmtDocument* current = GetDocument();
    if (document == nullptr) {
        if (current != nullptr) {
            mRootProperty.DisconnectDstObject(current);
        }
        return;
    }
    // An object stays with its first document. To move it, SetDocument(nullptr) has to come before
    // the call with the new one.
    if (current != nullptr && current != document) {
        return;
    }
    // An object whose document this is already lists it among its
    // destinations, and the document lists the object back: only an object
    // without one is looked up in the document's list of its members.
    if (current == nullptr && !mRootProperty.IsConnectedDstObject(document)) {
        mRootProperty.ConnectDstObject(document);
        // If the link was not made, for instance because it was refused, the sources are not
        // passed a document their parent is not in.
        if (!mRootProperty.IsConnectedDstObject(document)) {
            return;
        }
    }

    PassDocumentToSources(document);
}

namespace {

// The document passes from an object to its sources recursively, down to
// this depth; below it the walk goes on from a list, so that a hierarchy
// as deep as a file makes needs no more stack (the order is the same: each
// source with everything below it before the next).
constexpr int kDocumentRecursionDepth = 64;

// State of the walk that hands a document down, shared by the nested SetDocument and
// PassDocumentToSources calls.
struct DocumentWalk
{
    // Number of PassDocumentToSources calls now nested on the stack; the list takes over at
    // kDocumentRecursionDepth.
    int depth = 0;
    // The objects still to be passed the document, the last first; with
    // true, an object whose sources through its properties are.
    std::vector<std::pair<VQmtObject*, bool>>* pending = nullptr;
};

// One per thread, so walks on different threads neither count each other's depth nor share a list.
thread_local DocumentWalk tDocumentWalk;

} // namespace

// Works in two ways. Down to 64 nested calls it recurses through SetDocument; deeper, it queues
// the work, and the one call that owns the list loops until the list is empty.
void VQmtObject::PassDocumentToSources(VQmtDocument* document)
{
    DocumentWalk& walk = tDocumentWalk;
    if (walk.depth < kDocumentRecursionDepth) {
        struct Level
        {
            DocumentWalk& walk;
            explicit Level(DocumentWalk& w) : walk(w) { ++walk.depth; }
            // Lowers the depth on a throw as well; otherwise later walks on this thread would turn
            // to the list too early.
            ~Level() { --walk.depth; }
        } level(walk);
        const int count = mRootProperty.GetSrcObjectCount();
        for (int i = 0; i < count; ++i) {
            VQmtObject* source = mRootProperty.GetSrcObject(i);
            // Skipping a source that already has a document also ends cycles, because an object
            // joins before its own sources are visited.
            if (source != nullptr && source->GetDocument() == nullptr) {
                source->SetDocument(document);
            }
        }
        PassDocumentToPropertySources(document, nullptr);
        return;
    }
    // The list is used as a stack, so the work goes on it backwards. For sources A and B it holds
    // this object, B, A, and is taken as A, B, then the sources connected through this object's
    // properties.
    auto defer = [this](std::vector<std::pair<VQmtObject*, bool>>& pending) {
        pending.emplace_back(this, true);
        for (int i = mRootProperty.GetSrcObjectCount() - 1; i >= 0; --i) {
            pending.emplace_back(mRootProperty.GetSrcObject(i), false);
        }
    };
    // A list is already being emptied further up the stack, so the work is only added and the loop
    // there takes it up. This is what keeps the stack from growing.
    if (walk.pending != nullptr) {
        defer(*walk.pending);
        return;
    }
    std::vector<std::pair<VQmtObject*, bool>> pending;
    struct Owner
    {
        DocumentWalk& walk;
        Owner(DocumentWalk& w, std::vector<std::pair<VQmtObject*, bool>>* list) : walk(w) { walk.pending = list; }
        // Takes back the pointer to the local list on every way out, so no later walk writes to a
        // list that is gone.
        ~Owner() { walk.pending = nullptr; }
    } owner(walk, &pending);
    defer(pending);
    while (!pending.empty()) {
        // Both halves are copied before the pop, as the calls below may push onto the list and
        // move its storage.
        VQmtObject* const object = pending.back().first;
        const bool rest = pending.back().second;
        pending.pop_back();
        if (object == nullptr) {
            continue;
        }
        if (rest) {
            object->PassDocumentToPropertySources(document, &pending);
        } else if (object->GetDocument() == nullptr) {
            object->SetDocument(document);
        }
    }
}

// Handles sources connected to single properties; those of the root are the caller's part. Without
// a list it passes the document on at once, with one it only queues the sources.
void VQmtObject::PassDocumentToPropertySources(VQmtDocument* document,
                                               std::vector<std::pair<VQmtObject*, bool>>* pending)
{

    // Only a property holding a connection item on the object's own page
    // has sources: the others are passed over without a look. The ids are
    // noted first, as passing the document on may change the page.
    const VQmtPropertyHandle& root = mRootProperty.GetPropertyHandle();
    VQmtPropertyPage* page = root.GetPage();
    std::vector<int> connected;
    if (page != nullptr) {
        page->VisitOwnEntries([&](int id, const VQmtPropertyEntry& entry) {
            // The root is left out because PassDocumentToSources has already dealt with its
            // sources.
            if (entry.mConnect != nullptr && id != root.GetId()) {
                connected.push_back(id);
            }
        });
    }
    // From a list (see PassDocumentToSources), the sources go on it in
    // reverse, so that the first is taken first.
    std::vector<VQmtObject*> later;
    for (const int id : connected) {
        const VQmtPropertyHandle h(page, id);
        // The page may hold entries outside this root's tree, or a noted one may have left it
        // since; neither belongs to the walk.
        if (!h.IsDescendentOf(root)) {
            continue;
        }
        const VQmtProperty property(h);
        const int sources = property.GetSrcObjectCount();
        for (int i = 0; i < sources; ++i) {
            VQmtObject* source = property.GetSrcObject(i);
            if (pending != nullptr) {
                later.push_back(source);
            } else if (source != nullptr && source->GetDocument() == nullptr) {
                source->SetDocument(document);
            }
        }
    }
    // Pushed last to first, so sources found as A, B, C are later popped as A, B, C.
    for (auto source = later.rbegin(); source != later.rend(); ++source) {
        pending->emplace_back(*source, false);
    }
}

VQmtDocument* VQmtObject::GetDocument() const
{
    // Membership is read from the connections and stored nowhere else; an object linked to no
    // document gets null.
    return dynamic_cast<VQmtDocument*>(mRootProperty.GetDstObject(VQmtDocument::ClassId, 0));
}

VQmtDocument* VQmtObject::GetRootDocument() const
{
    VQmtDocument* document = GetDocument();
    if (document == nullptr) {
        // An object outside any document is its own root if it is a document itself; otherwise the
        // answer is null.
        return dynamic_cast<VQmtDocument*>(const_cast<VQmtObject*>(this));
    }
    // Documents nest; a cycle of documents ends the climb where it closes.
    VArrayTemplate<VQmtDocument*> visited;
    visited.Add(document);
    // Climbs while there is a further parent not seen before. For D1 inside D2 inside D3, a member
    // of D1 gets D3; if D3 were inside D1 again, the climb would still end at D3.
    for (VQmtDocument* parent = document->GetDocument(); parent != nullptr && visited.Find(parent) < 0;
         parent = parent->GetDocument()) {
        visited.Add(parent);
        document = parent;
    }
    return document;
}

VQmtScene* VQmtObject::GetScene() const
{
    return SceneClass::FromBase(mRootProperty.GetDstObject(SceneClass::GetClassId(), 0));
}

VQmtLibrary* VQmtObject::GetParentLibrary() const
{
    return LibraryClass::FromBase(mRootProperty.GetDstObject(LibraryClass::GetClassId(), 0));
}

// ---- Shading implementations -----------------------------------------------------------

bool VQmtObject::AddImplementation(VQmtImplementation* implementation)
{
    // The implementation is the destination and this object the source, which is why the lookups
    // below go through the destination list.
    return mRootProperty.ConnectDstObject(ImplementationClass::ToBase(implementation));
}

bool VQmtObject::RemoveImplementation(VQmtImplementation* implementation)
{
    // The default is forgotten before the link is cut, so it never names an implementation that
    // was removed.
    if (implementation != nullptr && implementation == mInternal->mDefaultImplementation) {
        mInternal->mDefaultImplementation = nullptr;
    }
    return mRootProperty.DisconnectDstObject(ImplementationClass::ToBase(implementation));
}

bool VQmtObject::SetDefaultImplementation(VQmtImplementation* implementation)
{
    // Only an implementation already connected can be the default, so AddImplementation has to
    // come first; a refusal leaves the earlier default in place.
    if (implementation == nullptr || !mRootProperty.IsConnectedDstObject(ImplementationClass::ToBase(implementation))) {
        return false;
    }
    mInternal->mDefaultImplementation = implementation;
    return true;
}

VQmtImplementation* VQmtObject::GetDefaultImplementation() const
{
    return mInternal->mDefaultImplementation;
}

bool VQmtObject::HasDefaultImplementation() const
{
    return mInternal->mDefaultImplementation != nullptr;
}

int VQmtObject::GetImplementationCount(const VQmtImplementationFilter* filter) const
{
    const kQmtClassId implementationId = ImplementationClass::GetClassId();
    const int count = mRootProperty.GetDstObjectCount(implementationId);
    if (filter == nullptr) {
        return count;
    }
    const VQmtObjectFilter* match = ImplementationFilterClass::ToBase(filter);
    int matching = 0;
    // With a filter each connected implementation is tested, so the cost grows with their number;
    // a filter that does not convert to its base matches nothing.
    for (int i = 0; i < count && match != nullptr; ++i) {
        if (match->Match(mRootProperty.GetDstObject(implementationId, i))) {
            ++matching;
        }
    }
    return matching;
}

// With a filter the index counts matches only, so it runs from 0 to GetImplementationCount(filter)
// - 1 for the same filter.
VQmtImplementation* VQmtObject::GetImplementation(int index, const VQmtImplementationFilter* filter) const
{
    const kQmtClassId implementationId = ImplementationClass::GetClassId();
    if (filter == nullptr) {
        return ImplementationClass::FromBase(mRootProperty.GetDstObject(implementationId, index));
    }
    const VQmtObjectFilter* match = ImplementationFilterClass::ToBase(filter);
    const int count = match != nullptr ? mRootProperty.GetDstObjectCount(implementationId) : 0;
    for (int i = 0; i < count; ++i) {
        VQmtObject* candidate = mRootProperty.GetDstObject(implementationId, i);
        // The index is lowered only on a match, as && stops before it otherwise. If the second and
        // third candidates match and index is 1, the second lowers it to 0 and the third is
        // returned.
        if (match->Match(candidate) && index-- == 0) {
            return ImplementationClass::FromBase(candidate);
        }
    }
    return nullptr;
}

// ---- References -----------------------------------------------------------------------------

bool VQmtObject::IsAReferenceTo() const
{
    return mRootProperty.GetPropertyHandle().IsAReferenceTo();
}

VQmtObject* VQmtObject::GetReferenceTo() const
{
    return static_cast<VQmtObject*>(mRootProperty.GetPropertyHandle().GetReferenceTo());
}

bool VQmtObject::IsReferencedBy() const
{
    return mRootProperty.GetPropertyHandle().IsReferencedBy();
}

int VQmtObject::GetReferencedByCount() const
{
    return mRootProperty.GetPropertyHandle().GetReferencedByCount();
}

VQmtObject* VQmtObject::GetReferencedBy(int index) const
{
    // Checked here so that an index out of range gives null and is never handed to the property
    // page.
    if (index < 0 || index >= GetReferencedByCount()) {
        return nullptr;
    }
    return static_cast<VQmtObject*>(mRootProperty.GetPropertyHandle().GetReferencedBy(index));
}

// ---- URL ----------------------------------------------------------------------------------------

VString VQmtObject::GetUrl() const
{
    // Stays empty when the object has no "Url" property, so an absent URL and an empty one look
    // the same to the caller.
    VString url("");
    const VQmtProperty property = FindProperty("Url", true);
    if (property.IsValid()) {
        property.Get(&url, eQmtString);
    }
    return url;
}

bool VQmtObject::SetUrl(char* url)
{
    VQmtProperty property = FindProperty("Url", true);
    // The property is not created on demand: an object without it answers false and nothing is
    // stored. A null url is stored as empty text.
    if (!property.IsValid()) {
        return false;
    }
    const VString text(url != nullptr ? url : "");
    property.Set(&text, eQmtString, true);
    return true;
}

// ---- Content ----------------------------------------------------------------------------------

VQmtPeripheral* VQmtObject::GetPeripheral()
{
    VQmtDocument* document = GetDocument();
    // The peripheral belongs to the document, so an object outside any document has none and can
    // neither load nor unload content.
    return document != nullptr ? document->GetPeripheral() : nullptr;
}

void VQmtObject::ContentClear() {}

bool VQmtObject::ContentWriteTo(VQmtStream&) const
{
    return false;
}

bool VQmtObject::ContentReadFrom(const VQmtStream&)
{
    return false;
}

// Answers 0 on failure, 1 when the content was read now and 2 when it was already there. Both
// successes add a lock, so each needs its own ContentUnload.
int VQmtObject::ContentLoad()
{
    VQmtPeripheral* peripheral = GetPeripheral();
    if (peripheral == nullptr) {
        return 0;
    }
    int result = 2;
    if (!ContentIsLoaded()) {
        if (!peripheral->LoadContentOf(this)) {
            return 0;
        }
        result = 1;
    }
    SetObjectFlags(eContentLoaded, true);
    ContentIncrementLockCount();
    return result;
}

// Answers 1 when the content was let go, 2 when it was not loaded, and 0 when it stays. A new
// object that was loaded once more holds two locks: the first call lowers them to one and answers
// 0, the second reaches zero and unloads.
int VQmtObject::ContentUnload()
{
    VQmtPeripheral* peripheral = GetPeripheral();
    if (peripheral == nullptr) {
        return 0;
    }
    if (!ContentIsLoaded()) {
        return 2;
    }
    if (mInternal->mLockCount > 0) {
        --mInternal->mLockCount;
        if (mInternal->mLockCount > 0) {
            return 0;
        }
    }
    // If the peripheral refuses, the content and its flag stay while the lock count is already
    // zero; a further call skips the countdown and asks again.
    if (!peripheral->UnloadContentOf(this)) {
        return 0;
    }
    // Memory is cleared only after the peripheral has taken the content, and the flag falls last.
    ContentClear();
    SetObjectFlags(eContentLoaded, false);
    return 1;
}

bool VQmtObject::ContentIsLoaded() const
{
    return GetObjectFlags(eContentLoaded);
}

void VQmtObject::ContentIncrementLockCount()
{
    // Adds a hold without loading anything; ContentLoad uses it for each success.
    ++mInternal->mLockCount;
}

void VQmtObject::ContentDecrementLockCount()
{
    // Stops at zero, so surplus calls cannot make the count negative. Reaching zero here does not
    // unload; that is left to ContentUnload.
    if (mInternal->mLockCount > 0) {
        --mInternal->mLockCount;
    }
}

bool VQmtObject::ContentIsLocked() const
{
    return mInternal->mLockCount > 0;
}
