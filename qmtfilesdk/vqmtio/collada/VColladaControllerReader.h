#pragma once

#include <libxml/tree.h>

#include "vqmtio/collada/VColladaModel.h"

class VColladaParser;

// Reads the controller library into the format model: skins (joints, bind
// matrices and per-vertex weights, every index checked) and morphs.
class VColladaControllerReader
{
public:
    explicit VColladaControllerReader(VColladaParser& parser);

    VColladaControllerReader(const VColladaControllerReader&) = delete;
    VColladaControllerReader& operator=(const VColladaControllerReader&) = delete;

    bool ReadController(xmlNode* controller);

private:
    bool ReadSkin(xmlNode* skin, VColladaController& controller);
    bool ReadMorph(xmlNode* morph, VColladaController& controller);
    VColladaParser& mParser;
    VColladaModel& mModel;
};
