#include "vqmtio/qmt6/SceneAsMade.h"

#include "base/core/QmtSdkMemory.h"
#include "object/VQmtDocumentInfo.h"
#include "object/VQmtSdkManager.h"
#include "object/properties/VQmtProperty.h"
#include "scene/graph/VQmtGlobalCameraSettings.h"
#include "scene/graph/VQmtGlobalLightSettings.h"
#include "scene/graph/VQmtGlobalSettings.h"
#include "scene/graph/VQmtGlobalTimeSettings.h"
#include "scene/graph/VQmtNode.h"
#include "scene/graph/VQmtScene.h"
#include "vqmtio/qmt6/ObjectRecordFrame.h"

#include <cstring>
#include <new>

namespace {

bool SameText(const char* a, const char* b)
{
    return std::strcmp(a != nullptr ? a : "", b != nullptr ? b : "") == 0;
}

// Whether the two properties connect to as many objects and properties on
// either side.
bool SameConnectionCounts(const VQmtProperty& a, const VQmtProperty& b)
{
    return a.GetSrcObjectCount() == b.GetSrcObjectCount() && a.GetSrcPropertyCount() == b.GetSrcPropertyCount() &&
           a.GetDstObjectCount() == b.GetDstObjectCount() && a.GetDstPropertyCount() == b.GetDstPropertyCount();
}

// Whether one property is as the other: name, data type, flags, value,
// limits and connections. A value of a type that has no comparison (a
// compound) is taken as equal when neither side compares to itself (which
// a value that memory ran short for does not either: Holds sees to that).
bool SameProperty(const VQmtProperty& a, const VQmtProperty& b)
{
    if (!SameText(a.GetNameText(), b.GetNameText()) ||
        a.GetPropertyDataType().GetType() != b.GetPropertyDataType().GetType() ||
        a.GetPropertyHandle().GetFlags() != b.GetPropertyHandle().GetFlags() || !SameConnectionCounts(a, b) ||
        a.HasMinLimit() != b.HasMinLimit() || a.HasMaxLimit() != b.HasMaxLimit() ||
        a.GetMinLimit() != b.GetMinLimit() || a.GetMaxLimit() != b.GetMaxLimit())
        return false;
    return a.CompareValue(b) || (!a.CompareValue(a) && !b.CompareValue(b));
}

// Whether two runs of sibling properties, and the properties below them,
// are alike property by property. It allocates nothing (nesting is shallow):
// memory running short cannot make it skip a property.
bool SameSiblings(VQmtPropertyHandle a, VQmtPropertyHandle b)
{
    for (; a.Valid() && b.Valid(); a = a.GetSibling(), b = b.GetSibling()) {
        if (!SameProperty(VQmtProperty(a), VQmtProperty(b)) || !SameSiblings(a.GetChild(), b.GetChild()))
            return false;
    }
    return a.Valid() == b.Valid();
}

// Whether the two objects' property trees are alike, the objects' own
// connections left out.
bool SameProperties(const VQmtObject& a, const VQmtObject& b)
{
    return SameSiblings(a.GetRootProperty().GetPropertyHandle().GetChild(),
                        b.GetRootProperty().GetPropertyHandle().GetChild());
}

// Whether one object is as the other: stored flags, properties and its own
// connections.
bool SameObject(const VQmtObject& a, const VQmtObject& b)
{
    return (a.GetObjectFlags() & VQmtObject::ePersistentMask) == (b.GetObjectFlags() & VQmtObject::ePersistentMask) &&
           SameConnectionCounts(a.GetRootProperty(), b.GetRootProperty()) && SameProperties(a, b);
}

bool SameInfo(const VQmtDocumentInfo* a, const VQmtDocumentInfo* b)
{
    if (a == nullptr || b == nullptr)
        return a == b;
    return SameText(a->GetName(), b->GetName()) && a->mTitle == b->mTitle && a->mSubject == b->mSubject &&
           a->mAuthor == b->mAuthor && a->mKeywords == b->mKeywords && a->mRevision == b->mRevision &&
           a->mComment == b->mComment && (a->GetSceneThumbnail() == nullptr) == (b->GetSceneThumbnail() == nullptr) &&
           SameObject(*a, *b);
}

bool SameColor(const VQmtColor& a, const VQmtColor& b)
{
    return a.mRed == b.mRed && a.mGreen == b.mGreen && a.mBlue == b.mBlue && a.mAlpha == b.mAlpha;
}

bool SameLight(VQmtGlobalLightSettings& a, VQmtGlobalLightSettings& b)
{
    if (!SameColor(a.GetAmbientColor(), b.GetAmbientColor()) || a.GetFogEnable() != b.GetFogEnable() ||
        !SameColor(a.GetFogColor(), b.GetFogColor()) || a.GetFogMode() != b.GetFogMode() ||
        a.GetFogDensity() != b.GetFogDensity() || a.GetFogStart() != b.GetFogStart() ||
        a.GetFogEnd() != b.GetFogEnd() || a.GetShadowEnable() != b.GetShadowEnable() ||
        a.GetShadowIntensity() != b.GetShadowIntensity() || a.GetShadowPlaneCount() != b.GetShadowPlaneCount())
        return false;
    // A scene as made has no shadow plane: planes are not compared one by one.
    return a.GetShadowPlaneCount() == 0;
}

bool SameTime(const VQmtGlobalTimeSettings& a, const VQmtGlobalTimeSettings& b)
{
    VTimeSpan spanA;
    VTimeSpan spanB;
    a.GetTimelineDefautTimeSpan(spanA);
    b.GetTimelineDefautTimeSpan(spanB);
    return a.GetTimeMode() == b.GetTimeMode() && a.GetTimeProtocol() == b.GetTimeProtocol() &&
           a.GetSnapOnFrameMode() == b.GetSnapOnFrameMode() && spanA.GetStart() == spanB.GetStart() &&
           spanA.GetStop() == spanB.GetStop() && a.GetCurrentTimeMarker() == b.GetCurrentTimeMarker() &&
           a.GetTimeMarkerCount() == 0 && b.GetTimeMarkerCount() == 0;
}

bool SameCameras(const VQmtGlobalCameraSettings& a, const VQmtGlobalCameraSettings& b)
{
    using Producer = VQmtCamera* (VQmtGlobalCameraSettings::*)() const;
    for (const Producer producer :
         {&VQmtGlobalCameraSettings::GetCameraProducerPerspective, &VQmtGlobalCameraSettings::GetCameraProducerTop,
          &VQmtGlobalCameraSettings::GetCameraProducerBottom, &VQmtGlobalCameraSettings::GetCameraProducerFront,
          &VQmtGlobalCameraSettings::GetCameraProducerBack, &VQmtGlobalCameraSettings::GetCameraProducerRight,
          &VQmtGlobalCameraSettings::GetCameraProducerLeft}) {
        // A scene as made has no producer camera.
        if ((a.*producer)() != nullptr || (b.*producer)() != nullptr)
            return false;
    }
    return SameText(a.GetDefaultCamera(), b.GetDefaultCamera()) &&
           a.GetDefaultViewingMode() == b.GetDefaultViewingMode() && a.GetCameraSwitcher() == nullptr &&
           b.GetCameraSwitcher() == nullptr;
}

} // namespace

