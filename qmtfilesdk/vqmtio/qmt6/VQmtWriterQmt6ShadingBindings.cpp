// "Implementation", "BindingTable" and "BindingOperator" objects. A binding
// table of a binary file can carry the description files its URLs name.
#include "vqmtio/qmt6/VQmtWriterQmt6.h"
#include "vqmtio/qmt6/ShadingRecords.h"

#include "base/files/VMediaFile.h"
#include "object/VQmtDocument.h"
#include "object/VQmtSdkManager.h"
#include "scene/shading/VQmtBindingOperator.h"
#include "scene/shading/VQmtBindingTable.h"
#include "scene/shading/VQmtBindingTableEntry.h"
#include "scene/shading/VQmtImplementation.h"
#include "vqmtio/VQmtStreamOptions.h"
#include "vqmtio/VQmtXRefManager.h"
#include "vqmtio/fieldstream/VQmt.h"
#include "vqmtio/qmt6/Qmt6WriterObjects.h"

#include <cstring>
#include <string>


// Writes the shading implementations and then the bindings, tables before operators, with
// WriteObjectRecord framing each object. Version, properties and flags come first in a record, and
// the binding entries follow. A table may also carry description files: EmbedsDescriptionFiles
// decides and WriteDescriptionFiles writes them. A failure there travels back through
// WriteVQmtBindingTable to WriteBindings, which stores it in the writer's error.
bool VQmtWriterQmt6::WriteImplementations(VQmtDocument* document)
{
    for (VQmtImplementation* implementation :
         qmt6::SortedByReferenceDepth(qmt6::SourceObjectsOf<VQmtImplementation>(*document)))
        WriteVQmtImplementation(*implementation);
    return true;
}

bool VQmtWriterQmt6::WriteVQmtImplementation(VQmtImplementation& implementation)
{
    WriteObjectRecord(&implementation, "Implementation", [&] { WriteVersionAndProperties(implementation, 100); });
    return true;
}

bool VQmtWriterQmt6::WriteBindings(VQmtDocument* document)
{
    for (VQmtBindingTable* table : qmt6::SourceObjectsOf<VQmtBindingTable>(*document)) {
        // A failed table sets the error without ending the loop, so the remaining tables and the
        // operators are still written. The failure shows in mError, since the method returns true
        // regardless.
        if (!WriteVQmtBindingTable(*table))
            mError.SetLastErrorID(eOutOfMemoryForEmbedding);
    }
    for (VQmtBindingOperator* op : qmt6::SourceObjectsOf<VQmtBindingOperator>(*document))
        WriteVQmtBindingOperator(*op);
    return true;
}

bool VQmtWriterQmt6::WriteVQmtBindingOperator(VQmtBindingOperator& op)
{
    WriteObjectRecord(&op, "BindingOperator", [&] {
        WriteVersionAndProperties(op, 100);
        ShadingRecords::WriteBindingEntries(File(), op);
    });
    return true;
}

bool VQmtWriterQmt6::WriteVQmtBindingTable(VQmtBindingTable& table)
{
    // Set from inside the body, because WriteObjectRecord does not pass on what its body returns.
    // It stays true for a table that embeds nothing.
    bool result = true;
    WriteObjectRecord(&table, "BindingTable", [&] {
        WriteVersionAndProperties(table, 100);
        ShadingRecords::WriteBindingEntries(File(), table);
        if (EmbedsDescriptionFiles(table))
            result = WriteDescriptionFiles(table);
    });
    return result;
}

bool VQmtWriterQmt6::WriteDescriptionFiles(VQmtBindingTable& table)
{
    VQmt* file = File();
    VQmtProperty urls = table.FindProperty(VQmtBindingTable::sDescAbsoluteURL);
    // The relative URLs are a fallback, used when the absolute property holds none; the two lists
    // are never mixed. With 0 absolute and 2 relative URLs, two "File" blocks are written.
    if (VQmtXRefManager::GetUrlCount(urls) < 1)
        urls = table.FindProperty(VQmtBindingTable::sDescRelativeURL);
    const int count = urls.IsValid() ? VQmtXRefManager::GetUrlCount(urls) : 0;
    const VQmtXRefManager* references = mManager.GetXRefManager();
    bool result = true;
    file->FieldWriteI("Version", 100);
    for (int i = 0; i < count; ++i) {
        file->FieldWriteBegin("File");
        file->FieldWriteBlockBegin();
        // An unresolved URL leaves its block empty.
        VString resolved;
        // Without a reference manager no URL can be resolved, and the "File" blocks are all
        // written empty.
        if (references != nullptr && references->GetResolvedUrl(urls, i, resolved)) {
            file->FieldWriteC("Filename", resolved);
            file->FieldWriteC("RelativeFilename", file->GetRelativeFilePath(resolved));
            // Only images and movies travel in the file; any other file
            // stays the name written above.
            std::string refusal;
            if (VMediaFile::IsMedium(resolved.Buffer(), &refusal)) {
                file->FieldWriteBegin("Content");
                // The embedding call stands before "&& result" on purpose: the other way round,
                // one failure would short-circuit the calls for the files after it. A failure
                // followed by a success gives true && false, so the failure is kept.
                result = file->FieldWriteEmbeddedFile(resolved, resolved) && result;
                file->FieldWriteEnd();
            } else {
                AddWarning(VMediaFile::KeptAsName(resolved.Buffer(), "embedded", refusal).c_str());
            }
        }
        // Closed on all paths, so the number of "File" blocks equals the number of URLs even when
        // some are unresolved or not embedded.
        file->FieldWriteBlockEnd();
        file->FieldWriteEnd();
    }
    return result;
}

bool VQmtWriterQmt6::EmbedsDescriptionFiles(const VQmtBindingTable& table) const
{
    // Embedding has to be asked for and the file has to be binary; either one missing settles the
    // answer before the skip list is looked at.
    if (!GetOptionBool("EMBEDDED", false) || !File()->IsBinary())
        return false;
    if (mOptions == nullptr)
        return true;
    // A skip list entry naming either URL property leaves the files out.
    const VQmtProperty skip = mOptions->GetOption("EMBEDDED SKIP");
    const VQmtProperty relative = table.FindProperty(VQmtBindingTable::sDescRelativeURL);
    const VQmtProperty absolute = table.FindProperty(VQmtBindingTable::sDescAbsoluteURL);
    // Entries are compared by the property's full hierarchical name, so a short name does not
    // match a nested property. One match with either URL property leaves out all of the table's
    // files, and entries that cannot be read as text are passed over.
    for (const VQmtProperty& entry : qmt6::PropertyHierarchy(skip)) {
        VString value;
        if (!entry.Get(&value, eQmtString))
            continue;
        if ((relative.IsValid() && value == relative.GetHierarchicalName()) ||
            (absolute.IsValid() && value == absolute.GetHierarchicalName()))
            return false;
    }
    return true;
}
