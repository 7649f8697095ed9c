#include "vqmtio/qmt7/Qmt7SceneConnections.h"

#include "object/VQmtDocument.h"
#include "scene/assets/VQmtVideo.h"
#include "scene/geometry/VQmtGeometry.h"
#include "scene/graph/VQmtNode.h"
#include "scene/graph/VQmtScene.h"
#include "scene/shading/VQmtTexture.h"

#include <algorithm>
#include <set>

namespace {

std::vector<VQmtObject*> Qmt7SourcesOf(VQmtObject& object)
{
    std::vector<VQmtObject*> sources;
    const VQmtProperty& root = object.GetRootProperty();
    for (int i = 0; i < root.GetSrcObjectCount(); ++i)
        sources.push_back(root.GetSrcObject(i));
    return sources;
}

} // namespace

Qmt7SceneConnections::Qmt7SceneConnections(VQmtDocument& document) : mDocument(document)
{
    mMembers = Qmt7SourcesOf(document);
    for (VQmtObject* member : mMembers) {
        if (member != nullptr && member != &document)
            mSources.push_back(Sources{member, Qmt7SourcesOf(*member)});
    }
    if (VQmtScene* scene = dynamic_cast<VQmtScene*>(&document)) {
        if (VQmtNode* root = scene->GetRootNode())
            mSources.push_back(Sources{root, Qmt7SourcesOf(*root)});
        std::set<VQmtLayerContainer*> geometries;
        for (int g = 0; g < scene->GetGeometryCount(); ++g)
            geometries.insert(scene->GetGeometry(g));
        geometries.erase(nullptr);
        for (int g = 0; g < scene->GetGeometryCount(); ++g) {
            VQmtGeometry* geometry = scene->GetGeometry(g);
            if (geometry == nullptr || !geometries.erase(geometry))
                continue;
            mLayers.emplace_back(*geometry);
            // A geometry that no node shows keeps no materials nor textures
            // in the file; taken out of its layers for the write, they stay
            // alive for the restore.
            if (geometry->GetRootProperty().GetDstObjectCount(VQmtNode::ClassId) == 0)
                mLayers.back().DetachMaterialsAndTextures();
        }
        scene->ConnectMaterials();
        scene->ConnectTextures();
    }
    for (VQmtObject* member : mMembers) {
        if (VQmtTexture* texture = dynamic_cast<VQmtTexture*>(member))
            mMediaNames.emplace_back(texture, VString(texture->GetMediaName() != nullptr ? texture->GetMediaName() : ""));
    }
    document.ConnectVideos();
}

Qmt7SceneConnections::~Qmt7SceneConnections()
{
    // Videos made for the write go first, with their connections.
    const std::vector<VQmtObject*> members = Qmt7SourcesOf(mDocument);
    for (auto it = members.rbegin(); it != members.rend(); ++it) {
        VQmtObject* member = *it;
        if (member != nullptr && member->Is(VQmtVideo::ClassId) &&
            std::find(mMembers.begin(), mMembers.end(), member) == mMembers.end())
            member->Destroy();
    }
    // The layers first: putting their materials back may connect them to
    // the node again, which the sources below then undo.
    for (auto it = mLayers.rbegin(); it != mLayers.rend(); ++it)
        it->Restore();
    // Sources that were connected for the write leave their objects again.
    for (const Sources& kept : mSources) {
        VQmtProperty& root = kept.mObject->GetRootProperty();
        const std::vector<VQmtObject*> now = Qmt7SourcesOf(*kept.mObject);
        if (now == kept.mSources)
            continue;
        for (VQmtObject* source : now) {
            // A source connected more than once goes as often.
            if (std::find(kept.mSources.begin(), kept.mSources.end(), source) != kept.mSources.end())
                continue;
            for (int guard = 0; guard < 64 && root.IsConnectedSrcObject(source); ++guard) {
                if (!root.DisconnectSrcObject(source))
                    break;
            }
        }
    }
    for (const auto& kept : mMediaNames) {
        const char* now = kept.first->GetMediaName();
        if (!(kept.second == (now != nullptr ? now : "")))
            kept.first->SetMediaName(kept.second);
    }
}
