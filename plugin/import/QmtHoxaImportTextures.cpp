// Textures and shading groups: the textures of one channel gathered per
// shader slot, layer by layer, and connected to the slot's shader (one
// texture directly, several through a layered texture, bump textures
// through a bump node); the shading groups that join geometry to shaders.
#include "import/FaceAttributes.h"
#include "import/QmtHoxaImport.h"

#include "core/QmtHoxaHxl.h"
#include "core/QmtHoxaNode.h"

#include "api/HDGModifier.h"
#include "api/HFnSet.h"
#include "api/HGlobal.h"
#include "api/HIntArray.h"
#include "api/HObjectArray.h"
#include "api/HPlugArray.h"
#include "api/HSelectionList.h"
#include "api/HStringArray.h"
#include "scene/geometry/VQmtGeometry.h"
#include "scene/geometry/VQmtLayer.h"
#include "scene/geometry/VQmtLayerElementTexture.h"
#include "scene/geometry/VQmtLayerElementUV.h"
#include "scene/shading/VQmtTexture.h"

#include <algorithm>
#include <memory>
#include <new>
#include <vector>

namespace {

// Numbers the layered textures of the process.
int sLayeredTextureCounter = 1;

// Add gives 4 and modulate gives 6; every other blend mode falls back to 0. ConnectLayeredTexture
// writes the number unchanged into the "bm" child of an input.
short LayeredBlendMode(int blendMode)
{
    return blendMode == VQmtLayerElementTexture::eAdd ? 4 : blendMode == VQmtLayerElementTexture::eModulate ? 6 : 0;
}

// The node of the name that an HXL command returned first.
HObject NodeMadeBy(const char* command, const char* failure)
{
    // The command answers with names, not objects, so the first name goes through a selection list
    // to reach its node. An empty answer counts as a failure.
    HStringArray result;
    HGlobal::executeCommand(HString(command), result, false, false);
    HSelectionList list;
    HObject node;
    HStatus status = result.length() > 0 ? list.add(result[0]) : HStatus(HStatus::kFailure);
    if (status)
        status = list.getDependNode(0, node);
    // A failure is reported here and the node stays null, so callers test isNull() and need no
    // status.
    if (!status)
        status.perror(failure);
    return node;
}

// The host's logical index of a UV set of a mesh; 0 when not found.
int FindUVSetIndex(const HString& meshPath, const HString& uvCommand, const char* uvSetName)
{
    // A null or empty name stands for the set "map1".
    const HString name = uvSetName && uvSetName[0] ? HString(uvSetName) : HString("map1");
    // Only polyUVSet is queried below; with another command the answer is index 0 and the host is
    // not asked.
    if (uvCommand != "polyUVSet")
        return 0;
    HStringArray names;
    HIntArray indices;
    HGlobal::executeCommand(uvCommand + " -q -allUVSets " + QmtHoxaHxl::Quote(meshPath), names, false, false);
    HGlobal::executeCommand(uvCommand + " -q -allUVSetsIndices " + QmtHoxaHxl::Quote(meshPath), indices, false, false);
    // The two answers run side by side, and the position in them is not the index: with names
    // {map1, detail} and indices {0, 2}, "detail" gives 2, not 1. The shorter list bounds the
    // loop, so a failed query ends in 0.
    for (unsigned int i = 0; i < names.length() && i < indices.length(); ++i)
        if (names[i] == name)
            return indices[i];
    return 0;
}

} // namespace

// Finds the plug of the attribute on the target node and hands over to the overload that takes a
// plug. When the plug is not found, the error is reported and nothing is connected.
void QmtHoxaImport::ConnectTexture(HObject& target, VQmtTexture* texture, int uvSetIndex, VQmtGeometry* geometry,
                                   eHoxaPlugId attribute, const char* output,
                                   QmtHoxaMaterial::Import::TextureNameLists* names)
{
    HPlug plug;
    const HStatus status = QmtHoxaUtility::FindHoxaPlug(HFnDependencyNode(target), plug, attribute);
    if (!status) {
        status.perror("Cannot find the texture's destination.");
        return;
    }
    ConnectTexture(plug, texture, uvSetIndex, geometry, output, names);
}

