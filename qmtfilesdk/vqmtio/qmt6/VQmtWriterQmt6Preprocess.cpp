// Preparation of a scene for the sub-version written, and its undoing
// once the file is written: the caller's scene is left as it was.
#include "vqmtio/qmt6/VQmtWriterQmt6.h"

#include "scene/geometry/VQmtDeformer.h"
#include "scene/geometry/VQmtLayer.h"
#include "scene/geometry/VQmtLayerElementNormal.h"
#include "scene/geometry/VQmtMesh.h"
#include "scene/geometry/VQmtSubDeformer.h"
#include "scene/graph/VQmtNode.h"
#include "scene/graph/VQmtScene.h"
#include "scene/processing/VQmtSceneRenamer.h"
#include "scene/shading/VQmtSurfaceMaterial.h"
#include "vqmtio/qmt6/Qmt6SceneChanges.h"
#include "vqmtio/qmt6/Qmt6WriterObjects.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <unordered_set>

namespace {

using SceneChanges = VQmtWriterQmt6::SceneChanges;

// The sub-versions in order of age; the first five cannot hold every
// property kind.
const char* const kSubVersions[] = {
    "QMT60_PL60", "QMT200508_PL70", "QMT200602_PL75", "QMT200608", "QMT200611", "QMT200900", "QMT200900v7",
};

int SubVersionIndex(const VString& version)
{
    for (int i = 0; i < 7; ++i) {
        if (std::strcmp(version, kSubVersions[i]) == 0)
            return i;
    }
    return -1;
}

bool HidesProperties(const VString& version)
{
    const int index = SubVersionIndex(version);
    return index >= 0 && index <= 4;
}

// The sub-versions up to "QMT200900" keep textures in layer elements.
bool KeepsTexturesInLayers(const VString& version)
{
    const int index = SubVersionIndex(version);
    return index >= 0 && index <= 5;
}

// What the renaming mode given with the export asks of the sub-version:
// the renamer's mode to name the objects with (-1 for none) and whether
// the geometry kinds the oldest sub-versions lack are converted.
struct TargetNaming
{
    int mRenamerMode;
    bool mConvert;
};

TargetNaming NamingFor(int renamingMode, const VString& version)
{
    const int index = SubVersionIndex(version);
    switch (renamingMode) {
    case VQmtSceneRenamer::eToQmtFromExporter:
        if (index == 0 || index == 1)
            return TargetNaming{VQmtSceneRenamer::eToQmtOldFormats, true};
        if (index == 2)
            return TargetNaming{VQmtSceneRenamer::eToQmt, true};
        if (index >= 3)
            return TargetNaming{VQmtSceneRenamer::eToQmt, false};
        return TargetNaming{-1, false};
    case VQmtSceneRenamer::eToQmtCaseSensitive:
        return TargetNaming{-1, index >= 0 && index <= 2};
    case VQmtSceneRenamer::eToQmtKeepCharacters:
        return TargetNaming{VQmtSceneRenamer::eToQmtKeepCharacters, false};
    default:
        return TargetNaming{-1, false};
    }
}

// Property kinds that the older sub-versions cannot hold.
bool IsUnsupported(const VQmtProperty& property)
{
    const VQmtDataType type = property.GetPropertyDataType();
    const EQmtType basic = type.GetType();
    return basic == eQmtDouble2 || basic == eQmtBlob || basic == eQmtDistance || basic == eQmtDateTime ||
           std::strcmp(type.GetName(), "Compound") == 0;
}

} // namespace

void VQmtWriterQmt6::ReplaceUnsupportedProperties(VQmtScene& scene, bool hide)
{
    if (hide) {
        for (VQmtObject* object : qmt6::SourceObjects(scene, VQmtObject::ClassId)) {
            for (VQmtProperty& property : qmt6::PropertyHierarchy(object->GetRootProperty())) {
                if (!IsUnsupported(property) || property.GetFlag(QmtPropertyFlags::eNotSavable))
                    continue;
                mHiddenProperties.push_back(HiddenProperty{object, property.GetHierarchicalName()});
                property.ModifyFlag(QmtPropertyFlags::eNotSavable, true);
            }
        }
        return;
    }
    for (auto it = mHiddenProperties.rbegin(); it != mHiddenProperties.rend(); ++it) {
        VQmtProperty property(
            it->mObject->GetRootProperty().GetPropertyHandle().Find(it->mName, VQmtProperty::sHierarchicalSeparator));
        if (property.IsValid())
            property.ModifyFlag(QmtPropertyFlags::eNotSavable, false);
    }
    mHiddenProperties.clear();
}

