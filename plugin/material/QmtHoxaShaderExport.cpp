/*
 * Finds, for one host shading node, the format object that stands for it, or makes one when there
 * is none yet. ShaderExport wraps the caller's record and itself in a Data, picks the first
 * converter that accepts it, and hands over to ShaderConverterBase::Export. That method asks the
 * driver for an object of the node's name before it runs the converter's own SpecificExport. The
 * driver keeps no table of conversions, so reuse rests on objects bearing the names of their host
 * nodes.
 */
#include "material/QmtHoxaShaderExport.h"

#include "api/HFnDependencyNode.h"
#include "material/QmtHoxaCgfxExportConverter.h"
#include "material/QmtHoxaFileTextureConverter.h"
#include "material/QmtHoxaMeshApplier.h"
#include "material/QmtHoxaShaderConverterBase.h"
#include "object/VQmtSdkManager.h"
#include "scene/shading/VQmtSurfaceMaterial.h"
#include "scene/shading/VQmtTexture.h"

#include <cstring>

namespace QmtHoxaMaterial {
namespace Export {

ShaderExport::ShaderExport()
{
    // FindExporter asks in this order, so a node that two converters accept goes to the one added
    // first.
    mConverters.Add(new CgfxConverter());
    mConverters.Add(new FileTextureConverter());
    mAppliers.Add(new MeshApplier());
}

ShaderExport::~ShaderExport()
{
    // The lists hold plain pointers to objects made in the constructor; the driver owns them, so a
    // copied driver would delete them twice.
    for (int i = mConverters.GetCount() - 1; i >= 0; --i)
        delete mConverters[i];
    for (int i = mAppliers.GetCount() - 1; i >= 0; --i)
        delete mAppliers[i];
    mConverters.Clear();
    mAppliers.Clear();
}

VQmtObject* ShaderExport::Export(const ExportData& exportData)
{
    // The Data lives only for this call, so a converter must not keep a pointer to it.
    Data data{&exportData, this};
    ShaderConverterBase* converter = FindExporter(data);
    return converter != nullptr ? converter->Export(data) : nullptr;
}

bool ShaderExport::ExportAndApply(const ExportData& exportData)
{
    Data data{&exportData, this};
    ShaderApplierBase* applier = FindApplyer(data);
    return applier != nullptr && applier->Apply(data);
}

ShaderConverterBase* ShaderExport::FindExporter(const Data& data) const
{
    for (int i = 0; i < mConverters.GetCount(); ++i)
        if (mConverters[i]->CanExport(data))
            return mConverters[i];
    return nullptr;
}

ShaderApplierBase* ShaderExport::FindApplyer(const Data& data) const
{
    for (int i = 0; i < mAppliers.GetCount(); ++i)
        if (mAppliers[i]->CanApply(data))
            return mAppliers[i];
    return nullptr;
}

bool ShaderExport::NodeName(const Data& data, HString& name)
{
    if (data.exportData == nullptr || data.exportData->node == nullptr)
        return false;
    HStatus status;
    HFnDependencyNode node(*data.exportData->node, &status);
    if (status)
        name = node.name(&status);
    return static_cast<bool>(status);
}

VQmtObject* ShaderExport::FindConvertedObject(const Data& data) const
{
    HString name;
    if (data.exportData == nullptr || data.exportData->manager == nullptr || !NodeName(data, name))
        return nullptr;
    // Converters name every object after its host node: the manager's lists
    // are the memory of earlier conversions, materials before textures.
    const VQmtSdkManager& manager = *data.exportData->manager;
    for (int i = 0; i < manager.GetSurfaceMaterialCount(); ++i) {
        VQmtSurfaceMaterial* material = manager.GetSurfaceMaterial(i);
        // The whole name must match, case included. If a material and a texture are both called
        // wood, the material is returned, whatever kind the node is.
        if (material != nullptr && std::strcmp(material->GetName(), name.asChar()) == 0)
            return material;
    }
    for (int i = 0; i < manager.GetTextureCount(); ++i) {
        VQmtTexture* texture = manager.GetTexture(i);
        if (texture != nullptr && std::strcmp(texture->GetName(), name.asChar()) == 0)
            return texture;
    }
    return nullptr;
}

bool ShaderExport::RegisterConversion(HObject&, VQmtObject&)
{
    return true;
}

VQmtObject* ShaderConverterBase::Export(ShaderExport::Data& data)
{
    // A record without a driver skips the lookup and goes straight to SpecificExport.
    VQmtObject* found = data.driver != nullptr ? data.driver->FindConvertedObject(data) : nullptr;
    return found != nullptr ? found : SpecificExport(data);
}

} // namespace Export
} // namespace QmtHoxaMaterial