void QmtHoxaImport::ConnectTexture(HPlug& target, VQmtTexture* texture, int uvSetIndex, VQmtGeometry* geometry,
                                   const char* output, QmtHoxaMaterial::Import::TextureNameLists* names)
{
    if (!texture)
        return;
    // Stands in when the caller passes no lists and lasts for this call only. PlugTextures passes
    // one set of lists to all its connections instead.
    QmtHoxaMaterial::Import::TextureNameLists ownNames;
    QmtHoxaMaterial::Import::ConnectTexture(target, *texture, uvSetIndex, geometry, output, names ? names : &ownNames,
                                            false);
}

// Builds one layered texture node for a slot with several textures: each texture goes to its own
// element of "inputs" with blend mode, alpha and colour, then the node's output is connected to
// the target. The record's textures, blend modes and UV set names are read by the same index, so
// they must have equal lengths.
void QmtHoxaImport::ConnectLayeredTexture(FaceAttributes* record, HObject& target, HString meshPath, HString uvCommand,
                                          eHoxaPlugId attribute, const char* output,
                                          QmtHoxaMaterial::Import::TextureNameLists* names)
{
    if (!record)
        return;
    char name[64];
    // The counter moves on even when the node cannot be made, so a number is not handed out twice
    // in one process.
    std::snprintf(name, sizeof name, "layeredTexture%d", sLayeredTextureCounter++);
    const HObject layered = NodeMadeBy("shadingNode -at layeredTexture", "Cannot create the texture.");
    if (layered.isNull())
        return;
    HFnDependencyNode layeredNode(layered);
    layeredNode.setName(HString(name));
    const HPlug inputs = layeredNode.findPlug("inputs");
    const int count = record->mTextures.GetCount();
    HString previousName;
    int index = 0;
    for (int i = 0; i < count; ++i) {
        // The order is turned round: with three textures, i = 0 goes to element 2, i = 1 to
        // element 1 and i = 2 to element 0. The texture of the last layer therefore takes element
        // 0.
        const HPlug element = inputs.elementByLogicalIndex(static_cast<unsigned int>(count - 1 - i));
        HPlug blend;
        // The child is asked for by position and checked against its name. If the check fails,
        // this value is left out and the rest of the element is still filled.
        if (QmtHoxaUtility::GetChildPlugWithNameValidation(element, 2, "bm", blend))
            blend.setValue(LayeredBlendMode(record->mBlendModes[i]));
        HPlug alpha;
        if (QmtHoxaUtility::GetChildPlugWithNameValidation(element, 1, "a", alpha))
            alpha.setValue(record->mTextures[i]->GetDefaultAlpha());
        const HString uvSetName(record->mUVSetNames[i]->Buffer());
        // A lookup runs two host commands, so the index is kept while successive layers use the
        // same UV set.
        if (uvSetName != previousName) {
            index = FindUVSetIndex(meshPath, uvCommand, uvSetName.asChar());
            previousName = uvSetName;
        }
        HPlug color;
        if (QmtHoxaUtility::GetChildPlugWithNameValidation(element, 0, "c", color))
            ConnectTexture(color, record->mTextures[i], index, record->mGeometry, "outColor", names);
    }
    HPlug destination;
    if (QmtHoxaUtility::FindHoxaPlug(HFnDependencyNode(target), destination, attribute)) {
        HDGModifier modifier;
        modifier.connect(layeredNode.findPlug(output), destination);
        modifier.doIt();
    }
}

