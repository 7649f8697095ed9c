#pragma once

#include "base/containers/VArrayTemplate.h"
#include "scene/geometry/VQmtLayerElement.h"
#include "scene/geometry/VQmtLayerElementMaterial.h"
#include "scene/geometry/VQmtLayerElementNormal.h"
#include "scene/geometry/VQmtLayerElementPolygonGroup.h"
#include "scene/geometry/VQmtLayerElementSmoothing.h"
#include "scene/geometry/VQmtLayerElementTexture.h"
#include "scene/geometry/VQmtLayerElementUV.h"
#include "scene/geometry/VQmtLayerElementUserData.h"
#include "scene/geometry/VQmtLayerElementVertexColor.h"
#include "scene/geometry/VQmtLayerElementVisibility.h"

class VQmtLayerContainer;
class VQmtSdkManager;
class VQmtStream;

// One layer of a geometry: a fixed set of element slots (normals,
// materials, polygon groups, the general UV element, vertex colours,
// smoothing, user data, visibility), one texture slot per texture channel
// and one UV slot per channel other than diffuse, whose UVs are the general
// UV element. A layer belongs to one layer container, which is the owner of
// every element the layer creates. The layer destroys the elements in its
// slots when cleared or destroyed; a setter only stores the pointer.
class VQmtLayer
{
public:
    // The texture channels in channel order: emissive, emissive factor,
    // ambient, ambient factor, diffuse, diffuse factor, specular, specular
    // factor, shininess, normal map, bump, transparent, transparency
    // factor, reflection, reflection factor.
    static const int kChannelCount = 15;
    static const VQmtLayerElement::ELayerElementType sChannels[kChannelCount];
    // Position of a channel's element type in channel order; -1 for a type
    // that is no channel.
    static int GetChannelIndex(int type);
    // The material data type that a channel's texture element receives.
    static const VQmtDataType& GetChannelDataType(int type);

    explicit VQmtLayer(VQmtLayerContainer& owner);
    virtual ~VQmtLayer();

    VQmtLayer(const VQmtLayer&) = delete;
    VQmtLayer& operator=(const VQmtLayer&) = delete;

    VQmtLayerContainer& GetOwner() const { return mOwner; }

    // ---- Element slots ---------------------------------------------------------
    VQmtLayerElementNormal* GetNormals() { return mNormals; }
    const VQmtLayerElementNormal* GetNormals() const { return mNormals; }
    void SetNormals(VQmtLayerElementNormal* element) { mNormals = element; }
    VQmtLayerElementMaterial* GetMaterials() { return mMaterials; }
    const VQmtLayerElementMaterial* GetMaterials() const { return mMaterials; }
    void SetMaterials(VQmtLayerElementMaterial* element) { mMaterials = element; }
    VQmtLayerElementPolygonGroup* GetPolygonGroups() { return mPolygonGroups; }
    const VQmtLayerElementPolygonGroup* GetPolygonGroups() const { return mPolygonGroups; }
    void SetPolygonGroups(VQmtLayerElementPolygonGroup* element) { mPolygonGroups = element; }
    VQmtLayerElementVertexColor* GetVertexColors() { return mVertexColors; }
    const VQmtLayerElementVertexColor* GetVertexColors() const { return mVertexColors; }
    void SetVertexColors(VQmtLayerElementVertexColor* element) { mVertexColors = element; }
    VQmtLayerElementSmoothing* GetSmoothing() { return mSmoothing; }
    const VQmtLayerElementSmoothing* GetSmoothing() const { return mSmoothing; }
    void SetSmoothing(VQmtLayerElementSmoothing* element) { mSmoothing = element; }
    VQmtLayerElementUserData* GetUserData() { return mUserData; }
    const VQmtLayerElementUserData* GetUserData() const { return mUserData; }
    void SetUserData(VQmtLayerElementUserData* element) { mUserData = element; }
    VQmtLayerElementVisibility* GetVisibility() { return mVisibility; }
    const VQmtLayerElementVisibility* GetVisibility() const { return mVisibility; }
    void SetVisibility(VQmtLayerElementVisibility* element) { mVisibility = element; }
    // The UV element of a channel: eUndefined and eDiffuseTextures give the
    // general UV element, 10 to 23 their channel's; any other type null.
    VQmtLayerElementUV* GetUVs(VQmtLayerElement::ELayerElementType type = VQmtLayerElement::eDiffuseTextures);
    const VQmtLayerElementUV*
    GetUVs(VQmtLayerElement::ELayerElementType type = VQmtLayerElement::eDiffuseTextures) const;
    // eDiffuseTextures sets the general UV element, 10 to 23 their
    // channel's; other types are ignored.
    void SetUVs(VQmtLayerElementUV* element,
                VQmtLayerElement::ELayerElementType type = VQmtLayerElement::eDiffuseTextures);
    // The texture element of a channel (3 and 10 to 23), else null.
    VQmtLayerElementTexture* GetTextures(VQmtLayerElement::ELayerElementType type);
    const VQmtLayerElementTexture* GetTextures(VQmtLayerElement::ELayerElementType type) const;
    // Stores the texture element of a channel and gives it the channel's
    // material data type; other types are ignored.
    void SetTextures(VQmtLayerElement::ELayerElementType type, VQmtLayerElementTexture* element);

