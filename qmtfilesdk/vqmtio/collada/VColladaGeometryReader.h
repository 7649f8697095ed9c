#pragma once

#include <libxml/tree.h>

#include <string>

#include "vqmtio/collada/VColladaModel.h"

class VColladaParser;

// Reads the geometry library into the format model: every mesh with its
// sources and primitives, every index checked against what it addresses
// before anything is sized from it.
class VColladaGeometryReader
{
public:
    explicit VColladaGeometryReader(VColladaParser& parser);

    VColladaGeometryReader(const VColladaGeometryReader&) = delete;
    VColladaGeometryReader& operator=(const VColladaGeometryReader&) = delete;

    bool ReadGeometry(xmlNode* geometry);

private:
    bool ReadMesh(xmlNode* mesh, VColladaGeometry& geometry);
    bool ReadVertices(xmlNode* mesh, VColladaGeometry& geometry, std::string& verticesId);
    bool ReadPrimitive(xmlNode* mesh, xmlNode* element, const std::string& verticesId, VColladaGeometry& geometry);
    bool ReadMeshSource(xmlNode* mesh, const std::string& id, VColladaGeometry& geometry);
    // Warns once for a primitive whose "count" is not the number of faces
    // its indices hold (whole ones and cut ones; for polylist also listed,
    // the polygons its <vcount> gives), or whose indices end in a cut face
    // or run past the faces (unread): what is read is what they hold.
    void NoteFaceCount(xmlNode* element, const std::string& where, const std::string& unit, size_t whole, size_t cut,
                       size_t unread, size_t listed);
    VColladaParser& mParser;
    VColladaModel& mModel;
};
