/*
 * Builds and maintains the tree of animated channels: nodes own child nodes and an optional
 * function curve, hold references to a layer and a time warp, and look each other up by name, path
 * or data type. Construction first picks a name record, either one shared by the process or a
 * counted one, and OwnNameInfo swaps the former for a private copy before it is changed or shared.
 * Changes to the structure bump a global counter through VFCurve::CountAnimationChange, and
 * CallbackAddEvent additionally tells the callbacks registered on the node. Rarely used state sits
 * in a side block that ExtraWrite allocates on first write, while readers fall back to defaults.
 * Teardown runs from Destroy through the destructor to Clear, which frees children and curve and
 * drops the held references.
 */
#include "animation/curvenode/VFCurveNode.h"

#include "legacy/datatypes/VDataTypes.h"
#include "animation/fcurve/VFCurve.h"

#include <cctype>
#include <cstring>
#include <new>
#include <string>
#include <strings.h>

// Made by the first CallbackRegister; a node without callbacks carries just a null pointer. Index
// i of the two arrays describes one registration, so additions and removals have to touch both.
struct VFCurveNode::CallbackRecord
{
    VFCurveNodeEvent mEvent;
    VArrayTemplate<VFCurveNodeCallback> mCallbacks;
    VArrayTemplate<void*> mUserData;
    bool mEnabled = true;
};

namespace {
const char* Text(const char* text)
{
    return text != nullptr ? text : "";
}

// Member names of the children that a data type's channel tree gets.
const char* MemberName(int index)
{
    // An index of 3 or more yields a single blank, so a type with four members gets children named
    // "X", "Y", "Z" and " ".
    static const char* const names[] = {"X", "Y", "Z"};
    return index < 3 ? names[index] : " ";
}
} // namespace

// ---- Name record ----------------------------------------------------------------------------

VFCurveNode::NameInfo::NameInfo(const char* name, const char* userName, VDataType* dataType) : mDataType(dataType)
{
    Assign(Text(name), Text(userName));
}

void VFCurveNode::NameInfo::Assign(const char* name, const char* userName)
{
    // Equal texts are stored once, with both getters reading from offset 0. For "T" and "T" the
    // buffer is just "T".
    if (std::strcmp(name, userName) == 0) {
        // assign copes with a text inside the current buffer.
        mText.assign(name);
        mUserAt = 0;
        return;
    }
    // Built aside: either text may point into the current buffer.
    std::string text(name);
    // The user name starts right after the embedded terminator. With "Warp" and an empty user
    // name, userAt is 4 + 1 = 5, which is the string's own final terminator, so GetUserName reads
    // as "".
    const size_t userAt = text.size() + 1;
    text.push_back('\0');
    text.append(userName);
    mText.swap(text);
    mUserAt = userAt;
}

void VFCurveNode::NameInfo::SetName(const char* name)
{
    // Passing the same pointer twice takes the equal-text branch of Assign, which is how the user
    // name follows the name.
    Assign(Text(name), Text(name));
}

void VFCurveNode::NameInfo::SetUserName(const char* userName)
{
    // GetName points into the buffer being replaced; this works because Assign builds the new text
    // apart before swapping it in.
    Assign(GetName(), Text(userName));
}

// ---- Fixed name records ---------------------------------------------------------------------

// The names that every take, transform and vector channel gets ("Defaults",
// "Transform", "T", "R", "S", "X", "Y", "Z"), each with the name as its user
// name and the type such a node is made with, are held by one record for
// the process instead of a copy per node. Such a record is never counted,
// changed or freed: a node gets its own copy before its name changes or
// before it shares its record (OwnNameInfo), so every record that several
// nodes share on purpose is one of their own, as before.
VFCurveNode::NameInfo* VFCurveNode::FixedNameInfo(const char* name, const char* userName, VDataType* dataType)
{
    // The fixed records store one text for both names, so a node whose user name differs, or is
    // empty as for a new time warp, gets a counted record from the constructor instead.
    if (name == nullptr || userName == nullptr || name[0] == '\0' || std::strcmp(name, userName) != 0)
        return nullptr;
    // Marking the record fixed keeps ReleaseNameInfo from deleting it and TakeNameInfo from
    // counting it. The function statics below build each record once, on the first request that
    // reaches them.
    auto fixed = [](const char* text, VDataType* type) {
        NameInfo* record = new NameInfo(text, text, type);
        record->mFixed = true;
        return record;
    };
    if (dataType == nullptr) {
        static NameInfo* const untyped[] = {fixed("X", nullptr), fixed("Y", nullptr), fixed("Z", nullptr),
                                            fixed("Transform", nullptr), fixed("Defaults", nullptr)};
        for (NameInfo* record : untyped)
            if (std::strcmp(record->GetName(), name) == 0)
                return record;
        return nullptr;
    }
    // The typed records all have one-letter names, so anything longer is turned away before the
    // type is compared. A "T" with a type other than the local translation also ends in null,
    // since the record carries its type.
    if (name[1] != '\0')
        return nullptr;
    if (dataType == VDataTypeLclTranslation::DataType && name[0] == 'T') {
        static NameInfo* const translation = fixed("T", dataType);
        return translation;
    }
    if (dataType == VDataTypeLclRotation::DataType && name[0] == 'R') {
        static NameInfo* const rotation = fixed("R", dataType);
        return rotation;
    }
    if (dataType == VDataTypeLclScaling::DataType && name[0] == 'S') {
        static NameInfo* const scaling = fixed("S", dataType);
        return scaling;
    }
    return nullptr;
}

