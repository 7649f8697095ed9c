#pragma once

#include <cstdio>
#include <string>

#include "vqmtio/VQmtTextFileReader.h"

// Reads a DXF file into a scene: the parser reads the whole file into the
// format model (VDxfParser, VDxfModel), the builder makes the nodes, meshes
// and colour materials from it (VDxfSceneBuilder).
//
// Options: "OBJECT DERIVATION" (by layer, by entity, by block) chooses how
// the geometry is grouped into nodes; "WELD VERTICES" joins 3DFACE corners
// with the points already in their mesh; "REFERENCENODE" puts everything
// below a node "Qmt_Root" turned a quarter about X, which undoes the
// reader's axis mapping (DXF (x, y, z) is read as (x, z, -y)).
class VQmtReaderDxf : public VQmtTextFileReader
{
public:
    explicit VQmtReaderDxf(VQmtSdkManager& manager);
    VQmtStreamOptions* GetReadOptions(bool parseFileAsNeeded) override;
    // Reads the open file into the document, which must be a scene. A file
    // that cannot be read (a malformed pair, a number that is not one, an
    // end inside a section, a block that inserts itself) leaves the scene
    // as it was and sets the error "File is corrupted" with the line and
    // the reason; a binary DXF is refused as a form not read, and a file
    // whose inserts would make more than its size justifies is refused
    // naming the insert and its block. A sound file that brings nothing
    // (no ENTITIES section, an empty one, or only entities the reader does
    // not import, also inside the blocks it inserts) is refused "Nothing to
    // import" saying what it holds. A file that reads warns once per kind
    // of entity it left out.
    bool Read(VQmtDocument* document, VQmtStreamOptions* options) override;
};
