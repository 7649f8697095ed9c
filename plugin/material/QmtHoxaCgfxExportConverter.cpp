/*
 * Turns an effect-shader node into a surface material with an implementation and a root binding
 * table. SpecificExport first exports the node's attributes as properties, then builds the
 * implementation, then adds one table entry per parameter that has a plug on the node. That order
 * matters, because each entry refers to an exported property by its hierarchical name. A parameter
 * fed by a scene node goes through a binding operator; the others are bound to their property,
 * with a texture connected where one is found.
 */
#include "material/QmtHoxaCgfxExportConverter.h"

#include "api/HFnDagNode.h"
#include "api/HFnDependencyNode.h"
#include "api/HPlugArray.h"
#include "convert/QmtHoxaAttributeExporter.h"
#include "material/QmtHoxaCgfxAttributeExport.h"
#include "material/QmtHoxaShaderConverterBase.h"
#include "object/datatypes/QmtDataTypes.h"
#include "object/properties/VQmtProperty.h"
#include "scene/graph/VQmtScene.h"
#include "scene/shading/VQmtBindingOperator.h"
#include "scene/shading/VQmtBindingTable.h"
#include "scene/shading/VQmtImplementation.h"
#include "scene/shading/VQmtSurfaceMaterial.h"

namespace QmtHoxaMaterial {
namespace Export {

const char* const CgfxConverter::sDependencyObjectName = "TheParentOfThisTempPropertyShouldBeConnectedToADAGNode";

namespace {

const char* const kRootTable = "root";
// The importer compares entry type names letter for letter, so a property or operator type spelled
// differently here would be passed over on import.
const char* const kPropertyEntry = "VQmtPropertyEntry";
const char* const kOperatorEntry = "VQmtOperatorEntry";
const char* const kSemanticEntry = "QmtSemanticEntry";

// The single source plug feeding plug; false unless there is exactly one.
bool SingleSource(const HPlug& plug, HPlug& source)
{
    HStatus status;
    HPlugArray sources;
    // The two flags ask for incoming connections only; plugs fed by this one do not count.
    plug.connectedTo(sources, true, false, &status);
    if (!status || sources.length() != 1)
        return false;
    source = sources[0];
    return true;
}

bool ReadString(const HFnDependencyNode& node, const char* name, VString& out)
{
    HStatus status;
    HPlug plug = node.findPlug(HString(name), &status);
    if (!status)
        return false;
    HString text;
    if (!plug.getValue(text))
        return false;
    out = text.asChar();
    return true;
}

} // namespace

bool CgfxConverter::CanExport(const ShaderExport::Data& data) const
{
    if (data.exportData == nullptr || data.exportData->node == nullptr)
        return false;
    HStatus status;
    HFnDependencyNode node(*data.exportData->node, &status);
    if (!status)
        return false;
    const HTypeId id = node.typeId(&status);
    return status && id.id() == kEffectShaderTypeId;
}

VQmtObject* CgfxConverter::SpecificExport(ShaderExport::Data& data)
{
    HString name;
    if (data.exportData == nullptr || data.exportData->scene == nullptr || !ShaderExport::NodeName(data, name))
        return nullptr;
    VQmtSurfaceMaterial* material = VQmtSurfaceMaterial::Create(data.exportData->scene, name.asChar());
    if (material == nullptr)
        return nullptr;
    CgfxAttributeExport attributes(*data.exportData->node, *material);
    // The attribute export also fills the parameter list read below, so it has to succeed first.
    // On failure the material just created is taken out again.
    if (!attributes.ExportAttributes()) {
        material->Destroy();
        return nullptr;
    }
    VQmtImplementation* implementation = BuildImplementation(*material, *data.exportData->scene);
    VDynamicArray<ShaderParameter> parameters;
    attributes.GetParameters(parameters);
    if (implementation != nullptr && BuildBindingTable(*implementation, *material, data, parameters))
        return material;
    // A failed table undoes both objects, so that no half-bound material stays in the scene.
    if (implementation != nullptr)
        implementation->Destroy();
    material->Destroy();
    return nullptr;
}

VQmtImplementation* CgfxConverter::BuildImplementation(VQmtObject& material, VQmtScene& scene)
{
    // A material named "Car" gets "Car_Implementation".
    const VString name = VString(material.GetName()) + "_Implementation";
    VQmtImplementation* implementation = VQmtImplementation::Create(&scene, name.Buffer());
    if (implementation == nullptr)
        return nullptr;
    material.AddImplementation(implementation);
    material.SetDefaultImplementation(implementation);
    implementation->RenderAPI.Set(VString(VQmtImplementation::sOpenGL));
    implementation->RenderAPIVersion.Set(VString("1.5"));
    implementation->Language.Set(VString(VQmtImplementation::sCGFX));
    implementation->LanguageVersion.Set(VString("1.5"));
    return implementation;
}

bool CgfxConverter::BuildBindingTable(VQmtImplementation& implementation, VQmtSurfaceMaterial& material,
                                      ShaderExport::Data& data, const VDynamicArray<ShaderParameter>& parameters)
{
    HStatus status;
    HFnDependencyNode node(*data.exportData->node, &status);
    if (!status)
        return false;
    VQmtBindingTable* table = implementation.GetTableByTargetName(kRootTable);
    // Effect path and technique are written only when the table is new; an existing root table
    // keeps its own and just receives more entries.
    if (table == nullptr) {
        table = implementation.AddNewTable(kRootTable, "shader");
        if (table == nullptr)
            return false;
        implementation.RootBindingName.Set(VString(kRootTable));
        VString url;
        VString technique;
        if (!ReadString(node, "shader", url))
            return false;
        table->DescAbsoluteURL.Set(url);
        if (!ReadString(node, "technique", technique))
            return false;
        table->DescTAG.Set(technique);
    }
    VQmtProperty root = QmtHoxaAttribute::Export::GetHoxaAttributeRoot(&material);
    if (!root.IsValid())
        return false;
    for (size_t i = 0; i < parameters.GetCount(); ++i) {
        const char* name = parameters[i].name.Buffer();
        HPlug plug = node.findPlug(HString(name), &status);
        // A listed name without a plug on the node is skipped, while a plug without an exported
        // property fails the whole table, upon which SpecificExport destroys the material.
        if (!status)
            continue;
        VQmtProperty property(root.GetPropertyHandle().Find(name, true));
        if (!property.IsValid())
            return false;
        VQmtBindingTableEntry* entry = table->AddNewEntry();
        if (entry == nullptr)
            return false;
        bool isOperator = true;
        bool isDirection = true;
        const VString hierarchicalName = property.GetHierarchicalName();
        // Both answers are needed: the call also returns true for a vector node whose scene node
        // could not be determined, and isOperator is then false. Such a parameter falls through to
        // the plain property entry.
        if (CheckVectorConnection(plug, property, data, isOperator, isDirection) && isOperator) {
            const char* target = isDirection ? "NodeDirectionConvert" : "NodePositionConvert";
            const char* function = isDirection ? "NodeDirection" : "NodePosition";
            entry->SetSource(target);
            entry->SetEntryType(kOperatorEntry, true);
            VQmtBindingOperator* op = implementation.AddNewBindingOperator(target, function);
            VQmtBindingTableEntry* opEntry = op != nullptr ? op->AddNewEntry() : nullptr;
            if (opEntry != nullptr) {
                // The operator's own entry maps the parameter's property to the function name.
                // Operators of one kind share a target name, so this source is what lets the
                // importer tell which operator belongs to which parameter.
                opEntry->SetSource(hierarchicalName.Buffer());
                opEntry->SetEntryType(kPropertyEntry, true);
                opEntry->SetDestination(function);
            }
        } else {
            bool connected = false;
            // The result is not needed: with or without a texture, the entry names the property,
            // and a texture hangs on that property as a source object.
            CheckTextureConnection(plug, property, data, connected);
            entry->SetSource(hierarchicalName.Buffer());
            entry->SetEntryType(kPropertyEntry, true);
        }
        entry->SetDestination(property.GetName().Buffer());
        entry->SetEntryType(kSemanticEntry, false);
    }
    return true;
}

bool CgfxConverter::CheckVectorConnection(const HPlug& plug, VQmtProperty& property, ShaderExport::Data&,
                                          bool& isOperator, bool& isDirection)
{
    // Cleared first, so that every early return below leaves it false; it turns true only once the
    // temporary property holds the node's name.
    isOperator = false;
    HPlug source;
    if (!SingleSource(plug, source))
        return false;
    HStatus status;
    HFnDependencyNode vector(source.node(&status), &status);
    if (!status)
        return false;
    const HTypeId id = vector.typeId(&status);
    if (!status || id.id() != kEffectVectorTypeId)
        return false;

    // From here a failing host call leaves a plain property entry.
    HPlug matrix = vector.findPlug(HString("matrix"), &status);
    if (!status)
        return true;
    HPlug direction = vector.findPlug(HString("isDirection"), &status);
    if (!status)
        return true;
    if (!direction.getValue(isDirection))
        return true;
    HPlugArray sources;
    matrix.connectedTo(sources, true, false, &status);
    if (!status)
        return true;
    // A matrix with no source or with several gives no single scene node to name.
    if (sources.length() != 1)
        return false;
    HFnDagNode dagNode(sources[0].node(&status), &status);
    if (!status)
        return true;
    const HString dagName = dagNode.name(&status);
    if (!status)
        return true;

    VQmtProperty temporary = VQmtProperty::Create(property, sDependencyObjectName, DTString, "", true);
    if (!temporary.IsValid())
        return true;
    // Both flags mark the child as a helper for the running export, not as data to be saved with
    // the material.
    temporary.ModifyFlag(QmtPropertyFlags::eTemporary, true);
    temporary.ModifyFlag(QmtPropertyFlags::eNotSavable, true);
    VString value(dagName.asChar());
    temporary.Set(&value, eQmtString);
    isOperator = true;
    return true;
}

// The return value says whether a file texture feeds the parameter; connected says whether a
// texture object was really attached. A file texture without a matching converter, or whose export
// yields nothing, gives true with connected false.
bool CgfxConverter::CheckTextureConnection(const HPlug& plug, VQmtProperty& property, ShaderExport::Data& data,
                                           bool& connected)
{
    connected = false;
    HPlug source;
    if (!SingleSource(plug, source))
        return false;
    HStatus status;
    HObject textureNode = source.node(&status);
    if (!status || !textureNode.hasFn(HFn::kFileTexture))
        return false;

    // The texture is converted through the same driver, from a copy of the
    // record: the caller's record keeps its own node.
    ShaderExport::ExportData copy = *data.exportData;
    // The copied record points at the local textureNode, so it is valid only during this call.
    copy.node = &textureNode;
    ShaderExport::Data textureData{&copy, data.driver};
    ShaderConverterBase* converter = data.driver != nullptr ? data.driver->FindExporter(textureData) : nullptr;
    if (converter == nullptr)
        return true;
    VQmtObject* object = converter->Export(textureData);
    if (object == nullptr)
        return true;
    property.ConnectSrcObject(object);
    connected = true;
    return true;
}

} // namespace Export
} // namespace QmtHoxaMaterial
