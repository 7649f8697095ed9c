// Textures of a shader's channels placed in the texture layers of exported
// geometry, and the material and textures of geometry that is not a mesh.

#include "export/QmtHoxaExport.h"
#include "convert/QmtHoxaTextureChannel.h"
#include "export/QmtHoxaElementFill.h"
#include "export/VLayerMapping.h"

#include "api/HFnDependencyNode.h"
#include "api/HFnMesh.h"
#include "api/HFnNurbsSurface.h"
#include "api/HPlugArray.h"
#include "core/QmtHoxaNode.h"
#include "material/QmtHoxaTextureExport.h"
#include "scene/geometry/VQmtLayer.h"
#include "scene/geometry/VQmtLayerElementTexture.h"
#include "scene/geometry/VQmtMesh.h"
#include "scene/geometry/VQmtNurbsSurface.h"
#include "scene/geometry/VQmtTrimNurbsSurface.h"
#include "scene/graph/VQmtScene.h"
#include "scene/shading/VQmtTexture.h"

#include <algorithm>
#include <cstdio>

namespace {

// Layers are made in sequence until the index exists: asking for layer 2 of a geometry with none
// creates layers 0, 1 and 2. The index must not be negative, since the loop would then create
// nothing and the lookup would get the bad index.
VQmtLayer* LayerAt(VQmtGeometry* geometry, int index)
{
    while (geometry->GetLayerCount() <= index)
        geometry->CreateLayer();
    return geometry->GetLayer(index);
}

// The mapping mode of a new texture element for a record's texture.
VQmtLayerElement::EMappingMode ModeFor(const VLayerMapping* record, int uses)
{
    // Uses below the record's polygon count select the partial mode, equality the full one. With
    // 10 polygons, 6 uses give the partial mode and 10 uses the full mode.
    return static_cast<VQmtLayerElement::EMappingMode>(uses < record->mPolygonCount ? record->mPartialMappingMode
                                                                                    : record->mFullMappingMode);
}

// The channel's texture element of a layer, made when missing.
VQmtLayerElementTexture* TakeTextureElement(VQmtGeometry* geometry, int layerIndex,
                                            VQmtLayerElement::ELayerElementType channel,
                                            VQmtLayerElement::EMappingMode mode)
{
    VQmtLayer* layer = LayerAt(geometry, layerIndex);
    VQmtLayerElementTexture* element = layer->GetTextures(channel);
    // The mode and the zero alpha are applied only to an element made here. An element already on
    // the layer keeps its settings, so a later record cannot change the mapping mode through this
    // call.
    if (element == nullptr) {
        element = VQmtLayerElementTexture::Create(geometry, "");
        element->SetAlpha(0.0);
        element->SetMappingMode(mode);
        layer->SetTextures(channel, element);
    }
    return element;
}

// The geometry of a node as the texture steps see it.
VQmtGeometry* GeometryOf(QmtHoxaNode* node)
{
    if (node == nullptr)
        return nullptr;
    // A trimmed surface is replaced by the NURBS surface it wraps, so layers and textures land on
    // that surface. A null node gives null, which the callers test before touching layers.
    if (VQmtTrimNurbsSurface* trim = node->GetTrimNurbsSurface())
        return trim->GetNurbsSurface();
    return node->GetGeometry();
}

} // namespace

