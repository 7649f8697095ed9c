/*
 * Holds a scene's content as source objects connected to its root property and hands it out by
 * class. The Add, Remove, Get and Fill methods for objects are thin calls to a few shared helpers,
 * so range and null checks sit there. Light, camera and time settings are plain members owned by
 * the scene, while VQmtGlobalSettings is itself a connected source. Construct must run before the
 * scene is used, as the constructor leaves its pointers null. Time-warp sets are kept per take in
 * reference-counted records that assigned scenes share.
 */
#include "scene/graph/VQmtScene.h"

#include "animation/curvenode/VFCurveNode.h"
#include "object/VQmtTakeInfo.h"
#include "object/VQmtSdkManager.h"
#include "scene/characters/VQmtCharacter.h"
#include "scene/characters/VQmtCharacterPose.h"
#include "scene/characters/VQmtControlSetPlug.h"
#include "scene/geometry/VQmtGeometry.h"
#include "scene/geometry/VQmtNurbsSurface.h"
#include "scene/graph/VQmtGlobalCameraSettings.h"
#include "scene/graph/VQmtGlobalLightSettings.h"
#include "scene/graph/VQmtGlobalSettings.h"
#include "scene/graph/VQmtGlobalTimeSettings.h"
#include "scene/graph/VQmtNode.h"
#include "scene/graph/VQmtPose.h"
#include "scene/graph/VQmtTakeNodeContainer.h"
#include "scene/attributes/VQmtGenericNode.h"
#include "scene/shading/VQmtSurfaceMaterial.h"
#include "scene/shading/VQmtTexture.h"
#include "scene/assets/VQmtVideo.h"

#include <new>

QMT_OBJECT_IMPLEMENT(VQmtScene)

namespace {

const char* const kRootNodeName = "RootNode";
const char* const kGlobalSettingsName = "GlobalSettings";
const int kTimeWarpSetStep = 20;

// Whether an object made within the scene joined it: its connection may
// have found no memory, which leaves the object with the manager and the
// scene without it. One that did not join is given back.
bool Joined(VQmtObject* object)
{
    if (object == nullptr || object->GetRootProperty().GetDstObjectCount() > 0)
        return true;
    object->Destroy();
    return false;
}

// Gives null for a null object and for one of another class, so the getters need no check of their
// own.
template <class T>
T* As(VQmtObject* object)
{
    return dynamic_cast<T*>(object);
}

// T comes from the array the caller passes and selects the class to list. An object that fails the
// cast is skipped, so the array can be shorter than the count.
template <class T>
void FillFrom(const VQmtProperty& root, VArrayTemplate<T*>& array)
{
    array.Clear();
    const int count = root.GetSrcObjectCount(T::ClassId);
    for (int i = 0; i < count; ++i) {
        if (T* object = dynamic_cast<T*>(root.GetSrcObject(T::ClassId, i))) {
            array.Add(object);
        }
    }
}

// Looks through all attributes of the node, so a type also matches when it is not the first one.
bool HasAttributeOfType(const VQmtNode* node, VQmtNodeAttribute::EAttributeType type)
{
    const int count = node->GetNodeAttributeCount();
    for (int i = 0; i < count; ++i) {
        const VQmtNodeAttribute* attribute = node->GetNodeAttributeByIndex(i);
        if (attribute != nullptr && attribute->GetAttributeType() == type) {
            return true;
        }
    }
    return false;
}

// Pre-order walk with an explicit stack, so deep hierarchies cannot exhaust
// the call stack; a node met twice (a damaged hierarchy) is visited once.
void CollectTyped(VQmtNode* root, VQmtNodeAttribute::EAttributeType type, VArrayTemplate<VQmtNode*>& nodes)
{
    VArrayTemplate<VQmtNode*> pending;
    VArrayTemplate<VQmtNode*> visited;
    pending.Add(root);
    while (pending.GetCount() > 0) {
        VQmtNode* node = pending.RemoveLast();
        if (node == nullptr || visited.Find(node) >= 0) {
            continue;
        }
        visited.Add(node);
        if (HasAttributeOfType(node, type)) {
            nodes.Add(node);
        }
        // Pushed last to first, so the first child is popped next: for children A and B the order
        // is A, everything below A, then B.
        for (int i = node->GetChildCount(false) - 1; i >= 0; --i) {
            pending.Add(node->GetChild(i));
        }
    }
}

} // namespace