SceneAsMade::SceneAsMade(VQmtSdkManager& manager, const char* name) : mMade(nullptr)
{
    try {
        mMade = VQmtScene::Create(&manager, name);
    } catch (const std::bad_alloc&) {
        mMade = nullptr;
    }
}

SceneAsMade::~SceneAsMade()
{
    if (mMade != nullptr)
        mMade->Destroy();
}

bool SceneAsMade::IsScene(const VQmtDocument* document) const
{
    return mMade != nullptr && document == mMade;
}

bool SceneAsMade::RootNodeHolds(const VQmtNode& node, bool withChildren) const
{
    const VQmtNode* made = mMade->GetRootNode();
    if (made == nullptr || node.GetTakeNodeCount() != made->GetTakeNodeCount() ||
        (node.GetObjectFlags() & VQmtObject::ePersistentMask) !=
            (made->GetObjectFlags() & VQmtObject::ePersistentMask) ||
        !SameProperties(node, *made))
        return false;
    // The children are sources of the root node's own property: any other
    // source is something else connected to it.
    const VQmtProperty& own = node.GetRootProperty();
    const VQmtProperty& madeOwn = made->GetRootProperty();
    const int children = node.GetChildCount();
    if (children != 0 && !withChildren)
        return false;
    return own.GetSrcObjectCount() - children == madeOwn.GetSrcObjectCount() &&
           own.GetSrcPropertyCount() == madeOwn.GetSrcPropertyCount() &&
           own.GetDstObjectCount() == madeOwn.GetDstObjectCount() &&
           own.GetDstPropertyCount() == madeOwn.GetDstPropertyCount();
}

bool SceneAsMade::Holds(VQmtScene& scene) const
{
    // A value that could not be read for want of memory compares as
    // nothing: a look during which memory ran short holds nothing.
    const unsigned long failures = QmtSdkAllocationFailures();
    return Compares(scene) && QmtSdkAllocationFailures() == failures;
}

