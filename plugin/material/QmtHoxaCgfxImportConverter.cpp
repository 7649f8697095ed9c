/*
 * Rebuilds a host effect shader from a surface material that carries a matching implementation.
 * SpecificImport creates the node, loads the effect file into it, sets the technique and then
 * walks the root binding table. Each table entry is handled by its source type: constants and
 * properties are copied to plugs, textures are connected, nested tables are followed, and node
 * operators become vector connections. Entries name their target by destination, which is looked
 * up as a plug on the shader node, so the effect must be loaded before the table is read.
 */
#include "material/QmtHoxaCgfxImportConverter.h"

#include "api/HDGModifier.h"
#include "api/HFn.h"
#include "api/HFnDependencyNode.h"
#include "api/HGlobal.h"
#include "api/HPlugArray.h"
#include "api/HSelectionList.h"
#include "api/HStringArray.h"
#include "convert/QmtHoxaAttributeImporter.h"
#include "convert/QmtHoxaUtility.h"
#include "core/QmtHoxaHxl.h"
#include "core/QmtHoxaNode.h"
#include "material/QmtHoxaTextureImport.h"
#include "object/VQmtSdkManager.h"
#include "scene/shading/VQmtBindingOperator.h"
#include "scene/shading/VQmtBindingTable.h"
#include "scene/shading/VQmtImplementation.h"
#include "scene/shading/VQmtShadingObject.h"
#include "scene/shading/VQmtSurfaceMaterial.h"
#include "scene/shading/VQmtTexture.h"
#include "vqmtio/VQmtXRefManager.h"

#include <cstring>
#include <string>