// Works in two passes. The first walks the layers of the channel and gathers into each record the
// textures with their blend modes and UV set names; the second connects what each record holds.
// Connecting has to wait, because only the full count tells whether a slot needs a layered
// texture.
void QmtHoxaImport::PlugTextures(VQmtGeometry* geometry, VArrayTemplate<FaceAttributes*>& records,
                                 VQmtLayerElement::ELayerElementType channel, eHoxaPlugId attribute, HDagPath* path,
                                 HString& uvCommand)
{
    if (!geometry)
        return;
    // Clearing comes before the test for layers, so that records used for an earlier channel do
    // not bring its textures along when this channel has none. The shader and polygons of a record
    // are still read afterwards.
    for (int r = 0; r < records.GetCount(); ++r)
        records[r]->Clear();
    const int layers = geometry->GetLayerCount(channel, false);
    if (layers == 0)
        return;
    // Lives outside the loop: a layer without UVs of its own takes the name of the nearest earlier
    // layer that had some, and "map1" if there was none.
    VString uvSetName("map1");
    for (int n = 0; n < layers; ++n) {
        VQmtLayer* layer = geometry->GetLayer(n, channel, false);
        if (!layer)
            continue;
        if (const VQmtLayerElementUV* uvs = layer->GetUVs(channel))
            uvSetName = uvs->GetName();
        VQmtLayerElementTexture* element = layer->GetTextures(channel);
        if (!element)
            continue;
        VQmtLayerElementArrayTemplate<int>& indices = element->GetIndexArray();
        VQmtLayerElementArrayTemplate<VQmtTexture*>& direct = element->GetDirectArray();
        if (indices.GetCount() == 0 && direct.GetCount() == 0)
            continue;
        const int mode = element->GetReferenceMode();
        // The texture of one polygon (of the whole geometry when the
        // element holds one for all); null when it has none with a file.
        auto textureOf = [&](int f) -> VQmtTexture* {
            VQmtTexture* texture = nullptr;
            if (mode == VQmtLayerElement::eIndex || mode == VQmtLayerElement::eIndexToDirect) {
                // A polygon past the end of the index array is treated like one with a negative
                // index: it has no texture.
                const int g = f < indices.GetCount() ? indices.GetAt(f) : -1;
                if (g < 0)
                    return nullptr;
                if (mode == VQmtLayerElement::eIndexToDirect)
                    texture = g < direct.GetCount() ? direct.GetAt(g) : nullptr;
                else
                    texture = geometry->GT(g, 0, channel);
            } else if (mode == VQmtLayerElement::eDirect)
                texture = f < direct.GetCount() ? direct.GetAt(f) : nullptr;
            // A texture with a null or empty file name counts as none, so the searches below pass
            // over it and go on to the next polygon.
            return texture && texture->GetFileName() && texture->GetFileName()[0] ? texture : nullptr;
        };
        // A slot takes its texture from the first of its polygons that
        // carries one: polygons without a texture (faces before any
        // material, or of an untextured material that shares the slot) do
        // not take it away. A slot of the whole geometry looks at every
        // polygon, once for all such slots.
        const bool allSame = element->GetMappingMode() == VQmtLayerElement::eAllSame;
        // The array that has one entry per polygon depends on the mode: the direct array for
        // eDirect, otherwise the index array.
        const int entries = mode == VQmtLayerElement::eDirect ? direct.GetCount() : indices.GetCount();
        // The flag is separate from the pointer because "searched and found nothing" must be
        // remembered too; a null pointer alone would start the search again for each record.
        bool wholeLooked = false;
        VQmtTexture* wholeTexture = nullptr;
        for (int r = 0; r < records.GetCount(); ++r) {
            FaceAttributes* record = records[r];
            VQmtTexture* texture = nullptr;
            if (allSame)
                texture = textureOf(0);
            else if (record->mPolygonIndex == -1 || record->mPolygons.empty()) {
                if (!wholeLooked) {
                    for (int f = 0; f < entries && !wholeTexture; ++f)
                        wholeTexture = textureOf(f);
                    wholeLooked = true;
                }
                // A polygon index of -1 means the whole geometry. A record with an empty polygon
                // list but another index looks at just that one polygon.
                texture = record->mPolygonIndex == -1 ? wholeTexture : textureOf(record->mPolygonIndex);
            } else {
                // With polygons {4, 7, 9}, where 4 has no texture and 7 has one, the texture of 7
                // is taken and 9 is not asked.
                for (size_t i = 0; i < record->mPolygons.size() && !texture; ++i)
                    texture = textureOf(record->mPolygons[i]);
            }
            if (!texture)
                continue;
            // A texture that comes again in a later layer is not added twice; it keeps the blend
            // mode and UV set of the layer that brought it first.
            if (record->mTextures.Find(texture) >= 0)
                continue;
            // The three lists go together: one that has no room fails the
            // import rather than pair a texture with another's UV set.
            std::unique_ptr<VString> name(new VString(uvSetName));
            if (record->mTextures.Add(texture) < 0 || record->mBlendModes.Add(element->GetBlendMode()) < 0 ||
                record->mUVSetNames.Add(name.get()) < 0)
                throw std::bad_alloc();
            // Only now does the list hold the string alone. Until all three additions have
            // succeeded, the unique_ptr frees it if the exception is thrown.
            name.release();
        }
    }

    const HString meshPath = path ? path->fullPathName() : HString();
    // Shared by all records, so the connections of one channel work with the same name lists.
    QmtHoxaMaterial::Import::TextureNameLists names;
    for (int r = 0; r < records.GetCount(); ++r) {
        FaceAttributes* record = records[r];
        if (record->mTextures.GetCount() == 0)
            continue;
        HObject target = record->mShader;
        eHoxaPlugId targetAttribute = attribute;
        // The output must suit the destination: outAlpha is a single value for diffuse,
        // reflectivity, cosine power and bump, whereas colour channels take outColor.
        const char* output = "outColor";
        if (attribute == eHoxaPlugDiffuse || attribute == eHoxaPlugReflectivity || attribute == eHoxaPlugCosinePower)
            output = "outAlpha";
        else if (attribute == eHoxaPlugTransparency)
            output = "outTransparency";
        else if (attribute == eHoxaPlugNormalCamera) {
            // A texture cannot drive the normal directly, so each record gets its own bump node.
            // Its outNormal feeds the shader, and the target is then switched so that the texture
            // feeds the bump value instead.
            const HObject bump = NodeMadeBy("shadingNode -au bump2d", "Cannot get the bump node.");
            HPlug normal;
            if (!bump.isNull() && QmtHoxaUtility::FindHoxaPlug(HFnDependencyNode(record->mShader), normal, attribute)) {
                HDGModifier modifier;
                modifier.connect(HFnDependencyNode(bump).findPlug("outNormal"), normal);
                modifier.doIt();
            }
            target = bump;
            targetAttribute = eHoxaPlugBumpValue;
            output = "outAlpha";
        }
        // Covers both a record without a shader and a bump node that could not be made.
        if (target.isNull())
            continue;
        if (record->mTextures.GetCount() == 1) {
            const int index = FindUVSetIndex(meshPath, uvCommand, record->mUVSetNames[0]->Buffer());
            ConnectTexture(target, record->mTextures[0], index, record->mGeometry, targetAttribute, output, &names);
        } else
            ConnectLayeredTexture(record, target, meshPath, uvCommand, targetAttribute, output, &names);
    }
}

