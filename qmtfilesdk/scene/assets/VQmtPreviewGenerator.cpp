#include "scene/assets/VQmtPreviewGenerator.h"

#include "object/VQmtSdkManager.h"
#include "object/datatypes/QmtValueServices.h"
#include "scene/assets/VQmtPreviewManager.h"

#include <string>

QMT_OBJECT_IMPLEMENT(VQmtPreviewGenerator)

namespace {

// The counterpart on the copy of a source property's parent: the copy's root
// or the property of the source parent's hierarchical name.
VQmtProperty CopyParent(VQmtObject& copy, const VQmtProperty& source)
{
    const std::string name = source.GetHierarchicalName().Buffer();
    const size_t separator = name.rfind(VQmtProperty::sHierarchicalSeparator);
    if (separator == std::string::npos) {
        return copy.GetRootProperty();
    }
    return VQmtProperty(copy.GetRootProperty().GetPropertyHandle().Find(name.substr(0, separator).c_str(),
                                                                        VQmtProperty::sHierarchicalSeparator, true));
}

bool SameDataType(const VQmtDataType& a, const VQmtDataType& b)
{
    const char* left = a.GetName();
    const char* right = b.GetName();
    return a.GetType() == b.GetType() &&
           std::string(left != nullptr ? left : "") == std::string(right != nullptr ? right : "");
}

bool SameValue(const VQmtProperty& a, const VQmtProperty& b, EQmtType type)
{
    void* left = qmtCreate(type);
    void* right = qmtCreate(type);
    const bool equal = left != nullptr && right != nullptr && a.Get(left, type) && b.Get(right, type) &&
                       qmtValuesEqual(left, right, type);
    qmtDestroy(type, left);
    qmtDestroy(type, right);
    return equal;
}

} // namespace

VQmtPreviewGenerator::VQmtPreviewGenerator(VQmtSdkManager& manager, const char* name)
    : VQmtObject(manager, name), mRecord(new Record)
{
}

VQmtPreviewGenerator::~VQmtPreviewGenerator() {}

void VQmtPreviewGenerator::SetTarget(const VQmtObject* target)
{
    mRecord->mTarget = target;
}

const VQmtObject* VQmtPreviewGenerator::GetTarget() const
{
    return mRecord->mTarget;
}

void VQmtPreviewGenerator::SetSwatchScene(const VQmtSwatchScene* swatchScene)
{
    mRecord->mSwatchScene = swatchScene;
}

const VQmtSwatchScene* VQmtPreviewGenerator::GetOptionalSwatchScene() const
{
    return mRecord->mSwatchScene;
}

VQmtObject* VQmtPreviewGenerator::GetPreview(AbortCallback* abortCallback)
{
    VQmtSdkManager* manager = GetQmtSdkManager();
    if (manager == nullptr) {
        return nullptr;
    }
    VQmtPreviewManager* previews = manager->GetPreviewManager();
    int index = previews->FindPreview(this, mRecord->mTarget, mRecord->mSwatchScene);
    if (index == VQmtPreviewManager::kInvalidPreviewIndex) {
        VQmtObject* preview = GeneratePreview(abortCallback);
        index = previews->RegisterPreview(mRecord->mTarget, this, mRecord->mSwatchScene, preview);
        if (index == VQmtPreviewManager::kInvalidPreviewIndex) {
            return nullptr;
        }
    }
    previews->RefPreview(index);
    return previews->GetPreview(index);
}

bool VQmtPreviewGenerator::ReleasePreview(const VQmtObject* preview)
{
    VQmtSdkManager* manager = GetQmtSdkManager();
    if (manager == nullptr || preview == nullptr) {
        return false;
    }
    VQmtPreviewManager* previews = manager->GetPreviewManager();
    const int index = previews->GetPreviewId(preview);
    if (index == VQmtPreviewManager::kInvalidPreviewIndex || previews->GetRefCount(index) <= 0) {
        return false;
    }
    const bool answer = SpecificReleasePreview(preview);
    previews->UnrefPreview(index, this);
    return answer;
}

bool VQmtPreviewGenerator::DestroyPreview(VQmtObject* preview)
{
    return SpecificDestroyPreview(preview);
}

VQmtObject* VQmtPreviewGenerator::GeneratePreview(AbortCallback*)
{
    return nullptr;
}

bool VQmtPreviewGenerator::SpecificReleasePreview(const VQmtObject*)
{
    return true;
}

bool VQmtPreviewGenerator::SpecificDestroyPreview(VQmtObject* preview)
{
    if (preview != nullptr) {
        preview->Destroy(false, false);
    }
    return true;
}

VQmtObject* VQmtPreviewGenerator::Clone(VQmtObject* container, ECloneType type) const
{
    VQmtSdkManager* manager = GetQmtSdkManager();
    if (type != eFullClone || manager == nullptr) {
        return nullptr;
    }
    VQmtObject* copy = dynamic_cast<VQmtObject*>(manager->CreateClass(GetClassId(), GetName()));
    if (copy == nullptr) {
        return nullptr;
    }
    const VQmtPropertyHandle& root = GetRootProperty().GetPropertyHandle();
    for (VQmtPropertyHandle handle = root.GetFirstDescendent(); handle.Valid();
         handle = root.GetNextDescendent(handle)) {
        const VQmtProperty source(handle);
        VQmtProperty parent = CopyParent(*copy, source);
        if (!parent.IsValid()) {
            continue;
        }
        VQmtProperty counterpart =
            VQmtProperty::Create(parent, source.GetName().Buffer(), source.GetPropertyDataType(), "", true);
        const EQmtType basic = handle.GetType();
        if (!counterpart.IsValid() || basic == eQmtReference) {
            continue;
        }
        void* value = qmtCreate(basic);
        if (value != nullptr && source.Get(value, basic)) {
            counterpart.Set(value, basic, true);
        }
        qmtDestroy(basic, value);
    }
    if (container != nullptr) {
        container->GetRootProperty().ConnectSrcObject(copy, 0);
    }
    return copy;
}

int VQmtPreviewGenerator::Compare(VQmtObject* other, eQmtCompare)
{
    if (other == nullptr) {
        return 0;
    }
    const VQmtPropertyHandle& mine = GetRootProperty().GetPropertyHandle();
    const VQmtPropertyHandle& theirs = other->GetRootProperty().GetPropertyHandle();
    VQmtPropertyHandle a = mine.GetFirstDescendent();
    VQmtPropertyHandle b = theirs.GetFirstDescendent();
    for (; a.Valid() && b.Valid(); a = mine.GetNextDescendent(a), b = theirs.GetNextDescendent(b)) {
        const VQmtProperty left(a);
        const VQmtProperty right(b);
        if (!(left.GetHierarchicalName() == right.GetHierarchicalName()) ||
            !SameDataType(left.GetPropertyDataType(), right.GetPropertyDataType())) {
            return 0;
        }
        const EQmtType basic = a.GetType();
        if (basic == eQmtReference) {
            continue;
        }
        if (basic == eQmtUndefined || !SameValue(left, right, basic)) {
            return 0;
        }
    }
    // Settings that only share a prefix differ.
    return a.Valid() == b.Valid() ? 1 : 0;
}
