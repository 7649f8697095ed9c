#pragma once

#include <functional>

class VQmt;
class VQmtDocument;
class VQmtObject;
class VTypeWriteReferences;

// What the "References" sections of versions 6 and 7 say of a referenced
// document.
namespace qmt6 {

// Whether the written document is the referenced document or one of the
// documents it lies in: its objects are then internal to the file.
bool LiesInside(const VQmtDocument& referenced, const VQmtDocument* written);

// The type a "FilePathUrl" names: "Library" for a library, else the file
// type of the document's class (or of the nearest parent class that has
// one).
const char* ReferencedDocumentType(const VQmtDocument& document);

// The records inside the "References" block: a "FilePathUrl" per
// referenced document stored in a file, then a "Reference" per referenced
// object ("Reference_1", "Reference_2", … over all documents), each entered
// into the table. The versions differ in the "Object" record (object) and
// in how a document's path is written (path).
void WriteReferenceEntries(VQmt& file, VQmtDocument* document, VTypeWriteReferences& references,
                           const std::function<void(VQmtObject& object, bool internal)>& object,
                           const std::function<void(const VQmtDocument& referenced)>& path);

} // namespace qmt6
