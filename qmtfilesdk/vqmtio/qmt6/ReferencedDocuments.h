#pragma once

class VQmtDocument;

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

} // namespace qmt6
