#pragma once

#include <cstdio>
#include <string>

#include "vqmtio/VQmtTextFileReader.h"

// Reads an OBJ file with its material libraries into a scene: the parser
// streams the file into the format model (VObjParser, VObjModel), the
// builder makes the scene's nodes from it (VObjSceneBuilder).
//
// Options: "REFERENCENODE" puts the mesh nodes below a node named after the
// file; "OUTSIDE PATHS" lets material libraries and textures be taken from
// absolute paths or paths with "..", which are refused otherwise.
class VQmtReaderObj : public VQmtTextFileReader
{
public:
    explicit VQmtReaderObj(VQmtSdkManager& manager);
    VQmtStreamOptions* GetReadOptions(bool parseFileAsNeeded) override;
    // Reads the open file into the document, which must be a scene. A file
    // that cannot be read leaves the scene as it was and sets the error
    // "File is corrupted" with the line and the reason; problems that leave
    // it readable are appended to the message text.
    bool Read(VQmtDocument* document, VQmtStreamOptions* options) override;
};