VFCurveNode::NameInfo* VFCurveNode::OwnNameInfo()
{
    // The copy starts with a count of 1, which is this node's reference. The fixed record needs no
    // release because it was not counted. A record that is already counted is returned as it is,
    // even when template copies share it.
    if (mNameInfo != nullptr && mNameInfo->mFixed) {
        VFCurve::CountAnimationChange();
        mNameInfo = new NameInfo(mNameInfo->GetName(), mNameInfo->GetUserName(), mNameInfo->mDataType);
    }
    return mNameInfo;
}

VFCurveNode::NameInfo* VFCurveNode::GetNameInfo() const
{
    // Whoever holds the record may change it or share it: it must be this
    // node's own. The names read the same either way.
    return const_cast<VFCurveNode*>(this)->OwnNameInfo();
}

// ---- Construction and destruction ---------------------------------------------------------

void VFCurveNode::InitFields()
{
    // The plain members have no initialisers in the class, so both constructors must call this
    // before anything reads a field. The null mNameInfo matters too: TakeNameInfo overwrites the
    // pointer without releasing what was there.
    mUseQuaternion = false;
    mNameInfo = nullptr;
    mFlags = kVFCURVENODE_EXPENDED | kVFCURVENODE_MULTILAYER;
    // A new node has no references. A holder such as a layer or time-warp owner adds one, and
    // ReferenceRelease deletes the node when the count falls to zero or below.
    mReferenceCount = 0;
    mFCurve = nullptr;
    mLayer = nullptr;
    // A node is its own object layer until it is linked to another; Clear restores this state.
    mObjectLayer = this;
    mParent = nullptr;
    mLayerType = 0;
    mLayerID = 0;
    mNodeUpdateId = 0;
    mRotationOrder = 0;
    mExtra = nullptr;
    mCallback = nullptr;
    mUserLock = 0;
}

VFCurveNode::VFCurveNode(const char* name, const char* userName, VDataType* dataType, int layerType, int layerId)
{
    InitFields();
    mNameInfo = FixedNameInfo(name, userName, dataType);
    if (mNameInfo == nullptr)
        mNameInfo = new NameInfo(name, userName, dataType);
    SetLayerType(layerType, nullptr);
    mLayerID = layerId;
}

VFCurveNode::VFCurveNode(VFCurveNode* templateNode)
{
    InitFields();
    // The template must give up a fixed record here, since the copy shares the record by count.
    // Afterwards a name change through either node is seen by both.
    TakeNameInfo(templateNode->OwnNameInfo());
    ExtraWrite().mTemplate = templateNode;
    SetLayerType(templateNode->mLayerType, nullptr);
    mRotationOrder = templateNode->mRotationOrder;
    mUseQuaternion = templateNode->mUseQuaternion;
    CopyCandidateFrom(templateNode);
}

VFCurveNode::~VFCurveNode()
{
    // Raised first, while children, curve and names are still in place for the callbacks to read.
    // The callback record is then deleted, so the rest of the teardown notifies nobody on this
    // node.
    CallbackAddEvent(kVFCURVENODEEVENT_DESTROY);
    delete mCallback;
    mCallback = nullptr;
    Clear();
    // Parents that removed the child beforehand have cleared mParent, so this step serves nodes
    // destroyed directly: it takes them out of the parent's list, which would otherwise keep a
    // dangling pointer.
    if (mParent != nullptr) {
        mParent->mNodes.RemoveIt(this);
        mParent = nullptr;
    }
    ReleaseNameInfo();
    mNodes.Clear();
    delete mExtra;
    mExtra = nullptr;
}

void VFCurveNode::Destroy(int)
{
    delete this;
}

void VFCurveNode::Clear()
{
    VFCurve::CountAnimationChange();
    // Going backwards keeps the remaining indices valid as entries drop out. A container merely
    // lists its children, so they are removed but stay alive; other nodes own theirs and destroy
    // them.
    for (int i = GetCount() - 1; i >= 0; --i) {
        if (GetContainerType() != 0)
            Remove(i);
        else
            Delete(i);
    }
    mNodes.Clear();

    if (mFCurve != nullptr) {
        mFCurve->Destroy();
        mFCurve = nullptr;
    }

    // The member is cleared before the release, because the release may delete the layer and
    // nothing should reach it through this node by then. The time warp below is dropped in the
    // same order.
    VFCurveNode* layer = mLayer;
    mLayer = nullptr;
    mObjectLayer = this;
    if (layer != nullptr)
        layer->ReferenceRelease();

    VFCurveNode* warp = TimeWarpGet();
    if (mExtra != nullptr)
        mExtra->mTimeWarp = nullptr;
    if (warp != nullptr)
        warp->ReferenceRelease();
}