// Works in passes that depend on each other. DefineTextures first fills every record's lists and
// raises the static layer count of the channel; the mapping mode of each layer is then chosen from
// those lists; UV sets follow; last, index arrays are reset and filled. The index passes read the
// mapping mode, so they cannot move ahead of the pass that sets it.
void QmtHoxaExport::ExtractTextures(QmtHoxaNode* node, VQmtMesh* mesh, HFnMesh& fnMesh,
                                    VArrayTemplate<VLayerMapping*>& mappings,
                                    VArrayTemplate<VLayerMapping*>& polygonMappings,
                                    VQmtLayerElement::ELayerElementType channel, int attributeId,
                                    HStringArray& uvSetNames, int uvSetCount, HObjectArray* uvSetTextures)
{
    if (mesh == nullptr || !VQmtLayerElement::IsTextureChannel(channel))
        return;
    // The channel's entries of every record.
    for (int i = 0; i < mappings.GetCount(); ++i)
        DefineTextures(node, mappings[i], attributeId, channel, mappings, uvSetTextures, uvSetCount);

    // Use counts and the mapping mode of each texture layer: one texture
    // that every polygon uses maps all same, anything else by polygon.
    for (int i = 0; i < mappings.GetCount(); ++i) {
        VLayerMapping* record = mappings[i];
        const int uses = record->mPolygonUses;
        // Each entry of the record gets the same count, because all textures of one record are
        // used by the same polygons.
        for (int e = 0; e < record->mTextureUseCounts[channel].GetCount(); ++e)
            record->mTextureUseCounts[channel][e] = uses;
    }
    // With 10 polygons, one record used by all 10 with one texture on layer 0 gives one entry that
    // is full, so the layer maps all same. Two records of 6 and 4 polygons on that layer give two
    // entries, so it maps by polygon, even if both name the same texture.
    for (int layerIndex = 0; layerIndex < VLayerMapping::mTotalPhysicalLayerCount[channel]; ++layerIndex) {
        int entries = 0;
        bool full = false;
        for (int i = 0; i < mappings.GetCount(); ++i) {
            VLayerMapping* record = mappings[i];
            if (!record->mHasTexture[channel])
                continue;
            // The record's lists of a channel grow together; one that
            // could not grow for want of memory (the export then fails)
            // bounds the entries read.
            const int listed = std::min({record->mTextureIds[channel].GetCount(),
                                         record->mTextureLayers[channel].GetCount(),
                                         record->mTextureUseCounts[channel].GetCount()});
            for (int e = 0; e < listed; ++e) {
                // Transparent placeholders carry a null object, so they are not counted as
                // entries. The length test comes before the element access because the object list
                // is not part of the minimum taken above.
                if (record->mTextureLayers[channel][e] != layerIndex ||
                    e >= static_cast<int>(record->mTextureObjects[channel].length()) ||
                    record->mTextureObjects[channel][static_cast<unsigned int>(e)].isNull())
                    continue;
                ++entries;
                // Only the last entry's answer survives, which is enough because it is read only
                // when there is exactly one entry.
                full = record->mTextureUseCounts[channel][e] >= record->mPolygonCount;
            }
        }
        if (entries == 0 || layerIndex >= mesh->GetLayerCount())
            continue;
        if (VQmtLayerElementTexture* element = mesh->GetLayer(layerIndex)->GetTextures(channel))
            element->SetMappingMode(entries == 1 && full ? VQmtLayerElement::eAllSame : VQmtLayerElement::eByPolygon);
    }

    // UV sets of the channel's textures.
    ProcessUVs(mesh, fnMesh, mappings, polygonMappings, channel, uvSetNames, uvSetCount, uvSetTextures, false);

    // By-polygon elements start with no texture on every polygon, so that a
    // polygon no record covers stays untextured.
    const int polygonCount = mesh->GetPolygonCount();
    for (int layerIndex = 0; layerIndex < VLayerMapping::mTotalPhysicalLayerCount[channel]; ++layerIndex) {
        // Unlike the mode pass, which skips layers the mesh does not have, this creates every
        // layer up to the channel's count.
        VQmtLayerElementTexture* element = LayerAt(mesh, layerIndex)->GetTextures(channel);
        if (element == nullptr || element->GetMappingMode() != VQmtLayerElement::eByPolygon)
            continue;
        VQmtLayerElementArrayTemplate<int>& indices = element->GetIndexArray();
        // Old indices are dropped before resizing, and the array then has one slot per polygon of
        // the mesh.
        indices.Clear();
        indices.SetCount(polygonCount);
        FillElementArray(indices, [](int* items, int count) { std::fill(items, items + count, -1); });
    }

    // Each polygon's texture indices, when some record has a texture on
    // the channel.
    bool textured = false;
    for (int i = 0; i < mappings.GetCount() && !textured; ++i)
        textured = mappings[i]->mHasTexture[channel];
    if (!textured)
        return;
    // SetTexture raises this flag once a texture has an index in a layer element. It is shared by
    // all records of the channel, so one success is enough for the indices to be filled for every
    // polygon record.
    if (VLayerMapping::mHasTextureTypeCommon[channel]) {
        FillTextureLayerData(polygonMappings.GetArray(), polygonMappings.GetCount(), mesh, channel, 0);
        return;
    }
    // No texture index is written on the channel: the polygons' records
    // (those that polygons use) only have their layers made, as the walk
    // over every polygon would, without it.
    for (int i = 0; i < mappings.GetCount(); ++i) {
        const VLayerMapping* record = mappings[i];
        if (record->mPolygonUses <= 0 || !record->mHasTexture[channel])
            continue;
        const VArrayTemplate<int>& layers = record->mTextureLayers[channel];
        for (int l = 0; l < layers.GetCount(); ++l) {
            if (layers[l] >= 0)
                LayerAt(mesh, layers[l]);
        }
    }
}

