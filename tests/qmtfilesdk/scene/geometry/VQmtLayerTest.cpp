/*
 * Exercises a layer as a set of slots, each reached by element type or by a named accessor, with
 * UV sets filed by the texture channel they serve. Elements created through the layer also land in
 * its container, which goes on holding them when a slot is refilled. The tests cover which types
 * are accepted, clearing, cloning into another layer and the stream record, which has an entry for
 * empty slots too. Write and read have to agree on the sequence of entries, as a type out of place
 * is refused.
 */
#include "LayerTestSupport.h"

#include "object/datatypes/QmtDataTypes.h"
#include "scene/geometry/VQmtLayer.h"
#include "scene/geometry/VQmtLayerContainer.h"
#include "scene/graph/VQmtNode.h"
#include "scene/shading/VQmtSurfaceMaterial.h"
#include "scene/shading/VQmtTexture.h"

#include <vector>

namespace {

typedef VQmtLayerElement E;

// Starts each test with an empty layer in the fixture's container.
class VQmtLayerTest : public LayerContainerFixture
{
protected:
    void SetUp() override
    {
        LayerContainerFixture::SetUp();
        // A fatal assertion only leaves the function it stands in, so a failure in the base SetUp
        // has to be looked for here before mContainer is used.
        if (HasFatalFailure())
            return;
        // CreateLayer gives an index, which GetLayer turns into the layer.
        mLayer = mContainer->GetLayer(mContainer->CreateLayer());
        ASSERT_NE(nullptr, mLayer);
    }

    // Returns the channel numbers in the layer's own order, without sorting, because the tests
    // check that order.
    static std::vector<int> Channels(const VQmtLayer& layer)
    {
        std::vector<int> channels;
        const VArrayTemplate<E::ELayerElementType> list = layer.GetUVSetChannels();
        for (int i = 0; i < list.GetCount(); ++i)
            channels.push_back(list[i]);
        return channels;
    }

    VQmtLayer* mLayer = nullptr;
};

} // namespace

TEST_F(VQmtLayerTest, TypeDrivenAccessToTheSlots)
{
    // A plain eUV means the diffuse channel. Reading UVs back is less symmetrical: GetUVs finds
    // the set under eUndefined but not under eUV.
    VQmtLayerElementUV* uv = static_cast<VQmtLayerElementUV*>(mLayer->CreateLayerElementOfType(E::eUV));
    ASSERT_NE(nullptr, uv);
    EXPECT_EQ(uv, mLayer->GetDiffuseUV());
    EXPECT_EQ(nullptr, mLayer->GetUVs(E::eUV));
    EXPECT_EQ(uv, mLayer->GetUVs(E::eUndefined));
    EXPECT_EQ(uv, mLayer->GetLayerElementOfType(E::eUV, false));
    // The second argument asks for the UV set of a texture channel instead of its textures, so the
    // diffuse channel leads to the same element.
    EXPECT_EQ(uv, mLayer->GetLayerElementOfType(E::eDiffuseTextures, true));
    EXPECT_EQ(nullptr, mLayer->GetLayerElementOfType(E::eUndefined, true));

    VQmtLayerElementUV* other = VQmtLayerElementUV::Create(mContainer, "");
    // Neither type names a texture channel for SetUVs, so both calls are ignored and the diffuse
    // set stays in place.
    mLayer->SetUVs(other, E::eUV);
    mLayer->SetUVs(other, E::eUndefined);
    EXPECT_EQ(uv, mLayer->GetDiffuseUV());
    EXPECT_EQ(std::vector<int>({3}), Channels(*mLayer));
    mLayer->SetUVs(other, E::eEmissiveTextures);
    EXPECT_EQ(other, mLayer->GetEmissiveUV());
    // The list doesn't go by number: emissive, 10, comes before diffuse, 3, although it was set
    // later.
    EXPECT_EQ(std::vector<int>({10, 3}), Channels(*mLayer));

    // Texture setters give the channel's data type; creation by type does not.
    VQmtLayerElementTexture* set = VQmtLayerElementTexture::Create(mContainer, "");
    mLayer->SetDiffuseTextures(set);
    EXPECT_TRUE(set->GetDataType() == DTMaterialDiffuse);
    VQmtLayerElementTexture* bump = VQmtLayerElementTexture::Create(mContainer, "");
    mLayer->SetTextures(E::eBumpTextures, bump);
    EXPECT_TRUE(bump->GetDataType() == DTMaterialBump);
    EXPECT_EQ(bump, mLayer->GetBumpTextures());
    // A type that is not a texture channel is ignored, so the texture element doesn't end up in
    // the normals slot.
    mLayer->SetTextures(E::eNormal, set);
    EXPECT_EQ(nullptr, mLayer->GetNormals());
    E* made = mLayer->CreateLayerElementOfType(E::eDiffuseTextures, false);
    ASSERT_NE(nullptr, made);
    EXPECT_TRUE(made->GetDataType() == DTLayerElementTexture);
    EXPECT_EQ(made, mLayer->GetDiffuseTextures());

    // Taken before the refused calls to show that none of them leaves a stray element in the
    // container.
    const int elements = mContainer->GetLayerElementsCount();
    EXPECT_EQ(nullptr, mLayer->CreateLayerElementOfType(E::eUserData));
    // The diffuse UV set is made with eUV, as above; asking for it through the texture channel is
    // refused.
    EXPECT_EQ(nullptr, mLayer->CreateLayerElementOfType(E::eDiffuseTextures, true));
    EXPECT_EQ(nullptr, mLayer->CreateLayerElementOfType(E::eUndefined));
    EXPECT_EQ(nullptr, mLayer->CreateLayerElementOfType(static_cast<E::ELayerElementType>(24)));
    EXPECT_EQ(elements, mContainer->GetLayerElementsCount());

    E* normalMapUV = mLayer->CreateLayerElementOfType(E::eNormalMapTextures, true);
    EXPECT_EQ(normalMapUV, mLayer->GetNormalMapUV());
    EXPECT_EQ(normalMapUV, mLayer->GetUVs(E::eNormalMapTextures));
    mLayer->CreateLayerElementOfType(E::eSpecularTextures, true);
    EXPECT_EQ(std::vector<int>({10, 3, 15, 16}), Channels(*mLayer));
    EXPECT_EQ(4, mLayer->GetUVSetCount());
    EXPECT_EQ(4, mLayer->GetUVSets().GetCount());

    // Replacing a slot leaves the former element to the container.
    E* first = mLayer->CreateLayerElementOfType(E::eNormal);
    E* second = mLayer->CreateLayerElementOfType(E::eNormal);
    EXPECT_NE(first, second);
    // The slot holds the newer element. Both must exist for the comparison of their addresses to
    // mean anything.
    EXPECT_EQ(second, mLayer->GetNormals());
}

