// The "Takes" section: per take, the curves of every animated node,
// texture and material; and the lists of animated texture and material
// channels that the material and texture records name.
#include "vqmtio/qmt5/VQmtWriterQmt.h"

#include "animation/curvenode/VFCurveNode.h"
#include "animation/fcurve/VFCurve.h"
#include "animation/take/VQmtTakeNode.h"
#include "base/core/IProgress.h"
#include "base/core/VOwnedStrings.h"
#include "object/VQmtTakeInfo.h"
#include "scene/graph/VQmtGlobalCameraSettings.h"
#include "scene/graph/VQmtNode.h"
#include "scene/graph/VQmtNodeAttribute.h"
#include "scene/graph/VQmtNodeWalk.h"
#include "scene/graph/VQmtScene.h"
#include "scene/attributes/VQmtCameraSwitcher.h"
#include "scene/shading/VQmtSurfaceMaterial.h"
#include "scene/shading/VQmtTexture.h"
#include "vqmtio/VQmtExporter.h"
#include "vqmtio/fieldstream/VQmt.h"
#include "vqmtio/RestoreSteps.h"

#include <climits>
#include <string>
#include <new>

namespace {
bool ChannelAnimated(VQmtTakeNodeContainer& object, const char* channel, bool vector)
{
    if (!vector)
        return object.IsChannelAnimated(nullptr, const_cast<char*>(channel), static_cast<char*>(nullptr));
    for (const char* axis : {"X", "Y", "Z"}) {
        if (object.IsChannelAnimated(nullptr, const_cast<char*>(channel), const_cast<char*>(axis)))
            return true;
    }
    return false;
}

bool IsEmpty(const VTimeSpan& span)
{
    return span.GetStart().Get() == 0 && span.GetStop().Get() == 0;
}
} // namespace

void VQmtWriterQmt::FindAnimatedChannels(VQmtScene& scene)
{
    ClearAnimatedChannels();
    for (int i = 0; i < scene.GetTextureCount(); ++i) {
        VQmtTexture* texture = scene.GetTexture(i);
        if (texture == nullptr)
            continue;
        mAnimatedTextureChannels[texture] = {
            ChannelAnimated(*texture, "Translation", true), ChannelAnimated(*texture, "Rotation", true),
            ChannelAnimated(*texture, "Scaling", true), ChannelAnimated(*texture, "Alpha", false)};
    }
    for (int i = 0; i < scene.GetMaterialCount(); ++i) {
        VQmtSurfaceMaterial* material = scene.GetMaterial(i);
        if (material == nullptr)
            continue;
        mAnimatedMaterialChannels[material] = {
            ChannelAnimated(*material, "Ambient", true),      ChannelAnimated(*material, "Diffuse", true),
            ChannelAnimated(*material, "Specular", true),     ChannelAnimated(*material, "Emissive", true),
            ChannelAnimated(*material, "Opacity", false),     ChannelAnimated(*material, "Shininess", false),
            ChannelAnimated(*material, "Reflectivity", false)};
    }
}

void VQmtWriterQmt::ClearAnimatedChannels()
{
    mAnimatedTextureChannels.clear();
    mAnimatedMaterialChannels.clear();
}

void VQmtWriterQmt::ForceVFCurveNodesOnTRS(VQmtNode* root)
{
    // On a walk that keeps its path on the heap: the scene decides how deep
    // the hierarchy is.
    VQmtNodeWalk::PreOrder(root, [](VQmtNode* node) {
        node->LclTranslation.GetVFCurveNode(true, nullptr);
        node->LclRotation.GetVFCurveNode(true, nullptr);
        node->LclScaling.GetVFCurveNode(true, nullptr);
    });
}

