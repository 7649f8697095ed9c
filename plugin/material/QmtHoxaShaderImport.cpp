/*
 * Drives the making of host shaders from format materials and remembers the results by material
 * address. Import picks the first converter that accepts the record; the base class's Import then
 * looks in the registry, and only on a miss calls SpecificImport and registers the new node. The
 * registry keeps node names rather than node objects. Since an address can be reused once its
 * material is gone, Clear has to run before the materials of another import are looked up.
 */
#include "material/QmtHoxaShaderImport.h"

#include "api/HFnDependencyNode.h"
#include "convert/QmtHoxaUtility.h"
#include "material/QmtHoxaCgfxImportConverter.h"
#include "material/QmtHoxaShaderImportConverterBase.h"

#include <cstdint>
#include <memory>

namespace QmtHoxaMaterial {
namespace Import {

namespace {

// The address modulo the bucket count: 1000 % 30 gives bucket 10. The integer type holds the whole
// pointer, so nothing is cut off before the division.
unsigned int BucketOf(const VQmtObject* object)
{
    return static_cast<unsigned int>(reinterpret_cast<uintptr_t>(object) % ShaderImport::kBucketCount);
}

} // namespace

ShaderImport::ShaderImport()
{
    // A converter the list cannot hold for want of memory goes at once (the
    // library's allocation hooks count the failure, which fails the import).
    std::unique_ptr<ShaderConverterBase> converter(new CgfxConverter());
    // A negative result means the pointer was not stored, and the unique_ptr still deletes the
    // converter; after a successful add the list is the owner.
    if (mConverters.Add(converter.get()) >= 0)
        converter.release();
}

ShaderImport::~ShaderImport()
{
    for (int i = mConverters.GetCount() - 1; i >= 0; --i)
        delete mConverters[i];
    mConverters.Clear();
}

HObject ShaderImport::Import(ImportData& importData)
{
    Data data{&importData, this};
    ShaderConverterBase* converter = FindShaderConverter(data);
    return converter != nullptr ? converter->Import(data) : HObject::kNullObj;
}

ShaderConverterBase* ShaderImport::FindShaderConverter(const Data& data) const
{
    for (int i = 0; i < mConverters.GetCount(); ++i)
        if (mConverters[i]->CanImport(data))
            return mConverters[i];
    return nullptr;
}

HObject ShaderImport::FindConvertedObject(const Data& data) const
{
    if (data.importData == nullptr || data.importData->material == nullptr)
        return HObject::kNullObj;
    const VQmtObject* material = data.importData->material;
    for (const Record& record : mConverted[BucketOf(material)])
        if (record.key == material)
            return QmtHoxaUtility::GetNodeNamed(record.nodeName.Buffer());
    return HObject::kNullObj;
}

bool ShaderImport::RegisterConvertedObject(const VQmtObject& object, const HObject& node)
{
    HStatus status;
    HFnDependencyNode function(node, &status);
    if (!status)
        return false;
    const HString name = function.name(&status);
    if (!status)
        return false;
    std::forward_list<Record>& bucket = mConverted[BucketOf(&object)];
    // Registering a material again replaces its node name, so a bucket never holds two records of
    // one key.
    for (Record& record : bucket) {
        if (record.key == &object) {
            record.nodeName = name.asChar();
            return true;
        }
    }
    bucket.push_front(Record{&object, VString(name.asChar())});
    return true;
}

void ShaderImport::Clear()
{
    for (std::forward_list<Record>& bucket : mConverted)
        bucket.clear();
}

HObject ShaderConverterBase::Import(ShaderImport::Data& data)
{
    if (!CanImport(data))
        return HObject::kNullObj;
    if (data.driver != nullptr) {
        HObject found = data.driver->FindConvertedObject(data);
        if (!found.isNull())
            return found;
    }
    HObject node = SpecificImport(data);
    if (node.isNull())
        return HObject::kNullObj;
    // The dereference needs a record with a material, so a converter's CanImport must refuse one
    // without.
    if (data.driver != nullptr)
        data.driver->RegisterConvertedObject(*data.importData->material, node);
    return node;
}

} // namespace Import
} // namespace QmtHoxaMaterial
