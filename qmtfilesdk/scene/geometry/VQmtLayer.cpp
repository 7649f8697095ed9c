/*
 * Manages the element slots of one geometry layer and handles them as a whole: clearing, deep
 * copying, measuring and streaming. Texture and UV elements sit in two arrays indexed by channel,
 * and GetChannelIndex turns an element type into that index for the lookups. Elements are created
 * with the container as owner, yet Clear destroys whatever the slots hold, and Clone starts with
 * it. Writing and reading walk the same sequence of types and must stay in step.
 */
#include "scene/geometry/VQmtLayer.h"

#include "object/VQmtStream.h"
#include "object/datatypes/QmtDataTypes.h"
#include "scene/geometry/VQmtLayerContainer.h"

typedef VQmtLayerElement E;

// The order here is a contract: kChannelDataTypes runs parallel to it, kDiffuse counts into it,
// and the header's per-channel accessors use literal positions, such as mTextures[10] for bump.
// Reordering one means reordering all.
const VQmtLayerElement::ELayerElementType VQmtLayer::sChannels[VQmtLayer::kChannelCount] = {
    E::eEmissiveTextures,           E::eEmissiveFactorTextures, E::eAmbientTextures,
    E::eAmbientFactorTextures,      E::eDiffuseTextures,        E::eDiffuseFactorTextures,
    E::eSpecularTextures,           E::eSpecularFactorTextures, E::eShininessTextures,
    E::eNormalMapTextures,          E::eBumpTextures,           E::eTransparentTextures,
    E::eTransparencyFactorTextures, E::eReflectionTextures,     E::eReflectionFactorTextures,
};

namespace {
// Must stay the index of eDiffuseTextures in sChannels; mUVs at this index is also the eUV slot.
const int kDiffuse = 4; // position of the diffuse channel in channel order

VQmtDataType* const kChannelDataTypes[VQmtLayer::kChannelCount] = {
    &DTMaterialEmissive,           &DTMaterialEmissiveFactor, &DTMaterialAmbient,
    &DTMaterialAmbientFactor,      &DTMaterialDiffuse,        &DTMaterialDiffuseFactor,
    &DTMaterialSpecular,           &DTMaterialSpecularFactor, &DTMaterialShininess,
    &DTMaterialNormalMap,          &DTMaterialBump,           &DTMaterialTransparentColor,
    &DTMaterialTransparencyFactor, &DTMaterialReflection,     &DTMaterialReflectionFactor,
};

// Copies a typed element's content into a new element of its class.
template <class Element>
Element* CopyOf(const Element* source, VQmtLayerContainer& owner)
{
    if (source == nullptr)
        return nullptr;
    Element* copy = Element::Create(&owner, "");
    // A copy that memory runs out for is given back, not left in the owner.
    try {
        copy->CopyContentFrom(*source);
    } catch (...) {
        copy->Destroy();
        throw;
    }
    return copy;
}
} // namespace

int VQmtLayer::GetChannelIndex(int type)
{
    // Types with a slot of their own, such as eNormal or eUV, are not in the table and end at -1.
    for (int i = 0; i < kChannelCount; ++i)
        if (sChannels[i] == type)
            return i;
    return -1;
}

const VQmtDataType& VQmtLayer::GetChannelDataType(int type)
{
    const int channel = GetChannelIndex(type);
    return channel >= 0 ? *kChannelDataTypes[channel] : DTLayerElementTexture;
}

VQmtLayer::VQmtLayer(VQmtLayerContainer& owner)
    : mOwner(owner), mNormals(nullptr), mMaterials(nullptr), mPolygonGroups(nullptr), mVertexColors(nullptr),
      mSmoothing(nullptr), mUserData(nullptr), mVisibility(nullptr)
{
    for (int i = 0; i < kChannelCount; ++i) {
        mUVs[i] = nullptr;
        mTextures[i] = nullptr;
    }
}

VQmtLayer::~VQmtLayer()
{
    Clear();
}

// ---- Slots by channel ------------------------------------------------------------

VQmtLayerElementUV* VQmtLayer::GetUVs(VQmtLayerElement::ELayerElementType type)
{
    return const_cast<VQmtLayerElementUV*>(static_cast<const VQmtLayer*>(this)->GetUVs(type));
}

const VQmtLayerElementUV* VQmtLayer::GetUVs(VQmtLayerElement::ELayerElementType type) const
{
    // Only the getter maps eUndefined to the general UV element; SetUVs ignores it. eUV is no
    // channel, so asking with it gives null.
    if (type == E::eUndefined)
        return mUVs[kDiffuse];
    const int channel = GetChannelIndex(type);
    return channel >= 0 ? mUVs[channel] : nullptr;
}

