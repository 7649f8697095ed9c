/*
 * Sorts the nodes, materials, textures and videos of a walked tree into a met list and a duplicate
 * list per kind, by name. ApplyRecursive indexes the scene's names at the top of a walk, and
 * CheckNode then tests a node's own name and, through its geometry, its materials, textures and
 * videos. Each object is compared first and entered as met afterwards. One Kind record per object
 * type holds this state: arrays for the caller, name maps and pointer sets for lookup. The scene
 * indexes must be filled before the first check, because the comparison with the scene reads only
 * them.
 */
#include "scene/processing/VQmtNodeFinderDuplicateName.h"

#include "scene/assets/VQmtVideo.h"
#include "scene/attributes/VQmtGenericNode.h"
#include "scene/geometry/VQmtGeometry.h"
#include "scene/geometry/VQmtLayer.h"
#include "scene/geometry/VQmtLayerElementArrayTemplate.h"
#include "scene/geometry/VQmtLayerElementMaterial.h"
#include "scene/geometry/VQmtLayerElementTexture.h"
#include "scene/graph/VQmtNode.h"
#include "scene/graph/VQmtScene.h"
#include "scene/shading/VQmtSurfaceMaterial.h"
#include "scene/shading/VQmtTexture.h"

#include <cstring>
#include <type_traits>
#include <vector>

namespace {
// The texture channels, in checking order.
const VQmtLayerElement::ELayerElementType kTextureChannels[] = {
    VQmtLayerElement::eEmissiveTextures,    VQmtLayerElement::eEmissiveFactorTextures,
    VQmtLayerElement::eAmbientTextures,     VQmtLayerElement::eAmbientFactorTextures,
    VQmtLayerElement::eDiffuseTextures,     VQmtLayerElement::eDiffuseFactorTextures,
    VQmtLayerElement::eSpecularTextures,    VQmtLayerElement::eSpecularFactorTextures,
    VQmtLayerElement::eShininessTextures,   VQmtLayerElement::eBumpTextures,
    VQmtLayerElement::eTransparentTextures, VQmtLayerElement::eTransparencyFactorTextures,
    VQmtLayerElement::eReflectionTextures,  VQmtLayerElement::eReflectionFactorTextures,
};
} // namespace

template <class T>
void VQmtNodeFinderDuplicateName::Kind<T>::Meet(T* object)
{
    // The set decides whether the object is new, so a material reached through several nodes
    // stands once in mMet and enters the name index once. The array keeps the order of meeting,
    // which the set cannot give.
    if (mMetSet.insert(object).second) {
        mMet.Add(object);
        Enter(mMetNames, object);
    }
}

template <class T>
void VQmtNodeFinderDuplicateName::Kind<T>::AddDuplicate(T* object)
{
    // The same object can be found to repeat many times in a walk; only the first finding reaches
    // the array.
    if (mDuplicateSet.insert(object).second)
        mDuplicates.Add(object);
}

template <class T>
void VQmtNodeFinderDuplicateName::Kind<T>::Clear()
{
    // Arrays, indexes and sets describe the same objects and have to be emptied together: a set
    // left filled would make Meet skip an object that mMet no longer holds.
    mMet.Clear();
    mDuplicates.Clear();
    mMetNames.clear();
    mSceneNames.clear();
    mMetSet.clear();
    mDuplicateSet.clear();
}

// The list follows EState: node and generic node names are checked from the start, while
// materials, textures and videos wait for SetState.
VQmtNodeFinderDuplicateName::VQmtNodeFinderDuplicateName(VQmtScene* scene)
    : mStates{true, false, false, false, true}, mScene(scene)
{
}

VQmtNodeFinderDuplicateName::~VQmtNodeFinderDuplicateName()
{
    Reset();
}

void VQmtNodeFinderDuplicateName::SetState(int state, bool on)
{
    if (state >= 0 && state < eStateCount)
        mStates[state] = on;
}

bool VQmtNodeFinderDuplicateName::GetState(int state) const
{
    return state >= 0 && state < eStateCount && mStates[state];
}

// The states and the scene survive a reset, so the finder can be applied again with the same
// settings.
void VQmtNodeFinderDuplicateName::Reset()
{
    mNodes.Clear();
    mMaterials.Clear();
    mTextures.Clear();
    mVideos.Clear();
    mGenericNodes.Clear();
    VQmtNodeFinder::Reset();
}

// With A entered alone under a name, asking for A gives false and asking for B gives true. Once
// mSeveral is set, at least one holder differs from whichever object is asked about, so identity
// no longer matters.
bool VQmtNodeFinderDuplicateName::HoldsAnother(const NameIndex& index, const VQmtObject* object)
{
    const auto found = index.find(object->GetName());
    return found != index.end() && (found->second.mSeveral || found->second.mFirst != object);
}