void VQmtWriterQmt6::NameNamelessObjects(VQmtScene& scene)
{
    auto rename = [this](VQmtObject* object, const VString& name) {
        mSceneChanges->mRenamed.push_back(SceneChanges::Renamed{object, VString(object->GetName()),
                                                                VString(object->GetInitialName()),
                                                                object->GetNameSpaceOnly()});
        object->SetName(name);
    };
    // The scene's members are gathered once for the three kinds named.
    const std::vector<VQmtObject*> members = scene.GetRootProperty().GetSrcObjects();
    const std::vector<VQmtNodeAttribute*> attributes = qmt6::ObjectsOf<VQmtNodeAttribute>(members);
    const std::vector<VQmtDeformer*> deformers = qmt6::ObjectsOf<VQmtDeformer>(members);
    const std::vector<VQmtSubDeformer*> clusters = qmt6::ObjectsOf<VQmtSubDeformer>(members);
    for (size_t i = 0; i < attributes.size(); ++i) {
        VQmtNodeAttribute* attribute = attributes[i];
        if (*attribute->GetName() != '\0')
            continue;
        VQmtObject* node = attribute->GetRootProperty().GetDstObject(VQmtNode::ClassId, 0);
        rename(attribute,
               node != nullptr ? VString(node->GetName()) : VString("NodeAttribute ") + std::to_string(i).c_str());
    }
    for (VQmtDeformer* deformer : deformers) {
        VQmtObject* attribute = deformer->GetRootProperty().GetDstObject(VQmtNodeAttribute::ClassId, 0);
        VQmtObject* node =
            attribute != nullptr ? attribute->GetRootProperty().GetDstObject(VQmtNode::ClassId, 0) : nullptr;
        if (node == nullptr || *deformer->GetName() != '\0')
            continue;
        const int type = deformer->GetDeformerType();
        const char* prefix = type == 1 ? "Skin " : type == 2 ? "VertexCache " : " ";
        rename(deformer, VString(prefix) + node->GetName());
    }
    for (VQmtSubDeformer* cluster : clusters) {
        VQmtObject* link = cluster->GetRootProperty().GetSrcObject(VQmtNode::ClassId, 0);
        if (link != nullptr && *cluster->GetName() == '\0')
            rename(cluster, VString("Cluster ") + link->GetName());
    }
}

void VQmtWriterQmt6::RenameForTarget(VQmtScene& scene, int renamingMode)
{
    // The renamer tells each object before it changes its name: the object
    // is kept as it was before its first change. Objects whose names end as
    // they began need no undoing.
    std::vector<SceneChanges::Renamed> before;
    std::unordered_set<VQmtObject*> kept;
    VQmtSceneRenamer renamer(&scene);
    renamer.SetRenameObserver([&before, &kept](VQmtObject& object) {
        if (kept.insert(&object).second)
            before.push_back(SceneChanges::Renamed{&object, VString(object.GetName()),
                                                   VString(object.GetInitialName()), object.GetNameSpaceOnly()});
    });
    renamer.RenameFor(static_cast<VQmtSceneRenamer::ERenamingMode>(renamingMode));
    for (SceneChanges::Renamed& changed : before) {
        if (!(changed.mName == changed.mObject->GetName()) ||
            !(changed.mNameSpace == changed.mObject->GetNameSpaceOnly()))
            mSceneChanges->mRenamed.push_back(changed);
    }
}

