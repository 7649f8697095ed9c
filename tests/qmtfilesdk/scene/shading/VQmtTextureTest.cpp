/*
 * Checks textures, videos and layered textures: their defaults, the translation between enum
 * values and stored numbers, comparison, cloning and the passing of file names along connections.
 * The base fixture supplies a manager and one texture, and the layered fixture extends it with a
 * layered texture that has three inputs and three different blend modes. Several settings live in
 * properties while others are plain members, and the clone tests show that the two behave
 * differently in a reference clone. File names move when a video is connected and again when
 * either side is changed, so the order of naming and connecting matters in those tests.
 */
#include "scene/shading/VQmtTexture.h"

#include "../attributes/AttributeTestSupport.h"
#include "scene/assets/VQmtVideo.h"
#include "scene/attributes/VQmtLight.h"
#include "scene/shading/VQmtLayeredTexture.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace attrtest;

namespace {

const unsigned int A = 9; // animatable and animated

// Row order is checked against the real property order. The flag A marks the four properties that
// can be animated: the alpha, translation, rotation and scaling.
const std::vector<PropertyRow> kTextureRows = {
    {"TextureTypeUse", &DTEnum, I(0), 0},
    {"Texture alpha", &DTDouble, D(1), A},
    {"CurrentMappingType", &DTEnum, I(0), 0},
    {"WrapModeU", &DTEnum, I(0), 0},
    {"WrapModeV", &DTEnum, I(0), 0},
    {"UVSwap", &DTBool, B(false), 0},
    {"Translation", &DTDouble3, D3(0, 0, 0), A},
    {"Rotation", &DTDouble3, D3(0, 0, 0), A},
    {"Scaling", &DTDouble3, D3(1, 1, 1), A},
    {"TextureRotationPivot", &DTDouble3, D3(0, 0, 0), 0},
    {"TextureScalingPivot", &DTDouble3, D3(0, 0, 0), 0},
    {"UseMaterial", &DTBool, B(false), 0},
    {"UseMipMap", &DTBool, B(false), 0},
    {"CurrentTextureBlendMode", &DTEnum, I(1), 0},
    {"UVSet", &DTString, S("default"), 0},
};

class TextureTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // This throwaway texture is the first of its class and causes the class defaults to be
        // built, so mTexture is an object that takes them over.
        VQmtTexture::Create(mManager.get(), "first");
        mTexture = VQmtTexture::Create(mManager.get(), "texture");
        ASSERT_NE(nullptr, mTexture);
    }

    // Initialised when the fixture is constructed, which gtest does before it calls SetUp, so
    // SetUp can already create objects with it.
    ManagerPtr mManager = MakeManager();
    VQmtTexture* mTexture = nullptr;
};

