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
#include "vqmtio/qmt6/PropertyBlockReader.h"

#include <string>
#include <unordered_set>

bool VQmtReaderQmt7Impl::ReadProperties(VQmtObject* object)
{
    VQmt* stream = Stream();
    if (object == nullptr || stream == nullptr || !stream->FieldReadBegin("Properties70"))
        return true;
    if (stream->FieldReadBlockBegin()) {
        VQmtPropertyHandle root = object->GetRootProperty().GetPropertyHandle();
        root.BeginCreateOrFindProperty();
        PropertyBlockReader records(mManager, mError, VQmtReader::eFileCorrupted);
        records.ReadRecords(stream, object, "P", true, nullptr, false, nullptr);
        root.EndCreateOrFindProperty();
        stream->FieldReadBlockEnd();
    }
    stream->FieldReadEnd();
    return true;
}

bool VQmtReaderQmt7Impl::ReadFlags(VQmtObject* object)
{
    VQmt* stream = Stream();
    if (object == nullptr || stream == nullptr || !stream->FieldReadBegin("ObjectFlags"))
        return true;
    // The file holds the stored flags only; the object keeps its run-time
    // ones whatever the file says.
    const unsigned int flags = static_cast<unsigned int>(stream->FieldReadI()) & VQmtObject::ePersistentMask;
    object->SetObjectFlags(flags | (object->GetObjectFlags() & ~static_cast<unsigned int>(VQmtObject::ePersistentMask)));
    stream->FieldReadEnd();
    return true;
}

bool VQmtReaderQmt7Impl::ReadPropertiesAndFlags(VQmtObject* object)
{
    ReadProperties(object);
    return ReadFlags(object);
}

kQmtClassId VQmtReaderQmt7Impl::CheckRuntimeClass(const VString& recordName, const VString& subType,
                                                  VQmtSdkManager& manager, const kQmtClassId& parent,
                                                  kQmtPlugCreateFunction create)
{
    kQmtClassId classId = manager.FindQmtFileClass(recordName, subType);
    if (classId.IsValid())
        return classId;
    if (!subType.IsEmpty()) {
        classId = manager.FindClass(subType);
        if (classId.IsValid())
            return classId;
    }
    if (!recordName.IsEmpty()) {
        classId = manager.FindClass(recordName);
        if (classId.IsValid())
            return classId;
    }
    return manager.Internal_RegisterQmtClass(recordName + "_" + subType, parent, create, recordName, subType);
}

bool VQmtReaderQmt7Impl::ReadDefinitionSection(VQmtDocument*, std::vector<VString>& types)
{
    VQmt* stream = Stream();
    if (stream == nullptr || !stream->FieldReadBegin("Definitions"))
        return true;
    if (stream->FieldReadBlockBegin()) {
        stream->FieldReadI("Version", 0);
        std::unordered_set<std::string> known;
        for (const VString& type : types)
            known.insert(type.Buffer());
        while (stream->FieldReadBegin("ObjectType")) {
            const VString typeName(stream->FieldReadC());
            if (typeName.IsEmpty() || !known.insert(typeName.Buffer()).second) {
                stream->FieldReadEnd();
                continue;
            }
            types.push_back(typeName);
            if (stream->FieldReadBlockBegin()) {
                while (stream->FieldReadBegin("PropertyTemplate")) {
                    const VString className(stream->FieldReadC());
                    if (stream->FieldReadBlockBegin()) {
                        const kQmtClassId classId = mManager.FindClass(className);
                        VQmtObject* templateObject =
                            classId.IsValid()
                                ? dynamic_cast<VQmtObject*>(mManager.CreateClass(classId, className + "_TemplateObject"))
                                : nullptr;
                        if (templateObject != nullptr) {
                            ReadProperties(templateObject);
                            mTemplates.AddClassId(classId, templateObject);
                        }
                        stream->FieldReadBlockEnd();
                    }
                    stream->FieldReadEnd();
                }
                stream->FieldReadBlockEnd();
            }
            stream->FieldReadEnd();
        }
        stream->FieldReadBlockEnd();
    }
    stream->FieldReadEnd();
    return true;
}