// The time-warp set of one take, shared by the scenes that were assigned
// from each other.
struct VQmtScene::TimeWarpSetRecord
{
    // The count starts at 1 for the scene that adds the set; operator= raises it for each further
    // scene.
    TimeWarpSetRecord() : mSet(kTimeWarpSetStep), mReferenceCount(1) {}

    // The set holds one reference on each curve node it maps to; a warp that
    // curves still use outlives the set until their last reference goes.
    ~TimeWarpSetRecord()
    {
        for (int i = 0; i < mSet.GetCount(); ++i) {
            VFCurveNode* node = reinterpret_cast<VFCurveNode*>(mSet.GetFromIndex(i));
            if (node != nullptr) {
                node->ReferenceRelease();
            }
        }
        mSet.Clear();
    }

    // A copy would release the same curve nodes a second time.
    TimeWarpSetRecord(const TimeWarpSetRecord&) = delete;
    TimeWarpSetRecord& operator=(const TimeWarpSetRecord&) = delete;

    VSet mSet;
    // The number of scene tables that hold this record. The scene whose release brings it to 0
    // deletes the record.
    int mReferenceCount;
};

VQmtScene::VQmtScene(VQmtSdkManager& manager, const char* name)
    : VQmtDocument(manager, name), mRootNode(nullptr), mGlobalLightSettings(nullptr), mGlobalCameraSettings(nullptr),
      mGlobalTimeSettings(nullptr), mTakeTimeWarpSets(kTimeWarpSetStep)
{
}

VQmtScene::~VQmtScene()
{
    // Destruct may have done this already; the second run then finds null pointers and a released
    // table. After a construction that threw, the settings made so far are freed here at the
    // latest.
    DeleteSettings();
    DecreaseTimeWarpSetReferencesAndUpdate(mTakeTimeWarpSets);
    mTakeTimeWarpSets.Clear();
}

// ---- Life cycle ----------------------------------------------------------------------------

void VQmtScene::Construct(const VQmtObject* from)
{
    // A source that is not a scene becomes null, and the new scene keeps its defaults.
    Construct(dynamic_cast<const VQmtScene*>(from));
}

void VQmtScene::Construct(const VQmtScene* from)
{
    VQmtDocument::Construct(static_cast<const VQmtObject*>(from));
    try {
        ConstructContents(from);
    } catch (...) {
        // The maker destroys a scene whose construction threw without its
        // sources: the root node and the global settings made here go
        // first, so that none stays with the manager.
        DestroySources(true);
        mRootNode = nullptr;
        throw;
    }
}

void VQmtScene::ConstructContents(const VQmtScene* from)
{
    // A scene is not made without its root node and its global settings.
    mRootNode = VQmtNode::Create(this, kRootNodeName);
    if (!Joined(mRootNode)) {
        // Joined has destroyed the node, so the pointer must not outlive it.
        mRootNode = nullptr;
        throw std::bad_alloc();
    }
    mGlobalLightSettings = new VQmtGlobalLightSettings();
    mGlobalCameraSettings = new VQmtGlobalCameraSettings(GetQmtSdkManager(), this);
    mGlobalTimeSettings = new VQmtGlobalTimeSettings();
    if (!Joined(VQmtGlobalSettings::Create(this, kGlobalSettingsName)))
        throw std::bad_alloc();

    // Only the settings are taken over here; the source's nodes, other objects and time-warp sets
    // are not.
    if (from != nullptr) {
        if (from->mGlobalLightSettings != nullptr) {
            *mGlobalLightSettings = *from->mGlobalLightSettings;
        }
        if (from->mGlobalCameraSettings != nullptr) {
            *mGlobalCameraSettings = *from->mGlobalCameraSettings;
        }
        if (from->mGlobalTimeSettings != nullptr) {
            *mGlobalTimeSettings = *from->mGlobalTimeSettings;
        }
        VQmtGlobalSettings* settings = GetGlobalSettings();
        const VQmtGlobalSettings* fromSettings = from->GetGlobalSettings();
        if (settings != nullptr && fromSettings != nullptr) {
            *settings = *fromSettings;
        }
    }
}

