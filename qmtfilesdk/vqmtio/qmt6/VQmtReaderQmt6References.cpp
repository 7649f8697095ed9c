// The "References" section: the documents the file's objects reference
// and one entry per referenced object.
#include "vqmtio/qmt6/VQmtReaderQmt6.h"

#include "object/VQmtDocument.h"
#include "vqmtio/VQmtEventReferencedDocument.h"
#include "vqmtio/fieldstream/VQmt.h"
#include "vqmtio/qmt6/VTypeReadReferences.h"

namespace {

// Turns a null field value into an empty string, so the callers below need no null checks.
VString ReaderQmt6ReferencesText(const char* value)
{
    return VString(value != nullptr ? value : "");
}

// Reads the nested "Document" records of a document path: the names from
// the root document down. Leaves every opened block.
std::vector<VString> ReadDocumentPath(VQmt& stream)
{
    // Each turn steps into the block of the record just opened, so the next "Document" is looked
    // for one level deeper. A record "A" holding a record "B" gives {"A", "B"} with two levels
    // left to close.
    std::vector<VString> names;
    int opened = 0;
    while (stream.FieldReadBegin("Document")) {
        const VString name = ReaderQmt6ReferencesText(stream.FieldReadC());
        // A record without a block ends the walk. It is closed right here and its name is left
        // out, because the closing loop counts only records whose block was opened.
        if (!stream.FieldReadBlockBegin()) {
            stream.FieldReadEnd();
            break;
        }
        names.push_back(name);
        ++opened;
    }
    // Unwinds from the innermost level outwards, the block before its field, which leaves the
    // stream where the caller had it.
    for (; opened > 0; --opened) {
        stream.FieldReadBlockEnd();
        stream.FieldReadEnd();
    }
    return names;
}

// Joins the first count names with "::"; a count beyond the end is cut to the size. {"A", "B",
// "C"} with count 2 gives "A::B", and count 0 gives an empty string.
VString Join(const std::vector<VString>& names, size_t count)
{
    VString joined;
    for (size_t i = 0; i < count && i < names.size(); ++i) {
        if (i > 0)
            joined += "::";
        joined += names[i];
    }
    return joined;
}

} // namespace

// A file without the section, or with an empty one, is a normal case and also returns true.
bool VQmtReaderQmt6::ReadReferenceSection(VQmtDocument* document, VTypeReadReferences& refs)
{
    VQmt* stream = Stream();
    if (!stream->FieldReadBegin("References"))
        return true;
    if (!stream->FieldReadBlockBegin()) {
        stream->FieldReadEnd();
        return true;
    }
    while (stream->FieldReadBegin("FilePathUrl")) {
        const VString url = ReaderQmt6ReferencesText(stream->FieldReadC());
        if (stream->FieldReadBlockBegin()) {
            const VString className = ReaderQmt6ReferencesText(stream->FieldReadC("ObjectType", ""));
            const std::vector<VString> path = ReadDocumentPath(*stream);
            stream->FieldReadBlockEnd();
            // The path is split for the event: {"A", "B", "C"} gives the name "C" and the parents
            // "A::B". Without a document the entry is still read through, but nobody is told.
            if (document != nullptr) {
                VQmtEventReferencedDocument event;
                event.mName = path.empty() ? VString() : path.back();
                event.mType = className;
                event.mParentNames = path.empty() ? VString() : Join(path, path.size() - 1);
                event.mUrl = url;
                document->Emit(event);
            }
        }
        stream->FieldReadEnd();
    }
    while (stream->FieldReadBegin("Reference")) {
        // Both values belong to the same field and are read in turn, name first and kind second,
        // so these two lines must keep their order.
        const VString name = ReaderQmt6ReferencesText(stream->FieldReadC());
        const VString kind = ReaderQmt6ReferencesText(stream->FieldReadC());
        if (stream->FieldReadBlockBegin()) {
            const VString objectName = ReaderQmt6ReferencesText(stream->FieldReadC("Object", ""));
            const std::vector<VString> path = ReadDocumentPath(*stream);
            // The entry gets the root document's name and the whole path, unlike the event above,
            // which leaves the last name out of the parents: {"A", "B"} is passed as "A" and
            // "A::B". An empty path gives two empty strings.
            refs.AddReference(kind == "External", name, objectName, path.empty() ? "" : path.front().Buffer(),
                              Join(path, path.size()));
            stream->FieldReadBlockEnd();
        }
        stream->FieldReadEnd();
    }
    stream->FieldReadBlockEnd();
    stream->FieldReadEnd();
    return true;
}
