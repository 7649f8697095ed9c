#pragma once

#include <functional>

class VQmt;
class VQmtDocumentInfo;
class VQmtScene;
class VQmtThumbnail;

// The parts of the "Summary" record that versions 6 and 7 write alike.
namespace qmt6 {

// Whether a node of the scene is named, after its last ':', "~qmtexport~":
// the scene is then a template.
bool IsTemplateScene(const VQmtScene& scene);

// The "ContentCount" record: the numbers of nodes below the root, of
// characters and constraints, and the media count given.
void WriteContentCount(VQmt& file, VQmtScene& scene, int mediaCount);

// The "MetaData" record of the scene information: its version and the six
// texts (written empty when no information is given).
void WriteMetaData(VQmt& file, const VQmtDocumentInfo* info);
// Reads the six texts of a "MetaData" record into the information; a
// missing record or text reads as empty.
void ReadMetaData(VQmt& stream, VQmtDocumentInfo& info);

// A "Thumbnail" block: version, format, size, encoding and the image,
// then what properties writes. Version 6 writes the image as one number
// per byte, version 7 as one byte array. Nothing for a thumbnail without
// size.
void WriteThumbnailRecord(VQmt& file, VQmtThumbnail* thumbnail, bool imageAsBytes,
                          const std::function<void()>& properties);

} // namespace qmt6
