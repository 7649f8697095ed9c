// The "References" section on reading: the table of referenced objects,
// the external documents the application may load, and the binding of
// external references to objects of documents the manager holds.
#include "vqmtio/qmt7/VQmtReaderQmt7Impl.h"

#include "base/core/VError.h"
#include "object/VQmtDocument.h"
#include "object/VQmtSdkManager.h"
#include "scene/assets/VQmtLibrary.h"
#include "vqmtio/VQmtEventReferencedDocument.h"
#include "vqmtio/VQmtReader.h"
#include "vqmtio/fieldstream/VQmt.h"
#include "vqmtio/qmt6/VTypeReadReferences.h"

namespace {

VString Qmt7ReferenceText(const char* text)
{
    return VString(text != nullptr ? text : "");
}

} // namespace

// Fills the reference table first and then announces external documents. An absent or empty
// section is no error: the result is true in every case.
bool VQmtReaderQmt7Impl::ReadReferenceSection(VQmtDocument* document, VTypeReadReferences& references)
{
    VQmt* stream = Stream();
    if (stream == nullptr || !stream->FieldReadBegin("References"))
        return true;
    if (!stream->FieldReadBlockBegin()) {
        stream->FieldReadEnd();
        return true;
    }
    // No index is given: each call goes on to the next record of the name, and the loop ends when
    // none is left.
    while (stream->FieldReadBegin("Reference")) {
        const VString name = Qmt7ReferenceText(stream->FieldReadC());
        const bool external = Qmt7ReferenceText(stream->FieldReadC()) == "External";
        if (stream->FieldReadBlockBegin()) {
            long long id = -1;
            VString objectName;
            if (stream->FieldReadBegin("Object")) {
                // Only an internal reference has an id before the object's name. Reading one for
                // an external reference would consume the name, so its id stays -1.
                if (!external)
                    id = stream->FieldReadLL();
                objectName = Qmt7ReferenceText(stream->FieldReadC());
                stream->FieldReadEnd();
            }
            VString rootName, path, lastName;
            FieldReadDocumentPath(rootName, path, lastName);
            // Reached only for a record that has a block; one without it adds nothing to the
            // table.
            references.AddReference(external, name, objectName, rootName, path, id);
            stream->FieldReadBlockEnd();
        }
        stream->FieldReadEnd();
    }
    // Runs after the loop above because IsInternalDocument is given the reference table, which is
    // complete by now.
    while (stream->FieldReadBegin("FilePathUrl")) {
        VQmtEventReferencedDocument event;
        event.mUrl = Qmt7ReferenceText(stream->FieldReadC());
        if (stream->FieldReadBlockBegin()) {
            event.mType = Qmt7ReferenceText(stream->FieldReadC("ObjectType", ""));
            VString rootName, path, lastName;
            FieldReadDocumentPath(rootName, path, lastName);
            event.mName = lastName;
            // The parent's path: the whole path but its last name.
            const char* full = path.Buffer();
            const char* last = nullptr;
            // Steps from separator to separator and keeps the last one. For "A::B::C" that is
            // offset 4, so the parent's path is "A::B"; a single name has no separator and gives
            // an empty path.
            for (const char* at = full; (at = std::strstr(at, "::")) != nullptr; at += 2)
                last = at;
            event.mParentNames = last != nullptr ? VString(std::string(full, static_cast<size_t>(last - full)).c_str())
                                                 : VString();
            stream->FieldReadBlockEnd();
        }
        if (document != nullptr && !IsInternalDocument(event, references))
            document->Emit(event);
        stream->FieldReadEnd();
    }
    stream->FieldReadBlockEnd();
    stream->FieldReadEnd();
    return true;
}

// Offers each other document of the manager to the external references. Without a document or any
// references there is nothing to do, and no warning is given.
void VQmtReaderQmt7Impl::ResolveReferences(VQmtDocument* document, VTypeReadReferences& references)
{
    if (document == nullptr || references.GetCount() == 0)
        return;
    VQmtLibrary* const known[] = {mManager.GetRootLibrary(), mManager.GetUserLibraries(),
                                  mManager.GetSystemLibraries()};
    const bool readingLibrary = dynamic_cast<VQmtLibrary*>(document) != nullptr;
    const int count = mManager.GetDocumentCount();
    for (int i = 0; i < count; ++i) {
        VQmtDocument* other = mManager.GetDocument(i);
        if (other == nullptr || other == document)
            continue;
        // A document under another root is offered whatever its kind. Under the same root, only a
        // library is offered, and only while a library is being read.
        if (other->GetRootDocument() != document->GetRootDocument()) {
            references.ResolveForDocument(document, other, false);
            continue;
        }
        VQmtLibrary* library = dynamic_cast<VQmtLibrary*>(other);
        if (!readingLibrary || library == nullptr)
            continue;
        bool builtIn = false;
        // The manager's root, user and system libraries are left out. An entry that is null
        // matches nothing, since the library was checked above.
        for (VQmtLibrary* each : known)
            builtIn = builtIn || each == library;
        if (!builtIn)
            references.ResolveForDocument(document, other, true);
    }
    if (!references.AreAllExternalReferencesResolved()) {
        // The instances are read as plain objects of their kind; the read
        // goes on, and says so.
        const char* text = "Objects of the file instance objects of external documents that are not loaded.";
        Warn(eUnresolvedReferenceEntry, "Unresolved references", text, VString(document->GetName()));
        // The error is set in addition to the warning, so a caller that looks at the last error
        // after a completed read finds it there.
        mError.SetLastError(VQmtReader::eUnidentifiedError, text);
    }
}
