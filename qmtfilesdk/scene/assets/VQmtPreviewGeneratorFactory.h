#pragma once

#include "scene/assets/VQmtPreviewDescriptor.h"

class VQmtObject;
class VQmtPreviewGenerator;
class VQmtSwatchScene;

// Decides for which objects and kinds of preview it makes a generator, and
// makes it. Factories are registered per class with the preview manager,
// which never owns them.
class VQmtPreviewGeneratorFactory
{
public:
    virtual ~VQmtPreviewGeneratorFactory() {}

    virtual bool CanGeneratePreviewFor(const VQmtObject* object, VQmtPreviewDescriptor descriptor) = 0;
    virtual VQmtPreviewGenerator* CreateSpecificPreviewGenerator(const VQmtObject* object,
                                                                 VQmtPreviewDescriptor descriptor) = 0;

    // Null when the factory refuses; otherwise the generator made, given the
    // object as target and the swatch scene.
    VQmtPreviewGenerator* CreatePreviewGenerator(const VQmtObject* object, VQmtPreviewDescriptor descriptor,
                                                 const VQmtSwatchScene* swatchScene);
    VQmtPreviewGenerator* CreatePreviewGenerator(const VQmtObject* object, VQmtPreviewDescriptor descriptor);
};