namespace QmtHoxaMaterial {
namespace Import {

namespace {

// Deeper than any table a writer makes; tables that name each other stop.
const int kMaxTableDepth = 16;

VQmtImplementation* EffectImplementation(const ShaderImport::Data& data)
{
    if (data.importData == nullptr || data.importData->material == nullptr)
        return nullptr;
    return GetImplementation(data.importData->material, eTargetCgfx);
}

// The plug of that name on the node, or a null plug.
HPlug PlugNamed(const HFnDependencyNode& node, const char* name)
{
    HStatus status;
    HPlug plug = node.findPlug(HString(name != nullptr ? name : ""), &status);
    return status ? plug : HPlug();
}

VQmtProperty PropertyNamed(const VQmtObject& object, const char* hierarchicalName)
{
    return VQmtProperty(object.GetRootProperty().GetPropertyHandle().Find(hierarchicalName, "|"));
}

// The binding operator for one parameter. Operators of one kind all carry
// the same target name; the one whose entry reads the parameter's own
// property is taken, else the first of that name.
const VQmtBindingOperator* OperatorFor(const VQmtImplementation& implementation, const char* targetName,
                                       const char* destination)
{
    const VQmtProperty& root = implementation.GetRootProperty();
    const int count = root.GetSrcObjectCount(VQmtBindingOperator::ClassId);
    // The leading separator makes the suffix match a whole last name. With "|" as separator and
    // destination "lightDir", the source "Hoxa|lightDir" matches and "Hoxa|mylightDir" does not.
    const std::string suffix = std::string(VQmtProperty::sHierarchicalSeparator) + destination;
    for (int i = 0; i < count; ++i) {
        const VQmtBindingOperator* op =
            dynamic_cast<const VQmtBindingOperator*>(root.GetSrcObject(VQmtBindingOperator::ClassId, i));
        if (op == nullptr || op->TargetName.Get() != targetName)
            continue;
        // The operator's output entry is stored under its function name, as the exporter writes
        // it; an operator without one cannot be matched to a parameter.
        const VQmtBindingTableEntry* entry = op->GetEntryForDestination(op->FunctionName.Get().Buffer());
        if (entry == nullptr)
            continue;
        const std::string source = entry->GetSource();
        if (source == destination || (source.size() >= suffix.size() &&
                                      source.compare(source.size() - suffix.size(), suffix.size(), suffix) == 0))
            return op;
    }
    // No operator reads the parameter's own property, so the target name alone decides. The result
    // may be null, which the caller tests.
    return implementation.GetOperatorByTargetName(targetName);
}

} // namespace

bool CgfxConverter::CanImport(const ShaderImport::Data& data) const
{
    return data.importData != nullptr && dynamic_cast<VQmtSurfaceMaterial*>(data.importData->material) != nullptr &&
           EffectImplementation(data) != nullptr;
}

HObject CgfxConverter::SpecificImport(ShaderImport::Data& data)
{
    VQmtImplementation* implementation = EffectImplementation(data);
    if (implementation == nullptr)
        return HObject::kNullObj;
    HObject shader = CreateShader(data);
    // The chain stops at the first failure, and its order counts: the effect path is set before
    // the technique is chosen, and both before any parameter plug is looked up.
    if (shader.isNull() || !SetShaderPath(data, shader, *implementation) || !SetTechnique(*implementation, shader))
        return HObject::kNullObj;
    VQmtBindingTable* root = implementation->GetRootTable();
    if (root == nullptr || !ImportBindingTable(data, *root, shader))
        return HObject::kNullObj;
    return shader;
}

HObject CgfxConverter::CreateShader(ShaderImport::Data& data)
{
    // The material's name is outside input: quoted, it stays one word.
    HStringArray result;
    const HString command =
        HString("shadingNode -asShader cgfxShader -name ") + QmtHoxaHxl::Quote(data.importData->material->GetName());
    if (!HGlobal::executeCommand(command, result, false, false) || result.length() == 0)
        return HObject::kNullObj;
    // The node is looked up by the name the command returned, not by the one asked for, since the
    // host may change a name that is already taken.
    return QmtHoxaUtility::GetNodeNamed(result[0].asChar());
}

bool CgfxConverter::SetShaderPath(ShaderImport::Data& data, const HObject& shader, VQmtImplementation& implementation)
{
    VQmtBindingTable* root = implementation.GetRootTable();
    if (root == nullptr || data.importData->manager == nullptr)
        return false;
    VQmtProperty urls = root->DescAbsoluteURL;
    // The relative URL is used only when there is no absolute one, not when an absolute one fails
    // to resolve. In either case just the first URL of the property is read.
    if (VQmtXRefManager::GetUrlCount(urls) == 0) {
        urls = root->DescRelativeURL;
        if (VQmtXRefManager::GetUrlCount(urls) == 0)
            return false;
    }
    VQmtXRefManager* references = data.importData->manager->GetXRefManager();
    VString path;
    if (references == nullptr || !references->GetResolvedUrl(urls, 0, path) || path.IsEmpty())
        return false;
    std::string text = path.Buffer();
    // "C:\fx\car.cgfx" becomes "C:/fx/car.cgfx" before it is quoted into the command.
    for (char& c : text)
        if (c == '\\')
            c = '/';
    HStatus status;
    HFnDependencyNode node(shader, &status);
    if (!status)
        return false;
    const HString name = node.name(&status);
    if (!status)
        return false;
    return static_cast<bool>(HGlobal::executeCommand(
        HString("cgfxShader -edit -fxFile ") + QmtHoxaHxl::Quote(text.c_str()) + " " + QmtHoxaHxl::Quote(name), false,
        false));
}

bool CgfxConverter::SetTechnique(VQmtImplementation& implementation, const HObject& shader)
{
    VQmtBindingTable* root = implementation.GetRootTable();
    if (root == nullptr)
        return false;
    // The tag of the root table holds the technique name; the exporter stores it in the same
    // place.
    const VString technique = root->DescTAG.Get();
    HStatus status;
    HFnDependencyNode node(shader, &status);
    if (!status)
        return false;
    HPlug plug = node.findPlug(HString("technique"), &status);
    if (!status)
        return false;
    return static_cast<bool>(plug.setValue(HString(technique.Buffer())));
}

bool CgfxConverter::ImportBindingTable(ShaderImport::Data& data, VQmtBindingTable& table, const HObject& shader)
{
    return ImportBindingTable(data, table, shader, 0);
}

bool CgfxConverter::ImportBindingTable(ShaderImport::Data& data, VQmtBindingTable& table, const HObject& shader,
                                       int depth)
{
    HStatus status;
    HFnDependencyNode node(shader, &status);
    VQmtImplementation* implementation = EffectImplementation(data);
    if (!status || implementation == nullptr)
        return false;
    const VQmtObject& material = *data.importData->material;
    QmtHoxaAttribute::AttributeImporter importer;
    // Entries stand alone: one that cannot be applied is passed over and the rest still run, and
    // an unknown type is ignored. The result is false only when the shader node or the
    // implementation is not available.
    for (unsigned long i = 0; i < table.GetEntryCount(); ++i) {
        const VQmtBindingTableEntry* entry = table.GetEntry(i);
        const char* type = entry->GetEntryType(true);
        const char* source = entry->GetSource();
        const char* destination = entry->GetDestination();
        if (std::strcmp(type, "VQmtConstantEntry") == 0) {
            // Constants are looked up below the implementation, unlike property entries, which are
            // looked up on the material.
            VQmtProperty constants = implementation->GetConstants();
            VQmtProperty property(constants.GetPropertyHandle().Find(source, "|"));
            HPlug plug = PlugNamed(node, destination);
            if (!plug.isNull())
                importer.PropertyToAttribute(property, plug);
        } else if (std::strcmp(type, "VQmtPropertyEntry") == 0) {
            VQmtProperty property = PropertyNamed(material, source);
            VQmtTexture* texture = property.IsValid()
                                       ? dynamic_cast<VQmtTexture*>(property.GetSrcObject(VQmtTexture::ClassId, 0))
                                       : nullptr;
            // Without a texture on the property, its plain value goes to the plug and the entry is
            // done.
            if (texture == nullptr) {
                HPlug plug = PlugNamed(node, destination);
                if (!plug.isNull())
                    importer.PropertyToAttribute(property, plug);
                continue;
            }
            // An old file texture on the attribute has to go before the new one is connected. A
            // parameter that the shader does not have fails here and is skipped.
            if (!RemoveTextureConnection(shader, destination))
                continue;
            HPlug plug = PlugNamed(node, destination);
            if (!plug.isNull()) {
                TextureNameLists names;
                ConnectTexture(plug, *texture, -1, nullptr, "outColor", &names, false);
            }
        } else if (std::strcmp(type, "VQmtBindingsEntry") == 0) {
            VQmtBindingTable* other = implementation->GetTableByTargetName(source);
            // The root table has depth 0, so a table at depth 16 is still read but the tables it
            // names are not. A table that names itself therefore ends after 17 passes instead of
            // recursing without end. The nested result is not passed up.
            if (other != nullptr && depth < kMaxTableDepth)
                ImportBindingTable(data, *other, shader, depth + 1);
        } else if (std::strcmp(type, "VQmtOperatorEntry") == 0) {
            // The source of an operator entry is the shared target name, so the destination is
            // passed as well to pick the operator of this parameter.
            const VQmtBindingOperator* op = OperatorFor(*implementation, source, destination);
            if (op == nullptr)
                continue;
            const VString function = op->FunctionName.Get();
            if (function == "NodeDirection" || function == "NodePosition")
                ImportNodeBinding(data, shader, *op, destination);
        }
    }
    return true;
}

// Connects a scene node's direction or position to a shader parameter. The path runs from the
// operator's entry to the material property it names, from there to the scene node connected to
// that property, and on to its host object. A break anywhere in that chain returns false and
// leaves the parameter unconnected.
bool CgfxConverter::ImportNodeBinding(ShaderImport::Data& data, const HObject& shader, const VQmtBindingOperator& op,
                                      const char* destination)
{
    if (destination == nullptr || *destination == '\0')
        return false;
    const VString function = op.FunctionName.Get();
    const VQmtBindingTableEntry* entry = op.GetEntryForDestination(function.Buffer());
    if (entry == nullptr)
        return false;
    VQmtProperty property = PropertyNamed(*data.importData->material, entry->GetSource());
    if (!property.IsValid())
        return false;
    const QmtHoxaNode* sceneNode = dynamic_cast<const QmtHoxaNode*>(property.GetSrcObject(VQmtNode::ClassId, 0));
    // The node needs a DAG path, so it must already stand for a host object when the material is
    // imported.
    const HDagPath* path = sceneNode != nullptr ? sceneNode->GetDagPath() : nullptr;
    if (path == nullptr)
        return false;
    // The selection list serves only to turn the DAG path into a dependency node, whose name the
    // command needs.
    HSelectionList list;
    if (!list.add(*path))
        return false;
    HObject dagObject;
    if (!list.getDependNode(0, dagObject))
        return false;
    HStatus status;
    HFnDependencyNode dagNode(dagObject, &status);
    if (!status)
        return false;
    HFnDependencyNode shaderNode(shader, &status);
    if (!status)
        return false;
    // For a shader "car1" and destination "lightDir" this gives "car1.lightDir".
    const std::string parameter = std::string(shaderNode.name().asChar()) + "." + destination;
    return static_cast<bool>(HGlobal::executeCommand(HString("cgfxShader_connectVector ") +
                                                         QmtHoxaHxl::Quote(parameter.c_str()) + " " +
                                                         QmtHoxaHxl::Quote(dagNode.name()),
                                                     false, false));
}

// Clears an attribute for a new texture. True means the caller may go on, not that something was
// removed: an attribute without a source also gives true. An empty name, an unknown attribute or a
// failing host call gives false.
bool RemoveTextureConnection(const HObject& node, const char* attributeName)
{
    if (attributeName == nullptr || *attributeName == '\0')
        return false;
    HStatus status;
    HFnDependencyNode function(node, &status);
    if (!status)
        return false;
    HPlug plug = function.findPlug(HString(attributeName), &status);
    if (!status || plug.isNull())
        return false;
    HPlugArray sources;
    plug.connectedTo(sources, true, false, &status);
    if (!status)
        return false;
    if (sources.length() == 0)
        return true;
    HObject source = sources[0].node(&status);
    if (!status)
        return false;
    // Only file textures are deleted; a source of another kind stays connected and still counts as
    // success.
    if (!source.hasFn(HFn::kFileTexture))
        return true;
    HDGModifier modifier;
    // The modifier only queues the deletion until doIt runs. The texture node itself is deleted,
    // so anything else it fed loses that input too.
    return modifier.deleteNode(source) && modifier.doIt();
}

} // namespace Import
} // namespace QmtHoxaMaterial