void QmtHoxaExport::DefineTextures(QmtHoxaNode* node, VLayerMapping* mapping, int attributeId,
                                   VQmtLayerElement::ELayerElementType channel,
                                   VArrayTemplate<VLayerMapping*>& mappings, HObjectArray* uvSetTextures,
                                   int uvSetCount)
{
    // The range test has to precede the cast to the plug enumeration below, and a record without a
    // shader has no plug to look up.
    if (mapping == nullptr || mapping->mShader.isNull() || attributeId < 0 || attributeId >= eHoxaPlugCount)
        return;
    HFnDependencyNode shader(mapping->mShader);
    HPlug plug;
    QmtHoxaUtility::FindHoxaPlug(shader, plug, static_cast<eHoxaPlugId>(attributeId));
    if (attributeId == eHoxaPlugNormalCamera) {
        // The bump channel reads the value plug of the bump node.
        HPlugArray sources;
        if (plug.isNull() || !plug.connectedTo(sources, true, false) || sources.length() == 0)
            return;
        HFnDependencyNode bump(sources[0].node());
        // Clearing the plug keeps the shader's own bump connection from being taken for the value
        // plug if the lookup on the bump node finds nothing. A null plug then ends as a
        // transparent entry in DefineTexturesChannel.
        plug = HPlug();
        QmtHoxaUtility::FindHoxaPlug(bump, plug, eHoxaPlugBumpValue);
    }
    DefineTexturesChannel(node, mapping, plug, channel, mappings, uvSetTextures, uvSetCount);
}

// Turns each source connected to the plug into an entry of the record. Layered textures go to
// SetLayeredTexture, which picks its own layers; file textures get a layer by UV set; any other
// source becomes a transparent entry on layer 0, as does a plug with no source.
void QmtHoxaExport::DefineTexturesChannel(QmtHoxaNode* node, VLayerMapping* mapping, HPlug& plug,
                                          VQmtLayerElement::ELayerElementType channel,
                                          VArrayTemplate<VLayerMapping*>& mappings, HObjectArray* uvSetTextures,
                                          int uvSetCount)
{
    if (mapping == nullptr || !VQmtLayerElement::IsTextureChannel(channel))
        return;
    HPlugArray sources;
    if (plug.isNull() || !plug.connectedTo(sources, true, false) || sources.length() == 0) {
        mapping->AddTexture(channel, 0, VLayerMapping::kTransparentTexture, HObject());
        return;
    }
    VQmtGeometry* geometry = GeometryOf(node);
    for (unsigned int s = 0; s < sources.length(); ++s) {
        HObject source = sources[s].node();
        const HFn::Type type = source.apiType();
        if (type == HFn::kLayeredTexture) {
            SetLayeredTexture(node, mapping, source, channel);
            continue;
        }
        if (type != HFn::kFileTexture || geometry == nullptr) {
            mapping->AddTexture(channel, 0, VLayerMapping::kTransparentTexture, HObject());
            continue;
        }
        int layerIndex = 0;
        // Without records or UV set lists, as for geometry that is not a mesh, the layer stays 0
        // and the count is raised to at least 1.
        if (mappings.GetCount() > 0 && uvSetTextures != nullptr) {
            // The UV set that lists the texture decides its layer.
            int uvSet = -1;
            for (int u = 0; u < uvSetCount && uvSet < 0; ++u) {
                for (unsigned int t = 0; t < uvSetTextures[u].length(); ++t) {
                    if (uvSetTextures[u][t] == source) {
                        uvSet = u;
                        break;
                    }
                }
            }
            // A file texture that no UV set lists is left out altogether, without even a
            // transparent entry.
            if (uvSet < 0)
                continue;
            layerIndex = -1;
            // Textures of one UV set share a layer. If record A takes set 1 while the count is 0,
            // it gets layer 0 and the count becomes 1. Record B with set 1 finds A's texture id
            // and reuses layer 0; record C with set 2 finds no match and gets layer 1. Transparent
            // ids are passed over because they stand for no placed texture.
            for (int m = 0; m < mappings.GetCount() && layerIndex < 0; ++m) {
                VLayerMapping* other = mappings[m];
                if (other == mapping || other->mUVSetIndex[channel] != uvSet)
                    continue;
                for (int e = 0; e < other->mTextureIds[channel].GetCount(); ++e) {
                    const int id = other->mTextureIds[channel][e];
                    if (id != VLayerMapping::kTransparentTexture) {
                        layerIndex = VLayerMapping::LayerOfTextureId(id);
                        break;
                    }
                }
            }
            // The record's own earlier entries are consulted only after the others, and only if
            // they belong to the same UV set; this covers a plug with several sources.
            if (layerIndex < 0 && mapping->mUVSetIndex[channel] == uvSet) {
                for (int e = 0; e < mapping->mTextureIds[channel].GetCount() && layerIndex < 0; ++e) {
                    const int id = mapping->mTextureIds[channel][e];
                    if (id != VLayerMapping::kTransparentTexture)
                        layerIndex = VLayerMapping::LayerOfTextureId(id);
                }
            }
            if (layerIndex < 0)
                layerIndex = VLayerMapping::mTotalPhysicalLayerCount[channel]++;
            // Later records compare against this index, so it has to be stored for them to find
            // this layer.
            mapping->mUVSetIndex[channel] = uvSet;
        } else if (VLayerMapping::mTotalPhysicalLayerCount[channel] == 0) {
            VLayerMapping::mTotalPhysicalLayerCount[channel] = 1;
        }
        // The element must exist before SetTexture runs, because SetTexture only looks it up and
        // fails without it. Passing the full polygon count as the uses selects the full mapping
        // mode; for meshes, ExtractTextures chooses the final mode afterwards.
        TakeTextureElement(geometry, layerIndex, channel, ModeFor(mapping, mapping->mPolygonCount));
        if (SetTexture(node, mapping, source, channel, static_cast<int>(s), layerIndex, 1.0f, 0) && node != nullptr)
            node->SetShadingMode(VQmtNode::eTextureShading);
    }
}

