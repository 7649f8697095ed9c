#pragma once

#include <libxml/tree.h>

#include <initializer_list>
#include <map>
#include <string>

#include "vqmtio/collada/VColladaModel.h"

class VColladaParser;

// Reads the libraries of images, effects and materials into the format
// model: every image with its file, every effect of the common profile with
// its parameters and textures, every material with the effect it instances.
// Problems go to the parser's messages.
class VColladaShadingReader
{
public:
    explicit VColladaShadingReader(VColladaParser& parser);

    VColladaShadingReader(const VColladaShadingReader&) = delete;
    VColladaShadingReader& operator=(const VColladaShadingReader&) = delete;

    bool ReadImage(xmlNode* image);
    bool ReadEffect(xmlNode* effect);
    bool ReadMaterial(xmlNode* material);

    // The file an image names (as ReadImage keeps it); false without
    // "init_from". A file URL of a host other than this one names no file
    // that is read: false, with the reason in refused.
    static bool ImagePath(xmlNode* image, std::string& path, std::string* refused = nullptr);

private:
    // The bump and normal maps of the extra techniques of the scopes (the
    // technique, the profile, the effect) as the effect's textures.
    void ReadExtraMaps(std::initializer_list<xmlNode*> scopes, const std::map<std::string, std::string>& samplers,
                       const std::map<std::string, std::string>& images, VColladaEffect& effect);
    void ReadTexture(xmlNode* texture, int channel, const std::map<std::string, std::string>& samplers,
                     const std::map<std::string, std::string>& images, VColladaEffect& effect);
    VColladaParser& mParser;
    VColladaModel& mModel;
};
