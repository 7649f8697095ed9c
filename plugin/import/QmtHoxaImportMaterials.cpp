// Materials: each material of a node that the import created becomes a host
// shader (one per material name for the whole import), joined to the
// node's geometry by a shading group of its own; the geometry, or each of
// its polygons, then goes into the shading group of its material, and the
// textures are connected channel by channel.
#include "import/FaceAttributes.h"
#include "convert/QmtHoxaTextureChannel.h"
#include "import/QmtHoxaImport.h"
#include "base/containers/VOwnedPointers.h"

#include "core/QmtHoxaNode.h"
#include "core/QmtHoxaSdkManager.h"
#include "ui/QmtHoxaProgressMeter.h"

#include "api/HColor.h"
#include "api/HFnPhongShader.h"
#include "api/HFnSingleIndexedComponent.h"
#include "api/HIntArray.h"
#include "api/HItMeshPolygon.h"
#include "api/HSelectionList.h"
#include "base/diagnostics/VQmtUserNotification.h"
#include "scene/geometry/VQmtLayer.h"
#include "scene/geometry/VQmtLayerElementMaterial.h"
#include "scene/geometry/VQmtMesh.h"
#include "scene/graph/VQmtNode.h"
#include "scene/graph/VQmtNodeWalk.h"
#include "scene/shading/VQmtShadingObject.h"
#include "scene/shading/VQmtSurfaceLambert.h"
#include "scene/shading/VQmtSurfacePhong.h"
#include "vqmtio/VQmtIOSettings.h"

#include <cstdio>
#include <memory>
#include <new>
#include <string>
#include <vector>

// Defined with the shading groups.
HString ConnectMaterialShader(const char* nodeName, HObject& shader);
void FillSetWith(HString& setName, HSelectionList* selection, HStatus& status);

