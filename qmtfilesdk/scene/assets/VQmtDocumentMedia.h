#pragma once

class VQmtDocument;

// The document's media connector (VQmtDocument::ConnectVideos), installed by
// the class catalogue: gives every texture member that names a media file,
// and every node member whose light names a gobo file, a video clip of that
// media unless it has one.
void VQmtDocumentMedia_ConnectVideos(VQmtDocument& document);