// Returns true only when the texture has an index in the layer's element and the record has an
// entry for it. Both callers create that element first.
bool QmtHoxaExport::SetTexture(QmtHoxaNode* node, VLayerMapping* mapping, HObject& texture,
                               VQmtLayerElement::ELayerElementType channel, int connectionIndex, int layerIndex,
                               float alpha, int blendMode)
{
    VQmtGeometry* geometry = GeometryOf(node);
    if (mapping == nullptr || geometry == nullptr || texture.isNull() || layerIndex < 0)
        return false;
    HFnDependencyNode fnTexture(texture);
    HString fileName;
    HPlug filePlug = fnTexture.findPlug(HString("fileTextureName"));
    // A node without a readable file name is refused here, before any texture is created or either
    // cache list grows.
    if (filePlug.isNull() || !filePlug.getValue(fileName)) {
        std::fprintf(stderr, "Cannot find the texture file name.\n");
        return false;
    }
    const VString name(fnTexture.name().asChar());

    // The texture of that name already on a layer of the geometry, else
    // the one this export made for the host node, else a new one.
    VQmtTexture* format = nullptr;
    for (int l = 0; l < geometry->GetLayerCount() && format == nullptr; ++l) {
        const int index = geometry->GTI(name.Buffer(), l, channel);
        if (index >= 0)
            format = geometry->GT(index, l, channel);
    }
    bool isNew = false;
    if (format == nullptr) {
        int cached = -1;
        // mTextureObjects and mTextures are parallel lists: the position of the host node in the
        // first is the position of its exported texture in the second.
        for (unsigned int i = 0; i < mTextureObjects.length(); ++i) {
            if (mTextureObjects[i] == texture) {
                cached = static_cast<int>(i);
                break;
            }
        }
        if (cached >= 0 && cached < mTextures.GetCount())
            format = mTextures[cached];
        if (format == nullptr) {
            format = VQmtTexture::Create(mScene, name.Buffer());
            if (format == nullptr)
                return false;
            isNew = true;
            // A host node already listed with an empty slot has that slot filled. Appending would
            // list the node twice, and the search would keep stopping at the empty one.
            if (cached >= 0 && cached < mTextures.GetCount()) {
                mTextures[cached] = format;
            } else {
                mTextureObjects.append(texture);
                mTextures.Add(format);
            }
        }
    }
    // The node cannot be null here, since GeometryOf gives null for a null node and that case has
    // returned. The surface stays null for a mesh.
    VQmtNurbsSurface* surface = node->GetNurbsSurface();
    if (surface == nullptr && node->GetTrimNurbsSurface() != nullptr)
        surface = node->GetTrimNurbsSurface()->GetNurbsSurface();
    // Conversion also runs on a texture that was found rather than created, so its settings are
    // passed again for each connection that uses it.
    ConvertTexture(format, texture, surface, connectionIndex, 0, alpha, blendMode);

    // A reused texture is not handed to the scene a second time.
    if (isNew)
        mScene->AddTexture(format);
    int index = -1;
    VQmtLayerElementTexture* element = LayerAt(geometry, layerIndex)->GetTextures(channel);
    if (element != nullptr) {
        // Searching first keeps one direct entry per texture: a second record using the texture at
        // index 0 gets 0 again instead of adding a copy at 1.
        index = element->GetDirectArray().Find(format);
        if (index < 0)
            index = element->GetDirectArray().Add(format);
    }
    if (index < 0)
        return false;
    // The id combines layer and direct index. DefineTexturesChannel later takes the layer back out
    // of it to place other textures of the same UV set.
    mapping->AddTexture(channel, layerIndex, VLayerMapping::MakeTextureId(layerIndex, index), texture);
    mapping->mTextureDefined[channel] = true;
    VLayerMapping::mHasTextureTypeCommon[channel] = true;
    return true;
}