bool SceneAsMade::Compares(VQmtScene& scene) const
{
    if (mMade == nullptr || &scene == mMade || scene.GetClassId() != mMade->GetClassId() ||
        !SameText(scene.GetName(), mMade->GetName()) || !SameText(scene.GetInitialName(), mMade->GetInitialName()) ||
        !SameText(scene.GetCurrentTakeName(), mMade->GetCurrentTakeName()) || scene.GetTakeInfoCount() != 0 ||
        scene.GetTakeTimeWarpSetCount() != 0 || scene.GetPeripheral() != mMade->GetPeripheral() ||
        !SameObject(scene, *mMade))
        return false;
    // Its members are the root node and the global settings (and the
    // information, when it is one), as those of the scene made.
    const VQmtProperty& root = scene.GetRootProperty();
    VQmtNode* rootNode = scene.GetRootNode();
    VQmtGlobalSettings* settings = scene.GetGlobalSettings();
    const VQmtDocumentInfo* info = scene.GetDocumentInfo();
    for (int i = 0; i < root.GetSrcObjectCount(); ++i) {
        const VQmtObject* member = root.GetSrcObject(i);
        if (member != rootNode && member != settings && member != info)
            return false;
    }
    VQmtGlobalSettings* madeSettings = mMade->GetGlobalSettings();
    return rootNode != nullptr && RootNodeHolds(*rootNode, false) && settings != nullptr && madeSettings != nullptr &&
           settings->GetAxisSystem() == madeSettings->GetAxisSystem() && SameObject(*settings, *madeSettings) &&
           SameInfo(info, mMade->GetDocumentInfo()) && scene.GetGlobalLightSettings() != nullptr &&
           SameLight(*scene.GetGlobalLightSettings(), *mMade->GetGlobalLightSettings()) &&
           scene.GetGlobalTimeSettings() != nullptr &&
           SameTime(*scene.GetGlobalTimeSettings(), *mMade->GetGlobalTimeSettings()) &&
           scene.GetGlobalCameraSettings() != nullptr &&
           SameCameras(*scene.GetGlobalCameraSettings(), *mMade->GetGlobalCameraSettings());
}

bool SceneAsMade::KeepsItsFrame(VQmtScene& scene) const
{
    if (mMade == nullptr)
        return false;
    const VQmtProperty& root = scene.GetRootProperty();
    const VQmtProperty& madeRoot = mMade->GetRootProperty();
    const VQmtNode* rootNode = scene.GetRootNode();
    return root.GetSrcPropertyCount() == madeRoot.GetSrcPropertyCount() &&
           root.GetDstObjectCount() == madeRoot.GetDstObjectCount() &&
           root.GetDstPropertyCount() == madeRoot.GetDstPropertyCount() && SameProperties(scene, *mMade) &&
           rootNode != nullptr && RootNodeHolds(*rootNode, true);
}

void SceneAsMade::Restore(VQmtScene& scene) const
{
    if (mMade == nullptr)
        throw std::bad_alloc();
    scene.Clear();
    // Clearing leaves the camera settings at their defaults, which are not
    // those of a scene made, and the time line's span and current marker as
    // they were: the made scene's settings go across.
    if (scene.GetGlobalLightSettings() != nullptr && mMade->GetGlobalLightSettings() != nullptr)
        *scene.GetGlobalLightSettings() = *mMade->GetGlobalLightSettings();
    if (scene.GetGlobalCameraSettings() != nullptr && mMade->GetGlobalCameraSettings() != nullptr)
        *scene.GetGlobalCameraSettings() = *mMade->GetGlobalCameraSettings();
    if (VQmtGlobalTimeSettings* time = scene.GetGlobalTimeSettings()) {
        if (const VQmtGlobalTimeSettings* made = mMade->GetGlobalTimeSettings()) {
            *time = *made;
            VTimeSpan span;
            made->GetTimelineDefautTimeSpan(span);
            time->SetTimelineDefautTimeSpan(span);
        }
    }
    scene.SetInitialName(mMade->GetInitialName());
    scene.SetName(mMade->GetName());
    if (scene.GetDocumentInfo() == nullptr)
        ObjectRecordFrame::JoinDocumentInfo(
            scene, VQmtMadeObject<VQmtDocumentInfo>(VQmtDocumentInfo::Create(scene.GetQmtSdkManager(), "")));
    // The settings object, made anew by the clearing, or the information may
    // have found no memory.
    if (scene.GetDocumentInfo() == nullptr || scene.GetGlobalSettings() == nullptr)
        throw std::bad_alloc();
}