void VFCurveNode::ReferenceRelease()
{
    // A count of 2 becomes 1 and the node lives on; a count of 1, or a node that was never
    // referenced, is deleted. The caller must not touch the node after giving up its reference.
    --mReferenceCount;
    if (mReferenceCount <= 0)
        delete this;
}

VFCurveNode* VFCurveNode::Clone(bool templateCopy)
{
    return CloneTemplate(templateCopy, true, false, -1);
}

// Copies the node and its children, but not its layer chain or time warp. A template copy shares
// name records and links back to its source, while a plain copy gets records of its own. With
// copyCurves the keys come along; with only emptyCurves a blank curve is made wherever the source
// has one; with neither the copy has no curves.
VFCurveNode* VFCurveNode::CloneTemplate(bool templateCopy, bool copyCurves, bool emptyCurves, int layerId)
{
    VFCurveNode* node;
    if (templateCopy)
        node = new VFCurveNode(this);
    else {
        // The -1 is resolved once, at the top node, and the result is passed down. If the root has
        // layer id 2, the children are also made with 2, whatever their own ids are.
        if (layerId == -1)
            layerId = mLayerID;
        node = new VFCurveNode(GetName(), GetTimeWarpName(), GetDataType(), mLayerType, layerId);
        node->mUserLock = mUserLock;
        node->SetUseQuaternion(mUseQuaternion);
        node->mRotationOrder = mRotationOrder;
        if ((mFlags & kVFCURVENODE_VISIBLE) != 0)
            node->mFlags |= kVFCURVENODE_VISIBLE;
        // A copy on a layer above 0 keeps pointing at the source's object layer; one on layer 0
        // stays its own object layer, as InitFields left it.
        if (layerId != 0)
            node->mObjectLayer = mObjectLayer;
    }

    // A copy that cannot be made whole is given back with what it holds.
    try {
        if (mFCurve != nullptr && (copyCurves || emptyCurves)) {
            VFCurve* curve = VFCurveCreate();
            // Until it is stored in the node, the new curve belongs to nobody, so the outer
            // handler could not free it.
            try {
                if (copyCurves)
                    curve->CopyFrom(*mFCurve, true);
            } catch (...) {
                curve->Destroy();
                throw;
            }
            node->mFCurve = curve;
            node->CallbackAddEvent(kVFCURVENODEEVENT_FCURVE);
        }

        for (int i = 0; i < GetCount(); ++i) {
            VFCurveNode* child = Get(i)->CloneTemplate(templateCopy, copyCurves, emptyCurves, layerId);
            if (node->Add(child) < 0) {
                // A child that was not added is missing from the node's list, so destroying the
                // node would leave it behind.
                child->Destroy();
                throw std::bad_alloc();
            }
        }
    } catch (...) {
        node->Destroy();
        throw;
    }
    return node;
}

// ---- Names, type and templates ------------------------------------------------------------

const char* VFCurveNode::GetName() const
{
    return mNameInfo != nullptr ? mNameInfo->GetName() : "";
}

const char* VFCurveNode::GetTimeWarpName() const
{
    return mNameInfo != nullptr ? mNameInfo->GetUserName() : "";
}

void VFCurveNode::SetTimeWarpName(const char* name)
{
    // Template copies that share a counted record see the new user name as well, since OwnNameInfo
    // copies only a fixed one.
    if (mNameInfo != nullptr)
        OwnNameInfo()->SetUserName(name);
}

VDataType* VFCurveNode::GetDataType() const
{
    return mNameInfo != nullptr ? mNameInfo->mDataType : nullptr;
}

const char* VFCurveNode::GetTypeName() const
{
    VDataType* type = GetDataType();
    return type != nullptr ? type->GetName() : "";
}

void VFCurveNode::ReleaseNameInfo()
{
    VFCurve::CountAnimationChange();
    if (mNameInfo == nullptr)
        return;
    // Fixed records are left alone. For the others, the last node to let go deletes the record.
    if (!mNameInfo->mFixed && --mNameInfo->mReferenceCount <= 0)
        delete mNameInfo;
    mNameInfo = nullptr;
}

// Adds a reference without dropping the old one; callers release first or start from a null
// pointer.
void VFCurveNode::TakeNameInfo(NameInfo* record)
{
    VFCurve::CountAnimationChange();
    mNameInfo = record;
    if (record != nullptr && !record->mFixed)
        ++record->mReferenceCount;
}

void VFCurveNode::SetNameInfo(NameInfo* record)
{
    // Releasing first could delete the very record about to be taken when this node holds its last
    // reference. A null record passes through and leaves the node nameless. A record built by the
    // caller starts at 1 and stands at 2 afterwards, so the caller still has its own reference to
    // give up.
    if (record == mNameInfo && record != nullptr)
        return;
    ReleaseNameInfo();
    TakeNameInfo(record);
}