TEST_F(TextureTest, NewTextureHasItsPropertiesAndMemberDefaults)
{
    ExpectRows(*mTexture, kTextureRows);
    EXPECT_EQ(RowNames(kTextureRows), PropertyNames(*mTexture));
    EXPECT_EQ(11, mTexture->CurrentMappingType.GetEnumCount());
    // Constructing the properties again must not append the enum entries a second time: the count
    // stays at 11 and does not become 22.
    mTexture->ConstructProperties(true);
    EXPECT_EQ(11, mTexture->CurrentMappingType.GetEnumCount());
    // The text belongs to stored number 5, so the position of the entries in the enum list is part
    // of the contract.
    EXPECT_STREQ("Bump Map (NormalMap)", mTexture->TextureTypeUse.GetEnumValue(5));

    EXPECT_EQ(VQmtTexture::eAlphaNone, mTexture->GetAlphaSource());
    EXPECT_EQ(VQmtTexture::eMappingUV, mTexture->GetMappingType());
    EXPECT_EQ(VQmtTexture::ePlanarNormalX, mTexture->GetPlanarMappingNormal());
    EXPECT_EQ(0, mTexture->GetCroppingLeft());
    EXPECT_EQ(0, mTexture->GetCroppingTop());
    EXPECT_EQ(0, mTexture->GetCroppingRight());
    EXPECT_EQ(0, mTexture->GetCroppingBottom());
    EXPECT_DOUBLE_EQ(1.0, mTexture->GetUVScaling()[0]);
    EXPECT_DOUBLE_EQ(1.0, mTexture->GetUVScaling()[1]);
    EXPECT_DOUBLE_EQ(0.0, mTexture->GetUVTranslation()[0]);
    EXPECT_DOUBLE_EQ(0.0, mTexture->GetUVTranslation()[1]);
    EXPECT_EQ(VQmtTexture::eBlendAdditive, mTexture->GetBlendMode());
    EXPECT_EQ(VQmtTexture::eUseStandard, mTexture->GetTextureUse());
    EXPECT_EQ(VQmtTexture::eMaterialUseDefault, mTexture->GetMaterialUse());
    // Placement: no translation or rotation, unit scale; the fourth
    // component is always 1.
    const struct
    {
        const char* name;
        // A pointer to member lets one loop call the three getters, which share the same
        // signature.
        VQmtVector4& (VQmtTexture::*get)(VQmtVector4&) const;
        double value;
    } placements[] = {{"T", &VQmtTexture::GetDefaultT, 0.0},
                      {"R", &VQmtTexture::GetDefaultR, 0.0},
                      {"S", &VQmtTexture::GetDefaultS, 1.0}};
    for (const auto& placement : placements) {
        // Starting from -7 shows that the getter writes all four components; one left alone would
        // keep that value.
        VQmtVector4 v(-7, -7, -7, -7);
        (mTexture->*placement.get)(v);
        for (int i = 0; i < 3; ++i)
            EXPECT_DOUBLE_EQ(placement.value, v[i]) << placement.name << i;
        EXPECT_DOUBLE_EQ(1.0, v[3]) << placement.name;
    }
    EXPECT_STREQ("TextureVideoClip", mTexture->GetTextureType().Buffer());
}

TEST_F(TextureTest, PlacementWritesTheThirdComponentItself)
{
    // SetScale takes only U and V. The scale (2, 3) reads back as (2, 3, 1, 1), and the
    // translation (0.5, 0.25) below is stored as (0.5, 0.25, 0), so the third component stays
    // neutral.
    mTexture->SetScale(2, 3);
    VQmtVector4 s;
    mTexture->GetDefaultS(s);
    EXPECT_DOUBLE_EQ(2, s[0]);
    EXPECT_DOUBLE_EQ(3, s[1]);
    EXPECT_DOUBLE_EQ(1, s[2]);
    EXPECT_DOUBLE_EQ(1, s[3]);
    mTexture->SetTranslation(0.5, 0.25);
    ExpectValue(mTexture->Translation, D3(0.5, 0.25, 0), "Translation");
    // Unlike scale and translation, rotation takes all three angles, and W is the third.
    mTexture->SetRotation(10, 20, 30);
    EXPECT_DOUBLE_EQ(30, mTexture->GetRotationW());
}