void VQmtScene::DeleteSettings()
{
    // Nulling each pointer makes a repeated call harmless, which matters as both Destruct and the
    // destructor call this.
    delete mGlobalLightSettings;
    mGlobalLightSettings = nullptr;
    delete mGlobalCameraSettings;
    mGlobalCameraSettings = nullptr;
    delete mGlobalTimeSettings;
    mGlobalTimeSettings = nullptr;
}

void VQmtScene::Clear()
{
    VQmtProperty& root = GetRootProperty();
    if (mRootNode != nullptr) {
        // Disconnected so that DestroySources does not reach it: the same root node serves the
        // cleared scene, and pointers from GetRootNode stay valid.
        root.DisconnectSrcObject(mRootNode);
    }
    if (mGlobalCameraSettings != nullptr) {
        mGlobalCameraSettings->DestroyProducerCameras();
        mGlobalCameraSettings->RestoreDefaultSettings();
    }

    // Every source goes, the global settings object included.
    DestroySources(true);

    if (mRootNode != nullptr) {
        root.ConnectSrcObject(mRootNode);
        // Cuts the root node's takes back to the first one, starting from the last. The break ends
        // the loop when a take node refuses to go, since the count would not change any more.
        while (mRootNode->GetTakeNodeCount() > 1) {
            if (!mRootNode->RemoveTakeNode(mRootNode->GetTakeNodeCount() - 1)) {
                break;
            }
        }
    }
    if (mGlobalLightSettings != nullptr) {
        mGlobalLightSettings->RestoreDefaultSettings();
    }
    if (mGlobalTimeSettings != nullptr) {
        mGlobalTimeSettings->RestoreDefaultSettings();
    }
    // The old object went with the sources. If the new one cannot join, GetGlobalSettings returns
    // null, which ConstructContents and operator= test for.
    Joined(VQmtGlobalSettings::Create(this, kGlobalSettingsName));

    // The curve nodes of the time warps were used by the takes destroyed
    // above: the sets go with them.
    DecreaseTimeWarpSetReferencesAndUpdate(mTakeTimeWarpSets);

    ResetCurrentTakeName();
    ClearTakeInfos();
    VQmtDocument::Clear();
}

// The flag is passed on as both arguments of Destroy: Clear and a failed construction set it,
// Destruct does not.
void VQmtScene::DestroySources(bool recursive)
{
    // Destroying an object disconnects it, so the first source changes on
    // every pass.
    VQmtProperty& root = GetRootProperty();
    while (VQmtObject* object = root.GetSrcObjectCount() > 0 ? root.GetSrcObject(0) : nullptr) {
        object->Destroy(recursive, recursive);
    }
}

void VQmtScene::Destruct(bool recursive, bool dependents)
{
    DeleteSettings();
    DecreaseTimeWarpSetReferencesAndUpdate(mTakeTimeWarpSets);

    // Without recursive the sources are not destroyed here, yet mRootNode is dropped either way.
    if (recursive) {
        DestroySources(false);
    }
    mRootNode = nullptr;
    VQmtDocument::Destruct(recursive, dependents);
}

int VQmtScene::Compare(VQmtObject* other, eQmtCompare mode)
{
    VQmtDocument::Compare(other, mode);
    return 0;
}

VQmtObject* VQmtScene::Clone(VQmtObject* container, ECloneType type) const
{
    VQmtScene* clone = nullptr;
    // A full clone is a new scene with its own root node that takes over settings and shared
    // time-warp sets through operator=; nodes, materials and other sources are not copied by it.
    // Clone types other than these two give null, and a null container leaves the clone
    // unconnected.
    if (type == eReferenceClone) {
        clone = CreateForClone(GetQmtSdkManager(), "", this);
    } else if (type == eFullClone) {
        clone = Create(GetQmtSdkManager(), "");
        if (clone != nullptr) {
            *clone = *this;
        }
    }
    if (clone != nullptr && container != nullptr) {
        container->GetRootProperty().ConnectSrcObject(clone);
    }
    return clone;
}

