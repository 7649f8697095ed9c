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
#include "vqmtio/qmt6/PropertyBlockReader.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <unordered_set>

// ---- Property block ----------------------------------------------------------------------------

bool VQmtReaderQmt6::ReadProperties(VQmtObject* object, VQmt* stream, bool readAttributeProperties)
{
    return ReadProperties(object, stream, readAttributeProperties, nullptr);
}

bool VQmtReaderQmt6::ReadProperties(VQmtObject* object, VQmt* stream, bool readAttributeProperties,
                                    const std::function<bool(const char*)>& skip)
{
    if (object == nullptr || stream == nullptr)
        return false;
    VQmt* previous = mFileInUse;
    mFileInUse = stream;
    bool blockFlavour = true;
    if (!stream->FieldReadBegin("Properties70")) {
        blockFlavour = false;
        if (!stream->FieldReadBegin("Properties60")) {
            mFileInUse = previous;
            return false;
        }
    }
    if (stream->FieldReadBlockBegin()) {
        VQmtNode* node = dynamic_cast<VQmtNode*>(object);
        VQmtObject* attribute = node != nullptr ? node->GetNodeAttribute() : nullptr;
        VQmtPropertyHandle root = object->GetRootProperty().GetPropertyHandle();
        root.BeginCreateOrFindProperty();
        PropertyBlockReader records(mManager, mError, eFileCorrupted);
        records.ReadRecords(stream, object, "Property", blockFlavour, attribute, readAttributeProperties, skip);
        root.EndCreateOrFindProperty();
        stream->FieldReadBlockEnd();
    }
    stream->FieldReadEnd();
    mFileInUse = previous;
    return true;
}

bool VQmtReaderQmt6::ReadFlags(VQmtObject* object, VQmt* stream)
{
    if (object == nullptr || stream == nullptr)
        return true;
    if (stream->FieldReadBegin("ObjectFlags")) {
        // The file holds the stored flags only; the object keeps its own
        // run-time ones (content loaded and above) whatever the file says.
        const unsigned int flags = static_cast<unsigned int>(stream->FieldReadI()) & VQmtObject::ePersistentMask;
        object->SetObjectFlags(flags |
                               (object->GetObjectFlags() & ~static_cast<unsigned int>(VQmtObject::ePersistentMask)));
        stream->FieldReadEnd();
    }
    return true;
}

bool VQmtReaderQmt6::ReadPropertiesAndFlags(VQmtObject* object, VQmt* stream, bool readAttributeProperties)
{
    if (!ReadProperties(object, stream, readAttributeProperties))
        return false;
    return ReadFlags(object, stream);
}

// ---- Definitions -------------------------------------------------------------------------------

bool VQmtReaderQmt6::ReadDefinitionSection(VQmtDocument*, std::vector<ObjectTypeInfo>& types)
{
    VQmt* stream = Stream();
    if (!stream->FieldReadBegin("Definitions"))
        return true;
    if (stream->FieldReadBlockBegin()) {
        stream->FieldReadI("Version", 0);
        std::unordered_set<std::string> known;
        for (const ObjectTypeInfo& type : types)
            known.insert(type.mTypeName.Buffer());
        while (stream->FieldReadBegin("ObjectType")) {
            const VString typeName(stream->FieldReadC());
            if (!known.insert(typeName.Buffer()).second) {
                stream->FieldReadEnd();
                continue;
            }
            types.push_back(ObjectTypeInfo{typeName, VString(), VString()});
            if (stream->FieldReadBlockBegin()) {
                while (stream->FieldReadBegin("PropertyTemplate")) {
                    const VString className(stream->FieldReadC());
                    if (stream->FieldReadBlockBegin()) {
                        const kQmtClassId classId = mManager.FindClass(className);
                        if (classId.IsValid()) {
                            VQmtObject* templateObject =
                                dynamic_cast<VQmtObject*>(mManager.CreateClass(classId, className + "_TemplateObject"));
                            if (templateObject != nullptr) {
                                if (ReadProperties(templateObject, stream, true))
                                    mTemplates.AddClassId(classId, templateObject);
                                else
                                    templateObject->Destroy(false, false);
                            }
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