TEST_F(TextureTest, MappingTypeIsStoredInTheFileOrder)
{
    struct Case
    {
        VQmtTexture::EMappingType mType;
        VQmtTexture::EPlanarMappingNormal mNormal;
        int mStored;
    };
    // Planar mapping is one enum value in the interface but three stored numbers, chosen by the
    // normal: Z gives 1, X gives 2 and Y gives 3. The type 42 is unknown and is stored as 10, the
    // same number as for no mapping.
    const Case cases[] = {
        {VQmtTexture::eMappingUV, VQmtTexture::ePlanarNormalX, 0},
        {VQmtTexture::eMappingPlanar, VQmtTexture::ePlanarNormalZ, 1},
        {VQmtTexture::eMappingPlanar, VQmtTexture::ePlanarNormalX, 2},
        {VQmtTexture::eMappingPlanar, VQmtTexture::ePlanarNormalY, 3},
        {VQmtTexture::eMappingSpherical, VQmtTexture::ePlanarNormalX, 4},
        {VQmtTexture::eMappingCylindrical, VQmtTexture::ePlanarNormalX, 5},
        {VQmtTexture::eMappingEnvironment, VQmtTexture::ePlanarNormalX, 6},
        {VQmtTexture::eMappingBox, VQmtTexture::ePlanarNormalX, 8},
        {VQmtTexture::eMappingFace, VQmtTexture::ePlanarNormalX, 9},
        {VQmtTexture::eMappingNone, VQmtTexture::ePlanarNormalX, 10},
        {static_cast<VQmtTexture::EMappingType>(42), VQmtTexture::ePlanarNormalX, 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mStored);
        mTexture->SetPlanarMappingNormal(c.mNormal);
        mTexture->SetMappingType(c.mType);
        EXPECT_EQ(c.mStored, mTexture->CurrentMappingType.Get());
        // For the last row the property holds 10 while the getter still returns 42, so the getter
        // does not derive the type from the property.
        EXPECT_EQ(c.mType, mTexture->GetMappingType());
    }

    // The normal alone rewrites the property only for planar mapping.
    mTexture->SetMappingType(VQmtTexture::eMappingPlanar);
    // The loop left the normal at X, so the planar type was first stored as 2. Changing the normal
    // to Z rewrites it to 1.
    mTexture->SetPlanarMappingNormal(VQmtTexture::ePlanarNormalZ);
    EXPECT_EQ(1, mTexture->CurrentMappingType.Get());
    // An unknown normal leaves the stored number as it was.
    mTexture->SetPlanarMappingNormal(static_cast<VQmtTexture::EPlanarMappingNormal>(7));
    EXPECT_EQ(1, mTexture->CurrentMappingType.Get());
    mTexture->SetMappingType(VQmtTexture::eMappingUV);
    mTexture->SetPlanarMappingNormal(VQmtTexture::ePlanarNormalY);
    // With UV mapping the normal is remembered although the property stays at 0. It takes effect
    // once the type becomes planar.
    EXPECT_EQ(VQmtTexture::ePlanarNormalY, mTexture->GetPlanarMappingNormal());
    EXPECT_EQ(0, mTexture->CurrentMappingType.Get());
}

TEST_F(TextureTest, TextureUseAndMaterialUseTranslateToTheirStoredValues)
{
    // Indexed by the enum value in the interface, giving the number in the property. Use 1 is
    // stored as 3, for example, and use 3 as 1, so the enum must not be cast straight into the
    // property.
    const int stored[] = {0, 3, 4, 1, 2, 5};
    for (int use = 0; use < 6; ++use) {
        mTexture->SetTextureUse(static_cast<VQmtTexture::ETextureUse>(use));
        EXPECT_EQ(stored[use], mTexture->TextureTypeUse.Get());
        EXPECT_EQ(use, mTexture->GetTextureUse());
    }
    mTexture->SetTextureUse(static_cast<VQmtTexture::ETextureUse>(9));
    // The loop ended with 5 in the property, so 0 shows that an unknown use is written as standard
    // and not ignored.
    EXPECT_EQ(0, mTexture->TextureTypeUse.Get());
    // The way back is covered too: a stored number that matches no use is read as standard.
    mTexture->TextureTypeUse.Set(7);
    EXPECT_EQ(VQmtTexture::eUseStandard, mTexture->GetTextureUse());

    // The material use has just the boolean UseMaterial behind it, so setter and getter translate
    // between enum and flag.
    mTexture->SetMaterialUse(VQmtTexture::eMaterialUseModel);
    EXPECT_TRUE(mTexture->UseMaterial.Get());
    EXPECT_EQ(VQmtTexture::eMaterialUseModel, mTexture->GetMaterialUse());
}