void VFCurveNode::TemplateSet(VFCurveNode* templateNode)
{
    if (templateNode == nullptr)
        return;
    // Only the link and record are skipped when the template is already set; the children are
    // still visited, as theirs may differ.
    if (templateNode != TemplateGet()) {
        NameInfo* const shared = templateNode->OwnNameInfo();
        if (mNameInfo != shared) {
            ReleaseNameInfo();
            TakeNameInfo(shared);
        }
        ExtraWrite().mTemplate = templateNode;
    }
    // Children are paired by position, not by name, up to the shorter list: 3 children against 2
    // gives two pairs, and the third keeps what it had.
    const int count = GetCount() < templateNode->GetCount() ? GetCount() : templateNode->GetCount();
    for (int i = 0; i < count; ++i)
        Get(i)->TemplateSet(templateNode->Get(i));
}

void VFCurveNode::DataNodeSet(VFCurveNode* node, bool recursive)
{
    // A node linked to itself is stored as no link, so DataNodeGet returns the node itself. The
    // side block is not allocated merely to store a null.
    VFCurveNode* const dataNode = node == this ? nullptr : node;
    if (dataNode != nullptr || mExtra != nullptr)
        ExtraWrite().mDataNode = dataNode;
    if (recursive && node != nullptr) {
        const int count = GetCount() < node->GetCount() ? GetCount() : node->GetCount();
        for (int i = 0; i < count; ++i)
            Get(i)->DataNodeSet(node->Get(i), true);
    }
}

VFCurveNode* VFCurveNode::DataNodeGet()
{
    // Follows the links; a cycle stops at the node met twice.
    VFCurveNode* node = this;
    VFCurveNode* slow = this;
    bool step = false;
    while (node->DataNodeLink() != nullptr) {
        node = node->DataNodeLink();
        // The slow pointer moves on every second step, so on a loop the fast one catches up with
        // it. For A to B to A: node goes to B, then to A while slow goes to B, then to B, where
        // they meet and B is returned.
        if (step)
            slow = slow->DataNodeLink();
        step = !step;
        if (node == slow)
            break;
    }
    return node;
}

// ---- Children -----------------------------------------------------------------------------

int VFCurveNode::Add(VFCurveNode* child)
{
    VFCurve::CountAnimationChange();
    // A container lists children without becoming their parent, so a node can sit in one and keep
    // its real parent. The result is the index, or negative when the list could not grow.
    if (GetContainerType() == 0)
        child->SetParent(this);
    return mNodes.Add(child);
}

int VFCurveNode::SortedAdd(VFCurveNode* child)
{
    VFCurve::CountAnimationChange();
    const int count = GetCount();
    // Inserts before the first child whose name is not smaller, ignoring case. Adding "b" to "a",
    // "C" gives index 1, and an equal name lands ahead of the existing one. The order holds only
    // if the list was sorted before.
    for (int i = 0; i < count; ++i) {
        if (strcasecmp(Get(i)->GetName(), child->GetName()) >= 0)
            return mNodes.InsertAt(i, child);
    }
    return mNodes.Add(child);
}

// Detaches the child without destroying it, so whoever calls this becomes responsible for it. An
// index out of range is ignored.
void VFCurveNode::Remove(int index)
{
    VFCurve::CountAnimationChange();
    if (index < 0 || index >= GetCount())
        return;
    if (GetContainerType() == 0)
        mNodes[index]->SetParent(nullptr);
    mNodes.RemoveAt(index);
}

void VFCurveNode::Delete(int index)
{
    if (index < 0 || index >= GetCount())
        return;
    VFCurveNode* child = mNodes[index];
    // Detaching first clears the child's parent, so its destructor does not search this list
    // again.
    Remove(index);
    child->Destroy();
}

void VFCurveNode::Delete(VFCurveNode* child)
{
    if (child == nullptr)
        return;
    if (GetContainerType() == 0)
        child->SetParent(nullptr);
    mNodes.RemoveIt(child);
    child->Destroy();
}

int VFCurveNode::GetCount() const
{
    return mNodes.GetCount();
}

VFCurveNode* VFCurveNode::Get(int index) const
{
    if (index < 0 || index >= mNodes.GetCount())
        return nullptr;
    return mNodes[index];
}

bool VFCurveNode::IsChild(VFCurveNode* node, bool recursive) const
{
    for (int i = 0; i < GetCount(); ++i) {
        VFCurveNode* child = Get(i);
        if (child == node || (recursive && child->IsChild(node, true)))
            return true;
    }
    return false;
}

// Looks at direct children only and ignores case; a null name is treated as an empty one.
// FindRecursive searches deeper.
int VFCurveNode::Find(const char* name) const
{
    for (int i = 0; i < GetCount(); ++i)
        if (strcasecmp(Get(i)->GetName(), Text(name)) == 0)
            return i;
    return -1;
}

int VFCurveNode::Find(VFCurveNode* node) const
{
    return mNodes.Find(node);
}

