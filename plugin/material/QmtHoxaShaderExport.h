#pragma once

#include "api/HObject.h"
#include "api/HString.h"
#include "base/containers/VArrayTemplate.h"

class VQmtGeometry;
class VQmtObject;
class VQmtScene;
class VQmtSdkManager;

namespace QmtHoxaMaterial {
namespace Export {

class ShaderApplierBase;
class ShaderConverterBase;

// Turns one host shading node, and whatever hangs off it through
// connections, into format objects. The converters are asked in order; the
// first that accepts the node makes the object, unless an object of the
// node's name already exists in the manager, which is then reused. One
// driver serves one material: converters call back into it for the nodes
// they reach.
class ShaderExport
{
public:
    // Filled and owned by the caller; the driver and the converters only
    // read it.
    struct ExportData
    {
        HObject* node = nullptr;           // the host shading node
        VQmtGeometry* geometry = nullptr;  // the geometry whose material is defined
        VQmtSdkManager* manager = nullptr; // whose lists hold earlier conversions
        VQmtScene* scene = nullptr;        // where new objects are made
    };

    // What converters and appliers receive: the record and the driver.
    struct Data
    {
        const ExportData* exportData = nullptr;
        ShaderExport* driver = nullptr;
    };

    ShaderExport();
    ~ShaderExport();
    ShaderExport(const ShaderExport&) = delete;
    ShaderExport& operator=(const ShaderExport&) = delete;

    // The format object for the record's node, found or newly made; null
    // when no converter accepts it or the conversion fails.
    VQmtObject* Export(const ExportData& data);
    // True when an applier accepted the record and applied it.
    bool ExportAndApply(const ExportData& data);

    ShaderConverterBase* FindExporter(const Data& data) const;
    ShaderApplierBase* FindApplyer(const Data& data) const;
    // The surface material, else the texture, of the manager whose name is
    // the node's name; null when there is none or the node has no name.
    VQmtObject* FindConvertedObject(const Data& data) const;
    // The name of the record's host node; false when there is none.
    static bool NodeName(const Data& data, HString& name);
    // Conversions are found again by name: nothing to record.
    bool RegisterConversion(HObject& node, VQmtObject& object);

private:
    VArrayTemplate<ShaderConverterBase*> mConverters;
    VArrayTemplate<ShaderApplierBase*> mAppliers;
};

} // namespace Export
} // namespace QmtHoxaMaterial