bool VQmtWriterQmt6::ConvertGeometries(VQmtScene& scene)
{
    SceneChanges& changes = *mSceneChanges;

    // NURBS surfaces become legacy NURBS; the surfaces are kept aside.
    VArrayTemplate<VQmtNode*> nodes;
    scene.FillNodeArray(nodes, VQmtNodeAttribute::eNurbsSurface, false);
    for (int i = 0; i < nodes.GetCount(); ++i) {
        VQmtNodeAttribute* surface = nodes[i]->GetNodeAttribute();
        // Room in the lists first, so that the keeper is the list's as soon
        // as it is made and the surface taken out of the scene is listed to
        // come back.
        changes.mKeepers.reserve(changes.mKeepers.size() + 1);
        changes.mReplaced.reserve(changes.mReplaced.size() + 1);
        VQmtNode* keeper = VQmtNode::Create(&mManager, "");
        if (keeper == nullptr)
            return false;
        changes.mKeepers.push_back(keeper);
        keeper->SetNodeAttribute(surface);
        // Out of the scene while the write runs, as if it had been replaced.
        const bool member = scene.GetRootProperty().IsConnectedSrcObject(surface);
        if (member)
            scene.GetRootProperty().DisconnectSrcObject(surface);
        changes.mReplaced.push_back(SceneChanges::Replaced{nodes[i], surface, nullptr, member});
    }
    scene.ConvertNurbsSurfaceToNurb();
    for (SceneChanges::Replaced& replaced : changes.mReplaced)
        replaced.mReplacement = replaced.mNode->GetNodeAttribute();

    // Per-corner normals become per-vertex normals; the old ones are kept.
    nodes.Clear();
    scene.FillNodeArray(nodes, VQmtNodeAttribute::eMesh, false);
    for (int i = 0; i < nodes.GetCount(); ++i) {
        VQmtMesh* mesh = nodes[i]->GetMesh();
        VQmtLayer* layer = mesh != nullptr ? mesh->GetLayer(0) : nullptr;
        VQmtLayerElementNormal* normals = layer != nullptr ? layer->GetNormals() : nullptr;
        if (normals == nullptr || normals->GetMappingMode() != VQmtLayerElement::eByPolygonVertex)
            continue;
        SceneChanges::Normals saved{mesh, normals->GetMappingMode(), normals->GetReferenceMode(), {}, {}};
        for (int k = 0; k < normals->GetDirectArray().GetCount(); ++k)
            saved.mDirect.push_back(normals->GetDirectArray().GetAt(k));
        for (int k = 0; k < normals->GetIndexArray().GetCount(); ++k)
            saved.mIndex.push_back(normals->GetIndexArray().GetAt(k));
        changes.mNormals.push_back(saved);
    }
    scene.ConvertMeshNormals();

    // NURBS curves leave their nodes.
    nodes.Clear();
    scene.FillNodeArray(nodes, VQmtNodeAttribute::eNurbsCurve, false);
    for (int i = 0; i < nodes.GetCount(); ++i)
        changes.mReplaced.push_back(SceneChanges::Replaced{nodes[i], nodes[i]->GetNodeAttribute(), nullptr, false});
    scene.ConvertNurbCurvesToNulls();
    return true;
}

void VQmtWriterQmt6::UndoSceneChanges(VQmtScene& scene)
{
    if (mSceneChanges == nullptr)
        return;
    SceneChanges& changes = *mSceneChanges;
    // Names first: the objects that the conversions made are destroyed below.
    for (auto it = changes.mRenamed.rbegin(); it != changes.mRenamed.rend(); ++it) {
        it->mObject->SetName(it->mName);
        it->mObject->SetInitialName(it->mInitialName);
        it->mObject->SetNameSpace(it->mNameSpace);
    }
    for (auto it = changes.mNormals.rbegin(); it != changes.mNormals.rend(); ++it) {
        VQmtLayer* layer = it->mMesh->GetLayer(0);
        VQmtLayerElementNormal* normals = layer != nullptr ? layer->GetNormals() : nullptr;
        if (normals == nullptr)
            continue;
        normals->SetMappingMode(it->mMapping);
        normals->SetReferenceMode(it->mReference);
        auto& direct = normals->GetDirectArray();
        direct.Clear();
        for (const VQmtVector4& item : it->mDirect)
            direct.Add(item);
        auto& index = normals->GetIndexArray();
        index.Clear();
        for (int item : it->mIndex)
            index.Add(item);
    }
    for (VQmtNode* keeper : changes.mKeepers) {
        keeper->SetNodeAttribute(nullptr);
        keeper->Destroy();
    }
    for (auto it = changes.mReplaced.rbegin(); it != changes.mReplaced.rend(); ++it) {
        if (it->mOutOfScene)
            scene.GetRootProperty().ConnectSrcObject(it->mFormer);
        it->mNode->SetNodeAttribute(it->mFormer);
        if (it->mReplacement != nullptr && it->mReplacement != it->mFormer &&
            it->mReplacement->GetRootProperty().GetDstObjectCount(VQmtNode::ClassId) == 0)
            it->mReplacement->Destroy();
    }
    changes.mTextureMove.Restore();
    mSceneChanges.reset();
}

bool VQmtWriterQmt6::PreprocessScene(VQmtScene& scene)
{
    mSceneChanges.reset(new SceneChanges);
    NameNamelessObjects(scene);
    if (HidesProperties(mExportVersion))
        ReplaceUnsupportedProperties(scene, true);
    // The older sub-versions hold textures in the geometries' layer
    // elements, not in material channels.
    if (KeepsTexturesInLayers(mExportVersion))
        mSceneChanges->mTextureMove.Move(mManager, scene);
    const TargetNaming naming = NamingFor(GetRenamingMode(), mExportVersion);
    if (naming.mConvert)
        ConvertGeometries(scene);
    if (naming.mRenamerMode >= 0)
        RenameForTarget(scene, naming.mRenamerMode);
    return naming.mConvert || naming.mRenamerMode >= 0;
}

bool VQmtWriterQmt6::PostprocessScene(VQmtScene& scene)
{
    if (HidesProperties(mExportVersion))
        ReplaceUnsupportedProperties(scene, false);
    UndoSceneChanges(scene);
    return GetRenamingMode() == 6 && SubVersionIndex(mExportVersion) >= 0;
}
