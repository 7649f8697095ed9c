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
#include <string>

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

// The kinds of connection record, told apart before the record's ends are
// read (the stream's text of the kind is gone at its next read).
enum class ConnectionKind
{
    eObjects,
    ePropertyToObject,
    eObjectToProperty,
    eProperties,
    eDocumentToProperty,
    eUnknown
};

ConnectionKind KindOf(const char* text)
{
    const char* kind = text != nullptr ? text : "";
    if (ReaderQmt6ConnectionsIsKind(kind, "OO") || ReaderQmt6ConnectionsIsKind(kind, "OD"))
        return ConnectionKind::eObjects;
    if (ReaderQmt6ConnectionsIsKind(kind, "PO"))
        return ConnectionKind::ePropertyToObject;
    if (ReaderQmt6ConnectionsIsKind(kind, "OP"))
        return ConnectionKind::eObjectToProperty;
    if (ReaderQmt6ConnectionsIsKind(kind, "PP"))
        return ConnectionKind::eProperties;
    if (ReaderQmt6ConnectionsIsKind(kind, "EP"))
        return ConnectionKind::eDocumentToProperty;
    return ConnectionKind::eUnknown;
}

// The last destination name looked up and the object found under it: the
// records of one parent or container follow each other, and the objects
// by name do not change while the section is read.
class LastDestination
{
public:
    template <class Find>
    VQmtObject* Get(const char* name, Find find)
    {
        if (name == nullptr)
            return find(name);
        if (mKnown && mName == name)
            return mObject;
        mKnown = false;
        mObject = find(name);
        mName.assign(name);
        mKnown = true;
        return mObject;
    }

private:
    std::string mName;
    VQmtObject* mObject = nullptr;
    bool mKnown = false;
};

} // namespace

bool VQmtReaderQmt6::ConvertConnectionSrcDst(VQmtObject*& source, VQmtObject*& destination)
{
    if (source == nullptr || destination == nullptr)
        return false;
    // The source's class is asked first: most connections (a node to its
    // parent) end here without the destination being cast.
    const bool deformerOrMap = source->Is(VQmtDeformer::ClassId) || source->Is(VQmtGeometryWeightedMap::ClassId);
    if (!deformerOrMap && !source->Is(VQmtTexture::ClassId))
        return false;
    VQmtNode* node = dynamic_cast<VQmtNode*>(destination);
    if (node == nullptr)
        return false;
    const bool toAttribute = deformerOrMap || node->GetLight() != nullptr;
    if (!toAttribute)
        return false;
    destination = node->GetRootProperty().GetSrcObject(VQmtNodeAttribute::ClassId, 0);
    return true;
}

bool VQmtReaderQmt6::ConnectsTheSceneItself()
{
    // The name the root node is found by while the connections are read.
    static const char* const kRootNode = "Model::Scene";
    VQmt* stream = Stream();
    stream->FieldReadResetPosition();
    // The look leaves the stream's error as it found it: damage it meets is
    // the read's to find and tell.
    const int errorBefore = stream->GetLastErrorID();
    const VString textBefore(stream->GetLastErrorString());
    bool found = false;
    if (stream->FieldReadBegin("Connections")) {
        if (stream->FieldReadBlockBegin()) {
            // The read enters the block again: it is parsed once.
            stream->FieldReadBlockHold();
            while (!found && stream->FieldReadBegin("Connect")) {
                const ConnectionKind kind = KindOf(stream->FieldReadC());
                found = kind == ConnectionKind::eDocumentToProperty;
                // A node connected to the root node is a child of it; any
                // other record that names the root node connects something
                // else to it.
                bool nodeSource = false;
                for (int i = 1, count = stream->FieldReadGetCount(); i < count && !found; ++i) {
                    const char* value = stream->FieldReadC();
                    const char* text = value != nullptr ? value : "";
                    if (i == 1)
                        nodeSource = kind == ConnectionKind::eObjects && std::strncmp(text, "Model::", 7) == 0 &&
                                     std::strcmp(text, kRootNode) != 0;
                    found = std::strcmp(text, kRootNode) == 0 && !(nodeSource && i == 2);
                }
                stream->FieldReadEnd();
            }
            stream->FieldReadBlockEnd();
        }
        stream->FieldReadEnd();
    }
    stream->FieldReadResetPosition();
    if (stream->GetLastErrorID() != errorBefore || textBefore != stream->GetLastErrorString()) {
        stream->GetError().SetLastError(errorBefore, textBefore.Buffer());
        found = true;
    }
    return found;
}

bool VQmtReaderQmt6::ReadConnectionSection(VQmtDocument* document)
{
    VQmt* stream = Stream();
    if (!stream->FieldReadBegin("Connections"))
        return true;
    if (stream->FieldReadBlockBegin()) {
        LastDestination lastDestination;
        auto findObject = [this](const char* name) { return FindObject(name); };
        auto findDestination = [&](const char* name) { return lastDestination.Get(name, findObject); };
        while (stream->FieldReadBegin("Connect")) {
            const ConnectionKind kind = KindOf(stream->FieldReadC());
            VQmtObject* source = nullptr;
            VQmtObject* destination = nullptr;
            VQmtProperty sourceProperty;
            VQmtProperty destinationProperty;
            // An owner name and a property name: the owner becomes the end
            // only when it has the property.
            auto readProperty = [&](VQmtObject*& end, VQmtProperty& property, auto find) {
                VQmtObject* owner = find(stream->FieldReadC());
                const char* name = stream->FieldReadC();
                if (owner == nullptr)
                    return;
                property = FindProperty(owner, name);
                if (property.IsValid())
                    end = owner;
            };
            auto readSourceProperty = [&]() { readProperty(source, sourceProperty, findObject); };
            auto readDestinationProperty = [&]() { readProperty(destination, destinationProperty, findDestination); };
            switch (kind) {
            case ConnectionKind::eObjects:
                source = FindObject(stream->FieldReadC());
                destination = findDestination(stream->FieldReadC());
                ConvertConnectionSrcDst(source, destination);
                break;
            case ConnectionKind::ePropertyToObject:
                readSourceProperty();
                destination = findDestination(stream->FieldReadC());
                break;
            case ConnectionKind::eObjectToProperty:
                source = FindObject(stream->FieldReadC());
                readDestinationProperty();
                break;
            case ConnectionKind::eProperties:
                readSourceProperty();
                readDestinationProperty();
                break;
            case ConnectionKind::eDocumentToProperty:
                stream->FieldReadC();
                source = document;
                readDestinationProperty();
                break;
            case ConnectionKind::eUnknown:
                break;
            }

            ConnectionRecord::Connect(source, destination, sourceProperty, destinationProperty);
            stream->FieldReadEnd();
        }
        stream->FieldReadBlockEnd();
    }
    stream->FieldReadEnd();
    return true;
}
