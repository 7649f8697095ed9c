#include "scene/assets/VQmtPreviewGeneratorFactory.h"

#include "scene/assets/VQmtPreviewGenerator.h"

VQmtPreviewGenerator* VQmtPreviewGeneratorFactory::CreatePreviewGenerator(const VQmtObject* object,
                                                                          VQmtPreviewDescriptor descriptor,
                                                                          const VQmtSwatchScene* swatchScene)
{
    if (!CanGeneratePreviewFor(object, descriptor)) {
        return nullptr;
    }
    VQmtPreviewGenerator* generator = CreateSpecificPreviewGenerator(object, descriptor);
    if (generator != nullptr) {
        generator->SetTarget(object);
        generator->SetSwatchScene(swatchScene);
    }
    return generator;
}

VQmtPreviewGenerator* VQmtPreviewGeneratorFactory::CreatePreviewGenerator(const VQmtObject* object,
                                                                          VQmtPreviewDescriptor descriptor)
{
    return CreatePreviewGenerator(object, descriptor, nullptr);
}
