#pragma once

#include <libxml/tree.h>

#include "vqmtio/collada/VColladaModel.h"

class VColladaParser;

// Reads visual scenes and library nodes (each node with its transforms,
// instances and children, nesting bounded) and the "scene" element that
// names the visual scenes shown.
class VColladaNodeReader
{
public:
    explicit VColladaNodeReader(VColladaParser& parser);

    VColladaNodeReader(const VColladaNodeReader&) = delete;
    VColladaNodeReader& operator=(const VColladaNodeReader&) = delete;

    bool ReadVisualScene(xmlNode* scene);
    // depth: the nesting of the node, 1 for a top node.
    bool ReadNode(xmlNode* element, VColladaNode& node, int depth);
    bool ReadScene(xmlNode* scene);

private:
    // The rate an extra technique of a visual scene names.
    void ReadFrameRate(xmlNode* extra, VColladaVisualScene& scene);

    VColladaParser& mParser;
    VColladaModel& mModel;
};