void VQmtNodeFinderDuplicateName::Enter(NameIndex& index, const VQmtObject* object)
{
    // emplace leaves an existing entry alone, so mFirst stays the first object entered. Entering
    // A, A, B sets mSeveral only at B.
    const auto entry = index.emplace(object->GetName(), NameEntry{object, false});
    if (!entry.second && entry.first->second.mFirst != object)
        entry.first->second.mSeveral = true;
}

template <class T>
void VQmtNodeFinderDuplicateName::IndexSceneObjects(VQmtScene* scene, Kind<T>& kind)
{
    // Cleared before the null test, so that without a scene the index is empty and matches
    // nothing.
    kind.mSceneNames.clear();
    if (scene == nullptr)
        return;
    const VQmtProperty& objects = scene->GetRootProperty();
    for (int i = 0; i < objects.GetSrcObjectCount(T::ClassId); ++i) {
        if (const VQmtObject* object = objects.GetSrcObject(T::ClassId, i))
            Enter(kind.mSceneNames, object);
    }
}

void VQmtNodeFinderDuplicateName::ApplyRecursive(VQmtNode& node)
{
    // Only the applied node triggers the indexing; doing it for its descendants too would read the
    // whole scene again at each of them.
    if (&node == GetAppliedNode()) {
        // The scene is read once per walk.
        mNodes.mSceneNames.clear();
        VQmtNode* root = mScene != nullptr ? mScene->GetRootNode() : nullptr;
        if (root != nullptr) {
            // A stack of pending nodes replaces recursion, so a deep tree costs no call depth. The
            // root itself is not entered, so sharing its name makes no repeat. The visiting order
            // decides who becomes mFirst but not what HoldsAnother answers.
            std::vector<VQmtNode*> pending;
            for (int i = 0; i < root->GetChildCount(false); ++i)
                pending.push_back(root->GetChild(i));
            while (!pending.empty()) {
                VQmtNode* current = pending.back();
                pending.pop_back();
                if (current == nullptr)
                    continue;
                Enter(mNodes.mSceneNames, current);
                for (int i = 0; i < current->GetChildCount(false); ++i)
                    pending.push_back(current->GetChild(i));
            }
        }
        IndexSceneObjects(mScene, mMaterials);
        IndexSceneObjects(mScene, mTextures);
        IndexSceneObjects(mScene, mVideos);
        IndexSceneObjects(mScene, mGenericNodes);
    }
    VQmtNodeFinder::ApplyRecursive(node);
}

bool VQmtNodeFinderDuplicateName::CheckNode(VQmtNode& node)
{
    // Must be read before CheckNodeName, which may put the node into this very set; read
    // afterwards, it would be true for each repeated node and none would be found by name.
    const bool reportedBefore = mNodes.mDuplicateSet.count(&node) != 0;
    const bool a = CheckNodeName(node);
    bool b = false;
    bool c = false;
    if (node.GetNodeAttribute() != nullptr) {
        if (VQmtGeometry* geometry = node.GetGeometry()) {
            b = CheckMaterialName(geometry, &node);
            c = CheckTextureName(geometry);
            // The video check runs for its arrays only; its answer plays no part in whether the
            // node is found.
            CheckVideoName(geometry);
        }
    }
    // A node met again is found once.
    return ((a && !reportedBefore) || b || c);
}

bool VQmtNodeFinderDuplicateName::CheckNodeName(VQmtNode& node)
{
    // With the check off the node is still met, so the node array fills up and its name counts if
    // the check is switched on later.
    if (!mStates[eCheckNodeName]) {
        mNodes.Meet(&node);
        return false;
    }
    // If the scene holds A and B of one name, both are repeats, since each finds the other in the
    // scene index. Without a scene, B met after A is the repeat.
    const bool repeated = HoldsAnother(mNodes.mSceneNames, &node) || HoldsAnother(mNodes.mMetNames, &node);
    if (repeated)
        mNodes.AddDuplicate(&node);
    mNodes.Meet(&node);
    return repeated;
}

bool VQmtNodeFinderDuplicateName::CheckMaterialName(VQmtGeometry* geometry, VQmtNode* node)
{
    if (geometry == nullptr || node == nullptr || geometry->GetLayerCount() == 0)
        return false;
    bool result = false;
    // The layer's material element only decides whether to look; the materials themselves come
    // from the node. Several qualifying layers go through the same materials again, which Meet and
    // AddDuplicate keep single.
    for (int l = 0; l < geometry->GetLayerCount(); ++l) {
        const VQmtLayer* layer = geometry->GetLayer(l);
        const VQmtLayerElementMaterial* element = layer != nullptr ? layer->GetMaterials() : nullptr;
        if (element == nullptr || element->GetReferenceMode() == VQmtLayerElement::eIndex)
            continue;
        for (int j = 0; j < node->GetMaterialCount(); ++j) {
            VQmtSurfaceMaterial* material = node->GetMaterial(j);
            if (material == nullptr)
                continue;
            CheckRepeat(mMaterials, material, mStates[eCheckMaterialName], result);
        }
    }
    return result;
}