void VQmtLayer::SetUVs(VQmtLayerElementUV* element, VQmtLayerElement::ELayerElementType type)
{
    const int channel = GetChannelIndex(type);
    // The element stored before is neither destroyed nor returned, so a caller that replaces one
    // must deal with it first.
    if (channel >= 0)
        mUVs[channel] = element;
}

VQmtLayerElementTexture* VQmtLayer::GetTextures(VQmtLayerElement::ELayerElementType type)
{
    const int channel = GetChannelIndex(type);
    return channel >= 0 ? mTextures[channel] : nullptr;
}

const VQmtLayerElementTexture* VQmtLayer::GetTextures(VQmtLayerElement::ELayerElementType type) const
{
    const int channel = GetChannelIndex(type);
    return channel >= 0 ? mTextures[channel] : nullptr;
}

void VQmtLayer::SetTextures(VQmtLayerElement::ELayerElementType type, VQmtLayerElementTexture* element)
{
    const int channel = GetChannelIndex(type);
    if (channel < 0)
        return;
    mTextures[channel] = element;
    // Overwrites the data type the element came with: one stored under eBumpTextures ends up with
    // DTMaterialBump.
    if (element != nullptr)
        element->SetDataType(*kChannelDataTypes[channel]);
}

// ---- By element type ---------------------------------------------------------------

VQmtLayerElement* VQmtLayer::GetLayerElementOfType(VQmtLayerElement::ELayerElementType type, bool isUV)
{
    return const_cast<VQmtLayerElement*>(static_cast<const VQmtLayer*>(this)->GetLayerElementOfType(type, isUV));
}

const VQmtLayerElement* VQmtLayer::GetLayerElementOfType(VQmtLayerElement::ELayerElementType type, bool isUV) const
{
    switch (type) {
    case E::eNormal:
        return mNormals;
    case E::eMaterial:
        return mMaterials;
    case E::ePolygonGroup:
        return mPolygonGroups;
    case E::eUV:
        return mUVs[kDiffuse];
    case E::eVertexColor:
        return mVertexColors;
    case E::eSmoothing:
        return mSmoothing;
    case E::eUserData:
        return mUserData;
    case E::eVisibility:
        return mVisibility;
    default:
        break;
    }
    const int channel = GetChannelIndex(type);
    if (channel < 0)
        return nullptr;
    // With isUV, eDiffuseTextures gives mUVs[4], the same element as eUV.
    if (isUV)
        return mUVs[channel];
    return mTextures[channel];
}

VQmtLayerElement* VQmtLayer::CreateLayerElementOfType(VQmtLayerElement::ELayerElementType type, bool isUV)
{
    // The creating cases overwrite their slot without destroying what was there, so it should be
    // empty beforehand; ContentReadFrom calls this only after finding it empty.
    switch (type) {
    case E::eNormal:
        return mNormals = VQmtLayerElementNormal::Create(&mOwner, "");
    case E::eMaterial:
        return mMaterials = VQmtLayerElementMaterial::Create(&mOwner, "");
    case E::ePolygonGroup:
        return mPolygonGroups = VQmtLayerElementPolygonGroup::Create(&mOwner, "");
    case E::eUV:
        return mUVs[kDiffuse] = VQmtLayerElementUV::Create(&mOwner, "");
    case E::eVertexColor:
        return mVertexColors = VQmtLayerElementVertexColor::Create(&mOwner, "");
    case E::eSmoothing:
        return mSmoothing = VQmtLayerElementSmoothing::Create(&mOwner, "");
    case E::eUserData:
        return mUserData;
    case E::eVisibility:
        return mVisibility = VQmtLayerElementVisibility::Create(&mOwner, "");
    default:
        break;
    }
    const int channel = GetChannelIndex(type);
    if (channel < 0)
        return nullptr;
    if (isUV) {
        // The diffuse UV slot is filled through eUV instead; asking for it as a channel gives null
        // and leaves the slot alone.
        if (channel == kDiffuse)
            return nullptr;
        return mUVs[channel] = VQmtLayerElementUV::Create(&mOwner, "");
    }
    return mTextures[channel] = VQmtLayerElementTexture::Create(&mOwner, "");
}

// ---- UV sets -------------------------------------------------------------------------

