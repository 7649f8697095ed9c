/*
 * Keeps a list of blend modes parallel to the textures connected as sources. ConnecNotify does the
 * upkeep as inputs come and go, so index i means the same layer in GetSrcObject and in
 * mBlendModes. The mode accessors check their index against the list, not against the connections,
 * and the two can differ in length, for instance after SetBlendModes.
 */
#include "scene/shading/VQmtLayeredTexture.h"

#include "object/VQmtConnectEvent.h"
#include "object/VQmtSdkManager.h"
#include "scene/attributes/QmtCloneHelpers.h"

QMT_OBJECT_IMPLEMENT(VQmtLayeredTexture)

VQmtLayeredTexture::VQmtLayeredTexture(VQmtSdkManager& manager, const char* name) : VQmtTexture(manager, name) {}

VQmtLayeredTexture::~VQmtLayeredTexture() {}

int VQmtLayeredTexture::Compare(VQmtObject* other, eQmtCompare mode)
{
    VQmtTexture::Compare(other, mode);
    return 0;
}

VQmtObject* VQmtLayeredTexture::Clone(VQmtObject* container, ECloneType type) const
{
    VQmtLayeredTexture* clone = QmtMakeClone(*this, type, GetName());
    if (clone != nullptr && type == eFullClone) {
        // The same inputs in the same order, each with its blend mode.
        *clone = *this;
        const int count = GetInputCount();
        for (int i = 0; i < count; ++i) {
            clone->GetRootProperty().ConnectSrcObject(mRootProperty.GetSrcObject(VQmtTexture::ClassId, i));
        }
        // Set once more after connecting, because ConnecNotify reacts to new inputs and may touch
        // the list; the clone ends with exactly these modes.
        clone->mBlendModes = mBlendModes;
    }
    return QmtConnectClone(container, clone);
}

bool VQmtLayeredTexture::ConstructProperties(bool forceSet)
{
    VQmtTexture::ConstructProperties(forceSet);
    return true;
}

int VQmtLayeredTexture::GetInputCount() const
{
    return mRootProperty.GetSrcObjectCount(VQmtTexture::ClassId);
}

bool VQmtLayeredTexture::ConnecNotify(const VQmtConnectEvent& event)
{
    // The base class handles the event first, and its result is returned on every path, whether or
    // not the modes change.
    const bool result = VQmtTexture::ConnecNotify(event);
    const VQmtProperty* source = event.GetSrc();
    const VQmtProperty* destination = event.GetDst();
    // Only an object's root connected to this texture's own root is a layer. Connections to other
    // properties, or from a single property, leave the modes alone.
    if (source == nullptr || destination == nullptr || *destination != mRootProperty || !source->IsValid() ||
        !source->IsRoot()) {
        return result;
    }
    VQmtObject* input = source->GetQmtObject();
    if (input == nullptr || input == this || !input->Is(VQmtTexture::ClassId)) {
        return result;
    }
    if (event.GetType() == VQmtConnectEvent::eConnected) {
        // The new input is already counted here: with 2 modes and 3 inputs one mode is added. If
        // the list was filled before the textures were connected, it is long enough and its modes
        // stand.
        const int count = GetInputCount();
        if (static_cast<int>(mBlendModes.size()) < count) {
            mBlendModes.push_back(eTranslucent);
        }
    } else if (event.GetType() == VQmtConnectEvent::eAboutToDisconnect) {
        // Of two connections of the same texture, the later one leaves.
        for (int i = GetInputCount() - 1; i >= 0; --i) {
            // The connection still exists at this point, so its index can be found. With inputs A,
            // B, A and A leaving, the search gives 2 and the mode of the first A stays.
            if (mRootProperty.GetSrcObject(VQmtTexture::ClassId, i) == input) {
                RemoveInputData(i);
                break;
            }
        }
    }
    return result;
}

VQmtLayeredTexture& VQmtLayeredTexture::operator=(const VQmtLayeredTexture& other)
{
    if (&other != this) {
        VQmtTexture::operator=(other);
        mBlendModes = other.mBlendModes;
    }
    return *this;
}

bool VQmtLayeredTexture::operator==(const VQmtLayeredTexture& other) const
{
    const int count = GetInputCount();
    if (count != other.GetInputCount()) {
        return false;
    }
    for (int i = 0; i < count; ++i) {
        if (mRootProperty.GetSrcObject(VQmtTexture::ClassId, i) !=
            other.GetRootProperty().GetSrcObject(VQmtTexture::ClassId, i)) {
            return false;
        }
        EBlendMode mine = eTranslucent;
        EBlendMode theirs = eTranslucent;
        // An input without a stored mode on either side makes the two unequal. Textures without
        // inputs are equal, even if modes are left in their lists.
        if (!GetTextureBlendMode(i, mine) || !other.GetTextureBlendMode(i, theirs) || mine != theirs) {
            return false;
        }
    }
    return true;
}

bool VQmtLayeredTexture::GetTextureBlendMode(int index, EBlendMode& mode) const
{
    if (index < 0 || index >= static_cast<int>(mBlendModes.size())) {
        return false;
    }
    mode = mBlendModes[static_cast<size_t>(index)];
    return true;
}

bool VQmtLayeredTexture::SetTextureBlendMode(int index, EBlendMode mode)
{
    if (index < 0 || index >= static_cast<int>(mBlendModes.size()) || static_cast<int>(mode) < 0) {
        return false;
    }
    mBlendModes[static_cast<size_t>(index)] = mode;
    return true;
}

bool VQmtLayeredTexture::RemoveInputData(int index)
{
    if (index < 0 || index >= static_cast<int>(mBlendModes.size())) {
        return false;
    }
    mBlendModes.erase(mBlendModes.begin() + index);
    return true;
}

void VQmtLayeredTexture::SetBlendModes(const std::vector<int>& modes)
{
    mBlendModes.clear();
    for (int mode : modes) {
        mBlendModes.push_back(mode >= eTranslucent && mode <= eModulate2 ? static_cast<EBlendMode>(mode)
                                                                         : eTranslucent);
    }
}