template <class T>
void VQmtNodeFinderDuplicateName::CheckRepeat(Kind<T>& kind, T* object, bool on, bool& result)
{
    // Once a repeat is found in a call, later objects of the call are still
    // compared with the scene, no longer with what the walk met.
    if (on) {
        // result carries over between the objects of one loop. If M1 and M2 both repeat names met
        // earlier but absent from the scene, M1 is filed and sets result, and M2 is only met.
        if (HoldsAnother(kind.mSceneNames, object)) {
            kind.AddDuplicate(object);
            result = true;
        } else if (!result) {
            result = HoldsAnother(kind.mMetNames, object);
            if (result)
                kind.AddDuplicate(object);
        }
    }
    kind.Meet(object);
}

template <class T>
bool VQmtNodeFinderDuplicateName::CheckTextureObjects(VQmtLayerElementTexture* element, Kind<T>& kind, bool on)
{
    if (element == nullptr || element->GetReferenceMode() == VQmtLayerElement::eIndex)
        return false;
    bool result = false;
    const VQmtLayerElementArrayTemplate<VQmtTexture*>& textures = element->GetDirectArray();
    for (int i = 0; i < textures.GetCount(); ++i) {
        VQmtTexture* texture = textures.GetAt(i);
        T* object = nullptr;
        // The branch not taken is discarded at compile time, so each assignment has to fit its own
        // T only. For videos a null texture must be skipped before its root property is read, and
        // just the first connected video counts.
        if constexpr (std::is_same<T, VQmtVideo>::value) {
            if (texture == nullptr)
                continue;
            const VQmtProperty& root = texture->GetRootProperty();
            object = root.GetSrcObjectCount(VQmtVideo::ClassId) > 0
                         ? static_cast<VQmtVideo*>(root.GetSrcObject(VQmtVideo::ClassId, 0))
                         : nullptr;
        } else {
            object = texture;
        }
        if (object == nullptr)
            continue;
        CheckRepeat(kind, object, on, result);
    }
    return result;
}

bool VQmtNodeFinderDuplicateName::CheckLayerElementTextureName(VQmtLayerElementTexture* element)
{
    return CheckTextureObjects(element, mTextures, mStates[eCheckTextureName]);
}

bool VQmtNodeFinderDuplicateName::CheckLayerElementVideoName(VQmtLayerElementTexture* element)
{
    return CheckTextureObjects(element, mVideos, mStates[eCheckVideoName]);
}

bool VQmtNodeFinderDuplicateName::CheckTextureChannels(VQmtGeometry* geometry, bool videos)
{
    if (geometry == nullptr || geometry->GetLayerCount() == 0)
        return false;
    bool result = false;
    for (int l = 0; l < geometry->GetLayerCount(); ++l) {
        VQmtLayer* layer = geometry->GetLayer(l);
        if (layer == nullptr)
            continue;
        // The loop goes on after a repeat so that later channels are still recorded. Each element
        // starts with a fresh result in CheckTextureObjects. A null element is allowed there and
        // gives false.
        for (VQmtLayerElement::ELayerElementType channel : kTextureChannels) {
            VQmtLayerElementTexture* element = layer->GetTextures(channel);
            if (videos ? CheckLayerElementVideoName(element) : CheckLayerElementTextureName(element))
                result = true;
        }
    }
    return result;
}

bool VQmtNodeFinderDuplicateName::CheckTextureName(VQmtGeometry* geometry)
{
    return CheckTextureChannels(geometry, false);
}

bool VQmtNodeFinderDuplicateName::CheckVideoName(VQmtGeometry* geometry)
{
    return CheckTextureChannels(geometry, true);
}

bool VQmtNodeFinderDuplicateName::CheckGenericNodeName(const char* name)
{
    if (name == nullptr || !mStates[eCheckGenericNodeName])
        return false;
    if (mScene != nullptr) {
        // Fills the index when no walk has done so yet; while it stays empty, each call reads the
        // scene again.
        if (mGenericNodes.mSceneNames.empty())
            IndexSceneObjects(mScene, mGenericNodes);
        const auto found = mGenericNodes.mSceneNames.find(name);
        if (found != mGenericNodes.mSceneNames.end()) {
            // The downcast rests on IndexSceneObjects, which enters into this index only objects
            // fetched under the class id of VQmtGenericNode.
            mGenericNodes.AddDuplicate(
                const_cast<VQmtGenericNode*>(static_cast<const VQmtGenericNode*>(found->second.mFirst)));
            return true;
        }
    }
    // Callers fill this array directly through GetGenericNodeArray, past Meet, so mMetNames knows
    // nothing of its entries and the array has to be searched itself.
    for (int i = 0; i < mGenericNodes.mMet.GetCount(); ++i) {
        VQmtGenericNode* generic = mGenericNodes.mMet.GetAt(i);
        if (generic != nullptr && std::strcmp(generic->GetName(), name) == 0) {
            mGenericNodes.AddDuplicate(generic);
            return true;
        }
    }
    return false;
}