VQmtScene& VQmtScene::operator=(const VQmtScene& other)
{
    // Without this test a scene assigned to itself would release its time-warp sets below before
    // copying them.
    if (&other == this) {
        return *this;
    }
    if (mGlobalLightSettings != nullptr && other.mGlobalLightSettings != nullptr) {
        *mGlobalLightSettings = *other.mGlobalLightSettings;
    }
    if (mGlobalCameraSettings != nullptr && other.mGlobalCameraSettings != nullptr) {
        *mGlobalCameraSettings = *other.mGlobalCameraSettings;
    }
    if (mGlobalTimeSettings != nullptr && other.mGlobalTimeSettings != nullptr) {
        *mGlobalTimeSettings = *other.mGlobalTimeSettings;
    }
    VQmtGlobalSettings* settings = GetGlobalSettings();
    const VQmtGlobalSettings* otherSettings = other.GetGlobalSettings();
    if (settings != nullptr && otherSettings != nullptr) {
        *settings = *otherSettings;
    }

    // Old entries go first, which frees the table for the take names of the other scene. A record
    // both scenes already share survives: its count goes from 2 to 1 here and back to 2 below.
    DecreaseTimeWarpSetReferencesAndUpdate(mTakeTimeWarpSets);
    for (int i = 0; i < other.mTakeTimeWarpSets.GetCount(); ++i) {
        const char* takeName = nullptr;
        TimeWarpSetRecord* record =
            reinterpret_cast<TimeWarpSetRecord*>(other.mTakeTimeWarpSets.GetFromIndex(i, &takeName));
        if (record == nullptr || takeName == nullptr) {
            continue;
        }
        // Counted only when the table took the entry; a count without an entry would never be
        // released, and the record would never be deleted.
        if (mTakeTimeWarpSets.Add(takeName, reinterpret_cast<uintptr_t>(record))) {
            ++record->mReferenceCount;
        }
    }
    return *this;
}

// ---- Settings ------------------------------------------------------------------------------

VQmtNode* VQmtScene::GetRootNode() const
{
    return mRootNode;
}

VQmtGlobalLightSettings* VQmtScene::GetGlobalLightSettings() const
{
    return mGlobalLightSettings;
}

VQmtGlobalCameraSettings* VQmtScene::GetGlobalCameraSettings() const
{
    return mGlobalCameraSettings;
}

VQmtGlobalTimeSettings* VQmtScene::GetGlobalTimeSettings() const
{
    return mGlobalTimeSettings;
}

VQmtGlobalSettings* VQmtScene::GetGlobalSettings()
{
    // Looked up on each call, so the result is right even after Clear has replaced the object; a
    // pointer fetched before Clear is not. Null when the scene has none.
    return As<VQmtGlobalSettings>(ObjectOf(VQmtGlobalSettings::ClassId, 0));
}

const VQmtGlobalSettings* VQmtScene::GetGlobalSettings() const
{
    return As<VQmtGlobalSettings>(ObjectOf(VQmtGlobalSettings::ClassId, 0));
}

// ---- List helpers --------------------------------------------------------------------------

bool VQmtScene::ConnectSource(VQmtObject* object)
{
    // A null object is refused with false, which covers the Add methods for objects below.
    return object != nullptr && GetRootProperty().ConnectSrcObject(object);
}

bool VQmtScene::DisconnectSource(VQmtObject* object)
{
    // Only breaks the connection: the object is not destroyed, so after a Remove method the caller
    // still has to deal with it.
    return object != nullptr && GetRootProperty().DisconnectSrcObject(object);
}

int VQmtScene::CountOf(const kQmtClassId& id) const
{
    return GetRootProperty().GetSrcObjectCount(id);
}

VQmtObject* VQmtScene::ObjectOf(const kQmtClassId& id, int index) const
{
    // The index counts the objects of this class alone, from 0 to CountOf(id) - 1. This check
    // makes the indexed getters below return null for a wrong index.
    if (index < 0 || index >= CountOf(id)) {
        return nullptr;
    }
    return GetRootProperty().GetSrcObject(id, index);
}

VQmtObject* VQmtScene::ObjectNamed(const kQmtClassId& id, const char* name) const
{
    if (name == nullptr) {
        return nullptr;
    }
    return GetRootProperty().FindSrcObject(id, name, 0);
}

void VQmtScene::DestroySourceAt(const kQmtClassId& id, int index)
{
    // A wrong index does nothing. Once an object is destroyed, those of the same class behind it
    // move down by one, so stored indices above it no longer fit.
    if (VQmtObject* object = ObjectOf(id, index)) {
        object->Destroy(false, false);
    }
}