VFCurveNode* VFCurveNode::Find(VDataType* type) const
{
    // A null type finds the first child without a data type.
    for (int i = 0; i < GetCount(); ++i)
        if (Get(i)->GetDataType() == type)
            return Get(i);
    return nullptr;
}

void VFCurveNode::SetParent(VFCurveNode* parent)
{
    VFCurve::CountAnimationChange();
    mParent = parent;
}

VFCurveNode* VFCurveNode::GetParent() const
{
    return mParent;
}

// One segment of a path: its text (not terminated) and, for the letters
// "T", "R" and "S", the local transform type the segment also stands for.
struct VFCurveNode::Segment
{
    const char* mText;
    size_t mLength;
    bool mIsLetter;
    const VDataType* mLetterType;

    Segment(const char* text, size_t length) : mText(text), mLength(length), mIsLetter(false), mLetterType(nullptr)
    {
        if (length == 1) {
            // Only capitals stand for a type. The segment "t" can still match a child named "T",
            // because names compare without case, but not a child known by its type alone.
            mIsLetter = text[0] == 'T' || text[0] == 'R' || text[0] == 'S';
            mLetterType = text[0] == 'T'   ? VDataTypeLclTranslation::DataType
                          : text[0] == 'R' ? VDataTypeLclRotation::DataType
                                           : VDataTypeLclScaling::DataType;
        }
    }

    // Whether a name is the segment in any case, as strcasecmp compares
    // them; the first letters, told apart most often, are compared first.
    bool NameMatches(const char* name) const
    {
        if (mLength > 0 &&
            std::tolower(static_cast<unsigned char>(name[0])) != std::tolower(static_cast<unsigned char>(mText[0])))
            return false;
        // Reading name[mLength] stays within the name: the comparison before it has shown that the
        // name has at least mLength characters. The check itself rejects longer names, such as
        // "TX" for the segment "T".
        return strncasecmp(name, mText, mLength) == 0 && name[mLength] == '\0';
    }
};

VFCurveNode* VFCurveNode::FindSegment(const Segment& segment) const
{
    // Searches depth first: a child is tested, then everything below it, before the next sibling.
    // A match deep under the first child therefore wins over a direct second child.
    for (int i = 0; i < GetCount(); ++i) {
        VFCurveNode* child = Get(i);
        if (segment.NameMatches(child->GetName()) || (segment.mIsLetter && child->GetDataType() == segment.mLetterType))
            return child;
        if (VFCurveNode* found = child->FindSegment(segment))
            return found;
    }
    return nullptr;
}

VFCurveNode* VFCurveNode::FindRecursive(const char* path) const
{
    if (path == nullptr)
        return nullptr;
    // Each segment is looked for at any depth below the previous match, so "T/X" finds the first
    // "T" in the tree and then an "X" somewhere under it. There is no going back: if that "T" has
    // no "X", the result is null even when a later "T" has one.
    const VFCurveNode* current = this;
    const char* rest = path;
    for (;;) {
        const char* separator = std::strchr(rest, '/');
        const size_t length = separator != nullptr ? static_cast<size_t>(separator - rest) : std::strlen(rest);
        VFCurveNode* match = current->FindSegment(Segment(rest, length));
        if (match == nullptr)
            return nullptr;
        if (separator == nullptr)
            return match;
        current = match;
        rest = separator + 1;
    }
}

VFCurveNode* VFCurveNode::FindRecursive(VDataType* type) const
{
    for (int i = 0; i < GetCount(); ++i) {
        VFCurveNode* child = Get(i);
        if (child->GetDataType() == type)
            return child;
        if (VFCurveNode* found = child->FindRecursive(type))
            return found;
    }
    return nullptr;
}

VFCurveNode* VFCurveNode::FindOrCreate(const char* name, bool withCurve)
{
    // Find returns -1 when there is no such child, and Get turns that into null.
    VFCurveNode* child = Get(Find(name));
    if (child == nullptr) {
        child = new VFCurveNode(name, name, nullptr, 0, 0);
        // A child this node cannot hold is given back, not left outside it.
        if (Add(child) < 0) {
            child->Destroy();
            throw std::bad_alloc();
        }
    }
    if (withCurve && child->mFCurve == nullptr) {
        child->mFCurve = VFCurveCreate();
        child->CallbackAddEvent(kVFCURVENODEEVENT_FCURVE);
    }
    return child;
}

// ---- Curve --------------------------------------------------------------------------------

VFCurve* VFCurveNode::FCurveSet(VFCurve* curve, bool destroyOld)
{
    // Setting the same curve returns null and raises no event. Otherwise the node takes over the
    // new curve, which Clear will destroy, and a non-null result is the old curve, now in the
    // caller's hands.
    if (curve == mFCurve)
        return nullptr;
    VFCurve* old = mFCurve;
    if (destroyOld && old != nullptr) {
        old->Destroy();
        old = nullptr;
    }
    mFCurve = curve;
    CallbackAddEvent(kVFCURVENODEEVENT_FCURVE);
    return old;
}