TEST_F(TextureTest, EqualityIgnoresTrailingBlanksAndTheSettingsThatTakeNoPart)
{
    // The two blanks at the end of the name are deliberate: "texture  " and "texture" have to
    // compare equal.
    VQmtTexture* other = VQmtTexture::Create(mManager.get(), "texture  ");
    mTexture->SetCropping(1, 2, 3, 4);
    // Cropping takes part in the comparison, so both textures need the same values before the
    // other settings are varied.
    other->SetCropping(1, 2, 3, 4);
    EXPECT_TRUE(*mTexture == *other);

    other->SetWrapMode(VQmtTexture::eWrapClamp, VQmtTexture::eWrapClamp);
    other->UVSet.Set(VString("map2"));
    // Only the third scaling component differs from the default here. A change to the first one
    // does count, as the "scale U" row below shows.
    other->Scaling.Set(VQmtTexture::Double3(1, 1, 5));
    other->SetRelativeFileName("elsewhere.png");
    other->SetBlendMode(VQmtTexture::eBlendModulate);
    EXPECT_TRUE(*mTexture == *other);

    struct Change
    {
        const char* mWhat;
        // A plain function pointer is enough because the lambdas in the table capture nothing.
        void (*mApply)(VQmtTexture&);
    };
    // Each row makes exactly one change that the comparison must notice. The NaN row relies on NaN
    // being unequal to every number, here to the default alpha of 1.
    const Change changes[] = {
        {"name", [](VQmtTexture& t) { t.SetName("other"); }},
        {"scale U", [](VQmtTexture& t) { t.SetScale(2, 1); }},
        {"alpha", [](VQmtTexture& t) { t.SetDefaultAlpha(0.5); }},
        {"cropping", [](VQmtTexture& t) { t.SetCropping(1, 2, 3, 5); }},
        {"file", [](VQmtTexture& t) { t.SetFileName("/maps/a.png"); }},
        {"media", [](VQmtTexture& t) { t.SetMediaName("clip"); }},
        {"swap", [](VQmtTexture& t) { t.SetSwapUV(true); }},
        {"uv scaling", [](VQmtTexture& t) { t.SetUVScaling(VQmtVector2(2, 1)); }},
        {"alpha nan", [](VQmtTexture& t) { t.SetDefaultAlpha(std::nan("")); }},
    };
    for (const Change& change : changes) {
        SCOPED_TRACE(change.mWhat);
        // A new texture for each row keeps the changes from adding up. The equality is asserted
        // before the change is applied, so the difference afterwards comes from that change alone.
        VQmtTexture* changed = VQmtTexture::Create(mManager.get(), "texture");
        changed->SetCropping(1, 2, 3, 4);
        ASSERT_TRUE(*mTexture == *changed);
        change.mApply(*changed);
        EXPECT_FALSE(*mTexture == *changed);
    }
}

TEST_F(TextureTest, CopiesCarryTheirKindOfState)
{
    mTexture->SetFileName("/maps/wood.png");
    mTexture->SetRelativeFileName("maps/wood.png");
    mTexture->SetMediaName("woodClip");
    mTexture->SetCropping(1, 2, 3, 4);
    mTexture->SetDefaultAlpha(0.5);

    VQmtTexture* twin = mTexture->TypedClone(nullptr, VQmtObject::eReferenceClone);
    ASSERT_NE(nullptr, twin);
    EXPECT_DOUBLE_EQ(0.5, twin->GetDefaultAlpha());
    // The alpha is a property and is read through the source, but the file name is a plain member
    // and a reference clone does not take it over.
    EXPECT_STREQ("", twin->GetFileName());

    VQmtTexture* copy = mTexture->TypedClone(nullptr, VQmtObject::eFullClone);
    ASSERT_NE(nullptr, copy);
    // The source goes first, so the names, cropping and alpha read below have to be the copy's
    // own.
    mTexture->Destroy();
    EXPECT_STREQ("/maps/wood.png", copy->GetFileName());
    EXPECT_STREQ("maps/wood.png", copy->GetRelativeFileName());
    EXPECT_STREQ("woodClip", copy->GetMediaName().Buffer());
    EXPECT_EQ(4, copy->GetCroppingBottom());
    // SetCropping takes left, top, right and bottom, so of 1, 2, 3, 4 the top is 2 and the bottom
    // 4. Checking two sides guards against a swapped order.
    EXPECT_EQ(2, copy->GetCroppingTop());
    EXPECT_DOUBLE_EQ(0.5, copy->GetDefaultAlpha());
}

