#pragma once

#include "base/containers/VDynamicArray.h"
#include "convert/QmtHoxaAttributeExporter.h"
#include "material/QmtHoxaCgfxExportConverter.h"

#include <array>
#include <forward_list>
#include <string>

namespace QmtHoxaMaterial {
namespace Export {

// Exports only the attributes of an effect-shader node that stand for
// effect parameters: the ones its "attributeList" names.
class CgfxAttributeExport : public QmtHoxaAttribute::AttributeExporter
{
public:
    static constexpr unsigned int kBucketCount = 30;

    CgfxAttributeExport(const HObject& node, VQmtObject& object);

    // Reads the parameter list, then exports the attributes it names.
    bool ExportAttributes() override;
    bool CanExportAttribute(const HObject& attribute) override;
    bool CanRecurseOnAttribute(const HObject& attribute) override;
    // Every parameter read, bucket by bucket, each bucket from its head.
    bool GetParameters(VDynamicArray<CgfxConverter::ShaderParameter>& parameters) const;

    // The bucket hash of a parameter name.
    static unsigned int Hash(const char* name);

private:
    struct Record
    {
        std::string key;
        CgfxConverter::ShaderParameter value;
    };
    std::array<std::forward_list<Record>, kBucketCount> mTable;
};

} // namespace Export
} // namespace QmtHoxaMaterial
