#include "vqmtio/qmt5/SceneContentMove.h"

#include "base/core/VOwnedStrings.h"
#include "object/VQmtDocumentInfo.h"
#include "object/VQmtTakeInfo.h"
#include "scene/graph/VQmtGlobalCameraSettings.h"
#include "scene/graph/VQmtGlobalSettings.h"
#include "scene/graph/VQmtNode.h"
#include "scene/graph/VQmtScene.h"

#include <algorithm>
#include <iterator>
#include <string>
#include <vector>

void MoveReadSceneContent(VQmtSdkManager& manager, VQmtScene& from, VQmtScene& to)
{
    std::vector<VQmtTakeInfo> takeInfos;
    {
        VOwnedStrings takes;
        from.FillTakeNameArray(takes.Strings());
        for (int i = 0; i < takes.GetCount(); ++i) {
            if (const VQmtTakeInfo* info = from.GetTakeInfo(takes[i]))
                takeInfos.push_back(*info);
        }
    }
    to.Clear();
    // Clearing takes the producer cameras of the target: those read come
    // over into new ones.
    VQmtGlobalCameraSettings* fromCameras = from.GetGlobalCameraSettings();
    VQmtGlobalCameraSettings* toCameras = to.GetGlobalCameraSettings();
    if (fromCameras != nullptr && toCameras != nullptr && fromCameras->GetCameraProducerPerspective() != nullptr &&
        toCameras->GetCameraProducerPerspective() == nullptr)
        toCameras->CreateProducerCameras();
    to = from;
    if (const VQmtDocumentInfo* info = from.GetDocumentInfo()) {
        VQmtDocumentInfo* copy = VQmtDocumentInfo::Create(&manager, info->GetName());
        *copy = *info;
        to.SetDocumentInfo(copy);
    }
    VQmtNode* fromRoot = from.GetRootNode();
    VQmtNode* toRoot = to.GetRootNode();
    while (fromRoot != nullptr && toRoot != nullptr && fromRoot->GetChildCount() > 0)
        toRoot->AddChild(fromRoot->GetChild(0));

    // Every other member of the scene (nodes, attributes, poses, characters
    // and the rest) goes over with its connection to the scene.
    const VQmtObject* kept[] = {fromRoot, from.GetGlobalSettings(), from.GetDocumentInfo()};
    std::vector<VQmtObject*> members;
    VQmtProperty& root = from.GetRootProperty();
    for (VQmtObject* object : root.GetSrcObjects()) {
        if (object != nullptr && std::find(std::begin(kept), std::end(kept), object) == std::end(kept))
            members.push_back(object);
    }
    // Each member joins the target before it leaves the scene read, so that
    // a throw (out of memory) half-way leaves every member in a scene that
    // is destroyed with it, none with the manager alone; one that could not
    // join stays where it is.
    std::vector<char> joined(members.size(), 0);
    for (size_t i = 0; i < members.size(); ++i)
        joined[i] = to.GetRootProperty().ConnectSrcObject(members[i]) ? 1 : 0;
    for (size_t i = 0; i < members.size(); ++i) {
        if (joined[i] != 0)
            root.DisconnectSrcObject(members[i]);
    }
    for (const VQmtTakeInfo& info : takeInfos)
        to.SetTakeInfo(info);
    std::string take(from.GetCurrentTakeName() != nullptr ? from.GetCurrentTakeName() : "");
    if (!take.empty())
        to.SetCurrentTake(&take[0]);
}