TEST_F(TextureTest, FileNamesTravelOnceBetweenTextureAndVideo)
{
    // Empty and null names are refused with false.
    EXPECT_FALSE(mTexture->SetFileName(""));
    EXPECT_FALSE(mTexture->SetFileName(nullptr));
    mTexture->SetFileName("/maps/old.png");

    VQmtVideo* video = VQmtVideo::Create(mManager.get(), "clip");
    // The video needs its names before it is connected, because connecting is the moment at which
    // they replace the texture's "/maps/old.png".
    video->SetFileName("/maps/clip.png");
    video->SetRelativeFileName("clip.png");
    mTexture->GetRootProperty().ConnectSrcObject(video);
    // Connecting gives the texture the video's names.
    EXPECT_STREQ("/maps/clip.png", mTexture->GetFileName());
    EXPECT_STREQ("clip.png", mTexture->GetRelativeFileName());
    EXPECT_STREQ("clip", mTexture->GetMediaName().Buffer());

    // Once connected, a new name set on either side reaches the other. Since both directions
    // exist, a name must not be handed back to the side it came from, or the two setters would
    // call each other without end.
    EXPECT_TRUE(mTexture->SetFileName("/maps/new.png"));
    EXPECT_STREQ("/maps/new.png", video->GetFileName().Buffer());
    EXPECT_TRUE(video->SetRelativeFileName("rel/new.png"));
    EXPECT_STREQ("rel/new.png", mTexture->GetRelativeFileName());
    EXPECT_FALSE(video->SetFileName(""));
    // The refused empty name was not passed on, so the texture still has its last good path.
    EXPECT_STREQ("/maps/new.png", mTexture->GetFileName());
}

TEST_F(TextureTest, VideoWithoutPathStillNamesTheMediaAndLightsGetThePath)
{
    mTexture->SetFileName("/maps/kept.png");
    VQmtVideo* empty = VQmtVideo::Create(mManager.get(), "emptyClip");
    mTexture->GetRootProperty().ConnectSrcObject(empty);
    // A video without a path must not wipe out the path the texture already has; only the media
    // name changes.
    EXPECT_STREQ("/maps/kept.png", mTexture->GetFileName());
    EXPECT_STREQ("emptyClip", mTexture->GetMediaName().Buffer());

    VQmtLight* light = VQmtLight::Create(mManager.get(), "light");
    VQmtVideo* gobo = VQmtVideo::Create(mManager.get(), "gobo");
    // Named before it is connected, as with the texture, so that the light receives the path on
    // connecting.
    gobo->SetFileName("/gobos/star.tif");
    light->GetRootProperty().ConnectSrcObject(gobo);
    EXPECT_STREQ("/gobos/star.tif", light->GetFileName());
}

// ---- Video -----------------------------------------------------------------------------

