#pragma once

#include <libxml/tree.h>

#include "vqmtio/collada/VColladaModel.h"

class VColladaParser;

// Reads an animation (nested ones too, nesting bounded) with its samplers
// and channels into the format model.
class VColladaAnimationReader
{
public:
    explicit VColladaAnimationReader(VColladaParser& parser);

    VColladaAnimationReader(const VColladaAnimationReader&) = delete;
    VColladaAnimationReader& operator=(const VColladaAnimationReader&) = delete;

    // depth: the nesting of the animation, 0 for one of the library.
    bool ReadAnimation(xmlNode* element, VColladaAnimation& animation, int depth);

private:
    VColladaParser& mParser;
    VColladaModel& mModel;
};
