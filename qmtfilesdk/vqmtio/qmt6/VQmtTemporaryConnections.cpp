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

namespace {
// The element's reference mode and index values, to be put back.
template <class T>
std::function<void()> KeepElement(VQmtLayerElementTemplate<T>& element)
{
    const VQmtLayerElement::EReferenceMode reference = element.GetReferenceMode();
    std::vector<int> index;
    const VQmtLayerElementArrayTemplate<int>& array = element.GetIndexArray();
    for (int i = 0; i < array.GetCount(); ++i)
        index.push_back(array.GetAt(i));
    return [&element, reference, index]() {
        element.SetReferenceMode(reference);
        VQmtLayerElementArrayTemplate<int>& values = element.GetIndexArray();
        values.Clear();
        for (int value : index)
            values.Add(value);
    };
}

std::set<VQmtObject*> SourcesOf(const VQmtObject& object)
{
    std::set<VQmtObject*> sources;
    const VQmtProperty& root = object.GetRootProperty();
    for (int i = 0; i < root.GetSrcObjectCount(); ++i)
        sources.insert(root.GetSrcObject(i));
    return sources;
}

// Disconnects the sources of the object that were not there before.
std::function<void()> KeepSources(VQmtObject& object)
{
    const std::set<VQmtObject*> before = SourcesOf(object);
    return [&object, before]() {
        VQmtProperty& root = object.GetRootProperty();
        for (int i = root.GetSrcObjectCount() - 1; i >= 0; --i) {
            VQmtObject* source = root.GetSrcObject(i);
            if (before.count(source) == 0)
                root.DisconnectSrcObject(source);
        }
    };
}
} // namespace

VQmtTemporaryConnections::VQmtTemporaryConnections(VQmtDocument& document, VQmtScene* scene)
{
    // Members added go last: clips made for the write are destroyed.
    const std::set<VQmtObject*> members = SourcesOf(document);
    mUndo.push_back([&document, members]() {
        VQmtProperty& root = document.GetRootProperty();
        std::vector<VQmtObject*> added;
        for (int i = 0; i < root.GetSrcObjectCount(); ++i) {
            if (members.count(root.GetSrcObject(i)) == 0)
                added.push_back(root.GetSrcObject(i));
        }
        for (VQmtObject* object : added) {
            root.DisconnectSrcObject(object);
            if (object != nullptr && object->Is(VQmtVideo::ClassId))
                object->Destroy();
        }
    });
    for (VQmtObject* member : members) {
        if (member != nullptr && (member->Is(VQmtNode::ClassId) || member->Is(VQmtTexture::ClassId)))
            mUndo.push_back(KeepSources(*member));
    }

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
    document.ConnectVideos();
}

VQmtTemporaryConnections::~VQmtTemporaryConnections()
{
    for (auto it = mUndo.rbegin(); it != mUndo.rend(); ++it)
        (*it)();
}
