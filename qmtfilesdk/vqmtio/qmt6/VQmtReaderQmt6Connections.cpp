// The "Connections" section: "Connect" records between the objects and
// properties read from the "Objects" section.
#include "vqmtio/qmt6/VQmtReaderQmt6.h"

#include "object/VQmtDocument.h"
#include "object/properties/VQmtPropertyHandle.h"
#include "scene/geometry/VQmtDeformer.h"
#include "scene/geometry/VQmtGeometryWeightedMap.h"
#include "scene/graph/VQmtNode.h"
#include "scene/graph/VQmtNodeAttribute.h"
#include "scene/shading/VQmtTexture.h"
#include "vqmtio/fieldstream/VQmt.h"
#include "vqmtio/qmt6/ConnectionRecord.h"

#include <cstring>

namespace {

// The kind is compared on its first 31 characters at most.
bool ReaderQmt6ConnectionsIsKind(const char* kind, const char* code)
{
    return strncmp(kind, code, 31) == 0 && strlen(code) <= 31;
}

VQmtProperty FindProperty(VQmtObject* owner, const char* name)
{
    if (owner == nullptr || name == nullptr)
        return VQmtProperty();
    return VQmtProperty(
        owner->GetRootProperty().GetPropertyHandle().Find(name, VQmtProperty::sHierarchicalSeparator, true));
}

} // namespace

bool VQmtReaderQmt6::ConvertConnectionSrcDst(VQmtObject*& source, VQmtObject*& destination)
{
    if (source == nullptr || destination == nullptr)
        return false;
    VQmtNode* node = dynamic_cast<VQmtNode*>(destination);
    if (node == nullptr)
        return false;
    const bool toAttribute = source->Is(VQmtDeformer::ClassId) || source->Is(VQmtGeometryWeightedMap::ClassId) ||
                             (source->Is(VQmtTexture::ClassId) && node->GetLight() != nullptr);
    if (!toAttribute)
        return false;
    destination = node->GetRootProperty().GetSrcObject(VQmtNodeAttribute::ClassId, 0);
    return true;
}

bool VQmtReaderQmt6::ReadConnectionSection(VQmtDocument* document)
{
    VQmt* stream = Stream();
    if (!stream->FieldReadBegin("Connections"))
        return true;
    if (stream->FieldReadBlockBegin()) {
        while (stream->FieldReadBegin("Connect")) {
            const char* kindText = stream->FieldReadC();
            const VString kind(kindText != nullptr ? kindText : "");
            VQmtObject* source = nullptr;
            VQmtObject* destination = nullptr;
            VQmtProperty sourceProperty;
            VQmtProperty destinationProperty;
            // An owner name and a property name: the owner becomes the end
            // only when it has the property.
            auto readProperty = [&](VQmtObject*& end, VQmtProperty& property) {
                VQmtObject* owner = FindObject(stream->FieldReadC());
                const char* name = stream->FieldReadC();
                if (owner == nullptr)
                    return;
                property = FindProperty(owner, name);
                if (property.IsValid())
                    end = owner;
            };
            auto readSourceProperty = [&]() { readProperty(source, sourceProperty); };
            auto readDestinationProperty = [&]() { readProperty(destination, destinationProperty); };
            if (ReaderQmt6ConnectionsIsKind(kind, "OO") || ReaderQmt6ConnectionsIsKind(kind, "OD")) {
                source = FindObject(stream->FieldReadC());
                destination = FindObject(stream->FieldReadC());
                ConvertConnectionSrcDst(source, destination);
            } else if (ReaderQmt6ConnectionsIsKind(kind, "PO")) {
                readSourceProperty();
                destination = FindObject(stream->FieldReadC());
            } else if (ReaderQmt6ConnectionsIsKind(kind, "OP")) {
                source = FindObject(stream->FieldReadC());
                readDestinationProperty();
            } else if (ReaderQmt6ConnectionsIsKind(kind, "PP")) {
                readSourceProperty();
                readDestinationProperty();
            } else if (ReaderQmt6ConnectionsIsKind(kind, "EP")) {
                stream->FieldReadC();
                source = document;
                readDestinationProperty();
            }

            ConnectionRecord::Connect(source, destination, sourceProperty, destinationProperty);
            stream->FieldReadEnd();
        }
        stream->FieldReadBlockEnd();
    }
    stream->FieldReadEnd();
    return true;
}