void VFCurveNode::FCurveReplace(VFCurve* curve)
{
    if (curve == mFCurve)
        return;
    if (mFCurve != nullptr)
        mFCurve->Destroy();
    mFCurve = curve;
    CallbackAddEvent(kVFCURVENODEEVENT_FCURVE);
}

void VFCurveNode::CreateFCurve()
{
    // Only leaves receive curves; a node with children passes the request down. Existing curves
    // are kept and raise no event.
    if (GetCount() == 0) {
        if (mFCurve == nullptr) {
            mFCurve = VFCurveCreate();
            CallbackAddEvent(kVFCURVENODEEVENT_FCURVE);
        }
        return;
    }
    for (int i = 0; i < GetCount(); ++i)
        Get(i)->CreateFCurve();
}

bool VFCurveNode::FCurveCreated() const
{
    // Mirrors CreateFCurve: a curve on a node that has children does not count, and one leaf
    // without a curve makes the answer false.
    if (GetCount() == 0)
        return mFCurve != nullptr;
    for (int i = 0; i < GetCount(); ++i)
        if (!Get(i)->FCurveCreated())
            return false;
    return true;
}

// ---- State --------------------------------------------------------------------------------

void VFCurveNode::SetFlagBits(unsigned int bit, int value)
{
    // The value must contain the bit itself, as the getters return it: for the container bit 0x08,
    // a value of 8 sets the flag, while 1 & 8 is 0 and clears it.
    mFlags = (mFlags & ~bit) | (static_cast<unsigned int>(value) & bit);
}

void VFCurveNode::SetExpended(bool expended)
{
    if (expended)
        mFlags |= kVFCURVENODE_EXPENDED;
    else
        mFlags &= ~kVFCURVENODE_EXPENDED;
}

bool VFCurveNode::IsEditable() const
{
    return (mFlags & kVFCURVENODE_VISIBLE) != 0 && mFCurve != nullptr;
}

void VFCurveNode::SetVisibility(bool visible, bool recursive, bool withLayers, int childIndex)
{
    // The layers below in the chain are handled first, with the same child index. An index of -1
    // means the node itself; another index changes just that child, and one out of range changes
    // nothing, though the event is still raised.
    if (withLayers && mLayer != nullptr)
        mLayer->SetVisibility(visible, recursive, true, childIndex);
    if (childIndex == -1) {
        if (visible)
            mFlags |= kVFCURVENODE_VISIBLE;
        else
            mFlags &= ~kVFCURVENODE_VISIBLE;
        if (recursive)
            for (int i = 0; i < GetCount(); ++i)
                Get(i)->SetVisibility(visible, true, withLayers, -1);
    } else if (VFCurveNode* child = Get(childIndex))
        child->SetVisibility(visible, recursive, withLayers, -1);
    CallbackAddEvent(kVFCURVENODEEVENT_VISIBILITY);
}

void VFCurveNode::UserLockAdd()
{
    // Covers the node, its layer chain and the children of each. UserLockRemove walks the same
    // way, so the counts return to their former values only if children and layers are the same at
    // both calls.
    for (VFCurveNode* node = this; node != nullptr; node = node->mLayer) {
        ++node->mUserLock;
        for (int i = 0; i < node->GetCount(); ++i)
            node->Get(i)->UserLockAdd();
    }
}

void VFCurveNode::UserLockRemove()
{
    for (VFCurveNode* node = this; node != nullptr; node = node->mLayer) {
        --node->mUserLock;
        for (int i = 0; i < node->GetCount(); ++i)
            node->Get(i)->UserLockRemove();
    }
}

float* VFCurveNode::GetColor() const
{
    // Per thread: a caller may write into the answer.
    thread_local float black[3];
    if (mFCurve == nullptr) {
        black[0] = black[1] = black[2] = 0.0f;
        return black;
    }
    return mFCurve->GetColor();
}

void VFCurveNode::SetColor(const float* rgb)
{
    if (mFCurve != nullptr && rgb != nullptr)
        mFCurve->SetColor(rgb);
}

int VFCurveNode::GetUpdateId() const
{
    // The sum serves to notice a change between two calls rather than to identify a state. Layers
    // are left out here; GetValuesUpdateId adds them.
    int sum = mFCurve != nullptr ? static_cast<int>(mFCurve->GetUpdateId()) : 0;
    for (int i = 0; i < GetCount(); ++i)
        sum += Get(i)->GetUpdateId();
    return sum;
}

int VFCurveNode::GetValuesUpdateId() const
{
    int sum = mFCurve != nullptr ? static_cast<int>(mFCurve->GetValuesUpdateId()) : 0;
    if (mLayer != nullptr)
        sum += mLayer->GetValuesUpdateId();
    for (int i = 0; i < GetCount(); ++i)
        sum += Get(i)->GetValuesUpdateId();
    return sum;
}