bool VQmtWriterQmt::WriteAnimation(VQmtScene& scene)
{
    Comments("Takes and animation section");
    mStream->FieldWriteBegin("Takes");
    mStream->FieldWriteBlockBegin();
    const VString current(scene.GetCurrentTakeName());
    // The takes are made current one after the other while they are
    // written; the scene's current take is made current again however the
    // write ends, a throw included, and the write stops before it changes
    // anything when the take's name could not even be kept.
    const char* currentName = scene.GetCurrentTakeName();
    if (currentName != nullptr && currentName[0] != '\0' && current.IsEmpty())
        throw std::bad_alloc();
    struct CurrentTakeBack
    {
        VQmtScene& mScene;
        const VString& mTake;
        ~CurrentTakeBack()
        {
            if (!mTake.IsEmpty())
                RestoreSteps::RunToTheEnd([this] { mScene.SetCurrentTake(const_cast<char*>(mTake.Buffer())); });
        }
    } currentBack{scene, current};
    mStream->FieldWriteC("Current", current);
    VQmtNode* root = scene.GetRootNode();
    const VQmtGlobalCameraSettings* cameraSettings = scene.GetGlobalCameraSettings();
    VQmtCameraSwitcher* switcher = cameraSettings != nullptr ? cameraSettings->GetCameraSwitcher() : nullptr;
    VQmtNode* switcherNode = switcher != nullptr ? switcher->GetNode() : nullptr;

    VOwnedStrings names;
    scene.FillTakeNameArray(names.Strings());
    for (int t = 0; t < names.GetCount(); ++t) {
        const VString name = names[t];
        if (name == "Default")
            continue;
        VQmtTakeInfo* info = scene.GetTakeInfo(name);
        if (info == nullptr) {
            VQmtTakeInfo fresh;
            fresh.mName = name;
            scene.SetTakeInfo(fresh);
            info = scene.GetTakeInfo(name);
        }
        if (info == nullptr || !info->mSelect)
            continue;
        if (mExporter != nullptr)
            mExporter->ProgressUpdate(nullptr, (VString("Storing take ") + name).Buffer(), nullptr, 0.0f);
        mModelCount = 0;
        mModelTotal =
            (root != nullptr ? root->GetChildCount(true) : 0) + scene.GetTextureCount() + scene.GetMaterialCount();

        mStream->FieldWriteBegin("Take");
        mStream->FieldWriteC(name);
        mStream->FieldWriteBlockBegin();
        std::string fileName = name.Buffer();
        for (char& c : fileName) {
            if (c == ' ' || c == '\t')
                c = '_';
        }
        mStream->FieldWriteC("FileName", (fileName + ".tak").c_str());

        // A take without spans of its own gets the span of its own
        // animation; one without any animation, 0 to one second. Spans a
        // file gave hold, [0, 0] (a one-frame take at time 0) too.
        if (!info->mSpansGiven && (IsEmpty(info->mLocalTimeSpan) || IsEmpty(info->mReferenceTimeSpan))) {
            scene.SetCurrentTake(const_cast<char*>(name.Buffer()));
            VTime start(LLONG_MAX);
            VTime stop(LLONG_MIN + 1);
            if (switcherNode != nullptr)
                switcherNode->GetAnimationInterval(start, stop);
            if (root != nullptr)
                root->GetAnimationInterval(start, stop);
            if (stop.Get() < start.Get()) {
                start.Set(0);
                stop.SetTime(0, 0, 1, 0);
            }
            if (IsEmpty(info->mLocalTimeSpan))
                info->mLocalTimeSpan.Set(start, stop);
            if (IsEmpty(info->mReferenceTimeSpan))
                info->mReferenceTimeSpan.Set(start, stop);
        }
        mStream->FieldWriteBegin("LocalTime");
        mStream->FieldWriteTS(info->mLocalTimeSpan);
        mStream->FieldWriteEnd();
        mStream->FieldWriteBegin("ReferenceTime");
        mStream->FieldWriteTS(info->mReferenceTimeSpan);
        mStream->FieldWriteEnd();
        if (!info->mDescription.IsEmpty())
            mStream->FieldWriteC("Comments", info->mDescription);
        WriteThumbnail(info->GetTakeThumbnail());

        Comments("Models animation");
        if (switcherNode != nullptr)
            WriteTakeNode(*switcherNode, name, "Model", false);
        if (root != nullptr)
            WriteAnimation(*root, name);
        Comments("Textures animation");
        for (int i = 0; i < scene.GetTextureCount(); ++i) {
            if (mExporter != nullptr)
                mExporter->ProgressUpdate(nullptr, nullptr, nullptr,
                                          static_cast<float>(mModelTotal > 0 ? mModelCount * 100.0 / mModelTotal : 0));
            ++mModelCount;
            if (VQmtTexture* texture = scene.GetTexture(i))
                WriteTakeNode(*texture, name, "Texture", false);
        }
        Comments("Materials animation");
        for (int i = 0; i < scene.GetMaterialCount(); ++i) {
            if (mExporter != nullptr)
                mExporter->ProgressUpdate(nullptr, nullptr, nullptr,
                                          static_cast<float>(mModelTotal > 0 ? mModelCount * 100.0 / mModelTotal : 0));
            ++mModelCount;
            if (VQmtSurfaceMaterial* material = scene.GetMaterial(i))
                WriteTakeNode(*material, name, "Material", true);
        }
        mStream->FieldWriteBlockEnd();
        mStream->FieldWriteEnd();
        if (mProgress != nullptr)
            mProgress->UpdateSection(nullptr, nullptr);
    }
    mStream->FieldWriteBlockEnd();
    mStream->FieldWriteEnd();
    return true;
}