// ---- Shading groups -------------------------------------------------------------

HString ConnectMaterialShader(const char* nodeName, HObject& shader)
{
    // The group starts without members; FillSetWith can fill it later by the name returned here.
    // An empty name tells the caller that no group was made.
    HSelectionList empty;
    HFnSet set;
    HStatus status;
    const HObject group = set.create(empty, HFnSet::kRenderableOnly, false, &status);
    if (group.isNull())
        return HString();
    HFnDependencyNode groupNode(group);
    groupNode.setName(HString(nodeName) + "SG");
    HPlug outColor = HFnDependencyNode(shader).findPlug("outColor");
    HPlug surfaceShader = groupNode.findPlug("surfaceShader");
    HDGModifier modifier;
    HPlugArray sources;
    // Existing sources are disconnected first, since a plug takes one incoming connection. Both
    // steps are queued in the same modifier and run in that order by doIt().
    if (surfaceShader.connectedTo(sources, true, false))
        for (unsigned int i = 0; i < sources.length(); ++i)
            modifier.disconnect(sources[i], surfaceShader);
    modifier.connect(outColor, surfaceShader);
    modifier.doIt();
    // The name is read back from the node, because the host may change a requested name that is
    // already in use: "WoodSG" can become "WoodSG1".
    return groupNode.name();
}