int VFCurveNode::GetCurveCount() const
{
    // For a transform whose T, R and S each have X, Y and Z curves this gives 9, while
    // GetChannelCount on the same node gives 3.
    int count = mFCurve != nullptr ? 1 : 0;
    for (int i = 0; i < GetCount(); ++i)
        count += Get(i)->GetCurveCount();
    return count;
}

int VFCurveNode::GetChannelCount() const
{
    if (GetCount() > 0)
        return GetCount();
    return mFCurve != nullptr ? 1 : 0;
}

void VFCurveNode::CopyCandidateFrom(const VFCurveNode* source)
{
    // When the source has no side block its candidate is the default, so an existing one here is
    // reset and none is allocated.
    if (source->mExtra != nullptr)
        CandidateWrite() = source->mExtra->mCandidate;
    else if (mExtra != nullptr)
        mExtra->mCandidate = Candidate();
}

void VFCurveNode::SetCandidateTotalValue(const double* values)
{
    // Reads four values whatever the number of channels, so the caller's array must be that long.
    for (int i = 0; i < 4; ++i)
        CandidateWrite().mTotalValue[i] = values[i];
}

const VFCurveNode::Candidate& VFCurveNode::CandidateRead() const
{
    // One constant default serves the nodes without a side block, which keeps reading from
    // allocating.
    static const Candidate none;
    return mExtra != nullptr ? mExtra->mCandidate : none;
}

VFCurveNode::Candidate& VFCurveNode::CandidateWrite()
{
    return ExtraWrite().mCandidate;
}

VFCurveNode::Extra& VFCurveNode::ExtraWrite()
{
    if (mExtra == nullptr)
        mExtra = new Extra;
    return *mExtra;
}

// ---- Callbacks ----------------------------------------------------------------------------

bool VFCurveNode::CallbackRegister(VFCurveNodeCallback callback, void* data)
{
    // The same pair may be registered more than once and is then called as often.
    if (mCallback == nullptr)
        mCallback = new CallbackRecord;
    // The two arrays go in step: a function without its data is taken back.
    if (mCallback->mCallbacks.Add(callback) < 0)
        return false;
    if (mCallback->mUserData.Add(data) < 0) {
        mCallback->mCallbacks.RemoveLast();
        return false;
    }
    return true;
}

void VFCurveNode::CallbackUnregister(VFCurveNodeCallback callback, void* data)
{
    if (mCallback == nullptr)
        return;
    // Removes one registration per call, the latest matching one; a pair registered twice has to
    // be unregistered twice.
    for (int i = mCallback->mCallbacks.GetCount() - 1; i >= 0; --i) {
        if (mCallback->mCallbacks[i] == callback && mCallback->mUserData[i] == data) {
            mCallback->mCallbacks.RemoveAt(i);
            mCallback->mUserData.RemoveAt(i);
            return;
        }
    }
    if (mCallback->mCallbacks.GetCount() == 0) {
        delete mCallback;
        mCallback = nullptr;
    }
}

bool VFCurveNode::CallbackEnable(bool enable)
{
    // Without a record there is nothing to disable: the call still answers true, and a callback
    // registered later starts out enabled.
    if (mCallback == nullptr || mCallback->mEnabled == enable)
        return true;
    // Events raised while disabled arrive merged in one call per callback. A visibility change (1)
    // and a curve change (4) show up as type 5 with a count of 2.
    if (enable && mCallback->mEvent.mEventCount > 0) {
        for (int i = 0; i < mCallback->mCallbacks.GetCount(); ++i)
            mCallback->mCallbacks[i](this, &mCallback->mEvent, mCallback->mUserData[i]);
        mCallback->mEvent.Clear();
    }
    mCallback->mEnabled = enable;
    return true;
}

bool VFCurveNode::CallbackIsEnable() const
{
    return mCallback == nullptr || mCallback->mEnabled;
}

void VFCurveNode::CallbackClear()
{
    if (mCallback != nullptr)
        mCallback->mEvent.Clear();
}

void VFCurveNode::CallbackAddEvent(unsigned int kinds)
{
    // Counted even when nobody listens, whereas mNodeUpdateId below moves only on nodes that have
    // a callback record.
    VFCurve::CountAnimationChange();
    if (mCallback == nullptr)
        return;
    mCallback->mEvent.mEventType |= kinds;
    ++mCallback->mEvent.mEventCount;
    ++mNodeUpdateId;
    if (!mCallback->mEnabled)
        return;
    // Runs from the latest registration to the first, so a callback that removes itself shifts
    // only entries that have already been called.
    for (int i = mCallback->mCallbacks.GetCount() - 1; i >= 0; --i) {
        // A callback may unregister itself; the record is checked each time.
        if (mCallback == nullptr || i >= mCallback->mCallbacks.GetCount())
            continue;
        mCallback->mCallbacks[i](this, &mCallback->mEvent, mCallback->mUserData[i]);
    }
    if (mCallback != nullptr)
        mCallback->mEvent.Clear();
}

// ---- Transform curves -------------------------------------------------------------------

