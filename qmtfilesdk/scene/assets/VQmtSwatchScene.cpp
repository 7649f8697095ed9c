/*
 * Implements a scene that decides which assets it shows as swatches. Five string properties hold
 * its settings, and a full clone copies them through the assignment operator. CanRenderAsset
 * follows references to the real asset, compares its "InternalType" with AssetType, and then looks
 * up its name in the AssetRender list through Listed.
 */
#include "scene/assets/VQmtSwatchScene.h"

#include "object/VQmtSdkManager.h"
#include "object/datatypes/QmtDataTypes.h"
#include "scene/attributes/QmtCloneHelpers.h"

#include <cstring>

QMT_OBJECT_IMPLEMENT(VQmtSwatchScene)

namespace {

// Longest chain of references followed to reach the asset.
const int kMaxReferenceSteps = 64;

// Whether one of the ':'-separated tokens of the list equals the name.
bool Listed(const char* list, const char* name)
{
    // Whole tokens are compared: in the list "Cube:Sphere" the name "Cub" (3 characters) fails
    // against "Cube" (4), where a plain prefix or substring search would match.
    const size_t length = std::strlen(name);
    const char* token = list;
    while (true) {
        const char* end = std::strchr(token, ':');
        const size_t tokenLength = end != nullptr ? static_cast<size_t>(end - token) : std::strlen(token);
        if (tokenLength == length && std::strncmp(token, name, length) == 0) {
            return true;
        }
        if (end == nullptr) {
            return false;
        }
        token = end + 1;
    }
}

} // namespace

VQmtSwatchScene::VQmtSwatchScene(VQmtSdkManager& manager, const char* name) : VQmtObject(manager, name) {}

VQmtSwatchScene::~VQmtSwatchScene() {}

int VQmtSwatchScene::Compare(VQmtObject* other, eQmtCompare mode)
{
    VQmtObject::Compare(other, mode);
    return 0;
}

VQmtObject* VQmtSwatchScene::Clone(VQmtObject* container, ECloneType type) const
{
    VQmtSwatchScene* clone = QmtMakeClone(*this, type, GetName());
    // A reference clone derives its values from the source, so the assignment is left to the full
    // clone, which starts as a new object.
    if (clone != nullptr && type == eFullClone) {
        *clone = *this;
    }
    return QmtConnectClone(container, clone);
}

bool VQmtSwatchScene::ConstructProperties(bool forceSet)
{
    const VString empty("");
    Scene.StaticInit(this, "Scene", DTXRefUrl, empty, forceSet);
    Settings.StaticInit(this, "Settings", DTXRefUrl, empty, forceSet);
    Description.StaticInit(this, "description", DTString, empty, forceSet);
    AssetType.StaticInit(this, "asset_type", DTString, empty, forceSet);
    AssetRender.StaticInit(this, "asset_render", DTString, empty, forceSet);
    return VQmtObject::ConstructProperties(forceSet);
}

VQmtSwatchScene& VQmtSwatchScene::operator=(const VQmtSwatchScene& other)
{
    if (&other != this) {
        VQmtObject::operator=(other);
        CopyPropertiesFrom(other);
    }
    return *this;
}

int VQmtSwatchScene::CanRenderAsset(const VQmtObject* asset) const
{
    for (int step = 0; asset != nullptr && asset->IsAReferenceTo(); ++step) {
        // A chain that is still a reference after 64 hops is given up, so references that form a
        // loop end here too.
        if (step == kMaxReferenceSteps) {
            return eCannotRender;
        }
        asset = asset->GetReferenceTo();
    }
    if (asset == nullptr) {
        return eCannotRender;
    }
    const VQmtProperty internalType = asset->FindProperty("InternalType");
    if (!internalType.IsValid()) {
        return eCannotRender;
    }
    VString type("");
    internalType.Get(&type, eQmtString);
    const VString wanted = AssetType.Get();
    // An empty AssetType matches nothing, not even an asset whose own type is the empty string.
    if (wanted.IsEmpty() || std::strcmp(type.Buffer(), wanted.Buffer()) != 0) {
        return eCannotRender;
    }
    const VString list = AssetRender.Get();
    // An empty list puts no limit on names: the matching type is enough.
    if (list.IsEmpty()) {
        return eCanRender;
    }
    return Listed(list.Buffer(), asset->GetName()) ? eCanRender : eTypeMatchesButNotListed;
}
