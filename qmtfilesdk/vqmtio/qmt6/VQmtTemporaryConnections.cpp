#include "vqmtio/qmt6/VQmtTemporaryConnections.h"
#include "vqmtio/RestoreSteps.h"

#include "object/VQmtDocument.h"
#include "scene/assets/VQmtVideo.h"
#include "scene/geometry/VQmtGeometry.h"
#include "scene/graph/VQmtNode.h"
#include "scene/graph/VQmtScene.h"
#include "scene/shading/VQmtTexture.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <set>

namespace {

std::vector<VQmtObject*> SourcesOf(VQmtObject& object)
{
    std::vector<VQmtObject*> sources;
    const VQmtProperty& root = object.GetRootProperty();
    const int count = root.GetSrcObjectCount();
    sources.reserve(static_cast<size_t>(count > 0 ? count : 0));
    for (int i = 0; i < count; ++i)
        sources.push_back(root.GetSrcObject(i));
    return sources;
}

const char* Text(const char* text)
{
    return text != nullptr ? text : "";
}

bool SameText(const VString& kept, const char* now)
{
    return std::strcmp(kept, Text(now)) == 0;
}

} // namespace

VQmtTemporaryConnections::VQmtTemporaryConnections(VQmtDocument& document) : mDocument(document), mChanged(false)
{
    try {
        Connect();
    } catch (...) {
        // Stopped half-way (out of memory): what was done is undone.
        Restore();
        throw;
    }
}

VQmtTemporaryConnections::~VQmtTemporaryConnections()
{
    Restore();
}

void VQmtTemporaryConnections::Connect()
{
    // Everything that is put back is kept before anything changes.
    mMembers = SourcesOf(mDocument);
    for (VQmtObject* member : mMembers) {
        if (member != nullptr && member != &mDocument)
            mSources.push_back(Sources{member, SourcesOf(*member)});
        if (VQmtTexture* texture = dynamic_cast<VQmtTexture*>(member))
            mTextureNames.push_back(TextureNames{texture, VString(Text(texture->GetFileName())),
                                                 VString(Text(texture->GetRelativeFileName())),
                                                 VString(Text(texture->GetMediaName()))});
    }
    // Sorted, so that telling an added member from one that was there costs
    // a search, not a pass over every member.
    std::sort(mMembers.begin(), mMembers.end());
    // A name that could not be kept whole (out of memory) could not be put
    // back: nothing is changed then.
    for (const TextureNames& kept : mTextureNames) {
        if (!SameText(kept.mFileName, kept.mTexture->GetFileName()) ||
            !SameText(kept.mRelativeFileName, kept.mTexture->GetRelativeFileName()) ||
            !SameText(kept.mMediaName, kept.mTexture->GetMediaName()))
            throw std::bad_alloc();
    }
    VQmtScene* scene = dynamic_cast<VQmtScene*>(&mDocument);
    std::vector<VQmtGeometry*> hidden;
    if (scene != nullptr) {
        if (VQmtNode* root = scene->GetRootNode())
            mSources.push_back(Sources{root, SourcesOf(*root)});
        std::set<VQmtLayerContainer*> geometries;
        for (int g = 0; g < scene->GetGeometryCount(); ++g)
            geometries.insert(scene->GetGeometry(g));
        geometries.erase(nullptr);
        mLayers.reserve(geometries.size());
        for (int g = 0; g < scene->GetGeometryCount(); ++g) {
            VQmtGeometry* geometry = scene->GetGeometry(g);
            if (geometry == nullptr || !geometries.erase(geometry))
                continue;
            mLayers.emplace_back(*geometry);
            if (geometry->GetRootProperty().GetDstObjectCount(VQmtNode::ClassId) == 0)
                hidden.push_back(geometry);
        }
    }

    mChanged = true;
    if (scene != nullptr) {
        // A geometry that no node shows keeps no materials nor textures in
        // the file; taken out of its layers for the write, they stay alive
        // for the restore.
        for (GeometryLayerSnapshot& layers : mLayers) {
            if (std::find(hidden.begin(), hidden.end(), &layers.GetGeometry()) != hidden.end())
                layers.DetachMaterialsAndTextures();
        }
        scene->ConnectMaterials();
        scene->ConnectTextures();
    }
    mDocument.ConnectVideos();
}

void VQmtTemporaryConnections::Restore()
{
    if (!mChanged)
        return;
    // Members added for the write go first: the videos made are destroyed
    // with their connections, the objects that the connecting passes
    // brought into the document leave it.
    RestoreSteps::RunToTheEnd([this] { RemoveMembersAdded(); });
    // The layers next: putting their materials back may connect them to
    // the node again, which the sources below then undo.
    for (auto it = mLayers.rbegin(); it != mLayers.rend(); ++it)
        RestoreSteps::RunToTheEnd([it] { it->Restore(); });
    RestoreSteps::RunToTheEnd([this] { DisconnectSourcesAdded(); });
    // A video made for a texture gives the texture its names; they come
    // back once the videos are gone.
    RestoreSteps::RunToTheEnd([this] { PutTextureNamesBack(); });
}

void VQmtTemporaryConnections::RemoveMembersAdded()
{
    VQmtProperty& root = mDocument.GetRootProperty();
    const std::vector<VQmtObject*> members = SourcesOf(mDocument);
    for (auto it = members.rbegin(); it != members.rend(); ++it) {
        VQmtObject* member = *it;
        if (member == nullptr || std::binary_search(mMembers.begin(), mMembers.end(), member))
            continue;
        if (member->Is(VQmtVideo::ClassId)) {
            // The video leaves the document and the textures it was made for,
            // with their notices, before it goes. A disconnection that finds
            // no memory changes neither side nor their views: a video still
            // connected is tried again.
            VQmtProperty& video = member->GetRootProperty();
            video.DisconnectAllDst();
            if (video.GetDstCount() != 0)
                throw std::bad_alloc();
            member->Destroy();
        } else
            root.DisconnectSrcObject(member);
    }
}

void VQmtTemporaryConnections::DisconnectSourcesAdded()
{
    for (const Sources& kept : mSources) {
        VQmtProperty& root = kept.mObject->GetRootProperty();
        const std::vector<VQmtObject*> now = SourcesOf(*kept.mObject);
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
}

void VQmtTemporaryConnections::PutTextureNamesBack()
{
    // A texture takes no empty file name: one it had none of stays.
    for (const TextureNames& kept : mTextureNames) {
        VQmtTexture& texture = *kept.mTexture;
        if (!SameText(kept.mFileName, texture.GetFileName()) && !kept.mFileName.IsEmpty())
            texture.SetFileName(kept.mFileName);
        if (!SameText(kept.mRelativeFileName, texture.GetRelativeFileName()) && !kept.mRelativeFileName.IsEmpty())
            texture.SetRelativeFileName(kept.mRelativeFileName);
        if (!SameText(kept.mMediaName, texture.GetMediaName()))
            texture.SetMediaName(kept.mMediaName);
    }
}