// For objects made with the manager, which are not in the scene until connected here. One that
// cannot be connected is destroyed, or it would stay with the manager unused. A new source comes
// last in its class, so with two characters present a third gets index 2. -1 stands for a failure
// of either step.
int VQmtScene::ConnectCreated(VQmtObject* object, const kQmtClassId& id)
{
    if (object == nullptr) {
        return -1;
    }
    if (!ConnectSource(object)) {
        object->Destroy(false, false);
        return -1;
    }
    return CountOf(id) - 1;
}

// ---- Materials -----------------------------------------------------------------------------

bool VQmtScene::AddMaterial(VQmtSurfaceMaterial* material)
{
    return ConnectSource(material);
}

bool VQmtScene::RemoveMaterial(VQmtSurfaceMaterial* material)
{
    return DisconnectSource(material);
}

int VQmtScene::GetMaterialCount() const
{
    return CountOf(VQmtSurfaceMaterial::ClassId);
}

VQmtSurfaceMaterial* VQmtScene::GetMaterial(int index) const
{
    return As<VQmtSurfaceMaterial>(ObjectOf(VQmtSurfaceMaterial::ClassId, index));
}

VQmtSurfaceMaterial* VQmtScene::GetMaterial(const char* name) const
{
    return As<VQmtSurfaceMaterial>(ObjectNamed(VQmtSurfaceMaterial::ClassId, name));
}

void VQmtScene::FillMaterialArray(VArrayTemplate<VQmtSurfaceMaterial*>& materials) const
{
    FillFrom(GetRootProperty(), materials);
}

// ---- Textures ------------------------------------------------------------------------------

bool VQmtScene::AddTexture(VQmtTexture* texture)
{
    return ConnectSource(texture);
}

bool VQmtScene::RemoveTexture(VQmtTexture* texture)
{
    return DisconnectSource(texture);
}

int VQmtScene::GetTextureCount() const
{
    return CountOf(VQmtTexture::ClassId);
}

VQmtTexture* VQmtScene::GetTexture(int index) const
{
    return As<VQmtTexture>(ObjectOf(VQmtTexture::ClassId, index));
}

VQmtTexture* VQmtScene::GetTexture(const char* name) const
{
    return As<VQmtTexture>(ObjectNamed(VQmtTexture::ClassId, name));
}

void VQmtScene::FillTextureArray(VArrayTemplate<VQmtTexture*>& textures) const
{
    FillFrom(GetRootProperty(), textures);
}

// ---- Nodes ---------------------------------------------------------------------------------

bool VQmtScene::AddNode(VQmtNode* node)
{
    return ConnectSource(node);
}

bool VQmtScene::RemoveNode(VQmtNode* node)
{
    return DisconnectSource(node);
}

int VQmtScene::GetNodeCount() const
{
    // The root node is connected to the scene as well, so it is counted here and GetNode can
    // return it.
    return CountOf(VQmtNode::ClassId);
}

VQmtNode* VQmtScene::GetNode(int index) const
{
    return As<VQmtNode>(ObjectOf(VQmtNode::ClassId, index));
}

VQmtNode* VQmtScene::FindNodeByName(const VString& name) const
{
    // Goes through the nodes connected to the scene in their order and returns the first whose
    // whole name is equal; the hierarchy plays no part.
    const int count = GetNodeCount();
    for (int i = 0; i < count; ++i) {
        VQmtNode* node = GetNode(i);
        if (node != nullptr && name == VString(node->GetName())) {
            return node;
        }
    }
    return nullptr;
}

void VQmtScene::FillNodeArray(VArrayTemplate<VQmtNode*>& nodes) const
{
    FillFrom(GetRootProperty(), nodes);
}

void VQmtScene::FillNodeArray(VArrayTemplate<VQmtNode*>& nodes, VQmtNodeAttribute::EAttributeType type,
                              bool recursive) const
{
    // Cleared up front, so a recursive call on a scene without a root node gives an empty array
    // rather than the caller's old content.
    nodes.Clear();
    // The two ways can give different results: recursive follows the children from the root node,
    // the other takes the nodes connected to the scene, wherever they sit in the hierarchy.
    if (recursive) {
        if (mRootNode != nullptr) {
            CollectTyped(mRootNode, type, nodes);
        }
        return;
    }
    const int count = GetNodeCount();
    for (int i = 0; i < count; ++i) {
        VQmtNode* node = GetNode(i);
        if (node != nullptr && HasAttributeOfType(node, type)) {
            nodes.Add(node);
        }
    }
}