    // Texture and UV elements of each channel.
    VQmtLayerElementTexture* GetEmissiveTextures() { return mTextures[0]; }
    const VQmtLayerElementTexture* GetEmissiveTextures() const { return mTextures[0]; }
    void SetEmissiveTextures(VQmtLayerElementTexture* element)
    {
        SetTextures(VQmtLayerElement::eEmissiveTextures, element);
    }
    VQmtLayerElementUV* GetEmissiveUV() { return mUVs[0]; }
    const VQmtLayerElementUV* GetEmissiveUV() const { return mUVs[0]; }
    VQmtLayerElementTexture* GetEmissiveFactorTextures() { return mTextures[1]; }
    const VQmtLayerElementTexture* GetEmissiveFactorTextures() const { return mTextures[1]; }
    void SetEmissiveFactorTextures(VQmtLayerElementTexture* element)
    {
        SetTextures(VQmtLayerElement::eEmissiveFactorTextures, element);
    }
    VQmtLayerElementUV* GetEmissiveFactorUV() { return mUVs[1]; }
    const VQmtLayerElementUV* GetEmissiveFactorUV() const { return mUVs[1]; }
    VQmtLayerElementTexture* GetAmbientTextures() { return mTextures[2]; }
    const VQmtLayerElementTexture* GetAmbientTextures() const { return mTextures[2]; }
    void SetAmbientTextures(VQmtLayerElementTexture* element)
    {
        SetTextures(VQmtLayerElement::eAmbientTextures, element);
    }
    VQmtLayerElementUV* GetAmbientUV() { return mUVs[2]; }
    const VQmtLayerElementUV* GetAmbientUV() const { return mUVs[2]; }
    VQmtLayerElementTexture* GetAmbientFactorTextures() { return mTextures[3]; }
    const VQmtLayerElementTexture* GetAmbientFactorTextures() const { return mTextures[3]; }
    void SetAmbientFactorTextures(VQmtLayerElementTexture* element)
    {
        SetTextures(VQmtLayerElement::eAmbientFactorTextures, element);
    }
    VQmtLayerElementUV* GetAmbientFactorUV() { return mUVs[3]; }
    const VQmtLayerElementUV* GetAmbientFactorUV() const { return mUVs[3]; }
    VQmtLayerElementTexture* GetDiffuseTextures() { return mTextures[4]; }
    const VQmtLayerElementTexture* GetDiffuseTextures() const { return mTextures[4]; }
    void SetDiffuseTextures(VQmtLayerElementTexture* element)
    {
        SetTextures(VQmtLayerElement::eDiffuseTextures, element);
    }
    VQmtLayerElementUV* GetDiffuseUV() { return mUVs[4]; }
    const VQmtLayerElementUV* GetDiffuseUV() const { return mUVs[4]; }
    VQmtLayerElementTexture* GetDiffuseFactorTextures() { return mTextures[5]; }
    const VQmtLayerElementTexture* GetDiffuseFactorTextures() const { return mTextures[5]; }
    void SetDiffuseFactorTextures(VQmtLayerElementTexture* element)
    {
        SetTextures(VQmtLayerElement::eDiffuseFactorTextures, element);
    }
    VQmtLayerElementUV* GetDiffuseFactorUV() { return mUVs[5]; }
    const VQmtLayerElementUV* GetDiffuseFactorUV() const { return mUVs[5]; }
    VQmtLayerElementTexture* GetSpecularTextures() { return mTextures[6]; }
    const VQmtLayerElementTexture* GetSpecularTextures() const { return mTextures[6]; }
    void SetSpecularTextures(VQmtLayerElementTexture* element)
    {
        SetTextures(VQmtLayerElement::eSpecularTextures, element);
    }
    VQmtLayerElementUV* GetSpecularUV() { return mUVs[6]; }
    const VQmtLayerElementUV* GetSpecularUV() const { return mUVs[6]; }
    VQmtLayerElementTexture* GetSpecularFactorTextures() { return mTextures[7]; }
    const VQmtLayerElementTexture* GetSpecularFactorTextures() const { return mTextures[7]; }
    void SetSpecularFactorTextures(VQmtLayerElementTexture* element)
    {
        SetTextures(VQmtLayerElement::eSpecularFactorTextures, element);
    }
    VQmtLayerElementUV* GetSpecularFactorUV() { return mUVs[7]; }
    const VQmtLayerElementUV* GetSpecularFactorUV() const { return mUVs[7]; }
    VQmtLayerElementTexture* GetShininessTextures() { return mTextures[8]; }
    const VQmtLayerElementTexture* GetShininessTextures() const { return mTextures[8]; }
    void SetShininessTextures(VQmtLayerElementTexture* element)
    {
        SetTextures(VQmtLayerElement::eShininessTextures, element);
    }
    VQmtLayerElementUV* GetShininessUV() { return mUVs[8]; }
    const VQmtLayerElementUV* GetShininessUV() const { return mUVs[8]; }
    VQmtLayerElementTexture* GetNormalMapTextures() { return mTextures[9]; }
    const VQmtLayerElementTexture* GetNormalMapTextures() const { return mTextures[9]; }
    void SetNormalMapTextures(VQmtLayerElementTexture* element)
    {
        SetTextures(VQmtLayerElement::eNormalMapTextures, element);
    }
    VQmtLayerElementUV* GetNormalMapUV() { return mUVs[9]; }
    const VQmtLayerElementUV* GetNormalMapUV() const { return mUVs[9]; }
    VQmtLayerElementTexture* GetBumpTextures() { return mTextures[10]; }
    const VQmtLayerElementTexture* GetBumpTextures() const { return mTextures[10]; }
    void SetBumpTextures(VQmtLayerElementTexture* element) { SetTextures(VQmtLayerElement::eBumpTextures, element); }
    VQmtLayerElementUV* GetBumpUV() { return mUVs[10]; }
    const VQmtLayerElementUV* GetBumpUV() const { return mUVs[10]; }
    VQmtLayerElementTexture* GetTransparentTextures() { return mTextures[11]; }
    const VQmtLayerElementTexture* GetTransparentTextures() const { return mTextures[11]; }
    void SetTransparentTextures(VQmtLayerElementTexture* element)
    {
        SetTextures(VQmtLayerElement::eTransparentTextures, element);
    }
    VQmtLayerElementUV* GetTransparentUV() { return mUVs[11]; }
    const VQmtLayerElementUV* GetTransparentUV() const { return mUVs[11]; }
    VQmtLayerElementTexture* GetTransparencyFactorTextures() { return mTextures[12]; }
    const VQmtLayerElementTexture* GetTransparencyFactorTextures() const { return mTextures[12]; }
    void SetTransparencyFactorTextures(VQmtLayerElementTexture* element)
    {
        SetTextures(VQmtLayerElement::eTransparencyFactorTextures, element);
    }
    VQmtLayerElementUV* GetTransparencyFactorUV() { return mUVs[12]; }
    const VQmtLayerElementUV* GetTransparencyFactorUV() const { return mUVs[12]; }
    VQmtLayerElementTexture* GetReflectionTextures() { return mTextures[13]; }
    const VQmtLayerElementTexture* GetReflectionTextures() const { return mTextures[13]; }
    void SetReflectionTextures(VQmtLayerElementTexture* element)
    {
        SetTextures(VQmtLayerElement::eReflectionTextures, element);
    }
    VQmtLayerElementUV* GetReflectionUV() { return mUVs[13]; }
    const VQmtLayerElementUV* GetReflectionUV() const { return mUVs[13]; }
    VQmtLayerElementTexture* GetReflectionFactorTextures() { return mTextures[14]; }
    const VQmtLayerElementTexture* GetReflectionFactorTextures() const { return mTextures[14]; }
    void SetReflectionFactorTextures(VQmtLayerElementTexture* element)
    {
        SetTextures(VQmtLayerElement::eReflectionFactorTextures, element);
    }
    VQmtLayerElementUV* GetReflectionFactorUV() { return mUVs[14]; }
    const VQmtLayerElementUV* GetReflectionFactorUV() const { return mUVs[14]; }

