// The "Connections" section on reading: each "C" record names its ends by
// object ids and hierarchical property names.
#include "vqmtio/qmt7/VQmtReaderQmt7Impl.h"

#include "object/VQmtDocument.h"
#include "object/properties/VQmtPropertyHandle.h"
#include "vqmtio/fieldstream/VQmt.h"
#include "vqmtio/qmt6/ConnectionRecord.h"

#include <cstdio>
#include <cstring>
#include <string>

namespace {

// The kind is compared on its first 31 characters at most.
bool Qmt7IsConnectionKind(const char* kind, const char* code)
{
    // The comparison also stops at the end of the shorter text, so with two-letter codes it is a
    // full match: "OOX" is not taken for "OO".
    return std::strncmp(kind, code, 31) == 0;
}

VQmtProperty Qmt7FindEndProperty(VQmtObject* owner, const char* name)
{
    // No owner, no name and a name that is not found all end alike, in an invalid property. The
    // caller needs only the one validity test.
    if (owner == nullptr || name == nullptr)
        return VQmtProperty();
    return VQmtProperty(
        owner->GetRootProperty().GetPropertyHandle().Find(name, VQmtProperty::sHierarchicalSeparator, true));
}

} // namespace

// Runs once the objects are registered, since ends are looked up by id. Each record is read
// strictly in file order: the kind, then the source, then the destination, with a name after the
// id of a property end. A record that cannot be connected does not fail the read, so the result is
// always true.
bool VQmtReaderQmt7Impl::ReadConnectionSection(VQmtDocument* document)
{
    VQmt* stream = Stream();
    if (stream == nullptr || !stream->FieldReadBegin("Connections"))
        return true;
    if (stream->FieldReadBlockBegin()) {
        // Unknown ends are counted and only the first is described, so a damaged file gives one
        // warning instead of one for each record.
        int unknownEnds = 0;
        VString firstUnknown;
        while (stream->FieldReadBegin("C")) {
            // A copy: the stream's text is gone at its next read.
            const char* kindText = stream->FieldReadC();
            const std::string kindCopy = kindText != nullptr ? kindText : "";
            const char* kind = kindCopy.c_str();
            VQmtObject* source = nullptr;
            VQmtObject* destination = nullptr;
            VQmtProperty sourceProperty;
            VQmtProperty destinationProperty;
            bool known = true;
            bool missingEnd = false;
            long long missing = 0;
            // An id and, for a property end, the property's name: the end
            // counts only when the object has the property.
            const auto readObject = [&](VQmtObject*& end) {
                const long long id = stream->FieldReadLL();
                end = FindObject(id);
                // Only the first missing id of a record is kept: if source 12 and destination 13
                // are both unknown, the text names 12.
                if (end == nullptr && !missingEnd) {
                    missingEnd = true;
                    missing = id;
                }
            };
            const auto readProperty = [&](VQmtObject*& end, VQmtProperty& property) {
                VQmtObject* owner = nullptr;
                readObject(owner);
                // The name is read even when the owner was not found. Otherwise the next end would
                // take this name for its id.
                const char* name = stream->FieldReadC();
                property = Qmt7FindEndProperty(owner, name);
                // An object that lacks the property leaves the end null without setting
                // missingEnd, so this case is not counted among the unknown objects.
                if (property.IsValid())
                    end = owner;
            };
            if (Qmt7IsConnectionKind(kind, "OO") || Qmt7IsConnectionKind(kind, "OD")) {
                readObject(source);
                readObject(destination);
            } else if (Qmt7IsConnectionKind(kind, "OP")) {
                readObject(source);
                readProperty(destination, destinationProperty);
            } else if (Qmt7IsConnectionKind(kind, "EP")) {
                // This kind stores no source id: the document being read is the source, and the
                // record holds only the destination.
                source = document;
                readProperty(destination, destinationProperty);
            } else if (Qmt7IsConnectionKind(kind, "PO")) {
                readProperty(source, sourceProperty);
                readObject(destination);
            } else if (Qmt7IsConnectionKind(kind, "PP")) {
                readProperty(source, sourceProperty);
                readProperty(destination, destinationProperty);
            } else {
                // None of the values of an unknown kind are read. The record is closed below
                // without a connection and without a warning.
                known = false;
            }
            if (known && missingEnd) {
                // An end that names no object read: the record is passed
                // over and the user told.
                if (unknownEnds++ == 0) {
                    // A known kind is two characters, the words between take 18 and the id at most
                    // 20, so the text needs 41 bytes with its end.
                    char text[64];
                    std::snprintf(text, sizeof(text), "%s to the object id %lld", kind, missing);
                    firstUnknown = text;
                }
            } else if (known) {
                // Ends the kind does not name keep their defaults: an "OO" record passes two
                // invalid properties.
                ConnectionRecord::Connect(source, destination, sourceProperty, destinationProperty);
            }
            stream->FieldReadEnd();
        }
        if (unknownEnds > 0) {
            char text[96];
            std::snprintf(text, sizeof(text), "%d connection(s), the first %s", unknownEnds, firstUnknown.Buffer());
            Warn(eUnknownEndEntry, "Connection to an unknown object",
                 "Connections whose end names no object of the file were skipped.", VString(text));
        }
        stream->FieldReadBlockEnd();
    }
    stream->FieldReadEnd();
    return true;
}