TEST_F(TextureTest, VideoDefaultsResetAndCopies)
{
    // The first video builds the class defaults, as the first texture does in SetUp.
    VQmtVideo::Create(mManager.get(), "first clip");
    VQmtVideo* video = VQmtVideo::Create(mManager.get(), "clip");
    ExpectRows(*video, {{"FrameRate", &DTDouble, D(0), 0},
                        {"LastFrame", &DTInteger, I(0), 0},
                        {"Width", &DTInteger, I(0), 0},
                        {"Height", &DTInteger, I(0), 0},
                        {"Path", &DTXRefUrl, S(""), 0},
                        {"StartFrame", &DTInteger, I(0), 0},
                        {"StopFrame", &DTInteger, I(0), 0},
                        {"PlaySpeed", &DTDouble, D(0), 0},
                        {"InterlaceMode", &DTEnum, I(0), 0},
                        {"FreeRunning", &DTBool, B(false), 0},
                        {"Loop", &DTBool, B(false), 0},
                        {"AccessMode", &DTEnum, I(0), 0}});
    // Mip map and original format are not among the property rows above, so they are checked
    // through their getters.
    EXPECT_FALSE(video->ImageTextureGetMipMap());
    EXPECT_TRUE(video->GetOriginalFormat());
    EXPECT_STREQ("Clip", video->GetTypeName().Buffer());
    EXPECT_STREQ("FullEvenOdd", video->InterlaceMode.GetEnumValue(6));

    video->SetFileName("/media/a.mov");
    video->SetRelativeFileName("a.mov");
    video->SetOriginalFilename("a.avi");
    video->ImageTextureSetMipMap(true);
    video->SetPlaySpeed(2.0);
    video->SetLoop(true);
    video->SetAccessMode(VQmtVideo::eDiskAsync);

    // Both clones are taken before the reset, while the source still has all the values set above.
    VQmtVideo* copy = video->TypedClone(nullptr, VQmtObject::eFullClone);
    VQmtVideo* twin = video->TypedClone(nullptr, VQmtObject::eReferenceClone);
    ASSERT_NE(nullptr, copy);
    ASSERT_NE(nullptr, twin);
    // The mip map flag arrives in a reference clone, unlike the file name of a texture.
    EXPECT_TRUE(twin->ImageTextureGetMipMap());
    EXPECT_DOUBLE_EQ(2.0, twin->GetPlaySpeed());

    video->Reset();
    // Reset keeps the path and the relative name, but clears the original file name and the mip
    // map flag.
    EXPECT_STREQ("/media/a.mov", video->GetFileName().Buffer());
    EXPECT_STREQ("a.mov", video->GetRelativeFileName());
    EXPECT_STREQ("", video->GetOriginalFilename());
    EXPECT_FALSE(video->ImageTextureGetMipMap());

    // The full copy holds its own values: they stay when the source goes.
    twin->Destroy();
    video->Destroy();
    EXPECT_STREQ("/media/a.mov", copy->GetFileName().Buffer());
    EXPECT_STREQ("a.avi", copy->GetOriginalFilename());
    EXPECT_DOUBLE_EQ(2.0, copy->GetPlaySpeed());
    EXPECT_TRUE(copy->GetLoop());
    EXPECT_EQ(VQmtVideo::eDiskAsync, copy->GetAccessMode());
    EXPECT_TRUE(copy->ImageTextureGetMipMap());
}

// ---- Layered texture ---------------------------------------------------------------------

class LayeredTextureTest : public TextureTest
{
protected:
    void SetUp() override
    {
        // The base set-up has to be called explicitly, since this override replaces it and
        // mTexture would otherwise stay null.
        TextureTest::SetUp();
        mLayered = VQmtLayeredTexture::Create(mManager.get(), "layers");
        for (const char* name : {"over", "add", "multiply"}) {
            VQmtTexture* input = VQmtTexture::Create(mManager.get(), name);
            mInputs.push_back(input);
            ASSERT_TRUE(mLayered->GetRootProperty().ConnectSrcObject(input));
        }
        // Modes can be set only for inputs that are connected, so this has to come after the loop.
        // The inputs get the numbers 0, 1 and 2 in the order of their names.
        ASSERT_TRUE(mLayered->SetTextureBlendMode(0, VQmtLayeredTexture::eTranslucent));
        ASSERT_TRUE(mLayered->SetTextureBlendMode(1, VQmtLayeredTexture::eAdditive));
        ASSERT_TRUE(mLayered->SetTextureBlendMode(2, VQmtLayeredTexture::eModulate));
    }

    // Collects the modes from index 0 upwards until the getter returns false, so the length of the
    // result is also the number of inputs with a mode. The start value of mode is never collected,
    // because a push follows only a successful read.
    static std::vector<int> Modes(const VQmtLayeredTexture& layered)
    {
        std::vector<int> modes;
        VQmtLayeredTexture::EBlendMode mode = VQmtLayeredTexture::eTranslucent;
        for (int i = 0; layered.GetTextureBlendMode(i, mode); ++i) {
            modes.push_back(mode);
        }
        return modes;
    }

    VQmtLayeredTexture* mLayered = nullptr;
    std::vector<VQmtTexture*> mInputs;
};

