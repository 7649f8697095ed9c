#pragma once

#include <libxml/tree.h>

#include "vqmtio/collada/VColladaModel.h"

class VColladaParser;

// Reads the camera and light libraries into the format model, with the
// animatable parameters that carry a "sid".
class VColladaCameraLightReader
{
public:
    explicit VColladaCameraLightReader(VColladaParser& parser);

    VColladaCameraLightReader(const VColladaCameraLightReader&) = delete;
    VColladaCameraLightReader& operator=(const VColladaCameraLightReader&) = delete;

    bool ReadCamera(xmlNode* camera);
    void ReadLight(xmlNode* light);

private:
    VColladaParser& mParser;
    VColladaModel& mModel;
};
