// Property blocks ("Properties70"/"Properties60"), "ObjectFlags" and the
// "Definitions" section with its property templates.
#include "vqmtio/qmt6/VQmtReaderQmt6.h"

#include "base/math/qmtVectorTemplate.h"
#include "base/time/VTime.h"
#include "object/VQmtDocument.h"
#include "object/VQmtSdkManager.h"
#include "object/datatypes/QmtDataTypes.h"
#include "object/datatypes/qmtBlob.h"
#include "object/datatypes/qmtDateTime.h"
#include "object/datatypes/qmtDistance.h"
#include "object/properties/VQmtPropertyHandle.h"
#include "scene/graph/VQmtNode.h"
#include "scene/graph/VQmtNodeAttribute.h"
#include "vqmtio/fieldstream/VQmt.h"
#include "vqmtio/qmt6/ObjectRecordFrame.h"
#include "vqmtio/qmt6/PropertyBlockReader.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <unordered_set>

// ---- Property block ----------------------------------------------------------------------------

bool VQmtReaderQmt6::ReadProperties(VQmtObject* object, VQmt* stream, bool readAttributeProperties)
{
    return ReadProperties(object, stream, readAttributeProperties, nullptr);
}

// Looks for a "Properties70" block first, then for "Properties60", and hands the one it finds to
// the block reader. False means a null argument or no block of either name. It does not report on
// single records, since nothing comes back from ReadBlock.
bool VQmtReaderQmt6::ReadProperties(VQmtObject* object, VQmt* stream, bool readAttributeProperties,
                                    const std::function<bool(const char*)>& skip)
{
    if (object == nullptr || stream == nullptr)
        return false;
    // The stream becomes the file in use only for this call; the failing path below has to put the
    // earlier one back as well.
    VQmt* previous = mFileInUse;
    mFileInUse = stream;
    // Tells the block reader which record layout to expect: true for "Properties70", false for
    // "Properties60".
    bool blockFlavour = true;
    if (!stream->FieldReadBegin("Properties70")) {
        blockFlavour = false;
        if (!stream->FieldReadBegin("Properties60")) {
            mFileInUse = previous;
            return false;
        }
    }
    // Only a node can bring an attribute along. For other objects, and for nodes without one, the
    // reader gets null here.
    VQmtNode* node = dynamic_cast<VQmtNode*>(object);
    VQmtObject* attribute = node != nullptr ? node->GetNodeAttribute() : nullptr;
    // Made at the first block and kept, so later blocks share the same reader.
    if (mPropertyRecords == nullptr)
        mPropertyRecords = std::make_unique<PropertyBlockReader>(mManager, mError, eFileCorrupted);
    mPropertyRecords->ReadBlock(stream, object, "Property", blockFlavour, attribute, readAttributeProperties, skip);
    stream->FieldReadEnd();
    mFileInUse = previous;
    return true;
}

bool VQmtReaderQmt6::ReadFlags(VQmtObject* object, VQmt* stream)
{
    // Null arguments are passed over and the result is still true, so in "ReadProperties(...) &&
    // ReadFlags(...)" the property block alone decides the outcome.
    if (object != nullptr && stream != nullptr)
        ObjectRecordFrame::ReadFlags(stream, *object);
    return true;
}

bool VQmtReaderQmt6::ReadPropertiesAndFlags(VQmtObject* object, VQmt* stream, bool readAttributeProperties)
{
    // Without a property block the flags are not read at all.
    if (!ReadProperties(object, stream, readAttributeProperties))
        return false;
    return ReadFlags(object, stream);
}

// ---- Definitions -------------------------------------------------------------------------------

bool VQmtReaderQmt6::ReadDefinitionSection(VQmtDocument*, std::vector<ObjectTypeInfo>& types)
{
    VQmt* stream = Stream();
    std::vector<VString> names;
    for (const ObjectTypeInfo& type : types)
        names.push_back(type.mTypeName);
    // The names already known go in first, so whatever ReadDefinitions appends starts at this
    // index.
    const size_t known = names.size();
    // Property templates are read by the same ReadProperties as ordinary objects, through this
    // callback.
    ObjectRecordFrame::ReadDefinitions(stream, mManager, mTemplates, names, [this, stream](VQmtObject& object) {
        return ReadProperties(&object, stream, true);
    });
    // With 3 types known and 5 names afterwards, entries 3 and 4 are added; their other two
    // strings start empty.
    for (size_t i = known; i < names.size(); ++i)
        types.push_back(ObjectTypeInfo{names[i], VString(), VString()});
    return true;
}