TEST_F(VQmtLayerTest, FreshLayerHasNoUVSets)
{
    EXPECT_EQ(0, mLayer->GetUVSetCount());
    EXPECT_TRUE(Channels(*mLayer).empty());
}

TEST_F(VQmtLayerTest, ClearDestroysAnElementHeldInTwoSlotsOnce)
{
    VQmtLayerElementUV* uv = VQmtLayerElementUV::Create(mContainer, "");
    mLayer->SetUVs(uv, E::eDiffuseTextures);
    mLayer->SetUVs(uv, E::eBumpTextures);
    mLayer->CreateLayerElementOfType(E::eVisibility);
    // One UV set in two slots is still one element, which makes two together with the visibility
    // element.
    EXPECT_EQ(2, mContainer->GetLayerElementsCount());
    // Clear walks slots, not elements, so it must not destroy the UV set again when it comes to
    // the second slot holding it.
    mLayer->Clear();
    EXPECT_EQ(0, mContainer->GetLayerElementsCount());
    EXPECT_EQ(nullptr, mLayer->GetBumpUV());
    EXPECT_EQ(nullptr, mLayer->GetVisibility());
}

TEST_F(VQmtLayerTest, CloneMakesNewElementsSharingTextures)
{
    VQmtTexture* texture = VQmtTexture::Create(mManager.get(), "t");
    VQmtLayerElementNormal* normals =
        static_cast<VQmtLayerElementNormal*>(mLayer->CreateLayerElementOfType(E::eNormal));
    normals->SetName("n");
    normals->SetMappingMode(E::eByVertice);
    normals->GetDirectArray().Add(VQmtVector4(0, 1, 0, 0));
    VQmtLayerElementTexture* textures = VQmtLayerElementTexture::Create(mContainer, "");
    textures->GetDirectArray().Add(texture);
    textures->GetIndexArray().Add(0);
    // A value other than the default of 1.0, so that a clone which merely created the element
    // would be noticed.
    textures->SetAlpha(0.5);
    mLayer->SetTextures(E::eReflectionTextures, textures);
    VArrayTemplate<VQmtDataType> types;
    types.Add(DTInteger);
    VArrayTemplate<const char*> names;
    names.Add("column");
    VQmtLayerElementUserData* data = VQmtLayerElementUserData::Create(mContainer, "", 2, types, names);
    data->GetColumn<int>(0)->Add(12);
    mLayer->SetUserData(data);

    VQmtLayer* copy = mContainer->GetLayer(mContainer->CreateLayer());
    copy->Clone(*mLayer, mManager.get());
    ASSERT_NE(nullptr, copy->GetNormals());
    EXPECT_NE(normals, copy->GetNormals());
    // The clone copies modes and values but not the name "n".
    EXPECT_STREQ("", copy->GetNormals()->GetName());
    EXPECT_EQ(E::eByVertice, copy->GetNormals()->GetMappingMode());
    EXPECT_TRUE(copy->GetNormals()->GetDirectArray().IsEqual(normals->GetDirectArray()));
    ASSERT_NE(nullptr, copy->GetReflectionTextures());
    EXPECT_NE(textures, copy->GetReflectionTextures());
    // The copied array points to the same texture object. Only the layer elements are duplicated.
    EXPECT_EQ(texture, copy->GetReflectionTextures()->GetDirectArray().GetAt(0));
    EXPECT_EQ(0.5, copy->GetReflectionTextures()->GetAlpha());
    EXPECT_EQ(mContainer, copy->GetReflectionTextures()->GetOwner());
    ASSERT_NE(nullptr, copy->GetUserData());
    EXPECT_EQ(12, copy->GetUserData()->GetColumn<int>(0)->GetAt(0));
    EXPECT_STREQ("column", copy->GetUserData()->GetDataName(0));

    // Cloning a layer onto itself must not clear it first, which would destroy the source.
    copy->Clone(*copy, mManager.get());
    EXPECT_NE(nullptr, copy->GetNormals());
}