int VQmtLayer::GetUVSetCount() const
{
    int count = 0;
    // Counts slots, not distinct elements: one UV element set for both diffuse and bump counts as
    // two.
    for (int i = 0; i < kChannelCount; ++i)
        if (mUVs[i] != nullptr)
            ++count;
    return count;
}

VArrayTemplate<VQmtLayerElement::ELayerElementType> VQmtLayer::GetUVSetChannels() const
{
    VArrayTemplate<VQmtLayerElement::ELayerElementType> channels;
    // Walks in the same order as GetUVSets, so entry n of both arrays belongs together. With UVs
    // at 4 and 10 this gives eDiffuseTextures, then eBumpTextures; the general UV element is not
    // reported as eUV.
    for (int i = 0; i < kChannelCount; ++i)
        if (mUVs[i] != nullptr)
            channels.Add(sChannels[i]);
    return channels;
}

VArrayTemplate<const VQmtLayerElementUV*> VQmtLayer::GetUVSets() const
{
    VArrayTemplate<const VQmtLayerElementUV*> sets;
    for (int i = 0; i < kChannelCount; ++i)
        if (mUVs[i] != nullptr)
            sets.Add(mUVs[i]);
    return sets;
}

// ---- Whole layer -----------------------------------------------------------------------

namespace {
// Empties the slot when it holds element.
template <class Element>
void ForgetIn(Element*& slot, const VQmtLayerElement* element)
{
    if (slot == element)
        slot = nullptr;
}

template <class Element>
void EmptyArrays(Element* element)
{
    if (element == nullptr)
        return;
    element->GetDirectArray().Clear();
    element->GetIndexArray().Clear();
}
} // namespace

void VQmtLayer::DestroyElement(VQmtLayerElement* element)
{
    if (element == nullptr)
        return;
    // An element put into several slots is destroyed once.
    ForgetElement(element);
    element->Destroy();
}

void VQmtLayer::ForgetElement(const VQmtLayerElement* element)
{
    // Every slot is tested, since the setters allow one element in several; stopping at the first
    // match could leave a dangling pointer behind.
    ForgetIn(mNormals, element);
    ForgetIn(mMaterials, element);
    ForgetIn(mPolygonGroups, element);
    ForgetIn(mVertexColors, element);
    ForgetIn(mSmoothing, element);
    ForgetIn(mUserData, element);
    ForgetIn(mVisibility, element);
    for (int i = 0; i < kChannelCount; ++i) {
        ForgetIn(mUVs[i], element);
        ForgetIn(mTextures[i], element);
    }
}

void VQmtLayer::Clear()
{
    // Generic so that EmptyArrays is instantiated for the concrete element class.
    const auto emptyAndDestroy = [this](auto* element) {
        EmptyArrays(element);
        DestroyElement(element);
    };
    // The user-data element releases its columns in its destructor, before
    // its arrays go.
    emptyAndDestroy(mNormals);
    emptyAndDestroy(mMaterials);
    emptyAndDestroy(mPolygonGroups);
    emptyAndDestroy(mUVs[kDiffuse]);
    emptyAndDestroy(mVertexColors);
    emptyAndDestroy(mSmoothing);
    DestroyElement(mUserData);
    emptyAndDestroy(mVisibility);
    for (int i = 0; i < kChannelCount; ++i)
        emptyAndDestroy(mTextures[i]);
    // The diffuse entry was emptied above, so it arrives here as null and nothing happens, as with
    // an element shared between slots after its first turn.
    for (int i = 0; i < kChannelCount; ++i)
        emptyAndDestroy(mUVs[i]);
}

void VQmtLayer::Clone(const VQmtLayer& source, VQmtSdkManager*)
{
    // Clear would otherwise destroy the very elements about to be copied.
    if (&source == this)
        return;
    // Slots the source leaves null must end up null here too, and the assignments below overwrite
    // without destroying.
    Clear();
    // Copies are made slot by slot, so an element the source holds in two slots becomes two
    // separate elements here. If a copy throws, the slots filled so far keep their elements and
    // the later ones stay null.
    mNormals = CopyOf(source.mNormals, mOwner);
    mMaterials = CopyOf(source.mMaterials, mOwner);
    mPolygonGroups = CopyOf(source.mPolygonGroups, mOwner);
    mUVs[kDiffuse] = CopyOf(source.mUVs[kDiffuse], mOwner);
    mVertexColors = CopyOf(source.mVertexColors, mOwner);
    mSmoothing = CopyOf(source.mSmoothing, mOwner);
    mVisibility = CopyOf(source.mVisibility, mOwner);
    if (source.mUserData != nullptr)
        mUserData = VQmtLayerElementUserData::Create(&mOwner, *source.mUserData);
    for (int i = 0; i < kChannelCount; ++i) {
        if (source.mTextures[i] == nullptr)
            continue;
        // Stored in its slot before the assignment, so a failure there leaves the new element
        // where Clear will find it.
        mTextures[i] = VQmtLayerElementTexture::Create(&mOwner, "");
        *mTextures[i] = *source.mTextures[i];
    }
    for (int i = 0; i < kChannelCount; ++i) {
        // Diffuse was copied above; a second copy would replace the first in its slot without
        // destroying it.
        if (i != kDiffuse)
            mUVs[i] = CopyOf(source.mUVs[i], mOwner);
    }
}

