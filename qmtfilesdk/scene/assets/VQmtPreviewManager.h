#pragma once

#include "object/kQmtClassId.h"
#include "scene/assets/VQmtPreviewDescriptor.h"

#include <map>
#include <vector>

class VQmtObject;
class VQmtPreviewGenerator;
class VQmtPreviewGeneratorFactory;
class VQmtSdkManager;
class VQmtSwatchScene;

// The previews of a manager's objects; the SDK manager embeds one. It keeps
// the generator factories registered per class (never owned) and the cache
// of generated previews with their reference counts. A preview's index is
// its position in the cache; removing one moves the later ones down.
class VQmtPreviewManager
{
public:
    static constexpr int kInvalidPreviewIndex = -1;
    // As a factory position or index: the last or the first place of a list.
    static constexpr int kHighestPreviewIndex = -2;
    static constexpr int kLowestPreviewIndex = -3;

    explicit VQmtPreviewManager(VQmtSdkManager& manager);
    ~VQmtPreviewManager();

    VQmtPreviewManager(const VQmtPreviewManager&) = delete;
    VQmtPreviewManager& operator=(const VQmtPreviewManager&) = delete;

    VQmtSdkManager* GetSdkManager() const { return mManager; }

    // ---- Factories ---------------------------------------------------------------
    // Inserts the factory at a position of the class's list (positions at and
    // after it move up); false for a null factory or a position outside 0 to
    // the list's count.
    bool RegisterPreviewGeneratorFactory(VQmtPreviewGeneratorFactory* factory, kQmtClassId classId, int position);
    // Removes the factory's first occurrence from the class's own list.
    bool UnregisterPreviewGeneratorFactory(VQmtPreviewGeneratorFactory* factory, kQmtClassId classId);
    // With parents, the ancestors' factories count too, the root's first.
    int GetPreviewGeneratorFactoryCount(kQmtClassId classId, bool withParents) const;
    VQmtPreviewGeneratorFactory* GetPreviewGeneratorFactory(kQmtClassId classId, int index, bool withParents) const;
    // The generator of the first factory, from the highest index down, that
    // accepts the object and descriptor; its answer stands even when null.
    VQmtPreviewGenerator* GetPreviewGenerator(VQmtObject* object, VQmtPreviewDescriptor descriptor,
                                              bool withParents) const;

    // ---- Preview cache -----------------------------------------------------------
    int RegisterPreview(const VQmtObject* target, const VQmtObject* generator, const VQmtSwatchScene* swatchScene,
                        VQmtObject* preview);
    int FindPreview(const VQmtObject* generator, const VQmtObject* target, const VQmtSwatchScene* swatchScene) const;
    void RefPreview(int index);
    // One reference less; at none the preview is destroyed through the
    // generator and the record removed (0 returned). A record without
    // references stays as it is (-1 returned), as do invalid calls.
    int UnrefPreview(int index, VQmtPreviewGenerator* generator);
    // 0 outside the cache.
    int GetRefCount(int index) const;
    VQmtObject* GetPreview(int index) const;
    int GetPreviewId(const VQmtObject* preview) const;
    int GetPreviewCount() const { return static_cast<int>(mPreviews.size()); }

private:
    struct PreviewRecord
    {
        const VQmtObject* mTarget;
        const VQmtSwatchScene* mSwatchScene;
        VQmtObject* mPreview;
        VQmtObject* mGenerator; // the record's own copy
        kQmtClassId mGeneratorClassId;
        int mTargetUpdateId;
        int mRefCount;
    };

    const std::vector<VQmtPreviewGeneratorFactory*>* OwnFactories(kQmtClassId classId) const;

    VQmtSdkManager* mManager;
    std::map<const VQmtClassIdInfo*, std::vector<VQmtPreviewGeneratorFactory*>> mFactories;
    std::vector<PreviewRecord> mPreviews;
};