TEST_F(VQmtLayerTest, CloneCopiesMaterialsThatTheNodeHolds)
{
    VQmtSurfaceMaterial* a = VQmtSurfaceMaterial::Create(mManager.get(), "A");
    VQmtSurfaceMaterial* b = VQmtSurfaceMaterial::Create(mManager.get(), "B");
    VQmtNode* node = VQmtNode::Create(mManager.get(), "node");
    node->GetRootProperty().ConnectSrcObject(a);
    node->GetRootProperty().ConnectSrcObject(b);
    // No node holds this container, so the copied element has no materials of its own to show.
    // Those found below must have been put there by the clone.
    VQmtLayerContainer* target = VQmtLayerContainer::Create(mManager.get(), "target");
    ASSERT_TRUE(node->GetRootProperty().ConnectSrcObject(mContainer));
    // Nothing reads this element's array before the clone does, so the clone has to cope with a
    // proxy that is still unfilled.
    mLayer->CreateLayerElementOfType(E::eMaterial);

    VQmtLayer* copy = target->GetLayer(target->CreateLayer());
    copy->Clone(*mLayer, mManager.get());
    ASSERT_NE(nullptr, copy->GetMaterials());
    const VQmtLayerElementArrayTemplate<VQmtSurfaceMaterial*>& items = copy->GetMaterials()->GetDirectArray();
    ASSERT_EQ(2, items.GetCount());
    EXPECT_EQ(a, items.GetAt(0));
    EXPECT_EQ(b, items.GetAt(1));
}