// ---- Geometries, videos, take-node containers, generic nodes -------------------------------

bool VQmtScene::AddGeometry(VQmtGeometry* geometry)
{
    return ConnectSource(geometry);
}

bool VQmtScene::RemoveGeometry(VQmtGeometry* geometry)
{
    return DisconnectSource(geometry);
}

int VQmtScene::GetGeometryCount() const
{
    return CountOf(VQmtGeometry::ClassId);
}

VQmtGeometry* VQmtScene::GetGeometry(int index) const
{
    return As<VQmtGeometry>(ObjectOf(VQmtGeometry::ClassId, index));
}

bool VQmtScene::AddVideo(VQmtVideo* video)
{
    return ConnectSource(video);
}

bool VQmtScene::RemoveVideo(VQmtVideo* video)
{
    return DisconnectSource(video);
}

int VQmtScene::GetVideoCount() const
{
    return CountOf(VQmtVideo::ClassId);
}

VQmtVideo* VQmtScene::GetVideo(int index) const
{
    return As<VQmtVideo>(ObjectOf(VQmtVideo::ClassId, index));
}

bool VQmtScene::AddTakeNodeContainer(VQmtTakeNodeContainer* container)
{
    return ConnectSource(container);
}

bool VQmtScene::RemoveTakeNodeContainer(VQmtTakeNodeContainer* container)
{
    return DisconnectSource(container);
}

int VQmtScene::GetTakeNodeContainerCount() const
{
    return CountOf(VQmtTakeNodeContainer::ClassId);
}

VQmtTakeNodeContainer* VQmtScene::GetTakeNodeContainer(int index) const
{
    return As<VQmtTakeNodeContainer>(ObjectOf(VQmtTakeNodeContainer::ClassId, index));
}

bool VQmtScene::AddGenericNode(VQmtGenericNode* node)
{
    return ConnectSource(node);
}

bool VQmtScene::RemoveGenericNode(VQmtGenericNode* node)
{
    return DisconnectSource(node);
}

int VQmtScene::GetGenericNodeCount() const
{
    return CountOf(VQmtGenericNode::ClassId);
}

VQmtGenericNode* VQmtScene::GetGenericNode(int index) const
{
    return As<VQmtGenericNode>(ObjectOf(VQmtGenericNode::ClassId, index));
}

VQmtGenericNode* VQmtScene::GetGenericNode(const char* name) const
{
    return As<VQmtGenericNode>(ObjectNamed(VQmtGenericNode::ClassId, name));
}

// ---- Characters ----------------------------------------------------------------------------

int VQmtScene::CreateCharacter(const char* name)
{
    // Unlike the Add methods, this makes the object itself. The index returned is the one
    // GetCharacter takes, and it holds until a character with a lower index goes.
    return ConnectCreated(VQmtCharacter::Create(GetQmtSdkManager(), name), VQmtCharacter::ClassId);
}

void VQmtScene::DestroyCharacter(int index)
{
    // Destroys rather than disconnects, so pointers to the character are invalid afterwards.
    DestroySourceAt(VQmtCharacter::ClassId, index);
}

int VQmtScene::GetCharacterCount() const
{
    return CountOf(VQmtCharacter::ClassId);
}

VQmtCharacter* VQmtScene::GetCharacter(int index) const
{
    return As<VQmtCharacter>(ObjectOf(VQmtCharacter::ClassId, index));
}

int VQmtScene::CreateControlSetPlug(const char* name)
{
    return ConnectCreated(VQmtControlSetPlug::Create(GetQmtSdkManager(), name), VQmtControlSetPlug::ClassId);
}

void VQmtScene::DestroyControlSetPlug(int index)
{
    DestroySourceAt(VQmtControlSetPlug::ClassId, index);
}

int VQmtScene::GetControlSetPlugCount() const
{
    return CountOf(VQmtControlSetPlug::ClassId);
}

VQmtControlSetPlug* VQmtScene::GetControlSetPlug(int index) const
{
    return As<VQmtControlSetPlug>(ObjectOf(VQmtControlSetPlug::ClassId, index));
}

int VQmtScene::CreateCharacterPose(const char* name)
{
    return ConnectCreated(VQmtCharacterPose::Create(GetQmtSdkManager(), name), VQmtCharacterPose::ClassId);
}

