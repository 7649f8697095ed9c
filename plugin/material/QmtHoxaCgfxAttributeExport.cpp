/*
 * Reads the tab-separated strings of a shader node's "attributeList" into a small hash table and
 * limits the attribute export to the names found there. The table has to be filled before the base
 * ExportAttributes runs, because CanExportAttribute answers from it. GetParameters later hands the
 * same records to the binding table.
 */
#include "material/QmtHoxaCgfxAttributeExport.h"

#include "api/HFnAttribute.h"
#include "api/HFnDependencyNode.h"
#include "api/HFnStringArrayData.h"
#include "api/HStringArray.h"

#include <cstdint>

namespace QmtHoxaMaterial {
namespace Export {

CgfxAttributeExport::CgfxAttributeExport(const HObject& node, VQmtObject& object)
    : QmtHoxaAttribute::AttributeExporter(node, object)
{
}

// A null or empty name hashes to 0. Sums wrap at 32 bits. GetParameters walks the buckets in index
// order, so changing the hash also changes the order of the binding entries.
unsigned int CgfxAttributeExport::Hash(const char* name)
{
    uint32_t hash = 0;
    for (const char* c = name; c != nullptr && *c != '\0'; ++c) {
        // The byte is sign-extended on purpose of a fixed result: 0xE9 adds 0xFFFFFFE9 whether
        // plain char is signed or not.
        hash += static_cast<uint32_t>(static_cast<int32_t>(static_cast<signed char>(*c)));
        hash += hash << 10;
        hash ^= hash >> 16;
    }
    hash += hash << 3;
    hash ^= hash >> 11;
    hash += hash << 15;
    return hash;
}

bool CgfxAttributeExport::ExportAttributes()
{
    HStatus status;
    HFnDependencyNode node(mNode, &status);
    if (!status)
        return false;
    HPlug list = node.findPlug(HString("attributeList"), &status);
    if (!status)
        return false;
    HObject data;
    status = list.getValue(data);
    if (!status)
        return false;
    HFnStringArrayData array(data, &status);
    if (!status)
        return false;
    const unsigned int length = array.length(&status);
    if (!status)
        return false;
    const HStringArray entries = array.array();
    for (unsigned int i = 0; i < length && i < entries.length(); ++i) {
        HStringArray fields;
        if (!entries[i].split('\t', fields))
            return false;
        CgfxConverter::ShaderParameter parameter;
        // Fields 0, 1 and 3 are used and field 2 is skipped. A short entry is accepted, with an
        // empty text or 0 for what it lacks.
        parameter.name = fields.length() > 0 ? fields[0].asChar() : "";
        parameter.type = fields.length() > 1 ? fields[1].asInt() : 0;
        parameter.fourthField = fields.length() > 3 ? fields[3].asChar() : "";
        const std::string key = parameter.name.Buffer();
        std::forward_list<Record>& bucket = mTable[Hash(key.c_str()) % kBucketCount];
        bool replaced = false;
        for (Record& record : bucket) {
            // A repeated name overwrites the earlier record where it stands, so each name yields
            // one parameter and the last entry wins.
            if (record.key == key) {
                record.value = parameter;
                replaced = true;
                break;
            }
        }
        if (!replaced)
            bucket.push_front(Record{key, parameter});
    }
    return AttributeExporter::ExportAttributes();
}

bool CgfxAttributeExport::CanExportAttribute(const HObject& attribute)
{
    HStatus status;
    HFnAttribute function(attribute, &status);
    if (!status)
        return false;
    const HString name = function.name(&status);
    if (!status)
        return false;
    const std::string key = name.asChar();
    for (const Record& record : mTable[Hash(key.c_str()) % kBucketCount])
        if (record.key == key)
            return true;
    return false;
}

bool CgfxAttributeExport::CanRecurseOnAttribute(const HObject&)
{
    return true;
}

bool CgfxAttributeExport::GetParameters(VDynamicArray<CgfxConverter::ShaderParameter>& parameters) const
{
    for (const std::forward_list<Record>& bucket : mTable)
        for (const Record& record : bucket)
            parameters.PushBack(record.value);
    return true;
}

} // namespace Export
} // namespace QmtHoxaMaterial
