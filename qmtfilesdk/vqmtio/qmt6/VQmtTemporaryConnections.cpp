#include "vqmtio/qmt6/VQmtTemporaryConnections.h"

#include "object/VQmtDocument.h"
#include "scene/assets/VQmtVideo.h"
#include "scene/geometry/VQmtGeometry.h"
#include "scene/geometry/VQmtLayer.h"
#include "scene/geometry/VQmtLayerElementMaterial.h"
#include "scene/geometry/VQmtLayerElementTexture.h"
#include "scene/graph/VQmtNode.h"
#include "scene/graph/VQmtScene.h"
#include "scene/shading/VQmtMaterialConverter.h"
#include "scene/shading/VQmtTexture.h"

#include <set>
#include <utility>

namespace {
// The index values of an element, read in one piece.
std::vector<int> IndexValues(const VQmtLayerElementArrayTemplate<int>& array)
{
    const int count = array.GetCount();
    std::vector<int> values(static_cast<size_t>(count > 0 ? count : 0));
    const int read = values.empty() ? 0 : array.GetRange(0, count, values.data());
    values.resize(static_cast<size_t>(read));
    return values;
}

// The element's reference mode and index values, to be put back; the
// values are written again only where the write changed them.
template <class T>
std::function<void()> KeepElement(VQmtLayerElementTemplate<T>& element)
{
    const VQmtLayerElement::EReferenceMode reference = element.GetReferenceMode();
    std::vector<int> index = IndexValues(element.GetIndexArray());
    return [&element, reference, index = std::move(index)]() {
        if (element.GetReferenceMode() != reference)
            element.SetReferenceMode(reference);
        VQmtLayerElementArrayTemplate<int>& values = element.GetIndexArray();
        if (IndexValues(values) == index)
            return;
        values.Clear();
        for (int value : index)
            values.Add(value);
    };
}

std::set<VQmtObject*> SourcesOf(const VQmtObject& object)
{
    const std::vector<VQmtObject*> sources = object.GetRootProperty().GetSrcObjects();
    return std::set<VQmtObject*>(sources.begin(), sources.end());
}

// Disconnects the sources of the object that were not there before.
std::function<void()> KeepSources(VQmtObject& object)
{
    std::set<VQmtObject*> before = SourcesOf(object);
    return [&object, before = std::move(before)]() {
        VQmtProperty& root = object.GetRootProperty();
        const std::vector<VQmtObject*> sources = root.GetSrcObjects();
        for (auto it = sources.rbegin(); it != sources.rend(); ++it) {
            if (before.count(*it) == 0)
                root.DisconnectSrcObject(*it);
        }
    };
}
} // namespace

VQmtTemporaryConnections::VQmtTemporaryConnections(VQmtDocument& document, VQmtScene* scene)
{
    // Members added go last: clips made for the write are destroyed.
    std::set<VQmtObject*> members = SourcesOf(document);
    std::vector<std::function<void()>> keptSources;
    for (VQmtObject* member : members) {
        if (member != nullptr && (member->Is(VQmtNode::ClassId) || member->Is(VQmtTexture::ClassId)))
            keptSources.push_back(KeepSources(*member));
    }
    mUndo.push_back([&document, members = std::move(members)]() {
        VQmtProperty& root = document.GetRootProperty();
        std::vector<VQmtObject*> added;
        for (VQmtObject* object : root.GetSrcObjects()) {
            if (members.count(object) == 0)
                added.push_back(object);
        }
        for (VQmtObject* object : added) {
            root.DisconnectSrcObject(object);
            if (object != nullptr && object->Is(VQmtVideo::ClassId))
                object->Destroy();
        }
    });
    for (std::function<void()>& undo : keptSources)
        mUndo.push_back(std::move(undo));

    if (scene != nullptr) {
        for (int g = 0; g < scene->GetGeometryCount(); ++g) {
            VQmtGeometry* geometry = scene->GetGeometry(g);
            if (geometry == nullptr)
                continue;
            const bool shown = geometry->GetRootProperty().GetDstObjectCount(VQmtNode::ClassId) > 0;
            for (int i = 0; i < geometry->GetLayerCount(); ++i) {
                VQmtLayer* layer = geometry->GetLayer(i);
                if (layer == nullptr)
                    continue;
                if (VQmtLayerElementMaterial* materials = layer->GetMaterials()) {
                    if (shown) {
                        mUndo.push_back(KeepElement(*materials));
                    } else {
                        // Left out of the write, kept for the scene.
                        layer->SetMaterials(nullptr);
                        mUndo.push_back([layer, materials]() { layer->SetMaterials(materials); });
                    }
                }
                for (VQmtLayerElement::ELayerElementType type : VQmtMaterialConverter::sTextureTypes) {
                    VQmtLayerElementTexture* textures = layer->GetTextures(type);
                    if (textures == nullptr)
                        continue;
                    if (shown) {
                        mUndo.push_back(KeepElement(*textures));
                    } else {
                        layer->SetTextures(type, nullptr);
                        mUndo.push_back([layer, type, textures]() { layer->SetTextures(type, textures); });
                    }
                }
            }
        }
        scene->ConnectMaterials();
        scene->ConnectTextures();
    }
    // A clip made for a texture gives the texture its name as media name;
    // the names come back once the clips are gone, so they run last.
    std::vector<std::pair<VQmtTexture*, VString>> mediaNames;
    for (VQmtObject* member : document.GetRootProperty().GetSrcObjects()) {
        if (member != nullptr && member->Is(VQmtTexture::ClassId)) {
            VQmtTexture* texture = static_cast<VQmtTexture*>(member);
            mediaNames.emplace_back(texture, texture->GetMediaName());
        }
    }
    mUndo.insert(mUndo.begin(), [mediaNames = std::move(mediaNames)]() {
        for (const auto& [texture, name] : mediaNames) {
            if (!(texture->GetMediaName() == name))
                texture->SetMediaName(name);
        }
    });
    document.ConnectVideos();
}

VQmtTemporaryConnections::~VQmtTemporaryConnections()
{
    for (auto it = mUndo.rbegin(); it != mUndo.rend(); ++it)
        (*it)();
}
