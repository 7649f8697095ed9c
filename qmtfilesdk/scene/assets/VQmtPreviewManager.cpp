#include "scene/assets/VQmtPreviewManager.h"

#include "object/VQmtObject.h"
#include "scene/assets/VQmtPreviewGenerator.h"
#include "scene/assets/VQmtPreviewGeneratorFactory.h"

VQmtPreviewManager::VQmtPreviewManager(VQmtSdkManager& manager) : mManager(&manager) {}

// Registered factories, previews and generator copies belong to others (the
// copies and previews are objects of the SDK manager).
VQmtPreviewManager::~VQmtPreviewManager() {}

const std::vector<VQmtPreviewGeneratorFactory*>* VQmtPreviewManager::OwnFactories(kQmtClassId classId) const
{
    const auto found = mFactories.find(classId.GetClassIdInfo());
    return found != mFactories.end() ? &found->second : nullptr;
}

bool VQmtPreviewManager::RegisterPreviewGeneratorFactory(VQmtPreviewGeneratorFactory* factory, kQmtClassId classId,
                                                         int position)
{
    if (factory == nullptr) {
        return false;
    }
    std::vector<VQmtPreviewGeneratorFactory*>& list = mFactories[classId.GetClassIdInfo()];
    const int count = static_cast<int>(list.size());
    if (position == kLowestPreviewIndex) {
        position = 0;
    } else if (position == kHighestPreviewIndex) {
        position = count;
    }
    if (position < 0 || position > count) {
        return false;
    }
    list.insert(list.begin() + position, factory);
    return true;
}

bool VQmtPreviewManager::UnregisterPreviewGeneratorFactory(VQmtPreviewGeneratorFactory* factory, kQmtClassId classId)
{
    if (factory == nullptr) {
        return false;
    }
    const auto found = mFactories.find(classId.GetClassIdInfo());
    if (found == mFactories.end()) {
        return false;
    }
    std::vector<VQmtPreviewGeneratorFactory*>& list = found->second;
    for (auto it = list.begin(); it != list.end(); ++it) {
        if (*it == factory) {
            list.erase(it);
            return true;
        }
    }
    return false;
}

int VQmtPreviewManager::GetPreviewGeneratorFactoryCount(kQmtClassId classId, bool withParents) const
{
    int count = 0;
    // Up the class chain; a class registry has no cycles, the bound guards
    // against a corrupt one.
    for (int depth = 0; classId.IsValid() && depth < 1024; ++depth) {
        const std::vector<VQmtPreviewGeneratorFactory*>* own = OwnFactories(classId);
        count += own != nullptr ? static_cast<int>(own->size()) : 0;
        if (!withParents) {
            break;
        }
        classId = classId.GetParent();
    }
    return count;
}

VQmtPreviewGeneratorFactory* VQmtPreviewManager::GetPreviewGeneratorFactory(kQmtClassId classId, int index,
                                                                            bool withParents) const
{
    for (int depth = 0; classId.IsValid() && depth < 1024; ++depth) {
        const std::vector<VQmtPreviewGeneratorFactory*>* own = OwnFactories(classId);
        const int ownCount = own != nullptr ? static_cast<int>(own->size()) : 0;
        if (index == kHighestPreviewIndex || index == kLowestPreviewIndex) {
            if (ownCount > 0) {
                return index == kHighestPreviewIndex ? own->back() : own->front();
            }
        } else {
            const kQmtClassId parent = classId.GetParent();
            const int parentCount = withParents ? GetPreviewGeneratorFactoryCount(parent, true) : 0;
            if (index < 0) {
                return nullptr;
            }
            if (index >= parentCount) {
                const int at = index - parentCount;
                return at < ownCount ? (*own)[static_cast<size_t>(at)] : nullptr;
            }
        }
        if (!withParents) {
            return nullptr;
        }
        classId = classId.GetParent();
    }
    return nullptr;
}

