// The frame of every object record on reading: the "Properties70" block of
// "P" records, "ObjectFlags", the classes of unknown kinds, and the
// "Definitions" section with its property templates.
#include "vqmtio/qmt7/VQmtReaderQmt7Impl.h"

#include "base/core/VError.h"
#include "object/VQmtDocument.h"
#include "object/VQmtObject.h"
#include "object/VQmtSdkManager.h"
#include "object/properties/VQmtPropertyHandle.h"
#include "vqmtio/VQmtReader.h"
#include "vqmtio/fieldstream/VQmt.h"
#include "vqmtio/qmt6/ObjectRecordFrame.h"
#include "vqmtio/qmt6/PropertyBlockReader.h"


bool VQmtReaderQmt7Impl::ReadProperties(VQmtObject* object)
{
    return ReadProperties(object, nullptr);
}

// A record without this block is valid and simply leaves the object's properties as they are, so
// the result is true either way. The skip function goes on to the record reader; the shorter
// overload passes none.
bool VQmtReaderQmt7Impl::ReadProperties(VQmtObject* object, const std::function<bool(const char*)>& skip)
{
    VQmt* stream = Stream();
    if (object == nullptr || stream == nullptr || !stream->FieldReadBegin("Properties70"))
        return true;
    if (stream->FieldReadBlockBegin()) {
        VQmtPropertyHandle root = object->GetRootProperty().GetPropertyHandle();
        root.BeginCreateOrFindProperty();
        // Made on first use and kept for later objects, so that not every record builds a reader.
        if (!mPropertyRecords)
            mPropertyRecords.reset(new PropertyBlockReader(mManager, mError, VQmtReader::eFileCorrupted));
        mPropertyRecords->ReadRecords(stream, object, "P", true, nullptr, false, skip);
        // Closes the bracket opened before the records were read; the two calls belong together.
        root.EndCreateOrFindProperty();
        stream->FieldReadBlockEnd();
    }
    stream->FieldReadEnd();
    return true;
}

bool VQmtReaderQmt7Impl::ReadFlags(VQmtObject* object)
{
    if (object != nullptr && Stream() != nullptr)
        ObjectRecordFrame::ReadFlags(Stream(), *object);
    return true;
}

bool VQmtReaderQmt7Impl::ReadPropertiesAndFlags(VQmtObject* object)
{
    // Properties come before flags, and only the flags' result is returned.
    ReadProperties(object);
    return ReadFlags(object);
}

// Fills the templates that ReadObject later applies and the list of kinds that ReadObjectSection
// walks, so it has to run before the objects are read. The document is not used.
bool VQmtReaderQmt7Impl::ReadDefinitionSection(VQmtDocument*, std::vector<VString>& types)
{
    if (Stream() != nullptr)
        ObjectRecordFrame::ReadDefinitions(Stream(), mManager, mTemplates, types,
                                           [this](VQmtObject& object) { return ReadProperties(&object); });
    return true;
}
