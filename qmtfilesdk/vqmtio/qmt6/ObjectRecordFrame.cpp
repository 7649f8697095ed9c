/*
 * Moves object flags and type definitions between objects and the field stream, and settles the
 * class and the owner of objects that a read makes. The functions keep no state: what they learn
 * goes into the manager, the document, the type list, the templates or the statistics passed in.
 * Fields and blocks nest, so on each normal path a begin that succeeded gets its end, innermost
 * first, before the next record is looked for. A missing section or block counts as nothing to
 * read, not as an error.
 */
#include "vqmtio/qmt6/ObjectRecordFrame.h"

#include "object/VQmtDocument.h"
#include "object/VQmtDocumentInfo.h"
#include "object/VQmtObject.h"
#include "object/VQmtSdkManager.h"
#include "object/VQmtMadeObject.h"
#include "vqmtio/VQmtStatistics.h"
#include "vqmtio/fieldstream/VQmt.h"
#include "vqmtio/qmt6/ClassTemplateMap.h"

#include <string>
#include <unordered_set>

void ObjectRecordFrame::WriteFlags(VQmt* file, const VQmtObject& object)
{
    const unsigned int flags = object.GetObjectFlags() & VQmtObject::ePersistentMask;
    const VQmtObject* referenced = object.GetReferenceTo();
    const unsigned int referencedFlags =
        referenced != nullptr ? referenced->GetObjectFlags() & VQmtObject::ePersistentMask : 0u;
    // A 0 is written too when the referenced object has stored flags. ReadFlags leaves an object's
    // flags alone when the field is absent, while a stored 0 clears the persistent ones.
    if (flags != 0 || referencedFlags != 0)
        file->FieldWriteI("ObjectFlags", static_cast<int>(flags));
}

void ObjectRecordFrame::ReadFlags(VQmt* stream, VQmtObject& object)
{
    if (!stream->FieldReadBegin("ObjectFlags"))
        return;
    const unsigned int flags = static_cast<unsigned int>(stream->FieldReadI()) & VQmtObject::ePersistentMask;
    // Persistent bits come from the file, the rest from the object: 0x100001 in the file and
    // 0x200002 in the object give 0x200001.
    object.SetObjectFlags(flags | (object.GetObjectFlags() & ~static_cast<unsigned int>(VQmtObject::ePersistentMask)));
    stream->FieldReadEnd();
}

kQmtClassId ObjectRecordFrame::CheckRuntimeClass(const VString& recordName, const VString& subType,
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
    // Reached only when the three lookups failed. Record name "Geometry" with sub-type "Foo"
    // registers "Geometry_Foo".
    return manager.Internal_RegisterQmtClass(recordName + "_" + subType, parent, create, recordName, subType);
}

VQmtObject* ObjectRecordFrame::JoinDocument(VQmtDocument* document, VQmtMadeObject<VQmtObject> object)
{
    // A document is not connected to itself, and a null object goes back as null.
    if (!object || document == nullptr || object.Get() == document)
        return object.HandOn(false);
    // Success is judged by asking the root property whether it now holds the object; the answer
    // decides whether the object is kept.
    return object.HandOn([&]() {
        VQmtProperty& root = document->GetRootProperty();
        root.ConnectSrcObject(object.Get());
        return root.IsConnectedSrcObject(object.Get());
    });
}

void ObjectRecordFrame::JoinDocumentInfo(VQmtDocument& document, VQmtMadeObject<VQmtDocumentInfo> info)
{
    // Reading the pointer back shows whether the document took the info.
    info.HandOn([&]() {
        document.SetDocumentInfo(info.Get());
        return document.GetDocumentInfo() == info.Get();
    });
}

void ObjectRecordFrame::ReadDefinitions(VQmt* stream, VQmtSdkManager& manager, ClassTemplateMap& templates,
                                        std::vector<VString>& types,
                                        const std::function<bool(VQmtObject&)>& readProperties)
{
    if (!stream->FieldReadBegin("Definitions"))
        return;
    if (stream->FieldReadBlockBegin()) {
        stream->FieldReadI("Version", 0);
        std::unordered_set<std::string> known;
        // Types already in the caller's list count as seen, so their records add neither a name
        // nor templates.
        for (const VString& type : types)
            known.insert(type.Buffer());
        while (stream->FieldReadBegin("ObjectType")) {
            const VString typeName(stream->FieldReadC());
            // The first record of a name wins. With "Model" in types, records Model, Geometry,
            // Geometry append one "Geometry" and read the templates of the first Geometry only.
            if (!known.insert(typeName.Buffer()).second) {
                stream->FieldReadEnd();
                continue;
            }
            // Listed before its block is tried, so a type without a block still appears.
            types.push_back(typeName);
            if (stream->FieldReadBlockBegin()) {
                while (stream->FieldReadBegin("PropertyTemplate")) {
                    const VString className(stream->FieldReadC());
                    if (stream->FieldReadBlockBegin()) {
                        const kQmtClassId classId = manager.FindClass(className);
                        if (classId.IsValid()) {
                            VQmtMadeObject<VQmtObject> templateObject(
                                dynamic_cast<VQmtObject*>(manager.CreateClass(classId, className + "_TemplateObject")));
                            // The holder gives the object up only after its properties were read;
                            // on false it still owns the object and the templates never see it.
                            if (templateObject && readProperties(*templateObject))
                                templates.AddClassId(classId, templateObject.Release());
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
}

void ObjectRecordFrame::ReadDefinitionCounts(VQmt* stream, VQmtStatistics& statistics)
{
    if (!stream->FieldReadBegin("Definitions"))
        return;
    if (stream->FieldReadBlockBegin()) {
        stream->FieldReadI("Version", 0);
        while (stream->FieldReadBegin("ObjectType")) {
            VString name(stream->FieldReadC());
            // Stays 0 when the record has no block or no "Count". Unlike ReadDefinitions, repeated
            // names are not merged here: each record adds an item.
            int count = 0;
            if (stream->FieldReadBlockBegin()) {
                count = stream->FieldReadI("Count", 0);
                stream->FieldReadBlockEnd();
            }
            statistics.AddItem(name, count);
            stream->FieldReadEnd();
        }
        stream->FieldReadBlockEnd();
    }
    stream->FieldReadEnd();
}