VQmtPreviewGenerator* VQmtPreviewManager::GetPreviewGenerator(VQmtObject* object, VQmtPreviewDescriptor descriptor,
                                                              bool withParents) const
{
    if (object == nullptr) {
        return nullptr;
    }
    const kQmtClassId classId = object->GetClassId();
    for (int i = GetPreviewGeneratorFactoryCount(classId, withParents) - 1; i >= 0; --i) {
        VQmtPreviewGeneratorFactory* factory = GetPreviewGeneratorFactory(classId, i, withParents);
        if (factory != nullptr && factory->CanGeneratePreviewFor(object, descriptor)) {
            return factory->CreatePreviewGenerator(object, descriptor, nullptr);
        }
    }
    return nullptr;
}

int VQmtPreviewManager::RegisterPreview(const VQmtObject* target, const VQmtObject* generator,
                                        const VQmtSwatchScene* swatchScene, VQmtObject* preview)
{
    if (target == nullptr || generator == nullptr || preview == nullptr) {
        return kInvalidPreviewIndex;
    }
    PreviewRecord record;
    record.mTarget = target;
    record.mSwatchScene = swatchScene;
    record.mPreview = preview;
    record.mGenerator = generator->Clone(nullptr, VQmtObject::eFullClone);
    record.mGeneratorClassId = generator->GetClassId();
    record.mTargetUpdateId = target->GetUpdateId(VQmtObject::eUpdateId);
    record.mRefCount = 0;
    mPreviews.push_back(record);
    return static_cast<int>(mPreviews.size()) - 1;
}

int VQmtPreviewManager::FindPreview(const VQmtObject* generator, const VQmtObject* target,
                                    const VQmtSwatchScene* swatchScene) const
{
    if (generator == nullptr) {
        return kInvalidPreviewIndex;
    }
    for (size_t i = 0; i < mPreviews.size(); ++i) {
        const PreviewRecord& record = mPreviews[i];
        if (record.mTarget != target || record.mSwatchScene != swatchScene || target == nullptr ||
            record.mTargetUpdateId != target->GetUpdateId(VQmtObject::eUpdateId) ||
            record.mGeneratorClassId != generator->GetClassId() || record.mGenerator == nullptr) {
            continue;
        }
        if (record.mGenerator->Compare(const_cast<VQmtObject*>(generator), VQmtObject::eCompareDefault) != 0) {
            return static_cast<int>(i);
        }
    }
    return kInvalidPreviewIndex;
}

void VQmtPreviewManager::RefPreview(int index)
{
    if (index >= 0 && index < GetPreviewCount()) {
        ++mPreviews[static_cast<size_t>(index)].mRefCount;
    }
}

int VQmtPreviewManager::UnrefPreview(int index, VQmtPreviewGenerator* generator)
{
    if (generator == nullptr || index < 0 || index >= GetPreviewCount()) {
        return kInvalidPreviewIndex;
    }
    PreviewRecord& record = mPreviews[static_cast<size_t>(index)];
    if (record.mRefCount <= 0) {
        return kInvalidPreviewIndex;
    }
    if (--record.mRefCount != 0) {
        return record.mRefCount;
    }
    VQmtObject* preview = record.mPreview;
    VQmtObject* copy = record.mGenerator;
    mPreviews.erase(mPreviews.begin() + index);
    if (preview != nullptr) {
        generator->SpecificDestroyPreview(preview);
    }
    if (copy != nullptr) {
        copy->Destroy(false, false);
    }
    return 0;
}

int VQmtPreviewManager::GetRefCount(int index) const
{
    if (index < 0 || index >= GetPreviewCount()) {
        return 0;
    }
    return mPreviews[static_cast<size_t>(index)].mRefCount;
}

VQmtObject* VQmtPreviewManager::GetPreview(int index) const
{
    if (index < 0 || index >= GetPreviewCount()) {
        return nullptr;
    }
    return mPreviews[static_cast<size_t>(index)].mPreview;
}

int VQmtPreviewManager::GetPreviewId(const VQmtObject* preview) const
{
    if (preview == nullptr) {
        return kInvalidPreviewIndex;
    }
    for (size_t i = 0; i < mPreviews.size(); ++i) {
        if (mPreviews[i].mPreview == preview) {
            return static_cast<int>(i);
        }
    }
    return kInvalidPreviewIndex;
}