    // ---- By element type -------------------------------------------------------
    // The element of a type: texture channels give their texture element,
    // or with isUV their UV element; eUV the general UV element.
    VQmtLayerElement* GetLayerElementOfType(VQmtLayerElement::ELayerElementType type, bool isUV = false);
    const VQmtLayerElement* GetLayerElementOfType(VQmtLayerElement::ELayerElementType type, bool isUV = false) const;
    // A new empty element of the type (owned by the layer's container) in
    // its slot; null where nothing is made (user data, which needs its
    // columns, returns the current slot).
    VQmtLayerElement* CreateLayerElementOfType(VQmtLayerElement::ELayerElementType type, bool isUV = false);

    // ---- UV sets -----------------------------------------------------------------
    int GetUVSetCount() const;
    VArrayTemplate<VQmtLayerElement::ELayerElementType> GetUVSetChannels() const;
    VArrayTemplate<const VQmtLayerElementUV*> GetUVSets() const;

    // ---- Whole layer ---------------------------------------------------------------
    // Destroys every element in the slots and empties them.
    void Clear();
    // Makes this layer a deep copy of the source: new elements owned by
    // this layer's container, sharing the materials and textures. The
    // manager is not needed.
    void Clone(const VQmtLayer& source, VQmtSdkManager* manager);
    virtual int MemoryUsage() const;
    // The 37 records of the layer's elements, types 1 to 23 in order.
    bool ContentWriteTo(VQmtStream& stream) const;
    bool ContentReadFrom(const VQmtStream& stream);
    // Empties every slot of the layer that holds the element; the element
    // itself is left alive.
    void ForgetElement(const VQmtLayerElement* element);

private:
    // The slot that a content record stands for.
    VQmtLayerElement* GetRecordElement(int type, bool isUV) const;
    // Destroys the element of a slot and empties every slot holding it.
    void DestroyElement(VQmtLayerElement* element);

    VQmtLayerContainer& mOwner;
    VQmtLayerElementNormal* mNormals;
    VQmtLayerElementMaterial* mMaterials;
    VQmtLayerElementPolygonGroup* mPolygonGroups;
    VQmtLayerElementVertexColor* mVertexColors;
    VQmtLayerElementSmoothing* mSmoothing;
    VQmtLayerElementUserData* mUserData;
    VQmtLayerElementVisibility* mVisibility;
    // UV elements in channel order; the diffuse entry is the general UV element.
    VQmtLayerElementUV* mUVs[kChannelCount];
    VQmtLayerElementTexture* mTextures[kChannelCount];
};