// Moves the selection into the shading group of the given name: it is taken out of the other
// groups first, then added to the target. A null selection returns with the status untouched.
void FillSetWith(HString& setName, HSelectionList* selection, HStatus& status)
{
    if (!selection)
        return;
    HFnSet temporary;
    // A set holding just the selection, needed because the intersection with each other group is
    // taken between sets.
    const HObject scratch = temporary.create(*selection, HFnSet::kNone, false, &status);
    if (scratch.isNull())
        return;
    const HString scratchName = HFnDependencyNode(scratch).name();
    // The selection leaves every other shading group that holds any of it:
    // only the sets that hold its nodes are asked (the host knows them), not
    // every shading group of the scene.
    HObjectArray holding;
    for (unsigned int i = 0; i < selection->length(); ++i) {
        HObject node;
        if (selection->getDependNode(i, node))
            HFnSet::setsHolding(node, holding);
    }
    std::vector<HObject> others;
    for (unsigned int i = 0; i < holding.length(); ++i) {
        const HObject group = holding[i];
        // Several selected nodes can lie in the same group, so repeats are dropped; sets that are
        // not shading groups keep their members.
        if (!group.hasFn(HFn::kShadingEngine) || std::find(others.begin(), others.end(), group) != others.end())
            continue;
        const HString name = HFnDependencyNode(group).name();
        // The target is spared, so what it already holds is not removed.
        if (name == setName || name == scratchName)
            continue;
        others.push_back(group);
    }
    for (const HObject& group : others) {
        HSelectionList shared;
        HFnSet other(group);
        // Only the shared part leaves: a group with faces 0 to 9 loses 5 to 9 when the selection
        // is faces 5 to 14.
        if (other.getIntersection(scratch, shared) && shared.length() > 0)
            other.removeMembers(shared);
    }
    // The target by its name, as the host finds a node.
    bool found = false;
    HSelectionList named;
    // When the name matches nothing, the loop is skipped, found stays false and the status ends as
    // a failure.
    const bool anyNamed = static_cast<bool>(named.add(setName));
    for (unsigned int i = 0; anyNamed && i < named.length() && !found; ++i) {
        HObject group;
        if (!named.getDependNode(i, group) || !group.hasFn(HFn::kShadingEngine))
            continue;
        found = true;
        HFnSet target(group);
        for (unsigned int j = 0; j < selection->length(); ++j) {
            HDagPath path;
            HObject component;
            selection->getDagPath(j, path, component);
            // No component means the whole object, and then its shape is the member, not the
            // transform above it. With a component, only those faces are added.
            if (component.isNull()) {
                path.extendToShape();
                target.addMember(path);
            } else
                target.addMember(path, component);
        }
    }
    // Comes after the last intersection, which still needs the scratch set; the flag decides
    // whether it is deleted at all.
    if (sg_callHGlobal_deleteNode)
        HGlobal::deleteNode(scratch);
    if (!found)
        status = HStatus(HStatus::kFailure);
}