TEST_F(LayeredTextureTest, BlendModesFollowTheInputs)
{
    VQmtLayeredTexture* fresh = VQmtLayeredTexture::Create(mManager.get(), "fresh");
    VQmtLayeredTexture::EBlendMode mode = VQmtLayeredTexture::eAdditive;
    // Without inputs even index 0 is out of range and the getter reports false.
    EXPECT_FALSE(fresh->GetTextureBlendMode(0, mode));
    // Connecting itself is no input; connecting a non-texture neither.
    fresh->GetRootProperty().ConnectSrcObject(fresh);
    fresh->GetRootProperty().ConnectSrcObject(VQmtVideo::Create(mManager.get(), "clip"));
    EXPECT_TRUE(Modes(*fresh).empty());

    EXPECT_EQ((std::vector<int>{0, 1, 2}), Modes(*mLayered));
    // A new input comes in translucent and leaves the others as they were.
    mLayered->GetRootProperty().ConnectSrcObject(VQmtTexture::Create(mManager.get(), "fourth"));
    EXPECT_EQ((std::vector<int>{0, 1, 2, 0}), Modes(*mLayered));
    // A leaving input takes its mode along.
    mLayered->GetRootProperty().DisconnectSrcObject(mInputs[1]);
    // Removing the second input turns {0, 1, 2, 0} into {0, 2, 0}: the later modes move down with
    // their inputs, so an index is valid only until the inputs change.
    EXPECT_EQ((std::vector<int>{0, 2, 0}), Modes(*mLayered));

    // There is no upper limit for the mode, so 7 is stored as it is, while a negative one is
    // refused. Index 3 is refused as well, because three inputs are left and the last has index 2.
    EXPECT_TRUE(mLayered->SetTextureBlendMode(0, static_cast<VQmtLayeredTexture::EBlendMode>(7)));
    EXPECT_FALSE(mLayered->SetTextureBlendMode(0, static_cast<VQmtLayeredTexture::EBlendMode>(-1)));
    EXPECT_FALSE(mLayered->SetTextureBlendMode(3, VQmtLayeredTexture::eAdditive));
    EXPECT_EQ((std::vector<int>{7, 2, 0}), Modes(*mLayered));
}

TEST_F(LayeredTextureTest, CopyAndAssignmentKeepTheModes)
{
    VQmtLayeredTexture* copy = mLayered->TypedClone(nullptr, VQmtObject::eFullClone);
    ASSERT_NE(nullptr, copy);
    EXPECT_EQ((std::vector<int>{0, 1, 2}), Modes(*copy));
    EXPECT_TRUE(*copy == *mLayered);

    VQmtLayeredTexture* assigned = VQmtLayeredTexture::Create(mManager.get(), "assigned");
    // The inputs and their order count in the comparison, so the target gets the same three
    // textures in the same order.
    for (VQmtTexture* input : mInputs) {
        assigned->GetRootProperty().ConnectSrcObject(input);
    }
    *assigned = *mLayered;
    // The newly connected inputs started out translucent, as {0, 0, 0}, so the 1 and 2 have come
    // from the assignment.
    EXPECT_EQ((std::vector<int>{0, 1, 2}), Modes(*assigned));
    EXPECT_TRUE(*assigned == *mLayered);
    // The texture part takes no part in the comparison.
    assigned->SetDefaultAlpha(0.25);
    // The alpha is now 0.25 against 1, which would make two plain textures unequal.
    EXPECT_TRUE(*assigned == *mLayered);

    mLayered->Destroy();
    EXPECT_EQ((std::vector<int>{0, 1, 2}), Modes(*copy));
    // The full copy is connected to the inputs itself, so it keeps all three after its source is
    // gone.
    EXPECT_EQ(3, copy->GetInputCount());
}

TEST_F(LayeredTextureTest, OrderOfInputsMatters)
{
    VQmtLayeredTexture* reversed = VQmtLayeredTexture::Create(mManager.get(), "reversed");
    // Walking backwards connects the same textures as multiply, add, over. Sharing the same set of
    // inputs is not enough for equality.
    for (auto it = mInputs.rbegin(); it != mInputs.rend(); ++it) {
        reversed->GetRootProperty().ConnectSrcObject(*it);
    }
    EXPECT_FALSE(*reversed == *mLayered);
    // An unsupported clone kind gives null here too, as it does for the materials.
    EXPECT_EQ(nullptr, mLayered->Clone(nullptr, static_cast<VQmtObject::ECloneType>(0)));
}

} // namespace