void QmtHoxaExport::SetLayeredTexture(QmtHoxaNode* node, VLayerMapping* mapping, HObject& layeredTexture,
                                      VQmtLayerElement::ELayerElementType channel)
{
    std::vector<HObject> onPath;
    // The walk starts with an empty path; the overload below extends it on each descent.
    SetLayeredTexture(node, mapping, layeredTexture, channel, onPath);
}

void QmtHoxaExport::SetLayeredTexture(QmtHoxaNode* node, VLayerMapping* mapping, HObject& layeredTexture,
                                      VQmtLayerElement::ELayerElementType channel, std::vector<HObject>& onPath)
{
    // The path holds the layered textures now being walked, so a loop such as A taking B taking A
    // stops at the second A instead of recursing forever.
    for (const HObject& taking : onPath)
        if (taking == layeredTexture)
            return;
    VQmtGeometry* geometry = GeometryOf(node);
    if (mapping == nullptr || geometry == nullptr)
        return;
    HFnDependencyNode layered(layeredTexture);
    HPlug inputs = layered.findPlug(HString("inputs"));
    if (inputs.isNull())
        return;
    bool reported = false;
    // Inputs are walked from last to first, so the last one gets the lowest layer. With three
    // inputs of one file texture each and a count of 0, input 2 gets layer 0, input 1 layer 1 and
    // input 0 layer 2.
    for (int e = static_cast<int>(inputs.numElements()) - 1; e >= 0; --e) {
        HPlug input = inputs.elementByPhysicalIndex(static_cast<unsigned int>(e));
        int blend = 0;
        float alpha = 1.0f;
        // The children are read in the order 2, 1, 0 because the blend mode and alpha must be
        // known when child 0 places the textures. A forward walk would place them with the
        // defaults.
        for (int c = static_cast<int>(input.numChildren()) - 1; c >= 0; --c) {
            HPlug child = input.child(static_cast<unsigned int>(c));
            if (c == 2) {
                int host = 0;
                child.getValue(host);
                if (host == 4) {
                    blend = 1;
                } else if (host == 6) {
                    blend = 2;
                } else {
                    blend = 0;
                    // Host value 0 maps to 0 silently. Other values without a mapping also become
                    // 0 but are reported, once per call, so values 5 and 7 in one layered texture
                    // add a single detail.
                    if (host != 0 && !reported) {
                        reported = true;
                        AddDetail(62, VString(layered.name().asChar()));
                    }
                }
            } else if (c == 1) {
                // Alpha is set again on failure, so the result does not depend on what a failed
                // read left in the variable.
                if (!child.getValue(alpha))
                    alpha = 1.0f;
            } else if (c == 0) {
                HPlugArray sources;
                if (!child.connectedTo(sources, true, false))
                    continue;
                for (unsigned int s = 0; s < sources.length(); ++s) {
                    HObject source = sources[s].node();
                    if (source.apiType() == HFn::kLayeredTexture) {
                        // The node is on the path only while its sources are walked. Removing it
                        // afterwards lets the same layered texture be reached again through
                        // another input, which is not a loop.
                        onPath.push_back(layeredTexture);
                        SetLayeredTexture(node, mapping, source, channel, onPath);
                        onPath.pop_back();
                        continue;
                    }
                    // Each source takes a new layer, with no sharing by UV set, because blend mode
                    // is set on the layer's element and two inputs may blend differently.
                    int layerIndex = VLayerMapping::mTotalPhysicalLayerCount[channel]++;
                    if (VLayerMapping::mTotalPhysicalLayerCount[channel] == 1) {
                        VQmtLayerElementTexture* first =
                            geometry->GetLayerCount() > 0 ? geometry->GetLayer(0)->GetTextures(channel) : nullptr;
                        if (first == nullptr || first->GetDirectArray().GetCount() == 0)
                            layerIndex = 0;
                    }
                    VQmtLayerElementTexture* element =
                        TakeTextureElement(geometry, layerIndex, channel, ModeFor(mapping, mapping->mPolygonCount));
                    // SetTexture stores textures in the direct array and records their indices, so
                    // the element has to refer to them by index.
                    element->SetReferenceMode(VQmtLayerElement::eIndexToDirect);
                    element->SetBlendMode(static_cast<VQmtLayerElementTexture::EBlendMode>(blend));
                    // The blend mode is already on the element, so 0 is passed for the texture
                    // itself, while alpha travels with the texture.
                    SetTexture(node, mapping, source, channel, static_cast<int>(s), layerIndex, alpha, 0);
                }
            }
        }
    }
}