namespace {

constexpr int kUnsupportedMaterialCategory = 29;
constexpr int kControlPointMaterialsCategory = 17;

// Kept in double so that a factor is applied before ColorOf narrows to float.
struct Rgb
{
    double r, g, b;
};

// Alpha is 1 whatever the factor, and nothing is clamped: 0.8 with a factor of 2 gives 1.6.
HColor ColorOf(const Rgb& color, double factor = 1.0)
{
    return HColor(static_cast<float>(color.r * factor), static_cast<float>(color.g * factor),
                  static_cast<float>(color.b * factor), 1.0f);
}

Rgb ReadColor(const VQmtProperty& property)
{
    // Starts as black, which is the value given back if the property writes nothing.
    double values[3] = {0.0, 0.0, 0.0};
    property.Get(values, eQmtDouble3);
    return {values[0], values[1], values[2]};
}

double ReadDouble(const VQmtProperty& property)
{
    double value = 0.0;
    property.Get(&value, eQmtDouble);
    return value;
}

// A material property looked up by name and kind, without regard to case.
bool FindNamed(VQmtSurfaceMaterial& material, const char* name, const VQmtDataType& type, VQmtProperty& out)
{
    VQmtPropertyHandle found = material.GetRootProperty().GetPropertyHandle().Find(name, type, false);
    out = VQmtProperty(found);
    return out.IsValid();
}

// The flag tells a colour found in the material from the fallback, which may hold the same
// numbers; SetPhongByNames needs the difference for transparency.
Rgb NamedColor(VQmtSurfaceMaterial& material, const char* name, Rgb fallback, bool* found = nullptr)
{
    VQmtProperty property;
    const bool has = FindNamed(material, name, DTColor3, property);
    if (found)
        *found = has;
    return has ? ReadColor(property) : fallback;
}

double NamedDouble(VQmtSurfaceMaterial& material, const char* name, double fallback, bool* found = nullptr)
{
    VQmtProperty property;
    const bool has = FindNamed(material, name, DTDouble, property);
    if (found)
        *found = has;
    return has ? ReadDouble(property) : fallback;
}

// The node's material name as the reuse list keeps it: without the object
// type prefix, with its namespace.
VString MaterialNameOf(VQmtSurfaceMaterial* material)
{
    return material->GetNameWithoutNameSpacePrefix();
}

// A failure is only printed; the caller gets whatever create returned.
HObject CreateShader(bool phong)
{
    HStatus status;
    HObject shader;
    if (phong) {
        HFnPhongShader fn;
        shader = fn.create(true, &status);
    } else {
        HFnLambertShader fn;
        shader = fn.create(true, &status);
    }
    if (!status)
        status.perror("Cannot create shader");
    return shader;
}

// For geometry without a material. The numbers match the fallbacks in SetPhongByNames, so a change
// in one belongs in the other too.
void SetDefaultPhong(const HObject& shader)
{
    HFnPhongShader phong(shader);
    phong.setCosPower(20.0f);
    phong.setReflectedColor(HColor(0.0f, 0.0f, 0.0f, 1.0f));
    phong.setReflectivity(0.0f);
    phong.setSpecularColor(ColorOf({0.3, 0.3, 0.3}));
    phong.setColor(ColorOf({0.5, 0.5, 0.5}));
    phong.setDiffuseCoeff(1.0f);
    phong.setTransparency(HColor(0.0f, 0.0f, 0.0f, 1.0f));
    phong.setAmbientColor(ColorOf({0.4, 0.4, 0.4}));
    phong.setIncandescence(HColor(0.0f, 0.0f, 0.0f, 1.0f));
}

// Also finishes a Phong shader, since Phong extends Lambert in the host as it does in the format.
void SetLambert(const HObject& shader, VQmtSurfaceLambert& material)
{
    HFnLambertShader lambert(shader);
    lambert.setColor(ColorOf(ReadColor(material.GetDiffuseColor())));
    // The host has a separate coefficient for diffuse light, so colour and factor stay apart here.
    // The other colours have no such partner and are multiplied by their factor: white with a
    // transparency factor of 0.25 gives 0.25 in each channel.
    lambert.setDiffuseCoeff(static_cast<float>(ReadDouble(material.GetDiffuseFactor())));
    lambert.setTransparency(
        ColorOf(ReadColor(material.GetTransparentColor()), ReadDouble(material.GetTransparencyFactor())));
    lambert.setAmbientColor(ColorOf(ReadColor(material.GetAmbientColor()), ReadDouble(material.GetAmbientFactor())));
    lambert.setIncandescence(ColorOf(ReadColor(material.GetEmissiveColor()), ReadDouble(material.GetEmissiveFactor())));
}

void SetPhong(const HObject& shader, VQmtSurfacePhong& material)
{
    HFnPhongShader phong(shader);
    phong.setCosPower(static_cast<float>(ReadDouble(material.GetShininess())));
    phong.setReflectedColor(ColorOf(ReadColor(material.GetReflectionColor())));
    phong.setReflectivity(static_cast<float>(ReadDouble(material.GetReflectionFactor())));
    phong.setSpecularColor(ColorOf(ReadColor(material.GetSpecularColor()), ReadDouble(material.GetSpecularFactor())));
    SetLambert(shader, material);
}

// For materials handled neither as Phong nor as Lambert: each property is looked up by name and
// has a fallback, so a material with none of them still gives a plain grey shader.
void SetPhongByNames(const HObject& shader, VQmtSurfaceMaterial& material)
{
    HFnPhongShader phong(shader);
    phong.setCosPower(static_cast<float>(NamedDouble(material, "ShininessExponent", 20.0)));
    phong.setReflectivity(static_cast<float>(NamedDouble(material, "ReflectionFactor", 0.0)));
    phong.setSpecularColor(
        ColorOf(NamedColor(material, "SpecularColor", {0.3, 0.3, 0.3}), NamedDouble(material, "SpecularFactor", 1.0)));
    phong.setColor(ColorOf(NamedColor(material, "DiffuseColor", {0.5, 0.5, 0.5})));
    phong.setDiffuseCoeff(static_cast<float>(NamedDouble(material, "DiffuseFactor", 1.0)));
    bool hasColor = false;
    bool hasFactor = false;
    const Rgb transparent = NamedColor(material, "TransparentColor", {1.0, 1.0, 1.0}, &hasColor);
    const double transparency = NamedDouble(material, "TransparencyFactor", 1.0, &hasFactor);
    // Black means opaque. The two fallbacks of 1 would multiply to full transparency, so they
    // serve only when the other half is present: a factor of 0.3 alone gives 0.3 in each channel,
    // while a material with neither stays opaque.
    phong.setTransparency(hasColor || hasFactor ? ColorOf(transparent, transparency) : HColor(0.0f, 0.0f, 0.0f, 1.0f));
    phong.setAmbientColor(
        ColorOf(NamedColor(material, "AmbientColor", {0.4, 0.4, 0.4}), NamedDouble(material, "AmbientFactor", 1.0)));
    phong.setIncandescence(
        ColorOf(NamedColor(material, "EmissiveColor", {0.0, 0.0, 0.0}), NamedDouble(material, "EmissiveFactor", 1.0)));
}

// Only looks: it prints when the host's default shader list cannot be found, and changes nothing.
void CheckShaderList()
{
    HSelectionList list;
    HObject node;
    HStatus status = list.add(HString("defaultShaderList1"));
    if (status)
        status = list.getDependNode(0, node);
    if (!status || node.isNull())
        status.perror("Cannot get ShaderList");
}

// Only layer 0 is read. A missing layer or material element comes out as eNoMappingInformation, so
// under any other mode callers can follow GetLayer(0) and GetMaterials without a null test.
int MappingModeOfMaterials(VQmtGeometry* geometry)
{
    VQmtLayer* layer = geometry->GetLayer(0);
    VQmtLayerElementMaterial* materials = layer ? layer->GetMaterials() : nullptr;
    return materials ? materials->GetMappingMode() : VQmtLayerElement::eNoMappingInformation;
}

// The material index of every polygon corner, in corner order.
std::vector<int> ReadIndices(VQmtLayerElementMaterial* element)
{
    // How many entries there are depends on the mapping: one per polygon for eByPolygon, one per
    // corner for eByPolygonVertex. A null element gives an empty list, and callers check the range
    // before they index it.
    std::vector<int> indices;
    if (!element)
        return indices;
    VQmtLayerElementArrayTemplate<int>& array = element->GetIndexArray();
    const int count = array.GetCount();
    indices.reserve(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i)
        indices.push_back(array.GetAt(i));
    return indices;
}

// The winner of a polygon's corners: most corners, first seen on a tie.
int MajorityOf(const std::vector<int>& corners)
{
    // A list of pairs rather than a map, since the order of first appearance decides a tie.
    std::vector<std::pair<int, int>> tally;
    for (int index : corners) {
        bool counted = false;
        for (auto& entry : tally)
            if (entry.first == index) {
                ++entry.second;
                counted = true;
                break;
            }
        if (!counted)
            tally.emplace_back(index, 1);
    }
    int winner = -1;
    int best = 0;
    // Strictly greater keeps the first seen on a tie: corners 2, 0, 0, 2 tally as two each and
    // give 2. No corners give -1, which the caller drops as out of range.
    for (const auto& entry : tally)
        if (entry.second > best) {
            winner = entry.first;
            best = entry.second;
        }
    return winner;
}

} // namespace