int VQmtLayer::MemoryUsage() const
{
    int size = static_cast<int>(sizeof(VQmtLayer));
    const VQmtLayerElement* slots[] = {mNormals,   mMaterials, mPolygonGroups, mVertexColors,
                                       mSmoothing, mUserData,  mVisibility};
    // An element held in two slots is counted for each.
    for (const VQmtLayerElement* element : slots)
        if (element != nullptr)
            size += element->MemorySize();
    for (int i = 0; i < kChannelCount; ++i) {
        if (mUVs[i] != nullptr)
            size += mUVs[i]->MemorySize();
        if (mTextures[i] != nullptr)
            size += mTextures[i]->MemorySize();
    }
    return size;
}

VQmtLayerElement* VQmtLayer::GetRecordElement(int type, bool isUV) const
{
    // Diffuse has a single record, for its texture; its UV element travels under eUV.
    if (type == E::eDiffuseTextures)
        return mTextures[kDiffuse];
    return const_cast<VQmtLayer*>(this)->GetLayerElementOfType(static_cast<E::ELayerElementType>(type), isUV);
}

bool VQmtLayer::ContentWriteTo(VQmtStream& stream) const
{
    // Each record is the type, a presence byte and, when that is 1, the element's content. Empty
    // slots are written too, so the sequence has a fixed length: a layer with only normals still
    // writes 37 records, 36 of them without content.
    for (int type = E::eNormal; type <= E::eLastElementType; ++type) {
        // Types 1 to 9, diffuse included, have one record; 10 to 23 have two, texture first and
        // then UV: 9 + 14 * 2 = 37.
        const int records = type >= E::eEmissiveTextures ? 2 : 1;
        for (int r = 0; r < records; ++r) {
            const VQmtLayerElement* element = GetRecordElement(type, r == 1);
            const unsigned char present = element != nullptr ? 1 : 0;
            if (!VQmtLayerElement::WriteInt(stream, type) || !VQmtLayerElement::WriteBytes(stream, &present, 1))
                return false;
            if (element != nullptr && !element->ContentWriteTo(stream))
                return false;
        }
    }
    return true;
}

bool VQmtLayer::ContentReadFrom(const VQmtStream& stream)
{
    // Must visit types and records exactly as ContentWriteTo does, as each record is checked
    // against the expected type.
    for (int type = E::eNormal; type <= E::eLastElementType; ++type) {
        const int records = type >= E::eEmissiveTextures ? 2 : 1;
        for (int r = 0; r < records; ++r) {
            int readType = 0;
            unsigned char present = 0;
            if (!VQmtLayerElement::ReadInt(stream, readType) || !VQmtLayerElement::ReadBytes(stream, &present, 1))
                return false;
            // A record out of sequence or with a bad flag means the stream
            // cannot be followed any further.
            if (readType != type || present > 1)
                return false;
            // An absent record leaves its slot as it is; start from a cleared layer to end up with
            // just what the stream holds.
            if (present == 0)
                continue;
            VQmtLayerElement* element = GetRecordElement(type, r == 1);
            if (element == nullptr) {
                if (type == E::eUserData) {
                    // The record carries the whole column table, so an empty
                    // user-data element can take it.
                    VArrayTemplate<VQmtDataType> types;
                    VArrayTemplate<const char*> names;
                    element = mUserData = VQmtLayerElementUserData::Create(&mOwner, "", 0, types, names);
                } else {
                    element = CreateLayerElementOfType(static_cast<E::ELayerElementType>(type), r == 1);
                }
            }
            // On failure the elements read so far stay in their slots.
            if (element == nullptr || !element->ContentReadFrom(stream))
                return false;
        }
    }
    return true;
}