bool QmtHoxaExport::ConvertTexture(VQmtTexture* texture, HObject& hostTexture, VQmtNurbsSurface* surface, int a, int b,
                                   double value, int blendMode)
{
    return QmtHoxaMaterial::Export::ConvertTexture(texture, hostTexture, surface, a, b, static_cast<float>(value),
                                                   static_cast<VQmtTexture::EBlendMode>(blendMode));
}

void QmtHoxaExport::SetNodeGeometryMaterial(QmtHoxaNode* node)
{
    // Mesh nodes are turned away because their textures depend on per-polygon records, which
    // ExtractTextures handles.
    if (node == nullptr || node->GetMesh() != nullptr)
        return;
    VQmtGeometry* geometry = GeometryOf(node);
    const HDagPath* path = node->GetDagPath();
    if (geometry == nullptr || path == nullptr)
        return;
    const bool trimmed = node->GetTrimNurbsSurface() != nullptr;

    // The first child shape with a shading group shades the whole geometry.
    HObject group;
    for (unsigned int i = 0; i < path->childCount() && group.isNull(); ++i) {
        HObject child = path->child(i);
        // For a trimmed node, children that are not trimmed surfaces are passed over, so their
        // shading group cannot be picked.
        if (trimmed) {
            HFnNurbsSurface surface(child);
            if (!surface.isTrimmedSurface())
                continue;
        }
        HDagPath childPath;
        if (!HDagPath::getAPathTo(child, childPath))
            continue;
        group = FindShadingGroup(childPath);
    }
    if (group.isNull())
        return;
    // Its shader; without one there is nothing to export.
    HObject shader = FindShader(group);
    if (shader.isNull())
        return;
    // The material and one record for the whole geometry.
    HFnDependencyNode fnShader(shader);
    VLayerMapping record;
    record.mShader = shader;
    // The index is kept in the record because the last step uses it to fetch the material from the
    // node.
    record.mMaterialIndex = DefineMaterial(VString(fnShader.name().asChar()), shader, geometry, node);
    // Textures channel by channel, then the material.
    VArrayTemplate<VLayerMapping*> none;
    // The array points at the local record, so it is valid only for the calls made within this
    // method.
    VLayerMapping* const records[1] = {&record};
    for (const QmtHoxaTextureChannel& channel : kQmtHoxaTextureChannels) {
        // The empty record list and null UV sets send a directly connected file texture to layer
        // 0. The layer data is filled right after, while the record holds the channel's new
        // entries.
        DefineTextures(node, &record, channel.attribute, channel.channel, none, nullptr, 0);
        FillTextureLayerData(records, 1, geometry, channel.channel, 0);
    }
    FillMaterialLayerData(records, 1, geometry);
    // Runs after the channel loop, so the record passed here already has mTextureDefined set for
    // the channels that received a texture.
    OverwriteBlackColor(&record, node->GetMaterial(record.mMaterialIndex));
}