bool VFCurveNode::GetTransformCurves(VFCurve** t, VFCurve** r, VFCurve** s)
{
    static const char* const paths[] = {"T", "R", "S"};
    VDataType* const types[] = {VDataTypeLclTranslation::DataType, VDataTypeLclRotation::DataType,
                                VDataTypeLclScaling::DataType};
    VFCurve** outputs[] = {t, r, s};
    static const char* const axes[] = {"X", "Y", "Z"};

    // Each output, when given, must have room for three curves in X, Y, Z order. A null output is
    // skipped, but its channel must still be complete. On a false result, arrays of earlier
    // channels may already be filled.
    for (int c = 0; c < 3; ++c) {
        VFCurveNode* channel = FindRecursive(paths[c]);
        if (channel == nullptr) {
            for (int i = 0; i < GetCount() && channel == nullptr; ++i) {
                VFCurveNode* child = Get(i);
                channel = child->GetDataType() == types[c] ? child : child->FindRecursive(types[c]);
            }
        }
        if (channel == nullptr)
            return false;
        for (int a = 0; a < 3; ++a) {
            VFCurveNode* axis = channel->FindRecursive(axes[a]);
            if (axis == nullptr || axis->FCurveGet() == nullptr)
                return false;
            if (outputs[c] != nullptr)
                outputs[c][a] = axis->FCurveGet();
        }
    }
    return true;
}

// ---- Candidates cleared -----------------------------------------------------------------

bool VFCurveNode::CandidateClear(int layerId, bool withSubLayers)
{
    VFCurveNode* node = this;
    // The walk relies on ids rising along the chain. With layers 0, 2 and 5 and a request for 3,
    // it steps from 0 to 2, sees that 5 is past 3 and returns without clearing anything.
    while (node->mLayerID != layerId) {
        if (node->mLayer == nullptr || node->mLayer->mLayerID > layerId)
            return true;
        node = node->mLayer;
    }
    if (node->mFCurve != nullptr)
        node->mFCurve->CandidateClear();
    if (node->mExtra != nullptr) {
        // The values stay: only the time and the methods say there is none.
        Candidate& candidate = node->mExtra->mCandidate;
        candidate.mTotalTime = VTime(VTime::kPlusInfinity);
        // IsCandidate tests the total method for 2, so 1 makes it answer false.
        candidate.mSpecificMethod = 1;
        candidate.mTotalMethod = 1;
    }
    // Children start at the layer found, and each searches its own chain for the same id.
    for (int i = 0; i < node->GetCount(); ++i)
        node->Get(i)->CandidateClear(layerId, withSubLayers);
    if (withSubLayers)
        node->CandidateClearSubLayers();
    return true;
}

void VFCurveNode::CandidateClearSubLayers()
{
    if (mLayer == nullptr)
        return;
    // Clears the deepest layer first. Passing false keeps each layer from walking the rest of the
    // chain again.
    mLayer->CandidateClearSubLayers();
    mLayer->CandidateClear(mLayer->mLayerID, false);
}

// ---- Factories ----------------------------------------------------------------------------

VFCurveNode* VFCurveNodeCreate(const char* name, VDataType* type, int layerType, int layerId)
{
    // A time warp starts with an empty user name, which GetTimeWarpName returns until
    // SetTimeWarpName gives it one.
    const char* userName = type == VDataTypeTimeWarp::DataType ? "" : name;
    return new VFCurveNode(name, userName, type, layerType, layerId);
}

VFCurveNode* VFCurveNodeCreate(const char* name, const char* userName, const char* typeName, int layerType, int layerId)
{
    return new VFCurveNode(name, userName, VDataTypeGet(typeName), layerType, layerId);
}

VFCurveNode* VFCurveNodeCreate(VFCurveNode* templateNode)
{
    return new VFCurveNode(templateNode);
}

VFCurveNode* FCurveNodeCreateFromDataType(VDataType* type, const char* name)
{
    // A type with at most one member stays a single leaf; one with three gets children "X", "Y"
    // and "Z". No curves are made here: CreateFCurve adds them to the leaves afterwards.
    const int members = type != nullptr ? type->GetMemberCount() : 0;
    // The layer type follows the kind of value: rotations combine as Euler angles, scalings
    // multiply, and the rest, including a null type, add. The children are created with layer type
    // 0.
    int layerType = VFCL_ADD;
    if (type == VDataTypeRotation::DataType || type == VDataTypeLclRotation::DataType ||
        type == VDataTypeMatrixRotation::DataType)
        layerType = VFCL_EULER_XYZ;
    else if (type == VDataTypeScaling::DataType || type == VDataTypeLclScaling::DataType ||
             type == VDataTypeMatrixScaling::DataType || type == VDataTypeScalingUV::DataType)
        layerType = VFCL_MULT;

    VFCurveNode* root = VFCurveNodeCreate(name, type, layerType, 0);
    if (members > 1)
        for (int i = 0; i < members; ++i)
            root->Add(VFCurveNodeCreate(MemberName(i), static_cast<VDataType*>(nullptr), 0, 0));
    return root;
}