TEST_F(VQmtLayerTest, ContentStreamRecords)
{
    MemoryStream empty;
    ASSERT_TRUE(mLayer->ContentWriteTo(empty));
    // An empty slot takes five bytes, a four-byte type and a one-byte flag, and 185 bytes have
    // room for 37 such entries.
    EXPECT_EQ(185u, empty.mBytes.size());

    VQmtLayerElementNormal* normals =
        static_cast<VQmtLayerElementNormal*>(mLayer->CreateLayerElementOfType(E::eNormal));
    normals->GetDirectArray().Add(VQmtVector4(1, 0, 0, 1));
    normals->SetMappingMode(E::eByVertice);
    MemoryStream stream;
    ASSERT_TRUE(mLayer->ContentWriteTo(stream));
    MemoryStream single;
    ASSERT_TRUE(normals->ContentWriteTo(single));
    // A filled slot keeps its five bytes and has the element's own record inserted after them, so
    // the stream grows by exactly that record.
    ASSERT_EQ(185u + single.mBytes.size(), stream.mBytes.size());
    int type = 0;
    memcpy(&type, stream.mBytes.data(), 4);
    EXPECT_EQ(1, type);
    EXPECT_EQ(1, stream.mBytes[4]);
    EXPECT_TRUE(std::equal(single.mBytes.begin(), single.mBytes.end(), stream.mBytes.begin() + 5));
    // The next entry begins right after the inserted record: five bytes for the first entry, then
    // the length of the normals' record.
    memcpy(&type, stream.mBytes.data() + 5 + single.mBytes.size(), 4);
    EXPECT_EQ(2, type);

    VQmtLayer* fresh = mContainer->GetLayer(mContainer->CreateLayer());
    // The new layer has no normals yet, so reading has to create the element before filling it.
    ASSERT_TRUE(fresh->ContentReadFrom(stream));
    ASSERT_NE(nullptr, fresh->GetNormals());
    EXPECT_TRUE(fresh->GetNormals()->GetDirectArray().IsEqual(normals->GetDirectArray()));
    EXPECT_EQ(E::eByVertice, fresh->GetNormals()->GetMappingMode());

    // Reading into a layer that has the element overwrites it.
    VQmtLayerElementNormal* existing = VQmtLayerElementNormal::Create(mContainer, "");
    existing->GetDirectArray().SetCount(5);
    VQmtLayer* filled = mContainer->GetLayer(mContainer->CreateLayer());
    filled->SetNormals(existing);
    // The stream was read to its end above and has to be rewound for a second reading.
    stream.mPosition = 0;
    ASSERT_TRUE(filled->ContentReadFrom(stream));
    // The element object stays, so pointers to it remain good, while its five items give way to
    // the one in the record.
    EXPECT_EQ(existing, filled->GetNormals());
    EXPECT_EQ(1, existing->GetDirectArray().GetCount());

    // A record out of sequence is refused.
    stream.mBytes[0] = 2;
    stream.mPosition = 0;
    EXPECT_FALSE(fresh->ContentReadFrom(stream));
}

TEST_F(VQmtLayerTest, ChannelUVsAndUserDataReadBack)
{
    // Gives the emissive channel a UV set but no textures. The two have separate slots, and
    // reading must not fill the other one.
    mLayer->CreateLayerElementOfType(E::eEmissiveTextures, true)->SetMappingMode(E::eByPolygonVertex);
    VArrayTemplate<VQmtDataType> types;
    types.Add(DTDouble);
    VArrayTemplate<const char*> names;
    names.Add("d");
    VQmtLayerElementUserData* data = VQmtLayerElementUserData::Create(mContainer, "", 4, types, names);
    data->GetColumn<double>(0)->Add(2.5);
    mLayer->SetUserData(data);

    MemoryStream stream;
    ASSERT_TRUE(mLayer->ContentWriteTo(stream));
    // The whole content goes, then comes back, as a geometry's unload does.
    mContainer->ClearLayers();
    EXPECT_EQ(0, mContainer->GetLayerElementsCount());
    // Reading goes into a new layer with empty slots, so both elements must be created from the
    // record, the user data with its column type as well.
    VQmtLayer* restored = mContainer->GetLayer(mContainer->CreateLayer());
    ASSERT_TRUE(restored->ContentReadFrom(stream));
    ASSERT_NE(nullptr, restored->GetEmissiveUV());
    EXPECT_EQ(E::eByPolygonVertex, restored->GetEmissiveUV()->GetMappingMode());
    EXPECT_EQ(nullptr, restored->GetEmissiveTextures());
    ASSERT_NE(nullptr, restored->GetUserData());
    EXPECT_EQ(4, restored->GetUserData()->GetId());
    EXPECT_EQ(2.5, restored->GetUserData()->GetColumn<double>(0)->GetAt(0));
}

TEST_F(VQmtLayerTest, MemoryUsageSumsTheSlots)
{
    // Measured with empty slots, so the test doesn't depend on what the layer itself counts.
    const int base = mLayer->MemoryUsage();
    VQmtLayerElementUV* uv = static_cast<VQmtLayerElementUV*>(mLayer->CreateLayerElementOfType(E::eUV));
    uv->GetDirectArray().SetCount(3);
    uv->GetIndexArray().SetCount(2);
    // Three vectors of 16 bytes and two ints of 4 add 56 bytes.
    EXPECT_EQ(base + 3 * 16 + 2 * 4, mLayer->MemoryUsage());
}