bool VQmtWriterQmt::WriteAnimation(VQmtNode& root, const char* takeName)
{
    // Every node below the root, parents first, on a walk that keeps its
    // path on the heap: a hierarchy may be as deep as its file.
    VQmtNodeWalk::PreOrder(&root, [this, &root, takeName](VQmtNode* node) {
        if (node != &root)
            WriteTakeNode(*node, takeName, "Model", false);
        if (mExporter != nullptr)
            mExporter->ProgressUpdate(nullptr, nullptr, nullptr,
                                      static_cast<float>(mModelTotal > 0 ? mModelCount * 100.0 / mModelTotal : 0));
        ++mModelCount;
    });
    return true;
}

bool VQmtWriterQmt::WriteTakeNode(VQmtTakeNodeContainer& object, const char* takeName, const char* recordName,
                                  bool material)
{
    if (!object.SetCurrentTakeNode(const_cast<char*>(takeName)))
        return false;
    mStream->FieldWriteBegin(recordName);
    mStream->FieldWriteC(object.GetNameWithNameSpacePrefix());
    mStream->FieldWriteBlockBegin();
    const double version = 1.1;
    mStream->FieldWriteDn("Version", &version, 1);
    VQmtTakeNode* take = object.GetCurrentTakeNode();
    if (object.GetCurrentTakeNodeIndex() != 0 && take != nullptr && take->GetVFCurveNode() != nullptr) {
        // Shininess is stored a hundredth of what the layout holds.
        VFCurve* shininess = material ? take->GetMaterialShininess() : nullptr;
        if (shininess != nullptr)
            shininess->KeyScaleValueAndTangeant(false, 100.0f);
        WriteTakeChannels(*take->GetVFCurveNode());
        if (shininess != nullptr)
            shininess->KeyScaleValueAndTangeant(false, 0.01f);
    }
    // The layout has no take block of a node attribute: the channels of a
    // camera, a light or another attribute without geometry (a light's
    // colour, a camera's focal length) follow the node's own, named by
    // their properties. The attribute's current take stays as it was.
    VQmtNode* node = dynamic_cast<VQmtNode*>(&object);
    VQmtNodeAttribute* attribute =
        node != nullptr && node->GetGeometry() == nullptr ? node->GetNodeAttribute() : nullptr;
    if (attribute != nullptr) {
        const int previous = attribute->GetCurrentTakeNodeIndex();
        if (attribute->SetCurrentTakeNode(const_cast<char*>(takeName)) && attribute->GetCurrentTakeNodeIndex() != 0) {
            VQmtTakeNode* own = attribute->GetCurrentTakeNode();
            if (own != nullptr && own->GetVFCurveNode() != nullptr)
                WriteTakeChannels(*own->GetVFCurveNode());
        }
        attribute->SetCurrentTakeNode(previous);
    }
    mStream->FieldWriteBlockEnd();
    mStream->FieldWriteEnd();
    return true;
}

void VQmtWriterQmt::WriteTakeChannels(VFCurveNode& root)
{
    for (int i = 0; i < root.GetCount(); ++i) {
        if (VFCurveNode* channel = root.Get(i))
            channel->QmtStore(mStream, false, true, true, "Channel", true, mStream->IsBeforeVersion6());
    }
}
