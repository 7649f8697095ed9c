#pragma once

#include "api/HObject.h"
#include "base/containers/VArrayTemplate.h"
#include "base/core/VString.h"

#include <array>
#include <forward_list>

class VQmtObject;
class VQmtSdkManager;

namespace QmtHoxaMaterial {
namespace Import {

class ShaderConverterBase;

// Makes host shader nodes for format materials that carry an effect the
// host renders itself. It remembers, for one import, which host node it
// made for which material, so that a material shared by several geometries
// gives one host shader. The importer owns one for its whole life and
// clears it at the start of every import.
class ShaderImport
{
public:
    // Filled and owned by the caller.
    struct ImportData
    {
        VQmtObject* material = nullptr;
        VQmtSdkManager* manager = nullptr; // resolves the effect file's address
    };

    // What converters receive: the record and the driver.
    struct Data
    {
        ImportData* importData = nullptr;
        ShaderImport* driver = nullptr;
    };

    static constexpr unsigned int kBucketCount = 30;

    ShaderImport();
    ~ShaderImport();
    ShaderImport(const ShaderImport&) = delete;
    ShaderImport& operator=(const ShaderImport&) = delete;

    // The host shader made or found for the record's material, or the null
    // object.
    HObject Import(ImportData& data);
    ShaderConverterBase* FindShaderConverter(const Data& data) const;
    // The host node registered for the material, while the host still has
    // a node of the registered name.
    HObject FindConvertedObject(const Data& data) const;
    bool RegisterConvertedObject(const VQmtObject& object, const HObject& node);
    // Forgets every registered conversion.
    void Clear();

private:
    struct Record
    {
        const VQmtObject* key;
        VString nodeName;
    };
    std::array<std::forward_list<Record>, kBucketCount> mConverted;
    VArrayTemplate<ShaderConverterBase*> mConverters;
};

} // namespace Import
} // namespace QmtHoxaMaterial