void QmtHoxaImport::BuildMaterialInformation(QmtHoxaNode* node)
{
    // Parents first, the children of each from the last one.
    VQmtNodeWalk::PreOrderFromLastChild(
        node, [this](VQmtNode* each) { BuildOwnMaterialInformation(static_cast<QmtHoxaNode*>(each)); });
}

// Needs the node's host geometry, so that has to be made first: without a path only the progress
// text is updated. Merged nodes are passed over, and a merge mode of 1 skips the assignment for
// every node.
void QmtHoxaImport::BuildOwnMaterialInformation(QmtHoxaNode* node)
{
    const VString nodeName = node->GetNameWithoutNameSpacePrefix();
    QmtHoxaProgressMeter::Activate(nodeName.Buffer());
    const HDagPath* path = node->GetDagPath();
    VQmtIOSettings* settings = VQmtIOSettings::IOSettingsRef();
    const bool exclusiveMerge = settings && settings->GetEnumProp("Import|IncludeGrp|MergeMode", 0) == 1;
    VQmtGeometry* geometry = node->GetGeometry();
    // A node without an attribute is taken as eUnidentified and so fails the surface test.
    const VQmtNodeAttribute* attribute = node->GetNodeAttribute();
    const int type = attribute ? attribute->GetAttributeType() : VQmtNodeAttribute::eUnidentified;
    const bool surface = type == VQmtNodeAttribute::eMesh || type == VQmtNodeAttribute::eNurbsSurface ||
                         type == VQmtNodeAttribute::ePatch || type == VQmtNodeAttribute::eTrimNurbsSurface ||
                         type == VQmtNodeAttribute::eNurbsCurve;
    VQmtUserNotification* notification = mManager ? mManager->GetUserNotification() : nullptr;

    if (path && !node->mIsMerged && !exclusiveMerge && geometry && surface) {
        const int count = geometry->GMC(0, node);
        // Both lists grow by one entry per pass, so position i in either belongs to material index
        // i of this node.
        std::vector<HObject> shaders;
        std::vector<HString> groups;
        // The body runs at least once: with no materials, the single pass makes the default
        // shader. So there is at least one slot, and groups[0] is valid for wholeObject below.
        int pass = 0;
        do {
            VQmtSurfaceMaterial* material = pass < count ? geometry->GM(pass, 0, node) : nullptr;
            HObject shader;
            bool found = false;
            bool checkList = true;
            if (material) {
                const VString name = MaterialNameOf(material);
                // The name is the key across the whole import: a second material of the same name
                // takes the shader of the first, whatever its own values are.
                const auto known = mImportedMaterialByName.find(std::string(name.Buffer()));
                if (known != mImportedMaterialByName.end() && mImportedMaterials[known->second]->mShader) {
                    shader = *mImportedMaterials[known->second]->mShader;
                    found = true;
                }
                // The namespace has to exist before the shader is given a name that contains it.
                if (!found)
                    createNameSpace(material->GetNameSpaceOnly(), false);
            }
            if (!found) {
                // Two separate choices: whether the shader takes the material's name, and whether
                // it enters the reuse list. The default shader gets neither, so it is made anew
                // for each node without a material.
                bool named = false;
                bool remembered = false;
                if (!material) {
                    shader = CreateShader(true);
                    SetDefaultPhong(shader);
                } else if (material->Is(VQmtSurfacePhong::ClassId)) {
                    // Phong materials are Lambert materials too: asked first.
                    shader = CreateShader(true);
                    SetPhong(shader, *static_cast<VQmtSurfacePhong*>(material));
                    named = remembered = true;
                } else if (material->Is(VQmtSurfaceLambert::ClassId)) {
                    shader = CreateShader(false);
                    SetLambert(shader, *static_cast<VQmtSurfaceLambert*>(material));
                    named = remembered = true;
                } else {
                    if (GetImplementation(material, eTargetCgfx)) {
                        QmtHoxaMaterial::Import::ShaderImport::ImportData data;
                        data.material = material;
                        data.manager = mManager;
                        shader = mShaderImport.Import(data);
                        checkList = false;
                    }
                    // Reached both when there is no CgFX implementation and when importing it gave
                    // nothing; the list check switched off for it is then wanted again.
                    if (shader.isNull()) {
                        checkList = true;
                        if (notification)
                            notification->AddDetail(kUnsupportedMaterialCategory,
                                                    VString("Material ") + material->ShadingModel.Get() +
                                                        " will be imported as a Phong material.");
                        shader = CreateShader(true);
                        SetPhongByNames(shader, *material);
                        remembered = true;
                    }
                }
                if (remembered) {
                    // A record short of memory on the way is given back
                    // with its shader handle, and the failure passed on.
                    std::unique_ptr<ImportedMaterial> record(new ImportedMaterial);
                    record->mName = MaterialNameOf(material);
                    std::unique_ptr<HObject> handle(new HObject(shader));
                    record->mShader = handle.get();
                    const int at = mImportedMaterials.Add(record.get());
                    if (at < 0) {
                        // Detached so that the shader handle has a single owner while both
                        // pointers unwind.
                        record->mShader = nullptr;
                        throw std::bad_alloc();
                    }
                    // Released only now that the list holds the record; let go any earlier, a
                    // failed Add would leak both.
                    handle.release();
                    ImportedMaterial* kept = record.release();
                    // The first record of a name is the one found.
                    mImportedMaterialByName.emplace(std::string(kept->mName.Buffer()), at);
                }
                if (named) {
                    const VString name = MaterialNameOf(material);
                    HFnDependencyNode(shader).setName(HString(name.IsEmpty() ? "unnamed" : name.Buffer()));
                }
            }
            if (checkList)
                CheckShaderList();
            groups.push_back(ConnectMaterialShader(nodeName.Buffer(), shader));
            shaders.push_back(shader);
            ++pass;
        } while (pass < count);

        // Which part of the geometry goes to which shading group.
        VArrayTemplate<FaceAttributes*> records;
        // The records are given back however the object's materials end
        // (memory may run out on the way).
        const VOwnedPointers<FaceAttributes> owned(records);
        // The records own the pointer once Add succeeds; before that the unique_ptr frees it. The
        // pointer given back is borrowed and must not be deleted or used after this block.
        auto keep = [&](FaceAttributes* made) {
            std::unique_ptr<FaceAttributes> record(made);
            if (records.Add(record.get()) < 0)
                throw std::bad_alloc();
            return record.release();
        };
        // A copy, because PlugTextures is handed the address of a path that is not const.
        HDagPath hostPath = *path;
        HString uvCommand;
        const int slots = static_cast<int>(shaders.size());
        // An object belongs to one shading group only: the whole geometry
        // goes to the group of its material (the first one, or the one an
        // all-same element names); every slot still gets its textures.
        auto wholeObject = [&](int chosen) {
            // An index outside the slots falls back to the first: with two materials, 5 and -1
            // both become 0.
            if (chosen < 0 || chosen >= slots)
                chosen = 0;
            HSelectionList selection;
            selection.add(hostPath.partialPathName());
            HStatus status;
            FillSetWith(groups[static_cast<size_t>(chosen)], &selection, status);
            // -1 stands where a mesh record has its first polygon: the record covers the whole
            // object.
            for (int m = 0; m < slots; ++m)
                keep(new FaceAttributes(geometry, -1, shaders[static_cast<size_t>(m)]));
        };
        if (type == VQmtNodeAttribute::ePatch || type == VQmtNodeAttribute::eTrimNurbsSurface ||
            type == VQmtNodeAttribute::eNurbsSurface) {
            uvCommand = "nurbsUVSet";
            wholeObject(0);
        } else if (type == VQmtNodeAttribute::eMesh) {
            uvCommand = "polyUVSet";
            // The attribute type was tested just above, which makes this cast valid.
            VQmtMesh* mesh = static_cast<VQmtMesh*>(geometry);
            const int mapping = MappingModeOfMaterials(geometry);
            if (mapping == VQmtLayerElement::eNoMappingInformation)
                wholeObject(0);
            else if (mapping == VQmtLayerElement::eAllSame) {
                const std::vector<int> indices = ReadIndices(geometry->GetLayer(0)->GetMaterials());
                wholeObject(indices.empty() ? 0 : indices.front());
            } else if (mapping == VQmtLayerElement::eByVertice) {
                // Materials are assigned to whole objects or to faces, not to vertices, so this
                // mapping is reported to the user and gives no record.
                if (notification)
                    notification->AddDetail(kControlPointMaterialsCategory, nodeName);
            } else if ((mapping == VQmtLayerElement::eByPolygon || mapping == VQmtLayerElement::eByPolygonVertex) &&
                       count > 0) {
                const std::vector<int> indices = ReadIndices(geometry->GetLayer(0)->GetMaterials());
                // The faces of each material, gathered first: each shading
                // group then takes all of its faces in one call.
                std::vector<HIntArray> faces(static_cast<size_t>(slots));
                // One record per slot, made when the slot gets its first polygon and null until
                // then.
                std::vector<FaceAttributes*> slotRecords(static_cast<size_t>(slots), nullptr);
                const int polygons = mesh->GetPolygonCount();
                const bool byPolygon = mapping == VQmtLayerElement::eByPolygon;
                char text[512];
                if (byPolygon) {
                    std::snprintf(text, sizeof text, "on %s ( %d%% )", nodeName.Buffer(), 0);
                    QmtHoxaProgressMeter::Activate(text);
                }
                // Progress moves about once per percent: 1000 polygons give a step of 10. Small
                // meshes use 1, since a step of 0 would make the modulo below divide by zero.
                const int step = polygons > 100 ? polygons / 100 : 1;
                // Walks the host faces in step with p, so polygon p of the format is taken to be
                // the host face at the same position. The two must have been made in the same
                // order.
                HItMeshPolygon walk(hostPath);
                // Runs on over all polygons and is not reset between them: after a triangle has
                // used corners 0 to 2, a quad takes 3 to 6.
                size_t corner = 0;
                for (int p = 0; p < polygons; ++p) {
                    int slot = -1;
                    if (byPolygon)
                        slot = static_cast<size_t>(p) < indices.size() ? indices[static_cast<size_t>(p)] : -1;
                    else {
                        std::snprintf(text, sizeof text, "processing polygon %d of %d", p + 1, polygons);
                        QmtHoxaProgressMeter::Activate(text);
                        // The element holds one index per polygon corner, in
                        // the mesh's corner order.
                        std::vector<int> corners;
                        const int size = mesh->GetPolygonSize(p);
                        for (int c = 0; c < size; ++c, ++corner)
                            if (corner < indices.size())
                                corners.push_back(indices[corner]);
                        slot = MajorityOf(corners);
                    }
                    // A polygon whose material index has no slot is left out of every group. The
                    // isDone test covers a host mesh with fewer faces than the format's.
                    if (slot >= 0 && slot < slots && !walk.isDone()) {
                        // The group needs the host's face index, while the record keeps the
                        // format's polygon number.
                        faces[static_cast<size_t>(slot)].append(walk.index());
                        // A reference into slotRecords, so the assignment below fills the slot and
                        // later polygons of the same material find the record there.
                        FaceAttributes*& record = slotRecords[static_cast<size_t>(slot)];
                        if (record == nullptr) {
                            record = keep(new FaceAttributes(geometry, p, shaders[static_cast<size_t>(slot)]));
                        }
                        record->mPolygons.push_back(p);
                    }
                    // Steps on every pass, also for a skipped polygon; otherwise all later faces
                    // would get the material of a neighbour.
                    walk.next();
                    if (byPolygon && p % step == 0) {
                        // 100.0 makes the product a double, so a large polygon number cannot
                        // overflow int.
                        std::snprintf(text, sizeof text, "on %s ( %d%% )", nodeName.Buffer(),
                                      static_cast<int>(p * 100.0 / polygons));
                        QmtHoxaProgressMeter::Activate(text);
                    }
                }
                for (int i = 0; i < slots; ++i) {
                    // A material that no polygon uses has nothing to assign.
                    if (faces[static_cast<size_t>(i)].length() == 0)
                        continue;
                    HFnSingleIndexedComponent polygons;
                    // The component has to be created before elements can be added; paired with
                    // the path in the selection, it stands for just these faces.
                    const HObject component = polygons.create(HFn::kMeshPolygonComponent);
                    polygons.addElements(faces[static_cast<size_t>(i)]);
                    HSelectionList selection;
                    selection.add(hostPath, component);
                    HStatus status;
                    FillSetWith(groups[static_cast<size_t>(i)], &selection, status);
                }
            }
        }
        // Comes last because PlugTextures is handed the finished records. The channel table is
        // walked in full for each node, and uvCommand carries the UV set command that fits the
        // kind of geometry.
        for (const QmtHoxaTextureChannel& channel : kQmtHoxaTextureChannels)
            PlugTextures(geometry, records, channel.channel, channel.attribute, &hostPath, uvCommand);
    }

}