void VQmtScene::DestroyCharacterPose(int index)
{
    DestroySourceAt(VQmtCharacterPose::ClassId, index);
}

int VQmtScene::GetCharacterPoseCount() const
{
    return CountOf(VQmtCharacterPose::ClassId);
}

VQmtCharacterPose* VQmtScene::GetCharacterPose(int index) const
{
    return As<VQmtCharacterPose>(ObjectOf(VQmtCharacterPose::ClassId, index));
}

// ---- Poses ---------------------------------------------------------------------------------

bool VQmtScene::AddPose(VQmtPose* pose)
{
    return ConnectSource(pose);
}

bool VQmtScene::RemovePose(VQmtPose* pose)
{
    return DisconnectSource(pose);
}

bool VQmtScene::RemovePose(int index)
{
    // GetPose turns a wrong index into null, and the result is then false. The pose is only
    // disconnected, and the poses after it move down by one.
    VQmtPose* pose = GetPose(index);
    return pose != nullptr && DisconnectSource(pose);
}

int VQmtScene::GetPoseCount() const
{
    return CountOf(VQmtPose::ClassId);
}

VQmtPose* VQmtScene::GetPose(int index) const
{
    return As<VQmtPose>(ObjectOf(VQmtPose::ClassId, index));
}

void VQmtScene::FillPoseArray(VArrayTemplate<VQmtPose*>& poses) const
{
    FillFrom(GetRootProperty(), poses);
}

// ---- Curves on surfaces ----------------------------------------------------------------------

int VQmtScene::GetCurveOnSurfaceCount() const
{
    int total = 0;
    const int count = CountOf(VQmtNurbsSurface::ClassId);
    // Sums over the NURBS surfaces connected to the scene: two of them with 3 and 1 curves give 4.
    for (int i = 0; i < count; ++i) {
        if (VQmtNurbsSurface* surface = As<VQmtNurbsSurface>(ObjectOf(VQmtNurbsSurface::ClassId, i))) {
            total += surface->GetCurveOnSurfaceCount();
        }
    }
    return total;
}

// ---- Take time-warp sets -------------------------------------------------------------------

VSet* VQmtScene::AddTakeTimeWarpSet(const char* takeName)
{
    if (takeName == nullptr) {
        return nullptr;
    }
    // The record is made before the table is asked, so a refused entry has to delete it. Being
    // empty, it releases no curve node then.
    TimeWarpSetRecord* record = new TimeWarpSetRecord();
    if (!mTakeTimeWarpSets.Add(takeName, reinterpret_cast<uintptr_t>(record))) {
        delete record;
        return nullptr;
    }
    // The set belongs to the record, not to the caller. Each curve node put into it must bring one
    // reference, as the record's destructor releases one per entry.
    return &record->mSet;
}

VSet* VQmtScene::GetTakeTimeWarpSet(const char* takeName) const
{
    if (takeName == nullptr) {
        return nullptr;
    }
    // Null for a take without a set. The set may be shared with scenes assigned from this one, so
    // a change through the pointer shows in all of them.
    TimeWarpSetRecord* record = reinterpret_cast<TimeWarpSetRecord*>(mTakeTimeWarpSets.Get(takeName));
    return record != nullptr ? &record->mSet : nullptr;
}

int VQmtScene::GetTakeTimeWarpSetCount() const
{
    return mTakeTimeWarpSets.GetCount();
}

void VQmtScene::DecreaseTimeWarpSetReferencesAndUpdate(VCharPtrSet& sets)
{
    int i = 0;
    while (i < sets.GetCount()) {
        TimeWarpSetRecord* record = reinterpret_cast<TimeWarpSetRecord*>(sets.GetFromIndex(i));
        // An entry without a record is stepped over and stays. The index moves only then, since
        // removing an entry brings the next one to the same index.
        if (record == nullptr) {
            ++i;
            continue;
        }
        // The entry leaves this table whatever the count: a scene that kept
        // an entry it no longer counts in would release it a second time.
        if (--record->mReferenceCount <= 0) {
            // A record shared by two scenes drops from 2 to 1 and lives on; the release by the
            // second scene takes it to 0 and deletes it, along with its references on the curve
            // nodes.
            delete record;
        }
        sets.RemoveFromIndex(i);
    }
    if (sets.GetCount() == 0) {
        sets.Clear();
    }
}
